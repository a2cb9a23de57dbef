/*
 * Tests completing a person in two halves. First, ParsePersonBirthYear, ParsePersonPictureAddress
 * and ParsePersonTrivia run on small inline pages with the hand-made markers() table. Then
 * DownloadPersonInfo and DownloadPersonsInfo write into the PERSON table of a database created for
 * this test, fetching pages and pictures from the fixture server. init reinstalls the fixture
 * definitions and clears routes, recorded requests, messages and the busy-site flag, so each test
 * serves its own picture. DownloadPersonInfo leaves the commit to its caller, so those tests end
 * with a rollback.
 */
#include "TestSupport.h"

#include "OnlineTestSupport.h"
#include "core/GlobalFunctions.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "online/HttpClient.h"
#include "online/IMDBHelperClassUnit.h"
#include "online/PersonDownload.h"

namespace {

// Used by the reader tests only; the downloads pass no table and rely on the definitions init
// installs.
MarkerTable markers()
{
    MarkerTable m;
    m.set(DefKey::IMDB_PERSONPAGE_YEAR_TAG, QStringLiteral("data-testid=\"birthdate\""));
    m.set(DefKey::IMDB_PERSONPAGE_IMAGE_HEAD_TAG, QStringLiteral("data-testid=\"poster\""));
    m.set(DefKey::IMDB_PERSONPAGE_IMAGE_BOTTOM_TAG, QStringLiteral("</div>"));
    m.set(DefKey::IMDB_PERSONPAGE_IMAGE_START_TAG, QStringLiteral("src=\""));
    m.set(DefKey::IMDB_PERSONPAGE_IMAGE_END_TAG, QStringLiteral("\""));
    // Either of these addresses counts as no photo: the section is found but the address comes
    // back empty.
    m.set(DefKey::IMDB_PERSONPAGE_IGNORE_URL, QStringLiteral("https://img.example/no-photo.png"));
    m.set(DefKey::IMDB_PERSON_IGNORE2_URL, QStringLiteral("https://img.example/no-photo-2.png"));
    // Size codes looked for in a picture address when it is rewritten to a new height; the row
    // "resized to 180 high" exercises them.
    m.set(DefKey::IMDB_PERSON_IMAGE_Y, QStringLiteral("UY"));
    m.set(DefKey::IMDB_PERSON_IMAGE_X, QStringLiteral("UX"));
    m.set(DefKey::IMDB_PERSON_IMAGE_CENTER, QStringLiteral("CR"));
    m.set(DefKey::IMDB_PERSONTRIVIA_HEAD_TAG, QStringLiteral("<ul id=\"trivia\">"));
    m.set(DefKey::IMDB_PERSONTRIVIA_BOTTOM_TAG, QStringLiteral("</ul>"));
    // Each item runs from "<li" to "</li>", so attributes such as class="item" fall inside the
    // item; the expected text shows the reader drops them with the rest of the markup.
    m.set(DefKey::IMDB_PERSONTRIVIA_START_TAG, QStringLiteral("<li"));
    m.set(DefKey::IMDB_PERSONTRIVIA_END_TAG, QStringLiteral("</li>"));
    return m;
}

} // namespace

// Completing a person from the person's pages: the pure readers with small pages, then the download
// into a collection against the fixture server.
class TestPersonDownload : public QObject
{
    Q_OBJECT

    RecordingUserInterface ui;
    // A data module of its own, whose database initTestCase creates; every query and download here
    // goes through its MainConnection.
    TDM1 dm;
    std::unique_ptr<FixtureServer> server;

    QVariant scalar(const QString &select) { return FbQuery::scalar(dm.MainConnection, select); }
    QVariantMap person(int key)
    {
        return SelectRow(dm.MainConnection, QStringLiteral("select * from PERSON where PERSON_ID = %1").arg(key));
    }
    void addPerson(int key, const QString &imdbId)
    {
        // An empty number is written as NULL; the number goes into the statement unquoted.
        FbQuery::execute(dm.MainConnection, QStringLiteral("insert into PERSON (PERSON_ID, NAME, IMDBID) values (%1, "
                                                           "'Person %1', %2)")
                                                .arg(key)
                                                .arg(imdbId.isEmpty() ? QStringLiteral("NULL") : imdbId));
    }
    void servePicture(const QByteArray &bytes)
    {
        FixtureServer::Response picture;
        picture.contentType = "image/jpeg";
        picture.body = bytes;
        // The picture route used by the downloads of number 123.
        server->setRoute(QStringLiteral("/people/nm0000123.jpg"), picture);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(PrepareTestCase());
        server = StartFixtureServer();
        ConnectImageDownloader();
        QVERIFY(dm.CreateRNZDB(TestDatabasePath(QStringLiteral("persondownload")), false, true, false));
    }

