#include "TestSupport.h"
#include "views/ViewsFixture.h"

#include "core/GlobalFunctions.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "database/Maintenance.h"
#include "database/RecordHelpers.h"
#include "editing/windows/GroupEdit.h"
#include "ui/windows/BatchCommands.h"
#include "ui/windows/MainForm.h"
#include "views/BrowseQuery.h"
#include "views/UserViews.h"
#include "views/windows/ViewManager.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>

// The main window with the real view manager on a real collection: after a command's unit of work
// commits, what it shows comes from the change notice alone, and a unit that failed leaves nothing
// of itself behind.
class TestGuiViewUnits : public CollectionTest
{
    Q_OBJECT

    std::unique_ptr<TMainFormRNZ_frm> m_window;

    TMainFormRNZ_frm &window() { return *m_window; }

    TViewManager_frm &views() { return *qobject_cast<TViewManager_frm *>(window().viewManager()->form()); }

    BrowseQuery &shown() { return *views().DataControllerInUse(); }

    // A column of every row shown, in the view's order.
    QStringList shownColumn(const QString &column)
    {
        QStringList values;
        for (int row = 0; row < shown().rowCount(); ++row)
            values << shown().fieldValue(row, column).toString().trimmed();
        return values;
    }

    QVariant stored(const QString &sql) { return FbQuery::scalar(db(), sql); }

    void execute(const QString &sql)
    {
        FbQuery::execute(db(), sql);
        db().commitRetaining();
    }

    int userViewNode(const QString &name)
    {
        for (int i = FirstUserViewNode; i < window().nodeCount(); ++i) {
            if (window().nodeCaption(i) == name)
                return i;
        }
        return -1;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(openCollection(QStringLiteral("viewunits")));
        QSettings(QStringLiteral("Virelon"), QStringLiteral("Reelnest")).clear();
        ViewsFixture::fill(*dm);
        m_window = std::make_unique<TMainFormRNZ_frm>();
        window().RefreshViews(false);
    }

    void cleanupTestCase()
    {
        m_window.reset();
        closeCollection();
    }

    // "Edit All Selected" writes its batch in one unit; the list shows the new values from the
    // commit's notice, with no refresh called by the command.
    void batchEditShowsThroughItsNotice()
    {
        window().ChangeViewIndex(MediaNode);
        window().layoutAction(1)->trigger();
        QVERIFY(shown().rowCount() >= 4);
        QVERIFY(!shownColumn(QStringLiteral("LOCATION")).contains(QStringLiteral("Shelf Z")));
        views().focusedGridView()->selectAll();
        BatchCommands *commands = window().findChild<BatchCommands *>();
        QVERIFY(commands);
        commands->runBatchEditor = [](TGroupEdit_frm &dialog) {
            dialog.fieldList()->setCurrentIndex(dialog.fieldList()->findText(GetText(51)));
            dialog.textValue()->setText(QStringLiteral("Shelf Z"));
            dialog.okButton()->click();
            return dialog.result() == QDialog::Accepted;
        };
        window().commandAction(Command::EditAllSelected)->trigger();

        QCOMPARE(stored(QStringLiteral("select count(*) from MEDIA where LOCATION <> 'Shelf Z'")).toInt(), 0);
        const QStringList locations = shownColumn(QStringLiteral("LOCATION"));
        QCOMPARE(locations, QStringList(locations.size(), QStringLiteral("Shelf Z")));
    }

    // Re-numbering commits once; the numbers shown follow from its notice.
    void renumberingShowsThroughItsNotice()
    {
        window().ChangeViewIndex(MediaNode);
        QString error;
        QVERIFY2(RenumberMedia(db(), QStringLiteral("TITLE"), false, 101, &error), qPrintable(error));
        QStringList numbers;
        for (int row = 0; row < shown().rowCount(); ++row) {
            const double mediaId = shown().keyValue(row);
            QCOMPARE(shown().fieldValue(row, QStringLiteral("SEQNUMBER")).toInt(),
                     stored(QStringLiteral("select SEQNUMBER from MEDIA where MEDIA_ID = ") + SqlKey(mediaId)).toInt());
            numbers << shown().fieldValue(row, QStringLiteral("SEQNUMBER")).toString();
        }
        QVERIFY(numbers.contains(QStringLiteral("101")));
    }

