/*
 * Builds the backstage page of the main window: a back button above two side tabs. One tab lists
 * other collections to open and has buttons to create, browse, back up and manage them; the other
 * shows the version, language and credit texts with the help and web buttons. Database actions
 * here end in signals the owner acts on (openDatabaseRequested with a file name, backRequested,
 * backupRestoreRequested, databaseOperationsRequested). The owner calls refillDatabaseList when
 * the open database changes and translate once the language file is loaded. File dialogs go
 * through the function members chooseNewFile and chooseExistingFile, set in the constructor.
 */
#include "ui/windows/Backstage.h"

#include "core/GlobalFunctions.h"
#include "core/Help.h"
#include "core/LanguageTexts.h"
#include "core/TextNumbers.h"
#include "database/windows/DbOps.h"
#include "ui/DatabaseChoice.h"
#include "ui/Icons.h"
#include "ui/MainFormSettings.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// Every child is created with this widget as parent, so Qt deletes them with it. Icons are set
// here, while most captions stay empty until translate fills them.
TBackstage_frm::TBackstage_frm(QWidget *parent)
    : QWidget(parent)
    , m_tabs(new QTabWidget(this))
    , m_databases(new QListWidget(this))
    , m_othersCaption(new QLabel(this))
    , m_openNow(new QLabel(this))
    , m_open(new QPushButton(AppIconFor(AppIcon::Open), QStringLiteral("Open"), this))
    , m_new(new QPushButton(CommandIcon(Command::DatabaseOperations), QString(), this))
    , m_browse(new QPushButton(AppIconFor(AppIcon::Open), QString(), this))
    , m_backupRestore(new QPushButton(CommandIcon(Command::BackupRestore), QString(), this))
    , m_databaseOperations(new QPushButton(CommandIcon(Command::DatabaseOperations), QString(), this))
    , m_back(new QPushButton(AppIconFor(AppIcon::Back), QString(), this))
    , m_version(new QLabel(this))
    , m_language(new QLabel(this))
    , m_credit(new QLabel(this))
    , m_helpFile(new QPushButton(AppIconFor(AppIcon::Help), QString(), this))
    , m_onlineSupport(new QPushButton(QString(), this))
    , m_homePage(new QPushButton(QString(), this))
{
    setObjectName(QStringLiteral("Backstage"));
    setAutoFillBackground(true);

    m_back->setObjectName(QStringLiteral("bBack"));
    m_back->setFlat(true);
    m_back->setIconSize(QSize(32, 32));
    m_back->setToolTip(QStringLiteral("Back"));
    // Back only re-emits, leaving the owner to decide what leaving the page means.
    connect(m_back, &QPushButton::clicked, this, &TBackstage_frm::backRequested);

    auto *databasesPage = new QWidget(m_tabs);
    auto *databasesLayout = new QVBoxLayout(databasesPage);
    m_databases->setObjectName(QStringLiteral("lbDatabases"));
    m_databases->setSelectionMode(QAbstractItemView::SingleSelection);
    m_open->setObjectName(QStringLiteral("bOpen"));
    connect(m_open, &QPushButton::clicked, this, &TBackstage_frm::openSelected);
    connect(m_databases, &QListWidget::itemDoubleClicked, this, &TBackstage_frm::openSelected);
    // The button is enabled only while a row is current, since openSelected does nothing without
    // one.
    connect(m_databases, &QListWidget::currentRowChanged, this, [this](int row) { m_open->setEnabled(row >= 0); });
    m_openNow->setObjectName(QStringLiteral("lOpenNow"));
    // Rich text because refillDatabaseList writes HTML with a bold file name.
    m_openNow->setTextFormat(Qt::RichText);
    m_openNow->setWordWrap(true);
    m_new->setObjectName(QStringLiteral("bNew"));
    connect(m_new, &QPushButton::clicked, this, &TBackstage_frm::newCollection);
    m_browse->setObjectName(QStringLiteral("bBrowse"));
    connect(m_browse, &QPushButton::clicked, this, &TBackstage_frm::browseCollection);
    // Held as assignable function members whose defaults open the standard dialogs; a cancelled
    // dialog gives an empty name.
    chooseNewFile = [this](const QString &folder, const QString &filter) {
        return QFileDialog::getSaveFileName(this, GetText(Txt::NewCollectionTitle), folder, filter);
    };
    chooseExistingFile = [this](const QString &folder, const QString &filter) {
        return QFileDialog::getOpenFileName(this, GetText(Txt::OpenCollectionTitle), folder, filter);
    };
    m_backupRestore->setObjectName(QStringLiteral("bBackupRestore"));
    connect(m_backupRestore, &QPushButton::clicked, this, &TBackstage_frm::backupRestoreRequested);
    m_databaseOperations->setObjectName(QStringLiteral("bDatabaseOperations"));
    connect(m_databaseOperations, &QPushButton::clicked, this, &TBackstage_frm::databaseOperationsRequested);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_open);
    buttons->addWidget(m_new);
    buttons->addWidget(m_browse);
    buttons->addStretch(1);
    buttons->addWidget(m_backupRestore);
    buttons->addWidget(m_databaseOperations);
    m_othersCaption->setObjectName(QStringLiteral("lOtherCollections"));
    m_othersCaption->setWordWrap(true);
    databasesLayout->addWidget(m_openNow);
    databasesLayout->addSpacing(8);
    databasesLayout->addWidget(m_othersCaption);
    databasesLayout->addWidget(m_databases, 1);
    // Takes the room of a hidden list, so that the lines above stay at the top.
    databasesLayout->addStretch();
    databasesLayout->addLayout(buttons);

    auto *helpPage = new QWidget(m_tabs);
    auto *helpLayout = new QVBoxLayout(helpPage);
    for (QLabel *label : {m_version, m_language, m_credit}) {
        // Version, language and credit texts can be selected with the mouse, for example to copy
        // them.
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        helpLayout->addWidget(label);
    }
    // The guide's start page and the maker's pages, whose addresses come from the settings.
    m_helpFile->setObjectName(QStringLiteral("bHelpFile"));
    m_onlineSupport->setObjectName(QStringLiteral("bOnlineSupport"));
    m_homePage->setObjectName(QStringLiteral("bHomePage"));
    connect(m_helpFile, &QPushButton::clicked, this, [] { OpenHelp(); });
    connect(m_onlineSupport, &QPushButton::clicked, this, &OpenSupportPage);
    connect(m_homePage, &QPushButton::clicked, this, &OpenHomePage);
    auto *helpButtons = new QHBoxLayout;
    for (QPushButton *button : {m_helpFile, m_onlineSupport, m_homePage})
        helpButtons->addWidget(button);
    helpButtons->addStretch(1);
    helpLayout->addLayout(helpButtons);
    helpLayout->addStretch(1);

    // Tabs sit on the left; the Databases page is added first, so it is the one shown initially.
    m_tabs->setTabPosition(QTabWidget::West);
    m_tabs->addTab(databasesPage, AppIconFor(AppIcon::Database), QStringLiteral("Databases"));
    m_tabs->addTab(helpPage, AppIconFor(AppIcon::Help), QStringLiteral("Help"));

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(m_back);
    top->addStretch(1);
    layout->addLayout(top);
    layout->addWidget(m_tabs, 1);
    // Run once here so the version, language and credit labels are filled even before the language
    // file is read.
    translate();
}

