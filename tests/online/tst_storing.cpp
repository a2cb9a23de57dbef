/*
 * Stores titles through TIMDBDatabaseModule into a database created once in initTestCase, then
 * checks the rows each table ends up with. A FixtureServer serves cast pictures, season pages and
 * translation answers. Before each test, init clears settings, reinstalls the definitions that
 * point the season and translation addresses at that server, and drops earlier routes and
 * requests, so each test sets up only the routes it needs. The database is not reset between tests
 * and QtTest runs the slots in declaration order, so tests count rows against a starting count,
 * and one relies on a person an earlier test stored.
 */
#include "TestSupport.h"

#include "OnlineTestSupport.h"
#include "core/GlobalFunctions.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/DbUpgrade.h"
#include "database/FbQuery.h"
#include "database/ImageStore.h"
#include "database/RecordHelpers.h"
#include "database/Schema.h"
#include "database/SortTitles.h"
#include "online/IMDBDatabaseDatamodule.h"
#include "online/IMDBHelperClassUnit.h"
#include "online/IMDBRobotClassUnit.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTimer>

namespace {

// A picture that stays well above the 1024 bytes a downloaded picture needs once it is a JPEG.
QImage noisyPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A fixed seed of 7 makes every run draw the same pixels.
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        // Each pixel is random with alpha forced to 0xFF, giving opaque noise that JPEG cannot
        // shrink much.
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, random.generate() | 0xFF000000u);
    }
    return image;
}

QByteArray jpegBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encodes as JPEG at quality 90 straight into the byte array, the form the server sends as a
    // picture body.
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

QSize blobPictureSize(const QVariant &blob)
{
    QImage image;
    // Any result other than JpegField::Show gives the invalid size, which never equals an expected
    // picture size.
    if (DecodeJpegField(blob, &image) != JpegField::Show)
        return {};
    return image.size();
}

TIMDBMovieCast castMember(const QString &id, const QString &name, const QString &character,
                          const QString &pictureUrl = QString())
{
    // The character and picture address are optional. A member without a picture address, such as
    // nm1000003 below, ends with a null PICTURE.
    TIMDBMovieCast member(id, name);
    member.MovieRole = character;
    member.MoviePerson.ImageUrl = pictureUrl;
    return member;
}

TIMDBMovieCast crewMember(const QString &id, const QString &name, int role)
{
    TIMDBMovieCast member(id, name);
    // Crew members carry a role id and no character or picture address.
    member.Role.Id = role;
    return member;
}

} // namespace

class TestStoring : public QObject
{
    Q_OBJECT

    RecordingUserInterface ui;
    // Owns the connection that the module and every SQL helper below use.
    TDM1 dm;
    std::unique_ptr<FixtureServer> server;
    // Declared after dm, so dm and its connection are constructed first; member order decides
    // construction order.
    TIMDBDatabaseModule module{dm.MainConnection};

    // Runs on the same connection the module stores through, so it sees what the module wrote.
    void sql(const QString &statement) { FbQuery::execute(dm.MainConnection, statement); }
    QVariant scalar(const QString &select) { return FbQuery::scalar(dm.MainConnection, select); }
    int count(const QString &table, const QString &where = QString())
    {
        // Builds select count(*) from TABLE with an optional where clause. For example,
        // count("GENRE", "MOVIE_ID = 5") runs select count(*) from GENRE where MOVIE_ID = 5.
        return scalar(QStringLiteral("select count(*) from ") + table +
                      (where.isEmpty() ? QString() : QStringLiteral(" where ") + where))
            .toInt();
    }
    QVariantMap row(const QString &select) { return SelectRow(dm.MainConnection, select); }

    // Address of one person's picture on the test server, for example <base>/people/nm1000001.jpg.
    // servePictures gives these paths an answer.
    QString pictureUrl(const QString &personId) { return server->baseUrl() + "/people/" + personId + ".jpg"; }
    // Serves a picture for each person id and forgets earlier requests.
    void servePictures(const QStringList &personIds)
    {
        FixtureServer::Response picture;
        picture.contentType = "image/jpeg";
        // Every person gets the same 60 by 80 noise picture.
        picture.body = jpegBytes(noisyPicture(60, 80));
        for (const QString &id : personIds)
            server->setRoute("/people/" + id + ".jpg", picture);
        // Clearing after setting the routes means requestsFor counts only the requests made by the
        // storing that follows.
        server->clearRequests();
    }
    int requestsFor(const QString &pathPart)
    {
        int n = 0;
        for (const FixtureServer::Request &request : server->requests())
            n += request.path.contains(pathPart) ? 1 : 0;
        return n;
    }

    QString writeCover(const QString &name, const QSize &size)
    {
        // Written into the temp folder; the tests check that storing removes this file afterwards.
        const QString file = GetTempFolder() + QLatin1Char('/') + name;
        noisyPicture(size.width(), size.height()).save(file, "JPEG", 90);
        return file;
    }

    // A title with a value in every part that is stored.
    TIMDBMovie fullTitle()
    {
        TIMDBMovie movie;
        movie.Id = QStringLiteral("tt0100001");
        movie.Title = QStringLiteral("L'Été & \"Ça\" à Paris");
        movie.OriginalTitle = QStringLiteral("The Summer of It");
        // Five digits: the stored year keeps the first four, 1998.
        movie.Year = QStringLiteral("19981");
        // The lower-case genre must come back capitalised as Sci-Fi in GENRELIST.
        movie.GenreCollection = {QStringLiteral("Drama"), QStringLiteral("sci-fi")};
        movie.Runtime = QStringLiteral("118");
        // Stored in the country list as France.
        movie.Country = QStringLiteral("france");
        movie.Language = QStringLiteral("French");
        movie.MPAA = QStringLiteral("PG-13");
        movie.Tagline = QStringLiteral("One summer; two 'worlds'.");
        movie.PlotOutline = QStringLiteral("A short outline.");
        movie.Plot = QStringLiteral("The long plot: a café, a train & a night.");
        // 40,000 characters, which must read back whole from the TRIVIA column.
        movie.TriviaText = QString(40000, QLatin1Char('t'));
        movie.Rating = QStringLiteral("7.5");
        movie.Trailer = QStringLiteral("https://example.invalid/trailer");
        movie.TheatreDate = QStringLiteral("1998-07-14");
        movie.SeqNumber = 42;
        movie.UPC = QStringLiteral("0123456789012");
        movie.FilmingLocationsCollection = {QStringLiteral("Gare du Nord, Paris"), QStringLiteral("Nice")};
        movie.KeywordsCollection = {QStringLiteral("train"), QStringLiteral("night"), QStringLiteral("train")};
        movie.CastCollection = {castMember(QStringLiteral("nm1000001"), QStringLiteral("Anne O'Hara"),
                                           QStringLiteral("Élise"), pictureUrl(QStringLiteral("nm1000001"))),
                                castMember(QStringLiteral("nm1000002"), QStringLiteral("Bruno Ça"),
                                           QStringLiteral("The Conductor"), pictureUrl(QStringLiteral("nm1000002"))),
                                castMember(QStringLiteral("nm1000003"), QStringLiteral("Carla Díaz"), QString())};
        // The star list holds Bruno Ça's bare number, which gives his cast row LEADROLE 1.
        movie.CastStarsCollection = {QStringLiteral("1000002")};
        // Anne O'Hara is both in the cast and the director: one person with two CASTCREW rows. The
        // producer has no name and gets no row.
        movie.CreditsCollection = {crewMember(QStringLiteral("nm1000001"), QStringLiteral("Anne O'Hara"), RoleDirector),
                                   crewMember(QStringLiteral("nm1000004"), QStringLiteral("Dan Writer"), RoleWriting),
                                   crewMember(QStringLiteral("nm1000005"), QString(), RoleProducer)};
        TIMDBAward award;
        award.Id = 1;
        award.setOrganization(QStringLiteral("Festival de Cannes"));
        award.setAwardName(QStringLiteral("Palme d'Or"));
        award.setAwardYear(1998);
        award.setCategory(QStringLiteral("Best Film"));
        award.setAwardResult(1);
        TIMDBAwardRecipient recipient;
        recipient.AwardPerson.Id = QStringLiteral("nm1000001");
        recipient.AwardPerson.Name = QStringLiteral("Anne O'Hara");
        recipient.setNote(QStringLiteral("shared"));
        award.Recipients << recipient;
        // nm1000009 appears nowhere else in the title, so the award alone creates this person.
        TIMDBAwardRecipient newcomer;
        newcomer.AwardPerson.Id = QStringLiteral("nm1000009");
        newcomer.AwardPerson.Name = QStringLiteral("Eve Producer");
        award.Recipients << newcomer;
        movie.AwardsCollection << award;
        TIMDBTechData sound;
        sound.Id = 1;
        sound.setData(QStringLiteral("Sound Mix"));
        sound.setDataValue(QStringLiteral("Dolby Digital"));
        movie.TechnicalDataCollection << sound;
        TIMDBSoundtrack song;
        song.Id = 1;
        song.setTitle(QStringLiteral("La Mer"));
        song.setPerformer(QStringLiteral("Charles Trenet"));
        movie.SoundtrackCollection << song;
        return movie;
    }

