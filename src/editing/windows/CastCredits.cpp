/*
 * Builds the cast and crew tab as two grids in a splitter, each backed by a Pane holding the
 * loaded rows and, at the same index, the tree item made for each row. fill reads one group's rows
 * for FCurrentMovieID and rebuilds its grid, and selectedRow maps the current item back to a row
 * index through that list, so every row command depends on items staying parallel to rows. After a
 * write, a command reloads the grids and emits changed(). updateCommands has to run after each
 * refill so that the buttons and actions match the rows now shown. The copy and paste clipboard is
 * shared and is queried with the open database's name.
 */
#include "editing/windows/CastCredits.h"

#include "core/GlobalFunctions.h"
#include "core/OptionTable.h"
#include "core/StarShape.h"
#include "core/TextNumbers.h"
#include "database/DM1_u.h"
#include "database/ImageStore.h"
#include "editing/MovieEditor.h"
#include "editing/windows/AddCastCrew.h"
#include "editing/windows/FormFillers.h"
#include "editing/windows/NewPerson.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Size of the cast pictures; it also sets the cast grid's icon size and, with 12 pixels added, the
// picture column's width of 42.
constexpr QSize kPictureSize{30, 40};

// Column indexes of the cast grid in header order; the crew grid uses columns 0 and 1 directly.
enum CastColumn { CastPicture, CastName, CastCharacter, CastLead };

// The mark of a lead role: a small star.
QIcon leadRoleIcon()
{
    // The transparent fill comes first, so only the star covers the row's background.
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(150, 110, 0));
    painter.setBrush(QColor(240, 190, 30));
    painter.drawPath(starPath(QPointF(7, 7.5), 6.5, 2.8));
    return QIcon(pixmap);
}

