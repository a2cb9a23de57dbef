/*
 * Runs Firebird service-manager backups and restores and streams their verbose output, line by
 * line, to a caller's callback. BackupDatabase and RestoreDatabase each build their
 * start-parameter block in a lambda and hand it to runService. runService attaches to the service
 * manager named by ServiceManagerFor, starts the action and polls for output lines. It disposes or
 * releases everything it built, on success and on error alike. A restore also closes the process's
 * console input for its whole duration through ConsoleInputClosed.
 */
#include "database/FbServices.h"

#include "database/FbConnection.h"

#include <firebird/Interface.h>

#include <cstdio>
#include <fcntl.h>
#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

using namespace Firebird;

namespace {

// Wraps a status from the master interface in a throwing wrapper and disposes it when the scope
// ends; each use gets its own.
struct Status
{
    ThrowStatusWrapper w{FbApi::master()->getStatus()};
    ~Status() { w.dispose(); }
};

// The embedded restore asks on the console of this process for the next volume when a backup
// file ends early, and waits for an answer that nobody sees. With the console's input closed for
// the duration it gives up at once and reports the backup as incomplete.
class ConsoleInputClosed
{
public:
    ConsoleInputClosed()
    {
#ifdef Q_OS_WIN
        const int nothing = _open("NUL", _O_RDONLY);
        // Standard input is duplicated first so the destructor can put it back; if the null device
        // cannot be opened, input stays as it was.
        m_saved = _dup(0);
        if (nothing >= 0) {
            _dup2(nothing, 0);
            _close(nothing);
        }
#else
        const int nothing = open("/dev/null", O_RDONLY);
        m_saved = dup(0);
        if (nothing >= 0) {
            dup2(nothing, 0);
            close(nothing);
        }
#endif
    }
    ~ConsoleInputClosed()
    {
        // A failed dup leaves nothing to restore.
        if (m_saved < 0)
            return;
#ifdef Q_OS_WIN
        _dup2(m_saved, 0);
        _close(m_saved);
#else
        dup2(m_saved, 0);
        close(m_saved);
#endif
    }
    // Copying is deleted so the saved descriptor is restored and closed only once.
    ConsoleInputClosed(const ConsoleInputClosed &) = delete;
    ConsoleInputClosed &operator=(const ConsoleInputClosed &) = delete;

private:
    int m_saved = -1;
};

// Starts one service action built by fillStart and reads its output a line at a time until the
// empty line that marks the end.
void runService(const QString &databaseString, const QString &user, const QString &password,
                const std::function<void(IXpbBuilder *, ThrowStatusWrapper *, const QByteArray &path)> &fillStart,
                const std::function<void(const QString &line)> &onLine)
{
    QString path;
    // The file part, without any server prefix, is what fillStart receives as the database path.
    const QByteArray serviceName = ServiceManagerFor(databaseString, &path).toUtf8();

    IXpbBuilder *attachSpb = nullptr;
    IXpbBuilder *startSpb = nullptr;
    IProvider *provider = nullptr;
    IService *service = nullptr;
    Status st;
    // Disposes both builders, then detaches the service, falling back to release when detach
    // throws, and releases the provider last. Every exit path runs it exactly once.
    auto cleanUp = [&] {
        if (attachSpb)
            attachSpb->dispose();
        if (startSpb)
            startSpb->dispose();
        if (service) {
            try {
                Status detachStatus;
                service->detach(&detachStatus.w);
            } catch (...) {
                service->release();
            }
        }
        if (provider)
            provider->release();
    };

    try {
        attachSpb = FbApi::util()->getXpbBuilder(&st.w, IXpbBuilder::SPB_ATTACH, nullptr, 0);
        attachSpb->insertString(&st.w, isc_spb_user_name, user.toUtf8().constData());
        attachSpb->insertString(&st.w, isc_spb_password, password.toUtf8().constData());
        attachSpb->insertTag(&st.w, isc_spb_utf8_filename);
        if (!FbConnection::isLocalDatabaseString(databaseString))
            attachSpb->insertInt(&st.w, isc_spb_connect_timeout, 20);
        provider = FbApi::master()->getDispatcher();
        service = provider->attachServiceManager(&st.w, serviceName.constData(), attachSpb->getBufferLength(&st.w),
                                                 attachSpb->getBuffer(&st.w));

        startSpb = FbApi::util()->getXpbBuilder(&st.w, IXpbBuilder::SPB_START, nullptr, 0);
        fillStart(startSpb, &st.w, path.toUtf8());
        service->start(&st.w, startSpb->getBufferLength(&st.w), startSpb->getBuffer(&st.w));

        const unsigned char items[] = {isc_info_svc_line};
        QByteArray reply(65535, '\0');
        QString partial; // a line longer than the reply buffer arrives in pieces
        for (bool done = false; !done;) {
            service->query(&st.w, 0, nullptr, sizeof items, items, unsigned(reply.size()),
                           reinterpret_cast<unsigned char *>(reply.data()));
            const auto *p = reinterpret_cast<const unsigned char *>(reply.constData());
            const auto *end = p + reply.size();
            bool truncated = false;
            bool gotLine = false;
            // Each line item carries a two-byte little-endian length followed by that many UTF-8
            // bytes, so 0x05 0x00 then "hello" gives "hello". A zero length marks the end of the
            // output.
            while (p < end && *p != isc_info_end) {
                const unsigned char item = *p++;
                // A truncated reply keeps its text in partial so the next query can continue the
                // same line.
                if (item == isc_info_truncated) {
                    truncated = true;
                    continue;
                }
                // Any other item, or a length running past the buffer, stops parsing this reply.
                if (item != isc_info_svc_line || p + 2 > end)
                    break;
                const unsigned length = unsigned(p[0]) | (unsigned(p[1]) << 8);
                p += 2;
                if (p + length > end)
                    break;
                gotLine = true;
                if (length == 0) {
                    done = true;
                    break;
                }
                partial += QString::fromUtf8(reinterpret_cast<const char *>(p), qsizetype(length));
                p += length;
            }
            // A reply with neither a line nor truncation ends polling, even without the empty end
            // line.
            if (!gotLine && !truncated)
                done = true; // nothing more will come
            // A line is handed on only once a reply arrives untruncated, so pieces of a long line
            // are joined first.
            if (!partial.isEmpty() && !truncated) {
                if (onLine)
                    onLine(partial);
                partial.clear();
            }
        }
        // Text still pending when output ends is delivered rather than dropped.
        if (!partial.isEmpty() && onLine)
            onLine(partial);
    } catch (const FbException &e) {
        // The engine status is turned into an FbError before clean-up runs, and then that error is
        // thrown.
        FbError error = FbApi::errorFromStatus(e.getStatus());
        cleanUp();
        throw error;
    } catch (...) {
        cleanUp();
        throw;
    }
    cleanUp();
}

} // namespace

