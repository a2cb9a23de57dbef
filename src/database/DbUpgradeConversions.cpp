/*
 * Holds the data conversions the upgrade steps run on a collection. They re-read text columns
 * stored in an older encoding, copy a whole database into a fresh UTF8 one, turn columns into text
 * blobs, move file paths and covers into their own tables, and tidy titles and lookup names.
 * Legacy text is selected as raw bytes through asBytes and turned into a string by
 * DecodeLegacyText. Many conversions first collect the affected rows, then write them one
 * statement per row and catch each failure, so a bad row leaves only itself unchanged. Long loops
 * call processEvents so the progress window keeps responding, and failures that matter go to the
 * caller's FailureReport.
 */
#include "database/DbUpgradeConversions.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "database/DM1_u.h"
#include "database/DbUpgrade.h"
#include "database/DbUpgradeScripts.h"
#include "database/FbConnection.h"
#include "database/FbQuery.h"
#include "database/FbScript.h"
#include "database/ImageStore.h"
#include "database/RecordHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>

namespace {

// Windows-1252 where it differs from Latin-1 (0x80..0x9F); the five unassigned bytes stay as the
// control characters Latin-1 gives them.
const char16_t kWindows1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                       0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// A column read as its stored bytes, whatever character set it was declared with.
QString asBytes(const QString &column)
{
    // The alias keeps the column's own name, so callers read the result with value(column) as if
    // it had been selected plainly. Example: asBytes("TITLE") gives "cast(TITLE as blob sub_type
    // binary) as TITLE".
    return QStringLiteral("cast(%1 as blob sub_type binary) as %1").arg(column);
}

// A null column gives a null QString instead of decoding an empty array, so null and empty stay
// apart for textOrNull.
QString decodedOrNull(const QVariant &value)
{
    return value.isNull() ? QString() : DecodeLegacyText(value.toByteArray());
}

// The choice follows the raw value, not the text. A non-null column whose decoded text is empty is
// written as an empty string, and a null column stays null.
QVariant textOrNull(const QVariant &raw, const QString &text)
{
    return raw.isNull() ? QVariant() : QVariant(text);
}

// Besides what QDir counts as absolute, a name whose second character is ':' counts as a full
// path. A name stored with a drive letter, such as "C:cover.jpg", is therefore used as it stands.
bool isFullPath(const QString &name)
{
    return QDir::isAbsolutePath(name) || name.mid(1, 1) == QLatin1String(":");
}

// A slash is added only when the folder ends in neither kind of separator. "D:\Images\" + "a.jpg"
// keeps its one separator, while "D:/Images" becomes "D:/Images/a.jpg".
QString joinPath(const QString &folder, const QString &name)
{
    return folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')) ? folder + name
                                                                                   : folder + QLatin1Char('/') + name;
}

// One table's texts for the re-encoding: the key columns, the text columns, and how many characters
// each text column keeps (0: all).
struct ReencodedTable
{
    QString table;
    // Each key becomes one "key = :key" condition of the update's where clause, so together the
    // keys should pick out exactly one row.
    QStringList keys;
    // A positive width cuts the decoded text with left(width) before it is trimmed; 0 keeps the
    // whole text.
    QList<QPair<QString, int>> columns;
};

// Lists the tables and text columns the re-encoding reads back, with their character limits, e.g.
// MOVIE.TITLE 100 and MEDIA.LOCATION 25.
QList<ReencodedTable> reencodedTables(int startVersion)
{
    QList<QPair<QString, int>> movie = {{QStringLiteral("TITLE"), 100},     {QStringLiteral("TITLESORT"), 100},
                                        {QStringLiteral("ORIGTITLE"), 100}, {QStringLiteral("ORIGTITLESORT"), 100},
                                        {QStringLiteral("TAGLINE"), 255},   {QStringLiteral("PLOT"), 0},
                                        {QStringLiteral("COMMENTS"), 0},    {QStringLiteral("STUDIO"), 50}};
    // These two columns are added only from start version 400. A select that names a column the
    // copy lacks throws, and reencodeTable would then skip the whole MOVIE table.
    if (startVersion >= 400)
        movie << QPair<QString, int>{QStringLiteral("PLOTOUTLINE"), 255}
              << QPair<QString, int>{QStringLiteral("SERIESNAME"), 0};
    // Gives every name width 0, so none of these columns is cut.
    const auto plain = [](std::initializer_list<QString> names) {
        QList<QPair<QString, int>> columns;
        for (const QString &name : names)
            columns.append({name, 0});
        return columns;
    };
    return {
        {QStringLiteral("COUNTRYLIST"), {QStringLiteral("COUNTRY_ID")}, plain({QStringLiteral("NAME")})},
        {QStringLiteral("MOVIE"), {QStringLiteral("MEDIA_ID"), QStringLiteral("MOVIE_ID")}, movie},
        {QStringLiteral("MEDIA"),
         {QStringLiteral("MEDIA_ID")},
         {{QStringLiteral("TITLE"), 100},
          {QStringLiteral("TITLESORT"), 100},
          {QStringLiteral("LOCATION"), 25},
          {QStringLiteral("STATUS"), 25}}},
        {QStringLiteral("CASTCREW"),
         {QStringLiteral("MOVIE_ID"), QStringLiteral("PERSON_ID"), QStringLiteral("ROLE_ID")},
         plain({QStringLiteral("CHARACTERNAME")})},
        {QStringLiteral("FEATURES"),
         {QStringLiteral("MOVIE_ID"), QStringLiteral("AUTOINDEX")},
         plain({QStringLiteral("NAME")})},
        {QStringLiteral("GENRELIST"), {QStringLiteral("GENRE_ID")}, plain({QStringLiteral("NAME")})},
        {QStringLiteral("LANGUAGELIST"), {QStringLiteral("LANGUAGE_ID")}, plain({QStringLiteral("NAME")})},
        {QStringLiteral("LENDLIST"),
         {QStringLiteral("LEND_ID")},
         plain({QStringLiteral("NAME"), QStringLiteral("COMMENTS")})},
        {QStringLiteral("PERSON"),
         {QStringLiteral("PERSON_ID")},
         plain({QStringLiteral("NAME"), QStringLiteral("BIO")})},
        {QStringLiteral("ROLE_"),
         {QStringLiteral("ROLE_ID")},
         plain({QStringLiteral("NAME"), QStringLiteral("DESCRIPTION")})},
        {QStringLiteral("SORT_OMIT"), {QStringLiteral("AUTOINDEX")}, plain({QStringLiteral("WORDTOOMIT")})},
        {QStringLiteral("TVSERIES"),
         {QStringLiteral("TVSERIES_ID")},
         plain({QStringLiteral("EPISODENAME"), QStringLiteral("PLOT")})},
        {QStringLiteral("USERVIEW"), {QStringLiteral("USERVIEW_ID")}, plain({QStringLiteral("NAME")})},
        {QStringLiteral("WANTLIST"), {QStringLiteral("AUTOINDEX")}, {{QStringLiteral("TITLE"), 100}}},
    };
}

// Reads each row's keys and text bytes from copy and writes the decoded text into the same row of
// connection. The update is prepared once and executed per row. Example for LENDLIST: "select
// LEND_ID, cast(NAME as blob sub_type binary) as NAME, ... from LENDLIST" feeds "update LENDLIST
// set NAME = :NAME, COMMENTS = :COMMENTS where LEND_ID = :LEND_ID".
void reencodeTable(FbConnection &connection, FbConnection &copy, const ReencodedTable &table)
{
    QStringList selected = table.keys;
    QStringList assignments;
    for (const auto &[column, width] : table.columns) {
        selected << asBytes(column);
        assignments << column + QStringLiteral(" = :") + column;
    }
    QStringList conditions;
    for (const QString &key : table.keys)
        conditions << key + QStringLiteral(" = :") + key;

    FbQuery source(copy);
    try {
        source.setSql(QStringLiteral("select %1 from %2").arg(selected.join(QStringLiteral(", ")), table.table));
        source.open();
    } catch (const FbError &) {
        return; // the table is not in a database of that age
    }
    FbQuery update(connection);
    update.setSql(
        QStringLiteral("update %1 set %2 where %3")
            .arg(table.table, assignments.join(QStringLiteral(", ")), conditions.join(QStringLiteral(" and "))));
    UserInterface &ui = userInterface();
    while (source.next()) {
        try {
            for (const QString &key : table.keys)
                update.setParam(key, source.value(key));
            for (const auto &[column, width] : table.columns) {
                const QVariant raw = source.value(column);
                QString text = decodedOrNull(raw);
                // The cut comes before the trim. A 30-character LOCATION keeps its first 25
                // characters, and blanks at either end of those are then removed.
                if (width > 0)
                    text = text.left(width).trimmed();
                // The raw value decides null, so a null column stays null even after the cut.
                update.setParam(column, textOrNull(raw, text));
            }
            update.exec();
        } catch (const FbError &) {
            // This row keeps its bytes; the character-set change reads them as text all the same.
        }
        // Runs after every row, written or failed, so the window stays responsive on large tables.
        ui.processEvents();
    }
}

// text marks a column that copyTable selects as raw bytes and decodes; any other column's value is
// passed through unchanged.
struct SourceColumn
{
    QString name;
    bool text = false;
};

// Reads the table's columns from the system tables in their declared position order. A column
// counts as text for field type 14 or 37, or for 261 with sub type 1. A table that is not there
// gives an empty list rather than an error.
QList<SourceColumn> columnsOf(FbConnection &connection, const QString &table)
{
    FbQuery query(connection);
    query.setSql(
        QStringLiteral("select trim(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$FIELD_SUB_TYPE "
                       "from RDB$RELATION_FIELDS RF join RDB$FIELDS F on F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                       "where RF.RDB$RELATION_NAME = %1 order by RF.RDB$FIELD_POSITION")
            .arg(QuotedStr(table)));
    query.open();
    QList<SourceColumn> columns;
    while (query.next()) {
        const int type = query.value(1).toInt();
        const int subType = query.value(2).toInt();
        columns.append({query.value(0).toString(), type == 14 || type == 37 || (type == 261 && subType == 1)});
    }
    return columns;
}

// Lists the tables that are neither views (they have no view BLR) nor system relations, with their
// names trimmed for use in SQL text.
QStringList userTables(FbConnection &connection)
{
    FbQuery query(connection);
    query.setSql(QStringLiteral("select distinct trim(RDB$RELATION_NAME) from RDB$RELATIONS where RDB$VIEW_BLR is null "
                                "and (RDB$SYSTEM_FLAG is null or RDB$SYSTEM_FLAG = 0)"));
    query.open();
    QStringList tables;
    while (query.next())
        tables << query.value(0).toString();
    return tables;
}

// Copies every row of a table into the same table of the new database, column by name. A row that
// cannot be written is counted and reported, and the copy goes on with the next one.
void copyTable(FbConnection &from, FbConnection &to, const QString &table, const FailureReport &report)
{
    // Only columns present in both databases are copied, matched by name. A column only the old
    // table has is left behind, and one only the new table has gets whatever the insert leaves it.
    QSet<QString> targetColumns;
    for (const SourceColumn &column : columnsOf(to, table))
        targetColumns.insert(column.name);
    QList<SourceColumn> common;
    for (const SourceColumn &column : columnsOf(from, table)) {
        if (targetColumns.contains(column.name))
            common.append(column);
    }
    // A table the new database lacks, or one that shares no column with it, is skipped without a
    // report.
    if (common.isEmpty())
        return;

    QStringList selected;
    QStringList names;
    QStringList params;
    for (const SourceColumn &column : common) {
        selected << (column.text ? asBytes(column.name) : column.name);
        names << column.name;
        params << QLatin1Char(':') + column.name;
    }
    FbQuery source(from);
    source.setSql(QStringLiteral("select %1 from %2").arg(selected.join(QStringLiteral(", ")), table));
    source.open();
    FbQuery insert(to);
    insert.setSql(QStringLiteral("insert into %1 (%2) values (%3)")
                      .arg(table, names.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))));
    UserInterface &ui = userInterface();
    // Only the count and the first message are kept, so one report covers all failed rows of the
    // table.
    int failed = 0;
    QString firstFailure;
    while (source.next()) {
        try {
            for (const SourceColumn &column : common) {
                const QVariant value = source.value(column.name);
                insert.setParam(column.name, column.text ? textOrNull(value, decodedOrNull(value)) : value);
            }
            insert.exec();
        } catch (const FbError &e) {
            if (failed++ == 0)
                firstFailure = e.message();
        }
        ui.processEvents();
    }
    // A conversion keeps each table copied before the next: a failure later loses no table.
    to.commitRetaining();
    if (failed > 0)
        report(QStringLiteral("%1: %2 row(s) could not be copied.\n%3").arg(table).arg(failed).arg(firstFailure));
}

