#include "cli/ExportCommand.h"

#include "cli/Collection.h"
#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "database/DM1_u.h"
#include "database/FbError.h"
#include "online/IMDBConstantsUnit.h"
#include "reports/NfoExport.h"
#include "ui/ViewExport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

namespace {

constexpr int kFailure = 1;

// The view a command names (all movies without one), narrowed and with the fields asked for.
std::optional<ViewExportSource> plannedSource(TDM1 &dm, const CommandArguments &arguments)
{
    QString error;
    std::optional<ViewExportSource> source = PlanViewExport(dm.MainConnection, arguments.value("view"), &error);
    if (source && arguments.isSet("search"))
        NarrowToSearch(*source, arguments.value("search"));
    if (source && arguments.isSet("fields") &&
        !ChooseFields(*source, arguments.value("fields").split(QLatin1Char(','), Qt::SkipEmptyParts), &error))
        source.reset();
    if (!source)
        err() << error << Qt::endl;
    return source;
}

// Standard output takes the file once it is whole: an export that fails or is stopped writes
// nothing there, as it leaves no file.
bool copyToStandardOutput(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        err() << "could not read the export back: " << file.errorString() << Qt::endl;
        return false;
    }
    while (!file.atEnd())
        out().writeRaw(file.read(1 << 16));
    return true;
}

// The media centres' files beside every video file; a file Reelnest did not write is replaced only
// with --overwrite.
int nfoExport(FbConnection &db, bool overwrite)
{
    try {
        const QList<NfoExportItem> items = NfoExportItems(db);
        if (items.isEmpty()) {
            err() << GetText(Txt::NfoExportNoFiles) << Qt::endl;
            return 0;
        }
        const NfoExportResult result = ExportNfoFiles(
            db, items, [overwrite](const QString &) { return overwrite ? OverwriteAnswer::Yes : OverwriteAnswer::No; });
        for (const QString &file : result.written)
            out() << "written " << QDir::toNativeSeparators(file) << Qt::endl;
        for (const QString &file : result.skipped)
            err() << "kept " << QDir::toNativeSeparators(file) << " (not written by Reelnest; --overwrite replaces it)"
                  << Qt::endl;
        for (const QString &failure : result.failed)
            err() << "failed " << failure << Qt::endl;
        out() << GetTextWithArgs(Txt::NfoExportSummary,
                                 {QString::number(result.written.size()), QString::number(result.skipped.size()),
                                  QString::number(result.failed.size())})
              << Qt::endl;
        return result.failed.isEmpty() && !result.stopped ? 0 : kFailure;
    } catch (const FbError &e) {
        err() << e.message() << Qt::endl;
        return kFailure;
    }
}

} // namespace

int ExportCommand(const CommandArguments &arguments)
{
    const QString format = arguments.value("format");
    if (format == QLatin1String("nfo")) {
        ForceDataFolders();
        TDM1 dm;
        if (!ConnectCollection(dm, arguments.positional.at(0)))
            return kFailure;
        return nfoExport(dm.MainConnection, arguments.isSet("overwrite"));
    }
    const QString database = arguments.positional.at(0);
    const QString output = arguments.positional.at(1);
    const bool toStandardOutput = output == QLatin1String("-");
    ForceDataFolders();
    QString error;
    // The mobile package links each movie to its title page; without definitions it goes without.
    if (format == QLatin1String("mobile") && !LoadDefinitions(&error))
        err() << "warning: " << error << Qt::endl;
    TDM1 dm;
    if (!ConnectCollection(dm, database))
        return kFailure;
    const std::optional<ViewExportSource> source = plannedSource(dm, arguments);
    if (!source)
        return kFailure;
    QTemporaryDir staging;
    const QString fileName = toStandardOutput ? staging.filePath(QStringLiteral("export")) : output;
    const ExportResult result =
        ExportView(dm.MainConnection, *source, format, fileName, Definition(DefKey::IMDB_STD_MOVIE_URL), &error);
    if (result != ExportResult::Written) {
        err() << error << Qt::endl;
        return kFailure;
    }
    if (toStandardOutput)
        return copyToStandardOutput(fileName) ? 0 : kFailure;
    out() << "exported " << output << Qt::endl;
    return 0;
}

int ListCommand(const CommandArguments &arguments)
{
    ForceDataFolders();
    TDM1 dm;
    if (!ConnectCollection(dm, arguments.positional.at(0)))
        return kFailure;
    const std::optional<ViewExportSource> source = plannedSource(dm, arguments);
    if (!source)
        return kFailure;
    ScriptRecords records(dm.MainConnection, *source);
    QString error;
    if (!records.open(&error)) {
        err() << "could not read the records: " << error << Qt::endl;
        return kFailure;
    }
    const bool json = arguments.isSet("json");
    QList<QJsonValue> values;
    while (records.next(&values)) {
        if (json) {
            out().writeRaw(QJsonDocument(ScriptObject(records.fields(), values)).toJson(QJsonDocument::Compact) + '\n');
            continue;
        }
        QStringList cells;
        for (const QJsonValue &value : std::as_const(values))
            cells << ScriptCell(value);
        out() << cells.join(QLatin1Char('\t')) << '\n';
    }
    out().flush();
    if (records.failed()) {
        err() << "the records could not be read to their end" << Qt::endl;
        return kFailure;
    }
    return 0;
}
