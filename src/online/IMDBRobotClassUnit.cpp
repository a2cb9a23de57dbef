/*
 * Fetches title data from the title site and the movie database and turns the answers into movies
 * in the robot's list. Every title-site page the robot fetches goes through fetchPage on the one
 * connection made in the constructor; fetchPage records whether the site refused that fetch and,
 * on failure, shows the reason through ReportFetchError and returns an empty page, which callers
 * treat as failure. Each search empties the list before adding new movies, and
 * DownloadMovieInformation then reads each listed movie's page in order. The preview and the
 * barcode lookup use clients of their own instead of the robot's connection.
 */
#include "online/IMDBRobotClassUnit.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "online/BarcodeService.h"
#include "online/IMDBHelperClassUnit.h"
#include "online/TitleSearch.h"
#include "online/TmdbSource.h"

#include <QUrl>

namespace {

// The preview shows as many cast members as the page reader's preview reads.
constexpr int PreviewCastMembers = 5;

} // namespace

TIMDBRobot::TIMDBRobot()
    : FIMDBConnection(std::make_unique<HttpClient>())
{
    // DownloadMoviePreview gives its own client this same setup.
    ConfigureHttpClient(*FIMDBConnection, true, true);
}

TIMDBRobot::~TIMDBRobot() = default;

void TIMDBRobot::Clear()
{
    FMovieCollection.clear();
}

namespace {

// What went wrong with the connection, in the user's words; the network's message is the detail.
QString connectionProblem(ConnectionFailure failure, const QString &site)
{
    // Any failure kind without a case of its own falls to the general internet message.
    switch (failure) {
    case ConnectionFailure::NameNotFound:
        return GetTextWithArg(Txt::SiteNotFound, site);
    case ConnectionFailure::Refused:
        return GetTextWithArg(Txt::SiteRefusedConnection, site);
    case ConnectionFailure::NoAnswer:
        return GetTextWithArg(Txt::SiteDidNotAnswer, site);
    default:
        return GetText(Txt::InternetFailure);
    }
}

} // namespace

void ReportFetchError(const QString &address, const HttpResult &result)
{
    userInterface().setBusyCursor(false);
    const QString site = QUrl(address).host();
    // The checks run in this order, so a result that is both refused and a socket error is
    // reported as refused.
    if (result.refused) {
        ShowErrorBox(GetTextWithArg(Txt::SiteRefused, site), QString(), result.errorMessage);
    } else if (result.deadlineExceeded) {
        ShowErrorBox(GetTextWithArg(Txt::FetchTooSlow, site), QString(), result.errorMessage);
    } else if (result.tooLarge) {
        ShowErrorBox(GetTextWithArg(Txt::FetchTooLarge, site), QString(), result.errorMessage);
    } else if (result.socketError) {
        ShowErrorBox(connectionProblem(result.connectionFailure, site), GetText(Txt::InternetFailureSolution),
                     result.errorMessage);
    } else {
        // An error of no known kind shows only the network's message.
        ShowErrorBox(QString(), QString(), result.errorMessage);
    }
}

QString TIMDBRobot::fetchPage(const QString &address, QString *finalAddress)
{
    const HttpResult result = FIMDBConnection->get(address);
    // A successful fetch clears the flag, so it only ever describes the latest fetch.
    FLastFetchRefused = !result.ok && result.refused;
    // The final address is written even when the fetch failed.
    if (finalAddress)
        *finalAddress = result.finalAddress;
    if (result.ok)
        return result.text;
    ReportFetchError(address, result);
    return QString();
}

TitleSite TIMDBRobot::site()
{
    // The site's fetcher is this robot's fetchPage, so its fetches share the connection, the
    // refusal flag and the error reporting.
    return TitleSite(Definitions(), [this](const QString &address) { return fetchPage(address); });
}

QString TIMDBRobot::DownloadMovieWebpage(const QString &AMovieURL)
{
    return fetchPage(AMovieURL);
}

bool TIMDBRobot::DownloadTitleCollection(const QString &ASearchString, int DlType)
{
    const QString searchText = ASearchString.trimmed();
    userInterface().processEvents();
    QString finalAddress;
    // When the site jumps straight to a title, the final address is what names that title.
    const QString page = fetchPage(site().SearchAddress(searchText), &finalAddress);
    userInterface().processEvents();
    // The list is emptied even when the fetch failed, so a failed search leaves no titles from an
    // earlier one.
    Clear();
    if (page.isEmpty())
        return false;
    if (!IsSearchResultPage(page, searchText, Definitions()))
        return readDirectHit(finalAddress, searchText);
    // Each hit fills only Id, Title and Year; the rest of the movie is read later from its page by
    // DownloadMovieInformation.
    for (const TitleSearchHit &hit : ParseSearchResults(page, Definitions(), DlType, FMaxSearchResults)) {
        auto movie = std::make_unique<TIMDBMovie>();
        movie->Id = hit.Id;
        movie->Title = hit.Title;
        movie->Year = hit.Year;
        FMovieCollection.push_back(std::move(movie));
    }
    return true;
}

