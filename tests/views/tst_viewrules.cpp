/*
 * Checks, on one collection opened for the whole run, the helpers that decide which records and
 * movies a view command acts on and how a browse view's SQL is prepared and opened. initTestCase
 * builds the data once, and every test function reads it without changing it. Each data-driven
 * test pairs with a _data table whose rows Qt Test runs one by one. init clears the stored sort
 * settings before every test function, so a default written by one sqlOfAFreshView row cannot
 * reach another.
 */
#include "TestSupport.h"
#include "ViewsFixture.h"

#include "core/GlobalFunctions.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "views/BrowseQuery.h"
#include "views/ViewOpening.h"
#include "views/ViewTargets.h"

#include <cmath>

// The rules of what the view manager's commands act on and of opening a view, on a real
// collection where they read it: the fixture's four movies plus a box set (medium 5) holding
// movies 51 and 52 at list positions 1 and 2.
class TestViewRules : public CollectionTest
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(openCollection(QStringLiteral("rules")));
        // The box set is added after the shared fixture, so the media view sees five media in all.
        ViewsFixture::fill(*dm);
        FbQuery::execute(db(),
                         QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE, TITLESORT) values (5, 'Box', 'Box')"));
        for (const int position : {1, 2}) {
            // With position 1 the statement inserts MOVIE_ID 51, LISTINDEX 1 and title 'Part 1';
            // position 2 gives 52 and LISTINDEX 2.
            FbQuery::execute(db(), QStringLiteral("insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, TITLESORT) "
                                                  "values (5, 5%1, %1, 'Part %1', 'Part %1')")
                                       .arg(position));
        }
        // Commits the inserts so that the queries in later tests see these rows.
        db().commitRetaining();
    }

    void cleanupTestCase() { closeCollection(); }

    // Without this, the "Sort\Default" value that sqlOfAFreshView stores for a row would change
    // what the next row reads.
    void init() { DeleteSettingSection(QStringLiteral("Sort")); }

    void recordLoopRows_data()
    {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("focused");
        QTest::addColumn<QList<int>>("visited");
        // An unfocused row (-1) with nothing selected yields no rows to visit.
        QTest::newRow("nothing selected, no focus") << QList<int>{} << -1 << QList<int>{};
        QTest::newRow("nothing selected") << QList<int>{} << 3 << QList<int>{3};
        // One selected record: the focused one is used as it is, even when it is another.
        QTest::newRow("one selected") << QList<int>{2} << 5 << QList<int>{5};
        // Several selected rows are visited in the reverse of their selection order: {1, 4, 2}
        // becomes {2, 4, 1}.
        QTest::newRow("several: last selected first") << QList<int>{1, 4, 2} << 2 << QList<int>{2, 4, 1};
        QTest::newRow("several without focus") << QList<int>{7, 0} << -1 << QList<int>{0, 7};
    }

    void recordLoopRows()
    {
        QFETCH(QList<int>, selected);
        QFETCH(int, focused);
        QFETCH(QList<int>, visited);
        QCOMPARE(RecordLoopRows(selected, focused), visited);
    }

    void selectedMovie_data()
    {
        QTest::addColumn<ViewKind>("kind");
        QTest::addColumn<double>("key");
        QTest::addColumn<int>("position");
        QTest::addColumn<double>("movie");
        QTest::addColumn<double>("inFocus"); // for the trailer, movie-file and folder commands
        // NaN stands for a view with no focused record; the expected -1 means no movie.
        const double none = qQNaN();
        QTest::newRow("movies view: the record itself") << ViewKind::Movies << 12.0 << 1 << 12.0 << 12.0;
        QTest::newRow("movies view, nothing focused") << ViewKind::Movies << none << 0 << -1.0 << -1.0;
        // movieListPosition is zero-based: position 0 on medium 5 reaches LISTINDEX 1, which is
        // movie 51.
        QTest::newRow("media view: first of the list") << ViewKind::Media << 5.0 << 0 << 51.0 << 51.0;
        QTest::newRow("media view: second of the list") << ViewKind::Media << 5.0 << 1 << 52.0 << 52.0;
        // Position 2 asks for LISTINDEX 3, which the box set lacks, so no movie is found.
        QTest::newRow("media view: past the list") << ViewKind::Media << 5.0 << 2 << -1.0 << -1.0;
        QTest::newRow("media view, nothing focused") << ViewKind::Media << none << 0 << -1.0 << -1.0;
        // The person view has no movie of its own: the filmography row (77) is the one in focus.
        QTest::newRow("person view") << ViewKind::Persons << 101.0 << 0 << -1.0 << 77.0;
    }

    void selectedMovie()
    {
        QFETCH(ViewKind, kind);
        QFETCH(double, key);
        QFETCH(int, position);
        QFETCH(double, movie);
        QFETCH(double, inFocus);
        FocusedRecord focused;
        focused.kind = kind;
        focused.key = key;
        focused.movieListPosition = position;
        // Every row sets 77, but only the person-view row expects it back, and only from
        // MovieInFocus.
        focused.filmographyMovieId = 77;
        QCOMPARE(SelectedMovieId(db(), focused), movie);
        QCOMPARE(MovieInFocus(db(), focused), inFocus);
    }

    void selectedMovieStatement()
    {
        // The zero-based position 1 becomes LISTINDEX = 2 in the statement text.
        QCOMPARE(MovieOfMediumSql(5, 1), QStringLiteral("select * from MOVIE where MEDIA_ID = 5 and LISTINDEX = 2"));
        // A medium that cannot be read gives no movie.
        FbConnection closed;
        FocusedRecord focused;
        focused.kind = ViewKind::Media;
        focused.key = 5;
        QCOMPARE(SelectedMovieId(closed, focused), -1.0);
    }

    void ratingTargets_data()
    {
        QTest::addColumn<ViewKind>("kind");
        QTest::addColumn<int>("selectedCount");
        QTest::addColumn<double>("selectedMovie");
        QTest::addColumn<QList<double>>("rated");
        // This loop order is passed to RatingTargets in every row. Only a movies view with more
        // than one selection rates all of it.
        const QList<double> loop = {14, 12, 11};
        QTest::newRow("movies view, several selected: every one") << ViewKind::Movies << 3 << 11.0 << loop;
        QTest::newRow("movies view, one selected") << ViewKind::Movies << 1 << 11.0 << QList<double>{11};
        // With one record or none selected, only the selected movie is rated, whatever the loop
        // holds.
        QTest::newRow("movies view, none selected") << ViewKind::Movies << 0 << 12.0 << QList<double>{12};
        QTest::newRow("media view, several selected: the pane's movie")
            << ViewKind::Media << 3 << 52.0 << QList<double>{52};
        // A media view rates the pane's single movie, and nothing when that movie is -1.
        QTest::newRow("media view, no movie on the medium") << ViewKind::Media << 3 << -1.0 << QList<double>{};
        QTest::newRow("person view") << ViewKind::Persons << 2 << -1.0 << QList<double>{};
    }

    void ratingTargets()
    {
        QFETCH(ViewKind, kind);
        QFETCH(int, selectedCount);
        QFETCH(double, selectedMovie);
        QFETCH(QList<double>, rated);
        QCOMPARE(RatingTargets(kind, selectedCount, {14, 12, 11}, selectedMovie), rated);
    }

    void mediaStepList_data()
    {
        QTest::addColumn<QList<double>>("shown");
        QTest::addColumn<QList<double>>("steps");
        QTest::newRow("empty") << QList<double>{} << QList<double>{};
        QTest::newRow("the order as shown") << QList<double>{4, 1, 3} << QList<double>{4, 1, 3};
        // Two movies of one box set: the medium once, where it first appears.
        QTest::newRow("a medium twice") << QList<double>{5, 2, 5, 1} << QList<double>{5, 2, 1};
        // A -1 key is left out of the list.
        QTest::newRow("an entry being made") << QList<double>{2, -1, 3} << QList<double>{2, 3};
    }

    void mediaStepList()
    {
        QFETCH(QList<double>, shown);
        QFETCH(QList<double>, steps);
        QCOMPARE(MediaStepList(shown), steps);
    }

    void sqlOfAFreshView_data()
    {
        QTest::addColumn<ViewKind>("kind");
        QTest::addColumn<QString>("stored"); // under "Sort\Default"; empty: nothing stored
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("nothing stored") << ViewKind::Movies << QString()
                                        << QStringList{"select * from MOVIE_EXTENDED_VIEW", "order by TITLESORT ASC"};
        QTest::newRow("a stored order") << ViewKind::Media << "order by SEQNUMBER DESC"
                                        << QStringList{"select * from MEDIA", "order by SEQNUMBER DESC"};
        QTest::newRow("a stored text that is no order line")
            << ViewKind::Persons << "where NAME = 'x'" << QStringList{"select * from PERSON", "order by NAME ASC"};
    }

    void sqlOfAFreshView()
    {
        QFETCH(ViewKind, kind);
        QFETCH(QString, stored);
        QFETCH(QStringList, lines);
        // The setting is stored under the view's data source name as section, so each kind reads
        // its own default.
        if (!stored.isEmpty())
            WriteSettingString(DataSourceName(kind), QStringLiteral("Sort\\Default"), stored);
        BrowseQuery query(db(), kind);
        // A query with no lines gets the base select plus the stored order line, or the built-in
        // order when the stored text is no order line.
        PrepareBrowseSql(query);
        QCOMPARE(query.SQL.lines(), lines);
        // Lines already there are the view's own: kept.
        query.SQL.setLines({BaseSelectLine(kind), QStringLiteral("where 1 = 0")});
        PrepareBrowseSql(query);
        QCOMPARE(query.SQL.lines(), (QStringList{BaseSelectLine(kind), QStringLiteral("where 1 = 0")}));
    }

    void openingAView_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<ViewOpenOutcome>("outcome");
        QTest::addColumn<QString>("rejected"); // a word of the engine's message about the given SQL
        QTest::addColumn<int>("rows");
        // These are the lines a rejected statement falls back to.
        const QStringList unfiltered = {BaseSelectLine(ViewKind::Media), BuiltInOrderLine(ViewKind::Media)};
        // Only the media on 'Shelf A' match, two rows, and the statement is kept as given.
        QTest::newRow("as it stands") << QStringList{BaseSelectLine(ViewKind::Media), "where LOCATION = 'Shelf A'",
                                                     "order by SEQNUMBER DESC"}
                                      << ViewOpenOutcome::Opened << QString() << 2;
        // A column the engine rejects makes the view reopen without filter, showing all five
        // media, including the box set.
        QTest::newRow("a filter the database rejects")
            << QStringList{BaseSelectLine(ViewKind::Media), "where NOSUCHCOLUMN = 'x'", "order by SEQNUMBER DESC"}
            << ViewOpenOutcome::OpenedUnfiltered << "NOSUCHCOLUMN" << 5;
        QTest::newRow("an order the database rejects")
            << QStringList{BaseSelectLine(ViewKind::Media), "order by NOSUCHORDER"} << ViewOpenOutcome::OpenedUnfiltered
            << "NOSUCHORDER" << 5;
        QTest::newRow("unfiltered") << unfiltered << ViewOpenOutcome::Opened << QString() << 5;
    }

    void openingAView()
    {
        QFETCH(QStringList, lines);
        QFETCH(ViewOpenOutcome, outcome);
        QFETCH(QString, rejected);
        QFETCH(int, rows);
        BrowseQuery query(db(), ViewKind::Media);
        query.SQL.setLines(lines);

        const ViewOpenResult opened = OpenBrowseView(query);

        QCOMPARE(opened.outcome, outcome);
        // Whenever the view opens, with or without its filter, there is no failure message.
        QVERIFY(opened.failureMessage.isEmpty());
        // Contains with an empty string is always true, so for rows without a rejection the next
        // check does the real test.
        QCOMPARE(opened.rejectedMessage.contains(rejected), true);
        QCOMPARE(opened.rejectedMessage.isEmpty(), rejected.isEmpty());
        QVERIFY(query.Active());
        QCOMPARE(query.rowCount(), rows);
        // Falling back replaces the query's lines with the unfiltered ones, so the rejected SQL is
        // not kept.
        if (outcome == ViewOpenOutcome::OpenedUnfiltered)
            QCOMPARE(query.SQL.lines(),
                     (QStringList{BaseSelectLine(ViewKind::Media), BuiltInOrderLine(ViewKind::Media)}));
        else
            QCOMPARE(query.SQL.lines(), lines);
    }

    // Without a database nothing opens: the unfiltered statement is tried once, and not again when it
    // was what failed.
    void openingWithoutADatabase()
    {
        FbConnection closed;
        BrowseQuery query(closed, ViewKind::Persons);
        query.SQL.setLines({BaseSelectLine(ViewKind::Persons), QStringLiteral("where NAME = 'a'")});
        // The given filter fails first and fills rejectedMessage; the unfiltered retry then fails
        // too and fills failureMessage.
        ViewOpenResult opened = OpenBrowseView(query);
        QCOMPARE(opened.outcome, ViewOpenOutcome::Failed);
        QVERIFY(!opened.rejectedMessage.isEmpty());
        QVERIFY(!opened.failureMessage.isEmpty());
        QVERIFY(!query.Active());

        // The query now holds the unfiltered lines from the first call, so those are the statement
        // that fails here.
        opened = OpenBrowseView(query);
        QCOMPARE(opened.outcome, ViewOpenOutcome::Failed);
        QVERIFY(opened.rejectedMessage.isEmpty());
        QVERIFY(!opened.failureMessage.isEmpty());
        // The lines stay the unfiltered ones after the second failure.
        QCOMPARE(query.SQL.lines(),
                 (QStringList{BaseSelectLine(ViewKind::Persons), BuiltInOrderLine(ViewKind::Persons)}));
    }
};

RN_TEST_MAIN(TestViewRules)
#include "tst_viewrules.moc"
