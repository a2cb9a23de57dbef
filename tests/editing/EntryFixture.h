/*
 * Builds a medium with a value in every column, stores it, and reads back its MEDIA, MOVIE and
 * MEDIA_GFX rows for comparison before and after a save. AddLookupRows must run before Store,
 * because the entry points its type, certification, country and language at LookupKey. A test
 * calls Read before and after the editor's save and hands both results to CompareUnchanged, which
 * ignores only the columns every save rewrites. Mismatches are reported by table and column name
 * through CompareColumns and Shown.
 */
#pragma once

// A stored entry with a value in every column, for round trips through the movie editor: store
// it, open it, save it and compare every column of its rows.

#include "TestSupport.h"
#include "database/FbQuery.h"
#include "database/SortTitles.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

namespace EntryFixture {

// The keys of the lookup rows the entry names; AddLookupRows makes them.
constexpr int LookupKey = 950;
// Matches the NAME inserted for key 950 below; the SQL spells 950 out rather than using LookupKey,
// so both must change together.
inline const QString MediaTypeName = QStringLiteral("Round Trip Tape");

// Inserts without committing; the rows are committed by whatever the caller commits next, such as
// Store's commitRetaining.
inline void AddLookupRows(FbConnection &db)
{
    FbQuery::execute(db, QStringLiteral("insert into MEDIATYPE (MEDIATYPE_ID, NAME, DESCRIPTION, SPECIFYLENGTH, "
                                        "VIEWCONTENTS) values (950, 'Round Trip Tape', '', 1, 1)"));
    FbQuery::execute(db, QStringLiteral("insert into COUNTRYLIST (COUNTRY_ID, NAME) values (950, 'Roundtripland')"));
    FbQuery::execute(db,
                     QStringLiteral("insert into CERTIFICATIONLIST (CERTIFICATION_ID, NAME) values (950, 'RT-12')"));
    FbQuery::execute(db, QStringLiteral("insert into LANGUAGELIST (LANGUAGE_ID, NAME) values (950, 'Roundtripish')"));
}

// A picture with some detail, as JPEG bytes of the given quality.
inline QByteArray Jpeg(int width, int height, int quality, const QColor &color)
{
    // A gradient with a solid block gives the encoder detail to work on, so the quality setting
    // changes the bytes. For 140x200 the block starts at (35, 50) and is 70x66.
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QLinearGradient(0, 0, width, height));
    painter.fillRect(QRect(width / 4, height / 4, width / 2, height / 3), color);
    painter.end();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.write(image);
    return buffer.data();
}

// Column name to value maps, one per table. With graphicsRow false, Store writes no MEDIA_GFX row,
// so an entry without one can be tested.
struct StoredEntry
{
    QVariantMap media;
    QVariantMap movie;
    bool graphicsRow = true;
    QVariantMap graphics; // MEDIA_GFX
};