// Rows are picked by TITLE alone, when it starts with a double quote, but each listed column is
// then repaired on its own. ORIGTITLE therefore changes only on rows whose TITLE qualifies. All
// rows are read and the cursor closed before any update runs.
void repairTitles(FbConnection &connection, const QString &table, const QString &keyColumn, const QStringList &columns)
{
    FbQuery rows(connection);
    rows.setSql(QStringLiteral("select %1, %2 from %3 where TITLE like '\"%'")
                    .arg(keyColumn, columns.join(QStringLiteral(", ")), table));
    rows.open();
    QList<QPair<double, QStringList>> found;
    while (rows.next()) {
        QStringList values;
        for (const QString &column : columns)
            values << rows.value(column).toString();
        // The key is kept as a double and turned back into SQL text by SqlKey when the update is
        // built.
        found.append({rows.value(0).toDouble(), values});
    }
    rows.close();
    for (const auto &[key, values] : found) {
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const QString repaired = RepairQuotedTitle(values.at(i));
            // An unchanged value is not written. This skips titles that start with a quote but
            // have neither a closing quote nor the separator.
            if (repaired == values.at(i))
                continue;
            try {
                FbQuery::execute(connection,
                                 QStringLiteral("update %1 set %2 = %3 where %4 = %5")
                                     .arg(table, columns.at(i), QuotedStr(repaired), keyColumn, SqlKey(key)));
            } catch (const FbError &) {
                // This title stays as it was.
            }
        }
    }
}

