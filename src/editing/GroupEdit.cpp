/*
 * Sets one field to one value across many selected records of the movie, media or wish-list table.
 * BatchFields lists the fields each list offers, each with its column, value kind and, for names,
 * the lookup table. CheckBatchValue refuses an unusable value before anything is written;
 * BatchValueLiteral turns typed text into the SQL literal. RunBatchEdit then resolves the literal
 * once, runs BatchStatements over groups of records in key order inside CommitOrUndo, reports
 * progress after each group so the caller can stop, and announces the change once at the end.
 */
#include "editing/GroupEdit.h"

#include "core/GlobalFunctions.h"
#include "database/ChangeNotices.h"
#include "database/FbConnection.h"
#include "database/FbQuery.h"
#include "database/RecordHelpers.h"
#include "database/UnitOfWork.h"
#include "database/records/DetailStores.h"
#include "database/records/LookupStore.h"
#include "database/records/MediaStore.h"
#include "database/records/MovieStore.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

using K = BatchValueKind;

// A field written straight into its column: no lookup table, so both lookup names stay empty.
BatchField plain(int text, const char *column, BatchValueKind kind)
{
    return {text, QString::fromLatin1(column), kind, QString(), QString()};
}

// A field whose value is typed as a name in table and stored as that name's key from idColumn.
BatchField listed(int text, const char *column, BatchValueKind kind, const char *table, const char *idColumn)
{
    return {text, QString::fromLatin1(column), kind, QString::fromLatin1(table), QString::fromLatin1(idColumn)};
}

// DISCNO and MEDIATIME are integer columns: they take whole numbers like the other integer fields,
// so that a text that is none is refused instead of failing in the engine half-way.
const QList<BatchField> kMovieFields = {
    plain(50, "STUDIO", K::QuotedText),
    plain(187, "MOVIETIME", K::Integer),
    plain(162, "COMMENTS", K::QuotedText),
    plain(173, "BUDGET", K::Number),
    listed(176, "CERTIFICATION_ID", K::LookupKey, "CERTIFICATIONLIST", "CERTIFICATION_ID"),
    listed(177, "COUNTRY_ID", K::LookupKey, "COUNTRYLIST", "COUNTRY_ID"),
    plain(339, "DISCNO", K::Integer),
    plain(382, "SEASON", K::Integer),
    plain(383, "SERIESNAME", K::QuotedText),
    plain(186, "USERRATING", K::Integer),
    plain(1403, "PRODUCTIONYEAR", K::QuotedText),
    plain(1488, "WATCHED", K::Flag),
    plain(1607, "FILE_CODECNAME", K::QuotedText),
    plain(1608, "FILE_FORMAT", K::QuotedText),
    plain(1609, "FILE_VIDEOSIZE", K::QuotedText),
    plain(1610, "FILE_BITRATE", K::Integer),
    plain(1611, "FILE_FRAMERATE", K::Integer),
    plain(1612, "FILE_STANDARD", K::QuotedText),
    plain(1613, "FILE_RESOLUTION", K::Integer),
    listed(1647, "ORIGINAL_LANGUAGE_ID", K::LookupKey, "LANGUAGELIST", "LANGUAGE_ID"),
    plain(1654, "TRIVIA", K::QuotedText),
    listed(220, "GENRE_ID", K::Genre, "GENRELIST", "GENRE_ID"),
};

// Rows of the media table, named by MEDIA_ID when written.
const QList<BatchField> kMediaFields = {
    plain(170, "MEDIATIME", K::Integer),
    plain(49, "EDITION", K::QuotedText),
    plain(172, "REGIONCODE", K::Integer),
    plain(51, "LOCATION", K::QuotedText),
    plain(52, "STATUS", K::QuotedText),
    plain(184, "BUYPRICE", K::Number),
    listed(35, "MEDIATYPE_ID", K::LookupKey, "MEDIATYPE", "MEDIATYPE_ID"),
    plain(1646, "MEDIAOWNER", K::QuotedText),
};

// Rows of WANTLIST, named by AUTOINDEX when written.
const QList<BatchField> kWishListFields = {
    plain(186, "USERRATING", K::Integer),
    plain(322, "WHEREHEARD", K::QuotedText),
    plain(162, "COMMENT", K::QuotedText),
    listed(1800, "ACTION_ID", K::LookupKey, "ACTIONLIST", "ACTION_ID"),
};

// NaN and infinities fail isfinite, and 3.5 differs from trunc(3.5), so only keys like 3.0 may
// start or extend a range.
bool isWholeNumber(double key)
{
    return std::isfinite(key) && key == std::trunc(key);
}

