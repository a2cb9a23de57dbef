/*
 * Runs the database-operations dialog, which edits the list of known databases in a combo box and
 * writes it back only when the dialog closes. The constructor remembers the open connection's
 * database name and fills the combo from the stored list through DbOpsEntries, which also fills
 * m_openEntry for the save in done(). It also installs default file and network choosers that
 * tests can replace. New, Add and Network each end in addAndSelect, Delete removes the selected
 * entry, and done() saves the entries plus the open database and the demo-data choice.
 * CreateCollection is static, so it can be used without the dialog; after creating a file, it
 * connects the previously open collection again.
 */
#include "database/windows/DbOps.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "database/DM1_u.h"
#include "database/DatabaseList.h"
#include "database/Maintenance.h"
#include "database/windows/DbOpsAdvanced.h"
#include "database/windows/NetworkConnect.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Key and section of the setting that says whether new collections get demo data.
const QString kDemoSetting = QStringLiteral("DemoDataByDefault");
const QString kOptions = QStringLiteral("Options");

// The explanation is optional: passing 0, as the network group does, leaves it out. The controls
// share one row, pushed left by the trailing stretch, and callers add further widgets below that
// row through the box's layout.
QGroupBox *group(QWidget *parent, int caption, int explanation, const QList<QWidget *> &controls)
{
    auto *box = new QGroupBox(GetText(caption), parent);
    auto *layout = new QVBoxLayout(box);
    if (explanation) {
        auto *label = new QLabel(GetText(explanation), box);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    auto *row = new QHBoxLayout;
    for (QWidget *control : controls)
        row->addWidget(control);
    row->addStretch(1);
    layout->addLayout(row);
    return box;
}

// The same filter that CollectionFileFilter hands out.
QString fileFilter()
{
    return QStringLiteral("Reelnest %1 (*.fdb)").arg(GetText(Txt::DatabaseFileType));
}

} // namespace

TDbOps_frm::TDbOps_frm(QWidget *parent)
    : QDialog(parent)
    , m_openDatabase(DM1().MainConnection.databaseName())
    , m_databases(new QComboBox(this))
    , m_demoData(new QCheckBox(GetText(Txt::DemoDataCheck), this))
    , m_deleteFromDisk(new QCheckBox(GetText(Txt::DeleteFromDisk), this))
    , m_new(new QPushButton(GetText(Txt::NewButton) + QStringLiteral("..."), this))
    , m_add(new QPushButton(GetText(Txt::AddButton) + QStringLiteral("..."), this))
    , m_network(new QPushButton(GetText(Txt::NetworkButton) + QStringLiteral("..."), this))
    , m_delete(new QPushButton(GetText(Txt::DeleteButton), this))
    , m_advanced(new QPushButton(GetText(Txt::AdvancedCaption) + QStringLiteral("..."), this))
{
    setObjectName(QStringLiteral("TDbOps_frm"));
    setWindowTitle(GetText(Txt::DbOpsCaption));
    m_databases->setObjectName(QStringLiteral("cbDatabases"));
    m_databases->setMinimumWidth(360);
    m_deleteFromDisk->setObjectName(QStringLiteral("cbDeleteFromDisk"));
    m_demoData->setObjectName(QStringLiteral("cbDemoData"));

    // By default the choosers open real file dialogs; tests replace these members before clicking.
    chooseNewFile = [this](const QString &folder, const QString &filter) {
        return QFileDialog::getSaveFileName(this, GetText(Txt::NewDatabase), folder, filter);
    };
    chooseExistingFile = [this](const QString &folder, const QString &filter) {
        return QFileDialog::getOpenFileName(this, GetText(Txt::BrowseForDatabase), folder, filter);
    };
    reachNetworkDatabase = [this] {
        TNetworkConnect_frm dialog(this);
        // After an accepted network dialog, the main connection's database name is returned, so
        // the reached database counts as the open one; on cancel, empty.
        return dialog.exec() == QDialog::Accepted ? DM1().MainConnection.databaseName() : QString();
    };

    QStringList listed;
    // Without a stored list, DbOpsEntries starts from an empty one.
    if (DatabaseList list; list.exists())
        listed = list.entries();
    m_databases->addItems(DbOpsEntries(listed, m_openDatabase, &m_openEntry));
    // Nothing is preselected, so Delete starts disabled until the user picks an entry.
    m_databases->setCurrentIndex(-1);

    // Demo data is offered only when demo.bak is in the program folder; otherwise the box is
    // unchecked and disabled whatever the setting says (default true).
    const bool demoAvailable = QFileInfo::exists(GetProgramFolder() + QStringLiteral("/demo.bak"));
    m_demoData->setChecked(demoAvailable && ReadSettingBool(kDemoSetting, kOptions, true));
    m_demoData->setEnabled(demoAvailable);

    auto *close = new QPushButton(GetText(Txt::Close), this);
    auto *help = new QLabel(GetText(Txt::DbOpsHelpLine), this);
    help->setWordWrap(true);

    auto *newBox = group(this, Txt::NewDatabase, Txt::NewDatabaseExplanation, {m_new});
    newBox->layout()->addWidget(m_demoData);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(newBox);
    layout->addWidget(group(this, Txt::BrowseForDatabase, Txt::BrowseDatabaseExplanation, {m_add}));
    layout->addWidget(group(this, Txt::AccessDatabaseOverNetwork, 0, {m_network}));
    auto *removeBox = group(this, Txt::RemoveDatabase, Txt::RemoveDatabaseExplanation, {m_databases, m_delete});
    removeBox->layout()->addWidget(m_deleteFromDisk);
    layout->addWidget(removeBox);
    layout->addWidget(help);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_advanced);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(m_new, &QPushButton::clicked, this, &TDbOps_frm::NewClick);
    connect(m_add, &QPushButton::clicked, this, &TDbOps_frm::AddClick);
    connect(m_network, &QPushButton::clicked, this, &TDbOps_frm::NetworkClick);
    connect(m_delete, &QPushButton::clicked, this, &TDbOps_frm::DeleteClick);
    connect(m_advanced, &QPushButton::clicked, this, &TDbOps_frm::AdvancedClick);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // The tooltip carries the full text of the selected entry, since a long path may not fit the
    // combo's width.
    connect(m_databases, &QComboBox::currentIndexChanged, this, [this] {
        m_databases->setToolTip(m_databases->currentText());
        updateEnabled();
    });
    updateEnabled();
}

