#pragma once

#include "online/IMDBMovieClassUnit.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The answers of the movie database (TMDb, API v3) read as pure functions of their JSON text: a
// title's details fill the same title record the page reader fills, so that the storing module
// stores both alike. Nothing here fetches, reads settings or shows anything. std::nullopt (or false)
// means the answer is not of the expected shape: the caller stores nothing and says so.

// The picture sizes the database offers ("w185", "h632", "original"), from its configuration.
struct TmdbImageSizes
{
    QStringList posterSizes;
    QStringList profileSizes;
};

// Picture sizes when the configuration could not be read.
TmdbImageSizes DefaultTmdbImageSizes();
std::optional<TmdbImageSizes> ParseTmdbConfiguration(const QString &json);
// The smallest size at least minimumWidth wide ("w500" for 500), else "original" or the last.
QString TmdbPosterSize(const TmdbImageSizes &sizes, int minimumWidth);
// The smallest profile size at least minimumHeight high (a "wN" size counts as 1.5 N high).
QString TmdbProfileSize(const TmdbImageSizes &sizes, int minimumHeight);

// A title id as the program keeps it: "movie/603" or "tv/1399". Empty for a kind other than these
// or a number that is not above 0.
QString TmdbTitleId(bool series, qint64 number);
// The parts of a title id: whether it is a series, and its number (0 when the id is no title id).
bool IsTmdbSeriesId(const QString &tmdbId);
qint64 TmdbTitleNumber(const QString &tmdbId);
// What the user may give for a title: "movie/603", "tv/1399" or a bare number (a movie); empty when
// the text is none of these.
QString TmdbTitleIdFromText(const QString &text);

// One title of a search answer. Id stays empty (the database's search does not give the IMDb
// number); TmdbId holds the title's id.
std::optional<QList<TIMDBMovie>> ParseTmdbSearch(const QString &json, bool series);

// What the reading of a title needs besides the answer.
struct TmdbTitleOptions
{
    // The user's own term for a genre or a certification name (the "TranslationTable" settings);
    // none: the database's names.
    std::function<QString(const QString &)> genreTerm;
    std::function<QString(const QString &)> certificationTerm;
    // Cast members read, in their credited order.
    int maxCast = 25;
    // The interface language's code ("de"): its posters come first.
    QString language;
    // The base address of pictures (TMDB_IMAGE_URL) and the sizes asked for.
    QString imageBase;
    QString posterSize = QStringLiteral("w500");
    QString profileSize = QStringLiteral("w185");
    // The word for a season (language text 382): a series with a season is titled "Name - Season N".
    QString seasonWord;
};

// The details of a movie (movie/{id} with credits, release_dates, keywords, images, videos and
// external_ids appended) into movie, which keeps its assignment fields (media type, season...).
// False when the answer is not a movie's details.
bool ReadTmdbMovie(const QString &json, const TmdbTitleOptions &options, TIMDBMovie &movie);
// The details of a series (tv/{id} with credits, content_ratings, keywords and external_ids
// appended); with movie.SeriesSeason above 0 the title names the season and the series name is
// kept in SeriesName. False when the answer is not a series' details.
bool ReadTmdbSeries(const QString &json, const TmdbTitleOptions &options, TIMDBMovie &movie);
// The episodes of a season (tv/{id}/season/{n}) in episode order, and the season's poster path.
struct TmdbSeason
{
    QList<TSeasonEpisode> episodes;
    QString posterPath;
};
std::optional<TmdbSeason> ParseTmdbSeason(const QString &json);

// A person's details (person/{id} with external_ids and movie_credits appended).
struct TmdbPerson
{
    QString tmdbId;
    // "nm" and the digits, or empty when the database does not know it.
    QString imdbId;
    QString name;
    QString biography;
    // Four digits, or empty.
    QString birthYear;
    QString birthPlace;
    // The picture's path ("/abc.jpg"), or empty.
    QString picturePath;
};
std::optional<TmdbPerson> ParseTmdbPerson(const QString &json);

// What find/{IMDb id} found: a title id ("movie/603", "tv/1399") and a person's number; empty when
// it found none.
struct TmdbFound
{
    QString titleId;
    // The title found, as a search hit names it: title and year.
    QString title;
    QString year;
    QString personId;
};
std::optional<TmdbFound> ParseTmdbFind(const QString &json);

// One poster of a title's pictures.
struct TmdbPoster
{
    QString path;
    int width = 0;
    int height = 0;
    // Its language code; empty for a poster without text.
    QString language;
    double voteAverage = 0;
    int voteCount = 0;
};
// The posters of an "images" object (a title's details with images appended, or
// movie/{id}/images), in the order they are offered: the language's first, then those without
// text, then the others, each group most voted first. std::nullopt when the answer holds no list
// of posters.
std::optional<QList<TmdbPoster>> ParseTmdbPosters(const QString &json, const QString &language);

// The message of an error answer ({"status_code": 7, "status_message": "Invalid API key..."});
// empty when the text is no such answer.
QString TmdbErrorMessage(const QString &json);

// The product title of a barcode lookup's answer ({"code": "OK", "items": [{"title": ...}]}); empty
// when it names none. std::nullopt when the answer is not of the lookup's shape.
std::optional<QString> ParseBarcodeLookup(const QString &json);
// A product title made into a title to search: the format words ("(DVD)", "[Blu-ray]", "Season 1",
// "Widescreen Edition") taken out. The year in brackets and the format found are given back apart.
struct BarcodeTitle
{
    QString title;
    QString year;
    // "DVD", "Blu-ray", "4K Ultra HD" or empty.
    QString format;
    // The season the product names ("Season 2"); 0 when none.
    int season = 0;
};
BarcodeTitle CleanBarcodeTitle(const QString &productTitle);
