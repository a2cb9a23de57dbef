#pragma once

#include <QString>

#include <functional>

class FbConnection;

// Runs work on the connection as one unit: commits (retaining) when it returns true, and rolls back
// what it wrote when it returns false or a statement fails. On a failure *error gets the engine's
// message; a unit that returned false leaves *error empty. False for a connection that is not open.
bool CommitOrUndo(FbConnection &db, QString *error, const std::function<bool(FbConnection &connection)> &work);
