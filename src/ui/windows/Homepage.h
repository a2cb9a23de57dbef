#pragma once

#include "core/windows/ContentPlaceholder.h"

class QCheckBox;
class QLabel;

// The start page. For now its title, the choice to start on it and the last backup with links to
// back up and restore; the collection's summary, latest additions and news come with the page itself.
class THomepage_frm : public TContentPlaceholder_frm
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "start-page.html")
public:
    explicit THomepage_frm(QWidget *parent);
    QCheckBox *alwaysStartWithHomepage() const { return m_alwaysStart; }
    QLabel *lastBackupLabel() const { return m_lastBackup; }
    // Shows the open collection's last backup: maroon when there is none or it is older than a week.
    void refreshLastBackup();

signals:
    void backupRequested(bool restorePage);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QCheckBox *m_alwaysStart;
    QLabel *m_lastBackup;
};