// The condition that names exactly these keys of a key column: runs of consecutive whole numbers as
// ranges, so that a selection of a whole collection costs a few index range scans instead of a
// list lookup per record, and the other keys in a list. Keys are whole numbers everywhere the
// program writes them; the check on each range still leaves out any other key that could lie
// inside it.
QString keyCondition(const QString &column, QList<double> keys)
{
    // Runs are found by comparing neighbours, so keys must be sorted and unique: with 4, 4, 5 the
    // second 4 is not the first plus 1 and would break the run.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    QStringList terms;
    QStringList singles;
    for (qsizetype i = 0; i < keys.size();) {
        qsizetype last = i;
        if (isWholeNumber(keys.at(i))) {
            // For keys 3, 4, 5, 9 the run 3 to 5 becomes one between term and 9 goes to singles.
            // The whole condition is then "(C between 3 and 5 and C = trunc(C) or C in (9))". A
            // key that is not whole never extends, so it stays a single.
            while (last + 1 < keys.size() && keys.at(last + 1) == keys.at(last) + 1)
                ++last;
        }
        if (last > i) {
            terms << QStringLiteral("(%1 between %2 and %3 and %1 = trunc(%1))")
                         .arg(column, SqlKey(keys.at(i)), SqlKey(keys.at(last)));
        } else {
            singles << SqlKey(keys.at(i));
        }
        i = last + 1;
    }
    if (!singles.isEmpty())
        terms << QStringLiteral("%1 in (%2)").arg(column, singles.join(QStringLiteral(", ")));
    // One term is returned bare; several are joined by or and parenthesised, so the result stays
    // one condition after where.
    return terms.size() == 1 ? terms.constFirst()
                             : QLatin1Char('(') + terms.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

// media picks each record's medium key, so movie records can touch their media; otherwise the
// record's own key.
QList<double> keysOf(const QList<BatchRecord> &records, bool media)
{
    QList<double> keys;
    keys.reserve(records.size());
    for (const BatchRecord &record : records)
        keys << (media ? record.mediaId : record.key);
    return keys;
}

// The table a list's records are rows of, and its key column.
QString keyColumnOf(BatchContent content)
{
    switch (content) {
    case BatchContent::Media:
        return QStringLiteral("MEDIA_ID");
    case BatchContent::WishList:
        return QStringLiteral("AUTOINDEX");
    case BatchContent::Movies:
        break;
    }
    // Movies, and any value the switch does not name, use MOVIE_ID.
    return QStringLiteral("MOVIE_ID");
}

// What a batch of a list's records changed, for the windows that show them.
ChangeKind BatchChangeKind(BatchContent content)
{
    switch (content) {
    case BatchContent::Media:
        return ChangeKind::Media;
    case BatchContent::WishList:
        return ChangeKind::WishList;
    case BatchContent::Movies:
        break;
    }
    // Movies, and any value the switch does not name, are announced as movie changes.
    return ChangeKind::Movie;
}

} // namespace

const QList<BatchField> &BatchFields(BatchContent content)
{
    switch (content) {
    case BatchContent::Media:
        return kMediaFields;
    case BatchContent::WishList:
        return kWishListFields;
    case BatchContent::Movies:
        break;
    }
    // Movies, and any value the switch does not name, get the movie fields.
    return kMovieFields;
}

std::optional<QString> BatchValueLiteral(BatchValueKind kind, const QString &value, QChar decimalSeparator)
{
    // Surrounding blanks are ignored for every kind.
    const QString text = value.trimmed();
    switch (kind) {
    case K::QuotedText:
        return QuotedStr(text);
    case K::Flag:
        // Only the exact text 1 sets the flag; any other text, including blank, clears it.
        return text == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
    case K::Integer: {
        // A blank number stores 0 rather than being refused.
        if (text.isEmpty())
            return QStringLiteral("0");
        bool ok = false;
        // toInt fails on text such as 12.5 or on a value beyond int, so that value is refused.
        const int number = text.toInt(&ok);
        return ok ? std::optional<QString>(QString::number(number)) : std::nullopt;
    }
    case K::Number: {
        if (text.isEmpty())
            return QStringLiteral("0");
        QString c = text;
        c.replace(decimalSeparator, QLatin1Char('.'));
        bool ok = false;
        const double number = c.toDouble(&ok);
        if (!ok || !std::isfinite(number))
            return std::nullopt;
        // max_digits10 significant digits let the engine read back exactly the double that was
        // parsed.
        return QString::number(number, 'g', std::numeric_limits<double>::max_digits10);
    }
    case K::LookupKey:
    case K::Genre:
        // Names have no literal of their own: RunBatchEdit replaces the name by its key inside the
        // transaction.
        break;
    }
    return std::nullopt;
}

BatchValueProblem CheckBatchValue(FbConnection &db, const BatchEdit &edit, QChar decimalSeparator)
{
    // Runs before anything is written. A name field needs a name and, unless missing names may be
    // added, a row that has it already.
    if (edit.field.usesList()) {
        if (edit.value.trimmed().isEmpty())
            return BatchValueProblem::NoListChoice;
        if (!edit.addMissingName &&
            LookupId(db, edit.field.lookupTable, edit.field.lookupIdColumn, edit.value.trimmed()) == -1)
            return BatchValueProblem::NameNotInList;
        return BatchValueProblem::None;
    }
    return BatchValueLiteral(edit.field.kind, edit.value, decimalSeparator) ? BatchValueProblem::None
                                                                            : BatchValueProblem::NotANumber;
}

