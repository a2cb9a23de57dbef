/*
 * Counts the service's verbose lines that match a table step, out of one step per schema table for
 * a backup and two per table for a restore.
 */
#include "database/ServiceProgress.h"

#include "database/Schema.h"

#include <QRegularExpression>

ServiceProgress::ServiceProgress(Service service)
    : m_service(service)
    , m_total(int(SchemaTableNames().size()) * (service == Service::Restore ? 2 : 1))
{}

bool ServiceProgress::take(const QString &line)
{
    static const QRegularExpression tableWritten(QStringLiteral("^gbak:\\s*\\d+ records written"));
    static const QRegularExpression tableRestored(QStringLiteral("^gbak:restoring (data for )?table "));
    const QRegularExpression &step = m_service == Service::Backup ? tableWritten : tableRestored;
    // Past the total, further matches are ignored.
    if (m_done >= m_total || !step.match(line).hasMatch())
        return false;
    ++m_done;
    return true;
}
