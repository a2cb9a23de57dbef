#include "TestSupport.h"

#include "OnlineTestSupport.h"
#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "database/DM1_u.h"
#include "database/FbConnection.h"
#include "database/FbQuery.h"
#include "database/RecordHelpers.h"
#include "editing/GroupEdit.h"
#include "online/IMDBDatabaseDatamodule.h"

#include <QFile>
#include <QScopeGuard>
#include <QTimer>

// Two clients store into one collection at once: this process through the storing module, and a
// second attachment that plays the other client, on a local file and on the test server that
// scripts/test starts (REELNEST_FB_SERVER=127.0.0.1/<port>).
class TestSharedCollection : public QObject
{
    Q_OBJECT

    RecordingUserInterface ui;

    static QString collectionFor(const QString &where)
    {
        const QString file = TestDatabasePath(QStringLiteral("shared"));
        return where == QLatin1String("server") ? qEnvironmentVariable("REELNEST_FB_SERVER") + QLatin1Char(':') + file
                                                : file;
    }

    static TIMDBMovie title(const QString &id, int seqNumber)
    {
        TIMDBMovie movie;
        movie.Id = id;
        movie.Title = QStringLiteral("Ours ") + id;
        movie.GenreCollection = {QStringLiteral("Shared Genre")};
        movie.SeqNumber = seqNumber;
        return movie;
    }

    static bool serverMissing() { return qEnvironmentVariableIsEmpty("REELNEST_FB_SERVER"); }

    // Thirty movies, one a medium, with the studio "Old"; committed.
    static void fillMovies(FbConnection &db, int count)
    {
        for (int id = 1; id <= count; ++id) {
            FbQuery::execute(
                db, QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE, SEQNUMBER) values (%1, 'M%1', %1)").arg(id));
            FbQuery::execute(db, QStringLiteral("insert into MOVIE (MOVIE_ID, MEDIA_ID, LISTINDEX, TITLE, STUDIO) "
                                                "values (%1, %1, 1, 'Movie %1', 'Old')")
                                     .arg(id));
        }
        db.commitRetaining();
    }

    static int countOn(const QString &collection, const QString &sql)
    {
        FbConnection look;
        look.setDatabaseName(collection);
        look.connect();
        look.startTransaction();
        const int count = FbQuery::scalar(look, sql).toInt();
        look.disconnect();
        return count;
    }

private slots:
    void initTestCase()
    {
        LoadNumberedLanguageTexts();
        ForceDataFolders();
    }

