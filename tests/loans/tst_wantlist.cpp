/*
 * Checks the wish list's rules against five known items. The rules covered are the SQL lines
 * behind each list filter and quick filter, the fields worked out for display, and loading,
 * saving, refusing and deleting a single item. It also covers moving items into the collection,
 * and what that move leaves behind when a completion hook or the engine fails part way. Each test
 * starts from the same rows, because init() empties the wish list, media and movie tables, inserts
 * the rows again and removes the stored "Wanted Items" and "Sort" settings.
 */
#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/DbUpgrade.h"
#include "database/FbQuery.h"
#include "database/SortTitles.h"
#include "editing/MovieEditor.h"
#include "loans/WantList.h"

#include <QBuffer>
#include <QImage>

namespace {

// Builds a picture of one solid colour and encodes it as JPEG at quality 90 into memory through a
// QBuffer. The covers the tests store and compare are built this way.
QByteArray jpeg(int width, int height, const QColor &color)
{
    // RGB32 has no alpha channel, so the fill is opaque and the JPEG encoder takes it without
    // conversion.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

} // namespace

// The wish list's rules on a small collection. Items (AUTOINDEX, title):
//   1 "Apple Cart"    released yesterday, ordered from "Disc Corner", action Buy
//   2 "Banana Split"  released on 1 January 1949, action Watch
//   3 "Cherry Tree"   no release date, no action (-1)
//   4 "2 Fast"        released in ten days, no action (NULL)
//   5 "Éclair"        released on 15 March 1900
class TestWantList : public CollectionTest
{
    Q_OBJECT

    const QDate today = QDate::currentDate();

    // Runs a statement on the test collection's connection and leaves committing to the caller.
    void exec(const QString &sql) { FbQuery::execute(db(), sql); }
    QVariant scalar(const QString &sql) { return FbQuery::scalar(db(), sql); }

    // Drops the last line, which is the order line, and wraps the remaining lines as a subquery
    // ordered by TITLE. This lets the expected titles be compared alphabetically whatever order
    // line the code under test produced. It assumes the lines select a TITLE column and end with
    // exactly one order line.
    QStringList titlesOf(const QStringList &lines)
    {
        return SelectColumn(db(), QStringLiteral("select TITLE from (") +
                                      QStringList(lines.mid(0, lines.size() - 1)).join(QLatin1Char(' ')) +
                                      QStringLiteral(") order by TITLE"));
    }

    // An item for the move: rating, watched state, dates and a cover.
    void addMovable(int key, const QString &title, int imdbId)
    {
        // Inserts a row with every column the move carries over, so the move test can check each
        // one on the new medium and movie. THEATREDATE is null so that test can see how a missing
        // date arrives in MOVIE.
        FbQuery insert(db());
        insert.setSql(QStringLiteral(
            "insert into WANTLIST (AUTOINDEX, PRIORITY, TITLE, RELEASEDATE, THEATREDATE, BUYPRICE, MEDIATYPE_ID, "
            "IMDBID, SERIESNAME, SEASON, CLIPPATH, USERRATING, WATCHED, LASTWATCHEDDATE, FRONTCOVER_BLOB) values "
            "(:KEY, 1, :TITLE, '2021-06-01', null, 12.5, 1, :IMDB, 'Series', 2, '/videos/trailer.mkv', 8, 1, "
            "'2023-02-03', :COVER)"));
        insert.setParam(QStringLiteral("KEY"), key);
        insert.setParam(QStringLiteral("TITLE"), title);
        insert.setParam(QStringLiteral("IMDB"), imdbId);
        // 600 by 860 is the size the move test expects back unchanged in MEDIA_GFX, set apart from
        // the thumbnail kept in MEDIA.
        insert.setParam(QStringLiteral("COVER"), jpeg(600, 860, Qt::darkGreen));
        insert.exec();
    }

private slots:
    // Opens the collection once for every test. All later queries go through db() on this
    // connection.
    void initTestCase() { QVERIFY(openCollection(QStringLiteral("wishes"))); }

    void cleanupTestCase() { closeCollection(); }

