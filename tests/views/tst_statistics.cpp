/*
 * Checks the statistic counts against a small hand-filled collection and against an empty
 * database, and checks the chart settings kept for each statistic. initTestCase fills the shared
 * collection once and creates the empty database beside it. Each test looks up a statistic by
 * keyword with statistic() and passes it to CountStatistic. Chart settings written by one test are
 * still there in later ones, so each settings test uses keywords whose stored values it controls.
 */
#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "views/Statistics.h"

// The statistics counted on a small collection and on an empty one, and the chart settings each
// statistic keeps.
namespace {

using Counts = QList<QPair<QString, int>>;

// Turns rows into (value, count) pairs sorted by value, then count, so the data rows can list
// expectations alphabetically whatever order CountStatistic returns; row order is checked in
// separate tests.
Counts countsOf(const QList<StatisticRow> &rows)
{
    Counts counts;
    for (const StatisticRow &row : rows)
        counts.append({row.value, row.count});
    std::sort(counts.begin(), counts.end());
    return counts;
}

// Linear search by keyword with a C-string comparison; an unknown keyword quietly yields the first
// statistic, and constFirst needs the list to be non-empty.
const StatisticFacts &statistic(const char *keyWord)
{
    for (const StatisticFacts &facts : AllStatistics()) {
        if (qstrcmp(facts.keyWord, keyWord) == 0)
            return facts;
    }
    return AllStatistics().constFirst();
}

} // namespace

class TestStatistics : public CollectionTest
{
    Q_OBJECT

    std::unique_ptr<TDM1> empty;

    // Media 1 and 2 share region 2 and the Warner studio, medium 3 is the Fox film, and medium 4
    // has only the date 1899-12-30, an empty studio and no type or status, so it shows what each
    // statistic treats as empty. Movie 11 has genre 0, movie 12 genres 0 and 8. One
    // commitRetaining at the end makes the rows visible to all tests.
    void fill(FbConnection &db)
    {
        QStringList statements = {
            "insert into MEDIA (MEDIA_ID, TITLE, TITLESORT, MEDIATYPE_ID, REGIONCODE, BUYDATE, LOCATION, STATUS) "
            "values (1, 'a', 'a', 1, 2, '2010-11-01', 'Shelf', 'Owned')",
            "insert into MEDIA (MEDIA_ID, TITLE, TITLESORT, MEDIATYPE_ID, REGIONCODE, BUYDATE, LOCATION, STATUS) "
            "values (2, 'b', 'b', 1, 2, '2009-03-20', 'Shelf', '')",
            "insert into MEDIA (MEDIA_ID, TITLE, TITLESORT, MEDIATYPE_ID, REGIONCODE, BUYDATE, LOCATION) "
            "values (3, 'c', 'c', 4, 0, '2009-03-04', 'Box')",
            "insert into MEDIA (MEDIA_ID, TITLE, TITLESORT, REGIONCODE, BUYDATE) values (4, 'd', 'd', 0, '1899-12-30')",
            "insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, TITLESORT, STUDIO, RELEASEDATE, PRODUCTIONYEAR) "
            "values (1, 11, 1, 'a', 'a', 'Warner', '1999-05-01', '1999')",
            "insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, TITLESORT, STUDIO, RELEASEDATE, PRODUCTIONYEAR) "
            "values (2, 12, 1, 'b', 'b', 'Warner', '1999-12-31', '1999')",
            "insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, TITLESORT, STUDIO, RELEASEDATE, PRODUCTIONYEAR) "
            "values (3, 13, 1, 'c', 'c', 'Fox', '2005-01-01', '2005')",
            "insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, TITLESORT, STUDIO, RELEASEDATE) "
            "values (4, 14, 1, 'd', 'd', '', '1899-12-30')",
            "insert into GENRE (MOVIE_ID, GENRE_ID) values (11, 0)",
            "insert into GENRE (MOVIE_ID, GENRE_ID) values (12, 0)",
            "insert into GENRE (MOVIE_ID, GENRE_ID) values (12, 8)",
        };
        // 101 persons with one credit each; person 5 has two more, so it leads and one drops out.
        for (int person = 1; person <= 101; ++person) {
            // Each person gets one credit in movie 11, so all 101 start tied at one.
            statements << QStringLiteral("insert into PERSON (PERSON_ID, NAME) values (%1, 'Person %1')").arg(person);
            statements << QStringLiteral("insert into CASTCREW (MOVIE_ID, PERSON_ID, ROLE_ID, LISTINDEX) values "
                                         "(11, %1, 0, %1)")
                              .arg(person);
        }
        // Credits under two different roles both count, giving person 5 three.
        statements << "insert into CASTCREW (MOVIE_ID, PERSON_ID, ROLE_ID, LISTINDEX) values (12, 5, 0, 1)"
                   << "insert into CASTCREW (MOVIE_ID, PERSON_ID, ROLE_ID, LISTINDEX) values (13, 5, 1, 1)";
        for (const QString &sql : statements)
            FbQuery::execute(db, sql);
        db.commitRetaining();
    }

private slots:
    void initTestCase()
    {
        // The empty database lives in its own TDM1 until cleanupTestCase.
        QVERIFY(openCollection(QStringLiteral("statistics")));
        fill(dm->MainConnection);
        empty = std::make_unique<TDM1>();
        QVERIFY(empty->CreateRNZDB(TestDatabasePath(QStringLiteral("empty")), false, true, false));
    }

