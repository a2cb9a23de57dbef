// Measures one title from the movie database end to end: its answer read, its cover and the
// pictures of its 25 cast members fetched, and the title stored in a fresh collection, with every
// answer of the fixture web server (in this process) delayed by 100 ms, as a distant server's
// would be. The pictures of one title are asked for together: one after the other, 27 answers of
// 100 ms would take 2.7 s at least. Printed: the whole time, and the database's share of it (the
// title stored without its pictures). Three runs; the best counts.
//
//   bench-download               100 ms per answer
//   bench-download --delay MS    another delay

#include "SyntheticCollection.h"

#include "FixtureServer.h"
#include "core/GlobalFunctions.h"
#include "core/OptionTable.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "online/IMDBConstantsUnit.h"
#include "online/IMDBDatabaseDatamodule.h"
#include "online/IMDBHelperClassUnit.h"
#include "online/TmdbSource.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int CastMembers = 25;

QByteArray jpeg(int width, int height, int shade)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7 + shade) % 256, (y * 5 + shade) % 256, (x + y + shade) % 256));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

FixtureServer::Response delayed(const QByteArray &body, const QByteArray &type, int delayMs)
{
    FixtureServer::Response response;
    response.body = body;
    response.contentType = type;
    response.delayMs = delayMs;
    return response;
}

// A movie with its cast, each member with a picture of their own.
QByteArray movieAnswer()
{
    QJsonArray cast;
    for (int i = 0; i < CastMembers; ++i)
        cast.append(QJsonObject{{QStringLiteral("id"), 70000 + i},
                                {QStringLiteral("name"), QStringLiteral("Cast Member %1").arg(i + 1)},
                                {QStringLiteral("character"), QStringLiteral("Role %1").arg(i + 1)},
                                {QStringLiteral("order"), i},
                                {QStringLiteral("profile_path"), QStringLiteral("/cast%1.jpg").arg(i)}});
    const QJsonObject movie{
        {QStringLiteral("id"), 9001},
        {QStringLiteral("title"), QStringLiteral("The Long Table")},
        {QStringLiteral("original_title"), QStringLiteral("The Long Table")},
        {QStringLiteral("release_date"), QStringLiteral("2001-05-04")},
        {QStringLiteral("runtime"), 118},
        {QStringLiteral("overview"), QStringLiteral("Twenty-five guests and one chair too few.")},
        {QStringLiteral("poster_path"), QStringLiteral("/poster.jpg")},
        {QStringLiteral("vote_average"), 6.8},
        {QStringLiteral("vote_count"), 420},
        {QStringLiteral("imdb_id"), QStringLiteral("tt0900001")},
        {QStringLiteral("genres"), QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("Comedy")}}}},
        {QStringLiteral("credits"),
         QJsonObject{{QStringLiteral("cast"), cast}, {QStringLiteral("crew"), QJsonArray()}}},
    };
    return QJsonDocument(movie).toJson(QJsonDocument::Compact);
}

void serveTitle(FixtureServer &server, int delayMs)
{
    server.setRoute(
        QStringLiteral("/3/configuration"),
        delayed(R"({"images": {"poster_sizes": ["w500"], "profile_sizes": ["w185"]}})", "application/json", delayMs));
    server.setRoute(QStringLiteral("/3/movie/9001"), delayed(movieAnswer(), "application/json", delayMs));
    server.setRoute(QStringLiteral("/t/p/w500/poster.jpg"), delayed(jpeg(500, 750, 3), "image/jpeg", delayMs));
    for (int i = 0; i < CastMembers; ++i)
        server.setRoute(QStringLiteral("/t/p/w185/cast%1.jpg").arg(i),
                        delayed(jpeg(185, 278, i * 9), "image/jpeg", delayMs));
}

} // namespace

int main(int argc, char **argv)
{
    const QString work = PrepareBenchmarkEnvironment();
    QGuiApplication app(argc, argv);
    const QString delayText = CommandLineValue(app.arguments(), QStringLiteral("--delay"));
    const int delayMs = delayText.isEmpty() ? 100 : delayText.toInt();
    LoadLanguageTexts();
    ForceDataFolders();
    ConnectImageDownloader();

    FixtureServer server(work);
    if (!server.start()) {
        std::fprintf(stderr, "The fixture web server could not listen on 127.0.0.1\n");
        return 1;
    }
    serveTitle(server, delayMs);
    ApplyDefinitionLines({QStringLiteral("TMDB_API_URL=") + server.baseUrl() + QStringLiteral("/3/"),
                          QStringLiteral("TMDB_IMAGE_URL=") + server.baseUrl() + QStringLiteral("/t/p/")});
    WriteOptionString(Option::TmdbApiKey, QStringLiteral("0123456789abcdef0123456789abcdef"));
    // Every member's picture is fetched, as many as the title names.
    WriteSettingInteger(QStringLiteral("MaxCastImgToDownload"), QStringLiteral("Movie Query"), CastMembers);

    double bestWhole = 1e300;
    double bestDatabase = 1e300;
    int pictures = 0;
    for (int run = 1; run <= 3; ++run) {
        for (const bool withPictures : {true, false}) {
            TDM1 dm;
            const QString path = work + QStringLiteral("/download-%1-%2.fdb").arg(run).arg(withPictures);
            if (!dm.CreateRNZDB(path, false, true, false)) {
                std::fprintf(stderr, "The collection could not be created\n");
                return 1;
            }
            // The configuration is read afresh every time, as on the first title of a day.
            QFile::remove(GetTempFolder() + QStringLiteral("tmdb-configuration.json"));
            TmdbSource tmdb(Definitions(), TmdbApiKey());
            TIMDBMovie movie;
            movie.TmdbId = QStringLiteral("movie/9001");
            movie.SeqNumber = 1;
            QElapsedTimer whole;
            whole.start();
            if (!ReadTmdbTitle(tmdb, movie)) {
                std::fprintf(stderr, "The title could not be read: %s\n", qPrintable(tmdb.LastError()));
                return 1;
            }
            if (!withPictures) {
                for (TIMDBMovieCast &member : movie.CastCollection)
                    member.MoviePerson.ImageUrl.clear();
            }
            TIMDBDatabaseModule store(dm.MainConnection);
            QElapsedTimer storing;
            storing.start();
            if (store.InsertMovie(movie, 1, 0) == TIMDBDatabaseModule::NotFound) {
                std::fprintf(stderr, "The title could not be stored: %s\n", qPrintable(store.LastError));
                return 1;
            }
            const double storingSeconds = storing.nsecsElapsed() / 1e9;
            const double wholeSeconds = whole.nsecsElapsed() / 1e9;
            if (withPictures) {
                bestWhole = std::min(bestWhole, wholeSeconds);
                pictures = FbQuery::scalar(dm.MainConnection,
                                           QStringLiteral("select count(*) from PERSON where PICTURE is not null"))
                               .toInt();
            } else {
                bestDatabase = std::min(bestDatabase, storingSeconds);
            }
            dm.MainConnection.disconnect();
        }
    }
    std::printf("one title, %d cast pictures, every answer delayed %d ms\n", pictures, delayMs);
    std::printf("end to end (read, cover, pictures, stored): %.3f s\n", bestWhole);
    std::printf("database time for storing it:               %.3f s\n", bestDatabase);
    std::printf("one answer after the other would take at least %.1f s\n", (3 + CastMembers) * delayMs / 1000.0);
    return 0;
}
