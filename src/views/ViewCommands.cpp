/*
 * Carries out the commands of the browse views on the open collection: ratings, watched dates,
 * deletes of media and persons, loan returns, trailer and page addresses, file copies and
 * pictures. Writes go through commitUnit, which asks UsableConnection for a connection and runs
 * the work as one CommitOrUndo unit, and changed records are announced with AnnounceChange. Media
 * are deleted by one statement derived from the view's SQL when the whole view is selected.
 * Otherwise each medium is deleted in its own savepoint, and its files are recycled only after the
 * commit. Reads catch FbError and return empty results.
 */
#include "views/ViewCommands.h"

#include "core/GlobalFunctions.h"
#include "core/OptionTable.h"
#include "core/TextNumbers.h"
#include "database/ChangeNotices.h"
#include "database/DM1_u.h"
#include "database/FbConnection.h"
#include "database/FbQuery.h"
#include "database/ImageStore.h"
#include "database/MediaDelete.h"
#include "database/RecordHelpers.h"
#include "database/UnitOfWork.h"
#include "database/WatchedState.h"
#include "database/records/MediaStore.h"
#include "database/records/MovieStore.h"
#include "online/IMDBConstantsUnit.h"
#include "online/IMDBHelperClassUnit.h"
#include "views/BrowseSql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>

#include <functional>
#include <stdexcept>

