#include "cli/Interruption.h"

#include "database/EngineSignals.h"

#include <csignal>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t interruptingSignal = 0;

void onInterrupt(int signal)
{
    if (interruptingSignal != 0) {
        // Asked twice: the default action, which ends the program.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    interruptingSignal = signal;
    static const char notice[] = "\ninterrupted: stopping (again to quit at once)\n";
    // Only async-signal-safe calls here; nothing to do when the terminal is gone.
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, notice, sizeof notice - 1);
}

} // namespace

void WatchInterruptions()
{
    struct sigaction action = {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // The database client chains its own handler to ours; it must not shut the engine down.
    KeepEngineThroughSignals();
}

int InterruptingSignal()
{
    return interruptingSignal;
}

int InterruptedExitStatus(int signal)
{
    return 128 + signal;
}
