#pragma once

#include "reports/ReportTemplate.h"

#include <QByteArray>
#include <QFont>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

// The rows of one pipeline, in the order the report prints them.
struct ReportRows
{
    QStringList columns;
    QVector<QVector<QVariant>> rows;

    // -1 for a column the rows do not have.
    int column(const QString &name) const { return int(columns.indexOf(name)); }
};

// Where a report's data comes from.
class ReportDataSource
{
public:
    virtual ~ReportDataSource() = default;
    // The rows of a pipeline with at least the fields named (every field when empty). Throws
    // ReportError for a pipeline that does not exist or cannot be read.
    virtual ReportRows read(const QString &pipeline, const QStringList &fields) = 0;
    // The field a detail pipeline shares with its master; empty for a pipeline of its own.
    virtual QString linkField(const QString &pipeline) = 0;
};

// What a generated page holds, in millimetres from the top left corner of the paper.
struct PageElement
{
    enum Kind {
        Text,
        Line,
        Box,
        Picture,
    };
    Kind kind = Text;
    QRectF rect;
    QString text;
    QFont font;
    int alignment = 0; // 0 left, 1 centre, 2 right
    bool wordWrap = false;
    double lineWidth = 0.25;
    QByteArray picture; // the stored bytes; anything that is no picture paints nothing
};

struct ReportPage
{
    QList<PageElement> elements;
};

struct ReportDocument
{
    QString title;
    QSizeF paperSize;
    QList<ReportPage> pages;
};

// Lays out the template over the data: every page with its page header and footer, groups, detail
// rows (in columns when the template has several), the rows of detail pipelines under each
// master row, and the page numbers and count. A report without rows is one page with its headers.
// Throws ReportError when the template names a pipeline or field the data does not have. `stop`,
// when set, is asked between rows; a stopped generation throws ReportError too.
ReportDocument GenerateReport(const ReportTemplate &report, ReportDataSource &data,
                              const std::function<bool()> &stop = {});

// The text of a field value as a report prints it: numbers in `format` ("0", "0.0", "0.00") when
// set, dates in the short date format, blobs as nothing.
QString ReportValueText(const QVariant &value, const QString &format);

// Text heights are measured at this resolution, and pictures and texts are painted to match.
QFont ReportItemFont(const ReportItem &item);
double ReportTextHeight(const QFont &font, const QString &text, double width, bool wordWrap);
