#include "TestSupport.h"

#include "OnlineTestSupport.h"
#include "core/OptionTable.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "online/IMDBDatabaseDatamodule.h"
#include "online/IMDBHelperClassUnit.h"
#include "online/TitleSearch.h"
#include "online/TmdbAnswers.h"
#include "online/TmdbSource.h"

#include <QUrlQuery>

// The movie database as a source: its answers read into the title record field by field (from
// answers written after its public reference, with its nulls and empty lists), the two forms of
// the user's key, its error answers, and a title it gave stored by the storing module.
class TestTmdb : public QObject
{
    Q_OBJECT

    RecordingUserInterface ui;
    TDM1 dm;
    std::unique_ptr<FixtureServer> server;

    static QString fixture(const QString &path)
    {
        QFile file(FixtureRoot() + QLatin1Char('/') + path);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("no fixture %s", qPrintable(path));
        return QString::fromUtf8(file.readAll());
    }

    TmdbTitleOptions options() const
    {
        TmdbTitleOptions o;
        o.maxCast = 25;
        o.language = QStringLiteral("it");
        o.imageBase = QStringLiteral("https://image.example/t/p/");
        o.seasonWord = QStringLiteral("Season");
        return o;
    }

    // A route that answers with a fixture file and a status (the database's error answers).
    void serveError(const QString &path, int status, const QString &body, const QByteArray &retryAfter = {})
    {
        FixtureServer::Response response;
        response.status = status;
        response.contentType = "application/json;charset=utf-8";
        response.body = fixture(body).toUtf8();
        if (!retryAfter.isEmpty())
            response.headers.append({QByteArrayLiteral("Retry-After"), retryAfter});
        server->setRoute(path, response);
    }

    QVariant scalar(const QString &select) { return FbQuery::scalar(dm.MainConnection, select); }

private slots:
    void initTestCase()
    {
        QVERIFY(PrepareTestCase());
        server = StartFixtureServer();
        ConnectImageDownloader();
        QVERIFY(dm.CreateRNZDB(TestDatabasePath(QStringLiteral("tmdb")), false, true, false));
    }

    void init()
    {
        ClearSettings();
        InstallFixtureDefinitions(*server);
        QFile::remove(GetTempFolder() + QStringLiteral("tmdb-configuration.json"));
        server->clearRoutes();
        server->clearRequests();
        ui.messages.clear();
    }

    // --- The answers read ---