    void init()
    {
        ClearSettings();
        InstallFixtureDefinitions(*server);
        // Cleared so that each test's route and request checks see only its own. The busy-site
        // flag is reset so the busy site can be reported again.
        server->clearRoutes();
        server->clearRequests();
        ui.messages.clear();
        BusySiteReported() = false;
    }

    // --- The readers ---

    void birthYears_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<bool>("taken");
        QTest::newRow("1899") << "1899" << true;
        QTest::newRow("2024") << "2024" << true;
        QTest::newRow("999") << "999" << false;
        QTest::newRow("3001") << "3001" << false;
        QTest::newRow("1000 itself") << "1000" << false;
        // Four characters are taken as they stand: "2abc" passes though it is not digits, while
        // 999, 1000 and 3001 are refused.
        QTest::newRow("four characters between, not digits") << "2abc" << true;
        QTest::newRow("empty") << "" << false;
    }

    void birthYears()
    {
        QFETCH(QString, year);
        QFETCH(bool, taken);
        const QString page = QStringLiteral("<p data-testid=\"birthdate\"><b>%1</b></p>").arg(year);
        // The year is the text between the first ">" and the first "<" after the marker.
        const QString direct = QStringLiteral("<p data-testid=\"birthdate\">%1</p>").arg(year);
        QCOMPARE(ParsePersonBirthYear(direct, markers()).has_value(), taken);
        if (taken)
            QCOMPARE(*ParsePersonBirthYear(direct, markers()), year);
        // In page the year sits inside a <b>, so the text between the first ">" and "<" is empty
        // and no year is read.
        QVERIFY(!ParsePersonBirthYear(page, markers()));
    }

    void pictureAddresses_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("section");
        QTest::addColumn<QString>("address");
        // No poster section gives no value; a section whose picture is a no-photo address gives an
        // empty one.
        QTest::newRow("none") << "<p>nothing</p>" << false << "";
        QTest::newRow("no photo")
            << "<p><div data-testid=\"poster\"><img src=\"https://img.example/no-photo.png\"></div>" << true << "";
        QTest::newRow("no photo 2") << "<p><div data-testid=\"poster\"><img src=\"https://img.example/no-photo-2.png\">"
                                    << true << "";
        QTest::newRow("plain") << "<p><div data-testid=\"poster\"><img src=\"https://img.example/a.jpg\"></div>" << true
                               << "https://img.example/a.jpg";
        // Asked for height 180, the UY317 size becomes UY180 and the CR crop numbers change with
        // it.
        QTest::newRow("resized to 180 high")
            << "<p><div data-testid=\"poster\"><img src=\"https://img.example/a._V1_UY317CR10,0,214,317_.jpg\"></div>"
            << true << "https://img.example/a._V1_UY180_CR5,0,135,180_.jpg";
    }

    void pictureAddresses()
    {
        QFETCH(QString, page);
        QFETCH(bool, section);
        QFETCH(QString, address);
        const std::optional<QString> read = ParsePersonPictureAddress(page, markers(), 180);
        QCOMPARE(read.has_value(), section);
        QCOMPARE(read.value_or(QString()), address);
    }

    void triviaTakesTheFirst21Items()
    {
        QString page = QStringLiteral("<h2>Trivia</h2><ul id=\"trivia\">");
        for (int i = 1; i <= 25; ++i)
            page += QStringLiteral("<li class=\"item\">Item %1 &amp; <i>more</i></li>").arg(i);
        // The list after </ul> lies past the bottom tag and is never read.
        page += QStringLiteral("</ul><ul><li>not trivia</li></ul>");
        // The items come back as one string, separated by CR LF twice.
        const QStringList items =
            ParsePersonTrivia(page, markers()).value_or(QString()).split(QStringLiteral("\r\n\r\n"));
        QCOMPARE(items.size(), 21);
        // Inner tags are removed and &amp; is decoded.
        QCOMPARE(items.first(), QStringLiteral("Item 1 & more"));
        QCOMPARE(items.last(), QStringLiteral("Item 21 & more"));
        // An empty list gives no value rather than an empty string.
        QVERIFY(!ParsePersonTrivia(QStringLiteral("<ul id=\"trivia\"></ul>"), markers()));
    }

    // --- The download ---

    void personIsCompletedFromThePages()
    {
        servePicture(NoisyJpeg(200, 300));
        addPerson(1, QStringLiteral("123"));
        QVERIFY(DownloadPersonInfo(dm.MainConnection, 1));
        // The number went out padded to seven digits.
        bool padded = false;
        // A single request to the padded path is enough; other requests may also have been made.
        for (const FixtureServer::Request &request : server->requests())
            padded = padded || request.path == QLatin1String("/name/nm0000123/");
        QVERIFY(padded);
        const QVariantMap row = person(1);
        QCOMPARE(row.value("BIRTHYEAR").toString(), QStringLiteral("1962"));
        // The biography's lines are joined by CR LF.
        QCOMPARE(row.value("BIO").toString(),
                 QStringLiteral("Anne O'Hara was born in Cork.\r\nShe moved to Paris in 1985."));
        const QStringList trivia = row.value("TRIVIA").toString().split(QStringLiteral("\r\n\r\n"));
        QCOMPARE(trivia.size(), 21);
        QCOMPARE(trivia.first(), QStringLiteral("Trivia item 1 & more linked."));
        QImage picture;
        QVERIFY(picture.loadFromData(row.value("PICTURE").toByteArray()));
        // Shrunk to 350 at most either way.
        QVERIFY(picture.height() <= 350 && picture.width() <= 350);
        // The caller commits: the writes are in the open transaction.
        dm.MainConnection.rollbackRetaining();
        // The person's own insert was not committed either, so after the rollback no birth year is
        // found.
        QVERIFY(person(1).value("BIRTHYEAR").toString().isEmpty());
    }

    void anEmptyPictureStoresNoPicture()
    {
        // An empty body is not an image: no picture is stored, yet the birth year still is, and no
        // cast_temp.jpg is left in the temp folder.
        servePicture(QByteArray());
        addPerson(2, QStringLiteral("123"));
        // A birth year set beforehand is overwritten by the one from the page.
        FbQuery::execute(dm.MainConnection, QStringLiteral("update PERSON set BIRTHYEAR = '1900' where PERSON_ID = 2"));
        QVERIFY(DownloadPersonInfo(dm.MainConnection, 2));
        const QVariantMap row = person(2);
        QVERIFY(row.value("PICTURE").isNull());
        QCOMPARE(row.value("BIRTHYEAR").toString(), QStringLiteral("1962"));
        QVERIFY(!QFile::exists(GetTempFolder() + QStringLiteral("cast_temp.jpg")));
        dm.MainConnection.rollbackRetaining();
    }

    void nothingIsWrittenWithoutANumberOrTheSections_data()
    {
        QTest::addColumn<QString>("imdbId");
        // No number is stored as NULL and 0 counts as no number; for 456 the server sends a page
        // without the person sections.
        QTest::newRow("no number") << "";
        QTest::newRow("number 0") << "0";
        QTest::newRow("page without the sections") << "456";
    }

    void nothingIsWrittenWithoutANumberOrTheSections()
    {
        QFETCH(QString, imdbId);
        addPerson(3, imdbId);
        FbQuery::execute(dm.MainConnection, QStringLiteral("update PERSON set BIRTHYEAR = '1900' where PERSON_ID = 3"));
        QVERIFY(!DownloadPersonInfo(dm.MainConnection, 3));
        const QVariantMap row = person(3);
        // The birth year set beforehand survives, so a failed download writes nothing.
        QCOMPARE(row.value("BIRTHYEAR").toString(), QStringLiteral("1900"));
        QVERIFY(row.value("BIO").isNull() && row.value("TRIVIA").isNull() && row.value("PICTURE").isNull());
        // Without a usable number, not even the page is requested.
        if (imdbId.toInt() <= 0)
            QVERIFY(server->requests().isEmpty());
        QVERIFY(ui.messages.isEmpty());
        dm.MainConnection.rollbackRetaining();
    }

    void aBusySiteIsReportedOnce()
    {
        // The person page address now points at a route that answers 503.
        InstallFixtureDefinitions(*server,
                                  {{QStringLiteral("IMDB_PERSONPAGE_URL="), server->baseUrl() + "/status/503?%s"}});
        addPerson(4, QStringLiteral("123"));
        addPerson(5, QStringLiteral("124"));
        QVERIFY(!DownloadPersonsInfo(dm.MainConnection, {4, 5}));
        // Both persons fail on the busy site, but only one message is shown and the batch returns
        // false.
        QCOMPARE(ui.messages.size(), 1);
        QVERIFY(person(4).value("BIRTHYEAR").toString().isEmpty());
    }

    void manyPersonsAreCommittedOnce()
    {
        servePicture(NoisyJpeg(100, 150));
        addPerson(6, QStringLiteral("123"));
        addPerson(7, QStringLiteral("456"));
        // The inserts are committed first, so the rollback after the batch removes only what the
        // batch itself left uncommitted.
        dm.MainConnection.commitRetaining();
        // Number 456 has no sections and its person goes first; the batch still returns true and
        // commits person 6.
        QVERIFY(DownloadPersonsInfo(dm.MainConnection, {7, 6}));
        dm.MainConnection.rollbackRetaining();
        QCOMPARE(person(6).value("BIRTHYEAR").toString(), QStringLiteral("1962"));
        QVERIFY(person(7).value("BIRTHYEAR").toString().isEmpty());
    }
};

RN_TEST_MAIN(TestPersonDownload)
#include "tst_persondownload.moc"
