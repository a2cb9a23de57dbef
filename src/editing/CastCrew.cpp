#include "editing/CastCrew.h"

#include "core/GlobalFunctions.h"
#include "database/FbQuery.h"
#include "database/RecordHelpers.h"
#include "database/records/DetailStores.h"
#include "database/records/EntryRecords.h"
#include "database/records/PersonStore.h"

namespace {

// The rows of a group in a WHERE clause.
QString groupCondition(CastGroup group)
{
    return group == CastGroup::Cast ? QStringLiteral("ROLE_ID = 0") : QStringLiteral("ROLE_ID <> 0");
}

int groupCount(FbConnection &db, CastGroup group, double movieId)
{
    return FbQuery::scalar(db, QStringLiteral("select count(*) from CASTCREW where MOVIE_ID = %1 and %2")
                                   .arg(SqlKey(movieId), groupCondition(group)))
        .toInt();
}

bool holdsRole(FbConnection &db, double movieId, double personId, int roleId)
{
    return !FbQuery::scalar(db, QStringLiteral("select MOVIE_ID from CASTCREW where MOVIE_ID = %1 and PERSON_ID = %2 "
                                               "and ROLE_ID = %3")
                                    .arg(SqlKey(movieId), SqlKey(personId))
                                    .arg(roleId))
                .isNull();
}

DetailRow rowKey(double movieId, double personId, int roleId)
{
    return {{"MOVIE_ID", movieId}, {"PERSON_ID", personId}, {"ROLE_ID", roleId}};
}

DetailRow memberColumns(const CastCrewMember &member)
{
    return {{"PERSON_ID", member.personId},
            {"ROLE_ID", member.roleId},
            {"CHARACTERNAME", member.characterName},
            {"LEADROLE", member.leadRole ? 1 : 0}};
}

void insertRow(FbConnection &db, double movieId, const CastCrewMember &member, int listIndex)
{
    DetailRow row = memberColumns(member);
    row.insert(QStringLiteral("MOVIE_ID"), movieId);
    row.insert(QStringLiteral("LISTINDEX"), listIndex);
    InsertDetailRow(db, DetailList::CastCrew, row);
}

// What a row may hold in its group: the crew has no character names and no lead roles.
CastCrewMember shaped(CastCrewMember member)
{
    if (GroupOfRole(member.roleId) == CastGroup::Crew) {
        member.characterName.clear();
        member.leadRole = false;
    } else {
        member.characterName = CutRecordText(member.characterName, CharacterNameLength);
    }
    return member;
}

} // namespace

bool AddCastCrewMember(FbConnection &db, double movieId, const CastCrewMember &member)
{
    if (holdsRole(db, movieId, member.personId, member.roleId))
        return false;
    insertRow(db, movieId, shaped(member), groupCount(db, GroupOfRole(member.roleId), movieId) + 1);
    return true;
}

void ChangeCastCrewMember(FbConnection &db, double movieId, double personId, int roleId, const CastCrewMember &member)
{
    UpdateDetailRows(db, DetailList::CastCrew, rowKey(movieId, personId, roleId), memberColumns(shaped(member)));
}

void RemoveCastCrewMember(FbConnection &db, double movieId, double personId, int roleId)
{
    const CastGroup group = GroupOfRole(roleId);
    DeleteDetailRows(db, DetailList::CastCrew, rowKey(movieId, personId, roleId));
    QList<std::pair<double, int>> rest;
    FbQuery query(db);
    query.setSql(QStringLiteral("select PERSON_ID, ROLE_ID from CASTCREW where MOVIE_ID = %1 and %2 order by "
                                "LISTINDEX, PERSON_ID")
                     .arg(SqlKey(movieId), groupCondition(group)));
    query.open();
    while (query.next())
        rest.append({query.value(0).toDouble(), query.value(1).toInt()});
    query.close();
    int n = 0;
    for (const auto &[person, role] : rest)
        UpdateDetailRows(db, DetailList::CastCrew, rowKey(movieId, person, role), {{"LISTINDEX", ++n}});
}

