/*
 * Dialogs and commands that create, extend, reorder and dissolve movie groups. DefineMovieGroup,
 * AddToMovieGroup and EditMovieGroupOf first tag the chosen movies into a working list in the
 * database. They then open TNewMovieGroup_frm, which shows that list, reorders it through
 * MoveGroupMember and saves it with SaveMovieGroup on OK. Outside an editor, EndDialogChange then
 * commits the work on success or drops it otherwise. Inside an editor, cancelling only clears the
 * temporary tags, and the rest waits for the entry's own save or cancel. DissolveMovieGroupCommand
 * picks a group from a combo box and dissolves it within CommitOrUndo.
 */
#include "editing/windows/NewMovieGroup.h"

#include "core/GlobalFunctions.h"
#include "core/OptionTable.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "core/windows/WindowPlacement.h"
#include "database/DM1_u.h"
#include "database/FbError.h"
#include "database/FbQuery.h"
#include "database/UnitOfWork.h"
#include "database/records/MovieStore.h"
#include "editing/MovieGroups.h"
#include "editing/windows/TypingRule.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Each window's settings name and default size; position and size are restored when a dialog opens
// and stored when it closes.
const WindowBoundsSettings kGroupBounds{QStringLiteral("New Movie Group"), KeptBounds::PositionAndSize,
                                        QSize(705, 460)};
const WindowBoundsSettings kPickerBounds{QStringLiteral("Add to Movie Group"), KeptBounds::PositionAndSize,
                                         QSize(438, 280)};

FbConnection &db()
{
    return DM1().MainConnection;
}

// text is a text number handed to GetText.
void inform(int text)
{
    userInterface().showMessage(MessageKind::Information, GetText(text), MessageButtons::Ok);
}

// A grouping that ends without being saved: nothing of it stays. Inside an editor only the working
// order goes; the rest waits for the entry's save or cancel.
void dropGrouping(bool insideEditor)
{
    if (!insideEditor) {
        EndDialogChange(db(), false);
        return;
    }
    try {
        // Errors while clearing the tags are swallowed, so a cancel always completes.
        MovieStore(db()).clearTempTags();
    } catch (const FbError &) {
    }
}

// A grouping that failed half way.
void undo(const QString &message, bool insideEditor)
{
    // The grouping is dropped before the error box opens, under the group dialog's caption.
    dropGrouping(insideEditor);
    ShowErrorBox(GetText(Txt::DefineMovieGroupCaption), QString(), message);
}

