/*
 * Checks how movie data is filled in from IMDb pages served by the local fixture server. Single
 * movies are completed through TMovieCompletion::ImdbCompletition, and lists go through
 * UpdateMovieInfo, reporting to a RecordingView. The tests cover which fields are kept or
 * overwritten for each kind of record, repeated runs, the chosen parts, covers, failing pages, a
 * stop part way, and a movie undone as a whole. initTestCase loads the numbered language texts, so
 * messages and status lines read "T<n>" and a test can tell which text was used. init clears the
 * settings, installs fresh fixture definitions, clears the server's routes and request log, and
 * empties the movie tables before each test.
 */
#include "TestSupport.h"

#include "OnlineTestSupport.h"
#include "core/GlobalFunctions.h"
#include "core/LongOperation.h"
#include "core/OptionTable.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "database/ImageStore.h"
#include "online/AutoUpdateMovieInfo.h"
#include "online/IMDBHelperClassUnit.h"
#include "online/MovieDownloadLoop.h"

#include <QFile>
#include <QImage>

namespace {

// The title page tt0100001 as the fixture serves it, and what it reads as.
const QString kTitle = QStringLiteral("The Glass Harbor");
// The tagline the fixture's title page yields. Filled movies are recognised by it, since addMovie
// stores an empty one.
const QString kTagline = QStringLiteral("Some doors open only once.");

// A download view that records what it was told and can stop the run at a chosen step.
class RecordingView : public DownloadProgressView
{
public:
    // Keeps the maximum progress the run opened with. -1 means it was never opened.
    void openProgress(int maxProgress) override { opened = maxProgress; }
    void setProgress(int position) override { progress = position; }
    // Only titles of the form "Movie NN" are kept. These are the target titles in the stop test,
    // so current names the movie being worked on there.
    void showTitle(const QString &title) override
    {
        if (title.startsWith(QLatin1String("Movie ")))
            current = title;
    }
    void showOriginalTitle(const QString &) override {}
    void showTrivia(const QString &) override {}
    void showCover(const QString &) override {}
    void showStatus(const QString &text) override
    {
        // Asks every long operation to stop when the chosen status text arrives for the chosen
        // movie. The run is stopped part way through that movie, not between movies.
        if (!stopAtTitle.isEmpty() && current == stopAtTitle && text == stopAtStatus)
            LongOperation::requestStopAll();
    }
    void closeProgress() override { closed = true; }

    int opened = -1;
    int progress = 0;
    bool closed = false;
    QString current;
    QString stopAtTitle;
    QString stopAtStatus;
};

} // namespace

class TestAutoUpdate : public QObject
{
    Q_OBJECT

    RecordingUserInterface ui;
    // The data module with the test database. CreateRNZDB in initTestCase opens its main
    // connection.
    TDM1 dm;
    std::unique_ptr<FixtureServer> server;

    FbConnection &db() { return dm.MainConnection; }
    void sql(const QString &statement) { FbQuery::execute(db(), statement); }
    QVariant scalar(const QString &select) { return FbQuery::scalar(db(), select); }
    // where is pasted in unchanged after "where", so callers pass a complete condition such as
    // "MOVIE_ID = 1".
    int count(const QString &table, const QString &where)
    {
        return scalar(QStringLiteral("select count(*) from ") + table + QStringLiteral(" where ") + where).toInt();
    }
    QVariantMap movie(double id)
    {
        return SelectRow(db(), QStringLiteral("select * from MOVIE where MOVIE_ID = %1").arg(id));
    }

