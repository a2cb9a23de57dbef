/*
 * Writes medium and movie records through MediaStore and MovieStore into one freshly created
 * collection and reads each row back with plain SQL. The rows read back are compared column by
 * column against maps built from the same record. Each round-trip data row is inserted, then has
 * columns the store does not own changed by raw SQL, then is updated, so the checks cover both
 * what a write stores and what it leaves alone. Other slots check cover blobs against JPEG bytes
 * the test encodes itself, the narrower column-list writes and date stamping, the text cut
 * lengths, and that a duplicate key comes back as an FbError. Every slot shares the one TDM1
 * connection that initTestCase creates, and each uses its own keys so rows left by earlier slots
 * never collide.
 */
#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbError.h"
#include "database/FbQuery.h"
#include "database/ImageStore.h"
#include "database/records/MediaStore.h"
#include "database/records/MovieStore.h"

#include <QFile>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

// The day expected back for every date a record leaves invalid; expectedMedia and dayOrZero
// substitute it, so an empty QDate compares equal to what is read back rather than to NULL.
const QDate zeroDate(1899, 12, 30);

// A column's value as text, so that what was written and what is read back compare whatever type
// the engine returns: dates by their day, floating point as the single precision of its column.
QString comparable(const QVariant &value)
{
    // NULL gets a marker of its own, so a NULL read back never matches an empty string that was
    // written.
    if (value.isNull())
        return QStringLiteral("<NULL>");
    // A date column may come back as a QDateTime; only the day is compared, so a time part added
    // on reading cannot fail the check.
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date().toString(Qt::ISODate);
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(Qt::ISODate);
    // Both sides pass through float before printing, so a double written and the same value read
    // from a single-precision column print alike: 8.1 as double and 8.1 as float differ in their
    // low digits, but both round to the same float and print the same 9 significant digits.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return QString::number(double(float(value.toDouble())), 'g', 9);
    // Everything else, integers and byte arrays included, compares by QVariant's own text
    // conversion.
    return value.toString();
}

// MEDIA columns the record should leave behind; texts are taken through .value(), the already cut
// text. Columns not listed, such as LEND_ID and the date stamps, are never compared by differences
// and are checked separately.
QVariantMap expectedMedia(const MediaRecord &r)
{
    return {{"MEDIA_ID", r.FMedia_ID},
            {"TITLE", r.FTitle.value()},
            {"TITLESORT", r.FTitleSort.value()},
            {"MEDIATIME", r.FMediaTime},
            {"EDITION", r.FEdition.value()},
            {"SEQNUMBER", r.FSeqNumber},
            {"MEDIATYPE_ID", r.FMediaType_ID},
            {"REGIONCODE", r.FRegionCode},
            {"UPC", r.FUPC.value()},
            {"LOCATION", r.FLocation.value()},
            {"STATUS", r.FStatus.value()},
            {"BUYPRICE", r.FBuyPrice},
            {"BUYDATE", r.FBuyDate.isValid() ? r.FBuyDate : zeroDate},
            {"NOOFDISCS", r.FNoOfDiscs},
            {"DECK", r.FDeck},
            {"SLOT", r.FSlot},
            {"MEDIAOWNER", r.FMediaOwner}};
}

// Applied to the three movie date columns, where an invalid date is expected back as zeroDate.
QDate dayOrZero(const QDate &date)
{
    return date.isValid() ? date : zeroDate;
}

