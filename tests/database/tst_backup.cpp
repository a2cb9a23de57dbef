/*
 * Tests the backup layer: backup file names and rotation, the stale-backup status, a full backup
 * and restore round trip, restores from damaged or foreign backups, interrupted backups, the
 * automatic backup at close, setting defaults and an optional server round trip. makeCollection
 * builds a small collection with covers and texts in several scripts. snapshot reduces a
 * collection to per-table row counts plus a SHA-256 digest, so "left as it was" becomes a
 * comparison of two string lists. Each test works in its own folder under one temporary directory,
 * and folder() empties that folder first. BackupError failures become text through errorTextOf.
 */
#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/Translations.h"
#include "database/Backup.h"
#include "database/DM1_u.h"
#include "database/DbUpgrade.h"
#include "database/FbQuery.h"
#include "database/FbScript.h"
#include "database/FbServices.h"
#include "database/Schema.h"
#include "database/ServiceProgress.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRandomGenerator>

#include <unistd.h>

namespace {

// Truncate lets shorter content replace a longer file, which the truncated-backup case relies on.
// A failed QVERIFY here leaves only this helper, not the calling test.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// The open is not checked: a missing file reads as an empty array.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Sorted, so the result can be compared with an expected list whatever order the directory gives.
// Only plain files are listed.
QStringList filesIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files);
    names.sort();
    return names;
}

// Every table's row count, and a digest of the columns whose round trip matters most: texts in
// several scripts, text blobs, binary blobs, floats, dates.
QStringList snapshot(FbConnection &c)
{
    // Only user tables count: the system flag is 0 and there is no view definition. They are
    // ordered by name, so two snapshots compare line by line.
    QStringList lines;
    for (const QString &table :
         SelectColumn(c, QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS where "
                                        "coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$VIEW_BLR is null order by 1")))
        lines << table + QLatin1Char(' ') +
                     FbQuery::scalar(c, QStringLiteral("select count(*) from ") + table).toString();
    // Each value goes into the digest as text and as raw bytes, followed by a separator, so a
    // changed blob, float or date changes the hash. The left join keeps movies that have no cover
    // row.
    QCryptographicHash digest(QCryptographicHash::Sha256);
    FbQuery rows(c);
    rows.setSql(QStringLiteral("select M.MOVIE_ID, M.TITLE, M.PLOT, M.IMDBRATING, M.RELEASEDATE, G.FRONTCOVER_BLOB "
                               "from MOVIE M left join MEDIA_GFX G on G.MEDIA_ID = M.MEDIA_ID order by M.MOVIE_ID"));
    rows.open();
    while (rows.next()) {
        for (int i = 0; i < rows.columnCount(); ++i)
            digest.addData(rows.value(i).toString().toUtf8() + rows.value(i).toByteArray() + '|');
    }
    lines << QString::fromLatin1(digest.result().toHex());
    return lines;
}

// The id is used as MEDIA_ID, MOVIE_ID and SEQNUMBER. The MEDIA row is inserted before the
// MEDIA_GFX and MOVIE rows that refer to it.
void addMovie(FbConnection &c, int id, const QString &title, const QByteArray &cover)
{
    FbQuery media(c);
    media.setSql(QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE, TITLESORT, SEQNUMBER) values (:ID, :T, :T, :ID)"));
    media.setParam(QStringLiteral("ID"), id);
    media.setParam(QStringLiteral("T"), title);
    media.exec();
    FbQuery gfx(c);
    gfx.setSql(QStringLiteral("insert into MEDIA_GFX (MEDIA_ID, FRONTCOVER_BLOB) values (:ID, :COVER)"));
    gfx.setParam(QStringLiteral("ID"), id);
    gfx.setParam(QStringLiteral("COVER"), cover);
    gfx.exec();
    FbQuery movie(c);
    movie.setSql(QStringLiteral("insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, TITLESORT, PLOT, IMDBRATING, "
                                "RELEASEDATE) values (:ID, :ID, 1, :T, :T, :PLOT, 7.5, :DATE)"));
    movie.setParam(QStringLiteral("ID"), id);
    movie.setParam(QStringLiteral("T"), title);
    // The plot is the title repeated 500 times, e.g. "Amélie" gives 3000 characters, so the text
    // blob is much longer than a plain column value.
    movie.setTextBlobParam(QStringLiteral("PLOT"), title.repeated(500));
    movie.setParam(QStringLiteral("DATE"), QDateTime(QDate(1975, 5, 1), QTime(20, 15)));
    movie.exec();
    // commitRetaining keeps the connection inside a transaction, which later checks of
    // inTransaction() expect.
    c.commitRetaining();
}

