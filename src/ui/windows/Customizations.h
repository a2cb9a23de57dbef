#pragma once

#include <QDialog>

class QRadioButton;

// The first-use question: what the navigation pane's "Add Movies" does. It is asked until it is
// answered with OK; Cancel stores nothing. (A double click opens the entry until the user chooses
// otherwise in the options: it asks nothing.)

class TQuickAddCustomization_frm : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "getting-started.html#first-use-questions")
public:
    explicit TQuickAddCustomization_frm(QWidget *parent);
    QRadioButton *rbDefault;
    QRadioButton *rbHarddrive;
    void accept() override;
};
