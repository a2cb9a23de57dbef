#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// The statements of the record stores, built as text from a table's column list with one named
// parameter per column (":TITLE" for TITLE), so a value never goes into the text.

// insert into TABLE (A, B) values (:A, :B)
QString InsertStatement(const QString &table, const QStringList &columns);

// update TABLE set A = :A, B = :B[, extra] where KEY = :KEY; extra is an assignment of the
// statement's own ("DATE_MODIFIED = CURRENT_DATE"), empty for none.
QString UpdateStatement(const QString &table, const QStringList &columns, const QString &extra,
                        const QString &keyColumn);

// insert into TABLE (A, B, X) values (:A, :B, x): extra pairs a column of the statement's own with
// its value as SQL ("DATE_ADDED", "CURRENT_DATE").
QString InsertStatement(const QString &table, const QStringList &columns,
                        const QList<std::pair<QString, QString>> &extra);
