/*
 * Checks user views kept in USERVIEW on a collection filled once by FilterFixture: the built-in
 * views opened through the view manager, creating and editing with TNewView_frm, reordering with
 * TUserViewSort_frm, deleting with DeleteUserView, and rows stored with bad values. Qt Test runs
 * the slots in the order written and the collection is shared, so later tests see what earlier
 * ones stored; arrangeAndDelete works on the six views there were before plus Drama Pick. init
 * empties ui->messages and closes the view datasets, so each test counts only its own messages and
 * starts with no view query open.
 */
#include "FilterFixture.h"
#include "ShownRecords.h"
#include "TestSupport.h"
#include "ViewsFixture.h"

#include "core/GlobalFunctions.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "views/BrowseQuery.h"
#include "views/UserViews.h"
#include "views/ViewDatasets.h"
#include "views/ViewOpening.h"
#include "views/windows/NewView.h"
#include "views/windows/UserViewSort.h"
#include "views/windows/ViewManager.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

// User views on a real collection (FilterFixture.h): the standard views open as their names say,
// the view dialog and the arrange dialog round-trip through USERVIEW, and a view that is stored
// wrongly still opens.
class TestGuiUserViews : public CollectionTest
{
    Q_OBJECT

    // What the main window does when a user-view node is chosen.
    void openView(TViewManager_frm &vm, const QString &name)
    {
        // Clears the movie query text so ChangeView does not start from the SQL left by a previous
        // view.
        ViewDatasetsOf(*dm).qry_Movie.SQL.clear();
        vm.ChangeView(9, name);
    }

    QStringList namesInOrder()
    {
        QStringList names;
        for (const UserViewListEntry &view : UserViewsInOrder(db()))
            names << view.name;
        return names;
    }

    // Reads LISTINDEX directly so the renumbering after a delete can be checked, not just the
    // order.
    QList<int> listIndexes()
    {
        QList<int> indexes;
        FbQuery query(db());
        query.setSql(QStringLiteral("select LISTINDEX from USERVIEW order by LISTINDEX"));
        query.open();
        while (query.next())
            indexes << query.value(0).toInt();
        return indexes;
    }

    // Empty icons; the dialogs get 60 of them, so index 41 is in range and 900 is not.
    static QList<QIcon> icons(int count)
    {
        QList<QIcon> list;
        for (int i = 0; i < count; ++i)
            list << QIcon();
        return list;
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        QVERIFY(openCollection(QStringLiteral("userviews")));
        FilterFixture::fill(db());
    }

    void cleanupTestCase() { closeCollection(); }

    void init()
    {
        ui->messages.clear();
        ViewDatasetsOf(*dm).CloseViewDatasets();
    }

    void standardViews_data()
    {
        QTest::addColumn<int>("nameText");
        QTest::addColumn<ViewKind>("kind");
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("records");
        // Each row gives the text number of the view's name, its kind, its layout type and the
        // records ShownRecords should return.
        QTest::newRow("latest additions, newest number first")
            << 1587 << ViewKind::Movies << int(ViewType::Thumbnails) << QStringList{"Star*", "Alpha"};
        QTest::newRow("top rated") << 1737 << ViewKind::Movies << int(ViewType::Thumbnails)
                                   << QStringList{"Alpha", "Star*"};
        QStringList unwatched = FilterFixture::allTitlesBut({"Alpha", "Amélie"});
        std::sort(unwatched.begin(), unwatched.end());
        QTest::newRow("unwatched: 0 or none") << 1741 << ViewKind::Movies << int(ViewType::Cards) << unwatched;
        QTest::newRow("Blu-ray, not Ultra HD Blu-ray")
            << 1738 << ViewKind::Movies << int(ViewType::Thumbnails) << QStringList{"Star Wars", "Star*"};
        QTest::newRow("won an Oscar") << 1739 << ViewKind::Movies << int(ViewType::Cards) << QStringList{"Alpha"};
        QTest::newRow("persons named in a won Oscar")
            << 1740 << ViewKind::Persons << int(ViewType::List) << QStringList{"Ann Actor"};
    }

