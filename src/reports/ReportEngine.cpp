#include "reports/ReportEngine.h"

#include "reports/ReportError.h"

#include <QDate>
#include <QDateTime>
#include <QFontMetricsF>
#include <QImage>
#include <QLocale>

#include <algorithm>

namespace {

// Text is measured on a device of this resolution; painting scales fonts the same way.
constexpr int MeasureDpi = 600;

const QImage &measureDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        image.setDotsPerMeterX(qRound(MeasureDpi / 0.0254));
        image.setDotsPerMeterY(qRound(MeasureDpi / 0.0254));
        return image;
    }();
    return device;
}

// The rows of a detail pipeline by the text of their link value.
struct DetailRows
{
    QString pipeline;
    ReportRows rows;
    QHash<QString, QVector<int>> byLink;
    int linkColumn = -1;
};

QString keyText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? QString::number(number, 'g', 17) : value.toString();
}

bool isEmptyValue(const QVariant &value)
{
    return value.isNull() || value.toString().trimmed().isEmpty();
}

// Every field each pipeline is asked for: what the template names, plus the link fields.
QHash<QString, QStringList> fieldsByPipeline(const ReportTemplate &report, ReportDataSource &data)
{
    QHash<QString, QStringList> fields;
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
        for (const QString &pipeline : {band.pipeline, report.pipeline})
            if (!fields[pipeline].contains(link))
                fields[pipeline] << link;
    }
    return fields;
}

void checkColumns(const ReportRows &rows, const QString &pipeline, const QStringList &fields)
{
    for (const QString &field : fields)
        if (rows.column(field) < 0)
            throw ReportError{QStringLiteral("The report uses the field \"%1\", which the data pipeline \"%2\" does "
                                             "not have.")
                                  .arg(field, pipeline)};
}

class Layout
{
public:
    Layout(const ReportTemplate &report, const std::function<bool()> &stop)
        : m_report(report)
        , m_stop(stop)
    {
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
        m_bottom = report.paperSize.height() - report.marginBottom - (m_pageFooter ? m_pageFooter->height : 0);
    }

    ReportDocument run(const ReportRows &main, const QList<DetailRows> &details)
    {
        m_main = &main;
        m_details = &details;
        m_document.title = m_report.title;
        m_document.paperSize = m_report.paperSize;

        const int onlyWhenSet = m_detail && !m_detail->onlyWhenSet.isEmpty() ? main.column(m_detail->onlyWhenSet) : -1;
        QVector<int> groupColumns;
        for (const ReportBand *header : std::as_const(m_groupHeaders))
            groupColumns << main.column(header->field);

        startPage();
        const QVector<QVariant> *previous = nullptr;
        for (const QVector<QVariant> &row : main.rows) {
            if (m_stop && m_stop())
                throw ReportError{QStringLiteral("The report was stopped.")};
            if (onlyWhenSet >= 0 && isEmptyValue(row.at(onlyWhenSet)))
                continue;
            int changed = previous ? int(groupColumns.size()) : 0;
            for (int level = 0; previous && level < groupColumns.size(); ++level)
                if (keyText(previous->at(groupColumns[level])) != keyText(row.at(groupColumns[level]))) {
                    changed = level;
                    break;
                }
            if (previous)
                closeGroups(changed, *previous);
            for (int level = changed; level < m_groupHeaders.size(); ++level) {
                const ReportBand *header = m_groupHeaders[level];
                if (header->newPage && m_printedOnPage)
                    newPage();
                place(*header, &row, nullptr, QString(), true);
            }
            if (m_detail)
                place(*m_detail, &row, nullptr, QString(), true);
            placeDetails(row);
            previous = &row;
        }
        if (previous)
            closeGroups(0, *previous);
        if (m_summary) {
            m_y = std::max(m_y, m_lowest);
            m_column = 0;
            place(*m_summary, previous, nullptr, QString(), false);
        }
        finishPage();
        resolvePageCounts();
        return std::move(m_document);
    }

private:
    struct Pending
    {
        int page;
        int element;
        const ReportItem *item;
    };

    void closeGroups(int downTo, const QVector<QVariant> &row)
    {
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
                const QString link = keyText(row.value(m_main->column(linkOf(detail))));
                for (const int index : detail.byLink.value(link))
                    place(*band, &row, &detail.rows.rows.at(index), detail.pipeline, true);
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
        if (m_document.pages.size() == 1 && m_title)
            place(*m_title, firstRow(), nullptr, QString(), false);
        if (m_pageHeader)
            place(*m_pageHeader, firstRow(), nullptr, QString(), false);
        m_columnTop = m_y;
        m_lowest = m_y;
        m_printedOnPage = false;
    }

