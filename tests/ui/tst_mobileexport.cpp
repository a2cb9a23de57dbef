/*
 * Exports a small collection to the mobile package and reads it back. initTestCase fills the
 * collection once with awkward text, four media and covers of several kinds: JPEG, PNG, bytes that
 * are no picture, and none. Each test writes a package with its own SQL to its own file in a
 * temporary folder and unzips it with QuaZip. It then checks the archive's entries, the cover
 * bytes and the lines of export.xml.
 */
#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "ui/MobileExport.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

// The mobile package on a real collection, read back by listing the archive and checking
// "export.xml" line by line against the catalogue format.
namespace {

// The test expects the IMDb number in the form "tt" plus seven digits: 133093 becomes tt0133093
// and 0 becomes tt0000000.
const QString Template = QStringLiteral("https://www.imdb.com/title/%S/");

// Draws a 40 by 60 single-colour image and encodes it in the given format, to be stored as a
// cover.
QByteArray picture(const char *format)
{
    QImage image(40, 60, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// entries keeps the archive's order, folder entries included; files maps each entry that opened to
// its bytes.
struct Package
{
    QStringList entries;
    QMap<QString, QByteArray> files;
};

Package readPackage(const QString &fileName)
{
    Package package;
    QuaZip zip(fileName);
    // An archive that cannot be opened gives an empty package, so the comparisons fail instead of
    // crashing.
    if (!zip.open(QuaZip::mdUnzip))
        return package;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        const QString name = zip.getCurrentFileName();
        package.entries << name;
        QuaZipFile file(&zip);
        // An entry that does not open is still listed in entries, just without bytes.
        if (file.open(QIODevice::ReadOnly))
            package.files.insert(name, file.readAll());
    }
    return package;
}

// The lines of a movie by element name (the first line of each name), from "   <Movie>" on.
QList<QStringList> movieBlocks(const QStringList &lines)
{
    QList<QStringList> movies;
    for (const QString &line : lines) {
        // A block starts at each movie line indented by three spaces. Lines before the first block
        // are dropped. The last block runs to the end, so it also takes the closing root line.
        if (line == QLatin1String("   <Movie>"))
            movies << QStringList();
        if (!movies.isEmpty())
            movies.last() << line;
    }
    return movies;
}

} // namespace

class TestMobileExport : public CollectionTest
{
    Q_OBJECT

    QTemporaryDir dir;

    void fill()
    {
        // The rows are inserted on the same connection that the export later reads from.
        FbConnection &db = dm->MainConnection;
        const QStringList statements = {
            "insert into MEDIA (MEDIA_ID, TITLE, TITLESORT, MEDIATYPE_ID, LEND_ID, BUYDATE, UPC, LOCATION) values "
            "(1, 't', 't', 1, -1, '2009-03-04', '12<34&5', 'Shelf <A>')",
            "insert into MEDIA (MEDIA_ID, TITLE, TITLESORT, MEDIATYPE_ID, LEND_ID, BUYDATE, UPC) values "
            "(2, 't', 't', 1, -1, '1899-12-30', '  ')",
            "insert into MEDIA (MEDIA_ID, TITLE, TITLESORT, LEND_ID) values (3, 't', 't', -1)",
            "insert into MEDIA (MEDIA_ID, TITLE, TITLESORT, LEND_ID) values (4, 't', 't', -1)",
            "insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, TITLESORT, IMDBID, PRODUCTIONYEAR, MOVIETIME, "
            "USERRATING, PLOTOUTLINE) values (1, 12, 1, 'Tom & Jerry <Special>; Vol. 1', 'A', 133093, '1999', 95, 8, "
            "'Cat > mouse; always')",
            "insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, TITLESORT) values (2, 13, 1, 'שלום 🎬', 'B')",
            "insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, TITLESORT, IMDBID) values (3, 14, 1, 'PNG "
            "cover', "
            "'C', 0)",
            "insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, TITLESORT) values (4, 15, 1, 'Broken cover', "
            "'D')",
            "insert into PERSON (PERSON_ID, NAME) values (1, 'Ann & Bob')",
            "insert into PERSON (PERSON_ID, NAME) values (2, 'Cy')",
            "insert into PERSON (PERSON_ID, NAME) values (3, 'Di Rector')",
            "insert into CASTCREW (MOVIE_ID, PERSON_ID, ROLE_ID, LISTINDEX) values (12, 2, 0, 2)",
            "insert into CASTCREW (MOVIE_ID, PERSON_ID, ROLE_ID, LISTINDEX) values (12, 1, 0, 1)",
            "insert into CASTCREW (MOVIE_ID, PERSON_ID, ROLE_ID, LISTINDEX) values (12, 3, 1, 1)",
            "insert into GENRE (MOVIE_ID, GENRE_ID) values (12, 8)",
            "insert into GENRE (MOVIE_ID, GENRE_ID) values (12, 0)",
        };
        for (const QString &sql : statements)
            FbQuery::execute(db, sql);
        FbQuery cover(db);
        cover.setSql(QStringLiteral("update MEDIA set FRONTCOVER_BLOB = :COVER where MEDIA_ID = :ID"));
        // Media 1 gets a JPEG, 3 a PNG and 4 bytes that are no image, while medium 2 has no cover
        // at all.
        for (const auto &[id, bytes] :
             {std::pair{1, picture("JPEG")}, {3, picture("PNG")}, {4, QByteArray("no picture at all")}}) {
            cover.setParam(QStringLiteral("COVER"), bytes);
            cover.setParam(QStringLiteral("ID"), id);
            cover.exec();
        }
        db.commitRetaining();
    }

