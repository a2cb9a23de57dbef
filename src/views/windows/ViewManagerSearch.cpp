/*
 * Drives the search controls of the view manager: the typed-text box, the quick filter bar and the
 * query bar each become a select line plus conditions, which openSearch writes into the browse
 * query's SQL before reopening it. A single-shot timer delays searches while the user types.
 * m_useAdvancedFind decides whether its timeout runs the query bar search or the instant search.
 * m_performInstantSearch records whether the box text still needs searching, and that also decides
 * whether the box's trailing button searches or clears. createSearchBars creates the timer, the
 * trailing button and both bars, so it has to run before any other method here touches them; the
 * two bars are kept from being shown together.
 */
#include "views/windows/ViewManager.h"

#include "core/GlobalFunctions.h"
#include "core/OptionTable.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "database/DM1_u.h"
#include "database/FbError.h"
#include "database/records/ExistingEntries.h"
#include "views/BrowseQuery.h"
#include "views/CalculatedFields.h"
#include "views/FilterRows.h"
#include "views/ViewHost.h"
#include "views/ViewProxyModels.h"
#include "views/windows/SearchBar.h"

#include <QAction>
#include <QBoxLayout>
#include <QLineEdit>
#include <QStyle>
#include <QTimer>

namespace {

// The pause after the last keystroke before a search runs by itself; each keystroke stops and
// restarts the single-shot timer, so only the final pause counts.
constexpr int kTypingDelayMs = 750;
// Passed to GetText for the message shown when a query bar search gives no list.
constexpr int kTextSearchFailed = 295;

// Read on every search, so a change of the option applies to the next search without rebuilding
// anything.
bool accentInsensitive()
{
    return ReadOptionBool(Option::AccentInsensitivity);
}

} // namespace

void TViewManager_frm::createSearchBars(QBoxLayout *layout)
{
    m_timerInstantSearch = new QTimer(this);
    m_timerInstantSearch->setSingleShot(true);
    m_timerInstantSearch->setInterval(kTypingDelayMs);
    // The timeout runs whichever search the last edit chose, as startTypingTimer set
    // m_useAdvancedFind.
    connect(m_timerInstantSearch, &QTimer::timeout, this, [this] {
        if (m_useAdvancedFind)
            AdvFindSearchButtonClick();
        else
            InstantSearch();
    });

    // The built-in clear button is off because the trailing action below both searches and clears,
    // as showSearchButton decides.
    m_instantSearch->setClearButtonEnabled(false);
    m_instantSearchButton = m_instantSearch->addAction(QIcon(), QLineEdit::TrailingPosition);
    m_instantSearchButton->setObjectName(QStringLiteral("InstantSearchButton"));
    connect(m_instantSearchButton, &QAction::triggered, this, &TViewManager_frm::InstantSearchButtonClick);
    // Return searches at once: the pending timer is dropped and the flag forces a search even when
    // this text was already searched.
    connect(m_instantSearch, &QLineEdit::returnPressed, this, [this] {
        m_timerInstantSearch->stop();
        m_useAdvancedFind = false;
        m_performInstantSearch = true;
        InstantSearch();
    });
    // textEdited comes only from user edits, so the clear() in ClearSearchObjects schedules no
    // search.
    connect(m_instantSearch, &QLineEdit::textEdited, this, [this] { startTypingTimer(false); });
    showSearchButton();

    m_quickFilterBar = new TQuickFilterBar(this);
    // cmd_ShowAllClick treats the key "*" as show all and any other key as a quick filter.
    connect(m_quickFilterBar, &TQuickFilterBar::keyChosen, this, &TViewManager_frm::cmd_ShowAllClick);
    m_queryBar = new TQueryBar(this);
    connect(m_queryBar, &TQueryBar::searchRequested, this, [this] {
        m_timerInstantSearch->stop();
        AdvFindSearchButtonClick();
    });
    connect(m_queryBar, &TQueryBar::typed, this, [this] { startTypingTimer(true); });
    connect(m_queryBar, &TQueryBar::closeRequested, this, [this] {
        if (queryBarCloseRequested)
            queryBarCloseRequested();
        else
            setQueryBuilderVisible(false);
    });
    connect(m_queryBar, &TQueryBar::focusChanged, this, [this](bool focused) {
        if (searchBoxFocusChanged)
            searchBoxFocusChanged(focused);
    });
    layout->addWidget(m_quickFilterBar);
    layout->addWidget(m_queryBar);
    // The query bar wins when both were stored as shown.
    setQuickFilterVisible(m_quickFilterVisible && !m_queryBuilderVisible);
    // Showing the query bar also moves the focus to its first edit.
    setQueryBuilderVisible(m_queryBuilderVisible);
}

