#include "ui/windows/Options.h"

#include "core/GlobalFunctions.h"
#include "core/Translations.h"
#include "core/UserInterface.h"
#include "core/windows/WindowPlacement.h"
#include "database/Backup.h"
#include "database/DM1_u.h"
#include "database/FbConnection.h"
#include "database/FbError.h"
#include "database/RecordHelpers.h"
#include "database/SortTitles.h"
#include "reports/VideoFiles.h"
#include "views/CalculatedFields.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <climits>

namespace {

const WindowBoundsSettings kBounds{QStringLiteral("Options"), KeptBounds::PositionAndSize, QSize(660, 680)};

// The download parts in the order of their check boxes.
constexpr Option kDownloadParts[] = {
    Option::DownloadTrailer,
    Option::DownloadTrivia,
    Option::DownloadCoverArt,
    Option::DownloadGenres,
    Option::DownloadCountry,
    Option::DownloadLanguage,
    Option::DownloadTagline,
    Option::DownloadMpaa,
    Option::DownloadPlotOutline,
    Option::DownloadPlot,
    Option::DownloadRuntime,
    Option::DownloadRating,
    Option::DownloadFilmingLocations,
    Option::DownloadTechnicalData,
    Option::DownloadAwards,
    Option::DownloadCrew,
    Option::DownloadCast,
    Option::DownloadLeadRoles,
    Option::DownloadSoundtracks,
    Option::DownloadTheatreDate,
    Option::DownloadRottenTomatoes,
    Option::DownloadKeywords,
};

const char *const kAmazonSites[] = {"USA", "United Kingdom", "Germany", "France", "Canada", "Italy"};

struct AdvancedFlag
{
    Option option;
    const char *caption;
};
constexpr AdvancedFlag kAdvancedFlags[] = {
    {Option::MovieDblClickPlay, "Play movie instead of opening properties on double-click"},
    {Option::SeriesDblClickPlay, "Play tv-series instead of opening properties on double-click"},
    {Option::ReportsDoNotShowDialog, "Hide the Preview Settings dialog before report previews"},
    {Option::TranslateTexts, "Try to translate texts into local language"},
    {Option::ApplyLastWatchedToDuplicates, "Apply 'last watched' setting to all occurrences of a movie"},
    {Option::ColumnLines, "Show lines between columns in the views"},
    {Option::UseOptimizedMode, "Use Optimized Mode with large databases (recommended)"},
    {Option::AlwaysPlayUsingPlaylistFile, "Play using playlist even if the movie only consists of one file."},
    {Option::UseOriginalTitleAsTitle, "Use Original Title as Title when downloading information"},
    {Option::AccentInsensitivity, "Use accent insensitive searching (slows down searching)"},
    {Option::OddRowColor, "Alter the color of every other row in the list views"},
    {Option::AutoUpdateLastWatchedOnPlay, "Automatically update Last Watched when playing a movie"},
    {Option::UnicodePlaylists, "Use Unicode encoded playlist files"},
    {Option::QuickAddHarddrive, "Scan hard drive instead of adding by title when clicking Add Movies"},
    {Option::CheckboxMultiselect, "Use checkboxes for multi-select in list views"},
};

struct PlaylistChoice
{
    PlaylistFormat format;
    const char *caption;
};
constexpr PlaylistChoice kPlaylistChoices[] = {
    {PlaylistFormat::Wpl, "WPL (Windows Media Player)"},
    {PlaylistFormat::Xspf, "XSPF (VLC, etc)"},
    {PlaylistFormat::Pls, "PLS (SMPlayer, KMPlayer, VLC, etc)"},
    {PlaylistFormat::Mpcpl, "MPCPL (Media Player Classic)"},
    {PlaylistFormat::Zpl, "ZPL (Zoom Player)"},
};

QString systemCurrency()
{
    return QLocale().currencySymbol(QLocale::CurrencySymbol);
}

// A folder as the settings keep it: lower case only where the file system ignores case.
QString storedFolder(const QString &folder)
{
#ifdef Q_OS_WIN
    return folder.toLower();
#else
    return folder;
#endif
}

QWidget *scrolled(QWidget *page)
{
    auto *area = new QScrollArea;
    area->setWidget(page);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    return area;
}

} // namespace

