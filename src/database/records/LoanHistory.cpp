#include "database/records/LoanHistory.h"

#include "core/GlobalFunctions.h"
#include "database/FbQuery.h"
#include "database/RecordHelpers.h"
#include "database/Schema.h"

namespace {

// The loan of every medium the condition picks, ended on the day. The join with LENDLIST keeps out
// media at home and media whose borrower is gone: neither is on loan.
void recordEndedLoans(FbConnection &db, const QString &mediaCondition, const QDate &ended)
{
    FbQuery::execute(
        db, QStringLiteral("insert into LOAN_HISTORY (LOANHISTORY_ID, MEDIA_ID, LEND_ID, BORROWER, TITLE, LENDDATE, "
                           "DUEDATE, RETURNDATE) select next value for %1, MEDIA.MEDIA_ID, MEDIA.LEND_ID, "
                           "LENDLIST.NAME, MEDIA.TITLE, MEDIA.LENDDATE, MEDIA.LEND_RETURNDATE, %2 from MEDIA "
                           "join LENDLIST on LENDLIST.LEND_ID = MEDIA.LEND_ID where MEDIA.LEND_ID > -1 and %3")
                .arg(KeyGeneratorName(QStringLiteral("LOAN_HISTORY")), SqlDate(ended), mediaCondition));
}

// A stored date as a day; the zero date (a loan without due date) and NULL are none.
QDate dayOf(const QVariant &value)
{
    if (value.isNull())
        return {};
    const QDateTime stamp = value.toDateTime();
    return IsZeroDate(stamp) ? QDate() : stamp.date();
}

QList<EndedLoan> endedLoans(FbConnection &db, const QString &condition)
{
    FbQuery query(db);
    query.setSql(QStringLiteral("select H.MEDIA_ID, H.LEND_ID, coalesce(LENDLIST.NAME, H.BORROWER), "
                                "coalesce(MEDIA.TITLE, H.TITLE), H.LENDDATE, H.DUEDATE, H.RETURNDATE "
                                "from LOAN_HISTORY H left join LENDLIST on LENDLIST.LEND_ID = H.LEND_ID "
                                "left join MEDIA on MEDIA.MEDIA_ID = H.MEDIA_ID where %1 "
                                "order by H.RETURNDATE desc, H.LOANHISTORY_ID desc")
                     .arg(condition));
    query.open();
    QList<EndedLoan> loans;
    while (query.next()) {
        EndedLoan loan;
        loan.mediaId = query.value(0).toDouble();
        loan.lendId = query.value(1).toInt();
        loan.borrower = query.value(2).toString();
        loan.title = query.value(3).toString();
        loan.lent = dayOf(query.value(4));
        loan.due = dayOf(query.value(5));
        loan.returned = dayOf(query.value(6));
        loans << loan;
    }
    return loans;
}

} // namespace

QString LoanHistorySchemaScript()
{
    // Names and titles as wide as the columns they are copied from.
    return QStringLiteral("create table LOAN_HISTORY (\n"
                          "    LOANHISTORY_ID integer not null,\n"
                          "    MEDIA_ID float not null,\n"
                          "    LEND_ID integer not null,\n"
                          "    BORROWER varchar(100),\n"
                          "    TITLE varchar(150),\n"
                          "    LENDDATE timestamp,\n"
                          "    DUEDATE timestamp,\n"
                          "    RETURNDATE timestamp\n"
                          ");\n"
                          "create unique index PK_LOAN_HISTORY on LOAN_HISTORY (LOANHISTORY_ID);\n"
                          "create index IDX_LOAN_HISTORY_MEDIA_ID on LOAN_HISTORY (MEDIA_ID);\n"
                          "create index IDX_LOAN_HISTORY_LEND_ID on LOAN_HISTORY (LEND_ID);\n");
}

void RecordEndedLoan(FbConnection &db, double mediaId, int nextLendId, const QDate &ended)
{
    // Lent again to the same borrower, the loan goes on with new dates: nothing ended.
    recordEndedLoans(
        db, QStringLiteral("MEDIA.MEDIA_ID = %1 and MEDIA.LEND_ID <> %2").arg(SqlKey(mediaId)).arg(nextLendId), ended);
}

void RecordEndedLoansOfBorrower(FbConnection &db, int lendId, const QDate &ended)
{
    recordEndedLoans(db, QStringLiteral("MEDIA.LEND_ID = ") + QString::number(lendId), ended);
}

QList<EndedLoan> LoanHistoryOfBorrower(FbConnection &db, int lendId)
{
    return endedLoans(db, QStringLiteral("H.LEND_ID = ") + QString::number(lendId));
}

QList<EndedLoan> LoanHistoryOfMedium(FbConnection &db, double mediaId)
{
    return endedLoans(db, QStringLiteral("H.MEDIA_ID = ") + SqlKey(mediaId));
}
