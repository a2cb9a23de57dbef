#include "views/Search.h"

#include "core/GlobalFunctions.h"
#include "database/RecordHelpers.h"
#include "views/SearchValues.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

struct BarField
{
    int text;
    const char *column;
};

// The query bar's fields per kind, as language texts and columns.
const QList<BarField> &barFields(ViewKind kind)
{
    static const QList<BarField> movies = {
        {21, "TITLE"},       {54, "ORIGTITLE"},    {53, "TAGLINE"},          {191, "PLOT"},     {162, "COMMENTS"},
        {50, "STUDIO"},      {187, "MOVIETIME"},   {177, "COUNTRY_ID"},      {220, "GENRE_ID"}, {115, "CAST"},
        {116, "CREDIT"},     {293, "LANGUAGE_ID"}, {35, "MEDIATYPE_ID"},     {382, "SEASON"},   {383, "SERIESNAME"},
        {186, "USERRATING"}, {169, "SEQNUMBER"},   {1403, "PRODUCTIONYEAR"}, {159, "LENDTO"},   {292, "PERSON_ID"},
        {1573, "DIRECTOR"},  {1490, "IMDBRATING"},
    };
    static const QList<BarField> media = {
        {184, "BUYPRICE"},    {170, "MEDIATIME"}, {49, "EDITION"}, {172, "REGIONCODE"},
        {51, "LOCATION"},     {52, "STATUS"},     {21, "TITLE"},   {171, "UPC"},
        {35, "MEDIATYPE_ID"}, {169, "SEQNUMBER"}, {159, "LENDTO"},
    };
    static const QList<BarField> persons = {{117, "NAME"}, {1429, "BIRTHYEAR"}, {1430, "BIO"}};
    switch (kind) {
    case ViewKind::Media:
        return media;
    case ViewKind::Persons:
        return persons;
    case ViewKind::Movies:
        break;
    }
    return movies;
}

QList<int> defaultBarTexts(ViewKind kind)
{
    switch (kind) {
    case ViewKind::Media:
        return {21, 35, 51};
    case ViewKind::Persons:
        return {117, 1429, 1430};
    case ViewKind::Movies:
        break;
    }
    return {21, 1403, 115};
}

QString barSection(ViewKind kind)
{
    return QStringLiteral("AdvFindBar\\") + DataSourceName(kind);
}

// A relation searched by the names of its lookup or detail rows: the part of the subselect before
// the negation word. coll goes into the person-name comparison.
QString relationHead(ViewKind kind, const QString &column, const QString &coll)
{
    if (column == QLatin1String("MEDIATYPE_ID"))
        return QStringLiteral("MEDIATYPE_ID in (select distinct MEDIATYPE_ID from MEDIATYPE where lower(NAME) ");
    if (column == QLatin1String("COUNTRY_ID"))
        return QStringLiteral("COUNTRY_ID in (select distinct COUNTRY_ID from COUNTRYLIST where lower(NAME) ");
    if (column == QLatin1String("LENDTO"))
        return QStringLiteral("LEND_ID in (select distinct LENDLIST.LEND_ID from LENDLIST where lower(LENDLIST.NAME) ");
    return LinkedNamesHead(column, FactsOf(kind).table, coll);
}

// A number field: the operator its first character chooses and the number of its digits.
bool numberCondition(const QString &column, const QString &caption, const QString &typed, QString *line,
                     QString *refusal)
{
    const QString text = typed.trimmed();
    QString op = QStringLiteral("=");
    if (text.startsWith(QLatin1Char('!')))
        op = QStringLiteral("<>");
    else if (text.startsWith(QLatin1Char('>')))
        op = QStringLiteral(">");
    else if (text.startsWith(QLatin1Char('<')))
        op = QStringLiteral("<");
    const QChar separator = QLocale().decimalPoint().at(0);
    QString digits;
    for (const QChar c : text) {
        if (c.isDigit() || c == separator)
            digits += c;
    }
    if (digits.isEmpty())
        digits = QStringLiteral("0");
    const std::optional<QString> number = SqlNumberLiteral(digits);
    if (!number) {
        *refusal = NotANumberRefusal(caption, typed);
        return false;
    }
    *line = column + QLatin1Char(' ') + op + QLatin1Char(' ') + *number;
    return true;
}

