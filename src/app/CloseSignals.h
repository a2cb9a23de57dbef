#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// SIGTERM and SIGINT (kill, Ctrl+C, a session that ends) as a request to close the program. The
// handler only writes the signal's number into a socket pair, the one thing safe to do there; the
// event loop reads it and calls onSignal.
class CloseSignals : public QObject
{
public:
    // Takes over both signals. Made before the first database connection: the database client
    // chains its own handler to the one it finds, and would otherwise shut its engine down.
    explicit CloseSignals(QObject *parent = nullptr);
    ~CloseSignals() override;
    CloseSignals(const CloseSignals &) = delete;
    CloseSignals &operator=(const CloseSignals &) = delete;

    // Called from the event loop for every signal that arrived.
    std::function<void()> onSignal;
    // True once a signal arrived, also before anyone listened.
    bool received() const { return m_received; }

private:
    void readSignals();

    QSocketNotifier *m_notifier = nullptr;
    bool m_received = false;
};
