/*
 * Exercises the TDM1 data module against real collection files under the test home. The tests
 * cover creation with its schema and seed rows, cleanup after a failed creation, opening with
 * fallback through the saved database list, the remembered location used at start, and the move of
 * credentials from the security list to the secret store. Each slot builds its own
 * RecordingUserInterface and TDM1, and the assertions read the interface's recorded messages and
 * first-start dialog count. init deletes the saved list before every test, so entries never carry
 * over from one test to the next. A few tests check plain helpers such as icon names, optimized
 * mode and file names without opening any database.
 */
#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/Secrets.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/DatabaseList.h"
#include "database/FbQuery.h"
#include "database/FbScript.h"
#include "database/Schema.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>

namespace {

// Resolves a file under tests/database/data in the source tree named by REELNEST_SOURCE_DIR. That
// variable must be set, or the path begins at the root of the filesystem.
QString fixture(const QString &name)
{
    return qEnvironmentVariable("REELNEST_SOURCE_DIR") + QStringLiteral("/tests/database/data/") + name;
}

// Runs isql-fb on a closed database file: an independent look at what the program wrote.
QString isql(const QString &database, const QString &inputFile)
{
    // Standard output and standard error are returned as one string, so engine errors also end up
    // in the comparison with the expected file. The wait is capped at two minutes, so a hung tool
    // cannot stall the test forever.
    QProcess process;
    process.start(QStringLiteral("isql-fb"),
                  {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-password"),
                   QStringLiteral("tavernoak"), QStringLiteral("-i"), inputFile, database});
    process.waitForFinished(120000);
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
}

QString writeTemp(const QString &name, const QString &content)
{
    // Writes the text as UTF-8 directly under the test home, replacing any earlier content, and
    // returns the path. A subfolder in the name must already exist, which is why the demo test
    // creates program first.
    const QString path = TestHome() + QLatin1Char('/') + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(content.toUtf8());
    return path;
}

// Joins only the warning texts, separated by a dashed line, so tests can search them and also
// print them when an assertion fails.
QString warningsText(const RecordingUserInterface &ui)
{
    QStringList texts;
    for (const RecordedMessage &m : ui.messages) {
        if (m.kind == MessageKind::Warning)
            texts << m.text;
    }
    return texts.join(QStringLiteral("\n----\n"));
}

// Counts warnings alone; errors and any other message kinds are left out.
int warningCount(const RecordingUserInterface &ui)
{
    return std::count_if(ui.messages.cbegin(), ui.messages.cend(),
                         [](const RecordedMessage &m) { return m.kind == MessageKind::Warning; });
}

} // namespace

