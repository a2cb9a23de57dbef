/*
 * Runs the views' search builders against a collection opened as "search", filled by FilterFixture
 * and extended in initTestCase with rows that give Find All shared values. Each builder returns
 * SQL condition lines, and found() splices them into a BrowseSqlLines statement through
 * RebuildSearchSql. It then runs the statement and compares the sorted titles, so a record matched
 * twice shows as a duplicate. Most searches run twice, once narrowed by the text index (passing
 * the connection) and once without, and must find the same rows. The slots share one database, so
 * textIndexFollowsWrites puts back the rows it changes before it returns.
 */
#include "FilterFixture.h"
#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbError.h"
#include "database/FbQuery.h"
#include "database/TextIndex.h"
#include "views/Search.h"

#include <algorithm>

// The quick searches of the views run on a real collection (FilterFixture.h plus the rows added
// below) and are checked by the records they find: instant search, letter bar, query bar, Find
// All, their interplay with the sort order, and text typed to break the statement.
class TestSearch : public CollectionTest
{
    Q_OBJECT

    // The titles (names for persons) the lines find, in the order the engine returns them;
    // duplicates are kept.
    QStringList run(ViewKind kind, const BrowseSqlLines &sql)
    {
        // The statement is built from the lines as they stand, so whatever RebuildSearchSql or
        // replaceOrderLine left, including the order line, is what runs.
        FbQuery query(db());
        query.setSql(sql.text());
        query.open();
        QStringList titles;
        while (query.next())
            titles
                << query.value(kind == ViewKind::Persons ? QStringLiteral("NAME") : QStringLiteral("TITLE")).toString();
        return titles;
    }

    QStringList found(ViewKind kind, const QStringList &conditions)
    {
        // The statement starts as the view's base select and built-in order, and RebuildSearchSql
        // then puts the conditions between them.
        BrowseSqlLines sql;
        sql.reset(BaseSelectLine(kind), BuiltInOrderLine(kind));
        RebuildSearchSql(sql, BaseSelectLine(kind), conditions);
        // Sorting makes the comparison ignore the engine's order but keeps duplicates, so a row
        // returned twice still fails the check.
        return sorted(run(kind, sql));
    }

    static QStringList sorted(QStringList list)
    {
        std::sort(list.begin(), list.end());
        return list;
    }

    static QStringList titles(const char *list)
    {
        // Titles are separated by '|' and empty parts dropped; "Star*" and "Why?" are literal
        // titles, not patterns.
        return QString::fromUtf8(list).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    }

private slots:
    void initTestCase()
    {
        // The default QLocale is fixed so results that depend on it do not change with the machine
        // running the tests.
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        QVERIFY(openCollection(QStringLiteral("search")));
        FilterFixture::fill(db());
        // Find All needs shared values: Alpha and Amélie share the genres Drama and Romance, Star
        // Wars and Why? share both of their directors, Alpha and Ultra the studio, year and length.
        const QStringList statements = {
            "insert into GENRE (MOVIE_ID, GENRE_ID) values (101, 3)",
            "insert into PERSON (PERSON_ID, NAME) values (205, 'Eve Director')",
            "insert into PERSON (PERSON_ID, NAME) values (206, '2 Unlimited')",
            "insert into CASTCREW (MOVIE_ID, PERSON_ID, ROLE_ID, LISTINDEX) values (102, 205, 1, 2)",
            "insert into CASTCREW (MOVIE_ID, PERSON_ID, ROLE_ID, LISTINDEX) values (111, 202, 1, 1)",
            "insert into CASTCREW (MOVIE_ID, PERSON_ID, ROLE_ID, LISTINDEX) values (111, 205, 1, 2)",
            "update MOVIE set STUDIO = 'Acme Pictures', PRODUCTIONYEAR = '1999', MOVIETIME = 100 where MOVIE_ID = 101",
            "update MOVIE set STUDIO = 'ACME pictures', PRODUCTIONYEAR = '1999', MOVIETIME = 105 where MOVIE_ID = 112",
            "update MOVIE set MOVIETIME = 94 where MOVIE_ID = 103",
            "update MOVIE set SERIESNAME = 'Saga', IMDBID = 42 where MOVIE_ID in (101, 105)",
            "update MOVIE set IMDBID = 42, HTTPERROR = 1 where MOVIE_ID = 106",
            "update MEDIA set LOCATION = 'Shelf A', STATUS = 'Boxed', REGIONCODE = 2 where MEDIA_ID in (1, 7)",
            // Medium 5 holds a second movie of the series: the media view lists it once.
            "insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, TITLESORT, SERIESNAME) "
            "values (5, 113, 2, 'Saga Two', 'Saga Two', 'Saga')",
            "update MOVIE set GROUP_ID = 900 where MOVIE_ID = 107",
        };
        // Each statement runs in the test's transaction; person 206's name starts with a digit for
        // the '#' letter key, and the two studios differ only in case.
        for (const QString &sql : statements)
            FbQuery::execute(db(), sql);
        // commitRetaining commits the setup while keeping the transaction context, so every later
        // slot sees these rows.
        db().commitRetaining();
    }

