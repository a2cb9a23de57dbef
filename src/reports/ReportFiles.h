#pragma once

#include <QString>
#include <QStringList>

// The report files: every "*.rtm" file of the reports folder is one report, named by its file name
// without the extension, each word capitalised.

// The names of the reports in `folder`, in the order the folder search returns them.
QStringList ReportNamesIn(const QString &folder);
// folder + name + ".rtm".
QString ReportFilePath(const QString &folder, const QString &name);
// The file a listed name stands for: the names are capitalised, and file systems that keep case
// apart would not find "movie list.rtm" as "Movie List.rtm". Empty when no such file is there (any
// more).
QString ReportFileOfName(const QString &folder, const QString &name);
// A template named on a command line: the file when it exists, else the report of that name in the
// first of CommandLineReportFolders that has one; the argument as it is when none has.
QString ReportTemplatePathOf(const QString &argument);
// Where a command line finds reports by name: the reports folder, then the shipped templates, which
// only the desktop's first start copies into that folder (a fresh account, or one that only ever ran
// the tool, has none there).
QStringList CommandLineReportFolders();

// The folder of the templates shipped with the program ("reports" in the program folder).
QString ShippedReportsFolder();
// Copies the shipped templates into the reports folder when that folder has no report yet (the
// first start); a folder that has reports is left as the user made it. Returns the files copied.
int InstallShippedReports(const QString &reportsFolder);
