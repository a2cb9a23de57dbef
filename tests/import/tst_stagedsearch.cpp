#include "TestSupport.h"

#include "core/OptionTable.h"
#include "import/ImportRun.h"
#include "online/IMDBRobotClassUnit.h"
#include "online/OnlineTestSupport.h"
#include "online/TmdbSource.h"

#include <QUrlQuery>

// A staged title carries the year its file name gave as "Title (1999)"; the movie database is
// asked for the title alone in that year.
class TestStagedSearch : public QObject
{
    Q_OBJECT

    RecordingUserInterface ui;
    TDM1 dm;
    std::unique_ptr<FixtureServer> server;

private slots:
    void initTestCase()
    {
        QVERIFY(PrepareTestCase());
        server = StartFixtureServer();
        QVERIFY(dm.CreateRNZDB(TestDatabasePath(QStringLiteral("stagedsearch")), false, true, false));
    }

    void stagedTitleSearches_data()
    {
        QTest::addColumn<QString>("staged");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("year");
        QTest::newRow("with year") << "The Bell Tower (1990)"
                                   << "The Bell Tower"
                                   << "1990";
        QTest::newRow("without year") << "The Bell Tower"
                                      << "The Bell Tower"
                                      << "";
        QTest::newRow("number title") << "1917 (2019)"
                                      << "1917"
                                      << "2019";
    }
    void stagedTitleSearches()
    {
        QFETCH(QString, staged);
        QFETCH(QString, query);
        QFETCH(QString, year);
        ClearSettings();
        InstallFixtureDefinitions(*server);
        server->clearRequests();
        WriteOptionString(Option::TmdbApiKey, QStringLiteral("0123456789abcdef0123456789abcdef"));
        ChooseSourceForThisRun(true);
        TIMDBRobot robot;
        // Whether the fixture server knows the title does not matter here, only what was asked.
        SearchStagedTitle(robot, staged);
        ChooseSourceForThisRun(false);
        QVERIFY(!server->requests().isEmpty());
        const FixtureServer::Request request = server->requests().constFirst();
        QCOMPARE(request.path, QStringLiteral("/3/search/movie"));
        const QUrlQuery sent(QUrl::fromEncoded(request.target).query());
        QCOMPARE(sent.queryItemValue(QStringLiteral("query"), QUrl::FullyDecoded), query);
        QCOMPARE(sent.queryItemValue(QStringLiteral("year")), year);
    }
};

RN_TEST_MAIN(TestStagedSearch)
#include "tst_stagedsearch.moc"
