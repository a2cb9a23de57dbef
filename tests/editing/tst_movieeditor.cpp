/*
 * Tests the entry-saving layer of the movie editor against one collection that initTestCase
 * creates once. Each slot writes straight through dm.MainConnection using the small helpers
 * declared first. cleanup calls DiscardSession after every slot and data row, so rows written
 * without commitRetaining are dropped while committed rows stay. Because committed rows survive,
 * slots use their own medium keys (50, 60, 70, 80, 90 and up), and the round-trip slots take a
 * fresh key from m_roundTripKey for each data row. The slots cover content order and moves, list
 * writing, rollback of a failed save, watched copies, typed-input parsing, and open-then-save
 * round trips.
 */
#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "database/RecordHelpers.h"
#include "editing/EntryEditor.h"

#include "EntryFixture.h"

#include <QBuffer>
#include <QImage>
#include <QLocale>

// Qt Test object run by RN_TEST_MAIN at the end of the file. Its members live for the whole run,
// so every slot and data row shares one data module and one database.
class TestMovieEditor : public QObject
{
    Q_OBJECT

    RecordingUserInterface ui;
    // initTestCase creates the collection on this data module, and every helper queries its
    // MainConnection. Rows a slot writes are therefore visible to its later queries before they
    // are committed.
    TDM1 dm;
    // Key counter for the round-trip slots. Each use pre-increments it, so the first row gets
    // medium 701 and movie 7010, and the next gets 702 and 7020, clear of the fixed keys the other
    // slots use.
    double m_roundTripKey = 700;

    // Writes nothing permanent by itself. The row stays pending until a commitRetaining, or until
    // cleanup's DiscardSession drops it.
    void sql(const QString &statement) { FbQuery::execute(dm.MainConnection, statement); }
    // Used for count(*) and single-column checks. Callers convert the QVariant themselves, and a
    // NULL blob column is tested with isNull.
    QVariant scalar(const QString &select) { return FbQuery::scalar(dm.MainConnection, select); }
    // Values come back as text, which is why numeric results are compared with lists such as {"1",
    // "2", "3"}.
    QStringList column(const QString &select) { return SelectColumn(dm.MainConnection, select); }
    // LISTINDEX values in the order ContentsOfMedium returns the contents. Comparing them with 1,
    // 2, 3 checks both the numbering and that it has no gap.
    QList<int> listIndexes(double mediaId)
    {
        QList<int> indexes;
        for (const ContentRow &row : ContentsOfMedium(dm.MainConnection, mediaId))
            indexes << row.listIndex;
        return indexes;
    }
    // Titles in stored order. moveContent reads this to see which two rows swapped.
    QStringList titles(double mediaId)
    {
        QStringList result;
        for (const ContentRow &row : ContentsOfMedium(dm.MainConnection, mediaId))
            result << row.title;
        return result;
    }
    // Smallest movie record the save accepts: list index 1, disc 1, and a sort title equal to the
    // title. Tests that need an IMDB key, a season or a watched state set those fields afterwards.
    MovieRecord movieOf(double mediaId, double movieId, const QString &title)
    {
        MovieRecord movie;
        movie.FMedia_ID = mediaId;
        movie.FMovie_ID = movieId;
        movie.FListIndex = 1;
        movie.FTitle = title;
        movie.FTitleSort = title;
        movie.FDiscNo = 1;
        return movie;
    }
    // The flag decides whether marking a movie watched also marks its copies, as
    // watchedMarksCopiesOfTheSameTitle shows. The "$" is the same text typedInput passes to
    // ParseAmount.
    EntryRules rules(bool applyLastWatchedToDuplicates = true)
    {
        return EntryRules{applyLastWatchedToDuplicates, QStringLiteral("$")};
    }
    // Saves an entry from filled records, as the editor's save does after filling them.
    EntrySaveResult writeEntry(const MediaRecord &media, const MovieRecord &movie, const ContentLists &lists,
                               bool isNew)
    {
        // A fresh EntryEditor with default rules is built for every call, so no state carries from
        // one save to the next.
        EntryEditor editor(dm, rules());
        return editor.writeEntry(media, movie, lists, isNew);
    }
    // One disc. Each caller passes its own sequence number, and the round-trip slots keep theirs
    // distinct.
    MediaRecord mediaOf(double mediaId, const QString &title, int seq)
    {
        MediaRecord media;
        media.FMedia_ID = mediaId;
        media.FTitle = title;
        media.FTitleSort = title;
        media.FSeqNumber = seq;
        media.FNoOfDiscs = 1;
        return media;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(PrepareTestCase());
        // The database file is created once per run. Slots are kept apart by DiscardSession, not
        // by new files.
        QVERIFY(dm.CreateRNZDB(TestDatabasePath(QStringLiteral("movieeditor")), false, true, false));
        // A medium titled "Broken" is refused by the engine: a save that fails halfway.
        sql(QStringLiteral("alter table MEDIA add constraint CHK_TEST_TITLE check (TITLE is null or TITLE <> "
                           "'Broken')"));
        // Lookup rows that fixture entries point at, such as the media type name and key used in
        // changedValuesAreSaved.
        EntryFixture::AddLookupRows(dm.MainConnection);
        // Commits the lookup rows so that the first cleanup cannot discard them.
        dm.MainConnection.commitRetaining();
    }

