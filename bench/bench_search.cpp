// Measures the quick searches of the movies view on the synthetic collection in the optimized
// data mode: the time from the search's start (the typing timer firing, a letter, the query
// bar's Search, a Find All item) until the first screen of results is painted. Each figure is
// compared with isql-fb running the same statement limited to its first 100 rows, after the
// program has let go of the file.
//
//   bench-search                 50,000 movies
//   bench-search --size N        another size: 5000, 50000 or 200000 show the growth
//   bench-search --cache DIR     where the built collection is kept (default: temp folder)

#include "BenchWindow.h"
#include "SyntheticCollection.h"

#include "core/GlobalFunctions.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "views/BrowseQuery.h"
#include "views/ViewDatasets.h"
#include "views/ViewHost.h"
#include "views/windows/SearchBar.h"
#include "views/windows/ViewManager.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QThread>
#include <QToolButton>

#include <cstdio>
#include <functional>

namespace {

class BenchHost : public ViewHost
{
public:
    bool useGridMode() const override { return true; }
    void setRecordCountText(const QString &text) override { countText = text; }
    void setStatusText(const QString &) override {}
    void setOptimizedIndicator(bool) override {}
    void viewKindChanged(int, int) override {}
    bool isTerminating() const override { return false; }
    QString countText;
};

// Lets the events run until the view's count is known; the time it took from start, in ms.
double waitForCount(TViewManager_frm &vm, const QElapsedTimer &start)
{
    BrowseQuery *query = vm.DataControllerInUse();
    while (query && !query->RecordCountKnown() && start.elapsed() < 60000) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    return start.nsecsElapsed() / 1e6;
}

constexpr int kTimedRuns = 3;

int run(int size, const QString &cache)
{
    TDM1 dm;
    QString error;
    if (!OpenSyntheticCollection(dm, size, cache, &error)) {
        std::fprintf(stderr, "could not build the collection: %s\n", qPrintable(error));
        return 1;
    }
    BenchHost host;
    QList<EngineFigure> figures;
    {
        TViewManager_frm vm(&host);
        vm.resize(1280, 800);
        vm.show();
        vm.setViewCurrentTable(int(ViewKind::Movies));
        vm.setViewCurrentType(ViewType::List);
        vm.ChangeView(1, QStringLiteral("Movies"));
        paint();
        // Ours is the lowest of kTimedRuns after a warm-up, as the engine's is the lowest of its runs.
        const auto measure = [&](const QString &name, const std::function<void()> &search) {
            double lowest = -1;
            double drawing = -1;
            QString shownAndCounted;
            for (int run = 0; run <= kTimedRuns; ++run) {
                vm.cmd_ShowAllClick(QStringLiteral("*"));
                paint();
                QElapsedTimer timer;
                timer.start();
                search();
                paint();
                const double ms = timer.nsecsElapsed() / 1e6;
                const double drawn = rowsPaintedAlone(vm);
                if (run > 0 && (drawing < 0 || drawn < drawing))
                    drawing = drawn;
                const QString shown = host.countText;
                const double counted = waitForCount(vm, timer);
                if (run == 0 || (lowest >= 0 && ms >= lowest))
                    continue;
                lowest = ms;
                shownAndCounted =
                    shown + QStringLiteral(", then %1 after %2 ms").arg(host.countText).arg(counted, 0, 'f', 1);
            }
            figures.append({name, lowest, vm.DataControllerInUse()->SQL.text(), shownAndCounted,
                            FirstRowsPlan(dm.MainConnection, *vm.DataControllerInUse()), drawing});
        };
        const auto instant = [&](const QString &text) {
            return [&vm, text] {
                vm.instantSearchBox()->setText(text);
                emit vm.instantSearchBox()->textEdited(text);
                vm.InstantSearch(); // as the typing timer does when it fires
            };
        };
        const auto queryBar = [&](int captionText, const QString &text) {
            return [&vm, captionText, text] {
                vm.queryBar()->fieldButton(0)->setText(GetText(captionText));
                vm.queryBar()->edit(0)->setText(text);
                vm.queryBar()->edit(1)->clear();
                vm.queryBar()->edit(2)->clear();
                vm.AdvFindSearchButtonClick();
            };
        };
        measure(QStringLiteral("instant search, common word \"night\""), instant(QStringLiteral("night")));
        measure(QStringLiteral("instant search, rare word \"49999\""), instant(QStringLiteral("49999")));
        measure(QStringLiteral("quick filter, letter \"m\""), [&] { vm.cmd_ShowAllClick(QStringLiteral("m")); });
        measure(QStringLiteral("query bar, cast \"shadow\""), queryBar(115, QStringLiteral("shadow")));
        measure(QStringLiteral("query bar, genre \"drama\""), queryBar(220, QStringLiteral("drama")));
        measure(QStringLiteral("Find All, same year"), [&] {
            vm.focusGrid();
            vm.FindAll(FindAllSearch::SameYear);
        });
        vm.CloseForm();
    }
    const QString database = dm.MainConnection.databaseName();
    dm.MainConnection.disconnect();
    PrintEngineComparison(size, database, figures);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    PrepareBenchmarkEnvironment();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    ForceDataFolders();
    if (LoadLanguageTexts() != TranslationLoad::Loaded) {
        std::fprintf(stderr, "the language file was not found beside the program\n");
        return 1;
    }
    const QString size = CommandLineValue(args, QStringLiteral("--size"));
    return run(size.isEmpty() ? 50000 : size.toInt(), CollectionCacheFolder(args));
}
