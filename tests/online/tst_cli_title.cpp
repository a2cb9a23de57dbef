/*
 * Runs the command-line tool's title subcommand as a child process against an in-process fixture
 * server, then checks its standard output line by line. initTestCase loads the language texts,
 * starts the server and writes an enciphered definitions file that points at it. Every test passes
 * that file with --definitions, except the fresh-account test, which places its own copy beside a
 * program folder. Tests that replace a page with setRoute remove the route again so that later
 * tests see the fixture page. Failures are judged by exit status, by the wording on standard error
 * and by standard output being empty or holding no title.
 */
#include "TestSupport.h"

#include "OnlineTestSupport.h"
#include "core/Translations.h"

#include <QProcessEnvironment>
#include <QRegularExpression>

// reelnest-cli title against the fixture server, which answers from this process: the test keeps
// its event loop running while the tool waits for pages.
class TestCliTitle : public QObject
{
    Q_OBJECT

    std::unique_ptr<FixtureServer> server;
    // Path of the enciphered definitions written once in initTestCase and shared by every test;
    // failuresGoToStandardError puts it in place of "@defs".
    QString definitions;

private slots:
    void initTestCase()
    {
        // The data functions below build expected messages with GetText and GetTextWithArg, so the
        // texts must be loaded before any of them runs.
        QVERIFY(LoadLanguageTexts() == TranslationLoad::Loaded);
        server = StartFixtureServer();
        definitions = TestHome() + QStringLiteral("/fixture-mdd2e.txt");
        // FixtureDefinitions is given the running server, so the page addresses in the definitions
        // lead to this process; the file is enciphered because the tool refuses a plain file, as
        // the "not a definitions file" row shows.
        WriteEnciphered(definitions, FixtureDefinitions(*server));
    }

    void printsTheFieldsOfATitle()
    {
        // The tool runs as its own process; RunCli hands back its exit status and both captured
        // streams.
        const CliRun run = RunCli(
            {QStringLiteral("title"), QStringLiteral("tt0300003"), QStringLiteral("--definitions"), definitions});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // SkipEmptyParts drops the empty piece after the final newline; each check looks for a
        // whole line, so the order and any extra lines do not matter.
        const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Each entry must appear as an exact line: every genre gets a line of its own, while
        // countries share one line joined by " / ". The trailer line holds the server's address,
        // so it is built at run time.
        for (const QString &expected :
             {QStringLiteral("Id: tt0300003"), QStringLiteral("Title: The Bell Tower"),
              QStringLiteral("OriginalTitle: Der Glockenturm"), QStringLiteral("Year: 1987"),
              QStringLiteral("Genre: Drama"), QStringLiteral("Genre: History"), QStringLiteral("Runtime: 101"),
              QStringLiteral("Country: West Germany / Austria"), QStringLiteral("Language: German"),
              QStringLiteral("Rating: 6.9"), QStringLiteral("TheatreDate: 1987-10-15"),
              QStringLiteral("Trailer: ") + server->baseUrl() + QStringLiteral("/video/vi2233445566"),
              QStringLiteral("Credit: Director | nm1000020 | Klaus Brenner")})
            QVERIFY2(lines.contains(expected), qPrintable(expected + QStringLiteral("\n---\n") + run.out));
        // The cast line ends in a picture address, so only its start up to "http" is matched, and
        // exactly one line may match.
        QVERIFY(lines
                    .filter(QRegularExpression(
                        QStringLiteral("^Cast: nm2000020 \\| Georg Keller \\| Anton Huber \\| http")))
                    .size() == 1);
        // Only that the local cover name starts with "/" is checked, on exactly one line.
        QVERIFY(lines.filter(QStringLiteral("CoverLocalFilename: /")).size() == 1);
    }