TOptions_frm::TOptions_frm(QWidget *parent, FbConnection &db, MainWindowOptions &mainWindow)
    : QDialog(parent)
    , m_db(db)
    , m_mainWindow(mainWindow)
    , m_databaseFileName(GetCurrentDatabaseFileName())
    , m_pages(new QTabWidget(this))
{
    setObjectName(QStringLiteral("TOptions_frm"));
    setWindowTitle(QStringLiteral("Options"));
    m_pages->setObjectName(QStringLiteral("pcOptions"));
    m_pages->addTab(popularPage(), QStringLiteral("Popular"));
    m_pages->addTab(mailPage(), QStringLiteral("Email / Web"));
    m_pages->addTab(proxyBackupPage(), QStringLiteral("Proxy / Backup"));
    m_pages->addTab(sortingPage(), QStringLiteral("Sorting"));
    m_pages->addTab(downloadPage(), QStringLiteral("Downloading"));
    m_pages->addTab(advancedPage(), QStringLiteral("Advanced"));

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(GetText(1), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("bOK"));
    buttons->addButton(GetText(2), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("bCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TOptions_frm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TOptions_frm::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addWidget(buttons);

    readOptions();
    m_pages->setCurrentIndex(ReadOptionInteger(Option::ActivePage));
    RestoreWindowPlacement(this, kBounds);
}

TOptions_frm::~TOptions_frm() = default;

QCheckBox *TOptions_frm::checkBox(Option option, const QString &caption)
{
    auto *box = new QCheckBox(caption);
    box->setObjectName(OptionInfoOf(option).name);
    m_controls.insert(option, box);
    return box;
}

QSpinBox *TOptions_frm::spinBox(Option option)
{
    const OptionInfo &info = OptionInfoOf(option);
    auto *box = new QSpinBox;
    box->setObjectName(info.name);
    box->setRange(info.minimum, info.maximum);
    m_controls.insert(option, box);
    return box;
}

QLineEdit *TOptions_frm::lineEdit(Option option)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(OptionInfoOf(option).name);
    m_controls.insert(option, edit);
    return edit;
}

QWidget *TOptions_frm::popularPage()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);

    m_language = new QComboBox;
    m_language->setObjectName(QStringLiteral("cbLanguage"));
    for (const OfferedLanguage &language : OfferedLanguages()) {
        const QString flag = LanguageFlagFile(language.flagIndex);
        m_language->addItem(flag.isEmpty() ? QIcon() : QIcon(flag), language.name);
    }
    m_controls.insert(Option::Language, m_language);
    form->addRow(QStringLiteral("Language:"), m_language);

    auto *theme = new QComboBox;
    theme->setObjectName(QStringLiteral("Theme"));
    theme->addItems({GetText(1824), GetText(1781), GetText(1783)});
    m_controls.insert(Option::Theme, theme);
    form->addRow(QStringLiteral("Theme:"), theme);

    QCheckBox *defaultCurrency = checkBox(Option::DefaultCurrency, QStringLiteral("Use default currency"));
    QLineEdit *currency = lineEdit(Option::CurrencyString);
    connect(defaultCurrency, &QCheckBox::toggled, this, [currency](bool on) {
        currency->setEnabled(!on);
        if (on)
            currency->setText(systemCurrency());
    });
    form->addRow(defaultCurrency);
    form->addRow(QStringLiteral("Currency symbol:"), currency);
    form->addRow(checkBox(Option::ShowSplash, QStringLiteral("Show Splash screen on startup")));
    form->addRow(checkBox(Option::UseAutoFormat, QStringLiteral("Use AutoFormat")));
    QCheckBox *autoCounter = checkBox(Option::UseAutoCounter, QStringLiteral("Use AutoCounter"));
    QSpinBox *minimum = spinBox(Option::MinAutoCounter);
    connect(autoCounter, &QCheckBox::toggled, minimum, &QWidget::setEnabled);
    form->addRow(autoCounter);
    form->addRow(QStringLiteral("Minimum Value:"), minimum);

    m_thumbnailHeight = new QSpinBox;
    m_thumbnailHeight->setObjectName(QStringLiteral("seThumbnailHeight"));
    m_thumbnailHeight->setRange(1, 25);
    form->addRow(QStringLiteral("Thumbnail Height:"), m_thumbnailHeight);

    auto *fontName = new QFontComboBox;
    fontName->setObjectName(QStringLiteral("cbFontName"));
    m_controls.insert(Option::ViewFontName, fontName);
    auto *fontRow = new QHBoxLayout;
    fontRow->addWidget(fontName, 1);
    fontRow->addWidget(spinBox(Option::ViewFontSize));
    form->addRow(QStringLiteral("Font:"), fontRow);
    return scrolled(page);
}

