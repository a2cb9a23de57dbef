#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class FbConnection;
class TDM1;

// Bringing a collection of an older schema version up to the current one (CurrentSchemaVersion)
// by a fixed chain of steps, each named by the version it reaches.

// A version as the upgrade window shows it: exactly three digits as "6.11", anything else as
// the plain number ("1400", "20208").
QString FormatDbVersion(int version);

// DB_INFO.VERSION of the database; 100 when DB_INFO cannot be read (the oldest collections have
// none). When it has no row, the version the newest objects of the database show it has reached.
int ReadSchemaVersion(FbConnection &connection);

// The upgrade's progress window, as the core sees it. The desktop program installs a factory for
// its window; without one the upgrade runs silently.
class UpgradeProgressView
{
public:
    virtual ~UpgradeProgressView() = default;
    virtual void setDatabaseVersion(int version) = 0;
    // Shows the status line and lets pending window messages run: the hook of the upgrade loop.
    virtual void setStatus(const QString &text) = 0;
    // The chain has finished: the closing text is shown and the window waits until the user closes it.
    virtual void finish(const QString &text) = 0;
    // The folder where old cover files lie; empty when the user cancelled.
    virtual QString chooseFolder(const QString &title) = 0;
};
using UpgradeProgressFactory = std::function<std::unique_ptr<UpgradeProgressView>()>;
void SetUpgradeProgressFactory(UpgradeProgressFactory factory);

// The versions of the steps, ascending; the last is CurrentSchemaVersion.
const QList<int> &UpgradeStepVersions();

// Where the upgrade keeps the safety copy of a local database file: the temporary folder, under
// the file's own name.
QString UpgradeSafetyCopyPath(const QString &databaseFile);

// The data module's upgrade: connects dm's main connection, refuses (with a warning) a database that
// is not a collection of a known version, reads the version, warns about a newer database, refuses
// a server database too old to be upgraded remotely, otherwise makes the safety copy and runs every
// step above the version with the progress window; the indexes the views need are added when
// missing, and the key generators set past the largest keys (EnsureKeyGenerators). The connection is
// closed at the end.
void UpgradeCollection(TDM1 &dm);

// Runs the steps above fromVersion up to toVersion on dm's connected main connection (with its
// transaction), recording each reached version in DB_INFO. safetyCopy is the copy of the database
// as it was at fromVersion (empty for a server database). A failing statement is reported and the
// step goes on; a step never stops the chain.
void RunUpgradeSteps(TDM1 &dm, int fromVersion, int toVersion, const QString &safetyCopy, UpgradeProgressView &view);

// Creates the indexes kept for speed (AddedIndexes) where they are missing. Changes no column and
// not the schema version; an index that cannot be made now is tried again at the next open.
void EnsureAddedIndexes(FbConnection &connection);

// Creates the key generators of KeyedTables that are missing and sets each past the largest key of
// its table, so that rows written by an older program or another tool are never handed out again.
// A generator only ever moves forward, so this is safe while other clients take keys. A generator
// that cannot be made or read now is tried again at the next open.
void EnsureKeyGenerators(FbConnection &connection);
