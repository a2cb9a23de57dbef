/*
 * A dialog that collects options for moving selected wanted items into the collection and then
 * runs the move itself. The constructor fills the region and location lists and presets every
 * control from StoredMoveOptions. OkClick reads the controls back through options() and passes
 * them, with the items and hooks given at construction, to MoveWantedItems. It then stores the
 * options for next time and keeps the outcome in m_result, which the caller reads through result()
 * after exec returns. Whether the advanced panel is shown is a separate setting, written on each
 * toggle.
 */
#include "loans/windows/MoveWantedItems.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/windows/WindowPlacement.h"
#include "database/DM1_u.h"
#include "editing/EntryEditor.h"
#include "editing/windows/FormFillers.h"
#include "editing/windows/NewMovieControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The section that holds the advanced-panel setting.
const QString kSection = QStringLiteral("Wanted Items");
// Only the position is remembered; the size comes from adjustSize in showAdvanced.
const WindowBoundsSettings kBounds{QStringLiteral("TMoveWantedItems_frm"), KeptBounds::Position, QSize()};

} // namespace

TMoveWantedItems_frm::TMoveWantedItems_frm(const QList<double> &autoIndexes, const MoveHooks &hooks, QWidget *parent)
    : QDialog(parent)
    , m_items(autoIndexes)
    , m_hooks(hooks)
    , cbRegion(new QComboBox(this))
    , cbLocation(new QComboBox(this))
    , btnAdvanced(new QPushButton(QStringLiteral("Advanced >>"), this))
    , pnlAdvanced(new QWidget(this))
    , chkNewCover(new QCheckBox(QStringLiteral("Check for new cover art"), pnlAdvanced))
    , chkKeepItems(new QCheckBox(QStringLiteral("Keep item(s) in Wanted Items after the move"), pnlAdvanced))
    , chkPurchaseDate(new QCheckBox(QStringLiteral("Set purchase date to today's date"), pnlAdvanced))
{
    setObjectName(QStringLiteral("TMoveWantedItems_frm"));
    setWindowTitle(QStringLiteral("Move Items"));
    auto *information = new QLabel(QStringLiteral("The selected items become media of your collection, each with "
                                                  "one movie. Choose where they are kept."),
                                   this);
    information->setWordWrap(true);

    cbRegion->setObjectName(QStringLiteral("cbRegion"));
    cbRegion->addItems(RegionCodeItems());
    cbLocation->setObjectName(QStringLiteral("cbLocation"));
    cbLocation->setEditable(true);
    // With NoInsert, a typed location is not added to the list; it is read back through
    // currentText.
    cbLocation->setInsertPolicy(QComboBox::NoInsert);
    cbLocation->lineEdit()->setMaxLength(40);
    // Offers every distinct LOCATION already stored in MEDIA, when the database module is present.
    if (HasDM1())
        FillDistinctValues(cbLocation, QStringLiteral("MEDIA"), QStringLiteral("LOCATION"));

    const MoveOptions stored = StoredMoveOptions();
    // The stored index is clamped into the list: a stored 9 with five regions gives 4, a stored -1
    // gives 0.
    cbRegion->setCurrentIndex(std::clamp(stored.region, 0, int(cbRegion->count()) - 1));
    EditorControls::setComboText(cbLocation, stored.location);
    chkNewCover->setObjectName(QStringLiteral("chkNewCover"));
    // Cover art comes from the web once the movie was completed from there.
    m_storedNewCoverArt = stored.newCoverArt;
    // The box is checked only when the stored option is on and a checkCoverArt hook exists.
    chkNewCover->setChecked(stored.newCoverArt && m_hooks.checkCoverArt);
    chkNewCover->setEnabled(bool(m_hooks.checkCoverArt));
    chkKeepItems->setObjectName(QStringLiteral("chkKeepItems"));
    chkKeepItems->setChecked(stored.keepItems);
    chkPurchaseDate->setObjectName(QStringLiteral("chkPurchaseDate"));
    chkPurchaseDate->setChecked(stored.setPurchaseDate);

    auto *form = new QFormLayout;
    form->addRow(GetText(Txt::RegionCaption) + QLatin1Char(':'), cbRegion);
    form->addRow(QStringLiteral("L&ocation:"), cbLocation);
    auto *advanced = new QVBoxLayout(pnlAdvanced);
    advanced->setContentsMargins(0, 0, 0, 0);
    advanced->addWidget(chkNewCover);
    advanced->addWidget(chkKeepItems);
    advanced->addWidget(chkPurchaseDate);
    btnAdvanced->setObjectName(QStringLiteral("btnAdvanced"));
    btnAdvanced->setCheckable(true);
    connect(btnAdvanced, &QPushButton::toggled, this, &TMoveWantedItems_frm::showAdvanced);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(GetText(Txt::Ok), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    buttons->addButton(GetText(Txt::Cancel), QDialogButtonBox::RejectRole);
    connect(ok, &QPushButton::clicked, this, &TMoveWantedItems_frm::OkClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(information);
    layout->addLayout(form);
    layout->addWidget(btnAdvanced, 0, Qt::AlignLeft);
    layout->addWidget(pnlAdvanced);
    layout->addWidget(buttons);
    // The button starts unchecked, so setChecked(false) raises no toggled signal. The direct call
    // makes sure the panel, text and size are set in both cases; for true, showAdvanced simply
    // runs twice.
    const bool advancedShown = ReadSettingBool(QStringLiteral("ShowAdvancedPanel"), kSection, false);
    btnAdvanced->setChecked(advancedShown);
    showAdvanced(advancedShown);
    // Restored after showAdvanced has already resized the dialog.
    RestoreWindowPlacement(this, kBounds);
}

void TMoveWantedItems_frm::done(int result)
{
    StoreWindowPlacement(this, kBounds);
    QDialog::done(result);
}

void TMoveWantedItems_frm::showAdvanced(bool shown)
{
    pnlAdvanced->setVisible(shown);
    btnAdvanced->setText(shown ? QStringLiteral("<< Advanced") : QStringLiteral("Advanced >>"));
    // Written on every toggle, including the call from the constructor, so the choice persists
    // even when the dialog is cancelled.
    WriteSettingBool(QStringLiteral("ShowAdvancedPanel"), kSection, shown);
    // The dialog grows or shrinks with the panel.
    adjustSize();
}

MoveOptions TMoveWantedItems_frm::options() const
{
    MoveOptions options;
    // The region is stored as its index in RegionCodeItems.
    options.region = cbRegion->currentIndex();
    // The location is trimmed and may be empty.
    options.location = cbLocation->currentText().trimmed();
    // A choice the dialog could not offer stays as the user last made it.
    options.newCoverArt = chkNewCover->isEnabled() ? chkNewCover->isChecked() : m_storedNewCoverArt;
    options.keepItems = chkKeepItems->isChecked();
    options.setPurchaseDate = chkPurchaseDate->isChecked();
    return options;
}

void TMoveWantedItems_frm::OkClick()
{
    // Without the database module, OK does nothing and the dialog stays open.
    if (!HasDM1())
        return;
    const MoveOptions chosen = options();
    // Hidden before the move, which may take a while.
    hide();
    m_result = MoveWantedItems(DM1(), m_items, chosen, m_hooks, QDate::currentDate());
    // The options are stored whatever the outcome of the move.
    StoreMoveOptions(chosen);
    if (!m_result.failedTitle.isEmpty())
        ShowErrorBox(GetTextWithArg(Txt::ItemNotMoved, m_result.failedTitle), QString(), m_result.error);
    accept();
}
