/*
 * Wires the window's "Edit All Selected" and "Move Movie" commands to handlers that check what the
 * window shows, gather the keys to work on and open a modal dialog over the main connection. Both
 * handlers return silently when no data module is open or the wrong content is shown; only
 * editAllSelected tells the user, and only when too few entries are selected. The dialogs run
 * through the replaceable runBatchEditor and runMoveDialog members, whose defaults call exec().
 */
#include "ui/windows/BatchCommands.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "database/DM1_u.h"
#include "editing/windows/GroupEdit.h"
#include "editing/windows/MoveMovie.h"
#include "loans/windows/WantList.h"
#include "ui/EmbeddedViewManager.h"
#include "ui/windows/MainForm.h"
#include "views/ViewKind.h"

BatchCommands::BatchCommands(TMainFormRNZ_frm &window)
    : QObject(&window)
    , m_window(window)
{
    setObjectName(QStringLiteral("BatchCommands"));
    // Set before the commands are connected, so a trigger never meets an empty function; the
    // defaults report OK as true.
    runBatchEditor = [](TGroupEdit_frm &dialog) { return dialog.exec() == QDialog::Accepted; };
    runMoveDialog = [](TMoveMovie_frm &dialog) { return dialog.exec() == QDialog::Accepted; };
    window.connectCommand(Command::EditAllSelected, [this] { editAllSelected(); });
    window.connectCommand(Command::MoveMovie, [this] { moveMovie(); });
}

void BatchCommands::editAllSelected()
{
    if (!HasDM1())
        return;
    BatchContent content;
    int selected = 0;
    QList<BatchRecord> records;
    EmbeddedViewManager *views = m_window.viewManager();
    // Null unless the embedded form is the wish list, so the branch below needs both the content
    // kind and this cast.
    auto *wishList = qobject_cast<TWantList_frm *>(m_window.EmbeddedForm.data());
    if (m_window.embeddedContent() == ContentKind::ViewManager && views) {
        const int kind = views->viewCurrentTable();
        if (kind != int(ViewKind::Movies) && kind != int(ViewKind::Media))
            return;
        content = kind == int(ViewKind::Movies) ? BatchContent::Movies : BatchContent::Media;
        // Records are gathered only for a real batch; with one row selected the list stays empty
        // and the message below is shown.
        selected = views->selectedCount();
        if (selected > 1)
            records = views->commandRecords();
    } else if (m_window.embeddedContent() == ContentKind::WantList && wishList) {
        content = BatchContent::WishList;
        selected = wishList->selectedCount();
        if (selected > 1) {
            // The wish list gives only entry keys; -1 fills the second field of each record.
            for (const double key : wishList->selectedKeys())
                records.append({key, -1});
        }
    } else {
        return;
    }
    // Also catches a view that reports several selected rows but hands back no records.
    if (selected <= 1 || records.isEmpty()) {
        userInterface().showMessage(MessageKind::Information, GetText(Txt::SelectEntries), MessageButtons::Ok);
        return;
    }
    // The batch announces what it wrote when it commits: the list shown refreshes from that.
    TGroupEdit_frm dialog(DM1().MainConnection, content, records, m_window.UseAutoFormat, &m_window);
    runBatchEditor(dialog);
}

void BatchCommands::moveMovie()
{
    EmbeddedViewManager *views = m_window.viewManager();
    // Only a non-empty movies table qualifies; every other state ends silently.
    if (!HasDM1() || !views || m_window.embeddedContent() != ContentKind::ViewManager ||
        views->viewCurrentTable() != int(ViewKind::Movies) || !views->viewHasRows())
        return;
    const RecordKeys movie = views->focusedRecordKeys();
    // A negative key or medium id means no usable row has the focus.
    if (movie.key < 0 || movie.mediaId < 0)
        return;
    TMoveMovie_frm dialog(DM1().MainConnection, movie.key, movie.mediaId, &m_window);
    runMoveDialog(dialog);
}
