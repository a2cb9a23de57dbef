#include "ui/windows/MainForm.h"

#include "loans/windows/WantList.h"
#include "ui/windows/CommandMenus.h"
#include "views/Search.h"
#include "views/windows/SearchBar.h"
#include "views/windows/ViewManager.h"

#include <QAction>
#include <QLayout>

void TMainFormRNZ_frm::connectSearchCommands()
{
    m_commands->connectCommand(Command::FindAll, [this](int item) {
        TViewManager_frm *views = viewManagerForm();
        if (const std::optional<FindAllSearch> search = FindAllSearchOfItem(item); views && search)
            views->FindAll(*search);
    });
    m_commands->connectCommand(Command::Duplicates, [this] {
        if (TViewManager_frm *views = viewManagerForm())
            views->FindAll(FindAllSearch::Duplicates);
    });
    m_commands->connectCommand(Command::QuickFilter, [this] {
        const bool on = commandAction(Command::QuickFilter)->isChecked();
        if (TViewManager_frm *views = viewManagerForm())
            views->setQuickFilterVisible(on);
        else if (TWantList_frm *wishList = wishListForm())
            wishList->setQuickFilterVisible(on);
        showSearchBarStates();
    });
    m_commands->setAvailability(Command::QuickFilter,
                                [this] { return viewManagerForm() != nullptr || wishListForm() != nullptr; });
    m_commands->connectCommand(Command::ExpandQueryBuilder, [this] {
        if (TViewManager_frm *views = viewManagerForm())
            views->setQueryBuilderVisible(!views->queryBuilderVisible());
        showSearchBarStates();
    });
    m_commands->setAvailability(Command::ExpandQueryBuilder, [this] { return viewManagerForm() != nullptr; });
}

void TMainFormRNZ_frm::plugQuickFilterBar(TWantList_frm &wishList)
{
    if (!wishList.quickFilterSlot()->findChild<TQuickFilterBar *>()) {
        auto *bar = new TQuickFilterBar(wishList.quickFilterSlot());
        wishList.quickFilterSlot()->layout()->addWidget(bar);
        connect(bar, &TQuickFilterBar::keyChosen, &wishList, &TWantList_frm::applyQuickFilter);
    }
    // The slot shows once it holds the bar.
    wishList.setQuickFilterVisible(wishList.quickFilterVisible());
}

void TMainFormRNZ_frm::showSearchBarStates()
{
    bool quickFilter = false;
    bool queryBar = false;
    if (const TViewManager_frm *views = viewManagerForm()) {
        quickFilter = views->quickFilterVisible();
        queryBar = views->queryBuilderVisible();
    } else if (const TWantList_frm *wishList = wishListForm()) {
        quickFilter = wishList->quickFilterVisible();
    }
    commandAction(Command::QuickFilter)->setChecked(quickFilter);
    commandAction(Command::ExpandQueryBuilder)->setChecked(queryBar);
}
