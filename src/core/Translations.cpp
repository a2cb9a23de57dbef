/*
 * Finds the language files in the program's language folder, offers them with their flag pictures,
 * and loads the one named by the Language setting into the shared LanguageTexts instance, falling
 * back to English. LoadTranslation is the entry point: when no usable file loads, it tells the
 * user through userInterface() and ends the program. Only while SetReportLanguageFollowsLoading
 * has switched it on does it also set the report language from the same setting.
 * ChangeProgramLanguage writes the setting and reloads, and the report language is kept in
 * file-level state.
 */
#include "core/Translations.h"

#include "core/GlobalFunctions.h"
#include "core/LanguageTexts.h"
#include "core/OptionTable.h"
#include "core/UserInterface.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace {

// English until SetReportLanguage or a following load changes it.
ReportLanguage currentReportLanguage = ReportLanguage::English;
// Off by default, so loading a language leaves the report language alone until
// SetReportLanguageFollowsLoading(true).
bool reportLanguageFollowsLoading = false;

QDir languageFolder()
{
    return QDir(GetProgramFolder() + QStringLiteral("/language"));
}

QFileInfoList languageFiles()
{
    // Only plain files matching *.dat, sorted by name without regard to case; this is the order
    // AvailableLanguages returns.
    return languageFolder().entryInfoList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

QString languageNameOfFile(const QFileInfo &file)
{
    // Drops the four characters of the .dat extension, so swedish.dat gives swedish before
    // CapitalizeWords.
    return CapitalizeWords(file.fileName().chopped(4));
}

} // namespace

QStringList AvailableLanguages()
{
    QStringList names;
    for (const QFileInfo &file : languageFiles())
        names << languageNameOfFile(file);
    return names;
}

QList<OfferedLanguage> OfferedLanguages()
{
    QList<OfferedLanguage> languages;
    for (const QString &name : AvailableLanguages())
        languages.append({name, LanguageFlagIndex(name)});
    return languages;
}

int LanguageFlagIndex(const QString &languageName)
{
    static const QHash<QString, int> flags = {
        {QStringLiteral("english"), 0},
        {QStringLiteral("swedish"), 1},
        {QStringLiteral("german"), 2},
        {QStringLiteral("dutch"), 3},
        {QStringLiteral("portuguese"), 4},
        {QStringLiteral("french"), 5},
        {QStringLiteral("italian"), 6},
        {QStringLiteral("polish"), 7},
        {QStringLiteral("danish"), 8},
        {QStringLiteral("finnish"), 9},
        {QStringLiteral("norwegian"), 10},
        {QStringLiteral("spanish"), 11},
        {QStringLiteral("croatian"), 12},
        {QStringLiteral("serbian"), 13},
        {QStringLiteral("czech"), 14},
        {QStringLiteral("russian"), 15},
        {QStringLiteral("turkish"), 16},
        {QStringLiteral("chinese (simplified)"), 17},
        {QStringLiteral("chinese (traditional)"), 17},
        {QStringLiteral("greek"), 18},
        {QStringLiteral("persian"), 19},
        {QStringLiteral("portuguese (brazil)"), 20},
        {QStringLiteral("arabic"), 21},
        {QStringLiteral("afrikaans"), 22},
        {QStringLiteral("latvian"), 23},
    };
    // The lookup uses the lower-cased name, so Swedish and SWEDISH both give 1; both Chinese
    // variants share flag 17, and unknown names give -1.
    return flags.value(languageName.toLower(), -1);
}

QString LanguageFlagFile(int flagIndex)
{
    if (flagIndex < 0)
        return QString();
    // The index is padded to two digits: 3 gives flags/flag03.png and 17 gives flags/flag17.png.
    return GetProgramFolder() + QStringLiteral("/flags/flag%1.png").arg(flagIndex, 2, 10, QLatin1Char('0'));
}

