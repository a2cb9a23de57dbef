#include "database/MediaDelete.h"

#include "core/GlobalFunctions.h"
#include "database/ChangeNotices.h"
#include "database/FbConnection.h"
#include "database/FbError.h"
#include "database/FbQuery.h"
#include "database/RecordHelpers.h"
#include "database/records/LoanHistory.h"

#include <QDate>
#include <QFileInfo>
#include <QList>
#include <QStringList>

const QStringList &MovieDetailTables()
{
    static const QStringList tables = {
        QStringLiteral("CASTCREW"),    QStringLiteral("FEATURES"),           QStringLiteral("FORMAT"),
        QStringLiteral("GENRE"),       QStringLiteral("LANGUAGE"),           QStringLiteral("SUBTITLES"),
        QStringLiteral("TVSERIES"),    QStringLiteral("MOVIEFILES"),         QStringLiteral("FILMINGLOCATION"),
        QStringLiteral("MOVIEAWARDS"), QStringLiteral("MOVIEAWARDS_PERSON"), QStringLiteral("TECHNICALDATA"),
        QStringLiteral("KEYWORD"),     QStringLiteral("SOUNDTRACK"),
    };
    return tables;
}

namespace {

struct MovieOfMedium
{
    double movieId = 0;
    QString clipPath;
};

bool readMovies(FbConnection &connection, double mediaId, QList<MovieOfMedium> *movies)
{
    try {
        FbQuery q(connection);
        q.setSql(QStringLiteral("select MOVIE_ID, CLIPPATH from MOVIE where MEDIA_ID = ") + SqlKey(mediaId));
        q.open();
        while (q.next())
            movies->append({q.value(0).toDouble(), q.value(1).toString()});
        return true;
    } catch (const FbError &) {
        return false;
    }
}

void addLocalFile(const QString &path, QStringList *files)
{
    if (IsLocalDrivePath(path) && QFileInfo(path).isFile())
        files->append(path);
}

bool collectMovieFiles(FbConnection &connection, const MovieOfMedium &movie, QStringList *files)
{
    addLocalFile(movie.clipPath.trimmed(), files);
    try {
        FbQuery q(connection);
        q.setSql(QStringLiteral("select FILEPATH from MOVIEFILES where MOVIE_ID = ") + SqlKey(movie.movieId));
        q.open();
        while (q.next())
            addLocalFile(q.value(0).toString().trimmed(), files);
        return true;
    } catch (const FbError &) {
        return false;
    }
}

} // namespace

bool IsLocalDrivePath(const QString &path)
{
    if (path.size() >= 3 && path.at(0).isLetter() && path.at(1) == QLatin1Char(':') &&
        (path.at(2) == QLatin1Char('\\') || path.at(2) == QLatin1Char('/')))
        return true;
#ifdef Q_OS_WIN
    return false;
#else
    return path.startsWith(QLatin1Char('/')) && !path.startsWith(QLatin1String("//"));
#endif
}

bool DeleteMedium(FbConnection &db, double mediaId, QStringList *filesToRecycle)
{
    FbConnection *connection = UsableConnection(db);
    if (!connection)
        return false;
    const QString media = SqlKey(mediaId);
    // A medium deleted while lent ends its loan: the borrower's history keeps it.
    try {
        RecordEndedLoan(*connection, mediaId, -1, QDate::currentDate());
    } catch (const FbError &) {
        return false;
    }
    if (!DeleteRows(db, QStringLiteral("MEDIA"), QStringLiteral("MEDIA_ID"), media) ||
        !DeleteRows(db, QStringLiteral("MEDIA_GFX"), QStringLiteral("MEDIA_ID"), media))
        return false;
    QList<MovieOfMedium> movies;
    if (!readMovies(*connection, mediaId, &movies))
        return false;
    for (const MovieOfMedium &movie : std::as_const(movies)) {
        if (filesToRecycle && !collectMovieFiles(*connection, movie, filesToRecycle))
            return false;
        const QString key = SqlKey(movie.movieId);
        for (const QString &table : MovieDetailTables()) {
            if (!DeleteRows(db, table, QStringLiteral("MOVIE_ID"), key))
                return false;
        }
        if (!DeleteRows(db, QStringLiteral("MOVIE"), QStringLiteral("MOVIE_ID"), key))
            return false;
        AnnounceChange(*connection, ChangeKind::Movie, movie.movieId);
    }
    AnnounceChange(*connection, ChangeKind::Media, mediaId);
    return true;
}

void RecycleFiles(const QStringList &paths)
{
    for (const QString &path : paths)
        DeleteToRecycleBin(path);
}