    // A medium with one movie of that IMDb number; the other columns as given ("PLOT = 'x'").
    void addMovie(int id, int imdbId, const QString &title, const QString &assignments = QString())
    {
        // MEDIA_ID and MOVIE_ID take the same value, so a test can refer to medium and movie by
        // one number.
        sql(QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE) values (%1, '%2')").arg(id).arg(title));
        sql(QStringLiteral("insert into MEDIA_GFX (MEDIA_ID) values (%1)").arg(id));
        // An empty TAGLINE and an IMDBRATING of 1 make a filled tagline and a renewed rating stand
        // out after completion.
        sql(QStringLiteral("insert into MOVIE (MEDIA_ID, MOVIE_ID, TITLE, IMDBID, TAGLINE, IMDBRATING) values (%1, %1, "
                           "'%2', %3, '', 1)")
                .arg(id)
                .arg(title)
                .arg(imdbId));
        // Extra columns are set by a second statement, so they can override the defaults from the
        // insert.
        if (!assignments.isEmpty())
            sql(QStringLiteral("update MOVIE set %1 where MOVIE_ID = %2").arg(assignments).arg(id));
        // Committed, so the completion sees the row however it reads it.
        db().commitRetaining();
    }
    AutoUpdateTarget target(int id, int imdbId, const QString &title)
    {
        AutoUpdateTarget t;
        t.movieId = id;
        // The number is passed as plain decimal without leading zeros; the server's paths carry it
        // padded to seven digits.
        t.imdbId = QString::number(imdbId);
        t.title = title;
        return t;
    }
    bool pathRequested(const QString &path)
    {
        // Scans the server's log of requests since init for an exact path match.
        for (const FixtureServer::Request &request : server->requests()) {
            if (request.path == path)
                return true;
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        // Folders are fixed for the tests before the texts, definitions and database that live in
        // them are set up.
        ForceDataFolders();
        LoadNumberedLanguageTexts();
        server = StartFixtureServer();
        ConnectImageDownloader();
        // The database is created once for the whole class; init empties its tables between tests.
        QVERIFY(dm.CreateRNZDB(TestDatabasePath(QStringLiteral("autoupdate")), false, true, false));
    }

    void init()
    {
        // Cleared settings mean every auto-update part counts as on unless a test stores
        // otherwise.
        ClearSettings();
        // Definitions are installed again for each test, so per-test routes and changes start from
        // the shipped set pointing at this server.
        InstallFixtureDefinitions(*server);
        server->clearRoutes();
        server->clearRequests();
        ui.messages.clear();
        for (const char *table : {"CASTCREW", "GENRE", "KEYWORD", "FILMINGLOCATION", "SOUNDTRACK", "MOVIEAWARDS",
                                  "MOVIEAWARDS_PERSON", "TECHNICALDATA", "MOVIE", "MEDIA_GFX", "MEDIA"})
            sql(QStringLiteral("delete from ") + QLatin1String(table));
        db().commitRetaining();
    }

    // A view's record keeps what the user wrote; only empty (or one-character) fields are filled, the
    // rating is renewed. The wish list's move and a new movie overwrite, and only a new movie takes
    // the page's title.
    void onlyEmptyFieldsAreFilled_data()
    {
        QTest::addColumn<int>("record");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("plot");
        QTest::addColumn<bool>("plotKept");

        // The kind of record the completion writes into decides which stored fields it may
        // overwrite.
        const int view = int(CompletionRecord::View);
        const int wish = int(CompletionRecord::WishList);
        const int none = int(CompletionRecord::None);
        QTest::newRow("view: the user's plot stays") << view << "My own plot"
                                                     << "Typed title"
                                                     << "My own plot" << true;
        QTest::newRow("view: a one-character plot is replaced") << view << "x"
                                                                << "Typed title"
                                                                << "x" << false;
        QTest::newRow("wish list: the plot is replaced, not the title") << wish << "My own plot"
                                                                        << "Typed title"
                                                                        << "My own plot" << false;
        // Only with no record does the title become the page's title; in the other rows the typed
        // title stays.
        QTest::newRow("no record: the page's title too") << none << "My own plot" << kTitle << "My own plot" << false;
    }

    void onlyEmptyFieldsAreFilled()
    {
        QFETCH(int, record);
        QFETCH(QString, stored);
        QFETCH(QString, title);
        QFETCH(QString, plot);
        QFETCH(bool, plotKept);
        // The stored plot, a year of 1999 and a rating of 2 are set up front, so each can be seen
        // kept or replaced.
        addMovie(1, 100001, QStringLiteral("Typed title"),
                 QStringLiteral("PLOT = '%1', PRODUCTIONYEAR = '1999', IMDBRATING = 2").arg(stored));

        TMovieCompletion worker(db());
        // Movie key 1, completed as the given record kind; the two flags after it are the same in
        // every row.
        QVERIFY(worker.ImdbCompletition(QStringLiteral("100001"), 1, CompletionRecord(record), true, false));
        db().commitRetaining();

        const QVariantMap after = movie(1);
        QCOMPARE(after.value("TITLE").toString(), title);
        // When the stored plot is replaced, the result still is not empty, as the next check
        // requires.
        QCOMPARE(after.value("PLOT").toString() == plot, plotKept);
        QVERIFY(!after.value("PLOT").toString().trimmed().isEmpty());
        // The stored year stays in a view; an empty tagline is filled; the rating is always renewed.
        QCOMPARE(after.value("PRODUCTIONYEAR").toString() == QLatin1String("1999"),
                 CompletionRecord(record) == CompletionRecord::View);
        QCOMPARE(after.value("TAGLINE").toString(), kTagline);
        // Compared within 0.01 because the rating comes back as a floating-point column.
        QVERIFY(qAbs(after.value("IMDBRATING").toDouble() - 7.4) < 0.01);
        // A successful completion leaves HTTPERROR at 0.
        QCOMPARE(after.value("HTTPERROR").toInt(), 0);
        QVERIFY(count("CASTCREW", "MOVIE_ID = 1") > 0);
        QVERIFY(count("GENRE", "MOVIE_ID = 1") > 0);
    }

    // Running the update twice adds no second cast, crew, genre, keyword or location row.
    void aSecondRunAddsNoDuplicates()
    {
        addMovie(1, 100001, QStringLiteral("Twice"));
        TMovieCompletion worker(db());
        QVERIFY(worker.ImdbCompletition(QStringLiteral("100001"), 1, CompletionRecord::View, true, false));
        db().commitRetaining();
        QStringList firstCounts;
        // Counts are kept as strings so the two runs can be compared as whole lists in one check.
        for (const char *table : {"CASTCREW", "GENRE", "KEYWORD", "FILMINGLOCATION", "SOUNDTRACK"})
            firstCounts << QString::number(count(QLatin1String(table), QStringLiteral("MOVIE_ID = 1")));
        // Cast and keyword rows must exist after the first run, otherwise equal counts would prove
        // nothing.
        QVERIFY(firstCounts.at(0).toInt() > 0 && firstCounts.at(2).toInt() > 0);

        QVERIFY(worker.ImdbCompletition(QStringLiteral("100001"), 1, CompletionRecord::View, true, false));
        db().commitRetaining();
        QStringList secondCounts;
        for (const char *table : {"CASTCREW", "GENRE", "KEYWORD", "FILMINGLOCATION", "SOUNDTRACK"})
            secondCounts << QString::number(count(QLatin1String(table), QStringLiteral("MOVIE_ID = 1")));
        QCOMPARE(secondCounts, firstCounts);
    }

    // With only "Keywords" ticked the title page is not fetched, and HTTPERROR is reset all the same.
    void onlyKeywordsNeedsNoTitlePage()
    {
        addMovie(1, 100001, QStringLiteral("Keywords only"), QStringLiteral("HTTPERROR = 1"));
        // Every part is switched off except Keywords, and the choice is stored, because the
        // completion reads the stored parts.
        AutoUpdateParts parts = AutoUpdateParts::All(false);
        parts.Keywords = true;
        parts.Store();
        TMovieCompletion worker(db());
        QVERIFY(worker.ImdbCompletition(QStringLiteral("100001"), 1, CompletionRecord::View, true, false));
        db().commitRetaining();
        // The title page path is padded to seven digits, as the fixture serves it.
        QVERIFY(!pathRequested(QStringLiteral("/title/tt0100001/")));
        QVERIFY(pathRequested(QStringLiteral("/title/tt0100001/keywords/")));
        QVERIFY(count("KEYWORD", "MOVIE_ID = 1") > 0);
        QCOMPARE(count("CASTCREW", "MOVIE_ID = 1"), 0);
        QCOMPARE(movie(1).value("TAGLINE").toString(), QString());
        // HTTPERROR was 1 and is reset, although the title page was never fetched.
        QCOMPARE(movie(1).value("HTTPERROR").toInt(), 0);
    }

    // A medium that has a front cover keeps it, even with "Cover Art" ticked; one without gets the
    // page's cover.
    void aStoredCoverIsKept()
    {
        addMovie(1, 100001, QStringLiteral("With cover"));
        // Both movies use the same title page, so only the stored cover decides the outcome.
        addMovie(2, 100001, QStringLiteral("Without cover"));
        QImage own(300, 430, QImage::Format_RGB32);
        own.fill(Qt::red);
        // Medium 1 gets its own cover before the run; its bytes are read back to check that they
        // are not rewritten.
        QVERIFY(StoreCoverImage(db(), own, QStringLiteral("FRONTCOVER_BLOB"), 1));
        db().commitRetaining();
        const QByteArray before = scalar("select FRONTCOVER_BLOB from MEDIA where MEDIA_ID = 1").toByteArray();

        TMovieCompletion worker(db());
        QVERIFY(worker.ImdbCompletition(QStringLiteral("100001"), 1, CompletionRecord::View, true, false));
        QVERIFY(worker.ImdbCompletition(QStringLiteral("100001"), 2, CompletionRecord::View, false, false));
        db().commitRetaining();
        QCOMPARE(scalar("select FRONTCOVER_BLOB from MEDIA where MEDIA_ID = 1").toByteArray(), before);
        QVERIFY(HasFrontCover(db(), 2));
    }

    // Three movies, the second failing in one of the ways a site fails: the other two are updated,
    // the failing one is marked and counted, and the status bar says why.
    void oneOfThreeFails_data()
    {
        // status 0 means no route is set, so the server answers from its fixture files, where
        // 999999 has no page.
        QTest::addColumn<int>("imdbId");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("gzipBroken");
        QTest::addColumn<QString>("statusText");

        QTest::newRow("page not found") << 999999 << 0 << QByteArray() << false << "T1744";
        QTest::newRow("challenge") << 700007 << 403 << QByteArray("<html>Are you a robot?</html>") << false
                                   << "T1715: ";
        QTest::newRow("empty answer") << 700007 << 200 << QByteArray() << false << "T1715: ";
        // A gzip stream of 20000 bytes cut short, served with status 200.
        QTest::newRow("gzip cut short") << 700007 << 200 << QByteArray(20000, 'a') << true << "T1715: ";
        QTest::newRow("5 MB that is no title page")
            << 700007 << 200 << QByteArray(5 * 1024 * 1024, 'x') << false << "T1715: T1906";
    }

    void oneOfThreeFails()
    {
        QFETCH(int, imdbId);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, gzipBroken);
        QFETCH(QString, statusText);
        if (status > 0) {
            FixtureServer::Response answer;
            answer.status = status;
            answer.body = body;
            answer.gzip = gzipBroken;
            answer.truncateGzip = gzipBroken;
            // The route is padded to seven digits, so 700007 is served at /title/tt0700007/.
            server->setRoute(QStringLiteral("/title/tt%1/").arg(imdbId, 7, 10, QLatin1Char('0')), answer);
        }
        addMovie(1, 100001, QStringLiteral("First"));
        addMovie(2, imdbId, QStringLiteral("Failing"));
        addMovie(3, 200002, QStringLiteral("Third"));
        QStringList statusBar;
        // Records only what is written to status panel 1; the run reports its failures there.
        onlineHooks().mainStatusText = [&statusBar](int panel, const QString &text) {
            if (panel == 1)
                statusBar << text;
        };

        TMovieCompletion worker(db());
        RecordingView view;
        const AutoUpdateRunResult result = UpdateMovieInfo(
            worker, {target(1, 100001, "First"), target(2, imdbId, "Failing"), target(3, 200002, "Third")}, view);
        // The hook is cleared before statusBar goes out of scope, so later tests cannot write to
        // it.
        onlineHooks().mainStatusText = nullptr;
        // Rolling back discards anything left uncommitted, so the checks see only what the run
        // committed.
        db().rollbackRetaining();

        QCOMPARE(result.updated, (QList<double>{1, 3}));
        QCOMPARE(result.failed, 1);
        QVERIFY(!result.ended);
        // The failure is counted once on the worker and marked on movie 2 with HTTPERROR 1.
        QCOMPARE(worker.ErrorCounter, 1);
        QVERIFY2(worker.LastStatusText.startsWith(statusText), qPrintable(worker.LastStatusText));
        QVERIFY(statusBar.contains(worker.LastStatusText));
        QCOMPARE(movie(1).value("HTTPERROR").toInt(), 0);
        QCOMPARE(movie(2).value("HTTPERROR").toInt(), 1);
        QCOMPARE(movie(3).value("HTTPERROR").toInt(), 0);
        QCOMPARE(movie(1).value("TAGLINE").toString(), kTagline);
        QVERIFY(!movie(3).value("PLOT").toString().isEmpty());
        QCOMPARE(movie(2).value("TAGLINE").toString(), QString());
        // Progress reaches 3, the failed movie included.
        QCOMPARE(view.progress, 3);
        QVERIFY(view.closed);
        // A failure after the first movie is reported only in the status bar, never in a message
        // box.
        QVERIFY(ui.messages.isEmpty());
    }