QString LanguageFilePath(const QString &languageName)
{
    // Spaces around the name are ignored, and the comparison below ignores case, so German finds
    // german.dat.
    const QString wanted = languageName.trimmed() + QStringLiteral(".dat");
    for (const QFileInfo &file : languageFiles()) {
        if (file.fileName().compare(wanted, Qt::CaseInsensitive) == 0)
            return file.absoluteFilePath();
    }
    return QString();
}

TranslationLoad LoadLanguageTexts()
{
    LanguageTexts &texts = LanguageTexts::instance();
    texts.clear();
    QString file = LanguageFilePath(ReadOptionString(Option::Language));
    // An empty or unmatched setting falls back to the English file; when that is missing too, the
    // result is NotFound.
    if (file.isEmpty())
        file = LanguageFilePath(QStringLiteral("english"));
    if (file.isEmpty() || !texts.load(file))
        return TranslationLoad::NotFound;
    // A file that loads but fails the header check is reported as NotValid rather than NotFound.
    if (!texts.hasValidHeader())
        return TranslationLoad::NotValid;
    return TranslationLoad::Loaded;
}

QString TranslationLoadMessage(TranslationLoad result)
{
    switch (result) {
    case TranslationLoad::NotFound:
        return QStringLiteral("Translation file not found. Please contact Technical Support.");
    case TranslationLoad::NotValid:
        return QStringLiteral("Translation file not valid. Please contact Technical Support.");
    case TranslationLoad::Loaded:
        break;
    }
    // Loaded has no message and yields an empty string.
    return QString();
}

bool LoadTranslation()
{
    const TranslationLoad result = LoadLanguageTexts();
    if (result != TranslationLoad::Loaded) {
        UserInterface &ui = userInterface();
        ui.showMessage(MessageKind::Error, TranslationLoadMessage(result), MessageButtons::Ok);
        // Exits with code 1; endApplication also records the request, so start-up can stop before
        // it enters its event loop.
        ui.endApplication(1);
        return false;
    }
    if (reportLanguageFollowsLoading)
        SetReportLanguage(ReportLanguageFor(ReadOptionString(Option::Language)));
    return true;
}

bool ChangeProgramLanguage(const QString &languageName)
{
    // Stored tree and designer layouts carry the old language's captions.
    DeleteSettingSection(QStringLiteral("Treeview"));
    DeleteSettingSection(QStringLiteral("Report Designer"));
    // The setting is written before reloading because LoadTranslation reads the language from it;
    // when the load fails, the program is ended and false is returned.
    WriteOptionString(Option::Language, languageName);
    return LoadTranslation();
}

QString GetLanguageName()
{
    return LanguageTexts::instance().headerName();
}

QString GetLanguageCredit()
{
    return LanguageTexts::instance().headerCredit();
}

ReportLanguage ReportLanguageFor(const QString &languageName)
{
    static const QHash<QString, ReportLanguage> languages = {
        {QStringLiteral("Danish"), ReportLanguage::Danish},
        {QStringLiteral("Dutch"), ReportLanguage::Dutch},
        {QStringLiteral("French"), ReportLanguage::French},
        {QStringLiteral("German"), ReportLanguage::German},
        {QStringLiteral("Italian"), ReportLanguage::Italian},
        {QStringLiteral("Norwegian"), ReportLanguage::Norwegian},
        {QStringLiteral("Portuguese"), ReportLanguage::Portuguese},
        {QStringLiteral("Spanish"), ReportLanguage::Spanish},
        {QStringLiteral("Swedish"), ReportLanguage::Swedish},
    };
    return languages.value(languageName, ReportLanguage::English);
}

ReportLanguage CurrentReportLanguage()
{
    return currentReportLanguage;
}

void SetReportLanguage(ReportLanguage language)
{
    currentReportLanguage = language;
}

void SetReportLanguageFollowsLoading(bool follows)
{
    reportLanguageFollowsLoading = follows;
}
