/*
 * Builds the SQL for a new collection and the lists that upgrades share with it. sqlNewDatabase
 * joins the fixed table script, the secondary indexes, the import sequence, one key generator per
 * entry of KeyedTables, the browse and key indexes, the row-version columns and triggers, the
 * loan-history and text-index scripts, and finally MOVIE_EXTENDED_VIEW. The view is put together
 * from column and join tables, each tagged with the schema version it first appears in, so the
 * same data yields the view of any version. sqlDefaultData supplies the starter rows separately.
 * Some functions return slices of BrowseIndexes by position, so the order of that list is part of
 * its contract.
 */
#include "database/Schema.h"

#include "database/RowVersion.h"
#include "database/TextIndex.h"
#include "database/records/LoanHistory.h"

#include <QRegularExpression>
#include <QStringList>

#include <cstddef>
#include <iterator>

namespace {

// Tables in name order, each followed by its key index. Keys of media, movies, persons, wish-list
// items and technical-data names are float columns, as in every existing collection: they hold whole
// numbers exactly only up to 16,777,216.
const char *const kTables = R"SQL(
create table ACTIONLIST (
    ACTION_ID integer not null,
    NAME varchar(25)
);
create unique index PK_ACTIONLIST on ACTIONLIST (ACTION_ID);

create table AUDIOFORMAT (
    AUDIOFORMAT_ID integer not null,
    NAME varchar(50)
);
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

create table CERTIFICATIONLIST (
    CERTIFICATION_ID integer not null,
    NAME varchar(30),
    DESCRIPTION varchar(255)
);
create unique index PK_CERTIFICATIONLIST on CERTIFICATIONLIST (CERTIFICATION_ID);

create table COUNTRYLIST (
    COUNTRY_ID integer not null,
    NAME varchar(75)
);
create unique index PK_COUNTRYLIST on COUNTRYLIST (COUNTRY_ID);

create table COVER_TEMP (
    AUTOINDEX integer not null,
    TITLE varchar(100),
    SUBINFO varchar(100),
    PRODUCTIONYEAR varchar(4),
    FRONTCOVER_URL varchar(255),
    FRONTCOVER_BLOB blob sub_type -2
);
create unique index PK_COVER_TEMP on COVER_TEMP (AUTOINDEX);

create table DB_INFO (
    VERSION integer,
    THUMBNAILSIZE integer
);

create table FEATURES (
    MOVIE_ID float not null,
    AUTOINDEX integer not null,
    NAME varchar(125)
);
create unique index PK_FEATURES on FEATURES (MOVIE_ID, AUTOINDEX);

create table FILETYPES (
    FILETYPE_ID integer not null,
    NAME varchar(6)
);
create unique index PK_FILETYPES on FILETYPES (FILETYPE_ID);

create table FILMINGLOCATION (
    MOVIE_ID float not null,
    AUTOINDEX integer not null,
    NAME varchar(150)
);
create unique index PK_FILMINGLOCATION on FILMINGLOCATION (MOVIE_ID, AUTOINDEX);

create table FORMAT (
    MOVIE_ID float not null,
    FORMAT_ID integer not null
);
create unique index PK_FORMAT on FORMAT (MOVIE_ID, FORMAT_ID);

create table FORMATLIST (
    FORMAT_ID integer not null,
    NAME varchar(35),
    DESCRIPTION varchar(255)
);
create unique index PK_FORMATLIST on FORMATLIST (FORMAT_ID);

create table GENRE (
    MOVIE_ID float not null,
    GENRE_ID integer not null
);
create unique index PK_GENRE on GENRE (MOVIE_ID, GENRE_ID);

create table GENRELIST (
    GENRE_ID integer not null,
    NAME varchar(60)
);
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
    FILE_MAXBITRATE integer,
    FILE_FRAMERATE integer,
    FILE_STANDARD varchar(15),
    FILE_RESOLUTION integer,
    FILEPATH varchar(500),
    TMDBID varchar(20),
    IMPORT_OWNER integer
);
create unique index PK_IMPORT_MOVIE on IMPORT_MOVIE (IMPORT_MOVIE_ID);

create table KEYWORD (
    MOVIE_ID float not null,
    KEYWORD_ID integer not null
);
create unique index PK_KEYWORD on KEYWORD (MOVIE_ID, KEYWORD_ID);

create table KEYWORDLIST (
    KEYWORD_ID integer not null,
    NAME varchar(30)
);
create unique index PK_KEYWORDLIST on KEYWORDLIST (KEYWORD_ID);

create table LANGUAGE (
    MOVIE_ID float not null,
    LANGUAGE_ID integer not null,
    AUDIOFORMAT_ID integer
);
create unique index PK_LANGUAGE on LANGUAGE (MOVIE_ID, LANGUAGE_ID, AUDIOFORMAT_ID);

create table LANGUAGELIST (
    LANGUAGE_ID integer not null,
    NAME varchar(60)
);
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
    LEND_RETURNDATE timestamp,
    NOOFDISCS integer,
    DECK integer,
    SLOT integer,
    TVSERIES smallint,
    MEDIAOWNER varchar(50),
    DATE_ADDED timestamp,
    DATE_MODIFIED timestamp,
    FRONTCOVER_BLOB blob sub_type -2,
    BACKCOVER_BLOB blob sub_type -2
);
create unique index PK_MEDIA on MEDIA (MEDIA_ID);

create table MEDIA_GFX (
    MEDIA_ID float not null,
    FRONTCOVER_BLOB blob sub_type -2,
    BACKCOVER_BLOB blob sub_type -2
);
create unique index PK_MEDIA_GFX on MEDIA_GFX (MEDIA_ID);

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
    TITLE varchar(150),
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
    TRIVIA blob sub_type 1,
    CERTIFICATION_ID integer,
    COUNTRY_ID integer,
    BUDGET float,
    GROSSREVENUE float,
    DISCNO integer,
    SERIESNAME varchar(100),
    SEASON integer,
    WATCHED smallint,
    LASTWATCHEDDATE timestamp,
    FEATURESWATCHED smallint,
    PRODUCTIONYEAR varchar(4),
    IMDBRATING float,
    ORIGINAL_LANGUAGE_ID integer,
    HTTPERROR smallint,
    THREED_ENABLED smallint,
    FOURK_ENABLED smallint,
    DOWNLOAD_TYPE varchar(50),
    DOWNLOAD_CODE varchar(50),
    GROUP_ID integer,
    GROUP_INDEX smallint,
    ROTTEN_RATING smallint,
    TEMP_TAG smallint,
    FILE_CODECNAME varchar(20),
    FILE_FORMAT varchar(25),
    FILE_VIDEOSIZE varchar(11),
    FILE_BITRATE integer,
    FILE_FRAMERATE integer,
    FILE_STANDARD varchar(15),
    FILE_RESOLUTION integer,
    FILE_MAXBITRATE integer,
    TMDBID varchar(20)
);
create unique index PK_MOVIE on MOVIE (MEDIA_ID, MOVIE_ID);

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