    // Empties the four tables touched here so rows left by an earlier test, including moved media
    // and movies, cannot change any count.
    void init()
    {
        for (const char *table : {"WANTLIST", "MEDIA", "MEDIA_GFX", "MOVIE"})
            exec(QStringLiteral("delete from ") + QLatin1String(table));
        // Release dates for items 1 and 4 are set relative to today, so "released yesterday" and
        // "in ten days" stay true on whichever day the tests run. Item 3 stores -1 as its action
        // and item 4 leaves ACTION_ID NULL, so the "no action" filter is checked against both
        // forms.
        const QStringList rows = {
            QStringLiteral("insert into WANTLIST (AUTOINDEX, PRIORITY, TITLE, RELEASEDATE, ORDERED, ORDEREDFROM, "
                           "ACTION_ID) values (1, 0, 'Apple Cart', %1, 1, 'Disc Corner', 0)")
                .arg(SqlDate(today.addDays(-1))),
            QStringLiteral("insert into WANTLIST (AUTOINDEX, PRIORITY, TITLE, RELEASEDATE, ORDERED, ACTION_ID) values "
                           "(2, 1, 'Banana Split', '1949-01-01', 0, 1)"),
            QStringLiteral("insert into WANTLIST (AUTOINDEX, PRIORITY, TITLE, ORDERED, ACTION_ID) values (3, 2, "
                           "'Cherry Tree', 0, -1)"),
            QStringLiteral("insert into WANTLIST (AUTOINDEX, PRIORITY, TITLE, RELEASEDATE, ORDERED) values (4, 0, "
                           "'2 Fast', %1, 0)")
                .arg(SqlDate(today.addDays(10))),
            QStringLiteral("insert into WANTLIST (AUTOINDEX, PRIORITY, TITLE, RELEASEDATE, ORDERED) values (5, 1, "
                           "'Éclair', '1900-03-15', 0)"),
        };
        for (const QString &sql : rows)
            exec(sql);
        // Commits while keeping the transaction open, so the code under test, which may use its
        // own statements, sees the fresh rows.
        db().commitRetaining();
        // Stored filter and sort settings could otherwise change the lines built in one test from
        // the state another test left.
        DeleteSettingSection(QStringLiteral("Wanted Items"));
        DeleteSettingSection(QStringLiteral("Sort"));
        // Clears recorded user messages so a test can check that it caused none.
        ui->messages.clear();
    }

    // --- The list ---

    void filters_data()
    {
        // Each row gives a filter, the action text it takes, and the titles expected in
        // alphabetical order.
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("all") << int(WantFilter::All) << QString()
                             << QStringList{"2 Fast", "Apple Cart", "Banana Split", "Cherry Tree", "Éclair"};
        QTest::newRow("ordered") << int(WantFilter::Ordered) << QString() << QStringList{"Apple Cart"};
        // Released yesterday: listed; released in 1949, in 1900, later, or never: not.
        QTest::newRow("released") << int(WantFilter::Released) << QString() << QStringList{"Apple Cart"};
        QTest::newRow("not on order") << int(WantFilter::NotOrdered) << QString()
                                      << QStringList{"2 Fast", "Banana Split", "Cherry Tree", "Éclair"};
        // The action name is matched without regard to case: "wAtCh" finds item 2, whose ACTION_ID
        // is 1.
        QTest::newRow("action, any case") << int(WantFilter::Action) << "wAtCh" << QStringList{"Banana Split"};
        // An empty action text selects the items without an action, whether ACTION_ID is -1 or
        // NULL.
        QTest::newRow("no action") << int(WantFilter::Action) << "" << QStringList{"2 Fast", "Cherry Tree", "Éclair"};
        // A quote in the action text must give an empty result, not a broken statement.
        QTest::newRow("action with a quote") << int(WantFilter::Action) << "Don't" << QStringList{};
    }

