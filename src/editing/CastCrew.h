#pragma once

#include "database/CastCrewLists.h"

#include <QByteArray>
#include <QList>
#include <QString>

class FbConnection;

// The people of a content: each person is one PERSON row, linked to contents by CASTCREW rows that
// carry the role. Role 0, the actor, makes the cast; every other role is crew. A person holds at
// most one row per role and content. Cast and crew are numbered by LISTINDEX 1, 2, 3 ... each on
// its own, the crew across all its roles.
//
// Everything runs on the connection it is given, inside its open transaction, and commits
// nothing: in the movie editor the save commits it and leaving without saving undoes it. Reading
// the lists is in database/CastCrewLists.h.

// The longest character name CASTCREW keeps.
constexpr int CharacterNameLength = 150;

// What the cast and crew dialog writes for one member.
struct CastCrewMember
{
    double personId = -1;
    int roleId = ActorRoleId;
    QString characterName;
    bool leadRole = false;
};
// Links the person to the content in the role, behind the rest of its group. Nothing is written
// when the person already holds that role there. A crew row keeps no character name and no lead
// mark; a character name is trimmed and cut to its column. True when a row was added. Throws
// FbError.
bool AddCastCrewMember(FbConnection &db, double movieId, const CastCrewMember &member);
// Changes the content's row of (personId, roleId) into member; it keeps its place. Throws FbError,
// also when member names a person and role that another row of the content holds already.
void ChangeCastCrewMember(FbConnection &db, double movieId, double personId, int roleId, const CastCrewMember &member);
// Removes the row and numbers the rest of its group from 1 without gaps. Throws FbError.
void RemoveCastCrewMember(FbConnection &db, double movieId, double personId, int roleId);
// Swaps the cast member at index (from 0, in LISTINDEX order) with the one above or below. False
// at the ends. Throws FbError.
bool MoveCastMember(FbConnection &db, double movieId, int index, bool up);

// Adds the cast or crew of the source content behind the target's own, in the source's order,
// skipping persons the target's cast has already (for the crew: in the same role). Cast rows keep
// their character names and lead marks; crew rows carry neither. An error ends the paste and the
// rows added before it stay. Returns the number of rows added; *error gets the engine's message.
int PasteCastCrew(FbConnection &db, CastGroup group, double sourceMovieId, double targetMovieId, QString *error);

// The contents last copied with "Copy Cast" and "Copy Crew", shared by every editor for as long as
// the program runs. Each remembers the collection it was copied in: a content of another collection
// is no content here, so after a switch the clipboard counts as empty.
class CastCrewClipboard
{
public:
    void copy(CastGroup group, double movieId, const QString &database);
    // The content to paste from into a content of database; -1 when there is none.
    double content(CastGroup group, const QString &database) const;
    void clear();

private:
    struct Entry
    {
        double movieId = -1;
        QString database;
    };
    Entry m_cast;
    Entry m_crew;
};
CastCrewClipboard &SharedCastCrewClipboard();

// --- Persons and roles for the choosers ---

// The longest name PERSON keeps.
constexpr int PersonNameLength = 150;

// Creates a person with the name, trimmed and cut to its column, under the next key. Returns the
// key; -1 for a blank name. Throws FbError or KeyRangeError.
double AddPerson(FbConnection &db, const QString &name);

// One person of the chooser (the picture is read when it is shown).
struct PersonChoice
{
    double personId = -1;
    QString name;
    QString birthYear;
    int imdbId = 0;
};
// Every person in name order. Throws FbError.
QList<PersonChoice> PersonChoices(FbConnection &db);
// The person the chooser names: the chosen one while the text is its name, else the first whose
// name is the trimmed text without regard to case; -1 when none is (the text is a new person).
double ChosenPerson(const QList<PersonChoice> &choices, int chosenIndex, const QString &text);

struct RoleChoice
{
    int roleId = -1;
    QString name;
};
// The roles in name order; for the crew every role but the actor. Throws FbError.
QList<RoleChoice> RoleChoices(FbConnection &db, CastGroup group);
// The name of a role; empty when there is none.
QString RoleName(FbConnection &db, int roleId);
