/*
 * Implements the lookup editor, the pick list and the function that opens the editor. The editor
 * is built empty, gets its table through setTable, and on its first show applies the table's
 * settings and fills its list through the main connection. From then on, Add and Remove write
 * through AddLookupName and RemoveLookupName and change the list only when the write succeeds. The
 * pick list reads TableName and CheckList when it first shows, ticks the names the opener's list
 * holds, and replaces that list on OK. EditLookupTable refuses an unknown table and otherwise runs
 * the editor modally.
 */
#include "editing/windows/EditLookup.h"

#include "core/GlobalFunctions.h"
#include "core/OptionTable.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "core/windows/EnterKey.h"
#include "core/windows/WindowPlacement.h"
#include "database/DM1_u.h"
#include "editing/windows/TypingRule.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Keeps the pick list's position and size between openings; the lookup editor does not use it.
const WindowBoundsSettings kPickListBounds{QStringLiteral("AddLookup"), KeptBounds::PositionAndSize, QSize()};

void inform(const QString &text)
{
    userInterface().showMessage(MessageKind::Information, text, MessageButtons::Ok);
}

} // namespace

// Only widgets and connections are built here; everything that depends on the table waits for
// showEvent, because setTable and UseAutoFormat are set after construction.
TEditLookup_frm::TEditLookup_frm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TEditLookup_frm"));
    grpEntry = new QGroupBox;
    edName = new QLineEdit;
    edName->setObjectName(QStringLiteral("edName"));
    edDescription = new QLineEdit;
    edDescription->setObjectName(QStringLiteral("edDescription"));
    edDescription->setMaxLength(255);
    lblDescription = new QLabel(GetText(Txt::DescriptionCaption));
    btnAdd = new QPushButton(GetText(Txt::AddButton) + QStringLiteral(" >>"));
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnRemove = new QPushButton(QStringLiteral("<< ") + GetText(Txt::Remove));
    btnRemove->setObjectName(QStringLiteral("btnRemove"));
    // Add stays off until the name field holds non-blank text, and Remove stays off until an entry
    // is selected.
    btnAdd->setEnabled(false);
    btnRemove->setEnabled(false);
    // With auto-default off, pressing Enter does not trigger these buttons; Enter in the name
    // field goes only through the returnPressed connection below.
    btnAdd->setAutoDefault(false);
    btnRemove->setAutoDefault(false);
    lstNames = new QListWidget;
    lstNames->setObjectName(QStringLiteral("lstNames"));

    auto *entry = new QVBoxLayout(grpEntry);
    entry->addWidget(new QLabel(GetText(Txt::NameCaption)));
    entry->addWidget(edName);
    entry->addWidget(lblDescription);
    entry->addWidget(edDescription);
    entry->addStretch();
    auto *middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(btnAdd);
    middle->addWidget(btnRemove);
    middle->addStretch();
    auto *listBox = new QGroupBox(GetText(Txt::LookupEntries));
    auto *listLayout = new QVBoxLayout(listBox);
    listLayout->addWidget(lstNames);
    auto *columns = new QHBoxLayout;
    columns->addWidget(grpEntry, 1);
    columns->addLayout(middle);
    columns->addWidget(listBox, 1);
    auto *buttons = new QDialogButtonBox;
    auto *ok = buttons->addButton(GetText(Txt::Ok), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setAutoDefault(false);
    buttons->addButton(GetText(Txt::Cancel), QDialogButtonBox::RejectRole)->setAutoDefault(false);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addWidget(buttons);
    resize(520, 340);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(btnAdd, &QPushButton::clicked, this, &TEditLookup_frm::AddClick);
    connect(btnRemove, &QPushButton::clicked, this, &TEditLookup_frm::RemoveClick);
    // Enter in the name field adds, and only that.
    KeepEnterInBox(edName);
    connect(edName, &QLineEdit::returnPressed, this, &TEditLookup_frm::AddClick);
    connect(edName, &QLineEdit::textChanged, this, &TEditLookup_frm::updateAddButton);
    // Clicking the row that is already current does not emit currentRowChanged, so this enables
    // Remove in that case too.
    connect(lstNames, &QListWidget::itemClicked, this, [this] { btnRemove->setEnabled(true); });
    // The row becomes -1 when the list empties or loses its current item; currentItem is non-null
    // for any row of 0 or more.
    connect(lstNames, &QListWidget::currentRowChanged, this,
            [this](int row) { btnRemove->setEnabled(row >= 0 && lstNames->currentItem()->isSelected()); });
    // A double-click removes the entry at once, with the same refusals as the button.
    connect(lstNames, &QListWidget::itemDoubleClicked, this, &TEditLookup_frm::RemoveClick);
}

void TEditLookup_frm::setTable(const LookupTable &table, const QString &lookupName)
{
    FTable = table;
    // An empty lookupName falls back to the table's own translated list name.
    FLookupName = lookupName.isEmpty() ? GetText(table.lookupNameText) : lookupName;
}

void TEditLookup_frm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Without this guard a second show would apply the settings again and add every name to the
    // list a second time.
    if (FShown)
        return;
    FShown = true;
    InstallTypingRule(edName, UseAutoFormat);
    lblDescription->setVisible(FTable.hasDescription);
    edDescription->setVisible(FTable.hasDescription);
    setWindowTitle(FLookupName);
    grpEntry->setTitle(GetTextWithArg(Txt::LookupToAdd, FLookupName));
    // The name length comes from the table, so typing stops at the column's width.
    edName->setMaxLength(FTable.nameLength);
    lstNames->addItems(LookupNames(DM1().MainConnection, FTable.tableName));
    edName->setFocus();
}

