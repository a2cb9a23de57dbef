/*
 * Lays a report template out over pipeline data into pages of positioned elements. ReportGenerator
 * first gathers and checks the fields each pipeline needs. It opens the main pipeline as a stream,
 * loads each detail pipeline whole or per batch by link, and reads the first row for the title and
 * headers. Each step() then feeds a batch of rows to Layout. Layout places group headers, details,
 * sub-details and footers down columns and pages, tracking the current height and column.
 * Page-count texts wait as Pending entries until end() knows the total.
 */
#include "reports/ReportEngine.h"

#include "reports/ReportError.h"

#include <QDate>
#include <QDateTime>
#include <QFontMetricsF>
#include <QImage>
#include <QLocale>
#include <QSet>

#include <algorithm>

namespace {

// Text is measured on a device of this resolution; painting scales fonts the same way.
constexpr int MeasureDpi = 600;

const QImage &measureDevice()
{
    // Built once on first use; its dots per metre make metrics come out in 600 dpi pixels, about
    // 23.62 per millimetre.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        image.setDotsPerMeterX(qRound(MeasureDpi / 0.0254));
        image.setDotsPerMeterY(qRound(MeasureDpi / 0.0254));
        return image;
    }();
    return device;
}

// The rows of a detail pipeline by the text of their link value: all of them, or those of the
// batch of master rows being laid out when the source reads them by link.
struct DetailRows
{
    QString pipeline;
    ReportRows rows;
    // Maps the keyText of each row's link value to the indexes of the rows holding it.
    QHash<QString, QVector<int>> byLink;
    // Index of the link field within rows.columns, set by setDetailRows.
    int linkColumn = -1;
    // True while the source can select rows by link, so each batch of master rows reads its own
    // detail rows.
    bool perBatch = false;
};

QString keyText(const QVariant &value)
{
    // Null maps to a null string, so null links never match a non-null key.
    if (value.isNull())
        return QString();
    bool ok = false;
    const double number = value.toDouble(&ok);
    // Anything that converts to a number is keyed by its value at 17 significant digits, so an int
    // 5, a double 5.0 and the string "5" all give "5" and match each other.
    return ok ? QString::number(number, 'g', 17) : value.toString();
}

bool isEmptyValue(const QVariant &value)
{
    // Text of only whitespace counts as empty.
    return value.isNull() || value.toString().trimmed().isEmpty();
}

// Every field each pipeline is asked for: what the template names, plus the link fields.
QHash<QString, QStringList> fieldsByPipeline(const ReportTemplate &report, ReportDataSource &data)
{
    QHash<QString, QStringList> fields;
    // Makes sure the main pipeline has an entry even when the template names none of its fields.
    fields[report.pipeline];
    for (const auto &[pipeline, field] : report.usedFields())
        if (!fields[pipeline].contains(field))
            fields[pipeline] << field;
    for (const ReportBand &band : report.bands) {
        if (band.kind != BandKind::SubDetail)
            continue;
        const QString link = data.linkField(band.pipeline);
        if (link.isEmpty())
            throw ReportError{
                QStringLiteral("The data pipeline \"%1\" is no detail of \"%2\".").arg(band.pipeline, report.pipeline)};
        // The link is asked of both pipelines because placeDetails reads it from the master row
        // and setDetailRows indexes the detail rows by it.
        for (const QString &pipeline : {band.pipeline, report.pipeline})
            if (!fields[pipeline].contains(link))
                fields[pipeline] << link;
    }
    return fields;
}

void checkColumns(const ReportRows &rows, const QString &pipeline, const QStringList &fields)
{
    // Throws for the first requested field the rows lack, matched by exact column name.
    for (const QString &field : fields)
        if (rows.column(field) < 0)
            throw ReportError{QStringLiteral("The report uses the field \"%1\", which the data pipeline \"%2\" does "
                                             "not have.")
                                  .arg(field, pipeline)};
}