create table MOVIEAWARDS_PERSON (
    MOVIE_ID float not null,
    AUTOINDEX integer not null,
    PERSON_ID float not null,
    NOTE varchar(50),
    TEMPORARY smallint
);
create unique index PK_MOVIEAWARDS_PERSON on MOVIEAWARDS_PERSON (MOVIE_ID, AUTOINDEX, PERSON_ID);

create table MOVIEFILES (
    MOVIE_ID float not null,
    LISTINDEX smallint,
    FILEPATH varchar(500)
);
create unique index PK_MOVIEFILES on MOVIEFILES (MOVIE_ID, LISTINDEX);

create table MOVIEGROUP (
    GROUP_ID integer not null,
    NAME varchar(150)
);
create unique index PK_MOVIEGROUP on MOVIEGROUP (GROUP_ID);

create table PERSON (
    PERSON_ID float not null,
    BIRTHYEAR varchar(4),
    BIO blob sub_type 1,
    IMDBID integer,
    NAME varchar(150),
    PICTURE blob sub_type -2,
    TRIVIA blob sub_type 1,
    TMDBID integer
);
create unique index PK_PERSON on PERSON (PERSON_ID);

create table ROLE_ (
    ROLE_ID integer not null,
    NAME varchar(60) not null,
    DESCRIPTION varchar(255)
);
create unique index PK_ROLE_ on ROLE_ (ROLE_ID);

create table SORT_OMIT (
    AUTOINDEX integer,
    WORDTOOMIT varchar(10)
);
create unique index PK_SORT_OMIT on SORT_OMIT (AUTOINDEX);

create table SOUNDTRACK (
    MOVIE_ID float not null,
    AUTOINDEX integer not null,
    TITLE varchar(100),
    PERFORMER varchar(200)
);
create unique index PK_SOUNDTRACK on SOUNDTRACK (MOVIE_ID, AUTOINDEX);

create table SUBTITLES (
    MOVIE_ID float not null,
    LANGUAGE_ID integer
);
create unique index PK_SUBTITLES on SUBTITLES (MOVIE_ID, LANGUAGE_ID);

create table TECHNICALDATA (
    MOVIE_ID float not null,
    AUTOINDEX integer not null,
    TECHNICALDATA_ID integer,
    DATAVALUE varchar(100)
);
create unique index PK_TECHNICALDATA on TECHNICALDATA (MOVIE_ID, AUTOINDEX);

create table TECHNICALDATALIST (
    TECHNICALDATA_ID float not null,
    NAME varchar(70)
);
create unique index PK_TECHNICALDATA_LIST on TECHNICALDATALIST (TECHNICALDATA_ID);

create table TITLECLEANING (
    TITLECLEANING_ID integer not null,
    CLEANSTRING varchar(40),
    REPLACEWITH varchar(40)
);
create unique index PK_TITLECLEANING on TITLECLEANING (TITLECLEANING_ID);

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
    LISTINDEX integer,
    NAME varchar(60),
    DBFIELD1 varchar(25),
    DBFIELD2 varchar(25),
    DBFIELD3 varchar(25),
    DBFIELD4 varchar(25),
    DBOPERATOR1 varchar(15),
    DBOPERATOR2 varchar(15),
    DBOPERATOR3 varchar(15),
    DBOPERATOR4 varchar(15),
    DBVALUE1 varchar(30),
    DBVALUE2 varchar(30),
    DBVALUE3 varchar(30),
    DBVALUE4 varchar(30),
    DBCONDITION varchar(3),
    SORT1 varchar(25),
    SORT2 varchar(25),
    SORT3 varchar(25),
    SORT4 varchar(25),
    SORT5 varchar(25),
    ICONINDEX smallint,
    SQLLIMIT smallint,
    INIFILE_BLOB blob sub_type 1,
    INIFILE_BLOB_TABLE blob sub_type 1,
    INIFILE_BLOB_CARD1 blob sub_type 1,
    INIFILE_BLOB_CARD2 blob sub_type 1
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
    CLIPPATH varchar(255),
    ACTION_ID integer,
    USERRATING integer,
    WATCHED smallint,
    LASTWATCHEDDATE timestamp,
    DATE_ADDED timestamp,
    DATE_MODIFIED timestamp,
    FRONTCOVER_BLOB blob sub_type -2
);
create unique index PK_WANTLIST on WANTLIST (AUTOINDEX);
)SQL";

// Lookups that the views, the downloader and the import wizard make by a column other than the key.
const char *const kSecondaryIndexes = R"SQL(
create index IDX_MOVIE_MOVIE_ID on MOVIE (MOVIE_ID);
create index IDX_PERSON_PERSON_ID on CASTCREW (PERSON_ID);
create index IDX_CASTCREW_MOVIE_ID on CASTCREW (MOVIE_ID);
create index IDX_MOVIEFILES_MOVIE_ID on MOVIEFILES (MOVIE_ID);
create index IDX_IMPORT_MOVIE_PARENT_ID on IMPORT_MOVIE (PARENT_ID);
create index IDX_PERSON_IMDBID on PERSON (IMDBID);
create index IDX_MOVIE_IMDBID on MOVIE (IMDBID);
create index IDX_MOVIE_TMDBID on MOVIE (TMDBID);
create index IDX_PERSON_TMDBID on PERSON (TMDBID);
create index IDX_MOVIEAWARDS_MOVIE_ID on MOVIEAWARDS (MOVIE_ID);
create index IDX_MOVIEAWARDSPERSON_PERSON_ID on MOVIEAWARDS_PERSON (PERSON_ID);
create index IDX_TECHNICALDATA_MOVIE_ID on TECHNICALDATA (MOVIE_ID);
create index IDX_KEYWORD_KEYWORD_ID on KEYWORD (KEYWORD_ID);
)SQL";

// Staged import rows, keyed apart from the generators of KeyedTables: the import hands their keys
// out in blocks and starts them again from 1.
const char *const kGenerators = R"SQL(
create sequence GEN_IMPORT_MOVIE_ID;
)SQL";

// The view's columns in order, each with its source and the schema version from which that
// source exists; the upgrade creates the view of each version from the same list.
struct ViewColumn
{
    // The view column's name, in the view's column list. MovieExtendedViewColumnSource also
    // matches it against a caller's name without regard to case.
    const char *name;
    // The select expression for the column. When it reads a joined table (COUNTRYLIST.NAME,
    // MOVIEGROUP.NAME), the join for that table needs a since no later than this column's since,
    // or the view of that version would name a table it never joins; each such pair below is
    // tagged with the same version.
    const char *source;
    // The first schema version whose view has this column. A column is kept when since <=
    // schemaVersion.
    int since;
};

