#include "reports/GridPrint.h"

#include "core/GlobalFunctions.h"

#include <QAbstractItemModel>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {

const QString Section = QStringLiteral("PrintPreviewLink");
const QString PreviewSection = QStringLiteral("PrintPreviewSettings");

} // namespace

PrintPreviewSettings ReadPrintPreviewSettings()
{
    PrintPreviewSettings settings;
    const int zoom = ReadSettingInteger(QStringLiteral("ZoomMode"), PreviewSection, settings.zoom);
    if (zoom >= PrintPreviewSettings::ZoomFactor && zoom <= PrintPreviewSettings::WholePage)
        settings.zoom = zoom;
    bool ok = false;
    const double factor = ReadSettingString(QStringLiteral("ZoomFactor"), PreviewSection).toDouble(&ok);
    if (ok && factor >= 0.1 && factor <= 8)
        settings.zoomFactor = factor;
    const int view = ReadSettingInteger(QStringLiteral("ViewMode"), PreviewSection, settings.view);
    if (view >= PrintPreviewSettings::SinglePage && view <= PrintPreviewSettings::AllPages)
        settings.view = view;
    settings.landscape = ReadSettingBool(QStringLiteral("Landscape"), PreviewSection, settings.landscape);
    return settings;
}

void WritePrintPreviewSettings(const PrintPreviewSettings &settings)
{
    WriteSettingInteger(QStringLiteral("ZoomMode"), PreviewSection, settings.zoom);
    WriteSettingString(QStringLiteral("ZoomFactor"), PreviewSection, QString::number(settings.zoomFactor));
    WriteSettingInteger(QStringLiteral("ViewMode"), PreviewSection, settings.view);
    WriteSettingBool(QStringLiteral("Landscape"), PreviewSection, settings.landscape);
}

const WindowBoundsSettings &PrintPreviewBounds()
{
    static const WindowBoundsSettings bounds{PreviewSection, KeptBounds::PositionAndSize, QSize(900, 700)};
    return bounds;
}

GridPrintSettings ReadGridPrintSettings()
{
    GridPrintSettings settings;
    auto length = [](const char *name, double fallback) {
        bool ok = false;
        const double value = ReadSettingString(QLatin1String(name), Section).toDouble(&ok);
        return ok && value > 0 ? value : fallback;
    };
    settings.paperSize =
        QSizeF(length("PaperWidth", settings.paperSize.width()), length("PaperHeight", settings.paperSize.height()));
    settings.margin = length("Margin", settings.margin);
    settings.title = ReadSettingString(QStringLiteral("Title"), Section, settings.title);
    settings.shading = ReadSettingBool(QStringLiteral("Shading"), Section, settings.shading);
    return settings;
}

void WriteGridPrintSettings(const GridPrintSettings &settings)
{
    WriteSettingString(QStringLiteral("PaperWidth"), Section, QString::number(settings.paperSize.width()));
    WriteSettingString(QStringLiteral("PaperHeight"), Section, QString::number(settings.paperSize.height()));
    WriteSettingString(QStringLiteral("Margin"), Section, QString::number(settings.margin));
    WriteSettingString(QStringLiteral("Title"), Section, settings.title);
    WriteSettingBool(QStringLiteral("Shading"), Section, settings.shading);
}

int PrintGrid(QPagedPaintDevice &device, const QAbstractItemModel &model, const QList<int> &columns,
              const GridPrintSettings &settings)
{
    device.setPageSize(QPageSize(settings.paperSize, QPageSize::Millimeter));
    device.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&device))
        return 0;
    const double perMm = device.logicalDpiX() / 25.4;
    const QRectF page(settings.margin * perMm, settings.margin * perMm,
                      (settings.paperSize.width() - 2 * settings.margin) * perMm,
                      (settings.paperSize.height() - 2 * settings.margin) * perMm);
    QFont font(QStringLiteral("DejaVu Sans"), 8);
    painter.setFont(font);
    const QFontMetricsF metrics(font, &device);
    const double lineHeight = metrics.height() * 1.3;

    // The natural width of every column, scaled together to the page width.
    QList<double> widths;
    double total = 0;
    for (const int column : columns) {
        double width = metrics.horizontalAdvance(model.headerData(column, Qt::Horizontal).toString());
        for (int row = 0; row < std::min(model.rowCount(), 200); ++row)
            width = std::max(width, metrics.horizontalAdvance(model.index(row, column).data().toString()));
        widths << width + 2 * perMm;
        total += widths.last();
    }
    const double scale = total > 0 ? page.width() / total : 1;
    for (double &width : widths)
        width *= scale;

    int pages = 1;
    double y = page.top();
    auto cells = [&](int row) {
        double x = page.left();
        for (int i = 0; i < columns.size(); ++i) {
            const QString text = row < 0 ? model.headerData(columns[i], Qt::Horizontal).toString()
                                         : model.index(row, columns[i]).data().toString();
            const QRectF cell(x, y, widths[i], lineHeight);
            painter.drawText(cell.adjusted(perMm, 0, -perMm, 0), Qt::AlignLeft | Qt::AlignVCenter,
                             metrics.elidedText(text, Qt::ElideRight, cell.width() - 2 * perMm));
            x += widths[i];
        }
        y += lineHeight;
    };
    auto header = [&] {
        if (settings.shading)
            painter.fillRect(QRectF(page.left(), y, page.width(), lineHeight), QColor(220, 220, 220));
        QFont bold = font;
        bold.setBold(true);
        painter.setFont(bold);
        cells(-1);
        painter.setFont(font);
    };
    auto footer = [&] {
        painter.drawText(QRectF(page.left(), page.bottom() - settings.footerHeight * perMm, page.width(),
                                settings.footerHeight * perMm),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(pages));
    };
    QFont titleFont = font;
    titleFont.setPointSize(12);
    titleFont.setBold(true);
    painter.setFont(titleFont);
    painter.drawText(QRectF(page.left(), y, page.width(), settings.headerHeight * perMm * 1.6),
                     Qt::AlignLeft | Qt::AlignVCenter, settings.title);
    y += settings.headerHeight * perMm * 2;
    painter.setFont(font);
    header();
    const double bottom = page.bottom() - settings.footerHeight * perMm;
    for (int row = 0; row < model.rowCount(); ++row) {
        if (y + lineHeight > bottom) {
            footer();
            device.newPage();
            ++pages;
            y = page.top();
            header();
        }
        cells(row);
    }
    footer();
    painter.end();
    return pages;
}
