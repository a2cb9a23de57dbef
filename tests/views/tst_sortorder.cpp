/*
 * Tests the sort machinery of the collection views. SortChoices turns captions picked on several
 * levels into an SQL order line and writes and reads those picks in the settings.
 * HeaderClickSortOrder and HeaderSortedFields map grid column clicks to order lines and back, and
 * ApplyOrderLine reruns a BrowseQuery with a given line. The pure tests build SortChoices from
 * SortFieldsOf for one content kind. The database tests share the "sorting" collection, which
 * initTestCase opens and ViewsFixture fills once. init wipes the "Sort" settings section before
 * every test, so stored choices never leak from one test into the next.
 */
#include "TestSupport.h"
#include "ViewsFixture.h"

#include "core/GlobalFunctions.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbError.h"
#include "database/FbQuery.h"
#include "database/SortTitles.h"
#include "views/BrowseQuery.h"
#include "views/SortOrder.h"
#include "views/ViewDatasets.h"
#include "views/ViewFields.h"

// The sort levels and their stored choices, the order lines of the dialog and of header clicks,
// and SQL sorts on a real collection that survive searches and the reverse.
class TestSortOrder : public CollectionTest
{
    Q_OBJECT

    // The position of a caption in a level's list.
    static int positionOf(const SortChoices &choices, int level, int text)
    {
        // indexOf gives -1 for a caption the level lacks. From level 1 on the list starts with the
        // "(none)" entry, so the same caption sits one place higher there than at level 0.
        return int(choices.entries(level).indexOf(GetText(text)));
    }

    // Reads TITLE row by row in the query's current order, so comparing the list checks the sort.
    // The query must already be open for rowCount to count its rows.
    static QStringList titles(BrowseQuery &query)
    {
        QStringList list;
        for (int r = 0; r < query.rowCount(); ++r)
            list << query.fieldValue(r, QStringLiteral("TITLE")).toString();
        return list;
    }

    // What a search does to the SQL lines: rebuild them with its conditions, keeping the order line.
    static void search(BrowseQuery &query, const QStringList &conditions)
    {
        // beginRebuild restarts the lines from the base select of the query's view kind and hands
        // back the line to keep. endRebuild puts that line back after the conditions added in
        // between, which is why the order line survives a search.
        const QString kept = query.SQL.beginRebuild(BaseSelectLine(query.viewKind()));
        for (const QString &condition : conditions)
            query.SQL.addCondition(QStringLiteral("and"), condition);
        query.SQL.endRebuild(kept);
    }

    // The rows of a test that runs in both data modes.
    static void dataModes()
    {
        // Each data row runs the whole test once with setOnDemand(false) and once with
        // setOnDemand(true) on the shared movie query.
        QTest::addColumn<bool>("onDemand");
        QTest::newRow("normal") << false;
        QTest::newRow("on demand") << true;
    }

private slots:
    void initTestCase()
    {
        // A failing check in initTestCase stops every test function, so no later test runs against
        // a missing collection.
        QVERIFY(openCollection(QStringLiteral("sorting")));
        ViewsFixture::fill(*dm);
    }

    void cleanupTestCase() { closeCollection(); }

    // init runs before each test function and each data row. A readSettings call therefore finds
    // nothing stored unless the same test wrote it first.
    void init() { DeleteSettingSection(QStringLiteral("Sort")); }

    void fieldsAndDefaults_data()
    {
        // Columns: the caption text expected at level 0 when nothing is stored, the order line it
        // gives, and the number of sort fields of the content kind.
        QTest::addColumn<SortContent>("content");
        QTest::addColumn<int>("defaultText");
        QTest::addColumn<QString>("defaultLine");
        QTest::addColumn<int>("fieldCount");
        QTest::newRow("movies") << SortContent::Movies << 21 << "order by TITLESORT ASC" << 26;
        QTest::newRow("media") << SortContent::Media << 21 << "order by TITLESORT ASC" << 11;
        // Persons have no title: their first field, the name, is the default.
        QTest::newRow("persons") << SortContent::Persons << 117 << "order by NAME ASC" << 3;
        QTest::newRow("loans") << SortContent::Loans << 21 << "order by TITLESORT ASC" << 4;
        // Only the wish list's default sorts by an expression, lower(TITLE), instead of a
        // sort-title column.
        QTest::newRow("wish list") << SortContent::WishList << 21 << "order by lower(TITLE) ASC" << 7;
    }

