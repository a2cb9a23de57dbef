#include "ui/windows/MainForm.h"

#include "core/GlobalFunctions.h"
#include "core/Help.h"
#include "core/LongOperation.h"
#include "core/OptionTable.h"
#include "core/SingleInstance.h"
#include "core/TextNumbers.h"
#include "core/Translations.h"
#include "core/UserInterface.h"
#include "core/windows/OperationGuard.h"
#include "core/windows/WindowPlacement.h"
#include "database/Backup.h"
#include "database/DM1_u.h"
#include "database/DatabaseList.h"
#include "database/RecordHelpers.h"
#include "database/windows/Backup.h"
#include "database/windows/DbOps.h"
#include "editing/windows/CopyEntry.h"
#include "editing/windows/EditorDialogs.h"
#include "editing/windows/NewMovie.h"
#include "editing/windows/NewPerson.h"
#include "import/windows/ImportWizard.h"
#include "loans/windows/LendMacro.h"
#include "loans/windows/NewLoan.h"
#include "loans/windows/RecordGrids.h"
#include "loans/windows/WantList.h"
#include "loans/windows/WantedItem.h"
#include "loans/windows/lend.h"
#include "online/IMDBConstantsUnit.h"
#include "online/QuickAddSources.h"
#include "online/TmdbSource.h"
#include "online/windows/IMDBSearchMovieForm.h"
#include "reports/ReportFiles.h"
#include "reports/windows/ReportManager.h"
#include "ui/DatabaseChoice.h"
#include "ui/Icons.h"
#include "ui/MainFormSettings.h"
#include "ui/windows/Backstage.h"
#include "ui/windows/BatchCommands.h"
#include "ui/windows/CommandMenus.h"
#include "ui/windows/Customizations.h"
#include "ui/windows/Homepage.h"
#include "ui/windows/Ribbon.h"
#include "ui/windows/UserViewCommands.h"
#include "views/BrowseSql.h"
#include "views/CalculatedFields.h"
#include "views/ViewDatasets.h"
#include "views/ViewFields.h"
#include "views/windows/ReIndex.h"
#include "views/windows/Statistics.h"
#include "views/windows/ViewManager.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <tuple>

namespace {

const QSize kDesignSize(1024, 700);
const int kIdleRestartMilliseconds = 60000;
const int kNodeIndexRole = Qt::UserRole;

// The browse queries of the views belong to the open collection. A database switch also
// empties their SQL, so the new collection's views start from their base selects.
void closeViewDatasets(bool emptySql)
{
    if (!HasDM1())
        return;
    TDM1 &dm = DM1();
    ViewDatasetsOf(dm).CloseViewDatasets();
    if (emptySql) {
        ViewDatasetsOf(dm).qry_Movie.SQL.clear();
        ViewDatasetsOf(dm).qry_Media.SQL.clear();
        ViewDatasetsOf(dm).qry_Person.SQL.clear();
    }
}

// Cancels the dialogs that wait for the user, as their Cancel button would.
void rejectModalDialogs()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(widget);
        if (dialog && dialog->isVisible() && dialog->windowModality() != Qt::NonModal)
            dialog->reject();
    }
}

// A picture of a widget laid over it while what it shows cannot be read (the collection is closed
// for a backup): the window behind a dialog stays drawn instead of going blank.
class FrozenPicture
{
public:
    explicit FrozenPicture(QWidget *widget)
        : m_cover(new QLabel(widget))
    {
        m_cover->setPixmap(widget->grab());
        m_cover->setGeometry(widget->rect());
        m_cover->show();
    }
    ~FrozenPicture() { delete m_cover.data(); }
    FrozenPicture(const FrozenPicture &) = delete;
    FrozenPicture &operator=(const FrozenPicture &) = delete;

private:
    QPointer<QLabel> m_cover;
};

// The view manager as the window embeds it.
class ViewManagerAdapter : public EmbeddedViewManager
{
public:
    ViewManagerAdapter(ViewHost *host, QWidget *parent)
        : m_form(new TViewManager_frm(host, parent))
    {
        // The form tells about its search box; the window listens here.
        m_form->searchBoxFocusChanged = [this](bool focused) {
            if (searchBoxFocusChanged)
                searchBoxFocusChanged(focused);
        };
    }
    ~ViewManagerAdapter() override
    {
        // The form goes after its adapter; its last focus change must not reach it.
        if (m_form)
            m_form->searchBoxFocusChanged = nullptr;
    }

    QWidget *form() const override { return m_form; }
    int viewCurrentTable() const override { return m_form->ViewCurrentTable(); }
    int viewCurrentType() const override { return m_form->ViewCurrentType(); }
    void setViewCurrentTable(int table) override { m_form->setViewCurrentTable(table); }
    void setViewCurrentType(int type) override { m_form->setViewCurrentType(type); }
    QString viewUserViewName() const override { return m_form->ViewUserViewName(); }
    void changeView(int node, const QString &caption) override { m_form->ChangeView(node, caption); }
    void switchLayout(int type) override { m_form->SwitchLayout(type); }
    void saveCurrentView() override { m_form->SaveCurrentView(); }
    void saveToRegistry() override { m_form->SaveToRegistry(); }
    void initGridModeSettings() override { m_form->InitGridModeSettings(); }
    void applyStoredThumbnailSize() override
    {
        m_form->ApplyThumbnailSize(UsableThumbnailSize(ReadThumbnailSize(DM1().MainConnection)));
    }
    void updateThumbnailHeight(int size) override { m_form->ThumbnailSizeCommand(size); }
    QString lastSqlLine() const override { return m_form->LastSqlLine(); }
    QString dataSourceName() const override { return DataSourceName(m_form->viewKind()); }
    void emptyViewQueries() override
    {
        if (!HasDM1())
            return;
        for (const ViewKind kind : AllViewKinds)
            ViewDatasetsOf(DM1()).BrowseQueryOf(kind).SQL.clear();
    }
    void focusGrid() override { m_form->focusGrid(); }
    QString focusedLayoutText() override { return GridLayoutToText(m_form->gridLayout(m_form->focusedGridViewName())); }
    bool viewHasRows() const override { return m_form->viewHasRows(); }
    bool focusedOnLoan() const override { return m_form->focusedOnLoan(); }
    int selectedCount() const override { return m_form->selectedCount(); }
    QList<double> selectedMediaIds() override { return m_form->selectedMediaIds(); }
    QList<RecordKeys> commandRecords() override { return m_form->commandRecords(); }
    RecordKeys focusedRecordKeys() override { return m_form->focusedRecordKeys(); }
    QList<double> selectedMovieIds() override { return m_form->selectedMovieIds(); }
    void openEntry() override { m_form->openEntry(); }
    void addPerson() override { m_form->addPerson(); }
    void deleteSelected() override { m_form->deleteSelected(); }
    void setRating(int rating) override { m_form->setRating(rating); }
    void setLastWatched(const QDate &date) override { m_form->SetLastWatched(date); }
    void returnLoan() override { m_form->returnLoan(); }
    void playTrailer() override { m_form->playTrailer(); }
    void openContainingFolder() override { m_form->openContainingFolder(); }
    void openImdbPage() override { m_form->openImdbPage(); }
    void openReviewPage() override { m_form->openReviewPage(); }
    void downloadPersonInfo() override { m_form->DownloadPersonInfoFromView(); }
    void copyAssociatedFiles() override { m_form->copyAssociatedFiles(); }
    void coverFromClipboard() override { m_form->coverFromClipboard(); }
    void coverFromFile() override { m_form->coverFromFile(); }
    void selectAll() override { m_form->selectAll(); }
    void sortDialog() override { m_form->SortCommand(); }
    void advancedFind() override { m_form->FilterView(); }
    void exportCoverArt() override { m_form->exportCoverArt(); }
    void updateMovieInfo() override { m_form->UpdateMovieInfo(); }
    void downloadCoverArt() override { m_form->downloadCoverArt(); }
    void applyCoverFile(const QString &imageFile, bool temporaryFile) override
    {
        m_form->applyCoverFile(imageFile, temporaryFile);
    }
    double movieInFocus() override { return m_form->movieInFocus(); }
    void setContextMenus(QMenu *entries, QMenu *persons, QMenu *searchBox) override
    {
        m_form->setContextMenus(entries, persons, searchBox);
    }
    void discardState() override
    {
        // The form stores a user view's layout when it goes; that view belongs to the collection
        // that was open before.
        m_form->storeUserViewLayout = nullptr;
    }

private:
    QPointer<TViewManager_frm> m_form;
};

