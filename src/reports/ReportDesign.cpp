/*
 * Each editing step takes the template by value and returns the changed copy. A band or item index
 * out of range returns the template unchanged. Moves snap to a half-millimetre grid and are
 * clamped into the band. Column-flowing bands get a column's share of the content width.
 */
#include "reports/ReportDesign.h"

#include <algorithm>
#include <cmath>

namespace {

double onGrid(double value)
{
    // Rounds to the nearest 0.5: 3.3 becomes 6.6, rounds to 7, and gives 3.5.
    return std::round(value * 2) / 2;
}

bool flowsInColumns(BandKind kind)
{
    return kind == BandKind::GroupHeader || kind == BandKind::Detail || kind == BandKind::SubDetail ||
           kind == BandKind::GroupFooter;
}

} // namespace

ReportTemplate NewReportTemplate()
{
    ReportTemplate report;
    report.pipeline = QStringLiteral("Movies");
    ReportBand title;
    title.kind = BandKind::Title;
    title.height = 12;
    ReportBand header;
    header.kind = BandKind::PageHeader;
    header.height = 8;
    ReportBand detail;
    detail.kind = BandKind::Detail;
    detail.height = 6;
    ReportBand footer;
    footer.kind = BandKind::PageFooter;
    footer.height = 8;
    report.bands = {title, header, detail, footer};
    return report;
}

int BandOrder(BandKind kind)
{
    // The order is the declaration order of BandKind's values.
    return int(kind);
}

ReportTemplate WithBand(ReportTemplate report, const ReportBand &band, int *index)
{
    int at = 0;
    // Walks past every band whose kind does not come later, so a new band lands after the bands of
    // its own kind and before the first later kind.
    while (at < report.bands.size() && BandOrder(report.bands.at(at).kind) <= BandOrder(band.kind))
        ++at;
    report.bands.insert(at, band);
    if (index)
        *index = at;
    return report;
}

ReportTemplate WithItemMoved(ReportTemplate report, int band, int item, QPointF topLeft, double bandWidth)
{
    if (band < 0 || band >= report.bands.size() || item < 0 || item >= report.bands[band].items.size())
        return report;
    ReportBand &target = report.bands[band];
    QRectF &rect = target.items[item].rect;
    // The upper bounds are kept at 0 or more, so an item wider or taller than its band still gives
    // clamp a valid range and ends up at 0.
    const double x = std::clamp(onGrid(topLeft.x()), 0.0, std::max(0.0, bandWidth - rect.width()));
    const double y = std::clamp(onGrid(topLeft.y()), 0.0, std::max(0.0, target.height - rect.height()));
    rect.moveTopLeft(QPointF(x, y));
    return report;
}

ReportTemplate WithItem(ReportTemplate report, int band, const ReportItem &item)
{
    if (band >= 0 && band < report.bands.size())
        report.bands[band].items.append(item);
    return report;
}

ReportTemplate WithoutItem(ReportTemplate report, int band, int item)
{
    if (band >= 0 && band < report.bands.size() && item >= 0 && item < report.bands[band].items.size())
        report.bands[band].items.removeAt(item);
    return report;
}

ReportTemplate WithoutBand(ReportTemplate report, int band)
{
    if (band >= 0 && band < report.bands.size())
        report.bands.removeAt(band);
    return report;
}

double BandWidth(const ReportTemplate &report, const ReportBand &band)
{
    const double width = report.contentSize().width();
    // A column count below 1 counts as 1; for example, a 190 mm content width with 2 columns gives
    // 95 mm.
    return flowsInColumns(band.kind) ? width / std::max(1, report.columns) : width;
}
