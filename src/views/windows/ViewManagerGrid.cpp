/*
 * Builds and drives the view manager's grids, with one slot in m_grids for each view kind and view
 * type (list, cards, thumbnails). Each slot's widget is created on first use as a QTableView or
 * QListView with its delegate, and is placed in m_stack. bindGrid puts the BrowseQuery under the
 * shared sort proxy and, for groupable lists, under the group proxy as well; sourceRow and
 * viewIndexOfSourceRow translate between view indexes and query rows through that chain. Each
 * grid's column layout is loaded from settings once, read back from the header with readLayout
 * before it is edited or handed out, and pushed to the widget with applyLayout. Selection,
 * location, header commands and eventFilter act only on the grid at m_focusedIndex.
 */
#include "views/windows/EmptyGuidance.h"
#include "views/windows/ViewManager.h"

#include "core/GlobalFunctions.h"
#include "database/DM1_u.h"
#include "views/BrowseQuery.h"
#include "views/ViewDatasets.h"
#include "views/ViewProxyModels.h"
#include "views/windows/SortHeader.h"
#include "views/windows/ViewDelegates.h"
#include "views/windows/ViewIcons.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

// Captions for choosing fields: a caption that several fields share (a text and its sortable
// companion) gets the field's name added.
QStringList chooserCaptions(const QStringList &fields)
{
    QStringList captions;
    for (const QString &field : fields)
        captions << FieldCaption(field);
    // An empty caption also gets the field's name, so it shows as the empty caption followed by "
    // (FIELD)".
    for (int i = 0; i < captions.size(); ++i) {
        if (captions.count(captions.at(i)) > 1 || captions.at(i).isEmpty())
            captions[i] = FieldCaption(fields.at(i)) + QStringLiteral(" (") + fields.at(i) + QLatin1Char(')');
    }
    return captions;
}

} // namespace

// Three slots per view kind, one for each view type numbered 1 to 3; other values are clamped into
// that range. Example: kind index 2 with view type 3 gives 2*3+3-1 = 8, and view type 0 is treated
// as 1, giving 6.
int TViewManager_frm::gridIndex(ViewKind kind, int viewType)
{
    return ViewKindIndex(kind) * 3 + std::clamp(viewType, 1, 3) - 1;
}

// No bounds check is made here: the index from gridIndex must lie inside m_grids.
TViewManager_frm::GridView &TViewManager_frm::grid(ViewKind kind, int viewType)
{
    return m_grids[gridIndex(kind, viewType)];
}

// Null while m_focusedIndex is negative; otherwise the slot at that index, handed out non-const so
// callers can reach its widget.
TViewManager_frm::GridView *TViewManager_frm::focusedGrid() const
{
    if (m_focusedIndex < 0)
        return nullptr;
    return const_cast<GridView *>(&m_grids[m_focusedIndex]);
}

QAbstractItemView *TViewManager_frm::focusedGridView() const
{
    const GridView *g = focusedGrid();
    return g ? g->widget : nullptr;
}

// An empty name when no grid has focus.
QString TViewManager_frm::focusedGridViewName() const
{
    const GridView *g = focusedGrid();
    return g ? g->name : QString();
}