    void standardViews()
    {
        QFETCH(int, nameText);
        QFETCH(ViewKind, kind);
        QFETCH(int, type);
        QFETCH(QStringList, records);
        QuietHost host;
        TViewManager_frm vm(&host);
        vm.show();
        openView(vm, GetText(nameText));
        QCOMPARE(vm.ViewUserViewName(), GetText(nameText));
        QCOMPARE(vm.viewKind(), kind);
        QCOMPARE(vm.ViewCurrentType(), type);
        QCOMPARE(ShownRecords(vm), records);
        // A built-in view opens without showing the user any message.
        QVERIFY(ui->messages.isEmpty());
    }

    void createEditThroughTheDialog()
    {
        GridLayout list = DefaultGridLayout(QStringLiteral("grid_ViewEntryDBTableView1"));
        // Hiding a column makes the layout differ from the default, so its survival through
        // storing and opening can be seen.
        list.columns[list.indexOf(QStringLiteral("PLOTOUTLINE"))].visible = false;
        const QString layout = GridLayoutToText(list);

        TNewView_frm create(db(), icons(60));
        create.startNew(ViewKind::Movies, layout);
        QCOMPARE(create.lFilter->text(), GetText(299));
        // OK starts disabled with no name; it is clicked only after eName is filled.
        QVERIFY(!create.bOK->isEnabled());
        QVERIFY(create.bSorting->isEnabled()); // the sort dialog is offered
        // The rows come as captions: GetText(220) and GetText(287) here are stored as GENRE_ID and
        // contains, as read back below.
        create.filterEditor = [](ViewKind kind, FilterRowSet &captions) {
            // The rows arrive as captions of the view's kind.
            if (kind != ViewKind::Movies || !captions.rows[0].field.isEmpty())
                return false;
            captions.rows[0] = {GetText(220), QStringLiteral("="), QStringLiteral("Drama")};
            captions.rows[1] = {GetText(21), GetText(287), QStringLiteral("a")};
            captions.condition = QStringLiteral("and");
            return true;
        };
        create.bFilter->click();
        // The label joins each row's caption, operator and value, with the condition and shown as
        // GetText(290).
        QCOMPARE(create.lFilter->text(),
                 GetText(220) + " = Drama " + GetText(290) + " " + GetText(21) + " " + GetText(287) + " a");
        // The middle level is empty; storage keeps it as an empty slot, but the order line leaves
        // it out.
        create.view().sorts = {QStringLiteral("TITLESORT DESC"), QString(), QStringLiteral("SEQNUMBER ASC")};
        create.eName->setText(QStringLiteral("  My Dramas  "));
        create.icbIcon->setCurrentIndex(41);
        create.bOK->click();
        QCOMPARE(create.result(), int(QDialog::Accepted));
        // The name is stored trimmed.
        QCOMPARE(create.savedName(), QStringLiteral("My Dramas"));

        // Names are looked up regardless of case: the upper-case name finds it here and the
        // lower-case one below.
        std::optional<UserViewRecord> stored = ReadUserView(db(), QStringLiteral("MY DRAMAS"));
        QVERIFY(stored);
        QCOMPARE(stored->name, QStringLiteral("My Dramas"));
        // Six views existed before, so the new one is placed seventh.
        QCOMPARE(stored->listIndex, 7);
        QCOMPARE(stored->iconIndex, 41);
        QCOMPARE(stored->filter.rows[0].field, QStringLiteral("GENRE_ID"));
        QCOMPARE(stored->filter.rows[1].op, QStringLiteral("contains"));
        QCOMPARE(stored->filter.rows[1].value, QStringLiteral("a"));
        QCOMPARE(stored->filter.condition, QStringLiteral("and"));
        QCOMPARE(stored->sorts[2], QStringLiteral("SEQNUMBER ASC"));
        QCOMPARE(stored->layout, layout);

        // It opens with its kind, its columns, its filter and its order.
        QuietHost host;
        TViewManager_frm vm(&host);
        vm.show();
        openView(vm, QStringLiteral("my dramas"));
        // The grid comes from the stored layout, which was made from the list grid.
        QCOMPARE(vm.focusedGridViewName(), QStringLiteral("grid_ViewEntryDBTableView1"));
        // Drama with a title containing a leaves Amélie and Alpha, in descending TITLESORT order.
        QCOMPARE(ShownRecords(vm), (QStringList{"Amélie", "Alpha"}));
        QCOMPARE(vm.LastSqlLine(), QStringLiteral("order by TITLESORT DESC, SEQNUMBER ASC"));
        QVERIFY(!vm.gridLayout(vm.focusedGridViewName()).isVisible(QStringLiteral("PLOTOUTLINE")));

        // The same name in other letters is refused, and nothing is stored.
        TNewView_frm twin(db(), icons(60));
        twin.startNew(ViewKind::Movies, layout);
        QCOMPARE(twin.windowTitle(), QStringLiteral("Create a View"));
        twin.eName->setText(QStringLiteral("MY DRAMAS"));
        twin.bOK->click();
        // A name that differs only in case is refused with GetText(1257), and the count stays at
        // seven.
        QVERIFY(twin.result() != QDialog::Accepted);
        QCOMPARE(ui->messages.size(), 1);
        QCOMPARE(ui->messages.constFirst().text, GetText(1257));
        QCOMPARE(namesInOrder().size(), 7);

        // Editing: rename, a new sort level and a limit; the layout stays.
        // The sort dialog edits the levels; here a stand-in that answers at once.
        const auto sortDialog = TNewView_frm::sortLevelEditor;
        TNewView_frm::sortLevelEditor = [](QWidget *, ViewKind, UserViewSorts &levels) {
            levels = {QStringLiteral("SEQNUMBER DESC")};
            return true;
        };
        TNewView_frm edit(db(), icons(60));
        // startEdit reports whether a view with that name was found.
        QVERIFY(edit.startEdit(QStringLiteral("my dramas"), ViewKind::Movies));
        QCOMPARE(edit.windowTitle(), GetText(1258));
        QCOMPARE(edit.eName->text(), QStringLiteral("My Dramas"));
        QCOMPARE(edit.icbIcon->currentIndex(), 41);
        // Only the non-empty sort levels are listed, joined with ", ".
        QCOMPARE(edit.lSort->text(), QStringLiteral("TITLESORT DESC, SEQNUMBER ASC"));
        // Only the limit changes; the stored first row still says Drama afterwards.
        edit.filterEditor = [](ViewKind, FilterRowSet &captions) {
            captions.sqlLimit = 1;
            return true;
        };
        edit.bFilter->click();
        QCOMPARE(edit.lSqlLimit->text(), GetTextWithArg(1758, QStringLiteral("1")));
        // Runs the replaced editor, which leaves a single level, SEQNUMBER DESC, and empties the
        // other slots.
        edit.bSorting->click();
        TNewView_frm::sortLevelEditor = sortDialog;
        // Another view's name is refused here too: the two would be edited and deleted together.
        edit.eName->setText(GetText(1737).toUpper());
        ui->messages.clear();
        edit.bOK->click();
        QVERIFY(edit.result() != QDialog::Accepted);
        QCOMPARE(ui->messages.constFirst().text, GetText(1257));
        edit.eName->setText(QStringLiteral("Drama Pick"));
        edit.bOK->click();
        QCOMPARE(edit.result(), int(QDialog::Accepted));
        // A rename replaces the row under the new name and keeps its place and layout.
        QVERIFY(!ReadUserView(db(), QStringLiteral("my dramas")));
        stored = ReadUserView(db(), QStringLiteral("drama pick"));
        QVERIFY(stored);
        QCOMPARE(stored->listIndex, 7);
        QCOMPARE(stored->layout, layout);
        QCOMPARE(stored->filter.sqlLimit, 1);
        QCOMPARE(stored->filter.rows[0].value, QStringLiteral("Drama"));
        QCOMPARE(stored->sorts[0], QStringLiteral("SEQNUMBER DESC"));
        QVERIFY(stored->sorts[2].isEmpty());
        openView(vm, QStringLiteral("Drama Pick"));
        // The limit of 1 leaves only the first record in SEQNUMBER DESC order.
        QCOMPARE(ShownRecords(vm), QStringList{"Amélie"});

        // Cancel stores nothing.
        TNewView_frm cancelled(db(), icons(60));
        QVERIFY(cancelled.startEdit(QStringLiteral("drama pick"), ViewKind::Movies));
        cancelled.eName->setText(QStringLiteral("Never"));
        cancelled.bCancel->click();
        // Cancel leaves the row under its old name.
        QVERIFY(ReadUserView(db(), QStringLiteral("drama pick")));
    }

