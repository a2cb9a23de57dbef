#include "FakeViewManager.h"
#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/DatabaseList.h"
#include "database/FbQuery.h"
#include "database/RecordHelpers.h"
#include "loans/windows/RecordListForm.h"
#include "ui/DatabaseChoice.h"
#include "ui/windows/Backstage.h"
#include "ui/windows/MainForm.h"
#include "ui/windows/Ribbon.h"
#include "views/BrowseQuery.h"
#include "views/CalculatedFields.h"
#include "views/ViewsFixture.h"
#include "views/windows/InfoPane.h"
#include "views/windows/ViewManager.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>

namespace {

QString fileName(const QString &path)
{
    return QFileInfo(path).fileName();
}

} // namespace

class TestMainForm : public QObject
{
    Q_OBJECT

    RecordingUserInterface m_ui;
    std::unique_ptr<TDM1> m_dm;
    QString m_a;
    QString m_b;
    QString m_fixture;
    QStringList m_log;

    void useFakeViews(TMainFormRNZ_frm &window)
    {
        window.viewManagerFactory = [this](ViewHost *host, QWidget *parent) {
            return std::make_unique<FakeViewManager>(host, parent, &m_log);
        };
    }

    void open(const QString &path)
    {
        m_dm->MainConnection.disconnect();
        m_dm->MainConnection.setDatabaseName(path);
        QVERIFY(m_dm->ConnectMainDatabase());
    }

