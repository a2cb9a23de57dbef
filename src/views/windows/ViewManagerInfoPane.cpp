/*
 * Places the grid stack and the info pane side by side in a horizontal splitter and restores the
 * pane's visibility and section heights from the "VM" settings. A pane width is kept for persons
 * and another for every other kind, updated as the splitter is dragged and reapplied when the pane
 * is shown. The pane follows focusedRecordChanged; its requests go to the view's open and search
 * commands, and editing, playing and downloading go through hooks. Each search runs the kind's
 * base select with one condition, under a wait message and a busy cursor.
 */
#include "views/windows/ViewManager.h"

#include "core/GlobalFunctions.h"
#include "core/UserInterface.h"
#include "database/DM1_u.h"
#include "online/PersonDownload.h"
#include "views/InfoPane.h"
#include "views/ViewHost.h"
#include "views/windows/InfoPane.h"

#include <QSplitter>
#include <QStackedWidget>

// The info pane beside the grid: its place, size and visibility (the "VM" settings), what it is
// told of the focus, and the view's side of its links and menus.

namespace {

const QString kVm = QStringLiteral("VM");
// Node number that FindMoviesWithPerson compares against m_node.
constexpr int kMoviesNode = 1;

} // namespace

void TViewManager_frm::createInfoPane()
{
    m_paneSplitter = new QSplitter(Qt::Horizontal, this);
    m_paneSplitter->setObjectName(QStringLiteral("InfoPaneSplitter"));
    m_paneSplitter->setChildrenCollapsible(false);
    m_infoPane = new TInfoPane_frm(m_paneSplitter);
    // Adding m_stack moves the grid stack into the splitter, on the left of the pane.
    m_paneSplitter->addWidget(m_stack);
    m_paneSplitter->addWidget(m_infoPane);
    // Only the grid side grows when the splitter is resized.
    m_paneSplitter->setStretchFactor(0, 1);
    m_paneSplitter->setStretchFactor(1, 0);

    m_movieInfoBarVisible = ReadSettingBoolLenient(QStringLiteral("MovieInfoBar Visible"), kVm, true);
    // 0: no width chosen yet, the pane takes its default width.
    m_movieInfoBarWidth = ReadSettingIntegerLenient(QStringLiteral("MovieInfoBarWidth"), kVm, 0);
    m_personInfoBarWidth = ReadSettingIntegerLenient(QStringLiteral("PersonInfoBarWidth"), kVm, 0);
    InfoPaneSizes sizes;
    sizes.movieHeaderHeight = ReadSettingIntegerLenient(QStringLiteral("MovieInfoBarHeight"), kVm, 185);
    sizes.personBioHeight = ReadSettingIntegerLenient(QStringLiteral("PersonBioHeight"), kVm, 195);
    sizes.movieListHeight = ReadSettingIntegerLenient(QStringLiteral("MIBMovieListHeight"), kVm, 66);
    m_infoPane->setSizes(sizes);
    m_infoPane->setVisible(m_movieInfoBarVisible);

    // A drag stores the pane's width under the current kind; a zero width is ignored.
    connect(m_paneSplitter, &QSplitter::splitterMoved, this, [this] {
        const int width = m_paneSplitter->sizes().value(1);
        if (width <= 0)
            return;
        if (m_kind == ViewKind::Persons)
            m_personInfoBarWidth = width;
        else
            m_movieInfoBarWidth = width;
    });
    connect(this, &TViewManager_frm::focusedRecordChanged, m_infoPane, &TInfoPane_frm::recordFocused);

    connect(m_infoPane, &TInfoPane_frm::openEntryRequested, this, &TViewManager_frm::openEntry);
    connect(m_infoPane, &TInfoPane_frm::imdbPageRequested, this, &TViewManager_frm::openImdbPage);
    connect(m_infoPane, &TInfoPane_frm::reviewPageRequested, this, &TViewManager_frm::openReviewPage);
    connect(m_infoPane, &TInfoPane_frm::groupSearchRequested, this, [this] { FindAll(FindAllSearch::SameGroup); });
    connect(m_infoPane, &TInfoPane_frm::seriesSearchRequested, this, &TViewManager_frm::FindAllSeries);
    connect(m_infoPane, &TInfoPane_frm::birthYearSearchRequested, this, &TViewManager_frm::FindPersonsBornIn);
    connect(m_infoPane, &TInfoPane_frm::moviesWithPersonRequested, this, &TViewManager_frm::FindMoviesWithPerson);
    connect(m_infoPane, &TInfoPane_frm::personsOfMovieRequested, this, &TViewManager_frm::FindPersonsOfMovie);
    connect(m_infoPane, &TInfoPane_frm::movieFolderRequested, this, &TViewManager_frm::openContainingFolder);
    // The editors are the window's; the pane reaches them through the view's hooks.
    m_infoPane->editPerson = [this](double personId) { return editPerson && editPerson(personId); };
    m_infoPane->editMedia = [this](double mediaId) { return editMedia && editMedia(mediaId); };
    m_infoPane->playMovie = [this](double movieId) {
        if (playMovie)
            playMovie(movieId);
    };
    // Without the data module the download hook reports false.
    m_infoPane->downloadPersonInfo = [](const QList<double> &personIds) {
        return HasDM1() && DownloadPersonsInfo(DM1().MainConnection, personIds);
    };
}