    // Looks a title up by its bare number, for example movieIdOf("100003") for tt0100003. The
    // number goes into the SQL text unquoted.
    double movieIdOf(const QString &imdbNumber)
    {
        return scalar(QStringLiteral("select MOVIE_ID from MOVIE where IMDBID = ") + imdbNumber).toDouble();
    }

private slots:
    void initTestCase()
    {
        // PrepareTestCase must succeed first. The database is created once here and shared by
        // every test below.
        QVERIFY(PrepareTestCase());
        server = StartFixtureServer();
        ConnectImageDownloader();
        QVERIFY(dm.CreateRNZDB(TestDatabasePath(QStringLiteral("storing")), false, true, false));
    }

    void init()
    {
        // Settings written by one test, such as the picture limit or the translation switch, do
        // not reach the next.
        ClearSettings();
        InstallFixtureDefinitions(*server, {{QStringLiteral("IMDB_SEASON_URL="), server->baseUrl() + "/season/%s/"},
                                            {QStringLiteral("BABEL_URL="), server->baseUrl() + "/translate/?%s&q=%s"}});
        // Earlier routes and request logs go too, so a person without a route set in this test
        // gets no picture.
        server->clearRoutes();
        server->clearRequests();
    }

    void fullTitleIsStoredTableByTable()
    {
        servePictures({QStringLiteral("nm1000001"), QStringLiteral("nm1000002")});
        const int personsBefore = count("PERSON");
        TIMDBMovie movie = fullTitle();
        movie.CoverLocalFilename = writeCover(QStringLiteral("cover_full.jpg"), QSize(800, 1148));

        // Media type 2 and region code 2, read back below from MEDIATYPE_ID and REGIONCODE.
        const int movieId = module.InsertMovie(movie, 2, 2);
        QVERIFY(movieId > 0);
        // Committed: a rollback of the connection's transaction keeps it.
        dm.MainConnection.rollbackRetaining();

        const QVariantMap film = row(QStringLiteral("select * from MOVIE where MOVIE_ID = %1").arg(movieId));
        QCOMPARE(film.value("TITLE").toString(), QStringLiteral("L'Été & \"Ça\" à Paris"));
        // IMDBID holds the number without the tt prefix and leading zeros: tt0100001 becomes
        // 100001.
        QCOMPARE(film.value("IMDBID").toInt(), 100001);
        QCOMPARE(film.value("ORIGTITLE").toString(), QStringLiteral("The Summer of It"));
        // The sort title is whatever MakeSortTitle gives for the original title.
        QCOMPARE(film.value("ORIGTITLESORT").toString(), MakeSortTitle(QStringLiteral("The Summer of It")));
        QCOMPARE(film.value("PRODUCTIONYEAR").toString(), QStringLiteral("1998"));
        QCOMPARE(film.value("MOVIETIME").toInt(), 118);
        QCOMPARE(film.value("TAGLINE").toString(), QStringLiteral("One summer; two 'worlds'."));
        QCOMPARE(film.value("PLOT").toString(), movie.Plot);
        QCOMPARE(film.value("PLOTOUTLINE").toString(), movie.PlotOutline);
        QCOMPARE(film.value("TRIVIA").toString(), movie.TriviaText);
        QCOMPARE(film.value("IMDBRATING").toDouble(), 7.5);
        QCOMPARE(film.value("CLIPPATH").toString(), movie.Trailer);
        QCOMPARE(film.value("THEATERDATE").toDateTime().date(), QDate(1998, 7, 14));
        // A single stored title gets list index 1 and disc number 1.
        QCOMPARE(film.value("LISTINDEX").toInt(), 1);
        QCOMPARE(film.value("DISCNO").toInt(), 1);
        QCOMPARE(scalar(QStringLiteral("select NAME from COUNTRYLIST where COUNTRY_ID = %1")
                            .arg(film.value("COUNTRY_ID").toInt()))
                     .toString(),
                 QStringLiteral("France"));
        QCOMPARE(scalar(QStringLiteral("select NAME from LANGUAGELIST where LANGUAGE_ID = %1")
                            .arg(film.value("ORIGINAL_LANGUAGE_ID").toInt()))
                     .toString(),
                 QStringLiteral("French"));
        QCOMPARE(scalar(QStringLiteral("select NAME from CERTIFICATIONLIST where CERTIFICATION_ID = %1")
                            .arg(film.value("CERTIFICATION_ID").toInt()))
                     .toString(),
                 QStringLiteral("PG-13"));

        // MEDIA_ID is read as a double and turned back into key text by SqlKey before it goes into
        // the next statement.
        const QString mediaId = SqlKey(film.value("MEDIA_ID").toDouble());
        const QVariantMap media = row("select * from MEDIA where MEDIA_ID = " + mediaId);
        QCOMPARE(media.value("TITLE").toString(), movie.Title);
        QCOMPARE(media.value("MEDIATYPE_ID").toInt(), 2);
        QCOMPARE(media.value("REGIONCODE").toInt(), 2);
        QCOMPARE(media.value("SEQNUMBER").toInt(), 42);
        QCOMPARE(media.value("NOOFDISCS").toInt(), 1);
        QCOMPARE(media.value("UPC").toString(), movie.UPC);
        // The full-size cover keeps its 800 by 1148 pixels in MEDIA_GFX, while MEDIA itself holds
        // a thumbnail.
        QCOMPARE(blobPictureSize(scalar("select FRONTCOVER_BLOB from MEDIA_GFX where MEDIA_ID = " + mediaId)),
                 QSize(800, 1148));
        const QSize thumbnail = blobPictureSize(media.value("FRONTCOVER_BLOB"));
        // The thumbnail height follows the thumbnail size setting read from the database, not the
        // cover.
        QCOMPARE(thumbnail.height(), ThumbnailMaxSize(ReadThumbnailSize(dm.MainConnection)).height());
        // Storing removes the cover file it was given.
        QVERIFY(!QFile::exists(movie.CoverLocalFilename));

        const QString ofMovie = QStringLiteral("MOVIE_ID = %1").arg(movieId);
        QCOMPARE(count("GENRE", ofMovie), 2);
        QCOMPARE(count("GENRELIST", "NAME = 'Sci-Fi'"), 1);
        QCOMPARE(count("KEYWORD", ofMovie), 2); // the doubled keyword is linked once
        QCOMPARE(count("FILMINGLOCATION", ofMovie + " and NAME = 'Gare du Nord, Paris'"), 1);
        QCOMPARE(count("FILMINGLOCATION", ofMovie), 2);

        // Cast in order with list indexes from 1, the star as lead role, the director also in the cast.
        const int anne = scalar("select PERSON_ID from PERSON where IMDBID = 1000001").toInt();
        QCOMPARE(scalar("select NAME from PERSON where IMDBID = 1000001").toString(), QStringLiteral("Anne O'Hara"));
        // Three cast rows, including Carla Díaz without a character.
        QCOMPARE(count("CASTCREW", ofMovie + " and ROLE_ID = 0"), 3);
        QCOMPARE(scalar("select CHARACTERNAME from CASTCREW where " + ofMovie + " and LISTINDEX = 1 and ROLE_ID = 0")
                     .toString(),
                 QStringLiteral("Élise"));
        QCOMPARE(scalar("select LEADROLE from CASTCREW c join PERSON p on p.PERSON_ID = c.PERSON_ID where c." +
                        ofMovie + " and p.IMDBID = 1000002")
                     .toInt(),
                 1);
        QCOMPARE(count("CASTCREW", ofMovie + " and LEADROLE = 1"), 1);
        // Anne has two rows: one as cast member and one as director.
        QCOMPARE(count("CASTCREW", ofMovie + QStringLiteral(" and PERSON_ID = %1").arg(anne)), 2);
        QCOMPARE(count("CASTCREW", ofMovie + " and ROLE_ID = 1"), 1);
        QCOMPARE(count("CASTCREW", ofMovie + " and ROLE_ID = 3"), 1);
        QCOMPARE(count("CASTCREW", ofMovie + " and ROLE_ID = 2"), 0); // a crew member without a name
        // Persons: 3 cast, the writer and the award's newcomer; the director is the cast's first.
        QCOMPARE(count("PERSON"), personsBefore + 5);
        // Bruno's picture was served and stored. Carla had no picture address, so her PICTURE
        // stays null.
        QVERIFY(!scalar("select PICTURE from PERSON where IMDBID = 1000002").toByteArray().isEmpty());
        QVERIFY(scalar("select PICTURE from PERSON where IMDBID = 1000003").isNull());

        // The apostrophe in Palme d'Or is doubled inside the SQL literal.
        QCOMPARE(count("MOVIEAWARDS", ofMovie + " and NAME = 'Palme d''Or' and RESULT = 1 and AWARDYEAR = 1998"), 1);
        // Both recipients are linked: Anne through her stored person and the newcomer as a new
        // person.
        QCOMPARE(count("MOVIEAWARDS_PERSON", ofMovie), 2);
        QCOMPARE(
            count("MOVIEAWARDS_PERSON", ofMovie + QStringLiteral(" and PERSON_ID = %1 and NOTE = 'shared'").arg(anne)),
            1);
        QCOMPARE(scalar("select l.NAME from TECHNICALDATA t join TECHNICALDATALIST l on l.TECHNICALDATA_ID = "
                        "t.TECHNICALDATA_ID where t." +
                        ofMovie + " and t.DATAVALUE = 'Dolby Digital'")
                     .toString(),
                 QStringLiteral("Sound Mix"));
        QCOMPARE(scalar("select PERFORMER from SOUNDTRACK where " + ofMovie + " and TITLE = 'La Mer'").toString(),
                 QStringLiteral("Charles Trenet"));
        // The picture downloads leave no temp.jpg behind in the temp folder.
        QVERIFY(!QFile::exists(GetTempFolder() + QStringLiteral("/temp.jpg")));
        // MovieTitleExist finds the stored title by its name.
        QVERIFY(module.MovieTitleExist(movie.Title));
    }