    void filters()
    {
        QFETCH(int, filter);
        QFETCH(QString, action);
        QFETCH(QStringList, titles);
        // Every filter is built with the default order line, which the next check expects to sort
        // by TITLE ascending and to come last.
        const QStringList lines = WantListLines(WantFilter(filter), action, today, DefaultWantOrderLine());
        QCOMPARE(lines.last(), QStringLiteral("order by TITLE ASC"));
        QCOMPARE(titlesOf(lines), titles);
        // The lines run as they stand, order line and all.
        QCOMPARE(SelectColumn(db(), lines.join(QLatin1Char('\n'))).size(), titles.size());
    }

    void quickFilter_data()
    {
        // The key is what the user picks in the quick filter; accentInsensitive says whether
        // accented first letters count as their plain letter.
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("accentInsensitive");
        QTest::addColumn<QStringList>("titles");
        // The key matches the first letter in either case: "b" finds "Banana Split" only, and "C"
        // finds "Cherry Tree" but not "Apple Cart", whose second word starts with C.
        QTest::newRow("letter") << "b" << false << QStringList{"Banana Split"};
        QTest::newRow("capital letter") << "C" << false << QStringList{"Cherry Tree"};
        // "#" stands for titles that begin with a digit, so only "2 Fast" is found.
        QTest::newRow("digits") << "#" << false << QStringList{"2 Fast"};
        QTest::newRow("every item") << "*" << false
                                    << QStringList{"2 Fast", "Apple Cart", "Banana Split", "Cherry Tree", "Éclair"};
        // With accents ignored, "e" finds "Éclair". No plain title here starts with e, so the list
        // holds only that item.
        QTest::newRow("accent insensitive") << "e" << true << QStringList{"Éclair"};
        // A quote as the key must still give valid SQL, and it matches nothing.
        QTest::newRow("a quote") << "'" << false << QStringList{};
    }

    void quickFilter()
    {
        QFETCH(QString, key);
        QFETCH(bool, accentInsensitive);
        QFETCH(QStringList, titles);
        // Any order line is passed through unchanged as the last line; PRIORITY DESC here differs
        // from the default on purpose.
        const QString orderLine = QStringLiteral("order by PRIORITY DESC");
        const QStringList lines = QuickFilterLines(key, accentInsensitive, orderLine);
        QCOMPARE(lines.last(), orderLine);
        QCOMPARE(titlesOf(lines), titles);
    }

    void calculatedFields_data()
    {
        // The release is a QDateTime at midnight or an empty QVariant, the way a database row
        // would supply it.
        QTest::addColumn<QVariant>("release");
        QTest::addColumn<int>("alert");
        QTest::addColumn<QVariant>("days");
        QTest::addColumn<bool>("releaseText");
        // ALERT is 1 once the release day is today or earlier. DAYSUNTILRELEASE is set only for a
        // future release: for today plus 3 it is 3, and otherwise it stays empty.
        QTest::newRow("released yesterday")
            << QVariant(QDateTime(today.addDays(-1), QTime(0, 0))) << 1 << QVariant() << true;
        QTest::newRow("released today") << QVariant(QDateTime(today, QTime(0, 0))) << 1 << QVariant() << true;
        QTest::newRow("in three days") << QVariant(QDateTime(today.addDays(3), QTime(0, 0))) << 0 << QVariant(3)
                                       << true;
        QTest::newRow("no release date") << QVariant() << 0 << QVariant() << false;
        // 30 December 1899 and any date in 1900 are treated like a missing date: no alert, no day
        // count and no release text.
        QTest::newRow("the zero date") << QVariant(QDateTime(QDate(1899, 12, 30), QTime(0, 0))) << 0 << QVariant()
                                       << false;
        QTest::newRow("year 1900") << QVariant(QDateTime(QDate(1900, 6, 1), QTime(0, 0))) << 0 << QVariant() << false;
    }

