#include "core/GlobalFunctions.h"

#include "core/LanguageTexts.h"
#include "core/OptionTable.h"
#include "core/OutputFiles.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

const QString kOrganization = QStringLiteral("Virelon");
const QString kApplication = QStringLiteral("Reelnest");

// "Options\Download" becomes the group "Options/Download"; blank is the root.
QString settingsGroup(const QString &section)
{
    QString group = section.trimmed();
    group.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (group.endsWith(QLatin1Char('/')))
        group.chop(1);
    return group;
}

class SettingsKey
{
public:
    explicit SettingsKey(const QString &section)
        : m_store(kOrganization, kApplication)
    {
        const QString group = settingsGroup(section);
        if (!group.isEmpty())
            m_store.beginGroup(group);
    }
    QSettings &operator*() { return m_store; }
    QSettings *operator->() { return &m_store; }

    bool write(const QString &name, const QVariant &value)
    {
        if (!m_store.isWritable())
            return false;
        // Each write rewrites and syncs the whole file: a value already stored costs nothing.
        if (m_store.contains(name) && m_store.value(name) == value)
            return true;
        m_store.setValue(name, value);
        m_store.sync();
        return m_store.status() == QSettings::NoError;
    }

private:
    QSettings m_store;
};

// The text of a stored value. The native store gives text (INI) or numbers (registry); an INI
// value typed with unquoted commas comes back as a list, which is the text it was typed as.
std::optional<QString> storedText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QStringList:
        return value.toStringList().join(QStringLiteral(", "));
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
        return value.toString();
    default:
        return std::nullopt;
    }
}

// A whole number that fits 32 bits; anything else (text, fractions, overflow) is no integer.
std::optional<int> storedInteger(const QVariant &value)
{
    const std::optional<QString> text = storedText(value);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const int result = text->trimmed().toInt(&ok);
    return ok ? std::optional<int>(result) : std::nullopt;
}

// Booleans are stored as 0 and 1; the words Qt writes for them count too.
std::optional<bool> storedBool(const QVariant &value)
{
    const std::optional<QString> text = storedText(value);
    if (text) {
        const QString word = text->trimmed().toLower();
        if (word == QLatin1String("true"))
            return true;
        if (word == QLatin1String("false"))
            return false;
    }
    const std::optional<int> number = storedInteger(value);
    return number ? std::optional<bool>(*number != 0) : std::nullopt;
}

// A day count of a date between the years 1 and 9999; beyond that no date exists to return.
std::optional<double> storedDayCount(const QVariant &value)
{
    const std::optional<QString> text = storedText(value);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double days = text->trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(days) || days < -693594 || days > 2958466)
        return std::nullopt;
    return days;
}

// Says once per setting and process that a stored value was not usable.
void reportUnusableSetting(const QString &name, const QString &section, const QVariant &value, const char *kind,
                           const QString &defaultText)
{
    static QSet<QString> reported;
    const QString key = settingsGroup(section) + QLatin1Char('/') + name;
    if (reported.contains(key))
        return;
    reported.insert(key);
    qWarning().noquote() << QStringLiteral("The setting \"%1\" in \"%2\" holds \"%3\", which is not %4; %5 is used "
                                           "instead.")
                                .arg(name, settingsGroup(section), storedText(value).value_or(value.typeName()),
                                     QLatin1String(kind), defaultText);
}

QString composedDataFolder(const QString &subFolder, const QString &networkFallback)
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString composed = base + QStringLiteral("/Reelnest/") + subFolder + QLatin1Char('/');
#ifdef Q_OS_WIN
    // The application data folder on a network share cannot hold databases.
    if (QDir::toNativeSeparators(composed).startsWith(QStringLiteral("\\\\"))) {
        QDir().mkpath(networkFallback);
        return networkFallback;
    }
#else
    Q_UNUSED(networkFallback);
#endif
    return composed;
}

QString withTrailingSlash(QString path)
{
    if (!path.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('\\')))
        path += QLatin1Char('/');
    return path;
}

QString languageFileProblem()
{
    return QStringLiteral("There is a problem with your language file. Please contact technical support");
}

