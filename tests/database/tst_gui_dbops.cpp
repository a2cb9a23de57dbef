/*
 * Qt Test cases for the database-list dialog (TDbOps_frm) and the advanced-operations dialog
 * (TDbOpsAdvanced_frm), run against two real databases that are created once in initTestCase. Each
 * test seeds the saved database list with DatabaseList().save, builds a dialog and drives it
 * through its buttons and through replaceable hooks (reachNetworkDatabase, chooseNewFile,
 * chooseExistingFile) that stand in for the file and network dialogs. It then checks the dialog's
 * entries, the messages recorded by the RecordingUserInterface, files on disk and the list saved
 * after accept. The shared dm connection is expected to stay on m_open between tests, and tests
 * that insert rows delete them again and commitRetaining so later tests see empty tables.
 */
#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/MediaInfo.h"
#include "core/TextNumbers.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/DatabaseList.h"
#include "database/FbQuery.h"
#include "database/windows/DbOps.h"
#include "database/windows/DbOpsAdvanced.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Registers MessageAnswer with the meta-type system so data rows can carry it through
// QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(MessageAnswer)

class TestDbOps : public QObject
{
    Q_OBJECT

    RecordingUserInterface ui;
    // The tests read its MainConnection to see which database a dialog left open and whether a
    // transaction is still active.
    TDM1 dm;
    // Path of the database kept as the main connection, while m_other is a second valid database
    // that the dialogs may list, add or switch to.
    QString m_open;
    QString m_other;

    // Directory of the test databases, used to place extra files such as doomed.fdb or new
    // databases beside them.
    QString folder() const { return QFileInfo(m_open).absolutePath(); }
    void openMain(const QString &path)
    {
        // Disconnects first so the new name is applied to a closed connection; a failing QVERIFY
        // here returns only from this helper, not from the calling test.
        dm.MainConnection.disconnect();
        dm.MainConnection.setDatabaseName(path);
        QVERIFY(dm.ConnectMainDatabase());
    }

private slots:
    void initTestCase()
    {
        // Later tests expect MainConnection to name m_open without opening it themselves, so
        // m_open is created after m_other.
        QVERIFY(PrepareTestCase());
        m_other = TestDatabasePath(QStringLiteral("other"));
        QVERIFY(dm.CreateRNZDB(m_other, false, true, false));
        m_open = TestDatabasePath(QStringLiteral("open"));
        QVERIFY(dm.CreateRNZDB(m_open, false, true, false));
    }

    void init()
    {
        // Clears the record of the previous test and drops any queued answers it did not use, so
        // message counts start at zero.
        ui.messages.clear();
        ui.answers.clear();
        // Restores the normal library name, because withoutMediaInfoOnlyUpdateFilesIsOff points it
        // at a file that does not exist.
        MediaInfoReader::setLibraryFileName(QStringLiteral("mediainfo"));
    }

    void listLeavesOutTheOpenOneAndVanishedFilesAndKeepsThemOnClose()
    {
        const QString gone = folder() + QStringLiteral("/gone.fdb");
        const QString remote = QStringLiteral("dbhost:/srv/films.fdb");
        // Five saved entries: the open database, a local file that does not exist, a blank entry,
        // a valid local file and a host:path address; only the last two are expected in the
        // dialog.
        QVERIFY(DatabaseList().save({m_open, gone, QStringLiteral(" "), m_other, remote}));
        TDbOps_frm dialog(nullptr);
        QCOMPARE(dialog.entries(), (QStringList{m_other, remote}));
        // Nothing is selected at first, so the delete button stays disabled until an entry is
        // chosen.
        QCOMPARE(dialog.databases()->currentIndex(), -1);
        QVERIFY(!dialog.deleteButton()->isEnabled());
        dialog.databases()->setCurrentIndex(1);
        QVERIFY(dialog.deleteButton()->isEnabled());
        // The tooltip carries the full text of the selected entry.
        QCOMPARE(dialog.databases()->toolTip(), remote);
        dialog.accept();
        // After accept the open database, which the dialog left out, is written back to the end of
        // the list.
        QCOMPARE(DatabaseList().entries(), (QStringList{m_other, remote, m_open}));
    }