    void calculatedFields()
    {
        QFETCH(QVariant, release);
        QFETCH(int, alert);
        QFETCH(QVariant, days);
        QFETCH(bool, releaseText);
        // The record holds only the columns CalculateWantFields reads. Every other key checked
        // below is one it adds.
        QVariantMap record{{"TITLE", QStringLiteral("The Last Word")},
                           {"RELEASEDATE", release},
                           {"ORDERED", 1},
                           {"WATCHED", 0},
                           {"PRIORITY", 0}};
        CalculateWantFields(record, today);
        QCOMPARE(record.value("ALERT").toInt(), alert);
        QCOMPARE(record.value("DAYSUNTILRELEASE"), days);
        QCOMPARE(!record.value("RELEASEDATE_TEXT").toString().isEmpty(), releaseText);
        // ORDERED = 1 gives an ORDEREDALERT of a single space, not an empty string.
        QCOMPARE(record.value("ORDEREDALERT").toString(), QStringLiteral(" "));
        // WATCHED = 0 leaves WATCHED_ALERT empty.
        QCOMPARE(record.value("WATCHED_ALERT").toString(), QString());
        QCOMPARE(record.value("TITLE_SORT").toString(), MakeSortTitle(QStringLiteral("The Last Word")));
        // Priority 0 is shown with text 1798 and grouped under text 244 of the loaded language.
        QCOMPARE(record.value("PRIORITY_TEXT").toString(), GetText(1798));
        QCOMPARE(record.value("PRIORITY_GROUP").toString(), GetText(244));
    }

    // --- One item ---

    void savingANewItem()
    {
        // A form that fills every field but the shop, so each column written for a new item can be
        // checked.
        WantedItemForm form;
        form.title = QStringLiteral("Fig Roll");
        form.priority = 2;
        // Dates go through FormatDateField, so the save has to parse them back as a user would
        // have typed them.
        form.releaseDate = FormatDateField(QDate(2025, 3, 4));
        form.whereHeard = QStringLiteral("Radio");
        form.mediaType = QStringLiteral("blu-ray");
        // The action is given in capitals and still stored as ACTION_ID 1, the action item 2 shows
        // as Watch.
        form.action = QStringLiteral("WATCH");
        form.lastWatched = FormatDateField(QDate(2024, 1, 2));
        form.rating = 7;
        // "On Order" with no shop: ordered, from nowhere in particular.
        form.ordered = true;
        form.price = QStringLiteral("19.95");
        // Key -1 asks for a new item. The new key is one past the highest existing AUTOINDEX: the
        // rows run 1 to 5, so 6.
        const WantedItemSave save = SaveWantedItem(db(), -1, form, QString(), today);
        QCOMPARE(save.refusedField, WantedField::None);
        QCOMPARE(save.autoIndex, 6.0);
        const QVariantMap row = SelectRow(db(), QStringLiteral("select * from WANTLIST where AUTOINDEX = 6"));
        QCOMPARE(row.value("PRIORITY").toInt(), 2);
        QCOMPARE(row.value("RELEASEDATE").toDateTime().date(), QDate(2025, 3, 4));
        QVERIFY(row.value("THEATREDATE").isNull());
        // The media type is found by name without regard to case, through lower(NAME).
        QCOMPARE(row.value("MEDIATYPE_ID").toInt(),
                 scalar(QStringLiteral("select MEDIATYPE_ID from MEDIATYPE where lower(NAME) = 'blu-ray'")).toInt());
        QCOMPARE(row.value("ACTION_ID").toInt(), 1);
        QCOMPARE(row.value("ORDERED").toInt(), 1);
        QCOMPARE(row.value("ORDEREDFROM").toString(), QString());
        // BUYPRICE is compared as a float because the column holds single precision, and 19.95 is
        // not exact as a double.
        QCOMPARE(row.value("BUYPRICE").toFloat(), 19.95f); // a float column
        // A last-watched date makes the item watched.
        QCOMPARE(row.value("WATCHED").toInt(), 1);
        QCOMPARE(row.value("USERRATING").toInt(), 7);
        // DATE_ADDED and DATE_MODIFIED both take the today passed to the save, not the clock.
        QCOMPARE(row.value("DATE_ADDED").toDateTime().date(), today);
        QCOMPARE(row.value("DATE_MODIFIED").toDateTime().date(), today);
    }

