#include "core/Help.h"

#include "core/GlobalFunctions.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

void OpenHelp(const QString &page)
{
    QUrl help = QUrl::fromLocalFile(QDir(GetProgramFolder()).filePath(QStringLiteral("reelnest.chm")));
    if (!page.isEmpty())
        help.setFragment(page);
    QDesktopServices::openUrl(help);
}
