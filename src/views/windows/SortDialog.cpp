/*
 * Shows the sort levels of a SortChoices object, each as a field box and an ascending/descending
 * pair, and keeps the controls as a mirror of those choices. A user change goes into m_choices
 * first, then showChoices redraws every level, which also sets which levels and directions are
 * enabled. ShowSortDialog loads and saves the choices under a data source name and returns an
 * order line; ShowSortLevelsDialog starts from given sort texts and returns them edited.
 */
#include "views/windows/SortDialog.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/windows/WindowPlacement.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Placement settings, restored in the constructor and stored in done.
const WindowBoundsSettings Bounds{QStringLiteral("Sort"), KeptBounds::Position, QSize()};

} // namespace

TSort_frm::TSort_frm(const SortFieldList &fields, QWidget *parent)
    : QDialog(parent)
    , m_choices(fields)
{
    setObjectName(QStringLiteral("TSort_frm"));
    setWindowTitle(GetText(Txt::SortWindow));
    auto *layout = new QVBoxLayout(this);
    for (int level = 0; level < SortChoices::LevelCount; ++level) {
        Level &l = m_levels[level];
        const QString number = QString::number(level + 1);
        l.group = new QGroupBox(GetText(level == 0 ? Txt::SortBy : Txt::ThenBy), this);
        l.field = new QComboBox(l.group);
        l.field->setObjectName(QStringLiteral("cbSort") + number);
        // Each level gets its own list from entries(level), so the boxes need not offer the same
        // items.
        l.field->addItems(m_choices.entries(level));
        l.field->setMinimumContentsLength(24);
        l.ascending = new QRadioButton(GetText(Txt::Ascending), l.group);
        l.ascending->setObjectName(QStringLiteral("rbAscending") + number);
        l.descending = new QRadioButton(GetText(Txt::Descending), l.group);
        l.descending->setObjectName(QStringLiteral("rbDescending") + number);
        // The button group keeps the two directions of one level exclusive of each other.
        auto *directions = new QButtonGroup(l.group);
        directions->addButton(l.ascending);
        directions->addButton(l.descending);
        auto *row = new QHBoxLayout(l.group);
        row->addWidget(l.field, 1);
        row->addWidget(l.ascending);
        row->addWidget(l.descending);
        layout->addWidget(l.group);
        connect(l.field, &QComboBox::currentIndexChanged, this,
                [this, level](int position) { fieldChange(level, position); });
        // Only descending is watched: a click on either button toggles it, so one signal covers
        // both.
        connect(l.descending, &QRadioButton::toggled, this,
                [this, level](bool descending) { directionChange(level, descending); });
    }

    auto *buttons = new QDialogButtonBox(this);
    m_clearAll = buttons->addButton(GetText(Txt::ClearAll), QDialogButtonBox::ResetRole);
    m_clearAll->setObjectName(QStringLiteral("bClearAll"));
    QPushButton *ok = buttons->addButton(GetText(Txt::Ok), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("bOK"));
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(GetText(Txt::Cancel), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("bCancel"));
    connect(m_clearAll, &QPushButton::clicked, this, &TSort_frm::ClearAllClick);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Shows the default choices; both show functions call showChoices again after loading theirs.
    showChoices();
    RestoreWindowPlacement(this, Bounds);
}

TSort_frm::~TSort_frm() = default;

void TSort_frm::showChoices()
{
    // The controls follow the choices; their own signals must not change the choices meanwhile.
    m_showingChoices = true;
    for (int level = 0; level < SortChoices::LevelCount; ++level) {
        Level &l = m_levels[level];
        const bool enabled = m_choices.levelEnabled(level);
        const bool directions = m_choices.directionEnabled(level);
        l.field->setCurrentIndex(m_choices.position(level));
        // Disabling the group disables the field and both directions together; the direction pair
        // can also be disabled on its own on an enabled level.
        l.group->setEnabled(enabled);
        (m_choices.descending(level) ? l.descending : l.ascending)->setChecked(true);
        l.ascending->setEnabled(directions);
        l.descending->setEnabled(directions);
    }
    m_showingChoices = false;
}

// Stores the new position and redraws all levels, since enabling is read per level from the
// choices after every change.
void TSort_frm::fieldChange(int level, int position)
{
    if (m_showingChoices)
        return;
    m_choices.setPosition(level, position);
    showChoices();
}

void TSort_frm::directionChange(int level, bool descending)
{
    if (m_showingChoices)
        return;
    m_choices.setDescending(level, descending);
    showChoices();
}

void TSort_frm::ClearAllClick()
{
    m_choices.clearAll();
    showChoices();
    m_levels[0].field->setFocus();
}

// OK, Cancel and Escape all close through done, so the placement is stored on every close.
void TSort_frm::done(int result)
{
    StoreWindowPlacement(this, Bounds);
    QDialog::done(result);
}

// Settings are written only when accepted; Cancel returns no value and leaves them as they were.
std::optional<QString> ShowSortDialog(QWidget *parent, const SortFieldList &fields, const QString &dataSourceName)
{
    TSort_frm dialog(fields, parent);
    dialog.choices().readSettings(dataSourceName);
    dialog.showChoices();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    dialog.choices().writeSettings(dataSourceName);
    return dialog.choices().orderLine();
}

// Settings are neither read nor written here: the given texts are the only starting point.
std::optional<QStringList> ShowSortLevelsDialog(QWidget *parent, const SortFieldList &fields,
                                                const QStringList &sortTexts)
{
    TSort_frm dialog(fields, parent);
    dialog.choices().preselect(sortTexts);
    dialog.showChoices();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choices().sortTexts();
}
