/*
 * Drives the main window over a freshly created test collection to check the user views listed
 * after the fixed nodes of the navigation tree. The built-in views are expected to open with their
 * own kind, layout and count. The create, edit, arrange and delete commands are expected to
 * reshape the tree. The dialogs are scripted through the command object's dialog hooks, and every
 * message shown is recorded in m_ui. The slots share one window and one collection and rely on
 * running in their declared order: createEditArrangeDelete leaves fifteen nodes, which deleteView
 * then expects.
 */
#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "ui/windows/MainForm.h"
#include "ui/windows/UserViewCommands.h"
#include "views/CalculatedFields.h"
#include "views/FilterFixture.h"
#include "views/UserViews.h"
#include "views/windows/NewView.h"
#include "views/windows/UserViewSort.h"
#include "views/windows/ViewManager.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>

// The user views under node 8 of the navigation tree, with the real view manager on a real
// collection: the standard views open from the tree, and the view commands change the tree.
class TestGuiUserViewCommands : public QObject
{
    Q_OBJECT

    RecordingUserInterface m_ui;
    // Declared before m_window, but cleanupTestCase resets the window first so it never outlives
    // the data module it reads from.
    std::unique_ptr<TDM1> m_dm;
    std::unique_ptr<TMainFormRNZ_frm> m_window;

    TMainFormRNZ_frm &window() { return *m_window; }
    // Looks the command object up among the window's children each time, so a hook set here stays
    // on the object the window itself uses.
    UserViewCommands &commands() { return *m_window->findChild<UserViewCommands *>(); }

    // Fails with the action's caption as the message when the command is disabled, so a disabled
    // command is reported rather than silently not run.
    void trigger(Command command)
    {
        QAction *action = window().commandAction(command);
        QVERIFY2(action->isEnabled(), qPrintable(action->text()));
        action->trigger();
    }

    QString selectedCaption() { return window().nodeCaption(window().selectedViewIndex()); }

    // The count panel of a view that shows part of its kind.
    static QString narrowedCount(int count, ViewKind kind) { return RecordCountText(count, 0, kind, true); }

    // Reads counts straight from the collection so expectations follow the fixture's data; -1
    // means the query gave no row.
    int rowCount(const char *table)
    {
        FbQuery query(m_dm->MainConnection);
        query.setSql(QStringLiteral("select count(*) from ") + QLatin1String(table));
        query.open();
        return query.next() ? query.value(0).toInt() : -1;
    }

private slots:
    // The locale is set before any count text is built and the stored settings are cleared so the
    // window starts with no remembered state. The collection is created and filled before the
    // window, because RefreshViews builds the user-view nodes from it.
    void initTestCase()
    {
        QVERIFY(PrepareTestCase());
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        QSettings(QStringLiteral("Virelon"), QStringLiteral("Reelnest")).clear();
        m_dm = std::make_unique<TDM1>();
        QVERIFY(m_dm->CreateRNZDB(TestDatabasePath(QStringLiteral("commands")), false, true, false));
        FilterFixture::fill(m_dm->MainConnection);
        m_window = std::make_unique<TMainFormRNZ_frm>();
        window().RefreshViews(false);
    }

    void cleanupTestCase()
    {
        m_window.reset();
        m_dm.reset();
    }

    // Each slot checks only the messages raised by its own commands.
    void init() { m_ui.messages.clear(); }

    void standardViewsOpenFromTheTree_data()
    {
        QTest::addColumn<int>("node");
        QTest::addColumn<int>("nameText");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("records");
        // In their stored order (LISTINDEX).
        QTest::newRow("latest additions") << 9 << 1587 << 10 << 2 << 2;
        QTest::newRow("top rated") << 10 << 1737 << 10 << 2 << 2;
        QTest::newRow("unwatched") << 11 << 1741 << 10 << 3 << 10;
        QTest::newRow("Blu-ray") << 12 << 1738 << 10 << 2 << 2;
        QTest::newRow("Oscar movies") << 13 << 1739 << 10 << 3 << 1;
        QTest::newRow("Oscar people") << 14 << 1740 << 30 << 1 << 1;
    }

