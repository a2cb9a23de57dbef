/*
 * Tests batch editing of movie, media and wish-list fields, and moving a movie from one medium to
 * another, against a collection database. init rebuilds the same media, movies and genres before
 * every test and commits them, so each test starts from identical rows. The helpers read query
 * results as lists of strings and build movie edits. Each test runs RunBatchEdit or
 * MoveMovieToMedium and then compares the outcome and the table contents with fixed expected
 * lists. snapshot gathers every column an edit might change, so a refused, stopped or failed run
 * can be shown to leave the data exactly as it was.
 */
#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "editing/GroupEdit.h"
#include "editing/MoveMovie.h"

#include <QStringList>

// Registering both enums with the meta-type system lets them serve as QTest data columns and be
// read back with QFETCH.
Q_DECLARE_METATYPE(BatchValueKind)
Q_DECLARE_METATYPE(BatchValueProblem)

namespace {

// Does a linear search of the fields BatchFields lists for the content, matching the column name
// exactly. An unknown name never returns: qFatal aborts the run, so a misspelled column in a test
// fails at once instead of editing some other field.
const BatchField &fieldOf(BatchContent content, const QString &column)
{
    for (const BatchField &field : BatchFields(content)) {
        if (field.column == column)
            return field;
    }
    qFatal("no batch field %s", qPrintable(column));
}

} // namespace

// Batch editing and moving a movie on a small collection: four media, the first a box set of
// three movies, each movie with a running time, a budget, a certification and a genre.
class TestGroupEdit : public CollectionTest
{
    Q_OBJECT

    QVariant scalar(const QString &sql) { return FbQuery::scalar(db(), sql); }
    void exec(const QString &sql) { FbQuery::execute(db(), sql); }

    // Runs the statement and collects column 0 of each row as text, in the order the query returns
    // them. No rows gives an empty list, and a NULL value becomes an empty string.
    QStringList column(const QString &sql)
    {
        QStringList values;
        FbQuery q(db());
        q.setSql(sql);
        q.open();
        while (q.next())
            values << q.value(0).toString();
        return values;
    }

    // Everything a batch edit or a move may touch, as text, to compare before and after.
    QStringList snapshot()
    {
        // In SQL, concatenating a NULL yields NULL, so every nullable column is wrapped in
        // coalesce to keep one NULL from blanking its whole row. The ORDER BY clauses make two
        // snapshots comparable line by line.
        return column(QStringLiteral("select MOVIE_ID || ':' || MEDIA_ID || ':' || LISTINDEX || ':' || "
                                     "coalesce(MOVIETIME, '') || ':' || coalesce(BUDGET, '') || ':' || "
                                     "coalesce(CERTIFICATION_ID, '') || ':' || coalesce(STUDIO, '') from MOVIE "
                                     "order by MOVIE_ID")) +
               column(QStringLiteral("select MEDIA_ID || ':' || coalesce(DATE_MODIFIED, '') || ':' || "
                                     "coalesce(LOCATION, '') from MEDIA order by MEDIA_ID")) +
               column(QStringLiteral("select MOVIE_ID || ':' || GENRE_ID from GENRE order by MOVIE_ID, GENRE_ID")) +
               column(QStringLiteral("select CERTIFICATION_ID || ':' || NAME from CERTIFICATIONLIST order by 1"));
    }

    // Pairs each movie key with the medium it currently sits on, both as doubles, reading the
    // medium from MOVIE. With the rows from init, id 4 gives {4, 2} and id 2 gives {2, 1}.
    QList<BatchRecord> movies(const QList<int> &ids)
    {
        QList<BatchRecord> records;
        for (const int id : ids)
            records.append(
                {double(id),
                 scalar(QStringLiteral("select MEDIA_ID from MOVIE where MOVIE_ID = %1").arg(id)).toDouble()});
        return records;
    }

    // Only the content, the field and the value are set. addMissingName and keepExistingValues
    // keep their defaults unless a test changes them on the returned copy.
    BatchEdit movieEdit(const QString &columnName, const QString &value)
    {
        BatchEdit edit;
        edit.content = BatchContent::Movies;
        edit.field = fieldOf(BatchContent::Movies, columnName);
        edit.value = value;
        return edit;
    }

private slots:
    // The collection is opened once for the whole class, and init empties and refills its tables
    // before each test.
    void initTestCase() { QVERIFY(openCollection(QStringLiteral("groupedit"))); }