    void inputThatIsNotWhatItSays_data()
    {
        QTest::addColumn<QString>("releaseDate");
        QTest::addColumn<QString>("price");
        QTest::addColumn<int>("field");
        // Each row breaks exactly one field and names the field the save must refuse.
        QTest::newRow("price") << ""
                               << "twelve" << int(WantedField::Price);
        QTest::newRow("release date") << "31.02.2024x"
                                      << "" << int(WantedField::ReleaseDate);
        // A well-formed date in 1900 is refused as a release date, matching the rule that such
        // dates show empty on loading.
        QTest::newRow("a date of 1900") << "1900-05-05"
                                        << "" << int(WantedField::ReleaseDate);
    }

    // Refused before anything is written: the stored item stays as it is.
    void inputThatIsNotWhatItSays()
    {
        QFETCH(QString, releaseDate);
        QFETCH(QString, price);
        QFETCH(int, field);
        WantedItemForm form;
        // Starts from item 1 as stored, so only the broken field and the changed title differ.
        QVERIFY(LoadWantedItem(db(), 1, QString(), &form));
        form.title = QStringLiteral("Changed");
        form.releaseDate = releaseDate;
        form.price = price;
        // Row counts for every table are taken before the save, so a refusal that wrote anything
        // anywhere would show.
        const QMap<QString, int> before = TableRowCounts(db());
        const WantedItemSave save = SaveWantedItem(db(), 1, form, QString(), today);
        QCOMPARE(int(save.refusedField), field);
        QVERIFY(!save.refusal.isEmpty());
        // A refused save gives -1 as its key.
        QCOMPARE(save.autoIndex, -1.0);
        QCOMPARE(TableRowCounts(db()), before);
        // The changed title was not written either, so the refusal comes before any update of the
        // row.
        QCOMPARE(scalar(QStringLiteral("select TITLE from WANTLIST where AUTOINDEX = 1")).toString(),
                 QStringLiteral("Apple Cart"));
    }

    void theCoverIsWrittenOnlyWhenChanged()
    {
        // The cover is written directly, not through the form, so its exact bytes are known and
        // can be compared later.
        const QByteArray stored = jpeg(100, 140, Qt::darkRed);
        FbQuery cover(db());
        cover.setSql(QStringLiteral("update WANTLIST set FRONTCOVER_BLOB = :C where AUTOINDEX = 2"));
        cover.setParam(QStringLiteral("C"), stored);
        cover.exec();
        // Commits before loading, so LoadWantedItem reads the stored cover.
        db().commitRetaining();

        WantedItemForm form;
        QVERIFY(LoadWantedItem(db(), 2, QString(), &form));
        // Loading decodes the stored bytes into form.cover.
        QVERIFY(!form.cover.isNull());
        // Saved as opened: the stored bytes stay.
        QCOMPARE(SaveWantedItem(db(), 2, form, QString(), today).autoIndex, 2.0);
        QCOMPARE(scalar(QStringLiteral("select FRONTCOVER_BLOB from WANTLIST where AUTOINDEX = 2")).toByteArray(),
                 stored);
        // The picture removed: the blob is cleared.
        form.cover = QImage();
        // Marking the cover as changed while the image is null makes the save clear the column.
        form.coverChanged = true;
        QCOMPARE(SaveWantedItem(db(), 2, form, QString(), today).autoIndex, 2.0);
        QVERIFY(scalar(QStringLiteral("select FRONTCOVER_BLOB from WANTLIST where AUTOINDEX = 2")).isNull());
    }

