#include "cli/ExportCommand.h"

#include "core/GlobalFunctions.h"
#include "core/Translations.h"
#include "database/CommandLineDatabase.h"
#include "database/DM1_u.h"
#include "database/FbConnection.h"
#include "online/IMDBConstantsUnit.h"
#include "ui/ViewExport.h"

#include <QTextStream>

namespace {

void complain(const QString &text)
{
    QTextStream(stderr) << PrintableText(text) << Qt::endl;
}

int wrongArguments(const QString &problem)
{
    complain(QStringLiteral("reelnest-cli: ") + problem);
    complain(QStringLiteral("usage: reelnest-cli export DATABASE --format html|xml|txt|csv|xls|xlsx|mobile "
                            "[--view NAME] OUT"));
    return 2;
}

} // namespace

int ExportCommand(const QStringList &arguments)
{
    QString format;
    QString viewName;
    QStringList positional;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--format") || argument == QLatin1String("--view")) {
            if (++i >= arguments.size())
                return wrongArguments(argument + QStringLiteral(" needs a value"));
            (argument == QLatin1String("--format") ? format : viewName) = arguments.at(i);
        } else if (argument.startsWith(QLatin1String("--"))) {
            return wrongArguments(QStringLiteral("unknown option ") + argument);
        } else {
            positional << argument;
        }
    }
    if (positional.size() != 2 || format.isEmpty())
        return wrongArguments(QStringLiteral("export needs a database, --format and an output file"));
    GridExportFormat gridFormat = GridExportFormat::Csv;
    if (format != QLatin1String("mobile") && !GridExportFormatOfWord(format, &gridFormat))
        return wrongArguments(QStringLiteral("unknown format ") + format);

    if (LoadLanguageTexts() != TranslationLoad::Loaded)
        complain(QStringLiteral("warning: the language file could not be loaded; texts will be empty"));
    ForceDataFolders();
    QString error;
    // The mobile package links each movie to its title page; without definitions it goes without.
    if (format == QLatin1String("mobile") && !LoadDefinitions(&error))
        complain(QStringLiteral("warning: ") + error);
    TDM1 dm;
    dm.MainConnection.setDatabaseName(DatabaseStringFromArgument(positional.at(0)));
    bool inUse = false;
    if (!dm.ConnectMainDatabase(&error, &inUse)) {
        complain(QStringLiteral("Could not open ") + dm.MainConnection.databaseName() + QStringLiteral(":\n") + error);
        return 1;
    }
    const std::optional<ViewExportSource> source = PlanViewExport(dm.MainConnection, viewName, &error);
    if (!source) {
        complain(error);
        return 1;
    }
    const ExportResult result = ExportView(dm.MainConnection, *source, format, positional.at(1),
                                           Definition(DefKey::IMDB_STD_MOVIE_URL), &error);
    if (result != ExportResult::Written) {
        complain(error);
        return 1;
    }
    QTextStream(stdout) << "exported " << PrintableText(positional.at(1)) << Qt::endl;
    return 0;
}
