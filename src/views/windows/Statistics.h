#pragma once

#include "views/Statistics.h"

#include <QWidget>

class FbConnection;
class QCheckBox;
class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QToolButton;

// The statistics the main window embeds: the collection counted by one property at a time, as a
// table ("Data") and as a chart ("Diagram"). Each statistic keeps its own chart settings; the
// statistic shown last is shown again next time.
class TStatistics_frm : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "statistics.html")
public:
    // Counts on the data module's main connection.
    explicit TStatistics_frm(QWidget *parent);
    TStatistics_frm(FbConnection &db, QWidget *parent);
    ~TStatistics_frm() override;

    // Rebuilds the counts of the statistic chosen in the list. With readFromRegistry the chart
    // settings of the statistic left are saved and those of the chosen one are loaded first.
    void UpdateStatistics(bool readFromRegistry);
    // Saves the chart settings of the statistic shown.
    void SetDiagramType();
    // Counts again (after the collection changed).
    void refresh() { UpdateStatistics(false); }

    // For tests and the screenshots: the statistic shown, the rows counted, the chart.
    QString currentStatistic() const { return FCurrentStat; }
    void chooseStatistic(const QString &caption);
    void setDiagramType(DiagramType type);
    void showDiagram();
    const QList<StatisticRow> &rows() const { return m_rows; }
    // False while the collection has nothing to count: there is nothing to print then.
    bool hasCounts() const { return !m_nothingCounted; }
    QChart *chart() const;
    QComboBox *statisticList() const { return cbStatistic; }
    QCheckBox *excludeEmptiesBox() const { return chkExcludeEmpties; }

signals:
    // The counts were made again: what can be printed may have changed.
    void countsChanged();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void build();
    void loadChartSettings(const StatisticFacts &statistic);
    ChartSettings chartSettings() const;
    void fillGrid();
    void updateChart();
    void applyColours();
    void saveState();

    FbConnection &m_db;
    QString FCurrentStat;
    QList<StatisticRow> m_rows;
    int m_page = 0;
    bool m_loading = false;
    bool m_saved = false;
    bool m_nothingCounted = false;

    QComboBox *cbStatistic = nullptr;
    QComboBox *cbDiagramType = nullptr;
    QCheckBox *chkSortByCount = nullptr;
    QCheckBox *chkExcludeEmpties = nullptr;
    QComboBox *cbItemsPerPage = nullptr;
    QToolButton *btnPreviousPage = nullptr;
    QToolButton *btnNextPage = nullptr;
    QLabel *lPage = nullptr;
    QTabWidget *m_levels = nullptr;
    // Instead of the grid and the chart while there is nothing to count.
    QLabel *m_emptyGuidance = nullptr;
    QTableView *m_grid = nullptr;
    QStandardItemModel *m_model = nullptr;
    QChartView *m_chartView = nullptr;
};