// A picture field that DecodeJpegField does not report as JpegField::Show gives an empty icon and
// so a blank cell; otherwise the image is scaled to fit within 30x40, keeping its aspect ratio.
QIcon pictureIcon(const QByteArray &picture)
{
    QImage image;
    if (DecodeJpegField(picture, &image) != JpegField::Show)
        return QIcon();
    return QIcon(QPixmap::fromImage(image.scaled(kPictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// Passed to the shared clipboard with each copy and query, so the clipboard always sees which
// database the content belongs to.
QString databaseName()
{
    return DM1().MainConnection.databaseName();
}

} // namespace

TCastCredits::TCastCredits(bool useAutoFormat, QWidget *parent)
    : QWidget(parent)
    , FUseAutoFormat(useAutoFormat)
{
    setObjectName(QStringLiteral("CastCredits"));
    // The margins of the editor's other tabs, so that the panes do not touch the tab's frame.
    auto *layout = new QVBoxLayout(this);
    // Children cannot collapse, so neither pane can be dragged to zero width; only the cast pane
    // gets stretch factor 1, so it takes the extra width when the tab grows.
    FSplitter = new QSplitter(Qt::Horizontal);
    FSplitter->setObjectName(QStringLiteral("CreditsSplitter"));
    FSplitter->setChildrenCollapsible(false);
    FSplitter->addWidget(buildPane(CastGroup::Cast));
    FSplitter->addWidget(buildPane(CastGroup::Crew));
    FSplitter->setStretchFactor(0, 1);
    layout->addWidget(FSplitter);
    // Runs before any content is shown, while both row lists are empty, so the row commands start
    // disabled.
    updateCommands();
}

// Fills the Pane for the group and returns a box holding the caption, the grid and the three
// buttons. The copy and paste actions are not placed in the box: they appear in the context menu
// and are reached through copyAction and pasteAction.
QWidget *TCastCredits::buildPane(CastGroup group)
{
    const bool cast = group == CastGroup::Cast;
    Pane &p = pane(group);
    const QString prefix = cast ? QStringLiteral("Cast") : QStringLiteral("Crew");

    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(FieldCaption(cast ? Txt::Cast : Txt::Crew)));

    p.grid = new QTreeWidget;
    p.grid->setObjectName(QStringLiteral("grid") + prefix);
    // Only the crew grid gets uniform row heights, because cast rows may or may not carry a 30x40
    // picture.
    p.grid->setUniformRowHeights(!cast);
    p.grid->setAlternatingRowColors(ReadOptionBool(Option::OddRowColor));
    p.grid->setContextMenuPolicy(Qt::CustomContextMenu);
    if (cast) {
        p.grid->setHeaderLabels(
            {QString(), GetText(Txt::PersonName), GetText(Txt::CharacterName), GetText(Txt::LeadRole)});
        // The cast is a flat list, so no expand decoration is needed.
        p.grid->setRootIsDecorated(false);
        p.grid->setIconSize(kPictureSize);
        p.grid->header()->resizeSection(CastPicture, kPictureSize.width() + 12);
        p.grid->header()->resizeSection(CastName, 170);
        p.grid->header()->resizeSection(CastCharacter, 170);
    } else {
        p.grid->setHeaderLabels({GetText(Txt::PersonName), GetText(Txt::RoleCaption)});
    }
    layout->addWidget(p.grid, 1);

    auto *add = new QPushButton(GetText(Txt::BackstageNew));
    add->setObjectName(QStringLiteral("btnNew") + prefix);
    p.properties = new QPushButton(GetText(Txt::PropertiesCaption));
    p.properties->setObjectName(QStringLiteral("btnProperties") + prefix);
    p.remove = new QPushButton(GetText(Txt::DeleteCaption));
    p.remove->setObjectName(QStringLiteral("btnDelete") + prefix);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {add, p.properties, p.remove}) {
        // Turning off auto-default keeps these buttons from becoming the default button on focus,
        // which would let them take the Enter key.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    layout->addLayout(buttons);

    const QString members = GetText(cast ? Txt::Cast : Txt::Crew);
    p.copy = new QAction(GetTextWithArg(Txt::CopyItem, members), this);
    p.copy->setObjectName(QStringLiteral("actCopy") + prefix);
    p.paste = new QAction(GetTextWithArg(Txt::PasteItem, members), this);
    p.paste->setObjectName(QStringLiteral("actPaste") + prefix);

    connect(add, &QPushButton::clicked, this, [this, group] { NewClick(group); });
    connect(p.properties, &QPushButton::clicked, this, [this, group] { PropertiesClick(group); });
    connect(p.remove, &QPushButton::clicked, this, [this, group] { DeleteClick(group); });
    connect(p.copy, &QAction::triggered, this, [this, group] { CopyClick(group); });
    connect(p.paste, &QAction::triggered, this, [this, group] { PasteClick(group); });
    // Enter and a double click act as "P&roperties"; a role's group row holds no member.
    connect(p.grid, &QTreeWidget::itemActivated, this, [this, group](QTreeWidgetItem *item) {
        if (pane(group).items.contains(item))
            PropertiesClick(group);
    });
    connect(p.grid, &QWidget::customContextMenuRequested, this,
            [this, group](const QPoint &pos) { showMenu(group, pos); });
    // The selection decides nothing about enabling directly, but updateCommands rechecks the rows
    // and the clipboard each time the selection changes.
    connect(p.grid, &QTreeWidget::currentItemChanged, this, &TCastCredits::updateCommands);
    return box;
}

TCastCredits::Pane &TCastCredits::pane(CastGroup group)
{
    return group == CastGroup::Cast ? FCast : FCrew;
}

const TCastCredits::Pane &TCastCredits::pane(CastGroup group) const
{
    return group == CastGroup::Cast ? FCast : FCrew;
}

QTreeWidget *TCastCredits::grid(CastGroup group) const
{
    return pane(group).grid;
}

QAction *TCastCredits::copyAction(CastGroup group) const
{
    return pane(group).copy;
}

QAction *TCastCredits::pasteAction(CastGroup group) const
{
    return pane(group).paste;
}

const QList<CastCrewRow> &TCastCredits::rows(CastGroup group) const
{
    return pane(group).rows;
}

int TCastCredits::selectedRow(CastGroup group) const
{
    const Pane &p = pane(group);
    // indexOf gives -1 for a null current item or for a crew role row, because neither is in
    // items; both therefore count as no selection.
    return int(p.items.indexOf(p.grid->currentItem()));
}

void TCastCredits::selectRow(CastGroup group, int row)
{
    Pane &p = pane(group);
    // Out-of-range rows are ignored, so selecting row 0 of an empty grid leaves the grid as it is.
    if (row >= 0 && row < p.items.size())
        p.grid->setCurrentItem(p.items.at(row));
}

void TCastCredits::showContent(double movieId)
{
    FCurrentMovieID = movieId;
    fill(CastGroup::Cast);
    fill(CastGroup::Crew);
    selectRow(CastGroup::Cast, 0);
    selectRow(CastGroup::Crew, 0);
    updateCommands();
}

void TCastCredits::reload()
{
    const int cast = selectedRow(CastGroup::Cast);
    const int crew = selectedRow(CastGroup::Crew);
    fill(CastGroup::Cast);
    fill(CastGroup::Crew);
    // The old selection is kept near its place after the refill. For example, if row 4 was
    // selected and only 4 rows remain, clamp(4, 0, 3) selects row 3; a former -1 becomes row 0.
    selectRow(CastGroup::Cast, std::clamp(cast, 0, int(FCast.rows.size()) - 1));
    selectRow(CastGroup::Crew, std::clamp(crew, 0, int(FCrew.rows.size()) - 1));
    updateCommands();
}

void TCastCredits::fill(CastGroup group)
{
    Pane &p = pane(group);
    // Repainting is held off while every item is rebuilt and is turned back on at the end.
    p.grid->setUpdatesEnabled(false);
    p.grid->clear();
    p.items.clear();
    p.rows.clear();
    // With no content (-1), the grid stays empty. A failed load (FbError) also leaves the grid
    // empty, and no message is shown.
    if (FCurrentMovieID >= 0) {
        try {
            p.rows = LoadCastCrew(DM1().MainConnection, group, FCurrentMovieID);
        } catch (const FbError &) {
            p.rows.clear();
        }
    }
    // Static, so the star is painted only once and then shared by every lead-role row.
    static const QIcon lead = leadRoleIcon();
    QTreeWidgetItem *roleGroup = nullptr;
    for (const CastCrewRow &row : std::as_const(p.rows)) {
        QTreeWidgetItem *item = nullptr;
        if (group == CastGroup::Cast) {
            item = new QTreeWidgetItem(p.grid, {QString(), row.name, row.characterName, QString()});
            item->setIcon(CastPicture, pictureIcon(row.picture));
            if (row.leadRole)
                item->setIcon(CastLead, lead);
        } else {
            // Each time the role name differs from the previous crew row's, a new bold group row
            // spanning both columns starts. If two rows with the same role are not next to each
            // other, the role therefore gets two group rows.
            if (!roleGroup || roleGroup->text(0) != row.roleName) {
                roleGroup = new QTreeWidgetItem(p.grid, {row.roleName});
                roleGroup->setFirstColumnSpanned(true);
                QFont bold = roleGroup->font(0);
                bold.setBold(true);
                roleGroup->setFont(0, bold);
            }
            item = new QTreeWidgetItem(roleGroup, {row.name, row.roleName});
        }
        // Exactly one entry is added per row, and never one for a group row, so items.at(i) is the
        // item of rows.at(i).
        p.items << item;
    }
    // Expanding makes the crew members under their role rows visible; it does nothing to the flat
    // cast.
    p.grid->expandAll();
    if (group == CastGroup::Crew)
        p.grid->resizeColumnToContents(0);
    p.grid->setUpdatesEnabled(true);
}

void TCastCredits::updateCommands()
{
    const bool content = FCurrentMovieID >= 0;
    for (const CastGroup group : {CastGroup::Cast, CastGroup::Crew}) {
        Pane &p = pane(group);
        // Properties, Delete and Copy depend only on whether rows exist, not on a selection; each
        // command checks selectedRow itself. Paste also needs content and a clipboard entry for
        // this group and database, which content() reports as a value of 0 or more.
        const bool hasRows = !p.rows.isEmpty();
        p.properties->setEnabled(hasRows);
        p.remove->setEnabled(hasRows);
        p.copy->setEnabled(hasRows);
        p.paste->setEnabled(content && SharedCastCrewClipboard().content(group, databaseName()) >= 0);
    }
}

void TCastCredits::showMenu(CastGroup group, const QPoint &pos)
{
    Pane &p = pane(group);
    // Row-bound entries are disabled when nothing is selected, for example when a crew role row is
    // current.
    const bool hasRow = selectedRow(group) >= 0;
    QMenu menu(this);
    menu.addAction(GetText(Txt::OpenCaption), this, [this, group] { PropertiesClick(group); })->setEnabled(hasRow);
    menu.addAction(GetText(Txt::PersonProperties), this, [this, group] { PersonPropertiesClick(group); })
        ->setEnabled(hasRow);
    menu.addSeparator();
    menu.addAction(GetText(Txt::BackstageNew), this, [this, group] { NewClick(group); })
        ->setEnabled(FCurrentMovieID >= 0);
    menu.addAction(GetText(Txt::DeleteCaption), this, [this, group] { DeleteClick(group); })->setEnabled(hasRow);
    menu.addSeparator();
    menu.addAction(p.copy);
    menu.addAction(p.paste);
    if (group == CastGroup::Cast) {
        menu.addSeparator();
        menu.addAction(GetText(Txt::MoveUpCaption), this, [this] { MoveCastClick(true); })->setEnabled(hasRow);
        menu.addAction(GetText(Txt::MoveDownCaption), this, [this] { MoveCastClick(false); })->setEnabled(hasRow);
    }
    // The position is in viewport coordinates, so it is mapped from the viewport to the global
    // screen. exec blocks until the menu closes.
    menu.exec(p.grid->viewport()->mapToGlobal(pos));
}

void TCastCredits::reportFailure(const QString &detail)
{
    ShowErrorBox(GetText(Txt::CastCrewNotChanged), QString(), detail);
}

// A row of -1 opens the dialog for adding; any other row preloads that member's person, role,
// character name and lead mark. The dialog reloads the grids itself after each write through
// FDataControllerInUse, because adding keeps it open. After it closes, the tab reloads once more
// and emits changed() once, but only if anything was written.
void TCastCredits::editMember(CastGroup group, int row)
{
    if (FCurrentMovieID < 0)
        return;
    TAddCastCrew_frm dialog(group, FCurrentMovieID, FUseAutoFormat, this);
    dialog.FDataControllerInUse = [this] { reload(); };
    if (row >= 0) {
        const CastCrewRow &member = pane(group).rows.at(row);
        dialog.FPersonID = member.personId;
        dialog.FRoleID = member.roleId;
        dialog.setMember(member.characterName, member.leadRole);
    }
    dialog.exec();
    if (dialog.changesMade()) {
        reload();
        emit changed();
    }
}

void TCastCredits::NewClick(CastGroup group)
{
    editMember(group, -1);
}

void TCastCredits::PropertiesClick(CastGroup group)
{
    const int row = selectedRow(group);
    if (row >= 0)
        editMember(group, row);
}

void TCastCredits::DeleteClick(CastGroup group)
{
    const int row = selectedRow(group);
    if (row < 0)
        return;
    const CastCrewRow member = pane(group).rows.at(row);
    QString error;
    // When RunInSavepoint reports failure, its error text is shown and the grids are neither
    // reloaded nor is changed() emitted.
    if (!RunInSavepoint(
            DM1().MainConnection,
            [&] { RemoveCastCrewMember(DM1().MainConnection, FCurrentMovieID, member.personId, member.roleId); },
            &error)) {
        reportFailure(error);
        return;
    }
    reload();
    emit changed();
}

void TCastCredits::PersonPropertiesClick(CastGroup group)
{
    const int row = selectedRow(group);
    // EditPerson returns whether the person was changed; a reload then shows an edited name or
    // picture in every row of that person.
    if (row < 0 || !EditPerson(this, pane(group).rows.at(row).personId))
        return;
    reload();
    emit changed();
}

void TCastCredits::CopyClick(CastGroup group)
{
    // Copy records the content and database for this group; updateCommands then enables Paste in
    // both panes where it applies.
    if (FCurrentMovieID < 0 || pane(group).rows.isEmpty())
        return;
    SharedCastCrewClipboard().copy(group, FCurrentMovieID, databaseName());
    updateCommands();
}

void TCastCredits::PasteClick(CastGroup group)
{
    // The clipboard gives the copied content's movie id, or a negative value when nothing for this
    // group and database was copied.
    const double source = SharedCastCrewClipboard().content(group, databaseName());
    if (source < 0 || FCurrentMovieID < 0)
        return;
    QString error;
    const int added = PasteCastCrew(DM1().MainConnection, group, source, FCurrentMovieID, &error);
    // The count and the error are handled separately, so a paste that added some rows and then
    // failed both refreshes the grids and reports the error.
    if (added > 0) {
        reload();
        emit changed();
    }
    if (!error.isEmpty())
        reportFailure(error);
}

void TCastCredits::MoveCastClick(bool up)
{
    const int row = selectedRow(CastGroup::Cast);
    bool moved = false;
    QString error;
    // moved stays false when the savepoint fails, so after the error message nothing is refilled.
    if (!RunInSavepoint(
            DM1().MainConnection, [&] { moved = MoveCastMember(DM1().MainConnection, FCurrentMovieID, row, up); },
            &error))
        reportFailure(error);
    if (!moved)
        return;
    // Only the cast is refilled, because the crew is not affected. The selection then follows the
    // moved member; for example, row 2 moved up becomes row 1.
    fill(CastGroup::Cast);
    selectRow(CastGroup::Cast, up ? row - 1 : row + 1);
    updateCommands();
    emit changed();
}
