#pragma once

#include "views/FilterRows.h"

#include <QDialog>

#include <array>

class FbConnection;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;

// Advanced Find: edits one filter-row set (four rows of field, operator and value, the connective
// and the result limit) in caption form. It builds no SQL: its opener applies the set. The set is
// the one given at creation; Find Now refuses rows that cannot be searched as they stand, naming
// the field, and otherwise stores the rows into the set. Cancel leaves the set as it was.
class TAdvancedFind_frm : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "searching.html#advanced-find")
public:
    enum class Use {
        Find,     // the view manager's search: the OK button reads "Find Now"
        EditOnly, // the view dialog's filter: "OK", and values as long as a view can store
    };

    TAdvancedFind_frm(FbConnection &db, ViewKind kind, FilterRowSet &set, Use use, QWidget *parent = nullptr);

    ViewKind editedKind() const { return m_kind; }
    // Whether a row shows its lookup list (else its value edit).
    bool rowShowsLookup(int row) const;
    // The rows as the controls hold them, by the value rule of Find Now.
    FilterRowSet shownRows() const;

    static constexpr int Rows = FilterRowSet::RowCount;
    std::array<QComboBox *, Rows> cbx_Field{};
    std::array<QComboBox *, Rows> cbx_Operator{};
    std::array<QLineEdit *, Rows> txt_Value{};
    std::array<QComboBox *, Rows> cbx_Lookup{};
    QComboBox *cbx_Condition;
    QCheckBox *cbSqlLimit;
    QSpinBox *seSqlLimit;
    QPushButton *cmd_OK;
    QPushButton *cmd_Cancel;
    QPushButton *cmd_Help;

private slots:
    void cmd_OKClick();
    void cmd_HelpClick();
    void cbx_ConditionChange();
    void cbSqlLimitClick();

private:
    void showSet();
    // Shows the value edit or the lookup list the row's field needs, the list filled anew.
    void FieldLeave(int row);
    void OperatorChange(int row);
    bool rowUsed(int row) const;
    QString rowValue(int row) const;

    FbConnection &m_db;
    ViewKind m_kind;
    FilterRowSet &m_set;
    std::array<QStackedWidget *, Rows> m_valuePlaces{};
};

// Opens Advanced Find on the set and runs it; true when closed with Find Now (or OK), the set then
// holding the rows.
bool ShowAdvancedFind(QWidget *parent, FbConnection &db, ViewKind kind, FilterRowSet &set, TAdvancedFind_frm::Use use);
