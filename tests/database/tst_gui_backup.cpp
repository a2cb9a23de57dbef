/*
 * Drives the backup and restore dialog, the home page's last-backup label, the main window's
 * restore command and the database upgrade window through their widgets, against one collection
 * built once in initTestCase with a single movie. Most tests install a RecordingUserInterface that
 * records the messages shown and hands back queued answers, and the restore tests replace the
 * dialog's file chooser with a lambda so no modal file dialog blocks. All tests share m_dm, its
 * open MainConnection and the temporary folder, so their order matters: a restore test deletes the
 * movie and expects it back from the backup, and later tests count on that row. Settings sections
 * are deleted wherever a test needs no stored folder or last-backup date.
 */
#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/Translations.h"
#include "database/Backup.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "database/Schema.h"
#include "database/windows/Backup.h"
#include "database/windows/DbUpgrade.h"
#include "ui/windows/Homepage.h"
#include "ui/windows/MainForm.h"
#include "views/windows/ViewManager.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace {

// Counts the MOVIE rows through the given connection; after a restore it tells whether the
// backed-up row came back (1) or the earlier delete still stands (0).
int movieCount(FbConnection &c)
{
    return FbQuery::scalar(c, QStringLiteral("select count(*) from MOVIE")).toInt();
}

} // namespace

class TestGuiBackup : public QObject
{
    Q_OBJECT

private:
    // Kept for the whole case; its MainConnection is the collection every dialog backs up or
    // replaces, and tests check that it is in a transaction again once the dialog is done.
    std::unique_ptr<TDM1> m_dm;
    QString m_collection;
    // Holds every backup target and the fake home folder; it is removed together with the test
    // object.
    QTemporaryDir m_dir;

private slots:
    // Creates the collection and inserts one movie; commitRetaining keeps a transaction open, so
    // the later inTransaction checks show whether the dialog left the connection as it found it.
    void initTestCase()
    {
        QVERIFY(PrepareTestCase());
        RecordingUserInterface ui;
        m_dm = std::make_unique<TDM1>();
        m_collection = TestDatabasePath(QStringLiteral("dialog"));
        QVERIFY(m_dm->CreateRNZDB(m_collection, false, true, false));
        FbQuery::execute(m_dm->MainConnection,
                         QStringLiteral("insert into MOVIE (MEDIA_ID, MOVIE_ID, TITLE) values (1, 1, 'Kept')"));
        m_dm->MainConnection.commitRetaining();
    }

    // Drops the data module at the end of the case rather than when the test object is destroyed.
    void cleanupTestCase() { m_dm.reset(); }

    void startsWithTheStoredFolder()
    {
        // Without a stored section both folder fields must fall back to DefaultBackupFolder.
        const QString section = BackupSettingsSection(GetCurrentDatabaseFileName());
        DeleteSettingSection(section);
        {
            TBackup_frm dialog(nullptr);
            QCOMPARE(dialog.pages()->currentIndex(), 0);
            QCOMPARE(dialog.backupFolderField()->text(), DefaultBackupFolder());
            QCOMPARE(dialog.restoreFolderField()->text(), DefaultBackupFolder());
            QVERIFY(dialog.output()->isReadOnly());
            dialog.backupFolderField()->setText(m_dir.filePath(QStringLiteral("chosen")));
            dialog.reject(); // any way of closing stores the folder
        }
        // A second dialog, opened on the restore page, shows the folder stored by the first in
        // both fields, so one stored folder serves both pages.
        TBackup_frm dialog(nullptr, TBackup_frm::RestorePage);
        QCOMPARE(dialog.pages()->currentIndex(), 1);
        QCOMPARE(dialog.backupFolderField()->text(), m_dir.filePath(QStringLiteral("chosen")));
        QCOMPARE(dialog.restoreFolderField()->text(), m_dir.filePath(QStringLiteral("chosen")));
    }

    // One row refuses and one accepts the offer to create the missing folder.
    void backupIntoAFolderThatIsMissing_data()
    {
        QTest::addColumn<MessageAnswer>("answer");
        QTest::newRow("refused") << MessageAnswer::No;
        QTest::newRow("created") << MessageAnswer::Yes;
    }