bool runGroupDialog(QWidget *parent, const QStringList &names, bool insideEditor)
{
    // Returns true only when the dialog closes as Accepted. done() turns a failed save into
    // Rejected, so true means the group was saved.
    TNewMovieGroup_frm dialog(names, insideEditor, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

TNewMovieGroup_frm::TNewMovieGroup_frm(const QStringList &names, bool insideEditor, QWidget *parent)
    : QDialog(parent)
    , FInsideEditor(insideEditor)
{
    setObjectName(QStringLiteral("TNewMovieGroup_frm"));
    setWindowTitle(GetText(Txt::DefineMovieGroupCaption));
    cbName = new QComboBox;
    cbName->setObjectName(QStringLiteral("cbName"));
    // The box is editable, but with NoInsert a typed new name is not added to the items; done()
    // reads it from currentText().
    cbName->setEditable(true);
    cbName->setInsertPolicy(QComboBox::NoInsert);
    // Group names are limited to 100 characters.
    cbName->lineEdit()->setMaxLength(100);
    cbName->addItems(names);
    // Whether the typing rule formats input depends on the UseAutoFormat option.
    InstallTypingRule(cbName->lineEdit(), ReadOptionBool(Option::UseAutoFormat));

    // Three columns: the tag number, which also carries the movie id as Qt::UserRole data, then
    // the title and the year.
    grdMovies = new QTableWidget(0, 3);
    grdMovies->setObjectName(QStringLiteral("grdMovies"));
    grdMovies->setHorizontalHeaderLabels({QStringLiteral("#"), GetText(Txt::Title), GetText(Txt::YearCaption)});
    grdMovies->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdMovies->setSelectionMode(QAbstractItemView::SingleSelection);
    grdMovies->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdMovies->verticalHeader()->hide();
    // The title takes the room; the number and the year as wide as they are.
    grdMovies->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grdMovies->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    const QString family = ReadOptionString(Option::ViewFontName);
    const int size = ReadOptionInteger(Option::ViewFontSize);
    // The view font is applied only when both a family and a positive size are set.
    if (!family.isEmpty() && size > 0)
        grdMovies->setFont(QFont(family, size));

    btnMoveUp = new QPushButton(GetText(Txt::MoveUpCaption));
    btnMoveUp->setObjectName(QStringLiteral("btnMoveUp"));
    btnMoveDown = new QPushButton(GetText(Txt::MoveDownCaption));
    btnMoveDown->setObjectName(QStringLiteral("btnMoveDown"));
    // With auto-default off, a focused move button does not become the default, so Enter does not
    // trigger a move.
    btnMoveUp->setAutoDefault(false);
    btnMoveDown->setAutoDefault(false);
    auto *menu = new QMenu(this);
    // The context menu repeats the two buttons; updateMoveButtons enables the menu actions
    // together with the buttons.
    actMoveUp = menu->addAction(btnMoveUp->text(), this, &TNewMovieGroup_frm::MoveUpClick);
    actMoveDown = menu->addAction(btnMoveDown->text(), this, &TNewMovieGroup_frm::MoveDownClick);
    grdMovies->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grdMovies, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &pos) { menu->popup(grdMovies->viewport()->mapToGlobal(pos)); });

    auto *details = new QGroupBox(GetText(Txt::GroupDetailsFrame));
    auto *detailsLayout = new QHBoxLayout(details);
    detailsLayout->addWidget(new QLabel(GetText(Txt::NameCaption) + QLatin1Char(':')));
    detailsLayout->addWidget(cbName, 1);
    auto *order = new QGroupBox(GetText(Txt::GroupOrderFrame));
    auto *orderLayout = new QVBoxLayout(order);
    orderLayout->addWidget(new QLabel(GetText(Txt::GroupOrderHint) + QLatin1Char(':')));
    auto *gridRow = new QHBoxLayout;
    gridRow->addWidget(grdMovies, 1);
    auto *moveButtons = new QVBoxLayout;
    moveButtons->addWidget(btnMoveUp);
    moveButtons->addWidget(btnMoveDown);
    moveButtons->addStretch();
    gridRow->addLayout(moveButtons);
    orderLayout->addLayout(gridRow);
    auto *buttons = new QDialogButtonBox;
    btnOK = buttons->addButton(GetText(Txt::Ok), QDialogButtonBox::AcceptRole);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    buttons->addButton(GetText(Txt::Cancel), QDialogButtonBox::RejectRole);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(details);
    layout->addWidget(order, 1);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(btnMoveUp, &QPushButton::clicked, this, &TNewMovieGroup_frm::MoveUpClick);
    connect(btnMoveDown, &QPushButton::clicked, this, &TNewMovieGroup_frm::MoveDownClick);
    connect(grdMovies, &QTableWidget::currentCellChanged, this, &TNewMovieGroup_frm::updateMoveButtons);
    connect(cbName, &QComboBox::editTextChanged, this,
            [this](const QString &text) { btnOK->setEnabled(!text.trimmed().isEmpty()); });
    // The first name supplied by the tagging call is preselected; with no names the box starts
    // empty and OK starts disabled.
    cbName->setCurrentIndex(names.isEmpty() ? -1 : 0);
    btnOK->setEnabled(!cbName->currentText().trimmed().isEmpty());
    RestoreWindowPlacement(this, kGroupBounds);
    // -1 means there is no movie to keep, so the first row is selected.
    refresh(-1);
}

void TNewMovieGroup_frm::refresh(double focusMovieId)
{
    QList<GroupMember> members;
    try {
        // A database error shows an empty grid instead of reporting.
        members = WorkingList(db());
    } catch (const FbError &) {
        members.clear();
    }
    grdMovies->setRowCount(int(members.size()));
    for (int row = 0; row < members.size(); ++row) {
        const GroupMember &m = members.at(row);
        auto *number = new QTableWidgetItem(QString::number(m.tag));
        number->setData(Qt::UserRole, m.movieId);
        number->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grdMovies->setItem(row, 0, number);
        grdMovies->setItem(row, 1, new QTableWidgetItem(m.title));
        auto *year = new QTableWidgetItem(m.productionYear > 0 ? QString::number(m.productionYear) : QString());
        year->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grdMovies->setItem(row, 2, year);
        // The row of focusMovieId is reselected, so a moved movie stays selected at its new place.
        if (m.movieId == focusMovieId)
            grdMovies->selectRow(row);
    }
    if (focusMovieId < 0 && !members.isEmpty())
        grdMovies->selectRow(0);
    updateMoveButtons();
}

