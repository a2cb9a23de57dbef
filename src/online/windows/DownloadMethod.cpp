/*
 * Asks once whether titles are downloaded by the quick method or the full one. The answer is
 * stored as the UseQuickAdd option only when OK is pressed. AskDownloadMethodOnce shows the dialog
 * only while that option does not exist, so a cancelled dialog is asked again next time.
 */
#include "online/windows/DownloadMethod.h"

#include "core/GlobalFunctions.h"
#include "core/OptionTable.h"
#include "core/TextNumbers.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QLabel *Explanation(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    // The indent puts each explanation under the text of its radio button.
    label->setIndent(22);
    return label;
}

} // namespace

TDownloadMethod_frm::TDownloadMethod_frm(QWidget *parent)
    : QDialog(parent)
    , FQuick(new QRadioButton(GetText(Txt::DownloadMethodQuick), this))
    , FFull(new QRadioButton(GetText(Txt::DownloadMethodFull), this))
{
    setObjectName(QStringLiteral("DownloadMethod"));
    setWindowTitle(GetText(Txt::DownloadMethodCaption));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FQuick);
    layout->addWidget(Explanation(GetText(Txt::DownloadMethodQuickHint), this));
    layout->addWidget(FFull);
    layout->addWidget(Explanation(GetText(Txt::DownloadMethodFullHint), this));
    // The full download is the answer OK gives if the user changes nothing.
    FFull->setChecked(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(GetText(Txt::Ok));
    buttons->button(QDialogButtonBox::Cancel)->setText(GetText(Txt::Cancel));
    connect(buttons, &QDialogButtonBox::accepted, this, &TDownloadMethod_frm::OkClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void TDownloadMethod_frm::OkClick()
{
    // True only when the quick button is checked, since the two buttons share one parent and
    // exclude each other.
    WriteOptionBool(Option::UseQuickAdd, FQuick->isChecked());
    accept();
}

void AskDownloadMethodOnce(QWidget *parent)
{
    // Once any answer is stored, the dialog is never shown again; Cancel stores nothing, so it
    // comes back.
    if (OptionExists(Option::UseQuickAdd))
        return;
    TDownloadMethod_frm dialog(parent);
    dialog.exec();
}
