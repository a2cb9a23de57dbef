#include "ui/HomepageInfo.h"

#include "core/GlobalFunctions.h"
#include "database/DM1_u.h"
#include "database/FbConnection.h"
#include "database/FbError.h"
#include "database/FbQuery.h"
#include "database/RecordHelpers.h"

#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>

namespace {

int count(FbConnection &db, const char *sql)
{
    return CountRows(db, QString::fromLatin1(sql));
}

// The first column of a sum; nullopt when it failed.
std::optional<QVariant> sum(FbConnection &db, const char *sql)
{
    try {
        return FbQuery::scalar(db, QString::fromLatin1(sql));
    } catch (const FbError &) {
        return std::nullopt;
    }
}

SpotlightPerson personOf(const FbQuery &q)
{
    SpotlightPerson person;
    person.personId = q.value(QStringLiteral("PERSON_ID")).toDouble();
    person.name = q.value(QStringLiteral("NAME")).toString().trimmed();
    person.birthYear = q.value(QStringLiteral("BIRTHYEAR")).toString().trimmed();
    person.biography = q.value(QStringLiteral("BIO")).toString();
    person.picture = q.value(QStringLiteral("PICTURE")).toByteArray();
    return person;
}

} // namespace

CollectionSummary ReadCollectionSummary(FbConnection &db)
{
    CollectionSummary s;
    FbConnection *connection = UsableConnection(db);
    if (!connection)
        return s;
    s.movies = count(*connection, "select MOVIE_ID from MOVIE");
    s.uniqueMovies = count(*connection, "select IMDBID, COUNT(IMDBID) from MOVIE where IMDBID > 0 group by IMDBID") +
                     count(*connection, "select MOVIE_ID from MOVIE where IMDBID is null or IMDBID < 1");
    s.onLoan = count(*connection, "select MEDIA_ID from MEDIA where LEND_ID > -1");
    s.watched = count(*connection, "select MOVIE_ID from MOVIE where WATCHED > 0");
    s.people = count(*connection, "select PERSON_ID from PERSON");
    if (const auto discs = sum(*connection, "select sum(NOOFDISCS) from MEDIA"))
        s.discs = QString::number(discs->toLongLong());
    else
        s.discsFailed = true;
    if (const auto total = sum(*connection, "select sum(BUYPRICE) from MEDIA"))
        s.purchaseTotal = QString::asprintf("%8.2f", total->toDouble()).trimmed();
    else
        s.purchaseFailed = true;
    return s;
}

QString WatchedPercentText(int watched, int movies)
{
    if (movies <= 0)
        return QString();
    const double percent = double(watched) / movies * 100.0;
    const double rounded = std::round(percent * 10.0) / 10.0;
    return QLocale().toString(rounded, 'f', rounded == std::floor(rounded) ? 0 : 1);
}

QStringList BriefStatisticsLines(const CollectionSummary &s, const QString &currency)
{
    const auto line = [](int text, const QString &value) { return GetTextWithArg(text, value); };
    return {
        line(1591, QString::number(s.movies)),
        line(1592, QString::number(s.uniqueMovies)),
        line(1594, QString::number(s.onLoan)),
        s.movies > 0 ? line(1697, WatchedPercentText(s.watched, s.movies)) : QString(),
        line(1827, QString::number(s.people)),
        line(1593, s.discsFailed ? GetText(88) : s.discs),
        GetText(367) + QStringLiteral(": ") +
            (s.purchaseFailed ? GetText(88) : currency + QLatin1Char(' ') + s.purchaseTotal),
    };
}

QList<LatestAddition> ReadLatestAdditions(FbConnection &db)
{
    QList<LatestAddition> additions;
    FbConnection *connection = UsableConnection(db);
    if (!connection)
        return additions;
    try {
        FbQuery q(*connection);
        q.setSql(QStringLiteral("select first 4 MEDIA_ID, TITLE, MEDIATYPE_TEXT, FRONTCOVER_BLOB from "
                                "MOVIE_EXTENDED_VIEW order by MOVIE_ID DESC"));
        q.open();
        while (q.next())
            additions.append(
                {q.value(0).toDouble(), q.value(1).toString(), q.value(2).toString(), q.value(3).toByteArray()});
    } catch (const FbError &) {
        // The additions read so far.
    }
    return additions;
}

SpotlightPerson PickSpotlightPerson(FbConnection &db, QRandomGenerator &random)
{
    FbConnection *connection = UsableConnection(db);
    if (!connection)
        return {};
    const QString sql = QStringLiteral("select * from PERSON where BIO <> ''");
    const int rows = CountRows(*connection, sql);
    if (rows <= 0)
        return {};
    try {
        FbQuery q(*connection);
        // A stable order, so the random place names one person however the engine reads.
        q.setSql(sql + QStringLiteral(" order by PERSON_ID"));
        q.open();
        for (int skip = int(random.bounded(rows)); q.next(); --skip) {
            if (skip == 0)
                return personOf(q);
        }
    } catch (const FbError &) {
        // No spotlight this time.
    }
    return {};
}

SpotlightPerson ReadSpotlightPerson(FbConnection &db, double personId)
{
    FbConnection *connection = UsableConnection(db);
    if (!connection)
        return {};
    try {
        FbQuery q(*connection);
        q.setSql(QStringLiteral("select * from PERSON where PERSON_ID = ") + SqlKey(personId));
        q.open();
        if (q.next())
            return personOf(q);
    } catch (const FbError &) {
        // The person went away.
    }
    return {};
}

QString DatabaseSizeText(const QString &databaseString)
{
    if (!FbConnection::isLocalDatabaseString(databaseString))
        return QString();
    const QFileInfo file(databaseString);
    if (!file.isFile())
        return QString();
    return GetText(1590) + QStringLiteral(": ") + FormatFileSize(file.size());
}

QByteArray FullSizeCover(FbConnection &db, double mediaId)
{
    FbConnection *connection = UsableConnection(db);
    if (!connection)
        return QByteArray();
    try {
        return FbQuery::scalar(*connection, QStringLiteral("select FRONTCOVER_BLOB from MEDIA_GFX where MEDIA_ID = ") +
                                                SqlKey(mediaId))
            .toByteArray();
    } catch (const FbError &) {
        return QByteArray();
    }
}
