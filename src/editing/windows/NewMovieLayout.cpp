#include "editing/windows/NewMovie.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "database/DM1_u.h"
#include "editing/windows/CastCredits.h"
#include "editing/windows/FormFillers.h"
#include "editing/windows/NewMovieControls.h"
#include "reports/VideoFiles.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace EditorControls;

namespace {

QComboBox *distinctDropDown(int maxLength)
{
    auto *box = new QComboBox;
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->lineEdit()->setMaxLength(maxLength);
    return box;
}

QComboBox *lookupDropDown()
{
    auto *box = new QComboBox;
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

QSpinBox *spin(SpinRange range, int value)
{
    auto *box = new QSpinBox;
    box->setRange(range.minimum, range.maximum);
    box->setValue(value);
    return box;
}

QLineEdit *textField(int maxLength)
{
    auto *edit = new QLineEdit;
    edit->setMaxLength(maxLength);
    return edit;
}

QLineEdit *dateField()
{
    auto *edit = new QLineEdit;
    edit->setPlaceholderText(DateFieldFormat().toLower());
    // Wide enough for the longest date of the format, with room for the frame.
    const QString longest = FormatDateField(QDate(2000, 12, 28));
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(longest + QStringLiteral("MM")) + 12);
    return edit;
}

QWidget *row(std::initializer_list<QWidget *> widgets, bool stretch = false)
{
    auto *box = new QWidget;
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *w : widgets)
        layout->addWidget(w);
    if (stretch)
        layout->addStretch();
    return box;
}

QPushButton *smallButton(const QString &text)
{
    auto *button = new QPushButton(text);
    button->setFixedWidth(28);
    return button;
}

QString captionOf(const QString &caption)
{
    QString text = caption;
    text.remove(QLatin1Char('&'));
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text;
}

// The region code list: the position is what is stored.
} // namespace