QString timeSeparator()
{
    // Called for every running time a list shows: plain scanning, no pattern to build.
    const QString format = QLocale().timeFormat(QLocale::ShortFormat);
    const auto isHour = [](QChar c) { return c == QLatin1Char('h') || c == QLatin1Char('H'); };
    const auto hour = std::find_if(format.cbegin(), format.cend(), isHour);
    const auto after = std::find_if_not(hour, format.cend(), isHour);
    return hour != format.cend() && after != format.cend() ? QString(*after) : QStringLiteral(":");
}

} // namespace

QString ReadSettingString(const QString &name, const QString &section, const QString &defaultValue)
{
    SettingsKey key(section);
    if (!key->contains(name))
        return defaultValue;
    const QVariant value = key->value(name);
    const std::optional<QString> text = storedText(value);
    if (!text)
        reportUnusableSetting(name, section, value, "a text", QStringLiteral("\"") + defaultValue + QLatin1Char('"'));
    return text.value_or(defaultValue);
}

int ReadSettingInteger(const QString &name, const QString &section, int defaultValue)
{
    SettingsKey key(section);
    if (!key->contains(name))
        return defaultValue;
    const QVariant value = key->value(name);
    const std::optional<int> number = storedInteger(value);
    if (!number)
        reportUnusableSetting(name, section, value, "a whole number of 32 bits", QString::number(defaultValue));
    return number.value_or(defaultValue);
}

bool ReadSettingBool(const QString &name, const QString &section, bool defaultValue)
{
    SettingsKey key(section);
    if (!key->contains(name))
        return defaultValue;
    const QVariant value = key->value(name);
    const std::optional<bool> flag = storedBool(value);
    if (!flag)
        reportUnusableSetting(name, section, value, "0 or 1", QString::number(defaultValue ? 1 : 0));
    return flag.value_or(defaultValue);
}

QDateTime ReadSettingDate(const QString &name, const QString &section)
{
    SettingsKey key(section);
    if (!key->contains(name))
        return ZeroDateTime();
    const QVariant value = key->value(name);
    const std::optional<double> days = storedDayCount(value);
    if (!days)
        reportUnusableSetting(name, section, value, "a day count", QStringLiteral("the empty date"));
    return DayCountToDateTime(days.value_or(0));
}

bool WriteSettingString(const QString &name, const QString &section, const QString &value)
{
    return SettingsKey(section).write(name, value);
}

bool WriteSettingInteger(const QString &name, const QString &section, int value)
{
    return SettingsKey(section).write(name, value);
}

bool WriteSettingBool(const QString &name, const QString &section, bool value)
{
    return SettingsKey(section).write(name, value ? 1 : 0);
}

bool WriteSettingDate(const QString &name, const QString &section, const QDateTime &value)
{
    return SettingsKey(section).write(name, QString::number(DateTimeToDayCount(value), 'g', 17));
}

bool DeleteSettingSection(const QString &section)
{
    const QString group = settingsGroup(section);
    // Deleting the root would wipe every setting of the program.
    if (group.isEmpty())
        return false;
    SettingsKey key(section);
    if (key->childKeys().isEmpty() && key->childGroups().isEmpty())
        return false;
    if (!key->isWritable())
        return false;
    key->remove(QString());
    key->sync();
    return key->status() == QSettings::NoError;
}

bool DeleteSetting(const QString &name, const QString &section)
{
    SettingsKey key(section);
    if (!key->contains(name))
        return true;
    if (!key->isWritable())
        return false;
    key->remove(name);
    key->sync();
    return key->status() == QSettings::NoError;
}

bool SettingExists(const QString &name, const QString &section)
{
    return SettingsKey(section)->contains(name);
}

QDateTime ZeroDateTime()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

bool IsZeroDate(const QDateTime &value)
{
    return !value.isValid() || value == ZeroDateTime();
}

double DateTimeToDayCount(const QDateTime &value)
{
    if (!value.isValid())
        return 0;
    const qint64 days = ZeroDateTime().date().daysTo(value.date());
    const double fraction = value.time().msecsSinceStartOfDay() / 86400000.0;
    return days + fraction;
}