// Builds the slot's widget only once; later calls return at once because g.widget is set. List
// grids become a table with a check-box vertical header, a select-all corner button and a movable,
// clickable sort header. Card and thumbnail grids become a list view drawn by a TCardDelegate.
// Both kinds of widget, and their viewports, get this object's event filter, and the widget is
// added to m_stack.
void TViewManager_frm::createWidget(GridView &g)
{
    if (g.widget)
        return;
    if (g.viewType == ViewType::List) {
        auto *table = new QTableView(m_stack);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setShowGrid(false);
        table->setWordWrap(false);
        table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        g.checkBoxes = new TCheckBoxHeader(table);
        table->setVerticalHeader(g.checkBoxes);
        // Row height is the font height plus 6 pixels; updateImageSizes derives list image sizes
        // from this value.
        g.checkBoxes->setDefaultSectionSize(table->fontMetrics().height() + 6);
        g.checkBoxes->setVisible(m_checkBoxes);
        // The check-box column's heading: a box that selects every row and shows when all are.
        table->setCornerButtonEnabled(true);
        // The corner button is found as the table's QAbstractButton child. eventFilter paints it
        // entirely, as a check box that is marked when every row is selected.
        g.selectAllBox = table->findChild<QAbstractButton *>();
        if (g.selectAllBox) {
            g.selectAllBox->setToolTip(QStringLiteral("Select All"));
            g.selectAllBox->installEventFilter(this);
        }
        table->setHorizontalHeader(new TSortHeader(table));
        QHeaderView *header = table->horizontalHeader();
        header->setSectionsMovable(true);
        header->setSectionsClickable(true);
        // Narrow icon columns show the start of their caption, cut with an ellipsis.
        header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        header->setTextElideMode(Qt::ElideRight);
        header->setHighlightSections(false);
        header->setContextMenuPolicy(Qt::CustomContextMenu);
        // A click sorts through headerClicked; a right click opens headerMenu to show or hide
        // columns.
        connect(header, &QHeaderView::sectionClicked, this, &TViewManager_frm::headerClicked);
        connect(header, &QHeaderView::customContextMenuRequested, this, &TViewManager_frm::headerMenu);
        g.listDelegate = new TListCellDelegate(table);
        table->setItemDelegate(g.listDelegate);
        g.widget = table;
    } else {
        auto *list = new QListView(m_stack);
        list->setViewMode(QListView::ListMode);
        list->setUniformItemSizes(true);
        // Adjust lays the items out again whenever the view is resized.
        list->setResizeMode(QListView::Adjust);
        list->setSpacing(7);
        list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        list->setLayoutMode(QListView::SinglePass);
        // Shown while empty too: a bar that appears when the rows arrive narrows the view, which then
        // lays out and paints every card a second time (and the thumbnails may wrap anew).
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Thumbnails run left to right and wrap into rows.
        if (g.viewType == ViewType::Thumbnails) {
            list->setFlow(QListView::LeftToRight);
            list->setWrapping(true);
        } else {
            // Cards stretch to the width of the view (measured again at every layout).
            list->setFlow(QListView::TopToBottom);
            list->setWrapping(false);
            list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        }
        g.cardDelegate = new TCardDelegate(list, g.kind,
                                           g.viewType == ViewType::Thumbnails ? TCardDelegate::Mode::Thumbnail
                                                                              : TCardDelegate::Mode::Card);
        // Only thumbnails take m_thumbnailSize as their cover lines.
        if (g.viewType == ViewType::Thumbnails)
            g.cardDelegate->setCoverLines(m_thumbnailSize);
        list->setItemDelegate(g.cardDelegate);
        g.widget = list;
    }
    g.widget->setObjectName(g.name);
    g.widget->setSelectionMode(QAbstractItemView::ExtendedSelection);
    g.widget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g.widget->setAlternatingRowColors(m_oddRowColor);
    g.widget->installEventFilter(this);
    // Presses on the viewport reach eventFilter, where a press on a group header row opens or
    // closes the group.
    g.widget->viewport()->installEventFilter(this);
    if (g.listDelegate)
        g.listDelegate->setColumnLines(m_columnLines);
    if (g.checkBoxes)
        g.checkBoxes->viewport()->installEventFilter(this);
    g.widget->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(g.widget, &QWidget::customContextMenuRequested, this, &TViewManager_frm::showContextMenu);
    connect(g.widget, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        // Group header rows, and indexes outside the query, map to -1 and emit nothing.
        const int row = sourceRow(index);
        if (row >= 0 && m_dataControllerInUse)
            emit recordDoubleClicked(m_dataControllerInUse->viewKind(), m_dataControllerInUse->keyValue(row));
    });
    m_stack->addWidget(g.widget);
}

