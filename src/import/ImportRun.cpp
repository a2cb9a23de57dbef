#include "import/ImportRun.h"

#include "core/FileNames.h"
#include "core/GlobalFunctions.h"
#include "core/LongOperation.h"
#include "database/FbConnection.h"
#include "database/FbError.h"
#include "database/FbQuery.h"
#include "database/ImageStore.h"
#include "database/MediaDelete.h"
#include "database/RecordHelpers.h"
#include "database/SortTitles.h"
#include "database/UnitOfWork.h"
#include "database/records/DetailStores.h"
#include "database/records/ExistingEntries.h"
#include "database/records/MediaStore.h"
#include "database/records/MovieStore.h"
#include "import/ImportStaging.h"
#include "import/NfoImport.h"
#include "online/AutoUpdateMovieInfo.h"
#include "online/IMDBDatabaseDatamodule.h"
#include "online/IMDBRobotClassUnit.h"
#include "online/MovieDownloadLoop.h"
#include "online/TmdbSource.h"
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

// The files of a row's group, the head's first.
QStringList groupFiles(FbConnection &db, const ReviewRow &row)
{
    QStringList paths;
    FbQuery files(db);
    files.setSql(QStringLiteral("select FILEPATH from IMPORT_MOVIE where PARENT_ID = %1 order by IMPORT_MOVIE_ID")
                     .arg(row.parentId));
    files.open();
    while (files.next())
        paths << files.value(0).toString();
    return paths;
}

void addFiles(FbConnection &db, const ReviewRow &row, double movieId)
{
    if (row.path.isEmpty())
        return;
    const QStringList paths = groupFiles(db, row);
    // A series' folder lists its episodes in the order of their numbers, not of the file names.
    int listIndex = 0;
    for (const QString &path : OrderedByEpisode(paths)) {
        InsertDetailRow(db, DetailList::Files,
                        {{"MOVIE_ID", movieId}, {"LISTINDEX", ++listIndex}, {"FILEPATH", StoredVideoFilePath(path)}});
    }
}

// The medium's title and its sort form, without a new modified date.
void setMediumTitle(FbConnection &db, double mediaId, const QString &title, const QString &sortTitle,
                    const QStringList &moreColumns = {}, const QString &status = {})
{
    MediaRecord media;
    media.FMedia_ID = mediaId;
    media.FTitle = title;
    media.FTitleSort = sortTitle;
    media.FStatus = status;
    MediaStore(db).updateColumns(media, QStringList{QStringLiteral("TITLE"), QStringLiteral("TITLESORT")} + moreColumns,
                                 MediaStore::Stamp::Keep);
}

// A staged row as a new movie: its title, its numbers and the technical data of its file.
MovieRecord stagedMovie(const ReviewRow &row, const QString &title, double mediaId, double movieId)
{
    MovieRecord movie;
    movie.FMedia_ID = mediaId;
    movie.FMovie_ID = movieId;
    movie.FListIndex = 1;
    movie.FImdbID = row.imdbNumber;
    movie.FTitle = title;
    movie.FTitleSort = MakeSortTitle(title);
    movie.FFileCodecName = row.codec;
    movie.FFileFormat = row.format;
    movie.FFileVideoSize = row.videoSize;
    movie.FFileBitRate = int(row.bitRate);
    movie.FFileMaxBitRate = int(row.maxBitRate);
    movie.FFileFrameRate = int(row.frameRate);
    movie.FFileStandard = row.standard;
    movie.FFileResolution = int(row.resolution);
    movie.FTmdbID = row.tmdbId;
    return movie;
}

const QStringList &stagedMovieColumns()
{
    static const QStringList columns =
        QStringList{QStringLiteral("LISTINDEX"), QStringLiteral("IMDBID"), QStringLiteral("TITLE"),
                    QStringLiteral("TITLESORT"), QStringLiteral("TMDBID")} +
        MovieStore::fileColumns();
    return columns;
}

// What the debug file tells of a movie row the engine refused: the values, then the engine's words.
QString stagedMovieText(const MovieRecord &movie, const FbError &error)
{
    return QStringLiteral("MOVIE row refused: MOVIE_ID %1, MEDIA_ID %2, IMDBID %3, TITLE %4, TMDBID %5, "
                          "FILE_CODECNAME %6, FILE_FORMAT %7, FILE_VIDEOSIZE %8, FILE_STANDARD %9\n")
               .arg(SqlKey(movie.FMovie_ID), SqlKey(movie.FMedia_ID), QString::number(movie.FImdbID),
                    QuotedStr(movie.FTitle), QuotedStr(movie.FTmdbID), QuotedStr(movie.FFileCodecName),
                    QuotedStr(movie.FFileFormat), QuotedStr(movie.FFileVideoSize), QuotedStr(movie.FFileStandard)) +
           error.message();
}

