/*
 * Checks the outside sources without a network: the addresses they build and how their parsers
 * read answers. Each service gets a PageFetcher from tableFetcher, which answers from a fixed map
 * of address to page text and records each address asked for. A test can therefore compare both
 * what was parsed and exactly what would have been requested. The FixtureServer's base address
 * fills the season page definition installed in initTestCase, and the address tests compare
 * against that base.
 */
#include "TestSupport.h"

#include "OnlineTestSupport.h"
#include "online/BarcodeService.h"
#include "online/TitleSite.h"
#include "online/TitleSubPages.h"
#include "online/TranslationService.h"
#include "online/UpdateServer.h"

// The outside sources without the network: the addresses they build and the pure parsers of their
// answers, fed from a table of pages instead of a connection.
class TestSources : public QObject
{
    Q_OBJECT

    std::unique_ptr<FixtureServer> server;

    // A fetcher that answers from pages and records every address asked for.
    static PageFetcher tableFetcher(const QMap<QString, QString> &pages, QStringList *asked)
    {
        // Captures the page map by value and the list by pointer, so the caller's list must
        // outlive the fetcher. An address missing from the map gets an empty string, which the
        // parsers receive as an empty page.
        return [pages, asked](const QString &address) {
            *asked << address;
            return pages.value(address);
        };
    }

private slots:
    void initTestCase()
    {
        server = StartFixtureServer();
        // The season address pattern points at this server. %s takes the title id, and the tests
        // below expect ?season=N after it.
        InstallFixtureDefinitions(*server, {{QStringLiteral("IMDB_SEASON_URL="), server->baseUrl() + "/season/%s/"}});
    }

    void seasonPageAddress()
    {
        const TitleSite site(Definitions(), {});
        QCOMPARE(site.SeasonPageAddress(QStringLiteral("tt0600006"), 3),
                 server->baseUrl() + "/season/tt0600006/?season=3");
        // A bare number gets the tt prefix and an eight-digit id is kept whole. For example,
        // 600006 with season 1 gives <base>/season/tt0600006/?season=1.
        QCOMPARE(site.SeasonPageAddress(QStringLiteral("600006"), 1),
                 server->baseUrl() + "/season/tt0600006/?season=1");
        QCOMPARE(site.SeasonPageAddress(QStringLiteral("tt12345678"), 1),
                 server->baseUrl() + "/season/tt12345678/?season=1");
    }

    void episodeWithoutInnerMarkersEndsTheList()
    {
        // An episode start without title, date or plot markers must not keep the reader turning.
        const QString page = QStringLiteral("<article class=\"sc-a\">nothing inside</article>");
        // Must return an empty list at once. A reader that looped on the unfinished episode would
        // hang the test instead of failing it.
        QVERIFY(ParseSeasonEpisodes(page, 1, Definitions()).isEmpty());
    }

