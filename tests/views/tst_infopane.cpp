/*
 * Checks the info pane's text rules and readers on a collection opened as "infopane" and filled
 * once by InfoPaneFixture, so each id used below (movies 11 to 13, 40 and 42, media 1 and 4,
 * persons 101 to 104) names a fixture row. The formatting helpers are fed table rows of raw
 * values. The readers are called on stored records and checked field by field. Counting statements
 * shows which tab lists are read only with their tab. The last test writes a picture and confirms
 * from a second connection that the write was committed.
 */
#include "InfoPaneFixture.h"
#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "views/CalculatedFields.h"
#include "views/InfoPane.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLocale>

// Both enums are registered as metatypes so QTest::addColumn and QFETCH can carry them as data
// columns.
Q_DECLARE_METATYPE(MoviePaneTab)
Q_DECLARE_METATYPE(ReviewIcon)

// What the info pane shows and reads, on the pane's fixture collection.
class TestInfoPane : public CollectionTest
{
    Q_OBJECT

    void exec(const QString &sql) { FbQuery::execute(db(), sql); }

private slots:
    // Opening must succeed before the fixture is written; QVERIFY returns early on failure, so no
    // rows are sent to a collection that did not open.
    void initTestCase()
    {
        QVERIFY(openCollection(QStringLiteral("infopane")));
        InfoPaneFixture::fill(db());
    }

    void cleanupTestCase() { closeCollection(); }

    // The year after the title: a production year of four characters, else a cinema year after 1900.
    void titleYearRule_data()
    {
        QTest::addColumn<QVariant>("productionYear");
        QTest::addColumn<QVariant>("theaterDate");
        QTest::addColumn<QString>("title");
        // A default-constructed QVariant is the null value, standing for a field with nothing
        // stored.
        const QVariant none;
        QTest::newRow("production year") << QVariant(QStringLiteral("1995")) << none << "Heat (1995)";
        // With both values present the production year is used and the cinema date is ignored.
        QTest::newRow("the production year wins")
            << QVariant(QStringLiteral("1995")) << QVariant(QDate(2005, 6, 1)) << "Heat (1995)";
        QTest::newRow("empty year, in cinemas 2005")
            << QVariant(QString()) << QVariant(QDate(2005, 6, 1)) << "Heat (2005)";
        // "95" is only two characters, so it fails the four-character rule and the cinema year
        // 2005 is taken instead.
        QTest::newRow("a year of two characters")
            << QVariant(QStringLiteral("95")) << QVariant(QDate(2005, 6, 1)) << "Heat (2005)";
        QTest::newRow("neither") << none << none << "Heat";
        // The row treats a date time on this day as the zero date; it yields no year, leaving the
        // bare title.
        QTest::newRow("cinema date the zero date")
            << none << QVariant(QDateTime(QDate(1899, 12, 30), QTime(0, 0))) << "Heat";
        // The cinema year must be greater than 1900, so 1900 itself adds nothing.
        QTest::newRow("a cinema year of 1900 is none") << none << QVariant(QDate(1900, 5, 1)) << "Heat";
    }

    void titleYearRule()
    {
        QFETCH(QVariant, productionYear);
        QFETCH(QVariant, theaterDate);
        QFETCH(QString, title);
        // Both inputs are QVariant, so null, an empty string, a string year and a date all fit the
        // same two columns.
        QCOMPARE(PaneTitle(QStringLiteral("Heat"), productionYear, theaterDate), title);
    }

    void reviewIcons_data()
    {
        QTest::addColumn<QVariant>("rating");
        QTest::addColumn<QString>("text");
        QTest::addColumn<ReviewIcon>("icon");
        // 60 is the boundary: 59 still takes the first icon and 60 the second; the text is the
        // number followed by a percent sign.
        QTest::newRow("59: the first icon") << QVariant(59) << "59%" << ReviewIcon::Below60;
        QTest::newRow("60: the second icon") << QVariant(60) << "60%" << ReviewIcon::From60;
        QTest::newRow("1") << QVariant(1) << "1%" << ReviewIcon::Below60;
        // Zero and null are treated alike: empty text and no icon, rather than "0%".
        QTest::newRow("0: nothing") << QVariant(0) << "" << ReviewIcon::None;
        QTest::newRow("none: nothing") << QVariant() << "" << ReviewIcon::None;
    }

