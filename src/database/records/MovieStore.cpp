#include "database/records/MovieStore.h"

#include "database/ChangeNotices.h"
#include "database/FbQuery.h"
#include "database/RecordHelpers.h"
#include "database/records/RecordColumns.h"
#include "database/records/RecordSql.h"

namespace {

using Column = RecordColumn<MovieRecord>;

// Every column a record carries; the complete writes take those up to ROTTEN_RATING.
const QList<Column> &table()
{
    static const QList<Column> columns = {
        {"MEDIA_ID", [](const MovieRecord &r) -> QVariant { return r.FMedia_ID; }},
        {"MOVIE_ID", [](const MovieRecord &r) -> QVariant { return r.FMovie_ID; }},
        {"LISTINDEX", [](const MovieRecord &r) -> QVariant { return r.FListIndex; }},
        {"TITLE", [](const MovieRecord &r) -> QVariant { return r.FTitle.value(); }},
        {"TITLESORT", [](const MovieRecord &r) -> QVariant { return r.FTitleSort.value(); }},
        {"STUDIO", [](const MovieRecord &r) -> QVariant { return r.FStudio.value(); }},
        {"RELEASEDATE", [](const MovieRecord &r) { return StoredDate(r.FReleaseDate); }},
        {"THEATERDATE", [](const MovieRecord &r) { return StoredDate(r.FTheaterDate); }},
        {"MOVIETIME", [](const MovieRecord &r) -> QVariant { return r.FMovieTime; }},
        {"COUNTRY_ID", [](const MovieRecord &r) -> QVariant { return r.FCountry_ID; }},
        {"OFFICIALSITE", [](const MovieRecord &r) -> QVariant { return r.FOfficialSite.value(); }},
        {"CERTIFICATION_ID", [](const MovieRecord &r) -> QVariant { return r.FCertification_ID; }},
        {"TAGLINE", [](const MovieRecord &r) -> QVariant { return r.FTagline.value(); }},
        {"USERRATING", [](const MovieRecord &r) -> QVariant { return r.FUserRating; }},
        {"IMDBID", [](const MovieRecord &r) -> QVariant { return r.FImdbID; }},
        {"ORIGTITLE", [](const MovieRecord &r) -> QVariant { return r.FOrigTitle.value(); }},
        {"ORIGTITLESORT", [](const MovieRecord &r) -> QVariant { return r.FOrigTitleSort.value(); }},
        {"CLIPPATH", [](const MovieRecord &r) -> QVariant { return r.FClipPath.value(); }},
        {"PLOTOUTLINE", [](const MovieRecord &r) -> QVariant { return r.FPlotOutline.value(); }},
        {"PLOT", [](const MovieRecord &r) -> QVariant { return r.FPlot; }, true},
        {"COMMENTS", [](const MovieRecord &r) -> QVariant { return r.FComments; }, true},
        {"TRIVIA", [](const MovieRecord &r) -> QVariant { return r.FTrivia; }, true},
        {"BUDGET", [](const MovieRecord &r) -> QVariant { return r.FBudget; }},
        {"GROSSREVENUE", [](const MovieRecord &r) -> QVariant { return r.FGrossRevenue; }},
        {"DISCNO", [](const MovieRecord &r) -> QVariant { return r.FDiscNo; }},
        {"SERIESNAME", [](const MovieRecord &r) -> QVariant { return r.FSeriesName.value(); }},
        {"SEASON", [](const MovieRecord &r) -> QVariant { return r.FSeason; }},
        {"LASTWATCHEDDATE", [](const MovieRecord &r) { return StoredDate(r.FLastWatchedDate); }},
        {"PRODUCTIONYEAR", [](const MovieRecord &r) -> QVariant { return r.FProductionYear.value(); }},
        {"WATCHED", [](const MovieRecord &r) -> QVariant { return r.FWatched; }},
        {"FEATURESWATCHED", [](const MovieRecord &r) -> QVariant { return r.FFeaturesWatched; }},
        {"IMDBRATING", [](const MovieRecord &r) -> QVariant { return r.FImdbRating; }},
        {"THREED_ENABLED", [](const MovieRecord &r) -> QVariant { return r.FThreeD_Enabled; }},
        {"FOURK_ENABLED", [](const MovieRecord &r) -> QVariant { return r.FFourK_Enabled; }},
        {"GROUP_ID", [](const MovieRecord &r) -> QVariant { return r.FGroup_ID; }},
        {"GROUP_INDEX", [](const MovieRecord &r) -> QVariant { return r.FGroup_Index; }},
        {"ORIGINAL_LANGUAGE_ID", [](const MovieRecord &r) -> QVariant { return r.FOriginal_Language_ID; }},
        {"DOWNLOAD_TYPE", [](const MovieRecord &r) -> QVariant { return r.FDownload_Type.value(); }},
        {"DOWNLOAD_CODE", [](const MovieRecord &r) -> QVariant { return r.FDownload_Code.value(); }},
        {"ROTTEN_RATING", [](const MovieRecord &r) -> QVariant { return r.FRottenRating; }},
        {"TMDBID", [](const MovieRecord &r) -> QVariant { return r.FTmdbID.value(); }},
        {"FILE_CODECNAME", [](const MovieRecord &r) -> QVariant { return r.FFileCodecName; }},
        {"FILE_FORMAT", [](const MovieRecord &r) -> QVariant { return r.FFileFormat; }},
        {"FILE_VIDEOSIZE", [](const MovieRecord &r) -> QVariant { return r.FFileVideoSize; }},
        {"FILE_BITRATE", [](const MovieRecord &r) -> QVariant { return r.FFileBitRate; }},
        {"FILE_FRAMERATE", [](const MovieRecord &r) -> QVariant { return r.FFileFrameRate; }},
        {"FILE_STANDARD", [](const MovieRecord &r) -> QVariant { return r.FFileStandard; }},
        {"FILE_RESOLUTION", [](const MovieRecord &r) -> QVariant { return r.FFileResolution; }},
        {"FILE_MAXBITRATE", [](const MovieRecord &r) -> QVariant { return r.FFileMaxBitRate; }},
        {"HTTPERROR", [](const MovieRecord &r) -> QVariant { return r.FHttpError; }},
        {"TEMP_TAG", [](const MovieRecord &r) -> QVariant { return r.FTempTag; }},
    };
    return columns;
}

const QString tableName = QStringLiteral("MOVIE");
const QString key = QStringLiteral("MOVIE_ID");

QStringList withKeys(const QStringList &columns, const QStringList &keys)
{
    QStringList result;
    for (const QString &k : keys)
        if (!columns.contains(k, Qt::CaseInsensitive))
            result << k;
    return result + columns;
}

} // namespace

