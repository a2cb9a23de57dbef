#pragma once

#include "views/BrowseSql.h"
#include "views/FieldCatalogue.h"
#include "views/ViewKind.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

class FbConnection;

// The quick ways to narrow a view: the instant search, the letter bar, the query bar and the
// Find All searches. Each gives the lines that replace the conditions of the current browse query
// (RebuildSearchSql keeps its order line), so a new search replaces the one before and the sort
// order survives every search. What the user typed is matched as it stands: "%", "_", "*" and "\"
// are characters like any other, and no text can leave its quoted literal.

// " COLLATE UNICODE_CI_AI" for an accent-insensitive comparison, else empty; goes inside lower().
QString SearchCollation(bool accentInsensitive);

// The columns the instant search looks into: TITLE, TAGLINE, ORIGTITLE (movies), TITLE (media),
// NAME, BIRTHYEAR (persons).
QStringList InstantSearchColumns(ViewKind kind);
// "where lower(TITLE ) like '%t%'" and "or lower(...) like ..." for each further column; empty
// for a blank text. With textIndex the text index narrows the search first (TextIndexNarrowing):
// "where (MOVIE_ID in (...) or ...)", "and (lower(TITLE ) like ...", ..., "or ...)".
QStringList InstantSearchConditions(ViewKind kind, const QString &text, bool accentInsensitive,
                                    FbConnection *textIndex = nullptr);
// The lines of a browse query (a user view's, with conditions of its own) narrowed to the records in
// which the instant search finds text: both sets of conditions hold. The lines as they are for a
// blank text.
QStringList NarrowedByInstantSearch(const QStringList &lines, ViewKind kind, const QString &text,
                                    bool accentInsensitive);

// The letter bar: a letter (titles by their sort form, persons by name), "#" (starting with a
// digit) or "*" (no condition).
QStringList QuickFilterConditions(ViewKind kind, const QString &key, bool accentInsensitive);

// The query bar's field captions of a kind, in alphabetical order (persons: name, birth year,
// biography), and the column a caption stands for (an "&" in the caption is ignored); empty for a
// caption the kind does not offer.
QStringList QueryBarCaptions(ViewKind kind);
QString QueryBarColumn(ViewKind kind, const QString &caption);
// The three captions the bar starts with: those stored under "AdvFindBar\" + the data source name
// ("Default1" to "Default3"), a missing or unknown one replaced by the kind's default.
QStringList StoredQueryBarCaptions(ViewKind kind);
void StoreQueryBarCaptions(ViewKind kind, const QStringList &captions);
// Whether a key may go into a query-bar edit whose field has the type: number fields take digits,
// "<", ">", "!" and (decimal fields) the decimal separator; every key goes into the others.
bool QueryBarKeyAccepted(FieldType type, QChar key, QChar decimalSeparator);

struct QueryBarEntry
{
    QString caption; // the field button's caption
    QString text;    // the edit's text
};
// True when every edit is blank after trimming: the bar then shows all records.
bool QueryBarBlank(const QList<QueryBarEntry> &entries);
// The condition lines of the non-blank entries in order: "where" (first) or "and", then the
// condition. Text fields: "!" before the text negates, numbers: "!", "<" and ">" choose the
// operator. False with *refusal when a field is unknown or a number is no number. With textIndex
// the text index narrows the searches for a text (TextIndexNarrowing).
bool QueryBarConditions(ViewKind kind, const QList<QueryBarEntry> &entries, bool accentInsensitive, QStringList *lines,
                        QString *refusal, FbConnection *textIndex = nullptr);

// The Find All searches, in the order of the "Find All" menu; the group and series searches serve
// the links of the info pane.
enum class FindAllSearch {
    SameGenres,
    SameYear,
    SameDirectors,
    SameUserRating,
    SameStudio,
    SameLength,
    SameMedia,
    SameLocation,
    SameRegionCode,
    SameStatus,
    FailedAutoUpdate,
    WithImdb,
    WithoutImdb,
    Duplicates,
    SameGroup,
    SameSeries,
};
// The search of a "Find All" menu item (0 = "same genres" ... 12 = "movies without IMDb
// association"); empty for any other number.
std::optional<FindAllSearch> FindAllSearchOfItem(int item);
// Whether the search can run in a view of the kind.
bool FindAllOffered(FindAllSearch search, ViewKind kind);
// The select line of a search (it replaces the select and condition lines), values taken from the
// focused record through valueOf (a field name gives its value); the series search compares with
// linkText. Each record is listed once. Empty when the kind does not offer the search. Duplicates
// lists the movies that share an IMDb number and the movies sameTitleAndYear names
// (MoviesSharingTitleAndYear: the rule of the title-year key is C++'s, so SQL takes its result).
std::optional<QString> FindAllSelectLine(FindAllSearch search, ViewKind kind,
                                         const std::function<QVariant(const QString &field)> &valueOf,
                                         const QString &linkText = QString(),
                                         const QList<double> &sameTitleAndYear = {});

// The shared rebuild step: keeps the order line, writes selectLine and the condition lines, and
// puts the order line back.
void RebuildSearchSql(BrowseSqlLines &sql, const QString &selectLine, const QStringList &conditions);
