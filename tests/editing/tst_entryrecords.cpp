/*
 * Tests the MediaRecord and MovieRecord types and their writers AlterMediaTable and
 * AlterMovieTable. Text fields cut, trim and optionally lower-case on assignment, following
 * CutRecordText; Clear resets every field to its empty value. The writers insert (true) or update
 * (false) MEDIA, MEDIA_GFX and MOVIE rows, and an update leaves alone the columns the writer does
 * not own. All tests share one database made in initTestCase and mostly use their own keys; tests
 * that reuse a key delete their rows at the end.
 */
#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbError.h"
#include "database/FbQuery.h"
#include "database/ImageStore.h"
#include "database/RecordHelpers.h"
#include "database/records/MediaStore.h"
#include "database/records/MovieStore.h"

#include <QImage>
#include <QPainter>

namespace {

// A movie record with a value in every field the writer sets.
MovieRecord fullMovie(double mediaId, double movieId)
{
    // FCertification_ID -1 is read back unchanged. The plot of over 40000 characters with
    // newlines, quotes and semicolons shows memo text goes in whole and verbatim; the Cyrillic and
    // CJK memo fields and the 29 February date test round trips.
    MovieRecord r;
    r.FMedia_ID = mediaId;
    r.FMovie_ID = movieId;
    r.FListIndex = 2;
    r.FTitle = QStringLiteral("The Third Man");
    r.FTitleSort = QStringLiteral("Third Man, The");
    r.FStudio = QStringLiteral("London Films");
    r.FReleaseDate = QDate(1949, 9, 2);
    r.FTheaterDate = QDate(1950, 1, 15);
    r.FMovieTime = 104;
    r.FCountry_ID = 7;
    r.FCertification_ID = -1;
    r.FOriginal_Language_ID = 3;
    r.FOfficialSite = QStringLiteral("http://example.org/thirdman");
    r.FTagline = QStringLiteral("Hunted by men... Sought by women!");
    r.FUserRating = 9;
    r.FImdbID = 41959;
    r.FOrigTitle = QStringLiteral("The Third Man");
    r.FOrigTitleSort = QStringLiteral("Third Man");
    r.FClipPath = QStringLiteral("/videos/ThirdMan/Trailer.mkv");
    r.FPlotOutline = QStringLiteral("Pulp novelist Holly Martins travels to Vienna.");
    r.FPlot = QStringLiteral("Line one\nLine two with 'quotes' and ; semicolons\n") + QString(40000, QLatin1Char('p'));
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
    return r;
}

// A dark blue picture with a yellow middle quarter, so an encoded cover has content and keeps its
// proportions.
QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    QPainter painter(&image);
    painter.fillRect(width / 4, height / 4, width / 2, height / 2, Qt::yellow);
    return image;
}

// Gives an empty QSize unless the blob decodes to a picture to show, so a NULL or unreadable cover
// compares as QSize().
QSize blobPictureSize(const QVariant &blob)
{
    QImage image;
    if (DecodeJpegField(blob, &image) != JpegField::Show)
        return {};
    return image.size();
}

} // namespace

class TestEntryRecords : public QObject
{
    Q_OBJECT

    RecordingUserInterface ui;
    TDM1 dm;

    // Runs a statement on the shared connection and returns nothing.
    void sql(const QString &statement) { FbQuery::execute(dm.MainConnection, statement); }
    // First column of the first row of a select.
    QVariant scalar(const QString &select) { return FbQuery::scalar(dm.MainConnection, select); }

    // Every column of one row, by name.
    QVariantMap row(const QString &select) { return SelectRow(dm.MainConnection, select); }

private slots:
    // Creates the one database all tests below write into.
    void initTestCase()
    {
        QVERIFY(PrepareTestCase());
        QVERIFY(dm.CreateRNZDB(TestDatabasePath(QStringLiteral("entryrecords")), false, true, false));
    }

    // Each row gives a text, a length limit, a rule and the expected result. Cutting happens
    // before trimming: 13 spaces then "0123" cut to 13 leaves only spaces, which trim to empty.
    // The limit counts whole characters, so a character outside the basic plane is kept if it is
    // the 100th and dropped if it would be the 101st.
    void cutRules_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("rule");
        QTest::addColumn<QString>("expected");

