#pragma once

#include "ViewsFixture.h"

#include "database/FbQuery.h"

#include <QStringList>

// A small collection for the info pane's tests.
//   Medium 1 holds movie 11 "Heat" (1995): lent to Ann Lender, review rating 59, IMDb 8.3, 170
//      minutes, rated 8, in movie group 1 and the series "Crime Stories", with trivia; cast Al Pacino
//      (lead) and Robert De Niro, director Michael Mann, producer Art Linson; two episodes (stored
//      with episode 2 first, the second with a file path set by the test), a tech value, one won
//      award and one nomination; a front and a back cover in MEDIA_GFX.
//   Medium 2 holds movie 12 "Heat" without a production year, in cinemas in 2005, rating 60; no
//      episodes, no trivia.
//   Medium 3 holds movie 13 "Heat" with neither year nor cinema date, rating 0; Voice Actor is its
//      narrator. It is lent to a borrower who is no longer in the collection.
//   Medium 4 "Trilogy Box" holds 40 "First", 41 "Second" and 42 "Third" at LISTINDEX 1 to 3
//      (stored in another order); the third won an award.
namespace InfoPaneFixture {

inline void fill(FbConnection &db)
{
    const QStringList statements = {
        "insert into LENDLIST (LEND_ID, NAME, PHONE) values (1, 'Ann Lender', '555-1234')",
        "insert into MOVIEGROUP (GROUP_ID, NAME) values (1, 'Heat Collection')",
        "insert into MEDIA (MEDIA_ID, TITLE, TITLESORT, LEND_ID, LENDDATE) values (1, 'Heat', 'Heat 1', 1, "
        "'2024-01-05')",
        "insert into MEDIA (MEDIA_ID, TITLE, TITLESORT, LEND_ID) values (2, 'Heat', 'Heat 2', -1)",
        "insert into MEDIA (MEDIA_ID, TITLE, TITLESORT, LEND_ID) values (3, 'Heat', 'Heat 3', 7)",
        "insert into MEDIA (MEDIA_ID, TITLE, TITLESORT, LEND_ID) values (4, 'Trilogy Box', 'Trilogy Box', -1)",
        "insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, TITLESORT, PRODUCTIONYEAR, ROTTEN_RATING, "
        "IMDBRATING, MOVIETIME, USERRATING, GROUP_ID, SERIESNAME, PLOT, TRIVIA) values (1, 11, 1, 'Heat', 'Heat 1', "
        "'1995', 59, 8.3, 170, 8, 1, 'Crime Stories', 'A heist.', 'Shot in Los Angeles.')",
        "insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, TITLESORT, PRODUCTIONYEAR, THEATERDATE, "
        "ROTTEN_RATING) values (2, 12, 1, 'Heat', 'Heat 2', '', '2005-06-01', 60)",
        "insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, TITLESORT, ROTTEN_RATING) values (3, 13, 1, "
        "'Heat', 'Heat 3', 0)",
        "insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, TITLESORT) values (4, 42, 3, 'Third', 'Third')",
        "insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, TITLESORT) values (4, 40, 1, 'First', 'First')",
        "insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, TITLESORT) values (4, 41, 2, 'Second', 'Second')",
        "insert into PERSON (PERSON_ID, NAME, BIRTHYEAR, BIO) values (101, 'Al Pacino', '1940', 'Born in New York.')",
        "insert into PERSON (PERSON_ID, NAME, BIRTHYEAR) values (102, 'Robert De Niro', '1943')",
        "insert into PERSON (PERSON_ID, NAME, BIRTHYEAR) values (103, 'Michael Mann', '1943')",
        "insert into PERSON (PERSON_ID, NAME, BIRTHYEAR) values (104, 'Voice Actor', '1950')",
        "insert into PERSON (PERSON_ID, NAME, BIRTHYEAR) values (105, 'Art Linson', '1942')",
        "insert into CASTCREW (MOVIE_ID, PERSON_ID, ROLE_ID, LISTINDEX, CHARACTERNAME, LEADROLE) values (11, 102, 0, "
        "2, 'Neil McCauley', 0)",
        "insert into CASTCREW (MOVIE_ID, PERSON_ID, ROLE_ID, LISTINDEX, CHARACTERNAME, LEADROLE) values (11, 101, 0, "
        "1, 'Vincent Hanna', 1)",
        "insert into CASTCREW (MOVIE_ID, PERSON_ID, ROLE_ID, LISTINDEX) values (11, 103, 1, 1)",
        "insert into CASTCREW (MOVIE_ID, PERSON_ID, ROLE_ID, LISTINDEX) values (11, 105, 2, 2)",
        "insert into CASTCREW (MOVIE_ID, PERSON_ID, ROLE_ID, LISTINDEX, CHARACTERNAME) values (13, 104, 0, 1, "
        "'Narrator')",
        "insert into CASTCREW (MOVIE_ID, PERSON_ID, ROLE_ID, LISTINDEX, CHARACTERNAME) values (12, 104, 0, 1, '')",
        "insert into TVSERIES (TVSERIES_ID, MOVIE_ID, EPISODE, EPISODENAME, AIRDATE, LASTWATCHEDDATE) values (2, 11, "
        "2, 'Second Night', '1995-12-22', '1899-12-30')",
        "insert into TVSERIES (TVSERIES_ID, MOVIE_ID, EPISODE, EPISODENAME, AIRDATE) values (1, 11, 1, 'First Night', "
        "'1995-12-15')",
        "insert into TECHNICALDATALIST (TECHNICALDATA_ID, NAME) values (1, 'Aspect Ratio')",
        "insert into TECHNICALDATA (MOVIE_ID, AUTOINDEX, TECHNICALDATA_ID, DATAVALUE) values (11, 1, 1, '2.39 : 1')",
        "insert into MOVIEAWARDS (MOVIE_ID, AUTOINDEX, ORGANIZATION, NAME, AWARDYEAR, RESULT, CATEGORY) values (11, 1, "
        "'Film Critics', 'Critics Prize', 1996, 1, 'Best Score')",
        "insert into MOVIEAWARDS (MOVIE_ID, AUTOINDEX, ORGANIZATION, NAME, AWARDYEAR, RESULT, CATEGORY) values (11, 2, "
        "'Film Critics', 'Critics Prize', 1996, 0, 'Best Film')",
        "insert into MOVIEAWARDS (MOVIE_ID, AUTOINDEX, ORGANIZATION, NAME, AWARDYEAR, RESULT) values (42, 1, 'Box "
        "Awards', 'Box Prize', 0, 1)",
        "insert into MEDIA_GFX (MEDIA_ID) values (1)",
    };
    for (const QString &sql : statements)
        FbQuery::execute(db, sql);
    FbQuery covers(db);
    covers.setSql(QStringLiteral("update MEDIA_GFX set FRONTCOVER_BLOB = :FRONT, BACKCOVER_BLOB = :BACK where "
                                 "MEDIA_ID = 1"));
    covers.setParam(QStringLiteral("FRONT"), ViewsFixture::jpeg(400, 574));
    covers.setParam(QStringLiteral("BACK"), ViewsFixture::jpeg(300, 430));
    covers.exec();
    db.commitRetaining();
}

} // namespace InfoPaneFixture