QPalette schemePalette(int theme, const QPalette &base)
{
    QPalette palette = base;
    if (theme == 1) {
        for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
            palette.setColor(role, Qt::white);
        palette.setColor(QPalette::AlternateBase, QColor(245, 245, 245));
    } else if (theme == 2) {
        const QColor window(68, 68, 68);
        const QColor text(230, 230, 230);
        palette.setColor(QPalette::Window, window);
        palette.setColor(QPalette::WindowText, text);
        palette.setColor(QPalette::Base, QColor(52, 52, 52));
        palette.setColor(QPalette::AlternateBase, QColor(60, 60, 60));
        palette.setColor(QPalette::Text, text);
        palette.setColor(QPalette::Button, QColor(80, 80, 80));
        palette.setColor(QPalette::ButtonText, text);
        palette.setColor(QPalette::ToolTipBase, window);
        palette.setColor(QPalette::ToolTipText, text);
        palette.setColor(QPalette::PlaceholderText, QColor(160, 160, 160));
        palette.setColor(QPalette::Highlight, QColor(70, 110, 170));
        palette.setColor(QPalette::HighlightedText, Qt::white);
        // Light links stay readable on the dark background.
        palette.setColor(QPalette::Link, QColor(135, 206, 235));
        palette.setColor(QPalette::LinkVisited, QColor(135, 206, 235));
        // A disabled command must look disabled on the dark ground too.
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(QPalette::Disabled, role, QColor(125, 125, 125));
    }
    return palette;
}

} // namespace

TMainFormRNZ_frm::TMainFormRNZ_frm()
    : m_instanceServer(new QLocalServer(this))
{
    setObjectName(QStringLiteral("TMainFormRNZ_frm"));
    SetCurrentSortWords(&SortWords);
    // The program's named presence: another instance that finds it asks this window to come forward.
    QLocalServer::removeServer(InstanceServerName());
    m_instanceServer->listen(InstanceServerName());
    connect(m_instanceServer, &QLocalServer::newConnection, this, [this] {
        delete m_instanceServer->nextPendingConnection();
        showNormal();
        raise();
        activateWindow();
    });

    // Its close box stays live during a long operation: closing asks to stop the operation first.
    OperationGuard::letCloseRequestsThrough(this);

    viewManagerFactory = [](ViewHost *host, QWidget *parent) -> std::unique_ptr<EmbeddedViewManager> {
        return std::make_unique<ViewManagerAdapter>(host, parent);
    };

    UpgradeSettingsLayout();
    ForceDataFolders();
    InstallShippedReports(GetReportsFolder());
    buildRibbon();
    buildNavigationPane();
    buildClientArea();
    buildStatusBar();
    readOptions();
    connectBuiltInCommands();

    resize(kDesignSize);
    const WindowPlacement placement = ReadWindowPlacement(kDesignSize);
    if (placement.hasBounds)
        setGeometry(OnVisibleScreen(placement.bounds));
    ActivateScheme();
    applyTouchMode();

    // An installer that an old version of the program fetched is never run: it goes.
    QFile::remove(GetDatabaseFolder() + QStringLiteral("reelnest_update.exe"));
    openUpdatePage = [](const QUrl &page) { return QDesktopServices::openUrl(page); };
    // F1 in this window and in every dialog it opens: the page of the window that has the focus.
    InstallContextHelp(QCoreApplication::instance());
    // Told inside the failing statement: the failure's own error box is kept quiet, and the
    // question waits until the statement's caller has returned.
    FbConnection::setLostListener([this](FbConnection &connection) {
        if (!HasDM1() || &connection != &DM1().MainConnection)
            return;
        userInterface().setConnectionLost(true);
        QMetaObject::invokeMethod(this, &TMainFormRNZ_frm::connectionLost, Qt::QueuedConnection);
    });

    // A session that only reads never commits: its transaction, and with it the oldest snapshot
    // every client of the server keeps old record versions for, would stay where it started.
    auto *idleRestart = new QTimer(this);
    idleRestart->setInterval(kIdleRestartMilliseconds);
    connect(idleRestart, &QTimer::timeout, this, [] {
        if (!HasDM1() || LongOperation::running() || QApplication::activeModalWidget())
            return;
        try {
            DM1().MainConnection.restartWhenIdle();
        } catch (const FbError &) {
            // A lost connection is told by its listener; anything else meets the next action.
        }
    });
    idleRestart->start();
}

TMainFormRNZ_frm::~TMainFormRNZ_frm()
{
    FbConnection::setLostListener({});
    m_terminating = true;
    m_viewManager.reset();
    if (&CurrentSortWords() == &SortWords)
        SetCurrentSortWords(nullptr);
}

void TMainFormRNZ_frm::buildRibbon()
{
    m_commands = new CommandActions(this);
    m_ribbon = new Ribbon(*m_commands, this);
    setMenuWidget(m_ribbon);
    m_ribbon->setTabShown(QStringLiteral("Report"), false);
    connect(m_ribbon, &Ribbon::fileClicked, this, [this] { ShowBackstage(true); });
    connect(m_ribbon, &Ribbon::helpClicked, this, [] { OpenHelp(); });
    connect(m_ribbon, &Ribbon::minimizedChanged, this, [this](bool minimized) {
        m_ribbonMinimized = minimized;
        if (m_addMovies)
            m_addMovies->setVisible(minimized);
    });

    m_layoutGroup = new QActionGroup(this);
    m_layoutGroup->setExclusive(true);
    for (int type = ViewType::List; type <= ViewType::Cards; ++type)
        m_layoutGroup->addAction(layoutAction(type));
    const QStringList layoutNames = {QStringLiteral("bListView"), QStringLiteral("bThumbView"),
                                     QStringLiteral("bCardView")};
    for (int type = ViewType::List; type <= ViewType::Cards; ++type)
        layoutAction(type)->setObjectName(layoutNames.at(type - 1));
    for (const auto &[icon, size] :
         {std::pair{AppIcon::SizeSmall, 5}, std::pair{AppIcon::SizeMedium, 12}, std::pair{AppIcon::SizeLarge, 24}})
        thumbnailSizeAction(size)->setIcon(AppIconFor(icon));
    commandAction(Command::ColumnLines)->setChecked(ReadOptionBool(Option::ColumnLines));
}

void TMainFormRNZ_frm::buildNavigationPane()
{
    m_navigationPane = new QWidget(this);
    m_navigationPane->setObjectName(QStringLiteral("NavigationPane"));
    m_navigationPane->setMinimumWidth(100);
    auto *layout = new QVBoxLayout(m_navigationPane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    m_addMovies = new QToolButton(m_navigationPane);
    m_addMovies->setObjectName(QStringLiteral("bAddMovies"));
    m_addMovies->setIcon(AppIconFor(AppIcon::AddMovies));
    m_addMovies->setText(QStringLiteral("Add Movies"));
    m_addMovies->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_addMovies->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_addMovies->setVisible(false);
    connect(m_addMovies, &QToolButton::clicked, this, &TMainFormRNZ_frm::addMoviesClicked);
    layout->addWidget(m_addMovies);

    m_tree = new QTreeWidget(m_navigationPane);
    m_tree->setObjectName(QStringLiteral("tvViews"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setRootIsDecorated(false);
    m_tree->setItemsExpandable(false);
    m_tree->setExpandsOnDoubleClick(false);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setMouseTracking(true);
    m_tree->setFrameShape(QFrame::NoFrame);
    m_tree->setIndentation(14);
    layout->addWidget(m_tree, 1);

    m_treeMenu = m_commands->contextMenu(ContextMenuKind::NavigationTree, m_tree);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tree, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_treeMenu->popup(m_tree->viewport()->mapToGlobal(pos)); });

    connect(m_tree, &QTreeWidget::currentItemChanged, this, &TMainFormRNZ_frm::treeSelectionChanged);
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        // A click on the node already shown goes on to the view.
        if (item == m_tree->currentItem() && m_viewManager && m_content == ContentKind::ViewManager)
            m_viewManager->focusGrid();
    });
}

