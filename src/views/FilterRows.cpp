/*
 * Turns the rows of a filter (a field, an operator and a value, with one connective shared by all
 * rows) into condition lines of a browse statement. ApplyFilterRows runs a FilterTranslator over a
 * copy of the statement. For each counting row, BuildSQLRow builds one line, which leadingWord
 * opens with "where", "and" or "or" and appendLine places ahead of the order line. Award rows are
 * not written at once but gathered in m_awards, and CloseAwardSubselect must run after the last
 * row to write them as one exists subselect. The first refusal stops the build and leaves the
 * caller's statement unchanged. The column forms come from kRelations, kEmptyForms and
 * kAwardColumns, which are tried before the generic forms of a column's type.
 */
#include "views/FilterRows.h"

#include "core/GlobalFunctions.h"
#include "core/OptionTable.h"
#include "core/TextNumbers.h"
#include "views/SearchValues.h"

#include <optional>

namespace {

// A relation column matched through its lookup table: head + negation + subselect + operator +
// value + ")". The relations through a link table are LinkedNamesHead's.
struct RelationForm
{
    // column is the upper-cased column a row names, head is the outer column compared, and
    // subselect looks up the keys whose lower-cased NAME matches. For MEDIATYPE_ID with "<>" the
    // line is " MEDIATYPE_ID not in (select distinct MEDIATYPE_ID from MEDIATYPE where lower(NAME)
    // = v)".
    const char *column;
    const char *head;
    const char *subselect;
};

// clang-format off
const RelationForm kRelations[] = {
    {"MEDIATYPE_ID", " MEDIATYPE_ID ", " in (select distinct MEDIATYPE_ID from MEDIATYPE where lower(NAME) "},
    {"COUNTRY_ID", " COUNTRY_ID ", " in (select distinct COUNTRY_ID from COUNTRYLIST where lower(NAME) "},
    {"LENDTO", " LEND_ID ", " in (select distinct LENDLIST.LEND_ID from LENDLIST where lower(LENDLIST.NAME) "},
    {"CERTIFICATION_ID", " CERTIFICATION_ID ", " in (select distinct CERTIFICATION_ID from CERTIFICATIONLIST where "
                                               "lower(NAME) "},
    {"GROUP_ID", " GROUP_ID ", " in (select distinct GROUP_ID from MOVIEGROUP where lower(NAME) "},
};
// clang-format on

// The empty tests that are not the forms of a column type: "is empty", "is not empty".
struct EmptyForm
{
    // Each form is used as it stands once every "%1" is replaced with the outer table of the view
    // kind, which ties a subselect to the record being filtered. Key columns count a negative key
    // as empty (GROUP_ID also counts 0), and flags count 0 as empty.
    const char *column;
    const char *empty;
    const char *notEmpty;
};
// These entries are looked up before the award and type rules in emptyTest, so an entry here
// replaces the generic test for its column's type.
const EmptyForm kEmptyForms[] = {
    {"MEDIATYPE_ID", " (MEDIATYPE_ID < 0 or MEDIATYPE_ID is null)",
     " (MEDIATYPE_ID >= 0 and MEDIATYPE_ID is not null)"},
    {"COUNTRY_ID", " (COUNTRY_ID < 0 or COUNTRY_ID is null)", " (COUNTRY_ID >= 0 and COUNTRY_ID is not null)"},
    {"GENRE_ID", " not exists (select 1 from GENRE where GENRE.MOVIE_ID = %1.MOVIE_ID)",
     " exists (select 1 from GENRE where GENRE.MOVIE_ID = %1.MOVIE_ID)"},
    {"KEYWORD_ID", " not exists (select 1 from KEYWORD where KEYWORD.MOVIE_ID = %1.MOVIE_ID)",
     " exists (select 1 from KEYWORD where KEYWORD.MOVIE_ID = %1.MOVIE_ID)"},
    {"PERSON_ID", " not exists (select 1 from CASTCREW where CASTCREW.MOVIE_ID = %1.MOVIE_ID)",
     " exists (select 1 from CASTCREW where CASTCREW.MOVIE_ID = %1.MOVIE_ID)"},
    {"LANGUAGE_ID", " not exists (select 1 from LANGUAGE where LANGUAGE.MOVIE_ID = %1.MOVIE_ID)",
     " exists (select 1 from LANGUAGE where LANGUAGE.MOVIE_ID = %1.MOVIE_ID)"},
    {"ORIGINAL_LANGUAGE_ID", " (ORIGINAL_LANGUAGE_TEXT is null or ORIGINAL_LANGUAGE_TEXT = '')",
     " ORIGINAL_LANGUAGE_TEXT <> '' and ORIGINAL_LANGUAGE_TEXT is not null"},
    {"SUBTITLES", " not exists (select 1 from SUBTITLES where SUBTITLES.MOVIE_ID = %1.MOVIE_ID)",
     " exists (select 1 from SUBTITLES where SUBTITLES.MOVIE_ID = %1.MOVIE_ID)"},
    {"LENDTO", " (LEND_ID < 0 or LEND_ID is null)", " (LEND_ID >= 0 and LEND_ID is not null)"},
    {"CERTIFICATION_ID", " (CERTIFICATION_ID < 0 or CERTIFICATION_ID is null)",
     " (CERTIFICATION_ID >= 0 and CERTIFICATION_ID is not null)"},
    {"GROUP_ID", " (GROUP_ID <= 0 or GROUP_ID is null)", " (GROUP_ID > 0 and GROUP_ID is not null)"},
    {"CHARACTERNAME",
     " exists (select 1 from CASTCREW where CASTCREW.MOVIE_ID = %1.MOVIE_ID and (CHARACTERNAME = '' or CHARACTERNAME "
     "is null))",
     " exists (select 1 from CASTCREW where CASTCREW.MOVIE_ID = %1.MOVIE_ID and CHARACTERNAME <> '' and CHARACTERNAME "
     "is not null)"},
    {"TECHNICALDATA",
     " exists (select 1 from TECHNICALDATA where TECHNICALDATA.MOVIE_ID = %1.MOVIE_ID and (DATAVALUE = '' or DATAVALUE "
     "is null))",
     " exists (select 1 from TECHNICALDATA where TECHNICALDATA.MOVIE_ID = %1.MOVIE_ID and DATAVALUE <> '' and "
     "DATAVALUE is not null)"},
    {"FILMINGLOCATION",
     " exists (select 1 from FILMINGLOCATION where FILMINGLOCATION.MOVIE_ID = %1.MOVIE_ID and (NAME = '' or NAME is "
     "null))",
     " exists (select 1 from FILMINGLOCATION where FILMINGLOCATION.MOVIE_ID = %1.MOVIE_ID and NAME <> '' and NAME is "
     "not null)"},
    {"WATCHED", "(WATCHED = 0 or WATCHED is null)", "(WATCHED > 0 and WATCHED is not null)"},
    {"THREED_ENABLED", "(THREED_ENABLED = 0 or THREED_ENABLED is null)",
     "(THREED_ENABLED > 0 and THREED_ENABLED is not null)"},
    {"FOURK_ENABLED", "(FOURK_ENABLED = 0 or FOURK_ENABLED is null)",
     "(FOURK_ENABLED > 0 and FOURK_ENABLED is not null)"},
};
// clang-format on

// The award columns of a filter and the MOVIEAWARDS column each compares.
struct AwardColumn
{
    const char *column;
    // stored is the MOVIEAWARDS column compared; number means its empty value is 0 or null rather
    // than the empty text.
    const char *stored;
    bool number;
};
const AwardColumn kAwardColumns[] = {
    {"AWARDNAME", "NAME", false},
    {"CATEGORY", "CATEGORY", false},
    {"AWARDYEAR", "AWARDYEAR", true},
};

// The awards of the record of the outer table: the conditions on them follow, and ")".
QString awardsHead(ViewKind kind)
{
    // For persons, the head joins MOVIEAWARDS_PERSON to MOVIEAWARDS by movie and AUTOINDEX and
    // ends without "and", so person conditions bring their own leading " and ". The movie head
    // ends with "and ", so the first movie condition follows it directly.
    const QString outer = FactsOf(kind).table;
    if (kind == ViewKind::Persons)
        return QStringLiteral("exists (select 1 from MOVIEAWARDS_PERSON, MOVIEAWARDS where "
                              "MOVIEAWARDS_PERSON.PERSON_ID = ") +
               outer +
               QStringLiteral(".PERSON_ID and MOVIEAWARDS.MOVIE_ID = MOVIEAWARDS_PERSON.MOVIE_ID and "
                              "MOVIEAWARDS.AUTOINDEX = MOVIEAWARDS_PERSON.AUTOINDEX ");
    return QStringLiteral("exists (select 1 from MOVIEAWARDS where MOVIEAWARDS.MOVIE_ID = ") + outer +
           QStringLiteral(".MOVIE_ID and ");
}

// The match is exact and case-sensitive, so callers pass the upper-cased column. Returns the first
// matching entry, or nullptr when none matches.
template <typename Table, size_t N> const Table *findColumn(const Table (&table)[N], const QString &column)
{
    for (const Table &entry : table) {
        if (column == QLatin1String(entry.column))
            return &entry;
    }
    return nullptr;
}

bool isAwardColumn(const QString &column)
{
    // RESULT counts as an award column although kAwardColumns has no entry for it; its comparisons
    // are built separately in BuildSQLRow.
    return column == QLatin1String("RESULT") || findColumn(kAwardColumns, column);
}

bool isPattern(FilterOperator op)
{
    // Both operators become the SQL "like"; they differ only in the literal, through the contains
    // flag passed to SqlLikeLiteral.
    return op == FilterOperator::Contains || op == FilterOperator::Like;
}

// The empty test of a column; empty when the column has none.
QString emptyTest(const QString &col, FieldType type, bool notEmpty, ViewKind kind)
{
    const QString outer = FactsOf(kind).table;
    if (const EmptyForm *form = findColumn(kEmptyForms, col))
        return QString::fromLatin1(notEmpty ? form->notEmpty : form->empty).replace(QStringLiteral("%1"), outer);
    const QString exists = notEmpty ? QStringLiteral(" exists ") : QStringLiteral(" not exists ");
    if (col == QLatin1String("RESULT")) {
        if (kind == ViewKind::Persons)
            return exists + QStringLiteral("(select 1 from MOVIEAWARDS_PERSON where MOVIEAWARDS_PERSON.PERSON_ID = ") +
                   outer + QStringLiteral(".PERSON_ID)");
        return exists + QStringLiteral("(select 1 from MOVIEAWARDS where MOVIEAWARDS.MOVIE_ID = ") + outer +
               QStringLiteral(".MOVIE_ID)");
    }
    // An award name, category or year is empty for a record when none of its awards holds one.
    if (const AwardColumn *award = findColumn(kAwardColumns, col)) {
        const QString stored = QStringLiteral("MOVIEAWARDS.") + QString::fromLatin1(award->stored);
        const QString holds = award->number ? QStringLiteral("%1 > 0 and %1 is not null").arg(stored)
                                            : QStringLiteral("%1 <> '' and %1 is not null").arg(stored);
        // mid(7) drops the head's leading "exists " (seven characters) so that the chosen " exists
        // " or " not exists " takes its place, and persons add "and " because their head has none.
        // For a movie with outer table T, an empty AWARDNAME gives " not exists (select 1 from
        // MOVIEAWARDS where MOVIEAWARDS.MOVIE_ID = T.MOVIE_ID and MOVIEAWARDS.NAME <> '' and
        // MOVIEAWARDS.NAME is not null)".
        return exists + awardsHead(kind).mid(7) + (kind == ViewKind::Persons ? QStringLiteral("and ") : QString()) +
               holds + QLatin1Char(')');
    }
    switch (type) {
    case FieldType::Text:
        return notEmpty ? QStringLiteral(" %1 is not null and %1 <> ''").arg(col)
                        : QStringLiteral(" (%1 is null or %1 = '')").arg(col);
    case FieldType::Integer:
    case FieldType::Decimal:
        // A number column holds no text: 0 is its empty value, as the editor shows it.
        return notEmpty ? QStringLiteral(" %1 is not null and %1 > 0").arg(col)
                        : QStringLiteral(" (%1 is null or %1 = 0)").arg(col);
    case FieldType::Date:
        // The zero date, 1899-12-30 at any time, stands for an empty date.
        return notEmpty ? QStringLiteral(" %1 is not null and %1 >= '1899-12-31'").arg(col)
                        : QStringLiteral(" (%1 is null or %1 < '1899-12-31')").arg(col);
    // A relation column without a form of its own has no empty test; the empty result tells
    // BuildSQLRow to add nothing for the row.
    case FieldType::Relation:
        break;
    }
    return QString();
}

} // namespace

