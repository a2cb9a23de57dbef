/*
 * Builds a two-choice dialog for the quick-add question and, on OK only, stores whether the
 * hard-drive choice was taken.
 */
#include "ui/windows/Customizations.h"

#include "core/GlobalFunctions.h"
#include "core/OptionTable.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Shared layout: the text on top, the two choices, then OK and Cancel wired to accept and reject;
// the first choice starts checked, so accepting untouched stores false.
void layOut(QDialog *dialog, const QString &information, QRadioButton *first, QRadioButton *second)
{
    auto *text = new QLabel(information, dialog);
    text->setWordWrap(true);
    auto *buttons = new QDialogButtonBox(dialog);
    buttons->addButton(GetText(1), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("bOK"));
    buttons->addButton(GetText(2), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("bCancel"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(text);
    layout->addWidget(first);
    layout->addWidget(second);
    layout->addWidget(buttons);
    first->setChecked(true);
}

} // namespace

TQuickAddCustomization_frm::TQuickAddCustomization_frm(QWidget *parent)
    : QDialog(parent)
    , rbDefault(new QRadioButton(GetText(1804), this))
    , rbHarddrive(new QRadioButton(GetText(1554), this))
{
    setObjectName(QStringLiteral("TQuickAddCustomization_frm"));
    setWindowTitle(GetText(1803));
    rbDefault->setObjectName(QStringLiteral("rbDefault"));
    rbHarddrive->setObjectName(QStringLiteral("rbHarddrive"));
    layOut(this, GetText(1842), rbDefault, rbHarddrive);
}

void TQuickAddCustomization_frm::accept()
{
    // Stored before closing; Cancel goes through QDialog::reject and writes nothing.
    WriteOptionBool(Option::QuickAddHarddrive, rbHarddrive->isChecked());
    QDialog::accept();
}
