/*
 * Reads the answers of a movie-data service and a critics site with marker tables, and wraps both
 * as OnlineSource subclasses. Each builds a request address from a definitions template, inserts
 * the percent-encoded API key, fetches the answer and parses it. Free helpers turn answer text
 * into numbers, dates and lists, reading "N/A" as nothing. QuickAddLacksApiKey and
 * GetCriticsPageAddress build a source from the current definitions and the key option for a
 * single call.
 */
#include "online/QuickAddSources.h"

#include "core/OptionTable.h"
#include "online/IMDBHelperClassUnit.h"
#include "online/TitlePageParser.h"

#include <QUrl>

using K = DefKey;

namespace {

const QString NotAvailable = QStringLiteral("N/A");

// The part of an answer between its head marker and the first character of its bottom marker;
// empty when either is missing, so a cut-off answer gives nothing rather than half a title.
QString AnswerPart(const QString &page, const QString &head, const QString &bottom)
{
    if (!HasMarker(page, head))
        return QString();
    return ThroughFirstCharOf(CutAt(page, head), bottom);
}

// The text after the first start marker, before the first end marker after it; empty when the
// start marker is absent. Entities decoded, "N/A" read as nothing.
QString ValueOf(const QString &part, const QString &start, const QString &end)
{
    if (!HasMarker(part, start))
        return QString();
    const QString value = TrimText(DecodeHtmlEntities(DeleteFrom(CutAfter(part, start), end)));
    return value == NotAvailable ? QString() : value;
}

int WholeNumber(const QString &text, bool *ok)
{
    return TrimText(text).toInt(ok);
}

// "87%" gives 87, while "105" or "abc" gives 0. Out-of-range and unreadable values give the same
// 0.
int CriticsPercent(const QString &text)
{
    QString value = TrimText(text);
    if (value.endsWith(QLatin1Char('%')))
        value.chop(1);
    bool ok = false;
    const int percent = WholeNumber(value, &ok);
    return ok && percent >= 0 && percent <= 100 ? percent : 0;
}

// A decimal comma is accepted: "7,5" gives 7.5. A negative or unreadable value gives 0.
double RatingNumber(const QString &text)
{
    QString value = TrimText(text);
    value.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double rating = value.toDouble(&ok);
    return ok && rating >= 0 ? rating : 0;
}

int RuntimeOf(const QString &text)
{
    if (const std::optional<int> minutes = RuntimeMinutes(text))
        return *minutes;
    bool ok = false;
    // This fallback is used when RuntimeMinutes finds nothing. At most six digits are kept, so
    // toInt cannot overflow: "approx. 95" gives 95, and text with no digits gives 0.
    const int minutes = DigitsOnly(text).left(6).toInt(&ok);
    return ok ? minutes : 0;
}

QDate DateOf(const QString &text)
{
    const QString parsed = ParseTextDate(text);
    // ParseTextDate yields "yyyy-MM-dd" text or nothing. Either an empty result or text that is
    // not a date gives an invalid QDate.
    return parsed.isEmpty() ? QDate() : QDate::fromString(parsed, QStringLiteral("yyyy-MM-dd"));
}

QString PlotOutlineOf(const QString &plot)
{
    // The outline ends at the first period: "He returns. Then..." gives "He returns.", and a plot
    // with no period is kept whole.
    const qsizetype stop = plot.indexOf(QLatin1Char('.'));
    return stop < 0 ? plot : plot.left(stop + 1);
}

} // namespace

QString OpenMovieDataApiKey()
{
    return ReadOptionString(Option::OpenMovieDataApiKey).trimmed();
}

bool NeedsApiKey(const QString &addressTemplate)
{
    // The placeholder is matched without regard to case, in this check and in the replacement
    // below.
    return addressTemplate.contains(ApiKeyPlaceholder, Qt::CaseInsensitive);
}

QString PaddedTitleId(const QString &imdbId)
{
    // "tt0133093" is reduced to its digits before padding, so any prefix is ignored.
    return PaddedImdbId(DigitsOnly(imdbId));
}

QString ServiceAddress(const QString &addressTemplate, const QString &value, const QString &apiKey)
{
    // A blank template, an empty value, or a needed key that is missing gives an empty address,
    // and the callers then make no request.
    if (addressTemplate.trimmed().isEmpty() || value.isEmpty())
        return QString();
    if (NeedsApiKey(addressTemplate) && apiKey.isEmpty())
        return QString();
    // The key goes in first, percent-encoded, so that nothing in it can be taken for the "%s".
    QString address = addressTemplate;
    address.replace(ApiKeyPlaceholder, QString::fromLatin1(QUrl::toPercentEncoding(apiKey)), Qt::CaseInsensitive);
    return FormatTemplate(address, value);
}

