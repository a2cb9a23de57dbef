#include "FakeViewManager.h"
#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "editing/windows/GroupEdit.h"
#include "editing/windows/MoveMovie.h"
#include "ui/MainFormSettings.h"
#include "ui/windows/BatchCommands.h"
#include "ui/windows/CommandMenus.h"
#include "ui/windows/MainForm.h"
#include "ui/windows/Ribbon.h"
#include "views/BrowseSql.h"
#include "views/ViewsFixture.h"
#include "views/windows/ViewManager.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace {

QStringList buttonNames(const QWidget *group)
{
    QStringList names;
    for (const QToolButton *button : group->findChildren<QToolButton *>()) {
        if (!button->property("ribbonFold").toBool())
            names << button->objectName();
    }
    return names;
}

// The menu's lines: captions, "|" for a plain separator and "[caption]" for a section.
QStringList menuLines(const QMenu *menu)
{
    QStringList lines;
    for (const QAction *action : menu->actions()) {
        if (action->isSeparator())
            lines << (action->text().isEmpty() ? QStringLiteral("|")
                                               : QLatin1Char('[') + action->text() + QLatin1Char(']'));
        else
            lines << action->text();
    }
    return lines;
}

QAction *menuItem(const QMenu *menu, const QString &caption)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == caption)
            return action;
    }
    return nullptr;
}

} // namespace

class TestRibbon : public QObject
{
    Q_OBJECT

    RecordingUserInterface m_ui;
    QStringList m_log;
    std::unique_ptr<TMainFormRNZ_frm> m_window;

    TMainFormRNZ_frm &window() { return *m_window; }

    // A shown window whose view manager is the recording fake, on the given node and layout.
    void openWindow(int node = MoviesNode, int layout = ViewType::List)
    {
        WriteSettingBool(QStringLiteral("HomepageStartup"), QString(), true);
        m_window = std::make_unique<TMainFormRNZ_frm>();
        m_window->viewManagerFactory = [this](ViewHost *host, QWidget *parent) {
            return std::make_unique<FakeViewManager>(host, parent, &m_log);
        };
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        showNode(node, layout);
        m_log.clear();
    }

    void showNode(int node, int layout = ViewType::List)
    {
        window().ChangeViewIndex(node);
        if (window().embeddedContent() == ContentKind::ViewManager && window().layoutAction(layout)->isEnabled())
            window().layoutAction(layout)->trigger();
    }

    QAction *action(Command command, int argument = NoArgument) { return window().commandAction(command, argument); }

    // The log without the collection each entry names.
    QStringList calls() const
    {
        QStringList list;
        for (const QString &entry : m_log)
            list << entry.section(QStringLiteral(" @"), 0, 0);
        return list;
    }

private slots:
    void initTestCase() { QVERIFY(PrepareTestCase()); }

    void cleanup()
    {
        if (m_window)
            m_window->close();
        m_window.reset();
        m_log.clear();
    }

