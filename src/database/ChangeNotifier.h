#pragma once

#include "database/ChangeNotices.h"

#include <QObject>

class FbConnection;

// The one place the windows learn what changed in the open collection: the commits of the watched
// connection with what they announced, and (on a collection that allows engine events) the commits
// of the other clients, which say only that something changed. Lives on the user-interface thread.
//
// A notice waits while a long operation runs (the windows refresh at its end, not during its loop)
// and while a hold lives (an editor open on a record, which has its own question for a record that
// changed under it); the notices that waited are told together, once.
class ChangeNotifier : public QObject
{
    Q_OBJECT

public:
    explicit ChangeNotifier(QObject *parent = nullptr);
    ~ChangeNotifier() override;

    // Takes the commits of connection (its change listener) and listens on it for the other
    // clients' ones. The connection must outlive this object, or be watched by no other notifier
    // after it goes.
    void watch(FbConnection &connection);
    // Tells changes now, or when nothing holds the notices back any more.
    void tell(const ChangeSet &changes);
    bool isHeld() const;

    // Keeps the notices back while it lives.
    class Hold
    {
    public:
        explicit Hold(ChangeNotifier &notifier);
        ~Hold();
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;

    private:
        ChangeNotifier &m_notifier;
    };

signals:
    void changed(const ChangeSet &changes);

private:
    // On this thread after the engine delivered an event.
    void takeEngineEvents();
    void release();

    FbConnection *m_connection = nullptr;
    ChangeSet m_waiting;
    int m_holds = 0;
    int m_activityListener = -1;
};