// Takes the stored layout only if the setting text parses and names this same grid; the stored
// layout is then passed through FittedGridLayout. Otherwise, or when nothing is stored, the grid
// gets DefaultGridLayout. layoutLoaded is set either way, so a slot's settings are read at most
// once.
void TViewManager_frm::loadStoredLayout(GridView &g)
{
    GridLayout stored;
    const QString text = ReadSettingStringLenient(GridLayoutValueName(), GridLayoutSection(g.name));
    if (!text.isEmpty() && GridLayoutFromText(text, &stored) && stored.gridViewName == g.name)
        g.layout = FittedGridLayout(stored, g.name);
    else
        g.layout = DefaultGridLayout(g.name);
    g.layoutLoaded = true;
}

// The focused grid with a widget answers from its live header through readLayout. Other grids
// answer from the cached layout, which is loaded on first request. An unknown name gives an empty
// GridLayout.
GridLayout TViewManager_frm::gridLayout(const QString &gridViewName)
{
    for (GridView &g : m_grids) {
        if (g.name != gridViewName)
            continue;
        if (g.widget && &g == focusedGrid())
            readLayout(g);
        else if (!g.layoutLoaded)
            loadStoredLayout(g);
        return g.layout;
    }
    return GridLayout();
}

// For tables, walks the layout's columns in order and moves each known field's section to the next
// visual position, so the listed fields end up first and in layout order. Unknown fields are
// skipped without taking a position. Visible columns get at least 16 pixels. The header emits no
// signals while its sections are rearranged.
void TViewManager_frm::applyLayout(GridView &g)
{
    if (!g.widget)
        return;
    if (auto *table = qobject_cast<QTableView *>(g.widget)) {
        QHeaderView *header = table->horizontalHeader();
        const QStringList fields = ViewFieldNames(g.kind);
        if (header->count() != fields.size())
            return; // not bound yet
        const QSignalBlocker block(header);
        int position = 0;
        for (const GridColumn &column : std::as_const(g.layout.columns)) {
            const int logical = int(fields.indexOf(column.field));
            if (logical < 0)
                continue;
            // Example: layout [B, A] with fields [A, B, C] moves B (logical 1) to visual 0, then A
            // to visual 1, and C stays after them.
            header->moveSection(header->visualIndex(logical), position++);
            header->setSectionHidden(logical, !column.visible);
            if (column.visible)
                header->resizeSection(logical, std::max(column.width, 16));
        }
        showSortMarks(g);
    } else if (g.cardDelegate) {
        // Cards take the layout's visible fields.
        g.cardDelegate->setFields(g.layout.visibleFields());
        auto *list = static_cast<QListView *>(g.widget);
        // The cards change size: the view measures them again as it lays them out.
        list->doItemsLayout();
        list->viewport()->update();
    }
}

// Rebuilds g.layout.columns in the header's visual order, one entry per field; groupBy and the
// layout's other members are left as they were.
void TViewManager_frm::readLayout(GridView &g)
{
    auto *table = qobject_cast<QTableView *>(g.widget);
    if (!table)
        return; // card layouts keep their fields in g.layout as they change
    QHeaderView *header = table->horizontalHeader();
    const QStringList fields = ViewFieldNames(g.kind);
    // An unbound header leaves g.layout untouched.
    if (header->count() != fields.size())
        return;
    QList<GridColumn> columns;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        GridColumn column;
        column.field = fields.at(logical);
        column.visible = !header->isSectionHidden(logical);
        const int previous = g.layout.indexOf(column.field);
        column.width =
            column.visible ? header->sectionSize(logical) : (previous >= 0 ? g.layout.columns.at(previous).width : 100);
        columns.append(column);
    }
    g.layout.columns = columns;
}

