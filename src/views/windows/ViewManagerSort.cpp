#include "views/windows/ViewManager.h"

#include "core/UserInterface.h"
#include "database/FbError.h"
#include "views/BrowseQuery.h"
#include "views/SortOrder.h"
#include "views/ViewProxyModels.h"
#include "views/windows/SortDialog.h"
#include "views/windows/SortHeader.h"

#include <QTableView>

void TViewManager_frm::SortCommand()
{
    BrowseQuery *query = m_dataControllerInUse;
    if (!query)
        return;
    const ViewKind kind = query->viewKind();
    const std::optional<QString> orderLine =
        ShowSortDialog(this, SortFieldsOf(SortContentOf(kind)), DataSourceName(kind));
    if (orderLine)
        ApplySortOrder(*orderLine);
}

bool TViewManager_frm::ApplySortOrder(const QString &orderLine)
{
    BrowseQuery *query = m_dataControllerInUse;
    GridView *g = focusedGrid();
    if (!query || !g || !g->widget || !IsOrderLine(orderLine))
        return false;
    BusyCursor busy;
    // The database sorts now; an in-memory sort of the list would sort its records again.
    if (g->viewType == ViewType::List) {
        g->layout.sortField.clear();
        g->layout.sortDescending = false;
    }
    if (!query->onDemand())
        m_sortProxy->sort(-1);
    QString rejected;
    try {
        ApplyOrderLine(*query, orderLine);
    } catch (const FbError &e) {
        rejected = e.message();
    }
    showSortedRecords(*g);
    if (!rejected.isEmpty()) {
        userInterface().setBusyCursor(false);
        userInterface().showApplicationError(rejected);
        return false;
    }
    return true;
}

void TViewManager_frm::sortInSql(GridView &g, const QString &field)
{
    BrowseQuery *query = m_dataControllerInUse;
    // A grouped list keeps its order; a closed one has nothing to sort.
    if (!query || !query->Active() || !g.layout.groupBy.isEmpty())
        return;
    const std::optional<QString> orderLine = HeaderClickSortOrder(g.kind, field, query->SQL.lastLine());
    if (!orderLine)
        return;
    g.widget->setUpdatesEnabled(false);
    try {
        ApplyOrderLine(*query, *orderLine);
    } catch (const FbError &) {
        // A header click says nothing: the list stays closed until the next sort or rebuild.
    }
    showSortedRecords(g);
    g.widget->setUpdatesEnabled(true);
}

void TViewManager_frm::sortInMemory(GridView &g, const QString &field)
{
    BrowseQuery *query = m_dataControllerInUse;
    if (!query)
        return;
    const QString sortField = GridSortField(g.kind, field);
    // Repeated clicks on a column (or on a text column and its companion) alternate.
    const bool descending = GridSortField(g.kind, g.layout.sortField) == sortField && !g.layout.sortDescending;
    g.layout.sortField = sortField;
    g.layout.sortDescending = descending;
    m_sortProxy->sort(query->fieldColumn(sortField), descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    showSortedRecords(g);
}

void TViewManager_frm::showSortedRecords(GridView &g)
{
    showSortMarks(g);
    // After a sort the grid starts at its top row.
    const QAbstractItemModel *model = g.widget->model();
    for (int row = 0; model && row < model->rowCount(); ++row) {
        if (const int record = sourceRow(model->index(row, 0)); record >= 0) {
            selectSourceRow(record);
            break;
        }
    }
    // The records stay the same, and so does their count, unless the list could not open again.
    if (BrowseQuery *query = m_dataControllerInUse; query && !query->Active()) {
        m_lastSelectedCount = -1;
        UpdateRecordCount();
    }
}

void TViewManager_frm::showSortMarks(GridView &g)
{
    auto *table = qobject_cast<QTableView *>(g.widget);
    auto *header = table ? qobject_cast<TSortHeader *>(table->horizontalHeader()) : nullptr;
    if (!header)
        return;
    // The movie list draws the cells of its sorted columns with the sort background.
    header->setSortHighlight(g.kind == ViewKind::Movies);
    const BrowseQuery *query = m_dataControllerInUse;
    if (!query || query->viewKind() != g.kind) {
        header->clearSortMarks();
        return;
    }
    bool descending = false;
    QStringList fields;
    if (query->onDemand()) {
        fields = HeaderSortedFields(g.kind, query->fieldNames(), query->SQL.orderLine(), &descending);
    } else {
        fields = GridSortedFields(g.kind, g.layout.sortField);
        descending = g.layout.sortDescending;
    }
    QSet<int> sections;
    for (const QString &field : std::as_const(fields)) {
        if (const int column = query->fieldColumn(field); column >= 0)
            sections.insert(column);
    }
    header->setSortMarks(sections, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    table->viewport()->update();
}