QString numberText(const QVariant &value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (value.isNull() || !ok || !std::isfinite(number))
        return QString();
    return QString::number(number, 'g', 15);
}

// "COLUMN = n", or "COLUMN is null" when the record has no number there.
QString equalsNumber(const QString &column, const QVariant &value)
{
    const QString number = numberText(value);
    return number.isEmpty() ? column + QStringLiteral(" is null") : column + QStringLiteral(" = ") + number;
}

} // namespace

QString SearchCollation(bool accentInsensitive)
{
    return accentInsensitive ? QStringLiteral("COLLATE UNICODE_CI_AI") : QString();
}

QStringList InstantSearchColumns(ViewKind kind)
{
    switch (kind) {
    case ViewKind::Media:
        return {QStringLiteral("TITLE")};
    case ViewKind::Persons:
        return {QStringLiteral("NAME"), QStringLiteral("BIRTHYEAR")};
    case ViewKind::Movies:
        break;
    }
    return {QStringLiteral("TITLE"), QStringLiteral("TAGLINE"), QStringLiteral("ORIGTITLE")};
}

QStringList InstantSearchConditions(ViewKind kind, const QString &text, bool accentInsensitive, FbConnection *textIndex)
{
    QStringList lines;
    if (text.trimmed().isEmpty())
        return lines;
    const QString pattern = SqlContainsLiteral(text);
    const QString coll = SearchCollation(accentInsensitive);
    const QStringList columns = InstantSearchColumns(kind);
    for (const QString &column : columns) {
        lines << (lines.isEmpty() ? QStringLiteral("where") : QStringLiteral("or")) + QStringLiteral(" lower(") +
                     column + QLatin1Char(' ') + coll + QStringLiteral(") like ") + pattern;
    }
    // Persons are also searched by birth year, which the index does not hold.
    const std::optional<TextIndexTarget> target = TextIndexTargetOf(kind, columns.constFirst());
    if (!target || columns.contains(QLatin1String("BIRTHYEAR")))
        return lines;
    const QString narrowing = TextIndexNarrowing(textIndex, *target, text, false);
    if (narrowing.isEmpty())
        return lines;
    lines.first().replace(0, 5, QStringLiteral("and ("));
    lines.last() += QLatin1Char(')');
    lines.prepend(QStringLiteral("where ") + narrowing);
    return lines;
}

QStringList NarrowedByInstantSearch(const QStringList &lines, ViewKind kind, const QString &text,
                                    bool accentInsensitive)
{
    const QStringList search = InstantSearchConditions(kind, text, accentInsensitive);
    if (search.isEmpty() || lines.isEmpty())
        return lines;
    const bool hasOrder = IsOrderLine(lines.constLast());
    QStringList conditions = lines.mid(1, lines.size() - 1 - (hasOrder ? 1 : 0));
    QStringList narrowed{lines.constFirst()};
    // Each set in parentheses, so that an "or" of either cannot take in the other.
    static const QRegularExpression leadingWhere(QStringLiteral("^\\s*where\\s"),
                                                 QRegularExpression::CaseInsensitiveOption);
    const auto enclosed = [](QStringList set, const QString &connective) {
        set.first() = connective + QStringLiteral(" (") + set.first().remove(leadingWhere);
        set.last() += QLatin1Char(')');
        return set;
    };
    if (!conditions.isEmpty())
        narrowed << enclosed(conditions, QStringLiteral("where"));
    narrowed << enclosed(search, conditions.isEmpty() ? QStringLiteral("where") : QStringLiteral("and"));
    if (hasOrder)
        narrowed << lines.constLast();
    return narrowed;
}