void TEditLookup_frm::updateAddButton()
{
    // A name made only of spaces does not enable Add, which matches the trimming in AddClick.
    btnAdd->setEnabled(!edName->text().trimmed().isEmpty());
}

void TEditLookup_frm::AddClick()
{
    const QString name = edName->text().trimmed();
    if (name.isEmpty())
        return;
    // The trimmed form is written back so the field shows what is stored; for example, "  Drama "
    // becomes "Drama".
    edName->setText(name);
    switch (AddLookupName(DM1().MainConnection, FTable, name, edDescription->text())) {
    case LookupAdd::Exists:
        // The fields keep the name so it can be changed and added again.
        inform(GetText(Txt::NameExistsAlready));
        return;
    case LookupAdd::Failed:
        return;
    case LookupAdd::Added:
        break;
    }
    // The new name goes to the end of the list, not to its sorted place.
    lstNames->addItem(name);
    edName->clear();
    edDescription->clear();
    btnAdd->setEnabled(false);
    edName->setFocus();
}

void TEditLookup_frm::RemoveClick()
{
    QListWidgetItem *item = lstNames->currentItem();
    if (!item)
        return;
    const QString name = item->text();
    // The entry count is passed with the name; any refusal below leaves both the list and the
    // fields unchanged.
    const LookupRemoval removal = RemoveLookupName(DM1().MainConnection, FTable, name, lstNames->count());
    switch (removal.outcome) {
    case LookupRemoval::LastEntry:
        inform(GetTextWithArg(Txt::LookupLastEntry, FLookupName));
        return;
    case LookupRemoval::ReadOnly:
        inform(GetTextWithArg(Txt::LookupBuiltIn, FLookupName));
        return;
    case LookupRemoval::InUse:
        // The two texts are joined with a space, and the second carries the number of uses, for
        // example 3.
        inform(GetTextWithArg(Txt::LookupInUse, FLookupName) + QLatin1Char(' ') +
               GetTextWithArg(Txt::LookupUsedBy, QString::number(removal.uses)));
        return;
    case LookupRemoval::Failed:
        return;
    case LookupRemoval::Removed:
        break;
    }
    // The removed entry stands in the fields, to be corrected and added again.
    edName->setText(name);
    if (FTable.hasDescription)
        edDescription->setText(removal.description);
    // takeItem only detaches the item from the list, so it is deleted here.
    delete lstNames->takeItem(lstNames->row(item));
    btnRemove->setEnabled(false);
    // Add is enabled directly because the name field now holds the removed name.
    btnAdd->setEnabled(true);
    edName->setFocus();
}

// The list stays empty until the first show, when TableName and CheckList have been set.
TAddLookup_frm::TAddLookup_frm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TAddLookup_frm"));
    setWindowTitle(GetText(Txt::DataToAdd));
    lstNames = new QListWidget;
    lstNames->setObjectName(QStringLiteral("lstNames"));
    auto *buttons = new QDialogButtonBox;
    buttons->addButton(GetText(Txt::Ok), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("btnOK"));
    buttons->addButton(GetText(Txt::Cancel), QDialogButtonBox::RejectRole);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lstNames, 1);
    layout->addWidget(buttons);
    resize(300, 420);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TAddLookup_frm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A filled list marks a later show. A table whose names are all blank leaves the list empty,
    // so it is read again on every show.
    if (lstNames->count() > 0)
        return;
    RestoreWindowPlacement(this, kPickListBounds);
    // Without a CheckList nothing is ticked, and done writes nothing back.
    const QStringList current = CheckList ? *CheckList : QStringList();
    for (const QString &name : LookupNames(DM1().MainConnection, TableName)) {
        // Blank names are never offered.
        if (name.trimmed().isEmpty())
            continue;
        auto *item = new QListWidgetItem(name, lstNames);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The match is exact and case-sensitive.
        item->setCheckState(current.contains(name) ? Qt::Checked : Qt::Unchecked);
    }
}

void TAddLookup_frm::done(int result)
{
    if (result == QDialog::Accepted && CheckList) {
        QStringList all;
        QStringList ticked;
        // All names and the ticked ones go to TickedNames in the list's order, and its result
        // replaces the opener's list.
        for (int row = 0; row < lstNames->count(); ++row) {
            all << lstNames->item(row)->text();
            if (lstNames->item(row)->checkState() == Qt::Checked)
                ticked << lstNames->item(row)->text();
        }
        *CheckList = TickedNames(all, ticked);
    }
    // The placement is stored on Cancel as well as on OK, before the dialog closes.
    StoreWindowPlacement(this, kPickListBounds);
    QDialog::done(result);
}

bool EditLookupTable(QWidget *parent, const QString &tableName, const QString &lookupName)
{
    const LookupTable table = LookupTableOf(tableName);
    // An empty table name from LookupTableOf marks an unknown table, so no dialog opens.
    if (table.tableName.isEmpty())
        return false;
    TEditLookup_frm dialog(parent);
    dialog.setTable(table, lookupName);
    // The option is read at each opening and set before exec, so the editor's first showEvent sees
    // it.
    dialog.UseAutoFormat = ReadOptionBool(Option::UseAutoFormat);
    return dialog.exec() == QDialog::Accepted;
}
