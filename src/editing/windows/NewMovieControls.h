#pragma once

#include <QString>
#include <QStringList>

class QComboBox;
class QListWidget;

// Values in the movie editor's controls, shared by its files.
namespace EditorControls {

// The settings section of the editor's window.
inline const QString SettingsSection = QStringLiteral("Movie Editor");

QStringList itemsOf(const QListWidget *list);
void setItems(QListWidget *list, const QStringList &items);
// Refills a lookup drop-down with an empty first item and the table's names, keeping its choice.
void fillLookupList(QComboBox *box, const QString &table);
// Shows text in a drop-down: the matching item, and for an editable one the text as it is.
void setComboText(QComboBox *box, const QString &text);

} // namespace EditorControls