void TNewMovie_frm::buildActions()
{
    auto make = [this](const QString &text, const QString &name, auto slot, const QKeySequence &key = {}) {
        auto *action = new QAction(text, this);
        action->setObjectName(name);
        if (!key.isEmpty()) {
            action->setShortcut(key);
            action->setShortcutContext(Qt::WindowShortcut);
        }
        addAction(action);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    actSave = make(
        QStringLiteral("Save"), QStringLiteral("actSave"), [this] { SaveClick(); }, QKeySequence(Qt::CTRL | Qt::Key_S));
    actSaveAndClose =
        make(QStringLiteral("&Save and Close"), QStringLiteral("actSaveAndClose"), &TNewMovie_frm::SaveAndCloseClick);
    actSaveAndNew =
        make(QStringLiteral("Save and New"), QStringLiteral("actSaveAndNew"), &TNewMovie_frm::SaveAndNewClick);
    actNewEntry = make(QStringLiteral("New Entry"), QStringLiteral("actNewEntry"), &TNewMovie_frm::NewEntryClick,
                       QKeySequence(Qt::CTRL | Qt::Key_N));
    actDelete = make(QStringLiteral("Delete"), QStringLiteral("actDelete"), &TNewMovie_frm::DeleteClick,
                     QKeySequence(Qt::CTRL | Qt::Key_D));
    actOpenPrevious =
        make(QStringLiteral("Open Previous"), QStringLiteral("actOpenPrevious"), &TNewMovie_frm::OpenPreviousClick);
    actOpenNext = make(QStringLiteral("Open Next"), QStringLiteral("actOpenNext"), &TNewMovie_frm::OpenNextClick);
    actNewContent =
        make(QStringLiteral("New Content"), QStringLiteral("actNewContent"), &TNewMovie_frm::NewContentClick);
    actContentsPane = make(QStringLiteral("Contents Pane"), QStringLiteral("actContentsPane"),
                           [this](bool on) { FContentsPane->setVisible(on); });
    actContentsPane->setCheckable(true);
    actSeriesPage = make(QStringLiteral("TV-Series Page"), QStringLiteral("actSeriesPage"), [this](bool on) {
        const int index = FTabs->indexOf(FSeriesTab);
        FTabs->setTabVisible(index, on);
    });
    actSeriesPage->setCheckable(true);
    actVisitImdb = make(QStringLiteral("Visit IMDB Page"), QStringLiteral("actVisitImdb"),
                        [this] { linkClick(EditorDialog::ImdbPage); });
    actRemoveImdb = make(QStringLiteral("Remove IMDb association"), QStringLiteral("actRemoveImdb"),
                         &TNewMovie_frm::RemoveImdbClick);
    actVisitRotten = make(QStringLiteral("Visit Rotten Tomatoes page"), QStringLiteral("actVisitRotten"),
                          [this] { linkClick(EditorDialog::RottenPage); });
    actRemoveFront = make(QStringLiteral("Remove Cover Art"), QStringLiteral("actRemoveFront"),
                          [this] { setCover(true, QImage()); });
    actRemoveBack = make(QStringLiteral("Remove Back Cover Art"), QStringLiteral("actRemoveBack"),
                         [this] { setCover(false, QImage()); });
    actCopyToClipboard = make(QStringLiteral("Copy Movie to Clipboard"), QStringLiteral("actCopyToClipboard"),
                              &TNewMovie_frm::CopyToClipboardClick);
    actMovieGroup = make(QStringLiteral("Movie Group..."), QStringLiteral("actMovieGroup"),
                         [this] { runDialog(EditorDialog::MovieGroup, QString(), nullptr); });
    actHelp = make(QStringLiteral("Reelnest Help"), QStringLiteral("actHelp"), &TNewMovie_frm::HelpClick,
                   QKeySequence(Qt::Key_F1));
    actAbout = make(QStringLiteral("About Reelnest"), QStringLiteral("actAbout"), &TNewMovie_frm::AboutClick);
    actClose = make(QStringLiteral("Close"), QStringLiteral("actClose"), [this] { close(); });

    actVisitImdb->setEnabled(false);
    actVisitRotten->setEnabled(HasEditorDialog(EditorDialog::RottenPage));
    actCopyToClipboard->setEnabled(HasEditorDialog(EditorDialog::CopyToClipboard));
    actMovieGroup->setEnabled(HasEditorDialog(EditorDialog::MovieGroup));
}

void TNewMovie_frm::buildWindow()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The cast tab's paste commands stand in the editor's menu too.
    FCastCredits = new TCastCredits(FOptions.useAutoFormat);
    connect(FCastCredits, &TCastCredits::changed, this, [this] { ChangesMadeToCurrentEntry = true; });
    actPasteCast = FCastCredits->pasteAction(CastGroup::Cast);
    actPasteCrew = FCastCredits->pasteAction(CastGroup::Crew);

    auto *bar = new QToolBar;
    bar->setObjectName(QStringLiteral("MovieRibbon"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addAction(actSave);
    bar->addAction(actSaveAndClose);
    bar->addAction(actSaveAndNew);
    bar->addSeparator();
    bar->addAction(actNewEntry);
    bar->addAction(actNewContent);
    bar->addAction(actDelete);
    bar->addSeparator();
    bar->addAction(actOpenPrevious);
    bar->addAction(actOpenNext);
    bar->addSeparator();
    bar->addAction(actContentsPane);
    bar->addAction(actSeriesPage);
    auto *more = new QToolButton;
    more->setText(QStringLiteral("More"));
    more->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(more);
    for (QAction *a : {actVisitImdb, actVisitRotten, actRemoveImdb})
        menu->addAction(a);
    menu->addSeparator();
    for (QAction *a : {actRemoveFront, actRemoveBack, actCopyToClipboard, actPasteCast, actPasteCrew, actMovieGroup})
        menu->addAction(a);
    menu->addSeparator();
    for (QAction *a : {actHelp, actAbout, actClose})
        menu->addAction(a);
    more->setMenu(menu);
    bar->addWidget(more);
    layout->addWidget(bar);

    FSplitter = new QSplitter(Qt::Horizontal);
    FSplitter->setObjectName(QStringLiteral("EditorSplitter"));
    FSplitter->setChildrenCollapsible(false);

    FContentsPane = new QWidget;
    FContentsPane->setObjectName(QStringLiteral("ContentsPane"));
    auto *paneLayout = new QVBoxLayout(FContentsPane);
    paneLayout->setContentsMargins(6, 6, 0, 6);
    FContentsList = new QListWidget;
    FContentsList->setObjectName(QStringLiteral("ContentsList"));
    FContentsList->setContextMenuPolicy(Qt::CustomContextMenu);
    FContentsList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FContentsList->setTextElideMode(Qt::ElideRight);
    paneLayout->addWidget(FContentsList);
    auto *addContent = new QPushButton(QStringLiteral("New Content"));
    addContent->setObjectName(QStringLiteral("btnNewContent"));
    auto *removeContent = new QPushButton(QStringLiteral("Delete"));
    removeContent->setObjectName(QStringLiteral("btnDeleteContent"));
    paneLayout->addWidget(row({addContent, removeContent}));
    connect(addContent, &QPushButton::clicked, this, &TNewMovie_frm::NewContentClick);
    connect(removeContent, &QPushButton::clicked, this, &TNewMovie_frm::DeleteContentClick);
    connect(FContentsList, &QListWidget::currentRowChanged, this, &TNewMovie_frm::contentRowChanged);
    connect(FContentsList, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu popup(this);
        popup.addAction(QStringLiteral("&Move Up"), this, &TNewMovie_frm::MoveUpClick);
        popup.addAction(QStringLiteral("&Move Down"), this, &TNewMovie_frm::MoveDownClick);
        popup.exec(FContentsList->viewport()->mapToGlobal(pos));
    });
    FSplitter->addWidget(FContentsPane);

    auto *main = new QWidget;
    auto *mainLayout = new QVBoxLayout(main);
    mainLayout->setContentsMargins(8, 8, 8, 4);
    auto *top = new QHBoxLayout;
    top->addWidget(buildMediumPanel(), 1);
    top->addWidget(buildCoverPanel());
    mainLayout->addLayout(top);

    FTabs = new QTabWidget;
    FTabs->setObjectName(QStringLiteral("EditorTabs"));
    FTabs->addTab(buildGeneralTab(), QStringLiteral("General"));
    FTabs->addTab(buildAdditionalTab(), QStringLiteral("Additional"));
    FTabs->addTab(buildPlotTab(), QStringLiteral("Plot"));
    FTabs->addTab(buildCastTab(), QStringLiteral("Cast and Credits"));
    FSeriesTab = buildSeriesTab();
    FTabs->addTab(FSeriesTab, QStringLiteral("TV-Series"));
    FTabs->addTab(buildAwardsTab(), QStringLiteral("Awards"));
    FTabs->addTab(buildTechDataTab(), QStringLiteral("Tech Data"));
    FTabs->addTab(buildCommentsTab(), QStringLiteral("Comments"));
    mainLayout->addWidget(FTabs, 1);
    // On a small screen the fields scroll instead of pushing the window past the screen's edge.
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("EditorScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(main);
    FSplitter->addWidget(scroll);
    FSplitter->setStretchFactor(1, 1);
    FSplitter->setSizes({158, 800});
    layout->addWidget(FSplitter, 1);

    FStatusBar = new QStatusBar;
    FStatusBar->setSizeGripEnabled(false);
    FGroupPanel = new QLabel;
    FGroupPanel->setObjectName(QStringLiteral("GroupPanel"));
    FDatesPanel = new QLabel;
    FDatesPanel->setObjectName(QStringLiteral("DatesPanel"));
    FStatusBar->addWidget(FGroupPanel, 1);
    FStatusBar->addWidget(FDatesPanel, 2);
    layout->addWidget(FStatusBar);
}

QWidget *TNewMovie_frm::buildMediumPanel()
{
    auto *box = new QGroupBox;
    box->setObjectName(QStringLiteral("MediumPanel"));
    auto *grid = new QGridLayout(box);
    grid->setHorizontalSpacing(8);

    edMediaTitle = textField(100);
    edMediaTitle->setObjectName(QStringLiteral("edMediaTitle"));
    spLength = spin(EntryRange::Length, MediumForm().length);
    spLength->setObjectName(QStringLiteral("spLength"));
    lblLength = new QLabel(QStringLiteral("Length:"));
    cbEdition = distinctDropDown(50);
    cbEdition->setObjectName(QStringLiteral("cbEdition"));
    edSeqNumber = textField(9);
    edSeqNumber->setObjectName(QStringLiteral("edSeqNumber"));
    auto *seqButton = smallButton(QStringLiteral("#"));
    seqButton->setObjectName(QStringLiteral("btnSeqNumber"));
    connect(seqButton, &QPushButton::clicked, this, &TNewMovie_frm::SeqNumberButtonClick);
    cbRegion = new QComboBox;
    cbRegion->setObjectName(QStringLiteral("cbRegion"));
    cbRegion->addItems(RegionCodeItems());
    edUPC = textField(13);
    edUPC->setObjectName(QStringLiteral("edUPC"));
    cbMediaType = new QComboBox;
    cbMediaType->setObjectName(QStringLiteral("cbMediaType"));
    auto *mediaTypeButton = dialogButton(QStringLiteral("..."), EditorDialog::MediaTypes);
    spDiscs = spin(EntryRange::Discs, 1);
    spDiscs->setObjectName(QStringLiteral("spDiscs"));
    cbLocation = distinctDropDown(40);
    cbLocation->setObjectName(QStringLiteral("cbLocation"));
    edBuyDate = dateField();
    edBuyDate->setObjectName(QStringLiteral("edBuyDate"));
    edPrice = textField(20);
    edPrice->setObjectName(QStringLiteral("edPrice"));
    edPrice->installEventFilter(this);
    cbStatus = distinctDropDown(25);
    cbStatus->setObjectName(QStringLiteral("cbStatus"));

    auto label = [](const QString &text, QWidget *buddy) {
        auto *caption = new QLabel(text);
        caption->setBuddy(buddy);
        return caption;
    };
    lblLength->setBuddy(spLength);
    grid->addWidget(label(QStringLiteral("Media Title:"), edMediaTitle), 0, 0);
    grid->addWidget(edMediaTitle, 0, 1, 1, 3);
    grid->addWidget(lblLength, 0, 4);
    grid->addWidget(spLength, 0, 5);
    grid->addWidget(label(QStringLiteral("Edition:"), cbEdition), 1, 0);
    grid->addWidget(cbEdition, 1, 1);
    grid->addWidget(label(QStringLiteral("Seq. Number:"), edSeqNumber), 1, 2);
    grid->addWidget(row({edSeqNumber, seqButton}), 1, 3);
    grid->addWidget(label(QStringLiteral("Region:"), cbRegion), 1, 4);
    grid->addWidget(cbRegion, 1, 5);
    grid->addWidget(label(QStringLiteral("Media Type:"), cbMediaType), 2, 0);
    grid->addWidget(row({cbMediaType, mediaTypeButton}), 2, 1);
    grid->addWidget(label(QStringLiteral("Discs:"), spDiscs), 2, 2);
    grid->addWidget(spDiscs, 2, 3);
    grid->addWidget(label(QStringLiteral("UPC:"), edUPC), 2, 4);
    grid->addWidget(edUPC, 2, 5);
    grid->addWidget(label(QStringLiteral("L&ocation:"), cbLocation), 3, 0);
    grid->addWidget(cbLocation, 3, 1);
    grid->addWidget(label(QStringLiteral("&Date Purchased:"), edBuyDate), 3, 2);
    grid->addWidget(edBuyDate, 3, 3);
    grid->addWidget(label(QStringLiteral("&Price:"), edPrice), 3, 4);
    auto *currency = new QLabel(FOptions.currencySymbol);
    grid->addWidget(row({currency, edPrice}), 3, 5);
    grid->addWidget(label(QStringLiteral("Stat&us:"), cbStatus), 4, 0);
    grid->addWidget(cbStatus, 4, 1);
    for (QComboBox *box : {cbEdition, cbMediaType, cbLocation, cbStatus})
        box->setMinimumWidth(170);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(5, 2);

    connect(edMediaTitle, &QLineEdit::editingFinished, this, &TNewMovie_frm::MediaTitleExit);
    connect(spDiscs, &QSpinBox::editingFinished, this, &TNewMovie_frm::DiscsExit);
    connect(cbMediaType, &QComboBox::currentIndexChanged, this, [this] {
        if (!FLoading)
            applyMediaType();
    });
    autoFormat(cbEdition->lineEdit());
    autoFormat(cbLocation->lineEdit());
    autoFormat(cbStatus->lineEdit());
    return box;
}

// A cover box: the picture, a click shows it enlarged, its menu changes, pastes or removes it,
// and a picture dropped on it replaces it.
QWidget *TNewMovie_frm::buildCoverPanel()
{
    auto *panel = new QWidget;
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const bool front : {true, false}) {
        auto *column = new QVBoxLayout;
        auto *image = new QLabel;
        image->setObjectName(front ? QStringLiteral("imgFront") : QStringLiteral("imgBack"));
        image->setFixedSize(100, 142);
        image->setFrameShape(QFrame::StyledPanel);
        image->setAlignment(Qt::AlignCenter);
        image->setAcceptDrops(true);
        image->setContextMenuPolicy(Qt::CustomContextMenu);
        image->installEventFilter(this);
        auto *add = new QPushButton(QStringLiteral("Add Cover Art"));
        add->setObjectName(front ? QStringLiteral("btnAddFront") : QStringLiteral("btnAddBack"));
        connect(add, &QPushButton::clicked, this, [this, front] { addCoverClick(front); });
        connect(image, &QWidget::customContextMenuRequested, this, [this, image, front](const QPoint &pos) {
            QMenu popup(this);
            popup.addAction(QStringLiteral("Change Picture..."), this, [this, front] { addCoverClick(front); });
            popup.addAction(QStringLiteral("Paste Picture"), this, [this, front] { pasteCover(front); });
            popup.addAction(QStringLiteral("Remove Picture"), this, [this, front] { setCover(front, QImage()); });
            popup.exec(image->mapToGlobal(pos));
        });
        column->addWidget(image);
        column->addWidget(add);
        layout->addLayout(column);
        (front ? imgFront : imgBack) = image;
        (front ? btnAddFront : btnAddBack) = add;
    }
    return panel;
}

QPushButton *TNewMovie_frm::dialogButton(const QString &text, EditorDialog dialog, const QString &table)
{
    QPushButton *button = text == QLatin1String("...") ? smallButton(text) : new QPushButton(text);
    if (text != QLatin1String("..."))
        button->setMinimumWidth(button->sizeHint().width());
    button->setProperty("editorDialog", static_cast<int>(dialog));
    button->setEnabled(HasEditorDialog(dialog));
    connect(button, &QPushButton::clicked, this, [this, dialog, table] { runDialog(dialog, table, nullptr); });
    FDialogButtons << button;
    return button;
}

QWidget *TNewMovie_frm::buildGeneralTab()
{
    auto *page = new QWidget;
    auto *columns = new QHBoxLayout(page);
    auto *left = new QFormLayout;
    auto *right = new QFormLayout;
    columns->addLayout(left, 3);
    columns->addSpacing(12);
    columns->addLayout(right, 2);

    edMovieTitle = textField(100);
    edMovieTitle->setObjectName(QStringLiteral("edMovieTitle"));
    edTagline = textField(255);
    edTagline->setObjectName(QStringLiteral("edTagline"));
    edOrigTitle = textField(100);
    edOrigTitle->setObjectName(QStringLiteral("edOrigTitle"));
    spRunningTime = spin(EntryRange::RunningTime, ContentForm().runningTime);
    spRunningTime->setObjectName(QStringLiteral("spRunningTime"));
    edReleaseDate = dateField();
    edReleaseDate->setObjectName(QStringLiteral("edReleaseDate"));
    edTheatreDate = dateField();
    edTheatreDate->setObjectName(QStringLiteral("edTheatreDate"));
    cbStudio = distinctDropDown(50);
    cbStudio->setObjectName(QStringLiteral("cbStudio"));
    cbCertification = lookupDropDown();
    cbCertification->setObjectName(QStringLiteral("cbCertification"));
    lblImdb = new QLabel;
    lblImdb->setObjectName(QStringLiteral("lblImdb"));
    edTrailer = textField(255);
    edTrailer->setObjectName(QStringLiteral("edTrailer"));
    auto *browse = smallButton(QStringLiteral("..."));
    browse->setToolTip(GetText(Txt::Browse));
    auto *playTrailer = smallButton(QStringLiteral("▶"));
    connect(browse, &QPushButton::clicked, this, &TNewMovie_frm::TrailerBrowseClick);
    connect(playTrailer, &QPushButton::clicked, this, &TNewMovie_frm::TrailerPlayClick);
    edBudget = textField(20);
    edBudget->setObjectName(QStringLiteral("edBudget"));
    edGross = textField(20);
    edGross->setObjectName(QStringLiteral("edGross"));
    spDisc = spin({1, 1}, 1);
    spDisc->setObjectName(QStringLiteral("spDisc"));
    edProductionYear = textField(4);
    edProductionYear->setObjectName(QStringLiteral("edProductionYear"));
    edProductionYear->setMaximumWidth(60);
    edProductionYear->installEventFilter(this);
    edMovieFiles = new QLineEdit;
    edMovieFiles->setObjectName(QStringLiteral("edMovieFiles"));
    edMovieFiles->setReadOnly(true);
    btnMovieFiles = dialogButton(QStringLiteral("..."), EditorDialog::MovieFiles);
    btnPlay = smallButton(QStringLiteral("▶"));
    btnPlay->setEnabled(false);
    connect(btnPlay, &QPushButton::clicked, this, [this] {
        if (edMovieFiles->text().trimmed().isEmpty() ||
            !PlayMovie(DM1().MainConnection, false, FEditor.currentMovieId(),
                       [](const QUrl &file) { return QDesktopServices::openUrl(file); }))
            return;
        chkWatched->setChecked(true);
        edLastWatched->setText(FormatDateField(QDate::currentDate()));
    });
    edLastWatched = dateField();
    edLastWatched->setObjectName(QStringLiteral("edLastWatched"));
    spRating = spin(EntryRange::Rating, 0);
    spRating->setObjectName(QStringLiteral("spRating"));
    spRating->setSuffix(QStringLiteral(" / 10"));
    spDeck = spin(EntryRange::DeckOrSlot, 0);
    spDeck->setObjectName(QStringLiteral("spDeck"));
    spSlot = spin(EntryRange::DeckOrSlot, 0);
    spSlot->setObjectName(QStringLiteral("spSlot"));
    cbOwner = distinctDropDown(25);
    cbOwner->setObjectName(QStringLiteral("cbOwner"));
    chkWatched = new QCheckBox(QStringLiteral("Movie has been watched"));
    chkWatched->setObjectName(QStringLiteral("chkWatched"));
    chkFeaturesWatched = new QCheckBox(QStringLiteral("Special Features has been watched"));
    chkFeaturesWatched->setObjectName(QStringLiteral("chkFeaturesWatched"));

    auto *minutes = new QLabel(QStringLiteral("min"));
    left->addRow(QStringLiteral("Movie Title:"), edMovieTitle);
    left->addRow(QStringLiteral("Tagline:"), edTagline);
    left->addRow(QStringLiteral("Original Title:"), edOrigTitle);
    left->addRow(QStringLiteral("Running Time:"), row({spRunningTime, minutes}, true));
    left->addRow(QStringLiteral("Release Date:"),
                 row({edReleaseDate, new QLabel(QStringLiteral("Theatre Date:")), edTheatreDate}, true));
    left->addRow(QStringLiteral("Studio:"), cbStudio);
    left->addRow(QStringLiteral("Certification:"),
                 row({cbCertification, dialogButton(QStringLiteral("..."), EditorDialog::LookupEditor,
                                                    QStringLiteral("CERTIFICATIONLIST"))}));
    left->addRow(QStringLiteral("IMDb:"), lblImdb);
    left->addRow(QStringLiteral("Trailer:"), row({edTrailer, browse, playTrailer}));
    left->addRow(QStringLiteral("Movie File(s):"), row({edMovieFiles, btnMovieFiles, btnPlay}));

    right->addRow(QStringLiteral("Budget:"), row({new QLabel(FOptions.currencySymbol), edBudget}));
    right->addRow(QStringLiteral("Gross Revenue:"), row({new QLabel(FOptions.currencySymbol), edGross}));
    right->addRow(QStringLiteral("Disc:"), row({spDisc}, true));
    right->addRow(QStringLiteral("Production Year:"), row({edProductionYear}, true));
    right->addRow(QStringLiteral("Last Watched:"), row({edLastWatched}, true));
    right->addRow(QStringLiteral("Rating:"), row({spRating}, true));
    auto *changer = new QGroupBox(QStringLiteral("Disc Changer"));
    auto *changerLayout = new QHBoxLayout(changer);
    changerLayout->addWidget(new QLabel(QStringLiteral("Deck:")));
    changerLayout->addWidget(spDeck);
    changerLayout->addWidget(new QLabel(QStringLiteral("Slot:")));
    changerLayout->addWidget(spSlot);
    right->addRow(changer);
    right->addRow(QStringLiteral("Owner:"), cbOwner);
    right->addRow(chkWatched);
    right->addRow(chkFeaturesWatched);

    connect(edMovieTitle, &QLineEdit::editingFinished, this, &TNewMovie_frm::MovieTitleExit);
    connect(edLastWatched, &QLineEdit::editingFinished, this, &TNewMovie_frm::LastWatchedExit);
    connect(cbCertification, &QComboBox::currentTextChanged, this, [this](const QString &name) {
        if (!FLoading)
            ShowLookupDescriptionHint(QStringLiteral("CERTIFICATIONLIST"), QStringLiteral("CERTIFICATION_ID"), name,
                                      cbCertification);
    });
    for (QLineEdit *edit : {edMovieTitle, edTagline, edOrigTitle, cbStudio->lineEdit(), cbOwner->lineEdit()})
        autoFormat(edit);
    return page;
}

QWidget *TNewMovie_frm::buildListBox(const QString &caption, QListWidget *&list, EditorDialog addDialog,
                                     const QString &table, bool withLookupEditor)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *head = new QHBoxLayout;
    head->addWidget(new QLabel(caption), 1);
    list = new QListWidget;
    list->setObjectName(QStringLiteral("lst") + captionOf(caption).remove(QLatin1Char(' ')));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QListWidget *target = list;
    auto *add = smallButton(QStringLiteral("+"));
    add->setObjectName(list->objectName() + QStringLiteral("Add"));
    add->setProperty("editorDialog", static_cast<int>(addDialog));
    add->setEnabled(HasEditorDialog(addDialog));
    FDialogButtons << add;
    connect(add, &QPushButton::clicked, this,
            [this, addDialog, table, target] { runDialog(addDialog, table, target); });
    head->addWidget(add);
    if (withLookupEditor)
        head->addWidget(dialogButton(QStringLiteral("..."), EditorDialog::LookupEditor, table));
    auto *remove = smallButton(QStringLiteral("−"));
    remove->setObjectName(list->objectName() + QStringLiteral("Remove"));
    connect(remove, &QPushButton::clicked, this, [this, target] {
        const QList<QListWidgetItem *> selected = target->selectedItems();
        if (selected.isEmpty())
            return;
        qDeleteAll(selected);
        FieldChange();
    });
    head->addWidget(remove);
    layout->addLayout(head);
    layout->addWidget(list, 1);
    return box;
}

