/*
 * Sets the view manager's three user-view callbacks, all working on the main connection. The
 * loader reads a view by caption and applies the kind, view type, layout and SQL that
 * PlanUserViewOpening gives. The other two store or switch the layout of the view the form names.
 * These two capture the form by reference, so they must not outlive it.
 */
#include "views/windows/UserViewHooks.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "database/DM1_u.h"
#include "views/UserViews.h"
#include "views/ViewDatasets.h"
#include "views/windows/ViewManager.h"

void InstallUserViewHooks(TViewManager_frm &form)
{
    form.userViewLoader = [](TViewManager_frm &vm, const QString &caption) {
        // A view that cannot be read leaves kind, layout and SQL as they were.
        const std::optional<UserViewRecord> view = ReadUserView(DM1().MainConnection, caption);
        if (!view)
            return false;
        const UserViewOpening opening = PlanUserViewOpening(*view, vm.viewKind(), vm.ViewCurrentType());
        vm.setViewCurrentTable(int(opening.kind));
        vm.setViewCurrentType(opening.viewType);
        if (!opening.layoutText.isEmpty())
            vm.ApplyUserViewLayout(opening.layoutText);
        ViewDatasetsOf(DM1()).BrowseQueryOf(opening.kind).SQL.setLines(opening.sqlLines);
        // The busy cursor is lifted while the refusal waits for OK, and set again afterwards.
        if (!opening.refusal.isEmpty()) {
            userInterface().setBusyCursor(false);
            userInterface().showMessage(MessageKind::Information,
                                        GetText(Txt::ViewFilterRefused) + QLatin1Char('\n') + opening.refusal,
                                        MessageButtons::Ok);
            userInterface().setBusyCursor(true);
        }
        return true;
    };
    form.storeUserViewLayout = [&form](const QString &layoutText) {
        StoreUserViewLayout(DM1().MainConnection, form.ViewUserViewName(), layoutText);
    };
    form.userViewLayoutSwitch = [&form](int viewType) {
        SwitchUserViewLayout(DM1().MainConnection, form.ViewUserViewName(), viewType);
    };
}
