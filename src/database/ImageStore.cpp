#include "database/ImageStore.h"

#include "core/GlobalFunctions.h"
#include "core/LongOperation.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "database/ChangeNotices.h"
#include "database/DM1_u.h"
#include "database/FbConnection.h"
#include "database/FbQuery.h"
#include "database/RecordHelpers.h"
#include "database/UnitOfWork.h"
#include "database/records/MediaStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QImageWriter>

#include <optional>

namespace {

ImageDownloader imageDownloader;

// A file of this module in the temporary folder, which may not exist yet when no window made it.
QString tempFile(const QString &name)
{
    const QString folder = GetTempFolder();
    QDir().mkpath(folder);
    return folder + name;
}

bool isWebAddress(const QString &source)
{
    return source.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) ||
           source.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive);
}

bool holdsData(const QVariant &field)
{
    return !field.isNull() && !field.toByteArray().isEmpty();
}

QVariant fileBytesOrNull(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QVariant();
    return file.readAll();
}

enum class BlobUpdate {
    Updated,
    NoRow, // the key names no row: nothing was stored
    Failed,
};

// The record whose picture a table holds, for the windows that show it; none for a table no window
// shows (the covers waiting to be chosen).
std::optional<ChangeKind> pictureOwner(const QString &table)
{
    static const QHash<QString, ChangeKind> owners = {{QStringLiteral("MEDIA"), ChangeKind::Media},
                                                      {QStringLiteral("MEDIA_GFX"), ChangeKind::Media},
                                                      {QStringLiteral("PERSON"), ChangeKind::Person},
                                                      {QStringLiteral("WANTLIST"), ChangeKind::WishList},
                                                      {QStringLiteral("MEDIATYPE"), ChangeKind::Lookup}};
    const auto owner = owners.constFind(table.toUpper());
    return owner == owners.cend() ? std::nullopt : std::optional<ChangeKind>(*owner);
}

// The blob update shared by storing and clearing: a null value clears the column.
BlobUpdate updateBlob(FbConnection &db, const QString &table, const QString &keyColumn, const QString &blobColumn,
                      double keyValue, const QVariant &bytes)
{
    FbConnection *connection = UsableConnection(db);
    // A picture fetched from the web lets events run: a long operation whose collection was
    // closed meanwhile must not put it into another one under the same key.
    if (!connection || !LongOperation::onItsConnection())
        return BlobUpdate::Failed;
    try {
        FbQuery update(*connection);
        update.setSql(QStringLiteral("update %1 set %2 = :%2 where %3 = :%3").arg(table, blobColumn, keyColumn));
        update.setParam(blobColumn, bytes);
        update.setParam(keyColumn, keyValue);
        update.exec();
        if (update.rowsAffected() == 0)
            return BlobUpdate::NoRow;
        if (const std::optional<ChangeKind> owner = pictureOwner(table))
            AnnounceChange(*connection, *owner, keyValue);
        return BlobUpdate::Updated;
    } catch (const FbError &) {
        return BlobUpdate::Failed;
    }
}

// Media written before MEDIA_GFX existed, or by other programs, may lack their row there; the
// full-size cover would then go nowhere. Only an existing medium gets one.
void ensureGraphicsRow(FbConnection &db, double mediaId)
{
    FbConnection *connection = UsableConnection(db);
    if (!connection)
        return;
    const QString key = SqlKey(mediaId);
    try {
        FbQuery::execute(*connection,
                         QStringLiteral("insert into MEDIA_GFX (MEDIA_ID) select MEDIA_ID from MEDIA where MEDIA_ID = "
                                        "%1 and not exists (select MEDIA_ID from MEDIA_GFX where MEDIA_ID = %1)")
                             .arg(key));
    } catch (const FbError &) {
        // The store that follows reports the missing row.
    }
}

} // namespace

