#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class FbConnection;
class MediaInfoReader;
struct VideoFileData;

// The rules of the database operations and of the repairs of a collection's contents: the list of
// known databases the operations dialog offers, new database names, changing stored file paths,
// finding media whose files are gone, the technical data of video files and re-numbering media.

// The operations dialog's list: the listed strings without blanks and without local files that no
// longer exist; the open database's entry is taken out and given back in *openEntry (empty when it
// is not listed), so it cannot be chosen for removal and is saved with the list again.
QStringList DbOpsEntries(const QStringList &listed, const QString &openDatabase, QString *openEntry);
// The list as saved when the dialog closes: its entries and the open database's entry.
QStringList DbOpsEntriesToSave(const QStringList &entries, const QString &openEntry);
// Whether the list holds a string, as given or as stored.
bool DbOpsListHolds(const QStringList &entries, const QString &databaseString);

// The path of a new database from the name chosen in a save dialog: the file name keeps only
// blanks, "(", ")", "-", ".", digits and ASCII letters, trimmed; ".fdb" is appended when the name
// holds none. Empty when nothing of the name is left.
QString NewDatabasePath(const QString &chosenPath);

// Changing stored file paths: both texts must be whole folder paths (a drive path, a network path
// or on this system an absolute path) ending with a folder separator.
bool IsFolderPathText(const QString &text);
// Replaces the folder find by replace in every trailer, movie file and episode path; where the file
// system ignores case the paths are compared and stored in lower case, elsewhere they are compared
// in their case. *changed receives the number of paths changed. Commits on success; rolls back and
// gives the engine's message on failure. The texts must pass IsFolderPathText.
bool ReplaceFilePaths(FbConnection &db, const QString &find, const QString &replace, int *changed, QString *error);

// The media whose movies name video files that are all gone: at least one missing file and none
// present (a network path counts as present unchecked). Each medium once, in key order; media
// without file rows are left alone. progress receives the number of movies examined.
QList<double> MediaWithMissingFiles(FbConnection &db, const std::function<void(int)> &progress = {});
// Deletes those media, each whole or not at all, and commits the ones deleted together. False with
// the engine's message when the commit failed (nothing is deleted then).
bool DeleteMediaWithoutFiles(FbConnection &db, const QList<double> &mediaIds, QString *error);

// The update that stores the technical data of a movie's first video file; empty when the data
// hold nothing to store. Texts are cut to their columns' lengths and numbers that are not numbers
// are left out, so one odd file cannot stop a run.
QString TechnicalDataUpdate(double movieId, const VideoFileData &data);
// Reads the first video file of every movie and stores its technical data; a file the reader cannot
// open leaves the movie as it was. A long operation with the wait window; commits once at the end,
// also when stopped. False with the engine's message when an update failed (nothing is committed
// then); *updated receives the number of movies changed.
bool FillTechnicalFileData(FbConnection &db, MediaInfoReader &reader, QString *error, int *updated = nullptr);

// The order a re-numbering follows for a field column: TITLE is the sort title; a movie column the
// medium does not have (RELEASEDATE) orders by the earliest value of the medium's movies. Empty
// for a column neither table has.
QString RenumberOrderExpression(const QString &column);
// Gives every medium a new running number from firstNumber on, in the order of the column. Commits
// on success; a stop or a failure undoes all of it and nothing else, the engine's message going
// to *error and its plain words to *problem (CommitOrUndo). A stop leaves *error empty.
bool RenumberMedia(FbConnection &db, const QString &column, bool descending, int firstNumber, QString *error,
                   QString *problem = nullptr);

// Fills the text index of searches again from the rows (Re-Index), for a collection whose index
// went wrong while its triggers were inactive. Commits on success; rolls back and gives the
// engine's message on failure.
bool RebuildSearchIndex(FbConnection &db, QString *error);