void keepUnmatched(FbConnection &db, const QString &stagedTitle, double mediaId, double movieId)
{
    // The year a file name gave goes where a year belongs, not into the title.
    TitleAndYear parts;
    if (!SplitBracketYear(stagedTitle, &parts))
        parts.title = stagedTitle;
    const QString &title = parts.title;
    const QString sortTitle = MakeSortTitle(title);
    setMediumTitle(db, mediaId, title, sortTitle, {QStringLiteral("STATUS")}, QStringLiteral("No Match"));
    MovieRecord movie;
    movie.FMovie_ID = movieId;
    movie.FTitle = title;
    movie.FTitleSort = sortTitle;
    movie.FOrigTitle = title;
    movie.FOrigTitleSort = sortTitle;
    movie.FListIndex = 1;
    QStringList columns = {QStringLiteral("TITLE"), QStringLiteral("TITLESORT"), QStringLiteral("ORIGTITLE"),
                           QStringLiteral("ORIGTITLESORT"), QStringLiteral("LISTINDEX")};
    if (!parts.year.isEmpty()) {
        movie.FProductionYear = parts.year;
        columns << QStringLiteral("PRODUCTIONYEAR");
    }
    MovieStore(db).updateColumns(movie, columns);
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
    setMediumTitle(db, mediaId, title, sortTitle);
}

// A medium and movie made for a staged row, and the running number it took.
struct NewEntry
{
    double mediaId = -1;
    double movieId = -1;
    int seqNumber = 0;
};

// Creates the medium and movie of a row with the cover beside its file. Keys and the running number
// are chosen under the storing lock, as every client chooses them; one that another client took
// first fails as a conflict, for the caller to try again.
NewEntry createEntry(FbConnection &db, const ReviewRow &row, const QString &title, int mediaTypeId, int seqNumberFrom)
{
    WaitForStoringLock(db);
    NewEntry entry;
    entry.mediaId = NextKey(db, QStringLiteral("MEDIA"), QStringLiteral("MEDIA_ID"));
    entry.movieId = NextKey(db, QStringLiteral("MOVIE"), QStringLiteral("MOVIE_ID"));
    if (entry.mediaId < 0 || entry.movieId < 0)
        throw FbError(QStringLiteral("No key could be read for the new entry."));
    entry.seqNumber = NextFreeSeqNumber(db, seqNumberFrom);
    MediaRecord media;
    media.FMedia_ID = entry.mediaId;
    media.FSeqNumber = entry.seqNumber;
    media.FMediaType_ID = mediaTypeId;
    MediaStore(db).insertColumns(media, {QStringLiteral("SEQNUMBER"), QStringLiteral("MEDIATYPE_ID")});
    const MovieRecord movie = stagedMovie(row, title, entry.mediaId, entry.movieId);
    try {
        MovieStore(db).insertColumns(movie, stagedMovieColumns(),
                                     row.tmdbId.isEmpty() ? QStringList{QStringLiteral("TMDBID")} : QStringList());
    } catch (const FbError &e) {
        if (!e.isConflictWithOtherWriter())
            WriteDebugStatement(db, QStringLiteral("debug_sql_2.txt"), stagedMovieText(movie, e));
        throw;
    }
    if (!row.path.isEmpty())
        storeCoverBeside(db, row.path, entry.mediaId);
    return entry;
}

// Where an entry's titles come from: the staged title of a row associated without a download, the
// downloaded names, or the staged title marked "No Match".
enum class EntryTitles { Staged, Downloaded, NoMatch };

// What is left of an entry once its rows exist: its titles, its files, and its staged rows gone.
void completeEntry(FbConnection &db, const ReviewRow &row, const QString &title, const NewEntry &entry,
                   EntryTitles titles, const StoringOptions &options)
{
    switch (titles) {
    case EntryTitles::Staged:
        setMediumTitle(db, entry.mediaId, title, MakeSortTitle(title));
        break;
    case EntryTitles::Downloaded:
        takeDownloadedNames(db, entry.mediaId, entry.movieId);
        break;
    case EntryTitles::NoMatch:
        keepUnmatched(db, title, entry.mediaId, entry.movieId);
        break;
    }
    addFiles(db, row, entry.movieId);
    if (options.ownData)
        options.ownData(db, row.id, entry.mediaId, entry.movieId);
    FbQuery::execute(db, QStringLiteral("delete from IMPORT_MOVIE where PARENT_ID = %1").arg(row.parentId));
}

