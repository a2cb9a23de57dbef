#include "database/ChangeNotifier.h"

#include "core/LongOperation.h"
#include "database/FbConnection.h"

#include <QMetaObject>
#include <QPointer>

ChangeNotifier::ChangeNotifier(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<ChangeSet>();
    m_activityListener = LongOperation::addActivityListener([this](bool running) {
        if (!running)
            release();
    });
}

ChangeNotifier::~ChangeNotifier()
{
    LongOperation::removeActivityListener(m_activityListener);
}

void ChangeNotifier::watch(FbConnection &connection)
{
    m_connection = &connection;
    // The connection may outlive this object (a data module destroys its connections first).
    QPointer<ChangeNotifier> self(this);
    connection.setChangeListener([self](const ChangeSet &changes) {
        if (self)
            self->tell(changes);
    });
    // The engine's thread may not touch this object: it only queues the call that does.
    connection.listenForChanges([self] {
        if (self)
            QMetaObject::invokeMethod(self.data(), &ChangeNotifier::takeEngineEvents, Qt::QueuedConnection);
    });
}

bool ChangeNotifier::isHeld() const
{
    return m_holds > 0 || LongOperation::running();
}

void ChangeNotifier::tell(const ChangeSet &changes)
{
    if (changes.isEmpty())
        return;
    m_waiting.merge(changes);
    if (isHeld())
        return;
    // After a commit that started no new transaction the windows could not read: they hear of it
    // once the caller has started one.
    if (m_connection && !m_connection->inTransaction())
        QMetaObject::invokeMethod(this, &ChangeNotifier::release, Qt::QueuedConnection);
    else
        release();
}

void ChangeNotifier::release()
{
    if (m_waiting.isEmpty() || isHeld())
        return;
    const ChangeSet changes = m_waiting;
    m_waiting = ChangeSet();
    emit changed(changes);
}

void ChangeNotifier::takeEngineEvents()
{
    if (m_connection && m_connection->takeForeignChanges() > 0)
        tell(ChangeSet::unknown());
}

ChangeNotifier::Hold::Hold(ChangeNotifier &notifier)
    : m_notifier(notifier)
{
    ++m_notifier.m_holds;
}

ChangeNotifier::Hold::~Hold()
{
    --m_notifier.m_holds;
    m_notifier.release();
}
