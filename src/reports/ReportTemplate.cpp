/*
 * Turns report templates into XML and back, and loads and saves them as files. Writing goes
 * through writeItem and writeBand, which leave out attributes that equal the defaults of
 * ReportItem; Reader reads with those same defaults, so a written template reads back equal.
 * Reader walks the elements with one QXmlStreamReader, fills a ReportTemplate, and stops the whole
 * read by throwing ReportError at the first bad value. The three NameTable constants turn each
 * enum into the word used in the files, both for reading and for writing, and the public *Name
 * functions hand out the same words.
 */
#include "reports/ReportTemplate.h"

#include "core/OutputFiles.h"
#include "reports/ReportError.h"

#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <array>
#include <optional>

namespace {

const QString RootElement = QStringLiteral("reelnest-report");

// Looks names up by walking the table from the start, which is enough for tables of five to eight
// entries.
template <typename Enum, std::size_t N> struct NameTable
{
    std::array<std::pair<Enum, const char *>, N> entries;

    // A value that has no entry gives an empty string, and that empty string would then be written
    // as an element or attribute name.
    QString nameOf(Enum value) const
    {
        for (const auto &[entry, name] : entries)
            if (entry == value)
                return QLatin1String(name);
        return QString();
    }
    // Matching is exact and case-sensitive; for unknown text it returns nullopt, and the reader
    // turns that into an error or skips the element.
    std::optional<Enum> valueOf(QStringView name) const
    {
        for (const auto &[entry, text] : entries)
            if (name == QLatin1String(text))
                return entry;
        return std::nullopt;
    }
};

constexpr NameTable<BandKind, 8> BandNames{{{
    {BandKind::Title, "title"},
    {BandKind::PageHeader, "page-header"},
    {BandKind::GroupHeader, "group-header"},
    {BandKind::Detail, "detail"},
    {BandKind::SubDetail, "sub-detail"},
    {BandKind::GroupFooter, "group-footer"},
    {BandKind::PageFooter, "page-footer"},
    {BandKind::Summary, "summary"},
}}};

constexpr NameTable<ItemKind, 6> ItemNames{{{
    {ItemKind::Text, "text"},
    {ItemKind::Field, "field"},
    {ItemKind::Picture, "picture"},
    {ItemKind::Line, "line"},
    {ItemKind::Box, "box"},
    {ItemKind::System, "system"},
}}};

constexpr NameTable<SystemValue, 5> SystemNames{{{
    {SystemValue::PageNumber, "page-number"},
    {SystemValue::PageCount, "page-count"},
    {SystemValue::PageOfPages, "page-of-pages"},
    {SystemValue::Date, "date"},
    {SystemValue::Time, "time"},
}}};

// The index is ReportItem::alignment, so 0, 1 and 2 map to left, centre and right.
const char *const AlignmentNames[] = {"left", "center", "right"};

// Uses ten significant digits, which is enough for millimetre values such as 297.128 or 0.25 to be
// written exactly as they stand. A value with more digits is rounded when written, so it may read
// back slightly different.
QString number(double value)
{
    return QString::number(value, 'g', 10);
}

void writeItem(QXmlStreamWriter &xml, const ReportItem &item)
{
    // A default item is the reference for what is left out. The reader falls back to the same
    // defaults, so an omitted size of 10 or line width of 0.25 reads back as 10 or 0.25.
    const ReportItem plain;
    // The element name is the item kind itself, for example <field>, and the reader uses that name
    // to tell which kind of item it is.
    xml.writeStartElement(ItemNames.nameOf(item.kind));
    xml.writeAttribute(QStringLiteral("x"), number(item.rect.x()));
    // The position and size are always written, even when they are zero, because the reader's
    // fallback for them is 0.
    xml.writeAttribute(QStringLiteral("y"), number(item.rect.y()));
    xml.writeAttribute(QStringLiteral("width"), number(item.rect.width()));
    xml.writeAttribute(QStringLiteral("height"), number(item.rect.height()));
    if (!item.pipeline.isEmpty())
        xml.writeAttribute(QStringLiteral("pipeline"), item.pipeline);
    if (!item.field.isEmpty())
        xml.writeAttribute(QStringLiteral("field"), item.field);
    if (!item.format.isEmpty())
        xml.writeAttribute(QStringLiteral("format"), item.format);
    if (item.kind == ItemKind::System)
        xml.writeAttribute(QStringLiteral("value"), SystemNames.nameOf(item.system));
    if (!item.fontFamily.isEmpty())
        xml.writeAttribute(QStringLiteral("font"), item.fontFamily);
    if (item.fontSize != plain.fontSize)
        xml.writeAttribute(QStringLiteral("size"), number(item.fontSize));
    if (item.bold)
        xml.writeAttribute(QStringLiteral("bold"), QStringLiteral("true"));
    if (item.italic)
        xml.writeAttribute(QStringLiteral("italic"), QStringLiteral("true"));
    if (item.alignment != plain.alignment)
        xml.writeAttribute(QStringLiteral("align"), QLatin1String(AlignmentNames[item.alignment]));
    if (item.wordWrap)
        xml.writeAttribute(QStringLiteral("wrap"), QStringLiteral("true"));
    if (item.lineWidth != plain.lineWidth)
        xml.writeAttribute(QStringLiteral("line-width"), number(item.lineWidth));
    // The text goes into the element's content, where readItem reads it back with readElementText.
    if (!item.text.isEmpty())
        xml.writeCharacters(item.text);
    xml.writeEndElement();
}

void writeBand(QXmlStreamWriter &xml, const ReportBand &band)
{
    xml.writeStartElement(QStringLiteral("band"));
    xml.writeAttribute(QStringLiteral("kind"), BandNames.nameOf(band.kind));
    xml.writeAttribute(QStringLiteral("height"), number(band.height));
    if (!band.pipeline.isEmpty())
        xml.writeAttribute(QStringLiteral("pipeline"), band.pipeline);
    if (!band.field.isEmpty())
        xml.writeAttribute(QStringLiteral("field"), band.field);
    if (!band.onlyWhenSet.isEmpty())
        xml.writeAttribute(QStringLiteral("only-when-set"), band.onlyWhenSet);
    if (band.newPage)
        xml.writeAttribute(QStringLiteral("new-page"), QStringLiteral("true"));
    for (const ReportItem &item : band.items)
        writeItem(xml, item);
    xml.writeEndElement();
}

// Reads one template from bytes in a single pass. Any bad value throws ReportError with a message
// for the user, so a caller never receives a half-read template.
class Reader
{
public:
    explicit Reader(const QByteArray &bytes)
        : m_xml(bytes)
    {}

