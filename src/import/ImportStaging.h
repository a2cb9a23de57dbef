#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class FbConnection;
class MediaInfoReader;

// The first half of an import: titles found in a text file or in a folder tree are staged in the
// working table IMPORT_MOVIE, where the user corrects them before anything enters the collection.
// Every staging run empties the table first, then stages its rows as one unit of work: a stop keeps
// what it staged, a failed insert leaves none of the run's rows. Rows belong to the
// attachment that staged them, and their keys are unique across clients: the rows of another
// client's running import are neither emptied nor read.

// --- Text lists ---

// How the fields of a title list are separated, decided by its first line: a tab, else ";", else
// every line is one title.
enum class FieldSeparator { None, Tab, Semicolon };
FieldSeparator SeparatorOf(const QString &firstLine);
// The fields of the first line offered as the title field: double quotes removed, blanks made "_".
// Empty for a list without separators.
QStringList FieldChoices(const QString &firstLine);

// The lines of a title list. The text may be UTF-8, UTF-16 with its byte-order mark, or a one-byte
// encoding (read as Latin-1 when it is no valid UTF-8). False, with the reason, for a file that
// cannot be read or holds binary data.
bool ReadTitleLines(const QString &path, QStringList *lines, QString *error);
// The title a line gives: without double quotes; with field >= 0 the field at that position (split
// at tabs when the line has one, else at ";"), empty when the line has fewer fields.
QString TitleOfLine(const QString &line, int field);

// What a staging run did.
struct StagingResult
{
    int staged = 0;
    bool stopped = false;
    // Files, folders or lines passed over, each with the reason, for the user.
    QStringList skipped;
    // Video files staged without technical data: the library could not read them.
    QStringList unread;
    // Staged rows (group heads) whose ".nfo" describes the entry: their file paths as staged.
    QStringList described;
    // The engine's message when a statement failed (the run stopped there).
    QString error;
};

// Called per staged item with its position, the number of items and the item's text.
using StagingProgress = std::function<void(int position, int count, const QString &item)>;

// Stages the non-blank titles of the lines, each with its line number as id. A long operation.
StagingResult StageTitleLines(FbConnection &db, const QStringList &lines, int field,
                              const StagingProgress &progress = {});

// --- Folder scans ---

// An extension as the user typed it, made a list entry: without a leading ".", cut to 6 characters,
// trimmed and lower-cased; empty when nothing is left.
QString NormalisedExtension(const QString &input);
// The extensions that count as video files (FILETYPES), sorted.
QStringList VideoFileTypes(FbConnection &db);
// Adds the extension (normalised) unless the list has it; commits. The stored name, or empty when
// there was nothing to add. Throws FbError when the insert failed.
QString AddVideoFileType(FbConnection &db, const QString &input);
// Removes the extension from the list; commits. Throws FbError.
void RemoveVideoFileType(FbConnection &db, const QString &name);

// The key files are compared by: the path in native separators, lower-cased.
QString FileKey(const QString &path);
// The keys of the files the collection lists already (MOVIEFILES), with and without drive letter.
QSet<QString> KnownMovieFiles(FbConnection &db);
// Listed already: the path, or the path without its drive letter.
bool IsKnownFile(const QString &path, const QSet<QString> &known);
bool IsVideoFileName(const QString &fileName, const QStringList &extensions);

struct FolderScan
{
    QStringList found;
    // Folders that could not be read, folder loops and names the file system cannot give back.
    QStringList skipped;
    bool stopped = false;
};
// The video files under root that the collection does not list yet: a folder's files by name, then
// its sub-folders, each once (a link that leads back into the tree is not followed again). A long
// operation; found receives the number of files found so far.
FolderScan ScanVideoFiles(const QString &root, const QStringList &extensions, const QSet<QString> &known,
                          const std::function<void(int found)> &progress = {});

// The title a file name gives when its tags give none: with grouping the disc's folder (a DVD's
// VIDEO_TS or a Blu-ray's BDMV folder, the folder that holds it) or the file's folder; otherwise the
// file name without its extension. Release words and episode tags are dropped, a year is kept as
// "Title (1999)" for the search to narrow by (TitleAndYearOfName). Not yet capitalised.
QString TitleFromFileName(const QString &path, bool grouped);
// The IMDb number of a title address in one line of an ".nfo" file; 0 when the line has none.
int NfoLineImdbNumber(const QString &line);
// The number a file's ".nfo" twin names (the last line that names one); 0 when none.
int NfoImdbNumber(const QString &videoFile);
// The number the only ".nfo" file of a folder (of those not listed already) names; 0 when the
// folder has none or several, or the address carries fewer than seven digits.
int FolderNfoImdbNumber(const QString &folder, const QSet<QString> &known);

struct ScanStagingOptions
{
    bool grouped = false;
    bool useTagForTitle = true;
};
// Stages the found files in their order: groups, titles, IMDb numbers and (with a reader that has
// the library) the technical data of their first video stream. A file described by an ".nfo"
// (NfoImport.h) takes its title and numbers from it; a description that cannot be read is passed
// over with its reason in skipped, the file staged as if it had none. A long operation; a failing insert
// is written to "debug_sql.txt" beside a local collection and ends the run with its message, none
// of the run's rows staged.
StagingResult StageFoundFiles(FbConnection &db, const QStringList &files, const ScanStagingOptions &options,
                              MediaInfoReader *reader, const StagingProgress &progress = {});

// Stores a title the user corrected in the review (trimmed, cut to 150 characters); commits.
// Throws FbError.
void SetStagedTitle(FbConnection &db, int rowId, const QString &title);
// Removes the staged groups with these heads, every file of each, as one unit; commits. Throws
// FbError, none removed then.
void RemoveStagedGroups(FbConnection &db, const QList<int> &parentIds);

// The condition that picks the staged rows of this client's import: its attachment staged them (or
// a program that did not mark them). Other clients may be importing into the same collection.
QString StagedRowsOfThisImport();
// The review's rows, this import's only: only group heads with grouping.
QString ReviewQuerySql(bool grouped);
// Writes a failed statement to fileName in the folder of a local collection, for the user to send.
void WriteDebugStatement(FbConnection &db, const QString &fileName, const QString &sql);

// Runs work as one unit of work of the import (CommitOrUndo): committed when it returns, undone
// when it throws. The failure is thrown on as it came (FbError with the engine's code, a stop), so
// that a caller can try a conflict with another writer again or end its loop.
void RunImportUnit(FbConnection &db, const std::function<void(FbConnection &connection)> &work);