QStringList TDbOps_frm::entries() const
{
    QStringList result;
    for (int i = 0; i < m_databases->count(); ++i)
        result << m_databases->itemText(i);
    return result;
}

void TDbOps_frm::updateEnabled()
{
    // Delete needs both entries and a selection; the combo and the disk box need only entries.
    const bool any = m_databases->count() > 0;
    m_databases->setEnabled(any);
    m_deleteFromDisk->setEnabled(any);
    m_delete->setEnabled(any && m_databases->currentIndex() >= 0);
}

void TDbOps_frm::addAndSelect(const QString &databaseString)
{
    // An exact text match is reused; otherwise the entry is appended and selected, e.g. with 3
    // items the new one gets index 3.
    int index = m_databases->findText(databaseString);
    if (index < 0) {
        m_databases->addItem(databaseString);
        index = m_databases->count() - 1;
    }
    m_databases->setCurrentIndex(index);
    updateEnabled();
}

QString TDbOps_frm::CreateCollection(const QString &chosen, bool demoData)
{
    // An empty choice means the file dialog was cancelled; nothing is shown.
    if (chosen.isEmpty())
        return QString();
    // An apostrophe in the file name needs the user's Yes; any other answer returns empty.
    if (QFileInfo(chosen).fileName().contains(QLatin1Char('\'')) &&
        userInterface().showMessage(MessageKind::Warning, GetText(Txt::ApostropheInDatabaseName),
                                    MessageButtons::YesNo) != MessageAnswer::Yes)
        return QString();
    // An empty path from NewDatabasePath means no usable name is left; the user is told and
    // nothing is created.
    const QString path = NewDatabasePath(chosen);
    if (path.isEmpty()) {
        userInterface().showMessage(MessageKind::Information, GetText(Txt::NoDatabaseNameLeft), MessageButtons::Ok);
        return QString();
    }
    // An existing file is never overwritten.
    if (QFileInfo::exists(path)) {
        userInterface().showMessage(MessageKind::Information, GetTextWithArg(Txt::DatabaseFileExists, path),
                                    MessageButtons::Ok);
        return QString();
    }
    TDM1 &dm = DM1();
    // The open name is read before creating, so it can be connected again afterwards.
    const QString open = dm.MainConnection.databaseName();
    bool created = false;
    {
        BusyCursor busy;
        created = dm.CreateRNZDB(path, demoData, true, true);
    }
    // The creation leaves the new collection connected: the open one is connected again.
    if (dm.MainConnection.databaseName() != open || !dm.MainConnection.isConnected()) {
        dm.MainConnection.disconnect();
        dm.MainConnection.setDatabaseName(open);
        QString error;
        if (!open.isEmpty() && !dm.ConnectMainDatabase(&error))
            userInterface().showApplicationError(error);
    }
    // The path is returned only when CreateRNZDB reported success, whatever the reconnect did.
    return created ? path : QString();
}

