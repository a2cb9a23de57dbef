#pragma once

#include "database/DbUpgrade.h"

#include <QDialog>

class QLabel;
class QPushButton;

// The upgrade's progress window: the database's version as each step reaches it, the status of
// the chain, and a Close button that is enabled only when the chain has finished. It blocks the
// program's other windows while it is open.
class TDbUpgrade_frm : public QDialog, public UpgradeProgressView
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "backup.html#older-collections")
public:
    // waitForClose: finish() waits until the user closes the window; off, it closes it at once
    // (unattended runs).
    TDbUpgrade_frm(QWidget *owner, bool waitForClose);

    void setDatabaseVersion(int version) override;
    void setStatus(const QString &text) override;
    void finish(const QString &text) override;
    QString chooseFolder(const QString &title) override;

    // The progress window shown while an upgrade runs, owned by the given window.
    static void installFor(QWidget *owner, bool waitForClose);

    QString databaseVersionText() const;
    QString statusText() const;
    QPushButton *closeButton() const { return m_close; }

    void reject() override;

private:
    QLabel *m_databaseVersion;
    QLabel *m_status;
    QPushButton *m_close;
    bool m_waitForClose;
    bool m_finished = false;
};
