#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/OptionTable.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "loans/Loans.h"

#include <QUrl>

// The loan rules on a small collection: borrowers 1 "Ann Lender" and 2 "Bo Berg" (no e-mail);
// media 1 to 5 at home, each with one movie. Every test starts from that state.
class TestLoans : public CollectionTest
{
    Q_OBJECT

    const QDate today = QDate(2024, 5, 20);
    const QDate zero = QDate(1899, 12, 30);

    void exec(const QString &sql) { FbQuery::execute(db(), sql); }
    QVariantMap medium(int id)
    {
        return SelectRow(db(), QStringLiteral("select * from MEDIA where MEDIA_ID = %1").arg(id));
    }
    static QDate dateOf(const QVariant &value) { return value.toDateTime().date(); }

    void lend(int mediaId, int lendId, const QDate &lendDate, const QVariant &due)
    {
        exec(QStringLiteral("update MEDIA set LEND_ID = %1, LENDDATE = %2, LEND_RETURNDATE = %3 where MEDIA_ID = %4")
                 .arg(lendId)
                 .arg(SqlDate(lendDate))
                 .arg(due.isNull() ? QStringLiteral("null") : SqlDate(due.toDate()))
                 .arg(mediaId));
    }

private slots:
    void initTestCase() { QVERIFY(openCollection(QStringLiteral("loans"))); }

    void cleanupTestCase() { closeCollection(); }

