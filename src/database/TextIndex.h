#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class FbConnection;

// The text index: every three-letter piece of the searched texts (titles, original titles and
// taglines of movies, titles of media, names of persons and keywords) with the key of its row, so
// that a search for a rare word reads the few rows that hold all of its pieces instead of every
// row. It only narrows: the search's own condition still decides, so the answer is the same with
// or without it.
//
// Triggers on the written tables keep it current. Every path that writes a title or a name (the
// editor, downloads, the import, copying, batch edits, another client of a shared server) keeps it
// right without having to remember it.

// The rows a piece belongs to (SEARCH_TEXT.SOURCE).
enum class TextSource {
    Movie = 1,   // MOVIE.TITLE, ORIGTITLE and TAGLINE by MOVIE_ID
    Medium = 2,  // MEDIA.TITLE by MEDIA_ID
    Person = 3,  // PERSON.NAME by PERSON_ID
    Keyword = 4, // KEYWORDLIST.NAME by KEYWORD_ID
};

// The table, its indexes, the procedure that cuts a text into pieces and the triggers, as a script
// (with SET TERM for the procedure and triggers). Creating them fills nothing.
QString TextIndexSchemaScript();

// Creates the text index where the collection has none yet (older collections, a restore of an
// older backup), then fills it from the rows. Throws FbError.
void EnsureTextIndex(FbConnection &connection);

// Builds the piece index again led by the source where a collection has it led by the piece (as
// schema version 20214 made it). Throws FbError.
void LeadTextIndexBySource(FbConnection &connection);

// Empties the index and fills it again from every row: for collections whose index was written
// while the triggers were inactive, and for Re-Index. Its indexes are switched off for the fill and
// on again, which commits (retaining) the transaction's work. Throws FbError; a failed fill is
// rolled back.
void RebuildTextIndex(FbConnection &connection);

// Switches the triggers that keep the index current off or on, for a bulk fill that rebuilds the
// index once at its end (RebuildTextIndex) instead of row by row. Takes effect at the next
// commit. Throws FbError.
void SetTextIndexTriggersActive(FbConnection &connection, bool active);

// The distinct three-letter pieces of a pattern as the search compares it (lower-cased). With
// wildcards, "*" and "?" split the text into runs that each must hold their pieces; runs of fewer
// than three letters give none. Letters are Unicode code points, as the engine counts them.
QStringList TextIndexPieces(const QString &pattern, bool wildcards);

// The rows of another table that a link table reaches from a source's rows: the movies of a
// person's credits (CASTCREW, PERSON_ID to MOVIE_ID), of a keyword (KEYWORD, KEYWORD_ID to MOVIE_ID).
struct TextIndexLink
{
    QString table;
    QString fromColumn; // holds the source's keys
    QString toColumn;   // holds the keys answered
};
// The keys of the rows of a source that hold every piece found in at most limit rows (so at most
// limit keys), in ascending order; a piece in more rows is left to the search's own condition.
// Empty optional when every piece is in more rows (the index would not narrow much: a scan finds
// them as fast) or there are no pieces.
// With a link, the keys it reaches from those rows instead, at most limit of them; empty optional
// when it reaches more.
std::optional<QList<double>> TextIndexRows(FbConnection &connection, TextSource source, const QStringList &pieces,
                                           int limit, const std::optional<TextIndexLink> &link = std::nullopt);