// Expected MOVIE row for a record. PLOT, COMMENTS and TRIVIA are taken as they are, with no cut
// applied, so the 70000-character plot must come back whole.
QVariantMap expectedMovie(const MovieRecord &r)
{
    return {{"MEDIA_ID", r.FMedia_ID},
            {"MOVIE_ID", r.FMovie_ID},
            {"LISTINDEX", r.FListIndex},
            {"TITLE", r.FTitle.value()},
            {"TITLESORT", r.FTitleSort.value()},
            {"STUDIO", r.FStudio.value()},
            {"RELEASEDATE", dayOrZero(r.FReleaseDate)},
            {"THEATERDATE", dayOrZero(r.FTheaterDate)},
            {"MOVIETIME", r.FMovieTime},
            {"COUNTRY_ID", r.FCountry_ID},
            {"OFFICIALSITE", r.FOfficialSite.value()},
            {"CERTIFICATION_ID", r.FCertification_ID},
            {"TAGLINE", r.FTagline.value()},
            {"USERRATING", r.FUserRating},
            {"IMDBID", r.FImdbID},
            {"ORIGTITLE", r.FOrigTitle.value()},
            {"ORIGTITLESORT", r.FOrigTitleSort.value()},
            {"CLIPPATH", r.FClipPath.value()},
            {"PLOTOUTLINE", r.FPlotOutline.value()},
            {"PLOT", r.FPlot},
            {"COMMENTS", r.FComments},
            {"TRIVIA", r.FTrivia},
            {"BUDGET", r.FBudget},
            {"GROSSREVENUE", r.FGrossRevenue},
            {"DISCNO", r.FDiscNo},
            {"SERIESNAME", r.FSeriesName.value()},
            {"SEASON", r.FSeason},
            {"LASTWATCHEDDATE", dayOrZero(r.FLastWatchedDate)},
            {"PRODUCTIONYEAR", r.FProductionYear.value()},
            {"WATCHED", r.FWatched},
            {"FEATURESWATCHED", r.FFeaturesWatched},
            {"IMDBRATING", r.FImdbRating},
            {"THREED_ENABLED", r.FThreeD_Enabled},
            {"FOURK_ENABLED", r.FFourK_Enabled},
            {"GROUP_ID", r.FGroup_ID},
            {"GROUP_INDEX", r.FGroup_Index},
            {"ORIGINAL_LANGUAGE_ID", r.FOriginal_Language_ID},
            {"DOWNLOAD_TYPE", r.FDownload_Type.value()},
            {"DOWNLOAD_CODE", r.FDownload_Code.value()},
            {"ROTTEN_RATING", r.FRottenRating}};
}

// Names the columns that differ, with both values, so a failure says which column lost what.
QString differences(const QVariantMap &expected, const QVariantMap &actual)
{
    QStringList lines;
    // Only the expected keys are walked, so extra columns in the row read back are ignored; a key
    // missing from actual yields an invalid QVariant, which comparable shows as <NULL>.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        if (comparable(it.value()) != comparable(actual.value(it.key())))
            lines << QStringLiteral("%1: wrote %2, read %3")
                         .arg(it.key(), comparable(it.value()).left(80), comparable(actual.value(it.key())).left(80));
    // An empty string means every expected column matched. Values are cut to 80 characters only
    // for the message, so a long plot stays readable.
    return lines.join(QLatin1Char('\n'));
}

// A picture whose JPEG is larger than one blob segment (64 KB): noise does not compress.
QImage noisyPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A fixed seed makes the pixels the same on every run.
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, random.generate() | 0xff000000u);
    return image;
}

// One data row: first is inserted, and second is then written over it under the same key.
struct MediaCase
{
    MediaRecord first;
    MediaRecord second;
};

// Same pair for a movie: insert first, then update with second.
struct MovieCase
{
    MovieRecord first;
    MovieRecord second;
};

} // namespace

// Lets QTest carry the cases as column values through addColumn and QFETCH.
Q_DECLARE_METATYPE(MediaCase)
Q_DECLARE_METATYPE(MovieCase)

class TestRecordStores : public QObject
{
    Q_OBJECT

    RecordingUserInterface ui;
    // One collection serves every slot, and rows written by one slot stay for the next, so each
    // slot uses keys of its own.
    TDM1 dm;
    // Scratch directory for the JPEGs the test encodes to compare against stored covers.
    QTemporaryDir files;

    FbConnection &db() { return dm.MainConnection; }
    // The row read back as a map, indexed by the tests through upper-case column names.
    QVariantMap row(const QString &select) { return SelectRow(db(), select); }
    QVariant scalar(const QString &select) { return FbQuery::scalar(db(), select); }

