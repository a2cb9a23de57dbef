#pragma once

#include <QString>
#include <QVariant>

#include <span>

// The program's options: for each its value name, settings section, kind, default and the range the
// options dialog offers. Every reader and writer of an option goes through this table, so that an
// option's place and default exist once. A value that is missing, stored with another kind, or
// outside the option's range reads as the option's default.
//
// A secret option (a key, a password) is kept in the secret store instead of the settings file,
// under its section and name; a value still found in the settings file, where older versions kept
// it, moves to the secret store when it is first read.

enum class OptionKind { Bool, Integer, String };

enum class Option {
    // Options dialog, page "Popular".
    Language,
    ActivePage,
    Theme,
    DefaultCurrency,
    CurrencyString,
    ShowSplash,
    UseAutoFormat,
    UseAutoCounter,
    MinAutoCounter,
    ViewFontName,
    ViewFontSize,
    // Page "Email / Web".
    MailBody,
    MailSignature,
    ShowRss,
    RssFeed,
    // Page "Proxy / Backup".
    ProxyIp,
    ProxyPort,
    ProxyUserName,
    ProxyPassword,
    UseAutoBackup,
    BackupFolder,
    BackupCount,
    // Page "Downloading".
    DownloadTrailer,
    DownloadTrivia,
    DownloadCoverArt,
    DownloadGenres,
    DownloadCountry,
    DownloadLanguage,
    DownloadTagline,
    DownloadMpaa,
    DownloadPlotOutline,
    DownloadPlot,
    DownloadRuntime,
    DownloadRating,
    DownloadFilmingLocations,
    DownloadTechnicalData,
    DownloadAwards,
    DownloadCrew,
    DownloadCast,
    DownloadLeadRoles,
    DownloadSoundtracks,
    DownloadTheatreDate,
    DownloadRottenTomatoes,
    DownloadKeywords,
    MaxCast,
    PeopleImageSizeY,
    AmazonSite,
    ShowDownloadDebugText,
    // Page "Advanced".
    MovieDblClickPlay,
    SeriesDblClickPlay,
    TranslateTexts,
    ApplyLastWatchedToDuplicates,
    ColumnLines,
    UseOptimizedMode,
    AlwaysPlayUsingPlaylistFile,
    UseOriginalTitleAsTitle,
    AccentInsensitivity,
    OddRowColor,
    AutoUpdateLastWatchedOnPlay,
    UnicodePlaylists,
    QuickAddHarddrive,
    CheckboxMultiselect,
    PlaylistFormat,
    // Kept in "Options" but set elsewhere than the options dialog.
    TouchMode,
    UseQuickAdd,
    DeleteFilesWithMovies,
    // The user's own key for the open movie data service; reelnest-cli api-key sets it too.
    OpenMovieDataApiKey,
    // The user's own key for the movie database (a v3 API key or a v4 read access token).
    TmdbApiKey,
    // Where titles, people and covers come from: "imdb" (the title site's pages) or "tmdb".
    DownloadSource,
    // Kept in "HTTP", edited by hand: limits of every request (milliseconds, milliseconds, kilobytes).
    HttpTimeout,
    HttpDeadline,
    HttpMaxBodySize,
};

struct OptionInfo
{
    Option id;
    QString name;
    QString section; // blank: the root
    OptionKind kind;
    // The default; a null value means the system's own (currency symbol, interface font).
    QVariant defaultValue;
    // The range the options dialog offers; both 0 when it gives none.
    int minimum = 0;
    int maximum = 0;
    // Kept per collection: the section is followed by "\" and the database file name.
    bool perDatabase = false;
    // Kept in the secret store (a text option).
    bool secret = false;
};

std::span<const OptionInfo> AllOptions();
const OptionInfo &OptionInfoOf(Option id);
// The option's section; for an option kept per collection, that of the database file name.
QString OptionSection(Option id, const QString &databaseFileName = QString());
QVariant OptionDefault(Option id);

bool ReadOptionBool(Option id, const QString &databaseFileName = QString());
int ReadOptionInteger(Option id, const QString &databaseFileName = QString());
QString ReadOptionString(Option id, const QString &databaseFileName = QString());
bool WriteOptionBool(Option id, bool value, const QString &databaseFileName = QString());
bool WriteOptionInteger(Option id, int value, const QString &databaseFileName = QString());
bool WriteOptionString(Option id, const QString &value, const QString &databaseFileName = QString());
// Whether a value is stored at all (some options act differently before they are first set).
bool OptionExists(Option id, const QString &databaseFileName = QString());
// Deletes a settings section with the secrets of its options.
bool DeleteOptionSection(const QString &section);

// The name of a secret option in the secret store.
QString OptionSecretName(Option id);
// Moves the secret options still in the settings file to the secret store; at every start, so that
// a value put there by hand or by an older version does not stay readable by others.
void MoveSecretOptionsToStore();
