#include "cli/Collection.h"
#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "cli/ExportCommand.h"
#include "cli/ImportCommand.h"
#include "cli/Interruption.h"
#include "cli/TellicoCommand.h"
#include "core/GlobalFunctions.h"
#include "core/LongOperation.h"
#include "core/OptionTable.h"
#include "core/Secrets.h"
#include "core/TextNumbers.h"
#include "core/Translations.h"
#include "core/UserInterface.h"
#include "database/Backup.h"
#include "database/CommandLineDatabase.h"
#include "database/DM1_u.h"
#include "database/DbUpgrade.h"
#include "database/FbConnection.h"
#include "database/FbError.h"
#include "database/FbQuery.h"
#include "database/Schema.h"
#include "database/SortTitles.h"
#include "online/AutoUpdateMovieInfo.h"
#include "online/DownloadQueue.h"
#include "online/IMDBConstantsUnit.h"
#include "online/IMDBDatabaseDatamodule.h"
#include "online/IMDBHelperClassUnit.h"
#include "online/IMDBRobotClassUnit.h"
#include "online/MovieDownloadLoop.h"
#include "online/QuickAddSources.h"
#include "online/TitleLookups.h"
#include "online/TitleMatch.h"
#include "online/TitlePageParser.h"
#include "online/TitleSearch.h"
#include "online/TmdbSource.h"
#include "reports/ReportError.h"
#include "reports/ReportExport.h"
#include "reports/ReportFiles.h"
#include "views/ReportData.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>

