/*
 * Turns the JSON answers of the movie database (search, details, seasons, persons, find, images
 * and configuration) and of a barcode lookup into the program's title records and small result
 * types. Every answer goes through objectOf. The readers text, number, array and child give empty
 * or zero for a missing key or a value of another kind, so a thin answer yields empty fields
 * rather than a failure. ReadTmdbMovie and ReadTmdbSeries fill the fields of their own kind and
 * share readCommon for the rest. Picture addresses join the options' image base, a size name from
 * the options and a file path.
 */
#include "online/TmdbAnswers.h"

#include "online/IMDBHelperClassUnit.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace {

// The record's empty date, stored wherever an answer has no readable date.
const QString zeroDate = QStringLiteral("1899-12-30");

// Gives nullopt for a syntax error and for an answer whose top level is not an object, such as an
// array.
std::optional<QJsonObject> objectOf(const QString &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// A text value; null, a missing key and a value of another kind read as empty.
QString text(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toString().trimmed();
}

qint64 number(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // Only JSON numbers count, so a number sent as a string reads 0. Fractions are truncated, so
    // 7.9 reads 7.
    return value.isDouble() ? static_cast<qint64>(value.toDouble()) : 0;
}

QJsonArray array(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toArray();
}

QJsonObject child(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toObject();
}

// The year of a "YYYY-MM-DD" date; empty when it has none.
QString yearOf(const QString &date)
{
    // Only four digits at the very start count, so a blank or partial date gives an empty year.
    static const QRegularExpression year(QStringLiteral("^(\\d{4})"));
    const QRegularExpressionMatch match = year.match(date);
    return match.hasMatch() ? match.captured(1) : QString();
}

// A date as the title record keeps it: "YYYY-MM-DD", the empty date when there is none.
QString recordDate(const QString &date)
{
    // Only the first ten characters are read, so a date followed by a time part still parses.
    const QDate parsed = QDate::fromString(date.left(10), QStringLiteral("yyyy-MM-dd"));
    return parsed.isValid() ? parsed.toString(QStringLiteral("yyyy-MM-dd")) : zeroDate;
}

QString withTerm(const std::function<QString(const QString &)> &term, const QString &name)
{
    if (!term)
        return name;
    // The lookup's answer replaces the name unless it is blank, so an unknown name is kept as the
    // database spells it.
    const QString own = term(name);
    return own.trimmed().isEmpty() ? name : own;
}

// A country by its code, named as the title site names it ("United States"); the database's name
// when the code is unknown.
QString countryName(const QJsonObject &country)
{
    const QLocale::Territory territory = QLocale::codeToTerritory(text(country, "iso_3166_1"));
    return territory != QLocale::AnyTerritory ? QLocale::territoryToString(territory) : text(country, "name");
}

// The English name of a language code: the database's own where it lists the language, else the
// name Qt knows, else the code.
QString languageName(const QString &code, const QJsonArray &spokenLanguages)
{
    for (const QJsonValue &value : spokenLanguages) {
        const QJsonObject language = value.toObject();
        if (text(language, "iso_639_1") == code && !text(language, "english_name").isEmpty())
            return text(language, "english_name");
    }
    const QLocale::Language known = QLocale::codeToLanguage(code);
    // Qt's C language is not a real language name, so it falls back to the code like an unknown
    // one.
    return known != QLocale::AnyLanguage && known != QLocale::C ? QLocale::languageToString(known) : code;
}

QStringList spokenLanguageNames(const QJsonArray &spokenLanguages)
{
    QStringList names;
    for (const QJsonValue &value : spokenLanguages) {
        const QJsonObject language = value.toObject();
        const QString name =
            text(language, "english_name").isEmpty() ? text(language, "name") : text(language, "english_name");
        if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive))
            names << name;
    }
    return names;
}

QStringList names(const QJsonArray &items)
{
    QStringList list;
    for (const QJsonValue &value : items) {
        const QString name = text(value.toObject(), "name");
        // Nameless entries and names already listed in another letter case are skipped, and the
        // first spelling is kept.
        if (!name.isEmpty() && !list.contains(name, Qt::CaseInsensitive))
            list << name;
    }
    return list;
}

