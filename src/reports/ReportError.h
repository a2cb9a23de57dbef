#pragma once

#include <QString>

// A report that cannot be read, bound to its data or written; the message is for the user.
struct ReportError
{
    QString message;
};
