/*
 * Reads, checks and writes borrowers, loans, the loan list's SQL and mail reminders, all through a
 * connection passed in by the caller. The changing operations (save, delete, lend, return) each
 * put their statements in one CommitOrUndo body, so a throw or a false return undoes everything
 * that body wrote. The SQL is built as strings, with texts passed through QuotedStr and keys
 * through QString::number or SqlKey. Lending compares each medium's current LEND_ID with the
 * SeenLoans map that ReadLoans filled when the dialog opened.
 */
#include "loans/Loans.h"

#include "core/GlobalFunctions.h"
#include "core/OptionTable.h"
#include "database/ChangeNotices.h"
#include "database/FbConnection.h"
#include "database/FbQuery.h"
#include "database/RecordHelpers.h"
#include "database/UnitOfWork.h"
#include "database/records/MediaStore.h"
#include "views/ViewCommands.h"
#include "views/ViewFields.h"

#include <QUrl>

#include <optional>

namespace {

const QString kNewLoan = QStringLiteral("New Loan");
const QString kDefaultLoanDays = QStringLiteral("DefaultLoanDays");
constexpr int kLoanDays = 7;

// The lengths of the borrower's columns.
constexpr int kNameLength = 100;
constexpr int kPhoneLength = 15;
constexpr int kEmailLength = 150;
constexpr int kCommentsLength = 255;

Borrower borrowerOf(const FbQuery &q)
{
    Borrower b;
    b.lendId = q.value(QStringLiteral("LEND_ID")).toInt();
    const QVariant number = q.value(QStringLiteral("IDNUMBER"));
    // A NULL number becomes an empty string, which the rest of this code reads as "no number".
    b.idNumber = number.isNull() ? QString() : number.toString();
    b.name = q.value(QStringLiteral("NAME")).toString();
    b.phone = q.value(QStringLiteral("PHONE")).toString();
    b.email = q.value(QStringLiteral("EMAIL")).toString();
    b.comments = q.value(QStringLiteral("COMMENTS")).toString();
    return b;
}

// The borrower's texts cut to their columns.
struct BorrowerTexts
{
    QString name, phone, email, comments;
};
BorrowerTexts textsOf(const Borrower &b)
{
    // Name, phone and email are trimmed before being cut, but comments are only cut. Leading and
    // trailing spaces in comments are therefore kept.
    return {FirstCharacters(b.name.trimmed(), kNameLength), FirstCharacters(b.phone.trimmed(), kPhoneLength),
            FirstCharacters(b.email.trimmed(), kEmailLength), FirstCharacters(b.comments, kCommentsLength)};
}

// A typed borrower number: blank is none; anything else must be a whole number of 32 bits.
bool parseIdNumber(const QString &typed, std::optional<int> *number)
{
    // Examples: "  12 " gives 12, "" gives none and true, "-3" or "1.5" give false. On false,
    // *number is left as it was.
    const QString text = typed.trimmed();
    if (text.isEmpty()) {
        number->reset();
        return true;
    }
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 0)
        return false;
    *number = value;
    return true;
}

} // namespace

QString AccentCollation()
{
    // Built here rather than written into each query because the option can change between calls.
    return ReadOptionBool(Option::AccentInsensitivity) ? QStringLiteral(" COLLATE UNICODE_CI_AI") : QString();
}

// --- Borrowers ---

QString BorrowerSearchSql()
{
    return QStringLiteral(
        "select * from LENDLIST where lower(NAME) like :SEARCHSTR or lower(PHONE) like :SEARCHSTR order by NAME");
}

QString BorrowerSearchPattern(const QString &typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return QStringLiteral("%");
    // Example: "  Ann " becomes "%ann%". The SQL lowers NAME and PHONE, so the match ignores case.
    return QLatin1Char('%') + text.toLower() + QLatin1Char('%');
}

