/*
 * Tests the view manager form offscreen against two databases created once at the start: one
 * filled by ViewsFixture, which shows four records for each kind, and one left empty. Before each
 * test, the "VM" and "Sort" settings sections are deleted, the fixture database is reconnected and
 * recorded messages are cleared, so each test starts from the built-in layouts and order lines.
 * Each test builds a FakeHost that keeps what the form reports, opens a kind and layout the way
 * the main window does through open(), and checks the grid, the query's SQL lines, the shown
 * records and the messages gathered in the RecordingUserInterface. Tests that write rows undo them
 * with rollbackRetaining on the main connection.
 */
#include "ShownRecords.h"
#include "TestSupport.h"
#include "ViewsFixture.h"

#include "core/GlobalFunctions.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "views/BrowseQuery.h"
#include "views/CalculatedFields.h"
#include "views/ViewDatasets.h"
#include "views/ViewHost.h"
#include "views/ViewProxyModels.h"
#include "views/windows/SearchBar.h"
#include "views/windows/SortDialog.h"
#include "views/windows/SortHeader.h"
#include "views/windows/ViewDelegates.h"
#include "views/windows/ViewManager.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

// Implements ViewHost by storing each value the form reports in a public field, so a test can
// compare it after a call; gridMode and terminating are the only inputs, set by a test before it
// builds the form.
class FakeHost : public ViewHost
{
public:
    // Tests set this to true to get the optimized data mode: optimizedMode expects the optimized
    // indicator and an on-demand movie query once it is set.
    bool useGridMode() const override { return gridMode; }
    void setRecordCountText(const QString &text) override { countText = text; }
    void setStatusText(const QString &text) override { statusText = text; }
    void setOptimizedIndicator(bool visible) override { optimized = visible; }
    void viewKindChanged(int viewCurrentTable, int viewCurrentType) override
    {
        kind = viewCurrentTable;
        type = viewCurrentType;
    }
    bool isTerminating() const override { return terminating; }

    bool gridMode = false;
    bool terminating = false;
    // Starts as "unset" rather than empty, so a form that never reported a count can be told apart
    // from one that reported an empty text, which lostDatabaseLeavesTheProgramUsable expects after
    // a failed refresh.
    QString countText = QStringLiteral("unset");
    QString statusText;
    bool optimized = false;
    int kind = 0;
    int type = 0;
};

// Takes the list by value and returns the reversed copy, so descending expectations come from
// ascending ones: {"Alpha", "Beta", "Gamma", "Delta"} becomes {"Delta", "Gamma", "Beta", "Alpha"}.
QStringList reversed(QStringList list)
{
    std::reverse(list.begin(), list.end());
    return list;
}

// Gives the node number that ChangeView receives for a built-in node: 2 for Media, 3 for Persons
// and 1 for any other kind; rejectedFilterOpensUnfiltered passes 2 for Media directly.
int nodeOf(ViewKind kind)
{
    return kind == ViewKind::Media ? 2 : kind == ViewKind::Persons ? 3 : 1;
}

} // namespace

// The view manager on a fixture collection and an empty one, offscreen, with a stand-in for the
// main window.
class TestGuiViewManager : public QObject
{
    Q_OBJECT

    std::unique_ptr<RecordingUserInterface> ui;
    // One data module shared by every test; it is created in initTestCase and reset in
    // cleanupTestCase before ui, the reverse of the order in which they were made.
    std::unique_ptr<TDM1> dm;
    QString fixturePath;
    QString emptyPath;

    // The main window's part of switching databases.
    void useDatabase(const QString &path)
    {
        // Closing the datasets and clearing every kind's SQL make the next open build its select
        // for the new database, instead of reusing lines read from the previous one.
        ViewDatasetsOf(*dm).CloseViewDatasets();
        for (const ViewKind kind : AllViewKinds)
            ViewDatasetsOf(*dm).BrowseQueryOf(kind).SQL.clear();
        // Only the database name changes on the existing connection; if ConnectMainDatabase fails,
        // QVERIFY records a test failure and leaves this helper.
        dm->MainConnection.setDatabaseName(path);
        QVERIFY(dm->ConnectMainDatabase());
    }

    // What the main window does when a built-in node is chosen.
    void open(TViewManager_frm &vm, ViewKind kind, int type)
    {
        // Only the movie query's lines are cleared before each built-in open, so movie lines come
        // from the settings and the built-in defaults, not from an earlier open.
        // switchLayoutAndRestoreAfterRestart relies on this to show that the sort is read back
        // from the settings.
        ViewDatasetsOf(*dm).qry_Movie.SQL.clear();
        // Kind and layout are set on the form first; ChangeView then opens them for the node
        // number, with the caption "Node".
        vm.setViewCurrentTable(int(kind));
        vm.setViewCurrentType(type);
        vm.ChangeView(nodeOf(kind), QStringLiteral("Node"));
    }

    // Reads the NAME field for persons and TITLE for every other kind at a source row of the query
    // in use; headerClicksInBothModes uses it with focusedRow to check that the focused record is
    // the top one after a sort.
    QString titleAt(TViewManager_frm &vm, int sourceRow)
    {
        BrowseQuery *query = vm.DataControllerInUse();
        return query->displayText(sourceRow, query->viewKind() == ViewKind::Persons ? QStringLiteral("NAME")
                                                                                    : QStringLiteral("TITLE"));
    }

    // The rows of a test that runs in both data modes.
    static void dataModes()
    {
        // Adds one bool column, "optimized", with a false row and a true row; the tests that use
        // it copy the flag into FakeHost::gridMode, so each runs once in each data mode.
        QTest::addColumn<bool>("optimized");
        QTest::newRow("normal") << false;
        QTest::newRow("optimized") << true;
    }

private slots:
    void initTestCase()
    {
        // PrepareTestCase has to succeed before anything else, or the whole case fails here.
        QVERIFY(PrepareTestCase());
        ui = std::make_unique<RecordingUserInterface>();
        dm = std::make_unique<TDM1>();
        emptyPath = TestDatabasePath(QStringLiteral("empty"));
        // Both databases are created with the same CreateRNZDB arguments; only the fixture
        // database is then filled, so the empty one keeps no records of any kind.
        QVERIFY(dm->CreateRNZDB(emptyPath, false, true, false));
        fixturePath = TestDatabasePath(QStringLiteral("fixture"));
        QVERIFY(dm->CreateRNZDB(fixturePath, false, true, false));
        ViewsFixture::fill(*dm);
    }

