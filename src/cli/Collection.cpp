#include "cli/Collection.h"

#include "cli/Console.h"
#include "database/CommandLineDatabase.h"
#include "database/DM1_u.h"
#include "database/DbUpgrade.h"

#include <QDeadlineTimer>
#include <QThread>

bool ConnectCollection(TDM1 &dm, const QString &database)
{
    dm.MainConnection.setDatabaseName(DatabaseStringFromArgument(database));
    QString error;
    bool inUse = false;
    QDeadlineTimer patience(5000);
    while (!dm.ConnectMainDatabase(&error, &inUse)) {
        if (dm.loginRefused()) {
            err() << "could not open " << dm.MainConnection.databaseName()
                  << ": the server refused the user name or password (open the collection once in the desktop "
                     "program to give them)"
                  << Qt::endl;
            return false;
        }
        if (!inUse || patience.hasExpired()) {
            err() << "could not open " << dm.MainConnection.databaseName() << ": " << error << Qt::endl;
            return false;
        }
        QThread::msleep(250);
    }
    // Opening here is an open like the desktop program's: keys written by another tool are not
    // handed out again. Another program's database is left as it is.
    if (CheckCollection(dm.MainConnection).fault == CollectionCheck::None)
        EnsureKeyGenerators(dm.MainConnection);
    return true;
}
