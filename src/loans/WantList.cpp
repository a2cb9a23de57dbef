/*
 * Builds and runs everything the wish list needs: the SQL lines of the list and its quick filter,
 * the calculated fields of each record read, loading and saving one item through the dialog's
 * values, deleting items, storing covers, and moving items into the collection as a medium with
 * one movie. Every write runs inside CommitOrUndo with a lambda on the connection it hands over; a
 * thrown FbError, or false from the lambda, leaves that unit unwritten. The list's order line is
 * kept in the settings under WantDataSourceName and kSortSection, and the move options under
 * kSection.
 */
#include "loans/WantList.h"

#include "core/GlobalFunctions.h"
#include "core/LongOperation.h"
#include "core/TextNumbers.h"
#include "database/ChangeNotices.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "database/ImageStore.h"
#include "database/RecordHelpers.h"
#include "database/SortTitles.h"
#include "database/UnitOfWork.h"
#include "database/records/MediaStore.h"
#include "database/records/MovieStore.h"
#include "editing/MovieEditor.h"
#include "online/IMDBDatabaseDatamodule.h"
#include "views/CalculatedFields.h"
#include "views/ViewFields.h"

#include <QFile>

#include <cmath>

namespace {

const QString kSection = QStringLiteral("Wanted Items");
// The settings section of the order line; WantDataSourceName is the key it is read and written
// with.
const QString kSortSection = QStringLiteral("Sort\\Default");

// The lengths of the item's text columns.
constexpr int kTitleLength = 150;
constexpr int kWhereHeardLength = 60;
constexpr int kCommentLength = 255;
constexpr int kShopLength = 30;
constexpr int kTrailerLength = 255;

// A NULL gives an invalid date; a column read as a date-time keeps only its date part.
QDate storedDate(const QVariant &value)
{
    if (value.isNull())
        return QDate();
    return value.typeId() == QMetaType::QDate ? value.toDate() : value.toDateTime().date();
}

// A date of the list: null for NULL and for an empty-looking date.
QDate shownDate(const QVariant &value)
{
    return ShownDate(storedDate(value));
}

// An invalid date, as an empty dialog field gives, is bound as NULL, so WANTLIST keeps empty dates
// as NULL.
QVariant dateOrNull(const QDate &date)
{
    return date.isValid() ? QVariant(date) : QVariant();
}

QString textOf(const QVariantMap &record, const char *column)
{
    return record.value(QLatin1String(column)).toString();
}

// Reads through double and rounds, so a decimal column gives the nearest whole number (2.6 gives
// 3); a missing or NULL column gives 0.
int intOf(const QVariantMap &record, const char *column)
{
    return int(std::lround(record.value(QLatin1String(column)).toDouble()));
}

// The item's row, or an empty map when it is gone. Throws FbError.
QVariantMap readItem(FbConnection &connection, double autoIndex)
{
    // Only the first row is read; its columns are copied under the names the engine gives, so
    // callers look fields up by column name.
    FbQuery q(connection);
    q.setSql(QStringLiteral("select * from WANTLIST where AUTOINDEX = ") + SqlKey(autoIndex));
    q.open();
    QVariantMap record;
    if (q.next()) {
        const QStringList columns = q.columnNames();
        for (int i = 0; i < columns.size(); ++i)
            record.insert(columns.at(i), q.value(i));
    }
    return record;
}

// Stores a picture as the item's cover, through the temporary file every wanted cover passes.
bool storeItemCover(FbConnection &connection, const QImage &image, double autoIndex)
{
    // A null picture clears the blob instead of storing one, which is how a changed cover that was
    // removed in the dialog is saved.
    if (image.isNull())
        return ClearBlob(connection, QStringLiteral("WANTLIST"), QStringLiteral("AUTOINDEX"),
                         QStringLiteral("FRONTCOVER_BLOB"), autoIndex);
    const QString file = GetTempFolder() + QStringLiteral("wanted_temp.jpg");
    QFile::remove(file);
    // StoreImageFile runs only when the JPEG was written; otherwise the result is false.
    return SaveJpeg(image, file) && StoreImageFile(connection, QStringLiteral("WANTLIST"), QStringLiteral("AUTOINDEX"),
                                                   QStringLiteral("FRONTCOVER_BLOB"), true, autoIndex, file);
}

// The checked values of the dialog, or the refusal of the first field that is not what it says.
struct CheckedItem
{
    QDate releaseDate;
    QDate theatreDate;
    QDate lastWatched;
    double price = 0;
};

// Checks the title, then the three dates in table order, then the price; the first failure stops,
// so only one field is ever refused. On false, checked may be partly filled and must not be used.
bool checkItem(const WantedItemForm &form, const QString &currencySymbol, CheckedItem *checked, WantedItemSave *save)
{
    // Returns false so each check can end with return refuse(...).
    const auto refuse = [save](WantedField field, const QString &message) {
        save->refusedField = field;
        save->refusal = message;
        return false;
    };
    if (form.title.trimmed().isEmpty())
        return refuse(WantedField::Title, FieldCaption(QStringLiteral("TITLE")));
    // One table lets the three dates share a loop; text refers to the form's own string, so the
    // table is valid only while form is.
    const struct
    {
        const QString &text;
        WantedField field;
        QString caption;
        QDate *date;
    } dates[] = {
        {form.releaseDate, WantedField::ReleaseDate, GetText(174), &checked->releaseDate},
        {form.theatreDate, WantedField::TheatreDate, GetText(175), &checked->theatreDate},
        {form.lastWatched, WantedField::LastWatched, GetText(400), &checked->lastWatched},
    };
    for (const auto &date : dates) {
        if (!ParseDateField(date.text, date.date))
            return refuse(date.field, DateRefusalText(date.caption, date.text));
    }
    if (!ParseAmount(form.price, currencySymbol, &checked->price))
        return refuse(WantedField::Price, NumberRefusalText(GetText(184), form.price));
    return true;
}

// The columns both the insert and the update write. AUTOINDEX and DATE_ADDED are not among them,
// so an update never changes the key or the date added; each name is also the parameter name
// bindItem sets, so both must change together.
const QStringList &itemColumns()
{
    static const QStringList columns = {
        QStringLiteral("PRIORITY"),        QStringLiteral("TITLE"),        QStringLiteral("RELEASEDATE"),
        QStringLiteral("THEATREDATE"),     QStringLiteral("WHEREHEARD"),   QStringLiteral("CLIPPATH"),
        QStringLiteral("COMMENT"),         QStringLiteral("MEDIATYPE_ID"), QStringLiteral("ORDERED"),
        QStringLiteral("ORDEREDFROM"),     QStringLiteral("BUYPRICE"),     QStringLiteral("ACTION_ID"),
        QStringLiteral("LASTWATCHEDDATE"), QStringLiteral("USERRATING"),   QStringLiteral("WATCHED"),
        QStringLiteral("DATE_MODIFIED"),
    };
    return columns;
}

QString itemStatement(bool isNew)
{
    const QStringList columns = itemColumns();
    if (isNew) {
        // The names are joined twice, once as columns and once as parameters after the leading
        // colon: for AUTOINDEX and TITLE this gives "(AUTOINDEX, TITLE) values (:AUTOINDEX,
        // :TITLE)".
        const QStringList all = QStringList{QStringLiteral("AUTOINDEX"), QStringLiteral("DATE_ADDED")} + columns;
        return QStringLiteral("insert into WANTLIST (%1) values (:%2)")
            .arg(all.join(QStringLiteral(", ")), all.join(QStringLiteral(", :")));
    }
    QStringList assignments;
    for (const QString &column : columns)
        assignments << column + QStringLiteral(" = :") + column;
    // Gives "PRIORITY = :PRIORITY, TITLE = :TITLE, ..."; the caller binds AUTOINDEX itself.
    return QStringLiteral("update WANTLIST set %1 where AUTOINDEX = :AUTOINDEX").arg(assignments.join(", "));
}

// Sets every parameter of itemColumns; the two lookups run on the same connection, so they take
// part in the caller's unit.
void bindItem(FbQuery &q, FbConnection &connection, const WantedItemForm &form, const CheckedItem &checked,
              const QDate &today)
{
    // Priority is kept to the positions 0 to 2 of PriorityNames.
    q.setParam(QStringLiteral("PRIORITY"), std::clamp(form.priority, 0, 2));
    q.setParam(QStringLiteral("TITLE"), CutRecordText(form.title, kTitleLength));
    q.setParam(QStringLiteral("RELEASEDATE"), dateOrNull(checked.releaseDate));
    q.setParam(QStringLiteral("THEATREDATE"), dateOrNull(checked.theatreDate));
    q.setParam(QStringLiteral("WHEREHEARD"), CutRecordText(form.whereHeard, kWhereHeardLength));
    q.setParam(QStringLiteral("CLIPPATH"), CutRecordText(form.trailer, kTrailerLength, TextRule::Path));
    q.setParam(QStringLiteral("COMMENT"), FirstCharacters(form.comments, kCommentLength));
    q.setParam(QStringLiteral("MEDIATYPE_ID"),
               LookupId(connection, QStringLiteral("MEDIATYPE"), QStringLiteral("MEDIATYPE_ID"), form.mediaType));
    q.setParam(QStringLiteral("ORDERED"), form.ordered ? 1 : 0);
    // The shop is stored only for an ordered item, so clearing "ordered" also clears the stored
    // shop.
    q.setParam(QStringLiteral("ORDEREDFROM"), form.ordered ? CutRecordText(form.shop, kShopLength) : QString());
    q.setParam(QStringLiteral("BUYPRICE"), checked.price);
    q.setParam(QStringLiteral("ACTION_ID"),
               LookupId(connection, QStringLiteral("ACTIONLIST"), QStringLiteral("ACTION_ID"), form.action));
    q.setParam(QStringLiteral("LASTWATCHEDDATE"), dateOrNull(checked.lastWatched));
    q.setParam(QStringLiteral("USERRATING"), std::clamp(form.rating, 0, 10));
    // Reads as (watched or date) ? 1 : 0: an item with a last-watched date is stored as watched
    // even when the box is not ticked.
    q.setParam(QStringLiteral("WATCHED"), form.watched || checked.lastWatched.isValid() ? 1 : 0);
    // Both a new and an edited item get today as their date modified.
    q.setParam(QStringLiteral("DATE_MODIFIED"), today);
}

// The key of a lookup row by name, or -1: a NULL key is no key.
int keyOf(const QVariant &value)
{
    // A stored 3.0 gives 3, a NULL gives -1.
    return value.isNull() ? -1 : int(std::lround(value.toDouble()));
}

// The new medium and its movie for an item.
std::pair<MediaRecord, MovieRecord> recordsOf(const QVariantMap &item, double mediaId, double movieId, int seqNumber,
                                              const MoveOptions &options, const QDate &today)
{
    // The title fills the title, sort title, original title and original sort title of the new
    // records.
    const QString title = textOf(item, "TITLE");
    MediaRecord media;
    media.FMedia_ID = mediaId;
    media.FTitle = title;
    media.FTitleSort = MakeSortTitle(title);
    media.FMediaTime = 0;
    media.FNoOfDiscs = 1;
    // Without "set purchase date" the medium gets ZeroDate rather than today.
    media.FBuyDate = options.setPurchaseDate ? today : ZeroDate();
    // An item without media type gives -1 through keyOf.
    media.FMediaType_ID = keyOf(item.value(QStringLiteral("MEDIATYPE_ID")));
    media.FSeqNumber = seqNumber;
    media.FBuyPrice = item.value(QStringLiteral("BUYPRICE")).toDouble();
    media.FLocation = options.location.trimmed();
    media.FRegionCode = options.region;
    QImage cover;
    // The cover is copied only when DecodeJpegField reports a picture to show, and it is converted
    // to RGB888 first.
    if (DecodeJpegField(item.value(QStringLiteral("FRONTCOVER_BLOB")), &cover) == JpegField::Show)
        media.FFrontCover = RecordCover(cover.convertToFormat(QImage::Format_RGB888));

    MovieRecord movie;
    movie.FMedia_ID = mediaId;
    movie.FMovie_ID = movieId;
    movie.FListIndex = 1;
    movie.FTitle = title;
    movie.FTitleSort = MakeSortTitle(title);
    movie.FOrigTitle = title;
    movie.FOrigTitleSort = MakeSortTitle(title);
    movie.FDiscNo = 1;
    // A missing or negative IMDb number becomes 0, which makes MoveWantedItems skip the completion
    // from IMDb.
    movie.FImdbID = std::max(0, intOf(item, "IMDBID"));
    movie.FSeriesName = textOf(item, "SERIESNAME");
    movie.FSeason = intOf(item, "SEASON");
    movie.FTheaterDate = shownDate(item.value(QStringLiteral("THEATREDATE")));
    movie.FReleaseDate = shownDate(item.value(QStringLiteral("RELEASEDATE")));
    movie.FClipPath = textOf(item, "CLIPPATH");
    // Any positive WATCHED value becomes 1.
    movie.FWatched = qint16(intOf(item, "WATCHED") > 0 ? 1 : 0);
    movie.FLastWatchedDate = shownDate(item.value(QStringLiteral("LASTWATCHEDDATE")));
    movie.FUserRating = std::clamp(intOf(item, "USERRATING"), 0, 10);
    return {media, movie};
}

} // namespace

