#pragma once

// The Firebird client shuts its engine down when the process gets SIGINT or SIGTERM, so that every
// statement after that fails. A program that handles these signals itself, to stop its work
// cleanly, calls this once before its first connection: the engine then stays up through them.
void KeepEngineThroughSignals();
