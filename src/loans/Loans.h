#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class FbConnection;

// Loans. A loan is no table of its own: it is the state of one MEDIA row (LEND_ID, LENDDATE,
// LEND_RETURNDATE). A medium is at home while LEND_ID is -1 and lent while LEND_ID names a row of
// LENDLIST, the borrowers. A loan without due date keeps LEND_RETURNDATE at the zero date.
//
// Everything runs on the connection it is given. The operations that change the collection commit
// once when they are done; a failing statement rolls back what the operation wrote and gives the
// engine's message in *error.

// " COLLATE UNICODE_CI_AI" while the option "AccentInsensitivity" is on, else empty: goes inside
// lower() of a text comparison.
QString AccentCollation();

// --- Borrowers ---

struct Borrower
{
    int lendId = -1;  // -1 for a borrower not stored yet
    QString idNumber; // the borrower's own number ("#") as typed; blank for none
    QString name;
    QString phone;
    QString email;
    QString comments;
};

// The borrower list of the "New Loan" dialog, with its parameter SEARCHSTR.
QString BorrowerSearchSql();
// The SEARCHSTR of a typed search: the text anywhere in a name or phone number, any case; "%" for
// a blank text.
QString BorrowerSearchPattern(const QString &typed);
// The borrowers whose name or phone matches the pattern, by name. *ok is false when reading failed.
QList<Borrower> FindBorrowers(FbConnection &db, const QString &pattern, bool *ok = nullptr);
// False when there is no such borrower or it cannot be read.
bool LoadBorrower(FbConnection &db, int lendId, Borrower *borrower);

// The typing rules of the borrower editor.
bool IsNameCharacter(QChar c);
bool IsPhoneCharacter(QChar c);
// An address that can be meant as one: blank, or holding an "@". Anything else is only warned of.
bool LooksLikeEmail(const QString &email);
// The lowest borrower number from 1 on that no borrower has.
int LowestFreeIdNumber(FbConnection &db);

enum class BorrowerSave {
    Saved,
    Duplicate, // a new borrower with the name and phone of another (in any case): nothing written
    BadNumber, // the borrower number is no whole number: nothing written
    Failed,
};
// The statements of a save: the update of a stored borrower and the insert of a new one. A blank
// borrower number leaves the stored number alone, or inserts none.
QString BorrowerUpdateSql(const Borrower &borrower);
QString BorrowerInsertSql(const Borrower &borrower);
// Stores the borrower and commits; a new one gets the next key, written into borrower.lendId.
BorrowerSave SaveBorrower(FbConnection &db, Borrower &borrower, QString *error = nullptr);
// Deletes a borrower. Its media come home (LEND_ID -1) and keep their dates. Commits.
bool DeleteBorrower(FbConnection &db, int lendId, QString *error = nullptr);

// --- Lending ---

// The loan days the "New Loan" dialog proposes ("DefaultLoanDays" of "New Loan"), and the due date
// they give from today.
int DefaultLoanDays();
QDate DefaultDueDate(const QDate &today);
// Remembers the days from today to a due date that lies after today; other dates change nothing.
void RememberLoanDays(const QDate &today, const QDate &dueDate);

enum class LendResult {
    Lent,
    NoBorrower,        // the borrower is not (or no longer) stored: nothing written
    DueBeforeLendDate, // refused before anything is written
    AlreadyLent,       // another client lent a medium since the dialog read it: nothing written
    Failed,
};
// The loan state of media as the "New Loan" dialog read them when it opened: MEDIA_ID to LEND_ID.
using SeenLoans = QHash<double, int>;
SeenLoans ReadLoans(FbConnection &db, const QList<double> &mediaIds);
// Lends the media to the borrower: each medium once, a lent one moving to this borrower (a medium
// never has two borrowers). Commits once. With seen, each medium is locked and its loan compared
// with the one the dialog read: one that another client has lent meanwhile refuses the whole loan
// (*alreadyLentTo gets that borrower's name), so that nobody's loan is replaced unseen.
LendResult LendMedia(FbConnection &db, const QList<double> &mediaIds, int lendId, const QDate &lendDate,
                     const QDate &dueDate, QString *error = nullptr, const SeenLoans *seen = nullptr,
                     QString *alreadyLentTo = nullptr);

// --- The loan list ---

enum class LoanFilter { All, Borrower, Overdue };

// The name the list's order line is stored under in "Sort\Default".
QString LoanDataSourceName();
QString DefaultLoanOrderLine();
// The stored order line, or the default when none (or no order line) is stored.
QString StoredLoanOrderLine();
void StoreLoanOrderLine(const QString &orderLine);

// The select of every lent medium with its borrower (search pattern ":SEARCHSTR").
QString LoanListSelect(bool accentInsensitive);
// The list's SQL lines: the select, the filter's condition line and the order line.
QStringList LoanListLines(LoanFilter filter, int lendId, const QDate &today, const QString &orderLine,
                          bool accentInsensitive);
// A loan is overdue when its due date is a real date (after the zero date) before today.
bool IsOverdue(const QVariant &dueDate, const QDate &today);
// "All Overdue Loans" looks among the loans there are: while the unfiltered list is empty there is
// nothing for it to find. Under a filter it stays, as loans outside the filter may be overdue.
bool OverdueFilterOffered(LoanFilter shown, bool listHasLoans);

// Returns every medium; one that cannot be returned is skipped. Commits once. The number returned.
int ReturnLoansSkippingFailures(FbConnection &db, const QList<double> &mediaIds);

// --- The reminder ---

// The titles the borrower has that are overdue or have no due date, by title.
QStringList ReminderTitles(FbConnection &db, int lendId, const QDate &today);
// The line break of a mail body.
inline constexpr char MailLineBreak[] = "\r\n";
// The mail's body: the text, a line break, each title on its own line, a line break and the
// signature.
QString ReminderBody(const QString &text, const QStringList &titles, const QString &signature);
// The "mailto:" address with subject and body, every part percent-encoded (UTF-8), so that "&",
// "?" and letters beyond ASCII reach the mail program as they are.
QString ReminderAddress(const QString &email, const QString &subject, const QString &body);

enum class ReminderState {
    Ready,
    NoEmail,     // the borrower has no address (language text 74)
    NoMailTexts, // the mail texts are not written yet (language text 1750)
};
struct Reminder
{
    ReminderState state = ReminderState::NoEmail;
    QString address; // the "mailto:" address when ready
};
Reminder ComposeReminder(FbConnection &db, int lendId, const QDate &today);

// --- Calling ---

// The number a call dials: the letters and digits of the phone number, and a leading "+" that
// makes it international.
QString CallNumber(const QString &phone);
// The message shown when no program places calls.
QString NoCallProgramText();