QWidget *TNewMovie_frm::buildAdditionalTab()
{
    auto *page = new QWidget;
    auto *columns = new QHBoxLayout(page);
    auto *left = new QFormLayout;
    cbOrigLanguage = lookupDropDown();
    cbOrigLanguage->setObjectName(QStringLiteral("cbOrigLanguage"));
    edOfficialSite = textField(200);
    edOfficialSite->setObjectName(QStringLiteral("edOfficialSite"));
    auto *openSite = smallButton(QStringLiteral("↗"));
    connect(openSite, &QPushButton::clicked, this, &TNewMovie_frm::OfficialSiteClick);
    cbCountry = lookupDropDown();
    cbCountry->setObjectName(QStringLiteral("cbCountry"));
    cbDownloadType = distinctDropDown(50);
    cbDownloadType->setObjectName(QStringLiteral("cbDownloadType"));
    edDownloadCode = textField(50);
    edDownloadCode->setObjectName(QStringLiteral("edDownloadCode"));
    spRotten = spin(EntryRange::RottenRating, 0);
    spRotten->setObjectName(QStringLiteral("spRotten"));
    spImdbRating = new QDoubleSpinBox;
    spImdbRating->setObjectName(QStringLiteral("spImdbRating"));
    spImdbRating->setRange(EntryRange::ImdbRating.minimum, EntryRange::ImdbRating.maximum);
    spImdbRating->setSingleStep(0.1);
    spImdbRating->setDecimals(EntryRange::ImdbRatingDecimals);
    spImdbRating->setSuffix(QStringLiteral(" / 10"));
    chk3D = new QCheckBox(QStringLiteral("3D"));
    chk3D->setObjectName(QStringLiteral("chk3D"));
    chk4K = new QCheckBox(QStringLiteral("4K"));
    chk4K->setObjectName(QStringLiteral("chk4K"));

    left->addRow(QStringLiteral("Original Language:"),
                 row({cbOrigLanguage, dialogButton(QStringLiteral("..."), EditorDialog::LookupEditor,
                                                   QStringLiteral("LANGUAGELIST"))}));
    left->addRow(QStringLiteral("Official Site:"), row({edOfficialSite, openSite}));
    left->addRow(QStringLiteral("Country:"),
                 row({cbCountry,
                      dialogButton(QStringLiteral("..."), EditorDialog::LookupEditor, QStringLiteral("COUNTRYLIST"))}));
    auto *download = new QGroupBox(QStringLiteral("Digital Download"));
    auto *downloadLayout = new QFormLayout(download);
    downloadLayout->addRow(QStringLiteral("Type:"), cbDownloadType);
    downloadLayout->addRow(QStringLiteral("Code:"), edDownloadCode);
    left->addRow(download);
    left->addRow(QStringLiteral("Rotten Tomatoes:"), row({spRotten}, true));
    left->addRow(QStringLiteral("IMDb rating:"), row({spImdbRating}, true));
    left->addRow(row({chk3D, chk4K}, true));
    columns->addLayout(left, 2);

    auto *lists = new QGridLayout;
    lists->addWidget(
        buildListBox(QStringLiteral("Genres:"), lstGenres, EditorDialog::PickList, QStringLiteral("GENRELIST"), true),
        0, 0);
    lists->addWidget(buildListBox(QStringLiteral("Video Formats:"), lstFormats, EditorDialog::PickList,
                                  QStringLiteral("FORMATLIST"), true),
                     0, 1);
    lists->addWidget(buildListBox(QStringLiteral("Special Features:"), lstFeatures, EditorDialog::ListText,
                                  QStringLiteral("FEATURES"), false),
                     0, 2);
    lists->addWidget(buildListBox(QStringLiteral("Audio Formats:"), lstLanguages, EditorDialog::AudioFormat,
                                  QStringLiteral("LANGUAGE"), false),
                     1, 0);
    lists->addWidget(buildListBox(QStringLiteral("Subtitles:"), lstSubtitles, EditorDialog::PickList,
                                  QStringLiteral("LANGUAGELIST"), true),
                     1, 1);
    lists->addWidget(buildListBox(QStringLiteral("Keywords:"), lstKeywords, EditorDialog::PickList,
                                  QStringLiteral("KEYWORDLIST"), true),
                     1, 2);
    columns->addLayout(lists, 3);
    autoFormat(cbDownloadType->lineEdit());
    return page;
}

