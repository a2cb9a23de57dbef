/*
 * Builds the movie editor's widgets and wires them to its slots. buildActions creates the commands
 * and their shortcuts, and buildWindow then places them in a toolbar and a More menu, so it must
 * run second. buildWindow also lays out the contents pane beside a scrolling main area, which
 * holds the medium panel, the cover boxes and eight tabs, with a status bar below. Each build
 * method assigns member pointers that the editor's other methods read. Buttons that open editor
 * dialogs gather in FDialogButtons, and detail grids register their button-state updates in
 * FDetailButtonStates. fillDropDowns fills the drop-downs from the database with FLoading set.
 */
#include "editing/windows/NewMovie.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/windows/ReflowGrid.h"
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

// A drop-down whose width follows its column, not its longest value, so that a long stored value
// cannot widen the window.
QComboBox *dropDown()
{
    auto *box = new QComboBox;
    // With this policy the size hint is about ten characters wide, whatever the items are.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(10);
    return box;
}

// Editable, but NoInsert keeps typed text out of the item list; maxLength caps what can be typed
// (50 for edition, 25 for status).
QComboBox *distinctDropDown(int maxLength)
{
    auto *box = dropDown();
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->lineEdit()->setMaxLength(maxLength);
    return box;
}

// The same as distinctDropDown without a length cap.
QComboBox *lookupDropDown()
{
    auto *box = dropDown();
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

// The range is set before the value because setValue clamps to the current range. Under the
// default 0..99 range, a starting value of 120 would otherwise become 99.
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
    ShapeDateField(edit);
    return edit;
}

// Zero margins let the row line up with single widgets in a form. stretch pushes the widgets to
// the left instead of widening them.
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

// A tab page filled by a grid of columns that reflow with its width.
ReflowGrid *reflowingColumns(QWidget *page, int maxColumns)
{
    // The grid takes stretch 1, so it fills the page below any other content.
    auto *layout = new QVBoxLayout(page);
    auto *columns = new ReflowGrid(maxColumns);
    layout->addWidget(columns, 1);
    return columns;
}

// One column of such a page: a widget whose layout has no margins of its own.
template <typename Layout> Layout *columnLayout(QWidget *&column)
{
    // The caller passes a null QWidget pointer by reference and gets back both the column widget
    // and its layout.
    column = new QWidget;
    auto *layout = new Layout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

// An amount field behind the currency symbol, when there is one.
QWidget *amountRow(const QString &currencySymbol, QLineEdit *amount)
{
    // With no currency symbol the amount field stands alone in its row.
    return currencySymbol.isEmpty() ? row({amount}) : row({new QLabel(currencySymbol), amount});
}

QPushButton *smallButton(const QString &text)
{
    auto *button = new QPushButton(text);
    // 28 pixels fits a one-glyph button such as "...", "#", "+" or "▶".
    button->setFixedWidth(28);
    return button;
}

// A cover box: the size of a small cover, so that two fit beside the medium's fields at the
// editor's default width.
constexpr QSize kCoverSize(92, 130);

} // namespace

void TNewMovie_frm::buildActions()
{
    // Window-wide shortcuts fire from any field in the dialog. Adding the action to the dialog
    // keeps its shortcut live even when it sits only inside a menu. slot may be a member pointer
    // or a lambda.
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
        GetText(Txt::SaveCaption), QStringLiteral("actSave"), [this] { SaveClick(); },
        QKeySequence(Qt::CTRL | Qt::Key_S));
    actSaveAndClose =
        make(GetText(Txt::SaveAndClose), QStringLiteral("actSaveAndClose"), &TNewMovie_frm::SaveAndCloseClick);
    actSaveAndNew = make(GetText(Txt::SaveAndNew), QStringLiteral("actSaveAndNew"), &TNewMovie_frm::SaveAndNewClick);
    actNewEntry = make(GetText(Txt::NewEntry), QStringLiteral("actNewEntry"), &TNewMovie_frm::NewEntryClick,
                       QKeySequence(Qt::CTRL | Qt::Key_N));
    actDelete = make(GetText(Txt::DeleteCaption), QStringLiteral("actDelete"), &TNewMovie_frm::DeleteClick,
                     QKeySequence(Qt::CTRL | Qt::Key_D));
    actOpenPrevious =
        make(GetText(Txt::OpenPrevious), QStringLiteral("actOpenPrevious"), &TNewMovie_frm::OpenPreviousClick);
    actOpenNext = make(GetText(Txt::OpenNext), QStringLiteral("actOpenNext"), &TNewMovie_frm::OpenNextClick);
    actNewContent = make(GetText(Txt::NewContent), QStringLiteral("actNewContent"), &TNewMovie_frm::NewContentClick);
    // A checkable action's triggered signal carries the new checked state, so the pane follows the
    // toggle directly.
    actContentsPane = make(GetText(Txt::ContentsPane), QStringLiteral("actContentsPane"),
                           [this](bool on) { FContentsPane->setVisible(on); });
    actContentsPane->setCheckable(true);
    // The index is looked up at each toggle, so it stays right whatever order the tabs were added
    // in.
    actSeriesPage = make(GetText(Txt::SeriesPage), QStringLiteral("actSeriesPage"), [this](bool on) {
        const int index = FTabs->indexOf(FSeriesTab);
        FTabs->setTabVisible(index, on);
    });
    actSeriesPage->setCheckable(true);
    actVisitImdb = make(GetText(Txt::VisitImdbPage), QStringLiteral("actVisitImdb"),
                        [this] { linkClick(EditorDialog::ImdbPage); });
    actRemoveImdb =
        make(GetText(Txt::RemoveImdbAssociation), QStringLiteral("actRemoveImdb"), &TNewMovie_frm::RemoveImdbClick);
    actVisitRotten = make(GetText(Txt::VisitRottenPage), QStringLiteral("actVisitRotten"),
                          [this] { linkClick(EditorDialog::RottenPage); });
    actRemoveFront = make(GetTextWithArg(Txt::RemoveItem, GetText(Txt::CoverArtCaption)),
                          QStringLiteral("actRemoveFront"), [this] { setCover(true, QImage()); });
    actRemoveBack = make(GetTextWithArg(Txt::RemoveItem, GetText(Txt::BackCoverArt)), QStringLiteral("actRemoveBack"),
                         [this] { setCover(false, QImage()); });
    actCopyToClipboard = make(GetText(Txt::CopyMovieToClipboard), QStringLiteral("actCopyToClipboard"),
                              &TNewMovie_frm::CopyToClipboardClick);
    actMovieGroup = make(GetText(Txt::MovieGroupCaption) + QStringLiteral("..."), QStringLiteral("actMovieGroup"),
                         [this] { runDialog(EditorDialog::MovieGroup, QString(), nullptr); });
    // Carries the same "editorDialog" property as the dialog buttons, tagging the action with the
    // dialog it opens.
    actMovieGroup->setProperty("editorDialog", static_cast<int>(EditorDialog::MovieGroup));
    actHelp = make(GetText(Txt::Help), QStringLiteral("actHelp"), &TNewMovie_frm::HelpClick, QKeySequence(Qt::Key_F1));
    actAbout = make(GetText(Txt::AboutReelnest), QStringLiteral("actAbout"), &TNewMovie_frm::AboutClick);
    actClose = make(GetText(Txt::Close), QStringLiteral("actClose"), [this] { close(); });

    // Visiting the IMDb page starts disabled. The other three follow HasEditorDialog once, at
    // build time.
    actVisitImdb->setEnabled(false);
    actVisitRotten->setEnabled(HasEditorDialog(EditorDialog::RottenPage));
    actCopyToClipboard->setEnabled(HasEditorDialog(EditorDialog::CopyToClipboard));
    actMovieGroup->setEnabled(HasEditorDialog(EditorDialog::MovieGroup));
}

