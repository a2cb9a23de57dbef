#pragma once

#include "loans/Loans.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The borrower editor ("New Person"): name, phone, e-mail, comments and the borrower's own number.
// OK stores the borrower and commits; it is enabled only while the name is not blank.
class TLendMacro_frm : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "loans.html#borrowers")
public:
    // lendId -1 edits a new borrower.
    TLendMacro_frm(int lendId, QWidget *parent = nullptr);

    // Runs the editor on a borrower (-1: a new one); true when it stored the borrower.
    static bool edit(QWidget *parent, int lendId);

    int lendId() const { return m_borrower.lendId; }
    QLineEdit *nameField() const { return edName; }
    QLineEdit *phoneField() const { return edPhone; }
    QLineEdit *emailField() const { return edEmail; }
    QLineEdit *numberField() const { return edNumber; }
    QPlainTextEdit *commentsField() const { return mmComments; }
    QPushButton *okButton() const { return btnOk; }

public slots:
    void OkClick();
    void NumberButtonClick();

protected:
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void EmailExit();

    Borrower m_borrower;
    QLabel *lbl_ID;
    QLineEdit *edName;
    QLineEdit *edPhone;
    QLineEdit *edEmail;
    QPlainTextEdit *mmComments;
    QLineEdit *edNumber;
    QPushButton *btnOk;
};
