/*
 * Qt Test cases for the picture helpers: how pictures are scaled to thumbnails or shrunk, how
 * blobs load into images, and how covers are stored as full-size pictures in MEDIA_GFX with
 * thumbnails in MEDIA. Other tests store image files or web addresses through a replaceable
 * downloader, check that missing rows are reported or created, and rebuild thumbnails while
 * WaitRecorder captures the wait-window calls. Before each test, init resets the downloader, sets
 * THUMBNAILSIZE to 12 and recreates media 1 to 3, each with an empty MEDIA_GFX row. Pictures are
 * generated as JPEG bytes of an exact size, so each check compares decoded sizes only.
 */
#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "database/ImageStore.h"
#include "database/RecordHelpers.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>

namespace {

// Paints a gradient and a dark-red block on an RGB32 image of the given size and returns it
// encoded as JPEG bytes.
QByteArray jpegBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QLinearGradient(0, 0, width, height));
    painter.fillRect(QRect(0, 0, width / 2, height / 3), Qt::darkRed);
    painter.end();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.write(image);
    return buffer.data();
}

QSize sizeOf(const QVariant &blob)
{
    // A null blob gives the invalid QSize(), while bytes that do not decode give the 0x0 size of a
    // null QImage; both count as empty for isEmpty().
    return blob.isNull() ? QSize() : QImage::fromData(blob.toByteArray()).size();
}

QSize sizeOfFile(const QString &fileName)
{
    // An unreadable or missing file gives the 0x0 size of a null image.
    return QImage(fileName).size();
}

void writeFile(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    // Truncate makes sure a shorter write replaces a file left by an earlier test; a failing
    // QVERIFY returns only from this helper.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Records what the wait window is asked to show.
class WaitRecorder : public RecordingUserInterface
{
public:
    // Keeps the message and maximum of the last wait window, so tests can check what was
    // announced.
    void showWait(const QString &message, int maxProgress) override
    {
        waitMessage = message;
        waitMaximum = maxProgress;
        waitShown = true;
    }
    void setWaitProgress(int position) override { progress << position; }
    void hideWait() override { waitShown = false; }

    QString waitMessage;
    // A value of -1 means no wait window was ever shown.
    int waitMaximum = -1;
    bool waitShown = false;
    // Every progress position reported, in order, which tests clear between runs.
    QList<int> progress;
};

} // namespace

class TestImages : public QObject
{
    Q_OBJECT

    WaitRecorder ui;
    TDM1 dm;

    void sql(const QString &statement) { FbQuery::execute(dm.MainConnection, statement); }
    QVariant scalar(const QString &select) { return FbQuery::scalar(dm.MainConnection, select); }
    QString temp(const QString &name) { return GetTempFolder() + name; }

    // Writes both full-size covers of one medium through bound parameters, so the JPEG bytes are
    // stored as they are and a null QVariant stores NULL.
    void setFullSizeCovers(int mediaId, const QVariant &front, const QVariant &back)
    {
        FbQuery update(dm.MainConnection);
        update.setSql(QStringLiteral(
            "update MEDIA_GFX set FRONTCOVER_BLOB = :FRONT, BACKCOVER_BLOB = :BACK where MEDIA_ID = :ID"));
        update.setParam(QStringLiteral("FRONT"), front);
        update.setParam(QStringLiteral("BACK"), back);
        update.setParam(QStringLiteral("ID"), mediaId);
        update.exec();
    }
    // Decoded size of a thumbnail in MEDIA; the column name is pasted into the SQL, so only fixed
    // names from these tests are passed.
    QSize thumbnail(int mediaId, const char *column)
    {
        return sizeOf(
            scalar(QStringLiteral("select %1 from MEDIA where MEDIA_ID = %2").arg(QLatin1String(column)).arg(mediaId)));
    }
    // Same as thumbnail, but reads the full-size picture from MEDIA_GFX.
    QSize fullSize(int mediaId, const char *column)
    {
        return sizeOf(scalar(
            QStringLiteral("select %1 from MEDIA_GFX where MEDIA_ID = %2").arg(QLatin1String(column)).arg(mediaId)));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(PrepareTestCase());
        QVERIFY(dm.CreateRNZDB(TestDatabasePath(QStringLiteral("images")), false, true, false));
    }