// queryBar tells which control was typed into. For the box, the text is marked unsearched and the
// button turns back to searching even when auto search is off, so the user can still press it. The
// timer starts only without a host or when the host allows auto search.
void TViewManager_frm::startTypingTimer(bool queryBar)
{
    m_timerInstantSearch->stop();
    m_useAdvancedFind = queryBar;
    if (!queryBar) {
        m_performInstantSearch = true;
        showSearchButton();
    }
    if (!m_host || m_host->useAutoSearch()) {
        m_performInstantSearch = true;
        m_timerInstantSearch->start();
    }
}

void TViewManager_frm::showSearchButton()
{
    // After a search the button clears the box; otherwise it searches.
    const bool clears = !m_performInstantSearch && !m_instantSearch->text().isEmpty();
    // Icon and tooltip are set only when the state changes; for example, after a search for
    // "alien" the flag is false and the text is not empty, so the button clears, and editing the
    // text flips it back.
    if (m_searchButtonClears == int(clears))
        return;
    m_searchButtonClears = int(clears);
    m_instantSearchButton->setIcon(
        style()->standardIcon(clears ? QStyle::SP_LineEditClearButton : QStyle::SP_FileDialogContentsView));
    m_instantSearchButton->setToolTip(clears ? GetText(Txt::ClearSearch) : GetText(354));
}

// With the flag set and the box empty, the button returns to its search state.
void TViewManager_frm::ClearSearchObjects()
{
    m_timerInstantSearch->stop();
    m_instantSearch->clear();
    m_performInstantSearch = true;
    showSearchButton();
}

// Returns false without touching the SQL when there is no query or no focused grid widget. A
// database error is caught, its message goes to rejected when one is given, and the result is
// false; the grid refresh and the count update run either way.
bool TViewManager_frm::openSearch(const QString &selectLine, const QStringList &conditions, QString *rejected)
{
    BrowseQuery *query = m_dataControllerInUse;
    GridView *g = focusedGrid();
    if (!query || !g || !g->widget)
        return false;
    RebuildSearchSql(query->SQL, selectLine, conditions);
    bool opened = true;
    try {
        query->Open();
    } catch (const FbError &e) {
        opened = false;
        if (rejected)
            *rejected = e.message();
    }
    showSortedRecords(*g);
    m_lastSelectedCount = -1;
    UpdateRecordCount();
    // The window does not wait for the count: until it arrives the rows read so far are named.
    if (opened && m_host)
        m_host->setRecordCountText(GetTextWithArg(
            Txt::RecordsFound, query->RecordCountKnown() ? CountOfKind(query->RecordCount(), query->viewKind())
                                                         : AtLeastCountOfKind(query->rowCount(), query->viewKind())));
    // Emitted after the reopen, because the focused record may now be a different one.
    emit focusedRecordChanged(m_kind, focusedKey());
    return opened;
}

void TViewManager_frm::InstantSearch()
{
    m_timerInstantSearch->stop();
    // An already searched text is not searched again, so a timer firing after Return does nothing.
    if (!m_performInstantSearch || !m_dataControllerInUse)
        return;
    m_performInstantSearch = false;
    showSearchButton();
    const QString text = m_instantSearch->text();
    ShowWait(GetText(55));
    {
        // The busy cursor ends with this block, before the wait message is hidden.
        BusyCursor busy;
        // A failing search leaves the list as the engine left it: nothing to tell.
        openSearch(BaseSelectLine(m_kind),
                   InstantSearchConditions(m_kind, text, accentInsensitive(), &DM1().MainConnection), nullptr);
    }
    HideWait();
}

// The button searches while text is pending; otherwise it clears the box and shows every record.
void TViewManager_frm::InstantSearchButtonClick()
{
    if (m_performInstantSearch) {
        InstantSearch();
        return;
    }
    ClearSearchObjects();
    cmd_ShowAllClick(QStringLiteral("*"));
}