// The order here is the view's column order. Example: for schemaVersion 600, PLOTOUTLINE (400) and
// FILE_CODECNAME (600) are in and THREED_ENABLED (900) is out. FILE_MAXBITRATE is also gated by a
// flag of its own (see MovieExtendedViewSql).
const ViewColumn kViewColumns[] = {
    {"MEDIA_ID", "MOVIE.MEDIA_ID", 100},
    {"MOVIE_ID", "MOVIE.MOVIE_ID", 100},
    {"TITLE", "MOVIE.TITLE", 100},
    {"TITLESORT", "MOVIE.TITLESORT", 100},
    {"STUDIO", "MOVIE.STUDIO", 100},
    {"MOVIETIME", "MOVIE.MOVIETIME", 100},
    {"COUNTRY_ID", "MOVIE.COUNTRY_ID", 100},
    {"COUNTRY_TEXT", "COUNTRYLIST.NAME", 100},
    {"OFFICIALSITE", "MOVIE.OFFICIALSITE", 100},
    {"PLOTOUTLINE", "MOVIE.PLOTOUTLINE", 400},
    {"PLOT", "MOVIE.PLOT", 100},
    {"CERTIFICATION_ID", "MOVIE.CERTIFICATION_ID", 100},
    {"TAGLINE", "MOVIE.TAGLINE", 100},
    {"USERRATING", "MOVIE.USERRATING", 100},
    {"IMDBID", "MOVIE.IMDBID", 100},
    {"ORIGTITLE", "MOVIE.ORIGTITLE", 100},
    {"ORIGTITLESORT", "MOVIE.ORIGTITLESORT", 100},
    {"BUDGET", "MOVIE.BUDGET", 100},
    {"GROSSREVENUE", "MOVIE.GROSSREVENUE", 900},
    {"THEATERDATE", "MOVIE.THEATERDATE", 100},
    {"RELEASEDATE", "MOVIE.RELEASEDATE", 100},
    {"PRODUCTIONYEAR", "MOVIE.PRODUCTIONYEAR", 310},
    {"COMMENTS", "MOVIE.COMMENTS", 100},
    {"TRIVIA", "MOVIE.TRIVIA", 700},
    {"SERIESNAME", "MOVIE.SERIESNAME", 101},
    {"SEASON", "MOVIE.SEASON", 101},
    {"WATCHED", "MOVIE.WATCHED", 500},
    {"LASTWATCHEDDATE", "MOVIE.LASTWATCHEDDATE", 200},
    {"IMDBRATING", "MOVIE.IMDBRATING", 500},
    {"DISCNO", "MOVIE.DISCNO", 100},
    {"THREED_ENABLED", "MOVIE.THREED_ENABLED", 900},
    {"FOURK_ENABLED", "MOVIE.FOURK_ENABLED", 1200},
    {"FILE_CODECNAME", "MOVIE.FILE_CODECNAME", 600},
    {"FILE_FORMAT", "MOVIE.FILE_FORMAT", 600},
    {"FILE_VIDEOSIZE", "MOVIE.FILE_VIDEOSIZE", 600},
    {"FILE_BITRATE", "MOVIE.FILE_BITRATE", 600},
    {"FILE_FRAMERATE", "MOVIE.FILE_FRAMERATE", 600},
    {"FILE_STANDARD", "MOVIE.FILE_STANDARD", 600},
    {"FILE_RESOLUTION", "MOVIE.FILE_RESOLUTION", 600},
    {"FILE_MAXBITRATE", "MOVIE.FILE_MAXBITRATE", 1201},
    {"SEQNUMBER", "MEDIA.SEQNUMBER", 100},
    {"LOCATION", "MEDIA.LOCATION", 100},
    {"LEND_ID", "MEDIA.LEND_ID", 100},
    {"LENDDATE", "MEDIA.LENDDATE", 100},
    {"BUYDATE", "MEDIA.BUYDATE", 100},
    {"UPC", "MEDIA.UPC", 100},
    {"MEDIATYPE_ID", "MEDIA.MEDIATYPE_ID", 100},
    {"MEDIATYPE_TEXT", "MEDIATYPE.NAME", 100},
    {"CERTIFICATION_TEXT", "CERTIFICATIONLIST.NAME", 100},
    {"DATE_ADDED", "MEDIA.DATE_ADDED", 700},
    {"DATE_MODIFIED", "MEDIA.DATE_MODIFIED", 700},
    {"ORIGINAL_LANGUAGE_TEXT", "LANGUAGELIST.NAME", 700},
    {"HASTRAILER", "substring(MOVIE.CLIPPATH from 1 for 1)", 100},
    {"GROUP_ID", "MOVIE.GROUP_ID", 900},
    {"GROUP_TEXT", "MOVIEGROUP.NAME", 900},
    {"HTTPERROR", "MOVIE.HTTPERROR", 801},
    {"ROTTEN_RATING", "MOVIE.ROTTEN_RATING", 1001},
    {"ICON_BLOB", "MEDIATYPE.ICON_BLOB", 300},
    {"FRONTCOVER_BLOB", "MEDIA.FRONTCOVER_BLOB", 200},
};

// One left outer join that follows "from MOVIE" in the view, using the same since rule as the
// columns.
struct ViewJoin
{
    // Joined without an alias, so column sources and later conditions refer to it by its table
    // name.
    const char *table;
    // The ON condition. The MEDIATYPE condition reads MEDIA, so MEDIA has to be joined before it;
    // the array order is the join order.
    const char *condition;
    // The first schema version whose view has this join; it is kept when since <= schemaVersion.
    int since;
};

// Left joins keep movies whose medium or lookups are missing; each meets at most one row.
const ViewJoin kViewJoins[] = {
    {"MEDIA", "MEDIA.MEDIA_ID = MOVIE.MEDIA_ID", 100},
    {"MEDIATYPE", "MEDIATYPE.MEDIATYPE_ID = MEDIA.MEDIATYPE_ID", 100},
    {"COUNTRYLIST", "COUNTRYLIST.COUNTRY_ID = MOVIE.COUNTRY_ID", 100},
    {"LANGUAGELIST", "LANGUAGELIST.LANGUAGE_ID = MOVIE.ORIGINAL_LANGUAGE_ID", 700},
    {"CERTIFICATIONLIST", "CERTIFICATIONLIST.CERTIFICATION_ID = MOVIE.CERTIFICATION_ID", 100},
    {"MOVIEGROUP", "MOVIEGROUP.GROUP_ID = MOVIE.GROUP_ID", 900},
};