// Returns the problem and the detail joined by a newline, or an empty string when no BackupError
// is thrown. Other exceptions pass through.
QString errorTextOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const BackupError &e) {
        return e.problem() + QLatin1Char('\n') + e.detail();
    }
    return QString();
}

// An empty type thrown from a progress hook to stop a backup half way. It is not a BackupError, so
// it gets past errorTextOf and reaches the test's own catch.
struct StopRequested
{
};

} // namespace

class TestBackup : public QObject
{
    Q_OBJECT

private:
    // One temporary directory for the whole test case. Every folder the tests make lies below it.
    QTemporaryDir m_dir;

    // A small collection with movies, covers and texts in several scripts, left open.
    QString makeCollection(TDM1 &dm, const QString &stem)
    {
        // An empty return signals a failed creation, and each caller checks for it with QVERIFY.
        const QString path = TestDatabasePath(stem);
        if (!dm.CreateRNZDB(path, false, true, false))
            return QString();
        // 40 KiB of random bytes. Movie 2 gets the first 1000 of them and movie 3 gets three
        // bytes, so the snapshot covers blobs of three sizes.
        QByteArray cover(40 * 1024, '\0');
        for (qsizetype i = 0; i < cover.size(); ++i)
            cover[i] = char(QRandomGenerator::global()->bounded(256));
        addMovie(dm.MainConnection, 1, QStringLiteral("Ο Θίασος"), cover);
        addMovie(dm.MainConnection, 2, QStringLiteral("旅芸人の記録"), cover.left(1000));
        addMovie(dm.MainConnection, 3, QStringLiteral("Amélie"), QByteArray("\xff\xd8\xff", 3));
        return path;
    }

    // Removes whatever an earlier test or data row left, so rotation rows and bad-backup rows each
    // start from an empty folder.
    QString folder(const QString &name)
    {
        const QString path = m_dir.filePath(name);
        QDir(path).removeRecursively();
        QDir().mkpath(path);
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(PrepareTestCase());
    }

    void backupFileNames_data()
    {
        QTest::addColumn<QString>("folderName");
        QTest::addColumn<QString>("databaseFile");
        QTest::addColumn<QString>("expected");
        // The base name ends at the first point: "my.movies.fdb" gives "my.BAK", and a trailing
        // separator is not doubled.
        QTest::newRow("plain") << "/backups"
                               << "my movies.fdb"
                               << "/backups/my movies.BAK";
        QTest::newRow("trailing separator") << "/backups/"
                                            << "my movies.fdb"
                                            << "/backups/my movies.BAK";
        QTest::newRow("up to the first point") << "/backups"
                                               << "my.movies.fdb"
                                               << "/backups/my.BAK";
        QTest::newRow("no extension") << "/backups"
                                      << "movies"
                                      << "/backups/movies.BAK";
    }

    void backupFileNames()
    {
        QFETCH(QString, folderName);
        QFETCH(QString, databaseFile);
        QFETCH(QString, expected);
        QCOMPARE(BackupFileName(folderName, databaseFile), expected);
        // The copy number goes before ".BAK": "/backups/my.BAK" with 2 gives "/backups/my
        // (2).BAK".
        QCOMPARE(RotationFileName(expected, 2), expected.left(expected.size() - 4) + QStringLiteral(" (2).BAK"));
    }

