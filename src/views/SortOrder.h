#pragma once

#include "views/ViewKind.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class BrowseQuery;

// Sorting lists by SQL: the fields a list can be sorted by, the sort dialog's five levels with their
// stored choices, the order line they give, and the order line a column header click gives in the
// optimized data mode. Every SQL sort replaces only the order line of a list's SQL, so a sort
// survives every search and filter and the reverse.

// A field the sort dialog offers: its caption and the column the order line names for it (the sort
// form of a title, the wish list's own spellings).
struct SortField
{
    QString caption;
    QString column;
};
using SortFieldList = QList<SortField>;

// The lists the sort dialog serves, each with its own fields.
enum class SortContent {
    Movies,   // the movies view and the movie report pipelines
    Media,    // the media view and the media report pipeline
    Persons,  // the persons view
    Loans,    // the loan manager
    WishList, // the wish list
};

// The fields of a content, the default field (level 1 when nothing is stored) first.
SortFieldList SortFieldsOf(SortContent content);
// The content the view manager shows for a view kind.
SortContent SortContentOf(ViewKind kind);

// One sort level: a column and its direction.
struct SortLevel
{
    QString column;
    bool descending = false;
};

// "TITLESORT ASC": the form user views store a level in.
QString SortLevelText(const SortLevel &level);
// A stored level text: the column is the text before its first blank, descending when it holds
// " DESC". None for an empty text.
std::optional<SortLevel> SortLevelFromText(const QString &text);
// "order by " + the levels joined by ", "; empty without levels.
QString OrderLineOf(const QList<SortLevel> &levels);

// Sorts a browse query by an order line: the line replaces the query's order line (or is appended
// when it has none) and the query opens again. Throws FbError when the engine rejects it; the query
// is closed then.
void ApplyOrderLine(BrowseQuery &query, const QString &orderLine);

// The settings section a list's sort choices are stored under: "Sort\" + its data source name.
QString SortSettingsSection(const QString &dataSourceName);

// The choices of the sort dialog: five levels, each a position in its list of fields and a
// direction. The fields are listed in alphabetical order of their captions; level 1 offers the
// fields only, levels 2 to 5 the same behind a "(none)" entry at position 0, which leaves the level
// unused. A level is open only while the level before it has a field (the cascade); a level that
// closes falls back to "(none)", ascending.
class SortChoices
{
public:
    static constexpr int LevelCount = 5;

    // The fields as the caller offers them; the first is the default of level 1.
    explicit SortChoices(const SortFieldList &fields);

    // The fields in the order the lists show them.
    const SortFieldList &fields() const { return m_fields; }
    // The entries of a level's list (0-based level): the captions, behind "(none)" from level 2 on.
    QStringList entries(int level) const;

    int position(int level) const { return m_position.at(level); }
    // Chooses an entry of a level's list; a position outside the list leaves the level as it was.
    // Runs the cascade.
    void setPosition(int level, int position);
    bool descending(int level) const { return m_descending.at(level); }
    // A level without a field stays ascending.
    void setDescending(int level, bool descending);

    // The field a level has chosen; none for "(none)".
    std::optional<SortField> field(int level) const;
    bool levelEnabled(int level) const;
    bool directionEnabled(int level) const { return field(level).has_value(); }

    // Level 1 the default field, ascending; the other levels "(none)", ascending.
    void clearAll();

    // The positions and directions stored for a list ("Sort1" … "Sort5", "Type1" … "Type5" in
    // SortSettingsSection); a missing or unusable value keeps the default.
    void readSettings(const QString &dataSourceName);
    void writeSettings(const QString &dataSourceName) const;

    // Chooses the levels of a user view's SORT1 … SORT5 texts; a column the fields do not offer
    // leaves its level at the default.
    void preselect(const QStringList &sortTexts);

    // The levels that have a field, from level 1 on.
    QList<SortLevel> levels() const;
    // The five texts of a user view's SORT1 … SORT5: level 1 always, an unused level empty.
    QStringList sortTexts() const;
    // "order by " + the levels.
    QString orderLine() const;

private:
    void cascade();

    SortFieldList m_fields;
    int m_defaultField = 0; // index in m_fields
    std::array<int, LevelCount> m_position{};
    std::array<bool, LevelCount> m_descending{};
};

// The order line of a header click on a field, given the list's current order line. The line
// names the stored column behind a calculated or text field (TITLE -> TITLESORT, MOVIETIME_HOURS ->
// MOVIETIME, in the media view MEDIATYPE_TEXT -> MEDIATYPE_ID …); it is ascending, or descending
// when the list is sorted ascending by that column already, so that repeated clicks alternate.
// Columns that sort with many equal values get the sort title as a second key. None for the person
// and genre lists, which the database cannot sort by.
std::optional<QString> HeaderClickSortOrder(ViewKind kind, const QString &field, const QString &currentOrderLine);
// The fields among the given ones whose header click gives the order line exactly: the columns that
// show the sort mark after a header click. The direction goes to *descending.
QStringList HeaderSortedFields(ViewKind kind, const QStringList &fields, const QString &orderLine, bool *descending);

// The in-memory sort of the normal data mode: the field a click on a column sorts by. A text column
// that has a sortable companion among the kind's fields (TITLE -> TITLESORT, RELEASEDATE_TEXT ->
// RELEASEDATE) sorts by its companion; any other by itself.
QString GridSortField(ViewKind kind, const QString &field);
// The fields that show the mark of an in-memory sort by sortField: the field and the text columns
// it is the companion of.
QStringList GridSortedFields(ViewKind kind, const QString &sortField);
