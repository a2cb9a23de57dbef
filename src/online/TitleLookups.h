#pragma once

#include <QString>

class FbConnection;

// What the collection already knows of an online title, and the association of an existing entry
// with one.

enum class TitleKnownAs { Unknown, InCollection, Wanted };

// Whether a movie of the collection carries the title's IMDb number, else whether a wish-list
// entry does. Unknown when neither does or the collection cannot be read.
TitleKnownAs KnownTitle(FbConnection &db, const QString &id);
// Whether a movie of the collection carries the movie database's id of a title ("movie/603").
TitleKnownAs KnownTmdbTitle(FbConnection &db, const QString &tmdbId);
// KnownTitle by the hit's movie database id when it has one, else by its IMDb number.
TitleKnownAs KnownHit(FbConnection &db, const QString &imdbId, const QString &tmdbId);

// Gives an entry the IMDb number of an online title, and the movie database's id of a title it
// gave, and commits (keeping the transaction): a staged import row while the import wizard runs,
// otherwise a collection movie. False, with the engine's message shown to the user, when the update
// failed.
bool AssociateOnlineTitle(FbConnection &db, const QString &id, const QString &tmdbId, double entryNumber,
                          bool importRow);
