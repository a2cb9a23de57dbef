// The storing module's QuickAdd sources and critics' rating (declared in IMDBDatabaseDatamodule.h).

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
#include "online/HttpClient.h"
#include "online/IMDBConstantsUnit.h"
#include "online/IMDBDatabaseDatamodule.h"
#include "online/IMDBHelperClassUnit.h"
#include "online/QuickAddSources.h"
#include "online/TitlePageParser.h"

#include <QFile>

#include <stdexcept>

namespace {

constexpr int NotFound = TIMDBDatabaseModule::NotFound;
// The secondary source adds at most this many cast members (the quick read gives five).
constexpr int QuickCastMembers = 6;

// Each page on a connection of its own; why it failed goes to reason. Window messages run after it.
PageFetcher ReasonFetcher(QString *reason)
{
    return [reason](const QString &address) {
        HttpClient client;
        ConfigureHttpClient(client, true, true);
        const HttpResult result = client.get(address);
        LongOperation::checkpoint();
        if (result.ok)
            return result.text;
        *reason = result.errorMessage.isEmpty() ? address : result.errorMessage;
        return QString();
    };
}

// An unknown date is stored as the zero date, as every empty date is.
QDate ZeroOr(const QDate &date)
{
    return date.isValid() ? date : ZeroDateTime().date();
}

void ShowTitle(const QString &title)
{
    if (onlineHooks().downloadTitle)
        onlineHooks().downloadTitle(title);
}

void ShowCover(const QString &file)
{
    if (onlineHooks().downloadCover)
        onlineHooks().downloadCover(file);
}

} // namespace

int TIMDBDatabaseModule::ReadPrimarySource(const QString &AIMDBID, int ASeason, const QString &ASeriesName,
                                           int ARegionCode, int AMediaTypeId, int AMovieId, int ASeqNumber)
{
    LastError.clear();
    ShowDownloadStatus(QStringLiteral("Preparing Primary Source..."));
    QString reason;
    const MovieDataService service(Definitions(), ReasonFetcher(&reason), OpenMovieDataApiKey());
    if (service.LacksApiKey()) {
        LastError = GetText(Txt::ApiKeyMissing);
        return NotFound;
    }
    const std::optional<PrimarySourceValues> values = service.ReadTitle(AIMDBID);
    if (!values) {
        LastError = reason.isEmpty() ? GetTextWithArg(Txt::NoServiceAnswer, PaddedTitleId(AIMDBID)) : reason;
        return NotFound;
    }
    ShowDownloadStatus(QStringLiteral("Updating Basic Data..."));
    ShowTitle(values->title);
    QString coverFile;
    if (!values->coverAddress.isEmpty()) {
        const QString file = GetTempFolder() + QStringLiteral("temp.jpg");
        if (DownloadImageFile(values->coverAddress, file)) {
            coverFile = file;
            ShowCover(file);
        }
    }

    const bool isNew = AMovieId == NotFound;
    int movieId = AMovieId;
    const bool stored = storeInAttempts([&] {
        const QString title = LimitText(values->title, 100);
        int mediaId = NotFound;
        if (isNew) {
            TIMDBMovie medium;
            medium.Title = title;
            medium.SeqNumber = ASeqNumber > 0 ? ASeqNumber : NextFreeSeqNumber(connection(), 0);
            medium.CoverLocalFilename = coverFile;
            mediaId = insertMediaRows(medium, AMediaTypeId, ARegionCode);
            movieId = GetUniqueID(QStringLiteral("MOVIE"), QStringLiteral("MOVIE_ID"));
            if (movieId <= 0)
                throw std::runtime_error("no movie number");
        } else {
            mediaId =
                scalarInt(QStringLiteral("select MEDIA_ID from MOVIE where MOVIE_ID = ") + QString::number(AMovieId));
            if (mediaId == NotFound)
                throw std::runtime_error("the movie to update is not in the collection");
            // The medium's other data (running number, location, purchase) are the user's.
            FbQuery media(connection());
            media.setSql(QStringLiteral("update MEDIA set TITLE = :TITLE, TITLESORT = :TITLESORT, MEDIATYPE_ID = "
                                        ":MEDIATYPE_ID, DATE_MODIFIED = CURRENT_DATE where MEDIA_ID = :MEDIA_ID"));
            media.setParam(QStringLiteral("TITLE"), title);
            media.setParam(QStringLiteral("TITLESORT"), MakeSortTitle(title));
            media.setParam(QStringLiteral("MEDIATYPE_ID"), AMediaTypeId);
            media.setParam(QStringLiteral("MEDIA_ID"), double(mediaId));
            media.exec();
            AnnounceChange(connection(), ChangeKind::Media, mediaId);
            if (!coverFile.isEmpty())
                StoreCoverFile(connection(), coverFile, QStringLiteral("FRONTCOVER_BLOB"), mediaId);
        }
        writePrimaryMovie(*values, movieId, mediaId, isNew, AIMDBID, ASeason, ASeriesName);
        for (const QString &genre : values->genres) {
            const int genreId = TitleLookup(Lookup::Genre, genre);
            if (genreId != NotFound)
                AddGenreToMovie(movieId, genreId);
        }
        ShowDownloadStatus(QStringLiteral("Updating Database (Primary)..."));
        throwWhenStopped();
    });
    if (!coverFile.isEmpty())
        QFile::remove(coverFile);
    return stored ? movieId : NotFound;
}

