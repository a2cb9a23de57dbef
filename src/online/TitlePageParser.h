#pragma once

#include "online/IMDBConstantsUnit.h"
#include "online/IMDBMovieClassUnit.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The reader of a title page as pure functions: each takes the page text, the markers of the
// definitions and its options, and gives back what it found. None of them fetches, reads settings
// or shows anything; a marker that is missing leaves its value empty (or at its default).
// std::nullopt means "the page has no such section": the caller keeps what the field held.

// The user's own term for a name (a genre, a certification); empty when there is none.
using TermLookup = std::function<QString(const QString &name)>;

struct TitleParseOptions
{
    TermLookup genreTerm;
    TermLookup certificationTerm;
    // The height asked for cast pictures; their width is three quarters of it.
    int pictureHeight = 180;
};

std::optional<QString> ParseMovieTitle(const QString &page, const MarkerTable &m);
// Whether a page is a title page: one on which a title is found. A bot challenge, a notice or
// bytes of another kind name none and are refused rather than taken for a title without a name.
bool IsTitlePage(const QString &page, const MarkerTable &m);
// Empty when the page names no original title.
QString ParseOriginalTitle(const QString &page, const MarkerTable &m);
QString ParseReleaseYear(const QString &page, const MarkerTable &m);
QStringList ParseGenres(const QString &page, const MarkerTable &m, const TitleParseOptions &options);
// The running time in minutes, as digits.
std::optional<QString> ParseRuntime(const QString &page, const MarkerTable &m);
// The minutes of a running time written with hours or with a unit ("2 hours 20 minutes",
// "1h 30m", "45 min"); std::nullopt for a bare number or no time at all.
std::optional<int> RuntimeMinutes(const QString &text);
QStringList ParseCountries(const QString &page, const MarkerTable &m);
// The original language: the first of the languages.
std::optional<QString> ParseLanguage(const QString &page, const MarkerTable &m);
// Every language the page lists, in its order, each once.
QStringList ParseLanguages(const QString &page, const MarkerTable &m);
// The poster's address, resized as the definitions ask; empty when the page has none.
QString ParseCoverAddress(const QString &page, const MarkerTable &m);
std::optional<QString> ParseTagline(const QString &page, const MarkerTable &m);
std::optional<QString> ParseCertification(const QString &page, const MarkerTable &m, const TitleParseOptions &options);
std::optional<QString> ParsePlotOutline(const QString &page, const MarkerTable &m);
// "0" when the page gives no rating that reads as a number.
QString ParseRating(const QString &page, const MarkerTable &m);
// Empty when the trailer is no video of the site.
std::optional<QString> ParseTrailer(const QString &page, const MarkerTable &m);
// "YYYY-MM-DD"; the empty date when the page gives none.
QString ParseTheatreDate(const QString &page, const MarkerTable &m);
// At most maxCount members; without pictures no member has a picture address.
QList<TIMDBMovieCast> ParseCast(const QString &page, const MarkerTable &m, const TitleParseOptions &options,
                                int maxCount, bool withPictures);
// The directors (RoleDirector), writers (RoleWriting) or producers (RoleProducer).
QList<TIMDBMovieCast> ParseCredits(const QString &page, const MarkerTable &m, TIMDBRoleId role);
QList<TIMDBMovieCast> ParseComposers(const QString &page, const MarkerTable &m);

// The address of a cast picture at the size the program asks for: heightY pixels high, three
// quarters as wide.
QString ResizedPersonImageUrl(const QString &address, int heightY, const MarkerTable &m);
// A replace-segment step of the cover address: the segment that starts with marker (up to the
// next "_") becomes replacement.
QString ReplaceAddressSegment(const QString &address, const QString &marker, const QString &replacement);
