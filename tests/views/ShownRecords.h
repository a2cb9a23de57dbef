#pragma once

#include "views/BrowseQuery.h"
#include "views/ViewKind.h"
#include "views/windows/ViewManager.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QStringList>

// The records the focused grid shows, in its order, by title (a person by name): what the user
// sees, through whatever sorting and filtering proxies the view puts in front of its query.
inline QStringList ShownRecords(TViewManager_frm &vm)
{
    QAbstractItemView *view = vm.focusedGridView();
    BrowseQuery *query = vm.DataControllerInUse();
    const QString column = query->viewKind() == ViewKind::Persons ? QStringLiteral("NAME") : QStringLiteral("TITLE");
    QStringList names;
    for (int r = 0; r < view->model()->rowCount(); ++r) {
        QModelIndex index = view->model()->index(r, 0);
        while (const auto *proxy = qobject_cast<const QAbstractProxyModel *>(index.model()))
            index = proxy->mapToSource(index);
        if (index.isValid())
            names << query->displayText(index.row(), column);
    }
    return names;
}
