#include "database/FbConnection.h"

#include "database/ChangeEvents.h"
#include "database/FbQuery.h"

#include <atomic>
#include <firebird/Interface.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <QCryptographicHash>
#include <QStandardPaths>

#ifndef Q_OS_WIN
#include <clocale>
#include <dlfcn.h>
#include <fcntl.h>
#include <langinfo.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>
#endif

using namespace Firebird;

namespace {

struct Status
{
    ThrowStatusWrapper w{FbApi::master()->getStatus()};
    ~Status() { w.dispose(); }
};

QString currentUserTag()
{
#ifdef Q_OS_WIN
    QString name = qEnvironmentVariable("USERNAME");
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    return name.isEmpty() ? QStringLiteral("user") : name;
#else
    return QString::number(getuid());
#endif
}

// A folder we made ourselves, or one that is ours and private; never a folder another user planted.
bool isOwnPrivateFolder(const QString &path)
{
    QDir().mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFileInfo info(path);
    if (!info.isDir() || info.isSymLink())
        return false;
#ifndef Q_OS_WIN
    if (info.ownerId() != getuid())
        return false;
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
#endif
    return QFileInfo(path).isWritable();
}

// The first of two folders that is ours and private. Every process of the user must come to
// the same one: engines sharing a file through different lock folders would not see each other's
// locks.
QString privateLockFolder()
{
    const QString temporary = QDir::tempPath() + QStringLiteral("/reelnest-firebird-") + currentUserTag();
    if (isOwnPrivateFolder(temporary))
        return temporary;
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty() && isOwnPrivateFolder(runtime + QStringLiteral("/reelnest-firebird")))
        return runtime + QStringLiteral("/reelnest-firebird");
    // Someone else's folders stand in both places: a folder of this process alone still works
    // for a collection no other process opens.
    QTemporaryDir fresh(temporary + QStringLiteral("-XXXXXX"));
    fresh.setAutoRemove(false);
    return fresh.isValid() ? fresh.path() : temporary;
}

// Every process of ours holds a shared lock on a file of the folder while it runs. One that finds
// nobody else there removes what the engine left behind: a process killed while it held one of the
// engine's shared-memory mutexes would otherwise stall every later attachment for good.
void clearStaleEngineFiles(const QString &folder)
{
#ifndef Q_OS_WIN
    const QByteArray marker = QFile::encodeName(folder + QStringLiteral("/reelnest-in-use"));
    const int fd = ::open(marker.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        QDir dir(folder);
        for (const QString &name : dir.entryList({QStringLiteral("fb*")}, QDir::Files | QDir::Hidden | QDir::System))
            dir.remove(name);
    }
    // Held, through the descriptor left open, until the process ends.
    ::flock(fd, LOCK_SH);
#else
    Q_UNUSED(folder)
#endif
}

// Read committed with record versions, so readers see committed work of other attachments and
// never block; no wait, so a lock conflict between our own two connections fails instead of
// hanging the single UI thread.
const unsigned char kTransactionParameters[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                                                isc_tpb_rec_version, isc_tpb_nowait};

// Attachments are numbered across the process, so a connection that closes and opens again never
// shows a number it had before. A worker thread may attach while the UI thread does.
quint64 nextAttachmentNumber()
{
    static std::atomic<quint64> last = 0;
    return ++last;
}

} // namespace

QString EnsureFirebirdLockFolder()
{
    static const QString folder = [] {
        const QByteArray existing = qgetenv("FIREBIRD_LOCK");
        if (!existing.isEmpty())
            return QFile::decodeName(existing);
        const QString path = privateLockFolder();
        clearStaleEngineFiles(path);
        qputenv("FIREBIRD_LOCK", QFile::encodeName(path));
        return path;
    }();
    return folder;
}