    // A new user: no data folders yet, and the definitions come from the copy beside the program,
    // which goes into the temporary folder first.
    void freshAccountCopiesTheDefinitions()
    {
        // Both folders lie under TestHome, so the fresh account never touches a real one.
        const QString program = TestHome() + QStringLiteral("/fresh-program");
        const QString data = TestHome() + QStringLiteral("/fresh-data");
        QVERIFY(QDir().mkpath(program));
        // The language folder is linked from the real program folder, so the tool finds its texts
        // in the substitute folder.
        QVERIFY(QFile::link(GetProgramFolder() + QStringLiteral("/language"), program + QStringLiteral("/language")));
        // The definitions sit beside the program and no --definitions is passed, so the tool has
        // to find this copy on its own.
        WriteEnciphered(program + QStringLiteral("/mdd2e.txt"), FixtureDefinitions(*server));
        // Precondition for a fresh account: the data folder must not exist yet, and a leftover
        // from an earlier run fails here.
        QVERIFY(!QFileInfo::exists(data));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The two variables are set for the child process only; they redirect the program folder
        // and the data root to the test folders.
        environment.insert(QStringLiteral("REELNEST_PROGRAM_FOLDER"), program);
        environment.insert(QStringLiteral("XDG_DATA_HOME"), data);

        const CliRun run = RunCli({QStringLiteral("title"), QStringLiteral("tt0300003")}, environment);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY(run.out.contains(QStringLiteral("Title: The Bell Tower\n")));
        // The copy under Reelnest/Temp shows that the tool created the data folders and copied the
        // definitions into them.
        QVERIFY(QFileInfo::exists(data + QStringLiteral("/Reelnest/Temp/mdd2e.txt")));
    }

