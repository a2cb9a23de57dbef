#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class FbConnection;

// The lists of people a content names and of contents a person is named in, as the movie editor,
// the person window and the views' info pane show them. Each person is one PERSON row, linked to
// contents by CASTCREW rows that carry the role. Role 0, the actor, makes the cast; every other
// role is crew.

constexpr int ActorRoleId = 0;

enum class CastGroup { Cast, Crew };
CastGroup GroupOfRole(int roleId);

// One row of the cast or crew list.
struct CastCrewRow
{
    double personId = -1;
    int roleId = ActorRoleId;
    int listIndex = 0;
    QString name;
    QString roleName;      // the crew's role
    QString characterName; // cast only
    bool leadRole = false; // cast only
    QByteArray picture;    // cast only: the person's picture as stored
};
// The cast in LISTINDEX order; the crew by role name, then LISTINDEX. Throws FbError.
QList<CastCrewRow> LoadCastCrew(FbConnection &db, CastGroup group, double movieId);

// One line of a person's filmography: a content and the role the person has in it.
struct FilmographyRow
{
    double movieId = -1;
    double mediaId = -1;
    QString title;
    QString productionYear;
    QString roleName;
    QString characterName;
};
// The newest first, then by title. Throws FbError.
QList<FilmographyRow> PersonFilmography(FbConnection &db, double personId);

// The texts the award lists show for a year (empty for none) and a result (1 won, else nominated).
QString AwardYearText(int awardYear);
QString AwardResultText(int result);
