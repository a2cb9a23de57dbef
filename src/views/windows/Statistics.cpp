/*
 * Shows counts of the collection for the statistic chosen in a list, both as a sortable two-column
 * grid and as a chart rebuilt from the same counted rows. UpdateStatistics is the main path: it
 * stores the chart settings of the statistic being left, loads the chosen one's, counts through
 * CountStatistic, then refills the grid and the chart, and swaps in the empty guidance when the
 * collection holds no movies. Chart-only options (type, sorting by count, page size, page buttons)
 * redraw from m_rows without counting again. The m_loading flag keeps control changes made by code
 * from triggering these paths, and saveState writes the settings once, from closing or from
 * destruction.
 */
#include "views/windows/Statistics.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "core/windows/WindowPlacement.h"
#include "database/DM1_u.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLineSeries>
#include <QPieSeries>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

namespace {

// Settings section under which the grid's column layout is restored in the constructor and stored
// by saveState.
const QString GridSection = QStringLiteral("Statistics\\Grid");

// Page numbers are shown from 1, and a chart without pages still reads as one page: page 0 of 0
// pages gives "1 / 1", page 2 of 5 gives "3 / 5".
QString pageText(int page, int pages)
{
    return QStringLiteral("%1 / %2").arg(page + 1).arg(std::max(1, pages));
}

} // namespace

TStatistics_frm::TStatistics_frm(QWidget *parent)
    : TStatistics_frm(DM1().MainConnection, parent)
{}

TStatistics_frm::TStatistics_frm(FbConnection &db, QWidget *parent)
    : QWidget(parent)
    , m_db(db)
{
    setObjectName(QStringLiteral("TStatistics_frm"));
    setWindowTitle(GetText(Txt::StatisticsCaption));
    build();
    RestoreColumnLayout(m_grid->horizontalHeader(), GridSection);

    // Adding the first item makes it current and fires currentIndexChanged; with m_loading set,
    // the connected slot does not count for each item, and the single count happens at the end.
    m_loading = true;
    for (const StatisticFacts &statistic : AllStatistics())
        cbStatistic->addItem(StatisticCaption(statistic));
    // findText gives -1 when the stored statistic is not in the list; max then picks the first
    // entry.
    cbStatistic->setCurrentIndex(
        std::max(0, cbStatistic->findText(StatisticCaption(StatisticToOpen(m_db, ReadDefaultStatistic())))));
    m_loading = false;
    // FCurrentStat is still empty here, so SetDiagramType stores nothing and only the chosen
    // statistic's settings are loaded.
    UpdateStatistics(true);
}

TStatistics_frm::~TStatistics_frm()
{
    // saveState runs once, whichever of closing and destruction comes first.
    saveState();
}