QString ratingOf(const QJsonObject &details)
{
    const double average = details.value(QLatin1String("vote_average")).toDouble();
    // Without votes the database's 0 means "not rated", as the page reader's "0" does.
    if (number(details, "vote_count") <= 0 || average <= 0)
        return QStringLiteral("0");
    // For example, an average of 6.84 with at least one vote gives "6.8".
    return QString::number(average, 'f', 1);
}

QString pictureAddress(const TmdbTitleOptions &options, const QString &size, const QString &path)
{
    // A missing picture or an unset image base gives no address at all, rather than a partial one.
    if (path.isEmpty() || options.imageBase.isEmpty())
        return QString();
    QString base = options.imageBase;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    // The base gains a trailing slash and the path a leading one when they lack them, so the
    // result is base, size and path separated by single slashes.
    return base + size + (path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path);
}

TIMDBPerson personOf(const QJsonObject &credit, const TmdbTitleOptions &options)
{
    TIMDBPerson person;
    const qint64 id = number(credit, "id");
    // A missing or zero id leaves the person's id empty.
    person.TmdbId = id > 0 ? QString::number(id) : QString();
    person.Name = text(credit, "name");
    person.ImageUrl = pictureAddress(options, options.profileSize, text(credit, "profile_path"));
    return person;
}

QList<TIMDBMovieCast> castOf(const QJsonObject &credits, const TmdbTitleOptions &options)
{
    QList<QJsonObject> members;
    for (const QJsonValue &value : array(credits, "cast"))
        members << value.toObject();
    // The credited order; the answer is in it already, but nothing promises so.
    std::stable_sort(members.begin(), members.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return number(a, "order") < number(b, "order");
    });
    QList<TIMDBMovieCast> cast;
    for (const QJsonObject &member : std::as_const(members)) {
        // The cap counts only kept entries, and a maxCast of 0 or less keeps nobody.
        if (cast.size() >= options.maxCast)
            break;
        TIMDBMovieCast entry;
        entry.MoviePerson = personOf(member, options);
        // Nameless credits are skipped and do not use up a place under maxCast.
        if (entry.MoviePerson.Name.isEmpty())
            continue;
        entry.MovieRole = text(member, "character");
        cast << entry;
    }
    return cast;
}

// The role a crew credit is stored under: the program's own roles for directors, producers and
// composers, and for writers the job as a writing role ("Writing (Screenplay)"), made by name
// when the collection lacks it. An empty name: a credit the title record does not keep.
TIMDBRole crewRole(const QString &job, const QString &department)
{
    TIMDBRole role;
    // Director is matched by job alone, whatever the department. The Writing department is checked
    // before the producer and composer jobs.
    if (job == QLatin1String("Director")) {
        role.Id = RoleDirector;
        role.Name = QStringLiteral("Director");
    } else if (department == QLatin1String("Writing")) {
        if (job == QLatin1String("Writer") || job.isEmpty()) {
            role.Id = RoleWriting;
            role.Name = QStringLiteral("Writing Credits");
        } else {
            // Other writing jobs keep the role's default id and only name the job; a job "Novel",
            // for example, gives "Writing (Novel)".
            role.Name = QStringLiteral("Writing (%1)").arg(job);
        }
    } else if (job == QLatin1String("Producer")) {
        role.Id = RoleProducer;
        role.Name = QStringLiteral("Producer");
    } else if (job == QLatin1String("Original Music Composer") || job == QLatin1String("Music")) {
        role.Id = RoleOriginalMusic;
        role.Name = QStringLiteral("Original Music");
    }
    // Any other job leaves the name empty, which crewOf skips.
    return role;
}

