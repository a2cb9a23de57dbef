#pragma once

#include "core/OptionTable.h"

#include <QDialog>
#include <QMap>

class FbConnection;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;

// The options the main window keeps in memory and writes when it closes: the dialog edits the
// window's copies.
struct MainWindowOptions
{
    bool useAutoFormat = true;
    bool useAutoCounter = true;
    bool useAutoBackup = false;
    int minAutoCounter = 1;
};

// The options dialog: six pages of the program's options, read from the settings store when it
// opens and written on OK. The sort words are edited in the collection's open transaction, so that
// Cancel rolls them back; the caller re-sorts the titles when sortWordsChanged().
class TOptions_frm : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "options.html")
public:
    TOptions_frm(QWidget *parent, FbConnection &db, MainWindowOptions &mainWindow);
    ~TOptions_frm() override;

    // The control that edits an option; nullptr for one the dialog does not show.
    QWidget *controlOf(Option option) const { return m_controls.value(option); }
    QTabWidget *pages() const { return m_pages; }
    QSpinBox *thumbnailHeight() const { return m_thumbnailHeight; }
    QLineEdit *sortWordInput() const { return m_sortWordInput; }
    QListWidget *sortWordList() const { return m_sortWords; }
    QPushButton *addSortWordButton() const { return m_addSortWord; }
    QPushButton *removeSortWordButton() const { return m_removeSortWord; }
    bool sortWordsChanged() const { return m_sortWordsChanged; }
    bool languageChanged() const { return m_languageChanged; }
    // The thumbnail height chosen; the caller stores it in the collection.
    int chosenThumbnailHeight() const;

    void accept() override;
    void reject() override;

private:
    QWidget *popularPage();
    QWidget *mailPage();
    QWidget *proxyBackupPage();
    QWidget *sortingPage();
    QWidget *downloadPage();
    // The movie database: the source chosen, the key with its "Test", where a key is obtained, and
    // the database's logo and notice.
    QGroupBox *tmdbGroup();
    void testTmdbKeyClick();
    QWidget *advancedPage();
    QCheckBox *checkBox(Option option, const QString &caption);
    QSpinBox *spinBox(Option option);
    QLineEdit *lineEdit(Option option);
    void readOptions();
    void writeOptions();
    void readValue(Option option);
    void writeValue(Option option);
    void addSortWordClick();
    void removeSortWordClick();
    void chooseBackupFolder();

    FbConnection &m_db;
    MainWindowOptions &m_mainWindow;
    QString m_databaseFileName;
    QTabWidget *m_pages;
    QMap<Option, QWidget *> m_controls;
    QComboBox *m_language = nullptr;
    QSpinBox *m_thumbnailHeight = nullptr;
    QButtonGroup *m_playlistFormats = nullptr;
    QLineEdit *m_sortWordInput = nullptr;
    QListWidget *m_sortWords = nullptr;
    QPushButton *m_addSortWord = nullptr;
    QPushButton *m_removeSortWord = nullptr;
    QPushButton *m_testTmdbKey = nullptr;
    bool m_sortWordsChanged = false;
    bool m_languageChanged = false;
    int m_storedThumbnailHeight = 0;
};