// The starter lookup rows of a new collection, with their keys written out rather than taken from
// the generators. Some lists start at 0 (actions, certifications, genres, media types, roles) and
// the rest at 1, so code that reads these keys cannot treat 0 as "none" for every list.
const char *const kDefaultRows = R"SQL(
insert into ACTIONLIST (ACTION_ID, NAME) values (0, 'Buy');
insert into ACTIONLIST (ACTION_ID, NAME) values (1, 'Watch');

insert into AUDIOFORMAT (AUDIOFORMAT_ID, NAME) values (1, 'Dolby Digital 2.0');
insert into AUDIOFORMAT (AUDIOFORMAT_ID, NAME) values (2, 'Dolby Digital 5.1');
insert into AUDIOFORMAT (AUDIOFORMAT_ID, NAME) values (3, 'DTS');
insert into AUDIOFORMAT (AUDIOFORMAT_ID, NAME) values (4, 'DTS 6.1 ES');
insert into AUDIOFORMAT (AUDIOFORMAT_ID, NAME) values (5, 'Dolby Digital 7.1');
insert into AUDIOFORMAT (AUDIOFORMAT_ID, NAME) values (6, 'Dolby Digital 2.0 Mono');
insert into AUDIOFORMAT (AUDIOFORMAT_ID, NAME) values (7, 'Dolby TrueHD 5.1');
insert into AUDIOFORMAT (AUDIOFORMAT_ID, NAME) values (8, 'PCM 5.1 (48kHz, 24-bit)');
insert into AUDIOFORMAT (AUDIOFORMAT_ID, NAME) values (9, 'DTS-HD Master Audio 5.1');

insert into CERTIFICATIONLIST (CERTIFICATION_ID, NAME, DESCRIPTION)
    values (0, 'G', 'General Audiences. All ages admitted.');
insert into CERTIFICATIONLIST (CERTIFICATION_ID, NAME, DESCRIPTION)
    values (1, 'PG', 'Parental Guidance suggested. Some material may not be suitable for children.');
insert into CERTIFICATIONLIST (CERTIFICATION_ID, NAME, DESCRIPTION)
    values (2, 'PG-13', 'Parent strongly cautioned. Some material may be inappropriate for children under 13.');
insert into CERTIFICATIONLIST (CERTIFICATION_ID, NAME, DESCRIPTION)
    values (3, 'R', 'Restricted. Under 17 requires accompanying parent or adult guardian.');
insert into CERTIFICATIONLIST (CERTIFICATION_ID, NAME, DESCRIPTION)
    values (4, 'NC-17', 'No one 17 and under admitted.');

insert into FORMATLIST (FORMAT_ID, NAME) values (1, '4:3');
insert into FORMATLIST (FORMAT_ID, NAME) values (2, '16:9');
insert into FORMATLIST (FORMAT_ID, NAME) values (3, '1.85:1');
insert into FORMATLIST (FORMAT_ID, NAME) values (4, '2.35:1');
insert into FORMATLIST (FORMAT_ID, NAME) values (5, '1.85:1 Anamorphic');
insert into FORMATLIST (FORMAT_ID, NAME) values (6, '2.35:1 Anamorphic');
insert into FORMATLIST (FORMAT_ID, NAME) values (7, '16:9 Anamorphic');

insert into GENRELIST (GENRE_ID, NAME) values (0, 'Action');
insert into GENRELIST (GENRE_ID, NAME) values (1, 'Thriller');
insert into GENRELIST (GENRE_ID, NAME) values (2, 'Comedy');
insert into GENRELIST (GENRE_ID, NAME) values (3, 'Romance');
insert into GENRELIST (GENRE_ID, NAME) values (4, 'Drama');
insert into GENRELIST (GENRE_ID, NAME) values (5, 'Crime');
insert into GENRELIST (GENRE_ID, NAME) values (6, 'Fantasy');
insert into GENRELIST (GENRE_ID, NAME) values (7, 'Adventure');
insert into GENRELIST (GENRE_ID, NAME) values (8, 'Sci-Fi');

insert into MEDIATYPE (MEDIATYPE_ID, NAME, DESCRIPTION, READONLY, SPECIFYLENGTH, VIEWCONTENTS)
    values (0, 'Harddrive', '', 0, 0, 0);
insert into MEDIATYPE (MEDIATYPE_ID, NAME, DESCRIPTION, READONLY, SPECIFYLENGTH, VIEWCONTENTS)
    values (1, 'DVD', '', 1, 0, 0);
insert into MEDIATYPE (MEDIATYPE_ID, NAME, DESCRIPTION, READONLY, SPECIFYLENGTH, VIEWCONTENTS)
    values (2, 'VHS', '', 0, 1, 1);
insert into MEDIATYPE (MEDIATYPE_ID, NAME, DESCRIPTION, READONLY, SPECIFYLENGTH, VIEWCONTENTS)
    values (3, 'Laser Disc', '', 1, 0, 0);
insert into MEDIATYPE (MEDIATYPE_ID, NAME, DESCRIPTION, READONLY, SPECIFYLENGTH, VIEWCONTENTS)
    values (4, 'Blu-ray', '', 1, 0, 0);
insert into MEDIATYPE (MEDIATYPE_ID, NAME, DESCRIPTION, READONLY, SPECIFYLENGTH, VIEWCONTENTS)
    values (5, 'HD DVD', '', 1, 0, 0);
insert into MEDIATYPE (MEDIATYPE_ID, NAME, DESCRIPTION, READONLY, SPECIFYLENGTH, VIEWCONTENTS)
    values (6, 'VCD', '', 1, 0, 0);
insert into MEDIATYPE (MEDIATYPE_ID, NAME, DESCRIPTION, READONLY, SPECIFYLENGTH, VIEWCONTENTS)
    values (7, 'Ultra HD Blu-ray', '', 1, 0, 0);