// Deletes an entry the run could not finish, with what its download wrote, so that nothing of it
// stays and its row waits staged for another run. The engine's message when that failed.
QString takeBack(FbConnection &db, const LongOperation &operation, const NewEntry &entry)
{
    // A collection closed under the run is none of its business any more.
    if (operation.connectionChanged())
        return QString();
    try {
        RunImportUnit(db, [&entry](FbConnection &connection) {
            if (!DeleteMedium(connection, entry.mediaId))
                throw FbError(
                    QStringLiteral("The unfinished entry %1 could not be deleted.").arg(SqlKey(entry.mediaId)));
        });
        return QString();
    } catch (const FbError &e) {
        return e.message();
    }
}

// The description of a row's files, when the options let descriptions be used.
NfoDescription describedRow(FbConnection &db, const StoringOptions &options, const ReviewRow &row)
{
    if (!options.fromNfo || row.path.isEmpty())
        return NfoDescription();
    return DescribeFiles(groupFiles(db, row));
}

// A described row stored whole from its description, with the technical data and files the scan
// found, and its staged rows gone; inside the caller's unit.
NewEntry storeDescribed(FbConnection &db, const ReviewRow &row, const NfoDescription &description, int mediaTypeId,
                        int seqNumberFrom)
{
    WaitForStoringLock(db);
    NewEntry entry;
    entry.seqNumber = NextFreeSeqNumber(db, seqNumberFrom);
    entry.movieId = StoreDescribedEntry(db, description, mediaTypeId, entry.seqNumber);
    entry.mediaId = MediaIdOfMovie(db, entry.movieId);
    MovieRecord technical = stagedMovie(row, row.title, entry.mediaId, entry.movieId);
    MovieStore(db).updateColumns(technical, MovieStore::fileColumns());
    addFiles(db, row, entry.movieId);
    FbQuery::execute(db, QStringLiteral("delete from IMPORT_MOVIE where PARENT_ID = %1").arg(row.parentId));
    return entry;
}

