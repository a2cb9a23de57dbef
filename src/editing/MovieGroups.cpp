/*
 * Builds and stores movie groups through a working order kept in MOVIE.TEMP_TAG. Either tagging
 * function clears the tags and numbers the chosen movies from 1. WorkingList reads the tagged rows
 * back in tag order, MoveGroupMember swaps two tags, and SaveMovieGroup turns that order into
 * GROUP_INDEX 1..n before clearing the tags again. The tags are the state these calls share, and
 * they live only in the caller's transaction.
 */
#include "editing/MovieGroups.h"

#include "core/GlobalFunctions.h"
#include "database/FbError.h"
#include "database/FbQuery.h"
#include "database/RecordHelpers.h"
#include "database/records/LookupStore.h"
#include "database/records/MediaStore.h"
#include "database/records/MovieStore.h"

namespace {

void tag(FbConnection &db, double movieId, int n)
{
    MovieStore(db).setTempTag(movieId, n);
}

} // namespace

QStringList TagMoviesForNewGroup(FbConnection &db, const QList<double> &selectedMovieIds)
{
    // Tags left from an earlier, unsaved ordering are cleared first; n is the next free place.
    MovieStore(db).clearTempTags();
    QStringList names;
    int n = 1;
    for (const double movieId : selectedMovieIds) {
        const int group =
            FbQuery::scalar(db, QStringLiteral("select GROUP_ID from MOVIE where MOVIE_ID = %1").arg(SqlKey(movieId)))
                .toInt();
        // No group means GROUP_ID 0, negative or NULL (toInt reads NULL as 0); such a movie takes
        // one place by itself.
        if (group <= 0) {
            // A movie selected twice, or brought in by its group already, keeps its first place.
            if (FbQuery::scalar(db,
                                QStringLiteral("select TEMP_TAG from MOVIE where MOVIE_ID = %1").arg(SqlKey(movieId)))
                    .toInt() == 0)
                tag(db, movieId, n++);
            continue;
        }
        // A grouped movie brings its untagged members in GROUP_INDEX order, so no movie gets two
        // places. Example: A has no group, then B is selected from a group holding B and C. A gets
        // 1, B gets 2 and C gets 3; selecting C afterwards adds nothing.
        QList<double> untagged;
        {
            FbQuery members(db);
            members.setSql(
                QStringLiteral("select MOVIE_ID, TEMP_TAG from MOVIE where GROUP_ID = %1 order by GROUP_INDEX")
                    .arg(group));
            members.open();
            while (members.next()) {
                if (members.value(1).toInt() == 0)
                    untagged << members.value(0).toDouble();
            }
        }
        for (const double member : untagged)
            tag(db, member, n++);
        const QString name =
            FbQuery::scalar(db, QStringLiteral("select NAME from MOVIEGROUP where GROUP_ID = %1").arg(group))
                .toString();
        // Blank names are left out, and each name is listed once, when its group is first reached.
        if (!name.trimmed().isEmpty() && !names.contains(name))
            names << name;
    }
    return names;
}

QString TagMoviesForExistingGroup(FbConnection &db, int groupId, const QList<double> &selectedMovieIds)
{
    MovieStore(db).clearTempTags();
    MovieStore(db).tagGroupMembers(groupId);
    // Selected movies are numbered after the group's largest GROUP_INDEX: with indexes up to 4,
    // two selections get 5 and 6. An empty group gives NULL, read as 0, so numbering starts at 1.
    const int last =
        FbQuery::scalar(
            db, QStringLiteral("select MAX(GROUP_INDEX) AS MAX_INDEX from MOVIE where GROUP_ID = %1").arg(groupId))
            .toInt();
    for (int i = 0; i < selectedMovieIds.size(); ++i)
        tag(db, selectedMovieIds.at(i), last + i + 1);
    return FbQuery::scalar(db, QStringLiteral("select NAME from MOVIEGROUP where GROUP_ID = %1").arg(groupId))
        .toString();
}

QList<GroupMember> WorkingList(FbConnection &db)
{
    QList<GroupMember> list;
    FbQuery query(db);
    query.setSql(QStringLiteral(
        "select MOVIE_ID, TEMP_TAG, TITLE, PRODUCTIONYEAR from MOVIE where TEMP_TAG > 0 order by TEMP_TAG ASC"));
    query.open();
    while (query.next())
        list << GroupMember{query.value(0).toDouble(), query.value(1).toInt(), query.value(2).toString(),
                            query.value(3).toInt()};
    return list;
}

bool MoveGroupMember(FbConnection &db, double movieId, bool up)
{
    const QList<GroupMember> list = WorkingList(db);
    int position = -1;
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).movieId == movieId)
            position = i;
    }
    // An untagged movie leaves position at -1, and the check below turns that into false.
    const int other = up ? position - 1 : position + 1;
    if (position < 0 || other < 0 || other >= list.size())
        return false;
    // Swap the tags of the two rows, whatever numbers they carry.
    tag(db, list.at(other).movieId, list.at(position).tag);
    // The tags are exchanged, not renumbered: tags 2 and 5 at adjacent places become 5 and 2.
    tag(db, movieId, list.at(other).tag);
    return true;
}

int SaveMovieGroup(FbConnection &db, const QString &name)
{
    const QString trimmed = name.trimmed();
    // A found group is renamed to the trimmed name as typed; otherwise a new group row is
    // inserted.
    int group = LookupId(db, QStringLiteral("MOVIEGROUP"), QStringLiteral("GROUP_ID"), trimmed);
    if (group < 0)
        group = InsertMovieGroup(db, trimmed);
    else
        RenameMovieGroup(db, group, trimmed);
    const QList<GroupMember> list = WorkingList(db);
    // Positions come from list order, not tag values, so gaps close up: tags 3, 7 and 9 become
    // GROUP_INDEX 1, 2 and 3.
    for (int r = 0; r < list.size(); ++r) {
        const double movie = list.at(r).movieId;
        MovieRecord member;
        member.FMovie_ID = movie;
        member.FGroup_ID = group;
        member.FGroup_Index = r + 1;
        MovieStore(db).updateColumns(member, {QStringLiteral("GROUP_ID"), QStringLiteral("GROUP_INDEX")});
        // Marking the medium modified is best effort; an FbError here does not stop the remaining
        // members.
        try {
            MediaStore(db).touch(MediaIdOfMovie(db, movie));
        } catch (const FbError &) {
        }
    }
    MovieStore(db).clearTempTags();
    return group;
}

QList<MovieGroup> MovieGroups(FbConnection &db)
{
    QList<MovieGroup> groups;
    // No usable connection gives an empty list; a failed read keeps the rows read before it.
    if (!UsableConnection(db))
        return groups;
    try {
        FbQuery query(db);
        query.setSql(QStringLiteral("select GROUP_ID, NAME from MOVIEGROUP order by NAME"));
        query.open();
        while (query.next())
            groups << MovieGroup{query.value(0).toInt(), query.value(1).toString()};
    } catch (const FbError &) {
    }
    return groups;
}

void DissolveMovieGroup(FbConnection &db, int groupId)
{
    DeleteMovieGroup(db, groupId);
    MovieStore(db).leaveGroup(groupId);
}
