#include "editing/DetailLists.h"

#include "core/FileNames.h"
#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "database/FbError.h"
#include "database/FbQuery.h"
#include "database/RecordHelpers.h"
#include "database/records/DetailStores.h"
#include "database/records/EntryRecords.h"
#include "database/records/LookupStore.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

QString key(double movieId)
{
    return SqlKey(movieId);
}

int nextIndex(FbConnection &db, const QString &table, double movieId)
{
    return FbQuery::scalar(db,
                           QStringLiteral("select MAX(AUTOINDEX) from %1 where MOVIE_ID = %2").arg(table, key(movieId)))
               .toInt() +
           1;
}

QVariant dateParam(const QDate &date)
{
    return date.isValid() ? QDateTime(date, QTime()) : ZeroDateTime();
}

QDate dateValue(const QVariant &value)
{
    const QDateTime date = value.toDateTime();
    return value.isNull() || IsZeroDate(date) ? QDate() : date.date();
}

// A row of a content's numbered list (awards, technical data) by its number.
DetailRow numberedRow(double movieId, int autoIndex)
{
    return {{"MOVIE_ID", movieId}, {"AUTOINDEX", autoIndex}};
}

DetailRow recipientKey(double movieId, int autoIndex, double personId)
{
    return {{"MOVIE_ID", movieId}, {"AUTOINDEX", autoIndex}, {"PERSON_ID", personId}};
}

DetailRow joined(DetailRow row, const DetailRow &more)
{
    row.insert(more);
    return row;
}

} // namespace

QList<AwardRecord> MovieAwards(FbConnection &db, double movieId)
{
    QList<AwardRecord> awards;
    FbQuery query(db);
    query.setSql(QStringLiteral("select * from MOVIEAWARDS where MOVIE_ID = %1 order by AUTOINDEX").arg(key(movieId)));
    query.open();
    while (query.next()) {
        AwardRecord award;
        award.movieId = movieId;
        award.autoIndex = query.value(QStringLiteral("AUTOINDEX")).toInt();
        award.organization = query.value(QStringLiteral("ORGANIZATION")).toString();
        award.name = query.value(QStringLiteral("NAME")).toString();
        award.year = query.value(QStringLiteral("AWARDYEAR")).toInt();
        award.won = query.value(QStringLiteral("RESULT")).toInt() > 0;
        award.category = query.value(QStringLiteral("CATEGORY")).toString();
        award.note = query.value(QStringLiteral("NOTE")).toString();
        awards << award;
    }
    return awards;
}

int NextAwardIndex(FbConnection &db, double movieId)
{
    return nextIndex(db, QStringLiteral("MOVIEAWARDS"), movieId);
}

void SaveAward(FbConnection &db, const AwardRecord &award, bool isNew)
{
    const DetailRow row = numberedRow(award.movieId, award.autoIndex);
    const DetailRow values{
        {"ORGANIZATION", award.organization.trimmed()}, {"NAME", award.name.trimmed()}, {"AWARDYEAR", award.year},
        {"CATEGORY", award.category.trimmed()},         {"NOTE", award.note.trimmed()}, {"RESULT", award.won ? 1 : 0}};
    if (isNew)
        InsertDetailRow(db, DetailList::Awards, joined(row, values));
    else
        UpdateDetailRows(db, DetailList::Awards, row, values);
    UpdateDetailRows(db, DetailList::AwardRecipients, row, {{"TEMPORARY", 0}});
}

void CancelAward(FbConnection &db, double movieId, int autoIndex, bool isNew)
{
    DetailRow match = numberedRow(movieId, autoIndex);
    if (!isNew)
        match.insert(QStringLiteral("TEMPORARY"), 1);
    DeleteDetailRows(db, DetailList::AwardRecipients, match);
}

void DeleteAward(FbConnection &db, double movieId, int autoIndex)
{
    DeleteDetailRows(db, DetailList::Awards, numberedRow(movieId, autoIndex));
    DeleteDetailRows(db, DetailList::AwardRecipients, numberedRow(movieId, autoIndex));
}