    void cleanupTestCase() { closeCollection(); }

    void instantSearchLines()
    {
        // Each searched column is lower-cased and matched with the lower-cased text between '%'
        // signs, the lines joined by "or"; the accent flag adds COLLATE UNICODE_CI_AI, media
        // search only TITLE, and blank text gives no lines at all.
        QCOMPARE(InstantSearchConditions(ViewKind::Movies, QStringLiteral("Matrix"), false),
                 QStringList({"where lower(TITLE ) like '%matrix%'", "or lower(TAGLINE ) like '%matrix%'",
                              "or lower(ORIGTITLE ) like '%matrix%'"}));
        QCOMPARE(InstantSearchConditions(ViewKind::Media, QStringLiteral("x"), true),
                 QStringList({"where lower(TITLE COLLATE UNICODE_CI_AI) like '%x%'"}));
        QVERIFY(InstantSearchConditions(ViewKind::Movies, QStringLiteral("  "), false).isEmpty());
    }

    // The hostile texts too: every one finds exactly what it says or nothing, and never fails.
    void instantSearch_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accentInsensitive");
        QTest::addColumn<QStringList>("expected");
        const int movies = int(ViewKind::Movies);
        QTest::newRow("title word") << movies << "STAR" << false << titles("Star Wars|Star*");
        QTest::newRow("tagline") << movies << "tagline" << false << titles("Alpha");
        // Typed wildcard characters are matched literally: "r*" finds only the title with a real
        // star, and "%" and "50%" only the title holding a percent sign.
        QTest::newRow("star is no wildcard") << movies << "r*" << false << titles("Star*");
        QTest::newRow("question mark") << movies << "y?" << false << titles("Why?");
        QTest::newRow("percent") << movies << "50%" << false << titles("It's 50% Off");
        QTest::newRow("lone percent") << movies << "%" << false << titles("It's 50% Off");
        // The underscore is literal too: "a_b" does not find "axb".
        QTest::newRow("underscore") << movies << "a_b" << false << titles("a_b");
        // The quote in "it's" is kept inside the literal and still finds its title.
        QTest::newRow("quote") << movies << "it's" << false << titles("It's 50% Off");
        QTest::newRow("backslash") << movies << "\\" << false << QStringList();
        QTest::newRow("backslash and percent") << movies << "\\%" << false << QStringList();
        // Text that would close the literal stays part of the searched text: it finds nothing and
        // the statement still runs.
        QTest::newRow("sql") << movies << "x' or 1=1 or lower(TITLE) like '" << false << QStringList();
        QTest::newRow("statement") << movies << "'); delete from MEDIA; --" << false << QStringList();
        QTest::newRow("keywords") << movies << "select from where order by" << false << QStringList();
        // A 2000-character text must be accepted by the statement and simply find nothing.
        QTest::newRow("2000 characters") << movies << QString(2000, QLatin1Char('a')) << false << QStringList();
        // Without the accent flag "amelie" misses "Amélie"; with it, the collation treats the
        // accent as absent.
        QTest::newRow("accent off") << movies << "amelie" << false << QStringList();
        QTest::newRow("accent on") << movies << "amelie" << true << titles("Amélie");
        // Typed upper-case É is lower-cased like the title, so the accented spelling matches even
        // with the flag off.
        QTest::newRow("accented typed") << movies << "AMÉLIE" << false << titles("Amélie");
        // "ωμ" is in no title, while "ΩMEGA" lower-cases to the title's own lower-case form and
        // matches.
        QTest::newRow("greek") << movies << "ωμ" << false << QStringList();
        QTest::newRow("greek lower-cased") << movies << "ΩMEGA" << false << titles("Ωmega");
        QTest::newRow("japanese") << movies << "千と" << true << titles("千と千尋");
        QTest::newRow("media") << int(ViewKind::Media) << "alp" << false << titles("Alpha");
        QTest::newRow("persons") << int(ViewKind::Persons) << "director" << false
                                 << titles("Bob Director|Eve Director");
        // Two letters are too short for the text index, yet the like condition still finds "ph"
        // inside "Alpha".
        QTest::newRow("short word") << movies << "ph" << false << titles("Alpha");
        // The whole text is one pattern per column, so words split between the title and the
        // tagline match neither.
        QTest::newRow("across title and tagline") << movies << "alpha a tag" << false << QStringList();
        QTest::newRow("in the tagline only") << movies << "a tagl" << false << titles("Alpha");
        QTest::newRow("accent on, accented typed") << movies << "AMÉLIE" << true << titles("Amélie");
        QTest::newRow("accent on, other case") << movies << "ΩMEGA" << true << titles("Ωmega");
        QTest::newRow("media, whole title") << int(ViewKind::Media) << "alpha" << false << titles("Alpha");
    }
    // Every search is run as the program builds it (narrowed by the text index) and without the
    // index: the index changes which rows are read, never which are found.
    void instantSearch()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(bool, accentInsensitive);
        QFETCH(QStringList, expected);
        const ViewKind k = ViewKind(kind);
        QCOMPARE(found(k, InstantSearchConditions(k, text, accentInsensitive)), sorted(expected));
        QCOMPARE(found(k, InstantSearchConditions(k, text, accentInsensitive, &db())), sorted(expected));
    }

    // The index narrows the texts it can (three letters or more, movies and media), and leaves the
    // condition as it was for the others.
    void instantSearchNarrowedByTextIndex()
    {
        // narrowed is true when giving the connection changes the lines, meaning the index was
        // used.
        const auto narrowed = [this](ViewKind kind, const char *text) {
            const QStringList lines = InstantSearchConditions(kind, QString::fromUtf8(text), false, &db());
            return lines != InstantSearchConditions(kind, QString::fromUtf8(text), false);
        };
        QVERIFY(narrowed(ViewKind::Movies, "star"));
        // Narrowing applies even when no row holds the text.
        QVERIFY(narrowed(ViewKind::Movies, "nothing holds this"));
        QVERIFY(narrowed(ViewKind::Media, "alp"));
        // Two letters are below the three-letter minimum and leave the lines unchanged.
        QVERIFY(!narrowed(ViewKind::Movies, "st"));
        QVERIFY(!narrowed(ViewKind::Persons, "director")); // also searched by birth year
        const QStringList lines = InstantSearchConditions(ViewKind::Movies, QStringLiteral("Wars"), false, &db());
        // For "Wars" the three plain lines are wrapped: a first line restricting MOVIE_ID, the
        // title line opened with "and (", and the last line closed with ")"; only the start of the
        // first line is asserted.
        QCOMPARE(lines.size(), 4);
        QVERIFY2(lines.first().startsWith(QLatin1String("where (MOVIE_ID in (102) or MOVIE_ID > ")),
                 qPrintable(lines.first()));
        QCOMPARE(lines.at(1), QStringLiteral("and ( lower(TITLE ) like '%wars%'"));
        QCOMPARE(lines.last(), QStringLiteral("or lower(ORIGTITLE ) like '%wars%')"));
    }

    // A piece found in more rows than a limit is not counted again at that limit or a smaller one,
    // but a larger limit counts it again, and the rows are found as before.
    void commonPiecesSpareOnlyTheirCount()
    {
        const QStringList pieces = TextIndexPieces(QStringLiteral("Wars"), false);
        // A result of nullopt means no narrowing, distinct from an empty list, which means no row;
        // with limit 0 the pieces are found in more rows than the limit.
        QVERIFY(!TextIndexRows(db(), TextSource::Movie, pieces, 0));
        // The repeat call at the same limit must still answer nullopt.
        QVERIFY(!TextIndexRows(db(), TextSource::Movie, pieces, 0));
        // A larger limit counts again and narrows to movie 102.
        QCOMPARE(TextIndexRows(db(), TextSource::Movie, pieces, 1000),
                 std::optional<QList<double>>(QList<double>{102}));
        // No person holds the pieces, so the person source answers an empty list: a narrowing to
        // no rows.
        QCOMPARE(TextIndexRows(db(), TextSource::Person, pieces, 1000), std::optional<QList<double>>(QList<double>{}));
    }

    // The rows answered hold every piece: pieces that are each in some row, but never all in one,
    // give no row at all (not "no narrowing").
    void rowsHoldEveryPiece()
    {
        const QStringList wars = TextIndexPieces(QStringLiteral("Wars"), false);
        const QStringList star = TextIndexPieces(QStringLiteral("Star"), false);
        const QStringList saga = TextIndexPieces(QStringLiteral("Saga"), false);
        // Only movie 102 holds the pieces of both "Star" and "Wars"; "Star*" lacks those of
        // "Wars".
        QCOMPARE(TextIndexRows(db(), TextSource::Movie, star + wars, 1000),
                 std::optional<QList<double>>(QList<double>{102}));
        // Saga Two, added in initTestCase as movie 113, is among the rows holding "Saga".
        QVERIFY(TextIndexRows(db(), TextSource::Movie, saga, 1000).value_or(QList<double>()).contains(113));
        // No movie holds both Wars and Saga, so the answer is an empty list rather than nullopt.
        QCOMPARE(TextIndexRows(db(), TextSource::Movie, wars + saga, 1000),
                 std::optional<QList<double>>(QList<double>{}));
    }

    // Through a link, the rows it reaches from the rows that hold the pieces, each once: the movies
    // of the persons named so. More of them than the limit is no narrowing.
    void linkedRowsAreTheRowsReached()
    {
        // The link reads CASTCREW from PERSON_ID to MOVIE_ID, so the rows answered are movies, not
        // persons.
        const TextIndexLink credits{QStringLiteral("CASTCREW"), QStringLiteral("PERSON_ID"),
                                    QStringLiteral("MOVIE_ID")};
        const QStringList pieces = TextIndexPieces(QStringLiteral("Director"), false);
        QList<double> expected;
        // The expected list is built directly with SQL: distinct movies of persons whose
        // lower-cased name contains "director", in key order.
        for (const QString &key : SelectColumn(db(), QStringLiteral("select distinct MOVIE_ID from CASTCREW where "
                                                                    "PERSON_ID in (select PERSON_ID from PERSON where "
                                                                    "lower(NAME) like '%director%') order by 1")))
            expected << key.toDouble();
        // More than one movie is needed so that a limit of one less is still at least one and can
        // be exceeded.
        QVERIFY(expected.size() > 1);
        QCOMPARE(TextIndexRows(db(), TextSource::Person, pieces, 1000, credits),
                 std::optional<QList<double>>(expected));
        // A limit one below the number of reached movies is exceeded and gives nullopt.
        QVERIFY(!TextIndexRows(db(), TextSource::Person, pieces, int(expected.size()) - 1, credits));
    }

    // A collection whose piece index leads with the piece (schema version 20214) gets it led by the
    // source; the index finds the same rows either way, and a second call changes nothing.
    void pieceIndexLedBySource()
    {
        // Reads the name of the first column of IDX_SEARCH_TEXT_PIECE from Firebird's index
        // segment table.
        const auto leading = [this] {
            return FbQuery::scalar(db(), QStringLiteral("select trim(RDB$FIELD_NAME) from RDB$INDEX_SEGMENTS where "
                                                        "RDB$INDEX_NAME = 'IDX_SEARCH_TEXT_PIECE' and "
                                                        "RDB$FIELD_POSITION = 0"))
                .toString();
        };
        const auto rows = [this](TextSource source, const char *text) {
            return TextIndexRows(db(), source, TextIndexPieces(QString::fromUtf8(text), false), 1000);
        };
        QCOMPARE(leading(), QStringLiteral("SOURCE"));
        // The index is dropped and re-created led by PIECE, each step committed, to stand for the
        // piece-led layout.
        FbQuery::execute(db(), QStringLiteral("drop index IDX_SEARCH_TEXT_PIECE"));
        db().commitRetaining();
        FbQuery::execute(db(),
                         QStringLiteral("create index IDX_SEARCH_TEXT_PIECE on SEARCH_TEXT (PIECE, SOURCE, ROW_ID)"));
        db().commitRetaining();
        QCOMPARE(leading(), QStringLiteral("PIECE"));
        // Rows are read under the piece-led index first, to be compared after the change.
        const auto persons = rows(TextSource::Person, "director");
        const auto movies = rows(TextSource::Movie, "star");
        QVERIFY(persons && !persons->isEmpty());
        QVERIFY(movies && !movies->isEmpty());
        LeadTextIndexBySource(db());
        QCOMPARE(leading(), QStringLiteral("SOURCE"));
        QCOMPARE(rows(TextSource::Person, "director"), persons);
        QCOMPARE(rows(TextSource::Movie, "star"), movies);
        // A second call on an index already led by SOURCE leaves it as it is.
        LeadTextIndexBySource(db());
        QCOMPARE(leading(), QStringLiteral("SOURCE"));
    }

    // The triggers keep the index equal to one built afresh from the rows after an insert, an
    // edit, a rename of a person and deletes, and searches through it find the rows as they are now.
    void textIndexFollowsWrites()
    {
        // Lists every SEARCH_TEXT row as source, row and piece joined by '|', sorted, so two
        // indexes compare as whole contents, duplicates included.
        const auto contents = [this] {
            FbQuery query(db());
            query.setSql(QStringLiteral("select SOURCE, ROW_ID, PIECE from SEARCH_TEXT"));
            query.open();
            QStringList rows;
            while (query.next())
                rows << query.value(0).toString() + QLatin1Char('|') + query.value(1).toString() + QLatin1Char('|') +
                            query.value(2).toString();
            return sorted(rows);
        };
        const QStringList before = contents();
        QVERIFY(!before.isEmpty());
        // Rebuilding from the current rows must reproduce what the triggers wrote during setup.
        RebuildTextIndex(db());
        QCOMPARE(contents(), before);
        // The rebuild must leave no index on SEARCH_TEXT inactive.
        QCOMPARE(FbQuery::scalar(db(), QStringLiteral("select count(*) from RDB$INDICES where RDB$RELATION_NAME = "
                                                      "'SEARCH_TEXT' and RDB$INDEX_INACTIVE = 1"))
                     .toInt(),
                 0);

        // The medium and movie are new rows, the update replaces the tagline and adds an accented
        // original title, person 201 is renamed, and the keyword is inserted and then deleted.
        const QStringList statements = {
            "insert into MEDIA (MEDIA_ID, TITLE, TITLESORT) values (90, 'Zebra Crossing', 'Zebra Crossing')",
            "insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, TITLESORT, TAGLINE) "
            "values (90, 190, 1, 'Zebra Crossing', 'Zebra Crossing', 'Stripes everywhere')",
            "update MOVIE set TAGLINE = 'Spots everywhere', ORIGTITLE = 'Zébra' where MOVIE_ID = 190",
            "update PERSON set NAME = 'Ann Quokka' where PERSON_ID = 201",
            "insert into KEYWORDLIST (KEYWORD_ID, NAME) values (901, 'wombat')",
            "delete from KEYWORDLIST where KEYWORD_ID = 901",
        };
        for (const QString &sql : statements)
            FbQuery::execute(db(), sql);
        const QStringList written = contents();
        // The rebuild again matches what the triggers wrote, now after the writes.
        RebuildTextIndex(db());
        QCOMPARE(contents(), written);

        const auto movies = [this](const char *text, bool accentInsensitive) {
            return found(ViewKind::Movies,
                         InstantSearchConditions(ViewKind::Movies, QString::fromUtf8(text), accentInsensitive, &db()));
        };
        // "spots" finds the edited tagline, and "stripes", the replaced one, finds nothing.
        QCOMPARE(movies("spots", false), titles("Zebra Crossing"));
        QCOMPARE(movies("stripes", false), QStringList());
        // With the accent flag, "zebra" finds the movie through its title or the accented original
        // title.
        QCOMPARE(movies("zebra", true), titles("Zebra Crossing"));
        // Caption 115 is the cast field; the renamed person is found on Alpha through the index.
        QList<QueryBarEntry> cast{{GetText(115), QStringLiteral("quokka")}};
        QStringList lines;
        QString refusal;
        QVERIFY(QueryBarConditions(ViewKind::Movies, cast, false, &lines, &refusal, &db()));
        QCOMPARE(found(ViewKind::Movies, lines), titles("Alpha"));

        // Deleting the movie and then its medium must also remove their pieces, so "zebra" finds
        // nothing.
        FbQuery::execute(db(), QStringLiteral("delete from MOVIE where MOVIE_ID = 190"));
        FbQuery::execute(db(), QStringLiteral("delete from MEDIA where MEDIA_ID = 90"));
        QCOMPARE(movies("zebra", true), QStringList());
        // The rebuild committed: the rows are put back as the other tests expect them.
        FbQuery::execute(db(), QStringLiteral("update PERSON set NAME = 'Ann Actor' where PERSON_ID = 201"));
        db().commitRetaining();
        // The restored name must bring the index back to its state at the start.
        QCOMPARE(contents(), before);
    }

    void quickFilter_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("expected");
        // The key matches the first character of the title, case ignored: "a" finds both "Alpha"
        // and "a_b".
        QTest::newRow("a") << int(ViewKind::Movies) << "a" << titles("a_b|Alpha|Amélie|axb");
        QTest::newRow("s") << int(ViewKind::Movies) << "s" << titles("Saga Two|Star Wars|Star*");
        // "#" stands for any leading digit, and "*" for every title.
        QTest::newRow("#") << int(ViewKind::Movies) << "#" << titles("500 Days");
        // Saga Two is added to the fixture's titles since initTestCase inserted it.
        QTest::newRow("*") << int(ViewKind::Movies) << "*" << FilterFixture::allTitles() + titles("Saga Two");
        QTest::newRow("media u") << int(ViewKind::Media) << "u" << titles("Ultra");
        QTest::newRow("persons #") << int(ViewKind::Persons) << "#" << titles("2 Unlimited");
        QTest::newRow("persons b") << int(ViewKind::Persons) << "b" << titles("Bob Director");
    }
    void quickFilter()
    {
        QFETCH(int, kind);
        QFETCH(QString, key);
        QFETCH(QStringList, expected);
        const ViewKind k = ViewKind(kind);
        QCOMPARE(found(k, QuickFilterConditions(k, key, false)), sorted(expected));
    }

    void quickFilterDigitLines()
    {
        // "#" becomes one like condition per digit, ten in all, the first for '1' and the last for
        // '0'.
        const QStringList lines = QuickFilterConditions(ViewKind::Persons, QStringLiteral("#"), true);
        QCOMPARE(lines.size(), 10);
        QCOMPARE(lines.first(), QStringLiteral("where lower(NAME) like '1%' "));
        QCOMPARE(lines.last(), QStringLiteral("or lower(NAME) like '0%' "));
    }

    void queryBarLines()
    {
        QStringList lines;
        QString refusal;
        // "!" alone means not zero, an empty entry adds nothing, and ">7" compares; each condition
        // is its own line after "where" or "and".
        QVERIFY(QueryBarConditions(
            ViewKind::Movies,
            {{GetText(1490), QStringLiteral("!")}, {QString(), QString()}, {GetText(186), QStringLiteral(">7")}}, false,
            &lines, &refusal));
        QCOMPARE(lines, QStringList({"where", "IMDBRATING <> 0", "and", "USERRATING > 7"}));
        // Non-digit characters are dropped from an integer value, so "<1x2" compares with 12.
        QVERIFY(
            QueryBarConditions(ViewKind::Movies, {{GetText(169), QStringLiteral("<1x2")}}, false, &lines, &refusal));
        QCOMPARE(lines, QStringList({"where", "SEQNUMBER < 12"}));
        // An unknown caption makes the call fail.
        QVERIFY(!QueryBarConditions(ViewKind::Movies, {{QStringLiteral("No field"), QStringLiteral("x")}}, false,
                                    &lines, &refusal));
        // A malformed price makes the call fail, and the refusal starts with the field's caption.
        QVERIFY(
            !QueryBarConditions(ViewKind::Media, {{GetText(184), QStringLiteral("1.2.3")}}, false, &lines, &refusal));
        QVERIFY(refusal.startsWith(GetText(184)));
    }

    // Each field type with "!", "<" and ">", and hostile text in a text and a relation field.
    void queryBar_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("fields"); // language texts of the captions
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("expected");
        const int movies = int(ViewKind::Movies);
        QTest::newRow("title") << movies << QStringList{"21"} << QStringList{"STAR"} << titles("Star Wars|Star*");
        // A "!" prefix negates a text match: titles without an 'a' in any case.
        QTest::newRow("not title") << movies << QStringList{"21"} << QStringList{"!a"}
                                   << titles("It's 50% Off|Why?|千と千尋");
        // A bare number compares for equality; ">", "<" and "!" give greater, less and not equal.
        QTest::newRow("rating") << movies << QStringList{"186"} << QStringList{"10"} << titles("Alpha|Star*");
        QTest::newRow("rating above") << movies << QStringList{"186"} << QStringList{">8"} << titles("Alpha|Star*");
        QTest::newRow("rating below") << movies << QStringList{"186"} << QStringList{"<9"} << titles("Star Wars");
        QTest::newRow("rating not") << movies << QStringList{"186"} << QStringList{"!10"} << titles("Star Wars");
        QTest::newRow("length") << movies << QStringList{"187"} << QStringList{">99"} << titles("Alpha|Ultra");
        QTest::newRow("cast") << movies << QStringList{"115"} << QStringList{"ANN"} << titles("Alpha");
        QTest::newRow("director") << movies << QStringList{"1573"} << QStringList{"eve"} << titles("Star Wars|Why?");
        QTest::newRow("credit") << movies << QStringList{"116"} << QStringList{"bob"} << titles("Star Wars|Why?");
        QTest::newRow("person") << movies << QStringList{"292"} << QStringList{"actor"} << titles("Alpha");
        QTest::newRow("genre") << movies << QStringList{"220"} << QStringList{"drama"} << titles("Alpha|Amélie");
        // "!drama" keeps movies that have some genre other than drama: Alpha and Amélie pass
        // through Romance, while a movie with no genres is left out.
        QTest::newRow("not genre") << movies << QStringList{"220"} << QStringList{"!drama"}
                                   << titles("Alpha|Amélie|Star Wars");
        QTest::newRow("media type") << movies << QStringList{"35"} << QStringList{"vhs"} << titles("It's 50% Off");
        QTest::newRow("language") << movies << QStringList{"293"} << QStringList{"kling"} << titles("Alpha");
        QTest::newRow("country") << movies << QStringList{"177"} << QStringList{"freedonia"} << titles("Alpha");
        QTest::newRow("lent to") << movies << QStringList{"159"} << QStringList{"zed"} << titles("Alpha");
        QTest::newRow("year") << movies << QStringList{"1403"} << QStringList{"1999"} << titles("Alpha|Ultra");
        QTest::newRow("two fields") << movies << QStringList{"21", "186"} << QStringList{"a", "10"}
                                    << titles("Alpha|Star*");
        // Quotes typed into a text or relation value stay inside the literal and find nothing.
        QTest::newRow("hostile text") << movies << QStringList{"21"} << QStringList{"' or ''='"} << QStringList();
        QTest::newRow("hostile relation")
            << movies << QStringList{"220"} << QStringList{"x') or (1=1"} << QStringList();
        QTest::newRow("percent") << movies << QStringList{"21"} << QStringList{"%"} << titles("It's 50% Off");
        QTest::newRow("long") << movies << QStringList{"115"} << QStringList{QString(2000, QLatin1Char('z'))}
                              << QStringList();
        QTest::newRow("greek") << movies << QStringList{"21"} << QStringList{"ΩMEGA"} << titles("Ωmega");
        // Media 1 and 7 were given location Shelf A in initTestCase.
        QTest::newRow("media location") << int(ViewKind::Media) << QStringList{"51"} << QStringList{"shelf"}
                                        << titles("Alpha|axb");
        QTest::newRow("media price") << int(ViewKind::Media) << QStringList{"184"} << QStringList{">0"}
                                     << QStringList();
        // In the persons view, names without an 'o'.
        QTest::newRow("persons") << int(ViewKind::Persons) << QStringList{"117"} << QStringList{"!o"}
                                 << titles("2 Unlimited|Cy Winner");
    }
    void queryBar()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, values);
        QFETCH(QStringList, expected);
        QList<QueryBarEntry> entries;
        // Each field number is looked up to its caption text and paired with the value.
        for (int i = 0; i < fields.size(); ++i)
            entries.append({GetText(fields.at(i).toInt()), values.at(i)});
        QStringList lines;
        QString refusal;
        // The refusal text is shown if the call fails.
        QVERIFY2(QueryBarConditions(ViewKind(kind), entries, false, &lines, &refusal), qPrintable(refusal));
        QCOMPARE(found(ViewKind(kind), lines), sorted(expected));
        // The same entries again, narrowed by the text index, must find the same rows.
        QVERIFY2(QueryBarConditions(ViewKind(kind), entries, false, &lines, &refusal, &db()), qPrintable(refusal));
        QCOMPARE(found(ViewKind(kind), lines), sorted(expected));
    }

    void queryBarKeys()
    {
        const QChar comma(QLatin1Char(','));
        // Integer fields take digits and the operator characters but neither letters nor the
        // decimal separator; decimal fields take the separator passed, a comma here, and not '.'.
        QVERIFY(QueryBarKeyAccepted(FieldType::Integer, QLatin1Char('7'), comma));
        QVERIFY(QueryBarKeyAccepted(FieldType::Integer, QLatin1Char('!'), comma));
        QVERIFY(QueryBarKeyAccepted(FieldType::Integer, QLatin1Char('<'), comma));
        QVERIFY(!QueryBarKeyAccepted(FieldType::Integer, QLatin1Char('a'), comma));
        QVERIFY(!QueryBarKeyAccepted(FieldType::Integer, comma, comma));
        QVERIFY(QueryBarKeyAccepted(FieldType::Decimal, comma, comma));
        QVERIFY(!QueryBarKeyAccepted(FieldType::Decimal, QLatin1Char('.'), comma));
        QVERIFY(QueryBarKeyAccepted(FieldType::Text, QLatin1Char('a'), comma));
    }

    void queryBarCaptions()
    {
        const QStringList media = QueryBarCaptions(ViewKind::Media);
        // The media view offers eleven captions, in locale order.
        QCOMPARE(media.size(), 11);
        QVERIFY(std::is_sorted(media.begin(), media.end(),
                               [](const QString &a, const QString &b) { return a.localeAwareCompare(b) < 0; }));
        // An '&' in the caption is ignored when finding the column.
        QCOMPARE(QueryBarColumn(ViewKind::Movies, QStringLiteral("&") + GetText(1573)), QStringLiteral("DIRECTOR"));
        // Media have no cast column, so the lookup is empty.
        QVERIFY(QueryBarColumn(ViewKind::Media, GetText(115)).isEmpty());

        // With the stored section removed, each view falls back to its three default captions.
        DeleteSettingSection(QStringLiteral("AdvFindBar\\ds_Movie"));
        QCOMPARE(StoredQueryBarCaptions(ViewKind::Movies), QStringList({GetText(21), GetText(1403), GetText(115)}));
        QCOMPARE(StoredQueryBarCaptions(ViewKind::Media), QStringList({GetText(21), GetText(35), GetText(51)}));
        // An unknown caption is not stored: its slot falls back to the default caption for that
        // position.
        StoreQueryBarCaptions(ViewKind::Movies, {GetText(220), QStringLiteral("No such field"), GetText(186)});
        QCOMPARE(StoredQueryBarCaptions(ViewKind::Movies), QStringList({GetText(220), GetText(1403), GetText(186)}));
        QCOMPARE(StoredQueryBarCaptions(ViewKind::Persons), QStringList({GetText(117), GetText(1429), GetText(1430)}));
    }

    // Each search from a focused record; a record found twice would show here as a duplicate.
    void findAll_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("search");
        QTest::addColumn<int>("focusedKey"); // MOVIE_ID (movies) or MEDIA_ID (media)
        QTest::addColumn<QString>("linkText");
        QTest::addColumn<QStringList>("expected");
        const int movies = int(ViewKind::Movies);
        const int media = int(ViewKind::Media);
        using S = FindAllSearch;
        QTest::newRow("same genres, once each")
            << movies << int(S::SameGenres) << 108 << QString() << titles("Alpha|Amélie");
        QTest::newRow("same directors, once each")
            << movies << int(S::SameDirectors) << 102 << QString() << titles("Star Wars|Why?");
        // Movie 105 has no genres, so nothing is found.
        QTest::newRow("no genres") << movies << int(S::SameGenres) << 105 << QString() << QStringList();
        QTest::newRow("same year") << movies << int(S::SameYear) << 101 << QString() << titles("Alpha|Ultra");
        QTest::newRow("same user rating")
            << movies << int(S::SameUserRating) << 103 << QString() << titles("Alpha|Star*");
        // Focused on movie 112, the studio match ignores case: "ACME pictures" finds "Acme
        // Pictures".
        QTest::newRow("same studio") << movies << int(S::SameStudio) << 112 << QString() << titles("Alpha|Ultra");
        // From movie 101 at 100 minutes, Ultra at 105 is found while movie 103, set to 94, is not.
        QTest::newRow("same length") << movies << int(S::SameLength) << 101 << QString() << titles("Alpha|Ultra");
        QTest::newRow("same media") << movies << int(S::SameMedia) << 102 << QString() << titles("Star Wars|Star*");
        QTest::newRow("same location") << movies << int(S::SameLocation) << 107 << QString() << titles("Alpha|axb");
        // Only movie 106 has HTTPERROR set.
        QTest::newRow("failed update") << movies << int(S::FailedAutoUpdate) << 101 << QString() << titles("a_b");
        // Both searches find movies 101, 105 and 106, which share IMDBID 42.
        QTest::newRow("with imdb") << movies << int(S::WithImdb) << 101 << QString() << titles("Alpha|500 Days|a_b");
        QTest::newRow("duplicates") << movies << int(S::Duplicates) << 101 << QString() << titles("Alpha|500 Days|a_b");
        QTest::newRow("group") << movies << int(S::SameGroup) << 107 << QString() << titles("Alpha|axb");
        // The series name comes from linkText rather than from the record.
        QTest::newRow("series") << movies << int(S::SameSeries) << 101 << "Saga" << titles("Alpha|500 Days|Saga Two");
        // A quote in linkText stays inside the literal and finds nothing.
        QTest::newRow("series, quoted") << movies << int(S::SameSeries) << 101 << "Saga' or ''='" << QStringList();
        // Medium 5 holds two Saga movies yet is listed once.
        QTest::newRow("media series, once each")
            << media << int(S::SameSeries) << 1 << "Saga" << titles("Alpha|500 Days");
        QTest::newRow("media region") << media << int(S::SameRegionCode) << 7 << QString() << titles("Alpha|axb");
        QTest::newRow("media status") << media << int(S::SameStatus) << 1 << QString() << titles("Alpha|axb");
        // Medium 6 has no media type; the search finds the media that have none.
        QTest::newRow("media type, none") << media << int(S::SameMedia) << 6 << QString() << titles("a_b");
    }
    void findAll()
    {
        QFETCH(int, kind);
        QFETCH(int, search);
        QFETCH(int, focusedKey);
        QFETCH(QString, linkText);
        QFETCH(QStringList, expected);
        const ViewKind k = ViewKind(kind);
        // The focused record is read from MEDIA or MOVIE_EXTENDED_VIEW, and FindAllSelectLine
        // reads its fields through the lambda.
        FbQuery record(db());
        record.setSql(k == ViewKind::Media
                          ? QStringLiteral("select * from MEDIA where MEDIA_ID = %1").arg(focusedKey)
                          : QStringLiteral("select * from MOVIE_EXTENDED_VIEW where MOVIE_ID = %1").arg(focusedKey));
        record.open();
        QVERIFY(record.next());
        const std::optional<QString> select = FindAllSelectLine(
            FindAllSearch(search), k, [&](const QString &field) { return record.value(field); }, linkText);
        QVERIFY(select);
        BrowseSqlLines sql;
        sql.reset(BaseSelectLine(k), BuiltInOrderLine(k));
        // The Find All line replaces the base select with no extra conditions, and the built-in
        // order line must stay last.
        RebuildSearchSql(sql, *select, {});
        QCOMPARE(sql.lastLine(), BuiltInOrderLine(k));
        QCOMPARE(sorted(run(k, sql)), sorted(expected));
    }

    void findAllOffers()
    {
        // Searches not offered for a view give nullopt whatever the record holds.
        QVERIFY(
            !FindAllSelectLine(FindAllSearch::SameYear, ViewKind::Media, [](const QString &) { return QVariant(); }));
        QVERIFY(!FindAllSelectLine(FindAllSearch::SameStatus, ViewKind::Movies,
                                   [](const QString &) { return QVariant(); }));
        // Item 13 maps to no search and item 12 to WithoutImdb.
        QVERIFY(!FindAllSearchOfItem(13));
        QCOMPARE(*FindAllSearchOfItem(12), FindAllSearch::WithoutImdb);
    }

    // The order line survives a search, a sort leaves the search, and Show All keeps the order.
    void searchAndSort()
    {
        const ViewKind k = ViewKind::Movies;
        BrowseSqlLines sql;
        sql.reset(BaseSelectLine(k), BuiltInOrderLine(k));
        const QString descending = QStringLiteral("order by TITLESORT DESC");
        // The order is changed before searching; the search must keep the descending order line.
        sql.replaceOrderLine(descending);
        RebuildSearchSql(sql, BaseSelectLine(k), InstantSearchConditions(k, QStringLiteral("star"), false));
        QCOMPARE(run(k, sql), QStringList({"Star*", "Star Wars"}));
        // Changing the order keeps the search conditions: only the two Star titles, now ascending.
        sql.replaceOrderLine(QStringLiteral("order by TITLESORT ASC"));
        QCOMPARE(run(k, sql), QStringList({"Star Wars", "Star*"}));
        // A later letter filter replaces the instant search but keeps the ascending order.
        RebuildSearchSql(sql, BaseSelectLine(k), QuickFilterConditions(k, QStringLiteral("a"), false));
        QCOMPARE(run(k, sql), QStringList({"Alpha", "Amélie", "a_b", "axb"}));
        sql.replaceOrderLine(descending);
        // With no conditions the statement is just the base select and the order line, still
        // descending.
        RebuildSearchSql(sql, BaseSelectLine(k), {});
        QCOMPARE(sql.lines(), QStringList({BaseSelectLine(k), descending}));
        QCOMPARE(run(k, sql).first(), QStringLiteral("千と千尋"));
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no widgets.
QTEST_GUILESS_MAIN(TestSearch)
#include "tst_search.moc"
