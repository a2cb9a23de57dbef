#pragma once

#include <QString>
#include <QStringList>

// A database string from a command-line argument: a bare file name or relative path is a local
// file made absolute (in the working folder; "~" is the home folder); host[/port]:path with a path
// absolute on the server reaches that server and stays as given.
QString DatabaseStringFromArgument(const QString &argument);

// The collection named on the desktop program's command line ("reelnest FILE", as the file
// manager starts it), as a database string; empty when none is named. arguments holds the
// program's name first, as QCoreApplication::arguments() does.
QString CollectionFromCommandLine(const QStringList &arguments);

// Whether the database string names a local file that is not there; a server path cannot be
// checked from here.
bool IsMissingLocalDatabase(const QString &database);
