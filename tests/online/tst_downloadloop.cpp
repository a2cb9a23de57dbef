/*
 * Drives DownloadQueueToDatabase over a real collection, with TIMDBRobot fetching fixture pages
 * from a local server and TIMDBDatabaseModule writing what it reads. Each case fills a
 * TDownloadQueue and runs the loop with a RecordingView. It then checks the result's stored,
 * queued and refused titles, the rows in the collection and the queue file left on disk. The
 * server, the definitions pointing at it and one shared collection are set up once, so cases
 * measure row counts before a run and compare differences. Stops come either from the view's stop
 * question or from the user interface's event hook.
 */
#include "TestSupport.h"

#include "OnlineTestSupport.h"
#include "core/LongOperation.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "online/DownloadQueue.h"
#include "online/IMDBDatabaseDatamodule.h"
#include "online/IMDBHelperClassUnit.h"
#include "online/IMDBRobotClassUnit.h"
#include "online/MovieDownloadLoop.h"

namespace {

// Records what the loop shows; the stop button is "pressed" when a chosen title appears, or once
// stopWhen says so.
class RecordingView : public DownloadProgressView
{
public:
    // Log of progress calls: "open" with its maximum, each position, then "close".
    QStringList events;
    // Each title the loop shows, which is the title read from the page rather than the queued
    // Title.
    QStringList titles;
    QString stopAtTitle;
    // A stop button stays pressed.
    mutable bool stop = false;
    // Asked at each stop question until it first returns true; after that, stop answers alone.
    std::function<bool()> stopWhen;

    void openProgress(int maxProgress) override { events << QStringLiteral("open %1").arg(maxProgress); }
    void setProgress(int position) override { events << QString::number(position); }
    void showTitle(const QString &title) override
    {
        titles << title;
        // The stop is set when this title is shown and is seen at the loop's next stop question,
        // partway through that title.
        if (title == stopAtTitle)
            stop = true;
    }
    void showOriginalTitle(const QString &) override {}
    void showTrivia(const QString &) override {}
    void showCover(const QString &) override {}
    void showStatus(const QString &) override {}
    void closeProgress() override { events << QStringLiteral("close"); }
    bool stopRequested() const override
    {
        if (!stop && stopWhen)
            stop = stopWhen();
        return stop;
    }
};

} // namespace

// The download loop against the fixture pages and a real collection.
class TestDownloadLoop : public QObject
{
    Q_OBJECT

    std::unique_ptr<FixtureServer> server;
    std::unique_ptr<RecordingUserInterface> ui;
    TDM1 dm;
    QString queueFile;
    // Counts left by storing tt0300003 alone into a fresh collection; they are computed once and
    // reused by both data rows.
    QMap<QString, int> finished;
    // Path of the collection the loop is switched to in the second row.
    QString second;
    // Row counts of that second collection while still fresh.
    QMap<QString, int> untouched;

    // Runs a one-value query on the shared connection and reads the value as an int, either a
    // count or a number such as SEQNUMBER.
    int count(const QString &sql) { return FbQuery::scalar(dm.MainConnection, sql).toInt(); }

    // Uses the id for both Id and Title with media type 1; the view later shows the title read
    // from the page.
    void queueTitle(TDownloadQueue &queue, const char *id, int seqNumber, int priority = 0)
    {
        auto movie = std::make_unique<TIMDBMovie>();
        movie->Id = QLatin1String(id);
        movie->Title = QLatin1String(id);
        movie->SeqNumber = seqNumber;
        movie->MediaTypeId = 1;
        movie->WI_Priority = priority;
        QVERIFY(queue.add(std::move(movie)));
    }

    // What storing these titles into a fresh collection leaves there.
    QMap<QString, int> countsAfterStoring(const QList<const char *> &ids)
    {
        // Makes a fresh reference collection on dm's main connection; on failure an empty map is
        // returned, which the caller checks.
        if (!dm.CreateRNZDB(TestDatabasePath(QStringLiteral("reference")), false, true, false))
            return {};
        TDownloadQueue queue;
        for (const char *id : ids)
            queueTitle(queue, id, 1);
        TIMDBRobot robot;
        TIMDBDatabaseModule store(dm.MainConnection);
        RecordingView view;
        // No queue file path is passed here.
        DownloadQueueToDatabase(queue, robot, store, view, QString());
        return TableRowCounts(dm.MainConnection);
    }

