// Measures the movies view on synthetic collections: opening it in the optimized and the normal
// data mode until the first screen of rows is painted, reading to the last row, refreshing,
// switching layouts, opening the user views, the info pane following the focus, and the peak
// memory of the process. One line per figure.
//
//   bench-views                  both sizes (3,000 and 50,000), each in its own process, and the
//                                copies of the larger one named below
//   bench-views --size N         one size in this process: 5000, 50000 or 200000 show the growth
//   bench-views --no-browse-indexes  the optimized mode on a copy without the indexes the views sort by
//   bench-views --cache DIR      where the built collections are kept (default: temp folder)
//   bench-views --shots DIR      also writes a PNG of each layout
//   bench-views --size N --user-views   only the user views (the six standard views and one
//                                       filtered by a genre) in the optimized mode; with
//                                       --no-browse-indexes on that copy
//   bench-views --size N --opening-loop K  only opens the movies view K times (for a profiler)

#include "BenchWindow.h"
#include "SyntheticCollection.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "views/BrowseQuery.h"
#include "views/UserViews.h"
#include "views/ViewDatasets.h"
#include "views/ViewFields.h"
#include "views/ViewHost.h"
#include "views/windows/InfoPane.h"
#include "views/windows/ViewManager.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QProcess>
#include <QTableView>

#include <sys/resource.h>

#include <cstdio>

namespace {

// Openings timed after the first; the lowest of them is compared with the engine.
constexpr int kTimedRuns = 3;

class BenchHost : public ViewHost
{
public:
    bool useGridMode() const override { return gridMode; }
    void setRecordCountText(const QString &text) override { countText = text; }
    void setStatusText(const QString &) override {}
    void setOptimizedIndicator(bool) override {}
    void viewKindChanged(int, int) override {}
    bool isTerminating() const override { return false; }

    bool gridMode = false;
    QString countText;
};

void report(int size, const char *mode, const char *figure, double value, const char *unit)
{
    std::printf("%d movies, %-16s %-40s %9.1f %s\n", size, mode, figure, value, unit);
    std::fflush(stdout);
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0; // kilobytes on Linux
}

// The first screens of the optimized mode, compared with the engine once the file is let go of.
QList<EngineFigure> g_engineFigures;

void compareWithEngine(TDM1 &dm, const char *figure, double ms, BrowseQuery &query, const QString &shown,
                       double drawing)
{
    g_engineFigures.append(
        {QString::fromUtf8(figure), ms, query.SQL.text(), shown, FirstRowsPlan(dm.MainConnection, query), drawing});
}

void runOneMode(TDM1 &dm, int size, bool optimized, const QString &shots, const char *mode)
{
    BenchHost host;
    host.gridMode = optimized;
    TViewManager_frm vm(&host);
    vm.resize(1280, 800);
    vm.show();
    QCoreApplication::processEvents();
    QElapsedTimer timer;

    for (const int type : {ViewType::List, ViewType::Thumbnails}) {
        for (const bool again : {false, true}) {
            ViewDatasetsOf(dm).CloseViewDatasets();
            ViewDatasetsOf(dm).qry_Movie.SQL.clear();
            vm.setViewCurrentTable(int(ViewKind::Movies));
            vm.setViewCurrentType(type);
            timer.start();
            vm.ChangeView(1, QStringLiteral("Movies"));
            paint();
            const QByteArray figure = QByteArray("open movies, first screen (") +
                                      (type == ViewType::List ? "list" : "thumbnails") + (again ? ", again)" : ")");
            const double ms = timer.nsecsElapsed() / 1e6;
            report(size, mode, figure.constData(), ms, "ms");
            if (optimized && again)
                compareWithEngine(dm, figure.constData(), ms, ViewDatasetsOf(dm).qry_Movie, host.countText,
                                  rowsPaintedAlone(vm));
        }
    }
    if (host.countText.isEmpty())
        std::printf("warning: no record count was shown\n");

    vm.SwitchLayout(ViewType::List);
    BrowseQuery &query = ViewDatasetsOf(dm).qry_Movie;
    timer.start();
    while (query.canFetchMore(QModelIndex()))
        query.fetchMore(QModelIndex());
    vm.focusedGridView()->scrollToBottom();
    paint();
    report(size, mode, "fetch to the last row (list)", timer.nsecsElapsed() / 1e6, "ms");
    report(size, mode, "rows read", query.rowCount(), "rows");

    timer.start();
    vm.focusedGridView()->selectAll();
    paint();
    report(size, mode, "select all records (count text follows)", timer.nsecsElapsed() / 1e6, "ms");
    vm.focusedGridView()->clearSelection();

    timer.start();
    vm.RefreshViewDatasets();
    paint();
    report(size, mode, "RefreshViewDatasets", timer.nsecsElapsed() / 1e6, "ms");

    // The info pane: the focus moving on reads nothing until it settles; a settled focus reads the
    // movie with its lists.
    TInfoPane_frm *pane = vm.infoPane();
    const int moves = std::min(100, query.rowCount());
    timer.start();
    for (int row = 0; row < moves; ++row)
        vm.locateRecord(query.keyValue(row));
    report(size, mode, "info pane: 100 focus moves, unsettled", timer.nsecsElapsed() / 1e6, "ms");
    const int reads = std::min(20, query.rowCount());
    timer.start();
    for (int row = 0; row < reads; ++row) {
        vm.locateRecord(query.keyValue(row));
        pane->refreshNow();
    }
    report(size, mode, "info pane: read a focused movie (each)", timer.nsecsElapsed() / 1e6 / std::max(1, reads), "ms");

    for (const int type : {ViewType::Thumbnails, ViewType::Cards, ViewType::List}) {
        timer.start();
        vm.SwitchLayout(type);
        paint();
        const char *names[] = {"", "switch layout to list", "switch layout to thumbnails", "switch layout to cards"};
        report(size, mode, names[type], timer.nsecsElapsed() / 1e6, "ms");
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            vm.grab().save(shots + QStringLiteral("/movies-%1-%2-%3.png").arg(size).arg(mode).arg(type));
        }
    }

