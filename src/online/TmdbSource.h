#pragma once

#include "online/HttpClient.h"
#include "online/OnlineSource.h"
#include "online/TmdbAnswers.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

// The movie database (TMDb, API v3) as a source of titles, people, pictures and episodes. Its
// addresses come from the definitions (TMDB_API_URL, TMDB_IMAGE_URL); the user's own key is sent
// as the "api_key" parameter (a v3 API key) or as "Authorization: Bearer" (a v4 read access
// token), told apart by its form. The answers are read by the pure functions of TmdbAnswers.h.

// The user's key for the movie database (the option "TmdbApiKey"), trimmed.
QString TmdbApiKey();

enum class TmdbKeyForm {
    None,
    // 32 hexadecimal digits: sent as api_key.
    ApiKey,
    // A JSON web token ("eyJ…", three parts joined by "."): sent as a bearer token.
    ReadAccessToken,
};
TmdbKeyForm TmdbKeyFormOf(const QString &key);

// Whether titles, people and covers come from the movie database (the option "Source", or the
// source chosen for this run), rather than from the title site's pages.
bool TmdbIsChosenSource();
// A source for this run of the program that the option does not keep (a command's --source).
void ChooseSourceForThisRun(bool tmdb);
// The source named on a command line ("tmdb", "imdb"); std::nullopt for another name.
std::optional<bool> TmdbSourceNamed(const QString &name);

// Why a request of the movie database gave nothing.
enum class TmdbFailure {
    None,
    // No key is set: no request was made.
    NoKey,
    // 401: the key is wrong.
    BadKey,
    // 404: nothing of that id.
    NotFound,
    // 429, also after waiting as long as the database asked (at most 10 seconds).
    Busy,
    // An answer that is not of the expected shape.
    WrongShape,
    // The connection failed, or a deadline or size limit stopped the answer.
    Network,
};

// The database's interface language code for the program's language ("german" gives "de").
QString TmdbLanguageCode(const QString &languageName);

class TmdbSource : public OnlineSource
{
public:
    // Makes one GET with the given further headers; the program's transport is an HttpClient.
    using Transport =
        std::function<HttpResult(const QString &address, const QList<QPair<QByteArray, QByteArray>> &headers)>;
    // Waits a number of seconds before a request is tried again; the program's lets events run.
    using Waiter = std::function<void(int seconds)>;

    // Without a transport (or waiter) the program's own are used.
    TmdbSource(const MarkerTable &markers, const QString &apiKey, Transport transport = {}, Waiter waiter = {});

    // An address for the API and a key.
    bool IsConfigured() const override;

    // The address of an API path with its parameters; with a v3 key the key is one of them.
    QString Address(const QString &path, const QList<QPair<QString, QString>> &query = {}) const;
    // The headers every request carries: JSON accepted, and the bearer token of a v4 key.
    QList<QPair<QByteArray, QByteArray>> Headers() const;

    // One answer of the API: its text, or std::nullopt with the failure in LastFailure() and
    // LastError(). A 429 is asked again once after waiting as the answer says (at most 10 s).
    std::optional<QString> Get(const QString &path, const QList<QPair<QString, QString>> &query = {});

    // Titles for a text: movies, series or both (TitleSearchKind), with the year when given.
    std::optional<QList<TIMDBMovie>> Search(const QString &text, int kind, const QString &year = QString());
    // What the database knows of an IMDb id ("tt0100001", "nm2000001").
    std::optional<TmdbFound> Find(const QString &externalId);
    // The title id of an IMDb number ("tt0133093"); empty when the database has none.
    std::optional<QString> FindTitle(const QString &imdbId);
    // The person number of an IMDb number ("nm0000206"); empty when the database has none.
    std::optional<QString> FindPerson(const QString &imdbId);
    // The picture sizes, from a copy at most a day old in the temporary folder or asked afresh;
    // the defaults when neither is at hand.
    TmdbImageSizes ImageSizes();
    // The sizes asked for: of a cover, as a medium stores it, and of a person's picture ("People
    // Image Size Y" high).
    QString CoverSize();
    QString ProfileSize();
    // Reads a title into movie: by its TmdbId, else found by its IMDb number (Id). A series queued
    // with a season gets that season's episodes in EpisodeCollection. False with the failure.
    bool ReadTitle(TIMDBMovie &movie, const TmdbTitleOptions &options);
    std::optional<TmdbPerson> ReadPerson(const QString &personId);
    // The posters of a title, in the order they are offered.
    std::optional<QList<TmdbPoster>> Posters(const QString &tmdbId, const QString &language);
    // The base address of pictures, and a picture's address at a size.
    QString ImageBase() const;
    QString PictureAddress(const QString &size, const QString &path) const;

    TmdbFailure LastFailure() const { return m_failure; }
    // What to tell the user about the last failure (a language text, with the database's own
    // message where it gave one).
    QString LastError() const { return m_error; }

private:
    void fail(TmdbFailure failure, const QString &subject, const HttpResult &result = {});

    QString m_apiKey;
    Transport m_transport;
    Waiter m_waiter;
    TmdbFailure m_failure = TmdbFailure::None;
    QString m_error;
};

// The program's transport: each request on a client prepared by ConfigureHttpClient, with events
// running while it waits.
TmdbSource::Transport TmdbHttpTransport();

// The program's reading options for a title: the user's terms, "Max Cast" (or maxCast when above
// 0), the interface language, the picture sizes and the word for a season.
TmdbTitleOptions TmdbReadingOptions(TmdbSource &source, int maxCast = 0);
// The "Options\Download" switches applied to a title the database gave (the page reader runs only
// the readers switched on); in wish-list mode only the title, trailer, theatre date and cover stay.
void ApplyDownloadSwitches(TIMDBMovie &movie, bool wantedMode);
// Reads a title with the program's options and, when "Cover Art" is on, downloads its cover into
// the temporary folder (CoverLocalFilename); the texts are cleaned for storing. False, with the
// source's failure, when nothing could be read.
bool ReadTmdbTitle(TmdbSource &source, TIMDBMovie &movie, bool wantedMode = false, int maxCast = 0);

// The Options page's "Test": one request with key (the configuration) and what came back, in the
// user's words. True when the database answered.
bool TestTmdbKey(const QString &key, QString *message);

// The movie database's logo, shipped with the user guide, and the notice its terms ask for where
// the source is named, as rich text for a label (the logo above the notice).
QString TmdbLogoFile();
QString TmdbAttributionHtml();
// Where a key is obtained.
QString TmdbKeyPageAddress();
