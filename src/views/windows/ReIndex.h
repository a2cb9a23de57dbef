#pragma once

#include <QDialog>

class QComboBox;
class QRadioButton;

// Re-numbers the running numbers of all media in the order of a chosen field. Accepted when the
// media were re-numbered; the caller reopens its view then.
class TReIndex_frm : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "editing.html#renumber")
public:
    explicit TReIndex_frm(QWidget *parent);

    QComboBox *fieldBox() const { return m_field; }
    QRadioButton *descendingButton() const { return m_descending; }

private slots:
    void OkClick();

private:
    QComboBox *m_field;
    QRadioButton *m_ascending;
    QRadioButton *m_descending;
};
