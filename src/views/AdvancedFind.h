#pragma once

#include "views/BrowseSql.h"
#include "views/FilterRows.h"
#include "views/ViewKind.h"

#include <QString>
#include <QStringList>

#include <optional>

class FbConnection;

// The rules of Advanced Find: which filter-row set it edits, which fields choose their value from a
// list, which operators a field refuses, and the SQL of a view narrowed by a set. The rows of a set
// are in caption form: field captions and operator captions as the dialog shows them.

// The set edited for a view kind number (ViewCurrentTable): movies for 10, persons for 30, media
// for any other.
ViewKind AdvancedFindKindOf(int viewCurrentTable);

// A field whose value is chosen from a list (genre, language, media type, country, watched, ...)
// rather than typed.
bool IsLookupField(const QString &fieldCaption);
// A lookup field whose value is the position of the chosen item as decimal text: watched, award
// result, "3D" and "4K".
bool IsPositionField(const QString &fieldCaption);
// The items of a lookup field's list: the position fields' fixed items, otherwise an empty item
// followed by the names the collection holds (what was read, when reading fails).
QStringList LookupItems(FbConnection &db, const QString &fieldCaption);

// Why a row's operator cannot search its field (contains and like on a number, on watched, "3D" or
// "4K"); empty when it can.
QString OperatorRefusal(const QString &fieldCaption, const QString &operatorCaption);
// Why the rows cannot be searched as they stand, naming the field of the first refused row: its
// operator (rows 2 to 4 only while a connective joins them), then its value; empty when they can.
QString FindNowRefusal(ViewKind kind, const FilterRowSet &captions);

// The SQL of a view of the kind narrowed by the set: the select line with the set's limit, the
// conditions of its rows and the order line current holds. None when a row is refused before any
// SQL is built (*refusal names the field).
std::optional<QStringList> AdvancedFindSql(ViewKind kind, const FilterRowSet &captions, const BrowseSqlLines &current,
                                           QString *refusal, FbConnection *textIndex = nullptr);