// Model chain: an on-demand query feeds the view directly. Otherwise the shared m_sortProxy wraps
// the query, and for list grids of groupable kinds with a groupBy column the query knows,
// m_groupProxy wraps the sort proxy. The model is set only when it changes. setModel makes a new
// selection model, so the old one is deleted later and the new one's signals are connected again.
void TViewManager_frm::bindGrid(GridView &g, BrowseQuery &query)
{
    createWidget(g);
    QAbstractItemModel *top = &query;
    if (!query.onDemand()) {
        // The sort proxy is shared by every grid and is repointed only when it holds another
        // query.
        if (m_sortProxy->browseQuery() != &query)
            m_sortProxy->setBrowseQuery(&query);
        top = m_sortProxy;
        // A negative column, for an empty or unknown groupBy, leaves the grid on the sort proxy.
        const int groupColumn = query.fieldColumn(g.layout.groupBy);
        if (g.viewType == ViewType::List && FactsOf(g.kind).groupable && groupColumn >= 0) {
            if (m_groupProxy->sourceModel() != m_sortProxy)
                m_groupProxy->setSourceModel(m_sortProxy);
            m_groupProxy->setGroupColumn(groupColumn);
            top = m_groupProxy;
        }
    }
    if (g.widget->model() != top) {
        QItemSelectionModel *old = g.widget->selectionModel();
        g.widget->setModel(top);
        if (old && old != g.widget->selectionModel())
            old->deleteLater();
        connect(g.widget->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &TViewManager_frm::selectionChanged);
        connect(g.widget->selectionModel(), &QItemSelectionModel::currentChanged, this,
                &TViewManager_frm::currentChanged);
    }
    if (g.viewType != ViewType::List)
        static_cast<QListView *>(g.widget)->setModelColumn(std::max(0, query.fieldColumn(FactsOf(g.kind).titleColumn)));
}

// Detaches the model and deletes its selection model later, as bindGrid does. Does nothing for a
// grid that was never created or is already unbound.
void TViewManager_frm::unbindGrid(GridView &g)
{
    if (!g.widget || !g.widget->model())
        return;
    QItemSelectionModel *old = g.widget->selectionModel();
    g.widget->setModel(nullptr);
    if (old && old != g.widget->selectionModel())
        old->deleteLater();
}

// Gathers every list field that is visible in any Movies grid, across all three view types, and
// hands the set to the movie query. The focused grid is read from its header first, so column
// changes made since the last read count. Nothing happens without the data module.
void TViewManager_frm::updateListFieldsShown()
{
    if (!HasDM1())
        return;
    QSet<QString> shown;
    for (GridView &g : m_grids) {
        if (g.kind != ViewKind::Movies) // the only kind with list fields
            continue;
        if (&g == focusedGrid() && g.widget)
            readLayout(g);
        else if (!g.layoutLoaded)
            loadStoredLayout(g);
        for (const QString &field : ListFields()) {
            if (g.layout.isVisible(field))
                shown.insert(field);
        }
    }
    ViewDatasetsOf(DM1()).qry_Movie.setListFieldsShown(shown);
}

// Image fields are sized to fit the grid. In a list the height is the row height less 2, at least
// 8 pixels, and the width is three times that; in cards the size is the delegate's cover size.
// Example: a 20-pixel row gives 54 by 18, and a 6-pixel row gives 24 by 8.
void TViewManager_frm::updateImageSizes(GridView &g)
{
    if (!HasDM1() || !g.widget)
        return;
    BrowseQuery &query = ViewDatasetsOf(DM1()).BrowseQueryOf(g.kind);
    if (g.viewType == ViewType::List) {
        const int height = static_cast<QTableView *>(g.widget)->verticalHeader()->defaultSectionSize() - 2;
        for (const QString &field : ViewFieldNames(g.kind)) {
            if (FieldDrawingOf(field) == FieldDrawing::Image)
                query.setImageSize(field, QSize(std::max(height, 8) * 3, std::max(height, 8)));
        }
    } else if (g.cardDelegate) {
        for (const QString &field : ViewFieldNames(g.kind)) {
            if (FieldDrawingOf(field) == FieldDrawing::Image)
                query.setImageSize(field, g.cardDelegate->coverSize());
        }
    }
}

