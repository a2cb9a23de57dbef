#pragma once

#include "reports/GridPrint.h"

#include <QDialog>
#include <QList>
#include <QPixmap>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QTableWidget;

// The design window of the grid printing: the title, paper, margins and shading of the printout,
// with sample rows that show pictures taken from the main window.
class TGridPrintDesign_frm : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "exports.html#printing-tables")
public:
    // `pictures`: the sample rows' pictures; the first four are used, missing ones stay empty.
    TGridPrintDesign_frm(QWidget *parent, const GridPrintSettings &settings, const QList<QPixmap> &pictures);

    GridPrintSettings settings() const;
    QTableWidget *sample() const { return m_sample; }

private:
    void showShading();

    GridPrintSettings m_settings;
    QLineEdit *m_title;
    QComboBox *m_paper;
    QDoubleSpinBox *m_margin;
    QCheckBox *m_shading;
    QTableWidget *m_sample;
};
