#include "views/BrowseSql.h"

#include "database/FbQuery.h"
#include "database/Schema.h"

#include <QRegularExpression>
#include <QSet>

#include <functional>

namespace {

// Calls visit(pos, depth) for each character of text outside literals and comments that is not a
// parenthesis, with the depth of the parentheses around it; visit gives the position to go on
// from, or -1 to stop. Returns the depth after the last character walked: below 0 when a
// parenthesis closes before one opens.
int walkOutsideLiterals(const QString &text, const std::function<qsizetype(qsizetype pos, int depth)> &visit)
{
    int depth = 0;
    for (qsizetype pos = 0; pos < text.size();) {
        const qsizetype skipped = FbQuery::skipLiteralOrComment(text, pos);
        if (skipped != pos) {
            pos = skipped;
            continue;
        }
        const QChar c = text.at(pos);
        if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            depth += c == QLatin1Char('(') ? 1 : -1;
            if (depth < 0)
                return depth;
            ++pos;
            continue;
        }
        pos = visit(pos, depth);
        if (pos < 0)
            break;
    }
    return depth;
}

// The top-level pieces of text between the word separator (" and ", " or "), outside literals,
// comments and parentheses.
QStringList topLevelPieces(const QString &text, const QString &separator)
{
    QStringList pieces;
    qsizetype start = 0;
    walkOutsideLiterals(text, [&](qsizetype pos, int depth) {
        if (depth == 0 && text.at(pos).isSpace() && pos + separator.size() + 1 < text.size() &&
            text.mid(pos + 1, separator.size()).compare(separator, Qt::CaseInsensitive) == 0 &&
            text.at(pos + separator.size() + 1).isSpace()) {
            pieces << text.mid(start, pos - start);
            start = pos + separator.size() + 1;
            return start;
        }
        return pos + 1;
    });
    pieces << text.mid(start);
    return pieces;
}

