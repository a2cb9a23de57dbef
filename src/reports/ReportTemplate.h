#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

// A report template: page, main data pipeline and bands of items. Lengths are millimetres, item
// positions relative to the top left corner of their band (of the column, for bands that flow in
// columns). Stored as ".rtm" files in our own XML format (see ReportTemplateFormatVersion).

enum class BandKind {
    Title,       // once, at the top of the first page
    PageHeader,  // at the top of every page
    GroupHeader, // when the value of its group field changes
    Detail,      // once per row of the main pipeline
    SubDetail,   // once per row of a detail pipeline, under each Detail row
    GroupFooter, // before the value of its group field changes, and at the end
    PageFooter,  // at the bottom of every page
    Summary,     // once, after the last row
};

enum class ItemKind {
    Text,    // a fixed text
    Field,   // the value of a pipeline field
    Picture, // a picture blob of a pipeline field, fitted into the item keeping its shape
    Line,    // from the top left to the bottom right corner of the item
    Box,     // the frame of the item
    System,  // page number, page count, "page X of Y", date or time
};

enum class SystemValue {
    PageNumber,
    PageCount,
    PageOfPages,
    Date,
    Time,
};

struct ReportItem
{
    ItemKind kind = ItemKind::Text;
    QRectF rect;
    QString text;     // Text: the text; Field and System: a prefix shown before the value
    QString pipeline; // Field and Picture: empty means the band's pipeline
    QString field;
    QString format; // Field: a number format "0", "0.0", "0.00"; empty shows the value as text
    SystemValue system = SystemValue::PageNumber;
    QString fontFamily;
    double fontSize = 10; // points
    bool bold = false;
    bool italic = false;
    int alignment = 0;     // 0 left, 1 centre, 2 right
    bool wordWrap = false; // the item grows downwards with its text, and its band with it
    double lineWidth = 0.25;

    bool operator==(const ReportItem &) const = default;
};

struct ReportBand
{
    BandKind kind = BandKind::Detail;
    double height = 5;
    QString pipeline;     // SubDetail: the detail pipeline it prints
    QString field;        // GroupHeader and GroupFooter: the break field
    QString onlyWhenSet;  // Detail: rows whose field of this name is empty are left out
    bool newPage = false; // GroupHeader: starts a new page (but the first)
    QList<ReportItem> items;

    bool operator==(const ReportBand &) const = default;
};

struct ReportTemplate
{
    QString title;
    QString pipeline; // the main pipeline
    QSizeF paperSize{210.08, 297.128};
    double marginLeft = 6.35;
    double marginTop = 6.35;
    double marginRight = 6.35;
    double marginBottom = 6.35;
    int columns = 2;
    bool twoPass = true;
    QList<ReportBand> bands;

    bool operator==(const ReportTemplate &) const = default;

    QSizeF contentSize() const;
    // The break fields of the group headers, outermost first.
    QStringList groupFields() const;
    // Every (pipeline, field) pair the items and bands name, main pipeline for empty pipelines.
    QList<QPair<QString, QString>> usedFields() const;
};

// The version written into every file. A file of a later version is refused; files of this or an
// earlier version are read (unknown elements and attributes are ignored).
constexpr int ReportTemplateFormatVersion = 1;

// Paper sizes in millimetres.
QSizeF A4PaperSize();
QSizeF LetterPaperSize();

// The template as XML text, and back. Reading throws ReportError with the reason.
QByteArray ReportTemplateToXml(const ReportTemplate &report);
ReportTemplate ReportTemplateFromXml(const QByteArray &xml);

// Files: reading throws ReportError (a missing or unreadable file names it); writing goes through a
// temporary file, so a failed write leaves any earlier file as it was. Returns false and sets *error.
ReportTemplate LoadReportTemplate(const QString &path);
bool SaveReportTemplate(const ReportTemplate &report, const QString &path, QString *error);

// The names of the kinds as written in the files.
QString BandKindName(BandKind kind);
QString ItemKindName(ItemKind kind);
QString SystemValueName(SystemValue value);
