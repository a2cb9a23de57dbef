#pragma once

#include "core/MediaInfo.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class FbConnection;

// A movie's video files: the file list and technical details the file dialog edits, playing the
// files directly or through a playlist, the watched mark on playing, and renaming every file of
// the collection after a naming pattern.

// How a path is kept in MOVIEFILES, and compared: native separators, lower case where the file
// system ignores case, as it is elsewhere (lower-casing a path there would lose the file).
QString StoredVideoFilePath(const QString &path);

// The technical details of a movie's video (the FILE_ columns of MOVIE), as the file dialog
// shows them: numbers as text, empty for 0.
struct MovieFileDetails
{
    QString codecName;
    QString format;
    QString videoSize;
    QString bitRate;
    QString maxBitRate;
    QString frameRate;
    QString standard;
    QString resolution;
};

// The details and the non-blank paths of a movie in play order; false when they cannot be read.
bool ReadMovieFiles(FbConnection &db, double movieId, MovieFileDetails *details, QStringList *files);
// Writes the details and the file list inside the open transaction (the editor commits or rolls
// back with the rest of the entry). Throws FbError.
void WriteMovieFiles(FbConnection &db, double movieId, const MovieFileDetails &details, const QStringList &files);
// Fills the empty fields of details from a file's technical data (a filled field is the user's
// and stays); the frame rate is rounded to a whole number, halves to even, and left empty at 0.

void FillEmptyDetails(MovieFileDetails *details, const VideoFileData &data);
// A frame rate as MediaInfo gives it ("23.976") rounded to whole frames; 0 when unreadable.
int RoundedFrameRate(const QString &frameRate);
// Appends the paths the list does not hold yet (compared as stored).
QStringList AddedVideoFiles(const QStringList &list, const QStringList &chosen);

enum class PlaylistFormat { Wpl, Xspf, Pls, Mpcpl, Zpl };

// The format a "PlaylistFormat" value names, compared in lower case; empty means wpl; an unknown
// name none.
std::optional<PlaylistFormat> PlaylistFormatFromName(const QString &name);
QString PlaylistFormatName(PlaylistFormat format);
// "major.minor.release build N", the release left out when it is 0.
QString PlaylistVersionText(int major, int minor, int release, int build);
// The same for this program.
QString ProgramPlaylistVersionText();
// The lines of a playlist of the files, each entry carrying the movie's title. XML formats escape
// the title and the paths, and the xspf location is a file address; line formats keep every value
// on its line.
QStringList PlaylistLines(PlaylistFormat format, const QString &title, const QStringList &files,
                          const QString &versionText);
// The bytes of the playlist file: UTF-8 with a byte-order mark when unicode, else the system's
// encoding. The XML formats are always UTF-8 (the encoding their readers assume), with the mark
// when unicode.
QByteArray EncodePlaylist(PlaylistFormat format, const QStringList &lines, bool unicode);
// "rnz_internal." + the format's name in the temporary folder.
QString PlaylistFileName(PlaylistFormat format);

// What playing a movie comes to.
struct PlayPlan
{
    enum Kind { NoFiles, OpenFile, OpenPlaylist, UnknownFormat, PlaylistNotWritten } kind = NoFiles;
    QString fileToOpen;
    // Why the playlist could not be written.
    QString error;
};
// Reads the movie's files and, when a playlist is needed, writes it. Options: "PlaylistFormat",
// "AlwaysPlayUsingPlaylistFile", "UnicodePlaylists".
PlayPlan PreparePlay(FbConnection &db, double movieId);
// The watched mark on playing, when "AutoUpdateLastWatchedOnPlay" is on; rides on the open
// transaction. Errors are ignored.
void MarkWatchedOnPlay(FbConnection &db, double movieId, const QDate &today = QDate::currentDate());
// Plays the movie's files with open (the shell); from the views also marks it watched. No files:
// language text 1601. False when nothing was opened.
bool PlayMovie(FbConnection &db, bool fromView, double movieId, const std::function<bool(const QUrl &)> &open);

// Renaming every video file of the collection.
enum class RenamePattern { Title = 0, TitleYear = 1, TitleYearCodec = 2 };

struct RenameSource
{
    double movieId = -1;
    int listIndex = 0;
    QString filePath;
    QString title;
    QString productionYear;
    QString codecName;
    // The file's place among its movie's files and their number (1 of 1 for a single file).
    int part = 1;
    int parts = 1;
};

// The new name without folder and extension; "" when the title gives none.
QString RenamedBaseName(RenamePattern pattern, const RenameSource &source);
// The characters this system's file names refuse, or that would make the name a path; empty when
// the name is usable.
bool IsUsableFileName(const QString &name);

struct RenameResult
{
    enum Status { Renamed, Unchanged, Skipped } status = Unchanged;
    QString from;
    QString to;
    // Why it was skipped, for the user.
    QString reason;
};

// Every file of the collection with its movie's title, year and codec.
QList<RenameSource> ReadRenameSources(FbConnection &db);
// Renames each file and records its new path, all in one unit of work (it announces the movies
// whose files moved). A target that exists, or that an earlier file of this run took, gets "(k)"; a
// file is never overwritten. A name the file system refuses, a missing file, a Firebird database or
// a move that fails is skipped. A database failure moves the file back and stops, keeping the files
// renamed before it; a unit that cannot be committed moves every renamed file back, so disk and
// database agree. progress is called after each file (its number from 1) and may return false to
// stop.
QList<RenameResult> RenameVideoFiles(FbConnection &db, const QList<RenameSource> &sources, RenamePattern pattern,
                                     bool toLower, const std::function<bool(int done)> &progress = {});