QStringList QuickFilterConditions(ViewKind kind, const QString &key, bool accentInsensitive)
{
    const QString column = kind == ViewKind::Persons ? QStringLiteral("NAME") : QStringLiteral("TITLESORT");
    QStringList lines;
    if (key == QLatin1String("#")) {
        for (const char digit : QByteArrayLiteral("1234567890")) {
            lines << (lines.isEmpty() ? QStringLiteral("where") : QStringLiteral("or")) + QStringLiteral(" lower(") +
                         column + QStringLiteral(") like '") + QLatin1Char(digit) + QStringLiteral("%' ");
        }
    } else if (!key.isEmpty() && key != QLatin1String("*")) {
        lines << QStringLiteral("where lower(") + column + QLatin1Char(' ') + SearchCollation(accentInsensitive) +
                     QStringLiteral(") like ") + SqlStartsWithLiteral(key.left(1));
    }
    return lines;
}

QStringList QueryBarCaptions(ViewKind kind)
{
    QStringList captions;
    for (const BarField &field : barFields(kind))
        captions << GetText(field.text);
    if (kind != ViewKind::Persons)
        std::sort(captions.begin(), captions.end(),
                  [](const QString &a, const QString &b) { return a.localeAwareCompare(b) < 0; });
    return captions;
}

QString QueryBarColumn(ViewKind kind, const QString &caption)
{
    QString plain = caption;
    plain.remove(QLatin1Char('&'));
    for (const BarField &field : barFields(kind)) {
        if (GetText(field.text) == plain)
            return QLatin1String(field.column);
    }
    return QString();
}

QStringList StoredQueryBarCaptions(ViewKind kind)
{
    const QList<int> defaults = defaultBarTexts(kind);
    QStringList captions;
    for (int i = 0; i < 3; ++i) {
        const QString fallback = GetText(defaults.at(i));
        if (kind == ViewKind::Persons) {
            captions << fallback;
            continue;
        }
        const QString stored =
            ReadSettingString(QStringLiteral("Default") + QString::number(i + 1), barSection(kind), fallback);
        captions << (QueryBarColumn(kind, stored).isEmpty() ? fallback : stored);
    }
    return captions;
}

void StoreQueryBarCaptions(ViewKind kind, const QStringList &captions)
{
    if (kind == ViewKind::Persons)
        return;
    // Stored at every change of view: a write rewrites the whole settings file and waits for the
    // disk, so only a caption that changed is written.
    for (int i = 0; i < 3 && i < captions.size(); ++i) {
        const QString name = QStringLiteral("Default") + QString::number(i + 1);
        if (ReadSettingString(name, barSection(kind)) != captions.at(i))
            WriteSettingString(name, barSection(kind), captions.at(i));
    }
}

bool QueryBarKeyAccepted(FieldType type, QChar key, QChar decimalSeparator)
{
    if (type != FieldType::Integer && type != FieldType::Decimal)
        return true;
    if (key.isDigit() || key == QLatin1Char('<') || key == QLatin1Char('>') || key == QLatin1Char('!') ||
        key == QLatin1Char('\b'))
        return true;
    return type == FieldType::Decimal && key == decimalSeparator;
}

bool QueryBarBlank(const QList<QueryBarEntry> &entries)
{
    return std::all_of(entries.begin(), entries.end(),
                       [](const QueryBarEntry &entry) { return entry.text.trimmed().isEmpty(); });
}

