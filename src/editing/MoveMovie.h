#pragma once

#include <QString>

class FbConnection;

// Moving one movie to another medium: it becomes the target's last movie, the movies left on the
// source are numbered 1, 2, ... again, and the source medium can go when it holds no movie any
// more. Moving a movie onto its own medium makes it that medium's last movie.

// The media the move dialog offers: title, edition, media type name and sequence number.
QString MoveTargetListSql();

struct MovieMove
{
    double movieId = -1;
    double sourceMediaId = -1;
    double targetMediaId = -1;
    bool deleteSourceIfEmpty = false;
};

// Moves the movie and commits; a failing statement rolls back the whole move and gives the
// engine's message in *error.
bool MoveMovieToMedium(FbConnection &db, const MovieMove &move, QString *error = nullptr);