// A chosen width is held to at least 100 pixels; a width of 0 means the default width is used. The
// splitter is treated as at least 200 pixels wider than the pane, and the grid gets the rest less
// the handle. Example: a chosen width of 50 in a 600-pixel splitter with a 5-pixel handle gives
// 100, so the sizes are 495 and 100.
void TViewManager_frm::applyInfoPaneWidth()
{
    const int chosen = m_kind == ViewKind::Persons ? m_personInfoBarWidth : m_movieInfoBarWidth;
    const int width = chosen > 0 ? std::max(100, chosen) : DefaultInfoPaneWidth(m_paneSplitter->width());
    const int total = std::max(m_paneSplitter->width(), width + 200);
    m_paneSplitter->setSizes({total - width - m_paneSplitter->handleWidth(), width});
}

void TViewManager_frm::setInfoPaneVisible(bool visible)
{
    m_movieInfoBarVisible = visible;
    // Shown, the pane reads the focused record at once.
    m_infoPane->setVisible(visible);
    if (visible)
        applyInfoPaneWidth();
}

void TViewManager_frm::setCoverArtMenu(QMenu *menu)
{
    m_infoPane->setCoverArtMenu(menu);
}

void TViewManager_frm::runSearch(const QString &selectLine, const QStringList &conditions)
{
    ShowWait(GetText(55));
    {
        // The busy cursor covers only openSearch and ends before the wait message is hidden.
        BusyCursor busy;
        openSearch(selectLine, conditions, nullptr);
    }
    HideWait();
}

void TViewManager_frm::FindMoviesWithPerson(double personId)
{
    if (personId < 0)
        return;
    // The movies view is the window's to open, as when its node is chosen.
    if (m_node != kMoviesNode && m_host)
        m_host->selectMoviesNode();
    // If the view is still not on movies after the node is chosen, nothing is searched.
    if (m_kind != ViewKind::Movies || !m_dataControllerInUse)
        return;
    runSearch(BaseSelectLine(ViewKind::Movies), {MoviesWithPersonCondition(personId)});
}

void TViewManager_frm::FindPersonsOfMovie(double movieId)
{
    if (movieId < 0 || m_kind != ViewKind::Persons || !m_dataControllerInUse)
        return;
    runSearch(BaseSelectLine(ViewKind::Persons), {PersonsOfMovieCondition(movieId)});
}

void TViewManager_frm::FindPersonsBornIn(const QString &birthYear)
{
    if (birthYear.isEmpty() || m_kind != ViewKind::Persons || !m_dataControllerInUse)
        return;
    runSearch(BaseSelectLine(ViewKind::Persons), {BirthYearCondition(birthYear)});
}