bool FilterRowSet::operator==(const FilterRowSet &other) const
{
    // Compares RowCount rows field by field, then the shared connective and the row limit.
    for (int i = 0; i < RowCount; ++i) {
        if (rows[i].field != other.rows[i].field || rows[i].op != other.rows[i].op ||
            rows[i].value != other.rows[i].value)
            return false;
    }
    return condition == other.condition && sqlLimit == other.sqlLimit;
}

bool IsYesNoColumn(const QString &column)
{
    return column == QLatin1String("WATCHED") || column == QLatin1String("THREED_ENABLED") ||
           column == QLatin1String("FOURK_ENABLED");
}

FilterRowSet &FilterRowSetOf(ViewKind kind)
{
    // Holds one set per view kind for the life of the program, shared by every caller; at() throws
    // if ViewKindIndex gives a position outside 0 to 2.
    static std::array<FilterRowSet, 3> sets;
    return sets.at(ViewKindIndex(kind));
}

bool FilterRowCounts(const FilterRow &row, int rowIndex)
{
    // A row without a field never counts. The first row counts even with an empty value and then
    // compares with the empty text; later rows need a value unless their operator is an empty
    // test.
    if (row.field.trimmed().isEmpty())
        return false;
    if (rowIndex == 0 || !row.value.isEmpty())
        return true;
    FilterOperator op;
    return ParseFilterOperator(row.op, &op) && (op == FilterOperator::IsEmpty || op == FilterOperator::IsNotEmpty);
}