QList<AwardRecipient> AwardRecipients(FbConnection &db, double movieId, int autoIndex)
{
    QList<AwardRecipient> recipients;
    FbQuery query(db);
    query.setSql(QStringLiteral("select M.PERSON_ID as PERSON_ID, M.NOTE as NOTE, P.NAME as NAME from "
                                "MOVIEAWARDS_PERSON M, PERSON P where M.MOVIE_ID = %1 and M.AUTOINDEX = %2 and "
                                "P.PERSON_ID = M.PERSON_ID order by P.NAME")
                     .arg(key(movieId))
                     .arg(autoIndex));
    query.open();
    while (query.next())
        recipients << AwardRecipient{query.value(0).toDouble(), query.value(2).toString(), query.value(1).toString()};
    return recipients;
}

bool AddAwardRecipient(FbConnection &db, double movieId, int autoIndex, double personId, const QString &note)
{
    const QVariant existing = FbQuery::scalar(
        db, QStringLiteral("select MOVIE_ID from MOVIEAWARDS_PERSON where MOVIE_ID = %1 and AUTOINDEX = %2 and "
                           "PERSON_ID = %3")
                .arg(key(movieId))
                .arg(autoIndex)
                .arg(SqlKey(personId)));
    if (!existing.isNull())
        return false;
    InsertDetailRow(db, DetailList::AwardRecipients,
                    joined(recipientKey(movieId, autoIndex, personId), {{"NOTE", note.trimmed()}, {"TEMPORARY", 1}}));
    return true;
}

void ChangeRecipientNote(FbConnection &db, double movieId, int autoIndex, double personId, const QString &note)
{
    UpdateDetailRows(db, DetailList::AwardRecipients, recipientKey(movieId, autoIndex, personId),
                     {{"NOTE", note.trimmed()}});
}

void RemoveAwardRecipient(FbConnection &db, double movieId, int autoIndex, double personId)
{
    DeleteDetailRows(db, DetailList::AwardRecipients, recipientKey(movieId, autoIndex, personId));
}

QString AwardResultText(bool won)
{
    return GetText(won ? Txt::AwardWon : Txt::AwardNominated);
}

QList<TechDataRecord> MovieTechData(FbConnection &db, double movieId)
{
    QList<TechDataRecord> rows;
    FbQuery query(db);
    query.setSql(QStringLiteral("select T.AUTOINDEX as AUTOINDEX, TL.NAME as NAME, T.DATAVALUE as DATAVALUE from "
                                "TECHNICALDATA T, TECHNICALDATALIST TL where T.MOVIE_ID = %1 and "
                                "TL.TECHNICALDATA_ID = T.TECHNICALDATA_ID order by TL.NAME, T.AUTOINDEX")
                     .arg(key(movieId)));
    query.open();
    while (query.next())
        rows << TechDataRecord{movieId, query.value(0).toInt(), query.value(1).toString(), query.value(2).toString()};
    return rows;
}

int NextTechDataIndex(FbConnection &db, double movieId)
{
    return nextIndex(db, QStringLiteral("TECHNICALDATA"), movieId);
}

void SaveTechData(FbConnection &db, const TechDataRecord &data, bool isNew)
{
    // A type typed in the dialog is stored as typed.
    const int typeKey = GetOrCreateLookup(db, Lookup::TechnicalData, data.type, BlankName::NoRow, NameShape::AsGiven);
    const DetailRow row = numberedRow(data.movieId, data.autoIndex);
    const DetailRow values{{"TECHNICALDATA_ID", typeKey}, {"DATAVALUE", data.value.trimmed()}};
    if (isNew)
        InsertDetailRow(db, DetailList::TechnicalData, joined(row, values));
    else
        UpdateDetailRows(db, DetailList::TechnicalData, row, values);
}

