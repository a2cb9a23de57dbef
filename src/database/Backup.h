#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <stdexcept>

class TDM1;

// Backups of a collection through the engine's backup and restore services, their numbered
// rotation and the per-database backup settings (section "Backup\" + the database file name).

// Each verbose line of a running backup or restore as the service delivers it: the one hook through
// which a caller shows progress and lets pending window messages run. An exception thrown from it
// stops the operation, which then cleans up as after any other failure.
using ServiceLineHook = std::function<void(const QString &line)>;

// What the user is told when a backup or a restore fails: the problem and what to do (language
// texts) and the engine's message as technical detail.
class BackupError : public std::runtime_error
{
public:
    BackupError(const QString &problem, const QString &solution, const QString &detail);
    QString problem() const { return m_problem; }
    QString solution() const { return m_solution; }
    QString detail() const { return m_detail; }

private:
    QString m_problem;
    QString m_solution;
    QString m_detail;
};

// The backup folder offered until the user chose one: "Reelnest Backups" in the user's documents
// folder, or in the program's data folder where there is no documents folder.
QString DefaultBackupFolder();
QString BackupSettingsSection(const QString &databaseFileName);
// "DefaultPath" of the database's section, DefaultBackupFolder() while it is empty.
QString BackupFolderSetting(const QString &databaseFileName);
// "BackupCount" of the database's section; the caller's default while it is missing or damaged.
int BackupCountSetting(const QString &databaseFileName, int defaultValue);
// "LastBackup": the zero date-time while no backup was made.
QDateTime LastBackupSetting(const QString &databaseFileName);

// The backup file of a database: the folder, a separator unless the folder ends with one, the
// database file name up to and including its first "." (a name without one gets it) and "BAK".
QString BackupFileName(const QString &folder, const QString &databaseFileName);
// The numbered copy n of a backup file: "my movies.BAK" gives "my movies (1).BAK".
QString RotationFileName(const QString &backupFile, int copyNumber);
// Makes room for a new backup file by shifting the older copies up, keeping at most keepCount
// numbered copies (0 and 1 keep none). True when fileName no longer exists.
bool RotateBackupFiles(const QString &fileName, int keepCount);

// How the start page shows the last backup: its date and time, or language text 61 when there was
// none; stale (shown in maroon) when there was none or it is more than 7 days old.
struct LastBackupStatus
{
    QString text;
    bool stale = true;
};
LastBackupStatus DescribeLastBackup(const QDateTime &lastBackup, const QDateTime &now);

// Backs up a database nobody else writes to into backupFile. The service writes a file beside it
// under a temporary name; only when that succeeded are the older backups rotated (keepCount) and
// the new file given its name, so a failure leaves the older backups as they were and no partial
// file under the final name. For a server database the service writes the file on the server:
// the folder must then be reachable under the same path from here. Throws BackupError.
void WriteBackupFile(const QString &databaseString, const QString &user, const QString &password,
                     const QString &backupFile, int keepCount, const ServiceLineHook &onLine);

// Restores backupFile in place of the (closed) database. The backup is first restored into a new
// file beside the database and checked to hold a collection this program knows; only then does it
// replace the database. A local database file is moved aside as the safety copy, whose path is
// returned; a server database is replaced by restoring the checked backup over it (empty result).
// On failure the database is left exactly as it was. Throws BackupError.
QString RestoreBackupFile(const QString &backupFile, const QString &databaseString, const QString &user,
                          const QString &password, const ServiceLineHook &onLine);

// Where a restore keeps the file it replaced: beside it, with ".before-restore" appended.
QString RestoreSafetyCopyName(const QString &databaseFile);

// The open collection backed up into backupFile: the open work is committed, the main connection
// closed during the backup and opened again afterwards with a new transaction. Writes "LastBackup"
// on success. Throws BackupError (the collection is open again then, too).
void BackupCollection(TDM1 &dm, const QString &backupFile, int keepCount, const ServiceLineHook &onLine);

// The open collection replaced by a backup: committed and closed, restored as RestoreBackupFile
// does, upgraded when the backup is of an older schema, and opened again with a new transaction.
// Returns the safety copy (see RestoreBackupFile). Throws BackupError; the collection is then
// unchanged and open again.
QString RestoreCollection(TDM1 &dm, const QString &backupFile, const ServiceLineHook &onLine);

// The automatic backup when the program closes, after the main connection was closed: into the
// database's backup folder, keeping "BackupCount" older copies (3 when not set), under the wait
// window. A folder that cannot be made is reported and the backup skipped; a failed backup is
// reported. Nothing here stops the program from closing.
void AutoBackupAtClose(TDM1 &dm);