// Every column holds a value that the editor shows as it is stored.
inline StoredEntry FullEntry(double mediaId, double movieId, int coverQuality = 90)
{
    // SEQNUMBER is the media key cut to an int and IMDBID is 1000000 plus the movie key, so movie
    // key 7 gives 1000007 and entries built with different keys differ there too. coverQuality
    // applies to all four JPEGs: 140x200 thumbnails in MEDIA, larger pictures in MEDIA_GFX.
    const QString title = QStringLiteral("Harbour Lights");
    StoredEntry entry;
    entry.media = {
        {"MEDIA_ID", mediaId},
        {"TITLE", title},
        {"TITLESORT", MakeSortTitle(title)},
        {"MEDIATIME", 120},
        {"LENDDATE", QDateTime(QDate(2024, 1, 2), QTime(10, 30))},
        {"EDITION", QStringLiteral("Collector's Edition")},
        {"SEQNUMBER", int(mediaId)},
        {"MEDIATYPE_ID", LookupKey},
        {"REGIONCODE", 2},
        {"UPC", QStringLiteral("5012345678900")},
        {"LOCATION", QStringLiteral("Shelf 3")},
        {"STATUS", QStringLiteral("Owned")},
        {"BUYPRICE", 12.5},
        {"BUYDATE", QDate(2019, 5, 4)},
        {"LEND_ID", 3},
        {"LEND_RETURNDATE", QDate(2024, 2, 1)},
        {"NOOFDISCS", 2},
        {"DECK", 4},
        {"SLOT", 11},
        {"TVSERIES", 0},
        {"MEDIAOWNER", QStringLiteral("Ann")},
        {"DATE_ADDED", QDate(2001, 1, 1)},
        {"DATE_MODIFIED", QDate(2001, 1, 1)},
        {"FRONTCOVER_BLOB", Jpeg(140, 200, coverQuality, Qt::darkRed)},
        {"BACKCOVER_BLOB", Jpeg(140, 200, coverQuality, Qt::darkBlue)},
    };
    entry.graphics = {
        {"MEDIA_ID", mediaId},
        {"FRONTCOVER_BLOB", Jpeg(700, 1000, coverQuality, Qt::darkRed)},
        {"BACKCOVER_BLOB", Jpeg(600, 860, coverQuality, Qt::darkBlue)},
    };
    entry.movie = {
        {"MEDIA_ID", mediaId},
        {"MOVIE_ID", movieId},
        {"LISTINDEX", 1},
        {"TITLE", title},
        {"TITLESORT", MakeSortTitle(title)},
        {"STUDIO", QStringLiteral("Tidewater Pictures")},
        {"RELEASEDATE", QDate(2014, 5, 6)},
        {"THEATERDATE", QDate(2014, 4, 1)},
        {"MOVIETIME", 104},
        {"OFFICIALSITE", QStringLiteral("http://example.org/harbour")},
        {"TAGLINE", QStringLiteral("Morning Comes to the Harbour")},
        {"USERRATING", 7},
        {"IMDBID", 1000000 + int(movieId)},
        {"ORIGTITLE", QStringLiteral("Havnelys")},
        {"ORIGTITLESORT", MakeSortTitle(QStringLiteral("Havnelys"))},
        {"CLIPPATH", QStringLiteral("/videos/harbour/trailer.mkv")},
        {"PLOTOUTLINE", QStringLiteral("A keeper and a storm.")},
        {"PLOT", QStringLiteral("Line one\nLine two with 'quotes' and ; semicolons")},
        {"COMMENTS", QStringLiteral("Комментарий")},
        {"TRIVIA", QStringLiteral("Zither: 琴")},
        {"CERTIFICATION_ID", LookupKey},
        {"COUNTRY_ID", LookupKey},
        {"BUDGET", 1500000.0},
        {"GROSSREVENUE", 4200000.0},
        {"DISCNO", 2},
        {"SERIESNAME", QStringLiteral("Harbour Tales")},
        {"SEASON", 2},
        {"WATCHED", 1},
        {"LASTWATCHEDDATE", QDate(2023, 1, 2)},
        {"FEATURESWATCHED", 1},
        {"PRODUCTIONYEAR", QStringLiteral("2013")},
        {"IMDBRATING", 7.8},
        {"ORIGINAL_LANGUAGE_ID", LookupKey},
        {"HTTPERROR", 0},
        {"THREED_ENABLED", 1},
        {"FOURK_ENABLED", 0},
        {"DOWNLOAD_TYPE", QStringLiteral("Store")},
        {"DOWNLOAD_CODE", QStringLiteral("ABC-123")},
        {"GROUP_ID", 0},
        {"GROUP_INDEX", 0},
        {"ROTTEN_RATING", 88},
        {"TEMP_TAG", 0},
        {"FILE_CODECNAME", QStringLiteral("h264")},
        {"FILE_FORMAT", QStringLiteral("Matroska")},
        {"FILE_VIDEOSIZE", QStringLiteral("1920x1080")},
        {"FILE_BITRATE", 8000},
        {"FILE_FRAMERATE", 24},
        {"FILE_STANDARD", QStringLiteral("PAL")},
        {"FILE_RESOLUTION", 1080},
        {"FILE_MAXBITRATE", 12000},
    };
    return entry;
}

// Column list and named parameters come from the map's keys, in QVariantMap's sorted order: {A, B}
// gives "insert into T (A, B) values (:A, :B)". Names are pasted into the SQL text; values are
// bound.
inline void InsertRow(FbConnection &db, const QString &table, const QVariantMap &values)
{
    const QStringList columns = values.keys();
    FbQuery insert(db);
    insert.setSql(QStringLiteral("insert into %1 (%2) values (:%3)")
                      .arg(table, columns.join(QStringLiteral(", ")), columns.join(QStringLiteral(", :"))));
    for (const QString &column : columns)
        insert.setParam(column, values.value(column));
    insert.exec();
}

// Stores the entry and commits it.
inline void Store(FbConnection &db, const StoredEntry &entry)
{
    // MEDIA is written first and the rows that carry its MEDIA_ID follow; all three are committed
    // together.
    InsertRow(db, QStringLiteral("MEDIA"), entry.media);
    if (entry.graphicsRow)
        InsertRow(db, QStringLiteral("MEDIA_GFX"), entry.graphics);
    InsertRow(db, QStringLiteral("MOVIE"), entry.movie);
    db.commitRetaining();
}