    void textsWithPlaceMarkersStayAsGiven()
    {
        // Values that look like the place markers of the statement text must not be filled in.
        const QString odd = QStringLiteral("100% %1 %2 %10 %19 'Sure' & Ça");
        TIMDBMovie movie;
        movie.Id = QStringLiteral("tt0100008");
        movie.Title = odd;
        movie.Tagline = odd;
        movie.PlotOutline = odd;
        // The same text serves as both the person's name and the character.
        movie.CastCollection = {castMember(QStringLiteral("nm1000008"), odd, odd)};
        TIMDBAward award;
        award.Id = 1;
        award.setOrganization(odd);
        award.setAwardName(odd);
        award.setAwardYear(2001);
        movie.AwardsCollection << award;
        // Media type 1, region 0, as in most tests below.
        const int movieId = module.InsertMovie(movie, 1, 0);
        QVERIFY(movieId > 0);
        const QVariantMap film = row(QStringLiteral("select * from MOVIE where MOVIE_ID = %1").arg(movieId));
        QCOMPARE(film.value("TITLE").toString(), odd);
        QCOMPARE(film.value("TAGLINE").toString(), odd);
        QCOMPARE(film.value("PLOTOUTLINE").toString(), odd);
        QCOMPARE(
            scalar("select TITLE from MEDIA where MEDIA_ID = " + SqlKey(film.value("MEDIA_ID").toDouble())).toString(),
            odd);
        QCOMPARE(scalar("select NAME from PERSON where IMDBID = 1000008").toString(), odd);
        QCOMPARE(
            scalar(QStringLiteral("select CHARACTERNAME from CASTCREW where MOVIE_ID = %1").arg(movieId)).toString(),
            odd);
        const QVariantMap awardRow = row(QStringLiteral("select * from MOVIEAWARDS where MOVIE_ID = %1").arg(movieId));
        QCOMPARE(awardRow.value("ORGANIZATION").toString(), odd);
        QCOMPARE(awardRow.value("NAME").toString(), odd);
        QCOMPARE(awardRow.value("AWARDYEAR").toInt(), 2001);
    }

    // Texts cut to their columns keep whole characters: half an emoji would be stored as "?".
    void textsCutToTheirColumnsKeepWholeCharacters()
    {
        // A character outside the basic plane, two UTF-16 code units in a QString.
        const QString clapper = QStringLiteral("\U0001F3AC");
        TIMDBMovie movie;
        movie.Id = QStringLiteral("tt0100009");
        // The expected title is 99 letters plus the whole emoji, so the cut falls after the emoji
        // and never between its two units.
        movie.Title = QString(99, QLatin1Char('t')) + clapper + QStringLiteral(" and more");
        // The same check for the tagline, cut after 254 letters plus the emoji.
        movie.Tagline = QString(254, QLatin1Char('g')) + clapper + QStringLiteral(" and more");
        const int movieId = module.InsertMovie(movie, 1, 0);
        QVERIFY(movieId > 0);
        const QVariantMap film = row(QStringLiteral("select * from MOVIE where MOVIE_ID = %1").arg(movieId));
        QCOMPARE(film.value("TITLE").toString(), QString(99, QLatin1Char('t')) + clapper);
        QCOMPARE(film.value("TAGLINE").toString(), QString(254, QLatin1Char('g')) + clapper);
        // The MEDIA title is cut the same way as the MOVIE title.
        QCOMPARE(
            scalar("select TITLE from MEDIA where MEDIA_ID = " + SqlKey(film.value("MEDIA_ID").toDouble())).toString(),
            QString(99, QLatin1Char('t')) + clapper);
    }