QList<Borrower> FindBorrowers(FbConnection &db, const QString &pattern, bool *ok)
{
    QList<Borrower> borrowers;
    // Set to false first, so a missing connection or a failed read both report false. Rows read
    // before a failure are still returned.
    if (ok)
        *ok = false;
    FbConnection *connection = UsableConnection(db);
    if (!connection)
        return borrowers;
    try {
        FbQuery q(*connection);
        q.setSql(BorrowerSearchSql());
        q.setParam(QStringLiteral("SEARCHSTR"), pattern);
        q.open();
        while (q.next())
            borrowers << borrowerOf(q);
        if (ok)
            *ok = true;
    } catch (const FbError &) {
    }
    return borrowers;
}

bool LoadBorrower(FbConnection &db, int lendId, Borrower *borrower)
{
    FbConnection *connection = UsableConnection(db);
    if (!connection)
        return false;
    try {
        FbQuery q(*connection);
        q.setSql(QStringLiteral("select * from LENDLIST where LEND_ID = ") + QString::number(lendId));
        q.open();
        // On a miss or an error *borrower is never assigned and keeps its old contents.
        if (!q.next())
            return false;
        *borrower = borrowerOf(q);
        return true;
    } catch (const FbError &) {
        return false;
    }
}

bool IsNameCharacter(QChar c)
{
    // A name may hold any character except "|".
    return c != QLatin1Char('|');
}

bool IsPhoneCharacter(QChar c)
{
    return c.isDigit() || QStringLiteral(" -+()").contains(c);
}

bool LooksLikeEmail(const QString &email)
{
    return email.trimmed().isEmpty() || email.contains(QLatin1Char('@'));
}

int LowestFreeIdNumber(FbConnection &db)
{
    FbConnection *connection = UsableConnection(db);
    if (!connection)
        return 1;
    try {
        // One read instead of a query per number: the numbers in use, in order.
        FbQuery q(*connection);
        q.setSql(QStringLiteral("select distinct IDNUMBER from LENDLIST where IDNUMBER >= 1 order by IDNUMBER"));
        q.open();
        // The scan stops at the first gap. With numbers 1, 2, 4 the candidate goes 1, 2, 3, then 4
        // > 3 stops it at 3. With 2, 3 it stops at once at 1. With no numbers it stays 1. distinct
        // keeps repeated numbers from causing trouble, and the order is what makes the single pass
        // correct.
        int candidate = 1;
        while (q.next()) {
            const int used = q.value(0).toInt();
            if (used > candidate)
                break;
            candidate = used + 1;
        }
        return candidate;
    } catch (const FbError &) {
        return 1;
    }
}

QString BorrowerUpdateSql(const Borrower &borrower)
{
    const BorrowerTexts t = textsOf(borrower);
    std::optional<int> number;
    // The parse result is ignored. An unparsable number behaves like a blank one and leaves
    // IDNUMBER unchanged, while SaveBorrower rejects such numbers before it gets here.
    parseIdNumber(borrower.idNumber, &number);
    QString sql = QStringLiteral("update LENDLIST set NAME = %1, PHONE = %2, EMAIL = %3")
                      .arg(QuotedStr(t.name), QuotedStr(t.phone), QuotedStr(t.email));
    if (number)
        sql += QStringLiteral(", IDNUMBER = ") + QString::number(*number);
    return sql + QStringLiteral(", COMMENTS = %1 where LEND_ID = %2")
                     .arg(QuotedStr(t.comments), QString::number(borrower.lendId));
}