    ReportTemplate read()
    {
        // The root element and its version attribute are checked first. Version 0, a missing
        // version or a version that does not parse is refused, and so is a version above
        // ReportTemplateFormatVersion.
        if (!m_xml.readNextStartElement() || m_xml.name() != RootElement)
            fail(QStringLiteral("This is not a Reelnest report template."));
        bool ok = false;
        const int version = m_xml.attributes().value(QStringLiteral("version")).toInt(&ok);
        if (!ok || version < 1)
            fail(QStringLiteral("The report template has no valid format version."));
        if (version > ReportTemplateFormatVersion)
            fail(QStringLiteral("The report template was written by a later version of Reelnest (format %1).")
                     .arg(version));
        ReportTemplate report;
        // The children may come in any order and bands are kept in file order. Elements it does
        // not know are skipped whole, which lets older readers open files that carry newer
        // additions.
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("title"))
                report.title = m_xml.readElementText();
            else if (m_xml.name() == QLatin1String("data")) {
                report.pipeline = text(QStringLiteral("pipeline"));
                // Only the attribute matters here; skipping moves the reader past the element's
                // end, so the loop's next readNextStartElement finds the following sibling.
                m_xml.skipCurrentElement();
            } else if (m_xml.name() == QLatin1String("page"))
                readPage(report);
            else if (m_xml.name() == QLatin1String("band"))
                report.bands << readBand();
            else
                m_xml.skipCurrentElement();
        }
        // A syntax error ends the loop above quietly, so the error is only seen here, with the
        // line where reading stopped.
        if (m_xml.hasError())
            fail(QStringLiteral("The report template is damaged (line %1: %2).")
                     .arg(m_xml.lineNumber())
                     .arg(m_xml.errorString()));
        // An empty or missing pipeline is refused even when everything else read fine, because no
        // report can run without a main pipeline.
        if (report.pipeline.isEmpty())
            fail(QStringLiteral("The report template names no data pipeline."));
        return report;
    }