    void secondTitleReusesItsPersons()
    {
        // nm1000002 already has a picture from fullTitleIsStoredTableByTable, which runs earlier.
        // Only nm1000010 should be fetched.
        servePictures({QStringLiteral("nm1000002"), QStringLiteral("nm1000010")});
        const int personsBefore = count("PERSON");
        TIMDBMovie movie;
        movie.Id = QStringLiteral("tt0100002");
        movie.Title = QStringLiteral("The Sequel");
        // The same actor under another name: matched by number, and the stored name is kept.
        movie.CastCollection = {castMember(QStringLiteral("nm1000002"), QStringLiteral("B. Ca"),
                                           QStringLiteral("Conductor"), pictureUrl(QStringLiteral("nm1000002"))),
                                castMember(QStringLiteral("nm1000010"), QStringLiteral("Bruno Ça"),
                                           QStringLiteral("Passenger"), pictureUrl(QStringLiteral("nm1000010")))};
        const int movieId = module.InsertMovie(movie, 1, 0);
        QVERIFY(movieId > 0);

        // Only nm1000010 is new; nm1000002 is found by number.
        QCOMPARE(count("PERSON"), personsBefore + 1);
        QCOMPARE(count("PERSON", "IMDBID = 1000002"), 1);
        // The name stored first stays, not B. Ca.
        QCOMPARE(scalar("select NAME from PERSON where IMDBID = 1000002").toString(), QStringLiteral("Bruno Ça"));
        // Two persons with the same name stay two.
        QCOMPARE(count("PERSON", "NAME = 'Bruno Ça'"), 2);
        // No request is made for an actor whose picture is already stored.
        QCOMPARE(requestsFor(QStringLiteral("nm1000002")), 0);
        QCOMPARE(requestsFor(QStringLiteral("nm1000010")), 1);
        QCOMPARE(count("CASTCREW", QStringLiteral("MOVIE_ID = %1").arg(movieId)), 2);
    }

    // A cast or crew member or award recipient whose id cannot be read is matched by name, as
    // manual entry does, or created with its name alone; nobody is dropped. Only a member without a
    // name has nothing to store.
    void castWithoutAnIdIsStoredByName()
    {
        // Next free key as max + 1. The hand-made person has a name and no number.
        const QString newKey = scalar("select coalesce(max(PERSON_ID), 0) + 1 from PERSON").toString();
        sql("insert into PERSON (PERSON_ID, NAME) values (" + newKey + ", 'Wanda Nobody')");
        const int personsBefore = count("PERSON");
        TIMDBMovie movie;
        movie.Id = QStringLiteral("tt0100020");
        movie.Title = QStringLiteral("Nameless");
        movie.CastCollection = {
            castMember(QString(), QStringLiteral("WANDA NOBODY"), QStringLiteral("Guard")),
            castMember(QString(), QStringLiteral("Xavier Unlisted"), QStringLiteral("Cook")),
            castMember(QString(), QStringLiteral("  "), QStringLiteral("Ghost")),
            castMember(QStringLiteral("nm5000001"), QStringLiteral("Xavier Unlisted"), QStringLiteral("Twin"))};
        // The director without an id is matched by name to the same Wanda Nobody.
        movie.CreditsCollection = {crewMember(QString(), QStringLiteral("Wanda Nobody"), RoleDirector)};
        TIMDBAward award;
        award.Id = 1;
        award.setOrganization(QStringLiteral("Festival"));
        award.setAwardName(QStringLiteral("Prize"));
        award.setAwardYear(2001);
        award.setAwardResult(1);
        TIMDBAwardRecipient recipient;
        // A recipient with a name only is matched to the Xavier Unlisted without a number.
        recipient.AwardPerson.Name = QStringLiteral("Xavier Unlisted");
        award.Recipients << recipient;
        movie.AwardsCollection << award;
        const int movieId = module.InsertMovie(movie, 1, 0);
        QVERIFY(movieId > 0);
        const QString ofMovie = QStringLiteral("MOVIE_ID = %1 and ROLE_ID = 0").arg(movieId);
        QCOMPARE(count("CASTCREW", ofMovie), 3);
        QCOMPARE(
            scalar("select CHARACTERNAME from CASTCREW where " + ofMovie + " and PERSON_ID = " + newKey).toString(),
            QStringLiteral("Guard"));
        // The name alone makes one new person; the same name with a number is another.
        QCOMPARE(count("PERSON"), personsBefore + 2);
        QCOMPARE(count("PERSON", "NAME = 'Xavier Unlisted' and IMDBID is null"), 1);
        QCOMPARE(count("PERSON", "NAME = 'Xavier Unlisted' and IMDBID = 5000001"), 1);
        QCOMPARE(scalar(QStringLiteral("select PERSON_ID from CASTCREW where MOVIE_ID = %1 and ROLE_ID = %2")
                            .arg(movieId)
                            .arg(RoleDirector))
                     .toString(),
                 newKey);
        // coalesce turns a missing number into 0, so Xavier Unlisted|0 shows that the recipient is
        // the person without a number.
        QCOMPARE(scalar(QStringLiteral("select p.NAME || '|' || coalesce(p.IMDBID, 0) from MOVIEAWARDS_PERSON a "
                                       "join PERSON p on p.PERSON_ID = a.PERSON_ID where a.MOVIE_ID = %1")
                            .arg(movieId))
                     .toString(),
                 QStringLiteral("Xavier Unlisted|0"));

        // The next title finds the person created by name again.
        TIMDBMovie sequel;
        sequel.Id = QStringLiteral("tt0100021");
        sequel.Title = QStringLiteral("Nameless Again");
        // Lower case finds the same person again, so no third person is made.
        sequel.CastCollection = {castMember(QString(), QStringLiteral("xavier unlisted"), QStringLiteral("Cook"))};
        const int sequelId = module.InsertMovie(sequel, 1, 0);
        QVERIFY(sequelId > 0);
        QCOMPARE(count("PERSON"), personsBefore + 2);
        // A null number confirms the match went to the person without a number, not to nm5000001.
        QCOMPARE(scalar(QStringLiteral("select p.IMDBID from CASTCREW c join PERSON p on p.PERSON_ID = c.PERSON_ID "
                                       "where c.MOVIE_ID = %1")
                            .arg(sequelId)),
                 QVariant());
        QCOMPARE(count("CASTCREW", QStringLiteral("MOVIE_ID = %1").arg(sequelId)), 1);
    }

    // Today's title page, read and stored as a download does: every actor reaches the collection
    // with his number, his one character and his lead role.
    void everyActorOfTodaysPageIsStored()
    {
        TIMDBMovie movie;
        movie.Id = QStringLiteral("tt1100011");
        // The robot fills movie from the title page before it is stored like any other title.
        TIMDBRobot robot;
        QVERIFY(robot.DownloadMovieInformation(movie));
        const int movieId = module.InsertMovie(movie, 1, 0);
        QVERIFY(movieId > 0);
        FbQuery cast(dm.MainConnection);
        cast.setSql(QStringLiteral("select p.IMDBID, c.CHARACTERNAME, c.LEADROLE from CASTCREW c join PERSON p on "
                                   "p.PERSON_ID = c.PERSON_ID where c.MOVIE_ID = %1 and c.ROLE_ID = 0 order by "
                                   "c.LISTINDEX")
                        .arg(movieId));
        cast.open();
        QStringList stored;
        while (cast.next())
            stored << cast.value(QStringLiteral("IMDBID")).toString() + QLatin1Char('|') +
                          cast.value(QStringLiteral("CHARACTERNAME")).toString() + QLatin1Char('|') +
                          cast.value(QStringLiteral("LEADROLE")).toString();
        cast.close();
        // Rows in LISTINDEX order as number|character|lead role. The fifth actor has no character,
        // which leaves the middle part empty.
        QCOMPARE(stored, (QStringList{"7000001|Caesar|1", "7000002|Stunt Double (as Bea Thorne)|1", "7000003|Marek|0",
                                      "7000004|Kiri|0", "7000005||0", "7000006|Harbour Pilot|0"}));
        // The same title also stores two rows with role 3.
        QCOMPARE(count("CASTCREW", QStringLiteral("MOVIE_ID = %1 and ROLE_ID = 3").arg(movieId)), 2);
    }