// Directors, writers, producers and composers, in that order as the page reader lists them; a
// person with one role twice (two writing jobs of the same name) once.
QList<TIMDBMovieCast> crewOf(const QJsonObject &credits, const QJsonArray &creators, const TmdbTitleOptions &options)
{
    QList<std::pair<int, TIMDBMovieCast>> ranked;
    const auto add = [&](const QJsonObject &credit, const TIMDBRole &role) {
        if (role.Name.isEmpty())
            return;
        TIMDBMovieCast member;
        member.MoviePerson = personOf(credit, options);
        member.Role = role;
        if (member.MoviePerson.Name.isEmpty())
            return;
        // A person already listed under the same role name is not added again, but the same person
        // under another role is.
        for (const auto &[rank, known] : std::as_const(ranked)) {
            if (known.MoviePerson.TmdbId == member.MoviePerson.TmdbId && known.Role.Name == role.Name)
                return;
        }
        // The ranks are director 0, writing roles 1, producer 2 and composer 3. Any role without
        // one of the three other ids counts as writing.
        const int rank = role.Id == RoleDirector        ? 0
                         : role.Id == RoleProducer      ? 2
                         : role.Id == RoleOriginalMusic ? 3
                                                        : 1;
        ranked.append({rank, member});
    };
    // Series creators are added before the crew as the writing job "Creator", so they head the
    // writers.
    for (const QJsonValue &value : creators)
        add(value.toObject(), crewRole(QStringLiteral("Creator"), QStringLiteral("Writing")));
    for (const QJsonValue &value : array(credits, "crew")) {
        const QJsonObject credit = value.toObject();
        add(credit, crewRole(text(credit, "job"), text(credit, "department")));
    }
    // The sort is stable, so within a rank the answer's order and the creators' lead are kept.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<TIMDBMovieCast> crew;
    for (const auto &[rank, member] : std::as_const(ranked))
        crew << member;
    return crew;
}

// The US certification of a movie's release dates: of the theatrical release (type 3) first,
// else of any US release that names one.
QString usCertification(const QJsonObject &releaseDates, QString *theatreDate)
{
    // Only the first US entry of the results is read. theatreDate must point to a string, and it
    // is filled only while it is still empty.
    for (const QJsonValue &value : array(releaseDates, "results")) {
        const QJsonObject country = value.toObject();
        if (text(country, "iso_3166_1") != QLatin1String("US"))
            continue;
        QString certification;
        for (const QJsonValue &release : array(country, "release_dates")) {
            const QJsonObject date = release.toObject();
            // A theatrical release sets the theatre date even without a certification, and the
            // first theatrical certification is returned at once.
            if (number(date, "type") == 3) {
                if (theatreDate->isEmpty())
                    *theatreDate = text(date, "release_date");
                if (!text(date, "certification").isEmpty())
                    return text(date, "certification");
            }
            // Otherwise the first certification of any release type is kept, and it is returned
            // once the US entry has been read.
            if (certification.isEmpty())
                certification = text(date, "certification");
        }
        return certification;
    }
    return QString();
}

QString youTubeTrailer(const QJsonObject &videos)
{
    QString anyTrailer;
    // Only YouTube trailers with a key count. An official one is returned at once; otherwise the
    // first one found is returned, or empty when there is none.
    for (const QJsonValue &value : array(videos, "results")) {
        const QJsonObject video = value.toObject();
        if (text(video, "site") != QLatin1String("YouTube") || text(video, "type") != QLatin1String("Trailer") ||
            text(video, "key").isEmpty())
            continue;
        const QString address = QStringLiteral("https://www.youtube.com/watch?v=") + text(video, "key");
        if (video.value(QLatin1String("official")).toBool())
            return address;
        if (anyTrailer.isEmpty())
            anyTrailer = address;
    }
    return anyTrailer;
}

QStringList keywordsOf(const QJsonObject &keywords)
{
    // A movie's keywords come as "keywords", a series' as "results".
    return names(keywords.contains(QLatin1String("keywords")) ? array(keywords, "keywords")
                                                              : array(keywords, "results"));
}

QString imdbIdOf(const QJsonObject &details)
{
    const QString own = text(details, "imdb_id");
    // The details' own imdb_id wins. The external ids are used only when it is blank.
    return own.isEmpty() ? text(child(details, "external_ids"), "imdb_id") : own;
}

QString joinedCountries(const QJsonArray &countries)
{
    QStringList list;
    for (const QJsonValue &value : countries) {
        const QString name = countryName(value.toObject());
        // Unlike the other name lists, duplicate countries are compared with letter case.
        if (!name.isEmpty() && !list.contains(name))
            list << name;
    }
    return list.join(QStringLiteral(" / "));
}

