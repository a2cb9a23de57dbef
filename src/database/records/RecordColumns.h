#pragma once

#include "database/FbError.h"
#include "database/FbQuery.h"
#include "database/records/EntryRecords.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <memory>

// The column table of a record store: each column's name and how its value is read from the record.
// The stores build their statements from these names and bind every value by name.

template <typename Record> struct RecordColumn
{
    const char *name;
    QVariant (*value)(const Record &record);
    bool textBlob = false; // sent as a text blob, which has no length limit
};

// A date as the stores write it: an invalid date would go to the engine as NULL, and an empty date
// is the zero date everywhere.
inline QVariant StoredDate(const QDate &date)
{
    return date.isValid() ? date : ZeroDate();
}

// The names of the table's columns up to and including last (all of them without last).
template <typename Record>
QStringList RecordColumnNames(const QList<RecordColumn<Record>> &table, const char *last = nullptr)
{
    QStringList names;
    for (const RecordColumn<Record> &column : table) {
        names << QLatin1String(column.name);
        if (last && qstrcmp(column.name, last) == 0)
            break;
    }
    return names;
}

// Sets the parameter of every column in columns from record; a column also in nulls is sent as NULL.
// Throws FbError for a name that is not in the table, before anything is written.
template <typename Record>
void BindRecordColumns(FbQuery &query, const QList<RecordColumn<Record>> &table, const Record &record,
                       const QStringList &columns, const QStringList &nulls = {})
{
    for (const QString &name : columns) {
        const RecordColumn<Record> *column = nullptr;
        for (const RecordColumn<Record> &candidate : table)
            if (name.compare(QLatin1String(candidate.name), Qt::CaseInsensitive) == 0)
                column = &candidate;
        if (!column)
            throw FbError(QStringLiteral("The record has no column %1.").arg(name));
        if (nulls.contains(name, Qt::CaseInsensitive))
            query.setParam(name, QVariant());
        else if (column->textBlob)
            query.setTextBlobParam(name, column->value(record).toString());
        else
            query.setParam(name, column->value(record));
    }
}

// The statements a store has run, each prepared once for as long as the store lives (a loop keeps
// one store).
class RecordStatements
{
public:
    explicit RecordStatements(FbConnection &db)
        : m_db(db)
    {}

    FbQuery &operator()(const QString &sql)
    {
        std::unique_ptr<FbQuery> &query = m_queries[sql];
        if (!query) {
            query = std::make_unique<FbQuery>(m_db);
            query->setSql(sql);
        }
        return *query;
    }

private:
    FbConnection &m_db;
    std::map<QString, std::unique_ptr<FbQuery>> m_queries;
};