    void castPicturesUpToTheSetLimit()
    {
        // The limit is 10 under Movie Query. With 15 actors offering pictures, the test expects 11
        // picture requests and 11 stored pictures, and all 15 cast rows.
        WriteSettingInteger(QStringLiteral("MaxCastImgToDownload"), QStringLiteral("Movie Query"), 10);
        QStringList ids;
        TIMDBMovie movie;
        movie.Id = QStringLiteral("tt0100003");
        movie.Title = QStringLiteral("Ensemble");
        for (int i = 0; i < 15; ++i) {
            // Ids nm2000000 to nm2000014: arg pads the counter to two digits, so 7 gives
            // nm2000007.
            const QString id = QStringLiteral("nm20000%1").arg(i, 2, 10, QLatin1Char('0'));
            ids << id;
            movie.CastCollection << castMember(id, QStringLiteral("Actor %1").arg(i), QString(), pictureUrl(id));
        }
        servePictures(ids);
        QVERIFY(module.InsertMovie(movie, 1, 0) > 0);
        QCOMPARE(requestsFor(QStringLiteral("/people/")), 11);
        QCOMPARE(count("PERSON", "IMDBID between 2000000 and 2000099 and PICTURE is not null"), 11);
        // Found by number, since only the sign of InsertMovie's result was checked.
        QCOMPARE(count("CASTCREW", QStringLiteral("MOVIE_ID = %1").arg(movieIdOf("100003"))), 15);
    }

    // Pictures come in after the title is committed: other clients can store meanwhile, and the
    // title is there even while its pictures are still on their way. They come in together.
    void castPicturesAreFetchedWithoutTheStoringLock()
    {
        const QStringList ids = {QStringLiteral("nm3100001"), QStringLiteral("nm3100002")};
        TIMDBMovie movie;
        movie.Id = QStringLiteral("tt0100031");
        movie.Title = QStringLiteral("Open Doors");
        for (const QString &id : ids)
            movie.CastCollection << castMember(id, QStringLiteral("Actor ") + id, QString(), pictureUrl(id));
        servePictures(ids);
        // The pictures take a while, so that what another client sees meanwhile can be looked at.
        FixtureServer::Response slow;
        slow.contentType = "image/jpeg";
        slow.body = jpegBytes(noisyPicture(60, 80));
        slow.delayMs = 300;
        for (const QString &id : ids)
            server->setRoute("/people/" + id + ".jpg", slow);
        QStringList seenWhileFetching;
        int askedTogether = 0;
        QElapsedTimer sinceFirstAsked;
        QTimer look;
        look.setInterval(20);
        // seenWhileFetching is filled only if events run while InsertMovie waits for the pictures;
        // the timer cannot fire otherwise.
        connect(&look, &QTimer::timeout, this, [&] {
            // Does its work once. After a result is recorded, and before any picture request
            // arrives, it returns at once.
            if (!seenWhileFetching.isEmpty() || requestsFor(QStringLiteral("/people/")) == 0)
                return;
            // Well before the first answer comes: every picture asked for by then was asked at once.
            if (!sinceFirstAsked.isValid())
                sinceFirstAsked.start();
            // Ticks come every 20 ms. Waiting 100 ms of the 300 ms delay gives a request made
            // alongside the first one time to arrive.
            if (sinceFirstAsked.elapsed() < 100)
                return;
            askedTogether = requestsFor(QStringLiteral("/people/"));
            // A second connection to the same database plays another client.
            FbConnection other;
            other.setDatabaseName(dm.MainConnection.databaseName());
            other.connect();
            other.startTransaction();
            // Transactions do not wait: a held lock is an error here at once.
            FbQuery::scalar(other, QStringLiteral("select VERSION from DB_INFO with lock"));
            // 1 means the title row was committed before its pictures came back.
            seenWhileFetching << FbQuery::scalar(other,
                                                 QStringLiteral("select count(*) from MOVIE where IMDBID = 100031"))
                                     .toString();
            // Rolled back so the other connection holds no lock and leaves nothing.
            other.rollback();
        });
        look.start();
        const int movieId = module.InsertMovie(movie, 1, 0);
        look.stop();

        QVERIFY2(movieId > 0, qPrintable(module.LastError));
        QCOMPARE(seenWhileFetching, QStringList{"1"});
        // 2 means both pictures were requested before either answer came.
        QCOMPARE(askedTogether, 2);
        QCOMPARE(count("PERSON", "IMDBID between 3100001 and 3100002 and PICTURE is not null"), 2);
    }

    // Text from a page or an answer is stored without its control characters: a terminal's escape
    // sequences and bells go, a NUL does not cut a title short, long texts keep their line breaks.
    void controlCharactersAreNotStored()
    {
        TIMDBMovie movie;
        movie.Id = QStringLiteral("tt0100041");
        // ESC, BEL and NUL are dropped, but the printable rest of each escape sequence stays,
        // giving The [31mRed[0m Room Returns.
        movie.Title = QStringLiteral("The \x1b[31mRed\x1b[0m Room") + QChar(0) + QStringLiteral(" Returns\x07");
        // The tab becomes a space, and \x9b, a control character above 127, is dropped.
        movie.OriginalTitle = QStringLiteral("Das rote\tZimmer\x9b");
        // In a one-line field, CR and LF each become a space: Ring\x07 twice\r\nand wait becomes
        // Ring twice  and wait, with two spaces.
        movie.Tagline = QStringLiteral("Ring\x07 twice\r\nand wait");
        // The plot keeps \r\n; only the ESC and BEL of the sequence go.
        movie.Plot = QStringLiteral("First line.\r\nSecond\x1b]0;title\x07 line.");
        movie.GenreCollection << QStringLiteral("Neo\x1b-Western");
        movie.CastCollection << castMember(QStringLiteral("nm4100001"), QStringLiteral("Ada\x07 Vey"),
                                           QStringLiteral("The \x1b[1mHost"));
        TSeasonEpisode episode;
        episode.Name = QStringLiteral("Pilot\x1b");
        episode.Plot = QStringLiteral("One\nTwo\x07");
        episode.AirDate = QStringLiteral("2001-01-01");
        const int movieId = module.InsertMovie(movie, 1, 0);
        QVERIFY2(movieId > 0, qPrintable(module.LastError));
        // The episode's name and plot are cleaned the same way, and its plot keeps \n.
        QVERIFY(module.StoreEpisodes({episode}, false, 30, movieId));
        QCOMPARE(
            row(QStringLiteral("select TITLE, ORIGTITLE, TAGLINE, PLOT from MOVIE where MOVIE_ID = %1").arg(movieId)),
            (QVariantMap{{"TITLE", "The [31mRed[0m Room Returns"},
                         {"ORIGTITLE", "Das rote Zimmer"},
                         {"TAGLINE", "Ring twice  and wait"},
                         {"PLOT", "First line.\r\nSecond]0;title line."}}));
        QCOMPARE(row(QStringLiteral("select NAME from PERSON where IMDBID = 4100001")),
                 (QVariantMap{{"NAME", "Ada Vey"}}));
        QCOMPARE(row(QStringLiteral("select CHARACTERNAME from CASTCREW where MOVIE_ID = %1").arg(movieId)),
                 (QVariantMap{{"CHARACTERNAME", "The [1mHost"}}));
        QCOMPARE(row(QStringLiteral("select g.NAME from GENRE k join GENRELIST g on g.GENRE_ID = k.GENRE_ID where "
                                    "k.MOVIE_ID = %1")
                         .arg(movieId)),
                 (QVariantMap{{"NAME", "Neo-Western"}}));
        QCOMPARE(row(QStringLiteral("select EPISODENAME, PLOT from TVSERIES where MOVIE_ID = %1").arg(movieId)),
                 (QVariantMap{{"EPISODENAME", "Pilot"}, {"PLOT", "One\nTwo"}}));
    }

    void lookupNamesAreCreatedOnceAndCapitalised_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("stored");

