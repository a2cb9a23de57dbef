#include "views/ViewDatasets.h"

#include "database/DM1_u.h"

ViewDatasets::ViewDatasets(FbConnection &connection)
    : qry_Movie(connection, ViewKind::Movies)
    , qry_Media(connection, ViewKind::Media)
    , qry_Person(connection, ViewKind::Persons)
{}

BrowseQuery &ViewDatasets::BrowseQueryOf(int viewTable)
{
    if (viewTable == ViewKind::Media)
        return qry_Media;
    if (viewTable == ViewKind::Persons)
        return qry_Person;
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
        dm.viewDatasets = std::make_shared<ViewDatasets>(dm.MainConnection);
    return *static_cast<ViewDatasets *>(dm.viewDatasets.get());
}
