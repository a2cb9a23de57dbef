-- A collection of schema version 100, the oldest the upgrade starts from: the current schema less
-- everything the upgrade steps add, with the narrower text columns of that time and without a
-- declared character set. The tests build every later version from it with the upgrade steps.

create table AUDIOFORMAT (AUDIOFORMAT_ID integer not null, NAME varchar(50));
create unique index PK_AUDIOFORMAT on AUDIOFORMAT (AUDIOFORMAT_ID);

create table CASTCREW (
    MOVIE_ID float not null,
    PERSON_ID float not null,
    ROLE_ID integer not null,
    LISTINDEX integer not null,
    CHARACTERNAME varchar(100)
);
create unique index CASTCREW_IDX1 on CASTCREW (MOVIE_ID, PERSON_ID, ROLE_ID);

create table CERTIFICATIONLIST (CERTIFICATION_ID integer not null, NAME varchar(30), DESCRIPTION varchar(255));
create unique index PK_CERTIFICATIONLIST on CERTIFICATIONLIST (CERTIFICATION_ID);

create table COUNTRYLIST (COUNTRY_ID integer not null, NAME varchar(50));
create unique index PK_COUNTRYLIST on COUNTRYLIST (COUNTRY_ID);

create table COVER_TEMP (AUTOINDEX integer not null, TITLE varchar(100), FRONTCOVER varchar(255));
create unique index PK_COVER_TEMP on COVER_TEMP (AUTOINDEX);

create table FEATURES (MOVIE_ID float not null, AUTOINDEX integer not null, NAME varchar(100));
create unique index PK_FEATURES on FEATURES (MOVIE_ID, AUTOINDEX);

create table FORMAT (MOVIE_ID float not null, FORMAT_ID integer not null);
create unique index PK_FORMAT on FORMAT (MOVIE_ID, FORMAT_ID);

create table FORMATLIST (FORMAT_ID integer not null, NAME varchar(35), DESCRIPTION varchar(255));
create unique index PK_FORMATLIST on FORMATLIST (FORMAT_ID);

create table GENRE (MOVIE_ID float not null, GENRE_ID integer not null);
create unique index PK_GENRE on GENRE (MOVIE_ID, GENRE_ID);

create table GENRELIST (GENRE_ID integer not null, NAME varchar(50));
create unique index PK_GENRELIST on GENRELIST (GENRE_ID);

create table LANGUAGE (MOVIE_ID float not null, LANGUAGE_ID integer not null, AUDIOFORMAT_ID integer);
create unique index PK_LANGUAGE on LANGUAGE (MOVIE_ID, LANGUAGE_ID, AUDIOFORMAT_ID);

create table LANGUAGELIST (LANGUAGE_ID integer not null, NAME varchar(50));
create unique index PK_LANGUAGELIST on LANGUAGELIST (LANGUAGE_ID);

create table LENDLIST (
    LEND_ID integer not null,
    NAME varchar(100),
    PHONE varchar(15),
    EMAIL varchar(100),
    COMMENTS varchar(255)
);
create unique index PK_LENDLIST on LENDLIST (LEND_ID);

create table MEDIA (
    MEDIA_ID float not null,
    TITLE varchar(100),
    TITLESORT varchar(100),
    MEDIATIME integer,
    LENDDATE timestamp,
    EDITION varchar(50),
    SEQNUMBER integer,
    MEDIATYPE_ID integer,
    REGIONCODE integer,
    UPC varchar(13),
    LOCATION varchar(25),
    STATUS varchar(25),
    BUYPRICE float,
    BUYDATE timestamp,
    LEND_ID integer,
    NOOFDISCS integer,
    FRONTCOVER varchar(255),
    BACKCOVER varchar(255)
);
create unique index PK_MEDIA on MEDIA (MEDIA_ID);

create table MEDIATYPE (
    MEDIATYPE_ID integer not null,
    NAME varchar(30),
    READONLY integer,
    DESCRIPTION varchar(255),
    SPECIFYLENGTH integer,
    VIEWCONTENTS integer
);
create unique index PK_MEDIATYPE on MEDIATYPE (MEDIATYPE_ID);

create table MOVIE (
    MEDIA_ID float not null,
    MOVIE_ID float not null,
    LISTINDEX integer,
    TITLE varchar(100),
    TITLESORT varchar(100),
    STUDIO varchar(50),
    RELEASEDATE timestamp,
    THEATERDATE timestamp,
    MOVIETIME integer,
    OFFICIALSITE varchar(100),
    TAGLINE varchar(255),
    USERRATING integer,
    IMDBID integer,
    ORIGTITLE varchar(100),
    ORIGTITLESORT varchar(100),
    CLIPPATH varchar(255),
    PLOT varchar(4000),
    COMMENTS varchar(2000),
    CERTIFICATION_ID integer,
    COUNTRY_ID integer,
    BUDGET float,
    DISCNO integer
);
create unique index PK_MOVIE on MOVIE (MEDIA_ID, MOVIE_ID);

create table PERSON (
    PERSON_ID float not null,
    BIRTHYEAR varchar(4),
    BIO varchar(4000),
    IMDBID integer,
    NAME varchar(100),
    PICTUREPATH varchar(255)
);
create unique index PK_PERSON on PERSON (PERSON_ID);
create index IDX_PERSON_IMDBID on PERSON (IMDBID);

create table ROLE_ (ROLE_ID integer not null, NAME varchar(50) not null, DESCRIPTION varchar(255));
create unique index PK_ROLE_ on ROLE_ (ROLE_ID);

create table SUBTITLES (MOVIE_ID float not null, LANGUAGE_ID integer);
create unique index PK_SUBTITLES on SUBTITLES (MOVIE_ID, LANGUAGE_ID);

create table WANTLIST (
    AUTOINDEX float not null,
    PRIORITY integer not null,
    TITLE varchar(100) not null,
    RELEASEDATE timestamp,
    WHEREHEARD varchar(60),
    COMMENT varchar(255)
);
create unique index PK_WANTLIST on WANTLIST (AUTOINDEX);