QStringList BatchStatements(const BatchEdit &edit, const QString &valueLiteral, const QList<BatchRecord> &records)
{
    QStringList statements;
    if (records.isEmpty())
        return statements;
    const QList<double> keys = keysOf(records, false);
    // Genres are rows of GENRE, not a column: unless existing values are kept, the movies' genre
    // rows are deleted first, then the chosen genre is linked to each movie.
    if (edit.field.kind == K::Genre) {
        if (!edit.keepExistingValues)
            statements << QStringLiteral("delete from GENRE where ") + keyCondition(QStringLiteral("MOVIE_ID"), keys);
        // A genre the movie has already is not linked twice.
        statements << LinkContentsStatement(DetailList::Genres, valueLiteral,
                                            keyCondition(QStringLiteral("m.MOVIE_ID"), keys));
    } else {
        const QString condition = keyCondition(keyColumnOf(edit.content), keys);
        switch (edit.content) {
        case BatchContent::Media:
            statements << MediaStore::rangeUpdateStatement(edit.field.column, valueLiteral, condition);
            break;
        case BatchContent::Movies:
            statements << MovieStore::rangeUpdateStatement(edit.field.column, valueLiteral, condition);
            break;
        case BatchContent::WishList:
            statements << QStringLiteral("update WANTLIST set %1 = %2 where %3")
                              .arg(edit.field.column, valueLiteral, condition);
            break;
        }
    }
    // Wish-list rows get today's DATE_MODIFIED; movie and media edits touch the media rows by
    // medium key, so a movie edit also touches its medium.
    if (edit.content == BatchContent::WishList)
        statements << QStringLiteral("update WANTLIST set DATE_MODIFIED = CURRENT_DATE where ") +
                          keyCondition(QStringLiteral("AUTOINDEX"), keys);
    else
        statements << MediaStore::rangeTouchStatement(keyCondition(QStringLiteral("MEDIA_ID"), keysOf(records, true)));
    return statements;
}

BatchResult RunBatchEdit(FbConnection &db, const BatchEdit &edit, const QList<BatchRecord> &records,
                         QChar decimalSeparator, const std::function<bool(int done)> &goOn, int groupSize)
{
    BatchResult result;
    // A refused value returns before any transaction starts, so nothing is written.
    result.problem = CheckBatchValue(db, edit, decimalSeparator);
    if (result.problem != BatchValueProblem::None) {
        result.outcome = BatchOutcome::Refused;
        return result;
    }
    // A group size of 0 or less would never advance start below, so each group holds at least one
    // record.
    groupSize = qMax(1, groupSize);
    bool stopped = false;
    const bool committed = CommitOrUndo(
        db, &result.error,
        [&](FbConnection &connection) {
            QString literal;
            if (edit.field.usesList()) {
                const QString name = edit.value.trimmed();
                // A name is looked up, or created when allowed and the table has a known lookup,
                // once for the whole batch.
                const std::optional<Lookup> lookup = LookupOfTable(edit.field.lookupTable);
                const int key = edit.addMissingName && lookup
                                    ? GetOrCreateLookup(connection, *lookup, name)
                                    : LookupId(connection, edit.field.lookupTable, edit.field.lookupIdColumn, name);
                // Throwing here makes CommitOrUndo undo the transaction and report the message.
                if (key == -1)
                    throw FbError(QStringLiteral("\"%1\" could not be added to %2.").arg(name, edit.field.lookupTable));
                literal = QString::number(key);
            } else {
                // CheckBatchValue returned None for this kind above, so the literal exists.
                literal = *BatchValueLiteral(edit.field.kind, edit.value, decimalSeparator);
            }
            // In key order, so that each group holds runs of keys that its statements name as ranges.
            QList<BatchRecord> ordered = records;
            std::sort(ordered.begin(), ordered.end(),
                      [](const BatchRecord &a, const BatchRecord &b) { return a.key < b.key; });
            // With 250 records and groups of 100, the groups are 0 to 99, 100 to 199 and 200 to
            // 249, and done reports 100, 200 and 250.
            for (qsizetype start = 0; start < ordered.size(); start += groupSize) {
                for (const QString &sql : BatchStatements(edit, literal, ordered.mid(start, groupSize)))
                    FbQuery::execute(connection, sql);
                const int done = int(qMin<qsizetype>(start + groupSize, ordered.size()));
                // Returning false ends the work without a commit; stopped lets the outcome tell
                // the user's stop from a failure.
                if (goOn && !goOn(done)) {
                    stopped = true;
                    return false;
                }
            }
            // The range statements name no single row: the batch is announced once, as any entry.
            AnnounceChange(connection, BatchChangeKind(edit.content), -1);
            return true;
        },
        &result.failureProblem);
    // Committed means Done; otherwise a stop by goOn is Stopped and any other failure Failed, with
    // the message in result.error.
    if (committed)
        result.outcome = BatchOutcome::Done;
    else
        result.outcome = stopped ? BatchOutcome::Stopped : BatchOutcome::Failed;
    return result;
}