void TStatistics_frm::build()
{
    auto *layout = new QVBoxLayout(this);
    // Two rows, so that the statistics fit beside the navigation tree in a 1024 pixels wide window.
    auto *bar = new QHBoxLayout;
    layout->addLayout(bar);
    auto *options = new QHBoxLayout;
    layout->addLayout(options);

    bar->addWidget(new QLabel(GetText(Txt::StatisticLabel) + QLatin1Char(':'), this));
    cbStatistic = new QComboBox(this);
    cbStatistic->setObjectName(QStringLiteral("cbStatistic"));
    bar->addWidget(cbStatistic);
    cbDiagramType = new QComboBox(this);
    cbDiagramType->setObjectName(QStringLiteral("cbDiagramType"));
    // chartSettings and setDiagramType convert between this index and DiagramType directly, so the
    // items must stay in the enum's order.
    for (int text : {Txt::ChartBar, Txt::ChartArea, Txt::ChartColumn, Txt::ChartLine, Txt::ChartPie})
        cbDiagramType->addItem(GetText(text));
    bar->addWidget(cbDiagramType);
    chkSortByCount = new QCheckBox(GetText(Txt::SortChartByCount), this);
    options->addWidget(chkSortByCount);
    chkExcludeEmpties = new QCheckBox(GetText(Txt::ExcludeEmptyValues), this);
    chkExcludeEmpties->setObjectName(QStringLiteral("chk_ExcludeEmpties"));
    options->addWidget(chkExcludeEmpties);
    options->addStretch();
    bar->addWidget(new QLabel(GetText(Txt::ItemsPerPage) + QLatin1Char(':'), this));
    cbItemsPerPage = new QComboBox(this);
    // The index, not the text, is what chartSettings keeps as maxItems; ItemsPerPage turns it into
    // a page size, and updateChart treats a size of 0 or less as one page holding every row.
    cbItemsPerPage->addItems({GetText(Txt::AllItems), QStringLiteral("10"), QStringLiteral("25")});
    bar->addWidget(cbItemsPerPage);
    btnPreviousPage = new QToolButton(this);
    btnPreviousPage->setArrowType(Qt::LeftArrow);
    btnNextPage = new QToolButton(this);
    btnNextPage->setArrowType(Qt::RightArrow);
    lPage = new QLabel(this);
    bar->addWidget(btnPreviousPage);
    bar->addWidget(lPage);
    bar->addWidget(btnNextPage);
    bar->addStretch();

    m_levels = new QTabWidget(this);
    m_levels->setTabPosition(QTabWidget::South);
    layout->addWidget(m_levels, 1);
    m_emptyGuidance = new QLabel(this);
    m_emptyGuidance->setObjectName(QStringLiteral("EmptyStatisticsGuidance"));
    m_emptyGuidance->setAlignment(Qt::AlignCenter);
    m_emptyGuidance->setWordWrap(true);
    m_emptyGuidance->setText(QStringLiteral("<p style=\"font-size:13pt\"><b>%1</b></p><p>%2</p>")
                                 .arg(GetText(Txt::EmptyStatisticsTitle).toHtmlEscaped(),
                                      GetText(Txt::EmptyStatisticsHint).toHtmlEscaped()));
    // Hidden until UpdateStatistics finds nothing to count; it then takes the tab widget's place.
    m_emptyGuidance->hide();
    layout->addWidget(m_emptyGuidance, 1);
    m_model = new QStandardItemModel(0, 2, this);
    m_model->setHorizontalHeaderLabels({GetText(Txt::ItemCaption), GetText(Txt::CountCaption)});
    m_grid = new QTableView(this);
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Header clicks sort the grid; fillGrid switches this off while it appends rows.
    m_grid->setSortingEnabled(true);
    m_grid->setFont(font());
    m_grid->verticalHeader()->hide();
    // The values take the room; the counts need only their digits.
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_levels->addTab(m_grid, GetText(Txt::DataLevel));
    m_chartView = new QChartView(new QChart, this);
    m_chartView->setRenderHint(QPainter::Antialiasing);
    m_levels->addTab(m_chartView, GetText(Txt::DiagramLevel));

    // Choosing another statistic saves the old one's chart settings, loads the new one's and
    // counts again.
    connect(cbStatistic, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading)
            UpdateStatistics(true);
    });
    // Excluding empty values changes what is counted, so it counts again, but the chart settings
    // stay as they are.
    connect(chkExcludeEmpties, &QCheckBox::toggled, this, [this] {
        if (!m_loading)
            UpdateStatistics(false);
    });
    // These options only change how m_rows is drawn: the chart starts over at its first page
    // without counting again. The page is reset even while loading, and loadChartSettings resets
    // it as well.
    for (QComboBox *box : {cbDiagramType, cbItemsPerPage}) {
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            m_page = 0;
            if (!m_loading)
                updateChart();
        });
    }
    connect(chkSortByCount, &QCheckBox::toggled, this, [this] {
        m_page = 0;
        if (!m_loading)
            updateChart();
    });
    connect(btnPreviousPage, &QToolButton::clicked, this, [this] {
        m_page = std::max(0, m_page - 1);
        updateChart();
    });
    connect(btnNextPage, &QToolButton::clicked, this, [this] {
        // No upper bound here: updateChart clamps m_page to the last page and disables this button
        // there.
        ++m_page;
        updateChart();
    });
}

QChart *TStatistics_frm::chart() const
{
    return m_chartView->chart();
}

// A changed index goes through the currentIndexChanged connection, so the chosen statistic is
// counted at once.
void TStatistics_frm::chooseStatistic(const QString &caption)
{
    cbStatistic->setCurrentIndex(cbStatistic->findText(caption));
}

void TStatistics_frm::setDiagramType(DiagramType type)
{
    // Goes through the currentIndexChanged connection, which redraws the chart from its first
    // page; the type is stored only when SetDiagramType runs.
    cbDiagramType->setCurrentIndex(int(type));
}

void TStatistics_frm::showDiagram()
{
    m_levels->setCurrentWidget(m_chartView);
}

ChartSettings TStatistics_frm::chartSettings() const
{
    ChartSettings settings;
    settings.diagramType = DiagramType(cbDiagramType->currentIndex());
    settings.sortedByCount = chkSortByCount->isChecked();
    settings.excludeEmpties = chkExcludeEmpties->isChecked();
    settings.maxItems = cbItemsPerPage->currentIndex();
    return settings;
}

void TStatistics_frm::loadChartSettings(const StatisticFacts &statistic)
{
    const ChartSettings settings = ReadChartSettings(statistic);
    // While m_loading is set, each control set below leaves the chart and the counts alone, so
    // UpdateStatistics draws only once, after counting.
    m_loading = true;
    // Stays disabled until UpdateStatistics has counted and enables it again if the new statistic
    // can exclude empty values.
    chkExcludeEmpties->setEnabled(false);
    cbDiagramType->setCurrentIndex(int(settings.diagramType));
    chkSortByCount->setChecked(settings.sortedByCount);
    chkExcludeEmpties->setChecked(settings.excludeEmpties);
    cbItemsPerPage->setCurrentIndex(settings.maxItems);
    m_page = 0;
    m_loading = false;
}