// Removes the entries whose NAME is null or blank. Each movie using such an id is first set to -1,
// so no MOVIE row is left pointing at a deleted id. The ids are collected into a list before any
// change is made.
void removeEmptyLookup(FbConnection &connection, const QString &table, const QString &idColumn)
{
    const QList<QVariant> ids = [&] {
        QList<QVariant> values;
        FbQuery rows(connection);
        rows.setSql(QStringLiteral("select %1 from %2 where trim(coalesce(NAME, '')) = ''").arg(idColumn, table));
        rows.open();
        while (rows.next())
            values << rows.value(0);
        return values;
    }();
    for (const QVariant &id : ids) {
        try {
            // The movie update runs before the delete of the same id; a failure in either leaves
            // this entry in place.
            FbQuery::execute(connection,
                             QStringLiteral("update MOVIE set %1 = -1 where %1 = %2").arg(idColumn, id.toString()));
            FbQuery::execute(connection,
                             QStringLiteral("delete from %1 where %2 = %3").arg(table, idColumn, id.toString()));
        } catch (const FbError &) {
            // The entry stays; it shows as an empty name.
        }
    }
}

} // namespace

// Takes the bytes as UTF-8 when they decode without error. Otherwise each byte becomes one
// character: bytes 0x80..0x9F go through kWindows1252High, and every other byte becomes the code
// point of the same value. Example: "Caf" followed by 0xE9 is not valid UTF-8, so the result is
// "Caf" plus U+00E9. Bytes that happen to form valid UTF-8 are always read as UTF-8.
QString DecodeLegacyText(const QByteArray &bytes)
{
    // Stateless keeps no partial sequence for a later call, so the whole array is judged in this
    // one call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    QString decoded;
    decoded.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        decoded += byte >= 0x80 && byte <= 0x9F ? QChar(kWindows1252High[byte - 0x80]) : QChar(byte);
    }
    return decoded;
}

