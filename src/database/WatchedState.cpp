#include "database/WatchedState.h"

#include "core/GlobalFunctions.h"
#include "core/OptionTable.h"
#include "database/RecordHelpers.h"

QString LastWatchedStatement(double movieId, int imdbId, int season, bool applyToDuplicates, bool setDate)
{
    const QString head = setDate
                             ? QStringLiteral("update MOVIE set WATCHED = 1, LASTWATCHEDDATE = :LASTWATCHEDDATE where ")
                             : QStringLiteral("update MOVIE set WATCHED = 1 where ");
    if (!applyToDuplicates || imdbId <= 0)
        return head + QStringLiteral("MOVIE_ID = ") + SqlKey(movieId);
    const QString sameTitle = head + QStringLiteral("IMDBID = ") + QString::number(imdbId);
    return season <= 0 ? sameTitle : sameTitle + QStringLiteral(" and SEASON = :SEASON");
}

bool ApplyLastWatchedToDuplicates()
{
    return ReadOptionBool(Option::ApplyLastWatchedToDuplicates);
}
