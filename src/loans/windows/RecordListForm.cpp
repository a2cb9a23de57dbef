/*
 * Builds the shared list form: a horizontal splitter with the layout buttons and the grids in a
 * left column and a scrollable information bar on the right. Grid signals for focus, selection and
 * activation come back through this base, which updates the record count and the empty-list text
 * and emits commandStateChanged. Derived forms fill the pure virtuals and the information bar.
 * They must then call restoreListSettings, because the bar's width is measured from its contents.
 */
#include "loans/windows/RecordListForm.h"

#include "core/GlobalFunctions.h"
#include "core/OptionTable.h"
#include "loans/RecordList.h"
#include "loans/windows/ListWindow.h"
#include "views/CalculatedFields.h"
#include "views/ViewHost.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>

// Members initialise in declaration order, so m_model exists before m_grids is given it.
TRecordListForm::TRecordListForm(ViewHost *host, const QStringList &fields, const TRecordGrids::Config &config,
                                 const QString &initTypeSection, CountNouns nouns, QWidget *parent)
    : QWidget(parent)
    , m_host(host)
    , m_initTypeSection(initTypeSection)
    , m_nouns(nouns)
    , m_model(new RecordListModel(fields, this))
    , m_grids(new TRecordGrids(m_model, config, this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(splitter);

    auto *left = new QWidget(splitter);
    m_listLayout = new QVBoxLayout(left);
    m_listLayout->setContentsMargins(4, 4, 0, 4);
    // MakeLayoutButtons fills m_layoutButtons. A click passes that button's view type to
    // setViewType.
    m_listLayout->addWidget(MakeLayoutButtons(left, m_layoutButtons, [this](int type) { setViewType(type); }));
    m_listLayout->addWidget(m_grids, 1);
    // The grids were created with the form as parent; this moves them under the left column.
    m_grids->setParent(left);

    // The bar scrolls rather than making the main window taller than a small screen.
    m_barScroll = new QScrollArea(splitter);
    m_barScroll->setFrameShape(QFrame::NoFrame);
    m_barScroll->setWidgetResizable(true);
    m_barScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_bar = new QWidget(m_barScroll);
    m_bar->setObjectName(QStringLiteral("InformationBar"));
    m_barScroll->setWidget(m_bar);
    splitter->addWidget(left);
    splitter->addWidget(m_barScroll);
    // On resize, extra width goes to the grids while the bar keeps its width. The starting split
    // is 700 to 240.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    splitter->setSizes({700, 240});

    connect(m_grids, &TRecordGrids::focusedRowChanged, this, [this] {
        focusedRecordChanged();
        updateRecordCount();
        // Some commands follow the focused record (the wish list's trailer).
        emit commandStateChanged();
    });
    connect(m_grids, &TRecordGrids::selectionCountChanged, this, [this] {
        updateRecordCount();
        emit commandStateChanged();
    });
    connect(m_grids, &TRecordGrids::rowActivated, this, [this] { recordActivated(); });
}

// Call this only after the bar is filled: its minimum width comes from the bar's size hint plus
// the vertical scroll bar's width. The layout choice is applied last, so it acts on the restored
// grids.
void TRecordListForm::restoreListSettings()
{
    // Narrower than its buttons the bar would cut them, as it scrolls only up and down.
    m_barScroll->setMinimumWidth(m_bar->minimumSizeHint().width() +
                                 m_barScroll->verticalScrollBar()->sizeHint().width());
    m_grids->restoreLayouts();
    ApplyListOptions(m_grids);
    setViewType(StoredLayout(m_initTypeSection));
}

void TRecordListForm::storeListSettings() const
{
    // Stores the layout number under the "InitType" key of the derived form's section.
    WriteSettingInteger(QStringLiteral("InitType"), m_initTypeSection, viewType());
    m_grids->saveLayouts();
}

int TRecordListForm::viewType() const
{
    return m_grids->viewType();
}

void TRecordListForm::setViewType(int viewType)
{
    m_grids->setViewType(viewType);
    // The buttons follow the grids' own view type rather than the argument, so they show the
    // layout the grids actually took.
    CheckLayoutButton(m_layoutButtons, m_grids->viewType());
    emit commandStateChanged();
}

void TRecordListForm::updateRecordCount()
{
    updateEmptyGuidance();
    // m_host may be null, and then no count is shown. For example, 12 shown and 3 selected give
    // RecordCountText(12, 3, m_nouns).
    if (m_host)
        m_host->setRecordCountText(
            RecordCountText(m_grids->shownCount(), int(m_grids->selectedRows().size()), m_nouns));
}

// Chooses between no text, a no-match text and the form's own empty text. For example, 5 records
// in the model but none shown by the find panel give the no-match title and hint.
void TRecordListForm::updateEmptyGuidance()
{
    if (m_grids->shownCount() > 0) {
        m_grids->setEmptyGuidance(std::nullopt);
        return;
    }
    // Records the grids' find panel hides, or the form's filter, narrow the list.
    const EmptyViewText text = m_model->recordCount() > 0 || listNarrowed()
                                   ? EmptyViewText{GetText(Txt::NoMatchTitle), GetText(Txt::NoMatchHint)}
                                   : emptyListText();
    m_grids->setEmptyGuidance(text);
}

void TRecordListForm::showFindPanel()
{
    m_grids->showFindPanel();
}

void TRecordListForm::setColumnLines(bool on)
{
    WriteOptionBool(Option::ColumnLines, on);
    m_grids->setColumnLines(on);
}

void TRecordListForm::customizeColumns()
{
    // Switches to view type 1, the list, before customising its columns.
    setViewType(1);
    m_grids->customizeColumns();
}