QString withTakeBack(const QString &error, const QString &takeBackError)
{
    return takeBackError.isEmpty() ? error : error + QLatin1Char('\n') + takeBackError;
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

int AutomaticMatch(const QString &rowTitle, const QString &rowPath, const QList<TitleSearchHit> &hits,
                   const QString &rowYear)
{
    if (hits.isEmpty())
        return -1;
    const QString wanted = ComparableTitle(rowTitle);
    const QString first = ComparableTitle(hits.first().Title);
    if (!occursAsWords(first, wanted))
        return -1;
    // A year that is not there would occur in every path.
    const QString year = hits.first().Year.trimmed();
    if (!year.isEmpty() && (rowPath.contains(year) || year == rowYear))
        return 0;
    if (hits.size() > 1 && ComparableTitle(hits.at(1).Title) != first)
        return 0;
    return -1;
}

std::optional<QList<TitleSearchHit>> SearchStagedTitle(TIMDBRobot &robot, const QString &stagedTitle)
{
    TitleAndYear parts;
    const bool withYear = SplitBracketYear(stagedTitle, &parts);
    const bool searched = TmdbIsChosenSource() ? robot.DownloadTmdbTitleCollection(withYear ? parts.title : stagedTitle,
                                                                                   SearchEverything, parts.year)
                                               : robot.DownloadTitleCollection(stagedTitle, SearchEverything);
    if (!searched)
        return std::nullopt;
    QList<TitleSearchHit> hits;
    for (const auto &movie : robot.MovieCollection())
        hits.append({movie->Id, movie->Title, movie->Year, movie->TmdbId});
    return hits;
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
        if (row.associated() || (hooks.describedFile && !row.path.isEmpty() && hooks.describedFile(row.path)))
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
            TitleAndYear parts;
            if (!SplitBracketYear(row.title, &parts))
                parts.title = row.title;
            const int taken = AutomaticMatch(parts.title, row.path, *hits, parts.year);
            if (taken >= 0) {
                const TitleSearchHit &hit = hits->at(taken);
                RunImportUnit(db, [&hit, &row](FbConnection &connection) {
                    FbQuery::execute(connection,
                                     QStringLiteral("update IMPORT_MOVIE set IMDBID = %1, TMDBID = %2 "
                                                    "where IMPORT_MOVIE_ID = %3")
                                         .arg(ImdbNumber(hit.Id))
                                         .arg(hit.TmdbId.isEmpty() ? QStringLiteral("NULL") : QuotedStr(hit.TmdbId))
                                         .arg(row.id));
                });
                ++result.automatic;
                continue;
            }
        }
        if (!hooks.associate)
            continue;
        if (hooks.associate(row.id, row.title, row.path)) {
            ++result.manual;
        } else {
            RunImportUnit(db, [&row](FbConnection &connection) {
                FbQuery::execute(
                    connection,
                    QStringLiteral("update IMPORT_MOVIE set IMDBID = 0 where IMPORT_MOVIE_ID = %1").arg(row.id));
            });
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
    // Every row runs the same statements.
    WriteBatch batch(db);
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
        NewEntry entry;
        bool matched = row.associated();
        try {
            const NfoDescription description = describedRow(db, options, row);
            if (description.described) {
                RunImportUnit(db, [&](FbConnection &connection) {
                    RunInAttempts(connection, [&] {
                        entry = storeDescribed(connection, row, description, mediaTypeId, seqNumberFrom);
                    });
                });
                seqNumberFrom = entry.seqNumber + 1;
                result.stored.append({description.movie.title, entry.movieId, true});
                view.setProgress(int(i + 1));
                continue;
            }
            const bool downloads = row.associated() && options.download != ImportDownload::None;
            // The attempts run inside the unit: an attempt is a savepoint, which a commit would end.
            RunImportUnit(db, [&](FbConnection &connection) {
                RunInAttempts(connection, [&] {
                    entry = createEntry(connection, row, title, mediaTypeId, seqNumberFrom);
                    if (!downloads)
                        completeEntry(connection, row, title, entry,
                                      matched ? EntryTitles::Staged : EntryTitles::NoMatch, options);
                });
            });
            if (downloads) {
                // The download fills the entry in units of its own, so the entry stands committed
                // before it; a failed one leaves nothing of its own behind. An entry the run cannot
                // finish is taken back whole.
                try {
                    matched = fetch(options.download, imdbNumberText(row.imdbNumber), entry.movieId, mediaTypeId);
                    if (operation.stopRequested() || view.stopRequested())
                        throw OperationEnded();
                    RunImportUnit(db, [&](FbConnection &connection) {
                        completeEntry(connection, row, title, entry,
                                      matched ? EntryTitles::Downloaded : EntryTitles::NoMatch, options);
                    });
                } catch (const OperationEnded &) {
                    if (const QString lost = takeBack(db, operation, entry); !lost.isEmpty())
                        throw FbError(lost);
                    throw;
                } catch (const FbError &e) {
                    throw FbError(withTakeBack(e.message(), takeBack(db, operation, entry)), e.engineCode());
                }
            }
            seqNumberFrom = entry.seqNumber + 1;
            result.stored.append({title, entry.movieId, matched});
        } catch (const OperationEnded &) {
            result.stopped = true;
            break;
        } catch (const FbError &e) {
            result.error = e.message();
            result.problem = UnitFailureProblem(e);
            break;
        }
        view.setProgress(int(i + 1));
    }
    view.closeProgress();
    return result;
}

QList<StagedRowAlreadyThere> StagedRowsAlreadyThere(FbConnection &db)
{
    QList<StagedRowAlreadyThere> matches;
    const QList<ReviewRow> rows = reviewRows(db);
    const ExistingEntries existing(db);
    for (const ReviewRow &row : rows) {
        IncomingTitle incoming;
        incoming.imdbNumber = row.imdbNumber;
        incoming.tmdbId = row.tmdbId;
        // A title alone (from a file name or a list) says too little to call two entries one; the
        // seasons of a series share its title, year and numbers.
        if (!row.path.isEmpty()) {
            const NfoDescription description = DescribeFiles({row.path});
            if (description.described && description.movie.kind != NfoKind::Movie)
                continue;
            if (description.described) {
                incoming.title = description.movie.title;
                incoming.year = description.movie.year;
            }
        }
        if (const double movieId = existing.match(incoming); movieId > 0)
            matches.append({row.parentId, row.title, row.path, movieId});
    }
    return matches;
}

QString DefaultImportMediaType(bool folderScan)
{
    return folderScan ? QStringLiteral("Harddrive") : QStringLiteral("DVD");
}
