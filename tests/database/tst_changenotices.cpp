#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/LongOperation.h"
#include "core/Translations.h"
#include "database/ChangeNotifier.h"
#include "database/DM1_u.h"
#include "database/FbConnection.h"
#include "database/FbQuery.h"
#include "database/RecordHelpers.h"
#include "database/UnitOfWork.h"

#include <QSignalSpy>

#include <memory>

// What a commit tells the windows: the changes its transaction announced, once per commit, nothing
// for what was rolled back or undone; and the commits of another client, which reach the notifier
// through the engine's event.
using TransactionEnd = std::function<void(FbConnection &)>;
Q_DECLARE_METATYPE(TransactionEnd)

class TestChangeNotices : public QObject
{
    Q_OBJECT

    RecordingUserInterface ui;
    std::unique_ptr<TDM1> m_dm;

    FbConnection &db() { return m_dm->MainConnection; }

    static ChangeSet setOf(const QList<std::pair<ChangeKind, double>> &notes)
    {
        ChangeSet set;
        for (const auto &[kind, key] : notes)
            set.add(kind, key);
        return set;
    }

    static bool sameSet(const ChangeSet &a, const ChangeSet &b)
    {
        if (a.isUnknown() != b.isUnknown())
            return false;
        for (ChangeKind kind : {ChangeKind::Media, ChangeKind::Movie, ChangeKind::Person, ChangeKind::Lookup,
                                ChangeKind::Loan, ChangeKind::WishList, ChangeKind::UserView}) {
            if (a.keys(kind) != b.keys(kind))
                return false;
        }
        return true;
    }

    static ChangeSet toldAt(const QSignalSpy &spy, int index) { return spy.at(index).at(0).value<ChangeSet>(); }

    // A second client on the collection of m_dm, with its own attachment and notifier.
    static std::unique_ptr<TDM1> otherClient(const QString &collection)
    {
        auto dm = std::make_unique<TDM1>();
        dm->MainConnection.setDatabaseName(collection);
        QString error;
        if (!dm->ConnectMainDatabase(&error))
            qFatal("%s", qPrintable(error));
        return dm;
    }

    static void storeMovie(FbConnection &db, const QString &title)
    {
        const double movieId = NextKey(db, QStringLiteral("MOVIE"), QStringLiteral("MOVIE_ID"));
        FbQuery::execute(db, QStringLiteral("insert into MOVIE (MOVIE_ID, MEDIA_ID, TITLE) values (%1, 1, '%2')")
                                 .arg(movieId)
                                 .arg(title));
        AnnounceChange(db, ChangeKind::Movie, movieId);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(PrepareTestCase());
        m_dm = std::make_unique<TDM1>();
        QVERIFY(m_dm->CreateRNZDB(TestDatabasePath(QStringLiteral("notices")), false, true, false));
    }

    void cleanupTestCase() { m_dm.reset(); }

    // Every way a transaction ends, with what the windows hear of it.
    void aCommitTellsItsBatchOnce_data()
    {
        QTest::addColumn<TransactionEnd>("end");
        QTest::addColumn<bool>("told");
        QTest::newRow("commit retaining") << TransactionEnd([](FbConnection &c) { c.commitRetaining(); }) << true;
        QTest::newRow("commit") << TransactionEnd([](FbConnection &c) {
            c.commit();
            c.startTransaction();
        }) << true;
        QTest::newRow("dialog OK") << TransactionEnd([](FbConnection &c) { QVERIFY(EndDialogChange(c, true)); })
                                   << true;
        QTest::newRow("dialog Cancel") << TransactionEnd([](FbConnection &c) { QVERIFY(EndDialogChange(c, false)); })
                                       << false;
        QTest::newRow("rollback retaining") << TransactionEnd([](FbConnection &c) { c.rollbackRetaining(); }) << false;
        QTest::newRow("rollback") << TransactionEnd([](FbConnection &c) {
            c.rollback();
            c.startTransaction();
        }) << false;
    }

