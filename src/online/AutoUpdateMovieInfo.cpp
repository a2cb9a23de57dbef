#include "online/AutoUpdateMovieInfo.h"

#include "core/GlobalFunctions.h"
#include "core/LongOperation.h"
#include "core/TextNumbers.h"
#include "database/ChangeNotices.h"
#include "database/FbConnection.h"
#include "database/FbError.h"
#include "database/FbQuery.h"
#include "database/ImageStore.h"
#include "database/RecordHelpers.h"
#include "database/SortTitles.h"
#include "database/UnitOfWork.h"
#include "database/records/DetailStores.h"
#include "database/records/LookupStore.h"
#include "database/records/MovieStore.h"
#include "database/records/PersonStore.h"
#include "online/HttpClient.h"
#include "online/IMDBConstantsUnit.h"
#include "online/IMDBDatabaseDatamodule.h"
#include "online/IMDBHelperClassUnit.h"
#include "online/IMDBMovieClassUnit.h"
#include "online/MovieDownloadLoop.h"
#include "online/TitlePageParser.h"
#include "online/TitleSearch.h"
#include "online/TmdbSource.h"

#include <QFile>
#include <QVariantMap>

#include <cmath>

namespace {

const QString kSection = QStringLiteral("AutoUpdate");

struct PartSetting
{
    const char *name;
    bool AutoUpdateParts::*part;
};

constexpr PartSetting kPartSettings[] = {
    {"BasicImdb", &AutoUpdateParts::BasicImdb},
    {"CoverArt", &AutoUpdateParts::CoverArt},
    {"People", &AutoUpdateParts::People},
    {"FilmingLocations", &AutoUpdateParts::FilmingLocations},
    {"Awards", &AutoUpdateParts::Awards},
    {"TechnicalData", &AutoUpdateParts::TechnicalData},
    {"Soundtrack", &AutoUpdateParts::Soundtrack},
    {"Series", &AutoUpdateParts::Series},
    {"RottenTomatoes", &AutoUpdateParts::RottenTomatoes},
    {"Keywords", &AutoUpdateParts::Keywords},
};

QString key(double movieId)
{
    return SqlKey(movieId);
}

bool hasRow(FbConnection &db, const QString &sql)
{
    FbQuery query(db);
    query.setSql(sql);
    query.open();
    const bool found = query.next();
    query.close();
    return found;
}

// One item of a list step: a failing statement skips that item only.
template <typename Work> void skipOnError(Work work)
{
    try {
        work();
    } catch (const FbError &) {
    }
    LongOperation::checkpoint();
}

void status(const char *text)
{
    ShowDownloadStatus(QString::fromLatin1(text));
}

// Why a page could not be fetched, in the words of the status bar.
QString failureText(const HttpResult &result)
{
    if (result.socketError)
        return GetText(Txt::InternetFailure);
    // By the status, not by a "404" anywhere in the message: an address or a port may hold one.
    if (result.status == 404)
        return GetText(Txt::PageNotFound);
    return GetText(Txt::DownloadErrorText) + QStringLiteral(": ") + result.errorMessage;
}

// A lookup key by name, made when missing; -1 for a blank name or when it cannot be made.
int lookupKey(TIMDBDatabaseModule &store, Lookup lookup, const QString &name)
{
    if (TrimText(name).isEmpty())
        return -1;
    const int id = store.TitleLookup(lookup, name);
    return id == TIMDBDatabaseModule::NotFound ? -1 : id;
}

bool blank(const QVariant &value, int atMost)
{
    return value.isNull() || value.toString().trimmed().size() <= atMost;
}

bool noKey(const QVariant &value)
{
    return value.isNull() || value.toDouble() <= 0;
}

// The movie's stored values that decide which fields an update of a view's record fills.
QVariantMap storedValues(FbConnection &db, double movieId)
{
    FbQuery query(db);
    query.setSql(QStringLiteral("select m.ORIGTITLE, m.PRODUCTIONYEAR, m.PLOTOUTLINE, m.PLOT, m.TAGLINE, "
                                "m.THEATERDATE, m.COUNTRY_ID, l.NAME as ORIGINAL_LANGUAGE_TEXT, m.CERTIFICATION_ID, "
                                "m.MOVIETIME, m.TRIVIA, m.CLIPPATH, m.STUDIO, m.BUDGET from MOVIE m left join "
                                "LANGUAGELIST l on l.LANGUAGE_ID = m.ORIGINAL_LANGUAGE_ID where m.MOVIE_ID = ") +
                 key(movieId));
    query.open();
    QVariantMap values;
    if (query.next()) {
        for (const char *column :
             {"ORIGTITLE", "PRODUCTIONYEAR", "PLOTOUTLINE", "PLOT", "TAGLINE", "THEATERDATE", "COUNTRY_ID",
              "ORIGINAL_LANGUAGE_TEXT", "CERTIFICATION_ID", "MOVIETIME", "TRIVIA", "CLIPPATH", "STUDIO", "BUDGET"})
            values.insert(QLatin1String(column), query.value(QLatin1String(column)));
    }
    query.close();
    return values;
}

bool zeroOrNoDate(const QVariant &value)
{
    return value.isNull() || value.toDateTime().date() <= ZeroDateTime().date();
}

// The rating read as a number; null when the page gave none.
QVariant ratingValue(const QString &rating)
{
    QString text = TrimText(rating);
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? QVariant(value) : QVariant(0.0);
}

int runtimeMinutes(const QString &runtime)
{
    bool ok = false;
    const int minutes = TrimText(runtime).toInt(&ok);
    return ok ? minutes : 0;
}

// Whether the last update of the movie failed to read its page.
void markHttpError(FbConnection &db, double movieId, bool failed)
{
    MovieRecord row;
    row.FMovie_ID = movieId;
    row.FHttpError = failed ? 1 : 0;
    MovieStore(db).updateColumns(row, {QStringLiteral("HTTPERROR")});
}

void updateCover(FbConnection &db, const TIMDBMovie &movie, double movieId)
{
    status("Updating Cover Art...");
    const QString file = movie.CoverLocalFilename;
    if (file.isEmpty() || !QFile::exists(file))
        return;
    const double mediaId = MediaIdOfMovie(db, movieId);
    if (mediaId >= 0 && !HasFrontCover(db, mediaId) &&
        StoreCoverFile(db, file, QStringLiteral("FRONTCOVER_BLOB"), mediaId))
        AnnounceChange(db, ChangeKind::Media, mediaId);
    QFile::remove(file);
}

void updateBasicData(FbConnection &db, TIMDBDatabaseModule &store, TIMDBMovie &movie, double movieId,
                     CompletionRecord record)
{
    status("Updating Basic Data...");
    if (movie.Plot.trimmed().isEmpty())
        movie.Plot = movie.PlotOutline;
    const bool always = record != CompletionRecord::View;
    const QVariantMap stored = always ? QVariantMap() : storedValues(db, movieId);
    MovieRecord row;
    row.FMovie_ID = movieId;
    QStringList columns;
    if (record == CompletionRecord::None) {
        row.FTitle = LimitText(movie.Title, 100);
        row.FTitleSort = MakeSortTitle(row.FTitle);
        columns << QStringLiteral("TITLE") << QStringLiteral("TITLESORT");
    }
    if (always || blank(stored.value(QStringLiteral("ORIGTITLE")), 0)) {
        row.FOrigTitle = LimitText(movie.OriginalTitle, 100);
        row.FOrigTitleSort = MakeSortTitle(row.FOrigTitle);
        columns << QStringLiteral("ORIGTITLE") << QStringLiteral("ORIGTITLESORT");
    }
    if (always || stored.value(QStringLiteral("PRODUCTIONYEAR")).toString().trimmed().size() < 4) {
        row.FProductionYear = movie.Year;
        columns << QStringLiteral("PRODUCTIONYEAR");
    }
    if (always || blank(stored.value(QStringLiteral("PLOTOUTLINE")), 1)) {
        row.FPlotOutline = movie.PlotOutline;
        columns << QStringLiteral("PLOTOUTLINE");
    }
    if (always || blank(stored.value(QStringLiteral("PLOT")), 1)) {
        row.FPlot = movie.Plot;
        columns << QStringLiteral("PLOT");
    }
    if (always || blank(stored.value(QStringLiteral("TAGLINE")), 1)) {
        row.FTagline = movie.Tagline;
        columns << QStringLiteral("TAGLINE");
    }
    if (always || zeroOrNoDate(stored.value(QStringLiteral("THEATERDATE")))) {
        row.FTheaterDate = QDate::fromString(TrimText(movie.TheatreDate).left(10), QStringLiteral("yyyy-MM-dd"));
        columns << QStringLiteral("THEATERDATE");
    }
    if (always || (noKey(stored.value(QStringLiteral("COUNTRY_ID"))) && !TrimText(movie.Country).isEmpty())) {
        row.FCountry_ID = lookupKey(store, Lookup::Country, movie.Country);
        columns << QStringLiteral("COUNTRY_ID");
    }
    if (always ||
        (blank(stored.value(QStringLiteral("ORIGINAL_LANGUAGE_TEXT")), 1) && !TrimText(movie.Language).isEmpty())) {
        row.FOriginal_Language_ID = lookupKey(store, Lookup::Language, movie.Language);
        columns << QStringLiteral("ORIGINAL_LANGUAGE_ID");
    }
    if (always || (noKey(stored.value(QStringLiteral("CERTIFICATION_ID"))) && !TrimText(movie.MPAA).isEmpty())) {
        row.FCertification_ID = lookupKey(store, Lookup::Certification, movie.MPAA);
        columns << QStringLiteral("CERTIFICATION_ID");
    }
    if (always || stored.value(QStringLiteral("MOVIETIME")).toInt() <= 1) {
        row.FMovieTime = runtimeMinutes(movie.Runtime);
        columns << QStringLiteral("MOVIETIME");
    }
    if (always || blank(stored.value(QStringLiteral("TRIVIA")), 0)) {
        row.FTrivia = movie.TriviaText;
        columns << QStringLiteral("TRIVIA");
    }
    // The rating is the one value an update renews.
    if (always || TrimText(movie.Rating) != QLatin1String("0")) {
        row.FImdbRating = ratingValue(movie.Rating).toDouble();
        columns << QStringLiteral("IMDBRATING");
    }
    // A trailer address is kept as read: the video sites' addresses are case-sensitive.
    if (always || blank(stored.value(QStringLiteral("CLIPPATH")), 0)) {
        row.FClipPath = movie.Trailer;
        columns << QStringLiteral("CLIPPATH");
    }
    // Studio and budget come from the movie database only; a page read leaves them.
    if (!movie.Studio.isEmpty() && (always || blank(stored.value(QStringLiteral("STUDIO")), 0))) {
        row.FStudio.setUpToColumn(movie.Studio);
        columns << QStringLiteral("STUDIO");
    }
    if (movie.Budget > 0 && (always || stored.value(QStringLiteral("BUDGET")).toDouble() <= 0)) {
        // Whole units, as the budget has always been stored.
        row.FBudget = std::round(movie.Budget);
        columns << QStringLiteral("BUDGET");
    }
    if (columns.isEmpty())
        return;
    MovieStore(db).updateColumns(row, columns);
    LongOperation::checkpoint();
}

// A person of the title by IMDb number (by the movie database's number for a person it named), made
// when missing; NotFound when neither works.
int personKey(TIMDBDatabaseModule &store, const TIMDBPerson &person, bool *created)
{
    if (!person.TmdbId.isEmpty())
        return store.PersonOfTitle(person, created);
    *created = store.GetPersonId(person.Id) == TIMDBDatabaseModule::NotFound;
    return store.GetPersonId(person);
}

void storeNewPersonPicture(FbConnection &db, int personId, const TIMDBPerson &person)
{
    if (!person.ImageUrl.trimmed().isEmpty())
        StorePersonPictureFile(db, personId, person.ImageUrl, true);
}

void updateCast(FbConnection &db, TIMDBDatabaseModule &store, const TIMDBMovie &movie, double movieId)
{
    status("Updating Cast...");
    const int movieNumber = int(movieId);
    int index = store.GetNewCastCrewListIndex(0, movieNumber);
    const int maxPictures =
        ReadSettingInteger(QStringLiteral("MaxCastImgToDownload"), QStringLiteral("Movie Query"), 10);
    for (int p = 0; p < movie.CastCollection.size(); ++p) {
        const TIMDBMovieCast &member = movie.CastCollection.at(p);
        skipOnError([&] {
            bool created = false;
            const int personId = personKey(store, member.MoviePerson, &created);
            if (personId == TIMDBDatabaseModule::NotFound)
                return;
            const QString person = QString::number(personId);
            if (!hasRow(db, QStringLiteral("select MOVIE_ID, PERSON_ID, ROLE_ID from CASTCREW where MOVIE_ID = ") +
                                key(movieId) + QStringLiteral(" and PERSON_ID = ") + person +
                                QStringLiteral(" and ROLE_ID = 0"))) {
                InsertDetailRow(db, DetailList::CastCrew,
                                {{"MOVIE_ID", movieId},
                                 {"PERSON_ID", personId},
                                 {"ROLE_ID", 0},
                                 {"LISTINDEX", index},
                                 {"CHARACTERNAME", LimitText(member.MovieRole, 150)}});
                ++index;
            }
            if (created && p <= maxPictures)
                storeNewPersonPicture(db, personId, member.MoviePerson);
        });
    }
}

void updateLeadRoles(FbConnection &db, const TIMDBMovie &movie, double movieId)
{
    status("Updating Lead Roles...");
    if (movie.CastStarsCollection.isEmpty())
        return;
    QStringList stars;
    for (const QString &star : movie.CastStarsCollection)
        stars << QString::number(DigitsOnly(star).toLongLong());
    FbQuery query(db);
    query.setSql(QStringLiteral("select PERSON.IMDBID as IMDBID, CASTCREW.PERSON_ID as PERSON_ID from CASTCREW, "
                                "PERSON where CASTCREW.MOVIE_ID = ") +
                 key(movieId) + QStringLiteral(" and CASTCREW.ROLE_ID = 0 and PERSON.PERSON_ID = CASTCREW.PERSON_ID"));
    query.open();
    QList<double> leads;
    while (query.next()) {
        const QVariant imdbId = query.value(QStringLiteral("IMDBID"));
        if (!imdbId.isNull() && stars.contains(QString::number(qint64(imdbId.toDouble()))))
            leads << query.value(QStringLiteral("PERSON_ID")).toDouble();
    }
    query.close();
    for (const double person : leads)
        skipOnError([&] {
            UpdateDetailRows(db, DetailList::CastCrew, {{"MOVIE_ID", movieId}, {"PERSON_ID", person}, {"ROLE_ID", 0}},
                             {{"LEADROLE", 1}});
        });
}

void updateCrew(FbConnection &db, TIMDBDatabaseModule &store, const TIMDBMovie &movie, double movieId)
{
    status("Updating Crew...");
    int index = store.GetNewCastCrewListIndex(1, int(movieId));
    for (const TIMDBMovieCast &credit : movie.CreditsCollection) {
        skipOnError([&] {
            bool created = false;
            const int personId = personKey(store, credit.MoviePerson, &created);
            if (personId == TIMDBDatabaseModule::NotFound)
                return;
            const int roleId = GetOrCreateLookup(db, Lookup::Role, LimitText(credit.Role.Name, 40));
            if (roleId < 0)
                return;
            const QString person = QString::number(personId);
            const QString role = QString::number(roleId);
            if (!hasRow(db, QStringLiteral("select MOVIE_ID, PERSON_ID, ROLE_ID from CASTCREW where MOVIE_ID = ") +
                                key(movieId) + QStringLiteral(" and PERSON_ID = ") + person +
                                QStringLiteral(" and ROLE_ID = ") + role))
                InsertDetailRow(
                    db, DetailList::CastCrew,
                    {{"MOVIE_ID", movieId}, {"PERSON_ID", personId}, {"ROLE_ID", roleId}, {"LISTINDEX", index}});
            if (created)
                storeNewPersonPicture(db, personId, credit.MoviePerson);
            ++index;
        });
    }
}

// Links the movie to each named row of a lookup list it is not linked to yet.
void addLinks(FbConnection &db, TIMDBDatabaseModule &store, const QStringList &names, DetailList links, Lookup lookup,
              double movieId)
{
    const QString linkTable = FactsOfDetailList(links).table;
    const QString idColumn = FactsOfLookup(lookup).keyColumn;
    for (const QString &name : names) {
        skipOnError([&] {
            const int id = lookupKey(store, lookup, name);
            if (id < 0)
                return;
            if (!hasRow(db, QStringLiteral("select MOVIE_ID, %1 from %2 where MOVIE_ID = ").arg(idColumn, linkTable) +
                                key(movieId) + QStringLiteral(" and ") + idColumn + QStringLiteral(" = ") +
                                QString::number(id)))
                InsertDetailRow(db, links, {{"MOVIE_ID", movieId}, {idColumn, id}});
        });
    }
}

void updateFilmingLocations(FbConnection &db, const TIMDBMovie &movie, double movieId)
{
    status("Updating Filming Locations...");
    for (const QString &location : movie.FilmingLocationsCollection) {
        skipOnError([&] {
            const QString name = LimitText(location, 150);
            // A place another movie was filmed at is not added again.
            if (hasRow(db, QStringLiteral("select AUTOINDEX from FILMINGLOCATION where NAME = ") + QuotedStr(name)))
                return;
            InsertDetailRow(
                db, DetailList::FilmingLocations,
                {{"MOVIE_ID", movieId},
                 {"AUTOINDEX", NextKeyInt(db, QStringLiteral("FILMINGLOCATION"), QStringLiteral("AUTOINDEX"))},
                 {"NAME", name}});
        });
    }
}

void updateAwards(FbConnection &db, TIMDBDatabaseModule &store, const TIMDBMovie &movie, double movieId)
{
    status("Update Awards...");
    // A page without awards leaves the stored ones.
    if (movie.AwardsCollection.isEmpty())
        return;
    DeleteDetailRows(db, DetailList::Awards, {{"MOVIE_ID", movieId}});
    DeleteDetailRows(db, DetailList::AwardRecipients, {{"MOVIE_ID", movieId}});
    for (const TIMDBAward &award : movie.AwardsCollection) {
        skipOnError([&] { store.AddAwardsToMovie(int(movieId), award); });
        for (const TIMDBAwardRecipient &recipient : award.Recipients) {
            if (recipient.AwardPerson.Id.trimmed().isEmpty())
                continue;
            skipOnError([&] {
                const int personId = store.GetPersonId(recipient.AwardPerson);
                if (personId != TIMDBDatabaseModule::NotFound)
                    store.AddAwardRecipientToMovie(int(movieId), award.Id, personId, recipient.Note());
            });
        }
    }
}

void updateTechnicalData(FbConnection &db, TIMDBDatabaseModule &store, const TIMDBMovie &movie, double movieId)
{
    status("Update Technical Data...");
    if (movie.TechnicalDataCollection.isEmpty())
        return;
    DeleteDetailRows(db, DetailList::TechnicalData, {{"MOVIE_ID", movieId}});
    for (const TIMDBTechData &item : movie.TechnicalDataCollection) {
        skipOnError([&] {
            const int id = lookupKey(store, Lookup::TechnicalData, item.Data());
            if (id >= 0)
                store.AddTechnicalDataToMovie(int(movieId), id, item);
        });
    }
}

void updateSoundtrack(FbConnection &db, const TIMDBMovie &movie, double movieId)
{
    status("Getting Soundtracks...");
    for (const TIMDBSoundtrack &song : movie.SoundtrackCollection) {
        skipOnError([&] {
            const QString title = song.Title().trimmed();
            const QString performer = song.Performer().trimmed();
            // A song another movie has is not added again.
            if (hasRow(db, QStringLiteral("select AUTOINDEX from SOUNDTRACK where lower(TITLE) = ") +
                               QuotedStr(title.toLower()) + QStringLiteral(" and lower(PERFORMER) = ") +
                               QuotedStr(performer.toLower())))
                return;
            const QVariant count =
                FbQuery::scalar(db, QStringLiteral("select count(*) from SOUNDTRACK where MOVIE_ID = ") + key(movieId));
            InsertDetailRow(db, DetailList::Soundtrack,
                            {{"MOVIE_ID", movieId},
                             {"AUTOINDEX", count.toInt() + 1},
                             {"TITLE", LimitText(title, 100)},
                             {"PERFORMER", LimitText(performer, 200)}});
        });
    }
}

struct StoredTitleIds
{
    QString tmdbId;
    int season = 0;
};

StoredTitleIds storedTitleIds(FbConnection &db, double movieId)
{
    FbQuery query(db);
    query.setSql(QStringLiteral("select TMDBID, SEASON from MOVIE where MOVIE_ID = ") + key(movieId));
    query.open();
    StoredTitleIds ids;
    if (query.next()) {
        ids.tmdbId = query.value(0).toString().trimmed();
        ids.season = query.value(1).toInt();
    }
    query.close();
    return ids;
}

// The movie keeps the movie database's id, and the IMDb number the database named when it had none.
void rememberTitleIds(FbConnection &db, const TIMDBMovie &movie, double movieId)
{
    MovieRecord row;
    row.FMovie_ID = movieId;
    row.FTmdbID = movie.TmdbId;
    MovieStore store(db);
    store.updateColumns(row, {QStringLiteral("TMDBID")});
    const int imdb = ImdbNumber(movie.Id);
    if (imdb > 0)
        store.fillImdbId(movieId, imdb);
}

void updateEpisodes(FbConnection &db, TIMDBDatabaseModule &store, const TIMDBMovie &movie, double movieId)
{
    status("Getting Series...");
    FbQuery query(db);
    query.setSql(QStringLiteral("select SERIESNAME, SEASON from MOVIE where MOVIE_ID = ") + key(movieId));
    query.open();
    if (!query.next())
        return;
    const QString seriesName = query.value(QStringLiteral("SERIESNAME")).toString();
    const int season = query.value(QStringLiteral("SEASON")).toInt();
    query.close();
    if (season <= 0)
        return;
    if (movie.TmdbId.isEmpty())
        store.StoreSeasonEpisodes(movie.Id, seriesName, season, true, runtimeMinutes(movie.Runtime), int(movieId));
    else
        store.StoreEpisodes(movie.EpisodeCollection, true, runtimeMinutes(movie.Runtime), int(movieId));
}

} // namespace