    // A page that carries terminal controls in its title: the tool prints the letters only.
    void controlCharactersNeverReachTheTerminal()
    {
        // The real fixture page is the starting point, so every other field still parses; {{BASE}}
        // is replaced just as the server would replace it.
        QFile page(FixtureRoot() + QStringLiteral("/title/tt0300003/index.html"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        FixtureServer::Response response;
        // The title gets escape sequences, a bell, a carriage return and the two-byte UTF-8 form
        // of a C1 control character.
        response.body = page.readAll()
                            .replace("{{BASE}}", server->baseUrl().toUtf8())
                            .replace("The Bell Tower", "The \x1b]0;owned\x07"
                                                       "Bell\x1b[2J\r Tower\xc2\x9b");
        // The route overrides the fixture for this path alone. It is removed right after the run,
        // before any check can return early, so later tests get the unchanged page.
        server->setRoute(QStringLiteral("/title/tt0300003/"), response);
        const CliRun run = RunCli(
            {QStringLiteral("title"), QStringLiteral("tt0300003"), QStringLiteral("--definitions"), definitions});
        server->removeRoute(QStringLiteral("/title/tt0300003/"));
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // The page's carriage return reads as a blank; the controls around it are gone.
        QVERIFY2(run.out.contains(QRegularExpression(QStringLiteral("Title: The \\]0;ownedBell\\[2J +Tower\n"))),
                 qPrintable(run.out));
        // Both streams are scanned one character at a time; a newline is the only control
        // character allowed.
        for (const QString &printed : {run.out, run.err}) {
            for (const QChar c : printed)
                QVERIFY2(c.category() != QChar::Other_Control || c == QLatin1Char('\n'), qPrintable(printed));
        }
    }

    // Every field read, one line each: cast with ids and characters, every language, creators.
    void printsEveryFieldForCheckingByEye_data()
    {
        // "@BASE@" in an expected line is replaced with the server's address in the test function.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("today's layout")
            << "tt1100011"
            << QStringList{
                   "Year: 2022",
                   "Runtime: 140",
                   "Genre: Fantasy",
                   "Language: English",
                   "Languages: English / Welsh / Latin",
                   "MPAA: PG-13",
                   "Credit: Writing Credits | nm6000002 | Ossian Pike",
                   "LeadRole: 7000001",
                   "Cast: nm7000002 | Bea Thornquist | Stunt Double (as Bea Thorne) | @BASE@/images/M/"
                   "MV5BbeaThornquist@._V1_QL75_UY180_CR15,0,135,180_.jpg",
                   "Cast: nm7000003 | Tomasz Wierzba | Marek | ",
                   "Cast: nm7000005 | Lio Fenn |  | @BASE@/images/M/MV5BlioFenn@._V1_QL75_UX135_CR0,0,135,180_.jpg"};
        // An older page layout, for a series, parsed through the same field lines.
        QTest::newRow("2021 layout, series")
            << "tt0800008"
            << QStringList{"Year: 2021", "MPAA: TV-MA", "Runtime: 45", "Languages: Dutch / English / French",
                           "Credit: Writing Credits | nm8000001 | Maren Voss"};
    }

    void printsEveryFieldForCheckingByEye()
    {
        QFETCH(QString, id);
        QFETCH(QStringList, expected);
        const CliRun run = RunCli({QStringLiteral("title"), id, QStringLiteral("--definitions"), definitions});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // Without SkipEmptyParts the trailing empty piece stays in the list, which is harmless for
        // membership checks.
        const QStringList lines = run.out.split(QLatin1Char('\n'));
        for (QString line : expected) {
            // line is a copy, so the replacement leaves the data row untouched.
            line.replace(QStringLiteral("@BASE@"), server->baseUrl());
            QVERIFY2(lines.contains(line), qPrintable(line + QStringLiteral("\n---\n") + run.out));
        }
    }

    // A page answered with status 200 that is no title page, a bot challenge or bytes of another
    // kind, is refused: nothing printed as its fields, a message naming the page, status 1.
    void pageWithoutATitleIsRefused_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("bot challenge") << BotChallengePage();
        QTest::newRow("200 KB of random bytes") << RandomBytes(200 * 1024, 36);
    }

    void pageWithoutATitleIsRefused()
    {
        QFETCH(QByteArray, body);
        FixtureServer::Response response;
        response.body = body;
        // Only the body is set, so the fixture's other fields keep their defaults.
        server->setRoute(QStringLiteral("/title/tt0300003/"), response);
        const CliRun run = RunCli(
            {QStringLiteral("title"), QStringLiteral("tt0300003"), QStringLiteral("--definitions"), definitions});
        // Removed before the checks, because a failing QCOMPARE returns from the function and
        // would otherwise leave the replaced page in place.
        server->removeRoute(QStringLiteral("/title/tt0300003/"));
        QCOMPARE(run.exitCode, 1);
        // The error message must name the full address of the refused page.
        QVERIFY2(run.err.contains(server->baseUrl() + QStringLiteral("/title/tt0300003/")), qPrintable(run.err));
        QVERIFY2(!run.out.contains(QStringLiteral("Title:")), qPrintable(run.out));
    }

    // The movie database's answer printed field by field as a page's is; the id is its own, with its
    // kind, or an IMDb number it finds.
    void printsATitleOfTheMovieDatabase_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("expected");
        // One movie answer printed as field lines, starting with the movie database's own id
        // followed by the IMDb id it carries.
        QTest::newRow("movie") << "movie/4101"
                               << QStringList{"TmdbId: movie/4101",
                                              "Id: tt0100001",
                                              "Title: The Bell Tower",
                                              "OriginalTitle: La torre della campana",
                                              "Year: 1990",
                                              "Genre: Science Fiction",
                                              "Runtime: 104",
                                              "Country: Italy / United States",
                                              "Language: Italian",
                                              "Languages: Italian / English",
                                              "MPAA: PG-13",
                                              "Rating: 7.4",
                                              "TheatreDate: 1990-11-02",
                                              "Studio: Campanile Films",
                                              "Budget: 4500000",
                                              "Trailer: https://www.youtube.com/watch?v=bellTrailer03",
                                              "Cast: tmdb:6002 | Owen Hale | Father Anselmo | ",
                                              "Credit: Writing (Screenplay) | tmdb:5003 | Ingrid Sol",
                                              "Keyword: mountain village"};
        // A bare number is read as a movie id; "Id: " with nothing after it shows that no IMDb
        // number came with the answer.
        QTest::newRow("a bare number is a movie")
            << "4102" << QStringList{"TmdbId: movie/4102", "Id: ", "Title: Copper Orchard", "TheatreDate: 1899-12-30"};
        // An IMDb number is resolved to the series it belongs to, whose id carries the kind "tv".
        QTest::newRow("series by its IMDb number")
            << "tt0700007" << QStringList{"TmdbId: tv/7201", "Title: Northwind", "MPAA: TV-14"};
    }