void TNewMovie_frm::buildWindow()
{
    auto *layout = new QVBoxLayout(this);
    // No margins or spacing, so the toolbar and the status bar reach the window's edges.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The cast tab's paste commands stand in the editor's menu too.
    FCastCredits = new TCastCredits(FOptions.useAutoFormat);
    // Cast and credits changes set the flag directly, without FieldChange and its FLoading check.
    connect(FCastCredits, &TCastCredits::changed, this, [this] { ChangesMadeToCurrentEntry = true; });
    // The paste actions belong to FCastCredits; they are added to the More menu below so they also
    // work from the editor.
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
    more->setText(GetText(Txt::MoreCommands));
    // InstantPopup opens the menu on a plain click, with no separate arrow.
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
    // Neither pane can be dragged down to nothing.
    FSplitter->setChildrenCollapsible(false);

    FContentsPane = new QWidget;
    FContentsPane->setObjectName(QStringLiteral("ContentsPane"));
    auto *paneLayout = new QVBoxLayout(FContentsPane);
    paneLayout->setContentsMargins(6, 6, 0, 6);
    FContentsList = new QListWidget;
    FContentsList->setObjectName(QStringLiteral("ContentsList"));
    FContentsList->setContextMenuPolicy(Qt::CustomContextMenu);
    // No horizontal scrolling; long content names are cut off with an ellipsis at the right.
    FContentsList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FContentsList->setTextElideMode(Qt::ElideRight);
    paneLayout->addWidget(FContentsList);
    auto *addContent = new QPushButton(GetText(Txt::NewContent));
    addContent->setObjectName(QStringLiteral("btnNewContent"));
    auto *removeContent = new QPushButton(GetText(Txt::DeleteCaption));
    removeContent->setObjectName(QStringLiteral("btnDeleteContent"));
    paneLayout->addWidget(row({addContent, removeContent}));
    connect(addContent, &QPushButton::clicked, this, &TNewMovie_frm::NewContentClick);
    connect(removeContent, &QPushButton::clicked, this, &TNewMovie_frm::DeleteContentClick);
    // Choosing another row in the list is what switches the content shown in the tabs.
    connect(FContentsList, &QListWidget::currentRowChanged, this, &TNewMovie_frm::contentRowChanged);
    connect(FContentsList, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu popup(this);
        popup.addAction(GetText(Txt::MoveUpCaption), this, &TNewMovie_frm::MoveUpClick);
        popup.addAction(GetText(Txt::MoveDownCaption), this, &TNewMovie_frm::MoveDownClick);
        // The position arrives in viewport coordinates, so it is mapped from the list's viewport,
        // not from the list.
        popup.exec(FContentsList->viewport()->mapToGlobal(pos));
    });
    FSplitter->addWidget(FContentsPane);

    auto *main = new QWidget;
    auto *mainLayout = new QVBoxLayout(main);
    mainLayout->setContentsMargins(8, 8, 8, 4);
    auto *top = new QHBoxLayout;
    // The medium panel takes the spare width; the cover panel keeps the fixed size of its boxes.
    top->addWidget(buildMediumPanel(), 1);
    top->addWidget(buildCoverPanel());
    mainLayout->addLayout(top);

    FTabs = new QTabWidget;
    FTabs->setObjectName(QStringLiteral("EditorTabs"));
    FTabs->addTab(buildGeneralTab(), GetText(Txt::EditorGeneralTab));
    FTabs->addTab(buildAdditionalTab(), GetText(Txt::EditorAdditionalTab));
    FTabs->addTab(buildPlotTab(), GetText(Txt::PlotCaption));
    FTabs->addTab(buildCastTab(), GetText(Txt::EditorCastTab));
    // Kept in FSeriesTab so actSeriesPage can find the tab to hide or show.
    FSeriesTab = buildSeriesTab();
    FTabs->addTab(FSeriesTab, GetText(Txt::EditorSeriesTab));
    FTabs->addTab(buildAwardsTab(), GetText(Txt::AwardsCaption));
    FTabs->addTab(buildTechDataTab(), GetText(Txt::EditorTechDataTab));
    FTabs->addTab(buildCommentsTab(), GetText(Txt::CommentsCaption));
    mainLayout->addWidget(FTabs, 1);
    // On a small screen the fields scroll instead of pushing the window past the screen's edge.
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("EditorScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(main);
    FSplitter->addWidget(scroll);
    // Spare width goes to the main side. The 158 starting width is also the fallback
    // storeWindowSettings uses for a hidden contents pane.
    FSplitter->setStretchFactor(1, 1);
    FSplitter->setSizes({158, 800});
    layout->addWidget(FSplitter, 1);

    FStatusBar = new QStatusBar;
    FStatusBar->setSizeGripEnabled(false);
    FGroupPanel = new QLabel;
    FGroupPanel->setObjectName(QStringLiteral("GroupPanel"));
    FDatesPanel = new QLabel;
    FDatesPanel->setObjectName(QStringLiteral("DatesPanel"));
    // The dates panel gets twice the stretch of the group panel.
    FStatusBar->addWidget(FGroupPanel, 1);
    FStatusBar->addWidget(FDatesPanel, 2);
    layout->addWidget(FStatusBar);
}

