#pragma once

#include <QString>

class TDM1;

// The database half of the first-start dialog, without the dialog.

// The path the dialog offers at first.
QString DefaultFirstStartPath();
// Checks the path, creates the database when the file does not exist, opens it in the data module
// and starts its transaction. Messages go to the user; false keeps the dialog open. The path is made
// absolute ("~" is the home folder, a relative path lies in the folder of the offered default) and
// gets ".fdb" when it had no such extension.
bool FirstStartAccept(TDM1 &dm, QString *path);
