#include "online/MovieDownloadLoop.h"

#include "core/GlobalFunctions.h"
#include "core/LongOperation.h"
#include "core/OptionTable.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "database/FbConnection.h"
#include "online/DownloadQueue.h"
#include "online/IMDBConstantsUnit.h"
#include "online/IMDBDatabaseDatamodule.h"
#include "online/IMDBHelperClassUnit.h"
#include "online/IMDBRobotClassUnit.h"
#include "online/TitlePageParser.h"
#include "online/TmdbSource.h"

#include <QFile>

#include <utility>

struct DownloadViewHooks::Saved
{
    OnlineHooks hooks;
};

DownloadViewHooks::DownloadViewHooks(DownloadProgressView &view)
    : FSaved(new Saved{onlineHooks()})
{
    OnlineHooks &hooks = onlineHooks();
    hooks.downloadTitle = [&view](const QString &text) { view.showTitle(text); };
    hooks.downloadOriginalTitle = [&view](const QString &text) { view.showOriginalTitle(text); };
    hooks.downloadTrivia = [&view](const QString &text) { view.showTrivia(text); };
    hooks.downloadCover = [&view](const QString &fileName) { view.showCover(fileName); };
    hooks.downloadStatus = [&view](const QString &text) { view.showStatus(text); };
}

DownloadViewHooks::~DownloadViewHooks()
{
    onlineHooks() = FSaved->hooks;
    delete FSaved;
}

namespace {

// What a title downloaded but not stored leaves behind.
void DiscardDownload(TIMDBMovie &movie)
{
    if (!movie.CoverLocalFilename.isEmpty())
        QFile::remove(movie.CoverLocalFilename);
    movie.Clear();
}

// A page on which no title is found is no title page (a challenge, a notice, a changed site):
// nothing of it may be stored as if it were the title. An answer of the movie database names its
// title.
bool HasTitle(const TIMDBMovie &movie)
{
    return movie.TmdbId.isEmpty() ? IsTitlePage(movie.Webpage, Definitions()) : !movie.Title.trimmed().isEmpty();
}

// Stores one downloaded title; false with the reason when it was not stored.
bool StoreTitle(TIMDBMovie &movie, TIMDBDatabaseModule &store, DownloadRunResult &result, QString *error)
{
    if (!HasTitle(movie)) {
        *error = movie.TmdbId.isEmpty() ? GetTextWithArg(Txt::NotATitlePage, movie.GetMovieTitleURL())
                                        : GetTextWithArg(Txt::TmdbWrongAnswer, movie.TmdbId);
        return false;
    }
    if (store.WantedMode) {
        if (!store.AddMovieToWantList(movie)) {
            *error = store.LastError;
            return false;
        }
        ++result.wanted;
        return true;
    }
    const int movieId = store.InsertMovie(movie, movie.MediaTypeId, movie.RegionCode);
    if (movieId == TIMDBDatabaseModule::NotFound) {
        *error = store.LastError;
        return false;
    }
    result.movieIds << movieId;
    if (movie.SeriesSeason > 0) {
        // The title's reader named the series and put the season into the title.
        const QString seriesName = movie.SeriesName.isEmpty() ? movie.Title : movie.SeriesName;
        if (movie.TmdbId.isEmpty())
            store.StoreSeasonEpisodes(movie.Id, seriesName, movie.SeriesSeason, false, movie.Runtime.toInt(), movieId);
        else
            store.StoreSeasonEpisodes(movie.EpisodeCollection, seriesName, movie.SeriesSeason, movie.Runtime.toInt(),
                                      movieId);
    }
    if (!movie.Id.isEmpty() && ReadOptionBool(Option::DownloadRottenTomatoes))
        store.StoreCriticsRating(movie.Id, movieId);
    return true;
}

// Why the movie database gave no title: a title it has nothing of, or whose answer is not what was
// expected, is left out and the run goes on; a wrong key, a busy database or a failed connection
// ends the run.
bool EndsTheRun(TmdbFailure failure)
{
    return failure != TmdbFailure::NotFound && failure != TmdbFailure::WrongShape;
}

// The queue file's titles that are left, for the result; the file goes once it holds none.
void NoteStillQueued(const QString &queueFile, DownloadRunResult &result)
{
    if (queueFile.isEmpty())
        return;
    TDownloadQueue left;
    left.load(queueFile);
    for (const auto &item : left.items())
        result.stillQueued << item->Title;
    if (result.stillQueued.isEmpty())
        QFile::remove(queueFile);
}

// The view's stop button reaches the store for the run, so a stop while a title is being written
// takes that title back.
class StopQuestion
{
public:
    StopQuestion(TIMDBDatabaseModule &store, DownloadProgressView &view)
        : FStore(store)
        , FSaved(store.stopRequested)
    {
        store.stopRequested = [&view] { return view.stopRequested(); };
    }
    ~StopQuestion() { FStore.stopRequested = FSaved; }
    StopQuestion(const StopQuestion &) = delete;
    StopQuestion &operator=(const StopQuestion &) = delete;

private:
    TIMDBDatabaseModule &FStore;
    std::function<bool()> FSaved;
};

} // namespace

