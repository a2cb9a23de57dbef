/*
 * Tests the first-start flow. FirstStartAccept takes a typed path and either refuses it with one
 * information message, or creates or opens a database and leaves the main connection open in a
 * transaction. Startup reopens the location saved under "DB Location", or shows the first-start
 * dialog when none is saved. RecordingUserInterface records each message and dialog and supplies
 * scripted answers, and every test builds one before the TDM1 it drives.
 */
#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/DatabaseList.h"
#include "database/FbConnection.h"
#include "database/FbQuery.h"
#include "database/FirstStart.h"

#include <QDir>
#include <QScopeGuard>

class TestFirstStart : public QObject
{
    Q_OBJECT

private slots:
    // Every test stops here if PrepareTestCase fails.
    void initTestCase() { QVERIFY(PrepareTestCase()); }

    void refusedPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        // Share paths are refused as not local in both their backslash and forward-slash forms.
        QTest::newRow("network share") << "\\\\nas\\movies\\db.fdb"
                                       << "created on the local harddrive";
        QTest::newRow("network path on unix") << "//nas/movies/db.fdb"
                                              << "created on the local harddrive";
        QTest::newRow("quote") << TestHome() + "/Bob's movies.fdb"
                               << "do not allow ' symbols";
        // The engine would read the part before the colon as a server's name.
        QTest::newRow("colon") << "Sets: One"
                               << "do not allow : symbols";
    }

    void refusedPaths()
    {
        QFETCH(QString, path);
        QFETCH(QString, message);
        RecordingUserInterface ui;
        TDM1 dm;
        // The path is passed by pointer because FirstStartAccept can rewrite it. A refused path
        // must leave the connection closed, which is checked last.
        QVERIFY(!FirstStartAccept(dm, &path));
        // Exactly one message is expected, of the information kind, containing the row's phrase;
        // the full text is printed when the phrase is absent.
        QCOMPARE(ui.messages.size(), 1);
        QVERIFY(ui.messages.at(0).kind == MessageKind::Information);
        QVERIFY2(ui.messages.at(0).text.contains(message), qPrintable(ui.messages.at(0).text));
        QVERIFY(!dm.MainConnection.isConnected());
    }

    // The demo collection beside the program is offered; either answer leaves a whole collection.
    void newPathIsCreatedWithItsExtensionAndOpened_data()
    {
        QTest::addColumn<MessageAnswer>("answer");
        QTest::newRow("with the demo") << MessageAnswer::Yes;
        QTest::newRow("empty") << MessageAnswer::No;
    }

    void newPathIsCreatedWithItsExtensionAndOpened()
    {
        QFETCH(MessageAnswer, answer);
        // The demo backup must sit beside the program, or the Yes row could not bring the demo
        // collection.
        QVERIFY(QFile::exists(GetProgramFolder() + QStringLiteral("/demo.bak")));
        RecordingUserInterface ui;
        // The single scripted answer replies to the demo question, which is the only message
        // expected below.
        ui.answers = {answer};
        TDM1 dm;
        const QString folder = TestHome() + QStringLiteral("/Reelnest Databases/Sub Folder");
        // Neither name has an extension, so the checks below expect ".fdb" to be appended to path
        // in place.
        QString path = folder + (answer == MessageAnswer::Yes ? QStringLiteral("/My Films") : QStringLiteral("/Empty"));
        QVERIFY(FirstStartAccept(dm, &path));
        QVERIFY(path.endsWith(QStringLiteral(".fdb")));
        QVERIFY(QFile::exists(path));
        QVERIFY(dm.MainConnection.isConnected() && dm.MainConnection.inTransaction());
        // Stored as given: this file system tells case apart.
        QCOMPARE(dm.MainConnection.databaseName(), path);
        QCOMPARE(ui.messages.size(), 1);
        // The one message is text 10, the question that the scripted answer replies to.
        QCOMPARE(ui.messages.first().text, GetText(10));
        // The schema version and the 47 language rows show the full schema was built, whichever
        // answer was given.
        QCOMPARE(FbQuery::scalar(dm.MainConnection, QStringLiteral("select VERSION from DB_INFO")).toInt(), 20217);
        QCOMPARE(CountRows(QStringLiteral("select * from LANGUAGELIST")), 47);
        const bool demo = answer == MessageAnswer::Yes;
        // More than 20 movies means the demo was restored; the empty collection must not reach
        // that count.
        QCOMPARE(CountRows(QStringLiteral("select * from MOVIE")) > 20, demo);
        // The standard views are the program's own, in its language; the demo brings two more.
        QCOMPARE(CountRows(QStringLiteral("select * from USERVIEW")), demo ? 8 : 6);
        QCOMPARE(FbQuery::scalar(dm.MainConnection, QStringLiteral("select NAME from USERVIEW where USERVIEW_ID = 1"))
                     .toString(),
                 GetText(1587));
        // No file with the .before-restore suffix may be left beside the new database.
        QVERIFY(!QFile::exists(path + QStringLiteral(".before-restore")));
    }

    // A typed path that is not absolute lands beside the offered default, never in the folder the
    // program was started from.
    void typedPathsBecomeAbsolute_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expectedInHome");
        QTest::newRow("bare name") << "Movies"
                                   << "Reelnest Databases/Movies.fdb";
        QTest::newRow("home folder") << "~/Films/Mine.fdb"
                                     << "Films/Mine.fdb";
    }

    void typedPathsBecomeAbsolute()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expectedInHome);
        // HOME and the current folder point at two separate test folders, so a path resolved
        // against the current folder would leave a file in startFolder.
        const QString home = TestHome() + QStringLiteral("/home");
        const QString startFolder = TestHome() + QStringLiteral("/started-here");
        QDir().mkpath(home);
        QDir().mkpath(startFolder);
        const QByteArray oldHome = qgetenv("HOME");
        const QString oldCurrent = QDir::currentPath();
        qputenv("HOME", QFile::encodeName(home));
        QDir::setCurrent(startFolder);
        // The guard restores HOME and the current folder when the test returns, including after a
        // failed check.
        const auto restore = qScopeGuard([&] {
            qputenv("HOME", oldHome);
            QDir::setCurrent(oldCurrent);
        });

        RecordingUserInterface ui;
        TDM1 dm;
        // typed is rewritten to an absolute path. For example, "Movies" becomes home + "/Reelnest
        // Databases/Movies.fdb", and "~/Films/Mine.fdb" has its ~ replaced by home.
        QVERIFY(FirstStartAccept(dm, &typed));
        const QString expected = home + QLatin1Char('/') + expectedInHome;
        QCOMPARE(typed, expected);
        QVERIFY(QFile::exists(expected));
        QCOMPARE(dm.MainConnection.databaseName(), expected);
        QVERIFY(FbConnection::isLocalDatabaseString(dm.MainConnection.databaseName()));
        // Nothing may have been written in the folder the program was started from.
        QVERIFY(QDir(startFolder).isEmpty());
    }

    void existingFileIsOpenedWithoutCreating()
    {
        RecordingUserInterface ui;
        TDM1 dm;
        const QString path = TestDatabasePath(QStringLiteral("existing"));
        // A database is created, given one extra genre row and disconnected, so FirstStartAccept
        // finds an existing file.
        QVERIFY(dm.CreateRNZDB(path, false, true, false));
        FbQuery::execute(dm.MainConnection,
                         QStringLiteral("insert into GENRELIST (GENRE_ID, NAME) values (99, 'Mine')"));
        dm.MainConnection.commitRetaining();
        dm.MainConnection.disconnect();
        QString typed = path;
        QVERIFY(FirstStartAccept(dm, &typed));
        // The extra row is still there, so the file was opened rather than created again.
        QCOMPARE(FbQuery::scalar(dm.MainConnection, QStringLiteral("select NAME from GENRELIST where GENRE_ID = 99"))
                     .toString(),
                 QStringLiteral("Mine"));
    }

    void startupWithoutLocationShowsTheDialog()
    {
        RecordingUserInterface ui;
        TDM1 dm;
        // An empty saved location makes Startup show the first-start dialog; with no dialog
        // handler set, Startup returns false.
        WriteSettingString(QStringLiteral("DB Location"), QString(), QString());
        QVERIFY(!dm.Startup());
        QCOMPARE(ui.firstStartDialogs, 1);

        const QString path = TestDatabasePath(QStringLiteral("chosen"));
        // The second time, the dialog handler accepts a path as a user would, and Startup succeeds
        // with that database open.
        ui.onFirstStartDialog = [&] {
            QString typed = path;
            return FirstStartAccept(dm, &typed);
        };
        QVERIFY(dm.Startup());
        QCOMPARE(ui.firstStartDialogs, 2);
        QCOMPARE(dm.MainConnection.databaseName(), path);
    }

    void startupReopensTheLastLocation()
    {
        RecordingUserInterface ui;
        TDM1 dm;
        const QString path = TestDatabasePath(QStringLiteral("last"));
        QVERIFY(dm.CreateRNZDB(path, false, true, false));
        dm.MainConnection.disconnect();
        // The path is saved under DB Location in the root section, so Startup reopens it without a
        // dialog and inside a transaction.
        WriteSettingString(QStringLiteral("DB Location"), QString(), path);
        QVERIFY(dm.Startup());
        QCOMPARE(ui.firstStartDialogs, 0);
        QVERIFY(dm.MainConnection.inTransaction());
        QCOMPARE(dm.MainConnection.databaseName(), path);
    }
};

RN_TEST_MAIN(TestFirstStart)
#include "tst_firststart.moc"