    // Runs after every slot and every data row.
    void cleanup() { DiscardSession(dm); }

    // Medium key -1 holds the contents of an entry not yet saved. Three contents are added under
    // it, and the save moves all three to the new medium key. The new medium keeps their creation
    // order and LISTINDEX 1, 2, 3 and leaves nothing under -1.
    void newEntryKeepsItsContentsInTheOrderCreated()
    {
        const double first = AddContent(dm.MainConnection, -1, 1);
        const double second = AddContent(dm.MainConnection, -1, 1);
        const double third = AddContent(dm.MainConnection, -1, 2);
        QCOMPARE(listIndexes(-1), (QList<int>{1, 2, 3}));
        // A content added without a title shows the translated new-movie text.
        QCOMPARE(titles(-1).first(), GetText(Txt::NewMovie));

        // Only the first content is passed as the shown movie; the save carries the other two
        // along.
        const EntrySaveResult result =
            writeEntry(mediaOf(-1, QStringLiteral("Box"), 901), movieOf(-1, first, QStringLiteral("One")), {}, true);
        QVERIFY2(result.saved, qPrintable(result.error));
        // The new medium's key is positive, unlike the -1 placeholder.
        QVERIFY(result.mediaId > 0);
        QCOMPARE(ContentsOfMedium(dm.MainConnection, -1).size(), 0);
        const QList<ContentRow> stored = ContentsOfMedium(dm.MainConnection, result.mediaId);
        QCOMPARE(stored.size(), 3);
        QCOMPARE(stored.at(0).movieId, first);
        QCOMPARE(stored.at(1).movieId, second);
        QCOMPARE(stored.at(2).movieId, third);
        QCOMPARE(listIndexes(result.mediaId), (QList<int>{1, 2, 3}));
        QCOMPARE(stored.at(0).title, QStringLiteral("One"));
        // Committed: a rollback keeps it.
        DiscardSession(dm);
        QCOMPARE(ContentsOfMedium(dm.MainConnection, result.mediaId).size(), 3);
        // mediaOf sets no lending field, yet the saved medium must store LEND_ID -1.
        QCOMPARE(scalar(QStringLiteral("select LEND_ID from MEDIA where MEDIA_ID = ") + SqlKey(result.mediaId)).toInt(),
                 -1);
    }

    void removingAContentRenumbersWithoutGap()
    {
        // Medium 50 gets three contents, so removing the middle one shows the renumbering.
        const double a = AddContent(dm.MainConnection, 50, 1);
        const double b = AddContent(dm.MainConnection, 50, 1);
        const double c = AddContent(dm.MainConnection, 50, 1);
        // A dependent row of b, to check that removing b also deletes it.
        sql(QStringLiteral("insert into GENRE (MOVIE_ID, GENRE_ID) values (%1, 1)").arg(SqlKey(b)));
        QVERIFY(RemoveContent(dm.MainConnection, 50, b));
        const QList<ContentRow> rest = ContentsOfMedium(dm.MainConnection, 50);
        QCOMPARE(rest.size(), 2);
        QCOMPARE(rest.at(0).movieId, a);
        QCOMPARE(rest.at(1).movieId, c);
        QCOMPARE(listIndexes(50), (QList<int>{1, 2}));
        QCOMPARE(scalar(QStringLiteral("select count(*) from GENRE where MOVIE_ID = ") + SqlKey(b)).toInt(), 0);

        // After a is removed, c is the only content, so the next call must return false and keep
        // c.
        QVERIFY(RemoveContent(dm.MainConnection, 50, a));
        // The last content of a medium stays.
        QVERIFY(!RemoveContent(dm.MainConnection, 50, c));
        QCOMPARE(ContentsOfMedium(dm.MainConnection, 50).size(), 1);
    }

    // index is the zero-based position in the list; up swaps with the previous row and down with
    // the next. Moving past either end returns false and leaves the order unchanged. Worked
    // example: with numbers {1, 5, 9}, index 2 up swaps C (9) with B (5) and gives A, C, B. With
    // {1, 2, 2}, index 1 down must still reorder B and C even though their numbers are equal.
    void moveContent_data()
    {
        QTest::addColumn<QList<int>>("startIndexes");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("up");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<QStringList>("order");
        const QList<int> plain{1, 2, 3};
        QTest::newRow("second up") << plain << 1 << true << true << QStringList{"B", "A", "C"};
        QTest::newRow("second down") << plain << 1 << false << true << QStringList{"A", "C", "B"};
        QTest::newRow("first up does nothing") << plain << 0 << true << false << QStringList{"A", "B", "C"};
        QTest::newRow("last down does nothing") << plain << 2 << false << false << QStringList{"A", "B", "C"};
        // Numbering damaged elsewhere still swaps the two.
        QTest::newRow("gap in the numbering") << QList<int>{1, 5, 9} << 2 << true << true << QStringList{"A", "C", "B"};
        QTest::newRow("same number twice") << QList<int>{1, 2, 2} << 1 << false << true << QStringList{"A", "C", "B"};
    }

