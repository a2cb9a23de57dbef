/*
 * Turns a laid-out report document into files and pictures. PaintReportPage draws a page's texts,
 * lines, boxes and pictures onto any QPainter device by scaling a fixed 600 dpi layout space to
 * the device's logical resolution. RenderReportPage, the PDF writer and the SVG generator all draw
 * through it. Plain text and RTF instead group each page's texts into lines padded to columns,
 * while HTML places every element absolutely in millimetres. ExportReport gets its file names from
 * ReportExportFiles, writes each through a QSaveFile, and commits names only after every file has
 * been written and flushed.
 */
#include "reports/ReportExport.h"

#include "core/OutputFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

#include <algorithm>
#include <map>
#include <memory>

namespace {

// Texts are laid out at this resolution whatever the device; it matches the measuring in the
// engine, so lines break at the same words on screen, on paper and in files.
constexpr double LayoutDpi = 600;
// About 23.6 layout units per millimetre, so a 10 mm offset becomes about 236 units.
constexpr double LayoutPerMm = LayoutDpi / 25.4;

// Scales every coordinate from millimetres to layout units, so PaintReportPage draws in one space
// and lets its painter scale map that space to the device.
QRectF layoutRect(const QRectF &mm)
{
    return QRectF(mm.x() * LayoutPerMm, mm.y() * LayoutPerMm, mm.width() * LayoutPerMm, mm.height() * LayoutPerMm);
}

// Alignment 0, 1 and 2 pick left, centre and right; clamping sends negative values to left and
// anything above 2 to right. Text always hangs from the top and wraps at words only when the
// element asks for it.
int textFlags(const PageElement &element)
{
    static const int horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    return horizontal[std::clamp(element.alignment, 0, 2)] | Qt::AlignTop |
           (element.wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine);
}

// Decodes the stored bytes on every call; bytes Qt cannot read give a null image, which the
// painter skips.
QImage pictureOf(const PageElement &element)
{
    return QImage::fromData(element.picture);
}

// The text elements of a page in reading order, as lines of (position in mm, text).
QList<QList<const PageElement *>> textLines(const ReportPage &page)
{
    // Empty texts are left out, so they neither start a line nor take a column.
    QList<const PageElement *> texts;
    for (const PageElement &element : page.elements)
        if (element.kind == PageElement::Text && !element.text.isEmpty())
            texts << &element;
    // Orders by top, treating tops closer than 1e-6 mm as equal and then ordering those by left;
    // the stable sort keeps page order for ties on both.
    std::stable_sort(texts.begin(), texts.end(), [](const PageElement *a, const PageElement *b) {
        return a->rect.top() < b->rect.top() - 1e-6 ||
               (std::abs(a->rect.top() - b->rect.top()) < 1e-6 && a->rect.left() < b->rect.left());
    });
    QList<QList<const PageElement *>> lines;
    double lineTop = -1e9;
    // A line is measured from its first item's top, not from the previous item's: tops of 10.0,
    // 10.6 and 11.2 mm put the first two on one line, and the third starts a new line because it
    // lies 1.2 mm below 10.0.
    for (const PageElement *element : std::as_const(texts)) {
        // Items that start within a millimetre of each other stand on one line.
        if (lines.isEmpty() || element->rect.top() - lineTop > 1.0) {
            lines.append(QList<const PageElement *>());
            lineTop = element->rect.top();
        }
        lines.last() << element;
    }
    // Grouping can gather items with slightly different tops in an order that is not left to
    // right, so each line is sorted again by its left edge alone.
    for (auto &line : lines)
        std::sort(line.begin(), line.end(),
                  [](const PageElement *a, const PageElement *b) { return a->rect.left() < b->rect.left(); });
    return lines;
}

// A line break inside a text would split the output line, so each one becomes a blank.
QString flat(const QString &text)
{
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return line;
}

// One line of plain text: every item at its column (2 mm a character), at least one blank apart.
QString lineText(const QList<const PageElement *> &line)
{
    constexpr double CharacterWidth = 2.0;
    QString text;
    for (const PageElement *element : line) {
        // Truncates, so 7.9 mm is column 3. Example: "Title" at 0 mm and "2001" at 20 mm; the
        // first fills columns 0 to 4, the separating blank brings the length to 6, and four more
        // blanks move the second item to column 10. An item whose column is already passed follows
        // after a single blank.
        const int column = int(element->rect.left() / CharacterWidth);
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        if (text.size() < column)
            text += QString(column - text.size(), QLatin1Char(' '));
        text += flat(element->text);
    }
    return text;
}

// Two decimals and a unit for CSS, so 210 becomes "210.00mm".
QString cssLength(double mm)
{
    return QString::number(mm, 'f', 2) + QStringLiteral("mm");
}

QByteArray rtfText(const QString &text)
{
    QByteArray out;
    for (const QChar ch : text) {
        const ushort code = ch.unicode();
        if (ch == QLatin1Char('\\') || ch == QLatin1Char('{') || ch == QLatin1Char('}'))
            out += '\\' + QByteArray(1, char(code));
        else if (code < 0x80)
            out += char(code);
        else
            out += "\\u" + QByteArray::number(qint16(code)) + '?';
    }
    return out;
}

// Page index 0 keeps the given path. Index 1 of "out/list.png" becomes "out/list-2.png", and
// "a.b.png" gives "a.b-2.png", because only the last suffix is split off. Without a suffix,
// nothing follows the number.
QString pageFileName(const QString &path, int page)
{
    if (page == 0)
        return path;
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    return info.dir().filePath(info.completeBaseName() + QLatin1Char('-') + QString::number(page + 1) + suffix);
}

// These formats hold one page per file; PDF, text, HTML and RTF hold the whole report in one file.
bool isPictureFormat(ReportExportFormat format)
{
    return format == ReportExportFormat::Png || format == ReportExportFormat::Jpeg ||
           format == ReportExportFormat::Bmp || format == ReportExportFormat::Gif || format == ReportExportFormat::Svg;
}

// Writes every page of a paged device through one painter.
template <typename Device> bool paintAll(Device &device, const ReportDocument &document)
{
    // Fails only if the painter cannot begin or end on the device. A new page is started before
    // every page but the first, so the device's opening page carries the report's first page.
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (int page = 0; page < document.pages.size(); ++page) {
        if (page > 0)
            device.newPage();
        PaintReportPage(painter, document, page);
    }
    return painter.end();
}

// Zero margins put the device origin at the paper's corner, so positions in millimetres land where
// the layout put them. The archive flag switches the writer to PDF/A-1b.
bool writePdf(const ReportDocument &document, bool archive, QIODevice &file)
{
    QPdfWriter writer(&file);
    writer.setResolution(300);
    writer.setTitle(document.title);
    writer.setCreator(QStringLiteral("Reelnest"));
    writer.setPageSize(QPageSize(document.paperSize, QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    if (archive)
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
    return paintAll(writer, document);
}

// A short write counts as a failure, just as an error does.
bool writeAll(QIODevice &file, const QByteArray &bytes)
{
    return file.write(bytes) == bytes.size();
}

// A GIF picture of 256 colours. Qt's image plugins read GIF but do not write it, so it is written
// here: every pixel is sent as its own 9-bit code and the code table is cleared before it would
// need wider codes, which every GIF reader decodes (the file is larger than a compressed one).
QByteArray gifOf(const QImage &image)
{
    // Reduces the picture to at most 256 palette colours without dithering. The table is padded
    // with white to exactly 256 entries because the header below declares a table of that size.
    const QImage indexed = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    QVector<QRgb> colours = indexed.colorTable();
    colours.resize(256, qRgb(255, 255, 255));
    QByteArray gif("GIF89a");
    // GIF stores 16-bit values low byte first, so 300 becomes the bytes 44 and 1.
    auto word = [&gif](int value) {
        gif += char(value & 0xFF);
        gif += char((value >> 8) & 0xFF);
    };
    word(indexed.width());
    word(indexed.height());
    gif += char(0xF7); // a global colour table of 256 entries, 8 bits per primary
    // The background colour index and the pixel aspect ratio, both zero.
    gif += char(0);
    gif += char(0);
    for (const QRgb colour : std::as_const(colours)) {
        gif += char(qRed(colour));
        gif += char(qGreen(colour));
        gif += char(qBlue(colour));
    }
    // The image descriptor: the image starts at 0,0 and covers the whole screen. Its packed byte 0
    // means no local colour table and no interlacing.
    gif += ',';
    word(0);
    word(0);
    word(indexed.width());
    word(indexed.height());
    gif += char(0);
    gif += char(8); // the smallest code size: 8 bits a pixel

    // With 8-bit pixels, LZW places these two control codes right after the 256 colour codes.
    constexpr int Clear = 256;
    constexpr int End = 257;
    QByteArray codes;
    quint32 bits = 0;
    int bitCount = 0;
    // Packs 9-bit codes least significant bit first. At most 7 bits wait between calls, so the 16
    // bits held at most never overflow the 32-bit buffer.
    auto put = [&](int code) {
        bits |= quint32(code) << bitCount;
        bitCount += 9;
        while (bitCount >= 8) {
            codes += char(bits & 0xFF);
            bits >>= 8;
            bitCount -= 8;
        }
    };
    int sinceClear = 0;
    put(Clear);
    for (int y = 0; y < indexed.height(); ++y) {
        const uchar *line = indexed.constScanLine(y);
        for (int x = 0; x < indexed.width(); ++x) {
            // After a clear, the first code adds no table entry and each later code adds one
            // starting at 258. So 254 codes end at entry 510, and the next free entry stays below
            // 512, where readers would widen codes to 10 bits.
            if (sinceClear == 254) {
                put(Clear);
                sinceClear = 0;
            }
            put(line[x]);
            ++sinceClear;
        }
    }
    put(End);
    // Pads the last partial byte with zero bits.
    if (bitCount > 0)
        codes += char(bits & 0xFF);
    // Image data goes in sub-blocks of at most 255 bytes, each led by its length; a zero-length
    // block ends the data and ';' ends the file.
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        gif += char(block.size());
        gif += block;
    }
    gif += char(0);
    gif += ';';
    return gif;
}

// GIF and the raster formats render the page at 150 dpi. SVG paints vectors at 96 dpi, so a 210 mm
// width gives a size of 794, rounded from 793.7, and a view box of the unrounded width. An empty
// result means the image writer failed, which ExportReport reports as a format the system cannot
// write.
QByteArray pagePicture(const ReportDocument &document, int page, ReportExportFormat format)
{
    if (format == ReportExportFormat::Gif)
        return gifOf(RenderReportPage(document, page, 150));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (format == ReportExportFormat::Svg) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setResolution(96);
        const QSizeF size = document.paperSize * (96 / 25.4);
        svg.setSize(size.toSize());
        svg.setViewBox(QRectF(QPointF(0, 0), size));
        svg.setTitle(document.title);
        QPainter painter(&svg);
        PaintReportPage(painter, document, page);
        painter.end();
        return bytes;
    }
    const char *type = format == ReportExportFormat::Png ? "PNG" : format == ReportExportFormat::Jpeg ? "JPEG" : "BMP";
    QImageWriter writer(&buffer, type);
    if (format == ReportExportFormat::Jpeg)
        writer.setQuality(90);
    if (!writer.write(RenderReportPage(document, page, 150)))
        return QByteArray();
    return bytes;
}

} // namespace

