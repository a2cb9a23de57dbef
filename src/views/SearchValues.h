#pragma once

#include "database/TextIndex.h"
#include "views/ViewKind.h"

#include <QString>

#include <optional>

class FbConnection;

// What the user typed into a search, made into SQL text. Every value of a filter row, the query
// bar or Advanced Find goes into a statement through these and nothing else: numbers and dates are
// checked and written in the engine's own form, texts are quoted, so no value can add to the
// condition it belongs to. A value that is not what its column holds is refused (an empty
// optional) before any SQL is built; the refusal texts name the field.

// A number as typed, in the user's own form (decimal comma, group separators) or with a decimal
// point; the literal in the engine's form ("-12.5"). Empty for anything else, also for text that
// only starts with a number, infinities and NaN.
std::optional<QString> SqlNumberLiteral(const QString &typed);

// A day counted from today: TODAY, TODAY-N or TODAY+N in any case, blanks allowed, N a whole
// number of days (at most five digits); the literal CURRENT_TIMESTAMP, CURRENT_TIMESTAMP-N or
// CURRENT_TIMESTAMP+N. Empty for anything else.
std::optional<QString> SqlTodayLiteral(const QString &typed);

// A date as typed (the user's short date format with a four-digit year, or YYYY-MM-DD) as the
// quoted 'YYYY-MM-DD', or a day counted from today as above. Empty for anything else.
std::optional<QString> SqlDateLiteral(const QString &typed);

// A text compared as it stands: lower-cased and quoted. Wildcards are not wildcards here.
QString SqlTextLiteral(const QString &typed);

// A pattern for like: "*" stands for any run of characters and "?" for one, as the search texts
// tell the user; "%", "_" and "\" stand for themselves. With contains the pattern matches the text
// anywhere. Lower-cased and quoted, followed by " escape '\'" when a character had to be escaped.
QString SqlLikeLiteral(const QString &typed, bool contains);

// Patterns for like in which every character stands for itself ("*", "?", "%", "_" and "\" too):
// the text anywhere, or at the start. Lower-cased and quoted, with " escape '\'" where needed.
QString SqlContainsLiteral(const QString &typed);
QString SqlStartsWithLiteral(const QString &typed);

// A plain column name (letters, digits, "_" and "$", not starting with a digit): the only column
// text a search puts into a statement.
bool IsSqlColumnName(const QString &name);

// Refusals in the words the user reads: the field's caption, then why.
QString NotANumberRefusal(const QString &fieldCaption, const QString &typed);
QString NotADateRefusal(const QString &fieldCaption, const QString &typed);

// A condition on the names of a record's linked rows (genres, keywords, languages, subtitles, cast
// and crew, character names, technical data, filming locations), as "exists (select 1 from LINK
// ... where LINK.MOVIE_ID = outerTable.MOVIE_ID and lower(NAME coll) ": the engine finds the linked
// rows of each movie through the link table's index, where "MOVIE_ID in (select distinct ...)"
// collects and sorts the whole subselect for every movie. The caller appends the comparison and the
// closing ")". Empty for a column that is not such a relation. PERSON_ID means any credit.
QString LinkedNamesHead(const QString &column, const QString &outerTable, const QString &collation);

// Where the text index can narrow a search for a text anywhere in a column: the rows of a source,
// named by the key column of the searched table, found directly or through a link table from the
// source's keys (the movies of the persons whose names hold the text).
struct TextIndexTarget
{
    TextSource source;
    QString keyColumn;                 // in the searched table or view
    QString keyTable;                  // the table whose largest key marks the rows added after the search
    std::optional<TextIndexLink> link; // from the source's rows to keyColumn's, when they differ
};
// The target of a column of a kind's searches (titles, original titles, taglines, names, cast and
// crew, keywords); empty for the others.
std::optional<TextIndexTarget> TextIndexTargetOf(ViewKind kind, const QString &column);

// "COLUMN in (...) or COLUMN in (...)" for the keys, in lists the engine accepts.
QString KeyListCondition(const QString &column, const QList<double> &keys);

// The one narrowing of a text search by the text index, put before the search's own condition
// with "and": "(MOVIE_ID in (...) or MOVIE_ID > n)", the rows that hold every three-letter piece of
// the text and the rows added after the search (keys above n). The condition itself still decides,
// so the answer is the same without it. Empty without a connection, when the text has no piece of
// three letters, or when the index finds so many rows that reading them all is as fast; typed with
// wildcards is matched as SqlLikeLiteral reads it.
QString TextIndexNarrowing(FbConnection *db, const TextIndexTarget &target, const QString &typed, bool wildcards);