void TViewManager_frm::updateFindFields()
{
    // Find searches only the fields that the focused grid shows.
    if (const GridView *g = focusedGrid())
        m_sortProxy->setFindFields(g->layout.visibleFields());
}

// Applies only to list grids of groupable kinds. A field outside the kind's field list clears
// grouping. The header is read first so that the new groupBy is stored together with the columns
// as they are now.
void TViewManager_frm::GroupBy(const QString &field)
{
    GridView *g = focusedGrid();
    BrowseQuery *query = m_dataControllerInUse;
    if (!g || !query || g->viewType != ViewType::List || !FactsOf(g->kind).groupable)
        return;
    readLayout(*g);
    g->layout.groupBy = ViewFieldNames(g->kind).contains(field) ? field : QString();
    if (query->onDemand())
        return; // grouping works on records in memory; the optimized mode has a page at a time
    // With grouping cleared, bindGrid switches the view back to the sort proxy and does not touch
    // m_groupProxy, so the group column is reset here.
    if (g->layout.groupBy.isEmpty())
        m_groupProxy->setGroupColumn(-1);
    bindGrid(*g, *query);
    applyLayout(*g);
    m_lastSelectedCount = -1;
    UpdateRecordCount();
}

// Lists the focused grid's columns in layout order as checkable items that can be dragged into a
// new order. On OK the list's order and check marks become the new layout, and Cancel changes
// nothing. The layout is then applied, and the movie list fields, image sizes and find fields are
// brought up to date.
void TViewManager_frm::CustomizeColumns()
{
    GridView *g = focusedGrid();
    if (!g || !g->widget)
        return;
    readLayout(*g);
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Customize Columns"));
    auto *list = new QListWidget(&dialog);
    list->setDragDropMode(QAbstractItemView::InternalMove);
    QStringList fields;
    for (const GridColumn &column : std::as_const(g->layout.columns))
        fields << column.field;
    const QStringList captions = chooserCaptions(fields);
    for (const GridColumn &column : std::as_const(g->layout.columns)) {
        // Captions are indexed by the field's position in the layout, the same order in which
        // fields was filled.
        auto *item = new QListWidgetItem(captions.at(g->layout.indexOf(column.field)), list);
        item->setData(Qt::UserRole, column.field);
        item->setToolTip(column.field);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
        item->setCheckState(column.visible ? Qt::Checked : Qt::Unchecked);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(list);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QList<GridColumn> columns;
    for (int i = 0; i < list->count(); ++i) {
        const QString field = list->item(i)->data(Qt::UserRole).toString();
        // Each column keeps its old width; only its order and visibility come from the dialog.
        GridColumn column = g->layout.columns.value(g->layout.indexOf(field));
        column.field = field;
        column.visible = list->item(i)->checkState() == Qt::Checked;
        columns.append(column);
    }
    g->layout.columns = columns;
    applyLayout(*g);
    updateListFieldsShown();
    updateImageSizes(*g);
    updateFindFields();
}

// Query rows of the focused view's selection, each listed once, in the order of the selection
// ranges; rows that map to -1, such as group headers, are left out.
QList<int> TViewManager_frm::selectedRows() const
{
    QList<int> rows;
    const QAbstractItemView *view = focusedGridView();
    if (!view || !view->selectionModel())
        return rows;
    const QItemSelection selection = view->selectionModel()->selection();
    QSet<int> seen; // ranges may overlap; a whole collection may be selected
    for (const QItemSelectionRange &range : selection) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            // Only the range's left column is mapped, since any cell of a row leads to the same
            // query row.
            const int source = sourceRow(view->model()->index(row, range.left()));
            if (source >= 0 && !seen.contains(source)) {
                seen.insert(source);
                rows.append(source);
            }
        }
    }
    return rows;
}