    void emptyListDisablesRemoving()
    {
        // A list that holds only the open database leaves the dialog empty, so every control for
        // removing is disabled.
        QVERIFY(DatabaseList().save({m_open}));
        TDbOps_frm dialog(nullptr);
        QVERIFY(!dialog.databases()->isEnabled());
        QVERIFY(!dialog.deleteButton()->isEnabled());
        QVERIFY(!dialog.deleteFromDisk()->isEnabled());
    }

    // After a server database was reached it is the open one: removing it only informs.
    void deleteOnTheOpenDatabaseOnlyInforms()
    {
        QVERIFY(DatabaseList().save({m_open}));
        TDbOps_frm dialog(nullptr);
        // Stands in for the network dialog: it moves the main connection to m_other and returns
        // that name, so the entry then selected is the open database.
        dialog.reachNetworkDatabase = [this] {
            openMain(m_other);
            return m_other;
        };
        dialog.networkButton()->click();
        QCOMPARE(dialog.databases()->currentText(), m_other);
        // Deleting the open database asks nothing; it shows OpenDatabaseNotRemoved, keeps the
        // entry and clears the selection.
        dialog.deleteButton()->click();
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages.first().text, GetText(Txt::OpenDatabaseNotRemoved));
        QCOMPARE(dialog.entries(), QStringList{m_other});
        QCOMPARE(dialog.databases()->currentIndex(), -1);
        dialog.accept();
        // Both stay known: the one open before and the one open now.
        QCOMPARE(DatabaseList().entries(), (QStringList{m_other, m_open}));
        // Puts the main connection back on m_open, which the following tests rely on.
        openMain(m_open);
    }

    void deleteFromTheListAndFromDisk_data()
    {
        // Rows: remove from the list only, remove from the list and the disk, and the disk case
        // refused with No.
        QTest::addColumn<bool>("fromDisk");
        QTest::addColumn<MessageAnswer>("answer");
        QTest::newRow("list only") << false << MessageAnswer::Yes;
        QTest::newRow("list and disk") << true << MessageAnswer::Yes;
        QTest::newRow("answered No") << true << MessageAnswer::No;
    }
    void deleteFromTheListAndFromDisk()
    {
        QFETCH(bool, fromDisk);
        QFETCH(MessageAnswer, answer);
        const QString doomed = folder() + QStringLiteral("/doomed.fdb");
        // QFile::copy does not overwrite, so a file left by an earlier row is removed first.
        QFile::remove(doomed);
        QVERIFY(QFile::copy(m_other, doomed));
        QVERIFY(DatabaseList().save({m_open, doomed}));
        TDbOps_frm dialog(nullptr);
        dialog.databases()->setCurrentIndex(0);
        dialog.deleteFromDisk()->setChecked(fromDisk);
        // Exactly one queued answer, consumed by the RemoveDatabaseQuestion confirmation.
        ui.answers = {answer};
        dialog.deleteButton()->click();
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages.first().text, GetText(Txt::RemoveDatabaseQuestion));
        // Row "list and disk": removed and fromDisk are both true, so the file must be gone; row
        // "answered No": removed is false, so the entry and the file both stay.
        const bool removed = answer == MessageAnswer::Yes;
        QCOMPARE(dialog.entries().isEmpty(), removed);
        QCOMPARE(QFileInfo::exists(doomed), !(removed && fromDisk));
        dialog.accept();
        QCOMPARE(DatabaseList().entries().contains(doomed), !removed);
    }

    void newDatabaseNameIsCleanedAndTheOpenOneStaysOpen_data()
    {
        // Each row gives the typed name, the answer to the queued question and the file expected,
        // where an empty name means no database is created.
        QTest::addColumn<QString>("name");
        QTest::addColumn<MessageAnswer>("answer");
        QTest::addColumn<QString>("created");
        // "Bob's Films" loses the apostrophe and gains .fdb, while in the third row "ö" is dropped
        // from "Söndag Film.fdb" and the extension that is already there is not added again.
        QTest::newRow("apostrophe, confirmed") << "Bob's Films" << MessageAnswer::Yes << "Bobs Films.fdb";
        QTest::newRow("apostrophe, refused") << "Ann's Films" << MessageAnswer::No << "";
        QTest::newRow("letters outside A-Z") << "Söndag Film.fdb" << MessageAnswer::Yes << "Sndag Film.fdb";
    }
    void newDatabaseNameIsCleanedAndTheOpenOneStaysOpen()
    {
        QFETCH(QString, name);
        QFETCH(MessageAnswer, answer);
        QFETCH(QString, created);
        QVERIFY(DatabaseList().save({m_open}));
        TDbOps_frm dialog(nullptr);
        dialog.demoData()->setChecked(false);
        // Stands in for the save dialog and returns the raw typed name inside the test folder.
        dialog.chooseNewFile = [&](const QString &, const QString &) { return folder() + QLatin1Char('/') + name; };
        ui.answers = {answer};
        dialog.newButton()->click();
        if (created.isEmpty()) {
            QCOMPARE(dialog.entries(), QStringList());
        } else {
            // The dialog lists entries in normalised form, so the expected path is normalised the
            // same way before it is compared.
            const QString path = NormalizedDatabaseString(folder() + QLatin1Char('/') + created);
            QVERIFY2(QFileInfo::exists(path), qPrintable(path));
            QCOMPARE(dialog.entries(), QStringList{path});
            QCOMPARE(dialog.databases()->currentText(), path);
        }
        // Creating a database must not move the main connection: it still names m_open and still
        // has an open transaction.
        QCOMPARE(dm.MainConnection.databaseName(), m_open);
        QVERIFY(dm.MainConnection.inTransaction());
        dialog.accept();
    }

    void addTakesAFileOnce()
    {
        QVERIFY(DatabaseList().save({m_open}));
        TDbOps_frm dialog(nullptr);
        // Stands in for the open dialog and always returns m_other; clicking twice checks that the
        // same file is listed only once.
        dialog.chooseExistingFile = [this](const QString &, const QString &) { return m_other; };
        dialog.addButton()->click();
        dialog.addButton()->click();
        QCOMPARE(dialog.entries(), QStringList{m_other});
        QCOMPARE(dm.MainConnection.databaseName(), m_open);
    }

    void replaceAllRefusesWhatIsNoFolder_data()
    {
        // Each row breaks one rule: a find path with no final separator, an empty replacement, or
        // a replacement that is not absolute; every row must be refused with FolderPathsRequired.
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("replace");
        QTest::newRow("find without final separator") << "/films/old"
                                                      << "/films/new/";
        QTest::newRow("empty replacement") << "/films/old/"
                                           << "";
        QTest::newRow("relative replacement") << "/films/old/"
                                              << "new/";
    }
    void replaceAllRefusesWhatIsNoFolder()
    {
        QFETCH(QString, find);
        QFETCH(QString, replace);
        // Commit retaining makes the row permanent while the transaction stays open for the dialog
        // and the checks that follow.
        FbQuery::execute(dm.MainConnection, "insert into MOVIE (MOVIE_ID, MEDIA_ID, CLIPPATH) values (1, 1, "
                                            "'/films/old/a.mkv')");
        dm.MainConnection.commitRetaining();
        TDbOpsAdvanced_frm dialog(nullptr);
        dialog.findField()->setText(find);
        dialog.replaceField()->setText(replace);
        dialog.replaceAllButton()->click();
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages.first().text, GetText(Txt::FolderPathsRequired));
        // The refused replacement leaves the stored path untouched.
        QCOMPARE(SelectColumn(dm.MainConnection, "select CLIPPATH from MOVIE"), QStringList{"/films/old/a.mkv"});
        // Removes the row again so later rows and tests start with an empty MOVIE table.
        FbQuery::execute(dm.MainConnection, "delete from MOVIE");
        dm.MainConnection.commitRetaining();
    }

    void replaceAllChangesAndCloses()
    {
        FbQuery::execute(dm.MainConnection, "insert into MOVIEFILES (MOVIE_ID, LISTINDEX, FILEPATH) values (1, 1, "
                                            "'/films/old/a.mkv')");
        dm.MainConnection.commitRetaining();
        TDbOpsAdvanced_frm dialog(nullptr);
        // The spaces around the find text are expected to be trimmed, since the change still
        // succeeds.
        dialog.findField()->setText(QStringLiteral("  /films/old/ "));
        dialog.replaceField()->setText(QStringLiteral("/films/new/"));
        dialog.replaceAllButton()->click();
        QCOMPARE(ui.messages.size(), 1);
        // The report line gives the count of changed paths, here "1" for the single MOVIEFILES
        // row.
        QCOMPARE(ui.messages.first().text,
                 GetText(Txt::FilePathsChanged) + "\n" + GetTextWithArg(Txt::PathsChangedCount, "1"));
        // A successful replace closes the dialog as accepted.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(SelectColumn(dm.MainConnection, "select FILEPATH from MOVIEFILES"), QStringList{"/films/new/a.mkv"});
        FbQuery::execute(dm.MainConnection, "delete from MOVIEFILES");
        dm.MainConnection.commitRetaining();
    }

    void withoutMediaInfoOnlyUpdateFilesIsOff()
    {
        // Points MediaInfo at a file that does not exist; only the update-files action is disabled
        // and a note naming MediaInfo is shown, while the other actions stay enabled.
        MediaInfoReader::setLibraryFileName(folder() + QStringLiteral("/no-mediainfo.so"));
        TDbOpsAdvanced_frm dialog(nullptr);
        QVERIFY(!dialog.updateFilesButton()->isEnabled());
        QVERIFY(!dialog.mediaInfoNote()->isHidden());
        QVERIFY(dialog.mediaInfoNote()->text().contains(QStringLiteral("MediaInfo")));
        QVERIFY(dialog.replaceAllButton()->isEnabled());
        QVERIFY(dialog.personCleanUpButton()->isEnabled());
        QVERIFY(dialog.movieCleanUpButton()->isEnabled());
    }

    void movieCleanUpOffersOnlyMediaWhoseFilesAreGone()
    {
        FbConnection &db = dm.MainConnection;
        // Medium 31 has one file row whose path does not exist, and medium 32 has no file rows at
        // all; only 31 should be offered for removal, so the count in the question is "1".
        for (const QString &statement : QStringList{
                 "insert into MEDIA (MEDIA_ID, TITLE) values (31, 'Gone')",
                 "insert into MOVIE (MOVIE_ID, MEDIA_ID, TITLE) values (31, 31, 'Gone')",
                 "insert into MOVIEFILES (MOVIE_ID, LISTINDEX, FILEPATH) values (31, 1, '/nowhere/gone.mkv')",
                 "insert into MEDIA (MEDIA_ID, TITLE) values (32, 'No files')",
                 "insert into MOVIE (MOVIE_ID, MEDIA_ID, TITLE) values (32, 32, 'No files')",
             })
            FbQuery::execute(db, statement);
        db.commitRetaining();
        TDbOpsAdvanced_frm dialog(nullptr);
        // One Yes for the DeleteEntriesWithoutFiles question; the second recorded message is
        // Finished.
        ui.answers = {MessageAnswer::Yes};
        dialog.movieCleanUpButton()->click();
        QCOMPARE(ui.messages.size(), 2);
        QCOMPARE(ui.messages.at(0).text, GetTextWithArg(Txt::DeleteEntriesWithoutFiles, "1"));
        QCOMPARE(ui.messages.at(1).text, GetText(Txt::Finished));
        // Rolls back whatever is not committed; the deletion still shows afterwards, so the
        // clean-up must have committed its own work.
        db.rollbackRetaining();
        // Medium 32 survives because a medium without any file rows is not counted as missing its
        // files.
        QCOMPARE(SelectColumn(db, "select TITLE from MEDIA where MEDIA_ID in (31, 32)"), QStringList{"No files"});
        QCOMPARE(SelectColumn(db, "select count(*) from MOVIEFILES where MOVIE_ID = 31"), QStringList{"0"});

        ui.messages.clear();
        // A second run finds nothing left to offer and shows only NoMissingVideoFiles.
        dialog.movieCleanUpButton()->click();
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages.first().text, GetText(Txt::NoMissingVideoFiles));
    }
};

RN_GUI_TEST_MAIN(TestDbOps)
#include "tst_gui_dbops.moc"
