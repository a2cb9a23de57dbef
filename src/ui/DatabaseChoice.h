#pragma once

#include <QString>
#include <QStringList>

// The lists of known databases that the main window offers: the status-bar switcher and the
// backstage list. Both read "database.lst".

// The switcher's entries: every listed database string. When the list file is missing it is
// created holding the current database.
QStringList DatabaseSelectorEntries(const QString &listFile, const QString &currentDatabase);
// The entries as the switcher shows them: each collection's name, which is narrow enough for the
// status bar (the whole database string is the item's tooltip); entries that share a name show
// the name, "  :  " and the database string as stored, so that they can be told apart.
QStringList DatabaseSelectorItemTexts(const QStringList &databaseStrings);
// The file name of a database string, local or "host:path".
QString DatabaseStringFileName(const QString &databaseString);
// The name of a collection: its file name without ".fdb".
QString CollectionName(const QString &databaseString);
// The main window's title: the open collection's name, " - " and the program's name; the program's
// name alone while none is open.
QString MainWindowTitle(const QString &databaseString);
// The file name an export of a view proposes: the collection's name, " - ", the view's caption and
// the extension (with its dot), without the characters that file systems refuse in a name.
QString ProposedExportFileName(const QString &databaseString, const QString &viewCaption, const QString &extension);

// The databases the backstage page offers to open: the listed ones except the current database
// and local files that no longer exist.
QStringList BackstageDatabaseEntries(const QString &listFile, const QString &currentDatabase);
