#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

class FbConnection;

// The PERSON rows: everyone a content names in its cast and crew or its awards. Every write of a
// person goes through here.
//
// Writes run in the connection's open transaction and commit nothing; a failed statement throws
// FbError with the engine's message, a key beyond its column's range KeyRangeError.

// The columns of a person. An insert writes NULL for a column left unset; an update writes only the
// columns that are set. A null QVariant stands for NULL (a person without an IMDb number, a blank
// birth year), a null picture for no picture; a text, even an empty one, is stored as it is.
struct PersonRecord
{
    std::optional<QVariant> name = std::nullopt;
    std::optional<QVariant> birthYear = std::nullopt;
    std::optional<QVariant> bio = std::nullopt;
    std::optional<QVariant> trivia = std::nullopt;
    std::optional<QVariant> imdbId = std::nullopt;
    std::optional<QVariant> tmdbId = std::nullopt;
    std::optional<QByteArray> picture = std::nullopt;
};

// Inserts the person under a new key and returns it.
double InsertPerson(FbConnection &db, const PersonRecord &person);
// Writes the columns that person sets into the row of personId; false when no row has that key.
bool UpdatePerson(FbConnection &db, double personId, const PersonRecord &person);

// The JPEG file stored byte for byte as the picture of personId, through the image helpers (a web
// address is downloaded first); false when the file cannot be read or no row has that key. With
// deleteAfter the file goes afterwards.
bool StorePersonPictureFile(FbConnection &db, double personId, const QString &jpegFile, bool deleteAfter = false);
// The trivia of a person who has none (NULL or empty) becomes trivia; false when the person has
// some already or no row has that key.
bool FillEmptyTrivia(FbConnection &db, double personId, const QString &trivia);

// How a path finds a person it is told about.
enum class PersonMatch {
    ImdbNumber,
    TmdbNumber,
    // By name without regard to case.
    Name,
    // The same among the persons that have no number of the movie database yet.
    NameWithoutTmdb,
};
struct FoundPerson
{
    double personId = -1;
    bool hasPicture = false;
    bool hasTmdbId = false;
    QString bio;
};
// Of several matching persons the one made first, the same one every time; none when no person
// matches or the value is blank. Throws FbError.
std::optional<FoundPerson> FindPerson(FbConnection &db, PersonMatch match, const QVariant &value);