// Answers read() whole, a batch at a time.
class BufferedRowStream : public ReportRowStream
{
public:
    explicit BufferedRowStream(ReportRows rows)
        : m_rows(std::move(rows))
    {}

    QStringList columns() const override { return m_rows.columns; }

    int fetch(QVector<QVector<QVariant>> &into, int count) override
    {
        // Returns 0 once every row has been handed out; the rows are moved out, so each is given
        // only once.
        const int taken = std::min(count, int(m_rows.rows.size()) - m_next);
        for (int i = 0; i < taken; ++i)
            into.append(std::move(m_rows.rows[m_next + i]));
        m_next += taken;
        return taken;
    }

private:
    ReportRows m_rows;
    int m_next = 0;
};

// The text of a page-count item on page `page` (from 0) when the report has `count` pages.
QString pageCountText(const ReportItem &item, int page, const QString &count)
{
    // For example, the text "Page %1 of %2" on page index 2 with count "7" gives "Page 3 of 7";
    // text without %1 gives "<text>3 / 7".
    const QString number = QString::number(page + 1);
    if (item.system == SystemValue::PageCount)
        return item.text + count;
    if (item.text.contains(QLatin1String("%1")))
        return QString(item.text).replace(QLatin1String("%1"), number).replace(QLatin1String("%2"), count);
    return item.text + number + QStringLiteral(" / ") + count;
}

// Lays the rows out in the order they come: begin() with the first row, add() for every row,
// end() after the last.
class Layout
{
public:
    explicit Layout(const ReportTemplate &report)
        : m_report(report)
    {
        // For single bands only the first of each kind in the template is kept. Group headers keep
        // template order, which makes their levels, outermost first. A later group footer on the
        // same field replaces an earlier one.
        for (const ReportBand &band : report.bands) {
            switch (band.kind) {
            case BandKind::Title:
                m_title = m_title ? m_title : &band;
                break;
            case BandKind::PageHeader:
                m_pageHeader = m_pageHeader ? m_pageHeader : &band;
                break;
            case BandKind::PageFooter:
                m_pageFooter = m_pageFooter ? m_pageFooter : &band;
                break;
            case BandKind::Summary:
                m_summary = m_summary ? m_summary : &band;
                break;
            case BandKind::GroupHeader:
                m_groupHeaders << &band;
                break;
            case BandKind::GroupFooter:
                m_groupFooters.insert(band.field, &band);
                break;
            case BandKind::Detail:
                m_detail = m_detail ? m_detail : &band;
                break;
            case BandKind::SubDetail:
                m_subDetails << &band;
                break;
            }
        }
        m_columnWidth = report.contentSize().width() / std::max(1, report.columns);
        // Where flowing bands must stop: the top of the page footer, or the bottom margin without
        // one.
        m_bottom = report.paperSize.height() - report.marginBottom - (m_pageFooter ? m_pageFooter->height : 0);
    }

    // `first` is the report's first row, which the title and page headers print from; null without rows.
    void begin(const QStringList &columns, const QList<DetailRows> &details, const QVector<QVariant> *first)
    {
        m_columns = columns;
        m_details = &details;
        if (first)
            m_first = *first;
        m_hasFirst = first != nullptr;
        m_document.title = m_report.title;
        m_document.paperSize = m_report.paperSize;
        // Rows whose onlyWhenSet field is empty are skipped by add(); -1 means no such filter.
        m_onlyWhenSet = m_detail && !m_detail->onlyWhenSet.isEmpty() ? column(m_detail->onlyWhenSet) : -1;
        for (const ReportBand *header : std::as_const(m_groupHeaders))
            m_groupColumns << column(header->field);
        startPage();
    }

