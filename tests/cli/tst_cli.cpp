#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/OptionTable.h"
#include "core/Secrets.h"
#include "database/DM1_u.h"
#include "database/FbConnection.h"
#include "database/FbQuery.h"
#include "database/FbScript.h"
#include "database/Schema.h"
#include "online/IMDBConstantsUnit.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <memory>
#include <vector>

#include <sys/file.h>
#include <unistd.h>

class TestCli : public QObject
{
    Q_OBJECT

private slots:
    void createThenInfo()
    {
        const QString path = TestDatabasePath(QStringLiteral("cli"));
        const CliRun created = RunCli({QStringLiteral("create"), path});
        QVERIFY2(created.exitCode == 0, qPrintable(created.err));
        const CliRun info = RunCli({QStringLiteral("info"), path});
        QVERIFY2(info.exitCode == 0, qPrintable(info.err));
        const QStringList lines = info.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.value(0), QStringLiteral("version 20217"));
        QCOMPARE(lines.value(1), QStringLiteral("thumbnailsize 12"));
        QVERIFY(lines.contains(QStringLiteral("COUNTRYLIST 260")));
        QVERIFY(lines.contains(QStringLiteral("USERVIEW 6")));
        QVERIFY(lines.contains(QStringLiteral("MOVIE 0")));
    }

    void relativePathIsLocal()
    {
        QProcess process;
        process.setWorkingDirectory(TestHome());
        process.start(GetProgramFolder() + QStringLiteral("/reelnest-cli"),
                      {QStringLiteral("create"), QStringLiteral("relative.fdb")});
        QVERIFY(process.waitForFinished(120000));
        QCOMPARE(process.exitCode(), 0);
        QVERIFY(QFile::exists(TestHome() + QStringLiteral("/relative.fdb")));
    }

    // Every error is one line on standard error, "reelnest-cli: " and what failed with the engine's
    // words after it: no heading, no "Problem:" box, no usage.
    void errorsAreOneLineWithTheEngineMessage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");
        QTest::newRow("folder missing") << QStringList{"create", TestHome() + "/none/x.fdb"} << "I/O error";
        QTest::newRow("not a database") << QStringList{"info",
                                                       qEnvironmentVariable("REELNEST_SOURCE_DIR") + "/README.md"}
                                        << "could not open";
        QTest::newRow("unreachable server") << QStringList{"info", "127.0.0.1/1:/x.fdb"} << "127.0.0.1";
        // A relative path with a colon is a file name, which the engine cannot use; no server is asked.
        QTest::newRow("colon in a file name") << QStringList{"create", "films:2024.fdb"} << "without \":\"";
        QTest::newRow("colon in a path") << QStringList{"info", "backup 10:30/x.fdb"} << "without \":\"";
        QTest::newRow("unknown command") << QStringList{"drop", "x"} << "unknown command \"drop\"";
        QTest::newRow("no command") << QStringList{} << "no command";
        // Qt's own options are the tool's arguments like any other: refused, not taken by Qt.
        QTest::newRow("Qt's option") << QStringList{"add", "-platform", "xcb", "--database", "x.fdb"}
                                     << "unknown option -platform";
        QTest::newRow("Qt's option after the title")
            << QStringList{"info", "x.fdb", "-style", "fusion"} << "unknown option -style";
        QTest::newRow("option of another command")
            << QStringList{"info", "x.fdb", "--year", "1999"} << "info: unknown option --year";
        QTest::newRow("option without its value") << QStringList{"add", "x", "--database"} << "--database";
        QTest::newRow("too many arguments") << QStringList{"upgrade", "a.fdb", "b.fdb"} << "upgrade takes DATABASE";
        QTest::newRow("required option") << QStringList{"add", "x"} << "--database DATABASE is required";
        QTest::newRow("empty title") << QStringList{"add", "", "--database", "x.fdb"} << "empty title";
        QTest::newRow("blank title") << QStringList{"add", "   ", "--database", "x.fdb"} << "empty title";
    }

    void errorsAreOneLineWithTheEngineMessage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        const CliRun run = RunCli(arguments);
        QVERIFY(run.exitCode != 0);
        QVERIFY2(run.err.contains(expected), qPrintable(run.err));
        QVERIFY2(run.err.startsWith(QLatin1String("reelnest-cli: ")) && run.err.count(QLatin1Char('\n')) == 1 &&
                     run.err.endsWith(QLatin1Char('\n')),
                 qPrintable(run.err));
        for (const char *box : {"Problem", "Suggested solution", "usage:"})
            QVERIFY2(!run.err.contains(QLatin1String(box)), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
    }

    // A value an option does not take: status 2 and one line that names the option and the value.
    void aBadValueNamesItsOptionAndValue_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("number out of range") << QStringList{"add", "x", "--database", "x.fdb", "--season", "100"}
                                             << "--season takes a number from 1 to 99, not \"100\"";
        QTest::newRow("not a number") << QStringList{"backup", "a.fdb", "a.bak", "--keep", "three"}
                                      << "--keep takes a number from 0 to 999, not \"three\"";
        QTest::newRow("not a choice") << QStringList{"title", "tt0100001", "--source", "bing"}
                                      << "--source takes tmdb or imdb, not \"bing\"";
        QTest::newRow("unknown format")
            << QStringList{"export", "x.fdb", "out.pdf", "--format", "pdf"}
            << "--format takes html, xml, txt, csv, xls, xlsx, json, jsonl, mobile or nfo, not \"pdf\"";
        QTest::newRow("value given with =") << QStringList{"import", "x.fdb", "--list", "l.txt", "--download=some"}
                                            << "--download takes quick, full or none, not \"some\"";
    }

    void aBadValueNamesItsOptionAndValue()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const CliRun run = RunCli(arguments);
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.err, QStringLiteral("reelnest-cli: ") + message + QLatin1Char('\n'));
        QVERIFY(run.out.isEmpty());
    }

    // Every command's help, asked for in each of the ways, is that command's usage and options on
    // standard output with status 0, whatever else is on the line: "upgrade --help" opens no
    // database named "--help".
    void everyCommandHasItsOwnHelp_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("option");
        const QList<QPair<QString, QString>> commands = {
            {"create", ""},           {"info", ""},           {"list", "--fields"},
            {"title", "--source"},    {"add", "--database"},  {"api-key", "--service"},
            {"update", "--movie"},    {"backup", "--keep"},   {"restore", "--verbose"},
            {"upgrade", "--verbose"}, {"export", "--format"}, {"report", ""},
            {"import", "--scan"},
        };
        for (const auto &[command, option] : commands) {
            QTest::newRow(qPrintable(command + " --help")) << command << QStringList{command, "--help"} << option;
            QTest::newRow(qPrintable(command + " -h after an argument"))
                << command << QStringList{command, "x.fdb", "-h"} << option;
            QTest::newRow(qPrintable("help " + command)) << command << QStringList{"help", command} << option;
        }
    }

    void everyCommandHasItsOwnHelp()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, arguments);
        QFETCH(QString, option);
        QProcess process;
        process.setWorkingDirectory(TestHome());
        process.start(GetProgramFolder() + QStringLiteral("/reelnest-cli"), arguments);
        QVERIFY(process.waitForFinished(120000));
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        QCOMPARE(process.exitCode(), 0);
        QVERIFY2(process.readAllStandardError().isEmpty(), qPrintable(arguments.join(' ')));
        QVERIFY2(out.startsWith(QStringLiteral("usage: reelnest-cli ") + command + QLatin1Char(' ')), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("\noptions:\n")), qPrintable(out));
        if (!option.isEmpty())
            QVERIFY2(out.contains(QStringLiteral("\n  ") + option), qPrintable(out));
        QVERIFY(!QFile::exists(TestHome() + QStringLiteral("/--help")));
        QVERIFY(!QFile::exists(TestHome() + QStringLiteral("/x.fdb")));
    }

    // The global help lists every command, one line each, and is asked for in several ways.
    void helpListsEveryCommand_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("--help") << QStringList{"--help"};
        QTest::newRow("-h") << QStringList{"-h"};
        QTest::newRow("help") << QStringList{"help"};
        QTest::newRow("help --help") << QStringList{"help", "--help"};
    }

    void helpListsEveryCommand()
    {
        QFETCH(QStringList, arguments);
        const CliRun run = RunCli(arguments);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
        const QStringList lines = run.out.split(QLatin1Char('\n'));
        for (const char *command :
             {"create PATH", "info DATABASE", "list DATABASE", "title ID", "add TITLE", "api-key KEY",
              "update DATABASE", "backup DATABASE FILE", "restore FILE DATABASE", "upgrade DATABASE",
              "export DATABASE [OUT]", "report DATABASE TEMPLATE OUT", "import DATABASE"}) {
            const QStringList line = lines.filter(QRegularExpression(
                QStringLiteral("^  %1( +[a-z]|$)").arg(QRegularExpression::escape(QLatin1String(command)))));
            QVERIFY2(line.size() == 1, command);
        }
        QVERIFY(run.out.contains(QLatin1String("--version")));
    }

    void version()
    {
        const CliRun run = RunCli({QStringLiteral("--version")});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QStringLiteral("reelnest-cli " REELNEST_VERSION "\n"));
        QVERIFY(run.err.isEmpty());
    }

    // The shipped reports print on an account whose reports folder the desktop never filled.
    void aShippedReportPrintsOnAFreshAccount()
    {
        const QString database = TestDatabasePath(QStringLiteral("freshreport"));
        QVERIFY(RunCli({QStringLiteral("create"), database}).exitCode == 0);
        QTemporaryDir account;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), account.path());
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            environment.insert(QLatin1String(name), account.filePath(QString::fromLatin1(name).toLower()));
        const QString output = account.filePath(QStringLiteral("movies.pdf"));

        const CliRun run =
            RunCli({QStringLiteral("report"), database, QStringLiteral("Movie List"), output}, environment);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY(FileContent(output).startsWith("%PDF"));

        const CliRun unknown =
            RunCli({QStringLiteral("report"), database, QStringLiteral("No Such Report"), output}, environment);
        QCOMPARE(unknown.exitCode, 1);
        QVERIFY2(unknown.err.contains(QLatin1String("\"No Such Report\"")) &&
                     unknown.err.contains(QLatin1String("Movie List")),
                 qPrintable(unknown.err));
    }

    // The engine's files that a killed process left in the program's own lock folder are removed by
    // the next process that finds no other one using the folder, and only then.
    void staleEngineFilesAreRemovedWhenNobodyUsesTheFolder_data()
    {
        QTest::addColumn<bool>("otherUser");
        QTest::newRow("nobody else") << false;
        QTest::newRow("another process") << true;
    }

    void staleEngineFilesAreRemovedWhenNobodyUsesTheFolder()
    {
        QFETCH(bool, otherUser);
        QTemporaryDir temp;
        const QString folder = temp.path() + QStringLiteral("/reelnest-firebird-") + QString::number(getuid());
        QVERIFY(QDir().mkdir(folder));
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Named as the engine names the lock table of a database that no longer exists.
        const QString staleFile = folder + QStringLiteral("/fb_lock_00fe000000000000dead000000000000");
        QFile stale(staleFile);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        QFile marker(folder + QStringLiteral("/reelnest-in-use"));
        QVERIFY(marker.open(QIODevice::ReadWrite));
        if (otherUser)
            QCOMPARE(::flock(marker.handle(), LOCK_SH), 0);

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("FIREBIRD_LOCK"));
        environment.insert(QStringLiteral("TMPDIR"), temp.path());
        const CliRun created =
            RunCli({QStringLiteral("create"), TestDatabasePath(QStringLiteral("stale"))}, environment);

        QCOMPARE(created.exitCode, 0);
        QCOMPARE(QFile::exists(staleFile), otherUser);
    }

    // Without a runtime folder in the environment Qt makes one up and says so; users of the tool
    // never see that note.
    void noRuntimeFolderNote()
    {
        const QString path = TestDatabasePath(QStringLiteral("noruntime"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        const CliRun created = RunCli({QStringLiteral("create"), path}, environment);
        QCOMPARE(created.exitCode, 0);
        QVERIFY2(created.err.isEmpty(), qPrintable(created.err));
    }

    // The tool keeps the key it is given as a secret, and its start moves what an older version left
    // in the settings file and in security.lst, as the desktop program's start does.
    void keysAndPasswordsAreKeptAsSecrets()
    {
        const QString settingsFile = QSettings(QStringLiteral("Virelon"), QStringLiteral("Reelnest")).fileName();
        const QString securityFile = GetDatabaseFolder() + QStringLiteral("security.lst");
        QFile::remove(SecretFilePath());
        WriteSettingString(QStringLiteral("Password"), QStringLiteral("Proxy"), QStringLiteral("pr0xy"));
        QDir().mkpath(GetDatabaseFolder());
        QFile security(securityFile);
        QVERIFY(security.open(QIODevice::WriteOnly | QIODevice::Truncate));
        security.write("nas:/srv/films.fdb\nanna:s3cret\n");
        security.close();

        const CliRun run = RunCli({QStringLiteral("api-key"), QStringLiteral("k3y")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
        const QByteArray settings = FileContent(settingsFile);
        QVERIFY(!settings.contains("k3y"));
        QVERIFY(!settings.contains("pr0xy"));
        QCOMPARE(FileContent(securityFile), QByteArray("nas:/srv/films.fdb\nanna:\n"));
        QCOMPARE(ReadSecret(OptionSecretName(Option::OpenMovieDataApiKey)), QStringLiteral("k3y"));
        QCOMPARE(ReadSecret(OptionSecretName(Option::ProxyPassword)), QStringLiteral("pr0xy"));
        QCOMPARE(ReadSecret(ServerPasswordSecretName(QStringLiteral("nas:/srv/films.fdb"))), QStringLiteral("s3cret"));

        QCOMPARE(RunCli({QStringLiteral("api-key"), QString()}).exitCode, 0);
        QCOMPARE(ReadSecret(OptionSecretName(Option::OpenMovieDataApiKey)), QString());
        QFile::remove(securityFile);
        QFile::remove(SecretFilePath());
    }

    // Killed while it builds the collection, the tool leaves nothing under the collection's name that
    // could be taken for a collection, and the name can be created afresh.
    void aKilledCreationLeavesNoCollection()
    {
        const QString folder = TestHome() + QStringLiteral("/killed");
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/cut short.fdb");
        QProcess process;
        // The engine's lock files of its own: killed while it holds one of their mutexes, the tool
        // would otherwise stall every other test of the run that opens a collection.
        QTemporaryDir lockFolder;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("FIREBIRD_LOCK"), lockFolder.path());
        process.setProcessEnvironment(environment);
        process.start(GetProgramFolder() + QStringLiteral("/reelnest-cli"), {QStringLiteral("create"), path});
        QVERIFY(process.waitForStarted());
        // As soon as the engine has made a file, the creation is under way.
        QDeadlineTimer limit(60000);
        while (QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty() && !limit.hasExpired() &&
               process.state() == QProcess::Running)
            QThread::msleep(2);
        process.kill();
        process.waitForFinished();

        if (QFile::exists(path)) {
            FbConnection db;
            db.setDatabaseName(path);
            db.connect();
            db.startTransaction();
            QCOMPARE(CheckCollection(db).fault, CollectionCheck::None);
        } else {
            const CliRun created = RunCli({QStringLiteral("create"), path});
            QVERIFY2(created.exitCode == 0, qPrintable(created.err));
        }
    }

    // Made by an older creation that was cut short: some tables, no DB_INFO row.
    void anIncompleteCollectionIsSaidSo_data()
    {
        QTest::addColumn<int>("statements");
        QTest::addColumn<QString>("afterwards");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a few tables") << 6 << ""
                                      << "DB_INFO is missing";
        QTest::newRow("every table, no row") << -1 << ""
                                             << "no row";
        QTest::newRow("the cast's table missing")
            << -1 << "insert into DB_INFO (VERSION, THUMBNAILSIZE) values (20217, 12); drop table PERSON;"
            << "missing: PERSON.";
    }

    void anIncompleteCollectionIsSaidSo()
    {
        QFETCH(int, statements);
        QFETCH(QString, afterwards);
        QFETCH(QString, expected);
        const QString path = TestDatabasePath(QStringLiteral("incomplete"));
        {
            FbConnection db;
            db.setDatabaseName(path);
            db.createDatabase();
            db.startTransaction();
            // The first statements are tables; the whole script has procedures with ";" of their own.
            const QString script = statements < 0
                                       ? sqlNewDatabase()
                                       : SplitScript(sqlNewDatabase()).mid(0, statements).join(QStringLiteral(";\n"));
            QVERIFY(RunScript(db, script).isEmpty());
            QVERIFY(RunScript(db, afterwards).isEmpty());
            db.commit();
        }
        const CliRun info = RunCli({QStringLiteral("info"), path});
        QVERIFY(info.exitCode != 0);
        QVERIFY2(info.err.contains(QStringLiteral("is incomplete")), qPrintable(info.err));
        QVERIFY2(info.err.contains(expected), qPrintable(info.err));
    }

    // Another program holds the file through its own engine: the tool says so, and waits a little in
    // case that program is about to finish. isql-fb stands for the other program.
    void aCollectionInUseIsSaidSoAndWaitedFor()
    {
        const QString path = TestDatabasePath(QStringLiteral("held"));
        const CliRun created = RunCli({QStringLiteral("create"), path});
        QVERIFY2(created.exitCode == 0, qPrintable(created.err));
        QProcess holder;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The same lock folder as ours, or the two engines could not tell that they share a file;
        // the engine's own configuration, which holds a file for one process alone.
        environment.insert(QStringLiteral("FIREBIRD_LOCK"), EnsureFirebirdLockFolder());
        environment.remove(QStringLiteral("FIREBIRD"));
        holder.setProcessEnvironment(environment);
        holder.start(QStringLiteral("isql-fb"), {QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                                 QStringLiteral("-password"), QStringLiteral("tavernoak"), path});
        if (!holder.waitForStarted())
            QSKIP("isql-fb is not installed");
        holder.write("select VERSION from DB_INFO;\n");
        QVERIFY(holder.waitForReadyRead(60000));

        const CliRun refused = RunCli({QStringLiteral("info"), path});
        QVERIFY(refused.exitCode != 0);
        QVERIFY2(refused.err.contains(QStringLiteral("in use by another program")), qPrintable(refused.err));

        QProcess waiting;
        waiting.start(GetProgramFolder() + QStringLiteral("/reelnest-cli"), {QStringLiteral("info"), path});
        QVERIFY(waiting.waitForStarted());
        QTest::qWait(1000);
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(60000));
        QVERIFY(waiting.waitForFinished(60000));
        QVERIFY2(waiting.exitCode() == 0, waiting.readAllStandardError().constData());
        QVERIFY(waiting.readAllStandardOutput().startsWith("version 20217\n"));
    }

    // Several runs started at once on an account that has no data folder yet (two cron jobs) each
    // set it up and make the working copy of the definitions without tripping over the others.
    void runsStartedAtOnceSetUpTheDataFolderTogether()
    {
        const QString collection = TestDatabasePath(QStringLiteral("together"));
        QCOMPARE(RunCli({QStringLiteral("create"), collection}).exitCode, 0);
        QTemporaryDir fresh;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            environment.insert(QLatin1String(name), fresh.path() + QLatin1Char('/') + QLatin1String(name));
        environment.insert(QStringLiteral("HOME"), fresh.path());
        constexpr int kRuns = 12;
        std::vector<std::unique_ptr<QProcess>> runs;
        for (int i = 0; i < kRuns; ++i) {
            // A copy each: what is shared is the data folder, not the collection.
            const QString copy = collection + QString::number(i);
            QVERIFY(QFile::copy(collection, copy));
            auto run = std::make_unique<QProcess>();
            run->setProcessEnvironment(environment);
            run->setProgram(GetProgramFolder() + QStringLiteral("/reelnest-cli"));
            run->setArguments({QStringLiteral("export"), copy, QStringLiteral("--format"), QStringLiteral("mobile"),
                               copy + QStringLiteral(".zip")});
            runs.push_back(std::move(run));
        }
        for (const auto &run : runs)
            run->start();
        for (const auto &run : runs) {
            QVERIFY(run->waitForFinished(120000));
            const QByteArray errors = run->readAllStandardError();
            QVERIFY2(run->exitCode() == 0 && errors.isEmpty(), errors.constData());
        }
        const QString temp = fresh.path() + QStringLiteral("/XDG_DATA_HOME/Reelnest/Temp");
        QCOMPARE(FileContent(temp + QStringLiteral("/") + QFileInfo(DefinitionsInstalledCopyPath()).fileName()),
                 FileContent(DefinitionsInstalledCopyPath()));
    }

    void collectionOnTheTestServer()
    {
        const QString server = qEnvironmentVariable("REELNEST_FB_SERVER");
        if (server.isEmpty())
            QSKIP("REELNEST_FB_SERVER is not set (scripts/test starts a server)");
        const QString address = server + QLatin1Char(':') + TestDatabasePath(QStringLiteral("served"));
        const CliRun created = RunCli({QStringLiteral("create"), address});
        QVERIFY2(created.exitCode == 0, qPrintable(created.err));
        const CliRun info = RunCli({QStringLiteral("info"), address});
        QVERIFY2(info.exitCode == 0, qPrintable(info.err));
        QVERIFY(info.out.startsWith(QStringLiteral("version 20217\n")));
        QVERIFY(info.out.contains(QStringLiteral("LANGUAGELIST 47")));
    }
};

RN_TEST_MAIN(TestCli)
#include "tst_cli.moc"