QWidget *TOptions_frm::mailPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    for (const auto &[option, caption] :
         {std::pair{Option::MailBody, "&E-mail body:"}, std::pair{Option::MailSignature, "E-&mail signature:"}}) {
        auto *edit = new QPlainTextEdit;
        edit->setObjectName(OptionInfoOf(option).name);
        m_controls.insert(option, edit);
        auto *label = new QLabel(QString::fromLatin1(caption));
        label->setBuddy(edit);
        layout->addWidget(label);
        layout->addWidget(edit);
    }
    layout->addWidget(checkBox(Option::ShowRss, QStringLiteral("Show latest movie news in Collection Info")));
    auto *feedRow = new QFormLayout;
    QLineEdit *feed = lineEdit(Option::RssFeed);
    feed->setPlaceholderText(QStringLiteral("https://…/feed.xml"));
    feedRow->addRow(QStringLiteral("News feed address (RSS):"), feed);
    layout->addLayout(feedRow);
    return page;
}

QWidget *TOptions_frm::proxyBackupPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *proxy = new QGroupBox(QStringLiteral("Proxy"));
    auto *proxyForm = new QFormLayout(proxy);
    const auto digitsAndDots = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), this);
    QLineEdit *ip = lineEdit(Option::ProxyIp);
    ip->setValidator(digitsAndDots);
    proxyForm->addRow(QStringLiteral("IP:"), ip);
    QLineEdit *port = lineEdit(Option::ProxyPort);
    port->setValidator(digitsAndDots);
    proxyForm->addRow(QStringLiteral("Port:"), port);
    proxyForm->addRow(QStringLiteral("&User Name:"), lineEdit(Option::ProxyUserName));
    QLineEdit *password = lineEdit(Option::ProxyPassword);
    password->setEchoMode(QLineEdit::Password);
    proxyForm->addRow(QStringLiteral("Password:"), password);
    layout->addWidget(proxy);

    auto *backup = new QGroupBox(GetText(241));
    auto *backupForm = new QFormLayout(backup);
    backupForm->addRow(checkBox(Option::UseAutoBackup, QStringLiteral("Enable Auto&Backup")));
    QLineEdit *folder = lineEdit(Option::BackupFolder);
    folder->setReadOnly(true);
    auto *browse = new QPushButton(QStringLiteral("..."));
    browse->setObjectName(QStringLiteral("bBrowseBackupFolder"));
    connect(browse, &QPushButton::clicked, this, &TOptions_frm::chooseBackupFolder);
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(folder, 1);
    folderRow->addWidget(browse);
    backupForm->addRow(QStringLiteral("Target Directory:"), folderRow);
    backupForm->addRow(QStringLiteral("Number of Backups to keep:"), spinBox(Option::BackupCount));
    layout->addWidget(backup);
    layout->addStretch(1);
    return page;
}

