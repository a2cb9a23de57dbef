#pragma once

struct CommandArguments;

// "export DATABASE OUT --format FORMAT [--view NAME]": the records of a user view (all movies by
// default) with its columns, written by the program's exporter; OUT "-" is standard output.
// Returns the exit status; messages go to standard error.
int ExportCommand(const CommandArguments &arguments);

// "list DATABASE [--view NAME] [--search TEXT] [--fields F,...] [--json]": the records one a line,
// tab-separated or as JSON objects, for scripts.
int ListCommand(const CommandArguments &arguments);