TMovieCompletion::TMovieCompletion(FbConnection &connection)
    : UseTmdb(TmdbIsChosenSource())
    , FConnection(connection)
{}

AutoUpdateParts AutoUpdateParts::Stored()
{
    AutoUpdateParts parts;
    for (const PartSetting &setting : kPartSettings)
        parts.*setting.part = ReadSettingBool(QLatin1String(setting.name), kSection, true);
    return parts;
}

void AutoUpdateParts::Store() const
{
    for (const PartSetting &setting : kPartSettings)
        WriteSettingBool(QLatin1String(setting.name), kSection, this->*setting.part);
}

bool AutoUpdateParts::Any() const
{
    for (const PartSetting &setting : kPartSettings) {
        if (this->*setting.part)
            return true;
    }
    return false;
}

AutoUpdateParts AutoUpdateParts::All(bool on)
{
    AutoUpdateParts parts;
    for (const PartSetting &setting : kPartSettings)
        parts.*setting.part = on;
    return parts;
}

bool TMovieCompletion::pageFailed(const HttpResult &result, double MovieID, bool FirstRun)
{
    if (FirstRun) {
        if (result.socketError)
            ShowErrorBox(GetText(Txt::InternetFailure), GetText(Txt::InternetFailureSolution), result.errorMessage);
        else
            ShowErrorBox(GetText(Txt::ErrorHeading), GetText(Txt::ErrorProblem), result.errorMessage);
        return false;
    }
    ++ErrorCounter;
    markHttpError(FConnection, MovieID, true);
    LastStatusText = failureText(result);
    if (onlineHooks().mainStatusText)
        onlineHooks().mainStatusText(1, LastStatusText);
    return true;
}