// --- The list ---

QString WantDataSourceName()
{
    return QStringLiteral("ds_WantList");
}

QString DefaultWantOrderLine()
{
    return QStringLiteral("order by TITLE ASC");
}

QString StoredWantOrderLine()
{
    const QString stored = ReadSettingString(WantDataSourceName(), kSortSection).trimmed();
    // A stored line that does not begin with "order by" in any case, including the empty value
    // EraseStoredWantOrderLine writes, gives the default.
    return stored.startsWith(QStringLiteral("order by"), Qt::CaseInsensitive) ? stored : DefaultWantOrderLine();
}

void StoreWantOrderLine(const QString &orderLine)
{
    // A line that does not begin with "order by" is not stored, and nothing reports it; a stored
    // line is trimmed.
    if (orderLine.trimmed().startsWith(QStringLiteral("order by"), Qt::CaseInsensitive))
        WriteSettingString(WantDataSourceName(), kSortSection, orderLine.trimmed());
}

void EraseStoredWantOrderLine()
{
    WriteSettingString(WantDataSourceName(), kSortSection, QString());
}

QString WantListSelect()
{
    // The outer joins keep items without media type or action; their MEDIA_ICON and ACTION_NAME
    // are NULL.
    return QStringLiteral("select WANTLIST.*, MEDIATYPE.ICON_BLOB as MEDIA_ICON, ACTIONLIST.NAME as ACTION_NAME "
                          "from WANTLIST left outer join MEDIATYPE on (MEDIATYPE.MEDIATYPE_ID = WANTLIST.MEDIATYPE_ID) "
                          "left outer join ACTIONLIST on (ACTIONLIST.ACTION_ID = WANTLIST.ACTION_ID)");
}