QDateTime DayCountToDateTime(double days)
{
    const double whole = std::floor(days);
    const QDate date = ZeroDateTime().date().addDays(static_cast<qint64>(whole));
    const int msecs = static_cast<int>(std::llround((days - whole) * 86400000.0));
    return QDateTime(date, QTime(0, 0)).addMSecs(msecs);
}

QString GetDatabaseFolder()
{
    return composedDataFolder(QStringLiteral("DB"), QStringLiteral("c:/db/"));
}

QString GetReportsFolder()
{
    if (SettingExists(QStringLiteral("ReportsFolder"), QString())) {
        const QString folder = ReadSettingString(QStringLiteral("ReportsFolder"), QString());
        if (!folder.trimmed().isEmpty() && QFileInfo(folder).isDir())
            return withTrailingSlash(folder);
    }
    return composedDataFolder(QStringLiteral("Reports"), QStringLiteral("c:/db/reelnest reports/"));
}

QString GetTempFolder()
{
    return composedDataFolder(QStringLiteral("Temp"), QStringLiteral("c:/temp/"));
}

QString GetProgramFolder()
{
    const QString overridden = qEnvironmentVariable("REELNEST_PROGRAM_FOLDER");
    if (!overridden.isEmpty())
        return QDir::cleanPath(overridden);
    const QString executableFolder = QCoreApplication::applicationDirPath();
    if (QFileInfo(executableFolder + QStringLiteral("/language")).isDir())
        return executableFolder;
    return QDir::cleanPath(executableFolder + QStringLiteral("/../share/reelnest"));
}

void ForceDataFolders()
{
    QDir().mkpath(GetTempFolder());
    QDir().mkpath(GetDatabaseFolder());
    QDir().mkpath(GetReportsFolder());
}

QString GetText(int n)
{
    QString text;
    if (!LanguageTexts::instance().text(n, &text)) {
        userInterface().showMessage(MessageKind::Information, languageFileProblem(), MessageButtons::Ok);
        return QString();
    }
    return text;
}

QString GetTextWithArg(int n, const QString &value)
{
    return GetTextWithArgs(n, {value});
}

QString GetTextWithArgs(int n, const QStringList &values)
{
    QString text = GetText(n);
    qsizetype from = 0;
    for (const QString &value : values) {
        const qsizetype at = text.indexOf(QStringLiteral("%s"), from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        // The value goes in after the marker, then the marker goes: a "%s" in a value stays.
        text.insert(at + 2, value);
        text.remove(at, 2);
        from = at + value.size();
    }
    return text;
}

QString ErrorBoxText(const QString &problem, const QString &solution, const QString &detail)
{
    QStringList lines{GetText(Txt::ErrorHeading), QString()};
    if (!problem.trimmed().isEmpty()) {
        lines << GetText(Txt::ErrorProblem) + QLatin1Char(':') << problem << QString();
        if (!solution.trimmed().isEmpty())
            lines << GetText(Txt::ErrorSolution) + QLatin1Char(':') << solution << QString();
    }
    lines << GetText(Txt::ErrorDetail) + QLatin1Char(':') << detail;
    return lines.join(QLatin1Char('\n'));
}

bool ShowErrorBox(const QString &problem, const QString &solution, const QString &detail)
{
    UserInterface &ui = userInterface();
    ui.setBusyCursor(false);
    const MessageButtons buttons = problem.trimmed().isEmpty() ? MessageButtons::AbortRetry : MessageButtons::Ok;
    ui.showErrorBox(problem, solution, detail, buttons);
    return true;
}

void ShowWait(const QString &message, int maxProgress)
{
    userInterface().showWait(message, maxProgress);
}

void SetWaitProgress(int position)
{
    userInterface().setWaitProgress(position);
}

void HideWait()
{
    userInterface().hideWait();
}

QString FormatFileSize(qint64 bytes)
{
    const QLocale locale;
    if (bytes == 0)
        return QString();
    if (bytes < 1024)
        return locale.toString(bytes) + QStringLiteral(" b");
    if (bytes < 102400)
        return locale.toString(bytes / 1024.0, 'f', 1) + QStringLiteral(" kb");
    if (bytes >= 1024000000LL)
        return locale.toString(bytes / 1.024e9, 'f', 1) + QStringLiteral(" GB");
    return locale.toString(bytes / 1024000.0, 'f', 1) + QStringLiteral(" MB");
}

QString FormatMinutes(int minutes, bool longForm)
{
    if (minutes <= 0)
        return QString();
    const int hours = minutes / 60;
    const int rest = minutes - 60 * hours;
    if (longForm)
        return QStringLiteral("%1 %2 %3 %4")
            .arg(hours)
            .arg(GetText(Txt::HoursShort))
            .arg(rest)
            .arg(GetText(Txt::MinutesShort));
    return QString::number(hours) + timeSeparator() + QStringLiteral("%1").arg(rest, 2, 10, QLatin1Char('0'));
}

bool IsCapitalizeSeparator(QChar ch)
{
    static const QString separators = QStringLiteral(" (\".,/-:&\\");
    return separators.contains(ch);
}

QString CapitalizeWords(const QString &text)
{
    QString result = text;
    for (qsizetype i = 0; i < result.size(); ++i) {
        if (i == 0 || IsCapitalizeSeparator(result.at(i - 1)))
            result[i] = result.at(i).toUpper();
    }
    return result;
}

QChar AutoCapitalizeChar(const QString &text, QChar ch, int position, bool autoFormat)
{
    if (!autoFormat)
        return ch;
    if (position > 0 && position <= text.size() && !IsCapitalizeSeparator(text.at(position - 1)))
        return ch;
    if (ch >= QLatin1Char('a') && ch <= QLatin1Char('z'))
        return ch.toUpper();
    return ch;
}

bool IsNumber(const QString &text)
{
    bool ok = false;
    QLocale().toDouble(text.trimmed(), &ok);
    return ok;
}

QString KeepAlphanumerics(const QString &text)
{
    QString result;
    for (const QChar c : text) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
            (c >= QLatin1Char('a') && c <= QLatin1Char('z')))
            result += c;
    }
    return result;
}