// A title changes only when it starts with a double quote and either contains '" - ' after that
// quote or also ends with a quote. The leading quote is then dropped, the first '" - ' becomes ' -
// ', and one trailing quote is removed. Examples: '"Alien" - Extended' gives 'Alien - Extended',
// '"Alien"' gives 'Alien', and '"Alien' is returned unchanged.
QString RepairQuotedTitle(const QString &title)
{
    static const QString separator = QStringLiteral("\" - ");
    if (!title.startsWith(QLatin1Char('"')))
        return title;
    // The size check keeps a lone '"' from counting as both the opening and the closing quote.
    if (title.indexOf(separator, 1) < 0 && !(title.size() > 1 && title.endsWith(QLatin1Char('"'))))
        return title;
    QString repaired = title.mid(1);
    const qsizetype at = repaired.indexOf(separator);
    if (at >= 0)
        repaired.replace(at, separator.size(), QStringLiteral(" - "));
    if (repaired.endsWith(QLatin1Char('"')))
        repaired.chop(1);
    return repaired;
}

// Stores in FRONTCOVER_BLOB the image file that each medium's FRONTCOVER names. A full path is
// used as it stands. A bare name is joined to the ImageDirectory setting when that is an existing
// folder, and otherwise to a folder the user is asked for. Once the question has been asked, a
// name is looked for in the chosen folder, and in the program's Images folder when it is not there
// or the question was cancelled.
void ImportCoverFiles(FbConnection &connection, UpgradeProgressView &view)
{
    // The names are all read first, and the query is closed with its scope before any image is
    // stored.
    QList<QPair<double, QString>> covers;
    {
        FbQuery rows(connection);
        rows.setSql(QStringLiteral("select MEDIA_ID, %1 from MEDIA").arg(asBytes(QStringLiteral("FRONTCOVER"))));
        rows.open();
        while (rows.next()) {
            const QString name = decodedOrNull(rows.value(1)).trimmed();
            if (!name.isEmpty())
                covers.append({rows.value(0).toDouble(), name});
        }
    }
    const QString imageDirectory = ReadSettingStringLenient(QStringLiteral("ImageDirectory"), QString());
    // The question comes at most once per import, even when it was cancelled.
    bool folderAsked = false;
    QString chosenFolder; // empty after a cancelled question
    for (const auto &[mediaId, name] : covers) {
        QString file;
        if (isFullPath(name)) {
            file = name;
        } else if (!imageDirectory.isEmpty() && QFileInfo(imageDirectory).isDir()) {
            file = joinPath(imageDirectory, name);
        } else if (folderAsked && !chosenFolder.isEmpty() && QFileInfo::exists(joinPath(chosenFolder, name))) {
            file = joinPath(chosenFolder, name);
        } else if (folderAsked) {
            file = GetProgramFolder() + QStringLiteral("/Images/") + name;
        } else {
            // The name that prompts the question is joined to the chosen folder without checking
            // that the file exists. After a cancel this one cover is not stored.
            folderAsked = true;
            userInterface().showMessage(
                MessageKind::Information,
                QStringLiteral("Reelnest was not able to find the path to your cover art images in the Registry. You "
                               "will be prompted to select the folder where those images are currently stored."),
                MessageButtons::Ok);
            chosenFolder = view.chooseFolder(GetText(Txt::SelectAFolder));
            if (!chosenFolder.isEmpty())
                file = joinPath(chosenFolder, name);
        }
        if (!file.isEmpty())
            StoreImageFile(connection, QStringLiteral("MEDIA"), QStringLiteral("MEDIA_ID"),
                           QStringLiteral("FRONTCOVER_BLOB"), false, mediaId, file);
    }
}