// What movies and series share: genres, countries, languages, plot, tagline, rating, studio,
// keywords, IMDb number and credits.
void readCommon(const QJsonObject &details, const TmdbTitleOptions &options, TIMDBMovie &movie)
{
    // Each collection is cleared or replaced, never appended to, so reading into a filled record
    // leaves none of its old genres, languages, keywords or credits.
    movie.GenreCollection.clear();
    for (const QString &genre : names(array(details, "genres")))
        movie.GenreCollection << withTerm(options.genreTerm, genre);
    movie.Country = joinedCountries(array(details, "production_countries"));
    const QJsonArray spoken = array(details, "spoken_languages");
    movie.LanguageCollection = spokenLanguageNames(spoken);
    const QString original = text(details, "original_language");
    // The original language is named when it is given; otherwise the first spoken language is
    // used, or empty when there is none.
    movie.Language = original.isEmpty() ? movie.LanguageCollection.value(0) : languageName(original, spoken);
    movie.PlotOutline = text(details, "overview");
    // The overview is the only plot text the answer has, so Plot is emptied rather than keeping an
    // earlier value.
    movie.Plot.clear();
    movie.Tagline = text(details, "tagline");
    movie.Rating = ratingOf(details);
    // Only the first production company is kept, or empty when none is named.
    movie.Studio = names(array(details, "production_companies")).value(0);
    movie.KeywordsCollection = keywordsOf(child(details, "keywords"));
    movie.Id = imdbIdOf(details);
    const QJsonObject credits = child(details, "credits");
    movie.CastCollection = castOf(credits, options);
    movie.CreditsCollection = crewOf(credits, array(details, "created_by"), options);
}

// A title's details: an object with its id and its title (a movie's "title", a series' "name").
std::optional<QJsonObject> detailsOf(const QString &json, const char *titleKey)
{
    const std::optional<QJsonObject> answer = objectOf(json);
    // A positive id and a string under titleKey are required, which tells a movie's details
    // ("title") from a series' details ("name") and from an error answer.
    if (!answer || number(*answer, "id") <= 0 || !answer->value(QLatin1String(titleKey)).isString())
        return std::nullopt;
    return answer;
}

bool posterBefore(const TmdbPoster &a, const TmdbPoster &b, const QString &language)
{
    // Posters in the requested language come first, then those without a language, then the rest.
    // Within a group, more votes come first, then a higher average.
    const auto group = [&language](const TmdbPoster &poster) {
        if (!language.isEmpty() && poster.language == language)
            return 0;
        return poster.language.isEmpty() ? 1 : 2;
    };
    if (group(a) != group(b))
        return group(a) < group(b);
    if (a.voteCount != b.voteCount)
        return a.voteCount > b.voteCount;
    return a.voteAverage > b.voteAverage;
}

} // namespace

TmdbImageSizes DefaultTmdbImageSizes()
{
    // Fixed size lists in the configuration's own naming, each ending with "original".
    return {{QStringLiteral("w92"), QStringLiteral("w154"), QStringLiteral("w185"), QStringLiteral("w342"),
             QStringLiteral("w500"), QStringLiteral("w780"), QStringLiteral("original")},
            {QStringLiteral("w45"), QStringLiteral("w185"), QStringLiteral("h632"), QStringLiteral("original")}};
}

std::optional<TmdbImageSizes> ParseTmdbConfiguration(const QString &json)
{
    const std::optional<QJsonObject> answer = objectOf(json);
    // Non-string entries become empty size names, and a configuration missing either list gives
    // nullopt.
    if (!answer || !answer->value(QLatin1String("images")).isObject())
        return std::nullopt;
    const QJsonObject images = child(*answer, "images");
    TmdbImageSizes sizes;
    for (const QJsonValue &value : array(images, "poster_sizes"))
        sizes.posterSizes << value.toString();
    for (const QJsonValue &value : array(images, "profile_sizes"))
        sizes.profileSizes << value.toString();
    if (sizes.posterSizes.isEmpty() || sizes.profileSizes.isEmpty())
        return std::nullopt;
    return sizes;
}

