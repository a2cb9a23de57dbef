#pragma once

#include "reports/ImageExport.h"
#include "views/BrowseQuery.h"
#include "views/BrowseSql.h"
#include "views/FilterRows.h"
#include "views/Search.h"
#include "views/ViewFields.h"
#include "views/ViewTargets.h"

#include <QDate>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <array>
#include <functional>

struct AutoUpdateTarget;
struct CoverRecord;
struct FilterRowSet;
class GroupProxyModel;
class QAction;
class QSplitter;
class QTimer;
class TInfoPane_frm;
class TQueryBar;
class TQuickFilterBar;
class QAbstractItemView;
class QBoxLayout;
class QItemSelection;
class QLineEdit;
class QListView;
class QMenu;
class QAbstractButton;
class QLabel;
class QStackedWidget;
class QTableView;
class QToolButton;
class TCardDelegate;
class TCheckBoxHeader;
class TListCellDelegate;
class ViewHost;
class ViewSortFilterProxy;

// The view manager: the form the main window embeds to browse the collection as movies, media or
// persons, each in a list, thumbnail or card layout (nine grid views, one per kind and layout).
// Only the grid view in use is bound to its browse query; the two other queries are closed.
//
// The class is defined in several files: ViewManager.cpp (opening views, settings, refreshing),
// ViewManagerGrid.cpp (the grid views, their layouts and which records they show),
// ViewManagerCommands.cpp (the commands on the view's records), ViewManagerSort.cpp (sorting) and
// ViewManagerAdvancedFind.cpp (narrowing the view to a filter-row set). Searching lives in
// ViewManagerSearch.cpp, the info pane beside the grid in ViewManagerInfoPane.cpp.
class TViewManager_frm : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "browsing.html")
public:
    explicit TViewManager_frm(ViewHost *host, QWidget *parent = nullptr);
    ~TViewManager_frm() override;

    // The kind and the layout (1 list, 2 thumbnails, 3 cards) that the next ChangeView opens and
    // the open view shows. ViewCurrentTable is the kind's stored number (10, 20, 30); any other
    // number sets movies.
    ViewKind viewKind() const { return m_kind; }
    int ViewCurrentTable() const { return int(m_kind); }
    void setViewCurrentTable(int viewTable);
    int ViewCurrentType() const { return m_viewCurrentType; }
    void setViewCurrentType(int viewType);
    // The caption of the open user view; empty for the built-in views.
    QString ViewUserViewName() const { return m_viewUserViewName; }
    void setViewUserViewName(const QString &name) { m_viewUserViewName = name; }
    // The browse query of the open view: "the current view's query" of every searching Part.
    BrowseQuery *DataControllerInUse() const { return m_dataControllerInUse; }

    // Opens the view of a tree node (absolute index, caption); without arguments the node last
    // opened. Nodes above 8 are user views.
    void ChangeView(int node, const QString &caption);
    void ChangeView();
    // For a user-view node hands over to the user-view loader; otherwise clears ViewUserViewName.
    void LoadCurrentView(int node, const QString &caption);
    void MoviesView();
    void MediaView();
    void PersonView();

    // The data mode of the movie and media queries from the host (optimized or not).
    void InitGridModeSettings();
    // "OddRowColor", "CheckboxMultiselect" and "ColumnLines" on every grid view.
    void InitViewSettings();
    // Marks the layout button of ViewCurrentType.
    void InitViewTypeButton();
    // Applies a thumbnail size (clamped to 1..25) to the three thumbnail layouts and stores it in
    // the collection, rendering the covers again when it crosses 13/14.
    void UpdateThumbnailHeight(int ThumbnailHeight);
    // Applies a thumbnail size without storing it (at start and after a database switch).
    void ApplyThumbnailSize(int size);
    int thumbnailSize() const { return m_thumbnailSize; }
    // The "Small", "Medium" and "Large" commands (5, 12, 24): close the queries, apply and store
    // the size and open the view again.
    void ThumbnailSizeCommand(int size);

    // Reads the open view again after a change to the database and keeps the focused record.
    void RefreshViewDatasets();
    // The MOVIE_ID of the focused record (in the media view the movie chosen in the info pane's
    // movie list); -1 when there is none.
    double GetSelectedMovieID();

    // Stores the focused grid view's layout (built-in views: settings; user views: the
    // user-view hook) and the layout type of the kind.
    void SaveCurrentView();
    // Stores the "VM" settings.
    void SaveToRegistry();
    // The layout buttons: saves the view, takes the layout and opens it.
    void SwitchLayout(int viewType);
    // The "Column Lines" command: switches the lines at once and stores the setting.
    void SetColumnLines(bool on);
    bool columnLines() const { return m_columnLines; }
    // Groups the list layout by a field (empty: no grouping). In-memory, so normal mode only.
    void GroupBy(const QString &field);
    // The column and card-row chooser of the focused grid view.
    void CustomizeColumns();
    // The "Sort" command: the sort dialog over the fields of the kind; OK sorts the view.
    void SortCommand();
    // Sorts the open view by an order line through SQL; the list layout drops its in-memory sort.
    // The engine's rejection is shown to the user; false then, and the view stays closed.
    bool ApplySortOrder(const QString &orderLine);
    // The "Advanced Find" command: the dialog on the filter-row set of the kind shown; Find Now
    // narrows the view to the set.
    void FilterView();
    // Narrows the open view to a filter-row set in caption form, keeping its order line. A row that
    // cannot be searched is named to the user before any SQL runs, and the view stays as it was;
    // SQL the engine rejects is reported, and the view then shows all its records. False for both.
    bool applyAdvancedFind(const FilterRowSet &captions);
    // Shows the record count of the open view in the host's first status panel.
    void UpdateRecordCount();
    void updateEmptyGuidance(int count);
    // A search, a filter or the find panel shows part of the kind.
    bool viewNarrowed() const;
    // The last line of the open query's SQL (its order line), as stored under "Sort\Default".
    QString LastSqlLine() const;
    // Closes the form's state: order line, layouts, settings, then the browse queries. Runs once;
    // the destructor runs it when the window did not.
    void CloseForm();

    // The grid view in use and its records.
    QAbstractItemView *focusedGridView() const;
    QString focusedGridViewName() const;
    // The browse-query rows of the selected records, and of the focused one (-1 for none).
    QList<int> selectedRows() const;
    int focusedRow() const;
    double focusedKey() const;
    // Focuses the record with the key; false when the view has none.
    bool locateRecord(double key);
    // Focuses an entry of a movies or media view by its medium and movie; false when the view does
    // not show it.
    bool locateEntry(double mediaId, double movieId);
    void focusGrid();
    // The find panel (normal mode) and the instant-search box (optimized mode).
    QLineEdit *findPanel() const { return m_findPanel; }
    QLineEdit *instantSearchBox() const { return m_instantSearch; }
    // The layout a grid view would show now (its stored or first-use layout, as adjusted).
    GridLayout gridLayout(const QString &gridViewName);

    // Hooks of the Parts that build on the views. The user-view loader prepares kind, layout and
    // SQL of a user view (calling ApplyUserViewLayout with its layout text) and returns false when
    // the view was not found; the store hook writes a user view's layout text.
    std::function<bool(TViewManager_frm &, const QString &caption)> userViewLoader;
    std::function<void(const QString &layoutText)> storeUserViewLayout;
    // A layout switch while a user view is open: the user view takes its layout of that type.
    std::function<void(int viewType)> userViewLayoutSwitch;
    // The layout a user view brings; applied to its grid view instead of the stored one.
    void ApplyUserViewLayout(const QString &layoutText);

    // What the command rules read of the open view.
    bool viewHasRows() const;
    // The focused record's medium is lent (movies and media views).
    bool focusedOnLoan() const;
    int selectedCount() const { return int(selectedRows().size()); }

    // The commands carried out on the view's records; each does nothing in an empty view.
    // "Edit", double click and Enter: the editor of the focused entry.
    void openEntry();
    // A double click on a record: plays the movie or opens the entry, as the user chose.
    void doubleClickEntry(ViewKind kind);
    // "New" in the person view: a person made with newPerson; the views are read again when one
    // was saved.
    void addPerson();
    void deleteSelected();
    // "Set Rating": 10 down to 1, 0 for "not rated".
    void setRating(int rating);
    // "today" and "yesterday".
    void SetLastWatched(const QDate &LastWatchedDate);
    void returnLoan();
    void playTrailer();
    void openContainingFolder();
    void openImdbPage();
    // The review site's page of the focused title, found by reviewPageAddress.
    void openReviewPage();
    // The person view's "Download Info": the selected persons' details from their pages, in
    // selection order under the wait window, committed once; the view and its info pane show them.
    void DownloadPersonInfoFromView();
    void copyAssociatedFiles();
    void coverFromClipboard();
    void coverFromFile();
    // Applies a picture file to the selection by the cover rule; a temporary file is deleted
    // afterwards.
    void applyCoverFile(const QString &imageFile, bool temporaryFile);
    void selectAll();
    void exportCoverArt();
    // "Auto-Update Movie Info": the options dialog, then the selected movies completed from their
    // title pages in the download window; in the person view, after a question, the persons' pages.
    void UpdateMovieInfo();
    // "Download Cover Art" for the selected records of the movie or media view.
    void downloadCoverArt();
    // "Random Selection": after the explanatory dialog, the focus goes to one record of those the
    // view shows, chosen at random, and the selection is cleared. An empty view picks nothing.
    void RandomSelection();
    // The context menus of the movie and media views, of the person views and of the search boxes
    // (owned by the window).
    void setContextMenus(QMenu *entries, QMenu *persons, QMenu *searchBox);

    // The movie the trailer, movie file and folder commands act on: the focused movie, in the media
    // view the one chosen in the info pane, in the person view the focused filmography row's.
    double movieInFocus();
    // The media the editor steps through with Open Previous and Open Next: those of every record of
    // the view in the order the grid shows them (its sort, filter and grouping), each once. In the
    // optimized mode also the records not read yet, by their keys alone.
    QList<double> mediaIdsToStepThrough();
    // The media of the selected records in the order they were selected (the focused record's alone
    // when one or none is selected), each once: what "New Loan" lends.
    QList<double> selectedMediaIds();
    // The records the commands visit (RecordLoopRows) with their media, and the focused record
    // (key -1 for none).
    QList<RecordKeys> commandRecords();
    RecordKeys focusedRecordKeys();
    // The movies of the selected records of the movies view in the order they were selected; empty
    // in the other views.
    QList<double> selectedMovieIds();

    // The editors: given the medium (movies and media views) or the person, they return whether
    // they changed anything. Unset: "Edit" does nothing.
    std::function<bool(double mediaId)> editMedia;
    std::function<bool(double personId)> editPerson;
    std::function<bool()> newPerson;
    // A double click on a movie or medium, or on an episode, plays the file when the user chose so
    // in the options; otherwise it opens the entry.
    std::function<void(double movieId)> playMovie;
    // The review site's page address of a zero-padded IMDb id; empty when there is none. Unset:
    // "Visit Rotten Tomatoes Page" only reports a missing IMDb id.
    std::function<QString(const QString &imdbId)> reviewPageAddress;
    // Where addresses and files are opened; the shell unless replaced.
    std::function<bool(const QUrl &)> openAddress;
    // The dialogs of the commands, replaceable so that they can run unattended. The delete dialog
    // gets the question and the "delete files" choice and returns OK; the folder and picture choosers
    // return the chosen path, empty for Cancel; the cover export gets the selection.
    std::function<bool(const QString &question, bool *deleteFiles)> deleteDialog;
    std::function<QString(const QString &title, const QString &startFolder)> chooseFolder;
    std::function<QString(const QString &startFolder)> chooseImageFile;
    std::function<void(const QList<ImageExportItem> &items)> imageExportDialog;
    // The random pick's explanatory dialog (persons: the person view's text); false for Cancel.
    // Unset: the dialog the user can switch off.
    std::function<bool(bool persons)> randomSelectionDialog;
    // The Advanced Find dialog on the set of a kind; true when closed with Find Now.
    std::function<bool(ViewKind kind, FilterRowSet &set)> advancedFindDialog;
    // The automatic update's options dialog (true for OK), the association window for a movie
    // without an IMDb number (true when associated), the cover selection window for a record whose
    // search found several pictures.
    std::function<bool()> autoUpdateOptionsDialog;
    std::function<bool(const AutoUpdateTarget &movie)> associateMovie;
    std::function<void(const CoverRecord &record)> coverSelectDialog;
    // The instant-search box (or the find panel) gained or lost the focus.
    std::function<void(bool focused)> searchBoxFocusChanged;

    // Searching. Each search rebuilds the open query's conditions and keeps its order line.
    // The instant search of the box's text (its button, Enter, the typing timer); the button
    // right after a search empties the box and shows all records instead.
    void InstantSearch();
    void InstantSearchButtonClick();
    // Empties the instant-search box; its next use searches.
    void ClearSearchObjects();
    // The letter bar: a letter, "#" or "*" (show all; a user view gets its own conditions back).
    void cmd_ShowAllClick(const QString &key);
    // The query bar's search: its non-blank fields, or all records when every field is blank.
    void AdvFindSearchButtonClick();
    // The Find All searches from the focused record; the info pane's links call these too.
    void FindAll(FindAllSearch search);
    void FindAllSeries(const QString &seriesName);
    // The "Instant Search" command: the instant-search box in the optimized mode, else the find panel.
    void focusInstantSearch();
    // The letter bar and the query bar; showing one hides the other.
    bool quickFilterVisible() const { return m_quickFilterVisible; }
    bool queryBuilderVisible() const { return m_queryBuilderVisible; }
    void setQuickFilterVisible(bool visible);
    void setQueryBuilderVisible(bool visible);
    TQueryBar *queryBar() const { return m_queryBar; }
    TQuickFilterBar *quickFilterBar() const { return m_quickFilterBar; }

    // The info pane beside the grid ("Movie Info Pane"): shown, it reads the focused record.
    TInfoPane_frm *infoPane() const { return m_infoPane; }
    bool infoPaneVisible() const { return m_movieInfoBarVisible; }
    void setInfoPaneVisible(bool visible);
    // The main window's cover-art menu, for a right click on the pane's cover.
    void setCoverArtMenu(QMenu *menu);
    // The searches the pane starts: the movies of a person (in the movies view, opened first when
    // another view is shown), the persons of a movie, the persons born in a year.
    void FindMoviesWithPerson(double personId);
    void FindPersonsOfMovie(double movieId);
    void FindPersonsBornIn(const QString &birthYear);
    // The query bar's close button: the window's query-bar command.
    std::function<void()> queryBarCloseRequested;

