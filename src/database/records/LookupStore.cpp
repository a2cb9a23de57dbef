#include "database/records/LookupStore.h"

#include "core/GlobalFunctions.h"
#include "database/ChangeNotices.h"
#include "database/FbConnection.h"
#include "database/FbError.h"
#include "database/FbQuery.h"
#include "database/ImageStore.h"
#include "database/RecordHelpers.h"
#include "database/records/RecordSql.h"

#include <QList>

#include <cmath>

namespace {

const QList<LookupFacts> &lookupFacts()
{
    static const QList<LookupFacts> facts = {
        {Lookup::Genre, QStringLiteral("GENRELIST"), QStringLiteral("GENRE_ID"), 60, false},
        {Lookup::Keyword, QStringLiteral("KEYWORDLIST"), QStringLiteral("KEYWORD_ID"), 30, false},
        {Lookup::Certification, QStringLiteral("CERTIFICATIONLIST"), QStringLiteral("CERTIFICATION_ID"), 30, true},
        {Lookup::Country, QStringLiteral("COUNTRYLIST"), QStringLiteral("COUNTRY_ID"), 75, false},
        {Lookup::Language, QStringLiteral("LANGUAGELIST"), QStringLiteral("LANGUAGE_ID"), 60, false},
        {Lookup::AudioFormat, QStringLiteral("AUDIOFORMAT"), QStringLiteral("AUDIOFORMAT_ID"), 50, false},
        {Lookup::TechnicalData, QStringLiteral("TECHNICALDATALIST"), QStringLiteral("TECHNICALDATA_ID"), 70, false},
        {Lookup::Role, QStringLiteral("ROLE_"), QStringLiteral("ROLE_ID"), 60, true},
        {Lookup::Format, QStringLiteral("FORMATLIST"), QStringLiteral("FORMAT_ID"), 35, true},
        {Lookup::MediaType, QStringLiteral("MEDIATYPE"), QStringLiteral("MEDIATYPE_ID"), 30, true},
        {Lookup::Action, QStringLiteral("ACTIONLIST"), QStringLiteral("ACTION_ID"), 25, false},
        {Lookup::FileType, QStringLiteral("FILETYPES"), QStringLiteral("FILETYPE_ID"), 6, false},
    };
    return facts;
}

// The name as the table keeps it: a longer one would be refused by the engine.
QString storedName(const LookupFacts &facts, const QString &name)
{
    return FirstCharacters(name, facts.nameLength).trimmed();
}

} // namespace

const LookupFacts &FactsOfLookup(Lookup lookup)
{
    for (const LookupFacts &facts : lookupFacts()) {
        if (facts.lookup == lookup)
            return facts;
    }
    throw std::invalid_argument("a lookup without facts");
}

std::optional<Lookup> LookupOfTable(const QString &table)
{
    for (const LookupFacts &facts : lookupFacts()) {
        if (facts.table.compare(table, Qt::CaseInsensitive) == 0)
            return facts.lookup;
    }
    return std::nullopt;
}

int FindLookup(FbConnection &db, Lookup lookup, const QString &name, BlankName blank)
{
    const LookupFacts &facts = FactsOfLookup(lookup);
    const QString stored = storedName(facts, name);
    if (stored.isEmpty() && blank == BlankName::NoRow)
        return -1;
    // A batch asks for the same few names again and again.
    const QString question = facts.table + QLatin1Char('\n') + stored;
    if (const std::optional<QVariant> kept = db.batchAnswer(question))
        return kept->toInt();
    const QVariant key =
        FbQuery::scalar(db,
                        QStringLiteral("select %1 from %2 where lower(NAME) = lower(cast(:NAME as varchar(%3)))")
                            .arg(facts.keyColumn, facts.table)
                            .arg(facts.nameLength),
                        {{QStringLiteral("NAME"), stored}});
    if (key.isNull())
        return -1;
    const int found = static_cast<int>(std::llround(key.toDouble()));
    db.keepBatchAnswer(question, found);
    return found;
}

int GetOrCreateLookup(FbConnection &db, Lookup lookup, const QString &name, BlankName blank, NameShape shape)
{
    const int existing = FindLookup(db, lookup, name, blank);
    const QString stored = storedName(FactsOfLookup(lookup), name);
    if (existing != -1 || (stored.isEmpty() && blank == BlankName::NoRow))
        return existing;
    return InsertLookup(db, lookup, shape == NameShape::Capitalized ? CapitalizeWords(stored) : stored);
}

int InsertLookup(FbConnection &db, Lookup lookup, const QString &name, const std::optional<QString> &description)
{
    const LookupFacts &facts = FactsOfLookup(lookup);
    const double key = NextKey(db, facts.table, facts.keyColumn);
    if (key < 0)
        throw FbError(QStringLiteral("%1: no new key").arg(facts.table));
    QStringList columns{facts.keyColumn, QStringLiteral("NAME")};
    if (facts.hasDescription)
        columns << QStringLiteral("DESCRIPTION");
    FbQuery insert(db);
    insert.setSql(InsertStatement(facts.table, columns));
    insert.setParam(facts.keyColumn, static_cast<qint64>(key));
    insert.setParam(QStringLiteral("NAME"), storedName(facts, name));
    if (facts.hasDescription && description)
        insert.setParam(QStringLiteral("DESCRIPTION"), *description);
    insert.exec();
    AnnounceChange(db, ChangeKind::Lookup, key);
    return static_cast<int>(key);
}