    void cleanupTestCase()
    {
        // The data module goes before the recording interface.
        dm.reset();
        ui.reset();
    }

    void init()
    {
        // Deleting these sections drops layouts, view types and sort orders saved by the previous
        // test; other sections, such as Options, are not touched here.
        DeleteSettingSection(QStringLiteral("VM"));
        DeleteSettingSection(QStringLiteral("Sort"));
        // Reconnecting to the fixture undoes a test that switched to the empty database.
        useDatabase(fixturePath);
        // Clearing the messages lets each test count only the messages it caused, e.g. exactly one
        // for a rejected query.
        ui->messages.clear();
    }

    void eachKindInEachLayout_data()
    {
        // Builds one row for each database, each kind and each of the three layouts, with the
        // expected count text and first shown record for that combination.
        QTest::addColumn<bool>("empty");
        QTest::addColumn<ViewKind>("kind");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("first");
        for (const bool empty : {false, true}) {
            for (const ViewKind kind : AllViewKinds) {
                for (const int type : {ViewType::List, ViewType::Thumbnails, ViewType::Cards}) {
                    // The empty database has no first record: QStringList::value(0) on an empty
                    // list gives a null QString, which compares equal to this null QString.
                    const QString first = empty                       ? QString()
                                          : kind == ViewKind::Persons ? QStringLiteral("Amy Director")
                                                                      : QStringLiteral("Alpha");
                    QTest::addRow("%s kind %d type %d", empty ? "empty" : "fixture", int(kind), type)
                        << empty << kind << type << CountOfKind(empty ? 0 : 4, kind) << first;
                }
            }
        }
    }

    void eachKindInEachLayout()
    {
        QFETCH(bool, empty);
        QFETCH(ViewKind, kind);
        QFETCH(int, type);
        QFETCH(QString, count);
        QFETCH(QString, first);
        // Switches after init has already connected the fixture; the next init switches back.
        if (empty)
            useDatabase(emptyPath);
        FakeHost host;
        TViewManager_frm vm(&host);
        vm.resize(900, 600);
        vm.show();
        open(vm, kind, type);

        QCOMPARE(host.countText, count);
        QCOMPARE(host.kind, int(kind));
        QCOMPARE(host.type, type);
        // FakeHost::gridMode stays false here, so no kind may open in the optimized mode.
        QVERIFY(!host.optimized);
        QVERIFY(ui->messages.isEmpty());
        QAbstractItemView *view = vm.focusedGridView();
        QVERIFY(view && view->isVisible());
        // Each kind and layout has its own grid object, named by GridViewName; the focused grid
        // has to be that one and shown.
        QCOMPARE(view->objectName(), GridViewName(kind, type));
        QCOMPARE(ShownRecords(vm).value(0), first);
        QCOMPARE(view->model()->rowCount(), empty ? 0 : 4);
        // Only the grid in use is bound, and the other kinds' queries are closed.
        for (const QString &name : GridViewNames()) {
            if (name == view->objectName())
                continue;
            // Grids the form has not created yet are skipped, because findChild returns null for
            // them.
            if (auto *other = vm.findChild<QAbstractItemView *>(name))
                QVERIFY(!other->model() || other->model()->rowCount() == 0);
        }
        for (const ViewKind other : AllViewKinds) {
            if (other != kind)
                QVERIFY(!ViewDatasetsOf(*dm).BrowseQueryOf(other).Active());
        }
        // Painting every cell: pictures that are no JPEG, empty fields and all.
        QVERIFY(!vm.grab().isNull());
        // Painting runs the delegates on every cell; any message they raise would appear here, so
        // the list has to stay empty.
        QVERIFY(ui->messages.isEmpty());
    }

    // With gridMode set, movies open in the optimized mode: the query fetches on demand, the
    // instant search box shows and the find panel is hidden.
    void optimizedMode()
    {
        FakeHost host;
        host.gridMode = true;
        TViewManager_frm vm(&host);
        vm.show();
        open(vm, ViewKind::Movies, ViewType::List);
        QVERIFY(host.optimized);
        QVERIFY(ViewDatasetsOf(*dm).qry_Movie.onDemand());
        QCOMPARE(host.countText, CountOfKind(4, ViewKind(host.kind)));
        QVERIFY(vm.instantSearchBox()->isVisible());
        QVERIFY(!vm.findPanel()->isVisible());
        // The grid sorts through SQL: a header click changes the order line.
        auto *table = qobject_cast<QTableView *>(vm.focusedGridView());
        QVERIFY(table);
        // Emitting sectionClicked stands for a mouse click on the TITLE column. Here the first
        // click gives TITLESORT DESC, unlike headerClicksInBothModes, which sorts by SEQNUMBER
        // first and gets ascending from its first click; either way the order goes through the SQL
        // order line, and Gamma comes first.
        emit table->horizontalHeader()->sectionClicked(
            ViewDatasetsOf(*dm).qry_Movie.fieldColumn(QStringLiteral("TITLE")));
        QCOMPARE(ViewDatasetsOf(*dm).qry_Movie.SQL.lastLine(), QStringLiteral("order by TITLESORT DESC"));
        QCOMPARE(ShownRecords(vm).value(0), QStringLiteral("Gamma"));

        // Persons always read everything.
        open(vm, ViewKind::Persons, ViewType::List);
        // The same host with gridMode set still opens persons normally: no optimized indicator,
        // and the find panel is back.
        QVERIFY(!host.optimized);
        QVERIFY(vm.findPanel()->isVisible());
    }

    void selectionAndCount()
    {
        FakeHost host;
        TViewManager_frm vm(&host);
        vm.show();
        open(vm, ViewKind::Movies, ViewType::List);
        QAbstractItemView *view = vm.focusedGridView();
        // While rows are selected, the count text is RecordCountText with the total and the
        // selected number, 4 of 4 here; once the selection is cleared, it falls back to the plain
        // CountOfKind text.
        view->selectAll();
        QCOMPARE(vm.selectedRows().size(), 4);
        QCOMPARE(host.countText, RecordCountText(4, 4, ViewKind(host.kind)));
        view->clearSelection();
        QCOMPARE(host.countText, CountOfKind(4, ViewKind(host.kind)));

        // The find panel filters the records in memory and the count follows.
        vm.findPanel()->setText(QStringLiteral("ta"));
        QCOMPARE(ShownRecords(vm), (QStringList{"Beta", "Delta"}));
        QCOMPARE(host.countText, RecordCountText(2, 0, ViewKind(host.kind), true));
    }

