#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class FbConnection;

// Movie groups: an ordered series of movies of any media. While the user orders a group, the
// working order is held in MOVIE.TEMP_TAG (1, 2, 3 ..., 0 for every other movie), so the order
// survives in the open transaction until the group is saved or the grouping rolled back.

struct GroupMember
{
    double movieId = -1;
    int tag = 0;
    QString title;
    int productionYear = 0;
};

struct MovieGroup
{
    int id = -1;
    QString name;
};

// Tags the selected movies in selection order for a new grouping; a movie that belongs to a group
// brings its whole group, in its stored order, at its place. Returns the names of those groups, the
// first one's first. Throws FbError.
QStringList TagMoviesForNewGroup(FbConnection &db, const QList<double> &selectedMovieIds);
// Tags the members of group in their order and then the selected movies after them (a member that
// is selected moves to the end). Returns the group's name. Throws FbError.
QString TagMoviesForExistingGroup(FbConnection &db, int groupId, const QList<double> &selectedMovieIds);
// The tagged movies in their working order.
QList<GroupMember> WorkingList(FbConnection &db);
// Moves the tagged movie one place up or down; false at the first or last place. Throws FbError.
bool MoveGroupMember(FbConnection &db, double movieId, bool up);
// Stores the working list as the group named name: an existing group of that name (any case)
// takes the movies and the name's spelling, else a new group is made. Positions become 1..n, the
// media are marked modified and every tag is reset. Returns the group's key. Throws FbError.
int SaveMovieGroup(FbConnection &db, const QString &name);
// The groups in name order.
QList<MovieGroup> MovieGroups(FbConnection &db);
// Removes the group; its movies keep their position but belong to no group. Throws FbError.
void DissolveMovieGroup(FbConnection &db, int groupId);
