#include "database/Backup.h"

#include "core/GlobalFunctions.h"
#include "core/OptionTable.h"
#include "core/OutputFiles.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "database/DM1_u.h"
#include "database/DbUpgrade.h"
#include "database/FbConnection.h"
#include "database/FbQuery.h"
#include "database/FbServices.h"
#include "database/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

namespace {

const QString kLastBackupName = QStringLiteral("LastBackup");

bool endsWithSeparator(const QString &folder)
{
#ifdef Q_OS_WIN
    if (folder.endsWith(QLatin1Char('\\')))
        return true;
#endif
    return folder.endsWith(QLatin1Char('/'));
}

// A file of our own that goes unless it was kept: the partial backup, the trial restore.
class ScratchFile
{
public:
    explicit ScratchFile(QString path)
        : m_path(std::move(path))
    {}
    ~ScratchFile()
    {
        if (!m_kept && !m_path.isEmpty())
            QFile::remove(m_path);
    }
    ScratchFile(const ScratchFile &) = delete;
    ScratchFile &operator=(const ScratchFile &) = delete;
    const QString &path() const { return m_path; }
    void keep() { m_kept = true; }

private:
    QString m_path;
    bool m_kept = false;
};

BackupError backupFailed(const QString &detail)
{
    return BackupError(GetText(Txt::BackupFailed), GetText(Txt::BackupFailedSolution), detail);
}

BackupError restoreFailed(const QString &detail)
{
    return BackupError(GetText(Txt::RestoreFailed), GetText(Txt::RestoreFailedSolution), detail);
}

// Drops a trial database on a server; quietly, since a failure leaves only a spare file.
void dropServerDatabase(const QString &databaseString, const QString &user, const QString &password)
{
    FbConnection trial;
    trial.setDatabaseName(databaseString);
    trial.setUserName(user);
    trial.setPassword(password);
    try {
        trial.connect();
        trial.dropDatabase();
    } catch (const FbError &) {
    }
}

// The restored trial must hold a collection of a schema this program can use: a newer one would be
// opened unchanged, and the collection replaced by something the program cannot work with.
void checkRestoredCollection(const QString &databaseString, const QString &user, const QString &password)
{
    FbConnection restored;
    restored.setDatabaseName(databaseString);
    restored.setUserName(user);
    restored.setPassword(password);
    int version = 0;
    try {
        restored.connect();
        restored.startTransaction();
        // A restore that ended early (a backup file cut short) is not always reported by the
        // service; the database it leaves stays shut down for maintenance.
        if (FbQuery::scalar(restored, QStringLiteral("select MON$SHUTDOWN_MODE from MON$DATABASE")).toInt() != 0)
            throw restoreFailed(GetText(Txt::BackupIncomplete));
        const CollectionCheck check = CheckCollection(restored);
        if (check.fault == CollectionCheck::Foreign)
            throw restoreFailed(GetText(Txt::BackupNotACollection) + QLatin1Char(' ') + check.detail);
        version = ReadSchemaVersion(restored);
    } catch (const FbError &e) {
        throw restoreFailed(e.message());
    }
    if (version > CurrentSchemaVersion)
        throw BackupError(GetTextWithArg(Txt::BackupOfNewerVersion, FormatDbVersion(version)), QString(),
                          QStringLiteral("DB_INFO.VERSION = %1").arg(version));
}

// A local collection is shared between processes: one that another process has open must not be
// moved away under it, or that process would go on writing into the safety copy. A file that
// cannot be opened at all is nobody's collection and may be replaced.
void refuseWhenOpenElsewhere(const QString &databaseFile, const QString &user, const QString &password)
{
    if (!QFileInfo::exists(databaseFile))
        return;
    FbConnection check;
    check.setDatabaseName(databaseFile);
    check.setUserName(user);
    check.setPassword(password);
    int others = 0;
    try {
        check.connect();
        check.startTransaction();
        others = FbQuery::scalar(check, QStringLiteral("select count(*) from MON$ATTACHMENTS where MON$SYSTEM_FLAG = "
                                                       "0 and MON$ATTACHMENT_ID <> CURRENT_CONNECTION"))
                     .toInt();
    } catch (const FbError &e) {
        if (e.isInUseElsewhere())
            throw restoreFailed(GetTextWithArg(Txt::DatabaseInUse, databaseFile) + QLatin1Char('\n') + e.message());
    }
    if (others > 0)
        throw restoreFailed(GetTextWithArg(Txt::DatabaseInUse, databaseFile));
}

// Puts the checked trial file in the place of the database file; the replaced file becomes the
// safety copy. Either both moves happen or the database file stays where it was.
QString replaceLocalFile(const QString &trialFile, const QString &databaseFile)
{
    const QString safety = RestoreSafetyCopyName(databaseFile);
    QFile::remove(safety);
    const bool hadFile = QFile::exists(databaseFile);
    if (hadFile && !QFile::rename(databaseFile, safety))
        throw restoreFailed(QStringLiteral("%1 could not be renamed to %2").arg(databaseFile, safety));
    if (!QFile::rename(trialFile, databaseFile)) {
        if (hadFile)
            QFile::rename(safety, databaseFile);
        throw restoreFailed(QStringLiteral("%1 could not be renamed to %2").arg(trialFile, databaseFile));
    }
    return hadFile ? safety : QString();
}

void reconnect(TDM1 &dm)
{
    QString error;
    if (!dm.ConnectMainDatabase(&error))
        userInterface().showApplicationError(error);
}

void commitAndClose(TDM1 &dm)
{
    try {
        // The connection closes for the backup or restore, and what is finished goes with it.
        if (dm.MainConnection.inTransaction())
            dm.MainConnection.commit();
    } catch (const FbError &e) {
        // The backup takes what is committed; uncommitted work is lost with the connection anyway.
        userInterface().showApplicationError(e.message());
    }
    dm.MainConnection.disconnect();
}

} // namespace

