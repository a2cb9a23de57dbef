#include "import/ImportRun.h"

#include "core/GlobalFunctions.h"
#include "core/LongOperation.h"
#include "database/ChangeNotices.h"
#include "database/FbConnection.h"
#include "database/FbError.h"
#include "database/FbQuery.h"
#include "database/ImageStore.h"
#include "database/RecordHelpers.h"
#include "database/SortTitles.h"
#include "database/UnitOfWork.h"
#include "database/records/DetailStores.h"
#include "import/ImportStaging.h"
#include "online/AutoUpdateMovieInfo.h"
#include "online/IMDBDatabaseDatamodule.h"
#include "online/MovieDownloadLoop.h"
#include "reports/VideoFiles.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr int kTitleLength = 150;

struct ReviewRow
{
    int id = 0;
    int parentId = 0;
    int imdbNumber = 0;
    // The movie database's id of the title the row was associated with; empty when none.
    QString tmdbId;
    QString title;
    QString path;
    QString codec;
    QString format;
    QString videoSize;
    qint64 bitRate = 0;
    qint64 maxBitRate = 0;
    qint64 frameRate = 0;
    QString standard;
    qint64 resolution = 0;

    bool associated() const { return imdbNumber > 0 || !tmdbId.isEmpty(); }
};

QList<ReviewRow> reviewRows(FbConnection &db)
{
    QList<ReviewRow> rows;
    FbQuery query(db);
    // Without grouping every row heads its own group, so the heads are every row.
    query.setSql(ReviewQuerySql(true));
    query.open();
    while (query.next()) {
        ReviewRow row;
        row.id = query.value(QStringLiteral("IMPORT_MOVIE_ID")).toInt();
        row.parentId = query.value(QStringLiteral("PARENT_ID")).toInt();
        row.imdbNumber = query.value(QStringLiteral("IMDBID")).toInt();
        row.tmdbId = query.value(QStringLiteral("TMDBID")).toString().trimmed();
        row.title = query.value(QStringLiteral("TITLE")).toString();
        row.path = query.value(QStringLiteral("FILEPATH")).toString();
        row.codec = query.value(QStringLiteral("FILE_CODECNAME")).toString();
        row.format = query.value(QStringLiteral("FILE_FORMAT")).toString();
        row.videoSize = query.value(QStringLiteral("FILE_VIDEOSIZE")).toString();
        row.bitRate = query.value(QStringLiteral("FILE_BITRATE")).toLongLong();
        row.maxBitRate = query.value(QStringLiteral("FILE_MAXBITRATE")).toLongLong();
        row.frameRate = query.value(QStringLiteral("FILE_FRAMERATE")).toLongLong();
        row.standard = query.value(QStringLiteral("FILE_STANDARD")).toString();
        row.resolution = query.value(QStringLiteral("FILE_RESOLUTION")).toLongLong();
        rows << row;
    }
    return rows;
}

bool isWordCharacter(const QString &text, qsizetype at)
{
    return at >= 0 && at < text.size() && text.at(at).isLetterOrNumber();
}

// needle occurs in text with no letter or digit glued to either end: "alien" is in "alien 1979"
// but not in "aliens".
bool occursAsWords(const QString &needle, const QString &text)
{
    if (needle.isEmpty())
        return false;
    for (qsizetype at = text.indexOf(needle); at >= 0; at = text.indexOf(needle, at + 1)) {
        if (!isWordCharacter(text, at - 1) && !isWordCharacter(text, at + needle.size()))
            return true;
    }
    return false;
}

QString imdbNumberText(int number)
{
    return QString::number(number);
}