    // Each "backup" rotates and then writes the file with its number; the files left show which
    // backups survive where.
    void rotation_data()
    {
        // Files are the sorted names left over, and contents are the backup numbers held at the
        // same positions. With keep 3 and five backups, the fifth rotation drops backup 1, shifts
        // 4, 3 and 2 into (1), (2) and (3), and backup 5 takes the plain name.
        QTest::addColumn<int>("keepCount");
        QTest::addColumn<int>("backups");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("contents");
        // Keep counts 0 and 1 act alike: no numbered copies, and each backup replaces the last.
        QTest::newRow("keep 0 replaces") << 0 << 2 << QStringList{"db.BAK"} << QStringList{"2"};
        QTest::newRow("keep 1 replaces") << 1 << 2 << QStringList{"db.BAK"} << QStringList{"2"};
        QTest::newRow("keep 3, four backups")
            << 3 << 4 << QStringList{"db (1).BAK", "db (2).BAK", "db (3).BAK", "db.BAK"}
            << QStringList{"3", "2", "1", "4"};
        QTest::newRow("keep 3, five backups drop the oldest")
            << 3 << 5 << QStringList{"db (1).BAK", "db (2).BAK", "db (3).BAK", "db.BAK"}
            << QStringList{"4", "3", "2", "5"};
        QTest::newRow("keep 3, two backups") << 3 << 2 << QStringList{"db (1).BAK", "db.BAK"} << QStringList{"1", "2"};
    }

    void rotation()
    {
        QFETCH(int, keepCount);
        QFETCH(int, backups);
        QFETCH(QStringList, files);
        QFETCH(QStringList, contents);
        const QString dir = folder(QStringLiteral("rotation"));
        const QString backup = dir + QStringLiteral("/db.BAK");
        // Rotating when no backup exists yet must still succeed.
        QVERIFY(RotateBackupFiles(backup, keepCount)); // nothing there yet
        for (int n = 1; n <= backups; ++n) {
            QVERIFY(RotateBackupFiles(backup, keepCount));
            // After every rotation the plain name is free for the new backup.
            QVERIFY(!QFile::exists(backup));
            writeFile(backup, QByteArray::number(n));
        }
        QCOMPARE(filesIn(dir), files);
        for (qsizetype i = 0; i < files.size(); ++i)
            QCOMPARE(readFile(dir + QLatin1Char('/') + files.at(i)), contents.at(i).toUtf8());
    }

    void lastBackupStatus_data()
    {
        QTest::addColumn<QDateTime>("lastBackup");
        QTest::addColumn<bool>("stale");
        QTest::addColumn<bool>("shownAsDate");
        // A fixed "now" keeps the rows independent of the clock. Seven days old is still fresh and
        // eight days is stale. A zero date is stale and shown as text 61 rather than a date.
        const QDateTime now(QDate(2024, 3, 20), QTime(12, 0));
        QTest::newRow("none") << ZeroDateTime() << true << false;
        QTest::newRow("today") << now.addSecs(-3600) << false << true;
        QTest::newRow("seven days") << now.addDays(-7) << false << true;
        QTest::newRow("eight days") << now.addDays(-8) << true << true;
    }

    void lastBackupStatus()
    {
        QFETCH(QDateTime, lastBackup);
        QFETCH(bool, stale);
        QFETCH(bool, shownAsDate);
        const LastBackupStatus status = DescribeLastBackup(lastBackup, QDateTime(QDate(2024, 3, 20), QTime(12, 0)));
        QCOMPARE(status.stale, stale);
        // The text equals text 61 exactly when the backup is not shown as a date.
        QCOMPARE(status.text == GetText(61), !shownAsDate);
        if (shownAsDate)
            QVERIFY(status.text.contains(QString::number(lastBackup.date().year() % 100)));
    }