QStringList SplitGenres(const QString &value)
{
    // Commas inside double quotes do not split, and the quotes are dropped. Repeats are compared
    // without case and the first is kept. For example, Drama, "Action, Adventure", drama gives
    // Drama and "Action, Adventure".
    QStringList genres;
    QString item;
    bool quoted = false;
    const auto take = [&] {
        const QString genre = TrimText(item);
        if (!genre.isEmpty() && !genres.contains(genre, Qt::CaseInsensitive))
            genres << genre;
        item.clear();
    };
    for (const QChar c : value) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (c == QLatin1Char(',') && !quoted)
            take();
        else
            item += c;
    }
    take();
    return genres;
}

std::optional<PrimarySourceValues> ParsePrimarySource(const QString &page, const MarkerTable &m)
{
    const QString part = AnswerPart(page, m[K::OMDB_HEAD_TAG], m[K::OMDB_BOTTOM_TAG]);
    // An answer without both head and bottom markers gives nothing, not a half-filled record.
    if (part.isEmpty())
        return std::nullopt;
    // Every value as it may be stored: the service's text without control characters.
    const auto value = [&](K start, K end) { return StoredText(ValueOf(part, m[start], m[end]), false); };
    PrimarySourceValues v;
    // A title the service does not know is still a title ("N/A" is kept, as the service wrote it).
    v.title = HasMarker(part, m[K::OMDB_TITLE_START_TAG])
                  ? TrimText(StoredText(DecodeHtmlEntities(DeleteFrom(CutAfter(part, m[K::OMDB_TITLE_START_TAG]),
                                                                      m[K::OMDB_TITLE_END_TAG])),
                                        false))
                  : QString();
    // Only the first four characters are kept, so "2005–2010" stores 2005.
    v.year = value(K::OMDB_YEAR_START_TAG, K::OMDB_YEAR_END_TAG).left(4);
    v.criticsRating = CriticsPercent(value(K::OMDB_ROTTEN_RATING_START_TAG, K::OMDB_ROTTEN_RATING_END_TAG));
    v.officialSite = value(K::OMDB_OFFICIALSITE_URL_START_TAG, K::OMDB_OFFICIALSITE_URL_END_TAG);
    v.genres = SplitGenres(value(K::OMDB_GENRES_START_TAG, K::OMDB_GENRES_END_TAG));
    v.imdbRating = RatingNumber(value(K::OMDB_IMDB_RATING_START_TAG, K::OMDB_IMDB_RATING_END_TAG));
    v.runtime = RuntimeOf(value(K::OMDB_MOVIETIME_START_TAG, K::OMDB_MOVIETIME_END_TAG));
    v.theatreDate = DateOf(value(K::OMDB_THEATREDATE_START_TAG, K::OMDB_THEATREDATE_END_TAG));
    v.releaseDate = DateOf(value(K::OMDB_RELEASEDATE_START_TAG, K::OMDB_RELEASEDATE_END_TAG));
    v.studio = value(K::OMDB_STUDIO_START_TAG, K::OMDB_STUDIO_END_TAG);
    v.plot = value(K::OMDB_PLOT_START_TAG, K::OMDB_PLOT_END_TAG);
    v.plotOutline = PlotOutlineOf(v.plot);
    v.coverAddress = value(K::OMDB_COVERARTURL_START_TAG, K::OMDB_COVERARTURL_END_TAG);
    // A title made in several countries names them all; the movie has one.
    v.country = SplitGenres(value(K::OMDB_COUNTRY_START_TAG, K::OMDB_COUNTRY_END_TAG)).value(0);
    v.certification = value(K::OMDB_CERTIFICATION_START_TAG, K::OMDB_CERTIFICATION_END_TAG);
    return v;
}

std::optional<int> ParseCriticsRating(const QString &page, const MarkerTable &m)
{
    const QString part = AnswerPart(page, m[K::ROTTEN_RATING_HEAD_TAG], m[K::ROTTEN_RATING_BOTTOM_TAG]);
    if (!HasMarker(part, m[K::ROTTEN_RATING_START_TAG]))
        return std::nullopt;
    bool ok = false;
    const int rating =
        WholeNumber(DeleteFrom(CutAfter(part, m[K::ROTTEN_RATING_START_TAG]), m[K::ROTTEN_RATING_END_TAG]), &ok);
    // Unlike CriticsPercent, 0 is not accepted here: a rating must be 1 to 100, or there is none.
    if (!ok || rating < 1 || rating > 100)
        return std::nullopt;
    return rating;
}

