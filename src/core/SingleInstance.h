#pragma once

#include <QString>

// The name under which a running program can be found by another instance.
QString InstanceServerName();
// The lock file that only one running program can hold.
QString InstanceLockFilePath();