bool MoveCastMember(FbConnection &db, double movieId, int index, bool up)
{
    const QList<CastCrewRow> cast = LoadCastCrew(db, CastGroup::Cast, movieId);
    const int neighbour = up ? index - 1 : index + 1;
    if (index < 0 || index >= cast.size() || neighbour < 0 || neighbour >= cast.size())
        return false;
    // The list indexes are set outright: a cast whose numbering has a gap or a double still ends up
    // swapped, where adding and subtracting one would not.
    const CastCrewRow &moving = cast.at(index);
    const CastCrewRow &other = cast.at(neighbour);
    const bool same = moving.listIndex == other.listIndex;
    const auto setIndex = [&](const CastCrewRow &row, int listIndex) {
        UpdateDetailRows(db, DetailList::CastCrew, rowKey(movieId, row.personId, ActorRoleId),
                         {{"LISTINDEX", listIndex}});
    };
    setIndex(moving, same ? neighbour + 1 : other.listIndex);
    setIndex(other, same ? index + 1 : moving.listIndex);
    return true;
}

int PasteCastCrew(FbConnection &db, CastGroup group, double sourceMovieId, double targetMovieId, QString *error)
{
    int added = 0;
    try {
        QList<CastCrewMember> source;
        FbQuery query(db);
        query.setSql(QStringLiteral("select * from CASTCREW where MOVIE_ID = %1 and %2 order by LISTINDEX ASC")
                         .arg(SqlKey(sourceMovieId), groupCondition(group)));
        query.open();
        while (query.next()) {
            CastCrewMember member;
            member.personId = query.value(QStringLiteral("PERSON_ID")).toDouble();
            member.roleId = query.value(QStringLiteral("ROLE_ID")).toInt();
            member.characterName = query.value(QStringLiteral("CHARACTERNAME")).toString();
            member.leadRole = query.value(QStringLiteral("LEADROLE")).toInt() == 1;
            source << member;
        }
        query.close();
        int n = groupCount(db, group, targetMovieId) + 1;
        for (const CastCrewMember &member : source) {
            if (holdsRole(db, targetMovieId, member.personId, member.roleId))
                continue;
            insertRow(db, targetMovieId, shaped(member), n++);
            ++added;
        }
    } catch (const FbError &e) {
        if (error)
            *error = e.message();
    }
    return added;
}

void CastCrewClipboard::copy(CastGroup group, double movieId, const QString &database)
{
    (group == CastGroup::Cast ? m_cast : m_crew) = Entry{movieId, database};
}

double CastCrewClipboard::content(CastGroup group, const QString &database) const
{
    const Entry &entry = group == CastGroup::Cast ? m_cast : m_crew;
    return entry.database == database ? entry.movieId : -1;
}

void CastCrewClipboard::clear()
{
    m_cast = Entry();
    m_crew = Entry();
}

CastCrewClipboard &SharedCastCrewClipboard()
{
    static CastCrewClipboard clipboard;
    return clipboard;
}

double AddPerson(FbConnection &db, const QString &name)
{
    const QString cut = CutRecordText(name, PersonNameLength);
    if (cut.isEmpty())
        return -1;
    return InsertPerson(db, {.name = cut});
}

QList<PersonChoice> PersonChoices(FbConnection &db)
{
    FbQuery query(db);
    query.setSql(QStringLiteral("select PERSON_ID, BIRTHYEAR, IMDBID, NAME from PERSON order by NAME"));
    query.open();
    QList<PersonChoice> choices;
    while (query.next())
        choices << PersonChoice{query.value(0).toDouble(), query.value(3).toString(), query.value(1).toString(),
                                query.value(2).toInt()};
    return choices;
}

double ChosenPerson(const QList<PersonChoice> &choices, int chosenIndex, const QString &text)
{
    if (chosenIndex >= 0 && chosenIndex < choices.size() && choices.at(chosenIndex).name == text)
        return choices.at(chosenIndex).personId;
    const QString typed = text.trimmed();
    for (const PersonChoice &choice : choices)
        if (choice.name.trimmed().compare(typed, Qt::CaseInsensitive) == 0)
            return choice.personId;
    return -1;
}

QList<RoleChoice> RoleChoices(FbConnection &db, CastGroup group)
{
    FbQuery query(db);
    query.setSql(QStringLiteral("select ROLE_ID, NAME from ROLE_") +
                 (group == CastGroup::Crew ? QStringLiteral(" where ROLE_ID <> 0") : QString()) +
                 QStringLiteral(" order by NAME"));
    query.open();
    QList<RoleChoice> roles;
    while (query.next())
        roles << RoleChoice{query.value(0).toInt(), query.value(1).toString()};
    return roles;
}

QString RoleName(FbConnection &db, int roleId)
{
    return LookupValue(db, QStringLiteral("ROLE_"), QStringLiteral("ROLE_ID"), QStringLiteral("NAME"),
                       QString::number(roleId));
}
