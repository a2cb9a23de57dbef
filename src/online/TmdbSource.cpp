/*
 * Wraps the movie database's web API for the program. TmdbSource builds each request's address and
 * headers from the definition markers and the user's key, and sends the request through a
 * replaceable transport. It retries one short 429 after a wait and records why a request failed in
 * m_failure and m_error; each Get resets both first. Search, Find, ReadTitle, ReadPerson and
 * Posters pass the answer text to the parser functions and mark an unparsable answer as
 * WrongShape. The free functions choose the source for a run, turn program options into reading
 * options, apply the download switches and fetch a title's cover.
 */
#include "online/TmdbSource.h"

#include "core/GlobalFunctions.h"
#include "core/LongOperation.h"
#include "core/OptionTable.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "online/IMDBHelperClassUnit.h"
#include "online/TitleSearch.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QThread>
#include <QUrlQuery>

#include <utility>

namespace {

// The longest wait a 429 answer is given before the request is tried again.
constexpr int MaxRetryWait = 10;
// The width a cover is asked for at.
constexpr int CoverWidth = 500;

QString configurationCopyPath()
{
    // The copy of the configuration answer. ImageSizes reads it back while it is less than a day
    // old, and it outlives the run.
    return GetTempFolder() + QStringLiteral("tmdb-configuration.json");
}

// Waits with events running; a stop of the running operation ends the wait early (the request
// that follows is then answered as busy again, and the run ends at its next step).
void waitSeconds(int seconds)
{
    QDeadlineTimer pause(qint64(seconds) * 1000);
    // Polls every 20 ms with events running until the deadline, so a 10 second wait takes at most
    // about 500 rounds.
    while (!pause.hasExpired()) {
        userInterface().processEvents();
        if (LongOperation::current() && !LongOperation::current()->mayGoOn())
            return;
        QThread::msleep(20);
    }
}

} // namespace

QString TmdbApiKey()
{
    return ReadOptionString(Option::TmdbApiKey).trimmed();
}

TmdbKeyForm TmdbKeyFormOf(const QString &key)
{
    const QString trimmed = key.trimmed();
    if (trimmed.isEmpty())
        return TmdbKeyForm::None;
    // A read access token is a JSON web token: three Base64 parts, the first an encoded "{".
    static const QRegularExpression token(QStringLiteral("^eyJ[A-Za-z0-9_-]*\\.[A-Za-z0-9_-]+\\.[A-Za-z0-9_-]*$"));
    // Any non-empty key that does not match the three-part pattern counts as an ApiKey, so it is
    // sent as the api_key parameter.
    return token.match(trimmed).hasMatch() ? TmdbKeyForm::ReadAccessToken : TmdbKeyForm::ApiKey;
}

namespace {

std::optional<bool> &sourceForThisRun()
{
    // Unset until ChooseSourceForThisRun is called. From then on it overrides the stored option
    // for the rest of the process.
    static std::optional<bool> chosen;
    return chosen;
}

} // namespace

bool TmdbIsChosenSource()
{
    if (sourceForThisRun())
        return *sourceForThisRun();
    // Without a choice for this run, only the option value "tmdb" selects the database, after
    // trimming and in any case. Any other value, empty included, means the pages.
    return ReadOptionString(Option::DownloadSource).trimmed().compare(QLatin1String("tmdb"), Qt::CaseInsensitive) == 0;
}

void ChooseSourceForThisRun(bool tmdb)
{
    sourceForThisRun() = tmdb;
}

std::optional<bool> TmdbSourceNamed(const QString &name)
{
    // Names are matched after trimming and lower-casing, so " TMDB " gives true.
    const QString lower = name.trimmed().toLower();
    if (lower == QLatin1String("tmdb"))
        return true;
    if (lower == QLatin1String("imdb"))
        return false;
    return std::nullopt;
}

QString TmdbLanguageCode(const QString &languageName)
{
    const QString wanted = languageName.trimmed().toLower();
    // Walks every QLocale language and compares its English name without regard to case; the first
    // match with a two-letter ISO 639-1 code wins. A name that matches none, or matches only
    // languages without such a code, falls back to "en".
    for (int value = QLocale::C + 1; value <= QLocale::LastLanguage; ++value) {
        const auto language = static_cast<QLocale::Language>(value);
        if (QLocale::languageToString(language).toLower() == wanted) {
            const QString code = QLocale::languageToCode(language, QLocale::ISO639Part1);
            if (!code.isEmpty())
                return code;
        }
    }
    return QStringLiteral("en");
}