// The match ignores case, so 'Tape' is not added when 'tape' exists. A failure of the count or the
// insert goes to report.
void AddMediaTypeIfMissing(FbConnection &connection, const QString &name, const FailureReport &report)
{
    try {
        const int existing =
            FbQuery::scalar(
                connection,
                QStringLiteral("select count(*) from MEDIATYPE where lower(NAME) = %1").arg(QuotedStr(name.toLower())))
                .toInt();
        if (existing > 0)
            return;
        // The step runs long before the key generators exist (they come with 20211), on a collection
        // that only the upgrade writes to: the largest key plus one.
        FbQuery::execute(connection,
                         QStringLiteral("insert into MEDIATYPE (MEDIATYPE_ID, NAME, DESCRIPTION, READONLY, "
                                        "SPECIFYLENGTH, VIEWCONTENTS) values ((select coalesce(max(MEDIATYPE_ID), "
                                        "0) + 1 from MEDIATYPE), %1, %2, 1, 0, 0)")
                             .arg(QuotedStr(name), QuotedStr(QString())));
    } catch (const FbError &e) {
        report(e.message());
    }
}

// Replaces column by a text blob column of the same name. It adds column_TYPE1, fills it, drops
// the old column and renames the new one to the old name, e.g. COMMENTS through COMMENTS_TYPE1.
// Without keyColumn the values are copied by one update inside the database. With keyColumn each
// row's bytes are read, decoded by DecodeLegacyText and written back by key, so old encodings are
// fixed on the way.
void ConvertToTextBlob(FbConnection &connection, const QString &table, const QString &column, const QString &keyColumn,
                       const FailureReport &report)
{
    const QString scratch = column + QStringLiteral("_TYPE1");
    const auto reportFailure = [&report](const FbScriptFailure &failure) { report(failure.message); };
    // The old column goes only once its values are in the new one: a failure before that keeps it.
    if (!RunScript(connection, QStringLiteral("alter table %1 add %2 blob sub_type 1").arg(table, scratch),
                   reportFailure)
             .isEmpty())
        return;
    try {
        if (keyColumn.isEmpty()) {
            FbQuery::execute(connection, QStringLiteral("update %1 set %2 = %3").arg(table, scratch, column));
        } else {
            // Rows are collected and the select closed before the updates run on the same table.
            QList<QPair<QVariant, QVariant>> rows;
            FbQuery source(connection);
            source.setSql(QStringLiteral("select %1, %2 from %3").arg(keyColumn, asBytes(column), table));
            source.open();
            while (source.next())
                rows.append({source.value(0), source.value(1)});
            source.close();
            FbQuery update(connection);
            update.setSql(QStringLiteral("update %1 set %2 = :VALUE where %3 = :KEY").arg(table, scratch, keyColumn));
            for (const auto &[key, raw] : rows) {
                try {
                    update.setParam(QStringLiteral("KEY"), key);
                    update.setTextBlobParam(QStringLiteral("VALUE"), decodedOrNull(raw));
                    // A null source is not written, so that row's new column stays null.
                    if (!raw.isNull())
                        update.exec();
                } catch (const FbError &) {
                    // This row's text is left empty.
                }
            }
        }
    } catch (const FbError &e) {
        report(e.message());
        return;
    }
    // The drop and the rename run as one script, and any failure in it goes to report.
    RunScript(
        connection,
        QStringLiteral("alter table %1 drop %2;\nalter table %1 alter column %3 to %2;").arg(table, column, scratch),
        reportFailure);
}

