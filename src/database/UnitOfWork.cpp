#include "database/UnitOfWork.h"

#include "database/FbConnection.h"
#include "database/RecordHelpers.h"

#include <stdexcept>

namespace {

void undo(FbConnection &connection)
{
    try {
        connection.rollbackRetaining();
    } catch (const FbError &) {
        // A transaction that cannot roll back is gone, and with it what the unit wrote.
    }
}

} // namespace

bool CommitOrUndo(FbConnection &db, QString *error, const std::function<bool(FbConnection &connection)> &work)
{
    if (error)
        error->clear();
    FbConnection *connection = UsableConnection(db);
    if (!connection) {
        if (error)
            *error = QStringLiteral("No database is open.");
        return false;
    }
    try {
        if (!work(*connection)) {
            undo(*connection);
            return false;
        }
        connection->commitRetaining();
        return true;
    } catch (const FbError &e) {
        undo(*connection);
        if (error)
            *error = e.message();
    } catch (const std::runtime_error &e) {
        // A key beyond the range of its column: nothing may be inserted with it.
        undo(*connection);
        if (error)
            *error = QString::fromUtf8(e.what());
    }
    return false;
}
