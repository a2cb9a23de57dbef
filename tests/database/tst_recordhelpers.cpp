/*
 * Runs the record helpers against a scratch database that initTestCase creates once. Before each
 * test function and each data row, init empties the media, movie, person and detail tables and
 * clears the recorded messages. addEntry builds a medium with one movie and one row in each table
 * of detailRows, and detailRowsOf counts those rows back for one movie, so the cleanup tests can
 * check what was removed. Lookup tables such as GENRELIST, KEYWORDLIST, MOVIEGROUP,
 * CERTIFICATIONLIST and SORT_OMIT are not emptied by init, so tests that add rows to them delete
 * those rows at their end.
 */
#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/DbUpgrade.h"
#include "database/FbQuery.h"
#include "database/RecordHelpers.h"
#include "database/SortTitles.h"

namespace {

// The detail tables of a movie, each with the columns a minimal row needs: {movie} is the movie,
// {cast} the person of the cast row, {award} the person of the award recipient row.
const QList<QPair<QString, QString>> detailRows = {
    {QStringLiteral("CASTCREW"),
     QStringLiteral("(MOVIE_ID, PERSON_ID, ROLE_ID, LISTINDEX) values ({movie}, {cast}, 0, 1)")},
    {QStringLiteral("FEATURES"), QStringLiteral("(MOVIE_ID, AUTOINDEX, NAME) values ({movie}, 1, 'Trailer')")},
    {QStringLiteral("FORMAT"), QStringLiteral("(MOVIE_ID, FORMAT_ID) values ({movie}, 1)")},
    {QStringLiteral("GENRE"), QStringLiteral("(MOVIE_ID, GENRE_ID) values ({movie}, 1)")},
    {QStringLiteral("LANGUAGE"), QStringLiteral("(MOVIE_ID, LANGUAGE_ID, AUDIOFORMAT_ID) values ({movie}, 1, 1)")},
    {QStringLiteral("SUBTITLES"), QStringLiteral("(MOVIE_ID, LANGUAGE_ID) values ({movie}, 1)")},
    {QStringLiteral("TVSERIES"), QStringLiteral("(TVSERIES_ID, MOVIE_ID, EPISODE) values ({movie}, {movie}, 1)")},
    {QStringLiteral("MOVIEFILES"), QStringLiteral("(MOVIE_ID, LISTINDEX, FILEPATH) values ({movie}, 1, 'a.avi')")},
    {QStringLiteral("FILMINGLOCATION"), QStringLiteral("(MOVIE_ID, AUTOINDEX, NAME) values ({movie}, 1, 'Rome')")},
    {QStringLiteral("MOVIEAWARDS_PERSON"),
     QStringLiteral("(MOVIE_ID, AUTOINDEX, PERSON_ID) values ({movie}, 1, {award})")},
    {QStringLiteral("MOVIEAWARDS"),
     QStringLiteral("(MOVIE_ID, AUTOINDEX, NAME, RESULT) values ({movie}, 1, 'Oscar', 1)")},
    {QStringLiteral("TECHNICALDATA"), QStringLiteral("(MOVIE_ID, AUTOINDEX, DATAVALUE) values ({movie}, 1, '1:85')")},
    {QStringLiteral("KEYWORD"), QStringLiteral("(MOVIE_ID, KEYWORD_ID) values ({movie}, 1)")},
    {QStringLiteral("SOUNDTRACK"), QStringLiteral("(MOVIE_ID, AUTOINDEX, TITLE) values ({movie}, 1, 'Theme')")},
};

} // namespace

class TestRecordHelpers : public QObject
{
    Q_OBJECT

    RecordingUserInterface ui;
    TDM1 dm;

    // Runs a statement on dm.MainConnection without reading a result; tests use it to set up and
    // remove rows.
    void sql(const QString &statement) { FbQuery::execute(dm.MainConnection, statement); }
    // Unlike the other two wrappers, this passes no connection: CountRows takes only the select.
    int count(const QString &select) { return CountRows(select); }
    QVariant scalar(const QString &select) { return FbQuery::scalar(dm.MainConnection, select); }