// Indices outside the pages draw nothing. Everything is drawn in layout units, with the painter
// scaled by the device dpi over 600. At 150 dpi the scale is 0.25, so an element 10 mm from the
// edge sits at about 236 units and lands on pixel 59, which is 10 mm at 150 dpi.
void PaintReportPage(QPainter &painter, const ReportDocument &document, int page)
{
    if (page < 0 || page >= document.pages.size())
        return;
    const double deviceDpi = painter.device()->logicalDpiX();
    const double scale = deviceDpi / LayoutDpi;
    // paintAll reuses one painter for every page, so without the matching restore the scale would
    // compound from page to page and hints and pens would leak to the caller.
    painter.save();
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const PageElement &element : document.pages.at(page).elements) {
        const QRectF rect = layoutRect(element.rect);
        switch (element.kind) {
        case PageElement::Text: {
            QFont font = element.font;
            // Point sizes count at the device's resolution; the painter is scaled to the layout's.
            font.setPointSizeF(element.font.pointSizeF() * LayoutDpi / deviceDpi);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(rect, textFlags(element), element.text);
            break;
        }
        case PageElement::Line:
            // Pen widths are stored in millimetres and become layout units just as positions do.
            painter.setPen(QPen(Qt::black, element.lineWidth * LayoutPerMm));
            // A line runs from its rectangle's top-left corner to the bottom-right one, so a
            // zero-height rectangle gives a horizontal line.
            painter.drawLine(rect.topLeft(), rect.bottomRight());
            break;
        case PageElement::Box:
            painter.setPen(QPen(Qt::black, element.lineWidth * LayoutPerMm));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(rect);
            break;
        case PageElement::Picture: {
            const QImage image = pictureOf(element);
            if (image.isNull())
                break;
            // The picture keeps its proportions inside the rectangle, is centred across its width
            // and hangs from its top. A 50 by 100 image in a 40 by 40 rectangle fills 20 by 40,
            // starting 10 from the rectangle's left.
            const QSizeF fitted = QSizeF(image.size()).scaled(rect.size(), Qt::KeepAspectRatio);
            const QRectF target(rect.x() + (rect.width() - fitted.width()) / 2, rect.y(), fitted.width(),
                                fitted.height());
            painter.drawImage(target, image);
            break;
        }
        }
    }
    painter.restore();
}