QWidget *TNewMovie_frm::buildPlotTab()
{
    auto *page = new QWidget;
    auto *layout = new QFormLayout(page);
    edPlotOutline = textField(255);
    edPlotOutline->setObjectName(QStringLiteral("edPlotOutline"));
    mmPlot = new QPlainTextEdit;
    mmPlot->setObjectName(QStringLiteral("mmPlot"));
    layout->addRow(QStringLiteral("Plot Outline:"), edPlotOutline);
    layout->addRow(QStringLiteral("Plot:"), mmPlot);
    return page;
}

QWidget *TNewMovie_frm::buildCastTab()
{
    return FCastCredits;
}

// A detail grid of a tab: whole rows selected, read-only, Enter and a double click act as
// "Properties".
QTableWidget *TNewMovie_frm::detailGrid(const QString &name, const QStringList &headers, EditorDialog dialog)
{
    auto *grid = new QTableWidget(0, int(headers.size()));
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels(headers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->installEventFilter(this);
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this, dialog] { detailPropertiesClick(dialog); });
    return grid;
}

// "&New...", "P&roperties" and "Delete" beside a detail grid.
QVBoxLayout *TNewMovie_frm::detailButtons(EditorDialog dialog)
{
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(dialogButton(QStringLiteral("&New..."), dialog));
    auto *properties = new QPushButton(QStringLiteral("P&roperties"));
    properties->setProperty("editorDialog", static_cast<int>(dialog));
    properties->setEnabled(HasEditorDialog(dialog));
    FDialogButtons << properties;
    connect(properties, &QPushButton::clicked, this, [this, dialog] { detailPropertiesClick(dialog); });
    buttons->addWidget(properties);
    auto *remove = new QPushButton(QStringLiteral("Delete"));
    remove->setObjectName(QStringLiteral("btnDelete%1").arg(static_cast<int>(dialog)));
    connect(remove, &QPushButton::clicked, this, [this, dialog] { detailDeleteClick(dialog); });
    buttons->addWidget(remove);
    return buttons;
}

