/*
 * Runs the reelnest-cli program through RunCli and checks what a script sees: exit status,
 * standard output and standard error of create, backup, restore, info, export, report and upgrade.
 * initTestCase creates one collection, m_collection, with a single movie. Several tests count that
 * movie afterwards, so every test must leave it with exactly one MOVIE row. The helpers open their
 * own connections, separate from the CLI process, to prepare and inspect files.
 */
#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/OutputFiles.h"
#include "core/TextNumbers.h"
#include "core/Translations.h"
#include "database/Backup.h"
#include "database/DbUpgrade.h"
#include "database/FbConnection.h"
#include "database/FbQuery.h"
#include "database/FbScript.h"
#include "database/Schema.h"

#include <QDir>

#include <unistd.h>

namespace {

// Reads a fixture below REELNEST_SOURCE_DIR. The open is not checked: a missing file gives an
// empty string.
QString fixture(const QString &name)
{
    QFile file(qEnvironmentVariable("REELNEST_SOURCE_DIR") + QStringLiteral("/tests/database/data/") + name);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

int movieCount(const QString &database)
{
    FbConnection c;
    c.setDatabaseName(database);
    c.connect();
    c.startTransaction();
    return FbQuery::scalar(c, QStringLiteral("select count(*) from MOVIE")).toInt();
}

// Committed, so that the separate CLI process sees the change.
void execute(const QString &database, const QString &sql)
{
    FbConnection c;
    c.setDatabaseName(database);
    c.connect();
    c.startTransaction();
    FbQuery::execute(c, sql);
    c.commit();
}

} // namespace

// reelnest-cli backup, restore and upgrade run the dialogs' code paths: these tests look at what a
// script sees of them, the exit status and the two output streams.
class TestBackupCli : public QObject
{
    Q_OBJECT

private:
    QString m_collection;
    QString m_dir;

private slots:
    void initTestCase()
    {
        // The texts are loaded so that GetText returns the same messages the CLI prints.
        QVERIFY(LoadLanguageTexts() == TranslationLoad::Loaded);
        m_dir = TestHome() + QStringLiteral("/cli-backups");
        QDir().mkpath(m_dir);
        m_collection = TestDatabasePath(QStringLiteral("cli"));
        QCOMPARE(RunCli({QStringLiteral("create"), m_collection}).exitCode, 0);
        // The single movie that movieCount checks throughout the file.
        execute(m_collection, QStringLiteral("insert into MOVIE (MEDIA_ID, MOVIE_ID, TITLE) values (1, 1, 'Kept')"));
    }

    void backupThenRestoreRoundTrips()
    {
        const QString backup = m_dir + QStringLiteral("/cli.BAK");
        const CliRun first = RunCli({QStringLiteral("backup"), m_collection, backup});
        QVERIFY2(first.exitCode == 0, qPrintable(first.err));
        // Without --verbose, the only output is this one line.
        QCOMPARE(first.out, QStringLiteral("backed up %1 to %2\n").arg(m_collection, backup));
        // With --verbose, the engine's lines (starting "gbak:") go to standard output. The earlier
        // backup is rotated to copy 1.
        const CliRun second = RunCli({QStringLiteral("backup"), m_collection, backup, QStringLiteral("--keep"),
                                      QStringLiteral("2"), QStringLiteral("--verbose")});
        QVERIFY2(second.exitCode == 0, qPrintable(second.err));
        QVERIFY(second.out.contains(QStringLiteral("gbak:")));
        QVERIFY(QFile::exists(RotationFileName(backup, 1)));

        execute(m_collection, QStringLiteral("delete from MOVIE"));
        const CliRun restored = RunCli({QStringLiteral("restore"), backup, m_collection});
        QVERIFY2(restored.exitCode == 0, qPrintable(restored.err));
        // A restore over an existing collection reports where the replaced file was kept.
        QVERIFY(restored.out.contains(QStringLiteral("kept as ") + RestoreSafetyCopyName(m_collection)));
        QCOMPARE(movieCount(m_collection), 1);

        // Into a file that does not exist yet: a new collection.
        const QString copy = TestDatabasePath(QStringLiteral("cli-copy"));
        const CliRun fresh = RunCli({QStringLiteral("restore"), backup, copy});
        QVERIFY2(fresh.exitCode == 0, qPrintable(fresh.err));
        // Restoring to a new path creates a collection, and no safety copy is mentioned.
        QVERIFY(!fresh.out.contains(QStringLiteral("kept as")));
        QCOMPARE(movieCount(copy), 1);
    }

