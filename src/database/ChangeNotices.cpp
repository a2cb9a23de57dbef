/*
 * Records the rows a transaction writes as notes on its connection and folds them into change
 * sets. Merging sets unites their keys per kind, and an unknown set stays unknown through any
 * merge.
 */
#include "database/ChangeNotices.h"

#include "database/FbConnection.h"

void AnnounceChange(FbConnection &db, ChangeKind kind, double key)
{
    db.pendingChanges().note(kind, key);
}

ChangeSet ChangeSet::unknown()
{
    ChangeSet set;
    set.m_unknown = true;
    return set;
}

void ChangeSet::add(ChangeKind kind, double key)
{
    m_keys[kind].insert(key);
}

void ChangeSet::merge(const ChangeSet &other)
{
    m_unknown = m_unknown || other.m_unknown;
    for (auto it = other.m_keys.cbegin(); it != other.m_keys.cend(); ++it)
        m_keys[it.key()].unite(it.value());
}

void PendingChanges::dropSince(size_t mark)
{
    // A mark beyond the current size leaves the notes as they are, so resize here only ever
    // shrinks the list.
    if (mark < m_notes.size())
        m_notes.resize(mark);
}

ChangeSet PendingChanges::take()
{
    ChangeSet set;
    for (const auto &[kind, key] : m_notes)
        set.add(kind, key);
    m_notes.clear();
    return set;
}
