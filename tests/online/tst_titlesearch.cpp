/*
 * Checks the title search of the online code: how result pages are parsed into hits, how barcodes
 * and title addresses are recognised, how a TIMDBRobot fetches searches from a local fixture
 * server, barcode lookups, the download queue's line format and file, and how titles are matched.
 * One FixtureServer is started for the whole class. Before each test, init clears settings,
 * reapplies the server's definitions, creates a new RecordingUserInterface and empties the
 * server's request log and routes. Tests then read server requests to see what was sent and ui
 * messages to see what was reported to the user. Tests that need another search page call
 * useSearchPage first and only then build their robot.
 */
#include "TestSupport.h"

#include "OnlineTestSupport.h"
#include "online/DownloadQueue.h"
#include "online/IMDBRobotClassUnit.h"
#include "online/TitleMatch.h"
#include "online/TitleSearch.h"

#include <QUrlQuery>

namespace {

// Reads a file below FixtureRoot() as UTF-8. A missing file stops the whole run with qFatal
// instead of returning an empty page, which the parser would simply read as a page with no
// results.
QString readFixture(const QString &path)
{
    QFile file(FixtureRoot() + path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(path));
    return QString::fromUtf8(file.readAll());
}

// "id|title|year" per hit, for comparing whole result lists at once.
QStringList describe(const QList<TitleSearchHit> &hits)
{
    QStringList lines;
    for (const TitleSearchHit &hit : hits)
        lines << hit.Id + QLatin1Char('|') + hit.Title + QLatin1Char('|') + hit.Year;
    return lines;
}

// Same format for the robot's movie collection, so hits parsed directly and hits fetched by the
// robot can be compared with the same AllFixtureHits strings.
QStringList describe(const std::vector<std::unique_ptr<TIMDBMovie>> &movies)
{
    QStringList lines;
    for (const auto &movie : movies)
        lines << movie->Id + QLatin1Char('|') + movie->Title + QLatin1Char('|') + movie->Year;
    return lines;
}

// A result page of count plain movies, numbered from 1.
QString generatedResultPage(int count)
{
    QString items;
    // The first arg fills %1 with n padded to seven digits, the second fills %2 with n unpadded.
    // So n = 1 gives the id tt0000001 and the title "Movie 1", which resultCountIsLimited checks.
    for (int n = 1; n <= count; ++n)
        items += QStringLiteral("<li class=\"ipc-metadata-list-summary-item find-title-result\"><a "
                                "class=\"ipc-metadata-list-summary-item__t\" href=\"/title/tt%1/?ref_=fn_tt_tt_%2\">"
                                "Movie %2</a><ul class=\"ipc-inline-list ipc-metadata-list-summary-item__tl base\" "
                                "role=\"presentation\"><li role=\"presentation\" class=\"ipc-inline-list__item\"><span "
                                "class=\"ipc-metadata-list-summary-item__li\">(2001)</span></li></ul></li>\n")
                     .arg(n, 7, 10, QLatin1Char('0'))
                     .arg(n);
    return QStringLiteral("<html><body><section data-testid=\"find-results-section-title\"><ul>") + items +
           QStringLiteral("</ul></section></body></html>");
}

// The hits of /find/index.html in page order, as "id|title|year". An empty last field means no
// year was read. The _data functions pick rows by index, so reordering this list changes what they
// expect.
const QStringList AllFixtureHits{
    QStringLiteral("tt0300003|The Bell Tower|1987"),     QStringLiteral("tt0200002|Northwind Station|"),
    QStringLiteral("tt0100001|The Glass Harbor|2011"),   QStringLiteral("tt0500005|\"Hana & Kaze\"|2003"),
    QStringLiteral("tt0800008|The Tower Diaries|"),      QStringLiteral("tt0400004|Untitled Harbor Project|2024"),
    QStringLiteral("tt10000009|Bell Tower Rising|2022"), QStringLiteral("tt0900009|Up/Down Tower|1999")};

} // namespace

