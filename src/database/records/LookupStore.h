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

// The media types: a lookup list whose rows carry more than a name. NAME is cut to its column.
struct MediaTypeRow
{
    QString name;
    QString description;
    bool readOnly = false;
    bool specifyLength = false;
    bool viewContents = false;
};
// Adds the media type under a new key and returns it.
int InsertMediaTypeRow(FbConnection &db, const MediaTypeRow &type);
// Writes every column of type into the row of key; false when no row has that key.
bool UpdateMediaTypeRow(FbConnection &db, int key, const MediaTypeRow &type);
// The JPEG file stored as the icon of the media type with key, through the image helpers; false
// when the file cannot be read or no row has that key. The file stays.
bool StoreMediaTypeIcon(FbConnection &db, int key, const QString &jpegFile);

// The movie groups: a name under a key (MOVIEGROUP). The name is stored trimmed and cut to its
// column; the members name their group in MOVIE.GROUP_ID (MovieStore).
int InsertMovieGroup(FbConnection &db, const QString &name);
void RenameMovieGroup(FbConnection &db, int groupId, const QString &name);
void DeleteMovieGroup(FbConnection &db, int groupId);
