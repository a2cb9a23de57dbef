#include "ui/GridExport.h"

#include "core/GlobalFunctions.h"
#include "core/OutputFiles.h"
#include "core/TextNumbers.h"
#include "views/BrowseQuery.h"
#include "views/ViewFields.h"
#include "views/ViewProxyModels.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QXmlStreamWriter>

#include <xlsxwriter.h>

#include <dlfcn.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace {

struct FormatFacts
{
    GridExportFormat format;
    const char *word;
    const char *extension;
    const char *filterLabel;
};

// The save dialog's extension and filter label per format, and the word the command line names it by.
const FormatFacts kFormats[] = {
    {GridExportFormat::Html, "html", ".htm", "HTML "},
    {GridExportFormat::Xml, "xml", ".xml", "XML "},
    {GridExportFormat::Xlsx, "xlsx", ".xlsx", "Excel (XLSX)"},
    {GridExportFormat::Xls, "xls", ".xls", "Excel Legacy (XLS)"},
    {GridExportFormat::Txt, "txt", ".txt", "Text "},
    {GridExportFormat::Csv, "csv", ".csv", "Comma Separated Values (CSV) "},
};

const FormatFacts &factsOf(GridExportFormat format)
{
    for (const FormatFacts &facts : kFormats) {
        if (facts.format == format)
            return facts;
    }
    return kFormats[0];
}

constexpr int ProgressStep = 200;
// The longest text a spreadsheet cell holds.
constexpr int MaxCellLength = 32767;

// A whole number or a decimal as spreadsheets read one; texts of digits with a leading zero (bar
// codes, padded numbers) and longer than a double keeps exactly stay texts.
bool isPlainNumber(const QString &text, double *value)
{
    static const QRegularExpression number(QStringLiteral("^-?(0|[1-9][0-9]{0,14})(\\.[0-9]{1,6})?$"));
    if (!number.match(text).hasMatch())
        return false;
    bool ok = false;
    *value = text.toDouble(&ok);
    return ok;
}

QString htmlEscaped(const QString &text)
{
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QLatin1String("\r\n"), QLatin1String("<br/>"));
    escaped.replace(QLatin1Char('\n'), QLatin1String("<br/>"));
    escaped.replace(QLatin1Char('\r'), QLatin1String("<br/>"));
    return escaped;
}

