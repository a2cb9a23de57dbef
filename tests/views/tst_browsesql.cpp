/*
 * Checks, without a database, the helpers behind the browse views. BrowseSqlLines holds a browse
 * statement as a list of lines (a select line, condition lines, an order line) and must keep its
 * order line through rebuilds and sorts. PlanBrowseStatements turns such lines into a keys
 * statement and a count statement for one view kind. The layout helpers turn a GridLayout into
 * stored text and back, and the remaining helpers give thumbnail sizes, record-count texts and
 * cell texts. Each slot builds its own objects, so the only shared state is what initTestCase sets
 * up: the loaded language texts and the en_US default locale.
 */
#include "TestSupport.h"

#include "core/Translations.h"
#include "views/BrowseSql.h"
#include "views/CalculatedFields.h"
#include "views/ViewFields.h"

// The rules of the browse views that need no database: the SQL line model, how a browse
// statement is run, the stored layout text, thumbnail sizes and the record-count text.
class TestBrowseSql : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this once before every other slot; the English nouns and number formats expected
    // below rely on both settings.
    void initTestCase()
    {
        // A failure here stops QtTest from running any test function, so a missing translation
        // shows up once instead of as many failed text comparisons.
        QCOMPARE(LoadLanguageTexts(), TranslationLoad::Loaded);
        // This fixes the default locale so the expected texts are checked against one known locale
        // rather than the machine's.
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    }

    // An empty result of a narrowed view means "nothing matched" rather than "nothing there yet".
    void narrowing()
    {
        const QString base = BaseSelectLine(ViewKind::Movies);
        const QString order = QStringLiteral("order by TITLESORT ASC");
        // This select line carries its own where clause inside a subquery, so narrows must also
        // find a condition on the select line, not only on a separate "where" line.
        const QString duplicates = QStringLiteral(" select * from MOVIE_EXTENDED_VIEW where IMDBID in ( select IMDBID "
                                                  "from MOVIE group by IMDBID having count (*) > 1 )");
        // Each case pairs a line list with the expected narrows() result. A "first 5" limit with
        // an order line still counts as not narrowing, and so does an empty list.
        const struct
        {
            QStringList lines;
            bool narrows;
        } cases[] = {
            {{}, false},
            {{base}, false},
            {{base, order}, false},
            {{LimitSelectLine(ViewKind::Movies, 5), order}, false},
            {{base, QStringLiteral("where WATCHED = 1")}, true}, // a condition without order line
            {{base, QStringLiteral("where WATCHED = 1"), order}, true},
            {{duplicates, order}, true}, // a search's select line with its own condition
        };
        for (const auto &c : cases) {
            BrowseSqlLines sql;
            sql.setLines(c.lines);
            // The message joins the lines with " | ", so a failing case names its input.
            QVERIFY2(sql.narrows() == c.narrows, qPrintable(c.lines.join(QLatin1String(" | "))));
        }
    }

    // Whatever joiner is passed for the first condition, that condition is written with "where".
    // Later conditions keep their joiner, and the order line stays last.
    void rebuildKeepsTheOrderLine()
    {
        BrowseSqlLines sql;
        sql.reset(BaseSelectLine(ViewKind::Movies), QStringLiteral("order by PRODUCTIONYEAR DESC"));
        // The "and" joiner is dropped here because this is the first condition, so the line reads
        // "where WATCHED = 1".
        sql.addCondition(QStringLiteral("and"), QStringLiteral("WATCHED = 1"));
        sql.addCondition(QStringLiteral("and"), QStringLiteral("SEASON = 2"));
        QCOMPARE(sql.lines(),
                 (QStringList{QStringLiteral("select * from MOVIE_EXTENDED_VIEW"), QStringLiteral("where WATCHED = 1"),
                              QStringLiteral("and SEASON = 2"), QStringLiteral("order by PRODUCTIONYEAR DESC")}));

        // beginRebuild swaps in the new select line, drops the old conditions and returns the
        // order line that endRebuild must put back. After it, the next condition counts as the
        // first again.
        const QString kept = sql.beginRebuild(LimitSelectLine(ViewKind::Movies, 25));
        QVERIFY(sql.isFirstCondition());
        // As with "and" above, this first "or" becomes "where", and the second call below keeps
        // its "or".
        sql.addCondition(QStringLiteral("or"), QStringLiteral("lower(TITLE) like '%x%'"));
        sql.addCondition(QStringLiteral("or"), QStringLiteral("lower(TAGLINE) like '%x%'"));
        // Passing back the value that beginRebuild returned is what puts "order by PRODUCTIONYEAR
        // DESC" last again; without it the list would end with the last condition.
        sql.endRebuild(kept);

        QCOMPARE(sql.lines(), (QStringList{QStringLiteral("select first 25 * from MOVIE_EXTENDED_VIEW"),
                                           QStringLiteral("where lower(TITLE) like '%x%'"),
                                           QStringLiteral("or lower(TAGLINE) like '%x%'"),
                                           QStringLiteral("order by PRODUCTIONYEAR DESC")}));
        // A second rebuild (say "Show All") still ends with the same order line.
        sql.endRebuild(sql.beginRebuild(BaseSelectLine(ViewKind::Movies)));
        // The base select line replaces the limited one, and both conditions are gone, leaving
        // only the select line and the kept order line.
        QCOMPARE(sql.lines(), (QStringList{QStringLiteral("select * from MOVIE_EXTENDED_VIEW"),
                                           QStringLiteral("order by PRODUCTIONYEAR DESC")}));
    }

    void sortingReplacesOnlyTheOrderLine()
    {
        BrowseSqlLines sql;
        // The order line is given in upper case with leading spaces; orderLine() still finds it
        // and returns it unchanged.
        sql.setLines({BaseSelectLine(ViewKind::Media), QStringLiteral("where LOCATION = 'A'"),
                      QStringLiteral("  ORDER BY TITLESORT ASC")});
        QCOMPARE(sql.orderLine(), QStringLiteral("  ORDER BY TITLESORT ASC"));
        // Only the last line changes; the select line and the condition stay in place.
        sql.replaceOrderLine(QStringLiteral("order by SEQNUMBER DESC"));
        QCOMPARE(sql.lines(), (QStringList{BaseSelectLine(ViewKind::Media), QStringLiteral("where LOCATION = 'A'"),
                                           QStringLiteral("order by SEQNUMBER DESC")}));

        // Without an order line the condition stays: the new order line is added after it.
        sql.setLines({BaseSelectLine(ViewKind::Media), QStringLiteral("where LOCATION = 'A'")});
        // With no order line present, orderLine() returns an empty text.
        QVERIFY(sql.orderLine().isEmpty());
        sql.replaceOrderLine(QStringLiteral("order by TITLESORT ASC"));
        // Select, condition and the new order line: three lines, so the order line was appended
        // rather than put in place of the condition.
        QCOMPARE(sql.count(), 3);
        QCOMPARE(sql.line(1), QStringLiteral("where LOCATION = 'A'"));

        // A rebuild of a list without an order line adds none.
        sql.setLines({BaseSelectLine(ViewKind::Media), QStringLiteral("where LOCATION = 'A'")});
        // beginRebuild returns an empty order line here, and endRebuild with it appends nothing,
        // so only the new select line is left.
        sql.endRebuild(sql.beginRebuild(BaseSelectLine(ViewKind::Media)));
        QCOMPARE(sql.lines(), QStringList{BaseSelectLine(ViewKind::Media)});
    }

    // One row per view kind: its select line, that line limited to 3 rows, its built-in order
    // line, its data source name, the int value the enum must have and its key column.
    void kindLines_data()
    {
        QTest::addColumn<ViewKind>("kind");
        QTest::addColumn<QString>("select");
        QTest::addColumn<QString>("limited");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("dataSource");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("key");
        QTest::newRow("movies") << ViewKind::Movies << "select * from MOVIE_EXTENDED_VIEW"
                                << "select first 3 * from MOVIE_EXTENDED_VIEW"
                                << "order by TITLESORT ASC"
                                << "ds_Movie" << 10 << "MOVIE_ID";
        QTest::newRow("media") << ViewKind::Media << "select * from MEDIA"
                               << "select first 3 * from MEDIA"
                               << "order by TITLESORT ASC"
                               << "ds_Media" << 20 << "MEDIA_ID";
        QTest::newRow("persons") << ViewKind::Persons << "select * from PERSON"
                                 << "select first 3 * from PERSON"
                                 << "order by NAME ASC"
                                 << "ds_Person" << 30 << "PERSON_ID";
    }

    // LimitSelectLine with 0 gives the plain select line, so a zero limit means no limit at all.
    void kindLines()
    {
        QFETCH(ViewKind, kind);
        QFETCH(QString, select);
        QFETCH(QString, limited);
        QFETCH(QString, order);
        QFETCH(QString, dataSource);
        QFETCH(int, number);
        QFETCH(QString, key);
        QCOMPARE(BaseSelectLine(kind), select);
        QCOMPARE(LimitSelectLine(kind, 3), limited);
        QCOMPARE(LimitSelectLine(kind, 0), select);
        QCOMPARE(BuiltInOrderLine(kind), order);
        QCOMPARE(DataSourceName(kind), dataSource);
        // The stored number names the kind and nothing else does.
        QCOMPARE(int(kind), number);
        // ViewKindOfNumber maps the stored int back to the kind, wrapped in std::optional.
        QCOMPARE(ViewKindOfNumber(number), std::optional<ViewKind>(kind));
        QCOMPARE(FactsOf(kind).keyColumn, key);
        // The key statement's column list ends with the key column; for movies the planned keys
        // statement below selects "MEDIA_ID, MOVIE_ID".
        QCOMPARE(FactsOf(kind).keyStatementColumns.constLast(), key);
        // None of these values is a kind: zero, the kind's number plus 5, 40 and a negative number
        // all give an empty optional.
        for (const int other : {0, number + 5, 40, -10})
            QVERIFY(!ViewKindOfNumber(other));
    }

    // Each row gives the browse lines of one kind and the expected keys statement, count statement
    // and row limit. The lines are joined with "\n". Which table the keys statement reads from
    // depends on the columns the condition and order lines use.
    void planBrowseStatements_data()
    {
        QTest::addColumn<ViewKind>("kind");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("keysSql");
        QTest::addColumn<QString>("countSql");
        QTest::addColumn<int>("limit");

        // Every column used lives in MOVIE, so both statements read MOVIE alone. The keys
        // statement keeps the order line, the count statement drops it, and the limit is 0.
        QTest::newRow("movies, unfiltered: the table alone")
            << ViewKind::Movies << QStringList{"select * from MOVIE_EXTENDED_VIEW", "order by TITLESORT ASC"}
            << "select MEDIA_ID, MOVIE_ID from MOVIE\norder by TITLESORT ASC"
            << "select MOVIE_ID from MOVIE" << 0;
        // Both order columns, MOVIETIME and TITLESORT, are MOVIE's, so a list of several columns
        // still reads MOVIE alone.
        QTest::newRow("movies, several MOVIE columns")
            << ViewKind::Movies
            << QStringList{"select * from MOVIE_EXTENDED_VIEW", "order by MOVIETIME DESC, TITLESORT"}
            << "select MEDIA_ID, MOVIE_ID from MOVIE\norder by MOVIETIME DESC, TITLESORT"
            << "select MOVIE_ID from MOVIE" << 0;
        // %1 takes the extra columns the statement needs: MEDIA columns are aliased to their own
        // name, and MOVIE columns are qualified, as in "MOVIE.TITLESORT, MEDIA.LEND_ID as
        // LEND_ID".
        const QString withMedium =
            QStringLiteral("(select MOVIE.MEDIA_ID, MOVIE.MOVIE_ID, %1 from MOVIE left outer join "
                           "MEDIA on MEDIA.MEDIA_ID = MOVIE.MEDIA_ID) MOVIE_EXTENDED_VIEW");
        // The "first 25" moves into the keys statement and is reported as limit 25, while the
        // count statement has no "first" and counts every matching row.
        QTest::newRow("movies, limited") << ViewKind::Movies
                                         << QStringList{"select first 25 * from MOVIE_EXTENDED_VIEW",
                                                        "order by SEQNUMBER DESC"}
                                         << "select first 25 MEDIA_ID, MOVIE_ID from " +
                                                withMedium.arg("MEDIA.SEQNUMBER as SEQNUMBER") +
                                                "\norder by SEQNUMBER DESC"
                                         << "select MOVIE_ID from " + withMedium.arg("MEDIA.SEQNUMBER as SEQNUMBER")
                                         << 25;
        // Ordering by the medium's SEQNUMBER alone is enough to join MEDIA, and only that column
        // is added to the derived table.
        QTest::newRow("movies, a medium's column in the order: MOVIE with MEDIA")
            << ViewKind::Movies << QStringList{"select * from MOVIE_EXTENDED_VIEW", "order by SEQNUMBER DESC"}
            << "select MEDIA_ID, MOVIE_ID from " + withMedium.arg("MEDIA.SEQNUMBER as SEQNUMBER") +
                   "\norder by SEQNUMBER DESC"
            << "select MOVIE_ID from " + withMedium.arg("MEDIA.SEQNUMBER as SEQNUMBER") << 0;
        // TITLESORT is added to the derived table as well, because the order line needs it once
        // the query no longer reads MOVIE directly.
        QTest::newRow("movies, filtered by a medium's column: MOVIE with MEDIA")
            << ViewKind::Movies
            << QStringList{"select * from MOVIE_EXTENDED_VIEW", "where LEND_ID >= 0 or LEND_ID is null",
                           "order by TITLESORT ASC"}
            << "select MEDIA_ID, MOVIE_ID from " + withMedium.arg("MOVIE.TITLESORT, MEDIA.LEND_ID as LEND_ID") +
                   "\nwhere LEND_ID >= 0 or LEND_ID is null\norder by TITLESORT ASC"
            << "select MOVIE_ID from " + withMedium.arg("MOVIE.TITLESORT, MEDIA.LEND_ID as LEND_ID") +
                   "\nwhere LEND_ID >= 0 or LEND_ID is null"
            << 0;
        // Same derived table, but read from MEDIA first with a left outer join to MOVIE; rows
        // without a movie are dropped by the "is not null" test.
        const QString mediumFirst = QStringLiteral(
            "(select MOVIE.MEDIA_ID, MOVIE.MOVIE_ID, %1 from MEDIA left outer join MOVIE on MOVIE.MEDIA_ID = "
            "MEDIA.MEDIA_ID where MOVIE.MOVIE_ID is not null) MOVIE_EXTENDED_VIEW");
        // The expected plan for a medium's column compared with a constant reads MEDIA first, with
        // both DATE_ADDED and the order column SEQNUMBER listed.
        QTest::newRow("movies, a medium's column compared with a constant: MEDIA first")
            << ViewKind::Movies
            << QStringList{"select * from MOVIE_EXTENDED_VIEW", "where DATE_ADDED > CURRENT_TIMESTAMP-60",
                           "order by SEQNUMBER DESC"}
            << "select MEDIA_ID, MOVIE_ID from " +
                   mediumFirst.arg("MEDIA.DATE_ADDED as DATE_ADDED, MEDIA.SEQNUMBER as SEQNUMBER") +
                   "\nwhere DATE_ADDED > CURRENT_TIMESTAMP-60\norder by SEQNUMBER DESC"
            << "select MOVIE_ID from " +
                   mediumFirst.arg("MEDIA.DATE_ADDED as DATE_ADDED, MEDIA.SEQNUMBER as SEQNUMBER") +
                   "\nwhere DATE_ADDED > CURRENT_TIMESTAMP-60"
            << 0;
        // A lookup text column sends both statements to the full view; here the count statement is
        // the original lines joined, with the order line kept.
        QTest::newRow("movies, a lookup's column: the view")
            << ViewKind::Movies
            << QStringList{"select * from MOVIE_EXTENDED_VIEW", "where lower(COUNTRY_TEXT) = 'chad'",
                           "order by TITLESORT ASC"}
            << "select MEDIA_ID, MOVIE_ID from MOVIE_EXTENDED_VIEW\nwhere lower(COUNTRY_TEXT) = 'chad'\norder by "
               "TITLESORT ASC"
            << "select * from MOVIE_EXTENDED_VIEW\nwhere lower(COUNTRY_TEXT) = 'chad'\norder by TITLESORT ASC" << 0;
        // MOVIE is given the view's name as its alias, so the correlated reference
        // MOVIE_EXTENDED_VIEW.MOVIE_ID inside the exists subquery still resolves.
        QTest::newRow("movies, a linked table's condition: MOVIE under the view's name")
            << ViewKind::Movies
            << QStringList{"select * from MOVIE_EXTENDED_VIEW",
                           "where exists (select 1 from GENRE where GENRE.MOVIE_ID = MOVIE_EXTENDED_VIEW.MOVIE_ID)",
                           "order by TITLESORT ASC"}
            << "select MEDIA_ID, MOVIE_ID from MOVIE MOVIE_EXTENDED_VIEW\nwhere exists (select 1 from GENRE where "
               "GENRE.MOVIE_ID = MOVIE_EXTENDED_VIEW.MOVIE_ID)\norder by TITLESORT ASC"
            << "select MOVIE_ID from MOVIE MOVIE_EXTENDED_VIEW\nwhere exists (select 1 from GENRE where "
               "GENRE.MOVIE_ID = MOVIE_EXTENDED_VIEW.MOVIE_ID)"
            << 0;
        // A column name inside a quoted text is not taken as a column, so MOVIE alone is read.
        QTest::newRow("movies, a column's name in a text is no column")
            << ViewKind::Movies
            << QStringList{"select * from MOVIE_EXTENDED_VIEW", "where lower(TITLE) = 'country_text'",
                           "order by TITLESORT ASC"}
            << "select MEDIA_ID, MOVIE_ID from MOVIE\nwhere lower(TITLE) = 'country_text'\norder by TITLESORT ASC"
            << "select MOVIE_ID from MOVIE\nwhere lower(TITLE) = 'country_text'" << 0;
        // The condition on the select line goes into both statements, and the select line's
        // leading space is not carried over.
        QTest::newRow("movies, condition on the select line (Find All)")
            << ViewKind::Movies
            << QStringList{" select * from MOVIE_EXTENDED_VIEW where STUDIO = 'A'", "order by TITLESORT ASC"}
            << "select MEDIA_ID, MOVIE_ID from MOVIE where STUDIO = 'A'\norder by TITLESORT ASC"
            << "select MOVIE_ID from MOVIE where STUDIO = 'A'" << 0;
        // The table name keeps its case in the keys statement, and the count statement is the
        // original lines joined unchanged.
        QTest::newRow("media") << ViewKind::Media << QStringList{"SELECT * FROM media", "order by TITLESORT ASC"}
                               << "select MEDIA_ID from media\norder by TITLESORT ASC"
                               << "SELECT * FROM media\norder by TITLESORT ASC" << 0;
        // Unlike the movie plan, the persons count statement keeps "first 25 *" and the order line
        // as given.
        QTest::newRow("persons, limited")
            << ViewKind::Persons << QStringList{"select first 25 * from PERSON", "order by NAME ASC"}
            << "select first 25 PERSON_ID from PERSON\norder by NAME ASC"
            << "select first 25 * from PERSON\norder by NAME ASC" << 25;
        // An expected empty keys statement marks the cases from here to the end; each time the
        // count statement is the line as written.
        QTest::newRow("own column list: as it stands")
            << ViewKind::Movies << QStringList{"select TITLE, MOVIE_ID from MOVIE_EXTENDED_VIEW"} << ""
            << "select TITLE, MOVIE_ID from MOVIE_EXTENDED_VIEW" << 0;
        // The alias M is kept, and only the "*" is replaced by the key column.
        QTest::newRow("with an alias") << ViewKind::Media << QStringList{"select * from MEDIA M where M.DECK = 1"}
                                       << "select MEDIA_ID from MEDIA M where M.DECK = 1"
                                       << "select * from MEDIA M where M.DECK = 1" << 0;
        // A join is expected to leave the keys statement empty.
        QTest::newRow("a join: as it stands")
            << ViewKind::Media << QStringList{"select * from MEDIA join MOVIE on MOVIE.MEDIA_ID = MEDIA.MEDIA_ID"} << ""
            << "select * from MEDIA join MOVIE on MOVIE.MEDIA_ID = MEDIA.MEDIA_ID" << 0;
        // Two tables in the from list are expected to leave the keys statement empty.
        QTest::newRow("two tables: as it stands") << ViewKind::Media << QStringList{"select * from MEDIA, MOVIE"} << ""
                                                  << "select * from MEDIA, MOVIE" << 0;
        // A union is expected to leave the keys statement empty.
        QTest::newRow("a union: as it stands")
            << ViewKind::Persons << QStringList{"select * from PERSON where NAME = 'a' union select * from PERSON"}
            << ""
            << "select * from PERSON where NAME = 'a' union select * from PERSON" << 0;
        // A table that is not this kind's is expected to leave the keys statement empty.
        QTest::newRow("another kind's table: as it stands")
            << ViewKind::Media << QStringList{"select * from MEDIA_GFX"} << ""
            << "select * from MEDIA_GFX" << 0;
    }

    void planBrowseStatements()
    {
        QFETCH(ViewKind, kind);
        QFETCH(QStringList, lines);
        QFETCH(QString, keysSql);
        QFETCH(QString, countSql);
        QFETCH(int, limit);
        const BrowseStatements plan = PlanBrowseStatements(kind, lines);
        QCOMPARE(plan.keysSql, keysSql);
        QCOMPARE(plan.countSql, countSql);
        QCOMPARE(plan.limit, limit);
    }

    // selectHead keeps everything before "*", including the "first 5 " and its trailing space.
    // fromClause starts at "from" and joins the rest of the lines with "\n". A select with its own
    // column list leaves both empty.
    void namedColumnsForm()
    {
        BrowseStatements plan = PlanBrowseStatements(
            ViewKind::Movies, {"select first 5 * from MOVIE_EXTENDED_VIEW", "where SEASON = 1", "order by TITLESORT"});
        QCOMPARE(plan.selectHead, QStringLiteral("select first 5 "));
        QCOMPARE(plan.fromClause, QStringLiteral("from MOVIE_EXTENDED_VIEW\nwhere SEASON = 1\norder by TITLESORT"));
        plan = PlanBrowseStatements(ViewKind::Persons, {"select NAME from PERSON"});
        QVERIFY(plan.selectHead.isEmpty() && plan.fromClause.isEmpty());
    }

    void layoutTextRoundTrip()
    {
        // The layout starts from the default columns of this grid view, so the index moves and
        // edits below work on a known column list.
        GridLayout layout = DefaultGridLayout(QStringLiteral("grid_ViewEntryDBTableView1"));
        layout.columns.move(4, 0); // TITLE first
        layout.columns[1].width = 33;
        layout.columns[2].visible = false;
        layout.groupBy = QStringLiteral("MEDIATYPE_TEXT");
        layout.sortField = QStringLiteral("TITLESORT");
        layout.sortDescending = true;

        // The stored text must name the grid view under the key "Name".
        const QString text = GridLayoutToText(layout);
        QVERIFY(text.contains(QStringLiteral("Name=grid_ViewEntryDBTableView1")));
        GridLayout read;
        // GridLayoutFromText reports success with true and fills the layout passed by pointer.
        QVERIFY(GridLayoutFromText(text, &read));
        QCOMPARE(read.gridViewName, layout.gridViewName);
        QCOMPARE(read.visibleFields(), layout.visibleFields());
        QCOMPARE(read.columns.at(1).width, 33);
        QCOMPARE(read.groupBy, layout.groupBy);
        QCOMPARE(read.sortField, layout.sortField);
        QVERIFY(read.sortDescending);
        // Fitting a layout that was read back to its own grid view keeps every column, none added
        // or dropped.
        QCOMPARE(FittedGridLayout(read, read.gridViewName).columns.size(), layout.columns.size());
    }

    void layoutTextFromOtherSources()
    {
        // The standard user views carry a kind and layout but no grid view name.
        GridLayout layout;
        // This text names no grid view, so the grid view name is expected to come from the Table
        // and Layout keys.
        QVERIFY(GridLayoutFromText(QStringLiteral("[Main]\nVersion=2\n[View]\nTable=Movies\nLayout=Thumbnails\n"
                                                  "ThumbnailSize=12\n[Column.TITLE]\nVisible=1\nWidth=200\n"),
                                   &layout));
        QCOMPARE(layout.gridViewName, QStringLiteral("grid_EntryCardDBCardView1"));

        // Fields that no longer exist go; missing ones come back hidden; a bad width gets its default.
        QVERIFY(GridLayoutFromText(QStringLiteral("[View]\nName=grid_viewpersondbtableview2\n"
                                                  "[Column.BIO]\nVisible=1\nWidth=-5\n"
                                                  "[Column.NOSUCHFIELD]\nVisible=1\nWidth=10\n"
                                                  "[Column.NAME]\nVisible=1\nWidth=150\n"),
                                   &layout));
        QCOMPARE(layout.gridViewName, QStringLiteral("grid_ViewPersonDBTableView2"));
        // Fitting drops NOSUCHFIELD, gives BIO a positive width instead of -5, keeps BIO ahead of
        // NAME, and adds the remaining Persons fields hidden, so the column count equals the field
        // list's size.
        const GridLayout fitted = FittedGridLayout(layout, layout.gridViewName);
        QCOMPARE(fitted.visibleFields(), (QStringList{QStringLiteral("BIO"), QStringLiteral("NAME")}));
        QVERIFY(fitted.columns.at(0).width > 0);
        QCOMPARE(fitted.columns.size(), ViewFieldNames(ViewKind::Persons).size());

        // An unknown table and an empty text both make reading fail.
        QVERIFY(!GridLayoutFromText(QStringLiteral("[View]\nTable=Nothing\n"), &layout));
        QVERIFY(!GridLayoutFromText(QString(), &layout));
    }

    // For each of the nine names, GridViewOfName and GridViewName must round-trip; the starting
    // values of kind and type are overwritten by the call.
    void gridViewNames()
    {
        QCOMPARE(GridViewNames().size(), 9);
        for (const QString &name : GridViewNames()) {
            ViewKind kind = ViewKind::Movies;
            int type = 0;
            QVERIFY(GridViewOfName(name, &kind, &type));
            QCOMPARE(GridViewName(kind, type), name);
            QVERIFY(DefaultGridLayout(name).visibleFields().size() >= 3);
        }
    }

    // Each row gives a stored and a requested thumbnail size and the size to rebuild at; an empty
    // QSize is the expected answer where no rebuild size applies, including a stored size of 0.
    void thumbnailRebuild_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("requested");
        QTest::addColumn<QSize>("rebuild");
        QTest::newRow("12 to 24") << 12 << 24 << QSize(400, 574);
        QTest::newRow("13 to 14") << 13 << 14 << QSize(400, 574);
        QTest::newRow("24 to 14") << 24 << 14 << QSize();
        QTest::newRow("14 to 13") << 14 << 13 << QSize(200, 287);
        QTest::newRow("24 to 5") << 24 << 5 << QSize(200, 287);
        QTest::newRow("5 to 12") << 5 << 12 << QSize();
        QTest::newRow("unreadable to 12") << 0 << 12 << QSize();
    }

    void thumbnailRebuild()
    {
        QFETCH(int, stored);
        QFETCH(int, requested);
        QFETCH(QSize, rebuild);
        QCOMPARE(ThumbnailRebuildSize(stored, requested), rebuild);
    }

    // Sizes are clamped to the range 1 to 25; UsableThumbnailSize turns 0 into the Medium size and
    // caps 99 at 25.
    void thumbnailSizeLimits()
    {
        QCOMPARE(ClampThumbnailSize(0), 1);
        QCOMPARE(ClampThumbnailSize(26), 25);
        QCOMPARE(ClampThumbnailSize(12), 12);
        QCOMPARE(UsableThumbnailSize(0), int(ThumbnailSize::Medium));
        QCOMPARE(UsableThumbnailSize(99), 25);
    }

    // The arguments are total, selected count, kind and an optional filtered flag. The selection
    // appears only when more than one record is selected: 4 with 1 selected reads "4 media", 4
    // with 3 selected adds "(3 selected)". "(filtered)" comes before the selection part.
    void recordCountText()
    {
        // An empty view still says what it holds; one record takes the singular.
        QCOMPARE(RecordCountText(0, 0, ViewKind::Movies), QStringLiteral("0 movies"));
        QCOMPARE(RecordCountText(1, 1, ViewKind::Movies), QStringLiteral("1 movie"));
        QCOMPARE(RecordCountText(1, 0, ViewKind::Media), QStringLiteral("1 medium"));
        QCOMPARE(RecordCountText(4, 1, ViewKind::Media), QStringLiteral("4 media"));
        QCOMPARE(RecordCountText(4, 3, ViewKind::Persons), QStringLiteral("4 people (3 selected)"));
        QCOMPARE(RecordCountText(4, 3, ViewKind::Movies, true), QStringLiteral("4 movies (filtered) (3 selected)"));
        QCOMPARE(CountOfKind(1, ViewKind::Persons), QStringLiteral("1 person"));
        // While the count is read in the background: the rows read so far with a "+".
        QCOMPARE(PartialRecordCountText(100, 0, ViewKind::Movies, false), QStringLiteral("100+ movies"));
        QCOMPARE(PartialRecordCountText(200, 3, ViewKind::Media, true),
                 QStringLiteral("200+ media (filtered) (3 selected)"));
        // Without a kind the noun is "record" or "records".
        QCOMPARE(RecordCountText(1, 0), QStringLiteral("1 record"));
        QCOMPARE(RecordCountText(0, 0), QStringLiteral("0 records"));
        // The loan manager and the wish list name their own records.
        const CountNouns loans{Txt::CountLoan, Txt::CountLoans};
        const CountNouns wanted{Txt::CountWantedItem, Txt::CountWantedItems};
        QCOMPARE(RecordCountText(1, 0, loans), QStringLiteral("1 loan"));
        QCOMPARE(RecordCountText(3, 2, loans), QStringLiteral("3 loans (2 selected)"));
        QCOMPARE(RecordCountText(1, 1, wanted), QStringLiteral("1 wanted item"));
        QCOMPARE(RecordCountText(0, 0, wanted), QStringLiteral("0 wanted items"));
        // The list says a running time as the thumbnails do.
        QCOMPARE(ListCellText(QStringLiteral("MOVIETIME"), 118, QStringLiteral("118")), HoursText(118));
        QCOMPARE(ListCellText(QStringLiteral("MOVIETIME"), 0, QStringLiteral("0")), QString());
        QCOMPARE(ListCellText(QStringLiteral("SEQNUMBER"), 118, QStringLiteral("118")), QStringLiteral("118"));
    }

    void fieldValueTexts()
    {
        // A rating is rounded to one decimal with a trailing zero dropped: 7.25 gives "7.3", 7.0
        // gives "7", and 0 gives an empty text.
        QCOMPARE(FormatFieldValue(QStringLiteral("IMDBRATING"), 7.25), QStringLiteral("7.3"));
        QCOMPARE(FormatFieldValue(QStringLiteral("IMDBRATING"), 7.0), QStringLiteral("7"));
        QCOMPARE(FormatFieldValue(QStringLiteral("IMDBRATING"), 0.0), QString());
        // A price keeps two decimals, and MEDIA_ID, though passed as a double, prints as a whole
        // number.
        QCOMPARE(FormatFieldValue(QStringLiteral("BUYPRICE"), 9.5), QStringLiteral("9.50"));
        QCOMPARE(FormatFieldValue(QStringLiteral("MEDIA_ID"), 12.0), QStringLiteral("12"));
        // For this date the expected text is empty; a blob column also gives an empty text.
        QCOMPARE(FormatFieldValue(QStringLiteral("DATE_ADDED"), QDateTime(QDate(1899, 12, 30), QTime(0, 0))),
                 QString());
        QCOMPARE(FormatFieldValue(QStringLiteral("FRONTCOVER_BLOB"), QByteArray("xyz")), QString());
    }

    void notAJpeg()
    {
        // Plain text, an empty array and a valid PNG all give a null image, so only JPEG data
        // decodes.
        QVERIFY(DecodeJpegScaled(QByteArray("this is no picture at all"), QSize(50, 50)).isNull());
        QVERIFY(DecodeJpegScaled(QByteArray(), QSize(50, 50)).isNull());
        QImage png(40, 40, QImage::Format_RGB32);
        png.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        png.save(&buffer, "PNG");
        QVERIFY(DecodeJpegScaled(bytes, QSize(50, 50)).isNull());

        QByteArray jpeg;
        QBuffer jpegBuffer(&jpeg);
        jpegBuffer.open(QIODevice::WriteOnly);
        QImage(400, 574, QImage::Format_RGB32).save(&jpegBuffer, "JPEG");
        // A 400 by 574 JPEG is decoded into a 100 by 100 box; the check only requires that both
        // sides fit inside it.
        const QImage scaled = DecodeJpegScaled(jpeg, QSize(100, 100));
        QVERIFY(!scaled.isNull());
        QVERIFY(scaled.width() <= 100 && scaled.height() <= 100);
    }
};

// The moc include after it is needed because the Q_OBJECT class is declared in this .cpp file.
RN_TEST_MAIN(TestBrowseSql)
#include "tst_browsesql.moc"