// Each slot declares its RecordingUserInterface before its TDM1. Locals are destroyed in reverse
// order, so the interface outlives the data module.
class TestDM1 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(PrepareTestCase()); }

    // Every case starts with no known collections; a test that needs list entries saves them
    // itself.
    void init() { QFile::remove(DatabaseList::defaultFilePath()); }

    void createdCollectionMatchesTheSchema()
    {
        RecordingUserInterface ui;
        TDM1 dm;
        const QString path = TestDatabasePath(QStringLiteral("schema"));
        QVERIFY(dm.CreateRNZDB(path, false, true, false));
        QVERIFY2(ui.messages.isEmpty(), qPrintable(ui.messages.value(0).text));
        // A successful creation leaves the new collection connected, with a transaction open, and
        // as the only entry of the list that init just emptied.
        QVERIFY(dm.MainConnection.isConnected() && dm.MainConnection.inTransaction());
        QCOMPARE(DatabaseList().entries(), QStringList{path});
        // Disconnecting first lets the external reader open the file and see exactly what the
        // module committed.
        dm.MainConnection.disconnect();

        const QString actual = isql(path, fixture(QStringLiteral("schema-check.sql")));
        QFile expectedFile(fixture(QStringLiteral("schema-check.expected")));
        QVERIFY(expectedFile.open(QIODevice::ReadOnly));
        const QStringList expected = QString::fromUtf8(expectedFile.readAll()).split(QLatin1Char('\n'));
        const QStringList lines = actual.split(QLatin1Char('\n'));
        // The loop runs to the longer of the two lists and compares trimmed lines. A missing or
        // extra line therefore fails as a comparison with an empty string, while differences in
        // surrounding spaces are ignored.
        for (qsizetype i = 0; i < std::max(expected.size(), lines.size()); ++i)
            QCOMPARE(lines.value(i).trimmed(), expected.value(i).trimmed());
    }

    void createdCollectionHasItsDefaults()
    {
        RecordingUserInterface ui;
        TDM1 dm;
        QVERIFY(dm.CreateRNZDB(TestDatabasePath(QStringLiteral("defaults")), false, true, false));
        FbConnection &c = dm.MainConnection;
        // These checks read the seeded content: the single DB_INFO row, the page size and
        // character set from the engine's system tables, and the country and language lists looked
        // up by id.
        QCOMPARE(FbQuery::scalar(c, QStringLiteral("select VERSION from DB_INFO")).toInt(), 20217);
        QCOMPARE(FbQuery::scalar(c, QStringLiteral("select THUMBNAILSIZE from DB_INFO")).toInt(), 12);
        QCOMPARE(FbQuery::scalar(c, QStringLiteral("select MON$PAGE_SIZE from MON$DATABASE")).toInt(), 4096);
        QCOMPARE(FbQuery::scalar(c, QStringLiteral("select trim(RDB$CHARACTER_SET_NAME) from RDB$DATABASE")).toString(),
                 QStringLiteral("UTF8"));
        QCOMPARE(FbQuery::scalar(c, QStringLiteral("select NAME from COUNTRYLIST where COUNTRY_ID = 1")).toString(),
                 QStringLiteral("USA"));
        QCOMPARE(FbQuery::scalar(c, QStringLiteral("select NAME from COUNTRYLIST where COUNTRY_ID = 260")).toString(),
                 QStringLiteral("Zimbabwe"));
        QCOMPARE(FbQuery::scalar(c, QStringLiteral("select NAME from LANGUAGELIST where LANGUAGE_ID = 47")).toString(),
                 QStringLiteral("Vietnamese"));
        // Every default media type whose name fits an icon got one.
        FbQuery types(c);
        types.setSql(QStringLiteral("select NAME, ICON_BLOB from MEDIATYPE"));
        types.open();
        int withIcon = 0;
        while (types.next()) {
            const bool fits = !MediaTypeIconFile(types.value(QStringLiteral("NAME")).toString()).isEmpty();
            // A media type has an icon blob exactly when MediaTypeIconFile finds a file for its
            // name, so a type that matches no icon must have a null blob.
            QCOMPARE(!types.isNull(QStringLiteral("ICON_BLOB")), fits);
            withIcon += fits;
        }
        // Requiring at least one match keeps the loop from passing trivially when no type got an
        // icon.
        QVERIFY(withIcon > 0);
        // The six standard views, each with its stored layout.
        QCOMPARE(CountRows(QStringLiteral("select * from USERVIEW order by LISTINDEX")), 6);
        // The name is compared with GetText rather than a fixed string, so the check follows
        // whatever language is current.
        QCOMPARE(FbQuery::scalar(c, QStringLiteral("select NAME from USERVIEW where USERVIEW_ID = 1")).toString(),
                 GetText(1587));
        QCOMPARE(
            FbQuery::scalar(c, QStringLiteral("select INIFILE_BLOB from USERVIEW where USERVIEW_ID = 6")).toString(),
            TDM1::upgradePeopleListIni);
        // The concatenation checks field, operator and value of view 5 in one comparison. DBVALUE3
        // must be an empty string, because a null would make the whole concatenation null.
        QCOMPARE(FbQuery::scalar(c, QStringLiteral("select DBFIELD3 || DBOPERATOR3 || DBVALUE3 from USERVIEW "
                                                   "where USERVIEW_ID = 5"))
                     .toString(),
                 QStringLiteral("FILE_BITRATElike"));
        // Adding them again inserts nothing more.
        dm.AddStandardUserViews();
        QCOMPARE(CountRows(QStringLiteral("select * from USERVIEW")), 6);
    }

    void mediaTypeIcons_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("icon");
        // Where names overlap, the matching is tested both ways. Ultra HD Blu-ray must get the
        // Blu-ray icon. HD DVD must win over the plain DVD rule. Any name containing ld, here Gold
        // Edition, gets the ld icon. A name that matches nothing yields an empty string.
        QTest::newRow("ultra hd blu-ray") << "Ultra HD Blu-ray"
                                          << "icon_bluray.jpg";
        QTest::newRow("hd dvd before dvd") << "HD DVD"
                                           << "icon_hddvd.jpg";
        QTest::newRow("hard drive") << "HardDrive"
                                    << "icon_divx.jpg";
        QTest::newRow("any ld") << "Gold Edition"
                                << "icon_ld.jpg";
        QTest::newRow("dvd") << "DVD"
                             << "icon_dvd.jpg";
        QTest::newRow("video cd") << "Video CD"
                                  << "icon_vcd.jpg";
        QTest::newRow("vhs") << "VHS"
                             << "icon_vhs.jpg";
        QTest::newRow("none") << "Stream"
                              << "";
    }

    void mediaTypeIcons()
    {
        QFETCH(QString, name);
        QFETCH(QString, icon);
        QCOMPARE(MediaTypeIconFile(name), icon);
        // Only a name that produced an icon needs that file in the program folder.
        if (!icon.isEmpty())
            QVERIFY(QFile::exists(GetProgramFolder() + QLatin1Char('/') + icon));
    }

    void countRowsRunsTheRewrite()
    {
        RecordingUserInterface ui;
        TDM1 dm;
        QVERIFY(dm.CreateRNZDB(TestDatabasePath(QStringLiteral("count")), false, true, false));
        // CountRows takes no connection; here it counts in the collection that dm has just created
        // and connected. A star, a single column or an order by all give the plain row count.
        QCOMPARE(CountRows(QStringLiteral("select MOVIE_ID from MOVIE order by TITLESORT")), 0);
        // The starting-with filter and the lower/like filter on the same column must agree. This
        // compares two rewritten counts with each other rather than with a fixed number.
        QCOMPARE(CountRows(QStringLiteral("select * from COUNTRYLIST where NAME starting with 'S' order by NAME")),
                 CountRows(QStringLiteral("select COUNTRY_ID from COUNTRYLIST where lower(NAME) like 's%'")));
        QCOMPARE(CountRows(QStringLiteral("select * from COUNTRYLIST order by NAME")), 260);
        FbQuery::execute(dm.MainConnection, QStringLiteral("insert into GENRE (MOVIE_ID, GENRE_ID) values (1, 1)"));
        FbQuery::execute(dm.MainConnection, QStringLiteral("insert into GENRE (MOVIE_ID, GENRE_ID) values (2, 1)"));
        FbQuery::execute(dm.MainConnection, QStringLiteral("insert into GENRE (MOVIE_ID, GENRE_ID) values (2, 3)"));
        // With group by, the result counts groups: the three rows fall into GENRE_ID 1 and 3, so
        // the result is two.
        QCOMPARE(CountRows(QStringLiteral("select GENRE_ID, count(GENRE_ID) from GENRE group by GENRE_ID")), 2);
        // ReturnCountFunction also binds named parameters; :G set to 1 matches the rows of movies
        // 1 and 2.
        QCOMPARE(dm.ReturnCountFunction(QStringLiteral("select * from GENRE where GENRE_ID = :G"),
                                        {{QStringLiteral("G"), 1}}),
                 2);
        // A query on a table that does not exist yields 0.
        QCOMPARE(CountRows(QStringLiteral("select * from NO_SUCH_TABLE")), 0);
        QCOMPARE(CountRows(QStringLiteral("select * from DB_INFO")), 1);
    }

    void creationFailureRemovesOnlyItsOwnFile()
    {
        RecordingUserInterface ui;
        TDM1 dm;
        // A path inside a folder that does not exist fails with exactly one error message and
        // leaves no file behind.
        QVERIFY(!dm.CreateRNZDB(TestHome() + QStringLiteral("/no/such/folder/x.fdb"), false, true, false));
        QCOMPARE(ui.messages.size(), 1);
        QVERIFY(ui.messages.at(0).kind == MessageKind::Error);
        QVERIFY(ui.messages.at(0).text.contains(QStringLiteral("Could not create a database")));
        QVERIFY(!QFile::exists(TestHome() + QStringLiteral("/no/such/folder/x.fdb")));

        // A file that is already there is never deleted by a failed creation.
        const QString existing = writeTemp(QStringLiteral("precious.fdb"), QStringLiteral("my collection"));
        // The file holds no database, yet creation still fails instead of writing over it, and the
        // failed path is not added to the saved list.
        QVERIFY(!dm.CreateRNZDB(existing, false, true, false));
        QVERIFY(QFile::exists(existing));
        QVERIFY(!DatabaseList().entries().contains(existing));
    }

    // The demo data stand for any step of the creation that fails: nothing is left under the name,
    // nor a half-built file beside it.
    void aCreationThatFailsHalfwayLeavesNothing()
    {
        const QString program = TestHome() + QStringLiteral("/program");
        QVERIFY(QDir().mkpath(program));
        // A demo.bak that is no backup, placed in a program folder chosen through
        // REELNEST_PROGRAM_FOLDER, makes the restore of the demo data fail partway through the
        // creation.
        writeTemp(QStringLiteral("program/demo.bak"), QStringLiteral("not a backup"));
        const QByteArray oldProgram = qgetenv("REELNEST_PROGRAM_FOLDER");
        qputenv("REELNEST_PROGRAM_FOLDER", QFile::encodeName(program));
        // The scope guard restores the old value even when a QVERIFY returns early, so later tests
        // see the real program folder again.
        const auto restore = qScopeGuard([&] { qputenv("REELNEST_PROGRAM_FOLDER", oldProgram); });

        RecordingUserInterface ui;
        TDM1 dm;
        const QString folder = TestHome() + QStringLiteral("/halfway");
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/demo.fdb");
        QVERIFY(!dm.CreateRNZDB(path, true, false, true));
        // Hidden files are listed too, so a temporary file left beside the collection would also
        // fail this check.
        QVERIFY(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
        QCOMPARE(ui.messages.size(), 1);
        QVERIFY(ui.messages.at(0).kind == MessageKind::Error);
        QVERIFY2(ui.messages.at(0).text.contains(QStringLiteral("could not be completed")),
                 qPrintable(ui.messages.at(0).text));
        // The error message names no temporary .creating file; the user sees only the path they
        // asked for.
        QVERIFY(!ui.messages.at(0).text.contains(QStringLiteral(".creating")));
        QVERIFY(!DatabaseList().entries().contains(path));
        // After the failure the module is left with no connection.
        QVERIFY(!dm.MainConnection.isConnected());
    }

    // Left by a creation that was cut short: it is not opened, so nothing is written to it.
    void anIncompleteCollectionIsNotOpened()
    {
        RecordingUserInterface ui;
        TDM1 dm;
        const QString good = TestDatabasePath(QStringLiteral("whole"));
        QVERIFY(dm.CreateRNZDB(good, false, true, false));
        dm.MainConnection.disconnect();
        const QString cut = TestDatabasePath(QStringLiteral("cut"));
        {
            // This connection runs the schema script alone and commits, so the file has its tables
            // but none of the module's later creation steps.
            FbConnection db;
            db.setDatabaseName(cut);
            db.createDatabase();
            db.startTransaction();
            QVERIFY(RunScript(db, sqlNewDatabase()).isEmpty());
            db.commit();
        }
        DatabaseList().save({cut, good});
        // Opening the cut file falls back to the next list entry. The single warning carries text
        // 1903 with the cut path and names DB_INFO.
        dm.OpenDatabase(cut);
        QCOMPARE(dm.MainConnection.databaseName(), good);
        QCOMPARE(warningCount(ui), 1);
        QVERIFY2(warningsText(ui).contains(GetTextWithArg(1903, cut)), qPrintable(warningsText(ui)));
        QVERIFY(warningsText(ui).contains(QStringLiteral("DB_INFO")));
    }

    void creatingTheSamePathTwiceListsItOnce()
    {
        RecordingUserInterface ui;
        TDM1 dm;
        const QString path = TestDatabasePath(QStringLiteral("twice"));
        QVERIFY(dm.CreateRNZDB(path, false, true, false));
        dm.MainConnection.disconnect();
        // Removing the file lets the same path be created a second time; the list must still hold
        // it only once.
        QVERIFY(QFile::remove(path));
        QVERIFY(dm.CreateRNZDB(path, false, true, false));
        const QString other = TestDatabasePath(QStringLiteral("another"));
        QVERIFY(dm.CreateRNZDB(other, false, true, false));
        QStringList expected{path, other};
        // The saved list is ordered without regard to case, so the expected list is sorted the
        // same way instead of kept in creation order.
        std::sort(expected.begin(), expected.end(),
                  [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        QCOMPARE(DatabaseList().entries(), expected);
    }

    void gdbIsRenamedOnDiskAndInTheList()
    {
        RecordingUserInterface ui;
        TDM1 dm;
        const QString fdb = TestDatabasePath(QStringLiteral("old"));
        QVERIFY(dm.CreateRNZDB(fdb, false, true, false));
        dm.MainConnection.disconnect();
        QString gdb = fdb;
        // Only the extension changes; both the list and the open call use the .gdb name.
        gdb.replace(QStringLiteral(".fdb"), QStringLiteral(".gdb"));
        QVERIFY(QFile::rename(fdb, gdb));
        const QString other = TestDatabasePath(QStringLiteral("other"));
        DatabaseList().save({gdb, other});

        // Opening the .gdb renames the file back to .fdb on disk and replaces the list entry,
        // which then comes after other. It also points the connection at the .fdb name without
        // connecting.
        dm.OpenDatabase(gdb);
        QVERIFY2(warningCount(ui) == 0, qPrintable(warningsText(ui)));
        QVERIFY(QFile::exists(fdb));
        QVERIFY(!QFile::exists(gdb));
        QCOMPARE(DatabaseList().entries(), (QStringList{other, fdb}));
        QCOMPARE(dm.MainConnection.databaseName(), fdb);
        // Left closed for the caller, who connects and starts the transaction.
        QVERIFY(!dm.MainConnection.isConnected());
        QVERIFY(dm.ConnectMainDatabase());
    }

    void openFallsBackThroughTheList()
    {
        RecordingUserInterface ui;
        TDM1 dm;
        const QString good = TestDatabasePath(QStringLiteral("good"));
        QVERIFY(dm.CreateRNZDB(good, false, true, false));
        dm.MainConnection.disconnect();
        // Random bytes give a file that exists but is no database, a different failure from the
        // missing entry.
        QByteArray noise(64 * 1024, Qt::Uninitialized);
        for (char &c : noise)
            c = static_cast<char>(QRandomGenerator::global()->bounded(256));
        const QString garbage = TestHome() + QStringLiteral("/garbage.fdb");
        QFile g(garbage);
        QVERIFY(g.open(QIODevice::WriteOnly));
        g.write(noise);
        g.close();
        const QString missing = TestHome() + QStringLiteral("/missing.fdb");
        DatabaseList().save({missing, garbage, good});

        bool decided = false;
        // The hook shows that the grid mode decision ran for the collection that opened: a local
        // file with no movies.
        dm.hooks.decideGridMode = [&](bool local, int movies) {
            decided = true;
            QVERIFY(local);
            QCOMPARE(movies, 0);
        };
        dm.OpenDatabase(garbage);
        QCOMPARE(dm.MainConnection.databaseName(), good);
        QVERIFY(decided);
        // The file itself, then the missing list entry; the failed path is not tried twice.
        QCOMPARE(warningCount(ui), 2);
        // Local paths get text 1474 in their warnings. Text 1473 appears only for server
        // addresses, as serverAddressWarningExplainsTheServer checks.
        QVERIFY(!warningsText(ui).contains(GetText(1473)));
        QVERIFY(warningsText(ui).contains(GetText(1474)));
        // A collection did open, so the first-start dialog was never shown.
        QCOMPARE(ui.firstStartDialogs, 0);
    }

    // The collection opened is remembered at once, not only when the window closes: the start after
    // a crash or a kill opens it again instead of the first-start dialog.
    void anOpenedCollectionIsRememberedAtOnce()
    {
        RecordingUserInterface ui;
        TDM1 dm;
        const QString path = TestDatabasePath(QStringLiteral("remembered"));
        QVERIFY(dm.CreateRNZDB(path, false, true, false));
        dm.MainConnection.disconnect();
        // Clearing the setting first proves that OpenDatabase itself writes DB Location.
        QVERIFY(DeleteSetting(QStringLiteral("DB Location"), QString()));
        dm.OpenDatabase(path);
        QCOMPARE(ReadSettingString(QStringLiteral("DB Location"), QString()), path);
        QVERIFY(ui.messages.isEmpty());
    }

    // A remembered collection that is gone is a failed open like any other: the start goes on with
    // the next known collection, or with the first-start dialog when none opens.
    void aMissingRememberedCollectionIsAFailedOpen()
    {
        RecordingUserInterface ui;
        TDM1 dm;
        const QString next = TestDatabasePath(QStringLiteral("next"));
        QVERIFY(dm.CreateRNZDB(next, false, true, false));
        dm.MainConnection.disconnect();
        const QString missing = TestHome() + QStringLiteral("/deleted.fdb");
        WriteSettingString(QStringLiteral("DB Location"), QString(), missing);
        DatabaseList().save({missing, next});
        // An empty argument makes Startup use the remembered DB Location. The missing file gives
        // one warning, then next opens with a transaction started.
        QVERIFY(dm.Startup(QString()));
        QCOMPARE(dm.MainConnection.databaseName(), next);
        QVERIFY(dm.MainConnection.inTransaction());
        // DB Location is rewritten to the collection that actually opened.
        QCOMPARE(ReadSettingString(QStringLiteral("DB Location"), QString()), next);
        QCOMPARE(warningCount(ui), 1);
        QCOMPARE(ui.firstStartDialogs, 0);
        dm.MainConnection.disconnect();

        // With only the missing entry left, nothing can open: Startup returns false, the
        // first-start dialog is shown once, and no connection remains.
        DatabaseList().save({missing});
        WriteSettingString(QStringLiteral("DB Location"), QString(), missing);
        QVERIFY(!dm.Startup(QString()));
        QCOMPARE(ui.firstStartDialogs, 1);
        QVERIFY(!dm.MainConnection.isConnected());
    }

    // Other stored locations that cannot be opened go on the same way: a folder, a file that is
    // no database, an unreachable server, a missing file spelt otherwise in the list.
    void anUnusableRememberedCollectionIsAFailedOpen_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("listed");
        const QString home = TestHome();
        // The data function creates the folder and the text file on disk, so both exist before any
        // row runs.
        QDir().mkpath(home + QStringLiteral("/a-folder.fdb"));
        QFile text(home + QStringLiteral("/text.fdb"));
        if (text.open(QIODevice::WriteOnly))
            text.write("not a database\n");
        QTest::newRow("folder") << home + QStringLiteral("/a-folder.fdb") << true;
        QTest::newRow("not a database") << home + QStringLiteral("/text.fdb") << true;
        // A server string on the loopback address where no server answers.
        QTest::newRow("unreachable server") << QStringLiteral("127.0.0.1/1:/srv/none.fdb") << true;
        // The stored path reaches deleted.fdb through sub/.. while the list holds the plain
        // spelling. The row is therefore marked not listed, and the test saves
        // TestHome()/deleted.fdb in the list instead.
        QTest::newRow("listed otherwise") << home + QStringLiteral("/sub/../deleted.fdb") << false;
    }

    void anUnusableRememberedCollectionIsAFailedOpen()
    {
        QFETCH(QString, stored);
        QFETCH(bool, listed);
        RecordingUserInterface ui;
        TDM1 dm;
        const QString next = TestDatabasePath(QStringLiteral("next"));
        QVERIFY(dm.CreateRNZDB(next, false, true, false));
        dm.MainConnection.disconnect();
        WriteSettingString(QStringLiteral("DB Location"), QString(), stored);
        DatabaseList().save({listed ? stored : TestHome() + QStringLiteral("/deleted.fdb"), next});
        QVERIFY(dm.Startup(QString()));
        // Whatever made the stored location fail, the start ends connected to next, with the
        // setting updated and no first-start dialog.
        QCOMPARE(dm.MainConnection.databaseName(), next);
        QVERIFY(dm.MainConnection.isConnected());
        QCOMPARE(ReadSettingString(QStringLiteral("DB Location"), QString()), next);
        QCOMPARE(ui.firstStartDialogs, 0);
        dm.MainConnection.disconnect();
    }

    void nothingOpensShowsTheFirstStartDialog()
    {
        RecordingUserInterface ui;
        TDM1 dm;
        const QString missing = TestHome() + QStringLiteral("/gone.fdb");
        DatabaseList().save({TestHome() + QStringLiteral("/gone-too.fdb")});
        // Both the given path and the only list entry are missing, which gives two warnings
        // followed by the first-start dialog. firstStartAbandoned is then true.
        dm.OpenDatabase(missing);
        QCOMPARE(ui.firstStartDialogs, 1);
        QCOMPARE(warningCount(ui), 2);
        QVERIFY(!dm.MainConnection.isConnected());
        QVERIFY(dm.firstStartAbandoned());

        // Without a list, the list is made holding the path alone.
        QFile::remove(DatabaseList::defaultFilePath());
        // With no list file at all, opening creates the list holding just the requested path, even
        // though that path does not exist.
        dm.OpenDatabase(missing);
        QCOMPARE(DatabaseList().entries(), QStringList{missing});
    }

    void serverAddressWarningExplainsTheServer()
    {
        RecordingUserInterface ui;
        TDM1 dm;
        dm.OpenDatabase(QStringLiteral("127.0.0.1/1:/srv/none.fdb"));
        QVERIFY(warningCount(ui) >= 1);
        // For a server address, the first warning starts with text 1472, a blank line, and then
        // the server explanation 1473.
        QVERIFY(warningsText(ui).startsWith(GetText(1472) + QStringLiteral("\n\n") + GetText(1473)));
        // A path under the test home does not get the server explanation.
        QVERIFY(!OpenFailureText(TestHome() + QStringLiteral("/x.fdb"), QStringLiteral("e")).contains(GetText(1473)));
        // The full text for a local path is 1472, a blank line, 1474, a line break and then the
        // engine's own message.
        QCOMPARE(OpenFailureText(QStringLiteral("/x.fdb"), QStringLiteral("engine says no")),
                 GetText(1472) + QStringLiteral("\n\n") + GetText(1474) + QStringLiteral("\nengine says no"));
    }

    // A credentials line is read as it always was; the start moves its password to the secret store
    // and leaves "user:" (and every other line as it was); a second start changes nothing.
    void securityList_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("moved");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        // Lines pair a database string with a user:password line. The password is everything after
        // the first colon, so alice:se:cret yields se:cret. Moving blanks each moved password but
        // keeps user:.
        QTest::newRow("credentials") << "other:/x.fdb\nbob:pw\nserver:/db/c.fdb\nalice:se:cret\n"
                                     << "other:/x.fdb\nbob:\nserver:/db/c.fdb\nalice:\n"
                                     << "alice"
                                     << "se:cret";
        // Database strings match without regard to case.
        QTest::newRow("case-blind match") << "SERVER:/DB/C.FDB\nalice:pw\n"
                                          << "SERVER:/DB/C.FDB\nalice:\n"
                                          << "alice"
                                          << "pw";
        // A credentials line with no colon is neither used nor changed.
        QTest::newRow("no colon keeps the defaults") << "server:/db/c.fdb\nalice\n"
                                                     << "server:/db/c.fdb\nalice\n"
                                                     << "SYSDBA"
                                                     << "tavernoak";
        // A database string on the last line, with nothing after it, has no credentials.
        QTest::newRow("last line keeps the defaults") << "server:/db/c.fdb"
                                                      << "server:/db/c.fdb"
                                                      << "SYSDBA"
                                                      << "tavernoak";
        // The pair for another database still has its password moved, but only the pair for
        // server:/db/c.fdb supplies the credentials.
        QTest::newRow("other database") << "server:/db/d.fdb\nalice:pw\n"
                                        << "server:/db/d.fdb\nalice:\n"
                                        << "SYSDBA"
                                        << "tavernoak";
        // CR LF endings and spaces around the credentials line are dropped on reading. The
        // rewritten line loses the spaces but keeps its CR LF.
        QTest::newRow("windows line ends") << "server:/db/c.fdb\r\n alice:pw \r\n"
                                           << "server:/db/c.fdb\r\nalice:\r\n"
                                           << "alice"
                                           << "pw";
        // Blank lines between pairs are kept as they are and do not break the pairing.
        QTest::newRow("blank lines between pairs") << "\nother:/x.fdb\nbob:b\n\n\nserver:/db/c.fdb\nalice:pw"
                                                   << "\nother:/x.fdb\nbob:\n\n\nserver:/db/c.fdb\nalice:"
                                                   << "alice"
                                                   << "pw";
        // Only the first matching pair supplies credentials and is moved. The second pair, for the
        // same database spelt in capitals, keeps bob:other.
        QTest::newRow("the first pair counts") << "server:/db/c.fdb\nalice:pw\nSERVER:/db/c.fdb\nbob:other\n"
                                               << "server:/db/c.fdb\nalice:\nSERVER:/db/c.fdb\nbob:other\n"
                                               << "alice"
                                               << "pw";
        // The first line has no credentials: its next line is a database string, which stays.
        QTest::newRow("a database without credentials") << "server:/db/d.fdb\nserver:/db/c.fdb\nalice:pw\n"
                                                        << "server:/db/d.fdb\nserver:/db/c.fdb\nalice:pw\n"
                                                        << "alice"
                                                        << "pw";
        // A password starting with a slash looks like a database string, so the line is not moved.
        // It is still read as user alice with password /pw.
        QTest::newRow("a password like a database string") << "server:/db/c.fdb\nalice:/pw\n"
                                                           << "server:/db/c.fdb\nalice:/pw\n"
                                                           << "alice"
                                                           << "/pw";
        // An empty file gives the default credentials and stays empty.
        QTest::newRow("empty file") << ""
                                    << ""
                                    << "SYSDBA"
                                    << "tavernoak";
        // A line that was already moved, with nothing in the store, gives alice with an empty
        // password.
        QTest::newRow("moved, nothing stored") << "server:/db/c.fdb\nalice:\n"
                                               << "server:/db/c.fdb\nalice:\n"
                                               << "alice"
                                               << "";
    }

    void securityList()
    {
        QFETCH(QString, content);
        QFETCH(QString, moved);
        QFETCH(QString, user);
        QFETCH(QString, password);
        const QString file = GetDatabaseFolder() + QStringLiteral("security.lst");
        // The secret file and the list are removed first, so each row starts with nothing stored.
        QFile::remove(SecretFilePath());
        QFile::remove(file);
        QVERIFY(QFile::copy(writeTemp(QStringLiteral("security.tmp"), content), file));
        // Group read is set on purpose, so the check after the move can see that the rewrite keeps
        // permission bits beyond the owner's.
        const QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
        QVERIFY(QFile::setPermissions(file, permissions));
        // A fresh TDM1 reads the credentials for server:/db/c.fdb through
        // MainDatabaseBeforeConnect. They are returned as user|password, so a single comparison
        // covers both.
        auto credentials = [] {
            TDM1 dm;
            dm.MainConnection.setDatabaseName(QStringLiteral("server:/db/c.fdb"));
            dm.MainDatabaseBeforeConnect();
            return dm.MainConnection.userName() + QLatin1Char('|') + dm.MainConnection.password();
        };
        const QString expected = user + QLatin1Char('|') + password;
        QCOMPARE(credentials(), expected);

        // After the move, the same credentials must come from the secret store rather than from
        // the file.
        MoveSecretsToStore();
        QCOMPARE(QString::fromUtf8(FileContent(file)), moved);
        // The user read and write bits are masked out of the result, so only the remaining bits,
        // here the owner's and group read, are compared with what was set.
        QCOMPARE(QFile::permissions(file) & ~QFile::Permissions(QFile::ReadUser | QFile::WriteUser), permissions);
        QCOMPARE(credentials(), expected);

        // A second move must leave both the list and the secret file unchanged, byte for byte.
        const QByteArray secrets = FileContent(SecretFilePath());
        MoveSecretsToStore();
        QCOMPARE(QString::fromUtf8(FileContent(file)), moved);
        QCOMPARE(FileContent(SecretFilePath()), secrets);
        QCOMPARE(credentials(), expected);
        QFile::remove(file);
    }

    void noSecurityListIsMadeByTheStart()
    {
        const QString file = GetDatabaseFolder() + QStringLiteral("security.lst");
        QFile::remove(file);
        // Moving secrets when no security.lst exists does not create one.
        MoveSecretsToStore();
        QVERIFY(!QFileInfo::exists(file));
    }

    void optimizedModeDecision_data()
    {
        QTest::addColumn<bool>("option");
        QTest::addColumn<int>("movies");
        QTest::addColumn<QString>("database");
        QTest::addColumn<bool>("optimized");
        // Locally, optimized mode needs the option on and more than 3000 movies. A server string
        // turns it on whatever the option and count.
        QTest::newRow("3000 local") << true << 3000 << "/data/films.fdb" << false;
        QTest::newRow("3001 local") << true << 3001 << "/data/films.fdb" << true;
        QTest::newRow("option off") << false << 50000 << "/data/films.fdb" << false;
        QTest::newRow("server, few movies") << true << 10 << "nas:/data/films.fdb" << true;
        QTest::newRow("server, option off") << false << 10 << "nas/3051:/data/films.fdb" << true;
    }

    void optimizedModeDecision()
    {
        QFETCH(bool, option);
        QFETCH(int, movies);
        QFETCH(QString, database);
        QFETCH(bool, optimized);
        QCOMPARE(DecideOptimizedMode(option, movies, database), optimized);
    }

    void currentDatabaseFileName()
    {
        TDM1 dm;
        dm.MainConnection.setDatabaseName(QStringLiteral("/home/me/Movies/My Films.fdb"));
        // GetCurrentDatabaseFileName takes no argument; it follows the name set on this dm's main
        // connection. It returns the part after the last slash or backslash, even after a server
        // prefix.
        QCOMPARE(GetCurrentDatabaseFileName(), QStringLiteral("My Films.fdb"));
        dm.MainConnection.setDatabaseName(QStringLiteral("nas/3051:c:\\db\\Shared.fdb"));
        QCOMPARE(GetCurrentDatabaseFileName(), QStringLiteral("Shared.fdb"));
    }
};

RN_TEST_MAIN(TestDM1)
#include "tst_dm1.moc"