    void add(const QVector<QVariant> &row)
    {
        if (m_onlyWhenSet >= 0 && isEmptyValue(row.at(m_onlyWhenSet)))
            return;
        // `changed` becomes the outermost group level whose key differs from the previous row, or
        // the level count when none differ. On the first row it is 0, so every header prints. With
        // groups on country and year, going from (US, 1990) to (US, 1991) gives level 1: the year
        // footer closes and the year header prints again.
        int changed = m_hasPrevious ? int(m_groupColumns.size()) : 0;
        for (int level = 0; m_hasPrevious && level < m_groupColumns.size(); ++level)
            if (keyText(m_previous.at(m_groupColumns[level])) != keyText(row.at(m_groupColumns[level]))) {
                changed = level;
                break;
            }
        if (m_hasPrevious)
            closeGroups(changed, m_previous);
        for (int level = changed; level < m_groupHeaders.size(); ++level) {
            const ReportBand *header = m_groupHeaders[level];
            // A header that wants a new page starts one only when something was already printed,
            // so no blank page appears.
            if (header->newPage && m_printedOnPage)
                newPage();
            place(*header, &row, nullptr, QString(), true);
        }
        if (m_detail)
            place(*m_detail, &row, nullptr, QString(), true);
        placeDetails(row);
        m_previous = row;
        m_hasPrevious = true;
    }

    void end()
    {
        if (m_hasPrevious)
            closeGroups(0, m_previous);
        if (m_summary) {
            // The summary goes below the lowest column, at full width in column 0.
            m_y = std::max(m_y, m_lowest);
            m_column = 0;
            place(*m_summary, m_hasPrevious ? &m_previous : nullptr, nullptr, QString(), false);
        }
        finishPage();
        resolvePageCounts();
    }

    const ReportDocument &document() const { return m_document; }
    ReportDocument takeDocument() { return std::move(m_document); }

private:
    struct Pending
    {
        int page;
        int element;
        const ReportItem *item;
    };

    int column(const QString &name) const { return int(m_columns.indexOf(name)); }

    void closeGroups(int downTo, const QVector<QVariant> &row)
    {
        // Footers close innermost first, down to the level that changed.
        for (int level = int(m_groupHeaders.size()) - 1; level >= downTo; --level)
            if (const ReportBand *footer = m_groupFooters.value(m_groupHeaders[level]->field))
                place(*footer, &row, nullptr, QString(), true);
    }

    void placeDetails(const QVector<QVariant> &row)
    {
        for (const ReportBand *band : std::as_const(m_subDetails)) {
            for (const DetailRows &detail : *m_details) {
                if (detail.pipeline != band->pipeline)
                    continue;
                // The link value is read from the master row's column of the same name as the
                // detail's link column. Each detail row it indexes prints as its own copy of the
                // band.
                const QString link = keyText(row.value(column(linkOf(detail))));
                for (const int index : detail.byLink.value(link))
                    place(*band, &row, &detail.rows.rows.at(index), detail.pipeline, true);
                // Only the first loaded rows for the band's pipeline are used.
                break;
            }
        }
    }

    static QString linkOf(const DetailRows &detail) { return detail.rows.columns.at(detail.linkColumn); }

    void startPage()
    {
        m_document.pages.append(ReportPage());
        m_y = m_report.marginTop;
        m_column = 0;
        m_printedOnPage = false;
        const QVector<QVariant> *first = m_hasFirst ? &m_first : nullptr;
        // The title prints only on the first page; both it and the page header print from the
        // first row, not the current one.
        if (m_document.pages.size() == 1 && m_title)
            place(*m_title, first, nullptr, QString(), false);
        if (m_pageHeader)
            place(*m_pageHeader, first, nullptr, QString(), false);
        // Columns restart below the headers. The printed flag is reset again because placing the
        // headers set it, and a header alone should not count as content for a group's new page.
        m_columnTop = m_y;
        m_lowest = m_y;
        m_printedOnPage = false;
    }

    void finishPage()
    {
        if (m_pageFooter) {
            m_y = m_bottom;
            m_column = 0;
            // The footer goes through emitBand, not place, so it neither moves the flow nor can
            // break the page.
            emitBand(*m_pageFooter, nullptr, nullptr, QString(), m_report.marginLeft, m_report.contentSize().width(),
                     m_pageFooter->height);
        }
    }

    void newPage()
    {
        finishPage();
        startPage();
    }

