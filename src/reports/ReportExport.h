#pragma once

#include "reports/ReportEngine.h"

#include <QImage>
#include <QString>

#include <optional>

class QPainter;

// Paints a generated page onto any device (preview image, printer, PDF, SVG): millimetres become
// the device's pixels at its logical resolution.
void PaintReportPage(QPainter &painter, const ReportDocument &document, int page);
// A page as a picture of `dpi` dots per inch on white paper.
QImage RenderReportPage(const ReportDocument &document, int page, double dpi);

// The report as plain text: every page's texts in lines from top to bottom, left to right, placed
// by their position; pages separated by a form feed.
QString ReportAsText(const ReportDocument &document);
// The report as one HTML page: every page a sheet of its own with its items where they stand;
// pictures inside the page as data addresses.
QByteArray ReportAsHtml(const ReportDocument &document);
// The report as RTF: the text lines of every page, a page break between pages.
QByteArray ReportAsRtf(const ReportDocument &document);

enum class ReportExportFormat {
    Pdf,
    PdfA,
    Text,
    Html,
    Rtf,
    Png,
    Jpeg,
    Bmp,
    Gif, // 256 colours
    Svg,
};

// By the file name's extension: pdf, txt, html/htm, rtf, png, jpg/jpeg, bmp, gif, svg.
std::optional<ReportExportFormat> ReportExportFormatOf(const QString &path);

// Writes the report. The picture formats write one file per page: the first page under `path`, page
// n (from 2) as "NAME-n.EXT" beside it. Every file is written under a temporary name first: a failed
// export leaves no file under a final name, and the message in *error names the file.
bool ExportReport(const ReportDocument &document, ReportExportFormat format, const QString &path, QString *error);
// The files ExportReport writes for the document.
QStringList ReportExportFiles(const ReportDocument &document, ReportExportFormat format, const QString &path);