    void aCommitTellsItsBatchOnce()
    {
        QFETCH(TransactionEnd, end);
        QFETCH(bool, told);
        QSignalSpy spy(&m_dm->notifier, &ChangeNotifier::changed);
        AnnounceChange(db(), ChangeKind::Movie, 1);
        AnnounceChange(db(), ChangeKind::Movie, 2);
        AnnounceChange(db(), ChangeKind::Movie, 1);
        AnnounceChange(db(), ChangeKind::Media, 5);
        AnnounceChange(db(), ChangeKind::Loan, 7);
        end(db());
        // After a plain commit the notice waits for the event loop, when a transaction is open again.
        if (told && spy.isEmpty())
            QVERIFY(spy.wait(1000));
        QCOMPARE(spy.count(), told ? 1 : 0);
        if (told) {
            QVERIFY(sameSet(
                toldAt(spy, 0),
                setOf(
                    {{ChangeKind::Movie, 1}, {ChangeKind::Movie, 2}, {ChangeKind::Media, 5}, {ChangeKind::Loan, 7}})));
            QVERIFY(!toldAt(spy, 0).touches(ChangeKind::Person));
        }
        // The notes are gone either way, and a commit that announced nothing tells nothing.
        db().commitRetaining();
        QCOMPARE(spy.count(), told ? 1 : 0);
    }

    // A unit undone to its savepoint takes its notes with it; those before it and those of units
    // that were kept are told with the commit.
    void anUndoneUnitDropsItsNotes()
    {
        QSignalSpy spy(&m_dm->notifier, &ChangeNotifier::changed);
        AnnounceChange(db(), ChangeKind::Movie, 1);
        QString error;
        QVERIFY(!RunInSavepoint(
            db(),
            [&] {
                AnnounceChange(db(), ChangeKind::Movie, 2);
                throw FbError(QStringLiteral("failed"));
            },
            &error));
        QVERIFY(RunInSavepoint(
            db(), [&] { AnnounceChange(db(), ChangeKind::Person, 3); }, &error));
        QVERIFY(RunInSavepoint(
            db(),
            [&] {
                AnnounceChange(db(), ChangeKind::Lookup, 4);
                QVERIFY(!RunInSavepoint(
                    db(),
                    [&] {
                        AnnounceChange(db(), ChangeKind::Lookup, 5);
                        throw FbError(QStringLiteral("inner failed"));
                    },
                    &error));
            },
            &error));
        QCOMPARE(spy.count(), 0);
        // A unit that gives up undoes its notes as well; the commit of a unit tells what is pending.
        QVERIFY(!CommitOrUndo(db(), &error, [](FbConnection &c) {
            AnnounceChange(c, ChangeKind::Media, 6);
            return false;
        }));
        QCOMPARE(spy.count(), 0);
        QVERIFY(CommitOrUndo(db(), &error, [](FbConnection &c) {
            AnnounceChange(c, ChangeKind::Loan, 8);
            return true;
        }));
        QCOMPARE(spy.count(), 1);
        QVERIFY(sameSet(
            toldAt(spy, 0),
            setOf({{ChangeKind::Movie, 1}, {ChangeKind::Person, 3}, {ChangeKind::Lookup, 4}, {ChangeKind::Loan, 8}})));
    }

