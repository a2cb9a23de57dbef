#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The advanced database operations: change the folder of stored file paths, remove persons named
// nowhere, delete entries whose video files are all gone, and read the technical data of the video
// files. Each works on the open collection and commits or rolls back as a whole.
class TDbOpsAdvanced_frm : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "backup.html#database-operations")
public:
    explicit TDbOpsAdvanced_frm(QWidget *parent);

    QLineEdit *findField() const { return m_find; }
    QLineEdit *replaceField() const { return m_replace; }
    QPushButton *replaceAllButton() const { return m_replaceAll; }
    QPushButton *personCleanUpButton() const { return m_personCleanUp; }
    QPushButton *movieCleanUpButton() const { return m_movieCleanUp; }
    QPushButton *updateFilesButton() const { return m_updateFiles; }
    // Why "Update Files" is off; hidden while the MediaInfo library is there.
    QLabel *mediaInfoNote() const { return m_mediaInfoNote; }

private slots:
    void ReplaceAllClick();
    void PersonCleanUpClick();
    void MovieCleanUpClick();
    void UpdateFilesClick();

private:
    QLineEdit *m_find;
    QLineEdit *m_replace;
    QPushButton *m_replaceAll;
    QPushButton *m_personCleanUp;
    QPushButton *m_movieCleanUp;
    QPushButton *m_updateFiles;
    QLabel *m_mediaInfoNote;
};