private:
    [[noreturn]] static void fail(const QString &message) { throw ReportError{message}; }

    QString text(const QString &name) const { return m_xml.attributes().value(name).toString(); }
    // Only the exact text "true" sets a flag; "True", "1" or a missing attribute all give false.
    bool flag(const QString &name) const { return m_xml.attributes().value(name) == QLatin1String("true"); }
    // A missing or empty attribute keeps the given fallback. Any other text must be a number from
    // 0 to 10000, so "-5", "abc" and "20000" all fail and name the attribute and the line.
    double length(const QString &name, double fallback) const
    {
        const auto value = m_xml.attributes().value(name);
        if (value.isEmpty())
            return fallback;
        bool ok = false;
        const double result = value.toDouble(&ok);
        if (!ok || result < 0 || result > 10000)
            fail(QStringLiteral("The report template has an invalid %1 \"%2\" (line %3).")
                     .arg(name, value.toString())
                     .arg(m_xml.lineNumber()));
        return result;
    }

    void readPage(ReportTemplate &report)
    {
        // Each missing attribute keeps the current value, which on a fresh template is the default
        // A4 page with 6.35 mm margins.
        report.paperSize = QSizeF(length(QStringLiteral("width"), report.paperSize.width()),
                                  length(QStringLiteral("height"), report.paperSize.height()));
        report.marginLeft = length(QStringLiteral("left"), report.marginLeft);
        report.marginTop = length(QStringLiteral("top"), report.marginTop);
        report.marginRight = length(QStringLiteral("right"), report.marginRight);
        report.marginBottom = length(QStringLiteral("bottom"), report.marginBottom);
        // The value is read as a length and then cut to a whole number from 1 to 10. For example,
        // "3.7" gives 3, "0" gives 1 and "40" gives 10.
        report.columns = std::clamp(int(length(QStringLiteral("columns"), report.columns)), 1, 10);
        // Unlike flag(), anything other than "false", including a missing attribute, turns
        // two-pass on.
        report.twoPass = text(QStringLiteral("two-pass")) != QLatin1String("false");
        // For example, the default page gives 210.08 − 2 × 6.35 = 197.38 mm of width. Margins that
        // leave less than 10 mm in either direction make the file unusable.
        if (report.contentSize().width() < 10 || report.contentSize().height() < 10)
            fail(QStringLiteral("The report template's page leaves no room inside its margins."));
        m_xml.skipCurrentElement();
    }

    ReportBand readBand()
    {
        ReportBand band;
        // A band of unknown kind is an error rather than being skipped, because leaving it out
        // would change how the report prints.
        const auto kind = BandNames.valueOf(m_xml.attributes().value(QStringLiteral("kind")));
        if (!kind)
            fail(QStringLiteral("The report template has a band of unknown kind \"%1\" (line %2).")
                     .arg(text(QStringLiteral("kind")))
                     .arg(m_xml.lineNumber()));
        band.kind = *kind;
        band.height = length(QStringLiteral("height"), band.height);
        band.pipeline = text(QStringLiteral("pipeline"));
        band.field = text(QStringLiteral("field"));
        band.onlyWhenSet = text(QStringLiteral("only-when-set"));
        band.newPage = flag(QStringLiteral("new-page"));
        // Sub-detail and group bands cannot work without their pipeline or their break field, so a
        // missing one is refused here instead of failing later when the report is printed.
        if (band.kind == BandKind::SubDetail && band.pipeline.isEmpty())
            fail(QStringLiteral("A sub-detail band of the report template names no pipeline."));
        if ((band.kind == BandKind::GroupHeader || band.kind == BandKind::GroupFooter) && band.field.isEmpty())
            fail(QStringLiteral("A group band of the report template names no field."));
        // Children whose name is not an item kind are skipped, so unknown elements inside a band
        // do not stop the read.
        while (m_xml.readNextStartElement()) {
            const auto item = ItemNames.valueOf(m_xml.name());
            if (item)
                band.items << readItem(*item);
            else
                m_xml.skipCurrentElement();
        }
        return band;
    }

    ReportItem readItem(ItemKind kind)
    {
        ReportItem item;
        item.kind = kind;
        // Missing coordinates default to 0. Each coordinate goes through the same range check as
        // the other lengths, so negative positions are refused.
        item.rect = QRectF(length(QStringLiteral("x"), 0), length(QStringLiteral("y"), 0),
                           length(QStringLiteral("width"), 0), length(QStringLiteral("height"), 0));
        item.pipeline = text(QStringLiteral("pipeline"));
        item.field = text(QStringLiteral("field"));
        item.format = text(QStringLiteral("format"));
        if (kind == ItemKind::System) {
            const auto value = SystemNames.valueOf(m_xml.attributes().value(QStringLiteral("value")));
            if (!value)
                fail(QStringLiteral("The report template has an unknown system value \"%1\" (line %2).")
                         .arg(text(QStringLiteral("value")))
                         .arg(m_xml.lineNumber()));
            item.system = *value;
        }
        if ((kind == ItemKind::Field || kind == ItemKind::Picture) && item.field.isEmpty())
            fail(QStringLiteral("A field of the report template names no field (line %1).").arg(m_xml.lineNumber()));
        item.fontFamily = text(QStringLiteral("font"));
        item.fontSize = length(QStringLiteral("size"), item.fontSize);
        // A size of 0, which length() accepts, is raised to 1 point rather than refused.
        if (item.fontSize < 1)
            item.fontSize = 1;
        item.bold = flag(QStringLiteral("bold"));
        item.italic = flag(QStringLiteral("italic"));
        const QString align = text(QStringLiteral("align"));
        // Text that matches none of the three names leaves the default, left.
        for (int i = 0; i < 3; ++i)
            if (align == QLatin1String(AlignmentNames[i]))
                item.alignment = i;
        item.wordWrap = flag(QStringLiteral("wrap"));
        item.lineWidth = length(QStringLiteral("line-width"), item.lineWidth);
        // This reads the element's text and consumes its end tag, so readBand's loop goes on with
        // the next item; any child elements inside an item are ignored.
        item.text = m_xml.readElementText(QXmlStreamReader::SkipChildElements);
        return item;
    }

    QXmlStreamReader m_xml;
};

} // namespace