    void writeDatabaseList(const QStringList &lines)
    {
        QFile list(DatabaseList::defaultFilePath());
        QVERIFY(list.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text));
        list.write(lines.join(QLatin1Char('\n')).toUtf8());
    }

    void execute(const QString &sql)
    {
        FbQuery::execute(m_dm->MainConnection, sql);
        m_dm->MainConnection.commitRetaining();
    }

    static QByteArray jpeg(int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG");
        return bytes;
    }

    // Media 1 to count with a full-size cover of 1000 x 1500 and a thumbnail 200 wide, in a
    // collection whose thumbnail size is 13.
    void insertMediaWithCovers(int count)
    {
        for (int id = 1; id <= count; ++id) {
            FbQuery media(m_dm->MainConnection);
            media.setSql(QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE, FRONTCOVER_BLOB) values (%1, 'M', :COVER)")
                             .arg(id));
            media.setParam(QStringLiteral("COVER"), jpeg(200, 300));
            media.exec();
            FbQuery full(m_dm->MainConnection);
            full.setSql(
                QStringLiteral("insert into MEDIA_GFX (MEDIA_ID, FRONTCOVER_BLOB) values (%1, :COVER)").arg(id));
            full.setParam(QStringLiteral("COVER"), jpeg(1000, 1500));
            full.exec();
        }
        execute(QStringLiteral("update DB_INFO set THUMBNAILSIZE = 13"));
    }

    // The widths of the media's thumbnails, smallest first.
    QList<int> thumbnailWidths()
    {
        QList<int> widths;
        FbQuery query(m_dm->MainConnection);
        query.setSql(QStringLiteral("select FRONTCOVER_BLOB from MEDIA"));
        query.open();
        while (query.next())
            widths << QImage::fromData(query.value(0).toByteArray()).width();
        std::sort(widths.begin(), widths.end());
        return widths;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(PrepareTestCase());
        m_dm = std::make_unique<TDM1>();
        m_a = TestDatabasePath(QStringLiteral("alpha"));
        m_b = TestDatabasePath(QStringLiteral("beta"));
        QVERIFY(m_dm->CreateRNZDB(m_a, false, true, false));
        QVERIFY(m_dm->CreateRNZDB(m_b, false, true, false));
        // The second collection has one user view less, so a tree built from it shows.
        execute(QStringLiteral("delete from USERVIEW where USERVIEW_ID = 6"));
        m_fixture = TestDatabasePath(QStringLiteral("fixture"));
        QVERIFY(m_dm->CreateRNZDB(m_fixture, false, true, false));
        ViewsFixture::fill(*m_dm);
    }

    void init()
    {
        QSettings settings(QStringLiteral("Virelon"), QStringLiteral("Reelnest"));
        settings.clear();
        settings.sync();
        m_log.clear();
        FakeViewManager::orderLine.clear();
        m_ui.messages.clear();
        writeDatabaseList({m_a, m_b, m_fixture});
        open(m_a);
    }

    void cleanupTestCase() { m_dm.reset(); }

    void treeFromUserViews()
    {
        const QString path = TestDatabasePath(QStringLiteral("icons"));
        QVERIFY(m_dm->CreateRNZDB(path, false, true, false));
        // The tree follows LISTINDEX, not the key; a view with an unreadable or unknown icon
        // gets icon 0.
        execute(QStringLiteral("update USERVIEW set LISTINDEX = 10 where USERVIEW_ID = 1"));
        execute(QStringLiteral("update USERVIEW set ICONINDEX = null where USERVIEW_ID = 2"));
        execute(QStringLiteral("update USERVIEW set ICONINDEX = 900 where USERVIEW_ID = 3"));
        QStringList names;
        FbQuery query(m_dm->MainConnection);
        query.setSql(QStringLiteral("select NAME from USERVIEW order by LISTINDEX"));
        query.open();
        while (query.next())
            names << query.value(0).toString();
        query.close();
        QCOMPARE(names.size(), 6);
        QCOMPARE(names.last(), GetText(1587));

        TMainFormRNZ_frm window;
        useFakeViews(window);
        window.RefreshViews(false);
        QCOMPARE(window.nodeCount(), 15);
        const QList<int> fixedIcons = {12, 42, 21, 43, 44, 45, 76, 77, 0};
        const QList<int> captions = {236, 13, 15, 1447, 1575, 244, 96, 1236, 59};
        for (int i = 0; i < 9; ++i) {
            QCOMPARE(window.nodeIconIndex(i), fixedIcons.at(i));
            QCOMPARE(window.nodeCaption(i), GetText(captions.at(i)));
        }
        // Standard views in LISTINDEX order: top rated (null icon), unwatched (icon 900),
        // Blu-ray, Oscar movies, Oscar people, latest additions.
        const QList<int> userIcons = {0, 0, 29, 55, 54, 50};
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(window.nodeCaption(9 + i), names.at(i));
            QCOMPARE(window.nodeIconIndex(9 + i), userIcons.at(i));
        }
        QCOMPARE(window.treeIcons().at(10), QStringLiteral("900"));

        QTreeWidget *tree = window.navigationTree();
        QCOMPARE(tree->topLevelItemCount(), 2);
        QCOMPARE(tree->topLevelItem(0)->childCount(), 7);
        QCOMPARE(tree->topLevelItem(1)->childCount(), 6);
        QVERIFY(tree->topLevelItem(0)->isExpanded());
        QVERIFY(tree->topLevelItem(1)->isExpanded());
        QVERIFY(!tree->itemsExpandable());
        QCOMPARE(window.selectedViewIndex(), -1);

        // Selecting a user view opens it in the view manager by its caption.
        window.ChangeViewIndex(11);
        QCOMPARE(window.embeddedContent(), ContentKind::ViewManager);
        QCOMPARE(window.viewManager()->viewUserViewName(), names.at(2));
        // The holder of the user views shows nothing new.
        window.ChangeViewIndex(8);
        QCOMPARE(window.embeddedContent(), ContentKind::ViewManager);
        // An index without a node changes nothing.
        window.ChangeViewIndex(40);
        QCOMPARE(window.selectedViewIndex(), 8);
        open(m_a);
    }

    void startNode_data()
    {
        QTest::addColumn<bool>("homepageStartup");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("node");
        QTest::addColumn<int>("content");
        QTest::newRow("statistics stored") << false << QVariant(6) << 0 << int(ContentKind::Homepage);
        QTest::newRow("nothing stored") << false << QVariant() << 0 << int(ContentKind::Homepage);
        QTest::newRow("minus one") << false << QVariant(-1) << 0 << int(ContentKind::Homepage);
        QTest::newRow("persons stored") << false << QVariant(3) << 3 << int(ContentKind::ViewManager);
        QTest::newRow("loans stored") << false << QVariant(4) << 4 << int(ContentKind::Loans);
        QTest::newRow("user view stored") << false << QVariant(12) << 12 << int(ContentKind::ViewManager);
        QTest::newRow("start page wanted") << true << QVariant(3) << 0 << int(ContentKind::Homepage);
        QTest::newRow("unreadable") << false << QVariant(QStringLiteral("persons")) << 0 << int(ContentKind::Homepage);
    }

    void startNode()
    {
        QFETCH(bool, homepageStartup);
        QFETCH(QVariant, stored);
        QFETCH(int, node);
        QFETCH(int, content);
        WriteSettingBool(QStringLiteral("HomepageStartup"), QString(), homepageStartup);
        const QString section = QStringLiteral("Startup\\") + fileName(m_a);
        if (stored.typeId() == QMetaType::Int)
            WriteSettingInteger(QStringLiteral("View"), section, stored.toInt());
        else if (stored.isValid())
            WriteSettingString(QStringLiteral("View"), section, stored.toString());

        TMainFormRNZ_frm window;
        useFakeViews(window);
        window.show();
        QCOMPARE(window.selectedViewIndex(), node);
        QCOMPARE(int(window.embeddedContent()), content);
        QVERIFY(window.EmbeddedForm);
        if (node == 3) {
            QCOMPARE(window.viewManager()->viewCurrentTable(), 30);
            QCOMPARE(window.recordCountText(), QStringLiteral("30 records"));
        }
        window.close();
        // What was selected at close is this collection's start node next time.
        QCOMPARE(ReadSettingInteger(QStringLiteral("View"), section, -2), node);
        QCOMPARE(ReadSettingString(QStringLiteral("DB Location"), QString()), m_a);
    }

    void switchingShowsTheNewDatabasesStartNode()
    {
        WriteSettingBool(QStringLiteral("HomepageStartup"), QString(), false);
        WriteSettingInteger(QStringLiteral("View"), QStringLiteral("Startup\\") + fileName(m_a), 1);
        WriteSettingInteger(QStringLiteral("View"), QStringLiteral("Startup\\") + fileName(m_b), 3);
        TMainFormRNZ_frm window;
        useFakeViews(window);
        window.show();
        QCOMPARE(window.selectedViewIndex(), 1);
        QCOMPARE(window.nodeCount(), 15);

        // Through the switcher, as the user does it.
        m_log.clear();
        QComboBox *selector = window.databaseSelector();
        const int beta = selector->findData(m_b);
        QVERIFY(beta >= 0);
        selector->setCurrentIndex(beta);
        QCOMPARE(m_dm->MainConnection.databaseName(), m_b);
        QVERIFY(m_dm->MainConnection.inTransaction());
        QCOMPARE(window.selectedViewIndex(), 3);
        QCOMPARE(window.nodeCount(), 14);
        QCOMPARE(window.viewManager()->viewCurrentTable(), 30);
        const QString a = QStringLiteral(" @") + fileName(m_a);
        const QString b = QStringLiteral(" @") + fileName(m_b);
        // The old view is saved while its collection is open, and never into the new one.
        QCOMPARE(m_log, (QStringList{QStringLiteral("saveToRegistry") + a, QStringLiteral("saveCurrentView") + a,
                                     QStringLiteral("initGridModeSettings") + b,
                                     QStringLiteral("applyStoredThumbnailSize") + b,
                                     QStringLiteral("emptyViewQueries") + b, QStringLiteral("changeView 3 30") + b}));
        QCOMPARE(selector->currentData().toString(), m_b);
        QCOMPARE(selector->currentText(), CollectionName(m_b));
        QCOMPARE(selector->toolTip(), m_b);

        // Back to a collection that starts on the start page: the view manager goes without
        // writing its state into that collection.
        WriteSettingInteger(QStringLiteral("View"), QStringLiteral("Startup\\") + fileName(m_a), -1);
        m_log.clear();
        QVERIFY(window.SwitchDatabase(m_a));
        QCOMPARE(window.selectedViewIndex(), 0);
        QCOMPARE(window.embeddedContent(), ContentKind::Homepage);
        QCOMPARE(m_log.filter(QStringLiteral("save")),
                 (QStringList{QStringLiteral("saveToRegistry") + b, QStringLiteral("saveCurrentView") + b}));
        QVERIFY(window.saveViewFlag());

        // From the start page to a collection that starts on its persons.
        QVERIFY(window.SwitchDatabase(m_b));
        QCOMPARE(window.selectedViewIndex(), 3);
        QCOMPARE(window.embeddedContent(), ContentKind::ViewManager);
        window.close();
    }

    void eachKindInEachLayoutThroughTheTree()
    {
        open(m_fixture);
        WriteSettingBool(QStringLiteral("HomepageStartup"), QString(), false);
        WriteSettingInteger(QStringLiteral("View"), QStringLiteral("Startup\\") + fileName(m_b), 1);
        {
            TMainFormRNZ_frm window;
            window.show();
            QCOMPARE(window.embeddedContent(), ContentKind::Homepage);
            for (int node : {1, 2, 3}) {
                window.ChangeViewIndex(node);
                QVERIFY(qobject_cast<TViewManager_frm *>(window.EmbeddedForm));
                QCOMPARE(window.viewManager()->viewCurrentTable(), node * 10);
                for (int layout : {1, 2, 3}) {
                    window.layoutAction(layout)->trigger();
                    QCOMPARE(window.viewManager()->viewCurrentType(), layout);
                    QVERIFY(window.layoutAction(layout)->isChecked());
                    QCOMPARE(window.recordCountText(), CountOfKind(4, ViewKind(node * 10)));
                    QVERIFY(!window.optimizedIndicatorShown());
                }
            }
            // Media left in the card layout, movies in cards too; the persons end in cards.
            window.ChangeViewIndex(2);
            window.layoutAction(1)->trigger();
            // The loan manager counts the fixture's two loans.
            window.ChangeViewIndex(4);
            QCOMPARE(window.recordCountText(), QStringLiteral("2 loans"));

            // From the persons to an empty collection: the start node stored for it, a count of
            // none.
            window.ChangeViewIndex(3);
            QVERIFY(window.SwitchDatabase(m_b));
            QCOMPARE(window.selectedViewIndex(), 1);
            QCOMPARE(window.viewManager()->viewCurrentTable(), 10);
            QCOMPARE(window.recordCountText(), CountOfKind(0, ViewKind::Movies));
            // Loans stay loans across a switch.
            window.ChangeViewIndex(4);
            QVERIFY(window.SwitchDatabase(m_fixture));
            QCOMPARE(window.selectedViewIndex(), 4);
            QCOMPARE(window.embeddedContent(), ContentKind::Loans);
            window.close();
        }

        // After a restart each kind opens in the layout it was left in.
        open(m_fixture);
        TMainFormRNZ_frm window;
        window.UseGridMode = true;
        window.show();
        window.ChangeViewIndex(2);
        QCOMPARE(window.viewManager()->viewCurrentType(), 1);
        QVERIFY(window.layoutAction(1)->isChecked());
        window.ChangeViewIndex(1);
        QCOMPARE(window.viewManager()->viewCurrentType(), 3);
        // The optimized mode counts through the database and says so.
        QCOMPARE(window.recordCountText(), CountOfKind(4, ViewKind::Movies));
        QVERIFY(window.optimizedIndicatorShown());
        window.close();
    }

    // The first-start window is 1024 x 700: no content of the tree, in none of its layouts, may ask
    // the main window to be larger, filled or empty.
    void everyViewFitsTheFirstStartSize_data()
    {
        QTest::addColumn<bool>("filled");
        QTest::addColumn<int>("node");
        QTest::addColumn<int>("layout"); // 0 for contents without layouts
        for (const bool filled : {true, false}) {
            for (int node = 0; node <= 7; ++node) {
                const bool hasLayouts = node >= 1 && node <= 5;
                for (int layout : hasLayouts ? QList<int>{1, 2, 3} : QList<int>{0}) {
                    const QByteArray name = QByteArray(filled ? "filled" : "empty") + " node " +
                                            QByteArray::number(node) + " layout " + QByteArray::number(layout);
                    QTest::newRow(name.constData()) << filled << node << layout;
                }
            }
        }
    }

    void everyViewFitsTheFirstStartSize()
    {
        QFETCH(bool, filled);
        QFETCH(int, node);
        QFETCH(int, layout);
        open(filled ? m_fixture : m_a);
        TMainFormRNZ_frm window;
        window.show();
        window.ChangeViewIndex(node);
        // The loan manager and the wish list switch layouts with their own buttons.
        if (auto *list = qobject_cast<TRecordListForm *>(window.EmbeddedForm.data()))
            list->setViewType(layout);
        else if (layout != 0)
            window.layoutAction(layout)->trigger();
        // The info pane shows its parts (the media view's list of movies) once it read the record.
        if (auto *views = qobject_cast<TViewManager_frm *>(window.EmbeddedForm.data()))
            QTRY_VERIFY(!views->infoPane()->refreshPending());
        QApplication::processEvents();
        const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize());
        QVERIFY2(least.width() <= 1024 && least.height() <= 700,
                 qPrintable(QStringLiteral("%1 x %2").arg(least.width()).arg(least.height())));
        window.close();
    }

    void switchingToAMissingDatabaseKeepsTheWindowUsable()
    {
        writeDatabaseList({m_a});
        TMainFormRNZ_frm window;
        useFakeViews(window);
        window.show();
        const QString missing = TestHome() + QStringLiteral("/gone/missing.fdb");
        window.SwitchDatabase(missing);
        // The failure is reported and a listed collection is open again.
        QVERIFY(!m_ui.messages.isEmpty());
        QVERIFY(m_ui.messages.first().text.contains(missing));
        QCOMPARE(m_dm->MainConnection.databaseName(), m_a);
        QVERIFY(m_dm->MainConnection.inTransaction());
        QCOMPARE(window.databaseSelector()->currentData().toString(), m_a);
        QCOMPARE(window.nodeCount(), 15);

        // Nothing listed opens and the first-start dialog is closed: the collection that was
        // open is opened again instead of ending the program.
        writeDatabaseList({missing});
        window.ChangeViewIndex(2);
        m_ui.messages.clear();
        const int dialogs = m_ui.firstStartDialogs;
        QVERIFY(!window.SwitchDatabase(missing));
        QCOMPARE(m_ui.firstStartDialogs, dialogs + 1);
        QCOMPARE(m_ui.messages.last().text, GetText(11));
        QCOMPARE(m_dm->MainConnection.databaseName(), m_a);
        QVERIFY(m_dm->MainConnection.inTransaction());
        QCOMPARE(window.selectedViewIndex(), 2);
        QCOMPARE(window.embeddedContent(), ContentKind::ViewManager);
        window.close();
    }

    void switcherItems()
    {
        QFile::remove(DatabaseList::defaultFilePath());
        TMainFormRNZ_frm window;
        window.RefreshDatabaseSelector();
        QComboBox *selector = window.databaseSelector();
        QCOMPARE(selector->count(), 1);
        // The name is shown, the whole path is the tooltip.
        QCOMPARE(selector->itemText(0), CollectionName(m_a));
        QCOMPARE(selector->itemData(0, Qt::ToolTipRole).toString(), m_a);
        QCOMPARE(selector->toolTip(), m_a);
        QCOMPARE(DatabaseList().entries(), QStringList{m_a});

        const QString deleted = TestHome() + QStringLiteral("/deleted.fdb");
        writeDatabaseList({m_b, QString(), m_a, deleted});
        window.RefreshDatabaseSelector();
        QCOMPARE(selector->count(), 3);
        QCOMPARE(selector->currentIndex(), 1);
        QCOMPARE(selector->itemText(2), QStringLiteral("deleted"));
        QCOMPARE(selector->maxVisibleItems(), 15);
        // Refilling switched nothing.
        QCOMPARE(m_dm->MainConnection.databaseName(), m_a);
        // While the database-operations dialog is open, a change of the selection does nothing.
        window.setDatabaseOperationsOpen(true);
        selector->setCurrentIndex(0);
        QCOMPARE(m_dm->MainConnection.databaseName(), m_a);
    }

    void backstageOpensAnotherDatabase()
    {
        const QString deleted = TestHome() + QStringLiteral("/deleted.fdb");
        writeDatabaseList({m_a, deleted, QStringLiteral("   "), m_b});
        TMainFormRNZ_frm window;
        useFakeViews(window);
        window.show();
        window.ShowBackstage(true);
        QVERIFY(window.backstageShown());
        QListWidget *list = window.backstage()->databaseList();
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->item(0)->text(), m_b);
        // The open collection is named above the others.
        QVERIFY(window.backstage()->openNowText().contains(QFileInfo(m_a).fileName()));
        QVERIFY(!window.backstage()->openButton()->isEnabled());
        list->setCurrentRow(0);
        window.backstage()->openButton()->click();
        QCOMPARE(m_dm->MainConnection.databaseName(), m_b);
        QVERIFY(!window.backstageShown());
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->item(0)->text(), m_a);
        QVERIFY(window.backstage()->versionText().startsWith(QStringLiteral("Version: ")));
        QCOMPARE(window.backstage()->languageText(), QStringLiteral("Active Language: ") + GetLanguageName());

        // "Browse..." opens a collection file from anywhere; a cancelled dialog changes nothing.
        QString answer;
        window.backstage()->chooseExistingFile = [&](const QString &, const QString &) { return answer; };
        window.ShowBackstage(true);
        window.backstage()->browseButton()->click();
        QCOMPARE(m_dm->MainConnection.databaseName(), m_b);
        answer = m_a;
        window.backstage()->browseButton()->click();
        QCOMPARE(m_dm->MainConnection.databaseName(), m_a);
        QVERIFY(window.backstage()->openNowText().contains(QFileInfo(m_a).fileName()));
        window.close();
    }

    // With no other collection the page says how to get one instead of showing an empty list.
    void backstageWithoutOtherCollections()
    {
        writeDatabaseList({m_a});
        TMainFormRNZ_frm window;
        useFakeViews(window);
        window.show();
        window.ShowBackstage(true);
        auto *caption = window.backstage()->findChild<QLabel *>(QStringLiteral("lOtherCollections"));
        QVERIFY(caption);
        QCOMPARE(caption->text(), GetText(Txt::BackstageNoOtherCollections));
        QVERIFY(!window.backstage()->databaseList()->isVisible());
        QVERIFY(!window.backstage()->openButton()->isEnabled());

        writeDatabaseList({m_a, m_b});
        window.ShowBackstage(false);
        window.ShowBackstage(true);
        QCOMPARE(caption->text(), GetText(Txt::BackstageOtherCollections));
        QVERIFY(window.backstage()->databaseList()->isVisible());
        window.close();
    }

    void closingWhileMaximizedKeepsTheNormalBounds()
    {
        WriteSettingString(QStringLiteral("WindowState"), QString(), QStringLiteral("Normal"));
        WriteSettingInteger(QStringLiteral("WindowLeft"), QString(), 10);
        WriteSettingInteger(QStringLiteral("WindowTop"), QString(), 20);
        WriteSettingInteger(QStringLiteral("WindowWidth"), QString(), 800);
        WriteSettingInteger(QStringLiteral("WindowHeight"), QString(), 600);
        {
            TMainFormRNZ_frm window;
            window.show();
            QCOMPARE(window.geometry().size(), QSize(800, 600));
            window.showMaximized();
            QVERIFY(window.isMaximized());
            window.close();
        }
        QCOMPARE(ReadSettingString(QStringLiteral("WindowState"), QString()), QStringLiteral("Maximized"));
        QCOMPARE(ReadSettingInteger(QStringLiteral("WindowLeft"), QString(), -1), 10);
        QCOMPARE(ReadSettingInteger(QStringLiteral("WindowTop"), QString(), -1), 20);
        QCOMPARE(ReadSettingInteger(QStringLiteral("WindowWidth"), QString(), -1), 800);
        QCOMPARE(ReadSettingInteger(QStringLiteral("WindowHeight"), QString(), -1), 600);

        // Started maximized, it still knows where to go back to.
        {
            TMainFormRNZ_frm window;
            window.show();
            QVERIFY(window.isMaximized());
            window.showNormal();
            window.resize(900, 650);
            window.close();
        }
        QCOMPARE(ReadSettingString(QStringLiteral("WindowState"), QString()), QStringLiteral("Normal"));
        QCOMPARE(ReadSettingInteger(QStringLiteral("WindowWidth"), QString(), -1), 900);
        QCOMPARE(ReadSettingInteger(QStringLiteral("WindowHeight"), QString(), -1), 650);
        QVERIFY(!m_dm->MainConnection.isConnected());
    }

    void leavingABuiltInViewStoresItsOrder()
    {
        TMainFormRNZ_frm window;
        useFakeViews(window);
        window.show();
        window.ChangeViewIndex(1);
        FakeViewManager::orderLine = QStringLiteral("order by TITLESORT DESC");
        window.ChangeViewIndex(2);
        QCOMPARE(ReadSettingString(QStringLiteral("ds_Movie"), QStringLiteral("Sort\\Default")),
                 QStringLiteral("order by TITLESORT DESC"));
        QVERIFY(m_log.contains(QStringLiteral("saveCurrentView @") + fileName(m_a)));
        // Staying in the view manager: the movie query is emptied, not the form replaced.
        QVERIFY(m_log.contains(QStringLiteral("emptyViewQueries @") + fileName(m_a)));

        // An emptied query has no order line: the stored one stays.
        window.ChangeViewIndex(1);
        FakeViewManager::orderLine.clear();
        window.ChangeViewIndex(0);
        QCOMPARE(ReadSettingString(QStringLiteral("ds_Movie"), QStringLiteral("Sort\\Default")),
                 QStringLiteral("order by TITLESORT DESC"));

        // Leaving a user view saves it too.
        window.ChangeViewIndex(10);
        m_log.clear();
        window.ChangeViewIndex(4);
        QCOMPARE(m_log, QStringList{QStringLiteral("saveCurrentView @") + fileName(m_a)});
        window.close();
    }

    void layoutAndThumbnailCommands()
    {
        WriteSettingInteger(QStringLiteral("20"), QStringLiteral("VM\\GridSettings\\InitType"), 3);
        TMainFormRNZ_frm window;
        useFakeViews(window);
        window.show();
        QVERIFY(!window.layoutAction(1)->isEnabled());
        QVERIFY(!window.findChild<QToolButton *>(QStringLiteral("Thumbnail Size"))->isEnabled());

        // Each kind opens in the layout last used for it.
        window.ChangeViewIndex(2);
        QCOMPARE(window.viewManager()->viewCurrentType(), 3);
        QVERIFY(window.layoutAction(3)->isChecked());
        QVERIFY(!window.findChild<QToolButton *>(QStringLiteral("Thumbnail Size"))->isEnabled());
        window.ChangeViewIndex(1);
        QCOMPARE(window.viewManager()->viewCurrentType(), 2);
        QVERIFY(window.layoutAction(2)->isChecked());
        QVERIFY(window.findChild<QToolButton *>(QStringLiteral("Thumbnail Size"))->isEnabled());

        window.thumbnailSizeAction(24)->trigger();
        window.layoutAction(1)->trigger();
        QVERIFY(m_log.contains(QStringLiteral("updateThumbnailHeight 24 @") + fileName(m_a)));
        QVERIFY(m_log.contains(QStringLiteral("switchLayout 1 @") + fileName(m_a)));
        QVERIFY(window.layoutAction(1)->isChecked());
        QVERIFY(!window.findChild<QToolButton *>(QStringLiteral("Thumbnail Size"))->isEnabled());

        // The ribbon minimized: its groups go, the pane's "Add Movies" button comes.
        QVERIFY(!window.addMoviesButton()->isVisible());
        window.setRibbonMinimized(true);
        QVERIFY(window.addMoviesButton()->isVisible());
        QVERIFY(!window.ribbon()->groupsPanel()->isVisible());
        window.setRibbonMinimized(false);
        QVERIFY(!window.addMoviesButton()->isVisible());
        window.close();
    }

    // "Movie Info Pane" shows and hides the pane beside the grid; its check follows the setting the
    // view manager keeps, and shown, the pane reads the focused record.
    void movieInfoPaneCommand()
    {
        open(m_fixture);
        WriteSettingBool(QStringLiteral("MovieInfoBar Visible"), QStringLiteral("VM"), false);
        TMainFormRNZ_frm window;
        window.show();
        QAction *command = window.commandAction(Command::MovieInfoPane);
        QVERIFY(!command->isEnabled());
        window.ChangeViewIndex(1);
        auto *views = qobject_cast<TViewManager_frm *>(window.EmbeddedForm);
        QVERIFY(views);
        QVERIFY(command->isEnabled());
        QVERIFY(!command->isChecked());
        QVERIFY(views->infoPane()->isHidden());
        command->trigger();
        QVERIFY(command->isChecked());
        QVERIFY(views->infoPane()->isVisible());
        QCOMPARE(views->infoPane()->shownKey(), views->focusedKey());
        window.ChangeViewIndex(0);
        QVERIFY(!command->isEnabled());
        QVERIFY(ReadSettingBool(QStringLiteral("MovieInfoBar Visible"), QStringLiteral("VM"), false));
        window.close();
    }

    // The pane's search for the movies of a person chooses the movies node first.
    void moviesOfAPersonFromTheMediaView()
    {
        open(m_fixture);
        TMainFormRNZ_frm window;
        window.show();
        window.ChangeViewIndex(2);
        auto *views = qobject_cast<TViewManager_frm *>(window.EmbeddedForm);
        QVERIFY(views);
        views->FindMoviesWithPerson(102);
        QCOMPARE(window.selectedViewIndex(), 1);
        QCOMPARE(views->viewKind(), ViewKind::Movies);
        QCOMPARE(views->DataControllerInUse()->rowCount(), 2);
        window.close();
    }

    // The ribbon's check shows where the views keep the setting, so the first click turns it off.
    void columnLinesCommandShowsTheStoredSetting()
    {
        WriteSettingBool(QStringLiteral("ColumnLines"), QString(), true);
        TMainFormRNZ_frm window;
        useFakeViews(window);
        QVERIFY(window.commandAction(Command::ColumnLines)->isChecked());
    }

    // "Dark grey" is one palette for every window: the ribbon's groups with their buttons and
    // captions, and a window opened afterwards, are dark with light text; choosing the first theme
    // again brings back the palette the program started with.
    void darkGreyThemeReachesEveryWindow()
    {
        const QColor systemWindow = QApplication::palette().color(QPalette::Window);
        WriteSettingInteger(QStringLiteral("Theme"), QStringLiteral("Options"), 2);
        // A current settings layout, which the window keeps as it is.
        WriteSettingInteger(QStringLiteral("RegVer"), QString(), 14000);
        TMainFormRNZ_frm window;
        useFakeViews(window);
        window.show();
        const auto dark = [](const QColor &colour) { return colour.lightness() < 110; };
        const auto light = [](const QColor &colour) { return colour.lightness() > 170; };
        auto *groups = window.findChild<QWidget *>(QStringLiteral("RibbonGroups"));
        QVERIFY(groups);
        // The application tells its widgets of a new palette through its event loop.
        QApplication::processEvents();
        QVERIFY(dark(groups->palette().color(groups->backgroundRole())));
        const QList<QToolButton *> buttons = groups->findChildren<QToolButton *>();
        QVERIFY(!buttons.isEmpty());
        for (QToolButton *button : buttons)
            QVERIFY2(light(button->palette().color(QPalette::Active, QPalette::ButtonText)),
                     qPrintable(button->text()));
        // Captions are muted, yet far from the dark ground.
        for (QLabel *caption : groups->findChildren<QLabel *>())
            QVERIFY2(caption->palette().color(caption->foregroundRole()).lightness() > 140,
                     qPrintable(caption->text()));
        // A disabled command looks disabled.
        QVERIFY(!light(window.palette().color(QPalette::Disabled, QPalette::ButtonText)));
        QDialog later;
        QVERIFY(dark(later.palette().color(QPalette::Window)));
        QVERIFY(light(later.palette().color(QPalette::WindowText)));
        QVERIFY(dark(later.palette().color(QPalette::Base)));

        WriteSettingInteger(QStringLiteral("Theme"), QStringLiteral("Options"), 0);
        window.ActivateScheme();
        QApplication::processEvents();
        QCOMPARE(QApplication::palette().color(QPalette::Window), systemWindow);
        QCOMPARE(groups->palette().color(groups->backgroundRole()), QApplication::palette().color(QPalette::Base));
        QCOMPARE(QDialog().palette().color(QPalette::Window), systemWindow);
        window.close();
    }

    void updateNotice()
    {
        TMainFormRNZ_frm window;
        window.show();
        QVERIFY(!window.updateNoticeVisible());
        window.SetUpdateNotice(QString());
        QVERIFY(window.updateNoticeVisible());
        QCOMPARE(window.updateNoticeText(), GetText(1301));

        auto *panel = window.findChild<QWidget *>(QStringLiteral("pnlSoftwareUpdate"));
        QVERIFY(panel);
        QTest::mouseClick(panel, Qt::LeftButton);
        QCOMPARE(m_ui.messages.size(), 1);
        QVERIFY(m_ui.messages.first().text.startsWith(QStringLiteral("Upgrade URL empty.")));

        // The update's page opens in the browser; an installer is never fetched or run, and an
        // address that is not https opens nothing.
        QList<QUrl> opened;
        window.openUpdatePage = [&](const QUrl &page) {
            opened << page;
            return true;
        };
        window.SetUpdateNotice(QStringLiteral("http://127.0.0.1:1/setup.exe"));
        QTest::mouseClick(panel, Qt::LeftButton);
        QVERIFY(opened.isEmpty());
        QCOMPARE(m_ui.messages.size(), 2);
        QCOMPARE(m_ui.messages.last().text, GetText(1870));
        window.SetUpdateNotice(QStringLiteral("https://updates.example/reelnest/1.1"));
        QTest::mouseClick(panel, Qt::LeftButton);
        QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("https://updates.example/reelnest/1.1"))});
        QCOMPARE(m_ui.messages.size(), 2);
        QVERIFY(window.isVisible());
        window.findChild<QToolButton *>(QStringLiteral("bCloseUpdateNotice"))->click();
        QVERIFY(!window.updateNoticeVisible());
        window.close();
    }

    void thumbnailRebuildStandsAlone_data()
    {
        QTest::addColumn<QString>("act");
        QTest::addColumn<QList<int>>("firstWidths");
        QTest::addColumn<int>("firstSize");
        QTest::newRow("switch attempted") << QStringLiteral("switch") << QList<int>{400, 400, 400} << 14;
        QTest::newRow("Esc") << QStringLiteral("esc") << QList<int>{200, 200, 400} << 13;
        QTest::newRow("another collection opened under the loop")
            << QStringLiteral("reopen") << QList<int>{200, 200, 200} << 13;
    }

    // The thumbnail size crosses from 13 to 14, so the thumbnails of three media are made again
    // (200 to 400 wide); the user acts after the first medium. A switch is refused and the rebuild
    // finishes; Esc stops it, keeping the medium done and the old size; a collection opened under
    // it by another way ends it. The second collection, whose media have the same keys, never
    // changes.
    void thumbnailRebuildStandsAlone()
    {
        QFETCH(QString, act);
        QFETCH(QList<int>, firstWidths);
        QFETCH(int, firstSize);
        const QString first = TestDatabasePath(QStringLiteral("rebuild-first"));
        const QString second = TestDatabasePath(QStringLiteral("rebuild-second"));
        for (const QString &path : {second, first}) {
            QVERIFY(m_dm->CreateRNZDB(path, false, true, false));
            insertMediaWithCovers(3);
        }
        writeDatabaseList({first, second});
        TMainFormRNZ_frm window;
        useFakeViews(window);
        window.RefreshDatabaseSelector();
        QComboBox *selector = window.databaseSelector();
        QCOMPARE(selector->currentIndex(), 0);

        bool acted = false;
        m_ui.onProcessEvents = [&] {
            if (acted)
                return;
            acted = true;
            if (act == QLatin1String("switch")) {
                QTest::keyClick(selector, Qt::Key_Down);
                QCOMPARE(selector->currentIndex(), 0);
                QVERIFY(m_ui.messages.isEmpty());
                QVERIFY(!window.SwitchDatabase(second));
            } else if (act == QLatin1String("esc")) {
                QTest::keyClick(window.navigationTree(), Qt::Key_Escape);
            } else {
                open(second);
            }
        };
        bool stored = false;
        StoreThumbnailSize(m_dm->MainConnection, 14, &stored);
        m_ui.onProcessEvents = nullptr;
        QVERIFY(acted);
        QCOMPARE(stored, firstSize == 14);
        QCOMPARE(m_ui.messages.size(), act == QLatin1String("switch") ? 1 : 0);

        open(second);
        QCOMPARE(thumbnailWidths(), (QList<int>{200, 200, 200}));
        QCOMPARE(ReadThumbnailSize(m_dm->MainConnection), 13);
        open(first);
        QCOMPARE(thumbnailWidths(), firstWidths);
        QCOMPARE(ReadThumbnailSize(m_dm->MainConnection), firstSize);
    }

    // The database operations open from the quick-access bar and the backstage page; copying and
    // re-numbering from the movies view. Each dialog is closed as soon as it shows.
    void databaseCommandsOpenTheirDialogs()
    {
        open(m_fixture);
        writeDatabaseList({m_fixture, m_b});
        TMainFormRNZ_frm window;
        window.show();
        QStringList shown;
        const auto closeNextDialog = [&shown] {
            QTimer::singleShot(0, [&shown] {
                if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                    shown << dialog->objectName();
                    dialog->reject();
                }
            });
        };
        closeNextDialog();
        window.commandAction(Command::DatabaseOperations)->trigger();
        window.ShowBackstage(true);
        closeNextDialog();
        window.backstage()->databaseOperationsButton()->click();
        QVERIFY(!window.backstageShown());
        QCOMPARE(m_dm->MainConnection.databaseName(), m_fixture);

        window.ChangeViewIndex(1);
        auto *views = qobject_cast<TViewManager_frm *>(window.EmbeddedForm);
        QVERIFY(views);
        for (const Command command : {Command::CopyBetweenDatabases, Command::RenumberAllMedia}) {
            QVERIFY(window.commandAction(command)->isEnabled());
            closeNextDialog();
            window.commandAction(command)->trigger();
        }
        QCOMPARE(shown, (QStringList{"TDbOps_frm", "TDbOps_frm", "TCopyEntry_frm", "TReIndex_frm"}));
        window.close();
    }
};

RN_GUI_TEST_MAIN(TestMainForm)
#include "tst_gui_mainform.moc"
