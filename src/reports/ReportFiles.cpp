/*
 * Finds report templates as ".rtm" files in folders and maps them to display names through
 * CapitalizeWords, so a lookup by name compares capitalised names, not raw file names.
 * Command-line lookups search the user's reports folder first and then the shipped folder.
 * InstallShippedReports fills an empty reports folder from the shipped one.
 */
#include "reports/ReportFiles.h"

#include "core/GlobalFunctions.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString Extension = QStringLiteral(".rtm");

QStringList reportFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*") + Extension}, QDir::Files);
}

} // namespace

QStringList ReportNamesIn(const QString &folder)
{
    QStringList names;
    for (const QString &file : reportFiles(folder))
        names << CapitalizeWords(file.chopped(Extension.size()));
    return names;
}

QString ReportFilePath(const QString &folder, const QString &name)
{
    return QDir(folder).filePath(name + Extension);
}

// The exact path is checked first, so the folder is listed only when that misses; the first listed
// file whose capitalised base name matches wins.
QString ReportFileOfName(const QString &folder, const QString &name)
{
    const QString exact = ReportFilePath(folder, name);
    if (QFileInfo(exact).isFile())
        return exact;
    for (const QString &file : reportFiles(folder))
        if (CapitalizeWords(file.chopped(Extension.size())) == name)
            return QDir(folder).filePath(file);
    return QString();
}

QString ReportTemplatePathOf(const QString &argument)
{
    if (QFileInfo(argument).isFile())
        return argument;
    // The extension is stripped whatever its case, so "list.RTM" and "list" look up the same name.
    const QString name =
        argument.endsWith(Extension, Qt::CaseInsensitive) ? argument.chopped(Extension.size()) : argument;
    for (const QString &folder : CommandLineReportFolders()) {
        const QString inFolder = ReportFileOfName(folder, CapitalizeWords(name));
        if (!inFolder.isEmpty())
            return inFolder;
    }
    return argument;
}

QStringList CommandLineReportFolders()
{
    return {GetReportsFolder(), ShippedReportsFolder()};
}

QString ShippedReportsFolder()
{
    return QDir(GetProgramFolder()).filePath(QStringLiteral("reports"));
}

int InstallShippedReports(const QString &reportsFolder)
{
    // QFile::copy does not overwrite, so a file already present in the target is skipped and not
    // counted.
    if (!reportFiles(reportsFolder).isEmpty())
        return 0;
    QDir().mkpath(reportsFolder);
    int copied = 0;
    const QString shipped = ShippedReportsFolder();
    for (const QString &file : reportFiles(shipped))
        if (QFile::copy(QDir(shipped).filePath(file), QDir(reportsFolder).filePath(file)))
            ++copied;
    return copied;
}
