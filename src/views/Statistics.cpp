/*
 * Describes a fixed set of collection statistics, builds and runs the SQL for each one, and keeps
 * each statistic's chart settings. Every statistic is a StatisticFacts row whose kind selects one
 * of four query builders. All four queries return a value column F1 and a count column CF, which
 * CountStatistic reads into StatisticRow values. StatisticToOpen picks the starting statistic,
 * running queries one after another when no stored caption matches. Chart settings share one
 * settings section, each key prefixed by the statistic's keyWord, and ChartRows and ItemsPerPage
 * shape the rows for display.
 */
#include "views/Statistics.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "database/FbConnection.h"
#include "database/FbQuery.h"
#include "views/FieldCatalogue.h"

#include <algorithm>

namespace {

// Shared by all statistics; keys such as "STUDIO DiagramType" keep them apart.
const QString DiagramsSection = QStringLiteral("Statistics\\Diagrams");

// The person lookup keeps only this many names, the most counted ones.
constexpr int PersonStatisticRows = 100;

QList<StatisticFacts> buildStatistics()
{
    using K = StatisticKind;
    // Each row gives, in order: caption text, settings key word, kind, counted column, table, link
    // table, id column, counted link column and first-rows limit. The month count's row names
    // BUYDATE and MEDIA, but monthCountSql does not read them.
    return {
        {Txt::StudioCaption, "STUDIO", K::ValueCount, "STUDIO", "MOVIE", nullptr, nullptr, nullptr, 0},
        {Txt::GenreCaption, "GENRE_ID", K::LookupCount, nullptr, "GENRELIST", "GENRE", "GENRE_ID", "MOVIE_ID", 0},
        {Txt::LanguageCaption, "LANGUAGE_ID", K::LookupCount, nullptr, "LANGUAGELIST", "LANGUAGE", "LANGUAGE_ID",
         "MOVIE_ID", 0},
        {Txt::PersonCaption, "PERSON_ID", K::LookupCount, nullptr, "PERSON", "CASTCREW", "PERSON_ID", "PERSON_ID",
         PersonStatisticRows},
        {Txt::ReleaseYearCaption, "RELEASEDATE", K::YearCount, "RELEASEDATE", "MOVIE", nullptr, nullptr, nullptr, 0},
        {Txt::TheatreYearCaption, "THEATERDATE", K::YearCount, "THEATERDATE", "MOVIE", nullptr, nullptr, nullptr, 0},
        {Txt::ProductionYearCaption, "PRODUCTIONYEAR", K::ValueCount, "PRODUCTIONYEAR", "MOVIE", nullptr, nullptr,
         nullptr, 0},
        {Txt::FileFormatCaption, "FILE_FORMAT", K::ValueCount, "FILE_FORMAT", "MOVIE", nullptr, nullptr, nullptr, 0},
        {Txt::KeywordsCaption, "KEYWORD_ID", K::LookupCount, nullptr, "KEYWORDLIST", "KEYWORD", "KEYWORD_ID",
         "MOVIE_ID", 0},
        {Txt::RegionCode, "REGIONCODE", K::ValueCount, "REGIONCODE", "MEDIA", nullptr, nullptr, nullptr, 0},
        {Txt::LocationCaption, "LOCATION", K::ValueCount, "LOCATION", "MEDIA", nullptr, nullptr, nullptr, 0},
        {Txt::StatusCaption, "STATUS", K::ValueCount, "STATUS", "MEDIA", nullptr, nullptr, nullptr, 0},
        {Txt::MediaType, "MEDIATYPE_TEXT", K::ValueCount, "MEDIATYPE_TEXT", "MOVIE_EXTENDED_VIEW", nullptr, nullptr,
         nullptr, 0},
        {Txt::PurchaseDateCaption, "BUYMONTH", K::MonthCount, "BUYDATE", "MEDIA", nullptr, nullptr, nullptr, 0},
    };
}

QString valueCountSql(const StatisticFacts &s, bool excludeEmpties)
{
    const QString c = QLatin1String(s.column);
    QString where;
    // FieldTypeOf decides whether empty means 0 or ''. Example for STUDIO: "select STUDIO as F1,
    // COUNT(STUDIO) AS CF from MOVIE where STUDIO <> '' and STUDIO is not null group by STUDIO …".
    if (excludeEmpties) {
        where = FieldTypeOf(c) == FieldType::Integer ? QStringLiteral(" where %1 <> 0 and %1 is not null ").arg(c)
                                                     : QStringLiteral(" where %1 <> '' and %1 is not null ").arg(c);
    }
    // COUNT of a column skips nulls, so a group of null values counts 0 and the having clause
    // drops it even without the where clause. Empty strings and zeros stay in unless excluded.
    return QStringLiteral("select %1 as F1, COUNT(%1) AS CF from %2%3 group by %1 having COUNT(%1) >= 1")
        .arg(c, QLatin1String(s.table), where);
}

QString yearCountSql(const StatisticFacts &s)
{
    // Dates on or before 1900-01-01 are left out, and the years come out in ascending order.
    return QStringLiteral("select extract(YEAR from %1) as F1, COUNT(%1) AS CF from %2 where %1 > '1900-01-01' "
                          "group by F1 having COUNT(%1) >= 1 order by F1")
        .arg(QLatin1String(s.column), QLatin1String(s.table));
}

QString monthCountSql()
{
    // Builds a year-month value with the month padded to two digits, so that text order matches
    // time order. A purchase in March 2021 gives month 3, one character long, so "0" is prepended
    // and F1 is "2021-03".
    return QStringList{QStringLiteral("select extract(year from BUYDATE)||'-'||"),
                       QStringLiteral("case when char_length(extract(month from BUYDATE))=1 then '0'||"),
                       QStringLiteral("extract(month from BUYDATE) else extract(month from BUYDATE) end as F1"),
                       QStringLiteral(", COUNT(BUYDATE) AS CF from MEDIA where BUYDATE > '1900-01-01' group by F1 "
                                      "having COUNT(BUYDATE) >= 1 order by F1")}
        .join(QLatin1Char('\n'));
}

QString lookupCountSql(const StatisticFacts &s)
{
    const QString l = QLatin1String(s.table);
    const QString k = QLatin1String(s.linkTable);
    const QString i = QLatin1String(s.idColumn);
    const QString n = QLatin1String(s.countedColumn);
    QStringList lines{QStringLiteral("select ")};
    // Only a limited lookup gets FIRST and, further down, an order by count, so the limit keeps
    // the most counted names; an unlimited lookup has no order clause.
    if (s.firstRows > 0)
        lines << QStringLiteral("FIRST %1 ").arg(s.firstRows);
    // Example for genres: GENRELIST.NAME as F1 and COUNT(GENRE.MOVIE_ID) as CF, from GENRE joined
    // to GENRELIST on GENRE_ID, grouped by GENRELIST.NAME.
    lines << l + QStringLiteral(".NAME as F1,") << QStringLiteral("COUNT(%1.%2) AS CF").arg(k, n)
          << QStringLiteral("from") << k + QLatin1Char(',') << l << QStringLiteral("where")
          << QStringLiteral("%1.%2 = %3.%2").arg(l, i, k) << QStringLiteral("group by") << l + QStringLiteral(".NAME")
          << QStringLiteral("having") << QStringLiteral("COUNT(%1.%2) >= 1 ").arg(k, n);
    if (s.firstRows > 0)
        lines << QStringLiteral("order by CF desc");
    return lines.join(QLatin1Char('\n'));
}

QString keyed(const StatisticFacts &s, const char *value)
{
    // The value carries its own leading blank: "STUDIO" and " MaxItems" give "STUDIO MaxItems".
    return QLatin1String(s.keyWord) + QLatin1String(value);
}

} // namespace