void TMainFormRNZ_frm::buildClientArea()
{
    m_pages = new QStackedWidget(this);
    m_splitter = new QSplitter(Qt::Horizontal, m_pages);
    m_splitter->setObjectName(QStringLiteral("MainSplitter"));
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(m_navigationPane);

    auto *client = new QWidget(m_splitter);
    client->setObjectName(QStringLiteral("ClientArea"));
    auto *clientLayout = new QVBoxLayout(client);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(0);

    m_updatePanel = new QFrame(client);
    m_updatePanel->setObjectName(QStringLiteral("pnlSoftwareUpdate"));
    m_updatePanel->setFrameShape(QFrame::StyledPanel);
    m_updatePanel->setAutoFillBackground(true);
    QPalette notice = m_updatePanel->palette();
    notice.setColor(QPalette::Window, QColor(255, 244, 200));
    notice.setColor(QPalette::WindowText, QColor(60, 50, 0));
    m_updatePanel->setPalette(notice);
    m_updatePanel->setCursor(Qt::PointingHandCursor);
    auto *noticeLayout = new QHBoxLayout(m_updatePanel);
    noticeLayout->setContentsMargins(6, 2, 2, 2);
    auto *noticeIcon = new QLabel(m_updatePanel);
    noticeIcon->setPixmap(AppIconFor(AppIcon::Update).pixmap(16, 16));
    m_updateTitle = new QLabel(QStringLiteral("Software Update"), m_updatePanel);
    QFont bold = m_updateTitle->font();
    bold.setBold(true);
    m_updateTitle->setFont(bold);
    m_updateText = new QLabel(m_updatePanel);
    auto *closeNotice = new QToolButton(m_updatePanel);
    closeNotice->setObjectName(QStringLiteral("bCloseUpdateNotice"));
    closeNotice->setIcon(AppIconFor(AppIcon::Close));
    closeNotice->setAutoRaise(true);
    closeNotice->setCursor(Qt::ArrowCursor);
    connect(closeNotice, &QToolButton::clicked, this, &TMainFormRNZ_frm::HideUpdateNotice);
    noticeLayout->addWidget(noticeIcon);
    noticeLayout->addWidget(m_updateTitle);
    noticeLayout->addWidget(m_updateText, 1);
    noticeLayout->addWidget(closeNotice);
    for (QWidget *w : {static_cast<QWidget *>(m_updatePanel), static_cast<QWidget *>(m_updateTitle),
                       static_cast<QWidget *>(m_updateText)})
        w->installEventFilter(this);
    m_updatePanel->hide();

    m_embeddingPanel = new QWidget(client);
    m_embeddingPanel->setObjectName(QStringLiteral("EmbeddingPanel"));
    m_embeddingLayout = new QVBoxLayout(m_embeddingPanel);
    m_embeddingLayout->setContentsMargins(0, 0, 0, 0);

    clientLayout->addWidget(m_updatePanel);
    clientLayout->addWidget(m_embeddingPanel, 1);
    m_splitter->addWidget(client);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);

    m_backstage = new TBackstage_frm(m_pages);
    connect(m_backstage, &TBackstage_frm::backRequested, this, [this] { ShowBackstage(false); });
    connect(m_backstage, &TBackstage_frm::openDatabaseRequested, this, [this](const QString &database) {
        ShowBackstage(false);
        SwitchDatabase(database);
    });
    connect(m_backstage, &TBackstage_frm::backupRestoreRequested, this, [this] {
        ShowBackstage(false);
        BackupRestoreCommand(false);
    });
    connect(m_backstage, &TBackstage_frm::databaseOperationsRequested, this, [this] {
        ShowBackstage(false);
        DatabaseOperationsCommand();
    });

    m_pages->addWidget(m_splitter);
    m_pages->addWidget(m_backstage);
    setCentralWidget(m_pages);
}

void TMainFormRNZ_frm::buildStatusBar()
{
    m_recordCount = new QLabel(this);
    m_recordCount->setObjectName(QStringLiteral("RecordCount"));
    m_recordCount->setMinimumWidth(250);
    m_freeText = new QLabel(this);
    m_freeText->setObjectName(QStringLiteral("StatusText"));
    m_optimizedIndicator = new QLabel(this);
    m_optimizedIndicator->setObjectName(QStringLiteral("OptimizedIndicator"));
    m_optimizedIndicator->setFixedWidth(20);
    m_optimizedIndicator->setAlignment(Qt::AlignCenter);
    m_optimizedIndicator->setToolTip(QStringLiteral("Optimized mode"));
    m_databaseSelector = new QComboBox(this);
    m_databaseSelector->setObjectName(QStringLiteral("DatabaseSelector"));
    m_databaseSelector->setEditable(false);
    m_databaseSelector->setFixedWidth(200);
    m_databaseSelector->setMaxVisibleItems(15);
    connect(m_databaseSelector, &QComboBox::currentIndexChanged, this, &TMainFormRNZ_frm::databaseSelectorChanged);

    statusBar()->addWidget(m_recordCount);
    statusBar()->addWidget(m_freeText, 1);
    statusBar()->addPermanentWidget(m_optimizedIndicator);
    statusBar()->addPermanentWidget(m_databaseSelector);
}

void TMainFormRNZ_frm::readOptions()
{
    UseAutoSearch =
        ReadSettingBoolLenient(QStringLiteral("Use InstantSearch"), QStringLiteral("VM\\InstantSearch"), true);
    UseAutoFormat = ReadOptionBool(Option::UseAutoFormat);
    UseAutoCounter = ReadOptionBool(Option::UseAutoCounter);
    UseAutoBackup = ReadOptionBool(Option::UseAutoBackup);
    SetMinimumAutoCounter(ReadOptionInteger(Option::MinAutoCounter));
    m_touchMode = ReadOptionBool(Option::TouchMode);
    // The tree never gets smaller than the stored height; the pane gives it all the room it has.
    m_viewsHeight = std::max(0, ReadSettingIntegerLenient(QStringLiteral("ViewsHeight"), QString(), 120));
    m_tree->setMinimumHeight(std::min(m_viewsHeight, 2000));
    const int paneWidth = std::max(100, ReadSettingIntegerLenient(QStringLiteral("ShortcutBarWidth"), QString(), 200));
    m_splitter->setSizes({paneWidth, std::max(100, kDesignSize.width() - paneWidth)});
}

void TMainFormRNZ_frm::applyTouchMode()
{
    const int icon = m_touchMode ? 24 : 16;
    m_ribbon->quickAccessBar()->setIconSize(QSize(icon, icon));
    commandAction(Command::TouchMouseMode)->setChecked(m_touchMode);
    m_tree->setIconSize(m_touchMode ? QSize(28, 28) : QSize(20, 20));
}

bool TMainFormRNZ_frm::LoadTranslation()
{
    return ::LoadTranslation();
}

void TMainFormRNZ_frm::translate()
{
    setWindowTitle(MainWindowTitle(currentDatabase()));
    for (int i = 0; i < std::min<qsizetype>(m_nodes.size(), FixedNodeCount); ++i)
        m_nodes.at(i)->setText(0, GetText(FixedNavigationNodes().at(i).captionText));
    m_backstage->translate();
    if (m_updatePanel->isVisible())
        m_updateText->setText(GetText(1301));
}

QString TMainFormRNZ_frm::currentDatabase() const
{
    return HasDM1() ? DM1().MainConnection.databaseName() : QString();
}

void TMainFormRNZ_frm::RefreshViews(bool InitViewAfter)
{
    const int oldIndex = selectedViewIndex();
    const QString oldCaption = oldIndex >= 0 ? nodeCaption(oldIndex) : QString();

    QList<UserViewEntry> userViews;
    if (HasDM1()) {
        // The tree follows the user views as they are stored, whoever changed them.
        connect(&DM1().notifier, &ChangeNotifier::changed, this, &TMainFormRNZ_frm::userViewsChanged,
                Qt::UniqueConnection);
        if (DM1().MainConnection.inTransaction())
            userViews = ReadUserViewEntries(DM1().MainConnection);
    }
    rebuildTree(userViews);

    if (!InitViewAfter || oldIndex < 0)
        return;
    // The same view where it still exists, even when the user views moved; else the movies.
    for (int i = 1; i < m_nodes.size(); ++i) {
        if (i != UserViewHolderNode && nodeCaption(i) == oldCaption) {
            ChangeViewIndex(i);
            return;
        }
    }
    ChangeViewIndex(oldIndex < m_nodes.size() ? oldIndex : MoviesNode);
}

void TMainFormRNZ_frm::rebuildTree(const QList<UserViewEntry> &userViews)
{
    m_rebuildingTree = true;
    m_tree->clear();
    m_nodes.clear();
    m_userViews = userViews;
    m_treeIcons = TreeIconList(userViews);

    for (const NavigationNode &node : FixedNavigationNodes()) {
        QTreeWidgetItem *item =
            node.parent < 0 ? new QTreeWidgetItem(m_tree) : new QTreeWidgetItem(m_nodes.at(node.parent));
        item->setText(0, GetText(node.captionText));
        m_nodes << item;
    }
    for (const UserViewEntry &view : userViews) {
        auto *item = new QTreeWidgetItem(m_nodes.at(UserViewHolderNode));
        item->setText(0, view.name);
        m_nodes << item;
    }
    for (int i = 0; i < m_nodes.size(); ++i) {
        m_nodes.at(i)->setData(0, kNodeIndexRole, i);
        m_nodes.at(i)->setIcon(0, ViewIcon(TreeIconIndex(m_treeIcons, i)));
    }
    m_nodes.at(HomepageNode)->setExpanded(true);
    m_nodes.at(UserViewHolderNode)->setExpanded(true);
    m_tree->setCurrentItem(nullptr);
    m_tree->clearSelection();
    m_rebuildingTree = false;
}