QCollator &TextCollator()
{
    static QCollator collator = [] {
        // The C locale's collator compares code points and knows no numeric mode.
        QCollator c(QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale());
        c.setCaseSensitivity(Qt::CaseInsensitive);
        c.setNumericMode(true);
        return c;
    }();
    return collator;
}

QString FirstCharacters(const QString &text, int maxLength)
{
    qsizetype end = 0;
    for (int count = 0; end < text.size() && count < maxLength; ++count) {
        if (text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate())
            end += 2;
        else
            ++end;
    }
    return text.left(end);
}

QString PrintableText(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() != QChar::Other_Control || c == QLatin1Char('\n') || c == QLatin1Char('\t'))
            result += c;
    }
    return result;
}

bool CopyFileContents(const QString &source, const QString &destination)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly) || !OutputFileRefusal(destination).isEmpty())
        return false;
    QSaveFile out(destination);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if ((chunk.isEmpty() && in.error() != QFile::NoError) || out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            return false;
        }
    }
    return CommitWholeFile(out);
}

bool DeleteToRecycleBin(const QString &path)
{
    if (!QFileInfo::exists(path))
        return false;
    return QFile::moveToTrash(path);
}

QString GetViewFontName()
{
    return ReadOptionString(Option::ViewFontName);
}

int GetViewFontSize()
{
    return ReadOptionInteger(Option::ViewFontSize);
}

QString QuotedStr(const QString &text)
{
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

QString SqlDate(const QDate &date)
{
    return QLatin1Char('\'') + date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
}

QString DateFieldFormat()
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // A two-digit year would be read as 19xx.
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return format;
}

QString FormatDateField(const QDate &date)
{
    return date.isValid() ? QLocale().toString(date, DateFieldFormat()) : QString();
}

bool ParseDateField(const QString &text, QDate *date)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        *date = QDate();
        return true;
    }
    QDate parsed = QLocale().toDate(trimmed, DateFieldFormat());
    if (!parsed.isValid())
        parsed = QDate::fromString(trimmed, Qt::ISODate);
    // Years before 1901 are the empty date in every column; they cannot be kept.
    if (!parsed.isValid() || parsed.year() <= 1900)
        return false;
    *date = parsed;
    return true;
}
