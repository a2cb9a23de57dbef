#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class ServiceProgress;

// The backup dialog: a page to back up the open collection into a folder and a page to restore a
// backup over it. While the service runs, a page of its own shows a progress bar and what is being
// done; the service's own lines are behind "Details". Afterwards that page shows the result, and
// the dialog stays open on it until the user closes it: accepted when the backup or the restore was
// done, rejected after a failure. Nothing closes it while the service runs.
class TBackup_frm : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "backup.html")
public:
    enum Page { BackupPage, RestorePage };
    explicit TBackup_frm(QWidget *parent, Page page = BackupPage);

    // How the dialog asks for files and folders; tests put their answers here.
    std::function<QString(const QString &startFolder, const QString &proposedName)> chooseRestoreFile;
    std::function<QString(const QString &startFolder)> chooseFolder;

    // What the main window shows in its status bar afterwards; empty when nothing was done.
    QString statusBarText() const { return m_statusBarText; }
    // True once a backup replaced the collection: the main window shows it afresh.
    bool restored() const { return m_restored; }

    QTabWidget *pages() const { return m_pages; }
    QLineEdit *backupFolderField() const { return m_backupFolder; }
    QLineEdit *restoreFolderField() const { return m_restoreFolder; }
    QPushButton *backupButton() const { return m_backup; }
    QPushButton *restoreButton() const { return m_restore; }
    QPlainTextEdit *output() const { return m_output; }
    QLabel *resultLine() const { return m_resultLine; }
    QProgressBar *progressBar() const { return m_progress; }
    QPushButton *detailsButton() const { return m_details; }
    QPushButton *closeButton() const { return m_cancel; }
    bool showsOutput() const;

public slots:
    void BackupClick();
    void RestoreClick();

protected:
    void done(int result) override;

private:
    QWidget *makePage(const QString &title, const QString &explanation, QLineEdit *field, QPushButton *action);
    QWidget *makeOutputPage();
    void browseFolder(QLineEdit *field);
    // Switches to the output page for a service about to run: its title, what it does, in so many
    // steps.
    void showOutput(const QString &title, const QString &doing, int steps);
    void serviceLine(ServiceProgress &progress, const QString &line);
    // The service ended: the result line, and the dialog may be closed again.
    void finish(bool done, const QString &result);

    QStackedWidget *m_stack;
    QTabWidget *m_pages;
    QLineEdit *m_backupFolder;
    QLineEdit *m_restoreFolder;
    QPushButton *m_backup;
    QPushButton *m_restore;
    QWidget *m_outputPage;
    QLabel *m_outputTitle;
    QLabel *m_resultLine;
    QProgressBar *m_progress;
    QPushButton *m_details;
    QPlainTextEdit *m_output;
    QPushButton *m_cancel;
    QString m_statusBarText;
    bool m_restored = false;
    bool m_running = false;
    bool m_done = false;
};
