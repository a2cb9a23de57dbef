#pragma once

#include "database/CastCrewLists.h"
#include "database/RowVersion.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

class FbConnection;

// The person window's rules without the window: reading a person with the movies and awards they
// are named in, checking what was typed, and writing it back. Opened from the movie editor the
// change stays in the editor's pending transaction; opened from anywhere else it is committed at
// once.

// The longest birth year PERSON keeps, and the length of the name field (PersonNameLength).
constexpr int BirthYearLength = 4;

// What the window's fields hold.
struct PersonForm
{
    QString name;
    QString birthYear;
    QString bio;
    QString trivia;
};

struct StoredPerson
{
    PersonForm form;
    QImage picture; // null when there is none or it is no picture
    int imdbId = 0;
};
// False when the person does not exist or cannot be read.
bool LoadPerson(FbConnection &db, double personId, StoredPerson *person);

// One award the person received or was nominated for, with the content it was given for.
struct PersonAwardRow
{
    double movieId = -1;
    QString title;
    QString productionYear;
    QString organization;
    QString name;
    QString category;
    QString yearText;   // the award's year; empty when it has none
    QString resultText; // "Won" or "Nominated"
    QString note;
    QString personNote;
};
// The awards grouped by the content's title, in title order. Throws FbError.
QList<PersonAwardRow> PersonAwards(FbConnection &db, double personId);
// A birth year as typed: blank, or a year of four digits.
bool IsBirthYear(const QString &text);

// What becomes of the stored picture.
enum class PictureChange {
    Kept,     // the stored bytes stay as they are
    Replaced, // the new picture is stored in full size
    Removed,
};

struct PersonSaveResult
{
    bool saved = false;
    // Input refused before anything was written: which field, and what to tell the user.
    enum class Field { None, Name, BirthYear } refusedField = Field::None;
    QString refusal;
    QString error; // the engine's message when writing failed
    // Another client changed or deleted the person since it was read (nothing written), with the
    // version found; and the key a person saved as new received.
    RowState conflict = RowState::Unchanged;
    RowVersion found;
    double personId = -1;
};

// Writes the person: the name (cut to its column), birth year, biography and trivia, and the
// picture as changed. A blank name or a birth year that is no year is refused before anything is
// written. A failure leaves the person as it was; commitAtOnce then also rolls back the main
// transaction, as the views expect. With commitAtOnce the change is committed.
// With seen (the version read when the window opened the person), the row is locked and compared
// first: a change or deletion by another client writes nothing and is reported.
PersonSaveResult SavePerson(FbConnection &db, double personId, const PersonForm &form, PictureChange pictureChange,
                            const QImage &picture, bool commitAtOnce, const RowVersion *seen = nullptr);
// The person another client deleted, stored again as a new person under a new key.
PersonSaveResult SavePersonAsNew(FbConnection &db, const PersonForm &form, PictureChange pictureChange,
                                 const QImage &picture, bool commitAtOnce);