MovieStore::MovieStore(FbConnection &db)
    : m_db(db)
    , m_statements(db)
{}

const QStringList &MovieStore::columns()
{
    static const QStringList names = RecordColumnNames(table(), "ROTTEN_RATING");
    return names;
}

const QStringList &MovieStore::fileColumns()
{
    static const QStringList names = {QStringLiteral("FILE_CODECNAME"),  QStringLiteral("FILE_FORMAT"),
                                      QStringLiteral("FILE_VIDEOSIZE"),  QStringLiteral("FILE_BITRATE"),
                                      QStringLiteral("FILE_FRAMERATE"),  QStringLiteral("FILE_STANDARD"),
                                      QStringLiteral("FILE_RESOLUTION"), QStringLiteral("FILE_MAXBITRATE")};
    return names;
}

void MovieStore::insert(const MovieRecord &record)
{
    insertColumns(record, columns());
}

void MovieStore::update(const MovieRecord &record)
{
    updateColumns(record, columns());
}

void MovieStore::insertColumns(const MovieRecord &record, const QStringList &columns, const QStringList &nulls)
{
    const QStringList names = withKeys(columns, {QStringLiteral("MEDIA_ID"), key});
    FbQuery &query = m_statements(InsertStatement(tableName, names));
    BindRecordColumns(query, table(), record, names, nulls);
    query.exec();
    AnnounceChange(m_db, ChangeKind::Movie, record.FMovie_ID);
}

void MovieStore::updateColumns(const MovieRecord &record, const QStringList &columns, const QStringList &nulls)
{
    FbQuery &query = m_statements(UpdateStatement(tableName, columns, QString(), key));
    BindRecordColumns(query, table(), record, withKeys(columns, {key}), nulls);
    query.exec();
    AnnounceChange(m_db, ChangeKind::Movie, record.FMovie_ID);
}