    // The desktop program left open with an edit not yet saved: a nightly backup, info and an export
    // of the same collection from another process succeed; the backup holds what was saved and not
    // the edit, and once the edit is saved the next command sees it. A restore over it is refused.
    void aCollectionOpenInAnotherProcessIsShared()
    {
        const QString shared = TestDatabasePath(QStringLiteral("shared"));
        QCOMPARE(RunCli({QStringLiteral("create"), shared}).exitCode, 0);
        execute(shared, QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE, TITLESORT, LEND_ID) values (1, 'Saved', "
                                       "'Saved', -1)"));
        execute(shared, QStringLiteral("insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, TITLESORT) values "
                                       "(1, 1, 1, 'Saved', 'Saved')"));
        // This connection stands in for the desktop program: it holds an uncommitted update while
        // the CLI runs.
        FbConnection open;
        open.setDatabaseName(shared);
        open.connect();
        open.startTransaction();
        FbQuery::execute(open, QStringLiteral("update MOVIE set TITLE = 'Not Saved' where MOVIE_ID = 1"));

        const QString backup = m_dir + QStringLiteral("/shared.BAK");
        const CliRun backedUp = RunCli({QStringLiteral("backup"), shared, backup});
        QVERIFY2(backedUp.exitCode == 0, qPrintable(backedUp.err));
        const CliRun info = RunCli({QStringLiteral("info"), shared});
        QVERIFY2(info.exitCode == 0, qPrintable(info.err));
        const QString copy = TestDatabasePath(QStringLiteral("shared-copy"));
        const CliRun restored = RunCli({QStringLiteral("restore"), backup, copy});
        QVERIFY2(restored.exitCode == 0, qPrintable(restored.err));
        FbConnection reader;
        reader.setDatabaseName(copy);
        reader.connect();
        reader.startTransaction();
        // The restored copy shows the committed title, not the pending edit.
        QCOMPARE(FbQuery::scalar(reader, QStringLiteral("select TITLE from MOVIE")).toString(),
                 QStringLiteral("Saved"));
        // A restore would move the file away under the program that has it open.
        const CliRun replaced = RunCli({QStringLiteral("restore"), backup, shared});
        QCOMPARE(replaced.exitCode, 1);
        QVERIFY2(replaced.err.contains(QStringLiteral("in use by another program")), qPrintable(replaced.err));

        // Once committed, the edit must appear in a later export.
        open.commitRetaining();
        const QString csv = m_dir + QStringLiteral("/shared.csv");
        const CliRun exported =
            RunCli({QStringLiteral("export"), shared, QStringLiteral("--format"), QStringLiteral("csv"), csv});
        QVERIFY2(exported.exitCode == 0, qPrintable(exported.err));
        QFile text(csv);
        QVERIFY(text.open(QIODevice::ReadOnly));
        QVERIFY(text.readAll().contains("Not Saved"));
    }