        const QString a99(99, QLatin1Char('a'));
        const QString clef = QStringLiteral("\U0001D11E"); // outside the basic plane: two UTF-16 units
        const auto keep = int(TextRule::Keep);
        const auto lower = int(TextRule::Lower);

        QTest::newRow("120 characters cut to 100")
            << QString(120, QLatin1Char('x')) << 100 << keep << QString(100, QLatin1Char('x'));
        QTest::newRow("trimmed after the cut") << QStringLiteral("  Alien  ") << 100 << keep << QStringLiteral("Alien");
        QTest::newRow("blank after the cut")
            << (QString(13, QLatin1Char(' ')) + QStringLiteral("0123")) << 13 << keep << QString();
        // 95 'A' plus "BCDEFGH" is 102 characters; the first 100 end at 'F', then the Lower rule
        // lower-cases them.
        QTest::newRow("sort title lower-cased after the cut")
            << (QString(95, QLatin1Char('A')) + QStringLiteral("BCDEFGH")) << 100 << lower
            << (QString(95, QLatin1Char('a')) + QStringLiteral("bcdef"));
        QTest::newRow("wide character at the limit kept whole")
            << (a99 + clef + QStringLiteral("b")) << 100 << keep << (a99 + clef);
        QTest::newRow("wide character beyond the limit dropped whole")
            << (a99 + QStringLiteral("b") + clef) << 100 << keep << (a99 + QStringLiteral("b"));
        // Dotted capital I lower-cases to two characters; the sort title must still fit.
        QTest::newRow("lower-casing that lengthens is cut again")
            << QString(100, QChar(0x0130)) << 100 << lower << QString(100, QChar(0x0130)).toLower().left(100);
        QTest::newRow("production year") << QStringLiteral("19491") << 4 << keep << QStringLiteral("1949");
    }

    // Applies the rule and compares the result with the expected text.
    void cutRules()
    {
        QFETCH(QString, input);
        QFETCH(int, length);
        QFETCH(int, rule);
        QFETCH(QString, expected);
        QCOMPARE(CutRecordText(input, length, TextRule(rule)), expected);
    }

    // Assigning a field applies its own limit and rule. long300 is one space and 299 'Q': cut to
    // the limit, the leading space is trimmed away, so a 100 limit leaves 99 'Q', a 50 limit
    // leaves 49, and so on. The UPC has no space, so 16 digits cut to exactly 13.
    void recordFieldsApplyTheirRules()
    {
        const QString long300 = QStringLiteral(" ") + QString(299, QLatin1Char('Q'));
        MediaRecord media;
        media.FTitle = long300;
        media.FTitleSort = long300;
        media.FEdition = long300;
        media.FUPC = QStringLiteral("0123456789012345");
        media.FLocation = long300;
        media.FStatus = long300;
        media.FMediaOwner = QStringLiteral(" Ann ");
        QCOMPARE(media.FTitle.value(), QString(99, QLatin1Char('Q')));
        QCOMPARE(media.FTitleSort.value(), QString(99, QLatin1Char('q')));
        QCOMPARE(media.FEdition.value().size(), 49);
        QCOMPARE(media.FUPC.value(), QStringLiteral("0123456789012"));
        QCOMPARE(media.FLocation.value().size(), 39);
        QCOMPARE(media.FStatus.value().size(), 24);
        QCOMPARE(media.FMediaOwner, QStringLiteral(" Ann ")); // as entered

        MovieRecord movie;
        movie.FStudio = long300;
        movie.FOfficialSite = long300;
        movie.FTagline = long300;
        movie.FOrigTitleSort = long300;
        movie.FPlotOutline = long300;
        movie.FSeriesName = long300;
        movie.FDownload_Type = long300;
        movie.FDownload_Code = long300;
        movie.FPlot = long300;
        QCOMPARE(movie.FStudio.value().size(), 49);
        QCOMPARE(movie.FOfficialSite.value().size(), 199);
        QCOMPARE(movie.FTagline.value().size(), 254);
        QCOMPARE(movie.FOrigTitleSort.value(), QString(99, QLatin1Char('q')));
        QCOMPARE(movie.FPlotOutline.value().size(), 254);
        QCOMPARE(movie.FSeriesName.value().size(), 74);
        QCOMPARE(movie.FDownload_Type.value().size(), 49);
        QCOMPARE(movie.FDownload_Code.value().size(), 49);
        QCOMPARE(movie.FPlot, long300); // memo texts are not cut

        // Two leading spaces then over 300 characters: cut to 255, the two spaces are trimmed,
        // leaving 253; on Windows the path is also lower-cased.
        movie.FClipPath = QStringLiteral("  /Videos/Trailer.MKV ") + QString(300, QLatin1Char('x'));
#ifdef Q_OS_WIN
        QVERIFY(movie.FClipPath.value().startsWith(QStringLiteral("/videos/trailer.mkv")));
#else
        // Paths keep their case where the file system does not ignore it.
        QVERIFY(movie.FClipPath.value().startsWith(QStringLiteral("/Videos/Trailer.MKV")));
#endif
        QCOMPARE(movie.FClipPath.value().size(), 255 - 2);
    }

    // Clear returns keys and list index to -1, numbers to 0, dates to the zero date 1899-12-30,
    // covers to null and texts to empty.
    void clearEmptiesEveryField()
    {
        MediaRecord media;
        media.FMedia_ID = 5;
        media.FTitle = QStringLiteral("x");
        media.FSeqNumber = 9;
        media.FBuyPrice = 3.5;
        media.FBuyDate = QDate(2020, 1, 1);
        media.FFrontCover = picture(10, 10);
        media.FMediaOwner = QStringLiteral("Ann");
        media.Clear();
        QCOMPARE(media.FMedia_ID, -1.0);
        QVERIFY(media.FTitle.value().isEmpty());
        QCOMPARE(media.FSeqNumber, 0);
        QCOMPARE(media.FBuyPrice, 0.0);
        QCOMPARE(media.FBuyDate, QDate(1899, 12, 30));
        QVERIFY(media.FFrontCover.isNull());
        QVERIFY(media.FMediaOwner.isEmpty());

        MovieRecord movie = fullMovie(1, 2);
        movie.Clear();
        QCOMPARE(movie.FMedia_ID, -1.0);
        QCOMPARE(movie.FMovie_ID, -1.0);
        QCOMPARE(movie.FListIndex, -1);
        QVERIFY(movie.FTitle.value().isEmpty());
        QVERIFY(movie.FPlot.isEmpty());
        QCOMPARE(movie.FWatched, qint16(0));
        QCOMPARE(movie.FImdbRating, 0.0);
        QCOMPARE(movie.FLastWatchedDate, QDate(1899, 12, 30));
        QCOMPARE(movie.FReleaseDate, QDate(1899, 12, 30));
    }

    // Inserts a medium with every field set, reads the row back column by column, then updates it
    // with an empty date.
    void mediumWrittenAndReadBack()
    {
        MediaRecord r;
        r.FMedia_ID = 101;
        r.FTitle = QStringLiteral("The Third Man");
        r.FTitleSort = QStringLiteral("Third Man, The");
        r.FMediaTime = 104;
        r.FEdition = QStringLiteral("Criterion");
        r.FSeqNumber = 17;
        r.FMediaType_ID = -1;
        r.FRegionCode = 2;
        r.FUPC = QStringLiteral("5012345678900");
        r.FLocation = QStringLiteral("Shelf 3");
        r.FStatus = QStringLiteral("Owned");
        r.FBuyPrice = 12.5;
        r.FBuyDate = QDate(2019, 5, 4);
        r.FNoOfDiscs = 2;
        r.FDeck = 4;
        r.FSlot = 11;
        r.FMediaOwner = QStringLiteral("Ann");
        // Insert mode; the writer also makes the matching MEDIA_GFX row, counted below.
        AlterMediaTable(dm.MainConnection, r, true);

        const QVariantMap m = row(QStringLiteral("select * from MEDIA where MEDIA_ID = 101"));
        QCOMPARE(m.value("TITLE").toString(), QStringLiteral("The Third Man"));
        // The sort title is stored lower-cased.
        QCOMPARE(m.value("TITLESORT").toString(), QStringLiteral("third man, the"));
        QCOMPARE(m.value("MEDIATIME").toInt(), 104);
        QCOMPARE(m.value("EDITION").toString(), QStringLiteral("Criterion"));
        QCOMPARE(m.value("SEQNUMBER").toInt(), 17);
        QCOMPARE(m.value("MEDIATYPE_ID").toInt(), -1);
        QCOMPARE(m.value("REGIONCODE").toInt(), 2);
        QCOMPARE(m.value("UPC").toString(), QStringLiteral("5012345678900"));
        QCOMPARE(m.value("LOCATION").toString(), QStringLiteral("Shelf 3"));
        QCOMPARE(m.value("STATUS").toString(), QStringLiteral("Owned"));
        QCOMPARE(m.value("BUYPRICE").toDouble(), 12.5);
        QCOMPARE(m.value("BUYDATE").toDateTime().date(), QDate(2019, 5, 4));
        QCOMPARE(m.value("NOOFDISCS").toInt(), 2);
        QCOMPARE(m.value("DECK").toInt(), 4);
        QCOMPARE(m.value("SLOT").toInt(), 11);
        QCOMPARE(m.value("MEDIAOWNER").toString(), QStringLiteral("Ann"));
        // A new medium is not lent and was added and modified today.
        QCOMPARE(m.value("LEND_ID").toInt(), -1);
        QCOMPARE(m.value("DATE_ADDED").toDateTime().date(), QDate::currentDate());
        QCOMPARE(m.value("DATE_MODIFIED").toDateTime().date(), QDate::currentDate());
        QCOMPARE(scalar(QStringLiteral("select count(*) from MEDIA_GFX where MEDIA_ID = 101")).toInt(), 1);

        // An empty date goes in as the zero date, never as NULL.
        r.FBuyDate = QDate();
        // Update mode on the same key, changing only the date to empty.
        AlterMediaTable(dm.MainConnection, r, false);
        QCOMPARE(scalar(QStringLiteral("select BUYDATE from MEDIA where MEDIA_ID = 101")).toDateTime().date(),
                 QDate(1899, 12, 30));
    }

    // An update must not touch the loan columns or DATE_ADDED, which the writer does not own,
    // while DATE_MODIFIED becomes today.
    void updatingAMediumLeavesLoanAndAddedDate()
    {
        MediaRecord r;
        r.FMedia_ID = 102;
        r.FTitle = QStringLiteral("Lent");
        AlterMediaTable(dm.MainConnection, r, true);
        // Sets loan and date columns directly in SQL, as other parts of the program would.
        sql(QStringLiteral("update MEDIA set LEND_ID = 4, LENDDATE = '2024-03-01', LEND_RETURNDATE = '2024-03-15', "
                           "DATE_ADDED = '2001-01-01', DATE_MODIFIED = '2001-01-01' where MEDIA_ID = 102"));

        r.FTitle = QStringLiteral("Lent, renamed");
        AlterMediaTable(dm.MainConnection, r, false);
        const QVariantMap m = row(QStringLiteral("select * from MEDIA where MEDIA_ID = 102"));
        QCOMPARE(m.value("TITLE").toString(), QStringLiteral("Lent, renamed"));
        QCOMPARE(m.value("LEND_ID").toInt(), 4);
        QCOMPARE(m.value("LENDDATE").toDateTime().date(), QDate(2024, 3, 1));
        QCOMPARE(m.value("LEND_RETURNDATE").toDateTime().date(), QDate(2024, 3, 15));
        QCOMPARE(m.value("DATE_ADDED").toDateTime().date(), QDate(2001, 1, 1));
        QCOMPARE(m.value("DATE_MODIFIED").toDateTime().date(), QDate::currentDate());
        // Still one MEDIA_GFX row: an update does not insert another.
        QCOMPARE(scalar(QStringLiteral("select count(*) from MEDIA_GFX where MEDIA_ID = 102")).toInt(), 1);
    }

    // Covers are written full size to MEDIA_GFX and reduced to MEDIA; empty images then clear
    // both.
    void coversStoredFullSizeAndReduced()
    {
        MediaRecord r;
        r.FMedia_ID = 103;
        r.FTitle = QStringLiteral("Covered");
        r.FFrontCover = picture(1200, 1700);
        r.FBackCover = picture(900, 1300);
        AlterMediaTable(dm.MainConnection, r, true);

        // The thumbnail limit comes from the database's stored setting, so the expected sizes are
        // computed rather than fixed.
        const QSize limit = ThumbnailMaxSize(ReadThumbnailSize(dm.MainConnection));
        const QVariantMap full = row(QStringLiteral("select * from MEDIA_GFX where MEDIA_ID = 103"));
        const QVariantMap reduced = row(QStringLiteral("select * from MEDIA where MEDIA_ID = 103"));
        QCOMPARE(blobPictureSize(full.value("FRONTCOVER_BLOB")), QSize(1200, 1700));
        QCOMPARE(blobPictureSize(full.value("BACKCOVER_BLOB")), QSize(900, 1300));
        // The reduced copies are the portraits scaled to the thumbnail height, proportions kept.
        const QSize frontReduced(int(qint64(limit.height()) * 1200 / 1700), limit.height());
        const QSize backReduced(int(qint64(limit.height()) * 900 / 1300), limit.height());
        QCOMPARE(blobPictureSize(reduced.value("FRONTCOVER_BLOB")), frontReduced);
        QCOMPARE(blobPictureSize(reduced.value("BACKCOVER_BLOB")), backReduced);

        // Empty images clear both covers in both tables.
        r.FFrontCover = QImage();
        r.FBackCover = QImage();
        AlterMediaTable(dm.MainConnection, r, false);
        for (const QString &table : {QStringLiteral("MEDIA"), QStringLiteral("MEDIA_GFX")}) {
            const QVariantMap cleared = row(QStringLiteral("select * from %1 where MEDIA_ID = 103").arg(table));
            QVERIFY2(cleared.value("FRONTCOVER_BLOB").isNull(), qPrintable(table));
            QVERIFY2(cleared.value("BACKCOVER_BLOB").isNull(), qPrintable(table));
        }
    }

    // Inserts a movie with every field set and reads each column back, then shows that an update
    // keeps columns the writer does not own.
    void movieWrittenAndReadBack()
    {
        const MovieRecord r = fullMovie(101, 201);
        AlterMovieTable(dm.MainConnection, r, true);
        QVariantMap m = row(QStringLiteral("select * from MOVIE where MOVIE_ID = 201"));
        QCOMPARE(m.value("MEDIA_ID").toDouble(), 101.0);
        QCOMPARE(m.value("LISTINDEX").toInt(), 2);
        QCOMPARE(m.value("TITLE").toString(), QStringLiteral("The Third Man"));
        QCOMPARE(m.value("TITLESORT").toString(), QStringLiteral("third man, the"));
        QCOMPARE(m.value("STUDIO").toString(), QStringLiteral("London Films"));
        QCOMPARE(m.value("RELEASEDATE").toDateTime().date(), QDate(1949, 9, 2));
        QCOMPARE(m.value("THEATERDATE").toDateTime().date(), QDate(1950, 1, 15));
        QCOMPARE(m.value("MOVIETIME").toInt(), 104);
        QCOMPARE(m.value("COUNTRY_ID").toInt(), 7);
        QCOMPARE(m.value("CERTIFICATION_ID").toInt(), -1);
        QCOMPARE(m.value("ORIGINAL_LANGUAGE_ID").toInt(), 3);
        QCOMPARE(m.value("OFFICIALSITE").toString(), r.FOfficialSite.value());
        QCOMPARE(m.value("TAGLINE").toString(), r.FTagline.value());
        QCOMPARE(m.value("USERRATING").toInt(), 9);
        QCOMPARE(m.value("IMDBID").toInt(), 41959);
        QCOMPARE(m.value("ORIGTITLE").toString(), QStringLiteral("The Third Man"));
        QCOMPARE(m.value("ORIGTITLESORT").toString(), QStringLiteral("third man"));
        QCOMPARE(m.value("CLIPPATH").toString(), r.FClipPath.value());
        QCOMPARE(m.value("PLOTOUTLINE").toString(), r.FPlotOutline.value());
        QCOMPARE(m.value("PLOT").toString(), r.FPlot);
        QCOMPARE(m.value("COMMENTS").toString(), r.FComments);
        QCOMPARE(m.value("TRIVIA").toString(), r.FTrivia);
        QCOMPARE(m.value("BUDGET").toDouble(), 1250000.5);
        QCOMPARE(m.value("GROSSREVENUE").toDouble(), 4000000.0);
        QCOMPARE(m.value("DISCNO").toInt(), 1);
        QCOMPARE(m.value("SERIESNAME").toString(), QStringLiteral("Noir"));
        QCOMPARE(m.value("SEASON").toInt(), 3);
        QCOMPARE(m.value("LASTWATCHEDDATE").toDateTime().date(), QDate(2024, 2, 29));
        QCOMPARE(m.value("PRODUCTIONYEAR").toString(), QStringLiteral("1949"));
        QCOMPARE(m.value("WATCHED").toInt(), 1);
        QCOMPARE(m.value("FEATURESWATCHED").toInt(), 1);
        QCOMPARE(float(m.value("IMDBRATING").toDouble()), 8.1f); // a float column
        QCOMPARE(m.value("THREED_ENABLED").toInt(), 1);
        QCOMPARE(m.value("FOURK_ENABLED").toInt(), 1);
        QCOMPARE(m.value("GROUP_ID").toInt(), 12);
        QCOMPARE(m.value("GROUP_INDEX").toInt(), 4);
        QCOMPARE(m.value("DOWNLOAD_TYPE").toString(), QStringLiteral("imdb"));
        QCOMPARE(m.value("DOWNLOAD_CODE").toString(), QStringLiteral("tt0041959"));
        QCOMPARE(m.value("ROTTEN_RATING").toInt(), 99);
        // The writer never sets the FILE_ columns, so after an insert they are all NULL.
        for (const QString &column : m.keys()) {
            if (column.startsWith(QStringLiteral("FILE_")))
                QVERIFY2(m.value(column).isNull(), qPrintable(column));
        }

        // An update leaves the columns the writer does not own as they were.
        sql(QStringLiteral("update MOVIE set FILE_CODECNAME = 'h264', FILE_FORMAT = 'Matroska', FILE_VIDEOSIZE = "
                           "'1920x1080', FILE_BITRATE = 8000, FILE_FRAMERATE = 24, FILE_STANDARD = 'PAL', "
                           "FILE_RESOLUTION = 1080, FILE_MAXBITRATE = 12000, HTTPERROR = 1, TEMP_TAG = 5 "
                           "where MOVIE_ID = 201"));
        MovieRecord edited = r;
        edited.FTitle = QStringLiteral("Der dritte Mann");
        // A cleared plot reads back as an empty string and a cleared date as the zero date.
        edited.FPlot.clear();
        edited.FLastWatchedDate = QDate();
        AlterMovieTable(dm.MainConnection, edited, false);
        m = row(QStringLiteral("select * from MOVIE where MOVIE_ID = 201"));
        QCOMPARE(m.value("TITLE").toString(), QStringLiteral("Der dritte Mann"));
        QCOMPARE(m.value("PLOT").toString(), QString());
        QCOMPARE(m.value("LASTWATCHEDDATE").toDateTime().date(), QDate(1899, 12, 30));
        QCOMPARE(m.value("FILE_CODECNAME").toString(), QStringLiteral("h264"));
        QCOMPARE(m.value("FILE_FORMAT").toString(), QStringLiteral("Matroska"));
        QCOMPARE(m.value("FILE_VIDEOSIZE").toString(), QStringLiteral("1920x1080"));
        QCOMPARE(m.value("FILE_BITRATE").toInt(), 8000);
        QCOMPARE(m.value("FILE_FRAMERATE").toInt(), 24);
        QCOMPARE(m.value("FILE_STANDARD").toString(), QStringLiteral("PAL"));
        QCOMPARE(m.value("FILE_RESOLUTION").toInt(), 1080);
        QCOMPARE(m.value("FILE_MAXBITRATE").toInt(), 12000);
        QCOMPARE(m.value("HTTPERROR").toInt(), 1);
        QCOMPARE(m.value("TEMP_TAG").toInt(), 5);
    }

    // Keys sit in float columns; these rows reach up to MaxExactFloatKey, the largest the tests
    // treat as exact.
    void floatKeys_data()
    {
        QTest::addColumn<double>("key");
        QTest::newRow("1") << 1.0;
        QTest::newRow("above 2^16") << 65537.0;
        QTest::newRow("largest exact minus one") << MaxExactFloatKey - 1;
        QTest::newRow("largest exact") << MaxExactFloatKey;
    }

    // Inserts and updates a medium and a movie under the same key, then reads them back by that
    // key.
    void floatKeys()
    {
        QFETCH(double, key);
        MediaRecord media;
        media.FMedia_ID = key;
        media.FTitle = QStringLiteral("Key medium");
        AlterMediaTable(dm.MainConnection, media, true);
        MovieRecord movie;
        movie.FMedia_ID = key;
        movie.FMovie_ID = key;
        movie.FListIndex = 1;
        movie.FTitle = QStringLiteral("Key movie");
        AlterMovieTable(dm.MainConnection, movie, true);

        // The updates find the very rows the inserts made, by the key as the float column holds it.
        media.FTitle = QStringLiteral("Key medium edited");
        AlterMediaTable(dm.MainConnection, media, false);
        movie.FTitle = QStringLiteral("Key movie edited");
        AlterMovieTable(dm.MainConnection, movie, false);

        const QString where = QStringLiteral(" where MEDIA_ID = ") + SqlKey(key);
        QCOMPARE(scalar(QStringLiteral("select TITLE from MEDIA") + where).toString(),
                 QStringLiteral("Key medium edited"));
        QCOMPARE(scalar(QStringLiteral("select MEDIA_ID from MEDIA") + where).toDouble(), key);
        QCOMPARE(scalar(QStringLiteral("select count(*) from MEDIA_GFX") + where).toInt(), 1);
        QCOMPARE(scalar(QStringLiteral("select TITLE from MOVIE where MOVIE_ID = ") + SqlKey(key)).toString(),
                 QStringLiteral("Key movie edited"));
        QCOMPARE(scalar(QStringLiteral("select MOVIE_ID from MOVIE where MOVIE_ID = ") + SqlKey(key)).toDouble(), key);
        // The rows are removed so nothing is left under keys that other data rows or tests might
        // meet.
        sql(QStringLiteral("delete from MOVIE") + where);
        sql(QStringLiteral("delete from MEDIA_GFX") + where);
        sql(QStringLiteral("delete from MEDIA") + where);
    }

    // Titles with quotes, SQL-like text, a parameter-like ":TITLE", several scripts, characters
    // outside the basic plane, and texts exactly at the 100-character limit. The last row is 50
    // 'a' plus 50 wide characters: 150 UTF-16 units but 100 characters, so nothing is cut.
    void awkwardTitlesReadBackUnchanged_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("quotes") << QStringLiteral("Don't Look \"Now\" ''");
        QTest::newRow("semicolons and SQL") << QStringLiteral("a; drop table MEDIA; -- :TITLE");
        QTest::newRow("Cyrillic") << QStringLiteral("Война и мир");
        QTest::newRow("Japanese") << QStringLiteral("千と千尋の神隠し");
        QTest::newRow("Arabic") << QStringLiteral("الرسالة");
        QTest::newRow("outside the basic plane") << QStringLiteral("Film \U0001F3AC \U0001D11E");
        QTest::newRow("Greek at the cut length") << QString(100, QChar(0x03A9));
        QTest::newRow("wide characters at the cut length")
            << QString(50, QLatin1Char('a')).append(QString(QStringLiteral("\U0001F3AC")).repeated(50));
    }

    // Writes the title into the title and sort fields of both tables and expects it back
    // unchanged, the sort title lower-cased.
    void awkwardTitlesReadBackUnchanged()
    {
        QFETCH(QString, title);
        MediaRecord media;
        media.FMedia_ID = 500;
        media.FTitle = title;
        media.FTitleSort = title;
        AlterMediaTable(dm.MainConnection, media, true);
        MovieRecord movie;
        movie.FMedia_ID = 500;
        movie.FMovie_ID = 500;
        movie.FTitle = title;
        movie.FOrigTitle = title;
        movie.FTitleSort = title;
        AlterMovieTable(dm.MainConnection, movie, true);

        QCOMPARE(media.FTitle.value(), title);
        const QVariantMap m = row(QStringLiteral("select * from MEDIA where MEDIA_ID = 500"));
        QCOMPARE(m.value("TITLE").toString(), title);
        QCOMPARE(m.value("TITLESORT").toString(), title.toLower());
        const QVariantMap v = row(QStringLiteral("select * from MOVIE where MOVIE_ID = 500"));
        QCOMPARE(v.value("TITLE").toString(), title);
        QCOMPARE(v.value("ORIGTITLE").toString(), title);
        QCOMPARE(v.value("TITLESORT").toString(), title.toLower());
        // Key 500 is used by every data row, so its rows must go before the next row inserts it
        // again.
        sql(QStringLiteral("delete from MOVIE where MOVIE_ID = 500"));
        sql(QStringLiteral("delete from MEDIA_GFX where MEDIA_ID = 500"));
        sql(QStringLiteral("delete from MEDIA where MEDIA_ID = 500"));
    }

    // Database errors are thrown to the caller as FbError rather than being caught by the writer.
    void databaseErrorsReachTheCaller()
    {
        MediaRecord media;
        media.FMedia_ID = 600;
        AlterMediaTable(dm.MainConnection, media, true);
        // The second insert breaks the unique key; the writer takes no steps of its own.
        QVERIFY_THROWS_EXCEPTION(FbError, AlterMediaTable(dm.MainConnection, media, true));
        QCOMPARE(scalar(QStringLiteral("select count(*) from MEDIA where MEDIA_ID = 600")).toInt(), 1);

        // A picture that goes nowhere (here: no row of that key) is an error, not a quiet loss.
        media.FMedia_ID = 601;
        media.FFrontCover = picture(40, 60);
        QVERIFY_THROWS_EXCEPTION(FbError, AlterMediaTable(dm.MainConnection, media, false));
    }

    // A kept cover is not written at all: its stored bytes stay, in both tables.
    void keptCoversAreNotWritten()
    {
        // Stores a front cover, keeps copies of both rows, then updates with both covers marked
        // Kept.
        MediaRecord r;
        r.FMedia_ID = 104;
        r.FTitle = QStringLiteral("Kept");
        r.FFrontCover = picture(300, 420);
        AlterMediaTable(dm.MainConnection, r, true);
        const QVariantMap full = row(QStringLiteral("select * from MEDIA_GFX where MEDIA_ID = 104"));
        const QVariantMap reduced = row(QStringLiteral("select * from MEDIA where MEDIA_ID = 104"));

        r.FTitle = QStringLiteral("Kept, renamed");
        r.FFrontCover = RecordCover::Kept();
        r.FBackCover = RecordCover::Kept();
        AlterMediaTable(dm.MainConnection, r, false);
        // The full-size row is identical in every column.
        QCOMPARE(row(QStringLiteral("select * from MEDIA_GFX where MEDIA_ID = 104")), full);
        const QVariantMap after = row(QStringLiteral("select * from MEDIA where MEDIA_ID = 104"));
        QCOMPARE(after.value("TITLE").toString(), QStringLiteral("Kept, renamed"));
        // The reduced front stays as stored; the back was never set and stays NULL.
        QCOMPARE(after.value("FRONTCOVER_BLOB"), reduced.value("FRONTCOVER_BLOB"));
        QVERIFY(after.value("BACKCOVER_BLOB").isNull());
    }
};

RN_TEST_MAIN(TestEntryRecords)
#include "tst_entryrecords.moc"
