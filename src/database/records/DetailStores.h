#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class FbConnection;

// The detail lists of a content: its links to lookup rows (genres, keywords, video formats,
// subtitles, languages with their audio formats), its own lists (features, filming locations,
// soundtrack, files, technical data), its awards with their recipients, its episodes and its cast
// and crew. Every write of these rows goes through here; each table has one insert and one update,
// built from its column list with a named parameter per column.
//
// Writes run in the connection's open transaction and commit nothing; a failed statement throws
// FbError with the engine's message. Each write announces the content whose list it changed.

enum class DetailList {
    Genres,
    Keywords,
    VideoFormats,
    Subtitles,
    Languages,
    Features,
    FilmingLocations,
    Soundtrack,
    Files,
    Awards,
    AwardRecipients,
    TechnicalData,
    Episodes,
    CastCrew,
};

// Everything that differs between the detail tables. Code asks this table instead of switching.
struct DetailFacts
{
    DetailList list;
    QString table;
    // Every column, in the table's order.
    QStringList columns;
};
const DetailFacts &FactsOfDetailList(DetailList list);
// The detail list stored in table (upper case); none for any other table.
std::optional<DetailList> DetailListOfTable(const QString &table);

// A row, or the part of a row a statement matches or changes: values by column name. Texts are
// bound as given (an empty text stays empty, not NULL), a null QVariant is NULL.
using DetailRow = QVariantMap;

// Inserts a row; a column the row leaves out is NULL.
void InsertDetailRow(FbConnection &db, DetailList list, const DetailRow &row);
// Sets the columns of changes in the rows whose columns hold the values of match.
void UpdateDetailRows(FbConnection &db, DetailList list, const DetailRow &match, const DetailRow &changes);
// Deletes the rows whose columns hold the values of match: the content's whole list ({MOVIE_ID}),
// one row (its key columns) or anything between.
void DeleteDetailRows(FbConnection &db, DetailList list, const DetailRow &match);
// The statement that links every content movieCondition names (on m.MOVIE_ID) to the lookup row
// keyLiteral, leaving out the contents linked to it already: the range form batch edit runs.
QString LinkContentsStatement(DetailList links, const QString &keyLiteral, const QString &movieCondition);
// Replaces the content's list by rows, inserted in their order (each row gets the content's
// MOVIE_ID).
void ReplaceDetailList(FbConnection &db, DetailList list, double movieId, const QList<DetailRow> &rows);