QWidget *TNewMovie_frm::buildMediumPanel()
{
    auto *box = new QGroupBox;
    box->setObjectName(QStringLiteral("MediumPanel"));
    auto *boxLayout = new QVBoxLayout(box);
    // The medium fields flow into up to three columns, as far as the width allows.
    auto *grid = new ReflowGrid(3);
    boxLayout->addWidget(grid);

    edMediaTitle = textField(100);
    edMediaTitle->setObjectName(QStringLiteral("edMediaTitle"));
    // Starts from the length of a fresh MediumForm.
    spLength = spin(EntryRange::Length, MediumForm().length);
    spLength->setObjectName(QStringLiteral("spLength"));
    lblLength = new QLabel(FieldCaption(Txt::LengthCaption));
    cbEdition = distinctDropDown(50);
    cbEdition->setObjectName(QStringLiteral("cbEdition"));
    edSeqNumber = textField(9);
    edSeqNumber->setObjectName(QStringLiteral("edSeqNumber"));
    // Wide enough for nine digits, matching the maximum length, plus 16 pixels for frame and
    // padding.
    edSeqNumber->setFixedWidth(edSeqNumber->fontMetrics().horizontalAdvance(QStringLiteral("000000000")) + 16);
    auto *seqButton = smallButton(QStringLiteral("#"));
    seqButton->setObjectName(QStringLiteral("btnSeqNumber"));
    connect(seqButton, &QPushButton::clicked, this, &TNewMovie_frm::SeqNumberButtonClick);
    cbRegion = dropDown();
    cbRegion->setObjectName(QStringLiteral("cbRegion"));
    // Regions come from the fixed RegionCodeItems list; fillDropDowns does not touch this box.
    cbRegion->addItems(RegionCodeItems());
    edUPC = textField(13);
    edUPC->setObjectName(QStringLiteral("edUPC"));
    // Room for the thirteen digits the field allows.
    edUPC->setMinimumWidth(edUPC->fontMetrics().horizontalAdvance(QStringLiteral("0000000000000")) + 16);
    cbMediaType = dropDown();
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
    edPrice->setFixedWidth(edPrice->fontMetrics().horizontalAdvance(QStringLiteral("000 000.00")) + 16);
    // Sends price keystrokes through eventFilter, which lets through only digits and the decimal
    // point.
    edPrice->installEventFilter(this);
    cbStatus = distinctDropDown(25);
    cbStatus->setObjectName(QStringLiteral("cbStatus"));

    auto label = [](Txt::Number text, QWidget *buddy) {
        auto *caption = new QLabel(FieldCaption(text));
        caption->setBuddy(buddy);
        return caption;
    };
    // lblLength is a member made outside the label helper, so its buddy is set here.
    lblLength->setBuddy(spLength);
    // Short fields keep their own width; the drop-downs share what a column has left.
    grid->addFullRow(label(Txt::MediaTitleCaption, edMediaTitle), edMediaTitle);
    grid->addRow(label(Txt::EditionCaption, cbEdition), cbEdition);
    grid->addRow(label(Txt::SeqNumber, edSeqNumber), row({edSeqNumber, seqButton}), Qt::AlignLeft);
    grid->addRow(label(Txt::RegionCaption, cbRegion), cbRegion);
    grid->addRow(label(Txt::MediaType, cbMediaType), row({cbMediaType, mediaTypeButton}));
    grid->addRow(label(Txt::NumberOfDiscsCaption, spDiscs), spDiscs, Qt::AlignLeft);
    grid->addRow(label(Txt::UpcCaption, edUPC), edUPC, Qt::AlignLeft);
    grid->addRow(label(Txt::LocationCaption, cbLocation), cbLocation);
    grid->addRow(label(Txt::PurchaseDateCaption, edBuyDate), edBuyDate, Qt::AlignLeft);
    grid->addRow(label(Txt::PriceCaption, edPrice), amountRow(FOptions.currencySymbol, edPrice), Qt::AlignLeft);
    grid->addRow(label(Txt::StatusCaption, cbStatus), cbStatus);
    grid->addRow(lblLength, spLength, Qt::AlignLeft);
    // No drop-down column is squeezed below 130 pixels.
    grid->setMinimumFieldWidth(130);

    connect(edMediaTitle, &QLineEdit::editingFinished, this, &TNewMovie_frm::MediaTitleExit);
    connect(spDiscs, &QSpinBox::editingFinished, this, &TNewMovie_frm::DiscsExit);
    // A media type chosen while loading is not applied again.
    connect(cbMediaType, &QComboBox::currentIndexChanged, this, [this] {
        if (!FLoading)
            applyMediaType();
    });
    // The editable drop-downs get the same typing rule as plain fields, through their line edits.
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
    // One pass builds the front box and one the back, with identical code apart from names and the
    // captured side.
    for (const bool front : {true, false}) {
        auto *column = new QVBoxLayout;
        auto *image = new QLabel;
        image->setObjectName(front ? QStringLiteral("imgFront") : QStringLiteral("imgBack"));
        image->setFixedSize(kCoverSize);
        image->setFrameShape(QFrame::StyledPanel);
        image->setAlignment(Qt::AlignCenter);
        // Drops must be accepted for the drop events to reach the event filter at all.
        image->setAcceptDrops(true);
        image->setContextMenuPolicy(Qt::CustomContextMenu);
        // Click, drag and drop on the box are handled by eventFilter through
        // HandlePictureBoxEvent.
        image->installEventFilter(this);
        auto *add = new QPushButton(GetTextWithArg(Txt::AddItem, GetText(Txt::CoverArtCaption)));
        // The add button never grows wider than its cover box.
        add->setMaximumWidth(kCoverSize.width());
        add->setObjectName(front ? QStringLiteral("btnAddFront") : QStringLiteral("btnAddBack"));
        connect(add, &QPushButton::clicked, this, [this, front] { addCoverClick(front); });
        connect(image, &QWidget::customContextMenuRequested, this, [this, image, front](const QPoint &pos) {
            QMenu popup(this);
            const QString picture = GetText(Txt::DesignerPicture);
            popup.addAction(GetTextWithArg(Txt::ChangeItem, picture), this, [this, front] { addCoverClick(front); });
            popup.addAction(GetTextWithArg(Txt::PasteItem, picture), this, [this, front] { pasteCover(front); });
            popup.addAction(GetTextWithArg(Txt::RemoveItem, picture), this,
                            [this, front] { setCover(front, QImage()); });
            popup.exec(image->mapToGlobal(pos));
        });
        column->addWidget(image);
        column->addWidget(add);
        column->addStretch();
        layout->addLayout(column);
        (front ? imgFront : imgBack) = image;
        (front ? btnAddFront : btnAddBack) = add;
    }
    return panel;
}

