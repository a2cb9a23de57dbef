#pragma once

#include <QString>

#include <optional>

class FbConnection;

// The lookup lists: a key, a NAME and, for some, a DESCRIPTION. Contents name their genres,
// countries, roles … by key; paths that start from a name find its row without regard to case and
// add the name when no row has it. Every write of a lookup row goes through here.
//
// Writes run in the connection's open transaction and commit nothing; a failed statement throws
// FbError with the engine's message, a key beyond its column's range KeyRangeError.

enum class Lookup {
    Genre,
    Keyword,
    Certification,
    Country,
    Language,
    AudioFormat,
    TechnicalData,
    Role,
    Format,
    MediaType,
    Action,
    FileType,
};

// Everything that differs between the lookup tables. Code asks this table instead of switching.
struct LookupFacts
{
    Lookup lookup;
    QString table;
    QString keyColumn;
    // The longest name the table keeps; a longer one is cut, and found again by its cut form.
    int nameLength;
    bool hasDescription;
};

const LookupFacts &FactsOfLookup(Lookup lookup);
// The lookup list stored in table (upper case); none for any other table.
std::optional<Lookup> LookupOfTable(const QString &table);

// How a name that get-or-create adds is written: each word capitalised (the rule of every path
// that adds names on its way), or as given (the dialogs where the user types the new name).
enum class NameShape { Capitalized, AsGiven };
// A blank name: no row (-1), or a row of its own like any other name (a downloaded title keeps
// the empty country it names).
enum class BlankName { NoRow, Row };

// The key of the row whose name equals name, cut to the table's length and trimmed, without
// regard to case; -1 when no row has it or the name is blank (with BlankName::NoRow).
int FindLookup(FbConnection &db, Lookup lookup, const QString &name, BlankName blank = BlankName::NoRow);
// FindLookup, adding the name under a new key when no row has it. Returns the key; -1 for a blank
// name with BlankName::NoRow.
int GetOrCreateLookup(FbConnection &db, Lookup lookup, const QString &name, BlankName blank = BlankName::NoRow,
                      NameShape shape = NameShape::Capitalized);
// Adds a row under a new key with the name as given (cut to the table's length) and, for a table
// with descriptions, the description (none: NULL). Returns the key.
int InsertLookup(FbConnection &db, Lookup lookup, const QString &name,
                 const std::optional<QString> &description = std::nullopt);
void DeleteLookup(FbConnection &db, Lookup lookup, int key);