    void cleanupTestCase() { closeCollection(); }

    // Deleting the certification named 'Unrated Here' undoes the name the certification tests may
    // add. Genres 900 to 902 are deleted and inserted again, so the names match the ones the tests
    // look up.
    void init()
    {
        for (const char *table : {"MEDIA", "MEDIA_GFX", "MOVIE", "GENRE", "WANTLIST"})
            exec(QStringLiteral("delete from ") + QLatin1String(table));
        exec(QStringLiteral("delete from CERTIFICATIONLIST where NAME = 'Unrated Here'"));
        exec(QStringLiteral("delete from GENRELIST where GENRE_ID >= 900"));
        exec(QStringLiteral("insert into GENRELIST (GENRE_ID, NAME) values (900, 'Quietude')"));
        exec(QStringLiteral("insert into GENRELIST (GENRE_ID, NAME) values (901, 'Clamour')"));
        exec(QStringLiteral("insert into GENRELIST (GENRE_ID, NAME) values (902, 'Murmur')"));
        for (int media = 1; media <= 4; ++media) {
            exec(QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE, TITLESORT, DATE_MODIFIED) values "
                                "(%1, 'Medium %1', 'Medium %1', '2001-01-01')")
                     .arg(media));
        }
        // Movies 1 to 3 on the box set 1, movie 4 alone on medium 2, medium 3 empty, movie 5 on 4.
        const QList<std::pair<int, int>> placed = {{1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 4}};
        int listIndex = 0;
        for (const auto &[movie, media] : placed) {
            // Movies on box set 1 count up 1, 2, 3. Every other medium holds one movie, so its
            // index restarts at 1. Movie 4 on medium 2, for example, gets LISTINDEX 1.
            listIndex = media == 1 ? listIndex + 1 : 1;
            exec(QStringLiteral("insert into MOVIE (MOVIE_ID, MEDIA_ID, LISTINDEX, TITLE, MOVIETIME, BUDGET, "
                                "CERTIFICATION_ID, STUDIO) values (%1, %2, %3, 'Movie %1', 90, 1000, 1, 'Old')")
                     .arg(movie)
                     .arg(media)
                     .arg(listIndex));
            // Every movie gets genre 901. Movie 2 alone also gets 900, which the genre test relies
            // on to check that an existing link is not doubled.
            exec(QStringLiteral("insert into GENRE (MOVIE_ID, GENRE_ID) values (%1, 901)").arg(movie));
        }
        exec(QStringLiteral("insert into GENRE (MOVIE_ID, GENRE_ID) values (2, 900)"));
        // Committing makes the fresh rows the state that a later rollback in the test returns to.
        db().commitRetaining();
        // Emptying ui->messages means a test sees only the messages raised by its own run.
        ui->messages.clear();
    }

    void valueLiterals_data()
    {
        QTest::addColumn<BatchValueKind>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("separator");
        // The separator column is the decimal separator passed to BatchValueLiteral. Only its
        // first character is used.
        QTest::addColumn<QString>("literal"); // "refused" when there is none

        QTest::newRow("whole number") << BatchValueKind::Integer << " 120 "
                                      << "."
                                      << "120";
        QTest::newRow("negative whole number") << BatchValueKind::Integer << "-3"
                                               << "."
                                               << "-3";
        // An empty integer becomes the literal 0 rather than being refused.
        QTest::newRow("empty whole number is 0") << BatchValueKind::Integer << ""
                                                 << "."
                                                 << "0";
        QTest::newRow("text is no whole number") << BatchValueKind::Integer << "two hours"
                                                 << "."
                                                 << "refused";
        QTest::newRow("fraction is no whole number") << BatchValueKind::Integer << "1,5"
                                                     << ","
                                                     << "refused";
        // 3000000000 is above 2147483647, the largest 32-bit signed value, so it has no integer
        // literal.
        QTest::newRow("beyond 32 bits") << BatchValueKind::Integer << "3000000000"
                                        << "."
                                        << "refused";
        QTest::newRow("decimal comma") << BatchValueKind::Number << "1,5"
                                       << ","
                                       << "1.5";
        // A point is still taken as the decimal mark when the given separator is a comma.
        QTest::newRow("decimal point with a comma locale") << BatchValueKind::Number << "2.25"
                                                           << ","
                                                           << "2.25";
        QTest::newRow("text is no number") << BatchValueKind::Number << "cheap"
                                           << "."
                                           << "refused";
        // Anything after the number makes the whole value invalid, so text cannot add more SQL to
        // the statement.
        QTest::newRow("no SQL through a number") << BatchValueKind::Number << "1, BUDGET = 2"
                                                 << "."
                                                 << "refused";
        // 1e999 is beyond the range of a double, so it is refused rather than written as infinity.
        QTest::newRow("overflow") << BatchValueKind::Number << "1e999"
                                  << "."
                                  << "refused";
        // The value is trimmed, and its apostrophe is doubled inside single quotes, the SQL way of
        // quoting a string.
        QTest::newRow("quoted and trimmed") << BatchValueKind::QuotedText << " O'Hara "
                                            << "."
                                            << "'O''Hara'";
        QTest::newRow("ticked") << BatchValueKind::Flag << "1"
                                << "."
                                << "1";
        QTest::newRow("not ticked") << BatchValueKind::Flag << "0"
                                    << "."
                                    << "0";
    }

    void valueLiterals()
    {
        QFETCH(BatchValueKind, kind);
        QFETCH(QString, value);
        QFETCH(QString, separator);
        QFETCH(QString, literal);
        const std::optional<QString> result = BatchValueLiteral(kind, value, separator.at(0));
        // A refused value is std::nullopt, which value_or turns into the word "refused" so it
        // compares against the data column.
        QCOMPARE(result.value_or(QStringLiteral("refused")), literal);
    }

    // With a comma separator, "1,5" is stored as 1.5 in movies 1, 2 and 4, while movies 3 and 5
    // keep 1000. Movies 1 and 2 share box set 1, so the touched media are 1 and 2. Media 3 and 4
    // keep the init date.
    void numberFieldsWriteEverySelectedRecordAndTouchTheirMedia()
    {
        const BatchResult result = RunBatchEdit(db(), movieEdit(QStringLiteral("BUDGET"), QStringLiteral("1,5")),
                                                movies({1, 2, 4}), QLatin1Char(','));
        QCOMPARE(result.outcome, BatchOutcome::Done);
        QCOMPARE(column(QStringLiteral("select BUDGET from MOVIE order by MOVIE_ID")),
                 QStringList({"1.5", "1.5", "1000", "1.5", "1000"}));
        // The media of the edited movies (box set 1 once, medium 2) were modified today.
        QCOMPARE(column(QStringLiteral("select MEDIA_ID from MEDIA where DATE_MODIFIED = CURRENT_DATE order by 1")),
                 QStringList({"1", "2"}));
    }

    // Runs of keys are named as ranges: a record whose key lies between two selected ones but is
    // not selected itself keeps its value.
    void aRecordBetweenSelectedKeysIsLeftAlone()
    {
        // MOVIE_ID takes fractions here, so 2.5 sorts between the selected keys 2 and 3.
        exec(QStringLiteral("insert into MOVIE (MOVIE_ID, MEDIA_ID, LISTINDEX, TITLE, STUDIO) values "
                            "(2.5, 2, 2, 'Between', 'Old')"));
        const BatchResult result = RunBatchEdit(db(), movieEdit(QStringLiteral("STUDIO"), QStringLiteral("New")),
                                                movies({3, 1, 2, 5}), QLatin1Char('.'));
        QCOMPARE(result.outcome, BatchOutcome::Done);
        // In key order 1, 2, 2.5, 3, 4, 5, only 2.5 and the unselected 4 stay 'Old'. The selection
        // was given unsorted as 3, 1, 2, 5.
        QCOMPARE(column(QStringLiteral("select STUDIO from MOVIE order by MOVIE_ID")),
                 QStringList({"New", "New", "Old", "New", "Old", "New"}));
    }

    // Text that is no number would store 0 in every selected movie: refused before anything is
    // written, as is a certification that is not in the list (never -1).
    void valuesThatCannotBeWrittenChangeNothing_data()
    {
        QTest::addColumn<QString>("columnName");
        QTest::addColumn<QString>("value");
        QTest::addColumn<BatchValueProblem>("problem");

        QTest::newRow("running time in words") << "MOVIETIME"
                                               << "ninety" << BatchValueProblem::NotANumber;
        QTest::newRow("budget in words") << "BUDGET"
                                         << "a lot" << BatchValueProblem::NotANumber;
        QTest::newRow("disc number in words") << "DISCNO"
                                              << "first" << BatchValueProblem::NotANumber;
        QTest::newRow("certification not in the list") << "CERTIFICATION_ID"
                                                       << "Unrated Here" << BatchValueProblem::NameNotInList;
        // A blank value means no list entry was chosen, and it is reported apart from a name that
        // is missing from the list.
        QTest::newRow("no certification chosen") << "CERTIFICATION_ID"
                                                 << " " << BatchValueProblem::NoListChoice;
    }

    void valuesThatCannotBeWrittenChangeNothing()
    {
        QFETCH(QString, columnName);
        QFETCH(QString, value);
        QFETCH(BatchValueProblem, problem);
        const QStringList before = snapshot();
        bool ran = false;
        // The progress callback only records that it was called. Refusal has to happen before the
        // first record, so it must never run.
        const BatchResult result =
            RunBatchEdit(db(), movieEdit(columnName, value), movies({1, 2, 3, 4, 5}), QLatin1Char('.'), [&](int) {
                ran = true;
                return true;
            });
        QCOMPARE(result.outcome, BatchOutcome::Refused);
        QCOMPARE(result.problem, problem);
        QVERIFY(!ran);
        QCOMPARE(snapshot(), before);
    }

    void aCertificationNotInTheListIsAddedWhenAskedFor()
    {
        // With addMissingName set, the name that is not yet in CERTIFICATIONLIST is added there
        // instead of refusing the edit.
        BatchEdit edit = movieEdit(QStringLiteral("CERTIFICATION_ID"), QStringLiteral("unrated here"));
        edit.addMissingName = true;
        QCOMPARE(RunBatchEdit(db(), edit, movies({1, 5}), QLatin1Char('.')).outcome, BatchOutcome::Done);
        const QVariant key = scalar(QStringLiteral("select CERTIFICATION_ID from CERTIFICATIONLIST where NAME = "
                                                   "'Unrated Here'"));
        QVERIFY(!key.isNull());
        QVERIFY(key.toInt() >= 0);
        // Only movies 1 and 5 point at the new key; the rest keep certification 1 from init.
        QCOMPARE(column(QStringLiteral("select CERTIFICATION_ID from MOVIE order by MOVIE_ID")),
                 QStringList({key.toString(), "1", "1", "1", key.toString()}));
    }

    void genreKeepsOrReplacesTheOtherGenres_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QStringList>("links");

        // Movie 2 has the genre already and gets it once; movie 3 is not selected.
        QTest::newRow("keep existing values")
            << true << QStringList({"1:900", "1:901", "2:900", "2:901", "3:901", "4:900", "4:901", "5:901"});
        // Replacing leaves each selected movie only genre 900, so movie 1's and movie 4's 901
        // links go. Movies 3 and 5 keep 901.
        QTest::newRow("replace them") << false << QStringList({"1:900", "2:900", "3:901", "4:900", "5:901"});
    }

    void genreKeepsOrReplacesTheOtherGenres()
    {
        QFETCH(bool, keep);
        QFETCH(QStringList, links);
        // The lowercase name still resolves to 'Quietude', key 900, as the expected links show.
        BatchEdit edit = movieEdit(QStringLiteral("GENRE_ID"), QStringLiteral("quietude"));
        edit.keepExistingValues = keep;
        QCOMPARE(RunBatchEdit(db(), edit, movies({1, 2, 4}), QLatin1Char('.')).outcome, BatchOutcome::Done);
        // MOVIE_ID is cast to integer so the key prints as a whole number in the expected strings.
        QCOMPARE(column(QStringLiteral("select cast(MOVIE_ID as integer) || ':' || GENRE_ID from GENRE "
                                       "order by MOVIE_ID, GENRE_ID")),
                 links);
    }

    // Stopped after some records were written, or failing on a value the column cannot hold, the
    // run leaves every record as it was, a name it added to a list included.
    void aStoppedOrFailedRunChangesNoRecord()
    {
        const QStringList before = snapshot();
        BatchEdit edit = movieEdit(QStringLiteral("CERTIFICATION_ID"), QStringLiteral("Unrated Here"));
        edit.addMissingName = true;
        QList<int> progress;
        const BatchResult stopped = RunBatchEdit(
            db(), edit, movies({1, 2, 3, 4, 5}), QLatin1Char('.'),
            [&](int done) {
                progress << done;
                // The callback returns true after records 1 and 2 and false at 3, so the run stops
                // there and progress holds exactly {1, 2, 3}.
                return done < 3;
            },
            1);
        QCOMPARE(stopped.outcome, BatchOutcome::Stopped);
        QCOMPARE(progress, QList<int>({1, 2, 3}));
        // snapshot includes CERTIFICATIONLIST, so this also shows that the added 'Unrated Here'
        // name was undone along with the written records.
        QCOMPARE(snapshot(), before);

        // The 81-character studio is a value the column cannot hold. The empty {} means no
        // progress callback is passed.
        const BatchResult failed =
            RunBatchEdit(db(), movieEdit(QStringLiteral("STUDIO"), QString(81, QLatin1Char('x'))),
                         movies({1, 2, 3, 4, 5}), QLatin1Char('.'), {}, 2);
        QCOMPARE(failed.outcome, BatchOutcome::Failed);
        // A failed run reports a non-empty error text as well as the Failed outcome.
        QVERIFY(!failed.error.isEmpty());
        QCOMPARE(snapshot(), before);
    }

    void mediaAndWishListFields()
    {
        exec(QStringLiteral("insert into WANTLIST (AUTOINDEX, PRIORITY, TITLE, COMMENT, DATE_MODIFIED) values "
                            "(7, 1, 'Wanted', 'old', '2001-01-01')"));
        exec(QStringLiteral("insert into WANTLIST (AUTOINDEX, PRIORITY, TITLE, COMMENT, DATE_MODIFIED) values "
                            "(8, 1, 'Wanted too', 'old', '2001-01-01')"));
        db().commitRetaining();
        BatchEdit wish;
        wish.content = BatchContent::WishList;
        wish.field = fieldOf(BatchContent::WishList, QStringLiteral("COMMENT"));
        wish.value = QStringLiteral("ask for it");
        // Only wish 7 is selected, so only its comment changes and only its date becomes today.
        // Wish 8 stays 'old' with the init date.
        QCOMPARE(RunBatchEdit(db(), wish, {{7, -1}}, QLatin1Char('.')).outcome, BatchOutcome::Done);
        QCOMPARE(column(QStringLiteral("select COMMENT || ':' || case when DATE_MODIFIED = CURRENT_DATE then "
                                       "'today' else 'older' end from WANTLIST order by AUTOINDEX")),
                 QStringList({"ask for it:today", "old:older"}));

        BatchEdit media;
        media.content = BatchContent::Media;
        media.field = fieldOf(BatchContent::Media, QStringLiteral("LOCATION"));
        media.value = QStringLiteral("Attic");
        // Media 2 and 3 get the location, each record giving the medium key twice. Media 1 and 4
        // keep NULL, which shows as '-'.
        QCOMPARE(RunBatchEdit(db(), media, {{2, 2}, {3, 3}}, QLatin1Char('.')).outcome, BatchOutcome::Done);
        QCOMPARE(column(QStringLiteral("select coalesce(LOCATION, '-') from MEDIA order by MEDIA_ID")),
                 QStringList({"-", "Attic", "Attic", "-"}));
    }

    void moveMovie_data()
    {
        QTest::addColumn<int>("movie");
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("deleteSourceIfEmpty");
        QTest::addColumn<QStringList>("placesAfter"); // MOVIE_ID:MEDIA_ID:LISTINDEX
        QTest::addColumn<QStringList>("mediaAfter");

        // Movie 2 joins medium 2 after movie 4 as index 2, and movie 3 on the box set closes the
        // gap, going from 3 to 2.
        QTest::newRow("second of three to a medium with one")
            << 2 << 1 << 2 << false << QStringList({"1:1:1", "2:2:2", "3:1:2", "4:2:1", "5:4:1"})
            << QStringList({"1", "2", "3", "4"});
        // Although deleteSourceIfEmpty is set, the box set still holds movies 2 and 3, so medium 1
        // stays.
        QTest::newRow("into an empty medium")
            << 1 << 1 << 3 << true << QStringList({"1:3:1", "2:1:1", "3:1:2", "4:2:1", "5:4:1"})
            << QStringList({"1", "2", "3", "4"});
        // Medium 2 is left empty and the flag is set, so it is deleted. Movie 4 becomes the fourth
        // movie on the box set.
        QTest::newRow("the only movie, source deleted")
            << 4 << 2 << 1 << true << QStringList({"1:1:1", "2:1:2", "3:1:3", "4:1:4", "5:4:1"})
            << QStringList({"1", "3", "4"});
        QTest::newRow("the only movie, source kept")
            << 5 << 4 << 2 << false << QStringList({"1:1:1", "2:1:2", "3:1:3", "4:2:1", "5:2:2"})
            << QStringList({"1", "2", "3", "4"});
        // Moving within the same medium puts movie 1 last, at index 3. Movies 2 and 3 shift down
        // to 1 and 2, and the medium is not deleted.
        QTest::newRow("onto its own medium it becomes the last")
            << 1 << 1 << 1 << true << QStringList({"1:1:3", "2:1:1", "3:1:2", "4:2:1", "5:4:1"})
            << QStringList({"1", "2", "3", "4"});
    }

    void moveMovie()
    {
        QFETCH(int, movie);
        QFETCH(int, source);
        QFETCH(int, target);
        QFETCH(bool, deleteSourceIfEmpty);
        QFETCH(QStringList, placesAfter);
        QFETCH(QStringList, mediaAfter);
        QString error;
        // QVERIFY2 prints the error text the move reports if it fails.
        QVERIFY2(MoveMovieToMedium(db(), {double(movie), double(source), double(target), deleteSourceIfEmpty}, &error),
                 qPrintable(error));
        db().rollbackRetaining(); // the move committed itself
        QCOMPARE(
            column(QStringLiteral(
                "select cast(MOVIE_ID as integer) || ':' || cast(MEDIA_ID as integer) || ':' || LISTINDEX from MOVIE "
                "order by MOVIE_ID")),
            placesAfter);
        QCOMPARE(column(QStringLiteral("select MEDIA_ID from MEDIA order by MEDIA_ID")), mediaAfter);
    }

    void moveTargetListNamesTheMediaType()
    {
        // Medium 2 gets the smallest existing media type and sequence number 12, so its row in the
        // target list has a type to show.
        exec(QStringLiteral("update MEDIA set MEDIATYPE_ID = (select min(MEDIATYPE_ID) from MEDIATYPE), "
                            "SEQNUMBER = 12 where MEDIA_ID = 2"));
        FbQuery q(db());
        q.setSql(MoveTargetListSql());
        q.open();
        QStringList titles;
        while (q.next()) {
            titles << q.value(QStringLiteral("TITLE")).toString();
            if (q.value(QStringLiteral("MEDIA_ID")).toInt() == 2) {
                QVERIFY(!q.value(QStringLiteral("MEDIATYPE_TEXT")).toString().isEmpty());
                QCOMPARE(q.value(QStringLiteral("SEQNUMBER")).toInt(), 12);
            }
        }
        // All four media are listed in title order, including medium 3, which holds no movie.
        QCOMPARE(titles, QStringList({"Medium 1", "Medium 2", "Medium 3", "Medium 4"}));
        // Rolling back discards the uncommitted type and sequence change to medium 2.
        db().rollbackRetaining();
    }
};

RN_TEST_MAIN(TestGroupEdit)
#include "tst_groupedit.moc"
