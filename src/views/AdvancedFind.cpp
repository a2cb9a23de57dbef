/*
 * Answers the Advanced Find dialog's questions about its filter rows, which come in caption form.
 * A field caption maps through ColumnOfField to a column, and the first kLookups entry with that
 * column makes it a lookup field. An entry without a table marks a position field whose items are
 * fixed here. FindNowRefusal checks each row's operator before CheckFilterRows judges the values,
 * and AdvancedFindSql rebuilds a copy of the current lines.
 */
#include "views/AdvancedFind.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "database/RecordHelpers.h"
#include "views/FieldCatalogue.h"

namespace {

// The lookup fields by column, with the table and column their names come from; the position
// fields have fixed items instead.
struct LookupSource
{
    const char *column;
    // Null table and nameColumn mark a position field; nothing is read from the collection for it.
    const char *table;
    const char *nameColumn;
};

// clang-format off
const LookupSource kLookups[] = {
    {"GENRE_ID", "GENRELIST", "NAME"},
    {"KEYWORD_ID", "KEYWORDLIST", "NAME"},
    {"LANGUAGE_ID", "LANGUAGELIST", "NAME"},
    {"ORIGINAL_LANGUAGE_ID", "LANGUAGELIST", "NAME"},
    {"SUBTITLES", "LANGUAGELIST", "NAME"},
    {"MEDIATYPE_ID", "MEDIATYPE", "NAME"},
    {"COUNTRY_ID", "COUNTRYLIST", "NAME"},
    {"CERTIFICATION_ID", "CERTIFICATIONLIST", "NAME"},
    {"AWARDNAME", "MOVIEAWARDS", "NAME"},
    {"CATEGORY", "MOVIEAWARDS", "CATEGORY"},
    {"RESULT", nullptr, nullptr},
    {"WATCHED", nullptr, nullptr},
    {"THREED_ENABLED", nullptr, nullptr},
    {"FOURK_ENABLED", nullptr, nullptr},
};
// clang-format on

const LookupSource *lookupOf(const QString &fieldCaption)
{
    if (fieldCaption.isEmpty())
        return nullptr;
    const QString column = ColumnOfField(fieldCaption, false);
    for (const LookupSource &source : kLookups) {
        if (column == QLatin1String(source.column))
            return &source;
    }
    return nullptr;
}

bool isYesNoField(const QString &fieldCaption)
{
    return IsYesNoColumn(ColumnOfField(fieldCaption, false));
}

QString withoutAccelerator(const QString &caption)
{
    QString text = caption;
    // QString::remove changes its string in place, so it works on a copy of the caption.
    return text.remove(QLatin1Char('&'));
}

} // namespace

ViewKind AdvancedFindKindOf(int viewCurrentTable)
{
    if (viewCurrentTable == int(ViewKind::Movies))
        return ViewKind::Movies;
    if (viewCurrentTable == int(ViewKind::Persons))
        return ViewKind::Persons;
    // Any other number falls to media, for example 20 or 0.
    return ViewKind::Media;
}

bool IsLookupField(const QString &fieldCaption)
{
    return lookupOf(fieldCaption) != nullptr;
}

bool IsPositionField(const QString &fieldCaption)
{
    const LookupSource *source = lookupOf(fieldCaption);
    return source && !source->table;
}

QStringList LookupItems(FbConnection &db, const QString &fieldCaption)
{
    const LookupSource *source = lookupOf(fieldCaption);
    if (!source)
        return {};
    // Tested before the null-table case, so a yes/no field lists No then Yes, at positions 0 and
    // 1.
    if (isYesNoField(fieldCaption))
        return {withoutAccelerator(GetText(Txt::No)), withoutAccelerator(GetText(Txt::Yes))};
    if (!source->table) // the award result: any, won, nominated
        return {GetText(Txt::Nominated) + QStringLiteral(" / ") + GetText(Txt::Won), GetText(Txt::Won),
                GetText(Txt::Nominated)};
    // The leading empty item lets the user choose no value; the collection's names follow it.
    QStringList items{QString()};
    items += DistinctValues(db, QString::fromLatin1(source->table), QString::fromLatin1(source->nameColumn));
    return items;
}

QString OperatorRefusal(const QString &fieldCaption, const QString &operatorCaption)
{
    FilterOperator op;
    // Only contains and like are checked, so an operator caption that does not parse is not
    // refused here.
    if (!ParseFilterOperator(operatorCaption, &op) || (op != FilterOperator::Contains && op != FilterOperator::Like))
        return QString();
    const FieldType type = FieldTypeOf(ColumnOfField(fieldCaption, true));
    if (type == FieldType::Integer || type == FieldType::Decimal || isYesNoField(fieldCaption))
        return GetTextWithArg(Txt::FieldOperatorRefused, fieldCaption);
    return QString();
}

QString FindNowRefusal(ViewKind kind, const FilterRowSet &captions)
{
    // With a blank connective only the first row counts; otherwise all RowCount rows are checked.
    const int rowsUsed = captions.condition.trimmed().isEmpty() ? 1 : FilterRowSet::RowCount;
    for (int i = 0; i < rowsUsed; ++i) {
        const QString refusal = OperatorRefusal(captions.rows[i].field, captions.rows[i].op);
        if (!refusal.isEmpty())
            return refusal;
    }
    QString refusal;
    if (!CheckFilterRows(kind, captions, false, &refusal))
        return refusal;
    return QString();
}

std::optional<QStringList> AdvancedFindSql(ViewKind kind, const FilterRowSet &captions, const BrowseSqlLines &current,
                                           QString *refusal, FbConnection *textIndex)
{
    // A copy is rebuilt, so current stays as it was when a row is refused.
    BrowseSqlLines sql = current;
    // beginRebuild hands back the order line, which endRebuild puts back after the conditions.
    const QString orderLine = sql.beginRebuild(LimitSelectLine(kind, captions.sqlLimit));
    // On refusal the function returns before endRebuild, and the copy is dropped.
    if (!ApplyFilterRows(sql, kind, captions, false, refusal, textIndex))
        return std::nullopt;
    sql.endRebuild(orderLine);
    return sql.lines();
}