// An A4 page of 210 by 297 mm at 150 dpi gives 1240 by 1754 pixels. The dots per metre (5906 at
// 150 dpi) make the image's logical dpi, which PaintReportPage scales by, equal the requested dpi.
// The white fill shows wherever nothing is drawn, including the whole page for an index out of
// range.
QImage RenderReportPage(const ReportDocument &document, int page, double dpi)
{
    const QSize size = (document.paperSize * (dpi / 25.4)).toSize();
    QImage image(size, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintReportPage(painter, document, page);
    return image;
}

// Each line ends with a newline and pages are joined by form feeds. A report without pages gives
// an empty string, and a page without texts gives an empty segment.
QString ReportAsText(const ReportDocument &document)
{
    QStringList pages;
    for (const ReportPage &page : document.pages) {
        QString text;
        for (const auto &line : textLines(page))
            text += lineText(line) + QLatin1Char('\n');
        pages << text;
    }
    return pages.join(QLatin1Char('\f'));
}

// Every page box takes the document's one paper size. Its children are placed absolutely in
// millimetres and sized as border boxes, so borders stay inside each rectangle. The title, font
// family and texts are HTML-escaped.
QByteArray ReportAsHtml(const ReportDocument &document)
{
    QString html = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
                                  "<style>\nbody { background: #888; margin: 0; }\n"
                                  ".page { position: relative; background: #fff; margin: 8mm auto; overflow: hidden; "
                                  "width: %2; height: %3; }\n"
                                  ".page > * { position: absolute; box-sizing: border-box; margin: 0; }\n"
                                  "</style>\n</head>\n<body>\n")
                       .arg(document.title.toHtmlEscaped(), cssLength(document.paperSize.width()),
                            cssLength(document.paperSize.height()));
    static const char *const aligns[] = {"left", "center", "right"};
    for (const ReportPage &page : document.pages) {
        html += QStringLiteral("<div class=\"page\">\n");
        for (const PageElement &element : page.elements) {
            const QRectF &r = element.rect;
            // Width and height are taken as absolute values, so a negative extent still becomes a
            // positive CSS size.
            const QString place = QStringLiteral("left: %1; top: %2; width: %3; height: %4;")
                                      .arg(cssLength(r.left()), cssLength(r.top()), cssLength(std::abs(r.width())),
                                           cssLength(std::abs(r.height())));
            switch (element.kind) {
            case PageElement::Text:
                html +=
                    QStringLiteral("<div style=\"%1 font-family: '%2'; font-size: %3pt;%4%5 text-align: %6;%7\">%8"
                                   "</div>\n")
                        .arg(place, element.font.family().toHtmlEscaped(), QString::number(element.font.pointSizeF()),
                             element.font.bold() ? QStringLiteral(" font-weight: bold;") : QString(),
                             element.font.italic() ? QStringLiteral(" font-style: italic;") : QString(),
                             QLatin1String(aligns[std::clamp(element.alignment, 0, 2)]),
                             element.wordWrap ? QString() : QStringLiteral(" white-space: nowrap; overflow: hidden;"),
                             element.text.toHtmlEscaped());
                break;
            // The line becomes a horizontal rule across the width when the rectangle is no taller
            // than it is wide, and a vertical rule down the height otherwise. A 50 by 0 mm
            // rectangle gives a 50 mm rule along its top.
            case PageElement::Line:
                // A line is the diagonal of its rectangle; reports draw them straight.
                if (r.height() <= r.width())
                    html += QStringLiteral("<div style=\"left: %1; top: %2; width: %3; border-top: %4 solid #000;\">"
                                           "</div>\n")
                                .arg(cssLength(r.left()), cssLength(r.top()), cssLength(r.width()),
                                     cssLength(element.lineWidth));
                else
                    html += QStringLiteral("<div style=\"left: %1; top: %2; height: %3; border-left: %4 solid #000;\">"
                                           "</div>\n")
                                .arg(cssLength(r.left()), cssLength(r.top()), cssLength(r.height()),
                                     cssLength(element.lineWidth));
                break;
            case PageElement::Box:
                html += QStringLiteral("<div style=\"%1 border: %2 solid #000;\"></div>\n")
                            .arg(place, cssLength(element.lineWidth));
                break;
            case PageElement::Picture: {
                // The format that QImageReader detects from the bytes, such as png or jpeg, names
                // the data address type; bytes it cannot recognise leave the picture out.
                // object-fit and object-position repeat the proportion-keeping, top-hanging fit of
                // PaintReportPage.
                QBuffer buffer;
                buffer.setData(element.picture);
                const QByteArray type = QImageReader(&buffer).format();
                if (type.isEmpty())
                    break;
                html += QStringLiteral("<img style=\"%1 object-fit: contain; object-position: top;\" alt=\"\" "
                                       "src=\"data:image/%2;base64,%3\">\n")
                            .arg(place, QString::fromLatin1(type), QString::fromLatin1(element.picture.toBase64()));
                break;
            }
            }
        }
        html += QStringLiteral("</div>\n");
    }
    html += QStringLiteral("</body>\n</html>\n");
    return html.toUtf8();
}

