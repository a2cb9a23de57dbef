// Measures the quick searches of the movies view on the synthetic collection in the optimized
// data mode: the time from the search's start (the typing timer firing, a letter, the query
// bar's Search, a Find All item) until the first screen of results is painted. Each figure is
// compared with isql-fb running the same statement limited to its first 100 rows, after the
// program has let go of the file.
//
//   bench-search                 50,000 movies
//   bench-search --size N        another size
//   bench-search --cache DIR     where the built collection is kept (default: temp folder)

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
#include <QProcess>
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

struct Figure
{
    QString name;
    double ms = 0;
    QString sql;
    QString count;
};

void paint(TViewManager_frm &vm)
{
    QCoreApplication::processEvents();
    vm.grab();
}

// The statement as isql-fb runs it: its first 100 rows, in its order, all read.
QString firstHundred(const QString &sql)
{
    QString statement = sql.trimmed();
    statement.replace(0, 6, QStringLiteral("select first 100"));
    return QStringLiteral("select count(*) from (") + statement + QStringLiteral(");\n");
}

double isqlMilliseconds(const QString &database, const QString &statement)
{
    QProcess isql;
    QElapsedTimer timer;
    timer.start();
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-u"), QStringLiteral("SYSDBA"),
                                           QStringLiteral("-p"), QStringLiteral("tavernoak"), database});
    isql.write(statement.toUtf8());
    isql.closeWriteChannel();
    isql.waitForFinished(-1);
    const double ms = timer.nsecsElapsed() / 1e6;
    if (isql.exitCode() != 0)
        std::fprintf(stderr, "isql-fb: %s\n", isql.readAllStandardError().constData());
    return ms;
}

int run(int size, const QString &cache)
{
    TDM1 dm;
    QString error;
    if (!OpenSyntheticCollection(dm, size, cache, &error)) {
        std::fprintf(stderr, "could not build the collection: %s\n", qPrintable(error));
        return 1;
    }
    BenchHost host;
    QList<Figure> figures;
    {
        TViewManager_frm vm(&host);
        vm.resize(1280, 800);
        vm.show();
        vm.setViewCurrentTable(int(ViewKind::Movies));
        vm.setViewCurrentType(ViewType::List);
        vm.ChangeView(1, QStringLiteral("Movies"));
        paint(vm);
        const auto measure = [&](const QString &name, const std::function<void()> &search) {
            for (const bool again : {false, true}) {
                vm.cmd_ShowAllClick(QStringLiteral("*"));
                paint(vm);
                QElapsedTimer timer;
                timer.start();
                search();
                paint(vm);
                const double ms = timer.nsecsElapsed() / 1e6;
                if (again)
                    figures.append({name, ms, vm.DataControllerInUse()->SQL.text(), host.countText});
            }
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
    const double baseline = isqlMilliseconds(database, QStringLiteral("select 1 from RDB$DATABASE;\n"));
    std::printf("%d movies, isql-fb start-up and a trivial statement: %.1f ms (taken off each isql figure)\n", size,
                baseline);
    for (const Figure &figure : std::as_const(figures)) {
        const double isql = std::max(1.0, isqlMilliseconds(database, firstHundred(figure.sql)) - baseline);
        std::printf("%d movies, %-40s %8.1f ms  isql-fb first 100: %8.1f ms  ratio %5.2f  (%s)\n", size,
                    qPrintable(figure.name), figure.ms, isql, figure.ms / isql, qPrintable(figure.count));
        std::printf("    SQL: %s\n", qPrintable(figure.sql.simplified()));
    }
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
