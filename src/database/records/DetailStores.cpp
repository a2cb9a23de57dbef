#include "database/records/DetailStores.h"

#include "database/ChangeNotices.h"
#include "database/FbQuery.h"
#include "database/records/RecordSql.h"

#include <stdexcept>

namespace {

QStringList columnList(const char *columns)
{
    return QString::fromLatin1(columns).split(QLatin1Char(' '));
}

const QList<DetailFacts> &detailFacts()
{
    static const QList<DetailFacts> facts = {
        {DetailList::Genres, QStringLiteral("GENRE"), columnList("MOVIE_ID GENRE_ID")},
        {DetailList::Keywords, QStringLiteral("KEYWORD"), columnList("MOVIE_ID KEYWORD_ID")},
        {DetailList::VideoFormats, QStringLiteral("FORMAT"), columnList("MOVIE_ID FORMAT_ID")},
        {DetailList::Subtitles, QStringLiteral("SUBTITLES"), columnList("MOVIE_ID LANGUAGE_ID")},
        {DetailList::Languages, QStringLiteral("LANGUAGE"), columnList("MOVIE_ID LANGUAGE_ID AUDIOFORMAT_ID")},
        {DetailList::Features, QStringLiteral("FEATURES"), columnList("MOVIE_ID AUTOINDEX NAME")},
        {DetailList::FilmingLocations, QStringLiteral("FILMINGLOCATION"), columnList("MOVIE_ID AUTOINDEX NAME")},
        {DetailList::Soundtrack, QStringLiteral("SOUNDTRACK"), columnList("MOVIE_ID AUTOINDEX TITLE PERFORMER")},
        {DetailList::Files, QStringLiteral("MOVIEFILES"), columnList("MOVIE_ID LISTINDEX FILEPATH")},
        {DetailList::Awards, QStringLiteral("MOVIEAWARDS"),
         columnList("MOVIE_ID AUTOINDEX ORGANIZATION NAME AWARDYEAR RESULT CATEGORY NOTE")},
        {DetailList::AwardRecipients, QStringLiteral("MOVIEAWARDS_PERSON"),
         columnList("MOVIE_ID AUTOINDEX PERSON_ID NOTE TEMPORARY")},
        {DetailList::TechnicalData, QStringLiteral("TECHNICALDATA"),
         columnList("MOVIE_ID AUTOINDEX TECHNICALDATA_ID DATAVALUE")},
        {DetailList::Episodes, QStringLiteral("TVSERIES"),
         columnList("TVSERIES_ID MOVIE_ID EPISODE EPISODENAME EPISODETIME LASTWATCHEDDATE AIRDATE RATING FILEPATH "
                    "PLOT")},
        {DetailList::CastCrew, QStringLiteral("CASTCREW"),
         columnList("MOVIE_ID PERSON_ID ROLE_ID LISTINDEX CHARACTERNAME LEADROLE")},
    };
    return facts;
}

// The matched columns are bound under names of their own, so that a statement may set the column
// it matches on (a cast member given to another person).
QString matchParameter(const QString &column)
{
    return QStringLiteral("MATCH_") + column;
}

QString whereClause(const DetailRow &match)
{
    if (match.isEmpty())
        throw std::invalid_argument("a detail statement without a condition");
    QStringList conditions;
    for (auto it = match.cbegin(); it != match.cend(); ++it)
        conditions << it.key() + QStringLiteral(" = :") + matchParameter(it.key());
    return QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
}

void bindMatch(FbQuery &query, const DetailRow &match)
{
    for (auto it = match.cbegin(); it != match.cend(); ++it)
        query.setParam(matchParameter(it.key()), it.value());
}

// The content a statement changes, for its notice: named by the statement, or, for an episode
// named by its own key, read from the row.
double contentOf(FbConnection &db, DetailList list, const DetailRow &row)
{
    if (row.contains(QStringLiteral("MOVIE_ID")))
        return row.value(QStringLiteral("MOVIE_ID")).toDouble();
    if (list == DetailList::Episodes && row.contains(QStringLiteral("TVSERIES_ID"))) {
        FbQuery query(db);
        query.setSql(QStringLiteral("select MOVIE_ID from TVSERIES where TVSERIES_ID = :TVSERIES_ID"));
        query.setParam(QStringLiteral("TVSERIES_ID"), row.value(QStringLiteral("TVSERIES_ID")));
        query.open();
        if (query.next())
            return query.value(0).toDouble();
    }
    return -1;
}

void announce(FbConnection &db, double movieId)
{
    if (movieId >= 0)
        AnnounceChange(db, ChangeKind::Movie, movieId);
}

} // namespace

const DetailFacts &FactsOfDetailList(DetailList list)
{
    for (const DetailFacts &facts : detailFacts()) {
        if (facts.list == list)
            return facts;
    }
    throw std::invalid_argument("a detail list without facts");
}

std::optional<DetailList> DetailListOfTable(const QString &table)
{
    for (const DetailFacts &facts : detailFacts()) {
        if (facts.table.compare(table, Qt::CaseInsensitive) == 0)
            return facts.list;
    }
    return std::nullopt;
}

void InsertDetailRow(FbConnection &db, DetailList list, const DetailRow &row)
{
    const DetailFacts &facts = FactsOfDetailList(list);
    FbQuery insert(db);
    insert.setSql(InsertStatement(facts.table, facts.columns));
    insert.setParams(row);
    insert.exec();
    announce(db, contentOf(db, list, row));
}

void UpdateDetailRows(FbConnection &db, DetailList list, const DetailRow &match, const DetailRow &changes)
{
    if (changes.isEmpty())
        return;
    const double movieId = contentOf(db, list, match);
    const DetailFacts &facts = FactsOfDetailList(list);
    QStringList assignments;
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        assignments << it.key() + QStringLiteral(" = :") + it.key();
    FbQuery update(db);
    update.setSql(QStringLiteral("update %1 set %2").arg(facts.table, assignments.join(QStringLiteral(", "))) +
                  whereClause(match));
    update.setParams(changes);
    bindMatch(update, match);
    update.exec();
    announce(db, movieId);
    if (changes.contains(QStringLiteral("MOVIE_ID")))
        announce(db, changes.value(QStringLiteral("MOVIE_ID")).toDouble());
}

void DeleteDetailRows(FbConnection &db, DetailList list, const DetailRow &match)
{
    const double movieId = contentOf(db, list, match);
    FbQuery remove(db);
    remove.setSql(QStringLiteral("delete from ") + FactsOfDetailList(list).table + whereClause(match));
    bindMatch(remove, match);
    remove.exec();
    announce(db, movieId);
}

QString LinkContentsStatement(DetailList links, const QString &keyLiteral, const QString &movieCondition)
{
    const DetailFacts &facts = FactsOfDetailList(links);
    const QString lookupColumn = facts.columns.at(1);
    return QStringLiteral("insert into %1 (MOVIE_ID, %2) select m.MOVIE_ID, %3 from MOVIE m where %4 and not exists "
                          "(select 1 from %1 g where g.MOVIE_ID = m.MOVIE_ID and g.%2 = %3)")
        .arg(facts.table, lookupColumn, keyLiteral, movieCondition);
}

void ReplaceDetailList(FbConnection &db, DetailList list, double movieId, const QList<DetailRow> &rows)
{
    DeleteDetailRows(db, list, {{QStringLiteral("MOVIE_ID"), movieId}});
    for (DetailRow row : rows) {
        row.insert(QStringLiteral("MOVIE_ID"), movieId);
        InsertDetailRow(db, list, row);
    }
}
