/*
 * Asks the user to confirm a random pick with a dialog whose text depends on whether persons or
 * entries are picked. ConfirmRandomSelection returns true at once while the stored skip setting is
 * on; otherwise Cancel returns false and leaves the setting untouched, and OK stores the checkbox
 * state and returns true.
 */
#include "views/windows/RandomSelection.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "views/RandomSelection.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TRandomSelection_frm::TRandomSelection_frm(bool persons, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TRandomSelection_frm"));
    setWindowTitle(GetText(Txt::RandomSelectionCaption));
    auto *layout = new QVBoxLayout(this);
    auto *lInfoText = new QLabel(GetText(persons ? Txt::RandomPickPerson : Txt::RandomPickEntry), this);
    lInfoText->setObjectName(QStringLiteral("lInfoText"));
    lInfoText->setWordWrap(true);
    // A minimum of about 40 average characters keeps the wrapped text from being squeezed into a
    // narrow column.
    lInfoText->setMinimumWidth(fontMetrics().averageCharWidth() * 40);
    layout->addWidget(lInfoText);
    chk_DoNotShowDialog = new QCheckBox(GetText(Txt::DoNotShowDialogAgain), this);
    chk_DoNotShowDialog->setObjectName(QStringLiteral("chk_DoNotShowDialog"));
    layout->addWidget(chk_DoNotShowDialog);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(GetText(Txt::Ok));
    buttons->button(QDialogButtonBox::Cancel)->setText(GetText(Txt::Cancel));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

bool TRandomSelection_frm::doNotShowAgain() const
{
    return chk_DoNotShowDialog->isChecked();
}

bool ConfirmRandomSelection(QWidget *parent, bool persons)
{
    if (RandomSelectionDialogSkipped())
        return true;
    TRandomSelection_frm dialog(persons, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Reached only on OK, so a checked box followed by Cancel changes nothing.
    SetRandomSelectionDialogSkipped(dialog.doNotShowAgain());
    return true;
}
