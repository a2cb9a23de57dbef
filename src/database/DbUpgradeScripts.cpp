/*
 * Holds the SQL of each schema upgrade step as text, keyed by the pair of versions it leads from
 * and to, plus the complete schema of version 611. UpgradeScript looks a pair up in the table
 * built by scripts() and calls the matching function, so each script is assembled when it is asked
 * for. Statements are separated by a semicolon and a line feed, and running them is left to the
 * caller. Scripts that alter existing columns drop MOVIE_EXTENDED_VIEW first and end with
 * createView. Several others end with recreateView, which drops and creates the view in one go.
 * Both take the view's text for the target version from MovieExtendedViewSql.
 */
#include "database/DbUpgradeScripts.h"

#include "database/Schema.h"

#include <QMap>
#include <QPair>

namespace {

// The second argument is true for version 1201 and later only. For example, createView(1200)
// passes false and createView(1201) passes true.
QString createView(int version)
{
    return MovieExtendedViewSql(version, version >= 1201);
}

// The drop comes first and only succeeds while the view exists, so this suits scripts whose
// earlier versions already have the view.
QString recreateView(int version)
{
    return QStringLiteral("drop view MOVIE_EXTENDED_VIEW;\n") + createView(version);
}

// Creates the DB_INFO table with its single VERSION column; no row is inserted by this script.
QString script100to101()
{
    return QStringLiteral(R"SQL(
alter table MOVIE add SERIESNAME varchar(75);
alter table MOVIE add SEASON integer;
create table DB_INFO (VERSION integer);
)SQL");
}

// This is the first script that creates the view, so createView is used without a drop. The two
// MEDIA cover blobs added here are the columns that step 200 fills from the files named in
// MEDIA.FRONTCOVER.
QString script101to200()
{
    return QStringLiteral(R"SQL(
alter table MEDIA add DECK integer;
alter table MEDIA add SLOT integer;
alter table MEDIA add FRONTCOVER_BLOB blob sub_type -2;
alter table MEDIA add BACKCOVER_BLOB blob sub_type -2;
alter table MOVIE add LASTWATCHEDDATE timestamp;
alter table COVER_TEMP add BACKCOVER varchar(255);
alter table COVER_TEMP add MOVIETIME integer;
alter table COVER_TEMP add NOOFDISCS integer;
alter table COVER_TEMP add ACTOR1 varchar(100);
alter table COVER_TEMP add ACTOR2 varchar(100);
alter table COVER_TEMP add ACTOR3 varchar(100);
alter table COVER_TEMP add ACTOR4 varchar(100);
alter table COVER_TEMP add ACTOR5 varchar(100);
alter table WANTLIST add BUYPRICE float;
)SQL") + createView(200);
}

// Adds the TVSERIES and USERVIEW tables. Each has a unique index on its id column that serves as
// its key; TVSERIES.MOVIE_ID is a float like the MOVIE_ID of MOVIE.
QString script250to300()
{
    return QStringLiteral(R"SQL(
alter table MEDIA add TVSERIES smallint;
alter table MEDIATYPE add ICON_BLOB blob sub_type -2;
alter table MOVIE add FILEPATH varchar(255);
alter table WANTLIST add MEDIATYPE_ID integer;
alter table WANTLIST add ORDERED integer;
alter table WANTLIST add ORDEREDFROM varchar(30);
create table TVSERIES (
    TVSERIES_ID integer not null,
    MOVIE_ID float not null,
    EPISODE smallint,
    EPISODENAME varchar(100),
    EPISODETIME smallint,
    LASTWATCHEDDATE date,
    AIRDATE date,
    RATING smallint,
    FILEPATH varchar(255),
    PLOT varchar(2000)
);
create unique index PK_TVSERIES on TVSERIES (TVSERIES_ID);
create table USERVIEW (
    USERVIEW_ID integer not null,
    NAME varchar(60),
    DBFIELD1 varchar(25),
    DBFIELD2 varchar(25),
    DBFIELD3 varchar(25),
    DBOPERATOR1 varchar(15),
    DBOPERATOR2 varchar(15),
    DBOPERATOR3 varchar(15),
    DBVALUE1 varchar(30),
    DBVALUE2 varchar(30),
    DBVALUE3 varchar(30),
    DBCONDITION varchar(3),
    SORT1 varchar(25),
    SORT2 varchar(25),
    SORT3 varchar(25),
    SORT4 varchar(25),
    SORT5 varchar(25),
    INIFILE_BLOB blob sub_type 0
);
create unique index PK_USERVIEW on USERVIEW (USERVIEW_ID);
)SQL");
}

// The rating scale grew from 0..5 to 0..10.
QString script300to302()
{
    // Only positive ratings are doubled, so 3 becomes 6. Zero stays 0, and a NULL rating fails ">
    // 0" and stays NULL.
    return QStringLiteral(R"SQL(
update MOVIE set USERRATING = USERRATING * 2 where USERRATING > 0;
update TVSERIES set RATING = RATING * 2 where RATING > 0;
)SQL");
}

QString script302to310()
{
    // A single statement; the view is left as it is.
    return QStringLiteral("alter table MOVIE add PRODUCTIONYEAR varchar(4);\n");
}

// Used alone for step 311→313 and again at the start of step 313→400. lower() keeps NULL sort
// titles NULL.
QString lowerSortTitles()
{
    return QStringLiteral(R"SQL(
update MOVIE set TITLESORT = lower(TITLESORT), ORIGTITLESORT = lower(ORIGTITLESORT);
update MEDIA set TITLESORT = lower(TITLESORT);
)SQL");
}

QString script313to400()
{
    // The PERSON picture changes from a path column to a blob column. This script only drops and
    // adds; it carries no values from PICTUREPATH into PICTURE. The view is recreated for version
    // 400.
    return lowerSortTitles() + QStringLiteral(R"SQL(
alter table MOVIE add PLOTOUTLINE varchar(255);
alter table PERSON drop PICTUREPATH;
alter table PERSON add PICTURE blob sub_type -2;
alter table WANTLIST add IMDBID integer;
alter table WANTLIST add SERIESNAME varchar(75);
alter table WANTLIST add SEASON integer;
alter table WANTLIST add FRONTCOVER_BLOB blob sub_type -2;
)SQL") + recreateView(400);
}

QString script400to402()
{
    // SORT_OMIT gets a unique index on AUTOINDEX, although AUTOINDEX itself is nullable in this
    // definition.
    return QStringLiteral(R"SQL(
create table SORT_OMIT (AUTOINDEX integer, WORDTOOMIT varchar(10));
create unique index PK_SORT_OMIT on SORT_OMIT (AUTOINDEX);
)SQL");
}

// A varchar column's length can only grow, and not while the view uses it.
QString script403to500()
{
    // Besides the widened columns and new MOVIE, LENDLIST and CASTCREW columns, FILETYPES is
    // created and seeded with seven file extensions under ids 1 to 7.
    return QStringLiteral(R"SQL(
drop view MOVIE_EXTENDED_VIEW;
alter table MOVIE alter column TITLESORT type varchar(150);
alter table MOVIE alter column ORIGTITLE type varchar(150);
alter table MOVIE alter column ORIGTITLESORT type varchar(150);
alter table MOVIE alter column STUDIO type varchar(80);
alter table MOVIE alter column OFFICIALSITE type varchar(200);
alter table MOVIE alter column TAGLINE type varchar(300);
alter table MOVIE alter column PLOTOUTLINE type varchar(300);
alter table MOVIE alter column SERIESNAME type varchar(100);
alter table MEDIA alter column TITLE type varchar(150);
alter table MEDIA alter column TITLESORT type varchar(150);
alter table MEDIA alter column EDITION type varchar(75);
alter table MEDIA alter column LOCATION type varchar(50);
alter table MEDIA alter column STATUS type varchar(50);
alter table PERSON alter column NAME type varchar(150);
alter table CASTCREW alter column CHARACTERNAME type varchar(150);
alter table COUNTRYLIST alter column NAME type varchar(75);
alter table FEATURES alter column NAME type varchar(125);
alter table GENRELIST alter column NAME type varchar(60);
alter table LANGUAGELIST alter column NAME type varchar(60);
alter table LENDLIST alter column EMAIL type varchar(150);
alter table ROLE_ alter column NAME type varchar(60);
alter table TVSERIES alter column EPISODENAME type varchar(150);
alter table WANTLIST alter column TITLE type varchar(150);
alter table MOVIE add WATCHED smallint;
alter table MOVIE add FEATURESWATCHED smallint;
alter table MOVIE add IMDBRATING float;
alter table LENDLIST add IDNUMBER integer;
alter table CASTCREW add LEADROLE smallint;
create table FILETYPES (FILETYPE_ID integer not null, NAME varchar(6));
create unique index PK_FILETYPES on FILETYPES (FILETYPE_ID);
insert into FILETYPES (FILETYPE_ID, NAME) values (1, 'avi');
insert into FILETYPES (FILETYPE_ID, NAME) values (2, 'mov');
insert into FILETYPES (FILETYPE_ID, NAME) values (3, 'mpeg');
insert into FILETYPES (FILETYPE_ID, NAME) values (4, 'wmv');
insert into FILETYPES (FILETYPE_ID, NAME) values (5, 'mpg');
insert into FILETYPES (FILETYPE_ID, NAME) values (6, 'mp4');
insert into FILETYPES (FILETYPE_ID, NAME) values (7, 'mkv');
)SQL") + createView(500);
}

QString script510to513()
{
    // Two plain (non-unique) indexes: one on MOVIE.MOVIE_ID and one on CASTCREW.PERSON_ID, despite
    // the second one's name.
    return QStringLiteral(R"SQL(
create index IDX_MOVIE_MOVIE_ID on MOVIE (MOVIE_ID);
create index IDX_PERSON_PERSON_ID on CASTCREW (PERSON_ID);
)SQL");
}

QString script513to600()
{
    // COVER_TEMP is dropped and created again with a different column set, so any rows it held are
    // discarded. MOVIEFILES is created here with a unique index on (MOVIE_ID, LISTINDEX); step 600
    // fills it from each movie's FILEPATH.
    return QStringLiteral(R"SQL(
drop view MOVIE_EXTENDED_VIEW;
alter table MOVIE add FILE_CODECNAME varchar(20);
alter table MOVIE add FILE_FORMAT varchar(25);
alter table MOVIE add FILE_VIDEOSIZE varchar(11);
alter table MOVIE add FILE_BITRATE integer;
alter table MOVIE add FILE_FRAMERATE integer;
alter table MOVIE add FILE_STANDARD varchar(10);
alter table MOVIE add FILE_RESOLUTION integer;
alter table WANTLIST add THEATREDATE timestamp;
drop table COVER_TEMP;
create table COVER_TEMP (
    AUTOINDEX integer not null,
    TITLE varchar(100),
    SUBINFO varchar(100),
    FRONTCOVER_URL varchar(255),
    FRONTCOVER_BLOB blob sub_type -2
);
create unique index PK_COVER_TEMP on COVER_TEMP (AUTOINDEX);
create table MOVIEFILES (MOVIE_ID float not null, LISTINDEX smallint, FILEPATH varchar(255));
create unique index PK_MOVIEFILES on MOVIEFILES (MOVIE_ID, LISTINDEX);
create index IDX_MOVIEFILES_MOVIE_ID on MOVIEFILES (MOVIE_ID);
create table IMPORT_MOVIE (
    IMPORT_MOVIE_ID integer not null,
    PARENT_ID integer,
    MEDIATYPE_ID integer,
    IMDBID integer,
    TITLE varchar(150),
    FILE_CODECNAME varchar(20),
    FILE_FORMAT varchar(25),
    FILE_VIDEOSIZE varchar(11),
    FILE_BITRATE integer,
    FILE_FRAMERATE integer,
    FILE_STANDARD varchar(10),
    FILE_RESOLUTION integer,
    FILEPATH varchar(500)
);
create unique index PK_IMPORT_MOVIE on IMPORT_MOVIE (IMPORT_MOVIE_ID);
create index IDX_IMPORT_MOVIE_PARENT_ID on IMPORT_MOVIE (PARENT_ID);
)SQL") + createView(600);
}

QString script600to601()
{
    // FILE_STANDARD grows from varchar(10) to varchar(15) in both MOVIE and IMPORT_MOVIE. The view
    // is dropped before the change and created for version 601 at the end.
    return QStringLiteral(R"SQL(
drop view MOVIE_EXTENDED_VIEW;
alter table MOVIE alter column FILE_STANDARD type varchar(15);
alter table IMPORT_MOVIE alter column FILE_STANDARD type varchar(15);
create index IDX_CASTCREW_MOVIE_ID on CASTCREW (MOVIE_ID);
)SQL") + createView(601);
}

QString script601to602()
{
    // MOVIEFILES.FILEPATH grows from 255 to 500 characters; the view is not touched.
    return QStringLiteral("alter table MOVIEFILES alter column FILEPATH type varchar(500);\n");
}

QString script611to700()
{
    // MEDIA_GFX holds one row of cover blobs per MEDIA_ID, enforced by its unique index. The
    // conversions of step 700 copy the MEDIA covers into it. TRIVIA is added as a text blob
    // (sub_type 1).
    return QStringLiteral(R"SQL(
drop view MOVIE_EXTENDED_VIEW;
create table MEDIA_GFX (
    MEDIA_ID float not null,
    FRONTCOVER_BLOB blob sub_type -2,
    BACKCOVER_BLOB blob sub_type -2
);
create unique index PK_MEDIA_GFX on MEDIA_GFX (MEDIA_ID);
create table TITLECLEANING (TITLECLEANING_ID integer not null, CLEANSTRING varchar(40));
create unique index PK_TITLECLEANING on TITLECLEANING (TITLECLEANING_ID);
alter table MEDIA add DATE_ADDED timestamp;
alter table MEDIA add DATE_MODIFIED timestamp;
alter table MEDIA add MEDIAOWNER varchar(50);
alter table MEDIA add LEND_RETURNDATE timestamp;
alter table MOVIE add ORIGINAL_LANGUAGE_ID integer;
alter table MOVIE add TRIVIA blob sub_type 1;
alter table WANTLIST add CLIPPATH varchar(255);
create index IDX_MOVIE_IMDBID on MOVIE (IMDBID);
)SQL") + createView(700);
}

QString script711to712()
{
    // Adds only a column to DB_INFO; no value is set, so existing rows have NULL there.
    return QStringLiteral("alter table DB_INFO add THUMBNAILSIZE integer;\n");
}

QString script712to800()
{
    // Each new per-movie table is keyed by (MOVIE_ID, AUTOINDEX) through a unique index.
    // MOVIEAWARDS_PERSON adds PERSON_ID to that key, so one award can list several persons. The
    // view is not changed.
    return QStringLiteral(R"SQL(
alter table USERVIEW add LISTINDEX integer;
alter table USERVIEW add ICONINDEX smallint;
alter table TITLECLEANING add REPLACEWITH varchar(40);
create table FILMINGLOCATION (MOVIE_ID float not null, AUTOINDEX integer not null, NAME varchar(150));
create unique index PK_FILMINGLOCATION on FILMINGLOCATION (MOVIE_ID, AUTOINDEX);
create table MOVIEAWARDS (
    MOVIE_ID float not null,
    AUTOINDEX integer not null,
    ORGANIZATION varchar(100),
    NAME varchar(100),
    AWARDYEAR smallint,
    RESULT smallint,
    CATEGORY varchar(80),
    NOTE varchar(150)
);
create unique index PK_MOVIEAWARDS on MOVIEAWARDS (MOVIE_ID, AUTOINDEX);
create index IDX_MOVIEAWARDS_MOVIE_ID on MOVIEAWARDS (MOVIE_ID);
create table MOVIEAWARDS_PERSON (
    MOVIE_ID float not null,
    AUTOINDEX integer not null,
    PERSON_ID float not null,
    NOTE varchar(50),
    TEMPORARY smallint
);
create unique index PK_MOVIEAWARDS_PERSON on MOVIEAWARDS_PERSON (MOVIE_ID, AUTOINDEX, PERSON_ID);
create index IDX_MOVIEAWARDSPERSON_PERSON_ID on MOVIEAWARDS_PERSON (PERSON_ID);
create table TECHNICALDATALIST (TECHNICALDATA_ID float not null, NAME varchar(70));
create unique index PK_TECHNICALDATA_LIST on TECHNICALDATALIST (TECHNICALDATA_ID);
create table TECHNICALDATA (
    MOVIE_ID float not null,
    AUTOINDEX integer not null,
    TECHNICALDATA_ID integer,
    DATAVALUE varchar(100)
);
create unique index PK_TECHNICALDATA on TECHNICALDATA (MOVIE_ID, AUTOINDEX);
create index IDX_TECHNICALDATA_MOVIE_ID on TECHNICALDATA (MOVIE_ID);
)SQL");
}

QString script800to801()
{
    // A new MOVIE column followed by a view rebuilt for version 801.
    return QStringLiteral("alter table MOVIE add HTTPERROR smallint;\n") + recreateView(801);
}

QString script801to802()
{
    // COVER_TEMP, in the shape it was given at step 513→600, gains a production year.
    return QStringLiteral("alter table COVER_TEMP add PRODUCTIONYEAR varchar(4);\n");
}

QString script802to900()
{
    // Adds movie grouping (GROUP_ID, GROUP_INDEX and the MOVIEGROUP table) and other columns, then
    // rebuilds the view for version 900.
    return QStringLiteral(R"SQL(
alter table MOVIE add THREED_ENABLED smallint;
alter table MOVIE add GROUP_ID integer;
alter table MOVIE add GROUP_INDEX smallint;
alter table MOVIE add TEMP_TAG smallint;
alter table MOVIE add GROSSREVENUE float;
alter table USERVIEW add SQLLIMIT smallint;
alter table WANTLIST add DATE_ADDED timestamp;
alter table WANTLIST add DATE_MODIFIED timestamp;
create table MOVIEGROUP (GROUP_ID integer not null, NAME varchar(150));
create unique index PK_MOVIEGROUP on MOVIEGROUP (GROUP_ID);
)SQL") + recreateView(900);
}

QString createKeywordTables()
{
    // The keyword tables are shared by steps 900→901 and 1202→1304, which both create them.
    // KEYWORD links movies to KEYWORDLIST ids, and its unique index stops a keyword being linked
    // twice to the same movie.
    return QStringLiteral(R"SQL(
create table KEYWORD (MOVIE_ID float not null, KEYWORD_ID integer not null);
create unique index PK_KEYWORD on KEYWORD (MOVIE_ID, KEYWORD_ID);
create table KEYWORDLIST (KEYWORD_ID integer not null, NAME varchar(30));
create unique index PK_KEYWORDLIST on KEYWORDLIST (KEYWORD_ID);
)SQL");
}

QString script902to1000()
{
    // ACTIONLIST is seeded with two rows, 0 for Buy and 1 for Watch; WANTLIST.ACTION_ID, added in
    // the same script, holds those ids.
    return QStringLiteral(R"SQL(
alter table MOVIE add DOWNLOAD_TYPE varchar(50);
alter table MOVIE add DOWNLOAD_CODE varchar(50);
alter table PERSON add TRIVIA blob sub_type 1;
alter table WANTLIST add ACTION_ID integer;
alter table WANTLIST add USERRATING integer;
alter table WANTLIST add WATCHED smallint;
alter table WANTLIST add LASTWATCHEDDATE timestamp;
create table SOUNDTRACK (MOVIE_ID float not null, AUTOINDEX integer not null, TITLE varchar(100), PERFORMER varchar(200));
create unique index PK_SOUNDTRACK on SOUNDTRACK (MOVIE_ID, AUTOINDEX);
create table ACTIONLIST (ACTION_ID integer not null, NAME varchar(25));
create unique index PK_ACTIONLIST on ACTIONLIST (ACTION_ID);
insert into ACTIONLIST (ACTION_ID, NAME) values (0, 'Buy');
insert into ACTIONLIST (ACTION_ID, NAME) values (1, 'Watch');
)SQL");
}

// Run by two steps: on a database that has ROTTEN_RATING already, the first statement fails (and is
// reported) and the view is made again.
QString script1000to1001()
{
    // When the first statement fails as that comment describes, only the view part of this script
    // does any work.
    return QStringLiteral("alter table MOVIE add ROTTEN_RATING smallint;\n") + recreateView(1001);
}

QString script1002to1100()
{
    // MOVIE.TITLE grows to 150 characters, which needs the view dropped first and created for
    // version 1100 afterwards.
    return QStringLiteral(R"SQL(
drop view MOVIE_EXTENDED_VIEW;
alter table MOVIE alter column TITLE type varchar(150);
)SQL") + createView(1100);
}

QString script1100to1200()
{
    // Brings USERVIEW to four filter fields, operators and values, and rebuilds the view for
    // version 1200.
    return QStringLiteral(R"SQL(
alter table USERVIEW add DBFIELD4 varchar(25);
alter table USERVIEW add DBOPERATOR4 varchar(15);
alter table USERVIEW add DBVALUE4 varchar(30);
alter table IMPORT_MOVIE add FILE_MAXBITRATE integer;
alter table MOVIE add FOURK_ENABLED smallint;
)SQL") + recreateView(1200);
}

QString script1200to1201()
{
    // This is the first recreateView call whose target version (1201) makes createView pass true
    // to MovieExtendedViewSql.
    return QStringLiteral("alter table MOVIE add FILE_MAXBITRATE integer;\n") + recreateView(1201);
}

QString script1304to1400()
{
    // Three text-blob columns on USERVIEW; the view is not touched.
    return QStringLiteral(R"SQL(
alter table USERVIEW add INIFILE_BLOB_TABLE blob sub_type 1;
alter table USERVIEW add INIFILE_BLOB_CARD1 blob sub_type 1;
alter table USERVIEW add INIFILE_BLOB_CARD2 blob sub_type 1;
)SQL");
}

using ScriptFunction = QString (*)();

// The table is built once, on the first call. The lambdas capture nothing, so they convert to
// ScriptFunction pointers. No pair starts at 200, 310, 500, 700, 1001 or 1201, so a step between
// those versions gets an empty script here.
const QMap<QPair<int, int>, ScriptFunction> &scripts()
{
    static const QMap<QPair<int, int>, ScriptFunction> table = {
        {{100, 101}, script100to101},
        {{101, 200}, script101to200},
        {{250, 300}, script250to300},
        {{300, 302}, script300to302},
        {{302, 310}, script302to310},
        {{311, 313}, lowerSortTitles},
        {{313, 400}, script313to400},
        {{400, 402}, script400to402},
        {{402, 403}, [] { return createView(403); }},
        {{403, 500}, script403to500},
        {{510, 513}, script510to513},
        {{513, 600}, script513to600},
        {{600, 601}, script600to601},
        {{601, 602}, script601to602},
        {{602, 611}, [] { return createView(611); }},
        {{611, 700}, script611to700},
        {{711, 712}, script711to712},
        {{712, 800}, script712to800},
        {{800, 801}, script800to801},
        {{801, 802}, script801to802},
        {{802, 900}, script802to900},
        {{900, 901}, [] { return createKeywordTables() + recreateView(901); }},
        {{901, 902}, [] { return recreateView(902); }},
        {{902, 1000}, script902to1000},
        {{1000, 1001}, script1000to1001},
        {{1002, 1100}, script1002to1100},
        {{1100, 1200}, script1100to1200},
        {{1200, 1201}, script1200to1201},
        {{1202, 1304}, createKeywordTables},
        {{1304, 1400}, script1304to1400},
    };
    return table;
}

} // namespace