FilterTranslator::FilterTranslator(BrowseSqlLines &sql, ViewKind kind)
    : m_sql(sql)
    , m_kind(kind)
    , m_accentInsensitive(ReadOptionBool(Option::AccentInsensitivity))
{}

bool FilterTranslator::refuse(const QString &refusal)
{
    // Keeps the message for refusal() and returns false, so a caller can refuse and return in one
    // statement.
    m_refusal = refusal;
    return false;
}

QString FilterTranslator::collation() const
{
    // The UNICODE_CI_AI collation compares without regard to case or accents; it goes inside the
    // lower(...) of text comparisons.
    return m_accentInsensitive ? QStringLiteral("COLLATE UNICODE_CI_AI") : QString();
}

bool FilterTranslator::leadingWord(const QString &connective, const QString &caption, QString *word)
{
    // The first condition of the statement always opens with "where", whatever connective the row
    // carries.
    if (m_sql.isFirstCondition()) {
        *word = QStringLiteral("where");
        return true;
    }
    // Without a connective the rows are joined as "and": all of them must hold.
    const QString joined = connective.trimmed().toLower();
    // The connective is compared in lower case, so "AND" is accepted; any other text is refused,
    // with the row's caption in the message.
    if (!joined.isEmpty() && joined != QLatin1String("and") && joined != QLatin1String("or"))
        return refuse(caption + QStringLiteral(": ") + GetTextWithArg(Txt::UnknownCondition, connective));
    *word = joined.isEmpty() ? QStringLiteral("and") : joined;
    return true;
}

