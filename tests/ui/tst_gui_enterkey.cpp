/*
 * Runs one data row per dialog: make builds the dialog, the box, the text to type and a check of
 * the box's own effect. The test then shows the dialog, types into the box, presses Return and
 * checks that effect. It also checks that the dialog is still open with a Rejected result, that
 * medium 1 is still not lent and that the report file is unchanged. Finally it rejects the dialog
 * and rolls back, so only committed rows would show a sort word or genre that the default button
 * saved.
 */
#include "TestSupport.h"
#include "views/ViewsFixture.h"

#include "core/GlobalFunctions.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "editing/LookupLists.h"
#include "editing/windows/EditLookup.h"
#include "loans/windows/NewLoan.h"
#include "reports/ReportDesign.h"
#include "reports/ReportFiles.h"
#include "reports/windows/ReportDesigner.h"
#include "ui/windows/Options.h"

#include <QLineEdit>
#include <QListWidget>
#include <QSettings>
#include <QTableWidget>

// Enter in a box that has an action of its own (an Add, a search, applying a property) does that
// and only that: the dialog stays open and its default button does not fire behind the box.
namespace {

// A dialog shown, the box to type into and what tells that the box did its part.
struct Case
{
    // Owns the dialog, so each row's dialog is destroyed when its Case leaves scope at the end of
    // the test function.
    std::unique_ptr<QDialog> dialog;
    QWidget *box = nullptr;
    QString typed;
    // Evaluated only after Return, so it must read state that the box's own action changes and
    // that the default button would not.
    std::function<bool()> boxActed;
};

} // namespace

class TestEnterKey : public QObject
{
    Q_OBJECT

    RecordingUserInterface m_ui;
    std::unique_ptr<TDM1> m_dm;
    MainWindowOptions m_window;
    QuietHost m_host;
    QString m_report;

    FbConnection &db() { return m_dm->MainConnection; }

    // A name with no branch returns a Case with a null box, which the test stops on at
    // QVERIFY(c.box).
    Case make(const QString &name)
    {
        Case c;
        if (name == QLatin1String("options sort word")) {
            auto *dialog = new TOptions_frm(nullptr, db(), m_window);
            c.dialog.reset(dialog);
            c.box = dialog->sortWordInput();
            c.typed = QStringLiteral("der");
            c.boxActed = [dialog] {
                return !dialog->sortWordList()->findItems(QStringLiteral("der"), Qt::MatchExactly).isEmpty();
            };
        } else if (name == QLatin1String("lookup name")) {
            auto *dialog = new TEditLookup_frm;
            dialog->setTable(LookupTableOf(QStringLiteral("GENRELIST")), QString());
            c.dialog.reset(dialog);
            c.box = dialog->nameField();
            c.typed = QStringLiteral("Noir");
            c.boxActed = [dialog] {
                return !dialog->list()->findItems(QStringLiteral("Noir"), Qt::MatchExactly).isEmpty();
            };
        } else if (name == QLatin1String("new loan search")) {
            auto *dialog = new TNewLoan_frm(&m_host, {1}, nullptr);
            c.dialog.reset(dialog);
            c.box = dialog->searchBox();
            c.typed = QStringLiteral("berg");
            // Of the two lenders from initTestCase only 'Bo Berg' contains "berg", so a search
            // that ran leaves exactly one row.
            c.boxActed = [dialog] { return dialog->borrowerGrid()->rowCount() == 1; };
        } else if (name == QLatin1String("report designer title")) {
            auto *dialog = new TReportDesigner_frm(nullptr, m_report);
            c.dialog.reset(dialog);
            // Found by object name; null if no such child exists, which QVERIFY(c.box) then
            // reports.
            c.box = dialog->findChild<QLineEdit *>(QStringLiteral("ReportTitle"));
            c.typed = QStringLiteral(" Edited");
            // Reads the dialog's in-memory report; the file on disk is compared separately, so an
            // edit that was applied but not saved passes both checks.
            c.boxActed = [dialog] { return dialog->report().title.endsWith(QLatin1String(" Edited")); };
        }
        return c;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(PrepareTestCase());
        m_dm = std::make_unique<TDM1>();
        QVERIFY(m_dm->CreateRNZDB(TestDatabasePath(QStringLiteral("enterkey")), false, true, false));
        FbQuery::execute(db(),
                         QStringLiteral("insert into LENDLIST (LEND_ID, NAME, PHONE) values (1, 'Ann Lender', '1')"));
        FbQuery::execute(db(),
                         QStringLiteral("insert into LENDLIST (LEND_ID, NAME, PHONE) values (2, 'Bo Berg', '2')"));
        // LEND_ID -1 marks medium 1 as not lent; a loan made by the default button would change
        // it, which the test checks.
        FbQuery::execute(db(), QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE, LEND_ID) values (1, 'Alpha', -1)"));
        // Commits the fixture rows so that the rollbackRetaining at the end of each row cannot
        // remove them.
        db().commitRetaining();
        const QString reports = GetReportsFolder();
        QVERIFY(InstallShippedReports(reports) >= 1);
        m_report = ReportFileOfName(reports, QStringLiteral("Movie List"));
    }

    void cleanupTestCase() { m_dm.reset(); }

    void enterStaysInTheBox_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : {"options sort word", "lookup name", "new loan search", "report designer title"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void enterStaysInTheBox()
    {
        QFETCH(QString, name);
        // Snapshot taken before the dialog exists, so any write the dialog makes shows as a
        // difference.
        const QByteArray reportBefore = FileContent(m_report);
        Case c = make(name);
        QVERIFY(c.box);
        c.dialog->show();
        // Focus and key clicks reach the box only once the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(c.dialog.get()));
        c.box->setFocus();
        QTest::keyClicks(c.box, c.typed);
        QTest::keyClick(c.box, Qt::Key_Return);
        QVERIFY(c.boxActed());
        QVERIFY(c.dialog->isVisible());
        // A dialog starts with a Rejected result; accept() from the default button would have set
        // Accepted.
        QCOMPARE(c.dialog->result(), int(QDialog::Rejected));
        // Nothing the default button does happened: no loan, no commit of the sort words or the
        // new name, the report file as it was.
        QCOMPARE(FbQuery::scalar(db(), QStringLiteral("select LEND_ID from MEDIA where MEDIA_ID = 1")).toInt(), -1);
        QCOMPARE(FileContent(m_report), reportBefore);
        c.dialog->reject();
        // Discards uncommitted writes, so the two queries below see a sort word or genre only if
        // something committed it.
        db().rollbackRetaining();
        QVERIFY(
            SelectColumn(db(), QStringLiteral("select WORDTOOMIT from SORT_OMIT where WORDTOOMIT = 'der'")).isEmpty());
        QVERIFY(SelectColumn(db(), QStringLiteral("select NAME from GENRELIST where NAME = 'Noir'")).isEmpty());
    }
};

RN_GUI_TEST_MAIN(TestEnterKey)
#include "tst_gui_enterkey.moc"
