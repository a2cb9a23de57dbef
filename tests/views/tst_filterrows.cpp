#include "FilterFixture.h"
#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/OptionTable.h"
#include "core/TextNumbers.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "views/FieldCatalogue.h"
#include "views/FilterRows.h"
#include "views/SearchValues.h"
#include "views/UserViews.h"

#include <algorithm>

// Filter rows turned into SQL, each line checked as text where its form matters and always by
// running it on a real collection (FilterFixture.h): it must open and find what the row asks for.
class TestFilterRows : public CollectionTest
{
    Q_OBJECT

    // The titles (names for persons) the SQL finds, sorted.
    QStringList found(ViewKind kind, const BrowseSqlLines &sql)
    {
        FbQuery query(db());
        query.setSql(sql.text());
        query.open();
        QStringList titles;
        while (query.next())
            titles
                << query.value(kind == ViewKind::Persons ? QStringLiteral("NAME") : QStringLiteral("TITLE")).toString();
        std::sort(titles.begin(), titles.end());
        return titles;
    }

    static QStringList sorted(QStringList list)
    {
        std::sort(list.begin(), list.end());
        return list;
    }

    static BrowseSqlLines freshSql(ViewKind kind)
    {
        BrowseSqlLines sql;
        sql.reset(BaseSelectLine(kind), BuiltInOrderLine(kind));
        return sql;
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        QVERIFY(openCollection(QStringLiteral("filters")));
        FilterFixture::fill(db());
    }

    void cleanupTestCase() { closeCollection(); }

    void catalogue()
    {
        QCOMPARE(ColumnOfField(QStringLiteral("No such field"), false), QStringLiteral("No such field"));
        QCOMPARE(ColumnOfField(GetText(35), false), QStringLiteral("MEDIATYPE_ID"));
        QCOMPARE(ColumnOfField(GetText(35), true), QStringLiteral("MEDIATYPE_TEXT"));
        QCOMPARE(ColumnOfField(QStringLiteral("4K"), false), QStringLiteral("FOURK_ENABLED"));
        QCOMPARE(FieldOfColumn(QStringLiteral(" SUBTITLES ")), GetText(183));
        QCOMPARE(FieldOfColumn(QStringLiteral("LASTWATCHEDDATE")), GetText(400));
        QCOMPARE(FieldOfColumn(QStringLiteral("TITLESORT")), GetText(21));
        QCOMPARE(FieldOfColumn(QStringLiteral(" PLOTOUTLINE ")), QStringLiteral("PLOTOUTLINE"));
        QCOMPARE(WildcardsToSql(QStringLiteral("a*b?c")), QStringLiteral("a%b_c"));
        QCOMPARE(WildcardsToSql(QStringLiteral("plain")), QStringLiteral("plain"));
        QCOMPARE(OperatorWord(GetText(288)), QStringLiteral("like"));
        QCOMPARE(OperatorWord(QStringLiteral("<>")), QStringLiteral("<>"));
        QCOMPARE(OperatorCaption(QStringLiteral("IS EMPTY")), GetText(289));
        QCOMPARE(OperatorCaption(QStringLiteral("between")), QStringLiteral("between"));
        QCOMPARE(OperatorCaptions(),
                 (QStringList{GetText(287), "=", "<>", GetText(288), ">", "<", GetText(289), GetText(1784)}));
        QCOMPARE(ConditionWord(GetText(291)), QStringLiteral("or"));
        QCOMPARE(ConditionCaption(QStringLiteral("and")), GetText(290));

        // Each kind's list is sorted and holds only what the kind offers.
        const QStringList persons = OfferedFieldCaptions(ViewKind::Persons);
        QCOMPARE(sorted(persons), sorted({GetText(117), GetText(1429), GetText(1430), GetText(1713), GetText(1722),
                                          GetText(1723), GetText(1724)}));
        const QStringList media = OfferedFieldCaptions(ViewKind::Media);
        QVERIFY(media.contains(GetText(184)) && !media.contains(GetText(220)));
        QVERIFY(std::is_sorted(media.cbegin(), media.cend(), [](const QString &a, const QString &b) {
            return QString::localeAwareCompare(a.toLower(), b.toLower()) < 0;
        }));
    }

