#pragma once

#include "ui/GridExport.h"
#include "views/ViewKind.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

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

// Narrows the source to the records in which the instant search finds text, within its own
// conditions ("AccentInsensitivity" as the views have it).
void NarrowToSearch(ViewExportSource &source, const QString &text);

// Puts the fields named (any letter case) in place of the source's, in the order given. False, with
// *error naming the field and listing the kind's fields, for a name the kind does not offer.
bool ChooseFields(ViewExportSource &source, const QStringList &names, QString *error);

// A value as scripts read it, by its column's type: a date as "YYYY-MM-DD", a time stamp as
// "YYYY-MM-DDTHH:MM:SS", numbers as numbers, a yes/no flag and an alert column (watched, lent, 3D
// ...) as true or false, a text as it is; NULL and the zero date as null. Calculated fields are
// texts, but ScriptRecords reads a date shown as text (RELEASEDATE_TEXT) from its date.
QJsonValue ScriptValue(const QString &field, const QVariant &value);
// A record as a JSON object keyed by field name.
QJsonObject ScriptObject(const QStringList &fields, const QList<QJsonValue> &values);
// A script value as one field of a tab-separated line: tabs and line breaks become blanks, null
// nothing, numbers as JSON writes them.
QString ScriptCell(const QJsonValue &value);

// The records of a source as script values, read one at a time; pictures are left out.
class ScriptRecords
{
public:
    ScriptRecords(FbConnection &db, const ViewExportSource &source);
    ~ScriptRecords();
    // Runs the query; false with the engine's message.
    bool open(QString *error);
    QStringList fields() const { return m_fields; }
    // The next record's values in the order of fields(); false after the last.
    bool next(QList<QJsonValue> *values);
    // True when a read failed (a lost connection): the records stop early.
    bool failed() const;

private:
    struct Query;
    std::unique_ptr<Query> m_query;
    QStringList m_fields;
    int m_row = 0;
};

// Writes the records to fileName in the format its word names: one of the grid formats, "json" (an
// array of objects keyed by field name), "jsonl" (one such object a line) or "mobile" for the
// mobile-app package (movies only; the title-page template comes from the definitions).
ExportResult ExportView(FbConnection &db, const ViewExportSource &source, const QString &formatWord,
                        const QString &fileName, const QString &titlePageTemplate, QString *error,
                        const ExportProgress &progress = {});
