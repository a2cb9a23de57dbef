#pragma once

#include "database/ViewDatasetSlot.h"
#include "views/BrowseQuery.h"

class TDM1;

// The browse queries of the views on the main connection: the data module's slot for them.
class ViewDatasets : public ViewDatasetSlot
{
public:
    explicit ViewDatasets(FbConnection &connection);

    BrowseQuery qry_Movie;
    BrowseQuery qry_Media;
    BrowseQuery qry_Person;
    // The browse query of a view kind.
    BrowseQuery &BrowseQueryOf(ViewKind kind);
    void CloseViewDatasets() override;
};

// The view datasets of the data module's main connection, made on first use.
ViewDatasets &ViewDatasetsOf(TDM1 &dm);
