/*
 * Keeps the program's table of definitions, values keyed by DefKey, loaded from an enciphered text
 * file, and keeps that file current from an update server. LoadDefinitions makes sure a working
 * copy exists in the temp folder, copying the installed one on first use. LoadDefinitionsFile
 * reads the lines, deciphers each one with DecryptStr and, if any line starts with a known "NAME="
 * key, fills the shared table through ApplyDefinitionLines, using built-in defaults for keys the
 * file lacks. CheckForUpdates runs at most once a day unless forced, may raise the update notice,
 * and downloads and reloads a newer file. StartDefinitions loads, then runs the due check.
 */
#include "online/IMDBConstantsUnit.h"

#include "core/GlobalFunctions.h"
#include "core/OutputFiles.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "online/DefinitionsCipher.h"
#include "online/IMDBHelperClassUnit.h"
#include "online/UpdateServer.h"

#include <QDate>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

#include <algorithm>
#include <array>

// showUpdateNotice calls this when it is set; when it is empty the notice is only stored.
std::function<void(const UpdateNotice &)> OnUpdateNotice;

namespace {

constexpr int kKeyCount = static_cast<int>(DefKey::Count);

// The names are built from RN_DEFINITION_KEYS in DefKey order, so index i names DefKey i. The "="
// appended to each name keeps a key from matching a longer name that starts with it.
const std::array<const char *, kKeyCount> &keyNames()
{
    static const std::array<const char *, kKeyCount> names = {
#define RN_DEFINITION_NAME(name) #name "=",
        RN_DEFINITION_KEYS(RN_DEFINITION_NAME)
#undef RN_DEFINITION_NAME
    };
    return names;
}

MarkerTable &table()
{
    static MarkerTable values;
    return values;
}

UpdateNotice &notice()
{
    static UpdateNotice current;
    return current;
}

const QString kFileName = QStringLiteral("mdd2e.txt");
// A definitions file of this many lines or fewer is no definitions file.
constexpr int kMinimumLines = 60;

bool readLines(const QString &path, QStringList *lines, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot open file \"%1\": %2").arg(path, file.errorString());
        return false;
    }
    // The file is read as UTF-8 and split at \n. One trailing empty line and each line's final \r
    // are dropped, so "a\r\nb\r\n" gives ["a", "b"].
    const QString content = QString::fromUtf8(file.readAll());
    *lines = content.split(QLatin1Char('\n'));
    // A final line break does not start another line.
    if (!lines->isEmpty() && lines->last().isEmpty())
        lines->removeLast();
    for (QString &line : *lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return true;
}

int toNumber(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // Empty or unreadable text gives 0, which callers treat as no version.
    return ok ? value : 0;
}

bool checkIsDue()
{
    try {
        const QDateTime last = ReadSettingDate(QStringLiteral("LastUpdateCheck"), QString());
        // A check is due when none was ever made (a zero date) or the last one was on an earlier
        // day; a failing settings read counts as not due.
        return IsZeroDate(last) || QDate::currentDate() > last.date();
    } catch (const std::exception &) {
        return false;
    }
}

void showUpdateNotice()
{
    UpdateNotice &current = notice();
    // The notice is stored before the callback runs, so CurrentUpdateNotice holds it even when no
    // callback is set.
    current.shown = true;
    current.text = GetText(Txt::UpdateAvailable);
    current.url = Definition(DefKey::APP_PRO_DOWNLOAD);
    if (OnUpdateNotice)
        OnUpdateNotice(current);
}

// A page served in place of the file (an error page, a portal) has enough lines too; only a file
// that deciphers to a definitions version may replace the working copy.
bool holdsDefinitions(const QStringList &lines)
{
    QStringList plain;
    for (const QString &line : lines)
        plain << DecryptStr(line);
    return toNumber(GetDefinitionValue(DefinitionKeyText(DefKey::IMDB_DEFINITIONS_VERSION), plain)) > 0;
}

