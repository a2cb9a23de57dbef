/*
 * Checks what the start page reads from a small collection: counts and the brief statistics lines,
 * the latest additions, the random pick of a person with a biography, and the database size text.
 * The collection is opened once in initTestCase and closed in cleanupTestCase. Each test that
 * needs data calls fill, which empties MOVIE, MEDIA and PERSON and then inserts one medium and one
 * movie per key. Because of that, no test depends on the rows another test left behind.
 */
#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "ui/HomepageInfo.h"

#include <QRandomGenerator>

// What the start page reads of a small collection: the brief statistics, the latest additions and
// the person spotlight.
class TestHomepageInfo : public CollectionTest
{
    Q_OBJECT

    void execute(const QString &sql) { FbQuery::execute(db(), sql); }

    // Movies 1 to count on media of the same keys; imdbIds and watched by position.
    void fill(const QList<int> &imdbIds, int watched)
    {
        // Clearing all three tables first means each test sees only the rows it inserts itself.
        for (const char *table : {"MOVIE", "MEDIA", "PERSON"})
            execute(QStringLiteral("delete from ") + QLatin1String(table));
        for (int k = 1; k <= imdbIds.size(); ++k) {
            execute(QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE, TITLESORT, NOOFDISCS, BUYPRICE) values "
                                   "(%1, 'm%1', 'm%1', 2, 1.25)")
                        .arg(k));
            // An IMDb id of 0 is written as SQL null, so {7, 7, 0} gives two movies sharing id 7
            // and one movie without an id.
            const QString imdb = imdbIds.at(k - 1) == 0 ? QStringLiteral("null") : QString::number(imdbIds.at(k - 1));
            execute(QStringLiteral("insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, TITLESORT, IMDBID, "
                                   "WATCHED) values (%1, %1, 1, 'Movie %1', 'movie %1', %2, %3)")
                        .arg(k)
                        .arg(imdb)
                        .arg(k <= watched ? 1 : 0));
        }
        // Commits so the readers on the same connection see the new rows, and keeps the
        // transaction for the statements that follow.
        db().commitRetaining();
    }

private slots:
    void initTestCase() { QVERIFY(openCollection(QStringLiteral("homepage"))); }

    void cleanupTestCase() { closeCollection(); }

    void counts_data()
    {
        QTest::addColumn<QList<int>>("imdbIds");
        QTest::addColumn<int>("watched");
        QTest::addColumn<int>("unique");
        QTest::addColumn<QString>("watchedText");
        // Three movies, but the two copies of IMDb 7 count once and the null one counts by itself,
        // which gives 2 unique titles.
        QTest::newRow("two copies of one title and one without") << QList<int>{7, 7, 0} << 0 << 2 << "0";
        // 3 of 8 is 0.375, which is shown as "37.5" with no percent sign.
        QTest::newRow("3 of 8 watched") << QList<int>{1, 2, 3, 4, 5, 6, 7, 8} << 3 << 8 << "37.5";
        // With no movies the watched text is empty rather than a division by zero.
        QTest::newRow("empty collection") << QList<int>{} << 0 << 0 << "";
    }

    void counts()
    {
        QFETCH(QList<int>, imdbIds);
        QFETCH(int, watched);
        QFETCH(int, unique);
        QFETCH(QString, watchedText);
        fill(imdbIds, watched);
        const CollectionSummary summary = ReadCollectionSummary(db());
        QCOMPARE(summary.movies, imdbIds.size());
        QCOMPARE(summary.uniqueMovies, unique);
        // Every medium is inserted with NOOFDISCS 2, so the disc total is twice the movie count,
        // as text.
        QCOMPARE(summary.discs, QString::number(2 * imdbIds.size()));
        QCOMPARE(WatchedPercentText(summary.watched, summary.movies), watchedText);
        const QStringList lines = BriefStatisticsLines(summary, QStringLiteral("$"));
        // The fourth statistics line is empty exactly when the collection is empty.
        QCOMPARE(lines.at(3).isEmpty(), imdbIds.isEmpty());
        // The last line sums BUYPRICE with two decimals after label 367 and the currency: 8 media
        // at 1.25 give "$ 10.00".
        QCOMPARE(lines.last(),
                 GetText(367) + QStringLiteral(": $ ") + QString::asprintf("%.2f", 1.25 * imdbIds.size()));
    }

    void latestAdditions_data()
    {
        QTest::addColumn<int>("movies");
        QTest::addColumn<QList<double>>("media");
        // Additions come newest first by MEDIA_ID; with only two media just two entries come back.
        QTest::newRow("two movies fill two slots") << 2 << QList<double>{2, 1};
        // Out of six media only the four highest keys are read.
        QTest::newRow("the four newest of six") << 6 << QList<double>{6, 5, 4, 3};
    }

    void latestAdditions()
    {
        QFETCH(int, movies);
        QFETCH(QList<double>, media);
        fill(QList<int>(movies, 0), 0);
        QList<double> read;
        for (const LatestAddition &addition : ReadLatestAdditions(db()))
            read << addition.mediaId;
        QCOMPARE(read, media);
    }

    // Only persons with a biography are picked; without any the spotlight is empty.
    void spotlight()
    {
        fill({}, 0);
        // The fixed seed makes the 40 picks below repeatable from run to run.
        QRandomGenerator random(7);
        // With no persons the pick reports person id -1.
        QCOMPARE(PickSpotlightPerson(db(), random).personId, -1.0);
        // A person whose biography is an empty string is never eligible.
        execute(QStringLiteral("insert into PERSON (PERSON_ID, NAME, BIO) values (1, 'No Bio', '')"));
        execute(QStringLiteral("insert into PERSON (PERSON_ID, NAME, BIO, BIRTHYEAR) values (2, 'Ann', 'Born.', "
                               "'1950')"));
        execute(QStringLiteral("insert into PERSON (PERSON_ID, NAME, BIO) values (3, 'Bo', 'Lived.')"));
        QSet<double> picked;
        for (int i = 0; i < 40; ++i)
            picked.insert(PickSpotlightPerson(db(), random).personId);
        // Forty seeded picks reach both persons with a biography and never person 1.
        QCOMPARE(picked, (QSet<double>{2, 3}));
        const SpotlightPerson ann = ReadSpotlightPerson(db(), 2);
        QCOMPARE(ann.name, QStringLiteral("Ann"));
        QCOMPARE(ann.birthYear, QStringLiteral("1950"));
    }

    void databaseSize()
    {
        QVERIFY(DatabaseSizeText(db().databaseName()).startsWith(GetText(1590)));
        // A server connection string gives no size text, while the open local collection gives
        // text that starts with label 1590.
        QCOMPARE(DatabaseSizeText(QStringLiteral("server/3050:/data/movies.fdb")), QString());
    }
};

RN_TEST_MAIN(TestHomepageInfo)
#include "tst_homepageinfo.moc"