void DeleteTechData(FbConnection &db, double movieId, int autoIndex)
{
    DeleteDetailRows(db, DetailList::TechnicalData, numberedRow(movieId, autoIndex));
}

namespace {

EpisodeRecord episodeOf(const FbQuery &query)
{
    EpisodeRecord e;
    e.id = query.value(QStringLiteral("TVSERIES_ID")).toInt();
    e.movieId = query.value(QStringLiteral("MOVIE_ID")).toDouble();
    e.episode = query.value(QStringLiteral("EPISODE")).toInt();
    e.name = query.value(QStringLiteral("EPISODENAME")).toString();
    e.minutes = query.value(QStringLiteral("EPISODETIME")).toInt();
    e.airDate = dateValue(query.value(QStringLiteral("AIRDATE")));
    e.lastWatchedDate = dateValue(query.value(QStringLiteral("LASTWATCHEDDATE")));
    e.rating = query.value(QStringLiteral("RATING")).toInt();
    e.filePath = query.value(QStringLiteral("FILEPATH")).toString();
    e.plot = query.value(QStringLiteral("PLOT")).toString();
    return e;
}

} // namespace

QList<EpisodeRecord> MovieEpisodes(FbConnection &db, double movieId)
{
    QList<EpisodeRecord> episodes;
    FbQuery query(db);
    query.setSql(QStringLiteral("select * from TVSERIES where MOVIE_ID = %1 order by EPISODE").arg(key(movieId)));
    query.open();
    while (query.next())
        episodes << episodeOf(query);
    return episodes;
}

EpisodeRecord LoadEpisode(FbConnection &db, int episodeId)
{
    FbQuery query(db);
    query.setSql(QStringLiteral("select * from TVSERIES where TVSERIES_ID = %1").arg(episodeId));
    query.open();
    return query.next() ? episodeOf(query) : EpisodeRecord{};
}

int NextEpisodeNumber(FbConnection &db, double movieId)
{
    return FbQuery::scalar(
               db,
               QStringLiteral("select max(EPISODE) as MAXEPISODE from TVSERIES where MOVIE_ID = %1").arg(key(movieId)))
               .toInt() +
           1;
}

int EpisodeIdOf(FbConnection &db, double movieId, int episode)
{
    const QVariant id =
        FbQuery::scalar(db, QStringLiteral("select TVSERIES_ID from TVSERIES where MOVIE_ID = %1 and EPISODE = %2")
                                .arg(key(movieId))
                                .arg(episode));
    return id.isNull() ? -1 : id.toInt();
}

int SaveEpisode(FbConnection &db, const EpisodeRecord &episode)
{
    const DetailRow values{
        {"EPISODE", episode.episode},
        {"EPISODENAME", episode.name.trimmed()},
        {"AIRDATE", dateParam(episode.airDate)},
        {"LASTWATCHEDDATE", dateParam(episode.lastWatchedDate)},
        {"EPISODETIME", episode.minutes},
        {"FILEPATH", CutRecordText(episode.filePath.trimmed(), 255, TextRule::Path)},
        {"PLOT", episode.plot},
        {"RATING", episode.rating},
    };
    if (episode.id >= 0) {
        UpdateDetailRows(db, DetailList::Episodes, {{"TVSERIES_ID", episode.id}}, values);
        return episode.id;
    }
    const int id = NextKeyInt(db, QStringLiteral("TVSERIES"), QStringLiteral("TVSERIES_ID"));
    InsertDetailRow(db, DetailList::Episodes, joined(values, {{"TVSERIES_ID", id}, {"MOVIE_ID", episode.movieId}}));
    return id;
}

void DeleteEpisodes(FbConnection &db, const QList<int> &episodeIds)
{
    for (auto it = episodeIds.crbegin(); it != episodeIds.crend(); ++it)
        DeleteDetailRows(db, DetailList::Episodes, {{"TVSERIES_ID", *it}});
}