    void moveContent()
    {
        QFETCH(QList<int>, startIndexes);
        QFETCH(int, index);
        QFETCH(bool, up);
        QFETCH(bool, moved);
        QFETCH(QStringList, order);
        const double media = 60;
        const QStringList names{"A", "B", "C"};
        // Rows are inserted directly with the data row's LISTINDEX values (keys 600 to 602), so a
        // test can start from damaged numbering.
        for (int i = 0; i < 3; ++i)
            sql(QStringLiteral("insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE) values (60, %1, %2, '%3')")
                    .arg(600 + i)
                    .arg(startIndexes.at(i))
                    .arg(names.at(i)));
        QCOMPARE(MoveContent(dm.MainConnection, media, index, up), moved);
        QCOMPARE(titles(media), order);
    }

    void listsSavedInOrderWithNewLookupNamesOnce()
    {
        // Medium 70 gets a single content, whose lists are written below.
        const double movie = AddContent(dm.MainConnection, 70, 1);
        const int genresBefore = scalar(QStringLiteral("select count(*) from GENRELIST")).toInt();
        ContentLists lists;
        // The four genres are only two names that differ by case. The count check expects one new
        // GENRELIST row, so one of the two already exists in the lookup rows. A new name is stored
        // capitalised, as the keyword check shows: "lighthouse keeper" becomes "Lighthouse
        // Keeper".
        lists.genres = QStringList{"Drama", "space opera", "Space Opera", "drama"};
        lists.keywords = QStringList{"lighthouse keeper"};
        lists.features = QStringList{"Making-of", "Deleted Scenes", "Commentary"};
        lists.filmingLocations = QStringList{"Oslo, Norway", "Bergen"};
        lists.languages = QStringList{"English: Dolby Digital 5.1", "german:  stereo"};
        // Each soundtrack line is a quoted title followed by the performer. The PERFORMER column
        // must get only the text after the quotes.
        lists.soundtrack = QStringList{"\"Sea Song\" The Keepers", "\"Night\" Ann O'Neil"};
        EntryEditor editor(dm, rules());
        editor.writeContentLists(movie, lists);

        QCOMPARE(scalar(QStringLiteral("select count(*) from GENRELIST")).toInt(), genresBefore + 1);
        QCOMPARE(column(QStringLiteral("select NAME from GENRELIST where lower(NAME) = 'space opera'")),
                 QStringList{"Space Opera"});
        QCOMPARE(column(QStringLiteral("select NAME from KEYWORDLIST where lower(NAME) = 'lighthouse keeper'")),
                 QStringList{"Lighthouse Keeper"});
        QCOMPARE(
            column(
                QStringLiteral("select NAME from FEATURES where MOVIE_ID = %1 order by AUTOINDEX").arg(SqlKey(movie))),
            lists.features);
        // AUTOINDEX counts 1, 2, 3 in input order, which is how features come back in the order
        // they were typed.
        QCOMPARE(column(QStringLiteral("select AUTOINDEX from FEATURES where MOVIE_ID = %1 order by AUTOINDEX")
                            .arg(SqlKey(movie))),
                 (QStringList{"1", "2", "3"}));
        QCOMPARE(column(QStringLiteral("select PERFORMER from SOUNDTRACK where MOVIE_ID = %1 order by AUTOINDEX")
                            .arg(SqlKey(movie))),
                 (QStringList{"The Keepers", "Ann O'Neil"}));

        const ContentLists loaded = LoadContentLists(dm.MainConnection, movie);
        // Duplicates that differ only by case are dropped, and each genre comes back with its
        // stored spelling.
        QCOMPARE(loaded.genres, (QStringList{"Drama", "Space Opera"}));
        QCOMPARE(loaded.filmingLocations, lists.filmingLocations);
        QCOMPARE(loaded.features, lists.features);
        QVERIFY(loaded.languages.contains(QStringLiteral("English: Dolby Digital 5.1")));
        // The typed "german:  stereo" comes back as "German: Stereo", with its case and doubled
        // space normalised.
        QVERIFY(loaded.languages.contains(QStringLiteral("German: Stereo")));
        // The soundtrack is loaded back in a different order from the one written: "Night" comes
        // before "Sea Song".
        QCOMPARE(loaded.soundtrack, (QStringList{"\"Night\" Ann O'Neil", "\"Sea Song\" The Keepers"}));

        // A second save replaces every list.
        lists = ContentLists();
        lists.features = QStringList{"Trailer"};
        editor.writeContentLists(movie, lists);
        const ContentLists replaced = LoadContentLists(dm.MainConnection, movie);
        QCOMPARE(replaced.features, QStringList{"Trailer"});
        // Lists left empty on the second save remove the rows the first save wrote.
        QVERIFY(replaced.genres.isEmpty());
        QVERIFY(replaced.soundtrack.isEmpty());
    }