    void findTextStaysWithItsKind()
    {
        FakeHost host;
        TViewManager_frm vm(&host);
        vm.show();
        open(vm, ViewKind::Movies, ViewType::List);
        vm.findPanel()->setText(QStringLiteral("ta"));
        QCOMPARE(ShownRecords(vm), (QStringList{"Beta", "Delta"}));
        // The same records in another layout: the text still applies.
        vm.SwitchLayout(ViewType::Cards);
        QCOMPARE(ShownRecords(vm), (QStringList{"Beta", "Delta"}));

        // "ta" was typed for titles: no person's name may be filtered by it.
        open(vm, ViewKind::Persons, ViewType::List);
        // Opening persons empties the find panel, so all four persons show and the count is the
        // plain one.
        QVERIFY(vm.findPanel()->text().isEmpty());
        QCOMPARE(ShownRecords(vm).size(), 4);
        QCOMPARE(host.countText, CountOfKind(4, ViewKind(host.kind)));
    }

    void switchLayoutAndRestoreAfterRestart()
    {
        {
            FakeHost host;
            TViewManager_frm vm(&host);
            vm.show();
            open(vm, ViewKind::Movies, ViewType::Thumbnails);
            vm.SwitchLayout(ViewType::List);
            QCOMPARE(vm.ViewCurrentType(), int(ViewType::List));
            QCOMPARE(vm.focusedGridView()->objectName(), QStringLiteral("grid_ViewEntryDBTableView1"));
            QCOMPARE(host.countText, CountOfKind(4, ViewKind(host.kind)));
            // Right after the switch, the stored type is still the layout that was left; only
            // after CloseForm and the end of the block is List stored, as checked below.
            QCOMPARE(StoredViewType(ViewKind::Movies), int(ViewType::Thumbnails)); // the layout left

            auto *table = qobject_cast<QTableView *>(vm.focusedGridView());
            QHeaderView *header = table->horizontalHeader();
            const int title = ViewDatasetsOf(*dm).qry_Movie.fieldColumn(QStringLiteral("TITLE"));
            const int plot = ViewDatasetsOf(*dm).qry_Movie.fieldColumn(QStringLiteral("PLOTOUTLINE"));
            const int director = ViewDatasetsOf(*dm).qry_Movie.fieldColumn(QStringLiteral("DIRECTOR"));
            // Moves TITLE to the first visual position, sets its width to 321, hides PLOTOUTLINE
            // and shows DIRECTOR at 150 wide; after the restart, all of these except DIRECTOR's
            // width are checked.
            header->moveSection(header->visualIndex(title), 0);
            header->resizeSection(title, 321);
            header->setSectionHidden(plot, true);
            header->setSectionHidden(director, false);
            header->resizeSection(director, 150);
            // A sort the user chose, kept for the next start under "Sort\Default".
            ViewDatasetsOf(*dm).qry_Movie.SQL.replaceOrderLine(QStringLiteral("order by TITLESORT DESC"));
            // Closing here saves the header state and the order line set above.
            vm.CloseForm();
        }
        QCOMPARE(StoredViewType(ViewKind::Movies), int(ViewType::List));

        FakeHost host;
        TViewManager_frm vm(&host);
        vm.show();
        // Opens with the stored type, as the main window would at the next start; it has to be
        // List for the table view to appear.
        open(vm, ViewKind::Movies, StoredViewType(ViewKind::Movies));
        auto *table = qobject_cast<QTableView *>(vm.focusedGridView());
        QVERIFY(table);
        QHeaderView *header = table->horizontalHeader();
        const int title = ViewDatasetsOf(*dm).qry_Movie.fieldColumn(QStringLiteral("TITLE"));
        QCOMPARE(header->logicalIndex(0), title);
        QCOMPARE(header->sectionSize(title), 321);
        QVERIFY(header->isSectionHidden(ViewDatasetsOf(*dm).qry_Movie.fieldColumn(QStringLiteral("PLOTOUTLINE"))));
        QVERIFY(!header->isSectionHidden(ViewDatasetsOf(*dm).qry_Movie.fieldColumn(QStringLiteral("DIRECTOR"))));
        // The order line read back from the settings is the one set before closing, so Gamma is
        // again the first record.
        QCOMPARE(ViewDatasetsOf(*dm).qry_Movie.SQL.lastLine(), QStringLiteral("order by TITLESORT DESC"));
        QCOMPARE(ShownRecords(vm).value(0), QStringLiteral("Gamma"));
        // The shown DIRECTOR column is computed; the hidden ones stay empty.
        QVERIFY(ViewDatasetsOf(*dm).qry_Movie.listFieldsShown().contains(QStringLiteral("DIRECTOR")));
        QVERIFY(!ViewDatasetsOf(*dm).qry_Movie.listFieldsShown().contains(QStringLiteral("GENRES")));
        // Finds the source row of the movie with key 11 to read its computed columns.
        const int alpha = ViewDatasetsOf(*dm).qry_Movie.locate(11);
        QCOMPARE(ViewDatasetsOf(*dm).qry_Movie.displayText(alpha, QStringLiteral("DIRECTOR")),
                 QStringLiteral("Zed Director, Amy Director"));
        QCOMPARE(ViewDatasetsOf(*dm).qry_Movie.displayText(alpha, QStringLiteral("GENRES")), QString());
    }

    // Puts a condition on a column the database does not have, with its own order line, into the
    // media query and opens it directly through ChangeView with node 2.
    void rejectedFilterOpensUnfiltered()
    {
        FakeHost host;
        TViewManager_frm vm(&host);
        vm.show();
        vm.setViewCurrentTable(int(ViewKind::Media));
        vm.setViewCurrentType(ViewType::List);
        ViewDatasetsOf(*dm).qry_Media.SQL.setLines({BaseSelectLine(ViewKind::Media),
                                                    QStringLiteral("where NOSUCHCOLUMN = 'x'"),
                                                    QStringLiteral("order by SEQNUMBER DESC")});
        vm.ChangeView(2, QStringLiteral("Media"));
        // The rejection gives exactly one Error message that names the bad column.
        QCOMPARE(ui->messages.size(), 1);
        QCOMPARE(ui->messages.first().kind, MessageKind::Error);
        QVERIFY(ui->messages.first().text.contains(QStringLiteral("Could not open the view")));
        QVERIFY(ui->messages.first().text.contains(QStringLiteral("NOSUCHCOLUMN")));
        // Both the condition and the custom order line are dropped: the lines go back to the base
        // select and the built-in order line, and all four media show starting with Alpha.
        QCOMPARE(ViewDatasetsOf(*dm).qry_Media.SQL.lines(),
                 (QStringList{BaseSelectLine(ViewKind::Media), BuiltInOrderLine(ViewKind::Media)}));
        QCOMPARE(host.countText, CountOfKind(4, ViewKind(host.kind)));
        QCOMPARE(ShownRecords(vm).value(0), QStringLiteral("Alpha"));
    }

