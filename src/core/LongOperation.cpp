/*
 * Keeps the running operations as a stack linked through m_outer, with innermost as its top. Each
 * constructor pushes itself and each destructor pops, so objects must end in the reverse order
 * they began, as scoped locals do. Activity listeners hear only the two edges: when the stack
 * stops being empty and when it empties again.
 */
#include "core/LongOperation.h"

#include "core/UserInterface.h"

#include <QMap>

namespace {

LongOperation *innermost = nullptr;
// Ids start at 1 and only grow, so a removed id is never handed out again.
int nextListenerId = 1;

QMap<int, std::function<void(bool)>> &listeners()
{
    static QMap<int, std::function<void(bool)>> all;
    return all;
}

void tellListeners(bool running)
{
    // A listener may remove itself while it is told.
    const auto all = listeners();
    // This loop runs over a copy, so a listener that removes itself changes the map but not the
    // loop.
    for (const auto &listener : all)
        listener(running);
}

} // namespace

LongOperation::LongOperation(ConnectionCheck sameConnection)
    : m_sameConnection(std::move(sameConnection))
    , m_outer(innermost)
{
    innermost = this;
    if (!m_outer)
        tellListeners(true);
}

LongOperation::~LongOperation()
{
    innermost = m_outer;
    if (!innermost)
        tellListeners(false);
}

bool LongOperation::step()
{
    userInterface().processEvents();
    return mayGoOn();
}

bool LongOperation::mayGoOn() const
{
    return !stopRequested() && !connectionChanged();
}

void LongOperation::requestStop()
{
    m_stopRequested = true;
}

bool LongOperation::stopRequested() const
{
    // Walks outward, so a stop asked of an outer operation ends every operation nested in it.
    for (const LongOperation *op = this; op; op = op->m_outer) {
        if (op->m_stopRequested)
            return true;
    }
    return false;
}

bool LongOperation::connectionChanged() const
{
    return m_sameConnection && !m_sameConnection();
}

LongOperation *LongOperation::current()
{
    return innermost;
}

bool LongOperation::running()
{
    return innermost != nullptr;
}

void LongOperation::requestStopAll()
{
    for (LongOperation *op = innermost; op; op = op->m_outer)
        op->requestStop();
}

void LongOperation::checkpoint()
{
    userInterface().processEvents();
    // Only the innermost is asked, but its stopRequested still sees the stops of the operations
    // around it.
    if (innermost && !innermost->mayGoOn())
        throw OperationEnded();
}

bool LongOperation::onItsConnection()
{
    return !innermost || !innermost->connectionChanged();
}

int LongOperation::addActivityListener(std::function<void(bool)> listener)
{
    const int id = nextListenerId++;
    listeners().insert(id, std::move(listener));
    return id;
}

void LongOperation::removeActivityListener(int id)
{
    listeners().remove(id);
}

OperationEnded::OperationEnded()
    : std::runtime_error("The operation was stopped, or its collection was closed.")
{}
