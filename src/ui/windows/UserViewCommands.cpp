#include "ui/windows/UserViewCommands.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "database/DM1_u.h"
#include "ui/Icons.h"
#include "ui/Navigation.h"
#include "ui/windows/MainForm.h"
#include "views/UserViews.h"
#include "views/windows/NewView.h"
#include "views/windows/UserViewSort.h"

namespace {

QList<QIcon> userViewIcons()
{
    QList<QIcon> icons;
    for (int i = 0; i < ViewIconCount(); ++i)
        icons << ViewIcon(i);
    return icons;
}

} // namespace

UserViewCommands::UserViewCommands(TMainFormRNZ_frm &window)
    : QObject(&window)
    , m_window(window)
{
    setObjectName(QStringLiteral("UserViewCommands"));
    runViewDialog = [](TNewView_frm &dialog) { return dialog.exec() == QDialog::Accepted; };
    runArrangeDialog = [](TUserViewSort_frm &dialog) { return dialog.exec() == QDialog::Accepted; };
    window.connectCommand(Command::CreateView, [this] { createView(); });
    window.connectCommand(Command::EditView, [this] { editView(); });
    window.connectCommand(Command::DeleteView, [this] { deleteView(); });
    window.connectCommand(Command::ArrangeViews, [this] { arrangeViews(); });
}

bool UserViewCommands::viewManagerShown() const
{
    return HasDM1() && m_window.viewManager() && m_window.embeddedContent() == ContentKind::ViewManager;
}

// The tree shows the stored view already (it follows the notice of the commit); this only goes to it.
void UserViewCommands::openStoredView(const QString &name)
{
    for (int i = FirstUserViewNode; i < m_window.nodeCount(); ++i) {
        if (m_window.nodeCaption(i) == name) {
            m_window.ChangeViewIndex(i);
            return;
        }
    }
}

void UserViewCommands::createView()
{
    if (!viewManagerShown())
        return;
    EmbeddedViewManager &vm = *m_window.viewManager();
    TNewView_frm dialog(DM1().MainConnection, userViewIcons(), &m_window);
    const std::optional<ViewKind> kind = ViewKindOfNumber(vm.viewCurrentTable());
    dialog.startNew(kind.value_or(ViewKind::Movies), vm.focusedLayoutText());
    if (!runViewDialog(dialog))
        return;
    openStoredView(dialog.savedName());
}

void UserViewCommands::editView()
{
    if (!viewManagerShown() || m_window.viewManager()->viewUserViewName().isEmpty())
        return;
    EmbeddedViewManager &vm = *m_window.viewManager();
    // The layout goes into the view now: after a rename it could no longer be found by its name.
    vm.saveCurrentView();
    TNewView_frm dialog(DM1().MainConnection, userViewIcons(), &m_window);
    const std::optional<ViewKind> kind = ViewKindOfNumber(vm.viewCurrentTable());
    if (!dialog.startEdit(vm.viewUserViewName(), kind.value_or(ViewKind::Movies)) || !runViewDialog(dialog))
        return;
    openStoredView(dialog.savedName());
}

void UserViewCommands::deleteView()
{
    if (!viewManagerShown())
        return;
    const int index = m_window.selectedViewIndex();
    if (index < FirstUserViewNode) {
        userInterface().showMessage(MessageKind::Information, GetText(Txt::BuiltInViewsNotDeletable),
                                    MessageButtons::Ok);
        return;
    }
    // The tree drops the view at the notice of the commit, and shows the one that took its place.
    QString error;
    if (!DeleteUserView(DM1().MainConnection, m_window.nodeCaption(index), &error))
        ShowErrorBox(GetText(Txt::ViewNotDeleted), QString(), error);
}

void UserViewCommands::arrangeViews()
{
    if (!viewManagerShown())
        return;
    // The layout shown goes into the view first: the view opens again at its new place, as stored.
    m_window.viewManager()->saveCurrentView();
    TUserViewSort_frm dialog(DM1().MainConnection, &m_window);
    runArrangeDialog(dialog);
}