    // The type letters the translation depends on.
    void typeLetters_data()
    {
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("columns");
        QTest::newRow("I") << "I"
                           << "LENGTH REGIONCODE MOVIETIME SEASON USERRATING SEQNUMBER IMDBRATING FILE_BITRATE "
                              "FILE_FRAMERATE FILE_RESOLUTION IMDBID ROTTEN_RATING";
        QTest::newRow("F") << "F"
                           << "BUYPRICE GROSSREVENUE BUDGET";
        QTest::newRow("D") << "D"
                           << "RELEASEDATE THEATERDATE LENDDATE LEND_RETURNDATE LASTWATCHEDDATE BUYDATE DATE_ADDED "
                              "DATE_MODIFIED";
        QTest::newRow("X") << "X"
                           << "MEDIATYPE_ID MEDIATYPE_TEXT COUNTRY_ID COUNTRY_TEXT GENRE_ID GENRE_TEXT KEYWORD_ID "
                              "PERSON_ID LANGUAGE_ID ORIGINAL_LANGUAGE_ID ORIGINAL_LANGUAGE_TEXT CAST CREDIT LENDTO "
                              "DIRECTOR CERTIFICATION_ID CERTIFICATION_TEXT CHARACTERNAME WATCHED TECHNICALDATA "
                              "RESULT CATEGORY AWARDNAME AWARDYEAR FILMINGLOCATION THREED_ENABLED FOURK_ENABLED "
                              "GROUP_ID GROUP_TEXT ACTION_ID ACTION_TEXT SUBTITLES";
        QTest::newRow("A") << "A"
                           << "TITLE PLOTOUTLINE DISCNO BIRTHYEAR NO_SUCH_COLUMN";
    }

    void typeLetters()
    {
        QFETCH(QString, letter);
        QFETCH(QString, columns);
        for (const QString &column : columns.split(QLatin1Char(' '))) {
            QCOMPARE(QString(QChar(char(FieldTypeOf(column)))), letter);
            QCOMPARE(QString(QChar(char(FieldTypeOf(column.toLower())))), letter);
        }
    }

