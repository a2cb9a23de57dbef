/*
 * Opens, switches, refreshes and closes the browse views, and reads and stores their settings. The
 * constructor builds the layout buttons, the find panel, the instant-search box, the search bars
 * and the info pane, then connects each kind's browse query to the record count and the failure
 * report. ChangeView is the main path: it keeps the query bar's fields, resolves a user view
 * through LoadCurrentView, then openKind binds the chosen grid to its kind's query, unbinds every
 * other grid, closes the other queries and opens the SQL. Most methods read m_dataControllerInUse,
 * the query in use. CloseForm stores the order line, layouts and settings once, before the queries
 * close.
 */
#include "views/windows/ViewManager.h"

#include "core/GlobalFunctions.h"
#include "core/OptionTable.h"
#include "core/UserInterface.h"
#include "database/DM1_u.h"
#include "database/FbError.h"
#include "database/RecordHelpers.h"
#include "views/BrowseQuery.h"
#include "views/CalculatedFields.h"
#include "views/ViewDatasets.h"
#include "views/ViewHost.h"
#include "views/ViewOpening.h"
#include "views/ViewProxyModels.h"
#include "views/windows/EmptyGuidance.h"
#include "views/windows/InfoPane.h"
#include "views/windows/SearchBar.h"
#include "views/windows/UserViewHooks.h"
#include "views/windows/ViewDelegates.h"
#include "views/windows/ViewIcons.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

// A node number above 8 takes LoadCurrentView's user-view path; 8 and below are the built-in
// views.
constexpr int kLastFixedNode = 8; // nodes above it are user views

// The settings section that every "VM" value read or written in this file uses.
const QString kVm = QStringLiteral("VM");

} // namespace

