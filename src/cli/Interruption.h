#pragma once

// Ctrl+C and SIGTERM for work that must stop cleanly: the first signal only asks the work to stop
// (it says so on standard error); a second one ends the program at once.

// Takes over SIGINT and SIGTERM; call before the first database connection.
void WatchInterruptions();
// The signal that asked the work to stop; 0 while none did.
int InterruptingSignal();
// The exit status for an interruption by signal: 128 + its number, as shells report it.
int InterruptedExitStatus(int signal);
