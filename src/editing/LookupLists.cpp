/*
 * Keeps the user-editable lookup tables and the media types, working inside the connection's open
 * transaction. A fixed list of LookupTable set-ups is built once and gives each table's key
 * column, description flag, protected keys and every column that refers to its keys; LookupTableOf
 * hands out copies of them. Adding checks for a row with exactly that name before inserting.
 * Removing refuses the list's last entry, protected keys and keys still counted in any usage
 * column, and reads the description first so the caller can restore the row. Media types have
 * their own load, save and insert paths, and their removal reuses the lookup removal with a set-up
 * built on the spot.
 */
#include "editing/LookupLists.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "database/ChangeNotices.h"
#include "database/FbError.h"
#include "database/FbQuery.h"
#include "database/ImageStore.h"
#include "database/RecordHelpers.h"
#include "database/records/LookupStore.h"

#include <QDir>
#include <QFile>

namespace {

// The largest icon height in pixels; MediaTypeIcon scales taller pictures down to it.
constexpr int IconHeight = 16;

// Reads the arguments as table, column pairs, so {"LANGUAGE", "LANGUAGE_ID", "MOVIE",
// "ORIGINAL_LANGUAGE_ID"} gives two uses; the step of two takes an even count, which every call in
// this file passes.
QList<LookupUse> uses(std::initializer_list<const char *> pairs)
{
    QList<LookupUse> list;
    for (auto it = pairs.begin(); it != pairs.end(); it += 2)
        list << LookupUse{QString::fromLatin1(*it), QString::fromLatin1(*(it + 1))};
    return list;
}

// The first use of each table is the one the editor was always meant to check; the others are
// the further columns that hold the same key, so that no removal leaves keys pointing nowhere.
const QList<LookupTable> &lookupTables()
{
    // Built on the first call and kept for the rest of the run. The number after the description
    // flag is the name length the editor allows, ROLE_ protects keys 0 to 5, and LANGUAGELIST keys
    // are counted in three tables.
    static const QList<LookupTable> tables = {
        {"CERTIFICATIONLIST",
         "CERTIFICATION_ID",
         true,
         20,
         Txt::CertificationList,
         {},
         uses({"MOVIE", "CERTIFICATION_ID"})},
        {"COUNTRYLIST", "COUNTRY_ID", false, 50, Txt::CountryList, {}, uses({"MOVIE", "COUNTRY_ID"})},
        {"LANGUAGELIST",
         "LANGUAGE_ID",
         false,
         30,
         Txt::LanguageList,
         {},
         uses({"LANGUAGE", "LANGUAGE_ID", "SUBTITLES", "LANGUAGE_ID", "MOVIE", "ORIGINAL_LANGUAGE_ID"})},
        {"GENRELIST", "GENRE_ID", false, 30, Txt::GenreList, {}, uses({"GENRE", "GENRE_ID"})},
        {"FORMATLIST", "FORMAT_ID", true, 35, Txt::VideoFormatList, {}, uses({"FORMAT", "FORMAT_ID"})},
        {"KEYWORDLIST", "KEYWORD_ID", false, 150, Txt::KeywordList, {}, uses({"KEYWORD", "KEYWORD_ID"})},
        {"AUDIOFORMAT", "AUDIOFORMAT_ID", false, 30, Txt::AudioFormatList, {}, uses({"LANGUAGE", "AUDIOFORMAT_ID"})},
        {"ROLE_", "ROLE_ID", true, 40, Txt::RoleList, {0, 1, 2, 3, 4, 5}, uses({"CASTCREW", "ROLE_ID"})},
        {"TECHNICALDATALIST",
         "TECHNICALDATA_ID",
         false,
         70,
         Txt::TechnicalDataCaption,
         {},
         uses({"TECHNICALDATA", "TECHNICALDATA_ID"})},
        {"ACTIONLIST", "ACTION_ID", false, 25, Txt::ActionList, {}, uses({"WANTLIST", "ACTION_ID"})},
    };
    return tables;
}

// An engine error is not caught here; it reaches LookupUses, which turns it into -1.
int countRows(FbConnection &db, const QString &table, const QString &column, int key)
{
    return FbQuery::scalar(db, QStringLiteral("select count(*) from %1 where %2 = %3").arg(table, column).arg(key))
        .toInt();
}

} // namespace

// A name with no set-up gives a default LookupTable with an empty tableName and no usage columns.
LookupTable LookupTableOf(const QString &tableName)
{
    for (const LookupTable &table : lookupTables()) {
        if (table.tableName == tableName)
            return table;
    }
    return {};
}

// An unusable connection gives an empty list. An engine error stops the reading and keeps the
// names read so far, so an empty result cannot tell a failure from an empty table.
QStringList LookupNames(FbConnection &db, const QString &tableName)
{
    QStringList names;
    if (!UsableConnection(db))
        return names;
    try {
        FbQuery query(db);
        query.setSql(QStringLiteral("select NAME from %1 order by NAME").arg(tableName));
        query.open();
        while (query.next())
            names << query.value(0).toString();
    } catch (const FbError &) {
    }
    return names;
}

