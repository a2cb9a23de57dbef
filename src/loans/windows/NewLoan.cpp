/*
 * A dialog that lends a set of media to one borrower, chosen from a searchable grid, with an
 * optional due date. fillBorrowers rebuilds the grid from a search pattern, "%" for all borrowers,
 * and puts each borrower's id in a hidden column, which selectedLendId reads back. A search runs
 * on Enter, on the search button, or after a typing pause when instant search is on; after a
 * search the button becomes Clear. New, Properties and Delete go through the borrower editor or
 * DeleteBorrower and then refill the grid under the current search. OK hands the media, the
 * borrower, today, the due date and the loans read at opening to LendMedia.
 */
#include "loans/windows/NewLoan.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "core/windows/EnterKey.h"
#include "core/windows/WindowPlacement.h"
#include "database/DM1_u.h"
#include "loans/windows/LendMacro.h"
#include "views/ViewHost.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Only the size is kept, 620 by 420 when nothing is stored yet.
const WindowBoundsSettings kBounds{QStringLiteral("New Loan"), KeptBounds::Size, QSize(620, 420)};
// The typing pause after which the borrower search runs.
constexpr int kSearchDelay = 750;

// This order must match both the header labels and the cells list in fillBorrowers.
enum Column { IdColumn, NumberColumn, NameColumn, PhoneColumn, EmailColumn, CommentsColumn };

} // namespace