// Only exact pairs match: UpgradeScript(100, 101) returns the first script, while
// UpgradeScript(100, 200) returns an empty string, because no entry spans two steps.
QString UpgradeScript(int fromVersion, int toVersion)
{
    // An unknown pair yields nullptr, and the next line turns that into an empty QString instead
    // of a call.
    const ScriptFunction script = scripts().value({fromVersion, toVersion}, nullptr);
    return script ? script() : QString();
}

// Creates every table and index of the version 611 schema, then the view for 611, in a database
// that has none of them. Tables are listed alphabetically, and each index statement follows the
// creation of its table. The three indexes after MOVIE, two of which are on CASTCREW, are valid
// there because CASTCREW is created earlier.
QString sql611DBforCharsetChange()
{
    // Some types here differ from the scripts that first made them: TVSERIES.PLOT is a text blob
    // instead of varchar(2000), and USERVIEW.INIFILE_BLOB is sub_type 1 instead of 0. MOVIE has no
    // FILEPATH column, and COVER_TEMP has its 513→600 shape.
    return QStringLiteral(R"SQL(
create table AUDIOFORMAT (AUDIOFORMAT_ID integer not null, NAME varchar(50));
create unique index PK_AUDIOFORMAT on AUDIOFORMAT (AUDIOFORMAT_ID);

create table CASTCREW (
    MOVIE_ID float not null,
    PERSON_ID float not null,
    ROLE_ID integer not null,
    LISTINDEX integer not null,
    CHARACTERNAME varchar(150),
    LEADROLE smallint
);
create unique index CASTCREW_IDX1 on CASTCREW (MOVIE_ID, PERSON_ID, ROLE_ID);

create table CERTIFICATIONLIST (CERTIFICATION_ID integer not null, NAME varchar(30), DESCRIPTION varchar(255));
create unique index PK_CERTIFICATIONLIST on CERTIFICATIONLIST (CERTIFICATION_ID);

create table COUNTRYLIST (COUNTRY_ID integer not null, NAME varchar(75));
create unique index PK_COUNTRYLIST on COUNTRYLIST (COUNTRY_ID);

create table COVER_TEMP (
    AUTOINDEX integer not null,
    TITLE varchar(100),
    SUBINFO varchar(100),
    FRONTCOVER_URL varchar(255),
    FRONTCOVER_BLOB blob sub_type -2
);
create unique index PK_COVER_TEMP on COVER_TEMP (AUTOINDEX);

create table DB_INFO (VERSION integer);

create table FEATURES (MOVIE_ID float not null, AUTOINDEX integer not null, NAME varchar(125));
create unique index PK_FEATURES on FEATURES (MOVIE_ID, AUTOINDEX);

create table FILETYPES (FILETYPE_ID integer not null, NAME varchar(6));
create unique index PK_FILETYPES on FILETYPES (FILETYPE_ID);

create table FORMAT (MOVIE_ID float not null, FORMAT_ID integer not null);
create unique index PK_FORMAT on FORMAT (MOVIE_ID, FORMAT_ID);

create table FORMATLIST (FORMAT_ID integer not null, NAME varchar(35), DESCRIPTION varchar(255));
create unique index PK_FORMATLIST on FORMATLIST (FORMAT_ID);

create table GENRE (MOVIE_ID float not null, GENRE_ID integer not null);
create unique index PK_GENRE on GENRE (MOVIE_ID, GENRE_ID);

create table GENRELIST (GENRE_ID integer not null, NAME varchar(60));
create unique index PK_GENRELIST on GENRELIST (GENRE_ID);

create table IMPORT_MOVIE (
    IMPORT_MOVIE_ID integer not null,
    PARENT_ID integer,
    MEDIATYPE_ID integer,
    IMDBID integer,
    TITLE varchar(150),
    FILE_CODECNAME varchar(20),
    FILE_FORMAT varchar(25),
    FILE_VIDEOSIZE varchar(11),
    FILE_BITRATE integer,
    FILE_FRAMERATE integer,
    FILE_STANDARD varchar(15),
    FILE_RESOLUTION integer,
    FILEPATH varchar(500)
);
create unique index PK_IMPORT_MOVIE on IMPORT_MOVIE (IMPORT_MOVIE_ID);
create index IDX_IMPORT_MOVIE_PARENT_ID on IMPORT_MOVIE (PARENT_ID);

create table LANGUAGE (MOVIE_ID float not null, LANGUAGE_ID integer not null, AUDIOFORMAT_ID integer);
create unique index PK_LANGUAGE on LANGUAGE (MOVIE_ID, LANGUAGE_ID, AUDIOFORMAT_ID);

create table LANGUAGELIST (LANGUAGE_ID integer not null, NAME varchar(60));
create unique index PK_LANGUAGELIST on LANGUAGELIST (LANGUAGE_ID);

create table LENDLIST (
    LEND_ID integer not null,
    IDNUMBER integer,
    NAME varchar(100),
    PHONE varchar(15),
    EMAIL varchar(150),
    COMMENTS varchar(255)
);
create unique index PK_LENDLIST on LENDLIST (LEND_ID);

create table MEDIA (
    MEDIA_ID float not null,
    TITLE varchar(150),
    TITLESORT varchar(150),
    MEDIATIME integer,
    LENDDATE timestamp,
    EDITION varchar(75),
    SEQNUMBER integer,
    MEDIATYPE_ID integer,
    REGIONCODE integer,
    UPC varchar(13),
    LOCATION varchar(50),
    STATUS varchar(50),
    BUYPRICE float,
    BUYDATE timestamp,
    LEND_ID integer,
    NOOFDISCS integer,
    DECK integer,
    SLOT integer,
    TVSERIES smallint,
    FRONTCOVER_BLOB blob sub_type -2,
    BACKCOVER_BLOB blob sub_type -2
);
create unique index PK_MEDIA on MEDIA (MEDIA_ID);

create table MEDIATYPE (
    MEDIATYPE_ID integer not null,
    NAME varchar(30),
    READONLY integer,
    DESCRIPTION varchar(255),
    SPECIFYLENGTH integer,
    VIEWCONTENTS integer,
    ICON_BLOB blob sub_type -2
);
create unique index PK_MEDIATYPE on MEDIATYPE (MEDIATYPE_ID);

create table MOVIE (
    MEDIA_ID float not null,
    MOVIE_ID float not null,
    LISTINDEX integer,
    TITLE varchar(100),
    TITLESORT varchar(150),
    STUDIO varchar(80),
    RELEASEDATE timestamp,
    THEATERDATE timestamp,
    MOVIETIME integer,
    OFFICIALSITE varchar(200),
    TAGLINE varchar(300),
    USERRATING integer,
    IMDBID integer,
    ORIGTITLE varchar(150),
    ORIGTITLESORT varchar(150),
    CLIPPATH varchar(255),
    PLOTOUTLINE varchar(300),
    PLOT blob sub_type 1,
    COMMENTS blob sub_type 1,
    CERTIFICATION_ID integer,
    COUNTRY_ID integer,
    BUDGET float,
    DISCNO integer,
    SERIESNAME varchar(100),
    SEASON integer,
    WATCHED smallint,
    LASTWATCHEDDATE timestamp,
    FEATURESWATCHED smallint,
    PRODUCTIONYEAR varchar(4),
    IMDBRATING float,
    FILE_CODECNAME varchar(20),
    FILE_FORMAT varchar(25),
    FILE_VIDEOSIZE varchar(11),
    FILE_BITRATE integer,
    FILE_FRAMERATE integer,
    FILE_STANDARD varchar(15),
    FILE_RESOLUTION integer
);
create unique index PK_MOVIE on MOVIE (MEDIA_ID, MOVIE_ID);
create index IDX_MOVIE_MOVIE_ID on MOVIE (MOVIE_ID);
create index IDX_PERSON_PERSON_ID on CASTCREW (PERSON_ID);
create index IDX_CASTCREW_MOVIE_ID on CASTCREW (MOVIE_ID);

create table MOVIEFILES (MOVIE_ID float not null, LISTINDEX smallint, FILEPATH varchar(500));
create unique index PK_MOVIEFILES on MOVIEFILES (MOVIE_ID, LISTINDEX);
create index IDX_MOVIEFILES_MOVIE_ID on MOVIEFILES (MOVIE_ID);

create table PERSON (
    PERSON_ID float not null,
    BIRTHYEAR varchar(4),
    BIO blob sub_type 1,
    IMDBID integer,
    NAME varchar(150),
    PICTURE blob sub_type -2
);
create unique index PK_PERSON on PERSON (PERSON_ID);
create index IDX_PERSON_IMDBID on PERSON (IMDBID);

create table ROLE_ (ROLE_ID integer not null, NAME varchar(60) not null, DESCRIPTION varchar(255));
create unique index PK_ROLE_ on ROLE_ (ROLE_ID);

create table SORT_OMIT (AUTOINDEX integer, WORDTOOMIT varchar(10));
create unique index PK_SORT_OMIT on SORT_OMIT (AUTOINDEX);

create table SUBTITLES (MOVIE_ID float not null, LANGUAGE_ID integer);
create unique index PK_SUBTITLES on SUBTITLES (MOVIE_ID, LANGUAGE_ID);

create table TVSERIES (
    TVSERIES_ID integer not null,
    MOVIE_ID float not null,
    EPISODE smallint,
    EPISODENAME varchar(150),
    EPISODETIME smallint,
    LASTWATCHEDDATE date,
    AIRDATE date,
    RATING smallint,
    FILEPATH varchar(255),
    PLOT blob sub_type 1
);
create unique index PK_TVSERIES on TVSERIES (TVSERIES_ID);

create table USERVIEW (
    USERVIEW_ID integer not null,
    NAME varchar(60),
    DBFIELD1 varchar(25),
    DBFIELD2 varchar(25),
    DBFIELD3 varchar(25),
    DBOPERATOR1 varchar(15),
    DBOPERATOR2 varchar(15),
    DBOPERATOR3 varchar(15),
    DBVALUE1 varchar(30),
    DBVALUE2 varchar(30),
    DBVALUE3 varchar(30),
    DBCONDITION varchar(3),
    SORT1 varchar(25),
    SORT2 varchar(25),
    SORT3 varchar(25),
    SORT4 varchar(25),
    SORT5 varchar(25),
    INIFILE_BLOB blob sub_type 1
);
create unique index PK_USERVIEW on USERVIEW (USERVIEW_ID);

create table WANTLIST (
    AUTOINDEX float not null,
    PRIORITY integer not null,
    TITLE varchar(150) not null,
    RELEASEDATE timestamp,
    THEATREDATE timestamp,
    WHEREHEARD varchar(60),
    COMMENT varchar(255),
    BUYPRICE float,
    MEDIATYPE_ID integer,
    ORDERED integer,
    ORDEREDFROM varchar(30),
    IMDBID integer,
    SERIESNAME varchar(75),
    SEASON integer,
    FRONTCOVER_BLOB blob sub_type -2
);
create unique index PK_WANTLIST on WANTLIST (AUTOINDEX);
)SQL") + createView(611);
}