class TestTitleSearch : public QObject
{
    Q_OBJECT

    std::unique_ptr<FixtureServer> server;
    // Created in init and dropped in cleanup, so the messages one test checks never include those
    // of an earlier test.
    std::unique_ptr<RecordingUserInterface> ui;

    // Points the title search at one of the fixture's search pages.
    void useSearchPage(const QString &pathWithQuery)
    {
        // init reapplies the plain fixture definitions before every test, so this override lasts
        // for the current test only.
        ApplyDefinitionLines(FixtureDefinitions(
            *server, {{QStringLiteral("IMDB_TITLE_SEARCH_AKA="), server->baseUrl() + pathWithQuery}}));
    }

private slots:
    void initTestCase()
    {
        // Runs once for the class: the language texts and the server are shared by every test.
        LoadNumberedLanguageTexts();
        server = StartFixtureServer();
    }

    void init()
    {
        // Settings are cleared before the definitions are applied, so the fixture's definitions
        // are the ones in force.
        ClearSettings();
        ApplyDefinitionLines(FixtureDefinitions(*server));
        ui = std::make_unique<RecordingUserInterface>();
        // Emptying the log means server->requests().last() always refers to a request made by the
        // running test.
        server->clearRequests();
        server->clearRoutes();
    }

    void cleanup() { ui.reset(); }

