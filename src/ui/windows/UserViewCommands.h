#pragma once

#include <QObject>

#include <functional>

class TMainFormRNZ_frm;
class TNewView_frm;
class TUserViewSort_frm;

// The user-view commands of the main window: "Create a View", "Edit View", "Delete View" and
// "Arrange Views". Each stores its change in the collection and rebuilds the user views under
// node 8 of the navigation tree; a stored or edited view is opened.
class UserViewCommands : public QObject
{
    Q_OBJECT
public:
    // Connects the commands of the window; owned by it.
    explicit UserViewCommands(TMainFormRNZ_frm &window);

    void createView();
    void editView();
    void deleteView();
    void arrangeViews();

    // Run the dialogs and tell whether they closed with OK; modal unless replaced.
    std::function<bool(TNewView_frm &)> runViewDialog;
    std::function<bool(TUserViewSort_frm &)> runArrangeDialog;

private:
    bool viewManagerShown() const;
    // Leaves the open view (it stores its layout), rebuilds the tree and opens the view of that
    // name.
    void openStoredView(const QString &name);

    TMainFormRNZ_frm &m_window;
};