    void nextColumn()
    {
        if (m_column + 1 < m_report.columns) {
            ++m_column;
            m_y = m_columnTop;
        } else {
            newPage();
        }
    }

    void place(const ReportBand &band, const QVector<QVariant> *row, const QVector<QVariant> *detailRow,
               const QString &detailPipeline, bool flowing)
    {
        const double width = flowing ? m_columnWidth : m_report.contentSize().width();
        const double height = bandHeight(band, row, detailRow, detailPipeline, width);
        // A band that overflows moves on only when something is already in the column above it.
        // This way a band taller than a whole column is placed anyway instead of opening pages
        // forever. The 1e-6 allows for rounding. Non-flowing bands never break.
        if (flowing && m_y + height > m_bottom + 1e-6 && m_y > m_columnTop + 1e-6)
            nextColumn();
        const double left = m_report.marginLeft + (flowing ? m_column * m_columnWidth : 0);
        emitBand(band, row, detailRow, detailPipeline, left, width, height);
        m_y += height;
        m_lowest = std::max(m_lowest, m_y);
        m_printedOnPage = true;
    }

    QVariant valueOf(const ReportItem &item, const QVector<QVariant> *row, const QVector<QVariant> *detailRow,
                     const QString &detailPipeline) const
    {
        // An item reads the detail row when it names no pipeline or names the detail's. Otherwise
        // it reads the master row, where a missing column yields an empty QVariant.
        const bool detail = detailRow && (item.pipeline.isEmpty() || item.pipeline == detailPipeline);
        if (detail) {
            for (const DetailRows &rows : *m_details)
                if (rows.pipeline == detailPipeline)
                    return detailRow->value(rows.rows.column(item.field));
            return QVariant();
        }
        return row ? row->value(column(item.field)) : QVariant();
    }

    QString itemText(const ReportItem &item, const QVector<QVariant> *row, const QVector<QVariant> *detailRow,
                     const QString &detailPipeline) const
    {
        switch (item.kind) {
        case ItemKind::Text:
            return item.text;
        case ItemKind::Field: {
            // The prefix belongs to the value: a field without a value prints nothing.
            const QString value = ReportValueText(valueOf(item, row, detailRow, detailPipeline), item.format);
            return value.isEmpty() ? QString() : item.text + value;
        }
        case ItemKind::System:
            switch (item.system) {
            case SystemValue::PageNumber:
                // The current page is the last one, so the page count so far is its number.
                return item.text + QString::number(m_document.pages.size());
            case SystemValue::Date:
                return item.text + QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
            case SystemValue::Time:
                return item.text + QLocale().toString(QTime::currentTime(), QLocale::ShortFormat);
            case SystemValue::PageCount:
            case SystemValue::PageOfPages:
                return QString(); // known once every page is laid out
            }
            break;
        default:
            break;
        }
        return QString();
    }

    double bandHeight(const ReportBand &band, const QVector<QVariant> *row, const QVector<QVariant> *detailRow,
                      const QString &detailPipeline, double width) const
    {
        double height = band.height;
        for (const ReportItem &item : band.items) {
            // Only word-wrapped text and field items can grow the band; their width is cut at the
            // column edge.
            if (!item.wordWrap || (item.kind != ItemKind::Field && item.kind != ItemKind::Text))
                continue;
            const double itemWidth = std::min(item.rect.width(), width - item.rect.x());
            const double needed =
                ReportTextHeight(ReportItemFont(item), itemText(item, row, detailRow, detailPipeline), itemWidth, true);
            // The band is as tall as the lowest item's top plus its needed height. For example, an
            // item at y 2 and 4 high that needs 9 makes a 6 mm band 11 mm high.
            height = std::max(height, item.rect.y() + std::max(needed, item.rect.height()));
        }
        return height;
    }

