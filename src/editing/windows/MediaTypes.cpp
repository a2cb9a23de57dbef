/*
 * Edits media types as a list with a form for the selected type. The form always holds one type,
 * the one FCurrentTypeName names as it is stored. saveCurrentType writes the form back whenever
 * the user moves to another row, adds a type, or accepts, and it renames the type when the name
 * field was changed. FLoading marks list changes made by the code itself, so typeClicked ignores
 * them. On OK, done saves and then commits through EndDialogChange, unless the movie editor is
 * open, in which case the entry's save commits instead.
 */
#include "editing/windows/MediaTypes.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "database/DM1_u.h"
#include "database/FbError.h"
#include "editing/LookupLists.h"
#include "editing/windows/NewMovie.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TMediaTypes_frm::TMediaTypes_frm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TMediaTypes_frm"));
    setWindowTitle(GetText(Txt::MediaTypesCaption));
    lstTypes = new QListWidget;
    lstTypes->setObjectName(QStringLiteral("lstTypes"));
    edName = new QLineEdit;
    edName->setObjectName(QStringLiteral("edName"));
    // Names are limited to 30 characters.
    edName->setMaxLength(30);
    mmDescription = new QPlainTextEdit;
    mmDescription->setObjectName(QStringLiteral("mmDescription"));
    chkReadOnly = new QCheckBox(GetText(Txt::MediaReadOnly));
    chkSpecifyLength = new QCheckBox(GetText(Txt::MediaAskLength));
    chkViewContents = new QCheckBox(GetText(Txt::MediaViewContents));
    imgIcon = new QLabel;
    imgIcon->setObjectName(QStringLiteral("imgIcon"));
    imgIcon->setFixedSize(48, 20);
    // The "#" target only turns the text into a link; activating it calls ChangeIconClick.
    auto *changeIcon = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(GetText(Txt::ChangeIcon).toHtmlEscaped()));
    changeIcon->setObjectName(QStringLiteral("lblChangeIcon"));
    connect(changeIcon, &QLabel::linkActivated, this, &TMediaTypes_frm::ChangeIconClick);

    auto *add = new QPushButton(QStringLiteral("+"));
    add->setObjectName(QStringLiteral("btnNew"));
    add->setToolTip(GetText(Txt::MediaTypeNewHint));
    // Without autoDefault, Enter in the form does not press + or −.
    add->setAutoDefault(false);
    auto *remove = new QPushButton(QStringLiteral("−"));
    remove->setObjectName(QStringLiteral("btnRemove"));
    remove->setToolTip(GetText(Txt::DeleteCaption));
    remove->setAutoDefault(false);
    auto *listButtons = new QHBoxLayout;
    listButtons->addWidget(add);
    listButtons->addWidget(remove);
    listButtons->addStretch();
    auto *left = new QVBoxLayout;
    left->addWidget(lstTypes, 1);
    left->addLayout(listButtons);

    auto *form = new QFormLayout;
    form->addRow(GetText(Txt::NameCaption) + QLatin1Char(':'), edName);
    form->addRow(GetText(Txt::DescriptionCaption) + QLatin1Char(':'), mmDescription);
    auto *iconRow = new QHBoxLayout;
    iconRow->addWidget(imgIcon);
    iconRow->addWidget(changeIcon);
    iconRow->addStretch();
    form->addRow(GetText(Txt::MediaIcon) + QLatin1Char(':'), iconRow);
    form->addRow(chkReadOnly);
    form->addRow(chkSpecifyLength);
    form->addRow(chkViewContents);

    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(form, 2);
    auto *buttons = new QDialogButtonBox;
    buttons->addButton(GetText(Txt::Ok), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("btnOK"));
    buttons->addButton(GetText(Txt::Cancel), QDialogButtonBox::RejectRole);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addWidget(buttons);
    resize(560, 360);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(add, &QPushButton::clicked, this, &TMediaTypes_frm::NewClick);
    connect(remove, &QPushButton::clicked, this, &TMediaTypes_frm::RemoveClick);
    connect(lstTypes, &QListWidget::currentRowChanged, this, &TMediaTypes_frm::typeClicked);

    // Any row change made while filling is ignored. The later setCurrentRow(0) then loads the
    // first type, and it saves nothing because FCurrentTypeName is still empty. With no types the
    // form stays empty.
    FLoading = true;
    lstTypes->addItems(MediaTypeNames(DM1().MainConnection));
    FLoading = false;
    if (lstTypes->count() > 0)
        lstTypes->setCurrentRow(0);
}