    void init()
    {
        for (const char *table : {"MEDIA", "MOVIE", "LENDLIST"})
            exec(QStringLiteral("delete from ") + QLatin1String(table));
        exec(QStringLiteral("insert into LENDLIST (LEND_ID, IDNUMBER, NAME, PHONE, EMAIL) values (1, 1, 'Ann Lender', "
                            "'555-1234', 'ann@example.org')"));
        exec(QStringLiteral(
            "insert into LENDLIST (LEND_ID, IDNUMBER, NAME, PHONE) values (2, 3, 'Bo Berg', '0170 99')"));
        const QStringList titles = {"Alpha", "Beta & Gamma", "Über den Dächern", "Delta", "Epsilon"};
        for (int id = 1; id <= titles.size(); ++id) {
            exec(QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE, TITLESORT, LEND_ID, LENDDATE, LEND_RETURNDATE) "
                                "values (%1, %2, %2, -1, '1899-12-30', '1899-12-30')")
                     .arg(id)
                     .arg(QuotedStr(titles.at(id - 1))));
        }
        db().commitRetaining();
        DeleteSettingSection(QStringLiteral("New Loan"));
        DeleteSettingSection(QStringLiteral("Mail"));
        DeleteSettingSection(QStringLiteral("Options"));
        ui->messages.clear();
    }

    // --- Lending ---

    void lendingThreeMediaAtOnce()
    {
        const QDate due = today.addDays(14);
        QCOMPARE(LendMedia(db(), {3, 1, 2}, 1, today, due), LendResult::Lent);
        for (int id : {1, 2, 3}) {
            const QVariantMap row = medium(id);
            QCOMPARE(row.value("LEND_ID").toInt(), 1);
            QCOMPARE(dateOf(row.value("LENDDATE")), today);
            QCOMPARE(dateOf(row.value("LEND_RETURNDATE")), due);
        }
        QCOMPARE(medium(4).value("LEND_ID").toInt(), -1);
        // What the dialog keeps for next time: the days chosen, when the due date lies ahead.
        RememberLoanDays(today, due);
        QCOMPARE(DefaultLoanDays(), 14);
        QCOMPARE(DefaultDueDate(today), due);
        RememberLoanDays(today, today);
        QCOMPARE(DefaultLoanDays(), 14);
    }

    void lendingEdgeCases_data()
    {
        QTest::addColumn<QVariant>("staleDue"); // the medium's due date before it is lent
        QTest::addColumn<int>("lendId");
        QTest::addColumn<QDate>("due"); // invalid: no due date
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("lendIdAfter");
        QTest::addColumn<QDate>("dueAfter");
        const QDate stale(2023, 1, 1);
        QTest::newRow("no due date") << QVariant(zero) << 1 << QDate() << int(LendResult::Lent) << 1 << zero;
        // Mended: a due date left from an earlier loan (its borrower deleted) would make the new
        // loan overdue at once; a loan without due date gets the zero date.
        QTest::newRow("no due date, stale due date")
            << QVariant(stale) << 1 << QDate() << int(LendResult::Lent) << 1 << zero;
        QTest::newRow("due today") << QVariant(zero) << 1 << today << int(LendResult::Lent) << 1 << today;
        QTest::newRow("due before the loan")
            << QVariant(zero) << 1 << today.addDays(-1) << int(LendResult::DueBeforeLendDate) << -1 << zero;
        QTest::newRow("borrower gone") << QVariant(zero) << 77 << today.addDays(3) << int(LendResult::NoBorrower) << -1
                                       << zero;
    }

    void lendingEdgeCases()
    {
        QFETCH(QVariant, staleDue);
        QFETCH(int, lendId);
        QFETCH(QDate, due);
        QFETCH(int, result);
        QFETCH(int, lendIdAfter);
        QFETCH(QDate, dueAfter);
        exec(
            QStringLiteral("update MEDIA set LEND_RETURNDATE = %1 where MEDIA_ID = 1").arg(SqlDate(staleDue.toDate())));
        db().commitRetaining();
        QCOMPARE(int(LendMedia(db(), {1}, lendId, today, due)), result);
        const QVariantMap row = medium(1);
        QCOMPARE(row.value("LEND_ID").toInt(), lendIdAfter);
        QCOMPARE(dateOf(row.value("LEND_RETURNDATE")), lendIdAfter < 0 ? staleDue.toDate() : dueAfter);
        // Never NULL: an empty date is the zero date.
        QVERIFY(!row.value("LEND_RETURNDATE").isNull());
    }

    void aLentMediumMovesToTheNewBorrower()
    {
        lend(2, 1, QDate(2024, 1, 1), QDate(2024, 2, 1));
        db().commitRetaining();
        // Named twice in the selection (two of its movies selected): lent once.
        QCOMPARE(LendMedia(db(), {2, 2}, 2, today, QDate()), LendResult::Lent);
        const QVariantMap row = medium(2);
        QCOMPARE(row.value("LEND_ID").toInt(), 2);
        QCOMPARE(dateOf(row.value("LENDDATE")), today);
        QCOMPARE(FbQuery::scalar(db(), QStringLiteral("select count(*) from MEDIA where LEND_ID > -1")).toInt(), 1);
    }

    void returningWritesTheZeroDate()
    {
        lend(1, 1, QDate(2024, 1, 1), QDate(2024, 2, 1));
        lend(2, 2, QDate(2024, 1, 1), QVariant());
        db().commitRetaining();
        QCOMPARE(ReturnLoansSkippingFailures(db(), {2, 1, 99}), 3);
        for (int id : {1, 2}) {
            const QVariantMap row = medium(id);
            QCOMPARE(row.value("LEND_ID").toInt(), -1);
            QCOMPARE(dateOf(row.value("LENDDATE")), zero);
            QCOMPARE(dateOf(row.value("LEND_RETURNDATE")), zero);
        }
    }

    void deletingABorrowerBringsTheMediaHome()
    {
        lend(1, 1, QDate(2024, 1, 1), QDate(2024, 2, 1));
        lend(4, 1, QDate(2024, 3, 1), QVariant(zero));
        lend(5, 2, QDate(2024, 3, 2), QVariant(zero));
        db().commitRetaining();
        QVERIFY(DeleteBorrower(db(), 1));
        for (int id : {1, 4}) {
            QCOMPARE(medium(id).value("LEND_ID").toInt(), -1);
        }
        // Their dates stay as they were.
        QCOMPARE(dateOf(medium(1).value("LENDDATE")), QDate(2024, 1, 1));
        QCOMPARE(dateOf(medium(1).value("LEND_RETURNDATE")), QDate(2024, 2, 1));
        QCOMPARE(dateOf(medium(4).value("LENDDATE")), QDate(2024, 3, 1));
        QCOMPARE(medium(5).value("LEND_ID").toInt(), 2);
        QCOMPARE(SelectColumn(db(), QStringLiteral("select NAME from LENDLIST")), QStringList{"Bo Berg"});
    }

    // --- Borrowers ---

    void savingBorrowers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("result");
        QTest::newRow("same name, other phone") << "Ann Lender"
                                                << "555-9999"
                                                << "" << int(BorrowerSave::Saved);
        QTest::newRow("same name and phone in other case") << "ANN LENDER"
                                                           << "555-1234"
                                                           << "" << int(BorrowerSave::Duplicate);
        QTest::newRow("quote in the name") << "Pat O'Neill"
                                           << ""
                                           << "7" << int(BorrowerSave::Saved);
        QTest::newRow("number too large") << "Cy Dee"
                                          << ""
                                          << "99999999999" << int(BorrowerSave::BadNumber);
    }

    void savingBorrowers()
    {
        QFETCH(QString, name);
        QFETCH(QString, phone);
        QFETCH(QString, number);
        QFETCH(int, result);
        const QMap<QString, int> before = TableRowCounts(db());
        Borrower borrower;
        borrower.name = name;
        borrower.phone = phone;
        borrower.idNumber = number;
        QCOMPARE(int(SaveBorrower(db(), borrower)), result);
        if (result != int(BorrowerSave::Saved)) {
            QCOMPARE(TableRowCounts(db()), before);
            QCOMPARE(borrower.lendId, -1);
            return;
        }
        QVERIFY(borrower.lendId > 2);
        const QVariantMap row =
            SelectRow(db(), QStringLiteral("select * from LENDLIST where LEND_ID = %1").arg(borrower.lendId));
        QCOMPARE(row.value("NAME").toString(), name);
        QCOMPARE(row.value("IDNUMBER").isNull(), number.isEmpty());
    }

    void editingABorrowerKeepsItsNumberWhenLeftBlank()
    {
        Borrower borrower;
        QVERIFY(LoadBorrower(db(), 2, &borrower));
        QCOMPARE(borrower.idNumber, QStringLiteral("3"));
        borrower.idNumber.clear();
        borrower.email = QStringLiteral("bo@example.org");
        QCOMPARE(SaveBorrower(db(), borrower), BorrowerSave::Saved);
        const QVariantMap row = SelectRow(db(), QStringLiteral("select * from LENDLIST where LEND_ID = 2"));
        QCOMPARE(row.value("IDNUMBER").toInt(), 3);
        QCOMPARE(row.value("EMAIL").toString(), QStringLiteral("bo@example.org"));
        // The lowest number nobody has: 1 and 3 are taken.
        QCOMPARE(LowestFreeIdNumber(db()), 2);
        exec(QStringLiteral("update LENDLIST set IDNUMBER = 2 where LEND_ID = 2"));
        QCOMPARE(LowestFreeIdNumber(db()), 3);
    }

    void borrowerSearch_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("inside a name, any case") << "LEND" << QStringList{"Ann Lender"};
        QTest::newRow("inside a phone number") << "5-12" << QStringList{"Ann Lender"};
        QTest::newRow("both") << "e" << QStringList{"Ann Lender", "Bo Berg"};
        QTest::newRow("a quote") << "o'n" << QStringList{};
        QTest::newRow("blank") << "  " << QStringList{"Ann Lender", "Bo Berg"};
    }

    void borrowerSearch()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        bool ok = false;
        QStringList names;
        for (const Borrower &b : FindBorrowers(db(), BorrowerSearchPattern(typed), &ok))
            names << b.name;
        QVERIFY(ok);
        QCOMPARE(names, found);
    }

    void typingRules()
    {
        for (const QChar c : QStringLiteral("0123456789 -+()"))
            QVERIFY2(IsPhoneCharacter(c), qPrintable(QString(c)));
        for (const QChar c : QStringLiteral("a/#.x"))
            QVERIFY2(!IsPhoneCharacter(c), qPrintable(QString(c)));
        QVERIFY(!IsNameCharacter(QLatin1Char('|')));
        QVERIFY(LooksLikeEmail(QString()));
        QVERIFY(LooksLikeEmail(QStringLiteral("a@b")));
        QVERIFY(!LooksLikeEmail(QStringLiteral("ann.example.org")));
    }

    // --- The loan list ---

    void loanListFilters_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("all") << int(LoanFilter::All) << QStringList{"Alpha", "Beta & Gamma", "Delta", "Epsilon"};
        QTest::newRow("borrower 2") << int(LoanFilter::Borrower) << QStringList{"Delta"};
        // Overdue, and the loan without due date; not the one due today or later.
        QTest::newRow("overdue") << int(LoanFilter::Overdue) << QStringList{"Alpha", "Epsilon"};
    }

    void loanListFilters()
    {
        QFETCH(int, filter);
        QFETCH(QStringList, titles);
        lend(1, 1, QDate(2024, 4, 1), today.addDays(-1));
        lend(2, 1, QDate(2024, 4, 1), today);
        lend(4, 2, QDate(2024, 4, 1), today.addDays(5));
        lend(5, 1, QDate(2024, 4, 1), QVariant(zero));
        // Lent to a borrower that no longer exists: no loan.
        lend(3, 9, QDate(2024, 4, 1), QVariant(zero));
        db().commitRetaining();
        FbQuery q(db());
        q.setSql(LoanListLines(LoanFilter(filter), 2, today, DefaultLoanOrderLine(), false).join(QLatin1Char('\n')));
        q.setParam(QStringLiteral("SEARCHSTR"), QStringLiteral("%"));
        q.open();
        QStringList shown;
        while (q.next())
            shown << q.value(QStringLiteral("TITLE")).toString();
        QCOMPARE(shown, titles);
    }

    void storedOrderLine()
    {
        QCOMPARE(StoredLoanOrderLine(), DefaultLoanOrderLine());
        StoreLoanOrderLine(QStringLiteral("order by LENDTO DESC"));
        QCOMPARE(StoredLoanOrderLine(), QStringLiteral("order by LENDTO DESC"));
        // A line that is no order line is never stored.
        StoreLoanOrderLine(QStringLiteral(" and MEDIA.LEND_ID = 2"));
        QCOMPARE(StoredLoanOrderLine(), QStringLiteral("order by LENDTO DESC"));
        DeleteSettingSection(QStringLiteral("Sort"));
    }

    void overdue_data()
    {
        QTest::addColumn<QVariant>("due");
        QTest::addColumn<bool>("overdue");
        QTest::newRow("no due date (NULL)") << QVariant() << false;
        QTest::newRow("no due date (zero date)") << QVariant(QDateTime(zero, QTime(0, 0))) << false;
        QTest::newRow("yesterday") << QVariant(QDateTime(today.addDays(-1), QTime(0, 0))) << true;
        QTest::newRow("today") << QVariant(QDateTime(today, QTime(0, 0))) << false;
        QTest::newRow("tomorrow") << QVariant(QDateTime(today.addDays(1), QTime(0, 0))) << false;
    }

    void overdue()
    {
        QFETCH(QVariant, due);
        QFETCH(bool, overdue);
        QCOMPARE(IsOverdue(due, today), overdue);
    }

    // --- The reminder ---

    void reminderBodyWithTwoTitles()
    {
        QCOMPARE(ReminderBody(QStringLiteral("Please bring back:"), {QStringLiteral("Alpha"), QStringLiteral("Delta")},
                              QStringLiteral("Mara")),
                 QStringLiteral("Please bring back:\r\nAlpha\r\nDelta\r\n\r\nMara"));
    }

    void reminderAddressIsEncoded()
    {
        const QString body = ReminderBody(QStringLiteral("Hallo Jörg,"),
                                          {QStringLiteral("Beta & Gamma"), QStringLiteral("Über den Dächern")},
                                          QStringLiteral("Grüße, Ann"));
        QCOMPARE(ReminderAddress(QStringLiteral(" jörg@example.org "), QStringLiteral("Film?"), body),
                 QStringLiteral("mailto:j%C3%B6rg@example.org?subject=Film%3F&body=Hallo%20J%C3%B6rg%2C%0D%0A"
                                "Beta%20%26%20Gamma%0D%0A%C3%9Cber%20den%20D%C3%A4chern%0D%0A%0D%0A"
                                "Gr%C3%BC%C3%9Fe%2C%20Ann"));
        // An address cannot bring headers of its own.
        QVERIFY(ReminderAddress(QStringLiteral("a@b.org?bcc=c@d.org"), QString(), QString())
                    .startsWith(QStringLiteral("mailto:a@b.org%3Fbcc%3Dc@d.org?subject=")));
        const QUrl url = QUrl::fromEncoded(
            ReminderAddress(QStringLiteral("a@b.org"), QStringLiteral("S"), body).toLatin1(), QUrl::StrictMode);
        QVERIFY(url.isValid());
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
    }

    void composingTheReminder()
    {
        lend(1, 1, QDate(2024, 4, 1), today.addDays(-3));
        lend(2, 1, QDate(2024, 4, 1), QVariant(zero));
        lend(3, 1, QDate(2024, 4, 1), today.addDays(3));
        lend(4, 2, QDate(2024, 4, 1), today.addDays(-3));
        db().commitRetaining();
        QCOMPARE(ReminderTitles(db(), 1, today), (QStringList{"Alpha", "Beta & Gamma"}));

        // A borrower without e-mail: the reminder says so instead of opening an empty mail.
        QCOMPARE(ComposeReminder(db(), 2, today).state, ReminderState::NoEmail);
        // The mail texts are not written yet.
        QCOMPARE(ComposeReminder(db(), 1, today).state, ReminderState::NoMailTexts);

        WriteOptionString(Option::MailBody, QStringLiteral("Please bring back:"));
        WriteOptionString(Option::MailSignature, QStringLiteral("Mara"));
        const Reminder reminder = ComposeReminder(db(), 1, today);
        QCOMPARE(reminder.state, ReminderState::Ready);
        QCOMPARE(reminder.address,
                 ReminderAddress(QStringLiteral("ann@example.org"), GetText(75),
                                 QStringLiteral("Please bring back:\r\nAlpha\r\nBeta & Gamma\r\n\r\nMara")));
    }

    void callNumber_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("number");
        QTest::newRow("separators") << "(030) 555-12 34"
                                    << "030555 1234";
        QTest::newRow("international") << " +49 30 5550199"
                                       << "+49305550199";
        QTest::newRow("letters stay") << "1-800-FLOWERS"
                                      << "1800FLOWERS";
        QTest::newRow("blank") << "  "
                               << "";
        QTest::newRow("only a plus") << "+"
                                     << "";
    }

    void callNumber()
    {
        QFETCH(QString, phone);
        QFETCH(QString, number);
        QCOMPARE(CallNumber(phone), QString(number).remove(QLatin1Char(' ')));
    }
};

RN_TEST_MAIN(TestLoans)
#include "tst_loans.moc"
