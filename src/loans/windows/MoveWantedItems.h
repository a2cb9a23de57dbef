#pragma once

#include "loans/WantList.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QPushButton;
class QWidget;

// "Move Items": turns the selected wanted items into media of the collection, each with one movie,
// with the region, location and options chosen here. OK runs the move and closes.
class TMoveWantedItems_frm : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "wish-list.html#bought")
public:
    // The items in the order they are moved (the last selected first).
    TMoveWantedItems_frm(const QList<double> &autoIndexes, const MoveHooks &hooks, QWidget *parent = nullptr);

    MoveOptions options() const;
    const MoveResult &result() const { return m_result; }

    QComboBox *regionField() const { return cbRegion; }
    QComboBox *locationField() const { return cbLocation; }
    QCheckBox *newCoverBox() const { return chkNewCover; }
    QCheckBox *keepItemsBox() const { return chkKeepItems; }
    QCheckBox *purchaseDateBox() const { return chkPurchaseDate; }

public slots:
    void OkClick();

protected:
    void done(int result) override;

private:
    void showAdvanced(bool shown);

    QList<double> m_items;
    MoveHooks m_hooks;
    MoveResult m_result;
    bool m_storedNewCoverArt = true;
    QComboBox *cbRegion;
    QComboBox *cbLocation;
    QPushButton *btnAdvanced;
    QWidget *pnlAdvanced;
    QCheckBox *chkNewCover;
    QCheckBox *chkKeepItems;
    QCheckBox *chkPurchaseDate;
};
