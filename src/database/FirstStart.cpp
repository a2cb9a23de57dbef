#include "database/FirstStart.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "database/DM1_u.h"
#include "database/FbConnection.h"

#include <QDir>
#include <QFileInfo>

namespace {
void inform(const QString &text)
{
    userInterface().showMessage(MessageKind::Information, text, MessageButtons::Ok);
}

bool isNetworkPath(const QString &path)
{
    return path.contains(QStringLiteral("\\\\")) || path.startsWith(QStringLiteral("//"));
}
} // namespace

QString DefaultFirstStartPath()
{
#ifdef Q_OS_WIN
    return QStringLiteral("c:\\Reelnest Databases\\My Database.fdb");
#else
    return QDir::homePath() + QStringLiteral("/Reelnest Databases/My Database.fdb");
#endif
}

bool FirstStartAccept(TDM1 &dm, QString *path)
{
    if (isNetworkPath(*path)) {
        inform(QStringLiteral("The database need to be created on the local harddrive. Please modify the database "
                              "path."));
        return false;
    }
    if (path->contains(QLatin1Char('\''))) {
        inform(QStringLiteral("The database engine do not allow ' symbols in the path or filename. Please modify the "
                              "database path."));
        return false;
    }
    // A relative name would land wherever the program happened to start and then read as a server
    // address: it goes beside the offered default instead.
    *path = AbsoluteLocalPath(*path, QFileInfo(DefaultFirstStartPath()).absolutePath());
    if (FbConnection::hasColonInLocalPath(*path)) {
        inform(QStringLiteral("The database engine do not allow : symbols in the path or filename (except after a "
                              "drive letter). Please modify the database path."));
        return false;
    }
    if (!path->toLower().contains(QStringLiteral(".fdb")))
        *path += QStringLiteral(".fdb");

    if (!QFileInfo::exists(*path)) {
        QDir().mkpath(QFileInfo(*path).absolutePath());
        // The demo collection is offered, not forced; declined, the new collection needs its own
        // default rows, which a restored demo replaces.
        if (!dm.CreateRNZDB(*path, true, true, false))
            return false;
    }
    dm.OpenDatabase(*path);
    if (!dm.ConnectMainDatabase()) {
        userInterface().setBusyCursor(false);
        inform(GetText(Txt::DatabaseCouldNotBeOpened));
        return false;
    }
    return true;
}
