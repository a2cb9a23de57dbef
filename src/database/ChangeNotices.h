#pragma once

class FbConnection;

// What a write changed, for the windows that show it. The record stores announce every row they
// write; the windows refresh from the notices instead of each write path calling them.
enum class ChangeKind {
    Media,
    Movie,
    Person,
    Lookup,
    Loan,
    WishList,
};

// Notes that the open transaction of db wrote the record of kind with key (a lookup row, a loan…).
// The notes of a transaction are told once, when it commits, and dropped when it rolls back; a batch
// of writes thus announces once.
void AnnounceChange(FbConnection &db, ChangeKind kind, double key);
