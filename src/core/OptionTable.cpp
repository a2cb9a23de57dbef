/*
 * Keeps one table holding every option's name, section, kind, default, range and flags, indexed by
 * the Option value, and routes all reads and writes through it. Readers check the kind and compute
 * the section, adding the database file name for per-collection options. They fall back to the
 * default for missing or out-of-range values. Secret options bypass the settings file: their
 * values go to the secret store under a name built from section and name. A value still found in
 * the file is moved there before it is read.
 */
#include "core/OptionTable.h"

#include "core/GlobalFunctions.h"
#include "core/Secrets.h"

#include <QFontDatabase>
#include <QLocale>

#include <climits>
#include <vector>

namespace {

const QString kRoot;
const QString kOptions = QStringLiteral("Options");
const QString kDownload = QStringLiteral("Options\\Download");
const QString kFont = QStringLiteral("Font\\Views");
const QString kMail = QStringLiteral("Mail");
const QString kProxy = QStringLiteral("Proxy");
const QString kBackup = QStringLiteral("Backup");
const QString kHttp = QStringLiteral("HTTP");

// The helpers fill the OptionInfo fields in declaration order. number leaves minimum and maximum
// at 0 when no range is given, which turns the range check off.
OptionInfo flag(Option id, const char *name, const QString &section, bool defaultValue)
{
    return {id, QString::fromLatin1(name), section, OptionKind::Bool, defaultValue};
}

OptionInfo number(Option id, const char *name, const QString &section, int defaultValue, int minimum = 0,
                  int maximum = 0)
{
    return {id, QString::fromLatin1(name), section, OptionKind::Integer, defaultValue, minimum, maximum};
}

OptionInfo text(Option id, const char *name, const QString &section, const QVariant &defaultValue)
{
    return {id, QString::fromLatin1(name), section, OptionKind::String, defaultValue};
}

// Applied to an entry that is already built, so the flag combines with any kind.
OptionInfo perDatabase(OptionInfo info)
{
    info.perDatabase = true;
    return info;
}

// A text option kept in the secret store.
OptionInfo secret(Option id, const char *name, const QString &section, const QVariant &defaultValue)
{
    OptionInfo info = text(id, name, section, defaultValue);
    info.secret = true;
    return info;
}

// In the order of the Option enumeration.
const std::vector<OptionInfo> &table()
{
    using O = Option;
    // Built once, on first use. Each entry's position must equal its Option value, because
    // OptionInfoOf indexes by it. The same value name may appear in two sections, as Language does
    // in the root and in Options\Download, because the key is the section and name together.
    static const std::vector<OptionInfo> options{
        text(O::Language, "Language", kRoot, QStringLiteral("english")),
        number(O::ActivePage, "ActivePage", kOptions, 0, 0, 5),
        number(O::Theme, "Theme", kOptions, 0, 0, 2),
        flag(O::DefaultCurrency, "DefaultCurrency", kOptions, true),
        text(O::CurrencyString, "CurrencyString", kOptions, QVariant()),
        flag(O::ShowSplash, "ShowSplash", kOptions, true),
        flag(O::UseAutoFormat, "Use AutoFormat", kOptions, true),
        flag(O::UseAutoCounter, "Use AutoCounter", kOptions, true),
        number(O::MinAutoCounter, "Min AutoCounter", kOptions, 1, 1, INT_MAX),
        text(O::ViewFontName, "Name", kFont, QVariant()),
        number(O::ViewFontSize, "Size", kFont, 9, 6, 22),

        text(O::MailBody, "Body", kMail, QString()),
        text(O::MailSignature, "Signature", kMail, QString()),
        flag(O::ShowRss, "ShowRSS", kOptions, true),
        text(O::RssFeed, "RssFeed", kOptions, QString()),

        text(O::ProxyIp, "IP", kProxy, QString()),
        number(O::ProxyPort, "Port", kProxy, 0),
        text(O::ProxyUserName, "UserName", kProxy, QString()),
        secret(O::ProxyPassword, "Password", kProxy, QString()),
        flag(O::UseAutoBackup, "Use AutoBackup", kOptions, false),
        perDatabase(text(O::BackupFolder, "DefaultPath", kBackup, QString())),
        perDatabase(number(O::BackupCount, "BackupCount", kBackup, 0, 1, 20)),

        flag(O::DownloadTrailer, "Trailer", kDownload, true),
        flag(O::DownloadTrivia, "Trivia", kDownload, true),
        flag(O::DownloadCoverArt, "Cover Art", kDownload, true),
        flag(O::DownloadGenres, "Genres", kDownload, true),
        flag(O::DownloadCountry, "Country", kDownload, true),
        flag(O::DownloadLanguage, "Language", kDownload, true),
        flag(O::DownloadTagline, "Tagline", kDownload, true),
        flag(O::DownloadMpaa, "MPAA", kDownload, true),
        flag(O::DownloadPlotOutline, "PlotOutline", kDownload, true),
        flag(O::DownloadPlot, "Plot", kDownload, true),
        flag(O::DownloadRuntime, "Runtime", kDownload, true),
        flag(O::DownloadRating, "Rating", kDownload, true),
        flag(O::DownloadFilmingLocations, "FilmingLocations", kDownload, true),
        flag(O::DownloadTechnicalData, "TechnicalData", kDownload, true),
        flag(O::DownloadAwards, "Awards", kDownload, true),
        flag(O::DownloadCrew, "Crew", kDownload, true),
        flag(O::DownloadCast, "Cast", kDownload, true),
        flag(O::DownloadLeadRoles, "LeadRoles", kDownload, true),
        flag(O::DownloadSoundtracks, "Soundtracks", kDownload, true),
        // The name the title reader has always read; the options dialog writes the same one.
        flag(O::DownloadTheatreDate, "Theatre Date", kDownload, true),
        flag(O::DownloadRottenTomatoes, "RottenTomatoes", kDownload, true),
        flag(O::DownloadKeywords, "Keywords", kDownload, true),
        number(O::MaxCast, "Max Cast", kDownload, 25, 5, 200),
        number(O::PeopleImageSizeY, "People Image Size Y", kDownload, 180, 180, 1200),
        // -1: the shop follows the interface language.
        number(O::AmazonSite, "Amazon Site", kOptions, -1, 0, 5),
        flag(O::ShowDownloadDebugText, "ShowDownloadDebugText", kOptions, false),

        flag(O::MovieDblClickPlay, "MovieDblClickPlay", kOptions, false),
        flag(O::SeriesDblClickPlay, "SeriesDblClickPlay", kOptions, false),
        flag(O::TranslateTexts, "TranslateTexts", kOptions, false),
        flag(O::ApplyLastWatchedToDuplicates, "ApplyLastWatchedToDuplicates", kOptions, true),
        flag(O::ColumnLines, "ColumnLines", kRoot, false),
        flag(O::UseOptimizedMode, "UseOptimizedMode", kOptions, true),
        flag(O::AlwaysPlayUsingPlaylistFile, "AlwaysPlayUsingPlaylistFile", kOptions, false),
        flag(O::UseOriginalTitleAsTitle, "UseOriginalTitleAsTitle", kOptions, false),
        flag(O::AccentInsensitivity, "AccentInsensitivity", kOptions, false),
        flag(O::OddRowColor, "OddRowColor", kOptions, false),
        flag(O::AutoUpdateLastWatchedOnPlay, "AutoUpdateLastWatchedOnPlay", kOptions, true),
        flag(O::UnicodePlaylists, "UnicodePlaylists", kOptions, false),
        flag(O::QuickAddHarddrive, "QuickAddHarddrive", kOptions, false),
        flag(O::CheckboxMultiselect, "CheckboxMultiselect", kOptions, true),
        text(O::PlaylistFormat, "PlaylistFormat", kOptions, QStringLiteral("wpl")),

        flag(O::TouchMode, "TouchMode", kOptions, false),
        flag(O::UseQuickAdd, "UseQuickAdd", kOptions, true),
        flag(O::DeleteFilesWithMovies, "DeleteFilesWithMovies", kOptions, false),
        secret(O::OpenMovieDataApiKey, "OpenMovieDataApiKey", kOptions, QString()),
        secret(O::TmdbApiKey, "TmdbApiKey", kOptions, QString()),
        text(O::DownloadSource, "Source", kDownload, QStringLiteral("imdb")),

        number(O::HttpTimeout, "Timeout", kHttp, 10000),
        number(O::HttpDeadline, "Deadline", kHttp, 60000),
        number(O::HttpMaxBodySize, "MaxBodySize", kHttp, 32768),
    };
    return options;
}

// Q_ASSERT is compiled out of release builds, where a read of the wrong kind goes through
// unchecked.
const OptionInfo &checked(Option id, OptionKind kind)
{
    const OptionInfo &info = OptionInfoOf(id);
    Q_ASSERT(info.kind == kind);
    return info;
}

// A secret option's value still in the settings file goes to the secret store and leaves the file;
// false when it is still there (the store refused it). Stored first, then removed, and an empty
// value removes nothing from the store: two programs starting at once, one reading what the other
// has just removed, lose nothing.
bool moveToSecretStore(const OptionInfo &info)
{
    // Nothing in the file counts as already moved.
    if (!SettingExists(info.name, info.section))
        return true;
    const QString value = ReadSettingString(info.name, info.section);
    if (!value.isEmpty() && !WriteSecret(OptionSecretName(info.id), value))
        return false;
    // The file entry is removed only after the store has accepted the value, or when the value was
    // empty.
    return DeleteSetting(info.name, info.section);
}

} // namespace

