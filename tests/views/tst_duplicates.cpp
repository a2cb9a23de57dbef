#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "database/RecordHelpers.h"
#include "database/SortTitles.h"
#include "database/records/ExistingEntries.h"
#include "views/Search.h"

// The one rule of "the same entry": IMDb number, TMDb id, or sort title and year ignoring case,
// accents, punctuation and articles; and the Duplicates search that lists by it.
class TestDuplicates : public CollectionTest
{
    Q_OBJECT

    void exec(const QString &sql) { FbQuery::execute(db(), sql); }
    void addMovie(int id, const QString &title, const QString &year, const QVariant &imdb = QVariant(),
                  const QString &tmdb = QString())
    {
        exec(QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE, LEND_ID) values (%1, %2, -1)")
                 .arg(id)
                 .arg(QuotedStr(title)));
        exec(QStringLiteral("insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, PRODUCTIONYEAR, IMDBID, TMDBID) "
                            "values (%1, %1, 1, %2, %3, %4, %5)")
                 .arg(id)
                 .arg(QuotedStr(title), year.isEmpty() ? QStringLiteral("null") : QuotedStr(year.trimmed()),
                      imdb.isNull() ? QStringLiteral("null") : imdb.toString(),
                      tmdb.isEmpty() ? QStringLiteral("null") : QuotedStr(tmdb)));
    }
    // The MOVIE_IDs the Duplicates search lists, as the view manager runs it.
    QList<int> duplicatesListed()
    {
        const std::optional<QString> select = FindAllSelectLine(
            FindAllSearch::Duplicates, ViewKind::Movies, [](const QString &) { return QVariant(); }, QString(),
            MoviesSharingTitleAndYear(db()));
        if (!select)
            return {};
        FbQuery query(db());
        query.setSql(*select + QStringLiteral("\norder by MOVIE_ID"));
        query.open();
        QList<int> ids;
        while (query.next())
            ids << query.value(QStringLiteral("MOVIE_ID")).toInt();
        return ids;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(openCollection(QStringLiteral("duplicates")));
        // The article words of the collection, as opening it in the program reads them.
        UpdateSortOmitList(db());
    }
    void cleanupTestCase() { closeCollection(); }
    void init()
    {
        for (const char *table : {"MOVIE", "MEDIA"})
            exec(QStringLiteral("delete from ") + QLatin1String(table));
    }

    // Two titles are one entry exactly when their keys agree, and the search lists them exactly then.
    void titleAndYearKeys_data()
    {
        QTest::addColumn<QString>("title1");
        QTest::addColumn<QString>("year1");
        QTest::addColumn<QString>("title2");
        QTest::addColumn<QString>("year2");
        QTest::addColumn<bool>("same");
        QTest::newRow("leading and trailing article") << "The Matrix"
                                                      << "1999"
                                                      << "Matrix, The"
                                                      << "1999" << true;
        QTest::newRow("article without blank") << "Matrix,The"
                                               << "1999"
                                               << "the matrix"
                                               << "1999" << true;
        QTest::newRow("accents") << "Amélie"
                                 << "2001"
                                 << "Amelie"
                                 << "2001" << true;
        QTest::newRow("accents, decomposed") << QStringLiteral("Ame\u0301lie") << "2001"
                                             << "AMÉLIE"
                                             << "2001" << true;
        QTest::newRow("case") << "HEAT"
                              << "1995"
                              << "heat"
                              << "1995" << true;
        QTest::newRow("punctuation") << "Alien: Resurrection"
                                     << "1997"
                                     << "Alien - Resurrection"
                                     << "1997" << true;
        QTest::newRow("apostrophes") << "Ocean's Eleven"
                                     << "2001" << QStringLiteral("Oceans Eleven") << "2001" << true;
        QTest::newRow("typographic apostrophe") << "Ocean's Eleven"
                                                << "2001" << QStringLiteral("Ocean\u2019s Eleven") << "2001" << true;
        QTest::newRow("blanks") << "Star  Wars "
                                << "1977"
                                << " Star Wars"
                                << " 1977" << true;
        QTest::newRow("year differs") << "Heat"
                                      << "1995"
                                      << "Heat"
                                      << "1986" << false;
        QTest::newRow("one without year") << "Heat"
                                          << "1995"
                                          << "Heat"
                                          << "" << false;
        QTest::newRow("both without year") << "Heat"
                                           << ""
                                           << "Heat"
                                           << "" << true;
        QTest::newRow("other word") << "Alien"
                                    << "1979"
                                    << "Aliens"
                                    << "1979" << false;
        QTest::newRow("article inside stays") << "Into the Wild"
                                              << "2007"
                                              << "Into Wild"
                                              << "2007" << false;
        QTest::newRow("empty titles") << ""
                                      << "1999"
                                      << ""
                                      << "1999" << false;
        QTest::newRow("punctuation only") << "?!"
                                          << "1999"
                                          << "..."
                                          << "1999" << false;
    }
    void titleAndYearKeys()
    {
        QFETCH(QString, title1);
        QFETCH(QString, year1);
        QFETCH(QString, title2);
        QFETCH(QString, year2);
        QFETCH(bool, same);
        const QString key = TitleYearKey(title1, year1);
        QCOMPARE(!key.isEmpty() && key == TitleYearKey(title2, year2), same);

        addMovie(1, title1, year1);
        addMovie(3, QStringLiteral("Unrelated"), year1);
        // An import of the second title finds the first exactly when the search lists both.
        const ExistingEntries existing(db());
        QCOMPARE(existing.match({0, QString(), title2, year2}), same ? 1.0 : 0.0);
        addMovie(2, title2, year2);
        QCOMPARE(duplicatesListed(), same ? (QList<int>{1, 2}) : QList<int>());
    }

    // Shared IMDb numbers are listed as before, each group complete; 0 is no number, a number seen
    // once is no duplicate; title and year add the copies that have no number or another.
    void duplicatesByNumberAndByTitle()
    {
        addMovie(1, QStringLiteral("Alien"), QStringLiteral("1979"), 78748);
        addMovie(2, QStringLiteral("Alien (Director's Cut)"), QStringLiteral("2003"), 78748);
        addMovie(3, QStringLiteral("Heat"), QStringLiteral("1995"), 0);
        addMovie(4, QStringLiteral("Ronin"), QStringLiteral("1998"), 0);
        addMovie(5, QStringLiteral("Ronin"), QStringLiteral("1998"));
        addMovie(6, QStringLiteral("Heat"), QStringLiteral("1986"), 93164);
        addMovie(7, QStringLiteral("The Thing"), QStringLiteral("1982"), 84787);
        addMovie(8, QStringLiteral("Thing, The"), QStringLiteral("1982"), 84788);
        QCOMPARE(duplicatesListed(), (QList<int>{1, 2, 4, 5, 7, 8}));
    }

    // More copies than the engine takes in one list of values are all listed.
    void manyDuplicates()
    {
        for (int k = 1; k <= 1700; ++k)
            addMovie(k, QStringLiteral("Title %1").arg((k + 1) / 2), QStringLiteral("2000"));
        QCOMPARE(duplicatesListed().size(), 1700);
    }

    // An incoming row matches by IMDb number first, then TMDb id, then title and year; a row the
    // import stored itself is matched by later rows.
    void existingEntriesMatch_data()
    {
        QTest::addColumn<int>("imdb");
        QTest::addColumn<QString>("tmdb");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("year");
        QTest::addColumn<double>("expected");
        QTest::newRow("imdb number") << 133093 << ""
                                     << "Other"
                                     << "" << 1.0;
        QTest::newRow("imdb wins over title") << 133093 << ""
                                              << "Heat"
                                              << "1995" << 1.0;
        QTest::newRow("tmdb id") << 0 << " 949 "
                                 << ""
                                 << "" << 2.0;
        QTest::newRow("title and year") << 0 << ""
                                        << "matrix, the"
                                        << "1999" << 1.0;
        QTest::newRow("unknown numbers, known title") << 999 << "1"
                                                      << "Heat"
                                                      << "1995" << 2.0;
        QTest::newRow("nothing known") << 0 << ""
                                       << "Casablanca"
                                       << "1942" << 0.0;
        QTest::newRow("empty row") << 0 << ""
                                   << ""
                                   << "" << 0.0;
    }
    void existingEntriesMatch()
    {
        QFETCH(int, imdb);
        QFETCH(QString, tmdb);
        QFETCH(QString, title);
        QFETCH(QString, year);
        QFETCH(double, expected);
        addMovie(1, QStringLiteral("The Matrix"), QStringLiteral("1999"), 133093);
        addMovie(2, QStringLiteral("Heat"), QStringLiteral("1995"), 113277, QStringLiteral("949"));
        ExistingEntries existing(db());
        QCOMPARE(existing.match({imdb, tmdb, title, year}), expected);
        existing.add(77, {0, QString(), QStringLiteral("Casablanca"), QStringLiteral("1942")});
        QCOMPARE(existing.match({0, QString(), QStringLiteral("casablanca"), QStringLiteral("1942")}), 77.0);
    }
};

RN_TEST_MAIN(TestDuplicates)
#include "tst_duplicates.moc"