QWidget *TOptions_frm::sortingPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Words left out at the start or end of titles when sorting:")));
    m_sortWords = new QListWidget;
    m_sortWords->setObjectName(QStringLiteral("lbSortWords"));
    layout->addWidget(m_sortWords, 1);
    auto *row = new QHBoxLayout;
    m_sortWordInput = new QLineEdit;
    m_sortWordInput->setObjectName(QStringLiteral("eSortWord"));
    m_addSortWord = new QPushButton(GetText(114));
    m_addSortWord->setObjectName(QStringLiteral("bAddSortWord"));
    m_addSortWord->setEnabled(false);
    m_removeSortWord = new QPushButton(GetText(145));
    m_removeSortWord->setObjectName(QStringLiteral("bRemoveSortWord"));
    m_removeSortWord->setEnabled(false);
    row->addWidget(m_sortWordInput, 1);
    row->addWidget(m_addSortWord);
    row->addWidget(m_removeSortWord);
    layout->addLayout(row);
    connect(m_sortWordInput, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_addSortWord->setEnabled(!text.trimmed().isEmpty()); });
    connect(m_sortWordInput, &QLineEdit::returnPressed, this, [this] {
        if (m_addSortWord->isEnabled())
            addSortWordClick();
    });
    connect(m_addSortWord, &QPushButton::clicked, this, &TOptions_frm::addSortWordClick);
    connect(m_removeSortWord, &QPushButton::clicked, this, &TOptions_frm::removeSortWordClick);
    connect(m_sortWords, &QListWidget::currentRowChanged, this,
            [this](int row) { m_removeSortWord->setEnabled(row >= 0); });
    return page;
}

QWidget *TOptions_frm::downloadPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *parts = new QGroupBox(QStringLiteral("Download"));
    auto *grid = new QGridLayout(parts);
    int i = 0;
    for (Option option : kDownloadParts) {
        grid->addWidget(checkBox(option, OptionInfoOf(option).name), i / 3, i % 3);
        ++i;
    }
    layout->addWidget(parts);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Max number of cast members:"), spinBox(Option::MaxCast));
    form->addRow(QStringLiteral("People image max height:"), spinBox(Option::PeopleImageSizeY));
    auto *amazon = new QComboBox;
    amazon->setObjectName(QStringLiteral("cbAmazonSite"));
    for (const char *site : kAmazonSites)
        amazon->addItem(QString::fromLatin1(site));
    m_controls.insert(Option::AmazonSite, amazon);
    form->addRow(QStringLiteral("Cover art shop:"), amazon);
    layout->addLayout(form);
    layout->addWidget(checkBox(Option::ShowDownloadDebugText, QStringLiteral("Show progress text during download")));
    layout->addStretch(1);
    return scrolled(page);
}

QWidget *TOptions_frm::advancedPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    for (const AdvancedFlag &flag : kAdvancedFlags)
        layout->addWidget(checkBox(flag.option, QString::fromLatin1(flag.caption)));
    auto *formats = new QGroupBox(QStringLiteral("Playlist format for movies split over several files"));
    auto *formatLayout = new QVBoxLayout(formats);
    m_playlistFormats = new QButtonGroup(this);
    for (const PlaylistChoice &choice : kPlaylistChoices) {
        auto *button = new QRadioButton(QString::fromLatin1(choice.caption));
        button->setObjectName(QStringLiteral("rb") + PlaylistFormatName(choice.format));
        m_playlistFormats->addButton(button, int(choice.format));
        formatLayout->addWidget(button);
    }
    m_controls.insert(Option::PlaylistFormat, formats);
    layout->addWidget(formats);
    layout->addStretch(1);
    return scrolled(page);
}

void TOptions_frm::readValue(Option option)
{
    QWidget *control = m_controls.value(option);
    if (auto *box = qobject_cast<QCheckBox *>(control)) {
        box->setChecked(ReadOptionBool(option));
    } else if (auto *spin = qobject_cast<QSpinBox *>(control)) {
        spin->setValue(OptionInfoOf(option).perDatabase ? ReadOptionInteger(option, m_databaseFileName)
                                                        : ReadOptionInteger(option));
    } else if (auto *font = qobject_cast<QFontComboBox *>(control)) {
        font->setCurrentFont(QFont(ReadOptionString(option)));
    } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        edit->setText(option == Option::ProxyPort        ? QString::number(ReadOptionInteger(option))
                      : OptionInfoOf(option).perDatabase ? ReadOptionString(option, m_databaseFileName)
                                                         : ReadOptionString(option));
    } else if (auto *text = qobject_cast<QPlainTextEdit *>(control)) {
        text->setPlainText(ReadOptionString(option));
    }
}

