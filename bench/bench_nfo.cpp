// Measures the export for media centres: the description (.nfo) and poster of 3,000 movies of a
// synthetic collection, each beside a video file of its own folder, written into a temporary
// folder that is removed afterwards. The aim is under 10 s.
//
//   bench-nfo                  3,000 movies
//   bench-nfo --movies N       another number
//   bench-nfo --cache DIR      where the built collection is kept (default: temp folder)

#include "SyntheticCollection.h"

#include "core/GlobalFunctions.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "database/RecordHelpers.h"
#include "reports/NfoExport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int DefaultMovies = 3000;

// Every movie gets a video file in a folder of its own, written in the open transaction only: the
// cached collection stays as it was built.
bool giveMoviesFiles(FbConnection &db, const QString &root, QString *error)
{
    QStringList movieIds;
    FbQuery movies(db);
    movies.setSql(QStringLiteral("select MOVIE_ID from MOVIE order by MOVIE_ID"));
    movies.open();
    while (movies.next())
        movieIds << SqlKey(movies.value(0).toDouble());
    movies.close();
    for (const QString &movieId : std::as_const(movieIds)) {
        const QString folder = root + QStringLiteral("/movie ") + movieId;
        if (!QDir().mkpath(folder)) {
            *error = QStringLiteral("cannot make ") + folder;
            return false;
        }
        FbQuery::execute(db, QStringLiteral("insert into MOVIEFILES (MOVIE_ID, LISTINDEX, FILEPATH) values (%1, 1, "
                                            "'%2/movie.mkv')")
                                 .arg(movieId, folder));
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    PrepareBenchmarkEnvironment();
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString count = CommandLineValue(args, QStringLiteral("--movies"));
    const int size = count.isEmpty() ? DefaultMovies : count.toInt();
    ForceDataFolders();
    if (LoadLanguageTexts() != TranslationLoad::Loaded) {
        std::fprintf(stderr, "the language file was not found beside the program\n");
        return 1;
    }
    TDM1 dm;
    QString error;
    if (!OpenSyntheticCollection(dm, size, CollectionCacheFolder(args), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QTemporaryDir root;
    if (!giveMoviesFiles(dm.MainConnection, root.path(), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    const QList<NfoExportItem> items = NfoExportItems(dm.MainConnection);
    const NfoExportResult result = ExportNfoFiles(dm.MainConnection, items, {});
    const double seconds = timer.elapsed() / 1000.0;
    dm.MainConnection.rollbackRetaining();
    std::printf("%d movies, .nfo export %8.2f s  %lld files written, %lld failed  (aim: under 10 s for 3,000)\n",
                int(items.size()), seconds, qint64(result.written.size()), qint64(result.failed.size()));
    for (const QString &failure : std::as_const(result.failed).mid(0, 5))
        std::fprintf(stderr, "%s\n", qPrintable(failure));
    return result.failed.isEmpty() ? 0 : 1;
}