// A CSV field: quoted when it holds the separator, a quote, a line break or blanks at either end,
// inner quotes doubled, so that a reader gets the value back as it was.
QString csvField(const QString &text)
{
    const bool quote = text.contains(QLatin1Char(';')) || text.contains(QLatin1Char('"')) ||
                       text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) ||
                       (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
    if (!quote)
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The plain text format keeps one record a line: line breaks inside a value become blanks.
QString txtField(const QString &text)
{
    QString flat = text;
    flat.replace(QLatin1String("\r\n"), QLatin1String(" "));
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    flat.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return flat;
}

QString writeFailure(const QString &fileName, const QString &reason)
{
    return GetTextWithArg(Txt::ExportFileNotWritten, QDir::toNativeSeparators(fileName)) + QLatin1Char(' ') + reason;
}

// The writers of the formats: the captions, one call per record, then the end.
class Writer
{
public:
    virtual ~Writer() = default;
    virtual bool begin(const QStringList &captions) = 0;
    virtual bool record(const QStringList &cells) = 0;
    virtual bool end() = 0;
    QString reason;
};

// The text formats through a file device.
class TextWriter : public Writer
{
public:
    TextWriter(GridExportFormat format, const QString &fileName)
        : m_format(format)
        , m_file(fileName)
    {}

    bool begin(const QStringList &captions) override
    {
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            reason = m_file.errorString();
            return false;
        }
        switch (m_format) {
        case GridExportFormat::Html:
            // Blanks in a value are part of it: the cells keep them.
            write(QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\"/>\n<title></title>\n"
                                 "<style>th, td { white-space: pre-wrap; }</style>\n</head>\n<body>\n"
                                 "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n<thead>\n<tr>"));
            for (const QString &caption : captions)
                write(QStringLiteral("<th dir=\"auto\">") + htmlEscaped(caption) + QStringLiteral("</th>"));
            write(QStringLiteral("</tr>\n</thead>\n<tbody>\n"));
            break;
        case GridExportFormat::Xml:
        case GridExportFormat::Xls:
            m_xml = std::make_unique<QXmlStreamWriter>(&m_file);
            m_xml->setAutoFormatting(true);
            m_xml->writeStartDocument();
            if (m_format == GridExportFormat::Xml) {
                // The captions come first as well, so that an export without records still names its columns.
                m_captions = captions;
                m_xml->writeStartElement(QStringLiteral("Records"));
                m_xml->writeStartElement(QStringLiteral("Columns"));
                for (const QString &caption : captions)
                    m_xml->writeTextElement(QStringLiteral("Column"), caption);
                m_xml->writeEndElement();
            } else {
                beginSpreadsheet(captions);
            }
            break;
        case GridExportFormat::Txt:
        case GridExportFormat::Csv:
            // The mark tells spreadsheet programs and editors that the text is UTF-8.
            m_file.write("\xEF\xBB\xBF");
            record(captions);
            break;
        case GridExportFormat::Xlsx:
            break;
        }
        return ok();
    }

    bool record(const QStringList &cells) override
    {
        switch (m_format) {
        case GridExportFormat::Html:
            write(QStringLiteral("<tr>"));
            for (const QString &cell : cells)
                write(QStringLiteral("<td dir=\"auto\">") + htmlEscaped(cell) + QStringLiteral("</td>"));
            write(QStringLiteral("</tr>\n"));
            break;
        case GridExportFormat::Xml:
            m_xml->writeStartElement(QStringLiteral("Record"));
            for (int i = 0; i < cells.size(); ++i) {
                m_xml->writeStartElement(QStringLiteral("Field"));
                m_xml->writeAttribute(QStringLiteral("Name"), m_captions.value(i));
                m_xml->writeCharacters(cells.at(i));
                m_xml->writeEndElement();
            }
            m_xml->writeEndElement();
            break;
        case GridExportFormat::Xls:
            spreadsheetRow(cells, false);
            break;
        case GridExportFormat::Txt: {
            QStringList fields;
            for (const QString &cell : cells)
                fields << txtField(cell);
            write(fields.join(QLatin1Char(';')) + QStringLiteral("\r\n"));
            break;
        }
        case GridExportFormat::Csv: {
            QStringList fields;
            for (const QString &cell : cells)
                fields << csvField(cell);
            write(fields.join(QLatin1Char(';')) + QStringLiteral("\r\n"));
            break;
        }
        case GridExportFormat::Xlsx:
            break;
        }
        return ok();
    }

    bool end() override
    {
        switch (m_format) {
        case GridExportFormat::Html:
            write(QStringLiteral("</tbody>\n</table>\n</body>\n</html>\n"));
            break;
        case GridExportFormat::Xml:
        case GridExportFormat::Xls:
            m_xml->writeEndDocument();
            break;
        default:
            break;
        }
        if (!ok())
            return false;
        m_file.close();
        if (m_file.error() != QFileDevice::NoError) {
            reason = m_file.errorString();
            return false;
        }
        return true;
    }

