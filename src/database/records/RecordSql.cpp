/*
 * Builds insert and update text from a table name and a column list, with one named parameter per
 * column; each column name goes into the text unchanged.
 */
#include "database/records/RecordSql.h"

QString InsertStatement(const QString &table, const QStringList &columns)
{
    // Forwards with no extra pairs.
    return InsertStatement(table, columns, {});
}

QString UpdateStatement(const QString &table, const QStringList &columns, const QString &extra,
                        const QString &keyColumn)
{
    QStringList assignments;
    for (const QString &column : columns)
        assignments << column + QStringLiteral(" = :") + column;
    // extra follows the parameter assignments: columns {TRIVIA} and key PERSON_ID give "update
    // PERSON set TRIVIA = :TRIVIA where PERSON_ID = :PERSON_ID".
    if (!extra.isEmpty())
        assignments << extra;
    return QStringLiteral("update %1 set %2 where %3 = :%3")
        .arg(table, assignments.join(QStringLiteral(", ")), keyColumn);
}

QString InsertStatement(const QString &table, const QStringList &columns,
                        const QList<std::pair<QString, QString>> &extra)
{
    QStringList names = columns;
    QStringList values;
    for (const QString &column : columns)
        values << QLatin1Char(':') + column;
    // Extra values are SQL text, not parameters, so they go into the values list as given.
    for (const auto &[column, value] : extra) {
        names << column;
        values << value;
    }
    return QStringLiteral("insert into %1 (%2) values (%3)")
        .arg(table, names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
}