    void failedSaveRollsBackOnlyItself()
    {
        // Medium 80 and its movie and genre are committed, so they are the state a failed save
        // must return to.
        sql(QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE, SEQNUMBER) values (80, 'Shelf Copy', 80)"));
        sql(QStringLiteral("insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE) values (80, 800, 1, 'Old')"));
        sql(QStringLiteral("insert into GENRE (MOVIE_ID, GENRE_ID) values (800, 1)"));
        dm.MainConnection.commitRetaining();
        // What a sub-dialog wrote earlier in the session.
        sql(QStringLiteral("insert into CASTCREW (MOVIE_ID, PERSON_ID, ROLE_ID, LISTINDEX) values (800, 1, 1, 1)"));

        ContentLists lists;
        lists.genres = QStringList{"Brand New Genre"};
        // The new title "Broken" trips CHK_TEST_TITLE partway through. The movie title, genre rows
        // and the new GENRELIST name written before the failure must all be undone, while the
        // pending CASTCREW row must not be.
        const EntrySaveResult result = writeEntry(mediaOf(80, QStringLiteral("Broken"), 80),
                                                  movieOf(80, 800, QStringLiteral("Changed")), lists, false);
        QVERIFY(!result.saved);
        // The engine's message, which names the constraint, reaches result.error.
        QVERIFY(result.error.contains(QStringLiteral("CHK_TEST_TITLE")));
        QCOMPARE(scalar(QStringLiteral("select TITLE from MOVIE where MOVIE_ID = 800")).toString(),
                 QStringLiteral("Old"));
        QCOMPARE(scalar(QStringLiteral("select TITLE from MEDIA where MEDIA_ID = 80")).toString(),
                 QStringLiteral("Shelf Copy"));
        QCOMPARE(column(QStringLiteral("select GENRE_ID from GENRE where MOVIE_ID = 800")), QStringList{"1"});
        QCOMPARE(scalar(QStringLiteral("select count(*) from GENRELIST where NAME = 'Brand New Genre'")).toInt(), 0);
        // The session's earlier rows are still pending, not committed.
        QCOMPARE(scalar(QStringLiteral("select count(*) from CASTCREW where MOVIE_ID = 800")).toInt(), 1);
        DiscardSession(dm);
        QCOMPARE(scalar(QStringLiteral("select count(*) from CASTCREW where MOVIE_ID = 800")).toInt(), 0);

        // A new entry whose save fails leaves its contents unattached and no medium behind.
        const int mediaBefore = scalar(QStringLiteral("select count(*) from MEDIA")).toInt();
        // After the discard, -1 holds no contents again; this adds one for the failing new entry.
        const double movie = AddContent(dm.MainConnection, -1, 1);
        const EntrySaveResult failed =
            writeEntry(mediaOf(-1, QStringLiteral("Broken"), 81), movieOf(-1, movie, QStringLiteral("X")), {}, true);
        QVERIFY(!failed.saved);
        // On failure the key stays the -1 placeholder, the content stays under -1, and the MEDIA
        // count is unchanged.
        QCOMPARE(failed.mediaId, -1.0);
        QCOMPARE(ContentsOfMedium(dm.MainConnection, -1).size(), 1);
        QCOMPARE(scalar(QStringLiteral("select count(*) from MEDIA")).toInt(), mediaBefore);
    }

    void watchedMarksCopiesOfTheSameTitle_data()
    {
        QTest::addColumn<int>("season");
        QTest::addColumn<bool>("applyToDuplicates");
        QTest::addColumn<QStringList>("watchedIds");
        QTest::newRow("movie: every copy") << 0 << true << QStringList{"900", "901", "902"};
        QTest::newRow("season: same season only") << 2 << true << QStringList{"900", "901"};
        QTest::newRow("option off: only itself") << 0 << false << QStringList{"900"};
    }

    void watchedMarksCopiesOfTheSameTitle()
    {
        QFETCH(int, season);
        QFETCH(bool, applyToDuplicates);
        QFETCH(QStringList, watchedIds);
        for (const auto &[id, s] : {std::pair{900, season}, std::pair{901, season}, std::pair{902, season + 1}})
            sql(QStringLiteral("insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, IMDBID, SEASON, WATCHED) "
                               "values (90, %1, 1, 'Copy', 4242, %2, 0)")
                    .arg(id)
                    .arg(s));
        MovieRecord movie = movieOf(90, 900, QStringLiteral("Copy"));
        movie.FImdbID = 4242;
        movie.FSeason = season;
        movie.FWatched = 1;
        movie.FLastWatchedDate = QDate(2024, 5, 6);
        // Saves the movie record alone with empty lists; the copies it marks share the IMDB key
        // and, for a season, the season number.
        EntryEditor(dm, rules(applyToDuplicates)).writeContent(movie, {});
        QCOMPARE(column(QStringLiteral("select MOVIE_ID from MOVIE where IMDBID = 4242 and WATCHED = 1 order by "
                                       "MOVIE_ID")),
                 watchedIds);
        // Each marked copy also receives the saved movie's last-watched date.
        for (const QString &id : watchedIds)
            QCOMPARE(
                scalar(QStringLiteral("select LASTWATCHEDDATE from MOVIE where MOVIE_ID = ") + id).toDateTime().date(),
                QDate(2024, 5, 6));
    }