    void arrangeAndDelete()
    {
        const QStringList before = namesInOrder();
        QVERIFY(before.size() >= 3);
        TUserViewSort_frm arrange(db());
        QCOMPARE(arrange.lbViews->count(), before.size());
        // Without a selection, and at the top, nothing moves.
        arrange.bMoveUp->click();
        arrange.lbViews->setCurrentRow(0);
        arrange.bMoveUp->click();
        QCOMPARE(arrange.lbViews->item(0)->text(), before.at(0));
        // With n views, the last goes up two places to n-3 and back down one, ending at n-2 and
        // swapping with the one that was there; for seven views it moves from 6 to 5.
        arrange.lbViews->setCurrentRow(before.size() - 1);
        arrange.bMoveUp->click();
        arrange.bMoveUp->click();
        QCOMPARE(arrange.lbViews->currentRow(), before.size() - 3);
        arrange.bMoveDown->click();
        arrange.bOK->click();
        QCOMPARE(arrange.result(), int(QDialog::Accepted));
        QStringList expected = before;
        expected.move(before.size() - 1, before.size() - 2);
        QCOMPARE(namesInOrder(), expected);

        // Deleting the second view numbers the others 1 to n in their order.
        QString error;
        // Deleting by an upper-case name also finds the view.
        QVERIFY(DeleteUserView(db(), expected.at(1).toUpper(), &error));
        expected.removeAt(1);
        QCOMPARE(namesInOrder(), expected);
        QList<int> numbers;
        for (int i = 1; i <= expected.size(); ++i)
            numbers << i;
        // LISTINDEX is renumbered without gaps, 1 to n, after the delete.
        QCOMPARE(listIndexes(), numbers);
    }

