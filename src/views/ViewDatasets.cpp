#include "views/ViewDatasets.h"

#include "database/DM1_u.h"

ViewDatasets::ViewDatasets(FbConnection &connection)
    : qry_Movie(connection, ViewKind::Movies)
    , qry_Media(connection, ViewKind::Media)
    , qry_Person(connection, ViewKind::Persons)
{}

BrowseQuery &ViewDatasets::BrowseQueryOf(ViewKind kind)
{
    for (BrowseQuery *query : {&qry_Media, &qry_Person}) {
        if (query->viewKind() == kind)
            return *query;
    }
    return qry_Movie;
}

void ViewDatasets::CloseViewDatasets()
{
    // The loan and wish-list queries join these once their forms exist.
    qry_Movie.Close();
    qry_Media.Close();
    qry_Person.Close();
}

ViewDatasets &ViewDatasetsOf(TDM1 &dm)
{
    if (!dm.viewDatasets)
        dm.viewDatasets = std::make_unique<ViewDatasets>(dm.MainConnection);
    // The views layer is the only one that fills the slot.
    return static_cast<ViewDatasets &>(*dm.viewDatasets);
}