    void init()
    {
        // Removes any downloader set by webAddressesGoThroughTheDownloader.
        SetImageDownloader({});
        sql(QStringLiteral("update DB_INFO set THUMBNAILSIZE = 12"));
        sql(QStringLiteral("delete from MEDIA"));
        sql(QStringLiteral("delete from MEDIA_GFX"));
        // Each medium gets a MEDIA_GFX row, so cover stores update an existing row unless a test
        // deletes it.
        for (int id : {1, 2, 3}) {
            sql(QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE) values (%1, 'Medium %1')").arg(id));
            sql(QStringLiteral("insert into MEDIA_GFX (MEDIA_ID) values (%1)").arg(id));
        }
    }

    void scalingRules_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("thumbnail"); // SaveFieldAsThumbnailFile(..., 200, 287)
        QTest::addColumn<QSize>("shrunk");    // ShrinkJpegFile(..., 200, 287)
        // Pictures are changed only when both sides exceed 200x287, so 150x900, 300x200 and
        // exactly 200x287 all stay as they are.
        QTest::newRow("only the height over") << QSize(150, 900) << QSize(150, 900) << QSize(150, 900);
        QTest::newRow("only the width over") << QSize(300, 200) << QSize(300, 200) << QSize(300, 200);
        QTest::newRow("exactly the limit") << QSize(200, 287) << QSize(200, 287) << QSize(200, 287);
        // The thumbnail always takes width 200: 1000x1500 gives 200x300, and 1500x1000 gives
        // 200x133 because 1000*200/1500 is 133.3. Shrinking fits by height when the height is at
        // least the width, so 1000x1500 gives 191x287 from 1000*287/1500 = 191.3.
        QTest::newRow("both over, portrait") << QSize(1000, 1500) << QSize(200, 300) << QSize(191, 287);
        QTest::newRow("both over, landscape") << QSize(1500, 1000) << QSize(200, 133) << QSize(200, 133);
        // The square case shows the split between the two functions: the thumbnail is 200x200, but
        // shrinking follows the height and gives 287x287.
        QTest::newRow("both over, square") << QSize(600, 600) << QSize(200, 200) << QSize(287, 287);
        // For 201x288 the thumbnail is 200 by 288*200/201 = 286.6, which comes out as 286, while
        // shrinking gives 287 by 201*287/288 = 200.3, which comes out as 200.
        QTest::newRow("one pixel over") << QSize(201, 288) << QSize(200, 286) << QSize(200, 287);
    }

    void scalingRules()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, thumbnail);
        QFETCH(QSize, shrunk);
        const QByteArray bytes = jpegBytes(picture.width(), picture.height());
        const QString thumbnailFile = temp(QStringLiteral("test_thumbnail.jpg"));
        QFile::remove(thumbnailFile);
        SaveFieldAsThumbnailFile(thumbnailFile, bytes, 200, 287);
        QCOMPARE(sizeOfFile(thumbnailFile), thumbnail);

        const QString shrinkFile = temp(QStringLiteral("test_shrink.jpg"));
        writeFile(shrinkFile, bytes);
        QVERIFY(ShrinkJpegFile(shrinkFile, 200, 287));
        QCOMPARE(sizeOfFile(shrinkFile), shrunk);
    }

    void unreadablePicturesAreLeftAlone()
    {
        const QString file = temp(QStringLiteral("test_bad.jpg"));
        QFile::remove(file);
        // A missing file and a file that is not a picture both make ShrinkJpegFile return false.
        QVERIFY(!ShrinkJpegFile(file, 200, 287));
        writeFile(file, "not a picture");
        QVERIFY(!ShrinkJpegFile(file, 200, 287));
        QFile::remove(file);
        // Neither undecodable bytes nor a null value should produce a thumbnail file.
        SaveFieldAsThumbnailFile(file, QByteArray("not a picture"), 200, 287);
        SaveFieldAsThumbnailFile(file, QVariant(), 200, 287);
        QVERIFY(!QFile::exists(file));
    }

    void picturesOfBlobFields()
    {
        QImage image(10, 10, QImage::Format_RGB32);
        // Empty bytes leave the image as it was, 10x10; broken bytes or a null value reset it to a
        // null image.
        LoadJpegField(image, QByteArray());
        QCOMPARE(image.size(), QSize(10, 10));
        LoadJpegField(image, jpegBytes(30, 40));
        QCOMPARE(image.size(), QSize(30, 40));
        LoadJpegField(image, QByteArray("broken"));
        QVERIFY(image.isNull());
        LoadJpegField(image, jpegBytes(30, 40));
        LoadJpegField(image, QVariant());
        QVERIFY(image.isNull());
    }

    void coverStoreKeepsFullSizeAndThumbnail()
    {
        const QImage cover = QImage::fromData(jpegBytes(1000, 1500));
        // The full-size cover keeps 1000x1500, while the thumbnail with THUMBNAILSIZE 12 is
        // 191x287; the back thumbnail stays null and no fullsize_temp.jpg is left behind.
        StoreCoverImage(dm.MainConnection, cover, QStringLiteral("FRONTCOVER_BLOB"), 1);
        QCOMPARE(fullSize(1, "FRONTCOVER_BLOB"), QSize(1000, 1500));
        QCOMPARE(thumbnail(1, "FRONTCOVER_BLOB"), QSize(191, 287));
        QVERIFY(scalar(QStringLiteral("select BACKCOVER_BLOB from MEDIA where MEDIA_ID = 1")).isNull());
        QVERIFY(!QFile::exists(temp(QStringLiteral("fullsize_temp.jpg"))));
        QVERIFY(HasFrontCover(dm.MainConnection, 1));
        QVERIFY(!HasFrontCover(dm.MainConnection, 2));

        // With THUMBNAILSIZE 14 the back thumbnail of the same cover is 382x574, from
        // 1000*574/1500 = 382.7, which comes out as 382.
        sql(QStringLiteral("update DB_INFO set THUMBNAILSIZE = 14"));
        StoreCoverImage(dm.MainConnection, cover, QStringLiteral("BACKCOVER_BLOB"), 1);
        QCOMPARE(thumbnail(1, "BACKCOVER_BLOB"), QSize(382, 574));
        QCOMPARE(fullSize(1, "BACKCOVER_BLOB"), QSize(1000, 1500));

        // Storing a null image clears both the thumbnail and the full-size picture of that column
        // only; the back thumbnail is untouched.
        StoreCoverImage(dm.MainConnection, QImage(), QStringLiteral("FRONTCOVER_BLOB"), 1);
        QVERIFY(scalar(QStringLiteral("select FRONTCOVER_BLOB from MEDIA where MEDIA_ID = 1")).isNull());
        QVERIFY(scalar(QStringLiteral("select FRONTCOVER_BLOB from MEDIA_GFX where MEDIA_ID = 1")).isNull());
        QCOMPARE(thumbnail(1, "BACKCOVER_BLOB"), QSize(382, 574));
        QVERIFY(!HasFrontCover(dm.MainConnection, 1));
    }

    void frontCoverNeedsTenBytes()
    {
        FbQuery update(dm.MainConnection);
        update.setSql(QStringLiteral("update MEDIA set FRONTCOVER_BLOB = :B where MEDIA_ID = 2"));
        // Nine bytes do not count as a front cover, but ten do; a medium that does not exist has
        // none.
        update.setParam(QStringLiteral("B"), QByteArray("123456789"));
        update.exec();
        QVERIFY(!HasFrontCover(dm.MainConnection, 2));
        update.setParam(QStringLiteral("B"), QByteArray("1234567890"));
        update.exec();
        QVERIFY(HasFrontCover(dm.MainConnection, 2));
        QVERIFY(!HasFrontCover(dm.MainConnection, 99));
    }

    void imageFilesAreStoredAndOptionallyDeleted()
    {
        const QString file = temp(QStringLiteral("test_person.jpg"));
        writeFile(file, jpegBytes(50, 60));
        // With the delete flag false the file is kept, and 50x60 stays unscaled because it is
        // under the limits.
        QVERIFY(StoreImageFile(dm.MainConnection, QStringLiteral("MEDIA"), QStringLiteral("MEDIA_ID"),
                               QStringLiteral("BACKCOVER_BLOB"), false, 2, file));
        QVERIFY(QFile::exists(file));
        QCOMPARE(thumbnail(2, "BACKCOVER_BLOB"), QSize(50, 60));
        // With the delete flag true the file is removed after storing, so the next store of the
        // same path for medium 3 fails.
        QVERIFY(StoreImageFile(dm.MainConnection, QStringLiteral("MEDIA"), QStringLiteral("MEDIA_ID"),
                               QStringLiteral("FRONTCOVER_BLOB"), true, 2, file));
        QVERIFY(!QFile::exists(file));
        QVERIFY(!StoreImageFile(dm.MainConnection, QStringLiteral("MEDIA"), QStringLiteral("MEDIA_ID"),
                                QStringLiteral("FRONTCOVER_BLOB"), true, 3, file));
        QVERIFY(ClearBlob(dm.MainConnection, QStringLiteral("MEDIA"), QStringLiteral("MEDIA_ID"),
                          QStringLiteral("FRONTCOVER_BLOB"), 2));
        QVERIFY(scalar(QStringLiteral("select FRONTCOVER_BLOB from MEDIA where MEDIA_ID = 2")).isNull());
    }

    // An update that finds no row stored nothing and must say so; a cover store creates the
    // missing MEDIA_GFX row of an existing medium, and none for a medium that does not exist.
    void missingRowsAreReportedOrCreated()
    {
        const QString file = temp(QStringLiteral("test_cover.jpg"));
        writeFile(file, jpegBytes(300, 420));
        // Medium 99 does not exist, so the update finds no row and both calls return false.
        QVERIFY(!StoreImageFile(dm.MainConnection, QStringLiteral("MEDIA"), QStringLiteral("MEDIA_ID"),
                                QStringLiteral("FRONTCOVER_BLOB"), false, 99, file));
        QVERIFY(!ClearBlob(dm.MainConnection, QStringLiteral("MEDIA"), QStringLiteral("MEDIA_ID"),
                           QStringLiteral("FRONTCOVER_BLOB"), 99));

        sql(QStringLiteral("delete from MEDIA_GFX where MEDIA_ID = 2"));
        // The missing MEDIA_GFX row of medium 2 is created. Because 300x420 has a height at least
        // equal to its width, the thumbnail is 300*287/420 = 205 wide and 287 high.
        QVERIFY(StoreCoverFile(dm.MainConnection, file, QStringLiteral("FRONTCOVER_BLOB"), 2));
        QCOMPARE(fullSize(2, "FRONTCOVER_BLOB"), QSize(300, 420));
        QCOMPARE(thumbnail(2, "FRONTCOVER_BLOB"), QSize(205, 287));

        sql(QStringLiteral("delete from MEDIA_GFX where MEDIA_ID = 3"));
        QVERIFY(StoreCoverImage(dm.MainConnection, QImage::fromData(jpegBytes(50, 70)),
                                QStringLiteral("BACKCOVER_BLOB"), 3));
        QCOMPARE(fullSize(3, "BACKCOVER_BLOB"), QSize(50, 70));

        // No MEDIA_GFX row is created for a medium that does not exist, and the store reports
        // failure.
        QVERIFY(!StoreCoverImage(dm.MainConnection, QImage::fromData(jpegBytes(50, 70)),
                                 QStringLiteral("BACKCOVER_BLOB"), 99));
        QCOMPARE(scalar(QStringLiteral("select count(*) from MEDIA_GFX where MEDIA_ID = 99")).toInt(), 0);
        // Clearing a cover where a row is missing clears what there is.
        QVERIFY(StoreCoverImage(dm.MainConnection, QImage(), QStringLiteral("BACKCOVER_BLOB"), 99));
        QFile::remove(file);
    }

    void webAddressesGoThroughTheDownloader()
    {
        // A picture left from an earlier download is never stored for an address that cannot be fetched.
        writeFile(temp(QStringLiteral("temp.jpg")), jpegBytes(20, 20));
        // With no downloader set, a web address fails even though an old temp.jpg is present, and
        // nothing is stored.
        QVERIFY(!StoreImageFile(dm.MainConnection, QStringLiteral("MEDIA"), QStringLiteral("MEDIA_ID"),
                                QStringLiteral("FRONTCOVER_BLOB"), false, 3,
                                QStringLiteral("https://x.invalid/a.jpg")));
        QVERIFY(scalar(QStringLiteral("select FRONTCOVER_BLOB from MEDIA where MEDIA_ID = 3")).isNull());

        QStringList asked;
        // Fails for any address containing "missing"; otherwise it writes a 70x80 JPEG to the file
        // name it is given.
        SetImageDownloader([&asked](const QString &address, const QString &fileName) {
            asked << address;
            if (address.contains(QStringLiteral("missing")))
                return false;
            QFile file(fileName);
            return file.open(QIODevice::WriteOnly) && file.write(jpegBytes(70, 80)) > 0;
        });
        QVERIFY(!StoreImageFile(dm.MainConnection, QStringLiteral("MEDIA"), QStringLiteral("MEDIA_ID"),
                                QStringLiteral("FRONTCOVER_BLOB"), true, 3,
                                QStringLiteral("http://x.invalid/missing")));
        // The upper-case scheme is still taken as a web address, so both calls reach the
        // downloader and asked holds two entries.
        QVERIFY(StoreImageFile(dm.MainConnection, QStringLiteral("MEDIA"), QStringLiteral("MEDIA_ID"),
                               QStringLiteral("FRONTCOVER_BLOB"), true, 3,
                               QStringLiteral("HTTPS://x.invalid/cover.jpg")));
        QCOMPARE(asked.size(), 2);
        QCOMPARE(thumbnail(3, "FRONTCOVER_BLOB"), QSize(70, 80));
        // The downloaded temp.jpg is removed after storing.
        QVERIFY(!QFile::exists(temp(QStringLiteral("temp.jpg"))));
    }

    void thumbnailsAreRebuiltFromTheFullSizeCovers()
    {
        // 800x1148 fits 400x574 exactly, since 1148*400/800 = 574, so the rebuilt thumbnails have
        // exactly the box size.
        setFullSizeCovers(1, jpegBytes(800, 1148), jpegBytes(800, 1148));
        setFullSizeCovers(2, jpegBytes(800, 1148), QVariant());
        // Medium 3 has no full-size covers: its thumbnail stays.
        FbQuery update(dm.MainConnection);
        update.setSql(QStringLiteral("update MEDIA set FRONTCOVER_BLOB = :B where MEDIA_ID = 3"));
        update.setParam(QStringLiteral("B"), jpegBytes(100, 120));
        update.exec();

        // Medium 2 has no full-size back cover, so its back thumbnail stays null.
        RebuildThumbnails(dm.MainConnection, 400, 574, true);
        QCOMPARE(thumbnail(1, "FRONTCOVER_BLOB"), QSize(400, 574));
        QCOMPARE(thumbnail(1, "BACKCOVER_BLOB"), QSize(400, 574));
        QCOMPARE(thumbnail(2, "FRONTCOVER_BLOB"), QSize(400, 574));
        QVERIFY(scalar(QStringLiteral("select BACKCOVER_BLOB from MEDIA where MEDIA_ID = 2")).isNull());
        QCOMPARE(thumbnail(3, "FRONTCOVER_BLOB"), QSize(100, 120));
        QCOMPARE(ui.waitMessage, GetText(Txt::RebuildingThumbnails));
        // One progress step per medium: maximum 3, with positions 1, 2 and 3 reported, and the
        // window hidden at the end.
        QCOMPARE(ui.waitMaximum, 3);
        QCOMPARE(ui.progress, (QList<int>{1, 2, 3}));
        QVERIFY(!ui.waitShown);
        QVERIFY(!QFile::exists(temp(QStringLiteral("conv_front.jpg"))));
        QVERIFY(!QFile::exists(temp(QStringLiteral("conv_back.jpg"))));

        ui.progress.clear();
        // With the last argument false no progress is reported; 800x1148 now gives 800*287/1148 =
        // 200 by 287.
        RebuildThumbnails(dm.MainConnection, 200, 287, false);
        QCOMPARE(thumbnail(1, "FRONTCOVER_BLOB"), QSize(200, 287));
        QCOMPARE(thumbnail(1, "BACKCOVER_BLOB"), QSize(200, 287));
        QCOMPARE(thumbnail(2, "FRONTCOVER_BLOB"), QSize(200, 287));
        QVERIFY(ui.progress.isEmpty());
    }

    void filesLeftByAnInterruptedRebuildAreNotStored()
    {
        FbQuery update(dm.MainConnection);
        update.setSql(QStringLiteral("update MEDIA set FRONTCOVER_BLOB = :B where MEDIA_ID = 3"));
        update.setParam(QStringLiteral("B"), jpegBytes(100, 120));
        update.exec();
        // Leftover conversion files are written before the rebuild and must not end up in any
        // thumbnail.
        writeFile(temp(QStringLiteral("conv_front.jpg")), jpegBytes(10, 10));
        writeFile(temp(QStringLiteral("conv_back.jpg")), jpegBytes(10, 10));
        RebuildThumbnails(dm.MainConnection, 200, 287, false);
        QCOMPARE(thumbnail(3, "FRONTCOVER_BLOB"), QSize(100, 120));
        QVERIFY(scalar(QStringLiteral("select count(*) from MEDIA where BACKCOVER_BLOB is not null")).toInt() == 0);
        // Medium 1 has no full-size cover in this test, so its front thumbnail stays null.
        QVERIFY(thumbnail(1, "FRONTCOVER_BLOB").isEmpty());
    }
};

RN_TEST_MAIN(TestImages)
#include "tst_images.moc"
