#pragma once

#include <QImage>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class FbConnection;

// The lookup tables the user maintains by name (genres, languages, roles and the others) and the
// media types with their flags and icon. Every function works in the connection's open
// transaction and never commits: the window that opened the editing decides whether it lasts.

// Where a key of a lookup table is used: a table and its column.
struct LookupUse
{
    QString table;
    QString column;
};

// One lookup table as its editor sees it.
struct LookupTable
{
    QString tableName;
    QString idField;
    bool hasDescription = false;
    int nameLength = 30;
    int lookupNameText = 0; // the language text of the list's plural name
    QSet<int> readOnlyIds;  // keys that may never be removed
    QList<LookupUse> usage; // every table that refers to the key
};

// The editor's set-up for a lookup table; an empty tableName for a table that has none.
LookupTable LookupTableOf(const QString &tableName);

// The names of a table in name order, blank ones included; on a failure, those read so far.
QStringList LookupNames(FbConnection &db, const QString &tableName);

enum class LookupAdd { Added, Exists, Failed };
// Adds a name as it stands (trimmed): refused when a row carries exactly that name; the
// description is stored where the table has one.
LookupAdd AddLookupName(FbConnection &db, const LookupTable &table, const QString &name, const QString &description);

struct LookupRemoval
{
    enum Outcome { Removed, LastEntry, ReadOnly, InUse, Failed } outcome = Failed;
    int uses = 0;        // InUse: the rows that refer to the key
    QString description; // Removed: the removed row's description, to add it again
};
// Removes the name (found without regard to case) unless it is the list's last entry, a built-in
// key or still used by any row that refers to it. listCount is the number of names the list shows.
LookupRemoval RemoveLookupName(FbConnection &db, const LookupTable &table, const QString &name, int listCount);
// The rows of every usage table that refer to key; -1 when a count failed.
int LookupUses(FbConnection &db, const LookupTable &table, int key);

// The pick list's result: the names of the table that are ticked, in the table's order.
QStringList TickedNames(const QStringList &tableNames, const QStringList &ticked);

// A media type as its editor shows it.
struct MediaTypeRecord
{
    int id = -1;
    QString name;
    QString description;
    bool readOnly = false;
    bool specifyLength = false;
    bool viewContents = false;
    QImage icon; // null: none stored
};

// The media types' names in name order, blank ones left out.
QStringList MediaTypeNames(FbConnection &db);
// The type named name (any case); id -1 when there is none.
MediaTypeRecord LoadMediaType(FbConnection &db, const QString &name);
// Writes the type found by currentName (its name as loaded) with the record's values, the new name
// included; the icon when there is one. False when the row could not be written.
bool SaveMediaType(FbConnection &db, const QString &currentName, const MediaTypeRecord &type);
// Inserts a type with the given name and empty values; its key, or -1.
int InsertMediaType(FbConnection &db, const QString &name);
// Removes a type that no medium and no wanted item uses.
LookupRemoval RemoveMediaType(FbConnection &db, const QString &name, int listCount);
// A picture made fit for a media-type icon: 16 pixels high at most, the width in proportion.
QImage MediaTypeIcon(const QImage &picture);
