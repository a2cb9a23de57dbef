/*
 * Turns the grid's selection and focus into the records, movies and media a command acts on.
 * SelectedMovieId is the only one that reads the database: it finds the movie at a chosen position
 * of a medium's movie list.
 */
#include "views/ViewTargets.h"

#include "database/FbConnection.h"
#include "database/FbQuery.h"
#include "database/RecordHelpers.h"

#include <QSet>

#include <algorithm>
#include <cmath>

QList<int> RecordLoopRows(const QList<int> &selectedRows, int focusedRow)
{
    // Several selected rows are visited last to first, e.g. [2, 5, 7] gives [7, 5, 2]. A single
    // selected row is ignored in favour of the focused row.
    if (selectedRows.size() > 1) {
        QList<int> rows = selectedRows;
        std::reverse(rows.begin(), rows.end());
        return rows;
    }
    return focusedRow >= 0 ? QList<int>{focusedRow} : QList<int>{};
}

QString MovieOfMediumSql(double mediaId, int listPosition)
{
    // LISTINDEX counts from 1, so position 0 reads LISTINDEX 1.
    return QStringLiteral("select * from MOVIE where MEDIA_ID = %1 and LISTINDEX = %2")
        .arg(SqlKey(mediaId))
        .arg(listPosition + 1);
}

double SelectedMovieId(FbConnection &connection, const FocusedRecord &focused)
{
    if (std::isnan(focused.key))
        return -1;
    if (focused.kind == ViewKind::Movies)
        return focused.key;
    if (focused.kind != ViewKind::Media)
        return -1;
    try {
        FbQuery movie(connection);
        movie.setSql(MovieOfMediumSql(focused.key, focused.movieListPosition));
        movie.open();
        // A medium without a movie at that position, or an engine error, gives -1.
        return movie.next() ? movie.value(QStringLiteral("MOVIE_ID")).toDouble() : -1;
    } catch (const FbError &) {
        return -1;
    }
}

double MovieInFocus(FbConnection &connection, const FocusedRecord &focused)
{
    // The person view needs no query: the filmography row already holds the MOVIE_ID.
    if (focused.kind == ViewKind::Persons)
        return focused.filmographyMovieId;
    return SelectedMovieId(connection, focused);
}

QList<double> RatingTargets(ViewKind kind, int selectedCount, const QList<double> &loopKeys, double selectedMovieId)
{
    if (kind == ViewKind::Movies && selectedCount > 1)
        return loopKeys;
    return selectedMovieId >= 0 ? QList<double>{selectedMovieId} : QList<double>{};
}

QList<double> MediaStepList(const QList<double> &mediaIdsInViewOrder)
{
    QList<double> media;
    QSet<double> seen;
    for (const double mediaId : mediaIdsInViewOrder) {
        // Negative ids are skipped, and a repeat keeps the first position, e.g. 4, 4, -1, 7, 4
        // gives 4, 7.
        if (mediaId >= 0 && !seen.contains(mediaId)) {
            seen.insert(mediaId);
            media << mediaId;
        }
    }
    return media;
}