QString ParseCriticsPageAddress(const QString &page, const MarkerTable &m)
{
    const QString part = AnswerPart(page, m[K::ROTTEN_RATING_HEAD_TAG], m[K::ROTTEN_RATING_BOTTOM_TAG]);
    // The page address is trusted only in an answer that also carries a rating.
    if (!HasMarker(part, m[K::ROTTEN_RATING_START_TAG]) || !HasMarker(part, m[K::ROTTEN_URL_START_TAG]))
        return QString();
    return TrimText(
        DecodeHtmlEntities(DeleteFrom(CutAfter(part, m[K::ROTTEN_URL_START_TAG]), m[K::ROTTEN_URL_END_TAG])));
}

QString ParseServiceTitleId(const QString &page, const MarkerTable &m)
{
    const QString part = AnswerPart(page, m[K::OMDB_HEAD_TAG], m[K::OMDB_BOTTOM_TAG]);
    const QString padded = PaddedTitleId(ValueOf(part, m[K::OMDB_IMDBID_START_TAG], m[K::OMDB_IMDBID_END_TAG]));
    // The result is the padded number with "tt" in front, or empty when the answer names no title.
    return padded.isEmpty() ? QString() : QStringLiteral("tt") + padded;
}

MovieDataService::MovieDataService(const MarkerTable &markers, PageFetcher fetcher, const QString &apiKey)
    : OnlineSource(markers, std::move(fetcher))
    , m_apiKey(apiKey.trimmed())
{}

bool MovieDataService::IsConfigured() const
{
    return !Marker(K::OMDB_URL).trimmed().isEmpty();
}

bool MovieDataService::LacksApiKey() const
{
    // True only when the service is configured, its template asks for a key, and none was given.
    return IsConfigured() && NeedsApiKey(Marker(K::OMDB_URL)) && m_apiKey.isEmpty();
}

QString MovieDataService::TitleAddress(const QString &imdbId) const
{
    return ServiceAddress(Marker(K::OMDB_URL), PaddedTitleId(imdbId), m_apiKey);
}

QString MovieDataService::SearchAddress(const QString &title) const
{
    // The title is trimmed and query-encoded before it goes into the template.
    return ServiceAddress(Marker(K::OMDB_SEARCH_URL), EncodeQueryText(TrimText(title)), m_apiKey);
}

std::optional<PrimarySourceValues> MovieDataService::ReadTitle(const QString &imdbId) const
{
    const QString address = TitleAddress(imdbId);
    if (address.isEmpty())
        return std::nullopt;
    // A failed fetch gives an empty page, which ParsePrimarySource turns into nullopt.
    return ParsePrimarySource(Fetch(address), Markers());
}

QString MovieDataService::FindTitleId(const QString &title) const
{
    const QString address = SearchAddress(title);
    return address.isEmpty() ? QString() : ParseServiceTitleId(Fetch(address), Markers());
}

CriticsSite::CriticsSite(const MarkerTable &markers, PageFetcher fetcher, const QString &apiKey)
    : OnlineSource(markers, std::move(fetcher))
    , m_apiKey(apiKey.trimmed())
{}

bool CriticsSite::IsConfigured() const
{
    return !Marker(K::ROTTEN_RATING_URL).trimmed().isEmpty();
}

QString CriticsSite::LookupAddress(const QString &imdbId) const
{
    return ServiceAddress(Marker(K::ROTTEN_RATING_URL), PaddedTitleId(imdbId), m_apiKey);
}

std::optional<int> CriticsSite::Rating(const QString &imdbId) const
{
    const QString address = LookupAddress(imdbId);
    return address.isEmpty() ? std::nullopt : ParseCriticsRating(Fetch(address), Markers());
}

QString CriticsSite::PageAddress(const QString &imdbId) const
{
    const QString lookup = LookupAddress(imdbId);
    if (lookup.isEmpty())
        return QString();
    const QString found = ParseCriticsPageAddress(Fetch(lookup), Markers());
    if (found.isEmpty())
        return QString();
    // A page names its links relative to itself; only a web page is handed to the browser.
    const QUrl address = QUrl(lookup).resolved(QUrl(found));
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        address.host().isEmpty())
        return QString();
    return address.toString();
}

bool QuickAddLacksApiKey()
{
    // No fetcher is needed, because LacksApiKey never fetches.
    return MovieDataService(Definitions(), {}, OpenMovieDataApiKey()).LacksApiKey();
}

QString GetCriticsPageAddress(const QString &imdbId)
{
    return CriticsSite(Definitions(), SilentFetcher(), OpenMovieDataApiKey()).PageAddress(imdbId);
}