    void standardViewsOpenFromTheTree()
    {
        QFETCH(int, node);
        QFETCH(int, nameText);
        QFETCH(int, kind);
        QFETCH(int, layout);
        QFETCH(int, records);
        // Opening the node must also check the matching layout action and enable EditView, since a
        // user view is open.
        window().ChangeViewIndex(node);
        QCOMPARE(window().nodeCaption(node), GetText(nameText));
        QCOMPARE(window().embeddedContent(), ContentKind::ViewManager);
        EmbeddedViewManager *vm = window().viewManager();
        QCOMPARE(vm->viewUserViewName(), GetText(nameText));
        QCOMPARE(vm->viewCurrentTable(), kind);
        QCOMPARE(vm->viewCurrentType(), layout);
        QVERIFY(window().layoutAction(layout)->isChecked());
        QCOMPARE(window().recordCountText(), narrowedCount(records, ViewKind(kind)));
        QVERIFY(window().commandAction(Command::EditView)->isEnabled());
        QVERIFY(m_ui.messages.isEmpty());
    }

    // A built-in view shows its whole kind whatever was shown before, also after another content
    // closed the view manager; a narrowed view says so in the count panel.
    void viewOpensWithItsOwnConditionsOnly()
    {
        // Whole-kind counts come from the tables so they match however many rows the fixture
        // holds.
        const int movies = rowCount("MOVIE");
        const int persons = rowCount("PERSON");
        const int unwatchedNode = FirstUserViewNode + 2;
        const int oscarPeopleNode = FirstUserViewNode + 5;
        QCOMPARE(window().nodeCaption(unwatchedNode), GetText(1741));
        QCOMPARE(window().nodeCaption(oscarPeopleNode), GetText(1740));

        // Statistics between two visits replaces the embedded view manager; the movies node must
        // still come back with no leftover narrowing.
        window().ChangeViewIndex(MoviesNode);
        QCOMPARE(window().recordCountText(), CountOfKind(movies, ViewKind::Movies));
        window().ChangeViewIndex(unwatchedNode);
        QCOMPARE(window().recordCountText(), narrowedCount(10, ViewKind::Movies));
        window().ChangeViewIndex(StatisticsNode);
        QCOMPARE(window().embeddedContent(), ContentKind::Statistics);
        window().ChangeViewIndex(MoviesNode);
        QCOMPARE(window().recordCountText(), CountOfKind(movies, ViewKind::Movies));

        window().ChangeViewIndex(oscarPeopleNode);
        QCOMPARE(window().recordCountText(), narrowedCount(1, ViewKind::Persons));
        window().ChangeViewIndex(PersonsNode);
        QCOMPARE(window().recordCountText(), CountOfKind(persons, ViewKind::Persons));

        // A search of the media view is not there on the next visit.
        window().ChangeViewIndex(MediaNode);
        auto *views = qobject_cast<TViewManager_frm *>(window().viewManager()->form());
        QVERIFY(views);
        // Narrows the media view with a search; leaving and coming back must drop it, and the full
        // media count must show again.
        views->cmd_ShowAllClick(QStringLiteral("A"));
        QVERIFY(views->viewNarrowed());
        window().ChangeViewIndex(MoviesNode);
        window().ChangeViewIndex(MediaNode);
        QVERIFY(!views->viewNarrowed());
        QCOMPARE(window().recordCountText(), CountOfKind(rowCount("MEDIA"), ViewKind::Media));
    }