// Members are built in declaration order, so m_stack already exists when the guidance label is
// made with it as its parent.
TViewManager_frm::TViewManager_frm(ViewHost *host, QWidget *parent)
    : QWidget(parent)
    , m_host(host)
    , m_stack(new QStackedWidget(this))
    , m_emptyGuidance(NewEmptyGuidanceLabel(m_stack, QStringLiteral("EmptyViewGuidance")))
    , m_findPanel(new QLineEdit(this))
    , m_instantSearch(new QLineEdit(this))
    , m_sortProxy(new ViewSortFilterProxy(this))
    , m_groupProxy(new GroupProxyModel(this))
{
    setObjectName(QStringLiteral("TViewManager_frm"));
    // Events of the stack reach this form's eventFilter.
    m_stack->installEventFilter(this);
    // Gives each of the nine grid slots its name, kind and layout once; grid() reaches the slot
    // through gridIndex. Kind and type start as movies and list before GridViewOfName fills them
    // in.
    for (const QString &name : GridViewNames()) {
        ViewKind kind = ViewKind::Movies;
        int viewType = ViewType::List;
        GridViewOfName(name, &kind, &viewType);
        GridView &g = grid(kind, viewType);
        g.name = name;
        g.kind = kind;
        g.viewType = viewType;
    }

    // The letter bar starts shown and the query bar hidden unless the stored settings say
    // otherwise.
    m_quickFilterVisible = ReadSettingBoolLenient(QStringLiteral("QuickFilter Visible"), kVm, true);
    m_queryBuilderVisible = ReadSettingBoolLenient(QStringLiteral("QueryBuilder Visible"), kVm, false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(2, 2, 2, 0);
    // List, thumbnails and cards are 1, 2 and 3, so each name and button slot is taken at type -
    // 1.
    const char *buttonNames[] = {"bListView", "bThumbView", "bCardView"};
    for (int type = ViewType::List; type <= ViewType::Cards; ++type) {
        auto *button = new QToolButton(this);
        button->setObjectName(QLatin1String(buttonNames[type - 1]));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setIcon(ViewIcons::layoutIcon(type));
        // Each button keeps its own layout type; a click saves the view and reopens it in that
        // layout.
        connect(button, &QToolButton::clicked, this, [this, type] { SwitchLayout(type); });
        m_layoutButtons[type - 1] = button;
        bar->addWidget(button);
    }
    bar->addSpacing(8);
    m_findPanel->setObjectName(QStringLiteral("FindPanel"));
    m_findPanel->setClearButtonEnabled(true);
    m_findPanel->setPlaceholderText(GetText(354));
    bar->addWidget(m_findPanel, 1);
    m_instantSearch->setObjectName(QStringLiteral("beInstantSearch"));
    m_instantSearch->setClearButtonEnabled(true);
    bar->addWidget(m_instantSearch, 1);
    // Hidden until updateSearchBoxes finds an on-demand query, which then replaces the find panel
    // with it.
    m_instantSearch->hide();
    layout->addLayout(bar);
    // createInfoPane sets m_paneSplitter, which is null until then, so it must run before the
    // splitter is added.
    createSearchBars(layout);
    createInfoPane();
    layout->addWidget(m_paneSplitter, 1);

    // The find panel filters in memory through the sort proxy, so the shown count changes with
    // each keystroke.
    connect(m_findPanel, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_sortProxy->setFindText(text);
        UpdateRecordCount();
    });
    connect(m_groupProxy, &QAbstractItemModel::modelReset, this, [this] {
        if (QAbstractItemView *view = focusedGridView())
            view->viewport()->update();
    });

    // Without DM1 no query signal is connected and the thumbnail size keeps its initial 12.
    if (HasDM1()) {
        // What this program or another client wrote shows at once.
        connect(&DM1().notifier, &ChangeNotifier::changed, this, &TViewManager_frm::RefreshViewDatasets);
        for (const ViewKind kind : AllViewKinds) {
            // Queued: a failure found while a grid paints is reported after the paint.
            connect(&ViewDatasetsOf(DM1()).BrowseQueryOf(kind), &BrowseQuery::fetchFailed, this,
                    &TViewManager_frm::fetchFailed, Qt::QueuedConnection);
            // The query is kept for comparison so that only the query in use changes the count
            // text.
            BrowseQuery *query = &ViewDatasetsOf(DM1()).BrowseQueryOf(kind);
            connect(query, &BrowseQuery::recordCountArrived, this, [this, query] {
                if (query == m_dataControllerInUse)
                    UpdateRecordCount();
            });
            // Until the count arrives the rows read so far are shown: scrolling reads more.
            connect(query, &QAbstractItemModel::rowsInserted, this, [this, query] {
                // Once the count is known, newly read rows no longer change the text.
                if (query == m_dataControllerInUse && !query->RecordCountKnown())
                    UpdateRecordCount();
            });
        }
        // With the main connection closed, UsableThumbnailSize gets 0 instead of a stored size.
        ApplyThumbnailSize(
            UsableThumbnailSize(DM1().MainConnection.isConnected() ? ReadThumbnailSize(DM1().MainConnection) : 0));
    }
    InitViewSettings();
    InitGridModeSettings();
    installCommandDefaults();
    InstallUserViewHooks(*this);
}

TViewManager_frm::~TViewManager_frm()
{
    // CloseForm checks m_closed, so this call does nothing when the window already closed the
    // form.
    CloseForm();
    // The grid widgets are detached from their models before the form's members are destroyed.
    for (GridView &g : m_grids) {
        if (g.widget)
            g.widget->setModel(nullptr);
    }
}

void TViewManager_frm::setViewCurrentTable(int viewTable)
{
    // Only a kind's stored number counts; for example 15 falls back to movies.
    m_kind = ViewKindOfNumber(viewTable).value_or(ViewKind::Movies);
}

void TViewManager_frm::setViewCurrentType(int viewType)
{
    // An invalid type falls back to thumbnails, the same as the initial value.
    m_viewCurrentType = IsViewType(viewType) ? viewType : int(ViewType::Thumbnails);
}

void TViewManager_frm::updateSearchBoxes()
{
    // An on-demand (optimized) query swaps the in-memory find panel for the instant-search box;
    // with no query the find panel shows. The box's hint adds the node caption, for example
    // "<text> Movies (Ctrl+E)".
    const bool optimized = m_dataControllerInUse && m_dataControllerInUse->onDemand();
    m_findPanel->setVisible(!optimized);
    m_instantSearch->setVisible(optimized);
    m_instantSearch->setPlaceholderText(GetText(354) + QLatin1Char(' ') + m_nodeCaption + QStringLiteral(" (Ctrl+E)"));
}