BackupError::BackupError(const QString &problem, const QString &solution, const QString &detail)
    : std::runtime_error((problem + QLatin1Char('\n') + detail).toStdString())
    , m_problem(problem)
    , m_solution(solution)
    , m_detail(detail)
{}

QString DefaultBackupFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Reelnest");
    return QDir::cleanPath(base + QStringLiteral("/Reelnest Backups"));
}

QString BackupSettingsSection(const QString &databaseFileName)
{
    return OptionSection(Option::BackupFolder, databaseFileName);
}

QString BackupFolderSetting(const QString &databaseFileName)
{
    const QString folder = ReadOptionString(Option::BackupFolder, databaseFileName);
    return folder.trimmed().isEmpty() ? DefaultBackupFolder() : folder;
}

int BackupCountSetting(const QString &databaseFileName, int defaultValue)
{
    // Not through ReadOptionInteger: a caller's own default stands for an absent or unreadable value.
    return std::max(0, ReadSettingIntegerLenient(OptionInfoOf(Option::BackupCount).name,
                                                 BackupSettingsSection(databaseFileName), defaultValue));
}

QDateTime LastBackupSetting(const QString &databaseFileName)
{
    return ReadSettingDate(kLastBackupName, BackupSettingsSection(databaseFileName));
}

QString BackupFileName(const QString &folder, const QString &databaseFileName)
{
    const qsizetype dot = databaseFileName.indexOf(QLatin1Char('.'));
    const QString stem = dot < 0 ? databaseFileName + QLatin1Char('.') : databaseFileName.left(dot + 1);
    const QString separator = endsWithSeparator(folder) ? QString() : QStringLiteral("/");
    return folder + separator + stem + QStringLiteral("BAK");
}

QString RotationFileName(const QString &backupFile, int copyNumber)
{
    return backupFile.left(backupFile.size() - 4) + QStringLiteral(" (%1).").arg(copyNumber) + backupFile.right(3);
}

bool RotateBackupFiles(const QString &fileName, int keepCount)
{
    if (!QFile::exists(fileName))
        return true;
    if (keepCount <= 1)
        return QFile::remove(fileName);
    for (int n = keepCount; n >= 1; --n) {
        const QString copy = RotationFileName(fileName, n);
        if (QFile::exists(copy))
            QFile::remove(copy);
        if (n > 1) {
            const QString previous = RotationFileName(fileName, n - 1);
            if (QFile::exists(previous))
                QFile::rename(previous, copy);
        } else {
            QFile::rename(fileName, copy);
        }
    }
    return !QFile::exists(fileName);
}

LastBackupStatus DescribeLastBackup(const QDateTime &lastBackup, const QDateTime &now)
{
    if (IsZeroDate(lastBackup))
        return {GetText(Txt::NoBackupYet), true};
    return {QLocale().toString(lastBackup, QLocale::ShortFormat), lastBackup.daysTo(now) > 7};
}

