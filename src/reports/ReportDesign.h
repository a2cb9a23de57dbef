#pragma once

#include "reports/ReportTemplate.h"

#include <QList>
#include <QPointF>

// The editing rules of the report designer, apart from its window: every change gives a new
// template, so the designer keeps its undo steps as whole templates.

// The template of a report created from scratch: the default page (A4, 6.35 mm margins, two
// columns) over "Movies", with a title, a page header, a detail and a page footer band.
ReportTemplate NewReportTemplate();

// The order bands are printed in; a new band goes after the last band of its kind or before the
// first band of a later kind.
int BandOrder(BandKind kind);
ReportTemplate WithBand(ReportTemplate report, const ReportBand &band, int *index = nullptr);

// An item moved to `topLeft` (millimetres in its band), kept inside the band's width and height and
// on a 0.5 mm grid.
ReportTemplate WithItemMoved(ReportTemplate report, int band, int item, QPointF topLeft, double bandWidth);
ReportTemplate WithItem(ReportTemplate report, int band, const ReportItem &item);
ReportTemplate WithoutItem(ReportTemplate report, int band, int item);
ReportTemplate WithoutBand(ReportTemplate report, int band);

// The width a band's items may use: the page's content width, or a column's for bands that flow
// in columns.
double BandWidth(const ReportTemplate &report, const ReportBand &band);