void TMainFormRNZ_frm::userViewsChanged(const ChangeSet &changes)
{
    if (!changes.touches(ChangeKind::UserView) || m_nodes.size() < FixedNodeCount || !HasDM1() ||
        !DM1().MainConnection.inTransaction())
        return;
    const int shown = selectedViewIndex();
    const bool userViewShown = IsUserViewNode(shown) && shown - FirstUserViewNode < m_userViews.size();
    const double shownView = userViewShown ? m_userViews.at(shown - FirstUserViewNode).id : -1;
    const QList<UserViewEntry> stored = ReadUserViewEntries(DM1().MainConnection);
    int index = shown;
    if (stored != m_userViews) {
        rebuildTree(stored);
        if (userViewShown) {
            const auto same = std::find_if(stored.cbegin(), stored.cend(),
                                           [shownView](const UserViewEntry &view) { return view.id == shownView; });
            if (same == stored.cend()) {
                // The view shown is gone: the one that took its place, or the movies when none is left.
                ChangeViewIndex(nodeCount() == FixedNodeCount ? MoviesNode : std::min(shown, nodeCount() - 1));
                return;
            }
            index = FirstUserViewNode + int(same - stored.cbegin());
        }
        m_rebuildingTree = true;
        m_tree->setCurrentItem(index >= 0 ? m_nodes.at(index) : nullptr);
        m_rebuildingTree = false;
    }
    // What the view shown selects or how it sorts may have changed: it opens again as stored.
    if (userViewShown && changes.keys(ChangeKind::UserView).contains(shownView) && m_viewManager &&
        m_content == ContentKind::ViewManager)
        m_viewManager->changeView(index, nodeCaption(index));
}

void TMainFormRNZ_frm::ChangeViewIndex(int ViewAbsoluteIndex)
{
    if (ViewAbsoluteIndex < 0 || ViewAbsoluteIndex >= m_nodes.size())
        return;
    m_tree->setCurrentItem(m_nodes.at(ViewAbsoluteIndex));
}

int TMainFormRNZ_frm::selectedViewIndex() const
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    return item ? item->data(0, kNodeIndexRole).toInt() : -1;
}

int TMainFormRNZ_frm::nodeCount() const
{
    return int(m_nodes.size());
}

QString TMainFormRNZ_frm::nodeCaption(int absoluteIndex) const
{
    if (absoluteIndex < 0 || absoluteIndex >= m_nodes.size())
        return QString();
    return m_nodes.at(absoluteIndex)->text(0);
}

int TMainFormRNZ_frm::nodeIconIndex(int absoluteIndex) const
{
    return TreeIconIndex(m_treeIcons, absoluteIndex);
}

void TMainFormRNZ_frm::treeSelectionChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    if (m_rebuildingTree || m_terminating)
        return;
    if (m_nodes.size() < FixedNodeCount)
        return;
    if (previous)
        leaveNode(previous->data(0, kNodeIndexRole).toInt());
    if (current)
        enterNode(current->data(0, kNodeIndexRole).toInt());
    // Only the first selection after a database switch leaves the old view unsaved.
    m_saveView = true;
}

void TMainFormRNZ_frm::leaveNode(int index)
{
    if (!m_viewManager || m_content != ContentKind::ViewManager)
        return;
    if (ViewTableForNode(index) != 0) {
        const QString orderLine = m_viewManager->lastSqlLine().trimmed();
        // An emptied query has no order to remember; storing its blank line would forget the
        // user's sort.
        if (orderLine.startsWith(QStringLiteral("order by"), Qt::CaseInsensitive) &&
            !m_viewManager->dataSourceName().isEmpty())
            WriteSettingString(m_viewManager->dataSourceName(), QStringLiteral("Sort\\Default"), orderLine);
        if (m_saveView)
            m_viewManager->saveCurrentView();
    } else if (IsUserViewNode(index) && m_saveView) {
        m_viewManager->saveCurrentView();
    }
}

void TMainFormRNZ_frm::enterNode(int index)
{
    const ContentKind content = ContentForNode(index);
    if (content == ContentKind::None)
        return;
    m_navigationPane->setEnabled(false);
    if (content == ContentKind::ViewManager) {
        embed(ContentKind::ViewManager);
        if (m_viewManager) {
            // A view opens with its own conditions only: the search, filter or user view shown
            // before (in this form or in one closed since) must not narrow it unseen.
            m_viewManager->emptyViewQueries();
            const int table = ViewTableForNode(index);
            if (table != 0) {
                const int type = StoredViewType(ViewKind(table));
                m_viewManager->setViewCurrentTable(table);
                m_viewManager->setViewCurrentType(type);
                layoutAction(type)->setChecked(true);
            }
            m_viewManager->changeView(index, nodeCaption(index));
        }
    } else {
        embed(content);
    }
    m_navigationPane->setEnabled(true);
}

void TMainFormRNZ_frm::embed(ContentKind content)
{
    if (m_content == content && EmbeddedForm)
        return;
    BusyCursor busy;
    const bool paneEnabled = m_navigationPane->isEnabled();
    m_navigationPane->setEnabled(false);
    setRecordCountText(QString());
    setStatusText(QString());
    setOptimizedIndicator(false);
    closeEmbeddedForm(m_saveView);

    QWidget *form = nullptr;
    switch (content) {
    case ContentKind::Homepage: {
        auto *homepage = new THomepage_frm(m_embeddingPanel);
        homepageEmbedded(homepage);
        form = homepage;
        break;
    }
    case ContentKind::ViewManager:
        m_viewManager = viewManagerFactory(this, m_embeddingPanel);
        form = m_viewManager ? m_viewManager->form() : nullptr;
        if (m_viewManager)
            viewManagerEmbedded();
        break;
    case ContentKind::Loans:
        form = new TLend_frm(this, m_embeddingPanel);
        break;
    case ContentKind::WantList:
        form = new TWantList_frm(this, m_embeddingPanel);
        static_cast<TWantList_frm *>(form)->reviewPageAddress = GetCriticsPageAddress;
        break;
    case ContentKind::Statistics:
        form = new TStatistics_frm(m_embeddingPanel);
        connect(static_cast<TStatistics_frm *>(form), &TStatistics_frm::countsChanged, this,
                &TMainFormRNZ_frm::updateCommandStates);
        break;
    case ContentKind::Reports:
        form = newReportManager();
        break;
    case ContentKind::None:
        break;
    }
    if (form) {
        form->setWindowFlags(Qt::Widget);
        m_embeddingLayout->addWidget(form);
        form->show();
        m_content = content;
    }
    EmbeddedForm = form;
    listFormEmbedded();
    enableCommandsForContent();
    m_navigationPane->setEnabled(paneEnabled);
}

void TMainFormRNZ_frm::closeEmbeddedForm(bool saveState)
{
    QWidget *form = EmbeddedForm;
    // A form saves its state in its close handler; after a database switch that state belongs to
    // the old collection and must not be written into the new one.
    if (form && saveState)
        form->close();
    if (m_viewManager && !saveState)
        m_viewManager->discardState();
    m_viewManager.reset();
    m_commands->setShortcutSuspended(Command::Delete, false);
    if (form) {
        m_embeddingLayout->removeWidget(form);
        delete form;
    }
    EmbeddedForm = nullptr;
    m_content = ContentKind::None;
}

void TMainFormRNZ_frm::viewManagerEmbedded()
{
    QWidget *form = m_viewManager->form();
    // The menus go with the form that shows them.
    m_viewManager->setContextMenus(m_commands->contextMenu(ContextMenuKind::Views, form),
                                   m_commands->contextMenu(ContextMenuKind::Persons, form),
                                   m_commands->contextMenu(ContextMenuKind::SearchBox, form));
    m_viewManager->searchBoxFocusChanged = [this](bool focused) {
        m_commands->setShortcutSuspended(Command::Delete, focused);
    };
    if (auto *views = qobject_cast<TViewManager_frm *>(form)) {
        views->queryBarCloseRequested = [this] { commandAction(Command::ExpandQueryBuilder)->trigger(); };
        views->setCoverArtMenu(m_commands->dropDownMenu(Command::UpdateCoverArt));
        commandAction(Command::MovieInfoPane)->setChecked(views->infoPaneVisible());
        connect(views, &TViewManager_frm::focusedRecordChanged, this, &TMainFormRNZ_frm::updateCommandStates);
        connect(views, &TViewManager_frm::selectionCountChanged, this, &TMainFormRNZ_frm::updateCommandStates);
        views->editMedia = [this, views](double mediaId) {
            const QList<double> mediaIds = views->mediaIdsToStepThrough();
            return EditMedia(this, mediaId, editorOptions(), {mediaIds, int(mediaIds.indexOf(mediaId))});
        };
        views->editPerson = [this](double personId) { return EditPerson(this, personId); };
        views->newPerson = [this] { return NewPerson(this); };
        views->playMovie = [this](double movieId) { playMovieFromView(movieId); };
        views->reviewPageAddress = GetCriticsPageAddress;
    }
}

MovieEditorOptions TMainFormRNZ_frm::editorOptions() const
{
    MovieEditorOptions options = StoredMovieEditorOptions();
    options.useAutoFormat = UseAutoFormat;
    options.useAutoCounter = UseAutoCounter;
    return options;
}

void TMainFormRNZ_frm::newMovieEntry()
{
    SavedEntry saved;
    ChangesMadeInLastEntrySession = NewMedia(this, editorOptions(), &saved);
    if (ChangesMadeInLastEntrySession && m_viewManager && m_content == ContentKind::ViewManager) {
        // The view has read the new entry already; it is the one the user looks for next.
        if (auto *views = qobject_cast<TViewManager_frm *>(m_viewManager->form()))
            views->locateEntry(saved.mediaId, saved.movieId);
    }
}

