#pragma once

#include <QList>
#include <QString>

#include <functional>

class DownloadProgressView;
class FbConnection;
struct HttpResult;

// The automatic update: a movie of the collection that carries an IMDb number is completed from its
// title page and sub-pages. Missing basic data are filled in, the rating is renewed, and cast,
// crew, genres, keywords, locations, awards, technical data, soundtrack, episodes, the cover and the
// critics' rating are added where the movie lacks them.

// What an update includes: the "AutoUpdate" settings, each on by default.
struct AutoUpdateParts
{
    bool BasicImdb = true;
    bool CoverArt = true;
    bool People = true;
    bool FilmingLocations = true;
    bool Awards = true;
    bool TechnicalData = true;
    bool Soundtrack = true;
    bool Series = true;
    bool RottenTomatoes = true;
    bool Keywords = true;

    static AutoUpdateParts Stored();
    void Store() const;
    bool Any() const;
    // Every part switched on or off.
    static AutoUpdateParts All(bool on);
    bool operator==(const AutoUpdateParts &) const = default;
};

// Where the movie being completed is shown, which decides whether its stored values are kept.
enum class CompletionRecord {
    // No record (a movie just made): everything read is written, the title too.
    None,
    // The wish list's item being moved: everything read but the title is written.
    WishList,
    // A record of a view: only empty fields are filled; ratings are always renewed.
    View,
};

// The per-movie worker. It writes in the connection's transaction and leaves the commit to its
// caller, so that a movie stopped half-way can be taken back whole; only the episodes of a season
// are committed as they are stored (with what came before them).
class TMovieCompletion
{
public:
    explicit TMovieCompletion(FbConnection &connection);

    FbConnection &connection() const { return FConnection; }

    // The movie database is the source chosen: every movie is read from it (found by its IMDb number
    // when it has no id there). Otherwise only a movie it named and the title site does not know.
    bool UseTmdb;
    // Movies whose page could not be fetched in the current run.
    int ErrorCounter = 0;
    // What the update shows in the main window's status bar (panel 1) after a failed page.
    QString LastStatusText;

    // Completes the movie from its title pages. FetchAll reads and writes every part whatever the
    // settings. False only when the page of the run's first movie could not be fetched (after an
    // error box): the caller ends its run. A later movie whose page fails is marked with
    // HTTPERROR = 1, counted and named in the status bar; the result is then true. Throws
    // OperationEnded when the running long operation was stopped meanwhile. Commits nothing: the
    // movie is the caller's unit (UnitOfWork.h), kept or undone whole.
    bool ImdbCompletition(const QString &ImdbID, double MovieID, CompletionRecord DataSet, bool FirstRun,
                          bool FetchAll);

private:
    // A page or answer that did not come: an error box for the run's first movie (false), else the
    // movie marked with HTTPERROR = 1, counted and named in the status bar (true).
    bool pageFailed(const HttpResult &result, double MovieID, bool FirstRun);

    FbConnection &FConnection;
};

// One movie of an update run, as its record shows it.
struct AutoUpdateTarget
{
    double movieId = -1;
    QString imdbId;
    // The movie database's id ("movie/603"); empty when the movie has none.
    QString tmdbId;
    QString title;
    QString year;
};

struct AutoUpdateRunResult
{
    // Movies completed and committed, in the order handled.
    QList<double> updated;
    // Movies whose page failed (HTTPERROR = 1).
    int failed = 0;
    // The run ended before its last movie: the first page failed, a stop, or the collection closed.
    bool ended = false;
    bool stopped = false;
};

// What the driver asks of the windows (all optional).
struct AutoUpdateRunHooks
{
    // Offers to associate a movie without an IMDb number; true when it was associated.
    std::function<bool(const AutoUpdateTarget &)> associate;
    // The shop's product data for a movie just associated (title, year, media type, movie).
    std::function<void(const QString &, const QString &, int, double)> productData;
};

// The driver of the "Auto-Update Movie Info" command: the targets in the order given (the record
// loop's), each completed and committed on its own under a long operation, with the view's progress
// advancing per movie. A stop, or a page failing for the first movie, ends the run: the movie in
// progress is rolled back and the movies done stay. The caller reads worker.ErrorCounter afterwards.
AutoUpdateRunResult UpdateMovieInfo(TMovieCompletion &worker, const QList<AutoUpdateTarget> &targets,
                                    DownloadProgressView &view, const AutoUpdateRunHooks &hooks = {});

// The movies of an update run read from the collection: one movie, or with movieId below 0 every
// movie that has an IMDb number or a movie database id, in key order. Title and year come with them.
QList<AutoUpdateTarget> AutoUpdateTargetsOf(FbConnection &connection, double movieId);