insert into ROLE_ (ROLE_ID, NAME, DESCRIPTION) values (0, 'Actor', 'A person who plays the role of a character. Historically, the term Actor refered exclusively to males, but in modern times the term is used for both genders.');
insert into ROLE_ (ROLE_ID, NAME, DESCRIPTION) values (1, 'Director', 'The principal creative artist on a movie set. A director is usually (but not always) the driving artistic source behind the filming process, and communicates to actors the way that he/she would like a particular scene played.');
insert into ROLE_ (ROLE_ID, NAME, DESCRIPTION) values (2, 'Producer', 'The chief of a movie production in all matters save the creative efforts of the director. A producer is responsible for raising funding, hiring key personnel, and arranging for distributors.');
insert into ROLE_ (ROLE_ID, NAME, DESCRIPTION) values (3, 'Writing Credits', null);
insert into ROLE_ (ROLE_ID, NAME, DESCRIPTION) values (4, 'Production Company', null);
insert into ROLE_ (ROLE_ID, NAME, DESCRIPTION) values (5, 'Distributor', null);
insert into ROLE_ (ROLE_ID, NAME, DESCRIPTION) values (6, 'Original Music', null);
insert into ROLE_ (ROLE_ID, NAME, DESCRIPTION) values (7, 'Associate Producer', 'An individual who performs a limited number of producing functions delegated to her/him by a producer, under the direct supervision and control of that producer.');
insert into ROLE_ (ROLE_ID, NAME, DESCRIPTION) values (8, 'Writing (Screenplay)', null);
insert into ROLE_ (ROLE_ID, NAME, DESCRIPTION) values (9, 'Stunts', null);
insert into ROLE_ (ROLE_ID, NAME, DESCRIPTION) values (10, 'Executive Producer', 'A producer who is not involved in any technical aspects of the filmmaking process, but who is still responsible for the overall production. Typically an executive producer handles business and legal issues.');
insert into ROLE_ (ROLE_ID, NAME, DESCRIPTION) values (11, 'Co-Producer', 'A producer who performs a substantial portion of a creative producing function, or who is primarily responsible for one or more managerial producing functions. A co-producer has less responsibility than a producer for the completion of a project.');

insert into FILETYPES (FILETYPE_ID, NAME) values (1, 'avi');
insert into FILETYPES (FILETYPE_ID, NAME) values (2, 'mov');
insert into FILETYPES (FILETYPE_ID, NAME) values (3, 'mpeg');
insert into FILETYPES (FILETYPE_ID, NAME) values (4, 'wmv');
insert into FILETYPES (FILETYPE_ID, NAME) values (5, 'mpg');
insert into FILETYPES (FILETYPE_ID, NAME) values (6, 'mp4');
insert into FILETYPES (FILETYPE_ID, NAME) values (7, 'mkv');

insert into SORT_OMIT (AUTOINDEX, WORDTOOMIT) values (1, 'the');
)SQL";

// Ids run from 1 in list order.
const char *const kCountries[] = {"USA",
                                  "Canada",
                                  "Afghanistan",
                                  "Albania",
                                  "Algeria",
                                  "American Samoa",
                                  "Andorra",
                                  "Angola",
                                  "Anguilla",
                                  "Antarctica",
                                  "Antigua and Barbuda",
                                  "Argentina",
                                  "Armenia",
                                  "Aruba",
                                  "Ashmore and Cartier Islands",
                                  "Australia",
                                  "Austria",
                                  "Azerbaijan",
                                  "Bahamas",
                                  "Bahrain",
                                  "Baker Island",
                                  "Bangladesh",
                                  "Barbados",
                                  "Bassas da India",
                                  "Belarus",
                                  "Belgium",
                                  "Belize",
                                  "Benin",
                                  "Bermuda",
                                  "Bhutan",
                                  "Bolivia",
                                  "Bosnia and Herzegovina",
                                  "Botswana",
                                  "Bouvet Island",
                                  "Brazil",
                                  "British Indian Ocean Territory",
                                  "British Virgin Islands",
                                  "Brunei",
                                  "Bulgaria",
                                  "Burkina Faso",
                                  "Burma",
                                  "Burundi",
                                  "Cambodia",
                                  "Cameroon",
                                  "Cape Verde",
                                  "Cayman Islands",
                                  "Central African Republic",
                                  "Chad",
                                  "Chile",
                                  "China",
                                  "Christmas Island",
                                  "Clipperton Island",
                                  "Cocos Islands",
                                  "Colombia",
                                  "Comoros",
                                  "Congo",
                                  "Cook Islands",
                                  "Coral Sea Islands",
                                  "Costa Rica",
                                  "Cote d'Ivoire",
                                  "Croatia",
                                  "Cuba",
                                  "Cyprus",
                                  "Czech Republic",
                                  "Denmark",
                                  "Djibouti",
                                  "Dominica",
                                  "Dominican Republic",
                                  "Ecuador",
                                  "Egypt",
                                  "El Salvador",
                                  "Equatorial Guinea",
                                  "Eritrea",
                                  "Estonia",
                                  "Ethiopia",
                                  "Europa Island",
                                  "Falkland Islands",
                                  "Faroe Islands",
                                  "Fiji",
                                  "Finland",
                                  "France",
                                  "French Guiana",
                                  "French Polynesia",
                                  "French Southern and Antarctic Lands",
                                  "Gabon",
                                  "Gambia",
                                  "Gaza Strip",
                                  "Georgia",
                                  "Germany",
                                  "Ghana",
                                  "Gibraltar",
                                  "Glorioso Islands",
                                  "Greece",
                                  "Greenland",
                                  "Grenada",
                                  "Guadeloupe",
                                  "Guam",
                                  "Guatemala",
                                  "Guernsey",
                                  "Guinea",
                                  "Guinea-Bissau",
                                  "Guyana",
                                  "Haiti",
                                  "Heard Island and McDonald Islands",
                                  "Holy See (Vatican City)",
                                  "Honduras",
                                  "Hong Kong",
                                  "Howland Island",
                                  "Hungary",
                                  "Iceland",
                                  "India",
                                  "Indonesia",
                                  "Iran",
                                  "Iraq",
                                  "Ireland",
                                  "Isle of Man",
                                  "Israel",
                                  "Italy",
                                  "Jamaica",
                                  "Jan Mayen",
                                  "Japan",
                                  "Jarvis Island",
                                  "Jersey",
                                  "Johnston Atoll",
                                  "Jordan",
                                  "Juan de Nova Island",
                                  "Kazakhstan",
                                  "Kenya",
                                  "Kingman Reef",
                                  "Kiribati",
                                  "North Korea",
                                  "South Korea",
                                  "Kuwait",
                                  "Kyrgyzstan",
                                  "Laos",
                                  "Latvia",
                                  "Lebanon",
                                  "Lesotho",
                                  "Liberia",
                                  "Libya",
                                  "Liechtenstein",
                                  "Lithuania",
                                  "Luxembourg",
                                  "Macau",
                                  "Macedonia",
                                  "Madagascar",
                                  "Malawi",
                                  "Malaysia",
                                  "Maldives",
                                  "Mali",
                                  "Malta",
                                  "Marshall Islands",
                                  "Martinique",
                                  "Mauritania",
                                  "Mauritius",
                                  "Mayotte",
                                  "Mexico",
                                  "Micronesia",
                                  "Midway Islands",
                                  "Moldova",
                                  "Monaco",
                                  "Mongolia",
                                  "Montserrat",
                                  "Morocco",
                                  "Mozambique",
                                  "Namibia",
                                  "Nauru",
                                  "Navassa Island",
                                  "Nepal",
                                  "Netherlands",
                                  "Netherlands Antilles",
                                  "New Caledonia",
                                  "New Zealand",
                                  "Nicaragua",
                                  "Niger",
                                  "Nigeria",
                                  "Niue",
                                  "Norfolk Island",
                                  "Northern Mariana Islands",
                                  "Norway",
                                  "Oman",
                                  "Pakistan",
                                  "Palau",
                                  "Palmyra Atoll",
                                  "Panama",
                                  "Papua New Guinea",
                                  "Paracel Islands",
                                  "Paraguay",
                                  "Peru",
                                  "Philippines",
                                  "Pitcairn Islands",
                                  "Poland",
                                  "Portugal",
                                  "Puerto Rico",
                                  "Qatar",
                                  "Reunion",
                                  "Romania",
                                  "Russia",
                                  "Rwanda",
                                  "Saint Helena",
                                  "Saint Kitts and Nevis",
                                  "Saint Lucia",
                                  "Saint Pierre and Miquelon",
                                  "Saint Vincent and the Grenadines",
                                  "Samoa",
                                  "San Marino",
                                  "Sao Tome and Principe",
                                  "Saudi Arabia",
                                  "Senegal",
                                  "Serbia and Montenegro",
                                  "Seychelles",
                                  "Sierra Leone",
                                  "Singapore",
                                  "Slovakia",
                                  "Slovenia",
                                  "Solomon Islands",
                                  "Somalia",
                                  "South Africa",
                                  "South Georgia and the South Sandwich Islands",
                                  "Spain",
                                  "Spratly Islands",
                                  "Sri Lanka",
                                  "Sudan",
                                  "Suriname",
                                  "Svalbard",
                                  "Swaziland",
                                  "Sweden",
                                  "Switzerland",
                                  "Syria",
                                  "Taiwan",
                                  "Tajikistan",
                                  "Tanzania",
                                  "Thailand",
                                  "Togo",
                                  "Tokelau",
                                  "Tonga",
                                  "Trinidad and Tobago",
                                  "Tromelin Island",
                                  "Tunisia",
                                  "Turkey",
                                  "Turkmenistan",
                                  "Turks and Caicos Islands",
                                  "Tuvalu",
                                  "Uganda",
                                  "Ukraine",
                                  "United Arab Emirates",
                                  "United Kingdom",
                                  "Uruguay",
                                  "Uzbekistan",
                                  "Vanuatu",
                                  "Venezuela",
                                  "Vietnam",
                                  "Virgin Islands",
                                  "Wake Island",
                                  "Wallis and Futuna",
                                  "West Bank",
                                  "Western Sahara",
                                  "Yemen",
                                  "Zambia",
                                  "Zimbabwe"};