void TStatistics_frm::SetDiagramType()
{
    // There is nothing to store before any statistic has been shown. UpdateStatistics calls this
    // before FCurrentStat changes, so the settings in the controls go to the statistic being left.
    if (!FCurrentStat.isEmpty())
        WriteChartSettings(StatisticOfCaption(FCurrentStat), chartSettings());
}

void TStatistics_frm::UpdateStatistics(bool readFromRegistry)
{
    const QString chosen = cbStatistic->currentText();
    const StatisticFacts &statistic = StatisticOfCaption(chosen);
    // Order matters: the old statistic's settings must be written while the controls still hold
    // them, before loadChartSettings overwrites them with the chosen statistic's.
    if (readFromRegistry) {
        SetDiagramType();
        loadChartSettings(statistic);
    }
    BusyCursor busy;
    QString error;
    // The box can stay checked from another statistic; it only affects the count where the chosen
    // statistic allows excluding empty values.
    const bool excludeEmpties = StatisticCanExcludeEmpties(statistic) && chkExcludeEmpties->isChecked();
    m_rows = CountStatistic(m_db, statistic, excludeEmpties, &error);
    chkExcludeEmpties->setEnabled(StatisticCanExcludeEmpties(statistic));
    // Set only after counting, so up to here SetDiagramType still named the statistic being left.
    FCurrentStat = chosen;
    fillGrid();
    updateChart();
    // Only an empty collection has nothing to count; a statistic that finds nothing in a filled
    // one shows its empty grid.
    m_nothingCounted =
        std::all_of(m_rows.cbegin(), m_rows.cend(), [](const StatisticRow &row) { return row.count <= 0; }) &&
        CountRows(m_db, QStringLiteral("select MOVIE_ID from MOVIE")) <= 0;
    m_levels->setVisible(!m_nothingCounted);
    m_emptyGuidance->setVisible(m_nothingCounted);
    // m_nothingCounted is set before the signal, so hasCounts already answers for the new counts.
    emit countsChanged();
}

void TStatistics_frm::fillGrid()
{
    // Sorting is off while rows go in, so the view does not sort again after each appended row.
    m_grid->setSortingEnabled(false);
    m_model->removeRows(0, m_model->rowCount());
    for (const StatisticRow &row : m_rows) {
        auto *count = new QStandardItem;
        // The count goes in as a number, not as text, so sorting the column puts 9 before 10.
        count->setData(row.count, Qt::DisplayRole);
        count->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_model->appendRow({new QStandardItem(row.value), count});
    }
    m_grid->setSortingEnabled(true);
    // Column -1 names no sort column: the header loses its indicator, and the refilled rows are
    // not marked as sorted by either column.
    m_grid->sortByColumn(-1, Qt::AscendingOrder);
}