    void seasonEpisodesFromAFetchedPage()
    {
        QFile file(FixtureRoot() + QStringLiteral("/season/tt0600006/index.html"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString address = server->baseUrl() + QStringLiteral("/season/tt0600006/?season=2");
        QStringList asked;
        // The map holds only the season 2 address, so any other address the site built would get
        // an empty page and the counts below would fail.
        const TitleSite site(Definitions(), tableFetcher({{address, QString::fromUtf8(file.readAll())}}, &asked));
        const QList<TSeasonEpisode> episodes = site.FetchSeasonEpisodes(QStringLiteral("tt0600006"), 2);
        // Exactly one fetch for one season page.
        QCOMPARE(asked, QStringList{address});
        QCOMPARE(episodes.size(), 10);
        QCOMPARE(episodes.at(1).Name, QStringLiteral("S2.E2 ∙ Arrival & Departure"));
        QCOMPARE(episodes.at(1).AirDate, QStringLiteral("2010-09-07"));
        // The third episode has no air date on the page and gets 1899-12-30, the empty date.
        QCOMPARE(episodes.at(2).AirDate, QStringLiteral("1899-12-30"));
        QCOMPARE(episodes.at(1).Plot, QStringLiteral("The crew faces trial number 2."));
        // tt0600007 is not in the map, so its empty page yields no episodes.
        QVERIFY(site.FetchSeasonEpisodes(QStringLiteral("tt0600007"), 1).isEmpty());
    }

    void translationPieces_data()
    {
        QTest::addColumn<int>("words");
        QTest::addColumn<int>("pieces");
        QTest::addColumn<int>("wordsInFirst");

        QTest::newRow("short") << 5 << 1 << 5;
        QTest::newRow("exactly one piece") << 140 << 1 << 140;
        // With at most 140 words per piece, 141 words give 140 and 1; 300 words give 140, 140 and
        // 20.
        QTest::newRow("one word over") << 141 << 2 << 140;
        QTest::newRow("three pieces") << 300 << 3 << 140;
    }

    void translationPieces()
    {
        QFETCH(int, words);
        QFETCH(int, pieces);
        QFETCH(int, wordsInFirst);
        QStringList text;
        for (int i = 0; i < words; ++i)
            text << QStringLiteral("w%1").arg(i);
        const QStringList result = SplitIntoTranslationPieces(text.join(QLatin1Char(' ')), 140);
        QCOMPARE(result.size(), pieces);
        QCOMPARE(result.first().split(QLatin1Char(' ')).size(), wordsInFirst);
        // Joining the pieces with spaces gives back the text, so no word is lost or split at a
        // cut.
        QCOMPARE(result.join(QLatin1Char(' ')), text.join(QLatin1Char(' ')));
    }

    // A source whose address the definitions (or settings) leave empty asks for nothing.
    void unconfiguredSourcesMakeNoRequest()
    {
        // An empty marker table leaves every address unset.
        MarkerTable none;
        QStringList asked;
        const PageFetcher fetcher = tableFetcher({}, &asked);
        QCOMPARE(BarcodeService(none, fetcher).ProductTitle(QStringLiteral("012345678905")), QString());
        QCOMPARE(TranslationService(none, fetcher).Translate(QStringLiteral("Hello"), QStringLiteral("tl=es")),
                 QStringLiteral("Hello"));
        // With no base address the update server gives no version at all, not 0.
        QVERIFY(!UpdateServer(QString(), none, fetcher).LatestDefinitionsVersion().has_value());
        QCOMPARE(TitleSite(none, fetcher).FetchSubPage(DefKey::IMDB_TRIVIA_URL, QStringLiteral("tt0100001")),
                 QString());
        // None of the four calls reached the fetcher.
        QVERIFY(asked.isEmpty());
    }

    void versionDocument_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<int>("latest"); // -1: no document
        QTest::newRow("newer file") << "<rnz><version><LatestMDD2File>7</LatestMDD2File></version></rnz>" << 7;
        // A version that is not a number reads as 0. Text that is not XML, or is empty, gives no
        // value, which value_or maps to -1.
        QTest::newRow("not a number") << "<rnz><version><LatestMDD2File>x</LatestMDD2File></version></rnz>" << 0;
        QTest::newRow("not XML") << "<html><body>Gateway timeout" << -1;
        QTest::newRow("empty") << "" << -1;
    }

    void versionDocument()
    {
        QFETCH(QString, document);
        QFETCH(int, latest);
        QStringList asked;
        const UpdateServer updates(
            QStringLiteral("http://updates.invalid"), Definitions(),
            tableFetcher({{"http://updates.invalid/reelnest/rnzversion.xml", document}}, &asked));
        QCOMPARE(updates.LatestDefinitionsVersion().value_or(-1), latest);
        // The version file address is the base plus a fixed path, asked for once even when the
        // answer is unusable.
        QCOMPARE(asked, QStringList{"http://updates.invalid/reelnest/rnzversion.xml"});
    }
};

RN_TEST_MAIN(TestSources)
#include "tst_sources.moc"
