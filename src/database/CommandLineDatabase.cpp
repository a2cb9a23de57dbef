/*
 * Turns the first non-option word of the command line into a database string, making a relative
 * local path absolute in the working folder. It also tells whether a local collection file is
 * absent.
 */
#include "database/CommandLineDatabase.h"

#include "database/DM1_u.h"
#include "database/FbConnection.h"

#include <QDir>
#include <QFileInfo>

QString DatabaseStringFromArgument(const QString &argument)
{
    return DatabaseStringFromInput(argument, QDir::currentPath());
}

QString CollectionFromCommandLine(const QStringList &arguments)
{
    // mid(1) skips the program's name. Empty words and every word starting with a dash are passed
    // over.
    for (const QString &argument : arguments.mid(1)) {
        // Options are the toolkit's (-style, --platform ...); the first other word is the collection.
        if (!argument.isEmpty() && !argument.startsWith(QLatin1Char('-')))
            return DatabaseStringFromArgument(argument);
    }
    return QString();
}

bool IsMissingLocalDatabase(const QString &database)
{
    // A server string always gives false here.
    return FbConnection::isLocalDatabaseString(database) && !QFileInfo::exists(database);
}
