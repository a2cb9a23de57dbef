#include "cli/ImportCommand.h"

#include "cli/Interruption.h"
#include "core/GlobalFunctions.h"
#include "core/LongOperation.h"
#include "core/MediaInfo.h"
#include "core/Translations.h"
#include "database/CommandLineDatabase.h"
#include "database/DM1_u.h"
#include "database/FbConnection.h"
#include "database/FbError.h"
#include "database/SortTitles.h"
#include "import/ImportRun.h"
#include "import/ImportStaging.h"
#include "import/TitleCleaning.h"
#include "online/IMDBConstantsUnit.h"
#include "online/IMDBHelperClassUnit.h"
#include "online/IMDBRobotClassUnit.h"
#include "online/MovieDownloadLoop.h"
#include "online/TmdbSource.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

void complain(const QString &text)
{
    QTextStream(stderr) << PrintableText(text) << Qt::endl;
}

// Prints a line of progress; a signal meanwhile stops the running step.
void say(const QString &text)
{
    out() << PrintableText(text) << Qt::endl;
    if (InterruptingSignal())
        LongOperation::requestStopAll();
}

int wrongArguments(const QString &problem)
{
    complain(QStringLiteral("reelnest-cli: ") + problem);
    complain(QStringLiteral("usage: reelnest-cli import DATABASE (--list FILE [--field N] | --scan FOLDER [--grouped]) "
                            "[--download quick|full|none] [--source tmdb|imdb] [--definitions FILE]"));
    return 2;
}

struct ImportArguments
{
    QString database;
    QString list;
    QString folder;
    int field = -1;
    bool grouped = false;
    ImportDownload download = ImportDownload::Quick;
    QString definitions;
    // --source: the movie database (true) or the title site (false); unset: the stored option.
    std::optional<bool> tmdb;
};

// Empty when the arguments are whole; else what is wrong.
QString parse(const QStringList &arguments, ImportArguments *parsed)
{
    QStringList positional;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--grouped")) {
            parsed->grouped = true;
            continue;
        }
        if (!argument.startsWith(QLatin1String("--"))) {
            positional << argument;
            continue;
        }
        if (++i >= arguments.size())
            return argument + QStringLiteral(" needs a value");
        const QString &value = arguments.at(i);
        if (argument == QLatin1String("--list")) {
            parsed->list = value;
        } else if (argument == QLatin1String("--scan")) {
            parsed->folder = value;
        } else if (argument == QLatin1String("--definitions")) {
            parsed->definitions = value;
        } else if (argument == QLatin1String("--field")) {
            bool ok = false;
            parsed->field = value.toInt(&ok) - 1;
            if (!ok || parsed->field < 0)
                return QStringLiteral("--field takes a field number from 1");
        } else if (argument == QLatin1String("--source")) {
            parsed->tmdb = TmdbSourceNamed(value);
            if (!parsed->tmdb)
                return QStringLiteral("--source takes tmdb or imdb");
        } else if (argument == QLatin1String("--download")) {
            if (value == QLatin1String("quick"))
                parsed->download = ImportDownload::Quick;
            else if (value == QLatin1String("full"))
                parsed->download = ImportDownload::Full;
            else if (value == QLatin1String("none"))
                parsed->download = ImportDownload::None;
            else
                return QStringLiteral("--download takes quick, full or none");
        } else {
            return QStringLiteral("unknown option ") + argument;
        }
    }
    if (positional.size() != 1)
        return QStringLiteral("import needs one database");
    parsed->database = positional.first();
    if (parsed->list.isEmpty() == parsed->folder.isEmpty())
        return QStringLiteral("import needs either --list FILE or --scan FOLDER");
    if (parsed->field >= 0 && parsed->list.isEmpty())
        return QStringLiteral("--field belongs to --list");
    if (parsed->grouped && parsed->folder.isEmpty())
        return QStringLiteral("--grouped belongs to --scan");
    return QString();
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
    void showOriginalTitle(const QString &) override {}
    void showTrivia(const QString &) override {}
    void showCover(const QString &) override {}
    void showStatus(const QString &) override {}
    void closeProgress() override {}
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

} // namespace