void TIMDBDatabaseModule::writePrimaryMovie(const PrimarySourceValues &values, int movieId, int mediaId, bool isNew,
                                            const QString &imdbId, int season, const QString &seriesName)
{
    const QString title = LimitText(values.title, 100);
    const auto lookup = [this](Lookup list, const QString &name) {
        return name.trimmed().isEmpty() ? -1 : TitleLookup(list, name);
    };
    QVariantMap columns{
        {QStringLiteral("TITLE"), title},
        {QStringLiteral("TITLESORT"), MakeSortTitle(title)},
        {QStringLiteral("ORIGTITLE"), title},
        {QStringLiteral("ORIGTITLESORT"), MakeSortTitle(title)},
        {QStringLiteral("PRODUCTIONYEAR"), values.year},
        {QStringLiteral("ROTTEN_RATING"), values.criticsRating},
        {QStringLiteral("OFFICIALSITE"), LimitText(values.officialSite, 200)},
        {QStringLiteral("IMDBRATING"), values.imdbRating},
        {QStringLiteral("MOVIETIME"), values.runtime},
        {QStringLiteral("STUDIO"), LimitText(values.studio, 80)},
        {QStringLiteral("PLOTOUTLINE"), LimitText(values.plotOutline, 255)},
        {QStringLiteral("COUNTRY_ID"), lookup(Lookup::Country, values.country)},
        {QStringLiteral("CERTIFICATION_ID"), lookup(Lookup::Certification, values.certification)},
        {QStringLiteral("IMDBID"), DigitsOnly(imdbId).toLongLong()},
        {QStringLiteral("SEASON"), season},
        {QStringLiteral("SERIESNAME"), LimitText(seriesName, 100)},
        {QStringLiteral("THEATERDATE"), ZeroOr(values.theatreDate)},
        {QStringLiteral("RELEASEDATE"), ZeroOr(values.releaseDate)},
    };
    // An entry updated keeps its place on its medium.
    if (isNew) {
        columns.insert(QStringLiteral("MEDIA_ID"), double(mediaId));
        columns.insert(QStringLiteral("LISTINDEX"), GetNewMovieListIndex());
        columns.insert(QStringLiteral("DISCNO"), 1);
    }
    QStringList names = columns.keys();
    QString sql;
    if (isNew) {
        names.prepend(QStringLiteral("MOVIE_ID"));
        names << QStringLiteral("PLOT");
        sql = QStringLiteral("insert into MOVIE (") + names.join(QStringLiteral(", ")) + QStringLiteral(") values (:") +
              names.join(QStringLiteral(", :")) + QLatin1Char(')');
    } else {
        names << QStringLiteral("PLOT");
        QStringList sets;
        for (const QString &name : std::as_const(names))
            sets << name + QStringLiteral(" = :") + name;
        sql = QStringLiteral("update MOVIE set ") + sets.join(QStringLiteral(", ")) +
              QStringLiteral(" where MOVIE_ID = :MOVIE_ID");
    }
    FbQuery movie(connection());
    movie.setSql(sql);
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        movie.setParam(it.key(), it.value());
    movie.setParam(QStringLiteral("MOVIE_ID"), double(movieId));
    // The plot is a text blob: as a parameter it has no length limit.
    movie.setTextBlobParam(QStringLiteral("PLOT"), values.plot);
    movie.exec();
    AnnounceChange(connection(), ChangeKind::Movie, movieId);
    LongOperation::checkpoint();
}