QStringList WantListLines(WantFilter filter, const QString &actionName, const QDate &today, const QString &orderLine)
{
    QStringList lines{WantListSelect()};
    switch (filter) {
    case WantFilter::All:
        break;
    case WantFilter::Ordered:
        lines << QStringLiteral("  where ORDERED = 1");
        break;
    case WantFilter::Released:
        // Only release dates up to today and after 1950-01-01 count, so NULL and very early dates
        // are left out.
        lines << QStringLiteral("  where RELEASEDATE <= ") + SqlDate(today) +
                     QStringLiteral(" and RELEASEDATE > '1950-01-01'");
        break;
    case WantFilter::NotOrdered:
        lines << QStringLiteral("  where ORDERED <> 1");
        break;
    case WantFilter::Action:
        // A blank name lists items whose action is NULL or -1; a name is matched with both sides
        // lowered, so "Buy" matches "buy".
        if (actionName.trimmed().isEmpty())
            lines << QStringLiteral("  where WANTLIST.ACTION_ID is null or WANTLIST.ACTION_ID = -1");
        else
            lines << QStringLiteral("  where WANTLIST.ACTION_ID in (select ACTION_ID from ACTIONLIST where "
                                    "lower(NAME) = %1)")
                         .arg(QuotedStr(actionName.trimmed().toLower()));
        break;
    }
    // An empty order line falls back to the default, so the last line is always an order line.
    lines << (orderLine.trimmed().isEmpty() ? DefaultWantOrderLine() : orderLine.trimmed());
    return lines;
}

