/*
 * Tests BrowseQuery, the model behind the browse grids, on a collection that ViewsFixture fills
 * once in initTestCase and that every test shares. Most tests set the query's SQL lines, choose
 * normal or on-demand reading, open it, and compare rows, display texts and counts with what a
 * plain statement on the engine returns. PlanBrowseStatements is also checked directly: its count,
 * key and linked-key statements must give the same rows and counts as the view they shorten. init
 * closes the view datasets and reconnects the main connection if a test cut it. Most tests that
 * add rows delete them or roll back before they end. Background counts run on the global thread
 * pool and report through recordCountArrived, so tests that watch them settle the event loop and
 * the pool first.
 */
#include "TestSupport.h"
#include "ViewsFixture.h"

#include "core/GlobalFunctions.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "database/Schema.h"
#include "views/BrowseQuery.h"
#include "views/BrowseSql.h"
#include "views/CalculatedFields.h"
#include "views/Search.h"
#include "views/SearchValues.h"
#include "views/ViewDatasets.h"
#include "views/ViewFields.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QThreadPool>

#include <cmath>
#include <optional>

namespace {

// Lets the counts that wait for the events start, and every started one answer.
void settleCounts()
{
    // The first pass runs the queued events, and those are what start the background counts;
    // waiting on the pool before this would find nothing to wait for.
    QCoreApplication::processEvents();
    // Blocks until every task in the global pool has finished, so each started count has produced
    // its answer.
    QThreadPool::globalInstance()->waitForDone();
    // Delivers the answers the finished counts posted back. Without this second pass,
    // recordCountArrived would not yet have fired and RecordCount could still be unknown.
    QCoreApplication::processEvents();
}

} // namespace

// The browse queries on a real collection: the calculated fields, both ways of running the SQL,
// the on-demand pages, the counts and what happens when reading fails.
class TestBrowseQuery : public CollectionTest
{
    Q_OBJECT

    int rowOfTitle(BrowseQuery &query, const QString &title)
    {
        // A linear scan over the rows read so far; in on-demand mode, rows on later pages are not
        // found. The fixture's titles are unique, so the first match is the only one.
        for (int r = 0; r < query.rowCount(); ++r) {
            if (query.fieldValue(r, QStringLiteral("TITLE")).toString() == title)
                return r;
        }
        // Not found: callers pass -1 on as a row, so a missing title shows up as an empty display
        // text rather than a crash in the test itself.
        return -1;
    }

    // Opens the movie view with its plain select and built-in order, in the given reading mode.
    void openMovies(bool onDemand = false)
    {
        // The shared movie dataset of the view datasets, the same one the other tests reuse, so
        // its SQL must be reset here.
        BrowseQuery &query = ViewDatasetsOf(*dm).qry_Movie;
        // reset drops any filter lines an earlier test left in SQL and keeps only the base select
        // and the title order.
        query.SQL.reset(BaseSelectLine(ViewKind::Movies), BuiltInOrderLine(ViewKind::Movies));
        // The mode must be set before Open, because Open reads by the mode in force: one page of
        // keys on demand, or every row at once.
        query.setOnDemand(onDemand);
        query.Open();
    }

    // Lists the rows read so far by the column that names them: NAME for the person view, TITLE
    // for every other kind.
    QStringList titles(BrowseQuery &query)
    {
        QStringList list;
        for (int r = 0; r < query.rowCount(); ++r)
            list << query
                        .fieldValue(r, query.viewKind() == ViewKind::Persons ? QStringLiteral("NAME")
                                                                             : QStringLiteral("TITLE"))
                        .toString();
        // In on-demand mode this holds only the pages fetched, so callers that need every row
        // fetch to the end first.
        return list;
    }

    // 250 more movies, committed: the background count reads on an attachment of its own. Titles
    // "Extra 000" ... "Extra 249", keys 2000 ... 2249.
    void addExtraMovies()
    {
        // One prepared insert reused for all 250 rows; only the parameters change between
        // executions.
        FbQuery insert(dm->MainConnection);
        // MEDIA_ID equals MOVIE_ID and no MEDIA row is added, so these movies have no medium; the
        // key-shortcut tests rely on that.
        insert.setSql(QStringLiteral("insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, TITLESORT) "
                                     "values (:ID, :ID, 1, :TITLE, :TITLE)"));
        // With the fixture's four movies, this makes 254, the count the count tests expect for
        // every movie.
        for (int i = 0; i < 250; ++i) {
            insert.setParam(QStringLiteral("ID"), 2000 + i);
            // Zero-padded to three digits (7 gives "Extra 007"), so text order follows the number
            // order.
            insert.setParam(QStringLiteral("TITLE"), QStringLiteral("Extra %1").arg(i, 3, 10, QLatin1Char('0')));
            insert.exec();
        }
        // Committing matters: the background count reads on an attachment of its own and sees only
        // committed rows.
        dm->MainConnection.commitRetaining();
    }

    // The movies' keys a key statement reads, in its order.
    QStringList movieKeysOf(const QString &keysSql)
    {
        // Keeps the order the statement returns, so comparing with the view's own order checks the
        // sort and not only the set of keys.
        QStringList keys;
        FbQuery walk(dm->MainConnection);
        walk.setSql(keysSql);
        // The statement runs as given on the main connection, including any execute block or
        // coalesce the planner put into it.
        walk.open();
        while (walk.next())
            keys << walk.value(QStringLiteral("MOVIE_ID")).toString();
        return keys;
    }

    // Clears the CASTCREW and GENRE rows of movie 999, which has no MOVIE row. It runs before the
    // rows are inserted too, so rows left by a data row that failed early never double up.
    void removeLinksWithoutMovie()
    {
        FbQuery::execute(dm->MainConnection, QStringLiteral("delete from CASTCREW where MOVIE_ID = 999"));
        FbQuery::execute(dm->MainConnection, QStringLiteral("delete from GENRE where MOVIE_ID = 999"));
    }

    // Deletes every MOVIE row from key 2000 up, which covers all 250 extras, and commits so that
    // later background counts on their own attachment stop seeing them.
    void removeExtraMovies()
    {
        FbQuery::execute(dm->MainConnection, QStringLiteral("delete from MOVIE where MOVIE_ID >= 2000"));
        dm->MainConnection.commitRetaining();
    }

private slots:
    // Runs once before every test of the class; the collection and its rows are shared by all of
    // them.
    void initTestCase()
    {
        // Fixes the default locale, because the expected dates are formatted with QLocale() in the
        // data functions and must match what the query shows.
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        QVERIFY(openCollection(QStringLiteral("views")));
        ViewsFixture::fill(*dm);
    }

    void cleanupTestCase() { closeCollection(); }

    // Runs before each test, so each test starts with closed datasets and a live connection.
    void init()
    {
        // lostConnection kills the main attachment, so a later test could otherwise find the
        // connection gone.
        if (!dm->MainConnection.isConnected())
            QVERIFY(dm->ConnectMainDatabase());
        // Closes the view datasets so no query stays open with another test's SQL, mode or fetched
        // pages.
        ViewDatasetsOf(*dm).CloseViewDatasets();
        // Messages gathered by the test UI are cleared so each test sees only its own.
        ui->messages.clear();
    }

    // Every row names a movie, a calculated or stored field, and the text the query must show for
    // it.
    void movieFields_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        // Alpha's theatre date, Beta's lend date and Gamma's lend date, in the same short format
        // the query uses under the locale set in initTestCase.
        const QString theatre = QLocale().toString(QDate(2001, 7, 4), QLocale::ShortFormat);
        const QString lent = QLocale().toString(QDate(2023, 3, 15), QLocale::ShortFormat);
        const QString lentZero = QLocale().toString(QDate(2022, 1, 2), QLocale::ShortFormat);