QString BorrowerInsertSql(const Borrower &borrower)
{
    const BorrowerTexts t = textsOf(borrower);
    std::optional<int> number;
    parseIdNumber(borrower.idNumber, &number);
    const QString key = QString::number(borrower.lendId);
    // Two statement forms, so that a new borrower without a number inserts no IDNUMBER at all.
    if (number)
        return QStringLiteral("insert into LENDLIST (LEND_ID, NAME, PHONE, EMAIL, IDNUMBER, COMMENTS) values "
                              "(%1, %2, %3, %4, %5, %6)")
            .arg(key, QuotedStr(t.name), QuotedStr(t.phone), QuotedStr(t.email), QString::number(*number),
                 QuotedStr(t.comments));
    return QStringLiteral("insert into LENDLIST (LEND_ID, NAME, PHONE, EMAIL, COMMENTS) values (%1, %2, %3, %4, %5)")
        .arg(key, QuotedStr(t.name), QuotedStr(t.phone), QuotedStr(t.email), QuotedStr(t.comments));
}

BorrowerSave SaveBorrower(FbConnection &db, Borrower &borrower, QString *error)
{
    std::optional<int> number;
    // Checked before any connection work, so BadNumber never writes anything.
    if (!parseIdNumber(borrower.idNumber, &number))
        return BorrowerSave::BadNumber;
    const bool isNew = borrower.lendId < 0;
    const BorrowerTexts t = textsOf(borrower);
    // The new key goes into this copy and reaches the caller's borrower only after the commit.
    // After a failed save, lendId is still -1, so retrying inserts again rather than updating a
    // row that was undone.
    Borrower stored = borrower;
    QString engineError;
    const bool saved = CommitOrUndo(db, &engineError, [&](FbConnection &connection) {
        // The duplicate check compares the trimmed, cut texts in lower case, the same form the
        // insert will store. A name that differs only in case or surrounding spaces therefore
        // counts as a duplicate.
        if (isNew) {
            const QVariant same = FbQuery::scalar(
                connection, QStringLiteral("select LEND_ID from LENDLIST where lower(NAME) = %1 and lower(PHONE) = %2")
                                .arg(QuotedStr(t.name.toLower()), QuotedStr(t.phone.toLower())));
            // This is the body's only false return, and it leaves engineError empty. Below, an
            // empty engineError is what tells Duplicate apart from Failed.
            if (!same.isNull())
                return false;
            stored.lendId = NextKeyInt(connection, QStringLiteral("LENDLIST"), QStringLiteral("LEND_ID"));
            // Throwing, rather than returning false, makes this case Failed with a message instead
            // of being taken for a duplicate.
            if (stored.lendId < 0)
                throw FbError(QStringLiteral("LENDLIST: no key could be read."));
            FbQuery::execute(connection, BorrowerInsertSql(stored));
        } else {
            FbQuery::execute(connection, BorrowerUpdateSql(stored));
        }
        AnnounceChange(connection, ChangeKind::Loan, -1);
        return true;
    });
    if (saved) {
        borrower.lendId = stored.lendId;
        return BorrowerSave::Saved;
    }
    if (engineError.isEmpty())
        return BorrowerSave::Duplicate;
    if (error)
        *error = engineError;
    return BorrowerSave::Failed;
}

bool DeleteBorrower(FbConnection &db, int lendId, QString *error)
{
    const QString key = QString::number(lendId);
    return CommitOrUndo(db, error, [&](FbConnection &connection) {
        // The borrower's media are released before the LENDLIST row is deleted. Both steps commit
        // or undo together.
        MediaStore(connection).releaseBorrower(lendId);
        FbQuery::execute(connection, QStringLiteral("delete from LENDLIST where LEND_ID = ") + key);
        AnnounceChange(connection, ChangeKind::Loan, -1);
        return true;
    });
}

// --- Lending ---

int DefaultLoanDays()
{
    return ReadSettingInteger(kDefaultLoanDays, kNewLoan, kLoanDays);
}

QDate DefaultDueDate(const QDate &today)
{
    return today.addDays(DefaultLoanDays());
}

void RememberLoanDays(const QDate &today, const QDate &dueDate)
{
    // An invalid due date, or one not after today, changes nothing. Example: a due date 14 days
    // after today stores 14.
    if (dueDate.isValid() && dueDate > today)
        WriteSettingInteger(kDefaultLoanDays, kNewLoan, int(today.daysTo(dueDate)));
}