std::span<const OptionInfo> AllOptions()
{
    return table();
}

const OptionInfo &OptionInfoOf(Option id)
{
    // at() throws std::out_of_range for a value past the table's end. The assert catches, in debug
    // builds, a table that is out of step with the enumeration.
    const OptionInfo &info = table().at(static_cast<size_t>(id));
    Q_ASSERT(info.id == id);
    return info;
}

QString OptionSection(Option id, const QString &databaseFileName)
{
    const OptionInfo &info = OptionInfoOf(id);
    // A database file name must be given for per-collection options and only for them. Example:
    // BackupCount with "movies.db" lives in section "Backup\movies.db".
    Q_ASSERT(info.perDatabase != databaseFileName.isEmpty());
    return info.perDatabase ? info.section + QLatin1Char('\\') + databaseFileName : info.section;
}

QVariant OptionDefault(Option id)
{
    const OptionInfo &info = OptionInfoOf(id);
    if (!info.defaultValue.isNull())
        return info.defaultValue;
    // CurrencyString falls back to the locale's currency symbol, and any other null default to the
    // family of the system's general font.
    if (id == Option::CurrencyString)
        return QLocale().currencySymbol(QLocale::CurrencySymbol);
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

bool ReadOptionBool(Option id, const QString &databaseFileName)
{
    const OptionInfo &info = checked(id, OptionKind::Bool);
    return ReadSettingBoolLenient(info.name, OptionSection(id, databaseFileName), OptionDefault(id).toBool());
}

int ReadOptionInteger(Option id, const QString &databaseFileName)
{
    const OptionInfo &info = checked(id, OptionKind::Integer);
    // The range check applies only when minimum < maximum, so options with both at 0 (ProxyPort,
    // the HTTP limits) accept any stored integer. Example: ViewFontSize stored as 30 lies outside
    // 6..22 and reads as 9. AmazonSite stored as 7 reads as -1, its default, even though -1 itself
    // lies outside 0..5.
    const int fallback = OptionDefault(id).toInt();
    const int value = ReadSettingIntegerLenient(info.name, OptionSection(id, databaseFileName), fallback);
    // A value outside the option's range was not written by the program: the default stands.
    if (info.minimum < info.maximum && (value < info.minimum || value > info.maximum))
        return fallback;
    return value;
}

QString ReadOptionString(Option id, const QString &databaseFileName)
{
    const OptionInfo &info = checked(id, OptionKind::String);
    if (info.secret) {
        // When the move fails, the value still sits in the settings file and is read from there.
        // Secret options have no per-collection section, so info.section is used directly.
        if (!moveToSecretStore(info))
            return ReadSettingString(info.name, info.section, OptionDefault(id).toString());
        const QString value = ReadSecret(OptionSecretName(id));
        // An empty or absent secret reads as the default.
        return value.isEmpty() ? OptionDefault(id).toString() : value;
    }
    return ReadSettingStringLenient(info.name, OptionSection(id, databaseFileName), OptionDefault(id).toString());
}

bool WriteOptionBool(Option id, bool value, const QString &databaseFileName)
{
    return WriteSettingBool(checked(id, OptionKind::Bool).name, OptionSection(id, databaseFileName), value);
}

bool WriteOptionInteger(Option id, int value, const QString &databaseFileName)
{
    return WriteSettingInteger(checked(id, OptionKind::Integer).name, OptionSection(id, databaseFileName), value);
}

bool WriteOptionString(Option id, const QString &value, const QString &databaseFileName)
{
    const OptionInfo &info = checked(id, OptionKind::String);
    // The && keeps the file entry when the store refuses the value, so the value is not lost.
    if (info.secret)
        return WriteSecret(OptionSecretName(id), value) && DeleteSetting(info.name, info.section);
    return WriteSettingString(info.name, OptionSection(id, databaseFileName), value);
}

bool OptionExists(Option id, const QString &databaseFileName)
{
    const OptionInfo &info = OptionInfoOf(id);
    // A secret counts as stored while it is still in the file or is non-empty in the store; an
    // empty secret counts as absent.
    if (info.secret)
        return SettingExists(info.name, info.section) || !ReadSecret(OptionSecretName(id)).isEmpty();
    return SettingExists(info.name, OptionSection(id, databaseFileName));
}

bool DeleteOptionSection(const QString &section)
{
    bool removed = true;
    // Secrets are cleared by writing an empty value. WriteSecret comes before && removed, so each
    // secret is still cleared after an earlier failure, and the section itself is deleted whatever
    // their outcome.
    for (const OptionInfo &info : table()) {
        if (info.secret && info.section == section)
            removed = WriteSecret(OptionSecretName(info.id), QString()) && removed;
    }
    return DeleteSettingSection(section) && removed;
}

QString OptionSecretName(Option id)
{
    const OptionInfo &info = OptionInfoOf(id);
    Q_ASSERT(info.secret && !info.perDatabase);
    // Backslashes become slashes: section "Proxy" and name "Password" give "Proxy/Password".
    return QString(info.section).replace(QLatin1Char('\\'), QLatin1Char('/')) + QLatin1Char('/') + info.name;
}

void MoveSecretOptionsToStore()
{
    for (const OptionInfo &info : table()) {
        // Failures are ignored here. Such a value stays in the file, and ReadOptionString reads it
        // from there until a later move succeeds.
        if (info.secret)
            moveToSecretStore(info);
    }
}
