#include "views/BackgroundCount.h"

#include "database/DM1_u.h"
#include "database/FbConnection.h"

#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QRunnable>
#include <QThreadPool>

struct BackgroundCount::State
{
    QString database;
    QString user;
    QString password;
    QString sql;
    QVariantMap params;
    std::function<void(int)> answer;

    QMutex mutex;                    // guards the two below
    QObject *receiver;               // null once cancelled
    FbConnection *running = nullptr; // the worker's attachment while it is open
};

namespace {

// The pool the counts run in: the application waits for it when it ends, so no count outlives the
// client library.
QThreadPool &countPool()
{
    return *QThreadPool::globalInstance();
}

void runCount(const std::shared_ptr<BackgroundCount::State> &state)
{
    {
        QMutexLocker lock(&state->mutex);
        if (!state->receiver)
            return;
    }
    int count = -1;
    FbConnection connection;
    connection.setDatabaseName(state->database);
    connection.setUserName(state->user);
    connection.setPassword(state->password);
    try {
        connection.connect();
        {
            QMutexLocker lock(&state->mutex);
            if (!state->receiver)
                return;
            state->running = &connection;
        }
        connection.startTransaction();
        // CountRows answers 0 for a statement that failed; a real 0 is checked by the first page.
        count = CountRows(connection, state->sql, state->params);
        // Its own read-only attachment: the count wrote nothing, and the transaction ends here.
        connection.rollback();
    } catch (const FbError &) {
        count = -1;
    }
    QMutexLocker lock(&state->mutex);
    state->running = nullptr;
    if (!state->receiver)
        return;
    // Posted while the receiver cannot go away (its owner cancels under this lock first); Qt drops
    // the call if the receiver is destroyed before its event loop runs it.
    QMetaObject::invokeMethod(
        state->receiver,
        [state, count] {
            QMutexLocker check(&state->mutex);
            if (!state->receiver)
                return;
            check.unlock();
            state->answer(count);
        },
        Qt::QueuedConnection);
}

} // namespace

BackgroundCount::BackgroundCount(const FbConnection &like, const QString &sql, const QVariantMap &params,
                                 QObject *receiver, std::function<void(int count)> answer)
    : m_state(std::make_shared<State>())
{
    m_state->database = like.databaseName();
    m_state->user = like.userName();
    m_state->password = like.password();
    m_state->sql = sql;
    m_state->params = params;
    m_state->answer = std::move(answer);
    m_state->receiver = receiver;
    const std::shared_ptr<State> state = m_state;
    countPool().start([state] { runCount(state); });
}

BackgroundCount::~BackgroundCount()
{
    cancel();
}

void BackgroundCount::cancel()
{
    QMutexLocker lock(&m_state->mutex);
    m_state->receiver = nullptr;
    if (m_state->running)
        m_state->running->cancelRunningStatement();
}
