/*
 * Downloads fixture title pages through TIMDBRobot and the TIMDBMovie readers, checking each field
 * read, the settings that steer reading, and how missing markers or odd markup are handled. Every
 * test starts from cleared settings, a fresh FixtureServer serving pages and marker definitions, a
 * RecordingUserInterface and reset online hooks. Every test ends by asserting that no user message
 * was raised. Some slots call the free parsing functions directly on small built pages with
 * Definitions(); others feed a stored page into a bare TIMDBMovie and call single Get methods. Two
 * helpers flatten cast and credits into strings so that whole lists compare at once.
 */
#include "TestSupport.h"

#include "OnlineTestSupport.h"
#include "online/IMDBHelperClassUnit.h"
#include "online/IMDBMovieClassUnit.h"
#include "online/IMDBRobotClassUnit.h"
#include "online/TitlePageParser.h"

namespace {

// Flattens each cast member to "id|name|role" joined by "; ", so a whole list compares as one
// string and a missing role shows as an empty last part.
QString joinedCast(const QList<TIMDBMovieCast> &cast)
{
    QStringList items;
    for (const TIMDBMovieCast &member : cast)
        items << member.MoviePerson.Id + QLatin1Char('|') + member.MoviePerson.Name + QLatin1Char('|') +
                     member.MovieRole;
    return items.join(QStringLiteral("; "));
}

// Flattens each credit to "role id|person id|name"; role 1 is the director, as the ParseCredits
// check with RoleDirector shows.
QString joinedCredits(const QList<TIMDBMovieCast> &credits)
{
    QStringList items;
    for (const TIMDBMovieCast &member : credits)
        items << QString::number(member.Role.Id) + QLatin1Char('|') + member.MoviePerson.Id + QLatin1Char('|') +
                     member.MoviePerson.Name;
    return items.join(QStringLiteral("; "));
}

// Setting names under "Options\\Download" that downloadSwitchesOff turns off all at once.
const char *const kDownloadSwitches[] = {
    "Trivia", "Trailer",       "Theatre Date", "Cover Art", "Genres",      "Runtime", "Country", "Language",
    "Cast",   "Tagline",       "MPAA",         "Crew",      "PlotOutline", "Plot",    "Rating",  "FilmingLocations",
    "Awards", "TechnicalData", "Soundtracks",  "LeadRoles", "Keywords"};

} // namespace

class TestTitleParser : public QObject
{
    Q_OBJECT

    std::unique_ptr<FixtureServer> server;
    // Collects messages shown to the user; cleanup requires it to be empty after each test.
    std::unique_ptr<RecordingUserInterface> ui;

    // A title read the way a movie download reads it.
    std::unique_ptr<TIMDBMovie> download(const QString &id, bool wantedMode = false)
    {
        // The title is preset so that tests can tell whether the page's title replaced it.
        auto movie = std::make_unique<TIMDBMovie>();
        movie->Id = id;
        movie->Title = QStringLiteral("From Search");
        TIMDBRobot robot;
        // A failed fetch is only warned about; the movie is still returned with whatever it holds,
        // and the field checks then report the failure.
        if (!robot.DownloadMovieInformation(*movie, false, wantedMode))
            qWarning("the title page of %s could not be fetched", qPrintable(id));
        return movie;
    }

    // Scans the fixture server's request log for any picture fetch, used to prove that no cover
    // was requested.
    bool imageWasRequested() const
    {
        for (const FixtureServer::Request &request : server->requests()) {
            if (request.path.startsWith(QLatin1String("/images/")))
                return true;
        }
        return false;
    }

private slots:
    void initTestCase() { LoadNumberedLanguageTexts(); }

    void init()
    {
        // Settings are cleared first so that values written by a previous test, such as "Max
        // Cast", do not carry over.
        ClearSettings();
        server = StartFixtureServer();
        ui = std::make_unique<RecordingUserInterface>();
        // The hooks are reset because theDownloadWindowFollowsTheRead installs lambdas that
        // capture a local list by reference; left installed, they would have later downloads write
        // to a list that no longer exists.
        onlineHooks() = OnlineHooks();
        // This runs after the server start because the definitions are installed on that server.
        InstallFixtureDefinitions(*server);
    }

    void cleanup()
    {
        // Any message shown to the user fails the test, so parsing problems must stay silent.
        QCOMPARE(ui->messages.size(), 0);
        ui.reset();
        server.reset();
    }

    void everyPageFieldByField_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("texts"); // title, original title, year, runtime, country, language
        QTest::addColumn<QStringList>("more");  // tagline, certification, rating, theatre date, trailer video
        QTest::addColumn<QString>("genres");
        QTest::addColumn<QString>("plotOutline");
        QTest::addColumn<QString>("cast");
        QTest::addColumn<QString>("credits");
        QTest::addColumn<bool>("cover");