    void backupIntoAFolderThatIsMissing()
    {
        QFETCH(MessageAnswer, answer);
        RecordingUserInterface ui;
        ui.answers = {answer};
        const QString folder = m_dir.filePath(QStringLiteral("new/deeper"));
        // Removing "new" makes "new/deeper" missing two levels deep, also for the second row after
        // the first may have made it.
        QDir(m_dir.filePath(QStringLiteral("new"))).removeRecursively();
        TBackup_frm dialog(nullptr);
        dialog.backupFolderField()->setText(folder);
        // The first message is the question GetText(62), answered from ui.answers.
        dialog.BackupClick();
        QCOMPARE(ui.messages.value(0).text, GetText(62));
        // On refusal an error follows the question, nothing is created, the output is never shown
        // and the dialog ends rejected.
        if (answer == MessageAnswer::No) {
            QCOMPARE(ui.messages.value(1).kind, MessageKind::Error);
            QCOMPARE(ui.messages.value(1).text, GetText(63));
            QVERIFY(!QFileInfo::exists(folder));
            QVERIFY(!dialog.showsOutput());
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            return;
        }
        // When the folder is created the question is the only message.
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(dialog.showsOutput());
        const QString backup = BackupFileName(folder, GetCurrentDatabaseFileName());
        // The result line says where the backup went; the engine's lines wait behind "Details".
        QCOMPARE(dialog.resultLine()->text(), GetTextWithArg(3472, QDir::toNativeSeparators(backup)));
        // A finished backup leaves the progress bar at its maximum.
        QCOMPARE(dialog.progressBar()->value(), dialog.progressBar()->maximum());
        QVERIFY(dialog.output()->toPlainText().contains(QStringLiteral("gbak:")));
        QVERIFY(dialog.output()->isHidden());
        dialog.detailsButton()->click();
        QVERIFY(!dialog.output()->isHidden());
        QCOMPARE(dialog.closeButton()->text(), GetText(64));
        QCOMPARE(dialog.statusBarText(), GetText(65));
        QVERIFY(!dialog.restored());
        QVERIFY(QFile::exists(backup));
        // The collection, closed while the service ran, is back in a transaction.
        QVERIFY(m_dm->MainConnection.inTransaction());
        dialog.closeButton()->click();
        // Closing stores the folder actually used as DefaultPath in this collection's backup
        // section.
        QCOMPARE(ReadSettingString(QStringLiteral("DefaultPath"), BackupSettingsSection(GetCurrentDatabaseFileName())),
                 folder);

        // The dialog keeps no older copy unless "BackupCount" says so.
        TBackup_frm again(nullptr);
        again.BackupClick();
        // BackupFileName yields the same name for the same folder and collection, so the second
        // backup leaves exactly that one file.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QFileInfo(backup).fileName()});
    }

