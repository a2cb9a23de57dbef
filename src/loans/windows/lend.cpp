#include "loans/windows/lend.h"

#include "core/GlobalFunctions.h"
#include "core/OptionTable.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "database/ImageStore.h"
#include "database/RecordHelpers.h"
#include "database/records/LoanHistory.h"
#include "loans/RecordList.h"
#include "loans/windows/LendMacro.h"
#include "loans/windows/ListWindow.h"
#include "loans/windows/RecordGrids.h"
#include "views/CalculatedFields.h"
#include "views/SortOrder.h"
#include "views/ViewDatasets.h"
#include "views/ViewFields.h"
#include "views/ViewHost.h"
#include "views/ViewTargets.h"
#include "views/windows/SortDialog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kGridSettings = QStringLiteral("Lend\\GridSettings");
const QString kInitType = QStringLiteral("Lend\\GridSettings\\InitType");

const QStringList &loanFields()
{
    static const QStringList fields = {
        QStringLiteral("FRONTCOVER_BLOB"), QStringLiteral("MEDIA_ID"),        QStringLiteral("LENDDATE"),
        QStringLiteral("TITLE"),           QStringLiteral("MEDIA_ICON"),      QStringLiteral("LENDTO"),
        QStringLiteral("PHONE"),           QStringLiteral("LEND_RETURNDATE"), QStringLiteral("LEND_ID"),
        QStringLiteral("TITLESORT"),
    };
    return fields;
}

TRecordGrids::Config gridConfig()
{
    TRecordGrids::Config config;
    config.settingsSection = kGridSettings;
    config.gridNames = {QStringLiteral("tvLend"), QStringLiteral("tvLendThumbnails"), QStringLiteral("tvLendCards")};
    config.hiddenColumns = {QStringLiteral("MEDIA_ID"), QStringLiteral("LEND_ID"), QStringLiteral("TITLESORT")};
    config.thumbnailFields = {QStringLiteral("TITLE"), QStringLiteral("LENDTO"), QStringLiteral("LEND_RETURNDATE")};
    config.cardFields = {QStringLiteral("TITLE"), QStringLiteral("LENDTO"), QStringLiteral("PHONE"),
                         QStringLiteral("LENDDATE"), QStringLiteral("LEND_RETURNDATE")};
    config.sortCompanions = {{QStringLiteral("TITLE"), QStringLiteral("TITLESORT")}};
    config.columnWidths = {{QStringLiteral("FRONTCOVER_BLOB"), 44},
                           {QStringLiteral("MEDIA_ICON"), 44},
                           {QStringLiteral("TITLE"), 230},
                           {QStringLiteral("LENDTO"), 140}};
    return config;
}

QTableWidget *historyGrid(QWidget *parent, const QString &objectName, const QStringList &captions)
{
    auto *grid = new QTableWidget(0, int(captions.size()), parent);
    grid->setObjectName(objectName);
    grid->setHorizontalHeaderLabels(captions);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    return grid;
}

// One ended loan per row: who had it (or what was lent), then its three dates.
void fillHistoryGrid(QTableWidget *grid, const QList<EndedLoan> &loans, bool byTitle)
{
    grid->setRowCount(int(loans.size()));
    for (int row = 0; row < loans.size(); ++row) {
        const EndedLoan &loan = loans.at(row);
        const QStringList cells = {byTitle ? loan.title : loan.borrower, FormatDateField(loan.lent),
                                   FormatDateField(loan.due), FormatDateField(loan.returned)};
        for (int column = 0; column < cells.size(); ++column)
            grid->setItem(row, column, new QTableWidgetItem(cells.at(column)));
    }
}

QPushButton *actionButton(QWidget *parent, const QString &objectName, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setStyleSheet(QStringLiteral("text-align: left; padding: 3px 8px;"));
    return button;
}

} // namespace

