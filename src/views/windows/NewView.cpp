/*
 * Runs the dialog that creates or edits a user view. A caller first calls startNew or startEdit,
 * which set the kind and the working record in m_view, and also decide whether OK inserts or
 * updates. The Filter and Sorting buttons hand parts of m_view to filterEditor and the static
 * sortLevelEditor, then refresh the summary labels through UpdateSqlTexts. OK stores the record
 * and accepts only when the store reports Saved.
 */
#include "views/windows/NewView.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "core/windows/WindowPlacement.h"
#include "views/SortOrder.h"
#include "views/windows/AdvancedFind.h"
#include "views/windows/SortDialog.h"

#include <QComboBox>
#include <QFont>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Default sort editor: the sort dialog gets the levels as a string list, and its answer is copied
// back only when accepted. QStringList::value gives an empty string past the end, so a shorter
// answer clears the remaining levels.
std::function<bool(QWidget *parent, ViewKind kind, UserViewSorts &levels)> TNewView_frm::sortLevelEditor =
    [](QWidget *parent, ViewKind kind, UserViewSorts &levels) {
        const std::optional<QStringList> texts = ShowSortLevelsDialog(parent, SortFieldsOf(SortContentOf(kind)),
                                                                      QStringList(levels.cbegin(), levels.cend()));
        if (!texts)
            return false;
        for (int i = 0; i < UserViewSortLevels; ++i)
            levels[i] = texts->value(i);
        return true;
    };

namespace {

// Placement settings for this dialog, restored at the end of the constructor and stored in the
// destructor.
const WindowBoundsSettings kBounds{QStringLiteral("NewView"), KeptBounds::Position, QSize()};

// Summary labels wrap and can be selected with the mouse, so their text can be copied but not
// edited.
QLabel *summaryLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// The title of the dialog for a new view: the ribbon command that opens it.
const QString CreateViewTitle = QStringLiteral("Create a View");

} // namespace

TNewView_frm::TNewView_frm(FbConnection &db, const QList<QIcon> &icons, QWidget *parent)
    : QDialog(parent)
    , eName(new QLineEdit(this))
    , icbIcon(new QComboBox(this))
    , lFilter(summaryLabel(this))
    , lSort(summaryLabel(this))
    , lSqlLimit(summaryLabel(this))
    , m_header(new QLabel(GetText(Txt::CreateViewHeader), this))
    , bFilter(new QPushButton(QLatin1Char('&') + GetText(Txt::FilterButton) + QStringLiteral("..."), this))
    , bSorting(new QPushButton(QLatin1Char('&') + GetText(Txt::SortingButton) + QStringLiteral("..."), this))
    , bOK(new QPushButton(GetText(Txt::Ok), this))
    , bCancel(new QPushButton(GetText(Txt::Cancel), this))
    , m_db(db)
{
    setObjectName(QStringLiteral("TNewView_frm"));
    setWindowTitle(CreateViewTitle);
    // Opens Advanced Find in its edit-only use on this dialog's connection; being a public member,
    // it can be replaced by any callable with the same signature.
    filterEditor = [this](ViewKind kind, FilterRowSet &captions) {
        return ShowAdvancedFind(this, m_db, kind, captions, TAdvancedFind_frm::Use::EditOnly);
    };

    QFont bold = m_header->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    m_header->setFont(bold);
    auto *help = new QLabel(GetText(Txt::ViewDialogHelp), this);
    help->setWordWrap(true);

    eName->setMaxLength(UserViewNameLength);
    icbIcon->setIconSize(QSize(20, 20));
    for (const QIcon &icon : icons)
        icbIcon->addItem(icon, QString());
    // Checked only here; bSortingClick checks the editor again, so clearing it later just makes
    // the button do nothing.
    bSorting->setEnabled(bool(sortLevelEditor));

    auto *group = new QGroupBox(GetText(Txt::ViewDetails), this);
    auto *form = new QFormLayout(group);
    form->addRow(GetText(Txt::NameCaption) + QLatin1Char(':'), eName);
    auto *iconRow = new QHBoxLayout;
    iconRow->addWidget(icbIcon);
    iconRow->addStretch();
    form->addRow(GetText(Txt::IconLabel) + QLatin1Char(':'), iconRow);
    form->addRow(bFilter, lFilter);
    form->addRow(bSorting, lSort);
    form->addRow(QString(), lSqlLimit);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bOK);
    buttons->addWidget(bCancel);
    bOK->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_header);
    layout->addWidget(help);
    layout->addWidget(group, 1);
    layout->addLayout(buttons);

    connect(eName, &QLineEdit::textChanged, this, &TNewView_frm::nameChanged);
    connect(bFilter, &QPushButton::clicked, this, &TNewView_frm::bFilterClick);
    connect(bSorting, &QPushButton::clicked, this, &TNewView_frm::bSortingClick);
    connect(bOK, &QPushButton::clicked, this, &TNewView_frm::bOKClick);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Puts OK in line with the empty name and fills the summaries from the default record before
    // the dialog is sized.
    nameChanged();
    UpdateSqlTexts();
    // Sized once the summaries are in, so that a hidden limit row leaves no gap.
    resize(480, sizeHint().height());
    RestoreWindowPlacement(this, kBounds);
}