    void backupThenRestoreRoundTrips()
    {
        RecordingUserInterface ui;
        TDM1 dm;
        const QString path = makeCollection(dm, QStringLiteral("roundtrip"));
        QVERIFY(!path.isEmpty());
        const QStringList before = snapshot(dm.MainConnection);
        const QString backup = folder(QStringLiteral("roundtrip")) + QStringLiteral("/roundtrip.BAK");

        QStringList lines;
        // A keep count of 0. The hook collects every line the service reports.
        BackupCollection(dm, backup, 0, [&lines](const QString &line) { lines << line; });
        QVERIFY(QFile::exists(backup));
        // No ".part" file is left beside the finished backup.
        QVERIFY(!QFile::exists(backup + QStringLiteral(".part")));
        QVERIFY(lines.size() > 20); // the service's verbose lines flow to the hook
        // The progress the dialog shows: a backup counts every table of the schema as its data is
        // written; a restore the tables created and then those filled.
        const auto progressOf = [](ServiceProgress::Service service, const QStringList &serviceLines) {
            ServiceProgress progress(service);
            for (const QString &line : serviceLines)
                progress.take(line);
            return QPair<int, int>(progress.done(), progress.total());
        };
        // A backup counts one step for each schema table. The restore total checked below is twice
        // that: tables created, then tables filled.
        const int tables = int(SchemaTableNames().size());
        QCOMPARE(progressOf(ServiceProgress::Service::Backup, lines), qMakePair(tables, tables));
        QVERIFY(dm.MainConnection.isConnected() && dm.MainConnection.inTransaction());
        // A successful backup records its time for the current database file.
        QVERIFY(!IsZeroDate(LastBackupSetting(GetCurrentDatabaseFileName())));

        // Changed after the backup: the restore brings the state of the backup back.
        FbQuery::execute(dm.MainConnection, QStringLiteral("delete from MOVIE where MOVIE_ID = 2"));
        addMovie(dm.MainConnection, 4, QStringLiteral("Later"), QByteArray("x"));
        const QStringList changed = snapshot(dm.MainConnection);
        QVERIFY(changed != before);

        lines.clear();
        const QString safetyCopy = RestoreCollection(dm, backup, [&lines](const QString &line) { lines << line; });
        QVERIFY(lines.size() > 20);
        const QPair<int, int> restored = progressOf(ServiceProgress::Service::Restore, lines);
        QCOMPARE(restored.second, 2 * tables);
        // The restore's done count must lie between the table count plus five and the total.
        QVERIFY2(restored.first > tables + 5 && restored.first < restored.second,
                 qPrintable(QString::number(restored.first)));
        QVERIFY(dm.MainConnection.isConnected() && dm.MainConnection.inTransaction());
        QCOMPARE(snapshot(dm.MainConnection), before);
        QVERIFY(ui.messages.isEmpty());
        // The ".restoring" file next to the collection is gone after a successful restore.
        QVERIFY(!QFile::exists(path + QStringLiteral(".restoring")));

        // The replaced file is kept, as it was just before the restore.
        QCOMPARE(safetyCopy, RestoreSafetyCopyName(path));
        FbConnection kept;
        kept.setDatabaseName(safetyCopy);
        kept.connect();
        kept.startTransaction();
        QCOMPARE(snapshot(kept), changed);
    }