namespace {

// The pixels a size names ("w500": 500 wide; "h632": 632 high); 0 for "original".
int sizePixels(const QString &size, QChar dimension)
{
    // A size of the other dimension also gives 0.
    return size.startsWith(dimension) ? size.mid(1).toInt() : 0;
}

QString smallestSize(const QStringList &sizes, const std::function<int(const QString &)> &pixels, int minimum)
{
    QString best;
    int bestPixels = 0;
    for (const QString &size : sizes) {
        const int value = pixels(size);
        // For example, poster sizes w92 to w780 with a minimum of 300 give "w342", the smallest
        // one that is wide enough.
        if (value >= minimum && (best.isEmpty() || value < bestPixels)) {
            best = size;
            bestPixels = value;
        }
    }
    if (!best.isEmpty())
        return best;
    // When no size is large enough, "original" is used if it is listed; otherwise the last size is
    // used, or empty for an empty list.
    return sizes.contains(QStringLiteral("original")) ? QStringLiteral("original") : sizes.value(sizes.size() - 1);
}

} // namespace

QString TmdbPosterSize(const TmdbImageSizes &sizes, int minimumWidth)
{
    return smallestSize(
        sizes.posterSizes, [](const QString &size) { return sizePixels(size, QLatin1Char('w')); }, minimumWidth);
}

QString TmdbProfileSize(const TmdbImageSizes &sizes, int minimumHeight)
{
    return smallestSize(
        sizes.profileSizes,
        [](const QString &size) {
            const int high = sizePixels(size, QLatin1Char('h'));
            // Width sizes are taken as portraits 1.5 times as high as they are wide. For a minimum
            // of 300, "w185" counts as 277 and "h632" as 632, so "h632" is chosen.
            return high > 0 ? high : sizePixels(size, QLatin1Char('w')) * 3 / 2;
        },
        minimumHeight);
}

QString TmdbTitleId(bool series, qint64 number)
{
    // A zero or negative number gives no id, so TmdbTitleIdFromText and the readers drop such
    // titles.
    if (number <= 0)
        return QString();
    return (series ? QStringLiteral("tv/") : QStringLiteral("movie/")) + QString::number(number);
}

bool IsTmdbSeriesId(const QString &tmdbId)
{
    return tmdbId.startsWith(QLatin1String("tv/"));
}

qint64 TmdbTitleNumber(const QString &tmdbId)
{
    // Only the exact form counts, so "movie/abc" or "film/5" give 0.
    static const QRegularExpression form(QStringLiteral("^(movie|tv)/(\\d+)$"));
    const QRegularExpressionMatch match = form.match(tmdbId.trimmed());
    return match.hasMatch() ? match.captured(2).toLongLong() : 0;
}

QString TmdbTitleIdFromText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (TmdbTitleNumber(trimmed) > 0)
        return trimmed;
    bool ok = false;
    const qint64 bare = trimmed.toLongLong(&ok);
    // A bare number is taken as a movie: "603" gives "movie/603", and 0 or a negative number gives
    // empty.
    return ok ? TmdbTitleId(false, bare) : QString();
}

std::optional<QList<TIMDBMovie>> ParseTmdbSearch(const QString &json, bool series)
{
    const std::optional<QJsonObject> answer = objectOf(json);
    if (!answer || !answer->value(QLatin1String("results")).isArray())
        return std::nullopt;
    QList<TIMDBMovie> hits;
    for (const QJsonValue &value : array(*answer, "results")) {
        const QJsonObject result = value.toObject();
        TIMDBMovie hit;
        hit.TmdbId = TmdbTitleId(series, number(result, "id"));
        hit.Title = text(result, series ? "name" : "title");
        hit.OriginalTitle = text(result, series ? "original_name" : "original_title");
        hit.Year = yearOf(text(result, series ? "first_air_date" : "release_date"));
        // Results without an id or a title are dropped. An empty results array still gives an
        // empty list, not nullopt.
        if (!hit.TmdbId.isEmpty() && !hit.Title.isEmpty())
            hits << hit;
    }
    return hits;
}

