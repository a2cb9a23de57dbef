#include "database/Maintenance.h"

#include "core/FileSystemCase.h"
#include "core/GlobalFunctions.h"
#include "core/LongOperation.h"
#include "core/MediaInfo.h"
#include "core/TextNumbers.h"
#include "database/ChangeNotices.h"
#include "database/DM1_u.h"
#include "database/DatabaseList.h"
#include "database/FbConnection.h"
#include "database/FbQuery.h"
#include "database/MediaDelete.h"
#include "database/RecordHelpers.h"
#include "database/TextIndex.h"
#include "database/UnitOfWork.h"
#include "database/records/MediaStore.h"
#include "database/records/MovieStore.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

bool isNetworkPath(const QString &path)
{
    return path.startsWith(QLatin1String("\\\\")) || path.startsWith(QLatin1String("//"));
}

bool isDrivePath(const QString &path)
{
    return path.size() >= 3 && path.at(0).isLetter() && path.at(1) == QLatin1Char(':') &&
           (path.at(2) == QLatin1Char('\\') || path.at(2) == QLatin1Char('/'));
}

// A number as the SQL text of a whole-number column; empty for text that is no number or does
// not fit.
QString integerLiteral(const QString &value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || number < 0 || number > 2147483647.0)
        return QString();
    return QString::number(qint64(number + 0.5));
}

void appendText(QStringList &lines, const char *column, const QString &value, int length)
{
    if (!value.isEmpty())
        lines << QStringLiteral("%1 = %2, ").arg(QLatin1String(column), QuotedStr(FirstCharacters(value, length)));
}

void appendNumber(QStringList &lines, const char *column, const QString &value)
{
    const QString literal = integerLiteral(value);
    if (!literal.isEmpty())
        lines << QStringLiteral("%1 = %2, ").arg(QLatin1String(column), literal);
}

} // namespace

QStringList DbOpsEntries(const QStringList &listed, const QString &openDatabase, QString *openEntry)
{
    QStringList entries;
    openEntry->clear();
    for (const QString &entry : listed) {
        if (entry.trimmed().isEmpty())
            continue;
        if (openEntry->isEmpty() && DatabaseList::sameDatabaseString(entry, openDatabase)) {
            *openEntry = entry;
            continue;
        }
        if (FbConnection::isLocalDatabaseString(entry) && !QFileInfo::exists(entry))
            continue;
        entries << entry;
    }
    return entries;
}

QStringList DbOpsEntriesToSave(const QStringList &entries, const QString &openEntry)
{
    QStringList result = entries;
    if (!openEntry.isEmpty())
        result << openEntry;
    return result;
}

bool DbOpsListHolds(const QStringList &entries, const QString &databaseString)
{
    for (const QString &entry : entries) {
        if (entry == databaseString || DatabaseList::sameDatabaseString(entry, databaseString))
            return true;
    }
    return false;
}

