#pragma once

#include "database/DM1_u.h"
#include "database/FbQuery.h"

#include <QStringList>

// A collection for the filter and user-view tests. Each movie stands on its own medium (MEDIA_ID n,
// MOVIE_ID 100 + n, SEQNUMBER n) and is named for what it tests:
//   1 "Alpha": DVD, added 10 days ago, watched, rated 10, released 1999-12-31, budget 1000000,
//     tagline, genre Drama, keyword, language, subtitles, original language, country,
//     certification, movie group, lent, 3D and 4K, technical data and a filming location, cast
//     Ann Actor as "Hero"; won the Oscar "Best Picture" 2000 (Ann Actor named).
//   2 "Star Wars": Blu-ray, not watched (0), rated 8, released 1977-05-25, budget 0, tagline '',
//     genre Action, director Bob Director with an empty character name, technical data and a
//     filming location that are empty texts; nominated for the Oscar "Best Effects" 1978 (Bob
//     Director named).
//   3 "Star*": Blu-ray, added yesterday, watched null, rated 10; won a "Golden Globe" without
//     category or year (Cy Winner named).
//   4 "It's 50% Off": VHS, released on the zero date 1899-12-30.
//   5 "500 Days", 7 "axb": DVD.   6 "a_b": no media type.
//   8 "Amélie": DVD, watched, genres Drama and Romance.
//   9 "Ωmega", 10 "千と千尋", 11 "Why?": DVD.   12 "Ultra": Ultra HD Blu-ray.
// Every medium without a date above was added on 2020-01-01. Dee Nobody is a person without
// credits or awards.
namespace FilterFixture {

inline QStringList allTitles()
{
    return {"500 Days",  "a_b",   "Alpha", "Amélie", "axb",   "It's 50% Off",
            "Star Wars", "Star*", "Ultra", "Why?",   "Ωmega", "千と千尋"};
}

// Every title of the fixture but the ones given, in the order allTitles() has.
inline QStringList allTitlesBut(const QStringList &left)
{
    QStringList titles = allTitles();
    for (const QString &title : left)
        titles.removeAll(title);
    return titles;
}

inline void fill(FbConnection &db)
{
    struct Medium
    {
        int id;
        const char *title;
        const char *mediaType;
        const char *added;
    };
    const Medium media[] = {
        {1, "Alpha", "1", "CURRENT_TIMESTAMP - 10"},
        {2, "Star Wars", "4", nullptr},
        {3, "Star*", "4", "CURRENT_TIMESTAMP - 1"},
        {4, "It''s 50% Off", "2", nullptr},
        {5, "500 Days", "1", nullptr},
        {6, "a_b", "null", nullptr},
        {7, "axb", "1", nullptr},
        {8, "Amélie", "1", nullptr},
        {9, "Ωmega", "1", nullptr},
        {10, "千と千尋", "1", nullptr},
        {11, "Why?", "1", nullptr},
        {12, "Ultra", "7", nullptr},
    };
    for (const Medium &m : media) {
        const QString title = QString::fromUtf8(m.title);
        FbQuery::execute(db, QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE, TITLESORT, MEDIATYPE_ID, SEQNUMBER, "
                                            "LEND_ID, DATE_ADDED) values (%1, '%2', '%2', %3, %1, -1, %4)")
                                 .arg(m.id)
                                 .arg(title, QString::fromLatin1(m.mediaType),
                                      m.added ? QString::fromLatin1(m.added) : QStringLiteral("'2020-01-01 12:00'")));
        FbQuery::execute(db, QStringLiteral("insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, TITLESORT) "
                                            "values (%1, %2, 1, '%3', '%3')")
                                 .arg(m.id)
                                 .arg(100 + m.id)
                                 .arg(title));
    }
    const QStringList statements = {
        "insert into COUNTRYLIST (COUNTRY_ID, NAME) values (900, 'Freedonia')",
        "insert into CERTIFICATIONLIST (CERTIFICATION_ID, NAME) values (900, 'PG')",
        "insert into LANGUAGELIST (LANGUAGE_ID, NAME) values (900, 'Klingon')",
        "insert into KEYWORDLIST (KEYWORD_ID, NAME) values (900, 'space')",
        "insert into MOVIEGROUP (GROUP_ID, NAME) values (900, 'Trilogy')",
        "insert into LENDLIST (LEND_ID, NAME) values (900, 'Zed Borrower')",
        "update MEDIA set LEND_ID = 900 where MEDIA_ID = 1",
        "update MOVIE set WATCHED = 1, USERRATING = 10, RELEASEDATE = '1999-12-31', BUDGET = 1000000, "
        "TAGLINE = 'A tagline', ORIGINAL_LANGUAGE_ID = 900, COUNTRY_ID = 900, CERTIFICATION_ID = 900, "
        "GROUP_ID = 900, THREED_ENABLED = 1, FOURK_ENABLED = 1 where MOVIE_ID = 101",
        "update MOVIE set WATCHED = 0, USERRATING = 8, RELEASEDATE = '1977-05-25', BUDGET = 0, TAGLINE = '' "
        "where MOVIE_ID = 102",
        "update MOVIE set USERRATING = 10 where MOVIE_ID = 103",
        "update MOVIE set RELEASEDATE = '1899-12-30' where MOVIE_ID = 104",
        "update MOVIE set WATCHED = 1 where MOVIE_ID = 108",
        "insert into GENRE (MOVIE_ID, GENRE_ID) values (101, 4)",
        "insert into GENRE (MOVIE_ID, GENRE_ID) values (102, 0)",
        "insert into GENRE (MOVIE_ID, GENRE_ID) values (108, 4)",
        "insert into GENRE (MOVIE_ID, GENRE_ID) values (108, 3)",
        "insert into KEYWORD (MOVIE_ID, KEYWORD_ID) values (101, 900)",
        "insert into LANGUAGE (MOVIE_ID, LANGUAGE_ID) values (101, 900)",
        "insert into SUBTITLES (MOVIE_ID, LANGUAGE_ID) values (101, 900)",
        "insert into TECHNICALDATA (MOVIE_ID, AUTOINDEX, DATAVALUE) values (101, 1, 'x264')",
        "insert into TECHNICALDATA (MOVIE_ID, AUTOINDEX, DATAVALUE) values (102, 1, '')",
        "insert into FILMINGLOCATION (MOVIE_ID, AUTOINDEX, NAME) values (101, 1, 'Tunisia')",
        "insert into FILMINGLOCATION (MOVIE_ID, AUTOINDEX, NAME) values (102, 1, '')",
        "insert into PERSON (PERSON_ID, NAME) values (201, 'Ann Actor')",
        "insert into PERSON (PERSON_ID, NAME) values (202, 'Bob Director')",
        "insert into PERSON (PERSON_ID, NAME) values (203, 'Cy Winner')",
        "insert into PERSON (PERSON_ID, NAME) values (204, 'Dee Nobody')",
        "insert into CASTCREW (MOVIE_ID, PERSON_ID, ROLE_ID, LISTINDEX, CHARACTERNAME) values (101, 201, 0, 1, 'Hero')",
        "insert into CASTCREW (MOVIE_ID, PERSON_ID, ROLE_ID, LISTINDEX, CHARACTERNAME) values (102, 202, 1, 1, '')",
        "insert into MOVIEAWARDS (MOVIE_ID, AUTOINDEX, NAME, AWARDYEAR, RESULT, CATEGORY) "
        "values (101, 1, 'Oscar', 2000, 1, 'Best Picture')",
        "insert into MOVIEAWARDS (MOVIE_ID, AUTOINDEX, NAME, AWARDYEAR, RESULT, CATEGORY) "
        "values (102, 1, 'Oscar', 1978, 0, 'Best Effects')",
        "insert into MOVIEAWARDS (MOVIE_ID, AUTOINDEX, NAME, AWARDYEAR, RESULT, CATEGORY) "
        "values (103, 1, 'Golden Globe', null, 1, '')",
        "insert into MOVIEAWARDS_PERSON (MOVIE_ID, AUTOINDEX, PERSON_ID) values (101, 1, 201)",
        "insert into MOVIEAWARDS_PERSON (MOVIE_ID, AUTOINDEX, PERSON_ID) values (102, 1, 202)",
        "insert into MOVIEAWARDS_PERSON (MOVIE_ID, AUTOINDEX, PERSON_ID) values (103, 1, 203)",
    };
    for (const QString &sql : statements)
        FbQuery::execute(db, sql);
    db.commitRetaining();
}

} // namespace FilterFixture