const QList<StatisticFacts> &AllStatistics()
{
    // Built once on first use, so the references handed out stay valid for the rest of the run.
    static const QList<StatisticFacts> statistics = buildStatistics();
    return statistics;
}

QString StatisticCaption(const StatisticFacts &statistic)
{
    return GetText(statistic.captionText);
}

const StatisticFacts &StatisticOfCaption(const QString &caption)
{
    for (const StatisticFacts &statistic : AllStatistics()) {
        // Compares with the caption in the current language, so a caption stored under another
        // language matches nothing and falls back to the first statistic.
        if (StatisticCaption(statistic) == caption)
            return statistic;
    }
    return AllStatistics().constFirst();
}

bool StatisticCanExcludeEmpties(const StatisticFacts &statistic)
{
    // Only value counts build a where clause from excludeEmpties; the other builders ignore it.
    return statistic.kind == StatisticKind::ValueCount;
}

QString StatisticSql(const StatisticFacts &statistic, bool excludeEmpties)
{
    switch (statistic.kind) {
    case StatisticKind::ValueCount:
        return valueCountSql(statistic, excludeEmpties);
    case StatisticKind::YearCount:
        return yearCountSql(statistic);
    case StatisticKind::MonthCount:
        return monthCountSql();
    case StatisticKind::LookupCount:
        return lookupCountSql(statistic);
    }
    // Reached only for a kind outside the enumeration.
    return QString();
}

