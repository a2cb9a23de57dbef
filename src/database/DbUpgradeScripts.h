#pragma once

#include <QString>

// The upgrade scripts: statements separated by ";", named by the version they lead from and the
// version they reach (scriptUpgrade1304to1400 is UpgradeScript(1304, 1400)). An unknown pair gives
// an empty script. A step may run a script whose numbers are not its own.
QString UpgradeScript(int fromVersion, int toVersion);

// The complete schema of version 611, into which the character-set change copies an older
// database: every table, index and the view of that version.
QString sql611DBforCharsetChange();