    void emitBand(const ReportBand &band, const QVector<QVariant> *row, const QVector<QVariant> *detailRow,
                  const QString &detailPipeline, double left, double width, double height)
    {
        ReportPage &page = m_document.pages.last();
        for (const ReportItem &item : band.items) {
            PageElement element;
            element.rect = item.rect.translated(left, m_y);
            // Items end at the edge of their column.
            element.rect.setRight(std::min(element.rect.right(), left + width));
            element.lineWidth = item.lineWidth;
            switch (item.kind) {
            case ItemKind::Line:
                element.kind = PageElement::Line;
                element.rect = item.rect.translated(left, m_y);
                break;
            case ItemKind::Box:
                element.kind = PageElement::Box;
                break;
            case ItemKind::Picture: {
                element.kind = PageElement::Picture;
                const QVariant value = valueOf(item, row, detailRow, detailPipeline);
                // A picture without bytes adds no element.
                if (value.typeId() != QMetaType::QByteArray || value.toByteArray().isEmpty())
                    continue;
                element.picture = value.toByteArray();
                break;
            }
            default:
                element.kind = PageElement::Text;
                element.text = itemText(item, row, detailRow, detailPipeline);
                element.font = ReportItemFont(item);
                element.alignment = item.alignment;
                element.wordWrap = item.wordWrap;
                if (item.wordWrap)
                    element.rect.setBottom(m_y + height);
                if (item.kind == ItemKind::System &&
                    (item.system == SystemValue::PageCount || item.system == SystemValue::PageOfPages)) {
                    const int pageIndex = int(m_document.pages.size()) - 1;
                    // The element's index is the count before it is appended. A placeholder count
                    // is shown until resolvePageCounts rewrites the text.
                    m_pending.append({pageIndex, int(page.elements.size()), &item});
                    element.text = pageCountText(item, pageIndex, ReportPageCountPlaceholder());
                } else if (element.text.isEmpty()) {
                    // Empty texts add no element; page-count items are kept so their index stays
                    // valid.
                    continue;
                }
                break;
            }
            page.elements.append(std::move(element));
        }
    }

    void resolvePageCounts()
    {
        // Runs after the last page, so every Pending gets the final total.
        const QString count = QString::number(m_document.pages.size());
        for (const Pending &pending : std::as_const(m_pending))
            m_document.pages[pending.page].elements[pending.element].text =
                pageCountText(*pending.item, pending.page, count);
    }

    // Points into a template that the generator owns; the band pointers below point into the same
    // template.
    const ReportTemplate &m_report;
    const ReportBand *m_title = nullptr;
    const ReportBand *m_pageHeader = nullptr;
    const ReportBand *m_pageFooter = nullptr;
    const ReportBand *m_summary = nullptr;
    const ReportBand *m_detail = nullptr;
    QList<const ReportBand *> m_groupHeaders;
    QHash<QString, const ReportBand *> m_groupFooters;
    QList<const ReportBand *> m_subDetails;
    QStringList m_columns;
    const QList<DetailRows> *m_details = nullptr;
    QVector<QVariant> m_first;
    QVector<QVariant> m_previous;
    bool m_hasFirst = false;
    bool m_hasPrevious = false;
    int m_onlyWhenSet = -1;
    QVector<int> m_groupColumns;
    ReportDocument m_document;
    QList<Pending> m_pending;
    double m_columnWidth = 0;
    double m_bottom = 0;
    double m_y = 0;
    double m_columnTop = 0;
    double m_lowest = 0;
    int m_column = 0;
    bool m_printedOnPage = false;
};

} // namespace

std::unique_ptr<ReportRowStream> ReportDataSource::open(const QString &pipeline, const QStringList &fields)
{
    // Reads the whole pipeline at once, then hands it out in batches.
    return std::make_unique<BufferedRowStream>(read(pipeline, fields));
}

std::optional<ReportRows> ReportDataSource::readLinked(const QString &, const QStringList &, const QVariantList &)
{
    // No link selection by default: detail pipelines are then read whole before the first page.
    return std::nullopt;
}

// Detail rows are read with their master rows for this many master rows, enough for the first
// pages of the preview.
constexpr int RowsBeforeWholeDetails = 500;