void TOptions_frm::writeValue(Option option)
{
    QWidget *control = m_controls.value(option);
    const QString database = OptionInfoOf(option).perDatabase ? m_databaseFileName : QString();
    if (auto *box = qobject_cast<QCheckBox *>(control)) {
        WriteOptionBool(option, box->isChecked(), database);
    } else if (auto *spin = qobject_cast<QSpinBox *>(control)) {
        WriteOptionInteger(option, spin->value(), database);
    } else if (auto *font = qobject_cast<QFontComboBox *>(control)) {
        if (!font->currentFont().family().trimmed().isEmpty())
            WriteOptionString(option, font->currentFont().family());
    } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        if (option == Option::ProxyPort)
            WriteOptionInteger(option, edit->text().trimmed().toInt());
        else
            WriteOptionString(option, edit->text().trimmed(), database);
    } else if (auto *text = qobject_cast<QPlainTextEdit *>(control)) {
        WriteOptionString(option, text->toPlainText());
    }
}

void TOptions_frm::readOptions()
{
    for (const OptionInfo &info : AllOptions())
        readValue(info.id);
    const QString language = CapitalizeWords(ReadOptionString(Option::Language));
    const int languageIndex = m_language->findText(language, Qt::MatchFixedString);
    m_language->setCurrentIndex(languageIndex >= 0 ? languageIndex : m_language->findText(QStringLiteral("English")));
    qobject_cast<QComboBox *>(m_controls.value(Option::Theme))->setCurrentIndex(ReadOptionInteger(Option::Theme));
    // An unset shop shows the first.
    qobject_cast<QComboBox *>(m_controls.value(Option::AmazonSite))
        ->setCurrentIndex(std::clamp(ReadOptionInteger(Option::AmazonSite), 0, 5));
    if (QAbstractButton *format = m_playlistFormats->button(
            int(PlaylistFormatFromName(ReadOptionString(Option::PlaylistFormat)).value_or(PlaylistFormat::Wpl))))
        format->setChecked(true);
    if (auto *folder = qobject_cast<QLineEdit *>(m_controls.value(Option::BackupFolder)); folder->text().isEmpty())
        folder->setText(DefaultBackupFolder());
    // The main window's own copies of its options.
    qobject_cast<QCheckBox *>(m_controls.value(Option::UseAutoFormat))->setChecked(m_mainWindow.useAutoFormat);
    qobject_cast<QCheckBox *>(m_controls.value(Option::UseAutoCounter))->setChecked(m_mainWindow.useAutoCounter);
    qobject_cast<QCheckBox *>(m_controls.value(Option::UseAutoBackup))->setChecked(m_mainWindow.useAutoBackup);
    qobject_cast<QSpinBox *>(m_controls.value(Option::MinAutoCounter))->setValue(m_mainWindow.minAutoCounter);
    m_controls.value(Option::MinAutoCounter)->setEnabled(m_mainWindow.useAutoCounter);
    m_controls.value(Option::CurrencyString)->setEnabled(!ReadOptionBool(Option::DefaultCurrency));

    m_storedThumbnailHeight = UsableThumbnailSize(ReadThumbnailSize(m_db));
    m_thumbnailHeight->setValue(m_storedThumbnailHeight);
    SortWordList words;
    words.reload(m_db);
    m_sortWords->addItems(words.words());
}

