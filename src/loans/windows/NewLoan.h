#pragma once

#include "loans/Loans.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;
class QToolButton;
class ViewHost;

// The "New Loan" dialog: lends the media selected in the collection view to the borrower chosen
// in its list, from today until the due date (or without one). The borrower list is searched as
// the user types, and borrowers are made, changed and deleted from here.
class TNewLoan_frm : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "loans.html#lending")
public:
    TNewLoan_frm(ViewHost *host, const QList<double> &mediaIds, QWidget *parent = nullptr);
    ~TNewLoan_frm() override;

    QLineEdit *searchBox() const { return edSearch; }
    QTableWidget *borrowerGrid() const { return grdBorrowers; }
    QCheckBox *dueDateCheck() const { return chkDueDate; }
    QDateEdit *dueDateField() const { return dtDueDate; }
    // The LEND_ID of the selected borrower; -1 for none.
    int selectedLendId() const;
    void selectLendId(int lendId);

public slots:
    void OkClick();
    void NewPersonClick();
    void PropertiesClick();
    void DeleteClick();
    // Runs the search for the typed text, or empties it after a search (the box's button).
    void SearchButtonClick();
    void runSearch();

protected:
    void done(int result) override;

private:
    void fillBorrowers(const QString &pattern, int lendIdToSelect);

    ViewHost *m_host;
    QList<double> m_mediaIds;
    // Their loans when the dialog opened: one that another client makes meanwhile is not replaced.
    SeenLoans m_seenLoans;
    bool m_searched = false;
    QLineEdit *edSearch;
    QToolButton *btnSearch;
    QTimer *m_searchTimer;
    QTableWidget *grdBorrowers;
    QCheckBox *chkDueDate;
    QDateEdit *dtDueDate;
};