// Blank names are refused before any query. Only a row whose NAME matches exactly counts as
// existing, and the description is passed, trimmed, only when the set-up has one.
LookupAdd AddLookupName(FbConnection &db, const LookupTable &table, const QString &name, const QString &description)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || !UsableConnection(db))
        return LookupAdd::Failed;
    try {
        // Exact comparison: "drama" beside "Drama" is a name of its own.
        const QVariant existing = FbQuery::scalar(db, QStringLiteral("select %1 from %2 where NAME = %3")
                                                          .arg(table.idField, table.tableName, QuotedStr(trimmed)));
        if (!existing.isNull())
            return LookupAdd::Exists;
        // A table the generic lookup layer does not know is reported as Failed, and nothing is
        // written.
        const std::optional<Lookup> lookup = LookupOfTable(table.tableName);
        if (!lookup)
            return LookupAdd::Failed;
        InsertLookup(db, *lookup, trimmed,
                     table.hasDescription ? std::optional<QString>(description.trimmed()) : std::nullopt);
        return LookupAdd::Added;
    } catch (const FbError &) {
        return LookupAdd::Failed;
    } catch (const KeyRangeError &) {
        return LookupAdd::Failed;
    }
}

// Sums the counts over every usage column. A single failing count makes the whole answer -1, so no
// caller takes a partial sum as proof that a key is free.
int LookupUses(FbConnection &db, const LookupTable &table, int key)
{
    int total = 0;
    try {
        for (const LookupUse &use : table.usage)
            total += countRows(db, use.table, use.column, key);
    } catch (const FbError &) {
        return -1;
    }
    return total;
}

// The checks run from cheapest to costliest and each returns early. The outcome starts as Failed,
// so an unusable connection, an unknown name or a table without a Lookup all leave Failed.
LookupRemoval RemoveLookupName(FbConnection &db, const LookupTable &table, const QString &name, int listCount)
{
    LookupRemoval removal;
    // Checked before the connection, so a list that shows a single name answers LastEntry even
    // when the database cannot be used.
    if (listCount <= 1) {
        removal.outcome = LookupRemoval::LastEntry;
        return removal;
    }
    if (!UsableConnection(db))
        return removal;
    const int key = LookupId(db, table.tableName, table.idField, name);
    if (key < 0)
        return removal;
    // For ROLE_, keys 0 to 5 end here as ReadOnly, whatever rows use them.
    if (table.readOnlyIds.contains(key)) {
        removal.outcome = LookupRemoval::ReadOnly;
        return removal;
    }
    removal.uses = LookupUses(db, table, key);
    // A failed count (-1) becomes Failed, and a positive count becomes InUse with uses holding it:
    // a genre linked to 12 movies gives InUse and 12.
    if (removal.uses != 0) {
        removal.outcome = removal.uses > 0 ? LookupRemoval::InUse : LookupRemoval::Failed;
        return removal;
    }
    try {
        // Read before the delete, while the row still exists, so the caller can offer to add the
        // name again with its description.
        if (table.hasDescription)
            removal.description =
                LookupValue(db, table.tableName, table.idField, QStringLiteral("DESCRIPTION"), QString::number(key));
        const std::optional<Lookup> lookup = LookupOfTable(table.tableName);
        if (!lookup)
            return removal;
        DeleteLookup(db, *lookup, key);
        removal.outcome = LookupRemoval::Removed;
    } catch (const FbError &) {
        removal.outcome = LookupRemoval::Failed;
    }
    return removal;
}

// Keeps the table's order and drops duplicates and ticked names that the table lacks: table {A, B,
// C} with ticked {C, A, A, X} gives {A, C}.
QStringList TickedNames(const QStringList &tableNames, const QStringList &ticked)
{
    QStringList result;
    for (const QString &name : tableNames) {
        if (ticked.contains(name) && !result.contains(name))
            result << name;
    }
    return result;
}

QStringList MediaTypeNames(FbConnection &db)
{
    QStringList names;
    // LookupNames keeps blank names; they are dropped only here.
    for (const QString &name : LookupNames(db, QStringLiteral("MEDIATYPE"))) {
        if (!name.trimmed().isEmpty())
            names << name;
    }
    return names;
}