void TOptions_frm::writeOptions()
{
    if (!m_language->currentText().isEmpty() &&
        m_language->currentText().compare(ReadOptionString(Option::Language), Qt::CaseInsensitive) != 0) {
        m_languageChanged = true;
        ChangeProgramLanguage(m_language->currentText());
    }
    WriteOptionInteger(Option::ActivePage, m_pages->currentIndex());
    const bool proxy = !qobject_cast<QLineEdit *>(m_controls.value(Option::ProxyIp))->text().trimmed().isEmpty();
    for (const OptionInfo &info : AllOptions()) {
        const Option option = info.id;
        if (option == Option::Language || option == Option::ActivePage)
            continue;
        if (!proxy && info.section == QLatin1String("Proxy"))
            continue;
        // A double-click choice not yet made stays unmade unless the user makes it here.
        if ((option == Option::MovieDblClickPlay || option == Option::SeriesDblClickPlay) &&
            !qobject_cast<QCheckBox *>(m_controls.value(option))->isChecked() && !OptionExists(option))
            continue;
        writeValue(option);
    }
    if (!proxy)
        DeleteSettingSection(QStringLiteral("Proxy"));
    auto *folder = qobject_cast<QLineEdit *>(m_controls.value(Option::BackupFolder));
    if (folder->text() == DefaultBackupFolder() && ReadOptionString(Option::BackupFolder, m_databaseFileName).isEmpty())
        WriteOptionString(Option::BackupFolder, QString(), m_databaseFileName);
    if (ReadOptionBool(Option::DefaultCurrency))
        WriteOptionString(Option::CurrencyString, systemCurrency());
    WriteOptionInteger(Option::Theme, qobject_cast<QComboBox *>(m_controls.value(Option::Theme))->currentIndex());
    WriteOptionInteger(Option::AmazonSite,
                       qobject_cast<QComboBox *>(m_controls.value(Option::AmazonSite))->currentIndex());
    WriteOptionString(Option::PlaylistFormat, PlaylistFormatName(PlaylistFormat(m_playlistFormats->checkedId())));
    m_mainWindow.useAutoFormat = qobject_cast<QCheckBox *>(m_controls.value(Option::UseAutoFormat))->isChecked();
    m_mainWindow.useAutoCounter = qobject_cast<QCheckBox *>(m_controls.value(Option::UseAutoCounter))->isChecked();
    m_mainWindow.useAutoBackup = qobject_cast<QCheckBox *>(m_controls.value(Option::UseAutoBackup))->isChecked();
    m_mainWindow.minAutoCounter = qobject_cast<QSpinBox *>(m_controls.value(Option::MinAutoCounter))->value();
}

int TOptions_frm::chosenThumbnailHeight() const
{
    return m_thumbnailHeight->value();
}

void TOptions_frm::addSortWordClick()
{
    const QString word = m_sortWordInput->text().trimmed().toLower();
    m_sortWordInput->setText(word);
    m_sortWordInput->setFocus();
    if (word.isEmpty() || !m_sortWords->findItems(word, Qt::MatchFixedString | Qt::MatchCaseSensitive).isEmpty())
        return;
    if (!AddSortWord(m_db, word))
        return;
    m_sortWords->addItem(word);
    m_sortWordInput->clear();
    m_addSortWord->setEnabled(false);
    m_sortWordsChanged = true;
}

void TOptions_frm::removeSortWordClick()
{
    QListWidgetItem *item = m_sortWords->currentItem();
    if (!item)
        return;
    const QString word = item->text();
    RemoveSortWord(m_db, word);
    m_sortWordInput->setText(word);
    delete m_sortWords->takeItem(m_sortWords->row(item));
    m_sortWords->setCurrentRow(-1);
    m_removeSortWord->setEnabled(false);
    m_addSortWord->setEnabled(true);
    m_sortWordsChanged = true;
}

void TOptions_frm::chooseBackupFolder()
{
    auto *edit = qobject_cast<QLineEdit *>(m_controls.value(Option::BackupFolder));
    const QString folder = QFileDialog::getExistingDirectory(this, QString(), edit->text());
    if (!folder.isEmpty())
        edit->setText(storedFolder(folder));
}

void TOptions_frm::accept()
{
    {
        BusyCursor busy;
        writeOptions();
        StoreWindowPlacement(this, kBounds);
    }
    QDialog::accept();
}

void TOptions_frm::reject()
{
    // The sort words were edited in the open transaction: Cancel takes them back.
    if (m_sortWordsChanged) {
        try {
            m_db.rollbackRetaining();
        } catch (const FbError &) {
            // Nothing of the dialog was committed.
        }
    }
    StoreWindowPlacement(this, kBounds);
    QDialog::reject();
}
