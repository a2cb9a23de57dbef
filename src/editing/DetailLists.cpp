#include "editing/DetailLists.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "database/FbError.h"
#include "database/FbQuery.h"
#include "database/RecordHelpers.h"
#include "database/records/EntryRecords.h"

#include <QCollator>
#include <QDir>

#include <algorithm>

namespace {

void exec(FbConnection &db, const QString &sql)
{
    FbQuery::execute(db, sql);
}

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
    const QString org = QuotedStr(award.organization.trimmed());
    const QString name = QuotedStr(award.name.trimmed());
    const QString category = QuotedStr(award.category.trimmed());
    const QString note = QuotedStr(award.note.trimmed());
    const int result = award.won ? 1 : 0;
    if (isNew)
        exec(db,
             QStringLiteral("insert into MOVIEAWARDS (MOVIE_ID, AUTOINDEX, ORGANIZATION, NAME, AWARDYEAR, CATEGORY, "
                            "NOTE, RESULT) values (%1, %2, %3, %4, %5, %6, %7, %8)")
                 .arg(key(award.movieId))
                 .arg(award.autoIndex)
                 .arg(org, name)
                 .arg(award.year)
                 .arg(category, note)
                 .arg(result));
    else
        exec(db, QStringLiteral("update MOVIEAWARDS set ORGANIZATION = %1, NAME = %2, AWARDYEAR = %3, CATEGORY = %4, "
                                "NOTE = %5, RESULT = %6 where MOVIE_ID = %7 and AUTOINDEX = %8")
                     .arg(org, name)
                     .arg(award.year)
                     .arg(category, note)
                     .arg(result)
                     .arg(key(award.movieId))
                     .arg(award.autoIndex));
    exec(db, QStringLiteral("update MOVIEAWARDS_PERSON set TEMPORARY = 0 where MOVIE_ID = %1 and AUTOINDEX = %2")
                 .arg(key(award.movieId))
                 .arg(award.autoIndex));
}

void CancelAward(FbConnection &db, double movieId, int autoIndex, bool isNew)
{
    exec(db, QStringLiteral("delete from MOVIEAWARDS_PERSON where MOVIE_ID = %1 and AUTOINDEX = %2%3")
                 .arg(key(movieId))
                 .arg(autoIndex)
                 .arg(isNew ? QString() : QStringLiteral(" and TEMPORARY = 1")));
}

void DeleteAward(FbConnection &db, double movieId, int autoIndex)
{
    exec(db, QStringLiteral("delete from MOVIEAWARDS where MOVIE_ID = %1 and AUTOINDEX = %2")
                 .arg(key(movieId))
                 .arg(autoIndex));
    exec(db, QStringLiteral("delete from MOVIEAWARDS_PERSON where MOVIE_ID = %1 and AUTOINDEX = %2")
                 .arg(key(movieId))
                 .arg(autoIndex));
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
    exec(db, QStringLiteral("insert into MOVIEAWARDS_PERSON (MOVIE_ID, AUTOINDEX, PERSON_ID, NOTE, TEMPORARY) values "
                            "(%1, %2, %3, %4, 1)")
                 .arg(key(movieId))
                 .arg(autoIndex)
                 .arg(SqlKey(personId), QuotedStr(note.trimmed())));
    return true;
}

void ChangeRecipientNote(FbConnection &db, double movieId, int autoIndex, double personId, const QString &note)
{
    exec(db, QStringLiteral("update MOVIEAWARDS_PERSON set NOTE = %1 where MOVIE_ID = %2 and AUTOINDEX = %3 and "
                            "PERSON_ID = %4")
                 .arg(QuotedStr(note.trimmed()), key(movieId))
                 .arg(autoIndex)
                 .arg(SqlKey(personId)));
}

void RemoveAwardRecipient(FbConnection &db, double movieId, int autoIndex, double personId)
{
    exec(db, QStringLiteral("delete from MOVIEAWARDS_PERSON where MOVIE_ID = %1 and AUTOINDEX = %2 and PERSON_ID = %3")
                 .arg(key(movieId))
                 .arg(autoIndex)
                 .arg(SqlKey(personId)));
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
    const QString type = data.type.trimmed();
    int typeKey = LookupId(db, QStringLiteral("TECHNICALDATALIST"), QStringLiteral("TECHNICALDATA_ID"), type);
    if (typeKey < 0 && !type.isEmpty()) {
        typeKey = NextKeyInt(db, QStringLiteral("TECHNICALDATALIST"), QStringLiteral("TECHNICALDATA_ID"));
        exec(db, QStringLiteral("insert into TECHNICALDATALIST (TECHNICALDATA_ID, NAME) values (%1, %2)")
                     .arg(typeKey)
                     .arg(QuotedStr(type)));
    }
    const QString value = QuotedStr(data.value.trimmed());
    if (isNew)
        exec(db, QStringLiteral("insert into TECHNICALDATA (MOVIE_ID, AUTOINDEX, TECHNICALDATA_ID, DATAVALUE) values "
                                "(%1, %2, %3, %4)")
                     .arg(key(data.movieId))
                     .arg(data.autoIndex)
                     .arg(typeKey)
                     .arg(value));
    else
        exec(db,
             QStringLiteral("update TECHNICALDATA set TECHNICALDATA_ID = %1, DATAVALUE = %2 where MOVIE_ID = %3 and "
                            "AUTOINDEX = %4")
                 .arg(typeKey)
                 .arg(value, key(data.movieId))
                 .arg(data.autoIndex));
}