SeenLoans ReadLoans(FbConnection &db, const QList<double> &mediaIds)
{
    SeenLoans loans;
    for (const double id : mediaIds) {
        try {
            // coalesce turns a medium at home into -1. A NULL result means there is no such MEDIA
            // row, and that id is left out of the map.
            const QVariant lendId = FbQuery::scalar(
                db, QStringLiteral("select coalesce(LEND_ID, -1) from MEDIA where MEDIA_ID = ") + SqlKey(id));
            if (!lendId.isNull())
                loans.insert(id, lendId.toInt());
        } catch (const FbError &) {
            // A medium that cannot be read is lent as the dialog finds it at commit.
        }
    }
    return loans;
}

namespace {

// The borrower another client lent the medium to since it was seen; empty when there is none. The
// medium stays locked until the loan commits or is undone.
QString lentMeanwhileTo(FbConnection &connection, double mediaId, const SeenLoans &seen)
{
    const QVariant now = FbQuery::scalar(
        connection,
        QStringLiteral("select coalesce(LEND_ID, -1) from MEDIA where MEDIA_ID = %1 with lock").arg(SqlKey(mediaId)));
    // Nothing counts as lent meanwhile when the row is missing, the medium is at home, or its
    // borrower equals the one seen. Missing ids are compared as -1. Example: seen -1, now 8
    // returns borrower 8's name; seen 5, now 5 returns empty.
    if (now.isNull() || now.toInt() < 0 || now.toInt() == seen.value(mediaId, -1))
        return QString();
    const QVariant name =
        FbQuery::scalar(connection, QStringLiteral("select NAME from LENDLIST where LEND_ID = %1").arg(now.toInt()));
    // A borrower that is gone leaves the medium at home.
    return name.isNull() ? QString() : name.toString();
}

} // namespace

LendResult LendMedia(FbConnection &db, const QList<double> &mediaIds, int lendId, const QDate &lendDate,
                     const QDate &dueDate, QString *error, const SeenLoans *seen, QString *alreadyLentTo)
{
    // An invalid due date passes this check, which is how a loan without a due date is made.
    if (dueDate.isValid() && dueDate < lendDate)
        return LendResult::DueBeforeLendDate;
    QList<double> media;
    for (const double id : mediaIds) {
        // Negative ids and repeated ids are dropped, so each medium is locked and lent only once.
        if (id >= 0 && !media.contains(id))
            media << id;
    }
    // Starts as true, so a failure before the body runs reports Failed rather than NoBorrower.
    bool borrowerFound = true;
    QString lentTo;
    const bool lent = CommitOrUndo(db, error, [&](FbConnection &connection) {
        // The borrower may have gone since the dialog listed it.
        borrowerFound = !FbQuery::scalar(connection, QStringLiteral("select LEND_ID from LENDLIST where LEND_ID = ") +
                                                         QString::number(lendId))
                             .isNull();
        if (!borrowerFound)
            return false;
        for (const double id : std::as_const(media)) {
            // Each medium is checked and locked before it is lent. The first one found lent to
            // someone else stops the loop, and the whole body is undone, including media already
            // lent in this call.
            if (seen)
                lentTo = lentMeanwhileTo(connection, id, *seen);
            if (!lentTo.isEmpty())
                return false;
            MediaStore(connection).lend(id, lendId, lendDate, dueDate);
        }
        return true;
    });
    if (lent)
        return LendResult::Lent;
    if (!lentTo.isEmpty()) {
        if (alreadyLentTo)
            *alreadyLentTo = lentTo;
        return LendResult::AlreadyLent;
    }
    // Whichever false return the body took decides the result: lentTo set means AlreadyLent, a
    // missing borrower means NoBorrower, and anything else is Failed.
    return borrowerFound ? LendResult::Failed : LendResult::NoBorrower;
}