    // The folder the dialog offers by itself (in the documents folder) is made without a question.
    void backupMakesItsOwnFolderWithoutAsking()
    {
        RecordingUserInterface ui;
        const QByteArray home = qgetenv("HOME");
        // Pointing HOME into the temporary folder makes DefaultBackupFolder resolve there; the old
        // value is put back before the checks that follow.
        qputenv("HOME", m_dir.filePath(QStringLiteral("home")).toLocal8Bit());
        const QString folder = DefaultBackupFolder();
        // With no stored section the dialog proposes the default folder instead of a stored one.
        DeleteSettingSection(BackupSettingsSection(GetCurrentDatabaseFileName()));
        {
            TBackup_frm dialog(nullptr);
            QCOMPARE(dialog.backupFolderField()->text(), folder);
            dialog.BackupClick();
            dialog.closeButton()->click();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        qputenv("HOME", home);
        // Confirms the default folder followed the redirected HOME, so it was created inside
        // m_dir.
        QVERIFY(folder.startsWith(m_dir.path()));
        QVERIFY(ui.messages.isEmpty());
        QVERIFY(QFile::exists(BackupFileName(folder, GetCurrentDatabaseFileName())));
    }

    // The collection is closed while the service runs: Escape or the close box then does nothing,
    // and the dialog ends on its result.
    void closingWhileTheServiceRunsWaitsForIt()
    {
        RecordingUserInterface ui;
        const QString folder = m_dir.filePath(QStringLiteral("running"));
        QDir().mkpath(folder);
        TBackup_frm dialog(nullptr);
        dialog.show();
        dialog.backupFolderField()->setText(folder);
        bool closeOffered = false;
        bool stayed = false;
        // Runs whenever the interface processes events during BackupClick; the first time the
        // output is showing it checks that Close is disabled, tries reject and records whether the
        // dialog stayed up, and closeOffered makes it act only once.
        ui.onProcessEvents = [&] {
            if (closeOffered || !dialog.showsOutput())
                return;
            closeOffered = true;
            QVERIFY(!dialog.closeButton()->isEnabled());
            dialog.reject();
            stayed = dialog.isVisible();
        };
        dialog.BackupClick();
        // Cleared so later event processing no longer runs a hook that holds references to these
        // locals.
        ui.onProcessEvents = nullptr;
        QVERIFY(closeOffered);
        QVERIFY(stayed);
        QVERIFY(dialog.isVisible());
        QVERIFY(QFile::exists(BackupFileName(folder, GetCurrentDatabaseFileName())));
        QVERIFY(m_dm->MainConnection.inTransaction());
        dialog.reject();
        QVERIFY(!dialog.isVisible());
        // Escape after the run hides the dialog, but the result stays Accepted from the finished
        // backup.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void restoreAsksBeforeReplacing()
    {
        RecordingUserInterface ui;
        const QString folder = m_dir.filePath(QStringLiteral("restore"));
        QDir().mkpath(folder);
        const QString backup = BackupFileName(folder, GetCurrentDatabaseFileName());
        // A backup taken while the 'Kept' movie exists; deleting the movies afterwards makes a
        // successful restore visible in movieCount.
        BackupCollection(*m_dm, backup, 0, {});
        FbQuery::execute(m_dm->MainConnection, QStringLiteral("delete from MOVIE"));
        m_dm->MainConnection.commitRetaining();

        TBackup_frm dialog(nullptr, TBackup_frm::RestorePage);
        dialog.restoreFolderField()->setText(folder);
        QString offeredFolder;
        QString offeredName;
        QString answer;
        // Records the start folder and proposed file name the dialog offers and returns answer; an
        // empty answer stands for a cancelled file dialog.
        dialog.chooseRestoreFile = [&](const QString &start, const QString &proposed) {
            offeredFolder = start;
            offeredName = proposed;
            return answer;
        };

        // With an empty answer the click does nothing: no message, and the offered folder and name
        // are still captured.
        dialog.RestoreClick(); // cancelled file dialog
        QCOMPARE(offeredFolder, folder);
        QCOMPARE(offeredName, QFileInfo(backup).fileName());
        QVERIFY(ui.messages.isEmpty());

        // A file that does not exist gives GetText(66) before anything else happens.
        answer = folder + QStringLiteral("/gone.BAK");
        dialog.RestoreClick();
        QCOMPARE(ui.messages.value(0).text, GetText(66));

        answer = backup;
        ui.messages.clear();
        // Refusing the replace question GetText(67) leaves the collection empty and the output
        // hidden.
        ui.answers = {MessageAnswer::No};
        dialog.RestoreClick();
        QCOMPARE(ui.messages.value(0).text, GetText(67));
        QCOMPARE(movieCount(m_dm->MainConnection), 0);
        QVERIFY(!dialog.showsOutput());

        ui.answers = {MessageAnswer::Yes};
        dialog.RestoreClick();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(dialog.restored());
        // The status bar names the safety copy made of the replaced collection, and the result
        // line repeats it.
        QVERIFY(dialog.statusBarText().contains(RestoreSafetyCopyName(m_collection)));
        QCOMPARE(dialog.resultLine()->text(), dialog.statusBarText());
        // Escape after the restore still closes it as done.
        dialog.reject();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(m_dm->MainConnection.inTransaction());
        // One movie again, since the backup was taken while the 'Kept' row existed.
        QCOMPARE(movieCount(m_dm->MainConnection), 1);
    }

    void failedRestoreStaysOnTheOutput()
    {
        RecordingUserInterface ui;
        const QString junk = m_dir.filePath(QStringLiteral("junk.BAK"));
        QFile file(junk);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 10000 copies of one byte, which the restore engine cannot read as a backup.
        file.write(QByteArray(10000, '\x42'));
        file.close();
        TBackup_frm dialog(nullptr, TBackup_frm::RestorePage);
        dialog.chooseRestoreFile = [&](const QString &, const QString &) { return junk; };
        dialog.RestoreClick();
        QCOMPARE(ui.messages.size(), 2); // the question, then the error
        QCOMPARE(ui.messages.at(1).kind, MessageKind::Error);
        QVERIFY(ui.messages.at(1).text.contains(GetText(1952)));
        QVERIFY(dialog.showsOutput());
        // After the failure the dialog stays on its output with the pages disabled and Close
        // enabled.
        QVERIFY(!dialog.pages()->isEnabled());
        QCOMPARE(dialog.resultLine()->text(), GetText(1952));
        QVERIFY(dialog.closeButton()->isEnabled());
        QVERIFY(!dialog.restored());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(m_dm->MainConnection.inTransaction());
        // The failed restore left the collection and its single movie untouched.
        QCOMPARE(movieCount(m_dm->MainConnection), 1);
    }

    void startPageShowsTheLastBackup_data()
    {
        QTest::addColumn<int>("daysAgo");
        QTest::addColumn<bool>("maroon");
        // -1 writes no LastBackup at all; only the backup from today is drawn in the normal
        // colour.
        QTest::newRow("none") << -1 << true;
        QTest::newRow("today") << 0 << false;
        QTest::newRow("eight days ago") << 8 << true;
    }

    void startPageShowsTheLastBackup()
    {
        QFETCH(int, daysAgo);
        QFETCH(bool, maroon);
        const QString section = BackupSettingsSection(GetCurrentDatabaseFileName());
        DeleteSettingSection(section);
        // Stores a LastBackup date daysAgo days before now.
        if (daysAgo >= 0)
            WriteSettingDate(QStringLiteral("LastBackup"), section, QDateTime::currentDateTime().addDays(-daysAgo));
        THomepage_frm page(nullptr);
        QLabel *label = page.lastBackupLabel();
        // Only when no date is stored does the label show exactly GetText(61).
        QCOMPARE(label->text() == GetText(61), daysAgo < 0);
        // Maroon is checked as the RGB colour 128, 0, 0 of the label's text.
        QCOMPARE(label->palette().color(QPalette::WindowText) == QColor(128, 0, 0), maroon);

        // The links ask the main window for the dialog, once control has left the page.
        QList<bool> requests;
        connect(&page, &THomepage_frm::backupRequested, &page, [&requests](bool restore) { requests << restore; });
        // Activates both links by object name; the page delivers backupRequested only after
        // control returns to the event loop, so nothing arrives before processEvents, then false
        // for backup and true for restore in that order.
        for (const char *name : {"lPerformBackup", "lPerformRestore"})
            emit page.findChild<QLabel *>(QLatin1String(name))->linkActivated(QStringLiteral("#"));
        QVERIFY(requests.isEmpty());
        QCoreApplication::processEvents();
        QCOMPARE(requests, (QList<bool>{false, true}));
    }

    // From the main window: the views let go of the collection, the restored one brings its own
    // user views, and the movies are shown again from it.
    void mainWindowShowsTheRestoredCollection()
    {
        RecordingUserInterface ui;
        FbConnection &c = m_dm->MainConnection;
        // A user view that exists only in the backup, since it is deleted again right after
        // BackupCollection.
        FbQuery::execute(c, QStringLiteral("insert into USERVIEW (USERVIEW_ID, LISTINDEX, NAME) values (7, 7, "
                                           "'From the backup')"));
        c.commitRetaining();
        const QString backup = m_dir.filePath(QStringLiteral("window.BAK"));
        BackupCollection(*m_dm, backup, 0, {});
        FbQuery::execute(c, QStringLiteral("delete from USERVIEW where USERVIEW_ID = 7"));
        FbQuery::execute(c, QStringLiteral("delete from MOVIE"));
        c.commitRetaining();

        TMainFormRNZ_frm window;
        window.show();
        // View index 1 embeds a TViewManager_frm, whose node list shows the user views.
        window.ChangeViewIndex(1);
        QVERIFY(qobject_cast<TViewManager_frm *>(window.EmbeddedForm));
        // Node count before the restore; the restored view must add exactly one.
        const int nodes = window.nodeCount();
        // While the collection is closed the list behind the dialog stays as it was drawn.
        QWidget *content = window.EmbeddedForm->parentWidget();
        // Snapshot of the list before the dialog, compared with one taken while the collection is
        // closed.
        const QImage before = content->grab().toImage();
        QImage during;
        // The zero-delay timer fires once the dialog started by BackupRestoreCommand runs its
        // event loop; it finds the dialog among the top-level widgets, grabs the list, restores
        // the backup and closes.
        QTimer::singleShot(0, &window, [&] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (auto *dialog = qobject_cast<TBackup_frm *>(widget)) {
                    during = content->grab().toImage();
                    QCOMPARE(dialog->pages()->currentIndex(), 1);
                    dialog->chooseRestoreFile = [&](const QString &, const QString &) { return backup; };
                    dialog->RestoreClick();
                    dialog->closeButton()->click();
                }
            }
        });
        window.BackupRestoreCommand(true);
        // A non-null image proves the timer found the dialog and ran.
        QVERIFY(!during.isNull());
        // (The status bar may take a line of the window's height meanwhile.)
        const QRect common = QRect(QPoint(), before.size()).intersected(QRect(QPoint(), during.size()));
        QVERIFY(common.height() > before.height() - 10);
        QCOMPARE(during.copy(common), before.copy(common));
        // The view from the backup is appended last, at index nodes.
        QCOMPARE(window.nodeCount(), nodes + 1);
        QCOMPARE(window.nodeCaption(nodes), QStringLiteral("From the backup"));
        QCOMPARE(window.selectedViewIndex(), 1);
        QVERIFY(qobject_cast<TViewManager_frm *>(window.EmbeddedForm));
        QCOMPARE(window.recordCountText(), QStringLiteral("1 movie"));
        QVERIFY(window.statusText().contains(RestoreSafetyCopyName(m_collection)));
        QCOMPARE(movieCount(c), 1);
        window.close();
    }