QWidget *TNewMovie_frm::buildSeriesTab()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *fields = new QFormLayout;
    cbSeriesName = distinctDropDown(50);
    cbSeriesName->setObjectName(QStringLiteral("cbSeriesName"));
    spSeason = spin(EntryRange::Season, 0);
    spSeason->setObjectName(QStringLiteral("spSeason"));
    fields->addRow(QStringLiteral("Series Name:"), cbSeriesName);
    fields->addRow(QStringLiteral("Season:"), row({spSeason}, true));
    layout->addLayout(fields);
    grdEpisodes = detailGrid(QStringLiteral("grdEpisodes"),
                             {QStringLiteral("#"), QStringLiteral("Name"), QStringLiteral("Running Time"),
                              QStringLiteral("Last Watched"), QStringLiteral("File"), QStringLiteral("Plot"),
                              GetText(Txt::AirDate), QStringLiteral("Rating")},
                             EditorDialog::Episodes);
    grdEpisodes->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grdEpisodes->setContextMenuPolicy(Qt::ActionsContextMenu);
    const auto menuAction = [this](const QString &text, auto slot) {
        auto *act = new QAction(text, grdEpisodes);
        connect(act, &QAction::triggered, this, slot);
        grdEpisodes->addAction(act);
    };
    menuAction(QStringLiteral("Open"), [this] { detailPropertiesClick(EditorDialog::Episodes); });
    menuAction(QStringLiteral("New"), [this] { runDialog(EditorDialog::Episodes, QString(), nullptr); });
    menuAction(QStringLiteral("Delete"), [this] { detailDeleteClick(EditorDialog::Episodes); });
    menuAction(QStringLiteral("Play Episode"), [this] { PlayEpisodeClick(); });
    auto *buttons = detailButtons(EditorDialog::Episodes);
    auto *folder = new QPushButton(QStringLiteral("Select Folder"));
    folder->setObjectName(QStringLiteral("btnSelectFolder"));
    connect(folder, &QPushButton::clicked, this, &TNewMovie_frm::SelectFolderClick);
    buttons->addWidget(folder);
    buttons->addStretch();
    auto *grid = new QHBoxLayout;
    grid->addWidget(grdEpisodes, 1);
    grid->addLayout(buttons);
    layout->addLayout(grid, 1);
    autoFormat(cbSeriesName->lineEdit());
    return page;
}