    // A medium with one movie and a row in every detail table; the cast row and the award
    // recipient name the given persons.
    void addEntry(int mediaId, int movieId, int castPerson, int awardPerson)
    {
        // Both %1 markers take mediaId, so medium 3 gets the title 'Medium 3'.
        sql(QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE) values (%1, 'Medium %1')").arg(mediaId));
        // The graphics row shares the medium's id; the cleanup tests check that it goes with the
        // medium.
        sql(QStringLiteral("insert into MEDIA_GFX (MEDIA_ID) values (%1)").arg(mediaId));
        // Chained arg calls fill %1 first and then %2: addEntry(3, 30, …) gives MEDIA_ID 3,
        // MOVIE_ID 30 and the title 'Movie 30'.
        sql(QStringLiteral("insert into MOVIE (MEDIA_ID, MOVIE_ID, TITLE) values (%1, %2, 'Movie %2')")
                .arg(mediaId)
                .arg(movieId));
        // Writes one row per detail table. With movieId 20, castPerson 101 and awardPerson 103,
        // the CASTCREW template becomes "(MOVIE_ID, PERSON_ID, ROLE_ID, LISTINDEX) values (20,
        // 101, 0, 1)".
        for (const auto &[table, values] : detailRows) {
            // The template is a const reference, so it is copied before the placeholders are
            // replaced in place.
            QString row = values;
            // replace changes every occurrence and returns the string, so the calls chain;
            // TVSERIES gets the movie id in both of its id columns.
            row.replace(QStringLiteral("{movie}"), QString::number(movieId))
                .replace(QStringLiteral("{cast}"), QString::number(castPerson))
                .replace(QStringLiteral("{award}"), QString::number(awardPerson));
            sql(QStringLiteral("insert into %1 ").arg(table) + row);
        }
    }

    // Because addEntry writes exactly one row per table, a fresh entry counts detailRows.size(),
    // which is 14. An entry whose details were all removed counts 0.
    int detailRowsOf(int movieId)
    {
        int rows = 0;
        for (const auto &detail : detailRows)
            rows += count(QStringLiteral("select * from %1 where MOVIE_ID = %2").arg(detail.first).arg(movieId));
        return rows;
    }

private slots:
    void initTestCase()
    {
        // PrepareTestCase must succeed before the database is created; a failed QVERIFY stops
        // initTestCase, and with it the whole run.
        QVERIFY(PrepareTestCase());
        // Creates the database file named from "helpers" once for the whole run; the rows that
        // later tests expect in the lookup tables come from this creation.
        QVERIFY(dm.CreateRNZDB(TestDatabasePath(QStringLiteral("helpers")), false, true, false));
    }