private:
    void write(const QString &text) { m_file.write(text.toUtf8()); }

    bool ok()
    {
        if (m_file.error() != QFileDevice::NoError || (m_xml && m_xml->hasError())) {
            reason = m_file.errorString();
            return false;
        }
        return true;
    }

    void beginSpreadsheet(const QStringList &captions)
    {
        const QString ns = QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet");
        m_xml->writeProcessingInstruction(QStringLiteral("mso-application"), QStringLiteral("progid=\"Excel.Sheet\""));
        m_xml->writeDefaultNamespace(ns);
        m_xml->writeNamespace(ns, QStringLiteral("ss"));
        m_xml->writeStartElement(ns, QStringLiteral("Workbook"));
        m_xml->writeStartElement(ns, QStringLiteral("Styles"));
        m_xml->writeStartElement(ns, QStringLiteral("Style"));
        m_xml->writeAttribute(ns, QStringLiteral("ID"), QStringLiteral("caption"));
        m_xml->writeEmptyElement(ns, QStringLiteral("Font"));
        m_xml->writeAttribute(ns, QStringLiteral("Bold"), QStringLiteral("1"));
        m_xml->writeEndElement();
        m_xml->writeEndElement();
        m_xml->writeStartElement(ns, QStringLiteral("Worksheet"));
        m_xml->writeAttribute(ns, QStringLiteral("Name"), QStringLiteral("Sheet1"));
        m_xml->writeStartElement(ns, QStringLiteral("Table"));
        spreadsheetRow(captions, true);
    }

    void spreadsheetRow(const QStringList &cells, bool captions)
    {
        const QString ns = QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet");
        m_xml->writeStartElement(ns, QStringLiteral("Row"));
        for (const QString &cell : cells) {
            m_xml->writeStartElement(ns, QStringLiteral("Cell"));
            if (captions)
                m_xml->writeAttribute(ns, QStringLiteral("StyleID"), QStringLiteral("caption"));
            m_xml->writeStartElement(ns, QStringLiteral("Data"));
            double value = 0;
            const bool number = !captions && isPlainNumber(cell, &value);
            m_xml->writeAttribute(ns, QStringLiteral("Type"),
                                  number ? QStringLiteral("Number") : QStringLiteral("String"));
            m_xml->writeCharacters(cell.left(MaxCellLength));
            m_xml->writeEndElement();
            m_xml->writeEndElement();
        }
        m_xml->writeEndElement();
    }

    GridExportFormat m_format;
    QFile m_file;
    std::unique_ptr<QXmlStreamWriter> m_xml;
    QStringList m_captions;
};

// The functions of libxlsxwriter. It is loaded with its own symbols bound first: it brings the
// minizip functions under the names that QuaZip's changed copies have, and bound to those it would
// write its archive through QuaZip's.
struct XlsxApi
{
    decltype(&workbook_new_opt) workbookNew = nullptr;
    decltype(&workbook_add_worksheet) addWorksheet = nullptr;
    decltype(&workbook_add_format) addFormat = nullptr;
    decltype(&format_set_bold) setBold = nullptr;
    decltype(&worksheet_write_string) writeString = nullptr;
    decltype(&worksheet_write_number) writeNumber = nullptr;
    decltype(&workbook_close) close = nullptr;
    decltype(&lxw_strerror) errorText = nullptr;
    QString loadError;
};

const XlsxApi &xlsxApi()
{
    static const XlsxApi api = [] {
        XlsxApi loaded;
        void *library = dlopen(REELNEST_XLSXWRITER_LIBRARY, RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
        if (!library) {
            loaded.loadError = QString::fromLocal8Bit(dlerror());
            return loaded;
        }
        const auto bind = [library](auto &function, const char *name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
            return function != nullptr;
        };
        if (!bind(loaded.workbookNew, "workbook_new_opt") || !bind(loaded.addWorksheet, "workbook_add_worksheet") ||
            !bind(loaded.addFormat, "workbook_add_format") || !bind(loaded.setBold, "format_set_bold") ||
            !bind(loaded.writeString, "worksheet_write_string") ||
            !bind(loaded.writeNumber, "worksheet_write_number") || !bind(loaded.close, "workbook_close") ||
            !bind(loaded.errorText, "lxw_strerror")) {
            loaded = XlsxApi();
            loaded.loadError = QStringLiteral("%1 lacks a function the export needs.").arg(REELNEST_XLSXWRITER_LIBRARY);
        }
        return loaded;
    }();
    return api;
}

// XLSX through libxlsxwriter in its constant-memory mode: each row goes to disk as it is written.
class XlsxWriter : public Writer
{
public:
    explicit XlsxWriter(const QString &fileName)
        : m_fileName(QFile::encodeName(fileName))
    {}
    ~XlsxWriter() override
    {
        if (m_workbook)
            m_api.close(m_workbook);
    }

    bool begin(const QStringList &captions) override
    {
        if (!m_api.workbookNew) {
            reason = m_api.loadError;
            return false;
        }
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        m_workbook = m_api.workbookNew(m_fileName.constData(), &options);
        if (!m_workbook) {
            reason = QStringLiteral("The workbook could not be created.");
            return false;
        }
        m_sheet = m_api.addWorksheet(m_workbook, nullptr);
        m_caption = m_api.addFormat(m_workbook);
        m_api.setBold(m_caption);
        return row(captions, m_caption, false);
    }

    bool record(const QStringList &cells) override { return row(cells, nullptr, true); }

    bool end() override
    {
        const lxw_error result = m_api.close(m_workbook);
        m_workbook = nullptr;
        if (result != LXW_NO_ERROR) {
            reason = QString::fromUtf8(m_api.errorText(result));
            return false;
        }
        return true;
    }

private:
    bool row(const QStringList &cells, lxw_format *format, bool numbers)
    {
        for (int column = 0; column < cells.size(); ++column) {
            const QString &cell = cells.at(column);
            double value = 0;
            lxw_error result = LXW_NO_ERROR;
            if (cell.isEmpty())
                continue;
            if (numbers && isPlainNumber(cell, &value))
                result = m_api.writeNumber(m_sheet, m_row, lxw_col_t(column), value, format);
            else
                result = m_api.writeString(m_sheet, m_row, lxw_col_t(column),
                                           cell.left(MaxCellLength).toUtf8().constData(), format);
            if (result != LXW_NO_ERROR) {
                reason = QString::fromUtf8(m_api.errorText(result));
                return false;
            }
        }
        ++m_row;
        return true;
    }

    const XlsxApi &m_api = xlsxApi();
    QByteArray m_fileName;
    lxw_workbook *m_workbook = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    lxw_format *m_caption = nullptr;
    lxw_row_t m_row = 0;
};

// A flag cell as the grid's yes/no words name it.
QString flagWord(const QString &cell)
{
    return GetText(cell == QLatin1String("1") ? Txt::Yes : Txt::No).remove(QLatin1Char('&'));
}

QStringList exportable(const QStringList &cells)
{
    QStringList clean;
    clean.reserve(cells.size());
    for (const QString &cell : cells)
        clean << ExportableText(cell);
    return clean;
}

} // namespace