bool TMovieCompletion::ImdbCompletition(const QString &ImdbID, double MovieID, CompletionRecord DataSet, bool FirstRun,
                                        bool FetchAll)
{
    TIMDBDatabaseModule store(FConnection);
    store.WantedMode = false;
    // The movie is the caller's unit: nothing in here commits, so that a failed or stopped movie is
    // undone whole and a caller may run the worker inside a larger unit.
    store.CallerOwnsUnit = true;
    const AutoUpdateParts parts = FetchAll ? AutoUpdateParts::All(true) : AutoUpdateParts::Stored();
    TIMDBMovie movie;
    if (DigitsOnly(ImdbID).toLongLong() > 0)
        movie.Id = QStringLiteral("tt") + DigitsOnly(ImdbID).rightJustified(7, QLatin1Char('0'));
    status("Preparing next movie...");

    const StoredTitleIds stored = storedTitleIds(FConnection, MovieID);
    // The movie database reads a movie it named, or any movie when it is the source chosen.
    if (UseTmdb || (movie.Id.isEmpty() && !stored.tmdbId.isEmpty())) {
        movie.TmdbId = stored.tmdbId;
        movie.SeriesSeason = stored.season;
        TmdbSource tmdb(Definitions(), TmdbApiKey());
        if (!tmdb.ReadTitle(movie, TmdbReadingOptions(tmdb))) {
            HttpResult failure;
            failure.status = tmdb.LastFailure() == TmdbFailure::NotFound ? 404 : 0;
            failure.errorMessage = tmdb.LastError();
            return pageFailed(failure, MovieID, FirstRun);
        }
        movie.CleanTexts();
        if (parts.CoverArt && !movie.CoverURL.isEmpty()) {
            const QString file = GetTempFolder() + QStringLiteral("temp.jpg");
            if (DownloadImageFile(movie.CoverURL, file))
                movie.CoverLocalFilename = file;
        }
        LongOperation::checkpoint();
        rememberTitleIds(FConnection, movie, MovieID);
    } else if (movie.Id.isEmpty()) {
        // Neither number: nothing to ask for.
        return true;
    } else {
        if (parts.BasicImdb || parts.People) {
            HttpClient client;
            ConfigureHttpClient(client, true, true);
            const QString address = movie.GetMovieTitleURL();
            HttpResult result = client.get(address);
            LongOperation::checkpoint();
            // A page on which no title is found (a challenge, a notice, a changed site) is no page of
            // this movie.
            if (result.ok && !IsTitlePage(result.text, Definitions())) {
                result.ok = false;
                result.errorMessage = GetTextWithArg(Txt::NotATitlePage, address);
            }
            if (!result.ok)
                return pageFailed(result, MovieID, FirstRun);
            movie.SetMovieWebpage(result.text);
        }
        if (FetchAll)
            movie.GetMovieInformation(false);
        else
            movie.GetMovieOnUpdate();
        movie.CleanTexts();
        LongOperation::checkpoint();
    }

    if (parts.CoverArt)
        updateCover(FConnection, movie, MovieID);
    if (parts.BasicImdb)
        updateBasicData(FConnection, store, movie, MovieID, DataSet);
    if (parts.People) {
        updateCast(FConnection, store, movie, MovieID);
        updateLeadRoles(FConnection, movie, MovieID);
        updateCrew(FConnection, store, movie, MovieID);
    }
    if (parts.BasicImdb) {
        status("Updating Genre...");
        addLinks(FConnection, store, movie.GenreCollection, DetailList::Genres, Lookup::Genre, MovieID);
    }
    if (parts.Keywords) {
        status("Updating Keywords...");
        addLinks(FConnection, store, movie.KeywordsCollection, DetailList::Keywords, Lookup::Keyword, MovieID);
    }
    if (parts.FilmingLocations)
        updateFilmingLocations(FConnection, movie, MovieID);
    if (parts.Awards)
        updateAwards(FConnection, store, movie, MovieID);
    if (parts.TechnicalData)
        updateTechnicalData(FConnection, store, movie, MovieID);
    if (parts.Soundtrack)
        updateSoundtrack(FConnection, movie, MovieID);
    if (parts.Series)
        updateEpisodes(FConnection, store, movie, MovieID);
    if (parts.RottenTomatoes && !movie.Id.isEmpty()) {
        status("Getting Rotten Tomatoes...");
        store.StoreCriticsRating(movie.Id, int(MovieID));
    }
    status("Updating Database...");
    markHttpError(FConnection, MovieID, false);
    if (!movie.CoverLocalFilename.isEmpty())
        QFile::remove(movie.CoverLocalFilename);
    return true;
}

