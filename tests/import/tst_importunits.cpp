#include "TestSupport.h"

#include "core/LongOperation.h"
#include "database/ChangeNotifier.h"
#include "database/DM1_u.h"
#include "database/FbConnection.h"
#include "database/FbError.h"
#include "database/FbQuery.h"
#include "database/RecordHelpers.h"
#include "database/records/DetailStores.h"
#include "import/ImportRun.h"
#include "import/ImportStaging.h"
#include "online/IMDBDatabaseDatamodule.h"
#include "online/MovieDownloadLoop.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

// How a download ends for the entry in progress.
enum class DownloadEnd { StoppedInside, StoppedAfterwards, DatabaseError };
Q_DECLARE_METATYPE(DownloadEnd)

// The import's units of work: what a failed or stopped staging or storing run leaves behind, on a
// real collection; the downloads are the test's.
class TestImportUnits : public CollectionTest
{
    Q_OBJECT

    void exec(const QString &sql)
    {
        FbQuery::execute(db(), sql);
        db().commitRetaining();
    }

    int count(const QString &table) { return FbQuery::scalar(db(), "select count(*) from " + table).toInt(); }

    QStringList stagedTitles()
    {
        return SelectColumn(db(), QStringLiteral("select TITLE from IMPORT_MOVIE order by TITLE"));
    }