    Package exportPackage(const QString &sql, const QString &name)
    {
        QString error;
        const QString fileName = dir.filePath(name);
        // A failed export only logs its message, and the package is still read, so the failure
        // shows up as a mismatch with the message in the test log.
        const ExportResult result = WriteMobilePackage(dm->MainConnection, sql, {}, Template, fileName, &error);
        if (result != ExportResult::Written)
            qWarning() << error;
        return readPackage(fileName);
    }

    QStringList catalogueLines(const Package &package)
    {
        QByteArray xml = package.files.value(MobilePackageFolder() + QStringLiteral("/export.xml"));
        // The catalogue must start with the UTF-8 byte order mark; without it no lines come back.
        if (!xml.startsWith("\xEF\xBB\xBF"))
            return {};
        xml.remove(0, 3);
        // Lines end in CRLF; empty pieces are skipped.
        return QString::fromUtf8(xml).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(openCollection(QStringLiteral("mobile")));
        fill();
    }

    void cleanupTestCase() { closeCollection(); }

    // Every line has the shape the app reads, the document is well-formed, the covers are JPEGs.
    void catalogueLineByLine()
    {
        const Package package = exportPackage(QStringLiteral("select * from MOVIE_EXTENDED_VIEW order by TITLESORT"),
                                              QStringLiteral("all.zip"));
        const QString folder = MobilePackageFolder() + QLatin1Char('/');
        // Covers are named after the movie id and come before export.xml; movie 13 has no cover
        // and movie 15's bytes are not a picture, so neither gets a file.
        QCOMPARE(package.entries, (QStringList{folder, folder + "12.jpg", folder + "14.jpg", folder + "export.xml"}));
        for (const QString &cover : {folder + "12.jpg", folder + "14.jpg"}) {
            // Each cover, the converted PNG included, must start with the JPEG start-of-image
            // marker and decode as a JPEG.
            QVERIFY(package.files.value(cover).startsWith("\xFF\xD8\xFF"));
            QVERIFY(!QImage::fromData(package.files.value(cover), "JPEG").isNull());
        }

        const QStringList lines = catalogueLines(package);
        QCOMPARE(lines.value(0), QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>"));
        QCOMPARE(lines.value(1), QStringLiteral("<DEZ_Movie_Database>"));
        QCOMPARE(lines.constLast(), QStringLiteral("</DEZ_Movie_Database>"));
        // Each line must be one of these: a movie tag at three spaces, a leaf element at six
        // spaces with no angle brackets inside and a matching close tag, an empty element, a cover
        // at seven spaces, an Actors tag, or an actor at nine spaces.
        const QRegularExpression shape(QStringLiteral("^(   </?Movie>|      <(\\w+)>[^<>]*</\\2>|      <\\w+ />|       "
                                                      "<Cover>\\d+\\.jpg</Cover>|      </?Actors>|"
                                                      "         <Actor>[^<>]*</Actor>)$"));
        // Skips the declaration, the root's opening line and its closing line.
        for (int i = 2; i < lines.size() - 1; ++i)
            QVERIFY2(shape.match(lines.at(i)).hasMatch(), qPrintable(lines.at(i)));
        // Reading the whole joined text to its end shows that the document is well-formed.
        QXmlStreamReader xml(lines.join(QLatin1Char('\n')));
        while (!xml.atEnd())
            xml.readNext();
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));