QWidget *TNewMovie_frm::buildAwardsTab()
{
    auto *page = new QWidget;
    auto *layout = new QHBoxLayout(page);
    grdAwards = detailGrid(QStringLiteral("grdAwards"),
                           {GetText(Txt::OrganizationCaption), QStringLiteral("Award Name"), GetText(Txt::YearCaption),
                            QStringLiteral("Result"), GetText(Txt::CategoryCaption), QStringLiteral("Note")},
                           EditorDialog::Awards);
    grdAwards->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(grdAwards, &QTableWidget::currentCellChanged, this, [this] { reloadRecipients(); });
    grdRecipients = new QTableWidget(0, 2);
    grdRecipients->setObjectName(QStringLiteral("grdRecipients"));
    grdRecipients->setHorizontalHeaderLabels({GetText(Txt::NameCaption), QStringLiteral("Note")});
    grdRecipients->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRecipients->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdRecipients->verticalHeader()->hide();
    grdRecipients->horizontalHeader()->setStretchLastSection(true);
    connect(grdRecipients, &QTableWidget::cellDoubleClicked, this, &TNewMovie_frm::RecipientDoubleClick);
    layout->addWidget(grdAwards, 3);
    layout->addWidget(grdRecipients, 1);
    auto *buttons = detailButtons(EditorDialog::Awards);
    buttons->addStretch();
    layout->addLayout(buttons);
    return page;
}