bool ReadTmdbMovie(const QString &json, const TmdbTitleOptions &options, TIMDBMovie &movie)
{
    // When the answer is not a movie's details, false is returned and the record is left
    // untouched.
    const std::optional<QJsonObject> answer = detailsOf(json, "title");
    if (!answer)
        return false;
    const QJsonObject &details = *answer;
    movie.TmdbId = TmdbTitleId(false, number(details, "id"));
    movie.Title = text(details, "title");
    movie.OriginalTitle = text(details, "original_title");
    movie.Year = yearOf(text(details, "release_date"));
    const qint64 runtime = number(details, "runtime");
    movie.Runtime = runtime > 0 ? QString::number(runtime) : QString();
    readCommon(details, options, movie);
    QString theatrical;
    movie.MPAA = withTerm(options.certificationTerm, usCertification(child(details, "release_dates"), &theatrical));
    // The US theatrical date is preferred, and the general release date is used only when there is
    // none.
    movie.TheatreDate = recordDate(theatrical.isEmpty() ? text(details, "release_date") : theatrical);
    const double budget = details.value(QLatin1String("budget")).toDouble();
    movie.Budget = budget > 0 ? budget : 0;
    movie.Trailer = youTubeTrailer(child(details, "videos"));
    // Posters carried by the same answer are ranked for the options' language, and the top one
    // replaces the default poster_path.
    const QList<TmdbPoster> posters = ParseTmdbPosters(json, options.language).value_or(QList<TmdbPoster>());
    movie.CoverURL = pictureAddress(options, options.posterSize,
                                    posters.isEmpty() ? text(details, "poster_path") : posters.first().path);
    return true;
}

bool ReadTmdbSeries(const QString &json, const TmdbTitleOptions &options, TIMDBMovie &movie)
{
    const std::optional<QJsonObject> answer = detailsOf(json, "name");
    if (!answer)
        return false;
    const QJsonObject &details = *answer;
    movie.TmdbId = TmdbTitleId(true, number(details, "id"));
    const QString name = text(details, "name");
    movie.OriginalTitle = text(details, "original_name");
    movie.Year = yearOf(text(details, "first_air_date"));
    // Many series give no running time of their episodes any more; the season's episodes do.
    const QJsonArray runtimes = array(details, "episode_run_time");
    // Only the first listed episode run time is used. An empty list or a zero value leaves the
    // runtime empty.
    movie.Runtime =
        runtimes.isEmpty() || runtimes.first().toInt() <= 0 ? QString() : QString::number(runtimes.first().toInt());
    readCommon(details, options, movie);
    QString rating;
    // The loop does not stop at a match, so the last US rating wins.
    for (const QJsonValue &value : array(child(details, "content_ratings"), "results")) {
        if (text(value.toObject(), "iso_3166_1") == QLatin1String("US"))
            rating = text(value.toObject(), "rating");
    }
    movie.MPAA = withTerm(options.certificationTerm, rating);
    movie.TheatreDate = recordDate(text(details, "first_air_date"));
    movie.Budget = 0;
    movie.Trailer.clear();
    movie.CoverURL = pictureAddress(options, options.posterSize, text(details, "poster_path"));
    // SeriesSeason comes from the record as given. Season 2 with the season word "Season", for
    // example, gives "Name - Season 2" and keeps the bare name in SeriesName.
    if (movie.SeriesSeason > 0) {
        movie.SeriesName = name;
        movie.Title =
            name + QStringLiteral(" - ") + options.seasonWord + QLatin1Char(' ') + QString::number(movie.SeriesSeason);
    } else {
        movie.SeriesName.clear();
        movie.Title = name;
    }
    return true;
}

