#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The collection schema of this program version, stored in DB_INFO.VERSION.
constexpr int CurrentSchemaVersion = 20217;

// The schema of a new collection: every table, index, generator and the view, as a script of
// statements separated by ";". Keys are unique indexes, not constraints: the program keeps the
// relations and takes each new key from the table's generator (KeyedTables).
QString sqlNewDatabase();

// A table whose key the program assigns, and the column that holds it. Each has a generator that
// hands out its new keys: a generator is outside every transaction, so two clients inserting at
// once never get the same key, which the largest key plus one gave them while both inserts were
// uncommitted.
struct KeyedTable
{
    const char *table;
    const char *keyColumn;
};
const QList<KeyedTable> &KeyedTables();
// The generator of a table's keys, the one rule for their names ("GEN_MEDIA_ID").
QString KeyGeneratorName(const QString &table);
// The generator that hands out keys of table.keyColumn; empty when the program assigns none there.
QString KeyGeneratorOf(const QString &table, const QString &keyColumn);
// "create sequence" for a table's generator.
QString CreateKeyGeneratorStatement(const KeyedTable &keyed);

// The names of the tables sqlNewDatabase creates, in upper case.
QStringList SchemaTableNames();

// "create view MOVIE_EXTENDED_VIEW": one row per movie with its medium's fields and the names of
// its lookups, in the form of the given schema version (the upgrade re-creates the view of each
// step). fileMaxBitrate adds MOVIE.FILE_MAXBITRATE, which collections upgraded through 1201 have;
// no query reads it through the view, so new collections are made without it.
QString MovieExtendedViewSql(int schemaVersion, bool fileMaxBitrate);
// Where a column of MOVIE_EXTENDED_VIEW comes from: "MOVIE.X", "MEDIA.X", a lookup's column or an
// expression; empty for a name that is not a column of the view.
QString MovieExtendedViewColumnSource(const QString &column);

// An index beyond the key and lookup indexes of the schema, for speed alone. New collections have
// them; opening an older one adds those that are missing.
struct SchemaIndex
{
    const char *name;
    const char *table;
    const char *columns; // the columns, or the expression of a computed index
    bool descending = false;
    bool computed = false;
};
// The letter bar's key of a movie: its sort title behind the lower-case first letter, so that the
// titles of one letter lie together in the order of their sort titles.
inline constexpr const char *kLetterTitleExpression = "lower(substring(TITLESORT from 1 for 1)) || TITLESORT";
// The indexes the collection views sort or look up by.
const QList<SchemaIndex> &BrowseIndexes();
// The indexes that find a new key or running number without reading every row.
const QList<SchemaIndex> &KeyIndexes();
// Both lists.
QList<SchemaIndex> AddedIndexes();
// The indexes schema step 20213 added: created by that step on older collections.
QList<SchemaIndex> IndexesOfStep20213();
// The indexes schema step 20217 added (the letter bar, Latest Additions and the award views).
QList<SchemaIndex> IndexesOfStep20217();
QString CreateIndexStatement(const SchemaIndex &index);

// The rows a new collection receives. DB_INFO's row is not in it: the creator inserts that row
// itself, together with the schema version.
QString sqlDefaultData();
