// Measures the exports on synthetic collections: the 50,000 movies of the movies list to CSV and
// XLSX through the grid exporter, and the mobile package of 3,000 movies with their covers. Each
// figure runs in a process of its own, so that each peak memory is its own. One line per figure.
//
//   bench-exports                  every figure
//   bench-exports --task csv|xlsx|mobile   one figure in this process
//   bench-exports --cache DIR      where the built collections are kept (default: temp folder)

#include "SyntheticCollection.h"

#include "core/GlobalFunctions.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "ui/MobileExport.h"
#include "ui/ViewExport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>

#include <sys/resource.h>

#include <cstdio>

namespace {

constexpr int GridMovies = 50000;
constexpr int PackageMovies = 3000;

double peakMemoryMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0; // kilobytes on Linux
}

int runTask(const QString &task, const QString &cache)
{
    const bool mobile = task == QLatin1String("mobile");
    const int size = mobile ? PackageMovies : GridMovies;
    TDM1 dm;
    QString error;
    if (!OpenSyntheticCollection(dm, size, cache, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const std::optional<ViewExportSource> source = PlanViewExport(dm.MainConnection, QString(), &error);
    if (!source) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const QString file = GetTempFolder() + QStringLiteral("bench-export.") + (mobile ? QStringLiteral("zip") : task);
    const double before = peakMemoryMegabytes();
    QElapsedTimer timer;
    timer.start();
    const ExportResult result =
        ExportView(dm.MainConnection, *source, task, file, QStringLiteral("https://www.imdb.com/title/%s/"), &error);
    const double seconds = timer.elapsed() / 1000.0;
    if (result != ExportResult::Written) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("%d movies, %-7s export %8.2f s  file %7.1f MB  peak memory %6.1f MB (%.1f MB before)\n", size,
                qPrintable(task), seconds, QFileInfo(file).size() / 1048576.0, peakMemoryMegabytes(), before);
    QFile::remove(file);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    PrepareBenchmarkEnvironment();
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString cache = CollectionCacheFolder(args);
    const QString task = CommandLineValue(args, QStringLiteral("--task"));
    if (task.isEmpty()) {
        int result = 0;
        for (const char *each : {"csv", "xlsx", "mobile"}) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--task"), QString::fromLatin1(each), QStringLiteral("--cache"), cache});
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
    return runTask(task, cache);
}
