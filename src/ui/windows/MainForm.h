#pragma once

#include "database/ChangeNotices.h"
#include "database/SortTitles.h"
#include "editing/windows/NewMovie.h"
#include "ui/CommandTable.h"
#include "ui/EmbeddedViewManager.h"
#include "ui/Navigation.h"
#include "views/ViewHost.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class QAbstractItemModel;
class QAction;
class QActionGroup;
class QComboBox;
class QFrame;
class QLabel;
class QLocalServer;
class QMenu;
class QPixmap;
class QPrintPreviewDialog;
class QSplitter;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class CommandActions;
class Ribbon;
class TBackstage_frm;
class THomepage_frm;
class TLend_frm;
class TReportManager_frm;
class TViewManager_frm;
class TWantList_frm;
enum class ExportResult;

// The main window: the command bar, the navigation tree of views, the client area that embeds one
// content form at a time, the status bar with the record count and the database switcher, and the
// "File" page. It keeps the flags other parts of the program read and write.
class TMainFormRNZ_frm : public QMainWindow, public ViewHost
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "main-window.html")
public:
    TMainFormRNZ_frm();
    ~TMainFormRNZ_frm() override;

    // Loads the language texts; false when the program must end (the user was told why and the
    // end was requested).
    bool LoadTranslation();
    void translate();

    // Called once, the first time the window is shown (frees the splash window).
    std::function<void()> onFirstShow;
    // Makes the view manager for nodes 1 to 3 and the user views.
    using ViewManagerFactory = std::function<std::unique_ptr<EmbeddedViewManager>(ViewHost *, QWidget *parent)>;
    ViewManagerFactory viewManagerFactory;

    // Rebuilds the navigation tree from the fixed nodes and the collection's user views.
    void RefreshViews(bool InitViewAfter);
    // Selects the node with that absolute index; an index without a node is ignored.
    void ChangeViewIndex(int ViewAbsoluteIndex);
    int selectedViewIndex() const;
    void RefreshDatabaseSelector();
    // Reopens whatever the client area shows after its queries were closed (a reconnect, the
    // database dialog). A data change needs no call: the windows refresh from its notice.
    void RefreshViewDataSources();
    // The backup dialog on its backup or restore page; afterwards the content is shown again, and
    // after a restore the navigation is rebuilt from the restored collection.
    void BackupRestoreCommand(bool restorePage);
    // The database operations dialog; afterwards the switcher and the view show the list and the
    // collection as they are then.
    void DatabaseOperationsCommand();
    void ActivateScheme();
    // Closes the views of the open collection, opens another and shows its start node. False
    // when the database could not be opened, or a long operation runs (the user was told).
    bool SwitchDatabase(const QString &databaseString);
    // Announces a newer program version (language text 1301) with the address of its web page.
    void SetUpdateNotice(const QString &upgradeUrl);
    void HideUpdateNotice();
    bool updateNoticeVisible() const;
    // Opens the update's page in the browser (the system's browser unless a test replaces it).
    std::function<bool(const QUrl &page)> openUpdatePage;
    // The save dialog of the exports (title, the file proposed in its start folder, filter, default
    // extension with its dot): the chosen file, empty for Cancel. A file dialog unless replaced.
    std::function<QString(const QString &title, const QString &proposed, const QString &filter,
                          const QString &extension)>
        chooseExportFile;
    void ShowBackstage(bool show);
    bool backstageShown() const;
    void setRibbonMinimized(bool minimized);
    bool ribbonMinimized() const;

    // The one place where a command gets its work; a command without one is shown disabled. The
    // second form serves drop-down items that pass a value (rating, size, field, format).
    void connectCommand(Command command, std::function<void()> handler);
    void connectCommand(Command command, std::function<void(int argument)> handler);
    // The shared action of a command or of one of its drop-down items.
    QAction *commandAction(Command command, int argument = NoArgument) const;
    CommandActions &commands() const { return *m_commands; }
    // Enables the commands for the content, the view kind and layout, and the focused record.
    void updateCommandStates();
    CommandContext commandContext() const;
    // While the database-operations dialog is open the switcher does nothing.
    void setDatabaseOperationsOpen(bool open);

    // The regions, for the parts of the program that fill them and for tests.
    QTreeWidget *navigationTree() const { return m_tree; }
    QComboBox *databaseSelector() const { return m_databaseSelector; }
    TBackstage_frm *backstage() const { return m_backstage; }
    Ribbon *ribbon() const { return m_ribbon; }
    QMenu *navigationTreeMenu() const { return m_treeMenu; }
    QWidget *addMoviesButton() const;
    QAction *layoutAction(int viewCurrentType) const;
    QAction *thumbnailSizeAction(int size) const;
    QString recordCountText() const;
    QString statusText() const;
    bool optimizedIndicatorShown() const;
    QString updateNoticeText() const;
    ContentKind embeddedContent() const { return m_content; }
    EmbeddedViewManager *viewManager() const { return m_viewManager.get(); }
    // The tree-icon list: one entry per absolute node index.
    const QStringList &treeIcons() const { return m_treeIcons; }
    int nodeIconIndex(int absoluteIndex) const;
    QString nodeCaption(int absoluteIndex) const;
    int nodeCount() const;
    bool saveViewFlag() const { return m_saveView; }

    // ViewHost
    bool useGridMode() const override { return UseGridMode; }
    void setRecordCountText(const QString &text) override;
    void setStatusText(const QString &text) override;
    void setOptimizedIndicator(bool visible) override;
    void viewKindChanged(int viewCurrentTable, int viewCurrentType) override;
    bool isTerminating() const override { return m_terminating; }
    bool useAutoSearch() const override { return UseAutoSearch; }
    void selectMoviesNode() override;

    // A termination request (SIGTERM, SIGINT) closes as the close box does, with no one to ask: a
    // running operation is stopped, open dialogs are cancelled (what they wrote is rolled back),
    // then the settings are stored and the collection closed.
    void closeOnSignal();

    // The content form in the client area.
    QPointer<QWidget> EmbeddedForm;
    bool ChangesMadeInLastEntrySession = false;
    bool UseGridMode = false;
    bool UseAutoSearch = true;
    bool UseAutoFormat = true;
    bool UseAutoCounter = true;
    bool UseAutoBackup = false;
    QString UpgradeURL;
    int ErrorCounter = 0;
    // The words that sort titles leave out; every sort title of the program uses this list.
    SortWordList SortWords;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildRibbon();
    void buildNavigationPane();
    void buildClientArea();
    void buildStatusBar();
    void readOptions();
    void applyTouchMode();
    void connectBuiltInCommands();
    void connectViewCommand(Command command, std::function<void(EmbeddedViewManager &)> handler);
    // A command that the view manager, the loan manager and the wish list each carry out their own
    // way; it is available while the content shown has a handler for it.
    struct ContentHandlers
    {
        std::function<void(EmbeddedViewManager &)> views = {};
        std::function<void(TLend_frm &)> loans = {};
        std::function<void(TWantList_frm &)> wishList = {};
        std::function<void(TReportManager_frm &)> reports = {}; // only while the report's data can be filtered
    };
    void connectContentCommand(Command command, ContentHandlers handlers);
    void connectLoanCommands();
    // The search commands (MainFormSearch.cpp): Find All, the letter bar and the query bar.
    void connectSearchCommands();
    // The lookup lists, media types and movie groups (LookupCommands.cpp).
    void connectLookupCommands();
    void editLookupCommand(const QString &table);
    // The export commands and the random pick (MainFormExport.cpp).
    void connectExportCommands();
    // "Export Data": the grid shown (view manager, loans or wish list) in the format of the item.
    void exportShownGrid(int item);
    // The mobile-app package of the movies view.
    void exportMobilePackage();
    // The media centres' descriptions and posters beside the video files (the view's selection or all).
    void exportNfoFiles();
    // The file an export's save dialog proposes: the collection's and the view's names in the
    // folder of the last export (the documents folder before the first).
    QString proposedExportFile(const QString &extension) const;
    // Says where an export was written, or why it failed.
    void reportExport(ExportResult result, const QString &fileName, const QString &error);
    // The report tab's commands and the report manager (MainFormReports.cpp).
    void connectReportCommands();
    // The zoom percentage of the report viewer, in the report tab beside the zoom drop-down.
    void addReportZoomBox();
    // Runs the grid printing's preview with the settings it keeps under "PrintPreviewSettings".
    void showPrintPreview(QPrintPreviewDialog &preview);
    // The four pictures the sample rows of the grid printing's design window show.
    QList<QPixmap> samplePictures(const QAbstractItemModel &model, const QList<int> &columns) const;
    TReportManager_frm *newReportManager();
    TReportManager_frm *reportManagerForm() const;
    void filterReportData(TReportManager_frm &reports);
    void sortReportData(TReportManager_frm &reports);
    // Prints the table shown in the client area through the print dialog.
    void printShownTable();
    void plugQuickFilterBar(TWantList_frm &wishList);
    void showSearchBarStates();
    TLend_frm *lendForm() const;
    TWantList_frm *wishListForm() const;
    void listFormEmbedded();
    // "New Loan": lends the media selected in the view; the view reads its records again.
    void newLoan();
    // "Wanted Item": the item dialog, through the wish list while it is shown.
    void newWantedItem();
    TViewManager_frm *viewManagerForm() const;
    void dispatch(std::optional<Command> target);
    MovieEditorOptions editorOptions() const;
    // "Movie (manual entry)": the editor on a new entry; the view reopens when it stored something.
    void newMovieEntry();
    void addMoviesClicked();
    // Video files, the start page, the first-use questions and the options (MainFormOptions.cpp).
    void connectVideoAndOptionCommands();
    void optionsCommand();
    void homepageEmbedded(THomepage_frm *homepage);
    // Plays a movie's files from the views, marking it watched; the view shows the mark.
    void playMovieFromView(double movieId);
    // Makes the content of the selected node anew, so that it reads the options again.
    void reembedShownNode();
    void showAboutBox();
    void viewManagerEmbedded();
    void treeSelectionChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    // The nodes of the tree, the user views given after the fixed ones; selects nothing.
    void rebuildTree(const QList<UserViewEntry> &userViews);
    // A user view was stored, changed, moved or deleted, here or by another client.
    void userViewsChanged(const ChangeSet &changes);
    void leaveNode(int index);
    void enterNode(int index);
    void embed(ContentKind content);
    void closeEmbeddedForm(bool saveState);
    void enableCommandsForContent();
    void selectStartNode();
    void databaseSelectorChanged(int index);
    void layoutCommand(int viewCurrentType);
    void thumbnailSizeCommand(int size);
    void updateNoticeClicked();
    void autoBackupAtClose();
    // Closes the window once no operation runs and the main event loop waits again.
    void closeWhenIdle();
    // The collection's attachment is gone: told once, with Reconnect (which reopens what the
    // window shows) or Close. Open editors keep their input meanwhile.
    void connectionLost();
    QString currentDatabase() const;

    bool m_askingReconnect = false;
    QLocalServer *m_instanceServer;
    CommandActions *m_commands = nullptr;
    Ribbon *m_ribbon = nullptr;
    QActionGroup *m_layoutGroup = nullptr;
    QMenu *m_treeMenu = nullptr;
    QStackedWidget *m_pages = nullptr;
    QSplitter *m_splitter = nullptr;
    QWidget *m_navigationPane = nullptr;
    QToolButton *m_addMovies = nullptr;
    QTreeWidget *m_tree = nullptr;
    QFrame *m_updatePanel = nullptr;
    QLabel *m_updateTitle = nullptr;
    QLabel *m_updateText = nullptr;
    QWidget *m_embeddingPanel = nullptr;
    QVBoxLayout *m_embeddingLayout = nullptr;
    TBackstage_frm *m_backstage = nullptr;
    QLabel *m_recordCount = nullptr;
    QLabel *m_freeText = nullptr;
    QLabel *m_optimizedIndicator = nullptr;
    QComboBox *m_databaseSelector = nullptr;

    std::unique_ptr<EmbeddedViewManager> m_viewManager;
    ContentKind m_content = ContentKind::None;
    QList<QTreeWidgetItem *> m_nodes;
    // The user views the tree shows, in its order.
    QList<UserViewEntry> m_userViews;
    QStringList m_treeIcons;
    int m_viewsHeight = 120;
    bool m_touchMode = false;
    bool m_rebuildingTree = false;
    bool m_fillingSelector = false;
    bool m_databaseOperationsOpen = false;
    bool m_saveView = true;
    bool m_terminating = false;
    bool m_shown = false;
    bool m_ribbonMinimized = false;
    bool m_optimizedShown = false;
    bool m_closeAfterOperation = false;
    bool m_closeOnSignal = false;
    QMetaObject::Connection m_idleConnection;
};
