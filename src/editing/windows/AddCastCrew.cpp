/*
 * A dialog that adds a person with a role to a content's cast or crew, or changes one such entry.
 * The name box is an editable combo whose drop-down is a table over PersonChooserModel. Persons
 * and roles are read from the main connection, and writeMember finds or creates the person and
 * writes the cast or crew row in one savepoint. FRoleID -1 means adding, and the dialog stays open
 * for the next entry; any other value means changing, which showEvent preselects and a successful
 * Add closes. FChanged records every write, new persons and role edits included.
 */
#include "editing/windows/AddCastCrew.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/windows/WindowPlacement.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "database/ImageStore.h"
#include "database/RecordHelpers.h"
#include "editing/MovieEditor.h"
#include "editing/windows/EditorDialogs.h"
#include "editing/windows/FormFillers.h"
#include "editing/windows/NewPerson.h"
#include "editing/windows/TypingRule.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

// The persons of the chooser: picture, name, birth year and IMDb number. A picture is read when
// its row is first shown, so a collection with thousands of persons opens the list at once.
class PersonChooserModel : public QAbstractTableModel
{
public:
    // Picture has no display text; ColumnCount is the number of columns, not a column.
    enum Column { Picture, Name, BirthYear, ImdbNumber, ColumnCount };
    // The box a thumbnail is scaled into; the dialog sizes each row to its height plus 4.
    static constexpr QSize PictureSize{30, 40};

    explicit PersonChooserModel(QObject *parent)
        : QAbstractTableModel(parent)
    {}

    // The cached pictures are dropped together with the rows, so a picture read before a change is
    // not shown afterwards. A read failure gives an empty list rather than an error.
    void reload()
    {
        beginResetModel();
        m_pictures.clear();
        try {
            m_choices = PersonChoices(DM1().MainConnection);
        } catch (const FbError &) {
            m_choices.clear();
        }
        endResetModel();
    }
    const QList<PersonChoice> &choices() const { return m_choices; }
    // A linear search that returns -1 when the person is not listed.
    int rowOf(double personId) const
    {
        for (int row = 0; row < m_choices.size(); ++row)
            if (m_choices.at(row).personId == personId)
                return row;
        return -1;
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_choices.size());
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : ColumnCount;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_choices.size())
            return QVariant();
        const PersonChoice &choice = m_choices.at(index.row());
        // A picture is read only when the view asks for the Picture column's decoration, which
        // happens as the row comes into view.
        if (role == Qt::DecorationRole && index.column() == Picture)
            return pictureOf(choice.personId);
        if (role == Qt::SizeHintRole && index.column() == Picture)
            return PictureSize + QSize(4, 4);
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return QVariant();
        switch (index.column()) {
        case Name:
            return choice.name;
        case BirthYear:
            return choice.birthYear;
        case ImdbNumber:
            // An IMDb number of 0 or less shows as an empty cell.
            return choice.imdbId > 0 ? QVariant(choice.imdbId) : QVariant();
        default:
            return QVariant();
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QVariant();
        switch (section) {
        case Name:
            return GetText(Txt::PersonName);
        case BirthYear:
            return GetText(Txt::BirthYearCaption);
        case ImdbNumber:
            return GetText(Txt::ImdbIdCaption);
        default:
            return QVariant();
        }
    }

