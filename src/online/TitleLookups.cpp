/*
 * Tells whether the collection already holds an online title and links an entry to one. Titles are
 * matched by IMDb number in MOVIE and then WANTLIST, or by the movie database id in MOVIE. Each
 * function first asks UsableConnection for a connection and gives Unknown or false without one.
 * The lookups turn engine errors into Unknown. The association runs inside CommitOrUndo and shows
 * the engine's message when it fails.
 */
#include "online/TitleLookups.h"

#include "core/GlobalFunctions.h"
#include "database/FbConnection.h"
#include "database/FbError.h"
#include "database/FbQuery.h"
#include "database/RecordHelpers.h"
#include "database/UnitOfWork.h"
#include "database/records/MovieStore.h"
#include "online/TitleSearch.h"

namespace {

// The statement must name the :IMDBID parameter. The result is true as soon as one row exists.
bool HasRowWithImdbId(FbConnection &connection, const QString &sql, int number)
{
    FbQuery query(connection);
    query.setSql(sql);
    query.setParam(QStringLiteral("IMDBID"), number);
    query.open();
    const bool found = query.next();
    query.close();
    return found;
}

} // namespace

TitleKnownAs KnownTitle(FbConnection &db, const QString &id)
{
    FbConnection *connection = UsableConnection(db);
    const int number = ImdbNumber(id);
    // An id without a number above 0 is answered Unknown without any query.
    if (!connection || number <= 0)
        return TitleKnownAs::Unknown;
    try {
        // The collection is asked first, so a title both owned and wished for reads InCollection.
        // An engine error here gives Unknown without asking the wish list.
        if (HasRowWithImdbId(*connection, QStringLiteral("select MOVIE_ID from MOVIE where IMDBID = :IMDBID"), number))
            return TitleKnownAs::InCollection;
        if (HasRowWithImdbId(*connection, QStringLiteral("select AUTOINDEX from WANTLIST where IMDBID = :IMDBID"),
                             number))
            return TitleKnownAs::Wanted;
    } catch (const FbError &) {
    }
    return TitleKnownAs::Unknown;
}

TitleKnownAs KnownTmdbTitle(FbConnection &db, const QString &tmdbId)
{
    FbConnection *connection = UsableConnection(db);
    if (!connection || tmdbId.trimmed().isEmpty())
        return TitleKnownAs::Unknown;
    try {
        FbQuery query(*connection);
        query.setSql(QStringLiteral("select first 1 MOVIE_ID from MOVIE where TMDBID = :TMDBID"));
        // The id is trimmed for the empty check and for the query alike, so " movie/603 " matches
        // "movie/603".
        query.setParam(QStringLiteral("TMDBID"), tmdbId.trimmed());
        query.open();
        const bool found = query.next();
        query.close();
        return found ? TitleKnownAs::InCollection : TitleKnownAs::Unknown;
    } catch (const FbError &) {
        return TitleKnownAs::Unknown;
    }
}

TitleKnownAs KnownHit(FbConnection &db, const QString &imdbId, const QString &tmdbId)
{
    // The choice tests tmdbId untrimmed: an id of blanks only goes to KnownTmdbTitle and gives
    // Unknown.
    return tmdbId.isEmpty() ? KnownTitle(db, imdbId) : KnownTmdbTitle(db, tmdbId);
}

bool AssociateOnlineTitle(FbConnection &db, const QString &id, const QString &tmdbId, double entryNumber,
                          bool importRow)
{
    if (!UsableConnection(db))
        return false;
    QString error;
    const bool associated = CommitOrUndo(db, &error, [&](FbConnection &connection) {
        if (importRow) {
            FbQuery::execute(
                connection,
                QStringLiteral("update IMPORT_MOVIE set IMDBID = %1, TMDBID = %2 where IMPORT_MOVIE_ID = %3")
                    .arg(ImdbNumber(id))
                    .arg(tmdbId.isEmpty() ? QStringLiteral("NULL") : QuotedStr(tmdbId))
                    .arg(SqlKey(entryNumber)));
        } else {
            MovieRecord movie;
            movie.FMovie_ID = entryNumber;
            movie.FImdbID = ImdbNumber(id);
            movie.FTmdbID = tmdbId;
            MovieStore(connection)
                .updateColumns(movie, {QStringLiteral("IMDBID"), QStringLiteral("TMDBID")},
                               tmdbId.isEmpty() ? QStringList{QStringLiteral("TMDBID")} : QStringList());
        }
        // The callable reports success; failures reach CommitOrUndo as engine errors, which fill
        // error.
        return true;
    });
    if (!associated)
        ShowErrorBox(QString(), QString(), error);
    return associated;
}
