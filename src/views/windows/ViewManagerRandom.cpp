#include "views/RandomSelection.h"
#include "views/windows/RandomSelection.h"
#include "views/windows/ViewManager.h"

#include "core/UserInterface.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

void TViewManager_frm::RandomSelection()
{
    const bool persons = m_kind == ViewKind::Persons;
    if (!(randomSelectionDialog ? randomSelectionDialog(persons) : ConfirmRandomSelection(this, persons)))
        return;
    BusyCursor busy;
    QAbstractItemView *view = focusedGridView();
    BrowseQuery *query = m_dataControllerInUse;
    if (!view || !query || !view->selectionModel())
        return;
    view->selectionModel()->clearSelection();
    if (query->onDemand()) {
        // The count of the statement, so that records not read yet can be picked too.
        const int row = RandomPosition(query->RecordCount());
        while (row >= query->rowCount() && query->canFetchMore(QModelIndex()))
            query->fetchMore(QModelIndex());
        if (row >= 0 && row < query->rowCount())
            selectSourceRow(row);
    } else {
        // What the grid shows: a search of the find panel narrows the choice as well.
        const QList<int> rows = displayedRows();
        const int position = RandomPosition(int(rows.size()));
        if (position >= 0)
            selectSourceRow(rows.at(position));
    }
    focusGrid();
}