// A movie moves only where there is a place to go: not up from the first row, not down from the
// last.
void TNewMovieGroup_frm::updateMoveButtons()
{
    const int row = grdMovies->currentRow();
    const bool up = row > 0;
    // For example, with 3 rows: row 0 can move only down, row 2 only up, row 1 both ways, and no
    // current row (-1) neither way.
    const bool down = row >= 0 && row < grdMovies->rowCount() - 1;
    btnMoveUp->setEnabled(up);
    actMoveUp->setEnabled(up);
    btnMoveDown->setEnabled(down);
    actMoveDown->setEnabled(down);
}

void TNewMovieGroup_frm::moveFocused(bool up)
{
    const int row = grdMovies->currentRow();
    if (row < 0)
        return;
    const double movie = grdMovies->item(row, 0)->data(Qt::UserRole).toDouble();
    try {
        // The grid refreshes only when MoveGroupMember reports a move, and refresh(movie) keeps
        // the moved movie selected.
        if (MoveGroupMember(db(), movie, up))
            refresh(movie);
    } catch (const FbError &error) {
        ShowErrorBox(GetText(Txt::DefineMovieGroupCaption), QString(), error.message());
    }
}

void TNewMovieGroup_frm::MoveUpClick()
{
    moveFocused(true);
}

void TNewMovieGroup_frm::MoveDownClick()
{
    moveFocused(false);
}

void TNewMovieGroup_frm::done(int result)
{
    if (result == QDialog::Accepted) {
        // An accepted close with a blank name returns without closing the dialog.
        const QString name = cbName->currentText().trimmed();
        if (name.isEmpty())
            return;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        QString error;
        bool saved = true;
        try {
            SaveMovieGroup(db(), name);
        } catch (const FbError &e) {
            saved = false;
            error = e.message();
        }
        // Inside an editor the group waits for the entry's save like every other change there.
        if (saved && !FInsideEditor)
            saved = EndDialogChange(db(), true, &error);
        QGuiApplication::restoreOverrideCursor();
        // On failure the grouping is dropped, the placement is stored and the dialog closes as
        // Rejected, so the caller gets false.
        if (!saved) {
            undo(error, FInsideEditor);
            StoreWindowPlacement(this, kGroupBounds);
            QDialog::done(QDialog::Rejected);
            return;
        }
    } else {
        // Cancelling or closing the window drops the grouping.
        dropGrouping(FInsideEditor);
    }
    StoreWindowPlacement(this, kGroupBounds);
    QDialog::done(result);
}

bool DefineMovieGroup(QWidget *parent, const QList<double> &selectedMovieIds)
{
    // A group needs at least two movies.
    if (selectedMovieIds.size() < 2) {
        inform(Txt::SelectEntries);
        return false;
    }
    QStringList names;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Tagging returns the names to offer in the dialog's box. If it fails, the cursor is
        // restored before undo shows the error.
        names = TagMoviesForNewGroup(db(), selectedMovieIds);
    } catch (const FbError &error) {
        QGuiApplication::restoreOverrideCursor();
        undo(error.message(), false);
        return false;
    }
    QGuiApplication::restoreOverrideCursor();
    return runGroupDialog(parent, names, false);
}

bool EditMovieGroupOf(QWidget *parent, double movieId)
{
    QStringList names;
    try {
        // The editor case tags a single movie and passes insideEditor true, so the save waits for
        // the entry.
        names = TagMoviesForNewGroup(db(), {movieId});
    } catch (const FbError &error) {
        undo(error.message(), true);
        return false;
    }
    return runGroupDialog(parent, names, true);
}

namespace {

class TAddToExistingGroup_frm : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "editing.html#movie-groups")