    // The other client has chosen the keys and the running number ours would choose and has not
    // committed yet: with the storing lock (another store of this program, or an editor's save,
    // which takes it to choose the running number), or without it (a lookup name an editor adds).
    // Our title waits for the lock, then takes fresh ones.
    void theOtherClientsTitleComesFirst_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("otherLocks");
        QTest::addColumn<bool>("otherAddsMedium");
        for (const char *where : {"local", "server"}) {
            QTest::addRow("%s, another store", where) << QString::fromLatin1(where) << true << true;
            QTest::addRow("%s, an editor's medium", where) << QString::fromLatin1(where) << true << true;
            QTest::addRow("%s, an editor's genre", where) << QString::fromLatin1(where) << false << false;
        }
    }

    void theOtherClientsTitleComesFirst()
    {
        QFETCH(QString, where);
        QFETCH(bool, otherLocks);
        QFETCH(bool, otherAddsMedium);
        if (where == QLatin1String("server") && qEnvironmentVariableIsEmpty("REELNEST_FB_SERVER"))
            QSKIP("REELNEST_FB_SERVER is not set (scripts/test starts a server)");
        TDM1 dm;
        const QString collection = collectionFor(where);
        QVERIFY(dm.CreateRNZDB(collection, false, true, false));
        const int queued = NextFreeSeqNumber(dm.MainConnection, 1);

        FbConnection other;
        other.setDatabaseName(collection);
        other.connect();
        other.startTransaction();
        if (otherLocks)
            FbQuery::scalar(other, QStringLiteral("select VERSION from DB_INFO with lock"));
        if (otherAddsMedium)
            FbQuery::execute(
                other,
                QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE, SEQNUMBER) values (1, 'Theirs', %1)").arg(queued));
        FbQuery::execute(
            other, QStringLiteral("insert into GENRELIST (GENRE_ID, NAME) values (%1, 'Their Genre')")
                       .arg(NextKeyInt(dm.MainConnection, QStringLiteral("GENRELIST"), QStringLiteral("GENRE_ID"))));
        // The other client finishes while ours waits for its turn.
        QObject untilTheEnd;
        QTimer::singleShot(300, &untilTheEnd, [&other] { other.commit(); });

        TIMDBDatabaseModule module(dm.MainConnection);
        TIMDBMovie movie = title(QStringLiteral("tt0100001"), queued);
        const int movieId = module.InsertMovie(movie, 1, 0);
        QVERIFY2(movieId > 0, qPrintable(module.LastError));
        // Ours waited for the lock; a genre of its own needs no waiting, its key is never theirs.
        QCOMPARE(other.inTransaction(), !otherLocks);
        if (other.inTransaction())
            other.commit();

        const QStringList media = SelectColumn(
            dm.MainConnection,
            QStringLiteral("select cast(MEDIA_ID as integer) || ':' || SEQNUMBER || ':' || TITLE from MEDIA "
                           "order by MEDIA_ID"));
        const QStringList expected = otherAddsMedium
                                         ? QStringList{QStringLiteral("1:%1:Theirs").arg(queued),
                                                       QStringLiteral("2:%1:Ours tt0100001").arg(queued + 1)}
                                         : QStringList{QStringLiteral("1:%1:Ours tt0100001").arg(queued)};
        QCOMPARE(media, expected);
        QCOMPARE(movie.SeqNumber, otherAddsMedium ? queued + 1 : queued);
        // The user is told of a number given away meanwhile.
        QCOMPARE(module.Notices,
                 otherAddsMedium ? QStringList{GetTextWithArgs(Txt::SeqNumberTakenMeanwhile,
                                                               {QString::number(queued), QString::number(queued + 1)})}
                                 : QStringList());
        QCOMPARE(SelectColumn(dm.MainConnection, QStringLiteral("select NAME from GENRELIST g join GENRE l on "
                                                                "l.GENRE_ID = g.GENRE_ID where l.MOVIE_ID = %1")
                                                     .arg(movieId)),
                 QStringList{QStringLiteral("Shared Genre")});
        QCOMPARE(FbQuery::scalar(dm.MainConnection,
                                 QStringLiteral("select count(*) from GENRELIST where NAME = 'Their Genre'"))
                     .toInt(),
                 1);
    }

    // The other client never finishes: after its attempts the title is given up, said so, and
    // nothing of it stays.
    void aClientThatNeverFinishesIsReported()
    {
        TDM1 dm;
        const QString collection = collectionFor(QStringLiteral("local"));
        QVERIFY(dm.CreateRNZDB(collection, false, true, false));
        FbConnection other;
        other.setDatabaseName(collection);
        other.connect();
        other.startTransaction();
        FbQuery::scalar(other, QStringLiteral("select VERSION from DB_INFO with lock"));

        TIMDBDatabaseModule module(dm.MainConnection);
        TIMDBMovie movie = title(QStringLiteral("tt0100002"), 1);
        QCOMPARE(module.InsertMovie(movie, 1, 0), TIMDBDatabaseModule::NotFound);
        QVERIFY2(module.LastError.startsWith(QStringLiteral("T1904 %1").arg(TIMDBDatabaseModule::StoreAttempts)),
                 qPrintable(module.LastError));
        QCOMPARE(FbQuery::scalar(dm.MainConnection, QStringLiteral("select count(*) from MEDIA")).toInt(), 0);
        QVERIFY(dm.MainConnection.inTransaction());
    }

    // A batch edit meets a movie another client is changing, or is stopped: it rolls back what it
    // wrote and nothing else (an editor's work pending before it stays pending), the next commit
    // stores none of its groups, and the conflict is told in plain words.
    void aStoppedOrFailedBatchEditLeavesNothingPending_data()
    {
        QTest::addColumn<bool>("otherHoldsAMovie");
        QTest::newRow("another client's lock") << true;
        QTest::newRow("stopped") << false;
    }

    void aStoppedOrFailedBatchEditLeavesNothingPending()
    {
        QFETCH(bool, otherHoldsAMovie);
        if (serverMissing())
            QSKIP("REELNEST_FB_SERVER is not set (scripts/test starts a server)");
        TDM1 dm;
        const QString collection = collectionFor(QStringLiteral("server"));
        QVERIFY(dm.CreateRNZDB(collection, false, true, false));
        FbConnection &db = dm.MainConnection;
        fillMovies(db, 30);
        FbConnection other;
        other.setDatabaseName(collection);
        other.connect();
        other.startTransaction();
        if (otherHoldsAMovie)
            FbQuery::execute(other, QStringLiteral("update MOVIE set STUDIO = 'Theirs' where MOVIE_ID = 25"));
        FbQuery::execute(db, QStringLiteral("insert into GENRELIST (GENRE_ID, NAME) values (950, 'Pending Before')"));

        BatchEdit edit;
        edit.content = BatchContent::Movies;
        for (const BatchField &field : BatchFields(BatchContent::Movies)) {
            if (field.column == QLatin1String("STUDIO"))
                edit.field = field;
        }
        edit.value = QStringLiteral("New");
        QList<BatchRecord> records;
        for (int id = 1; id <= 30; ++id)
            records.append({double(id), double(id)});
        const BatchResult result = RunBatchEdit(
            db, edit, records, QLatin1Char('.'), [&](int done) { return otherHoldsAMovie || done < 15; }, 5);
        QCOMPARE(result.outcome, otherHoldsAMovie ? BatchOutcome::Failed : BatchOutcome::Stopped);
        QCOMPARE(result.failureProblem, otherHoldsAMovie ? GetText(Txt::OtherUserChanging) : QString());
        QCOMPARE(FbQuery::scalar(db, QStringLiteral("select count(*) from GENRELIST where GENRE_ID = 950")).toInt(), 1);
        other.rollback();

        db.commitRetaining();
        QCOMPARE(countOn(collection, QStringLiteral("select count(*) from MOVIE where STUDIO = 'New'")), 0);
        QCOMPARE(countOn(collection, QStringLiteral("select count(*) from GENRELIST where GENRE_ID = 950")), 1);
    }

    // The server drops our attachment (an administrator ends it, as a restart does): the loss is
    // told once however many actions fail after it, each of them fails at once, and a reconnect
    // works on the same collection.
    void aLostAttachmentIsToldOnceAndReconnects()
    {
        if (serverMissing())
            QSKIP("REELNEST_FB_SERVER is not set (scripts/test starts a server)");
        TDM1 dm;
        const QString collection = collectionFor(QStringLiteral("server"));
        QVERIFY(dm.CreateRNZDB(collection, false, true, false));
        fillMovies(dm.MainConnection, 3);
        int told = 0;
        FbConnection::setLostListener([&](FbConnection &connection) {
            if (&connection == &dm.MainConnection)
                ++told;
        });
        const auto forgetListener = qScopeGuard([] { FbConnection::setLostListener({}); });
        const QString ours =
            FbQuery::scalar(dm.MainConnection, QStringLiteral("select current_connection from rdb$database"))
                .toString();
        FbConnection admin;
        admin.setDatabaseName(collection);
        admin.connect();
        admin.startTransaction();
        FbQuery::execute(admin, QStringLiteral("delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID = ") + ours);
        admin.commit();
        admin.disconnect();

        for (int action = 0; action < 3; ++action) {
            try {
                FbQuery::execute(dm.MainConnection,
                                 QStringLiteral("update MOVIE set STUDIO = 'Lost' where MOVIE_ID = 1"));
                QFAIL("a statement ran on the dropped attachment");
            } catch (const FbError &e) {
                QVERIFY2(e.isConnectionLost(), qPrintable(e.message()));
            }
        }
        QCOMPARE(told, 1);
        QVERIFY(dm.MainConnection.isLost());

        QString error;
        QVERIFY2(dm.ReconnectMainDatabase(&error), qPrintable(error));
        QVERIFY(!dm.MainConnection.isLost());
        QCOMPARE(FbQuery::scalar(dm.MainConnection, QStringLiteral("select count(*) from MOVIE where STUDIO = 'Old'"))
                     .toInt(),
                 3);
        FbQuery::execute(dm.MainConnection, QStringLiteral("update MOVIE set STUDIO = 'Back' where MOVIE_ID = 1"));
        dm.MainConnection.commitRetaining();
        QCOMPARE(countOn(collection, QStringLiteral("select count(*) from MOVIE where STUDIO = 'Back'")), 1);
    }

    // The password kept for a server collection is wrong: the user is asked for the user name and
    // password (never the first-start dialog), and what they give is kept for the next opening. A
    // user who cancels stays without a collection, also without the first-start dialog.
    void aRefusedLoginAsksForTheCredentials_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::newRow("answered") << true;
        QTest::newRow("cancelled") << false;
    }

    void aRefusedLoginAsksForTheCredentials()
    {
        QFETCH(bool, answered);
        if (serverMissing())
            QSKIP("REELNEST_FB_SERVER is not set (scripts/test starts a server)");
        const QString collection = collectionFor(QStringLiteral("server"));
        {
            TDM1 maker;
            QVERIFY(maker.CreateRNZDB(collection, false, true, false));
        }
        const QString securityFile = GetDatabaseFolder() + QStringLiteral("security.lst");
        const auto removeList = qScopeGuard([&securityFile] { QFile::remove(securityFile); });
        {
            QFile list(securityFile);
            QVERIFY(list.open(QIODevice::WriteOnly));
            list.write((collection + QStringLiteral("\nSYSDBA:not the password\n")).toUtf8());
        }
        ui.loginQuestions.clear();
        ui.firstStartDialogs = 0;
        ui.onLogin = [answered](QString *user, QString *password) {
            *user = QStringLiteral("SYSDBA");
            *password = QStringLiteral("tavernoak");
            return answered;
        };
        TDM1 dm;
        dm.OpenDatabase(collection);
        QCOMPARE(ui.loginQuestions, QStringList{GetTextWithArg(Txt::LoginRefused, collection)});
        QCOMPARE(ui.firstStartDialogs, 0);
        QCOMPARE(dm.loginRefused(), !answered);
        if (!answered)
            return;
        QVERIFY(dm.ConnectMainDatabase());
        QCOMPARE(ui.loginQuestions.size(), 1);
        QVERIFY(!FileContent(securityFile).contains("not the password"));
        QVERIFY(!FileContent(securityFile).contains("tavernoak"));
    }

    // With nothing pending and no rows left to read, a save or the idle timer starts a new
    // transaction, so the server's oldest snapshot moves on; pending changes and a result set
    // still being read keep the transaction, and with it the snapshot, as they are.
    void theTransactionIsRestartedWhenNothingIsPending()
    {
        if (serverMissing())
            QSKIP("REELNEST_FB_SERVER is not set (scripts/test starts a server)");
        TDM1 dm;
        const QString collection = collectionFor(QStringLiteral("server"));
        QVERIFY(dm.CreateRNZDB(collection, false, true, false));
        FbConnection &db = dm.MainConnection;
        fillMovies(db, 3);
        const auto transactionNumber = [&db] {
            return FbQuery::scalar(db, QStringLiteral("select current_transaction from rdb$database")).toInt();
        };
        const auto oldestSnapshot = [&collection] {
            return countOn(collection, QStringLiteral("select MON$OLDEST_SNAPSHOT from MON$DATABASE"));
        };

        const int first = transactionNumber();
        FbQuery::execute(db, QStringLiteral("update MOVIE set STUDIO = 'Saved' where MOVIE_ID = 1"));
        QVERIFY(db.hasPendingChanges());
        QVERIFY(!db.restartWhenIdle());
        QCOMPARE(transactionNumber(), first);
        QCOMPARE(FbQuery::scalar(db, QStringLiteral("select STUDIO from MOVIE where MOVIE_ID = 1")).toString(),
                 QStringLiteral("Saved"));
        db.commitRetaining();
        QVERIFY(!db.hasPendingChanges());
        QVERIFY(transactionNumber() > first);
        QVERIFY2(oldestSnapshot() > first, qPrintable(QString::number(oldestSnapshot())));

        FbQuery rows(db);
        rows.setSql(QStringLiteral("select MOVIE_ID from MOVIE order by MOVIE_ID"));
        rows.open();
        QVERIFY(rows.next());
        const int reading = transactionNumber();
        QVERIFY(!db.restartWhenIdle());
        FbQuery::execute(db, QStringLiteral("update MOVIE set STUDIO = 'Again' where MOVIE_ID = 2"));
        db.commitRetaining();
        QVERIFY(rows.next());
        QCOMPARE(rows.value(0).toInt(), 2);
        QVERIFY(oldestSnapshot() <= reading);
        while (rows.next()) {
        }
        QVERIFY(db.restartWhenIdle());
        QVERIFY(oldestSnapshot() > reading);
        QCOMPARE(countOn(collection, QStringLiteral("select count(*) from MOVIE where STUDIO in ('Saved', 'Again')")),
                 2);
    }
};

RN_TEST_MAIN(TestSharedCollection)
#include "tst_sharedcollection.moc"