#ifndef Q_OS_WIN
namespace {

bool isEngineRoot(const QString &folder)
{
    return QFileInfo::exists(folder + QStringLiteral("/plugins/libEngine12.so")) &&
           QFileInfo::exists(folder + QStringLiteral("/firebird.msg"));
}

// The installed engine's root (its plugins, messages and configuration): where Firebird's packages
// put it beside the client library, or in its usual places; empty when there is none.
QString installedEngineRoot()
{
    QStringList candidates;
    Dl_info library;
    if (dladdr(reinterpret_cast<void *>(&fb_get_master_interface), &library) && library.dli_fname) {
        const QString folder = QFileInfo(QFileInfo(QFile::decodeName(library.dli_fname)).canonicalFilePath()).path();
        candidates << folder + QStringLiteral("/firebird/3.0") << folder + QStringLiteral("/..");
    }
    candidates << QStringLiteral("/usr/lib/firebird/3.0") << QStringLiteral("/opt/firebird");
    for (const QString &candidate : candidates) {
        if (isEngineRoot(candidate))
            return QDir(candidate).canonicalPath();
    }
    return QString();
}

// The installed configuration with the server mode that lets the embedded engines of several
// processes open one file together, each seeing the others' commits (they meet in the lock
// folder). The default mode holds a file for one process alone.
QByteArray sharingConfiguration(const QString &installedRoot)
{
    QFile installed(installedRoot + QStringLiteral("/firebird.conf"));
    QByteArray text;
    if (installed.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : installed.readAll().split('\n')) {
            if (!line.trimmed().toLower().startsWith("servermode"))
                text += line + '\n';
        }
    }
    return text + "ServerMode = SuperClassic\n";
}

// A root for the engine in parent: the installed root's files as links, and the sharing
// configuration. Named after what it holds, so it is made once and never changed under a running
// process; several processes making it at once agree on the first one finished. Empty when none
// could be made.
QString sharingEngineRoot(const QString &parent)
{
    const QString installed = installedEngineRoot();
    if (installed.isEmpty())
        return QString();
    const QByteArray configuration = sharingConfiguration(installed);
    const QByteArray id =
        QCryptographicHash::hash(installed.toUtf8() + '\n' + configuration, QCryptographicHash::Sha1).toHex().left(12);
    const QString root = parent + QStringLiteral("/engine-") + QString::fromLatin1(id);
    if (QFileInfo::exists(root + QStringLiteral("/firebird.conf")))
        return root;
    QTemporaryDir making(parent + QStringLiteral("/engine-making-XXXXXX"));
    if (!making.isValid())
        return QString();
    const QDir source(installed);
    for (const QString &name :
         source.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        if (name != QLatin1String("firebird.conf"))
            QFile::link(source.filePath(name), making.filePath(name));
    }
    QFile file(making.filePath(QStringLiteral("firebird.conf")));
    if (!file.open(QIODevice::WriteOnly) || file.write(configuration) != configuration.size() || !file.flush())
        return QString();
    file.close();
    if (::rename(QFile::encodeName(making.path()).constData(), QFile::encodeName(root).constData()) == 0)
        making.setAutoRemove(false);
    return QFileInfo::exists(root + QStringLiteral("/firebird.conf")) ? root : QString();
}

} // namespace
#endif

QString EnsureSharingEngine()
{
    static const QString root = [] {
        const QByteArray existing = qgetenv("FIREBIRD");
        if (!existing.isEmpty())
            return QFile::decodeName(existing);
#ifdef Q_OS_WIN
        // The configuration shipped beside the engine's library sets the mode there.
        return QString();
#else
        const QString made = sharingEngineRoot(EnsureFirebirdLockFolder());
        if (!made.isEmpty())
            qputenv("FIREBIRD", QFile::encodeName(made));
        return made;
#endif
    }();
    return root;
}

namespace FbApi {

void freeStatement(IStatement *statement)
{
    try {
        Status st;
        statement->free(&st.w); // releases the interface on success
    } catch (...) {
        statement->release();
    }
}

IMaster *master()
{
    static IMaster *const instance = [] {
        // The lock folder and the engine's root must be in the environment before the client
        // library reads its configuration.
        EnsureFirebirdLockFolder();
        EnsureSharingEngine();
#ifndef Q_OS_WIN
        // The client converts file names between UTF-8 and the C library's character set; under
        // the plain "C" locale that fails for every non-ASCII path. Our file names are UTF-8 (as
        // Qt takes them), so make the character set say so, as later Qt versions do themselves.
        const char *codeset = nl_langinfo(CODESET);
        if (!codeset || (qstricmp(codeset, "UTF-8") != 0 && qstricmp(codeset, "UTF8") != 0))
            setlocale(LC_CTYPE, "C.UTF-8");
#endif
        return fb_get_master_interface();
    }();
    return instance;
}

IUtil *util()
{
    return master()->getUtilInterface();
}

QString statusText(IStatus *status)
{
    QByteArray buffer(16384, '\0');
    util()->formatStatus(buffer.data(), unsigned(buffer.size()), status);
    return QString::fromUtf8(buffer.constData()).trimmed();
}

FbError errorFromStatus(IStatus *status)
{
    long code = 0;
    const intptr_t *errors = status->getErrors();
    if (errors && errors[0] == isc_arg_gds)
        code = long(errors[1]);
    return FbError(statusText(status), code);
}

} // namespace FbApi

