#pragma once

#include <QString>

// How far a backup or a restore has got, read from the service's verbose lines. A backup writes the
// data of every table of the schema and says how many records it wrote for each. A restore first
// creates every table, then restores the data of those that have any, so half of its steps are
// the tables created and half the tables filled; it ends short of the total when tables were empty.
// A line about anything else (domains, indexes) moves nothing, and the count never passes the total.
class ServiceProgress
{
public:
    enum class Service { Backup, Restore };
    explicit ServiceProgress(Service service);
    // Takes a line of the service; true when it moved the progress on.
    bool take(const QString &line);
    int done() const { return m_done; }
    int total() const { return m_total; }

private:
    Service m_service;
    int m_done = 0;
    int m_total;
};