// --- The loan list ---

QString LoanDataSourceName()
{
    return QStringLiteral("ds_Lend");
}

QString DefaultLoanOrderLine()
{
    return QStringLiteral("order by TITLE ASC");
}

QString StoredLoanOrderLine()
{
    const QString stored = ReadSettingString(LoanDataSourceName(), QStringLiteral("Sort\\Default")).trimmed();
    // A stored value that does not begin with "order by" (case ignored) is replaced by the
    // default.
    return stored.startsWith(QStringLiteral("order by"), Qt::CaseInsensitive) ? stored : DefaultLoanOrderLine();
}

void StoreLoanOrderLine(const QString &orderLine)
{
    // Any other text is dropped silently, so StoredLoanOrderLine only ever reads order lines.
    if (orderLine.trimmed().startsWith(QStringLiteral("order by"), Qt::CaseInsensitive))
        WriteSettingString(LoanDataSourceName(), QStringLiteral("Sort\\Default"), orderLine.trimmed());
}

QString LoanListSelect(bool accentInsensitive)
{
    return QStringLiteral(
               "select MEDIA.FRONTCOVER_BLOB as FRONTCOVER_BLOB, MEDIA.LENDDATE as LENDDATE, MEDIA.TITLE as TITLE, "
               "MEDIA.MEDIA_ID as MEDIA_ID, MEDIA.LEND_ID as LEND_ID, MEDIATYPE.ICON_BLOB as MEDIA_ICON, "
               "LENDLIST.NAME as LENDTO, LENDLIST.PHONE as PHONE, MEDIA.TITLESORT as TITLESORT, "
               "MEDIA.LEND_RETURNDATE as LEND_RETURNDATE from MEDIA "
               "left outer join MEDIATYPE on (MEDIATYPE.MEDIATYPE_ID = MEDIA.MEDIATYPE_ID) "
               "left outer join LENDLIST on (LENDLIST.LEND_ID = MEDIA.LEND_ID) "
               "where MEDIA.LEND_ID > -1 and LENDLIST.LEND_ID = MEDIA.LEND_ID and "
               "(lower(LENDLIST.NAME%1) like :SEARCHSTR or lower(LENDLIST.PHONE) like :SEARCHSTR)")
        .arg(accentInsensitive ? QStringLiteral(" COLLATE UNICODE_CI_AI") : QString());
}

QStringList LoanListLines(LoanFilter filter, int lendId, const QDate &today, const QString &orderLine,
                          bool accentInsensitive)
{
    QStringList lines{LoanListSelect(accentInsensitive)};
    // Each filter line starts with " and", so it extends the select's where clause. The order line
    // must come last.
    if (filter == LoanFilter::Borrower)
        lines << QStringLiteral(" and MEDIA.LEND_ID = ") + QString::number(lendId);
    else if (filter == LoanFilter::Overdue)
        lines << QStringLiteral(" and MEDIA.LEND_RETURNDATE < ") + SqlDate(today);
    lines << (orderLine.trimmed().isEmpty() ? DefaultLoanOrderLine() : orderLine.trimmed());
    return lines;
}

bool IsOverdue(const QVariant &dueDate, const QDate &today)
{
    if (dueDate.isNull())
        return false;
    const QDate due = dueDate.toDate();
    // The zero date, or any date before it, means "no due date" and is never overdue.
    return due.isValid() && due > ZeroDateTime().date() && due < today;
}

bool OverdueFilterOffered(LoanFilter shown, bool listHasLoans)
{
    return listHasLoans || shown != LoanFilter::All;
}