    // Series, video games and episodes are told apart by the kind after the year; the photo and
    // the text link of one title give one result; "(I)" and "/I" leave the year; a year of five
    // characters gives none; entities are decoded and a slash in a title stays.
    void resultPageByKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("expected");
        // Turns row indexes into the matching AllFixtureHits lines, keeping the order given.
        const auto pick = [](std::initializer_list<int> rows) {
            QStringList lines;
            for (int row : rows)
                lines << AllFixtureHits.at(row);
            return lines;
        };
        // The movie rows and the series rows together cover all eight fixture hits. "everything"
        // keeps them in page order rather than grouped by kind.
        QTest::newRow("movies") << int(SearchMovies) << pick({0, 2, 3, 5, 6, 7});
        QTest::newRow("series") << int(SearchSeries) << pick({1, 4});
        QTest::newRow("everything") << int(SearchEverything) << AllFixtureHits;
    }

    void resultPageByKind()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, expected);
        // A limit of 100 is far above the eight hits, so only the kind filter decides what is
        // returned.
        QCOMPARE(
            describe(ParseSearchResults(readFixture(QStringLiteral("/find/index.html")), Definitions(), kind, 100)),
            expected);
    }

    // Today's result list: years without brackets (a series shows a range, and reads without a
    // year as in the older list), kinds beside them, and a result without a year list that must
    // not take the year or kind of the result after it.
    void todaysResultPageByKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("expected");
        // The series keep no year because their year is a range. tt1400014 has no year list, and
        // it must not take the year of tt1500015, which follows it.
        const QStringList movies{"tt1100011|The Copper Orchard|2022", "tt1400014|Copper Orchard II|",
                                 "tt1600016|Copper & Stone|1987"};
        const QStringList series{"tt0800008|The Tower Diaries|", "tt1500015|Orchard Road|"};
        QTest::newRow("movies") << int(SearchMovies) << movies;
        QTest::newRow("series") << int(SearchSeries) << series;
        // "everything" interleaves the two kinds in the order they appear on the page.
        QTest::newRow("everything") << int(SearchEverything)
                                    << QStringList{movies.at(0), series.at(0), movies.at(1), series.at(1),
                                                   movies.at(2)};
    }

    void todaysResultPageByKind()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, expected);
        const QString page = readFixture(QStringLiteral("/find/current/index.html"));
        // The page must first be accepted as a result page for this search text; only then are the
        // parsed hits compared.
        QVERIFY(IsSearchResultPage(page, QStringLiteral("copper orchard"), Definitions()));
        QCOMPARE(describe(ParseSearchResults(page, Definitions(), kind, 100)), expected);
    }

    void resultCountIsLimited_data()
    {
        QTest::addColumn<int>("onPage");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("expected");
        // For example, 120 generated results with a maximum of 100 gives 100 hits, the last one
        // titled "Movie 100".
        QTest::newRow("more than the default") << 120 << 100 << 100;
        QTest::newRow("exactly the maximum") << 100 << 100 << 100;
        QTest::newRow("fewer") << 7 << 100 << 7;
        QTest::newRow("small maximum") << 7 << 3 << 3;
    }

    void resultCountIsLimited()
    {
        QFETCH(int, onPage);
        QFETCH(int, maximum);
        QFETCH(int, expected);
        const QList<TitleSearchHit> hits =
            ParseSearchResults(generatedResultPage(onPage), Definitions(), SearchMovies, maximum);
        QCOMPARE(hits.size(), expected);
        // The first and last hits show that the cut keeps the earliest results in page order, not
        // an arbitrary subset.
        QCOMPARE(hits.first().Id, QStringLiteral("tt0000001"));
        QCOMPARE(hits.last().Title, QStringLiteral("Movie %1").arg(expected));
    }

    void pagesWithoutResults()
    {
        QVERIFY(ParseSearchResults(readFixture(QStringLiteral("/find/none/index.html")), Definitions(),
                                   SearchEverything, 100)
                    .isEmpty());
        // An empty page also yields no hits.
        QVERIFY(ParseSearchResults(QString(), Definitions(), SearchEverything, 100).isEmpty());
        // A result link cut off before its end marker is not listed, and the parser ends.
        QVERIFY(ParseSearchResults(QStringLiteral("x href=\"/title/tt0300003/\">The Bell"), Definitions(),
                                   SearchEverything, 100)
                    .isEmpty());
    }

    void recognisers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("barcode");
        QTest::addColumn<bool>("titleAddress");
        QTest::addColumn<QString>("idFromAddress");
        // After blanks and dashes are dropped, 8, 12 and 13 digits count as barcodes; 11 digits,
        // text that contains digits, and the exponent-looking string do not.
        QTest::newRow("12 digits") << "012345678905" << true << false << "";
        QTest::newRow("12 digits with blanks and dashes") << "0 12345-67890 5" << true << false << "";
        QTest::newRow("13 digits") << "4006381333931" << true << false << "";
        QTest::newRow("8 digits") << "96385074" << true << false << "";
        QTest::newRow("11 digits") << "01234567890" << false << false << "";
        QTest::newRow("a title with 12 digits in it") << "Film 12345678" << false << false << "";
        QTest::newRow("exponent form") << "1234567E1234" << false << false << "";
        // Scheme case and a missing www do not matter. ImdbIdFromAddress still reads the id from
        // another site's address, but IsImdbTitleAddress rejects that address; a person page gives
        // neither.
        QTest::newRow("https www") << "https://www.imdb.com/title/tt0300003/" << false << true << "tt0300003";
        QTest::newRow("http without www") << "HTTP://imdb.com/title/tt0300003/?ref_=x" << false << true << "tt0300003";
        QTest::newRow("eight digits") << "https://imdb.com/title/tt10000009/" << false << true << "tt10000009";
        QTest::newRow("another site") << "https://www.example.com/title/tt0300003/" << false << false << "tt0300003";
        QTest::newRow("a person page") << "https://www.imdb.com/name/nm0000001/" << false << false << "";
    }

    void recognisers()
    {
        QFETCH(QString, text);
        QFETCH(bool, barcode);
        QFETCH(bool, titleAddress);
        QFETCH(QString, idFromAddress);
        // Uses the shipped definitions rather than the fixture server's, because the expected
        // addresses carry the public site's host.
        ApplyDefinitionLines(ShippedPlainDefinitions());
        QCOMPARE(IsBarcode(text), barcode);
        QCOMPARE(IsImdbTitleAddress(text), titleAddress);
        QCOMPARE(ImdbIdFromAddress(text), idFromAddress);
    }

    void scannerOutputIsDecoded_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        // Scanner output long enough to decode becomes digits. The shorter form comes back
        // unchanged, and ordinary text is only trimmed.
        QTest::newRow("scanner output") << " .C3nZC3nZC3nZC3nZC3nZC3nZ.fHmc.C3jXChD2Dxr7ENn2. "
                                        << "012345678905";
        QTest::newRow("too short") << ".C3nZ.fHmc.C3jXChD2Dxr7ENn2."
                                   << ".C3nZ.fHmc.C3jXChD2Dxr7ENn2.";
        QTest::newRow("a title") << "  The Bell Tower  "
                                 << "The Bell Tower";
    }

    void scannerOutputIsDecoded()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(DecodeScannerInput(input), expected);
    }

    void searchFetchesAndParses()
    {
        TIMDBRobot robot;
        // The search text is trimmed and its blanks sent as '+', as the request target checked
        // below shows.
        QVERIFY(robot.DownloadTitleCollection(QStringLiteral("  the bell tower "), SearchMovies));
        // Six hits, the same as the movie rows parsed straight from the fixture page.
        QCOMPARE(describe(robot.MovieCollection()).size(), 6);
        QCOMPARE(robot.MovieCollection().front()->Title, QStringLiteral("The Bell Tower"));
        QCOMPARE(server->requests().last().target, QByteArray("/find/?q=the+bell+tower&s=tt"));
        // With a maximum of 2, an "everything" search keeps just the first two hits on the page.
        robot.setMaxSearchResults(2);
        QVERIFY(robot.DownloadTitleCollection(QStringLiteral("the bell tower"), SearchEverything));
        QCOMPARE(describe(robot.MovieCollection()), AllFixtureHits.mid(0, 2));
        // A successful search shows the user no message.
        QVERIFY(ui->messages.isEmpty());
    }

    // Quotes, ampersands and accents: the ampersand and double quotes cannot travel in the query
    // and are left out, accents are folded, blanks become the definitions' blank.
    void searchTextIsEncoded()
    {
        TIMDBRobot robot;
        QVERIFY(robot.DownloadTitleCollection(QStringLiteral("Amélie & \"Nino's\" Café"), SearchMovies));
        // The server logs only the raw target, so a dummy scheme and host are added to let
        // QUrlQuery read the q item.
        const QUrl sent(QStringLiteral("http://x") + QString::fromLatin1(server->requests().last().target));
        // Worked example: "Amélie & \"Nino's\" Café" loses the ampersand and the double quotes,
        // its accents are folded, and each of the blanks around the ampersand stays a '+'. That
        // gives "Amelie++Nino's+Cafe"; the apostrophe is kept.
        QCOMPARE(QUrlQuery(sent).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded),
                 QStringLiteral("Amelie++Nino's+Cafe"));
        QCOMPARE(robot.MovieCollection().size(), size_t(6));
    }

    void searchWithoutResults()
    {
        useSearchPage(QStringLiteral("/find/none/?q=%s"));
        TIMDBRobot robot;
        // A page with no hits still counts as success: the call returns true, the collection is
        // empty and no message is shown.
        QVERIFY(robot.DownloadTitleCollection(QStringLiteral("zzyzx qwerty"), SearchMovies));
        QVERIFY(robot.MovieCollection().empty());
        QVERIFY(ui->messages.isEmpty());
    }

    // The site jumps to the title page: the title is read from it; a search text the title does
    // not contain becomes the title, capitalised (an alternative title was searched).
    void directHit_data()
    {
        QTest::addColumn<QString>("searchText");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("altTitle");
        // "bell tower" occurs in "The Bell Tower", so AltTitle stays empty. "der glockenturm-film"
        // does not, so it becomes both Title and AltTitle, capitalised after the hyphen as well:
        // "Der Glockenturm-Film".
        QTest::newRow("title contains the text") << "bell tower"
                                                 << "The Bell Tower"
                                                 << "";
        QTest::newRow("alternative title") << "der glockenturm-film"
                                           << "Der Glockenturm-Film"
                                           << "Der Glockenturm-Film";
    }

    void directHit()
    {
        QFETCH(QString, searchText);
        QFETCH(QString, title);
        QFETCH(QString, altTitle);
        // The search address is a redirecting route that ends at the title page of tt0300003, so
        // the robot never sees a result list.
        useSearchPage(QStringLiteral("/redirect/2/title/tt0300003/?q=%s"));
        TIMDBRobot robot;
        QVERIFY(robot.DownloadTitleCollection(searchText, SearchMovies));
        QCOMPARE(robot.MovieCollection().size(), size_t(1));
        const TIMDBMovie &movie = *robot.MovieCollection().front();
        QCOMPARE(movie.Id, QStringLiteral("tt0300003"));
        QCOMPARE(movie.Title, title);
        QCOMPARE(movie.AltTitle, altTitle);
        // The year comes from the title page in both rows, even when the title itself is taken
        // from the search text.
        QCOMPARE(movie.Year, QStringLiteral("1987"));
    }

    void titleAddressLooksUpThatTitle()
    {
        TIMDBRobot robot;
        // The query suffix of the address is ignored. The title read from the title page has no
        // quotes, unlike the same title on the result list.
        QVERIFY(robot.DownloadTitleForImdbID(server->baseUrl() + QStringLiteral("/title/tt0500005/?ref_=nv")));
        QCOMPARE(describe(robot.MovieCollection()), QStringList{QStringLiteral("tt0500005|Hana & Kaze|2003")});
        // An unknown title fails and leaves the collection empty, even though the lookup before it
        // had filled it. It shows exactly one message.
        QVERIFY(!robot.DownloadTitleForImdbID(server->baseUrl() + QStringLiteral("/title/tt0999999/")));
        QVERIFY(robot.MovieCollection().empty());
        QCOMPARE(ui->messages.size(), 1);
    }

    void unreachableSearchIsReported()
    {
        useSearchPage(QStringLiteral("/status/503?q=%s"));
        TIMDBRobot robot;
        // A leftover entry is added first, to show that a failed search empties the collection
        // rather than keeping old hits.
        robot.MovieCollection().push_back(std::make_unique<TIMDBMovie>());
        QVERIFY(!robot.DownloadTitleCollection(QStringLiteral("the bell tower"), SearchMovies));
        QVERIFY(robot.MovieCollection().empty());
        QCOMPARE(ui->messages.size(), 1);
        // The message shown to the user includes the HTTP status the server returned.
        QVERIFY(ui->messages.first().text.contains(QStringLiteral("503")));
    }

    void barcodeLookup_data()
    {
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<QString>("expected");
        QTest::newRow("known product") << "012345678905"
                                       << "The Bell Tower";
        QTest::newRow("unknown to the service") << "000000000000"
                                                << "";
        QTest::newRow("no answer") << "111111111111"
                                   << "";
        QTest::newRow("typed with blanks and dashes") << "0 12345-67890 5"
                                                      << "The Bell Tower";
    }

    // The lookup's web page, read with its markers, when the definitions switch the JSON lookup off.
    void barcodeLookup()
    {
        QFETCH(QString, barcode);
        QFETCH(QString, expected);
        // An empty UPC_API_URL switches the JSON lookup off, so the web page route is used.
        ApplyDefinitionLines(FixtureDefinitions(*server, {{QStringLiteral("UPC_API_URL="), QString("")}}));
        QCOMPARE(LookupBarcode(barcode), expected);
        // Only the letters and digits of the code go into the address, so "0 12345-67890 5" asks
        // for the same path as "012345678905". Even a code with no answer shows the user no
        // message.
        QCOMPARE(server->requests().last().path, QStringLiteral("/upc/") + KeepAlphanumerics(barcode));
        QVERIFY(ui->messages.isEmpty());
    }

    void barcodeAnswerOfAnotherSiteIsIgnored()
    {
        // The known code that barcodeLookup resolves gives no title once UPC_VERIFY names
        // upc.example.
        ApplyDefinitionLines(
            FixtureDefinitions(*server, {{QStringLiteral("UPC_VERIFY="), QStringLiteral("upc.example")},
                                         {QStringLiteral("UPC_API_URL="), QString("")}}));
        QCOMPARE(LookupBarcode(QStringLiteral("012345678905")), QString());
    }

    // The JSON lookup service the definitions name: its item's title as the product's, the digits
    // alone in the address; an unknown code, an error answer or no answer give none.
    void barcodeLookupService_data()
    {
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<QString>("expected");
        QTest::newRow("known product") << "0 12345-67890 5"
                                       << "The Bell Tower (1990) [Blu-ray] Special Edition";
        QTest::newRow("an error answer") << "000000000000"
                                         << "";
        QTest::newRow("no item") << "111111111111"
                                 << "";
    }

    void barcodeLookupService()
    {
        QFETCH(QString, barcode);
        QFETCH(QString, expected);
        // These rows use the plain fixture definitions, which keep the JSON service switched on.
        QCOMPARE(LookupBarcode(barcode), expected);
        const FixtureServer::Request request = server->requests().last();
        QCOMPARE(request.path, QStringLiteral("/prod/trial/lookup"));
        // The code is sent as the last query item, with its blanks and dashes removed.
        QVERIFY(request.target.endsWith("upc=" + KeepAlphanumerics(barcode).toLatin1()));
        QVERIFY(ui->messages.isEmpty());
    }

    void queueLinesRoundTrip_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("altTitle");
        QTest::newRow("blanks") << "The Bell Tower"
                                << "Der Glockenturm";
        QTest::newRow("quotes, ampersand, accents") << "\"Hana & Kaze\" l'été"
                                                    << "";
        QTest::newRow("semicolons") << "Part 1; Part 2"
                                    << "A;B";
        QTest::newRow("leading dash") << "-ism"
                                      << "-";
        // Place markers in a title must not take the numbers meant for the later fields.
        QTest::newRow("percent signs") << "100%1 Pure %4"
                                       << "Up %2";
    }

    void queueLinesRoundTrip()
    {
        QFETCH(QString, title);
        QFETCH(QString, altTitle);
        TIMDBMovie movie;
        movie.Id = QStringLiteral("tt0300003");
        movie.Title = title;
        movie.AltTitle = altTitle;
        movie.Year = QStringLiteral("1987");
        movie.MediaTypeId = 4;
        movie.SeqNumber = 17;
        movie.RegionCode = 2;
        movie.SeriesSeason = 3;
        movie.WI_Priority = 1;
        movie.WI_ReleaseDate = QStringLiteral("2031-05-06");
        movie.UPC = QStringLiteral("0 12345 67890 5");
        const QString line = QueueLine(movie);
        // No field may keep a blank; the prefix check below expects underscores in their place.
        QVERIFY(!line.contains(QLatin1Char(' ')));
        const auto back = ParseQueueLine(line);
        // ParseQueueLine gives something that tests as false when a line cannot be read, so it is
        // checked before being dereferenced.
        QVERIFY(back);
        QCOMPARE(back->Id, movie.Id);
        QCOMPARE(back->Title, title);
        QCOMPARE(back->AltTitle, altTitle);
        QCOMPARE(back->Year, movie.Year);
        QCOMPARE(back->MediaTypeId, 4);
        QCOMPARE(back->SeqNumber, 17);
        QCOMPARE(back->RegionCode, 2);
        QCOMPARE(back->SeriesSeason, 3);
        QCOMPARE(back->WI_Priority, 1);
        QCOMPARE(back->WI_ReleaseDate, QStringLiteral("2031-05-06"));
        QCOMPARE(back->UPC, QStringLiteral("0 12345 67890 5"));
        // The first seven fields stay as they were, for readers of the original format.
        QVERIFY(line.startsWith(QStringLiteral("/ID-tt0300003;/TITLE-%1;/YEAR-1987;/MEDIAID-4;/SEQNR-17;"
                                               "/REGIONCODE-2;/ALTTITLE-%2;")
                                    .arg(QString(title).replace(' ', '_'), QString(altTitle).replace(' ', '_'))));
    }

    // A line of the original format: the added fields are absent and read as nothing.
    void originalQueueLinesStillRead()
    {
        // Only the seven original fields are present, ending with an empty ALTTITLE.
        const auto movie = ParseQueueLine(
            QStringLiteral("/ID-tt0200002;/TITLE-Northwind_Station;/YEAR-2009;/MEDIAID-1;/SEQNR-5;/REGIONCODE-0;"
                           "/ALTTITLE-"));
        QVERIFY(movie);
        QCOMPARE(movie->Title, QStringLiteral("Northwind Station"));
        QCOMPARE(movie->SeqNumber, 5);
        // Fields missing from the line read as zero or empty, and the underscore in the title
        // reads back as a blank.
        QCOMPARE(movie->SeriesSeason, 0);
        QVERIFY(movie->UPC.isEmpty());
        QVERIFY(movie->AltTitle.isEmpty());
    }

    void queueKeepsOneEntryPerTitleButEverySeason()
    {
        TDownloadQueue queue;
        const auto title = [](const char *id, int season) {
            auto movie = std::make_unique<TIMDBMovie>();
            movie->Id = QLatin1String(id);
            movie->SeriesSeason = season;
            return movie;
        };
        QVERIFY(queue.add(title("tt0300003", 0)));
        // A second entry with the same id and season is refused.
        QVERIFY(!queue.add(title("tt0300003", 0)));
        QVERIFY(queue.add(title("tt0200002", 1)));
        // The same id with another season counts as a separate entry, which is why the count is 3.
        QVERIFY(queue.add(title("tt0200002", 2)));
        QCOMPARE(queue.count(), 3);
        // take removes the entry, so the queue no longer reports its id.
        auto taken = queue.take(0);
        QCOMPARE(taken->Id, QStringLiteral("tt0300003"));
        QVERIFY(!queue.containsId(QStringLiteral("tt0300003")));
        // An index past the end gives nothing rather than an entry.
        QVERIFY(!queue.take(5));
    }

    void queueFileKeepsTitlesForNextTime()
    {
        const QString path = TestHome() + QStringLiteral("/queue.tmp");
        TDownloadQueue queue;
        for (int n = 1; n <= 3; ++n) {
            auto movie = std::make_unique<TIMDBMovie>();
            movie->Id = QStringLiteral("tt010000%1").arg(n);
            movie->Title = QStringLiteral("Title %1").arg(n);
            movie->SeqNumber = 10 * n;
            queue.add(std::move(movie));
        }
        QVERIFY(queue.save(path));
        // Removes from the file only the line that matches the second entry, so two of the three
        // titles remain for the next load.
        TDownloadQueue::removeLine(path, QueueLine(queue.at(1)));
        TDownloadQueue again;
        QCOMPARE(again.load(path), 2);
        QCOMPARE(again.at(0).Title, QStringLiteral("Title 1"));
        QCOMPARE(again.at(1).Title, QStringLiteral("Title 3"));
        // The loaded sequence numbers are 10 and 30 (20 went with the removed line), so the
        // largest is 30.
        QCOMPARE(again.largestFileSeqNumber(), 30);
        // A file that does not exist loads no entries and is not an error.
        QCOMPARE(TDownloadQueue().load(TestHome() + QStringLiteral("/missing.tmp")), 0);
    }

    // What a stored-without-asking title must match: the typed title, give or take case, an
    // article at either end, quotes around a series title and runs of blanks.
    void titleMatches_data()
    {
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<QString>("found");
        QTest::addColumn<bool>("matches");
        QTest::newRow("same") << "The Bell Tower"
                              << "The Bell Tower" << true;
        QTest::newRow("case") << "the BELL tower"
                              << "The Bell Tower" << true;
        QTest::newRow("article left out") << "Bell Tower"
                                          << "The Bell Tower" << true;
        QTest::newRow("article added") << "The Glass Harbor"
                                       << "Glass Harbor" << true;
        QTest::newRow("article at the end") << "Bell Tower, The"
                                            << "The Bell Tower" << true;
        QTest::newRow("a and an") << "Quiet Place"
                                  << "A Quiet Place" << true;
        // Matches only because der is passed to TitleMatchArticles in titleMatches below.
        QTest::newRow("the collection's own article") << "Glockenturm"
                                                      << "Der Glockenturm" << true;
        QTest::newRow("quoted series title") << "Hana & Kaze"
                                             << "\"Hana & Kaze\"" << true;
        QTest::newRow("blanks") << "  Bell   Tower "
                                << "The Bell Tower" << true;
        QTest::newRow("longer title") << "Bell Tower"
                                      << "Bell Tower Rising" << false;
        QTest::newRow("part of a title") << "The Bell Tower Rising"
                                         << "Bell Tower" << false;
        // Only articles at either end are dropped, leaving "Tower The Diaries", which differs from
        // "Tower Diaries".
        QTest::newRow("article inside the title counts") << "Tower Diaries"
                                                         << "The Tower The Diaries" << false;
        QTest::newRow("other title") << "The Bell Tower"
                                     << "The Glass Harbor" << false;
        // Two empty titles do not count as a match.
        QTest::newRow("empty") << ""
                               << "" << false;
    }

    void titleMatches()
    {
        QFETCH(QString, wanted);
        QFETCH(QString, found);
        QFETCH(bool, matches);
        QCOMPARE(TitleMatches(wanted, found, TitleMatchArticles({QStringLiteral("der")})), matches);
    }

    // The first matching hit is taken; a year narrows it, and a hit without a year never matches
    // a given year.
    void matchingHit()
    {
        // The hits are kept in this order, because MatchingHit takes the first one that matches.
        std::vector<std::unique_ptr<TIMDBMovie>> hits;
        for (const auto &[id, title, year] :
             {std::tuple{"tt0600006", "Bell Tower Quest", "2005"}, std::tuple{"tt0300003", "The Bell Tower", "1987"},
              std::tuple{"tt0700007", "The Bell Tower", "2012"}, std::tuple{"tt0200002", "Bell Tower", ""}}) {
            auto movie = std::make_unique<TIMDBMovie>();
            movie->Id = QLatin1String(id);
            movie->Title = QLatin1String(title);
            movie->Year = QLatin1String(year);
            hits.push_back(std::move(movie));
        }
        const QStringList articles = TitleMatchArticles({});
        const auto idOf = [](const TIMDBMovie *movie) { return movie ? movie->Id : QStringLiteral("none"); };
        // "Bell Tower Quest" is skipped because it is a longer title, so the 1987 "The Bell Tower"
        // is the first match.
        QCOMPARE(idOf(MatchingHit(hits, QStringLiteral("bell tower"), QString(), articles)),
                 QStringLiteral("tt0300003"));
        QCOMPARE(idOf(MatchingHit(hits, QStringLiteral("bell tower"), QStringLiteral("2012"), articles)),
                 QStringLiteral("tt0700007"));
        // No hit has the year 1999. The yearless "Bell Tower" matches by title, but a hit without
        // a year never matches a given year.
        QCOMPARE(idOf(MatchingHit(hits, QStringLiteral("bell tower"), QStringLiteral("1999"), articles)),
                 QStringLiteral("none"));
        QCOMPARE(idOf(MatchingHit(hits, QStringLiteral("Bell Tower Rising"), QString(), articles)),
                 QStringLiteral("none"));
        // An empty hit list gives a null pointer, shown here as "none".
        QCOMPARE(idOf(MatchingHit({}, QStringLiteral("bell tower"), QString(), articles)), QStringLiteral("none"));
    }
};

RN_TEST_MAIN(TestTitleSearch)
#include "tst_titlesearch.moc"