void WriteBackupFile(const QString &databaseString, const QString &user, const QString &password,
                     const QString &backupFile, int keepCount, const ServiceLineHook &onLine)
{
    // Every file the backup writes, renames or deletes: the file itself, its partial copy and the
    // older copies of the rotation.
    QStringList touched{backupFile, backupFile + QStringLiteral(".part")};
    for (int n = 1; n <= keepCount; ++n)
        touched << RotationFileName(backupFile, n);
    if (const QString refusal = OutputFileRefusal(touched); !refusal.isEmpty())
        throw BackupError(refusal, QString(), QString());
    ScratchFile partial(backupFile + QStringLiteral(".part"));
    QFile::remove(partial.path());
    try {
        BackupDatabase(databaseString, partial.path(), user, password, onLine);
    } catch (const FbError &e) {
        throw backupFailed(e.message());
    }
    if (!RotateBackupFiles(backupFile, keepCount))
        throw backupFailed(QStringLiteral("%1 could not be replaced").arg(backupFile));
    if (!QFile::rename(partial.path(), backupFile))
        throw backupFailed(QStringLiteral("%1 could not be renamed to %2").arg(partial.path(), backupFile));
    partial.keep();
}

QString RestoreSafetyCopyName(const QString &databaseFile)
{
    return databaseFile + QStringLiteral(".before-restore");
}

QString RestoreBackupFile(const QString &backupFile, const QString &databaseString, const QString &user,
                          const QString &password, const ServiceLineHook &onLine)
{
    const bool local = FbConnection::isLocalDatabaseString(databaseString);
    if (local && !QFileInfo(backupFile).isFile())
        throw restoreFailed(GetText(Txt::RestoreFileMissing));

    const QString trial = databaseString + QStringLiteral(".restoring");
    ScratchFile localTrial(local ? trial : QString());
    try {
        try {
            RestoreDatabase(backupFile, trial, true, user, password, onLine);
        } catch (const FbError &e) {
            throw restoreFailed(e.message());
        }
        checkRestoredCollection(trial, user, password);
    } catch (...) {
        if (!local)
            dropServerDatabase(trial, user, password);
        throw;
    }

    if (local) {
        refuseWhenOpenElsewhere(databaseString, user, password);
        const QString safetyCopy = replaceLocalFile(trial, databaseString);
        localTrial.keep(); // it is the database now
        return safetyCopy;
    }

    // Nothing can move a file on a server, so the checked backup is restored once more, now over the
    // collection; it restored without fault a moment ago.
    try {
        RestoreDatabase(backupFile, databaseString, true, user, password, onLine);
    } catch (const FbError &e) {
        dropServerDatabase(trial, user, password);
        throw restoreFailed(e.message());
    }
    dropServerDatabase(trial, user, password);
    return QString();
}

void BackupCollection(TDM1 &dm, const QString &backupFile, int keepCount, const ServiceLineHook &onLine)
{
    commitAndClose(dm);
    FbConnection &c = dm.MainConnection;
    dm.MainDatabaseBeforeConnect();
    try {
        WriteBackupFile(c.databaseName(), c.userName(), c.password(), backupFile, keepCount, onLine);
    } catch (...) {
        reconnect(dm);
        throw;
    }
    WriteSettingDate(kLastBackupName, BackupSettingsSection(GetCurrentDatabaseFileName()),
                     QDateTime::currentDateTime());
    reconnect(dm);
}

QString RestoreCollection(TDM1 &dm, const QString &backupFile, const ServiceLineHook &onLine)
{
    commitAndClose(dm);
    FbConnection &c = dm.MainConnection;
    dm.MainDatabaseBeforeConnect();
    QString safetyCopy;
    try {
        safetyCopy = RestoreBackupFile(backupFile, c.databaseName(), c.userName(), c.password(), onLine);
    } catch (...) {
        reconnect(dm);
        throw;
    }
    dm.UpgradeRNZDB();
    if (!c.isConnected())
        reconnect(dm);
    return safetyCopy;
}

void AutoBackupAtClose(TDM1 &dm)
{
    const QString databaseFileName = GetCurrentDatabaseFileName();
    const QString folder = BackupFolderSetting(databaseFileName);
    ShowWait(GetText(Txt::MakingBackup));
    QDir().mkpath(folder);
    if (!QFileInfo(folder).isDir()) {
        HideWait();
        userInterface().showMessage(MessageKind::Warning,
                                    QStringLiteral("Could not perform backup since directory does not exist and "
                                                   "Reelnest can\u00b4t create it for you at this time."),
                                    MessageButtons::Ok);
        return;
    }
    FbConnection &c = dm.MainConnection;
    dm.MainDatabaseBeforeConnect();
    try {
        WriteBackupFile(c.databaseName(), c.userName(), c.password(), BackupFileName(folder, databaseFileName),
                        BackupCountSetting(databaseFileName, 3),
                        [](const QString &) { userInterface().processEvents(); });
    } catch (const BackupError &e) {
        HideWait();
        ShowErrorBox(e.problem(), e.solution(), e.detail());
        return;
    }
    WriteSettingDate(kLastBackupName, BackupSettingsSection(databaseFileName), QDateTime::currentDateTime());
    HideWait();
}
