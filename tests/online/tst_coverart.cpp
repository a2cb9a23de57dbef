/*
 * Tests the cover-art and shop product-data code in-process rather than through the tool: the
 * choice of shop site, title matching, reading a shop result page into COVER_TEMP, the
 * DownloadCoverArt command and UpdateFromAmazon. A TDM1 creates the test database once. Before
 * every test, init clears the settings, reinstalls the fixture definitions, empties the server's
 * routes and requests and deletes rows from the tables these tests write. The server's "/s" route
 * answers the shop search with a fixture page whose {{BASE}} is replaced by the server's address.
 * Hooks stand in for the selection window, the status bar and the error box, so their calls can be
 * counted.
 */
#include "TestSupport.h"

#include "OnlineTestSupport.h"
#include "core/GlobalFunctions.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "database/ImageStore.h"
#include "online/CoverArt.h"
#include "online/IMDBHelperClassUnit.h"

#include <QImage>

class TestCoverArt : public QObject
{
    Q_OBJECT

    RecordingUserInterface ui;
    TDM1 dm;
    std::unique_ptr<FixtureServer> server;

    FbConnection &db() { return dm.MainConnection; }
    void sql(const QString &statement) { FbQuery::execute(db(), statement); }
    QVariant scalar(const QString &select) { return FbQuery::scalar(db(), select); }
    int count(const QString &table) { return scalar(QStringLiteral("select count(*) from ") + table).toInt(); }

    // The shop's search answers with the fixture page file.
    void answerSearchWith(const QString &file)
    {
        // The file is named relative to the fixture folder, for example "shop/single.html".
        QFile page(FixtureRoot() + QLatin1Char('/') + file);
        QVERIFY(page.open(QIODevice::ReadOnly));
        FixtureServer::Response answer;
        // {{BASE}} is replaced so that the page's links and pictures lead back to this server.
        answer.body = page.readAll().replace("{{BASE}}", server->baseUrl().toUtf8());
        // The route holds until init clears routes before the next test.
        server->setRoute(QStringLiteral("/s"), answer);
    }
    void addMedium(int id, const QString &title, int mediaType = 0)
    {
        // MEDIA, MEDIA_GFX and MOVIE share one id; QuotedStr quotes the title for SQL. The
        // production year is always '2011'.
        sql(QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE, MEDIATYPE_ID) values (%1, %2, %3)")
                .arg(id)
                .arg(QuotedStr(title))
                .arg(mediaType));
        // The MEDIA_GFX row is where a medium's front cover is later looked for.
        sql(QStringLiteral("insert into MEDIA_GFX (MEDIA_ID) values (%1)").arg(id));
        sql(QStringLiteral("insert into MOVIE (MEDIA_ID, MOVIE_ID, TITLE, PRODUCTIONYEAR) values (%1, %1, %2, '2011')")
                .arg(id)
                .arg(QuotedStr(title)));
        // Committed so that the code under test, working on the same connection, sees the rows as
        // committed.
        db().commitRetaining();
    }
    QList<CoverRecord> record(int key, const QString &title)
    {
        // A list with a single record; tests join two such lists with + when they need more.
        CoverRecord r;
        r.key = key;
        r.title = title;
        return {r};
    }

