#pragma once

#include "database/records/EntryRecords.h"
#include "database/records/RecordColumns.h"

#include <QStringList>

#include <QVariantMap>

#include <optional>

class FbConnection;

// The one writer of MOVIE rows. Every statement is built from the column list of a MovieRecord and
// binds every value by name. The store commits nothing: the caller owns the unit of work. A failed
// write throws FbError with the engine's message; every row written is announced (ChangeNotices.h).
class MovieStore
{
public:
    explicit MovieStore(FbConnection &db);

    // A new movie from every column of the record that the complete writes carry: the FILE_
    // columns, TMDBID, HTTPERROR and TEMP_TAG stay NULL.
    void insert(const MovieRecord &record);
    // The same columns into the movie with the record's MOVIE_ID; the others stay as they are.
    void update(const MovieRecord &record);

    // A new movie with only the named columns of the record (MEDIA_ID and MOVIE_ID always; the
    // others stay NULL); a column also in nulls is written as NULL.
    void insertColumns(const MovieRecord &record, const QStringList &columns, const QStringList &nulls = {});
    // Only the named columns of the movie with the record's MOVIE_ID.
    void updateColumns(const MovieRecord &record, const QStringList &columns, const QStringList &nulls = {});

    // Marks a movie watched, on date when one is given (without, copies keep the dates they were
    // watched on). With applyToDuplicates and an IMDb id every copy with that id, narrowed to the
    // season when it is above 0; otherwise the movie alone.
    void markWatched(double movieId, int imdbId, int season, bool applyToDuplicates, const std::optional<QDate> &date);
    // The IMDb number of a movie that has none (NULL or not above 0); one it has stays.
    void fillImdbId(double movieId, int imdbId);
    // The list index of one movie, the one column that orders a medium's contents.
    void setListIndex(double movieId, int listIndex);

    // Writes over several rows at once. Each announces the medium concerned, or -1 (any) where the
    // rows are those of a group.
    // The movies of medium fromMediaId become contents of medium toMediaId.
    void moveContents(double fromMediaId, double toMediaId);
    // The members of group groupId leave it (GROUP_ID 0).
    void leaveGroup(int groupId);
    // TEMP_TAG is the scratch column that orders a group while it is edited, of no meaning
    // elsewhere; its writes announce nothing.
    void clearTempTags();
    void setTempTag(double movieId, int tag);
    // The members of group groupId carry their place in it as their tag.
    void tagGroupMembers(int groupId);

    // The maintenance's statement of a movie's file data: the assignments as lines, each ending in
    // ", ", closed by the no-op "SEASON = SEASON" so that any of them may be missing.
    static QString fileDataStatement(const QStringList &assignmentLines, double movieId);

    // Batch edit's range statement, as text for the batch to run group by group: one column set to
    // a value (an SQL literal) on the movies the key condition names.
    static QString rangeUpdateStatement(const QString &column, const QString &valueLiteral,
                                        const QString &keyCondition);

    // A stored movie carried over as it is (a copy between collections, where the record's cut
    // rules would alter what was stored): the values by column name, NULL included.
    void insertStoredRow(const QVariantMap &values);

    // The columns of the complete writes, in the order of the row.
    static const QStringList &columns();
    // The technical data of a movie's file, as the file readers write them.
    static const QStringList &fileColumns();

private:
    FbConnection &m_db;
    RecordStatements m_statements; // prepared once each
};

// The complete write by the name the callers know: insert with append, else update.
void AlterMovieTable(FbConnection &db, const MovieRecord &record, bool append);
