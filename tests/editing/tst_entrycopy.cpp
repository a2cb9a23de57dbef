/*
 * Tests copying whole entries (medium, movie, covers, cast, lookup rows, episodes and files) from
 * one collection into another or into itself, plus the checks made on a destination before a copy
 * and the clipboard text of a movie. initTestCase builds one source database with lookup rows,
 * three persons and one full entry; each copy test then makes its own destination through
 * newDestination, whose seeded rows push its keys away from the source's so that any match must be
 * made by name or IMDBID. All slots share the source connection, so those that add to it delete or
 * roll back what they added. That lets targetSeqNumber and the later tests still see the first
 * entry with running number 5.
 */
#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/DbUpgrade.h"
#include "database/FbQuery.h"
#include "database/MediaDelete.h"
#include "database/RecordHelpers.h"
#include "database/Schema.h"
#include "editing/EntryCopy.h"

#include "EntryFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

// Media and movie keys of the entry that initTestCase stores, and of the second entry that
// aFailingEntryLeavesNothingAndIsNamed adds; keys are held as double, as the record fields and
// SqlKey take them.
constexpr double kSourceMedia = 500;
constexpr double kSourceMovie = 600;
constexpr double kSecondMedia = 510;
constexpr double kSecondMovie = 610;

// Every row a select gives, each as its values joined by "|": details compare by what they say,
// whatever keys the collection gave them.
QStringList Rows(FbConnection &db, const QString &select)
{
    QStringList rows;
    FbQuery query(db);
    query.setSql(select);
    query.open();
    while (query.next()) {
        QStringList values;
        // Each value is rendered through EntryFixture::Shown, so a cast row becomes one string
        // such as "1|The Keeper|...|1" that can be compared whole between two databases.
        for (int i = 0; i < query.columnCount(); ++i)
            values << EntryFixture::Shown(query.value(i));
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

// Every detail of a movie with lookup names and person names in place of keys.
QStringList Details(FbConnection &db, double movieId)
{
    // SqlKey renders the double key as the literal that replaces %1 in every select below.
    const QString id = SqlKey(movieId);
    QStringList all;
    // Every select names lookups and persons by NAME (and IMDBID) rather than by key, so the
    // source and a destination with different keys give equal lines. Most are ordered by their
    // per-movie index; the genre, format, subtitle and keyword selects have no order and give one
    // row each for this fixture. The last one lower-cases its names, so a destination row reused
    // despite differing only in case still compares equal.
    const QStringList selects = {
        "select C.LISTINDEX, C.CHARACTERNAME, R.NAME, P.NAME, P.IMDBID, C.LEADROLE from CASTCREW C join ROLE_ R on "
        "R.ROLE_ID = C.ROLE_ID join PERSON P on P.PERSON_ID = C.PERSON_ID where C.MOVIE_ID = %1 order by 1",
        "select L.NAME, A.NAME from LANGUAGE G join LANGUAGELIST L on L.LANGUAGE_ID = G.LANGUAGE_ID join AUDIOFORMAT A "
        "on A.AUDIOFORMAT_ID = G.AUDIOFORMAT_ID where G.MOVIE_ID = %1 order by 1",
        "select AUTOINDEX, NAME from FEATURES where MOVIE_ID = %1 order by 1",
        "select NAME from FILMINGLOCATION where MOVIE_ID = %1 order by 1",
        "select AUTOINDEX, ORGANIZATION, NAME, AWARDYEAR, RESULT, CATEGORY, NOTE from MOVIEAWARDS where MOVIE_ID = %1 "
        "order by 1",
        "select M.AUTOINDEX, P.NAME, P.IMDBID, M.NOTE from MOVIEAWARDS_PERSON M join PERSON P on P.PERSON_ID = "
        "M.PERSON_ID where M.MOVIE_ID = %1 order by 1",
        "select T.AUTOINDEX, L.NAME, T.DATAVALUE from TECHNICALDATA T join TECHNICALDATALIST L on L.TECHNICALDATA_ID = "
        "T.TECHNICALDATA_ID where T.MOVIE_ID = %1 order by 1",
        "select AUTOINDEX, TITLE, PERFORMER from SOUNDTRACK where MOVIE_ID = %1 order by 1",
        "select 'genre', L.NAME from GENRE G join GENRELIST L on L.GENRE_ID = G.GENRE_ID where G.MOVIE_ID = %1",
        "select 'format', L.NAME from FORMAT G join FORMATLIST L on L.FORMAT_ID = G.FORMAT_ID where G.MOVIE_ID = %1",
        "select 'subtitle', L.NAME from SUBTITLES G join LANGUAGELIST L on L.LANGUAGE_ID = G.LANGUAGE_ID where "
        "G.MOVIE_ID = %1",
        "select 'keyword', L.NAME from KEYWORD G join KEYWORDLIST L on L.KEYWORD_ID = G.KEYWORD_ID where G.MOVIE_ID = "
        "%1",
        "select LISTINDEX, FILEPATH from MOVIEFILES where MOVIE_ID = %1 order by 1",
        "select EPISODE, EPISODENAME, AIRDATE, LASTWATCHEDDATE, EPISODETIME, FILEPATH, PLOT, RATING from TVSERIES "
        "where MOVIE_ID = %1 order by EPISODE",
        "select lower(C.NAME), lower(R.NAME), lower(L.NAME) from MOVIE M left join COUNTRYLIST C on C.COUNTRY_ID = "
        "M.COUNTRY_ID left join "
        "CERTIFICATIONLIST R on R.CERTIFICATION_ID = M.CERTIFICATION_ID left join LANGUAGELIST L on L.LANGUAGE_ID = "
        "M.ORIGINAL_LANGUAGE_ID where M.MOVIE_ID = %1",
    };
    // The results are appended in the order of the selects, so two lists compare equal only if
    // each table gives the same lines at the same place.
    for (const QString &select : selects)
        all << Rows(db, select.arg(id));
    return all;
}

// The columns a copy keeps as they are.
QVariantMap Kept(QVariantMap row, const QStringList &dropped)
{
    // The row arrives by value, so the caller's map keeps every column; removing a column the map
    // lacks does nothing.
    for (const QString &column : dropped)
        row.remove(column);
    return row;
}

// MEDIA columns a copy may change: keys, running number, the media type key (compared by name
// instead), loan state, deck and slot, the TVSERIES column and the two dates. Everything else must
// arrive unchanged.
const QStringList kMediaNotKept = {"MEDIA_ID", "SEQNUMBER",       "MEDIATYPE_ID", "LENDDATE",
                                   "LEND_ID",  "LEND_RETURNDATE", "DECK",         "SLOT",
                                   "TVSERIES", "DATE_ADDED",      "DATE_MODIFIED"};
// MOVIE columns left out of the comparison: the keys, the three lookup keys that are remapped into
// the destination's own rows, budget, gross revenue, group, HTTPERROR and TEMP_TAG.
const QStringList kMovieNotKept = {"MEDIA_ID", "MOVIE_ID",     "COUNTRY_ID", "CERTIFICATION_ID", "ORIGINAL_LANGUAGE_ID",
                                   "BUDGET",   "GROSSREVENUE", "GROUP_ID",   "GROUP_INDEX",      "HTTPERROR",
                                   "TEMP_TAG"};

} // namespace

// One QtTest object whose slots run in declaration order against the shared source; m_sourcePath
// is kept for the destination checks, which compare paths against it.
class TestEntryCopy : public QObject
{
    Q_OBJECT

    RecordingUserInterface ui;
    TDM1 source;
    QString m_sourcePath;

    // Shorthand for the source's main connection, used by every test.
    FbConnection &src() { return source.MainConnection; }
    // Runs a statement that returns no rows.
    static void sql(FbConnection &db, const QString &statement) { FbQuery::execute(db, statement); }

    // A fresh destination whose lookup keys differ from the source's: its own rows come first.
    std::unique_ptr<TDM1> newDestination(const QString &stem)
    {
        // Returns nullptr if the database cannot be created; callers QVERIFY the result before
        // use.
        auto destination = std::make_unique<TDM1>();
        if (!destination->CreateRNZDB(TestDatabasePath(stem), false, true, false))
            return nullptr;
        FbConnection &db = destination->MainConnection;
        // Language and certification rows get key 3000, so a copy that kept the source's keys
        // would point elsewhere; the copy test expects both movie columns to hold 3000 afterwards.
        sql(db, "insert into LANGUAGELIST (LANGUAGE_ID, NAME) values (3000, 'Roundtripish')");
        sql(db, "insert into CERTIFICATIONLIST (CERTIFICATION_ID, NAME) values (3000, 'rt-12')");
        sql(db, "insert into COUNTRYLIST (COUNTRY_ID, NAME) values (949, 'Elsewhere')");
        // Same IMDBID as source person 901 but a different key, biography and no picture: the copy
        // must match on IMDBID, keep this biography and fill in the picture.
        sql(db, "insert into PERSON (PERSON_ID, NAME, IMDBID, BIO) values (77, 'Ann Keeper', 1234, 'Their own words')");
        // An episode of a movie that does not exist, with key 40, so the copied episodes must be
        // numbered from 41.
        sql(db, "insert into TVSERIES (TVSERIES_ID, MOVIE_ID, EPISODE) values (40, 99999, 1)");
        // Commits the seed rows while keeping the transaction open for the copy.
        db.commitRetaining();
        // Opened for the copy as the copy window opens it.
        EnsureKeyGenerators(db);
        return destination;
    }

    // Stores a full entry, gives it the running number asked for, and attaches cast, languages,
    // features, awards, technical data, soundtrack, genre, format, subtitle, keyword, files and
    // ten episodes. The statements reference persons 901 to 903 and lookup key 950, so
    // initTestCase must have inserted those first.
    void addSourceEntry(double mediaId, double movieId, int seqNumber)
    {
        FbConnection &db = src();
        EntryFixture::StoredEntry entry = EntryFixture::FullEntry(mediaId, movieId);
        entry.media.insert("SEQNUMBER", seqNumber);
        EntryFixture::Store(db, entry);
        const QString movie = SqlKey(movieId);
        const QByteArray picture = EntryFixture::Jpeg(60, 80, 80, Qt::darkGreen);
        FbQuery person(db);
        // Person 901 is shared by every entry added here, so each call overwrites the same
        // picture; it is what the destination's person 77 must receive.
        person.setSql("update PERSON set PICTURE = :PICTURE where PERSON_ID = 901");
        person.setParam("PICTURE", picture);
        person.exec();
        // Each statement takes the movie key for %1; the doubled quote in 'Storm''s Voice' stores
        // a single apostrophe.
        const QStringList statements = {
            "insert into CASTCREW (MOVIE_ID, PERSON_ID, ROLE_ID, LISTINDEX, CHARACTERNAME, LEADROLE) values (%1, 901, "
            "0, 1, 'The Keeper', 1)",
            "insert into CASTCREW (MOVIE_ID, PERSON_ID, ROLE_ID, LISTINDEX, CHARACTERNAME, LEADROLE) values (%1, 902, "
            "1, 2, '', 0)",
            "insert into CASTCREW (MOVIE_ID, PERSON_ID, ROLE_ID, LISTINDEX, CHARACTERNAME, LEADROLE) values (%1, 903, "
            "0, 3, 'Storm''s Voice', 0)",
            "insert into LANGUAGE (MOVIE_ID, LANGUAGE_ID, AUDIOFORMAT_ID) values (%1, 950, 950)",
            "insert into FEATURES (MOVIE_ID, AUTOINDEX, NAME) values (%1, 3, 'Commentary')",
            "insert into FEATURES (MOVIE_ID, AUTOINDEX, NAME) values (%1, 4, 'Deleted Scenes')",
            "insert into FILMINGLOCATION (MOVIE_ID, AUTOINDEX, NAME) values (%1, 1, 'Skagen, Denmark')",
            "insert into MOVIEAWARDS (MOVIE_ID, AUTOINDEX, ORGANIZATION, NAME, AWARDYEAR, RESULT, CATEGORY, NOTE) "
            "values (%1, 1, 'Harbour Festival', 'Golden Buoy', 2014, 1, 'Best Film', 'shared')",
            "insert into MOVIEAWARDS_PERSON (MOVIE_ID, AUTOINDEX, PERSON_ID, NOTE) values (%1, 1, 901, 'lead')",
            "insert into TECHNICALDATA (MOVIE_ID, AUTOINDEX, TECHNICALDATA_ID, DATAVALUE) values (%1, 1, 950, '1.85 : "
            "1')",
            "insert into SOUNDTRACK (MOVIE_ID, AUTOINDEX, TITLE, PERFORMER) values (%1, 1, 'Tide Song', 'The Gulls')",
            "insert into GENRE (MOVIE_ID, GENRE_ID) values (%1, 950)",
            "insert into FORMAT (MOVIE_ID, FORMAT_ID) values (%1, 950)",
            "insert into SUBTITLES (MOVIE_ID, LANGUAGE_ID) values (%1, 950)",
            "insert into KEYWORD (MOVIE_ID, KEYWORD_ID) values (%1, 950)",
            "insert into MOVIEFILES (MOVIE_ID, LISTINDEX, FILEPATH) values (%1, 1, '/films/harbour/part1.mkv')",
            "insert into MOVIEFILES (MOVIE_ID, LISTINDEX, FILEPATH) values (%1, 2, '/films/harbour/part2.mkv')",
        };
        for (const QString &statement : statements)
            sql(db, statement.arg(movie));
        FbQuery episode(db);
        episode.setSql("insert into TVSERIES (TVSERIES_ID, MOVIE_ID, EPISODE, EPISODENAME, AIRDATE, LASTWATCHEDDATE, "
                       "EPISODETIME, FILEPATH, PLOT, RATING) values (:TVSERIES_ID, :MOVIE_ID, :EPISODE, :EPISODENAME, "
                       ":AIRDATE, :LASTWATCHEDDATE, :EPISODETIME, :FILEPATH, :PLOT, :RATING)");
        // Episode keys run on from the value NextKey gives, one per episode, so the ten inserts do
        // not collide with existing rows.
        const double firstEpisode = NextKey(db, "TVSERIES", "TVSERIES_ID");
        for (int i = 1; i <= 10; ++i) {
            episode.setParam("TVSERIES_ID", firstEpisode + i - 1);
            episode.setParam("MOVIE_ID", movieId);
            episode.setParam("EPISODE", i);
            episode.setParam("EPISODENAME", QStringLiteral("Episode %1").arg(i));
            episode.setParam("AIRDATE", QDate(2014, 1, i));
            // Odd episodes get a last-watched date, even ones NULL, so the copy has to carry NULLs
            // as well as values; episode 10, for example, has NULL and rating 10 % 10 = 0.
            episode.setParam("LASTWATCHEDDATE", i % 2 ? QVariant(QDate(2020, 2, i)) : QVariant());
            episode.setParam("EPISODETIME", 40 + i);
            episode.setParam("FILEPATH", QStringLiteral("/films/harbour/e%1.mkv").arg(i));
            episode.setParam("PLOT", QStringLiteral("Plot of episode %1").arg(i));
            episode.setParam("RATING", i % 10);
            episode.exec();
        }
        // Commits the entry so other connections and later tests see it.
        db.commitRetaining();
    }

private slots:
    // Builds the shared source once; fails the whole case if the database cannot be created.
    void initTestCase()
    {
        QVERIFY(PrepareTestCase());
        m_sourcePath = TestDatabasePath(QStringLiteral("copysource"));
        QVERIFY(source.CreateRNZDB(m_sourcePath, false, true, false));
        FbConnection &db = src();
        // EntryFixture supplies the common lookup rows; the key 950 rows below are the ones the
        // entry's details refer to.
        EntryFixture::AddLookupRows(db);
        for (const QString &statement : QStringList{
                 "insert into AUDIOFORMAT (AUDIOFORMAT_ID, NAME) values (950, 'Roundtrip Surround')",
                 "insert into TECHNICALDATALIST (TECHNICALDATA_ID, NAME) values (950, 'Aspect Ratio Test')",
                 "insert into GENRELIST (GENRE_ID, NAME) values (950, 'Roundtrip Drama')",
                 "insert into FORMATLIST (FORMAT_ID, NAME) values (950, 'Roundtrip Scope')",
                 "insert into KEYWORDLIST (KEYWORD_ID, NAME) values (950, 'Lighthouse Keeper')",
                 "insert into PERSON (PERSON_ID, NAME, IMDBID, BIO) values (901, 'Ann Keeper', 1234, 'Source words')",
                 "insert into PERSON (PERSON_ID, NAME, IMDBID, BIO) values (902, 'Bo Director', 0, 'Directs')",
                 "insert into PERSON (PERSON_ID, NAME, IMDBID, BIO) values (903, 'Cy Voice', 5678, ' Speaks ')",
             })
            sql(db, statement);
        // Commits before addSourceEntry, which reads these rows through the same connection.
        db.commitRetaining();
        // The first entry takes running number 5, which later tests rely on being taken.
        addSourceEntry(kSourceMedia, kSourceMovie, 5);
        // The open collection as its open left it.
        EnsureKeyGenerators(db);
    }

    // Copies the entry into a fresh destination and compares every part, then copies it again to
    // show that the second run finds all lookups and persons already present.
    void everyDetailArrivesInAnotherCollection()
    {
        auto destination = newDestination(QStringLiteral("copydestination"));
        QVERIFY(destination);
        FbConnection &dst = destination->MainConnection;
        EntryCopier copier(src(), dst);
        QString error;
        double copyId = -1;
        // The first argument is the running number wanted for the copy; on failure the error text
        // is printed, and copyId receives the new MEDIA_ID.
        QVERIFY2(copier.copyEntry(5, kSourceMedia, &error, &copyId), qPrintable(error));
        // Commits the first copy, so the rollback at the end only undoes the second.
        dst.commitRetaining();

        const EntryFixture::EntryRows before = EntryFixture::Read(src(), kSourceMedia);
        const EntryFixture::EntryRows after = EntryFixture::Read(dst, copyId);
        // Whatever the copy may change is removed from both rows before they are compared column
        // by column.
        EntryFixture::CompareColumns(Kept(after.media, kMediaNotKept), Kept(before.media, kMediaNotKept));
        EntryFixture::CompareColumns(Kept(after.movie, kMovieNotKept), Kept(before.movie, kMovieNotKept));
        // Covers byte for byte, in both sizes.
        QCOMPARE(after.graphics.value("FRONTCOVER_BLOB"), before.graphics.value("FRONTCOVER_BLOB"));
        QCOMPARE(after.graphics.value("BACKCOVER_BLOB"), before.graphics.value("BACKCOVER_BLOB"));
        // Number 5 is free in the fresh destination, so the number asked for is used as is.
        QCOMPARE(after.media.value("SEQNUMBER").toInt(), 5);
        // LEND_ID -1 is the not-lent value, so the copy never carries a loan across.
        QCOMPARE(after.media.value("LEND_ID").toInt(), -1);
        QCOMPARE(after.media.value("DATE_ADDED").toDateTime().date(), QDate::currentDate());
        // The media type is compared by name, since its key in the destination need not match the
        // source's.
        QCOMPARE(LookupValue(dst, "MEDIATYPE", "MEDIATYPE_ID", "NAME", after.media.value("MEDIATYPE_ID").toString()),
                 EntryFixture::MediaTypeName);

        const double copyMovie = after.movie.value("MOVIE_ID").toDouble();
        // Every detail line of the copied movie equals the source's, names standing in for keys.
        QCOMPARE(Details(dst, copyMovie), Details(src(), kSourceMovie));
        // The original language is the destination's own row of that name.
        QCOMPARE(after.movie.value("ORIGINAL_LANGUAGE_ID").toInt(), 3000);
        // The certification is likewise the destination's seeded row, matched by name.
        QCOMPARE(after.movie.value("CERTIFICATION_ID").toInt(), 3000);

        // Episodes are numbered anew after the destination's own.
        const QStringList episodeKeys = SelectColumn(
            dst, "select TVSERIES_ID from TVSERIES where MOVIE_ID = " + SqlKey(copyMovie) + " order by TVSERIES_ID");
        // Ten episodes keyed after the destination's own key 40: 41 through 50.
        QCOMPARE(episodeKeys.size(), 10);
        QCOMPARE(episodeKeys.first(), QStringLiteral("41"));
        QCOMPARE(episodeKeys.last(), QStringLiteral("50"));

        // The person with IMDb number 1234 was there: used, not duplicated, their biography kept,
        // their missing picture filled in; the others are new.
        QCOMPARE(SelectColumn(dst, "select cast(PERSON_ID as integer) || '|' || BIO from PERSON where IMDBID = 1234"),
                 QStringList{"77|Their own words"});
        // The picture compared is the one addSourceEntry wrote to source person 901.
        QCOMPARE(SelectRow(dst, "select PICTURE from PERSON where PERSON_ID = 77").value("PICTURE"),
                 SelectRow(src(), "select PICTURE from PERSON where PERSON_ID = 901").value("PICTURE"));
        // Source biography ' Speaks ' arrives trimmed.
        QCOMPARE(SelectColumn(dst, "select BIO from PERSON where IMDBID = 5678"), QStringList{"Speaks"});
        // Person 902 has IMDBID 0, so it is matched by nothing and added exactly once.
        QCOMPARE(SelectColumn(dst, "select count(*) from PERSON where NAME = 'Bo Director'"), QStringList{"1"});
        // Missing lookup rows were made once; one differing only in case was reused.
        QCOMPARE(SelectColumn(dst, "select count(*) from GENRELIST where lower(NAME) = 'roundtrip drama'"),
                 QStringList{"1"});
        QCOMPARE(SelectColumn(dst, "select NAME from CERTIFICATIONLIST where CERTIFICATION_ID = 3000"),
                 QStringList{"rt-12"});

        // A second copy of the same entry finds every lookup and person it needs.
        const QMap<QString, int> counts = TableRowCounts(dst);
        QVERIFY(copier.copyEntry(TargetSeqNumber(dst, 5), kSourceMedia, &error, &copyId));
        const QMap<QString, int> again = TableRowCounts(dst);
        for (const char *table : {"PERSON", "GENRELIST", "LANGUAGELIST", "ROLE_", "AUDIOFORMAT", "MEDIATYPE"})
            QCOMPARE(again.value(table), counts.value(table));
        QCOMPARE(again.value("MEDIA"), counts.value("MEDIA") + 1);
        QCOMPARE(SelectColumn(dst, "select SEQNUMBER from MEDIA where MEDIA_ID = " + SqlKey(copyId)), QStringList{"6"});
        // Undoes the uncommitted second copy; the committed first copy stays in the destination
        // file.
        dst.rollbackRetaining();
    }

    // Copies the entry into the very database it comes from, where every lookup and person already
    // exists.
    void copyIntoTheOpenCollection()
    {
        const QMap<QString, int> counts = TableRowCounts(src());
        // CopyEntries reports how many entries it copied and a text for each one that failed.
        const CopyOutcome outcome = CopyEntries(src(), src(), {kSourceMedia});
        QCOMPARE(outcome.copied, 1);
        QVERIFY(outcome.failed.isEmpty());
        // The new medium gets a key above the original's, so the highest MEDIA_ID is the copy.
        const double copyId = FbQuery::scalar(src(), "select max(MEDIA_ID) from MEDIA").toDouble();
        QVERIFY(copyId > kSourceMedia);
        // Its running number was taken: the copy gets the highest one plus one.
        const int highest =
            FbQuery::scalar(src(), "select max(SEQNUMBER) from MEDIA where MEDIA_ID <> " + SqlKey(copyId)).toInt();
        QCOMPARE(FbQuery::scalar(src(), "select SEQNUMBER from MEDIA where MEDIA_ID = " + SqlKey(copyId)).toInt(),
                 highest + 1);
        const double copyMovie =
            FbQuery::scalar(src(), "select MOVIE_ID from MOVIE where MEDIA_ID = " + SqlKey(copyId)).toDouble();
        QVERIFY(copyMovie > kSourceMovie);
        // Details compare equal here too, and since nothing had to be remapped they share the
        // original's lookup rows.
        QCOMPARE(Details(src(), copyMovie), Details(src(), kSourceMovie));
        const QMap<QString, int> after = TableRowCounts(src());
        for (const char *table : {"PERSON", "GENRELIST", "LANGUAGELIST", "COUNTRYLIST", "KEYWORDLIST"})
            QCOMPARE(after.value(table), counts.value(table));
        // Episodes are per movie, so the copy adds its own ten.
        QCOMPARE(after.value("TVSERIES"), counts.value("TVSERIES") + 10);
        // Committed at the end of the run.
        src().rollbackRetaining();
        // Rolling back changes nothing, which shows that CopyEntries committed its work itself.
        QCOMPARE(TableRowCounts(src()), after);
        // Removes the copy and commits, so the source again holds one entry for the tests that
        // follow.
        QVERIFY(DeleteMedium(src(), copyId));
        src().commitRetaining();
    }

    // Copies two entries where the destination rejects one; the bad entry must be reported by
    // title and leave no rows, while the good one still arrives.
    void aFailingEntryLeavesNothingAndIsNamed()
    {
        auto destination = newDestination(QStringLiteral("copyfailing"));
        QVERIFY(destination);
        FbConnection &dst = destination->MainConnection;
        // The destination refuses one soundtrack title, which comes late in the entry's copy.
        sql(dst, "alter table SOUNDTRACK add constraint NO_BOOM check (TITLE <> 'Boom')");
        dst.commitRetaining();
        // The second entry takes running number 6 and gets a distinct title, so its failure
        // message can be recognised.
        addSourceEntry(kSecondMedia, kSecondMovie, 6);
        sql(src(), "update MEDIA set TITLE = 'Stormy Copy' where MEDIA_ID = " + SqlKey(kSecondMedia));
        sql(src(), "update SOUNDTRACK set TITLE = 'Boom' where MOVIE_ID = " + SqlKey(kSecondMovie));
        src().commitRetaining();

        const QMap<QString, int> before = TableRowCounts(dst);
        // The failing entry comes first in the list, showing that a failure does not stop the
        // entries after it.
        const CopyOutcome outcome = CopyEntries(src(), dst, {kSecondMedia, kSourceMedia});
        QCOMPARE(outcome.copied, 1);
        QCOMPARE(outcome.failed.size(), 1);
        // The failure text starts with the medium's title followed by " (" and includes the
        // database message naming the constraint.
        QVERIFY2(outcome.failed.first().startsWith("Stormy Copy ("), qPrintable(outcome.failed.first()));
        QVERIFY(outcome.failed.first().contains("NO_BOOM"));
        // Only the good entry arrived, with what it needs; nothing of the failed one stayed.
        dst.rollbackRetaining();
        const QMap<QString, int> after = TableRowCounts(dst);
        QCOMPARE(after.value("MEDIA"), before.value("MEDIA") + 1);
        QCOMPARE(after.value("MOVIE"), before.value("MOVIE") + 1);
        QCOMPARE(after.value("TVSERIES"), before.value("TVSERIES") + 10);
        // Two new persons: 902 and 903 are added, while 901 matches the destination's person 77 by
        // IMDBID.
        QCOMPARE(after.value("PERSON"), before.value("PERSON") + 2);
        QCOMPARE(after.value("GENRELIST"), before.value("GENRELIST") + 1);
        // Nothing of the failed entry remains, not even its MEDIA row.
        QCOMPARE(SelectColumn(dst, "select TITLE from MEDIA where TITLE = 'Stormy Copy'"), QStringList());

        // Removes the second entry from the source so later tests see only the first.
        QVERIFY(DeleteMedium(src(), kSecondMedia));
        src().commitRetaining();
    }

    // A free running number is returned unchanged; number 5, held by the source entry, gives the
    // highest in use plus one.
    void targetSeqNumber()
    {
        QCOMPARE(TargetSeqNumber(src(), 4711), 4711);
        const int highest = FbQuery::scalar(src(), "select max(SEQNUMBER) from MEDIA").toInt();
        QCOMPARE(TargetSeqNumber(src(), 5), highest + 1);
    }

    // Each row names a destination path and the expected text id, 0 meaning no problem at all. A
    // link to the source and a read-only copy of it are made next to the source file, removing any
    // left from an earlier run first, since QFile::link and QFile::copy do not overwrite.
    void destinationProblems_data()
    {
        QTest::addColumn<QString>("destination");
        QTest::addColumn<int>("text"); // 0: no problem
        const QString folder = QFileInfo(m_sourcePath).absolutePath();
        const QString link = folder + "/link-to-source.fdb";
        QFile::remove(link);
        QFile::link(m_sourcePath, link);
        const QString readOnly = folder + "/read-only.fdb";
        QFile::remove(readOnly);
        QFile::copy(m_sourcePath, readOnly);
        QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
        QTest::newRow("the open collection") << m_sourcePath << int(Txt::CopyDestinationIsOpen);
        // The "/./" form names the same file under another spelling, so the check must compare
        // resolved paths.
        QTest::newRow("the open collection by another path")
            << folder + "/./" + QFileInfo(m_sourcePath).fileName() << int(Txt::CopyDestinationIsOpen);
        QTest::newRow("the open collection through a link") << link << int(Txt::CopyDestinationIsOpen);
        // Whoever may write anything (root) finds no file read-only.
        if (!QFileInfo(readOnly).isWritable())
            QTest::newRow("a read-only file") << readOnly << int(Txt::CopyDestinationReadOnly);
        QTest::newRow("a file that is gone") << folder + "/gone.fdb" << int(Txt::CopyDestinationUnreachable);
        // A server address is not checked as a local file, so it reports no problem.
        QTest::newRow("a server database is tried") << "127.0.0.1/3999:/srv/x.fdb" << 0;
    }
    // Runs the check for one destination; the open-collection text takes no argument, every other
    // text carries the destination path.
    void destinationProblems()
    {
        QFETCH(QString, destination);
        QFETCH(int, text);
        const QString problem = CopyDestinationProblem(destination, m_sourcePath);
        if (text == 0)
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        else
            QCOMPARE(problem, text == Txt::CopyDestinationIsOpen ? GetText(text) : GetTextWithArg(text, destination));
    }

    // A fresh destination passes; lowering the stored schema version by one gives the
    // older-collection text, and dropping a table gives some problem whose wording is not pinned
    // down.
    void olderOrIncompleteDestinationIsRefused()
    {
        auto destination = newDestination(QStringLiteral("copyolder"));
        QVERIFY(destination);
        FbConnection &dst = destination->MainConnection;
        QVERIFY(ConnectedDestinationProblem(dst, "x").isEmpty());
        sql(dst, "update DB_INFO set VERSION = " + QString::number(CurrentSchemaVersion - 1));
        dst.commitRetaining();
        QCOMPARE(ConnectedDestinationProblem(dst, "x"), GetTextWithArg(Txt::CopyDestinationOlder, "x"));
        sql(dst, "drop table TVSERIES");
        QVERIFY(!ConnectedDestinationProblem(dst, "x").isEmpty());
        // The drop is not committed; only the lowered version was.
        dst.rollbackRetaining();
    }

    // Makes a database, marks it read-only with the gfix tool and expects the connected check to
    // report it.
    void readOnlyDatabaseIsRefused()
    {
        const QString path = TestDatabasePath(QStringLiteral("copyreadonly"));
        {
            auto destination = std::make_unique<TDM1>();
            QVERIFY(destination->CreateRNZDB(path, false, true, false));
        }
        QProcess gfix;
        gfix.start(QStringLiteral("gfix"), {"-mode", "read_only", "-user", "SYSDBA", "-password", "tavernoak", path});
        // Waits up to 60 seconds; if gfix is missing or fails, the test is skipped rather than
        // failed.
        if (!gfix.waitForFinished(60000) || gfix.exitCode() != 0)
            QSKIP("gfix could not mark the database read-only");
        // A bare connection with an open transaction, as the check needs, without anything else a
        // TDM1 would do on opening.
        FbConnection dst;
        dst.setDatabaseName(path);
        dst.connect();
        dst.startTransaction();
        QCOMPARE(ConnectedDestinationProblem(dst, path), GetTextWithArg(Txt::CopyDestinationReadOnly, path));
        dst.disconnect();
    }

    // Builds a movie by hand and compares its clipboard text line by line. The empty tagline and
    // the zero theater date produce no lines. Cast rows are inserted out of order (index 3 before
    // 2) yet listed by LISTINDEX, and the ROLE_ID 1 row appears under the director caption while
    // the ROLE_ID 0 rows appear under cast.
    void clipboardText()
    {
        FbConnection &db = src();
        sql(db, "insert into MOVIE (MOVIE_ID, MEDIA_ID, TITLE, TAGLINE, STUDIO, RELEASEDATE, THEATERDATE, MOVIETIME, "
                "PLOT) values (700, 700, 'Quiet Bay', '', 'Bay Films', '2001-02-03', '1899-12-30', 1, 'Calm.')");
        sql(db, "insert into CASTCREW (MOVIE_ID, PERSON_ID, ROLE_ID, LISTINDEX) values (700, 902, 1, 1)");
        sql(db, "insert into CASTCREW (MOVIE_ID, PERSON_ID, ROLE_ID, LISTINDEX) values (700, 903, 0, 3)");
        sql(db, "insert into CASTCREW (MOVIE_ID, PERSON_ID, ROLE_ID, LISTINDEX) values (700, 901, 0, 2)");
        // Short fields put their caption with ": " on one line and the value on the next; plot,
        // director and cast end their caption with ":" alone. A blank line separates sections, and
        // all lines are joined with CRLF.
        const QString expected = QStringList{GetText(Txt::Title) + ": ",
                                             "Quiet Bay",
                                             "",
                                             GetText(Txt::StudioCaption) + ": ",
                                             "Bay Films",
                                             "",
                                             GetText(Txt::ReleaseDate) + ": ",
                                             FormatDateField(QDate(2001, 2, 3)),
                                             "",
                                             GetText(Txt::PlotCaption) + ":",
                                             "Calm.",
                                             "",
                                             GetText(Txt::DirectorCaption) + ":",
                                             "Bo Director",
                                             "",
                                             GetText(Txt::Cast) + ":",
                                             "Ann Keeper",
                                             "Cy Voice"}
                                     .join("\r\n");
        QCOMPARE(MovieClipboardText(db, 700), expected);
        // Drops the hand-made movie and cast rows, which were never committed.
        db.rollbackRetaining();
    }
};

RN_TEST_MAIN(TestEntryCopy)
#include "tst_entrycopy.moc"
