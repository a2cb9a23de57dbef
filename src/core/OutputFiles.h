#pragma once

#include <QString>
#include <QStringList>

class QSaveFile;

// The one guard of every file the programs write for the user (backups, exports, reports, covers,
// playlists, renamed files): none of them may take the place of a collection. Files are compared
// as what they are, not by their names: links, "..", doubled separators or another spelling of a
// path lead to the same file, and the file's first page tells a Firebird database whatever it is
// called.

// True when the file at path (links followed) begins with a Firebird database header page.
bool IsFirebirdDatabaseFile(const QString &path);

// Empty when none of the paths is a Firebird database, so each may be written or replaced;
// otherwise the user's one-line message naming the first that is. The open collection is one.
QString OutputFileRefusal(const QStringList &paths);
QString OutputFileRefusal(const QString &path);

// Finishes a QSaveFile: the bytes still buffered are flushed first, since Qt's commit takes a last
// flush that failed (a full disk) for success and would rename a truncated file into place. On
// failure the temporary file is removed, nothing takes the final name, and *error (when given)
// names the file and the reason.
bool CommitWholeFile(QSaveFile &file, QString *error = nullptr);

// Writes bytes as the whole content of path: through a temporary file beside it that takes the name
// only when every byte reached it, never over a Firebird database. False with *error (when given)
// saying why.
bool WriteWholeFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);