void DeleteTechData(FbConnection &db, double movieId, int autoIndex)
{
    exec(db, QStringLiteral("delete from TECHNICALDATA where MOVIE_ID = %1 and AUTOINDEX = %2")
                 .arg(key(movieId))
                 .arg(autoIndex));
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
    FbQuery query(db);
    int id = episode.id;
    if (id < 0) {
        id = NextKeyInt(db, QStringLiteral("TVSERIES"), QStringLiteral("TVSERIES_ID"));
        query.setSql(QStringLiteral(
            "insert into TVSERIES (TVSERIES_ID, MOVIE_ID, EPISODE, EPISODENAME, AIRDATE, LASTWATCHEDDATE, EPISODETIME, "
            "FILEPATH, PLOT, RATING) values (:TVSERIES_ID, :MOVIE_ID, :EPISODE, :EPISODENAME, :AIRDATE, "
            ":LASTWATCHEDDATE, :EPISODETIME, :FILEPATH, :PLOT, :RATING)"));
        query.setParam(QStringLiteral("TVSERIES_ID"), id);
        query.setParam(QStringLiteral("MOVIE_ID"), episode.movieId);
    } else {
        query.setSql(
            QStringLiteral("update TVSERIES set EPISODE = :EPISODE, EPISODENAME = :EPISODENAME, AIRDATE = "
                           ":AIRDATE, LASTWATCHEDDATE = :LASTWATCHEDDATE, EPISODETIME = :EPISODETIME, FILEPATH "
                           "= :FILEPATH, PLOT = :PLOT, RATING = :RATING where TVSERIES_ID = %1")
                .arg(id));
    }
    query.setParam(QStringLiteral("EPISODE"), episode.episode);
    query.setParam(QStringLiteral("EPISODENAME"), episode.name.trimmed());
    query.setParam(QStringLiteral("AIRDATE"), dateParam(episode.airDate));
    query.setParam(QStringLiteral("LASTWATCHEDDATE"), dateParam(episode.lastWatchedDate));
    query.setParam(QStringLiteral("EPISODETIME"), episode.minutes);
    query.setParam(QStringLiteral("FILEPATH"), CutRecordText(episode.filePath.trimmed(), 255, TextRule::Path));
    query.setTextBlobParam(QStringLiteral("PLOT"), episode.plot);
    query.setParam(QStringLiteral("RATING"), episode.rating);
    query.exec();
    return id;
}

void DeleteEpisodes(FbConnection &db, const QList<int> &episodeIds)
{
    for (auto it = episodeIds.crbegin(); it != episodeIds.crend(); ++it)
        exec(db, QStringLiteral("delete from TVSERIES where TVSERIES_ID = %1").arg(*it));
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

int AssignEpisodeFiles(FbConnection &db, double movieId, const QStringList &files, const QString &episodeNamePrefix)
{
    const QList<EpisodeRecord> episodes = MovieEpisodes(db, movieId);
    for (int k = 0; k < files.size(); ++k) {
        FbQuery query(db);
        if (k < episodes.size()) {
            query.setSql(QStringLiteral("update TVSERIES set FILEPATH = :FILEPATH where TVSERIES_ID = %1")
                             .arg(episodes.at(k).id));
        } else {
            query.setSql(QStringLiteral("insert into TVSERIES (TVSERIES_ID, MOVIE_ID, EPISODE, EPISODENAME, FILEPATH) "
                                        "values (:TVSERIES_ID, :MOVIE_ID, :EPISODE, :EPISODENAME, :FILEPATH)"));
            query.setParam(QStringLiteral("TVSERIES_ID"),
                           NextKeyInt(db, QStringLiteral("TVSERIES"), QStringLiteral("TVSERIES_ID")));
            query.setParam(QStringLiteral("MOVIE_ID"), movieId);
            query.setParam(QStringLiteral("EPISODE"), k + 1);
            query.setParam(QStringLiteral("EPISODENAME"), episodeNamePrefix + QString::number(k + 1));
        }
        query.setParam(QStringLiteral("FILEPATH"), files.at(k));
        query.exec();
    }
    return files.size();
}