TLend_frm::TLend_frm(ViewHost *host, QWidget *parent)
    : TRecordListForm(host, loanFields(), gridConfig(), kInitType, {Txt::CountLoan, Txt::CountLoans}, parent)
{
    setObjectName(QStringLiteral("TLend_frm"));
    openAddress = OpenWithSystem;
    // A loan made or returned here, elsewhere in the program or by another client shows at once.
    if (HasDM1())
        connect(&DM1().notifier, &ChangeNotifier::changed, this, [this] {
            if (!m_lines.isEmpty())
                rebuild(m_filter, m_filterLendId);
        });
    schemeHandled = SchemeHandledBySystem;
    RecordListModel *list = model();
    list->setImageField(QStringLiteral("FRONTCOVER_BLOB"), QSize(40, 57));
    list->setImageField(QStringLiteral("MEDIA_ICON"), QSize(32, 16));
    for (const QString &field : loanFields())
        list->setCaption(field, FieldCaption(field));
    list->setCaption(QStringLiteral("LENDDATE"), GetText(158));
    list->setCaption(QStringLiteral("LENDTO"), GetText(159));
    list->setCaption(QStringLiteral("LEND_RETURNDATE"), GetText(160));
    list->setCaption(QStringLiteral("MEDIA_ICON"), FieldCaption(QStringLiteral("MEDIATYPE_TEXT")));
    list->setCaption(QStringLiteral("PHONE"), GetText(Txt::PhoneCaption));
    grids()->sortProxy()->setMarked([list](int row) {
        return IsOverdue(list->value(row, QStringLiteral("LEND_RETURNDATE")), QDate::currentDate());
    });
    buildInformationBar(informationBar());
    listLayout()->addWidget(buildHistory());
    restoreListSettings();
    ShowAll();
}

TLend_frm::~TLend_frm()
{
    storeState();
}

void TLend_frm::buildInformationBar(QWidget *bar)
{
    auto *layout = new QVBoxLayout(bar);
    layout->setContentsMargins(8, 8, 8, 8);
    // The loan's details, hidden while there is no loan to show.
    m_details = new QWidget(bar);
    m_details->setObjectName(QStringLiteral("LoanDetails"));
    auto *details = new QVBoxLayout(m_details);
    details->setContentsMargins(0, 0, 0, 0);
    imgCover = CoverBox(m_details, this);
    details->addWidget(imgCover, 0, Qt::AlignHCenter);
    lTitle = InformationLabel(m_details, QStringLiteral("lTitle"), true);
    details->addWidget(lTitle);
    lLendDate = InformationLabel(m_details, QStringLiteral("lLendDate"), false);
    details->addWidget(lLendDate);
    lDueDate = InformationLabel(m_details, QStringLiteral("lDueDate"), false);
    details->addWidget(lDueDate);
    details->addSpacing(6);
    details->addWidget(new QLabel(GetText(Txt::OnLoanTo) + QLatin1Char(':'), m_details));
    lLendTo = InformationLabel(m_details, QStringLiteral("lLendTo"), true);
    details->addWidget(lLendTo);
    lPhone = InformationLabel(m_details, QStringLiteral("lPhone"), false);
    details->addWidget(lPhone);
    lComments = InformationLabel(m_details, QStringLiteral("lComments"), false);
    details->addWidget(lComments);
    lMoreDetails = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(GetText(1579).toHtmlEscaped()), m_details);
    lMoreDetails->setObjectName(QStringLiteral("lMoreDetails"));
    connect(lMoreDetails, &QLabel::linkActivated, this, [this] { MoreDetailsClick(); });
    details->addWidget(lMoreDetails);
    layout->addWidget(m_details);
    layout->addSpacing(6);
    btnReturn = actionButton(bar, QStringLiteral("btnReturn"), GetText(Txt::ReturnLoanButton));
    connect(btnReturn, &QPushButton::clicked, this, &TLend_frm::ReturnLoanClick);
    layout->addWidget(btnReturn);
    layout->addSpacing(6);
    layout->addWidget(new QLabel(GetText(Txt::ActionList) + QLatin1Char(':'), bar));
    btnCall = actionButton(bar, QStringLiteral("btnCall"), GetText(Txt::CallButton));
    connect(btnCall, &QPushButton::clicked, this, &TLend_frm::CallClick);
    btnReminder = actionButton(bar, QStringLiteral("btnReminder"), GetText(Txt::SendReminderButton));
    connect(btnReminder, &QPushButton::clicked, this, &TLend_frm::ReminderClick);
    btnBorrowerLoans = actionButton(bar, QStringLiteral("btnBorrowerLoans"), GetText(Txt::AllLoansOfBorrower));
    connect(btnBorrowerLoans, &QPushButton::clicked, this, &TLend_frm::ShowBorrowerLoans);
    btnOverdue = actionButton(bar, QStringLiteral("btnOverdue"), GetText(Txt::AllOverdueLoans));
    connect(btnOverdue, &QPushButton::clicked, this, &TLend_frm::ShowOverdueLoans);
    for (QPushButton *button : {btnCall, btnReminder, btnBorrowerLoans, btnOverdue})
        layout->addWidget(button);
    layout->addStretch(1);
}