        // Alpha's LEND_ID is -1, which means not lent: no borrower, no alert, and its lend date,
        // the zero date 1899-12-30, shows as empty.
        QTest::newRow("LEND_ID -1: no borrower") << "Alpha"
                                                 << "LENDTO"
                                                 << "";
        QTest::newRow("LEND_ID -1: no alert") << "Alpha"
                                              << "LENDALERT"
                                              << "";
        QTest::newRow("LEND_ID -1: zero lend date stays empty") << "Alpha"
                                                                << "LENDDATE_TEXT"
                                                                << "";
        // The borrower text joins the borrower's name and phone from LENDLIST with a comma and a
        // space.
        QTest::newRow("LEND_ID 1: borrower") << "Beta"
                                             << "LENDTO"
                                             << "Ann Lender, 555-1234";
        // The alert fields hold a single space when set and an empty text when not; the same holds
        // for the watched, 4K and 3D alerts below.
        QTest::newRow("LEND_ID 1: alert") << "Beta"
                                          << "LENDALERT"
                                          << " ";
        QTest::newRow("LEND_ID 1: lend date") << "Beta"
                                              << "LENDDATE_TEXT" << lent;
        // LEND_ID 0 is a real borrower key, so a movie is counted as lent from 0 up; this matches
        // the "LEND_ID >= 0" count of 2 further down (Beta and Gamma).
        QTest::newRow("LEND_ID 0 counts") << "Gamma"
                                          << "LENDTO"
                                          << "Zero Borrower, 555-0000";
        QTest::newRow("LEND_ID 0: lend date") << "Gamma"
                                              << "LENDDATE_TEXT" << lentZero;
        // A NULL LEND_ID counts as not lent, like -1.
        QTest::newRow("LEND_ID NULL") << "Delta"
                                      << "LENDALERT"
                                      << "";
        // Minutes are shown as h:mm: 45 gives 0:45, 60 gives 1:00, and 125 gives 2:05 because 125
        // = 2 × 60 + 5. A length of 0 shows nothing.
        QTest::newRow("MOVIETIME 45") << "Alpha"
                                      << "MOVIETIME_HOURS"
                                      << "0:45";
        QTest::newRow("MOVIETIME 60") << "Beta"
                                      << "MOVIETIME_HOURS"
                                      << "1:00";
        QTest::newRow("MOVIETIME 0") << "Gamma"
                                     << "MOVIETIME_HOURS"
                                     << "";
        QTest::newRow("MOVIETIME 125") << "Delta"
                                       << "MOVIETIME_HOURS"
                                       << "2:05";
        // The zero date stands for no date: both the date text and the year derived from it stay
        // empty, the same as a NULL date (Gamma).
        QTest::newRow("zero release date") << "Alpha"
                                           << "RELEASEDATE_TEXT"
                                           << "";
        QTest::newRow("zero release year") << "Alpha"
                                           << "RELEASEYEAR"
                                           << "";
        QTest::newRow("NULL release year") << "Gamma"
                                           << "RELEASEYEAR"
                                           << "";
        // The year comes from the release date, 1999-12-31.
        QTest::newRow("release year") << "Beta"
                                      << "RELEASEYEAR"
                                      << "1999";
        QTest::newRow("theatre date") << "Alpha"
                                      << "THEATERDATE_TEXT" << theatre;
        QTest::newRow("theatre year") << "Alpha"
                                      << "THEATERYEAR"
                                      << "2001";
        QTest::newRow("watched") << "Alpha"
                                 << "WATCHED_ALERT"
                                 << " ";
        QTest::newRow("not watched") << "Beta"
                                     << "WATCHED_ALERT"
                                     << "";
        QTest::newRow("4K") << "Alpha"
                            << "FOURK_ALERT"
                            << " ";
        QTest::newRow("3D") << "Delta"
                            << "THREED_ALERT"
                            << " ";
        QTest::newRow("no 3D") << "Alpha"
                               << "THREED_ALERT"
                               << "";
        // An empty CLIPPATH counts as no trailer; only a non-empty path (Beta's "trailer.mp4")
        // gives the "t" marker.
        QTest::newRow("empty clip path: no trailer") << "Alpha"
                                                     << "HASTRAILER"
                                                     << "";
        QTest::newRow("trailer") << "Beta"
                                 << "HASTRAILER"
                                 << "t";
        // Alpha's director with LISTINDEX 1 comes before the one with LISTINDEX 2, even though the
        // second sorts first by name: credits follow LISTINDEX.
        QTest::newRow("directors in LISTINDEX order") << "Alpha"
                                                      << "DIRECTOR"
                                                      << "Zed Director, Amy Director";
        QTest::newRow("producer") << "Alpha"
                                  << "PRODUCER"
                                  << "Pat Producer";
        QTest::newRow("writer") << "Alpha"
                                << "WRITER"
                                << "Wes Writer";
        // Genres, unlike credits, are joined in name order, whatever the order of their GENRE
        // rows.
        QTest::newRow("genres in name order") << "Alpha"
                                              << "GENRES"
                                              << "Action, Drama, Sci-Fi";
        // Beta has no CASTCREW rows, so its list field is empty rather than missing.
        QTest::newRow("no crew") << "Beta"
                                 << "DIRECTOR"
                                 << "";
        QTest::newRow("media type of the view") << "Beta"
                                                << "MEDIATYPE_TEXT"
                                                << "Blu-ray";
        // PLOT is a text blob; the query shows its text as it stands.
        QTest::newRow("text blob") << "Alpha"
                                   << "PLOT"
                                   << "A long plot.";
    }

    // Runs each row against every way of reading, so a field computed in SQL and the same field
    // computed by the model must agree.
    void movieFields()
    {
        QFETCH(QString, title);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        // Every way of running the SQL gives the same fields: the named columns (normal mode), keys
        // and blocks (on-demand mode), and the statement as it stands.
        const QList<QPair<QString, bool>> ways = {
            {BaseSelectLine(ViewKind::Movies), false},
            {BaseSelectLine(ViewKind::Movies), true},
            {QStringLiteral("select MOVIE_EXTENDED_VIEW.* from MOVIE_EXTENDED_VIEW"), false},
        };
        // Each pass reuses the shared movie dataset, so the list fields, the SQL and the mode are
        // all set anew before Open.
        for (const auto &[select, onDemand] : ways) {
            BrowseQuery &query = ViewDatasetsOf(*dm).qry_Movie;
            // List fields are filled only while they are switched on (see
            // listFieldsOnlyWhileShown), so they must be on before Open, or DIRECTOR and the
            // others would read as empty.
            query.setListFieldsShown({QStringLiteral("DIRECTOR"), QStringLiteral("PRODUCER"), QStringLiteral("WRITER"),
                                      QStringLiteral("GENRES")});
            query.SQL.reset(select, BuiltInOrderLine(ViewKind::Movies));
            query.setOnDemand(onDemand);
            query.Open();
            // The built-in order is by title, so the four fixture movies come out in this order
            // whatever statement read them.
            QCOMPARE(titles(query), (QStringList{"Alpha", "Beta", "Delta", "Gamma"}));
            const int row = rowOfTitle(query, title);
            QCOMPARE(query.displayText(row, field), expected);
            // fieldColumn gives -1 for a field that is not among the model's columns. The index is
            // then invalid and data() gives an empty value, so the expected text only applies when
            // the column exists.
            QCOMPARE(query.data(query.index(row, query.fieldColumn(field))).toString(),
                     query.fieldColumn(field) >= 0 ? expected : QString());
        }
        // init does not reset the mode, so the on-demand pass must not leak into the next test.
        ViewDatasetsOf(*dm).qry_Movie.setOnDemand(false);
    }

    // Switching the list fields on and off is reflected at once, without reopening, and switching
    // them on announces it through dataChanged.
    void listFieldsOnlyWhileShown()
    {
        BrowseQuery &query = ViewDatasetsOf(*dm).qry_Movie;
        // With no list fields shown, every field in ListFields() reads as empty, even for Alpha,
        // which has credits and genres.
        query.setListFieldsShown({});
        openMovies();
        const int alpha = rowOfTitle(query, QStringLiteral("Alpha"));
        for (const QString &field : ListFields())
            QCOMPARE(query.displayText(alpha, field), QString());

        // The spy is attached before the switch; a grid repaints only on dataChanged, so the
        // switch must emit it.
        QSignalSpy changed(&query, &QAbstractItemModel::dataChanged);
        query.setListFieldsShown({QStringLiteral("GENRES")});
        QVERIFY(!changed.isEmpty());
        QCOMPARE(query.displayText(alpha, QStringLiteral("GENRES")), QStringLiteral("Action, Drama, Sci-Fi"));
        // Only the named list field is filled; DIRECTOR stays empty although Alpha has directors.
        QCOMPARE(query.displayText(alpha, QStringLiteral("DIRECTOR")), QString());
        query.setListFieldsShown({});
        // Switching off empties the field again.
        QCOMPARE(query.displayText(alpha, QStringLiteral("GENRES")), QString());
    }

    // The same calculated fields on the media view, which reads MEDIA rows and not movies.
    void mediaFields_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::newRow("media type by lookup") << "Alpha"
                                              << "MEDIATYPE_TEXT"
                                              << "DVD";
        QTest::newRow("no media type") << "Gamma"
                                       << "MEDIATYPE_TEXT"
                                       << "";
        QTest::newRow("length 45") << "Alpha"
                                   << "MEDIATIME_TEXT"
                                   << "45";
        // Beta's medium has MEDIATIME 0, which shows as an empty text rather than "0".
        QTest::newRow("length 0") << "Beta"
                                  << "MEDIATIME_TEXT"
                                  << "";
        QTest::newRow("length in hours") << "Delta"
                                         << "MEDIATIME_HOURS"
                                         << "2:05";
        // Beta's BUYDATE is the zero date, so its text is empty.
        QTest::newRow("zero buy date") << "Beta"
                                       << "BUYDATE_TEXT"
                                       << "";
        QTest::newRow("buy date") << "Alpha"
                                  << "BUYDATE_TEXT" << QLocale().toString(QDate(2020, 5, 1), QLocale::ShortFormat);
        QTest::newRow("borrower") << "Beta"
                                  << "LENDTO"
                                  << "Ann Lender, 555-1234";
        QTest::newRow("not lent") << "Alpha"
                                  << "LENDALERT"
                                  << "";
    }

    void mediaFields()
    {
        QFETCH(QString, title);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        // The media dataset, opened with its own base select and order.
        BrowseQuery &query = ViewDatasetsOf(*dm).qry_Media;
        query.SQL.reset(BaseSelectLine(ViewKind::Media), BuiltInOrderLine(ViewKind::Media));
        query.Open();
        // The fixture has four media, one for each movie.
        QCOMPARE(query.rowCount(), 4);
        QCOMPARE(query.displayText(rowOfTitle(query, title), field), expected);
    }

    // The SQL arrives as separate lines (select, conditions, order), the form SQL.setLines takes.
    // The counts follow from the fixture.
    void countsOfFilteredQueries_data()
    {
        QTest::addColumn<ViewKind>("kind");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("rows");
        // LEND_ID >= 0 matches Beta (1) and Gamma (0); Delta's NULL and Alpha's -1 do not: 2 rows.
        QTest::newRow("movies, lent") << ViewKind::Movies
                                      << QStringList{"select * from MOVIE_EXTENDED_VIEW", "where LEND_ID >= 0",
                                                     "order by TITLESORT ASC"}
                                      << 2;
        // "Shelf A" holds Alpha and Gamma, and only Delta runs over 100 minutes (125): 3 rows.
        QTest::newRow("movies, two conditions")
            << ViewKind::Movies
            << QStringList{"select * from MOVIE_EXTENDED_VIEW", "where LOCATION = 'Shelf A'", "or MOVIETIME > 100",
                           "order by TITLESORT ASC"}
            << 3;
        // Only movies 11 and 14 have GENRE rows: 2. The descending order must not change the
        // count.
        QTest::newRow("movies, a subselect")
            << ViewKind::Movies
            << QStringList{"select * from MOVIE_EXTENDED_VIEW", "where MOVIE_ID in (select MOVIE_ID from GENRE)",
                           "order by TITLESORT DESC"}
            << 2;
        QTest::newRow("media, no match") << ViewKind::Media
                                         << QStringList{"select * from MEDIA", "where lower(TITLE) like '%zzz%'",
                                                        "order by TITLESORT ASC"}
                                         << 0;
        // BIRTHYEAR is text, so the comparison is a text comparison: '1950', '1960' and '1970'
        // sort before '1975', and '1980' does not: 3 persons.
        QTest::newRow("persons") << ViewKind::Persons
                                 << QStringList{"select * from PERSON", "where BIRTHYEAR < '1975'", "order by NAME ASC"}
                                 << 3;
    }

    // The same count must come out three ways: the rows read in normal mode, the data module's
    // count of the statement, and the query's own count in on-demand mode.
    void countsOfFilteredQueries()
    {
        QFETCH(ViewKind, kind);
        QFETCH(QStringList, lines);
        QFETCH(int, rows);
        BrowseQuery &query = ViewDatasetsOf(*dm).BrowseQueryOf(kind);
        query.SQL.setLines(lines);
        query.setOnDemand(false);
        query.Open();
        QCOMPARE(query.rowCount(), rows);
        // ReturnCountFunction counts the statement text as it stands, independently of the query.
        QCOMPARE(dm->ReturnCountFunction(query.SQL.text()), rows);
        // Reopening in on-demand mode reads only the first page, so the count comes from the
        // query's count logic rather than from rows read.
        query.setOnDemand(true);
        query.Open();
        QCOMPARE(query.RecordCount(), rows);
    }

    // A view narrowed by one relation alone is counted from the names through the link table; the
    // count is the view's own, with a movie that has two matching rows, a link row whose movie is
    // gone, quotes, the accent-insensitive collation and conditions the shortcut must leave alone.
    void relationCountsAgreeWithTheView_data()
    {
        // Each row is a complete condition built from LinkedNamesHead, plus whether the planner
        // should turn its count into a "select distinct" over the link table.
        QTest::addColumn<QString>("conditions");
        QTest::addColumn<bool>("shortcut");
        const QString view = QStringLiteral("MOVIE_EXTENDED_VIEW");
        // Alpha has two directors, so counting link rows would count Alpha twice, and the link of
        // movie 999 as well; the distinct count must still equal the view's count of movies.
        QTest::newRow("directors, one movie with two")
            << LinkedNamesHead(QStringLiteral("DIRECTOR"), view, QString()) + QStringLiteral("like '%director%')")
            << true;
        // The collation from the third argument must survive into the shortcut so the
        // accent-insensitive match counts the same names.
        QTest::newRow("any credit, accent-insensitive")
            << LinkedNamesHead(QStringLiteral("PERSON_ID"), view, QStringLiteral("COLLATE UNICODE_CI_AI")) +
                   QStringLiteral("like '%dire%')")
            << true;
        QTest::newRow("genre, equal") << LinkedNamesHead(QStringLiteral("GENRE_ID"), view, QString()) +
                                             QStringLiteral("= 'drama')")
                                      << true;
        // The text holds a doubled quote and a parenthesis, so splitting the condition must not
        // end the string or the subselect at either one.
        QTest::newRow("genre, a quote and a parenthesis in the text")
            << LinkedNamesHead(QStringLiteral("GENRE_ID"), view, QString()) + QStringLiteral("like '%o''(%')") << true;
        QTest::newRow("genre, no match") << LinkedNamesHead(QStringLiteral("GENRE_ID"), view, QString()) +
                                                QStringLiteral("like '%zzz%')")
                                         << true;
        QTest::newRow("keyword") << LinkedNamesHead(QStringLiteral("KEYWORD_ID"), view, QString()) +
                                        QStringLiteral("like '%a%')")
                                 << true;
        // Any condition beside the relation keeps the plain count, since the link table alone
        // cannot test MOVIETIME.
        QTest::newRow("a relation and another condition")
            << LinkedNamesHead(QStringLiteral("DIRECTOR"), view, QString()) +
                   QStringLiteral("like '%director%')\nand MOVIETIME > 100")
            << false;
        // A condition inside the subselect that names the view's column refers to the movie, so
        // the link table alone cannot answer it.
        QTest::newRow("a relation that names the movie inside")
            << LinkedNamesHead(QStringLiteral("GENRE_ID"), view, QString()) +
                   QStringLiteral("like '%a%' and MOVIE_EXTENDED_VIEW.MOVIETIME > 100)")
            << false;
        // "or 1 = 1" holds whether or not a link row exists, so the links cannot stand in for the
        // condition.
        QTest::newRow("a relation with an or that holds without the link")
            << LinkedNamesHead(QStringLiteral("GENRE_ID"), view, QString()) + QStringLiteral("like '%a%' or 1 = 1)")
            << false;
        // CHARACTERNAME lives in the link rows themselves, with no names table to count from, so
        // no shortcut is planned.
        QTest::newRow("a character name, no names table")
            << LinkedNamesHead(QStringLiteral("CHARACTERNAME"), view, QString()) + QStringLiteral("like '%a%')")
            << false;
    }

    // The planned count, the view's count and the rows read in normal mode must all agree, with a
    // link row whose movie is missing.
    void relationCountsAgreeWithTheView()
    {
        QFETCH(QString, conditions);
        QFETCH(bool, shortcut);
        // A credit and a genre whose movie is gone: the view never shows it.
        removeLinksWithoutMovie();
        // Movie 999 does not exist, so the view never shows it; a count through the link table
        // that forgot to check the movie would count it.
        FbQuery::execute(dm->MainConnection, QStringLiteral("insert into CASTCREW (MOVIE_ID, PERSON_ID, ROLE_ID, "
                                                            "LISTINDEX) values (999, 101, 1, 1)"));
        FbQuery::execute(dm->MainConnection, QStringLiteral("insert into GENRE (MOVIE_ID, GENRE_ID) values (999, 0)"));
        const QStringList lines = {BaseSelectLine(ViewKind::Movies), QStringLiteral("where"), conditions,
                                   BuiltInOrderLine(ViewKind::Movies)};
        const BrowseStatements plan = PlanBrowseStatements(ViewKind::Movies, lines);
        // The shortcut is detected by its "select distinct" in the count statement.
        QCOMPARE(plan.countSql.contains(QLatin1String("select distinct")), shortcut);
        // The reference count: the statement exactly as the view would run it.
        const int viewCount = dm->ReturnCountFunction(lines.join(QLatin1Char('\n')));
        QCOMPARE(dm->ReturnCountFunction(plan.countSql), viewCount);
        BrowseQuery &query = ViewDatasetsOf(*dm).qry_Movie;
        query.SQL.setLines(lines);
        query.setOnDemand(false);
        query.Open();
        QCOMPARE(query.rowCount(), viewCount);
        // Closed before the rows are removed, so nothing open still reads them.
        query.Close();
        removeLinksWithoutMovie();
    }

    // LimitSelectLine reads only the first rows, so the count must be that of the rows shown (2)
    // and not the 4 the view holds.
    void limitedSelectCountsNoMoreThanItShows()
    {
        BrowseQuery &query = ViewDatasetsOf(*dm).qry_Movie;
        query.SQL.reset(LimitSelectLine(ViewKind::Movies, 2), BuiltInOrderLine(ViewKind::Movies));
        query.setOnDemand(true);
        query.Open();
        QCOMPARE(titles(query), (QStringList{"Alpha", "Beta"}));
        // On demand, the count must still respect the limit, not count the whole view.
        QCOMPARE(query.RecordCount(), 2);
    }

    // Pages of the person view: the first Open reads one page, fetchMore adds pages, locate reads
    // on to a key, and the normal mode reads everything.
    void onDemandPages()
    {
        // 250 more persons: three pages.
        FbQuery insert(dm->MainConnection);
        // The inserts are never committed and are rolled back at the end; the main connection sees
        // them.
        insert.setSql(QStringLiteral("insert into PERSON (PERSON_ID, NAME) values (:ID, :NAME)"));
        for (int i = 0; i < 250; ++i) {
            insert.setParam(QStringLiteral("ID"), 1000 + i);
            // Zero-padded names ("Person 007") sort in number order by NAME.
            insert.setParam(QStringLiteral("NAME"), QStringLiteral("Person %1").arg(i, 3, 10, QLatin1Char('0')));
            insert.exec();
        }
        BrowseQuery &query = ViewDatasetsOf(*dm).qry_Person;
        query.SQL.reset(BaseSelectLine(ViewKind::Persons), BuiltInOrderLine(ViewKind::Persons));
        query.setOnDemand(true);
        query.Open();
        // On demand, Open reads exactly one page.
        QCOMPARE(query.rowCount(), BrowseQuery::PageSize);
        // 250 added persons plus the fixture's four: 254.
        QCOMPARE(query.RecordCount(), 254);
        QVERIFY(query.canFetchMore(QModelIndex()));
        // One fetchMore adds one page in one rowsInserted signal, not one signal per row.
        QSignalSpy inserted(&query, &QAbstractItemModel::rowsInserted);
        query.fetchMore(QModelIndex());
        QCOMPARE(query.rowCount(), 2 * BrowseQuery::PageSize);
        QCOMPARE(inserted.size(), 1);

        // Locating a record beyond the pages read reads on until it is found.
        const int row = query.locate(104);
        QCOMPARE(query.displayText(row, QStringLiteral("NAME")), QStringLiteral("Wes Writer"));
        // Finding the key read to the end, so no pages are left and all 254 rows are present.
        QVERIFY(!query.canFetchMore(QModelIndex()));
        QCOMPARE(query.rowCount(), 254);
        // A key that is in no row gives -1 once everything has been read.
        QCOMPARE(query.locate(999999), -1);
        // keyValue returns a number; NaN would mean the row has no key.
        QVERIFY(!std::isnan(query.keyValue(0)));

        // The normal mode reads everything at once.
        query.setOnDemand(false);
        query.Open();
        QCOMPARE(query.rowCount(), 254);
        QVERIFY(!query.canFetchMore(QModelIndex()));
        // Discards the uncommitted persons, so the person counts of later tests stay those of the
        // fixture.
        dm->MainConnection.rollbackRetaining();
    }

    // The first page is shown before the count is known; the count arrives afterwards and is the
    // number of rows the view reads to its end.
    void countArrivesAfterTheFirstPage_data()
    {
        // Each row adds its conditions between the base select and the order; every row gives the
        // rows the view reads to its end.
        QTest::addColumn<QStringList>("conditions");
        QTest::addColumn<int>("rows");
        // The fixture's four movies plus the 250 extras: 254.
        QTest::newRow("every movie") << QStringList{} << 254;
        // The extras have no medium, so through the view their LEND_ID is null and they match;
        // with Alpha (-1) and Delta (null): 250 + 2 = 252.
        QTest::newRow("a medium's column") << QStringList{"where (LEND_ID < 0 or LEND_ID is null)"} << 252;
        // Beta and Gamma have no genre, and neither have the extras: 250 + 2 = 252.
        QTest::newRow("a condition that names the view")
            << QStringList{"where not exists (select 1 from GENRE where GENRE.MOVIE_ID = MOVIE_EXTENDED_VIEW.MOVIE_ID)"}
            << 252;
    }

    // On demand, the first page shows at once and the count arrives later through
    // recordCountArrived; it must equal the rows read to the end, and it must arrive once.
    void countArrivesAfterTheFirstPage()
    {
        QFETCH(QStringList, conditions);
        QFETCH(int, rows);
        // Committed, because the count reads on its own attachment.
        addExtraMovies();
        BrowseQuery &query = ViewDatasetsOf(*dm).qry_Movie;
        query.SQL.setLines(QStringList{BaseSelectLine(ViewKind::Movies)} + conditions +
                           QStringList{BuiltInOrderLine(ViewKind::Movies)});
        query.setOnDemand(true);
        // The spy is made before Open so an early answer is not missed.
        QSignalSpy arrived(&query, &BrowseQuery::recordCountArrived);
        query.Open();
        QCOMPARE(query.rowCount(), BrowseQuery::PageSize);
        // Right after Open the count is still unknown: it comes from the background.
        QVERIFY(!query.RecordCountKnown());
        // wait runs the event loop for up to 60 s until the signal fires.
        QVERIFY(arrived.wait(60000));
        QVERIFY(query.RecordCountKnown());
        QCOMPARE(query.RecordCount(), rows);
        // Reads every page so the row count can be compared with the count that arrived.
        while (query.canFetchMore(QModelIndex()))
            query.fetchMore(QModelIndex());
        QCOMPARE(query.rowCount(), rows);
        // Exactly one answer: reading more pages must not start another count.
        QCOMPARE(arrived.size(), 1);
        // Closed before the extras are deleted, so nothing open still reads them.
        query.Close();
        removeExtraMovies();
    }

    // The shortcuts of the key statement (a medium's condition read from MEDIA first, a view of
    // award winners narrowed to their keys) give the view's own rows and count: on movies without a
    // medium, awards whose movie is gone, a name in capitals, and conditions that keep the plain
    // statement because a movie without a medium, or the view's own column, could match.
    void keyShortcutsAgreeWithTheView_data()
    {
        // Each row is a condition and an order, and three expectations about the planned key
        // statement.
        QTest::addColumn<QString>("conditions");
        QTest::addColumn<QString>("order");
        // The medium's condition is read from MEDIA first, found by "from MEDIA left outer join
        // MOVIE" in the key statement.
        QTest::addColumn<bool>("mediumFirst");
        // A non-empty linkedKeysSql: the keys of the linked table (the award winners) are read
        // first.
        QTest::addColumn<bool>("linked");
        // Whether opening actually replaced the key statement with one narrowed to the linked
        // keys.
        QTest::addColumn<bool>("narrowed"); // by the linked keys, which an index found
        const QString titles = BuiltInOrderLine(ViewKind::Movies);
        const QString awards = QStringLiteral("where exists (select 1 from MOVIEAWARDS where MOVIEAWARDS.MOVIE_ID = "
                                              "MOVIE_EXTENDED_VIEW.MOVIE_ID and %1)");
        // The test body dates media 1 and 3 three days back, so "lately" matches those two, read
        // newest first by SEQNUMBER through MEDIA.
        QTest::newRow("added lately, newest first") << "where DATE_ADDED > CURRENT_TIMESTAMP-60"
                                                    << "order by SEQNUMBER DESC" << true << false << false;
        QTest::newRow("lent, named through the view")
            << "where MOVIE_EXTENDED_VIEW.LEND_ID >= 0" << titles << true << false << false;
        QTest::newRow("a movie's condition and a medium's text with a quote")
            << "where MOVIETIME > 10\nand LOCATION <> 'it''s'" << titles << true << false << false;
        // A movie without a medium has a null LOCATION in the view and matches, so starting from
        // MEDIA would lose it; the plain statement stays.
        QTest::newRow("a missing medium matches: is null")
            << "where LOCATION is null" << titles << false << false << false;
        // The "or" lets a movie without a medium match on MOVIETIME alone, so the medium cannot
        // come first.
        QTest::newRow("a medium's condition or a movie's")
            << "where LEND_ID >= 0\nor MOVIETIME > 100" << titles << false << false << false;
        // coalesce turns a missing medium's null into 'none', which matches, so the medium cannot
        // come first.
        QTest::newRow("a function of a medium's column")
            << "where coalesce(LOCATION, 'none') = 'none'" << titles << false << false << false;
        // A negated comparison keeps the plain statement as well.
        QTest::newRow("a negated comparison") << "where not LOCATION = 'Shelf A'" << titles << false << false << false;
        // Movie 14's award is 'OSCAR' in capitals and must match through lower(); the award of
        // movie 999 has no movie and must not show. Expected rows: 11 and 14.
        QTest::newRow("award winners, one in capitals, one whose movie is gone")
            << awards.arg("lower(NAME) = 'oscar' and RESULT = 1") << titles << false << true << true;
        // The name comes from the query's Params; the test body binds AWARD to 'oscar'.
        QTest::newRow("award winners, the name a parameter")
            << awards.arg("lower(NAME) = :AWARD and RESULT = 1") << titles << false << true << true;
        QTest::newRow("award winners, no match")
            << awards.arg("lower(NAME) = 'zzz' and RESULT = 1") << titles << false << true << true;
        // No award is named 'o(scar' with RESULT 1, so nothing matches; the parenthesis inside the
        // text must not break the parsing of the subselect.
        QTest::newRow("award winners, the parenthesis in a text")
            << awards.arg("lower(NAME) = 'o(scar' and RESULT = 1") << titles << false << true << true;
        // "RESULT = 1" on its own holds for any winning award, so the condition is not only a link
        // to the award's name and no linked keys are planned.
        QTest::newRow("awards, an or that holds without the link")
            << awards.arg("lower(NAME) = 'zzz' or RESULT = 1") << titles << false << false << false;
        // TITLE belongs to the view, not MOVIEAWARDS: the linked keys are planned but cannot
        // narrow the statement, so the key statement stays as planned.
        QTest::newRow("awards, a condition on the view's own column")
            << awards.arg("TITLE = 'Alpha'") << titles << false << true << false;
        // Directors are reached through CASTCREW and PERSON, two tables, yet their keys are still
        // read first and narrow the statement.
        QTest::newRow("directors, two linked tables")
            << "where " +
                   LinkedNamesHead(QStringLiteral("DIRECTOR"), QStringLiteral("MOVIE_EXTENDED_VIEW"), QString()) +
                   QStringLiteral("like '%director%')")
            << titles << false << true << true;
    }

    // Whatever shortcut the planner takes, the rows shown and the count must be the view's own.
    void keyShortcutsAgreeWithTheView()
    {
        QFETCH(QString, conditions);
        QFETCH(QString, order);
        QFETCH(bool, mediumFirst);
        QFETCH(bool, linked);
        QFETCH(bool, narrowed);
        // The extras have no medium, so conditions on a medium's column meet movies whose medium
        // is missing.
        addExtraMovies(); // movies without a medium
        FbConnection &c = dm->MainConnection;
        // Media 1 and 3 added lately; Oscar won by 11, only nominated for 12, won in capitals by
        // 14, won by the missing movie 999, and the 'o(scar' nomination on the extra 2001.
        for (const char *sql : {
                 "update MEDIA set DATE_ADDED = CURRENT_TIMESTAMP - 3 where MEDIA_ID in (1, 3)",
                 "insert into MOVIEAWARDS (MOVIE_ID, AUTOINDEX, NAME, RESULT) values (11, 1, 'Oscar', 1)",
                 "insert into MOVIEAWARDS (MOVIE_ID, AUTOINDEX, NAME, RESULT) values (12, 1, 'Oscar', 0)",
                 "insert into MOVIEAWARDS (MOVIE_ID, AUTOINDEX, NAME, RESULT) values (14, 1, 'OSCAR', 1)",
                 "insert into MOVIEAWARDS (MOVIE_ID, AUTOINDEX, NAME, RESULT) values (999, 1, 'Oscar', 1)",
                 "insert into MOVIEAWARDS (MOVIE_ID, AUTOINDEX, NAME, RESULT) values (2001, 1, 'o(scar', 0)",
             })
            FbQuery::execute(c, QString::fromLatin1(sql));
        // Committed, because the count runs on its own attachment.
        c.commitRetaining();
        const QStringList lines = {BaseSelectLine(ViewKind::Movies), conditions, order};
        const BrowseStatements plan = PlanBrowseStatements(ViewKind::Movies, lines);
        QCOMPARE(plan.keysSql.contains(QLatin1String("from MEDIA left outer join MOVIE")), mediumFirst);
        QCOMPARE(!plan.linkedKeysSql.isEmpty(), linked);

        // The reference rows come from the view itself, with the parameter written into the text
        // since this statement binds none.
        QStringList expected =
            SelectColumn(c, QStringLiteral("select MOVIE_ID from MOVIE_EXTENDED_VIEW\n") +
                                QString(conditions).replace(QLatin1String(":AWARD"), QLatin1String("'oscar'")));
        BrowseQuery &query = ViewDatasetsOf(*dm).qry_Movie;
        query.SQL.setLines(lines);
        // Params are bound under the name the condition uses without the colon.
        query.Params = {{QStringLiteral("AWARD"), QStringLiteral("oscar")}};
        query.setOnDemand(true);
        query.Open();
        // Reads to the end so every row is compared, not just the first page.
        while (query.canFetchMore(QModelIndex()))
            query.fetchMore(QModelIndex());
        QStringList shown;
        for (int r = 0; r < query.rowCount(); ++r)
            shown << query.fieldValue(r, QStringLiteral("MOVIE_ID")).toString();
        // Open may replace the planned key statement once the linked keys are read; comparing with
        // the plan shows whether it did.
        const bool keysNarrowed = query.statements().keysSql != plan.keysSql;
        // Lets the background count answer before RecordCount is read.
        settleCounts();
        const int counted = query.RecordCount();
        // The cleanup runs before the checks, because a failed QCOMPARE returns at once and would
        // leave the awards, dates and extras for later tests.
        query.Close();
        query.Params.clear();
        for (const char *sql : {"update MEDIA set DATE_ADDED = null", "delete from MOVIEAWARDS"})
            FbQuery::execute(c, QString::fromLatin1(sql));
        c.commitRetaining();
        removeExtraMovies();
        // Both lists are sorted, because only the set of rows is compared here; the order is
        // checked by the tests below.
        std::sort(expected.begin(), expected.end());
        std::sort(shown.begin(), shown.end());
        QCOMPARE(shown, expected);
        QCOMPARE(counted, int(expected.size()));
        QCOMPARE(keysNarrowed, narrowed);
    }

    // The letter bar's key statement walks the letter's part of its own index: the same titles in
    // the same order as the bar's condition, with capitals, lower-case titles, accents, a title of
    // one letter and one with a tab after its letter.
    void letterKeysAgreeWithTheView_data()
    {
        // One letter of the letter bar per data row.
        QTest::addColumn<QString>("letter");
        for (const char *letter : {"m", "e", "i", "z", "a"})
            QTest::newRow(letter) << QString::fromLatin1(letter);
        // An accented letter must select the same titles through the key statement as through the
        // bar's condition.
        QTest::newRow("an accented letter") << QStringLiteral("é");
    }

    void letterKeysAgreeWithTheView()
    {
        QFETCH(QString, letter);
        FbConnection &c = dm->MainConnection;
        // Capitals and lower-case titles, accented initials, a dotted capital I, a title of one
        // letter, and one with a tab right after its letter.
        const QStringList titles = {"MASH", "Mad", "mash",     "M",   "M\tTab", "Émile", "émile",
                                    "Emma", "eve", "İstanbul", "ice", "Zorro",  "Ängel", "Ångström"};
        FbQuery insert(c);
        insert.setSql(QStringLiteral("insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, TITLESORT) "
                                     "values (:ID, :ID, 1, :TITLE, :TITLE)"));
        // Keys from 3000 up, with no medium; they are deleted at the end without a commit.
        for (int i = 0; i < titles.size(); ++i) {
            insert.setParam(QStringLiteral("ID"), 3000 + i);
            insert.setParam(QStringLiteral("TITLE"), titles.at(i));
            insert.exec();
        }
        // The bar's conditions come from QuickFilterConditions, the same lines the bar itself
        // adds.
        const QStringList lines = QStringList{BaseSelectLine(ViewKind::Movies)} +
                                  QuickFilterConditions(ViewKind::Movies, letter, false) +
                                  QStringList{BuiltInOrderLine(ViewKind::Movies)};
        const BrowseStatements plan = PlanBrowseStatements(ViewKind::Movies, lines);
        // The key statement must use the letter expression the index is built on; QVERIFY2 prints
        // the statement when it does not.
        QVERIFY2(plan.keysSql.contains(QLatin1String(kLetterTitleExpression)), qPrintable(plan.keysSql));
        // The reference titles come from the view with the bar's conditions and the order, in the
        // view's order.
        const QStringList expected =
            SelectColumn(c, QStringLiteral("select TITLE from MOVIE_EXTENDED_VIEW\n") + lines.mid(1).join('\n'));
        QStringList shown;
        // Reads each key's title one by one, keeping the order of the key statement.
        for (const QString &key : movieKeysOf(plan.keysSql))
            shown << SelectColumn(c, QStringLiteral("select TITLE from MOVIE where MOVIE_ID = ") + key).value(0);
        // Deleted before the comparison, so a failed check does not leave the titles behind.
        FbQuery::execute(c, QStringLiteral("delete from MOVIE where MOVIE_ID >= 3000"));
        QCOMPARE(shown, expected);
    }

    // Conditions narrowed to a few listed keys (the text index's candidates) sort those rows
    // instead of walking the whole index in the view's order: the same rows in the same order, with
    // capitals, accents, equal years and missing years or ratings.
    void keyListsAreSortedByTheEngine_data()
    {
        QTest::addColumn<QString>("conditions");
        QTest::addColumn<QString>("order");
        QTest::addColumn<bool>("sorted");
        // Listed keys plus an open range, the shape the conditions take when narrowed to
        // candidates. 3003 ("M") and 3007 ("eve") are missing from the list, so they must not
        // show.
        const QString keys = QStringLiteral("(MOVIE_ID in (3000,3001,3002,3004,3005,3006,11,13) or MOVIE_ID > 3007)");
        const QString titles = BuiltInOrderLine(ViewKind::Movies);
        // Narrowed by the key list and a text condition, in the title order.
        QTest::newRow("instant search") << "where " + keys +
                                               "\nand ( lower(TITLE ) like '%m%' or lower(ORIGTITLE ) like '%m%')"
                                        << titles << true;
        // The key list sits inside parentheses with the text condition, and the order is by year,
        // newest first, then title.
        QTest::newRow("a filter's text, inside parentheses")
            << "where ( " + keys + " and lower(TITLE) like '%e%')\nand MOVIETIME is null"
            << "order by PRODUCTIONYEAR DESC, TITLESORT" << true;
        // The rating order puts the null ratings somewhere; the sorted keys must place them where
        // the view does.
        QTest::newRow("a medium's column, rating descending")
            << "where " + keys + "\nand (LOCATION is null or LOCATION <> 'x')"
            << "order by USERRATING DESC, TITLESORT ASC" << true;
        // An "or" at the top lets rows outside the list match, so the list cannot stand for all
        // rows and the engine does not sort a list.
        QTest::newRow("an or at the top") << "where " + keys + "\nor MOVIE_ID = 12" << titles << false;
        // An expression in the order cannot be carried into the sorted key statement.
        QTest::newRow("an expression in the order") << "where " + keys << "order by lower(TITLESORT)" << false;
        QTest::newRow("no key list") << QStringLiteral("where MOVIE_ID in (3000, 3001)") << titles << false;
    }

    // The sorted key list must give the same rows in the same order as the view's own statement.
    void keyListsAreSortedByTheEngine()
    {
        QFETCH(QString, conditions);
        QFETCH(QString, order);
        QFETCH(bool, sorted);
        FbConnection &c = dm->MainConnection;
        const QStringList titles = {"MASH", "Mad", "mash", "M", "Émile", "émile", "Emma", "eve", "Ängel", "Zorro"};
        FbQuery insert(c);
        insert.setSql(
            QStringLiteral("insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, TITLESORT, "
                           "PRODUCTIONYEAR, USERRATING) values (:ID, :ID, 1, :TITLE, :TITLE, :YEAR, :RATING)"));
        // Keys 3000 to 3009, each title with a year and a rating derived from its position.
        for (int i = 0; i < titles.size(); ++i) {
            insert.setParam(QStringLiteral("ID"), 3000 + i);
            insert.setParam(QStringLiteral("TITLE"), titles.at(i));
            // i % 3 == 0 gives no year (i = 0, 3, 6, 9); otherwise odd positions get "1999" and
            // even ones "2001": i = 1 gives 1999, i = 2 gives 2001.
            insert.setParam(QStringLiteral("YEAR"), i % 3 == 0 ? QVariant() : QVariant(i % 2 ? "1999" : "2001"));
            // i % 4 == 0 gives no rating (i = 0, 4, 8); otherwise the rating is i % 3: i = 1 gives
            // 1, i = 2 gives 2, i = 3 gives 0.
            insert.setParam(QStringLiteral("RATING"), i % 4 == 0 ? QVariant() : QVariant(i % 3));
            insert.exec();
        }
        const QStringList lines = {BaseSelectLine(ViewKind::Movies), conditions, order};
        const BrowseStatements plan = PlanBrowseStatements(ViewKind::Movies, lines);
        // The view's own rows for the same conditions and order: the reference, order included.
        const QStringList expected =
            SelectColumn(c, QStringLiteral("select MOVIE_ID from MOVIE_EXTENDED_VIEW\n") + conditions + '\n' + order);
        const QStringList shown = movieKeysOf(plan.keysSql);
        FbQuery::execute(c, QStringLiteral("delete from MOVIE where MOVIE_ID >= 3000"));
        // A sorted key statement is detected by the coalesce it uses.
        QCOMPARE(plan.keysSql.contains(QLatin1String("coalesce(")), sorted);
        // The reference must hold rows, or an empty key statement would pass the comparison.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(shown, expected);
    }

    // The newest years first, each year's titles in order, read year by year: the same movies in the
    // same order as the view's sort, with equal years, no year, an empty year, capitals and accents.
    void yearDescendingKeysAgreeWithTheView_data()
    {
        // Each row is a select line, optional conditions, and whether the key statement reads year
        // by year.
        QTest::addColumn<QString>("select");
        QTest::addColumn<QString>("conditions");
        QTest::addColumn<bool>("byYear");
        const QString all = BaseSelectLine(ViewKind::Movies);
        QTest::newRow("every movie") << all << QString() << true;
        QTest::newRow("a movie's condition")
            << all << QStringLiteral("where MOVIETIME > 10 or MOVIETIME is null") << true;
        // The percent sign sits inside a string, so handling the statement as text must leave it
        // alone.
        QTest::newRow("a text with a percent sign")
            << all << QStringLiteral("where lower(TITLE) like '%e%'\nor TITLE = '100%'") << true;
        // A medium's column keeps the plain statement: no reading by year.
        QTest::newRow("a medium's column") << all << QStringLiteral("where LOCATION is null") << false;
        // A limited select keeps the plain statement as well.
        QTest::newRow("the first few") << LimitSelectLine(ViewKind::Movies, 3) << QString() << false;
    }

    void yearDescendingKeysAgreeWithTheView()
    {
        QFETCH(QString, select);
        QFETCH(QString, conditions);
        QFETCH(bool, byYear);
        FbConnection &c = dm->MainConnection;
        // Equal years ("2001" three times), no year, an empty year, a year with a trailing space,
        // capitals and accents.
        const QList<std::pair<const char *, QVariant>> movies = {
            {"Émile", "2001"},    {"emile", "2001"}, {"Zorro", "2001"}, {"Ängel", "1999"}, {"Mad", QVariant()},
            {"mash", QVariant()}, {"Nix", ""},       {"100%", "2010"},  {"Oasis", "1999 "}};
        FbQuery insert(c);
        insert.setSql(QStringLiteral("insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, TITLESORT, "
                                     "PRODUCTIONYEAR) values (:ID, :ID, 1, :TITLE, :TITLE, :YEAR)"));
        for (int i = 0; i < movies.size(); ++i) {
            insert.setParam(QStringLiteral("ID"), 3000 + i);
            insert.setParam(QStringLiteral("TITLE"), QString::fromUtf8(movies.at(i).first));
            insert.setParam(QStringLiteral("YEAR"), movies.at(i).second);
            insert.exec();
        }
        // Newest year first, then title: the order the year-by-year reading must reproduce.
        const QString order = QStringLiteral("order by PRODUCTIONYEAR DESC, TITLESORT");
        QStringList lines{select};
        if (!conditions.isEmpty())
            lines << conditions;
        lines << order;
        const BrowseStatements plan = PlanBrowseStatements(ViewKind::Movies, lines);
        QStringList viewLines = lines;
        // The same statement reading only MOVIE_ID, so its keys can be compared with the planned
        // key statement.
        viewLines.first().replace(QLatin1String("* from"), QLatin1String("MOVIE_ID from"));
        const QStringList expected = SelectColumn(c, viewLines.join('\n'));
        const QStringList shown = movieKeysOf(plan.keysSql);
        FbQuery::execute(c, QStringLiteral("delete from MOVIE where MOVIE_ID >= 3000"));
        // Reading year by year is done in an execute block, so the statement's start tells whether
        // it was chosen.
        QCOMPARE(plan.keysSql.startsWith(QLatin1String("execute block")), byYear);
        // At least three rows, so the order comparison has something to check.
        QVERIFY(expected.size() >= 3);
        QCOMPARE(shown, expected);
    }

    // The award winners among the people read their keys first, also where the award tables are
    // read whole because they hold no rows (most collections have no awards): then the view
    // answers at once instead of probing every person's awards.
    void awardWinningPeopleReadTheirKeysFirst()
    {
        FbConnection &c = dm->MainConnection;
        // People named on a winning Oscar, reached through MOVIEAWARDS_PERSON and MOVIEAWARDS.
        const QStringList lines = {BaseSelectLine(ViewKind::Persons),
                                   QStringLiteral("where exists (select 1 from MOVIEAWARDS_PERSON, MOVIEAWARDS where "
                                                  "MOVIEAWARDS_PERSON.PERSON_ID = PERSON.PERSON_ID and "
                                                  "MOVIEAWARDS.MOVIE_ID = MOVIEAWARDS_PERSON.MOVIE_ID and "
                                                  "MOVIEAWARDS.AUTOINDEX = MOVIEAWARDS_PERSON.AUTOINDEX and "
                                                  "lower(MOVIEAWARDS.NAME) = 'oscar' and MOVIEAWARDS.RESULT = 1)"),
                                   BuiltInOrderLine(ViewKind::Persons)};
        const BrowseStatements plan = PlanBrowseStatements(ViewKind::Persons, lines);
        BrowseQuery &query = ViewDatasetsOf(*dm).qry_Person;
        // Opens the person view in normal mode and checks that both the key statement and the from
        // clause were replaced by narrowed ones.
        const auto shownNames = [&] {
            query.SQL.setLines(lines);
            query.setOnDemand(false);
            query.Open();
            // The normal mode reads the rows whole: their statement is narrowed as well.
            QVERIFY(query.statements().keysSql != plan.keysSql);
            QVERIFY(query.statements().fromClause != plan.fromClause);
        };
        // The award tables are emptied first: the narrowing must happen even when there is nothing
        // to read.
        FbQuery::execute(c, QStringLiteral("delete from MOVIEAWARDS_PERSON"));
        FbQuery::execute(c, QStringLiteral("delete from MOVIEAWARDS"));
        shownNames();
        // With no awards, no person is shown.
        QCOMPARE(titles(query), QStringList());

        // Movie 11's Oscar is won and names persons 104 and 102; movie 12's is only a nomination,
        // so person 101 does not count.
        for (const char *sql : {
                 "insert into MOVIEAWARDS (MOVIE_ID, AUTOINDEX, NAME, RESULT) values (11, 1, 'Oscar', 1)",
                 "insert into MOVIEAWARDS (MOVIE_ID, AUTOINDEX, NAME, RESULT) values (12, 1, 'Oscar', 0)",
                 "insert into MOVIEAWARDS_PERSON (MOVIE_ID, AUTOINDEX, PERSON_ID) values (11, 1, 104)",
                 "insert into MOVIEAWARDS_PERSON (MOVIE_ID, AUTOINDEX, PERSON_ID) values (11, 1, 102)",
                 "insert into MOVIEAWARDS_PERSON (MOVIE_ID, AUTOINDEX, PERSON_ID) values (12, 1, 101)",
             })
            FbQuery::execute(c, QString::fromLatin1(sql));
        shownNames();
        const QStringList winners = titles(query);
        query.Close();
        // Undoes the inserts and deletes, which were never committed.
        c.rollbackRetaining();
        // The two winners, in name order.
        QCOMPARE(winners, (QStringList{"Amy Director", "Wes Writer"}));
    }

    // The user typed again before the count arrived, or left the view: the old count never arrives.
    void staleCountIsDropped()
    {
        // Enough rows that the count runs in the background.
        addExtraMovies();
        BrowseQuery &query = ViewDatasetsOf(*dm).qry_Movie;
        query.setOnDemand(true);
        QSignalSpy arrived(&query, &BrowseQuery::recordCountArrived);
        query.SQL.reset(BaseSelectLine(ViewKind::Movies), BuiltInOrderLine(ViewKind::Movies));
        // The first Open starts a count for every movie; the second Open with a narrower condition
        // must make that count stale.
        query.Open();
        // Keys 2100 to 2249 are extras: 150 movies.
        query.SQL.setLines({BaseSelectLine(ViewKind::Movies), QStringLiteral("where MOVIE_ID >= 2100"),
                            BuiltInOrderLine(ViewKind::Movies)});
        query.Open();
        // Right after the second Open, no count is known yet.
        QVERIFY(!query.RecordCountKnown());
        // Every count started so far has answered once the pool is idle; only the current one is taken.
        settleCounts();
        // Both counts have run, but only the current one arrives.
        QCOMPARE(arrived.size(), 1);
        QCOMPARE(query.RecordCount(), 150);

        // Leaving the view (the query closes) drops the count under way.
        query.SQL.reset(BaseSelectLine(ViewKind::Movies), BuiltInOrderLine(ViewKind::Movies));
        query.Open();
        query.Close();
        settleCounts();
        QCOMPARE(arrived.size(), 1);

        // Leaving the view once its count is under way cancels it.
        query.SQL.reset(BaseSelectLine(ViewKind::Movies), BuiltInOrderLine(ViewKind::Movies));
        // This time the count starts before Close, which cancels it.
        query.Open();
        QCoreApplication::processEvents(); // the count starts once the waiting events have run
        query.Close();
        settleCounts();
        QCOMPARE(arrived.size(), 1);
        // Deletes and commits the extras so later counts see only the fixture.
        removeExtraMovies();
    }

    // The indexes the sorts, the letter bar, the latest additions and a series' episodes need: each
    // one changes the engine's plan for a statement the program runs. Read from the engine's plan.
    void indexesChangePlans_data()
    {
        // An index name, and a statement whose plan must use it.
        QTest::addColumn<QString>("index");
        QTest::addColumn<QString>("statement");
        QTest::newRow("title descending") << "IDX_MOVIE_TITLESORT_DESC"
                                          << "select MEDIA_ID, MOVIE_ID from MOVIE order by TITLESORT DESC";
        QTest::newRow("year and title descending")
            << "IDX_MOVIE_YEAR_TITLE_DESC"
            << "select MEDIA_ID, MOVIE_ID from MOVIE order by PRODUCTIONYEAR DESC, TITLESORT DESC";
        // The letter bar's condition must use the lower-case title index.
        QTest::newRow("letter bar") << "IDX_MOVIE_TITLESORT_LOWER"
                                    << "select count(*) from MOVIE where lower(TITLESORT) like 'm%'";
        QTest::newRow("date added, newest first") << "IDX_MEDIA_DATE_ADDED_DESC"
                                                  << "select MEDIA_ID from MEDIA order by DATE_ADDED DESC";
        QTest::newRow("added lately") << "IDX_MEDIA_DATE_ADDED_DESC"
                                      << "select count(*) from MEDIA where DATE_ADDED > CURRENT_TIMESTAMP-60";
        QTest::newRow("media by running number, newest first")
            << "IDX_MEDIA_SEQNUMBER_DESC"
            << "select MEDIA_ID from MEDIA where DATE_ADDED > CURRENT_TIMESTAMP-60 order by SEQNUMBER DESC";
        // Award names compared in lower case must use the lower-case name index.
        QTest::newRow("awards by name") << "IDX_MOVIEAWARDS_NAME_LOWER"
                                        << "select MOVIE_ID from MOVIEAWARDS where lower(NAME) = 'oscar'";
        QTest::newRow("a series' episodes") << "IDX_TVSERIES_MOVIE_ID"
                                            << "select * from TVSERIES where MOVIE_ID = 11 order by EPISODE";
    }

    void indexesChangePlans()
    {
        QFETCH(QString, index);
        QFETCH(QString, statement);
        FbConnection &c = dm->MainConnection;
        // Asks the engine for the statement's plan without running it.
        const auto plan = [&c, &statement] {
            FbQuery query(c);
            query.setSql(statement);
            return query.plan();
        };
        // Word boundaries keep a shorter index name from matching inside a longer one; for example
        // IDX_MOVIE_TITLESORT would not match within IDX_MOVIE_TITLESORT_DESC.
        const QRegularExpression named(QStringLiteral("\\b") + index + QStringLiteral("\\b"));
        const QString with = plan();
        QVERIFY2(with.contains(named), qPrintable(with));
        std::optional<SchemaIndex> definition;
        // The definition is needed to create the index again after dropping it.
        for (const SchemaIndex &added : AddedIndexes()) {
            if (index == QLatin1String(added.name))
                definition = added;
        }
        // An index that is not among AddedIndexes could not be restored, so the test stops here.
        QVERIFY(definition);
        // Dropped and committed, so the second plan is made without the index.
        FbQuery::execute(c, QStringLiteral("drop index ") + index);
        c.commitRetaining();
        const QString without = plan();
        // Recreated before the checks, so a failed check does not leave the collection without the
        // index.
        FbQuery::execute(c, CreateIndexStatement(*definition));
        c.commitRetaining();
        QVERIFY2(!without.contains(named), qPrintable(without));
        // The plan must differ, not merely leave out the name.
        QVERIFY(without != with);
    }

    void refreshShowsChanges()
    {
        // On-demand mode: the rows are read in blocks, and Refresh must read them again.
        openMovies(true);
        QCOMPARE(query().rowCount(), 4);
        // Only TITLE changes; TITLESORT stays 'Alpha', so the movie remains at row 0.
        FbQuery::execute(dm->MainConnection,
                         QStringLiteral("update MOVIE set TITLE = 'Alpha Two' where MOVIE_ID = 11"));
        query().Refresh();
        QCOMPARE(query().displayText(0, QStringLiteral("TITLE")), QStringLiteral("Alpha Two"));
        // Undoes the uncommitted title change.
        dm->MainConnection.rollbackRetaining();
    }

    // A media type's icon is kept while the view is searched, and a change announced (Refresh)
    // shows the new one.
    void mediaTypeIconsFollowChanges()
    {
        // Writes a one-colour JPEG into the media type of Alpha's medium, reached through MOVIE
        // and MEDIA.
        const auto setIcon = [this](Qt::GlobalColor colour) {
            QImage icon(8, 8, QImage::Format_RGB32);
            icon.fill(colour);
            QByteArray jpeg;
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            // Quality 100 keeps the colour close enough for shownColour's thresholds.
            icon.save(&buffer, "JPG", 100);
            FbQuery update(dm->MainConnection);
            update.setSql(QStringLiteral("update MEDIATYPE set ICON_BLOB = :ICON where MEDIATYPE_ID = (select "
                                         "MEDIATYPE_ID from MEDIA where MEDIA_ID = (select MEDIA_ID from MOVIE where "
                                         "MOVIE_ID = 11))"));
            update.setParam(QStringLiteral("ICON"), jpeg);
            update.exec();
        };
        // The colour the icon shows, named (a JPEG keeps colours only nearly).
        const auto shownColour = [this] {
            // The icon as the query returns it for Alpha, scaled to the size set below.
            const QImage icon =
                query().image(rowOfTitle(query(), QStringLiteral("Alpha")), QStringLiteral("ICON_BLOB"));
            // Reads one pixel inside the icon. A null icon gives an invalid colour whose
            // components are 0, which counts as "other".
            const QColor c = icon.isNull() ? QColor() : icon.pixelColor(4, 4);
            if (c.red() > 200 && c.blue() < 50)
                return QStringLiteral("red");
            return c.blue() > 200 && c.red() < 50 ? QStringLiteral("blue") : QStringLiteral("other");
        };
        // The image size is set before Open, like the other query settings.
        query().setImageSize(QStringLiteral("ICON_BLOB"), QSize(16, 16));
        setIcon(Qt::red);
        openMovies();
        QCOMPARE(shownColour(), QStringLiteral("red"));
        // Without Refresh the query would keep the red icon it already read.
        setIcon(Qt::blue);
        query().Refresh();
        QCOMPARE(shownColour(), QStringLiteral("blue"));
        // After the rollback and a new Open, the blue icon must not survive: the query keeps no
        // icon across a close.
        query().Close();
        dm->MainConnection.rollbackRetaining();
        openMovies();
        QVERIFY(shownColour() != QStringLiteral("blue"));
    }

    void rejectedSqlThrows()
    {
        BrowseQuery &query = ViewDatasetsOf(*dm).qry_Movie;
        // A column that does not exist, so the engine rejects the statement.
        query.SQL.setLines({BaseSelectLine(ViewKind::Movies), QStringLiteral("where NOSUCHCOLUMN = 1")});
        // Open throws the engine's error instead of leaving a half-open query.
        QVERIFY_THROWS_EXCEPTION(FbError, query.Open());
        QVERIFY(!query.Active());
        QCOMPARE(query.rowCount(), 0);
        // After the failure the query is inactive with no rows and a zero count.
        QCOMPARE(query.RecordCount(), 0);
    }

    void covers()
    {
        BrowseQuery &query = ViewDatasetsOf(*dm).qry_Movie;
        // Covers are scaled to fit within 70 × 100.
        query.setImageSize(QStringLiteral("FRONTCOVER_BLOB"), QSize(70, 100));
        openMovies();
        // Not a JPEG: an empty cover. No cover at all: the same.
        QVERIFY(query.image(rowOfTitle(query, QStringLiteral("Gamma")), QStringLiteral("FRONTCOVER_BLOB")).isNull());
        QVERIFY(query.image(rowOfTitle(query, QStringLiteral("Beta")), QStringLiteral("FRONTCOVER_BLOB")).isNull());
        // Delta's 200 × 287 JPEG must come back scaled within 70 × 100.
        const QImage cover = query.image(rowOfTitle(query, QStringLiteral("Delta")), QStringLiteral("FRONTCOVER_BLOB"));
        QVERIFY(!cover.isNull());
        QVERIFY(cover.width() <= 70 && cover.height() <= 100);
        // The cover column offers no display text; the image comes only through image().
        QVERIFY(query.data(query.index(0, query.fieldColumn(QStringLiteral("FRONTCOVER_BLOB")))).toString().isEmpty());
    }

    void lostConnection()
    {
        // The person view, on demand.
        BrowseQuery &query = ViewDatasetsOf(*dm).qry_Person;
        query.SQL.reset(BaseSelectLine(ViewKind::Persons), BuiltInOrderLine(ViewKind::Persons));
        query.setOnDemand(true);
        FbQuery insert(dm->MainConnection);
        insert.setSql(QStringLiteral("insert into PERSON (PERSON_ID, NAME) values (:ID, 'Someone')"));
        // 150 persons plus the fixture's four: more than the first page, so there is something
        // left to fetch.
        for (int i = 0; i < 150; ++i) {
            insert.setParam(QStringLiteral("ID"), 5000 + i);
            insert.exec();
        }
        // Committed before Open, so the pages read committed rows.
        dm->MainConnection.commitRetaining();
        query.Open();
        QSignalSpy failed(&query, &BrowseQuery::fetchFailed);
        // Another connection ends the main attachment, as a server going away would.
        ViewsFixture::killMainAttachment(*dm);

        // Reading on fails once with the engine's message; nothing else is read or reported.
        query.fetchMore(QModelIndex());
        query.fetchMore(QModelIndex());
        QCOMPARE(failed.size(), 1);
        // The signal carries the engine's message.
        QVERIFY(!failed.first().first().toString().isEmpty());
        QVERIFY(!query.canFetchMore(QModelIndex()));
        QVERIFY(query.failed());
        QCOMPARE(query.rowCount(), BrowseQuery::PageSize);
        // Images and texts of a failed query read nothing and report nothing more.
        QVERIFY(query.image(0, QStringLiteral("PICTURE")).isNull());
        query.displayText(0, QStringLiteral("BIO"));
        QCOMPARE(failed.size(), 1);

        // A block of records not read yet fails the same way and leaves empty rows.
        QVERIFY(dm->ConnectMainDatabase());
        openMovies(true);
        ViewsFixture::killMainAttachment(*dm);
        QSignalSpy movieFailed(&ViewDatasetsOf(*dm).qry_Movie, &BrowseQuery::fetchFailed);
        // On demand, the first page holds only keys; the block with the titles is read when a row
        // is shown, and after the kill that read fails and leaves an empty text.
        QCOMPARE(ViewDatasetsOf(*dm).qry_Movie.displayText(0, QStringLiteral("TITLE")), QString());
        // All four rows were read with the first page: their count needs no statement.
        QCOMPARE(ViewDatasetsOf(*dm).qry_Movie.RecordCount(), 4);
        QCOMPARE(movieFailed.size(), 1);

        // Once connected again the query opens as before.
        QVERIFY(dm->ConnectMainDatabase());
        openMovies(true);
        QCOMPARE(titles(ViewDatasetsOf(*dm).qry_Movie).size(), 4);

        // A connection closed on purpose just ends the pages.
        query.Open();
        dm->MainConnection.disconnect();
        // A connection closed deliberately just stops the pages; fetchMore leaves nothing more to
        // fetch.
        query.fetchMore(QModelIndex());
        QVERIFY(!query.canFetchMore(QModelIndex()));
        QVERIFY(dm->ConnectMainDatabase());
        // Removes the persons that were committed above.
        FbQuery::execute(dm->MainConnection, QStringLiteral("delete from PERSON where PERSON_ID >= 5000"));
        dm->MainConnection.commitRetaining();
    }

    void thumbnailSizes()
    {
        // A full-size cover in MEDIA_GFX and a small thumbnail in MEDIA.
        FbQuery gfx(dm->MainConnection);
        // Medium 4 gets an 800 × 1148 cover in MEDIA_GFX, next to the 200 × 287 thumbnail the
        // fixture put in MEDIA.
        gfx.setSql(QStringLiteral("insert into MEDIA_GFX (MEDIA_ID, FRONTCOVER_BLOB) values (4, :COVER)"));
        gfx.setParam(QStringLiteral("COVER"), ViewsFixture::jpeg(800, 1148));
        gfx.exec();
        dm->MainConnection.commitRetaining();
        // The width of the thumbnail in MEDIA; a missing blob decodes to a null image with width
        // 0.
        auto thumbnailWidth = [this] {
            const QByteArray bytes =
                FbQuery::scalar(dm->MainConnection,
                                QStringLiteral("select FRONTCOVER_BLOB from MEDIA where MEDIA_ID = 4"))
                    .toByteArray();
            return QImage::fromData(bytes).width();
        };
        auto stored = [this] {
            return FbQuery::scalar(dm->MainConnection, QStringLiteral("select THUMBNAILSIZE from DB_INFO")).toInt();
        };
        // The stored size starts at 12, and the thumbnail is the fixture's 200 wide.
        QCOMPARE(stored(), 12);
        QCOMPARE(thumbnailWidth(), 200);

        bool ok = false;
        // StoreThumbnailSize returns the size it stored and reports success through ok.
        QCOMPARE(StoreThumbnailSize(dm->MainConnection, 24, &ok), 24);
        QVERIFY(ok);
        QCOMPARE(stored(), 24);
        // Going from 12 to 24 remakes the thumbnail from the full-size cover: 400 wide, double the
        // old width.
        QCOMPARE(thumbnailWidth(), 400); // made again from the full-size cover

        // Empties the thumbnail, to see whether the next change of size remakes it.
        FbQuery::execute(dm->MainConnection,
                         QStringLiteral("update MEDIA set FRONTCOVER_BLOB = null where MEDIA_ID = 4"));
        QCOMPARE(StoreThumbnailSize(dm->MainConnection, 14), 14);
        // Going from 24 down to 14 leaves the emptied thumbnail empty.
        QCOMPARE(thumbnailWidth(), 0); // 24 to 14 renders nothing again

        // 99 is stored as 25, while 5 is stored as given.
        QCOMPARE(StoreThumbnailSize(dm->MainConnection, 99), 25);
        QCOMPARE(StoreThumbnailSize(dm->MainConnection, 5), 5);
        // At 5, the thumbnail is made again, 200 wide.
        QCOMPARE(thumbnailWidth(), 200);
        QCOMPARE(stored(), 5);
        // Puts the size back to 12 for later tests.
        StoreThumbnailSize(dm->MainConnection, 12);
    }

private:
    // Shorthand for the shared movie dataset, which the lambdas above call repeatedly.
    BrowseQuery &query() { return ViewDatasetsOf(*dm).qry_Movie; }
};

RN_TEST_MAIN(TestBrowseQuery)
#include "tst_browsequery.moc"