    // Encodes the image with SaveJpeg and returns the bytes of the file. Each call overwrites the
    // same file. Any failure returns an empty array, so a later byte comparison fails rather than
    // passes.
    QByteArray jpegOf(const QImage &image)
    {
        const QString file = files.filePath(QStringLiteral("expected.jpg"));
        if (!SaveJpeg(image, file))
            return {};
        QFile jpeg(file);
        return jpeg.open(QIODevice::ReadOnly) ? jpeg.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(PrepareTestCase());
        QVERIFY(files.isValid());
        // Every later slot writes through dm.MainConnection; a failed verify in initTestCase stops
        // the run before any of them start.
        QVERIFY(dm.CreateRNZDB(TestDatabasePath(QStringLiteral("recordstores")), false, true, false));
    }

    // Two rows. The first sets every compared column and then changes three of them. The second
    // uses over-long texts, invalid and zero dates, and lookup ids of -1 and 0.
    void mediumRoundTrip_data()
    {
        QTest::addColumn<MediaCase>("entry");

        MediaCase plain;
        plain.first.FTitle = QStringLiteral("The Third Man");
        plain.first.FTitleSort = QStringLiteral("Third Man, The");
        plain.first.FMediaTime = 104;
        plain.first.FEdition = QStringLiteral("Criterion");
        plain.first.FSeqNumber = 17;
        plain.first.FMediaType_ID = 2;
        plain.first.FRegionCode = 2;
        plain.first.FUPC = QStringLiteral("5012345678900");
        plain.first.FLocation = QStringLiteral("Shelf 3");
        plain.first.FStatus = QStringLiteral("Owned");
        plain.first.FBuyPrice = 12.5;
        plain.first.FBuyDate = QDate(2019, 5, 4);
        plain.first.FNoOfDiscs = 2;
        plain.first.FDeck = 4;
        plain.first.FSlot = 11;
        plain.first.FMediaOwner = QStringLiteral("Ann");
        // second starts as a copy, so only three fields differ. 2020-02-29 is a leap day, and the
        // apostrophe in O'Brien puts a quote inside a text value.
        plain.second = plain.first;
        plain.second.FTitle = QStringLiteral("Der dritte Mann");
        plain.second.FBuyDate = QDate(2020, 2, 29);
        plain.second.FMediaOwner = QStringLiteral("O'Brien");
        QTest::newRow("every column, then changed") << plain;

        MediaCase edges;
        // 99 ASCII characters, then a character encoded as a UTF-16 surrogate pair, then more
        // text. The expected value is whatever FTitle.value() keeps, so the engine must store that
        // text unchanged around the pair.
        const QString wide = QString(99, QLatin1Char('a')) + QStringLiteral("\U0001D11E") + QStringLiteral("tail");
        edges.first.FTitle = wide;
        // Leading spaces plus 120 characters; what FTitleSort.value() keeps, spaces included, must
        // come back exactly.
        edges.first.FTitleSort = QStringLiteral("  ") + QString(120, QLatin1Char('Z'));
        edges.first.FEdition = QString(60, QLatin1Char('e'));
        edges.first.FUPC = QStringLiteral("0123456789012345");
        edges.first.FLocation = QStringLiteral("  ") + QString(45, QLatin1Char('l'));
        edges.first.FStatus = QString(30, QLatin1Char('s'));
        edges.first.FMediaType_ID = -1; // no media type matched
        edges.first.FBuyDate = QDate(); // empty: the zero date, never NULL
        // Text shaped like a statement must be stored as plain data and read back character for
        // character.
        edges.first.FMediaOwner = QStringLiteral("; drop table MEDIA; --");
        edges.second = edges.first;
        // The update moves the lookup from -1 to 0, writes zeroDate explicitly, which must read
        // back just like the empty date, and stores a negative price.
        edges.second.FMediaType_ID = 0;
        edges.second.FBuyDate = zeroDate;
        edges.second.FBuyPrice = -0.01;
        QTest::newRow("cut texts, empty dates, no lookup") << edges;
    }