// Only copy is read and only connection is written; startVersion decides which MOVIE columns are
// read.
void ReencodeTexts(FbConnection &connection, FbConnection &copy, int startVersion)
{
    for (const ReencodedTable &table : reencodedTables(startVersion))
        reencodeTable(connection, copy, table);
}

// Does two clean-ups. Country names containing line breaks lose them and are trimmed. When the
// cleaned name already belongs to another country, the movies move to that country and the broken
// entry is deleted, so no duplicate name results. Person names containing onclick= are cut to what
// follows their first ';'.
void CleanCountryAndPersonNames(FbConnection &connection)
{
    QList<QPair<int, QString>> countries;
    {
        FbQuery rows(connection);
        rows.setSql(QStringLiteral("select COUNTRY_ID, NAME from COUNTRYLIST"));
        rows.open();
        while (rows.next()) {
            const QString name = rows.value(1).toString();
            if (name.contains(QLatin1Char('\n')))
                countries.append({rows.value(0).toInt(), name});
        }
    }
    for (const auto &[id, name] : countries) {
        const QString cleaned = QString(name).remove(QLatin1Char('\n')).trimmed();
        try {
            const QVariant existing = FbQuery::scalar(
                connection,
                QStringLiteral("select first 1 COUNTRY_ID from COUNTRYLIST where NAME = %1 and COUNTRY_ID <> %2")
                    .arg(QuotedStr(cleaned))
                    .arg(id));
            // No other country has the cleaned name, so this entry is only renamed.
            if (existing.isNull()) {
                FbQuery::execute(connection, QStringLiteral("update COUNTRYLIST set NAME = %1 where COUNTRY_ID = %2")
                                                 .arg(QuotedStr(cleaned))
                                                 .arg(id));
                continue;
            }
            FbQuery::execute(
                connection,
                QStringLiteral("update MOVIE set COUNTRY_ID = %1 where COUNTRY_ID = %2").arg(existing.toInt()).arg(id));
            FbQuery::execute(connection, QStringLiteral("delete from COUNTRYLIST where COUNTRY_ID = %1").arg(id));
        } catch (const FbError &) {
            // This country stays as it was.
        }
    }
    // Runs after the merge, so a name that became empty once cleaned is removed as well.
    RemoveEmptyCountriesAndCertifications(connection);

    QList<QPair<double, QString>> persons;
    {
        FbQuery rows(connection);
        // like is case-sensitive, so the name is lowered and the pattern is written in lower case.
        rows.setSql(QStringLiteral("select PERSON_ID, NAME from PERSON where lower(NAME) like '%onclick=%'"));
        rows.open();
        while (rows.next()) {
            const QString name = rows.value(1).toString();
            // Example: 'a onclick=b; Some Name' becomes 'Some Name'. A name without ';' is left as
            // it is.
            if (name.contains(QLatin1Char(';')))
                persons.append({rows.value(0).toDouble(), name.mid(name.indexOf(QLatin1Char(';')) + 1).trimmed()});
        }
    }
    for (const auto &[id, name] : persons) {
        try {
            FbQuery::execute(
                connection,
                QStringLiteral("update PERSON set NAME = %1 where PERSON_ID = %2").arg(QuotedStr(name), SqlKey(id)));
        } catch (const FbError &) {
            // This name stays as it was.
        }
    }
}