TNewView_frm::~TNewView_frm()
{
    StoreWindowPlacement(this, kBounds);
}

// Starts a fresh record that keeps only the given layout; m_editing false makes OK insert. With no
// icons the index is -1, which bOKClick stores as 0.
void TNewView_frm::startNew(ViewKind kind, const QString &layoutText)
{
    m_kind = kind;
    m_editing = false;
    m_view = UserViewRecord();
    m_view.layout = layoutText;
    setWindowTitle(CreateViewTitle);
    m_header->setText(GetText(Txt::CreateViewHeader));
    eName->clear();
    icbIcon->setCurrentIndex(icbIcon->count() > 0 ? 0 : -1);
    UpdateSqlTexts();
}

// Dialog state is left untouched on failure: an empty error means the view was not found and gets
// an information message, any other error an error box.
bool TNewView_frm::startEdit(const QString &viewName, ViewKind kind)
{
    QString error;
    const std::optional<UserViewRecord> stored = ReadUserView(m_db, viewName, &error);
    if (!stored) {
        if (error.isEmpty())
            userInterface().showMessage(MessageKind::Information, GetTextWithArg(Txt::UserViewMissing, viewName),
                                        MessageButtons::Ok);
        else
            ShowErrorBox(GetTextWithArg(Txt::UserViewMissing, viewName), QString(), error);
        return false;
    }
    m_kind = kind;
    m_editing = true;
    m_view = *stored;
    // Kept apart from m_view, so UpdateUserView still gets the name the record was read under
    // after the user renames it.
    m_originalName = stored->name.toLower();
    setWindowTitle(GetText(Txt::EditViewCaption));
    // The header names what the dialog does, so it says "Edit View" and not "Create".
    m_header->setText(GetText(Txt::EditViewCaption));
    eName->setText(stored->name);
    // An icon the list does not have shows as the first one.
    icbIcon->setCurrentIndex(stored->iconIndex >= 0 && stored->iconIndex < icbIcon->count() ? stored->iconIndex : 0);
    UpdateSqlTexts();
    return true;
}

// The labels come from m_view alone, so each editor must write m_view before this is called.
void TNewView_frm::UpdateSqlTexts()
{
    const UserViewSummaries summary = UserViewSummary(m_view);
    lFilter->setText(summary.filter);
    lSort->setText(summary.sort);
    lSqlLimit->setText(summary.limit);
    // Without a limit the row would only leave a gap.
    lSqlLimit->setVisible(!summary.limit.isEmpty());
}

void TNewView_frm::nameChanged()
{
    // A view without a name could neither be shown in the tree nor found again.
    bOK->setEnabled(!eName->text().trimmed().isEmpty());
}

// The kind's shared row set is overwritten with this view's rows in caption form and keeps
// whatever the editor left, even on Cancel; m_view.filter takes the stored form only when the
// editor returns true.
void TNewView_frm::bFilterClick()
{
    FilterRowSet &shared = FilterRowSetOf(m_kind);
    shared = FilterRowsAsCaptions(m_view.filter);
    if (!filterEditor || !filterEditor(m_kind, shared))
        return;
    m_view.filter = FilterRowsAsStored(shared);
    UpdateSqlTexts();
}

// The editor writes straight into m_view.sorts; the default one writes only when accepted, so only
// a true result needs the summaries redrawn.
void TNewView_frm::bSortingClick()
{
    if (!sortLevelEditor || !sortLevelEditor(this, m_kind, m_view.sorts))
        return;
    UpdateSqlTexts();
}

// Editing updates the record found by the original name; otherwise a new one is inserted. A name
// in use keeps the dialog open with focus on the name, a failure shows the error text, and only
// Saved sets savedName and accepts.
void TNewView_frm::bOKClick()
{
    m_view.name = eName->text().trimmed();
    m_view.iconIndex = std::max(0, icbIcon->currentIndex());
    QString error;
    const UserViewSave saved =
        m_editing ? UpdateUserView(m_db, m_originalName, m_view, &error) : InsertUserView(m_db, m_view, &error);
    switch (saved) {
    case UserViewSave::NameInUse:
        userInterface().showMessage(MessageKind::Information, GetText(Txt::ViewNameInUse), MessageButtons::Ok);
        eName->setFocus();
        return;
    case UserViewSave::Failed:
        ShowErrorBox(GetText(Txt::ViewNotStored), QString(), error);
        return;
    case UserViewSave::Saved:
        m_savedName = m_view.name;
        accept();
        return;
    }
}