    const QVector<QVariant> *firstRow() const
    {
        return m_main && !m_main->rows.isEmpty() ? &m_main->rows.front() : nullptr;
    }

    void finishPage()
    {
        if (m_pageFooter) {
            m_y = m_bottom;
            m_column = 0;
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
        const bool detail = detailRow && (item.pipeline.isEmpty() || item.pipeline == detailPipeline);
        if (detail) {
            for (const DetailRows &rows : *m_details)
                if (rows.pipeline == detailPipeline)
                    return detailRow->value(rows.rows.column(item.field));
            return QVariant();
        }
        return row ? row->value(m_main->column(item.field)) : QVariant();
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
            if (!item.wordWrap || (item.kind != ItemKind::Field && item.kind != ItemKind::Text))
                continue;
            const double itemWidth = std::min(item.rect.width(), width - item.rect.x());
            const double needed =
                ReportTextHeight(ReportItemFont(item), itemText(item, row, detailRow, detailPipeline), itemWidth, true);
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
                    (item.system == SystemValue::PageCount || item.system == SystemValue::PageOfPages))
                    m_pending.append({int(m_document.pages.size()) - 1, int(page.elements.size()), &item});
                else if (element.text.isEmpty())
                    continue;
                break;
            }
            page.elements.append(std::move(element));
        }
    }

    void resolvePageCounts()
    {
        const QString count = QString::number(m_document.pages.size());
        for (const Pending &pending : std::as_const(m_pending)) {
            const QString number = QString::number(pending.page + 1);
            QString text;
            if (pending.item->system == SystemValue::PageCount)
                text = pending.item->text + count;
            else if (pending.item->text.contains(QLatin1String("%1")))
                text = QString(pending.item->text)
                           .replace(QLatin1String("%1"), number)
                           .replace(QLatin1String("%2"), count);
            else
                text = pending.item->text + number + QStringLiteral(" / ") + count;
            m_document.pages[pending.page].elements[pending.element].text = text;
        }
    }

    const ReportTemplate &m_report;
    const std::function<bool()> &m_stop;
    const ReportBand *m_title = nullptr;
    const ReportBand *m_pageHeader = nullptr;
    const ReportBand *m_pageFooter = nullptr;
    const ReportBand *m_summary = nullptr;
    const ReportBand *m_detail = nullptr;
    QList<const ReportBand *> m_groupHeaders;
    QHash<QString, const ReportBand *> m_groupFooters;
    QList<const ReportBand *> m_subDetails;
    const ReportRows *m_main = nullptr;
    const QList<DetailRows> *m_details = nullptr;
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

ReportDocument GenerateReport(const ReportTemplate &report, ReportDataSource &data, const std::function<bool()> &stop)
{
    const QHash<QString, QStringList> fields = fieldsByPipeline(report, data);
    const ReportRows main = data.read(report.pipeline, fields.value(report.pipeline));
    checkColumns(main, report.pipeline, fields.value(report.pipeline));
    QList<DetailRows> details;
    for (const ReportBand &band : report.bands) {
        if (band.kind != BandKind::SubDetail ||
            std::any_of(details.cbegin(), details.cend(),
                        [&](const DetailRows &detail) { return detail.pipeline == band.pipeline; }))
            continue;
        DetailRows detail;
        detail.pipeline = band.pipeline;
        detail.rows = data.read(band.pipeline, fields.value(band.pipeline));
        checkColumns(detail.rows, band.pipeline, fields.value(band.pipeline));
        detail.linkColumn = detail.rows.column(data.linkField(band.pipeline));
        for (int i = 0; i < detail.rows.rows.size(); ++i)
            detail.byLink[keyText(detail.rows.rows.at(i).at(detail.linkColumn))].append(i);
        details.append(std::move(detail));
    }
    return Layout(report, stop).run(main, details);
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
        if (format.startsWith(QLatin1Char('0'))) {
            const int dot = int(format.indexOf(QLatin1Char('.')));
            return QString::number(number, 'f', dot < 0 ? 0 : int(format.size()) - dot - 1);
        }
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
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

double ReportTextHeight(const QFont &font, const QString &text, double width, bool wordWrap)
{
    const QFontMetricsF metrics(font, &measureDevice());
    const double pixelsPerMm = MeasureDpi / 25.4;
    if (!wordWrap || text.isEmpty())
        return metrics.height() / pixelsPerMm;
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, width * pixelsPerMm, 1e7),
                                               Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    return bounds.height() / pixelsPerMm;
}
