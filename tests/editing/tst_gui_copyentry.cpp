/*
 * Tests the copy-entry dialog against three collections made in initTestCase. m_open stays open
 * with medium 1 and its movie "Alpha", m_other is an empty destination, and m_older has its
 * version set one upgrade step behind. Each test writes the database list with
 * DatabaseList().save, builds TCopyEntry_frm for entry 1 and calls OkClick. Results are read
 * through dm.MainConnection for the open collection and through mediaIn for another file. init
 * clears the recorded messages and answers before each test.
 */
#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/DatabaseList.h"
#include "database/DbUpgrade.h"
#include "database/FbQuery.h"
#include "database/Schema.h"
#include "editing/windows/CopyEntry.h"

#include <QApplication>
#include <QListWidget>
#include <QRadioButton>

class TestCopyEntryDialog : public QObject
{
    Q_OBJECT

    RecordingUserInterface ui;
    TDM1 dm;
    QString m_open;
    QString m_other;
    QString m_older;

    int mediaIn(const QString &path)
    {
        // A connection of its own counts MEDIA rows in the file at path, apart from both of dm's
        // connections. It ends when the function returns.
        FbConnection db;
        db.setDatabaseName(path);
        db.connect();
        db.startTransaction();
        return FbQuery::scalar(db, QStringLiteral("select count(*) from MEDIA")).toInt();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(PrepareTestCase());
        m_older = TestDatabasePath(QStringLiteral("copyolder"));
        QVERIFY(dm.CreateRNZDB(m_older, false, true, false));
        // A version the upgrade chain knows, one step behind this program.
        const QList<int> &steps = UpgradeStepVersions();
        // Written while MainConnection still points at m_older, before the next CreateRNZDB
        // changes it.
        FbQuery::execute(dm.MainConnection,
                         QStringLiteral("update DB_INFO set VERSION = %1").arg(steps.at(steps.size() - 2)));
        dm.MainConnection.commitRetaining();
        m_other = TestDatabasePath(QStringLiteral("copyother"));
        QVERIFY(dm.CreateRNZDB(m_other, false, true, false));
        // m_open is created last, so it is the collection left open on dm.MainConnection for every
        // test.
        m_open = TestDatabasePath(QStringLiteral("copyopen"));
        QVERIFY(dm.CreateRNZDB(m_open, false, true, false));
        FbQuery::execute(dm.MainConnection, "insert into MEDIA (MEDIA_ID, TITLE, SEQNUMBER) values (1, 'Alpha', 1)");
        FbQuery::execute(dm.MainConnection, "insert into MOVIE (MOVIE_ID, MEDIA_ID, TITLE) values (1, 1, 'Alpha')");
        dm.MainConnection.commitRetaining();
    }

    void init()
    {
        ui.messages.clear();
        ui.answers.clear();
    }

    void listOffersTheOtherDatabasesOnly()
    {
        QVERIFY(DatabaseList().save({m_open, m_other}));
        // The open collection is left out of the list, so m_other is the only entry and is
        // preselected. The open-collection choice is the default, and it keeps the list disabled
        // until the other choice is checked.
        TCopyEntry_frm dialog(nullptr, {1});
        QCOMPARE(dialog.databaseList()->count(), 1);
        QCOMPARE(dialog.databaseList()->currentItem()->text(), m_other);
        QVERIFY(dialog.openDatabaseButton()->isChecked());
        QVERIFY(!dialog.databaseList()->isEnabled());
        dialog.otherDatabaseButton()->setChecked(true);
        QVERIFY(dialog.databaseList()->isEnabled());

        QVERIFY(DatabaseList().save({m_open}));
        TCopyEntry_frm alone(nullptr, {1});
        // With only the open collection saved, there is no other destination to offer.
        QVERIFY(!alone.otherDatabaseButton()->isEnabled());
        // No empty list box offering nothing to choose.
        QVERIFY(alone.databaseList()->isHidden());
        QVERIFY(!dialog.databaseList()->isHidden());
    }

    void copyIntoTheOpenCollectionIsAccepted()
    {
        QVERIFY(DatabaseList().save({m_open}));
        TCopyEntry_frm dialog(nullptr, {1});
        // Copying into the open collection accepts with status " 1/1". The copy is a new medium
        // with SEQNUMBER 2 next to the original's 1.
        dialog.OkClick();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.statusText(), QStringLiteral(" 1/1"));
        QCOMPARE(SelectColumn(dm.MainConnection, "select SEQNUMBER from MEDIA order by MEDIA_ID"),
                 (QStringList{"1", "2"}));
        // The copy is removed and the removal committed, so later tests again see exactly one
        // medium.
        FbQuery::execute(dm.MainConnection, "delete from MEDIA where MEDIA_ID > 1");
        FbQuery::execute(dm.MainConnection, "delete from MOVIE where MEDIA_ID > 1");
        dm.MainConnection.commitRetaining();
    }

    void copyIntoAnotherDatabase()
    {
        QVERIFY(DatabaseList().save({m_open, m_other}));
        const int before = mediaIn(m_other);
        TCopyEntry_frm dialog(nullptr, {1});
        dialog.otherDatabaseButton()->setChecked(true);
        // Copying elsewhere ends the dialog Rejected, shows no message and writes one medium into
        // m_other. SecondConnection is closed again, and MainConnection stays on m_open.
        dialog.OkClick();
        QVERIFY(ui.messages.isEmpty());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dm.SecondConnection.isConnected());
        QCOMPARE(mediaIn(m_other), before + 1);
        QCOMPARE(dm.MainConnection.databaseName(), m_open);
    }

    // Every refused destination says why, and the dialog stays for another choice.
    void refusedDestinations_data()
    {
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QString>("message");
        const QString folder = QFileInfo(m_open).absolutePath();
        // The "/./" makes the string differ from m_open while naming the same file, so the open
        // collection has to be recognised by more than string equality.
        const QString samePath = folder + "/./" + QFileInfo(m_open).fileName();
        QTest::newRow("the open collection by another path") << samePath << GetText(Txt::CopyDestinationIsOpen);
        // This is a server-style destination that gets no answer.
        const QString unreachable = QStringLiteral("127.0.0.1/1:/srv/none.fdb");
        QTest::newRow("a server that does not answer")
            << unreachable << GetTextWithArg(Txt::CopyDestinationUnreachable, unreachable);
        QTest::newRow("an older collection") << m_older << GetTextWithArg(Txt::CopyDestinationOlder, m_older);
    }
    void refusedDestinations()
    {
        QFETCH(QString, destination);
        QFETCH(QString, message);
        QVERIFY(DatabaseList().save({m_open, destination}));
        TCopyEntry_frm dialog(nullptr, {1});
        dialog.otherDatabaseButton()->setChecked(true);
        dialog.OkClick();
        QCOMPARE(ui.messages.size(), 1);
        // Each message must start with the expected text; anything after it is allowed.
        QVERIFY2(ui.messages.first().text.startsWith(message), qPrintable(ui.messages.first().text));
        QCOMPARE(dialog.result(), 0);
        // No second connection is left open, and the open collection still holds its single
        // medium.
        QVERIFY(!dm.SecondConnection.isConnected());
        QCOMPARE(SelectColumn(dm.MainConnection, "select count(*) from MEDIA"), QStringList{"1"});
    }
};

RN_GUI_TEST_MAIN(TestCopyEntryDialog)
#include "tst_gui_copyentry.moc"
