#pragma once

#include <QString>

class TDM1;

// Opens the collection a command names (a path or host[/port]:path); while another program holds
// it, tries again for a few seconds, since that program may be about to finish. False after saying
// why on standard error.
bool ConnectCollection(TDM1 &dm, const QString &database);