    void refreshKeepsTheFocusedMovie_data() { dataModes(); }

    void refreshKeepsTheFocusedMovie()
    {
        QFETCH(bool, optimized);
        FakeHost host;
        host.gridMode = optimized;
        TViewManager_frm vm(&host);
        vm.show();
        open(vm, ViewKind::Movies, ViewType::Cards);
        // Focuses the third row of the cards grid, which has movie id 14.
        vm.focusedGridView()->setCurrentIndex(vm.focusedGridView()->model()->index(2, 0)); // Delta
        QCOMPARE(vm.GetSelectedMovieID(), 14.0);

        // Inserts a medium and then a movie that refers to it through MEDIA_ID 5; its title sorts
        // before the fixture's. The rows are not committed, and rollbackRetaining at the end
        // removes them while keeping the transaction open.
        FbQuery::execute(
            dm->MainConnection,
            QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE, TITLESORT) values (5, 'Aardvark', 'Aardvark')"));
        FbQuery::execute(dm->MainConnection, QStringLiteral("insert into MOVIE (MEDIA_ID, MOVIE_ID, TITLE, TITLESORT) "
                                                            "values (5, 15, 'Aardvark', 'Aardvark')"));
        vm.RefreshViewDatasets();
        // After the refresh, Aardvark is first and Delta has moved down a row, yet the focus stays
        // on movie 14 in both data modes; the count goes from 4 to 5.
        QCOMPARE(vm.GetSelectedMovieID(), 14.0);
        QCOMPARE(host.countText, CountOfKind(5, ViewKind(host.kind)));
        QCOMPARE(ShownRecords(vm).value(0), QStringLiteral("Aardvark"));
        dm->MainConnection.rollbackRetaining();
    }

    void mediaViewSelectsTheMediumsMovie()
    {
        FakeHost host;
        TViewManager_frm vm(&host);
        vm.show();
        open(vm, ViewKind::Media, ViewType::List);
        // In the media view, the focused medium's movie is selected, id 11 here; persons have no
        // movie, so the result is -1.
        QCOMPARE(vm.GetSelectedMovieID(), 11.0);
        open(vm, ViewKind::Persons, ViewType::List);
        QCOMPARE(vm.GetSelectedMovieID(), -1.0);
    }

    void groupingInMemory()
    {
        FakeHost host;
        TViewManager_frm vm(&host);
        vm.show();
        open(vm, ViewKind::Movies, ViewType::List);
        // Grouping by the media type text is done by a GroupProxyModel placed between the query
        // and the grid.
        vm.GroupBy(QStringLiteral("MEDIATYPE_TEXT"));
        QAbstractItemView *view = vm.focusedGridView();
        auto *groups = qobject_cast<GroupProxyModel *>(view->model());
        QVERIFY(groups);
        // Groups "", "Blu-ray", "DVD" each lead their records.
        QCOMPARE(view->model()->rowCount(), 7);
        QVERIFY(groups->isGroupHeader(0));
        // The group model shows the text of GetText(21) as the TITLE column's header.
        QCOMPARE(groups->headerData(ViewDatasetsOf(*dm).qry_Movie.fieldColumn(QStringLiteral("TITLE")), Qt::Horizontal)
                     .toString(),
                 GetText(21));
        // ShownRecords lists only records, skipping group headers, in group order.
        QCOMPARE(ShownRecords(vm), (QStringList{"Gamma", "Beta", "Alpha", "Delta"}));
        QVERIFY(groups->index(4, 0).data().toString().contains(QStringLiteral("DVD (2)")));
        QCOMPARE(host.countText, CountOfKind(4, ViewKind(host.kind)));
        // Selecting all rows counts only the four records; group headers are not selected rows.
        view->selectAll();
        QCOMPARE(vm.selectedRows().size(), 4);
        // Collapsing the DVD header at row 4 hides its two records, so 7 rows become 5.
        groups->toggleCollapsed(4);
        QCOMPARE(view->model()->rowCount(), 5);
        QVERIFY(!vm.grab().isNull());

        // The grouping is part of the layout the view keeps.
        vm.SaveCurrentView();
        // The saved layout of the movie list grid records the grouping field.
        QCOMPARE(vm.gridLayout(QStringLiteral("grid_ViewEntryDBTableView1")).groupBy, QStringLiteral("MEDIATYPE_TEXT"));
        // An empty field removes the grouping, so the grid shows its four plain rows again.
        vm.GroupBy(QString());
        QCOMPARE(view->model()->rowCount(), 4);
    }

    void headerClicksInBothModes_data()
    {
        QTest::addColumn<bool>("optimized");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("sortedBy");   // the order line's column, or the in-memory sort's field
        QTest::addColumn<QStringList>("marked"); // the columns that show the mark
        QTest::addColumn<bool>("descending");
        // Delta's TITLESORT is set to "Zulu" by the test, so it sorts last by title; byLength is
        // the order of the MOVIETIME values.
        const QStringList byTitle = {"Alpha", "Beta", "Gamma", "Delta"}; // Delta sorts as "Zulu"
        const QStringList byLength = {"Gamma", "Alpha", "Beta", "Delta"};
        const QStringList titleMarks = {"TITLE", "TITLESORT"};
        const QStringList lengthMarks = {"MOVIETIME", "MOVIETIME_HOURS"};
        for (const bool optimized : {false, true}) {
            const char *mode = optimized ? "optimized" : "normal";
            // Odd click counts sort ascending and even ones descending, so "title three times"
            // expects the same result as one click.
            QTest::addRow("%s: title", mode)
                << optimized << "TITLE" << 1 << byTitle << "TITLESORT" << titleMarks << false;
            QTest::addRow("%s: title twice", mode)
                << optimized << "TITLE" << 2 << reversed(byTitle) << "TITLESORT" << titleMarks << true;
            QTest::addRow("%s: title three times", mode)
                << optimized << "TITLE" << 3 << byTitle << "TITLESORT" << titleMarks << false;
            QTest::addRow("%s: length", mode)
                << optimized << "MOVIETIME_HOURS" << 1 << byLength << "MOVIETIME" << lengthMarks << false;
            QTest::addRow("%s: length twice", mode)
                << optimized << "MOVIETIME_HOURS" << 2 << reversed(byLength) << "MOVIETIME" << lengthMarks << true;
        }
    }

