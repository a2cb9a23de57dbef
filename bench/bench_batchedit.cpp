// Measures batch editing on the synthetic collection: selecting every movie of the movies view,
// setting one field in all of them (one statement per group of records, one commit), adding a
// genre while keeping the others, a run stopped half-way and rolled back, and reading the view
// again afterwards. Works on a copy of the cached collection, which it leaves untouched.
//
//   bench-batchedit              50,000 movies
//   bench-batchedit --size N     another size
//   bench-batchedit --cache DIR  where the built collection is kept (default: temp folder)

#include "SyntheticCollection.h"

#include "core/GlobalFunctions.h"
#include "core/LongOperation.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "editing/GroupEdit.h"
#include "views/ViewDatasets.h"
#include "views/ViewHost.h"
#include "views/windows/ViewManager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// A host that keeps the view in grid mode, discards every status and count text, and never reports
// that it is terminating.
class BenchHost : public ViewHost
{
public:
    bool useGridMode() const override { return true; }
    void setRecordCountText(const QString &) override {}
    void setStatusText(const QString &) override {}
    void setOptimizedIndicator(bool) override {}
    void viewKindChanged(int, int) override {}
    bool isTerminating() const override { return false; }
};

void report(int size, const char *figure, double value, const char *unit)
{
    // Fixed widths keep the figures of one run in aligned columns.
    std::printf("%d movies, %-52s %9.1f %s\n", size, figure, value, unit);
    std::fflush(stdout);
}

const BatchField &movieField(const QString &column)
{
    // The first batch field of movies whose column matches is returned.
    for (const BatchField &field : BatchFields(BatchContent::Movies)) {
        if (field.column == column)
            return field;
    }
    // Ends the process when no such field exists, so no run starts without its field.
    std::abort();
}

// The run as the batch editor makes it: events run after every group of records.
BatchResult runAsTheDialogDoes(FbConnection &db, const BatchEdit &edit, const QList<BatchRecord> &records,
                               int stopAfter = -1)
{
    LongOperation operation(SameAttachment(db));
    // Called after each group of records with the count done so far. Once that count reaches
    // stopAfter, a stop is requested before stepping. For example, 50,000 records with a stopAfter
    // of 25,000 stop at the first group past the middle. A stopAfter of -1 never stops.
    return RunBatchEdit(db, edit, records, QLatin1Char('.'), [&](int done) {
        if (stopAfter >= 0 && done >= stopAfter)
            operation.requestStop();
        return operation.step();
    });
}

int count(FbConnection &db, const QString &sql)
{
    // The first column of the single row, as an int.
    return FbQuery::scalar(db, sql).toInt();
}

// Every edit is made on a copy in a temporary folder that is deleted when run returns.
int run(int size, const QString &cacheFolder)
{
    TDM1 dm;
    QString error;
    if (!OpenSyntheticCollection(dm, size, cacheFolder, &error)) {
        std::fprintf(stderr, "could not build the collection: %s\n", qPrintable(error));
        return 1;
    }
    // The cached collection stays as the other benchmarks expect it.
    const QString cached = dm.MainConnection.databaseName();
    dm.MainConnection.disconnect();
    QTemporaryDir work;
    const QString copy = work.path() + QStringLiteral("/batchedit.fdb");
    if (!QFile::copy(cached, copy)) {
        std::fprintf(stderr, "could not copy %s\n", qPrintable(cached));
        return 1;
    }
    dm.MainConnection.setDatabaseName(copy);
    if (!dm.ConnectMainDatabase(&error)) {
        std::fprintf(stderr, "could not open the copy: %s\n", qPrintable(error));
        return 1;
    }
    FbConnection &db = dm.MainConnection;

    BenchHost host;
    TViewManager_frm vm(&host);
    // A fixed window size, so every run shows and reads the same number of rows.
    vm.resize(1280, 800);
    vm.setViewCurrentTable(int(ViewKind::Movies));
    vm.setViewCurrentType(ViewType::List);
    vm.show();
    vm.ChangeView(1, QStringLiteral("Movies"));
    // Lets the view load and show its rows before anything is timed.
    QCoreApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    // The timing covers both the selection and reading the selected records back.
    vm.selectAll();
    const QList<BatchRecord> records = vm.commandRecords();
    report(size, "select all and read the selected records", timer.nsecsElapsed() / 1e6, "ms");
    // The edits below assume every movie was selected, and the checks compare their counts with
    // size.
    if (records.size() != size)
        std::printf("warning: %lld records selected\n", static_cast<long long>(records.size()));

    BatchEdit rating;
    rating.content = BatchContent::Movies;
    rating.field = movieField(QStringLiteral("USERRATING"));
    rating.value = QStringLiteral("7");
    timer.start();
    BatchResult result = runAsTheDialogDoes(db, rating, records);
    report(size, "batch edit of one field (USERRATING), committed", timer.nsecsElapsed() / 1e6, "ms");
    // The check needs both Done and every movie at 7. It is valid only because all movies were
    // selected.
    if (result.outcome != BatchOutcome::Done || count(db, QStringLiteral("select count(*) from MOVIE where "
                                                                         "USERRATING = 7")) != size)
        std::printf("warning: the run did not set every movie: %s\n", qPrintable(result.error));

    BatchEdit genre;
    genre.content = BatchContent::Movies;
    genre.field = movieField(QStringLiteral("GENRE_ID"));
    genre.value = QStringLiteral("Documentary");
    // Both flags are set for the genre run, which is reported as keeping the other genres.
    genre.keepExistingValues = true;
    genre.addMissingName = true;
    timer.start();
    result = runAsTheDialogDoes(db, genre, records);
    report(size, "batch edit of the genre, others kept, committed", timer.nsecsElapsed() / 1e6, "ms");
    if (result.outcome != BatchOutcome::Done)
        std::printf("warning: the genre run failed: %s\n", qPrintable(result.error));

    // Copies the content from the rating edit; only the field and the value change.
    BatchEdit studio = rating;
    studio.field = movieField(QStringLiteral("STUDIO"));
    studio.value = QStringLiteral("Stopped Pictures");
    timer.start();
    // Asks the run to stop after half the records.
    result = runAsTheDialogDoes(db, studio, records, size / 2);
    report(size, "batch edit stopped half-way, rolled back", timer.nsecsElapsed() / 1e6, "ms");
    // A stopped run must leave no movie with the new studio, so the check expects 0 rows.
    if (result.outcome != BatchOutcome::Stopped ||
        count(db, QStringLiteral("select count(*) from MOVIE where STUDIO = 'Stopped Pictures'")) != 0)
        std::printf("warning: the stopped run left changes behind\n");

    timer.start();
    vm.RefreshViewDatasets();
    // Processed events are part of the timing, so the reload the refresh starts is counted.
    QCoreApplication::processEvents();
    report(size, "RefreshViewDatasets afterwards", timer.nsecsElapsed() / 1e6, "ms");
    // The window is closed before the view datasets are closed.
    vm.CloseForm();
    ViewDatasetsOf(dm).CloseViewDatasets();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Runs before the QApplication exists.
    PrepareBenchmarkEnvironment();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    ForceDataFolders();
    if (LoadLanguageTexts() != TranslationLoad::Loaded) {
        std::fprintf(stderr, "the language file was not found beside the program\n");
        return 1;
    }
    const QString size = CommandLineValue(args, QStringLiteral("--size"));
    // Without "--size", 50,000 movies are used. A value that is not a number gives 0.
    return run(size.isEmpty() ? 50000 : size.toInt(), CollectionCacheFolder(args));
}
