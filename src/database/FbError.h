#pragma once

#include <QString>

#include <stdexcept>

// An error reported by the database engine or by our access layer. what() and message() hold the
// engine's text unchanged (every line of its status, joined with "\n"), so it can be shown to the
// user as technical detail.
class FbError : public std::runtime_error
{
public:
    explicit FbError(const QString &message, long engineCode = 0)
        : std::runtime_error(message.toStdString())
        , m_message(message)
        , m_engineCode(engineCode)
    {}

    QString message() const { return m_message; }

    // The code our access layer gives a statement it refuses on a lost attachment (isc_conn_lost).
    static constexpr long connectionLostCode = 335544648L;

    // The engine's first error code (isc_... from iberror.h); 0 for errors raised by our own layer.
    long engineCode() const { return m_engineCode; }

    // Another attachment holds what this statement wanted: a row it changed or locked and has not
    // committed, or a key it stored first (committed or not). Trying again after it finished, with
    // keys read afresh, can succeed.
    bool isConflictWithOtherWriter() const
    {
        constexpr long deadlock = 335544336L;       // isc_deadlock: update conflict, lock on no wait
        constexpr long lockConflict = 335544345L;   // isc_lock_conflict
        constexpr long duplicate = 335544349L;      // isc_no_dup: a unique index holds the key
        constexpr long updateConflict = 335544451L; // isc_update_conflict
        constexpr long uniqueKey = 335544665L;      // isc_unique_key_violation
        return m_engineCode == deadlock || m_engineCode == lockConflict || m_engineCode == duplicate ||
               m_engineCode == updateConflict || m_engineCode == uniqueKey;
    }

    // Another attachment has changed or locked the rows this statement wanted and has not
    // committed yet: the user can only wait for the other client to save.
    bool isLockConflict() const
    {
        constexpr long deadlock = 335544336L;       // isc_deadlock
        constexpr long lockConflict = 335544345L;   // isc_lock_conflict
        constexpr long updateConflict = 335544451L; // isc_update_conflict
        return m_engineCode == deadlock || m_engineCode == lockConflict || m_engineCode == updateConflict;
    }

    // The attachment is gone: the network failed, the server stopped or restarted, or an
    // administrator ended it. Nothing more can run on it until it is attached again.
    bool isConnectionLost() const
    {
        switch (m_engineCode) {
        case 335544528L: // isc_shutdown
        case 335544648L: // isc_conn_lost
        case 335544721L: // isc_network_error
        case 335544726L: // isc_net_read_err
        case 335544727L: // isc_net_write_err
        case 335544741L: // isc_lost_db_connection
        case 335544856L: // isc_att_shutdown
            return true;
        default:
            return false;
        }
    }

    // The server refused the user name or password.
    bool isLoginRefused() const { return m_engineCode == 335544472L; } // isc_login

    // The database file is held by another process through an engine instance that cannot share it
    // (an embedded engine in another program, or a server while we open the file directly).
    bool isInUseElsewhere() const
    {
        return m_message.contains(QLatin1String("incompatible with current"), Qt::CaseInsensitive) ||
               m_message.contains(QLatin1String("already opened with engine instance"), Qt::CaseInsensitive);
    }

private:
    QString m_message;
    long m_engineCode = 0;
};
