/*
 * Applies an advanced-find filter to the query of the focused grid. AdvancedFindSql turns the
 * filter rows into new SQL lines, and the query reopens with them behind a wait notice. If the
 * database rejects that query, the view is restored: a user view is reopened, and a built-in view
 * is reset to its base select with its old order. Either way, the grid's sort, the record count
 * and the focused-record signal are refreshed afterwards.
 */
#include "views/windows/ViewManager.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "database/DM1_u.h"
#include "database/FbError.h"
#include "views/AdvancedFind.h"
#include "views/BrowseQuery.h"
#include "views/ViewOpening.h"

bool TViewManager_frm::applyAdvancedFind(const FilterRowSet &captions)
{
    BrowseQuery *query = m_dataControllerInUse;
    GridView *g = focusedGrid();
    if (!query || !g || !g->widget)
        return false;
    const ViewKind kind = query->viewKind();
    QString refusal;
    const std::optional<QStringList> lines =
        AdvancedFindSql(kind, captions, query->SQL, &refusal, &DM1().MainConnection);
    // No lines means the filter cannot be expressed, and AdvancedFindSql has filled refusal with
    // the text shown to the user.
    if (!lines) {
        userInterface().showMessage(MessageKind::Information, refusal, MessageButtons::Ok);
        return false;
    }
    // Taken before setLines replaces the SQL, so the fallback below can keep the view's order.
    const QString orderLine = query->SQL.orderLine();
    bool rejected = false;
    ShowWait(GetText(Txt::WaitOpeningView));
    {
        BusyCursor busy;
        query->SQL.setLines(*lines);
        try {
            query->Open();
        } catch (const FbError &) {
            rejected = true;
        }
    }
    HideWait();
    if (rejected) {
        userInterface().showMessage(MessageKind::Information, GetText(Txt::SearchFailed), MessageButtons::Ok);
        // Show All: a user view opens again with its own conditions, a built-in view unfiltered in
        // the order it had.
        if (!m_viewUserViewName.isEmpty()) {
            ChangeView();
            return false;
        }
        query->SQL.reset(BaseSelectLine(kind), orderLine);
        const ViewOpenResult opened = OpenBrowseView(*query);
        if (opened.outcome == ViewOpenOutcome::Failed)
            userInterface().showApplicationError(opened.failureMessage);
    }
    showSortedRecords(*g);
    m_lastSelectedCount = -1;
    UpdateRecordCount();
    emit focusedRecordChanged(kind, focusedKey());
    // True only when the filtered query itself opened; a restored view still counts as a failure.
    return !rejected;
}
