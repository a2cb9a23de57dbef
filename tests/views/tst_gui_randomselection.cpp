/*
 * Checks the view manager's random pick and its duplicates search on a collection filled by
 * ViewsFixture plus three extra movies with chosen IMDBID values. Each test builds a fresh manager
 * through openMovies, which drops the old one, closes the view datasets and clears the movie query
 * text before creating a host and opening the movie list. The search helper drives the
 * instant-search box, and focusedTitle and shownTitles read results back from the query in use.
 * The pick dialog is either skipped through SetRandomSelectionDialogSkipped or answered through
 * the manager's randomSelectionDialog hook, and cleanup drops the manager after each test.
 */
#include "TestSupport.h"
#include "ViewsFixture.h"

#include "core/GlobalFunctions.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "views/RandomSelection.h"
#include "views/Search.h"
#include "views/ViewDatasets.h"
#include "views/ViewHost.h"
#include "views/windows/ViewManager.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QLineEdit>

// The random pick of the view manager lands inside what the view shows, and "Duplicates" lists
// exactly the movies that share an IMDb number (0 and none are no number).
namespace {

// A view host that ignores every status call and never reports terminating; the only thing it
// feeds back is gridMode, which openMovies sets before the manager reads it.
class Host : public ViewHost
{
public:
    bool useGridMode() const override { return gridMode; }
    void setRecordCountText(const QString &) override {}
    void setStatusText(const QString &) override {}
    void setOptimizedIndicator(bool) override {}
    void viewKindChanged(int, int) override {}
    bool isTerminating() const override { return false; }
    bool gridMode = false;
};

} // namespace

class TestGuiRandomSelection : public CollectionTest
{
    Q_OBJECT

    std::unique_ptr<Host> host;
    // Declared after host, so it is destroyed first; the manager is given host.get() and must not
    // outlive that host.
    std::unique_ptr<TViewManager_frm> vm;

    void openMovies(bool optimized)
    {
        // The old manager goes before its datasets are closed, and the movie query text is cleared
        // so ChangeView does not start from the previous test's SQL.
        vm.reset();
        ViewDatasetsOf(*dm).CloseViewDatasets();
        ViewDatasetsOf(*dm).qry_Movie.SQL.clear();
        host = std::make_unique<Host>();
        host->gridMode = optimized;
        vm = std::make_unique<TViewManager_frm>(host.get());
        vm->resize(900, 600);
        vm->show();
        vm->InitGridModeSettings();
        vm->setViewCurrentTable(int(ViewKind::Movies));
        vm->setViewCurrentType(ViewType::List);
        vm->ChangeView(1, QStringLiteral("Movies"));
    }

    void search(const QString &text)
    {
        vm->instantSearchBox()->setText(text);
        vm->InstantSearch();
    }

    QString focusedTitle()
    {
        // A row of -1 means nothing is focused and yields an empty title, which no expected list
        // contains.
        const int row = vm->focusedRow();
        return row < 0 ? QString() : vm->DataControllerInUse()->displayText(row, QStringLiteral("TITLE"));
    }

    QStringList shownTitles()
    {
        QStringList titles;
        BrowseQuery *query = vm->DataControllerInUse();
        // rowCount only covers rows fetched so far, so every batch is pulled first; sorting makes
        // the comparison independent of the view's order.
        while (query->canFetchMore(QModelIndex()))
            query->fetchMore(QModelIndex());
        for (int row = 0; row < query->rowCount(); ++row)
            titles << query->displayText(row, QStringLiteral("TITLE"));
        std::sort(titles.begin(), titles.end());
        return titles;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(openCollection(QStringLiteral("random")));
        ViewsFixture::fill(*dm);
        FbConnection &db = dm->MainConnection;
        ViewsFixture::addMediumWithMovie(db, 20, QStringLiteral("Once Only"), QStringLiteral("Shelf"));
        ViewsFixture::addMediumWithMovie(db, 21, QStringLiteral("Nameless One"), QStringLiteral("Shelf"));
        ViewsFixture::addMediumWithMovie(db, 22, QStringLiteral("Nameless Two"), QStringLiteral("Shelf"));
        // Alpha and Beta share a number, Gamma and Delta share 0, Once Only is alone and the two
        // Nameless have none.
        for (const char *sql : {"update MOVIE set IMDBID = 500 where MOVIE_ID in (11, 12)",
                                "update MOVIE set IMDBID = 0 where MOVIE_ID in (13, 14)",
                                "update MOVIE set IMDBID = 700 where MOVIE_ID = 120"})
            FbQuery::execute(db, QString::fromLatin1(sql));
        // Commits the medium and IMDBID changes while keeping the transaction open, so the view
        // queries opened later read them.
        db.commitRetaining();
    }

