/*
 * Tests the main window's rules without opening a window. It covers the icons and content of the
 * tree nodes, the start node read from settings and which commands each content kind enables. It
 * also covers the lists behind the database switcher and backstage, window titles and proposed
 * export names, the upgrade of the settings layout and the checks on window placement. The tests
 * that write settings remove or reset what they wrote at the end. Each run therefore starts from
 * the same values.
 */
#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/WindowBounds.h"
#include "database/DatabaseList.h"
#include "ui/DatabaseChoice.h"
#include "ui/Icons.h"
#include "ui/MainFormSettings.h"
#include "ui/Navigation.h"

#include <QDir>
#include <QFile>
#include <QSettings>

class TestMainFormRules : public QObject
{
    Q_OBJECT

private slots:
    void treeIconIndex_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("icon");
        QTest::newRow("number") << QStringLiteral("55") << 55;
        QTest::newRow("blanks around") << QStringLiteral(" 7 ") << 7;
        // A null column, text, a fraction and a negative number all fall back to icon 0.
        QTest::newRow("null column") << QString() << 0;
        QTest::newRow("text") << QStringLiteral("star") << 0;
        QTest::newRow("fraction") << QStringLiteral("3.5") << 0;
        QTest::newRow("negative") << QStringLiteral("-1") << 0;
        // ViewIconCount is one past the last icon, so it is out of range and gives 0, while
        // ViewIconCount - 1 is kept.
        QTest::newRow("beyond the icon set") << QString::number(ViewIconCount()) << 0;
        QTest::newRow("last icon") << QString::number(ViewIconCount() - 1) << ViewIconCount() - 1;
    }

    void treeIconIndex()
    {
        QFETCH(QString, entry);
        QFETCH(int, icon);
        // Each user view is given as a name and an icon-text pair and is placed after the fixed
        // nodes, so one view makes FixedNodeCount + 1 entries.
        const QStringList icons = TreeIconList({{QStringLiteral("A view"), entry}});
        QCOMPARE(icons.size(), FixedNodeCount + 1);
        QCOMPARE(TreeIconIndex(icons, FirstUserViewNode), icon);
        // Every index returned, including the fallback 0, has to map to an icon that exists.
        QVERIFY(!ViewIcon(TreeIconIndex(icons, FirstUserViewNode)).isNull());
    }

    void fixedNodesKeepTheirIcons()
    {
        const QStringList icons = TreeIconList({});
        // One expected icon per fixed node, in node order.
        const QList<int> expected = {12, 42, 21, 43, 44, 45, 76, 77, 0};
        for (int i = 0; i < FixedNodeCount; ++i)
            QCOMPARE(TreeIconIndex(icons, i), expected.at(i));
        // Outside the list: icon 0, never a crash.
        QCOMPARE(TreeIconIndex(icons, FixedNodeCount), 0);
        // An index before the start of the list also gives 0.
        QCOMPARE(TreeIconIndex(icons, -1), 0);
    }

    void nodeContent()
    {
        QCOMPARE(ContentForNode(HomepageNode), ContentKind::Homepage);
        QCOMPARE(ContentForNode(PersonsNode), ContentKind::ViewManager);
        // The three built-in lists each map to their own view table number; a user view node has
        // none, which is 0.
        QCOMPARE(ViewTableForNode(MoviesNode), 10);
        QCOMPARE(ViewTableForNode(MediaNode), 20);
        QCOMPARE(ViewTableForNode(PersonsNode), 30);
        QCOMPARE(ViewTableForNode(FirstUserViewNode), 0);
        QCOMPARE(ContentForNode(StatisticsNode), ContentKind::Statistics);
        // The node that only holds the user views shows nothing, while any node after
        // FirstUserViewNode opens the view manager.
        QCOMPARE(ContentForNode(UserViewHolderNode), ContentKind::None);
        QCOMPARE(ContentForNode(FirstUserViewNode + 3), ContentKind::ViewManager);
    }

    void startNode_data()
    {
        QTest::addColumn<bool>("homepageStartup");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("nodeCount");
        QTest::addColumn<int>("expected");
        // When the start page is switched on it always wins, whatever node is stored.
        QTest::newRow("start page wins over a stored view") << true << 3 << 15 << 0;
        QTest::newRow("nothing stored") << false << -1 << 15 << 0;
        // Statistics (6), the holder of the user views (8), nothing stored (-1) and an index not
        // below nodeCount all fall back to node 0.
        QTest::newRow("statistics stored") << false << 6 << 15 << 0;
        QTest::newRow("media stored") << false << 2 << 15 << 2;
        QTest::newRow("wish list stored") << false << 5 << 15 << 5;
        QTest::newRow("user view stored") << false << 12 << 15 << 12;
        QTest::newRow("holder of the user views") << false << 8 << 15 << 0;
        // Stored 15 with 15 nodes means the user view no longer exists.
        QTest::newRow("user view deleted since") << false << 15 << 15 << 0;
    }

    void startNode()
    {
        QFETCH(bool, homepageStartup);
        QFETCH(int, stored);
        QFETCH(int, nodeCount);
        QFETCH(int, expected);
        QCOMPARE(StartNodeIndex(homepageStartup, stored, nodeCount), expected);
    }

    void startNodeFromSettings()
    {
        // HomepageStartup is switched off first; otherwise node 0 would win over any stored node.
        WriteSettingBool(QStringLiteral("HomepageStartup"), QString(), false);
        // The start node is stored as "View" in a section of its own for each collection file,
        // under Startup.
        WriteSettingInteger(QStringLiteral("View"), QStringLiteral("Startup\\films.fdb"), 3);
        QCOMPARE(StartNodeFromSettings(QStringLiteral("films.fdb"), 15), 3);
        // Another collection has its own start node.
        QCOMPARE(StartNodeFromSettings(QStringLiteral("other.fdb"), 15), 0);
        // A stored value that is not a number falls back to node 0.
        WriteSettingString(QStringLiteral("View"), QStringLiteral("Startup\\films.fdb"), QStringLiteral("media"));
        QCOMPARE(StartNodeFromSettings(QStringLiteral("films.fdb"), 15), 0);
        // Removes the stored nodes and writes HomepageStartup true back, so later tests read the
        // same settings as before.
        DeleteSettingSection(QStringLiteral("Startup"));
        WriteSettingBool(QStringLiteral("HomepageStartup"), QString(), true);
    }

    void commandEnabling_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("content");
        QTest::addColumn<bool>("enabled");
        // The row name joins the command with the content number, so the same command can appear
        // in several rows.
        const auto row = [](const char *command, ContentKind content, bool enabled) {
            QTest::addRow("%s / %d", command, int(content)) << QString::fromLatin1(command) << int(content) << enabled;
        };
        row("Edit", ContentKind::Loans, true);
        row("Edit", ContentKind::Homepage, false);
        row("Delete", ContentKind::WantList, true);
        row("Delete", ContentKind::Loans, false);
        row("Print", ContentKind::Statistics, true);
        row("Print", ContentKind::Reports, false);
        row("Sort", ContentKind::Reports, true);
        row("Advanced Find", ContentKind::Reports, true);
        row("Advanced Find", ContentKind::Loans, false);
        row("Return Loan", ContentKind::Loans, true);
        row("Return Loan", ContentKind::WantList, false);
        row("Find All", ContentKind::ViewManager, true);
        row("Find All", ContentKind::WantList, false);
        row("Next Page", ContentKind::Reports, true);
        row("Next Page", ContentKind::ViewManager, false);
        // Thumbnail Size is enabled only in the view manager of the three kinds tried here.
        row("Thumbnail Size", ContentKind::Homepage, false);
        row("Thumbnail Size", ContentKind::Reports, false);
        row("Thumbnail Size", ContentKind::ViewManager, true);
        row("Move item(s) to Movies section", ContentKind::WantList, true);
        row("Move item(s) to Movies section", ContentKind::ViewManager, false);
        // Only the view manager and the loans form can enable grouping; their layout decides the rest.
        row("Group By", ContentKind::ViewManager, true);
        row("Group By", ContentKind::WantList, true); // by priority or release date
        // The "&Movie" menu stays disabled in the wish list.
        row("&Movie", ContentKind::WantList, false);
        // Options stays enabled even on the start page.
        row("Options", ContentKind::Homepage, true);
    }

    void commandEnabling()
    {
        QFETCH(QString, command);
        QFETCH(int, content);
        QFETCH(bool, enabled);
        // The content kind travels through the data table as an int and is cast back here.
        QCOMPARE(ContentEnablesCommand(ContentKind(content), command), enabled);
    }

    void selectorItems()
    {
        const QString listFile = TestHome() + QStringLiteral("/selector/database.lst");
        QDir().mkpath(TestHome() + QStringLiteral("/selector"));
        const QString current = TestHome() + QStringLiteral("/selector/My Films.fdb");
        // A missing list is made holding the open collection.
        QCOMPARE(DatabaseSelectorEntries(listFile, current), QStringList{current});
        // Reading the list file back shows the new entry was written to disk.
        QCOMPARE(DatabaseList(listFile).entries(), QStringList{current});

        // Names, and the whole string only where two collections share a name.
        const QString other = TestHome() + QStringLiteral("/elsewhere/my films.fdb");
        // Items show the file name without its extension; for a server string that is the name
        // after the host and port.
        QCOMPARE(DatabaseSelectorItemTexts({current, QStringLiteral("nas/3051:/srv/Films.fdb")}),
                 (QStringList{QStringLiteral("My Films"), QStringLiteral("Films")}));
        // Names that differ only in case count as shared, so both items show the name, two spaces,
        // a colon, two spaces and then the full string.
        QCOMPARE(DatabaseSelectorItemTexts({current, other}),
                 (QStringList{QStringLiteral("My Films  :  ") + current, QStringLiteral("my films  :  ") + other}));
        // The window names the open collection, a server's as well.
        QCOMPARE(MainWindowTitle(current), QStringLiteral("My Films - Reelnest"));
        QCOMPARE(MainWindowTitle(QStringLiteral("nas/3051:/srv/Films.FDB")), QStringLiteral("Films - Reelnest"));
        QCOMPARE(MainWindowTitle(QString()), QStringLiteral("Reelnest"));
        // Everything up to the server's colon is dropped.
        QCOMPARE(DatabaseStringFileName(QStringLiteral("server:films.fdb")), QStringLiteral("films.fdb"));

        // An export proposes the collection's and the view's names, as a file system takes them.
        QCOMPARE(ProposedExportFileName(current, QStringLiteral("Movies"), QStringLiteral(".xlsx")),
                 QStringLiteral("My Films - Movies.xlsx"));
        // The colon, slashes and question mark of the view name each become "_", which gives
        // "Sci-Fi_ 80s_90s_".
        QCOMPARE(ProposedExportFileName(QStringLiteral("nas:/srv/Films.fdb"), QStringLiteral("Sci-Fi: 80s/90s?"),
                                        QStringLiteral(".csv")),
                 QStringLiteral("Films - Sci-Fi_ 80s_90s_.csv"));
        // With neither a collection nor a view name, only the product name is used.
        QCOMPARE(ProposedExportFileName(QString(), QString(), QStringLiteral(".zip")), QStringLiteral("Reelnest.zip"));
    }

    void backstageLeavesOutMissingFilesAndTheOpenOne()
    {
        const QString folder = TestHome() + QStringLiteral("/backstage");
        QDir().mkpath(folder);
        const QString current = folder + QStringLiteral("/current.fdb");
        const QString present = folder + QStringLiteral("/present.fdb");
        const QString missing = folder + QStringLiteral("/deleted.fdb");
        const QString remote = QStringLiteral("server:/srv/remote.fdb");
        // Empty files are enough for the entries to exist on disk.
        for (const QString &file : {current, present}) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QString listFile = folder + QStringLiteral("/database.lst");
        QFile list(listFile);
        QVERIFY(list.open(QIODevice::WriteOnly | QIODevice::Text));
        // The list mixes the open file, a present file, a blank line, a whitespace-only line, a
        // deleted file and a server string.
        list.write(QStringList{current, present, QString(), QStringLiteral("   "), missing, remote}
                       .join(QLatin1Char('\n'))
                       .toUtf8());
        list.close();

        // Backstage drops the open collection, blank lines and the deleted file, but keeps the
        // server entry, which is not checked on disk.
        QCOMPARE(BackstageDatabaseEntries(listFile, current), (QStringList{present, remote}));
        // The switcher offers every listed entry, the deleted file too.
        QCOMPARE(DatabaseSelectorEntries(listFile, current), (QStringList{current, present, missing, remote}));
    }

    void settingsLayoutUpgrade()
    {
        // Values in the layout that gets upgraded: a theme and entries in the Menus and Wanted
        // Items sections.
        WriteSettingInteger(QStringLiteral("Theme"), QStringLiteral("Options"), 2);
        WriteSettingString(QStringLiteral("A"), QStringLiteral("Menus"), QStringLiteral("x"));
        WriteSettingString(QStringLiteral("B"), QStringLiteral("Wanted Items"), QStringLiteral("y"));
        // From the starting settings, the upgrade sets Theme to 0, removes those entries and
        // records version 14000.
        UpgradeSettingsLayout();
        QCOMPARE(ReadSettingInteger(QStringLiteral("RegVer"), QString(), 0), 14000);
        QCOMPARE(ReadSettingInteger(QStringLiteral("Theme"), QStringLiteral("Options"), -1), 0);
        QVERIFY(!SettingExists(QStringLiteral("A"), QStringLiteral("Menus")));
        QVERIFY(!SettingExists(QStringLiteral("B"), QStringLiteral("Wanted Items")));

        // A current layout is left alone.
        WriteSettingInteger(QStringLiteral("Theme"), QStringLiteral("Options"), 2);
        WriteSettingString(QStringLiteral("A"), QStringLiteral("Menus"), QStringLiteral("x"));
        UpgradeSettingsLayout();
        QCOMPARE(ReadSettingInteger(QStringLiteral("Theme"), QStringLiteral("Options"), -1), 2);
        QVERIFY(SettingExists(QStringLiteral("A"), QStringLiteral("Menus")));

        // Between the two layouts only the version moves on.
        WriteSettingInteger(QStringLiteral("RegVer"), QString(), 13500);
        UpgradeSettingsLayout();
        QCOMPARE(ReadSettingInteger(QStringLiteral("Theme"), QStringLiteral("Options"), -1), 2);
        QCOMPARE(ReadSettingInteger(QStringLiteral("RegVer"), QString(), 0), 14000);
        // Removes the Menus entry written above.
        DeleteSettingSection(QStringLiteral("Menus"));
    }

    void windowPlacement()
    {
        // The normal bounds are written first and the maximized state second. The read below still
        // returns the first rectangle, so writing a maximized window does not replace the stored
        // normal bounds.
        WriteWindowPlacement(false, QRect(10, 20, 800, 600));
        WriteWindowPlacement(true, QRect(0, 0, 1920, 1080));
        const WindowPlacement placement = ReadWindowPlacement(QSize(1024, 700));
        QVERIFY(placement.maximized);
        QVERIFY(placement.hasBounds);
        QCOMPARE(placement.bounds, QRect(10, 20, 800, 600));

        const QRect screen(0, 0, 1280, 800);
        // A window that already fits on the screen is left unchanged.
        QCOMPARE(PlaceOnScreen(QRect(10, 20, 800, 600), screen), QRect(10, 20, 800, 600));
        // Closed on a screen that is gone: back onto this one, whole.
        const QRect moved = PlaceOnScreen(QRect(3000, 200, 800, 600), screen);
        QVERIFY(screen.contains(moved));
        QCOMPARE(moved.size(), QSize(800, 600));
        // A window larger than the screen and partly above it still ends up fully inside the
        // screen, so it must be shrunk as well as moved.
        QVERIFY(screen.contains(PlaceOnScreen(QRect(100, -500, 2000, 1500), screen)));
    }
};

RN_TEST_MAIN(TestMainFormRules)
#include "tst_mainformrules.moc"
