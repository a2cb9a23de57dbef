#pragma once

#include "editing/LookupLists.h"

#include <QDialog>
#include <QSet>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The editor of a lookup table's names: adds a name (as typed, refused when it exists exactly) and
// removes one that nothing uses. It writes at once through the main connection and never commits:
// its opener decides whether the changes last.
class TEditLookup_frm : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "editing.html#lookup-lists")

public:
    explicit TEditLookup_frm(QWidget *parent = nullptr);

    // The table to edit (its key, name length, description, usage tables and built-in keys) and
    // the list's translated plural name, which titles the window and its messages; set by the opener
    // before showing.
    void setTable(const LookupTable &table, const QString &lookupName);
    bool UseAutoFormat = true;

    QListWidget *list() const { return lstNames; }
    QLineEdit *nameField() const { return edName; }
    QLineEdit *descriptionField() const { return edDescription; }
    QPushButton *addButton() const { return btnAdd; }
    QPushButton *removeButton() const { return btnRemove; }

public slots:
    void AddClick();
    void RemoveClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void updateAddButton();

    bool FShown = false;
    LookupTable FTable;
    QString FLookupName;
    QGroupBox *grpEntry = nullptr;
    QLabel *lblDescription = nullptr;
    QLineEdit *edName = nullptr;
    QLineEdit *edDescription = nullptr;
    QListWidget *lstNames = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnRemove = nullptr;
};

// The pick list: the names of a lookup table with a tick for each that the opener's list holds;
// on OK the opener's list becomes the ticked names in name order.
class TAddLookup_frm : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "editing.html#lookup-lists")

public:
    explicit TAddLookup_frm(QWidget *parent = nullptr);

    QString TableName;
    // The opener's list: read when the dialog shows, replaced on OK.
    QStringList *CheckList = nullptr;

    QListWidget *list() const { return lstNames; }

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    QListWidget *lstNames = nullptr;
};

// Opens the lookup editor for a table modally; true after OK.
bool EditLookupTable(QWidget *parent, const QString &tableName, const QString &lookupName = QString());
