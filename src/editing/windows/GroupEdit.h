#pragma once

#include "editing/GroupEdit.h"

#include <QDialog>
#include <QList>

class FbConnection;
class LongOperation;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QWidget;

// The batch editor: a field of the list it was opened on and one value, written into every
// selected record after a confirmation. While it runs it shows its progress, and its Stop button,
// Esc and its close box stop the run; a stopped or failed run leaves every record as it was. It
// closes with OK after a run, or with Cancel.
class TGroupEdit_frm : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "editing.html#batch-editing")
public:
    TGroupEdit_frm(FbConnection &db, BatchContent content, const QList<BatchRecord> &records, bool useAutoFormat,
                   QWidget *parent = nullptr);
    ~TGroupEdit_frm() override;

    // The controls, for the tests and the screenshot tool.
    QComboBox *fieldList() const { return cbField; }
    QLineEdit *textValue() const { return edValue; }
    QComboBox *listValue() const { return cbValue; }
    QCheckBox *watchedValue() const { return chkWatched; }
    QCheckBox *keepExistingValues() const { return chkKeepExisting; }
    QPushButton *okButton() const { return btnOk; }
    QPushButton *cancelButton() const { return btnCancel; }
    QProgressBar *progressBar() const { return pbProgress; }
    bool running() const { return m_operation != nullptr; }
    // Asks the run to stop at its next group of records.
    void stop();

public slots:
    void OkClick();
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FieldChange();
    BatchField currentField() const;
    // Asks about a value that cannot be written as it stands; false when the run must not start.
    bool acceptValue(BatchEdit *edit);
    void showRunning(bool running);

    FbConnection &m_db;
    BatchContent m_content;
    QList<BatchRecord> m_records;
    LongOperation *m_operation = nullptr;

    QComboBox *cbField;
    QStackedWidget *m_valueStack;
    QLineEdit *edValue;
    QComboBox *cbValue;
    QCheckBox *chkWatched;
    QCheckBox *chkKeepExisting;
    QWidget *m_progressPanel;
    QLabel *lStatus;
    QProgressBar *pbProgress;
    QPushButton *btnOk;
    QPushButton *btnCancel;
};