MediaTypeRecord LoadMediaType(FbConnection &db, const QString &name)
{
    MediaTypeRecord type;
    // When no key is found, the default record is returned with id -1.
    const int key = LookupId(db, QStringLiteral("MEDIATYPE"), QStringLiteral("MEDIATYPE_ID"), name);
    if (key < 0)
        return type;
    try {
        FbQuery query(db);
        query.setSql(QStringLiteral("select * from MEDIATYPE where MEDIATYPE_ID = %1").arg(key));
        query.open();
        if (!query.next())
            return type;
        // id is set only once the row has been read, so a missing row keeps -1. An engine error
        // after this point resets it to -1, even if some fields are already filled.
        type.id = key;
        type.name = query.value(QStringLiteral("NAME")).toString();
        type.description = query.value(QStringLiteral("DESCRIPTION")).toString();
        // Only a stored 1 counts as set; any other value reads as false.
        type.readOnly = query.value(QStringLiteral("READONLY")).toInt() == 1;
        type.specifyLength = query.value(QStringLiteral("SPECIFYLENGTH")).toInt() == 1;
        type.viewContents = query.value(QStringLiteral("VIEWCONTENTS")).toInt() == 1;
        LoadJpegField(type.icon, query.value(QStringLiteral("ICON_BLOB")));
    } catch (const FbError &) {
        type.id = -1;
    }
    return type;
}

bool SaveMediaType(FbConnection &db, const QString &currentName, const MediaTypeRecord &type)
{
    // The row is found by the name it had when it was loaded, so a renamed type still updates its
    // own row. The new name is trimmed; the description is written as it stands.
    const int key = LookupId(db, QStringLiteral("MEDIATYPE"), QStringLiteral("MEDIATYPE_ID"), currentName);
    if (key < 0)
        return false;
    try {
        FbQuery::execute(db, QStringLiteral("update MEDIATYPE set NAME = %1, DESCRIPTION = %2, READONLY = %3, "
                                            "SPECIFYLENGTH = %4, VIEWCONTENTS = %5 where MEDIATYPE_ID = %6")
                                 .arg(QuotedStr(type.name.trimmed()), QuotedStr(type.description))
                                 .arg(type.readOnly ? 1 : 0)
                                 .arg(type.specifyLength ? 1 : 0)
                                 .arg(type.viewContents ? 1 : 0)
                                 .arg(key));
        // Announced only after the update has gone through; a failed update returns false before
        // it.
        AnnounceChange(db, ChangeKind::Lookup, key);
    } catch (const FbError &) {
        return false;
    }
    // A null icon leaves the stored picture untouched. Otherwise the icon is written as a JPEG
    // file in the temp folder and stored from there; if that file cannot be saved, the picture is
    // skipped and the result is still true.
    if (!type.icon.isNull()) {
        const QString file = QDir(GetTempFolder()).filePath(QStringLiteral("icon_temp.jpg"));
        if (SaveJpeg(type.icon, file))
            StoreImageFile(db, QStringLiteral("MEDIATYPE"), QStringLiteral("MEDIATYPE_ID"), QStringLiteral("ICON_BLOB"),
                           true, key, file);
    }
    return true;
}

int InsertMediaType(FbConnection &db, const QString &name)
{
    try {
        // NextKey's value is narrowed to int, and a negative key means none was given, so nothing
        // is inserted.
        const int key = int(NextKey(db, QStringLiteral("MEDIATYPE"), QStringLiteral("MEDIATYPE_ID")));
        if (key < 0)
            return -1;
        // The name goes in untrimmed, with an empty description and every flag at 0.
        FbQuery::execute(db, QStringLiteral("insert into MEDIATYPE (MEDIATYPE_ID, NAME, DESCRIPTION, READONLY, "
                                            "SPECIFYLENGTH, VIEWCONTENTS) values (%1, %2, '', 0, 0, 0)")
                                 .arg(key)
                                 .arg(QuotedStr(name)));
        AnnounceChange(db, ChangeKind::Lookup, key);
        return key;
    } catch (const FbError &) {
        return -1;
    } catch (const KeyRangeError &) {
        return -1;
    }
}

LookupRemoval RemoveMediaType(FbConnection &db, const QString &name, int listCount)
{
    // Wanted items keep their media type too; removing it under them would leave a key to nothing.
    LookupTable table{"MEDIATYPE",
                      "MEDIATYPE_ID",
                      false,
                      30,
                      Txt::MediaType,
                      {},
                      uses({"MEDIA", "MEDIATYPE_ID", "WANTLIST", "MEDIATYPE_ID"})};
    // This set-up has no description and no protected keys, so a removal never returns a
    // description; only LastEntry, a use or a failure can stop it.
    return RemoveLookupName(db, table, name, listCount);
}

// Pictures 16 pixels high or less are returned unchanged and never enlarged. A 64 x 32 picture
// gives width 64 * 16 / 32 = 32, so 32 x 16; qMax keeps a very narrow one, such as 10 x 200, at
// width 1 instead of 0.
QImage MediaTypeIcon(const QImage &picture)
{
    if (picture.isNull() || picture.height() <= IconHeight)
        return picture;
    const int width = qMax(1, picture.width() * IconHeight / picture.height());
    return picture.scaled(width, IconHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
