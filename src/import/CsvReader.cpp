#include "import/CsvReader.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"

#include <QFile>
#include <QStringDecoder>

namespace {

const QList<QChar> kSeparators{QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t'), QLatin1Char('|')};

// How many lines the separator is judged by.
constexpr int kSampleRecords = 20;

// Splits text into records of fields, quotes as RFC 4180 has them; a quote that opens inside a
// field is kept as a character, as spreadsheets write it. Blank lines give no record.
class RecordSplitter
{
public:
    RecordSplitter(const QString &text, QChar separator)
        : m_text(text)
        , m_separator(separator)
    {}

    // The next record and the line it starts on; false at the end. *openQuote is set when the
    // text ends inside quotes.
    bool next(QStringList *fields, int *line, bool *openQuote)
    {
        *openQuote = false;
        while (m_at < m_text.size()) {
            *line = m_line;
            fields->clear();
            QString field;
            bool quoted = false;
            bool inQuotes = false;
            bool any = false;
            while (m_at < m_text.size()) {
                const QChar c = m_text.at(m_at);
                if (inQuotes) {
                    ++m_at;
                    if (c == QLatin1Char('"')) {
                        if (m_at < m_text.size() && m_text.at(m_at) == QLatin1Char('"')) {
                            field += c;
                            ++m_at;
                        } else {
                            inQuotes = false;
                        }
                    } else {
                        if (c == QLatin1Char('\n'))
                            ++m_line;
                        field += c;
                    }
                    continue;
                }
                if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                    ++m_at;
                    if (c == QLatin1Char('\r') && m_at < m_text.size() && m_text.at(m_at) == QLatin1Char('\n'))
                        ++m_at;
                    ++m_line;
                    break;
                }
                ++m_at;
                any = true;
                if (c == m_separator) {
                    *fields << field;
                    field.clear();
                    quoted = false;
                } else if (c == QLatin1Char('"') && field.isEmpty() && !quoted) {
                    inQuotes = true;
                    quoted = true;
                } else {
                    field += c;
                }
            }
            if (inQuotes) {
                *openQuote = true;
                return false;
            }
            if (!any)
                continue;
            *fields << field;
            return true;
        }
        return false;
    }

private:
    const QString &m_text;
    QChar m_separator;
    qsizetype m_at = 0;
    int m_line = 1;
};

bool looksBinary(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() == 0)
            return true;
    }
    return false;
}

// A line of blanks or of empty fields (",,,"), as spreadsheets leave below a table: no row.
bool blankRecord(const QStringList &fields)
{
    for (const QString &field : fields) {
        if (!field.trimmed().isEmpty())
            return false;
    }
    return true;
}

} // namespace

QString DecodeCsvBytes(const QByteArray &bytes, CsvEncoding *encoding)
{
    const auto decodeWith = [&bytes](QStringConverter::Encoding with, CsvEncoding found, CsvEncoding *into) {
        *into = found;
        QStringDecoder decoder(with);
        return QString(decoder(bytes));
    };
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return decodeWith(QStringConverter::Utf8, CsvEncoding::Utf8WithMark, encoding);
    if (bytes.startsWith("\xFF\xFE"))
        return decodeWith(QStringConverter::Utf16LE, CsvEncoding::Utf16LE, encoding);
    if (bytes.startsWith("\xFE\xFF"))
        return decodeWith(QStringConverter::Utf16BE, CsvEncoding::Utf16BE, encoding);
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError()) {
        *encoding = CsvEncoding::Utf8;
        return text;
    }
    // Not UTF-8: the one-byte encoding of the spreadsheets of old.
    *encoding = CsvEncoding::Latin1;
    return QString::fromLatin1(bytes);
}

