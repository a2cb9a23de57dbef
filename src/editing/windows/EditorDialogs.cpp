/*
 * Keeps the registry of editor dialog handlers in a map created on first use. Setting a handler
 * replaces the earlier one, an empty handler removes the entry, and looking up a missing dialog
 * gives an empty handler.
 */
#include "editing/windows/EditorDialogs.h"

#include <QMap>

namespace {

QMap<EditorDialog, EditorDialogHandler> &dialogHandlers()
{
    static QMap<EditorDialog, EditorDialogHandler> handlers;
    return handlers;
}

} // namespace

void SetEditorDialog(EditorDialog dialog, EditorDialogHandler handler)
{
    if (handler)
        dialogHandlers().insert(dialog, std::move(handler));
    else
        dialogHandlers().remove(dialog);
}

bool HasEditorDialog(EditorDialog dialog)
{
    return dialogHandlers().contains(dialog);
}

EditorDialogHandler EditorDialogHandlerOf(EditorDialog dialog)
{
    return dialogHandlers().value(dialog);
}
