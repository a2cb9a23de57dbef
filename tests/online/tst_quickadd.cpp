/*
 * Tests the quick-add path in two layers. First, the pure readers: service answers parsed into
 * values, genre lists split, critics ratings range-checked, and request addresses built from
 * templates. Then the storing module, which writes those values into one test collection created
 * once in initTestCase and shared by every test, so tests compare row counts before and after
 * rather than absolute numbers. A fixture server stands in for the web. Before each test, init
 * resets settings to the key "k3y", points the definitions at that server, clears its routes and
 * recorded requests, and serves a cover image.
 */
#include "TestSupport.h"

#include "OnlineTestSupport.h"
#include "core/GlobalFunctions.h"
#include "core/OptionTable.h"
#include "core/TextNumbers.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "online/IMDBDatabaseDatamodule.h"
#include "online/IMDBHelperClassUnit.h"
#include "online/QuickAddSources.h"

namespace {

// Reads a fixture file relative to FixtureRoot and decodes it as UTF-8. A missing file calls
// qFatal, which aborts the whole run instead of failing a single test.
QString fixtureText(const QString &path)
{
    QFile file(FixtureRoot() + QLatin1Char('/') + path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(path));
    return QString::fromUtf8(file.readAll());
}

// The shipped markers of the service and the ratings site.
MarkerTable shippedMarkers()
{
    QStringList lines = ShippedPlainDefinitions();
    MarkerTable table;
    // Relies on DefKey running without gaps from 0 up to Count. Each key's text is looked up in
    // the shipped definition lines, so the table holds one marker per key.
    for (int i = 0; i < int(DefKey::Count); ++i) {
        const auto key = static_cast<DefKey>(i);
        table.set(key, GetDefinitionValue(DefinitionKeyText(key), lines));
    }
    return table;
}

// Builds the smallest ratings answer the readers accept, with the given tomatoMeter. For example,
// "87" gives tomatoMeter="87", and the page is the relative "/m/x".
QString ratingsAnswer(const QString &value)
{
    return QStringLiteral("<root response=\"True\"><movie title=\"X\" tomatoMeter=\"%1\" tomatoURL=\"/m/x\"/></root>")
        .arg(value);
}

} // namespace

// The quick sources: what the open movie data service's and the ratings site's answers give, and
// what the storing module makes of them in a collection, against the fixture server.
class TestQuickAdd : public QObject
{
    Q_OBJECT

    RecordingUserInterface ui;
    // Declared before module: members are built in declaration order, so dm.MainConnection exists
    // when module is constructed from it.
    TDM1 dm;
    // Held by pointer because the server can only be started in initTestCase, after
    // PrepareTestCase has run.
    std::unique_ptr<FixtureServer> server;
    TIMDBDatabaseModule module{dm.MainConnection};
    // Computed once at construction and shared by every parsing test.
    const MarkerTable markers = shippedMarkers();

    QVariant scalar(const QString &select) { return FbQuery::scalar(dm.MainConnection, select); }
    int count(const QString &table, const QString &where = QString())
    {
        // The table argument may carry a join, as the genre-name check does. For example,
        // count("GENRE", "MOVIE_ID = 5") runs "select count(*) from GENRE where MOVIE_ID = 5", and
        // an empty where drops the clause.
        return scalar(QStringLiteral("select count(*) from ") + table +
                      (where.isEmpty() ? QString() : QStringLiteral(" where ") + where))
            .toInt();
    }
    QVariantMap row(const QString &select) { return SelectRow(dm.MainConnection, select); }

    void useDefinitions(const QMap<QString, QString> &more = {})
    {
        // Points the three service addresses at the fixture server. The %s placeholder takes the
        // title id and {APIKEY} takes the stored key.
        QMap<QString, QString> changes{
            {QStringLiteral("OMDB_URL="), server->baseUrl() + "/omdb/tt%s.xml?apikey={APIKEY}"},
            {QStringLiteral("OMDB_SEARCH_URL="), server->baseUrl() + "/omdb/search.xml?t=%s&apikey={APIKEY}"},
            {QStringLiteral("ROTTEN_RATING_URL="), server->baseUrl() + "/ratings/tt%s.xml?apikey={APIKEY}"}};
        // QMap::insert replaces an existing key, so an entry in more overrides the default address
        // with the same name rather than adding a second one.
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            changes.insert(it.key(), it.value());
        InstallFixtureDefinitions(*server, changes);
    }