    void cleanupTestCase()
    {
        empty.reset();
        closeCollection();
    }

    // Region 0 belongs to media 3 and 4, and status is 'Owned', '' and unset. Purchase months come
    // only from media 1 to 3, because medium 4's 1899-12-30 is skipped. excludeEmpties drops the
    // empty studio, region 0 and the blank status. The zero release date is skipped even without
    // excludeEmpties.
    void counts_data()
    {
        QTest::addColumn<QString>("keyWord");
        QTest::addColumn<bool>("excludeEmpties");
        QTest::addColumn<Counts>("expected");
        QTest::newRow("studios") << "STUDIO" << false << Counts{{"", 1}, {"Fox", 1}, {"Warner", 2}};
        QTest::newRow("studios without the empty one") << "STUDIO" << true << Counts{{"Fox", 1}, {"Warner", 2}};
        QTest::newRow("region codes") << "REGIONCODE" << false << Counts{{"0", 2}, {"2", 2}};
        QTest::newRow("region codes without 0") << "REGIONCODE" << true << Counts{{"2", 2}};
        QTest::newRow("status without empties") << "STATUS" << true << Counts{{"Owned", 1}};
        QTest::newRow("release years skip the zero date") << "RELEASEDATE" << false << Counts{{"1999", 2}, {"2005", 1}};
        QTest::newRow("purchase months") << "BUYMONTH" << false << Counts{{"2009-03", 2}, {"2010-11", 1}};
        // Genres and media types are compared by caption, so the ids written by fill must come
        // back translated; medium 4 has no media type and is left out.
        QTest::newRow("genres") << "GENRE_ID" << false << Counts{{"Action", 2}, {"Sci-Fi", 1}};
        QTest::newRow("media types") << "MEDIATYPE_TEXT" << true << Counts{{"Blu-ray", 1}, {"DVD", 2}};
        QTest::newRow("production years") << "PRODUCTIONYEAR" << true << Counts{{"1999", 2}, {"2005", 1}};
    }