    void loadingAnItemForEditing()
    {
        // Item 5 gets a price below one half, a last-watched date in 1900 and a rating above the
        // top of the scale.
        exec(QStringLiteral("update WANTLIST set BUYPRICE = 0.4, LASTWATCHEDDATE = '1900-01-01', WATCHED = 1, "
                            "USERRATING = 11 where AUTOINDEX = 5"));
        exec(QStringLiteral("update WANTLIST set BUYPRICE = 12.5 where AUTOINDEX = 1"));
        WantedItemForm form;
        // "EUR" is the currency used when the price is formatted for the form.
        QVERIFY(LoadWantedItem(db(), 5, QStringLiteral("EUR"), &form));
        // A price that rounds to 0 and dates of the year 1900 show empty.
        QCOMPARE(form.price, QString());
        QCOMPARE(form.releaseDate, QString());
        QCOMPARE(form.lastWatched, QString());
        // The watched flag comes from WATCHED, not from the date, so it stays true although the
        // 1900 date shows empty.
        QVERIFY(form.watched);
        // A stored rating of 11 is shown as 10.
        QCOMPARE(form.rating, 10);
        QVERIFY(LoadWantedItem(db(), 1, QStringLiteral("EUR"), &form));
        // The expected text is built with FormatAmount, so the check holds whatever format the
        // locale gives; the 2 is the number of decimals.
        QCOMPARE(form.price, FormatAmount(12.5, QStringLiteral("EUR"), 2));
        QVERIFY(form.ordered);
        QCOMPARE(form.shop, QStringLiteral("Disc Corner"));
        QCOMPARE(form.action, QStringLiteral("Buy"));
        // An unknown key returns false.
        QVERIFY(!LoadWantedItem(db(), 99, QString(), &form));
    }

    void deletingItems()
    {
        // Keys are accepted in any order, and items not listed stay.
        QVERIFY(DeleteWantedItems(db(), {4, 2}));
        QCOMPARE(SelectColumn(db(), QStringLiteral("select AUTOINDEX from WANTLIST order by AUTOINDEX")),
                 (QStringList{"1", "3", "5"}));
    }

    // --- Moving items into the collection ---

    void movingTwoItems_data()
    {
        // keep is passed on as keepItems; the last check expects the wish-list rows gone or kept
        // to match.
        QTest::addColumn<bool>("keep");
        QTest::newRow("items removed") << false;
        QTest::newRow("items kept") << true;
    }