    QStringList queueFileIds()
    {
        // A fresh queue loaded from the file lists, in file order, the ids left for a later run.
        TDownloadQueue saved;
        saved.load(queueFile);
        QStringList ids;
        for (const auto &movie : saved.items())
            ids << movie->Id;
        return ids;
    }

private slots:
    // The collection made here is shared by all cases, so rows stored by one case remain in the
    // next.
    void initTestCase()
    {
        LoadNumberedLanguageTexts();
        ForceDataFolders();
        server = StartFixtureServer();
        // Points the robot's page addresses at the fixture server.
        ApplyDefinitionLines(FixtureDefinitions(*server));
        QVERIFY(dm.CreateRNZDB(TestDatabasePath(QStringLiteral("downloadloop")), false, true, false));
        queueFile = TestHome() + QStringLiteral("/mq_test.tmp");
    }

    // A fresh user interface per case keeps recorded messages and event hooks from one case out of
    // the next.
    void init() { ui = std::make_unique<RecordingUserInterface>(); }
    void cleanup()
    {
        ui.reset();
        // Removing the queue file means each case sees only what its own run saved.
        QFile::remove(queueFile);
    }

    // Stores two titles in queue order. Progress opens at four and counts up one step at a time,
    // and the second movie's media row keeps the queued sequence number 12. After a full run the
    // queue is empty and no queue file is left.
    void storesEveryQueuedTitleInOrder()
    {
        const int movies = count(QStringLiteral("select count(*) from MOVIE"));
        TDownloadQueue queue;
        queueTitle(queue, "tt0300003", 11);
        queueTitle(queue, "tt0100001", 12);
        TIMDBRobot robot;
        TIMDBDatabaseModule store(dm.MainConnection);
        RecordingView view;
        const DownloadRunResult result = DownloadQueueToDatabase(queue, robot, store, view, queueFile);
        QCOMPARE(result.movieIds.size(), 2);
        QVERIFY(!result.ended);
        QCOMPARE(view.events, QStringList({"open 4", "1", "2", "3", "4", "close"}));
        QCOMPARE(view.titles, QStringList({"The Bell Tower", "The Glass Harbor"}));
        QCOMPARE(count(QStringLiteral("select count(*) from MOVIE")), movies + 2);
        QCOMPARE(count(QStringLiteral("select d.SEQNUMBER from MEDIA d join MOVIE m on m.MEDIA_ID = d.MEDIA_ID "
                                      "where m.MOVIE_ID = %1")
                           .arg(result.movieIds.at(1))),
                 12);
        QVERIFY(queue.isEmpty());
        QVERIFY(!QFile::exists(queueFile));
        QVERIFY(ui->messages.isEmpty());
    }