std::optional<TmdbSeason> ParseTmdbSeason(const QString &json)
{
    const std::optional<QJsonObject> answer = objectOf(json);
    if (!answer || !answer->value(QLatin1String("episodes")).isArray())
        return std::nullopt;
    TmdbSeason season;
    season.posterPath = text(*answer, "poster_path");
    for (const QJsonValue &value : array(*answer, "episodes")) {
        const QJsonObject item = value.toObject();
        TSeasonEpisode episode;
        episode.Number = static_cast<int>(number(item, "episode_number"));
        episode.Name = text(item, "name");
        episode.AirDate = recordDate(text(item, "air_date"));
        episode.Plot = text(item, "overview");
        // A negative runtime is stored as 0.
        episode.Runtime = static_cast<int>(std::max<qint64>(0, number(item, "runtime")));
        season.episodes << episode;
    }
    // Episodes are sorted by number, and the stable sort keeps the answer's order for equal
    // numbers.
    std::stable_sort(season.episodes.begin(), season.episodes.end(),
                     [](const TSeasonEpisode &a, const TSeasonEpisode &b) { return a.Number < b.Number; });
    return season;
}

std::optional<TmdbPerson> ParseTmdbPerson(const QString &json)
{
    const std::optional<QJsonObject> answer = objectOf(json);
    if (!answer)
        return std::nullopt;
    const qint64 id = number(*answer, "id");
    // A positive id and a string name are required, which rejects error answers that are still
    // JSON objects.
    if (id <= 0 || !answer->value(QLatin1String("name")).isString())
        return std::nullopt;
    TmdbPerson person;
    person.tmdbId = QString::number(id);
    person.name = text(*answer, "name");
    const QString own = text(*answer, "imdb_id");
    person.imdbId = own.isEmpty() ? text(child(*answer, "external_ids"), "imdb_id") : own;
    person.biography = text(*answer, "biography");
    person.birthYear = yearOf(text(*answer, "birthday"));
    person.birthPlace = text(*answer, "place_of_birth");
    person.picturePath = text(*answer, "profile_path");
    return person;
}

std::optional<TmdbFound> ParseTmdbFind(const QString &json)
{
    const std::optional<QJsonObject> answer = objectOf(json);
    // Only movie_results must be an array. A missing tv_results or person_results just leaves
    // those fields empty.
    if (!answer || !answer->value(QLatin1String("movie_results")).isArray())
        return std::nullopt;
    TmdbFound found;
    const QJsonArray movies = array(*answer, "movie_results");
    const QJsonArray series = array(*answer, "tv_results");
    // A movie hit wins over a series hit, and only the first entry of each list is read.
    if (!movies.isEmpty()) {
        const QJsonObject movie = movies.first().toObject();
        found.titleId = TmdbTitleId(false, number(movie, "id"));
        found.title = text(movie, "title");
        found.year = yearOf(text(movie, "release_date"));
    } else if (!series.isEmpty()) {
        const QJsonObject show = series.first().toObject();
        found.titleId = TmdbTitleId(true, number(show, "id"));
        found.title = text(show, "name");
        found.year = yearOf(text(show, "first_air_date"));
    }
    const QJsonArray persons = array(*answer, "person_results");
    if (!persons.isEmpty() && number(persons.first().toObject(), "id") > 0)
        found.personId = QString::number(number(persons.first().toObject(), "id"));
    return found;
}

std::optional<QList<TmdbPoster>> ParseTmdbPosters(const QString &json, const QString &language)
{
    const std::optional<QJsonObject> answer = objectOf(json);
    if (!answer)
        return std::nullopt;
    // The details carry them as "images"; the images request is the object itself.
    const QJsonObject images = answer->contains(QLatin1String("posters")) ? *answer : child(*answer, "images");
    if (!images.value(QLatin1String("posters")).isArray())
        return std::nullopt;
    QList<TmdbPoster> posters;
    for (const QJsonValue &value : array(images, "posters")) {
        const QJsonObject item = value.toObject();
        TmdbPoster poster;
        poster.path = text(item, "file_path");
        poster.width = static_cast<int>(number(item, "width"));
        poster.height = static_cast<int>(number(item, "height"));
        poster.language = text(item, "iso_639_1");
        poster.voteAverage = item.value(QLatin1String("vote_average")).toDouble();
        poster.voteCount = static_cast<int>(number(item, "vote_count"));
        // Posters without a file path are dropped before sorting.
        if (!poster.path.isEmpty())
            posters << poster;
    }
    std::stable_sort(posters.begin(), posters.end(),
                     [&language](const TmdbPoster &a, const TmdbPoster &b) { return posterBefore(a, b, language); });
    return posters;
}

