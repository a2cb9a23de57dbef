#include "cli/ImportCommand.h"

#include "cli/Collection.h"
#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "cli/Interruption.h"
#include "core/GlobalFunctions.h"
#include "core/LongOperation.h"
#include "core/MediaInfo.h"
#include "core/TextNumbers.h"
#include "core/Translations.h"
#include "database/CommandLineDatabase.h"
#include "database/DM1_u.h"
#include "database/FbConnection.h"
#include "database/FbError.h"
#include "database/SortTitles.h"
#include "import/CsvImport.h"
#include "import/CsvMapping.h"
#include "import/CsvReader.h"
#include "import/ImportRun.h"
#include "import/ImportStaging.h"
#include "import/NfoImport.h"
#include "import/TitleCleaning.h"
#include "online/AutoUpdateMovieInfo.h"
#include "online/IMDBConstantsUnit.h"
#include "online/IMDBHelperClassUnit.h"
#include "online/IMDBRobotClassUnit.h"
#include "online/MovieDownloadLoop.h"
#include "online/TmdbSource.h"

#include <QDir>
#include <QFileInfo>

namespace {

void complain(const QString &text)
{
    err() << text << Qt::endl;
}

// Prints a line of progress; a signal meanwhile stops the running step.
void say(const QString &text)
{
    out() << text << Qt::endl;
    if (InterruptingSignal())
        LongOperation::requestStopAll();
}

struct ImportArguments
{
    QString database;
    QString list;
    QString folder;
    QString csv;
    QString map;
    bool skipExisting = false;
    bool complete = false;
    int field = -1;
    bool grouped = false;
    // Files described by an ".nfo" are stored from it (unless --no-nfo).
    bool fromNfo = true;
    ImportDownload download = ImportDownload::Quick;
    QString definitions;
    // --source: the movie database (true) or the title site (false); unset: the stored option.
    std::optional<bool> tmdb;
};

// The options as the import reads them; CommandLine has checked their values.
ImportArguments importArguments(const CommandArguments &arguments)
{
    ImportArguments parsed;
    parsed.database = arguments.positional.at(0);
    parsed.list = arguments.value("list");
    parsed.folder = arguments.value("scan");
    parsed.csv = arguments.value("csv");
    parsed.map = arguments.value("map");
    parsed.skipExisting = arguments.isSet("skip-existing");
    parsed.complete = arguments.isSet("complete");
    parsed.field = arguments.isSet("field") ? arguments.value("field").toInt() - 1 : -1;
    parsed.grouped = arguments.isSet("grouped");
    parsed.fromNfo = !arguments.isSet("no-nfo");
    parsed.definitions = arguments.value("definitions");
    if (arguments.isSet("source"))
        parsed.tmdb = TmdbSourceNamed(arguments.value("source"));
    const QString download = arguments.value("download");
    parsed.download = download == QLatin1String("full")   ? ImportDownload::Full
                      : download == QLatin1String("none") ? ImportDownload::None
                                                          : ImportDownload::Quick;
    return parsed;
}

// The download's steps as lines.
class PrintedView : public DownloadProgressView
{
public:
    void openProgress(int maxProgress) override { FMax = maxProgress; }
    void setProgress(int position) override { FPosition = position; }
    void showTitle(const QString &title) override
    {
        say(QStringLiteral("storing %1/%2 %3").arg(FPosition + 1).arg(FMax).arg(title));
    }
    bool stopRequested() const override { return InterruptingSignal() != 0; }

private:
    int FMax = 0;
    int FPosition = 0;
};

StagingResult stageList(FbConnection &db, const ImportArguments &arguments)
{
    QStringList lines;
    QString error;
    StagingResult result;
    if (!ReadTitleLines(arguments.list, &lines, &error)) {
        result.error = arguments.list + QStringLiteral(": ") + error;
        return result;
    }
    return StageTitleLines(db, lines, arguments.field, [](int position, int count, const QString &title) {
        say(QStringLiteral("staged line %1/%2 %3").arg(position + 1).arg(count).arg(title));
    });
}

StagingResult stageFolder(FbConnection &db, const ImportArguments &arguments)
{
    StagingResult result;
    if (!QFileInfo(arguments.folder).isDir()) {
        result.error = arguments.folder + QStringLiteral(": no such folder");
        return result;
    }
    const FolderScan scan = ScanVideoFiles(arguments.folder, VideoFileTypes(db), KnownMovieFiles(db));
    say(QStringLiteral("found %1 new video files").arg(scan.found.size()));
    MediaInfoReader reader;
    if (!reader.isAvailable())
        say(QStringLiteral("no technical data: ") + reader.loadError());
    ScanStagingOptions options;
    options.grouped = arguments.grouped;
    result = StageFoundFiles(db, scan.found, options, &reader, [](int position, int count, const QString &path) {
        say(QStringLiteral("staged file %1/%2 %3").arg(position + 1).arg(count).arg(path));
    });
    result.skipped = scan.skipped + result.skipped;
    result.stopped = result.stopped || scan.stopped;
    return result;
}

// Associates the staged rows with online titles and stores them; ownData writes what a row brought
// beyond its title. The exit status.
int associateAndStore(FbConnection &db, const ImportArguments &parsed, int stagedCount,
                      const std::function<void(FbConnection &, int, double, double)> &ownData)
{
    TIMDBRobot robot;
    AssociationHooks hooks;
    // "none" asks no site anything: rows keep the number an ".nfo" file gave them, the rest are
    // stored as No Match.
    if (parsed.download != ImportDownload::None)
        hooks.search = [&robot](const QString &title) {
            say(QStringLiteral("searching ") + title);
            return SearchStagedTitle(robot, title);
        };
    if (parsed.fromNfo)
        hooks.describedFile = IsDescribedFile;
    hooks.showRow = [](int remaining, const QString &title, const QString &) {
        say(QStringLiteral("associating %1 (%2 to go)").arg(title).arg(remaining));
    };
    say(QStringLiteral("reading the staged titles"));
    const AssociationResult associated = AssociateStagedRows(db, false, hooks);
    if (associated.stopped) {
        complain(QStringLiteral("interrupted: the titles stay staged"));
        return InterruptedExitStatus(InterruptingSignal());
    }
    say(QStringLiteral("associated %1 titles").arg(associated.automatic));
    if (associated.searchFailed)
        complain(QStringLiteral("the title search failed; the titles not yet associated are stored as No Match"));

    StoringOptions options;
    options.mediaTypeName =
        ReadSettingString(parsed.folder.isEmpty() ? QStringLiteral("Text MediaType") : QStringLiteral("File MediaType"),
                          QStringLiteral("Import"), DefaultImportMediaType(!parsed.folder.isEmpty()));
    options.download = parsed.download;
    options.ownData = ownData;
    options.fromNfo = parsed.fromNfo;
    PrintedView view;
    say(QStringLiteral("reading the staged titles"));
    const StoringResult stored = StoreStagedRows(db, options, view);
    int matched = 0;
    for (const StoredImportRow &row : stored.stored) {
        say(QStringLiteral("stored movie %1 %2%3")
                .arg(qint64(row.movieId))
                .arg(row.title, row.matched ? QString() : QStringLiteral(" (No Match)")));
        matched += row.matched ? 1 : 0;
    }
    say(QStringLiteral("%1 staged, %2 stored, %3 matched, %4 No Match")
            .arg(stagedCount)
            .arg(stored.stored.size())
            .arg(matched)
            .arg(stored.stored.size() - matched));
    if (!stored.error.isEmpty()) {
        complain(stored.problem.isEmpty() ? stored.error : stored.problem + QLatin1Char(' ') + stored.error);
        return 1;
    }
    if (stored.stopped || InterruptingSignal()) {
        complain(QStringLiteral("interrupted: the titles not yet stored stay staged"));
        return InterruptedExitStatus(InterruptingSignal());
    }
    return 0;
}

// The mapping of the file's columns: the kept or guessed one, then what --map says.
std::optional<CsvMapping> csvMapping(const CsvTable &table, const ImportArguments &parsed)
{
    CsvMapping mapping = OfferedCsvMapping(table);
    QString error;
    if (!parsed.map.isEmpty() && !ApplyCsvMapOption(parsed.map, table.header, &mapping, &error)) {
        complain(error);
        return std::nullopt;
    }
    for (qsizetype c = 0; c < table.header.size(); ++c)
        say(QStringLiteral("column %1 \"%2\": %3")
                .arg(c + 1)
                .arg(table.header.at(c), CsvFieldName(mapping.columns.value(c))));
    if (mapping.ownRatingScale == RatingScale::FiveStars)
        say(QStringLiteral("own ratings are read as 0.5 to 5 stars and doubled"));
    if (!mapping.identifiesMovies()) {
        complain(GetText(Txt::CsvNoTitleMapped));
        return std::nullopt;
    }
    return mapping;
}

// The movies just stored by number, completed from the chosen source as update does.
bool completeStored(FbConnection &db, const QList<double> &movieIds)
{
    QList<AutoUpdateTarget> targets;
    for (const double movieId : movieIds)
        targets += AutoUpdateTargetsOf(db, movieId);
    say(QStringLiteral("completing %1 entries from %2")
            .arg(targets.size())
            .arg(TmdbIsChosenSource() ? "TMDb" : "IMDb"));
    TMovieCompletion worker(db);
    PrintedView view;
    const AutoUpdateRunResult result = UpdateMovieInfo(worker, targets, view);
    say(QStringLiteral("%1 completed, %2 failed").arg(result.updated.size()).arg(worker.ErrorCounter));
    return worker.ErrorCounter == 0 && !result.ended;
}

int importCsv(FbConnection &db, const ImportArguments &parsed)
{
    const CsvReadResult read = ReadCsvFile(parsed.csv);
    if (!read.ok()) {
        complain(CsvProblemText(read));
        return 1;
    }
    const CsvTable &table = read.table;
    if (!table.ragged.isEmpty()) {
        complain(GetTextWithArg(Txt::CsvRaggedRows, CsvRaggedLines(table.ragged)));
        complain(QStringLiteral("nothing was stored"));
        return 1;
    }
    const std::optional<CsvMapping> mapping = csvMapping(table, parsed);
    if (!mapping)
        return 1;
    QList<CsvEntry> entries = CsvEntries(table, *mapping);
    const QList<CsvExistingRow> existing = ExistingCsvRows(db, entries);
    for (const CsvExistingRow &row : existing) {
        const CsvEntry &entry = entries.at(row.entry);
        say(QStringLiteral("line %1 \"%2\" is %3")
                .arg(entry.line)
                .arg(entry.shownTitle(),
                     row.movieId > 0 ? QStringLiteral("in the collection already (movie %1)").arg(qint64(row.movieId))
                                     : QStringLiteral("an earlier row again")));
    }
    if (parsed.skipExisting) {
        entries = WithoutRows(entries, existing);
        say(QStringLiteral("skipping %1 rows already there").arg(existing.size()));
    }
    const CsvStoringResult stored = StoreCsvRowsWithIds(
        db, entries,
        ReadSettingString(QStringLiteral("Text MediaType"), QStringLiteral("Import"), DefaultImportMediaType(false)),
        [](int position, int count, const QString &title) {
            if (position % 500 == 0)
                say(QStringLiteral("storing %1/%2 %3").arg(position + 1).arg(count).arg(title));
            return InterruptingSignal() == 0;
        });
    say(QStringLiteral("stored %1 rows by their number").arg(stored.movieIds.size()));
    if (!stored.error.isEmpty()) {
        complain(stored.problem.isEmpty() ? stored.error : stored.problem + QLatin1Char(' ') + stored.error);
        return 1;
    }
    if (stored.stopped || InterruptingSignal()) {
        complain(QStringLiteral("interrupted: the rows not yet stored were not imported"));
        return InterruptedExitStatus(InterruptingSignal());
    }
    int status = 0;
    const CsvStaging staged = StageCsvRowsWithoutIds(db, entries);
    if (!staged.staging.error.isEmpty()) {
        complain(staged.staging.error);
        return 1;
    }
    if (!staged.staged.isEmpty())
        status = associateAndStore(db, parsed, staged.staging.staged, CsvOwnDataWriter(staged));
    if (status == 0 && parsed.complete && !stored.movieIds.isEmpty() && !completeStored(db, stored.movieIds))
        status = 1;
    return status;
}
} // namespace