// Maps through every proxy layer down to the base model. The result is -1 unless the index ends up
// valid and in a BrowseQuery, so an index with no source record yields -1.
int TViewManager_frm::sourceRow(const QModelIndex &viewIndex) const
{
    QModelIndex index = viewIndex;
    while (const auto *proxy = qobject_cast<const QAbstractProxyModel *>(index.model()))
        index = proxy->mapToSource(index);
    return index.isValid() && qobject_cast<const BrowseQuery *>(index.model()) ? index.row() : -1;
}

// The reverse of sourceRow for the focused view: builds the query index, then maps it up through
// m_sortProxy and, when the view shows it, m_groupProxy. List views use their model column.
QModelIndex TViewManager_frm::viewIndexOfSourceRow(int row) const
{
    const QAbstractItemView *view = focusedGridView();
    BrowseQuery *query = m_dataControllerInUse;
    if (!view || !query || !view->model())
        return QModelIndex();
    int column = 0;
    if (const auto *list = qobject_cast<const QListView *>(view))
        column = list->modelColumn();
    else if (const auto *table = qobject_cast<const QTableView *>(view)) {
        // The title column when shown, so that typing searches the titles.
        const QHeaderView *header = table->horizontalHeader();
        column = query->fieldColumn(FactsOf(query->viewKind()).titleColumn);
        // Falls back to the first visible section in visual order and stops there. Example: title
        // column 2 is hidden and the visual order is 2, 0, 1 with section 0 shown; visual 0 is
        // skipped and visual 1 gives column 0. If no section is shown, the column stays as it was.
        for (int visual = 0; (column < 0 || header->isSectionHidden(column)) && visual < header->count(); ++visual) {
            if (!header->isSectionHidden(header->logicalIndex(visual)))
                column = header->logicalIndex(visual);
        }
    }
    QModelIndex index = query->index(row, column);
    // An on-demand query is the view's model itself.
    if (view->model() == query)
        return index;
    index = m_sortProxy->mapFromSource(index);
    if (view->model() == m_groupProxy)
        index = m_groupProxy->mapFromSource(index);
    return index;
}

// Makes the row current and the only selected one, across the whole row, and scrolls it into view.
// A row that maps to no view index does nothing.
void TViewManager_frm::selectSourceRow(int row)
{
    QAbstractItemView *view = focusedGridView();
    const QModelIndex index = viewIndexOfSourceRow(row);
    if (!view || !index.isValid())
        return;
    view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->scrollTo(index);
}

int TViewManager_frm::focusedRow() const
{
    const QAbstractItemView *view = focusedGridView();
    return view ? sourceRow(view->currentIndex()) : -1;
}

// NaN when no record row has focus. NaN compares unequal to every value, so callers must test it
// with std::isnan.
double TViewManager_frm::focusedKey() const
{
    const int row = focusedRow();
    return row >= 0 && m_dataControllerInUse ? m_dataControllerInUse->keyValue(row)
                                             : std::numeric_limits<double>::quiet_NaN();
}

bool TViewManager_frm::locateRecord(double key)
{
    // A negative row means the key was not found; the method then returns false and selects
    // nothing.
    const int row = m_dataControllerInUse ? m_dataControllerInUse->locate(key) : -1;
    if (row < 0)
        return false;
    selectSourceRow(row);
    return true;
}

// Works only in views of kinds with media. The media view is searched by media id and the others
// by movie id, and negative ids are rejected.
bool TViewManager_frm::locateEntry(double mediaId, double movieId)
{
    if (!m_dataControllerInUse || !FactsOf(m_dataControllerInUse->viewKind()).hasMedia)
        return false;
    const double key = m_dataControllerInUse->viewKind() == ViewKind::Media ? mediaId : movieId;
    return key >= 0 && locateRecord(key);
}