    // The engines of two users meet in different lock folders and could not see each other's locks:
    // a collection a program of another user has open is refused as in use.
    void aCollectionOpenForAnotherUserIsRefused()
    {
        const QString path = TestDatabasePath(QStringLiteral("other-user"));
        QCOMPARE(RunCli({QStringLiteral("create"), path}).exitCode, 0);
        // Takes the mark for a user id one higher than the current one. This user's take fails
        // while that mark is held and succeeds after its release. Info then works while this
        // process holds the mark itself.
        UserFileMark otherUser;
        QVERIFY(otherUser.take(path, UserFileMark::currentUser() + 1));
        const CliRun refused = RunCli({QStringLiteral("info"), path});
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.err.contains(QStringLiteral("in use by another program")), qPrintable(refused.err));
        UserFileMark thisUser;
        QVERIFY(!thisUser.take(path));
        otherUser.release();
        QVERIFY(thisUser.take(path));
        const CliRun shared = RunCli({QStringLiteral("info"), path});
        QVERIFY2(shared.exitCode == 0, qPrintable(shared.err));
    }

    void failuresGoToStandardError_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("expected");
        // The junk file is written in the data function, so it exists before any row runs.
        const QString junk = TestHome() + QStringLiteral("/junk.BAK");
        QFile file(junk);
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray(4096, 'x'));
        file.close();
        QTest::newRow("restore of a broken file")
            << QStringList{"restore", junk, m_collection} << 1 << "reelnest-cli: " + GetText(1952);
        QTest::newRow("backup into a missing folder")
            << QStringList{"backup", m_collection, TestHome() + "/none/x.BAK"} << 1 << "cannot open backup file";
        QTest::newRow("backup of a missing database")
            << QStringList{"backup", TestHome() + "/missing.fdb", m_dir + "/m.BAK"} << 1 << "could not open";
        QTest::newRow("upgrade of a missing database")
            << QStringList{"upgrade", TestHome() + "/missing.fdb"} << 1 << "could not open";
        QTest::newRow("backup without file")
            << QStringList{"backup", m_collection} << 2 << "backup takes DATABASE FILE";
        // --keep accepts 0 to 999 only.
        QTest::newRow("negative keep") << QStringList{"backup", m_collection, "x.BAK", "--keep", "-1"} << 2
                                       << "--keep takes a number from 0 to 999, not \"-1\"";
        QTest::newRow("keep for a restore")
            << QStringList{"restore", "x.BAK", m_collection, "--keep", "1"} << 2 << "restore: unknown option --keep";
    }

    void failuresGoToStandardError()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, expected);
        const CliRun run = RunCli(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(expected), qPrintable(run.err));
        // A failure writes nothing to standard output and leaves the shared collection's single
        // movie in place.
        QVERIFY(run.out.isEmpty());
        QCOMPARE(movieCount(m_collection), 1);
    }

    void upgradeBringsAnOldCollectionUp()
    {
        const QString old = TestDatabasePath(QStringLiteral("cli-old"));
        {
            FbConnection c;
            c.setDatabaseName(old);
            c.createDatabase(4096, QString());
            c.startTransaction();
            // The old collection is built from the collection-100.sql fixture, not created by the
            // CLI.
            QVERIFY(RunScript(c, fixture(QStringLiteral("collection-100.sql"))).isEmpty());
            c.commit();
        }
        const CliRun run = RunCli({QStringLiteral("upgrade"), old, QStringLiteral("--verbose")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY(run.out.contains(QStringLiteral("Upgrade to 6.11 successful. Running next update...\n")));
        // Verbose output ends with text 1630 and the version line, here from 1.00 to 20217.
        QVERIFY(run.out.endsWith(GetText(1630) + QStringLiteral("\nversion 1.00 -> 20217\n")));
        // The one failing statement of the chain: step 1002 adds ROTTEN_RATING once more.
        QVERIFY2(run.err.contains(QStringLiteral("ROTTEN_RATING")), qPrintable(run.err));

        const CliRun again = RunCli({QStringLiteral("upgrade"), old});
        QCOMPARE(again.exitCode, 0);
        // A second run finds nothing to do and reports the same version on both sides.
        QCOMPARE(again.out, QStringLiteral("version 20217 -> 20217\n"));
    }

    void upgradeLeavesANewerCollection()
    {
        const QString newer = TestDatabasePath(QStringLiteral("cli-newer"));
        QCOMPARE(RunCli({QStringLiteral("create"), newer}).exitCode, 0);
        // A version above the program's own: upgrade warns on standard error with text 384,
        // changes nothing and still exits with 0.
        execute(newer, QStringLiteral("update DB_INFO set VERSION = 30000"));
        const CliRun run = RunCli({QStringLiteral("upgrade"), newer});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.err.contains(GetText(384)));
        QCOMPARE(run.out, QStringLiteral("version 30000 -> 30000\n"));
    }

    // Another program's database, or a collection of a version no Reelnest made: info and upgrade
    // refuse it alike, and the file keeps its tables and rows.
    void upgradeRefusesWhatIsNoCollection_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("another program's table") << "create table T (N integer);\ninsert into T values (7);";
        QTest::newRow("unknown version") << sqlNewDatabase() + "insert into DB_INFO (VERSION) values (555);";
    }

    void upgradeRefusesWhatIsNoCollection()
    {
        QFETCH(QString, sql);
        const QString path = TestDatabasePath(QStringLiteral("foreign"));
        FbConnection c;
        c.setDatabaseName(path);
        c.createDatabase();
        c.startTransaction();
        QVERIFY(RunScript(c, sql).isEmpty());
        c.commit();
        c.startTransaction();
        // Row counts are taken before the CLI runs, to show that the refusal left every table as
        // it was.
        const QMap<QString, int> before = TableRowCounts(c);
        c.disconnect();

        const QString refusal = GetTextWithArg(Txt::NotACollection, path);
        for (const char *command : {"info", "upgrade"}) {
            const CliRun run = RunCli({QLatin1String(command), path});
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.err.contains(refusal), qPrintable(run.err));
        }
        // A refused upgrade makes no safety copy.
        QVERIFY(!QFile::exists(UpgradeSafetyCopyPath(path)));
        c.connect();
        c.startTransaction();
        QCOMPARE(TableRowCounts(c), before);
    }

    // No backup, export or report takes the place of the collection, whatever path leads to it,
    // nor of any other Firebird database; the refusal is one line and the files stay as they were.
    void outputsNeverReplaceADatabase_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("target");
        const QString other = TestDatabasePath(QStringLiteral("other"));
        QCOMPARE(RunCli({QStringLiteral("create"), other}).exitCode, 0);
        const QString links = m_dir + QStringLiteral("/links");
        QDir().mkpath(links);
        QFile::link(m_collection, links + QStringLiteral("/soft.fdb"));
        QVERIFY(::link(QFile::encodeName(m_collection).constData(),
                       QFile::encodeName(links + QStringLiteral("/hard.fdb")).constData()) == 0);
        // From the links folder, "..//.." leads back up and the collection's file name is
        // appended. The canonical-path check confirms that this resolves to the collection.
        const QString dotted = links + QStringLiteral("/..//../") + QFileInfo(m_collection).fileName();
        QVERIFY(QFileInfo(dotted).canonicalFilePath() == QFileInfo(m_collection).canonicalFilePath());
        const QStringList targets{m_collection, links + "/soft.fdb", links + "/hard.fdb", dotted, other};
        const QStringList names{"itself", "soft link", "hard link", "dotted path", "another collection"};
        for (int i = 0; i < targets.size(); ++i) {
            const QString &target = targets.at(i);
            QTest::addRow("backup over %s", qPrintable(names.at(i)))
                << QStringList{"backup", m_collection, target} << target;
            QTest::addRow("backup keeping copies over %s", qPrintable(names.at(i)))
                << QStringList{"backup", m_collection, target, "--keep", "2"} << target;
            for (const char *format : {"csv", "html", "xml", "txt", "xls", "xlsx", "mobile"})
                QTest::addRow("%s export over %s", format, qPrintable(names.at(i)))
                    << QStringList{"export", m_collection, "--format", format, target} << target;
        }
        // A copy of the collection that is named like a picture.
        const QString picture = m_dir + QStringLiteral("/r.png");
        QFile::remove(picture);
        QVERIFY(QFile::copy(m_collection, picture));
        QTest::newRow("report over a database")
            << QStringList{"report", m_collection,
                           qEnvironmentVariable("REELNEST_SOURCE_DIR") + "/data/reports/Movie List.rtm", picture}
            << picture;
    }

    void outputsNeverReplaceADatabase()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, target);
        // The size is taken before the run, to show the target was not rewritten.
        const qint64 size = QFileInfo(target).size();
        const CliRun run = RunCli(arguments);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("is a Firebird database")), qPrintable(run.err));
        // Exactly one newline: the refusal is a single line.
        QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
        // Opened by the tool, the collection's header changes; it stays a database of its size.
        QVERIFY(IsFirebirdDatabaseFile(target));
        QCOMPARE(QFileInfo(target).size(), size);
        QCOMPARE(movieCount(m_collection), 1);
        // No "*.part" or hidden ".*.*" working file is left in the target's folder.
        QVERIFY(QDir(QFileInfo(target).absolutePath())
                    .entryList({QStringLiteral("*.part"), QStringLiteral(".*.*")}, QDir::Files | QDir::Hidden)
                    .isEmpty());
    }
};

RN_TEST_MAIN(TestBackupCli)
#include "tst_backup_cli.moc"