void TViewManager_frm::ChangeView(int node, const QString &caption)
{
    m_node = node;
    m_nodeCaption = caption;
    ChangeView();
}

void TViewManager_frm::ChangeView()
{
    // Without DM1 there are no queries to open, so nothing changes.
    if (!HasDM1())
        return;
    // The query bar's fields are kept per kind for the next visit.
    if (m_dataControllerInUse)
        StoreQueryBarCaptions(m_queryBar->viewKind(), m_queryBar->captions());
    ShowWait(GetText(55));
    {
        BusyCursor busy;
        LoadCurrentView(m_node, m_nodeCaption);
        m_infoPane->forgetRecord();
        // NaN tells listeners there is no focused record while the view loads; the real key
        // follows after HideWait.
        emit focusedRecordChanged(m_kind, std::numeric_limits<double>::quiet_NaN());
        if (m_host) {
            m_host->setRecordCountText(QString());
            m_host->setStatusText(QString());
        }
        // A terminating host stops before any query opens; the busy cursor still ends with its
        // scope.
        if (m_host && m_host->isTerminating()) {
            HideWait();
            return;
        }
        openKind(m_kind);
        applyInfoPaneWidth();
        // Reset so that a count left from the earlier view is not taken as current;
        // UpdateRecordCount sets it again whenever it gets as far as counting.
        m_lastSelectedCount = -1;
        UpdateRecordCount();
        if (m_host) {
            m_host->viewKindChanged(int(m_kind), m_viewCurrentType);
            m_host->setOptimizedIndicator(m_dataControllerInUse && m_dataControllerInUse->onDemand());
        }
        ClearSearchObjects();
        m_queryBar->setViewKind(m_kind);
        updateSearchBoxes();
        InitViewTypeButton();
    }
    HideWait();
    emit focusedRecordChanged(m_kind, focusedKey());
}

void TViewManager_frm::LoadCurrentView(int node, const QString &caption)
{
    // The user-view name is set before the loader runs, so the loader and the openKind that
    // follows see a user view.
    if (node > kLastFixedNode) {
        m_viewUserViewName = caption;
        if (userViewLoader)
            userViewLoader(*this, caption);
        return;
    }
    // Built-in nodes clear the name, so openKind loads the stored layouts.
    m_viewUserViewName.clear();
}

void TViewManager_frm::MoviesView()
{
    openKind(ViewKind::Movies);
}

void TViewManager_frm::MediaView()
{
    openKind(ViewKind::Media);
}

void TViewManager_frm::PersonView()
{
    openKind(ViewKind::Persons);
}

