#include "TestSupport.h"

#include "OnlineTestSupport.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbConnection.h"
#include "database/FbQuery.h"

#include <QProcess>
#include <QSignalSpy>

#include <csignal>

// reelnest-cli add against the fixture server, which answers from this process while the tool
// runs; the collection is read back here once the tool has ended.
class TestCliAdd : public QObject
{
    Q_OBJECT

    std::unique_ptr<FixtureServer> server;
    QString definitions;
    QString database;

    CliRun add(const QString &title, const QStringList &more = {}, const QString &definitionsFile = QString())
    {
        return RunCli(QStringList{QStringLiteral("add"), title, QStringLiteral("--database"), database,
                                  QStringLiteral("--definitions"),
                                  definitionsFile.isEmpty() ? definitions : definitionsFile} +
                      more);
    }

    // One row of the collection as "column|column|...", read while the tool is not running.
    QString row(const QString &sql) { return rowOf(database, sql); }

    QString rowOf(const QString &collection, const QString &sql)
    {
        TDM1 dm;
        dm.MainConnection.setDatabaseName(collection);
        QString error;
        if (!dm.ConnectMainDatabase(&error))
            qFatal("%s", qPrintable(error));
        FbQuery query(dm.MainConnection);
        query.setSql(sql);
        query.open();
        QStringList values;
        if (query.next()) {
            for (int i = 0; i < query.columnCount(); ++i)
                values << query.value(i).toString();
        }
        query.close();
        dm.MainConnection.disconnect();
        return values.join(QLatin1Char('|'));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(LoadLanguageTexts() == TranslationLoad::Loaded);
        server = StartFixtureServer();
        definitions = TestHome() + QStringLiteral("/fixture-mdd2e.txt");
        WriteEnciphered(definitions, FixtureDefinitions(*server));
        database = TestDatabasePath(QStringLiteral("cliadd"));
        const CliRun created = RunCli({QStringLiteral("create"), database});
        QVERIFY2(created.exitCode == 0, qPrintable(created.err));
    }