QStringList QuickFilterLines(const QString &key, bool accentInsensitive, const QString &orderLine)
{
    QStringList lines{WantListSelect()};
    // Each of the ten conditions ends with a space, so the join gives "lower(TITLE) like '1%' or
    // lower(TITLE) like '2%' ...".
    if (key == QLatin1String("#")) {
        QStringList digits;
        for (const char *digit : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"})
            digits << QStringLiteral("lower(TITLE) like '%1%' ").arg(QLatin1String(digit));
        lines << QStringLiteral("where ") + digits.join(QStringLiteral("or "));
    } else if (key != QLatin1String("*") && !key.isEmpty()) {
        lines << QStringLiteral("where lower(TITLE%1) like %2")
                     .arg(accentInsensitive ? QStringLiteral(" COLLATE UNICODE_CI_AI") : QString(),
                          QuotedStr(key.left(1).toLower() + QLatin1Char('%')));
    }
    lines << (orderLine.trimmed().isEmpty() ? DefaultWantOrderLine() : orderLine.trimmed());
    return lines;
}

QString WantDateText(const QVariant &value)
{
    const QDate date = shownDate(value);
    return date.isValid() ? DateText(date) : QString();
}

// Derives every field from the stored columns and today, so it runs once per record as it is read.
void CalculateWantFields(QVariantMap &record, const QDate &today)
{
    const QDate release = shownDate(record.value(QStringLiteral("RELEASEDATE")));
    // A release date of today counts as released.
    const bool released = release.isValid() && release <= today;
    record.insert(QStringLiteral("RELEASEDATE_TEXT"), WantDateText(record.value(QStringLiteral("RELEASEDATE"))));
    record.insert(QStringLiteral("ALERT"), released ? 1 : 0);
    // Only a future release gets a day count: released 15 March, today 10 March gives 5; released
    // items and items without a date get NULL.
    record.insert(QStringLiteral("DAYSUNTILRELEASE"),
                  release.isValid() && !released ? QVariant(int(today.daysTo(release))) : QVariant());
    record.insert(QStringLiteral("THEATREDATE_TEXT"), WantDateText(record.value(QStringLiteral("THEATREDATE"))));
    record.insert(QStringLiteral("LASTWATCHEDDATE_TEXT"),
                  WantDateText(record.value(QStringLiteral("LASTWATCHEDDATE"))));
    record.insert(QStringLiteral("WATCHED_ALERT"), AlertText(record.value(QStringLiteral("WATCHED"))));
    // A single space, so the field is non-empty only when ORDERED is 1.
    record.insert(QStringLiteral("ORDEREDALERT"), intOf(record, "ORDERED") == 1 ? QStringLiteral(" ") : QString());
    record.insert(QStringLiteral("TITLE_SORT"), MakeSortTitle(textOf(record, "TITLE")));
    const int priority = intOf(record, "PRIORITY");
    // A priority outside 0 to 2 gets an empty text, as QStringList::value gives for a position it
    // lacks.
    record.insert(QStringLiteral("PRIORITY_TEXT"), PriorityNames().value(priority));
    // Priority 0 has a group text of its own; every other priority shares the second.
    record.insert(QStringLiteral("PRIORITY_GROUP"), GetText(priority == 0 ? 244 : 324));
}

QStringList PriorityNames()
{
    // The position in this list is the stored priority.
    return {GetText(1798), GetText(1797), GetText(1799)};
}

// --- One wanted item ---

bool LoadWantedItem(FbConnection &db, double autoIndex, const QString &currencySymbol, WantedItemForm *form)
{
    // Without a usable connection nothing is read and the load fails.
    FbConnection *connection = UsableConnection(db);
    if (!connection)
        return false;
    QVariantMap item;
    QString mediaType;
    QString action;
    try {
        item = readItem(*connection, autoIndex);
        if (item.isEmpty())
            return false;
        // The lookups get the key as text; an item without media type or action passes "-1".
        mediaType = LookupValue(*connection, QStringLiteral("MEDIATYPE"), QStringLiteral("MEDIATYPE_ID"),
                                QStringLiteral("NAME"), QString::number(keyOf(item.value("MEDIATYPE_ID"))));
        action = LookupValue(*connection, QStringLiteral("ACTIONLIST"), QStringLiteral("ACTION_ID"),
                             QStringLiteral("NAME"), QString::number(keyOf(item.value("ACTION_ID"))));
    } catch (const FbError &) {
        return false;
    }
    WantedItemForm f;
    f.title = textOf(item, "TITLE");
    f.whereHeard = textOf(item, "WHEREHEARD");
    f.trailer = textOf(item, "CLIPPATH");
    f.comments = textOf(item, "COMMENT");
    const double price = item.value(QStringLiteral("BUYPRICE")).toDouble();
    // The price shows only when it rounds to a whole number other than 0: 0.4 leaves the field
    // empty, 0.6 shows it with two decimals.
    f.price = std::lround(price) != 0 ? FormatAmount(price, currencySymbol, 2) : QString();
    f.releaseDate = FormatDateField(shownDate(item.value(QStringLiteral("RELEASEDATE"))));
    f.theatreDate = FormatDateField(shownDate(item.value(QStringLiteral("THEATREDATE"))));
    f.priority = std::clamp(intOf(item, "PRIORITY"), 0, 2);
    f.ordered = intOf(item, "ORDERED") > 0;
    f.shop = textOf(item, "ORDEREDFROM");
    f.mediaType = mediaType;
    f.action = action;
    f.lastWatched = FormatDateField(shownDate(item.value(QStringLiteral("LASTWATCHEDDATE"))));
    f.watched = intOf(item, "WATCHED") > 0;
    f.rating = std::clamp(intOf(item, "USERRATING"), 0, 10);
    // The decoder's result is not checked here; f.cover keeps whatever it leaves.
    DecodeJpegField(item.value(QStringLiteral("FRONTCOVER_BLOB")), &f.cover);
    *form = f;
    return true;
}

WantedItemSave SaveWantedItem(FbConnection &db, double autoIndex, const WantedItemForm &form,
                              const QString &currencySymbol, const QDate &today, const RowVersion *seen)
{
    WantedItemSave save;
    CheckedItem checked;
    // The typed values are checked before the connection is touched, so a refusal writes nothing.
    if (!checkItem(form, currencySymbol, &checked, &save))
        return save;
    const bool isNew = autoIndex < 0;
    double key = autoIndex;
    const bool saved = CommitOrUndo(db, &save.error, [&](FbConnection &connection) {
        // The version is compared only for an existing item and only when one was seen; a conflict
        // returns false, so nothing is written and save.conflict tells why.
        if (seen && !isNew) {
            save.conflict = CheckRowVersion(connection, *seen, &save.found);
            if (save.conflict != RowState::Unchanged)
                return false;
        }
        if (isNew)
            key = NextKey(connection, QStringLiteral("WANTLIST"), QStringLiteral("AUTOINDEX"));
        // A negative key, as an existing item never has here, means NextKey found none; throwing
        // undoes the unit with that message.
        if (key < 0)
            throw FbError(QStringLiteral("WANTLIST: no key could be read."));
        FbQuery q(connection);
        q.setSql(itemStatement(isNew));
        q.setParam(QStringLiteral("AUTOINDEX"), key);
        if (isNew)
            q.setParam(QStringLiteral("DATE_ADDED"), today);
        bindItem(q, connection, form, checked, today);
        q.exec();
        // An update that reaches no row means the item was deleted meanwhile, and the throw undoes
        // the unit.
        if (!isNew && q.rowsAffected() == 0)
            throw FbError(QStringLiteral("The wanted item is no longer in the wish list."));
        // The cover is written only when it changed; if it fails, the row written above is undone
        // with it.
        if (form.coverChanged && !storeItemCover(connection, form.cover, key))
            throw FbError(QStringLiteral("The cover of the wanted item could not be stored."));
        AnnounceChange(connection, ChangeKind::WishList, key);
        return true;
    });
    // The key is set only on commit, so a failed save of an existing item still reports -1.
    if (saved)
        save.autoIndex = key;
    return save;
}

bool DeleteWantedItems(FbConnection &db, const QList<double> &autoIndexes, QString *error)
{
    // All deletes are one unit: one failing statement keeps every item. An empty list deletes
    // nothing.
    return CommitOrUndo(db, error, [&](FbConnection &connection) {
        for (const double key : autoIndexes) {
            FbQuery::execute(connection, QStringLiteral("delete from WANTLIST where AUTOINDEX = ") + SqlKey(key));
            AnnounceChange(connection, ChangeKind::WishList, key);
        }
        return true;
    });
}

bool ApplyWantedItemCover(FbConnection &db, const QString &imageFile, double autoIndex)
{
    // The file is read before any unit starts, so a file that is no picture never touches the
    // database.
    const QImage image(imageFile);
    if (image.isNull())
        return false;
    // No error text is kept; a false from storeItemCover undoes the unit.
    return CommitOrUndo(db, nullptr,
                        [&](FbConnection &connection) { return storeItemCover(connection, image, autoIndex); });
}

// --- Moving items into the collection ---

MoveOptions StoredMoveOptions()
{
    MoveOptions options;
    // The defaults apply when nothing is stored: new cover art and purchase date on, items not
    // kept, no location, region 0.
    options.newCoverArt = ReadSettingBool(QStringLiteral("NewCoverOnMove"), kSection, true);
    options.keepItems = ReadSettingBool(QStringLiteral("KeepItemsOnMove"), kSection, false);
    options.setPurchaseDate = ReadSettingBool(QStringLiteral("SetPurchaseDateOnMove"), kSection, true);
    options.location = ReadSettingString(QStringLiteral("LocationOnMove"), kSection);
    options.region = ReadSettingInteger(QStringLiteral("RegionOnMove"), kSection, 0);
    return options;
}

void StoreMoveOptions(const MoveOptions &options)
{
    WriteSettingBool(QStringLiteral("NewCoverOnMove"), kSection, options.newCoverArt);
    WriteSettingBool(QStringLiteral("KeepItemsOnMove"), kSection, options.keepItems);
    WriteSettingBool(QStringLiteral("SetPurchaseDateOnMove"), kSection, options.setPurchaseDate);
    WriteSettingString(QStringLiteral("LocationOnMove"), kSection, options.location);
    WriteSettingInteger(QStringLiteral("RegionOnMove"), kSection, options.region);
}

MoveResult MoveWantedItems(TDM1 &dm, const QList<double> &autoIndexes, const MoveOptions &options,
                           const MoveHooks &hooks, const QDate &today)
{
    MoveResult result;
    FbConnection &db = dm.MainConnection;
    LongOperation operation(SameAttachment(db));
    // Two steps per item: one after each item, and one more only when cover art is checked, so the
    // bar may stop short of its end.
    ShowWait(GetText(Txt::PleaseWait), int(autoIndexes.size()) * 2);
    int progress = 0;
    for (const double key : autoIndexes) {
        // Asked before each item: a stop here ends the move without starting the next one.
        if (!operation.step()) {
            result.ended = true;
            break;
        }
        QString title;
        bool completed = true;
        bool ended = false;
        const bool moved = CommitOrUndo(db, &result.error, [&](FbConnection &connection) {
            // The item is read again inside its unit, so the medium is built from the row as it is
            // now.
            const QVariantMap item = readItem(connection, key);
            if (item.isEmpty())
                return false; // gone since the list was read: nothing to move
            title = textOf(item, "TITLE");
            const double mediaId = NextKey(connection, QStringLiteral("MEDIA"), QStringLiteral("MEDIA_ID"));
            const double movieId = NextKey(connection, QStringLiteral("MOVIE"), QStringLiteral("MOVIE_ID"));
            if (mediaId < 0 || movieId < 0)
                throw FbError(QStringLiteral("No key could be read for the new medium."));
            // The running number is chosen under the lock every client takes before it chooses one,
            // so that a number another client is storing meanwhile is not given twice.
            WaitForStoringLock(connection);
            // The running number is taken only after the lock is held.
            const auto [media, movie] =
                recordsOf(item, mediaId, movieId, NextFreeSeqNumber(connection, 1), options, today);
            AlterMediaTable(connection, media, true);
            AlterMovieTable(connection, movie, true);
            // Completion runs only for an item with an IMDb number and a hook; a refusal returns
            // false, which undoes the medium and movie and ends the move.
            if (movie.FImdbID > 0 && hooks.completeFromImdb) {
                completed = hooks.completeFromImdb(QString::number(movie.FImdbID), movieId);
                if (!completed)
                    return false;
                // Cover art is looked for only after a completion that succeeded.
                if (options.newCoverArt && hooks.checkCoverArt) {
                    hooks.checkCoverArt(movieId);
                    SetWaitProgress(++progress);
                }
            }
            // The wish-list delete is in the same unit, so an undone item stays on the wish list.
            if (!options.keepItems) {
                FbQuery::execute(connection, QStringLiteral("delete from WANTLIST where AUTOINDEX = ") + SqlKey(key));
                AnnounceChange(connection, ChangeKind::WishList, key);
            }
            return true;
        });
        // Checked after every unit: a stop that undid the item clears its error, so it is not
        // reported as a failure.
        if (!operation.mayGoOn()) {
            // A stop undid the item in progress: that is no failure of the item.
            ended = true;
            result.error.clear();
        }
        // An item that is gone returns false with no error and completed still true, so it is
        // skipped and the move goes on.
        if (moved) {
            ++result.moved;
        } else if (!result.error.isEmpty() || !completed) {
            // A title is reported only with an engine message; a refused completion ends the move
            // with neither.
            result.failedTitle = result.error.isEmpty() ? QString() : title;
            ended = true;
        }
        SetWaitProgress(++progress);
        if (ended) {
            result.ended = true;
            break;
        }
    }
    // The wait window is hidden also when the loop ended early.
    HideWait();
    return result;
}
