#pragma once

#include "views/ViewKind.h"

#include <QList>
#include <QString>
#include <QtNumeric>

class FbConnection;

// What the view manager's commands act on, given what its grid shows: the records a command visits,
// the movie in focus, the movies a rating goes to and the media the editor steps through.

// The records a command visits: the selected browse-query rows from the last selected to the
// first; with one record or none selected, the focused row alone (nothing without a focused row).
QList<int> RecordLoopRows(const QList<int> &selectedRows, int focusedRow);

// A record of a view as the batch commands take it: its key (MOVIE_ID, MEDIA_ID, PERSON_ID or a
// wish-list item's AUTOINDEX) and its medium's MEDIA_ID (-1 where it has none).
struct RecordKeys
{
    double key = -1;
    double mediaId = -1;
};

// The focused record of a view and what the info pane beside the grid has chosen.
struct FocusedRecord
{
    ViewKind kind = ViewKind::Movies;
    // The record's key (MOVIE_ID, MEDIA_ID or PERSON_ID); NaN when no record has the focus.
    double key = qQNaN();
    // Media view: the position (from 0) chosen in the info pane's movie list.
    int movieListPosition = 0;
    // Person view: the MOVIE_ID of the focused filmography row; -1 for none.
    double filmographyMovieId = -1;
};

// The statement that reads the movie at a position (from 0) of a medium's movie list.
QString MovieOfMediumSql(double mediaId, int listPosition);
// The focused record's movie: in the movies view its own, in the media view the one chosen in the
// info pane's movie list. -1 in the person view, without a focused record, or when it cannot be read.
double SelectedMovieId(FbConnection &connection, const FocusedRecord &focused);
// The movie the trailer, movie-file and folder commands act on: the selected movie, in the person
// view the one of the focused filmography row.
double MovieInFocus(FbConnection &connection, const FocusedRecord &focused);

// The movies "Set Rating" rates: in the movies view with more than one record selected, the movies
// of the record loop; otherwise the selected movie alone (none when it is -1).
QList<double> RatingTargets(ViewKind kind, int selectedCount, const QList<double> &loopKeys, double selectedMovieId);

// The media the editor steps through with Open Previous and Open Next, from the MEDIA_IDs of the
// records in the order the view shows them: each medium once, where it first appears, without the
// keys of entries being made (below 0).
QList<double> MediaStepList(const QList<double> &mediaIdsInViewOrder);