GridExportFormat GridExportFormatOfItem(int item)
{
    if (item < 0 || item >= int(std::size(kFormats)))
        return GridExportFormat::Html;
    return kFormats[item].format;
}

bool GridExportFormatOfWord(const QString &word, GridExportFormat *format)
{
    for (const FormatFacts &facts : kFormats) {
        if (word.compare(QLatin1String(facts.word), Qt::CaseInsensitive) == 0) {
            *format = facts.format;
            return true;
        }
    }
    return false;
}

QString GridExportExtension(GridExportFormat format)
{
    return QLatin1String(factsOf(format).extension);
}

QString GridExportFilter(GridExportFormat format)
{
    QString label = QLatin1String(factsOf(format).filterLabel);
    if (!label.endsWith(QLatin1Char(' ')))
        label += QLatin1Char(' ');
    return label + GetText(Txt::FilesLabel) + QStringLiteral(" (*") + GridExportExtension(format) + QLatin1Char(')');
}

ModelExportRows::ModelExportRows(QAbstractItemModel *model, const QList<Column> &columns, bool includeCollapsed)
    : m_model(model)
    , m_columns(columns)
    , m_includeCollapsed(includeCollapsed)
{
    for (int i = 0; i < m_columns.size(); ++i) {
        const QString field =
            model->headerData(m_columns.at(i).column, Qt::Horizontal, BrowseQuery::FieldNameRole).toString();
        if (!field.isEmpty() && FieldDrawingOf(field) == FieldDrawing::Alert)
            m_flagColumns.append(i);
    }
}

QStringList ModelExportRows::captions() const
{
    QStringList captions;
    for (const Column &column : m_columns)
        captions << column.caption;
    return captions;
}

QStringList ModelExportRows::cellsOf(const QAbstractItemModel *model, int row) const
{
    QStringList cells;
    cells.reserve(m_columns.size());
    for (int i = 0; i < m_columns.size(); ++i) {
        const QModelIndex index = model->index(row, m_columns.at(i).column);
        QVariant value = index.data(Qt::DisplayRole);
        if (m_flagColumns.contains(i)) {
            cells << (value.toString().isEmpty() ? QStringLiteral("0") : QStringLiteral("1"));
            continue;
        }
        if (!value.isValid()) {
            const QVariant check = index.data(Qt::CheckStateRole);
            if (check.isValid())
                value = check.toInt() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0");
        }
        cells << value.toString();
    }
    return cells;
}