    // Counts only the requests recorded since the last clearRequests in init, so the result
    // belongs to the running test.
    int requestsFor(const QString &pathPart) const
    {
        int n = 0;
        for (const FixtureServer::Request &request : server->requests())
            n += request.path.contains(pathPart) ? 1 : 0;
        return n;
    }

private slots:
    void initTestCase()
    {
        // The database is created once here for all tests, so entries made by earlier tests stay
        // in it.
        QVERIFY(PrepareTestCase());
        server = StartFixtureServer();
        ConnectImageDownloader();
        QVERIFY(dm.CreateRNZDB(TestDatabasePath(QStringLiteral("quickadd")), false, true, false));
    }

    void init()
    {
        ClearSettings();
        // Later checks look for "apikey=k3y" in request targets, so this value must match them.
        WriteOptionString(Option::OpenMovieDataApiKey, QStringLiteral("k3y"));
        useDefinitions();
        server->clearRoutes();
        server->clearRequests();
        FixtureServer::Response cover;
        cover.contentType = "image/jpeg";
        // A 300 by 444 JPEG served at the cover address. primarySourceMakesAnEntry expects it to
        // end up as a non-empty FRONTCOVER_BLOB.
        cover.body = NoisyJpeg(300, 444);
        server->setRoute(QStringLiteral("/covers/glass-harbor.jpg"), cover);
        ui.messages.clear();
    }

    // --- Reading the answers ---

    void serviceAnswerIsReadValueByValue()
    {
        // The parser returns an optional-like result that is empty when the page is no answer.
        // Here every field is filled from the fixture.
        const auto values = ParsePrimarySource(fixtureText(QStringLiteral("omdb/tt0100001.xml")), markers);
        QVERIFY(values);
        QCOMPARE(values->title, QStringLiteral("The Glass Harbor"));
        QCOMPARE(values->year, QStringLiteral("1998"));
        QCOMPARE(values->criticsRating, 87);
        QCOMPARE(values->imdbRating, 7.5);
        QCOMPARE(values->runtime, 118);
        QCOMPARE(values->theatreDate, QDate(1998, 7, 14));
        QCOMPARE(values->releaseDate, QDate(1999, 2, 2));
        QCOMPARE(values->studio, QStringLiteral("Harbour & Light"));
        QCOMPARE(values->plotOutline, QStringLiteral("A harbour town waits for a ship."));
        QCOMPARE(values->genres, QStringList({"Drama", "Science Fiction", "Mystery"}));
        QCOMPARE(values->country, QStringLiteral("France"));
        QCOMPARE(values->certification, QStringLiteral("PG-13"));
        QCOMPARE(values->officialSite, QStringLiteral("https://glass-harbor.example"));
    }

    // Fields the fixture marks as not available come out as empty strings, zeros, an empty genre
    // list and an invalid date, not as failures.
    void notAvailableReadsAsNoValue()
    {
        const auto values = ParsePrimarySource(fixtureText(QStringLiteral("omdb/tt0200002.xml")), markers);
        QVERIFY(values);
        QCOMPARE(values->title, QStringLiteral("Copper Orchard"));
        QCOMPARE(values->year, QString());
        QCOMPARE(values->imdbRating, 0.0);
        QCOMPARE(values->criticsRating, 0);
        QCOMPARE(values->runtime, 0);
        QVERIFY(values->genres.isEmpty());
        QVERIFY(!values->theatreDate.isValid());
        QCOMPARE(values->country, QString());
        QCOMPARE(values->coverAddress, QString());
    }

