#pragma once

#include "views/BrowseQuery.h"

class TDM1;

// The browse queries of the views on the main connection, with their SQL lines, which outlive the
// view manager. The data module keeps them without knowing their type.
class ViewDatasets
{
public:
    explicit ViewDatasets(FbConnection &connection);

    BrowseQuery qry_Movie;
    BrowseQuery qry_Media;
    BrowseQuery qry_Person;
    // The browse query of a view kind.
    BrowseQuery &BrowseQueryOf(ViewKind kind);
    // Closes the browse queries (their SQL lines stay).
    void CloseViewDatasets();
};

// The view datasets of the data module's main connection, made on first use.
ViewDatasets &ViewDatasetsOf(TDM1 &dm);