    // A user view changed in the collection: the tree shows its new name and the view shown opens
    // again with its new filter. Deleted, the view after it takes its place.
    void userViewChangeShowsThroughItsNotice()
    {
        const QString unwatched = GetText(1741);
        const int node = userViewNode(unwatched);
        QVERIFY(node >= 0);
        window().ChangeViewIndex(node);
        const int movies = stored(QStringLiteral("select count(*) from MOVIE")).toInt();
        const int before = shown().rowCount();
        QVERIFY(before < movies);

        std::optional<UserViewRecord> view = ReadUserView(db(), unwatched);
        QVERIFY(view);
        view->name = QStringLiteral("Everything");
        view->filter = FilterRowSet();
        QString error;
        QCOMPARE(UpdateUserView(db(), unwatched, *view, &error), UserViewSave::Saved);

        QCOMPARE(window().selectedViewIndex(), node);
        QCOMPARE(window().nodeCaption(node), QStringLiteral("Everything"));
        QCOMPARE(window().viewManager()->viewUserViewName(), QStringLiteral("Everything"));
        QCOMPARE(shown().rowCount(), movies);

        const int nodes = window().nodeCount();
        QVERIFY(DeleteUserView(db(), QStringLiteral("Everything"), &error));
        QCOMPARE(window().nodeCount(), nodes - 1);
        QCOMPARE(window().selectedViewIndex(), node);
        QCOMPARE(window().viewManager()->viewUserViewName(), window().nodeCaption(node));
    }

    // Another client's new view reaches the tree through the engine's event.
    void anotherClientsUserViewAppears()
    {
        if (!db().isListeningForChanges())
            QSKIP("the engine offers no events here");
        const int nodes = window().nodeCount();
        FbConnection other;
        other.setDatabaseName(db().databaseName());
        other.connect();
        other.startTransaction();
        UserViewRecord view;
        view.name = QStringLiteral("From Elsewhere");
        QString error;
        QCOMPARE(InsertUserView(other, view, &error), UserViewSave::Saved);
        QTRY_COMPARE(window().nodeCount(), nodes + 1);
        QCOMPARE(window().nodeCaption(nodes), QStringLiteral("From Elsewhere"));
        other.disconnect();
    }

    // A statement made to fail: the unit it belongs to leaves nothing half-written, and what the
    // other units of the same command did stays and shows.
    void aFailedUnitLeavesNothingHalfWritten()
    {
        window().ChangeViewIndex(MoviesNode);
        execute(QStringLiteral("create exception RN_REFUSED 'refused'"));
        execute(QStringLiteral("create trigger RN_KEEP_BETA for MOVIE before delete as begin "
                               "if (old.MOVIE_ID = 12) then exception RN_REFUSED; end"));
        // Beta's movie refuses to go: its medium stays whole (the rows deleted before the refusal
        // come back), Alpha's goes, and the view shows that.
        const QString betaRows = QStringLiteral(
            "select (select count(*) from MEDIA where MEDIA_ID = 2) + (select count(*) from MEDIA_GFX where "
            "MEDIA_ID = 2) + (select count(*) from MOVIEFILES where MOVIE_ID = 12) + (select count(*) from GENRE "
            "where MOVIE_ID = 12) + (select count(*) from CASTCREW where MOVIE_ID = 12) from RDB$DATABASE");
        const int betaBefore = stored(betaRows).toInt();
        QString error;
        QVERIFY2(DeleteMediaWithoutFiles(db(), {1, 2}, &error), qPrintable(error));
        QCOMPARE(stored(betaRows).toInt(), betaBefore);
        QCOMPARE(stored(QStringLiteral("select count(*) from MOVIE where MEDIA_ID = 2")).toInt(), 1);
        QCOMPARE(stored(QStringLiteral("select count(*) from MEDIA where MEDIA_ID = 1")).toInt(), 0);
        QCOMPARE(stored(QStringLiteral("select count(*) from MOVIE where MEDIA_ID = 1")).toInt(), 0);
        const QStringList titles = shownColumn(QStringLiteral("TITLE"));
        QVERIFY(titles.contains(QStringLiteral("Beta")));
        QVERIFY(!titles.contains(QStringLiteral("Alpha")));

        execute(QStringLiteral("drop trigger RN_KEEP_BETA"));
        execute(QStringLiteral("drop exception RN_REFUSED"));
    }
};

RN_GUI_TEST_MAIN(TestGuiViewUnits)
#include "tst_gui_viewunits.moc"