struct ReportGenerator::Private
{
    Private(const ReportTemplate &report, ReportDataSource &data)
        : report(report)
        , layout(this->report)
        , data(data)
    {}

    // Takes the rows of a detail pipeline and indexes them by their link value.
    void setDetailRows(DetailRows &detail, ReportRows rows)
    {
        // Columns are checked before the rows replace the old ones. byLink is rebuilt from scratch
        // for each new set.
        checkColumns(rows, detail.pipeline, fields.value(detail.pipeline));
        detail.rows = std::move(rows);
        detail.linkColumn = detail.rows.column(data.linkField(detail.pipeline));
        detail.byLink.clear();
        for (int i = 0; i < detail.rows.rows.size(); ++i)
            detail.byLink[keyText(detail.rows.rows.at(i).at(detail.linkColumn))].append(i);
    }

    // The detail rows of the master rows waiting to be laid out, for the pipelines read by link.
    // Past the first pages the whole pipeline is read once: the engine reads it far faster than
    // many key lists.
    void readDetailsOfWaitingRows()
    {
        // Switches to whole reads once the rows read so far, this batch included, pass 500. With
        // 400 laid out and 100 waiting the total is exactly 500, so that batch still reads by
        // link; the next batch reads whole.
        const bool whole = laidOutRows + waiting.size() > RowsBeforeWholeDetails;
        laidOutRows += int(waiting.size());
        for (DetailRows &detail : details) {
            if (!detail.perBatch)
                continue;
            if (whole) {
                // Once read whole, the pipeline is never read by link again.
                detail.perBatch = false;
                setDetailRows(detail, data.read(detail.pipeline, fields.value(detail.pipeline)));
                continue;
            }
            const int masterColumn = int(mainColumns.indexOf(data.linkField(detail.pipeline)));
            QVariantList links;
            QSet<QString> seen;
            for (const QVector<QVariant> &row : std::as_const(waiting)) {
                const QVariant link = row.value(masterColumn);
                // Asks for each distinct non-null link value once, compared by keyText.
                if (!link.isNull() && !seen.contains(keyText(link))) {
                    seen.insert(keyText(link));
                    links << link;
                }
            }
            std::optional<ReportRows> rows = data.readLinked(detail.pipeline, fields.value(detail.pipeline), links);
            if (!rows)
                throw ReportError{
                    QStringLiteral("The rows of the data pipeline \"%1\" cannot be read.").arg(detail.pipeline)};
            setDetailRows(detail, std::move(*rows));
        }
    }

    const ReportTemplate report; // the layout points into its bands
    Layout layout;
    ReportDataSource &data;
    QHash<QString, QStringList> fields;
    std::unique_ptr<ReportRowStream> main;
    QStringList mainColumns;
    QList<DetailRows> details;
    QVector<QVector<QVariant>> waiting; // read, not laid out yet
    int laidOutRows = 0;
    bool finished = false;
};

ReportGenerator::ReportGenerator(const ReportTemplate &report, ReportDataSource &data)
    : d(std::make_unique<Private>(report, data))
{
    d->fields = fieldsByPipeline(report, data);
    d->main = data.open(report.pipeline, d->fields.value(report.pipeline));
    d->mainColumns = d->main->columns();
    // Rows are checked only against the stream's column names, with no rows needed.
    checkColumns(ReportRows{d->mainColumns, {}}, report.pipeline, d->fields.value(report.pipeline));
    for (const ReportBand &band : report.bands) {
        // Each detail pipeline is loaded once, however many sub-detail bands use it.
        if (band.kind != BandKind::SubDetail ||
            std::any_of(d->details.cbegin(), d->details.cend(),
                        [&](const DetailRows &detail) { return detail.pipeline == band.pipeline; }))
            continue;
        DetailRows detail;
        detail.pipeline = band.pipeline;
        // Asking for no links tells whether the source reads by link, at the cost of one empty read.
        std::optional<ReportRows> none = data.readLinked(band.pipeline, d->fields.value(band.pipeline), {});
        detail.perBatch = none.has_value();
        d->setDetailRows(detail, none ? std::move(*none) : data.read(band.pipeline, d->fields.value(band.pipeline)));
        d->details.append(std::move(detail));
    }
    // The title and the page headers print from the first row, so it is read before the first page.
    d->main->fetch(d->waiting, 1);
    d->layout.begin(d->mainColumns, d->details, d->waiting.isEmpty() ? nullptr : &d->waiting.front());
}

