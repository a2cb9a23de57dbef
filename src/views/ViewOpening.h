#pragma once

#include <QString>

class BrowseQuery;

// Opening a kind's browse query for the view manager: the SQL a kind starts with, and the way back
// when the database rejects a filter.

// Gives an empty SQL list the kind's base select line and, as order line, the one stored under
// "Sort\Default" for its data source (the built-in order line when none is stored or the stored
// text is no order line). An SQL list that holds lines is left as it is.
void PrepareBrowseSql(BrowseQuery &query);

enum class ViewOpenOutcome {
    Opened,           // with its SQL as it stood
    OpenedUnfiltered, // its SQL was rejected: it opened with the base select and built-in order lines
    Failed,           // not open: the unfiltered statement failed too (the database is gone)
};

struct ViewOpenResult
{
    ViewOpenOutcome outcome = ViewOpenOutcome::Opened;
    // The engine's message about the rejected SQL; empty when the SQL was not given up.
    QString rejectedMessage;
    // The engine's message when nothing opened.
    QString failureMessage;
};

// Opens the query. When the engine rejects its SQL, the SQL becomes the base select line and the
// built-in order line and opens again; SQL that is that already is not tried a second time.
ViewOpenResult OpenBrowseView(BrowseQuery &query);

// The problem the user is told of when a view opened unfiltered (the engine's message is the detail).
QString UnfilteredOpenProblem();