JpegField DecodeJpegField(const QVariant &field, QImage *image)
{
    if (field.isNull())
        return JpegField::Clear;
    const QByteArray bytes = field.toByteArray();
    if (bytes.isEmpty())
        return JpegField::Unchanged;
    QImage decoded = QImage::fromData(bytes);
    if (decoded.isNull())
        return JpegField::Clear;
    *image = decoded.convertToFormat(QImage::Format_RGB32);
    return JpegField::Show;
}

void LoadJpegField(QImage &image, const QVariant &field)
{
    QImage decoded;
    switch (DecodeJpegField(field, &decoded)) {
    case JpegField::Clear:
        image = QImage();
        break;
    case JpegField::Unchanged:
        break;
    case JpegField::Show:
        image = decoded;
        break;
    }
}

bool SaveJpeg(const QImage &image, const QString &fileName)
{
    if (image.isNull())
        return false;
    QImageWriter writer(fileName, "jpeg");
    writer.setQuality(JpegQuality);
    return writer.write(image);
}

void SaveFieldAsThumbnailFile(const QString &fileName, const QVariant &field, int maxWidth, int maxHeight)
{
    QImage image;
    if (DecodeJpegField(field, &image) != JpegField::Show)
        return;
    if (image.width() > maxWidth && image.height() > maxHeight) {
        const int height = static_cast<int>(qint64(maxWidth) * image.height() / image.width());
        image = image.scaled(maxWidth, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    SaveJpeg(image, fileName);
}

bool ShrinkJpegFile(const QString &fileName, int maxWidth, int maxHeight)
{
    if (!QFileInfo(fileName).isFile())
        return false;
    QImageReader reader(fileName);
    QImage image = reader.read();
    if (image.isNull())
        return false;
    const qint64 width = image.width();
    const qint64 height = image.height();
    if (width > maxWidth && height > maxHeight) {
        if (height < width)
            image = image.scaled(maxWidth, static_cast<int>(maxWidth * height / width), Qt::IgnoreAspectRatio,
                                 Qt::SmoothTransformation);
        else
            image = image.scaled(static_cast<int>(maxHeight * width / height), maxHeight, Qt::IgnoreAspectRatio,
                                 Qt::SmoothTransformation);
        SaveJpeg(image, fileName);
    }
    return true;
}

void SetImageDownloader(ImageDownloader downloader)
{
    imageDownloader = std::move(downloader);
}

bool StoreImageFile(FbConnection &db, const QString &table, const QString &keyColumn, const QString &blobColumn,
                    bool deleteAfter, double keyValue, const QString &source)
{
    QString file = source;
    if (isWebAddress(source)) {
        file = tempFile(QStringLiteral("temp.jpg"));
        // A picture left from an earlier download must never be stored for this one.
        QFile::remove(file);
        if (!imageDownloader || !imageDownloader(source, file))
            return false;
    }
    if (!QFileInfo(file).isFile())
        return false;
    const QVariant bytes = fileBytesOrNull(file);
    const bool stored =
        !bytes.isNull() && updateBlob(db, table, keyColumn, blobColumn, keyValue, bytes) == BlobUpdate::Updated;
    if (deleteAfter)
        QFile::remove(file);
    return stored;
}

bool ClearBlob(FbConnection &db, const QString &table, const QString &keyColumn, const QString &blobColumn,
               double keyValue)
{
    return updateBlob(db, table, keyColumn, blobColumn, keyValue, QVariant()) == BlobUpdate::Updated;
}

bool StoreCoverImage(FbConnection &db, const QImage &image, const QString &blobColumn, double mediaId)
{
    const QString key = QStringLiteral("MEDIA_ID");
    if (image.isNull()) {
        // A row that is missing holds no cover to clear.
        return updateBlob(db, QStringLiteral("MEDIA"), key, blobColumn, mediaId, QVariant()) != BlobUpdate::Failed &&
               updateBlob(db, QStringLiteral("MEDIA_GFX"), key, blobColumn, mediaId, QVariant()) != BlobUpdate::Failed;
    }
    const QString fullSize = tempFile(QStringLiteral("fullsize_temp.jpg"));
    // A file left from an earlier cover must not be stored when this one cannot be written.
    QFile::remove(fullSize);
    const bool stored = SaveJpeg(image, fullSize) && StoreCoverFile(db, fullSize, blobColumn, mediaId);
    QFile::remove(fullSize);
    return stored;
}

bool StoreCoverFile(FbConnection &db, const QString &jpegFile, const QString &blobColumn, double mediaId)
{
    const QString key = QStringLiteral("MEDIA_ID");
    ensureGraphicsRow(db, mediaId);
    if (!StoreImageFile(db, QStringLiteral("MEDIA_GFX"), key, blobColumn, false, mediaId, jpegFile))
        return false;
    // The thumbnail is made from a copy, so the caller's file keeps its full size.
    const QString thumbnail = tempFile(QStringLiteral("thumbnail_temp.jpg"));
    QFile::remove(thumbnail);
    if (!QFile::copy(jpegFile, thumbnail))
        return false;
    const QSize limit = ThumbnailMaxSize(ReadThumbnailSize(db));
    ShrinkJpegFile(thumbnail, limit.width(), limit.height());
    return StoreImageFile(db, QStringLiteral("MEDIA"), key, blobColumn, true, mediaId, thumbnail);
}

bool HasFrontCover(FbConnection &db, double mediaId)
{
    FbConnection *connection = UsableConnection(db);
    if (!connection)
        return true;
    try {
        const QVariant cover = FbQuery::scalar(
            *connection, QStringLiteral("select FRONTCOVER_BLOB from MEDIA where MEDIA_ID = ") + SqlKey(mediaId));
        return !cover.isNull() && cover.toByteArray().size() >= 10;
    } catch (const FbError &) {
        return true;
    }
}

bool RebuildThumbnails(FbConnection &db, int maxWidth, int maxHeight, bool showProgress)
{
    FbConnection *connection = UsableConnection(db);
    if (!connection)
        return true;
    LongOperation operation(SameAttachment(*connection));
    const QString front = tempFile(QStringLiteral("conv_front.jpg"));
    const QString back = tempFile(QStringLiteral("conv_back.jpg"));
    if (showProgress)
        ShowWait(GetText(Txt::RebuildingThumbnails), CountRows(db, QStringLiteral("select MEDIA_ID from MEDIA_GFX")));
    // Reading the covers failed: the thumbnails stay as they were.
    CommitOrUndo(*connection, nullptr, [&](FbConnection &unit) {
        FbQuery rows(unit);
        rows.setSql(QStringLiteral("select MEDIA_ID, FRONTCOVER_BLOB, BACKCOVER_BLOB from MEDIA_GFX"));
        rows.open();
        MediaStore media(unit);
        int row = 0;
        while (rows.next()) {
            ++row;
            // Files left by an interrupted run would otherwise become this medium's covers.
            QFile::remove(front);
            QFile::remove(back);
            const QVariant frontCover = rows.value(1);
            const QVariant backCover = rows.value(2);
            if (holdsData(frontCover))
                SaveFieldAsThumbnailFile(front, frontCover, maxWidth, maxHeight);
            if (holdsData(backCover))
                SaveFieldAsThumbnailFile(back, backCover, maxWidth, maxHeight);
            if (QFileInfo::exists(front) || QFileInfo::exists(back)) {
                try {
                    media.storeThumbnails(rows.value(0).toDouble(), fileBytesOrNull(front), fileBytesOrNull(back));
                } catch (const FbError &) {
                    // This medium keeps its old thumbnails.
                }
                QFile::remove(front);
                QFile::remove(back);
            }
            if (showProgress)
                SetWaitProgress(row);
            if (!operation.step())
                break;
        }
        rows.close();
        // A collection closed under the loop took the rebuilt thumbnails with it; the one open
        // now is not touched. A stop keeps the media done so far.
        return !operation.connectionChanged();
    });
    if (showProgress)
        HideWait();
    return operation.mayGoOn();
}