TNewLoan_frm::TNewLoan_frm(ViewHost *host, const QList<double> &mediaIds, QWidget *parent)
    : QDialog(parent)
    , m_host(host)
    , m_mediaIds(mediaIds)
    , edSearch(new QLineEdit(this))
    , btnSearch(new QToolButton(this))
    , m_searchTimer(new QTimer(this))
    , grdBorrowers(new QTableWidget(0, 6, this))
    , chkDueDate(new QCheckBox(GetText(160) + QLatin1Char(':'), this))
    , dtDueDate(new QDateEdit(this))
{
    setObjectName(QStringLiteral("TNewLoan_frm"));
    setWindowTitle(GetText(1574));
    // The loans of these media are read once at opening, and LendMedia later receives a pointer to
    // this list.
    if (HasDM1())
        m_seenLoans = ReadLoans(DM1().MainConnection, m_mediaIds);

    auto *header = new QLabel(GetText(1578) + QLatin1Char(':'), this);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);

    edSearch->setObjectName(QStringLiteral("edSearch"));
    edSearch->setPlaceholderText(GetText(1293));
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    btnSearch->setText(GetText(Txt::SearchCaption));
    m_searchTimer->setSingleShot(true);
    m_searchTimer->setInterval(kSearchDelay);
    connect(m_searchTimer, &QTimer::timeout, this, &TNewLoan_frm::runSearch);
    // textEdited fires only for user edits, so clear() in SearchButtonClick schedules no search.
    // Each keystroke restarts the single-shot timer, so the search runs 750 ms after the last one.
    connect(edSearch, &QLineEdit::textEdited, this, [this] {
        // The setting is read on every keystroke, defaulting to on, so changing it takes effect
        // while the dialog is open.
        if (ReadSettingBool(QStringLiteral("Use InstantSearch"), QStringLiteral("VM\\InstantSearch"), true))
            m_searchTimer->start();
    });
    KeepEnterInBox(edSearch);
    // Enter searches at once; runSearch also stops any pending timer.
    connect(edSearch, &QLineEdit::returnPressed, this, &TNewLoan_frm::runSearch);
    connect(btnSearch, &QToolButton::clicked, this, &TNewLoan_frm::SearchButtonClick);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(edSearch, 1);
    searchRow->addWidget(btnSearch);

    grdBorrowers->setObjectName(QStringLiteral("grdBorrowers"));
    grdBorrowers->setHorizontalHeaderLabels({QStringLiteral("LEND_ID"), QStringLiteral("#"), GetText(Txt::NameCaption),
                                             GetText(Txt::PhoneCaption), GetText(Txt::EmailCaption), GetText(162)});
    // The id column is hidden but remains the only source of selectedLendId.
    grdBorrowers->setColumnHidden(IdColumn, true);
    grdBorrowers->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdBorrowers->setSelectionMode(QAbstractItemView::SingleSelection);
    grdBorrowers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdBorrowers->verticalHeader()->hide();
    grdBorrowers->horizontalHeader()->setStretchLastSection(true);
    grdBorrowers->setColumnWidth(NumberColumn, 40);
    grdBorrowers->setColumnWidth(NameColumn, 170);
    // A double click on a row (the header is no row) lends.
    connect(grdBorrowers, &QTableWidget::cellDoubleClicked, this, [this] { OkClick(); });

    chkDueDate->setObjectName(QStringLiteral("chkDueDate"));
    // A due date is set by default, as DefaultDueDate derives it from today.
    chkDueDate->setChecked(true);
    dtDueDate->setObjectName(QStringLiteral("dtDueDate"));
    dtDueDate->setCalendarPopup(true);
    dtDueDate->setDate(DefaultDueDate(QDate::currentDate()));
    // Unchecking disables the date editor, and OkClick then passes a null date.
    connect(chkDueDate, &QCheckBox::toggled, dtDueDate, &QDateEdit::setEnabled);

    auto *newPerson = new QPushButton(QLatin1Char('&') + GetText(Txt::NewPersonCaption) + QStringLiteral("..."), this);
    newPerson->setObjectName(QStringLiteral("btnNewPerson"));
    connect(newPerson, &QPushButton::clicked, this, &TNewLoan_frm::NewPersonClick);
    auto *properties = new QPushButton(GetText(Txt::PropertiesCaption), this);
    properties->setObjectName(QStringLiteral("btnProperties"));
    connect(properties, &QPushButton::clicked, this, &TNewLoan_frm::PropertiesClick);
    auto *remove = new QPushButton(GetText(Txt::DeleteButton), this);
    remove->setObjectName(QStringLiteral("btnDelete"));
    connect(remove, &QPushButton::clicked, this, &TNewLoan_frm::DeleteClick);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(GetText(Txt::Ok), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    buttons->addButton(GetText(Txt::Cancel), QDialogButtonBox::RejectRole);
    connect(ok, &QPushButton::clicked, this, &TNewLoan_frm::OkClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(chkDueDate);
    bottom->addWidget(dtDueDate);
    bottom->addSpacing(12);
    bottom->addWidget(newPerson);
    bottom->addWidget(properties);
    bottom->addWidget(remove);
    bottom->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addLayout(searchRow);
    layout->addWidget(grdBorrowers, 1);
    layout->addLayout(bottom);
    layout->addWidget(buttons);

    // The grid opens listing every borrower.
    fillBorrowers(QStringLiteral("%"), -1);
    RestoreWindowPlacement(this, kBounds);
}

TNewLoan_frm::~TNewLoan_frm() = default;

void TNewLoan_frm::done(int result)
{
    StoreWindowPlacement(this, kBounds);
    QDialog::done(result);
}

void TNewLoan_frm::fillBorrowers(const QString &pattern, int lendIdToSelect)
{
    const QList<Borrower> borrowers = HasDM1() ? FindBorrowers(DM1().MainConnection, pattern) : QList<Borrower>();
    // Setting the row count to 0 first deletes all old items and clears the selection before the
    // new rows are made.
    grdBorrowers->setRowCount(0);
    grdBorrowers->setRowCount(int(borrowers.size()));
    for (int row = 0; row < borrowers.size(); ++row) {
        const Borrower &b = borrowers.at(row);
        const QStringList cells = {QString::number(b.lendId), b.idNumber, b.name, b.phone, b.email, b.comments};
        for (int column = 0; column < cells.size(); ++column)
            grdBorrowers->setItem(row, column, new QTableWidgetItem(cells.at(column)));
    }
    // The host's record count shows how many borrowers were found.
    if (m_host)
        m_host->setRecordCountText(GetTextWithArg(57, QString::number(borrowers.size())));
    // The requested borrower is selected when listed; if none is given or it is filtered out, the
    // first row is selected so OK has a borrower.
    if (lendIdToSelect >= 0)
        selectLendId(lendIdToSelect);
    if (selectedLendId() < 0 && grdBorrowers->rowCount() > 0)
        grdBorrowers->selectRow(0);
}

int TNewLoan_frm::selectedLendId() const
{
    // With row selection, the selected items are cells of one row; the hidden id cell of that row
    // gives the id, and -1 means none.
    const QList<QTableWidgetItem *> selected = grdBorrowers->selectedItems();
    if (selected.isEmpty())
        return -1;
    const QTableWidgetItem *id = grdBorrowers->item(selected.first()->row(), IdColumn);
    return id ? id->text().toInt() : -1;
}

void TNewLoan_frm::selectLendId(int lendId)
{
    for (int row = 0; row < grdBorrowers->rowCount(); ++row) {
        // A linear scan that compares ids as integers.
        if (grdBorrowers->item(row, IdColumn)->text().toInt() == lendId) {
            grdBorrowers->selectRow(row);
            return;
        }
    }
}

void TNewLoan_frm::runSearch()
{
    // Stops a pending timer, so a search started by Enter or the button is not repeated when the
    // pause runs out.
    m_searchTimer->stop();
    const QString text = edSearch->text();
    // Blank text neither searches nor changes the grid, and the button keeps its search caption.
    if (text.trimmed().isEmpty())
        return;
    fillBorrowers(BorrowerSearchPattern(text), -1);
    m_searched = true;
    btnSearch->setText(QStringLiteral("Clear"));
}

void TNewLoan_frm::SearchButtonClick()
{
    // The button toggles: before a search it searches, afterwards it clears the text and lists
    // everyone again.
    if (!m_searched) {
        runSearch();
        return;
    }
    edSearch->clear();
    m_searched = false;
    btnSearch->setText(GetText(Txt::SearchCaption));
    fillBorrowers(QStringLiteral("%"), -1);
}

void TNewLoan_frm::NewPersonClick()
{
    TLendMacro_frm editor(-1, this);
    if (editor.exec() == QDialog::Accepted)
        fillBorrowers(m_searched ? BorrowerSearchPattern(edSearch->text()) : QStringLiteral("%"), editor.lendId());
}

void TNewLoan_frm::PropertiesClick()
{
    const int lendId = selectedLendId();
    // Without a selected row there is nothing to edit.
    if (lendId < 0)
        return;
    if (TLendMacro_frm::edit(this, lendId))
        fillBorrowers(m_searched ? BorrowerSearchPattern(edSearch->text()) : QStringLiteral("%"), lendId);
}

void TNewLoan_frm::DeleteClick()
{
    const int lendId = selectedLendId();
    if (lendId < 0 || !HasDM1())
        return;
    QString error;
    // A failed delete is reported, and the grid is refilled in either case, with the selection
    // moving to the first row.
    if (!DeleteBorrower(DM1().MainConnection, lendId, &error))
        ShowErrorBox(QString(), QString(), error);
    fillBorrowers(m_searched ? BorrowerSearchPattern(edSearch->text()) : QStringLiteral("%"), -1);
}

void TNewLoan_frm::OkClick()
{
    const int lendId = selectedLendId();
    if (lendId < 0) {
        // Lending needs a selected borrower; the dialog stays open.
        userInterface().showMessage(MessageKind::Information, GetText(82), MessageButtons::Ok);
        return;
    }
    const QDate today = QDate::currentDate();
    // A null date is passed when no due date is wanted.
    const QDate due = chkDueDate->isChecked() ? dtDueDate->date() : QDate();
    QString error;
    QString lentTo;
    // lentTo receives the name used in the already-lent message.
    switch (LendMedia(DM1().MainConnection, m_mediaIds, lendId, today, due, &error, &m_seenLoans, &lentTo)) {
    case LendResult::Lent:
        // The lending and due dates are remembered only after a successful loan.
        RememberLoanDays(today, due);
        if (m_host)
            m_host->setStatusText(GetText(83));
        accept();
        return;
    case LendResult::DueBeforeLendDate:
        userInterface().showMessage(MessageKind::Warning, GetText(Txt::DueDateBeforeLoan), MessageButtons::Ok);
        // Focus goes to the date so the user can correct it.
        dtDueDate->setFocus();
        return;
    case LendResult::NoBorrower:
        userInterface().showMessage(MessageKind::Information, GetText(82), MessageButtons::Ok);
        // The grid is refilled with all borrowers, which drops any search.
        fillBorrowers(QStringLiteral("%"), -1);
        return;
    case LendResult::AlreadyLent:
        // The dialog stays open after the warning, so another borrower can be chosen or the dialog
        // cancelled.
        userInterface().showMessage(MessageKind::Warning, GetTextWithArg(Txt::AlreadyLentTo, lentTo),
                                    MessageButtons::Ok);
        return;
    case LendResult::Failed:
        // The error text filled in by LendMedia is shown, and the dialog stays open.
        ShowErrorBox(QString(), QString(), error);
        return;
    }
}