QString NewDatabasePath(const QString &chosenPath)
{
    const QFileInfo chosen(chosenPath);
    QString name;
    for (const QChar ch : chosen.fileName()) {
        const bool asciiLetter =
            (ch >= QLatin1Char('a') && ch <= QLatin1Char('z')) || (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z'));
        const bool digit = ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
        if (asciiLetter || digit || QStringLiteral(" ()-.").contains(ch))
            name += ch;
    }
    name = name.trimmed();
    const QString stem = name.toLower().remove(QStringLiteral(".fdb")).remove(QLatin1Char('.')).trimmed();
    if (stem.isEmpty())
        return QString();
    QString path = NormalizedDatabaseString(chosen.absolutePath() + QLatin1Char('/') + name);
    if (!path.contains(QLatin1String(".fdb"), Qt::CaseInsensitive))
        path += QStringLiteral(".fdb");
    return path;
}

bool IsFolderPathText(const QString &text)
{
    if (!(text.endsWith(QLatin1Char('\\')) || text.endsWith(QLatin1Char('/'))))
        return false;
    return isDrivePath(text) || isNetworkPath(text) || FbConnection::isLocalDatabaseString(text);
}

bool ReplaceFilePaths(FbConnection &db, const QString &find, const QString &replace, int *changed, QString *error)
{
    static const QList<QPair<QString, QString>> columns = {{QStringLiteral("MOVIE"), QStringLiteral("CLIPPATH")},
                                                           {QStringLiteral("MOVIEFILES"), QStringLiteral("FILEPATH")},
                                                           {QStringLiteral("TVSERIES"), QStringLiteral("FILEPATH")}};
    const QString findText = FileSystemIgnoresCase() ? find.toLower() : find;
    const QString replaceText = FileSystemIgnoresCase() ? replace.toLower() : replace;
    int rows = 0;
    const bool ok = CommitOrUndo(db, error, [&](FbConnection &connection) {
        for (const auto &[table, column] : columns) {
            if (FileSystemIgnoresCase())
                FbQuery::execute(connection, QStringLiteral("update %1 set %2 = lower(%2)").arg(table, column));
            // replace() and position() both match letter case, so the rows chosen are the rows
            // changed; where the file system ignores case every path is lower case by now.
            FbQuery update(connection);
            update.setSql(QStringLiteral("update %1 set %2 = replace(%2, %3, %4) where position(%3 in %2) > 0")
                              .arg(table, column, QuotedStr(findText), QuotedStr(replaceText)));
            update.exec();
            rows += update.rowsAffected();
        }
        // Paths of any movie may have changed: the info pane shows them.
        if (rows > 0)
            AnnounceChange(connection, ChangeKind::Movie, -1);
        return true;
    });
    if (ok && changed)
        *changed = rows;
    return ok;
}

QList<double> MediaWithMissingFiles(FbConnection &db, const std::function<void(int)> &progress)
{
    QList<double> result;
    try {
        FbQuery media(db);
        media.setSql(QStringLiteral("select distinct MEDIA_ID from MOVIE order by MEDIA_ID"));
        media.open();
        QList<double> mediaIds;
        while (media.next())
            mediaIds << media.value(0).toDouble();
        media.close();
        FbQuery files(db);
        files.setSql(QStringLiteral("select M.MOVIE_ID, F.FILEPATH from MOVIE M left join MOVIEFILES F on "
                                    "F.MOVIE_ID = M.MOVIE_ID and F.FILEPATH <> '' where M.MEDIA_ID = :MEDIA_ID"));
        int examined = 0;
        for (const double mediaId : mediaIds) {
            files.setParam(QStringLiteral("MEDIA_ID"), mediaId);
            files.open();
            bool present = false;
            bool missing = false;
            QVariant lastMovie;
            while (files.next()) {
                if (files.value(0) != lastMovie) {
                    lastMovie = files.value(0);
                    ++examined;
                    if (progress)
                        progress(examined);
                }
                const QString path = files.value(1).toString();
                if (path.trimmed().isEmpty())
                    continue;
                if (isNetworkPath(path) || QFileInfo::exists(path))
                    present = true;
                else
                    missing = true;
            }
            files.close();
            if (missing && !present)
                result << mediaId;
        }
    } catch (const FbError &) {
        // What was found before the failure is offered.
    }
    return result;
}

bool DeleteMediaWithoutFiles(FbConnection &db, const QList<double> &mediaIds, QString *error)
{
    return CommitOrUndo(db, error, [&mediaIds](FbConnection &connection) {
        for (const double mediaId : mediaIds) {
            // One that cannot be deleted stays as it was and the others go.
            RunInSavepoint(
                connection,
                [&] {
                    if (!DeleteMedium(connection, mediaId))
                        throw FbError(QStringLiteral("The medium was not deleted"));
                },
                nullptr);
        }
        return true;
    });
}

QString TechnicalDataUpdate(double movieId, const VideoFileData &data)
{
    QStringList lines;
    appendText(lines, "FILE_CODECNAME", data.codecName, 20);
    appendText(lines, "FILE_FORMAT", data.format, 25);
    if (!data.width.isEmpty())
        appendText(lines, "FILE_VIDEOSIZE", data.width + QLatin1Char('x') + data.height, 11);
    appendNumber(lines, "FILE_BITRATE", data.bitRate);
    appendNumber(lines, "FILE_MAXBITRATE", data.maxBitRate);
    appendNumber(lines, "FILE_FRAMERATE", data.frameRate);
    appendText(lines, "FILE_STANDARD", data.standard, 15);
    appendNumber(lines, "FILE_RESOLUTION", data.resolution);
    if (lines.isEmpty())
        return QString();
    return MovieStore::fileDataStatement(lines, movieId);
}

bool FillTechnicalFileData(FbConnection &db, MediaInfoReader &reader, QString *error, int *updated)
{
    if (updated)
        *updated = 0;
    if (!reader.isAvailable()) {
        if (error)
            *error = reader.loadError();
        return false;
    }
    LongOperation operation(SameAttachment(db));
    struct FileRow
    {
        double movieId;
        QString path;
    };
    QList<FileRow> rows;
    // A stop keeps the files read so far; a failure keeps none of them.
    const bool ok = CommitOrUndo(db, error, [&](FbConnection &connection) {
        FbQuery select(connection);
        select.setSql(QStringLiteral("select MOVIE_ID, FILEPATH from MOVIEFILES where LISTINDEX = 1"));
        select.open();
        while (select.next())
            rows.append({select.value(0).toDouble(), select.value(1).toString()});
        select.close();
        ShowWait(GetText(Txt::FileDataCompletion), int(rows.size()));
        for (int i = 0; i < rows.size(); ++i) {
            VideoFileData data;
            if (ReadVideoFileData(reader, rows.at(i).path, &data)) {
                const QString update = TechnicalDataUpdate(rows.at(i).movieId, data);
                if (!update.isEmpty()) {
                    FbQuery::execute(connection, update);
                    AnnounceChange(connection, ChangeKind::Movie, rows.at(i).movieId);
                    if (updated)
                        ++*updated;
                }
            }
            SetWaitProgress(i + 1);
            if (!operation.step())
                break;
        }
        // Another collection is open now: nothing of this one may be committed there.
        return !operation.connectionChanged();
    });
    if (!ok && updated)
        *updated = 0;
    HideWait();
    return ok;
}

QString RenumberOrderExpression(const QString &column)
{
    const QString upper = column.trimmed().toUpper();
    static const QStringList mediaColumns = {QStringLiteral("TITLESORT"), QStringLiteral("SEQNUMBER"),
                                             QStringLiteral("BUYDATE"), QStringLiteral("DATE_ADDED"),
                                             QStringLiteral("MEDIA_ID")};
    static const QStringList movieColumns = {QStringLiteral("RELEASEDATE"), QStringLiteral("THEATERDATE"),
                                             QStringLiteral("PRODUCTIONYEAR")};
    if (upper == QLatin1String("TITLE"))
        return QStringLiteral("TITLESORT");
    if (mediaColumns.contains(upper))
        return upper;
    if (movieColumns.contains(upper))
        return QStringLiteral("(select min(MOVIE.%1) from MOVIE where MOVIE.MEDIA_ID = MEDIA.MEDIA_ID)").arg(upper);
    return QString();
}

bool RenumberMedia(FbConnection &db, const QString &column, bool descending, int firstNumber, QString *error,
                   QString *problem)
{
    const QString order = RenumberOrderExpression(column);
    if (order.isEmpty()) {
        if (error)
            *error = QStringLiteral("No order for %1").arg(column);
        return false;
    }
    const QString select = QStringLiteral("select MEDIA_ID from MEDIA order by %1 %2, MEDIA_ID")
                               .arg(order, descending ? QStringLiteral("DESC") : QStringLiteral("ASC"));
    LongOperation operation(SameAttachment(db));
    const bool ok = CommitOrUndo(
        db, error,
        [&](FbConnection &connection) {
            QList<double> keys;
            FbQuery media(connection);
            media.setSql(select);
            media.open();
            while (media.next())
                keys << media.value(0).toDouble();
            media.close();
            ShowWait(GetText(Txt::PleaseWait), int(keys.size()));
            MediaStore store(connection);
            MediaRecord medium;
            medium.FSeqNumber = firstNumber;
            for (int i = 0; i < keys.size(); ++i) {
                medium.FMedia_ID = keys.at(i);
                store.updateColumns(medium, {QStringLiteral("SEQNUMBER")}, MediaStore::Stamp::Keep);
                ++medium.FSeqNumber;
                SetWaitProgress(i + 1);
                // Half a re-numbering would leave numbers twice: a stop undoes all of it.
                if (!operation.step())
                    return false;
            }
            return true;
        },
        problem);
    HideWait();
    return ok;
}

bool RebuildSearchIndex(FbConnection &db, QString *error)
{
    ShowWait(GetText(Txt::BuildingTextIndex));
    const bool ok = CommitOrUndo(db, error, [](FbConnection &connection) {
        RebuildTextIndex(connection);
        return true;
    });
    HideWait();
    return ok;
}
