#pragma once

#include <QString>
#include <QStringList>

class TDM1;

// Builds a collection of the given size for measurements: every movie on its own medium with a
// cover thumbnail, 5 cast members, a director and a writer, and 2 genres. The file is built once
// under cacheFolder and reused while its size marker matches. Leaves dm connected to it with its
// transaction open. False (with *error) when building failed.
bool OpenSyntheticCollection(TDM1 &dm, int movieCount, const QString &cacheFolder, QString *error);

// The same collection without the indexes the views sort by (BrowseIndexes), as collections were
// before those indexes existed: it shows what they change. Kept beside the plain file.
bool OpenSyntheticCollectionWithoutBrowseIndexes(TDM1 &dm, int movieCount, const QString &cacheFolder, QString *error);

// What every benchmark does first, before its application object exists: offscreen windows, and
// settings and data folders of its own in a temporary folder (returned), so that it never touches
// the user's.
QString PrepareBenchmarkEnvironment();
// The value after "--name" on the command line; empty when there is none.
QString CommandLineValue(const QStringList &args, const QString &name);
// "--cache DIR", or the temporary folder's place for the built collections.
QString CollectionCacheFolder(const QStringList &args);
