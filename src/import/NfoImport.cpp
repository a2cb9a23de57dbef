#include "import/NfoImport.h"

#include "core/GlobalFunctions.h"
#include "database/FbError.h"
#include "database/records/EntryRecords.h"
#include "database/records/MovieStore.h"
#include "online/IMDBDatabaseDatamodule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString existing(const QString &folder, const QStringList &names)
{
    for (const QString &name : names) {
        const QString path = folder + QLatin1Char('/') + name;
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}

QFileInfo videoInfo(const QString &videoFile)
{
    return QFileInfo(QDir::fromNativeSeparators(videoFile));
}

// The series a season folder belongs to: "tvshow.nfo" in the folder or the one above it.
std::optional<NfoMovie> seriesOf(const QString &folder)
{
    for (const QString &place : {folder, QFileInfo(folder).absolutePath()}) {
        const QString file = existing(place, {QStringLiteral("tvshow.nfo"), QStringLiteral("TVSHOW.NFO")});
        if (file.isEmpty())
            continue;
        const NfoReadResult read = ReadNfoFile(file);
        if (read.status == NfoStatus::Described && read.movie.kind == NfoKind::TvShow)
            return read.movie;
    }
    return std::nullopt;
}

void crew(TIMDBMovie *movie, const QStringList &names, TIMDBRoleId role)
{
    for (const QString &name : names) {
        TIMDBMovieCast member(QString(), name);
        member.Role.Id = role;
        movie->CreditsCollection << member;
    }
}

// A copy the storing may delete when it is done with it, as it does with a downloaded cover.
QString coverCopy(const QString &poster)
{
    if (poster.isEmpty())
        return QString();
    QDir().mkpath(GetTempFolder());
    const QString copy = GetTempFolder() + QStringLiteral("/nfo_cover.jpg");
    QFile::remove(copy);
    return QFile::copy(poster, copy) ? copy : QString();
}

} // namespace

QString NfoFileOf(const QString &videoFile)
{
    const QFileInfo video = videoInfo(videoFile);
    const QString base = video.completeBaseName();
    const QString own = existing(video.absolutePath(), {base + QStringLiteral(".nfo"), base + QStringLiteral(".NFO")});
    if (!own.isEmpty())
        return own;
    // "movie.nfo" describes the movie of its folder: in a folder of several videos it would make
    // them all one movie.
    const QStringList videos =
        QDir(video.absolutePath()).entryList({QStringLiteral("*.") + video.suffix()}, QDir::Files | QDir::Hidden);
    if (videos.size() > 1)
        return QString();
    return existing(video.absolutePath(), {QStringLiteral("movie.nfo"), QStringLiteral("MOVIE.NFO")});
}

QString NfoPosterOf(const QString &videoFile, const NfoMovie &movie)
{
    const QFileInfo video = videoInfo(videoFile);
    const QString base = video.completeBaseName();
    QStringList names{base + QStringLiteral("-poster.jpg"), QStringLiteral("poster.jpg"), QStringLiteral("folder.jpg")};
    // A <thumb> that names a file (not an address) names it beside the description.
    const QString thumb = movie.posterThumb;
    if (!thumb.isEmpty() && !thumb.contains(QLatin1String("://")) && !thumb.contains(QLatin1Char('/')) &&
        !thumb.contains(QLatin1Char('\\')))
        names << thumb;
    return existing(video.absolutePath(), names);
}

bool IsDescribedFile(const QString &videoFile)
{
    const QString nfo = NfoFileOf(videoFile);
    return !nfo.isEmpty() && ReadNfoFile(nfo).status == NfoStatus::Described;
}

NfoDescription DescribeFiles(const QStringList &files, QStringList *unreadable)
{
    NfoDescription description;
    if (files.isEmpty())
        return description;
    QList<NfoEpisode> episodes;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString nfo = NfoFileOf(files.at(i));
        if (nfo.isEmpty())
            continue;
        const NfoReadResult read = ReadNfoFile(nfo);
        if (read.status == NfoStatus::Unreadable) {
            if (unreadable)
                *unreadable << QDir::toNativeSeparators(nfo) + QStringLiteral(": ") + read.error;
            continue;
        }
        if (read.status != NfoStatus::Described)
            continue;
        if (i == 0 && read.movie.kind == NfoKind::Movie) {
            description.described = true;
            description.movie = read.movie;
            description.poster = NfoPosterOf(files.first(), read.movie);
            return description;
        }
        if (read.movie.kind == NfoKind::Episodes)
            episodes += read.movie.episodes;
    }
    if (episodes.isEmpty())
        return description;
    const QString folder = videoInfo(files.first()).absolutePath();
    description.described = true;
    description.movie = seriesOf(folder).value_or(NfoMovie());
    description.movie.kind = NfoKind::TvShow;
    description.movie.episodes = episodes;
    if (description.movie.title.isEmpty())
        description.movie.title = QFileInfo(folder).fileName();
    description.poster = NfoPosterOf(files.first(), description.movie);
    return description;
}

