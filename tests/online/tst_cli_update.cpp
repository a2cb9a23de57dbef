/*
 * Runs the tool's update subcommand against the fixture server on a collection that the tool's own
 * create command made. Tests write MOVIE and MEDIA rows directly through onCollection, run the
 * tool and then read columns back. onCollection connects and disconnects on every call, so the
 * collection is not held open here while the tool runs. addMovies empties the tables before
 * inserting, so each test starts from its own movies. Exit status 1 marks failed movies or a movie
 * that does not exist; 2 marks wrong arguments.
 */
#include "TestSupport.h"

#include "OnlineTestSupport.h"
#include "database/DM1_u.h"
#include "database/FbConnection.h"
#include "database/FbQuery.h"

// reelnest-cli update against the fixture server, which answers from this process while the tool
// runs; the collection is prepared and read back here while the tool is not running.
class TestCliUpdate : public QObject
{
    Q_OBJECT

    std::unique_ptr<FixtureServer> server;
    QString definitions;
    // Created once by the tool in initTestCase and reused by every test.
    QString database;

    CliRun update(const QStringList &more = {})
    {
        // Extra options such as --movie or --source follow the fixed database and definitions
        // arguments.
        return RunCli(QStringList{QStringLiteral("update"), database, QStringLiteral("--definitions"), definitions} +
                      more);
    }

    // Runs statements, or reads the first column of a query as "value|value|...", on the collection.
    QString onCollection(const QStringList &statements, const QString &select = QString())
    {
        // A new TDM1 for every call, disconnected at the end, so no connection outlives the call.
        TDM1 dm;
        dm.MainConnection.setDatabaseName(database);
        QString error;
        // qFatal stops the whole run, since no test can go on without the collection.
        if (!dm.ConnectMainDatabase(&error))
            qFatal("%s", qPrintable(error));
        for (const QString &statement : statements)
            FbQuery::execute(dm.MainConnection, statement);
        dm.MainConnection.commitRetaining();
        // The first column is joined with '|': rows 0, 1 and 0 give "0|1|0", and an empty text
        // gives an empty piece.
        const QString values =
            select.isEmpty() ? QString() : SelectColumn(dm.MainConnection, select).join(QLatin1Char('|'));
        dm.MainConnection.disconnect();
        return values;
    }

    void addMovies(const QList<int> &imdbIds)
    {
        // Credits, movies and media are cleared before the inserts, so nothing from an earlier
        // test remains.
        QStringList statements{QStringLiteral("delete from CASTCREW"), QStringLiteral("delete from MOVIE"),
                               QStringLiteral("delete from MEDIA")};
        for (int n = 0; n < imdbIds.size(); ++n) {
            // The entry at index n becomes medium and movie n + 1: {100001, 999999, 200002} gives
            // movies 1, 2 and 3. TAGLINE starts as '', which the tests read back to see that
            // nothing was written.
            statements << QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE) values (%1, 'Medium %1')").arg(n + 1)
                       << QStringLiteral("insert into MOVIE (MEDIA_ID, MOVIE_ID, TITLE, IMDBID, TAGLINE) values (%1, "
                                         "%1, 'Movie %1', %2, '')")
                              .arg(n + 1)
                              .arg(imdbIds.at(n));
        }
        onCollection(statements);
    }