// Writes only texts, as the padded lines of ReportAsText. A monospaced font keeps the padded
// columns aligned, and \fs18 means 9 point, since RTF counts font sizes in half points.
QByteArray ReportAsRtf(const ReportDocument &document)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fmodern Courier New;}}\\f0\\fs18\n";
    for (int page = 0; page < document.pages.size(); ++page) {
        if (page > 0)
            rtf += "\\page\n";
        for (const auto &line : textLines(document.pages.at(page)))
            rtf += rtfText(lineText(line)) + "\\par\n";
    }
    rtf += "}\n";
    return rtf;
}

// Only the last suffix counts, lowercased, so "List.HTM" is HTML and "list.tar.pdf" is PDF. PdfA
// has no extension of its own and is never returned; an unknown or missing suffix gives nullopt.
std::optional<ReportExportFormat> ReportExportFormatOf(const QString &path)
{
    static const std::map<QString, ReportExportFormat> formats = {
        {QStringLiteral("pdf"), ReportExportFormat::Pdf},   {QStringLiteral("txt"), ReportExportFormat::Text},
        {QStringLiteral("html"), ReportExportFormat::Html}, {QStringLiteral("htm"), ReportExportFormat::Html},
        {QStringLiteral("rtf"), ReportExportFormat::Rtf},   {QStringLiteral("png"), ReportExportFormat::Png},
        {QStringLiteral("jpg"), ReportExportFormat::Jpeg},  {QStringLiteral("jpeg"), ReportExportFormat::Jpeg},
        {QStringLiteral("bmp"), ReportExportFormat::Bmp},   {QStringLiteral("svg"), ReportExportFormat::Svg},
        {QStringLiteral("gif"), ReportExportFormat::Gif},
    };
    const auto found = formats.find(QFileInfo(path).suffix().toLower());
    if (found == formats.end())
        return std::nullopt;
    return found->second;
}