// Marks are read locks on one byte each, far beyond any database's end: the byte of the user's
// number. A short write lock on the byte before them makes the look at the others' bytes and the
// taking of one's own a single step. The locks belong to the open file itself (not the process),
// so the engine closing its own descriptors of the file leaves them alone.
namespace {
#if defined(Q_OS_LINUX) && defined(F_OFD_SETLK)
constexpr off_t kMarksStart = off_t(1) << 62;
constexpr off_t kUserCount = off_t(1) << 32;

struct flock byteRange(short type, off_t start, off_t length)
{
    struct flock range = {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = start;
    range.l_len = length;
    return range;
}

bool anyMarkIn(int fd, off_t start, off_t length)
{
    if (length <= 0)
        return false;
    struct flock probe = byteRange(F_WRLCK, start, length);
    return ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}
#endif
} // namespace

quint32 UserFileMark::currentUser()
{
#ifdef Q_OS_WIN
    return 0;
#else
    return quint32(::getuid());
#endif
}

bool UserFileMark::take(const QString &path, quint32 user)
{
    release();
#if defined(Q_OS_LINUX) && defined(F_OFD_SETLK)
    const QByteArray name = QFile::encodeName(path);
    int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return true; // the engine says what is wrong with the file
    struct flock gate = byteRange(F_WRLCK, kMarksStart - 1, 1);
    const bool gated = ::fcntl(fd, F_OFD_SETLKW, &gate) == 0;
    const off_t own = kMarksStart + off_t(user);
    const bool others = anyMarkIn(fd, kMarksStart, off_t(user)) || anyMarkIn(fd, own + 1, kUserCount - off_t(user) - 1);
    if (!others) {
        struct flock mark = byteRange(F_RDLCK, own, 1);
        ::fcntl(fd, F_OFD_SETLK, &mark);
    }
    if (gated) {
        gate.l_type = F_UNLCK;
        ::fcntl(fd, F_OFD_SETLK, &gate);
    }
    if (others) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
#else
    Q_UNUSED(path)
    Q_UNUSED(user)
#endif
    return true;
}

void UserFileMark::release()
{
#ifndef Q_OS_WIN
    if (m_fd >= 0)
        ::close(m_fd);
#endif
    m_fd = -1;
}

FbConnection::FbConnection() = default;

FbConnection::~FbConnection()
{
    disconnect();
    const auto queries = m_queries;
    for (FbQuery *query : queries)
        query->forgetConnection();
}

Firebird::IStatement *FbConnection::takeKeptStatement(const QByteArray &text)
{
    for (qsizetype i = m_keptStatements.size() - 1; i >= 0; --i) {
        if (m_keptStatements.at(i).first == text)
            return m_keptStatements.takeAt(i).second;
    }
    return nullptr;
}

bool FbConnection::keepStatement(const QByteArray &text, Firebird::IStatement *statement)
{
    // A batch runs a few dozen texts again and again; a text with its values written in comes
    // once, and the oldest of those make room.
    constexpr qsizetype keptAtMost = 64;
    if (m_reuseDepth == 0 || !m_attachment)
        return false;
    m_keptStatements.append({text, statement});
    if (m_keptStatements.size() > keptAtMost)
        FbApi::freeStatement(m_keptStatements.takeFirst().second);
    return true;
}

void FbConnection::freeKeptStatements(bool attachmentGoing)
{
    const auto kept = std::exchange(m_keptStatements, {});
    for (const auto &[text, statement] : kept) {
        if (attachmentGoing)
            statement->release();
        else
            FbApi::freeStatement(statement);
    }
}

std::optional<QVariant> FbConnection::batchAnswer(const QString &question) const
{
    const auto found = m_batchAnswers.constFind(question);
    if (found == m_batchAnswers.cend())
        return std::nullopt;
    return *found;
}

void FbConnection::keepBatchAnswer(const QString &question, const QVariant &answer)
{
    if (m_reuseDepth > 0)
        m_batchAnswers.insert(question, answer);
}

WriteBatch::WriteBatch(FbConnection &connection)
    : m_connection(connection)
{
    ++m_connection.m_reuseDepth;
}

WriteBatch::~WriteBatch()
{
    if (--m_connection.m_reuseDepth > 0)
        return;
    m_connection.freeKeptStatements(false);
    m_connection.forgetBatchAnswers();
}

void FbConnection::setDatabaseName(const QString &databaseString)
{
    m_databaseName = databaseString;
}

QString FbConnection::databaseName() const
{
    return m_databaseName;
}

void FbConnection::setUserName(const QString &userName)
{
    m_userName = userName;
}

QString FbConnection::userName() const
{
    return m_userName;
}

void FbConnection::setPassword(const QString &password)
{
    m_password = password;
}

QString FbConnection::password() const
{
    return m_password;
}

bool FbConnection::isConnected() const
{
    return m_attachment != nullptr;
}

void FbConnection::connect()
{
    if (m_attachment)
        return;
    attach(false, 0, QString());
}

void FbConnection::createDatabase(int pageSize, const QString &defaultCharacterSet)
{
    disconnect();
    attach(true, pageSize, defaultCharacterSet);
}

void FbConnection::attach(bool create, int pageSize, const QString &defaultCharacterSet)
{
    if (m_databaseName.trimmed().isEmpty())
        throw FbError(QStringLiteral("No database file name was given."));
    if (hasColonInLocalPath(m_databaseName))
        throw FbError(QStringLiteral("The database engine cannot use the file \"%1\": it reads what stands before a "
                                     "\":\" as the name of a server. Please choose a path without \":\".")
                          .arg(QDir::toNativeSeparators(m_databaseName)));

    const bool local = isLocalDatabaseString(m_databaseName);
    if (local && !create && !m_userMark.take(m_databaseName))
        throw FbError(
            QStringLiteral("I/O error during \"lock\" operation for file \"%1\"\n-Database already opened with "
                           "engine instance, incompatible with current: a program of another user has the "
                           "file open, and the engines of two users cannot share it.")
                .arg(m_databaseName));

    IXpbBuilder *dpb = nullptr;
    IProvider *provider = nullptr;
    Status st;
    try {
        dpb = FbApi::util()->getXpbBuilder(&st.w, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertTag(&st.w, isc_dpb_utf8_filename);
        dpb->insertString(&st.w, isc_dpb_user_name, m_userName.toUtf8().constData());
        dpb->insertString(&st.w, isc_dpb_password, m_password.toUtf8().constData());
        dpb->insertString(&st.w, isc_dpb_lc_ctype, "UTF8");
        dpb->insertInt(&st.w, isc_dpb_sql_dialect, 3);
        if (!isLocalDatabaseString(m_databaseName))
            dpb->insertInt(&st.w, isc_dpb_connect_timeout, 20); // the default of three minutes looks like a hang
        if (create) {
            dpb->insertInt(&st.w, isc_dpb_page_size, pageSize);
            if (!defaultCharacterSet.isEmpty())
                dpb->insertString(&st.w, isc_dpb_set_db_charset, defaultCharacterSet.toUtf8().constData());
        }

        provider = FbApi::master()->getDispatcher();
        const QByteArray name = m_databaseName.toUtf8();
        if (create)
            m_attachment =
                provider->createDatabase(&st.w, name.constData(), dpb->getBufferLength(&st.w), dpb->getBuffer(&st.w));
        else
            m_attachment =
                provider->attachDatabase(&st.w, name.constData(), dpb->getBufferLength(&st.w), dpb->getBuffer(&st.w));
    } catch (const FbException &e) {
        FbError error = FbApi::errorFromStatus(e.getStatus());
        if (dpb)
            dpb->dispose();
        if (provider)
            provider->release();
        m_userMark.release();
        throw error;
    }
    dpb->dispose();
    provider->release();
    if (local && create)
        m_userMark.take(m_databaseName);
    m_attachmentNumber = nextAttachmentNumber();
    startListening();
}

void FbConnection::disconnect()
{
    if (!m_attachment)
        return;
    const auto queries = m_queries;
    for (FbQuery *query : queries)
        query->releaseHandles();
    freeKeptStatements(true);
    forgetBatchAnswers();
    stopListening();
    m_changes.clear();
    m_eventPosted = false;
    try {
        Status st;
        if (m_transaction) {
            try {
                m_transaction->rollback(&st.w); // releases the interface on success
            } catch (const FbException &) {
                m_transaction->release();
            }
            m_transaction = nullptr;
        }
        try {
            m_attachment->detach(&st.w);
        } catch (const FbException &) {
            m_attachment->release();
        }
    } catch (...) {
    }
    m_transaction = nullptr;
    m_pending = false;
    m_lost = false;
    m_attachment = nullptr;
    m_attachmentNumber = 0;
    m_userMark.release();
}

void FbConnection::dropDatabase()
{
    if (!m_attachment)
        throw FbError(QStringLiteral("The database connection is not open."));
    const auto queries = m_queries;
    for (FbQuery *query : queries)
        query->releaseHandles();
    stopListening();
    m_changes.clear();
    m_eventPosted = false;
    if (m_transaction) {
        try {
            Status st;
            m_transaction->rollback(&st.w);
        } catch (const FbException &) {
            m_transaction->release();
        }
        m_transaction = nullptr;
    }
    try {
        Status st;
        m_attachment->dropDatabase(&st.w); // releases the interface on success
        m_attachment = nullptr;
        m_userMark.release();
    } catch (const FbException &e) {
        const FbError error = FbApi::errorFromStatus(e.getStatus());
        disconnect();
        throw error;
    }
}

void FbConnection::cancelRunningStatement()
{
    if (!m_attachment)
        return;
    Status st;
    try {
        m_attachment->cancelOperation(&st.w, fb_cancel_raise);
    } catch (const FbException &) {
        // Nothing was running: there is nothing to stop.
    }
}

void FbConnection::startTransaction()
{
    if (!m_attachment)
        throw FbError(QStringLiteral("The database connection is not open."));
    if (m_transaction)
        throw FbError(QStringLiteral("A transaction is already active on this database connection."));
    Status st;
    try {
        m_transaction = m_attachment->startTransaction(&st.w, sizeof kTransactionParameters, kTransactionParameters);
        m_pending = false;
    } catch (const FbException &e) {
        throw failure(e.getStatus());
    }
}

bool FbConnection::inTransaction() const
{
    return m_transaction != nullptr;
}

namespace {
ITransaction *requireTransaction(ITransaction *transaction)
{
    if (!transaction)
        throw FbError(QStringLiteral("No transaction is active on this database connection."));
    return transaction;
}
} // namespace

void FbConnection::commit()
{
    postChangeEvent();
    endTransaction(true);
    tellChanges();
}

void FbConnection::commitRetaining()
{
    endRetaining(true);
}

void FbConnection::rollback()
{
    forgetBatchAnswers();
    endTransaction(false);
    m_changes.clear();
    m_eventPosted = false;
}

void FbConnection::rollbackRetaining()
{
    forgetBatchAnswers();
    endRetaining(false);
}

void FbConnection::endTransaction(bool commitIt)
{
    Status st;
    try {
        if (commitIt)
            requireTransaction(m_transaction)->commit(&st.w);
        else
            requireTransaction(m_transaction)->rollback(&st.w);
    } catch (const FbException &e) {
        throw failure(e.getStatus());
    }
    m_transaction = nullptr;
    m_pending = false;
    closeQueryCursors();
}

void FbConnection::postChangeEvent()
{
    if (m_changes.isEmpty() || m_eventPosted || !m_transaction)
        return;
    try {
        FbQuery::execute(*this, PostChangeEventSql());
        m_eventPosted = true;
    } catch (const FbError &) {
        // The other clients learn nothing of this commit; the commit itself says what failed.
    }
}

void FbConnection::tellChanges()
{
    if (m_eventPosted)
        ++m_ownEvents;
    m_eventPosted = false;
    if (m_changes.isEmpty())
        return;
    const ChangeSet changes = m_changes.take();
    if (m_changeListener)
        m_changeListener(changes);
}

void FbConnection::setChangeListener(std::function<void(const ChangeSet &changes)> listener)
{
    m_changeListener = std::move(listener);
}

void FbConnection::listenForChanges(std::function<void()> delivered)
{
    stopListening();
    m_eventListener = delivered ? std::make_unique<ChangeEventListener>(std::move(delivered)) : nullptr;
    startListening();
}

void FbConnection::startListening()
{
    if (!m_eventListener || !m_attachment)
        return;
    m_ownEvents = 0;
    m_eventListener->start(m_attachment);
}

void FbConnection::stopListening()
{
    if (m_eventListener)
        m_eventListener->stop();
}

bool FbConnection::isListeningForChanges() const
{
    return m_eventListener && m_eventListener->isListening();
}

unsigned FbConnection::takeForeignChanges()
{
    if (!m_eventListener || !m_attachment)
        return 0;
    // The own commits come back as well; the windows heard of them already.
    const unsigned arrived = m_eventListener->take();
    const unsigned own = std::min(arrived, m_ownEvents);
    m_ownEvents -= own;
    return arrived - own;
}

namespace {
std::function<void(FbConnection &)> &lostListener()
{
    static std::function<void(FbConnection &)> listener;
    return listener;
}
} // namespace

void FbConnection::setLostListener(std::function<void(FbConnection &connection)> listener)
{
    lostListener() = std::move(listener);
}

FbError FbConnection::failure(IStatus *status)
{
    FbError error = FbApi::errorFromStatus(status);
    if (error.isConnectionLost() && !m_lost) {
        m_lost = true;
        if (lostListener())
            lostListener()(*this);
    }
    return error;
}

void FbConnection::endRetaining(bool commitIt)
{
    if (commitIt)
        postChangeEvent();
    if (!hasOpenResultSet()) {
        endTransaction(commitIt);
        startTransaction();
    } else {
        Status st;
        try {
            if (commitIt)
                requireTransaction(m_transaction)->commitRetaining(&st.w);
            else
                requireTransaction(m_transaction)->rollbackRetaining(&st.w);
        } catch (const FbException &e) {
            throw failure(e.getStatus());
        }
        m_pending = false;
    }
    if (commitIt) {
        tellChanges();
    } else {
        m_changes.clear();
        m_eventPosted = false;
    }
}

bool FbConnection::hasOpenResultSet() const
{
    // A cursor that reported its end needs nothing more of the transaction; a single row (of a
    // RETURNING) is kept until it is read and closed.
    for (const FbQuery *query : m_queries) {
        if ((query->m_cursor && !query->m_atEnd) ||
            (query->m_singleRowOpen && (query->m_singleRowPending || query->m_hasRow)))
            return true;
    }
    return false;
}

bool FbConnection::restartWhenIdle()
{
    if (!m_transaction || m_pending || hasOpenResultSet())
        return false;
    commit();
    startTransaction();
    return true;
}

void FbConnection::closeQueryCursors()
{
    const auto queries = m_queries;
    for (FbQuery *query : queries)
        query->dropCursor();
}

bool FbConnection::isLocalDatabaseString(const QString &databaseString)
{
#ifdef Q_OS_WIN
    const QString &s = databaseString;
    if (s.startsWith(QLatin1String("\\\\")))
        return true;
    return s.size() >= 3 && s.at(0).isLetter() && s.at(1) == QLatin1Char(':') &&
           (s.at(2) == QLatin1Char('\\') || s.at(2) == QLatin1Char('/'));
#else
    return databaseString.startsWith(QLatin1Char('/'));
#endif
}

bool FbConnection::hasColonInLocalPath(const QString &databaseString)
{
    if (!isLocalDatabaseString(databaseString))
        return false;
#ifdef Q_OS_WIN
    // The drive letter's own colon is the only one a local path may hold.
    return databaseString.indexOf(QLatin1Char(':'), databaseString.startsWith(QLatin1String("\\\\")) ? 0 : 2) >= 0;
#else
    return databaseString.contains(QLatin1Char(':'));
#endif
}

bool FbConnection::splitDatabaseString(const QString &databaseString, QString *server, QString *path)
{
    if (isLocalDatabaseString(databaseString)) {
        if (server)
            server->clear();
        if (path)
            *path = databaseString;
        return true;
    }
    // An IPv6 address is written in brackets and holds colons of its own.
    qsizetype from = 0;
    if (databaseString.startsWith(QLatin1Char('['))) {
        from = databaseString.indexOf(QLatin1Char(']'));
        if (from < 0)
            return false;
    }
    const qsizetype colon = databaseString.indexOf(QLatin1Char(':'), from);
    if (colon <= 0)
        return false;
    if (server)
        *server = databaseString.left(colon);
    if (path)
        *path = databaseString.mid(colon + 1);
    return true;
}

std::function<bool()> SameAttachment(const FbConnection &connection)
{
    const quint64 number = connection.attachmentNumber();
    return [&connection, number] { return number != 0 && connection.attachmentNumber() == number; };
}
