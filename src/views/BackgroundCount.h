#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class FbConnection;

// Counts the rows of a statement on an attachment of its own in a worker thread, so that the window
// that asked never waits for it. The worker only reads. The answer reaches the receiver's thread
// through its event loop, and only while the count is current: cancel() (the user typed again,
// left the view, the query opened anew) drops an answer not delivered yet and stops the engine's
// statement. An answer of -1 means the count failed.
class BackgroundCount
{
public:
    // Starts at once. like gives the database and credentials; answer runs in receiver's thread.
    BackgroundCount(const FbConnection &like, const QString &sql, const QVariantMap &params, QObject *receiver,
                    std::function<void(int count)> answer);
    ~BackgroundCount(); // cancels
    BackgroundCount(const BackgroundCount &) = delete;
    BackgroundCount &operator=(const BackgroundCount &) = delete;

    void cancel();

    struct State; // shared with the worker, which may outlive this object

private:
    std::shared_ptr<State> m_state;
};
