#include "core/SingleInstance.h"

#include "core/GlobalFunctions.h"

#include <QDir>

namespace {

// One running program per user: the names carry the user's name.
QString userTag()
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("USERNAME");
    return KeepAlphanumerics(user);
}

} // namespace

QString InstanceServerName()
{
    return QStringLiteral("Virelon-Reelnest-") + userTag();
}

QString InstanceLockFilePath()
{
    return QDir::tempPath() + QStringLiteral("/Virelon-Reelnest-") + userTag() + QStringLiteral(".lock");
}