void TMediaTypes_frm::typeClicked(int row)
{
    if (FLoading || row < 0)
        return;
    // The type being left is written first, before the form is reused for the clicked one.
    saveCurrentType();
    // A changed name shows at the place of the type it belongs to.
    if (!FCurrentTypeName.isEmpty()) {
        const QList<QListWidgetItem *> old = lstTypes->findItems(FCurrentTypeName, Qt::MatchExactly);
        if (!old.isEmpty() && old.first() != lstTypes->item(row) && !edName->text().trimmed().isEmpty())
            old.first()->setText(edName->text().trimmed());
    }
    // The clicked row's text is the key used to read the type.
    loadType(lstTypes->item(row)->text());
}

// Reads the type by name and fills the form. Setting FCurrentTypeName makes this name the key for
// the next save.
void TMediaTypes_frm::loadType(const QString &name)
{
    const MediaTypeRecord type = LoadMediaType(DM1().MainConnection, name);
    mmDescription->setPlainText(type.description);
    chkReadOnly->setChecked(type.readOnly);
    chkSpecifyLength->setChecked(type.specifyLength);
    chkViewContents->setChecked(type.viewContents);
    FIcon = type.icon;
    showIcon();
    FCurrentTypeName = name;
    edName->setText(name);
}

void TMediaTypes_frm::saveCurrentType()
{
    // With no type loaded there is nothing to write.
    if (FCurrentTypeName.isEmpty())
        return;
    MediaTypeRecord type;
    // A blank name field keeps the stored name. For example, clearing the field and moving to
    // another row saves the type under its old name.
    type.name = edName->text().trimmed().isEmpty() ? FCurrentTypeName : edName->text().trimmed();
    type.description = mmDescription->toPlainText();
    type.readOnly = chkReadOnly->isChecked();
    type.specifyLength = chkSpecifyLength->isChecked();
    type.viewContents = chkViewContents->isChecked();
    type.icon = FIcon;
    // SaveMediaType gets the old name as key and the record with the possibly new name.
    // FCurrentTypeName follows the new name only when the save succeeds.
    if (SaveMediaType(DM1().MainConnection, FCurrentTypeName, type))
        FCurrentTypeName = type.name;
}

void TMediaTypes_frm::showIcon()
{
    // A null image clears the label.
    imgIcon->setPixmap(FIcon.isNull() ? QPixmap() : QPixmap::fromImage(FIcon));
}

void TMediaTypes_frm::NewClick()
{
    saveCurrentType();
    // The current row is relabelled with the name the type now has in the database.
    if (QListWidgetItem *current = lstTypes->currentItem(); current && !FCurrentTypeName.isEmpty())
        current->setText(FCurrentTypeName);
    // The placeholder is the translated new-type text in angle brackets. If such an entry already
    // exists, it is selected and loaded instead of a second one being inserted. Clearing
    // FCurrentTypeName first makes the row change skip saving and relabelling, since the type was
    // already saved above.
    const QString name = QLatin1Char('<') + GetText(Txt::NewMediaTypeName) + QLatin1Char('>');
    const QList<QListWidgetItem *> existing = lstTypes->findItems(name, Qt::MatchExactly);
    if (!existing.isEmpty()) {
        FCurrentTypeName.clear();
        lstTypes->setCurrentItem(existing.first());
        loadType(name);
        return;
    }
    // A negative key means the insert failed; the list and the form stay as they are.
    if (InsertMediaType(DM1().MainConnection, name) < 0)
        return;
    // Adding and selecting the row runs under FLoading, so typeClicked neither saves nor loads.
    // The form is reset below to a fresh type, with the name selected for typing over.
    FLoading = true;
    lstTypes->addItem(name);
    lstTypes->setCurrentRow(lstTypes->count() - 1);
    FLoading = false;
    FCurrentTypeName = name;
    chkReadOnly->setChecked(false);
    chkSpecifyLength->setChecked(false);
    chkViewContents->setChecked(false);
    mmDescription->clear();
    FIcon = QImage();
    showIcon();
    edName->setText(name);
    edName->selectAll();
    edName->setFocus();
}