    void movingTwoItems()
    {
        QFETCH(bool, keep);
        addMovable(10, QStringLiteral("The Moved One"), 0);
        addMovable(11, QStringLiteral("Moved Two"), 0);
        // A medium already on the shelf with key 40 and SEQNUMBER 1, so the new media must take
        // higher keys and sequence numbers.
        exec(QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE, SEQNUMBER) values (40, 'Shelf', 1)"));
        db().commitRetaining();
        // The collection as its open finds it: new keys follow the shelf's.
        EnsureKeyGenerators(db());
        QStringList completed;
        MoveHooks hooks;
        // Records every IMDb number it is asked to complete and reports success.
        hooks.completeFromImdb = [&completed](const QString &number, double) {
            completed << number;
            return true;
        };
        MoveOptions options;
        options.region = 2;
        // The spaces around the location are there to show that it is stored trimmed, as "Box 7".
        options.location = QStringLiteral("  Box 7 ");
        options.keepItems = keep;
        options.setPurchaseDate = true;
        // Keys are given as 11 then 10, and the lower new MEDIA_ID goes to "Moved Two", item 11.
        // So the items are moved in the order passed, not in key order.
        const MoveResult result = MoveWantedItems(*dm, {11, 10}, options, hooks, today);
        QCOMPARE(result.moved, 2);
        QVERIFY(!result.ended);
        // IMDb number 0: no completion, and the items go all the same.
        QVERIFY(completed.isEmpty());

        // The shelf's row is left out by asking only for keys above 40.
        const QStringList media = SelectColumn(db(), QStringLiteral("select MEDIA_ID from MEDIA where MEDIA_ID > 40 "
                                                                    "order by MEDIA_ID"));
        QCOMPARE(media.size(), 2);
        for (const auto &[mediaId, title] : {std::pair{media.at(0).toInt(), QStringLiteral("Moved Two")},
                                             std::pair{media.at(1).toInt(), QStringLiteral("The Moved One")}}) {
            // %1 takes the key read back from MEDIA, which is an integer, so the query text is
            // well-formed.
            const QVariantMap medium =
                SelectRow(db(), QStringLiteral("select * from MEDIA where MEDIA_ID = %1").arg(mediaId));
            QCOMPARE(medium.value("TITLE").toString(), title);
            QCOMPARE(medium.value("TITLESORT").toString(), MakeSortTitle(title));
            QCOMPARE(medium.value("LOCATION").toString(), QStringLiteral("Box 7"));
            QCOMPARE(medium.value("REGIONCODE").toInt(), 2);
            QCOMPARE(medium.value("NOOFDISCS").toInt(), 1);
            QCOMPARE(medium.value("LEND_ID").toInt(), -1);
            QCOMPARE(medium.value("BUYPRICE").toDouble(), 12.5);
            // BUYDATE is today because setPurchaseDate was set.
            QCOMPARE(medium.value("BUYDATE").toDateTime().date(), today);
            // Only checked to be above the shelf's 1, without fixing the step between sequence
            // numbers.
            QVERIFY(medium.value("SEQNUMBER").toInt() > 1);
            // The cover in full size and as thumbnail.
            const QImage full = QImage::fromData(
                scalar(QStringLiteral("select FRONTCOVER_BLOB from MEDIA_GFX where MEDIA_ID = %1").arg(mediaId))
                    .toByteArray());
            QCOMPARE(full.size(), QSize(600, 860));
            QVERIFY(!QImage::fromData(medium.value("FRONTCOVER_BLOB").toByteArray()).isNull());

            const QVariantMap movie =
                SelectRow(db(), QStringLiteral("select * from MOVIE where MEDIA_ID = %1").arg(mediaId));
            // Exactly one movie row per new medium.
            QCOMPARE(scalar(QStringLiteral("select count(*) from MOVIE where MEDIA_ID = %1").arg(mediaId)).toInt(), 1);
            QCOMPARE(movie.value("TITLE").toString(), title);
            QCOMPARE(movie.value("ORIGTITLE").toString(), title);
            QCOMPARE(movie.value("LISTINDEX").toInt(), 1);
            QCOMPARE(movie.value("DISCNO").toInt(), 1);
            // Rating, watched state and last-watched date go with the item.
            QCOMPARE(movie.value("USERRATING").toInt(), 8);
            QCOMPARE(movie.value("WATCHED").toInt(), 1);
            QCOMPARE(movie.value("LASTWATCHEDDATE").toDateTime().date(), QDate(2023, 2, 3));
            QCOMPARE(movie.value("RELEASEDATE").toDateTime().date(), QDate(2021, 6, 1));
            // THEATREDATE was null in the wish list, and the movie gets 30 December 1899 in its
            // place.
            QCOMPARE(movie.value("THEATERDATE").toDateTime().date(), QDate(1899, 12, 30));
            QCOMPARE(movie.value("SERIESNAME").toString(), QStringLiteral("Series"));
            QCOMPARE(movie.value("SEASON").toInt(), 2);
        }
        QCOMPARE(scalar(QStringLiteral("select count(*) from WANTLIST where AUTOINDEX in (10, 11)")).toInt(),
                 keep ? 2 : 0);
    }

    void aCompletionThatFailsEndsTheMove()
    {
        // Only item 11 has a nonzero IMDb number, so it is the only one offered to the hook.
        addMovable(10, QStringLiteral("First"), 0);
        addMovable(11, QStringLiteral("Second"), 1234567);
        addMovable(12, QStringLiteral("Third"), 0);
        db().commitRetaining();
        QList<double> completedMovies;
        MoveHooks hooks;
        hooks.completeFromImdb = [&completedMovies](const QString &number, double movieId) {
            completedMovies << movieId;
            // Fails for 1234567, item 11, and would succeed for any other number.
            return number != QLatin1String("1234567");
        };
        const MoveResult result = MoveWantedItems(*dm, {10, 11, 12}, MoveOptions(), hooks, today);
        // Item 10 is moved, and item 11 fails its completion. Item 12 is never started, since
        // completedMovies holds the one call for item 11.
        QCOMPARE(result.moved, 1);
        QVERIFY(result.ended);
        // A failed completion leaves failedTitle empty, unlike the engine error in the next test.
        QVERIFY(result.failedTitle.isEmpty());
        QCOMPARE(completedMovies.size(), 1);
        QCOMPARE(SelectColumn(db(), QStringLiteral("select TITLE from MEDIA")), QStringList{"First"});
        QCOMPARE(SelectColumn(db(), QStringLiteral("select TITLE from MOVIE")), QStringList{"First"});
        // Item 11 is not removed from the wish list even though its completion was tried, and item
        // 12 is untouched.
        QCOMPARE(SelectColumn(db(), QStringLiteral("select AUTOINDEX from WANTLIST where AUTOINDEX >= 10 order by 1")),
                 (QStringList{"11", "12"}));
    }