    // Commits inside a long operation, or while an editor holds the notices, are told together at
    // its end.
    void noticesWaitForTheEndOfALongOperationAndOfAHold()
    {
        QSignalSpy spy(&m_dm->notifier, &ChangeNotifier::changed);
        {
            LongOperation operation;
            for (int key = 1; key <= 3; ++key) {
                AnnounceChange(db(), ChangeKind::Media, key);
                db().commitRetaining();
            }
            QCOMPARE(spy.count(), 0);
        }
        QCOMPARE(spy.count(), 1);
        QVERIFY(
            sameSet(toldAt(spy, 0), setOf({{ChangeKind::Media, 1}, {ChangeKind::Media, 2}, {ChangeKind::Media, 3}})));

        {
            ChangeNotifier::Hold editorOpen(m_dm->notifier);
            AnnounceChange(db(), ChangeKind::Movie, 9);
            db().commitRetaining();
            QCOMPARE(spy.count(), 1);
        }
        QCOMPARE(spy.count(), 2);
        QVERIFY(sameSet(toldAt(spy, 1), setOf({{ChangeKind::Movie, 9}})));
    }

    // Without a data module (the command-line tool, copying) the notes are collected and dropped.
    void aConnectionWithoutListenerDropsItsNotes()
    {
        FbConnection plain;
        plain.setDatabaseName(db().databaseName());
        plain.connect();
        plain.startTransaction();
        AnnounceChange(plain, ChangeKind::Movie, 1);
        plain.commitRetaining();
        QVERIFY(plain.pendingChanges().isEmpty());
        plain.disconnect();
    }

    void anotherClientsCommitReachesTheNotifier_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("local") << QStringLiteral("local");
        QTest::newRow("server") << QStringLiteral("server");
    }

    // Client A stores a movie; client B hears of it through the engine's event, as a change of
    // unknown kind, without hearing its own commits a second time.
    void anotherClientsCommitReachesTheNotifier()
    {
        QFETCH(QString, where);
        const QString collection = TestCollectionAt(where, QStringLiteral("notices2"));
        if (collection.isEmpty())
            QSKIP("REELNEST_FB_SERVER is not set (scripts/test starts a server)");
        auto a = std::make_unique<TDM1>();
        QVERIFY(a->CreateRNZDB(collection, false, true, false));
        auto b = otherClient(collection);
        QVERIFY(b->MainConnection.isListeningForChanges());
        QSignalSpy heardByB(&b->notifier, &ChangeNotifier::changed);
        QSignalSpy heardByA(&a->notifier, &ChangeNotifier::changed);

        storeMovie(a->MainConnection, QStringLiteral("Stored by A"));
        a->MainConnection.commitRetaining();
        QVERIFY(heardByB.wait(1000));
        QCOMPARE(heardByB.count(), 1);
        QVERIFY(toldAt(heardByB, 0).isUnknown());
        QVERIFY(FbQuery::scalar(b->MainConnection, QStringLiteral("select count(*) from MOVIE where TITLE = 'Stored "
                                                                  "by A'"))
                    .toInt() == 1);
        // A heard its own commit at once and once only: its event coming back tells nothing.
        QCOMPARE(heardByA.count(), 1);
        QVERIFY(!toldAt(heardByA, 0).isUnknown());

        // B's own commit reaches A, not B a second time.
        heardByB.clear();
        storeMovie(b->MainConnection, QStringLiteral("Stored by B"));
        b->MainConnection.commitRetaining();
        QCOMPARE(heardByB.count(), 1);
        QVERIFY(heardByA.wait(1000));
        QCOMPARE(heardByA.count(), 2);
        QVERIFY(toldAt(heardByA, 1).isUnknown());
        QTest::qWait(200);
        QCOMPARE(heardByB.count(), 1);

        // Closing and opening again listens on the new attachment.
        QString error;
        b->MainConnection.disconnect();
        QVERIFY2(b->ReconnectMainDatabase(&error), qPrintable(error));
        QVERIFY(b->MainConnection.isListeningForChanges());
        heardByB.clear();
        storeMovie(a->MainConnection, QStringLiteral("Stored by A again"));
        a->MainConnection.commitRetaining();
        QVERIFY(heardByB.wait(1000));
        QVERIFY(toldAt(heardByB, 0).isUnknown());
    }
};

RN_TEST_MAIN(TestChangeNotices)
#include "tst_changenotices.moc"