public:
    TAddToExistingGroup_frm(const QList<MovieGroup> &groups, QWidget *parent)
        : QDialog(parent)
        , m_groups(groups)
    {
        setObjectName(QStringLiteral("TAddToExistingGroup_frm"));
        setWindowTitle(GetText(Txt::AddToGroupCaption));
        m_list = new QListWidget;
        m_list->setObjectName(QStringLiteral("lstGroups"));
        // The rows follow the order of m_groups, so chosenGroup maps a row to its group id by
        // index.
        for (const MovieGroup &group : groups)
            m_list->addItem(group.name);
        m_list->setCurrentRow(0);
        auto *buttons = new QDialogButtonBox;
        buttons->addButton(GetText(Txt::Ok), QDialogButtonBox::AcceptRole);
        buttons->addButton(GetText(Txt::Cancel), QDialogButtonBox::RejectRole);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(GetText(Txt::AddToGroupHeader) + QLatin1Char(':')));
        layout->addWidget(m_list, 1);
        layout->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
        RestoreWindowPlacement(this, kPickerBounds);
    }
    int chosenGroup() const
    {
        const int row = m_list->currentRow();
        // Gives -1 when no row is current.
        return row >= 0 && row < m_groups.size() ? m_groups.at(row).id : -1;
    }

protected:
    void done(int result) override
    {
        // The placement is stored on every close, whether accepted or not.
        StoreWindowPlacement(this, kPickerBounds);
        QDialog::done(result);
    }

private:
    QList<MovieGroup> m_groups;
    QListWidget *m_list = nullptr;
};

} // namespace

bool AddToMovieGroup(QWidget *parent, const QList<double> &selectedMovieIds)
{
    if (selectedMovieIds.isEmpty()) {
        inform(Txt::SelectEntries);
        return false;
    }
    const QList<MovieGroup> groups = MovieGroups(db());
    if (groups.isEmpty()) {
        inform(Txt::NoGroupsToAdd);
        return false;
    }
    TAddToExistingGroup_frm picker(groups, parent);
    // Nothing is tagged when the picker is cancelled or no group is chosen.
    if (picker.exec() != QDialog::Accepted || picker.chosenGroup() < 0)
        return false;
    QString name;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        name = TagMoviesForExistingGroup(db(), picker.chosenGroup(), selectedMovieIds);
    } catch (const FbError &error) {
        QGuiApplication::restoreOverrideCursor();
        undo(error.message(), false);
        return false;
    }
    QGuiApplication::restoreOverrideCursor();
    // A blank group name gives an empty list, so no name is preselected and OK stays disabled
    // until one is typed.
    return runGroupDialog(parent, name.trimmed().isEmpty() ? QStringList() : QStringList{name}, false);
}

bool DissolveMovieGroupCommand(QWidget *parent)
{
    const QList<MovieGroup> groups = MovieGroups(db());
    if (groups.isEmpty()) {
        inform(Txt::NoGroupsToDissolve);
        return false;
    }
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("TDissolveMovieGroup_frm"));
    dialog.setWindowTitle(GetText(Txt::DissolveGroupCaption));
    auto *names = new QComboBox;
    names->setObjectName(QStringLiteral("cbGroups"));
    for (const MovieGroup &group : groups)
        names->addItem(group.name, group.id);
    auto *explanation = new QLabel(GetText(Txt::DissolveGroupExplanation));
    explanation->setWordWrap(true);
    auto *buttons = new QDialogButtonBox;
    buttons->addButton(GetText(Txt::Ok), QDialogButtonBox::AcceptRole);
    buttons->addButton(GetText(Txt::Cancel), QDialogButtonBox::RejectRole);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(explanation);
    layout->addWidget(names);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Wide enough for the explanation to read as a paragraph, not a column of words.
    dialog.setMinimumWidth(440);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const int group = names->currentData().toInt();
    QString error;
    // CommitOrUndo runs the dissolve on the connection. On failure it fills error, which is shown
    // and makes the command return false.
    if (!CommitOrUndo(db(), &error, [group](FbConnection &connection) {
            DissolveMovieGroup(connection, group);
            return true;
        })) {
        ShowErrorBox(GetText(Txt::DissolveGroupCaption), QString(), error);
        return false;
    }
    return true;
}

#include "NewMovieGroup.moc"