DownloadRunResult DownloadQueueToDatabase(TDownloadQueue &queue, TIMDBRobot &robot, TIMDBDatabaseModule &store,
                                          DownloadProgressView &view, const QString &queueFile)
{
    DownloadRunResult result;
    LongOperation operation(SameAttachment(store.targetConnection()));
    // A view may carry a stop of its own (the command-line tool's signals); it counts as the
    // operation's.
    const auto goOn = [&] {
        if (view.stopRequested())
            operation.requestStop();
        return operation.step();
    };
    DownloadViewHooks hooks(view);
    const StopQuestion stopQuestion(store, view);
    view.openProgress(2 * queue.count());
    if (!queueFile.isEmpty())
        queue.save(queueFile);
    TmdbSource tmdb(Definitions(), TmdbApiKey());
    for (int n = 0; n < queue.count(); ++n) {
        TIMDBMovie &movie = queue.at(n);
        const QString queuedLine = QueueLine(movie);
        if (!goOn()) {
            DiscardDownload(movie);
            result.ended = true;
            break;
        }
        if (!movie.TmdbId.isEmpty()) {
            if (!ReadTmdbTitle(tmdb, movie, store.WantedMode)) {
                DiscardDownload(movie);
                if (EndsTheRun(tmdb.LastFailure())) {
                    ShowErrorBox(tmdb.LastError(), QString(), QString());
                    result.ended = true;
                    break;
                }
                result.notStored << movie.Title;
                result.notStoredError = tmdb.LastError();
                view.setProgress(2 * n + 2);
                continue;
            }
        } else if (!robot.DownloadMovieInformation(movie, false, store.WantedMode)) {
            DiscardDownload(movie);
            result.ended = true;
            break;
        }
        // A stop pressed while the pages came in drops this title before anything is written.
        if (!goOn()) {
            DiscardDownload(movie);
            result.ended = true;
            break;
        }
        const qsizetype storedBefore = result.movieIds.size() + result.wanted;
        bool stored = false;
        QString error;
        try {
            stored = StoreTitle(movie, store, result, &error);
        } catch (const OperationEnded &) {
            // The storing module gave up in the middle of the title; the check below ends the run.
        }
        // A stop asked of the view while the title was written counts as the operation's.
        if (view.stopRequested())
            operation.requestStop();
        const bool kept = result.movieIds.size() + result.wanted > storedBefore;
        // A title given up because of a stop or a closed collection was not refused: it stays
        // queued for the next time, unless it was kept (only its episodes were cut short).
        if (!operation.mayGoOn()) {
            if (kept && !queueFile.isEmpty())
                TDownloadQueue::removeLine(queueFile, queuedLine);
            DiscardDownload(movie);
            result.ended = true;
            break;
        }
        if (stored) {
            if (!queueFile.isEmpty())
                TDownloadQueue::removeLine(queueFile, queuedLine);
        } else {
            // Its line stays in the queue file, so that it can be tried again.
            result.notStored << movie.Title;
            result.notStoredError = error;
        }
        view.setProgress(2 * n + 1);
        DiscardDownload(movie);
        view.setProgress(2 * n + 2);
    }
    result.stopped = result.ended && operation.stopRequested();
    result.collectionClosed = result.ended && operation.connectionChanged();
    result.notices = std::exchange(store.Notices, {});
    view.closeProgress();
    NoteStillQueued(queueFile, result);
    queue.clear();
    return result;
}

DownloadRunResult QuickAddQueueToDatabase(TDownloadQueue &queue, TIMDBDatabaseModule &store, DownloadProgressView &view,
                                          const QString &queueFile)
{
    DownloadRunResult result;
    LongOperation operation(SameAttachment(store.targetConnection()));
    DownloadViewHooks hooks(view);
    const StopQuestion stopQuestion(store, view);
    view.openProgress(2 * queue.count());
    if (!queueFile.isEmpty())
        queue.save(queueFile);
    for (int n = 0; n < queue.count(); ++n) {
        if (view.stopRequested())
            operation.requestStop();
        if (!operation.step()) {
            result.ended = true;
            break;
        }
        const TIMDBMovie &movie = queue.at(n);
        view.showTitle(movie.Title);
        const QString seriesName =
            movie.SeriesSeason > 0 ? (movie.SeriesName.isEmpty() ? movie.Title : movie.SeriesName) : QString();
        int movieId = TIMDBDatabaseModule::NotFound;
        try {
            movieId = store.ReadPrimarySource(movie.Id, movie.SeriesSeason, seriesName, movie.RegionCode,
                                              movie.MediaTypeId, TIMDBDatabaseModule::NotFound, movie.SeqNumber);
            view.setProgress(2 * n + 1);
            // The primary entry is committed: a stop during the rest keeps it as it is.
            if (movieId != TIMDBDatabaseModule::NotFound)
                store.ReadSecondarySource(movie.Id, movieId);
        } catch (const OperationEnded &) {
            // The check below ends the run.
        }
        if (view.stopRequested())
            operation.requestStop();
        if (movieId != TIMDBDatabaseModule::NotFound) {
            result.movieIds << movieId;
            if (!queueFile.isEmpty())
                TDownloadQueue::removeLine(queueFile, QueueLine(movie));
        } else if (operation.mayGoOn()) {
            result.notStored << movie.Title;
            result.notStoredError = store.LastError;
        }
        if (!operation.mayGoOn()) {
            result.ended = true;
            break;
        }
        view.setProgress(2 * n + 2);
    }
    result.stopped = result.ended && operation.stopRequested();
    result.collectionClosed = result.ended && operation.connectionChanged();
    result.notices = std::exchange(store.Notices, {});
    view.closeProgress();
    NoteStillQueued(queueFile, result);
    queue.clear();
    return result;
}