void TViewManager_frm::focusGrid()
{
    if (QAbstractItemView *view = focusedGridView())
        view->setFocus();
}

void TViewManager_frm::headerClicked(int logicalIndex)
{
    GridView *g = focusedGrid();
    BrowseQuery *query = m_dataControllerInUse;
    if (!g || !query || g->viewType != ViewType::List)
        return;
    // The sort field is the query's field at the header's logical index. On-demand queries are
    // sorted in SQL, the others in memory.
    const QString field = query->fieldNames().value(logicalIndex);
    if (field.isEmpty())
        return;
    if (query->onDemand())
        sortInSql(*g, field);
    else
        sortInMemory(*g, field);
}

// Adds one checkable action per field of the kind, in field order. Toggling an action shows or
// hides the section, gives a column narrower than 16 pixels a width of 100 when it is shown, then
// reads the layout back and updates the list fields and find fields.
void TViewManager_frm::headerMenu(const QPoint &pos)
{
    GridView *g = focusedGrid();
    auto *table = g ? qobject_cast<QTableView *>(g->widget) : nullptr;
    if (!table)
        return;
    QHeaderView *header = table->horizontalHeader();
    const QStringList fields = ViewFieldNames(g->kind);
    QMenu menu(this);
    const QStringList captions = chooserCaptions(fields);
    for (int logical = 0; logical < fields.size(); ++logical) {
        QAction *action = menu.addAction(captions.at(logical));
        action->setCheckable(true);
        action->setChecked(!header->isSectionHidden(logical));
        connect(action, &QAction::toggled, this, [this, header, logical, g](bool shown) {
            header->setSectionHidden(logical, !shown);
            if (shown && header->sectionSize(logical) < 16)
                header->resizeSection(logical, 100);
            readLayout(*g);
            updateListFieldsShown();
            updateFindFields();
        });
    }
    // The actions are destroyed with the menu after exec, so the captured g and header are used
    // only while the menu runs.
    menu.exec(header->mapToGlobal(pos));
}

