#pragma once

#include <QString>

// The watched state of a movie, written by the view commands and by the editor alike.

// The statement that marks a movie watched, with the parameter :LASTWATCHEDDATE and, for one
// season of a series, :SEASON. Without "ApplyLastWatchedToDuplicates" or without an IMDb id only
// the movie itself; otherwise every copy with the same IMDb id, narrowed to the season when the
// season is above 0. Without setDate only WATCHED is set (no :LASTWATCHEDDATE), so that copies keep
// the date they were watched on.
QString LastWatchedStatement(double movieId, int imdbId, int season, bool applyToDuplicates, bool setDate = true);
// The "ApplyLastWatchedToDuplicates" option.
bool ApplyLastWatchedToDuplicates();