void TMainFormRNZ_frm::enableCommandsForContent()
{
    const bool reports = m_content == ContentKind::Reports;
    m_ribbon->setTabShown(QStringLiteral("Report"), reports);
    m_ribbon->activateTab(reports ? QStringLiteral("Report") : QStringLiteral("Home"));
    updateCommandStates();
}

CommandContext TMainFormRNZ_frm::commandContext() const
{
    CommandContext context;
    context.content = m_content;
    context.layout = ViewType::List;
    if (const TLend_frm *loans = lendForm()) {
        context.layout = loans->viewType();
        context.viewHasRows = loans->grids()->shownCount() > 0;
    }
    if (const TWantList_frm *wishList = wishListForm()) {
        context.layout = wishList->viewType();
        context.viewHasRows = wishList->grids()->shownCount() > 0;
        context.focusedHasTrailer = wishList->focusedHasTrailer();
    }
    if (const auto *statistics = qobject_cast<const TStatistics_frm *>(EmbeddedForm.data()))
        context.viewHasRows = statistics->hasCounts();
    if (m_content == ContentKind::ViewManager && m_viewManager) {
        context.viewKind = m_viewManager->viewCurrentTable();
        context.layout = m_viewManager->viewCurrentType();
        context.userView = !m_viewManager->viewUserViewName().isEmpty();
        context.viewHasRows = m_viewManager->viewHasRows();
        context.focusedOnLoan = m_viewManager->focusedOnLoan();
    }
    return context;
}

void TMainFormRNZ_frm::updateCommandStates()
{
    m_commands->update(commandContext());
    const bool wishList = m_content == ContentKind::WantList;
    const bool quickAddHarddrive = ReadOptionBool(Option::QuickAddHarddrive);
    m_addMovies->setEnabled(commandAction(AddMoviesPaneTarget(wishList, quickAddHarddrive))->isEnabled());
}

void TMainFormRNZ_frm::viewKindChanged(int viewCurrentTable, int viewCurrentType)
{
    Q_UNUSED(viewCurrentTable);
    if (QAction *layout = layoutAction(viewCurrentType))
        layout->setChecked(true);
    updateCommandStates();
}

void TMainFormRNZ_frm::connectCommand(Command command, std::function<void()> handler)
{
    m_commands->connectCommand(command, std::move(handler));
    updateCommandStates();
}

void TMainFormRNZ_frm::connectCommand(Command command, std::function<void(int)> handler)
{
    m_commands->connectCommand(command, std::move(handler));
    updateCommandStates();
}

QAction *TMainFormRNZ_frm::commandAction(Command command, int argument) const
{
    return m_commands->action(command, argument);
}

// Commands that only the view manager carries out.
void TMainFormRNZ_frm::connectViewCommand(Command command, std::function<void(EmbeddedViewManager &)> handler)
{
    connectContentCommand(command, {std::move(handler), nullptr, nullptr});
}

void TMainFormRNZ_frm::connectContentCommand(Command command, ContentHandlers handlers)
{
    m_commands->connectCommand(command, [this, handlers] {
        if (handlers.views && m_viewManager && m_content == ContentKind::ViewManager)
            handlers.views(*m_viewManager);
        else if (TLend_frm *loans = lendForm(); loans && handlers.loans)
            handlers.loans(*loans);
        else if (TWantList_frm *wishList = wishListForm(); wishList && handlers.wishList)
            handlers.wishList(*wishList);
        else if (TReportManager_frm *reports = reportManagerForm(); reports && handlers.reports)
            handlers.reports(*reports);
    });
    m_commands->setAvailability(command, [this, handlers] {
        return (handlers.views && m_viewManager && m_content == ContentKind::ViewManager) ||
               (handlers.loans && lendForm()) || (handlers.wishList && wishListForm()) ||
               (handlers.reports && reportManagerForm() && reportManagerForm()->dataCanBeFiltered());
    });
}

TLend_frm *TMainFormRNZ_frm::lendForm() const
{
    return m_content == ContentKind::Loans ? qobject_cast<TLend_frm *>(EmbeddedForm.data()) : nullptr;
}

TWantList_frm *TMainFormRNZ_frm::wishListForm() const
{
    return m_content == ContentKind::WantList ? qobject_cast<TWantList_frm *>(EmbeddedForm.data()) : nullptr;
}

void TMainFormRNZ_frm::listFormEmbedded()
{
    if (TLend_frm *loans = lendForm()) {
        connect(loans, &TLend_frm::commandStateChanged, this, &TMainFormRNZ_frm::updateCommandStates);
        loans->editMedia = [this](double mediaId, const QList<double> &mediaIds) {
            ChangesMadeInLastEntrySession =
                EditMedia(this, mediaId, editorOptions(), {mediaIds, int(mediaIds.indexOf(mediaId))});
            return ChangesMadeInLastEntrySession;
        };
    }
    if (TWantList_frm *wishList = wishListForm()) {
        connect(wishList, &TWantList_frm::commandStateChanged, this, &TMainFormRNZ_frm::updateCommandStates);
        plugQuickFilterBar(*wishList);
    }
    showSearchBarStates();
}

// The commands of loans and the wish list. "Random Selection" reaches the wish list through its
// focusItemAt() once the pick that serves it is part of the program.
void TMainFormRNZ_frm::connectLoanCommands()
{
    m_commands->connectCommand(Command::NewLoan, [this] { newLoan(); });
    m_commands->setAvailability(Command::NewLoan,
                                [this] { return m_viewManager && m_content == ContentKind::ViewManager; });
    m_commands->connectCommand(Command::NewPerson, [this] { TLendMacro_frm::edit(this, -1); });
    m_commands->connectCommand(Command::NewWantedItem, [this] { newWantedItem(); });
    connectContentCommand(Command::MoveToMovies, {nullptr, nullptr, [](TWantList_frm &w) { w.MoveToMovies(); }});
    m_commands->setAvailability(Command::MoveToMovies, [this] {
        const TWantList_frm *wishList = wishListForm();
        return wishList && wishList->hasItems();
    });
    connectContentCommand(Command::ShowAll,
                          {[](EmbeddedViewManager &vm) {
                               if (auto *views = qobject_cast<TViewManager_frm *>(vm.form()))
                                   views->cmd_ShowAllClick(QStringLiteral("*"));
                           },
                           [](TLend_frm &loans) { loans.ShowAll(); }, [](TWantList_frm &w) { w.ShowAll(); }});
    connectContentCommand(Command::InstantSearch, {[](EmbeddedViewManager &vm) {
                                                       if (auto *views = qobject_cast<TViewManager_frm *>(vm.form()))
                                                           views->focusInstantSearch();
                                                   },
                                                   [](TLend_frm &loans) { loans.showFindPanel(); },
                                                   [](TWantList_frm &w) { w.showFindPanel(); }});
    connectContentCommand(Command::RottenTomatoesPage, {[](EmbeddedViewManager &vm) { vm.openReviewPage(); }, nullptr,
                                                        [](TWantList_frm &w) { w.OpenReviewPage(); }});
    connectViewCommand(Command::DownloadInfo, [](EmbeddedViewManager &vm) { vm.downloadPersonInfo(); });
    SetEditorDialog(EditorDialog::RottenPage, [](EditorDialogRequest &request) {
        const QString address = GetCriticsPageAddress(QString::number(request.imdbId));
        if (!address.isEmpty())
            QDesktopServices::openUrl(QUrl(address));
        return false;
    });
}

void TMainFormRNZ_frm::newLoan()
{
    if (!m_viewManager || m_content != ContentKind::ViewManager)
        return;
    const QList<double> media = m_viewManager->selectedMediaIds();
    if (media.isEmpty())
        return;
    TNewLoan_frm dialog(this, media, this);
    dialog.exec();
}

void TMainFormRNZ_frm::newWantedItem()
{
    if (TWantList_frm *wishList = wishListForm()) {
        wishList->NewItem();
        return;
    }
    TWantedItem_frm dialog(-1, this);
    dialog.exec();
}

TViewManager_frm *TMainFormRNZ_frm::viewManagerForm() const
{
    if (!m_viewManager || m_content != ContentKind::ViewManager)
        return nullptr;
    return qobject_cast<TViewManager_frm *>(m_viewManager->form());
}

