#pragma once

#include "online/OnlineSource.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// The quick sources of a title: the open movie data service, which answers one request per title
// with its basic data (the primary source of QuickAdd), and the critics' ratings site. Storing what
// they give is the storing module's (TIMDBDatabaseModule::ReadPrimarySource, ReadSecondarySource,
// StoreCriticsRating); here are their addresses and the pure reading of their answers.

// Where the user's own API key goes in a service address of the definitions
// ("...?i=tt%s&apikey={APIKEY}"). The service answers only requests that carry a key.
inline const QString ApiKeyPlaceholder = QStringLiteral("{APIKEY}");

// The key of the option "Open movie data API key" (settings section "Options"), trimmed.
QString OpenMovieDataApiKey();
// Whether a service address needs the user's key.
bool NeedsApiKey(const QString &addressTemplate);
// A service address for an IMDb id (padded to seven digits in place of "%s") or a text, with the key
// in place of the placeholder. Empty when the template is empty, the id is no number above 0, or
// the address needs a key and apiKey is empty.
QString ServiceAddress(const QString &addressTemplate, const QString &value, const QString &apiKey);
// The seven-digit form of an IMDb id ("tt0100001", "100001", 100001); empty when it is no number
// above 0.
QString PaddedTitleId(const QString &imdbId);

// What the service says of a title, as it will be stored. "N/A" reads as no value.
struct PrimarySourceValues
{
    QString title;
    // Four characters at most; empty for "N/A".
    QString year;
    // 0 to 100; 0 when the service gives none or no percentage.
    int criticsRating = 0;
    QString officialSite;
    QStringList genres;
    // 0 when the service gives none.
    double imdbRating = 0;
    // Minutes; 0 when none.
    int runtime = 0;
    // Invalid (null) when the service gives no date.
    QDate theatreDate;
    QDate releaseDate;
    QString studio;
    QString plot;
    // The plot up to and including its first ".".
    QString plotOutline;
    QString coverAddress;
    // The first country the service names.
    QString country;
    QString certification;
};

// The service's answer read with the definitions' markers; std::nullopt when the answer lacks the
// head marker (no answer, an error answer, a challenge page).
std::optional<PrimarySourceValues> ParsePrimarySource(const QString &page, const MarkerTable &m);
// The items of a genre value: separated by commas, each trimmed, surrounding double quotes taken
// away; a genre of two words stays one genre.
QStringList SplitGenres(const QString &value);
// The critics' rating on the ratings site's answer: a whole number from 1 to 100, else std::nullopt.
std::optional<int> ParseCriticsRating(const QString &page, const MarkerTable &m);
// The critics' page address on the ratings site's answer; empty when the answer has no rating.
QString ParseCriticsPageAddress(const QString &page, const MarkerTable &m);
// The IMDb id ("tt" and digits) of the title the service found for a title text; empty when none.
QString ParseServiceTitleId(const QString &page, const MarkerTable &m);

// The open movie data service.
class MovieDataService : public OnlineSource
{
public:
    MovieDataService(const MarkerTable &markers, PageFetcher fetcher, const QString &apiKey);

    bool IsConfigured() const override;
    // The service wants a key and none is set: no request is made.
    bool LacksApiKey() const;
    QString TitleAddress(const QString &imdbId) const;
    QString SearchAddress(const QString &title) const;
    // The basic data of a title; std::nullopt when the answer was none or not one of the service's.
    std::optional<PrimarySourceValues> ReadTitle(const QString &imdbId) const;
    // The IMDb id of the title the service finds for a title text (and year, when the definitions'
    // search address takes one); empty when it finds none.
    QString FindTitleId(const QString &title) const;

private:
    QString m_apiKey;
};

// The critics' ratings site (its addresses may go through the same service and carry the key).
class CriticsSite : public OnlineSource
{
public:
    CriticsSite(const MarkerTable &markers, PageFetcher fetcher, const QString &apiKey);

    bool IsConfigured() const override;
    QString LookupAddress(const QString &imdbId) const;
    std::optional<int> Rating(const QString &imdbId) const;
    QString PageAddress(const QString &imdbId) const;

private:
    QString m_apiKey;
};

// Whether QuickAdd must ask for the user's API key first: the service's address needs one and none
// is set.
bool QuickAddLacksApiKey();

// The critics' page of a title for the browser, looked up on the ratings site; empty when it has
// none or could not be reached (no message).
QString GetCriticsPageAddress(const QString &imdbId);
