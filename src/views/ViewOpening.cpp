/*
 * Fills and opens a kind's browse query. PrepareBrowseSql gives an empty query its starting SQL,
 * and OpenBrowseView opens it. When the engine rejects the SQL, OpenBrowseView retries once with
 * the unfiltered base statement and reports which attempt opened through ViewOpenResult.
 */
#include "views/ViewOpening.h"

#include "core/GlobalFunctions.h"
#include "database/FbConnection.h"
#include "views/BrowseQuery.h"

void PrepareBrowseSql(BrowseQuery &query)
{
    // Lines already present are kept as they are; only an empty list is filled.
    if (!query.SQL.isEmpty())
        return;
    const ViewKind kind = query.viewKind();
    QString order = ReadSettingStringLenient(DataSourceName(kind), QStringLiteral("Sort\\Default"));
    // A stored text that is no order line would break the statement, so the built-in one is used
    // instead.
    if (!IsOrderLine(order))
        order = BuiltInOrderLine(kind);
    query.SQL.reset(BaseSelectLine(kind), order);
}

ViewOpenResult OpenBrowseView(BrowseQuery &query)
{
    ViewOpenResult result;
    try {
        query.Open();
        return result;
    } catch (const FbError &e) {
        const QStringList unfiltered = {BaseSelectLine(query.viewKind()), BuiltInOrderLine(query.viewKind())};
        // The failed SQL already is the fallback, so a retry could only fail the same way.
        if (query.SQL.lines() == unfiltered) {
            // Nothing to take away: the database itself failed.
            result.outcome = ViewOpenOutcome::Failed;
            result.failureMessage = e.message();
            return result;
        }
        result.rejectedMessage = e.message();
        // The lines are replaced for good: the query stays unfiltered after the second attempt.
        query.SQL.setLines(unfiltered);
    }
    try {
        query.Open();
        result.outcome = ViewOpenOutcome::OpenedUnfiltered;
    } catch (const FbError &e) {
        result.outcome = ViewOpenOutcome::Failed;
        result.failureMessage = e.message();
    }
    return result;
}

QString UnfilteredOpenProblem()
{
    return QStringLiteral("Could not open the view due. Likely due to an error in the filter. Find the details "
                          "below. Opening view unfiltered instead.");
}