bool TIMDBDatabaseModule::ReadSecondarySource(const QString &AIMDBID, int AMovieId)
{
    LastError.clear();
    const QString padded = PaddedTitleId(AIMDBID);
    if (padded.isEmpty())
        return false;
    ShowDownloadStatus(QStringLiteral("Preparing Secondary Source..."));
    TIMDBMovie movie;
    movie.Id = QStringLiteral("tt") + padded;
    HttpClient client;
    ConfigureHttpClient(client, false, true);
    const HttpResult page = client.get(movie.GetMovieTitleURL());
    LongOperation::checkpoint();
    // A refused or missing page, or one that is no title page, leaves the entry as the primary
    // source made it.
    if (!page.ok || !IsTitlePage(page.text, Definitions())) {
        LastError = page.ok ? GetTextWithArg(Txt::NotATitlePage, movie.GetMovieTitleURL()) : page.errorMessage;
        return false;
    }
    ShowDownloadStatus(QStringLiteral("Gather info from Secondary Source..."));
    movie.SetMovieWebpage(page.text);
    movie.GetMovieInformationQuickAdd();
    movie.CleanTexts();

    const bool stored = storeInAttempts([&] {
        ShowDownloadStatus(QStringLiteral("Updating Basic Data..."));
        FbQuery update(connection());
        update.setSql(
            QStringLiteral("update MOVIE set TAGLINE = :TAGLINE, TRIVIA = :TRIVIA where MOVIE_ID = :MOVIE_ID"));
        update.setParam(QStringLiteral("TAGLINE"), LimitText(movie.Tagline, 255));
        update.setTextBlobParam(QStringLiteral("TRIVIA"), movie.TriviaText);
        update.setParam(QStringLiteral("MOVIE_ID"), double(AMovieId));
        update.exec();
        ShowDownloadStatus(QStringLiteral("Updating Cast..."));
        storeQuickCast(movie, AMovieId);
        ShowDownloadStatus(QStringLiteral("Updating Crew..."));
        storeCrew(movie, AMovieId);
        throwWhenStopped();
    });
    if (!stored)
        return false;

    ShowDownloadStatus(QStringLiteral("Getting Series..."));
    QString seriesName;
    int season = 0;
    try {
        FbQuery series(connection());
        series.setSql(QStringLiteral("select SERIESNAME, SEASON from MOVIE where MOVIE_ID = ") +
                      QString::number(AMovieId));
        series.open();
        if (series.next()) {
            seriesName = series.value(0).toString();
            season = series.value(1).toInt();
        }
        series.close();
    } catch (const FbError &) {
        season = 0;
    }
    if (season > 0)
        StoreSeasonEpisodes(movie.Id, seriesName.isEmpty() ? movie.Title : seriesName, season, true, 0, AMovieId);
    ShowDownloadStatus(QStringLiteral("Updating Database (Secondary)..."));
    return true;
}

void TIMDBDatabaseModule::storeQuickCast(const TIMDBMovie &movie, int movieId)
{
    const int base = GetNewCastCrewListIndex(0, movieId);
    int added = 0;
    for (int p = 0; p < movie.CastCollection.size() && p < QuickCastMembers; ++p) {
        const TIMDBMovieCast &member = movie.CastCollection.at(p);
        int personId = NotFound;
        bool gotPicture = false;
        if (!personOfTitle(member.MoviePerson, personId, gotPicture))
            continue;
        if (hasRow(QStringLiteral("select MOVIE_ID, PERSON_ID, ROLE_ID from CASTCREW where MOVIE_ID = %1 and "
                                  "PERSON_ID = %2 and ROLE_ID = 0")
                       .arg(movieId)
                       .arg(personId)))
            continue;
        if (AddActorToMovie(movieId, personId, base + added, LimitText(member.MovieRole, 150), false))
            ++added;
        if (!gotPicture)
            storePersonPicture(personId, member.MoviePerson.ImageUrl);
    }
}

bool TIMDBDatabaseModule::StoreCriticsRating(const QString &AIMDBID, int AMovieId)
{
    const PageFetcher fetcher = [](const QString &address) {
        const QString page = FetchPage(address);
        LongOperation::checkpoint();
        return page;
    };
    const std::optional<int> rating = CriticsSite(Definitions(), fetcher, OpenMovieDataApiKey()).Rating(AIMDBID);
    if (!rating)
        return false;
    return tryExec(
        QStringLiteral("update MOVIE set ROTTEN_RATING = %1 where MOVIE_ID = %2").arg(*rating).arg(AMovieId));
}