void FilterTranslator::appendLine(const QString &line)
{
    QStringList lines = m_sql.lines();
    // While an order line is set, the condition goes in before the last line so that line stays at
    // the end; a statement of one line simply grows.
    if (lines.size() > 1 && !m_sql.orderLine().isEmpty())
        lines.insert(lines.size() - 1, line);
    else
        lines.append(line);
    m_sql.setLines(lines);
}

bool FilterTranslator::BuildSQLRow(const QString &tmpOperator, const QString &tmpValue, const QString &tmpField,
                                   const QString &tmpCondition, bool IncFieldNames)
{
    // Clears any earlier refusal, so refusal() after a successful call is empty.
    m_refusal.clear();
    // A row without a field adds nothing, and that is not a refusal.
    if (tmpField.trimmed().isEmpty())
        return true;
    // With IncFieldNames the field is already a column name; otherwise it is a caption mapped
    // through the catalogue. Upper-casing lets the upper-case names in the tables here match.
    const QString col = (IncFieldNames ? tmpField : ColumnOfField(tmpField, false)).trimmed().toUpper();
    // The field is refused here, before any of its text can reach the statement.
    if (!IsSqlColumnName(col))
        return refuse(GetTextWithArg(Txt::NotASearchableField, tmpField));
    // Refusals name the field by its caption even when the row gave a column.
    const QString caption = FieldOfColumn(col);
    FilterOperator op;
    if (!ParseFilterOperator(tmpOperator, &op))
        return refuse(caption + QStringLiteral(": ") + GetTextWithArg(Txt::UnknownOperator, tmpOperator));
    const FieldType type = FieldTypeOf(col);
    const bool pattern = isPattern(op);
    // Both pattern operators become SQL "like"; the comparing operators use their stored word, one
    // of =, <>, > and <.
    const QString sqlOp = pattern ? QStringLiteral("like") : OperatorWordOf(op);
    const QString coll = collation();

    if (op == FilterOperator::IsEmpty || op == FilterOperator::IsNotEmpty) {
        // An empty test needs no value. A column that has no test adds nothing and the call still
        // succeeds.
        const QString form = emptyTest(col, type, op == FilterOperator::IsNotEmpty, m_kind);
        if (form.isEmpty())
            return true;
        QString c;
        if (!leadingWord(tmpCondition, caption, &c))
            return false;
        appendLine(c + form);
        return true;
    }

    // The value as the column's type wants it; text values are lower-cased and quoted.
    const QString v = pattern ? SqlLikeLiteral(tmpValue, op == FilterOperator::Contains) : SqlTextLiteral(tmpValue);
    QString line;
    switch (type) {
    case FieldType::Text:
        line = QStringLiteral(" lower(") + col + QLatin1Char(' ') + coll + QStringLiteral(") ") + sqlOp +
               QLatin1Char(' ') + v;
        break;
    case FieldType::Integer:
    case FieldType::Decimal: {
        // Pattern operators are refused for number columns, and a value that SqlNumberLiteral
        // cannot read is refused through NotANumberRefusal.
        if (pattern)
            return refuse(GetTextWithArg(Txt::FieldOperatorRefused, caption));
        const std::optional<QString> number = SqlNumberLiteral(tmpValue);
        if (!number)
            return refuse(NotANumberRefusal(caption, tmpValue));
        line = QLatin1Char(' ') + col + QLatin1Char(' ') + sqlOp + QLatin1Char(' ') + *number;
        break;
    }
    case FieldType::Date: {
        // Like and contains match the date's text, as the engine writes it (YYYY-MM-DD).
        if (pattern) {
            line = QLatin1Char(' ') + col + QLatin1Char(' ') + sqlOp + QLatin1Char(' ') + v;
            break;
        }
        // Every other date comparison needs a value that SqlDateLiteral can read.
        const std::optional<QString> date = SqlDateLiteral(tmpValue);
        if (!date)
            return refuse(NotADateRefusal(caption, tmpValue));
        line = QLatin1Char(' ') + col + QLatin1Char(' ') + sqlOp + QLatin1Char(' ') + *date;
        break;
    }
    case FieldType::Relation: {
        // "<>" asks for the records that have no such name: "not in", compared with "=".
        const QString negation = op == FilterOperator::NotEqual ? QStringLiteral("not") : QString();
        // For example, "<>" on COUNTRY_ID becomes " COUNTRY_ID not in (select distinct COUNTRY_ID
        // from COUNTRYLIST where lower(NAME) = v)".
        const QString relationOp = op == FilterOperator::NotEqual ? QStringLiteral("=") : sqlOp;
        // Relations through a link table come first: a non-empty head from LinkedNamesHead is
        // completed with the operator, the value and ")".
        const QString linked = LinkedNamesHead(col, FactsOf(m_kind).table, coll);
        if (!linked.isEmpty()) {
            line = (negation.isEmpty() ? QStringLiteral(" ") : QStringLiteral(" not ")) + linked + relationOp +
                   QLatin1Char(' ') + v + QLatin1Char(')');
        } else if (const RelationForm *form = findColumn(kRelations, col)) {
            line = QString::fromLatin1(form->head) + negation + QString::fromLatin1(form->subselect) + relationOp +
                   QLatin1Char(' ') + v + QLatin1Char(')');
        } else if (col == QLatin1String("ORIGINAL_LANGUAGE_ID")) {
            line = QStringLiteral(" lower(ORIGINAL_LANGUAGE_TEXT ") + coll + QStringLiteral(") ") + sqlOp +
                   QLatin1Char(' ') + v;
        } else if (IsYesNoColumn(col)) {
            if (pattern)
                return refuse(GetTextWithArg(Txt::FieldOperatorRefused, caption));
            const std::optional<QString> number = SqlNumberLiteral(tmpValue);
            if (!number)
                return refuse(NotANumberRefusal(caption, tmpValue));
            // "= 1" matches only set flags, while "= 0" or any other number also takes records
            // whose flag is null. WATCHED with "> 0" gives " coalesce(WATCHED, 0) > 0".
            if (op == FilterOperator::Equal && number->toDouble() == 1)
                line = QLatin1Char(' ') + col + QLatin1Char(' ') + sqlOp + QLatin1Char(' ') + *number;
            else if (op == FilterOperator::Equal)
                line = QLatin1Char('(') + col + QLatin1Char(' ') + sqlOp + QLatin1Char(' ') + *number +
                       QStringLiteral(" or ") + col + QStringLiteral(" is null)");
            else
                // A missing flag counts as no (0) for every other comparison too.
                line =
                    QStringLiteral(" coalesce(") + col + QStringLiteral(", 0) ") + sqlOp + QLatin1Char(' ') + *number;
        } else if (isAwardColumn(col)) {
            // Media have no awards of their own: such rows add nothing to a media view.
            if (m_kind == ViewKind::Media)
                return true;
            QString part;
            if (col == QLatin1String("RESULT")) {
                // 0 any result, 1 won, 2 nominated; anything else counts as won.
                bool ok = false;
                const int result = tmpValue.trimmed().toInt(&ok);
                // "2" stays 2 and compares RESULT with 0, and "0" asks for any result. "x" or "5"
                // read as 1 and compare RESULT with 1.
                const int wanted = ok && (result == 0 || result == 2) ? result : 1;
                // Each person part brings its own " and ". For movies, the always-true "MOVIE_ID =
                // MOVIE_ID" fills the place of a condition when any result is wanted, because the
                // movie head already ends with "and ".
                if (m_kind == ViewKind::Persons)
                    part = wanted == 0 ? QString()
                                       : QStringLiteral(" and MOVIEAWARDS.RESULT ") + relationOp +
                                             (wanted == 1 ? QStringLiteral(" 1") : QStringLiteral(" 0"));
                else
                    part = wanted == 0 ? QStringLiteral(" MOVIE_ID = MOVIE_ID ")
                                       : QStringLiteral(" RESULT ") + relationOp +
                                             (wanted == 1 ? QStringLiteral(" 1 ") : QStringLiteral(" 0 "));
            } else {
                // The entry is there: isAwardColumn let col through and RESULT was handled above,
                // which leaves only the kAwardColumns columns.
                const QString column = QString::fromLatin1(findColumn(kAwardColumns, col)->stored);
                part = m_kind == ViewKind::Persons
                           ? QStringLiteral(" and lower(MOVIEAWARDS.") + column + QStringLiteral(") ")
                           : QStringLiteral(" lower(") + column + QStringLiteral(") ");
                part += relationOp + QLatin1Char(' ') + v;
            }
            // The first award row opens the subselect, and its "<>" puts "not" before exists.
            // Later award parts join the same subselect, with " and " between movie parts, so
            // every award condition must hold for one MOVIEAWARDS row.
            if (m_awards.isEmpty())
                m_awards = (negation.isEmpty() ? QString() : negation + QLatin1Char(' ')) + awardsHead(m_kind);
            else if (m_kind != ViewKind::Persons)
                m_awards += QStringLiteral(" and ");
            m_awards += part;
            // The row's connective is not used here; CloseAwardSubselect writes the gathered
            // conditions with the filter's connective.
            return true;
        } else {
            return true; // a relation without a form of its own adds nothing
        }
        break;
    }
    }
    // A search for a text reads only the rows the text index finds for it.
    if (pattern) {
        // Only columns of the view kind that have a text-index target are narrowed. The row
        // becomes " (narrowing and line)", so the like still decides the match.
        if (const std::optional<TextIndexTarget> target = TextIndexTargetOf(m_kind, col)) {
            const QString narrowing = TextIndexNarrowing(m_textIndex, *target, tmpValue, true);
            if (!narrowing.isEmpty())
                line = QStringLiteral(" (") + narrowing + QStringLiteral(" and") + line + QLatin1Char(')');
        }
    }
    QString c;
    if (!leadingWord(tmpCondition, caption, &c))
        return false;
    appendLine(c + line);
    return true;
}

