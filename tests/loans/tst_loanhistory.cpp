#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "database/MediaDelete.h"
#include "database/records/LoanHistory.h"
#include "loans/Loans.h"

// The loan history on a small collection: borrowers 1 "Ann Lender" and 2 "Bo Berg", media 1 to 3
// at home. Every test starts from that state with an empty history.
class TestLoanHistory : public CollectionTest
{
    Q_OBJECT

    const QDate today = QDate::currentDate();

    void exec(const QString &sql) { FbQuery::execute(db(), sql); }
    QVariantMap medium(int id)
    {
        return SelectRow(db(), QStringLiteral("select * from MEDIA where MEDIA_ID = %1").arg(id));
    }
    int historyRows() { return FbQuery::scalar(db(), QStringLiteral("select count(*) from LOAN_HISTORY")).toInt(); }
    void lend(const QList<double> &media, int lendId, const QDate &lent, const QDate &due)
    {
        QString error;
        QCOMPARE(LendMedia(db(), media, lendId, lent, due, &error), LendResult::Lent);
    }

private slots:
    void initTestCase() { QVERIFY(openCollection(QStringLiteral("loanhistory"))); }

    void cleanupTestCase() { closeCollection(); }

    void init()
    {
        for (const char *table : {"MEDIA", "LENDLIST", "LOAN_HISTORY"})
            exec(QStringLiteral("delete from ") + QLatin1String(table));
        exec(QStringLiteral("insert into LENDLIST (LEND_ID, NAME, PHONE) values (1, 'Ann Lender', '555')"));
        exec(QStringLiteral("insert into LENDLIST (LEND_ID, NAME, PHONE) values (2, 'Bo Berg', '0170')"));
        const QStringList titles = {"Alpha", "Beta", "Gamma"};
        for (int id = 1; id <= titles.size(); ++id)
            exec(QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE, LEND_ID, LENDDATE, LEND_RETURNDATE) "
                                "values (%1, %2, -1, '1899-12-30', '1899-12-30')")
                     .arg(id)
                     .arg(QuotedStr(titles.at(id - 1))));
        db().commitRetaining();
    }

    // The record keeps the borrower, the lend date, the due date (none for a loan without one) and
    // the day of the return; the medium itself is at home again.
    void returnKeepsTheLoanWithAllDates()
    {
        lend({1}, 1, today.addDays(-10), today.addDays(-3));
        lend({2}, 1, today.addDays(-5), QDate());
        QCOMPARE(ReturnLoansSkippingFailures(db(), {1, 2}), 2);

        const QList<EndedLoan> loans = LoanHistoryOfBorrower(db(), 1);
        QCOMPARE(loans.size(), 2);
        QMap<double, EndedLoan> byMedium;
        for (const EndedLoan &loan : loans)
            byMedium.insert(loan.mediaId, loan);
        QCOMPARE(byMedium.value(1).borrower, QStringLiteral("Ann Lender"));
        QCOMPARE(byMedium.value(1).title, QStringLiteral("Alpha"));
        QCOMPARE(byMedium.value(1).lent, today.addDays(-10));
        QCOMPARE(byMedium.value(1).due, today.addDays(-3));
        QCOMPARE(byMedium.value(1).returned, today);
        QCOMPARE(byMedium.value(2).lent, today.addDays(-5));
        QVERIFY(byMedium.value(2).due.isNull());
        QCOMPARE(medium(1).value("LEND_ID").toInt(), -1);
        QCOMPARE(medium(2).value("LEND_ID").toInt(), -1);
    }

    // Lending a lent medium to another borrower ends the first loan on the new loan's day; lending
    // it again to the same borrower goes on with the one loan; a medium at home has none to end.
    void lendingAgainEndsALoanOnlyWhenTheBorrowerChanges()
    {
        lend({1}, 1, today.addDays(-20), QDate());
        lend({1}, 1, today.addDays(-15), today.addDays(5));
        QCOMPARE(historyRows(), 0);
        lend({1}, 2, today.addDays(-7), QDate());
        const QList<EndedLoan> ann = LoanHistoryOfBorrower(db(), 1);
        QCOMPARE(ann.size(), 1);
        QCOMPARE(ann.first().lent, today.addDays(-15));
        QCOMPARE(ann.first().returned, today.addDays(-7));
        QCOMPARE(ReturnLoansSkippingFailures(db(), {3}), 1);
        QCOMPARE(historyRows(), 1);
    }

    // A borrower's history holds every medium they had, a medium's every borrower, latest first.
    void historyOfABorrowerAndOfAMedium()
    {
        lend({1, 2}, 1, today.addDays(-30), QDate());
        lend({1}, 2, today.addDays(-20), QDate());
        QCOMPARE(ReturnLoansSkippingFailures(db(), {1, 2}), 2);
        lend({3}, 2, today.addDays(-2), QDate());

        QStringList annTitles;
        for (const EndedLoan &loan : LoanHistoryOfBorrower(db(), 1))
            annTitles << loan.title;
        annTitles.sort();
        QCOMPARE(annTitles, (QStringList{"Alpha", "Beta"}));
        const QList<EndedLoan> bo = LoanHistoryOfBorrower(db(), 2);
        QCOMPARE(bo.size(), 1); // the running loan of Gamma is no history yet
        QCOMPARE(bo.first().title, QStringLiteral("Alpha"));

        const QList<EndedLoan> alpha = LoanHistoryOfMedium(db(), 1);
        QCOMPARE(alpha.size(), 2);
        QCOMPARE(alpha.at(0).borrower, QStringLiteral("Bo Berg"));
        QCOMPARE(alpha.at(0).returned, today);
        QCOMPARE(alpha.at(1).borrower, QStringLiteral("Ann Lender"));
        QCOMPARE(alpha.at(1).returned, today.addDays(-20));
        QVERIFY(LoanHistoryOfMedium(db(), 3).isEmpty());
    }

    // Deleting a borrower brings their media home, which ends their loans; the history keeps the
    // name the borrower had, and the title of a medium deleted later. A medium deleted while lent
    // ends its loan too.
    void deletionsKeepTheHistoryReadable()
    {
        lend({1}, 2, today.addDays(-4), QDate());
        lend({3}, 1, today.addDays(-6), today.addDays(1));
        QString error;
        QVERIFY2(DeleteBorrower(db(), 2, &error), qPrintable(error));
        QVERIFY(DeleteMedium(db(), 1));
        QVERIFY(DeleteMedium(db(), 3));
        db().commitRetaining();

        const QList<EndedLoan> gamma = LoanHistoryOfMedium(db(), 3);
        QCOMPARE(gamma.size(), 1);
        QCOMPARE(gamma.first().title, QStringLiteral("Gamma"));
        QCOMPARE(gamma.first().borrower, QStringLiteral("Ann Lender"));
        QCOMPARE(gamma.first().due, today.addDays(1));

        const QList<EndedLoan> loans = LoanHistoryOfBorrower(db(), 2);
        QCOMPARE(loans.size(), 1);
        QCOMPARE(loans.first().borrower, QStringLiteral("Bo Berg"));
        QCOMPARE(loans.first().title, QStringLiteral("Alpha"));
        QCOMPARE(loans.first().returned, today);
        QCOMPARE(LoanHistoryOfMedium(db(), 1).size(), 1);
    }

    // The history row and the return are one unit: a refused write of either leaves the loan
    // running and no record of a return that did not happen; the other loans are returned.
    void aRefusedWriteKeepsTheLoan_data()
    {
        QTest::addColumn<QString>("refusedTable");
        QTest::addColumn<QString>("event");
        QTest::newRow("history refused") << "LOAN_HISTORY"
                                         << "before insert";
        QTest::newRow("medium refused") << "MEDIA"
                                        << "before update";
    }
    void aRefusedWriteKeepsTheLoan()
    {
        QFETCH(QString, refusedTable);
        QFETCH(QString, event);
        lend({1, 2}, 1, today.addDays(-3), QDate());
        exec(QStringLiteral("create exception E_REFUSED 'refused'"));
        db().commitRetaining();
        exec(QStringLiteral("create trigger T_REFUSE for %1 active %2 position 10 as begin "
                            "if (%3) then exception E_REFUSED; end")
                 .arg(refusedTable, event,
                      refusedTable == QLatin1String("MEDIA") ? QStringLiteral("old.MEDIA_ID = 1")
                                                             : QStringLiteral("new.MEDIA_ID = 1")));
        db().commitRetaining();

        QCOMPARE(ReturnLoansSkippingFailures(db(), {1, 2}), 1);

        exec(QStringLiteral("drop trigger T_REFUSE"));
        exec(QStringLiteral("drop exception E_REFUSED"));
        db().commitRetaining();
        QCOMPARE(medium(1).value("LEND_ID").toInt(), 1);
        QCOMPARE(medium(1).value("LENDDATE").toDateTime().date(), today.addDays(-3));
        QCOMPARE(medium(2).value("LEND_ID").toInt(), -1);
        QVERIFY(LoanHistoryOfMedium(db(), 1).isEmpty());
        QCOMPARE(LoanHistoryOfMedium(db(), 2).size(), 1);
    }
};

RN_TEST_MAIN(TestLoanHistory)
#include "tst_loanhistory.moc"