// Each entry with a blank name is unlinked from the movies and deleted, in both lookups the movies
// refer to.
void RemoveEmptyCountriesAndCertifications(FbConnection &connection)
{
    removeEmptyLookup(connection, QStringLiteral("COUNTRYLIST"), QStringLiteral("COUNTRY_ID"));
    removeEmptyLookup(connection, QStringLiteral("CERTIFICATIONLIST"), QStringLiteral("CERTIFICATION_ID"));
}

// Each movie with a non-blank FILEPATH gets one MOVIEFILES row at LISTINDEX 1. The row holds the
// path decoded from its stored bytes, untrimmed. MOVIE.FILEPATH itself is not changed.
void MoveFilePathsToMovieFiles(FbConnection &connection, const FailureReport &report)
{
    QList<QPair<double, QString>> paths;
    {
        FbQuery rows(connection);
        rows.setSql(QStringLiteral("select MOVIE_ID, %1 from MOVIE").arg(asBytes(QStringLiteral("FILEPATH"))));
        rows.open();
        while (rows.next()) {
            const QString path = decodedOrNull(rows.value(1));
            // A movie without a file gets no empty file row.
            if (!path.trimmed().isEmpty())
                paths.append({rows.value(0).toDouble(), path});
        }
    }
    for (const auto &[movieId, path] : paths) {
        try {
            FbQuery::execute(connection, QStringLiteral("insert into MOVIEFILES (MOVIE_ID, LISTINDEX, FILEPATH) values "
                                                        "(%1, 1, %2)")
                                             .arg(SqlKey(movieId), QuotedStr(path)));
        } catch (const FbError &e) {
            // A failed insert is reported, and the remaining movies still get their rows.
            report(e.message());
        }
    }
}

// Rebuilds the main database as a new UTF8 database. The file is copied to workCopy and opened
// through SecondConnection, the original file is deleted and created again with the UTF8 schema,
// and every user table is copied back with copyTable, decoding text on the way. It returns true
// once the copy loop has run, since row and table failures are only reported. On an earlier
// failure the file at path is replaced by the work copy and the main connection reconnected.
bool ChangeCharacterSet(TDM1 &dm, const QString &workCopy, const FailureReport &report)
{
    FbConnection &target = dm.MainConnection;
    FbConnection &source = dm.SecondConnection;
    const QString path = target.databaseName();
    QStringList tables;
    try {
        // The table list is read from the old database while it is still connected.
        tables = userTables(target);
    } catch (const FbError &e) {
        report(e.message());
        return false;
    }
    // The main connection is closed before its file is copied and later deleted.
    target.disconnect();
    // Any earlier work copy is removed first, because QFile::copy does not overwrite an existing
    // file.
    QFile::remove(workCopy);
    if (!QFile::copy(path, workCopy)) {
        report(QStringLiteral("%1 could not be copied to %2").arg(path, workCopy));
        dm.ConnectMainDatabase();
        return false;
    }

    bool created = false;
    try {
        source.setDatabaseName(workCopy);
        source.setUserName(target.userName());
        source.setPassword(target.password());
        source.connect();
        source.startTransaction();
        // The original file is deleted only once the work copy has been connected and its
        // transaction started.
        QFile::remove(path);
        try {
            target.createDatabase(4096, QStringLiteral("UTF8"));
        } catch (const FbError &e) {
            ShowErrorBox(QStringLiteral("Could not create a database in the specified location."),
                         QStringLiteral("Please try another location and make sure you have read/write rights to "
                                        "that folder."),
                         e.message());
            // Rethrows to the outer handler, which puts the work copy back. created is still false
            // there, so this error is not reported a second time.
            throw;
        }
        created = true;
        target.startTransaction();
        RunScript(target, sql611DBforCharsetChange(), [&report](const FbScriptFailure &f) { report(f.message); });
        RunScript(target, QStringLiteral("drop view MOVIE_EXTENDED_VIEW"),
                  [&report](const FbScriptFailure &f) { report(f.message); });
        // The converted collection's schema is kept before its tables are copied into it.
        target.commitRetaining();
        // A failure inside one table is reported, and the next table is still copied.
        for (const QString &table : tables) {
            try {
                copyTable(source, target, table, report);
            } catch (const FbError &e) {
                report(e.message());
            }
        }
        source.disconnect();
        // Clearing the name leaves SecondConnection pointing at no file once the work copy is
        // deleted.
        source.setDatabaseName(QString());
        QFile::remove(workCopy);
        return true;
    } catch (const FbError &e) {
        // Only errors raised after the new database exists go to report; a failed create was
        // already shown in its error box.
        if (created)
            report(e.message());
    }
    target.disconnect();
    source.disconnect();
    source.setDatabaseName(QString());
    // Whatever stands at path, a partly built database or nothing, is replaced by the work copy.
    QFile::remove(path);
    QFile::copy(workCopy, path);
    dm.ConnectMainDatabase();
    return false;
}

