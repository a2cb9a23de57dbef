#pragma once

#include "reports/ReportTemplate.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QCheckBox;
class QGraphicsScene;
class QGraphicsView;
class QLineEdit;
class QSpinBox;
class QTreeWidget;

// The report designer ("Report Editor"): bands and their items on the page, placed and moved with
// the mouse, their properties, the fields of every pipeline by caption, saving into the reports
// folder and undo. It edits the template only: no SQL, no live data.
class TReportDesigner_frm : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "reports.html#designer")
public:
    // path: the template to edit; empty for a new report (saved under a name asked for).
    TReportDesigner_frm(QWidget *parent, const QString &path);

    const ReportTemplate &report() const { return m_report; }
    QString path() const { return m_path; }
    // Selects an item; the properties show it.
    void selectItem(int band, int item);
    // Applies an edit as one undo step.
    void change(const ReportTemplate &report);
    void undo();
    bool canUndo() const { return !m_undo.isEmpty(); }
    bool save();
    bool saveAs(const QString &path);

private:
    void buildScene();
    void showProperties();
    void applyProperties();
    void addItem(ItemKind kind);
    void addBand();
    void deleteSelected();
    void itemsMoved();
    void fillFieldList();

    ReportTemplate m_report;
    QList<ReportTemplate> m_undo;
    QString m_path;
    int m_band = -1;
    int m_item = -1;
    bool m_filling = false;

    QGraphicsScene *m_scene;
    QGraphicsView *m_view;
    QTreeWidget *m_fields;
    QComboBox *m_pipeline;
    QLineEdit *m_title;
    QSpinBox *m_columns;
    QComboBox *m_paper;
    QComboBox *m_bandKind;
    QDoubleSpinBox *m_bandHeight;
    QLineEdit *m_text;
    QComboBox *m_field;
    QComboBox *m_system;
    QDoubleSpinBox *m_x;
    QDoubleSpinBox *m_y;
    QDoubleSpinBox *m_width;
    QDoubleSpinBox *m_height;
    QDoubleSpinBox *m_fontSize;
    QCheckBox *m_bold;
    QCheckBox *m_italic;
    QCheckBox *m_wrap;
    QComboBox *m_alignment;
    QLineEdit *m_format;
};