    void answersThatAreNoAnswers_data()
    {
        // Each row must parse to no result: an empty page, a challenge page, an answer with
        // response="False", and markup cut off mid-attribute.
        QTest::addColumn<QString>("page");
        QTest::newRow("empty") << QString();
        QTest::newRow("challenge") << QStringLiteral("<html><title>Just a moment</title><body>prove it</body></html>");
        QTest::newRow("error answer") << QStringLiteral(
            "<root response=\"False\"><error>Invalid API key!</error></root>");
        QTest::newRow("cut off before its end") << QStringLiteral("<root><movie title=\"The Glass Harbor\" year=\"19");
    }

    void answersThatAreNoAnswers()
    {
        QFETCH(QString, page);
        QVERIFY(!ParsePrimarySource(page, markers));
    }

    void genreValues_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("genres");
        // Items are split on commas and trimmed, but a multi-word genre stays one item.
        QTest::newRow("three") << "Drama, Comedy, Crime" << QStringList{"Drama", "Comedy", "Crime"};
        QTest::newRow("two words stay one genre")
            << "Science Fiction, Drama" << QStringList{"Science Fiction", "Drama"};
        // A quoted item keeps its inner comma, so "Music, Live" stays one genre.
        QTest::newRow("quoted with a comma") << "\"Music, Live\", Drama" << QStringList{"Music, Live", "Drama"};
        // Blank items are dropped, and a repeat differing only in case is kept once: the first
        // spelling, "Drama", survives and " drama" does not.
        QTest::newRow("blank items and a double") << " , Drama,,drama " << QStringList{"Drama"};
        QTest::newRow("none") << "" << QStringList{};
    }

    void genreValues()
    {
        QFETCH(QString, value);
        QFETCH(QStringList, genres);
        QCOMPARE(SplitGenres(value), genres);
    }

    // Only whole numbers from 1 to 100 inclusive count. So 0, 101, 8.7, "N/A" and text all read as
    // none.
    void criticsRatingIsAWholeNumberFrom1To100_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("rating"); // -1: none
        QTest::newRow("0") << "0" << -1;
        QTest::newRow("1") << "1" << 1;
        QTest::newRow("87") << "87" << 87;
        QTest::newRow("100") << "100" << 100;
        QTest::newRow("101") << "101" << -1;
        QTest::newRow("abc") << "abc" << -1;
        QTest::newRow("N/A") << "N/A" << -1;
        QTest::newRow("8.7") << "8.7" << -1;
    }

    void criticsRatingIsAWholeNumberFrom1To100()
    {
        QFETCH(QString, value);
        QFETCH(int, rating);
        // value_or(-1) turns "no rating" into -1, so the table can use a plain int column.
        const std::optional<int> read = ParseCriticsRating(ratingsAnswer(value), markers);
        QCOMPARE(read.value_or(-1), rating);
    }

    void serviceAddresses_data()
    {
        QTest::addColumn<QString>("addressTemplate");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("address");
        // %s takes the id and {APIKEY} takes the key, percent-encoded.
        const QString service = QStringLiteral("https://s.example/?i=tt%s&apikey={APIKEY}");
        QTest::newRow("key and id") << service << "0100001"
                                    << "k3y"
                                    << "https://s.example/?i=tt0100001&apikey=k3y";
        QTest::newRow("no key, no address") << service << "0100001"
                                            << ""
                                            << "";
        // Encoding turns "a%s b&c" into "a%25s%20b%26c", so a %s inside the key is never treated
        // as a placeholder.
        QTest::newRow("a key is sent encoded") << service << "0100001"
                                               << "a%s b&c"
                                               << "https://s.example/?i=tt0100001&apikey=a%25s%20b%26c";
        // A template without {APIKEY} needs no key. An empty key with a template that asks for one
        // gives an empty address.
        QTest::newRow("a service without a key") << "https://s.example/%s"
                                                 << "0100001"
                                                 << ""
                                                 << "https://s.example/0100001";
        QTest::newRow("no template") << ""
                                     << "0100001"
                                     << "k3y"
                                     << "";
    }

    void serviceAddresses()
    {
        QFETCH(QString, addressTemplate);
        QFETCH(QString, value);
        QFETCH(QString, key);
        QFETCH(QString, address);
        QCOMPARE(ServiceAddress(addressTemplate, value, key), address);
    }

    // --- The primary source in a collection ---

    void primarySourceMakesAnEntry()
    {
        const int mediaBefore = count("MEDIA");
        // From the checks below, 3 becomes REGIONCODE, 1 the media type and 77 SEQNUMBER. Passing
        // NotFound as the entry to update makes a new entry.
        const int movieId = module.ReadPrimarySource(QStringLiteral("tt0100001"), 0, QString(), 3, 1,
                                                     TIMDBDatabaseModule::NotFound, 77);
        QVERIFY2(movieId > 0, qPrintable(module.LastError));
        // Committed.
        dm.MainConnection.rollbackRetaining();
        // The rollback throws away anything uncommitted, so counting MEDIA after it proves the
        // store committed its own work.
        QCOMPARE(count("MEDIA"), mediaBefore + 1);
        const QVariantMap movie = row(QStringLiteral("select * from MOVIE where MOVIE_ID = %1").arg(movieId));
        QCOMPARE(movie.value("TITLE").toString(), QStringLiteral("The Glass Harbor"));
        QCOMPARE(movie.value("ORIGTITLE").toString(), QStringLiteral("The Glass Harbor"));
        QCOMPARE(movie.value("PRODUCTIONYEAR").toString(), QStringLiteral("1998"));
        QCOMPARE(movie.value("ROTTEN_RATING").toInt(), 87);
        QCOMPARE(movie.value("IMDBRATING").toDouble(), 7.5);
        QCOMPARE(movie.value("MOVIETIME").toInt(), 118);
        // The "tt" prefix is stripped and the id is stored as an integer, so "tt0100001" becomes
        // 100001.
        QCOMPARE(movie.value("IMDBID").toInt(), 100001);
        QCOMPARE(movie.value("THEATERDATE").toDate(), QDate(1998, 7, 14));
        QCOMPARE(movie.value("STUDIO").toString(), QStringLiteral("Harbour & Light"));
        QCOMPARE(scalar(QStringLiteral("select NAME from COUNTRYLIST where COUNTRY_ID = %1")
                            .arg(movie.value("COUNTRY_ID").toInt()))
                     .toString(),
                 QStringLiteral("France"));
        // Three genres, the two-word one among them.
        QCOMPARE(count("GENRE", QStringLiteral("MOVIE_ID = %1").arg(movieId)), 3);
        // Joins each genre link to its name, to prove the two-word genre was stored as a single
        // list entry.
        QCOMPARE(count("GENRE g join GENRELIST l on l.GENRE_ID = g.GENRE_ID",
                       QStringLiteral("g.MOVIE_ID = %1 and l.NAME = 'Science Fiction'").arg(movieId)),
                 1);
        const QVariantMap medium =
            row(QStringLiteral("select * from MEDIA where MEDIA_ID = %1").arg(movie.value("MEDIA_ID").toInt()));
        QCOMPARE(medium.value("SEQNUMBER").toInt(), 77);
        QCOMPARE(medium.value("REGIONCODE").toInt(), 3);
        QVERIFY(!medium.value("FRONTCOVER_BLOB").toByteArray().isEmpty());
        // The user's key went with the request.
        bool keyed = false;
        // Only requests to the service path count. The cover request carries no key.
        for (const FixtureServer::Request &request : server->requests())
            keyed = keyed || (request.path.contains("/omdb/") && request.target.contains("apikey=k3y"));
        QVERIFY(keyed);
    }

    void notAvailableValuesAreStoredEmpty()
    {
        // The id is accepted without the "tt" prefix as well.
        const int movieId = module.ReadPrimarySource(QStringLiteral("200002"), 0, QString(), 0, 1);
        QVERIFY2(movieId > 0, qPrintable(module.LastError));
        const QVariantMap movie = row(QStringLiteral("select * from MOVIE where MOVIE_ID = %1").arg(movieId));
        QCOMPARE(movie.value("TITLE").toString(), QStringLiteral("Copper Orchard"));
        QCOMPARE(movie.value("PRODUCTIONYEAR").toString(), QString());
        QCOMPARE(movie.value("IMDBRATING").toDouble(), 0.0);
        QCOMPARE(movie.value("ROTTEN_RATING").toInt(), 0);
        QCOMPARE(count("GENRE", QStringLiteral("MOVIE_ID = %1").arg(movieId)), 0);
    }

    void withoutAKeyNothingIsAskedOrStored()
    {
        // With the key cleared, the module must refuse before any network request is made.
        WriteOptionString(Option::OpenMovieDataApiKey, QString());
        QVERIFY(QuickAddLacksApiKey());
        const int movies = count("MOVIE");
        QCOMPARE(module.ReadPrimarySource(QStringLiteral("tt0100001"), 0, QString(), 0, 1),
                 TIMDBDatabaseModule::NotFound);
        QCOMPARE(module.LastError, GetText(Txt::ApiKeyMissing));
        // Guards the previous comparison: an empty message text would otherwise make it pass
        // trivially.
        QVERIFY(!module.LastError.isEmpty());
        QCOMPARE(requestsFor(QStringLiteral("/omdb/")), 0);
        QCOMPARE(count("MOVIE"), movies);
    }

    void badAnswersStoreNothing_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QByteArray>("routeBody"); // served at /bad/answer when not empty
        // Each row replaces only OMDB_URL; the placeholders stay in the template so substitution
        // still has something to do.
        QTest::newRow("empty") << "/challenge/empty?%s&{APIKEY}" << QByteArray();
        QTest::newRow("challenge") << "/challenge/403?%s&{APIKEY}" << QByteArray();
        QTest::newRow("not found") << "/omdb/tt9%s.xml?{APIKEY}" << QByteArray();
        QTest::newRow("gzip broken") << "/gzip-truncated/omdb/tt%s.xml?{APIKEY}" << QByteArray();
        QTest::newRow("cut off") << "/bad/answer?%s&{APIKEY}"
                                 << QByteArray("<root><movie title=\"The Glass Harbor\" year=\"1998\" genre=\"Dra");
        // About 5 MB of plot text that is never closed, testing a large answer that still cuts off
        // before its end.
        QByteArray huge = "<root><movie title=\"Huge\" plot=\"";
        huge += QByteArray(5 * 1024 * 1024, 'x');
        QTest::newRow("5 MB without its end") << "/bad/answer?%s&{APIKEY}" << huge;
    }

    void badAnswersStoreNothing()
    {
        QFETCH(QString, address);
        QFETCH(QByteArray, routeBody);
        // Overrides only the primary address. The ratings and search addresses stay on the fixture
        // server.
        useDefinitions({{QStringLiteral("OMDB_URL="), server->baseUrl() + address}});
        if (!routeBody.isEmpty()) {
            FixtureServer::Response answer;
            answer.contentType = "application/xml";
            answer.body = routeBody;
            server->setRoute(QStringLiteral("/bad/answer"), answer);
        }
        // Counts are taken first because earlier tests have already left rows in this shared
        // collection.
        const int media = count("MEDIA");
        const int movies = count("MOVIE");
        const int genres = count("GENRE");
        QCOMPARE(module.ReadPrimarySource(QStringLiteral("tt0100001"), 0, QString(), 0, 1),
                 TIMDBDatabaseModule::NotFound);
        QVERIFY(!module.LastError.isEmpty());
        QCOMPARE(count("MEDIA"), media);
        QCOMPARE(count("MOVIE"), movies);
        QCOMPARE(count("GENRE"), genres);
    }

    void primarySourceUpdatesAnEntryAndKeepsItsMedium()
    {
        // Makes an entry for one title with seq number 500. The update below then loads a
        // different title into the same entry.
        const int movieId = module.ReadPrimarySource(QStringLiteral("tt0200002"), 0, QString(), 0, 1,
                                                     TIMDBDatabaseModule::NotFound, 500);
        QVERIFY(movieId > 0);
        const int mediaId =
            scalar(QStringLiteral("select MEDIA_ID from MOVIE where MOVIE_ID = %1").arg(movieId)).toInt();
        FbQuery::execute(dm.MainConnection,
                         QStringLiteral("update MEDIA set LOCATION = 'Shelf 4' where MEDIA_ID = %1").arg(mediaId));
        // Commits the location change before the update runs, so the comparison reads a stored
        // value and not one pending in the same transaction.
        dm.MainConnection.commitRetaining();
        const int movies = count("MOVIE");
        // Passing movieId as the target updates that entry in place and returns its id, so the
        // number of movies stays the same.
        QCOMPARE(module.ReadPrimarySource(QStringLiteral("tt0100001"), 0, QString(), 0, 2, movieId), movieId);
        QCOMPARE(count("MOVIE"), movies);
        const QVariantMap medium = row(QStringLiteral("select * from MEDIA where MEDIA_ID = %1").arg(mediaId));
        // The medium takes the new title and media type 2, but keeps its seq number and its
        // location, which the service does not supply.
        QCOMPARE(medium.value("TITLE").toString(), QStringLiteral("The Glass Harbor"));
        QCOMPARE(medium.value("SEQNUMBER").toInt(), 500);
        QCOMPARE(medium.value("LOCATION").toString(), QStringLiteral("Shelf 4"));
        QCOMPARE(medium.value("MEDIATYPE_ID").toInt(), 2);
        QCOMPARE(count("GENRE", QStringLiteral("MOVIE_ID = %1").arg(movieId)), 3);
    }

    // --- The secondary source ---

    void secondarySourceLeavesALinkedCastMemberAlone()
    {
        const int movieId = module.ReadPrimarySource(QStringLiteral("tt0100001"), 0, QString(), 0, 1);
        QVERIFY(movieId > 0);
        // Anne O'Hara (nm1000001) is in the cast already, under another character name.
        FbQuery::execute(dm.MainConnection,
                         QStringLiteral("insert into PERSON (PERSON_ID, NAME, IMDBID) values (9001, 'Anne O''Hara', "
                                        "1000001)"));
        // Links person 9001 as cast (ROLE_ID 0) under the character name "Old". The secondary read
        // must keep this link as it is.
        FbQuery::execute(dm.MainConnection, QStringLiteral("insert into CASTCREW (MOVIE_ID, PERSON_ID, ROLE_ID, "
                                                           "LISTINDEX, CHARACTERNAME) values (%1, 9001, 0, 1, 'Old')")
                                                .arg(movieId));
        dm.MainConnection.commitRetaining();

        QVERIFY2(module.ReadSecondarySource(QStringLiteral("tt0100001"), movieId), qPrintable(module.LastError));
        // As with the primary source, the rollback shows that what the secondary read wrote was
        // committed.
        dm.MainConnection.rollbackRetaining();
        QCOMPARE(count("CASTCREW", QStringLiteral("MOVIE_ID = %1 and PERSON_ID = 9001 and ROLE_ID = 0").arg(movieId)),
                 1);
        QCOMPARE(scalar(QStringLiteral("select CHARACTERNAME from CASTCREW where MOVIE_ID = %1 and PERSON_ID = 9001")
                            .arg(movieId))
                     .toString(),
                 QStringLiteral("Old"));
        // The other members of the page came in.
        QVERIFY(count("CASTCREW", QStringLiteral("MOVIE_ID = %1 and ROLE_ID = 0").arg(movieId)) > 1);
        // Besides cast, the secondary page also supplies a tagline.
        QVERIFY(
            !scalar(QStringLiteral("select TAGLINE from MOVIE where MOVIE_ID = %1").arg(movieId)).toString().isEmpty());
        // Twice gives nothing new.
        const int links = count("CASTCREW", QStringLiteral("MOVIE_ID = %1").arg(movieId));
        // A second read of the same page must add no links, so people already linked are matched
        // and not duplicated.
        QVERIFY(module.ReadSecondarySource(QStringLiteral("tt0100001"), movieId));
        QCOMPARE(count("CASTCREW", QStringLiteral("MOVIE_ID = %1").arg(movieId)), links);
    }

    void secondarySourceOfARefusedPageChangesNothing()
    {
        const int movieId = module.ReadPrimarySource(QStringLiteral("tt0100001"), 0, QString(), 0, 1);
        QVERIFY(movieId > 0);
        // A refused title page makes the read return false and leaves the cast untouched.
        useDefinitions({{QStringLiteral("IMDB_TITLE_URL="), server->baseUrl() + "/challenge/403?%s"}});
        QVERIFY(!module.ReadSecondarySource(QStringLiteral("tt0100001"), movieId));
        QCOMPARE(count("CASTCREW", QStringLiteral("MOVIE_ID = %1").arg(movieId)), 0);
    }

    // --- The critics' rating ---

    void criticsRatingIsStoredOnlyWhenItIsOne_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<int>("rating");
        // The stored rating is preset to 55. A value outside 1 to 100 must leave it at 55, and
        // StoreCriticsRating must report false.
        QTest::newRow("0") << "0" << false << 55;
        QTest::newRow("87") << "87" << true << 87;
        QTest::newRow("101") << "101" << false << 55;
        QTest::newRow("abc") << "abc" << false << 55;
    }

    void criticsRatingIsStoredOnlyWhenItIsOne()
    {
        QFETCH(QString, value);
        QFETCH(bool, stored);
        QFETCH(int, rating);
        const int movieId = module.ReadPrimarySource(QStringLiteral("tt0200002"), 0, QString(), 0, 1);
        QVERIFY(movieId > 0);
        FbQuery::execute(dm.MainConnection,
                         QStringLiteral("update MOVIE set ROTTEN_RATING = 55 where MOVIE_ID = %1").arg(movieId));
        FixtureServer::Response answer;
        answer.contentType = "application/xml";
        answer.body = ratingsAnswer(value).toUtf8();
        // Serves the ratings answer at the path the ratings address template builds for tt0200002.
        server->setRoute(QStringLiteral("/ratings/tt0200002.xml"), answer);
        QCOMPARE(module.StoreCriticsRating(QStringLiteral("tt0200002"), movieId), stored);
        QCOMPARE(scalar(QStringLiteral("select ROTTEN_RATING from MOVIE where MOVIE_ID = %1").arg(movieId)).toInt(),
                 rating);
    }

    void criticsPageAddressIsTheRatingsSitesPage()
    {
        // The fixture names the page relative to itself.
        QCOMPARE(GetCriticsPageAddress(QStringLiteral("100001")), server->baseUrl() + "/m/the_glass_harbor");
        // An id with no ratings answer gives no page address.
        QCOMPARE(GetCriticsPageAddress(QStringLiteral("tt0900009")), QString());
        FixtureServer::Response script;
        // A javascript: address in an otherwise valid answer is not returned as a page address.
        script.body = "<root><movie tomatoMeter=\"90\" tomatoURL=\"javascript:alert(1)\"/></root>";
        server->setRoute(QStringLiteral("/ratings/tt0100001.xml"), script);
        QCOMPARE(GetCriticsPageAddress(QStringLiteral("100001")), QString());
    }

    void serviceFindsATitleById()
    {
        // Built directly from the installed definitions and the stored key. Searching by title
        // returns the id with its "tt" prefix.
        const MovieDataService service(Definitions(), SilentFetcher(), OpenMovieDataApiKey());
        QCOMPARE(service.FindTitleId(QStringLiteral("The Glass Harbor")), QStringLiteral("tt0100001"));
    }
};

RN_TEST_MAIN(TestQuickAdd)
#include "tst_quickadd.moc"
