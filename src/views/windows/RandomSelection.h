#pragma once

#include <QDialog>

class QCheckBox;

// The dialog that explains the random pick before it runs, unless the user switched it off.
class TRandomSelection_frm : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "searching.html#random-selection")
public:
    // persons: the text for the person view; otherwise the one for entries.
    TRandomSelection_frm(bool persons, QWidget *parent);
    bool doNotShowAgain() const;

private:
    QCheckBox *chk_DoNotShowDialog;
};

// Shows the dialog unless "DoNotShowDialog" is set; OK stores the box's state. False for Cancel.
bool ConfirmRandomSelection(QWidget *parent, bool persons);
