/*
 * Lets the user pick a field and a direction, then renumbers the media in that order and rebuilds
 * the search index on the main connection. The dialog accepts only when both steps succeed;
 * otherwise it shows what went wrong and stays open.
 */
#include "views/windows/ReIndex.h"

#include "core/GlobalFunctions.h"
#include "core/OptionTable.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "database/DM1_u.h"
#include "database/Maintenance.h"
#include "database/RecordHelpers.h"
#include "views/FieldCatalogue.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TReIndex_frm::TReIndex_frm(QWidget *parent)
    : QDialog(parent)
    , m_field(new QComboBox(this))
    , m_ascending(new QRadioButton(GetText(Txt::Ascending), this))
    , m_descending(new QRadioButton(GetText(Txt::Descending), this))
{
    setObjectName(QStringLiteral("TReIndex_frm"));
    setWindowTitle(GetText(Txt::RenumberCaption));
    m_field->setObjectName(QStringLiteral("cbField"));
    // OkClick turns the visible caption into a column through ColumnOfField, so the caption text,
    // not the item index, selects the column.
    for (const int text : {int(Txt::Title), int(Txt::SeqNumber), int(Txt::ReleaseDate), int(Txt::DatePurchased)})
        m_field->addItem(GetText(text));
    m_field->setCurrentIndex(0);
    m_ascending->setChecked(true);

    auto *ok = new QPushButton(GetText(Txt::Ok), this);
    auto *cancel = new QPushButton(GetText(Txt::Cancel), this);
    ok->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(GetText(Txt::RenumberBy) + QLatin1Char(':'), this));
    layout->addWidget(m_field);
    auto *direction = new QHBoxLayout;
    direction->addWidget(m_ascending);
    direction->addWidget(m_descending);
    layout->addLayout(direction);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &TReIndex_frm::OkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TReIndex_frm::OkClick()
{
    UserInterface &ui = userInterface();
    if (ui.showMessage(MessageKind::Confirmation, GetText(Txt::RenumberQuestion), MessageButtons::YesNo) !=
        MessageAnswer::Yes)
        return;
    const QString column = ColumnOfField(m_field->currentText(), false);
    // Numbering starts at MinimumAutoCounter when the auto counter option is on, otherwise at 1.
    const int first = ReadOptionBool(Option::UseAutoCounter) ? MinimumAutoCounter() : 1;
    QString error;
    QString problem;
    bool renumbered = false;
    {
        // The busy cursor ends with this block, before any message box; the && means the search
        // index is rebuilt only after a successful renumbering.
        BusyCursor busy;
        renumbered = RenumberMedia(DM1().MainConnection, column, m_descending->isChecked(), first, &error, &problem) &&
                     RebuildSearchIndex(DM1().MainConnection, &error);
    }
    if (!renumbered) {
        // A problem text is shown with the error as detail; with neither text set nothing is
        // shown, and the dialog stays open.
        if (!problem.isEmpty())
            ShowErrorBox(problem, QString(), error);
        else if (!error.isEmpty())
            ui.showApplicationError(error);
        return;
    }
    accept();
}