ReportGenerator::~ReportGenerator() = default;

bool ReportGenerator::step(int rows)
{
    if (d->finished)
        return false;
    if (d->waiting.size() < rows)
        d->main->fetch(d->waiting, std::max(1, rows - int(d->waiting.size())));
    if (d->waiting.isEmpty()) {
        d->layout.end();
        // The stream is released once the data is done; later calls return false at once.
        d->main.reset();
        d->finished = true;
        return false;
    }
    d->readDetailsOfWaitingRows();
    for (const QVector<QVariant> &row : std::as_const(d->waiting))
        d->layout.add(row);
    d->waiting.clear();
    return true;
}

bool ReportGenerator::finished() const
{
    return d->finished;
}

int ReportGenerator::finishedPages() const
{
    const int pages = int(d->layout.document().pages.size());
    // The last page stays open until the layout finishes.
    return d->finished ? pages : pages - 1;
}

const ReportDocument &ReportGenerator::document() const
{
    return d->layout.document();
}

ReportDocument ReportGenerator::takeDocument()
{
    return d->layout.takeDocument();
}

QString ReportPageCountPlaceholder()
{
    return QStringLiteral("\u2026");
}

ReportDocument GenerateReport(const ReportTemplate &report, ReportDataSource &data, const std::function<bool()> &stop)
{
    ReportGenerator generator(report, data);
    while (generator.step()) {
        // `stop` is asked after each batch, so a stop takes effect between batches.
        if (stop && stop())
            throw ReportError{QStringLiteral("The report was stopped.")};
    }
    return generator.takeDocument();
}

QString ReportValueText(const QVariant &value, const QString &format)
{
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QByteArray:
        return QString();
    case QMetaType::QDate:
        return QLocale().toString(value.toDate(), QLocale::ShortFormat);
    case QMetaType::QDateTime:
        return QLocale().toString(value.toDateTime(), QLocale::ShortFormat);
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short: {
        const double number = value.toDouble();
        // The decimals are the characters after the dot: "0.00" has size 4 and its dot at 1,
        // giving 2, so 3.14159 prints "3.14". A format without a dot gives none.
        if (format.startsWith(QLatin1Char('0'))) {
            const int dot = int(format.indexOf(QLatin1Char('.')));
            return QString::number(number, 'f', dot < 0 ? 0 : int(format.size()) - dot - 1);
        }
        // Without a "0" format, numbers print in the C locale with the fewest digits that keep the
        // value.
        return QLocale::c().toString(number, 'f', QLocale::FloatingPointShortest);
    }
    default:
        return value.toString();
    }
}

QFont ReportItemFont(const ReportItem &item)
{
    QFont font(item.fontFamily.isEmpty() ? QStringLiteral("DejaVu Sans") : item.fontFamily);
    font.setPointSizeF(item.fontSize);
    font.setBold(item.bold);
    font.setItalic(item.italic);
    // Without hinting, glyph metrics do not snap to device pixels, so measuring and painting
    // resolutions agree.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

double ReportTextHeight(const QFont &font, const QString &text, double width, bool wordWrap)
{
    const QFontMetricsF metrics(font, &measureDevice());
    const double pixelsPerMm = MeasureDpi / 25.4;
    if (!wordWrap || text.isEmpty())
        return metrics.height() / pixelsPerMm;
    // The millimetre width becomes 600 dpi pixels, and a 1e7 pixel tall box leaves the height
    // unbounded. The measured height is then converted back to millimetres.
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, width * pixelsPerMm, 1e7),
                                               Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    return bounds.height() / pixelsPerMm;
}