private slots:
    void initTestCase()
    {
        server = StartFixtureServer();
        definitions = TestHome() + QStringLiteral("/fixture-mdd2e.txt");
        WriteEnciphered(definitions, FixtureDefinitions(*server));
        database = TestDatabasePath(QStringLiteral("cliupdate"));
        // The collection is made by the tool itself, so its layout is the one the tool expects.
        const CliRun created = RunCli({QStringLiteral("create"), database});
        QVERIFY2(created.exitCode == 0, qPrintable(created.err));
    }

    // Three movies, the second one's page missing: two are updated, the second is marked, and the
    // tool says so and fails.
    void updatesAllAndMarksTheFailingOne()
    {
        addMovies({100001, 999999, 200002});
        const CliRun run = update();
        QCOMPARE(run.exitCode, 1);
        // Successful movies are reported in order; the failing movie 2 has no "updated" line
        // between them.
        QVERIFY2(run.out.contains(QStringLiteral("updated movie 1\nupdated movie 3\n")), qPrintable(run.out));
        QVERIFY(run.out.contains(QStringLiteral("2 updated, 1 failed")));
        QVERIFY2(run.err.contains(QStringLiteral("The page was not found.")), qPrintable(run.err));
        // HTTPERROR is set only on the failing movie.
        QCOMPARE(onCollection({}, QStringLiteral("select HTTPERROR from MOVIE order by MOVIE_ID")),
                 QStringLiteral("0|1|0"));
        QCOMPARE(onCollection({}, QStringLiteral("select TAGLINE from MOVIE where MOVIE_ID = 1")),
                 QStringLiteral("Some doors open only once."));
    }

    void updatesOneMovie()
    {
        // Two movies share one IMDb number, so only --movie decides which one changes; movie 1's
        // tagline stays empty, giving "|Some doors…".
        addMovies({100001, 100001});
        const CliRun run = update({QStringLiteral("--movie"), QStringLiteral("2")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.out));
        QVERIFY(run.out.contains(QStringLiteral("1 updated, 0 failed")));
        QCOMPARE(onCollection({}, QStringLiteral("select TAGLINE from MOVIE order by MOVIE_ID")),
                 QStringLiteral("|Some doors open only once."));
    }

    // The title page answered with status 200 but on which no title is found: the movie is not
    // taken for updated, and the run's first movie ends it with status 1.
    void aPageWithoutATitleUpdatesNothing_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("bot challenge") << BotChallengePage();
        QTest::newRow("200 KB of random bytes") << RandomBytes(200 * 1024, 37);
    }

    void aPageWithoutATitleUpdatesNothing()
    {
        QFETCH(QByteArray, body);
        addMovies({100001});
        FixtureServer::Response response;
        response.body = body;
        server->setRoute(QStringLiteral("/title/tt0100001/"), response);
        const CliRun run = update();
        // Removed before the checks so that a failing check cannot leave the replaced page for
        // later tests.
        server->removeRoute(QStringLiteral("/title/tt0100001/"));
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.out.contains(QStringLiteral("0 updated")), qPrintable(run.out));
        QVERIFY(!run.out.contains(QStringLiteral("updated movie")));
        QVERIFY2(run.err.contains(server->baseUrl() + QStringLiteral("/title/tt0100001/")), qPrintable(run.err));
        // The empty tagline shows that nothing from the refused page was written.
        QCOMPARE(onCollection({}, QStringLiteral("select TAGLINE from MOVIE")), QString());
    }

    // From the movie database: a movie with an IMDb number is found there, completed, and keeps its
    // id there for the next time.
    void updatesFromTheMovieDatabase()
    {
        // The key is stored first because the tmdb source is used below.
        QCOMPARE(RunCli({QStringLiteral("api-key"), QStringLiteral("--service"), QStringLiteral("tmdb"),
                         QStringLiteral("0123456789abcdef0123456789abcdef")})
                     .exitCode,
                 0);
        addMovies({100001});
        const CliRun run = update({QStringLiteral("--source"), QStringLiteral("tmdb")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.out));
        QVERIFY(run.out.contains(QStringLiteral("1 updated, 0 failed")));
        // Four columns joined into one value: the stored id "movie/4101" is what keeps the movie
        // for the next time, next to fields from the answer.
        QCOMPARE(onCollection({}, QStringLiteral("select TMDBID || '|' || TAGLINE || '|' || STUDIO || '|' || "
                                                 "PRODUCTIONYEAR from MOVIE")),
                 QStringLiteral("movie/4101|Some hours should never be rung.|Campanile Films|1990"));
        // Counts the CASTCREW rows with ROLE_ID 0 that were written from the answer.
        QCOMPARE(onCollection({}, QStringLiteral("select count(*) from CASTCREW where ROLE_ID = 0")),
                 QStringLiteral("3"));
    }

    void wrongArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        // Usage errors end with status 2; a well-formed number with no matching movie ends with 1.
        QTest::newRow("both") << QStringList{"--all", "--movie", "1"} << 2 << "not both";
        QTest::newRow("no number") << QStringList{"--movie", "abc"} << 2 << "--movie takes a movie number";
        QTest::newRow("no such movie") << QStringList{"--movie", "77"} << 1 << "no movie 77";
        // An option that belongs to another subcommand is refused by update.
        QTest::newRow("an option of add") << QStringList{"--first"} << 2 << "update: unknown option --first";
    }

    void wrongArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        addMovies({100001});
        const CliRun run = update(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // On any wrong argument the tagline stays empty, so nothing was updated.
        QCOMPARE(onCollection({}, QStringLiteral("select TAGLINE from MOVIE")), QString());
    }
};

RN_TEST_MAIN(TestCliUpdate)
#include "tst_cli_update.moc"
