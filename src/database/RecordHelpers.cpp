#include "database/RecordHelpers.h"

#include "core/GlobalFunctions.h"
#include "core/LongOperation.h"
#include "core/OptionTable.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "database/FbConnection.h"
#include "database/FbQuery.h"
#include "database/Schema.h"
#include "database/records/DetailStores.h"
#include "database/records/LookupStore.h"

#include <climits>
#include <cmath>
#include <optional>

namespace {

std::optional<int> minimumAutoCounter;

// The first column of the first row; a null QVariant when there is no row, nothing to ask or a
// failure.
QVariant scalarOrNull(FbConnection &db, const QString &sql, bool *ok = nullptr, const QVariantMap &params = {})
{
    if (ok)
        *ok = false;
    FbConnection *connection = UsableConnection(db);
    if (!connection)
        return QVariant();
    try {
        const QVariant value = FbQuery::scalar(*connection, sql, params);
        if (ok)
            *ok = true;
        return value;
    } catch (const FbError &) {
        return QVariant();
    }
}

bool executeQuietly(FbConnection &db, const QString &sql)
{
    FbConnection *connection = UsableConnection(db);
    if (!connection)
        return false;
    try {
        FbQuery::execute(*connection, sql);
        return true;
    } catch (const FbError &) {
        return false;
    }
}

// The next value of the key's generator; -1 when the key has none or on failure. A key that a
// row has already (written since the open by an older program or another tool, which choose the
// largest key plus one) first sets the generator past the largest key.
qint64 nextKeyValue(FbConnection &db, const QString &table, const QString &keyColumn)
{
    const QString generator = KeyGeneratorOf(table, keyColumn);
    FbConnection *connection = UsableConnection(db);
    if (generator.isEmpty() || !connection)
        return -1;
    const QString next = QStringLiteral("select gen_id(%1, 1) from RDB$DATABASE").arg(generator);
    try {
        qint64 key = FbQuery::scalar(*connection, next).toLongLong();
        const QString taken = QStringLiteral("select first 1 1 from %1 where %2 = :KEY").arg(table, keyColumn);
        if (!FbQuery::scalar(*connection, taken, {{QStringLiteral("KEY"), key}}).isNull()) {
            RaiseKeyGenerator(*connection, table, keyColumn);
            key = FbQuery::scalar(*connection, next).toLongLong();
        }
        return key;
    } catch (const FbError &) {
        return -1;
    }
}

QStringList distinctValues(FbConnection &db, const QString &sql, bool *ok)
{
    QStringList values;
    if (ok)
        *ok = false;
    FbConnection *connection = UsableConnection(db);
    if (!connection)
        return values;
    try {
        FbQuery query(*connection);
        query.setSql(sql);
        query.open();
        while (query.next()) {
            const QString value = query.value(0).toString();
            if (!value.trimmed().isEmpty())
                values << value;
        }
        if (ok)
            *ok = true;
    } catch (const FbError &) {
        // The list keeps what was read.
    }
    return values;
}

} // namespace

FbConnection *UsableConnection(FbConnection &db)
{
    return db.isConnected() && db.inTransaction() ? &db : nullptr;
}

KeyRangeError::KeyRangeError(const QString &table, const QString &keyColumn, double nextKey)
    : std::runtime_error(QStringLiteral("No new row can be added to %1: its next key (%2 %3) is larger than the "
                                        "largest key the column holds exactly (%4). A row with this key would "
                                        "overwrite the meaning of an existing one.")
                             .arg(table, keyColumn, SqlKey(nextKey), SqlKey(MaxExactFloatKey))
                             .toStdString())
{}

QString SqlKey(double key)
{
    if (std::floor(key) == key && std::fabs(key) < 9e15)
        return QString::number(static_cast<qint64>(key));
    return QString::number(key, 'g', 17);
}