// A string that does not split is used whole as a local file and maps to "service_mgr"; with
// server "srv" the result is "srv:service_mgr".
QString ServiceManagerFor(const QString &databaseString, QString *path)
{
    QString server;
    QString file;
    if (!FbConnection::splitDatabaseString(databaseString, &server, &file)) {
        server.clear();
        file = databaseString;
    }
    if (path)
        *path = file;
    return server.isEmpty() ? QStringLiteral("service_mgr") : server + QStringLiteral(":service_mgr");
}

void BackupDatabase(const QString &databaseString, const QString &backupFile, const QString &user,
                    const QString &password, const std::function<void(const QString &line)> &onLine)
{
    // The lambda holds only a reference, which is valid because runService uses the lambda before
    // returning.
    const QByteArray file = backupFile.toUtf8();
    runService(
        databaseString, user, password,
        [&file](IXpbBuilder *spb, ThrowStatusWrapper *st, const QByteArray &path) {
            spb->insertTag(st, isc_action_svc_backup);
            spb->insertString(st, isc_spb_dbname, path.constData());
            spb->insertString(st, isc_spb_bkp_file, file.constData());
            spb->insertTag(st, isc_spb_verbose);
        },
        onLine);
}

void RestoreDatabase(const QString &backupFile, const QString &databaseString, bool replace, const QString &user,
                     const QString &password, const std::function<void(const QString &line)> &onLine)
{
    const QByteArray file = backupFile.toUtf8();
    // Input is closed for the whole restore and put back when noPrompt leaves scope, even if
    // runService throws.
    ConsoleInputClosed noPrompt;
    runService(
        databaseString, user, password,
        [&file, replace](IXpbBuilder *spb, ThrowStatusWrapper *st, const QByteArray &path) {
            spb->insertTag(st, isc_action_svc_restore);
            spb->insertString(st, isc_spb_bkp_file, file.constData());
            spb->insertString(st, isc_spb_dbname, path.constData());
            // replace overwrites an existing database; otherwise the restore creates a new one.
            spb->insertInt(st, isc_spb_options, replace ? isc_spb_res_replace : isc_spb_res_create);
            spb->insertTag(st, isc_spb_verbose);
        },
        onLine);
}
