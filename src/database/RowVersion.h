#pragma once

#include <QString>
#include <QStringList>

class FbConnection;

// Changes by someone else. Every row an editor opens (an entry's medium and movies, a person, a
// wanted item) carries a version in its ROWVERSION column that a trigger raises on every update,
// whoever writes it: this program, another client of a shared collection, an older program or a
// script. An editor remembers the version when it reads the row; its save locks the row and
// compares, so that a change or a deletion by another client is found before it is overwritten,
// and two saves cannot both pass the check.

// The tables that carry a row version.
QStringList RowVersionTables();
// The row versions as a script for RunScript (new collections and the upgrade share it): the column
// for the tables named, the triggers (created or replaced) for all of them.
QString RowVersionScript(const QStringList &tablesWithoutColumn);

// A row as an editor read it.
struct RowVersion
{
    QString table;
    QString keyColumn;
    double key = -1;
    qint64 version = -1; // -1: the row was not there

    bool exists() const { return version >= 0; }
};

enum class RowState {
    Unchanged,
    Changed, // another client wrote the row since it was read
    Deleted, // another client deleted it
};

// The row's version now as other clients know it, not counting what this transaction wrote
// (version -1 when there is no such row). Throws FbError.
RowVersion ReadRowVersion(FbConnection &db, const QString &table, const QString &keyColumn, double key);

// Locks the row in the open transaction ("select ... with lock") and compares its version with the
// one remembered. The lock lasts until the transaction commits or rolls back (or the savepoint it
// was taken under is undone), so nobody can change the row between this check and the write that
// follows it. *current receives the row as it is now (for an Overwrite, which then accepts that
// version). Throws FbError, also when another client holds the row locked.
RowState CheckRowVersion(FbConnection &db, const RowVersion &remembered, RowVersion *current = nullptr);

// What the user wants done with input whose row another client changed or deleted.
enum class ConflictAnswer {
    Reload,    // read the row again, dropping the input
    Overwrite, // save the input over the other client's change
    SaveAsNew, // store the input as a new row
    Discard,   // drop the input
    Cancel,    // back to the input, nothing saved
};
// Asks about a row that another client changed (Reload / Overwrite / Cancel) or deleted (Save as
// New / Discard / Cancel); what names the row for the user. Escape is Cancel, and so is Enter
// unless the user moved to another button: nothing is dropped or overwritten by a key alone.
ConflictAnswer AskAboutConflict(RowState state, const QString &what);