    void upgradeWindow()
    {
        // With false, finish closes the window by itself; the next test passes true.
        TDbUpgrade_frm window(nullptr, false);
        window.show();
        // The test expects 611 to be shown as "6.11".
        window.setDatabaseVersion(611);
        QCOMPARE(window.databaseVersionText(), QStringLiteral("6.11"));
        window.setStatus(QStringLiteral("Initializing..."));
        QCOMPARE(window.statusText(), QStringLiteral("Initializing..."));
        QCOMPARE(window.windowTitle(), QStringLiteral("Reelnest ") + GetText(1625));
        // Until the chain has finished the window cannot be closed.
        QVERIFY(!window.closeButton()->isEnabled());
        // Reject is ignored while the close button is disabled, so the window stays visible.
        window.reject();
        QVERIFY(window.isVisible());
        // finish sets the final status, enables Close and, in this mode, hides the window.
        window.finish(GetText(1630));
        QCOMPARE(window.statusText(), GetText(1630));
        QVERIFY(window.closeButton()->isEnabled());
        QVERIFY(!window.isVisible());
    }

    void upgradeWindowWaitsForTheUser()
    {
        // With true, finish waits for the user; the timer can only fire and click Close if finish
        // runs an event loop while it waits.
        TDbUpgrade_frm window(nullptr, true);
        window.show();
        bool enabledWhileWaiting = false;
        QTimer::singleShot(50, &window, [&] {
            enabledWhileWaiting = window.closeButton()->isEnabled();
            window.closeButton()->click();
        });
        window.finish(GetText(1630));
        QVERIFY(enabledWhileWaiting);
        QVERIFY(!window.isVisible());
    }
};

// Because the Q_OBJECT class is declared in this .cpp file, its moc output must be included below.
RN_GUI_TEST_MAIN(TestGuiBackup)
#include "tst_gui_backup.moc"