    void createEditArrangeDelete()
    {
        // A view of the movie list, filtered by the dialog's rows.
        window().ChangeViewIndex(MoviesNode);
        // Layout 1 is chosen here so the new view can be shown to store it (checked below); on a
        // fixed node EditView is disabled.
        window().layoutAction(1)->trigger();
        QVERIFY(!window().commandAction(Command::EditView)->isEnabled());
        // The hook replaces showing the dialog: it fills the name and first filter row, then
        // presses OK. The return value tells the command whether the dialog was accepted.
        commands().runViewDialog = [](TNewView_frm &dialog) {
            dialog.eName->setText(QStringLiteral("Stars"));
            dialog.filterEditor = [](ViewKind, FilterRowSet &captions) {
                captions.rows[0] = {GetText(21), GetText(287), QStringLiteral("star")};
                return true;
            };
            dialog.bFilter->click();
            dialog.bOK->click();
            return dialog.result() == QDialog::Accepted;
        };
        trigger(Command::CreateView);
        // The new view is appended as the last node, so 15 nodes become 16 and the new one, at
        // index 15, is selected and opened.
        QCOMPARE(window().nodeCount(), 16);
        QCOMPARE(window().selectedViewIndex(), 15);
        QCOMPARE(window().viewManager()->viewUserViewName(), QStringLiteral("Stars"));
        QCOMPARE(window().viewManager()->viewCurrentType(), 1);
        QCOMPARE(window().recordCountText(), narrowedCount(2, ViewKind::Movies));

        // Renamed: the tree shows the new name and the view opens again.
        commands().runViewDialog = [](TNewView_frm &dialog) {
            dialog.eName->setText(QStringLiteral("All the Stars"));
            dialog.bOK->click();
            return dialog.result() == QDialog::Accepted;
        };
        trigger(Command::EditView);
        QCOMPARE(selectedCaption(), QStringLiteral("All the Stars"));
        QCOMPARE(window().viewManager()->viewUserViewName(), QStringLiteral("All the Stars"));
        // The old name no longer resolves, and the lower-case lookup still finds the renamed view;
        // its stored layout names the grid view.
        QVERIFY(!ReadUserView(m_dm->MainConnection, QStringLiteral("Stars")));
        QVERIFY(ReadUserView(m_dm->MainConnection, QStringLiteral("all the stars"))
                    ->layout.contains(QStringLiteral("grid_ViewEntryDBTableView1")));

        // Moved to the top: the same view stays open at its new place.
        commands().runArrangeDialog = [](TUserViewSort_frm &dialog) {
            // The new view is the last row; it is moved up until it is first.
            dialog.lbViews->setCurrentRow(dialog.lbViews->count() - 1);
            while (dialog.lbViews->currentRow() > 0)
                dialog.bMoveUp->click();
            dialog.bOK->click();
            return dialog.result() == QDialog::Accepted;
        };
        trigger(Command::ArrangeViews);
        QCOMPARE(window().nodeCaption(FirstUserViewNode), QStringLiteral("All the Stars"));
        QCOMPARE(window().selectedViewIndex(), FirstUserViewNode);
        QCOMPARE(window().viewManager()->viewUserViewName(), QStringLiteral("All the Stars"));

        // Deleted: the view after it takes its place.
        trigger(Command::DeleteView);
        QCOMPARE(window().nodeCount(), 15);
        QCOMPARE(window().selectedViewIndex(), FirstUserViewNode);
        QCOMPARE(selectedCaption(), GetText(1587));
        QCOMPARE(window().viewManager()->viewUserViewName(), GetText(1587));
    }

    void deleteView()
    {
        // A built-in view cannot be deleted.
        window().ChangeViewIndex(MediaNode);
        // On a fixed node the command only shows one message and leaves the tree as it was.
        trigger(Command::DeleteView);
        QCOMPARE(m_ui.messages.size(), 1);
        QCOMPARE(m_ui.messages.constFirst().text, GetText(86));
        QCOMPARE(window().nodeCount(), 15);

        // Deleting the last user view selects the movies.
        window().ChangeViewIndex(window().nodeCount() - 1);
        while (window().nodeCount() > FixedNodeCount)
            trigger(Command::DeleteView);
        QCOMPARE(window().selectedViewIndex(), MoviesNode);
        QVERIFY(window().viewManager()->viewUserViewName().isEmpty());
        QVERIFY(UserViewsInOrder(m_dm->MainConnection).isEmpty());
    }
};

RN_GUI_TEST_MAIN(TestGuiUserViewCommands)
#include "tst_gui_userviewcommands.moc"
