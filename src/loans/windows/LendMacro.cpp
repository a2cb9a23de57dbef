/*
 * A modal dialog that creates or edits one borrower. The constructor builds the form and restores
 * the window placement. When the id is not negative it loads that borrower, and for a new one it
 * proposes a number. m_borrower is the state the methods share: it carries the id into the save
 * and takes the saved values back. OK copies the fields onto a copy of it and hands that to
 * SaveBorrower, and the outcome decides whether the dialog closes or a message sends focus back to
 * the field at fault. An event filter checks the e-mail when its field loses focus and shapes
 * characters typed into the name.
 */
#include "loans/windows/LendMacro.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "core/windows/WindowPlacement.h"
#include "database/DM1_u.h"
#include "editing/MovieEditor.h"
#include "loans/windows/ListWindow.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The dialog's position and size are both remembered under this name: restored by the constructor
// and stored again in done.
const WindowBoundsSettings kBounds{QStringLiteral("TLendMacro_frm"), KeptBounds::PositionAndSize, QSize()};
// The limit for the comments, which the textChanged handler enforces because QPlainTextEdit has no
// maximum length of its own.
constexpr int kCommentsLength = 255;

} // namespace

TLendMacro_frm::TLendMacro_frm(int lendId, QWidget *parent)
    : QDialog(parent)
    , lbl_ID(new QLabel(QString::number(lendId), this))
    , edName(new QLineEdit(this))
    , edPhone(new QLineEdit(this))
    , edEmail(new QLineEdit(this))
    , mmComments(new QPlainTextEdit(this))
    , edNumber(new QLineEdit(this))
    , btnOk(new QPushButton(GetText(Txt::Ok), this))
{
    setObjectName(QStringLiteral("TLendMacro_frm"));
    // A negative id means a new borrower and gets the new-person caption; an existing borrower
    // gets text 81.
    setWindowTitle(lendId < 0 ? GetText(Txt::NewPersonCaption) : GetText(81));
    lbl_ID->setObjectName(QStringLiteral("lbl_ID"));
    // The id is kept as text in this hidden label, which is set again to the stored id after a
    // successful save.
    lbl_ID->hide();
    edName->setObjectName(QStringLiteral("edName"));
    edName->setMaxLength(100);
    // Any "|" makes the text invalid, so pasted text containing one is refused; a typed "|" is
    // already swallowed in the event filter.
    edName->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^|]*")), edName));
    // The filter passes each key press through TypeNameCharacter, which applies the "|" rule and
    // automatic capitals.
    edName->installEventFilter(this);
    edPhone->setObjectName(QStringLiteral("edPhone"));
    edPhone->setMaxLength(15);
    // Only digits, spaces, parentheses, plus signs and hyphens are accepted, up to the 15
    // characters set above.
    edPhone->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ()+\\-]*")), edPhone));
    edEmail->setObjectName(QStringLiteral("edEmail"));
    edEmail->setMaxLength(150);
    // With the filter installed, losing focus here runs EmailExit.
    edEmail->installEventFilter(this);
    mmComments->setObjectName(QStringLiteral("mmComments"));
    // Tab moves to the next field instead of putting a tab character into the comments.
    mmComments->setTabChangesFocus(true);
    mmComments->setFixedHeight(80);
    // If a paste brings the text to 300 characters, it is cut to its first 255 and the cursor
    // moved to the end. setPlainText raises textChanged again, but 255 characters pass the check,
    // so the handler runs only once more.
    connect(mmComments, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = mmComments->toPlainText();
        if (text.size() > kCommentsLength) {
            mmComments->setPlainText(FirstCharacters(text, kCommentsLength));
            mmComments->moveCursor(QTextCursor::End);
        }
    });
    edNumber->setObjectName(QStringLiteral("edNumber"));
    // From zero to nine digits, so an empty number is accepted by the validator.
    edNumber->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), edNumber));
    auto *numberButton = new QToolButton(this);
    numberButton->setObjectName(QStringLiteral("btnNumber"));
    numberButton->setText(QStringLiteral("..."));
    numberButton->setToolTip(QStringLiteral("The lowest free number"));
    // The button replaces the field with whatever LowestFreeIdNumber reports for the main
    // connection.
    connect(numberButton, &QToolButton::clicked, this, &TLendMacro_frm::NumberButtonClick);

    // Wide enough for a full name and an address without scrolling through them.
    edName->setMinimumWidth(fontMetrics().averageCharWidth() * 36);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Na&me:"), edName);
    form->addRow(QStringLiteral("P&hone:"), edPhone);
    form->addRow(QLatin1Char('&') + GetText(Txt::EmailCaption) + QLatin1Char(':'), edEmail);
    form->addRow(QLatin1Char('&') + GetText(Txt::CommentsCaption) + QLatin1Char(':'), mmComments);
    auto *numberRow = new QHBoxLayout;
    numberRow->addWidget(edNumber);
    numberRow->addWidget(numberButton);
    form->addRow(GetText(Txt::SeqNumber) + QLatin1Char(':'), numberRow);

    // btnOk has AcceptRole but is not tied to the box's accepted signal: its click goes only to
    // OkClick, so the dialog closes only when the save succeeds.
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(btnOk, QDialogButtonBox::AcceptRole);
    buttons->addButton(GetText(Txt::Cancel), QDialogButtonBox::RejectRole);
    connect(btnOk, &QPushButton::clicked, this, &TLendMacro_frm::OkClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // The connection is made before the fields are loaded, so setText on a stored name enables OK
    // through this handler.
    connect(edName, &QLineEdit::textChanged, this,
            [this](const QString &text) { btnOk->setEnabled(!text.trimmed().isEmpty()); });
    // An empty name field has not emitted textChanged yet, so OK has to be disabled here
    // explicitly.
    btnOk->setEnabled(false);

    // Set before loading, so a new borrower carries its negative id into SaveBorrower.
    m_borrower.lendId = lendId;
    // Fields are filled only when the database module is present and LoadBorrower finds the row;
    // otherwise they stay empty.
    if (lendId >= 0 && HasDM1() && LoadBorrower(DM1().MainConnection, lendId, &m_borrower)) {
        edName->setText(m_borrower.name);
        edPhone->setText(m_borrower.phone);
        edEmail->setText(m_borrower.email);
        mmComments->setPlainText(m_borrower.comments);
        edNumber->setText(m_borrower.idNumber);
    } else if (lendId < 0) {
        // A new borrower starts with a proposed free number.
        NumberButtonClick();
    }
    RestoreWindowPlacement(this, kBounds);
}