namespace {

constexpr int kFailure = 1;
constexpr int kWrongArguments = 2;

int wrongArguments(const QString &problem)
{
    err() << problem << Qt::endl;
    return kWrongArguments;
}

// The options of title, add, update and api-key, as their commands read them.
struct Arguments
{
    QString value;
    QString definitionsFile;
    QString database;
    QString wantedId;
    QString year;
    QString movieId;
    QString source;
    QString season;
    QString service;
    bool all = false;
    bool first = false;
    bool duplicate = false;
    bool quick = false;
};

Arguments argumentsOf(const CommandArguments &parsed)
{
    Arguments arguments;
    arguments.value = parsed.positional.value(0);
    arguments.definitionsFile = parsed.value("definitions");
    arguments.database = parsed.value("database");
    arguments.wantedId = parsed.value("id");
    arguments.year = parsed.value("year");
    arguments.movieId = parsed.value("movie");
    arguments.source = parsed.value("source");
    arguments.season = parsed.value("season");
    arguments.service = parsed.value("service");
    arguments.all = parsed.isSet("all");
    arguments.first = parsed.isSet("first");
    arguments.duplicate = parsed.isSet("duplicate");
    arguments.quick = parsed.isSet("quick");
    return arguments;
}

// Nothing is written to a collection whose creation never finished, nor to another program's
// database.
bool collectionIsWhole(TDM1 &dm)
{
    const CollectionCheck check = CheckCollection(dm.MainConnection);
    if (check.fault == CollectionCheck::None)
        return true;
    err() << CollectionRefusalText(dm.MainConnection.databaseName(), check) << Qt::endl;
    return false;
}

int createCommand(TDM1 &dm, const QString &path)
{
    if (!dm.CreateRNZDB(DatabaseStringFromArgument(path), false, true, false))
        return kFailure;
    out() << "created " << dm.MainConnection.databaseName() << Qt::endl;
    return 0;
}

int infoCommand(TDM1 &dm, const QString &database)
{
    if (!ConnectCollection(dm, database))
        return kFailure;
    try {
        FbQuery tables(dm.MainConnection);
        tables.setSql(QStringLiteral("select trim(RDB$RELATION_NAME) as NAME from RDB$RELATIONS "
                                     "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$VIEW_BLR is null "
                                     "order by RDB$RELATION_NAME"));
        tables.open();
        QStringList names;
        while (tables.next())
            names << tables.value(QStringLiteral("NAME")).toString();
        tables.close();
        // A collection cut short may lack DB_INFO: what it has is still shown.
        if (names.contains(QStringLiteral("DB_INFO"))) {
            FbQuery info(dm.MainConnection);
            info.setSql(QStringLiteral("select VERSION, THUMBNAILSIZE from DB_INFO"));
            info.open();
            if (info.next()) {
                out() << "version " << info.value(QStringLiteral("VERSION")).toString() << '\n';
                out() << "thumbnailsize " << info.value(QStringLiteral("THUMBNAILSIZE")).toString() << '\n';
            }
            info.close();
        }
        for (const QString &table : std::as_const(names))
            out() << table << ' '
                  << FbQuery::scalar(dm.MainConnection, QStringLiteral("select count(*) from ") + table).toString()
                  << '\n';
        out().flush();
        return collectionIsWhole(dm) ? 0 : kFailure;
    } catch (const FbError &e) {
        err() << e.message() << Qt::endl;
        return kFailure;
    }
}

// The data folders first: the working copy of the definitions goes into the temporary folder,
// which a fresh account does not have yet.
bool loadDefinitions(const QString &definitionsFile)
{
    ForceDataFolders();
    QString error;
    const bool loaded =
        definitionsFile.isEmpty() ? LoadDefinitions(&error) : LoadDefinitionsFile(definitionsFile, &error);
    if (!loaded)
        err() << error << Qt::endl;
    return loaded;
}

// Whether a command reads from the movie database: its --source, else the source chosen in the
// program.
bool usesTmdb(const Arguments &arguments)
{
    if (const std::optional<bool> named = TmdbSourceNamed(arguments.source))
        return *named;
    return TmdbIsChosenSource();
}

// The title an id names in the movie database: its number, "movie/N", "tv/N", or an IMDb number
// ("tt" and digits) that the database is asked for. False, after saying why, when nothing was read.
bool readTmdbTitle(const QString &id, TIMDBMovie &movie)
{
    TmdbSource tmdb(Definitions(), TmdbApiKey());
    if (id.trimmed().startsWith(QLatin1String("tt")) && ImdbNumber(id) > 0) {
        movie.Id = id.trimmed();
    } else {
        movie.TmdbId = TmdbTitleIdFromText(id);
        if (movie.TmdbId.isEmpty()) {
            err() << "not an id of the movie database: " << id << " (a number, movie/NUMBER, tv/NUMBER or tt and a "
                  << "number)" << Qt::endl;
            return false;
        }
    }
    if (!ReadTmdbTitle(tmdb, movie)) {
        err() << tmdb.LastError() << Qt::endl;
        return false;
    }
    return true;
}

// Reads one title as a movie download would (a title page, or the movie database's answer) and
// prints what was found. A page on which no title is found is refused.
int titleCommand(const Arguments &arguments)
{
    if (!loadDefinitions(arguments.definitionsFile))
        return kFailure;
    TIMDBMovie movie;
    if (usesTmdb(arguments)) {
        if (!readTmdbTitle(arguments.value, movie))
            return kFailure;
    } else {
        TIMDBRobot robot;
        movie.Id = arguments.value;
        if (!robot.DownloadMovieInformation(movie))
            return kFailure;
        if (!IsTitlePage(movie.Webpage, Definitions())) {
            err() << GetTextWithArg(Txt::NotATitlePage, movie.GetMovieTitleURL()) << Qt::endl;
            return kFailure;
        }
        movie.CleanTexts();
    }

    // One line per value, so a page can be checked by eye; texts of several lines are joined.
    const auto field = [](const char *name, const QString &value) {
        out() << name << ": " << LineBreaksToSpaces(QString(value).replace(QStringLiteral("\r\n"), QStringLiteral(" ")))
              << '\n';
    };
    const auto joined = [](const QStringList &parts) { return parts.join(QStringLiteral(" | ")); };
    // A person the page named without a readable id is stored by name: the line says so.
    const auto personId = [](const TIMDBPerson &person) {
        if (!person.Id.isEmpty())
            return person.Id;
        return person.TmdbId.isEmpty() ? QStringLiteral("(no id)") : QStringLiteral("tmdb:") + person.TmdbId;
    };
    field("Id", movie.Id);
    if (!movie.TmdbId.isEmpty())
        field("TmdbId", movie.TmdbId);
    field("Title", movie.Title);
    field("OriginalTitle", movie.OriginalTitle);
    if (!movie.SeriesName.isEmpty())
        field("SeriesName", movie.SeriesName);
    field("Year", movie.Year);
    for (const QString &genre : movie.GenreCollection)
        field("Genre", genre);
    field("Runtime", movie.Runtime);
    field("Country", movie.Country);
    field("Language", movie.Language);
    field("Languages", movie.LanguageCollection.join(QStringLiteral(" / ")));
    field("Tagline", movie.Tagline);
    field("MPAA", movie.MPAA);
    field("PlotOutline", movie.PlotOutline);
    field("Plot", movie.Plot);
    field("Rating", movie.Rating);
    field("TheatreDate", movie.TheatreDate);
    field("Trailer", movie.Trailer);
    if (!movie.TmdbId.isEmpty()) {
        field("Studio", movie.Studio);
        field("Budget", movie.Budget > 0 ? QString::number(movie.Budget, 'f', 0) : QString());
    }
    field("CoverURL", movie.CoverURL);
    field("CoverLocalFilename", movie.CoverLocalFilename);
    for (const TIMDBMovieCast &member : movie.CastCollection)
        field("Cast", joined({personId(member.MoviePerson), member.MoviePerson.Name, member.MovieRole,
                              member.MoviePerson.ImageUrl}));
    for (const TIMDBMovieCast &member : movie.CreditsCollection)
        field("Credit", joined({member.Role.Name, personId(member.MoviePerson), member.MoviePerson.Name}));
    for (const TSeasonEpisode &episode : movie.EpisodeCollection)
        field("Episode", joined({QString::number(episode.Number), episode.Name, episode.AirDate,
                                 episode.Runtime > 0 ? QString::number(episode.Runtime) : QString(), episode.Plot}));
    for (const QString &star : movie.CastStarsCollection)
        field("LeadRole", star);
    for (const QString &trivia : movie.TriviaText.split(QStringLiteral("\r\n\r\n"), Qt::SkipEmptyParts))
        field("Trivia", trivia);
    for (const QString &location : movie.FilmingLocationsCollection)
        field("FilmingLocation", location);
    for (const TIMDBAward &award : movie.AwardsCollection) {
        QStringList recipients;
        for (const TIMDBAwardRecipient &recipient : award.Recipients)
            recipients << QStringList{personId(recipient.AwardPerson), recipient.AwardPerson.Name, recipient.Note()}
                              .join(QLatin1Char(' '))
                              .trimmed();
        field("Award",
              joined({QString::number(award.AwardYear()), award.Organization(), award.AwardName(), award.Category(),
                      award.AwardResult() ? QStringLiteral("won") : QStringLiteral("nominated"), award.Note(),
                      recipients.join(QStringLiteral("; "))}));
    }
    for (const TIMDBTechData &item : movie.TechnicalDataCollection)
        field("TechnicalData", joined({item.Data(), item.DataValue()}));
    for (const TIMDBSoundtrack &song : movie.SoundtrackCollection)
        field("Soundtrack", joined({song.Title(), song.Performer()}));
    for (const QString &keyword : movie.KeywordsCollection)
        field("Keyword", keyword);
    out().flush();
    return 0;
}

// The download window's operations as progress lines; a Ctrl+C is its stop button.
class PrintedDownloadView : public DownloadProgressView
{
public:
    void openProgress(int maxProgress) override { FMax = maxProgress; }
    void setProgress(int position) override { out() << "progress " << position << '/' << FMax << Qt::endl; }
    void showTitle(const QString &title) override { out() << "downloading " << title << Qt::endl; }
    void showCover(const QString &fileName) override
    {
        if (!fileName.isEmpty())
            out() << "cover " << fileName << Qt::endl;
    }
    void showStatus(const QString &text) override { out() << "status " << text << Qt::endl; }
    bool stopRequested() const override { return InterruptingSignal() != 0; }

private:
    int FMax = 0;
};

// A hit as the search lists it: the year in brackets only when there is one.
QString hitText(const TIMDBMovie &movie)
{
    const QString year = movie.Year.trimmed();
    return TitleKey(movie) + QLatin1Char(' ') + movie.Title +
           (year.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(year));
}

// The hit an --id names: by its IMDb number, or by the movie database's id ("movie/603", "603").
const TIMDBMovie *hitWithId(const std::vector<std::unique_ptr<TIMDBMovie>> &hits, const QString &wantedId)
{
    for (const auto &movie : hits) {
        const bool sameImdb = ImdbNumber(movie->Id) > 0 && ImdbNumber(movie->Id) == ImdbNumber(wantedId);
        const bool sameTmdb = !movie->TmdbId.isEmpty() && movie->TmdbId == TmdbTitleIdFromText(wantedId);
        if (sameImdb || sameTmdb || movie->TmdbId == wantedId.trimmed())
            return movie.get();
    }
    return nullptr;
}

const TIMDBMovie *firstHitOfYear(const std::vector<std::unique_ptr<TIMDBMovie>> &hits, const QString &year)
{
    for (const auto &movie : hits) {
        if (year.isEmpty() || movie->Year == year)
            return movie.get();
    }
    return nullptr;
}

// The hit to store: the one with the wanted IMDb number; else the first whose title (and year,
// when given) matches; else, with --first, the first hit (of the year). Says why when none.
const TIMDBMovie *chooseHit(const std::vector<std::unique_ptr<TIMDBMovie>> &hits, const Arguments &arguments)
{
    const QString title = arguments.value.trimmed();
    if (hits.empty()) {
        err() << "no title found for " << title << Qt::endl;
        return nullptr;
    }
    if (!arguments.wantedId.isEmpty()) {
        const TIMDBMovie *hit = hitWithId(hits, arguments.wantedId);
        if (!hit)
            err() << "no hit with the id " << arguments.wantedId << Qt::endl;
        return hit;
    }
    const QString year = arguments.year.trimmed();
    if (const TIMDBMovie *hit = MatchingHit(hits, title, year, TitleMatchArticles(CurrentSortWords().words())))
        return hit;
    if (arguments.first) {
        if (const TIMDBMovie *hit = firstHitOfYear(hits, year))
            return hit;
    }
    err() << "no hit is titled \"" << title << '"' << (year.isEmpty() ? QString() : QStringLiteral(" from ") + year)
          << "; the hits found are listed above. Choose one with --id ID";
    if (!arguments.first)
        err() << ", or take the first with --first";
    err() << '.' << Qt::endl;
    return nullptr;
}

int interrupted(const QString &what)
{
    err() << "interrupted: " << what << Qt::endl;
    return InterruptedExitStatus(InterruptingSignal());
}

// The queue assignment of a title the tool adds: the default media type and region code and the next
// running number. False, after saying why, when the media types cannot be read.
bool defaultAssignment(TDM1 &dm, QueueAssignment *assignment)
{
    TIMDBDatabaseModule store(dm.MainConnection);
    QList<TMediaType> mediaTypes;
    try {
        store.GetAllMediaTypes(&mediaTypes);
    } catch (const FbError &e) {
        err() << "could not read the media types: " << e.message() << Qt::endl;
        return false;
    }
    const int mediaType = DefaultMediaTypeIndex(mediaTypes);
    assignment->SeqNumber = TDownloadQueue().nextSeqNumber(dm.MainConnection);
    assignment->RegionCode = ReadSettingInteger(QStringLiteral("Region Code"), QStringLiteral("Default Values"), 0);
    if (mediaType >= 0) {
        assignment->MediaTypeId = mediaTypes.at(mediaType).Id;
        assignment->MediaType = mediaTypes.at(mediaType).Name;
    }
    return true;
}

// The title site refused its search or the title page: with --quick the title comes from the open
// movie data service (by its IMDb number when known, else found by its title), otherwise the tool
// says how it could.
int refusedTitle(TDM1 &dm, const Arguments &arguments, const QString &knownId, const QString &title)
{
    if (!arguments.quick) {
        err() << "the title site refused the request; --source tmdb adds the title from the movie database, "
                 "--quick through the open movie data service"
              << Qt::endl;
        return kFailure;
    }
    if (QuickAddLacksApiKey()) {
        err() << GetText(Txt::ApiKeyMissing) << Qt::endl;
        return kFailure;
    }
    out() << "the title site refused; asking the open movie data service" << Qt::endl;
    const QString id = !knownId.isEmpty()
                           ? knownId
                           : MovieDataService(Definitions(), SilentFetcher(), OpenMovieDataApiKey()).FindTitleId(title);
    if (id.isEmpty()) {
        err() << GetTextWithArg(Txt::ServiceFoundNothing, title) << Qt::endl;
        return kFailure;
    }
    if (!arguments.duplicate && KnownTitle(dm.MainConnection, id) == TitleKnownAs::InCollection) {
        out() << "skipped " << id << ' ' << title << ": the collection has it already (--duplicate adds it again)"
              << Qt::endl;
        return 0;
    }
    QueueAssignment assignment;
    if (!defaultAssignment(dm, &assignment))
        return kFailure;
    TIMDBMovie found;
    found.Id = id;
    found.Title = title;
    TDownloadQueue queue;
    queue.add(QueuedCopy(found, assignment));
    TIMDBDatabaseModule store(dm.MainConnection);
    PrintedDownloadView view;
    const DownloadRunResult result = QuickAddQueueToDatabase(queue, store, view, QString());
    for (int movieId : result.movieIds)
        out() << "stored movie " << movieId << " from the open movie data service" << Qt::endl;
    for (const QString &notice : result.notices)
        out() << notice << Qt::endl;
    if (InterruptingSignal())
        return interrupted(result.movieIds.isEmpty() ? title + QStringLiteral(" was not stored")
                                                     : title + QStringLiteral(" was stored before the stop"));
    if (result.movieIds.isEmpty()) {
        err() << "not stored: " << title << ": " << result.notStoredError << Qt::endl;
        return kFailure;
    }
    return 0;
}

// Keeps the user's key for the open movie data service or, with --service tmdb, for the movie
// database, in the secret store.
int apiKeyCommand(const QString &key, const QString &service)
{
    const bool tmdb = service == QLatin1String("tmdb");
    if (!WriteOptionString(tmdb ? Option::TmdbApiKey : Option::OpenMovieDataApiKey, key.trimmed())) {
        err() << "the key could not be stored" << Qt::endl;
        return kFailure;
    }
    const QString name =
        tmdb ? QStringLiteral("the movie database (TMDb) key") : QStringLiteral("the open movie data API key");
    out() << name << (key.trimmed().isEmpty() ? " was removed" : " is set") << Qt::endl;
    return 0;
}

// add from the movie database: its search (series only with --season), the hit chosen as the
// title site's is, stored through the same download and storing module.
int addFromTmdb(TDM1 &dm, const Arguments &arguments)
{
    const QString title = arguments.value.trimmed();
    const int season = arguments.season.toInt();
    TmdbSource tmdb(Definitions(), TmdbApiKey());
    // An id of the movie database names the title: no search is needed.
    const QString namedId = TmdbTitleIdFromText(arguments.wantedId);
    std::optional<QList<TIMDBMovie>> found;
    if (namedId.isEmpty()) {
        out() << "searching " << title << " in the movie database" << Qt::endl;
        found = tmdb.Search(title, season > 0 ? SearchSeries : SearchEverything, arguments.year);
    } else {
        TIMDBMovie named;
        named.TmdbId = namedId;
        named.Title = title;
        found = QList<TIMDBMovie>{named};
    }
    if (InterruptingSignal())
        return interrupted(QStringLiteral("nothing was stored"));
    if (!found) {
        err() << tmdb.LastError() << Qt::endl;
        return kFailure;
    }
    std::vector<std::unique_ptr<TIMDBMovie>> hits;
    for (const TIMDBMovie &movie : *found) {
        out() << "found " << hitText(movie) << Qt::endl;
        hits.push_back(std::make_unique<TIMDBMovie>(movie));
    }
    const TIMDBMovie *hit = chooseHit(hits, arguments);
    if (!hit)
        return kFailure;
    if (!arguments.duplicate && KnownTmdbTitle(dm.MainConnection, hit->TmdbId) == TitleKnownAs::InCollection &&
        season == 0) {
        out() << "skipped " << hitText(*hit) << ": the collection has it already (--duplicate adds it again)"
              << Qt::endl;
        return 0;
    }
    QueueAssignment assignment;
    if (!defaultAssignment(dm, &assignment))
        return kFailure;
    assignment.SeriesSeason = season;
    const QString hitTitle = hit->Title;
    TDownloadQueue queue;
    queue.add(QueuedCopy(*hit, assignment));
    out() << "queued " << hit->TmdbId << ' ' << hitTitle << " as number " << assignment.SeqNumber << " ("
          << assignment.MediaType << ')' << Qt::endl;
    TIMDBRobot robot;
    TIMDBDatabaseModule store(dm.MainConnection);
    PrintedDownloadView view;
    const DownloadRunResult result = DownloadQueueToDatabase(queue, robot, store, view, QString());
    for (int movieId : result.movieIds)
        out() << "stored movie " << movieId << " from the movie database" << Qt::endl;
    for (const QString &notice : result.notices)
        out() << notice << Qt::endl;
    for (const QString &notStored : result.notStored)
        err() << "not stored: " << notStored << ": " << result.notStoredError << Qt::endl;
    if (InterruptingSignal())
        return interrupted(result.movieIds.isEmpty() ? hitTitle + QStringLiteral(" was not stored")
                                                     : hitTitle + QStringLiteral(" was stored before the stop"));
    if (result.movieIds.isEmpty()) {
        err() << "nothing was stored" << Qt::endl;
        return kFailure;
    }
    return 0;
}

// Searches a title, takes the hit with that title (or the chosen one) and stores it as the Movie
// Query window's download does, with the default media type and region code and the next
// sequence number. A title the collection already has is skipped unless --duplicate.
int addCommand(TDM1 &dm, const Arguments &arguments)
{
    const QString title = arguments.value.trimmed();
    if (title.isEmpty()) {
        err() << "add needs a title to search for; an empty title finds nothing." << Qt::endl;
        return kWrongArguments;
    }
    WatchInterruptions();
    if (!loadDefinitions(arguments.definitionsFile) || !ConnectCollection(dm, arguments.database) ||
        !collectionIsWhole(dm))
        return kFailure;
    // The collection's own articles count when titles are compared.
    CurrentSortWords().reload(dm.MainConnection);
    if (usesTmdb(arguments))
        return addFromTmdb(dm, arguments);
    if (!arguments.season.isEmpty()) {
        err() << "--season adds a season from the movie database: add --source tmdb" << Qt::endl;
        return kWrongArguments;
    }
    out() << "searching " << title << Qt::endl;
    TIMDBRobot robot;
    const bool searched = robot.DownloadTitleCollection(title, SearchEverything);
    if (InterruptingSignal())
        return interrupted(QStringLiteral("nothing was stored"));
    if (!searched && robot.LastFetchRefused())
        return refusedTitle(dm, arguments, arguments.wantedId, title);
    if (!searched)
        return kFailure;
    for (const auto &movie : robot.MovieCollection())
        out() << "found " << hitText(*movie) << Qt::endl;
    const TIMDBMovie *hit = chooseHit(robot.MovieCollection(), arguments);
    if (!hit)
        return kFailure;
    if (!arguments.duplicate && KnownTitle(dm.MainConnection, hit->Id) == TitleKnownAs::InCollection) {
        out() << "skipped " << hitText(*hit) << ": the collection has it already (--duplicate adds it again)"
              << Qt::endl;
        return 0;
    }

    TIMDBDatabaseModule store(dm.MainConnection);
    TDownloadQueue queue;
    QueueAssignment assignment;
    if (!defaultAssignment(dm, &assignment))
        return kFailure;
    const QString hitTitle = hit->Title;
    queue.add(QueuedCopy(*hit, assignment));
    out() << "queued " << hit->Id << ' ' << hitTitle << " as number " << assignment.SeqNumber << " ("
          << assignment.MediaType << ')' << Qt::endl;

    PrintedDownloadView view;
    const DownloadRunResult result = DownloadQueueToDatabase(queue, robot, store, view, QString());
    for (int movieId : result.movieIds)
        out() << "stored movie " << movieId << " from the title site" << Qt::endl;
    for (const QString &notice : result.notices)
        out() << notice << Qt::endl;
    if (result.movieIds.isEmpty() && result.notStored.isEmpty() && !InterruptingSignal() && robot.LastFetchRefused())
        return refusedTitle(dm, arguments, hit->Id, hitTitle);
    for (const QString &notStored : result.notStored)
        err() << "not stored: " << notStored << ": " << result.notStoredError << Qt::endl;
    if (InterruptingSignal()) {
        return interrupted(result.movieIds.isEmpty() ? hitTitle + QStringLiteral(" was not stored")
                                                     : hitTitle + QStringLiteral(" was stored before the stop"));
    }
    if (result.movieIds.isEmpty()) {
        err() << "nothing was stored" << Qt::endl;
        return kFailure;
    }
    return 0;
}

// Completes the movies as the views' "Auto-Update Movie Info" does, with the stored options, and
// prints each one's result and the run's summary.
int updateCommand(TDM1 &dm, const Arguments &arguments)
{
    double movieId = -1;
    if (!arguments.movieId.isEmpty()) {
        bool ok = false;
        movieId = arguments.movieId.toDouble(&ok);
        if (!ok || movieId < 0) {
            err() << "--movie takes a movie number" << Qt::endl;
            return kWrongArguments;
        }
    }
    WatchInterruptions();
    if (!loadDefinitions(arguments.definitionsFile) || !ConnectCollection(dm, arguments.value) ||
        !collectionIsWhole(dm))
        return kFailure;
    if (const std::optional<bool> named = TmdbSourceNamed(arguments.source))
        ChooseSourceForThisRun(*named);
    QList<AutoUpdateTarget> targets;
    try {
        targets = AutoUpdateTargetsOf(dm.MainConnection, movieId);
    } catch (const FbError &e) {
        err() << "could not read the movies: " << e.message() << Qt::endl;
        return kFailure;
    }
    if (movieId >= 0 && targets.isEmpty()) {
        err() << "the collection has no movie " << arguments.movieId << Qt::endl;
        return kFailure;
    }
    // What the program's status bar would say about a movie that failed.
    onlineHooks().mainStatusText = [](int, const QString &text) {
        if (!text.isEmpty())
            err() << text << Qt::endl;
    };
    TMovieCompletion worker(dm.MainConnection);
    PrintedDownloadView view;
    const AutoUpdateRunResult result = UpdateMovieInfo(worker, targets, view);
    for (const double id : result.updated)
        out() << "updated movie " << QString::number(qint64(id)) << Qt::endl;
    out() << int(result.updated.size()) << " updated, " << worker.ErrorCounter << " failed" << Qt::endl;
    if (InterruptingSignal())
        return interrupted(QStringLiteral("the movie in progress was not updated"));
    if (worker.ErrorCounter > 0) {
        err() << GetText(Txt::SomeMoviesNotUpdated) << Qt::endl;
        return kFailure;
    }
    return result.ended ? kFailure : 0;
}

// The upgrade window's texts as lines on standard output.
class PrintedUpgradeProgress : public UpgradeProgressView
{
public:
    void setDatabaseVersion(int) override {}
    void setStatus(const QString &text) override { out() << text << Qt::endl; }
    void finish(const QString &text) override { out() << text << Qt::endl; }
    QString chooseFolder(const QString &) override { return QString(); }
};

ServiceLineHook printedLines(bool verbose)
{
    if (!verbose)
        return {};
    return [](const QString &line) { out() << line << Qt::endl; };
}

int reportBackupError(const BackupError &error)
{
    ConsoleMessages().showErrorBox(error.problem(), error.solution(), error.detail(), MessageButtons::Ok);
    return kFailure;
}

// The backup dialog's backup: FILE is the backup file itself; keep is the number of older backups
// kept beside it ("BackupCount").
int backupCommand(TDM1 &dm, const QString &database, const QString &file, int keep, bool verbose)
{
    if (!ConnectCollection(dm, database))
        return kFailure;
    const QString backupFile = FbConnection::isLocalDatabaseString(dm.MainConnection.databaseName())
                                   ? QFileInfo(file).absoluteFilePath()
                                   : file;
    try {
        BackupCollection(dm, backupFile, keep, printedLines(verbose));
    } catch (const BackupError &e) {
        return reportBackupError(e);
    }
    out() << "backed up " << dm.MainConnection.databaseName() << " to " << backupFile << Qt::endl;
    return 0;
}

// The backup dialog's restore, into an existing collection or a new file; an older backup is
// upgraded.
int restoreCommand(TDM1 &dm, const QString &file, const QString &database, bool verbose)
{
    dm.MainConnection.setDatabaseName(DatabaseStringFromArgument(database));
    const QString backupFile = FbConnection::isLocalDatabaseString(dm.MainConnection.databaseName())
                                   ? QFileInfo(file).absoluteFilePath()
                                   : file;
    if (verbose)
        SetUpgradeProgressFactory([] { return std::make_unique<PrintedUpgradeProgress>(); });
    QString safetyCopy;
    try {
        safetyCopy = RestoreCollection(dm, backupFile, printedLines(verbose));
    } catch (const BackupError &e) {
        return reportBackupError(e);
    }
    if (!dm.MainConnection.isConnected()) {
        err() << "The restored database could not be opened: " << dm.MainConnection.databaseName() << Qt::endl;
        return 1;
    }
    out() << "restored " << backupFile << " to " << dm.MainConnection.databaseName() << Qt::endl;
    if (!safetyCopy.isEmpty())
        out() << "the replaced database was kept as " << safetyCopy << Qt::endl;
    return 0;
}

// Opening's upgrade on its own: the steps' failures go to standard error as they happen; the exit
// status says whether the database reached this program's version (a newer one stays as it is).
int upgradeCommand(TDM1 &dm, const QString &database, bool verbose)
{
    if (!ConnectCollection(dm, database) || !collectionIsWhole(dm))
        return kFailure;
    QString error;
    const int before = ReadSchemaVersion(dm.MainConnection);
    dm.MainConnection.disconnect();
    if (verbose)
        SetUpgradeProgressFactory([] { return std::make_unique<PrintedUpgradeProgress>(); });
    dm.UpgradeRNZDB();
    if (!dm.ConnectMainDatabase(&error)) {
        err() << "could not open " << dm.MainConnection.databaseName() << ": " << error << Qt::endl;
        return 1;
    }
    const int after = ReadSchemaVersion(dm.MainConnection);
    if (after < CurrentSchemaVersion) {
        err() << "The database is still at version " << FormatDbVersion(after) << Qt::endl;
        return 1;
    }
    out() << "version " << FormatDbVersion(before) << " -> " << FormatDbVersion(after) << Qt::endl;
    return 0;
}

// The report manager's preview and export in one: the template's grouping orders its data.
int reportCommand(TDM1 &dm, const QString &database, const QString &templateName, const QString &output)
{
    const std::optional<ReportExportFormat> format = ReportExportFormatOf(output);
    if (!format)
        return wrongArguments(QStringLiteral("the report's output file must end in .pdf, .txt, .html, .rtf, .png, "
                                             ".jpg, .bmp or .svg, not \"%1\"")
                                  .arg(output));
    const QString templatePath = ReportTemplatePathOf(templateName);
    if (!QFileInfo(templatePath).isFile()) {
        QStringList names;
        for (const QString &folder : CommandLineReportFolders())
            names << ReportNamesIn(folder);
        names.removeDuplicates();
        err() << "there is no report \"" << templateName << "\"; the reports are: "
              << (names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", "))) << Qt::endl;
        return kFailure;
    }
    try {
        const ReportTemplate report = LoadReportTemplate(templatePath);
        if (!ConnectCollection(dm, database))
            return kFailure;
        ReportQueries queries;
        queries.applyGroupOrder(report);
        CollectionReportData data(dm.MainConnection, queries);
        const ReportDocument document = GenerateReport(report, data);
        QString error;
        if (!ExportReport(document, *format, output, &error)) {
            err() << error << Qt::endl;
            return kFailure;
        }
        out() << "printed " << int(document.pages.size()) << (document.pages.size() == 1 ? " page" : " pages") << " to "
              << output << Qt::endl;
        return 0;
    } catch (const ReportError &e) {
        err() << e.message << Qt::endl;
        return kFailure;
    }
}

