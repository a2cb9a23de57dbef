#pragma once

#include "database/ChangeNotices.h"
#include "database/FbError.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace Firebird {
class IMaster;
class IUtil;
class IStatus;
class IAttachment;
class ITransaction;
class IStatement;
} // namespace Firebird

class FbQuery;
class ChangeEventListener;

// Points FIREBIRD_LOCK at a private folder (created 0700 under the temporary folder) unless it is
// already set, so the embedded engine never depends on a shared /tmp/firebird made by another
// user. In that folder of its own, the first process of ours to find no other one there removes the
// engine's files left by processes that were killed. Runs once per process before the client
// library is first used; later calls return the same folder. Called automatically by everything in
// this layer.
QString EnsureFirebirdLockFolder();

// Lets the processes of one user open a local collection together (the desktop program left open
// and a nightly backup): unless FIREBIRD names the engine's root already, points it at a root of
// our own in the lock folder whose configuration runs the embedded engine in its shared mode.
// Runs once per process before the client library is first used; returns the root in use (empty
// when the installed engine could not be found, which leaves the engine's own mode).
QString EnsureSharingEngine();

// A mark on a local database file that says which user of this machine has it open. The engines
// of one user meet in that user's lock folder and share a file safely; those of two users cannot
// see each other's locks, so a process refuses a file that a process of another user has marked.
// Where the system has no such marks the engine's own lock is all there is.
class UserFileMark
{
public:
    UserFileMark() = default;
    ~UserFileMark() { release(); }
    UserFileMark(const UserFileMark &) = delete;
    UserFileMark &operator=(const UserFileMark &) = delete;

    // Marks the file for user (this process's user by default); false, and no mark, when a
    // process of another user holds one.
    bool take(const QString &path, quint32 user = currentUser());
    void release();
    static quint32 currentUser();

private:
    int m_fd = -1;
};

// One attachment to a collection database with at most one transaction.
//
// Local files (an absolute path) are opened through the embedded engine; "host[/port]:path" goes
// to a Firebird server. The connection character set is always UTF8 and the SQL dialect 3.
// Transactions are read committed (record versions) and do not wait for locks: the program runs
// two connections on one thread, so a wait would hang it; a conflicting update fails at once.
class FbConnection
{
public:
    FbConnection();
    ~FbConnection();
    FbConnection(const FbConnection &) = delete;
    FbConnection &operator=(const FbConnection &) = delete;

    void setDatabaseName(const QString &databaseString);
    QString databaseName() const;
    void setUserName(const QString &userName);
    QString userName() const;
    void setPassword(const QString &password);
    QString password() const;

    bool isConnected() const;
    // A number that names the current attachment: every connect and disconnect changes it and no
    // two attachments of the process share one; 0 while closed. Whoever keeps working on a
    // connection across events compares it to learn whether the collection was closed or another
    // opened under it.
    quint64 attachmentNumber() const { return m_attachmentNumber; }
    // How many statements ran on this connection so far (every exec and open), for a check that a
    // part of the program reads nothing when it should not.
    quint64 statementCount() const { return m_statementCount; }
    // Asks the engine to stop the statement running on this attachment now; it then fails with
    // "operation was cancelled". The one call that may come from another thread than the one using
    // the connection. Does nothing without an attachment.
    void cancelRunningStatement();
    // Attaches to databaseName(); starts no transaction. Does nothing when already connected.
    // Throws FbError.
    void connect();
    // Rolls back an open transaction and detaches. Never throws; does nothing when closed.
    void disconnect();
    // Creates databaseName() (after closing any open attachment) and leaves it connected without a
    // transaction. The file must not exist. Throws FbError with the engine's message.
    void createDatabase(int pageSize = 4096, const QString &defaultCharacterSet = QStringLiteral("UTF8"));
    // Deletes the attached database file through the engine (which also reaches a file on a
    // server); the connection is closed afterwards, also when it throws FbError.
    void dropDatabase();

    // Starts the transaction; throws FbError when one is already active or on failure.
    void startTransaction();
    bool inTransaction() const;
    // commit() and rollback() end the transaction (open result sets of queries are closed); the
    // retaining forms keep it usable and keep result sets open. All throw FbError.
    //
    // A retained transaction keeps the snapshot of its first start, and on a server that holds back
    // the oldest snapshot of every client, so old record versions are never collected. Where no
    // result set is open, the retaining forms therefore end the transaction and start a new one;
    // what the program sees is the same, since it reads committed data either way.
    void commit();
    void commitRetaining();
    void rollback();
    void rollbackRetaining();
    // True once a statement that may write ran in the transaction and until it ends.
    bool hasPendingChanges() const { return m_pending; }

    // While a WriteBatch lives: the answer kept for a question (a read that only the batch's own
    // writes change, such as the key of a lookup name), none when there is none. Answers are
    // forgotten when the batch ends and whenever written rows may have been taken back (a rollback,
    // an undone unit), since an answer may name a row written since.
    std::optional<QVariant> batchAnswer(const QString &question) const;
    void keepBatchAnswer(const QString &question, const QVariant &answer);
    void forgetBatchAnswers() { m_batchAnswers.clear(); }