void RaiseKeyGenerator(FbConnection &db, const QString &table, const QString &keyColumn)
{
    // Forward by the distance between the generator and the largest key, read in one statement:
    // keys another client takes in between only add to it, so the generator never goes back.
    const QString generator = KeyGeneratorOf(table, keyColumn);
    FbQuery query(db);
    query.setSql(QStringLiteral("select gen_id(%1, 0), (select max(%2) from %3) from RDB$DATABASE")
                     .arg(generator, keyColumn, table));
    query.open();
    if (!query.next() || query.value(1).isNull())
        return;
    const qint64 behind = std::llround(query.value(1).toDouble()) - query.value(0).toLongLong();
    query.close();
    if (behind > 0)
        FbQuery::scalar(db, QStringLiteral("select gen_id(%1, %2) from RDB$DATABASE").arg(generator).arg(behind));
}

double NextKey(FbConnection &db, const QString &table, const QString &keyColumn)
{
    const qint64 next = nextKeyValue(db, table, keyColumn);
    if (next < 0)
        return -1;
    if (next > MaxExactFloatKey)
        throw KeyRangeError(table, keyColumn, static_cast<double>(next));
    return static_cast<double>(next);
}

int NextKeyInt(FbConnection &db, const QString &table, const QString &keyColumn)
{
    const qint64 next = nextKeyValue(db, table, keyColumn);
    if (next < 0)
        return -1;
    if (next > INT_MAX)
        throw KeyRangeError(table, keyColumn, static_cast<double>(next));
    return static_cast<int>(next);
}

int LookupId(FbConnection &db, const QString &table, const QString &idColumn, const QString &name)
{
    if (name.trimmed().isEmpty())
        return -1;
    const QVariant id = scalarOrNull(
        db, QStringLiteral("select %1 from %2 where lower(NAME) = %3").arg(idColumn, table, QuotedStr(name.toLower())));
    return id.isNull() ? -1 : static_cast<int>(std::llround(id.toDouble()));
}

QString LookupValue(FbConnection &db, const QString &table, const QString &keyColumn, const QString &valueColumn,
                    const QString &keyLiteral)
{
    if (keyLiteral.trimmed().isEmpty())
        return QString();
    return scalarOrNull(
               db, QStringLiteral("select %1 from %2 where %3 = %4").arg(valueColumn, table, keyColumn, keyLiteral))
        .toString();
}

// These two swallow the store's errors: their callers go on without the row, as the record
// helpers always did.
int AddLookupIfMissing(FbConnection &db, const QString &table, const QString &idColumn, const QString &name)
{
    const std::optional<Lookup> lookup = LookupOfTable(table);
    if (!lookup || FactsOfLookup(*lookup).keyColumn.compare(idColumn, Qt::CaseInsensitive) != 0 ||
        !UsableConnection(db))
        return -1;
    try {
        return GetOrCreateLookup(db, *lookup, name);
    } catch (const FbError &) {
        return -1;
    }
}

void AddLinkRow(FbConnection &db, const QString &linkTable, const QString &lookupTable, const QString &idColumn,
                const QString &name, double movieId)
{
    const std::optional<DetailList> links = DetailListOfTable(linkTable);
    if (!links || !UsableConnection(db))
        return;
    try {
        InsertDetailRow(db, *links, {{"MOVIE_ID", movieId}, {idColumn, LookupId(db, lookupTable, idColumn, name)}});
    } catch (const FbError &) {
    }
}

bool DeleteRows(FbConnection &db, const QString &table, const QString &column, const QString &valueLiteral)
{
    return executeQuietly(db, QStringLiteral("delete from %1 where %2 = %3").arg(table, column, valueLiteral));
}

double MediaIdOfMovie(FbConnection &db, double movieId)
{
    const QVariant id = scalarOrNull(db, QStringLiteral("select MEDIA_ID from MOVIE where MOVIE_ID = :MOVIE"), nullptr,
                                     {{QStringLiteral("MOVIE"), movieId}});
    return id.isNull() ? -1 : id.toDouble();
}

int ReadThumbnailSize(FbConnection &db)
{
    return scalarOrNull(db, QStringLiteral("select THUMBNAILSIZE from DB_INFO")).toInt();
}

QSize ThumbnailMaxSize(int thumbnailSize)
{
    return thumbnailSize > 13 ? QSize(400, 574) : QSize(200, 287);
}

int MinimumAutoCounter()
{
    if (!minimumAutoCounter)
        return ReadOptionInteger(Option::MinAutoCounter);
    return *minimumAutoCounter;
}

void SetMinimumAutoCounter(int value)
{
    minimumAutoCounter = value;
}