// Replaces the working copy by a newer file from the update server.
void downloadDefinitions(const UpdateServer &server)
{
    const QString temp = GetTempFolder() + QStringLiteral("mdd2e.temp");
    // A stale temporary file is removed first so that it cannot pass for a fresh download when
    // DownloadToFile fails.
    QFile::remove(temp);
    DownloadToFile(server.DefinitionsAddress(), temp);
    if (!QFileInfo::exists(temp))
        return;
    QStringList lines;
    if (!readLines(temp, &lines, nullptr))
        return;
    // Both tests must pass: more than 60 lines, and a positive definitions version once
    // deciphered.
    if (lines.size() > kMinimumLines && holdsDefinitions(lines)) {
        // Written whole or not at all: the working copy is what every page fetch reads.
        QSaveFile out(DefinitionsWorkingCopyPath());
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            QTextStream stream(&out);
            for (const QString &line : lines)
                stream << line << "\r\n";
            stream.flush();
            if (out.commit())
                QFile::remove(temp);
        }
    }
    // The table is reloaded from the working copy whether or not the new file was taken.
    LoadDefinitions();
}

} // namespace

QString DefinitionKeyText(DefKey key)
{
    // at() throws for an index out of range, such as DefKey::Count.
    return QLatin1String(keyNames().at(static_cast<size_t>(key)));
}

const MarkerTable &Definitions()
{
    return table();
}

QString Definition(DefKey key)
{
    return table()[key];
}

QStringList DefinitionTableLines()
{
    QStringList lines;
    for (int i = 0; i < kKeyCount; ++i)
        lines << QLatin1String(keyNames().at(i)) + table()[static_cast<DefKey>(i)];
    return lines;
}

QString GetDefinitionValue(const QString &key, const QStringList &decipheredLines)
{
    if (key.isEmpty())
        return QString();
    for (const QString &line : decipheredLines) {
        // The first line with the key wins, and later duplicates are ignored. The value after the
        // key is trimmed.
        if (line.startsWith(key))
            return TrimText(line.mid(key.size()));
    }
    return QString();
}

QString DefinitionDefault(DefKey key)
{
    // Only three keys have built-in values; every other key defaults to empty.
    switch (key) {
    case DefKey::TMDB_API_URL:
        return QStringLiteral("https://api.themoviedb.org/3/");
    case DefKey::TMDB_IMAGE_URL:
        return QStringLiteral("https://image.tmdb.org/t/p/");
    case DefKey::UPC_API_URL:
        return QStringLiteral("https://api.upcitemdb.com/prod/trial/lookup?upc=%s");
    default:
        return QString();
    }
}

void ApplyDefinitionLines(const QStringList &decipheredLines)
{
    for (int i = 0; i < kKeyCount; ++i) {
        const QLatin1String key(keyNames().at(i));
        // named tells a key present with an empty value, which keeps that empty value, from an
        // absent key, which takes the default.
        const bool named = std::any_of(decipheredLines.cbegin(), decipheredLines.cend(),
                                       [&key](const QString &line) { return line.startsWith(key); });
        table().set(static_cast<DefKey>(i),
                    named ? GetDefinitionValue(key, decipheredLines) : DefinitionDefault(static_cast<DefKey>(i)));
    }
}

void ClearDefinitions()
{
    table() = MarkerTable();
}

QString DefinitionsWorkingCopyPath()
{
    return GetTempFolder() + kFileName;
}

QString DefinitionsInstalledCopyPath()
{
    return GetProgramFolder() + QLatin1Char('/') + kFileName;
}

bool LoadDefinitions(QString *error)
{
    const QString working = DefinitionsWorkingCopyPath();
    if (!QFileInfo::exists(working)) {
        const QString installed = DefinitionsInstalledCopyPath();
        if (!QFileInfo::exists(installed)) {
            ClearDefinitions();
            if (error)
                *error = QStringLiteral("Cannot open the definitions file \"%1\": it does not exist, and there is "
                                        "no installed copy \"%2\" to start from.")
                             .arg(working, installed);
            return false;
        }
        // Through a temporary file renamed into place: several processes starting at once on a
        // fresh account each make the copy, and none of them reads or removes another's half.
        QFile source(installed);
        QString reason;
        // When the open fails, reason stays empty and the message falls back to the source's own
        // error text.
        if (!source.open(QIODevice::ReadOnly) || !WriteWholeFile(working, source.readAll(), &reason)) {
            ClearDefinitions();
            if (error)
                *error = QStringLiteral("Cannot copy the definitions file \"%1\" to \"%2\". %3")
                             .arg(installed, working, reason.isEmpty() ? source.errorString() : reason);
            return false;
        }
    }
    return LoadDefinitionsFile(working, error);
}

