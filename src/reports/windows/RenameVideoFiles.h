#pragma once

#include <QDialog>

class FbConnection;
class QCheckBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// Renames every video file of the collection after a naming pattern. The list shows the new
// names of the first files as a preview; after the run it shows what was skipped and why.
class TRenameVideoFiles_frm : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "video-files.html#renaming")
public:
    TRenameVideoFiles_frm(QWidget *parent, FbConnection &db);

    QListWidget *patterns() const { return m_patterns; }
    QCheckBox *lowerCase() const { return m_lowerCase; }
    QPlainTextEdit *preview() const { return m_preview; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    // Renames the files; the dialog then offers only Close.
    void run();

protected:
    void done(int result) override;

private:
    void showPreview();

    FbConnection &m_db;
    QListWidget *m_patterns;
    QCheckBox *m_lowerCase;
    QPlainTextEdit *m_preview;
    QLabel *m_progressLabel;
    QProgressBar *m_progress;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    bool m_finished = false;
};