void TMainFormRNZ_frm::connectBuiltInCommands()
{
    m_commands->connectCommand(Command::LayoutList, [this] { layoutCommand(ViewType::List); });
    m_commands->connectCommand(Command::LayoutThumbnails, [this] { layoutCommand(ViewType::Thumbnails); });
    m_commands->connectCommand(Command::LayoutCards, [this] { layoutCommand(ViewType::Cards); });
    m_commands->connectCommand(Command::ThumbnailSize, [this](int size) { thumbnailSizeCommand(size); });
    m_commands->setAvailability(Command::ThumbnailSize, [this] {
        return (m_viewManager && m_content == ContentKind::ViewManager) || lendForm() || wishListForm();
    });
    connectLoanCommands();
    connectSearchCommands();
    connectLookupCommands();
    connectExportCommands();

    connectContentCommand(Command::Edit,
                          {[](EmbeddedViewManager &vm) { vm.openEntry(); }, [](TLend_frm &loans) { loans.openEntry(); },
                           [](TWantList_frm &wishList) { wishList.EditItem(); }});
    connectContentCommand(Command::Delete, {[](EmbeddedViewManager &vm) { vm.deleteSelected(); }, nullptr,
                                            [](TWantList_frm &wishList) { wishList.DeleteSelected(); }});
    m_commands->connectCommand(Command::SetRating, [this](int rating) {
        if (m_viewManager && m_content == ContentKind::ViewManager)
            m_viewManager->setRating(rating);
    });
    connectViewCommand(Command::LastWatchedToday,
                       [](EmbeddedViewManager &vm) { vm.setLastWatched(QDate::currentDate()); });
    connectViewCommand(Command::LastWatchedYesterday,
                       [](EmbeddedViewManager &vm) { vm.setLastWatched(QDate::currentDate().addDays(-1)); });
    connectContentCommand(Command::ReturnLoan, {[](EmbeddedViewManager &vm) { vm.returnLoan(); },
                                                [](TLend_frm &loans) { loans.ReturnLoanClick(); }, nullptr});
    connectContentCommand(Command::PlayTrailer, {[](EmbeddedViewManager &vm) { vm.playTrailer(); }, nullptr,
                                                 [](TWantList_frm &wishList) { wishList.PlayTrailer(); }});
    connectViewCommand(Command::OpenContainingFolder, [](EmbeddedViewManager &vm) { vm.openContainingFolder(); });
    connectContentCommand(Command::MovieImdbPage, {[](EmbeddedViewManager &vm) { vm.openImdbPage(); }, nullptr,
                                                   [](TWantList_frm &wishList) { wishList.OpenImdbPage(); }});
    connectViewCommand(Command::CopyAssociatedFiles, [](EmbeddedViewManager &vm) { vm.copyAssociatedFiles(); });
    connectContentCommand(Command::CoverFromClipboard,
                          {[](EmbeddedViewManager &vm) { vm.coverFromClipboard(); }, nullptr,
                           [](TWantList_frm &wishList) { wishList.coverFromClipboard(); }});
    connectContentCommand(Command::CoverFromFile, {[](EmbeddedViewManager &vm) { vm.coverFromFile(); }, nullptr,
                                                   [](TWantList_frm &wishList) { wishList.coverFromFile(); }});
    connectViewCommand(Command::SelectAll, [](EmbeddedViewManager &vm) { vm.selectAll(); });
    connectContentCommand(Command::Sort, {[](EmbeddedViewManager &vm) { vm.sortDialog(); },
                                          [](TLend_frm &loans) { loans.sortDialog(); },
                                          [](TWantList_frm &wishList) { wishList.sortDialog(); },
                                          [this](TReportManager_frm &reports) { sortReportData(reports); }});
    connectViewCommand(Command::ExportCoverArt, [](EmbeddedViewManager &vm) { vm.exportCoverArt(); });
    connectViewCommand(Command::AutoUpdateMovieInfo, [](EmbeddedViewManager &vm) { vm.updateMovieInfo(); });
    connectContentCommand(Command::DownloadCoverArt, {[](EmbeddedViewManager &vm) { vm.downloadCoverArt(); }, nullptr,
                                                      [](TWantList_frm &wishList) { wishList.downloadCoverArt(); }});
    connectContentCommand(Command::AdvancedFind, {[](EmbeddedViewManager &vm) { vm.advancedFind(); }, nullptr, nullptr,
                                                  [this](TReportManager_frm &reports) { filterReportData(reports); }});
    connectReportCommands();
    connectVideoAndOptionCommands();
    m_commands->connectCommand(Command::MovieInfoPane, [this] {
        if (TViewManager_frm *form = viewManagerForm())
            form->setInfoPaneVisible(commandAction(Command::MovieInfoPane)->isChecked());
    });
    m_commands->setAvailability(Command::MovieInfoPane, [this] { return viewManagerForm() != nullptr; });

    m_commands->connectCommand(Command::GroupBy, [this](int item) {
        if (TViewManager_frm *form = viewManagerForm())
            form->GroupBy(GroupByField(item));
        else if (TLend_frm *loans = lendForm())
            loans->groupBy(GroupByField(item));
        else if (TWantList_frm *wishList = wishListForm())
            wishList->grids()->groupBy(GroupByField(item));
    });
    m_commands->setAvailability(Command::GroupBy,
                                [this] { return viewManagerForm() != nullptr || lendForm() || wishListForm(); });
    m_commands->connectCommand(Command::CustomizeColumns, [this] {
        if (TViewManager_frm *form = viewManagerForm())
            form->CustomizeColumns();
        else if (TLend_frm *loans = lendForm())
            loans->customizeColumns();
        else if (TWantList_frm *wishList = wishListForm())
            wishList->customizeColumns();
    });
    m_commands->setAvailability(Command::CustomizeColumns,
                                [this] { return viewManagerForm() != nullptr || lendForm() || wishListForm(); });
    m_commands->connectCommand(Command::ColumnLines, [this] {
        const bool on = commandAction(Command::ColumnLines)->isChecked();
        if (TViewManager_frm *form = viewManagerForm())
            form->SetColumnLines(on);
        else if (TLend_frm *loans = lendForm())
            loans->setColumnLines(on);
        else if (TWantList_frm *wishList = wishListForm())
            wishList->setColumnLines(on);
    });
    m_commands->setAvailability(Command::ColumnLines,
                                [this] { return viewManagerForm() != nullptr || lendForm() || wishListForm(); });

    // Entries that depend on what is shown: each goes to the command of that entry, and is
    // available as far as that command is.
    m_commands->connectCommand(Command::New, [this] {
        if (NewMakesPerson(m_content, commandContext().viewKind))
            m_viewManager->addPerson();
        else
            dispatch(NewCommandTarget(m_content));
    });
    m_commands->setAvailability(Command::New, [this] {
        if (NewMakesPerson(m_content, commandContext().viewKind))
            return true;
        const std::optional<Command> target = NewCommandTarget(m_content);
        return target && m_commands->hasHandler({*target});
    });
    m_commands->connectCommand(Command::AddManually,
                               [this] { dispatch(ManualEntryTarget(m_content == ContentKind::WantList)); });
    m_commands->setAvailability(Command::AddManually, [this] {
        return m_commands->hasHandler({ManualEntryTarget(m_content == ContentKind::WantList)});
    });

    m_commands->connectCommand(Command::NewMovie, [this] { newMovieEntry(); });
    // What these store is announced: the windows that show it read it again themselves.
    m_commands->connectCommand(Command::AddByTitle,
                               [this] { ShowSearchMovieDialog(this, m_content == ContentKind::WantList); });
    for (const Command scan : {Command::AddByScanning, Command::QuickAddByScanning})
        m_commands->connectCommand(scan, [this] { ShowImportWizard(this, TImportWizard_frm::FolderPage); });
    m_commands->connectCommand(Command::AddFromTextFile,
                               [this] { ShowImportWizard(this, TImportWizard_frm::TextPage); });
    m_commands->connectCommand(Command::AddFromCsvFile,
                               [this] { ShowImportWizard(this, TImportWizard_frm::CsvFilePage); });
    m_commands->connectCommand(Command::AddFromCatalogue,
                               [this] { ShowImportWizard(this, TImportWizard_frm::CatalogueFilePage); });

    m_commands->connectCommand(Command::TouchMouseMode, [this] {
        m_touchMode = commandAction(Command::TouchMouseMode)->isChecked();
        applyTouchMode();
    });
    m_commands->connectCommand(Command::BackupRestore, [this] { BackupRestoreCommand(false); });
    m_commands->connectCommand(Command::DatabaseOperations, [this] { DatabaseOperationsCommand(); });
    // Both commit what they write here, and the views refresh from its notice.
    connectViewCommand(Command::RenumberAllMedia, [this](EmbeddedViewManager &) {
        TReIndex_frm dialog(this);
        dialog.exec();
    });
    connectViewCommand(Command::CopyBetweenDatabases, [this](EmbeddedViewManager &vm) {
        const QList<double> media = vm.selectedMediaIds();
        if (media.isEmpty())
            return;
        TCopyEntry_frm dialog(this, media);
        dialog.exec();
    });
    new UserViewCommands(*this);
    new BatchCommands(*this);
    m_commands->connectCommand(Command::About, [this] { showAboutBox(); });
    m_commands->connectCommand(Command::Exit, [this] { close(); });
}

void TMainFormRNZ_frm::dispatch(std::optional<Command> target)
{
    if (target)
        commandAction(*target)->trigger();
}

