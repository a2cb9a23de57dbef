/*
 * Loads the cast and crew of a content and the filmography of a person from CASTCREW rows joined
 * to PERSON and ROLE_, and formats award year and result texts. Cast and crew come from two
 * different queries. The row loop reads the columns both queries share, then the columns only its
 * own group selects.
 */
#include "database/CastCrewLists.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "database/FbQuery.h"

CastGroup GroupOfRole(int roleId)
{
    // Only role 0 counts as cast; every other id, negative ones included, is crew.
    return roleId == ActorRoleId ? CastGroup::Cast : CastGroup::Crew;
}

QList<CastCrewRow> LoadCastCrew(FbConnection &db, CastGroup group, double movieId)
{
    FbQuery query(db);
    // The crew query joins ROLE_ and sorts by role name before LISTINDEX, so all rows of one role
    // stay together whatever their list position.
    if (group == CastGroup::Cast)
        query.setSql(QStringLiteral(
            "select PERSON.NAME, PERSON.PICTURE as PICTURE, CASTCREW.CHARACTERNAME, CASTCREW.LEADROLE as LEADROLE, "
            "CASTCREW.LISTINDEX as LISTINDEX, CASTCREW.PERSON_ID, CASTCREW.ROLE_ID from CASTCREW, PERSON where "
            "CASTCREW.MOVIE_ID = :Movie_ID and CASTCREW.ROLE_ID = 0 and PERSON.PERSON_ID = CASTCREW.PERSON_ID order "
            "by CASTCREW.LISTINDEX"));
    else
        query.setSql(QStringLiteral(
            "select PERSON.NAME, ROLE_.NAME as ROLENAME, CASTCREW.LISTINDEX, CASTCREW.PERSON_ID, CASTCREW.ROLE_ID "
            "from CASTCREW, PERSON, ROLE_ where CASTCREW.MOVIE_ID = :Movie_ID and CASTCREW.ROLE_ID <> 0 and "
            "PERSON.PERSON_ID = CASTCREW.PERSON_ID and ROLE_.ROLE_ID = CASTCREW.ROLE_ID order by ROLE_.NAME, "
            "CASTCREW.LISTINDEX"));
    // Both queries name the parameter Movie_ID, so one binding serves either of them.
    query.setParam(QStringLiteral("Movie_ID"), movieId);
    query.open();
    QList<CastCrewRow> rows;
    while (query.next()) {
        CastCrewRow row;
        row.personId = query.value(QStringLiteral("PERSON_ID")).toDouble();
        row.roleId = query.value(QStringLiteral("ROLE_ID")).toInt();
        row.listIndex = query.value(QStringLiteral("LISTINDEX")).toInt();
        row.name = query.value(QStringLiteral("NAME")).toString();
        // Character, lead role and picture are read only for the cast, because only the cast query
        // selects those columns.
        if (group == CastGroup::Cast) {
            row.characterName = query.value(QStringLiteral("CHARACTERNAME")).toString();
            // Only a stored 1 marks a lead role; 0, 2 or a null value all give false.
            row.leadRole = query.value(QStringLiteral("LEADROLE")).toInt() == 1;
            row.picture = query.value(QStringLiteral("PICTURE")).toByteArray();
        } else {
            row.roleName = query.value(QStringLiteral("ROLENAME")).toString();
        }
        rows << row;
    }
    return rows;
}

QList<FilmographyRow> PersonFilmography(FbConnection &db, double personId)
{
    FbQuery query(db);
    // The join with ROLE_ is an inner join, so a CASTCREW row whose ROLE_ID has no ROLE_ row is
    // left out of the list.
    query.setSql(QStringLiteral(
        "select MOVIE.MOVIE_ID as MOVIE_ID, CASTCREW.PERSON_ID, MOVIE.TITLE as TITLE, MOVIE.PRODUCTIONYEAR as "
        "PRODUCTIONYEAR, MOVIE.MEDIA_ID as MEDIA_ID, ROLE_.NAME as ROLENAME, CASTCREW.CHARACTERNAME as CHARACTERNAME "
        "from MOVIE, CASTCREW, ROLE_ where CASTCREW.PERSON_ID = :PERSON_ID and MOVIE.MOVIE_ID = CASTCREW.MOVIE_ID and "
        "ROLE_.ROLE_ID = CASTCREW.ROLE_ID order by PRODUCTIONYEAR desc, TITLE asc"));
    query.setParam(QStringLiteral("PERSON_ID"), personId);
    query.open();
    QList<FilmographyRow> rows;
    // The values follow the field order of FilmographyRow: movie, media, title, year, role name,
    // character.
    while (query.next())
        rows << FilmographyRow{query.value(QStringLiteral("MOVIE_ID")).toDouble(),
                               query.value(QStringLiteral("MEDIA_ID")).toDouble(),
                               query.value(QStringLiteral("TITLE")).toString(),
                               query.value(QStringLiteral("PRODUCTIONYEAR")).toString(),
                               query.value(QStringLiteral("ROLENAME")).toString(),
                               query.value(QStringLiteral("CHARACTERNAME")).toString()};
    return rows;
}

QString AwardYearText(int awardYear)
{
    // A year of 0 or below shows as empty text; 1994 gives "1994".
    return awardYear > 0 ? QString::number(awardYear) : QString();
}

QString AwardResultText(int result)
{
    // Only 1 shows as won; 0, 2 or any other value shows as nominated.
    return GetText(result == 1 ? Txt::AwardWon : Txt::AwardNominated);
}