QString StoredTmdbId(const NfoMovie &nfo)
{
    if (nfo.tmdbId.isEmpty())
        return QString();
    return (nfo.kind == NfoKind::Movie ? QStringLiteral("movie/") : QStringLiteral("tv/")) + nfo.tmdbId;
}

TIMDBMovie MovieFromNfo(const NfoMovie &nfo)
{
    TIMDBMovie movie;
    movie.Id = nfo.imdbId;
    movie.TmdbId = StoredTmdbId(nfo);
    movie.Title = nfo.title;
    movie.OriginalTitle = nfo.originalTitle;
    movie.Year = nfo.year;
    movie.TheatreDate = nfo.premiered;
    movie.Plot = nfo.plot;
    movie.PlotOutline = nfo.outline;
    movie.Tagline = nfo.tagline;
    movie.Runtime = nfo.runtime > 0 ? QString::number(nfo.runtime) : QString();
    movie.MPAA = nfo.mpaa;
    movie.GenreCollection = nfo.genres;
    movie.Country = nfo.countries.value(0);
    movie.Studio = nfo.studios.value(0);
    movie.Rating = QString::number(nfo.rating);
    for (const NfoActor &actor : nfo.actors) {
        TIMDBMovieCast member(QString(), actor.name);
        member.MovieRole = actor.role;
        member.MoviePerson.ImageUrl = actor.thumb;
        movie.CastCollection << member;
    }
    crew(&movie, nfo.directors, RoleDirector);
    crew(&movie, nfo.writers, RoleWriting);
    if (nfo.kind != NfoKind::Movie) {
        movie.SeriesName = nfo.title;
        movie.SeriesSeason = nfo.episodes.isEmpty() ? 0 : nfo.episodes.first().season;
        for (const NfoEpisode &episode : nfo.episodes)
            movie.EpisodeCollection << TSeasonEpisode{
                episode.title, episode.aired.isEmpty() ? ZeroDate().toString(Qt::ISODate) : episode.aired, episode.plot,
                episode.episode, 0};
    }
    return movie;
}

double StoreDescribedEntry(FbConnection &db, const NfoDescription &description, int mediaTypeId, int seqNumber)
{
    TIMDBMovie movie = MovieFromNfo(description.movie);
    movie.SeqNumber = seqNumber;
    movie.CoverLocalFilename = coverCopy(description.poster);
    TIMDBDatabaseModule store(db);
    store.CallerOwnsUnit = true;
    store.StayOffline = true;
    const int movieId = store.InsertMovie(movie, mediaTypeId, 0);
    if (movieId == TIMDBDatabaseModule::NotFound)
        throw FbError(store.LastError);
    const NfoMovie &nfo = description.movie;
    MovieRecord own;
    own.FMovie_ID = movieId;
    QStringList columns;
    if (nfo.userRating > 0) {
        own.FUserRating = nfo.userRating;
        columns << QStringLiteral("USERRATING");
    }
    if (nfo.playCount > 0) {
        own.FWatched = 1;
        columns << QStringLiteral("WATCHED");
    }
    if (nfo.lastPlayed.isValid()) {
        own.FLastWatchedDate = nfo.lastPlayed;
        columns << QStringLiteral("LASTWATCHEDDATE");
    }
    if (!nfo.sortTitle.isEmpty()) {
        own.FTitleSort = nfo.sortTitle;
        columns << QStringLiteral("TITLESORT");
    }
    if (nfo.kind != NfoKind::Movie) {
        own.FSeriesName = movie.SeriesName;
        own.FSeason = movie.SeriesSeason;
        columns << QStringLiteral("SERIESNAME") << QStringLiteral("SEASON");
    }
    if (!columns.isEmpty())
        MovieStore(db).updateColumns(own, columns);
    if (!movie.EpisodeCollection.isEmpty() &&
        !store.StoreEpisodes(movie.EpisodeCollection, false, movie.Runtime.toInt(), movieId))
        throw FbError(store.LastError.isEmpty() ? QStringLiteral("The episodes could not be stored.")
                                                : store.LastError);
    return movieId;
}
