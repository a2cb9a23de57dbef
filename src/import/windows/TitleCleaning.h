#pragma once

#include <QDialog>

class QLineEdit;
class QTableWidget;

// "Clean Titles": the list of pieces of text that imported titles lose or have replaced. Changes
// are kept by OK and undone by Cancel, whatever was added, edited or removed meanwhile.
class TTitleCleaning_frm : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "import.html#title-cleaning")

public:
    explicit TTitleCleaning_frm(QWidget *parent = nullptr);

    QTableWidget *grid() const { return FGrid; }

public slots:
    void AddClick();
    void RemoveClick();
    void EditRow(int row);
    void OkClick();

protected:
    void done(int result) override;

private:
    void refresh();

    QTableWidget *FGrid;
};

// "Replace/Remove Strings": one entry of the list; OK writes it (uncommitted: the list's dialog
// commits).
class TStringReplace_frm : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "import.html#title-cleaning")

public:
    // key below 0: a new entry.
    TStringReplace_frm(double key, const QString &find, const QString &replaceWith, QWidget *parent = nullptr);

    QLineEdit *findField() const { return FFind; }
    QLineEdit *replaceField() const { return FReplace; }

public slots:
    void OkClick();

private:
    double FTitleCleaning_ID;
    QLineEdit *FFind;
    QLineEdit *FReplace;
};

// Opens the list's dialog; true when it closed with OK.
bool ShowTitleCleaning(QWidget *parent);