    // Ticking "watched" without a date must not wipe the date another copy was watched on.
    void watchedWithoutDateKeepsTheCopiesDates()
    {
        // 910 on medium 91 is unwatched with a stored empty-looking date. 911 on medium 92 is a
        // copy that is already watched and has a real date.
        sql(QStringLiteral("insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, IMDBID, SEASON, WATCHED, "
                           "LASTWATCHEDDATE) values (91, 910, 1, 'Copy', 4343, 0, 0, '1899-12-30')"));
        sql(QStringLiteral("insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, IMDBID, SEASON, WATCHED, "
                           "LASTWATCHEDDATE) values (92, 911, 1, 'Copy', 4343, 0, 1, '2023-03-04')"));
        MovieRecord movie = movieOf(91, 910, QStringLiteral("Copy"));
        movie.FImdbID = 4343;
        movie.FWatched = 1;
        movie.FLastWatchedDate = ZeroDate();
        EntryEditor(dm, rules()).writeContent(movie, {});
        // Both copies end up watched, but 911 keeps its own date instead of taking the empty one.
        QCOMPARE(column(QStringLiteral("select WATCHED from MOVIE where IMDBID = 4343 order by MOVIE_ID")),
                 (QStringList{"1", "1"}));
        QCOMPARE(scalar(QStringLiteral("select LASTWATCHEDDATE from MOVIE where MOVIE_ID = 911")).toDateTime().date(),
                 QDate(2023, 3, 4));
    }

    void typedInput_data()
    {
        QTest::addColumn<int>("kind"); // 0 date, 1 amount, 2 whole number
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QVariant>("value");
        // The date in the form's own field format, made by the same formatter the editor uses, so
        // the row holds in any locale.
        const QString today = FormatDateField(QDate(2021, 3, 14));
        QTest::newRow("date in the field format") << 0 << today << true << QVariant(QDate(2021, 3, 14));
        QTest::newRow("date as YYYY-MM-DD") << 0 << "2019-12-31" << true << QVariant(QDate(2019, 12, 31));
        // A blank date is accepted and means no date, unlike a blank sequence number.
        QTest::newRow("blank date is empty") << 0 << "  " << true << QVariant(QDate());
        QTest::newRow("no date") << 0 << "next week" << false << QVariant();
        QTest::newRow("impossible date") << 0 << "2021-02-30" << false << QVariant();
        // A date in 1900 parses as a date but is refused, since such a stored date shows as empty
        // (see storedDatesUpTo1900ShowEmpty).
        QTest::newRow("year that means empty") << 0 << "1900-01-01" << false << QVariant();
        QTest::newRow("amount with symbol") << 1 << "$ 12.50" << true << QVariant(12.5);
        // Formatted by the current locale with its group separators, so the row follows the
        // machine's locale rather than one fixed text.
        QTest::newRow("amount with group separators")
            << 1 << QLocale().toString(1234567.0, 'f', 0) << true << QVariant(1234567.0);
        // A blank amount is accepted and counts as 0.
        QTest::newRow("blank amount is 0") << 1 << "" << true << QVariant(0.0);
        QTest::newRow("no amount") << 1 << "twelve" << false << QVariant();
        QTest::newRow("sequence number") << 2 << " 42 " << true << QVariant(42);
        // A sequence number must be a whole number, not negative, and present; surrounding spaces
        // are allowed, as " 42 " shows.
        QTest::newRow("negative sequence number") << 2 << "-3" << false << QVariant();
        QTest::newRow("decimal sequence number") << 2 << "4.5" << false << QVariant();
        QTest::newRow("blank sequence number") << 2 << "" << false << QVariant();
    }

