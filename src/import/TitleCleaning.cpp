#include "import/TitleCleaning.h"

#include "core/FileNames.h"

#include "core/GlobalFunctions.h"
#include "core/LongOperation.h"
#include "database/FbConnection.h"
#include "database/FbError.h"
#include "database/FbQuery.h"
#include "database/RecordHelpers.h"
#include "import/ImportStaging.h"

namespace {

constexpr int kCleaningLength = 40;
constexpr int kTitleLength = 150;

QList<CleaningPair> pairsOf(FbConnection &db, const QString &sql)
{
    QList<CleaningPair> pairs;
    FbQuery query(db);
    query.setSql(sql);
    query.open();
    while (query.next())
        pairs.append({query.value(0).toDouble(), query.value(1).toString(), query.value(2).toString()});
    return pairs;
}

} // namespace

QList<CleaningPair> CleaningPairs(FbConnection &db)
{
    return pairsOf(db, QStringLiteral("select TITLECLEANING_ID, CLEANSTRING, REPLACEWITH from TITLECLEANING"));
}

QList<CleaningPair> SortedCleaningPairs(FbConnection &db)
{
    return pairsOf(
        db,
        QStringLiteral("select TITLECLEANING_ID, CLEANSTRING, REPLACEWITH from TITLECLEANING order by CLEANSTRING"));
}

void StoreCleaningPair(FbConnection &db, double key, const QString &find, const QString &replaceWith)
{
    const QString findText = QuotedStr(FirstCharacters(find, kCleaningLength));
    const QString replaceText = QuotedStr(FirstCharacters(replaceWith, kCleaningLength));
    if (key < 0) {
        const double newKey = NextKey(db, QStringLiteral("TITLECLEANING"), QStringLiteral("TITLECLEANING_ID"));
        if (newKey < 0)
            throw FbError(QStringLiteral("No key could be read for the new entry."));
        FbQuery::execute(db, QStringLiteral("insert into TITLECLEANING (TITLECLEANING_ID, CLEANSTRING, REPLACEWITH) "
                                            "values (%1, %2, %3)")
                                 .arg(SqlKey(newKey), findText, replaceText));
    } else {
        FbQuery::execute(db, QStringLiteral("update TITLECLEANING set CLEANSTRING = %1, REPLACEWITH = %2 "
                                            "where TITLECLEANING_ID = %3")
                                 .arg(findText, replaceText, SqlKey(key)));
    }
}

void RemoveCleaningPair(FbConnection &db, double key)
{
    FbQuery::execute(db, QStringLiteral("delete from TITLECLEANING where TITLECLEANING_ID = ") + SqlKey(key));
}

QString CleanTitle(const QString &title, const QList<CleaningPair> &pairs)
{
    QString cleaned = title;
    for (const CleaningPair &pair : pairs) {
        // Replacing "nothing" would insert the replacement between every two characters.
        if (!pair.find.isEmpty())
            cleaned.replace(pair.find, pair.replaceWith, Qt::CaseSensitive);
    }
    return cleaned;
}

int CleanStagedTitles(FbConnection &db, const std::function<void(int done, int count)> &progress)
{
    const QList<CleaningPair> pairs = CleaningPairs(db);
    int changed = 0;
    LongOperation operation(SameAttachment(db));
    QList<QPair<int, QString>> updates;
    FbQuery rows(db);
    rows.setSql(QStringLiteral("select IMPORT_MOVIE_ID, TITLE from IMPORT_MOVIE where ") + StagedRowsOfThisImport());
    rows.open();
    while (rows.next()) {
        const QString title = rows.value(1).toString();
        // The user's pairs first, then a release name left in the title is made title and year.
        const QString cleaned = CleanReleaseName(CleanTitle(title, pairs));
        if (cleaned != title)
            updates.append({rows.value(0).toInt(), cleaned});
    }
    rows.close();
    RunImportUnit(db, [&](FbConnection &connection) {
        for (const auto &[id, title] : updates) {
            if (!operation.step())
                return;
            FbQuery::execute(connection, QStringLiteral("update IMPORT_MOVIE set TITLE = %1 where IMPORT_MOVIE_ID = %2")
                                             .arg(QuotedStr(FirstCharacters(title, kTitleLength).trimmed()))
                                             .arg(id));
            ++changed;
            if (progress)
                progress(changed, int(updates.size()));
        }
    });
    return changed;
}
