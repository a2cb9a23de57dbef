/*
 * Tests for reading, writing and importing .nfo description files. Fixture files are read with
 * ReadNfoFile and their status, kind and fields are compared. Descriptions written by NfoXml are
 * parsed back with ParseNfo and compared whole. Temporary folders of videos with descriptions are
 * scanned, staged, associated and stored through scanAndStore, which records each online search in
 * m_searched and counts each default download in m_downloads, so a test can prove nothing went
 * online. init empties the import, movie and media tables before every test, and the command-line
 * test closes and reopens the same collection around its run.
 */
#include "TestSupport.h"

#include "database/FbConnection.h"
#include "database/FbQuery.h"
#include "import/ImportRun.h"
#include "import/ImportStaging.h"
#include "import/NfoImport.h"
#include "online/MovieDownloadLoop.h"
#include "reports/NfoFile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

// These declarations let QTest::addColumn and QFETCH carry the enums and the movie struct through
// the data-driven tests as QVariant values.
Q_DECLARE_METATYPE(NfoStatus)
Q_DECLARE_METATYPE(NfoKind)
Q_DECLARE_METATYPE(NfoMovie)

namespace {

// The folder comes from the REELNEST_SOURCE_DIR environment variable; when it is unset the result
// starts at the filesystem root, "/tests/import/data/nfo/…".
QString fixture(const QString &name)
{
    return qEnvironmentVariable("REELNEST_SOURCE_DIR") + QStringLiteral("/tests/import/data/nfo/") + name;
}

void copyFixture(const QString &name, const QString &to)
{
    // QFile::copy refuses to overwrite an existing target, so any earlier copy is removed first.
    QFile::remove(to);
    // A failing QVERIFY returns only from this helper; the failure is recorded, but the calling
    // test goes on.
    QVERIFY(QFile::copy(fixture(name), to));
}

void touch(const QString &path, const QByteArray &bytes = "video")
{
    // The default content keeps each scanned video non-empty; descriptions pass their own bytes,
    // such as "<movie/>".
    QVERIFY(WriteFileContent(path, bytes));
}

void writePoster(const QString &path, QColor colour)
{
    // A small portrait image, 40 wide by 60 high, filled with one colour, is enough for a poster.
    QImage image(40, 60, QImage::Format_RGB32);
    image.fill(colour);
    // The format is named explicitly instead of being taken from the file's suffix.
    QVERIFY(image.save(path, "JPG"));
}

} // namespace

// The media centres' descriptions: read from files of every kind they come in, written and read
// back, and a described folder stored whole without going online.
class TestNfo : public CollectionTest
{
    Q_OBJECT

    void exec(const QString &sql)
    {
        FbQuery::execute(db(), sql);
        // Committing each statement keeps init's deletes from staying pending into the test that
        // follows.
        db().commitRetaining();
    }

    // count(*) comes back as text here, so the tests compare it with "0" or "2".
    QString value(const QString &sql) { return FbQuery::scalar(db(), sql).toString(); }