        QTest::newRow("capitalised") << "film-noir"
                                     << "Film-Noir"
                                     << "Film-Noir";
        QTest::newRow("other case") << "Road Movie"
                                    << "ROAD MOVIE"
                                    << "Road Movie";
        // The first 30 characters are An extraordinarily long genre followed by a blank. Trimmed
        // and capitalised, they give An Extraordinarily Long Genre, and the second, equal name
        // must find that shortened row.
        QTest::newRow("cut to 30, found again") << "An extraordinarily long genre name for tests"
                                                << "An extraordinarily long genre name for tests"
                                                << "An Extraordinarily Long Genre";
        QTest::newRow("quotes") << "director's cut"
                                << "Director's Cut"
                                << "Director's Cut";
    }

    void lookupNamesAreCreatedOnceAndCapitalised()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, stored);

        const int rowsBefore = count("GENRELIST");
        // Stores the same title number once per spelling; only one GENRELIST row may result.
        for (const QString &name : {first, second}) {
            TIMDBMovie movie;
            movie.Id = QStringLiteral("tt0100004");
            movie.Title = QStringLiteral("Genre probe");
            movie.GenreCollection = {name};
            QVERIFY(module.InsertMovie(movie, 1, 0) > 0);
        }
        QCOMPARE(count("GENRELIST"), rowsBefore + 1);
        // QuotedStr turns the expected name into an SQL literal.
        QCOMPARE(count("GENRELIST", "NAME = " + QuotedStr(stored)), 1);
    }

    // The barcode the user searched with may be typed with blanks and dashes; the medium keeps its
    // digits, all of them, not the first 13 characters of what was typed.
    void barcodeTypedWithSeparatorsIsStoredAsDigits()
    {
        TIMDBMovie movie;
        movie.Id = QStringLiteral("tt0100019");
        movie.Title = QStringLiteral("Barcode probe");
        // Digits only: 0 12345-67890 5 becomes 012345678905, twelve digits. The first 13 typed
        // characters would be 0 12345-67890.
        movie.UPC = QStringLiteral("0 12345-67890 5");
        const int movieId = module.InsertMovie(movie, 1, 0);
        QVERIFY(movieId > 0);
        QCOMPARE(scalar(QStringLiteral("select d.UPC from MEDIA d join MOVIE m on m.MEDIA_ID = d.MEDIA_ID "
                                       "where m.MOVIE_ID = ") +
                        QString::number(movieId))
                     .toString(),
                 QStringLiteral("012345678905"));
    }

    void refusedMovieRowLeavesNoTrace()
    {
        // The trigger refuses only the MOVIE row titled Refused. Rows it refers to, such as MEDIA,
        // come first, so the test shows whether they are rolled back.
        sql(QStringLiteral("create exception E_REFUSED 'refused for the test'"));
        sql(QStringLiteral("create trigger T_REFUSE_MOVIE for MOVIE before insert as begin "
                           "if (new.TITLE = 'Refused') then exception E_REFUSED; end"));
        // The trigger and exception are committed so they are in force for the module's insert.
        dm.MainConnection.commitRetaining();
        servePictures({QStringLiteral("nm3000001")});

        // Every table the refused title could touch, counted before and after.
        const QStringList tables{"MEDIA",   "MEDIA_GFX",  "MOVIE",       "PERSON",       "CASTCREW",
                                 "GENRE",   "GENRELIST",  "COUNTRYLIST", "LANGUAGELIST", "CERTIFICATIONLIST",
                                 "KEYWORD", "KEYWORDLIST"};
        QMap<QString, int> before;
        for (const QString &table : tables)
            before.insert(table, count(table));

        TIMDBMovie movie;
        movie.Id = QStringLiteral("tt0100005");
        movie.Title = QStringLiteral("Refused");
        // Country, language, rating, genre and person are all new, so a missed rollback would show
        // up as extra lookup rows.
        movie.Country = QStringLiteral("Atlantis");
        movie.Language = QStringLiteral("Atlantean");
        movie.MPAA = QStringLiteral("X-99");
        movie.GenreCollection = {QStringLiteral("Never Stored")};
        movie.CastCollection = {castMember(QStringLiteral("nm3000001"), QStringLiteral("Ghost"), QString(),
                                           pictureUrl(QStringLiteral("nm3000001")))};
        movie.CoverLocalFilename = writeCover(QStringLiteral("cover_refused.jpg"), QSize(300, 430));

        // A refused title returns NotFound.
        QCOMPARE(module.InsertMovie(movie, 1, 0), TIMDBDatabaseModule::NotFound);
        // The engine's own words are kept for the user.
        QVERIFY2(module.LastError.contains(QStringLiteral("refused for the test")), qPrintable(module.LastError));
        for (const QString &table : tables)
            QVERIFY2(count(table) == before.value(table), qPrintable(table));
        // The cover file is removed even though storing failed.
        QVERIFY(!QFile::exists(movie.CoverLocalFilename));
        // The connection is left in a transaction, ready for the next call.
        QVERIFY(dm.MainConnection.inTransaction());

        sql(QStringLiteral("drop trigger T_REFUSE_MOVIE"));
        sql(QStringLiteral("drop exception E_REFUSED"));
        dm.MainConnection.commitRetaining();
        // The module is usable afterwards.
        movie.Title = QStringLiteral("Accepted");
        // The same title with another name is stored, and LastError is empty again.
        QVERIFY(module.InsertMovie(movie, 1, 0) > 0);
        QVERIFY(module.LastError.isEmpty());
    }

    // A float key column holds whole numbers exactly only up to 16,777,216: the next key would read
    // back as the last one. The title is refused with the reason instead of losing a part of it.
    void floatKeysStopAtTheirLimit_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("fullRow");
        QTest::newRow("media") << "MEDIA"
                               << "insert into MEDIA (MEDIA_ID) values (16777216)";
        QTest::newRow("movies") << "MOVIE"
                                << "insert into MOVIE (MOVIE_ID, MEDIA_ID) values (16777216, -5)";
        QTest::newRow("persons") << "PERSON"
                                 << "insert into PERSON (PERSON_ID, NAME) values (16777216, 'Last')";
        QTest::newRow("technical data names")
            << "TECHNICALDATALIST"
            << "insert into TECHNICALDATALIST (TECHNICALDATA_ID, NAME) values (16777216, 'X')";
        QTest::newRow("wish list") << "WANTLIST"
                                   << "insert into WANTLIST (AUTOINDEX, PRIORITY, TITLE) values (16777216, 0, 'Last')";
    }

    void floatKeysStopAtTheirLimit()
    {
        QFETCH(QString, table);
        QFETCH(QString, fullRow);
        // Key column per table: AUTOINDEX, TECHNICALDATA_ID, or else the table name plus _ID, such
        // as PERSON_ID.
        const QString keyColumn = table == QLatin1String("WANTLIST")            ? QStringLiteral("AUTOINDEX")
                                  : table == QLatin1String("TECHNICALDATALIST") ? QStringLiteral("TECHNICALDATA_ID")
                                                                                : table + QStringLiteral("_ID");
        // Puts a row at 16,777,216 = 2^24. In a single-precision float, 16,777,217 rounds back to
        // that value, so the next key could not be told apart.
        sql(fullRow);
        dm.MainConnection.commitRetaining();
        // The collection as its open finds it: the next key is beyond the limit.
        EnsureKeyGenerators(dm.MainConnection);
        // Runs on every exit from the test, a failed check included, so the full row never reaches
        // the next data row.
        const auto cleanUp = qScopeGuard([&] {
            sql(QStringLiteral("delete from %1 where %2 = 16777216").arg(table, keyColumn));
            // The select below adds max - current to the generator, leaving it at the largest key.
            // For example, with max 40 and the generator at 16777216 it adds -16777176 and lands
            // on 40.
            dm.MainConnection.commitRetaining();
            // The generator back where the other rows leave it, as if the full row had never been.
            scalar(QStringLiteral("select gen_id(%1, (select coalesce(max(%2), 0) from %3) - gen_id(%1, 0)) from "
                                  "RDB$DATABASE")
                       .arg(KeyGeneratorName(table), keyColumn, table));
        });
        // MEDIA and WANTLIST are counted to show that nothing was stored at all.
        const int media = count(QStringLiteral("MEDIA"));
        const int wanted = count(QStringLiteral("WANTLIST"));

        TIMDBMovie movie;
        movie.Id = QStringLiteral("tt0100077");
        movie.Title = QStringLiteral("One Too Many");
        // A person and a technical data label never seen before need new PERSON and
        // TECHNICALDATALIST keys, so each full table is reached.
        movie.CastCollection = {castMember(QStringLiteral("nm7700001"), QStringLiteral("New Face"), QString())};
        TIMDBTechData sound;
        sound.Id = 1;
        sound.setData(QStringLiteral("A Label Never Seen"));
        sound.setDataValue(QStringLiteral("x"));
        movie.TechnicalDataCollection << sound;
        // The wish-list case goes through AddMovieToWantList; every other table goes through
        // InsertMovie.
        const bool stored =
            table == QLatin1String("WANTLIST") ? module.AddMovieToWantList(movie) : module.InsertMovie(movie, 1, 0) > 0;
        QVERIFY(!stored);
        // The error names both the table and the limit.
        QVERIFY2(module.LastError.contains(table) && module.LastError.contains(QStringLiteral("16777216")),
                 qPrintable(module.LastError));
        QCOMPARE(count(QStringLiteral("MEDIA")), media);
        QCOMPARE(count(QStringLiteral("WANTLIST")), wanted);
    }

    void missingPicturePageSkipsOnlyThePicture()
    {
        // No picture routes at all, and an empty request log.
        servePictures({});
        TIMDBMovie movie;
        movie.Id = QStringLiteral("tt0100006");
        movie.Title = QStringLiteral("No Pictures");
        // A picture address that answers 404.
        movie.CastCollection = {castMember(QStringLiteral("nm3000010"), QStringLiteral("Faceless"), QString(),
                                           server->baseUrl() + "/status/404")};
        const int movieId = module.InsertMovie(movie, 1, 0);
        QVERIFY(movieId > 0);
        QVERIFY(scalar("select PICTURE from PERSON where IMDBID = 3000010").isNull());
        // The cast row is still stored without its picture.
        QCOMPARE(count("CASTCREW", QStringLiteral("MOVIE_ID = %1").arg(movieId)), 1);
        QVERIFY(!QFile::exists(GetTempFolder() + QStringLiteral("/temp.jpg")));
    }

    void personsAreMatchedByNumberOnly_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("stored");

        QTest::newRow("nm form") << "nm4000001" << true;
        QTest::newRow("digits") << "4000002" << true;
        // An nm prefix or bare digits give a number; text without one, or an empty id, gives
        // NotFound.
        QTest::newRow("no number") << "unknown" << false;
        QTest::newRow("empty") << "" << false;
    }

    void personsAreMatchedByNumberOnly()
    {
        QFETCH(QString, id);
        QFETCH(bool, stored);
        TIMDBPerson person;
        person.Id = id;
        person.Name = QStringLiteral("Someone");
        const int first = module.GetPersonId(person);
        QCOMPARE(first != TIMDBDatabaseModule::NotFound, stored);
        // A second call finds the same person instead of creating another.
        QCOMPARE(module.GetPersonId(person), first);
        // The overload that takes the id string gives the same key.
        QCOMPARE(module.GetPersonId(id), first);
    }

    void wishListEntry()
    {
        TIMDBMovie movie;
        // Read back below as IMDBID 700007.
        movie.Id = QStringLiteral("tt0700007");
        movie.Title = QStringLiteral("Wanted 'Thing'");
        movie.MediaTypeId = 3;
        movie.SeriesName = QStringLiteral("The Series");
        movie.SeriesSeason = 4;
        movie.WI_Priority = 2;
        movie.WI_ReleaseDate = QStringLiteral("2030-01-02");
        movie.Trailer = QStringLiteral("https://example.invalid/t");
        movie.CoverLocalFilename = writeCover(QStringLiteral("cover_wanted.jpg"), QSize(100, 140));

        QVERIFY(module.AddMovieToWantList(movie));
        // The row survives the rollback, so AddMovieToWantList committed it.
        dm.MainConnection.rollbackRetaining();
        const QVariantMap wanted = row(QStringLiteral("select * from WANTLIST where IMDBID = 700007"));
        QCOMPARE(wanted.value("TITLE").toString(), movie.Title); // a blank alternative title takes the title
        QCOMPARE(wanted.value("MEDIATYPE_ID").toInt(), 3);
        QCOMPARE(wanted.value("SERIESNAME").toString(), QStringLiteral("The Series"));
        QCOMPARE(wanted.value("SEASON").toInt(), 4);
        QCOMPARE(wanted.value("PRIORITY").toInt(), 2);
        QCOMPARE(wanted.value("RELEASEDATE").toDateTime().date(), QDate(2030, 1, 2));
        // An empty theatre date is the empty date, not a refused row.
        QCOMPARE(wanted.value("THEATREDATE").toDateTime().date(), QDate(1899, 12, 30));
        // The wish-list row keeps the cover at its full 100 by 140 pixels, and the file is
        // removed.
        QCOMPARE(blobPictureSize(wanted.value("FRONTCOVER_BLOB")), QSize(100, 140));
        QVERIFY(!QFile::exists(movie.CoverLocalFilename));
    }

    void seasonEpisodesAreStored()
    {
        TIMDBMovie series;
        series.Id = QStringLiteral("tt0600006");
        series.Title = QStringLiteral("The Long Watch");
        series.Year = QStringLiteral("2009");
        const int movieId = module.InsertMovie(series, 1, 0);
        QVERIFY(movieId > 0);

        // Season 2, all episodes, 45 minutes each, read from the season page on the test server.
        QVERIFY(module.StoreSeasonEpisodes(series.Id, QStringLiteral("The Long Watch"), 2, false, 45, movieId));
        dm.MainConnection.rollbackRetaining();
        const QString ofMovie = QStringLiteral("MOVIE_ID = %1").arg(movieId);
        QCOMPARE(count("TVSERIES", ofMovie), 10);
        const QVariantMap film = row("select * from MOVIE where " + ofMovie);
        QCOMPARE(film.value("SERIESNAME").toString(), QStringLiteral("The Long Watch"));
        QCOMPARE(film.value("SEASON").toInt(), 2);
        // Ten episodes of 45 minutes: 10 × 45 = 450.
        QCOMPARE(film.value("MOVIETIME").toInt(), 450);
        // The year follows the season's episodes, 2010, not the title's 2009.
        QCOMPARE(film.value("PRODUCTIONYEAR").toString(), QStringLiteral("2010"));

        const QVariantMap second = row("select * from TVSERIES where " + ofMovie + " and EPISODE = 2");
        QCOMPARE(second.value("EPISODENAME").toString(), QStringLiteral("S2.E2 ∙ Arrival & Departure"));
        QCOMPARE(second.value("AIRDATE").toDate(), QDate(2010, 9, 7));
        QCOMPARE(second.value("EPISODETIME").toInt(), 45);
        // Never watched, so it gets the empty date.
        QCOMPARE(second.value("LASTWATCHEDDATE").toDate(), QDate(1899, 12, 30));
        QCOMPARE(second.value("PLOT").toString(), QStringLiteral("The crew faces trial number 2."));
        // An episode without an air date gets the empty date.
        QCOMPARE(scalar("select AIRDATE from TVSERIES where " + ofMovie + " and EPISODE = 3").toDate(),
                 QDate(1899, 12, 30));
        // Text on the page that is not an episode is not stored.
        QCOMPARE(count("TVSERIES", "EPISODENAME = 'Not an episode'"), 0);
        // One fetch of the season page for the whole season.
        QVERIFY(requestsFor(QStringLiteral("/season/tt0600006")) == 1);

        // Only the missing ones: nothing is added, and the total stays.
        QVERIFY(!module.StoreSeasonEpisodes(series.Id, QString(), 2, true, 45, movieId));
        QCOMPARE(count("TVSERIES", ofMovie), 10);
        // MOVIETIME stays 450, so the total is not counted a second time.
        QCOMPARE(scalar("select MOVIETIME from MOVIE where " + ofMovie).toInt(), 450);
        // After losing one episode, only that one comes back.
        sql("delete from TVSERIES where " + ofMovie + " and EPISODE = 5");
        // Returns true because it adds episode 5 back.
        QVERIFY(module.StoreSeasonEpisodes(series.Id, QString(), 2, true, 45, movieId));
        QCOMPARE(count("TVSERIES", ofMovie), 10);
        QCOMPARE(count("TVSERIES", ofMovie + " and EPISODE = 5 and EPISODENAME = 'S2.E5 ∙ Chapter 5'"), 1);
        // The season number is kept.
        QCOMPARE(scalar("select SEASON from MOVIE where " + ofMovie).toInt(), 2);
    }

    void episodeLengthFallsBackToTheRuntime()
    {
        TIMDBMovie series;
        series.Id = QStringLiteral("tt0600006");
        series.Title = QStringLiteral("The Long Watch again");
        series.Runtime = QStringLiteral("45");
        const int movieId = module.InsertMovie(series, 1, 0);
        // A length of 0 falls back to the title's runtime of 45.
        QVERIFY(module.StoreSeasonEpisodes(series.Id, series.Title, 2, false, 0, movieId));
        const QString ofMovie = QStringLiteral("MOVIE_ID = %1").arg(movieId);
        QCOMPARE(count("TVSERIES", ofMovie + " and EPISODETIME = 45"), 10);
        // 10 episodes × 45 = 450 again.
        QCOMPARE(scalar("select MOVIETIME from MOVIE where " + ofMovie).toInt(), 450);
    }

    void seasonPageThatCannotBeFetched()
    {
        // tt9999999 has no season page on the server, so nothing is stored and the call returns
        // false.
        QVERIFY(!module.StoreSeasonEpisodes(QStringLiteral("tt9999999"), QStringLiteral("Nowhere"), 1, true, 30, 1));
    }

    void translation_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("target");

        QTest::newRow("spanish") << true << "Spanish"
                                 << "Hola & adiós"
                                 << "tl=es";
        // A lower-case language name still maps to tl=de. The answer is the same for both
        // languages, so only the request shows the target.
        QTest::newRow("german") << true << "german"
                                << "Hola & adiós"
                                << "tl=de";
        // English, or translation switched off, makes no request and leaves the text unchanged; an
        // empty target marks these rows.
        QTest::newRow("english stays") << true << "english"
                                       << "Hello, world"
                                       << "";
        QTest::newRow("switched off") << false << "spanish"
                                      << "Hello, world"
                                      << "";
    }

    void translation()
    {
        QFETCH(bool, enabled);
        QFETCH(QString, language);
        QFETCH(QString, expected);
        QFETCH(QString, target);
        WriteSettingBool(QStringLiteral("TranslateTexts"), QStringLiteral("Options"), enabled);
        // Language is read from the settings with an empty group.
        WriteSettingString(QStringLiteral("Language"), QString(), language);

        QCOMPARE(module.TranslateText(QStringLiteral("Hello, world")), expected);
        if (target.isEmpty()) {
            QCOMPARE(requestsFor(QStringLiteral("/translate/")), 0);
        } else {
            QCOMPARE(requestsFor(QStringLiteral("/translate/")), 1);
            // target holds the request path and query as sent. The text goes percent-encoded:
            // Hello, world becomes Hello%2C%20world.
            const QString sent = QString::fromUtf8(server->requests().constLast().target);
            QVERIFY2(sent.contains(target) && sent.contains(QStringLiteral("Hello%2C%20world")), qPrintable(sent));
        }
    }

    void translationAnswerThatIsNoneKeepsTheText()
    {
        WriteSettingBool(QStringLiteral("TranslateTexts"), QStringLiteral("Options"), true);
        WriteSettingString(QStringLiteral("Language"), QString(), QStringLiteral("french"));
        FixtureServer::Response other;
        other.body = "<html>some other site</html>";
        // A page that is not a translation answer.
        server->setRoute(QStringLiteral("/translate/"), other);
        QCOMPARE(module.TranslateText(QStringLiteral("Keep me")), QStringLiteral("Keep me"));
        // Then the same route answers 404 with a body of gone.
        server->setRoute(QStringLiteral("/translate/"), FixtureServer::Response{404, "text/html", {}, "gone", 0});
        QCOMPARE(module.TranslateText(QStringLiteral("Keep me")), QStringLiteral("Keep me"));
    }

    // A long text goes in pieces; when one piece comes back untranslated, storing the others alone
    // would lose that part of the text, so the whole text stays as it was.
    void translationWithAFailedPieceKeepsTheText()
    {
        WriteSettingBool(QStringLiteral("TranslateTexts"), QStringLiteral("Options"), true);
        WriteSettingString(QStringLiteral("Language"), QString(), QStringLiteral("spanish"));
        // A path form this time: the target and the text each fill one %s of the path.
        InstallFixtureDefinitions(*server, {{QStringLiteral("BABEL_URL="), server->baseUrl() + "/tr/%s/%s"}});
        QStringList words;
        for (int i = 0; i < 150; ++i)
            words << QStringLiteral("w%1").arg(i);
        const QString text = words.join(QLatin1Char(' '));
        QFile answer(SourceFolder() + QStringLiteral("/tests/online/data/translate/index.html"));
        QVERIFY(answer.open(QIODevice::ReadOnly));
        FixtureServer::Response translated;
        translated.body = answer.readAll();
        // Only the first piece has an answer; the second gets "not found".
        const QString firstPiece = words.mid(0, 140).join(QLatin1Char(' '));
        server->setRoute(QStringLiteral("/tr/tl=es/") + firstPiece, translated);
        // The first piece alone is translated, with one request.
        QCOMPARE(module.TranslateText(firstPiece), QStringLiteral("Hola & adiós"));
        QCOMPARE(module.TranslateText(text), text);
        // One request for the first call and two for the whole text, 3 in all.
        QCOMPARE(requestsFor(QStringLiteral("/tr/")), 3);
    }

    void mediaTypesAndQuestions()
    {
        QList<TMediaType> types;
        module.GetAllMediaTypes(&types);
        QVERIFY(!types.isEmpty());
        // One entry per MEDIATYPE row.
        QCOMPARE(types.size(), count("MEDIATYPE"));
        // Sorted by name.
        for (qsizetype i = 1; i < types.size(); ++i)
            QVERIFY(types.at(i - 1).Name <= types.at(i).Name);
        for (const TMediaType &type : types)
            QCOMPARE(type.IsReadOnly, type.Id == 1);
        // A null list pointer throws std::invalid_argument instead of being written to.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, module.GetAllMediaTypes(nullptr));

        QVERIFY(module.IdExistsInTable(QStringLiteral("MEDIATYPE"), QStringLiteral("MEDIATYPE_ID"), types.first().Id));
        QVERIFY(!module.IdExistsInTable(QStringLiteral("MEDIATYPE"), QStringLiteral("MEDIATYPE_ID"), 987654));
        QVERIFY(!module.MovieTitleExist(QStringLiteral("No 'such' title")));
        // 1 for LENDLIST, which no test here fills; an unknown table gives 0.
        QCOMPARE(module.GetUniqueID(QStringLiteral("LENDLIST"), QStringLiteral("LEND_ID")), 1);
        QCOMPARE(module.GetUniqueID(QStringLiteral("NO_SUCH_TABLE"), QStringLiteral("ID")), 0);
    }
};

RN_TEST_MAIN(TestStoring)
#include "tst_storing.moc"