        const QList<QStringList> movies = movieBlocks(lines);
        QCOMPARE(movies.size(), 4);
        const QStringList tom = movies.at(0);
        // In free text "&" becomes "and", angle brackets become square brackets and ";" becomes
        // ",", while the UPC keeps its characters as XML entities. Actors follow LISTINDEX even
        // though Cy was inserted first.
        QCOMPARE(tom, (QStringList{
                          "   <Movie>",
                          "      <MovieID>12</MovieID>",
                          "      <Title>Tom and Jerry [Special], Vol. 1</Title>",
                          "      <Media>DVD</Media>",
                          "      <Genre>Action, Sci-Fi</Genre>",
                          "      <Year>1999</Year>",
                          "      <Length>95</Length>",
                          "      <PersonalRating>8</PersonalRating>",
                          "      <Purchase>2009-03-04</Purchase>",
                          "      <Plot>Cat ] mouse, always</Plot>",
                          "       <Cover>12.jpg</Cover>",
                          "      <URL>https://www.imdb.com/title/tt0133093/</URL>",
                          "      <Actors>",
                          "         <Actor>Ann and Bob</Actor>",
                          "         <Actor>Cy</Actor>",
                          "      </Actors>",
                          "      <Director>Di Rector</Director>",
                          "      <Position>Shelf [A]</Position>",
                          "      <Country></Country>",
                          "      <UPC>12&lt;34&amp;5</UPC>",
                          "      <Rating></Rating>",
                          "   </Movie>",
                      }));
        const QStringList hebrew = movies.at(1);
        // Hebrew text and an emoji pass through unchanged.
        QVERIFY(hebrew.contains(QStringLiteral("      <Title>שלום 🎬</Title>")));
        // Movie 2's buy date of 1899-12-30 and its blank UPC come out as empty elements.
        for (const char *empty : {"      <Purchase />", "      <Cover />", "      <URL />", "      <Genre />",
                                  "      <Director />", "      <UPC />"})
            QVERIFY2(hebrew.contains(QString::fromUtf8(empty)), empty);
        // A PNG cover is converted; IMDb number 0 is a number; a cover that is no picture is left out.
        QVERIFY(movies.at(2).contains(QStringLiteral("       <Cover>14.jpg</Cover>")));
        QVERIFY(movies.at(2).contains(QStringLiteral("      <URL>https://www.imdb.com/title/tt0000000/</URL>")));
        QVERIFY(movies.at(3).contains(QStringLiteral("      <Cover />")));
    }

    // A filtered view gives exactly its movies, in its order.
    void filteredViewInItsOrder()
    {
        // Descending TITLESORT puts "D" (movie 15) before "A" (movie 12).
        const Package package = exportPackage(
            QStringLiteral("select * from MOVIE_EXTENDED_VIEW where MOVIE_ID in (12, 15) order by TITLESORT desc"),
            QStringLiteral("filtered.zip"));
        QStringList ids;
        for (const QStringList &movie : movieBlocks(catalogueLines(package)))
            ids << movie.value(1);
        QCOMPARE(ids, (QStringList{"      <MovieID>15</MovieID>", "      <MovieID>12</MovieID>"}));
    }

    void anEmptyViewGivesAnEmptyCatalogue()
    {
        const Package package = exportPackage(QStringLiteral("select * from MOVIE_EXTENDED_VIEW where MOVIE_ID < 0"),
                                              QStringLiteral("none.zip"));
        // A query with no rows still gives the declaration and the root pair.
        QCOMPARE(catalogueLines(package), (QStringList{"<?xml version=\"1.0\" encoding=\"UTF-8\" ?>",
                                                       "<DEZ_Movie_Database>", "</DEZ_Movie_Database>"}));
    }

    void failuresNameTheFileAndLeaveNothing()
    {
        QString error;
        // The folder "missing" does not exist, so the write fails, and the message must name the
        // target file.
        const QString target = dir.filePath(QStringLiteral("missing/package.zip"));
        QCOMPARE(WriteMobilePackage(dm->MainConnection, QStringLiteral("select * from MOVIE_EXTENDED_VIEW"), {},
                                    Template, target, &error),
                 ExportResult::Failed);
        QVERIFY2(error.contains(QStringLiteral("package.zip")), qPrintable(error));
        const QString bad = dir.filePath(QStringLiteral("bad.zip"));
        // A query on a table that does not exist also fails, and its message names the file.
        QCOMPARE(WriteMobilePackage(dm->MainConnection, QStringLiteral("select * from NO_SUCH_TABLE"), {}, Template,
                                    bad, &error),
                 ExportResult::Failed);
        QVERIFY2(error.contains(QStringLiteral("bad.zip")), qPrintable(error));
        // After that failure neither the zip nor any hidden file starting with ".bad" is left in
        // the folder.
        QVERIFY(!QFile::exists(bad));
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral(".bad*")}, QDir::Files | QDir::Hidden), QStringList());
    }
};

RN_TEST_MAIN(TestMobileExport)
#include "tst_mobileexport.moc"
