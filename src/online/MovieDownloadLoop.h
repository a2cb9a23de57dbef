#pragma once

#include <QStringList>

#include <QList>
#include <QString>

class TDownloadQueue;
class TIMDBDatabaseModule;
class TIMDBRobot;

// What a download shows while it runs: the download window implements it, the command-line tool
// prints it. The same operations serve the import's downloads.
class DownloadProgressView
{
public:
    virtual ~DownloadProgressView() = default;
    // Each part shows nothing unless the view has a place for it.
    // Shows the view; a progress bar only when maxProgress is above 1.
    virtual void openProgress(int /*maxProgress*/) {}
    virtual void setProgress(int /*position*/) {}
    virtual void showTitle(const QString & /*title*/) {}
    virtual void showOriginalTitle(const QString & /*title*/) {}
    virtual void showTrivia(const QString & /*trivia*/) {}
    // A cover picture file; empty clears the cover.
    virtual void showCover(const QString & /*fileName*/) {}
    virtual void showStatus(const QString & /*text*/) {}
    virtual void closeProgress() {}
    // True once the view was asked to stop the download (a stop of its own, beside the running
    // operation's: LongOperation).
    virtual bool stopRequested() const { return false; }
};

// Routes the scrapers' title, original title, trivia, cover and status texts to a view while it
// lives, and restores the previous routes afterwards.
class DownloadViewHooks
{
public:
    explicit DownloadViewHooks(DownloadProgressView &view);
    ~DownloadViewHooks();
    DownloadViewHooks(const DownloadViewHooks &) = delete;
    DownloadViewHooks &operator=(const DownloadViewHooks &) = delete;

private:
    struct Saved;
    Saved *FSaved;
};

struct DownloadRunResult
{
    // The movie numbers of the titles stored in the collection, in queue order.
    QList<int> movieIds;
    // Wish-list entries added.
    int wanted = 0;
    // Titles fetched but refused by the database (nothing of them stays), and the engine's message
    // of the last one.
    QStringList notStored;
    QString notStoredError;
    // The run ended before its last title: a page could not be fetched, the user stopped it, or
    // the collection was closed under it. The titles not yet done stay in the queue file.
    bool ended = false;
    bool stopped = false;
    bool collectionClosed = false;
    // The titles the queue file keeps for the next time, as they were queued: those the run did
    // not reach and those not stored.
    QStringList stillQueued;
    // Queued running numbers another user took meanwhile, each with the number its medium was
    // stored under instead, as the user is told.
    QStringList notices;
};

// Downloads every queued title in queue order and stores it: as a wish-list entry in wish-list
// mode (store.WantedMode), otherwise as a new medium and movie with its media type and region
// code, followed by the episodes of a queued season. A page that is no title page is not stored.
// Every stored title leaves the queue file (none when queueFile is empty); one that was not stored
// stays in it. The run is a LongOperation on the store's connection: a title that cannot be fetched, a
// stop, or a collection closed under it ends the run; the title in progress is then not stored
// (rolled back), even when the stop comes while it is being written; the titles finished stay. The
// queue is empty afterwards; the queue file is removed once it holds nothing.
DownloadRunResult DownloadQueueToDatabase(TDownloadQueue &queue, TIMDBRobot &robot, TIMDBDatabaseModule &store,
                                          DownloadProgressView &view, const QString &queueFile);
// The same run by QuickAdd: each queued title from the open movie data service
// (TIMDBDatabaseModule::ReadPrimarySource, with its media type, region code, running number and
// season), then what the title page adds (ReadSecondarySource). A title the service cannot give is
// not stored (notStored, with the reason) and stays queued; the run goes on with the next. The
// queue file, the stop and a closed collection work as in DownloadQueueToDatabase.
DownloadRunResult QuickAddQueueToDatabase(TDownloadQueue &queue, TIMDBDatabaseModule &store, DownloadProgressView &view,
                                          const QString &queueFile);