private:
    // Keeps one pixmap per person, null ones included, so a person without a readable picture is
    // queried only once until the next reload. The image is scaled to fit 30 by 40 while keeping
    // its aspect ratio.
    QPixmap pictureOf(double personId) const
    {
        const auto cached = m_pictures.constFind(personId);
        if (cached != m_pictures.constEnd())
            return *cached;
        QImage image;
        try {
            DecodeJpegField(
                FbQuery::scalar(DM1().MainConnection,
                                QStringLiteral("select PICTURE from PERSON where PERSON_ID = ") + SqlKey(personId)),
                &image);
        } catch (const FbError &) {
            image = QImage();
        }
        const QPixmap picture =
            image.isNull()
                ? QPixmap()
                : QPixmap::fromImage(image.scaled(PictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        m_pictures.insert(personId, picture);
        return picture;
    }

    QList<PersonChoice> m_choices;
    // Mutable because data(), a const method, fills it.
    mutable QHash<double, QPixmap> m_pictures;
};

namespace {

// The settings key under which the dialog's position is restored and stored.
const WindowBoundsSettings kBounds{QStringLiteral("AddCastCrew"), KeptBounds::Position, QSize()};

} // namespace

TAddCastCrew_frm::TAddCastCrew_frm(CastGroup group, double movieId, bool useAutoFormat, QWidget *parent)
    : QDialog(parent)
    , FCurrentMovieID(movieId)
    , FGroup(group)
{
    setObjectName(QStringLiteral("TAddCastCrew_frm"));
    setWindowTitle(GetText(group == CastGroup::Cast ? Txt::Cast : Txt::Crew));
    // NewPersonClick asks for a name through this function; if it is empty, the button adds
    // nothing.
    askPersonName = [this] { return AskNewPersonName(this); };

    FPersons = new PersonChooserModel(this);
    cbName = new QComboBox;
    cbName->setObjectName(QStringLiteral("cbName"));
    cbName->setEditable(true);
    // Typed names are not inserted into the model; on Add, writeMember creates a person for a name
    // that matches no listed person.
    cbName->setInsertPolicy(QComboBox::NoInsert);
    cbName->lineEdit()->setMaxLength(PersonNameLength);
    auto *chooser = new QTableView;
    chooser->setSelectionBehavior(QAbstractItemView::SelectRows);
    chooser->verticalHeader()->hide();
    chooser->setShowGrid(false);
    chooser->setIconSize(PersonChooserModel::PictureSize);
    chooser->verticalHeader()->setDefaultSectionSize(PersonChooserModel::PictureSize.height() + 4);
    // The combo shows the Name column, while its drop-down table shows every column.
    cbName->setModel(FPersons);
    cbName->setView(chooser);
    cbName->setModelColumn(PersonChooserModel::Name);
    chooser->setMinimumWidth(420);
    chooser->horizontalHeader()->setSectionResizeMode(PersonChooserModel::Name, QHeaderView::Stretch);
    InstallTypingRule(cbName->lineEdit(), useAutoFormat);

    btnNewPerson = new QToolButton;
    btnNewPerson->setObjectName(QStringLiteral("btnNewPerson"));
    btnNewPerson->setText(QStringLiteral("+"));
    btnNewPerson->setToolTip(GetText(Txt::NewPersonHint));

    cbRole = new QComboBox;
    cbRole->setObjectName(QStringLiteral("cbRole"));
    btnRoles = new QToolButton;
    btnRoles->setObjectName(QStringLiteral("btnRoles"));
    btnRoles->setText(QStringLiteral("..."));
    // The role editor needs a registered lookup editor; for the cast, fillRoles disables the
    // button again.
    btnRoles->setEnabled(HasEditorDialog(EditorDialog::LookupEditor));

    edCharacterName = new QLineEdit;
    edCharacterName->setObjectName(QStringLiteral("edCharacterName"));
    edCharacterName->setMaxLength(CharacterNameLength);
    InstallTypingRule(edCharacterName, useAutoFormat);
    chkLeadRole = new QCheckBox(GetText(Txt::LeadRole));
    chkLeadRole->setObjectName(QStringLiteral("chkLeadRole"));

    btnAdd = new QPushButton(GetText(Txt::AddButton));
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnAdd->setDefault(true);
    auto *close = new QPushButton(GetText(Txt::Close));
    close->setObjectName(QStringLiteral("btnClose"));
    close->setAutoDefault(false);

    auto *form = new QFormLayout;
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(cbName, 1);
    nameRow->addWidget(btnNewPerson);
    form->addRow(FieldCaption(Txt::PersonName), nameRow);
    auto *roleRow = new QHBoxLayout;
    roleRow->addWidget(cbRole, 1);
    roleRow->addWidget(btnRoles);
    form->addRow(FieldCaption(Txt::RoleCaption), roleRow);
    form->addRow(FieldCaption(Txt::CharacterName), edCharacterName);
    form->addRow(QString(), chkLeadRole);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnAdd);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttons);
    setMinimumWidth(460);

    connect(btnAdd, &QPushButton::clicked, this, &TAddCastCrew_frm::AddClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnNewPerson, &QToolButton::clicked, this, &TAddCastCrew_frm::NewPersonClick);
    connect(btnRoles, &QToolButton::clicked, this, &TAddCastCrew_frm::RoleLookupClick);
    // Add is enabled only while a name and a role are both present.
    connect(cbName, &QComboBox::editTextChanged, this, &TAddCastCrew_frm::updateAddButton);
    // Choosing a role shows its description from ROLE_ as a hint and re-checks the Add button.
    connect(cbRole, &QComboBox::currentTextChanged, this, [this](const QString &name) {
        ShowLookupDescriptionHint(QStringLiteral("ROLE_"), QStringLiteral("ROLE_ID"), name, cbRole);
        updateAddButton();
    });

    // The crew has neither character names nor lead roles; the cast's one role is the actor.
    if (FGroup == CastGroup::Crew) {
        edCharacterName->setEnabled(false);
        chkLeadRole->hide();
    }
    // The dialog starts with no person chosen; the role is the actor for the cast and none for the
    // crew.
    fillPersons(-1);
    fillRoles(QString());
    updateAddButton();
}

