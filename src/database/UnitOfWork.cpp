#include "database/UnitOfWork.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "database/FbConnection.h"
#include "database/FbQuery.h"
#include "database/RecordHelpers.h"

#include <optional>
#include <stdexcept>

namespace {

// Savepoints of nested units need names of their own: taking one under a name in use would
// release the outer one.
int g_savepointDepth = 0;

class Savepoint
{
public:
    explicit Savepoint(FbConnection &connection)
        : m_connection(connection)
        , m_name(QStringLiteral("UNIT_%1").arg(g_savepointDepth + 1))
        , m_changesMark(connection.pendingChanges().mark())
    {
        FbQuery::execute(m_connection, QStringLiteral("savepoint ") + m_name);
        ++g_savepointDepth;
    }
    ~Savepoint() { --g_savepointDepth; }
    Savepoint(const Savepoint &) = delete;
    Savepoint &operator=(const Savepoint &) = delete;

    void release() { FbQuery::execute(m_connection, QStringLiteral("release savepoint ") + m_name); }

    // What the unit announced goes with what it wrote.
    void undo()
    {
        m_connection.pendingChanges().dropSince(m_changesMark);
        m_connection.forgetBatchAnswers();
        try {
            FbQuery::execute(m_connection, QStringLiteral("rollback to savepoint ") + m_name);
            release();
        } catch (const FbError &) {
            // The savepoint is gone only when the transaction is, and with it what the unit wrote.
        }
    }

private:
    FbConnection &m_connection;
    QString m_name;
    size_t m_changesMark;
};

} // namespace

bool RunInSavepoint(FbConnection &db, const std::function<void()> &work, QString *error)
{
    std::optional<Savepoint> savepoint;
    try {
        savepoint.emplace(db);
    } catch (const FbError &e) {
        if (error)
            *error = e.message();
        return false;
    }
    try {
        work();
        savepoint->release();
        return true;
    } catch (const std::exception &e) {
        savepoint->undo();
        if (error)
            *error = QString::fromStdString(e.what());
        return false;
    }
}

QString UnitFailureProblem(const FbError &error)
{
    return error.isLockConflict() ? GetText(Txt::OtherUserChanging) : QString();
}

bool CommitOrUndo(FbConnection &db, QString *error, const std::function<bool(FbConnection &connection)> &work,
                  QString *problem)
{
    if (error)
        error->clear();
    if (problem)
        problem->clear();
    FbConnection *connection = UsableConnection(db);
    if (!connection) {
        if (error)
            *error = QStringLiteral("No database is open.");
        return false;
    }
    try {
        Savepoint savepoint(*connection);
        try {
            if (!work(*connection)) {
                savepoint.undo();
                return false;
            }
            savepoint.release();
        } catch (...) {
            savepoint.undo();
            throw;
        }
        CommitRetainingOrRollBack(*connection);
        return true;
    } catch (const FbError &e) {
        if (error)
            *error = e.message();
        if (problem)
            *problem = UnitFailureProblem(e);
    } catch (const std::runtime_error &e) {
        // A key beyond the range of its column: nothing may be inserted with it.
        if (error)
            *error = QString::fromUtf8(e.what());
    }
    return false;
}

bool EndDialogChange(FbConnection &db, bool keep, QString *error)
{
    if (error)
        error->clear();
    FbConnection *connection = UsableConnection(db);
    if (!connection)
        return true;
    try {
        if (keep)
            connection->commitRetaining();
        else
            connection->rollbackRetaining();
        return true;
    } catch (const FbError &e) {
        if (error)
            *error = e.message();
        return false;
    }
}

void CommitRetainingOrRollBack(FbConnection &db)
{
    try {
        db.commitRetaining();
    } catch (const FbError &) {
        try {
            db.rollbackRetaining();
        } catch (const FbError &) {
            // Nothing more can be undone when the engine refuses the rollback as well.
        }
        throw;
    }
}