    // Views stored wrongly still open.
    void badlyStoredViews()
    {
        // The id is used as both USERVIEW_ID and LISTINDEX through %1; the four quoted texts fill
        // %2 to %5 and the icon %6, while the layout goes in as a text blob parameter. Each row
        // sorts by TITLESORT ASC with an empty condition.
        const auto insert = [this](int id, const QString &name, const QString &field, const QString &op,
                                   const QString &value, const QString &layout, int icon) {
            FbQuery query(db());
            query.setSql(QStringLiteral("insert into USERVIEW (USERVIEW_ID, LISTINDEX, NAME, DBFIELD1, DBOPERATOR1, "
                                        "DBVALUE1, DBCONDITION, SORT1, ICONINDEX, INIFILE_BLOB) values (%1, %1, %2, "
                                        "%3, %4, %5, '', 'TITLESORT ASC', %6, :LAYOUT)")
                             .arg(id)
                             .arg(QuotedStr(name), QuotedStr(field), QuotedStr(op), QuotedStr(value))
                             .arg(icon));
            query.setTextBlobParam(QStringLiteral("LAYOUT"), layout);
            query.exec();
            db().commitRetaining();
        };
        // A layout naming a grid and table the view manager does not know, and an icon past the 60
        // given.
        insert(101, QStringLiteral("Unknown kind"), QStringLiteral("TITLE"), QStringLiteral("contains"),
               QStringLiteral("star"), QStringLiteral("[View]\nName=grid_Nothing\nTable=Films\n"), 900);
        // A text value for a numeric field, with the card layout.
        insert(102, QStringLiteral("Bad number"), QStringLiteral("USERRATING"), QStringLiteral("="),
               QStringLiteral("ten"), GridLayoutToText(DefaultGridLayout(QStringLiteral("grid_EntryCardDBCardView2"))),
               1);
        // A column the database lacks, with the media list layout, so the engine rejects the SQL.
        insert(103, QStringLiteral("No such column"), QStringLiteral("NO_SUCH_COLUMN"), QStringLiteral("="),
               QStringLiteral("x"), GridLayoutToText(DefaultGridLayout(QStringLiteral("grid_ViewMediaDBTableView1"))),
               1);
        QStringList all = FilterFixture::allTitles();
        std::sort(all.begin(), all.end());

        QuietHost host;
        TViewManager_frm vm(&host);
        vm.show();
        // An unknown kind or layout: the movie thumbnails, filtered as stored.
        vm.setViewCurrentTable(int(ViewKind::Persons));
        openView(vm, QStringLiteral("Unknown kind"));
        QCOMPARE(vm.viewKind(), ViewKind::Movies);
        QCOMPARE(vm.ViewCurrentType(), int(ViewType::Thumbnails));
        QCOMPARE(ShownRecords(vm), (QStringList{"Star Wars", "Star*"}));
        QVERIFY(ui->messages.isEmpty());
        // An icon the list does not have shows as the first one.
        TNewView_frm edit(db(), icons(60));
        QVERIFY(edit.startEdit(QStringLiteral("unknown kind"), ViewKind::Movies));
        QCOMPARE(edit.icbIcon->currentIndex(), 0);

        // A value that is no number: the user is told which field, the view opens unfiltered.
        openView(vm, QStringLiteral("Bad number"));
        QCOMPARE(ui->messages.size(), 1);
        QVERIFY(ui->messages.constFirst().text.startsWith(GetText(2004)));
        // The message names the field by its caption and quotes the stored value.
        QVERIFY(ui->messages.constFirst().text.contains(GetText(186) + QStringLiteral(": \"ten\"")));
        QCOMPARE(ShownRecords(vm), all);

        // SQL the engine rejects: the error box, then the kind unfiltered in its built-in order.
        ui->messages.clear();
        openView(vm, QStringLiteral("No such column"));
        QCOMPARE(vm.viewKind(), ViewKind::Media);
        QCOMPARE(ui->messages.size(), 1);
        QVERIFY(ui->messages.constFirst().text.contains(UnfilteredOpenProblem()));
        QCOMPARE(ShownRecords(vm), all);
        // After the rejection the media query holds only its base select and built-in order,
        // dropping the stored filter and TITLESORT sort.
        QCOMPARE(ViewDatasetsOf(*dm).qry_Media.SQL.lines(),
                 (QStringList{BaseSelectLine(ViewKind::Media), BuiltInOrderLine(ViewKind::Media)}));
    }

