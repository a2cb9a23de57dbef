#include "TestSupport.h"
#include "ui/FakeViewManager.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "loans/RecordList.h"
#include "loans/windows/NewLoan.h"
#include "loans/windows/RecordGrids.h"
#include "loans/windows/WantList.h"
#include "loans/windows/WantedItem.h"
#include "loans/windows/lend.h"
#include "ui/windows/MainForm.h"
#include "views/ViewHost.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>

namespace {

class Host : public ViewHost
{
public:
    bool useGridMode() const override { return false; }
    void setRecordCountText(const QString &text) override { recordCount = text; }
    void setStatusText(const QString &text) override { status = text; }
    void setOptimizedIndicator(bool) override {}
    void viewKindChanged(int, int) override {}
    bool isTerminating() const override { return false; }
    QString recordCount;
    QString status;
};

QByteArray jpeg()
{
    QImage image(80, 115, QImage::Format_RGB32);
    image.fill(Qt::darkMagenta);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

} // namespace

// The loan manager, the wish list and their dialogs on a small collection. Borrowers 1 "Ann Lender"
// (with e-mail) and 2 "Bo Berg" (without); media 1 "Alpha" lent to Ann and overdue, 2 "Beta" lent
// to Ann and due in a week, 3 "Gamma" lent to Bo without due date, 4 "Delta" at home. Wanted
// items 1 "Apple Cart" (released, ordered, with a cover), 2 "Banana Split" (coming).
class TestGuiLoans : public QObject
{
    Q_OBJECT

    RecordingUserInterface m_ui;
    std::unique_ptr<TDM1> m_dm;
    QString m_path;
    const QDate today = QDate::currentDate();

    FbConnection &db() { return m_dm->MainConnection; }
    void exec(const QString &sql) { FbQuery::execute(db(), sql); }
    QVariant scalar(const QString &sql) { return FbQuery::scalar(db(), sql); }

    static QStringList shownTitles(TRecordGrids *grids, RecordListModel *model)
    {
        QStringList titles;
        for (int row = 0; row < grids->sortProxy()->rowCount(); ++row)
            titles << model->text(grids->sortProxy()->mapToSource(grids->sortProxy()->index(row, 0)).row(),
                                  QStringLiteral("TITLE"));
        return titles;
    }

    static int rowOf(RecordListModel *model, const QString &title)
    {
        for (int row = 0; row < model->recordCount(); ++row) {
            if (model->text(row, QStringLiteral("TITLE")) == title)
                return row;
        }
        return -1;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(PrepareTestCase());
        m_dm = std::make_unique<TDM1>();
        m_path = TestDatabasePath(QStringLiteral("guiloans"));
        QVERIFY(m_dm->CreateRNZDB(m_path, false, true, false));
    }

    void cleanupTestCase() { m_dm.reset(); }

