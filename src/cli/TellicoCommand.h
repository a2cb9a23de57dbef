#pragma once

struct CommandArguments;

// "import DATABASE --tellico FILE [--skip-existing]": the entries of another catalogue's video
// collection are stored with their covers, own data and loans, without going online; the entries
// the collection has already are printed (and left out with --skip-existing). Returns the exit
// status.
int TellicoImportCommand(const CommandArguments &arguments);