// Copies both cover blobs of each medium into a new MEDIA_GFX row, rows processed in turn.
void MoveCoversToMediaGfx(FbConnection &connection)
{
    FbQuery rows(connection);
    rows.setSql(QStringLiteral("select MEDIA_ID, FRONTCOVER_BLOB, BACKCOVER_BLOB from MEDIA"));
    rows.open();
    FbQuery insert(connection);
    insert.setSql(QStringLiteral("insert into MEDIA_GFX (MEDIA_ID, FRONTCOVER_BLOB, BACKCOVER_BLOB) "
                                 "values (:MEDIA_ID, :FRONTCOVER_BLOB, :BACKCOVER_BLOB)"));
    const auto cover = [](const QVariant &value) {
        // A null blob and a zero-length one both become null, so an empty image is not carried
        // over as data.
        return value.toByteArray().isEmpty() ? QVariant() : QVariant(value.toByteArray());
    };
    UserInterface &ui = userInterface();
    while (rows.next()) {
        try {
            insert.setParam(QStringLiteral("MEDIA_ID"), rows.value(0));
            insert.setParam(QStringLiteral("FRONTCOVER_BLOB"), cover(rows.value(1)));
            insert.setParam(QStringLiteral("BACKCOVER_BLOB"), cover(rows.value(2)));
            insert.exec();
        } catch (const FbError &) {
            // A medium that has its row already keeps it.
        }
        ui.processEvents();
    }
}

// Gives each medium without a MEDIA_GFX row an empty one. The ids are collected and the select
// closed before the inserts run.
void AddMissingMediaGfxRows(FbConnection &connection)
{
    QList<QVariant> ids;
    {
        FbQuery rows(connection);
        rows.setSql(QStringLiteral("select MEDIA_ID from MEDIA where not exists "
                                   "(select 1 from MEDIA_GFX where MEDIA_GFX.MEDIA_ID = MEDIA.MEDIA_ID)"));
        rows.open();
        while (rows.next())
            ids << rows.value(0);
    }
    FbQuery insert(connection);
    insert.setSql(QStringLiteral("insert into MEDIA_GFX (MEDIA_ID) values (:MEDIA_ID)"));
    for (const QVariant &id : ids) {
        try {
            insert.setParam(QStringLiteral("MEDIA_ID"), id);
            insert.exec();
        } catch (const FbError &) {
            // Ignored, as a second row for a medium would be.
        }
    }
}

// MOVIE gets TITLE and ORIGTITLE repaired on rows whose TITLE starts with a quote; MEDIA gets only
// TITLE.
void RepairQuotedTitles(FbConnection &connection)
{
    repairTitles(connection, QStringLiteral("MOVIE"), QStringLiteral("MOVIE_ID"),
                 {QStringLiteral("TITLE"), QStringLiteral("ORIGTITLE")});
    repairTitles(connection, QStringLiteral("MEDIA"), QStringLiteral("MEDIA_ID"), {QStringLiteral("TITLE")});
}
