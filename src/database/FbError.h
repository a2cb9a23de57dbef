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
