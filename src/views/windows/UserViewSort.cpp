/*
 * Lists the user views by name, each item carrying its id, in the order UserViewsInOrder gives.
 * The move buttons shift the current item by one place. OK collects the ids from top to bottom and
 * hands them to ArrangeUserViews, and the dialog closes only when that succeeds. The window's size
 * is restored when the dialog opens and stored when it is destroyed.
 */
#include "views/windows/UserViewSort.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/windows/WindowPlacement.h"
#include "views/UserViews.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Keeps only the window's size, under this settings name.
const WindowBoundsSettings kBounds{QStringLiteral("UserView Sort"), KeptBounds::Size, QSize()};
const int kIdRole = Qt::UserRole;

} // namespace

TUserViewSort_frm::TUserViewSort_frm(FbConnection &db, QWidget *parent)
    : QDialog(parent)
    , lbViews(new QListWidget(this))
    , bMoveUp(new QPushButton(GetText(Txt::MoveUp), this))
    , bMoveDown(new QPushButton(GetText(Txt::MoveDown), this))
    , bOK(new QPushButton(GetText(Txt::Ok), this))
    , bCancel(new QPushButton(GetText(Txt::Cancel), this))
    , m_db(db)
{
    setObjectName(QStringLiteral("TUserViewSort_frm"));
    setWindowTitle(GetText(Txt::ArrangeViewsCaption));
    for (const UserViewListEntry &view : UserViewsInOrder(db)) {
        auto *item = new QListWidgetItem(view.name, lbViews);
        item->setData(kIdRole, view.id);
    }
    auto *side = new QVBoxLayout;
    side->addWidget(bMoveUp);
    side->addWidget(bMoveDown);
    side->addStretch();
    side->addWidget(bOK);
    side->addWidget(bCancel);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(lbViews, 1);
    layout->addLayout(side);
    resize(360, 300);
    RestoreWindowPlacement(this, kBounds);

    connect(bMoveUp, &QPushButton::clicked, this, &TUserViewSort_frm::bMoveUpClick);
    connect(bMoveDown, &QPushButton::clicked, this, &TUserViewSort_frm::bMoveDownClick);
    connect(bOK, &QPushButton::clicked, this, &TUserViewSort_frm::bOKClick);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TUserViewSort_frm::~TUserViewSort_frm()
{
    StoreWindowPlacement(this, kBounds);
}

void TUserViewSort_frm::moveSelected(int step)
{
    const int row = lbViews->currentRow();
    // A current row that is not selected, as after the selection was cleared, moves nothing.
    if (row < 0 || !lbViews->currentItem()->isSelected())
        return;
    const int target = row + step;
    if (target < 0 || target >= lbViews->count())
        return;
    // Taking the item out and inserting it again moves it: row 2 with step -1 goes to row 1, and
    // the item that was there shifts down by one.
    QListWidgetItem *item = lbViews->takeItem(row);
    lbViews->insertItem(target, item);
    lbViews->setCurrentItem(item);
}

void TUserViewSort_frm::bMoveUpClick()
{
    moveSelected(-1);
}

void TUserViewSort_frm::bMoveDownClick()
{
    moveSelected(1);
}

void TUserViewSort_frm::bOKClick()
{
    QList<double> ids;
    for (int i = 0; i < lbViews->count(); ++i)
        ids << lbViews->item(i)->data(kIdRole).toDouble();
    QString error;
    if (!ArrangeUserViews(m_db, ids, &error)) {
        // On failure the dialog stays open with the new order, so OK can be tried again or the
        // dialog cancelled.
        ShowErrorBox(GetText(Txt::ViewNotStored), QString(), error);
        return;
    }
    accept();
}