QString TDbOps_frm::CollectionFileFilter()
{
    return fileFilter();
}

void TDbOps_frm::NewClick()
{
    // The chooser starts in the database folder; the demo flag is the box's state at click time.
    const QString created = CreateCollection(chooseNewFile(GetDatabaseFolder(), fileFilter()), m_demoData->isChecked());
    if (!created.isEmpty())
        addAndSelect(created);
}

void TDbOps_frm::AddClick()
{
    const QString chosen = chooseExistingFile(GetDatabaseFolder(), fileFilter());
    if (chosen.isEmpty())
        return;
    // Both the normalized and the raw form are checked, so a file listed under either spelling is
    // not added twice; the normalized form is the one stored.
    const QString path = NormalizedDatabaseString(chosen);
    if (DbOpsListHolds(entries(), path) || DbOpsListHolds(entries(), chosen))
        return;
    addAndSelect(path);
}

void TDbOps_frm::NetworkClick()
{
    const QString reached = reachNetworkDatabase();
    if (reached.isEmpty())
        return;
    // The server database is the open one from now on.
    m_openDatabase = reached;
    addAndSelect(reached);
}

void TDbOps_frm::DeleteClick()
{
    const int index = m_databases->currentIndex();
    if (index < 0)
        return;
    const QString entry = m_databases->itemText(index);
    UserInterface &ui = userInterface();
    // Compared with sameDatabaseString rather than plain text equality; the open database is never
    // removed from the list.
    if (DatabaseList::sameDatabaseString(entry, DM1().MainConnection.databaseName())) {
        ui.showMessage(MessageKind::Information, GetText(Txt::OpenDatabaseNotRemoved), MessageButtons::Ok);
    } else if (ui.showMessage(MessageKind::Confirmation, GetText(Txt::RemoveDatabaseQuestion), MessageButtons::YesNo) ==
               MessageAnswer::Yes) {
        // A file goes to the recycle bin only when the box is ticked and the entry is a local
        // database string; other entries leave the list only.
        if (m_deleteFromDisk->isChecked() && FbConnection::isLocalDatabaseString(entry))
            DeleteToRecycleBin(entry);
        m_databases->removeItem(index);
    }
    // Whatever was answered, the selection is cleared afterwards, so Delete is disabled until the
    // next pick.
    m_databases->setCurrentIndex(-1);
    updateEnabled();
}

void TDbOps_frm::AdvancedClick()
{
    TDbOpsAdvanced_frm dialog(this);
    dialog.exec();
}

void TDbOps_frm::done(int result)
{
    // Close, Escape and closing the window all pass through done, so the list is saved however the
    // dialog ends.
    QStringList toSave = DbOpsEntriesToSave(entries(), m_openEntry);
    // A server database reached here is the open one now: it stays in the list.
    const QString open = DM1().MainConnection.databaseName();
    // The open database is added when missing, so it stays listed even if it came from the network
    // dialog.
    if (!open.isEmpty() && !DbOpsListHolds(toSave, open))
        toSave << open;
    DatabaseList().save(toSave);
    // Without the demo backup the box says nothing about the user's choice.
    if (m_demoData->isEnabled())
        WriteSettingBool(kDemoSetting, kOptions, m_demoData->isChecked());
    QDialog::done(result);
}