    void reviewIcons()
    {
        QFETCH(QVariant, rating);
        QFETCH(QString, text);
        QFETCH(ReviewIcon, icon);
        const ReviewRating review = ReviewRatingOf(rating);
        QCOMPARE(review.text, text);
        QCOMPARE(review.icon, icon);
    }

    void filmographyLine_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("character");
        QTest::addColumn<QString>("line");
        // The year goes in parentheses after the title and the character after " ... "; each part
        // is left out when empty.
        QTest::newRow("no year, a character") << ""
                                              << "Narrator"
                                              << "Heat ... Narrator";
        QTest::newRow("a year, no character") << "1995"
                                              << ""
                                              << "Heat (1995)";
        QTest::newRow("both") << "1995"
                              << "Vincent Hanna"
                              << "Heat (1995) ... Vincent Hanna";
        // Whitespace-only values count as empty, so neither the year nor the " ... " part appears.
        QTest::newRow("blanks count as none") << "  "
                                              << "  "
                                              << "Heat";
    }

    void filmographyLine()
    {
        QFETCH(QString, year);
        QFETCH(QString, character);
        QFETCH(QString, line);
        FilmographyRow row;
        row.title = QStringLiteral("Heat");
        row.productionYear = year;
        row.characterName = character;
        QCOMPARE(FilmographyTitle(row), line);
    }

    void otherTexts()
    {
        // The minutes are split into hours and remainder: 170 is 2 h and 50 min, 45 is 0 h and 45
        // min; zero gives an empty text, not "0 min".
        QCOMPARE(PaneLengthText(170), QStringLiteral("170 min (2 h 50 min)"));
        QCOMPARE(PaneLengthText(45), QStringLiteral("45 min (0 h 45 min)"));
        QCOMPARE(PaneLengthText(0), QString());
        // The pane leaves the list most of a narrow window, and takes no more than 320 pixels.
        QCOMPARE(DefaultInfoPaneWidth(820), 280);
        QCOMPARE(DefaultInfoPaneWidth(900), 300);
        // At 1600 pixels the width is held at the 320 cap.
        QCOMPARE(DefaultInfoPaneWidth(1600), 320);
        // One wording in the movies and the media view.
        QCOMPARE(AwardCountText(0), GetText(Txt::NoneWord));
        QCOMPARE(AwardCountText(2), QStringLiteral("2"));
        // The loan hint puts the translated lent-to word and a colon before the borrower text.
        QCOMPARE(LoanHintText(QStringLiteral("Ann Lender, 555-1234")),
                 GetText(Txt::LentTo) + QStringLiteral(": Ann Lender, 555-1234"));
    }

    // The movies view's pane from the collection: the year rule and the review icon on stored
    // records, the award count of won awards only, group, series and loan.
    void moviePaneHeader_data()
    {
        // Record keys travel as doubles, matching how the readers hand back mediaId and movieId.
        QTest::addColumn<double>("movieId");
        QTest::addColumn<QString>("title");
        QTest::addColumn<ReviewIcon>("icon");
        QTest::addColumn<QString>("awards");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("lendTo");
        // Movie 11 has one won award, a group and a borrower; 12 and 13 have none of these, so
        // their award column is the none word and group and borrower are empty.
        QTest::newRow("1995") << 11.0 << "Heat (1995)" << ReviewIcon::Below60 << "1"
                              << "Heat Collection"
                              << "Ann Lender, 555-1234";
        QTest::newRow("cinema 2005") << 12.0 << "Heat (2005)" << ReviewIcon::From60 << GetText(Txt::NoneWord) << ""
                                     << "";
        QTest::newRow("no year") << 13.0 << "Heat" << ReviewIcon::None << GetText(Txt::NoneWord) << ""
                                 << "";
    }

    void moviePaneHeader()
    {
        QFETCH(double, movieId);
        QFETCH(QString, title);
        QFETCH(ReviewIcon, icon);
        QFETCH(QString, awards);
        QFETCH(QString, group);
        QFETCH(QString, lendTo);
        // The Plot tab is asked for, since the header fields checked here are read whatever the
        // tab.
        const MoviePane pane = ReadMoviePane(db(), movieId, MoviePaneTab::Plot);
        QVERIFY(pane.shown);
        QCOMPARE(pane.title, title);
        QCOMPARE(pane.review.icon, icon);
        QCOMPARE(pane.awards, awards);
        QCOMPARE(pane.group, group);
        QCOMPARE(pane.lendTo, lendTo);
        // onLoan must agree with the borrower text: set exactly when lendTo is not empty.
        QCOMPARE(pane.onLoan, !lendTo.isEmpty());
    }

    void moviePaneOfHeat()
    {
        const MoviePane pane = ReadMoviePane(db(), 11, MoviePaneTab::Cast);
        QCOMPARE(pane.mediaId, 1.0);
        // The IMDb rating is formatted with one decimal in the current locale, so the expected
        // text is built the same way rather than written as a fixed string.
        QCOMPARE(pane.imdbRating, QLocale().toString(8.3, 'f', 1));
        QCOMPARE(pane.length, QStringLiteral("170 min (2 h 50 min)"));
        QCOMPARE(pane.userRating, 8);
        QCOMPARE(pane.series, QStringLiteral("Crime Stories"));
        QCOMPARE(pane.plot, QStringLiteral("A heist."));
        QCOMPARE(pane.trivia, QStringLiteral("Shot in Los Angeles."));
        // The cast in list order with the lead mark, the crew by role name.
        QCOMPARE(pane.cast.size(), 2);
        // Al Pacino comes first and carries the lead mark; the second cast entry does not.
        QCOMPARE(pane.cast.at(0).name, QStringLiteral("Al Pacino"));
        QVERIFY(pane.cast.at(0).leadRole);
        QVERIFY(!pane.cast.at(1).leadRole);
        QCOMPARE(pane.crew.size(), 2);
        QCOMPARE(pane.crew.at(0).name, QStringLiteral("Michael Mann"));
        QCOMPARE(pane.crew.at(1).name, QStringLiteral("Art Linson"));
        // Episodes by number, the zero date shown as none.
        QCOMPARE(pane.episodes.size(), 2);
        QCOMPARE(pane.episodes.at(0).name, QStringLiteral("First Night"));
        // The air date is compared through DateText, so the check follows the pane's own date
        // formatting.
        QCOMPARE(pane.episodes.at(1).airDateText, DateText(QDate(1995, 12, 22)));
        QCOMPARE(pane.episodes.at(1).lastWatchedText, QString());
    }

    // The cast, tech data and won awards are read only while their tab is shown; the crew and
    // the episodes always.
    void tabListsAreReadWithTheirTab_data()
    {
        QTest::addColumn<MoviePaneTab>("tab");
        QTest::addColumn<int>("cast");
        QTest::addColumn<int>("techData");
        QTest::addColumn<int>("wonAwards");
        // The Cast row expects 2 cast entries, so 2 + 0 + 0 > 0 and eight statements are run; the
        // Plot row reads no tab list, giving seven.
        QTest::newRow("cast") << MoviePaneTab::Cast << 2 << 0 << 0;
        QTest::newRow("plot") << MoviePaneTab::Plot << 0 << 0 << 0;
        QTest::newRow("tech data") << MoviePaneTab::TechData << 0 << 1 << 0;
        QTest::newRow("won awards") << MoviePaneTab::WonAwards << 0 << 0 << 1;
    }

    void tabListsAreReadWithTheirTab()
    {
        QFETCH(MoviePaneTab, tab);
        QFETCH(int, cast);
        QFETCH(int, techData);
        QFETCH(int, wonAwards);
        // The connection's statement counter is read before and after, so the difference is
        // exactly the queries ReadMoviePane ran for this call.
        const quint64 before = db().statementCount();
        const MoviePane pane = ReadMoviePane(db(), 11, tab);
        QCOMPARE(pane.cast.size(), cast);
        QCOMPARE(pane.techData.size(), techData);
        QCOMPARE(pane.wonAwards.size(), wonAwards);
        QCOMPARE(pane.crew.size(), 2);
        QCOMPARE(pane.episodes.size(), 2);
        // The record, awards, group, borrower, back cover, crew, episodes and the tab's own list.
        QCOMPARE(db().statementCount() - before, quint64(cast + techData + wonAwards > 0 ? 8 : 7));
    }

    void wonAwardTexts()
    {
        // Movie 11 holds one won award; its year is given as text and its result as the translated
        // award-won word.
        const QList<WonAwardRow> won = ReadWonAwards(db(), 11);
        QCOMPARE(won.size(), 1);
        QCOMPARE(won.at(0).category, QStringLiteral("Best Score"));
        QCOMPARE(won.at(0).yearText, QStringLiteral("1996"));
        QCOMPARE(won.at(0).resultText, GetText(Txt::AwardWon));
        // No year shows none.
        QCOMPARE(ReadWonAwards(db(), 42).value(0).yearText, QString());
    }

    // A medium with three movies lists them in LISTINDEX order; the third position shows the movie
    // at LISTINDEX 3; the media view words an award count of 0.
    void mediumWithThreeMovies()
    {
        // Medium 4 holds three movies; the position passed to ReadMediumMoviePane indexes
        // medium.titles from 0.
        const MediumMovies medium = ReadMediumMovies(db(), 4);
        QVERIFY(medium.found);
        QCOMPARE(medium.titles, QStringList({"First", "Second", "Third"}));
        const MoviePane first = ReadMediumMoviePane(db(), medium, 0, MoviePaneTab::Cast);
        // Position 0 is movie 40, which has no award, so the count is worded as none.
        QCOMPARE(first.movieId, 40.0);
        QCOMPARE(first.awards, GetText(Txt::NoneWord));
        const MoviePane third = ReadMediumMoviePane(db(), medium, 2, MoviePaneTab::Cast);
        QCOMPARE(third.movieId, 42.0);
        QCOMPARE(third.title, QStringLiteral("Third"));
        QCOMPARE(third.awards, QStringLiteral("1"));
        // The loan is the medium's; the media view shows no group.
        const MoviePane heat = ReadMediumMoviePane(db(), ReadMediumMovies(db(), 1), 0, MoviePaneTab::Cast);
        QCOMPARE(heat.lendTo, QStringLiteral("Ann Lender, 555-1234"));
        QCOMPARE(heat.group, QString());
        // Position 3 is past the three titles and gives a pane that is not shown, without failing.
        QCOMPARE(ReadMediumMoviePane(db(), medium, 3, MoviePaneTab::Cast).shown, false);
    }

    void personPane()
    {
        const PersonPane narrator = ReadPersonPane(db(), 104);
        QVERIFY(narrator.shown);
        QCOMPARE(narrator.birthYear, QStringLiteral("1950"));
        // The filmography order is not part of the rule, so the formatted lines are sorted before
        // comparing.
        QStringList lines;
        for (const FilmographyRow &row : narrator.filmography)
            lines << FilmographyTitle(row);
        lines.sort();
        // Person 104 is credited twice on Heat, once without and once with a character, giving two
        // lines.
        QCOMPARE(lines, QStringList({"Heat", "Heat ... Narrator"}));
        QCOMPARE(ReadPersonPane(db(), 101).bio, QStringLiteral("Born in New York."));
    }

    // A record that is gone reads as none: the pane empties.
    void missingRecordsReadAsNone()
    {
        QVERIFY(!ReadMoviePane(db(), 999, MoviePaneTab::Cast).shown);
        QVERIFY(!ReadMediumMovies(db(), 999).found);
        QVERIFY(!ReadPersonPane(db(), 999).shown);
        QVERIFY(ReadFullSizeCovers(db(), 999).front.isEmpty());
        // Reading missing records must raise no message through the test's ui, only empty results.
        QVERIFY(ui->messages.isEmpty());
    }

    void fullSizeCovers()
    {
        const FullSizeCovers covers = ReadFullSizeCovers(db(), 1);
        // The covers are held as encoded image bytes; decoding them checks medium 1's front and
        // back by pixel size.
        QCOMPARE(QImage::fromData(covers.front).size(), QSize(400, 574));
        QCOMPARE(QImage::fromData(covers.back).size(), QSize(300, 430));
    }

    void castPictureFromAnImage()
    {
        // A 60 by 80 solid image is stored for person 102; reading it back and decoding must give
        // the same size.
        QImage picture(60, 80, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(StoreCastPicture(db(), picture, 102));
        QCOMPARE(QImage::fromData(ReadPersonPicture(db(), 102)).size(), QSize(60, 80));
        // Committed: another connection sees it.
        FbConnection other;
        other.setDatabaseName(db().databaseName());
        other.connect();
        other.startTransaction();
        QVERIFY(!FbQuery::scalar(other, QStringLiteral("select PICTURE from PERSON where PERSON_ID = 102")).isNull());
        other.rollback();
        other.disconnect();
        // The temporary file is gone; no picture stores nothing.
        QVERIFY(!QFile::exists(QDir(GetTempFolder()).filePath(QStringLiteral("cast_temp.jpg"))));
        // A null QImage makes StoreCastPicture return false and leaves person 103 with no picture.
        QVERIFY(!StoreCastPicture(db(), QImage(), 103));
        QVERIFY(ReadPersonPicture(db(), 103).isEmpty());
    }
};

RN_TEST_MAIN(TestInfoPane)
#include "tst_infopane.moc"
