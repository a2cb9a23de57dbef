#include "database/CommandLineDatabase.h"

#include "database/FbConnection.h"

#include <QFileInfo>

QString DatabaseStringFromArgument(const QString &argument)
{
    if (FbConnection::isLocalDatabaseString(argument) || !argument.contains(QLatin1Char(':')))
        return QFileInfo(argument).absoluteFilePath();
    return argument;
}

QString CollectionFromCommandLine(const QStringList &arguments)
{
    for (const QString &argument : arguments.mid(1)) {
        // Options are the toolkit's (-style, --platform ...); the first other word is the collection.
        if (!argument.isEmpty() && !argument.startsWith(QLatin1Char('-')))
            return DatabaseStringFromArgument(argument);
    }
    return QString();
}

bool IsMissingLocalDatabase(const QString &database)
{
    return FbConnection::isLocalDatabaseString(database) && !QFileInfo::exists(database);
}
