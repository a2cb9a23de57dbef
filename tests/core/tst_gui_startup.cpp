/*
 * Checks the startup path in two ways: by starting the real reelnest program as a child process,
 * and by building its startup windows inside this process. It covers the single-instance lock, the
 * order of text loading, shutdown on termination signals, the first-start dialog, the main window
 * and the wait window. Child processes run with REELNEST_UNATTENDED and with their own XDG data
 * and config folders. The in-process windows read their texts from the language file loaded once
 * in initTestCase.
 */
#include "TestSupport.h"

#include "app/StartUp.h"
#include "app/WidgetsUserInterface.h"
#include "core/GlobalFunctions.h"
#include "core/SingleInstance.h"
#include "core/Translations.h"
#include "core/windows/Splash.h"
#include "core/windows/Wait.h"
#include "database/DM1_u.h"
#include "database/windows/ChooseLanguage.h"
#include "ui/windows/MainForm.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QSettings>

#include <csignal>

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Windows built later read their texts through GetText, so the language file must be
        // loaded before any test runs.
        QVERIFY(LoadLanguageTexts() == TranslationLoad::Loaded);
        // The one-program lock lives in the temporary folder: a Reelnest of this user running
        // elsewhere on the machine must not count as the programs these tests start.
        const QString temp = TestHome() + QStringLiteral("/temp");
        QVERIFY(QDir().mkpath(temp));
        // This is set before any test calls InstanceLockFilePath or starts a program, so this
        // process and the child processes share the lock in this folder.
        qputenv("TMPDIR", temp.toLocal8Bit());
    }

    void secondInstanceEndsBeforeAnyWindow()
    {
        // Holding the lock without waiting makes this process the running instance that the second
        // program finds.
        QLockFile running(InstanceLockFilePath());
        QVERIFY(running.tryLock(0));
        const QString freshData = TestHome() + QStringLiteral("/second-instance-data");
        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("REELNEST_UNATTENDED"), QStringLiteral("1"));
        // A fresh data folder that only the main window would create.
        env.insert(QStringLiteral("XDG_DATA_HOME"), freshData);
        second.setProcessEnvironment(env);
        second.start(GetProgramFolder() + QStringLiteral("/reelnest"), {});
        // The program must end on its own within 60 seconds, and with status 0 even though it
        // refuses to start.
        QVERIFY(second.waitForFinished(60000));
        QCOMPARE(second.exitCode(), 0);
        QVERIFY(
            QString::fromUtf8(second.readAllStandardError()).contains(QStringLiteral("Reelnest is already running.")));
        // The main window makes the data folders when it is created: none were made.
        QVERIFY(!QFileInfo::exists(freshData + QStringLiteral("/Reelnest")));
    }

    // The program started on a collection says nothing about its language file: every text it
    // reads while it starts is there by then.
    void aStartReadsNoTextBeforeTheLanguageFile()
    {
        TDM1 dm;
        const QString collection = TestDatabasePath(QStringLiteral("started"));
        QVERIFY(dm.CreateRNZDB(collection, false, true, false));
        // Drops this process's connection before the child opens the same collection file.
        dm.MainConnection.disconnect();
        const QString picture = TestHome() + QStringLiteral("/started.png");
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("REELNEST_UNATTENDED"), QStringLiteral("1"));
        env.insert(QStringLiteral("REELNEST_SCREENSHOT"), picture);
        env.insert(QStringLiteral("REELNEST_DATABASE"), collection);
        env.insert(QStringLiteral("XDG_DATA_HOME"), TestHome() + QStringLiteral("/started-data"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), TestHome() + QStringLiteral("/started-config"));
        program.setProcessEnvironment(env);
        program.start(GetProgramFolder() + QStringLiteral("/reelnest"), {});
        QVERIFY(program.waitForFinished(120000));
        const QString errors = QString::fromUtf8(program.readAllStandardError());
        QCOMPARE(program.exitCode(), 0);
        // A missing screenshot fails the test, with the child's stderr as the message.
        QVERIFY2(QFile::exists(picture), qPrintable(errors));
        // Any complaint on stderr about the language file means a text was read before the file
        // was loaded.
        QVERIFY2(!errors.contains(QStringLiteral("language file")), qPrintable(errors));
    }

    // kill and Ctrl+C close the program as its close box does: it ends with status 0 and stores
    // what a close stores. Every open stores the collection at once.
    void terminationSignalsCloseTheProgram_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }

    void terminationSignalsCloseTheProgram()
    {
        QFETCH(int, signal);
        // The row tag keeps each signal's data and config folders apart.
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        TDM1 dm;
        const QString collection = TestDatabasePath(QStringLiteral("signalled"));
        QVERIFY(dm.CreateRNZDB(collection, false, true, false));
        dm.MainConnection.disconnect();
        const QString config = TestHome() + QStringLiteral("/signal-config-") + tag;
        // The INI file that QSettings writes for Virelon/Reelnest under XDG_CONFIG_HOME.
        const QString settingsFile = config + QStringLiteral("/Virelon/Reelnest.conf");
        const auto stored = [&settingsFile](const QString &name) {
            // A new QSettings on every call rereads the file that the other process writes.
            return QSettings(settingsFile, QSettings::IniFormat).value(name).toString();
        };
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("REELNEST_UNATTENDED"), QStringLiteral("1"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), TestHome() + QStringLiteral("/signal-data-") + tag);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        program.setProcessEnvironment(env);
        program.start(GetProgramFolder() + QStringLiteral("/reelnest"), {collection});
        QVERIFY(program.waitForStarted());
        // Stored as soon as the collection is open, long before any close.
        QTRY_COMPARE_WITH_TIMEOUT(stored(QStringLiteral("DB Location")), collection, 120000);
        // Empty here, so the non-empty value checked later must come from the close that the
        // signal causes.
        QVERIFY(stored(QStringLiteral("WindowState")).isEmpty());
        // POSIX kill sends the signal directly to the child's process id.
        QCOMPARE(::kill(pid_t(program.processId()), signal), 0);
        QVERIFY(program.waitForFinished(120000));
        const QString errors = QString::fromUtf8(program.readAllStandardError());
        // NormalExit means the program handled the signal and returned, rather than being ended by
        // it.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY2(program.exitCode() == 0, qPrintable(errors));
        QVERIFY2(!stored(QStringLiteral("WindowState")).isEmpty(), qPrintable(errors));
        QCOMPARE(stored(QStringLiteral("DB Location")), collection);
        // Closed cleanly: the collection opens at once in this process.
        QVERIFY(dm.ConnectMainDatabase());
        dm.MainConnection.disconnect();
    }

    void firstStartDialogCreatesAndOpens()
    {
        RecordingUserInterface ui;
        TDM1 dm;
        TChooseLanguage_frm dialog;
        // The title is welcome text 228 from the loaded language, followed by the program name.
        QCOMPARE(dialog.windowTitle(), GetText(228) + QStringLiteral(" Reelnest"));
        QCOMPARE(dialog.languageBox()->currentText(), QStringLiteral("English"));
        QVERIFY(dialog.pathField()->text().endsWith(QStringLiteral("My Database.fdb")));
        const QString path = TestHome() + QStringLiteral("/dialog/Films");
        // The path is given without an extension; accepting the dialog appends .fdb.
        dialog.pathField()->setText(path);
        dialog.okButton()->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.pathField()->text(), path + QStringLiteral(".fdb"));
        // An accepted dialog leaves the new collection connected, with a transaction running.
        QVERIFY(dm.MainConnection.inTransaction());
    }

    void firstStartDialogStaysOpenOnABadPath()
    {
        RecordingUserInterface ui;
        TDM1 dm;
        TChooseLanguage_frm dialog;
        // A path containing an apostrophe is refused: the dialog is not accepted and reports once
        // through the user interface.
        dialog.pathField()->setText(TestHome() + QStringLiteral("/it's.fdb"));
        dialog.okButton()->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(ui.messages.size(), 1);
    }

    void mainWindowShowsTheCollectionAndRemembersIt()
    {
        RecordingUserInterface ui;
        TDM1 dm;
        const QString path = TestDatabasePath(QStringLiteral("window"));
        QVERIFY(dm.CreateRNZDB(path, false, true, false));
        TMainFormRNZ_frm window;
        bool firstShow = false;
        // Must be set before show(), which calls it synchronously, as the check right after show()
        // proves.
        window.onFirstShow = [&] { firstShow = true; };
        window.translate();
        window.show();
        QVERIFY(firstShow);
        QCOMPARE(window.databaseSelector()->currentData().toString(), path);
        // Closing stores the collection path under DB Location and disconnects.
        window.close();
        QCOMPARE(ReadSettingString(QStringLiteral("DB Location"), QString()), path);
        QVERIFY(!dm.MainConnection.isConnected());
    }

    void waitWindow()
    {
        TWait_frm wait;
        // Before any showWait, the two labels hold texts 55 and 56.
        QCOMPARE(wait.upperText(), GetText(55));
        QCOMPARE(wait.lowerText(), GetText(56));
        // A count of 10 shows the progress bar; a count of 0 leaves it hidden.
        wait.showWait(QStringLiteral("Importing"), 10);
        QVERIFY(wait.isVisible());
        QVERIFY(wait.progressVisible());
        QCOMPARE(wait.upperText(), QStringLiteral("Importing"));
        wait.hideWait();
        QVERIFY(!wait.isVisible());
        QVERIFY(!wait.progressVisible());
        // An empty text keeps the previous upper text, Importing.
        wait.showWait(QString(), 0);
        QCOMPARE(wait.upperText(), QStringLiteral("Importing"));
        QVERIFY(!wait.progressVisible());
        wait.hideWait();
    }

    void waitWindowStaysAwayWhileTheSplashExists()
    {
        WidgetsUserInterface ui;
        {
            TSplash_frm splash;
            QVERIFY(splash.versionText().startsWith(QStringLiteral("version ")));
            // While a splash exists, showWait creates no wait window at all.
            ui.showWait(QStringLiteral("x"), 0);
            QVERIFY(!ui.waitWindow());
        }
        // The splash was destroyed at the end of the block, so the same call now creates and shows
        // a window.
        ui.showWait(QStringLiteral("x"), 0);
        QVERIFY(ui.waitWindow() && ui.waitWindow()->isVisible());
        ui.hideWait();
    }
};

RN_GUI_TEST_MAIN(TestStartup)
#include "tst_gui_startup.moc"
