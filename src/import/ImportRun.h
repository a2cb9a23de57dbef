#pragma once

#include "online/TitleSearch.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class DownloadProgressView;
class FbConnection;

// The second half of an import: every staged row (a group head) is associated with an online title,
// automatically where the match is safe, then becomes one medium with one movie whose data are
// downloaded. Rows without a title, or whose download failed, become entries marked "No Match".

// A title reduced for comparing: lower-cased, only letters, digits, blanks and "(", ")", "-", ".",
// trimmed.
QString ComparableTitle(const QString &title);
// The search hit an unattended import may take for a row, or -1. The first hit is taken when its
// title occurs (as whole words) in the row's title and its year in the row's file path; otherwise,
// when a second hit with another title exists, the first is taken on the title alone. A year the
// row's file name gave (rowYear) counts as a year in the path.
int AutomaticMatch(const QString &rowTitle, const QString &rowPath, const QList<TitleSearchHit> &hits,
                   const QString &rowYear = QString());

class TIMDBRobot;
// Searches a staged title with the chosen source. A staged title holds the year its file name gave
// as "Title (1999)": the movie database is asked for the title in that year; the title site, which
// takes no year, for the whole text. std::nullopt when the search failed.
std::optional<QList<TitleSearchHit>> SearchStagedTitle(TIMDBRobot &robot, const QString &stagedTitle);

// What the association asks of its caller.
struct AssociationHooks
{
    // The title search (all kinds of titles); std::nullopt when it failed, which ends the phase.
    std::function<std::optional<QList<TitleSearchHit>>(const QString &title)> search;
    // Asks the user for a row the automatic match left (the association window); true when the
    // user chose a title (the window stored it). None: the row stays without one.
    std::function<bool(int rowId, const QString &title, const QString &path)> associate;
    // The row being handled: rows still queued after it, its title and the next row's title (empty
    // at the last row).
    std::function<void(int remaining, const QString &title, const QString &nextTitle)> showRow;
    // True for a row (by its file) that is stored from its own description: it is not searched.
    // None: every row without a number is.
    std::function<bool(const QString &path)> describedFile;
};

struct AssociationResult
{
    int automatic = 0;
    int manual = 0;
    // A search failed: the remaining rows were not associated.
    bool searchFailed = false;
    bool stopped = false;
};

// Associates the rows of the review (group heads, by title) that have no IMDb number yet; with
// manual set every row goes to the association hook. Numbers are stored and committed as found.
AssociationResult AssociateStagedRows(FbConnection &db, bool manual, const AssociationHooks &hooks);

// How the movie's data are fetched: the quick sources, the full title pages, or not at all.
enum class ImportDownload { Quick, Full, None };

struct StoringOptions
{
    QString mediaTypeName;
    ImportDownload download = ImportDownload::Quick;
    // Writes what a staged row brought beyond its title (a CSV row's own rating, notes …) into the
    // entry made for it, in the unit that completes the entry. None: the entry is the title alone.
    std::function<void(FbConnection &db, int rowId, double mediaId, double movieId)> ownData = {};
    // Rows whose files a media centre's ".nfo" describes are stored from it, without going online;
    // unset, they are looked up like the others.
    bool fromNfo = true;
};

// One stored row, for a caller's summary.
struct StoredImportRow
{
    QString title;
    double movieId = -1;
    bool matched = false;
};

struct StoringResult
{
    QList<StoredImportRow> stored;
    bool stopped = false;
    // The engine's message when a row could not be written (the run stopped there).
    QString error;
    // What that failure means in plain words (another user holding the rows), or empty.
    QString problem;
};

// Fetches a movie's data into the movie just made; false when it failed. The default (when none is
// given) is the QuickAdd or full download of the online folder.
using ImportDownloader =
    std::function<bool(ImportDownload kind, const QString &imdbNumber, double movieId, int mediaTypeId)>;
ImportDownloader StandardImportDownloader(FbConnection &db);

// Creates the medium and movie of every row of the review, downloads its data (or, for a row an
// ".nfo" describes, stores the description), adds its files and its cover beside the file, and
// removes the row; each entry is committed whole on its own, so a
// stop or an error keeps the entries stored so far, leaves nothing of the entry in progress and
// leaves its row and the rest staged. view shows the progress.
StoringResult StoreStagedRows(FbConnection &db, const StoringOptions &options, DownloadProgressView &view,
                              const ImportDownloader &download = {});

// A staged row (a group head) that is an entry the collection has already.
struct StagedRowAlreadyThere
{
    int parentId = 0;
    QString title;
    QString path;
    // The entry it matches.
    double movieId = 0;
};
// The review's rows that match an entry of the collection (ExistingEntries): by the IMDb number or
// movie database id they were staged with, and a row an ".nfo" describes also by its title and
// year. Throws FbError.
QList<StagedRowAlreadyThere> StagedRowsAlreadyThere(FbConnection &db);

// The media type of the text page ("DVD") and of the folder page ("Harddrive") when none is stored.
QString DefaultImportMediaType(bool folderScan);