int ImportCommand(const CommandArguments &arguments)
{
    const ImportArguments parsed = importArguments(arguments);
    ForceDataFolders();
    QString error;
    const bool definitions =
        parsed.definitions.isEmpty() ? LoadDefinitions(&error) : LoadDefinitionsFile(parsed.definitions, &error);
    if (!definitions) {
        complain(error);
        return 1;
    }
    ConnectImageDownloader();
    if (parsed.tmdb)
        ChooseSourceForThisRun(*parsed.tmdb);
    WatchInterruptions();
    TDM1 dm;
    FbConnection &db = dm.MainConnection;
    if (!ConnectCollection(dm, parsed.database))
        return 1;
    try {
        CurrentSortWords().reload(db);
        if (!parsed.csv.isEmpty())
            return importCsv(db, parsed);
        const StagingResult staged = parsed.list.isEmpty() ? stageFolder(db, parsed) : stageList(db, parsed);
        for (const QString &skipped : staged.skipped)
            complain(QStringLiteral("skipped ") + skipped);
        if (!staged.described.isEmpty())
            say(QStringLiteral("%1 staged entries are described by .nfo files%2")
                    .arg(staged.described.size())
                    .arg(parsed.fromNfo ? QStringLiteral(" and are stored from them")
                                        : QStringLiteral(" (--no-nfo: looked up online)")));
        for (const QString &unread : staged.unread)
            complain(QStringLiteral("no technical data: ") + unread);
        if (!staged.error.isEmpty()) {
            complain(staged.error);
            return 1;
        }
        if (staged.stopped) {
            complain(QStringLiteral("interrupted: %1 titles stay staged").arg(staged.staged));
            return InterruptedExitStatus(InterruptingSignal());
        }
        say(QStringLiteral("cleaning the staged titles"));
        const int cleaned = CleanStagedTitles(db, [](int done, int count) {
            if (done % 1000 == 0 || done == count)
                say(QStringLiteral("cleaned %1/%2 titles").arg(done).arg(count));
        });
        if (cleaned > 0)
            say(QStringLiteral("cleaned %1 titles").arg(cleaned));

        QList<int> existingGroups;
        for (const StagedRowAlreadyThere &match : StagedRowsAlreadyThere(db)) {
            say(QStringLiteral("already in the collection (movie %1): %2")
                    .arg(qint64(match.movieId))
                    .arg(match.path.isEmpty() ? match.title : match.path));
            existingGroups << match.parentId;
        }
        if (parsed.skipExisting && !existingGroups.isEmpty()) {
            RemoveStagedGroups(db, existingGroups);
            say(QStringLiteral("skipped %1 titles already in the collection").arg(existingGroups.size()));
        }

        return associateAndStore(db, parsed, staged.staged, {});
    } catch (const FbError &e) {
        complain(e.message());
        return 1;
    }
}
