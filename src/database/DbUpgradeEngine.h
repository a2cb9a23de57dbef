#pragma once

#include <QString>

class TDM1;

// Collections written by the older database engine (Firebird 2, on-disk structure 11), which this
// engine cannot open. They are converted by backing them up with that engine's backup tool and
// restoring the backup with this one, into a new file beside the old one; the old file is never
// changed.

// What an open failure says about the file's on-disk structure.
enum class OnDiskStructure {
    Other, // the failure has another cause
    Older, // written by an older engine: can be converted
    Newer, // written by a newer engine: only a newer program opens it
};
OnDiskStructure OnDiskStructureOf(const QString &engineMessage);

// The older engine's backup tool (its gbak), named by the setting "OldEngineBackupTool" in
// "Options"; empty while none is named.
QString OldEngineBackupTool();

// Where the converted copy of a database file goes: beside it, as "name (converted).fdb", with a
// number added while that name is taken.
QString ConvertedDatabasePath(const QString &databaseFile);

// Converts the file of dm's main connection (a local file of the older structure) with the
// configured tool; on success the connection names the converted file, which also replaces the
// old one in "database.lst". Shows the wait window while it works and a message on failure.
bool UpgradeDatabaseToFirebird3(TDM1 &dm, const QString &filePath);

// Opening's answer to an open failure: a file of the older structure is converted when the tool is
// named (true; the connection then names the converted file); otherwise, and for a file of a newer
// engine, the user is told what the file is and what to do (*explained). False for every other
// failure.
bool ConvertOnOpenFailure(TDM1 &dm, const QString &engineMessage, bool *explained);