private slots:
    void initTestCase()
    {
        ForceDataFolders();
        LoadNumberedLanguageTexts();
        server = StartFixtureServer();
        ConnectImageDownloader();
        QVERIFY(dm.CreateRNZDB(TestDatabasePath(QStringLiteral("coverart")), false, true, false));
    }

    void init()
    {
        // Settings are cleared, so a value written by one row, such as "Amazon Site" or
        // "MultipleOnly", does not carry into the next row.
        ClearSettings();
        InstallFixtureDefinitions(*server);
        server->clearRoutes();
        server->clearRequests();
        ui.messages.clear();
        // Rows are deleted from every table these tests write, FORMAT first, then committed.
        for (const char *table : {"FORMAT", "MOVIE", "MEDIA_GFX", "MEDIA", "WANTLIST", "COVER_TEMP"})
            sql(QStringLiteral("delete from ") + QLatin1String(table));
        db().commitRetaining();
    }

    void shopSiteByOptionOrLanguage_data()
    {
        QTest::addColumn<int>("site");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("code");
        // -1 leaves "Amazon Site" unwritten, so the interface language decides; "German" and
        // "italian" show that either case is accepted.
        QTest::newRow("unset, German interface") << -1 << "German"
                                                 << "de";
        QTest::newRow("unset, Italian interface") << -1 << "italian"
                                                  << "it";
        QTest::newRow("unset, English interface") << -1 << "english"
                                                  << "com";
        // A written site wins over the language: 4 gives "ca" even with a German interface, while
        // 9 is out of range and falls back to "com".
        QTest::newRow("Canada chosen") << 4 << "German"
                                       << "ca";
        QTest::newRow("out of range") << 9 << "english"
                                      << "com";
    }

    void shopSiteByOptionOrLanguage()
    {
        QFETCH(int, site);
        QFETCH(QString, language);
        QFETCH(QString, code);
        if (site >= 0)
            WriteSettingInteger(QStringLiteral("Amazon Site"), QStringLiteral("Options"), site);
        WriteSettingString(QStringLiteral("Language"), QString(), language);
        QCOMPARE(AmazonSite(), code);
        // "com" has an address of its own; the others put their code into theirs.
        const QString address = ShopSearchAddress(QStringLiteral("Glass Harbor"), code, code);
        QVERIFY2(address.endsWith(QLatin1String("k=Glass%20Harbor")), qPrintable(address));
        QCOMPARE(address.contains(QLatin1String("i=movies-tv")), code == QLatin1String("com"));
    }

    void titlesMatch_data()
    {
        QTest::addColumn<QString>("found");
        QTest::addColumn<bool>("match");
        // "alien " matches "Alien", so case and a trailing blank do not matter; a bracket or a
        // number after the title is accepted, while extra letters or another word are not.
        QTest::newRow("the same") << "alien " << true;
        QTest::newRow("a bracket after it") << "Alien (Special Edition)" << true;
        QTest::newRow("a number after it") << "Alien 3" << true;
        QTest::newRow("one letter more") << "Aliens" << false;
        QTest::newRow("another word after it") << "Alien Resurrection" << false;
        QTest::newRow("another title") << "Predator" << false;
    }

    void titlesMatch()
    {
        QFETCH(QString, found);
        QFETCH(bool, match);
        QCOMPARE(TitlesMatch(QStringLiteral("Alien"), found), match);
    }

    // The result list holds three results; the second shows the shop's picture for a missing image.
    void theNoImagePictureIsLeftOut()
    {
        const QString address = server->baseUrl() + QStringLiteral("/s?k=x");
        QFile file(FixtureRoot() + QStringLiteral("/s/index.html"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll()).replace(QStringLiteral("{{BASE}}"), server->baseUrl());
        // Three results are on the page and two are kept, numbered 1 and 2 in COVER_TEMP.
        QCOMPARE(FillCoverCandidates(db(), text, address), 2);
        QCOMPARE(SelectColumn(db(), QStringLiteral("select AUTOINDEX from COVER_TEMP order by AUTOINDEX")),
                 (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
        // The second kept result's address is its product page on this server.
        QCOMPARE(scalar("select FRONTCOVER_URL from COVER_TEMP where AUTOINDEX = 2").toString(),
                 server->baseUrl() + QStringLiteral("/dp/B0GLASS002"));
        // The full-size picture was fetched, not the small one.
        bool fullSize = false;
        // Any request for the full-size picture's path counts.
        for (const FixtureServer::Request &request : server->requests())
            fullSize = fullSize || request.path == QLatin1String("/images/I/61glassHarborBluRay.jpg");
        QVERIFY(fullSize);
        QImage picture;
        // The blob stored for the first result must decode as a JPEG that can be shown.
        QCOMPARE(DecodeJpegField(scalar("select FRONTCOVER_BLOB from COVER_TEMP where AUTOINDEX = 1"), &picture),
                 JpegField::Show);
    }

    // The command: a single picture is taken directly with "MultipleOnly"; without it, or with two
    // pictures, the selection window opens; no result names the record in the status bar; a picture
    // that is no JPEG is never offered nor stored.
    void downloadCommand_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("multipleOnly");
        QTest::addColumn<bool>("wishList");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("windows");
        QTest::addColumn<QString>("status");
        // Each row sets the covers stored, the selection windows opened and the status text; an
        // empty text means the status hook was never called.
        QTest::newRow("one picture taken directly") << "shop/single.html" << true << false << 1 << 0 << "";
        QTest::newRow("one picture for a wanted item") << "shop/single.html" << true << true << 1 << 0 << "";
        QTest::newRow("one picture, asked") << "shop/single.html" << false << false << 0 << 1 << "";
        QTest::newRow("two pictures") << "s/index.html" << true << false << 0 << 1 << "";
        QTest::newRow("no result") << "shop/noresult.html" << true << false << 0 << 0 << "T109 (1/1)";
        QTest::newRow("no JPEG") << "shop/not-a-picture.html" << true << false << 0 << 0 << "T109 (1/1)";
    }

    void downloadCommand()
    {
        QFETCH(QString, page);
        QFETCH(bool, multipleOnly);
        QFETCH(bool, wishList);
        QFETCH(int, stored);
        QFETCH(int, windows);
        QFETCH(QString, status);
        answerSearchWith(page);
        WriteSettingBool(QStringLiteral("MultipleOnly"), QStringLiteral("Cover Select"), multipleOnly);
        addMedium(1, QStringLiteral("Copper Orchard"));
        // A wanted item with the same title, key 7, gives the wanted-item target a record of its
        // own.
        sql("insert into WANTLIST (AUTOINDEX, PRIORITY, TITLE) values (7, 1, 'Copper Orchard')");
        db().commitRetaining();

        int opened = 0;
        QString statusText;
        CoverDownloadHooks hooks;
        // The choose hook stands for the selection window and only counts how often it would open.
        hooks.choose = [&opened](const CoverRecord &) { ++opened; };
        hooks.statusText = [&statusText](const QString &text) { statusText = text; };
        // The record key is 7 for the wanted item and 1 for the medium.
        const CoverDownloadResult result =
            DownloadCoverArt(db(), wishList ? CoverTarget::WantedItem : CoverTarget::Medium,
                             record(wishList ? 7 : 1, QStringLiteral("Copper Orchard")), hooks);
        // Whatever the command left uncommitted is discarded here, so the checks below see only
        // what it committed.
        db().rollbackRetaining();

        QCOMPARE(result.stored, stored);
        QCOMPARE(opened, windows);
        QCOMPARE(statusText, status);
        QVERIFY(!result.failed);
        // A cover goes to MEDIA_GFX for a medium and to WANTLIST for a wanted item, and never to
        // both.
        QCOMPARE(HasFrontCover(db(), 1), stored > 0 && !wishList);
        QCOMPARE(!scalar("select FRONTCOVER_BLOB from MEDIA_GFX where MEDIA_ID = 1").isNull(), stored > 0 && !wishList);
        QCOMPARE(!scalar("select FRONTCOVER_BLOB from WANTLIST where AUTOINDEX = 7").isNull(), stored > 0 && wishList);
    }

    // A shop that cannot be reached ends the command with one error box; a repeated "503" is reported
    // only the first time.
    void aFailedSearchEndsTheCommand()
    {
        FixtureServer::Response unavailable;
        unavailable.status = 503;
        // Every search gets a 503 answer.
        server->setRoute(QStringLiteral("/s"), unavailable);
        addMedium(1, QStringLiteral("One"));
        addMedium(2, QStringLiteral("Two"));
        QStringList boxes;
        CoverDownloadHooks hooks;
        hooks.errorBox = [&boxes](const QString &, const QString &, const QString &detail) { boxes << detail; };
        // Two records, yet one request and one box: the command ends at the first failed search.
        QList<CoverRecord> records = record(1, QStringLiteral("One")) + record(2, QStringLiteral("Two"));
        CoverDownloadResult result = DownloadCoverArt(db(), CoverTarget::Medium, records, hooks);
        QVERIFY(result.failed);
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes.constFirst().contains(QLatin1String("503")));
        QCOMPARE(server->requests().size(), 1);
        // A second run fails again, but the same 503 opens no second box.
        result = DownloadCoverArt(db(), CoverTarget::Medium, records, hooks);
        QVERIFY(result.failed);
        QCOMPARE(boxes.size(), 1);
    }

    // The product data: a Blu-ray medium takes the Blu-ray result, a DVD the first that matches,
    // and a Blu-ray medium falls back to every result when none is a Blu-ray; studio, release date,
    // plot and outline, aspect ratio and cover are stored.
    void productDataOfTheMatchingResult_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("mediaType");
        QTest::addColumn<QString>("studio");
        QTest::addColumn<QDate>("released");
        QTest::addColumn<QString>("ratio");
        // One result page gives different studio, release date and aspect ratio depending on
        // whether the medium is a DVD or a Blu-ray.
        QTest::newRow("DVD") << "s/index.html"
                             << "The Glass Harbor"
                             << "2011"
                             << "DVD"
                             << "Harborlight Pictures" << QDate(2012, 3, 31) << "1.85:1";
        QTest::newRow("Blu-ray") << "s/index.html"
                                 << "The Glass Harbor"
                                 << "2011"
                                 << "Blu-ray"
                                 << "Harborlight Pictures HD" << QDate(2013, 4, 2) << "2.39:1";
        // single.html lists no Blu-ray, so the Blu-ray medium takes its data from the results it
        // does list.
        QTest::newRow("Blu-ray, none listed") << "shop/single.html"
                                              << "Copper Orchard"
                                              << "1998"
                                              << "Blu-ray"
                                              << "Orchard Films" << QDate(1998, 1, 1) << "1.33:1";
    }

    void productDataOfTheMatchingResult()
    {
        QFETCH(QString, page);
        QFETCH(QString, title);
        QFETCH(QString, year);
        QFETCH(QString, mediaType);
        QFETCH(QString, studio);
        QFETCH(QDate, released);
        QFETCH(QString, ratio);
        answerSearchWith(page);
        // The media type id is looked up by its name, and a positive id shows that the name exists
        // in MEDIATYPE.
        const int type =
            scalar(QStringLiteral("select MEDIATYPE_ID from MEDIATYPE where NAME = ") + QuotedStr(mediaType)).toInt();
        QVERIFY(type > 0);
        addMedium(1, title, type);
        // Arguments: the title and year to search for, the media type, and movie 1 as the target.
        UpdateFromAmazon(db(), title, year, type, 1);
        db().commitRetaining();

        const QVariantMap movie = SelectRow(db(), QStringLiteral("select * from MOVIE where MOVIE_ID = 1"));
        QCOMPARE(movie.value("STUDIO").toString(), studio);
        QCOMPARE(movie.value("RELEASEDATE").toDateTime().date(), released);
        QVERIFY(!movie.value("PLOT").toString().isEmpty());
        // The outline must end with a period.
        QVERIFY(movie.value("PLOTOUTLINE").toString().endsWith(QLatin1Char('.')));
        // The aspect ratio is stored as a FORMAT row and read back through the FORMATLIST name.
        QCOMPARE(scalar("select l.NAME from FORMAT f join FORMATLIST l on l.FORMAT_ID = f.FORMAT_ID where "
                        "f.MOVIE_ID = 1")
                     .toString(),
                 ratio);
        QVERIFY(HasFrontCover(db(), 1));
    }

    // A title the shop lists in another year, or not at all, leaves the movie as it was.
    void noMatchChangesNothing()
    {
        answerSearchWith(QStringLiteral("s/index.html"));
        addMedium(1, QStringLiteral("The Glass Harbor"));
        // The first call's year does not match the listing, and the second call's title is not
        // listed at all; both target movie 1.
        UpdateFromAmazon(db(), QStringLiteral("The Glass Harbor"), QStringLiteral("1950"), 0, 1);
        UpdateFromAmazon(db(), QStringLiteral("Another Title"), QStringLiteral("2011"), 0, 1);
        db().commitRetaining();
        QCOMPARE(scalar("select STUDIO from MOVIE where MOVIE_ID = 1").toString(), QString());
        // No studio and no cover show that neither call changed the movie.
        QVERIFY(!HasFrontCover(db(), 1));
    }
};

RN_TEST_MAIN(TestCoverArt)
#include "tst_coverart.moc"
