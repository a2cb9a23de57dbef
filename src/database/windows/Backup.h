#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;

// The backup dialog: a page to back up the open collection into a folder and a page to restore a
// backup over it. While the service runs, its output lines are shown on a page of their own. The
// dialog closes itself (accepted) after either has been done; on a failure it stays on the output.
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
    bool showsOutput() const;

public slots:
    void BackupClick();
    void RestoreClick();

protected:
    void done(int result) override;

private:
    QWidget *makePage(const QString &title, const QString &explanation, QLineEdit *field, QPushButton *action);
    void browseFolder(QLineEdit *field);
    void showOutput();
    void appendLine(const QString &line);

    QStackedWidget *m_stack;
    QTabWidget *m_pages;
    QLineEdit *m_backupFolder;
    QLineEdit *m_restoreFolder;
    QPushButton *m_backup;
    QPushButton *m_restore;
    QPlainTextEdit *m_output;
    QPushButton *m_cancel;
    QString m_statusBarText;
    bool m_restored = false;
};