QSizeF ReportTemplate::contentSize() const
{
    return QSizeF(paperSize.width() - marginLeft - marginRight, paperSize.height() - marginTop - marginBottom);
}

// Only group headers count; footers name the same fields. The order is the order of the bands,
// which is the order used for sorting.
QStringList ReportTemplate::groupFields() const
{
    QStringList fields;
    for (const ReportBand &band : bands)
        if (band.kind == BandKind::GroupHeader)
            fields << band.field;
    return fields;
}

QList<QPair<QString, QString>> ReportTemplate::usedFields() const
{
    QList<QPair<QString, QString>> used;
    for (const ReportBand &band : bands) {
        // Items in a sub-detail band take the band's detail pipeline when they name none; items in
        // every other band take the main pipeline.
        const QString bandPipeline = band.kind == BandKind::SubDetail ? band.pipeline : pipeline;
        // The group field and the only-when-set field are counted against the main pipeline.
        if (!band.field.isEmpty())
            used.append({pipeline, band.field});
        if (!band.onlyWhenSet.isEmpty())
            used.append({pipeline, band.onlyWhenSet});
        for (const ReportItem &item : band.items)
            if (item.kind == ItemKind::Field || item.kind == ItemKind::Picture)
                used.append({item.pipeline.isEmpty() ? bandPipeline : item.pipeline, item.field});
    }
    return used;
}

QSizeF A4PaperSize()
{
    return QSizeF(210.08, 297.128);
}

QSizeF LetterPaperSize()
{
    return QSizeF(215.9, 279.4);
}

// The attributes of the page are always written in full, and together with the data element this
// keeps what read() requires.
QByteArray ReportTemplateToXml(const ReportTemplate &report)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement(RootElement);
    xml.writeAttribute(QStringLiteral("version"), QString::number(ReportTemplateFormatVersion));
    if (!report.title.isEmpty())
        xml.writeTextElement(QStringLiteral("title"), report.title);
    xml.writeStartElement(QStringLiteral("data"));
    xml.writeAttribute(QStringLiteral("pipeline"), report.pipeline);
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("page"));
    xml.writeAttribute(QStringLiteral("width"), number(report.paperSize.width()));
    xml.writeAttribute(QStringLiteral("height"), number(report.paperSize.height()));
    xml.writeAttribute(QStringLiteral("left"), number(report.marginLeft));
    xml.writeAttribute(QStringLiteral("top"), number(report.marginTop));
    xml.writeAttribute(QStringLiteral("right"), number(report.marginRight));
    xml.writeAttribute(QStringLiteral("bottom"), number(report.marginBottom));
    xml.writeAttribute(QStringLiteral("columns"), QString::number(report.columns));
    xml.writeAttribute(QStringLiteral("two-pass"), report.twoPass ? QStringLiteral("true") : QStringLiteral("false"));
    xml.writeEndElement();
    for (const ReportBand &band : report.bands)
        writeBand(xml, band);
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

// Throws ReportError, as Reader does; nothing is caught here.
ReportTemplate ReportTemplateFromXml(const QByteArray &xml)
{
    return Reader(xml).read();
}

// A file that cannot be opened and a file whose content is bad both throw ReportError. In the
// second case the path is put on the first line, above the reader's message.
ReportTemplate LoadReportTemplate(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError{
            QStringLiteral("The report template \"%1\" cannot be read: %2").arg(path, file.errorString())};
    try {
        return ReportTemplateFromXml(file.readAll());
    } catch (const ReportError &e) {
        throw ReportError{QStringLiteral("%1\n%2").arg(path, e.message)};
    }
}

bool SaveReportTemplate(const ReportTemplate &report, const QString &path, QString *error)
{
    return WriteWholeFile(path, ReportTemplateToXml(report), error);
}

QString BandKindName(BandKind kind)
{
    return BandNames.nameOf(kind);
}

QString ItemKindName(ItemKind kind)
{
    return ItemNames.nameOf(kind);
}

QString SystemValueName(SystemValue value)
{
    return SystemNames.nameOf(value);
}