    void init()
    {
        // Tables are emptied on every run of init, including before each data row, so data-driven
        // tests can reuse the same keys such as MEDIA_ID 1 to 6.
        for (const char *table : {"MEDIA", "MEDIA_GFX", "MOVIE", "PERSON"})
            sql(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        for (const auto &detail : detailRows)
            sql(QStringLiteral("delete from %1").arg(detail.first));
        // The recording interface is cleared here too, so no test sees messages left by an earlier
        // one.
        ui.messages.clear();
    }

    // The helpers work on the connection they are given, not on the data module's: another
    // attachment does not see what the main transaction has not committed, and a connection
    // that is not open fails quietly.
    void helpersWorkOnTheConnectionTheyAreGiven()
    {
        // This row is written but not committed, so only the main connection can see it.
        sql(QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE) values (900000, 'Pending')"));
        // A second connection to the same database file, with its own transaction.
        FbConnection other;
        other.setDatabaseName(dm.MainConnection.databaseName());
        other.connect();
        other.startTransaction();
        const double ours = NextKey(dm.MainConnection, QStringLiteral("MEDIA"), QStringLiteral("MEDIA_ID"));
        const double theirs = NextKey(other, QStringLiteral("MEDIA"), QStringLiteral("MEDIA_ID"));
        // Only the sign and the difference of the two keys are checked, not their values.
        QVERIFY(ours > 0 && theirs > 0 && ours != theirs);
        // The uncommitted 'Pending' row is invisible here, so the lookup gives the empty string.
        QCOMPARE(LookupValue(other, QStringLiteral("MEDIA"), QStringLiteral("MEDIA_ID"), QStringLiteral("TITLE"),
                             QStringLiteral("900000")),
                 QString());
        // The transaction is rolled back before the disconnect, so this connection leaves nothing
        // behind.
        other.rollback();
        other.disconnect();

        // Never connected; each helper below must fail on it without throwing.
        FbConnection closed;
        QCOMPARE(NextKey(closed, QStringLiteral("MEDIA"), QStringLiteral("MEDIA_ID")), -1.0);
        QVERIFY(!DeleteRows(closed, QStringLiteral("MEDIA"), QStringLiteral("MEDIA_ID"), QStringLiteral("900000")));
        // The failed delete on the closed connection left the pending row in place.
        QCOMPARE(LookupValue(dm.MainConnection, QStringLiteral("MEDIA"), QStringLiteral("MEDIA_ID"),
                             QStringLiteral("TITLE"), QStringLiteral("900000")),
                 QStringLiteral("Pending"));
    }

    // Keys come from the table's generator, which the open sets past the largest key; a key that a
    // row written meanwhile has is skipped.
    void nextKeyFollowsTheLargestKey()
    {
        // MOVIEGROUP is empty at this point, so its first key is 1.
        QCOMPARE(NextKeyInt(dm.MainConnection, QStringLiteral("MOVIEGROUP"), QStringLiteral("GROUP_ID")), 1);
        for (int key : {1, 2, 7})
            sql(QStringLiteral("insert into MEDIA (MEDIA_ID) values (%1)").arg(key));
        // After the inserts, EnsureKeyGenerators brings the generator up to the largest key, 7, so
        // the next key is 8 and not 3, which is the first gap.
        EnsureKeyGenerators(dm.MainConnection);
        QCOMPARE(NextKey(dm.MainConnection, QStringLiteral("MEDIA"), QStringLiteral("MEDIA_ID")), 8.0);
        // Each call takes a new value from the generator, so the integer variant now returns 9.
        QCOMPARE(NextKeyInt(dm.MainConnection, QStringLiteral("MEDIA"), QStringLiteral("MEDIA_ID")), 9);
        for (int key : {10, 11})
            sql(QStringLiteral("insert into MEDIA (MEDIA_ID) values (%1)").arg(key));
        // Rows 10 and 11 were written without the generator, so it would hand out 10 next; both 10
        // and 11 are skipped and 12 comes back.
        QCOMPARE(NextKey(dm.MainConnection, QStringLiteral("MEDIA"), QStringLiteral("MEDIA_ID")), 12.0);
        // An unknown table or column gives -1, or -1.0 for the double variant, instead of
        // throwing.
        QCOMPARE(NextKey(dm.MainConnection, QStringLiteral("NO_SUCH_TABLE"), QStringLiteral("ID")), -1.0);
        QCOMPARE(NextKeyInt(dm.MainConnection, QStringLiteral("MEDIA"), QStringLiteral("NO_SUCH_COLUMN")), -1);
    }

    void nextKeyRefusesKeysAFloatColumnCannotHold()
    {
        // 16777215 is 2^24 − 1. From 2^24 on, a single-precision float can no longer hold every
        // integer.
        sql(QStringLiteral("insert into MEDIA (MEDIA_ID) values (16777215)"));
        EnsureKeyGenerators(dm.MainConnection);
        QCOMPARE(NextKey(dm.MainConnection, QStringLiteral("MEDIA"), QStringLiteral("MEDIA_ID")), 16777216.0);
        sql(QStringLiteral("insert into MEDIA (MEDIA_ID) values (16777216)"));
        // 16777217 would be stored as 16777216 again: the new row would take over the last one's key.
        QVERIFY_THROWS_EXCEPTION(KeyRangeError,
                                 NextKey(dm.MainConnection, QStringLiteral("MEDIA"), QStringLiteral("MEDIA_ID")));
        // An integer column has room beyond it.
        sql(QStringLiteral("insert into MOVIEGROUP (GROUP_ID, NAME) values (16777216, 'Big')"));
        // The generator is brought up again after the direct insert, so the key after 16777216 is
        // 16777217 in this integer column.
        EnsureKeyGenerators(dm.MainConnection);
        QCOMPARE(NextKeyInt(dm.MainConnection, QStringLiteral("MOVIEGROUP"), QStringLiteral("GROUP_ID")), 16777217);
        // MOVIEGROUP is not emptied by init, so the 'Big' row is removed here.
        sql(QStringLiteral("delete from MOVIEGROUP"));
    }

    void lookupsMatchNamesInAnyCase()
    {
        // GENRELIST is filled when the database is created; 'Sci-Fi' has the id 8 there, as the
        // reverse lookup below confirms.
        QCOMPARE(LookupId(dm.MainConnection, QStringLiteral("GENRELIST"), QStringLiteral("GENRE_ID"),
                          QStringLiteral("sci-fi")),
                 8);
        QCOMPARE(LookupId(dm.MainConnection, QStringLiteral("GENRELIST"), QStringLiteral("GENRE_ID"),
                          QStringLiteral("SCI-FI")),
                 8);
        // A blank name matches nothing and gives -1.
        QCOMPARE(
            LookupId(dm.MainConnection, QStringLiteral("GENRELIST"), QStringLiteral("GENRE_ID"), QStringLiteral("  ")),
            -1);
        QCOMPARE(LookupId(dm.MainConnection, QStringLiteral("GENRELIST"), QStringLiteral("GENRE_ID"),
                          QStringLiteral("Space Opera")),
                 -1);
        // A name holding a quote gives -1 as a plain miss, not a failed statement.
        QCOMPARE(LookupId(dm.MainConnection, QStringLiteral("GENRELIST"), QStringLiteral("GENRE_ID"),
                          QStringLiteral("it's")),
                 -1);
        QCOMPARE(LookupValue(dm.MainConnection, QStringLiteral("GENRELIST"), QStringLiteral("GENRE_ID"),
                             QStringLiteral("NAME"), QStringLiteral("8")),
                 QStringLiteral("Sci-Fi"));
        // Empty results stand for failure here: a blank key and an unknown key column both give an
        // empty string.
        QCOMPARE(LookupValue(dm.MainConnection, QStringLiteral("GENRELIST"), QStringLiteral("GENRE_ID"),
                             QStringLiteral("NAME"), QStringLiteral(" ")),
                 QString());
        QCOMPARE(LookupValue(dm.MainConnection, QStringLiteral("GENRELIST"), QStringLiteral("NO_SUCH"),
                             QStringLiteral("NAME"), QStringLiteral("8")),
                 QString());
    }

    void newLookupNamesAreCapitalisedOnce()
    {
        // The new name is stored with each word capitalised: "science fiction" becomes "Science
        // Fiction".
        const int next = AddLookupIfMissing(dm.MainConnection, QStringLiteral("GENRELIST"), QStringLiteral("GENRE_ID"),
                                            QStringLiteral("science fiction"));
        QVERIFY(next > 0);
        QCOMPARE(scalar(QStringLiteral("select NAME from GENRELIST where GENRE_ID = %1").arg(next)).toString(),
                 QStringLiteral("Science Fiction"));
        // The lookup ignores letter case, so the same name in capitals returns the existing id and
        // adds no second row.
        QCOMPARE(AddLookupIfMissing(dm.MainConnection, QStringLiteral("GENRELIST"), QStringLiteral("GENRE_ID"),
                                    QStringLiteral("SCIENCE FICTION")),
                 next);
        QCOMPARE(
            AddLookupIfMissing(dm.MainConnection, QStringLiteral("GENRELIST"), QStringLiteral("GENRE_ID"), QString()),
            -1);
        QCOMPARE(count(QStringLiteral("select * from GENRELIST where lower(NAME) = 'science fiction'")), 1);
        // The add took its key from the generator, so the next key is one past it.
        QCOMPARE(NextKey(dm.MainConnection, QStringLiteral("GENRELIST"), QStringLiteral("GENRE_ID")), double(next + 1));
        // A name with a quote is stored and found like any other.
        const int quoted = AddLookupIfMissing(dm.MainConnection, QStringLiteral("KEYWORDLIST"),
                                              QStringLiteral("KEYWORD_ID"), QStringLiteral("o'brien"));
        // Only a non-negative key is checked, because the keyword table may already hold rows.
        QVERIFY(quoted >= 0);
        QCOMPARE(LookupId(dm.MainConnection, QStringLiteral("KEYWORDLIST"), QStringLiteral("KEYWORD_ID"),
                          QStringLiteral("O'BRIEN")),
                 quoted);
        sql(QStringLiteral("delete from GENRELIST where GENRE_ID = %1").arg(next));
        sql(QStringLiteral("delete from KEYWORDLIST where KEYWORD_ID = %1").arg(quoted));
    }

    void linkRowsAndRowDeletes()
    {
        // 'drama' resolves to GENRE_ID 4, as the count below shows.
        AddLinkRow(dm.MainConnection, QStringLiteral("GENRE"), QStringLiteral("GENRELIST"), QStringLiteral("GENRE_ID"),
                   QStringLiteral("drama"), 5);
        // An unknown name does not stop the link: it is written with GENRE_ID -1.
        AddLinkRow(dm.MainConnection, QStringLiteral("GENRE"), QStringLiteral("GENRELIST"), QStringLiteral("GENRE_ID"),
                   QStringLiteral("no such genre"), 5);
        // The same link again breaks the key of GENRE: ignored.
        AddLinkRow(dm.MainConnection, QStringLiteral("GENRE"), QStringLiteral("GENRELIST"), QStringLiteral("GENRE_ID"),
                   QStringLiteral("Drama"), 5);
        QCOMPARE(count(QStringLiteral("select * from GENRE where MOVIE_ID = 5 and GENRE_ID = 4")), 1);
        QCOMPARE(count(QStringLiteral("select * from GENRE where MOVIE_ID = 5 and GENRE_ID = -1")), 1);
        // SqlKey(5) is the key that selects every GENRE row of movie 5, the link to 4 as well as
        // the one to -1.
        QVERIFY(DeleteRows(dm.MainConnection, QStringLiteral("GENRE"), QStringLiteral("MOVIE_ID"), SqlKey(5)));
        QCOMPARE(count(QStringLiteral("select * from GENRE")), 0);
        // A statement on an unknown column makes DeleteRows return false.
        QVERIFY(!DeleteRows(dm.MainConnection, QStringLiteral("GENRE"), QStringLiteral("NO_SUCH_COLUMN"),
                            QStringLiteral("5")));
    }

    void mediumOfAMovie()
    {
        addEntry(3, 30, 1, 1);
        // The medium id comes back as a double; a movie that does not exist gives -1.0.
        QCOMPARE(MediaIdOfMovie(dm.MainConnection, 30), 3.0);
        QCOMPARE(MediaIdOfMovie(dm.MainConnection, 31), -1.0);
        // On a freshly created database the stored thumbnail size is 12.
        QCOMPARE(ReadThumbnailSize(dm.MainConnection), 12);
        // Each size number maps to a fixed pixel box; 14 gives exactly twice the box of 13.
        QCOMPARE(ThumbnailMaxSize(13), QSize(200, 287));
        QCOMPARE(ThumbnailMaxSize(14), QSize(400, 574));
    }

    void nextFreeSeqNumberFindsTheFirstGap_data()
    {
        // The rows written by the test hold the sequence numbers 1, 2, 3, 3 and 5, plus one medium
        // without a number.
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("expected");
        // From 1: 1, 2 and 3 are taken and 4 is free. A start of 5 finds 5 taken and returns 6. A
        // minimum of 5 lifts the start of 1 to 5, which again gives 6. A negative minimum does not
        // return 0 or a lower number: the result is still 4.
        QTest::newRow("from 1") << 1 << 1 << 4;
        QTest::newRow("start in the gap") << 1 << 4 << 4;
        QTest::newRow("start after the gap") << 1 << 5 << 6;
        QTest::newRow("minimum above start") << 5 << 1 << 6;
        QTest::newRow("negative minimum") << -3 << -7 << 4;
    }

    void nextFreeSeqNumberFindsTheFirstGap()
    {
        QFETCH(int, minimum);
        QFETCH(int, start);
        QFETCH(int, expected);
        int key = 1;
        for (int number : {1, 2, 3, 3, 5})
            sql(QStringLiteral("insert into MEDIA (MEDIA_ID, SEQNUMBER) values (%1, %2)").arg(key++).arg(number));
        // MEDIA_ID 6 has no sequence number and must not count as taken.
        sql(QStringLiteral("insert into MEDIA (MEDIA_ID) values (%1)").arg(key));
        // The minimum is a setting shared across the run, so each data row sets its own before the
        // call.
        SetMinimumAutoCounter(minimum);
        QCOMPARE(NextFreeSeqNumber(dm.MainConnection, start), expected);
    }

    void clearTrashPostsRemovesWhatLostItsParent()
    {
        // Person 100 is both the cast and the award recipient of movie 10. Movie 20 uses 101 for
        // its cast row and 103 for its award recipient, and 102 is used by no movie.
        addEntry(1, 10, 100, 100);
        addEntry(2, 20, 101, 103);
        sql(QStringLiteral("insert into PERSON (PERSON_ID, NAME) values (100, 'Only in movie 10')"));
        sql(QStringLiteral("insert into PERSON (PERSON_ID, NAME) values (101, 'Cast of movie 20')"));
        sql(QStringLiteral("insert into PERSON (PERSON_ID, NAME) values (102, 'Nowhere')"));
        sql(QStringLiteral("insert into PERSON (PERSON_ID, NAME) values (103, 'Award of movie 20')"));
        const int detailsOf20 = detailRowsOf(20);
        QCOMPARE(detailsOf20, detailRows.size());

        // Deleting only the medium leaves movie 10, its graphics row and its details without a
        // parent.
        sql(QStringLiteral("delete from MEDIA where MEDIA_ID = 1"));
        // With false, the orphans of medium 1 are removed but persons stay: all four remain, even
        // those that are no longer referenced.
        QVERIFY(ClearTrashPosts(dm.MainConnection, false));
        QCOMPARE(count(QStringLiteral("select * from MOVIE where MOVIE_ID = 10")), 0);
        QCOMPARE(count(QStringLiteral("select * from MEDIA_GFX where MEDIA_ID = 1")), 0);
        QCOMPARE(detailRowsOf(10), 0);
        QCOMPARE(detailRowsOf(20), detailsOf20);
        QCOMPARE(count(QStringLiteral("select * from PERSON")), 4);

        // With true, persons referenced by no movie detail go as well. 100 lost its last
        // references in the step above, and 102 never had any; 101 and 103 remain because movie 20
        // still names them.
        QVERIFY(ClearTrashPosts(dm.MainConnection, true));
        QCOMPARE(count(QStringLiteral("select * from PERSON where PERSON_ID in (101, 103)")), 2);
        QCOMPARE(count(QStringLiteral("select * from PERSON")), 2);
    }

    void clearTrashPostsWaitsWhileAnEntryIsBeingMade()
    {
        addEntry(2, 20, 101, 101);
        // A medium with MEDIA_ID -1 marks an entry that is still being made. While it exists,
        // ClearTrashPosts returns true but leaves the orphans of medium 2 in place.
        sql(QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE) values (-1, 'being made')"));
        sql(QStringLiteral("delete from MEDIA where MEDIA_ID = 2"));
        QVERIFY(ClearTrashPosts(dm.MainConnection, false));
        QCOMPARE(count(QStringLiteral("select * from MOVIE where MOVIE_ID = 20")), 1);
        QCOMPARE(count(QStringLiteral("select * from MEDIA_GFX where MEDIA_ID = 2")), 1);
        QCOMPARE(detailRowsOf(20), detailRows.size());

        // Once the marker medium is gone, the same call removes movie 20 and all of its details.
        sql(QStringLiteral("delete from MEDIA where MEDIA_ID = -1"));
        QVERIFY(ClearTrashPosts(dm.MainConnection, false));
        QCOMPARE(count(QStringLiteral("select * from MOVIE")), 0);
        QCOMPARE(detailRowsOf(20), 0);
    }

    void dropDownValues()
    {
        int key = 0;
        // This gives MEDIA_ID 1 to 5 with 'Shelf B', 'Shelf A', a blank, an empty string and a
        // second 'Shelf A'. MEDIA_ID 6 below has no location.
        for (const char *location : {"Shelf B", "Shelf A", "  ", "", "Shelf A"}) {
            ++key;
            // Only the first medium, on "Shelf B", is of media type 1.
            sql(QStringLiteral("insert into MEDIA (MEDIA_ID, LOCATION, MEDIATYPE_ID) values (%1, %2, %3)")
                    .arg(key)
                    .arg(QuotedStr(QLatin1String(location)))
                    .arg(key == 1 ? 1 : 2));
        }
        sql(QStringLiteral("insert into MEDIA (MEDIA_ID) values (%1)").arg(key + 1));
        bool ok = false;
        // The blank, empty and null locations are left out, each value appears once, and the list
        // comes back sorted: 'Shelf A' before 'Shelf B'.
        QCOMPARE(DistinctValues(dm.MainConnection, QStringLiteral("MEDIA"), QStringLiteral("LOCATION"), &ok),
                 (QStringList{QStringLiteral("Shelf A"), QStringLiteral("Shelf B")}));
        QVERIFY(ok);
        // The extra column and value restrict the rows to media type 1, so only 'Shelf B' is left.
        QCOMPARE(DistinctValuesWhere(dm.MainConnection, QStringLiteral("MEDIA"), QStringLiteral("LOCATION"),
                                     QStringLiteral("MEDIATYPE_ID"), QStringLiteral("1")),
                 QStringList{QStringLiteral("Shelf B")});
        // The unknown column gives an empty list and resets ok to false, after the first call had
        // set it to true.
        QVERIFY(DistinctValues(dm.MainConnection, QStringLiteral("MEDIA"), QStringLiteral("NO_SUCH_COLUMN"), &ok)
                    .isEmpty());
        QVERIFY(!ok);
    }

    void lookupDescriptionHint()
    {
        sql(QStringLiteral("insert into CERTIFICATIONLIST (CERTIFICATION_ID, NAME, DESCRIPTION) values (900, "
                           "'Test-13', 'Parents strongly cautioned')"));
        sql(QStringLiteral("insert into CERTIFICATIONLIST (CERTIFICATION_ID, NAME, DESCRIPTION) values (901, "
                           "'Test-0', ' ')"));
        // The name is matched regardless of case. The hint is the translated label, a colon, a
        // line break and then the description.
        QCOMPARE(LookupDescriptionHint(dm.MainConnection, QStringLiteral("CERTIFICATIONLIST"),
                                       QStringLiteral("CERTIFICATION_ID"), QStringLiteral("test-13")),
                 GetText(Txt::DescriptionHint) + QStringLiteral(":\nParents strongly cautioned"));
        // A description that is only a blank gives no hint, the same as a name that is not found.
        QVERIFY(LookupDescriptionHint(dm.MainConnection, QStringLiteral("CERTIFICATIONLIST"),
                                      QStringLiteral("CERTIFICATION_ID"), QStringLiteral("Test-0"))
                    .isEmpty());
        QVERIFY(LookupDescriptionHint(dm.MainConnection, QStringLiteral("CERTIFICATIONLIST"),
                                      QStringLiteral("CERTIFICATION_ID"), QStringLiteral("nothing"))
                    .isEmpty());
        // Both test certifications are removed, because init does not clear this lookup table.
        sql(QStringLiteral("delete from CERTIFICATIONLIST where CERTIFICATION_ID >= 900"));
    }

    void makeSortTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expected");
        // The article is dropped both at the front and after a final comma, with or without a
        // blank, and the result is lower-cased.
        QTest::newRow("leading") << QStringLiteral("The Matrix") << QStringLiteral("matrix");
        QTest::newRow("trailing") << QStringLiteral("Matrix, The") << QStringLiteral("matrix");
        QTest::newRow("trailing without blank") << QStringLiteral("Matrix,The") << QStringLiteral("matrix");
        QTest::newRow("leading a") << QStringLiteral("A Star Is Born") << QStringLiteral("star is born");
        QTest::newRow("trailing a") << QStringLiteral("Star Is Born, A") << QStringLiteral("star is born");
        // A title that is only an article keeps it, and "Theatre" keeps its start because only
        // whole words count.
        QTest::newRow("the alone") << QStringLiteral("The") << QStringLiteral("the");
        QTest::newRow("word inside a word") << QStringLiteral("Theatre") << QStringLiteral("theatre");
        QTest::newRow("surrounding blanks") << QStringLiteral("  The Birds  ") << QStringLiteral("birds");
        // Only one article is dropped per title. Here the trailing ", The" goes while both inner
        // "the" words stay; in "The A-Team, A" the trailing ", A" goes and the leading "The"
        // stays.
        QTest::newRow("article also inside")
            << QStringLiteral("Good, the Bad and the Ugly, The") << QStringLiteral("good, the bad and the ugly");
        QTest::newRow("first word decides") << QStringLiteral("The A-Team, A") << QStringLiteral("the a-team");
        QTest::newRow("empty") << QString() << QString();
        // Letter case never decides the order: "ALIEN", "alien" and "Alien" sort as one.
        QTest::newRow("capitals") << QStringLiteral("ALIEN") << QStringLiteral("alien");
        QTest::newRow("capital article") << QStringLiteral("THE ABYSS") << QStringLiteral("abyss");
    }

