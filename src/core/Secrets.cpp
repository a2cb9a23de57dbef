#include "core/Secrets.h"

#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace {

const QString kService = QStringLiteral("Reelnest");
// A name never written: reading it tells whether a keyring answers, without touching a secret.
const QString kProbeName = QStringLiteral("keyring check");
constexpr int kProbeMilliseconds = 3000;
// An operation may wait for the user to unlock the keyring.
constexpr int kOperationMilliseconds = 30000;
constexpr int kLockMilliseconds = 10000;

constexpr QFile::Permissions kPrivateFile = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions kPrivateFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

std::function<void(const QString &)> &noticeHandler()
{
    static std::function<void(const QString &)> handler;
    return handler;
}

// The file store -----------------------------------------------------------------------------

QString secretFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Reelnest/Secrets");
}

// The folder exists and only its owner may enter it, whoever made it and however it was opened up.
bool ensurePrivateFolder()
{
    const QString folder = secretFolder();
    if (!QFileInfo(folder).isDir()) {
        QDir().mkpath(QFileInfo(folder).path());
        if (!QDir().mkdir(folder, kPrivateFolder) && !QFileInfo(folder).isDir())
            return false;
    }
    return QFile::setPermissions(folder, kPrivateFolder);
}

QJsonObject readSecretFile()
{
    QFile file(SecretFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (!document.isObject()) {
        qWarning().noquote() << QStringLiteral("The secrets file %1 cannot be read (%2); it is taken as empty.")
                                    .arg(QDir::toNativeSeparators(file.fileName()), error.errorString());
        return {};
    }
    return document.object();
}

// Written whole through a temporary file beside it, which QSaveFile makes private when the file it
// replaces is: so a new file is first made empty and private, and no copy is ever readable by others.
bool writeSecretFile(const QJsonObject &secrets)
{
    const QString path = SecretFilePath();
    if (secrets.isEmpty())
        return QFile::remove(path) || !QFileInfo::exists(path);
    if (QFileInfo::exists(path)) {
        if (!QFile::setPermissions(path, kPrivateFile))
            return false;
    } else {
        QFile create(path);
        if (!create.open(QIODevice::WriteOnly | QIODevice::NewOnly, kPrivateFile))
            return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(secrets).toJson());
    return file.commit();
}

QString fileSecret(const QString &name)
{
    return readSecretFile().value(name).toString();
}

// One change under a lock, so that two processes changing secrets at once lose neither change.
bool changeFileSecret(const QString &name, const QString &value)
{
    if (value.isEmpty() && !QFileInfo::exists(SecretFilePath()))
        return true;
    if (!ensurePrivateFolder())
        return false;
    QLockFile lock(secretFolder() + QStringLiteral("/secrets.lock"));
    if (!lock.tryLock(kLockMilliseconds))
        return false;
    QJsonObject secrets = readSecretFile();
    if (value.isEmpty() ? !secrets.contains(name) : secrets.value(name).toString() == value)
        return true;
    if (value.isEmpty())
        secrets.remove(name);
    else
        secrets.insert(name, value);
    return writeSecretFile(secrets);
}

// The keyring ---------------------------------------------------------------------------------

struct JobOutcome
{
    bool finished = false;
    QKeychain::Error error = QKeychain::OtherError;
    QString errorText;
    QString value;
};

// Runs a keyring job to its end or to the deadline, taking no user input meanwhile. A job left
// running deletes itself when it ends.
JobOutcome runJob(QKeychain::Job *job, int milliseconds)
{
    JobOutcome outcome;
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&outcome, &loop](QKeychain::Job *finished) {
        outcome.finished = true;
        outcome.error = finished->error();
        outcome.errorText = finished->errorString();
        if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(finished))
            outcome.value = read->textData();
        loop.quit();
    });
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    job->start();
    if (!outcome.finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return outcome;
}

JobOutcome readKeyring(const QString &name, int milliseconds)
{
    auto *job = new QKeychain::ReadPasswordJob(kService);
    job->setKey(name);
    return runJob(job, milliseconds);
}

void reportKeyringFailure(const char *what, const QString &name, const JobOutcome &outcome)
{
    qWarning().noquote() << QStringLiteral("The keyring could not %1 \"%2\": %3")
                                .arg(QLatin1String(what), name,
                                     outcome.finished ? outcome.errorText : QStringLiteral("it did not answer"));
}

bool writeKeyring(const QString &name, const QString &value)
{
    QKeychain::Job *job = nullptr;
    if (value.isEmpty()) {
        job = new QKeychain::DeletePasswordJob(kService);
    } else {
        auto *write = new QKeychain::WritePasswordJob(kService);
        write->setTextData(value);
        job = write;
    }
    job->setKey(name);
    const JobOutcome outcome = runJob(job, kOperationMilliseconds);
    const bool stored = outcome.finished && (outcome.error == QKeychain::NoError ||
                                             (value.isEmpty() && outcome.error == QKeychain::EntryNotFound));
    if (!stored)
        reportKeyringFailure("store", name, outcome);
    return stored;
}

// Choosing the store --------------------------------------------------------------------------

// Without a session bus no keyring can answer, and asking would start one on some systems.
bool sessionBusExists()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtimeFolder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtimeFolder.isEmpty() && QFileInfo::exists(runtimeFolder + QStringLiteral("/bus"));
#else
    return true;
#endif
}

SecretStoreKind chooseStore()
{
    if (qEnvironmentVariable("REELNEST_SECRET_STORE") == QLatin1String("file") || !sessionBusExists())
        return SecretStoreKind::File;
    const JobOutcome probe = readKeyring(kProbeName, kProbeMilliseconds);
    if (probe.finished)
        return probe.error == QKeychain::NoError || probe.error == QKeychain::EntryNotFound ? SecretStoreKind::Keyring
                                                                                            : SecretStoreKind::File;
    if (noticeHandler())
        noticeHandler()(QStringLiteral("The desktop's keyring did not answer within %1 seconds: keys and passwords "
                                       "are kept in %2 instead.")
                            .arg(kProbeMilliseconds / 1000)
                            .arg(QDir::toNativeSeparators(SecretFilePath())));
    return SecretStoreKind::File;
}

} // namespace

SecretStoreKind ActiveSecretStore()
{
    static const SecretStoreKind store = chooseStore();
    return store;
}

QString SecretFilePath()
{
    return secretFolder() + QStringLiteral("/secrets.json");
}

void SetSecretStoreNoticeHandler(std::function<void(const QString &)> handler)
{
    noticeHandler() = std::move(handler);
}

QString ReadSecret(const QString &name)
{
    if (ActiveSecretStore() == SecretStoreKind::File)
        return fileSecret(name);
    const JobOutcome outcome = readKeyring(name, kOperationMilliseconds);
    if (outcome.finished && outcome.error == QKeychain::NoError)
        return outcome.value;
    if (!outcome.finished || outcome.error != QKeychain::EntryNotFound) {
        reportKeyringFailure("read", name, outcome);
        return QString();
    }
    // Kept in the file by a run that found no keyring: it moves into the keyring now.
    const QString kept = fileSecret(name);
    if (!kept.isEmpty() && writeKeyring(name, kept))
        changeFileSecret(name, QString());
    return kept;
}

bool WriteSecret(const QString &name, const QString &value)
{
    if (ActiveSecretStore() == SecretStoreKind::File)
        return changeFileSecret(name, value);
    if (!writeKeyring(name, value))
        return false;
    // A copy left in the file would come back on a read that finds nothing in the keyring.
    return changeFileSecret(name, QString());
}
