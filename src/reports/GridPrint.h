#pragma once

#include "core/WindowBounds.h"

#include <QList>
#include <QSizeF>
#include <QString>

class QAbstractItemModel;
class QPagedPaintDevice;

// Printing the table shown in the main window, the simpler path beside the reports: the rows of a
// model with the columns shown, scaled to the page width.
struct GridPrintSettings
{
    QSizeF paperSize{215.9, 279.4}; // letter
    double margin = 12.7;
    double headerHeight = 5.08;
    double footerHeight = 5.08;
    QString title = QStringLiteral("Movies Report");
    bool shading = true; // the column captions on grey
};

// The page settings, kept in the settings section "PrintPreviewLink".
GridPrintSettings ReadGridPrintSettings();
void WriteGridPrintSettings(const GridPrintSettings &settings);

// How the print preview of the grid printing shows the pages, kept with its bounds in the settings
// section "PrintPreviewSettings"; values out of range read as the defaults.
struct PrintPreviewSettings
{
    enum Zoom { ZoomFactor = 0, PageWidth = 1, WholePage = 2 };
    enum View { SinglePage = 0, FacingPages = 1, AllPages = 2 };
    int zoom = PageWidth;
    double zoomFactor = 1.0; // 1 is 100 %, used with ZoomFactor
    int view = SinglePage;
    bool landscape = false;
};
PrintPreviewSettings ReadPrintPreviewSettings();
void WritePrintPreviewSettings(const PrintPreviewSettings &settings);
const WindowBoundsSettings &PrintPreviewBounds();

// Prints the model's rows with `columns` (in that order) onto the device: the title on the first
// page, the column captions at the top of every page, the page number in the footer. Returns the
// number of pages, 0 when the device could not be painted on.
int PrintGrid(QPagedPaintDevice &device, const QAbstractItemModel &model, const QList<int> &columns,
              const GridPrintSettings &settings);