    void badBackupsLeaveTheCollectionAsItWas_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("truncated") << "truncated" << GetText(1952);
        QTest::newRow("random bytes") << "random" << GetText(1952);
        // The newer-schema message has the backup's version, 30000, filled in.
        QTest::newRow("newer schema") << "newer" << GetTextWithArg(1955, QStringLiteral("30000"));
        QTest::newRow("not a collection") << "foreign" << GetText(1954);
        QTest::newRow("missing file") << "missing" << GetText(66);
    }

    void badBackupsLeaveTheCollectionAsItWas()
    {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        RecordingUserInterface ui;
        TDM1 dm;
        const QString path = makeCollection(dm, QStringLiteral("bad-") + kind);
        QVERIFY(!path.isEmpty());
        const QString dir = folder(QStringLiteral("bad"));
        const QString backup = dir + QStringLiteral("/bad.BAK");

        // A real backup cut to half its bytes.
        if (kind == QLatin1String("truncated")) {
            BackupCollection(dm, backup, 0, {});
            const QByteArray whole = readFile(backup);
            writeFile(backup, whole.left(whole.size() / 2));
        } else if (kind == QLatin1String("random")) {
            QByteArray noise(200 * 1024, '\0');
            for (qsizetype i = 0; i < noise.size(); ++i)
                noise[i] = char(QRandomGenerator::global()->bounded(256));
            writeFile(backup, noise);
        } else if (kind == QLatin1String("newer") || kind == QLatin1String("foreign")) {
            FbConnection other;
            const QString source = TestDatabasePath(QStringLiteral("source"));
            other.setDatabaseName(source);
            other.createDatabase();
            if (kind == QLatin1String("newer")) {
                other.startTransaction();
                QVERIFY(RunScript(other, sqlNewDatabase()).isEmpty());
                FbQuery::execute(other, QStringLiteral("insert into DB_INFO (VERSION) values (30000)"));
                other.commit();
            }
            other.disconnect();
            WriteBackupFile(source, QStringLiteral("SYSDBA"), QStringLiteral("tavernoak"), backup, 0, {});
        }
        const QStringList before = snapshot(dm.MainConnection);

        // A console that stays open and silent, as a terminal would: the engine must not wait on it
        // for another volume of a backup that ends early.
        int console[2];
        // The write end of the pipe stays open and unused, so a read from standard input blocks
        // instead of seeing end of file. Standard input is pointed at the pipe only during the
        // restore and put back before the three descriptors are closed.
        QCOMPARE(pipe(console), 0);
        const int savedInput = dup(0);
        dup2(console[0], 0);
        const QString error = errorTextOf([&] { RestoreCollection(dm, backup, {}); });
        dup2(savedInput, 0);
        for (const int fd : {savedInput, console[0], console[1]})
            close(fd);
        QVERIFY2(error.contains(expected), qPrintable(error));
        // A failed restore must leave the connection open in a transaction, the data unchanged,
        // and neither a ".restoring" file nor a safety copy.
        QVERIFY(dm.MainConnection.isConnected() && dm.MainConnection.inTransaction());
        QCOMPARE(snapshot(dm.MainConnection), before);
        QVERIFY(!QFile::exists(path + QStringLiteral(".restoring")));
        QVERIFY(!QFile::exists(RestoreSafetyCopyName(path)));
    }

    // A backup that fails half way (here: stopped through its hook) leaves the earlier backup under
    // its name and no partial file, also when no older copies are kept.
    void failedBackupKeepsTheEarlierOne()
    {
        RecordingUserInterface ui;
        TDM1 dm;
        const QString path = makeCollection(dm, QStringLiteral("failing"));
        QVERIFY(!path.isEmpty());
        const QString dir = folder(QStringLiteral("failing"));
        const QString backup = dir + QStringLiteral("/failing.BAK");
        BackupCollection(dm, backup, 0, {});
        const QByteArray earlier = readFile(backup);
        QVERIFY(!earlier.isEmpty());

        int seen = 0;
        bool stopped = false;
        try {
            // The hook throws on the fifth line it receives, so the exception leaves
            // BackupCollection while the service is still writing.
            BackupCollection(dm, backup, 0, [&seen](const QString &) {
                if (++seen == 5)
                    throw StopRequested();
            });
        } catch (const StopRequested &) {
            stopped = true;
        }
        QVERIFY(stopped);
        QCOMPARE(readFile(backup), earlier);
        // With keep 0, only the earlier backup remains: no partial file and no numbered copy.
        QCOMPARE(filesIn(dir), QStringList{"failing.BAK"});
        QVERIFY(dm.MainConnection.isConnected() && dm.MainConnection.inTransaction());

        // A database the service cannot read: the engine's message, the earlier backup kept.
        const QString error = errorTextOf([&] {
            // A path with ".missing" appended names no database. The error must start with text
            // 1950 and name that path.
            WriteBackupFile(path + QStringLiteral(".missing"), QStringLiteral("SYSDBA"), QStringLiteral("tavernoak"),
                            backup, 0, {});
        });
        QVERIFY2(error.startsWith(GetText(1950)), qPrintable(error));
        QVERIFY(error.contains(QStringLiteral(".missing")));
        QCOMPARE(readFile(backup), earlier);
        QCOMPARE(filesIn(dir), QStringList{"failing.BAK"});
    }

    void automaticBackupAtClose()
    {
        RecordingUserInterface ui;
        TDM1 dm;
        const QString path = makeCollection(dm, QStringLiteral("auto"));
        QVERIFY(!path.isEmpty());
        // The current file name keys the backup settings section, and its stem names the backup
        // files.
        const QString name = GetCurrentDatabaseFileName();
        const QString dir = m_dir.filePath(QStringLiteral("auto/deeper"));
        // The parent folder is removed so "auto/deeper" does not exist and the backup has to
        // create both levels.
        QDir(m_dir.filePath(QStringLiteral("auto"))).removeRecursively();
        WriteSettingString(QStringLiteral("DefaultPath"), BackupSettingsSection(name), dir);
        // Disconnected first, as when a collection is closed.
        dm.MainConnection.disconnect();

        // Without "BackupCount" three older copies are kept; the missing folder is made.
        for (int n = 0; n < 5; ++n)
            AutoBackupAtClose(dm);
        // The stem ends at the first point, as in backupFileNames.
        const QString stem = name.left(name.indexOf(QLatin1Char('.')));
        // Five backups with the default of three kept copies leave the plain file and copies (1)
        // to (3).
        QCOMPARE(filesIn(dir), (QStringList{stem + " (1).BAK", stem + " (2).BAK", stem + " (3).BAK", stem + ".BAK"}));
        QVERIFY(!IsZeroDate(LastBackupSetting(name)));
        QVERIFY(ui.messages.isEmpty());
        QVERIFY(!dm.MainConnection.isConnected());

        // A folder that cannot be made: the warning, no backup, and nothing else stops.
        const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
        // A plain file where "blocker" would be a folder makes "blocker/sub" impossible to create.
        writeFile(blocker, "a file where the folder would go");
        WriteSettingString(QStringLiteral("DefaultPath"), BackupSettingsSection(name),
                           blocker + QStringLiteral("/sub"));
        AutoBackupAtClose(dm);
        // Exactly one warning is raised, and AutoBackupAtClose returns normally.
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages.first().kind, MessageKind::Warning);
        QVERIFY(ui.messages.first().text.startsWith(QStringLiteral("Could not perform backup")));
    }

    void defaultsOfTheBackupSettings()
    {
        const QString name = QStringLiteral("never-backed-up.fdb");
        // With nothing stored, the default passed in is returned. A value that is not a number
        // falls back to the default as well.
        QCOMPARE(BackupCountSetting(name, 3), 3);
        QCOMPARE(BackupCountSetting(name, 0), 0);
        QVERIFY(IsZeroDate(LastBackupSetting(name)));
        QCOMPARE(BackupFolderSetting(name), DefaultBackupFolder());
        QVERIFY(DefaultBackupFolder().endsWith(QStringLiteral("/Reelnest Backups")));
        WriteSettingString(QStringLiteral("BackupCount"), BackupSettingsSection(name), QStringLiteral("many"));
        QCOMPARE(BackupCountSetting(name, 3), 3);
    }

    void serverCollectionRoundTrips()
    {
        // Skipped when the variable is empty. The value is used as a server prefix in
        // "server:path".
        const QString server = qEnvironmentVariable("REELNEST_FB_SERVER");
        if (server.isEmpty())
            QSKIP("REELNEST_FB_SERVER is not set (scripts/test starts a server)");
        RecordingUserInterface ui;
        TDM1 dm;
        const QString path = makeCollection(dm, QStringLiteral("server"));
        QVERIFY(!path.isEmpty());
        dm.MainConnection.disconnect();
        dm.MainConnection.setDatabaseName(server + QLatin1Char(':') + path);
        QVERIFY(dm.ConnectMainDatabase());
        const QStringList before = snapshot(dm.MainConnection);
        // The server writes the file; here it runs on this machine, so the path is the same.
        const QString backup = folder(QStringLiteral("server")) + QStringLiteral("/server.BAK");
        // Two backups with keep 2 leave one numbered copy beside the plain file.
        BackupCollection(dm, backup, 2, {});
        BackupCollection(dm, backup, 2, {});
        QCOMPARE(filesIn(QFileInfo(backup).path()), (QStringList{"server (1).BAK", "server.BAK"}));

        FbQuery::execute(dm.MainConnection, QStringLiteral("delete from MOVIE"));
        dm.MainConnection.commitRetaining();
        // Here the restore returns an empty name, where the local round trip returned the safety
        // copy's path.
        QCOMPARE(RestoreCollection(dm, backup, {}), QString());
        QCOMPARE(snapshot(dm.MainConnection), before);
        QVERIFY(!QFile::exists(path + QStringLiteral(".restoring")));

        // A broken backup leaves the server's collection as it was.
        writeFile(backup, readFile(backup).left(5000));
        QVERIFY(!errorTextOf([&] { RestoreCollection(dm, backup, {}); }).isEmpty());
        QCOMPARE(snapshot(dm.MainConnection), before);
        QVERIFY(!QFile::exists(path + QStringLiteral(".restoring")));
        QVERIFY(ui.messages.isEmpty());
    }
};

RN_TEST_MAIN(TestBackup)
#include "tst_backup.moc"