    QByteArray debugFile(const QString &name)
    {
        QFile file(QFileInfo(db().databaseName()).absolutePath() + QLatin1Char('/') + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void initTestCase() { QVERIFY(openCollection(QStringLiteral("importunits"))); }

    void cleanupTestCase() { closeCollection(); }

    void init()
    {
        for (const char *table : {"IMPORT_MOVIE", "MOVIEFILES", "TITLECLEANING", "MEDIA", "MEDIA_GFX", "MOVIE"})
            exec(QStringLiteral("delete from ") + QLatin1String(table));
    }

    // A list whose 301st title the engine refuses: none of the run's rows stay staged (not the 200
    // before it, not the lines after it), the statement goes to the debug file, and a write pending
    // before the run is kept.
    void aFailedStagingLeavesNoneOfItsRows()
    {
        exec(QStringLiteral("alter table IMPORT_MOVIE add constraint TEST_NO_BOOM check (TITLE is distinct from "
                            "'Boom')"));
        QStringList lines;
        for (int i = 0; i < 450; ++i)
            lines << (i == 300 ? QStringLiteral("Boom") : QStringLiteral("Title %1").arg(i));
        QCOMPARE(StageTitleLines(db(), {QStringLiteral("Earlier")}, -1).staged, 1);
        FbQuery::execute(db(), QStringLiteral("insert into TITLECLEANING (TITLECLEANING_ID, CLEANSTRING, "
                                              "REPLACEWITH) values (7, 'x', 'y')"));

        const StagingResult result = StageTitleLines(db(), lines, -1);
        QVERIFY(!result.error.isEmpty());
        QCOMPARE(result.staged, 0);
        // What is still pending now would be lost by the next rollback; what stays was kept.
        db().rollbackRetaining();
        QCOMPARE(count(QStringLiteral("IMPORT_MOVIE")), 0);
        QCOMPARE(count(QStringLiteral("TITLECLEANING")), 1);
        QVERIFY(debugFile(QStringLiteral("debug_sql.txt")).contains("'Boom'"));
        exec(QStringLiteral("alter table IMPORT_MOVIE drop constraint TEST_NO_BOOM"));
    }

    // The download of the second of three entries is stopped, or fails in the database: nothing
    // of that entry stays (neither the medium and movie made before the download nor what the
    // download wrote), its row and the next stay staged, the first entry is kept, and the windows
    // hear of the batch once.
    void anEntryNotFinishedIsTakenBackWhole_data()
    {
        QTest::addColumn<DownloadEnd>("end");
        QTest::addColumn<bool>("stopped");
        QTest::newRow("stop inside the download") << DownloadEnd::StoppedInside << true;
        QTest::newRow("stop while the download ran") << DownloadEnd::StoppedAfterwards << true;
        QTest::newRow("database error in the download") << DownloadEnd::DatabaseError << false;
    }

    void anEntryNotFinishedIsTakenBackWhole()
    {
        QFETCH(DownloadEnd, end);
        QFETCH(bool, stopped);
        for (int i = 0; i < 3; ++i)
            exec(QStringLiteral("insert into IMPORT_MOVIE (IMPORT_MOVIE_ID, PARENT_ID, TITLE, IMDBID) values (%1, "
                                "%1, '%2 Film', %3)")
                     .arg(i)
                     .arg(QChar('A' + i))
                     .arg(101 + i));
        const ImportDownloader download = [&](ImportDownload, const QString &number, double movieId, int) {
            FbQuery::execute(db(), QStringLiteral("update MOVIE set TITLE = 'Downloaded ' || IMDBID where "
                                                  "MOVIE_ID = ") +
                                       SqlKey(movieId));
            InsertDetailRow(db(), DetailList::Files,
                            {{"MOVIE_ID", movieId}, {"LISTINDEX", 1}, {"FILEPATH", QStringLiteral("/dl/") + number}});
            if (number != QLatin1String("102"))
                return true;
            switch (end) {
            case DownloadEnd::StoppedInside:
                LongOperation::requestStopAll();
                LongOperation::checkpoint();
                break;
            case DownloadEnd::StoppedAfterwards:
                LongOperation::requestStopAll();
                break;
            case DownloadEnd::DatabaseError:
                FbQuery::execute(db(), QStringLiteral("insert into NO_SUCH_TABLE values (1)"));
                break;
            }
            return true;
        };
        QSignalSpy told(&dm->notifier, &ChangeNotifier::changed);
        DownloadProgressView view;
        const StoringResult result =
            StoreStagedRows(db(), {QStringLiteral("DVD"), ImportDownload::Full}, view, download);
        QCoreApplication::processEvents();

        QCOMPARE(result.stopped, stopped);
        QCOMPARE(result.error.isEmpty(), stopped);
        QCOMPARE(result.stored.size(), 1);
        db().rollbackRetaining();
        QCOMPARE(SelectColumn(db(), QStringLiteral("select M.TITLE || '|' || V.TITLE from MEDIA M join MOVIE V on "
                                                   "V.MEDIA_ID = M.MEDIA_ID")),
                 QStringList{"Downloaded 101|Downloaded 101"});
        QCOMPARE(count(QStringLiteral("MEDIA")), 1);
        QCOMPARE(count(QStringLiteral("MEDIA_GFX")), 1);
        QCOMPARE(SelectColumn(db(), QStringLiteral("select FILEPATH from MOVIEFILES")), QStringList{"/dl/101"});
        QCOMPARE(stagedTitles(), (QStringList{"B Film", "C Film"}));
        QCOMPARE(told.count(), 1);
        QVERIFY(told.at(0).at(0).value<ChangeSet>().touches(ChangeKind::Media));
    }

    // The engine refuses the movie of one entry: the run ends there with the message, the entries
    // before it are kept, the refused one leaves no medium, its row stays staged, the values go to
    // the debug file, and the storing lock it held is free for another client at once.
    void aRefusedEntryLeavesNothingAndFreesTheStoringLock()
    {
        exec(QStringLiteral("alter table MOVIE add constraint TEST_REFUSED check (TITLE is distinct from "
                            "'Refused')"));
        QCOMPARE(StageTitleLines(db(), {QStringLiteral("Alien"), QStringLiteral("Refused"), QStringLiteral("Zulu")}, -1)
                     .staged,
                 3);
        DownloadProgressView view;
        const StoringResult result = StoreStagedRows(db(), {QStringLiteral("DVD"), ImportDownload::None}, view);
        QVERIFY(!result.error.isEmpty());
        QCOMPARE(result.stored.size(), 1);
        // The run has ended; nothing it began may still hold the lock, before any other commit or
        // rollback here could free it.
        FbConnection other;
        other.setDatabaseName(db().databaseName());
        other.connect();
        other.startTransaction();
        QString lockError;
        try {
            LockForStoring(other);
        } catch (const FbError &e) {
            lockError = e.message();
        }
        other.disconnect();
        QVERIFY2(lockError.isEmpty(), qPrintable(lockError));
        db().rollbackRetaining();
        QCOMPARE(SelectColumn(db(), QStringLiteral("select TITLE from MEDIA")), QStringList{"Alien"});
        QCOMPARE(count(QStringLiteral("MEDIA_GFX")), 1);
        QCOMPARE(stagedTitles(), (QStringList{"Refused", "Zulu"}));
        QVERIFY(debugFile(QStringLiteral("debug_sql_2.txt")).contains("'Refused'"));
        exec(QStringLiteral("alter table MOVIE drop constraint TEST_REFUSED"));
    }
};

RN_TEST_MAIN(TestImportUnits)
#include "tst_importunits.moc"
