#pragma once

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

// Reads a spreadsheet's CSV or TSV file into a header and rows of fields: the encoding (UTF-8 with
// or without its mark, UTF-16 with its mark, else Latin-1), the field separator and the quoting of
// RFC 4180 (fields in double quotes may hold separators, line breaks and doubled quotes) are found
// from the file itself. Rows whose number of fields differs from the header's are set apart with
// their line numbers, for the user to decide on before anything is stored.

enum class CsvEncoding { Utf8, Utf8WithMark, Utf16LE, Utf16BE, Latin1 };

// Why a file gives no table.
enum class CsvProblem { None, Unreadable, TooBig, Binary, Empty, OpenQuote };

// A row that has more or fewer fields than the header.
struct CsvRaggedRow
{
    int line = 0; // where the row starts, from 1
    int fields = 0;
};

struct CsvTable
{
    QStringList header;
    // The rows with as many fields as the header, blank lines left out.
    QList<QStringList> rows;
    // The line each of those rows starts on, from 1.
    QList<int> rowLines;
    QList<CsvRaggedRow> ragged;
    QChar separator = QLatin1Char(',');
    CsvEncoding encoding = CsvEncoding::Utf8;
};

struct CsvReadResult
{
    CsvTable table;
    CsvProblem problem = CsvProblem::None;
    // The technical detail of a problem (the system's words, the line of an open quote).
    QString detail;
    bool ok() const { return problem == CsvProblem::None; }
};

// The largest file taken: a list of movies is far smaller, anything bigger is not one.
constexpr qint64 kCsvMaxBytes = 64 * 1024 * 1024;

// The text of the bytes and the encoding it was found in.
QString DecodeCsvBytes(const QByteArray &bytes, CsvEncoding *encoding);
// The separator of a text: of comma, semicolon, tab and "|" the one that splits the first lines
// into the same number of fields, more than one; the most fields wins a tie. A comma when none does.
QChar DetectCsvSeparator(const QString &text);
// The table of a text already decoded.
CsvReadResult ParseCsvText(const QString &text);
CsvReadResult ReadCsvBytes(const QByteArray &bytes);
CsvReadResult ReadCsvFile(const QString &path);

// What a problem means to the user (a language text), the detail on its own line.
QString CsvProblemText(const CsvReadResult &result);
// The ragged rows' line numbers as "3, 7, 12" (the first 20, then "…").
QString CsvRaggedLines(const QList<CsvRaggedRow> &ragged);