QStringList EpisodeFiles(FbConnection &db, const QString &folder, bool *readable)
{
    QStringList files;
    const QDir dir(folder);
    *readable = dir.exists() && dir.isReadable();
    if (!*readable)
        return files;
    QStringList extensions;
    {
        FbQuery query(db);
        query.setSql(QStringLiteral("select NAME from FILETYPES order by NAME"));
        query.open();
        while (query.next())
            extensions << QLatin1Char('.') + query.value(0).toString().trimmed().toLower();
    }
    // Files are matched to episodes by position, so "ep2" must come before "ep10" whatever order
    // the file system keeps.
    QStringList names = dir.entryList(QDir::Files | QDir::Hidden, QDir::Unsorted);
    std::sort(names.begin(), names.end(), TextCollator());
    for (const QString &name : names) {
        const QString lower = name.toLower();
        for (const QString &extension : extensions) {
            if (extension.size() > 1 && lower.endsWith(extension)) {
                files << CutRecordText(QDir::toNativeSeparators(dir.filePath(name)), 255, TextRule::Path);
                break;
            }
        }
    }
    return files;
}

namespace {

void setEpisodeFile(FbConnection &db, int episodeId, const QString &file)
{
    UpdateDetailRows(db, DetailList::Episodes, {{"TVSERIES_ID", episodeId}}, {{"FILEPATH", file}});
}

int addEpisodeWithFile(FbConnection &db, double movieId, int number, const QString &file, const QString &namePrefix)
{
    const int id = NextKeyInt(db, QStringLiteral("TVSERIES"), QStringLiteral("TVSERIES_ID"));
    InsertDetailRow(db, DetailList::Episodes,
                    {{"TVSERIES_ID", id},
                     {"MOVIE_ID", movieId},
                     {"EPISODE", number},
                     {"EPISODENAME", namePrefix + QString::number(number)},
                     {"FILEPATH", file}});
    return id;
}

int contentSeason(FbConnection &db, double movieId)
{
    return FbQuery::scalar(db, QStringLiteral("select SEASON from MOVIE where MOVIE_ID = ") + SqlKey(movieId)).toInt();
}

} // namespace

int AssignEpisodeFiles(FbConnection &db, double movieId, const QStringList &files, const QString &episodeNamePrefix)
{
    const QList<EpisodeRecord> episodes = MovieEpisodes(db, movieId);
    QHash<int, int> episodeByNumber;
    for (const EpisodeRecord &episode : episodes)
        episodeByNumber.insert(episode.episode, episode.id);
    const int season = contentSeason(db, movieId);
    QSet<int> matched;
    QStringList unnumbered;
    int assigned = 0;
    for (const QString &file : files) {
        const EpisodeNumber number = EpisodeNumberOf(QFileInfo(file).completeBaseName());
        if (!number.isValid()) {
            unnumbered << file;
            continue;
        }
        // A file of another season belongs to another content.
        if (season > 0 && number.season >= 0 && number.season != season)
            continue;
        // A file that holds several episodes is the file of each.
        for (int n = number.episode; n <= number.lastEpisode; ++n) {
            if (const auto it = episodeByNumber.constFind(n); it != episodeByNumber.cend())
                setEpisodeFile(db, it.value(), file);
            else
                episodeByNumber.insert(n, addEpisodeWithFile(db, movieId, n, file, episodeNamePrefix));
            matched.insert(episodeByNumber.value(n));
        }
        ++assigned;
    }
    // Files whose names give no number fill the episodes no number took, in number order.
    QList<int> open;
    for (const EpisodeRecord &episode : episodes) {
        if (!matched.contains(episode.id))
            open << episode.id;
    }
    for (qsizetype k = 0; k < unnumbered.size(); ++k) {
        if (k < open.size())
            setEpisodeFile(db, open.at(k), unnumbered.at(k));
        else
            addEpisodeWithFile(db, movieId, NextEpisodeNumber(db, movieId), unnumbered.at(k), episodeNamePrefix);
        ++assigned;
    }
    return assigned;
}
