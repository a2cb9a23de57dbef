#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The collection schema of this program version, stored in DB_INFO.VERSION.
constexpr int CurrentSchemaVersion = 20214;

// The schema of a new collection: every table, index and the view, as a script of statements
// separated by ";". Keys are unique indexes, not constraints: the program keeps the relations and
// assigns each new key as the current maximum plus one.
QString sqlNewDatabase();

// The names of the tables sqlNewDatabase creates, in upper case.
QStringList SchemaTableNames();

// "create view MOVIE_EXTENDED_VIEW": one row per movie with its medium's fields and the names of
// its lookups, in the form of the given schema version (the upgrade re-creates the view of each
// step). fileMaxBitrate adds MOVIE.FILE_MAXBITRATE, which collections upgraded through 1201 have;
// no query reads it through the view, so new collections are made without it.
QString MovieExtendedViewSql(int schemaVersion, bool fileMaxBitrate);

// An index beyond the key and lookup indexes of the schema, for speed alone. New collections have
// them; opening an older one adds those that are missing.
struct SchemaIndex
{
    const char *name;
    const char *table;
    const char *columns;
    bool descending = false;
};
// The indexes the collection views sort or look up by.
const QList<SchemaIndex> &BrowseIndexes();
// The indexes that find a new key or running number without reading every row.
const QList<SchemaIndex> &KeyIndexes();
// Both lists.
QList<SchemaIndex> AddedIndexes();
QString CreateIndexStatement(const SchemaIndex &index);

// The rows a new collection receives. DB_INFO's row is not in it: the creator inserts that row
// itself, together with the schema version.
QString sqlDefaultData();
