#include "app/CloseSignals.h"

#include "database/EngineSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// [0] is written by the handler, [1] read by the event loop.
int signalSockets[2] = {-1, -1};

void onCloseSignal(int signal)
{
    const int savedErrno = errno;
    const char number = char(signal);
    // Only async-signal-safe calls here; a full socket means a close is pending anyway.
    [[maybe_unused]] const ssize_t written = write(signalSockets[0], &number, 1);
    errno = savedErrno;
}

void handleSignals(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace

CloseSignals::CloseSignals(QObject *parent)
    : QObject(parent)
{
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, signalSockets) != 0)
        return; // the signals keep their default action: the program ends as before
    m_notifier = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CloseSignals::readSignals);
    handleSignals(onCloseSignal);
    KeepEngineThroughSignals();
}

CloseSignals::~CloseSignals()
{
    if (!m_notifier)
        return;
    handleSignals(SIG_DFL);
    delete m_notifier;
    close(signalSockets[0]);
    close(signalSockets[1]);
    signalSockets[0] = signalSockets[1] = -1;
}

void CloseSignals::readSignals()
{
    char numbers[16];
    while (read(signalSockets[1], numbers, sizeof numbers) > 0)
        m_received = true;
    if (m_received && onSignal)
        onSignal();
}