    void movieFieldByField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::newRow("id") << "TmdbId"
                            << "movie/4101";
        QTest::newRow("IMDb number") << "Id"
                                     << "tt0100001";
        QTest::newRow("title") << "Title"
                               << "The Bell Tower";
        QTest::newRow("original title") << "OriginalTitle"
                                        << "La torre della campana";
        QTest::newRow("year") << "Year"
                              << "1990";
        QTest::newRow("running time") << "Runtime"
                                      << "104";
        QTest::newRow("genres, two words whole") << "Genres"
                                                 << "Drama|Mystery|Science Fiction";
        QTest::newRow("countries by their codes") << "Country"
                                                  << "Italy / United States";
        QTest::newRow("original language") << "Language"
                                           << "Italian";
        QTest::newRow("spoken languages") << "Languages"
                                          << "Italian|English";
        QTest::newRow("US theatrical certification") << "MPAA"
                                                     << "PG-13";
        QTest::newRow("US theatrical date") << "TheatreDate"
                                            << "1990-11-02";
        QTest::newRow("plot outline") << "PlotOutline"
                                      << "A bell-ringer in a mountain village hears the tower chime at hours no one "
                                         "rings it, and follows the sound into the village's buried past.";
        QTest::newRow("no plot beside the outline") << "Plot"
                                                    << "";
        QTest::newRow("tagline") << "Tagline"
                                 << "Some hours should never be rung.";
        QTest::newRow("rating, one decimal") << "Rating"
                                             << "7.4";
        QTest::newRow("first production company") << "Studio"
                                                  << "Campanile Films";
        QTest::newRow("budget") << "Budget"
                                << "4500000";
        QTest::newRow("keywords, each once") << "Keywords"
                                             << "bell|mountain village";
        QTest::newRow("first official YouTube trailer") << "Trailer"
                                                        << "https://www.youtube.com/watch?v=bellTrailer03";
        QTest::newRow("poster of the language, then the most voted")
            << "CoverURL"
            << "https://image.example/t/p/w500/bellTowerIt.jpg";
        QTest::newRow("cast in credited order, up to the maximum")
            << "Cast"
            << "6001 Mara Lind as Giulia Ferri https://image.example/t/p/w185/maraLind.jpg|6002 Owen Hale as Father "
               "Anselmo |6003 Piet Ormond as The Bell-Ringer (voice) https://image.example/t/p/w185/pietOrmond.jpg";
        QTest::newRow("directors, writers by job, producers, composers")
            << "Crew"
            << "1 Director 5001 Ada Brennan|0 Writing (Screenplay) 5003 Ingrid Sol|0 Writing (Novel) 5001 Ada "
               "Brennan|2 Producer 5005 Tomas Reyes|6 Original Music 5006 Nils Aram";
    }

    void movieFieldByField()
    {
        QFETCH(QString, field);
        QFETCH(QString, expected);
        TIMDBMovie movie;
        movie.SeqNumber = 7;
        QVERIFY(ReadTmdbMovie(fixture(QStringLiteral("3/movie/4101/index.json")), options(), movie));
        QCOMPARE(movie.SeqNumber, 7);
        QStringList cast;
        for (const TIMDBMovieCast &member : movie.CastCollection)
            cast << member.MoviePerson.TmdbId + QLatin1Char(' ') + member.MoviePerson.Name + QStringLiteral(" as ") +
                        member.MovieRole + QLatin1Char(' ') + member.MoviePerson.ImageUrl;
        QStringList crew;
        for (const TIMDBMovieCast &member : movie.CreditsCollection)
            crew << QStringLiteral("%1 %2 %3 %4")
                        .arg(member.Role.Id)
                        .arg(member.Role.Name, member.MoviePerson.TmdbId, member.MoviePerson.Name);
        const QMap<QString, QString> fields{
            {QStringLiteral("TmdbId"), movie.TmdbId},
            {QStringLiteral("Id"), movie.Id},
            {QStringLiteral("Title"), movie.Title},
            {QStringLiteral("OriginalTitle"), movie.OriginalTitle},
            {QStringLiteral("Year"), movie.Year},
            {QStringLiteral("Runtime"), movie.Runtime},
            {QStringLiteral("Genres"), movie.GenreCollection.join(QLatin1Char('|'))},
            {QStringLiteral("Country"), movie.Country},
            {QStringLiteral("Language"), movie.Language},
            {QStringLiteral("Languages"), movie.LanguageCollection.join(QLatin1Char('|'))},
            {QStringLiteral("MPAA"), movie.MPAA},
            {QStringLiteral("TheatreDate"), movie.TheatreDate},
            {QStringLiteral("PlotOutline"), movie.PlotOutline},
            {QStringLiteral("Plot"), movie.Plot},
            {QStringLiteral("Tagline"), movie.Tagline},
            {QStringLiteral("Rating"), movie.Rating},
            {QStringLiteral("Studio"), movie.Studio},
            {QStringLiteral("Budget"), QString::number(movie.Budget, 'f', 0)},
            {QStringLiteral("Keywords"), movie.KeywordsCollection.join(QLatin1Char('|'))},
            {QStringLiteral("Trailer"), movie.Trailer},
            {QStringLiteral("CoverURL"), movie.CoverURL},
            {QStringLiteral("Cast"), cast.join(QLatin1Char('|'))},
            {QStringLiteral("Crew"), crew.join(QLatin1Char('|'))},
        };
        QVERIFY(fields.contains(field));
        QCOMPARE(fields.value(field), expected);
    }

    // Nulls, empty lists and missing values leave their fields empty (or at the record's
    // defaults); none of them makes the answer unreadable.
    void movieWithNullsAndEmptyLists()
    {
        TIMDBMovie movie;
        QVERIFY(ReadTmdbMovie(fixture(QStringLiteral("3/movie/4102/index.json")), options(), movie));
        QCOMPARE(movie.Title, QStringLiteral("Copper Orchard"));
        QCOMPARE(movie.Id, QString());
        QCOMPARE(movie.Year, QString());
        QCOMPARE(movie.Runtime, QString());
        QCOMPARE(movie.MPAA, QString());
        QCOMPARE(movie.TheatreDate, QStringLiteral("1899-12-30"));
        QCOMPARE(movie.Rating, QStringLiteral("0"));
        QCOMPARE(movie.Budget, 0.0);
        QCOMPARE(movie.Studio, QString());
        QCOMPARE(movie.CoverURL, QString());
        QCOMPARE(movie.PlotOutline, QString());
        QCOMPARE(movie.CastCollection.size(), 1);
        QCOMPARE(movie.CastCollection.first().MoviePerson.ImageUrl, QString());
        QCOMPARE(movie.CastCollection.first().MovieRole, QString());
        QVERIFY(movie.CreditsCollection.isEmpty());
        QVERIFY(movie.GenreCollection.isEmpty());
    }

    void maxCastIsKept()
    {
        TmdbTitleOptions few = options();
        few.maxCast = 2;
        TIMDBMovie movie;
        QVERIFY(ReadTmdbMovie(fixture(QStringLiteral("3/movie/4101/index.json")), few, movie));
        QCOMPARE(movie.CastCollection.size(), 2);
        QCOMPARE(movie.CastCollection.at(1).MoviePerson.Name, QStringLiteral("Owen Hale"));
    }

    void seriesWithASeason()
    {
        TIMDBMovie movie;
        movie.SeriesSeason = 1;
        QVERIFY(ReadTmdbSeries(fixture(QStringLiteral("3/tv/7201/index.json")), options(), movie));
        QCOMPARE(movie.TmdbId, QStringLiteral("tv/7201"));
        QCOMPARE(movie.Title, QStringLiteral("Northwind - Season 1"));
        QCOMPARE(movie.SeriesName, QStringLiteral("Northwind"));
        QCOMPARE(movie.OriginalTitle, QStringLiteral("Nordavind"));
        QCOMPARE(movie.Id, QStringLiteral("tt0700007"));
        QCOMPARE(movie.Year, QStringLiteral("2019"));
        // No episode_run_time: the season's episodes give it.
        QCOMPARE(movie.Runtime, QString());
        QCOMPARE(movie.MPAA, QStringLiteral("TV-14"));
        QCOMPARE(movie.Language, QStringLiteral("Norwegian"));
        QCOMPARE(movie.KeywordsCollection, (QStringList{"island", "weather"}));
        QCOMPARE(movie.CreditsCollection.size(), 1);
        QCOMPARE(movie.CreditsCollection.first().Role.Name, QStringLiteral("Writing (Creator)"));
        // A movie's answer is not a series' one, nor the other way round.
        TIMDBMovie wrong;
        QVERIFY(!ReadTmdbSeries(fixture(QStringLiteral("3/movie/4101/index.json")), options(), wrong));
        QVERIFY(!ReadTmdbMovie(fixture(QStringLiteral("3/tv/7201/index.json")), options(), wrong));
    }

    void seasonEpisodes_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("episodes");
        QTest::addColumn<QString>("poster");
        QTest::newRow("in episode order, nulls empty")
            << "3/tv/7201/season/1/index.json"
            << QStringList{"1|Against the Forecast|2019-03-01|52|A storm is forecast.\nNone comes.",
                           "2|The Second Reading|2019-03-08|0|The station's keeper sends the readings to the mainland.",
                           "3|Calm|1899-12-30|47|"}
            << "/northwindS1.jpg";
        QTest::newRow("season 0, the specials")
            << "3/tv/7201/season/0/index.json" << QStringList{"1|Christmas at the Station|2018-12-24|30|"} << "";
    }

    void seasonEpisodes()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, episodes);
        QFETCH(QString, poster);
        const std::optional<TmdbSeason> season = ParseTmdbSeason(fixture(file));
        QVERIFY(season);
        QStringList read;
        for (const TSeasonEpisode &e : season->episodes)
            read << QStringLiteral("%1|%2|%3|%4|%5").arg(e.Number).arg(e.Name, e.AirDate).arg(e.Runtime).arg(e.Plot);
        QCOMPARE(read, episodes);
        QCOMPARE(season->posterPath, poster);
    }

    void persons_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole") << "3/person/6001/index.json"
                               << "6001|nm2000001|Mara Lind|1962|Bergen, Norway|/maraLind.jpg|Mara Lind grew up on the "
                                  "west coast of Norway.\n\nShe first worked on stage in Bergen before her first film.";
        QTest::newRow("no IMDb number, no birthday, no picture") << "3/person/6002/index.json"
                                                                 << "6002||Owen Hale||||";
    }

    void persons()
    {
        QFETCH(QString, file);
        QFETCH(QString, expected);
        const std::optional<TmdbPerson> p = ParseTmdbPerson(fixture(file));
        QVERIFY(p);
        QCOMPARE(QStringList({p->tmdbId, p->imdbId, p->name, p->birthYear, p->birthPlace, p->picturePath, p->biography})
                     .join(QLatin1Char('|')),
                 expected);
    }

    void searchesFindsAndPosters()
    {
        const std::optional<QList<TIMDBMovie>> hits =
            ParseTmdbSearch(fixture(QStringLiteral("3/search/movie/@the bell tower.json")), false);
        QVERIFY(hits);
        QStringList listed;
        for (const TIMDBMovie &hit : *hits)
            listed << hit.TmdbId + QLatin1Char(' ') + hit.Title + QLatin1Char(' ') + hit.Year;
        QCOMPARE(listed, (QStringList{"movie/4101 The Bell Tower 1990", "movie/4109 The Bell Tower Returns 1994",
                                      "movie/4110 Bell Tower "}));
        const std::optional<TmdbFound> series = ParseTmdbFind(fixture(QStringLiteral("3/find/tt0700007/index.json")));
        QVERIFY(series);
        QCOMPARE(series->titleId, QStringLiteral("tv/7201"));
        QCOMPARE(ParseTmdbFind(fixture(QStringLiteral("3/find/nm2000001/index.json")))->personId,
                 QStringLiteral("6001"));
        QVERIFY(ParseTmdbFind(fixture(QStringLiteral("3/find/index.json")))->titleId.isEmpty());

        QStringList order;
        const std::optional<QList<TmdbPoster>> posters =
            ParseTmdbPosters(fixture(QStringLiteral("3/movie/4101/images/index.json")), QStringLiteral("de"));
        QVERIFY(posters);
        for (const TmdbPoster &poster : *posters)
            order << poster.path;
        // No German poster: those without text, then the others by their votes.
        QCOMPARE(order,
                 (QStringList{"/bellTowerPlain.jpg", "/bellTowerTeaser.jpg", "/bellTowerIt.jpg", "/bellTowerEn.jpg"}));
        QVERIFY(!ParseTmdbPosters(QStringLiteral("{\"id\": 1}"), QString()));
    }

    void answersOfAnotherShapeAreRefused_data()
    {
        QTest::addColumn<QString>("json");
        QTest::newRow("an array") << "[]";
        QTest::newRow("a web page") << "<html><title>Just a moment...</title></html>";
        QTest::newRow("no id") << "{\"title\": \"The Bell Tower\"}";
        QTest::newRow("a title that is no text") << "{\"id\": 4101, \"title\": 12}";
        QTest::newRow("empty") << "";
    }

    void answersOfAnotherShapeAreRefused()
    {
        QFETCH(QString, json);
        TIMDBMovie movie;
        QVERIFY(!ReadTmdbMovie(json, options(), movie));
        QVERIFY(!ReadTmdbSeries(json, options(), movie));
        QVERIFY(!ParseTmdbSeason(json));
        QVERIFY(!ParseTmdbPerson(json));
        QVERIFY(!ParseTmdbSearch(json, false));
        QVERIFY(!ParseTmdbConfiguration(json));
    }

    void pictureSizes()
    {
        const std::optional<TmdbImageSizes> sizes =
            ParseTmdbConfiguration(fixture(QStringLiteral("3/configuration/index.json")));
        QVERIFY(sizes);
        QCOMPARE(TmdbPosterSize(*sizes, 500), QStringLiteral("w500"));
        QCOMPARE(TmdbPosterSize(*sizes, 501), QStringLiteral("w780"));
        QCOMPARE(TmdbPosterSize(*sizes, 5000), QStringLiteral("original"));
        QCOMPARE(TmdbProfileSize(*sizes, 180), QStringLiteral("w185"));
        QCOMPARE(TmdbProfileSize(*sizes, 600), QStringLiteral("h632"));
    }

    void titleIds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("id");
        QTest::newRow("a bare number is a movie") << "603"
                                                  << "movie/603";
        QTest::newRow("movie") << " movie/603 "
                               << "movie/603";
        QTest::newRow("series") << "tv/1399"
                                << "tv/1399";
        QTest::newRow("IMDb number") << "tt0100001"
                                     << "";
        QTest::newRow("zero") << "0"
                              << "";
        QTest::newRow("another kind") << "person/6001"
                                      << "";
    }

    void titleIds()
    {
        QFETCH(QString, text);
        QFETCH(QString, id);
        QCOMPARE(TmdbTitleIdFromText(text), id);
    }

    void barcodeProductTitles_data()
    {
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("season");
        QTest::newRow("year, format and edition") << "The Bell Tower (1990) [Blu-ray] Special Edition"
                                                  << "The Bell Tower"
                                                  << "1990"
                                                  << "Blu-ray" << 0;
        QTest::newRow("DVD in brackets") << "Copper Orchard (DVD)"
                                         << "Copper Orchard"
                                         << ""
                                         << "DVD" << 0;
        QTest::newRow("a season") << "Northwind: Season 1 [DVD]"
                                  << "Northwind"
                                  << ""
                                  << "DVD" << 1;
        QTest::newRow("4K") << "Glass Harbor 4K Ultra HD + Blu-ray"
                            << "Glass Harbor"
                            << ""
                            << "4K Ultra HD" << 0;
        QTest::newRow("nothing to take out") << "Hana & Kaze"
                                             << "Hana & Kaze"
                                             << ""
                                             << "" << 0;
    }

    void barcodeProductTitles()
    {
        QFETCH(QString, product);
        QFETCH(QString, title);
        QFETCH(QString, year);
        QFETCH(QString, format);
        QFETCH(int, season);
        const BarcodeTitle cleaned = CleanBarcodeTitle(product);
        QCOMPARE(cleaned.title, title);
        QCOMPARE(cleaned.year, year);
        QCOMPARE(cleaned.format, format);
        QCOMPARE(cleaned.season, season);
    }

    // --- The key and the requests ---

    void keyForms_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("bearer");
        QTest::newRow("v3 API key") << "0123456789abcdef0123456789abcdef" << false;
        QTest::newRow("v4 read access token")
            << "eyJhbGciOiJIUzI1NiJ9.eyJhdWQiOiIwMTIzIiwic2NvcGVzIjpbImFwaV9yZWFkIl19.c2lnbmF0dXJl" << true;
    }

    // A v3 key goes as the api_key parameter, a read access token as a bearer token; neither
    // where the other belongs.
    void keyForms()
    {
        QFETCH(QString, key);
        QFETCH(bool, bearer);
        QCOMPARE(TmdbKeyFormOf(key), bearer ? TmdbKeyForm::ReadAccessToken : TmdbKeyForm::ApiKey);
        TmdbSource tmdb(Definitions(), key);
        QVERIFY(tmdb.Search(QStringLiteral("The Bell Tower"), SearchMovies));
        const FixtureServer::Request request = server->requests().last();
        QCOMPARE(request.path, QStringLiteral("/3/search/movie"));
        const QUrlQuery query(QUrl::fromEncoded(request.target).query());
        QCOMPARE(query.hasQueryItem(QStringLiteral("api_key")), !bearer);
        if (!bearer)
            QCOMPARE(query.queryItemValue(QStringLiteral("api_key")), key);
        QCOMPARE(request.headers.value("authorization"), bearer ? "Bearer " + key.toLatin1() : QByteArray());
        QCOMPARE(request.headers.value("accept"), QByteArrayLiteral("application/json"));
        QCOMPARE(query.queryItemValue(QStringLiteral("query"), QUrl::FullyDecoded), QStringLiteral("The Bell Tower"));
        QCOMPARE(query.queryItemValue(QStringLiteral("language")), QStringLiteral("en"));
    }

    void noKeyMakesNoRequest()
    {
        TmdbSource tmdb(Definitions(), QString());
        QVERIFY(!tmdb.Search(QStringLiteral("The Bell Tower"), SearchMovies));
        QCOMPARE(tmdb.LastFailure(), TmdbFailure::NoKey);
        QCOMPARE(tmdb.LastError(), GetText(Txt::TmdbKeyMissing));
        QVERIFY(server->requests().isEmpty());
    }

    void errorAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QByteArray>("retryAfter");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("requests");
        QTest::newRow("401: the key is wrong, and where to change it")
            << 401 << "tmdb-errors/401.json" << QByteArray() << int(TmdbFailure::BadKey)
            << GetTextWithArg(Txt::TmdbKeyRefused, "Invalid API key: You must be granted a valid key.") << 1;
        QTest::newRow("404: nothing found")
            << 404 << "tmdb-errors/404.json" << QByteArray() << int(TmdbFailure::NotFound)
            << GetTextWithArg(Txt::TmdbNothingFound, "movie/4101") << 1;
        QTest::newRow("429: waited once, then reported") << 429 << "tmdb-errors/429.json" << QByteArray("1")
                                                         << int(TmdbFailure::Busy) << GetText(Txt::TmdbBusy) << 2;
        QTest::newRow("429 asking for too long a wait: reported at once")
            << 429 << "tmdb-errors/429.json" << QByteArray("60") << int(TmdbFailure::Busy)
            << GetTextWithArg(Txt::TmdbWaitTooLong, "60") << 1;
        QTest::newRow("500: the connection's message")
            << 500 << "tmdb-errors/404.json" << QByteArray() << int(TmdbFailure::Network)
            << "HTTP/1.1 500 Internal Server Error" << 1;
    }

    void errorAnswers()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QByteArray, retryAfter);
        QFETCH(int, failure);
        QFETCH(QString, message);
        QFETCH(int, requests);
        serveError(QStringLiteral("/3/movie/4101"), status, body, retryAfter);
        QList<int> waited;
        TmdbSource tmdb(Definitions(), QStringLiteral("0123456789abcdef0123456789abcdef"), {},
                        [&waited](int seconds) { waited << seconds; });
        TIMDBMovie movie;
        movie.TmdbId = QStringLiteral("movie/4101");
        QVERIFY(!tmdb.ReadTitle(movie, options()));
        QCOMPARE(int(tmdb.LastFailure()), failure);
        QCOMPARE(tmdb.LastError(), message);
        QCOMPARE(int(server->requests().size()), requests);
        QCOMPARE(waited, requests == 2 ? QList<int>{1} : QList<int>{});
        QCOMPARE(movie.Title, QString());
    }

    // A busy database that answers after the wait gives its answer.
    void answerAfterTheWait()
    {
        int asked = 0;
        const TmdbSource::Transport transport = [&asked](const QString &, const auto &) {
            HttpResult result;
            if (++asked == 1) {
                result.status = 429;
                result.refused = true;
                result.retryAfter = 3;
            } else {
                result.ok = true;
                result.status = 200;
                result.text =
                    QStringLiteral("{\"images\": {\"poster_sizes\": [\"w500\"], \"profile_sizes\": [\"w185\"]}}");
            }
            return result;
        };
        QList<int> waited;
        TmdbSource tmdb(Definitions(), QStringLiteral("0123456789abcdef0123456789abcdef"), transport,
                        [&waited](int seconds) { waited << seconds; });
        QVERIFY(tmdb.Get(QStringLiteral("configuration")));
        QCOMPARE(asked, 2);
        QCOMPARE(waited, QList<int>{3});
    }

    void wrongShapeStoresNothing()
    {
        FixtureServer::Response page;
        page.body = "<html><head><title>Just a moment...</title></head><body><script>x()</script></body></html>";
        server->setRoute(QStringLiteral("/3/movie/4101"), page);
        TmdbSource tmdb(Definitions(), QStringLiteral("0123456789abcdef0123456789abcdef"));
        TIMDBMovie movie;
        movie.TmdbId = QStringLiteral("movie/4101");
        QVERIFY(!tmdb.ReadTitle(movie, options()));
        QCOMPARE(tmdb.LastFailure(), TmdbFailure::WrongShape);
        QCOMPARE(tmdb.LastError(), GetTextWithArg(Txt::TmdbWrongAnswer, QStringLiteral("movie/4101")));
    }

    void requestsOfATitle()
    {
        TmdbSource tmdb(Definitions(), QStringLiteral("0123456789abcdef0123456789abcdef"));
        TIMDBMovie movie;
        movie.Id = QStringLiteral("tt0700007");
        movie.SeriesSeason = 1;
        QVERIFY2(tmdb.ReadTitle(movie, TmdbReadingOptions(tmdb)), qPrintable(tmdb.LastError()));
        QStringList paths;
        for (const FixtureServer::Request &request : server->requests())
            paths << request.path;
        // Found by its IMDb number, the configuration read once, the series, its season.
        QCOMPARE(paths, (QStringList{"/3/configuration", "/3/find/tt0700007", "/3/tv/7201", "/3/tv/7201/season/1"}));
        const QUrlQuery details(QUrl::fromEncoded(server->requests().at(2).target).query());
        QCOMPARE(details.queryItemValue(QStringLiteral("append_to_response"), QUrl::FullyDecoded),
                 QStringLiteral("credits,content_ratings,keywords,external_ids"));
        QCOMPARE(details.queryItemValue(QStringLiteral("include_image_language"), QUrl::FullyDecoded),
                 QStringLiteral("en,en,null"));
        QCOMPARE(movie.EpisodeCollection.size(), 3);
        QCOMPARE(movie.Runtime, QStringLiteral("52"));
        QCOMPARE(movie.CoverURL, server->baseUrl() + QStringLiteral("/t/p/w500/northwindS1.jpg"));
        // The configuration is kept for a day: the next title does not ask for it.
        server->clearRequests();
        TIMDBMovie another;
        another.TmdbId = QStringLiteral("movie/4101");
        QVERIFY(tmdb.ReadTitle(another, TmdbReadingOptions(tmdb)));
        QCOMPARE(server->requests().size(), 1);
    }

    void keyTest()
    {
        QString message;
        QVERIFY(TestTmdbKey(QStringLiteral("0123456789abcdef0123456789abcdef"), &message));
        QCOMPARE(message, GetText(Txt::TmdbKeyWorks));
        serveError(QStringLiteral("/3/configuration"), 401, QStringLiteral("tmdb-errors/401.json"));
        QVERIFY(!TestTmdbKey(QStringLiteral("wrong"), &message));
        QVERIFY(message.contains(QStringLiteral("Invalid API key")));
        QCOMPARE(server->requests().size(), 2);
    }

    // --- Stored by the storing module ---

    void titleIsStoredAsTheTitleSitesAre()
    {
        WriteOptionString(Option::TmdbApiKey, QStringLiteral("0123456789abcdef0123456789abcdef"));
        TmdbSource tmdb(Definitions(), TmdbApiKey());
        TIMDBMovie movie;
        movie.TmdbId = QStringLiteral("movie/4101");
        movie.SeqNumber = 1;
        QVERIFY(ReadTmdbTitle(tmdb, movie));
        QVERIFY(!movie.CoverLocalFilename.isEmpty());
        TIMDBDatabaseModule store(dm.MainConnection);
        server->clearRequests();
        const int movieId = store.InsertMovie(movie, 1, 0);
        QVERIFY2(movieId > 0, qPrintable(store.LastError));
        QCOMPARE(SelectRow(dm.MainConnection,
                           QStringLiteral("select m.TITLE, m.ORIGTITLE, m.PRODUCTIONYEAR, m.MOVIETIME, m.IMDBID, "
                                          "m.TMDBID, m.STUDIO, m.BUDGET, cast(cast(m.IMDBRATING as numeric(3, 1)) as "
                                          "varchar(5)) as IMDBRATING, "
                                          "m.CLIPPATH, m.TAGLINE, "
                                          "c.NAME as CERTIFICATION, l.NAME as LANGUAGE from MOVIE m left join "
                                          "CERTIFICATIONLIST c on c.CERTIFICATION_ID = m.CERTIFICATION_ID left join "
                                          "LANGUAGELIST l on l.LANGUAGE_ID = m.ORIGINAL_LANGUAGE_ID") +
                               QStringLiteral(" where m.MOVIE_ID = %1").arg(movieId)),
                 (QVariantMap{{"TITLE", "The Bell Tower"},
                              {"ORIGTITLE", "La torre della campana"},
                              {"PRODUCTIONYEAR", "1990"},
                              {"MOVIETIME", 104},
                              {"IMDBID", 100001},
                              {"TMDBID", "movie/4101"},
                              {"STUDIO", "Campanile Films"},
                              {"BUDGET", 4500000.0},
                              {"IMDBRATING", "7.4"},
                              {"CLIPPATH", "https://www.youtube.com/watch?v=bellTrailer03"},
                              {"TAGLINE", "Some hours should never be rung."},
                              {"CERTIFICATION", "PG-13"},
                              {"LANGUAGE", "Italian"}}));
        QCOMPARE(SelectColumn(dm.MainConnection, QStringLiteral("select g.NAME from GENRE k join GENRELIST g on "
                                                                "g.GENRE_ID = k.GENRE_ID where k.MOVIE_ID = %1 order "
                                                                "by g.NAME")
                                                     .arg(movieId)),
                 (QStringList{"Drama", "Mystery", "Science Fiction"}));
        // The persons with their numbers there; the writers under their jobs.
        QCOMPARE(SelectColumn(dm.MainConnection,
                              QStringLiteral("select p.NAME || ' ' || p.TMDBID || ' ' || r.NAME from CASTCREW c join "
                                             "PERSON p on p.PERSON_ID = c.PERSON_ID join ROLE_ r on r.ROLE_ID = "
                                             "c.ROLE_ID where c.MOVIE_ID = %1 order by c.ROLE_ID, c.LISTINDEX")
                                  .arg(movieId)),
                 (QStringList{"Mara Lind 6001 Actor", "Owen Hale 6002 Actor", "Piet Ormond 6003 Actor",
                              "Ada Brennan 5001 Director", "Tomas Reyes 5005 Producer", "Nils Aram 5006 Original Music",
                              "Ingrid Sol 5003 Writing (Screenplay)", "Ada Brennan 5001 Writing (Novel)"}));
        // The pictures of the title came in after it was stored, those the database has.
        QCOMPARE(scalar(QStringLiteral("select count(*) from PERSON where TMDBID in (6001, 6003, 5001) and PICTURE "
                                       "is not null"))
                     .toInt(),
                 3);
        QVERIFY(!scalar(QStringLiteral("select FRONTCOVER_BLOB from MEDIA_GFX g join MOVIE m on m.MEDIA_ID = "
                                       "g.MEDIA_ID") +
                        QStringLiteral(" where m.MOVIE_ID = %1").arg(movieId))
                     .isNull());

        // A second title with the same persons links them again, by their numbers there.
        const int persons = scalar(QStringLiteral("select count(*) from PERSON")).toInt();
        TIMDBMovie series;
        series.TmdbId = QStringLiteral("tv/7201");
        series.SeriesSeason = 1;
        QVERIFY(ReadTmdbTitle(tmdb, series));
        const int seriesId = store.InsertMovie(series, 1, 0);
        QVERIFY(seriesId > 0);
        QVERIFY(store.StoreSeasonEpisodes(series.EpisodeCollection, series.SeriesName, 1, series.Runtime.toInt(),
                                          seriesId));
        QCOMPARE(scalar(QStringLiteral("select count(*) from PERSON")).toInt(), persons + 1);
        QCOMPARE(SelectColumn(dm.MainConnection,
                              QStringLiteral("select EPISODE || '|' || EPISODENAME || '|' || EPISODETIME || '|' || "
                                             "AIRDATE from TVSERIES where MOVIE_ID = %1 order by EPISODE")
                                  .arg(seriesId)),
                 (QStringList{"1|Against the Forecast|52|2019-03-01", "2|The Second Reading|52|2019-03-08",
                              "3|Calm|47|1899-12-30"}));
        QCOMPARE(SelectRow(dm.MainConnection, QStringLiteral("select SERIESNAME, SEASON, MOVIETIME, TMDBID from MOVIE "
                                                             "where MOVIE_ID = %1")
                                                  .arg(seriesId)),
                 (QVariantMap{{"SERIESNAME", "Northwind"}, {"SEASON", 1}, {"MOVIETIME", 151}, {"TMDBID", "tv/7201"}}));
    }
};

RN_TEST_MAIN(TestTmdb)
#include "tst_tmdb.moc"
