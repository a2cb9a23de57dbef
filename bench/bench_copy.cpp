// Measures copying entries into another collection: 1,000 entries of the synthetic collection
// (each a movie with cover, 7 cast and crew members and 2 genres) into an empty collection, as the
// copy dialog does it. Three runs, each into a fresh collection; the best counts. The processor
// time of the whole process (the embedded engine runs in it) is printed beside the elapsed time:
// on a machine shared with other work the elapsed time says more about the others.
//
//   bench-copy                 1,000 entries
//   bench-copy --size N        another number
//   bench-copy --cache DIR     where the built collection is kept (default: temp folder)

#include "SyntheticCollection.h"

#include "core/GlobalFunctions.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "editing/EntryCopy.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>

#include <sys/resource.h>

namespace {

// User and system time of this process so far, in seconds.
double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

int main(int argc, char **argv)
{
    const QString work = PrepareBenchmarkEnvironment();
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int size = CommandLineValue(args, QStringLiteral("--size")).isEmpty()
                         ? 1000
                         : CommandLineValue(args, QStringLiteral("--size")).toInt();
    LoadLanguageTexts();
    ForceDataFolders();

    TDM1 source;
    QString error;
    if (!OpenSyntheticCollection(source, size, CollectionCacheFolder(args), &error)) {
        std::fprintf(stderr, "The synthetic collection could not be built: %s\n", qPrintable(error));
        return 1;
    }
    QList<double> media;
    {
        FbQuery query(source.MainConnection);
        query.setSql(QStringLiteral("select MEDIA_ID from MEDIA order by MEDIA_ID"));
        query.open();
        while (query.next())
            media << query.value(0).toDouble();
    }
    const int castRows =
        FbQuery::scalar(source.MainConnection, QStringLiteral("select count(*) from CASTCREW")).toInt();

    double best = 1e300;
    double bestProcessor = 1e300;
    for (int run = 1; run <= 3; ++run) {
        TDM1 destination;
        const QString path = work + QStringLiteral("/copy-destination-%1.fdb").arg(run);
        if (!destination.CreateRNZDB(path, false, true, false)) {
            std::fprintf(stderr, "The destination could not be created\n");
            return 1;
        }
        QElapsedTimer timer;
        timer.start();
        const double processorBefore = processorSeconds();
        const CopyOutcome outcome = CopyEntries(source.MainConnection, destination.MainConnection, media);
        const double seconds = timer.nsecsElapsed() / 1e9;
        const double processor = processorSeconds() - processorBefore;
        if (outcome.copied != media.size()) {
            std::fprintf(stderr, "Only %d of %lld entries were copied: %s\n", outcome.copied,
                         static_cast<long long>(media.size()), qPrintable(outcome.failed.value(0)));
            return 1;
        }
        std::printf("run %d: %lld entries (%d cast and crew rows) in %.2f s: %.0f entries/s; processor time %.2f s: "
                    "%.0f entries per processor second\n",
                    run, static_cast<long long>(media.size()), castRows, seconds, media.size() / seconds, processor,
                    media.size() / processor);
        best = std::min(best, seconds);
        bestProcessor = std::min(bestProcessor, processor);
    }
    std::printf("best: %.0f entries/s, %.0f entries per processor second (aim: 200 or more)\n", media.size() / best,
                media.size() / bestProcessor);
    return 0;
}