bool LoadDefinitionsFile(const QString &path, QString *error)
{
    QStringList lines;
    if (!readLines(path, &lines, error)) {
        ClearDefinitions();
        return false;
    }
    // Each line is deciphered in place before the key search.
    for (QString &line : lines)
        line = DecryptStr(line);
    // Not one line the program knows: a file of another kind, not enciphered, or enciphered with
    // another key. The definitions in use stay, and the caller learns why.
    const bool holdsADefinition = std::any_of(lines.cbegin(), lines.cend(), [](const QString &line) {
        return std::any_of(keyNames().cbegin(), keyNames().cend(),
                           [&line](const char *key) { return line.startsWith(QLatin1String(key)); });
    });
    // A read failure clears the table, but a file with no known key leaves the table as it was.
    if (!holdsADefinition) {
        if (error)
            *error = QStringLiteral("The definitions file \"%1\" holds no definition this program knows: it is "
                                    "damaged, or it is not enciphered for this program.")
                         .arg(QDir::toNativeSeparators(path));
        return false;
    }
    ApplyDefinitionLines(lines);
    return true;
}

int DefinitionsVersion()
{
    return toNumber(Definition(DefKey::IMDB_DEFINITIONS_VERSION));
}

QString DefinitionsVersionLabel()
{
    // A version of 45 gives "MDD File version 2.45".
    return QStringLiteral("MDD File version 2.") + QString::number(DefinitionsVersion());
}

QUrl UpdatePageAddress(const QString &named)
{
    // Only a strictly parsed https address with a host and no user info is accepted; anything else
    // gives an empty QUrl.
    const QUrl address(named.trimmed(), QUrl::StrictMode);
    if (!address.isValid() || address.scheme() != QLatin1String("https") || address.host().isEmpty() ||
        !address.userInfo().isEmpty())
        return QUrl();
    return address;
}

QString UpdateServerAddress()
{
    QString server = ReadSettingString(QStringLiteral("UpdateServer"), QString()).trimmed();
    while (server.endsWith(QLatin1Char('/')))
        server.chop(1);
    return server;
}

quint16 ProgramBuildNumber()
{
    return static_cast<quint16>(REELNEST_BUILD_NUMBER);
}

const UpdateNotice &CurrentUpdateNotice()
{
    return notice();
}

void CheckForUpdates(bool force)
{
    // A forced check skips the due test and never shows the update notice.
    if (!force && !checkIsDue())
        return;

    const UpdateServer server(UpdateServerAddress(), Definitions(), SilentFetcher());
    // Nothing is done when the server gives no version. The date is still written below, so a
    // failed check is not retried on the same day.
    if (const std::optional<int> latest = server.LatestDefinitionsVersion()) {
        if (!force && ProgramBuildNumber() < toNumber(Definition(DefKey::APP_LATEST_BUILD)))
            showUpdateNotice();
        if (*latest > DefinitionsVersion())
            downloadDefinitions(server);
    }
    // The date is stored as midnight of today, and checkIsDue compares only dates.
    WriteSettingDate(QStringLiteral("LastUpdateCheck"), QString(), QDateTime(QDate::currentDate(), QTime(0, 0)));
}

void StartDefinitions()
{
    QString error;
    // The update check runs even after a failed load. With no definitions the version reads 0, so
    // any positive server version starts a download.
    if (!LoadDefinitions(&error))
        userInterface().showApplicationError(error);
    CheckForUpdates(false);
}