    void tabsGroupsAndButtons()
    {
        openWindow(HomepageNode);
        // Wide enough for every group whole.
        window().resize(1920, 900);
        QTest::qWait(0);
        Ribbon *ribbon = window().ribbon();
        QTabBar *tabs = ribbon->tabBar();
        QCOMPARE(tabs->count(), 4);
        QCOMPARE(tabs->tabText(0), QStringLiteral("Home"));
        QCOMPARE(ribbon->currentTab(), QStringLiteral("Home"));
        // The report tab belongs to the report manager.
        QVERIFY(ribbon->tabShown(QStringLiteral("Data")));
        QVERIFY(!ribbon->tabShown(QStringLiteral("Report")));
        QCOMPARE(ribbon->groupCaptions(QStringLiteral("Home")),
                 (QStringList{QStringLiteral("Entry"), QStringLiteral("Search and Sort"), QStringLiteral("Media"),
                              QStringLiteral("Customize"), QStringLiteral("Show")}));

        const auto *entry = ribbon->findChild<QWidget *>(QStringLiteral("Home/Entry"));
        QVERIFY(entry);
        QCOMPARE(buttonNames(entry), (QStringList{QStringLiteral("Add Movies"), QStringLiteral("New"),
                                                  QStringLiteral("Edit"), QStringLiteral("Delete"),
                                                  QStringLiteral("Print"), QStringLiteral("Auto-Update Movie Info")}));
        // Every group shows the table's commands in the table's order.
        for (const RibbonGroup &group : RibbonGroups()) {
            const auto *box = ribbon->findChild<QWidget *>(group.tab + QLatin1Char('/') + group.caption);
            QVERIFY2(box, qPrintable(group.caption));
            QStringList expected;
            for (const QList<Command> &block : group.blocks) {
                for (Command command : block)
                    expected << CommandInfoOf(command).caption;
            }
            QCOMPARE(buttonNames(box), expected);
        }
        // Two bars: after "Add Movies" and before "Auto-Update Movie Info".
        int bars = 0;
        for (const QFrame *frame : entry->findChildren<QFrame *>()) {
            if (frame->frameShape() == QFrame::VLine)
                ++bars;
        }
        QCOMPARE(bars, 2);
        // The first button of a block is large.
        QCOMPARE(ribbon->button(Command::New)->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        QCOMPARE(ribbon->button(Command::Edit)->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);

        // Drop-downs hold their items in order, with the separators of the table.
        QToolButton *addMovies = ribbon->button(Command::AddMovies);
        QCOMPARE(addMovies->popupMode(), QToolButton::InstantPopup);
        QCOMPARE(menuLines(addMovies->defaultAction()->menu()),
                 (QStringList{QStringLiteral("by Title/Barcode"), QStringLiteral("by Scanning Harddrive"),
                              QStringLiteral("by Importing Titles from a Textfile"),
                              QStringLiteral("by Importing a CSV or TSV File"),
                              QStringLiteral("from Another Catalogue's File"),
                              QStringLiteral("by Entering Data Manually")}));
        QToolButton *newButton = ribbon->button(Command::New);
        QCOMPARE(newButton->popupMode(), QToolButton::MenuButtonPopup);
        QCOMPARE(menuLines(newButton->menu()),
                 (QStringList{QStringLiteral("Movie (manual entry)"), QStringLiteral("Person"),
                              QStringLiteral("Report"), QStringLiteral("Wanted Item")}));
        QCOMPARE(menuLines(ribbon->button(Command::UpdateCoverArt)->defaultAction()->menu()),
                 (QStringList{QStringLiteral("Download Cover Art"), QStringLiteral("Use Image from clipboard"),
                              QStringLiteral("|"), QStringLiteral("Browse for image file...")}));
        QVERIFY(!ribbon->button(Command::DownloadCoverArt));
        QVERIFY(!ribbon->button(Command::GroupByBox));
        QCOMPARE(ribbon->findChild<QToolButton *>(QStringLiteral("Thumbnail Size")),
                 ribbon->button(Command::ThumbnailSize));

        // Shortcut keys; Del and Ctrl+O belong to their commands even while they are off.
        QCOMPARE(action(Command::Edit)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
        QCOMPARE(action(Command::Delete)->shortcut(), QKeySequence(Qt::Key_Delete));
        QCOMPARE(action(Command::AdvancedFind)->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
        QCOMPARE(action(Command::ShowAll)->shortcut(), QKeySequence(Qt::Key_F2));

        QList<QAction *> quick = ribbon->quickAccessBar()->actions();
        QCOMPARE(quick.size(), 6);
        QCOMPARE(quick.first()->text(), QStringLiteral("Database Operations"));
        QCOMPARE(quick.last()->text(), QStringLiteral("About Reelnest"));
    }

    void everyCommandStaysReachableWhenNarrow_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("1920") << 1920;
        QTest::newRow("1024") << 1024;
        QTest::newRow("900") << 900;
        QTest::newRow("640") << 640;
    }

    void everyCommandStaysReachableWhenNarrow()
    {
        // Each command of every group is either a button showing its whole caption inside the
        // ribbon, or an entry of its group's folded drop-down.
        QFETCH(int, width);
        openWindow(MoviesNode);
        window().resize(width, 700);
        QTest::qWait(0);
        Ribbon *ribbon = window().ribbon();
        bool anyFolded = false;
        for (const QString &tab : RibbonTabs()) {
            if (!ribbon->tabShown(tab))
                continue;
            ribbon->activateTab(tab);
            QApplication::processEvents();
            QWidget *panel = ribbon->groupsPanel();
            for (const RibbonGroup &group : RibbonGroups()) {
                if (group.tab != tab)
                    continue;
                const bool folded = ribbon->groupFold(tab, group.caption) == Ribbon::GroupFold::Folded;
                anyFolded = anyFolded || folded;
                QToolButton *foldedButton = ribbon->foldedButton(tab, group.caption);
                QCOMPARE(foldedButton->isVisible(), folded);
                for (const QList<Command> &block : group.blocks) {
                    for (Command command : block) {
                        const QByteArray name = (tab + QLatin1Char('/') + CommandInfoOf(command).caption).toUtf8();
                        if (folded) {
                            QVERIFY2(foldedButton->menu()->actions().contains(action(command)), name.constData());
                            continue;
                        }
                        QToolButton *button = ribbon->button(command);
                        QVERIFY2(button->isVisible(), name.constData());
                        const QRect inPanel(button->mapTo(panel, QPoint(0, 0)), button->size());
                        QVERIFY2(panel->rect().contains(inPanel), name.constData());
                        // A caption shown is never cut: the button has the room its text asks for.
                        QVERIFY2(button->width() >= button->sizeHint().width(),
                                 (name + ' ' + QByteArray::number(button->width()) + " < " +
                                  QByteArray::number(button->sizeHint().width()))
                                     .constData());
                    }
                }
            }
        }
        // A wide window shows every group whole; at the first start's width the common commands
        // keep their buttons.
        if (width >= 1920)
            QVERIFY(!anyFolded);
        if (width >= 1024)
            QVERIFY(ribbon->groupFold(QStringLiteral("Home"), QStringLiteral("Entry")) != Ribbon::GroupFold::Folded);
        // A folded group's drop-down lists its drop-downs as sub-menus and splits "New" out.
        window().resize(400, 700);
        QTest::qWait(0);
        ribbon->activateTab(QStringLiteral("Home"));
        QApplication::processEvents();
        QCOMPARE(ribbon->groupFold(QStringLiteral("Home"), QStringLiteral("Entry")), Ribbon::GroupFold::Folded);
        const QList<QAction *> entry =
            ribbon->foldedButton(QStringLiteral("Home"), QStringLiteral("Entry"))->menu()->actions();
        QVERIFY(entry.first()->menu());
        QVERIFY(entry.contains(action(Command::NewPerson)));
        QVERIFY(entry.contains(action(Command::AutoUpdateMovieInfo)));
    }

    void commandWithoutHandlerIsDisabled()
    {
        openWindow(MoviesNode);
        // "Filter Builder" is allowed in the view manager but has no work yet.
        QVERIFY(!action(Command::FilterBuilder)->isEnabled());
        QStringList picked;
        window().connectCommand(Command::FilterBuilder, [&] { picked << QStringLiteral("filter builder"); });
        QVERIFY(action(Command::FilterBuilder)->isEnabled());
        window().ribbon()->button(Command::FilterBuilder)->click();
        QCOMPARE(picked, QStringList{QStringLiteral("filter builder")});
        // The start page does not allow it, handler or not.
        showNode(HomepageNode);
        QVERIFY(!action(Command::FilterBuilder)->isEnabled());
        // A drop-down is usable while one of its items is.
        QVERIFY(!action(Command::Play)->isEnabled());
        showNode(MediaNode);
        QVERIFY(action(Command::Play)->isEnabled());
        QVERIFY(action(Command::PlayMovie)->isEnabled());
    }

    void enablingFollowsContentAndView_data()
    {
        QTest::addColumn<int>("node");
        QTest::addColumn<int>("layout");
        QTest::addColumn<bool>("rows");
        QTest::addColumn<bool>("onLoan");
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("argument");
        QTest::addColumn<bool>("enabled");
        const int list = ViewType::List;
        const int thumbs = ViewType::Thumbnails;
        const auto row = [](const char *name, int node, int layout, bool rows, bool onLoan, Command command,
                            int argument, bool enabled) {
            QTest::newRow(name) << node << layout << rows << onLoan << int(command) << argument << enabled;
        };
        row("movies list: Edit", MoviesNode, list, true, false, Command::Edit, NoArgument, true);
        row("empty view: Edit", MoviesNode, list, false, false, Command::Edit, NoArgument, false);
        row("empty view: Delete", MoviesNode, list, false, false, Command::Delete, NoArgument, false);
        row("empty view: Update Cover Art", MoviesNode, list, false, false, Command::UpdateCoverArt, NoArgument, false);
        row("persons list: Update Cover Art", PersonsNode, list, true, false, Command::UpdateCoverArt, NoArgument,
            false);
        row("persons list: Movie IMDb Page", PersonsNode, list, true, false, Command::MovieImdbPage, NoArgument, false);
        row("movies list: Group By Studio", MoviesNode, list, true, false, Command::GroupBy, 11, false);
        row("movies list: Small", MoviesNode, list, true, false, Command::ThumbnailSize, 5, false);
        row("movies thumbnails: Small", MoviesNode, thumbs, true, false, Command::ThumbnailSize, 5, true);
        row("media thumbnails: Trailer", MediaNode, thumbs, true, false, Command::PlayTrailer, NoArgument, true);
        row("persons list: Trailer", PersonsNode, list, true, false, Command::PlayTrailer, NoArgument, false);
        row("persons list: rating 7", PersonsNode, list, true, false, Command::SetRating, 7, true);
        row("media list: on loan", MediaNode, list, true, true, Command::ReturnLoan, NoArgument, true);
        row("media list: not on loan", MediaNode, list, true, false, Command::ReturnLoan, NoArgument, false);
        row("start page: Edit", HomepageNode, list, true, false, Command::Edit, NoArgument, false);
        row("start page: Exit", HomepageNode, list, true, false, Command::Exit, NoArgument, true);
        // No collection is open: the wish list has no item to delete, the loan manager none to return.
        row("wish list: Delete", WantListNode, list, true, false, Command::Delete, NoArgument, false);
        row("wish list: Wanted Item", WantListNode, list, true, false, Command::NewWantedItem, NoArgument, true);
        row("loans: Return Loan", LoansNode, list, true, false, Command::ReturnLoan, NoArgument, false);
        row("loans: Delete", LoansNode, list, true, false, Command::Delete, NoArgument, false);
        row("persons thumbnails: Sort", PersonsNode, thumbs, true, false, Command::Sort, NoArgument, true);
        row("start page: Sort", HomepageNode, list, true, false, Command::Sort, NoArgument, false);
        row("loans: Sort", LoansNode, list, true, false, Command::Sort, NoArgument, true);
        row("wish list: Sort", WantListNode, list, true, false, Command::Sort, NoArgument, true);
    }

    void enablingFollowsContentAndView()
    {
        QFETCH(int, node);
        QFETCH(int, layout);
        QFETCH(bool, rows);
        QFETCH(bool, onLoan);
        QFETCH(int, command);
        QFETCH(int, argument);
        QFETCH(bool, enabled);
        openWindow(node, layout);
        if (FakeViewManager *views = FakeViewManager::last) {
            views->rows = rows;
            views->onLoan = onLoan;
        }
        window().updateCommandStates();
        QCOMPARE(action(Command(command), argument)->isEnabled(), enabled);
    }

    void commandsReachTheViewManager()
    {
        openWindow(MoviesNode);
        FakeViewManager *views = FakeViewManager::last;
        QVERIFY(views && views->entriesMenu && views->personsMenu && views->searchBoxMenu);
        QCOMPARE(menuLines(views->entriesMenu).first(), QStringLiteral("[Entry]"));
        QCOMPARE(menuLines(views->searchBoxMenu),
                 (QStringList{QStringLiteral("Instant Search"), QStringLiteral("|"), QStringLiteral("Advanced Find"),
                              QStringLiteral("Expand the Query Builder")}));

        // From the context menu: rating 7 and "yesterday".
        QMenu *ratings = menuItem(views->entriesMenu, QStringLiteral("Set Rating"))->menu();
        QVERIFY(ratings);
        menuItem(ratings, QStringLiteral("&7"))->trigger();
        menuItem(ratings, QStringLiteral("&Not Rated"))->trigger();
        QMenu *watched = menuItem(views->entriesMenu, QStringLiteral("Set Last Watched"))->menu();
        menuItem(watched, QStringLiteral("yesterday"))->trigger();
        menuItem(watched, QStringLiteral("today"))->trigger();
        // From the ribbon and by keys.
        window().ribbon()->button(Command::Delete)->click();
        QTest::keyClick(&window(), Qt::Key_O, Qt::ControlModifier);
        QTest::keyClick(&window(), Qt::Key_I, Qt::ControlModifier);
        menuItem(window().ribbon()->button(Command::Play)->defaultAction()->menu(), QStringLiteral("&Trailer"))
            ->trigger();
        window().ribbon()->button(Command::Sort)->click();
        QTest::keyClick(&window(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(calls(), (QStringList{QStringLiteral("setRating 7"), QStringLiteral("setRating 0"),
                                       QStringLiteral("setLastWatched ") +
                                           QDate::currentDate().addDays(-1).toString(Qt::ISODate),
                                       QStringLiteral("setLastWatched ") + QDate::currentDate().toString(Qt::ISODate),
                                       QStringLiteral("deleteSelected"), QStringLiteral("openEntry"),
                                       QStringLiteral("coverFromClipboard"), QStringLiteral("playTrailer"),
                                       QStringLiteral("sortDialog"), QStringLiteral("advancedFind")}));

        // A disabled command's key does nothing: Ctrl+O in an empty view.
        m_log.clear();
        views->rows = false;
        window().updateCommandStates();
        QTest::keyClick(&window(), Qt::Key_O, Qt::ControlModifier);
        QVERIFY(m_log.isEmpty());

        // The navigation tree has its own menu.
        QCOMPARE(menuLines(window().navigationTreeMenu()),
                 (QStringList{QStringLiteral("Create a View"), QStringLiteral("Edit View"), QStringLiteral("|"),
                              QStringLiteral("Arrange Views"), QStringLiteral("|"), QStringLiteral("Delete View")}));
    }

    // "Edit All Selected" needs more than one selected record; "Move Movie" takes the focused movie
    // and its medium.
    void batchCommandsFollowTheirSelectionRules()
    {
        TDM1 dm;
        QVERIFY(dm.CreateRNZDB(TestDatabasePath(QStringLiteral("ribbon-batch")), false, true, false));
        openWindow(MoviesNode);
        FakeViewManager *views = FakeViewManager::last;
        BatchCommands *commands = window().findChild<BatchCommands *>();
        QVERIFY(commands);
        QList<int> editorFields;
        commands->runBatchEditor = [&](TGroupEdit_frm &dialog) {
            editorFields << dialog.fieldList()->count();
            return true;
        };
        int moves = 0;
        commands->runMoveDialog = [&](TMoveMovie_frm &) {
            ++moves;
            return true;
        };

        views->selected = 1;
        views->records = {{4, 2}};
        m_ui.messages.clear();
        QTest::keyClick(&window(), Qt::Key_G, Qt::ControlModifier);
        QVERIFY(editorFields.isEmpty());
        QCOMPARE(m_ui.messages.size(), 1);
        QCOMPARE(m_ui.messages.first().text, GetText(Txt::SelectEntries));

        views->selected = 2;
        views->records = {{5, 3}, {4, 2}};
        QTest::keyClick(&window(), Qt::Key_G, Qt::ControlModifier);
        // The movie fields.
        QCOMPARE(editorFields, QList<int>({22}));
        // The view follows the change notices: no command reads it again by hand.
        QCOMPARE(calls(), QStringList());

        m_log.clear();
        views->focused = {4, 2};
        QVERIFY(action(Command::MoveMovie)->isEnabled());
        action(Command::MoveMovie)->trigger();
        QCOMPARE(moves, 1);
        QCOMPARE(calls(), QStringList());

        showNode(MediaNode);
        QVERIFY(!action(Command::MoveMovie)->isEnabled());
        QVERIFY(action(Command::EditAllSelected)->isEnabled());
        m_log.clear();
        QTest::keyClick(&window(), Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(editorFields, QList<int>({22, 8}));
    }

    void deleteKeyLeavesTheSearchBoxAlone()
    {
        openWindow(MoviesNode);
        FakeViewManager *views = FakeViewManager::last;
        QVERIFY(views->searchBoxFocusChanged);
        views->searchBoxFocusChanged(true);
        QVERIFY(action(Command::Delete)->shortcut().isEmpty());
        QTest::keyClick(&window(), Qt::Key_Delete);
        QVERIFY(m_log.isEmpty());
        // Commands are re-enabled while the box has the focus: the key stays with the box.
        window().updateCommandStates();
        QVERIFY(action(Command::Delete)->shortcut().isEmpty());
        views->searchBoxFocusChanged(false);
        QCOMPARE(action(Command::Delete)->shortcut(), QKeySequence(Qt::Key_Delete));
        QTest::keyClick(&window(), Qt::Key_Delete);
        QCOMPARE(calls(), QStringList{QStringLiteral("deleteSelected")});
    }

    void entriesGoWhereTheContentSays()
    {
        openWindow(MoviesNode);
        QStringList made;
        window().connectCommand(Command::NewMovie, [&] { made << QStringLiteral("movie"); });
        window().connectCommand(Command::NewWantedItem, [&] { made << QStringLiteral("wanted"); });
        window().connectCommand(Command::NewPerson, [&] { made << QStringLiteral("person"); });
        window().connectCommand(Command::AddByTitle, [&] { made << QStringLiteral("title search"); });

        action(Command::AddManually)->trigger();
        QTest::keyClick(&window(), Qt::Key_N, Qt::ControlModifier);
        showNode(WantListNode);
        action(Command::AddManually)->trigger();
        action(Command::New)->trigger();
        // Loans make a borrower: Ctrl+N goes to "New".
        showNode(LoansNode);
        QVERIFY(action(Command::New)->isEnabled());
        QTest::keyClick(&window(), Qt::Key_N, Qt::ControlModifier);
        // The start page makes a movie, where a new user adds the first one.
        showNode(HomepageNode);
        QVERIFY(action(Command::New)->isEnabled());
        QTest::keyClick(&window(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(made, (QStringList{QStringLiteral("movie"), QStringLiteral("movie"), QStringLiteral("wanted"),
                                    QStringLiteral("wanted"), QStringLiteral("person"), QStringLiteral("movie")}));
        // In the person view "New" makes a person of the collection, by the menu and by Ctrl+N.
        showNode(PersonsNode);
        m_log.clear();
        QVERIFY(action(Command::New)->isEnabled());
        action(Command::New)->trigger();
        QTest::keyClick(&window(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(calls(), (QStringList{QStringLiteral("addPerson"), QStringLiteral("addPerson")}));
        QCOMPARE(made.size(), 6);
    }

    void minimizeAndRestore()
    {
        WriteSettingBool(QStringLiteral("QuickAddHarddrive"), QStringLiteral("Options"), true);
        openWindow(MoviesNode);
        Ribbon *ribbon = window().ribbon();
        QStringList added;
        window().connectCommand(Command::AddByTitle, [&] { added << QStringLiteral("title"); });
        window().connectCommand(Command::AddByScanning, [&] { added << QStringLiteral("scan"); });

        QVERIFY(!window().addMoviesButton()->isVisible());
        QTabBar *tabs = ribbon->tabBar();
        QTest::mouseDClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        QVERIFY(window().ribbonMinimized());
        QVERIFY(!ribbon->groupsPanel()->isVisible());
        QVERIFY(window().addMoviesButton()->isVisible());

        // A click on a tab shows its groups over the window.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
        QVERIFY(ribbon->popupShown());
        QCOMPARE(ribbon->currentTab(), QStringLiteral("Data"));
        QVERIFY(ribbon->groupsPanel()->isVisible());

        // While it is open another tab turns its page; its own tab closes it.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QVERIFY(ribbon->popupShown());
        QCOMPARE(ribbon->currentTab(), QStringLiteral("Modifications"));
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QTRY_VERIFY(!ribbon->popupShown());
        QVERIFY(window().ribbonMinimized());

        // The pane's button: scanning as chosen, the title search while the wish list is shown.
        ribbon->setMinimized(true);
        static_cast<QToolButton *>(window().addMoviesButton())->click();
        showNode(WantListNode);
        static_cast<QToolButton *>(window().addMoviesButton())->click();
        QCOMPARE(added, (QStringList{QStringLiteral("scan"), QStringLiteral("title")}));

        QTest::keyClick(&window(), Qt::Key_F1, Qt::ControlModifier);
        QVERIFY(!window().ribbonMinimized());
        QVERIFY(!ribbon->popupShown());
        QVERIFY(ribbon->groupsPanel()->isVisible());
        QVERIFY(!window().addMoviesButton()->isVisible());
        ribbon->minimizeAction()->trigger();
        QVERIFY(window().ribbonMinimized());
        WriteSettingBool(QStringLiteral("QuickAddHarddrive"), QStringLiteral("Options"), false);
    }

    void keyTips()
    {
        openWindow(HomepageNode);
        Ribbon *ribbon = window().ribbon();
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &window();
        QTest::keyPress(target, Qt::Key_Alt, Qt::AltModifier);
        QTest::keyRelease(target, Qt::Key_Alt);
        QVERIFY(ribbon->keyTipsShown());
        // A letter over every visible tab; the report tab is hidden here.
        QStringList letters;
        for (const QLabel *tip : ribbon->tabBar()->findChildren<QLabel *>())
            letters << tip->text();
        QCOMPARE(letters, (QStringList{QStringLiteral("H"), QStringLiteral("M"), QStringLiteral("D")}));
        QTest::keyClick(target, Qt::Key_D);
        QVERIFY(!ribbon->keyTipsShown());
        QCOMPARE(ribbon->currentTab(), QStringLiteral("Data"));

        // Esc takes the tips away and leaves the tab; a hidden tab's letter picks nothing.
        QTest::keyPress(target, Qt::Key_Alt, Qt::AltModifier);
        QTest::keyRelease(target, Qt::Key_Alt);
        QVERIFY(ribbon->keyTipsShown());
        QTest::keyClick(target, Qt::Key_Escape);
        QVERIFY(!ribbon->keyTipsShown());
        QTest::keyPress(target, Qt::Key_Alt, Qt::AltModifier);
        QTest::keyRelease(target, Qt::Key_Alt);
        QTest::keyClick(target, Qt::Key_R);
        QCOMPARE(ribbon->currentTab(), QStringLiteral("Data"));
        // Alt used with another key is no request for tips.
        QTest::keyPress(target, Qt::Key_Alt, Qt::AltModifier);
        QTest::keyClick(target, Qt::Key_X, Qt::AltModifier);
        QTest::keyRelease(target, Qt::Key_Alt);
        QVERIFY(!ribbon->keyTipsShown());
    }

    void withTheViewManagerItself()
    {
        TDM1 dm;
        QVERIFY(dm.CreateRNZDB(TestDatabasePath(QStringLiteral("ribbon")), false, true, false));
        ViewsFixture::fill(dm);
        WriteSettingBool(QStringLiteral("HomepageStartup"), QString(), true);
        // The lines are on: the command shows what the views draw.
        WriteSettingBool(QStringLiteral("ColumnLines"), QString(), true);
        TMainFormRNZ_frm window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.ChangeViewIndex(MoviesNode);
        window.layoutAction(ViewType::List)->trigger();
        auto *views = qobject_cast<TViewManager_frm *>(window.EmbeddedForm);
        QVERIFY(views);
        QVERIFY(views->columnLines());
        QVERIFY(window.commandAction(Command::ColumnLines)->isChecked());
        // The view's rows and the grid commands come from the form itself.
        QVERIFY(window.commandAction(Command::Edit)->isEnabled());
        QVERIFY(window.commandAction(Command::GroupBy, 11)->isEnabled());
        QVERIFY(window.commandAction(Command::CustomizeColumns)->isEnabled());
        const bool lines = views->columnLines();
        window.commandAction(Command::ColumnLines)->trigger();
        QCOMPARE(views->columnLines(), !lines);
        QCOMPARE(ReadSettingBool(QStringLiteral("ColumnLines"), QString(), true), !lines);
        window.commandAction(Command::ColumnLines)->trigger();
        QCOMPARE(views->columnLines(), lines);
        WriteSettingBool(QStringLiteral("ColumnLines"), QString(), false);

        // The find panel takes Del while it has the focus.
        QLineEdit *find = views->findPanel();
        QVERIFY(find->isVisible());
        find->setFocus();
        QTRY_VERIFY(find->hasFocus());
        QVERIFY(window.commandAction(Command::Delete)->shortcut().isEmpty());
        window.navigationTree()->setFocus();
        QTRY_VERIFY(!find->hasFocus());
        QCOMPARE(window.commandAction(Command::Delete)->shortcut(), QKeySequence(Qt::Key_Delete));

        // The report manager brings its tab and leaves with it.
        window.ChangeViewIndex(ReportsNode);
        QVERIFY(window.ribbon()->tabShown(QStringLiteral("Report")));
        QCOMPARE(window.ribbon()->currentTab(), QStringLiteral("Report"));
        QVERIFY(!window.commandAction(Command::ThumbnailSize)->isEnabled());
        window.ChangeViewIndex(MediaNode);
        QVERIFY(!window.ribbon()->tabShown(QStringLiteral("Report")));
        QCOMPARE(window.ribbon()->currentTab(), QStringLiteral("Home"));
        window.close();
        dm.MainConnection.disconnect();
    }

    void builtInCommands()
    {
        openWindow(MoviesNode);
        action(Command::About)->trigger();
        auto *about = window().findChild<QMessageBox *>(QStringLiteral("AboutBox"));
        QVERIFY(about);
        QCOMPARE(about->windowTitle(), QStringLiteral("About Reelnest"));
        QVERIFY(about->text().contains(ProgramVersionText()));
        about->close();

        const bool touch = action(Command::TouchMouseMode)->isChecked();
        action(Command::TouchMouseMode)->trigger();
        QCOMPARE(window().ribbon()->quickAccessBar()->iconSize(), touch ? QSize(16, 16) : QSize(24, 24));
        action(Command::TouchMouseMode)->trigger();

        window().ribbon()->fileButton()->click();
        QVERIFY(window().backstageShown());
        QVERIFY(!window().ribbon()->isEnabled());
        window().ShowBackstage(false);

        action(Command::Exit)->trigger();
        QVERIFY(!window().isVisible());
    }
};

RN_GUI_TEST_MAIN(TestRibbon)
#include "tst_gui_ribbon.moc"