QWidget *TNewMovie_frm::buildTechDataTab()
{
    auto *page = new QWidget;
    auto *layout = new QHBoxLayout(page);
    grdTechData = detailGrid(QStringLiteral("grdTechData"), {QStringLiteral("Type"), QStringLiteral("Value")},
                             EditorDialog::TechnicalData);
    auto *buttons = detailButtons(EditorDialog::TechnicalData);
    buttons->addWidget(dialogButton(QStringLiteral("Read from Video File..."), EditorDialog::VideoFileData));
    buttons->addStretch();
    layout->addWidget(grdTechData, 2);
    layout->addLayout(buttons);
    auto *locations = buildListBox(QStringLiteral("Filming Locations:"), lstFilmingLocations, EditorDialog::ListText,
                                   QStringLiteral("FILMINGLOCATION"), false);
    auto *map = new QPushButton(QStringLiteral("Map"));
    map->setObjectName(QStringLiteral("btnShowOnMap"));
    map->setToolTip(QStringLiteral("Show location on map"));
    connect(map, &QPushButton::clicked, this, &TNewMovie_frm::ShowOnMapClick);
    qobject_cast<QBoxLayout *>(locations->layout()->itemAt(0)->layout())->insertWidget(1, map);
    layout->addWidget(locations, 1);
    layout->addWidget(buildListBox(QStringLiteral("Soundtrack:"), lstSoundtrack, EditorDialog::SoundtrackTrack,
                                   QStringLiteral("SOUNDTRACK"), false),
                      1);
    return page;
}

