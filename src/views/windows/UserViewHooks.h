#pragma once

class TViewManager_frm;

// Connects the view manager to the user views of the open collection: a user-view node reads its
// view (kind, layout and SQL), leaving it stores the layout it shows, and a layout switch takes the
// view's layout of the new type.
void InstallUserViewHooks(TViewManager_frm &form);
