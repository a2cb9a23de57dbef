#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/Translations.h"
#include "database/Backup.h"
#include "database/FbConnection.h"
#include "database/FbQuery.h"
#include "database/FbScript.h"

#include <QDir>

namespace {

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
        QVERIFY(LoadLanguageTexts() == TranslationLoad::Loaded);
        m_dir = TestHome() + QStringLiteral("/cli-backups");
        QDir().mkpath(m_dir);
        m_collection = TestDatabasePath(QStringLiteral("cli"));
        QCOMPARE(RunCli({QStringLiteral("create"), m_collection}).exitCode, 0);
        execute(m_collection, QStringLiteral("insert into MOVIE (MEDIA_ID, MOVIE_ID, TITLE) values (1, 1, 'Kept')"));
    }

    void backupThenRestoreRoundTrips()
    {
        const QString backup = m_dir + QStringLiteral("/cli.BAK");
        const CliRun first = RunCli({QStringLiteral("backup"), m_collection, backup});
        QVERIFY2(first.exitCode == 0, qPrintable(first.err));
        QCOMPARE(first.out, QStringLiteral("backed up %1 to %2\n").arg(m_collection, backup));
        const CliRun second = RunCli({QStringLiteral("backup"), m_collection, backup, QStringLiteral("--keep"),
                                      QStringLiteral("2"), QStringLiteral("--verbose")});
        QVERIFY2(second.exitCode == 0, qPrintable(second.err));
        QVERIFY(second.out.contains(QStringLiteral("gbak:")));
        QVERIFY(QFile::exists(RotationFileName(backup, 1)));

        execute(m_collection, QStringLiteral("delete from MOVIE"));
        const CliRun restored = RunCli({QStringLiteral("restore"), backup, m_collection});
        QVERIFY2(restored.exitCode == 0, qPrintable(restored.err));
        QVERIFY(restored.out.contains(QStringLiteral("kept as ") + RestoreSafetyCopyName(m_collection)));
        QCOMPARE(movieCount(m_collection), 1);

        // Into a file that does not exist yet: a new collection.
        const QString copy = TestDatabasePath(QStringLiteral("cli-copy"));
        const CliRun fresh = RunCli({QStringLiteral("restore"), backup, copy});
        QVERIFY2(fresh.exitCode == 0, qPrintable(fresh.err));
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
        QCOMPARE(FbQuery::scalar(reader, QStringLiteral("select TITLE from MOVIE")).toString(),
                 QStringLiteral("Saved"));
        // A restore would move the file away under the program that has it open.
        const CliRun replaced = RunCli({QStringLiteral("restore"), backup, shared});
        QCOMPARE(replaced.exitCode, 1);
        QVERIFY2(replaced.err.contains(QStringLiteral("in use by another program")), qPrintable(replaced.err));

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
            QVERIFY(RunScript(c, fixture(QStringLiteral("collection-100.sql"))).isEmpty());
            c.commit();
        }
        const CliRun run = RunCli({QStringLiteral("upgrade"), old, QStringLiteral("--verbose")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY(run.out.contains(QStringLiteral("Upgrade to 6.11 successful. Running next update...\n")));
        QVERIFY(run.out.endsWith(GetText(1630) + QStringLiteral("\nversion 1.00 -> 20209\n")));
        // The one failing statement of the chain: step 1002 adds ROTTEN_RATING once more.
        QVERIFY2(run.err.contains(QStringLiteral("ROTTEN_RATING")), qPrintable(run.err));

        const CliRun again = RunCli({QStringLiteral("upgrade"), old});
        QCOMPARE(again.exitCode, 0);
        QCOMPARE(again.out, QStringLiteral("version 20209 -> 20209\n"));
    }

    void upgradeLeavesANewerCollection()
    {
        const QString newer = TestDatabasePath(QStringLiteral("cli-newer"));
        QCOMPARE(RunCli({QStringLiteral("create"), newer}).exitCode, 0);
        execute(newer, QStringLiteral("update DB_INFO set VERSION = 30000"));
        const CliRun run = RunCli({QStringLiteral("upgrade"), newer});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.err.contains(GetText(384)));
        QCOMPARE(run.out, QStringLiteral("version 30000 -> 30000\n"));
    }
};

RN_TEST_MAIN(TestBackupCli)
#include "tst_backup_cli.moc"