TAddCastCrew_frm::~TAddCastCrew_frm() = default;

void TAddCastCrew_frm::setMember(const QString &characterName, bool leadRole)
{
    // The character name and lead role apply only to the cast; for the crew they are cleared.
    edCharacterName->setText(FGroup == CastGroup::Cast ? characterName : QString());
    chkLeadRole->setChecked(FGroup == CastGroup::Cast && leadRole);
}

void TAddCastCrew_frm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Placement and preselection run on the first show only, so showing the dialog again does not
    // undo the user's choices.
    if (FShown)
        return;
    FShown = true;
    RestoreWindowPlacement(this, kBounds);
    // When changing a member, the person and role being changed are selected once the lists are
    // filled.
    if (FRoleID != -1) {
        selectPerson(FPersonID);
        fillRoles(RoleName(DM1().MainConnection, FRoleID));
    }
    cbName->setFocus();
}

void TAddCastCrew_frm::done(int result)
{
    // accept, reject and Close all end here, so the position is stored however the dialog ends.
    StoreWindowPlacement(this, kBounds);
    QDialog::done(result);
}

void TAddCastCrew_frm::fillPersons(double selectPersonId)
{
    FPersons->reload();
    selectPerson(selectPersonId);
}

void TAddCastCrew_frm::selectPerson(double personId)
{
    // A negative key, or a person not in the list, leaves no row chosen and clears the typed text.
    const int row = personId < 0 ? -1 : FPersons->rowOf(personId);
    cbName->setCurrentIndex(row);
    if (row < 0)
        cbName->clearEditText();
}

void TAddCastCrew_frm::fillRoles(const QString &selectName)
{
    // Signals are blocked while the list is rebuilt, so clear and addItem do not trigger the hint
    // and button update at each step; both run once at the end.
    const QSignalBlocker blocker(cbRole);
    cbRole->clear();
    QList<RoleChoice> roles;
    try {
        roles = RoleChoices(DM1().MainConnection, FGroup);
    } catch (const FbError &) {
        roles.clear();
    }
    for (const RoleChoice &role : roles)
        cbRole->addItem(role.name, role.roleId);
    if (FGroup == CastGroup::Cast) {
        // The cast has one role: the actor role is chosen by its key and locked. If that role is
        // not in the list, the box stays empty and Add stays disabled.
        cbRole->setCurrentIndex(cbRole->findData(ActorRoleId));
        cbRole->setEnabled(false);
        btnRoles->setEnabled(false);
    } else {
        // For the crew, the role of that name is chosen; an unknown or empty name leaves no role
        // chosen.
        cbRole->setCurrentIndex(cbRole->findText(selectName));
    }
    ShowLookupDescriptionHint(QStringLiteral("ROLE_"), QStringLiteral("ROLE_ID"), cbRole->currentText(), cbRole);
    updateAddButton();
}

