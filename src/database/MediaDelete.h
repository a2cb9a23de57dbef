#pragma once

#include <QString>
#include <QStringList>

class FbConnection;

// The one delete routine for a medium: the medium, its full-size covers, its movies with every
// detail row and, when asked, their trailer and movie files. Persons stay; the orphan sweep
// removes those named nowhere.
//
// Runs on the connection it is given, inside its open transaction, and commits nothing: the caller
// commits once after all media of its selection are gone.

// True for a file path on a drive of this machine: a drive letter followed by ":\" (or ":/"), and
// on other systems an absolute path that is not a network path ("//server"). Network paths, web
// addresses and relative paths are never deleted.
bool IsLocalDrivePath(const QString &path);

// The tables of a movie's detail rows (column MOVIE_ID), in the order their rows are deleted.
const QStringList &MovieDetailTables();

// Deletes the medium mediaId as described above. With filesToRecycle, the local trailer and movie
// files that exist are added to it; they go to the recycle bin (RecycleFiles) only once the deletion
// is committed, so that a deletion that fails or is rolled back leaves them where they are. False
// when a database error stopped it: what was deleted until then stays pending in the open
// transaction.
bool DeleteMedium(FbConnection &db, double mediaId, QStringList *filesToRecycle = nullptr);
void RecycleFiles(const QStringList &paths);
