#pragma once

#include "ui/GridExport.h"
#include "views/ViewKind.h"

#include <QString>
#include <QStringList>

#include <optional>

class FbConnection;

// An export of a view without its window (the command-line tool): the records of a user view, or
// of all movies, with the columns its list layout shows, through the grid exporter.
struct ViewExportSource
{
    ViewKind kind = ViewKind::Movies;
    QStringList sqlLines;
    // The visible fields in their order.
    QStringList fields;
};

// The user view of that name (any letter case), or all movies in their built-in order with the
// movie list's stored columns when the name is empty. None, with *error set, for a view that does
// not exist or cannot be used.
std::optional<ViewExportSource> PlanViewExport(FbConnection &db, const QString &userViewName, QString *error);

// Writes the records to fileName in the format its word names: one of the grid formats, or
// "mobile" for the mobile-app package (movies only; the title-page template comes from the
// definitions).
ExportResult ExportView(FbConnection &db, const ViewExportSource &source, const QString &formatWord,
                        const QString &fileName, const QString &titlePageTemplate, QString *error,
                        const ExportProgress &progress = {});