    void printsATitleOfTheMovieDatabase()
    {
        QFETCH(QString, id);
        QFETCH(QStringList, expected);
        // Each row stores the key itself through the api-key subcommand instead of relying on a
        // key stored by another test.
        QCOMPARE(RunCli({QStringLiteral("api-key"), QStringLiteral("--service"), QStringLiteral("tmdb"),
                         QStringLiteral("0123456789abcdef0123456789abcdef")})
                     .exitCode,
                 0);
        const CliRun run = RunCli({QStringLiteral("title"), QStringLiteral("--source"), QStringLiteral("tmdb"), id,
                                   QStringLiteral("--definitions"), definitions});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QStringList lines = run.out.split(QLatin1Char('\n'));
        for (const QString &line : expected)
            QVERIFY2(lines.contains(line), qPrintable(line + QStringLiteral("\n---\n") + run.out));
    }

    void movieDatabaseFailures_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("expected");
        // An empty key is stored here; the expected texts come from the language texts loaded in
        // initTestCase.
        QTest::newRow("no key") << ""
                                << "movie/4101" << GetText(Txt::TmdbKeyMissing);
        QTest::newRow("unknown title") << "0123456789abcdef0123456789abcdef"
                                       << "movie/999" << GetTextWithArg(Txt::TmdbNothingFound, "movie/999");
        // An id of the kind "person" is refused with the message given here.
        QTest::newRow("not an id") << "0123456789abcdef0123456789abcdef"
                                   << "person/6001"
                                   << "not an id of the movie database";
    }

    void movieDatabaseFailures()
    {
        QFETCH(QString, key);
        QFETCH(QString, id);
        QFETCH(QString, expected);
        // Storing the key has to succeed even when the key is empty, since the "no key" row
        // depends on that.
        QCOMPARE(RunCli({QStringLiteral("api-key"), QStringLiteral("--service"), QStringLiteral("tmdb"), key}).exitCode,
                 0);
        const CliRun run = RunCli({QStringLiteral("title"), QStringLiteral("--source"), QStringLiteral("tmdb"), id,
                                   QStringLiteral("--definitions"), definitions});
        // All three failures end with status 1 and print no title.
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(expected), qPrintable(run.err));
        QVERIFY(!run.out.contains(QStringLiteral("Title:")));
    }

    void failuresGoToStandardError_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");
        // "@defs" is replaced by the shared definitions path in the test function. The unknown
        // title gets a 404 from the server, and that status must appear in the error text.
        QTest::newRow("unknown title") << QStringList{"title", "tt0999999", "--definitions", "@defs"} << "404";
        QTest::newRow("definitions missing")
            << QStringList{"title", "tt0100001", "--definitions", "/nonexistent/mdd2e.txt"} << "/nonexistent/mdd2e.txt";
        // The option is the last argument, so no value follows it.
        QTest::newRow("option without a file")
            << QStringList{"title", "tt0100001", "--definitions"} << "Missing value after '--definitions'";
        // Any file that is not a definitions file, this test's own source for one.
        QTest::newRow("not a definitions file")
            << QStringList{"title", "tt0100001", "--definitions", SourceFolder() + "/data-src/definitions.txt"}
            << "not enciphered for this program";
    }

    void failuresGoToStandardError()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        // replaceInStrings swaps the placeholder in every argument of the row.
        arguments.replaceInStrings(QStringLiteral("@defs"), definitions);
        const CliRun run = RunCli(arguments);
        // Only a nonzero status is required here, not a specific one.
        QVERIFY(run.exitCode != 0);
        QVERIFY2(run.err.contains(expected), qPrintable(run.err));
        // A failure writes nothing at all to standard output.
        QVERIFY(run.out.isEmpty());
    }
};

RN_TEST_MAIN(TestCliTitle)
#include "tst_cli_title.moc"
