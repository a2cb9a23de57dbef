#pragma once

#include <QDate>
#include <QList>
#include <QString>

class FbConnection;

// The loans that ended. A loan lives in its MEDIA row only while it runs; when the medium comes
// home or moves to another borrower, the loan is copied into LOAN_HISTORY first, in the same unit
// of work as the change of the medium, so that no return loses its record and no refused return
// leaves one. A history row keeps the borrower's name and the medium's title as they were, so that
// it survives the deletion of either: the history is a record of the past, not a relation.

// "create table LOAN_HISTORY" and its indexes, for new collections and the upgrade.
QString LoanHistorySchemaScript();

// Copies the loan the medium has now into the history as ended on the given day, when the medium
// goes to nextLendId (-1: home) and that is not its borrower now; nothing when it is not on loan
// (LEND_ID -1 or a borrower that no longer exists). Throws FbError.
void RecordEndedLoan(FbConnection &db, double mediaId, int nextLendId, const QDate &ended);
// The same for every medium lent to the borrower.
void RecordEndedLoansOfBorrower(FbConnection &db, int lendId, const QDate &ended);

struct EndedLoan
{
    double mediaId = -1;
    int lendId = -1;
    QString borrower; // the borrower's name now, or as it was when the borrower is gone
    QString title;    // the medium's title now, or as it was when the medium is gone
    QDate lent;
    QDate due; // null for a loan without due date
    QDate returned;
};

// The ended loans of a borrower, of a medium; the latest return first. Throws FbError.
QList<EndedLoan> LoanHistoryOfBorrower(FbConnection &db, int lendId);
QList<EndedLoan> LoanHistoryOfMedium(FbConnection &db, double mediaId);