    void storesTheBestHit()
    {
        const CliRun run = add(QStringLiteral("The Bell Tower"));
        QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.out));
        QVERIFY2(run.out.contains(QStringLiteral("queued tt0300003 The Bell Tower as number 1")), qPrintable(run.out));
        QVERIFY(run.out.contains(QStringLiteral("progress 2/2")));
        QVERIFY(run.out.contains(QStringLiteral("stored movie 1")));
        QCOMPARE(row(QStringLiteral("select m.TITLE, m.IMDBID, m.PRODUCTIONYEAR, d.SEQNUMBER, "
                                    "(select count(*) from GENRE g where g.MOVIE_ID = m.MOVIE_ID) "
                                    "from MOVIE m join MEDIA d on d.MEDIA_ID = m.MEDIA_ID where m.MOVIE_ID = 1")),
                 QStringLiteral("The Bell Tower|300003|1987|1|2"));
        QVERIFY(!row(QStringLiteral("select FRONTCOVER_BLOB from MEDIA where MEDIA_ID = 1")).isEmpty());
    }

    void storesTheChosenHitWithTheNextNumber()
    {
        const CliRun run = add(QStringLiteral("The Bell Tower"), {QStringLiteral("--id"), QStringLiteral("tt0500005")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.out));
        QCOMPARE(row(QStringLiteral("select m.TITLE, d.SEQNUMBER from MOVIE m join MEDIA d on d.MEDIA_ID = m.MEDIA_ID "
                                    "where m.IMDBID = 500005")),
                 QStringLiteral("Hana & Kaze|2"));
    }

    void failuresStoreNothing_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("more");
        QTest::addColumn<QString>("searchPage");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no hit with that id") << "The Bell Tower" << QStringList{"--id", "999"} << ""
                                             << "no hit";
        QTest::newRow("search without results") << "zzyzx" << QStringList{} << "/find/none/?q=%s"
                                                << "no title found";
        QTest::newRow("title page missing") << "lost" << QStringList{} << "/redirect/1/title/tt0999999/?q=%s"
                                            << "404";
    }

    void failuresStoreNothing()
    {
        QFETCH(QString, title);
        QFETCH(QStringList, more);
        QFETCH(QString, searchPage);
        QFETCH(QString, expected);
        QString definitionsFile;
        if (!searchPage.isEmpty()) {
            definitionsFile = TestHome() + QStringLiteral("/search-mdd2e.txt");
            WriteEnciphered(definitionsFile, FixtureDefinitions(*server, {{QStringLiteral("IMDB_TITLE_SEARCH_AKA="),
                                                                           server->baseUrl() + searchPage}}));
        }
        const QString before = row(QStringLiteral("select count(*) from MOVIE"));
        const CliRun run = add(title, more, definitionsFile);
        QVERIFY(run.exitCode != 0);
        QVERIFY2(run.err.contains(expected), qPrintable(run.err));
        QCOMPARE(row(QStringLiteral("select count(*) from MOVIE")), before);
    }

    // A hit is stored only when its title is the one asked for (give or take case and articles)
    // and, with --year, of that year; --first falls back to the first hit. A failure lists the
    // hits and stores nothing.
    void storesOnlyAHitWithTheTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("more");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("stored");
        QTest::newRow("case and article") << "bell tower" << QStringList{} << 0 << "300003";
        QTest::newRow("article at the end") << "Bell Tower, The" << QStringList{} << 0 << "300003";
        QTest::newRow("a series") << "Northwind Station" << QStringList{} << 0 << "200002";
        QTest::newRow("with its year") << "Glass Harbor" << QStringList{"--year", "2011"} << 0 << "100001";
        QTest::newRow("part of titles only") << "Bell" << QStringList{} << 1 << "";
        QTest::newRow("another year") << "The Bell Tower" << QStringList{"--year", "2012"} << 1 << "";
        QTest::newRow("a series has no year") << "Northwind Station" << QStringList{"--year", "2015"} << 1 << "";
        QTest::newRow("first hit") << "Bell" << QStringList{"--first"} << 0 << "300003";
        QTest::newRow("first hit of the year") << "Harbor" << QStringList{"--first", "--year", "2011"} << 0 << "100001";
    }

    void storesOnlyAHitWithTheTitle()
    {
        QFETCH(QString, title);
        QFETCH(QStringList, more);
        QFETCH(int, exitCode);
        QFETCH(QString, stored);
        const QString collection = CliCreatedDatabase(QStringLiteral("match"));
        const CliRun run = RunCli(QStringList{QStringLiteral("add"), title, QStringLiteral("--database"), collection,
                                              QStringLiteral("--definitions"), definitions} +
                                  more);
        QVERIFY2(run.exitCode == exitCode, qPrintable(run.err + run.out));
        QCOMPARE(rowOf(collection, QStringLiteral("select list(IMDBID) from MOVIE")), stored);
        // Every hit is listed, a year only where there is one.
        QVERIFY(run.out.contains(QStringLiteral("found tt0300003 The Bell Tower (1987)\n")));
        QVERIFY(run.out.contains(QStringLiteral("found tt0200002 Northwind Station\n")));
        if (exitCode != 0)
            QVERIFY2(run.err.contains(QStringLiteral("no hit is titled")), qPrintable(run.err));
    }

    // The collection has the title already: a second add skips it and says so; --duplicate adds it.
    void aTitleOfTheCollectionIsSkipped()
    {
        const QString collection = CliCreatedDatabase(QStringLiteral("again"));
        const QStringList add{QStringLiteral("add"),           QStringLiteral("The Bell Tower"),
                              QStringLiteral("--database"),    collection,
                              QStringLiteral("--definitions"), definitions};
        QCOMPARE(RunCli(add).exitCode, 0);
        const CliRun again = RunCli(add);
        QVERIFY2(again.exitCode == 0, qPrintable(again.err));
        QVERIFY2(again.out.contains(QStringLiteral("skipped tt0300003 The Bell Tower (1987)")), qPrintable(again.out));
        QCOMPARE(rowOf(collection, QStringLiteral("select count(*) from MOVIE")), QStringLiteral("1"));
        const CliRun duplicate = RunCli(add + QStringList{QStringLiteral("--duplicate")});
        QVERIFY2(duplicate.exitCode == 0, qPrintable(duplicate.err));
        QCOMPARE(rowOf(collection, QStringLiteral("select count(*) from MOVIE where IMDBID = 300003")),
                 QStringLiteral("2"));
    }

    // Search results that carry terminal controls: the tool prints the letters only.
    void controlCharactersOfHitsNeverReachTheTerminal()
    {
        QFile page(FixtureRoot() + QStringLiteral("/find/index.html"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        FixtureServer::Response response;
        response.body = page.readAll().replace("The Glass Harbor", "The \x1b[31mGlass\x07 Harbor\x1b]0;x\x07");
        server->setRoute(QStringLiteral("/find/"), response);
        const CliRun run = add(QStringLiteral("Glass"));
        server->removeRoute(QStringLiteral("/find/"));
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.out.contains(QStringLiteral("found tt0100001 The [31mGlass Harbor]0;x (2011)")),
                 qPrintable(run.out));
        for (const QString &printed : {run.out, run.err}) {
            for (const QChar c : printed)
                QVERIFY2(c.category() != QChar::Other_Control || c == QLatin1Char('\n'), qPrintable(printed));
        }
    }

    // Ctrl+C or SIGTERM while the title page comes in: the tool stops, says so, exits with 128 +
    // the signal, and the title is not stored.
    void interruptionStoresNothing_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("Ctrl+C") << SIGINT;
        QTest::newRow("SIGTERM") << SIGTERM;
    }

    void interruptionStoresNothing()
    {
        QFETCH(int, signal);
        const QString slow = TestHome() + QStringLiteral("/slow-mdd2e.txt");
        WriteEnciphered(slow,
                        FixtureDefinitions(*server, {{QStringLiteral("IMDB_TITLE_URL="),
                                                      server->baseUrl() + QStringLiteral("/delay/3000/title/%s/")}}));
        const QString collection = CliCreatedDatabase(QStringLiteral("interrupted"));
        QProcess process;
        QSignalSpy finished(&process, &QProcess::finished);
        QString printed;
        connect(&process, &QProcess::readyReadStandardOutput, this,
                [&] { printed += QString::fromUtf8(process.readAllStandardOutput()); });
        process.start(GetProgramFolder() + QStringLiteral("/reelnest-cli"),
                      {QStringLiteral("add"), QStringLiteral("The Glass Harbor"), QStringLiteral("--database"),
                       collection, QStringLiteral("--definitions"), slow});
        // The title page is on its way once the title is queued.
        QTRY_VERIFY_WITH_TIMEOUT(printed.contains(QStringLiteral("queued tt0100001")) || !finished.isEmpty(), 120000);
        QVERIFY2(finished.isEmpty(), qPrintable(printed));
        QCOMPARE(::kill(static_cast<pid_t>(process.processId()), signal), 0);
        QVERIFY(finished.wait(120000));
        const QString errors = QString::fromUtf8(process.readAllStandardError());
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 128 + signal);
        QVERIFY2(errors.contains(QStringLiteral("interrupted: The Glass Harbor was not stored")), qPrintable(errors));
        QVERIFY2(!errors.contains(QStringLiteral("refused")), qPrintable(errors));
        QCOMPARE(rowOf(collection, QStringLiteral("select count(*) from MOVIE")), QStringLiteral("0"));
        QCOMPARE(rowOf(collection, QStringLiteral("select count(*) from MEDIA")), QStringLiteral("0"));
    }

    // When the title site refuses the search or the title page, --quick takes the title from the
    // open movie data service, which needs the user's own key; without --quick the tool says how.
    void quickAddWhenTheTitleSiteRefuses_data()
    {
        QTest::addColumn<QString>("refusedKey");
        QTest::addColumn<QString>("refusedAddress");
        QTest::newRow("search refused") << "IMDB_TITLE_SEARCH_AKA="
                                        << "/challenge/403?q=%s";
        QTest::newRow("title page refused") << "IMDB_TITLE_URL="
                                            << "/challenge/429?%s";
    }

    void quickAddWhenTheTitleSiteRefuses()
    {
        QFETCH(QString, refusedKey);
        QFETCH(QString, refusedAddress);
        const QString refusing = TestHome() + QStringLiteral("/refusing-mdd2e.txt");
        WriteEnciphered(
            refusing,
            FixtureDefinitions(*server, {{refusedKey, server->baseUrl() + refusedAddress},
                                         {QStringLiteral("OMDB_URL="), server->baseUrl() + "/omdb/tt%s.xml?k={APIKEY}"},
                                         {QStringLiteral("OMDB_SEARCH_URL="),
                                          server->baseUrl() + "/omdb/search.xml?t=%s&k={APIKEY}"}}));
        const QString title = QStringLiteral("The Glass Harbor");
        const QString movies = row(QStringLiteral("select count(*) from MOVIE"));

        QCOMPARE(RunCli({QStringLiteral("api-key"), QString()}).exitCode, 0);
        CliRun run = add(title, {QStringLiteral("--quick"), QStringLiteral("--duplicate")}, refusing);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("API key")), qPrintable(run.err));
        run = add(title, {QStringLiteral("--duplicate")}, refusing);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("--quick")), qPrintable(run.err));
        QCOMPARE(row(QStringLiteral("select count(*) from MOVIE")), movies);

        QCOMPARE(RunCli({QStringLiteral("api-key"), QStringLiteral("k3y")}).exitCode, 0);
        run = add(title, {QStringLiteral("--quick"), QStringLiteral("--duplicate")}, refusing);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.out));
        QVERIFY2(run.out.contains(QStringLiteral("from the open movie data service")), qPrintable(run.out));
        QCOMPARE(row(QStringLiteral("select TITLE, PRODUCTIONYEAR, IMDBID from MOVIE order by MOVIE_ID desc")),
                 QStringLiteral("The Glass Harbor|1998|100001"));
        QCOMPARE(RunCli({QStringLiteral("api-key"), QString()}).exitCode, 0);
    }

    // The hit's title page answered with status 200 but without a title (a bot challenge): nothing
    // is stored, the tool names the page and fails.
    void aTitlePageWithoutATitleIsRefused()
    {
        const QString collection = CliCreatedDatabase(QStringLiteral("challenge"));
        FixtureServer::Response challenge;
        challenge.body = BotChallengePage();
        server->setRoute(QStringLiteral("/title/tt0300003/"), challenge);
        const CliRun run =
            RunCli({QStringLiteral("add"), QStringLiteral("The Bell Tower"), QStringLiteral("--database"), collection,
                    QStringLiteral("--definitions"), definitions});
        server->removeRoute(QStringLiteral("/title/tt0300003/"));
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(server->baseUrl() + QStringLiteral("/title/tt0300003/")), qPrintable(run.err));
        QVERIFY(!run.out.contains(QStringLiteral("stored movie")));
        QCOMPARE(rowOf(collection, QStringLiteral("select count(*) from MOVIE")), QStringLiteral("0"));
        QCOMPARE(rowOf(collection, QStringLiteral("select count(*) from MEDIA")), QStringLiteral("0"));
    }

    void addsFromTheMovieDatabase_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("more");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("episodes");
        QTest::newRow("a movie of its year") << "The Bell Tower" << QStringList{"--year", "1990"}
                                             << "The Bell Tower|100001|movie/4101|Campanile Films|1990|"
                                             << "0";
        QTest::newRow("by its id, without a search")
            << "Bell" << QStringList{"--id", "movie/4101"} << "The Bell Tower|100001|movie/4101|Campanile Films|1990|"
            << "0";
        QTest::newRow("a season of a series")
            << "Northwind" << QStringList{"--season", "1"}
            << "Northwind - " + GetText(Txt::Season) + " 1|700007|tv/7201|Kyst Studio|2019|1"
            << "3";
    }

    void addsFromTheMovieDatabase()
    {
        QFETCH(QString, title);
        QFETCH(QStringList, more);
        QFETCH(QString, stored);
        QFETCH(QString, episodes);
        QCOMPARE(RunCli({QStringLiteral("api-key"), QStringLiteral("--service"), QStringLiteral("tmdb"),
                         QStringLiteral("0123456789abcdef0123456789abcdef")})
                     .exitCode,
                 0);
        const QString collection = CliCreatedDatabase(QStringLiteral("tmdb"));
        const CliRun run = RunCli(QStringList{QStringLiteral("add"), title, QStringLiteral("--database"), collection,
                                              QStringLiteral("--source"), QStringLiteral("tmdb"),
                                              QStringLiteral("--definitions"), definitions} +
                                  more);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.out));
        QVERIFY2(run.out.contains(QStringLiteral("from the movie database")), qPrintable(run.out));
        QCOMPARE(rowOf(collection, QStringLiteral("select TITLE, IMDBID, TMDBID, STUDIO, PRODUCTIONYEAR, SEASON from "
                                                  "MOVIE")),
                 stored);
        QCOMPARE(rowOf(collection, QStringLiteral("select count(*) from TVSERIES")), episodes);
        QVERIFY(!rowOf(collection, QStringLiteral("select FRONTCOVER_BLOB from MEDIA_GFX")).isEmpty());
    }

    void addNeedsADatabase()
    {
        const CliRun run = RunCli({QStringLiteral("add"), QStringLiteral("The Bell Tower")});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(QStringLiteral("--database DATABASE is required")), qPrintable(run.err));
    }
};

RN_TEST_MAIN(TestCliAdd)
#include "tst_cli_add.moc"