namespace {

// One unit of work on the open collection: committed when work returns, undone when it throws.
bool commitUnit(FbConnection &db, QString *error, const std::function<void(FbConnection &)> &work)
{
    // The connection used may differ from db. With none, the work is not run and the result is
    // false with a message.
    FbConnection *connection = UsableConnection(db);
    if (!connection) {
        if (error)
            *error = QStringLiteral("No database is open.");
        return false;
    }
    // The work returns nothing, so a unit is reported as saved whenever the work does not throw.
    return CommitOrUndo(*connection, error, [&work](FbConnection &unit) {
        work(unit);
        return true;
    });
}

// Runs statements and commits them together, announcing the records of kind with keys; on a
// failure rolls back what they wrote.
bool runAndCommit(FbConnection &db, const QStringList &statements, ChangeKind kind, const QList<double> &keys,
                  QString *error)
{
    // One query object runs the statements in the order given. The announcements come after every
    // statement, so a statement that throws leaves none announced.
    return commitUnit(db, error, [&](FbConnection &connection) {
        FbQuery q(connection);
        for (const QString &sql : statements) {
            q.setSql(sql);
            q.exec();
        }
        for (const double key : keys)
            AnnounceChange(connection, kind, key);
    });
}

QString tempFile(const QString &name)
{
    // The name is appended to GetTempFolder() as it is, with no separator added.
    return GetTempFolder() + name;
}

// The picture as JPEG data, as every blob holds it: a JPEG file as it is, any other picture
// converted into a temporary file (*converted is then true). Empty when the file is no picture.
QString jpegFileOf(const QString &imageFile, bool *converted)
{
    *converted = false;
    QImageReader reader(imageFile);
    const QByteArray format = reader.format();
    // QImageReader gives an empty format for a file it cannot read as a picture.
    if (format.isEmpty())
        return QString();
    if (format == "jpeg" || format == "jpg")
        return imageFile;
    const QImage image = reader.read();
    // A fixed name: each conversion overwrites the previous one, and the caller removes it when
    // *converted is true.
    const QString jpeg = tempFile(QStringLiteral("converted_cover.jpg"));
    if (image.isNull() || !SaveJpeg(image, jpeg))
        return QString();
    *converted = true;
    return jpeg;
}

// Deletes one medium inside a savepoint: a medium that fails half way is left whole instead of
// losing some of its rows, so that it is still there to be named to the user. Its files join
// filesToRecycle only when it is gone.
bool deleteMediumWhole(FbConnection &connection, double mediaId, QStringList *filesToRecycle)
{
    QStringList files;
    // A false result from DeleteMedium is thrown, so the savepoint undoes the medium's partial
    // delete. The error text is not kept (nullptr).
    const bool deleted = RunInSavepoint(
        connection,
        [&] {
            if (!DeleteMedium(connection, mediaId, filesToRecycle ? &files : nullptr))
                throw std::runtime_error("The medium was not deleted");
        },
        nullptr);
    // Files are gathered in a local list, so a medium that was rolled back recycles none.
    if (deleted && filesToRecycle)
        *filesToRecycle << files;
    return deleted;
}

// The last part of a path, whichever separator it uses: files recorded on another system keep
// their own.
QString fileNameOfPath(const QString &path)
{
    // lastIndexOf gives -1 when there is no separator, so the whole path is kept. "C:\Films\a.mkv"
    // gives "a.mkv" and "/x/b.avi" gives "b.avi".
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

// A title as one folder name: separators would make nested folders and "." or ".." would leave
// the chosen folder.
QString folderNameOfTitle(const QString &title)
{
    QString name = title;
    // Characters some file systems refuse (a FAT stick, Windows) would make every copy fail.
    name.replace(QRegularExpression(QStringLiteral("[<>:\"/\\\\|?*\\x00-\\x1f]")), QStringLiteral("_"));
    name = name.trimmed();
    // "..Title" becomes "Title"; ".." becomes empty, which CopyTargetFolder turns into "_".
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    return name.trimmed();
}

} // namespace

bool SetUserRating(FbConnection &db, int rating, const QList<double> &movieIds, QString *error)
{
    return commitUnit(db, error, [&](FbConnection &connection) {
        // One record is reused and only its key changes. Only USERRATING is named, so no other
        // column is written.
        MovieRecord movie;
        movie.FUserRating = rating;
        for (const double id : movieIds) {
            movie.FMovie_ID = id;
            MovieStore(connection).updateColumns(movie, {QStringLiteral("USERRATING")});
        }
    });
}

bool ApplyLastWatched(FbConnection &db, double movieId, bool fromMediaView, const QDate &date, QString *error)
{
    FbConnection *connection = UsableConnection(db);
    // Without a connection this returns false and leaves *error unset, unlike commitUnit.
    if (!connection)
        return false;
    int imdbId = 0;
    int season = 0;
    try {
        FbQuery q(*connection);
        q.setSql(QStringLiteral("select IMDBID, SEASON from MOVIE where MOVIE_ID = ") + SqlKey(movieId));
        q.open();
        // A missing movie passes IMDB key 0 and season 0 on. The season is used only from the
        // media view.
        if (q.next()) {
            imdbId = q.value(0).toInt();
            season = fromMediaView ? q.value(1).toInt() : 0;
        }
    } catch (const FbError &e) {
        if (error)
            *error = e.message();
        return false;
    }
    return commitUnit(db, error, [&](FbConnection &connection) {
        MovieStore(connection).markWatched(movieId, imdbId, season, ApplyLastWatchedToDuplicates(), date);
    });
}

QString DeleteQuestion(int selectedCount, const QString &title)
{
    // One entry is asked about by its title; several by their count.
    return selectedCount > 1 ? GetTextWithArg(Txt::DeleteSelectedEntries, QString::number(selectedCount))
                             : GetTextWithArg(Txt::DeleteEntry, title);
}

bool DeleteFilesWithMovies()
{
    return ReadOptionBool(Option::DeleteFilesWithMovies);
}

void SetDeleteFilesWithMovies(bool on)
{
    WriteOptionBool(Option::DeleteFilesWithMovies, on);
}

bool UseBulkDelete(int selectedCount, int viewRowCount, bool deleteFiles)
{
    // 11 of 11 rows gives the bulk delete; 11 of 12, or 10 of 10, does not, and neither does
    // deleting files.
    return selectedCount > 10 && selectedCount == viewRowCount && !deleteFiles;
}

QString BulkDeleteStatement(ViewKind kind, const QStringList &sqlLines)
{
    const ViewKindFacts &facts = FactsOf(kind);
    // Returns empty for no SQL or a kind without media, which makes the caller delete one by one.
    if (sqlLines.isEmpty() || !facts.hasMedia)
        return QString();
    // The first line, the select, is dropped; the rest are the view's conditions.
    QStringList conditions = sqlLines.mid(1);
    // Only an order line goes: taking away a condition would widen the delete.
    if (!conditions.isEmpty() && IsOrderLine(conditions.constLast()))
        conditions.removeLast();
    if (facts.table == QLatin1String("MEDIA"))
        return (QStringList{QStringLiteral("delete from MEDIA")} + conditions).join(QLatin1Char('\n'));
    // The movies view's conditions may name any column of the database view it reads (a
    // medium's LOCATION, say), so its media are selected from that view: one row per movie, as
    // from MOVIE.
    const QString select =
        (QStringList{QStringLiteral("select MEDIA_ID from ") + facts.table} + conditions).join(QLatin1Char('\n'));
    // The statement becomes "delete from MEDIA where MEDIA_ID in (select MEDIA_ID from <view
    // table> <conditions>)".
    return QStringLiteral("delete from MEDIA where MEDIA_ID in (") + select + QLatin1Char(')');
}

MediaDeletePath DeleteMediaOfView(FbConnection &db, const MediaDeleteRequest &request, QString *error,
                                  QList<double> *notDeleted)
{
    FbConnection *connection = UsableConnection(db);
    if (!connection)
        return MediaDeletePath::Failed;
    const int selected = int(request.mediaIds.size());
    const QString statement = BulkDeleteStatement(request.kind, request.sqlLines);
    // CountRows runs the view's own SQL with its parameters, so the bulk path needs every row of
    // the view to be selected.
    const bool bulk = !statement.isEmpty() &&
                      UseBulkDelete(selected, CountRows(db, request.sqlLines.join(QLatin1Char('\n')), request.params),
                                    request.deleteFiles);
    if (bulk) {
        const bool deleted = commitUnit(*connection, error, [&](FbConnection &unit) {
            FbQuery q(unit);
            q.setSql(statement);
            for (auto it = request.params.cbegin(); it != request.params.cend(); ++it) {
                // Keys are compared upper-cased, and parameters the statement does not name are
                // not bound.
                if (q.paramNames().contains(it.key().toUpper()))
                    q.setParam(it.key(), it.value());
            }
            q.exec();
            // The ids of the request are announced, not rows read back from the delete.
            for (const double mediaId : request.mediaIds)
                AnnounceChange(unit, ChangeKind::Media, mediaId);
        });
        if (!deleted)
            return MediaDeletePath::Failed;
        // The rows the media held go after them, each sweep committed on its own.
        ClearTrashPosts(*connection, false);
        return MediaDeletePath::Bulk;
    }
    QStringList filesToRecycle;
    // Each medium goes whole or not at all; the ones that went are committed together.
    const bool committed = commitUnit(*connection, error, [&](FbConnection &unit) {
        for (const double mediaId : request.mediaIds) {
            // A medium that fails is recorded in notDeleted, and the unit still commits the ones
            // that went.
            if (!deleteMediumWhole(unit, mediaId, request.deleteFiles ? &filesToRecycle : nullptr) && notDeleted)
                notDeleted->append(mediaId);
        }
    });
    // Nothing was deleted after a failure: the files stay with the entries that still name them.
    if (!committed)
        return MediaDeletePath::Failed;
    // Files are recycled only after the commit has succeeded.
    RecycleFiles(filesToRecycle);
    return MediaDeletePath::OneByOne;
}

bool DeletePersons(FbConnection &db, const QList<double> &personIds, QString *error)
{
    QStringList statements;
    for (const double id : personIds) {
        // For each person, the CASTCREW links are deleted before the PERSON row.
        statements << QStringLiteral("delete from CASTCREW where PERSON_ID = ") + SqlKey(id)
                   << QStringLiteral("delete from PERSON where PERSON_ID = ") + SqlKey(id);
    }
    return runAndCommit(db, statements, ChangeKind::Person, personIds, error);
}

bool ReturnLoans(FbConnection &db, const QList<double> &mediaIds, QString *error)
{
    return commitUnit(db, error, [&](FbConnection &connection) {
        // A fresh MediaStore is made for each medium.
        for (const double id : mediaIds)
            MediaStore(connection).returnLoan(id);
    });
}

QUrl ShellAddress(const QString &pathOrAddress)
{
    const QString text = pathOrAddress.trimmed();
    static const QRegularExpression scheme(QStringLiteral("^([a-z][a-z0-9+.-]+://|mailto:)"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (scheme.match(text).hasMatch())
        return QUrl(text);
    return QUrl::fromLocalFile(text);
}

TrailerInfo ReadTrailerInfo(FbConnection &db, double movieId)
{
    TrailerInfo info;
    FbConnection *connection = UsableConnection(db);
    // A default TrailerInfo comes back for no connection, no row or an engine error.
    if (!connection)
        return info;
    try {
        FbQuery q(*connection);
        q.setSql(QStringLiteral("select CLIPPATH, TITLE, PRODUCTIONYEAR from MOVIE where MOVIE_ID = ") +
                 SqlKey(movieId));
        q.open();
        if (q.next())
            info = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    } catch (const FbError &) {
        // No trailer data: the search for the title finds nothing either.
    }
    return info;
}

QUrl TrailerSearchAddress(const QString &title, const QString &productionYear)
{
    // Title and year are percent-encoded separately and joined by %20: "Alien" and "1979" give the
    // query "Alien%201979%20trailer".
    const QByteArray query =
        QUrl::toPercentEncoding(title) + "%20" + QUrl::toPercentEncoding(productionYear) + "%20trailer";
    return QUrl::fromEncoded("https://www.youtube.com/results?search_query=" + query, QUrl::StrictMode);
}

QUrl TrailerAddress(const TrailerInfo &trailer)
{
    // A non-blank clip path wins over the search.
    if (!trailer.clipPath.trimmed().isEmpty())
        return ShellAddress(trailer.clipPath);
    return TrailerSearchAddress(trailer.title, trailer.productionYear);
}

QString FirstMovieFile(FbConnection &db, double movieId)
{
    FbConnection *connection = UsableConnection(db);
    if (!connection)
        return QString();
    try {
        FbQuery q(*connection);
        q.setSql(QStringLiteral("select FILEPATH from MOVIEFILES where MOVIE_ID = ") + SqlKey(movieId) +
                 QStringLiteral(" order by LISTINDEX"));
        q.open();
        // The file with the lowest LISTINDEX, trimmed; empty when the movie has none.
        return q.next() ? q.value(0).toString().trimmed() : QString();
    } catch (const FbError &) {
        return QString();
    }
}

QString MovieFolderToOpen(FbConnection &db, double movieId)
{
    const QString file = FirstMovieFile(db, movieId);
    // Only a file that exists as a regular file gives a folder: the absolute folder holding it.
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return QString();
    return QFileInfo(file).absolutePath();
}

QString TitlePageTemplate()
{
    return Definition(DefKey::IMDB_STD_MOVIE_URL);
}

QString PersonPageTemplate()
{
    return Definition(DefKey::IMDB_STD_PERSON_URL);
}

QVariant ImdbIdOfMediaMovie(FbConnection &db, double mediaId, int listIndex)
{
    FbConnection *connection = UsableConnection(db);
    if (!connection)
        return QVariant();
    try {
        // The IMDB key of the movie at place listIndex on the medium; an engine error gives a null
        // QVariant.
        return FbQuery::scalar(*connection, QStringLiteral("select IMDBID from MOVIE where MEDIA_ID = %1 and "
                                                           "LISTINDEX = %2")
                                                .arg(SqlKey(mediaId))
                                                .arg(listIndex));
    } catch (const FbError &) {
        return QVariant();
    }
}

QString CopyTargetFolder(const QString &chosenFolder, const QString &title, const QString &productionYear,
                         bool severalRecords)
{
    QString folder = QDir::cleanPath(chosenFolder);
    // One record copies straight into the chosen folder; several each get a subfolder. "Alien" and
    // "1979" give "<folder>/Alien (1979)".
    if (!severalRecords)
        return folder;
    const QString year = productionYear.trimmed();
    QString name = folderNameOfTitle(title);
    if (!year.isEmpty())
        name += QStringLiteral(" (") + year + QLatin1Char(')');
    // A title that leaves no name still gets a folder of its own.
    if (name.isEmpty())
        name = QStringLiteral("_");
    return folder + QLatin1Char('/') + name;
}

QList<double> MoviesOfMedium(FbConnection &db, double mediaId)
{
    QList<double> movies;
    FbConnection *connection = UsableConnection(db);
    if (!connection)
        return movies;
    try {
        FbQuery q(*connection);
        q.setSql(QStringLiteral("select MOVIE_ID from MOVIE where MEDIA_ID = ") + SqlKey(mediaId) +
                 QStringLiteral(" order by LISTINDEX"));
        q.open();
        while (q.next())
            movies << q.value(0).toDouble();
    } catch (const FbError &) {
        // The medium's movies as far as they could be read.
    }
    return movies;
}

int CopyMovieFiles(FbConnection &db, double movieId, const QString &targetFolder)
{
    FbConnection *connection = UsableConnection(db);
    if (!connection)
        return 0;
    QStringList files;
    try {
        FbQuery q(*connection);
        q.setSql(QStringLiteral("select * from MOVIEFILES where MOVIE_ID = ") + SqlKey(movieId) +
                 QStringLiteral(" order by LISTINDEX"));
        q.open();
        // The whole list is read before any file is copied.
        while (q.next())
            files << q.value(QStringLiteral("FILEPATH")).toString().trimmed();
    } catch (const FbError &) {
        return 0;
    }
    int copied = 0;
    for (const QString &source : std::as_const(files)) {
        const QString name = fileNameOfPath(source);
        // Blank names and sources that are not regular files are skipped. The target folder is
        // created only when a file is about to be copied.
        if (name.isEmpty() || !QFileInfo(source).isFile() || !QDir().mkpath(targetFolder))
            continue;
        const QString target = QDir(targetFolder).filePath(name);
        // Copying a file onto itself would empty it before reading it.
        if (QFileInfo(target).exists() &&
            QFileInfo(target).canonicalFilePath() == QFileInfo(source).canonicalFilePath())
            continue;
        if (CopyFileContents(source, target))
            ++copied;
    }
    // The count of files copied; a read error gives 0.
    return copied;
}

QString CoverFileFromImage(const QImage &image)
{
    if (image.isNull())
        return QString();
    // A fixed temporary name, so each call replaces the previous picture.
    const QString file = tempFile(QStringLiteral("fullsize_temp.jpg"));
    QFile::remove(file);
    return SaveJpeg(image, file) ? file : QString();
}

bool ApplyCoverToMedium(FbConnection &db, const QString &imageFile, double mediaId)
{
    FbConnection *connection = UsableConnection(db);
    if (!connection)
        return false;
    bool converted = false;
    // The caller's file is never removed; only a converted temporary copy is removed after the
    // store.
    const QString jpeg = jpegFileOf(imageFile, &converted);
    if (jpeg.isEmpty())
        return false;
    const bool stored = StoreCoverFile(db, jpeg, QStringLiteral("FRONTCOVER_BLOB"), mediaId);
    if (converted)
        QFile::remove(jpeg);
    return stored;
}

bool ApplyPersonPicture(FbConnection &db, const QString &imageFile, double personId)
{
    bool converted = false;
    const QString jpeg = jpegFileOf(imageFile, &converted);
    if (jpeg.isEmpty())
        return false;
    // The converted flag is handed to StoreImageFile. This function removes no file itself and
    // does not ask for a usable connection.
    const bool stored = StoreImageFile(db, QStringLiteral("PERSON"), QStringLiteral("PERSON_ID"),
                                       QStringLiteral("PICTURE"), converted, personId, jpeg);
    return stored;
}

int ApplyCoverRule(FbConnection &db, ViewKind kind, const QString &imageFile, const QList<double> &keys)
{
    FbConnection *connection = UsableConnection(db);
    if (!connection || imageFile.isEmpty())
        return 0;
    int applied = 0;
    CommitOrUndo(*connection, nullptr, [&](FbConnection &unit) {
        // A kind without media is taken as persons: only the first key gets the picture.
        if (!FactsOf(kind).hasMedia) {
            if (!keys.isEmpty() && ApplyPersonPicture(unit, imageFile, keys.constFirst())) {
                AnnounceChange(unit, ChangeKind::Person, keys.constFirst());
                ++applied;
            }
        } else {
            // Each medium is tried, and a failed one does not stop the rest.
            for (const double mediaId : keys) {
                if (ApplyCoverToMedium(unit, imageFile, mediaId)) {
                    AnnounceChange(unit, ChangeKind::Media, mediaId);
                    ++applied;
                }
            }
        }
        // The unit is kept only when at least one picture was applied. With 3 media of which 2
        // succeed, this returns 2.
        return applied > 0;
    });
    return applied;
}