QWidget *TLend_frm::buildHistory()
{
    tabHistory = new QTabWidget(this);
    tabHistory->setObjectName(QStringLiteral("tabHistory"));
    tabHistory->setMaximumHeight(220);
    const QStringList dates = {GetText(158), GetText(160), GetText(Txt::ReturnedDate)};

    auto *borrowerPage = new QWidget(tabHistory);
    auto *borrowerLayout = new QVBoxLayout(borrowerPage);
    borrowerLayout->setContentsMargins(4, 4, 4, 4);
    cbHistoryBorrower = new QComboBox(borrowerPage);
    cbHistoryBorrower->setObjectName(QStringLiteral("cbHistoryBorrower"));
    borrowerLayout->addWidget(cbHistoryBorrower);
    grdBorrowerHistory = historyGrid(borrowerPage, QStringLiteral("grdBorrowerHistory"),
                                     QStringList{FieldCaption(QStringLiteral("TITLE"))} + dates);
    borrowerLayout->addWidget(grdBorrowerHistory);
    connect(cbHistoryBorrower, &QComboBox::currentIndexChanged, this, [this] {
        showBorrowerHistory(cbHistoryBorrower->currentData().isValid() ? cbHistoryBorrower->currentData().toInt() : -1);
    });
    // A returned medium is no longer in the loan list: its own history is reached from here.
    connect(grdBorrowerHistory, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        if (row >= 0 && row < m_borrowerHistoryMedia.size()) {
            showMediumHistory(m_borrowerHistoryMedia.at(row));
            tabHistory->setCurrentIndex(1);
        }
    });
    tabHistory->addTab(borrowerPage, GetText(Txt::BorrowerLoanHistory));

    auto *mediumPage = new QWidget(tabHistory);
    auto *mediumLayout = new QVBoxLayout(mediumPage);
    mediumLayout->setContentsMargins(4, 4, 4, 4);
    lHistoryTitle = InformationLabel(mediumPage, QStringLiteral("lHistoryTitle"), true);
    mediumLayout->addWidget(lHistoryTitle);
    grdMediumHistory = historyGrid(mediumPage, QStringLiteral("grdMediumHistory"), QStringList{GetText(159)} + dates);
    mediumLayout->addWidget(grdMediumHistory);
    tabHistory->addTab(mediumPage, GetText(Txt::MediumLoanHistory));

    auto *box = new QWidget(this);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->addWidget(new QLabel(GetText(Txt::LoanHistory) + QLatin1Char(':'), box));
    layout->addWidget(tabHistory);
    return box;
}

void TLend_frm::reloadHistoryBorrowers()
{
    const QVariant shown = cbHistoryBorrower->currentData();
    const QSignalBlocker blocker(cbHistoryBorrower);
    cbHistoryBorrower->clear();
    for (const Borrower &borrower : FindBorrowers(DM1().MainConnection, QStringLiteral("%")))
        cbHistoryBorrower->addItem(borrower.name, borrower.lendId);
    cbHistoryBorrower->setCurrentIndex(shown.isValid() ? cbHistoryBorrower->findData(shown) : -1);
}

void TLend_frm::showBorrowerHistory(int lendId)
{
    QList<EndedLoan> loans;
    if (lendId >= 0 && HasDM1()) {
        try {
            loans = LoanHistoryOfBorrower(DM1().MainConnection, lendId);
        } catch (const FbError &e) {
            ShowErrorBox(QString(), QString(), e.message());
        }
    }
    if (cbHistoryBorrower->currentData() != QVariant(lendId)) {
        const QSignalBlocker blocker(cbHistoryBorrower);
        cbHistoryBorrower->setCurrentIndex(cbHistoryBorrower->findData(lendId));
    }
    m_borrowerHistoryMedia.clear();
    for (const EndedLoan &loan : loans)
        m_borrowerHistoryMedia << loan.mediaId;
    fillHistoryGrid(grdBorrowerHistory, loans, true);
}

void TLend_frm::showMediumHistory(double mediaId)
{
    QList<EndedLoan> loans;
    if (mediaId >= 0 && HasDM1()) {
        try {
            loans = LoanHistoryOfMedium(DM1().MainConnection, mediaId);
        } catch (const FbError &e) {
            ShowErrorBox(QString(), QString(), e.message());
        }
    }
    lHistoryTitle->setText(loans.isEmpty() ? QString() : loans.constFirst().title);
    fillHistoryGrid(grdMediumHistory, loans, false);
}

