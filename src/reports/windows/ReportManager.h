#pragma once

#include "reports/ReportPipelines.h"
#include "reports/ReportTemplate.h"

#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class ReportDataSource;
class TReportViewer;

// The report manager: the report drop-down, preview, printing and exports, embedded in the main
// window. The report chosen in the drop-down is previewed at once. The data of the reports comes from the factory the
// main window gives it; the main window also routes its Advanced Find and Sort to the report data (queries()).
class TReportManager_frm : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "reports.html")
public:
    using DataFactory = std::function<std::unique_ptr<ReportDataSource>(const ReportQueries &queries)>;

    TReportManager_frm(QWidget *parent, DataFactory data);
    ~TReportManager_frm() override;

    // Fills the drop-down again and keeps the selection when the report is still there; returns
    // the number of report files found.
    int ListReports();
    // Selects a report by its shown name (the no-report entry for a name not listed).
    void selectReport(const QString &name);
    QString selectedReport() const; // empty for the no-report entry
    bool hasReport() const { return m_loaded; }
    const ReportTemplate &reportTemplate() const { return m_template; }
    // Whether Advanced Find and Sort act on the loaded report's data.
    bool dataCanBeFiltered() const;

    ReportQueries &queries() { return m_queries; }
    // "Preview Settings...": the dialog that filters and sorts the report data; its OK previews the
    // report again. (Choosing a report previews it at once.)
    void previewSettings();
    // Generates the loaded report into the viewer; false (after the message) on an error.
    bool generate();
    // After a filter or sort: generates again, unless the preview settings dialog is open (its OK
    // generates).
    void dataChanged();

    TReportViewer *viewer() const { return m_viewer; }
    void print();
    // The export formats in the order of the report tab's Export menu.
    void exportTo(int formatIndex);

    // Set by the main window: what the preview settings dialog's Filter... and Sorting... run.
    std::function<void()> onFilter;
    std::function<void()> onSort;
    // Set by the main window: the report designer, opened on a template path (empty: a new report).
    std::function<void(const QString &path)> onDesign;

signals:
    void statusTextChanged(const QString &text);
    // The loaded report changed: Advanced Find and Sort may have become (un)available.
    void reportChanged();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void translate();
    void reportSelected();
    void loadReport(const QString &path);
    void setBusy(bool busy);
    void editReport();
    void createReport();

    DataFactory m_data;
    QLabel *m_reportLabel;
    QComboBox *m_reports;
    QLabel *m_editLink;
    QLabel *m_createLink;
    QPushButton *m_previewButton;
    TReportViewer *m_viewer;
    ReportTemplate m_template;
    ReportQueries m_queries;
    bool m_loaded = false;
    bool m_settingsOpen = false;
};