    // What the open transaction announced it wrote (AnnounceChange). A commit that carries notes
    // first posts the engine's change event in the transaction, for the other clients, and then
    // tells the notes once to the change listener; a rollback drops them, and so does closing.
    PendingChanges &pendingChanges() { return m_changes; }
    // Told the notes of each commit that had some; a connection without one drops them.
    void setChangeListener(std::function<void(const ChangeSet &changes)> listener);
    // Listens for the change events of every client (this process included) on each attachment
    // from the next connect on, where the engine allows it. `delivered` runs on the engine's thread
    // and must only hand over to this connection's thread, which then calls takeForeignChanges().
    void listenForChanges(std::function<void()> delivered);
    // How many commits of other clients (other connections, this process's included) posted the
    // change event since the last call; this connection's own commits are not counted. Listens
    // again.
    unsigned takeForeignChanges();
    bool isListeningForChanges() const;
    // True while a query of this connection holds a result set with rows still to read.
    bool hasOpenResultSet() const;
    // For a session that only reads: ends the transaction and starts a new one when nothing is
    // pending and no result set is open. True when it did. Throws FbError.
    bool restartWhenIdle();

    // True for an absolute path of this system (a drive letter path or UNC path on Windows, "/..."
    // elsewhere); anything else is taken as "host[/port]:path".
    static bool isLocalDatabaseString(const QString &databaseString);
    // A local path with a ":" beyond a drive letter: the engine would take it for a server address,
    // so such a file cannot be created or opened.
    static bool hasColonInLocalPath(const QString &databaseString);
    // Splits "host[/port]:path" into its server part ("host[/port]", "[v6addr]/port" allowed) and
    // the path after the first ':' that follows it. A local string gives an empty server and
    // itself as the path. Returns false when a remote string has no ':' after the host part.
    static bool splitDatabaseString(const QString &databaseString, QString *server, QString *path);

    // True once a statement found the attachment gone (FbError::isConnectionLost), until the next
    // connect. Statements are refused at once then.
    bool isLost() const { return m_lost; }
    // Told once per attachment, the first time a statement finds it gone; the desktop program
    // offers to reconnect. Runs inside the failing call: it must not run statements itself.
    static void setLostListener(std::function<void(FbConnection &connection)> listener);
    // The error for a failed call of the engine on this connection; notes a lost attachment.
    FbError failure(Firebird::IStatus *status);

    // For the rest of the access layer: the raw attachment and transaction (null when absent).
    Firebird::IAttachment *attachment() const { return m_attachment; }
    Firebird::ITransaction *transaction() const { return m_transaction; }

private:
    friend class FbQuery;
    friend class WriteBatch;
    // A prepared statement of that text kept by WriteBatch, taken out of the keeping; null when
    // there is none.
    Firebird::IStatement *takeKeptStatement(const QByteArray &text);
    // Keeps a statement a query is done with while reuse is on; false (the caller frees it) otherwise.
    bool keepStatement(const QByteArray &text, Firebird::IStatement *statement);
    // Frees every kept statement; release only (no call to the engine) when the attachment goes.
    void freeKeptStatements(bool attachmentGoing);
    void addQuery(FbQuery *query) { m_queries.insert(query); }
    void removeQuery(FbQuery *query) { m_queries.remove(query); }
    void closeQueryCursors();
    void attach(bool create, int pageSize, const QString &defaultCharacterSet);
    // Ends the transaction the retaining way, or by a new transaction where nothing needs the old one.
    void endRetaining(bool commit);
    // Commits or rolls back without a word to the change listener.
    void endTransaction(bool commit);
    // Before a commit: posts the change event when the transaction announced changes.
    void postChangeEvent();
    // After a commit: tells the notes.
    void tellChanges();
    void startListening();
    void stopListening();

    QString m_databaseName;
    QString m_userName = QStringLiteral("SYSDBA");
    QString m_password = QStringLiteral("tavernoak");
    Firebird::IAttachment *m_attachment = nullptr;
    Firebird::ITransaction *m_transaction = nullptr;
    QSet<FbQuery *> m_queries;
    PendingChanges m_changes;
    std::function<void(const ChangeSet &)> m_changeListener;
    std::unique_ptr<ChangeEventListener> m_eventListener;
    // The change event is posted once per transaction.
    bool m_eventPosted = false;
    // Own commits that posted the event and whose event has not come back yet.
    unsigned m_ownEvents = 0;
    UserFileMark m_userMark;
    quint64 m_attachmentNumber = 0;
    quint64 m_statementCount = 0;
    QHash<QString, QVariant> m_batchAnswers;
    // Prepared statements kept while a batch runs, the most recently used last.
    QList<QPair<QByteArray, Firebird::IStatement *>> m_keptStatements;
    int m_reuseDepth = 0;
    bool m_pending = false;
    bool m_lost = false;
};

// A batch that writes many like rows, where preparing a statement costs as much as running it and
// the same few look-ups come again for every row. While one lives, statements a query is done with
// are kept prepared on the connection, and a query of the same text takes one instead of preparing
// it again; and the connection keeps the batch's answers (batchAnswer). Off otherwise: a statement
// prepared before a change of definitions (an upgrade step, a rebuilt index) must not run after it,
// and outside a batch the user may change what an answer names. Batches may nest.
class WriteBatch
{
public:
    explicit WriteBatch(FbConnection &connection);
    ~WriteBatch();
    WriteBatch(const WriteBatch &) = delete;
    WriteBatch &operator=(const WriteBatch &) = delete;

private:
    FbConnection &m_connection;
};

// True while connection stays attached as it is now (the same attachment number); for
// LongOperation, whose loops must end when their collection changed under them.
std::function<bool()> SameAttachment(const FbConnection &connection);

// Helpers shared by the access layer's sources; not meant for the rest of the program.
namespace FbApi {
Firebird::IMaster *master();
Firebird::IUtil *util();
// The engine's message for a status: every line, joined with "\n".
QString statusText(Firebird::IStatus *status);
FbError errorFromStatus(Firebird::IStatus *status);
// Frees a prepared statement on the engine, or only drops the handle when the engine refuses.
void freeStatement(Firebird::IStatement *statement);
} // namespace FbApi
