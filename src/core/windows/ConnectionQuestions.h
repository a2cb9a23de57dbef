#pragma once

#include <QString>

class QWidget;

// The two questions of a server collection that cannot be reached as it was: the login a server
// refused, and the connection it dropped.

// Asks for the user name (filled with *userName) and the password; false when cancelled.
bool AskServerLogin(QWidget *parent, const QString &text, QString *userName, QString *password);
// Offers Reconnect (the default) and Close; true for Reconnect.
bool AskReconnect(QWidget *parent, const QString &text);
