/*
 * Moves one movie to another medium in a single commit-or-undo unit. The movie's MEDIA_ID and
 * LISTINDEX are updated, the source's remaining movies are numbered again from 1 in their old
 * order, and a source left empty can be deleted and announced.
 */
#include "editing/MoveMovie.h"

#include "database/ChangeNotices.h"
#include "database/FbConnection.h"
#include "database/FbQuery.h"
#include "database/RecordHelpers.h"
#include "database/UnitOfWork.h"
#include "database/records/MovieStore.h"

#include <QList>

namespace {

// Lists the medium's movies in LISTINDEX order. Engine errors are not caught here; they reach the
// unit and undo the move.
QList<double> moviesInOrder(FbConnection &connection, double mediaId)
{
    QList<double> movies;
    FbQuery q(connection);
    q.setSql(QStringLiteral("select MOVIE_ID, LISTINDEX from MOVIE where MEDIA_ID = %1 order by LISTINDEX")
                 .arg(SqlKey(mediaId)));
    q.open();
    while (q.next())
        movies << q.value(0).toDouble();
    return movies;
}

} // namespace

QString MoveTargetListSql()
{
    return QStringLiteral("select m.MEDIA_ID, m.TITLE, m.EDITION, t.NAME as MEDIATYPE_TEXT, m.SEQNUMBER from MEDIA m "
                          "left join MEDIATYPE t on t.MEDIATYPE_ID = m.MEDIATYPE_ID order by m.TITLE");
}

bool MoveMovieToMedium(FbConnection &db, const MovieMove &move, QString *error)
{
    return CommitOrUndo(db, error, [&move](FbConnection &connection) {
        const QString target = SqlKey(move.targetMediaId);
        // Counted before the update, so a target holding 3 movies gives the moved one LISTINDEX 4.
        // When the target is also the source, the count includes the moved movie itself.
        const int onTarget =
            FbQuery::scalar(connection, QStringLiteral("select count(*) from MOVIE where MEDIA_ID = ") + target)
                .toInt();
        MovieRecord moved;
        moved.FMovie_ID = move.movieId;
        moved.FMedia_ID = move.targetMediaId;
        moved.FListIndex = onTarget + 1;
        MovieStore store(connection);
        store.updateColumns(moved, {QStringLiteral("MEDIA_ID"), QStringLiteral("LISTINDEX")});
        // Read after the update, so the moved movie is no longer among them unless the source is
        // also the target. Left indexes 1, 3 and 6 become 1, 2 and 3.
        const QList<double> left = moviesInOrder(connection, move.sourceMediaId);
        for (qsizetype k = 0; k < left.size(); ++k)
            store.setListIndex(left.at(k), int(k + 1));
        // Its MEDIA_GFX row goes with the next sweep of rows without their medium.
        if (move.deleteSourceIfEmpty && left.isEmpty()) {
            FbQuery::execute(connection,
                             QStringLiteral("delete from MEDIA where MEDIA_ID = ") + SqlKey(move.sourceMediaId));
            AnnounceChange(connection, ChangeKind::Media, move.sourceMediaId);
        }
        return true;
    });
}