// The language names. numberedInserts gives them the ids 1..47 in list order, so an id stored in a
// movie means a position here: moving or inserting a name changes what existing ids mean.
const char *const kLanguages[] = {
    "Persian",         "Afrikaans", "Albanian",   "Arabic",   "Armenian",  "Basque",    "Bosnian",   "Bulgarian",
    "Catalan",         "Chinese",   "Czech",      "Danish",   "English",   "Finnish",   "French",    "German",
    "Scottish Gaelic", "Greek",     "Hebrew",     "Hindi",    "Hungarian", "Icelandic", "Indic",     "Indonesian",
    "Iranian",         "Irish",     "Italian",    "Japanese", "Korean",    "Kurdish",   "Latin",     "Macedonian",
    "Norwegian",       "Polish",    "Portuguese", "Romanian", "Russian",   "Serbian",   "Croatian",  "Slovak",
    "Slovenian",       "Spanish",   "Swedish",    "Thai",     "Turkish",   "Ukrainian", "Vietnamese"};

// Adding or removing a country changes the count and stops the build. Reordering keeps the count
// and is not caught, but it still changes which country a stored id names.
static_assert(std::size(kCountries) == 260, "country ids 1..260 are stored in movies");
// The same guard for languages: 47 names, ids 1..47.
static_assert(std::size(kLanguages) == 47, "language ids 1..47 are stored in movies");

// One insert per name, keyed by position plus one. N comes from the array reference, so callers
// pass no count. Example: kCountries[0], "USA", gets COUNTRY_ID 1, and kCountries[1], "Canada",
// gets 2.
template <std::size_t N>
QString numberedInserts(const char *table, const char *keyColumn, const char *const (&names)[N])
{
    // Collects the inserts in array order, one statement per line.
    QString script;
    // i runs from 0 to N-1, so the keys run from 1 to N with no gaps.
    for (std::size_t i = 0; i < N; ++i) {
        // The names are byte strings; decoding them as UTF-8 keeps any non-ASCII name intact.
        QString name = QString::fromUtf8(names[i]);
        // A single quote inside an SQL string literal has to be doubled. "Cote d'Ivoire" becomes
        // 'Cote d''Ivoire'; without this the apostrophe would end the literal and break the
        // statement.
        name.replace(QLatin1Char('\''), QLatin1String("''"));
        // The first arg fills %1 and %2 with the table and key column, the next fills %3 with the
        // key, and the name comes last. With Qt's chained arg, text put in by a later call is not
        // scanned again, so a '%' in a name cannot be taken as a placeholder.
        script += QStringLiteral("insert into %1 (%2, NAME) values (%3, '%4');\n")
                      .arg(QLatin1String(table), QLatin1String(keyColumn))
                      .arg(i + 1)
                      .arg(name);
    }
    // Empty only if N were 0, and the static_asserts rule that out for both lists.
    return script;
}

} // namespace

// The create-view statement of MOVIE_EXTENDED_VIEW as it stands at schemaVersion. fileMaxBitrate
// decides on its own whether FILE_MAXBITRATE is included: even at version 1201 or later, false
// leaves it out. The caller therefore states whether that column can be read.
QString MovieExtendedViewSql(int schemaVersion, bool fileMaxBitrate)
{
    // names and sources grow together. A view's column list maps to its select list by position,
    // so the two must keep the same length and order.
    QStringList names;
    // Select expressions, parallel to names.
    QStringList sources;
    // Goes through the columns in array order, which becomes the view's column order.
    for (const ViewColumn &column : kViewColumns) {
        // Picked out by name, because it is the only column with a condition besides its version.
        const bool maxBitrate = qstrcmp(column.name, "FILE_MAXBITRATE") == 0;
        // Example: version 1200 drops FILE_MAXBITRATE (since 1201) whatever the flag says; version
        // 1201 with the flag false drops it too; only a version of 1201 or later with the flag
        // true keeps it.
        if (column.since > schemaVersion || (maxBitrate && !fileMaxBitrate))
            continue;
        // Appended together with its source just below, so the positions stay matched.
        names << QString::fromLatin1(column.name);
        // Latin-1 is enough: every source in the table is ASCII.
        sources << QString::fromLatin1(column.source);
    }
    // Gives "create view MOVIE_EXTENDED_VIEW (" with one column per indented line, then ") as
    // select" with one source per line, then "from MOVIE". The joins are appended after this.
    QString sql = QStringLiteral("create view MOVIE_EXTENDED_VIEW (\n    ") + names.join(QStringLiteral(",\n    ")) +
                  QStringLiteral("\n) as\nselect\n    ") + sources.join(QStringLiteral(",\n    ")) +
                  QStringLiteral("\nfrom MOVIE");
    // Joins follow in array order, which matters because a later condition can read an earlier
    // joined table.
    for (const ViewJoin &join : kViewJoins) {
        // The same version rule as the columns. No join depends on fileMaxBitrate, so the flag is
        // not checked here.
        if (join.since <= schemaVersion)
            sql += QStringLiteral("\n    left outer join %1 on %2")
                       .arg(QLatin1String(join.table), QLatin1String(join.condition));
    }
    // Ends with ";" and a newline, so the statement can be appended to a script like the other
    // pieces of sqlNewDatabase.
    return sql + QStringLiteral(";\n");
}