QtMessageHandler standardMessageHandler = nullptr;

// Qt's note that it made up a runtime folder means nothing to a user of the tool.
void dropRuntimeFolderNotice(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")) || !standardMessageHandler)
        return;
    standardMessageHandler(type, context, PrintableText(message));
}

// The work of a command whose arguments are whole, once the application object exists.
int runCommand(const QString &command, const CommandArguments &parsed)
{
    if (command == QLatin1String("export"))
        return ExportCommand(parsed);
    if (command == QLatin1String("import"))
        return parsed.isSet("tellico") ? TellicoImportCommand(parsed) : ImportCommand(parsed);
    if (command == QLatin1String("list"))
        return ListCommand(parsed);
    const Arguments arguments = argumentsOf(parsed);
    if (command == QLatin1String("api-key"))
        return apiKeyCommand(arguments.value, arguments.service);
    ConnectImageDownloader();
    if (command == QLatin1String("title"))
        return titleCommand(arguments);
    TDM1 dm;
    const QStringList &values = parsed.positional;
    if (command == QLatin1String("add"))
        return addCommand(dm, arguments);
    if (command == QLatin1String("update"))
        return updateCommand(dm, arguments);
    if (command == QLatin1String("create"))
        return createCommand(dm, arguments.value);
    if (command == QLatin1String("info"))
        return infoCommand(dm, arguments.value);
    ForceDataFolders();
    const bool verbose = parsed.isSet("verbose");
    if (command == QLatin1String("backup"))
        return backupCommand(dm, values.at(0), values.at(1), parsed.value("keep").toInt(), verbose);
    if (command == QLatin1String("restore"))
        return restoreCommand(dm, values.at(0), values.at(1), verbose);
    if (command == QLatin1String("report"))
        return reportCommand(dm, values.at(0), values.at(1), values.at(2));
    return upgradeCommand(dm, values.at(0), verbose);
}

