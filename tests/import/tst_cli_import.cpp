#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "online/OnlineTestSupport.h"

#include <QProcess>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// reelnest-cli import against the fixture server, which answers from this process while the tool
// runs; the collection is read back once the tool has ended.
class TestCliImport : public QObject
{
    Q_OBJECT

    std::unique_ptr<FixtureServer> server;
    QString definitions;

    static void write(const QString &path, const QByteArray &bytes = QByteArray())
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write %s", qPrintable(path));
        file.write(bytes);
    }

private slots:
    void initTestCase()
    {
        server = StartFixtureServer();
        definitions = TestHome() + QStringLiteral("/fixture-definitions.txt");
        WriteEnciphered(definitions, FixtureDefinitions(*server, {{QStringLiteral("IMDB_TITLE_SEARCH_AKA="),
                                                                   server->baseUrl() + QStringLiteral("/find/%s/")}}));
        // "The Bell Tower" is found with a safe match; nothing else is.
        FixtureServer::Response hits;
        QFile page(FixtureRoot() + QStringLiteral("/find/index.html"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        hits.body = page.readAll();
        server->setRoute(QStringLiteral("/find/The+Bell+Tower/"), hits);
        FixtureServer::Response none;
        QFile empty(FixtureRoot() + QStringLiteral("/find/none/index.html"));
        QVERIFY(empty.open(QIODevice::ReadOnly));
        none.body = empty.readAll();
        for (const char *title : {"/find/Nothing+Here/", "/find/Alien/", "/find/Heat/"})
            server->setRoute(QLatin1String(title), none);
    }

    // A list with a field: the chosen field of every line; the safe match is stored with its
    // downloaded data, the rest as No Match; a line of progress per title and a summary.
    void importsAList()
    {
        const QString database = CliCreatedDatabase(QStringLiteral("cli-list"));
        const QString list = TestHome() + QStringLiteral("/list.csv");
        write(list, "1987;The Bell Tower\n2001;Nothing Here\n\n");
        const CliRun run = RunCli({QStringLiteral("import"), database, QStringLiteral("--list"), list,
                                   QStringLiteral("--field"), QStringLiteral("2"), QStringLiteral("--download"),
                                   QStringLiteral("full"), QStringLiteral("--definitions"), definitions});
        QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
        QVERIFY2(run.out.contains(QStringLiteral("staged line 1/3 The Bell Tower")), qPrintable(run.out));
        QVERIFY2(run.out.contains(QStringLiteral("2 staged, 2 stored, 1 matched, 1 No Match")), qPrintable(run.out));
        QCOMPARE(SelectColumnOf(
                     database, QStringLiteral("select M.TITLE || '|' || coalesce(M.STATUS, '') || '|' || V.IMDBID "
                                              "from MEDIA M join MOVIE V on V.MEDIA_ID = M.MEDIA_ID order by M.TITLE")),
                 (QStringList{"Nothing Here|No Match|0", "The Bell Tower||300003"}));
    }

    // From the movie database: its safe match is stored with its data and its id there; a quick
    // download from it is its full one.
    void importsAListFromTheMovieDatabase()
    {
        QCOMPARE(RunCli({QStringLiteral("api-key"), QStringLiteral("--service"), QStringLiteral("tmdb"),
                         QStringLiteral("0123456789abcdef0123456789abcdef")})
                     .exitCode,
                 0);
        const QString database = CliCreatedDatabase(QStringLiteral("cli-list-tmdb"));
        const QString list = TestHome() + QStringLiteral("/list-tmdb.txt");
        write(list, "The Bell Tower\nNothing Here\n");
        const CliRun run =
            RunCli({QStringLiteral("import"), database, QStringLiteral("--list"), list, QStringLiteral("--source"),
                    QStringLiteral("tmdb"), QStringLiteral("--definitions"), definitions});
        QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
        QVERIFY2(run.out.contains(QStringLiteral("2 staged, 2 stored, 1 matched, 1 No Match")), qPrintable(run.out));
        QCOMPARE(SelectColumnOf(
                     database,
                     QStringLiteral("select M.TITLE || '|' || coalesce(M.STATUS, '') || '|' || V.IMDBID || '|' || "
                                    "coalesce(V.TMDBID, '') || '|' || coalesce(V.STUDIO, '') from MEDIA M join MOVIE "
                                    "V on V.MEDIA_ID = M.MEDIA_ID order by M.TITLE")),
                 (QStringList{"Nothing Here|No Match|0||", "The Bell Tower||100001|movie/4101|Campanile Films"}));
        QCOMPARE(RunCli({QStringLiteral("import"), database, QStringLiteral("--list"), list, QStringLiteral("--source"),
                         QStringLiteral("omdb")})
                     .exitCode,
                 2);
    }

    // Two clients import into one server collection at once: both succeed and every title of both
    // lists is stored once, by the client that staged it.
    void twoClientsImportIntoOneServerCollection()
    {
        const QString fbServer = qEnvironmentVariable("REELNEST_FB_SERVER");
        if (fbServer.isEmpty())
            QSKIP("REELNEST_FB_SERVER is not set (scripts/test starts a server)");
        const QString database = CliCreatedDatabase(QStringLiteral("shared"), fbServer + QLatin1Char(':'));
        constexpr int kTitles = 450;
        QStringList expected;
        std::vector<std::unique_ptr<QProcess>> runs;
        for (const char *client : {"A", "B"}) {
            QByteArray lines;
            for (int i = 0; i < kTitles; ++i) {
                const QString title = QStringLiteral("Client %1 Title %2").arg(QLatin1String(client)).arg(i);
                lines += title.toUtf8() + '\n';
                expected << title;
            }
            const QString list = TestHome() + QStringLiteral("/shared-%1.txt").arg(QLatin1String(client));
            write(list, lines);
            auto run = std::make_unique<QProcess>();
            run->setProcessChannelMode(QProcess::MergedChannels);
            run->start(GetProgramFolder() + QStringLiteral("/reelnest-cli"),
                       {QStringLiteral("import"), database, QStringLiteral("--list"), list,
                        QStringLiteral("--download"), QStringLiteral("none"), QStringLiteral("--definitions"),
                        definitions});
            runs.push_back(std::move(run));
        }
        // Both end before either is judged, so that a failure leaves no process behind.
        bool bothEnded = true;
        for (const auto &run : runs) {
            if (!run->waitForFinished(600000)) {
                bothEnded = false;
                run->kill();
                run->waitForFinished();
            }
        }
        QVERIFY(bothEnded);
        for (const auto &run : runs) {
            const QString output = QString::fromUtf8(run->readAll());
            QVERIFY2(run->exitStatus() == QProcess::NormalExit && run->exitCode() == 0, qPrintable(output.right(2000)));
            QVERIFY2(output.contains(QStringLiteral("%1 staged, %1 stored").arg(kTitles)),
                     qPrintable(output.right(2000)));
        }
        expected.sort();
        QCOMPARE(SelectColumnOf(database,
                                QStringLiteral("select M.TITLE from MEDIA M join MOVIE V on V.MEDIA_ID = M.MEDIA_ID "
                                               "order by M.TITLE")),
                 expected);
        QCOMPARE(SelectColumnOf(database, QStringLiteral("select count(distinct SEQNUMBER) from MEDIA")),
                 QStringList{QString::number(2 * kTitles)});
        QCOMPARE(SelectColumnOf(database, QStringLiteral("select count(*) from IMPORT_MOVIE")), QStringList{"0"});
    }

    // A scanned folder with grouping: one entry per folder with its files, a second run adds
    // nothing (the files are listed now); wrong arguments are refused.
    void importsAFolder()
    {
        const QString database = CliCreatedDatabase(QStringLiteral("cli-scan"));
        const QString root = TestHome() + QStringLiteral("/scan");
        write(root + QStringLiteral("/Alien/cd1.avi"));
        write(root + QStringLiteral("/Alien/cd2.avi"));
        write(root + QStringLiteral("/Heat/heat.mkv"));
        write(root + QStringLiteral("/Heat/heat.txt"));
        // Names in another encoding than the system's (Latin-1 bytes): Qt lists neither of them.
        const QByteArray rawRoot = QFile::encodeName(root);
        const int made = ::open(rawRoot + "/Heat/caf\xE9.avi", O_CREAT | O_WRONLY, 0644);
        QVERIFY(made >= 0);
        ::close(made);
        QCOMPARE(::mkdir(rawRoot + "/Br\xFC"
                                   "cke",
                         0755),
                 0);
        const QStringList arguments{QStringLiteral("import"),
                                    database,
                                    QStringLiteral("--scan"),
                                    root,
                                    QStringLiteral("--grouped"),
                                    QStringLiteral("--download"),
                                    QStringLiteral("none"),
                                    QStringLiteral("--definitions"),
                                    definitions};
        const qsizetype requests = server->requests().size();
        const CliRun run = RunCli(arguments);
        QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
        QVERIFY2(run.out.contains(QStringLiteral("found 3 new video files")), qPrintable(run.out));
        // No download means no request at all, the title search's included.
        QCOMPARE(server->requests().size(), requests);
        for (const QString &name : {root + QStringLiteral("/Heat/caf\\xE9.avi"), root + QStringLiteral("/Br\\xFCcke")})
            QVERIFY2(run.err.contains(QStringLiteral("skipped ") + name +
                                      QStringLiteral(": the name is not in the system's encoding")),
                     qPrintable(run.err));
        QCOMPARE(SelectColumnOf(database,
                                QStringLiteral("select V.TITLE || '|' || F.LISTINDEX || '|' || F.FILEPATH from MOVIE V "
                                               "join MOVIEFILES F on F.MOVIE_ID = V.MOVIE_ID order by 1")),
                 (QStringList{"Alien|1|" + QDir::toNativeSeparators(root + QStringLiteral("/Alien/cd1.avi")),
                              "Alien|2|" + QDir::toNativeSeparators(root + QStringLiteral("/Alien/cd2.avi")),
                              "Heat|1|" + QDir::toNativeSeparators(root + QStringLiteral("/Heat/heat.mkv"))}));
        const CliRun again = RunCli(arguments);
        QVERIFY2(again.out.contains(QStringLiteral("found 0 new video files")), qPrintable(again.out));
        QCOMPARE(SelectColumnOf(database, QStringLiteral("select count(*) from MOVIE")), QStringList{"2"});

        QCOMPARE(RunCli({QStringLiteral("import"), database}).exitCode, 2);
        QCOMPARE(RunCli({QStringLiteral("import"), database, QStringLiteral("--scan"), root, QStringLiteral("--field"),
                         QStringLiteral("1")})
                     .exitCode,
                 2);
    }
};

RN_TEST_MAIN(TestCliImport)
#include "tst_cli_import.moc"
