#pragma once

#include "ui/CommandTable.h"

#include <QHash>
#include <QWidget>

class CommandActions;
class QAction;
class QFrame;
class QLabel;
class QStackedWidget;
class QTabBar;
class QToolBar;
class QToolButton;
class QVBoxLayout;

// The command ribbon of the main window: a quick-access bar, the "File" button, the tabs with
// their key tips and, under them, the groups of the current tab laid out from the command table
// (a large button for the first command of a block, small ones for the rest, a bar between
// blocks, the group's caption underneath). Minimized, only the tabs stay; a click on a tab then
// shows its groups as a pop-up panel. When the window is too narrow for a tab's groups, the groups
// give up room from the right: first their small buttons lose their captions, then the large ones
// turn small, and last a group folds into one drop-down button that lists its commands.
class Ribbon : public QWidget
{
    Q_OBJECT
public:
    Ribbon(CommandActions &actions, QWidget *parent);
    ~Ribbon() override;

    QTabBar *tabBar() const { return m_tabs; }
    QToolButton *fileButton() const { return m_fileButton; }
    // The "?" at the right end of the tab row: the guide's start page.
    QToolButton *helpButton() const { return m_helpButton; }
    QToolBar *quickAccessBar() const { return m_quickAccess; }
    // The panel with the groups of the current tab.
    QWidget *groupsPanel() const;
    QAction *minimizeAction() const { return m_minimizeAction; }
    // The ribbon button of a command (not of a drop-down item); null when it has none.
    QToolButton *button(Command command) const { return m_buttons.value(int(command)); }
    // Adds a control that is no command button (a zoom box) at the end of a group; false when the
    // tab has no such group.
    bool addGroupWidget(const QString &tab, const QString &group, QWidget *widget);
    // The group captions of a tab, in order.
    QStringList groupCaptions(const QString &tab) const;

    // How a group fits a narrow window: whole, or folded into one drop-down under its caption that
    // lists its commands. Never as buttons without their captions, which nobody can tell apart.
    enum class GroupFold { Full, Folded };
    GroupFold groupFold(const QString &tab, const QString &group) const;
    // The drop-down button of a folded group; null when the group has none.
    QToolButton *foldedButton(const QString &tab, const QString &group) const;

    void setMinimized(bool minimized);
    bool isMinimized() const { return m_minimized; }
    bool popupShown() const;
    void setTabShown(const QString &tab, bool shown);
    bool tabShown(const QString &tab) const;
    void activateTab(const QString &tab);
    QString currentTab() const;

    // The key tips: a letter over every tab that the next key press picks.
    void showKeyTips(bool show);
    bool keyTipsShown() const { return m_keyTipsShown; }

signals:
    void fileClicked();
    void helpClicked();
    void minimizedChanged(bool minimized);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *buildPage(const QString &tab);
    QWidget *buildGroup(const RibbonGroup &group, QWidget *parent);
    QToolButton *makeButton(Command command, bool large, QWidget *parent);
    QToolButton *makeFoldedButton(const RibbonGroup &group, QWidget *parent);
    void setFold(int groupIndex, GroupFold fold);
    void fitGroups(int width);
    void scheduleFit();
    void tabClicked(int index);
    void showPopup();
    void hidePopup();
    bool keyEvent(QObject *watched, QEvent *event);
    int tabIndex(const QString &tab) const;

    CommandActions &m_actions;
    QToolBar *m_quickAccess;
    QToolButton *m_fileButton;
    QTabBar *m_tabs;
    QToolButton *m_minimizeButton;
    QToolButton *m_helpButton;
    QAction *m_minimizeAction;
    QStackedWidget *m_pages;
    QVBoxLayout *m_layout;
    QFrame *m_popup;
    QVBoxLayout *m_popupLayout;
    QHash<int, QToolButton *> m_buttons;
    struct GroupParts
    {
        QString tab;
        QString caption;
        QWidget *page = nullptr;
        QWidget *content = nullptr;
        QWidget *captionLabel = nullptr;
        QToolButton *folded = nullptr;
        QList<QToolButton *> largeButtons;        // the first button of each block
        QList<QList<QToolButton *>> smallButtons; // the other buttons of each block
        QList<QWidget *> extras;                  // controls that are no command buttons
        GroupFold fold = GroupFold::Full;
    };
    QList<GroupParts> m_groups;
    QList<QList<int>> m_widths; // per group, its width at each fold
    int groupWidth(const GroupParts &parts) const;
    QHash<QString, QStringList> m_groupCaptions;
    QList<QLabel *> m_keyTips;
    int m_fittedWidth = -1;
    bool m_fitScheduled = false;
    bool m_minimized = false;
    bool m_keyTipsShown = false;
    bool m_altDown = false;
    bool m_ignoreClick = false;
};