signals:
    // The focused record changed (the info pane follows it); NaN key for none.
    void focusedRecordChanged(ViewKind kind, double key);
    void selectionCountChanged(int count);
    // Double click or Enter on a record: the "open the entry" command.
    void recordActivated(ViewKind kind, double key);
    void recordDoubleClicked(ViewKind kind, double key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct GridView
    {
        QString name;
        ViewKind kind = ViewKind::Movies;
        int viewType = 0;
        QAbstractItemView *widget = nullptr;
        TListCellDelegate *listDelegate = nullptr;
        TCheckBoxHeader *checkBoxes = nullptr;
        QAbstractButton *selectAllBox = nullptr; // the corner above the check boxes
        TCardDelegate *cardDelegate = nullptr;
        GridLayout layout;
        bool layoutLoaded = false;
    };

    // The place of a kind's grid view of a layout in m_grids.
    static int gridIndex(ViewKind kind, int viewType);
    GridView &grid(ViewKind kind, int viewType);
    GridView *focusedGrid() const;
    void createWidget(GridView &g);
    void openKind(ViewKind kind);
    void closeOtherKinds(ViewKind kind);
    void bindGrid(GridView &g, BrowseQuery &query);
    void unbindGrid(GridView &g);
    void applyLayout(GridView &g);
    void readLayout(GridView &g);
    void loadStoredLayout(GridView &g);
    void updateListFieldsShown();
    void updateImageSizes(GridView &g);
    void updateFindFields();
    void updateSearchBoxes();
    void fetchFailed(const QString &message);
    void selectionChanged();
    void currentChanged();
    void headerClicked(int logicalIndex);
    // A header click: through the order line in the optimized mode, in memory otherwise.
    void sortInSql(GridView &g, const QString &field);
    void sortInMemory(GridView &g, const QString &field);
    // After a sort: the sort marks and the top row.
    void showSortedRecords(GridView &g);
    void showSortMarks(GridView &g);
    void headerMenu(const QPoint &pos);
    bool checkBoxClicked(GridView &g, const QPoint &pos);
    int sourceRow(const QModelIndex &viewIndex) const;
    QModelIndex viewIndexOfSourceRow(int row) const;
    void selectSourceRow(int row);
    // The browse-query rows of the records the grid holds, in the order it shows them; the rows of
    // a collapsed group in their place.
    QList<int> displayedRows() const;
    // The records a command visits (RecordLoopRows).
    QList<int> commandRows() const;
    // Tells the user which of the records a delete visited kept their media.
    void reportNotDeleted(const QList<int> &rows, const QList<double> &notDeletedMedia);
    // The focused record with the info pane's choices, as the target rules take it.
    FocusedRecord focusedRecord();
    double mediaIdOfRow(int row);
    QString titleOfRow(int row);
    void showDatabaseError(const QString &message);
    bool openInShell(const QUrl &address);
    void showContextMenu(const QPoint &pos);
    void installCommandDefaults();
    // The IMDb id of the focused record; in the media view of the movie chosen in the info pane.
    QVariant focusedImdbId();

    ViewHost *m_host;
    std::array<GridView, 9> m_grids;
    QStackedWidget *m_stack;
    // Over the grid while the view is empty: how to fill it, or how to see everything again.
    QLabel *m_emptyGuidance;
    std::array<QToolButton *, 3> m_layoutButtons{};
    QLineEdit *m_findPanel;
    QLineEdit *m_instantSearch;
    ViewSortFilterProxy *m_sortProxy;
    GroupProxyModel *m_groupProxy;

    ViewKind m_kind = ViewKind::Movies;
    int m_viewCurrentType = ViewType::Thumbnails;
    QString m_viewUserViewName;
    QString m_userViewLayout;
    QPointer<BrowseQuery> m_dataControllerInUse;
    int m_focusedIndex = -1;
    int m_node = 1;
    QString m_nodeCaption;
    int m_thumbnailSize = 12;
    bool m_columnLines = false;
    bool m_oddRowColor = false;
    bool m_checkBoxes = true;
    int m_lastSelectedCount = -1;
    bool m_closed = false;
    bool m_reportingFailure = false;
    QPointer<QMenu> m_entriesMenu;
    QPointer<QMenu> m_personsMenu;

    // Searching.
    void createSearchBars(QBoxLayout *layout);
    void startTypingTimer(bool queryBar);
    // Writes the select and condition lines and opens the query; the engine's message on failure.
    bool openSearch(const QString &selectLine, const QStringList &conditions, QString *rejected);
    // A search of the kind shown, with the wait window.
    void runSearch(const QString &selectLine, const QStringList &conditions);
    void showSearchButton();
    TQuickFilterBar *m_quickFilterBar = nullptr;
    TQueryBar *m_queryBar = nullptr;
    QTimer *m_timerInstantSearch = nullptr;
    QAction *m_instantSearchButton = nullptr;
    bool m_performInstantSearch = true;
    // What the search button shows (0 search, 1 clear, -1 not set yet): the style makes a new icon
    // each time it is asked, which every opening of a view did.
    int m_searchButtonClears = -1;
    bool m_useAdvancedFind = false;

    // The info pane and the splitter between it and the grid.
    void createInfoPane();
    // The pane's width of the kind shown (movies and media share one, persons have their own).
    void applyInfoPaneWidth();
    QSplitter *m_paneSplitter = nullptr;
    TInfoPane_frm *m_infoPane = nullptr;

    // The "VM" values that other panes (quick filter, query bar, info pane) read and change.
    bool m_quickFilterVisible = true;
    bool m_queryBuilderVisible = false;
    bool m_movieInfoBarVisible = true;
    int m_movieInfoBarWidth = 0;
    int m_personInfoBarWidth = 0;
};