// The conditions after their leading "where"; empty when they do not begin with one.
QString afterWhere(const QString &conditions)
{
    static const QRegularExpression where(QStringLiteral("^\\s*where\\s"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch head = where.match(conditions);
    return head.hasMatch() ? conditions.mid(head.capturedEnd()) : QString();
}

// Whether the conditions are false for a movie without a medium, whatever its own columns: one
// of the conditions joined by "and" compares a medium's column with a constant, which is never
// true while the column is null. Then the movies with a medium give the same answer, and the
// engine may start from MEDIA and its indexes. Any other shape (an "or" at the top, "is null",
// a function, another column) is left to the outer join.
bool rejectsMissingMedium(const QString &tail, const QString &outerName)
{
    QString conditions = tail;
    const qsizetype order = conditions.lastIndexOf(
        QRegularExpression(QStringLiteral("\\border\\s+by\\b"), QRegularExpression::CaseInsensitiveOption));
    if (order >= 0)
        conditions.truncate(order);
    conditions = afterWhere(conditions);
    if (conditions.isEmpty())
        return false;
    if (topLevelPieces(conditions, QStringLiteral("or")).size() > 1)
        return false;
    static const QRegularExpression comparison(
        QStringLiteral(
            "^\\s*(?:(\\w+)\\.)?(\\w+)\\s*(?:<>|!=|<=|>=|=|<|>)\\s*"
            "(?:'(?:[^']|'')*'|-?\\d+(?:\\.\\d+)?|CURRENT_(?:TIMESTAMP|DATE)(?:\\s*[-+]\\s*\\d+(?:\\.\\d+)?)?)"
            "\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    for (const QString &piece : topLevelPieces(conditions, QStringLiteral("and"))) {
        const QRegularExpressionMatch m = comparison.match(piece);
        if (!m.hasMatch())
            continue;
        if (!m.captured(1).isEmpty() && m.captured(1).compare(outerName, Qt::CaseInsensitive) != 0)
            continue;
        if (MovieExtendedViewColumnSource(m.captured(2)).startsWith(QLatin1String("MEDIA.")))
            return true;
    }
    return false;
}

// The source the movies view's keys and count are read from: MOVIE alone when the conditions and
// the order name only MOVIE's columns, MOVIE with its medium when they name a medium's column too,
// under the name the statement gives the view so that conditions that name it still hold. Every
// join of the database view meets at most one row, so each gives the same movies as the view; the
// engine then walks MOVIE's indexes without the six joins. Empty when a column of a lookup (or one
// the view calculates) is named: then the view it is.
QString movieKeySource(const QString &tail, const QString &outerName)
{
    QStringList movieColumns;
    QStringList mediaColumns;
    bool qualified = false; // the tail names the view: the source must carry its name
    for (qsizetype pos = 0; pos < tail.size();) {
        const qsizetype skipped = FbQuery::skipLiteralOrComment(tail, pos);
        if (skipped != pos) {
            pos = skipped;
            continue;
        }
        const QChar c = tail.at(pos);
        if (!c.isLetter() && c != QLatin1Char('_')) {
            ++pos;
            continue;
        }
        qsizetype end = pos;
        while (end < tail.size() && (tail.at(end).isLetterOrNumber() || tail.at(end) == QLatin1Char('_') ||
                                     tail.at(end) == QLatin1Char('$')))
            ++end;
        const QString word = tail.mid(pos, end - pos).toUpper();
        const bool qualifier = end < tail.size() && tail.at(end) == QLatin1Char('.');
        const bool afterDot = pos > 0 && tail.at(pos - 1) == QLatin1Char('.');
        const QString before = afterDot ? tail.left(pos - 1) : QString();
        const bool ofView = !afterDot || before.endsWith(outerName, Qt::CaseInsensitive);
        pos = end;
        if (qualifier) {
            qualified = qualified || word == outerName.toUpper();
            continue;
        }
        if (!ofView)
            continue; // a column of another table, in a subselect
        const QString source = MovieExtendedViewColumnSource(word);
        if (source.isEmpty())
            continue; // a word of SQL, a function, or a column of a subselect's table
        static const QRegularExpression plain(QStringLiteral("^(MOVIE|MEDIA)\\.(\\w+)$"));
        const QRegularExpressionMatch m = plain.match(source);
        if (!m.hasMatch() || m.captured(2) != word)
            return QString();
        QStringList &columns = m.captured(1) == QLatin1String("MOVIE") ? movieColumns : mediaColumns;
        if (!columns.contains(word))
            columns << word;
    }
    if (mediaColumns.isEmpty())
        return qualified ? QStringLiteral("MOVIE ") + outerName : QStringLiteral("MOVIE");
    QStringList select = {QStringLiteral("MOVIE.MEDIA_ID"), QStringLiteral("MOVIE.MOVIE_ID")};
    for (const QString &column : std::as_const(movieColumns)) {
        if (column != QLatin1String("MEDIA_ID") && column != QLatin1String("MOVIE_ID"))
            select << QStringLiteral("MOVIE.") + column;
    }
    for (const QString &column : std::as_const(mediaColumns))
        select << QStringLiteral("MEDIA.") + column + QStringLiteral(" as ") + column;
    // From MEDIA when a movie without a medium cannot match: the engine then reads a medium's
    // condition and order from MEDIA's indexes (an outer join fixes MOVIE as the first table).
    const QString join = rejectsMissingMedium(tail, outerName)
                             ? QStringLiteral(" from MEDIA left outer join MOVIE on MOVIE.MEDIA_ID = MEDIA.MEDIA_ID "
                                              "where MOVIE.MOVIE_ID is not null) ")
                             : QStringLiteral(" from MOVIE left outer join MEDIA on MEDIA.MEDIA_ID = MOVIE.MEDIA_ID) ");
    return QStringLiteral("(select ") + select.join(QStringLiteral(", ")) + join + outerName;
}

// Whether a word of text starting at pos is name.
bool wordAt(const QString &text, qsizetype pos, const QString &name)
{
    const auto inWord = [&](qsizetype at) {
        return at >= 0 && at < text.size() && (text.at(at).isLetterOrNumber() || text.at(at) == QLatin1Char('_'));
    };
    return !inWord(pos - 1) && text.mid(pos, name.size()).compare(name, Qt::CaseInsensitive) == 0 &&
           !inWord(pos + name.size());
}

// Whether text closes every parenthesis it opens, none before it is opened, never names
// outerName and has no "or" at its top: a condition that stands on its own inside the subselect,
// which the "and" before it joins whole to the link ("link and a or b" holds without the link).
bool selfContained(const QString &text, const QString &outerName)
{
    if (topLevelPieces(text, QStringLiteral("or")).size() > 1)
        return false;
    bool namesOuter = false;
    const int depth = walkOutsideLiterals(text, [&](qsizetype pos, int) {
        namesOuter = wordAt(text, pos, outerName);
        return namesOuter ? -1 : pos + 1;
    });
    return !namesOuter && depth == 0;
}

// The count of movies narrowed by one relation alone (a genre, a cast member, a keyword: the
// "exists" over a link table and its names that LinkedNamesHead starts), read from the names
// through the link table's index: each name is compared once, instead of the link table being
// probed for every movie and a name compared once per credit. "+ 0" keeps the engine from
// starting at the link table; MOVIE stays in the join so that a link row without its movie counts
// as before, and "distinct" counts a movie with two matching rows once. Empty when the conditions
// are anything else.
QString relationOnlyCount(const QString &conditions, const QString &outerName)
{
    static const QRegularExpression shape(
        QStringLiteral("^\\s*where\\s+exists\\s*\\(\\s*select\\s+1\\s+from\\s+(\\w+)\\s*,\\s*(\\w+)\\s+where\\s+"
                       "\\1\\.MOVIE_ID\\s*=\\s*(\\w+)\\.MOVIE_ID\\s+and\\s+\\2\\.(\\w+)\\s*=\\s*\\1\\.\\4\\s+and\\s+"
                       "(.*)\\)\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = shape.match(conditions);
    if (!m.hasMatch() || m.captured(3).compare(outerName, Qt::CaseInsensitive) != 0 ||
        !selfContained(m.captured(5), outerName))
        return QString();
    // A derived table, since a count replaces the outer select's columns.
    return QStringLiteral("select RELATED.MOVIE_ID from (select distinct %1.MOVIE_ID from %2, %1, MOVIE where "
                          "MOVIE.MOVIE_ID = %1.MOVIE_ID and %1.%3 = %2.%3 + 0 and %4) RELATED")
        .arg(m.captured(1), m.captured(2), m.captured(4), m.captured(5));
}

// The linked rows' keys for conditions that are one "exists (select 1 from LINK[, OTHER...] where
// LINK.KEY = outer.KEY and rest)", rest standing on its own: "select first N LINK.KEY from LINK[,
// OTHER...] where rest". Empty for any other shape.
QString linkedKeys(const QString &conditions, const QString &outerName, const QString &keyColumn)
{
    static const QRegularExpression shape(
        QStringLiteral("^\\s*where\\s+exists\\s*\\(\\s*select\\s+1\\s+from\\s+(\\w+)((?:\\s*,\\s*\\w+)*)\\s+where\\s+"
                       "\\1\\.(\\w+)\\s*=\\s*(\\w+)\\.\\3\\s+and\\s+(.*)\\)\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = shape.match(conditions);
    if (!m.hasMatch() || m.captured(3).compare(keyColumn, Qt::CaseInsensitive) != 0 ||
        m.captured(4).compare(outerName, Qt::CaseInsensitive) != 0 || !selfContained(m.captured(5), outerName))
        return QString();
    return QStringLiteral("select first %1 %2.%3 from %2%4 where %5")
        .arg(QString::number(kMostLinkedKeys + 1), m.captured(1), m.captured(3), m.captured(2), m.captured(5));
}

// The letter bar's condition alone in the sort titles' order ("where lower(TITLESORT ) like 'm%'",
// "order by TITLESORT ASC"): the key statement that walks the letter's part of its index and stops
// after the first screen. The index on lower(TITLESORT) would find every title of the letter, and
// the engine would sort them or walk every title before the letter. The first letter lowered is
// the lowered title's first letter, so the narrowing takes no title away; the bar's own condition
// still decides ("|| ''" keeps its index out of the plan). Empty for any other shape.
QString letterKeys(const QString &head, const QString &conditions, const QStringList &lines)
{
    static const QRegularExpression letter(
        QStringLiteral("^\\s*where\\s+lower\\(TITLESORT\\s*\\)\\s+like\\s+'([^'%_\\\\])%'\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression titleOrder(QStringLiteral("^\\s*order\\s+by\\s+TITLESORT(\\s+ASC)?\\s*$"),
                                               QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = letter.match(conditions);
    if (!m.hasMatch() || lines.isEmpty() || !titleOrder.match(lines.constLast()).hasMatch())
        return QString();
    const QString key = QLatin1String(kLetterTitleExpression);
    return head +
           QStringLiteral(" from MOVIE where %1 starting with '%2' and lower(TITLESORT) || '' like '%2%'\norder by %1")
               .arg(key, m.captured(1));
}

// Whether text is wholly inside one pair of parentheses: "(a) and (b)" is not.
bool enclosedInParentheses(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (!trimmed.startsWith(QLatin1Char('(')) || !trimmed.endsWith(QLatin1Char(')')))
        return false;
    // Inside, no parenthesis closes before it opens ("(a) and (b)" has "a) and (b" inside).
    const QString inner = trimmed.mid(1, trimmed.size() - 2);
    return walkOutsideLiterals(inner, [](qsizetype pos, int) { return pos + 1; }) == 0;
}

// Whether conditions (without "where") hold for no row outside a list of keys: one of the pieces
// joined by "and", perhaps inside parentheses, is the text index's narrowing, "(KEY in (…) or …
// or KEY > N)".
bool narrowedToKeyList(const QString &conditions, const QString &keyColumn)
{
    if (topLevelPieces(conditions, QStringLiteral("or")).size() > 1)
        return false;
    const QRegularExpression keyList(
        QStringLiteral("^\\(\\s*(?:%1\\s+in\\s*\\([-+\\d.eE,\\s]+\\)\\s+or\\s+)*%1\\s*>\\s*[-+\\d.eE]+\\s*\\)$")
            .arg(keyColumn),
        QRegularExpression::CaseInsensitiveOption);
    for (const QString &piece : topLevelPieces(conditions, QStringLiteral("and"))) {
        const QString trimmed = piece.trimmed();
        if (keyList.match(trimmed).hasMatch())
            return true;
        if (enclosedInParentheses(trimmed) && narrowedToKeyList(trimmed.mid(1, trimmed.size() - 2), keyColumn))
            return true;
    }
    return false;
}

// The newest years first, each year's titles in order ("order by PRODUCTIONYEAR DESC, TITLESORT")
// over MOVIE's own columns: a block that finds each year from the descending index by the one
// before it and reads that year's titles along the index of year and title, so that the first
// screen reads only the newest years. The order's directions differ, which no index serves: the
// engine would sort every movie before the first row. Movies without a year come last, as the
// order puts them. Empty for any other shape, or for conditions with parameters (the block takes
// none).
QString yearDescendingKeys(const QStringList &keyColumns, const QString &conditions, const QStringList &lines)
{
    static const QRegularExpression order(
        QStringLiteral("^\\s*order\\s+by\\s+PRODUCTIONYEAR\\s+DESC\\s*,\\s*TITLESORT(\\s+ASC)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    if (lines.isEmpty() || !order.match(lines.constLast()).hasMatch())
        return QString();
    QStringList names;
    FbQuery::translateParameters(conditions, &names);
    const QString where = afterWhere(conditions);
    if (!names.isEmpty() || (where.isEmpty() && !conditions.trimmed().isEmpty()))
        return QString();
    const QString also = where.isEmpty() ? QString() : QStringLiteral(" and (") + where + QLatin1Char(')');
    QStringList returns;
    QStringList into;
    for (const QString &column : keyColumns) {
        returns << column + QStringLiteral(" type of column MOVIE.") + column;
        into << QLatin1Char(':') + column;
    }
    const QString read = QStringLiteral("for select %1 from MOVIE where PRODUCTIONYEAR %2%3 order by TITLESORT into "
                                        "%4 do suspend;\n");
    const QString columns = keyColumns.join(QStringLiteral(", "));
    const QString targets = into.join(QStringLiteral(", "));
    return QStringLiteral("execute block returns (") + returns.join(QStringLiteral(", ")) +
           QStringLiteral(") as\ndeclare variable SHOWN_YEAR type of column MOVIE.PRODUCTIONYEAR;\nbegin\n"
                          "SHOWN_YEAR = (select max(PRODUCTIONYEAR) from MOVIE);\n"
                          "while (SHOWN_YEAR is not null) do\nbegin\n") +
           read.arg(columns, QStringLiteral("= :SHOWN_YEAR"), also, targets) +
           QStringLiteral("SHOWN_YEAR = (select max(PRODUCTIONYEAR) from MOVIE where PRODUCTIONYEAR < :SHOWN_YEAR);\n"
                          "end\n") +
           read.arg(columns, QStringLiteral("is null"), also, targets) + QStringLiteral("end");
}

// The conditions of a statement's tail without its order line.
QString unorderedConditions(const QString &tail, const QStringList &lines)
{
    QString unordered = tail;
    const qsizetype order = unordered.lastIndexOf(
        QRegularExpression(QStringLiteral("\\border\\s+by\\b"), QRegularExpression::CaseInsensitiveOption));
    if (order >= 0 && IsOrderLine(lines.constLast()))
        unordered = unordered.left(order).trimmed().isEmpty() ? QString() : unordered.left(order);
    while (unordered.endsWith(QLatin1Char('\n')) || unordered.endsWith(QLatin1Char(' ')))
        unordered.chop(1);
    return unordered;
}

} // namespace

QString NarrowedStatement(const QString &statement, const QString &condition)
{
    QString narrowed = statement;
    walkOutsideLiterals(statement, [&](qsizetype pos, int depth) -> qsizetype {
        if (depth > 0 || !wordAt(statement, pos, QStringLiteral("where")))
            return pos + 1;
        narrowed.insert(pos + 5, QLatin1Char(' ') + condition + QStringLiteral(" and"));
        return -1;
    });
    return narrowed;
}

QString BaseSelectLine(ViewKind kind)
{
    return QStringLiteral("select * from ") + FactsOf(kind).table;
}

QString LimitSelectLine(ViewKind kind, int limit)
{
    if (limit < 1)
        return BaseSelectLine(kind);
    return QStringLiteral("select first %1 * from ").arg(limit) + FactsOf(kind).table;
}

QString BuiltInOrderLine(ViewKind kind)
{
    return FactsOf(kind).orderLine;
}

QString DataSourceName(ViewKind kind)
{
    return FactsOf(kind).dataSourceName;
}

bool IsOrderLine(const QString &line)
{
    static const QRegularExpression re(QStringLiteral("^\\s*order\\s+by\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(line).hasMatch();
}

QString BrowseSqlLines::orderLine() const
{
    return !m_lines.isEmpty() && IsOrderLine(m_lines.constLast()) ? m_lines.constLast() : QString();
}

QString BrowseSqlLines::beginRebuild(const QString &selectLine)
{
    const QString kept = orderLine();
    m_lines = {selectLine};
    return kept;
}

bool BrowseSqlLines::isFirstCondition() const
{
    return m_lines.size() == (orderLine().isEmpty() || m_lines.size() == 1 ? 1 : 2);
}

bool BrowseSqlLines::narrows() const
{
    return !isEmpty() && (!isFirstCondition() || line(0).contains(QLatin1String(" where "), Qt::CaseInsensitive));
}

void BrowseSqlLines::addCondition(const QString &connective, const QString &condition)
{
    if (m_lines.isEmpty())
        return; // a condition needs the select line before it
    const QString line =
        isFirstCondition() ? QStringLiteral("where ") + condition : connective + QLatin1Char(' ') + condition;
    // Conditions go before an order line, which stays last.
    if (m_lines.size() > 1 && !orderLine().isEmpty())
        m_lines.insert(m_lines.size() - 1, line);
    else
        m_lines.append(line);
}

void BrowseSqlLines::endRebuild(const QString &orderLine)
{
    if (!orderLine.isEmpty())
        m_lines.append(orderLine);
}

void BrowseSqlLines::replaceOrderLine(const QString &orderLine)
{
    if (!m_lines.isEmpty() && IsOrderLine(m_lines.constLast()))
        m_lines.removeLast();
    m_lines.append(orderLine);
}

void BrowseSqlLines::reset(const QString &selectLine, const QString &orderLine)
{
    m_lines = {selectLine};
    if (!orderLine.isEmpty())
        m_lines.append(orderLine);
}

BrowseStatements PlanBrowseStatements(ViewKind kind, const QStringList &lines)
{
    BrowseStatements plan;
    const QString text = lines.join(QLatin1Char('\n'));
    plan.countSql = text;

    static const QRegularExpression firstN(QStringLiteral("^\\s*select\\s+first\\s+(\\d+)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch limit = firstN.match(text);
    if (limit.hasMatch())
        plan.limit = limit.captured(1).toInt();

    static const QRegularExpression allColumns(
        QStringLiteral("^\\s*select\\s+(first\\s+\\d+\\s+)?\\*\\s+from\\s+(\\w+)(?=\\s|$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch select = allColumns.match(text);
    const QString table = FactsOf(kind).table;
    if (!select.hasMatch() || select.captured(2).compare(table, Qt::CaseInsensitive) != 0)
        return plan;
    // Only the kind's table, perhaps with an alias: with a join or a union the columns would not
    // be the table's.
    static const QRegularExpression tail(
        QStringLiteral(
            "^(\\s+(as\\s+)?(?!(where|order|group|plan|rows|union|join|left|right|inner|full|cross|natural)\\b)"
            "\\w+)?\\s*($|(where|order|group|plan|rows)\\b)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression union_(QStringLiteral("\\bunion\\b"), QRegularExpression::CaseInsensitiveOption);
    const QString after = text.mid(select.capturedEnd());
    if (!tail.match(after).hasMatch() || union_.match(after).hasMatch())
        return plan;

    const QString first = select.captured(1).isEmpty() ? QString() : select.captured(1).simplified() + QLatin1Char(' ');
    const QString keys = FactsOf(kind).keyStatementColumns.join(QStringLiteral(", "));
    const QString rest = text.mid(select.capturedEnd());
    plan.selectHead = QStringLiteral("select ") + first;
    plan.fromClause = QStringLiteral("from ") + select.captured(2) + rest;

    // The alias the statement gives the table, or its name: what correlated conditions call it.
    static const QRegularExpression aliasOf(QStringLiteral("^\\s+(as\\s+)?(\\w+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression keyword(QStringLiteral("^(where|order|group|plan|rows)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch alias = aliasOf.match(rest);
    const bool aliased = alias.hasMatch() && !keyword.match(alias.captured(2)).hasMatch();
    const QString outerName = aliased ? alias.captured(2) : select.captured(2);
    const QString conditions = aliased ? rest.mid(alias.capturedEnd()) : rest;
    // The order is the count's own business no more; the count caps "first N" itself.
    const QString unordered = unorderedConditions(conditions, lines);
    plan.linkedKeysSql = linkedKeys(unordered, outerName, FactsOf(kind).keyColumn);
    if (!plan.linkedKeysSql.isEmpty())
        plan.linkedKeyColumn = outerName + QLatin1Char('.') + FactsOf(kind).keyColumn;
    const bool keyList = narrowedToKeyList(afterWhere(unordered), FactsOf(kind).keyColumn);

    if (kind == ViewKind::Movies) {
        const QString source = movieKeySource(conditions, outerName);
        if (!source.isEmpty()) {
            plan.keysSql = letterKeys(QStringLiteral("select ") + first + keys, unordered, lines);
            // A few listed keys are sorted faster than the years are walked; linked keys narrow a
            // plain statement.
            if (plan.keysSql.isEmpty() && source == QLatin1String("MOVIE") && first.isEmpty() && !keyList &&
                plan.linkedKeysSql.isEmpty())
                plan.keysSql = yearDescendingKeys(FactsOf(kind).keyStatementColumns, unordered, lines);
            if (plan.keysSql.isEmpty())
                plan.keysSql =
                    QStringLiteral("select ") + first + keys + QStringLiteral(" from ") + source + conditions;
            const QString relation = relationOnlyCount(unordered, outerName);
            plan.countSql =
                relation.isEmpty() ? QStringLiteral("select MOVIE_ID from ") + source + unordered : relation;
        }
    }
    if (plan.keysSql.isEmpty())
        plan.keysSql = QStringLiteral("select ") + first + keys + QStringLiteral(" from ") + select.captured(2) + rest;
    if (keyList)
        plan.keysSql = SortedByTheEngine(plan.keysSql, lines.constLast());
    return plan;
}

QString SortedByTheEngine(const QString &statement, const QString &orderLine)
{
    if (!IsOrderLine(orderLine) || !statement.endsWith(orderLine))
        return statement;
    static const QRegularExpression head(QStringLiteral("^\\s*order\\s+by\\s+"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression item(
        QStringLiteral("^\\s*([A-Za-z]\\w*)(\\s+(?:asc|desc)(?:ending)?)?(\\s+nulls\\s+(?:first|last))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList items;
    for (const QString &piece : orderLine.mid(head.match(orderLine).capturedEnd()).split(QLatin1Char(','))) {
        const QRegularExpressionMatch m = item.match(piece);
        if (!m.hasMatch())
            return statement; // an expression, a place number or a collation: left to the engine's choice
        items << QStringLiteral("coalesce(%1, %1)").arg(m.captured(1)) + m.captured(2) + m.captured(3);
    }
    return statement.left(statement.size() - orderLine.size()) + QStringLiteral("order by ") +
           items.join(QStringLiteral(", "));
}