    void layoutSwitchKeepsTheFilter()
    {
        QuietHost host;
        TViewManager_frm vm(&host);
        vm.show();
        const QString name = GetText(1738);
        openView(vm, name);
        QCOMPARE(vm.ViewCurrentType(), int(ViewType::Thumbnails));
        // The cards were never used with this view: it keeps its kind and filter in the new layout.
        vm.SwitchLayout(ViewType::Cards);
        QCOMPARE(vm.ViewCurrentType(), int(ViewType::Cards));
        QCOMPARE(vm.focusedGridViewName(), QStringLiteral("grid_EntryCardDBCardView2"));
        QCOMPARE(ShownRecords(vm), (QStringList{"Star Wars", "Star*"}));
        // Switching alone writes nothing: the stored layout is still empty.
        QVERIFY(ReadUserView(db(), name)->layout.isEmpty());
        // Leaving it stores the card layout, which it opens with from now on.
        vm.SaveCurrentView();
        // Saving wrote the card layout both as the card layout and as the view's layout, and
        // recorded the thumbnail grid used before.
        std::optional<UserViewRecord> stored = ReadUserView(db(), name);
        QVERIFY(stored->cardLayout.contains(QStringLiteral("grid_EntryCardDBCardView2")));
        QVERIFY(stored->layout.contains(QStringLiteral("grid_EntryCardDBCardView2")));
        QVERIFY(stored->thumbnailLayout.contains(QStringLiteral("grid_EntryCardDBCardView1")));
        // Back to the thumbnails: the layout kept for them.
        vm.SwitchLayout(ViewType::Thumbnails);
        // Switching back uses the thumbnail grid recorded on save, still with the same filter.
        QCOMPARE(vm.focusedGridViewName(), QStringLiteral("grid_EntryCardDBCardView1"));
        QCOMPARE(ShownRecords(vm), (QStringList{"Star Wars", "Star*"}));
    }
};

RN_GUI_TEST_MAIN(TestGuiUserViews)
#include "tst_gui_userviews.moc"