bool ModelExportRows::next(QStringList &cells)
{
    auto *groups = qobject_cast<GroupProxyModel *>(m_model);
    for (;;) {
        if (!m_pendingGroupRows.isEmpty()) {
            cells = cellsOf(groups->sourceModel(), m_pendingGroupRows.takeFirst());
            return true;
        }
        if (m_row >= m_model->rowCount() && m_model->canFetchMore(QModelIndex()))
            m_model->fetchMore(QModelIndex());
        if (m_row >= m_model->rowCount())
            return false;
        const int row = m_row++;
        if (groups && groups->isGroupHeader(row)) {
            if (m_includeCollapsed && m_model->index(row, 0).data(GroupProxyModel::GroupCollapsedRole).toBool())
                m_pendingGroupRows = groups->sourceRowsOfGroup(row);
            continue;
        }
        cells = cellsOf(m_model, row);
        return true;
    }
}

bool HasCollapsedGroups(const QAbstractItemModel *model)
{
    const auto *groups = qobject_cast<const GroupProxyModel *>(model);
    if (!groups)
        return false;
    for (int row = 0; row < groups->rowCount(); ++row) {
        if (groups->isGroupHeader(row) && groups->index(row, 0).data(GroupProxyModel::GroupCollapsedRole).toBool())
            return true;
    }
    return false;
}

QString ExportableText(const QString &text)
{
    QString clean;
    clean.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            clean += c;
            clean += text.at(++i);
            continue;
        }
        if (c.isSurrogate() || c == QChar(0xFFFE) || c == QChar(0xFFFF))
            continue;
        if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        clean += c;
    }
    return clean;
}

StagedFile::StagedFile(const QString &finalName)
    : m_finalName(QFileInfo(finalName).absoluteFilePath())
{}

StagedFile::~StagedFile()
{
    if (!m_committed && !m_stagingName.isEmpty())
        QFile::remove(m_stagingName);
}

bool StagedFile::reserve(QString *error)
{
    const QFileInfo target(m_finalName);
    if (target.isDir()) {
        *error = writeFailure(m_finalName, QStringLiteral("It is a folder."));
        return false;
    }
    if (const QString refusal = OutputFileRefusal(m_finalName); !refusal.isEmpty()) {
        *error = refusal;
        return false;
    }
    QTemporaryFile staging(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                           QStringLiteral(".XXXXXX"));
    staging.setAutoRemove(false);
    if (!staging.open()) {
        *error = writeFailure(m_finalName, staging.errorString());
        return false;
    }
    m_stagingName = staging.fileName();
    return true;
}

bool StagedFile::commit(QString *error)
{
    // The temporary file was made for the owner alone; the export gets the permissions of any new file.
    const mode_t mask = umask(0);
    umask(mask);
    chmod(QFile::encodeName(m_stagingName).constData(), 0666 & ~mask);
    // rename() replaces an existing file in one step, so the old file stays until the new is whole.
    if (std::rename(QFile::encodeName(m_stagingName).constData(), QFile::encodeName(m_finalName).constData()) != 0) {
        *error = writeFailure(m_finalName, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    m_committed = true;
    return true;
}

ExportResult ExportGrid(ExportRows &rows, GridExportFormat format, const QString &fileName, QString *error,
                        const ExportProgress &progress)
{
    StagedFile target(fileName);
    if (!target.reserve(error))
        return ExportResult::Failed;
    std::unique_ptr<Writer> writer;
    if (format == GridExportFormat::Xlsx)
        writer = std::make_unique<XlsxWriter>(target.stagingName());
    else
        writer = std::make_unique<TextWriter>(format, target.stagingName());

    const auto failed = [&] {
        *error = writeFailure(fileName, writer->reason);
        return ExportResult::Failed;
    };
    if (!writer->begin(exportable(rows.captions())))
        return failed();
    QStringList cells;
    int written = 0;
    const QList<int> flags = format == GridExportFormat::Xlsx ? QList<int>() : rows.flagColumns();
    while (rows.next(cells)) {
        for (const int column : flags) {
            if (column < cells.size())
                cells[column] = flagWord(cells.at(column));
        }
        if (!writer->record(exportable(cells)))
            return failed();
        if (++written % ProgressStep == 0 && progress && !progress(written))
            return ExportResult::Stopped;
    }
    if (!writer->end())
        return failed();
    return target.commit(error) ? ExportResult::Written : ExportResult::Failed;
}
