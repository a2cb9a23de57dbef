#pragma once

#include "views/ViewKind.h"

#include <QString>
#include <QStringList>

// "select * from " + the kind's table.
QString BaseSelectLine(ViewKind kind);
// "select first N * from " + the table; the base select line when limit < 1.
QString LimitSelectLine(ViewKind kind, int limit);
// The order line a kind starts with when nothing else is stored.
QString BuiltInOrderLine(ViewKind kind);
// The name the kind's order line and search captions are stored under: ds_Movie, ds_Media, ds_Person.
QString DataSourceName(ViewKind kind);

// True for a line that begins with "order by" (any case, leading blanks allowed).
bool IsOrderLine(const QString &line);

// The SQL of a browse query as a list of lines: the select line first, then condition lines (the
// first beginning with "where", each later one with its connective), then the order line. Every
// search and filter rebuilds the list but keeps the order line, and sorting replaces only the order
// line, so the sort order survives every search and the reverse.
class BrowseSqlLines
{
public:
    QStringList lines() const { return m_lines; }
    void setLines(const QStringList &lines) { m_lines = lines; }
    int count() const { return int(m_lines.size()); }
    bool isEmpty() const { return m_lines.isEmpty(); }
    QString line(int index) const { return m_lines.value(index); }
    QString lastLine() const { return m_lines.isEmpty() ? QString() : m_lines.constLast(); }
    void clear() { m_lines.clear(); }
    void append(const QString &line) { m_lines.append(line); }
    // The statement as the engine gets it: the lines joined by line breaks.
    QString text() const { return m_lines.join(QLatin1Char('\n')); }

    // The current order line: the last line when it begins with "order by", else empty.
    QString orderLine() const;
    // True while there is no condition line yet (only the select line and perhaps the order
    // line): the next condition is the first one.
    bool isFirstCondition() const;
    // Condition lines, or a select line with a condition of its own (a Find All search), show only
    // part of the kind: an empty result then means that nothing matched, not an empty collection.
    bool narrows() const;

    // Starts a rebuild: keeps the order line, clears the list and writes the select line. Returns
    // the kept order line for endRebuild.
    QString beginRebuild(const QString &selectLine);
    // Adds a condition after the select line and the conditions before it, ahead of the order
    // line: "where " + condition for the first one, otherwise connective ("and", "or") + " " +
    // condition.
    void addCondition(const QString &connective, const QString &condition);
    // Ends a rebuild by appending the kept order line (nothing when there was none).
    void endRebuild(const QString &orderLine);

    // Replaces the order line, or appends one when the list has none, so that no condition line is
    // ever taken for the order line.
    void replaceOrderLine(const QString &orderLine);

    // The select line and an order line, the state of a freshly opened kind.
    void reset(const QString &selectLine, const QString &orderLine);

private:
    QStringList m_lines;
};

// How a browse query is run. A select of all columns of the kind's table can name its columns
// instead (so long texts and pictures are read only when shown), or be split: the key statement
// lists the keys in the query's order (the engine then sorts small records), and the rows of a
// page are read by their keys. Any other statement runs as it stands.
struct BrowseStatements
{
    // The key statement; empty when the statement runs as it stands.
    QString keysSql;
    // The statement with its select list taken out: selectHead + columns + " " + fromClause.
    QString selectHead; // "select " or "select first N "
    QString fromClause; // "from TABLE" and everything after it
    // The statement to count the rows with; gives the same number as the browse SQL.
    QString countSql;
    // The "first N" of the select line; 0 when there is none.
    int limit = 0;
    // When the conditions are one "exists" over linked tables alone (an award, a credit): the keys
    // of the linked rows that match, at most kMostLinkedKeys + 1 of them, to be read first when the
    // engine finds them by an index; empty otherwise.
    QString linkedKeysSql;
    // The condition on the row's key those keys make ("MOVIE_EXTENDED_VIEW.MOVIE_ID").
    QString linkedKeyColumn;
};
// Above this many linked keys the view's own plan finds its first rows about as fast.
constexpr int kMostLinkedKeys = 1000;
BrowseStatements PlanBrowseStatements(ViewKind kind, const QStringList &lines);
// The statement with its order line (its last line) sorted by the engine instead of walked along
// an index: for a statement that reads a few listed keys, whose walk in the index's order would
// pass every row to find them. Each column becomes "coalesce(C, C)", which keeps its type,
// collation and the place of nulls but matches no index. Unchanged when the order line names
// anything but plain columns.
QString SortedByTheEngine(const QString &statement, const QString &orderLine);
// The statement narrowed by a condition that holds for every row it returns, put after its first
// "where" outside parentheses and literals (so for conditions without an "or" at the top only);
// the statement unchanged when it has no "where".
QString NarrowedStatement(const QString &statement, const QString &condition);
