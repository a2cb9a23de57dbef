#pragma once

#include <QDialog>
#include <QList>

class FbConnection;
class QListWidget;
class QPushButton;

// Arranges the user views: the names in their tree order, moved up and down one place at a time;
// OK stores the order.
class TUserViewSort_frm : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "user-views.html#arranging")
public:
    explicit TUserViewSort_frm(FbConnection &db, QWidget *parent = nullptr);
    ~TUserViewSort_frm() override;

    QListWidget *lbViews;
    QPushButton *bMoveUp;
    QPushButton *bMoveDown;
    QPushButton *bOK;
    QPushButton *bCancel;

private slots:
    void bMoveUpClick();
    void bMoveDownClick();
    void bOKClick();

private:
    // Moves the selected name by one place (-1 up, +1 down) and keeps it selected; nothing without a
    // selection or at the end it moves towards.
    void moveSelected(int step);

    FbConnection &m_db;
};