    void mediumRoundTrip()
    {
        QFETCH(MediaCase, entry);
        // Static across data rows, so the first row gets 501 and the second 502, and the two rows
        // never share a key.
        static double key = 500;
        entry.first.FMedia_ID = entry.second.FMedia_ID = ++key;
        MediaStore store(db());
        const QString select = QStringLiteral("select * from MEDIA where MEDIA_ID = ") + QString::number(key);

        store.insert(entry.first);
        QVariantMap stored = row(select);
        QString diff = differences(expectedMedia(entry.first), stored);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        // Checked apart from expectedMedia: a full insert must give LEND_ID -1 and stamp
        // DATE_ADDED with today's date.
        QCOMPARE(stored.value("LEND_ID").toInt(), -1);
        QCOMPARE(stored.value("DATE_ADDED").toDateTime().date(), QDate::currentDate());

        // Raw SQL sets a column the store does not write and backdates DATE_MODIFIED. After the
        // update, the first proves update left LEND_ID alone, and the second that update restamped
        // the date.
        FbQuery::execute(db(), QStringLiteral("update MEDIA set LEND_ID = 3, DATE_MODIFIED = '2001-01-01' where "
                                              "MEDIA_ID = ") +
                                   QString::number(key));
        store.update(entry.second);
        stored = row(select);
        diff = differences(expectedMedia(entry.second), stored);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        QCOMPARE(stored.value("LEND_ID").toInt(), 3); // lending's column stays
        QCOMPARE(stored.value("DATE_MODIFIED").toDateTime().date(), QDate::currentDate());
    }

    void coversGoByteForByteThroughMediaGfx()
    {
        // Noise at 600x800 must encode past 65536 bytes so the blob crosses a segment; the QVERIFY
        // below guards that size.
        const QImage front = noisyPicture(600, 800);
        const QImage back = noisyPicture(300, 420);
        const QByteArray frontJpeg = jpegOf(front);
        const QByteArray backJpeg = jpegOf(back);
        QVERIFY(frontJpeg.size() > 65536);

        MediaRecord r;
        r.FMedia_ID = 601;
        r.FTitle = QStringLiteral("Covered");
        r.FFrontCover = front;
        r.FBackCover = back;
        MediaStore store(db());
        store.insert(r);
        // Full-size covers in MEDIA_GFX must equal the bytes jpegOf produced for the same image,
        // byte for byte.
        QVariantMap full = row(QStringLiteral("select * from MEDIA_GFX where MEDIA_ID = 601"));
        QCOMPARE(full.value("FRONTCOVER_BLOB").toByteArray(), frontJpeg);
        QCOMPARE(full.value("BACKCOVER_BLOB").toByteArray(), backJpeg);

        // A kept cover is not written again; a null one is cleared in both tables.
        r.FFrontCover = RecordCover::Kept();
        r.FBackCover = RecordCover();
        store.update(r);
        full = row(QStringLiteral("select * from MEDIA_GFX where MEDIA_ID = 601"));
        QCOMPARE(full.value("FRONTCOVER_BLOB").toByteArray(), frontJpeg);
        QVERIFY(full.value("BACKCOVER_BLOB").isNull());
        QVERIFY(scalar(QStringLiteral("select BACKCOVER_BLOB from MEDIA where MEDIA_ID = 601")).isNull());

        // A stored row carried over keeps its bytes exactly, thumbnails and full size apart.
        QByteArray bytes(200000, Qt::Uninitialized);
        // Random bytes, not an image: insertStoredRow must write them unchanged, with no decoding
        // or re-encoding.
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char(QRandomGenerator::global()->bounded(256));
        // MEDIA gets the first 5000 bytes and MEDIA_GFX all 200000, so a mix-up between the two
        // tables shows in the comparisons.
        const QByteArray thumbnail = bytes.left(5000);
        // The first map is the MEDIA row and the second the MEDIA_GFX row. An invalid QVariant for
        // EDITION must land as NULL, and LEND_ID, which is not given, must still read -1.
        store.insertStoredRow({{"MEDIA_ID", 602.0},
                               {"TITLE", QStringLiteral("Copy")},
                               {"EDITION", QVariant()},
                               {"FRONTCOVER_BLOB", thumbnail}},
                              {{"FRONTCOVER_BLOB", bytes}, {"BACKCOVER_BLOB", QVariant()}});
        QCOMPARE(scalar(QStringLiteral("select FRONTCOVER_BLOB from MEDIA_GFX where MEDIA_ID = 602")).toByteArray(),
                 bytes);
        const QVariantMap copy = row(QStringLiteral("select * from MEDIA where MEDIA_ID = 602"));
        QCOMPARE(copy.value("FRONTCOVER_BLOB").toByteArray(), thumbnail);
        QVERIFY(copy.value("EDITION").isNull());
        QCOMPARE(copy.value("LEND_ID").toInt(), -1);
    }