double TLend_frm::currentMediaId() const
{
    const QVariant id = model()->value(grids()->focusedRow(), QStringLiteral("MEDIA_ID"));
    return id.isNull() ? -1 : id.toDouble();
}

int TLend_frm::currentLendId() const
{
    const QVariant id = model()->value(grids()->focusedRow(), QStringLiteral("LEND_ID"));
    return id.isNull() ? -1 : id.toInt();
}

bool TLend_frm::hasLoans() const
{
    return model()->recordCount() > 0;
}

void TLend_frm::rebuild(LoanFilter filter, int lendId)
{
    if (!HasDM1())
        return;
    const double focusedMedia = currentMediaId();
    const QString orderLine = m_lines.isEmpty() ? StoredLoanOrderLine() : lastSqlLine();
    const bool accent = ReadOptionBool(Option::AccentInsensitivity);
    const QVariantMap params{{QStringLiteral("SEARCHSTR"), QStringLiteral("%")}};
    m_filter = filter;
    m_filterLendId = lendId;
    m_lines = LoanListLines(filter, lendId, QDate::currentDate(), orderLine, accent);
    try {
        model()->open(DM1().MainConnection, m_lines.join(QLatin1Char('\n')), params);
    } catch (const FbError &) {
        // A stored order line the list cannot use: the borrower filter alone, by title.
        m_lines = LoanListLines(filter == LoanFilter::Borrower ? filter : LoanFilter::All, lendId, QDate::currentDate(),
                                DefaultLoanOrderLine(), accent);
        try {
            model()->open(DM1().MainConnection, m_lines.join(QLatin1Char('\n')), params);
        } catch (const FbError &e) {
            ShowErrorBox(QString(), QString(), e.message());
        }
    }
    reloadHistoryBorrowers();
    grids()->focusKey(QStringLiteral("MEDIA_ID"), focusedMedia >= 0 ? QVariant(focusedMedia) : QVariant());
    focusedRecordChanged();
    updateRecordCount();
    emit commandStateChanged();
    if (grids()->currentView())
        grids()->currentView()->setFocus();
}

void TLend_frm::ShowAll()
{
    grids()->clearFindText();
    rebuild(LoanFilter::All, -1);
}

void TLend_frm::ShowBorrowerLoans()
{
    const int lendId = currentLendId();
    if (lendId >= 0)
        rebuild(LoanFilter::Borrower, lendId);
}

void TLend_frm::ShowOverdueLoans()
{
    rebuild(LoanFilter::Overdue, -1);
}

void TLend_frm::sortDialog()
{
    if (const std::optional<QString> orderLine =
            ShowSortDialog(this, SortFieldsOf(SortContent::Loans), LoanDataSourceName()))
        applyOrderLine(*orderLine);
}

void TLend_frm::applyOrderLine(const QString &orderLine)
{
    if (m_lines.isEmpty() || !orderLine.trimmed().startsWith(QStringLiteral("order by"), Qt::CaseInsensitive))
        return;
    m_lines.last() = orderLine.trimmed();
    rebuild(m_filter, m_filterLendId);
}

EmptyViewText TLend_frm::emptyListText() const
{
    return {GetText(Txt::EmptyLoansTitle), GetText(Txt::EmptyLoansHint)};
}

void TLend_frm::focusedRecordChanged()
{
    const int row = grids()->focusedRow();
    const bool any = row >= 0;
    for (QPushButton *button : {btnReturn, btnReminder, btnBorrowerLoans, btnCall})
        button->setEnabled(any);
    btnOverdue->setEnabled(OverdueFilterOffered(m_filter, hasLoans()));
    lMoreDetails->setEnabled(any);
    m_details->setVisible(any);
    if (!any) {
        for (QLabel *label : {lTitle, lLendDate, lDueDate, lLendTo, lPhone, lComments})
            label->clear();
        lTitle->setToolTip(QString());
        ShowCover(imgCover, QImage());
        showMediumHistory(-1);
        return;
    }
    QImage cover;
    DecodeJpegField(model()->value(row, QStringLiteral("FRONTCOVER_BLOB")), &cover);
    ShowCover(imgCover, cover);
    const QString title = model()->text(row, QStringLiteral("TITLE"));
    lTitle->setText(title);
    lTitle->setToolTip(title);
    lLendDate->setText(GetText(158) + QStringLiteral(": ") + model()->text(row, QStringLiteral("LENDDATE")));
    const QString due = model()->text(row, QStringLiteral("LEND_RETURNDATE"));
    lDueDate->setText(due.isEmpty() ? QString() : GetText(160) + QStringLiteral(": ") + due);
    Borrower borrower;
    LoadBorrower(DM1().MainConnection, currentLendId(), &borrower);
    lLendTo->setText(borrower.name);
    lPhone->setText(borrower.phone);
    lComments->setText(borrower.comments);
    showBorrowerHistory(currentLendId());
    showMediumHistory(currentMediaId());
    if (lHistoryTitle->text().isEmpty())
        lHistoryTitle->setText(title);
}