    void literals_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("number"); // "-" when refused
        QTest::addColumn<QString>("date");   // "-" when refused
        QTest::newRow("whole") << "en_US"
                               << " 42 "
                               << "42"
                               << "-";
        QTest::newRow("signed decimal") << "en_US"
                                        << "-3.50"
                                        << "-3.50"
                                        << "-";
        QTest::newRow("leading point") << "en_US"
                                       << ".5"
                                       << "0.5"
                                       << "-";
        QTest::newRow("decimal comma") << "de_DE"
                                       << "1,5"
                                       << "1.5"
                                       << "-";
        QTest::newRow("group separators") << "en_US"
                                          << "1,000,000"
                                          << "1000000"
                                          << "-";
        QTest::newRow("a number and more") << "en_US"
                                           << "1 or 1=1"
                                           << "-"
                                           << "-";
        QTest::newRow("infinity") << "en_US"
                                  << "inf"
                                  << "-"
                                  << "-";
        QTest::newRow("not a number") << "en_US"
                                      << "nan"
                                      << "-"
                                      << "-";
        QTest::newRow("empty") << "en_US"
                               << ""
                               << "-"
                               << "-";
        QTest::newRow("ISO date") << "en_US"
                                  << "2024-12-31"
                                  << "-"
                                  << "'2024-12-31'";
        QTest::newRow("short date") << "en_US"
                                    << "12/31/2024"
                                    << "-"
                                    << "'2024-12-31'";
        QTest::newRow("German date") << "de_DE"
                                     << "31.12.2024"
                                     << "-"
                                     << "'2024-12-31'";
        QTest::newRow("no such day") << "en_US"
                                     << "2024-02-30"
                                     << "-"
                                     << "-";
        QTest::newRow("the zero date") << "en_US"
                                       << "1899-12-30"
                                       << "-"
                                       << "-";
        QTest::newRow("date and more") << "en_US"
                                       << "2020-01-01' or '1'='1"
                                       << "-"
                                       << "-";
        QTest::newRow("today") << "en_US"
                               << "Today"
                               << "-"
                               << "CURRENT_TIMESTAMP";
        QTest::newRow("today minus") << "en_US"
                                     << "today-60"
                                     << "-"
                                     << "CURRENT_TIMESTAMP-60";
        QTest::newRow("today plus, blanks") << "en_US"
                                            << " TODAY + 007 "
                                            << "-"
                                            << "CURRENT_TIMESTAMP+7";
        QTest::newRow("today and an expression") << "en_US"
                                                 << "TODAY-60 or 1=1"
                                                 << "-"
                                                 << "-";
        QTest::newRow("today without days") << "en_US"
                                            << "TODAY-"
                                            << "-"
                                            << "-";
    }

    void literals()
    {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(QString, number);
        QFETCH(QString, date);
        QLocale::setDefault(QLocale(locale));
        const std::optional<QString> asNumber = SqlNumberLiteral(typed);
        const std::optional<QString> asDate = SqlDateLiteral(typed);
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        QCOMPARE(asNumber.value_or(QStringLiteral("-")), number);
        QCOMPARE(asDate.value_or(QStringLiteral("-")), date);
    }

    // One row on an empty query: the line it adds, and what running it finds.
    void translation_data()
    {
        QTest::addColumn<ViewKind>("kind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("accents");
        QTest::addColumn<QString>("line"); // empty: the text is not checked
        QTest::addColumn<QStringList>("titles");
        const ViewKind M = ViewKind::Movies;
        const QString contains = GetText(287);
        const QString like = GetText(288);
        const QStringList unwatched = FilterFixture::allTitlesBut({"Alpha", "Amélie"});

        QTest::newRow("added in the last 60 days")
            << M << "DATE_ADDED"
            << ">"
            << "today-60" << false << "where DATE_ADDED > CURRENT_TIMESTAMP-60" << QStringList{"Alpha", "Star*"};
        QTest::newRow("contains star*") << M << "TITLE" << contains << "star*" << false
                                        << "where lower(TITLE ) like '%star%%'" << QStringList{"Star Wars", "Star*"};
        QTest::newRow("contains star*, accent insensitive")
            << M << "TITLE" << contains << "star*" << true << "where lower(TITLE COLLATE UNICODE_CI_AI) like '%star%%'"
            << QStringList{"Star Wars", "Star*"};
        QTest::newRow("accents count") << M << "TITLE" << contains << "amelie" << false << "" << QStringList{};
        QTest::newRow("accents ignored") << M << "TITLE" << contains << "AMELIE" << true << "" << QStringList{"Amélie"};
        QTest::newRow("media type not DVD")
            << M << "MEDIATYPE_ID"
            << "<>"
            << "DVD" << false
            << "where MEDIATYPE_ID not in (select distinct MEDIATYPE_ID from MEDIATYPE where lower(NAME) = 'dvd')"
            << QStringList{"It's 50% Off", "Star Wars", "Star*", "Ultra"};
        QTest::newRow("media type Blu-ray, not Ultra HD Blu-ray")
            << M << "MEDIATYPE_ID"
            << "="
            << "blu-ray" << false << "" << QStringList{"Star Wars", "Star*"};
        QTest::newRow("watched 0") << M << "WATCHED"
                                   << "="
                                   << "0" << false << "where(WATCHED = 0 or WATCHED is null)" << unwatched;
        QTest::newRow("watched 1") << M << "WATCHED"
                                   << "="
                                   << "1" << false << "where WATCHED = 1" << QStringList{"Alpha", "Amélie"};
        QTest::newRow("watched <> 1: a missing flag is no") << M << "WATCHED"
                                                            << "<>"
                                                            << "1" << false << "" << unwatched;
        QTest::newRow("3D <> 0") << M << "THREED_ENABLED"
                                 << "<>"
                                 << "0" << false << "" << QStringList{"Alpha"};
        QTest::newRow("genre") << M << "GENRE_ID"
                               << "="
                               << "Drama" << false << "" << QStringList{"Alpha", "Amélie"};
        QTest::newRow("not of a genre") << M << "GENRE_ID"
                                        << "<>"
                                        << "drama" << false << "" << unwatched;
        QTest::newRow("cast") << M << "CAST" << contains << "ann" << false << "" << QStringList{"Alpha"};
        QTest::newRow("director") << M << "DIRECTOR"
                                  << "="
                                  << "Bob Director" << false << "" << QStringList{"Star Wars"};
        QTest::newRow("credit: any crew function")
            << M << "CREDIT" << contains << "bob" << false << "" << QStringList{"Star Wars"};
        QTest::newRow("original language")
            << M << "ORIGINAL_LANGUAGE_ID"
            << "="
            << "KLINGON" << false << "where lower(ORIGINAL_LANGUAGE_TEXT ) = 'klingon'" << QStringList{"Alpha"};
        QTest::newRow("lent to") << M << "LENDTO" << contains << "zed" << false << "" << QStringList{"Alpha"};
        QTest::newRow("keyword") << M << "KEYWORD_ID"
                                 << "="
                                 << "space" << false << "" << QStringList{"Alpha"};
        QTest::newRow("keyword contains")
            << M << "KEYWORD_ID" << contains << "PAC" << false << "" << QStringList{"Alpha"};
        QTest::newRow("director contains")
            << M << "DIRECTOR" << contains << "direc" << false << "" << QStringList{"Star Wars"};
        QTest::newRow("runs between wildcards")
            << M << "TITLE" << contains << "sta*ars" << false << "" << QStringList{"Star Wars"};
        QTest::newRow("like, start of the title")
            << M << "TITLE" << like << "alp*" << false << "" << QStringList{"Alpha"};
        QTest::newRow("like, no wildcard") << M << "TITLE" << like << "lph" << false << "" << QStringList{};
        QTest::newRow("two letters") << M << "TITLE" << contains << "ph" << false << "" << QStringList{"Alpha"};
        QTest::newRow("media title") << ViewKind::Media << "TITLE" << contains << "ULTR" << false << ""
                                     << QStringList{"Ultra"};
        QTest::newRow("person name") << ViewKind::Persons << "NAME" << contains << "winne" << false << ""
                                     << QStringList{"Cy Winner"};
        QTest::newRow("a relation without a form adds nothing") << M << "MEDIATYPE_TEXT"
                                                                << "="
                                                                << "dvd" << false << "" << FilterFixture::allTitles();

        // Text values search for exactly what was typed.
        QTest::newRow("quote") << M << "TITLE"
                               << "="
                               << "It's 50% Off" << false << "where lower(TITLE ) = 'it''s 50% off'"
                               << QStringList{"It's 50% Off"};
        QTest::newRow("an injected condition stays a text") << M << "TITLE"
                                                            << "="
                                                            << "x' or '1'='1" << false << "" << QStringList{};
        QTest::newRow("percent sign") << M << "TITLE" << contains << "50%" << false
                                      << "where lower(TITLE ) like '%50\\%%' escape '\\'"
                                      << QStringList{"It's 50% Off"};
        QTest::newRow("underscore") << M << "TITLE" << like << "a_b" << false << "" << QStringList{"a_b"};
        QTest::newRow("asterisk with =") << M << "TITLE"
                                         << "="
                                         << "Star*" << false << "where lower(TITLE ) = 'star*'" << QStringList{"Star*"};
        QTest::newRow("question mark with =") << M << "TITLE"
                                              << "="
                                              << "WHY?" << false << "" << QStringList{"Why?"};
        QTest::newRow("? is one character with like")
            << M << "TITLE" << like << "?xb" << false << "where lower(TITLE ) like '_xb'" << QStringList{"axb"};
        QTest::newRow("Greek") << M << "TITLE" << contains << "ΩMEG" << false << "" << QStringList{"Ωmega"};
        QTest::newRow("Japanese") << M << "TITLE"
                                  << "="
                                  << "千と千尋" << false << "" << QStringList{"千と千尋"};

        // Numbers and dates as the column holds them.
        QTest::newRow("rating") << M << "USERRATING"
                                << ">"
                                << "9" << false << "where USERRATING > 9" << QStringList{"Alpha", "Star*"};
        QTest::newRow("budget with group separators")
            << M << "BUDGET"
            << "="
            << "1,000,000" << false << "where BUDGET = 1000000" << QStringList{"Alpha"};
        QTest::newRow("released before 2000") << M << "RELEASEDATE"
                                              << "<"
                                              << "2000-01-01" << false << "where RELEASEDATE < '2000-01-01'"
                                              << QStringList{"Alpha", "It's 50% Off", "Star Wars"};
        QTest::newRow("release date contains a year") << M << "RELEASEDATE" << contains << "1977" << false
                                                      << "where RELEASEDATE like '%1977%'" << QStringList{"Star Wars"};

        // Awards, alone: the owner closes the subselect.
        QTest::newRow("award name") << M << "AWARDNAME"
                                    << "="
                                    << "oscar" << false << "" << QStringList{"Alpha", "Star Wars"};
        QTest::newRow("nominated") << M << "RESULT"
                                   << "="
                                   << "2" << false << "" << QStringList{"Star Wars"};
        QTest::newRow("no Oscar") << M << "AWARDNAME"
                                  << "<>"
                                  << "Oscar" << false << "" << FilterFixture::allTitlesBut({"Alpha", "Star Wars"});
        QTest::newRow("persons: award name") << ViewKind::Persons << "AWARDNAME"
                                             << "="
                                             << "Oscar" << false << "" << QStringList{"Ann Actor", "Bob Director"};
        QTest::newRow("persons: won") << ViewKind::Persons << "RESULT"
                                      << "="
                                      << "1" << false << "" << QStringList{"Ann Actor", "Cy Winner"};
        QTest::newRow("persons: any result")
            << ViewKind::Persons << "RESULT"
            << "="
            << "0" << false << "" << QStringList{"Ann Actor", "Bob Director", "Cy Winner"};

        QTest::newRow("media: media type") << ViewKind::Media << "MEDIATYPE_ID"
                                           << "="
                                           << "Blu-ray" << false << "" << QStringList{"Star Wars", "Star*"};
        QTest::newRow("media: running number")
            << ViewKind::Media << "SEQNUMBER"
            << "<"
            << "3" << false << "where SEQNUMBER < 3" << QStringList{"Alpha", "Star Wars"};
        QTest::newRow("media: award rows add nothing") << ViewKind::Media << "AWARDNAME"
                                                       << "="
                                                       << "Oscar" << false << "" << FilterFixture::allTitles();
    }

    void translation()
    {
        QFETCH(ViewKind, kind);
        QFETCH(QString, field);
        QFETCH(QString, op);
        QFETCH(QString, value);
        QFETCH(bool, accents);
        QFETCH(QString, line);
        QFETCH(QStringList, titles);
        BrowseSqlLines sql = freshSql(kind);
        FilterTranslator translator(sql, kind);
        translator.setAccentInsensitive(accents);
        QVERIFY2(translator.BuildSQLRow(op, value, field, QString(), true), qPrintable(translator.refusal()));
        QVERIFY(translator.CloseAwardSubselect(QString()));
        if (!line.isEmpty())
            QCOMPARE(sql.line(1), line);
        QCOMPARE(sql.lastLine(), BuiltInOrderLine(kind));
        QCOMPARE(found(kind, sql), sorted(titles));

        // Narrowed by the text index, the same rows are found.
        BrowseSqlLines narrowed = freshSql(kind);
        FilterTranslator indexed(narrowed, kind);
        indexed.setAccentInsensitive(accents);
        indexed.setTextIndex(&dm->MainConnection);
        QVERIFY2(indexed.BuildSQLRow(op, value, field, QString(), true), qPrintable(indexed.refusal()));
        QVERIFY(indexed.CloseAwardSubselect(QString()));
        QCOMPARE(found(kind, narrowed), sorted(titles));
    }

    // Every relation filter and empty test through a link table, in the "exists" form over the link
    // table's index, finds the records the former "in (select distinct ...)" form found.
    void existsFormsFindWhatTheInFormsFound_data()
    {
        QTest::addColumn<ViewKind>("kind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("inForm");
        const ViewKind M = ViewKind::Movies;
        const QString contains = GetText(Txt::OperatorContains);
        const QString isEmpty = GetText(Txt::OperatorIsEmpty);
        const QString persons = QStringLiteral(
            " MOVIE_ID %1 in (select distinct CASTCREW.MOVIE_ID from CASTCREW, PERSON where PERSON.PERSON_ID = "
            "CASTCREW.PERSON_ID and CASTCREW.ROLE_ID %2 and lower(PERSON.NAME ) %3)");
        const QString named = QStringLiteral(" MOVIE_ID %1 in (select distinct %2.MOVIE_ID from %2, %3 where "
                                             "%3.%4 = %2.%4 and lower(%3.NAME) %5)");
        const QString awards = QStringLiteral(" MOVIE_ID %1 in (select distinct MOVIE_ID from MOVIEAWARDS where %2)");
        QTest::newRow("genre") << M << "GENRE_ID"
                               << "="
                               << "drama" << named.arg("", "GENRE", "GENRELIST", "GENRE_ID", "= 'drama'");
        QTest::newRow("not of a genre") << M << "GENRE_ID"
                                        << "<>"
                                        << "drama" << named.arg("not", "GENRE", "GENRELIST", "GENRE_ID", "= 'drama'");
        QTest::newRow("genre contains") << M << "GENRE_ID" << contains << "o"
                                        << named.arg("", "GENRE", "GENRELIST", "GENRE_ID", "like '%o%'");
        QTest::newRow("keyword") << M << "KEYWORD_ID"
                                 << "="
                                 << "space" << named.arg("", "KEYWORD", "KEYWORDLIST", "KEYWORD_ID", "= 'space'");
        QTest::newRow("not a keyword") << M << "KEYWORD_ID"
                                       << "<>"
                                       << "space"
                                       << named.arg("not", "KEYWORD", "KEYWORDLIST", "KEYWORD_ID", "= 'space'");
        QTest::newRow("language") << M << "LANGUAGE_ID"
                                  << "="
                                  << "klingon"
                                  << named.arg("", "LANGUAGE", "LANGUAGELIST", "LANGUAGE_ID", "= 'klingon'");
        QTest::newRow("subtitles") << M << "SUBTITLES" << contains << "kling"
                                   << " MOVIE_ID in (select distinct SUBTITLES.MOVIE_ID from SUBTITLES, LANGUAGELIST "
                                      "where LANGUAGELIST.LANGUAGE_ID = SUBTITLES.LANGUAGE_ID and "
                                      "lower(LANGUAGELIST.NAME) like '%kling%')";
        QTest::newRow("cast") << M << "CAST" << contains << "ann" << persons.arg("", "= 0", "like '%ann%'");
        QTest::newRow("not this cast") << M << "CAST"
                                       << "<>"
                                       << "ann actor" << persons.arg("not", "= 0", "= 'ann actor'");
        QTest::newRow("director") << M << "DIRECTOR" << contains << "bob" << persons.arg("", "= 1", "like '%bob%'");
        QTest::newRow("crew") << M << "CREDIT" << contains << "o" << persons.arg("", "<> 0", "like '%o%'");
        QTest::newRow("character") << M << "CHARACTERNAME" << contains << "her"
                                   << " MOVIE_ID in (select distinct MOVIE_ID from CASTCREW where lower(CHARACTERNAME) "
                                      "like '%her%')";
        QTest::newRow("technical data") << M << "TECHNICALDATA" << contains << "x26"
                                        << " MOVIE_ID in (select distinct MOVIE_ID from TECHNICALDATA where "
                                           "lower(DATAVALUE) like '%x26%')";
        QTest::newRow("filming location") << M << "FILMINGLOCATION"
                                          << "="
                                          << "tunisia"
                                          << " MOVIE_ID in (select distinct MOVIE_ID from FILMINGLOCATION where "
                                             "lower(NAME) = 'tunisia')";
        QTest::newRow("no genre") << M << "GENRE_ID" << isEmpty << ""
                                  << " MOVIE_ID not in (select distinct MOVIE_ID from GENRE)";
        QTest::newRow("no cast or crew") << M << "PERSON_ID" << isEmpty << ""
                                         << " MOVIE_ID not in (select distinct MOVIE_ID from CASTCREW)";
        QTest::newRow("character name empty")
            << M << "CHARACTERNAME" << isEmpty << ""
            << " MOVIE_ID in (select distinct MOVIE_ID from CASTCREW where CHARACTERNAME = '' or CHARACTERNAME is "
               "null)";
        QTest::newRow("award") << M << "AWARDNAME"
                               << "="
                               << "oscar" << awards.arg("", " lower(NAME) = 'oscar'");
        QTest::newRow("no such award") << M << "AWARDNAME"
                                       << "<>"
                                       << "oscar" << awards.arg("not", " lower(NAME) = 'oscar'");
        QTest::newRow("award won") << M << "RESULT"
                                   << "="
                                   << "1" << awards.arg("", " RESULT = 1 ");
        QTest::newRow("any award result") << M << "RESULT"
                                          << "="
                                          << "0" << awards.arg("", " MOVIE_ID = MOVIE_ID ");
        QTest::newRow("no award") << M << "RESULT" << isEmpty << ""
                                  << " MOVIE_ID not in (select distinct MOVIE_ID from MOVIEAWARDS)";
        QTest::newRow("award year given") << M << "AWARDYEAR" << GetText(Txt::OperatorIsNotEmpty) << ""
                                          << awards.arg("", "AWARDYEAR > 0 and AWARDYEAR is not null");
        QTest::newRow("persons: award")
            << ViewKind::Persons << "AWARDNAME"
            << "="
            << "oscar"
            << " PERSON_ID in (select distinct MOVIEAWARDS_PERSON.PERSON_ID from MOVIEAWARDS_PERSON, MOVIEAWARDS where "
               "MOVIEAWARDS.MOVIE_ID = MOVIEAWARDS_PERSON.MOVIE_ID and MOVIEAWARDS.AUTOINDEX = "
               "MOVIEAWARDS_PERSON.AUTOINDEX and lower(MOVIEAWARDS.NAME) = 'oscar')";
        QTest::newRow("persons: no award") << ViewKind::Persons << "RESULT" << isEmpty << ""
                                           << " PERSON_ID not in (select distinct PERSON_ID from MOVIEAWARDS_PERSON)";
    }

    void existsFormsFindWhatTheInFormsFound()
    {
        QFETCH(ViewKind, kind);
        QFETCH(QString, field);
        QFETCH(QString, op);
        QFETCH(QString, value);
        QFETCH(QString, inForm);
        BrowseSqlLines sql = freshSql(kind);
        FilterTranslator translator(sql, kind);
        translator.setAccentInsensitive(false);
        QVERIFY2(translator.BuildSQLRow(op, value, field, QString(), true), qPrintable(translator.refusal()));
        QVERIFY(translator.CloseAwardSubselect(QString()));
        QVERIFY2(sql.line(1).contains(QLatin1String("exists (select 1 from ")), qPrintable(sql.line(1)));
        BrowseSqlLines former = freshSql(kind);
        former.addCondition(QStringLiteral("and"), inForm);
        QCOMPARE(found(kind, sql), found(kind, former));
    }

    void displayNames()
    {
        // Advanced Find hands over captions: the catalogue gives the column.
        BrowseSqlLines sql = freshSql(ViewKind::Movies);
        FilterTranslator translator(sql, ViewKind::Movies);
        QVERIFY(translator.BuildSQLRow(QStringLiteral("="), QStringLiteral("8"), GetText(186), QString(), false));
        QCOMPARE(sql.line(1), QStringLiteral("where USERRATING = 8"));
        QVERIFY(translator.BuildSQLRow(GetText(287), QStringLiteral("wars"), GetText(21), QStringLiteral("OR"), false));
        QCOMPARE(sql.line(2), QStringLiteral("or lower(TITLE ) like '%wars%'"));
        QCOMPARE(found(ViewKind::Movies, sql), QStringList{"Star Wars"});
        // A row without a field adds nothing.
        QVERIFY(
            translator.BuildSQLRow(QStringLiteral("="), QStringLiteral("x"), QString(), QStringLiteral("or"), false));
        QCOMPARE(sql.count(), 4);
    }

    void awardRowsJoinedByOr()
    {
        FilterRowSet filter;
        filter.rows[0] = {QStringLiteral("TITLE"), QStringLiteral("="), QStringLiteral("axb")};
        filter.rows[1] = {QStringLiteral("AWARDNAME"), QStringLiteral("="), QStringLiteral("Oscar")};
        filter.rows[2] = {QStringLiteral("CATEGORY"), QStringLiteral("contains"), QStringLiteral("effects")};
        filter.condition = QStringLiteral("or");
        BrowseSqlLines sql = freshSql(ViewKind::Movies);
        QString refusal;
        QVERIFY2(ApplyFilterRows(sql, ViewKind::Movies, filter, true, &refusal), qPrintable(refusal));
        // The two award rows form one subselect joined by "and"; "or" joins it to the title row.
        QCOMPARE(sql.lines(),
                 (QStringList{"select * from MOVIE_EXTENDED_VIEW", "where lower(TITLE ) = 'axb'",
                              "or exists (select 1 from MOVIEAWARDS where MOVIEAWARDS.MOVIE_ID = "
                              "MOVIE_EXTENDED_VIEW.MOVIE_ID and  lower(NAME) = 'oscar' and  lower(CATEGORY) like "
                              "'%effects%')",
                              "order by TITLESORT ASC"}));
        QCOMPARE(found(ViewKind::Movies, sql), (QStringList{"Star Wars", "axb"}));
    }

    void workedExampleOfTheOscarView()
    {
        const std::optional<UserViewRecord> view = ReadUserView(db(), GetText(1739));
        QVERIFY(view);
        const UserViewOpening opening = PlanUserViewOpening(*view, ViewKind::Media, ViewType::List);
        QVERIFY(opening.refusal.isEmpty());
        QCOMPARE(opening.kind, ViewKind::Movies);
        QCOMPARE(opening.viewType, ViewType::Cards);
        QCOMPARE(opening.sqlLines, (QStringList{"select * from MOVIE_EXTENDED_VIEW",
                                                "where exists (select 1 from MOVIEAWARDS where "
                                                "MOVIEAWARDS.MOVIE_ID = MOVIE_EXTENDED_VIEW.MOVIE_ID and  "
                                                "lower(NAME) = 'oscar' and  RESULT = 1 )",
                                                "order by TITLESORT ASC"}));
        BrowseSqlLines sql;
        sql.setLines(opening.sqlLines);
        QCOMPARE(found(ViewKind::Movies, sql), QStringList{"Alpha"});
    }

    // Each empty test: the records it finds for "is not empty" and for "is empty".
    void emptyTests_data()
    {
        QTest::addColumn<ViewKind>("kind");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QStringList>("notEmpty");
        QTest::addColumn<QStringList>("empty");
        const ViewKind M = ViewKind::Movies;
        const auto add = [M](const char *column, const QStringList &having) {
            QTest::newRow(column) << M << column << having << FilterFixture::allTitlesBut(having);
        };
        add("TAGLINE", {"Alpha"});
        add("USERRATING", {"Alpha", "Star Wars", "Star*"});
        add("BUDGET", {"Alpha"});
        add("RELEASEDATE", {"Alpha", "Star Wars"});
        add("MEDIATYPE_ID", FilterFixture::allTitlesBut({"a_b"}));
        add("COUNTRY_ID", {"Alpha"});
        add("GENRE_ID", {"Alpha", "Star Wars", "Amélie"});
        add("KEYWORD_ID", {"Alpha"});
        add("PERSON_ID", {"Alpha", "Star Wars"});
        add("LANGUAGE_ID", {"Alpha"});
        add("ORIGINAL_LANGUAGE_ID", {"Alpha"});
        add("SUBTITLES", {"Alpha"});
        add("LENDTO", {"Alpha"});
        add("CERTIFICATION_ID", {"Alpha"});
        add("GROUP_ID", {"Alpha"});
        add("WATCHED", {"Alpha", "Amélie"});
        add("THREED_ENABLED", {"Alpha"});
        add("FOURK_ENABLED", {"Alpha"});
        add("RESULT", {"Alpha", "Star Wars", "Star*"});
        add("AWARDNAME", {"Alpha", "Star Wars", "Star*"});
        add("CATEGORY", {"Alpha", "Star Wars"});
        add("AWARDYEAR", {"Alpha", "Star Wars"});
        // These look for a detail row with or without the text.
        QTest::newRow("CHARACTERNAME") << M << "CHARACTERNAME" << QStringList{"Alpha"} << QStringList{"Star Wars"};
        QTest::newRow("TECHNICALDATA") << M << "TECHNICALDATA" << QStringList{"Alpha"} << QStringList{"Star Wars"};
        QTest::newRow("FILMINGLOCATION") << M << "FILMINGLOCATION" << QStringList{"Alpha"} << QStringList{"Star Wars"};
        // The credits have no empty test: the row adds nothing.
        QTest::newRow("CAST") << M << "CAST" << FilterFixture::allTitles() << FilterFixture::allTitles();

        const ViewKind P = ViewKind::Persons;
        const QStringList persons = {"Ann Actor", "Bob Director", "Cy Winner", "Dee Nobody"};
        QTest::newRow("persons: RESULT") << P << "RESULT" << QStringList{"Ann Actor", "Bob Director", "Cy Winner"}
                                         << QStringList{"Dee Nobody"};
        QTest::newRow("persons: AWARDNAME")
            << P << "AWARDNAME" << QStringList{"Ann Actor", "Bob Director", "Cy Winner"} << QStringList{"Dee Nobody"};
        QTest::newRow("persons: CATEGORY")
            << P << "CATEGORY" << QStringList{"Ann Actor", "Bob Director"} << QStringList{"Cy Winner", "Dee Nobody"};
        QTest::newRow("persons: AWARDYEAR")
            << P << "AWARDYEAR" << QStringList{"Ann Actor", "Bob Director"} << QStringList{"Cy Winner", "Dee Nobody"};
        QTest::newRow("persons: NAME") << P << "NAME" << persons << QStringList{};
    }

    void emptyTests()
    {
        QFETCH(ViewKind, kind);
        QFETCH(QString, column);
        QFETCH(QStringList, notEmpty);
        QFETCH(QStringList, empty);
        for (const bool wantEmpty : {false, true}) {
            BrowseSqlLines sql = freshSql(kind);
            FilterTranslator translator(sql, kind);
            QVERIFY(translator.BuildSQLRow(GetText(wantEmpty ? 289 : 1784), QStringLiteral("ignored"), column,
                                           QString(), true));
            QVERIFY(translator.CloseAwardSubselect(QString()));
            QCOMPARE(found(kind, sql), sorted(wantEmpty ? empty : notEmpty));
        }
    }

    // Refused rows are named to the user and never reach the engine: the SQL stays as it was.
    void refusedRows_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("refusal");
        const QString number = QStringLiteral("is not a number");
        const QString date = QStringLiteral("is not a date");
        const QString rating = GetText(186) + QStringLiteral(": ");
        QTest::newRow("a word for a number") << "USERRATING"
                                             << "="
                                             << "ten" << rating + "\"ten\" " + number;
        QTest::newRow("an empty number") << "USERRATING"
                                         << "="
                                         << "" << rating + "\"\" " + number;
        QTest::newRow("a number and a condition") << "IMDBID"
                                                  << "="
                                                  << "1 or 1=1" << number;
        QTest::newRow("a decimal and a statement") << "BUDGET"
                                                   << ">"
                                                   << "1e5; drop table MOVIE" << number;
        QTest::newRow("watched and a condition") << "WATCHED"
                                                 << "="
                                                 << "0 or 1=1" << number;
        QTest::newRow("a word for a date") << "RELEASEDATE"
                                           << "="
                                           << "yesterday" << date;
        QTest::newRow("today and a condition") << "DATE_ADDED"
                                               << ">"
                                               << "today-60 or 1=1" << date;
        QTest::newRow("no such day") << "DATE_ADDED"
                                     << "="
                                     << "2020-02-30" << date;
        QTest::newRow("contains on a number")
            << "USERRATING" << GetText(287) << "5" << GetTextWithArg(296, GetText(186));
        QTest::newRow("like on watched") << "WATCHED" << GetText(288) << "1" << GetTextWithArg(296, GetText(1488));
        QTest::newRow("an operator with a condition") << "TITLE"
                                                      << "= 'x' or 1=1 --"
                                                      << "x"
                                                      << "cannot be used in a filter";
        QTest::newRow("a field with a condition") << "TITLE) or (1=1"
                                                  << "="
                                                  << "x"
                                                  << "TITLE) or (1=1";
    }

    void refusedRows()
    {
        QFETCH(QString, field);
        QFETCH(QString, op);
        QFETCH(QString, value);
        QFETCH(QString, refusal);
        FilterRowSet filter;
        filter.rows[0] = {field, op, value};
        filter.rows[1] = {QStringLiteral("TITLE"), QStringLiteral("contains"), QStringLiteral("a")};
        filter.condition = QStringLiteral("and");
        BrowseSqlLines sql = freshSql(ViewKind::Movies);
        const QStringList before = sql.lines();
        QString why;
        QVERIFY(!ApplyFilterRows(sql, ViewKind::Movies, filter, true, &why));
        QVERIFY2(why.contains(refusal), qPrintable(why));
        QCOMPARE(sql.lines(), before);
    }

    void refusedConnective()
    {
        BrowseSqlLines sql = freshSql(ViewKind::Movies);
        FilterTranslator translator(sql, ViewKind::Movies);
        QVERIFY(translator.BuildSQLRow(QStringLiteral("="), QStringLiteral("alpha"), QStringLiteral("TITLE"),
                                       QStringLiteral("or 1=1 or"), true));
        const QStringList one = sql.lines();
        QVERIFY(!translator.BuildSQLRow(QStringLiteral("="), QStringLiteral("beta"), QStringLiteral("TITLE"),
                                        QStringLiteral("or 1=1 or"), true));
        QVERIFY(translator.refusal().contains(QStringLiteral("or 1=1 or")));
        QCOMPARE(sql.lines(), one);
        // Without a connective the rows of a filter must all hold.
        FilterRowSet filter;
        filter.rows[0] = {QStringLiteral("TITLE"), QStringLiteral("contains"), QStringLiteral("a")};
        filter.rows[1] = {QStringLiteral("TITLE"), QStringLiteral("contains"), QStringLiteral("x")};
        QString why;
        sql = freshSql(ViewKind::Movies);
        QVERIFY(ApplyFilterRows(sql, ViewKind::Movies, filter, true, &why));
        QCOMPARE(sql.line(2), QStringLiteral("and lower(TITLE ) like '%x%'"));
        QCOMPARE(found(ViewKind::Movies, sql), QStringList{"axb"});
        filter.condition = QStringLiteral("OR");
        sql = freshSql(ViewKind::Movies);
        QVERIFY(ApplyFilterRows(sql, ViewKind::Movies, filter, true, &why));
        QCOMPARE(found(ViewKind::Movies, sql),
                 sorted(FilterFixture::allTitlesBut({"It's 50% Off", "Why?", "千と千尋"})));
    }
};

RN_TEST_MAIN(TestFilterRows)
#include "tst_filterrows.moc"