    // An engine error on the third of five items: the first two are moved and kept, nothing of the
    // third is left, the move ends there and names it.
    void anEngineErrorHalfWay()
    {
        // The exception is committed before the trigger is created, since the trigger refers to it
        // by name.
        exec(QStringLiteral("create exception REFUSED_TITLE 'This title is refused.'"));
        db().commitRetaining();
        // Refuses only the MOVIE insert of "Third", so its MEDIA row may already exist when the
        // move fails on it.
        exec(QStringLiteral("create trigger REFUSE_TITLE for MOVIE before insert as begin if (new.TITLE = 'Third') "
                            "then exception REFUSED_TITLE; end"));
        db().commitRetaining();
        const QStringList titles = {"First", "Second", "Third", "Fourth", "Fifth"};
        for (int i = 0; i < titles.size(); ++i)
            addMovable(20 + i, titles.at(i), 0);
        db().commitRetaining();
        // Default options are used, and the keys are given in title order.
        const MoveResult result = MoveWantedItems(*dm, {20, 21, 22, 23, 24}, MoveOptions(), MoveHooks(), today);
        // Trigger and exception are dropped right after the run, so the rows moved later in the
        // test and in other tests are not refused.
        exec(QStringLiteral("drop trigger REFUSE_TITLE"));
        exec(QStringLiteral("drop exception REFUSED_TITLE"));
        db().commitRetaining();

        QCOMPARE(result.moved, 2);
        QVERIFY(result.ended);
        QCOMPARE(result.failedTitle, QStringLiteral("Third"));
        // The engine's message, which names the exception, is passed on in result.error; on
        // failure it is printed.
        QVERIFY2(result.error.contains(QStringLiteral("REFUSED_TITLE")), qPrintable(result.error));
        QCOMPARE(SelectColumn(db(), QStringLiteral("select TITLE from MEDIA order by MEDIA_ID")),
                 (QStringList{"First", "Second"}));
        QCOMPARE(SelectColumn(db(), QStringLiteral("select TITLE from MOVIE order by MOVIE_ID")),
                 (QStringList{"First", "Second"}));
        // Two pictures remain, so no media-graphics row of "Third" survived its failed move.
        QCOMPARE(scalar(QStringLiteral("select count(*) from MEDIA_GFX")).toInt(), 2);
        // Ordered by the first column, TITLE, so the three items not moved appear alphabetically.
        QCOMPARE(SelectColumn(db(), QStringLiteral("select TITLE from WANTLIST where AUTOINDEX >= 20 order by 1")),
                 (QStringList{"Fifth", "Fourth", "Third"}));
        // What was moved is committed: a rollback keeps it.
        db().rollbackRetaining();
        QCOMPARE(scalar(QStringLiteral("select count(*) from MEDIA")).toInt(), 2);
        // The message for an item not moved names it once through its argument.
        QCOMPARE(GetTextWithArg(Txt::ItemNotMoved, result.failedTitle).count(QStringLiteral("Third")), 1);
    }

    void moveOptionsAreKept()
    {
        MoveOptions options;
        options.region = 3;
        options.location = QStringLiteral("Attic");
        options.newCoverArt = false;
        options.keepItems = true;
        options.setPurchaseDate = false;
        // Stores the options in the program's settings. init() removes only the wish-list and sort
        // sections, so they are read back here, not kept in memory.
        StoreMoveOptions(options);
        const MoveOptions stored = StoredMoveOptions();
        QCOMPARE(stored.region, 3);
        QCOMPARE(stored.location, QStringLiteral("Attic"));
        QVERIFY(!stored.newCoverArt);
        QVERIFY(stored.keepItems);
        QVERIFY(!stored.setPurchaseDate);
    }
};

RN_TEST_MAIN(TestWantList)
#include "tst_wantlist.moc"