QWidget *TNewMovie_frm::buildCommentsTab()
{
    auto *page = new QWidget;
    auto *layout = new QFormLayout(page);
    mmComments = new QPlainTextEdit;
    mmComments->setObjectName(QStringLiteral("mmComments"));
    mmTrivia = new QPlainTextEdit;
    mmTrivia->setObjectName(QStringLiteral("mmTrivia"));
    layout->addRow(QStringLiteral("Comments:"), mmComments);
    layout->addRow(QStringLiteral("Trivia:"), mmTrivia);
    return page;
}

void TNewMovie_frm::fillDropDowns()
{
    FLoading = true;
    fillLookupList(cbMediaType, QStringLiteral("MEDIATYPE"));
    fillLookupList(cbCountry, QStringLiteral("COUNTRYLIST"));
    fillLookupList(cbCertification, QStringLiteral("CERTIFICATIONLIST"));
    fillLookupList(cbOrigLanguage, QStringLiteral("LANGUAGELIST"));
    FillDistinctValues(cbLocation, QStringLiteral("MEDIA"), QStringLiteral("LOCATION"));
    FillDistinctValues(cbStatus, QStringLiteral("MEDIA"), QStringLiteral("STATUS"));
    FillDistinctValues(cbSeriesName, QStringLiteral("MOVIE"), QStringLiteral("SERIESNAME"));
    FillDistinctValues(cbEdition, QStringLiteral("MEDIA"), QStringLiteral("EDITION"));
    FillDistinctValues(cbStudio, QStringLiteral("MOVIE"), QStringLiteral("STUDIO"));
    FillDistinctValues(cbOwner, QStringLiteral("MEDIA"), QStringLiteral("MEDIAOWNER"));
    FillDistinctValues(cbDownloadType, QStringLiteral("MOVIE"), QStringLiteral("DOWNLOAD_TYPE"));
    FLoading = false;
}