int NextFreeSeqNumber(FbConnection &db, int start)
{
    BusyCursor busy;
    int n = MinimumAutoCounter();
    if (n < start)
        n = start;
    if (n < 0)
        n = 1;
    FbConnection *connection = UsableConnection(db);
    if (!connection)
        return n;
    try {
        FbQuery query(*connection);
        // Read in order through the index, as far as the first gap only; media may share a number.
        query.setSql(QStringLiteral("select SEQNUMBER from MEDIA where SEQNUMBER >= %1 order by SEQNUMBER").arg(n));
        query.open();
        while (query.next()) {
            const int used = query.value(0).toInt();
            if (used > n)
                break;
            if (used == n)
                ++n;
        }
    } catch (const FbError &) {
        // The number found so far is free as far as anyone can tell.
    }
    return n;
}

QStringList DistinctValues(FbConnection &db, const QString &table, const QString &column, bool *ok)
{
    return distinctValues(db, QStringLiteral("select distinct %1 from %2 order by %1").arg(column, table), ok);
}

QStringList DistinctValuesWhere(FbConnection &db, const QString &table, const QString &column,
                                const QString &whereColumn, const QString &whereLiteral, bool *ok)
{
    return distinctValues(db,
                          QStringLiteral("select distinct %1 from %2 where %3 = %4 order by %1")
                              .arg(column, table, whereColumn, whereLiteral),
                          ok);
}

QString LookupDescriptionHint(FbConnection &db, const QString &table, const QString &idColumn, const QString &name)
{
    const int id = LookupId(db, table, idColumn, name);
    const QString description =
        scalarOrNull(db, QStringLiteral("select DESCRIPTION from %1 where %2 = %3").arg(table, idColumn).arg(id))
            .toString();
    if (description.trimmed().isEmpty())
        return QString();
    return GetText(Txt::DescriptionHint) + QStringLiteral(":\n") + description;
}

bool ClearTrashPosts(FbConnection &db, bool cleanPersonTable)
{
    FbConnection *connection = UsableConnection(db);
    if (!connection)
        return false;
    // A MEDIA row with key -1 is an entry being made: while it exists no medium counts as missing.
    QStringList statements{
        QStringLiteral("delete from MEDIA_GFX T1 where not exists (select M.MEDIA_ID from MEDIA M where M.MEDIA_ID = "
                       "T1.MEDIA_ID or M.MEDIA_ID = -1)"),
        QStringLiteral("delete from MOVIE T1 where not exists (select M.MEDIA_ID from MEDIA M where M.MEDIA_ID = "
                       "T1.MEDIA_ID or M.MEDIA_ID = -1)"),
    };
    for (const char *table :
         {"CASTCREW", "FEATURES", "FORMAT", "GENRE", "LANGUAGE", "SUBTITLES", "TVSERIES", "MOVIEFILES",
          "FILMINGLOCATION", "MOVIEAWARDS_PERSON", "MOVIEAWARDS", "TECHNICALDATA", "KEYWORD", "SOUNDTRACK"}) {
        statements << QStringLiteral("delete from %1 T1 where not exists (select M.MOVIE_ID from MOVIE M where "
                                     "M.MOVIE_ID = T1.MOVIE_ID)")
                          .arg(QLatin1String(table));
    }
    if (cleanPersonTable) {
        statements << QStringLiteral(
            "delete from PERSON P where not exists (select C.PERSON_ID from CASTCREW C where C.PERSON_ID = "
            "P.PERSON_ID) and not exists (select MP.PERSON_ID from MOVIEAWARDS_PERSON MP where MP.PERSON_ID = "
            "P.PERSON_ID)");
    }
    // Short and needed after every delete, so a stop does not cut it; only a collection closed
    // under it does, as the one open now holds none of the rows it was sweeping for.
    LongOperation operation(SameAttachment(*connection));
    bool allDone = true;
    for (const QString &sql : statements) {
        try {
            FbQuery::execute(*connection, sql);
            // Each sweep is kept on its own, so that one that fails leaves the others done.
            connection->commitRetaining();
        } catch (const FbError &) {
            allDone = false;
        }
        operation.step();
        if (operation.connectionChanged())
            return false;
    }
    return allDone;
}
