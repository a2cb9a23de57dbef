#pragma once

#include "views/BrowseSql.h"
#include "views/FieldCatalogue.h"
#include "views/ViewKind.h"

#include <QString>

#include <array>

// Filter rows: the conditions of a search, each a field, an operator and a value, and how one row
// becomes a condition line of a browse query's SQL.

struct FilterRow
{
    QString field; // a column name or a field caption, as the owner of the row keeps it
    QString op;    // an operator caption or its stored word
    QString value; // as typed: "*" and "?" are wildcards of like and contains

    bool operator==(const FilterRow &other) const = default;
};

// Up to four rows joined by one connective, with an optional limit on the number of records.
struct FilterRowSet
{
    static constexpr int RowCount = 4;
    std::array<FilterRow, RowCount> rows;
    QString condition; // "and", "or" or empty, which joins as "and"
    int sqlLimit = 0;  // 0 or less: no limit

    bool operator==(const FilterRowSet &other) const;
};

// The filter-row sets of the movie, media and person views. They live for the program run, start
// empty with no limit, and carry rows between Advanced Find, the view dialog and the views.
FilterRowSet &FilterRowSetOf(ViewKind kind);

// A row counts when its field is set and it has a value or tests for emptiness; the first row
// counts with an empty value too (it then looks for an empty field).
bool FilterRowCounts(const FilterRow &row, int rowIndex);

// The columns that hold a yes/no flag as a small number (0 or empty: no, above 0: yes).
bool IsYesNoColumn(const QString &column);

// Translates the rows of one filter into condition lines of a browse query. Each row becomes one
// line: "where" and the condition for the first condition of the query, the row's connective and
// the condition for later ones. Conditions on awards (award name, year, category and result) are
// collected into one award subselect instead, which the filter's owner closes after its last row.
//
// Nothing a user typed reaches the SQL but through SearchValues.h; a row whose field, operator,
// connective or value is not what it must be is refused with a message that names the field, and
// adds nothing.
class FbConnection;

class FilterTranslator
{
public:
    // Lines go into sql, before its order line when it has one. The kind decides the award
    // subselect (persons or movies) and the award empty tests. Accent insensitivity follows the
    // "AccentInsensitivity" option.
    FilterTranslator(BrowseSqlLines &sql, ViewKind kind);

    void setAccentInsensitive(bool on) { m_accentInsensitive = on; }
    // Searches for a text ("contains", "like") are narrowed by the text index of this connection
    // (TextIndexNarrowing); none without one.
    void setTextIndex(FbConnection *db) { m_textIndex = db; }

    // Translates one row. tmpField is a column name when IncFieldNames is set, otherwise a caption
    // of the field catalogue; tmpOperator a caption (stored words are taken too); tmpCondition
    // "and", "or" or empty (joins as "and"). A row without a field adds nothing. False when the row is refused
    // (refusal() says why); the SQL is then as it was.
    bool BuildSQLRow(const QString &tmpOperator, const QString &tmpValue, const QString &tmpField,
                     const QString &tmpCondition, bool IncFieldNames);
    // Appends the award subselect as a condition line joined by connective (nothing when no award
    // row was translated) and empties it.
    bool CloseAwardSubselect(const QString &connective);

    QString awardSubselect() const { return m_awards; }
    QString refusal() const { return m_refusal; }

private:
    bool refuse(const QString &refusal);
    bool leadingWord(const QString &connective, const QString &caption, QString *word);
    void appendLine(const QString &line);
    QString collation() const;

    BrowseSqlLines &m_sql;
    ViewKind m_kind;
    bool m_accentInsensitive;
    FbConnection *m_textIndex = nullptr;
    QString m_awards;
    QString m_refusal;
};

// Adds the conditions of a whole filter to sql (whose select line, and perhaps order line, the
// caller wrote): row 1, then rows 2 to 4 where they count, then the award subselect. columnNames: the rows name columns
// (user views) rather than captions. On a refusal sql is left as it was and *refusal says why.
// textIndex: the connection whose text index narrows the searches for a text (none: not narrowed).
bool ApplyFilterRows(BrowseSqlLines &sql, ViewKind kind, const FilterRowSet &filter, bool columnNames, QString *refusal,
                     FbConnection *textIndex = nullptr);
// Whether a filter can be used as it stands: false with the refusal of its first refused row.
bool CheckFilterRows(ViewKind kind, const FilterRowSet &filter, bool columnNames, QString *refusal);
