// Measures our backup and restore of the synthetic 50,000-movie collection against the engine's
// own gbak on the same file, in the same run: the two sides take turns, five times each, and the
// best time of each counts, so that both meet the same load of a shared machine. Ours
// runs as the backup dialog does (verbose, every line to a hook, the collection closed and
// reopened; the restore through a checked file beside the collection), gbak verbose with its
// output thrown away.
//
//   bench-backup                 50,000 movies
//   bench-backup --size N        another size
//   bench-backup --cache DIR     where the built collections are kept (default: temp folder)

#include "SyntheticCollection.h"

#include "core/GlobalFunctions.h"
#include "core/Translations.h"
#include "database/Backup.h"
#include "database/DM1_u.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int kRuns = 5;

double millisecondsOf(const std::function<void()> &run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return timer.nsecsElapsed() / 1e6;
}

// The best time of each side, the sides taking turns.
QPair<double, double> bestOfTurns(const std::function<void()> &ours, const std::function<void()> &theirs)
{
    double bestOurs = 1e300;
    double bestTheirs = 1e300;
    for (int i = 0; i < kRuns; ++i) {
        bestOurs = std::min(bestOurs, millisecondsOf(ours));
        bestTheirs = std::min(bestTheirs, millisecondsOf(theirs));
    }
    return {bestOurs, bestTheirs};
}

bool runGbak(const QStringList &arguments)
{
    QProcess gbak;
    gbak.setStandardOutputFile(QProcess::nullDevice());
    gbak.setStandardErrorFile(QProcess::nullDevice());
    gbak.start(QStringLiteral("gbak"), QStringList{QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                                   QStringLiteral("-password"), QStringLiteral("tavernoak")} +
                                           arguments);
    return gbak.waitForFinished(-1) && gbak.exitCode() == 0;
}

void report(const char *what, double ours, double theirs)
{
    std::printf("%-8s ours %10.1f ms   gbak %10.1f ms   ratio %5.2f\n", what, ours, theirs, ours / theirs);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    const QDir home(PrepareBenchmarkEnvironment());
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString cache = CollectionCacheFolder(args);
    const QString sizeText = CommandLineValue(args, QStringLiteral("--size"));
    const int size = sizeText.isEmpty() ? 50000 : sizeText.toInt();
    ForceDataFolders();
    if (LoadLanguageTexts() != TranslationLoad::Loaded) {
        std::fprintf(stderr, "the language file was not found beside the program\n");
        return 1;
    }

    TDM1 dm;
    QString error;
    if (!OpenSyntheticCollection(dm, size, cache, &error)) {
        std::fprintf(stderr, "could not build the collection: %s\n", qPrintable(error));
        return 1;
    }
    // The benchmark works on a copy; the cached collection stays as it was built.
    const QString source = dm.MainConnection.databaseName();
    dm.MainConnection.disconnect();
    const QString database = home.filePath(QStringLiteral("collection.fdb"));
    if (!QFile::copy(source, database)) {
        std::fprintf(stderr, "could not copy %s\n", qPrintable(source));
        return 1;
    }
    dm.MainConnection.setDatabaseName(database);
    if (!dm.ConnectMainDatabase(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("%d movies, database file %.1f MB\n", size, QFileInfo(database).size() / 1048576.0);

    const QString ours = home.filePath(QStringLiteral("ours.BAK"));
    const QString theirs = home.filePath(QStringLiteral("gbak.fbk"));
    long lines = 0;
    const ServiceLineHook countLines = [&lines](const QString &) { ++lines; };
    try {
        // gbak is another process: the file must be free while it runs.
        const auto [backup, gbakBackup] = bestOfTurns(
            [&] {
                dm.ConnectMainDatabase();
                BackupCollection(dm, ours, 0, countLines);
                dm.MainConnection.disconnect();
            },
            [&] {
                if (!runGbak({QStringLiteral("-b"), QStringLiteral("-v"), database, theirs}))
                    std::fprintf(stderr, "gbak backup failed\n");
            });
        std::printf("backup file: ours %.1f MB, gbak %.1f MB; %ld service lines\n", QFileInfo(ours).size() / 1048576.0,
                    QFileInfo(theirs).size() / 1048576.0, lines / kRuns);
        report("backup", backup, gbakBackup);

        const auto [restore, gbakRestore] = bestOfTurns(
            [&] {
                dm.ConnectMainDatabase();
                RestoreCollection(dm, ours, countLines);
                dm.MainConnection.disconnect();
            },
            [&] {
                if (!runGbak({QStringLiteral("-rep"), QStringLiteral("-v"), theirs, database}))
                    std::fprintf(stderr, "gbak restore failed\n");
            });
        report("restore", restore, gbakRestore);
    } catch (const BackupError &e) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(e.problem()), qPrintable(e.detail()));
        return 1;
    }
    return 0;
}