    // A click on the year's column header, twice: ascending, then descending.
    QHeaderView *header = static_cast<QTableView *>(vm.focusedGridView())->horizontalHeader();
    for (const char *figure : {"header click on year, first screen", "header click on year again, first screen"}) {
        timer.start();
        emit header->sectionClicked(query.fieldColumn(QStringLiteral("PRODUCTIONYEAR")));
        paint();
        const double ms = timer.nsecsElapsed() / 1e6;
        report(size, mode, figure, ms, "ms");
        if (optimized)
            compareWithEngine(dm, figure, ms, query, host.countText, rowsPaintedAlone(vm));
    }
    vm.CloseForm();
}

// Opens the movies view times times and nothing else, each until its first screen is painted and
// its count has arrived: a loop for a profiler to look into.
void runOpeningOnly(TDM1 &dm, int size, int times)
{
    BenchHost host;
    host.gridMode = true;
    TViewManager_frm vm(&host);
    vm.resize(1280, 800);
    vm.show();
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    for (int i = 0; i < times; ++i) {
        ViewDatasetsOf(dm).CloseViewDatasets();
        ViewDatasetsOf(dm).qry_Movie.SQL.clear();
        vm.setViewCurrentTable(int(ViewKind::Movies));
        vm.setViewCurrentType(ViewType::List);
        timer.start();
        vm.ChangeView(1, QStringLiteral("Movies"));
        paint();
        const double ms = timer.nsecsElapsed() / 1e6;
        BrowseQuery &query = ViewDatasetsOf(dm).qry_Movie;
        while (!query.RecordCountKnown())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        report(size, "optimized", "open movies, first screen (list, loop)", ms, "ms");
        report(size, "optimized", "... and its count", timer.nsecsElapsed() / 1e6, "ms");
    }
    vm.CloseForm();
}

// A user view of the movie list filtered through a relation: the movies of the genre Drama.
QString dramaView(TDM1 &dm)
{
    const QString name = QStringLiteral("Drama (bench)");
    if (ReadUserView(dm.MainConnection, name))
        return name;
    UserViewRecord view;
    view.name = name;
    view.filter.rows[0] = {QStringLiteral("GENRE_ID"), QStringLiteral("="), QStringLiteral("Drama")};
    view.sorts[0] = QStringLiteral("TITLESORT ASC");
    view.layout = GridLayoutToText(DefaultGridLayout(GridViewName(ViewKind::Movies, ViewType::List)));
    QString error;
    if (InsertUserView(dm.MainConnection, view, &error) != UserViewSave::Saved)
        std::fprintf(stderr, "could not store the drama view: %s\n", qPrintable(error));
    return name;
}