    // Scans the folder and stores what it found; any online look-up fails the test.
    StoringResult scanAndStore(const QString &folder, bool grouped, bool fromNfo, StagingResult *staged,
                               const ImportDownloader &download = {})
    {
        // Only files with the "mkv" suffix are scanned, and the collection's known files are
        // handed to the scan.
        const FolderScan scan = ScanVideoFiles(folder, {QStringLiteral("mkv")}, KnownMovieFiles(db()));
        ScanStagingOptions options;
        // With grouping, a season folder becomes one staged entry instead of one entry per file.
        options.grouped = grouped;
        *staged = StageFoundFiles(db(), scan.found, options, nullptr);
        AssociationHooks hooks;
        m_searched.clear();
        // Every title is recorded and answered with an engaged but empty hit list, so association
        // finds no match without touching the network.
        hooks.search = [this](const QString &title) -> std::optional<QList<TitleSearchHit>> {
            m_searched << title;
            return QList<TitleSearchHit>();
        };
        // Only when descriptions are used does association get IsDescribedFile; otherwise
        // described rows are searched like any other row.
        if (fromNfo)
            hooks.describedFile = IsDescribedFile;
        // Association runs after staging because it works on the rows StageFoundFiles has just
        // written.
        AssociateStagedRows(db(), false, hooks);
        DownloadProgressView view;
        StoringOptions storing;
        storing.mediaTypeName = QStringLiteral("Harddrive");
        storing.fromNfo = fromNfo;
        // Reset on each call, so the count belongs to this run only.
        m_downloads = 0;
        // An empty std::function converts to false, so the default argument picks the counting
        // downloader, which returns false for every entry.
        const ImportDownloader offline = download ? download : [this](ImportDownload, const QString &, double, int) {
            ++m_downloads;
            return false;
        };
        return StoreStagedRows(db(), storing, view, offline);
    }

    // The titles searched online.
    QStringList m_searched;
    // Counts calls to the default downloader only; when a test passes its own downloader, this
    // stays 0.
    int m_downloads = 0;

private slots:
    // The same collection name is reopened by the command-line test after its run.
    void initTestCase() { QVERIFY(openCollection(QStringLiteral("nfo"))); }

    void cleanupTestCase() { closeCollection(); }

    void init()
    {
        // Rows that carry a MOVIE_ID or MEDIA_ID are deleted before the MOVIE and MEDIA rows they
        // point at; the import staging table goes first.
        for (const char *table :
             {"IMPORT_MOVIE", "MOVIEFILES", "CASTCREW", "GENRE", "TVSERIES", "MEDIA_GFX", "MOVIE", "MEDIA"})
            exec(QStringLiteral("delete from ") + QLatin1String(table));
    }

    // An empty string stands for an absent title or id; "episodes" is the number of episodes the
    // file lists.
    void readsEveryKindOfFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<NfoStatus>("status");
        QTest::addColumn<NfoKind>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("imdbId");
        QTest::addColumn<QString>("tmdbId");
        QTest::addColumn<int>("episodes");