QList<StatisticRow> CountStatistic(FbConnection &db, const StatisticFacts &statistic, bool excludeEmpties,
                                   QString *error)
{
    QList<StatisticRow> rows;
    try {
        FbQuery query(db);
        query.setSql(StatisticSql(statistic, excludeEmpties));
        query.open();
        while (query.next()) {
            // A null value becomes an empty string, and every other value is trimmed.
            const QVariant value = query.value(QStringLiteral("F1"));
            rows.append(
                {value.isNull() ? QString() : value.toString().trimmed(), query.value(QStringLiteral("CF")).toInt()});
        }
    } catch (const FbError &e) {
        // On an engine error the rows read so far are dropped and an empty list is returned; the
        // message is passed out only when error is given.
        if (error)
            *error = e.message();
        return {};
    }
    return rows;
}

bool CountsAValue(const QList<StatisticRow> &rows)
{
    // A row with an empty value or a zero count does not qualify, so a result made only of the
    // blank group counts as nothing.
    return std::any_of(rows.cbegin(), rows.cend(),
                       [](const StatisticRow &row) { return row.count > 0 && !row.value.isEmpty(); });
}

const StatisticFacts &StatisticToOpen(FbConnection &db, const QString &storedCaption)
{
    const QList<StatisticFacts> &statistics = AllStatistics();
    // An empty stored caption skips this first pass.
    for (const StatisticFacts &statistic : statistics) {
        if (!storedCaption.isEmpty() && StatisticCaption(statistic) == storedCaption)
            return statistic;
    }
    // May run every statistic's query in turn; a query that fails returns no rows and so is passed
    // over.
    for (const StatisticFacts &statistic : statistics) {
        if (CountsAValue(CountStatistic(db, statistic, false)))
            return statistic;
    }
    return statistics.constFirst();
}

ChartSettings ReadChartSettings(const StatisticFacts &statistic)
{
    const ChartSettings defaults;
    ChartSettings settings;
    const int type = ReadSettingInteger(keyed(statistic, " DiagramType"), DiagramsSection, 0);
    // A stored number outside 0 to Pie falls back to Bar.
    settings.diagramType = type >= 0 && type <= int(DiagramType::Pie) ? DiagramType(type) : DiagramType::Bar;
    // Defaults to sorted by count when the key is missing.
    settings.sortedByCount =
        ReadSettingBool(keyed(statistic, " SortedByCount"), DiagramsSection, defaults.sortedByCount);
    settings.excludeEmpties = ReadSettingBool(keyed(statistic, " ExcludeEmpties"), DiagramsSection, false);
    // The position is clamped to the three entries of the items-per-page list.
    settings.maxItems = std::clamp(ReadSettingInteger(keyed(statistic, " MaxItems"), DiagramsSection, 0), 0, 2);
    return settings;
}

void WriteChartSettings(const StatisticFacts &statistic, const ChartSettings &settings)
{
    WriteSettingInteger(keyed(statistic, " DiagramType"), DiagramsSection, int(settings.diagramType));
    WriteSettingBool(keyed(statistic, " SortedByCount"), DiagramsSection, settings.sortedByCount);
    WriteSettingBool(keyed(statistic, " ExcludeEmpties"), DiagramsSection, settings.excludeEmpties);
    WriteSettingInteger(keyed(statistic, " MaxItems"), DiagramsSection, settings.maxItems);
}

QString ReadDefaultStatistic()
{
    return ReadSettingString(QStringLiteral("Default Statistic"), QStringLiteral("Statistics\\Default"));
}

void WriteDefaultStatistic(const QString &caption)
{
    WriteSettingString(QStringLiteral("Default Statistic"), QStringLiteral("Statistics\\Default"), caption);
}

int ItemsPerPage(int position)
{
    // Example: position 1 gives 10 items per page and 2 gives 25, while 0 or any other number
    // gives 0, meaning all.
    switch (position) {
    case 1:
        return 10;
    case 2:
        return 25;
    default:
        return 0;
    }
}

QList<StatisticRow> ChartRows(const QList<StatisticRow> &rows, bool sortedByCount)
{
    QList<StatisticRow> chart = rows;
    if (sortedByCount) {
        // Stable, so rows of equal count keep their query order; the caller's list is left
        // untouched because the sort works on a copy.
        std::stable_sort(chart.begin(), chart.end(),
                         [](const StatisticRow &a, const StatisticRow &b) { return a.count > b.count; });
    }
    return chart;
}