// The picture beside a video file ("movie.avi" and "movie.jpg") as the medium's cover.
void storeCoverBeside(FbConnection &db, const QString &videoFile, double mediaId)
{
    const QFileInfo video(QDir::fromNativeSeparators(videoFile));
    const QString stem = video.absolutePath() + QLatin1Char('/') + video.completeBaseName();
    QString cover;
    for (const QString &ending : {QStringLiteral(".jpg"), QStringLiteral(".JPG"), QStringLiteral(".Jpg")}) {
        if (QFileInfo::exists(stem + ending)) {
            cover = stem + ending;
            break;
        }
    }
    if (cover.isEmpty())
        return;
    const QString copy = GetTempFolder() + QStringLiteral("/thumb_temp.jpg");
    QFile::remove(copy);
    if (!CopyFileContents(cover, copy))
        return;
    StoreImageFile(db, QStringLiteral("MEDIA_GFX"), QStringLiteral("MEDIA_ID"), QStringLiteral("FRONTCOVER_BLOB"),
                   false, mediaId, copy);
    if (ReadThumbnailSize(db) > 13)
        ShrinkJpegFile(copy, 400, 574);
    else
        ShrinkJpegFile(copy, 200, 287);
    StoreImageFile(db, QStringLiteral("MEDIA"), QStringLiteral("MEDIA_ID"), QStringLiteral("FRONTCOVER_BLOB"), true,
                   mediaId, copy);
}

void addFiles(FbConnection &db, const ReviewRow &row, double movieId)
{
    if (row.path.isEmpty())
        return;
    QStringList paths;
    FbQuery files(db);
    files.setSql(QStringLiteral("select FILEPATH from IMPORT_MOVIE where PARENT_ID = %1 order by IMPORT_MOVIE_ID")
                     .arg(row.parentId));
    files.open();
    while (files.next())
        paths << files.value(0).toString();
    files.close();
    int listIndex = 0;
    for (const QString &path : paths) {
        InsertDetailRow(db, DetailList::Files,
                        {{"MOVIE_ID", movieId}, {"LISTINDEX", ++listIndex}, {"FILEPATH", StoredVideoFilePath(path)}});
    }
}

void keepUnmatched(FbConnection &db, const QString &title, double mediaId, double movieId)
{
    const QString quotedTitle = QuotedStr(title);
    const QString sortTitle = QuotedStr(MakeSortTitle(title));
    FbQuery::execute(db, QStringLiteral("update MEDIA set TITLE = %1, TITLESORT = %2, STATUS = 'No Match' "
                                        "where MEDIA_ID = %3")
                             .arg(quotedTitle, sortTitle, SqlKey(mediaId)));
    FbQuery::execute(db, QStringLiteral("update MOVIE set TITLE = %1, TITLESORT = %2, ORIGTITLE = %1, "
                                        "ORIGTITLESORT = %2, LISTINDEX = 1 where MOVIE_ID = %3")
                             .arg(quotedTitle, sortTitle, SqlKey(movieId)));
}

void takeDownloadedNames(FbConnection &db, double mediaId, double movieId)
{
    FbQuery movie(db);
    movie.setSql(QStringLiteral("select TITLE, TITLESORT from MOVIE where MOVIE_ID = ") + SqlKey(movieId));
    movie.open();
    if (!movie.next())
        return;
    const QString title = movie.value(0).toString();
    const QString sortTitle = movie.value(1).toString();
    movie.close();
    FbQuery::execute(db, QStringLiteral("update MEDIA set TITLE = %1, TITLESORT = %2 where MEDIA_ID = %3")
                             .arg(QuotedStr(title), QuotedStr(sortTitle), SqlKey(mediaId)));
}

} // namespace

QString ComparableTitle(const QString &title)
{
    QString kept;
    for (const QChar c : title.toLower()) {
        if (c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('(') || c == QLatin1Char(')') ||
            c == QLatin1Char('-') || c == QLatin1Char('.'))
            kept += c;
    }
    return kept.trimmed();
}

int AutomaticMatch(const QString &rowTitle, const QString &rowPath, const QList<TitleSearchHit> &hits)
{
    if (hits.isEmpty())
        return -1;
    const QString wanted = ComparableTitle(rowTitle);
    const QString first = ComparableTitle(hits.first().Title);
    if (!occursAsWords(first, wanted))
        return -1;
    // A year that is not there would occur in every path.
    const QString year = hits.first().Year.trimmed();
    if (!year.isEmpty() && rowPath.contains(year))
        return 0;
    if (hits.size() > 1 && ComparableTitle(hits.at(1).Title) != first)
        return 0;
    return -1;
}