    // Nothing stored: level 1 the default field ascending, levels 2 to 5 "(none)"; every list in
    // alphabetical order, the "(none)" entry first from level 2 on.
    void fieldsAndDefaults()
    {
        QFETCH(SortContent, content);
        QFETCH(int, defaultText);
        QFETCH(QString, defaultLine);
        QFETCH(int, fieldCount);
        SortChoices choices(SortFieldsOf(content));
        // "ds_Test" has no stored section after init, so every level falls back to its default.
        choices.readSettings(QStringLiteral("ds_Test"));

        QCOMPARE(choices.fields().size(), fieldCount);
        QCOMPARE(choices.position(0), positionOf(choices, 0, defaultText));
        QCOMPARE(choices.orderLine(), defaultLine);
        QStringList captions = choices.entries(0);
        QStringList alphabetical = captions;
        // The comparison ignores case, so the check requires the captions to be ordered
        // case-insensitively.
        std::sort(alphabetical.begin(), alphabetical.end(),
                  [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        QCOMPARE(captions, alphabetical);
        for (int level = 1; level < SortChoices::LevelCount; ++level) {
            // Every level after the first offers the same captions as level 0, behind one extra
            // "(none)" entry at position 0.
            QCOMPARE(choices.entries(level), QStringList{GetText(299)} + captions);
            QCOMPARE(choices.position(level), 0);
            QVERIFY(!choices.descending(level));
            // With "(none)" chosen there is no column, so the direction control stays off.
            QVERIFY(!choices.directionEnabled(level));
        }
        // Level 1 opens because level 0 holds a field; level 2 stays closed because level 1 is
        // "(none)".
        QVERIFY(choices.levelEnabled(1));
        QVERIFY(!choices.levelEnabled(2));
    }

    void captionsBecomeColumns_data()
    {
        QTest::addColumn<SortContent>("content");
        QTest::addColumn<int>("text");
        QTest::addColumn<QString>("column");
        // Each row picks one caption at level 0 and expects its column, or for the wish list title
        // its expression, as the only ascending key.
        QTest::newRow("movies: title") << SortContent::Movies << 21 << "TITLESORT";
        QTest::newRow("movies: original title") << SortContent::Movies << 54 << "ORIGTITLESORT";
        QTest::newRow("movies: year") << SortContent::Movies << 1403 << "PRODUCTIONYEAR";
        QTest::newRow("media: title") << SortContent::Media << 21 << "TITLESORT";
        QTest::newRow("media: date purchased") << SortContent::Media << 185 << "BUYDATE";
        QTest::newRow("loans: title") << SortContent::Loans << 21 << "TITLESORT";
        QTest::newRow("loans: due date") << SortContent::Loans << 160 << "LEND_RETURNDATE";
        QTest::newRow("wish list: title") << SortContent::WishList << 21 << "lower(TITLE)";
        QTest::newRow("wish list: theatre date") << SortContent::WishList << 175 << "THEATREDATE";
        QTest::newRow("wish list: comments") << SortContent::WishList << 162 << "COMMENT";
    }

    void captionsBecomeColumns()
    {
        QFETCH(SortContent, content);
        QFETCH(int, text);
        QFETCH(QString, column);
        SortChoices choices(SortFieldsOf(content));
        // Level 0 has no "(none)" entry, so the position found there is used directly.
        choices.setPosition(0, positionOf(choices, 0, text));
        QCOMPARE(choices.orderLine(), QStringLiteral("order by ") + column + QStringLiteral(" ASC"));
    }

    void fiveLevels()
    {
        SortChoices choices(SortFieldsOf(SortContent::Movies));
        // One caption text per level. The loop below makes levels 1 and 3 descending, giving ASC,
        // DESC, ASC, DESC, ASC.
        const int texts[] = {21, 1403, 186, 50, 1648};
        for (int level = 0; level < SortChoices::LevelCount; ++level) {
            // Levels are set in increasing order because each one opens only after the level
            // before it has a field.
            choices.setPosition(level, positionOf(choices, level, texts[level]));
            choices.setDescending(level, level % 2 == 1);
        }
        QCOMPARE(choices.orderLine(), QStringLiteral("order by TITLESORT ASC, PRODUCTIONYEAR DESC, USERRATING ASC, "
                                                     "STUDIO DESC, DATE_ADDED ASC"));
        // sortTexts holds one "COLUMN DIR" entry per level without the "order by" prefix;
        // orderLine joins these entries with ", ".
        QCOMPARE(choices.sortTexts(), (QStringList{"TITLESORT ASC", "PRODUCTIONYEAR DESC", "USERRATING ASC",
                                                   "STUDIO DESC", "DATE_ADDED ASC"}));
        QCOMPARE(choices.levels().size(), 5);
    }

    // A level opens only while the one before it has a field; a level that closes goes back to
    // "(none)", ascending.
    void cascade()
    {
        SortChoices choices(SortFieldsOf(SortContent::Movies));
        // The position is looked up in the level 2 list, so it includes the "(none)" offset.
        const int year = positionOf(choices, 2, 1403);
        choices.setPosition(2, year);
        // Setting a field on a closed level is ignored and leaves it at "(none)".
        QCOMPARE(choices.position(2), 0); // level 2 has no field yet
        QVERIFY(!choices.levelEnabled(2));

        // Counting upward, each set opens the next level, so all four levels take the field.
        // Counting downward, every level but 1 would still be closed when set.
        for (int level = 1; level < SortChoices::LevelCount; ++level) {
            choices.setPosition(level, year);
            choices.setDescending(level, true);
        }
        QVERIFY(choices.levelEnabled(4));
        QVERIFY(choices.directionEnabled(4));
        // The same column chosen on levels 1 to 4 still counts as four separate levels, so
        // duplicates are not merged.
        QCOMPARE(choices.levels().size(), 5);

        // Choosing "(none)" at level 1 closes every level after it too and resets them all to
        // ascending.
        choices.setPosition(1, 0);
        for (int level = 1; level < SortChoices::LevelCount; ++level) {
            QCOMPARE(choices.position(level), 0);
            QVERIFY(!choices.descending(level));
        }
        QVERIFY(choices.levelEnabled(1));
        QVERIFY(!choices.levelEnabled(2));
        QCOMPARE(choices.orderLine(), QStringLiteral("order by TITLESORT ASC"));
        // A level without a field has no direction to choose.
        choices.setDescending(1, true);
        QVERIFY(!choices.descending(1));
        // A position outside a list changes nothing.
        choices.setPosition(0, int(choices.entries(0).size()));
        QCOMPARE(choices.position(0), positionOf(choices, 0, 21));
    }

    void clearAll()
    {
        SortChoices choices(SortFieldsOf(SortContent::Media));
        // Level 0 gets a non-default caption sorted descending and level 1 a second caption, so
        // clearAll has several choices to undo.
        choices.setPosition(0, positionOf(choices, 0, 51));
        choices.setDescending(0, true);
        choices.setPosition(1, positionOf(choices, 1, 169));
        choices.clearAll();
        // After clearAll only the default field at level 0 remains, ascending.
        QCOMPARE(choices.orderLine(), QStringLiteral("order by TITLESORT ASC"));
        QCOMPARE(choices.position(1), 0);
        QVERIFY(!choices.levelEnabled(2));
    }

    void storedChoices()
    {
        const QString source = QStringLiteral("ds_Media");
        {
            SortChoices choices(SortFieldsOf(SortContent::Media));
            choices.setPosition(0, positionOf(choices, 0, 51));
            choices.setDescending(0, true);
            choices.setPosition(1, positionOf(choices, 1, 169));
            // The picks are stored under "Sort\\" plus the source name. As the reads below show,
            // the key numbers are the level plus one: Sort2 holds level 1's position and Type1
            // holds level 0's direction.
            choices.writeSettings(source);
        }
        QCOMPARE(ReadSettingInteger(QStringLiteral("Sort2"), QStringLiteral("Sort\\ds_Media"), -1),
                 positionOf(SortChoices(SortFieldsOf(SortContent::Media)), 1, 169));
        QVERIFY(ReadSettingBool(QStringLiteral("Type1"), QStringLiteral("Sort\\ds_Media"), false));
        SortChoices read(SortFieldsOf(SortContent::Media));
        read.readSettings(source);
        QCOMPARE(read.orderLine(), QStringLiteral("order by LOCATION DESC, SEQNUMBER ASC"));
        // Each list keeps its own choices.
        SortChoices other(SortFieldsOf(SortContent::Media));
        // A different source name has its own section, which holds nothing, so it reads back the
        // default.
        other.readSettings(QStringLiteral("ds_Other"));
        QCOMPARE(other.orderLine(), QStringLiteral("order by TITLESORT ASC"));
    }

    // Hand-edited or stale settings: a position outside its list keeps the default, and a level
    // behind an unused one is dropped.
    void unusableStoredChoices()
    {
        const QString section = QStringLiteral("Sort\\ds_Person");
        // Persons have three fields, so 99 lies outside level 0's list and the default name stays.
        WriteSettingInteger(QStringLiteral("Sort1"), section, 99);
        // Level 1 stored as "(none)" closes everything after it, so the field and direction stored
        // for level 2 are dropped.
        WriteSettingInteger(QStringLiteral("Sort2"), section, 0);
        WriteSettingInteger(QStringLiteral("Sort3"), section, 1);
        WriteSettingBool(QStringLiteral("Type3"), section, true);
        // A text stored where a position belongs; the expected line shows it changes nothing
        // either.
        WriteSettingString(QStringLiteral("Sort4"), section, QStringLiteral("many"));
        SortChoices choices(SortFieldsOf(SortContent::Persons));
        choices.readSettings(QStringLiteral("ds_Person"));
        QCOMPARE(choices.orderLine(), QStringLiteral("order by NAME ASC"));
        QCOMPARE(choices.position(2), 0);
        QVERIFY(!choices.descending(2));
    }

    void userViewLevels_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("two levels with a gap")
            << QStringList{"TITLESORT ASC", "", "SEQNUMBER DESC"} << QStringList{"TITLESORT ASC", "", "", "", ""};
        // Column and direction are matched regardless of case and come back upper case.
        QTest::newRow("descending, lower case") << QStringList{"productionyear desc", "TITLESORT ASC"}
                                                << QStringList{"PRODUCTIONYEAR DESC", "TITLESORT ASC", "", "", ""};
        // An unknown column at level 0 falls back to the default title sort while the level after
        // it is still kept.
        QTest::newRow("a column the fields lack")
            << QStringList{"NOSUCHCOLUMN DESC", "STUDIO ASC"} << QStringList{"TITLESORT ASC", "STUDIO ASC", "", "", ""};
        QTest::newRow("none stored") << QStringList{} << QStringList{"TITLESORT ASC", "", "", "", ""};
    }

    // The view dialog's SORT1 … SORT5 in and out.
    void userViewLevels()
    {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, texts);
        SortChoices choices(SortFieldsOf(SortContent::Movies));
        choices.preselect(stored);
        QCOMPARE(choices.sortTexts(), texts);
    }