    void movieRoundTrip_data()
    {
        QTest::addColumn<MovieCase>("entry");

        MovieCase plain;
        // r is a reference to plain.first, so everything below fills the first record before it is
        // copied into second.
        MovieRecord &r = plain.first;
        r.FListIndex = 2;
        r.FTitle = QStringLiteral("The Third Man");
        r.FTitleSort = QStringLiteral("Third Man, The");
        r.FStudio = QStringLiteral("London Films");
        r.FReleaseDate = QDate(1949, 9, 2);
        r.FTheaterDate = QDate(1950, 1, 15);
        r.FMovieTime = 104;
        r.FCountry_ID = 7;
        r.FCertification_ID = 4;
        r.FOriginal_Language_ID = 3;
        r.FOfficialSite = QStringLiteral("http://example.org/thirdman");
        r.FTagline = QStringLiteral("Hunted by men... Sought by women!");
        r.FUserRating = 9;
        r.FImdbID = 41959;
        r.FOrigTitle = QStringLiteral("The Third Man");
        r.FOrigTitleSort = QStringLiteral("Third Man");
        r.FClipPath = QStringLiteral("/videos/thirdman/trailer.mkv");
        r.FPlotOutline = QStringLiteral("Pulp novelist Holly Martins travels to Vienna.");
        // Newlines, quotes and more than 70000 characters; PLOT is compared whole, so nothing may
        // cut it.
        r.FPlot = QStringLiteral("Line one\nLine two with 'quotes'\n") + QString(70000, QLatin1Char('p'));
        // Cyrillic here and CJK in the trivia check that non-Latin text survives the round trip.
        r.FComments = QStringLiteral("Комментарий");
        r.FTrivia = QStringLiteral("Zither: 琴");
        r.FBudget = 1250000.5;
        r.FGrossRevenue = 4000000;
        r.FDiscNo = 1;
        r.FSeriesName = QStringLiteral("Noir");
        r.FSeason = 3;
        r.FLastWatchedDate = QDate(2024, 2, 29);
        r.FProductionYear = QStringLiteral("1949");
        r.FWatched = 1;
        r.FFeaturesWatched = 1;
        r.FImdbRating = 8.1;
        r.FThreeD_Enabled = 1;
        r.FFourK_Enabled = 1;
        r.FGroup_ID = 12;
        r.FGroup_Index = 4;
        r.FDownload_Type = QStringLiteral("imdb");
        r.FDownload_Code = QStringLiteral("tt0041959");
        r.FRottenRating = 99;
        plain.second = r;
        plain.second.FTitle = QStringLiteral("Der dritte Mann");
        // The update empties the plot, clears Watched and invalidates the last-watched date, which
        // must then read back as zeroDate.
        plain.second.FPlot = QString();
        plain.second.FWatched = 0;
        plain.second.FLastWatchedDate = QDate();
        QTest::newRow("every column, then changed") << plain;

        MovieCase edges;
        MovieRecord &e = edges.first;
        // Plain assignment applies the record's own cut (50 characters for the studio, as
        // cutRulesOfTheEdgeRow shows); setUpToColumn below keeps more.
        e.FTitle = QString(130, QLatin1Char('T'));
        e.FTitleSort = QString(130, QLatin1Char('T'));
        e.FStudio = QString(90, QLatin1Char('s'));
        e.FTagline = QStringLiteral("   ") + QString(300, QLatin1Char('g'));
        e.FSeriesName = QString(120, QLatin1Char('n'));
        // A five-character year; the expected value is whatever FProductionYear.value() keeps.
        e.FProductionYear = QStringLiteral("19491");
        e.FCountry_ID = -1; // nothing matched
        e.FCertification_ID = -1;
        e.FOriginal_Language_ID = -1;
        e.FReleaseDate = QDate(); // empty dates: the zero date
        e.FTheaterDate = zeroDate;
        edges.second = e;
        edges.second.FStudio.setUpToColumn(QString(90, QLatin1Char('w'))); // a download keeps 80
        edges.second.FSeriesName.setUpToColumn(QString(120, QLatin1Char('m')));
        QTest::newRow("cut texts, empty dates, no lookups") << edges;
    }