QString TmdbErrorMessage(const QString &json)
{
    const std::optional<QJsonObject> answer = objectOf(json);
    // Empty for text that is not a JSON object or an object without a status message.
    return answer ? text(*answer, "status_message") : QString();
}

std::optional<QString> ParseBarcodeLookup(const QString &json)
{
    const std::optional<QJsonObject> answer = objectOf(json);
    // Gives nullopt when the answer is not a lookup result. A result with no titled item gives an
    // empty string instead.
    if (!answer || !answer->value(QLatin1String("code")).isString())
        return std::nullopt;
    for (const QJsonValue &value : array(*answer, "items")) {
        const QString title = text(value.toObject(), "title");
        if (!title.isEmpty())
            return title;
    }
    return QString();
}

BarcodeTitle CleanBarcodeTitle(const QString &productTitle)
{
    BarcodeTitle result;
    QString title = productTitle;
    static const QList<std::pair<QRegularExpression, QString>> formats{
        {QRegularExpression(QStringLiteral("\\b(4K|Ultra HD|UHD)\\b"), QRegularExpression::CaseInsensitiveOption),
         QStringLiteral("4K Ultra HD")},
        {QRegularExpression(QStringLiteral("\\bBlu[- ]?ray\\b"), QRegularExpression::CaseInsensitiveOption),
         QStringLiteral("Blu-ray")},
        {QRegularExpression(QStringLiteral("\\bDVD\\b"), QRegularExpression::CaseInsensitiveOption),
         QStringLiteral("DVD")},
    };
    // The first matching pattern wins, in the listed order, so "4K Blu-ray" gives "4K Ultra HD".
    for (const auto &[pattern, name] : formats) {
        if (pattern.match(title).hasMatch()) {
            result.format = name;
            break;
        }
    }
    static const QRegularExpression season(QStringLiteral("\\b(?:Season|Series)\\s+(\\d{1,2})\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch seasonMatch = season.match(title);
    // Only a one- or two-digit number after "Season" or "Series" counts.
    if (seasonMatch.hasMatch())
        result.season = seasonMatch.captured(1).toInt();
    // Only a year in round or square brackets, starting with 19 or 20, is taken.
    static const QRegularExpression year(QStringLiteral("[\\(\\[]\\s*((?:19|20)\\d{2})\\s*[\\)\\]]"));
    const QRegularExpressionMatch yearMatch = year.match(title);
    if (yearMatch.hasMatch())
        result.year = yearMatch.captured(1);
    // Every bracketed part, then the format words and what follows a season's number.
    static const QRegularExpression brackets(QStringLiteral("[\\(\\[][^\\)\\]]*[\\)\\]]"));
    // The brackets go with their contents, the year included, after the year has been read.
    title.remove(brackets);
    static const QRegularExpression words(
        QStringLiteral("\\b(?:4K|Ultra HD|UHD|Blu[- ]?ray|DVD|Digital|HD|Widescreen|Full ?screen|"
                       "(?:Special|Collector'?s|Limited|Anniversary|Director'?s Cut|Extended|Deluxe) Edition|"
                       "Edition|Box ?Set|Complete|(?:Season|Series)\\s+\\d{1,2}|\\d+[- ]Disc)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    title.remove(words);
    static const QRegularExpression joints(QStringLiteral("\\s*[-:/,+&|]+\\s*$|^\\s*[-:/,+&|]+\\s*"));
    static const QRegularExpression blanks(QStringLiteral("\\s{2,}"));
    title = title.replace(blanks, QStringLiteral(" ")).trimmed();
    QString before;
    // Trailing and leading joints are removed until nothing changes. For example, "Movie Name -
    // Season 2 [Blu-ray]" loses its bracket and "Season 2", which leaves "Movie Name -". This loop
    // then strips the " -" to give "Movie Name".
    while (before != title) {
        before = title;
        title = title.remove(joints).trimmed();
    }
    result.title = title;
    return result;
}