QChar DetectCsvSeparator(const QString &text)
{
    QChar best = QLatin1Char(',');
    int bestConsistent = 0;
    int bestFields = 1;
    for (const QChar separator : kSeparators) {
        RecordSplitter splitter(text, separator);
        QStringList fields;
        int line = 0;
        bool openQuote = false;
        if (!splitter.next(&fields, &line, &openQuote) || fields.size() < 2)
            continue;
        const qsizetype headerFields = fields.size();
        int consistent = 0;
        for (int n = 0; n < kSampleRecords && splitter.next(&fields, &line, &openQuote); ++n)
            consistent += fields.size() == headerFields ? 1 : 0;
        if (consistent > bestConsistent || (consistent == bestConsistent && headerFields > bestFields)) {
            best = separator;
            bestConsistent = consistent;
            bestFields = int(headerFields);
        }
    }
    return best;
}

CsvReadResult ParseCsvText(const QString &text)
{
    CsvReadResult result;
    if (looksBinary(text)) {
        result.problem = CsvProblem::Binary;
        return result;
    }
    CsvTable &table = result.table;
    table.separator = DetectCsvSeparator(text);
    RecordSplitter splitter(text, table.separator);
    QStringList fields;
    int line = 0;
    bool openQuote = false;
    bool header = true;
    while (splitter.next(&fields, &line, &openQuote)) {
        if (blankRecord(fields))
            continue;
        if (header) {
            for (QString &name : fields)
                name = name.trimmed();
            table.header = fields;
            header = false;
        } else if (fields.size() != table.header.size()) {
            table.ragged.append({line, int(fields.size())});
        } else {
            table.rows.append(fields);
            table.rowLines.append(line);
        }
    }
    if (openQuote) {
        result.problem = CsvProblem::OpenQuote;
        result.detail = QStringLiteral("line %1").arg(line);
    } else if (table.header.isEmpty()) {
        result.problem = CsvProblem::Empty;
    }
    return result;
}

CsvReadResult ReadCsvBytes(const QByteArray &bytes)
{
    CsvEncoding encoding = CsvEncoding::Utf8;
    const QString text = DecodeCsvBytes(bytes, &encoding);
    CsvReadResult result = ParseCsvText(text);
    result.table.encoding = encoding;
    return result;
}

CsvReadResult ReadCsvFile(const QString &path)
{
    CsvReadResult result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.problem = CsvProblem::Unreadable;
        result.detail = path + QStringLiteral(": ") + file.errorString();
        return result;
    }
    if (file.size() > kCsvMaxBytes) {
        result.problem = CsvProblem::TooBig;
        result.detail = QStringLiteral("%1: %2 bytes, at most %3").arg(path).arg(file.size()).arg(kCsvMaxBytes);
        return result;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.problem = CsvProblem::Unreadable;
        result.detail = path + QStringLiteral(": ") + file.errorString();
        return result;
    }
    result = ReadCsvBytes(bytes);
    if (!result.ok())
        result.detail = result.detail.isEmpty() ? path : path + QStringLiteral(", ") + result.detail;
    return result;
}

QString CsvProblemText(const CsvReadResult &result)
{
    Txt::Number text = Txt::CsvNotReadable;
    switch (result.problem) {
    case CsvProblem::None:
        return QString();
    case CsvProblem::Unreadable:
        text = Txt::CsvNotReadable;
        break;
    case CsvProblem::TooBig:
        text = Txt::CsvTooBig;
        break;
    case CsvProblem::Binary:
        text = Txt::CsvBinary;
        break;
    case CsvProblem::Empty:
        text = Txt::CsvEmpty;
        break;
    case CsvProblem::OpenQuote:
        text = Txt::CsvOpenQuote;
        break;
    }
    return result.detail.isEmpty() ? GetText(text) : GetText(text) + QLatin1Char('\n') + result.detail;
}

QString CsvRaggedLines(const QList<CsvRaggedRow> &ragged)
{
    constexpr int kShown = 20;
    QStringList lines;
    for (qsizetype i = 0; i < ragged.size() && i < kShown; ++i)
        lines << QString::number(ragged.at(i).line);
    if (ragged.size() > kShown)
        lines << QStringLiteral("...");
    return lines.join(QStringLiteral(", "));
}
