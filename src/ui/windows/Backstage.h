#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;

// The "File" page of the main window: the open collection, the known ones to open, a new one to
// create or a collection file to browse for, and the program's version and language. It covers
// the window's working area until the user goes back.
class TBackstage_frm : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "main-window.html#file-page")
public:
    explicit TBackstage_frm(QWidget *parent);

    void translate();
    // Refills the database list from "database.lst" without the open database.
    void refillDatabaseList(const QString &listFile, const QString &currentDatabase);

    QListWidget *databaseList() const { return m_databases; }
    QPushButton *openButton() const { return m_open; }
    QPushButton *newButton() const { return m_new; }
    QPushButton *browseButton() const { return m_browse; }
    QString openNowText() const;

    // How the page asks for a new and for an existing collection file; tests put their answers here.
    std::function<QString(const QString &folder, const QString &filter)> chooseNewFile;
    std::function<QString(const QString &folder, const QString &filter)> chooseExistingFile;
    QPushButton *backupRestoreButton() const { return m_backupRestore; }
    QPushButton *databaseOperationsButton() const { return m_databaseOperations; }
    QTabWidget *tabs() const { return m_tabs; }
    QString versionText() const;
    QString languageText() const;
    QString creditText() const;

signals:
    void openDatabaseRequested(const QString &databaseString);
    void backupRestoreRequested();
    void databaseOperationsRequested();
    void backRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void openSelected();
    void newCollection();
    void browseCollection();

    QTabWidget *m_tabs;
    QListWidget *m_databases;
    QLabel *m_othersCaption;
    QLabel *m_openNow;
    QPushButton *m_open;
    QPushButton *m_new;
    QPushButton *m_browse;
    QPushButton *m_backupRestore;
    QPushButton *m_databaseOperations;
    QPushButton *m_back;
    QLabel *m_version;
    QLabel *m_language;
    QLabel *m_credit;
    QPushButton *m_helpFile;
    QPushButton *m_onlineSupport;
    QPushButton *m_homePage;
};