    void cleanup() { vm.reset(); }

    void cleanupTestCase()
    {
        vm.reset();
        closeCollection();
    }

    // After a search that leaves three movies every pick is one of them, and each can come up.
    void pickStaysInsideTheSearch_data()
    {
        QTest::addColumn<bool>("optimized");
        QTest::newRow("normal mode") << false;
        QTest::newRow("optimized mode") << true;
    }

    void pickStaysInsideTheSearch()
    {
        QFETCH(bool, optimized);
        SetRandomSelectionDialogSkipped(true);
        openMovies(optimized);
        // The letter e keeps Beta, Delta, both Nameless and Once Only and drops titles such as
        // Alpha and Gamma.
        search(QStringLiteral("e"));
        const QStringList expected{QStringLiteral("Beta"), QStringLiteral("Delta"), QStringLiteral("Nameless One"),
                                   QStringLiteral("Nameless Two"), QStringLiteral("Once Only")};
        QCOMPARE(shownTitles(), expected);
        QSet<QString> picked;
        // Sixty picks over five titles: if picks were even, a given title would be missed with
        // chance (4/5)^60, about 1.5 in a million.
        for (int i = 0; i < 60; ++i) {
            vm->RandomSelection();
            const QString title = focusedTitle();
            QVERIFY2(expected.contains(title), qPrintable(title));
            // Each pick leaves exactly one row selected.
            QCOMPARE(vm->selectedCount(), 1);
            picked.insert(title);
        }
        QCOMPARE(picked.size(), expected.size());
    }

    void emptyViewPicksNothing()
    {
        SetRandomSelectionDialogSkipped(true);
        openMovies(false);
        search(QStringLiteral("no title has this"));
        QCOMPARE(shownTitles(), QStringList());
        vm->RandomSelection();
        // With no rows the pick leaves no focus rather than picking anything.
        QCOMPARE(vm->focusedRow(), -1);
    }

    // With the dialog shown, Cancel leaves the focus and the selection as they were.
    void cancelChangesNothing()
    {
        SetRandomSelectionDialogSkipped(false);
        openMovies(false);
        bool asked = false;
        // The hook is told whether persons are shown; asked turns true only for the movie view,
        // and returning false answers as Cancel.
        vm->randomSelectionDialog = [&asked](bool persons) {
            asked = !persons;
            return false;
        };
        // Focuses record 13 so there is a focus and one selected row to compare after the
        // cancelled pick.
        vm->locateRecord(13);
        const int focused = vm->focusedRow();
        vm->RandomSelection();
        QVERIFY(asked);
        QCOMPARE(vm->focusedRow(), focused);
        QCOMPARE(vm->selectedCount(), 1);
    }

    void duplicatesShareAnImdbNumber()
    {
        openMovies(false);
        // Once Only's 700 has no partner and the two Nameless movies have no number, so neither
        // shows up.
        vm->FindAll(FindAllSearch::Duplicates);
        // Gamma and Delta share 0, which means no number at all.
        QCOMPARE(shownTitles(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    }
};

RN_GUI_TEST_MAIN(TestGuiRandomSelection)
#include "tst_gui_randomselection.moc"