void TAddCastCrew_frm::updateAddButton()
{
    btnAdd->setEnabled(!cbName->currentText().trimmed().isEmpty() && !cbRole->currentText().trimmed().isEmpty());
}

void TAddCastCrew_frm::RoleLookupClick()
{
    const auto handler = EditorDialogHandlerOf(EditorDialog::LookupEditor);
    // Without a lookup editor, or when the editor reports no change, the roles are not reread.
    if (!handler)
        return;
    EditorDialogRequest request;
    request.parent = this;
    request.movieId = FCurrentMovieID;
    request.table = QStringLiteral("ROLE_");
    if (!handler(request))
        return;
    FChanged = true;
    // The current role is kept by its name, so a role renamed in the editor is no longer selected.
    fillRoles(cbRole->currentText());
}

void TAddCastCrew_frm::NewPersonClick()
{
    // A blank name or a cancelled prompt adds nothing. The person is added in its own savepoint;
    // on success the list is reread with the new person selected.
    const QString name = askPersonName ? askPersonName().trimmed() : QString();
    if (name.isEmpty())
        return;
    double personId = -1;
    QString error;
    if (!RunInSavepoint(
            DM1().MainConnection, [&] { personId = AddPerson(DM1().MainConnection, name); }, &error)) {
        ShowErrorBox(GetText(Txt::CastCrewNotChanged), QString(), error);
        return;
    }
    FChanged = true;
    fillPersons(personId);
}

// The person and the row in one step: a person typed as a new name is created with it, and a
// failure undoes both.
bool TAddCastCrew_frm::writeMember(QString *error)
{
    FbConnection &db = DM1().MainConnection;
    return RunInSavepoint(
        db,
        [&] {
            CastCrewMember member;
            member.personId = ChosenPerson(FPersons->choices(), cbName->currentIndex(), cbName->currentText());
            // A negative key means the typed text names no listed person, and that name is added
            // here.
            if (member.personId < 0)
                member.personId = AddPerson(db, cbName->currentText());
            const QVariant role = cbRole->currentData();
            // A role without data gives -1.
            member.roleId = role.isValid() ? role.toInt() : -1;
            member.characterName = edCharacterName->text();
            member.leadRole = chkLeadRole->isChecked();
            // FRoleID -1 adds a row; otherwise the row of FPersonID and FRoleID is replaced with
            // member.
            if (FRoleID == -1)
                AddCastCrewMember(db, FCurrentMovieID, member);
            else
                ChangeCastCrewMember(db, FCurrentMovieID, FPersonID, FRoleID, member);
        },
        error);
}

void TAddCastCrew_frm::AddClick()
{
    // The button's state is the only check for a name and a role, so a call made while it is
    // disabled does nothing.
    if (!btnAdd->isEnabled())
        return;
    QString error;
    if (!writeMember(&error)) {
        ShowErrorBox(GetText(Txt::CastCrewNotChanged), QString(), error);
        return;
    }
    FChanged = true;
    // When set, FDataControllerInUse is called after each successful write.
    if (FDataControllerInUse)
        FDataControllerInUse();
    // After a change the dialog closes. After an add it stays open and rereads the persons, since
    // one may have been created. The name, character and lead fields are cleared; the role is
    // kept.
    if (FRoleID != -1) {
        accept();
        return;
    }
    fillPersons(-1);
    edCharacterName->clear();
    chkLeadRole->setChecked(false);
    cbName->setFocus();
}