    void movieRoundTrip()
    {
        QFETCH(MovieCase, entry);
        // Starts at 700, so the two rows get MOVIE_ID 701 and 702.
        static double key = 700;
        ++key;
        // Both rows share MEDIA_ID 1 and differ only in MOVIE_ID, the column the select filters
        // on.
        entry.first.FMedia_ID = entry.second.FMedia_ID = 1;
        entry.first.FMovie_ID = entry.second.FMovie_ID = key;
        MovieStore store(db());
        const QString select = QStringLiteral("select * from MOVIE where MOVIE_ID = ") + QString::number(key);

        store.insert(entry.first);
        QVariantMap stored = row(select);
        QString diff = differences(expectedMovie(entry.first), stored);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        // The file columns, TMDBID, HTTPERROR and TEMP_TAG are not carried by insert and must stay
        // NULL; the column name serves as the failure message.
        for (const QString &column : MovieStore::fileColumns() + QStringList{"TMDBID", "HTTPERROR", "TEMP_TAG"})
            QVERIFY2(stored.value(column).isNull(), qPrintable(column));

        // Columns the full update does not carry are set here, so the checks after the update can
        // show they were left alone.
        FbQuery::execute(db(), QStringLiteral("update MOVIE set FILE_CODECNAME = 'x264', TEMP_TAG = 5 where "
                                              "MOVIE_ID = ") +
                                   QString::number(key));
        store.update(entry.second);
        stored = row(select);
        diff = differences(expectedMovie(entry.second), stored);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        // The complete update leaves the columns it does not carry.
        QCOMPARE(stored.value("FILE_CODECNAME").toString(), QStringLiteral("x264"));
        QCOMPARE(stored.value("TEMP_TAG").toInt(), 5);
    }

    void cutRulesOfTheEdgeRow()
    {
        // Pins the cut lengths the edge row relies on: 90 characters assigned plainly keep 50, 90
        // through setUpToColumn keep 80, and 120 series-name characters through setUpToColumn keep
        // 100.
        MovieRecord e;
        e.FStudio = QString(90, QLatin1Char('s'));
        QCOMPARE(e.FStudio.value().size(), 50);
        e.FStudio.setUpToColumn(QString(90, QLatin1Char('s')));
        QCOMPARE(e.FStudio.value().size(), 80);
        e.FSeriesName.setUpToColumn(QString(120, QLatin1Char('n')));
        QCOMPARE(e.FSeriesName.value().size(), 100);
    }