int ImportCommand(const QStringList &arguments)
{
    ImportArguments parsed;
    const QString problem = parse(arguments, &parsed);
    if (!problem.isEmpty())
        return wrongArguments(problem);
    if (LoadLanguageTexts() != TranslationLoad::Loaded)
        complain(QStringLiteral("warning: the language file could not be loaded; texts will be empty"));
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
    db.setDatabaseName(DatabaseStringFromArgument(parsed.database));
    if (!dm.ConnectMainDatabase(&error)) {
        complain(QStringLiteral("Could not open ") + db.databaseName() + QStringLiteral(":\n") + error);
        return 1;
    }
    try {
        CurrentSortWords().reload(db);
        const StagingResult staged = parsed.list.isEmpty() ? stageFolder(db, parsed) : stageList(db, parsed);
        for (const QString &skipped : staged.skipped)
            complain(QStringLiteral("skipped ") + skipped);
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
        const int cleaned = CleanStagedTitles(db);
        if (cleaned > 0)
            say(QStringLiteral("cleaned %1 titles").arg(cleaned));

        TIMDBRobot robot;
        AssociationHooks hooks;
        // "none" asks no site anything: rows keep the number an ".nfo" file gave them, the rest are
        // stored as No Match.
        if (parsed.download != ImportDownload::None)
            hooks.search = [&robot](const QString &title) -> std::optional<QList<TitleSearchHit>> {
                say(QStringLiteral("searching ") + title);
                QList<TitleSearchHit> hits;
                const bool searched = TmdbIsChosenSource() ? robot.DownloadTmdbTitleCollection(title, SearchEverything)
                                                           : robot.DownloadTitleCollection(title, SearchEverything);
                if (!searched)
                    return std::nullopt;
                for (const auto &movie : robot.MovieCollection())
                    hits.append({movie->Id, movie->Title, movie->Year, movie->TmdbId});
                return hits;
            };
        const AssociationResult associated = AssociateStagedRows(db, false, hooks);
        if (associated.stopped) {
            complain(QStringLiteral("interrupted: the titles stay staged"));
            return InterruptedExitStatus(InterruptingSignal());
        }
        say(QStringLiteral("associated %1 titles").arg(associated.automatic));
        if (associated.searchFailed)
            complain(QStringLiteral("the title search failed; the titles not yet associated are stored as No Match"));

        StoringOptions options;
        options.mediaTypeName = ReadSettingString(
            parsed.folder.isEmpty() ? QStringLiteral("Text MediaType") : QStringLiteral("File MediaType"),
            QStringLiteral("Import"), DefaultImportMediaType(!parsed.folder.isEmpty()));
        options.download = parsed.download;
        PrintedView view;
        const StoringResult stored = StoreStagedRows(db, options, view);
        int matched = 0;
        for (const StoredImportRow &row : stored.stored) {
            say(QStringLiteral("stored movie %1 %2%3")
                    .arg(qint64(row.movieId))
                    .arg(row.title, row.matched ? QString() : QStringLiteral(" (No Match)")));
            matched += row.matched ? 1 : 0;
        }
        say(QStringLiteral("%1 staged, %2 stored, %3 matched, %4 No Match")
                .arg(staged.staged)
                .arg(stored.stored.size())
                .arg(matched)
                .arg(stored.stored.size() - matched));
        if (!stored.error.isEmpty()) {
            complain(stored.error);
            return 1;
        }
        if (stored.stopped || InterruptingSignal()) {
            complain(QStringLiteral("interrupted: the titles not yet stored stay staged"));
            return InterruptedExitStatus(InterruptingSignal());
        }
    } catch (const FbError &e) {
        complain(e.message());
        return 1;
    }
    return 0;
}