        QTest::newRow("movie with unique ids")
            << "movie.nfo" << NfoStatus::Described << NfoKind::Movie << "Der Himmel über Lübeck"
            << "tt7654321"
            << "98765" << 0;
        QTest::newRow("older single id") << "old-id.nfo" << NfoStatus::Described << NfoKind::Movie << "Paper Harbour"
                                         << "tt0091234"
                                         << "4321" << 0;
        // A file holding only an address yields LinkOnly with no title and no ids, but no error.
        QTest::newRow("bare address") << "url.nfo" << NfoStatus::LinkOnly << NfoKind::Movie << ""
                                      << ""
                                      << "" << 0;
        QTest::newRow("series") << "tvshow.nfo" << NfoStatus::Described << NfoKind::TvShow << "Lighthouse Keepers"
                                << "tt1112223"
                                << "5544" << 0;
        // A file holding two episodes has no movie-level title or ids; its content is the episode
        // list.
        QTest::newRow("two episodes in one file") << "episodes.nfo" << NfoStatus::Described << NfoKind::Episodes << ""
                                                  << ""
                                                  << "" << 2;
        QTest::newRow("title only") << "minimal.nfo" << NfoStatus::Described << NfoKind::Movie << "Just a Title"
                                    << ""
                                    << "" << 0;
        // When XML is followed by an address, the XML's fields are read; this fixture has a TMDB
        // id but no IMDb id.
        QTest::newRow("XML followed by an address")
            << "combination.nfo" << NfoStatus::Described << NfoKind::Movie << "Harbour Lights"
            << ""
            << "2468" << 0;
        // Without a byte-order mark the text still decodes to its accented title.
        QTest::newRow("Latin-1 without a mark")
            << "latin1.nfo" << NfoStatus::Described << NfoKind::Movie << "Café Müller"
            << ""
            << "" << 0;
        QTest::newRow("broken XML") << "malformed.nfo" << NfoStatus::Unreadable << NfoKind::Movie << ""
                                    << ""
                                    << "" << 0;
        // A file that declares entities in a document type is refused outright, just like broken
        // XML.
        QTest::newRow("entities declared in a document type")
            << "entities.nfo" << NfoStatus::Unreadable << NfoKind::Movie << ""
            << ""
            << "" << 0;
    }

    void readsEveryKindOfFile()
    {
        QFETCH(QString, file);
        QFETCH(NfoStatus, status);
        QFETCH(NfoKind, kind);
        QFETCH(QString, title);
        QFETCH(QString, imdbId);
        QFETCH(QString, tmdbId);
        QFETCH(int, episodes);
        const NfoReadResult read = ReadNfoFile(fixture(file));
        QCOMPARE(read.status, status);
        // The error is empty exactly when the status is not Unreadable, so LinkOnly counts as a
        // successful read.
        QCOMPARE(read.error.isEmpty(), status != NfoStatus::Unreadable);
        QCOMPARE(read.movie.kind, kind);
        QCOMPARE(read.movie.title, title);
        QCOMPARE(read.movie.imdbId, imdbId);
        QCOMPARE(read.movie.tmdbId, tmdbId);
        QCOMPARE(read.movie.episodes.size(), episodes);
    }

    void aFullDescriptionGivesEveryField()
    {
        const NfoMovie movie = ReadNfoFile(fixture(QStringLiteral("movie.nfo"))).movie;
        QCOMPARE(movie.originalTitle, QStringLiteral("Sky over Lübeck"));
        QCOMPARE(movie.sortTitle, QStringLiteral("Himmel über Lübeck"));
        QCOMPARE(movie.year, QStringLiteral("2019")); // from <premiered>, the file has no <year>
        QCOMPARE(movie.premiered, QStringLiteral("2019-05-17"));
        // The decoded plot shows that the "&" and "<" escapes in the file come back as plain
        // characters.
        QCOMPARE(movie.plot, QStringLiteral("Rosa & Jakob fly where x < y is the rule."));
        QCOMPARE(movie.outline, QStringLiteral("Two pilots over the harbour."));
        QCOMPARE(movie.tagline, QStringLiteral("Up is the only way."));
        // runtime is an integer number of minutes, not text.
        QCOMPARE(movie.runtime, 104);
        QCOMPARE(movie.mpaa, QStringLiteral("FSK 12"));
        QCOMPARE(movie.genres, (QStringList{"Drama", "Adventure"}));
        QCOMPARE(movie.countries, (QStringList{"Germany", "Denmark"}));
        QCOMPARE(movie.directors, QStringList{"Henrik Aalborg"});
        QCOMPARE(movie.writers, QStringList{"Mara Vogt"});
        QCOMPARE(movie.studios, QStringList{"Nordlicht Film"});
        QCOMPARE(movie.rating, 7.2); // the default of several ratings
        QCOMPARE(movie.userRating, 8);
        QCOMPARE(movie.playCount, 2);
        QCOMPARE(movie.lastPlayed, QDate(2025, 11, 3));
        QCOMPARE(movie.posterThumb, QStringLiteral("https://img.example.org/p/full.jpg"));
        // In the order the file gives them, not the order they stand in.
        QCOMPARE(movie.actors.size(), 3);
        // The actor fields are name, role, index from 0 and thumb; an actor without a thumb has an
        // empty last field.
        QCOMPARE(movie.actors.at(0), (NfoActor{"Ilse Brandt", "Rosa", 0, ""}));
        QCOMPARE(movie.actors.at(1), (NfoActor{"Jonas Kerber", "Jakob", 1, "https://img.example.org/a/jk.jpg"}));
        QCOMPARE(movie.actors.at(2).name, QStringLiteral("Pål Østby"));

        const NfoMovie older = ReadNfoFile(fixture(QStringLiteral("old-id.nfo"))).movie;
        QCOMPARE(older.rating, 6.9);
        QCOMPARE(older.playCount, 1); // <watched>true</watched>
        const NfoMovie episodes = ReadNfoFile(fixture(QStringLiteral("episodes.nfo"))).movie;
        // The episode fields are season, episode, title, plot and aired date; the second episode
        // has no plot, so that field is the empty string.
        QCOMPARE(episodes.episodes.at(0), (NfoEpisode{1, 1, "First Light", "The lamp goes out.", "2021-02-01"}));
        QCOMPARE(episodes.episodes.at(1), (NfoEpisode{1, 2, "Second Watch", "", "2021-02-08"}));
    }

    // Its own description first; "movie.nfo" only for the one video of its folder.
    void theDescriptionOfAVideoFile()
    {
        QTemporaryDir root;
        touch(root.filePath(QStringLiteral("alone/film.mkv")));
        touch(root.filePath(QStringLiteral("alone/movie.nfo")), "<movie/>");
        touch(root.filePath(QStringLiteral("many/a.mkv")));
        touch(root.filePath(QStringLiteral("many/b.mkv")));
        touch(root.filePath(QStringLiteral("many/b.nfo")), "<movie/>");
        touch(root.filePath(QStringLiteral("many/movie.nfo")), "<movie/>");
        // "alone" has a single video, so its folder's movie.nfo serves it.
        QCOMPARE(NfoFileOf(root.filePath(QStringLiteral("alone/film.mkv"))),
                 root.filePath(QStringLiteral("alone/movie.nfo")));
        // "many" holds two videos, so a.mkv gets no description even though movie.nfo is there;
        // b.mkv's own b.nfo wins.
        QCOMPARE(NfoFileOf(root.filePath(QStringLiteral("many/a.mkv"))), QString());
        QCOMPARE(NfoFileOf(root.filePath(QStringLiteral("many/b.mkv"))), root.filePath(QStringLiteral("many/b.nfo")));
    }

    // A 50 MB file is refused from its size, with the reason; nothing of it is read.
    void aHugeDescriptionIsRefused()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("huge.nfo"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<movie><title>Huge</title><plot>");
        // resize pads the file to 50 × 1024 × 1024 = 52428800 bytes without writing them one by
        // one, so the plot element never closes.
        QVERIFY(file.resize(50LL * 1024 * 1024));
        file.close();
        const NfoReadResult read = ReadNfoFile(path);
        QCOMPARE(read.status, NfoStatus::Unreadable);
        // The reason quotes the size in bytes, 52428800, which shows the refusal came from the
        // size rather than from parsing.
        QVERIFY2(read.error.contains(QStringLiteral("52428800")), qPrintable(read.error));
        QFile::remove(path);
    }

    void writtenDescriptionsReadBackEqual_data()
    {
        QTest::addColumn<NfoMovie>("movie");
        NfoMovie movie;
        // These values are full of XML-special characters (&, <, >, quotes), a newline and
        // non-Latin text, so a round trip proves that writing escapes them and reading restores
        // them.
        movie.title = QStringLiteral("Åsa & the <Sea>");
        movie.originalTitle = QStringLiteral("Åsa och havet");
        movie.sortTitle = QStringLiteral("Asa och havet");
        movie.year = QStringLiteral("1994");
        movie.premiered = QStringLiteral("1994-10-02");
        movie.plot = QStringLiteral("She says \"x < y & z > w\".\nSecond line with é, ß and 日本.");
        movie.outline = QStringLiteral("Short.");
        movie.tagline = QStringLiteral("Salt & light");
        movie.runtime = 97;
        movie.mpaa = QStringLiteral("PG-13");
        movie.genres = QStringList{"Drama", "Sea & Sky"};
        movie.countries = QStringList{"Sweden"};
        movie.directors = QStringList{"Bo Ek", "Lía Núñez"};
        movie.writers = QStringList{"Tor Ås"};
        movie.studios = QStringList{"Kust AB"};
        movie.actors = {{"Åsa Lind", "Åsa", 0, ""},
                        {"Per Holm", "The <Captain>", 1, "https://x.example/p.jpg"},
                        {"Kim Berg", "", 2, ""}};
        movie.imdbId = QStringLiteral("tt0110001");
        movie.tmdbId = QStringLiteral("3456");
        movie.rating = 7.5;
        movie.userRating = 9;
        movie.playCount = 1;
        // A leap day checks that the date survives both directions.
        movie.lastPlayed = QDate(2024, 2, 29);
        movie.posterThumb = QStringLiteral("poster.jpg");
        QTest::newRow("movie with every field") << movie;
        // A default-built movie with only a title checks that every empty field reads back empty
        // rather than as some filled-in value.
        NfoMovie bare;
        bare.title = QStringLiteral("Only a title");
        QTest::newRow("title only") << bare;
        NfoMovie episodes;
        episodes.kind = NfoKind::Episodes;
        // Episode titles with "&" and "<", and a second episode whose plot and date are empty.
        episodes.episodes = {{2, 5, "Fog & <Rain>", "Wet.", "2020-01-01"}, {2, 6, "Clear", "", ""}};
        QTest::newRow("two episodes") << episodes;
    }

    void writtenDescriptionsReadBackEqual()
    {
        QFETCH(NfoMovie, movie);
        const QByteArray xml = NfoXml(movie);
        // Each written description carries NfoMarker() inside an XML comment.
        QVERIFY(xml.contains("<!--" + NfoMarker().toUtf8() + "-->"));
        const NfoReadResult read = ParseNfo(xml);
        QCOMPARE(read.status, NfoStatus::Described);
        // The single fields are compared before the whole struct, so a failure names the field
        // that differs.
        QCOMPARE(read.movie.title, movie.title);
        QCOMPARE(read.movie.plot, movie.plot);
        QCOMPARE(read.movie.actors, movie.actors);
        QCOMPARE(read.movie.episodes, movie.episodes);
        // QVERIFY with == is used because the struct comparison gives no printable values.
        QVERIFY(read.movie == movie);
    }

    // A described movie comes in complete from its description and poster; nothing is searched or
    // downloaded. A file without one is stored as before; a broken one is named in the summary and
    // its file staged as if it had none.
    void aDescribedMovieIsStoredCompleteWithoutGoingOnline()
    {
        QTemporaryDir root;
        const QString described = root.filePath(QStringLiteral("Lübeck/Sky.over.Luebeck.2019.mkv"));
        touch(described);
        copyFixture(QStringLiteral("movie.nfo"), root.filePath(QStringLiteral("Lübeck/Sky.over.Luebeck.2019.nfo")));
        writePoster(root.filePath(QStringLiteral("Lübeck/poster.jpg")), Qt::red);
        touch(root.filePath(QStringLiteral("Other/plain.mkv")));
        touch(root.filePath(QStringLiteral("Other/broken.mkv")));
        copyFixture(QStringLiteral("malformed.nfo"), root.filePath(QStringLiteral("Other/broken.nfo")));

        StagingResult staged;
        const StoringResult stored = scanAndStore(root.path(), false, true, &staged);
        // Only the two files without a usable description are searched, under the titles made from
        // their file names ("plain.mkv" becomes "Plain"); the described one is not.
        QCOMPARE(m_searched, (QStringList{"Broken", "Plain"}));
        QCOMPARE(m_downloads, 0);
        // All three files are staged, but only one counts as described, and the broken description
        // is reported in skipped, not as an error.
        QCOMPARE(staged.staged, 3);
        QCOMPARE(staged.described, QStringList{described});
        QCOMPARE(staged.skipped.size(), 1);
        QVERIFY(staged.skipped.first().contains(QStringLiteral("broken.nfo")));
        QVERIFY2(stored.error.isEmpty(), qPrintable(stored.error));
        QCOMPARE(stored.stored.size(), 3);

        const QVariantMap movie =
            SelectRow(db(), QStringLiteral("select m.*, c.NAME as CERT, k.NAME as LAND from MOVIE m left join "
                                           "CERTIFICATIONLIST c on c.CERTIFICATION_ID = m.CERTIFICATION_ID left join "
                                           "COUNTRYLIST k on k.COUNTRY_ID = m.COUNTRY_ID where IMDBID = 7654321"));
        QCOMPARE(movie.value("TITLE").toString(), QStringLiteral("Der Himmel über Lübeck"));
        QCOMPARE(movie.value("ORIGTITLE").toString(), QStringLiteral("Sky over Lübeck"));
        // TITLESORT holds the description's sort title in lower case.
        QCOMPARE(movie.value("TITLESORT").toString(), QStringLiteral("himmel über lübeck"));
        QCOMPARE(movie.value("PRODUCTIONYEAR").toString(), QStringLiteral("2019"));
        QCOMPARE(movie.value("PLOT").toString(), QStringLiteral("Rosa & Jakob fly where x < y is the rule."));
        QCOMPARE(movie.value("TAGLINE").toString(), QStringLiteral("Up is the only way."));
        QCOMPARE(movie.value("MOVIETIME").toInt(), 104);
        // The certification is compared ignoring case.
        QCOMPARE(movie.value("CERT").toString().toLower(), QStringLiteral("fsk 12"));
        // The description lists two countries; only the first reaches the movie's single country
        // column.
        QCOMPARE(movie.value("LAND").toString(), QStringLiteral("Germany"));
        QCOMPARE(movie.value("STUDIO").toString(), QStringLiteral("Nordlicht Film"));
        // The TMDB id is stored with a kind prefix: "98765" becomes "movie/98765", while a series
        // below gets "tv/5544".
        QCOMPARE(movie.value("TMDBID").toString(), QStringLiteral("movie/98765"));
        // 7.2 stored in single precision does not read back exactly, so it is compared as rounded
        // tenths: 7.2 × 10 gives 72.
        QCOMPARE(qRound(movie.value("IMDBRATING").toDouble() * 10), 72); // a single-precision column
        QCOMPARE(movie.value("USERRATING").toInt(), 8);
        QCOMPARE(movie.value("WATCHED").toInt(), 1);
        QCOMPARE(movie.value("LASTWATCHEDDATE").toDate(), QDate(2025, 11, 3));
        const QString movieId = movie.value("MOVIE_ID").toString();
        QCOMPARE(SelectColumn(db(), "select l.NAME from GENRE g join GENRELIST l on l.GENRE_ID = g.GENRE_ID where "
                                    "g.MOVIE_ID = " +
                                        movieId + " order by l.NAME"),
                 (QStringList{"Adventure", "Drama"}));
        // Cast rows have ROLE_ID 0 and are listed by LISTINDEX, the file's order; the third
        // character comes from the file even though the read test checked only that actor's name.
        QCOMPARE(SelectColumn(db(), "select p.NAME || '|' || coalesce(c.CHARACTERNAME, '') from CASTCREW c join "
                                    "PERSON p on p.PERSON_ID = c.PERSON_ID where c.ROLE_ID = 0 and c.MOVIE_ID = " +
                                        movieId + " order by c.LISTINDEX"),
                 (QStringList{"Ilse Brandt|Rosa", "Jonas Kerber|Jakob", "Pål Østby|The Harbour Master"}));
        // Crew rows are those with ROLE_ID above 0, listed by role id, so the expectation does not
        // depend on the order of insertion.
        QCOMPARE(SelectColumn(db(), "select c.ROLE_ID || '|' || p.NAME from CASTCREW c join PERSON p on p.PERSON_ID "
                                    "= c.PERSON_ID where c.ROLE_ID > 0 and c.MOVIE_ID = " +
                                        movieId + " order by c.ROLE_ID"),
                 (QStringList{"1|Henrik Aalborg", "3|Mara Vogt"}));
        QCOMPARE(SelectColumn(db(), "select FILEPATH from MOVIEFILES where MOVIE_ID = " + movieId),
                 QStringList{described});
        // The red poster.jpg next to the video becomes the front cover of the movie's medium.
        QVERIFY(!FbQuery::scalar(db(), "select g.FRONTCOVER_BLOB from MEDIA_GFX g join MOVIE m on m.MEDIA_ID = "
                                       "g.MEDIA_ID where m.MOVIE_ID = " +
                                           movieId)
                     .toByteArray()
                     .isEmpty());
        // Once all three entries are stored, nothing is left staged.
        QCOMPARE(value("select count(*) from IMPORT_MOVIE"), QStringLiteral("0"));
        // The files without a description go the usual way (here: no number, so No Match).
        QCOMPARE(SelectColumn(db(), "select TITLE from MOVIE where IMDBID is null or IMDBID = 0 order by TITLE"),
                 (QStringList{"Broken", "Plain"}));
    }

    // The user chose to look described rows up: the description's number goes to the download.
    void describedRowsMayStillBeLookedUp()
    {
        QTemporaryDir root;
        touch(root.filePath(QStringLiteral("harbour.mkv")));
        copyFixture(QStringLiteral("old-id.nfo"), root.filePath(QStringLiteral("harbour.nfo")));
        QStringList downloaded;
        StagingResult staged;
        const StoringResult stored =
            scanAndStore(root.path(), false, false, &staged, [&](ImportDownload, const QString &number, double, int) {
                downloaded << number;
                return false;
            });
        // Staging still marks the row as described even though descriptions are not used for
        // storing.
        QCOMPARE(staged.described.size(), 1);
        // The description's "tt0091234" reaches the download as "91234", without its prefix and
        // leading zero.
        QCOMPARE(downloaded, QStringList{"91234"});
        QCOMPARE(stored.stored.size(), 1);
    }

    // With grouping a season folder is one entry: the series from "tvshow.nfo" above it, the
    // episodes from the files' own descriptions.
    void aSeasonFolderGetsItsEpisodes()
    {
        QTemporaryDir root;
        // copyFixture into Keepers comes before any touch there, and QFile::copy creates no
        // folders, so the folders are made first.
        QDir().mkpath(root.filePath(QStringLiteral("Keepers/Season 1")));
        copyFixture(QStringLiteral("tvshow.nfo"), root.filePath(QStringLiteral("Keepers/tvshow.nfo")));
        touch(root.filePath(QStringLiteral("Keepers/Season 1/s01e01.mkv")));
        copyFixture(QStringLiteral("episodes.nfo"), root.filePath(QStringLiteral("Keepers/Season 1/s01e01.nfo")));
        touch(root.filePath(QStringLiteral("Keepers/Season 1/s01e03.mkv")));
        QFile third(root.filePath(QStringLiteral("Keepers/Season 1/s01e03.nfo")));
        QVERIFY(third.open(QIODevice::WriteOnly));
        // The third episode's description is written inline; it names no series.
        third.write("<episodedetails><title>Third Night</title><season>1</season><episode>3</episode>"
                    "</episodedetails>");
        third.close();

        StagingResult staged;
        const StoringResult stored = scanAndStore(root.path(), true, true, &staged);
        // The series name and ids come from tvshow.nfo, so not even the series is searched.
        QVERIFY(m_searched.isEmpty());
        QCOMPARE(m_downloads, 0);
        QVERIFY2(stored.error.isEmpty(), qPrintable(stored.error));
        // With grouping, the two video files are stored as one entry.
        QCOMPARE(stored.stored.size(), 1);
        const QVariantMap movie = SelectRow(db(), QStringLiteral("select * from MOVIE"));
        QCOMPARE(movie.value("SERIESNAME").toString(), QStringLiteral("Lighthouse Keepers"));
        QCOMPARE(movie.value("SEASON").toInt(), 1);
        QCOMPARE(movie.value("IMDBID").toInt(), 1112223);
        QCOMPARE(movie.value("TMDBID").toString(), QStringLiteral("tv/5544"));
        QCOMPARE(SelectColumn(db(), QStringLiteral("select EPISODE || '|' || EPISODENAME from TVSERIES order by "
                                                   "EPISODE")),
                 (QStringList{"1|First Light", "2|Second Watch", "3|Third Night"}));
        // One file row per video file, not per episode.
        QCOMPARE(value("select count(*) from MOVIEFILES"), QStringLiteral("2"));
    }

    // A described movie the collection has already is reported by its number, and by its title
    // and year when it has none; the command line leaves it out with --skip-existing.
    void rowsAlreadyThereAreReportedAndMayBeSkipped()
    {
        QTemporaryDir root;
        touch(root.filePath(QStringLiteral("first/sky.mkv")));
        copyFixture(QStringLiteral("movie.nfo"), root.filePath(QStringLiteral("first/sky.nfo")));
        touch(root.filePath(QStringLiteral("first/just.mkv")));
        copyFixture(QStringLiteral("minimal.nfo"), root.filePath(QStringLiteral("first/just.nfo")));
        StagingResult staged;
        // The first run stores both described movies, so the second folder finds them already in
        // the collection.
        QCOMPARE(scanAndStore(root.path(), false, true, &staged).stored.size(), 2);

        touch(root.filePath(QStringLiteral("second/sky copy.mkv")));
        copyFixture(QStringLiteral("movie.nfo"), root.filePath(QStringLiteral("second/sky copy.nfo")));
        touch(root.filePath(QStringLiteral("second/just again.mkv")));
        copyFixture(QStringLiteral("minimal.nfo"), root.filePath(QStringLiteral("second/just again.nfo")));
        touch(root.filePath(QStringLiteral("second/new.mkv")));
        copyFixture(QStringLiteral("old-id.nfo"), root.filePath(QStringLiteral("second/new.nfo")));
        const FolderScan scan =
            ScanVideoFiles(root.filePath(QStringLiteral("second")), {QStringLiteral("mkv")}, KnownMovieFiles(db()));
        QCOMPARE(StageFoundFiles(db(), scan.found, {}, nullptr).staged, 3);
        QStringList matched;
        // "sky copy" matches by its number; "just again", whose description has no number, matches
        // by title; new.mkv is not in the collection.
        for (const StagedRowAlreadyThere &match : StagedRowsAlreadyThere(db()))
            matched << QFileInfo(match.path).fileName();
        // Sorting makes the comparison independent of the order StagedRowsAlreadyThere returns.
        matched.sort();
        QCOMPARE(matched, (QStringList{"just again.mkv", "sky copy.mkv"}));

        const QString database = db().databaseName();
        // The collection is closed while the command line works on the same database file, then
        // reopened before the checks, so cleanupTestCase still finds it open.
        closeCollection();
        const CliRun run = RunCli({"import", database, "--scan", root.filePath(QStringLiteral("second")), "--download",
                                   "none", "--skip-existing"});
        QVERIFY(openCollection(QStringLiteral("nfo")));
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY2(run.out.contains(QStringLiteral("3 staged entries are described by .nfo files")), qPrintable(run.out));
        // Of the three described entries, the two already in the collection are skipped and only
        // the third is stored.
        QVERIFY2(run.out.contains(QStringLiteral("skipped 2 titles already in the collection")), qPrintable(run.out));
        QVERIFY2(run.out.contains(QStringLiteral("stored movie")) && run.out.contains(QStringLiteral("Paper Harbour")),
                 qPrintable(run.out));
    }
};

RN_TEST_MAIN(TestNfo)
#include "tst_nfo.moc"