// Returns true, which consumes the press, whenever the press lands on a row. It returns false
// outside every row or while the table has no model, so the header handles the press itself.
bool TViewManager_frm::checkBoxClicked(GridView &g, const QPoint &pos)
{
    auto *table = static_cast<QTableView *>(g.widget);
    const int row = g.checkBoxes->logicalIndexAt(pos);
    if (row < 0 || !table->model())
        return false;
    QItemSelectionModel *selection = table->selectionModel();
    const QModelIndex index = table->model()->index(row, 0);
    // Group header rows exist only while the model is m_groupProxy, so group members are read
    // through it.
    if (index.data(GroupProxyModel::GroupHeaderRole).toBool()) {
        // A group's box selects or clears every record of the group.
        QItemSelection members;
        for (const int sourceRow : m_groupProxy->sourceRowsOfGroup(row)) {
            const QModelIndex member = m_groupProxy->mapFromSource(m_sortProxy->index(sourceRow, 0));
            if (member.isValid())
                members.select(member, member);
        }
        // If every member is already selected the press clears them all; otherwise it selects them
        // all.
        const bool all = GroupFullySelected(table->model(), row, selection);
        selection->select(members, (all ? QItemSelectionModel::Deselect : QItemSelectionModel::Select) |
                                       QItemSelectionModel::Rows);
        return true;
    }
    // A row's box adds the row to the selection or takes it out, leaving the others as they are.
    selection->select(index, QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
    // NoUpdate moves the current index without undoing the toggle.
    selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    return true;
}

// Stack resizes and search-box focus changes are handled before a focused grid is needed. All
// later branches act only on the focused grid's widget, its corner box and its viewports; events
// for other grids pass through unchanged.
bool TViewManager_frm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_stack && event->type() == QEvent::Resize && m_emptyGuidance->isVisible()) {
        // The guidance is placed again, but the resize still goes on to the stack.
        PlaceEmptyGuidance(m_emptyGuidance);
        return QWidget::eventFilter(watched, event);
    }
    if ((watched == m_findPanel || watched == m_instantSearch) &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        if (searchBoxFocusChanged)
            searchBoxFocusChanged(event->type() == QEvent::FocusIn);
        return QWidget::eventFilter(watched, event);
    }
    GridView *g = focusedGrid();
    if (!g || !g->widget)
        return QWidget::eventFilter(watched, event);
    if (watched == g->widget && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Return and Enter are consumed whenever a query is in use, even when no record row is
        // current; a record is activated only when one is.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && m_dataControllerInUse) {
            const int row = focusedRow();
            if (row >= 0)
                emit recordActivated(m_dataControllerInUse->viewKind(), m_dataControllerInUse->keyValue(row));
            return true;
        }
    }
    // The corner box is painted here and its own painting is suppressed. It is marked when the
    // count of selected rows equals the top model's row count.
    if (g->selectAllBox && watched == g->selectAllBox && event->type() == QEvent::Paint) {
        auto *table = static_cast<QTableView *>(g->widget);
        const int rows = table->model() ? table->model()->rowCount() : 0;
        const bool all =
            rows > 0 && table->selectionModel() && int(table->selectionModel()->selectedRows().size()) == rows;
        QPainter painter(g->selectAllBox);
        painter.fillRect(g->selectAllBox->rect(), table->palette().color(QPalette::Button));
        // The rectangle is narrowed by 1 pixel on the left and 3 on the right before the check box
        // is fitted into it.
        ViewIcons::drawCheckBox(&painter, ViewIcons::checkBoxRect(g->selectAllBox->rect().adjusted(1, 0, -3, 0)), all,
                                table->palette());
        return true;
    }
    if (g->checkBoxes && watched == g->checkBoxes->viewport() && event->type() == QEvent::MouseButtonPress)
        return checkBoxClicked(*g, static_cast<QMouseEvent *>(event)->position().toPoint());
    // listDelegate exists only for table grids, so this branch applies only to list views.
    if (watched == g->widget->viewport() && g->listDelegate && event->type() == QEvent::MouseButtonPress) {
        // A click on a group header row opens or closes the group.
        auto *table = static_cast<QTableView *>(g->widget);
        const QModelIndex index = table->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        if (index.isValid() && index.data(GroupProxyModel::GroupHeaderRole).toBool()) {
            m_groupProxy->toggleCollapsed(index.row());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Query rows in the order the focused view shows them. Without a proxy this is the query's own
// order; otherwise it is the sort proxy's order. In a grouped view it goes group header by group
// header, with each group's members taken from sourceRowsOfGroup and mapped from sorted rows to
// query rows.
QList<int> TViewManager_frm::displayedRows() const
{
    QList<int> rows;
    const QAbstractItemView *view = focusedGridView();
    const BrowseQuery *query = m_dataControllerInUse;
    if (!view || !query || !view->model())
        return rows;
    if (view->model() == query) {
        for (int row = 0; row < query->rowCount(); ++row)
            rows << row;
        return rows;
    }
    const auto queryRow = [this](int sortedRow) {
        return m_sortProxy->mapToSource(m_sortProxy->index(sortedRow, 0)).row();
    };
    if (view->model() == m_groupProxy) {
        for (int row = 0; row < m_groupProxy->rowCount(); ++row) {
            if (!m_groupProxy->isGroupHeader(row))
                continue;
            for (const int sortedRow : m_groupProxy->sourceRowsOfGroup(row))
                rows << queryRow(sortedRow);
        }
        return rows;
    }
    for (int row = 0; row < m_sortProxy->rowCount(); ++row)
        rows << queryRow(row);
    return rows;
}
