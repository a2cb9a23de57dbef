#pragma once

#include "ui/GridExport.h"

#include <QString>
#include <QVariantMap>

#include <functional>

class FbConnection;

// The package for the mobile companion app: a ZIP archive holding one folder with "export.xml",
// the catalogue of the movies (one element a line, as the app reads it), and the cover of every
// movie that has one as MOVIE_ID + ".jpg".

// The folder inside the archive.
QString MobilePackageFolder();

// The cleaning the app expects of titles, names and lookup texts: "&" becomes "and", "<" "[",
// ">" "]" and ";" ",".
QString MobileCleanText(const QString &text);

// Called after each movie with the number done and the number in all; false stops the export.
using MobileProgress = std::function<bool(int done, int total)>;

// Writes the movies of the statement (rows of the movie view, in its order) to the package
// fileName. The title-page address of a movie is the template with "tt" and its IMDb number of at
// least 7 digits in place of its "%s". On failure *error names the file; nothing is left under
// the final name then.
ExportResult WriteMobilePackage(FbConnection &db, const QString &sql, const QVariantMap &params,
                                const QString &titlePageTemplate, const QString &fileName, QString *error,
                                const MobileProgress &progress = {});