AssociationResult AssociateStagedRows(FbConnection &db, bool manual, const AssociationHooks &hooks)
{
    AssociationResult result;
    // Empty numbers of the technical data are read as 0 (reviewRows) rather than written as 0
    // first: that update rewrote every staged row of a text list in one transaction.
    const QList<ReviewRow> rows = reviewRows(db);
    LongOperation operation(SameAttachment(db));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!operation.step()) {
            result.stopped = true;
            break;
        }
        const ReviewRow &row = rows.at(i);
        if (hooks.showRow)
            hooks.showRow(int(rows.size() - i - 1), row.title, i + 1 < rows.size() ? rows.at(i + 1).title : QString());
        if (row.associated())
            continue;
        if (!manual && hooks.search) {
            const std::optional<QList<TitleSearchHit>> hits = hooks.search(row.title);
            if (!operation.mayGoOn()) {
                result.stopped = true;
                break;
            }
            if (!hits) {
                result.searchFailed = true;
                break;
            }
            const int taken = AutomaticMatch(row.title, row.path, *hits);
            if (taken >= 0) {
                const TitleSearchHit &hit = hits->at(taken);
                FbQuery::execute(db, QStringLiteral("update IMPORT_MOVIE set IMDBID = %1, TMDBID = %2 where "
                                                    "IMPORT_MOVIE_ID = %3")
                                         .arg(ImdbNumber(hit.Id))
                                         .arg(hit.TmdbId.isEmpty() ? QStringLiteral("NULL") : QuotedStr(hit.TmdbId))
                                         .arg(row.id));
                db.commitRetaining();
                ++result.automatic;
                continue;
            }
        }
        if (!hooks.associate)
            continue;
        if (hooks.associate(row.id, row.title, row.path)) {
            ++result.manual;
        } else {
            FbQuery::execute(
                db, QStringLiteral("update IMPORT_MOVIE set IMDBID = 0 where IMPORT_MOVIE_ID = %1").arg(row.id));
            db.commitRetaining();
        }
    }
    return result;
}

ImportDownloader StandardImportDownloader(FbConnection &db)
{
    return [&db](ImportDownload kind, const QString &imdbNumber, double movieId, int mediaTypeId) {
        TMovieCompletion worker(db);
        // The movie database answers one request per title: a quick download from it is its full one.
        if (kind == ImportDownload::Quick && !worker.UseTmdb && imdbNumber.toInt() > 0) {
            TIMDBDatabaseModule store(db);
            const int stored = store.ReadPrimarySource(imdbNumber, 0, QString(), 0, mediaTypeId, int(movieId));
            if (stored == TIMDBDatabaseModule::NotFound)
                return false;
            store.ReadSecondarySource(imdbNumber, stored);
            return true;
        }
        if (kind != ImportDownload::None)
            return worker.ImdbCompletition(imdbNumber, movieId, CompletionRecord::None, true, true);
        return false;
    };
}

