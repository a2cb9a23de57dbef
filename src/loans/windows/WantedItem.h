#pragma once

#include "loans/WantList.h"

#include <QDialog>
#include <QImage>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

// The wanted item dialog ("Wanted Item"): one item of the wish list, new or stored. OK checks the
// typed dates and price, stores the item and commits; Cancel undoes what the lookup dialogs opened
// from it wrote.
class TWantedItem_frm : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "wish-list.html#wanted-items")
public:
    // autoIndex -1 makes a new item.
    TWantedItem_frm(double autoIndex, QWidget *parent = nullptr);

    // The key the item was stored under; -1 before it was.
    double savedKey() const { return m_savedKey; }
    // The dialog's values as the save takes them.
    WantedItemForm formValues() const;
    void setCover(const QImage &image);

    QLineEdit *titleField() const { return edTitle; }
    QComboBox *priorityField() const { return cbPriority; }
    QLineEdit *releaseDateField() const { return edReleaseDate; }
    QLineEdit *theatreDateField() const { return edTheatreDate; }
    QLineEdit *lastWatchedField() const { return edLastWatched; }
    QCheckBox *watchedBox() const { return chkWatched; }
    QCheckBox *orderedBox() const { return chkOrdered; }
    QComboBox *shopField() const { return cbShop; }
    QLineEdit *priceField() const { return edPrice; }
    QPushButton *okButton() const { return btnOk; }
    QPushButton *removePictureButton() const { return btnRemovePicture; }

public slots:
    void OkClick();
    void OrderedClick(bool ordered);
    void RemovePictureClick();

protected:
    void reject() override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Reads the stored item (the defaults for a new one) and remembers its version.
    WantedItemForm readItem();
    void showForm(const WantedItemForm &form);
    void runLookupDialog(bool mediaTypes);
    void addPictureClick();
    void LastWatchedExit();
    void showCover();

    double m_autoIndex;
    // The item's version when the dialog read it; a save compares it (none for a new item).
    RowVersion m_version;
    double m_savedKey = -1;
    bool m_subDialogWrote = false;
    QImage m_cover;
    bool m_coverChanged = false;
    QString m_currency;

    QLabel *lbl_AutoIndex;
    QLineEdit *edTitle;
    QComboBox *cbPriority;
    QLineEdit *edReleaseDate;
    QLineEdit *edTheatreDate;
    QComboBox *cbWhereHeard;
    QComboBox *cbMediaType;
    QLineEdit *edTrailer;
    QComboBox *cbAction;
    QLineEdit *edLastWatched;
    QSpinBox *spRating;
    QCheckBox *chkWatched;
    QLabel *imgCover;
    QPushButton *btnRemovePicture;
    QPlainTextEdit *mmComments;
    QGroupBox *grpOrdering;
    QCheckBox *chkOrdered;
    QLineEdit *edPrice;
    QComboBox *cbShop;
    QPushButton *btnOk;
};