bool QueryBarConditions(ViewKind kind, const QList<QueryBarEntry> &entries, bool accentInsensitive, QStringList *lines,
                        QString *refusal, FbConnection *textIndex)
{
    QStringList result;
    const QString coll = SearchCollation(accentInsensitive);
    for (const QueryBarEntry &entry : entries) {
        if (entry.text.trimmed().isEmpty())
            continue;
        const QString column = QueryBarColumn(kind, entry.caption);
        if (column.isEmpty() || !IsSqlColumnName(column)) {
            *refusal = entry.caption;
            return false;
        }
        const FieldType type = FieldTypeOf(column);
        QString condition;
        if (type == FieldType::Integer || type == FieldType::Decimal) {
            if (!numberCondition(column, entry.caption, entry.text, &condition, refusal))
                return false;
        } else {
            QString text = entry.text;
            QString negation;
            if (text.startsWith(QLatin1Char('!'))) {
                text.remove(0, 1);
                negation = QStringLiteral("not");
            }
            const QString pattern = SqlContainsLiteral(text);
            if (type == FieldType::Relation) {
                const QString head = relationHead(kind, column, coll);
                if (head.isEmpty()) {
                    *refusal = entry.caption;
                    return false;
                }
                condition = head + negation + QStringLiteral(" like ") + pattern + QLatin1Char(')');
            } else {
                condition = QStringLiteral("lower(") + column + QLatin1Char(' ') + coll + QStringLiteral(") ") +
                            negation + QStringLiteral(" like ") + pattern;
            }
            const std::optional<TextIndexTarget> target = TextIndexTargetOf(kind, column);
            if (target && negation.isEmpty()) {
                const QString narrowing = TextIndexNarrowing(textIndex, *target, text, false);
                if (!narrowing.isEmpty())
                    condition = narrowing + QStringLiteral(" and ") + condition;
            }
        }
        result << (result.isEmpty() ? QStringLiteral("where") : QStringLiteral("and")) << condition;
    }
    *lines = result;
    return true;
}

std::optional<FindAllSearch> FindAllSearchOfItem(int item)
{
    if (item < 0 || item > int(FindAllSearch::WithoutImdb))
        return std::nullopt;
    return FindAllSearch(item);
}

bool FindAllOffered(FindAllSearch search, ViewKind kind)
{
    switch (search) {
    case FindAllSearch::SameMedia:
    case FindAllSearch::SameLocation:
    case FindAllSearch::SameSeries:
        return kind == ViewKind::Movies || kind == ViewKind::Media;
    case FindAllSearch::SameRegionCode:
    case FindAllSearch::SameStatus:
        return kind == ViewKind::Media;
    default:
        return kind == ViewKind::Movies;
    }
}

