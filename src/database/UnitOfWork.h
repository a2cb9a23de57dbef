#pragma once

#include <QString>

#include <functional>

class FbConnection;
class FbError;

// Runs work inside a savepoint of the open transaction. When it throws, what it wrote is undone
// (with the changes it announced), whatever was pending before stays pending, and *error gets the
// message. False then. Units nest.
bool RunInSavepoint(FbConnection &db, const std::function<void()> &work, QString *error);

// Runs work on the connection as one unit: commits (retaining) when it returns true, and rolls back
// exactly what it wrote (to a savepoint taken at its start) when it returns false or a statement
// fails, so nothing of a stopped or failed unit waits for the next commit. A commit the engine
// refuses rolls the open transaction back (retaining) and fails the unit. On a failure *error gets
// the engine's message and *problem the plain words for it (UnitFailureProblem); a unit that
// returned false leaves both empty. False for a connection that is not open.
bool CommitOrUndo(FbConnection &db, QString *error, const std::function<bool(FbConnection &connection)> &work,
                  QString *problem = nullptr);

// Ends the change a dialog made in the open transaction, the one place a window may end one: OK
// keeps it (commit retaining), Cancel undoes all of it, sub-dialogs' writes included (rollback
// retaining, which also drops what it announced). False with the engine's message in *error when
// the engine refuses; a connection that is not open has nothing to end and gives true.
bool EndDialogChange(FbConnection &db, bool keep, QString *error = nullptr);

// Commits retaining; when the engine refuses, rolls the transaction back (retaining) so that nothing
// of it waits for the next commit, and throws the refusal.
void CommitRetainingOrRollBack(FbConnection &db);

// What a failure means to the user in plain words, for the error box above the engine's message:
// another client holding the rows is told as such. Empty where the engine's message is all there is.
QString UnitFailureProblem(const FbError &error);