// Opens each user view as its tree node does, until the first screen is painted; the second
// opening finds the engine's cache warm.
void runUserViews(TDM1 &dm, int size, const char *mode)
{
    BenchHost host;
    host.gridMode = true;
    TViewManager_frm vm(&host);
    vm.resize(1280, 800);
    vm.show();
    QCoreApplication::processEvents();
    const QStringList views = {GetText(Txt::ViewLatestAdditions),
                               GetText(Txt::ViewTopRated),
                               GetText(Txt::ViewUnwatched),
                               GetText(Txt::ViewBluRay),
                               GetText(Txt::ViewOscarMovies),
                               GetText(Txt::ViewOscarPeople),
                               dramaView(dm)};
    QElapsedTimer timer;
    for (const QString &name : views) {
        // The first opening, then the lowest of the openings after it (the engine's figure is the
        // lowest of its runs too).
        double lowest = -1;
        double drawing = -1;
        for (int run = 0; run <= kTimedRuns; ++run) {
            ViewDatasetsOf(dm).CloseViewDatasets();
            ViewDatasetsOf(dm).qry_Movie.SQL.clear();
            timer.start();
            vm.ChangeView(9, name);
            paint();
            const double ms = timer.nsecsElapsed() / 1e6;
            const double drawn = rowsPaintedAlone(vm);
            if (run > 0 && (drawing < 0 || drawn < drawing))
                drawing = drawn;
            if (run == 0)
                report(size, mode, ("user view " + name.toUtf8()).constData(), ms, "ms");
            else if (lowest < 0 || ms < lowest)
                lowest = ms;
        }
        const QByteArray figure = "user view " + name.toUtf8() + " (again)";
        report(size, mode, figure.constData(), lowest, "ms");
        compareWithEngine(dm, figure.constData(), lowest, ViewDatasetsOf(dm).BrowseQueryOf(vm.viewKind()),
                          host.countText, drawing);
        std::printf("%d movies, %-9s   shown: %s; SQL: %s\n", size, mode, qPrintable(host.countText),
                    qPrintable(ViewDatasetsOf(dm).BrowseQueryOf(vm.viewKind()).SQL.text().simplified()));
    }
    vm.CloseForm();
}

int runSize(int size, const QString &cache, const QString &shots, bool withoutIndexes, bool userViewsOnly,
            int openingLoop)
{
    TDM1 dm;
    QString error;
    QElapsedTimer timer;
    timer.start();
    const bool ready = withoutIndexes ? OpenSyntheticCollectionWithoutBrowseIndexes(dm, size, cache, &error)
                                      : OpenSyntheticCollection(dm, size, cache, &error);
    if (!ready) {
        std::fprintf(stderr, "could not build the collection: %s\n", qPrintable(error));
        return 1;
    }
    const char *variant = withoutIndexes ? "no index" : "optimized";
    // Ours against the engine's first 100 rows of the same statements, after the file is let go of.
    const auto compare = [&dm, size] {
        const QString database = dm.MainConnection.databaseName();
        dm.MainConnection.disconnect();
        PrintEngineComparison(size, database, g_engineFigures);
    };
    if (openingLoop > 0) {
        runOpeningOnly(dm, size, openingLoop);
        return 0;
    }
    if (userViewsOnly) {
        runUserViews(dm, size, variant);
        compare();
        return 0;
    }
    if (withoutIndexes) {
        runOneMode(dm, size, true, QString(), "opt, no index");
        runUserViews(dm, size, variant);
        runOneMode(dm, size, false, QString(), "normal, no index");
        report(size, "no index", "peak memory (both modes)", peakMegabytes(), "MB");
        compare();
        return 0;
    }
    report(size, "", "collection ready (built or cached)", timer.nsecsElapsed() / 1e6, "ms");
    report(size, "", "peak memory before the views", peakMegabytes(), "MB");
    runOneMode(dm, size, true, shots, "optimized");
    runUserViews(dm, size, "optimized");
    report(size, "optimized", "peak memory", peakMegabytes(), "MB");
    runOneMode(dm, size, false, shots, "normal");
    report(size, "", "peak memory (both modes)", peakMegabytes(), "MB");
    compare();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    PrepareBenchmarkEnvironment();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString cache = CollectionCacheFolder(args);
    const QString shots = CommandLineValue(args, QStringLiteral("--shots"));
    const QString size = CommandLineValue(args, QStringLiteral("--size"));
    if (size.isEmpty()) {
        // Each size in a process of its own, so that each peak memory is its own.
        int result = 0;
        const QList<QStringList> runs = {{QStringLiteral("3000")},
                                         {QStringLiteral("50000")},
                                         {QStringLiteral("50000"), QStringLiteral("--no-browse-indexes")}};
        for (const QStringList &run : runs) {
            QStringList childArgs = {QStringLiteral("--size"), run.first(), QStringLiteral("--cache"), cache};
            childArgs << run.mid(1);
            if (!shots.isEmpty())
                childArgs << QStringLiteral("--shots") << shots;
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.start(QCoreApplication::applicationFilePath(), childArgs);
            child.waitForFinished(-1);
            result |= child.exitCode();
        }
        return result;
    }
    ForceDataFolders();
    if (LoadLanguageTexts() != TranslationLoad::Loaded) {
        std::fprintf(stderr, "the language file was not found beside the program\n");
        return 1;
    }
    return runSize(size.toInt(), cache, shots, args.contains(QStringLiteral("--no-browse-indexes")),
                   args.contains(QStringLiteral("--user-views")),
                   CommandLineValue(args, QStringLiteral("--opening-loop")).toInt());
}
