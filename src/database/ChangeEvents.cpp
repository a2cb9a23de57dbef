#include "database/ChangeEvents.h"

#include "database/FbConnection.h"

#include <firebird/Interface.h>

#include <atomic>
#include <cstring>
#include <mutex>

using namespace Firebird;

const char kChangeEventName[] = "REELNEST_CHANGED";

QString PostChangeEventSql()
{
    return QStringLiteral("execute block as begin post_event '%1'; end").arg(QLatin1String(kChangeEventName));
}

namespace {

// The engine's event parameter buffer for the one event: a version byte, then the name with its
// length and the count (four bytes, least significant first) the engine compares its own with.
QByteArray eventBuffer(quint32 count)
{
    QByteArray buffer;
    buffer.append(char(1)); // EPB_version1
    const QByteArray name(kChangeEventName);
    buffer.append(char(name.size()));
    buffer.append(name);
    for (int shift = 0; shift < 32; shift += 8)
        buffer.append(char((count >> shift) & 0xff));
    return buffer;
}

quint32 countIn(const QByteArray &buffer)
{
    if (buffer.size() < 4)
        return 0;
    const auto *bytes = reinterpret_cast<const unsigned char *>(buffer.constData() + buffer.size() - 4);
    return quint32(bytes[0]) | quint32(bytes[1]) << 8 | quint32(bytes[2]) << 16 | quint32(bytes[3]) << 24;
}

} // namespace

// Runs on the engine's thread: keeps the answer for take() and tells the listener.
class ChangeEventListener::Callback : public IEventCallbackImpl<ChangeEventListener::Callback, ThrowStatusWrapper>
{
public:
    explicit Callback(std::function<void()> delivered)
        : m_delivered(std::move(delivered))
    {}

    void addRef() override { ++m_references; }
    int release() override
    {
        if (--m_references == 0) {
            delete this;
            return 0;
        }
        return 1;
    }

    void eventCallbackFunction(unsigned length, const unsigned char *events) override
    {
        // An empty answer comes when the engine gives the request up (a closing attachment).
        if (length == 0 || !events)
            return;
        // Held while telling, so that once detach() returns nothing is told any more.
        std::lock_guard lock(m_mutex);
        if (!m_delivered)
            return;
        m_answer = QByteArray(reinterpret_cast<const char *>(events), int(length));
        m_answered = true;
        m_delivered();
    }

    // Tells nothing from now on, also when a delivery is under way on the engine's thread.
    void detach()
    {
        std::lock_guard lock(m_mutex);
        m_delivered = nullptr;
    }

    // The answer since the last call, if any.
    bool takeAnswer(QByteArray *answer)
    {
        std::lock_guard lock(m_mutex);
        if (!m_answered)
            return false;
        *answer = m_answer;
        m_answered = false;
        return true;
    }

    void forgetAnswer()
    {
        std::lock_guard lock(m_mutex);
        m_answered = false;
    }

private:
    std::function<void()> m_delivered;
    std::atomic<int> m_references{1};
    std::mutex m_mutex;
    QByteArray m_answer;
    bool m_answered = false;
};

ChangeEventListener::ChangeEventListener(std::function<void()> delivered)
    : m_delivered(std::move(delivered))
{}

ChangeEventListener::~ChangeEventListener()
{
    stop();
}

bool ChangeEventListener::start(IAttachment *attachment)
{
    stop();
    m_attachment = attachment;
    m_callback = new Callback(m_delivered);
    m_buffer = eventBuffer(0);
    m_counting = false;
    if (queue())
        return true;
    stop();
    return false;
}

bool ChangeEventListener::queue()
{
    ThrowStatusWrapper status(FbApi::master()->getStatus());
    bool queued = true;
    try {
        m_events = m_attachment->queEvents(&status, m_callback, unsigned(m_buffer.size()),
                                           reinterpret_cast<const unsigned char *>(m_buffer.constData()));
    } catch (const FbException &) {
        m_events = nullptr;
        queued = false;
    }
    status.dispose();
    return queued;
}

void ChangeEventListener::stop()
{
    if (m_callback)
        m_callback->detach();
    if (m_events) {
        ThrowStatusWrapper status(FbApi::master()->getStatus());
        try {
            m_events->cancel(&status); // releases the interface on success
        } catch (const FbException &) {
            // Already answered, or the attachment is gone: only our reference is left.
            m_events->release();
        }
        status.dispose();
        m_events = nullptr;
    }
    // The engine holds no reference of its own while it delivers on its thread, and it may be
    // delivering still when cancel returns: the detached callback (a few bytes) is left to it
    // rather than freed under it.
    m_callback = nullptr;
    m_attachment = nullptr;
}

unsigned ChangeEventListener::take()
{
    QByteArray answer;
    if (!m_callback || !m_attachment || !m_callback->takeAnswer(&answer))
        return 0;
    if (m_events) {
        // An answered request is done: it is released and a new one takes its place.
        m_events->release();
        m_events = nullptr;
    }
    const quint32 before = countIn(m_buffer);
    const quint32 now = countIn(answer);
    const unsigned arrived = m_counting && now > before ? now - before : 0;
    m_counting = true;
    m_buffer = eventBuffer(now);
    queue();
    return arrived;
}