    void narrowerWritesTouchOnlyTheirColumns()
    {
        MovieRecord r;
        r.FMedia_ID = 1;
        r.FMovie_ID = 800;
        r.FTitle = QStringLiteral("Only a title");
        r.FListIndex = 3;
        r.FImdbID = 77;
        r.FTmdbID = QStringLiteral("movie/603");
        MovieStore store(db());
        // The first list names the columns to write and the second those written as NULL. IMDBID
        // is in both, so 77 is dropped and NULL stored; FTmdbID is set but not named, so it is not
        // written.
        store.insertColumns(r, {QStringLiteral("TITLE"), QStringLiteral("LISTINDEX"), QStringLiteral("IMDBID")},
                            {QStringLiteral("IMDBID")});
        QVariantMap stored = row(QStringLiteral("select * from MOVIE where MOVIE_ID = 800"));
        QCOMPARE(stored.value("TITLE").toString(), QStringLiteral("Only a title"));
        QCOMPARE(stored.value("LISTINDEX").toInt(), 3);
        QVERIFY(stored.value("IMDBID").isNull()); // named NULL
        QVERIFY(stored.value("STUDIO").isNull()); // not named: NULL on a new row
        QVERIFY(stored.value("RELEASEDATE").isNull());

        // Title and list index change in the record, but only TMDBID is named, so the row keeps
        // the old title and index.
        r.FTitle = QStringLiteral("Renamed");
        r.FListIndex = 9;
        store.updateColumns(r, {QStringLiteral("TMDBID")});
        stored = row(QStringLiteral("select * from MOVIE where MOVIE_ID = 800"));
        QCOMPARE(stored.value("TMDBID").toString(), QStringLiteral("movie/603"));
        QCOMPARE(stored.value("TITLE").toString(), QStringLiteral("Only a title"));
        QCOMPARE(stored.value("LISTINDEX").toInt(), 3);

        // A column the record does not know is refused before anything is written.
        QVERIFY_THROWS_EXCEPTION(FbError, store.updateColumns(r, {QStringLiteral("TITLE"), QStringLiteral("NOPE")}));
        // TITLE comes before the unknown name in the list, yet the title is unchanged, so names
        // are checked before any column is written.
        QCOMPARE(scalar(QStringLiteral("select TITLE from MOVIE where MOVIE_ID = 800")).toString(),
                 QStringLiteral("Only a title"));

        MediaRecord m;
        m.FMedia_ID = 801;
        m.FSeqNumber = 5;
        MediaStore media(db());
        // Writing only SEQNUMBER leaves TITLE and even LEND_ID NULL, unlike the full insert that
        // sets -1. DATE_ADDED is still stamped, and one MEDIA_GFX row is still made.
        media.insertColumns(m, {QStringLiteral("SEQNUMBER")});
        QVariantMap medium = row(QStringLiteral("select * from MEDIA where MEDIA_ID = 801"));
        QCOMPARE(medium.value("SEQNUMBER").toInt(), 5);
        QVERIFY(medium.value("TITLE").isNull());
        QVERIFY(medium.value("LEND_ID").isNull());
        QCOMPARE(medium.value("DATE_ADDED").toDateTime().date(), QDate::currentDate());
        QCOMPARE(scalar(QStringLiteral("select count(*) from MEDIA_GFX where MEDIA_ID = 801")).toInt(), 1);

        // Backdated so that Stamp::Keep and touch each show their effect on DATE_MODIFIED.
        FbQuery::execute(db(), QStringLiteral("update MEDIA set DATE_MODIFIED = '2001-01-01' where MEDIA_ID = 801"));
        m.FTitle = QStringLiteral("Kept date");
        media.updateColumns(m, {QStringLiteral("TITLE")}, MediaStore::Stamp::Keep);
        QCOMPARE(scalar(QStringLiteral("select DATE_MODIFIED from MEDIA where MEDIA_ID = 801")).toDateTime().date(),
                 QDate(2001, 1, 1));
        // touch restamps DATE_MODIFIED with today's date and leaves the title just written
        // untouched.
        media.touch(801);
        QCOMPARE(scalar(QStringLiteral("select DATE_MODIFIED from MEDIA where MEDIA_ID = 801")).toDateTime().date(),
                 QDate::currentDate());
        QCOMPARE(scalar(QStringLiteral("select TITLE from MEDIA where MEDIA_ID = 801")).toString(),
                 QStringLiteral("Kept date"));
    }

    void aFailedWriteThrowsTheEnginesMessage()
    {
        MovieRecord r;
        r.FMedia_ID = 1;
        r.FMovie_ID = 900;
        MovieStore store(db());
        // The first insert of an otherwise empty record succeeds; only the repeat below may fail.
        store.insert(r);
        // The key is unique: a second row with it is refused by the engine.
        try {
            store.insert(r);
            QFAIL("a second movie with the same key was written");
        } catch (const FbError &e) {
            QVERIFY(!e.message().isEmpty());
            QVERIFY(e.engineCode() != 0);
        }
    }
};

// Creates the application object and runs every private slot in declaration order, initTestCase
// first.
QTEST_MAIN(TestRecordStores)
#include "tst_recordstores.moc"