    void headerClicks_data()
    {
        QTest::addColumn<ViewKind>("kind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("current");
        // The click result is optional; an empty expected string stands for no result, through
        // value_or below.
        QTest::addColumn<QString>("expected"); // empty: the click does not sort
        const ViewKind movies = ViewKind::Movies;
        const ViewKind media = ViewKind::Media;
        // The hours column sorts by its MOVIETIME source, with a bare TITLESORT as the second key.
        QTest::newRow("length, first click") << movies << "MOVIETIME_HOURS"
                                             << "order by TITLESORT ASC"
                                             << "order by MOVIETIME ASC, TITLESORT";
        // Clicking the column that already leads the current line flips its direction, and the
        // next click flips it back.
        QTest::newRow("length, second click") << movies << "MOVIETIME_HOURS"
                                              << "order by MOVIETIME ASC, TITLESORT"
                                              << "order by MOVIETIME DESC, TITLESORT";
        QTest::newRow("length, third click") << movies << "MOVIETIME_HOURS"
                                             << "order by MOVIETIME DESC, TITLESORT"
                                             << "order by MOVIETIME ASC, TITLESORT";
        // Title sorts by TITLESORT alone. With no current line the first click is ascending, and
        // clicking again on an ascending title line gives descending.
        QTest::newRow("title: no second key") << movies << "TITLE"
                                              << ""
                                              << "order by TITLESORT ASC";
        QTest::newRow("title again") << movies << "TITLE"
                                     << "order by TITLESORT ASC"
                                     << "order by TITLESORT DESC";
        // A click on a column other than the one leading the current line always starts ascending.
        QTest::newRow("another column starts ascending") << movies << "PRODUCTIONYEAR"
                                                         << "order by TITLESORT ASC"
                                                         << "order by PRODUCTIONYEAR ASC, TITLESORT";
        QTest::newRow("icon: the media type") << movies << "ICON_BLOB"
                                              << ""
                                              << "order by MEDIATYPE_TEXT ASC, TITLESORT";
        // In the media kind the results below carry no TITLESORT second key.
        QTest::newRow("media: the media type's key") << media << "MEDIATYPE_TEXT"
                                                     << ""
                                                     << "order by MEDIATYPE_ID ASC";
        QTest::newRow("media: borrower") << media << "LENDTO"
                                         << ""
                                         << "order by LEND_ID ASC";
        QTest::newRow("loan alert") << movies << "LENDALERT"
                                    << ""
                                    << "order by LENDDATE ASC, TITLESORT";
        QTest::newRow("watched") << movies << "WATCHED_ALERT"
                                 << ""
                                 << "order by WATCHED ASC, TITLESORT";
        QTest::newRow("media: length") << media << "MEDIATIME_TEXT"
                                       << ""
                                       << "order by MEDIATIME ASC";
        QTest::newRow("original title") << movies << "ORIGTITLE"
                                        << ""
                                        << "order by ORIGTITLESORT ASC";
        QTest::newRow("plain column") << movies << "SEQNUMBER"
                                      << ""
                                      << "order by SEQNUMBER ASC";
        // Calculated columns the database has no column of: their stored source sorts.
        QTest::newRow("release year") << movies << "RELEASEYEAR"
                                      << ""
                                      << "order by RELEASEDATE ASC, TITLESORT";
        QTest::newRow("theatre date text") << movies << "THEATERDATE_TEXT"
                                           << ""
                                           << "order by THEATERDATE ASC, TITLESORT";
        QTest::newRow("3D") << movies << "THREED_ALERT"
                            << ""
                            << "order by THREED_ENABLED ASC, TITLESORT";
        QTest::newRow("movies: borrower") << movies << "LENDTO"
                                          << ""
                                          << "order by LEND_ID ASC";
        // Director, genres and writer give no order line, so clicking their headers leaves the
        // sort unchanged.
        QTest::newRow("director") << movies << "DIRECTOR"
                                  << ""
                                  << "";
        QTest::newRow("genres") << movies << "GENRES"
                                << ""
                                << "";
        QTest::newRow("writer") << movies << "WRITER"
                                << ""
                                << "";
    }

    void headerClicks()
    {
        QFETCH(ViewKind, kind);
        QFETCH(QString, field);
        QFETCH(QString, current);
        QFETCH(QString, expected);
        // The three inputs are the view kind, the clicked field name and the current order line;
        // nullopt is turned into an empty string so it can be compared.
        QCOMPARE(HeaderClickSortOrder(kind, field, current).value_or(QString()), expected);
    }

    // The columns that show the mark of an order line: those whose click gives it.
    void sortMarks()
    {
        // HeaderSortedFields returns the fields whose click would produce the given line, and sets
        // the flag from its direction.
        const QStringList fields = ViewFieldNames(ViewKind::Movies);
        bool descending = false;
        QCOMPARE(HeaderSortedFields(ViewKind::Movies, fields, QStringLiteral("order by TITLESORT DESC"), &descending),
                 (QStringList{"TITLE", "TITLESORT"}));
        QVERIFY(descending);
        QCOMPARE(HeaderSortedFields(ViewKind::Movies, fields, QStringLiteral("order by MOVIETIME ASC, TITLESORT"),
                                    &descending),
                 (QStringList{"MOVIETIME", "MOVIETIME_HOURS"}));
        QVERIFY(!descending);
        // A line with two full keys matches no header click, so no column shows a mark.
        QVERIFY(HeaderSortedFields(ViewKind::Movies, fields, QStringLiteral("order by TITLESORT ASC, SEQNUMBER ASC"),
                                   &descending)
                    .isEmpty());

        // GridSortField maps a shown column to the column it sorts by. A text column sorts by its
        // source date where the kind has one.
        QCOMPARE(GridSortField(ViewKind::Movies, QStringLiteral("TITLE")), QStringLiteral("TITLESORT"));
        QCOMPARE(GridSortField(ViewKind::Media, QStringLiteral("TITLE")), QStringLiteral("TITLESORT"));
        QCOMPARE(GridSortField(ViewKind::Movies, QStringLiteral("RELEASEDATE_TEXT")), QStringLiteral("RELEASEDATE"));
        // The movies kind has no loan date column: its text sorts by itself.
        QCOMPARE(GridSortField(ViewKind::Movies, QStringLiteral("LENDDATE_TEXT")), QStringLiteral("LENDDATE_TEXT"));
        QCOMPARE(GridSortField(ViewKind::Persons, QStringLiteral("NAME")), QStringLiteral("NAME"));
        // GridSortedFields lists the sort column first, then the shown columns that sort by it.
        QCOMPARE(GridSortedFields(ViewKind::Movies, QStringLiteral("TITLESORT")), (QStringList{"TITLESORT", "TITLE"}));
    }

    void sortSurvivesSearchAndTheReverse_data() { dataModes(); }

    void sortSurvivesSearchAndTheReverse()
    {
        QFETCH(bool, onDemand);
        // qry_Movie is shared by the tests. Resetting its lines to the base select and the
        // built-in order line drops whatever an earlier test or data row left behind.
        BrowseQuery &query = ViewDatasetsOf(*dm).qry_Movie;
        query.setOnDemand(onDemand);
        query.SQL.reset(BaseSelectLine(ViewKind::Movies), BuiltInOrderLine(ViewKind::Movies));
        // ApplyOrderLine puts the new order line in place and opens the query, so its rows can be
        // read right after.
        ApplyOrderLine(query, QStringLiteral("order by TITLESORT DESC"));
        QCOMPARE(titles(query), (QStringList{"Gamma", "Delta", "Beta", "Alpha"}));

        // A search keeps the order line.
        search(query, {QStringLiteral("lower(TITLE) like '%ta%'")});
        // Rebuilding the lines for a search does not reopen the query, so Open is called here.
        query.Open();
        QCOMPARE(query.SQL.lines(), (QStringList{BaseSelectLine(ViewKind::Movies), "where lower(TITLE) like '%ta%'",
                                                 "order by TITLESORT DESC"}));
        QCOMPARE(titles(query), (QStringList{"Delta", "Beta"}));

        // A sort keeps the search's conditions.
        ApplyOrderLine(query, QStringLiteral("order by MOVIETIME ASC, TITLESORT"));
        QCOMPARE(query.SQL.lines(), (QStringList{BaseSelectLine(ViewKind::Movies), "where lower(TITLE) like '%ta%'",
                                                 "order by MOVIETIME ASC, TITLESORT"}));
        QCOMPARE(titles(query), (QStringList{"Beta", "Delta"}));

        // A list without an order line gets one; its condition stays.
        query.SQL.setLines({BaseSelectLine(ViewKind::Movies), QStringLiteral("where MOVIETIME > 50")});
        ApplyOrderLine(query, QStringLiteral("order by MOVIETIME DESC, TITLESORT"));
        QCOMPARE(titles(query), (QStringList{"Delta", "Beta"}));

        // A line the engine rejects closes the query and says why.
        QVERIFY_THROWS_EXCEPTION(FbError, ApplyOrderLine(query, QStringLiteral("order by NOSUCHCOLUMN ASC")));
        QVERIFY(!query.Active());
        // Closing leaves the shared query closed for the next data row and the next test.
        query.Close();
    }

    // Sort titles are lower case, so sorting by the title ignores letter case whichever way the
    // titles are written.
    void titleSortIgnoresCase_data() { dataModes(); }

    void titleSortIgnoresCase()
    {
        QFETCH(bool, onDemand);
        FbConnection &db = dm->MainConnection;
        // Titles in mixed case, one beginning with an upper-case article, so neither case nor the
        // article may decide the order.
        const QStringList written = {"zebra crossing", "Apple", "THE BIG ONE", "banana split", "Cherry"};
        for (int i = 0; i < written.size(); ++i) {
            const QString title = written.at(i);
            // Media IDs from 50 and movie IDs from 150 keep these rows apart from the fixture's;
            // the search on MOVIE_ID >= 150 below finds exactly these five. MakeSortTitle gets
            // "the" as its article list, and "THE BIG ONE" is expected among the b titles.
            FbQuery::execute(db, QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE, TITLESORT) values (%1, %2, %3)")
                                     .arg(50 + i)
                                     .arg(QuotedStr(title), QuotedStr(MakeSortTitle(title, {"the"}))));
            FbQuery::execute(db, QStringLiteral("insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, TITLESORT) "
                                                "values (%1, %2, 1, %3, %4)")
                                     .arg(50 + i)
                                     .arg(150 + i)
                                     .arg(QuotedStr(title), QuotedStr(MakeSortTitle(title, {"the"}))));
        }
        BrowseQuery &query = ViewDatasetsOf(*dm).qry_Movie;
        query.setOnDemand(onDemand);
        // An empty order line to start with; the search keeps it, and ApplyOrderLine then sets the
        // default line from a SortChoices with nothing stored.
        query.SQL.reset(BaseSelectLine(ViewKind::Movies), QString());
        search(query, {QStringLiteral("MOVIE_ID >= 150")});
        SortChoices choices(SortFieldsOf(SortContent::Movies));
        ApplyOrderLine(query, choices.orderLine());
        QCOMPARE(titles(query), (QStringList{"Apple", "banana split", "THE BIG ONE", "Cherry", "zebra crossing"}));
        // The current line sorts the title ascending, so the title click gives the descending
        // line. That click always yields a line, as headerClicks shows, so the optional is
        // dereferenced directly.
        ApplyOrderLine(query, *HeaderClickSortOrder(ViewKind::Movies, QStringLiteral("TITLE"), query.SQL.lastLine()));
        QCOMPARE(titles(query), (QStringList{"zebra crossing", "Cherry", "THE BIG ONE", "banana split", "Apple"}));
        query.Close();

        // The wish list has no sort titles: its titles sort lower-cased.
        for (int i = 0; i < written.size(); ++i)
            FbQuery::execute(db, QStringLiteral("insert into WANTLIST (AUTOINDEX, PRIORITY, TITLE) values (%1, 1, %2)")
                                     .arg(i + 1)
                                     .arg(QuotedStr(written.at(i))));
        // The default wish list line sorts by lower(TITLE). With no article handling there, "THE
        // BIG ONE" falls under t, after "Cherry".
        const QString wishListOrder = SortChoices(SortFieldsOf(SortContent::WishList)).orderLine();
        QCOMPARE(SelectColumn(db, QStringLiteral("select TITLE from WANTLIST ") + wishListOrder),
                 (QStringList{"Apple", "banana split", "Cherry", "THE BIG ONE", "zebra crossing"}));
        // Undoes every insert, so the second data row starts from the fixture data again.
        // Otherwise its MOVIE_ID >= 150 search would also find the first run's rows.
        db.rollbackRetaining();
    }
};

RN_TEST_MAIN(TestSortOrder)
#include "tst_sortorder.moc"