void TMainFormRNZ_frm::addMoviesClicked()
{
    const bool wishListShown = m_content == ContentKind::WantList;
    // The first time, the user chooses what the button does.
    if (!wishListShown && !OptionExists(Option::QuickAddHarddrive)) {
        TQuickAddCustomization_frm question(this);
        question.exec();
    }
    dispatch(AddMoviesPaneTarget(wishListShown, ReadOptionBool(Option::QuickAddHarddrive)));
}

void TMainFormRNZ_frm::showAboutBox()
{
    auto *box = new QMessageBox(this);
    box->setObjectName(QStringLiteral("AboutBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QStringLiteral("About Reelnest"));
    box->setIconPixmap(AppIconFor(AppIcon::AddMovies).pixmap(48, 48));
    box->setText(QStringLiteral("<b>Reelnest</b><br>") + ProgramVersionText());
    box->setInformativeText(
        QStringLiteral("A catalogue for your movies and TV series.<br><br>Built with Qt %1, the Firebird database "
                       "engine, QuaZip, libxlsxwriter, libgcrypt and MediaInfo.<br>%2<br><br>%3")
            .arg(QString::fromLatin1(qVersion()), TranslationCreditText(), TmdbAttributionHtml()));
    box->setStandardButtons(QMessageBox::Ok);
    box->open();
}

void TMainFormRNZ_frm::layoutCommand(int viewCurrentType)
{
    if (!m_viewManager || m_content != ContentKind::ViewManager)
        return;
    if (m_viewManager->viewCurrentType() == viewCurrentType)
        return;
    m_viewManager->switchLayout(viewCurrentType);
}

void TMainFormRNZ_frm::thumbnailSizeCommand(int size)
{
    if (m_viewManager && m_content == ContentKind::ViewManager)
        m_viewManager->updateThumbnailHeight(size);
    else if (TLend_frm *loans = lendForm())
        loans->setThumbnailSize(size);
    else if (TWantList_frm *wishList = wishListForm())
        wishList->setThumbnailSize(size);
}

void TMainFormRNZ_frm::selectMoviesNode()
{
    ChangeViewIndex(MoviesNode);
}

void TMainFormRNZ_frm::setRecordCountText(const QString &text)
{
    m_recordCount->setText(text);
}

void TMainFormRNZ_frm::setStatusText(const QString &text)
{
    m_freeText->setText(text);
}

void TMainFormRNZ_frm::setOptimizedIndicator(bool visible)
{
    m_optimizedShown = visible;
    m_optimizedIndicator->setPixmap(visible ? AppIconFor(AppIcon::OptimizedMode).pixmap(16, 16) : QPixmap());
}

QString TMainFormRNZ_frm::recordCountText() const
{
    return m_recordCount->text();
}

QString TMainFormRNZ_frm::statusText() const
{
    return m_freeText->text();
}

bool TMainFormRNZ_frm::optimizedIndicatorShown() const
{
    return m_optimizedShown;
}

QWidget *TMainFormRNZ_frm::addMoviesButton() const
{
    return m_addMovies;
}

QAction *TMainFormRNZ_frm::layoutAction(int viewCurrentType) const
{
    switch (viewCurrentType) {
    case ViewType::List:
        return commandAction(Command::LayoutList);
    case ViewType::Thumbnails:
        return commandAction(Command::LayoutThumbnails);
    case ViewType::Cards:
        return commandAction(Command::LayoutCards);
    default:
        return nullptr;
    }
}

QAction *TMainFormRNZ_frm::thumbnailSizeAction(int size) const
{
    return commandAction(Command::ThumbnailSize, size);
}

void TMainFormRNZ_frm::selectStartNode()
{
    ChangeViewIndex(StartNodeFromSettings(GetCurrentDatabaseFileName(), nodeCount()));
    if (selectedViewIndex() < 0)
        ChangeViewIndex(HomepageNode);
}

void TMainFormRNZ_frm::RefreshDatabaseSelector()
{
    const QString current = currentDatabase();
    m_fillingSelector = true;
    m_databaseSelector->clear();
    QStringList entries = DatabaseSelectorEntries(DatabaseList::defaultFilePath(), current);
    const auto isCurrent = [&current](const QString &entry) {
        return DatabaseList::sameDatabaseString(entry, current);
    };
    // A collection opened from outside the list is still the one in use: the switcher names it.
    if (!current.isEmpty() && std::none_of(entries.cbegin(), entries.cend(), isCurrent))
        entries.prepend(current);
    const QStringList texts = DatabaseSelectorItemTexts(entries);
    int selected = -1;
    for (int i = 0; i < entries.size(); ++i) {
        m_databaseSelector->addItem(AppIconFor(AppIcon::Database), texts.at(i), entries.at(i));
        m_databaseSelector->setItemData(i, NormalizedDatabaseString(entries.at(i)), Qt::ToolTipRole);
        if (selected < 0 && isCurrent(entries.at(i)))
            selected = i;
    }
    m_databaseSelector->setCurrentIndex(selected);
    m_databaseSelector->setToolTip(NormalizedDatabaseString(current));
    m_fillingSelector = false;
    setWindowTitle(MainWindowTitle(current));
    m_backstage->refillDatabaseList(DatabaseList::defaultFilePath(), current);
}

void TMainFormRNZ_frm::setDatabaseOperationsOpen(bool open)
{
    m_databaseOperationsOpen = open;
}

void TMainFormRNZ_frm::databaseSelectorChanged(int index)
{
    if (m_fillingSelector || m_databaseOperationsOpen || index < 0)
        return;
    const QString database = m_databaseSelector->itemData(index).toString();
    if (database.isEmpty() || DatabaseList::sameDatabaseString(database, currentDatabase()))
        return;
    SwitchDatabase(database);
}

bool TMainFormRNZ_frm::SwitchDatabase(const QString &databaseString)
{
    if (!HasDM1() || databaseString.trimmed().isEmpty())
        return false;
    // Closing the collection under a running loop would hand its next statements to the other one.
    if (LongOperation::running()) {
        userInterface().showMessage(MessageKind::Information, GetText(Txt::StopOperationBeforeSwitching),
                                    MessageButtons::Ok);
        RefreshDatabaseSelector();
        return false;
    }
    TDM1 &dm = DM1();
    BusyCursor busy;
    const QString previous = currentDatabase();
    if (m_content == ContentKind::ViewManager && m_viewManager) {
        m_viewManager->saveToRegistry();
        m_viewManager->saveCurrentView();
    }
    closeViewDatasets(true);

    // When nothing opened and the first-start dialog was closed, the name left behind is one that
    // failed, so this connect fails too.
    dm.OpenDatabase(databaseString);
    if (!dm.ConnectMainDatabase()) {
        userInterface().setBusyCursor(false);
        userInterface().showMessage(MessageKind::Information, GetText(11), MessageButtons::Ok);
        // Stay with the collection that was open, so the window remains usable.
        dm.MainConnection.setDatabaseName(previous);
        if (!previous.isEmpty() && dm.ConnectMainDatabase() && m_content == ContentKind::ViewManager && m_viewManager)
            m_viewManager->changeView(selectedViewIndex(), nodeCaption(selectedViewIndex()));
        RefreshDatabaseSelector();
        return false;
    }

    // The words left out of sort titles are the new collection's own.
    UpdateSortOmitList(dm.MainConnection);
    switch (m_content) {
    case ContentKind::ViewManager:
        m_viewManager->initGridModeSettings();
        m_viewManager->applyStoredThumbnailSize();
        RefreshViews(false);
        m_saveView = false;
        selectStartNode();
        break;
    case ContentKind::Statistics:
    case ContentKind::Reports:
    case ContentKind::WantList:
    case ContentKind::Loans: {
        const ContentKind content = m_content;
        // Re-created so that they show the new collection.
        closeEmbeddedForm(true);
        RefreshViews(false);
        ChangeViewIndex(content == ContentKind::Statistics ? StatisticsNode
                        : content == ContentKind::Reports  ? ReportsNode
                        : content == ContentKind::WantList ? WantListNode
                                                           : LoansNode);
        break;
    }
    case ContentKind::Homepage:
    case ContentKind::None:
        // The start page shows the old collection's summary: it is made anew for the new one.
        closeEmbeddedForm(true);
        RefreshViews(false);
        selectStartNode();
        break;
    }
    m_saveView = true;
    RefreshDatabaseSelector();
    if (EmbeddedForm)
        EmbeddedForm->setFocus();
    return true;
}

void TMainFormRNZ_frm::RefreshViewDataSources()
{
    if (TWantList_frm *wishList = wishListForm()) {
        wishList->Refresh();
        return;
    }
    if (auto *statistics = qobject_cast<TStatistics_frm *>(EmbeddedForm.data())) {
        statistics->refresh();
        return;
    }
    if (m_content != ContentKind::ViewManager || !m_viewManager)
        return;
    m_viewManager->saveCurrentView();
    closeViewDatasets(false);
    const int node = selectedViewIndex();
    m_viewManager->changeView(node, nodeCaption(node));
}

void TMainFormRNZ_frm::connectionLost()
{
    if (m_askingReconnect || m_terminating || !HasDM1())
        return;
    m_askingReconnect = true;
    TDM1 &dm = DM1();
    bool reconnected = false;
    while (!reconnected && userInterface().askReconnect(dm.ConnectionLostText())) {
        BusyCursor busy;
        reconnected = dm.ReconnectMainDatabase();
    }
    m_askingReconnect = false;
    if (!reconnected) {
        close();
        return;
    }
    userInterface().setConnectionLost(false);
    RefreshViewDataSources();
}

void TMainFormRNZ_frm::BackupRestoreCommand(bool restorePage)
{
    if (m_content == ContentKind::ViewManager && m_viewManager)
        m_viewManager->saveCurrentView();
    // The collection is closed while a service runs: the views let go of their queries first.
    const FrozenPicture frozen(m_embeddingPanel);
    closeViewDatasets(false);
    TBackup_frm dialog(this, restorePage ? TBackup_frm::RestorePage : TBackup_frm::BackupPage);
    dialog.exec();
    const int node = selectedViewIndex();
    if (dialog.restored()) {
        // The state shown belongs to the collection that was replaced.
        closeEmbeddedForm(false);
        RefreshViews(false);
        ChangeViewIndex(node >= 0 && node < nodeCount() ? node : HomepageNode);
    } else if (m_content == ContentKind::ViewManager && m_viewManager) {
        m_viewManager->changeView(node, nodeCaption(node));
    }
    if (auto *homepage = qobject_cast<THomepage_frm *>(EmbeddedForm.data()))
        homepage->refreshLastBackup();
    if (!dialog.statusBarText().isEmpty())
        setStatusText(dialog.statusBarText());
}

void TMainFormRNZ_frm::DatabaseOperationsCommand()
{
    if (m_content == ContentKind::ViewManager && m_viewManager)
        m_viewManager->saveCurrentView();
    // The dialog may connect another collection (a server database reached over the network), so
    // the views let go of their queries first.
    closeViewDatasets(false);
    const QString before = currentDatabase();
    setDatabaseOperationsOpen(true);
    {
        TDbOps_frm dialog(this);
        dialog.exec();
    }
    setDatabaseOperationsOpen(false);
    const QString after = currentDatabase();
    if (!after.isEmpty() && after != before && SwitchDatabase(after))
        return;
    RefreshDatabaseSelector();
    if (auto *homepage = qobject_cast<THomepage_frm *>(EmbeddedForm.data()))
        homepage->refreshLastBackup();
    RefreshViewDataSources();
}

void TMainFormRNZ_frm::ActivateScheme()
{
    // The system's palette as the program found it: every theme starts from it, so choosing the
    // first theme again brings it back.
    static const QPalette systemPalette = QApplication::palette();
    // Set on the application, so that every window follows, those opened later included.
    QApplication::setPalette(schemePalette(ReadOptionInteger(Option::Theme), systemPalette));
}

void TMainFormRNZ_frm::setRibbonMinimized(bool minimized)
{
    m_ribbon->setMinimized(minimized);
    m_ribbonMinimized = minimized;
    if (m_addMovies)
        m_addMovies->setVisible(minimized);
}

bool TMainFormRNZ_frm::ribbonMinimized() const
{
    return m_ribbonMinimized;
}

void TMainFormRNZ_frm::ShowBackstage(bool show)
{
    if (show)
        m_backstage->refillDatabaseList(DatabaseList::defaultFilePath(), currentDatabase());
    m_pages->setCurrentIndex(show ? 1 : 0);
    m_ribbon->setEnabled(!show);
    if (show)
        m_backstage->setFocus();
}

bool TMainFormRNZ_frm::backstageShown() const
{
    return m_pages->currentIndex() == 1;
}

void TMainFormRNZ_frm::SetUpdateNotice(const QString &upgradeUrl)
{
    UpgradeURL = upgradeUrl;
    m_updateText->setText(GetText(1301));
    m_updatePanel->show();
}

void TMainFormRNZ_frm::HideUpdateNotice()
{
    m_updatePanel->hide();
}

bool TMainFormRNZ_frm::updateNoticeVisible() const
{
    return !m_updatePanel->isHidden();
}

QString TMainFormRNZ_frm::updateNoticeText() const
{
    return m_updateText->text();
}

bool TMainFormRNZ_frm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease &&
        (watched == m_updatePanel || watched == m_updateTitle || watched == m_updateText)) {
        updateNoticeClicked();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainFormRNZ_frm::updateNoticeClicked()
{
    // Never an installer: the program does not run or open what it downloads. The update's page
    // opens in the browser; the update itself comes through the package manager.
    if (UpgradeURL.trimmed().isEmpty()) {
        userInterface().showMessage(
            MessageKind::Warning,
            QStringLiteral("Upgrade URL empty. Please try again later. If this error persists, contact support."),
            MessageButtons::Ok);
        return;
    }
    const QUrl page = UpdatePageAddress(UpgradeURL);
    if (page.isEmpty()) {
        userInterface().showMessage(MessageKind::Warning, GetText(Txt::UpdatePageNotSecure), MessageButtons::Ok);
        return;
    }
    if (openUpdatePage)
        openUpdatePage(page);
}

void TMainFormRNZ_frm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    {
        BusyCursor busy;
        RefreshViews(false);
        selectStartNode();
        setRibbonMinimized(m_ribbonMinimized);
        if (HasDM1())
            UpdateSortOmitList(DM1().MainConnection);
        RefreshDatabaseSelector();
        if (EmbeddedForm)
            EmbeddedForm->setFocus();
        if (onFirstShow)
            onFirstShow();
    }
    if (ReadWindowPlacement(kDesignSize).maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TMainFormRNZ_frm::closeEvent(QCloseEvent *event)
{
    if (m_terminating) {
        event->accept();
        return;
    }
    if (LongOperation::running()) {
        event->ignore();
        if (!m_closeAfterOperation &&
            userInterface().showMessage(MessageKind::Confirmation, GetText(Txt::StopOperationToClose),
                                        MessageButtons::YesNo) == MessageAnswer::Yes) {
            LongOperation::requestStopAll();
            closeWhenIdle();
        }
        return;
    }
    BusyCursor busy;
    m_terminating = true;
    disconnect(m_tree, &QTreeWidget::currentItemChanged, this, &TMainFormRNZ_frm::treeSelectionChanged);

    const QString database = currentDatabase();
    if (!database.isEmpty()) {
        WriteSettingString(QStringLiteral("DB Location"), QString(), database);
        WriteSettingInteger(QStringLiteral("View"), StartupSection(GetCurrentDatabaseFileName()), selectedViewIndex());
    }
    WriteWindowPlacement(isMaximized(), geometry());
    WriteSettingInteger(QStringLiteral("ViewsHeight"), QString(), m_viewsHeight);
    if (m_navigationPane->width() >= 100)
        WriteSettingInteger(QStringLiteral("ShortcutBarWidth"), QString(), m_navigationPane->width());
    WriteOptionBool(Option::UseAutoFormat, UseAutoFormat);
    WriteOptionBool(Option::UseAutoCounter, UseAutoCounter);
    WriteOptionBool(Option::UseAutoBackup, UseAutoBackup);
    WriteOptionInteger(Option::MinAutoCounter, MinimumAutoCounter());
    WriteOptionBool(Option::TouchMode, m_touchMode);
    // Rewritten so that the value always exists for those who edit it by hand.
    WriteOptionInteger(Option::HttpTimeout, ReadOptionInteger(Option::HttpTimeout));

    // The embedded form saves its state first: a user view keeps its layout in the collection,
    // which must still be open for that.
    closeEmbeddedForm(true);
    m_tree->clear();
    m_nodes.clear();
    if (HasDM1())
        DM1().MainConnection.disconnect();
    if (UseAutoBackup)
        autoBackupAtClose();
    event->accept();
}

// The close waits until the stopped operation has wound down and the main event loop is idle with
// no dialog open: the code that ran the operation still uses the collection and the windows on
// its way back. Only an event loop that waits for events says it is about to block, and the main
// loop is the outermost one.
void TMainFormRNZ_frm::closeWhenIdle()
{
    if (m_closeAfterOperation)
        return;
    m_closeAfterOperation = true;
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher)
        return;
    m_idleConnection = connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
        // Also the dialogs opened on the way out, each as soon as it waits for the user.
        if (m_closeOnSignal)
            rejectModalDialogs();
        if (LongOperation::running() || QThread::currentThread()->loopLevel() > 1 ||
            QApplication::activeModalWidget() || QApplication::activePopupWidget())
            return;
        disconnect(m_idleConnection);
        m_closeAfterOperation = false;
        QMetaObject::invokeMethod(
            this, [this] { close(); }, Qt::QueuedConnection);
    });
}

void TMainFormRNZ_frm::closeOnSignal()
{
    m_closeOnSignal = true;
    if (LongOperation::running())
        LongOperation::requestStopAll();
    rejectModalDialogs();
    closeWhenIdle();
}

void TMainFormRNZ_frm::autoBackupAtClose()
{
    if (HasDM1())
        AutoBackupAtClose(DM1());
}
