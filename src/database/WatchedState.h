#pragma once

// The watched state of a movie, written by the view commands and by the editor alike through
// MovieStore::markWatched.

// The "ApplyLastWatchedToDuplicates" option.
bool ApplyLastWatchedToDuplicates();