void TLend_frm::ReturnLoanClick()
{
    QList<double> media;
    for (const int row : RecordLoopRows(grids()->selectedRows(), grids()->focusedRow()))
        media << model()->value(row, QStringLiteral("MEDIA_ID")).toDouble();
    if (media.isEmpty() || !HasDM1())
        return;
    {
        BusyCursor busy;
        setEnabled(false);
        ReturnLoansSkippingFailures(DM1().MainConnection, media);
        // The views read the loans anew when they open next.
        ViewDatasetsOf(DM1()).CloseViewDatasets();
        setEnabled(true);
    }
}

void TLend_frm::ReminderClick()
{
    const int lendId = currentLendId();
    if (lendId < 0 || !HasDM1())
        return;
    const Reminder reminder = ComposeReminder(DM1().MainConnection, lendId, QDate::currentDate());
    switch (reminder.state) {
    case ReminderState::NoEmail:
        userInterface().showMessage(MessageKind::Information, GetText(74), MessageButtons::Ok);
        return;
    case ReminderState::NoMailTexts:
        userInterface().showMessage(MessageKind::Information, GetText(1750), MessageButtons::Ok);
        return;
    case ReminderState::Ready:
        if (openAddress)
            openAddress(QUrl::fromEncoded(reminder.address.toLatin1(), QUrl::StrictMode));
        return;
    }
}

void TLend_frm::CallClick()
{
    const int row = grids()->focusedRow();
    if (row < 0)
        return;
    const QString number = CallNumber(model()->value(row, QStringLiteral("PHONE")).toString());
    if (number.isEmpty())
        return;
    // A telephone link first, the older calling programs' scheme second.
    for (const QString &scheme : {QStringLiteral("tel"), QStringLiteral("callto")}) {
        if (schemeHandled && schemeHandled(scheme) && openAddress &&
            openAddress(QUrl(scheme + QLatin1Char(':') + number)))
            return;
    }
    userInterface().showMessage(MessageKind::Information, NoCallProgramText(), MessageButtons::Ok);
}

void TLend_frm::MoreDetailsClick()
{
    const int lendId = currentLendId();
    if (lendId < 0)
        return;
    TLendMacro_frm::edit(this, lendId);
}

void TLend_frm::openEntry()
{
    const double mediaId = currentMediaId();
    if (mediaId < 0 || !editMedia)
        return;
    QList<double> media;
    for (int row = 0; row < model()->recordCount(); ++row)
        media << model()->value(row, QStringLiteral("MEDIA_ID")).toDouble();
    editMedia(mediaId, media);
}

void TLend_frm::groupBy(const QString &field)
{
    grids()->groupBy(field);
}

void TLend_frm::setThumbnailSize(int size)
{
    if (!HasDM1())
        return;
    grids()->setThumbnailSize(StoreThumbnailSize(DM1().MainConnection, size));
    rebuild(m_filter, m_filterLendId);
}

void TLend_frm::coverClicked()
{
    const double mediaId = currentMediaId();
    if (mediaId < 0 || !HasDM1())
        return;
    QImage picture;
    try {
        DecodeJpegField(FbQuery::scalar(DM1().MainConnection,
                                        QStringLiteral("select FRONTCOVER_BLOB from MEDIA_GFX where MEDIA_ID = ") +
                                            SqlKey(mediaId)),
                        &picture);
    } catch (const FbError &) {
    }
    if (picture.isNull())
        DecodeJpegField(model()->value(grids()->focusedRow(), QStringLiteral("FRONTCOVER_BLOB")), &picture);
    PreviewPicture(this, picture);
}

bool TLend_frm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == imgCover && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        coverClicked();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TLend_frm::storeState()
{
    if (m_stored)
        return;
    m_stored = true;
    storeListSettings();
    StoreLoanOrderLine(lastSqlLine());
}

void TLend_frm::closeEvent(QCloseEvent *event)
{
    storeState();
    QWidget::closeEvent(event);
}