bool TLendMacro_frm::edit(QWidget *parent, int lendId)
{
    // The dialog is a local object: exec blocks until it closes, and only the accepted flag
    // outlives it.
    TLendMacro_frm editor(lendId, parent);
    return editor.exec() == QDialog::Accepted;
}

void TLendMacro_frm::done(int result)
{
    // OK, Cancel and Escape all pass through done, so the placement is stored on every close.
    StoreWindowPlacement(this, kBounds);
    QDialog::done(result);
}

void TLendMacro_frm::NumberButtonClick()
{
    // Without the database module the number field is left as it is.
    if (HasDM1())
        edNumber->setText(QString::number(LowestFreeIdNumber(DM1().MainConnection)));
}

void TLendMacro_frm::EmailExit()
{
    // The check only informs: focus is not taken back and the text is kept, so the address can
    // still be saved.
    if (!LooksLikeEmail(edEmail->text()))
        userInterface().showMessage(MessageKind::Information, GetText(79), MessageButtons::Ok);
}

void TLendMacro_frm::OkClick()
{
    // Checked again because OkClick is a public slot and can be called while the button is
    // disabled.
    if (edName->text().trimmed().isEmpty() || !HasDM1())
        return;
    // Working on a copy leaves m_borrower untouched when the save is refused. The copy also keeps
    // the id and any stored values the form does not show.
    Borrower borrower = m_borrower;
    borrower.name = edName->text();
    borrower.phone = edPhone->text();
    borrower.email = edEmail->text();
    borrower.comments = mmComments->toPlainText();
    borrower.idNumber = edNumber->text();
    QString error;
    switch (SaveBorrower(DM1().MainConnection, borrower, &error)) {
    case BorrowerSave::Saved:
        // Keeping the saved copy lets lendId() report the stored borrower's id, which the loan
        // dialog's NewPersonClick uses to select the new row.
        m_borrower = borrower;
        lbl_ID->setText(QString::number(borrower.lendId));
        accept();
        return;
    case BorrowerSave::Duplicate:
        // A duplicate keeps the dialog open and returns focus to the name.
        userInterface().showMessage(MessageKind::Error, GetText(80), MessageButtons::Ok);
        edName->setFocus();
        return;
    case BorrowerSave::BadNumber:
        // NumberRefusalText combines text 169 with the refused number; focus then goes to the
        // number field.
        userInterface().showMessage(MessageKind::Warning, NumberRefusalText(GetText(169), edNumber->text()),
                                    MessageButtons::Ok);
        edNumber->setFocus();
        return;
    case BorrowerSave::Failed:
        // The error text filled in by SaveBorrower is shown, and the dialog stays open with every
        // entry kept.
        ShowErrorBox(GetText(Txt::EntryNotSaved), GetText(Txt::EntryNotSavedSolution), error);
        return;
    }
}

bool TLendMacro_frm::eventFilter(QObject *watched, QEvent *event)
{
    // The e-mail check does not consume the event; the event still goes on to the base filter
    // below.
    if (watched == edEmail && event->type() == QEvent::FocusOut)
        EmailExit();
    // Returning true eats the key press, so the field never receives the original character:
    // either it was "|" or TypeNameCharacter has already inserted the shaped one.
    if (watched == edName && event->type() == QEvent::KeyPress &&
        TypeNameCharacter(edName, static_cast<QKeyEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}
