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
#include <memory>
#include <optional>

// The rows of one pipeline, in the order the report prints them.
struct ReportRows
{
    QStringList columns;
    QVector<QVector<QVariant>> rows;

    // -1 for a column the rows do not have.
    int column(const QString &name) const { return int(columns.indexOf(name)); }
};

// The rows of a pipeline as they are read, a batch at a time, so that a long report can be laid
// out while its rows arrive.
class ReportRowStream
{
public:
    virtual ~ReportRowStream() = default;
    virtual QStringList columns() const = 0;
    // Appends up to `count` rows; returns how many, 0 once every row was read. Throws ReportError
    // when the data cannot be read.
    virtual int fetch(QVector<QVector<QVariant>> &into, int count) = 0;
};

// Where a report's data comes from.
class ReportDataSource
{
public:
    virtual ~ReportDataSource() = default;
    // The rows of a pipeline with at least the fields named (every field when empty). Throws
    // ReportError for a pipeline that does not exist or cannot be read.
    virtual ReportRows read(const QString &pipeline, const QStringList &fields) = 0;
    // The same rows as a stream; by default read() whole and handed out in batches.
    virtual std::unique_ptr<ReportRowStream> open(const QString &pipeline, const QStringList &fields);
    // The field a detail pipeline shares with its master; empty for a pipeline of its own.
    virtual QString linkField(const QString &pipeline) = 0;
    // The rows of a detail pipeline whose link field holds one of `links` (the columns alone for
    // none), or nothing when this source cannot select them: the layout then reads the whole
    // pipeline before the first page instead of the rows of each batch with the batch.
    virtual std::optional<ReportRows> readLinked(const QString &pipeline, const QStringList &fields,
                                                 const QVariantList &links);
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
// when set, is asked between batches of rows; a stopped generation throws ReportError too.
ReportDocument GenerateReport(const ReportTemplate &report, ReportDataSource &data,
                              const std::function<bool()> &stop = {});

// The same layout a batch of rows at a time, for a preview that shows the first pages while the
// rest is still read. A page is final once the next one has begun, except for the page count,
// which no page knows before the last row: until then page-count items show
// ReportPageCountPlaceholder and every page gets its count when the layout finishes. The layout
// never depends on the count, so the finished pages keep their places.
class ReportGenerator
{
public:
    // Reads the detail pipelines and opens the main one; throws ReportError as GenerateReport.
    ReportGenerator(const ReportTemplate &report, ReportDataSource &data);
    ~ReportGenerator();
    ReportGenerator(const ReportGenerator &) = delete;
    ReportGenerator &operator=(const ReportGenerator &) = delete;

    // Lays out up to `rows` more rows; false once the report is complete. Throws ReportError when
    // the data cannot be read.
    bool step(int rows = 100);
    bool finished() const;
    // The pages whose layout is done: all of them once finished.
    int finishedPages() const;
    const ReportDocument &document() const;
    ReportDocument takeDocument();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// What a page-count item shows for the count while the layout still runs.
QString ReportPageCountPlaceholder();

// The text of a field value as a report prints it: numbers in `format` ("0", "0.0", "0.00") when
// set, dates in the short date format, blobs as nothing.
QString ReportValueText(const QVariant &value, const QString &format);

// Text heights are measured at this resolution, and pictures and texts are painted to match.
QFont ReportItemFont(const ReportItem &item);
double ReportTextHeight(const QFont &font, const QString &text, double width, bool wordWrap);