int ReturnLoansSkippingFailures(FbConnection &db, const QList<double> &mediaIds)
{
    int returned = 0;
    const bool kept = CommitOrUndo(db, nullptr, [&](FbConnection &connection) {
        for (const double id : mediaIds) {
            // A loan that cannot be returned stays; the others are returned.
            if (RunInSavepoint(
                    connection, [&] { MediaStore(connection).returnLoan(id); }, nullptr))
                ++returned;
        }
        return true;
    });
    return kept ? returned : 0;
}

// --- The reminder ---

QStringList ReminderTitles(FbConnection &db, int lendId, const QDate &today)
{
    QStringList titles;
    FbConnection *connection = UsableConnection(db);
    if (!connection)
        return titles;
    try {
        FbQuery q(*connection);
        // Lists titles whose due date is before today, is NULL, or equals the zero date, so loans
        // without a due date are listed too.
        q.setSql(QStringLiteral("select MEDIA.TITLE from LENDLIST, MEDIA where LENDLIST.LEND_ID = %1 and "
                                "MEDIA.LEND_ID = LENDLIST.LEND_ID and (MEDIA.LEND_RETURNDATE < %2 or "
                                "MEDIA.LEND_RETURNDATE is null or MEDIA.LEND_RETURNDATE = %3) order by MEDIA.TITLE")
                     .arg(QString::number(lendId), SqlDate(today), SqlDate(ZeroDateTime().date())));
        q.open();
        while (q.next())
            titles << q.value(0).toString();
    } catch (const FbError &) {
    }
    return titles;
}

QString ReminderBody(const QString &text, const QStringList &titles, const QString &signature)
{
    const QString lineBreak = QString::fromLatin1(MailLineBreak);
    QString body = text + lineBreak;
    for (const QString &title : titles)
        body += title + lineBreak;
    // Example: text "T", titles A and B, signature "S" give "T\r\nA\r\nB\r\n\r\nS". With no titles
    // the result is "T\r\n\r\nS".
    return body + lineBreak + signature;
}

QString ReminderAddress(const QString &email, const QString &subject, const QString &body)
{
    // "@" is left unencoded only in the address. In the subject and body it is encoded like any
    // other reserved character. After encoding, every byte is ASCII, so fromLatin1 loses nothing.
    const QByteArray address = "mailto:" + QUrl::toPercentEncoding(email.trimmed(), "@") +
                               "?subject=" + QUrl::toPercentEncoding(subject) +
                               "&body=" + QUrl::toPercentEncoding(body);
    return QString::fromLatin1(address);
}

Reminder ComposeReminder(FbConnection &db, int lendId, const QDate &today)
{
    Reminder reminder;
    Borrower borrower;
    // A missing borrower, an unreadable one, or one with a blank address returns the default
    // state, NoEmail.
    if (!LoadBorrower(db, lendId, &borrower) || borrower.email.trimmed().isEmpty())
        return reminder;
    const QString signature = ReadOptionString(Option::MailSignature);
    // Only the signature is checked; a blank body text still gives a Ready reminder.
    if (signature.trimmed().isEmpty()) {
        reminder.state = ReminderState::NoMailTexts;
        return reminder;
    }
    const QString body = ReminderBody(ReadOptionString(Option::MailBody), ReminderTitles(db, lendId, today), signature);
    reminder.state = ReminderState::Ready;
    reminder.address = ReminderAddress(borrower.email, GetText(75), body);
    return reminder;
}

// --- Calling ---

QString CallNumber(const QString &phone)
{
    const QString trimmed = phone.trimmed();
    const QString digits = KeepAlphanumerics(trimmed);
    if (digits.isEmpty())
        return QString();
    // KeepAlphanumerics drops the "+", so it is put back when the trimmed number began with it.
    // Example: "+1 (555) 010" gives "+1555010". A number with no letters or digits gives an empty
    // string, even with a "+".
    return trimmed.startsWith(QLatin1Char('+')) ? QLatin1Char('+') + digits : digits;
}

QString NoCallProgramText()
{
    return QStringLiteral("Please install Skype in order to use the Skype integration.");
}