void TStatistics_frm::updateChart()
{
    const ChartSettings settings = chartSettings();
    const QList<StatisticRow> all = ChartRows(m_rows, settings.sortedByCount);
    const int perPage = ItemsPerPage(settings.maxItems);
    // Pages round up: 23 rows at 10 per page make (23 + 9) / 10 = 3 pages, and page 2 shows
    // mid(20, 10), the last 3 rows. With no rows there are 0 pages; the clamp keeps m_page at 0
    // and both page buttons end up disabled.
    const int pages = perPage > 0 ? int((all.size() + perPage - 1) / perPage) : 1;
    m_page = std::clamp(m_page, 0, std::max(0, pages - 1));
    const QList<StatisticRow> shown = perPage > 0 ? all.mid(m_page * perPage, perPage) : all;
    lPage->setText(pageText(m_page, pages));
    btnPreviousPage->setEnabled(m_page > 0);
    btnNextPage->setEnabled(m_page + 1 < pages);

    // A new chart is built on each call; the old one goes only once the view holds this one.
    auto *chart = new QChart;
    chart->setTitle(FCurrentStat);
    const QString seriesName = GetText(Txt::NumberOfEntries);
    QStringList categories;
    int maximum = 0;
    for (const StatisticRow &row : shown) {
        categories << row.value;
        maximum = std::max(maximum, row.count);
    }
    // Adds a category axis with the shown values and a value axis with the counts, and attaches
    // both to the series; horizontal swaps their sides.
    const auto axes = [&](QAbstractSeries *series, bool horizontal) {
        auto *categoryAxis = new QBarCategoryAxis;
        // Bars lying across are laid out from the bottom up: given in the other order, they read
        // from the top down, as the table does.
        QStringList axisCategories = categories;
        if (horizontal)
            std::reverse(axisCategories.begin(), axisCategories.end());
        categoryAxis->append(axisCategories);
        auto *valueAxis = new QValueAxis;
        // Counts are whole numbers: small ones get a tick each, larger ones round steps.
        valueAxis->setRange(0, std::max(1, maximum));
        valueAxis->setLabelFormat(QStringLiteral("%d"));
        if (maximum <= 10)
            valueAxis->setTickCount(std::max(1, maximum) + 1);
        else
            valueAxis->applyNiceNumbers();
        chart->addAxis(categoryAxis, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
        chart->addAxis(valueAxis, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
        series->attachAxis(categoryAxis);
        series->attachAxis(valueAxis);
    };
    switch (settings.diagramType) {
    case DiagramType::Bar:
    case DiagramType::Column: {
        const bool horizontal = settings.diagramType == DiagramType::Bar;
        auto *set = new QBarSet(seriesName);
        for (qsizetype i = 0; i < shown.size(); ++i)
            *set << shown.at(horizontal ? shown.size() - 1 - i : i).count;
        QAbstractBarSeries *series = horizontal ? static_cast<QAbstractBarSeries *>(new QHorizontalBarSeries)
                                                : static_cast<QAbstractBarSeries *>(new QBarSeries);
        series->append(set);
        chart->addSeries(series);
        axes(series, horizontal);
        break;
    }
    case DiagramType::Area:
    case DiagramType::Line: {
        auto *line = new QLineSeries;
        line->setName(seriesName);
        // Each point sits at its row's position 0, 1, 2 …, which the category axis labels with
        // that row's value.
        for (int i = 0; i < shown.size(); ++i)
            line->append(i, shown.at(i).count);
        QAbstractSeries *series = line;
        if (settings.diagramType == DiagramType::Area) {
            auto *area = new QAreaSeries(line);
            area->setName(seriesName);
            series = area;
        }
        chart->addSeries(series);
        axes(series, false);
        break;
    }
    case DiagramType::Pie: {
        auto *series = new QPieSeries;
        series->setName(seriesName);
        for (const StatisticRow &row : shown)
            series->append(QStringLiteral("%1 (%2)").arg(row.value).arg(row.count), row.count);
        // Each slice label names the value and its count; above 25 slices the labels are hidden
        // and the legend names the slices.
        series->setLabelsVisible(shown.size() <= 25);
        chart->addSeries(series);
        break;
    }
    }
    // Only the pie gets a legend; the other types carry a single series.
    chart->legend()->setVisible(settings.diagramType == DiagramType::Pie);
    QChart *old = m_chartView->chart();
    // QChartView::setChart releases the previous chart instead of deleting it, so it is deleted
    // here, after the view already holds the new one.
    m_chartView->setChart(chart);
    delete old;
    // A new chart comes with default colours, so the palette is applied again on every redraw.
    applyColours();
}

void TStatistics_frm::applyColours()
{
    // The chart takes the main window's panel and font colours, as the rest of the form does.
    QChart *chart = m_chartView->chart();
    const QPalette colours = palette();
    chart->setBackgroundBrush(colours.window());
    chart->setTitleBrush(colours.windowText());
    chart->legend()->setLabelColor(colours.windowText().color());
    // Axis labels take the text colour; axis and grid lines take the palette's mid tone.
    for (QAbstractAxis *axis : chart->axes()) {
        axis->setLabelsColor(colours.windowText().color());
        axis->setLinePenColor(colours.mid().color());
        axis->setGridLineColor(colours.mid().color());
    }
    for (QAbstractSeries *series : chart->series()) {
        // Each pie slice holds its own label colour, so the slices are coloured one by one.
        if (auto *pie = qobject_cast<QPieSeries *>(series)) {
            for (QPieSlice *slice : pie->slices())
                slice->setLabelColor(colours.windowText().color());
        }
    }
    // The view is filled as well, so its area around the chart matches the chart's background.
    m_chartView->setBackgroundBrush(colours.window());
}

void TStatistics_frm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A palette change recolours the current chart; the check keeps a change that arrives before
    // build has made the view from reaching applyColours.
    if (event->type() == QEvent::PaletteChange && m_chartView)
        applyColours();
}

void TStatistics_frm::saveState()
{
    // Closing and destruction both call this; the flag makes the second call do nothing.
    if (m_saved)
        return;
    m_saved = true;
    SetDiagramType();
    StoreColumnLayout(m_grid->horizontalHeader(), GridSection);
    // The statistic shown now becomes the one the constructor opens next time.
    WriteDefaultStatistic(FCurrentStat);
}

void TStatistics_frm::closeEvent(QCloseEvent *event)
{
    saveState();
    QWidget::closeEvent(event);
}