StoringResult StoreStagedRows(FbConnection &db, const StoringOptions &options, DownloadProgressView &view,
                              const ImportDownloader &download)
{
    StoringResult result;
    const ImportDownloader fetch = download ? download : StandardImportDownloader(db);
    QList<ReviewRow> rows;
    try {
        rows = reviewRows(db);
    } catch (const FbError &e) {
        result.error = e.message();
        return result;
    }
    LongOperation operation(SameAttachment(db));
    view.openProgress(int(rows.size()));
    const int mediaTypeId =
        LookupId(db, QStringLiteral("MEDIATYPE"), QStringLiteral("MEDIATYPE_ID"), options.mediaTypeName);
    // Every number below the one just taken is in use, so the search for the next one starts after
    // it instead of walking all the numbers again for every row.
    int seqNumberFrom = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!operation.step() || view.stopRequested()) {
            result.stopped = true;
            break;
        }
        const ReviewRow &row = rows.at(i);
        const QString title = FirstCharacters(row.title, kTitleLength).trimmed();
        view.showTitle(title);
        QString sql;
        try {
            double mediaId = -1;
            double movieId = -1;
            int seqNumber = 0;
            // Keys and the running number are chosen under the storing lock, as every client
            // chooses them; one that another client took first is chosen again.
            RunUnderStoringLock(db, [&] {
                mediaId = NextKey(db, QStringLiteral("MEDIA"), QStringLiteral("MEDIA_ID"));
                movieId = NextKey(db, QStringLiteral("MOVIE"), QStringLiteral("MOVIE_ID"));
                if (mediaId < 0 || movieId < 0)
                    throw FbError(QStringLiteral("No key could be read for the new entry."));
                seqNumber = NextFreeSeqNumber(db, seqNumberFrom);
                FbQuery::execute(db, QStringLiteral("insert into MEDIA (MEDIA_ID, SEQNUMBER, MEDIATYPE_ID, DATE_ADDED, "
                                                    "DATE_MODIFIED) values (%1, %2, %3, CURRENT_DATE, CURRENT_DATE)")
                                         .arg(SqlKey(mediaId))
                                         .arg(seqNumber)
                                         .arg(mediaTypeId));
                sql = QStringLiteral("insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, IMDBID, TITLE, TITLESORT, "
                                     "FILE_CODECNAME, FILE_FORMAT, FILE_VIDEOSIZE, FILE_BITRATE, FILE_MAXBITRATE, "
                                     "FILE_FRAMERATE, FILE_STANDARD, FILE_RESOLUTION, TMDBID) values (%1, %2, 1, %3, "
                                     "%4, %5, %6, %7, %8, %9, %10, %11, %12, %13, %14)")
                          .arg(SqlKey(mediaId), SqlKey(movieId))
                          .arg(row.imdbNumber)
                          .arg(QuotedStr(title), QuotedStr(MakeSortTitle(title)), QuotedStr(row.codec),
                               QuotedStr(row.format), QuotedStr(row.videoSize))
                          .arg(row.bitRate)
                          .arg(row.maxBitRate)
                          .arg(row.frameRate)
                          .arg(QuotedStr(row.standard))
                          .arg(row.resolution)
                          .arg(row.tmdbId.isEmpty() ? QStringLiteral("NULL") : QuotedStr(row.tmdbId));
                try {
                    FbQuery::execute(db, sql);
                } catch (const FbError &e) {
                    if (!e.isConflictWithOtherWriter())
                        WriteDebugStatement(db, QStringLiteral("debug_sql_2.txt"), sql);
                    throw;
                }
                FbQuery::execute(db,
                                 QStringLiteral("insert into MEDIA_GFX (MEDIA_ID) values (%1)").arg(SqlKey(mediaId)));
                AnnounceChange(db, ChangeKind::Media, mediaId);
                AnnounceChange(db, ChangeKind::Movie, movieId);
            });
            if (!row.path.isEmpty())
                storeCoverBeside(db, row.path, mediaId);
            // The downloads write and commit in the same transaction: the entry is theirs to fill,
            // and what a failed one wrote is rolled back to it.
            const bool downloads = row.associated() && options.download != ImportDownload::None;
            if (downloads)
                db.commitRetaining();
            bool matched = false;
            if (row.associated() && !downloads) {
                matched = true;
                FbQuery::execute(db, QStringLiteral("update MEDIA set TITLE = %1, TITLESORT = %2 where MEDIA_ID = %3")
                                         .arg(QuotedStr(title), QuotedStr(MakeSortTitle(title)), SqlKey(mediaId)));
            } else if (row.associated() &&
                       fetch(options.download, imdbNumberText(row.imdbNumber), movieId, mediaTypeId)) {
                matched = true;
                takeDownloadedNames(db, mediaId, movieId);
            } else {
                // What a failed download wrote is taken back; the entry keeps the staged title.
                if (row.associated())
                    db.rollbackRetaining();
                keepUnmatched(db, title, mediaId, movieId);
            }
            addFiles(db, row, movieId);
            FbQuery::execute(db, QStringLiteral("delete from IMPORT_MOVIE where PARENT_ID = %1").arg(row.parentId));
            db.commitRetaining();
            seqNumberFrom = seqNumber + 1;
            result.stored.append({title, movieId, matched});
        } catch (const OperationEnded &) {
            if (LongOperation::onItsConnection())
                db.rollbackRetaining();
            result.stopped = true;
            break;
        } catch (const FbError &e) {
            result.error = e.message();
            result.problem = UnitFailureProblem(e);
            if (LongOperation::onItsConnection())
                db.rollbackRetaining();
            break;
        }
        view.setProgress(int(i + 1));
    }
    view.closeProgress();
    return result;
}

QString DefaultImportMediaType(bool folderScan)
{
    return folderScan ? QStringLiteral("Harddrive") : QStringLiteral("DVD");
}
