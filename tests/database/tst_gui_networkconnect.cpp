/*
 * Qt Test cases for the network-connection dialog: a test button checks the typed address, OK
 * stays disabled until a check succeeds, and every way of leaving without OK must return the main
 * connection to the database that was open before. Each test makes its own RecordingUserInterface
 * and TDM1, and checks the dialog's status text, its result, that TDM1's MainConnection and the
 * messages recorded. The last test needs a reachable server named in REELNEST_FB_SERVER and is
 * skipped without it.
 */
#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/windows/NetworkConnect.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

class TestNetworkConnect : public QObject
{
    Q_OBJECT

    QString m_before;
    // m_tested is an address the test step can reach, and m_before is the database open before the
    // dialog runs.
    QString m_tested;

private slots:
    void initTestCase()
    {
        // The window title is compared with a loaded text, so the language texts must load first.
        QVERIFY(LoadLanguageTexts() == TranslationLoad::Loaded);
        RecordingUserInterface ui;
        TDM1 dm;
        m_tested = TestDatabasePath(QStringLiteral("tested"));
        QVERIFY(dm.CreateRNZDB(m_tested, false, true, false));
        m_before = TestDatabasePath(QStringLiteral("before"));
        QVERIFY(dm.CreateRNZDB(m_before, false, true, false));
    }

    void failedTestKeepsOkDisabledAndCancelReconnects()
    {
        RecordingUserInterface ui;
        TDM1 dm;
        const QString local = TestDatabasePath(QStringLiteral("before"));
        QVERIFY(dm.CreateRNZDB(local, false, true, false));
        TNetworkConnect_frm dialog;
        QCOMPARE(dialog.windowTitle(), GetText(1561));
        // OK is disabled until a test of the address succeeds.
        QVERIFY(!dialog.okButton()->isEnabled());
        // An address the test expects to fail to connect.
        dialog.addressField()->setText(QStringLiteral("127.0.0.1/1:/srv/none.fdb"));
        dialog.testButton()->click();
        // Status strings are compared literally, so any change to the dialog's wording breaks
        // these checks.
        QCOMPARE(dialog.statusText(), QStringLiteral("Could not Connect..."));
        QVERIFY(!dialog.okButton()->isEnabled());
        // A failed test is also reported once through the user interface, with some non-empty
        // text.
        QCOMPARE(ui.messages.size(), 1);
        QVERIFY(!ui.messages.at(0).text.isEmpty());
        dialog.cancelButton()->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // Cancel reconnects to the database open before and leaves it with an active transaction.
        QCOMPARE(dm.MainConnection.databaseName(), local);
        QVERIFY(dm.MainConnection.inTransaction());
    }

    // A tested address stays attached, or a failed one leaves nothing attached, unless every way out
    // without OK goes back to the collection that was open before.
    void everyWayOutWithoutOkReconnects_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("testWorks");
        // Three ways out, each after a working and after a failed test, giving six rows.
        for (const char *way : {"cancel", "escape", "close box"}) {
            QTest::addRow("%s after a working test", way) << QString::fromLatin1(way) << true;
            QTest::addRow("%s after a failed test", way) << QString::fromLatin1(way) << false;
        }
    }

    void everyWayOutWithoutOkReconnects()
    {
        QFETCH(QString, way);
        QFETCH(bool, testWorks);
        RecordingUserInterface ui;
        TDM1 dm;
        dm.MainConnection.setDatabaseName(m_before);
        QVERIFY(dm.ConnectMainDatabase());

        TNetworkConnect_frm dialog;
        // The window is shown and exposed so that the Escape key and close() act on a real visible
        // dialog.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.addressField()->setText(testWorks ? m_tested : QStringLiteral("127.0.0.1/1:/srv/none.fdb"));
        dialog.testButton()->click();
        QCOMPARE(dialog.okButton()->isEnabled(), testWorks);
        if (way == QLatin1String("cancel"))
            dialog.cancelButton()->click();
        else if (way == QLatin1String("escape"))
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.close();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.isVisible());
        // In every row the connection ends on m_before, whether the tested address had been
        // reached or not.
        QCOMPARE(dm.MainConnection.databaseName(), m_before);
        QVERIFY(dm.MainConnection.inTransaction());
    }

    void successfulTestEnablesOk()
    {
        const QString server = qEnvironmentVariable("REELNEST_FB_SERVER");
        if (server.isEmpty())
            QSKIP("REELNEST_FB_SERVER is not set (scripts/test starts a server)");
        RecordingUserInterface ui;
        TDM1 dm;
        // The remote address is the server name, a colon and a path on that server.
        const QString remote = server + QLatin1Char(':') + TestDatabasePath(QStringLiteral("remote"));
        QVERIFY(dm.CreateRNZDB(remote, false, true, false));
        const QString local = TestDatabasePath(QStringLiteral("local"));
        QVERIFY(dm.CreateRNZDB(local, false, true, false));
        TNetworkConnect_frm dialog;
        dialog.addressField()->setText(remote);
        dialog.testButton()->click();
        QCOMPARE(dialog.statusText(), QStringLiteral("Connection Successfull!"));
        QVERIFY(dialog.okButton()->isEnabled());
        dialog.okButton()->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // OK keeps the tested remote database as the main connection, and a successful run shows
        // no message.
        QCOMPARE(dm.MainConnection.databaseName(), remote);
        QVERIFY(ui.messages.isEmpty());
    }
};

RN_GUI_TEST_MAIN(TestNetworkConnect)
#include "tst_gui_networkconnect.moc"