void MovieStore::markWatched(double movieId, int imdbId, int season, bool applyToDuplicates,
                             const std::optional<QDate> &date)
{
    QStringList columns = {QStringLiteral("WATCHED")};
    if (date)
        columns << QStringLiteral("LASTWATCHEDDATE");
    QStringList assignments;
    for (const QString &column : std::as_const(columns))
        assignments << column + QStringLiteral(" = :") + column;
    const bool copies = applyToDuplicates && imdbId > 0;
    QStringList conditions = {copies ? QStringLiteral("IMDBID") : key};
    if (copies && season > 0)
        conditions << QStringLiteral("SEASON");
    QStringList where;
    for (const QString &column : std::as_const(conditions))
        where << column + QStringLiteral(" = :") + column;
    FbQuery query(m_db);
    query.setSql(QStringLiteral("update MOVIE set ") + assignments.join(QStringLiteral(", ")) +
                 QStringLiteral(" where ") + where.join(QStringLiteral(" and ")));
    MovieRecord record;
    record.FMovie_ID = movieId;
    record.FImdbID = imdbId;
    record.FSeason = season;
    record.FWatched = 1;
    record.FLastWatchedDate = date.value_or(QDate());
    BindRecordColumns(query, table(), record, columns + conditions);
    query.exec();
    AnnounceChange(m_db, ChangeKind::Movie, copies ? -1 : movieId);
}

void MovieStore::fillImdbId(double movieId, int imdbId)
{
    FbQuery query(m_db);
    query.setSql(QStringLiteral("update MOVIE set IMDBID = :IMDBID where MOVIE_ID = :MOVIE_ID and (IMDBID is null or "
                                "IMDBID <= 0)"));
    query.setParam(QStringLiteral("IMDBID"), imdbId);
    query.setParam(key, movieId);
    query.exec();
    if (query.rowsAffected() > 0)
        AnnounceChange(m_db, ChangeKind::Movie, movieId);
}

void MovieStore::setListIndex(double movieId, int listIndex)
{
    MovieRecord record;
    record.FMovie_ID = movieId;
    record.FListIndex = listIndex;
    updateColumns(record, {QStringLiteral("LISTINDEX")});
}

void MovieStore::moveContents(double fromMediaId, double toMediaId)
{
    FbQuery query(m_db);
    query.setSql(QStringLiteral("update MOVIE set MEDIA_ID = :TO_MEDIA_ID where MEDIA_ID = :FROM_MEDIA_ID"));
    query.setParam(QStringLiteral("TO_MEDIA_ID"), toMediaId);
    query.setParam(QStringLiteral("FROM_MEDIA_ID"), fromMediaId);
    query.exec();
    AnnounceChange(m_db, ChangeKind::Media, toMediaId);
}

void MovieStore::leaveGroup(int groupId)
{
    FbQuery query(m_db);
    query.setSql(QStringLiteral("update MOVIE set GROUP_ID = 0 where GROUP_ID = :GROUP_ID"));
    query.setParam(QStringLiteral("GROUP_ID"), groupId);
    query.exec();
    AnnounceChange(m_db, ChangeKind::Movie, -1);
}

void MovieStore::clearTempTags()
{
    FbQuery::execute(m_db, QStringLiteral("update MOVIE set TEMP_TAG = 0"));
}

void MovieStore::setTempTag(double movieId, int tag)
{
    FbQuery query(m_db);
    query.setSql(UpdateStatement(tableName, {QStringLiteral("TEMP_TAG")}, QString(), key));
    query.setParam(QStringLiteral("TEMP_TAG"), tag);
    query.setParam(key, movieId);
    query.exec();
}

void MovieStore::tagGroupMembers(int groupId)
{
    FbQuery query(m_db);
    query.setSql(QStringLiteral("update MOVIE set TEMP_TAG = GROUP_INDEX where GROUP_ID = :GROUP_ID"));
    query.setParam(QStringLiteral("GROUP_ID"), groupId);
    query.exec();
}

QString MovieStore::fileDataStatement(const QStringList &assignmentLines, double movieId)
{
    return QStringLiteral("update MOVIE set\n") + assignmentLines.join(QLatin1Char('\n')) +
           QStringLiteral("\nSEASON = SEASON where MOVIE_ID = ") + SqlKey(movieId);
}

QString MovieStore::rangeUpdateStatement(const QString &column, const QString &valueLiteral,
                                         const QString &keyCondition)
{
    return QStringLiteral("update MOVIE set %1 = %2 where %3").arg(column, valueLiteral, keyCondition);
}

void MovieStore::insertStoredRow(const QVariantMap &values)
{
    static const QStringList all = RecordColumnNames(table());
    const QStringList names = values.keys();
    for (const QString &name : names)
        if (!all.contains(name, Qt::CaseInsensitive))
            throw FbError(QStringLiteral("MOVIE has no column %1 to copy.").arg(name));
    FbQuery &query = m_statements(InsertStatement(tableName, names));
    query.setParams(values);
    query.exec();
    AnnounceChange(m_db, ChangeKind::Movie, values.value(key).toDouble());
}

void AlterMovieTable(FbConnection &db, const MovieRecord &record, bool append)
{
    MovieStore store(db);
    if (append)
        store.insert(record);
    else
        store.update(record);
}