void TViewManager_frm::openKind(ViewKind kind)
{
    m_kind = kind;
    GridView &g = grid(kind, m_viewCurrentType);
    BrowseQuery &query = ViewDatasetsOf(DM1()).BrowseQueryOf(kind);
    createWidget(g);
    // What was typed into the find panel was meant for the records of another kind.
    if (m_dataControllerInUse && m_dataControllerInUse->viewKind() != kind)
        m_findPanel->clear();

    // Three cases: a user view whose layout text names this grid gets that layout, fitted; a
    // built-in view reloads its stored layout every time; a user view without a matching layout
    // loads the stored one only the first time.
    GridLayout userLayout;
    if (!m_viewUserViewName.isEmpty() && !m_userViewLayout.isEmpty() &&
        GridLayoutFromText(m_userViewLayout, &userLayout) && userLayout.gridViewName == g.name) {
        g.layout = FittedGridLayout(userLayout, g.name);
        g.layoutLoaded = true;
    } else if (m_viewUserViewName.isEmpty()) {
        loadStoredLayout(g);
    } else if (!g.layoutLoaded) {
        loadStoredLayout(g);
    }
    // The user view's layout text is used once per ApplyUserViewLayout.
    m_userViewLayout.clear();

    // The kind's other layouts are unbound before the chosen one binds, so only one grid reads
    // this query.
    for (int type = ViewType::List; type <= ViewType::Cards; ++type) {
        if (type != m_viewCurrentType)
            unbindGrid(grid(kind, type));
    }
    m_focusedIndex = gridIndex(kind, m_viewCurrentType);
    m_dataControllerInUse = &query;
    bindGrid(g, query);
    applyLayout(g);
    m_stack->setCurrentWidget(g.widget);
    // The grids of the other kinds are unbound as well: only the focused view reads.
    for (GridView &other : m_grids) {
        if (other.kind != kind)
            unbindGrid(other);
    }
    // Only the open kind's query stays open.
    closeOtherKinds(kind);
    updateListFieldsShown();
    updateImageSizes(g);
    updateFindFields();

    PrepareBrowseSql(query);
    const ViewOpenResult opened = OpenBrowseView(query);
    if (opened.outcome != ViewOpenOutcome::Opened) {
        // The busy cursor is dropped while the boxes show and restored afterwards. A rejected
        // message and a failure can both be reported for one opening.
        userInterface().setBusyCursor(false);
        if (!opened.rejectedMessage.isEmpty())
            ShowErrorBox(UnfilteredOpenProblem(), QString(), opened.rejectedMessage);
        if (opened.outcome == ViewOpenOutcome::Failed)
            userInterface().showApplicationError(opened.failureMessage);
        userInterface().setBusyCursor(true);
    }
    // Only in normal mode does the proxy sort: the list by its stored sort field and direction,
    // while thumbnails and cards get -1, which leaves the query's own order.
    if (!query.onDemand() && g.viewType == ViewType::List) {
        const int sortColumn = query.fieldColumn(g.layout.sortField);
        m_sortProxy->sort(sortColumn, g.layout.sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
    } else if (!query.onDemand()) {
        m_sortProxy->sort(-1);
    }
    showSortMarks(g);
    // The first record is focused whenever the view has any.
    if (query.rowCount() > 0)
        selectSourceRow(0);
    g.widget->setFocus();
}

void TViewManager_frm::closeOtherKinds(ViewKind kind)
{
    for (const ViewKind other : AllViewKinds) {
        if (other != kind)
            ViewDatasetsOf(DM1()).BrowseQueryOf(other).Close();
    }
}

void TViewManager_frm::InitGridModeSettings()
{
    if (!HasDM1())
        return;
    // Without a host nothing is optimized; a kind reads on demand only when its facts mark it
    // paged under optimization.
    const bool optimized = m_host && m_host->useGridMode();
    for (const ViewKind kind : AllViewKinds)
        ViewDatasetsOf(DM1()).BrowseQueryOf(kind).setOnDemand(optimized && FactsOf(kind).pagedWhenOptimized);
}

void TViewManager_frm::InitViewSettings()
{
    m_oddRowColor = ReadOptionBool(Option::OddRowColor);
    m_checkBoxes = ReadOptionBool(Option::CheckboxMultiselect);
    m_columnLines = ReadOptionBool(Option::ColumnLines);
    // Only slots whose widget exists are updated; the others are skipped.
    for (GridView &g : m_grids) {
        if (!g.widget)
            continue;
        g.widget->setAlternatingRowColors(m_oddRowColor);
        if (g.listDelegate)
            g.listDelegate->setColumnLines(m_columnLines);
        if (g.checkBoxes)
            g.checkBoxes->setVisible(m_checkBoxes);
        g.widget->viewport()->update();
    }
}

void TViewManager_frm::InitViewTypeButton()
{
    for (int i = 0; i < int(m_layoutButtons.size()); ++i)
        m_layoutButtons[i]->setChecked(i + 1 == m_viewCurrentType);
}

void TViewManager_frm::ApplyThumbnailSize(int size)
{
    m_thumbnailSize = ClampThumbnailSize(size);
    for (GridView &g : m_grids) {
        // Only thumbnail grids with a card delegate take the size; only the focused one is laid
        // out again.
        if (g.viewType != ViewType::Thumbnails || !g.cardDelegate)
            continue;
        g.cardDelegate->setCoverLines(m_thumbnailSize);
        if (&g == focusedGrid()) {
            updateImageSizes(g);
            applyLayout(g);
        }
    }
}

void TViewManager_frm::UpdateThumbnailHeight(int ThumbnailHeight)
{
    const int size = ClampThumbnailSize(ThumbnailHeight);
    ApplyThumbnailSize(size);
    // The clamped size is stored, so the stored value matches what is shown.
    StoreThumbnailSize(DM1().MainConnection, size);
}

void TViewManager_frm::ThumbnailSizeCommand(int size)
{
    if (!HasDM1())
        return;
    // The queries are closed first; ChangeView opens the view again at the new size.
    ViewDatasetsOf(DM1()).CloseViewDatasets();
    UpdateThumbnailHeight(size);
    ChangeView();
}

void TViewManager_frm::RefreshViewDatasets()
{
    BrowseQuery *query = m_dataControllerInUse;
    GridView *g = focusedGrid();
    if (!query || !g || !g->widget || !HasDM1())
        return;
    // The key is read before the refresh so that the same record can be focused again.
    const double key = focusedKey();
    // Painting is held until the rows, the sort and the focus are settled; a database error is
    // reported and the refresh goes on.
    g->widget->setUpdatesEnabled(false);
    try {
        query->Refresh();
    } catch (const FbError &e) {
        userInterface().showApplicationError(e.message());
    }
    // The in-memory sort is applied again with the proxy's current column and order.
    if (!query->onDemand() && m_sortProxy->sortColumn() >= 0)
        m_sortProxy->sort(m_sortProxy->sortColumn(), m_sortProxy->sortOrder());
    closeOtherKinds(query->viewKind());
    // A NaN key gives -1; a key that is no longer found, for example a deleted record, falls back
    // to the first row.
    const int row = std::isnan(key) ? -1 : query->locate(key);
    if (row >= 0)
        selectSourceRow(row);
    else if (query->rowCount() > 0)
        selectSourceRow(0);
    g->widget->setUpdatesEnabled(true);
    m_lastSelectedCount = -1;
    UpdateRecordCount();
    // The focused record may have changed even where its key did not.
    m_infoPane->markStale();
    emit focusedRecordChanged(query->viewKind(), focusedKey());
}

void TViewManager_frm::SaveCurrentView()
{
    GridView *g = focusedGrid();
    if (!g || !g->widget)
        return;
    // The widget's current layout is read back into the slot before it is written out as text.
    readLayout(*g);
    const QString text = GridLayoutToText(g->layout);
    if (m_viewUserViewName.isEmpty()) {
        WriteSettingString(GridLayoutValueName(), GridLayoutSection(g->name), text);
        StoreViewType(g->kind, g->viewType);
    } else if (storeUserViewLayout) {
        storeUserViewLayout(text);
    }
}

void TViewManager_frm::SaveToRegistry()
{
    WriteSettingBool(QStringLiteral("QuickFilter Visible"), kVm, m_quickFilterVisible);
    WriteSettingBool(QStringLiteral("QueryBuilder Visible"), kVm, m_queryBuilderVisible);
    WriteSettingBool(QStringLiteral("MovieInfoBar Visible"), kVm, m_movieInfoBarVisible);
    WriteSettingInteger(QStringLiteral("MovieInfoBarWidth"), kVm, m_movieInfoBarWidth);
    WriteSettingInteger(QStringLiteral("PersonInfoBarWidth"), kVm, m_personInfoBarWidth);
    const InfoPaneSizes sizes = m_infoPane->sizes();
    WriteSettingInteger(QStringLiteral("MovieInfoBarHeight"), kVm, sizes.movieHeaderHeight);
    WriteSettingInteger(QStringLiteral("PersonBioHeight"), kVm, sizes.personBioHeight);
    WriteSettingInteger(QStringLiteral("MIBMovieListHeight"), kVm, sizes.movieListHeight);
}

void TViewManager_frm::SwitchLayout(int viewType)
{
    if (!IsViewType(viewType))
        return;
    // The layout is saved under the old type before m_viewCurrentType changes.
    SaveCurrentView();
    m_viewCurrentType = viewType;
    if (!m_viewUserViewName.isEmpty() && userViewLayoutSwitch)
        userViewLayoutSwitch(viewType);
    ChangeView();
}

void TViewManager_frm::SetColumnLines(bool on)
{
    m_columnLines = on;
    WriteOptionBool(Option::ColumnLines, on);
    for (GridView &g : m_grids) {
        // Only list grids have a list delegate, so other layouts are skipped.
        if (g.listDelegate) {
            g.listDelegate->setColumnLines(on);
            g.widget->viewport()->update();
        }
    }
}

void TViewManager_frm::UpdateRecordCount()
{
    if (!m_host)
        return;
    BrowseQuery *query = m_dataControllerInUse;
    if (!query || !query->Active()) {
        m_host->setRecordCountText(QString());
        updateEmptyGuidance(-1);
        return;
    }
    const int selected = int(selectedRows().size());
    m_lastSelectedCount = selected;
    // For example, with 200 rows read and the count still unknown, the partial text shows 200 and
    // the guidance treats 200 as the count.
    if (!query->RecordCountKnown()) {
        // The count is read in the background; the rows read so far say at least how many there are.
        updateEmptyGuidance(query->rowCount());
        m_host->setRecordCountText(
            PartialRecordCountText(query->rowCount(), selected, query->viewKind(), viewNarrowed()));
        return;
    }
    // On demand the query's own count is used; in normal mode the proxy's row count, which
    // reflects the find panel, so 500 records narrowed to 12 show 12.
    const int count = query->onDemand() ? query->RecordCount() : m_sortProxy->rowCount();
    updateEmptyGuidance(count);
    m_host->setRecordCountText(RecordCountText(count, selected, query->viewKind(), viewNarrowed()));
}

bool TViewManager_frm::viewNarrowed() const
{
    // The SQL or the find panel's text narrow the view; without them it shows the whole kind.
    const BrowseQuery *query = m_dataControllerInUse;
    // A find text of only spaces does not narrow the view.
    return query && (query->SQL.narrows() || !m_findPanel->text().trimmed().isEmpty());
}

void TViewManager_frm::updateEmptyGuidance(int count)
{
    const BrowseQuery *query = m_dataControllerInUse;
    // The guidance shows only at exactly zero with a query; -1 and any positive count hide it.
    if (count != 0 || !query) {
        m_emptyGuidance->hide();
        return;
    }
    ShowEmptyGuidance(m_emptyGuidance, EmptyViewGuidance(query->viewKind(), viewNarrowed()));
}

QString TViewManager_frm::LastSqlLine() const
{
    return m_dataControllerInUse ? m_dataControllerInUse->SQL.lastLine() : QString();
}

void TViewManager_frm::CloseForm()
{
    if (m_closed)
        return;
    m_closed = true;
    // The order line is stored only for built-in views and only when the SQL's last line is one,
    // under the kind's data-source section.
    if (m_viewUserViewName.isEmpty() && m_dataControllerInUse && IsOrderLine(LastSqlLine()))
        WriteSettingString(DataSourceName(m_dataControllerInUse->viewKind()), QStringLiteral("Sort\\Default"),
                           LastSqlLine());
    if (m_dataControllerInUse)
        StoreQueryBarCaptions(m_queryBar->viewKind(), m_queryBar->captions());
    SaveCurrentView();
    SaveToRegistry();
    if (HasDM1())
        ViewDatasetsOf(DM1()).CloseViewDatasets();
}

void TViewManager_frm::fetchFailed(const QString &message)
{
    // A failure that arrives while another one is being reported is dropped.
    if (m_reportingFailure)
        return;
    m_reportingFailure = true;
    // The busy cursor is not turned back on here.
    userInterface().setBusyCursor(false);
    userInterface().showApplicationError(message);
    m_reportingFailure = false;
    m_lastSelectedCount = -1;
    UpdateRecordCount();
}

void TViewManager_frm::selectionChanged()
{
    const int selected = int(selectedRows().size());
    // The check boxes repaint on every selection change, even when the count stays the same.
    if (const GridView *g = focusedGrid(); g && g->checkBoxes && g->checkBoxes->isVisible()) {
        g->checkBoxes->viewport()->update(); // the check boxes follow the selection
        if (g->selectAllBox)
            g->selectAllBox->update();
    }
    // The count text and the signal change only when the count differs; the -1 reset forces an
    // update.
    if (selected == m_lastSelectedCount)
        return;
    UpdateRecordCount();
    emit selectionCountChanged(selected);
}

void TViewManager_frm::currentChanged()
{
    if (m_dataControllerInUse)
        emit focusedRecordChanged(m_dataControllerInUse->viewKind(), focusedKey());
}

void TViewManager_frm::ApplyUserViewLayout(const QString &layoutText)
{
    // Kept only until the next openKind, which applies it when its grid name matches and then
    // clears it.
    m_userViewLayout = layoutText;
}