// Picture formats name one file per page through pageFileName, and at least one file even for a
// document without pages. Other formats write only the path.
QStringList ReportExportFiles(const ReportDocument &document, ReportExportFormat format, const QString &path)
{
    if (!isPictureFormat(format))
        return {path};
    QStringList files;
    for (int page = 0; page < std::max<qsizetype>(1, document.pages.size()); ++page)
        files << pageFileName(path, page);
    return files;
}

// Refuses before touching any file when OutputFileRefusal returns a message. Each file gets its
// own QSaveFile, held by pointer because a QSaveFile can be neither copied nor moved. In the
// picture formats, the file index is also the page index.
bool ExportReport(const ReportDocument &document, ReportExportFormat format, const QString &path, QString *error)
{
    const QStringList files = ReportExportFiles(document, format, path);
    if (const QString refusal = OutputFileRefusal(files); !refusal.isEmpty()) {
        if (error)
            *error = refusal;
        return false;
    }
    std::vector<std::unique_ptr<QSaveFile>> outputs;
    // Reports the file's own error string and cancels every file opened so far, including the
    // failing one, which is already in the list.
    auto failed = [&](const QSaveFile &file) {
        if (error)
            *error = QStringLiteral("The file \"%1\" cannot be written: %2").arg(file.fileName(), file.errorString());
        for (const auto &output : outputs)
            output->cancelWriting();
        return false;
    };
    for (int i = 0; i < files.size(); ++i) {
        outputs.push_back(std::make_unique<QSaveFile>(files.at(i)));
        QSaveFile &file = *outputs.back();
        if (!file.open(QIODevice::WriteOnly))
            return failed(file);
        bool written = true;
        switch (format) {
        case ReportExportFormat::Pdf:
        case ReportExportFormat::PdfA:
            written = writePdf(document, format == ReportExportFormat::PdfA, file);
            break;
        case ReportExportFormat::Text:
            written = writeAll(file, ReportAsText(document).toUtf8());
            break;
        case ReportExportFormat::Html:
            written = writeAll(file, ReportAsHtml(document));
            break;
        case ReportExportFormat::Rtf:
            written = writeAll(file, ReportAsRtf(document));
            break;
        default: {
            const QByteArray picture = pagePicture(document, i, format);
            // An empty picture is not a write error of the file, so the message names the format
            // from the extension instead, for example "JPG" for "out.jpg".
            if (picture.isEmpty()) {
                if (error)
                    *error = QStringLiteral("The file \"%1\" cannot be written: this system cannot write %2 pictures.")
                                 .arg(file.fileName(), QFileInfo(file.fileName()).suffix().toUpper());
                for (const auto &output : outputs)
                    output->cancelWriting();
                return false;
            }
            written = writeAll(file, picture);
            break;
        }
        }
        if (!written)
            return failed(file);
    }
    // Every file is complete before any takes its final name.
    for (const auto &output : outputs) {
        // Flushing every file first brings out write errors in buffered data before any file is
        // committed.
        if (!output->flush())
            return failed(*output);
    }
    for (const auto &output : outputs) {
        // When a commit fails, the remaining files are cancelled, and the message is left to
        // CommitWholeFile, which is given error.
        if (!CommitWholeFile(*output, error)) {
            for (const auto &other : outputs)
                other->cancelWriting();
            return false;
        }
    }
    return true;
}