    // When the first movie's page fails the run stops there with an error box, and nothing is marked.
    void aFailingFirstPageEndsTheRun()
    {
        addMovie(1, 999999, QStringLiteral("Failing first"));
        addMovie(2, 100001, QStringLiteral("Second"));
        TMovieCompletion worker(db());
        RecordingView view;
        const AutoUpdateRunResult result =
            UpdateMovieInfo(worker, {target(1, 999999, "Failing first"), target(2, 100001, "Second")}, view);
        QVERIFY(result.ended);
        QVERIFY(result.updated.isEmpty());
        // A failing first page is not counted as an error and not marked on the movie.
        QCOMPARE(worker.ErrorCounter, 0);
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages.constFirst().kind, MessageKind::Error);
        // The error box carries text 1415.
        QVERIFY(ui.messages.constFirst().text.contains(QLatin1String("T1415")));
        QCOMPARE(movie(1).value("HTTPERROR").toInt(), 0);
        QCOMPARE(movie(2).value("TAGLINE").toString(), QString());
        QVERIFY(view.closed);
    }

    // A stop in the middle of the fifth of twenty movies: the four done stay, the fifth is taken
    // back whole (its basic data were written when the stop came), the rest are not touched.
    void aStopKeepsTheMoviesDone()
    {
        // The option is turned on before the run whose stop is keyed to the status text "Updating
        // Cast...".
        WriteOptionBool(Option::ShowDownloadDebugText, true);
        QList<AutoUpdateTarget> targets;
        for (int id = 1; id <= 20; ++id) {
            const QString title = QStringLiteral("Movie %1").arg(id, 2, 10, QLatin1Char('0'));
            // Every movie starts with HTTPERROR 1, so a movie that was updated and kept shows 0.
            addMovie(id, 100001, title, QStringLiteral("HTTPERROR = 1"));
            targets << target(id, 100001, title);
        }
        TMovieCompletion worker(db());
        RecordingView view;
        view.stopAtTitle = QStringLiteral("Movie 05");
        view.stopAtStatus = QStringLiteral("Updating Cast...");
        const AutoUpdateRunResult result = UpdateMovieInfo(worker, targets, view);
        // After a stop the run leaves no long operation running.
        QVERIFY(!LongOperation::running());
        // Whatever was left uncommitted by the stopped fifth movie is discarded here, so the
        // checks see only what was committed.
        db().rollbackRetaining();

        QVERIFY(result.ended);
        QVERIFY(result.stopped);
        QCOMPARE(result.updated, (QList<double>{1, 2, 3, 4}));
        // Progress counts the four finished movies, not the fifth that was stopped.
        QCOMPARE(view.progress, 4);
        QVERIFY(view.closed);
        for (int id = 1; id <= 20; ++id) {
            const bool done = id <= 4;
            QCOMPARE(movie(id).value("TAGLINE").toString(), done ? kTagline : QString());
            QCOMPARE(movie(id).value("HTTPERROR").toInt(), done ? 0 : 1);
            QCOMPARE(count("CASTCREW", QStringLiteral("MOVIE_ID = %1").arg(id)) > 0, done);
        }
    }

    // A movie is kept or undone whole: when its last write fails, its cast and the episodes stored
    // on the way are undone with it, and the next movie is updated all the same.
    void aMovieFailingLateIsUndoneWhole()
    {
        FixtureServer::Response season;
        // The season page served as the episodes page of tt0100001, so the run stores episodes for
        // both series movies.
        QFile page(FixtureRoot() + QStringLiteral("/season/tt0600006/index.html"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        season.body = page.readAll();
        server->setRoute(QStringLiteral("/title/tt0100001/episodes/"), season);
        // TVSERIES is not in init's list, so it is emptied here to make the episode counts start
        // at zero.
        sql(QStringLiteral("delete from TVSERIES"));
        addMovie(1, 100001, QStringLiteral("Refused"), QStringLiteral("HTTPERROR = 1, SEASON = 1, SERIESNAME = 'S'"));
        addMovie(2, 100001, QStringLiteral("Kept"), QStringLiteral("HTTPERROR = 1, SEASON = 1, SERIESNAME = 'S'"));
        // The engine refuses the last write of movie 1, the reset of its page error.
        sql(QStringLiteral("create exception LAST_WRITE_REFUSED 'last write refused'"));
        db().commitRetaining();
        // Refuses only the update of movie 1 that sets HTTPERROR to 0. Movie 2 passes the same
        // trigger.
        sql(QStringLiteral("create trigger REFUSE_LAST_WRITE for MOVIE before update as begin if (new.MOVIE_ID = 1 "
                           "and new.HTTPERROR = 0) then exception LAST_WRITE_REFUSED; end"));
        db().commitRetaining();

        TMovieCompletion worker(db());
        RecordingView view;
        const AutoUpdateRunResult result =
            UpdateMovieInfo(worker, {target(1, 100001, "Refused"), target(2, 100001, "Kept")}, view);
        // Discards anything uncommitted first. The trigger is then dropped before the exception it
        // uses, each with its own commit.
        db().rollbackRetaining();
        sql(QStringLiteral("drop trigger REFUSE_LAST_WRITE"));
        db().commitRetaining();
        sql(QStringLiteral("drop exception LAST_WRITE_REFUSED"));
        db().commitRetaining();

        // Movie 1 is missing from the updated list, and the run goes on to movie 2 without ending.
        QCOMPARE(result.updated, (QList<double>{2}));
        QVERIFY(!result.ended);
        QCOMPARE(movie(1).value("HTTPERROR").toInt(), 1);
        QCOMPARE(movie(1).value("TAGLINE").toString(), QString());
        // Neither the cast nor the episodes stored for movie 1 before the refused write remain.
        QCOMPARE(count("CASTCREW", QStringLiteral("MOVIE_ID = 1")), 0);
        QCOMPARE(count("TVSERIES", QStringLiteral("MOVIE_ID = 1")), 0);
        QCOMPARE(movie(2).value("HTTPERROR").toInt(), 0);
        QVERIFY(count("CASTCREW", QStringLiteral("MOVIE_ID = 2")) > 0);
        QVERIFY(count("TVSERIES", QStringLiteral("MOVIE_ID = 2")) > 0);
    }

    // The options: every part on by default; what is stored is read back.
    void partsAreStoredAndRead()
    {
        // With the settings cleared by init, the stored parts equal the set with every part on.
        QCOMPARE(AutoUpdateParts::Stored(), AutoUpdateParts::All(true));
        AutoUpdateParts parts = AutoUpdateParts::All(false);
        // Any() is false when no part is on.
        QVERIFY(!parts.Any());
        parts.Series = true;
        parts.Store();
        // Storing one part and reading it back gives the same set, not the default.
        QCOMPARE(AutoUpdateParts::Stored(), parts);
        QVERIFY(AutoUpdateParts::Stored().Any());
    }
};

RN_TEST_MAIN(TestAutoUpdate)
#include "tst_autoupdate.moc"