void TViewManager_frm::cmd_ShowAllClick(const QString &key)
{
    if (!m_dataControllerInUse)
        return;
    BusyCursor busy;
    ClearSearchObjects();
    m_findPanel->clear();
    const bool all = key == QLatin1String("*");
    // "*" means all records; with a user view selected, ChangeView reloads that view instead of
    // running a plain select.
    if (all && !m_viewUserViewName.isEmpty()) {
        ChangeView();
        return;
    }
    if (all)
        ShowWait(GetText(55));
    openSearch(BaseSelectLine(m_kind), QuickFilterConditions(m_kind, key, accentInsensitive()), nullptr);
    focusGrid();
    if (all)
        HideWait();
}

void TViewManager_frm::AdvFindSearchButtonClick()
{
    m_timerInstantSearch->stop();
    if (!m_dataControllerInUse)
        return;
    QList<QueryBarEntry> entries;
    const QStringList captions = m_queryBar->captions();
    const QStringList texts = m_queryBar->texts();
    // texts must have at least as many entries as captions, since they are paired by index.
    for (int i = 0; i < captions.size(); ++i)
        entries.append({captions.at(i), texts.at(i)});
    // An empty query bar shows every record instead of searching with no conditions.
    if (QueryBarBlank(entries)) {
        cmd_ShowAllClick(QStringLiteral("*"));
        return;
    }
    m_performInstantSearch = false;
    QStringList conditions;
    QString refusal;
    bool opened = false;
    ShowWait(GetText(55));
    {
        BusyCursor busy;
        // Either a refusal here or a failing open leaves opened false: the fixed message appears
        // and every record is shown again.
        if (QueryBarConditions(m_kind, entries, accentInsensitive(), &conditions, &refusal, &DM1().MainConnection))
            opened = openSearch(BaseSelectLine(m_kind), conditions, &refusal);
    }
    HideWait();
    if (!opened) {
        userInterface().showMessage(MessageKind::Information, GetText(kTextSearchFailed), MessageButtons::Ok);
        cmd_ShowAllClick(QStringLiteral("*"));
    }
}

void TViewManager_frm::FindAll(FindAllSearch search)
{
    BrowseQuery *query = m_dataControllerInUse;
    const int row = focusedRow();
    // These four searches need no focused record; every other search returns when no row has the
    // focus.
    const bool needsRecord = search != FindAllSearch::FailedAutoUpdate && search != FindAllSearch::WithImdb &&
                             search != FindAllSearch::WithoutImdb && search != FindAllSearch::Duplicates;
    if (!query || (needsRecord && row < 0))
        return;
    QList<double> sameTitleAndYear;
    // Duplicates first reads the ids of the movies that share a title and a year; a database error
    // is shown and the search is dropped.
    if (search == FindAllSearch::Duplicates) {
        try {
            BusyCursor busy;
            sameTitleAndYear = MoviesSharingTitleAndYear(DM1().MainConnection);
        } catch (const FbError &e) {
            ShowErrorBox(QString(), QString(), e.message());
            return;
        }
    }
    const std::optional<QString> select = FindAllSelectLine(
        search, m_kind, [&](const QString &field) { return row < 0 ? QVariant() : query->fieldValue(row, field); },
        QString(), sameTitleAndYear);
    // No select line means there is nothing to search for.
    if (select)
        runSearch(*select, {});
}

void TViewManager_frm::FindAllSeries(const QString &seriesName)
{
    BrowseQuery *query = m_dataControllerInUse;
    if (!query)
        return;
    const std::optional<QString> select = FindAllSelectLine(
        FindAllSearch::SameSeries, m_kind, [](const QString &) { return QVariant(); }, seriesName);
    if (select)
        runSearch(*select, {});
}

void TViewManager_frm::focusInstantSearch()
{
    // The find panel takes the focus when the box is hidden.
    QLineEdit *box = m_instantSearch->isVisible() ? m_instantSearch : m_findPanel;
    box->setFocus();
    box->selectAll();
}

void TViewManager_frm::setQuickFilterVisible(bool visible)
{
    m_quickFilterVisible = visible;
    // Showing one bar hides the other and clears its flag; hiding a bar never shows the other one.
    if (visible && m_queryBuilderVisible) {
        m_queryBuilderVisible = false;
        m_queryBar->hide();
    }
    m_quickFilterBar->setVisible(visible);
}

void TViewManager_frm::setQueryBuilderVisible(bool visible)
{
    m_queryBuilderVisible = visible;
    if (visible && m_quickFilterVisible) {
        m_quickFilterVisible = false;
        m_quickFilterBar->hide();
    }
    m_queryBar->setVisible(visible);
    if (visible)
        m_queryBar->edit(0)->setFocus();
}