namespace {

// "MOVIE_ID in (…) or MOVIE_ID in (…)": the engine takes at most 1500 values in one list.
QString movieIdsCondition(const QList<double> &movieIds)
{
    constexpr qsizetype kListLimit = 1500;
    QStringList lists;
    for (qsizetype from = 0; from < movieIds.size(); from += kListLimit) {
        QStringList keys;
        for (const double id : movieIds.mid(from, kListLimit))
            keys << SqlKey(id);
        lists << QStringLiteral("MOVIE_ID in (") + keys.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return lists.join(QStringLiteral(" or "));
}

} // namespace

std::optional<QString> FindAllSelectLine(FindAllSearch search, ViewKind kind,
                                         const std::function<QVariant(const QString &field)> &valueOf,
                                         const QString &linkText, const QList<double> &sameTitleAndYear)
{
    if (!FindAllOffered(search, kind))
        return std::nullopt;
    const QString movies = QStringLiteral(" select * from MOVIE_EXTENDED_VIEW where ");
    const QString table = QStringLiteral(" select * from ") +
                          (kind == ViewKind::Media ? QStringLiteral("MEDIA") : QStringLiteral("MOVIE_EXTENDED_VIEW")) +
                          QStringLiteral(" where ");
    const auto value = [&](const char *field) { return valueOf(QLatin1String(field)); };
    const auto lowerText = [&](const char *field) { return SqlTextLiteral(value(field).toString()); };
    const auto movieId = [&] {
        const QString id = numberText(value("MOVIE_ID"));
        return id.isEmpty() ? QStringLiteral("-1") : id;
    };
    switch (search) {
    case FindAllSearch::SameGenres:
        // A movie that shares two genres is listed once, not once per shared genre.
        return movies +
               QStringLiteral("MOVIE_ID in (select GENRE.MOVIE_ID from GENRE where GENRE.GENRE_ID in "
                              "(select GENRE_ID from GENRE where MOVIE_ID = ") +
               movieId() + QStringLiteral("))");
    case FindAllSearch::SameDirectors:
        return movies +
               QStringLiteral("MOVIE_ID in (select CASTCREW.MOVIE_ID from CASTCREW where CASTCREW.ROLE_ID = 1 "
                              "and CASTCREW.PERSON_ID in (select PERSON_ID from CASTCREW where ROLE_ID = 1 "
                              "and MOVIE_ID = ") +
               movieId() + QStringLiteral("))");
    case FindAllSearch::SameYear:
        return movies + QStringLiteral("PRODUCTIONYEAR = ") + QuotedStr(value("PRODUCTIONYEAR").toString());
    case FindAllSearch::SameUserRating:
        return movies + equalsNumber(QStringLiteral("USERRATING"), value("USERRATING"));
    case FindAllSearch::SameStudio:
        return movies + QStringLiteral("lower(STUDIO) = ") + lowerText("STUDIO");
    case FindAllSearch::SameLength: {
        const double minutes = value("MOVIETIME").toDouble();
        return movies + QStringLiteral("MOVIETIME between ") + QString::number(minutes - 5, 'g', 15) +
               QStringLiteral(" and ") + QString::number(minutes + 5, 'g', 15);
    }
    case FindAllSearch::SameMedia:
        return table + equalsNumber(QStringLiteral("MEDIATYPE_ID"), value("MEDIATYPE_ID"));
    case FindAllSearch::SameRegionCode:
        return table + equalsNumber(QStringLiteral("REGIONCODE"), value("REGIONCODE"));
    case FindAllSearch::SameLocation:
        return table + QStringLiteral("lower(LOCATION) = ") + lowerText("LOCATION");
    case FindAllSearch::SameStatus:
        return table + QStringLiteral("lower(STATUS) = ") + lowerText("STATUS");
    case FindAllSearch::FailedAutoUpdate:
        return table + QStringLiteral("HTTPERROR = 1");
    case FindAllSearch::WithImdb:
        return table + QStringLiteral("IMDBID > 0");
    case FindAllSearch::WithoutImdb:
        return table + QStringLiteral("IMDBID is Null or IMDBID = 0");
    case FindAllSearch::Duplicates: {
        // 0 means "no IMDb number", not a title shared by every movie without one; such movies are
        // found by their title and year.
        QString condition = QStringLiteral("IMDBID in ( select IMDBID from MOVIE where IMDBID > 0 group by IMDBID "
                                           "having count (*) > 1 )");
        if (!sameTitleAndYear.isEmpty())
            condition += QStringLiteral(" or ") + movieIdsCondition(sameTitleAndYear);
        return movies + QLatin1Char('(') + condition + QLatin1Char(')');
    }
    case FindAllSearch::SameGroup:
        return movies + equalsNumber(QStringLiteral("GROUP_ID"), value("GROUP_ID"));
    case FindAllSearch::SameSeries:
        if (kind == ViewKind::Media) {
            // A medium with two movies of the series is listed once.
            return QStringLiteral(
                       " select * from MEDIA where MEDIA_ID in (select MEDIA_ID from MOVIE where SERIESNAME = ") +
                   QuotedStr(linkText) + QLatin1Char(')');
        }
        return table + QStringLiteral("SERIESNAME = ") + QuotedStr(linkText);
    }
    return std::nullopt;
}

void RebuildSearchSql(BrowseSqlLines &sql, const QString &selectLine, const QStringList &conditions)
{
    const QString orderLine = sql.beginRebuild(selectLine);
    for (const QString &line : conditions)
        sql.append(line);
    sql.endRebuild(orderLine);
}