namespace {

// The shop's product data for a movie just associated, from its title, year and media type.
void productDataOf(FbConnection &db, double movieId, const AutoUpdateRunHooks &hooks)
{
    FbQuery query(db);
    query.setSql(
        QStringLiteral("select TITLE, PRODUCTIONYEAR, MEDIATYPE_ID from MOVIE_EXTENDED_VIEW where MOVIE_ID = ") +
        key(movieId));
    query.open();
    if (query.next())
        hooks.productData(query.value(0).toString(), query.value(1).toString(), query.value(2).toInt(), movieId);
    query.close();
}

QString readImdbId(FbConnection &db, double movieId)
{
    const QVariant id =
        FbQuery::scalar(db, QStringLiteral("select IMDBID from MOVIE where MOVIE_ID = ") + key(movieId));
    return id.isNull() ? QString() : QString::number(qint64(id.toDouble()));
}

} // namespace

AutoUpdateRunResult UpdateMovieInfo(TMovieCompletion &worker, const QList<AutoUpdateTarget> &targets,
                                    DownloadProgressView &view, const AutoUpdateRunHooks &hooks)
{
    AutoUpdateRunResult result;
    FbConnection &db = worker.connection();
    LongOperation operation(SameAttachment(db));
    const auto goOn = [&] {
        if (view.stopRequested())
            operation.requestStop();
        return operation.step();
    };
    DownloadViewHooks viewHooks(view);
    worker.ErrorCounter = 0;
    view.openProgress(int(targets.size()));
    bool first = true;
    int position = 0;
    for (const AutoUpdateTarget &target : targets) {
        if (!goOn()) {
            result.ended = true;
            break;
        }
        view.showTitle(target.title);
        QString imdbId = target.imdbId.trimmed();
        bool associated = false;
        const bool tmdbKnown = !target.tmdbId.isEmpty();
        // The association window keeps or drops its own choice before the movie's unit begins.
        if (imdbId.size() <= 3 && !tmdbKnown && hooks.associate && hooks.associate(target)) {
            try {
                imdbId = readImdbId(db, target.movieId);
                associated = true;
            } catch (const FbError &) {
                imdbId.clear();
            }
        }
        bool completed = true;
        if (imdbId.size() > 3 || tmdbKnown) {
            const int failedBefore = worker.ErrorCounter;
            bool updated = false;
            // Each movie is one unit: committed when it is complete, undone whole when it failed in
            // the database or the run ended in it, so the movies done stay and none is half updated.
            const bool kept = CommitOrUndo(db, nullptr, [&](FbConnection &) {
                try {
                    completed = worker.ImdbCompletition(imdbId, target.movieId, CompletionRecord::View, first, false);
                    first = false;
                    if (completed && associated && hooks.productData)
                        productDataOf(db, target.movieId, hooks);
                } catch (const OperationEnded &) {
                    completed = false;
                } catch (const std::exception &) {
                    // A movie that failed in the database is left as it was; the run goes on.
                    return false;
                }
                if (view.stopRequested())
                    operation.requestStop();
                updated = completed && operation.mayGoOn();
                return updated;
            });
            if (kept && updated) {
                if (worker.ErrorCounter > failedBefore)
                    ++result.failed;
                else
                    result.updated << target.movieId;
            }
        }
        if (view.stopRequested())
            operation.requestStop();
        if (!completed || !operation.mayGoOn()) {
            result.ended = true;
            break;
        }
        view.setProgress(++position);
    }
    result.stopped = result.ended && operation.stopRequested();
    view.closeProgress();
    return result;
}

QList<AutoUpdateTarget> AutoUpdateTargetsOf(FbConnection &connection, double movieId)
{
    QList<AutoUpdateTarget> targets;
    FbQuery query(connection);
    query.setSql(QStringLiteral("select MOVIE_ID, IMDBID, TITLE, PRODUCTIONYEAR, TMDBID from MOVIE where ") +
                 (movieId >= 0 ? QStringLiteral("MOVIE_ID = ") + key(movieId)
                               : QStringLiteral("IMDBID > 0 or TMDBID is not null order by MOVIE_ID")));
    query.open();
    while (query.next()) {
        AutoUpdateTarget target;
        target.movieId = query.value(0).toDouble();
        target.imdbId = query.value(1).isNull() ? QString() : QString::number(qint64(query.value(1).toDouble()));
        target.title = query.value(2).toString();
        target.year = query.value(3).toString();
        target.tmdbId = query.value(4).toString().trimmed();
        targets << target;
    }
    query.close();
    return targets;
}
