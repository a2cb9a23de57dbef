/*
 * Checks that the movies list of a view manager picks up new entries without anyone calling its
 * refresh. One case commits through the record stores in this program; the other inserts through a
 * second connection and announces the change. The collection is opened and filled once for all
 * tests. Each test builds its own shown window on a quiet host before openMovies loads the list.
 */
#include "ShownRecords.h"
#include "TestSupport.h"
#include "ViewsFixture.h"

#include "core/GlobalFunctions.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "database/RecordHelpers.h"
#include "database/UnitOfWork.h"
#include "database/records/MediaStore.h"
#include "database/records/MovieStore.h"
#include "views/BrowseQuery.h"
#include "views/ViewDatasets.h"
#include "views/windows/ViewManager.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>

// The view shows what was written, by this program or by another client, through the change
// notices alone: nobody calls its refresh.
class TestGuiChangeNotices : public CollectionTest
{
    Q_OBJECT

    void openMovies(TViewManager_frm &vm)
    {
        // Clearing the stored select first makes the view open from its base select rather than a
        // filtered one.
        ViewDatasetsOf(*dm).qry_Movie.SQL.clear();
        vm.setViewCurrentTable(int(ViewKind::Movies));
        vm.setViewCurrentType(ViewType::List);
        vm.ChangeView(1, QStringLiteral("Movies"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(openCollection(QStringLiteral("notices")));
        ViewsFixture::fill(*dm);
    }

    void cleanupTestCase() { closeCollection(); }

    // An entry stored through the records' writers appears once its unit commits; the focused
    // entry stays focused.
    void aStoredEntryAppearsWhenItsUnitCommits()
    {
        QuietHost host;
        TViewManager_frm vm(&host);
        vm.resize(900, 600);
        vm.show();
        openMovies(vm);
        // The second row's key is focused and kept, so the test can check that the reload after
        // the commit leaves the focus where it was.
        const double focused = vm.DataControllerInUse()->keyValue(1);
        vm.locateEntry(-1, focused);
        // The entry must be absent beforehand, or the check after the commit would prove nothing.
        QVERIFY(!ShownRecords(vm).contains(QStringLiteral("Epsilon")));

        QString error;
        QVERIFY2(CommitOrUndo(db(), &error,
                              [](FbConnection &connection) {
                                  MediaRecord media;
                                  media.FMedia_ID =
                                      NextKey(connection, QStringLiteral("MEDIA"), QStringLiteral("MEDIA_ID"));
                                  media.FTitle = QStringLiteral("Epsilon");
                                  media.FSeqNumber = 99;
                                  MovieRecord movie;
                                  movie.FMedia_ID = media.FMedia_ID;
                                  movie.FMovie_ID =
                                      NextKey(connection, QStringLiteral("MOVIE"), QStringLiteral("MOVIE_ID"));
                                  movie.FListIndex = 1;
                                  movie.FTitle = QStringLiteral("Epsilon");
                                  // The medium goes in before the movie, whose FMedia_ID refers to
                                  // the medium's new key.
                                  MediaStore(connection).insert(media);
                                  MovieStore(connection).insert(movie);
                                  return true;
                              }),
                 qPrintable(error));

        // A plain QVERIFY with no refresh or event processing in between: the change notice must
        // already have updated the list by the time the commit returns.
        QVERIFY(ShownRecords(vm).contains(QStringLiteral("Epsilon")));
        QCOMPARE(vm.focusedKey(), focused);
    }

    // Another client's commit reaches the view through the engine's event.
    void anotherClientsEntryAppears()
    {
        QuietHost host;
        TViewManager_frm vm(&host);
        vm.resize(900, 600);
        vm.show();
        openMovies(vm);
        // Without engine events nothing carries another client's commit here, so the test is
        // skipped rather than failed.
        if (!db().isListeningForChanges())
            QSKIP("the engine offers no events here");

        FbConnection other;
        other.setDatabaseName(db().databaseName());
        other.connect();
        other.startTransaction();
        const double movieId = NextKey(other, QStringLiteral("MOVIE"), QStringLiteral("MOVIE_ID"));
        FbQuery::execute(other,
                         QStringLiteral("insert into MOVIE (MOVIE_ID, MEDIA_ID, TITLE, LISTINDEX) values (%1, 1, "
                                        "'Zeta', 2)")
                             .arg(SqlKey(movieId)));
        // The announcement is made in the same transaction as the insert, so it is committed
        // together with the row.
        AnnounceChange(other, ChangeKind::Movie, movieId);
        other.commitRetaining();
        // QTRY_VERIFY keeps the event loop running until the engine's event arrives.
        QTRY_VERIFY(ShownRecords(vm).contains(QStringLiteral("Zeta")));
        other.disconnect();
    }
};

RN_GUI_TEST_MAIN(TestGuiChangeNotices)
#include "tst_gui_changenotices.moc"