bool FilterTranslator::CloseAwardSubselect(const QString &connective)
{
    // Nothing gathered means no award row was built, so nothing is written.
    if (m_awards.isEmpty())
        return true;
    QString c;
    // Text 1713 is the award name caption; it names the field if the connective is refused.
    if (!leadingWord(connective, GetText(1713), &c))
        return false;
    // The ")" closes the exists that awardsHead opened. Clearing m_awards makes a second call
    // write nothing.
    appendLine(c + QLatin1Char(' ') + m_awards + QLatin1Char(')'));
    m_awards.clear();
    return true;
}

bool ApplyFilterRows(BrowseSqlLines &sql, ViewKind kind, const FilterRowSet &filter, bool columnNames, QString *refusal,
                     FbConnection *textIndex)
{
    // The rows build into a copy, and sql is assigned only when every row and the award subselect
    // succeed, so a refusal leaves the caller's statement as it was.
    BrowseSqlLines built = sql;
    FilterTranslator translator(built, kind);
    translator.setTextIndex(textIndex);
    for (int i = 0; i < FilterRowSet::RowCount; ++i) {
        const FilterRow &row = filter.rows[i];
        // Rows are visited in order from 0 to RowCount - 1, each with the filter's single
        // connective.
        if (!FilterRowCounts(row, i))
            continue;
        // Stops at the first refusal; later rows are not checked.
        if (!translator.BuildSQLRow(row.op, row.value, row.field, filter.condition, columnNames)) {
            *refusal = translator.refusal();
            return false;
        }
    }
    if (!translator.CloseAwardSubselect(filter.condition)) {
        *refusal = translator.refusal();
        return false;
    }
    sql = built;
    return true;
}

bool CheckFilterRows(ViewKind kind, const FilterRowSet &filter, bool columnNames, QString *refusal)
{
    BrowseSqlLines sql;
    // Builds on the bare select of the kind, with an empty order and no text index, only to learn
    // whether the rows translate; the statement is then discarded.
    sql.reset(BaseSelectLine(kind), QString());
    return ApplyFilterRows(sql, kind, filter, columnNames, refusal);
}