    void makeSortTitle()
    {
        QFETCH(QString, title);
        QFETCH(QString, expected);
        // The omit words are passed in directly, so these rows do not depend on the SORT_OMIT
        // table.
        QCOMPARE(MakeSortTitle(title, {QStringLiteral("a"), QStringLiteral("the")}), expected);
    }

    void sortTitlesOfTheWholeCollection()
    {
        // After the update, 'the' is also in the list, so the table already holds that word from
        // database creation.
        sql(QStringLiteral("insert into SORT_OMIT (AUTOINDEX, WORDTOOMIT) values (2, 'a')"));
        UpdateSortOmitList(dm.MainConnection);
        QCOMPARE(CurrentSortWords().words(), (QStringList{QStringLiteral("a"), QStringLiteral("the")}));
        // A doubled quote inside an SQL literal stores a single quote.
        sql(QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE) values (1, 'The Director''s Cut')"));
        sql(QStringLiteral("insert into MOVIE (MEDIA_ID, MOVIE_ID, TITLE, ORIGTITLE) values (1, 1, "
                           "'Director''s Cut, The', 'A Fool''s Errand')"));
        sql(QStringLiteral("insert into MOVIE (MEDIA_ID, MOVIE_ID) values (1, 2)"));
        // One call rewrites the sort columns of the media and the movies from their titles and the
        // current omit words.
        QVERIFY(ReSortAllTitleFields(dm.MainConnection));
        QCOMPARE(scalar(QStringLiteral("select TITLESORT from MEDIA where MEDIA_ID = 1")).toString(),
                 QStringLiteral("director's cut"));
        QCOMPARE(scalar(QStringLiteral("select TITLESORT from MOVIE where MOVIE_ID = 1")).toString(),
                 QStringLiteral("director's cut"));
        QCOMPARE(scalar(QStringLiteral("select ORIGTITLESORT from MOVIE where MOVIE_ID = 1")).toString(),
                 QStringLiteral("fool's errand"));
        // A movie without a title gets an empty sort title.
        QCOMPARE(scalar(QStringLiteral("select TITLESORT from MOVIE where MOVIE_ID = 2")).toString(), QString());
        // Removing the 'a' row and reloading puts the omit list back to 'the' alone.
        sql(QStringLiteral("delete from SORT_OMIT where AUTOINDEX = 2"));
        UpdateSortOmitList(dm.MainConnection);
        QCOMPARE(CurrentSortWords().words(), QStringList{QStringLiteral("the")});
    }
};

RN_TEST_MAIN(TestRecordHelpers)
#include "tst_recordhelpers.moc"