bool TIMDBRobot::readDirectHit(const QString &finalAddress, const QString &searchText)
{
    auto movie = std::make_unique<TIMDBMovie>();
    movie->Id = ImdbIdFromAddress(finalAddress);
    // A page that is neither a result list nor a title page has no titles to offer.
    if (movie->Id.isEmpty())
        return true;
    const QString page = DownloadMovieWebpage(movie->GetMovieTitleURL());
    if (page.isEmpty())
        return false;
    movie->SetMovieWebpage(page);
    movie->GetMovieTitle();
    // The comparison ignores case. With the search "boot" and the page title "The Boat", "boot" is
    // not found in "the boat", so the title becomes the search text with its words capitalized.
    if (!movie->Title.toLower().contains(searchText.toLower())) {
        movie->AltTitle = CapitalizeWords(searchText);
        movie->Title = movie->AltTitle;
    }
    // The year is read from the same page after any title change.
    movie->GetMovieReleaseYear();
    FMovieCollection.push_back(std::move(movie));
    return true;
}

bool TIMDBRobot::DownloadTitleForImdbID(const QString &ASearchString)
{
    Clear();
    auto movie = std::make_unique<TIMDBMovie>();
    movie->Id = ImdbIdFromAddress(ASearchString);
    // An address without an id fails here, before anything is fetched and without a message.
    if (movie->Id.isEmpty())
        return false;
    const QString page = DownloadMovieWebpage(movie->GetMovieTitleURL());
    if (page.isEmpty())
        return false;
    movie->SetMovieWebpage(page);
    movie->GetMovieTitle();
    movie->GetMovieReleaseYear();
    FMovieCollection.push_back(std::move(movie));
    return true;
}

bool TIMDBRobot::DownloadTmdbTitleCollection(const QString &ASearchString, int DlType, const QString &AYear)
{
    Clear();
    // The movie database is not fetched through fetchPage, so the flag is cleared to keep an
    // earlier refusal from standing.
    FLastFetchRefused = false;
    TmdbSource tmdb(Definitions(), TmdbApiKey());
    // No value means failure, and an empty list means a search that succeeded with no hits.
    const std::optional<QList<TIMDBMovie>> hits = tmdb.Search(ASearchString, DlType, AYear);
    if (!hits) {
        userInterface().setBusyCursor(false);
        ShowErrorBox(tmdb.LastError(), QString(), QString());
        return false;
    }
    for (const TIMDBMovie &hit : *hits) {
        // The limit is applied here: with FMaxSearchResults at 100 and 250 hits, the first 100 are
        // kept.
        if (static_cast<int>(FMovieCollection.size()) >= FMaxSearchResults)
            break;
        FMovieCollection.push_back(std::make_unique<TIMDBMovie>(hit));
    }
    return true;
}

bool TIMDBRobot::DownloadTmdbTitleForImdbID(const QString &ASearchString)
{
    Clear();
    FLastFetchRefused = false;
    const QString imdbId = ImdbIdFromAddress(ASearchString);
    if (imdbId.isEmpty())
        return false;
    TmdbSource tmdb(Definitions(), TmdbApiKey());
    const std::optional<TmdbFound> found = tmdb.Find(imdbId);
    if (!found) {
        userInterface().setBusyCursor(false);
        ShowErrorBox(tmdb.LastError(), QString(), QString());
        return false;
    }
    // An answer without a title id means the database knows no title for this id, which counts as
    // success with an empty list.
    if (found->titleId.isEmpty())
        return true;
    auto movie = std::make_unique<TIMDBMovie>();
    movie->Id = imdbId;
    movie->TmdbId = found->titleId;
    movie->Title = found->title;
    movie->Year = found->year;
    FMovieCollection.push_back(std::move(movie));
    return true;
}

bool TIMDBRobot::DownloadMovieInformation(TIMDBMovie &AMovie, bool IncludeAmazon, bool WantedMode)
{
    const QString page = DownloadMovieWebpage(AMovie.GetMovieTitleURL());
    // fetchPage has already told the user why the page is empty.
    if (page.isEmpty())
        return false;
    AMovie.SetMovieWebpage(page);
    AMovie.GetMovieInformation(IncludeAmazon, WantedMode);
    return true;
}

bool TIMDBRobot::DownloadMovieInformation()
{
    const int count = static_cast<int>(FMovieCollection.size());
    for (int i = 0; i < count; ++i) {
        // The progress callback is called before each download with maximum count - 1, so three
        // movies report 0, 1 and 2 against a maximum of 2.
        if (OnIMDBDownloadProgress)
            OnIMDBDownloadProgress(count - 1, 0, i);
        if (!DownloadMovieInformation(*FMovieCollection.at(i))) {
            // Movies read before the failing one keep what they received.
            userInterface().setBusyCursor(false);
            return false;
        }
    }
    return true;
}

bool DownloadMoviePreview(TIMDBMovie &movie)
{
    if (!movie.TmdbId.isEmpty()) {
        TmdbSource tmdb(Definitions(), TmdbApiKey());
        // Only PreviewCastMembers cast members are read.
        if (ReadTmdbTitle(tmdb, movie, false, PreviewCastMembers))
            return true;
        userInterface().setBusyCursor(false);
        ShowErrorBox(tmdb.LastError(), QString(), QString());
        return false;
    }
    // A separate client leaves the robot's connection and its refusal flag untouched.
    HttpClient client;
    ConfigureHttpClient(client, true, true);
    const QString address = movie.GetMovieTitleURL();
    const HttpResult result = client.get(address);
    if (!result.ok) {
        ReportFetchError(address, result);
        return false;
    }
    movie.SetMovieWebpage(result.text);
    movie.GetMoviePreview();
    return true;
}

QString LookupBarcode(const QString &barcode)
{
    return BarcodeService(Definitions(), SilentFetcher()).ProductTitle(barcode);
}