// Every column of the entry's rows as the engine gives them back: equal values are equal bytes.
struct EntryRows
{
    QVariantMap media;
    QVariantMap movie;
    QVariantMap graphics; // empty without a MEDIA_GFX row
    // Counted apart from the graphics map, which holds one row, so a missing or duplicate
    // MEDIA_GFX row still shows up.
    int graphicsRows = 0;
};

inline EntryRows Read(FbConnection &db, double mediaId)
{
    // The key is written as an integer, so 12.0 becomes "12" in the where clause.
    const QString key = QString::number(qint64(mediaId));
    EntryRows rows;
    rows.media = SelectRow(db, QStringLiteral("select * from MEDIA where MEDIA_ID = ") + key);
    rows.movie = SelectRow(db, QStringLiteral("select * from MOVIE where MEDIA_ID = ") + key);
    rows.graphics = SelectRow(db, QStringLiteral("select * from MEDIA_GFX where MEDIA_ID = ") + key);
    rows.graphicsRows =
        FbQuery::scalar(db, QStringLiteral("select count(*) from MEDIA_GFX where MEDIA_ID = ") + key).toInt();
    return rows;
}

// A failure line stays short: NULL is spelled out, byte arrays show only their size, and other
// values are cut to 40 characters.
inline QString Shown(const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("NULL");
    if (value.typeId() == QMetaType::QByteArray)
        return QStringLiteral("%1 bytes").arg(value.toByteArray().size());
    return value.toString().left(40);
}

// Compares columns by name; a difference names every column that differs.
inline void CompareColumns(const QVariantMap &after, const QVariantMap &before)
{
    // Key sets are compared first, so a missing or extra column fails here before any value is
    // looked at.
    QCOMPARE(after.keys(), before.keys());
    QStringList differences;
    for (auto it = before.constBegin(); it != before.constEnd(); ++it)
        if (after.value(it.key()) != it.value())
            differences << QStringLiteral("%1: stored %2, after the save %3")
                               .arg(it.key(), Shown(it.value()), Shown(after.value(it.key())));
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QStringLiteral("; "))));
}

// The rows after a save equal the rows before it, but for the date the medium was last modified,
// which every save sets to today.
inline void CompareUnchanged(const EntryRows &after, const EntryRows &before)
{
    QVariantMap media = after.media;
    QVariantMap mediaBefore = before.media;
    // The after side must carry today's date, so the stored 2001-01-01 is expected to become
    // today; the before side simply drops the column.
    QCOMPARE(media.take(QStringLiteral("DATE_MODIFIED")).toDateTime().date(), QDate::currentDate());
    mediaBefore.remove(QStringLiteral("DATE_MODIFIED"));
    // A save is a write: the row versions rise, whatever was written.
    QVariantMap movie = after.movie;
    QVariantMap movieBefore = before.movie;
    // Only MEDIA and MOVIE lose their row version columns; MEDIA_GFX is compared whole.
    for (QVariantMap *row : {&media, &mediaBefore, &movie, &movieBefore}) {
        row->remove(QStringLiteral("ROWVERSION"));
        row->remove(QStringLiteral("ROWVERSION_TX"));
    }
    QCOMPARE(after.graphicsRows, before.graphicsRows);
    QVariantMap all;
    QVariantMap allBefore;
    // Each column is prefixed with its table, so MEDIA.FRONTCOVER_BLOB and
    // MEDIA_GFX.FRONTCOVER_BLOB stay apart, and one comparison lists every differing column of all
    // three rows.
    const auto collect = [](QVariantMap &into, const QVariantMap &row, const QString &table) {
        for (auto it = row.constBegin(); it != row.constEnd(); ++it)
            into.insert(table + QLatin1Char('.') + it.key(), it.value());
    };
    collect(all, media, QStringLiteral("MEDIA"));
    collect(all, movie, QStringLiteral("MOVIE"));
    collect(all, after.graphics, QStringLiteral("MEDIA_GFX"));
    collect(allBefore, mediaBefore, QStringLiteral("MEDIA"));
    collect(allBefore, movieBefore, QStringLiteral("MOVIE"));
    collect(allBefore, before.graphics, QStringLiteral("MEDIA_GFX"));
    CompareColumns(all, allBefore);
}

} // namespace EntryFixture