// The source expression behind a view column name, found without regard to case. Example:
// "country_text" gives "COUNTRYLIST.NAME" and "HASTRAILER" gives the substring expression. Neither
// since nor the maximum-bitrate flag is checked, so a name that an older view lacks still gets its
// source.
QString MovieExtendedViewColumnSource(const QString &column)
{
    // A linear search through about sixty entries. The first match wins, and names are unique, so
    // at most one can match.
    for (const ViewColumn &entry : kViewColumns) {
        // Compared to the entry's name as Latin-1 text.
        if (column.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(entry.source);
    }
    // An empty string means the name is not a view column, so callers can check isEmpty().
    return QString();
}

// The indexes that keep the browse views fast. Entries have the fields name, table, columns,
// descending and computed, and the last two default to false when left out. Do not reorder this
// list or insert into it: the step functions below take fixed ranges from it by position.
const QList<SchemaIndex> &BrowseIndexes()
{
    // The movies view opens sorted by sort title, and a click on the year header sorts by year and
    // sort title: without an index the engine sorts every movie before the first row can be shown.
    static const QList<SchemaIndex> indexes = {
        {"IDX_MOVIE_TITLESORT", "MOVIE", "TITLESORT"},
        {"IDX_MOVIE_YEAR_TITLE", "MOVIE", "PRODUCTIONYEAR, TITLESORT"},
        // Reversed orders: an ascending index cannot be walked backwards by the engine.
        {"IDX_MOVIE_TITLESORT_DESC", "MOVIE", "TITLESORT", true},
        {"IDX_MOVIE_YEAR_TITLE_DESC", "MOVIE", "PRODUCTIONYEAR, TITLESORT", true},
        // The media sorted newest first, and those added since a day (the engine reads a range from
        // a descending index as well).
        {"IDX_MEDIA_DATE_ADDED_DESC", "MEDIA", "DATE_ADDED", true},
        // The letter bar compares lower(TITLESORT): only an index on that expression finds the letter.
        {"IDX_MOVIE_TITLESORT_LOWER", "MOVIE", "lower(TITLESORT)", false, true},
        // A series' episodes are read by their movie.
        {"IDX_TVSERIES_MOVIE_ID", "TVSERIES", "MOVIE_ID"},
        // The media newest first by running number (Latest Additions): walked from the top and
        // stopped after the first screen, whether few or all were added lately.
        {"IDX_MEDIA_SEQNUMBER_DESC", "MEDIA", "SEQNUMBER", true},
        // The award views compare lower(NAME): this finds the winners without reading every award.
        {"IDX_MOVIEAWARDS_NAME_LOWER", "MOVIEAWARDS", "lower(NAME)", false, true},
        // A letter of the letter bar, walked in the order of the sort titles and stopped after the
        // first screen.
        {"IDX_MOVIE_TITLESORT_LETTER", "MOVIE", kLetterTitleExpression, false, true},
    };
    // A function-local static: the list is built on the first call and shared after that, so the
    // references handed out stay valid.
    return indexes;
}

// Entries 2 to 6 of BrowseIndexes: the two reversed title orders, the descending DATE_ADDED, the
// lower(TITLESORT) index and the TVSERIES MOVIE_ID index. Inserting anything before position 7
// would shift this slice.
QList<SchemaIndex> IndexesOfStep20213()
{
    // mid(2, 5) copies five entries starting at position 2.
    return BrowseIndexes().mid(2, 5);
}

// Entries from position 7 to the end: the descending SEQNUMBER index, the lower(NAME) award index
// and the letter index. An index appended to BrowseIndexes later would fall into this slice too.
QList<SchemaIndex> IndexesOfStep20217()
{
    // mid with no length copies everything from position 7 to the end.
    return BrowseIndexes().mid(7);
}

// The indexes behind the key lookups at open (the three descending key indexes) and behind the
// search for a free running number (ascending SEQNUMBER).
const QList<SchemaIndex> &KeyIndexes()
{
    // Every open sets the key generators past the largest keys, and the engine reads a largest value
    // from a descending index only: without these the open reads the largest tables whole. The
    // running number looks for the first free number from a start on.
    static const QList<SchemaIndex> indexes = {
        {"IDX_MEDIA_MEDIA_ID_DESC", "MEDIA", "MEDIA_ID", true},
        {"IDX_MOVIE_MOVIE_ID_DESC", "MOVIE", "MOVIE_ID", true},
        {"IDX_PERSON_PERSON_ID_DESC", "PERSON", "PERSON_ID", true},
        {"IDX_MEDIA_SEQNUMBER", "MEDIA", "SEQNUMBER"},
    };
    // A static list, like BrowseIndexes, built once on the first call.
    return indexes;
}

// Every added index, browse indexes first. sqlNewDatabase creates all of them in this order, so a
// new collection gets at once the indexes that other collections receive through separate steps.
QList<SchemaIndex> AddedIndexes()
{
    // Concatenates copies; the static lists themselves are not changed.
    return BrowseIndexes() + KeyIndexes();
}

// One create-index statement. Example: {"IDX_MEDIA_MEDIA_ID_DESC", "MEDIA", "MEDIA_ID", true}
// gives "create descending index IDX_MEDIA_MEDIA_ID_DESC on MEDIA (MEDIA_ID);", and the computed
// lower(TITLESORT) entry gives "create index IDX_MOVIE_TITLESORT_LOWER on MOVIE computed by
// (lower(TITLESORT));".
QString CreateIndexStatement(const SchemaIndex &index)
{
    // %1 is either empty or "descending " with its trailing space, so "create index" keeps a
    // single space. %4 is either empty or "computed by " in front of the parenthesised columns or
    // expression.
    return QStringLiteral("create %1index %2 on %3 %4(%5);\n")
        .arg(index.descending ? QStringLiteral("descending ") : QString(), QLatin1String(index.name),
             QLatin1String(index.table), index.computed ? QStringLiteral("computed by ") : QString(),
             QLatin1String(index.columns));
}

// Tables whose single key column draws from a generator named after the table. Tables whose unique
// index pairs MOVIE_ID with AUTOINDEX (FEATURES, SOUNDTRACK, MOVIEAWARDS and the like) are not
// listed, so KeyGeneratorOf returns nothing for them.
const QList<KeyedTable> &KeyedTables()
{
    // Built once, like the index lists; each pair is a table and its key column, both in upper
    // case.
    static const QList<KeyedTable> tables = {
        {"ACTIONLIST", "ACTION_ID"},
        {"AUDIOFORMAT", "AUDIOFORMAT_ID"},
        {"CERTIFICATIONLIST", "CERTIFICATION_ID"},
        {"COUNTRYLIST", "COUNTRY_ID"},
        {"FILETYPES", "FILETYPE_ID"},
        // Numbered across the table, not per movie.
        {"FILMINGLOCATION", "AUTOINDEX"},
        {"FORMATLIST", "FORMAT_ID"},
        {"GENRELIST", "GENRE_ID"},
        {"KEYWORDLIST", "KEYWORD_ID"},
        {"LANGUAGELIST", "LANGUAGE_ID"},
        {"LENDLIST", "LEND_ID"},
        {"LOAN_HISTORY", "LOANHISTORY_ID"},
        {"MEDIA", "MEDIA_ID"},
        {"MEDIATYPE", "MEDIATYPE_ID"},
        {"MOVIE", "MOVIE_ID"},
        {"MOVIEGROUP", "GROUP_ID"},
        {"PERSON", "PERSON_ID"},
        {"ROLE_", "ROLE_ID"},
        {"SORT_OMIT", "AUTOINDEX"},
        {"TECHNICALDATALIST", "TECHNICALDATA_ID"},
        {"TITLECLEANING", "TITLECLEANING_ID"},
        {"TVSERIES", "TVSERIES_ID"},
        {"USERVIEW", "USERVIEW_ID"},
        {"WANTLIST", "AUTOINDEX"},
    };
    // The order here is the order in which sqlNewDatabase creates the sequences.
    return tables;
}

// The generator's name comes from the table alone, upper-cased. Example: "movie" gives
// GEN_MOVIE_ID and "ROLE_" gives GEN_ROLE__ID with a double underscore. Since the key column plays
// no part, a table can have only one generator.
QString KeyGeneratorName(const QString &table)
{
    // toUpper makes the name the same whatever case the caller used.
    return QStringLiteral("GEN_%1_ID").arg(table.toUpper());
}

// The generator for a table and key column, or an empty string when the pair is not in
// KeyedTables. Both names must match, without regard to case. Example: ("wantlist", "AUTOINDEX")
// gives GEN_WANTLIST_ID, while ("WANTLIST", "PRIORITY") and ("FEATURES", "AUTOINDEX") give an
// empty string.
QString KeyGeneratorOf(const QString &table, const QString &keyColumn)
{
    // A linear search through the two dozen keyed tables.
    for (const KeyedTable &keyed : KeyedTables()) {
        // Matching the table alone is not enough: a table's other columns must not draw keys from
        // its generator.
        if (table.compare(QLatin1String(keyed.table), Qt::CaseInsensitive) == 0 &&
            keyColumn.compare(QLatin1String(keyed.keyColumn), Qt::CaseInsensitive) == 0)
            return KeyGeneratorName(table);
    }
    // The empty string tells callers the column has no generator.
    return QString();
}

// The create statement for one keyed table's generator, e.g. "create sequence GEN_MEDIA_ID;".
QString CreateKeyGeneratorStatement(const KeyedTable &keyed)
{
    // The name comes from KeyGeneratorName, so it is the same one KeyGeneratorOf returns later.
    return QStringLiteral("create sequence %1;\n").arg(KeyGeneratorName(QLatin1String(keyed.table)));
}

// The full creation script for a new collection, in an order that statements need: tables before
// their indexes, the alters and triggers of the row versions, and the view last, since it reads
// the tables it joins.
QString sqlNewDatabase()
{
    // The table script comes first, so every later index, alter and trigger finds its table
    // already there.
    QString script = QString::fromUtf8(kTables) + QString::fromUtf8(kSecondaryIndexes) + QString::fromUtf8(kGenerators);
    // One sequence per keyed table.
    for (const KeyedTable &keyed : KeyedTables())
        script += CreateKeyGeneratorStatement(keyed);
    // Browse indexes, then key indexes; none of these is in kTables or kSecondaryIndexes.
    for (const SchemaIndex &index : AddedIndexes())
        script += CreateIndexStatement(index);
    // No table in kTables has the ROWVERSION columns, so all of RowVersionTables is passed as
    // lacking them: the script adds the columns to each table and then creates the triggers.
    script += RowVersionScript(RowVersionTables());
    // The view is built at CurrentSchemaVersion with fileMaxBitrate false, so it leaves out
    // FILE_MAXBITRATE.
    return script + LoanHistorySchemaScript() + TextIndexSchemaScript() +
           MovieExtendedViewSql(CurrentSchemaVersion, false);
}

// The table names of kTables, upper-cased and in the script's order. The list comes from scanning
// the text, so it follows kTables when tables are added there. Tables made by other scripts, such
// as the loan-history and text-index scripts, are not included.
QStringList SchemaTableNames()
{
    // Compiled once. With the case-insensitive option the character class also matches lower-case
    // names, and "$" is allowed in identifiers.
    static const QRegularExpression table(QStringLiteral("create table ([A-Z0-9_$]+)"),
                                          QRegularExpression::CaseInsensitiveOption);
    // Receives one name per "create table" found.
    QStringList names;
    // globalMatch walks the matches one after another in text order.
    QRegularExpressionMatchIterator it = table.globalMatch(QString::fromUtf8(kTables));
    // captured(1) is the table name just after "create table".
    while (it.hasNext())
        names << it.next().captured(1).toUpper();
    // Empty only if kTables had no "create table" left in it.
    return names;
}

// The starter data, kept apart from the creation script: the fixed lookup rows, then the 260
// countries and 47 languages, numbered from 1 in list order.
QString sqlDefaultData()
{
    // The countries and languages come after kDefaultRows. None of their keys appears there, so
    // the order of these pieces is free.
    return QString::fromUtf8(kDefaultRows) + numberedInserts("COUNTRYLIST", "COUNTRY_ID", kCountries) +
           numberedInserts("LANGUAGELIST", "LANGUAGE_ID", kLanguages);
}
