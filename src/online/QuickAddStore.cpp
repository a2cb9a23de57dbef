// The storing module's QuickAdd sources and critics' rating (declared in IMDBDatabaseDatamodule.h).

#include "core/GlobalFunctions.h"
#include "core/LongOperation.h"
#include "core/TextNumbers.h"
#include "database/FbConnection.h"
#include "database/FbError.h"
#include "database/FbQuery.h"
#include "database/ImageStore.h"
#include "database/RecordHelpers.h"
#include "database/SortTitles.h"
#include "database/records/MediaStore.h"
#include "database/records/MovieStore.h"
#include "online/HttpClient.h"
#include "online/IMDBConstantsUnit.h"
#include "online/IMDBDatabaseDatamodule.h"
#include "online/IMDBHelperClassUnit.h"
#include "online/QuickAddSources.h"
#include "online/TitlePageParser.h"

#include <QFile>

#include <stdexcept>

namespace {

// The storing module's "no entry" value: a failed read returns it, and an AMovieId equal to it
// marks a title to insert rather than update.
constexpr int NotFound = TIMDBDatabaseModule::NotFound;
// The secondary source adds at most this many cast members (the quick read gives five).
constexpr int QuickCastMembers = 6;

// Each page on a connection of its own; why it failed goes to reason. Window messages run after it.
PageFetcher ReasonFetcher(QString *reason)
{
    // The lambda keeps the pointer, so the QString must outlive every call; ReadPrimarySource
    // declares it before the service that holds this fetcher. A failure without a message records
    // the address, so reason is not empty after a failed fetch.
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

// The hook is optional; without one the title is not shown and nothing else changes.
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

// Returns the stored movie's id (the new one, or AMovieId when updating), else NotFound. LastError
// is set here for a missing key or no usable answer. A stored read fills the MEDIA and MOVIE rows
// and the genres.
int TIMDBDatabaseModule::ReadPrimarySource(const QString &AIMDBID, int ASeason, const QString &ASeriesName,
                                           int ARegionCode, int AMediaTypeId, int AMovieId, int ASeqNumber)
{
    LastError.clear();
    ShowDownloadStatus(QStringLiteral("Preparing Primary Source..."));
    QString reason;
    const MovieDataService service(Definitions(), ReasonFetcher(&reason), OpenMovieDataApiKey());
    // Checked before any request, so a service that needs a key is never called without one.
    if (service.LacksApiKey()) {
        LastError = GetText(Txt::ApiKeyMissing);
        return NotFound;
    }
    const std::optional<PrimarySourceValues> values = service.ReadTitle(AIMDBID);
    if (!values) {
        // An empty reason means no fetch failed: the answer came but was not the service's, or no
        // request was made. The message then names the padded id, e.g. "tt100001" gives "0100001".
        LastError = reason.isEmpty() ? GetTextWithArg(Txt::NoServiceAnswer, PaddedTitleId(AIMDBID)) : reason;
        return NotFound;
    }
    ShowDownloadStatus(QStringLiteral("Updating Basic Data..."));
    ShowTitle(values->title);
    QString coverFile;
    if (!values->coverAddress.isEmpty()) {
        // The cover is fetched before the database work starts. It always uses the same file name
        // in the temporary folder and is deleted after the store.
        const QString file = GetTempFolder() + QStringLiteral("temp.jpg");
        if (DownloadImageFile(values->coverAddress, file)) {
            coverFile = file;
            ShowCover(file);
        }
    }

    // movieId is captured by reference below, so a new id made inside the callable reaches the
    // return value.
    const bool isNew = AMovieId == NotFound;
    int movieId = AMovieId;
    // All database writes of the primary source go through this one callable. A runtime_error
    // thrown inside ends the callable before the MOVIE row is written.
    const bool stored = storeInAttempts([&] {
        const QString title = LimitText(values->title, 100);
        int mediaId = NotFound;
        if (isNew) {
            TIMDBMovie medium;
            medium.Title = title;
            // A positive ASeqNumber from the caller is kept. Zero or a negative value takes the
            // next free running number.
            medium.SeqNumber = ASeqNumber > 0 ? ASeqNumber : NextFreeSeqNumber(connection(), 0);
            medium.CoverLocalFilename = coverFile;
            mediaId = insertMediaRows(medium, AMediaTypeId, ARegionCode);
            // A generator result of 0 or below is treated as failure rather than stored as an id.
            movieId = GetUniqueID(QStringLiteral("MOVIE"), QStringLiteral("MOVIE_ID"));
            if (movieId <= 0)
                throw std::runtime_error("no movie number");
        } else {
            // An update needs an existing MOVIE row; the check treats NotFound as "no row", and
            // the callable stops before touching anything.
            mediaId =
                scalarInt(QStringLiteral("select MEDIA_ID from MOVIE where MOVIE_ID = ") + QString::number(AMovieId));
            if (mediaId == NotFound)
                throw std::runtime_error("the movie to update is not in the collection");
            // The medium's other data (running number, location, purchase) are the user's.
            MediaRecord media;
            media.FMedia_ID = mediaId;
            media.FTitle = title;
            media.FTitleSort = MakeSortTitle(title);
            media.FMediaType_ID = AMediaTypeId;
            MediaStore(connection())
                .updateColumns(media,
                               {QStringLiteral("TITLE"), QStringLiteral("TITLESORT"), QStringLiteral("MEDIATYPE_ID")},
                               MediaStore::Stamp::Today);
            // The stored front cover is replaced only when a new one was downloaded, so a failed
            // download keeps the old cover.
            if (!coverFile.isEmpty())
                StoreCoverFile(connection(), coverFile, QStringLiteral("FRONTCOVER_BLOB"), mediaId);
        }
        writePrimaryMovie(*values, movieId, mediaId, isNew, AIMDBID, ASeason, ASeriesName);
        // A genre whose lookup gives NotFound is skipped, and the others are still added.
        for (const QString &genre : values->genres) {
            const int genreId = TitleLookup(Lookup::Genre, genre);
            if (genreId != NotFound)
                AddGenreToMovie(movieId, genreId);
        }
        ShowDownloadStatus(QStringLiteral("Updating Database (Primary)..."));
        // Checked after all writes, so a stop asked for during them ends the callable with an
        // exception.
        throwWhenStopped();
    });
    // Removed whether or not the store succeeded. The early returns above come before the file is
    // made.
    if (!coverFile.isEmpty())
        QFile::remove(coverFile);
    return stored ? movieId : NotFound;
}

// Fills a MovieRecord and writes only the listed columns. A new entry is inserted with its medium,
// the next list index and disc 1. An existing one is updated in the same columns, so its MEDIA_ID,
// LISTINDEX and DISCNO stay.
void TIMDBDatabaseModule::writePrimaryMovie(const PrimarySourceValues &values, int movieId, int mediaId, bool isNew,
                                            const QString &imdbId, int season, const QString &seriesName)
{
    const QString title = LimitText(values.title, 100);
    // A blank name gives -1 without a lookup. Any other name gives whatever TitleLookup answers.
    const auto lookup = [this](Lookup list, const QString &name) {
        return name.trimmed().isEmpty() ? -1 : TitleLookup(list, name);
    };
    MovieRecord movie;
    movie.FMovie_ID = movieId;
    movie.FTitle = title;
    movie.FTitleSort = MakeSortTitle(title);
    movie.FOrigTitle = title;
    movie.FOrigTitleSort = MakeSortTitle(title);
    movie.FProductionYear = values.year;
    // criticsRating stays within 0 to 100, so it fits the 16-bit column.
    movie.FRottenRating = qint16(values.criticsRating);
    movie.FOfficialSite = values.officialSite;
    movie.FImdbRating = values.imdbRating;
    movie.FMovieTime = values.runtime;
    movie.FStudio.setUpToColumn(values.studio);
    movie.FPlotOutline = values.plotOutline;
    movie.FCountry_ID = lookup(Lookup::Country, values.country);
    movie.FCertification_ID = lookup(Lookup::Certification, values.certification);
    // Only the digits count: "tt0100001" gives "0100001", which is 100001. An id without digits
    // gives 0.
    movie.FImdbID = int(DigitsOnly(imdbId).toLongLong());
    movie.FSeason = season;
    movie.FSeriesName.setUpToColumn(seriesName);
    // An unknown date is stored as the zero date, as every empty date is.
    movie.FTheaterDate = values.theatreDate;
    movie.FReleaseDate = values.releaseDate;
    // The plot is a text blob: as a parameter it has no length limit.
    movie.FPlot = values.plot;
    QStringList columns = {QStringLiteral("TITLE"),
                           QStringLiteral("TITLESORT"),
                           QStringLiteral("ORIGTITLE"),
                           QStringLiteral("ORIGTITLESORT"),
                           QStringLiteral("PRODUCTIONYEAR"),
                           QStringLiteral("ROTTEN_RATING"),
                           QStringLiteral("OFFICIALSITE"),
                           QStringLiteral("IMDBRATING"),
                           QStringLiteral("MOVIETIME"),
                           QStringLiteral("STUDIO"),
                           QStringLiteral("PLOTOUTLINE"),
                           QStringLiteral("COUNTRY_ID"),
                           QStringLiteral("CERTIFICATION_ID"),
                           QStringLiteral("IMDBID"),
                           QStringLiteral("SEASON"),
                           QStringLiteral("SERIESNAME"),
                           QStringLiteral("THEATERDATE"),
                           QStringLiteral("RELEASEDATE"),
                           QStringLiteral("PLOT")};
    MovieStore store(connection());
    // An entry updated keeps its place on its medium.
    if (isNew) {
        movie.FMedia_ID = mediaId;
        movie.FListIndex = GetNewMovieListIndex();
        movie.FDiscNo = 1;
        store.insertColumns(movie, columns + QStringList{QStringLiteral("LISTINDEX"), QStringLiteral("DISCNO")});
    } else {
        store.updateColumns(movie, columns);
    }
    LongOperation::checkpoint();
}

// Adds tagline, trivia, up to six cast members and the crew from the title page to an entry the
// primary source made. It then stores the season's episodes when the entry has a season. False
// means nothing was stored.
bool TIMDBDatabaseModule::ReadSecondarySource(const QString &AIMDBID, int AMovieId)
{
    LastError.clear();
    const QString padded = PaddedTitleId(AIMDBID);
    // An id that is no number above 0 returns false with LastError left empty.
    if (padded.isEmpty())
        return false;
    ShowDownloadStatus(QStringLiteral("Preparing Secondary Source..."));
    TIMDBMovie movie;
    // E.g. "100001" is padded to "0100001" and becomes "tt0100001".
    movie.Id = QStringLiteral("tt") + padded;
    HttpClient client;
    ConfigureHttpClient(client, false, true);
    const HttpResult page = client.get(movie.GetMovieTitleURL());
    LongOperation::checkpoint();
    // A refused or missing page, or one that is no title page, leaves the entry as the primary
    // source made it.
    if (!page.ok || !IsTitlePage(page.text, Definitions())) {
        // A page that arrived but holds no title names the address; a failed request gives the
        // client's message.
        LastError = page.ok ? GetTextWithArg(Txt::NotATitlePage, movie.GetMovieTitleURL()) : page.errorMessage;
        return false;
    }
    ShowDownloadStatus(QStringLiteral("Gather info from Secondary Source..."));
    // The page must be set before the quick read parses it, and the texts are cleaned only after
    // that read.
    movie.SetMovieWebpage(page.text);
    movie.GetMovieInformationQuickAdd();
    movie.CleanTexts();

    const bool stored = storeInAttempts([&] {
        ShowDownloadStatus(QStringLiteral("Updating Basic Data..."));
        MovieRecord record;
        record.FMovie_ID = AMovieId;
        record.FTagline = movie.Tagline;
        record.FTrivia = movie.TriviaText;
        MovieStore(connection()).updateColumns(record, {QStringLiteral("TAGLINE"), QStringLiteral("TRIVIA")});
        ShowDownloadStatus(QStringLiteral("Updating Cast..."));
        storeQuickCast(movie, AMovieId);
        ShowDownloadStatus(QStringLiteral("Updating Crew..."));
        storeCrew(movie, AMovieId);
        throwWhenStopped();
    });
    if (!stored)
        return false;

    // Season and series name are read back from the row the primary source wrote, not from the
    // page. A failed read leaves season 0, so no episodes are fetched, and the result is still
    // true.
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

// Adds the first QuickCastMembers members of the read cast as actors (role 0). List indexes count
// up from base only for actors actually added, so they stay contiguous. Example: six members with
// the second already present gives five rows at base to base+4.
void TIMDBDatabaseModule::storeQuickCast(const TIMDBMovie &movie, int movieId)
{
    const int base = GetNewCastCrewListIndex(0, movieId);
    int added = 0;
    // The limit counts members looked at, not members added, so skipped members shorten the list.
    for (int p = 0; p < movie.CastCollection.size() && p < QuickCastMembers; ++p) {
        const TIMDBMovieCast &member = movie.CastCollection.at(p);
        int personId = NotFound;
        bool gotPicture = false;
        if (!personOfTitle(member.MoviePerson, personId, gotPicture))
            continue;
        // A person already in the title's cast as an actor is skipped, and no picture is stored
        // for them.
        if (hasRow(QStringLiteral("select MOVIE_ID, PERSON_ID, ROLE_ID from CASTCREW where MOVIE_ID = %1 and "
                                  "PERSON_ID = %2 and ROLE_ID = 0")
                       .arg(movieId)
                       .arg(personId)))
            continue;
        if (AddActorToMovie(movieId, personId, base + added, LimitText(member.MovieRole, 150), false))
            ++added;
        // The picture is fetched only when personOfTitle reports that the person has none yet.
        if (!gotPicture)
            storePersonPicture(personId, member.MoviePerson.ImageUrl);
    }
}

// Stores the ratings site's critics' rating in ROTTEN_RATING. False when the site gives no rating
// or the update fails; LastError is not touched.
bool TIMDBDatabaseModule::StoreCriticsRating(const QString &AIMDBID, int AMovieId)
{
    // Unlike the primary source, a failed fetch leaves no reason; it reaches Rating only as an
    // empty page.
    const PageFetcher fetcher = [](const QString &address) {
        const QString page = FetchPage(address);
        LongOperation::checkpoint();
        return page;
    };
    const std::optional<int> rating = CriticsSite(Definitions(), fetcher, OpenMovieDataApiKey()).Rating(AIMDBID);
    if (!rating)
        return false;
    MovieRecord movie;
    movie.FMovie_ID = AMovieId;
    movie.FRottenRating = qint16(*rating);
    // A rating that cannot be stored leaves the entry as it was; the download goes on.
    return runUnit([&] { MovieStore(connection()).updateColumns(movie, {QStringLiteral("ROTTEN_RATING")}); },
                   nullptr, nullptr);
}
