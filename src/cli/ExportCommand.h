#pragma once

#include <QStringList>

// "export DATABASE --format FORMAT [--view NAME] OUT": the records of a user view (all movies by
// default) with its columns, written by the program's exporter. The arguments follow "export".
// Returns the exit status; messages go to standard error.
int ExportCommand(const QStringList &arguments);
