#pragma once

#include <QString>

class TDM1;

// Builds a collection of the given size for measurements: every movie on its own medium with a
// cover thumbnail, 5 cast members, a director and a writer, and 2 genres. The file is built once
// under cacheFolder and reused while its size marker matches. Leaves dm connected to it with its
// transaction open. False (with *error) when building failed.
bool OpenSyntheticCollection(TDM1 &dm, int movieCount, const QString &cacheFolder, QString *error);

// The same collection with one more index, which the schema does not have ("create index " + name +
// " on " + definition): it shows what such an index would change. Kept beside the plain file.
bool OpenSyntheticCollectionWithIndex(TDM1 &dm, int movieCount, const QString &cacheFolder, const QString &name,
                                      const QString &definition, QString *error);
