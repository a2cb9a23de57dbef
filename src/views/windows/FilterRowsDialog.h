#pragma once

#include "views/FilterRows.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

// Edits the four rows of a filter, their connective and the result limit, in caption form (field
// captions of the kind, operator captions). OK refuses rows that cannot be searched as they stand
// (the message names the field) and keeps the dialog open.
class TFilterRows_frm : public QDialog
{
    Q_OBJECT
public:
    TFilterRows_frm(ViewKind kind, const FilterRowSet &captions, QWidget *parent = nullptr);

    // The rows as they stand; with no connective rows 2 to 4 keep no value.
    FilterRowSet rows() const;

    struct RowControls
    {
        QComboBox *field = nullptr;
        QComboBox *op = nullptr;
        QLineEdit *value = nullptr;
    };
    const RowControls &row(int index) const { return m_rows.at(index); }
    QComboBox *conditionBox() const { return m_condition; }
    QCheckBox *limitBox() const { return m_limitBox; }
    QSpinBox *limitEdit() const { return m_limit; }
    QPushButton *okButton() const { return m_ok; }

private slots:
    void OKClick();

private:
    void updateRows();

    ViewKind m_kind;
    std::array<RowControls, FilterRowSet::RowCount> m_rows;
    QComboBox *m_condition;
    QCheckBox *m_limitBox;
    QSpinBox *m_limit;
    QPushButton *m_ok;
};

// Opens the dialog on a filter in caption form; true and the edited rows when closed with OK.
bool EditFilterRows(QWidget *parent, ViewKind kind, FilterRowSet &captions);
