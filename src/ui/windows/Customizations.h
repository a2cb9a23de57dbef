#pragma once

#include <QDialog>

class QRadioButton;

// The first-use questions: what a double click on a movie or an episode does, and what the
// navigation pane's "Add Movies" does. Each is asked until it is answered with OK; Cancel stores
// nothing.

class TDblClickCustomization_frm : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "getting-started.html#first-use-questions")
public:
    // origin 0: movies ("MovieDblClickPlay"); 1: episodes ("SeriesDblClickPlay").
    TDblClickCustomization_frm(QWidget *parent, int origin);
    QRadioButton *rbDefault;
    QRadioButton *rbPlay;
    void accept() override;

private:
    int FDblClickOrigin;
};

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