    void typedInput()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(QVariant, value);
        if (kind == 0) {
            // Start values differ from every accepted result, so a parser that returns true
            // without writing its output fails the comparison.
            QDate date(1999, 1, 1);
            QCOMPARE(ParseDateField(text, &date), accepted);
            if (accepted)
                QCOMPARE(date, value.toDate());
        } else if (kind == 1) {
            double amount = -1;
            QCOMPARE(ParseAmount(text, QStringLiteral("$"), &amount), accepted);
            if (accepted)
                QCOMPARE(amount, value.toDouble());
        } else {
            int number = -1;
            QCOMPARE(ParseWholeNumber(text, &number), accepted);
            if (accepted)
                QCOMPARE(number, value.toInt());
        }
    }

    void storedDatesUpTo1900ShowEmpty()
    {
        // ZeroDate and every day of 1900 count as empty, and the first day of 1901 is the first
        // real date. ShownDate turns such a date into a null QDate.
        QVERIFY(IsEmptyStoredDate(ZeroDate()));
        QVERIFY(IsEmptyStoredDate(QDate(1900, 1, 1)));
        QVERIFY(IsEmptyStoredDate(QDate(1900, 12, 31)));
        QVERIFY(!IsEmptyStoredDate(QDate(1901, 1, 1)));
        QCOMPARE(ShownDate(QDate(1900, 1, 1)), QDate());
    }

    void sequenceNumberTaken()
    {
        sql(QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE, SEQNUMBER) values (95, 'Numbered', 777)"));
        // The check runs against an uncommitted row, so SequenceNumberTaken must see pending
        // writes on the same connection.
        QVERIFY(SequenceNumberTaken(dm.MainConnection, 777));
        QVERIFY(!SequenceNumberTaken(dm.MainConnection, 778));
    }

    // A medium left without movies (its only movie moved away) shows no content: saving it must
    // write the medium and no list rows for a movie that does not exist.
    void savingAMediumWithoutContentsWritesNoContentRows()
    {
        // Medium 96 has no MOVIE row. The movie record passes key -1 together with genres and
        // features, and none of those may be stored under -1.
        sql(QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE, SEQNUMBER) values (96, 'Emptied Box', 96)"));
        dm.MainConnection.commitRetaining();
        ContentLists lists;
        lists.genres = QStringList{"Drama"};
        lists.features = QStringList{"Commentary"};
        const EntrySaveResult result = writeEntry(mediaOf(96, QStringLiteral("Emptied Box, Renamed"), 96),
                                                  movieOf(96, -1, QStringLiteral("Typed")), lists, false);
        QVERIFY2(result.saved, qPrintable(result.error));
        QCOMPARE(scalar(QStringLiteral("select TITLE from MEDIA where MEDIA_ID = 96")).toString(),
                 QStringLiteral("Emptied Box, Renamed"));
        for (const char *table : {"GENRE", "FEATURES"})
            QCOMPARE(
                scalar(QStringLiteral("select count(*) from %1 where MOVIE_ID = -1").arg(QLatin1String(table))).toInt(),
                0);
    }

    // An older entry with only the reduced cover shows it and keeps it through a save.
    void reducedCoverOnlyIsKeptBySaving()
    {
        // A small cover stored only in MEDIA's reduced blob. The MEDIA_GFX row is inserted with no
        // covers.
        const QByteArray jpeg = EntryFixture::Jpeg(60, 86, 75, Qt::darkBlue);
        FbQuery insert(dm.MainConnection);
        insert.setSql(QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE, SEQNUMBER, FRONTCOVER_BLOB) values (97, "
                                     "'Old Box', 97, :COVER)"));
        insert.setParam(QStringLiteral("COVER"), jpeg);
        insert.exec();
        sql(QStringLiteral("insert into MEDIA_GFX (MEDIA_ID) values (97)"));
        dm.MainConnection.commitRetaining();

        EntryEditor editor(dm, rules());
        QVERIFY(editor.openMedium(97));
        // The shown front cover is decoded from that reduced blob.
        QCOMPARE(editor.shownMedium().frontCover.size(), QSize(60, 86));
        MediumForm medium = editor.shownMedium();
        const EntrySaveResult result = editor.save(medium, editor.shownContent());
        QVERIFY2(result.saved, qPrintable(result.error));
        // Saving the unchanged form writes back the same bytes, not a re-encoded picture.
        QCOMPARE(scalar(QStringLiteral("select FRONTCOVER_BLOB from MEDIA where MEDIA_ID = 97")).toByteArray(), jpeg);
        // The full-size cover stays as it was stored: a save writes no cover the user did not change.
        QVERIFY(scalar(QStringLiteral("select FRONTCOVER_BLOB from MEDIA_GFX where MEDIA_ID = 97")).isNull());
    }

    void openAndSaveChangesNothing_data()
    {
        // Each row overrides columns of the fixture's full entry with values the form cannot show
        // exactly as stored. These include lookup keys without a row, numbers outside their
        // controls, covers of another JPEG quality and undecodable blobs. graphicsRow false stores
        // no MEDIA_GFX row, and coverQuality is the JPEG quality the fixture uses for its covers.
        QTest::addColumn<QVariantMap>("media");
        QTest::addColumn<QVariantMap>("movie");
        QTest::addColumn<QVariantMap>("graphics");
        QTest::addColumn<bool>("graphicsRow");
        QTest::addColumn<int>("coverQuality");
        const QVariantMap none;
        QTest::newRow("every column set") << none << none << none << true << 90;
        QTest::newRow("running time 0") << none << QVariantMap{{"MOVIETIME", 0}} << none << true << 90;
        // Without a media type no length is asked for, and none is stored.
        QTest::newRow("no media type") << QVariantMap{{"MEDIATYPE_ID", -1}, {"MEDIATIME", 0}} << none << none << true
                                       << 90;
        QTest::newRow("media type that is gone")
            << QVariantMap{{"MEDIATYPE_ID", 77}, {"MEDIATIME", 0}} << none << none << true << 90;
        QTest::newRow("lookup keys without a row")
            << none << QVariantMap{{"COUNTRY_ID", 999}, {"CERTIFICATION_ID", -1}, {"ORIGINAL_LANGUAGE_ID", 998}} << none
            << true << 90;
        QTest::newRow("numbers outside their controls")
            << QVariantMap{{"NOOFDISCS", 0}, {"DECK", -1}, {"SLOT", 10000}, {"REGIONCODE", 12}, {"MEDIATIME", 0}}
            << QVariantMap{{"DISCNO", 0},
                           {"USERRATING", 15},
                           {"ROTTEN_RATING", 120},
                           {"SEASON", 150},
                           {"IMDBRATING", 7.25}}
            << none << true << 90;
        QTest::newRow("no MEDIA_GFX row") << none << none << none << false << 90;
        QTest::newRow("covers of another JPEG quality") << none << none << none << true << 40;
        QTest::newRow("full-size cover that cannot be shown")
            << none << none << QVariantMap{{"FRONTCOVER_BLOB", QByteArray("not a picture")}} << true << 90;
        QTest::newRow("no covers") << QVariantMap{{"FRONTCOVER_BLOB", QVariant()}, {"BACKCOVER_BLOB", QVariant()}}
                                   << none
                                   << QVariantMap{{"FRONTCOVER_BLOB", QVariant()}, {"BACKCOVER_BLOB", QVariant()}}
                                   << true << 90;
    }

    // Stores the entry and reads every row back. It then opens the medium and content as the
    // editor does, saves the forms unchanged and reads again. CompareUnchanged fails on any column
    // that differs.
    void openAndSaveChangesNothing()
    {
        QFETCH(QVariantMap, media);
        QFETCH(QVariantMap, movie);
        QFETCH(QVariantMap, graphics);
        QFETCH(bool, graphicsRow);
        QFETCH(int, coverQuality);
        const double mediaId = ++m_roundTripKey;
        EntryFixture::StoredEntry entry = EntryFixture::FullEntry(mediaId, mediaId * 10, coverQuality);
        entry.media.insert(media);
        entry.movie.insert(movie);
        entry.graphics.insert(graphics);
        entry.graphicsRow = graphicsRow;
        EntryFixture::Store(dm.MainConnection, entry);
        const EntryFixture::EntryRows before = EntryFixture::Read(dm.MainConnection, mediaId);

        EntryEditor editor(dm, rules());
        QVERIFY(editor.openMedium(mediaId));
        editor.refreshContents();
        // The content is opened with the disc count the medium form shows.
        QVERIFY(editor.openContent(mediaId * 10, editor.shownMedium().discs));
        MediumForm form = editor.shownMedium();
        const EntrySaveResult result = editor.save(form, editor.shownContent());
        // The refusal text is appended to the message because a refused save leaves error empty.
        QVERIFY2(result.saved, qPrintable(result.error + result.refusal));
        QCOMPARE(result.mediaId, mediaId);
        // Pending writes are dropped first, so only what the save committed is compared.
        DiscardSession(dm);
        EntryFixture::CompareUnchanged(EntryFixture::Read(dm.MainConnection, mediaId), before);
    }

    // What the user changes is saved, also where the unchanged value would have been kept; and
    // once saved, the saved value is the one a later save keeps.
    void changedValuesAreSaved()
    {
        const double mediaId = ++m_roundTripKey;
        // Starts from the cases openAndSaveChangesNothing keeps as stored: a media type with no
        // row (77), running time 0 and no MEDIA_GFX row. Here the user edits each of them.
        EntryFixture::StoredEntry entry = EntryFixture::FullEntry(mediaId, mediaId * 10);
        entry.media.insert(QStringLiteral("MEDIATYPE_ID"), 77);
        entry.movie.insert(QStringLiteral("MOVIETIME"), 0);
        entry.graphicsRow = false;
        EntryFixture::Store(dm.MainConnection, entry);
        const QString key = SqlKey(mediaId);

        EntryEditor editor(dm, rules());
        QVERIFY(editor.openMedium(mediaId));
        editor.refreshContents();
        QVERIFY(editor.openContent(mediaId * 10, editor.shownMedium().discs));
        // Media type 77 has no lookup row, so the form shows it blank.
        QCOMPARE(editor.shownMedium().mediaType, QString());
        QCOMPARE(editor.shownContent().runningTime, 0);
        MediumForm medium = editor.shownMedium();
        ContentForm content = editor.shownContent();
        medium.mediaType = EntryFixture::MediaTypeName;
        medium.length = 95;
        medium.frontCover = QImage::fromData(EntryFixture::Jpeg(500, 700, 90, Qt::darkGreen));
        content.runningTime = 5;
        // A cleared country must store -1, as checked below.
        content.country = QString();
        QVERIFY(editor.save(medium, content).saved);
        // The medium had no MEDIA_GFX row: the new full-size cover gets one instead of going nowhere.
        QCOMPARE(
            QImage::fromData(
                scalar(QStringLiteral("select FRONTCOVER_BLOB from MEDIA_GFX where MEDIA_ID = ") + key).toByteArray())
                .size(),
            QSize(500, 700));
        // The back cover was not changed: it is kept, and no full-size copy is made of it.
        QVERIFY(scalar(QStringLiteral("select BACKCOVER_BLOB from MEDIA_GFX where MEDIA_ID = ") + key).isNull());
        QCOMPARE(scalar(QStringLiteral("select BACKCOVER_BLOB from MEDIA where MEDIA_ID = ") + key).toByteArray(),
                 entry.media.value(QStringLiteral("BACKCOVER_BLOB")).toByteArray());
        const QVariantMap saved =
            SelectRow(dm.MainConnection, QStringLiteral("select * from MEDIA where MEDIA_ID = ") + key);
        // The chosen media type name maps to the fixture's lookup key.
        QCOMPARE(saved.value("MEDIATYPE_ID").toInt(), EntryFixture::LookupKey);
        QCOMPARE(saved.value("MEDIATIME").toInt(), 95);
        QCOMPARE(scalar(QStringLiteral("select MOVIETIME from MOVIE where MEDIA_ID = ") + key).toInt(), 5);
        QCOMPARE(scalar(QStringLiteral("select COUNTRY_ID from MOVIE where MEDIA_ID = ") + key).toInt(), -1);

        // Back to what the form first showed: now a change of the saved 5, so it is saved as typed.
        const QByteArray frontSaved =
            scalar(QStringLiteral("select FRONTCOVER_BLOB from MEDIA_GFX where MEDIA_ID = ") + key).toByteArray();
        content.runningTime = 0;
        // The same front cover image is in the form again, but the earlier save made it the stored
        // state, so the bytes must not change.
        QVERIFY(editor.save(medium, content).saved);
        QCOMPARE(scalar(QStringLiteral("select MOVIETIME from MOVIE where MEDIA_ID = ") + key).toInt(), 0);
        // The cover saved before is not written again.
        QCOMPARE(scalar(QStringLiteral("select FRONTCOVER_BLOB from MEDIA_GFX where MEDIA_ID = ") + key).toByteArray(),
                 frontSaved);
    }

    void refusedInputNamesItsField_data()
    {
        // Each row makes one field unparseable and leaves the other two blank: "next week" is no
        // date, "lots" is no amount, and "12,5,0" is no price.
        QTest::addColumn<QString>("releaseDate");
        QTest::addColumn<QString>("budget");
        QTest::addColumn<QString>("price");
        QTest::addColumn<int>("field");
        QTest::newRow("no date") << "next week"
                                 << ""
                                 << "" << int(EntryField::ReleaseDate);
        QTest::newRow("no amount") << ""
                                   << "lots"
                                   << "" << int(EntryField::Budget);
        QTest::newRow("no price") << ""
                                  << ""
                                  << "12,5,0" << int(EntryField::Price);
    }

    // Refused input is told with its field before anything is written.
    void refusedInputNamesItsField()
    {
        QFETCH(QString, releaseDate);
        QFETCH(QString, budget);
        QFETCH(QString, price);
        QFETCH(int, field);
        const int mediaBefore = scalar(QStringLiteral("select count(*) from MEDIA")).toInt();
        EntryEditor editor(dm, rules());
        editor.startNewEntry();
        MediumForm medium;
        medium.price = price;
        // A valid sequence number, so the refusal can only come from the bad field, and
        // sequenceNumberInUse stays false.
        medium.seqNumber = QStringLiteral("4711");
        ContentForm content;
        content.releaseDate = releaseDate;
        content.budget = budget;
        const EntrySaveResult result = editor.save(medium, content);
        QVERIFY(!result.saved);
        QCOMPARE(int(result.refusedField), field);
        QVERIFY(!result.sequenceNumberInUse);
        // Because the other two fields are blank, joining the three texts gives just the bad
        // value, which the refusal message must quote.
        QVERIFY(result.refusal.contains(releaseDate + budget + price));
        QCOMPARE(medium.title, GetText(Txt::NewMedia));
        // The refusal comes before any write, so the MEDIA count is unchanged.
        QCOMPARE(scalar(QStringLiteral("select count(*) from MEDIA")).toInt(), mediaBefore);
    }
};

RN_TEST_MAIN(TestMovieEditor)
#include "tst_movieeditor.moc"