// An empty transport or waiter is replaced by the program's own, so callers may pass stubs or
// leave both out.
TmdbSource::TmdbSource(const MarkerTable &markers, const QString &apiKey, Transport transport, Waiter waiter)
    : OnlineSource(markers, PageFetcher())
    , m_apiKey(apiKey.trimmed())
    , m_transport(transport ? std::move(transport) : TmdbHttpTransport())
    , m_waiter(waiter ? std::move(waiter) : Waiter(waitSeconds))
{}

bool TmdbSource::IsConfigured() const
{
    // Needs both the API address marker and a non-empty trimmed key. Get checks this before any
    // request and reports NoKey otherwise.
    return !Marker(DefKey::TMDB_API_URL).isEmpty() && !m_apiKey.isEmpty();
}

QString TmdbSource::Address(const QString &path, const QList<QPair<QString, QString>> &query) const
{
    QString base = Marker(DefKey::TMDB_API_URL);
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    QUrlQuery parameters;
    // A v3 key travels as a query parameter. A read access token is left out here and sent by
    // Headers instead, so the two forms never appear together.
    if (TmdbKeyFormOf(m_apiKey) == TmdbKeyForm::ApiKey)
        parameters.addQueryItem(QStringLiteral("api_key"), m_apiKey);
    for (const auto &[name, value] : query)
        parameters.addQueryItem(name, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    const QString parameterText = parameters.query(QUrl::FullyEncoded);
    // The "?" is added only when there is at least one parameter. With a bearer token and an empty
    // query, the address is the base, one slash and the path.
    return base + path + (parameterText.isEmpty() ? QString() : QLatin1Char('?') + parameterText);
}

QList<QPair<QByteArray, QByteArray>> TmdbSource::Headers() const
{
    QList<QPair<QByteArray, QByteArray>> headers{{QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json")}};
    // Only a read access token adds the Authorization header; every request asks for JSON.
    if (TmdbKeyFormOf(m_apiKey) == TmdbKeyForm::ReadAccessToken)
        headers.append({QByteArrayLiteral("Authorization"), "Bearer " + m_apiKey.toLatin1()});
    return headers;
}

void TmdbSource::fail(TmdbFailure failure, const QString &subject, const HttpResult &result)
{
    m_failure = failure;
    // The database's own message from the answer body. It is used only for BadKey, where it takes
    // precedence over the transport's error text.
    const QString said = TmdbErrorMessage(result.text);
    switch (failure) {
    case TmdbFailure::None:
        m_error.clear();
        break;
    case TmdbFailure::NoKey:
        m_error = GetText(Txt::TmdbKeyMissing);
        break;
    case TmdbFailure::BadKey:
        m_error = GetTextWithArg(Txt::TmdbKeyRefused, said.isEmpty() ? result.errorMessage : said);
        break;
    case TmdbFailure::NotFound:
        m_error = GetTextWithArg(Txt::TmdbNothingFound, subject);
        break;
    case TmdbFailure::Busy:
        // Get never waits out a retryAfter above ten seconds, so the user is told its length: 30
        // gives TmdbWaitTooLong with "30". A shorter wait was already waited once and gives the
        // plain busy text.
        m_error = result.retryAfter > MaxRetryWait
                      ? GetTextWithArg(Txt::TmdbWaitTooLong, QString::number(result.retryAfter))
                      : GetText(Txt::TmdbBusy);
        break;
    case TmdbFailure::WrongShape:
        m_error = GetTextWithArg(Txt::TmdbWrongAnswer, subject);
        break;
    case TmdbFailure::Network:
        m_error = result.errorMessage;
        break;
    }
}

std::optional<QString> TmdbSource::Get(const QString &path, const QList<QPair<QString, QString>> &query)
{
    // Clears the previous failure so that LastFailure and LastError describe only this request.
    fail(TmdbFailure::None, QString());
    if (!IsConfigured()) {
        fail(TmdbFailure::NoKey, path);
        return std::nullopt;
    }
    const QString address = Address(path, query);
    HttpResult result = m_transport(address, Headers());
    // A busy database names how long to wait; a short wait is waited once.
    if (result.status == 429 && result.retryAfter <= MaxRetryWait) {
        // A negative retryAfter also passes the test above and is waited as one second, while zero
        // is passed on as zero. Only one retry is made.
        m_waiter(result.retryAfter < 0 ? 1 : result.retryAfter);
        result = m_transport(address, Headers());
    }
    if (result.ok)
        return result.text;
    // Any status other than 401, 404 and 429, such as 500, counts as Network and keeps the
    // transport's error text.
    if (result.status == 401)
        fail(TmdbFailure::BadKey, path, result);
    else if (result.status == 404)
        fail(TmdbFailure::NotFound, path, result);
    else if (result.status == 429)
        fail(TmdbFailure::Busy, path, result);
    else
        fail(TmdbFailure::Network, path, result);
    return std::nullopt;
}

std::optional<QList<TIMDBMovie>> TmdbSource::Search(const QString &text, int kind, const QString &year)
{
    const QString language = TmdbLanguageCode(ReadOptionString(Option::Language));
    QList<TIMDBMovie> hits;
    // Movies are searched before series. SearchMovies skips the series pass and SearchSeries skips
    // the movie pass; any other kind runs both and returns the movie hits followed by the series
    // hits.
    for (const bool series : {false, true}) {
        if ((series && kind == SearchMovies) || (!series && kind == SearchSeries))
            continue;
        QList<QPair<QString, QString>> query{{QStringLiteral("query"), text.trimmed()},
                                             {QStringLiteral("language"), language}};
        if (!year.trimmed().isEmpty())
            query.append({series ? QStringLiteral("first_air_date_year") : QStringLiteral("year"), year.trimmed()});
        const std::optional<QString> answer =
            Get(series ? QStringLiteral("search/tv") : QStringLiteral("search/movie"), query);
        // A failed request in the second pass discards the hits of the first; Get has already
        // recorded the failure.
        if (!answer)
            return std::nullopt;
        const std::optional<QList<TIMDBMovie>> found = ParseTmdbSearch(*answer, series);
        if (!found) {
            fail(TmdbFailure::WrongShape, text);
            return std::nullopt;
        }
        hits << *found;
    }
    return hits;
}

std::optional<TmdbFound> TmdbSource::Find(const QString &externalId)
{
    const std::optional<QString> answer =
        Get(QStringLiteral("find/") + externalId, {{QStringLiteral("external_source"), QStringLiteral("imdb_id")}});
    if (!answer)
        return std::nullopt;
    const std::optional<TmdbFound> found = ParseTmdbFind(*answer);
    if (!found)
        fail(TmdbFailure::WrongShape, externalId);
    return found;
}

std::optional<QString> TmdbSource::FindTitle(const QString &imdbId)
{
    const int number = ImdbNumber(imdbId);
    // An id without a positive number returns an empty id and makes no request. ReadTitle treats
    // the empty id as nothing found.
    if (number <= 0)
        return QString();
    // The number is written with at least seven digits, zero padded: 133093 gives "tt0133093", and
    // a longer number is kept whole.
    const std::optional<TmdbFound> found = Find(QStringLiteral("tt%1").arg(number, 7, 10, QLatin1Char('0')));
    return found ? std::optional<QString>(found->titleId) : std::nullopt;
}

std::optional<QString> TmdbSource::FindPerson(const QString &imdbId)
{
    const QString padded = PaddedImdbId(DigitsOnly(imdbId));
    // When PaddedImdbId gives nothing, an empty id is returned and no request is made.
    if (padded.isEmpty())
        return QString();
    const std::optional<TmdbFound> found = Find(QStringLiteral("nm") + padded);
    return found ? std::optional<QString>(found->personId) : std::nullopt;
}

TmdbImageSizes TmdbSource::ImageSizes()
{
    const QFileInfo copy(configurationCopyPath());
    // The copy is used only while it is younger than 86,400 seconds and parses; otherwise the
    // configuration is asked for afresh.
    if (copy.exists() && copy.lastModified().secsTo(QDateTime::currentDateTime()) < 24 * 60 * 60) {
        QFile file(copy.filePath());
        if (file.open(QIODevice::ReadOnly)) {
            if (const std::optional<TmdbImageSizes> sizes = ParseTmdbConfiguration(QString::fromUtf8(file.readAll())))
                return *sizes;
        }
    }
    // Get resets the failure state, so the earlier failure and message are saved here. They are
    // restored if the configuration cannot be had, so that a failed size lookup neither overwrites
    // nor clears what an earlier request reported.
    const TmdbFailure before = m_failure;
    const QString error = m_error;
    const std::optional<QString> answer = Get(QStringLiteral("configuration"));
    const std::optional<TmdbImageSizes> sizes = answer ? ParseTmdbConfiguration(*answer) : std::nullopt;
    if (!sizes) {
        // The pictures still come at the usual sizes; the title's own request will tell why the
        // database did not answer.
        m_failure = before;
        m_error = error;
        return DefaultTmdbImageSizes();
    }
    // QSaveFile writes the copy, so a failed write leaves any older copy intact. The sizes are
    // returned whether or not the write succeeds.
    QDir().mkpath(GetTempFolder());
    QSaveFile file(configurationCopyPath());
    if (file.open(QIODevice::WriteOnly)) {
        file.write(answer->toUtf8());
        file.commit();
    }
    return *sizes;
}

QString TmdbSource::CoverSize()
{
    // Hands CoverWidth (500) to TmdbPosterSize together with the poster sizes the configuration
    // offers.
    return TmdbPosterSize(ImageSizes(), CoverWidth);
}

QString TmdbSource::ProfileSize()
{
    return TmdbProfileSize(ImageSizes(), ReadOptionInteger(Option::PeopleImageSizeY));
}

bool TmdbSource::ReadTitle(TIMDBMovie &movie, const TmdbTitleOptions &options)
{
    QString id = movie.TmdbId;
    // A TmdbId without a positive number means the title is looked up by its IMDb id. A nullopt
    // from FindTitle already carries the request's failure, while an empty id means the database
    // knows none.
    if (TmdbTitleNumber(id) <= 0) {
        const std::optional<QString> found = FindTitle(movie.Id);
        if (!found)
            return false;
        if (found->isEmpty()) {
            fail(TmdbFailure::NotFound, movie.Id.isEmpty() ? movie.Title : movie.Id);
            return false;
        }
        id = *found;
    }
    // The id itself serves as the API path. Its form decides whether the series or the movie
    // reader and append list are used.
    const bool series = IsTmdbSeriesId(id);
    // Images are requested in the reading language first, then English, then those with no
    // language.
    const QString imageLanguages = options.language + QStringLiteral(",en,null");
    const QList<QPair<QString, QString>> query{
        {QStringLiteral("language"), options.language},
        {QStringLiteral("append_to_response"),
         series ? QStringLiteral("credits,content_ratings,keywords,external_ids")
                : QStringLiteral("credits,release_dates,keywords,images,videos,external_ids")},
        {QStringLiteral("include_image_language"), imageLanguages}};
    const std::optional<QString> answer = Get(id, query);
    if (!answer)
        return false;
    if (!(series ? ReadTmdbSeries(*answer, options, movie) : ReadTmdbMovie(*answer, options, movie))) {
        fail(TmdbFailure::WrongShape, id);
        return false;
    }
    // A season request follows only for a series with a season number above 0, and its failure
    // makes ReadTitle return false.
    if (series && movie.SeriesSeason > 0) {
        const QString seasonPath = id + QStringLiteral("/season/") + QString::number(movie.SeriesSeason);
        const std::optional<QString> seasonAnswer = Get(seasonPath, {{QStringLiteral("language"), options.language}});
        if (!seasonAnswer)
            return false;
        const std::optional<TmdbSeason> season = ParseTmdbSeason(*seasonAnswer);
        if (!season) {
            fail(TmdbFailure::WrongShape, seasonPath);
            return false;
        }
        // The season's episodes replace whatever list the series reader left, and a season poster
        // replaces the series cover.
        movie.EpisodeCollection = season->episodes;
        if (!season->posterPath.isEmpty())
            movie.CoverURL = PictureAddress(options.posterSize, season->posterPath);
        // A series that names no running time: its episodes' first.
        if (movie.Runtime.isEmpty()) {
            // Episodes are checked in list order: with runtimes 0, 45 and 50 the runtime becomes
            // "45".
            for (const TSeasonEpisode &episode : std::as_const(movie.EpisodeCollection)) {
                if (episode.Runtime > 0) {
                    movie.Runtime = QString::number(episode.Runtime);
                    break;
                }
            }
        }
    }
    return true;
}

std::optional<TmdbPerson> TmdbSource::ReadPerson(const QString &personId)
{
    // The id is trimmed and placed after "person/". The language comes from the program option,
    // not from any reading options.
    const QString path = QStringLiteral("person/") + personId.trimmed();
    const std::optional<QString> answer =
        Get(path, {{QStringLiteral("language"), TmdbLanguageCode(ReadOptionString(Option::Language))},
                   {QStringLiteral("append_to_response"), QStringLiteral("external_ids,movie_credits")}});
    if (!answer)
        return std::nullopt;
    const std::optional<TmdbPerson> person = ParseTmdbPerson(*answer);
    if (!person)
        fail(TmdbFailure::WrongShape, path);
    return person;
}

std::optional<QList<TmdbPoster>> TmdbSource::Posters(const QString &tmdbId, const QString &language)
{
    const std::optional<QString> answer =
        Get(tmdbId + QStringLiteral("/images"),
            {{QStringLiteral("include_image_language"), language + QStringLiteral(",en,null")}});
    if (!answer)
        return std::nullopt;
    const std::optional<QList<TmdbPoster>> posters = ParseTmdbPosters(*answer, language);
    if (!posters)
        fail(TmdbFailure::WrongShape, tmdbId);
    return posters;
}

QString TmdbSource::ImageBase() const
{
    return Marker(DefKey::TMDB_IMAGE_URL);
}

QString TmdbSource::PictureAddress(const QString &size, const QString &path) const
{
    QString base = ImageBase();
    // An empty path or an unset image base gives an empty address rather than a partial one.
    if (path.isEmpty() || base.isEmpty())
        return QString();
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    // Exactly one slash separates size and path: size "w500" with path "/a.jpg" or "a.jpg" ends in
    // "w500/a.jpg" either way.
    return base + size + (path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path);
}

TmdbSource::Transport TmdbHttpTransport()
{
    return [](const QString &address, const QList<QPair<QByteArray, QByteArray>> &headers) {
        // A new client is made and configured for each request, so no state carries over between
        // calls.
        HttpClient client;
        ConfigureHttpClient(client, true, true);
        client.headers = headers;
        return client.get(address);
    };
}

TmdbTitleOptions TmdbReadingOptions(TmdbSource &source, int maxCast)
{
    TmdbTitleOptions options;
    // Genre and certification names are translated through the user's settings tables whenever the
    // reader asks for them.
    options.genreTerm = [](const QString &name) {
        return ReadSettingString(name, QStringLiteral("TranslationTable\\Genre"));
    };
    options.certificationTerm = [](const QString &name) {
        return ReadSettingString(name, QStringLiteral("TranslationTable\\MPAA"));
    };
    // A maxCast of 0 or below falls back to the "Max Cast" option.
    options.maxCast = maxCast > 0 ? maxCast : ReadOptionInteger(Option::MaxCast);
    options.language = TmdbLanguageCode(ReadOptionString(Option::Language));
    options.imageBase = source.ImageBase();
    // CoverSize and ProfileSize each call ImageSizes. Once the first has stored a fresh copy, the
    // second normally reads it from the file instead of asking again.
    options.posterSize = source.CoverSize();
    options.profileSize = source.ProfileSize();
    options.seasonWord = GetText(Txt::Season);
    return options;
}

namespace {

// A part of a title that an "Options\Download" switch keeps or leaves out, and whether a wish-list
// entry keeps it.
struct DownloadSwitch
{
    Option option;
    bool inWishList;
    // Empties this part of the title when its switch is off or, for a part outside the wish list,
    // in wish-list mode.
    void (*leaveOut)(TIMDBMovie &);
};

// Only the first three entries (trailer, theatre date and cover) have inWishList set. A left-out
// theatre date becomes ZeroDateTime's date as yyyy-MM-dd, and a left-out rating becomes "0" rather
// than empty.
const DownloadSwitch kDownloadSwitches[] = {
    {Option::DownloadTrailer, true, [](TIMDBMovie &m) { m.Trailer.clear(); }},
    {Option::DownloadTheatreDate, true,
     [](TIMDBMovie &m) { m.TheatreDate = ZeroDateTime().date().toString(QStringLiteral("yyyy-MM-dd")); }},
    {Option::DownloadCoverArt, true, [](TIMDBMovie &m) { m.CoverURL.clear(); }},
    {Option::DownloadGenres, false, [](TIMDBMovie &m) { m.GenreCollection.clear(); }},
    {Option::DownloadRuntime, false, [](TIMDBMovie &m) { m.Runtime.clear(); }},
    {Option::DownloadCountry, false, [](TIMDBMovie &m) { m.Country.clear(); }},
    {Option::DownloadLanguage, false,
     [](TIMDBMovie &m) {
         m.Language.clear();
         m.LanguageCollection.clear();
     }},
    {Option::DownloadCast, false, [](TIMDBMovie &m) { m.CastCollection.clear(); }},
    {Option::DownloadTagline, false, [](TIMDBMovie &m) { m.Tagline.clear(); }},
    {Option::DownloadMpaa, false, [](TIMDBMovie &m) { m.MPAA.clear(); }},
    {Option::DownloadCrew, false, [](TIMDBMovie &m) { m.CreditsCollection.clear(); }},
    {Option::DownloadPlotOutline, false, [](TIMDBMovie &m) { m.PlotOutline.clear(); }},
    {Option::DownloadRating, false, [](TIMDBMovie &m) { m.Rating = QStringLiteral("0"); }},
    {Option::DownloadKeywords, false, [](TIMDBMovie &m) { m.KeywordsCollection.clear(); }},
};

} // namespace

void ApplyDownloadSwitches(TIMDBMovie &movie, bool wantedMode)
{
    for (const DownloadSwitch &part : kDownloadSwitches) {
        // A switched-off part is left out in every mode. In wish-list mode, a part not kept for
        // the wish list is left out even with its switch on.
        if (!ReadOptionBool(part.option) || (wantedMode && !part.inWishList))
            part.leaveOut(movie);
    }
    if (wantedMode) {
        // Wish-list mode also empties fields that no switch governs.
        movie.OriginalTitle.clear();
        movie.Year.clear();
        movie.Studio.clear();
        movie.Budget = 0;
    }
}

bool ReadTmdbTitle(TmdbSource &source, TIMDBMovie &movie, bool wantedMode, int maxCast)
{
    ShowDownloadStatus(QStringLiteral("Updating Title..."));
    const TmdbTitleOptions options = TmdbReadingOptions(source, maxCast);
    if (!source.ReadTitle(movie, options))
        return false;
    ApplyDownloadSwitches(movie, wantedMode);
    // Texts are cleaned after the switches, so only kept parts are processed, and the hooks then
    // receive the cleaned titles.
    movie.CleanTexts();
    if (onlineHooks().downloadTitle)
        onlineHooks().downloadTitle(movie.Title);
    if (onlineHooks().downloadOriginalTitle)
        onlineHooks().downloadOriginalTitle(movie.OriginalTitle);
    // Cleared before any download, so a title without a cover, or whose download fails, never
    // keeps an earlier local file name.
    movie.CoverLocalFilename.clear();
    if (!movie.CoverURL.isEmpty()) {
        ShowDownloadStatus(QStringLiteral("Updating Cover Art..."));
        QDir().mkpath(GetTempFolder());
        const QString file =
            GetTempFolder() + QStringLiteral("tmdb_%1.jpg").arg(QString(movie.TmdbId).replace(QLatin1Char('/'), '_'));
        if (DownloadImageFile(movie.CoverURL, file)) {
            movie.CoverLocalFilename = file;
            if (onlineHooks().downloadCover)
                onlineHooks().downloadCover(file);
        } else {
            // A cover that could not be downloaded loses its address too.
            movie.CoverURL.clear();
        }
    }
    ShowDownloadStatus(QStringLiteral("Storing to Database..."));
    return true;
}

bool TestTmdbKey(const QString &key, QString *message)
{
    // Builds a temporary source from the definition markers, the given key and the program's
    // transport; the stored key option plays no part.
    TmdbSource tmdb(Definitions(), key);
    const std::optional<QString> answer = tmdb.Get(QStringLiteral("configuration"));
    // An answer counts only if it parses as a configuration. An unparsable answer is reported as a
    // wrong answer, since LastError is empty after a request that succeeded.
    if (answer && ParseTmdbConfiguration(*answer)) {
        *message = GetText(Txt::TmdbKeyWorks);
        return true;
    }
    *message = answer ? GetTextWithArg(Txt::TmdbWrongAnswer, QStringLiteral("configuration")) : tmdb.LastError();
    return false;
}

QString TmdbLogoFile()
{
    return GetProgramFolder() + QStringLiteral("/help/images/tmdb-logo.svg");
}

QString TmdbAttributionHtml()
{
    QString html;
    // The logo is shown only when its file exists; the notice text always follows, HTML-escaped.
    if (QFileInfo::exists(TmdbLogoFile()))
        html = QStringLiteral("<img src=\"%1\" height=\"24\"><br>").arg(TmdbLogoFile().toHtmlEscaped());
    return html + GetText(Txt::TmdbAttribution).toHtmlEscaped();
}

QString TmdbKeyPageAddress()
{
    return QStringLiteral("https://www.themoviedb.org/settings/api");
}
