#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace Firebird {
class IAttachment;
class IEvents;
} // namespace Firebird

// The engine event a committing writer posts, so that the other clients of the collection learn
// that something changed.
extern const char kChangeEventName[];
// The statement that posts it, run in the writing transaction just before its commit.
QString PostChangeEventSql();

// Listens on one attachment for the change event. The engine delivers on a thread of its own:
// `delivered` runs there and must only hand the news over (a queued call); the connection's thread
// then asks take() for the count, which also listens again.
class ChangeEventListener
{
public:
    explicit ChangeEventListener(std::function<void()> delivered);
    ~ChangeEventListener();
    ChangeEventListener(const ChangeEventListener &) = delete;
    ChangeEventListener &operator=(const ChangeEventListener &) = delete;

    // Starts listening; false when the engine refuses (the listener then stays quiet: a collection
    // without events still works, it only learns nothing of the other clients).
    bool start(Firebird::IAttachment *attachment);
    // Stops listening; before the attachment is closed. Never throws.
    void stop();
    bool isListening() const { return m_events != nullptr; }
    // How many commits posted the event since the last call (the first delivery only sets where
    // the count stands), and listens again. 0 when nothing arrived.
    unsigned take();

    class Callback;

private:
    bool queue();

    std::function<void()> m_delivered;
    Firebird::IAttachment *m_attachment = nullptr;
    Firebird::IEvents *m_events = nullptr;
    Callback *m_callback = nullptr;
    // The counts as last taken; the engine answers when its count is past them.
    QByteArray m_buffer;
    bool m_counting = false;
};