    void counts()
    {
        QFETCH(QString, keyWord);
        QFETCH(bool, excludeEmpties);
        QFETCH(Counts, expected);
        QString error;
        // The error text is passed out so that a failed query shows its message through QVERIFY2.
        const QList<StatisticRow> rows =
            CountStatistic(dm->MainConnection, statistic(qPrintable(keyWord)), excludeEmpties, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(countsOf(rows), expected);
    }

    void purchaseMonthsInMonthOrder()
    {
        const QList<StatisticRow> rows = CountStatistic(dm->MainConnection, statistic("BUYMONTH"), false);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).value, QStringLiteral("2009-03"));
    }

    void personsAreTheHundredMostCredited()
    {
        // Of 101 persons only 100 rows return, headed by person 5 with 3 credits, shown by name
        // rather than id.
        const QList<StatisticRow> rows = CountStatistic(dm->MainConnection, statistic("PERSON_ID"), false);
        QCOMPARE(rows.size(), 100);
        QCOMPARE(rows.at(0).value, QStringLiteral("Person 5"));
        QCOMPARE(rows.at(0).count, 3);
    }

    void emptyCollectionCountsNothing()
    {
        // Every statistic, with and without excludeEmpties, must give no rows and no error on the
        // empty database; a failure names the keyword.
        for (const StatisticFacts &facts : AllStatistics()) {
            for (bool excludeEmpties : {false, true}) {
                QString error;
                QVERIFY(CountStatistic(empty->MainConnection, facts, excludeEmpties, &error).isEmpty());
                QVERIFY2(error.isEmpty(), qPrintable(QLatin1String(facts.keyWord) + QLatin1String(": ") + error));
            }
        }
    }

    // Each statistic keeps its own chart: a pie for studios survives a bar chart for genres.
    void chartSettingsPerStatistic()
    {
        // For studios, the max-items value 2 reads back through ItemsPerPage as 25.
        WriteChartSettings(statistic("STUDIO"), {DiagramType::Pie, true, true, 2});
        WriteChartSettings(statistic("GENRE_ID"), {DiagramType::Bar, false, false, 0});
        const ChartSettings studio = ReadChartSettings(statistic("STUDIO"));
        QCOMPARE(studio.diagramType, DiagramType::Pie);
        QVERIFY(studio.sortedByCount && studio.excludeEmpties);
        QCOMPARE(ItemsPerPage(studio.maxItems), 25);
        QCOMPARE(ReadChartSettings(statistic("GENRE_ID")).diagramType, DiagramType::Bar);
        // The type is stored as an integer under the keyword plus " DiagramType"; Pie reads back
        // as 4, while -1 would mean the key is missing.
        QCOMPARE(ReadSettingInteger(QStringLiteral("STUDIO DiagramType"), QStringLiteral("Statistics\\Diagrams"), -1),
                 4);
    }

    // A chart not yet set by the user lists the largest counts first.
    void chartsAreSortedByCountUntilUnticked()
    {
        // No earlier test writes LANGUAGE_ID, so this first read shows the default.
        QVERIFY(ReadChartSettings(statistic("LANGUAGE_ID")).sortedByCount);
        WriteChartSettings(statistic("LANGUAGE_ID"), {DiagramType::Bar, false, false, 0});
        QVERIFY(!ReadChartSettings(statistic("LANGUAGE_ID")).sortedByCount);
    }

    // The window opens on the statistic shown last; without one, on the first that counts a value.
    void statisticToOpen()
    {
        // Statistics are compared by caption, the same form in which the last-shown statistic is
        // passed in.
        const QString studios = StatisticCaption(statistic("STUDIO"));
        const QString genres = StatisticCaption(statistic("GENRE_ID"));
        const QString keywords = StatisticCaption(statistic("KEYWORD_ID"));
        QCOMPARE(StatisticCaption(StatisticToOpen(dm->MainConnection, QString())), studios);
        // On the empty database nothing counts a value, yet studios is still chosen, as it is for
        // a caption that matches no statistic.
        QCOMPARE(StatisticCaption(StatisticToOpen(empty->MainConnection, QString())), studios);
        QCOMPARE(StatisticCaption(StatisticToOpen(dm->MainConnection, keywords)), keywords);
        QCOMPARE(StatisticCaption(StatisticToOpen(dm->MainConnection, QStringLiteral("no such statistic"))), studios);

        // Movies without a studio: the blank studio is no value, the genres are the first that count.
        TDM1 noStudios;
        // A third database whose only movie has a blank studio and genre 0 makes CountsAValue
        // false for studios, so genres comes first.
        QVERIFY(noStudios.CreateRNZDB(TestDatabasePath(QStringLiteral("nostudios")), false, true, false));
        for (const char *sql : {"insert into MEDIA (MEDIA_ID, TITLE, TITLESORT) values (1, 'a', 'a')",
                                "insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, TITLESORT, STUDIO) values "
                                "(1, 1, 1, 'a', 'a', '')",
                                "insert into GENRE (MOVIE_ID, GENRE_ID) values (1, 0)"})
            FbQuery::execute(noStudios.MainConnection, QLatin1String(sql));
        noStudios.MainConnection.commitRetaining();
        QVERIFY(!CountsAValue(CountStatistic(noStudios.MainConnection, statistic("STUDIO"), false)));
        QCOMPARE(StatisticCaption(StatisticToOpen(noStudios.MainConnection, QString())), genres);
    }

    void chartRowsSortedByCount()
    {
        // b and d tie at 3; sorted by count they keep their input order, then c and a, while
        // unsorted rows stay as given.
        const QList<StatisticRow> rows{{"a", 1}, {"b", 3}, {"c", 2}, {"d", 3}};
        QStringList order;
        for (const StatisticRow &row : ChartRows(rows, true))
            order << row.value;
        QCOMPARE(order, (QStringList{"b", "d", "c", "a"}));
        QCOMPARE(ChartRows(rows, false).at(0).value, QStringLiteral("a"));
    }
};

RN_TEST_MAIN(TestStatistics)
#include "tst_statistics.moc"