void DeleteLookup(FbConnection &db, Lookup lookup, int key)
{
    const LookupFacts &facts = FactsOfLookup(lookup);
    FbQuery::execute(db, QStringLiteral("delete from %1 where %2 = %3").arg(facts.table, facts.keyColumn).arg(key));
    db.forgetBatchAnswers();
    AnnounceChange(db, ChangeKind::Lookup, key);
}

namespace {

const QString kMediaType = QStringLiteral("MEDIATYPE");
const QString kMediaTypeKey = QStringLiteral("MEDIATYPE_ID");

void bindMediaType(FbQuery &query, int key, const MediaTypeRow &type)
{
    query.setParam(kMediaTypeKey, key);
    query.setParam(QStringLiteral("NAME"), storedName(FactsOfLookup(Lookup::MediaType), type.name));
    query.setParam(QStringLiteral("DESCRIPTION"), type.description);
    query.setParam(QStringLiteral("READONLY"), type.readOnly ? 1 : 0);
    query.setParam(QStringLiteral("SPECIFYLENGTH"), type.specifyLength ? 1 : 0);
    query.setParam(QStringLiteral("VIEWCONTENTS"), type.viewContents ? 1 : 0);
}

const QStringList &mediaTypeColumns()
{
    static const QStringList columns = {QStringLiteral("NAME"), QStringLiteral("DESCRIPTION"),
                                        QStringLiteral("READONLY"), QStringLiteral("SPECIFYLENGTH"),
                                        QStringLiteral("VIEWCONTENTS")};
    return columns;
}

const QString kGroup = QStringLiteral("MOVIEGROUP");
const QString kGroupKey = QStringLiteral("GROUP_ID");
constexpr int GroupNameLength = 150;

} // namespace

int InsertMediaTypeRow(FbConnection &db, const MediaTypeRow &type)
{
    const int key = NextKeyInt(db, kMediaType, kMediaTypeKey);
    if (key < 0)
        throw FbError(QStringLiteral("%1: no new key").arg(kMediaType));
    FbQuery insert(db);
    insert.setSql(InsertStatement(kMediaType, QStringList{kMediaTypeKey} + mediaTypeColumns()));
    bindMediaType(insert, key, type);
    insert.exec();
    AnnounceChange(db, ChangeKind::Lookup, key);
    return key;
}

bool UpdateMediaTypeRow(FbConnection &db, int key, const MediaTypeRow &type)
{
    FbQuery update(db);
    update.setSql(UpdateStatement(kMediaType, mediaTypeColumns(), QString(), kMediaTypeKey));
    bindMediaType(update, key, type);
    update.exec();
    if (update.rowsAffected() == 0)
        return false;
    db.forgetBatchAnswers();
    AnnounceChange(db, ChangeKind::Lookup, key);
    return true;
}

bool StoreMediaTypeIcon(FbConnection &db, int key, const QString &jpegFile)
{
    if (!StoreImageFile(db, kMediaType, kMediaTypeKey, QStringLiteral("ICON_BLOB"), false, key, jpegFile))
        return false;
    AnnounceChange(db, ChangeKind::Lookup, key);
    return true;
}

int InsertMovieGroup(FbConnection &db, const QString &name)
{
    const int key = NextKeyInt(db, kGroup, kGroupKey);
    if (key < 0)
        throw FbError(QStringLiteral("%1: no new key").arg(kGroup));
    FbQuery insert(db);
    insert.setSql(InsertStatement(kGroup, {kGroupKey, QStringLiteral("NAME")}));
    insert.setParam(kGroupKey, key);
    insert.setParam(QStringLiteral("NAME"), FirstCharacters(name.trimmed(), GroupNameLength).trimmed());
    insert.exec();
    AnnounceChange(db, ChangeKind::Lookup, key);
    return key;
}

void RenameMovieGroup(FbConnection &db, int groupId, const QString &name)
{
    FbQuery update(db);
    update.setSql(UpdateStatement(kGroup, {QStringLiteral("NAME")}, QString(), kGroupKey));
    update.setParam(kGroupKey, groupId);
    update.setParam(QStringLiteral("NAME"), FirstCharacters(name.trimmed(), GroupNameLength).trimmed());
    update.exec();
    AnnounceChange(db, ChangeKind::Lookup, groupId);
}

void DeleteMovieGroup(FbConnection &db, int groupId)
{
    FbQuery remove(db);
    remove.setSql(QStringLiteral("delete from %1 where %2 = :%2").arg(kGroup, kGroupKey));
    remove.setParam(kGroupKey, groupId);
    remove.exec();
    AnnounceChange(db, ChangeKind::Lookup, groupId);
}