        QTest::newRow("feature film")
            << "tt0100001"
            << QStringList{"The Glass Harbor", "The Glass Harbor", "2011", "118", "United States / Canada / Ireland",
                           "English"}
            << QStringList{"Some doors open only once.", "PG-13", "7.4", "2011-09-09", "vi1234567890"}
            << "Drama|Mystery|Thriller"
            << "A harbour pilot who finds a message sealed in a glass float starts to doubt everything her town "
               "remembers about the night the lighthouse went dark."
            << "nm2000001|Mara Lind|Nell Calder; nm2000002|Owen Hale|Harbourmaster Quinn; nm2000003|Priya "
               "Natarajan|Dr. Asha Rao; nm2000004|Felix Moreau|The Lighthouse Keeper; nm2000005|Greta Holm|Young "
               "Nell; nm2000006|Sam Okafor|Deckhand; nm2000007|Lena Varga|Ferry Passenger"
            << "1|nm1000001|Ada Brennan; 1|nm1000002|Tomas Reyes; 3|nm1000003|Ingrid Sol; 3|nm1000001|Ada Brennan"
            << true;
        QTest::newRow("TV series") << "tt0200002"
                                   << QStringList{"Northwind Station", "Northwind Station", "2015", "52", "Norway",
                                                  "Norwegian"}
                                   << QStringList{"", "TV-14", "8.1", "2015-03-02", ""} << "Drama|Sci-Fi"
                                   << "Six scientists winter at a polar research station while the supply ship that "
                                      "should relieve them stops answering the radio."
                                   << "nm2000010|Jon Eriksen|Commander Lars Vik; nm2000011|Ruth Abara|Dr. Ife Okoro"
                                   << "3|nm1000010|Hanne Dahl" << true;
        QTest::newRow("original title")
            << "tt0300003"
            << QStringList{"The Bell Tower", "Der Glockenturm", "1987", "101", "West Germany / Austria", "German"}
            << QStringList{"Every village has a voice.", "12", "6.9", "1987-10-15", "vi2233445566"} << "Drama|History"
            << "In a village in the Alps, an old bell founder is asked to cast one last bell for a tower that the war "
               "left silent."
            << "nm2000020|Georg Keller|Anton Huber"
            << "1|nm1000020|Klaus Brenner; 3|nm1000021|Ilse Wagner" << true;
        // A page without runtime, country, language, certification, plot, cast, credits or poster:
        // the rating falls back to "0", the theatre date to 1899-12-30, and no cover is fetched.
        QTest::newRow("missing fields")
            << "tt0400004" << QStringList{"Untitled Harbor Project", "Untitled Harbor Project", "2024", "", "", ""}
            << QStringList{"", "", "0", "1899-12-30", ""} << "Documentary"
            << ""
            << ""
            << "" << false;
        // Entities in the page are decoded, except "&#8211;", which lies above 256 and stays as
        // written.
        QTest::newRow("entities and non-Latin names")
            << "tt0500005" << QStringList{"Hana & Kaze", "花と風", "2003", "107", "Japan / France", "Japanese"}
            << QStringList{"Love grows & blows!", "PG", "7.8", "2003-10-11", ""} << "Romance|Drama"
            << "Two rival florists on one Kyoto street: \"Hana\" and \"Kaze\" & their families <all of them> &#8211; "
               "learn that O'Brien's café is for sale."
            << "nm2000030|田中 千尋|Hana; nm2000031|Ελένη Παπαδοπούλου|Kaze; nm2000032|José Ñúñez|Señor O'Brien; "
               "nm2000033|Zoë Müller|Café Owner & Narrator"
            << "1|nm1000030|山田 花子; 3|nm1000031|François Léger; 3|nm1000032|Сергей Волков" << true;
        // Today's layout: the runtime in words between comment nodes, name links without a "/"
        // after the id, each character repeated as "as ...", an attribute beside it, a member
        // without a character, the full genre list in the storyline only.
        QTest::newRow("today's layout")
            << "tt1100011" << QStringList{"The Copper Orchard",
                                          "The Copper Orchard",
                                          "2022",
                                          "140",
                                          "United Kingdom / Ireland",
                                          "English"}
            << QStringList{"One tree. One winter. One chance.", "PG-13", "7.1", "2022-03-04", ""}
            << "Adventure|Drama|Family|Fantasy|Mystery"
            << "When a storm strips the valley bare, an orchard keeper and her stubborn brother guard the last copper "
               "apple tree from the men who want its seeds."
            << "nm7000001|Idris Calloway|Caesar; nm7000002|Bea Thornquist|Stunt Double (as Bea Thorne); "
               "nm7000003|Tomasz Wierzba|Marek; nm7000004|Amara Quayle|Kiri; nm7000005|Lio Fenn|; "
               "nm7000006|Niamh O'Dea|Harbour Pilot"
            << "1|nm6000001|Wren Halloway; 3|nm6000002|Ossian Pike; 3|nm6000001|Wren Halloway" << true;
        // The 2021 layout of a series: a creator instead of writers, the data script naming another
        // title's year first, a certificate link of another form and another title's certificate
        // link ahead of it, the runtime in minutes only.
        QTest::newRow("2021 layout, series")
            << "tt0800008"
            << QStringList{"The Tower Diaries", "The Tower Diaries", "2021", "45", "Netherlands / Belgium", "Dutch"}
            << QStringList{"", "TV-MA", "8.3", "2021-09-12", ""} << "Crime|Drama|Mystery|Thriller"
            << "A night watchman finds the diaries of every keeper who ever guarded the old tower, and the last "
               "entry is in his own hand."
            << "nm8000010|Rafe Ilunga|Inspector Hale; nm8000011|Saskia de Wit|Lotte Brandt; nm8000012|Joren "
               "Maes|The Keeper"
            << "3|nm8000001|Maren Voss" << true;
    }

    void everyPageFieldByField()
    {
        QFETCH(QString, id);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, more);
        QFETCH(QString, genres);
        QFETCH(QString, plotOutline);
        QFETCH(QString, cast);
        QFETCH(QString, credits);
        QFETCH(bool, cover);

        const auto movie = download(id);
        QCOMPARE(movie->Title, texts.at(0));
        QCOMPARE(movie->OriginalTitle, texts.at(1));
        QCOMPARE(movie->Year, texts.at(2));
        // YearAsWord must give the same year as a number.
        QCOMPARE(movie->YearAsWord(), texts.at(2).toInt());
        QCOMPARE(movie->Runtime, texts.at(3));
        QCOMPARE(movie->Country, texts.at(4));
        QCOMPARE(movie->Language, texts.at(5));
        QCOMPARE(movie->Tagline, more.at(0));
        QCOMPARE(movie->MPAA, more.at(1));
        QCOMPARE(movie->Rating, more.at(2));
        QCOMPARE(movie->TheatreDate, more.at(3));
        // The trailer address is the fixture server's base, "/video/" and the video id; a row
        // without an id expects a null string.
        QCOMPARE(movie->Trailer, more.at(4).isEmpty() ? QString() : server->baseUrl() + "/video/" + more.at(4));
        QCOMPARE(movie->GenreCollection.join(QLatin1Char('|')), genres);
        QCOMPARE(movie->PlotOutline, plotOutline);
        QCOMPARE(joinedCast(movie->CastCollection), cast);
        QCOMPARE(joinedCredits(movie->CreditsCollection), credits);
        // No season is set, so no series name may be filled in.
        QVERIFY(movie->SeriesName.isEmpty());
        if (cover) {
            // The cover address must start at the fixture server's images path; the part after
            // "/MV5B" is taken from the result itself, so only the prefix and the size suffix
            // checked next are pinned.
            QCOMPARE(movie->CoverURL, server->baseUrl() + QStringLiteral("/images/M/MV5B") +
                                          movie->CoverURL.section(QStringLiteral("/MV5B"), 1));
            // The cover is requested at 600 by 888.
            QVERIFY(movie->CoverURL.endsWith(QLatin1String("@._V1_UX600_CR0,0,600,888_.jpg")));
            // The cover is saved in the temp folder as the title id plus ".jpg" and must load as
            // an image.
            QCOMPARE(movie->CoverLocalFilename, GetTempFolder() + id + QStringLiteral(".jpg"));
            QVERIFY(QImage(movie->CoverLocalFilename).width() > 0);
        } else {
            QVERIFY(movie->CoverURL.isEmpty());
            QVERIFY(movie->CoverLocalFilename.isEmpty());
            // Without a poster, no image request may reach the server.
            QVERIFY(!imageWasRequested());
        }
    }

    void castPicturesAreResizedOrDropped()
    {
        const auto movie = download(QStringLiteral("tt0100001"));
        QStringList pictures;
        // The server base is stripped so that the lists do not depend on the fixture server's
        // port.
        for (const TIMDBMovieCast &member : movie->CastCollection)
            pictures << QString(member.MoviePerson.ImageUrl).remove(server->baseUrl());
        // Each picture is resized to 135 by 180; a picture of the taller "UY" form is fitted by
        // height and cropped 15 pixels from the left. A missing picture and the page's placeholder
        // both give an empty address.
        QCOMPARE(pictures, (QStringList{
                               "/images/M/MV5BmaraLind@._V1_QL75_UX135_CR0,0,135,180_.jpg",
                               "/images/M/MV5BowenHale@._V1_QL75_UY180_CR15,0,135,180_.jpg",
                               "", // no picture on the page
                               "/images/M/MV5BfelixMoreau@._V1_QL75_UX135_CR0,0,135,180_.jpg",
                               "", // the page's "no picture" image
                               "/images/M/MV5BsamOkafor@._V1_QL75_UX135_CR0,0,135,180_.jpg",
                               "/images/M/MV5BlenaVarga@._V1_QL75_UX135_CR0,0,135,180_.jpg",
                           }));

        // Raising the height to 240 keeps the 135:180 ratio, so the width becomes 240 × 135 / 180
        // = 180, as the expected suffix shows.
        WriteSettingInteger(QStringLiteral("People Image Size Y"), QStringLiteral("Options\\Download"), 240);
        // The cast is read again with pictures, which now get the new size.
        movie->GetMovieCast(2, true);
        QCOMPARE(movie->CastCollection.at(0).MoviePerson.ImageUrl.section(QLatin1Char('@'), 1),
                 QStringLiteral("._V1_QL75_UX180_CR0,0,180,240_.jpg"));
    }

    // Today the picture sits several elements deep inside the avatar, which comes ahead of it.
    void castPicturesSitInsideTheAvatar()
    {
        const auto movie = download(QStringLiteral("tt1100011"));
        QStringList pictures;
        for (const TIMDBMovieCast &member : movie->CastCollection)
            pictures << QString(member.MoviePerson.ImageUrl).remove(server->baseUrl());
        QCOMPARE(pictures, (QStringList{
                               "/images/M/MV5BidrisCalloway@._V1_QL75_UX135_CR0,0,135,180_.jpg",
                               "/images/M/MV5BbeaThornquist@._V1_QL75_UY180_CR15,0,135,180_.jpg",
                               "", // no picture on the page
                               "/images/M/MV5BamaraQuayle@._V1_QL75_UX135_CR0,0,135,180_.jpg",
                               "/images/M/MV5BlioFenn@._V1_QL75_UX135_CR0,0,135,180_.jpg",
                               "/images/M/MV5BniamhODea@._V1_QL75_UX135_CR0,0,135,180_.jpg",
                           }));
    }

    // A person id ends at the first character that is not part of it, whatever follows.
    void personIdsEndWhereTheyEnd_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("id");
        QTest::newRow("query without a slash") << "nm0000123?ref_=tt_cl_t_1"
                                               << "nm0000123";
        QTest::newRow("slash before the query") << "nm0000123/?ref_=tt_cl_t_1"
                                                << "nm0000123";
        QTest::newRow("id alone") << "nm0000123"
                                  << "nm0000123";
        QTest::newRow("no id") << "?ref_=tt_cl_t_1"
                               << "";
    }

    void personIdsEndWhereTheyEnd()
    {
        QFETCH(QString, link);
        QFETCH(QString, id);
        // The director credit and the cast member both link through the same "%1", so each link
        // form is checked by both readers.
        const QString page =
            QStringLiteral("<li><span class=\"ipc-metadata-list-item__label\">Director</span><div><ul><li><a "
                           "href=\"/name/%1\">Dee Rector</a></li></ul></div></li>"
                           "<section data-testid=\"title-cast\"><div data-testid=\"title-cast-item\"><a "
                           "data-testid=\"title-cast-item__actor\" href=\"/name/%1\" class=\"x\">Ana Ctor</a><div "
                           "class=\"title-cast-item__characters-list\"><ul><li><a><span>Herself</span></a></li></ul>"
                           "</div></div></section>")
                .arg(link);
        TitleParseOptions options;
        // ParseCast and ParseCredits must cut out the same id; when the link holds no id, both
        // give an empty id but keep the name.
        QCOMPARE(joinedCast(ParseCast(page, Definitions(), options, 5, false)), id + "|Ana Ctor|Herself");
        QCOMPARE(joinedCredits(ParseCredits(page, Definitions(), RoleDirector)), "1|" + id + "|Dee Rector");
    }

    void runtimeForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("minutes");
        // The words are wrapped in empty comment nodes, which must not separate the numbers from
        // their units: 2 hours and 20 minutes give 120 + 20 = 140.
        QTest::newRow("hours and minutes between comment nodes")
            << "2<!-- --> <!-- -->hours<!-- --> <!-- -->20<!-- --> <!-- -->minutes"
            << "140";
        QTest::newRow("one hour") << "1<!-- --> <!-- -->hour"
                                  << "60";
        QTest::newRow("minutes only, in words") << "45<!-- --> <!-- -->minutes"
                                                << "45";
        QTest::newRow("short form") << "1h 30m"
                                    << "90";
        QTest::newRow("abbreviations") << "1 hr 5 min"
                                       << "65";
        // The short form is read before the note in brackets; both give 140 here.
        QTest::newRow("short form before a note") << "2h 20m (140 min)"
                                                  << "140";
        QTest::newRow("older layout") << "118 min"
                                      << "118";
        // A bare number is taken as minutes.
        QTest::newRow("a number alone") << "97"
                                        << "97";
    }

    void runtimeForms()
    {
        QFETCH(QString, text);
        QFETCH(QString, minutes);
        const QString page = QStringLiteral("<li data-testid=\"title-techspec_runtime\"><span "
                                            "class=\"ipc-metadata-list-item__label\">Runtime</span><div>%1</div></li>")
                                 .arg(text);
        // Each row expects the optional to hold a value, not to be empty.
        QCOMPARE(ParseRuntime(page, Definitions()), std::optional<QString>(minutes));
    }

    // Every language the page lists, in its order; the first is the original language.
    void everyLanguageInPageOrder_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("languages");
        QTest::newRow("older layout") << "tt0100001" << QStringList{"English", "Irish Gaelic"};
        QTest::newRow("one language") << "tt0300003" << QStringList{"German"};
        QTest::newRow("today's layout") << "tt1100011" << QStringList{"English", "Welsh", "Latin"};
        QTest::newRow("2021 layout") << "tt0800008" << QStringList{"Dutch", "English", "French"};
    }

    void everyLanguageInPageOrder()
    {
        QFETCH(QString, id);
        QFETCH(QStringList, languages);
        const auto movie = download(id);
        QCOMPARE(movie->LanguageCollection, languages);
        // Language holds only the first entry of the list.
        QCOMPARE(movie->Language, languages.first());
    }

    // A head marker may name several sections: the first one the page holds is read.
    void theFirstGenreSectionFoundIsRead_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("genres");
        const QString header =
            QStringLiteral("<div data-testid=\"genres\"><div><a href=\"/search/title?genres=A\"><span "
                           "class=\"ipc-chip__text\">A</span></a><a href=\"/search/title?genres=B\">"
                           "<span class=\"ipc-chip__text\">B</span></a></div></div>");
        const QString storyline =
            QStringLiteral("<li data-testid=\"storyline-genres\"><span>Genres</span><div><ul><li><a "
                           "href=\"/search/title/?genres=A\">A</a></li><li><a "
                           "href=\"/search/title/?genres=B\">B</a></li><li><a "
                           "href=\"/search/title/?genres=C\">C</a></li></ul></div></li>");
        // With both sections present, the storyline's three genres come back even though the
        // header comes first in the page.
        QTest::newRow("both sections") << header + storyline << QString() << "A|B|C";
        QTest::newRow("the header only") << header << QString() << "A|B";
        // A genre link outside any named section is not read.
        QTest::newRow("neither") << QStringLiteral("<a href=\"/search/title?genres=X\">X</a>") << QString() << "";
        // The head marker's alternatives are split on ";", a quoted alternative may contain a ";",
        // and doubled quotes inside stand for one, giving class="a;b" here; that section comes
        // first in the page and yields "Q".
        QTest::newRow("a quoted alternative holding a \";\"")
            << QStringLiteral("<b class=\"a;b\"><a href=\"?genres=Q\">Q</a></div>") + header
            << QStringLiteral("\"class=\"\"a;b\"\"\";data-testid=\"genres\"") << "Q";
    }

    void theFirstGenreSectionFoundIsRead()
    {
        QFETCH(QString, page);
        QFETCH(QString, head);
        QFETCH(QString, genres);
        MarkerTable m = Definitions();
        // An empty head in a row keeps the default marker.
        if (!head.isEmpty())
            m.set(DefKey::IMDB_GENRE_HEAD_TAG, head);
        QCOMPARE(ParseGenres(page, m, TitleParseOptions()).join(QLatin1Char('|')), genres);
    }

    void aPictureHeightOfZeroDoesNotDivideByZero()
    {
        // A height of 0 in the address is replaced by the requested 180, with the usual 135 width
        // and 15-pixel crop, instead of being scaled from.
        QCOMPARE(ResizedPersonImageUrl(QStringLiteral("http://x/MV5Bz@._V1_UY0CR3,0,0,0_.jpg"), 180, Definitions()),
                 QStringLiteral("http://x/MV5Bz@._V1_UY180_CR15,0,135,180_.jpg"));
        // An address without the size part is returned unchanged.
        QCOMPARE(ResizedPersonImageUrl(QStringLiteral("http://x/plain.jpg"), 180, Definitions()),
                 QStringLiteral("http://x/plain.jpg"));
        // The segment is replaced only when an underscore closes it; at the end of the address it
        // is left alone.
        QCOMPARE(ReplaceAddressSegment(QStringLiteral("a_UX190_b"), QStringLiteral("UX"), QStringLiteral("UX600")),
                 QStringLiteral("a_UX600_b"));
        QCOMPARE(ReplaceAddressSegment(QStringLiteral("a_UX190"), QStringLiteral("UX"), QStringLiteral("UX600")),
                 QStringLiteral("a_UX190"));
    }

    void theCastReaderKeepsToItsMaximum()
    {
        // The "Max Cast" setting caps the download at 5 of the page's 7 members.
        WriteSettingInteger(QStringLiteral("Max Cast"), QStringLiteral("Options\\Download"), 5);
        auto movie = download(QStringLiteral("tt0100001"));
        QCOMPARE(movie->CastCollection.size(), 5);
        // A later read with 3 and false shrinks the list to 3, and none of those members keeps a
        // picture address.
        movie->GetMovieCast(3, false);
        QCOMPARE(movie->CastCollection.size(), 3);
        for (const TIMDBMovieCast &member : movie->CastCollection)
            QVERIFY(member.MoviePerson.ImageUrl.isEmpty());
    }

    void downloadSwitchesOff()
    {
        // Every switch in kDownloadSwitches is turned off before the download.
        for (const char *name : kDownloadSwitches)
            WriteSettingBool(QLatin1String(name), QStringLiteral("Options\\Download"), false);
        const auto movie = download(QStringLiteral("tt0100001"));
        // Title, original title and year are still read, and the rating keeps its default "0".
        QCOMPARE(movie->Title, QStringLiteral("The Glass Harbor"));
        QCOMPARE(movie->OriginalTitle, QStringLiteral("The Glass Harbor"));
        QCOMPARE(movie->Year, QStringLiteral("2011"));
        QCOMPARE(movie->Rating, QStringLiteral("0"));
        QVERIFY(movie->GenreCollection.isEmpty());
        QVERIFY(movie->CastCollection.isEmpty());
        QVERIFY(movie->CreditsCollection.isEmpty());
        for (const QString &field : {movie->Runtime, movie->Country, movie->Language, movie->Tagline, movie->MPAA,
                                     movie->PlotOutline, movie->Trailer, movie->TheatreDate, movie->CoverURL})
            QVERIFY2(field.isEmpty(), qPrintable(field));
        // With the cover switched off, the image is never requested.
        QVERIFY(!imageWasRequested());
    }

    void theWishListNeedsOnlyTheBasics()
    {
        // With wantedMode set, only the title, trailer, theatre date and cover are read; the
        // original title, year, genres and cast stay empty and the rating keeps "0".
        const auto movie = download(QStringLiteral("tt0300003"), true);
        QCOMPARE(movie->Title, QStringLiteral("The Bell Tower"));
        QCOMPARE(movie->Trailer, server->baseUrl() + QStringLiteral("/video/vi2233445566"));
        QCOMPARE(movie->TheatreDate, QStringLiteral("1987-10-15"));
        QVERIFY(!movie->CoverLocalFilename.isEmpty());
        QVERIFY(movie->OriginalTitle.isEmpty());
        QVERIFY(movie->Year.isEmpty());
        QVERIFY(movie->GenreCollection.isEmpty());
        QVERIFY(movie->CastCollection.isEmpty());
        QCOMPARE(movie->Rating, QStringLiteral("0"));
    }

    void aMissingMarkerEmptiesOnlyItsField_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        // Each row blanks one definition key on the server and names the single field that must
        // change; the expected value is that field's fallback.
        QTest::newRow("genre section") << "tt0100001"
                                       << "IMDB_GENRE_HEAD_TAG="
                                       << "genres"
                                       << "";
        QTest::newRow("genre end") << "tt0100001"
                                   << "IMDB_GENRE_END_TAG="
                                   << "genres"
                                   << "";
        QTest::newRow("country section") << "tt0100001"
                                         << "IMDB_COUNTRY_HEAD_TAG="
                                         << "country"
                                         << "";
        QTest::newRow("country end") << "tt0100001"
                                     << "IMDB_COUNTRY_END_TAG="
                                     << "country"
                                     << "";
        QTest::newRow("poster") << "tt0100001"
                                << "IMDB_COVER_START_TAG="
                                << "cover"
                                << "";
        // Without the rating head, the rating keeps "0".
        QTest::newRow("rating") << "tt0100001"
                                << "IMDB_RATING_HEAD_TAG="
                                << "rating"
                                << "0";
        QTest::newRow("cast") << "tt0100001"
                              << "IMDB_CAST_HEADER_START_TAG="
                              << "cast"
                              << "";
        // Losing the end of the real name leaves one cast member rather than none.
        QTest::newRow("cast name end") << "tt0100001"
                                       << "IMDB_CAST_MEMBER_REALNAME_END_TAG="
                                       << "cast"
                                       << "1";
        QTest::newRow("cast pictures") << "tt0100001"
                                       << "IMDB_PERSON_IMAGE_START_TAG="
                                       << "pictures"
                                       << "";
        // Without the director marker, only the two role-3 credits of the full page remain.
        QTest::newRow("directors") << "tt0100001"
                                   << "IMDB_DIRECTOR_START_TAG="
                                   << "credits"
                                   << "3|3";
        QTest::newRow("credit end") << "tt0100001"
                                    << "IMDB_CREDIT_END_TAG="
                                    << "credits"
                                    << "";
        // The theatre date falls back to 1899-12-30.
        QTest::newRow("theatre date") << "tt0100001"
                                      << "IMDB_THEATREDATE_START_TAG="
                                      << "theatre"
                                      << "1899-12-30";
        QTest::newRow("tagline end") << "tt0100001"
                                     << "IMDB_TAGLINE_END_TAG="
                                     << "tagline"
                                     << "";
        QTest::newRow("year of a film") << "tt0100001"
                                        << "IMDB_YEAR_START_TAG="
                                        << "year"
                                        << "";
        // For the series the year is still 2015 without the year marker, while the film's year is
        // emptied.
        QTest::newRow("year of a series") << "tt0200002"
                                          << "IMDB_YEAR_START_TAG="
                                          << "year"
                                          << "2015";
        // Without the end of the original title, the original title falls back to the title.
        QTest::newRow("original title") << "tt0300003"
                                        << "IMDB_MOVIE_ORIGINALTITLE_END_TAG="
                                        << "original"
                                        << "The Bell Tower";
        // Without the local title marker, the title preset by download stays.
        QTest::newRow("title") << "tt0300003"
                               << "IMDB_MOVIE_TITLE_BEGIN_TAG_LOCAL="
                               << "title"
                               << "From Search";
    }

    void aMissingMarkerEmptiesOnlyItsField()
    {
        QFETCH(QString, id);
        QFETCH(QString, key);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        // Installs the definitions again with this one key blanked, replacing those from init.
        InstallFixtureDefinitions(*server, {{key, QString()}});
        const auto movie = download(id);
        QString pictures;
        for (const TIMDBMovieCast &member : movie->CastCollection)
            pictures += member.MoviePerson.ImageUrl;
        QStringList creditRoles;
        for (const TIMDBMovieCast &member : movie->CreditsCollection)
            creditRoles << QString::number(member.Role.Id);
        // Maps each row's field name to its value on the read movie, so one comparison serves
        // every row; the cast entry is the member count.
        const QMap<QString, QString> fields{
            {"genres", movie->GenreCollection.join(QLatin1Char('|'))},
            {"country", movie->Country},
            {"cover", movie->CoverLocalFilename + movie->CoverURL},
            {"rating", movie->Rating},
            {"cast", movie->CastCollection.isEmpty() ? QString() : QString::number(movie->CastCollection.size())},
            {"pictures", pictures},
            {"credits", creditRoles.join(QLatin1Char('|'))},
            {"theatre", movie->TheatreDate},
            {"tagline", movie->Tagline},
            {"year", movie->Year},
            {"original", movie->OriginalTitle},
            {"title", movie->Title}};
        QVERIFY(fields.contains(field));
        QCOMPARE(fields.value(field), expected);
        // The rest of the page is read as usual.
        if (field != QLatin1String("title"))
            QVERIFY(movie->Title != QLatin1String("From Search"));
        // The runtime and language must still be found whatever key was blanked.
        QVERIFY(!movie->Runtime.isEmpty());
        QVERIFY(!movie->Language.isEmpty());
        if (field != QLatin1String("cover"))
            QVERIFY(!movie->CoverLocalFilename.isEmpty());
        // Without the poster section no other picture of the page is taken for the cover.
        if (field == QLatin1String("cover")) {
            // Every request must be a title-page fetch, so no picture at all was fetched.
            for (const FixtureServer::Request &request : server->requests())
                QVERIFY2(request.path.startsWith(QLatin1String("/title/")), qPrintable(request.path));
        }
    }

    void aLineBreakEndsTaglineAndTheatreDate_data()
    {
        QTest::addColumn<QString>("lineEnd");
        QTest::newRow("LF") << "\n";
        QTest::newRow("CR LF") << "\r\n";
    }

    void aLineBreakEndsTaglineAndTheatreDate()
    {
        QFETCH(QString, lineEnd);
        TIMDBMovie movie;
        // The same line end must cut the tagline after "Free your mind" and the release date
        // before "(United States)".
        movie.SetMovieWebpage(QStringLiteral("<li data-testid=\"storyline-taglines\"><span>Taglines</span><span>Free "
                                             "your mind") +
                              lineEnd +
                              QStringLiteral("and more</span></li>"
                                             "<li data-testid=\"title-details-releasedate\"><a>Release date</a>"
                                             "<a>March 31, 1999") +
                              lineEnd + QStringLiteral("(United States)</a></li></ul>"));
        movie.GetMovieTagline();
        movie.GetMovieTheatreDate();
        QCOMPARE(movie.Tagline, QStringLiteral("Free your mind"));
        QCOMPARE(movie.TheatreDate, QStringLiteral("1999-03-31"));
    }

    void everyKeyMissing()
    {
        // The page is first downloaded with definitions in place, then read again with none.
        auto movie = download(QStringLiteral("tt0100001"));
        TIMDBMovie bare;
        bare.Title = QStringLiteral("From Search");
        bare.SetMovieWebpage(movie->Webpage);
        // With no definitions nothing can be found, so every field must keep or take its default.
        ClearDefinitions();
        // The request log is cleared so that the final check covers only this read.
        server->clearRequests();
        bare.GetMovieInformation(false);
        QCOMPARE(bare.Title, QStringLiteral("From Search"));
        // When no original title is found, the title is copied into it.
        QCOMPARE(bare.OriginalTitle, QStringLiteral("From Search"));
        QCOMPARE(bare.Rating, QStringLiteral("0"));
        QCOMPARE(bare.TheatreDate, QStringLiteral("1899-12-30"));
        QVERIFY(bare.GenreCollection.isEmpty() && bare.CastCollection.isEmpty() && bare.CreditsCollection.isEmpty());
        for (const QString &field : {bare.Year, bare.Runtime, bare.Country, bare.Language, bare.Tagline, bare.MPAA,
                                     bare.PlotOutline, bare.Trailer, bare.CoverURL})
            QVERIFY2(field.isEmpty(), qPrintable(field));
        // Without definitions, no request at all goes out.
        QVERIFY(server->requests().isEmpty());
    }

    // Lookup names are stored with capitals on each word; an entity left in the name would get
    // one too ("&Quot;").
    void lookupNamesAreDecoded()
    {
        TIMDBMovie movie;
        // The genres, countries and language contain entities that must be decoded before they are
        // stored.
        movie.SetMovieWebpage(QStringLiteral(
            "<div data-testid=\"genres\"><a href=\"/search/title?genres=Action\"><span "
            "class=\"ipc-chip__text\">Action &amp; Adventure</span></a><a "
            "href=\"/search/title?genres=Noir\"><span class=\"ipc-chip__text\">&quot;Noir&quot;</span></a>"
            "</div>"
            "<li data-testid=\"title-details-origin\"><ul>"
            "<li><a href=\"/search/title/?country_of_origin=TT\">Trinidad &amp; Tobago</a></li>"
            "<li><a href=\"/search/title/?country_of_origin=CI\">C&ocirc;te d&#039;Ivoire</a></li></ul>"
            "<a href=\"/search/title/?primary_language=fr\">Fran&ccedil;ais</a>"));
        movie.GetMovieGenres();
        movie.GetMovieCountries();
        movie.GetMovieLanguage();
        QCOMPARE(movie.GenreCollection, (QStringList{"Action & Adventure", "\"Noir\""}));
        // Countries are joined with " / " in page order.
        QCOMPARE(movie.Country, QStringLiteral("Trinidad & Tobago / Côte d'Ivoire"));
        QCOMPARE(movie.Language, QStringLiteral("Français"));
    }

    void translatedGenresAndCertifications()
    {
        WriteSettingString(QStringLiteral("Mystery"), QStringLiteral("TranslationTable\\Genre"),
                           QStringLiteral("Krimi"));
        // An empty translation leaves "Drama" as it is, while "Mystery" becomes "Krimi".
        WriteSettingString(QStringLiteral("Drama"), QStringLiteral("TranslationTable\\Genre"), QString());
        WriteSettingString(QStringLiteral("PG-13"), QStringLiteral("TranslationTable\\MPAA"), QStringLiteral("FSK 12"));
        const auto movie = download(QStringLiteral("tt0100001"));
        // Translated genres keep their position from the page.
        QCOMPARE(movie->GenreCollection, (QStringList{"Drama", "Krimi", "Thriller"}));
        QCOMPARE(movie->MPAA, QStringLiteral("FSK 12"));
    }

    void aSeasonNamesTheSeries()
    {
        auto movie = std::make_unique<TIMDBMovie>();
        movie->Id = QStringLiteral("tt0200002");
        // A season number makes the read name the series and title the season.
        movie->SeriesSeason = 2;
        TIMDBRobot robot;
        // The call uses default arguments, and the title is not preset here.
        QVERIFY(robot.DownloadMovieInformation(*movie));
        // The series name is taken from the page title, and the stored title combines it with the
        // season as shown.
        QCOMPARE(movie->SeriesName, QStringLiteral("Northwind Station"));
        QCOMPARE(movie->Title, QStringLiteral("Northwind Station - T382 2"));
    }

    void smallPages_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("rating");
        QTest::addColumn<QString>("trailer");
        // A title without a year in brackets gives an empty title, so the preset does not survive.
        QTest::newRow("title without a year") << "<title>No Year Here - IMDb</title>"
                                              << ""
                                              << "0"
                                              << "";
        // The entity quotes around the title are dropped along with the year and the " - IMDb"
        // suffix.
        QTest::newRow("quoted title") << "<title>&quot;Quoted&quot; (1990) - IMDb</title>"
                                      << "Quoted"
                                      << "0"
                                      << "";
        // A rating that is not a number leaves "0".
        QTest::newRow("rating not a number")
            << "<title>R (2000)</title><div data-testid=\"hero-rating-bar__aggregate-rating__score\" "
               "class=\"x\"><span class=\"y\">N/A</span><span>/<!-- -->10</span></div>"
            << "R"
            << "0"
            << "";
        // A value with more than one separator is not a number either, so the rating also stays
        // "0".
        QTest::newRow("rating with a comma") << "<title>R (2000)</title><div data-testid=\"hero-rating-bar__aggregate-"
                                                "rating__score\" class=\"x\"><span>7.5.1</span>/<!-- -->10"
                                             << "R"
                                             << "0"
                                             << "";
        // A video link whose id lacks the check marker gives no trailer.
        QTest::newRow("trailer without the check marker")
            << "<title>T (2000)</title><a data-testid=\"videos-slate-overlay-1\" href=\"/video/xy123/?x=1\" "
               "aria-label=\"Trailer\">"
            << "T"
            << "0"
            << "";
        // The trailer address is kept in lower case, base included, and its query is dropped.
        QTest::newRow("trailer in lower case")
            << "<title>T (2000)</title><a data-testid=\"videos-slate-overlay-1\" href=\"/video/viAB77/?x=1\" "
               "aria-label=\"Trailer\">"
            << "T"
            << "0"
            << "/video/viab77";
    }

    void smallPages()
    {
        QFETCH(QString, page);
        QFETCH(QString, title);
        QFETCH(QString, rating);
        QFETCH(QString, trailer);
        TIMDBMovie movie;
        movie.Title = QStringLiteral("From Search");
        movie.SetMovieWebpage(page);
        movie.GetMovieTitle();
        movie.GetMovieRating();
        movie.GetMovieTrailer();
        QCOMPARE(movie.Title, title);
        QCOMPARE(movie.Rating, rating);
        // The expected base is lower-cased as well.
        QCOMPARE(movie.Trailer, trailer.isEmpty() ? QString() : server->baseUrl().toLower() + trailer);
    }

    void producersAndComposersFromACreditsTable()
    {
        // The producer table includes an executive producer, who must be skipped, and the composer
        // rows are separated by line breaks.
        const QString page =
            QStringLiteral("<h4 class=\"dataHeaderWithBorder\">Produced by</h4><table class=\"simpleTable\"><tbody>"
                           "<tr><td class=\"name\"><a href=\"/name/nm3000001/\">Bo Berman</a></td><td>...</td>"
                           "<td class=\"credit\">executive producer</td></tr>"
                           "<tr><td class=\"name\"><a href=\"/name/nm3000002/\">Jo Silver</a></td><td>...</td>"
                           "<td class=\"credit\">producer</td></tr>"
                           "<tr><td class=\"name\"><a href=\"/name/nm3000003/\">Al &amp; Co</a></td><td>...</td>"
                           "<td class=\"credit\">producer</td></tr>"
                           "</tbody></table>"
                           "<h4 class=\"dataHeaderWithBorder\">Music by</h4><table class=\"simpleTable\"><tbody>\n"
                           "<tr><td class=\"name\"><a href=\"/name/nm3000010/\">Don Davis</a></td></tr>\n"
                           "<tr><td class=\"name\"><a href=\"/name/nm3000011/\">Zo&euml; Keating</a></td></tr>\n"
                           "</tbody></table>");
        TIMDBMovie movie;
        movie.SetMovieWebpage(page);
        movie.GetMovieProducers();
        movie.GetMovieComposers();
        // Only plain producers are taken, as role 2, and composers as role 6, with entities in the
        // names decoded.
        QCOMPARE(joinedCredits(movie.CreditsCollection),
                 QStringLiteral("2|nm3000002|Jo Silver; 2|nm3000003|Al & Co; 6|nm3000010|Don Davis; "
                                "6|nm3000011|Zoë Keating"));
        for (const TIMDBMovieCast &member : movie.CreditsCollection)
            QCOMPARE(member.Role.Name,
                     member.Role.Id == 2 ? QStringLiteral("Producer") : QStringLiteral("Original Music"));
    }

    void aCoverThatIsNoPictureIsDropped()
    {
        FixtureServer::Response notAPicture;
        // The response is 4006 bytes of text starting with "<html>", not an image.
        notAPicture.body = QByteArray(4000, 'x').prepend("<html>");
        server->setRoute(QStringLiteral("/images/M/MV5BglassHarborPoster@._V1_UX600_CR0,0,600,888_.jpg"), notAPicture);
        const auto movie = download(QStringLiteral("tt0100001"));
        // The cover is fetched and then rejected: the address and file name are cleared and no
        // file is left behind.
        QVERIFY(imageWasRequested());
        QVERIFY(movie->CoverURL.isEmpty());
        QVERIFY(movie->CoverLocalFilename.isEmpty());
        QVERIFY(!QFile::exists(GetTempFolder() + QStringLiteral("tt0100001.jpg")));
    }

    void theDownloadWindowFollowsTheRead()
    {
        QStringList shown;
        OnlineHooks &hooks = onlineHooks();
        // Each hook appends to one list with a prefix, so the order of all updates can be
        // compared.
        hooks.downloadStatus = [&shown](const QString &text) { shown << QStringLiteral("status:") + text; };
        hooks.downloadTitle = [&shown](const QString &text) { shown << QStringLiteral("title:") + text; };
        hooks.downloadOriginalTitle = [&shown](const QString &text) { shown << QStringLiteral("original:") + text; };
        hooks.downloadCover = [&shown](const QString &file) { shown << QStringLiteral("cover:") + file; };

        download(QStringLiteral("tt0300003"));
        // Without the debug setting no status lines appear, and the title, the cover and the
        // original title are shown in that order.
        QCOMPARE(shown, (QStringList{"title:The Bell Tower", "cover:" + GetTempFolder() + "tt0300003.jpg",
                                     "original:Der Glockenturm"}));

        shown.clear();
        // With the debug setting on, the full download of this title shows 24 status lines.
        WriteSettingBool(QStringLiteral("ShowDownloadDebugText"), QStringLiteral("Options"), true);
        download(QStringLiteral("tt0100001"));
        const QStringList statuses = shown.filter(QStringLiteral("status:"));
        QCOMPARE(statuses.size(), 24);
        QCOMPARE(statuses.first(), QStringLiteral("status:Updating Title..."));
        QCOMPARE(statuses.last(), QStringLiteral("status:Storing to Database..."));
        // This title's original title equals its title, and no original-title update may be shown.
        QVERIFY(!shown.join(QLatin1Char('\n')).contains(QLatin1String("original:")));
    }

    void otherReadSequences()
    {
        auto movie = download(QStringLiteral("tt0100001"));
        TIMDBMovie preview;
        preview.Id = movie->Id;
        preview.SetMovieWebpage(movie->Webpage);
        // The preview reads the title, five cast members without pictures, two credits and the
        // plot, but neither rating nor runtime.
        preview.GetMoviePreview();
        QCOMPARE(preview.Title, QStringLiteral("The Glass Harbor"));
        QCOMPARE(preview.CastCollection.size(), 5);
        for (const TIMDBMovieCast &member : preview.CastCollection)
            QVERIFY(member.MoviePerson.ImageUrl.isEmpty());
        QCOMPARE(preview.CreditsCollection.size(), 2);
        QVERIFY(!preview.PlotOutline.isEmpty());
        QVERIFY(preview.Rating == QLatin1String("0") && preview.Runtime.isEmpty());

        TIMDBMovie quick;
        quick.SetMovieWebpage(movie->Webpage);
        // The quick-add read leaves the title empty but reads the cast, all four credits and the
        // tagline.
        quick.GetMovieInformationQuickAdd();
        QCOMPARE(quick.CastCollection.size(), 5);
        QCOMPARE(quick.CreditsCollection.size(), 4);
        QCOMPARE(quick.Tagline, QStringLiteral("Some doors open only once."));
        QVERIFY(quick.Title.isEmpty());

        // With "BasicImdb" off under "AutoUpdate", the update keeps the preset title, leaves the
        // rating at "0" and the genres empty, but reads all 7 cast members, the credits and the
        // cover.
        WriteSettingBool(QStringLiteral("BasicImdb"), QStringLiteral("AutoUpdate"), false);
        TIMDBMovie update;
        update.Title = QStringLiteral("Kept");
        update.SetMovieWebpage(movie->Webpage);
        update.GetMovieOnUpdate();
        QCOMPARE(update.Title, QStringLiteral("Kept"));
        QCOMPARE(update.Rating, QStringLiteral("0"));
        QCOMPARE(update.CastCollection.size(), 7);
        QCOMPARE(update.CreditsCollection.size(), 4);
        QVERIFY(!update.CoverLocalFilename.isEmpty());
        QVERIFY(update.GenreCollection.isEmpty());
    }
};

RN_TEST_MAIN(TestTitleParser)
#include "tst_titleparser.moc"