    void init()
    {
        QSettings settings(QStringLiteral("Virelon"), QStringLiteral("Reelnest"));
        settings.clear();
        settings.sync();
        // Closing the main window closes the collection.
        if (!db().isConnected()) {
            db().setDatabaseName(m_path);
            QVERIFY(m_dm->ConnectMainDatabase());
        }
        for (const char *table : {"MEDIA", "LENDLIST", "WANTLIST", "LOAN_HISTORY"})
            exec(QStringLiteral("delete from ") + QLatin1String(table));
        const QStringList rows = {
            "insert into LENDLIST (LEND_ID, NAME, PHONE, EMAIL) values (1, 'Ann Lender', '+49 30 555', "
            "'ann@example.org')",
            "insert into LENDLIST (LEND_ID, NAME, PHONE) values (2, 'Bo Berg', '')",
            QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE, TITLESORT, LEND_ID, LENDDATE, LEND_RETURNDATE) values "
                           "(1, 'Alpha', 'alpha', 1, %1, %2)")
                .arg(SqlDate(today.addDays(-30)), SqlDate(today.addDays(-2))),
            QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE, TITLESORT, LEND_ID, LENDDATE, LEND_RETURNDATE) values "
                           "(2, 'Beta', 'beta', 1, %1, %2)")
                .arg(SqlDate(today.addDays(-1)), SqlDate(today.addDays(7))),
            QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE, TITLESORT, LEND_ID, LENDDATE, LEND_RETURNDATE) values "
                           "(3, 'Gamma', 'gamma', 2, %1, '1899-12-30')")
                .arg(SqlDate(today.addDays(-3))),
            "insert into MEDIA (MEDIA_ID, TITLE, TITLESORT, LEND_ID) values (4, 'Delta', 'delta', -1)",
            QStringLiteral("insert into WANTLIST (AUTOINDEX, PRIORITY, TITLE, RELEASEDATE, ORDERED, ORDEREDFROM) "
                           "values (1, 0, 'Apple Cart', %1, 1, 'Disc Corner')")
                .arg(SqlDate(today.addDays(-1))),
            QStringLiteral("insert into WANTLIST (AUTOINDEX, PRIORITY, TITLE, RELEASEDATE, ORDERED) values "
                           "(2, 1, 'Banana Split', %1, 0)")
                .arg(SqlDate(today.addDays(20))),
        };
        for (const QString &sql : rows)
            exec(sql);
        FbQuery cover(db());
        cover.setSql(QStringLiteral("update WANTLIST set FRONTCOVER_BLOB = :C where AUTOINDEX = 1"));
        cover.setParam(QStringLiteral("C"), jpeg());
        cover.exec();
        db().commitRetaining();
        m_ui.messages.clear();
    }

    // The loan manager and the wish list embedded in the main window and left again.
    void embeddedAndLeftAgain()
    {
        QStringList log;
        TMainFormRNZ_frm window;
        window.viewManagerFactory = [&log](ViewHost *host, QWidget *parent) {
            return std::make_unique<FakeViewManager>(host, parent, &log);
        };
        window.show();
        const auto enabled = [&window](Command command) { return window.commandAction(command)->isEnabled(); };

        window.ChangeViewIndex(4);
        QCOMPARE(window.embeddedContent(), ContentKind::Loans);
        QPointer<TLend_frm> loans = qobject_cast<TLend_frm *>(window.EmbeddedForm.data());
        QVERIFY(loans);
        QCOMPARE(window.recordCountText(), QStringLiteral("3 loans"));
        QVERIFY(enabled(Command::ReturnLoan));
        QVERIFY(enabled(Command::ShowAll));
        QVERIFY(enabled(Command::Edit));
        QVERIFY(enabled(Command::GroupBy));
        QVERIFY(!enabled(Command::ThumbnailSize));
        QVERIFY(!enabled(Command::NewLoan));
        QVERIFY(!enabled(Command::Delete));
        QVERIFY(!enabled(Command::MoveToMovies));
        QVERIFY(enabled(Command::Sort));
        // "New" makes a borrower here.
        QCOMPARE(NewCommandTarget(window.embeddedContent()), std::optional(Command::NewPerson));

        // The card layout: no grouping, thumbnail sizes instead.
        loans->setViewType(3);
        QVERIFY(!enabled(Command::GroupBy));
        QVERIFY(enabled(Command::ThumbnailSize));
        // "Show All" after a filter lists every loan again.
        loans->ShowOverdueLoans();
        QCOMPARE(loans->model()->recordCount(), 2);
        window.commandAction(Command::ShowAll)->trigger();
        QCOMPARE(loans->model()->recordCount(), 3);

        window.ChangeViewIndex(5);
        QCOMPARE(window.embeddedContent(), ContentKind::WantList);
        QVERIFY(!loans);
        QPointer<TWantList_frm> wishList = qobject_cast<TWantList_frm *>(window.EmbeddedForm.data());
        QVERIFY(wishList);
        QCOMPARE(window.recordCountText(), QStringLiteral("2 wanted items"));
        QVERIFY(enabled(Command::MoveToMovies));
        QVERIFY(enabled(Command::Delete));
        QVERIFY(enabled(Command::Edit));
        QVERIFY(!enabled(Command::ReturnLoan));
        QVERIFY(enabled(Command::GroupBy)); // by priority or release date, in its list layout
        QVERIFY(enabled(Command::QuickFilter));
        QVERIFY(enabled(Command::RandomSelection));
        QVERIFY(wishList->quickFilterSlot()->isHidden());
        // "Play" offers the focused item's trailer, so it follows the focus to an item that has one.
        QVERIFY(!enabled(Command::Play));
        exec(QStringLiteral("update WANTLIST set CLIPPATH = 'trailers/apple cart.mp4' where AUTOINDEX = 1"));
        wishList->ShowAll();
        wishList->focusItemAt(0);
        QVERIFY(enabled(Command::Play));
        QVERIFY(enabled(Command::PlayTrailer));
        wishList->focusItemAt(1);
        QVERIFY(!enabled(Command::Play));

        window.ChangeViewIndex(0);
        QCOMPARE(window.embeddedContent(), ContentKind::Homepage);
        QVERIFY(!wishList);
        QVERIFY(!enabled(Command::MoveToMovies));
        // Each form stored its layout choice and its order line when it went.
        QCOMPARE(ReadSettingInteger(QStringLiteral("InitType"), QStringLiteral("Lend\\GridSettings\\InitType"), 0), 3);
        QCOMPARE(ReadSettingString(QStringLiteral("ds_Lend"), QStringLiteral("Sort\\Default")),
                 QStringLiteral("order by TITLE ASC"));
        QCOMPARE(ReadSettingString(QStringLiteral("ds_WantList"), QStringLiteral("Sort\\Default")),
                 QStringLiteral("order by TITLE ASC"));
        QVERIFY(SettingExists(QStringLiteral("Layout"), QStringLiteral("Lend\\GridSettings\\tvLend\\Config")));

        // Back to the loans: in the layout they were left in.
        window.ChangeViewIndex(4);
        QCOMPARE(qobject_cast<TLend_frm *>(window.EmbeddedForm.data())->viewType(), 3);
        window.close();
    }

    // An empty list says what fills it; one that a filter empties says how to see everything again.
    void emptyListsGuideTheUser()
    {
        Host host;
        const auto guidance = [](QWidget *form) {
            auto *label = form->findChild<QLabel *>(QStringLiteral("EmptyListGuidance"));
            return label && !label->isHidden() ? label->text() : QString();
        };
        {
            TLend_frm loans(&host, nullptr);
            QVERIFY(guidance(&loans).isEmpty());
            auto *overdue = loans.findChild<QPushButton *>(QStringLiteral("btnOverdue"));
            QVERIFY(overdue->isEnabled());
            // Nothing overdue (a loan without due date counts as overdue): the filter empties the list.
            exec(QStringLiteral("update MEDIA set LEND_RETURNDATE = %1").arg(SqlDate(today.addDays(3))));
            loans.ShowOverdueLoans();
            QVERIFY(guidance(&loans).contains(GetText(Txt::NoMatchTitle)));
            QVERIFY(overdue->isEnabled());
            exec(QStringLiteral("update MEDIA set LEND_ID = -1"));
            loans.ShowAll();
            QVERIFY(guidance(&loans).contains(GetText(Txt::EmptyLoansTitle)));
            // Nothing on loan: no overdue loans to look for.
            QVERIFY(!overdue->isEnabled());
            QCOMPARE(host.recordCount, QStringLiteral("0 loans"));
        }
        exec(QStringLiteral("delete from WANTLIST"));
        TWantList_frm wishList(&host, nullptr);
        QVERIFY(guidance(&wishList).contains(GetText(Txt::EmptyWishListTitle)));
        QCOMPARE(host.recordCount, QStringLiteral("0 wanted items"));
    }

    void overdueLoansAndFilters()
    {
        Host host;
        TLend_frm loans(&host, nullptr);
        RecordListModel *model = loans.model();
        TRecordGrids *grids = loans.grids();
        QCOMPARE(shownTitles(grids, model), (QStringList{"Alpha", "Beta", "Gamma"}));
        QCOMPARE(host.recordCount, QStringLiteral("3 loans"));
        // Only the loan whose due date has passed is drawn as overdue; not the one without due date.
        for (const QString &title : {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")}) {
            const QModelIndex cell = grids->sortProxy()->mapFromSource(model->index(rowOf(model, title), 3));
            const QBrush background = cell.data(Qt::BackgroundRole).value<QBrush>();
            QCOMPARE(background.style() != Qt::NoBrush, title == QLatin1String("Alpha"));
        }

        grids->focusRow(rowOf(model, QStringLiteral("Gamma")));
        QCOMPARE(loans.currentLendId(), 2);
        QCOMPARE(loans.findChild<QLabel *>(QStringLiteral("lLendTo"))->text(), QStringLiteral("Bo Berg"));
        loans.ShowBorrowerLoans();
        QCOMPARE(shownTitles(grids, model), QStringList{"Gamma"});
        QCOMPARE(loans.sqlLines().at(1), QStringLiteral(" and MEDIA.LEND_ID = 2"));
        // Overdue and without due date.
        loans.findChild<QPushButton *>(QStringLiteral("btnOverdue"))->click();
        QCOMPARE(shownTitles(grids, model), (QStringList{"Alpha", "Gamma"}));
        loans.ShowAll();
        QCOMPARE(model->recordCount(), 3);
        // Grouped by borrower, a group row shows the borrower's name and count alone.
        loans.groupBy(QStringLiteral("LENDTO"));
        QAbstractItemModel *groups = grids->listView()->model();
        QCOMPARE(groups->index(0, 0).data().toString(), QStringLiteral("Ann Lender (2)"));
        QCOMPARE(groups->index(3, 0).data().toString(), QStringLiteral("Bo Berg (1)"));
        loans.groupBy(QString());
        // The sort dialog's order line reads the list again in that order, filter kept.
        loans.ShowOverdueLoans();
        loans.applyOrderLine(QStringLiteral("order by TITLE DESC"));
        QCOMPARE(shownTitles(grids, model), (QStringList{"Gamma", "Alpha"}));
    }

    void aStoredOrderThatBreaksTheListIsNotUsed()
    {
        WriteSettingString(QStringLiteral("ds_Lend"), QStringLiteral("Sort\\Default"),
                           QStringLiteral("order by NO_SUCH_COLUMN"));
        Host host;
        TLend_frm loans(&host, nullptr);
        QCOMPARE(loans.model()->recordCount(), 3);
        QCOMPARE(loans.lastSqlLine(), QStringLiteral("order by TITLE ASC"));
    }

    void aStoredOrderThatBreaksTheWishListIsErased()
    {
        WriteSettingString(QStringLiteral("ds_WantList"), QStringLiteral("Sort\\Default"),
                           QStringLiteral("order by NO_SUCH_COLUMN"));
        Host host;
        TWantList_frm wishList(&host, nullptr);
        QCOMPARE(wishList.model()->recordCount(), 2);
        QCOMPARE(wishList.lastSqlLine(), QStringLiteral("order by TITLE ASC"));
        QCOMPARE(StoredWantOrderLine(), DefaultWantOrderLine());
        QVERIFY(ReadSettingString(QStringLiteral("ds_WantList"), QStringLiteral("Sort\\Default")).isEmpty());
    }

    void returningSelectedLoans()
    {
        Host host;
        TLend_frm loans(&host, nullptr);
        TRecordGrids *grids = loans.grids();
        auto *list = qobject_cast<QTableView *>(grids->currentView());
        QVERIFY(list);
        list->selectRow(0);
        list->selectionModel()->select(list->model()->index(2, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QCOMPARE(grids->selectedRows().size(), 2);
        QCOMPARE(host.recordCount, QStringLiteral("3 loans (%1)").arg(GetTextWithArg(1651, "2")));
        loans.findChild<QPushButton *>(QStringLiteral("btnReturn"))->click();
        QCOMPARE(shownTitles(grids, loans.model()), QStringList{"Beta"});
        for (int id : {1, 3}) {
            const QVariantMap row = SelectRow(db(), QStringLiteral("select * from MEDIA where MEDIA_ID = %1").arg(id));
            QCOMPARE(row.value("LEND_ID").toInt(), -1);
            QCOMPARE(row.value("LEND_RETURNDATE").toDateTime().date(), QDate(1899, 12, 30));
        }
    }

    // The history below the list follows the focused loan's borrower and medium; the borrower can be
    // chosen, and a returned medium's own history is reached from the borrower's.
    void loanHistory()
    {
        Host host;
        TLend_frm loans(&host, nullptr);
        loans.resize(1000, 700);
        loans.show();
        QVERIFY(QTest::qWaitForWindowExposed(&loans));
        auto *list = qobject_cast<QTableView *>(loans.grids()->currentView());
        auto *borrower = loans.findChild<QComboBox *>(QStringLiteral("cbHistoryBorrower"));
        auto *borrowerLoans = loans.findChild<QTableWidget *>(QStringLiteral("grdBorrowerHistory"));
        auto *mediumLoans = loans.findChild<QTableWidget *>(QStringLiteral("grdMediumHistory"));
        auto *tabs = loans.findChild<QTabWidget *>(QStringLiteral("tabHistory"));
        QVERIFY(list && borrower && borrowerLoans && mediumLoans && tabs);
        list->selectRow(0);
        loans.findChild<QPushButton *>(QStringLiteral("btnReturn"))->click();
        QCOMPARE(shownTitles(loans.grids(), loans.model()), (QStringList{"Beta", "Gamma"}));

        list->selectRow(0);
        QCOMPARE(borrower->currentText(), QStringLiteral("Ann Lender"));
        QCOMPARE(borrowerLoans->rowCount(), 1);
        QCOMPARE(borrowerLoans->item(0, 0)->text(), QStringLiteral("Alpha"));
        QCOMPARE(borrowerLoans->item(0, 3)->text(), FormatDateField(today));
        QCOMPARE(mediumLoans->rowCount(), 0); // Beta has not come back yet

        list->selectRow(1);
        QCOMPARE(borrower->currentText(), QStringLiteral("Bo Berg"));
        QCOMPARE(borrowerLoans->rowCount(), 0);
        borrower->setCurrentIndex(borrower->findText(QStringLiteral("Ann Lender")));
        QCOMPARE(borrowerLoans->rowCount(), 1);
        // A double click is a click and a second press.
        QTest::mouseClick(borrowerLoans->viewport(), Qt::LeftButton, {},
                          borrowerLoans->visualItemRect(borrowerLoans->item(0, 0)).center());
        QTest::mouseDClick(borrowerLoans->viewport(), Qt::LeftButton, {},
                           borrowerLoans->visualItemRect(borrowerLoans->item(0, 0)).center());
        QCOMPARE(tabs->currentIndex(), 1);
        QCOMPARE(mediumLoans->rowCount(), 1);
        QCOMPARE(mediumLoans->item(0, 0)->text(), QStringLiteral("Ann Lender"));
        QCOMPARE(mediumLoans->item(0, 1)->text(), FormatDateField(today.addDays(-30)));
        QCOMPARE(mediumLoans->item(0, 2)->text(), FormatDateField(today.addDays(-2)));
    }

    void reminderAndCall()
    {
        WriteSettingString(QStringLiteral("Body"), QStringLiteral("Mail"), QStringLiteral("Please bring back:"));
        WriteSettingString(QStringLiteral("Signature"), QStringLiteral("Mail"), QStringLiteral("Mara"));
        Host host;
        TLend_frm loans(&host, nullptr);
        QList<QUrl> opened;
        loans.openAddress = [&opened](const QUrl &address) {
            opened << address;
            return true;
        };
        QStringList handled;
        loans.schemeHandled = [&handled](const QString &scheme) { return handled.contains(scheme); };

        loans.grids()->focusRow(rowOf(loans.model(), QStringLiteral("Beta")));
        loans.ReminderClick();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().toEncoded(), ReminderAddress(QStringLiteral("ann@example.org"), GetText(75),
                                                             QStringLiteral("Please bring back:\r\nAlpha\r\n\r\nMara"))
                                                 .toLatin1());

        // No program for calls: the message; a telephone link where there is one.
        loans.CallClick();
        QCOMPARE(m_ui.messages.size(), 1);
        QCOMPARE(m_ui.messages.first().text, NoCallProgramText());
        handled = {QStringLiteral("callto")};
        loans.CallClick();
        QCOMPARE(opened.last(), QUrl(QStringLiteral("callto:+4930555")));
        handled = {QStringLiteral("tel"), QStringLiteral("callto")};
        loans.CallClick();
        QCOMPARE(opened.last(), QUrl(QStringLiteral("tel:+4930555")));

        // Bo Berg has neither e-mail nor phone: the reminder says so, the call does nothing.
        m_ui.messages.clear();
        opened.clear();
        loans.grids()->focusRow(rowOf(loans.model(), QStringLiteral("Gamma")));
        loans.ReminderClick();
        loans.CallClick();
        QCOMPARE(m_ui.messages.size(), 1);
        QCOMPARE(m_ui.messages.first().text, GetText(74));
        QVERIFY(opened.isEmpty());
    }

    void newLoanDialog()
    {
        Host host;
        TNewLoan_frm dialog(&host, {4, 2}, nullptr);
        QTableWidget *grid = dialog.borrowerGrid();
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(dialog.dueDateField()->date(), today.addDays(7));

        // The search inside names and phone numbers, run by Enter.
        QTest::keyClicks(dialog.searchBox(), QStringLiteral("ENDE"));
        QTest::keyClick(dialog.searchBox(), Qt::Key_Return);
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(grid->item(0, 2)->text(), QStringLiteral("Ann Lender"));
        QCOMPARE(host.recordCount, GetTextWithArg(57, QStringLiteral("1")));

        // A due date before the day of the loan is refused; nothing is lent.
        dialog.dueDateField()->setDate(today.addDays(-1));
        dialog.OkClick();
        QCOMPARE(m_ui.messages.last().text, GetText(Txt::DueDateBeforeLoan));
        QCOMPARE(scalar(QStringLiteral("select LEND_ID from MEDIA where MEDIA_ID = 4")).toInt(), -1);
        QVERIFY(!dialog.result());

        // No borrower chosen.
        grid->clearSelection();
        dialog.OkClick();
        QCOMPARE(m_ui.messages.last().text, GetText(82));

        // Without due date: both media go to Ann, the one lent to her before included.
        grid->selectRow(0);
        dialog.dueDateCheck()->setChecked(false);
        dialog.OkClick();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(host.status, GetText(83));
        for (int id : {2, 4}) {
            const QVariantMap row = SelectRow(db(), QStringLiteral("select * from MEDIA where MEDIA_ID = %1").arg(id));
            QCOMPARE(row.value("LEND_ID").toInt(), 1);
            QCOMPARE(row.value("LENDDATE").toDateTime().date(), today);
            QCOMPARE(row.value("LEND_RETURNDATE").toDateTime().date(), QDate(1899, 12, 30));
        }
    }

    void deletingABorrowerInTheDialog()
    {
        Host host;
        TNewLoan_frm dialog(&host, {4}, nullptr);
        dialog.selectLendId(2);
        dialog.findChild<QPushButton *>(QStringLiteral("btnDelete"))->click();
        QCOMPARE(dialog.borrowerGrid()->rowCount(), 1);
        QCOMPARE(scalar(QStringLiteral("select LEND_ID from MEDIA where MEDIA_ID = 3")).toInt(), -1);
        QCOMPARE(scalar(QStringLiteral("select LENDDATE from MEDIA where MEDIA_ID = 3")).toDateTime().date(),
                 today.addDays(-3));
    }

    void wantedItemDialog()
    {
        TWantedItem_frm dialog(-1, nullptr);
        QVERIFY(!dialog.okButton()->isEnabled());
        QTest::keyClicks(dialog.titleField(), QStringLiteral("cherry tree"));
        // Words begin with a capital while "Use AutoFormat" is on (its default).
        QCOMPARE(dialog.titleField()->text(), QStringLiteral("Cherry Tree"));
        QVERIFY(dialog.okButton()->isEnabled());
        QCOMPARE(dialog.priorityField()->currentText(), GetText(1798));

        // Ticking "On Order" with an empty shop selects the first known shop; unticking clears it.
        QVERIFY(!dialog.shopField()->isEnabled());
        dialog.orderedBox()->click();
        QVERIFY(dialog.shopField()->isEnabled());
        QCOMPARE(dialog.shopField()->currentText(), QStringLiteral("Disc Corner"));
        dialog.orderedBox()->click();
        QCOMPARE(dialog.shopField()->currentText(), QString());
        dialog.orderedBox()->click();

        // A price that is no number: refused, nothing written.
        dialog.priceField()->setText(QStringLiteral("lots"));
        dialog.OkClick();
        QCOMPARE(m_ui.messages.last().kind, MessageKind::Warning);
        QVERIFY(m_ui.messages.last().text.contains(QStringLiteral("lots")));
        QCOMPARE(scalar(QStringLiteral("select count(*) from WANTLIST")).toInt(), 2);

        dialog.priceField()->setText(QStringLiteral("9.5"));
        dialog.OkClick();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.savedKey(), 3.0);
        const QVariantMap row = SelectRow(db(), QStringLiteral("select * from WANTLIST where AUTOINDEX = 3"));
        QCOMPARE(row.value("TITLE").toString(), QStringLiteral("Cherry Tree"));
        QCOMPARE(row.value("ORDERED").toInt(), 1);
        QCOMPARE(row.value("ORDEREDFROM").toString(), QStringLiteral("Disc Corner"));
    }

    void removingAnItemsPicture()
    {
        TWantedItem_frm dialog(1, nullptr);
        QVERIFY(dialog.removePictureButton()->isEnabled());
        dialog.RemovePictureClick();
        QVERIFY(!dialog.removePictureButton()->isEnabled());
        dialog.OkClick();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(scalar(QStringLiteral("select FRONTCOVER_BLOB from WANTLIST where AUTOINDEX = 1")).isNull());
    }

    void wishListFiltersAndCommands()
    {
        Host host;
        TWantList_frm wishList(&host, nullptr);
        RecordListModel *model = wishList.model();
        QCOMPARE(shownTitles(wishList.grids(), model), (QStringList{"Apple Cart", "Banana Split"}));
        wishList.findChild<QRadioButton *>(QStringLiteral("rbFilter2"))->click();
        QCOMPARE(wishList.filter(), WantFilter::Released);
        QCOMPARE(shownTitles(wishList.grids(), model), QStringList{"Apple Cart"});
        wishList.ShowAll();
        QCOMPARE(model->recordCount(), 2);

        // The quick filter bar's side and the random pick's side.
        wishList.applyQuickFilter(QStringLiteral("b"));
        QCOMPARE(shownTitles(wishList.grids(), model), QStringList{"Banana Split"});
        wishList.applyQuickFilter(QStringLiteral("*"));
        QCOMPARE(model->recordCount(), 2);
        wishList.focusItemAt(1);
        QCOMPARE(wishList.currentKey(), 2.0);
        QCOMPARE(wishList.grids()->selectedRows().size(), 1);

        // An item without IMDb number has no IMDb page.
        QList<QUrl> opened;
        wishList.openAddress = [&opened](const QUrl &address) {
            opened << address;
            return true;
        };
        wishList.OpenImdbPage();
        QCOMPARE(m_ui.messages.last().text, GetText(Txt::NoImdbNumber));
        QVERIFY(opened.isEmpty());

        // Delete, after the question.
        m_ui.answers = {MessageAnswer::Yes};
        wishList.DeleteSelected();
        QCOMPARE(m_ui.messages.last().text, GetText(Txt::DeleteThisEntry));
        QCOMPARE(shownTitles(wishList.grids(), model), QStringList{"Apple Cart"});
        QCOMPARE(scalar(QStringLiteral("select count(*) from WANTLIST")).toInt(), 1);
    }
};

RN_GUI_TEST_MAIN(TestGuiLoans)
#include "tst_gui_loans.moc"
