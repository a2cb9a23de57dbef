#pragma once

#include "loans/Loans.h"
#include "loans/windows/RecordListForm.h"

#include <QList>
#include <QStringList>
#include <QUrl>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;
class ViewHost;

// The loan manager: every lent medium with its borrower in a list, thumbnail or card layout, the
// information bar of the focused loan and the loan commands (return, reminder, call, the borrower's
// loans, the overdue loans). The main window embeds it in its client area; it stores its layouts,
// its layout choice and its order line when it closes.
class TLend_frm : public TRecordListForm
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "loans.html")
public:
    TLend_frm(ViewHost *host, QWidget *parent);
    ~TLend_frm() override;

    // The SQL lines of the list; the last is its order line.
    QStringList sqlLines() const { return m_lines; }
    QString lastSqlLine() const { return m_lines.isEmpty() ? QString() : m_lines.constLast(); }
    // The focused loan: its MEDIA_ID and LEND_ID; -1 for none.
    double currentMediaId() const;
    int currentLendId() const;
    bool hasLoans() const;

    // The commands.
    void ShowAll();
    void ShowBorrowerLoans();
    void ShowOverdueLoans();
    void ReturnLoanClick();
    void ReminderClick();
    void CallClick();
    void MoreDetailsClick();
    void openEntry();
    void groupBy(const QString &field);
    void setThumbnailSize(int size);
    // The loan history: the ended loans of a borrower and of a medium.
    void showBorrowerHistory(int lendId);
    void showMediumHistory(double mediaId);

    // "Sort": the sort dialog over the loan fields; the list is read again in the order chosen.
    void sortDialog();
    void applyOrderLine(const QString &orderLine);

    // The movie editor on a medium, given the media of the list in its order; true when it saved.
    std::function<bool(double mediaId, const QList<double> &mediaIds)> editMedia;
    // Opens a "mailto:" or calling address; the system's handlers unless replaced.
    std::function<bool(const QUrl &address)> openAddress;
    // Whether a program takes addresses of a scheme ("tel", "callto").
    std::function<bool(const QString &scheme)> schemeHandled;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool listNarrowed() const override { return m_filter != LoanFilter::All; }
    EmptyViewText emptyListText() const override;
    void focusedRecordChanged() override;
    void recordActivated() override { openEntry(); }

private:
    void buildInformationBar(QWidget *bar);
    QWidget *buildHistory();
    void reloadHistoryBorrowers();
    void rebuild(LoanFilter filter, int lendId);
    void coverClicked();
    void storeState();
    bool eventFilter(QObject *watched, QEvent *event) override;

    QStringList m_lines;
    QWidget *m_details = nullptr;
    LoanFilter m_filter = LoanFilter::All;
    int m_filterLendId = -1;
    bool m_stored = false;

    QLabel *imgCover = nullptr;
    QLabel *lTitle = nullptr;
    QLabel *lLendDate = nullptr;
    QLabel *lDueDate = nullptr;
    QLabel *lLendTo = nullptr;
    QLabel *lPhone = nullptr;
    QLabel *lComments = nullptr;
    QLabel *lMoreDetails = nullptr;
    QPushButton *btnReturn = nullptr;
    QPushButton *btnCall = nullptr;
    QPushButton *btnReminder = nullptr;
    QPushButton *btnBorrowerLoans = nullptr;
    QPushButton *btnOverdue = nullptr;

    QTabWidget *tabHistory = nullptr;
    QComboBox *cbHistoryBorrower = nullptr;
    QTableWidget *grdBorrowerHistory = nullptr;
    QTableWidget *grdMediumHistory = nullptr;
    QLabel *lHistoryTitle = nullptr;
    QList<double> m_borrowerHistoryMedia;
};
