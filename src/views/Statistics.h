#pragma once

#include <QList>
#include <QString>

class FbConnection;

// The statistics of a collection: counts of the movies or media by one property at a time, each
// kept with its own chart settings.

enum class StatisticKind {
    ValueCount,  // the values of a column
    YearCount,   // the years of a date column
    MonthCount,  // the purchase months
    LookupCount, // the names of a lookup list through its link table
};

struct StatisticFacts
{
    int captionText;     // the language text of its caption
    const char *keyWord; // the word its chart settings are kept under
    StatisticKind kind;
    const char *column; // value and year counts: the counted column
    const char *table;  // value and year counts: the table; lookups: the lookup list
    const char *linkTable;
    const char *idColumn;
    const char *countedColumn;
    int firstRows; // lookups: the most counted so many, by count; 0 for all
};

// The statistics in the order the list offers them.
const QList<StatisticFacts> &AllStatistics();
// The statistic of a caption in the current language; the first when none has it.
const StatisticFacts &StatisticOfCaption(const QString &caption);
QString StatisticCaption(const StatisticFacts &statistic);

// The query of a statistic: its two columns are F1 (the value) and CF (the count). Empty values
// are left out when excludeEmpties is set; only value counts have them.
QString StatisticSql(const StatisticFacts &statistic, bool excludeEmpties);
bool StatisticCanExcludeEmpties(const StatisticFacts &statistic);

struct StatisticRow
{
    QString value;
    int count = 0;
};
// Runs the query; an empty list with *error set when the engine refuses it.
QList<StatisticRow> CountStatistic(FbConnection &db, const StatisticFacts &statistic, bool excludeEmpties,
                                   QString *error = nullptr);
// Whether the rows count at least one value that is not empty.
bool CountsAValue(const QList<StatisticRow> &rows);
// The statistic the window opens on: the one of storedCaption (the statistic shown last) when it is
// offered; otherwise the first that counts a value in this collection, so that a collection whose
// movies name no studio does not open on one blank bar; the first of all when none does.
const StatisticFacts &StatisticToOpen(FbConnection &db, const QString &storedCaption);

// The chart types in their stored numbers.
enum class DiagramType { Bar = 0, Area = 1, Column = 2, Line = 3, Pie = 4 };

// What the chart of a statistic keeps in "Statistics\Diagrams". A chart is sorted by count until
// the user unticks it, so that bars read from the largest down.
struct ChartSettings
{
    DiagramType diagramType = DiagramType::Bar;
    bool sortedByCount = true;
    bool excludeEmpties = false;
    // The position in the items-per-page list: 0 all, 1 ten, 2 twenty-five.
    int maxItems = 0;
};
ChartSettings ReadChartSettings(const StatisticFacts &statistic);
void WriteChartSettings(const StatisticFacts &statistic, const ChartSettings &settings);
// The caption of the statistic shown last ("Default Statistic").
QString ReadDefaultStatistic();
void WriteDefaultStatistic(const QString &caption);

// The categories a chart page shows for a position in the items-per-page list; 0 for all.
int ItemsPerPage(int position);
// The rows as the chart shows them: by count, most first, when sorted, otherwise as counted.
QList<StatisticRow> ChartRows(const QList<StatisticRow> &rows, bool sortedByCount);