// What the arguments ask of the options alone; empty when nothing is wrong.
QString conflictingOptions(const QString &command, const CommandArguments &parsed)
{
    if (command == QLatin1String("add") && !parsed.isSet("database"))
        return QStringLiteral("add: --database DATABASE is required (the collection to add to)");
    if (command == QLatin1String("update") && parsed.isSet("all") && parsed.isSet("movie"))
        return QStringLiteral("update: --all or --movie, not both");
    if (command == QLatin1String("import") && int(parsed.isSet("list")) + int(parsed.isSet("scan")) +
                                                      int(parsed.isSet("csv")) + int(parsed.isSet("tellico")) !=
                                                  1)
        return QStringLiteral("import: one of --list FILE, --scan FOLDER, --csv FILE or --tellico FILE is required");
    for (const char *csvOption : {"map", "complete"}) {
        if (command == QLatin1String("import") && parsed.isSet(csvOption) && !parsed.isSet("csv"))
            return QStringLiteral("import: --%1 belongs to --csv").arg(QLatin1String(csvOption));
    }
    if (command == QLatin1String("import") && parsed.isSet("tellico") &&
        (parsed.isSet("download") || parsed.isSet("source") || parsed.isSet("definitions")))
        return QStringLiteral("import: --tellico stores the file as it is and goes online for nothing: no --download, "
                              "--source or --definitions");
    if (command == QLatin1String("import") && parsed.isSet("field") && !parsed.isSet("list"))
        return QStringLiteral("import: --field belongs to --list");
    if (command == QLatin1String("import") && parsed.isSet("grouped") && !parsed.isSet("scan"))
        return QStringLiteral("import: --grouped belongs to --scan");
    if (command == QLatin1String("export") && !parsed.isSet("format"))
        return QStringLiteral("export: --format FORMAT is required (see reelnest-cli export --help)");
    const bool nfo = parsed.value("format") == QLatin1String("nfo");
    if (command == QLatin1String("export") && nfo != (parsed.positional.size() == 1))
        return nfo ? QStringLiteral("export: --format nfo writes beside the video files and takes no OUT")
                   : QStringLiteral("export: OUT is required (\"-\" for standard output)");
    if (command == QLatin1String("export") && parsed.isSet("overwrite") && !nfo)
        return QStringLiteral("export: --overwrite belongs to --format nfo");
    if (command == QLatin1String("import") && parsed.isSet("no-nfo") && !parsed.isSet("scan"))
        return QStringLiteral("import: --no-nfo belongs to --scan");
    return QString();
}

} // namespace

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QString first = arguments.value(0);
    if (arguments.isEmpty())
        return wrongArguments(QStringLiteral("no command (reelnest-cli --help lists them)"));
    static const QStringList helpWords{QStringLiteral("--help"), QStringLiteral("-h"), QStringLiteral("help")};
    if (helpWords.contains(first) && (arguments.size() == 1 || helpWords.contains(arguments.at(1)))) {
        out() << GlobalHelp();
        out().flush();
        return 0;
    }
    if (first == QLatin1String("--version")) {
        out() << "reelnest-cli " << REELNEST_VERSION << Qt::endl;
        return 0;
    }
    // "help COMMAND" (and "--help COMMAND") is "COMMAND --help".
    const bool helpOfCommand = helpWords.contains(first);
    const QString name = helpOfCommand ? arguments.value(1) : first;
    const CliCommand *command = CliCommandNamed(name);
    if (helpOfCommand && arguments.size() > 2)
        return wrongArguments(QStringLiteral("help takes one command, not \"%1\"").arg(arguments.mid(1).join(' ')));
    if (!command) {
        if (name.startsWith(QLatin1Char('-')))
            return wrongArguments(QStringLiteral("unknown option %1 (see reelnest-cli --help)").arg(name));
        return wrongArguments(
            QStringLiteral("unknown command \"%1\" (reelnest-cli --help lists the commands)").arg(name));
    }
    CommandArguments parsed;
    const QString problem = helpOfCommand ? QString() : ParseCommandArguments(*command, arguments.mid(1), &parsed);
    if (!problem.isEmpty())
        return wrongArguments(problem);
    if (helpOfCommand || parsed.isSet("help")) {
        out() << CommandHelp(*command);
        out().flush();
        return 0;
    }
    const QString conflict = conflictingOptions(name, parsed);
    if (!conflict.isEmpty())
        return wrongArguments(conflict);

    standardMessageHandler = qInstallMessageHandler(dropRuntimeFolderNotice);
    // Offscreen: the tool never opens a window, but pictures need the gui module's image code.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt sees no argument: every one of them is the tool's.
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("reelnest-cli"));
    ConsoleMessages messages;
    setUserInterface(&messages);
    // A lost server is said in one line; every later statement fails at once and running loops stop.
    FbConnection::setLostListener([](FbConnection &connection) {
        err() << "the connection to " << connection.databaseName()
              << " was lost (the server stopped or restarted, or the network failed)" << Qt::endl;
        userInterface().setConnectionLost(true);
        LongOperation::requestStopAll();
    });
    SetSecretStoreNoticeHandler([](const QString &notice) { err() << notice << Qt::endl; });
    MoveSecretsToStore();
    if (LoadLanguageTexts() != TranslationLoad::Loaded)
        err() << "warning: the language file could not be loaded; texts will be empty" << Qt::endl;
    const int status = runCommand(name, parsed);
    err().flush();
    setUserInterface(nullptr);
    return status;
}
