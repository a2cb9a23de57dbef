#pragma once

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QSet>

#include <functional>
#include <utility>
#include <vector>

class FbConnection;

// What a write changed, for the windows that show it. The record stores announce every row they
// write; the windows refresh from the notices instead of each write path calling them.
enum class ChangeKind {
    Media,
    Movie,
    Person,
    // A row of a lookup table (genres, languages, media types…) or a group.
    Lookup,
    // A loan, keyed by its medium; a borrower's row, whose key is -1.
    Loan,
    WishList,
    // A user view's name, filter, order or place in the list (not the layout it was last shown with).
    UserView,
};

// Notes that the open transaction of db wrote the record of kind with key (a lookup row, a loan…).
// The notes of a transaction are told once, when it commits, and dropped when it rolls back; a batch
// of writes thus announces once.
void AnnounceChange(FbConnection &db, ChangeKind kind, double key);

// The changes of one commit: which kinds of record with which keys. A set from another client of a
// server collection knows nothing of what changed (the engine's event carries no details): every
// kind counts as changed then.
class ChangeSet
{
public:
    // Something changed, nobody here knows what.
    static ChangeSet unknown();

    void add(ChangeKind kind, double key);
    void merge(const ChangeSet &other);
    bool isEmpty() const { return !m_unknown && m_keys.isEmpty(); }
    bool isUnknown() const { return m_unknown; }
    bool touches(ChangeKind kind) const { return m_unknown || m_keys.contains(kind); }
    // The keys of a kind; empty for a set that is unknown.
    QSet<double> keys(ChangeKind kind) const { return m_keys.value(kind); }

private:
    QHash<ChangeKind, QSet<double>> m_keys;
    bool m_unknown = false;
};

Q_DECLARE_METATYPE(ChangeSet)

// The notes of a connection's open transaction. Savepoints mark where they stand, so that a unit
// undone to its savepoint drops its own notes and keeps the earlier ones.
class PendingChanges
{
public:
    void note(ChangeKind kind, double key) { m_notes.emplace_back(kind, key); }
    bool isEmpty() const { return m_notes.empty(); }
    // Where the notes stand now, for dropSince.
    size_t mark() const { return m_notes.size(); }
    void dropSince(size_t mark);
    // The notes as one set; they are gone from here afterwards.
    ChangeSet take();
    void clear() { m_notes.clear(); }

private:
    std::vector<std::pair<ChangeKind, double>> m_notes;
};
