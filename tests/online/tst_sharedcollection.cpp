#include "TestSupport.h"

#include "OnlineTestSupport.h"
#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "database/DM1_u.h"
#include "database/FbConnection.h"
#include "database/FbQuery.h"
#include "database/RecordHelpers.h"
#include "online/IMDBDatabaseDatamodule.h"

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
};

RN_TEST_MAIN(TestSharedCollection)
#include "tst_sharedcollection.moc"