    // The optimized mode sorts through the order line, the normal mode in memory; text columns sort by
    // their companions and show the mark with them.
    void headerClicksInBothModes()
    {
        QFETCH(bool, optimized);
        QFETCH(QString, field);
        QFETCH(int, clicks);
        QFETCH(QStringList, titles);
        QFETCH(QString, sortedBy);
        QFETCH(QStringList, marked);
        QFETCH(bool, descending);
        // The update runs before the form opens, so the query reads the new sort value;
        // rollbackRetaining at the end undoes it.
        FbQuery::execute(dm->MainConnection, QStringLiteral("update MOVIE set TITLESORT = 'Zulu' where MOVIE_ID = 14"));
        FakeHost host;
        host.gridMode = optimized;
        TViewManager_frm vm(&host);
        vm.show();
        open(vm, ViewKind::Movies, ViewType::List);
        BrowseQuery &query = ViewDatasetsOf(*dm).qry_Movie;
        auto *table = qobject_cast<QTableView *>(vm.focusedGridView());
        auto *header = qobject_cast<TSortHeader *>(table->horizontalHeader());
        QVERIFY(header);
        // Sorted by another column first: the first click sorts ascending.
        QVERIFY(vm.ApplySortOrder(QStringLiteral("order by SEQNUMBER DESC")));
        for (int click = 0; click < clicks; ++click)
            emit header->sectionClicked(query.fieldColumn(field));

        QCOMPARE(ShownRecords(vm), titles);
        // focusedRow gives a source row, so this checks that the focus moved to the record now
        // shown first.
        QCOMPARE(titleAt(vm, vm.focusedRow()), titles.first()); // the top row after a sort
        QCOMPARE(host.countText, CountOfKind(4, ViewKind(host.kind)));
        QStringList marks;
        // Gathers every field whose column shows the sort mark, then sorts them to compare with
        // the expected alphabetical list: a click on TITLE marks TITLE and TITLESORT, and one on
        // MOVIETIME_HOURS marks both it and MOVIETIME.
        for (const QString &name : query.fieldNames()) {
            if (header->isSortMarked(query.fieldColumn(name)))
                marks << name;
        }
        marks.sort();
        QCOMPARE(marks, marked);
        QCOMPARE(header->sortMarkOrder(), descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        // Only the clicked column is highlighted, even when its companion column also shows the
        // mark.
        QVERIFY(header->isSortHighlighted(query.fieldColumn(field)));
        vm.SaveCurrentView();
        const GridLayout layout = vm.gridLayout(QStringLiteral("grid_ViewEntryDBTableView1"));
        if (optimized) {
            // In the optimized mode, the order line starts with the sorted column and direction;
            // startsWith allows more to follow on that line, and the layout keeps no sort field.
            QVERIFY(query.SQL.lastLine().startsWith(QStringLiteral("order by ") + sortedBy +
                                                    (descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"))));
            QVERIFY(layout.sortField.isEmpty());
        } else {
            // The in-memory sort is part of the layout; the order line stays.
            QCOMPARE(query.SQL.lastLine(), QStringLiteral("order by SEQNUMBER DESC"));
            QCOMPARE(layout.sortField, sortedBy);
            QCOMPARE(layout.sortDescending, descending);
        }
        dm->MainConnection.rollbackRetaining();
    }

    void optimizedClicksThatDoNotSort()
    {
        FakeHost host;
        host.gridMode = true;
        TViewManager_frm vm(&host);
        vm.show();
        open(vm, ViewKind::Movies, ViewType::List);
        BrowseQuery &query = ViewDatasetsOf(*dm).qry_Movie;
        QHeaderView *header = qobject_cast<QTableView *>(vm.focusedGridView())->horizontalHeader();
        // The person lists have no column to sort by.
        emit header->sectionClicked(query.fieldColumn(QStringLiteral("DIRECTOR")));
        QCOMPARE(query.SQL.lastLine(), BuiltInOrderLine(ViewKind::Movies));
        // A grouped list keeps its order.
        vm.GroupBy(QStringLiteral("MEDIATYPE_TEXT"));
        emit header->sectionClicked(query.fieldColumn(QStringLiteral("MOVIETIME")));
        QCOMPARE(query.SQL.lastLine(), BuiltInOrderLine(ViewKind::Movies));
        QCOMPARE(host.countText, CountOfKind(4, ViewKind(host.kind)));
        vm.GroupBy(QString());
    }

    void sortCommandSurvivesSearches_data() { dataModes(); }

    // The dialog's order line replaces the list's in-memory sort; a search (a rebuild of the
    // condition lines, as the view manager makes it) keeps it, and a later sort keeps the search.
    void sortCommandSurvivesSearches()
    {
        QFETCH(bool, optimized);
        FakeHost host;
        host.gridMode = optimized;
        TViewManager_frm vm(&host);
        vm.show();
        open(vm, ViewKind::Movies, ViewType::List);
        BrowseQuery &query = ViewDatasetsOf(*dm).qry_Movie;
        auto *header =
            qobject_cast<TSortHeader *>(qobject_cast<QTableView *>(vm.focusedGridView())->horizontalHeader());
        emit header->sectionClicked(query.fieldColumn(QStringLiteral("SEQNUMBER")));

        // SortCommand shows a modal dialog and runs its own event loop, so this zero-delay timer
        // fires inside it: it picks the first field by the text of GetText(187), chooses
        // descending and accepts.
        QTimer::singleShot(0, this, [] {
            auto *dialog = qobject_cast<TSort_frm *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->fieldBox(0)->setCurrentIndex(dialog->fieldBox(0)->findText(GetText(187)));
            dialog->descendingButton(0)->click();
            dialog->accept();
        });
        vm.SortCommand();
        QCOMPARE(query.SQL.lastLine(), QStringLiteral("order by MOVIETIME DESC"));
        // The dialog's choice gives order by MOVIETIME DESC, the reverse of the length order used
        // above, and the focus moves to the new top record, Delta with id 14.
        QCOMPARE(ShownRecords(vm), (QStringList{"Delta", "Beta", "Alpha", "Gamma"}));
        QCOMPARE(vm.GetSelectedMovieID(), 14.0);
        // The dialog's choice leaves a true value named "Type1" in the "Sort\ds_Movie" section,
        // and the layout keeps no in-memory sort field.
        QVERIFY(ReadSettingBool(QStringLiteral("Type1"), QStringLiteral("Sort\\ds_Movie"), false));
        QVERIFY(vm.gridLayout(QStringLiteral("grid_ViewEntryDBTableView1")).sortField.isEmpty());
        QVERIFY(!header->isSortMarked(query.fieldColumn(QStringLiteral("SEQNUMBER"))));

        // beginRebuild starts new lines from the base select and returns a value that endRebuild
        // takes back; the refreshed list keeps Delta before Beta, so the order line survived the
        // rebuild.
        const QString kept = query.SQL.beginRebuild(BaseSelectLine(ViewKind::Movies));
        // The first condition becomes the "where" line and the second stays an "and" line, as the
        // list checked after the next sort shows.
        query.SQL.addCondition(QStringLiteral("and"), QStringLiteral("lower(TITLE) like '%ta%'"));
        query.SQL.addCondition(QStringLiteral("and"), QStringLiteral("MOVIETIME > 0"));
        query.SQL.endRebuild(kept);
        vm.RefreshViewDatasets();
        QCOMPARE(ShownRecords(vm), (QStringList{"Delta", "Beta"}));
        QCOMPARE(host.countText, RecordCountText(2, 0, ViewKind(host.kind), true));

        // A new order line replaces only the last line; both condition lines stay, so the two
        // matching records show in title order.
        QVERIFY(vm.ApplySortOrder(QStringLiteral("order by TITLESORT ASC")));
        QCOMPARE(query.SQL.lines(), (QStringList{BaseSelectLine(ViewKind::Movies), "where lower(TITLE) like '%ta%'",
                                                 "and MOVIETIME > 0", "order by TITLESORT ASC"}));
        QCOMPARE(ShownRecords(vm), (QStringList{"Beta", "Delta"}));

        // An order line the engine rejects is reported; the list stays closed.
        QVERIFY(!vm.ApplySortOrder(QStringLiteral("order by NOSUCHCOLUMN ASC")));
        QCOMPARE(ui->messages.size(), 1);
        QVERIFY(ui->messages.first().text.contains(QStringLiteral("NOSUCHCOLUMN")));
        QVERIFY(host.countText.isEmpty());
    }

    // The quick searches in the optimized mode: each replaces the one before, keeps the sort
    // order, and Show All keeps it too. The instant-search button searches, then clears.
    void quickSearchesKeepTheOrder()
    {
        FakeHost host;
        host.gridMode = true;
        TViewManager_frm vm(&host);
        vm.show();
        open(vm, ViewKind::Movies, ViewType::List);
        BrowseQuery &query = ViewDatasetsOf(*dm).qry_Movie;
        QVERIFY(vm.ApplySortOrder(QStringLiteral("order by MOVIETIME DESC")));

        // setText does not emit textEdited, so the test emits it to act like typing; the button
        // then searches and keeps the MOVIETIME DESC order line.
        vm.instantSearchBox()->setText(QStringLiteral("TA"));
        emit vm.instantSearchBox()->textEdited(QStringLiteral("TA"));
        vm.InstantSearchButtonClick();
        QCOMPARE(ShownRecords(vm), (QStringList{"Delta", "Beta"}));
        QCOMPARE(query.SQL.lastLine(), QStringLiteral("order by MOVIETIME DESC"));
        QCOMPARE(host.countText, GetTextWithArg(57, CountOfKind(2, ViewKind::Movies)));
        // A second click with text in the box clears it and shows every record, with the lines
        // back to the base select and the same order line.
        vm.InstantSearchButtonClick();
        QVERIFY(vm.instantSearchBox()->text().isEmpty());
        QCOMPARE(ShownRecords(vm), (QStringList{"Delta", "Beta", "Alpha", "Gamma"}));
        QCOMPARE(query.SQL.lines(), (QStringList{BaseSelectLine(ViewKind::Movies), "order by MOVIETIME DESC"}));

        // Show All with "g" leaves only Gamma, and a later change of sort keeps that result.
        vm.cmd_ShowAllClick(QStringLiteral("g"));
        QCOMPARE(ShownRecords(vm), QStringList{"Gamma"});
        QVERIFY(vm.ApplySortOrder(QStringLiteral("order by TITLESORT ASC")));
        QCOMPARE(ShownRecords(vm), QStringList{"Gamma"});

        // Showing the query builder hides the quick filter.
        vm.setQueryBuilderVisible(true);
        QVERIFY(!vm.quickFilterVisible());
        // The first query-bar row gets the field text of GetText(186) and ">7", the other edits
        // are cleared; searching shows only Beta and keeps the order line.
        vm.queryBar()->fieldButton(0)->setText(GetText(186));
        vm.queryBar()->edit(0)->setText(QStringLiteral(">7"));
        vm.queryBar()->edit(1)->clear();
        vm.queryBar()->edit(2)->clear();
        vm.AdvFindSearchButtonClick();
        QCOMPARE(ShownRecords(vm), QStringList{"Beta"});
        QCOMPARE(query.SQL.lastLine(), QStringLiteral("order by TITLESORT ASC"));
        // With the edit cleared, the same search shows all four records in TITLESORT ASC order.
        vm.queryBar()->edit(0)->clear();
        vm.AdvFindSearchButtonClick();
        QCOMPARE(ShownRecords(vm), (QStringList{"Alpha", "Beta", "Delta", "Gamma"}));

        vm.cmd_ShowAllClick(QStringLiteral("a"));
        vm.focusGrid();
        // Show All with "a" followed by FindAll with SameLocation leaves Alpha and Gamma; Show All
        // with "*" then restores the base select with the order line.
        vm.FindAll(FindAllSearch::SameLocation);
        QCOMPARE(ShownRecords(vm), (QStringList{"Alpha", "Gamma"}));
        vm.cmd_ShowAllClick(QStringLiteral("*"));
        QCOMPARE(query.SQL.lines(), (QStringList{BaseSelectLine(ViewKind::Movies), "order by TITLESORT ASC"}));
        // None of these searches may raise a message.
        QVERIFY(ui->messages.isEmpty());
    }

    // A query the engine rejects: the user is told, then every record shows.
    void rejectedQueryBarShowsAll()
    {
        FakeHost host;
        host.gridMode = true;
        TViewManager_frm vm(&host);
        vm.show();
        open(vm, ViewKind::Movies, ViewType::List);
        vm.queryBar()->fieldButton(0)->setText(GetText(186));
        // Searches the field from GetText(186) for a forty-digit number.
        vm.queryBar()->edit(0)->setText(QString(40, QLatin1Char('9')));
        vm.AdvFindSearchButtonClick();
        QCOMPARE(ui->messages.size(), 1);
        // The single message is the text of GetText(295), and all four records show afterwards.
        QCOMPARE(ui->messages.first().text, GetText(295));
        QCOMPARE(ShownRecords(vm).size(), 4);
    }

    // Open Previous and Open Next go through the records as the grid shows them.
    void editorStepsThroughWhatTheGridShows()
    {
        FakeHost host;
        TViewManager_frm vm(&host);
        vm.show();
        open(vm, ViewKind::Movies, ViewType::List);
        // mediaIdsToStepThrough returns MEDIA ids in the grid's shown order: 1, 2, 4, 3 at first,
        // reversed after two clicks on TITLE, and only 4 and 2 while the find panel holds "ta".
        QCOMPARE(vm.mediaIdsToStepThrough(), (QList<double>{1, 2, 4, 3}));
        auto *table = qobject_cast<QTableView *>(vm.focusedGridView());
        const int title = ViewDatasetsOf(*dm).qry_Movie.fieldColumn(QStringLiteral("TITLE"));
        emit table->horizontalHeader()->sectionClicked(title);
        emit table->horizontalHeader()->sectionClicked(title);
        QCOMPARE(vm.mediaIdsToStepThrough(), (QList<double>{3, 4, 2, 1}));
        vm.findPanel()->setText(QStringLiteral("ta"));
        QCOMPARE(vm.mediaIdsToStepThrough(), (QList<double>{4, 2}));
        vm.findPanel()->clear();

        // Grouped: group after group, a collapsed group's records in their place.
        vm.GroupBy(QStringLiteral("MEDIATYPE_TEXT"));
        // The descending title sort from the clicks still orders records inside a group, so Delta
        // comes before Alpha in the DVD group.
        QCOMPARE(ShownRecords(vm), (QStringList{"Gamma", "Beta", "Delta", "Alpha"}));
        QCOMPARE(vm.mediaIdsToStepThrough(), (QList<double>{3, 2, 4, 1}));
        // Collapsing the group header at row 2 hides its records in the grid, but the ids to step
        // through are unchanged.
        qobject_cast<GroupProxyModel *>(table->model())->toggleCollapsed(2);
        QCOMPARE(vm.mediaIdsToStepThrough(), (QList<double>{3, 2, 4, 1}));
        vm.GroupBy(QString());
    }

    void editorStepsThroughEveryRecordInTheOptimizedMode()
    {
        // More movies than one page; the titles sort after the fixture's.
        for (int id = 100; id < 100 + BrowseQuery::PageSize + 20; ++id) {
            FbQuery::execute(
                dm->MainConnection,
                QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE, TITLESORT) values (%1, 'M%1', 'M%1')").arg(id));
            FbQuery::execute(dm->MainConnection,
                             QStringLiteral("insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, TITLESORT) "
                                            "values (%1, %1, 1, 'M%1', 'M%1')")
                                 .arg(id));
        }
        FakeHost host;
        host.gridMode = true;
        TViewManager_frm vm(&host);
        vm.show();
        open(vm, ViewKind::Movies, ViewType::List);
        BrowseQuery &query = ViewDatasetsOf(*dm).qry_Movie;
        const int read = query.rowCount();
        // In the optimized mode, the query has read fewer rows than exist.
        QVERIFY(read < 4 + BrowseQuery::PageSize + 20);

        // The list still holds every movie: the four fixture media first, then 100 up to 100 +
        // PageSize + 19, while the query's row count stays what it read before.
        const QList<double> media = vm.mediaIdsToStepThrough();

        QCOMPARE(media.size(), 4 + BrowseQuery::PageSize + 20);
        QCOMPARE(media.mid(0, 5), (QList<double>{1, 2, 4, 3, 100}));
        QCOMPARE(media.constLast(), double(100 + BrowseQuery::PageSize + 19));
        // The grid holds the pages it held before.
        QCOMPARE(query.rowCount(), read);
        dm->MainConnection.rollbackRetaining();
    }

    void userViewHooks()
    {
        FakeHost host;
        TViewManager_frm vm(&host);
        vm.show();
        QString stored;
        int switched = 0;
        // ChangeView calls this loader for the user-view node with the caption; it sets persons in
        // the list layout, applies a layout with BIO hidden and sets SQL limited to two persons by
        // NAME DESC, returning true only for the caption "Two persons".
        vm.userViewLoader = [this](TViewManager_frm &form, const QString &caption) {
            // What reading a user view does: kind, layout, its layout text and its SQL.
            form.setViewCurrentTable(int(ViewKind::Persons));
            form.setViewCurrentType(ViewType::List);
            GridLayout layout = DefaultGridLayout(QStringLiteral("grid_ViewPersonDBTableView2"));
            layout.columns[layout.indexOf(QStringLiteral("BIO"))].visible = false;
            form.ApplyUserViewLayout(GridLayoutToText(layout));
            ViewDatasetsOf(*dm).qry_Person.SQL.setLines(
                {LimitSelectLine(ViewKind::Persons, 2), QStringLiteral("order by NAME DESC")});
            return caption == QStringLiteral("Two persons");
        };
        // The hooks record the layout text handed to the user view and count layout switches.
        vm.storeUserViewLayout = [&stored](const QString &text) { stored = text; };
        vm.userViewLayoutSwitch = [&switched](int) { ++switched; };
        vm.ChangeView(9, QStringLiteral("Two persons"));
        QCOMPARE(vm.ViewUserViewName(), QStringLiteral("Two persons"));
        QCOMPARE(vm.focusedGridViewName(), QStringLiteral("grid_ViewPersonDBTableView2"));
        // Two persons show, in descending name order.
        QCOMPARE(ShownRecords(vm), (QStringList{"Zed Director", "Wes Writer"}));
        QCOMPARE(host.countText, CountOfKind(2, ViewKind(host.kind)));
        auto *table = qobject_cast<QTableView *>(vm.focusedGridView());
        QVERIFY(table->horizontalHeader()->isSectionHidden(
            ViewDatasetsOf(*dm).qry_Person.fieldColumn(QStringLiteral("BIO"))));

        // Its layout goes to the user view, not to the built-in view's settings.
        vm.SwitchLayout(ViewType::Cards);
        QCOMPARE(switched, 1);
        QVERIFY(stored.contains(QStringLiteral("Name=grid_ViewPersonDBTableView2")));
        QVERIFY(
            ReadSettingString(GridLayoutValueName(), GridLayoutSection(QStringLiteral("grid_ViewPersonDBTableView2")))
                .isEmpty());

        // A built-in node clears the user view again.
        open(vm, ViewKind::Persons, ViewType::List);
        // Opening a built-in node empties the user view name.
        QVERIFY(vm.ViewUserViewName().isEmpty());
    }

    void thumbnailSizes()
    {
        FakeHost host;
        TViewManager_frm vm(&host);
        vm.resize(900, 600);
        vm.show();
        open(vm, ViewKind::Movies, ViewType::Thumbnails);
        auto *list = qobject_cast<QListView *>(vm.focusedGridView());
        QVERIFY(list);
        // The thumbnail size starts at 12; medium keeps the first item's height at that size.
        QCOMPARE(vm.thumbnailSize(), 12);
        const int medium = list->visualRect(list->model()->index(0, list->modelColumn())).height();
        vm.ThumbnailSizeCommand(24);
        QCOMPARE(vm.thumbnailSize(), 24);
        // The grid is fetched again after the command, rather than reusing the earlier pointer,
        // before its item height is compared.
        list = qobject_cast<QListView *>(vm.focusedGridView());
        QVERIFY(list->visualRect(list->model()->index(0, list->modelColumn())).height() > medium);
        // The new size is written to DB_INFO.THUMBNAILSIZE in the database.
        QCOMPARE(FbQuery::scalar(dm->MainConnection, QStringLiteral("select THUMBNAILSIZE from DB_INFO")).toInt(), 24);
        QCOMPARE(host.countText, CountOfKind(4, ViewKind(host.kind)));
        // A height of 0 gives a size of 1; the size is then set back to 12.
        vm.UpdateThumbnailHeight(0);
        QCOMPARE(vm.thumbnailSize(), 1);
        vm.UpdateThumbnailHeight(12);
    }

    void columnLinesAndCheckBoxes()
    {
        // Set before the form is built, so the table gets the check-box vertical header.
        WriteSettingBool(QStringLiteral("CheckboxMultiselect"), QStringLiteral("Options"), true);
        FakeHost host;
        TViewManager_frm vm(&host);
        vm.show();
        open(vm, ViewKind::Movies, ViewType::List);
        auto *table = qobject_cast<QTableView *>(vm.focusedGridView());
        auto *delegate = qobject_cast<TListCellDelegate *>(table->itemDelegate());
        auto *boxes = qobject_cast<TCheckBoxHeader *>(table->verticalHeader());
        QVERIFY(delegate && boxes && boxes->isVisible());
        // Column lines start off; SetColumnLines turns them on in the delegate and writes the
        // ColumnLines setting.
        QVERIFY(!delegate->columnLines());
        vm.SetColumnLines(true);
        QVERIFY(delegate->columnLines());
        QVERIFY(ReadSettingBool(QStringLiteral("ColumnLines"), QString(), false));

        // A click on a row's check box adds the row to the selection instead of replacing it.
        table->clearSelection();
        // Clicks in the boxes of rows 0 and 2 add both rows to the selection, and the count shows
        // 2 of 4; a second click on row 0 deselects it, leaving 1.
        for (int row : {0, 2}) {
            const QRect box = boxes->checkBoxRect(row);
            QVERIFY(box.isValid());
            QTest::mouseClick(boxes->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
        }
        QCOMPARE(vm.selectedRows().size(), 2);
        QCOMPARE(host.countText, RecordCountText(4, 2, ViewKind(host.kind)));
        QTest::mouseClick(boxes->viewport(), Qt::LeftButton, Qt::NoModifier, boxes->checkBoxRect(0).center());
        QCOMPARE(vm.selectedRows().size(), 1);

        // A group's box selects the whole group.
        vm.GroupBy(QStringLiteral("MEDIATYPE_TEXT"));
        table->clearSelection();
        // Row 4 is the DVD group header, as in groupingInMemory; its box selects both DVD records.
        QTest::mouseClick(boxes->viewport(), Qt::LeftButton, Qt::NoModifier, boxes->checkBoxRect(4).center()); // DVD
        QCOMPARE(vm.selectedRows().size(), 2);
        QVERIFY(GroupFullySelected(table->model(), 4, table->selectionModel()));
        vm.GroupBy(QString());

        // Without the option there are no boxes.
        WriteSettingBool(QStringLiteral("CheckboxMultiselect"), QStringLiteral("Options"), false);
        vm.InitViewSettings();
        QVERIFY(!boxes->isVisible());
        WriteSettingBool(QStringLiteral("CheckboxMultiselect"), QStringLiteral("Options"), true);
        vm.SetColumnLines(false);
    }

    void lostDatabaseLeavesTheProgramUsable()
    {
        FakeHost host;
        TViewManager_frm vm(&host);
        vm.show();
        open(vm, ViewKind::Media, ViewType::List);
        // Cuts the main connection; the next refresh fails.
        ViewsFixture::killMainAttachment(*dm);
        vm.RefreshViewDatasets();
        // Lets queued work run before checking that one non-empty message was shown and that the
        // count text was set to empty.
        QCoreApplication::processEvents();
        QCOMPARE(ui->messages.size(), 1);
        QVERIFY(!ui->messages.first().text.isEmpty());
        QCOMPARE(host.countText, QString());

        // Switching to another database works as usual.
        ui->messages.clear();
        // After the failure, saving the view, switching to the empty database and back, and
        // opening movies still work, with counts of 0 and then 4.
        vm.SaveCurrentView();
        useDatabase(emptyPath);
        open(vm, ViewKind::Movies, ViewType::Cards);
        QVERIFY(ui->messages.isEmpty());
        QCOMPARE(host.countText, CountOfKind(0, ViewKind::Movies));
        useDatabase(fixturePath);
        open(vm, ViewKind::Movies, ViewType::Cards);
        QCOMPARE(host.countText, CountOfKind(4, ViewKind(host.kind)));
    }
};

RN_GUI_TEST_MAIN(TestGuiViewManager)
#include "tst_gui_viewmanager.moc"