QPushButton *TNewMovie_frm::dialogButton(const QString &text, EditorDialog dialog, const QString &table)
{
    // "..." gets the narrow 28-pixel button. Any other caption gets a minimum width from its size
    // hint, so the layout cannot squeeze its text.
    QPushButton *button = text == QLatin1String("...") ? smallButton(text) : new QPushButton(text);
    if (text != QLatin1String("..."))
        button->setMinimumWidth(button->sizeHint().width());
    // The button is tagged with its dialog and enabled only when HasEditorDialog reports that
    // dialog as available.
    button->setProperty("editorDialog", static_cast<int>(dialog));
    button->setEnabled(HasEditorDialog(dialog));
    // Most callers pass no table. The null target means no list receives the dialog's result
    // directly.
    connect(button, &QPushButton::clicked, this, [this, dialog, table] { runDialog(dialog, table, nullptr); });
    FDialogButtons << button;
    return button;
}

QWidget *TNewMovie_frm::buildGeneralTab()
{
    // The content's own fields and those of its copy stand side by side, or one above the other on
    // a narrow window.
    auto *page = new QWidget;
    // At most two columns: the left takes weight 3 and the right weight 2, and they stack on a
    // narrow page.
    ReflowGrid *columns = reflowingColumns(page, 2);
    QWidget *leftColumn = nullptr;
    auto *left = columnLayout<QFormLayout>(leftColumn);
    QWidget *rightColumn = nullptr;
    auto *right = columnLayout<QFormLayout>(rightColumn);
    // Right-hand fields keep their own size instead of stretching across the column.
    right->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    columns->addWidget(leftColumn, 3);
    columns->addWidget(rightColumn, 2);

    edMovieTitle = textField(100);
    edMovieTitle->setObjectName(QStringLiteral("edMovieTitle"));
    edTagline = textField(255);
    edTagline->setObjectName(QStringLiteral("edTagline"));
    edOrigTitle = textField(100);
    edOrigTitle->setObjectName(QStringLiteral("edOrigTitle"));
    spRunningTime = spin(EntryRange::RunningTime, ContentForm().runningTime);
    spRunningTime->setObjectName(QStringLiteral("spRunningTime"));
    // No running time shows blank rather than as a number nobody entered.
    spRunningTime->setSpecialValueText(QStringLiteral(" "));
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
    for (QLineEdit *amount : {edBudget, edGross})
        amount->setFixedWidth(amount->fontMetrics().horizontalAdvance(QStringLiteral("000 000 000 000")) + 16);
    // The range starts as 1 to 1, so only disc 1 can be chosen here.
    spDisc = spin({1, 1}, 1);
    spDisc->setObjectName(QStringLiteral("spDisc"));
    edProductionYear = textField(4);
    edProductionYear->setObjectName(QStringLiteral("edProductionYear"));
    edProductionYear->setMaximumWidth(60);
    // Four characters, with the event filter allowing digits only.
    edProductionYear->installEventFilter(this);
    edMovieFiles = new QLineEdit;
    edMovieFiles->setObjectName(QStringLiteral("edMovieFiles"));
    // Read-only; the movie files are changed through the "..." dialog button.
    edMovieFiles->setReadOnly(true);
    btnMovieFiles = dialogButton(QStringLiteral("..."), EditorDialog::MovieFiles);
    btnPlay = smallButton(QStringLiteral("▶"));
    // Starts disabled; the button is not enabled anywhere in this code.
    btnPlay->setEnabled(false);
    connect(btnPlay, &QPushButton::clicked, this, [this] {
        // Needs a non-blank file field and a successful PlayMovie, which opens files with the
        // desktop's default handler. Only then does the movie count as watched, dated today.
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
    // The suffix shows the rating out of ten, as in "7 / 10".
    spRating->setSuffix(QStringLiteral(" / 10"));
    spDeck = spin(EntryRange::DeckOrSlot, 0);
    spDeck->setObjectName(QStringLiteral("spDeck"));
    spSlot = spin(EntryRange::DeckOrSlot, 0);
    spSlot->setObjectName(QStringLiteral("spSlot"));
    cbOwner = distinctDropDown(25);
    cbOwner->setObjectName(QStringLiteral("cbOwner"));
    cbOwner->setMinimumWidth(150);
    chkWatched = new QCheckBox(GetText(Txt::MovieHasBeenWatched));
    chkWatched->setObjectName(QStringLiteral("chkWatched"));
    chkFeaturesWatched = new QCheckBox(GetText(Txt::FeaturesWatched));
    chkFeaturesWatched->setObjectName(QStringLiteral("chkFeaturesWatched"));

    auto *minutes = new QLabel(GetText(Txt::MinutesShort));
    left->addRow(FieldCaption(Txt::MovieTitle), edMovieTitle);
    left->addRow(FieldCaption(Txt::TaglineCaption), edTagline);
    left->addRow(FieldCaption(Txt::OriginalTitle), edOrigTitle);
    left->addRow(FieldCaption(Txt::RunningTime), row({spRunningTime, minutes}, true));
    left->addRow(FieldCaption(Txt::ReleaseDate),
                 row({edReleaseDate, new QLabel(FieldCaption(Txt::TheatreDate)), edTheatreDate}, true));
    left->addRow(FieldCaption(Txt::StudioCaption), cbStudio);
    left->addRow(FieldCaption(Txt::CertificationList),
                 row({cbCertification, dialogButton(QStringLiteral("..."), EditorDialog::LookupEditor,
                                                    QStringLiteral("CERTIFICATIONLIST"))}));
    left->addRow(FieldCaption(Txt::ImdbIdCaption), lblImdb);
    left->addRow(FieldCaption(Txt::DownloadTrailer), row({edTrailer, browse, playTrailer}));
    left->addRow(FieldCaption(Txt::MovieFilesCaption), row({edMovieFiles, btnMovieFiles, btnPlay}));

    right->addRow(FieldCaption(Txt::BudgetCaption), amountRow(FOptions.currencySymbol, edBudget));
    right->addRow(FieldCaption(Txt::GrossRevenueCaption), amountRow(FOptions.currencySymbol, edGross));
    right->addRow(FieldCaption(Txt::DiscNumberCaption), spDisc);
    right->addRow(FieldCaption(Txt::ProductionYearCaption), edProductionYear);
    right->addRow(FieldCaption(Txt::LastWatchedCaption), edLastWatched);
    right->addRow(FieldCaption(Txt::DownloadRating), spRating);
    auto *changer = new QGroupBox(GetText(Txt::DiscChanger));
    auto *changerLayout = new QHBoxLayout(changer);
    changerLayout->addWidget(new QLabel(FieldCaption(Txt::DeckCaption)));
    changerLayout->addWidget(spDeck);
    changerLayout->addSpacing(12);
    changerLayout->addWidget(new QLabel(FieldCaption(Txt::SlotCaption)));
    changerLayout->addWidget(spSlot);
    changerLayout->addStretch();
    right->addRow(changer);
    right->addRow(FieldCaption(Txt::OwnerCaption), cbOwner);
    right->addRow(chkWatched);
    right->addRow(chkFeaturesWatched);

    connect(edMovieTitle, &QLineEdit::editingFinished, this, &TNewMovie_frm::MovieTitleExit);
    connect(edLastWatched, &QLineEdit::editingFinished, this, &TNewMovie_frm::LastWatchedExit);
    connect(cbCertification, &QComboBox::currentTextChanged, this, [this](const QString &name) {
        // The description hint for the chosen certification is skipped while loading.
        if (!FLoading)
            ShowLookupDescriptionHint(QStringLiteral("CERTIFICATIONLIST"), QStringLiteral("CERTIFICATION_ID"), name,
                                      cbCertification);
    });
    // These fields and editable drop-downs get the user's auto-format rule.
    for (QLineEdit *edit : {edMovieTitle, edTagline, edOrigTitle, cbStudio->lineEdit(), cbOwner->lineEdit()})
        autoFormat(edit);
    return page;
}

// Builds a caption with "+", an optional "..." and "−" buttons over a multi-select list, and
// assigns the new list to the caller's member through the reference.
QWidget *TNewMovie_frm::buildListBox(Txt::Number caption, const QString &name, QListWidget *&list,
                                     EditorDialog addDialog, const QString &table, bool withLookupEditor)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *head = new QHBoxLayout;
    head->addWidget(new QLabel(FieldCaption(caption)), 1);
    list = new QListWidget;
    list->setObjectName(name);
    // At least four text lines tall.
    list->setMinimumHeight(list->fontMetrics().height() * 4);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The lambdas capture this copy of the pointer, not the reference parameter.
    QListWidget *target = list;
    auto *add = smallButton(QStringLiteral("+"));
    // Names follow from the list's name, e.g. lstGenresAdd and lstGenresRemove.
    add->setObjectName(list->objectName() + QStringLiteral("Add"));
    add->setProperty("editorDialog", static_cast<int>(addDialog));
    add->setEnabled(HasEditorDialog(addDialog));
    FDialogButtons << add;
    // The list goes to runDialog as the target, together with the table name.
    connect(add, &QPushButton::clicked, this,
            [this, addDialog, table, target] { runDialog(addDialog, table, target); });
    head->addWidget(add);
    if (withLookupEditor)
        head->addWidget(dialogButton(QStringLiteral("..."), EditorDialog::LookupEditor, table));
    // The caption is the minus sign character, not a hyphen.
    auto *remove = smallButton(QStringLiteral("−"));
    remove->setObjectName(list->objectName() + QStringLiteral("Remove"));
    connect(remove, &QPushButton::clicked, this, [this, target] {
        const QList<QListWidgetItem *> selected = target->selectedItems();
        // With nothing selected the click does nothing and the entry is not marked changed.
        if (selected.isEmpty())
            return;
        // Deleting a QListWidgetItem also removes it from its list.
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
    // The fields beside the lists, and the lists in as many columns as the room holds.
    auto *page = new QWidget;
    ReflowGrid *columns = reflowingColumns(page, 2);
    QWidget *leftColumn = nullptr;
    auto *left = columnLayout<QFormLayout>(leftColumn);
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
    // Range and decimals come from EntryRange, with steps of 0.1.
    spImdbRating->setRange(EntryRange::ImdbRating.minimum, EntryRange::ImdbRating.maximum);
    spImdbRating->setSingleStep(0.1);
    spImdbRating->setDecimals(EntryRange::ImdbRatingDecimals);
    spImdbRating->setSuffix(QStringLiteral(" / 10"));
    chk3D = new QCheckBox(QStringLiteral("3D"));
    chk3D->setObjectName(QStringLiteral("chk3D"));
    chk4K = new QCheckBox(QStringLiteral("4K"));
    chk4K->setObjectName(QStringLiteral("chk4K"));

    left->addRow(FieldCaption(Txt::OrigLanguageCaption),
                 row({cbOrigLanguage, dialogButton(QStringLiteral("..."), EditorDialog::LookupEditor,
                                                   QStringLiteral("LANGUAGELIST"))}));
    left->addRow(FieldCaption(Txt::OfficialSiteCaption), row({edOfficialSite, openSite}));
    left->addRow(FieldCaption(Txt::CountryList),
                 row({cbCountry,
                      dialogButton(QStringLiteral("..."), EditorDialog::LookupEditor, QStringLiteral("COUNTRYLIST"))}));
    auto *download = new QGroupBox(GetText(Txt::DigitalDownload));
    auto *downloadLayout = new QFormLayout(download);
    downloadLayout->addRow(FieldCaption(Txt::TypeCaption), cbDownloadType);
    downloadLayout->addRow(FieldCaption(Txt::CodeCaption), edDownloadCode);
    left->addRow(download);
    left->addRow(FieldCaption(Txt::DownloadRottenTomatoes), row({spRotten}, true));
    left->addRow(FieldCaption(Txt::ImdbRatingCaption), row({spImdbRating}, true));
    left->addRow(row({chk3D, chk4K}, true));
    columns->addWidget(leftColumn, 2);

    // The six lists flow into up to three columns beside the fields, with weights 2 for the fields
    // and 3 for the lists.
    auto *lists = new ReflowGrid(3);
    lists->addWidget(buildListBox(Txt::Genres, QStringLiteral("lstGenres"), lstGenres, EditorDialog::PickList,
                                  QStringLiteral("GENRELIST"), true));
    lists->addWidget(buildListBox(Txt::VideoFormatList, QStringLiteral("lstVideoFormats"), lstFormats,
                                  EditorDialog::PickList, QStringLiteral("FORMATLIST"), true));
    lists->addWidget(buildListBox(Txt::SpecialFeaturesCaption, QStringLiteral("lstSpecialFeatures"), lstFeatures,
                                  EditorDialog::ListText, QStringLiteral("FEATURES"), false));
    // The audio formats list is stored in the lstLanguages member and uses the LANGUAGE table.
    lists->addWidget(buildListBox(Txt::AudioFormatList, QStringLiteral("lstAudioFormats"), lstLanguages,
                                  EditorDialog::AudioFormat, QStringLiteral("LANGUAGE"), false));
    lists->addWidget(buildListBox(Txt::SubtitlesCaption, QStringLiteral("lstSubtitles"), lstSubtitles,
                                  EditorDialog::PickList, QStringLiteral("LANGUAGELIST"), true));
    lists->addWidget(buildListBox(Txt::KeywordList, QStringLiteral("lstKeywords"), lstKeywords, EditorDialog::PickList,
                                  QStringLiteral("KEYWORDLIST"), true));
    columns->addWidget(lists, 3);
    // Of this tab's editable drop-downs only the download type gets the typing rule; the lookup
    // drop-downs do not.
    autoFormat(cbDownloadType->lineEdit());
    return page;
}

QWidget *TNewMovie_frm::buildPlotTab()
{
    auto *page = new QWidget;
    auto *layout = new QFormLayout(page);
    // The outline is capped at 255 characters; the full plot below has no cap.
    edPlotOutline = textField(255);
    edPlotOutline->setObjectName(QStringLiteral("edPlotOutline"));
    mmPlot = new QPlainTextEdit;
    mmPlot->setObjectName(QStringLiteral("mmPlot"));
    layout->addRow(FieldCaption(Txt::PlotOutline), edPlotOutline);
    layout->addRow(FieldCaption(Txt::PlotCaption), mmPlot);
    return page;
}

QWidget *TNewMovie_frm::buildCastTab()
{
    // Returns the widget buildWindow made before it built the tabs, so this must not run any
    // earlier.
    return FCastCredits;
}

// A detail grid of a tab: whole rows selected, read-only, Enter and a double click act as
// "Properties".
QTableWidget *TNewMovie_frm::detailGrid(const QString &name, const QStringList &headers, EditorDialog dialog)
{
    // One column for each header.
    auto *grid = new QTableWidget(0, int(headers.size()));
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels(headers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    // The filter turns Enter on the grid into Properties.
    grid->installEventFilter(this);
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this, dialog] { detailPropertiesClick(dialog); });
    return grid;
}

// "&New...", "P&roperties" and "Delete" beside a detail grid; the last two act on the grid's
// chosen row, so without one they are disabled.
QVBoxLayout *TNewMovie_frm::detailButtons(EditorDialog dialog, QTableWidget *grid)
{
    auto *buttons = new QVBoxLayout;
    // Made through dialogButton, so "New" is tagged, enabled by HasEditorDialog and kept in
    // FDialogButtons.
    buttons->addWidget(dialogButton(GetText(Txt::BackstageNew), dialog));
    auto *properties = new QPushButton(GetText(Txt::PropertiesCaption));
    // The dialog's enum number keeps the names distinct across tabs, e.g. "btnProperties" followed
    // by that number.
    properties->setObjectName(QStringLiteral("btnProperties%1").arg(static_cast<int>(dialog)));
    connect(properties, &QPushButton::clicked, this, [this, dialog] { detailPropertiesClick(dialog); });
    buttons->addWidget(properties);
    auto *remove = new QPushButton(GetText(Txt::DeleteCaption));
    remove->setObjectName(QStringLiteral("btnDelete%1").arg(static_cast<int>(dialog)));
    connect(remove, &QPushButton::clicked, this, [this, dialog] { detailDeleteClick(dialog); });
    buttons->addWidget(remove);
    // Properties needs a current row and an available dialog; Delete needs only a current row.
    // Kept in FDetailButtonStates so the editor can run it again.
    const auto update = [dialog, grid, properties, remove] {
        const bool chosen = grid->currentRow() >= 0;
        properties->setEnabled(chosen && HasEditorDialog(dialog));
        remove->setEnabled(chosen);
    };
    FDetailButtonStates << update;
    // The selection model tells of every move of the current row, also one made by code while the
    // grid's own signals are blocked (a reload that keeps or chooses a row).
    connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this, update);
    // Removing or inserting rows can change the current row, so both also refresh the buttons.
    connect(grid->model(), &QAbstractItemModel::rowsRemoved, this, update);
    connect(grid->model(), &QAbstractItemModel::rowsInserted, this, update);
    // Run once now, so the buttons start disabled on the empty grid, whose current row is -1.
    update();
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
    fields->addRow(FieldCaption(Txt::SeriesNameCaption), cbSeriesName);
    fields->addRow(FieldCaption(Txt::Season), row({spSeason}, true));
    layout->addLayout(fields);
    grdEpisodes = detailGrid(QStringLiteral("grdEpisodes"),
                             {QStringLiteral("#"), GetText(Txt::PersonName), GetText(Txt::RunningTime),
                              GetText(Txt::LastWatchedCaption), GetText(Txt::Filename), GetText(Txt::PlotCaption),
                              GetText(Txt::AirDate), GetText(Txt::DownloadRating)},
                             EditorDialog::Episodes);
    // Episodes allow several selected rows, while awards allow only one.
    grdEpisodes->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The grid's own actions form its right-click menu.
    grdEpisodes->setContextMenuPolicy(Qt::ActionsContextMenu);
    const auto menuAction = [this](const QString &text, auto slot) {
        // Each action belongs to the grid and is destroyed with it.
        auto *act = new QAction(text, grdEpisodes);
        connect(act, &QAction::triggered, this, slot);
        grdEpisodes->addAction(act);
    };
    menuAction(GetText(Txt::OpenCaption), [this] { detailPropertiesClick(EditorDialog::Episodes); });
    menuAction(GetText(Txt::BackstageNew), [this] { runDialog(EditorDialog::Episodes, QString(), nullptr); });
    menuAction(GetText(Txt::DeleteCaption), [this] { detailDeleteClick(EditorDialog::Episodes); });
    menuAction(GetText(Txt::PlayEpisode), [this] { PlayEpisodeClick(); });
    // "Select Folder" joins the usual New, Properties and Delete buttons.
    auto *buttons = detailButtons(EditorDialog::Episodes, grdEpisodes);
    auto *folder = new QPushButton(GetText(Txt::SelectFolder));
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
    grdAwards =
        detailGrid(QStringLiteral("grdAwards"),
                   {GetText(Txt::OrganizationCaption), GetText(Txt::AwardNameCaption), GetText(Txt::YearCaption),
                    GetText(Txt::ResultCaption), GetText(Txt::CategoryCaption), GetText(Txt::NoteCaption)},
                   EditorDialog::Awards);
    // A single selection gives one award whose recipients are shown beside it.
    grdAwards->setSelectionMode(QAbstractItemView::SingleSelection);
    // Each move of the current award reloads the recipients grid.
    connect(grdAwards, &QTableWidget::currentCellChanged, this, [this] { reloadRecipients(); });
    // A plain grid rather than a detail grid: it has no filter for Enter and no buttons, and a
    // double click goes to RecipientDoubleClick.
    grdRecipients = new QTableWidget(0, 2);
    grdRecipients->setObjectName(QStringLiteral("grdRecipients"));
    grdRecipients->setHorizontalHeaderLabels({GetText(Txt::NameCaption), GetText(Txt::NoteCaption)});
    grdRecipients->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRecipients->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdRecipients->verticalHeader()->hide();
    grdRecipients->horizontalHeader()->setStretchLastSection(true);
    connect(grdRecipients, &QTableWidget::cellDoubleClicked, this, &TNewMovie_frm::RecipientDoubleClick);
    // The awards take three quarters of the width and the recipients one quarter.
    layout->addWidget(grdAwards, 3);
    layout->addWidget(grdRecipients, 1);
    auto *buttons = detailButtons(EditorDialog::Awards, grdAwards);
    buttons->addStretch();
    layout->addLayout(buttons);
    return page;
}

QWidget *TNewMovie_frm::buildTechDataTab()
{
    // The technical data with its buttons, the filming locations and the soundtrack side by side,
    // or the lists below on a narrow window.
    auto *page = new QWidget;
    // Up to three columns, weighted 2:1:1 for technical data, locations and soundtrack.
    ReflowGrid *columns = reflowingColumns(page, 3);
    QWidget *techData = nullptr;
    auto *techLayout = columnLayout<QHBoxLayout>(techData);
    grdTechData = detailGrid(QStringLiteral("grdTechData"), {GetText(Txt::TypeCaption), GetText(Txt::ValueCaption)},
                             EditorDialog::TechnicalData);
    auto *buttons = detailButtons(EditorDialog::TechnicalData, grdTechData);
    // An extra button, enabled only when the video file dialog is available, reads data from a
    // video file.
    buttons->addWidget(dialogButton(GetText(Txt::ReadFromVideoFile), EditorDialog::VideoFileData));
    buttons->addStretch();
    techLayout->addWidget(grdTechData, 1);
    techLayout->addLayout(buttons);
    columns->addWidget(techData, 2);
    auto *locations =
        buildListBox(Txt::FilmingLocationsCaption, QStringLiteral("lstFilmingLocations"), lstFilmingLocations,
                     EditorDialog::ListText, QStringLiteral("FILMINGLOCATION"), false);
    auto *map = new QPushButton(GetText(Txt::MapButton));
    map->setObjectName(QStringLiteral("btnShowOnMap"));
    map->setToolTip(GetText(Txt::ShowLocationOnMap));
    connect(map, &QPushButton::clicked, this, &TNewMovie_frm::ShowOnMapClick);
    // Depends on buildListBox's layout: item 0 of the box is its caption row, and index 1 places
    // Map right after the caption, before "+".
    qobject_cast<QBoxLayout *>(locations->layout()->itemAt(0)->layout())->insertWidget(1, map);
    columns->addWidget(locations, 1);
    columns->addWidget(buildListBox(Txt::SoundtrackCaption, QStringLiteral("lstSoundtrack"), lstSoundtrack,
                                    EditorDialog::SoundtrackTrack, QStringLiteral("SOUNDTRACK"), false),
                       1);
    return page;
}

QWidget *TNewMovie_frm::buildCommentsTab()
{
    auto *page = new QWidget;
    auto *layout = new QFormLayout(page);
    // Comments and trivia are both free-text memos with no length cap here.
    mmComments = new QPlainTextEdit;
    mmComments->setObjectName(QStringLiteral("mmComments"));
    mmTrivia = new QPlainTextEdit;
    mmTrivia->setObjectName(QStringLiteral("mmTrivia"));
    layout->addRow(FieldCaption(Txt::CommentsCaption), mmComments);
    layout->addRow(FieldCaption(Txt::TriviaCaption), mmTrivia);
    return page;
}

void TNewMovie_frm::fillDropDowns()
{
    // Filling fires currentIndexChanged and currentTextChanged; FLoading keeps those signals from
    // marking the entry changed, applying a media type or showing a certification hint.
    FLoading = true;
    fillLookupList(cbMediaType, QStringLiteral("MEDIATYPE"));
    fillLookupList(cbCountry, QStringLiteral("COUNTRYLIST"));
    fillLookupList(cbCertification, QStringLiteral("CERTIFICATIONLIST"));
    fillLookupList(cbOrigLanguage, QStringLiteral("LANGUAGELIST"));
    // Each of these drop-downs offers the distinct values already stored in the named table and
    // column.
    FillDistinctValues(cbLocation, QStringLiteral("MEDIA"), QStringLiteral("LOCATION"));
    FillDistinctValues(cbStatus, QStringLiteral("MEDIA"), QStringLiteral("STATUS"));
    FillDistinctValues(cbSeriesName, QStringLiteral("MOVIE"), QStringLiteral("SERIESNAME"));
    FillDistinctValues(cbEdition, QStringLiteral("MEDIA"), QStringLiteral("EDITION"));
    FillDistinctValues(cbStudio, QStringLiteral("MOVIE"), QStringLiteral("STUDIO"));
    FillDistinctValues(cbOwner, QStringLiteral("MEDIA"), QStringLiteral("MEDIAOWNER"));
    FillDistinctValues(cbDownloadType, QStringLiteral("MOVIE"), QStringLiteral("DOWNLOAD_TYPE"));
    // Cleared only after every list is filled, so a user change right afterwards counts again.
    FLoading = false;
}