void TBackstage_frm::translate()
{
    // The page is made before the language file is read; the main window translates it again then.
    if (LanguageTexts::instance().isLoaded()) {
        // Only captions taken from the language file wait for it; the three labels below are set
        // on every call.
        m_backupRestore->setText(GetText(Txt::BackupCaption));
        m_databaseOperations->setText(GetText(Txt::DbOpsCaption));
        m_helpFile->setText(GetText(Txt::HelpFileButton));
        m_onlineSupport->setText(GetText(Txt::OnlineSupportButton));
        m_homePage->setText(GetText(Txt::HomePageButton));
        m_new->setText(GetText(Txt::BackstageNew));
        m_browse->setText(GetText(Txt::BackstageBrowse));
    }
    m_version->setText(ProgramVersionText());
    m_language->setText(ActiveLanguageText());
    m_credit->setText(TranslationCreditText());
}

void TBackstage_frm::refillDatabaseList(const QString &listFile, const QString &currentDatabase)
{
    m_databases->clear();
    // An empty current database leaves the line blank. Otherwise it shows the caption, the bold
    // file name and, on the next line, the full path, each HTML-escaped so that names containing <
    // or & display as written.
    m_openNow->setText(currentDatabase.isEmpty() ? QString()
                                                 : QStringLiteral("%1 <b>%2</b><br>%3")
                                                       .arg(GetText(Txt::BackstageOpenNow).toHtmlEscaped(),
                                                            DatabaseStringFileName(currentDatabase).toHtmlEscaped(),
                                                            currentDatabase.toHtmlEscaped()));
    for (const QString &entry : BackstageDatabaseEntries(listFile, currentDatabase)) {
        auto *item = new QListWidgetItem(AppIconFor(AppIcon::Database), entry, m_databases);
        // The entry is also stored under UserRole, and openSelected emits it from there.
        item->setData(Qt::UserRole, entry);
    }
    // Without others the page says how to get one instead of showing an empty box.
    const bool none = m_databases->count() == 0;
    m_othersCaption->setText(GetText(none ? Txt::BackstageNoOtherCollections : Txt::BackstageOtherCollections));
    m_databases->setVisible(!none);
    // The refill leaves no current row, so Open starts disabled until one is chosen.
    m_open->setEnabled(false);
}

QString TBackstage_frm::openNowText() const
{
    return m_openNow->text();
}

void TBackstage_frm::newCollection()
{
    // The dialog's answer, empty on cancel, is passed to CreateCollection as it is; only a
    // non-empty result is sent on to be opened.
    const QString created =
        TDbOps_frm::CreateCollection(chooseNewFile(GetDatabaseFolder(), TDbOps_frm::CollectionFileFilter()), false);
    if (!created.isEmpty())
        emit openDatabaseRequested(created);
}

void TBackstage_frm::browseCollection()
{
    // Nothing is checked here; the owner receives the chosen path and does the opening.
    const QString chosen = chooseExistingFile(GetDatabaseFolder(), TDbOps_frm::CollectionFileFilter());
    if (!chosen.isEmpty())
        emit openDatabaseRequested(chosen);
}

QString TBackstage_frm::versionText() const
{
    return m_version->text();
}

QString TBackstage_frm::languageText() const
{
    return m_language->text();
}

QString TBackstage_frm::creditText() const
{
    return m_credit->text();
}

void TBackstage_frm::openSelected()
{
    const QListWidgetItem *item = m_databases->currentItem();
    // Without a current item, as right after a refill, nothing is emitted.
    if (item)
        emit openDatabaseRequested(item->data(Qt::UserRole).toString());
}

void TBackstage_frm::keyPressEvent(QKeyEvent *event)
{
    // Escape acts like Back; other keys get QWidget's default handling.
    if (event->key() == Qt::Key_Escape) {
        emit backRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}