void TMediaTypes_frm::RemoveClick()
{
    QListWidgetItem *item = lstTypes->currentItem();
    if (!item)
        return;
    // The list count goes along so that RemoveMediaType can refuse to remove the last entry. When
    // the type is in use, removal.uses holds the number of uses for the message.
    const LookupRemoval removal = RemoveMediaType(DM1().MainConnection, item->text(), lstTypes->count());
    const QString typeName = GetText(Txt::MediaType);
    switch (removal.outcome) {
    case LookupRemoval::LastEntry:
        userInterface().showMessage(MessageKind::Information, GetTextWithArg(Txt::LookupLastEntry, typeName),
                                    MessageButtons::Ok);
        return;
    case LookupRemoval::InUse:
        userInterface().showMessage(MessageKind::Information,
                                    GetTextWithArg(Txt::LookupInUse, typeName) + QLatin1Char(' ') +
                                        GetTextWithArg(Txt::LookupUsedBy, QString::number(removal.uses)),
                                    MessageButtons::Ok);
        return;
    case LookupRemoval::Removed:
        break;
    // Any other outcome returns without changing the list.
    default:
        return;
    }
    const int row = lstTypes->row(item);
    // The name is cleared before the row goes, so the following row change saves nothing for the
    // removed type.
    FCurrentTypeName.clear();
    edName->clear();
    FLoading = true;
    delete lstTypes->takeItem(row);
    FLoading = false;
    // The row that takes the removed one's place is shown, or the new last row. For example,
    // removing row 3 of 4 leaves rows 0 to 2 and selects 2; an empty list gives -1.
    const int next = qMin(row, lstTypes->count() - 1);
    lstTypes->setCurrentRow(next);
    // Loaded explicitly because the current row may not change (as after removing row 0), in which
    // case no signal would fire.
    if (next >= 0)
        loadType(lstTypes->item(next)->text());
}

// An unreadable or non-image file reads as a null image and is refused. Otherwise MediaTypeIcon
// converts the picture, and FIcon keeps the result until the next save writes it.
bool TMediaTypes_frm::loadIconFile(const QString &fileName)
{
    QImageReader reader(fileName);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        userInterface().showMessage(MessageKind::Warning, GetText(Txt::NotAPicture), MessageButtons::Ok);
        return false;
    }
    FIcon = MediaTypeIcon(picture);
    showIcon();
    return true;
}

void TMediaTypes_frm::ChangeIconClick()
{
    // Only .jpg and .jpeg files are offered; a cancelled dialog gives an empty name and changes
    // nothing.
    const QString file =
        QFileDialog::getOpenFileName(this, GetText(Txt::SelectPicture), QString(),
                                     GetText(Txt::DesignerPicture) + QStringLiteral(" (*.jpg *.jpeg)"));
    if (!file.isEmpty())
        loadIconFile(file);
}

void TMediaTypes_frm::done(int result)
{
    if (result == QDialog::Accepted) {
        // The form is saved before the commit; a Cancel result skips both.
        saveCurrentType();
        // Inside a movie editor session the types wait for the entry's save like every other
        // change there: committing here would also commit the half-edited entry.
        if (MovieEditorIsOpen()) {
            QDialog::done(result);
            return;
        }
        QString error;
        // When the commit fails the error is shown and the dialog stays open.
        if (!EndDialogChange(DM1().MainConnection, true, &error)) {
            ShowErrorBox(GetText(Txt::MediaTypesCaption), QString(), error);
            return;
        }
    }
    QDialog::done(result);
}

bool EditMediaTypes(QWidget *parent)
{
    // Runs modally on the stack; its result is the accept/reject code of exec.
    TMediaTypes_frm dialog(parent);
    return dialog.exec() == QDialog::Accepted;
}
