#pragma once

#include <QString>

// Opens the program's help with the shell, at `page` when given (a topic of the help file).
void OpenHelp(const QString &page = QString());