    // The user stops while the second title's pages come in: the first stays stored, nothing of
    // the second is written, and the queue file keeps the second and third for next time.
    void stopHalfWayStoresNothingOfTheStoppedTitle()
    {
        const int movies = count(QStringLiteral("select count(*) from MOVIE"));
        const int media = count(QStringLiteral("select count(*) from MEDIA"));
        TDownloadQueue queue;
        queueTitle(queue, "tt0300003", 21);
        queueTitle(queue, "tt0500005", 22);
        queueTitle(queue, "tt0100001", 23);
        TIMDBRobot robot;
        TIMDBDatabaseModule store(dm.MainConnection);
        RecordingView view;
        view.stopAtTitle = QStringLiteral("Hana & Kaze");
        // The stop comes when the second title is shown, after the first has been stored.
        const DownloadRunResult result = DownloadQueueToDatabase(queue, robot, store, view, queueFile);
        QVERIFY(result.ended);
        QVERIFY(result.stopped);
        QCOMPARE(result.movieIds.size(), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from MOVIE")), movies + 1);
        QCOMPARE(count(QStringLiteral("select count(*) from MEDIA")), media + 1);
        QCOMPARE(count(QStringLiteral("select count(*) from MOVIE where IMDBID = 500005")), 0);
        QCOMPARE(queueFileIds(), QStringList({"tt0500005", "tt0100001"}));
        // stillQueued names the same titles as the file, in the same order.
        QCOMPARE(result.stillQueued, QStringList({"tt0500005", "tt0100001"}));
        // The progress window is closed even after a stop.
        QCOMPARE(view.events.last(), QStringLiteral("close"));
        // The queue object itself is emptied; what remains is kept only in the file.
        QVERIFY(queue.isEmpty());
    }

    void titleInProgressWhenTheRunEnds_data()
    {
        QTest::addColumn<bool>("closeCollection");
        QTest::newRow("stopped") << false;
        QTest::newRow("another collection opened under the loop") << true;
    }

    // The run ends while the second title is being stored (its movie row written, not yet
    // committed). The first collection then holds exactly what storing the first title alone
    // gives, and a collection opened under the loop gets nothing of the rest of the title.
    void titleInProgressWhenTheRunEnds()
    {
        QFETCH(bool, closeCollection);
        // Made once for both rows: what the finished title alone leaves, and the other collection.
        if (finished.isEmpty()) {
            finished = countsAfterStoring({"tt0300003"});
            second = TestDatabasePath(QStringLiteral("second"));
            QVERIFY(dm.CreateRNZDB(second, false, true, false));
            untouched = TableRowCounts(dm.MainConnection);
        }
        QVERIFY(!finished.isEmpty());
        const QString first = TestDatabasePath(QStringLiteral("first"));
        QVERIFY(dm.CreateRNZDB(first, false, true, false));

        TDownloadQueue queue;
        queueTitle(queue, "tt0300003", 1);
        queueTitle(queue, "tt0100001", 2);
        queueTitle(queue, "tt0500005", 3);
        bool acted = false;
        // Called whenever the loop processes events. It acts once, and only once the second
        // title's movie row is visible on the connection, which is before that row is committed.
        ui->onProcessEvents = [&] {
            // The query is skipped while no collection is connected.
            if (acted || !dm.MainConnection.isConnected() ||
                count(QStringLiteral("select count(*) from MOVIE where IMDBID = 100001")) == 0)
                return;
            acted = true;
            if (!closeCollection) {
                LongOperation::requestStopAll();
                return;
            }
            // Switching the database under the loop stands for another collection being opened,
            // which must receive nothing more from the run.
            dm.MainConnection.setDatabaseName(second);
            QVERIFY(dm.ConnectMainDatabase());
        };
        TIMDBRobot robot;
        TIMDBDatabaseModule store(dm.MainConnection);
        RecordingView view;
        const DownloadRunResult result = DownloadQueueToDatabase(queue, robot, store, view, queueFile);
        // The hook captures locals by reference, so it is removed before they go out of scope.
        ui->onProcessEvents = nullptr;
        QVERIFY(acted);
        // Still connected to the collection opened under the loop: rows written there would
        // count whether committed or not.
        if (closeCollection)
            QCOMPARE(TableRowCounts(dm.MainConnection), untouched);
        QVERIFY(result.ended);
        QCOMPARE(result.stopped, !closeCollection);
        QCOMPARE(result.collectionClosed, closeCollection);
        QCOMPARE(result.movieIds.size(), 1);
        QVERIFY(result.notStored.isEmpty());
        // The second title, taken back, is queued again ahead of the third.
        QCOMPARE(queueFileIds(), QStringList({"tt0100001", "tt0500005"}));
        QVERIFY(ui->messages.isEmpty());
        dm.MainConnection.setDatabaseName(first);
        QVERIFY(dm.ConnectMainDatabase());
        // Back on the first collection, the counts equal those from storing the first title alone,
        // so the second title's uncommitted rows were taken back.
        QCOMPARE(TableRowCounts(dm.MainConnection), finished);
    }

    // The stop comes while the title is being written (its movie row is there, not yet
    // committed): the whole title is taken back and stays queued with the rest.
    void stopWhileWritingTakesTheTitleBack()
    {
        const int movies = count(QStringLiteral("select count(*) from MOVIE"));
        const int media = count(QStringLiteral("select count(*) from MEDIA"));
        const int genres = count(QStringLiteral("select count(*) from GENRE"));
        TDownloadQueue queue;
        queueTitle(queue, "tt0300003", 24);
        queueTitle(queue, "tt0100001", 25);
        TIMDBRobot robot;
        TIMDBDatabaseModule store(dm.MainConnection);
        RecordingView view;
        // True once the first title's movie row is visible, before its commit, so the stop is
        // asked mid-write.
        view.stopWhen = [&] { return count(QStringLiteral("select count(*) from MOVIE")) > movies; };
        const DownloadRunResult result = DownloadQueueToDatabase(queue, robot, store, view, queueFile);
        QVERIFY(result.stopped);
        QVERIFY(result.ended);
        QVERIFY(result.movieIds.isEmpty());
        QVERIFY(result.notStored.isEmpty());
        // Movie, media and genre counts are all back to their starting values: nothing written
        // with the title remains.
        QCOMPARE(count(QStringLiteral("select count(*) from MOVIE")), movies);
        QCOMPARE(count(QStringLiteral("select count(*) from MEDIA")), media);
        QCOMPARE(count(QStringLiteral("select count(*) from GENRE")), genres);
        QCOMPARE(queueFileIds(), QStringList({"tt0300003", "tt0100001"}));
        // The view's question was the run's only.
        QVERIFY(!store.stopRequested);
    }

    // A failing first title ends the run at once. The good title after it is not tried, nothing is
    // stored, both stay queued in order, and one message reaches the user; stopped stays false,
    // which tells a failure from a stop.
    void failingTitleEndsTheRunAndKeepsTheRest()
    {
        const int movies = count(QStringLiteral("select count(*) from MOVIE"));
        TDownloadQueue queue;
        queueTitle(queue, "tt0999999", 31);
        queueTitle(queue, "tt0300003", 32);
        TIMDBRobot robot;
        TIMDBDatabaseModule store(dm.MainConnection);
        RecordingView view;
        const DownloadRunResult result = DownloadQueueToDatabase(queue, robot, store, view, queueFile);
        QVERIFY(result.ended);
        QVERIFY(!result.stopped);
        QCOMPARE(count(QStringLiteral("select count(*) from MOVIE")), movies);
        QCOMPARE(queueFileIds(), QStringList({"tt0999999", "tt0300003"}));
        QCOMPARE(result.stillQueued, QStringList({"tt0999999", "tt0300003"}));
        QCOMPARE(ui->messages.size(), 1);
    }

    // A title the database refuses is named with the engine's message; the next one is stored.
    void refusedTitleIsReportedAndTheRestStored()
    {
        // The exception and trigger make the database refuse any movie titled The Bell Tower, the
        // page title of tt0300003, with the exception's text as the message.
        FbQuery::execute(dm.MainConnection, QStringLiteral("create exception E_NO_BELLS 'no bells here'"));
        FbQuery::execute(dm.MainConnection,
                         QStringLiteral("create trigger T_NO_BELLS for MOVIE before insert as begin "
                                        "if (new.TITLE = 'The Bell Tower') then exception E_NO_BELLS; end"));
        // Committed so the trigger is in force for the loop's writes.
        dm.MainConnection.commitRetaining();
        TDownloadQueue queue;
        queueTitle(queue, "tt0300003", 31);
        queueTitle(queue, "tt0100001", 32);
        TIMDBRobot robot;
        TIMDBDatabaseModule store(dm.MainConnection);
        RecordingView view;
        const DownloadRunResult result = DownloadQueueToDatabase(queue, robot, store, view, queueFile);
        // Dropped before the checks, so a failing check cannot leave the trigger refusing titles
        // in later cases.
        FbQuery::execute(dm.MainConnection, QStringLiteral("drop trigger T_NO_BELLS"));
        FbQuery::execute(dm.MainConnection, QStringLiteral("drop exception E_NO_BELLS"));
        dm.MainConnection.commitRetaining();
        // A refused title is named by its page title.
        QCOMPARE(result.notStored, QStringList{QStringLiteral("The Bell Tower")});
        QVERIFY2(result.notStoredError.contains(QStringLiteral("no bells here")), qPrintable(result.notStoredError));
        QCOMPARE(result.movieIds.size(), 1);
        // The refused title waits in the queue file to be tried again.
        QCOMPARE(queueFileIds(), QStringList{"tt0300003"});
        QCOMPARE(result.stillQueued, QStringList{"tt0300003"});
    }

    // A page without the title's marker (a notice, a changed site) stores nothing; the title stays
    // queued and the reason is given.
    void aPageThatIsNoTitlePageIsNotStored()
    {
        const int media = count(QStringLiteral("select count(*) from MEDIA"));
        FixtureServer::Response notice;
        notice.body = "<html><body><p>We are making changes. Please come back later.</p></body></html>";
        // Replaces tt0300003's page with a notice that lacks the title marker.
        server->setRoute(QStringLiteral("/title/tt0300003/"), notice);
        TDownloadQueue queue;
        queueTitle(queue, "tt0300003", 61);
        TIMDBRobot robot;
        TIMDBDatabaseModule store(dm.MainConnection);
        RecordingView view;
        const DownloadRunResult result = DownloadQueueToDatabase(queue, robot, store, view, queueFile);
        // Routes are cleared right after the run so the override does not reach later cases.
        server->clearRoutes();
        QVERIFY(result.movieIds.isEmpty());
        // With no title read from the page, the id names the title instead.
        QCOMPARE(result.notStored, QStringList{"tt0300003"});
        // The reason begins with T1906 and a blank and names the page path that was read.
        QVERIFY2(result.notStoredError.startsWith(QStringLiteral("T1906 ")) &&
                     result.notStoredError.contains(QStringLiteral("/title/tt0300003/")),
                 qPrintable(result.notStoredError));
        QCOMPARE(count(QStringLiteral("select count(*) from MEDIA")), media);
        QCOMPARE(result.stillQueued, QStringList{"tt0300003"});
    }

    // In wish-list mode the title goes to WANTLIST with the queued priority, here 1, and no movie
    // row is written; result.wanted counts it.
    void wishListModeAddsWantedItems()
    {
        const int movies = count(QStringLiteral("select count(*) from MOVIE"));
        const int wanted = count(QStringLiteral("select count(*) from WANTLIST"));
        TDownloadQueue queue;
        queueTitle(queue, "tt0400004", 0, 1);
        TIMDBRobot robot;
        TIMDBDatabaseModule store(dm.MainConnection);
        store.WantedMode = true;
        RecordingView view;
        const DownloadRunResult result = DownloadQueueToDatabase(queue, robot, store, view, queueFile);
        QCOMPARE(result.wanted, 1);
        QCOMPARE(count(QStringLiteral("select count(*) from WANTLIST")), wanted + 1);
        QCOMPARE(count(QStringLiteral("select PRIORITY from WANTLIST where IMDBID = 400004")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from MOVIE")), movies);
    }

    void queuedSeasonBringsItsEpisodes()
    {
        // The season page of the fixture series tt0600006 is served under tt0200002's season
        // address, and the definitions point at that address for this case only.
        QFile page(FixtureRoot() + QStringLiteral("/season/tt0600006/index.html"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        FixtureServer::Response season;
        season.body = page.readAll();
        server->setRoute(QStringLiteral("/season/tt0200002/"), season);
        ApplyDefinitionLines(FixtureDefinitions(
            *server, {{QStringLiteral("IMDB_SEASON_URL="), server->baseUrl() + QStringLiteral("/season/%s/")}}));
        TDownloadQueue queue;
        auto series = std::make_unique<TIMDBMovie>();
        series->Id = QStringLiteral("tt0200002");
        // Only id and season are set; the season's episodes come from the served page.
        series->SeriesSeason = 2;
        queue.add(std::move(series));
        TIMDBRobot robot;
        TIMDBDatabaseModule store(dm.MainConnection);
        RecordingView view;
        const DownloadRunResult result = DownloadQueueToDatabase(queue, robot, store, view, QString());
        // Restores the standard fixture definitions before any check can end the case early.
        ApplyDefinitionLines(FixtureDefinitions(*server));
        QCOMPARE(result.movieIds.size(), 1);
        const int movieId = result.movieIds.first();
        // Ten episode rows from the season page, all under the one stored movie.
        QCOMPARE(count(QStringLiteral("select count(*) from TVSERIES where MOVIE_ID = %1").arg(movieId)), 10);
        QCOMPARE(FbQuery::scalar(
                     dm.MainConnection,
                     QStringLiteral("select SERIESNAME || '|' || SEASON from MOVIE where MOVIE_ID = %1").arg(movieId))
                     .toString(),
                 QStringLiteral("Northwind Station|2"));
    }

    // Next number: past the queue's largest, past the numbers the collection uses, and never
    // below the largest number of the queue file.
    void nextSequenceNumber()
    {
        // Media rows numbered 501 and 502, with ids 1501 and 1502, stand for numbers the
        // collection already uses.
        for (int seq : {501, 502})
            FbQuery::execute(
                dm.MainConnection,
                QStringLiteral("insert into MEDIA (MEDIA_ID, SEQNUMBER) values (%1, %2)").arg(seq + 1000).arg(seq));
        TDownloadQueue queue;
        queueTitle(queue, "tt0300003", 500);
        // The queue's largest is 500 and the collection's is 502, so the next is 503.
        QCOMPARE(queue.nextSeqNumber(dm.MainConnection), 503);
        queueTitle(queue, "tt0100001", 600);
        // The queue now reaches 600, past the collection, so the next is 601.
        QCOMPARE(queue.nextSeqNumber(dm.MainConnection), 601);
        queue.save(queueFile);
        TDownloadQueue fromFile;
        fromFile.load(queueFile);
        // take(1) leaves 500 as the loaded queue's largest, yet the answer is 600, the largest
        // number saved in the file, rather than 503.
        fromFile.take(1);
        QCOMPARE(fromFile.nextSeqNumber(dm.MainConnection), 600);
        // Rolls back the inserted media rows so the shared collection is as it was before this
        // case.
        dm.MainConnection.rollbackRetaining();
    }
};

RN_TEST_MAIN(TestDownloadLoop)
#include "tst_downloadloop.moc"
