/*
 * Builds a six-tab options dialog in which each control is filed in m_controls under the Option it
 * edits, so readValue and writeValue can move a value between the settings store and the control
 * by checking the control's type. The constructor builds every page first, then readOptions fills
 * the controls. It then restores the saved tab and the window placement. Combo boxes, the playlist
 * radio group, the thumbnail height and the sort word list fall outside that generic path and get
 * their own steps in readOptions and writeOptions. Sort words go to the database at each Add or
 * Remove click. OK ends that change with true and Cancel, only after an edit, with false.
 */
#include "ui/windows/Options.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/Translations.h"
#include "core/UserInterface.h"
#include "core/windows/EnterKey.h"
#include "core/windows/WindowPlacement.h"
#include "database/Backup.h"
#include "database/DM1_u.h"
#include "database/FbConnection.h"
#include "database/RecordHelpers.h"
#include "database/SortTitles.h"
#include "database/UnitOfWork.h"
#include "online/TmdbSource.h"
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
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <climits>

namespace {

// Placement key shared by the constructor's restore and by accept and reject, which both store it,
// so the dialog reopens where it was left even after Cancel.
const WindowBoundsSettings kBounds{QStringLiteral("Options"), KeptBounds::PositionAndSize, QSize(660, 680)};

// Pairs an option with the text number of its check box caption; the download and advanced tables
// both use it.
struct CaptionedOption
{
    Option option;
    Txt::Number caption;
};

// The download parts in the order of their check boxes.
constexpr CaptionedOption kDownloadParts[] = {
    {Option::DownloadTrailer, Txt::DownloadTrailer},
    {Option::DownloadTrivia, Txt::TriviaCaption},
    {Option::DownloadCoverArt, Txt::CoverArtCaption},
    {Option::DownloadGenres, Txt::Genres},
    {Option::DownloadCountry, Txt::CountryList},
    {Option::DownloadLanguage, Txt::LanguageCaption},
    {Option::DownloadTagline, Txt::TaglineCaption},
    {Option::DownloadMpaa, Txt::DownloadMpaa},
    {Option::DownloadPlotOutline, Txt::PlotOutline},
    {Option::DownloadPlot, Txt::PlotCaption},
    {Option::DownloadRuntime, Txt::DownloadRuntime},
    {Option::DownloadRating, Txt::DownloadRating},
    {Option::DownloadFilmingLocations, Txt::FilmingLocationsCaption},
    {Option::DownloadTechnicalData, Txt::TechnicalDataCaption},
    {Option::DownloadAwards, Txt::AwardsCaption},
    {Option::DownloadCrew, Txt::Crew},
    {Option::DownloadCast, Txt::Cast},
    {Option::DownloadLeadRoles, Txt::DownloadLeadRoles},
    {Option::DownloadSoundtracks, Txt::DownloadSoundtracks},
    {Option::DownloadTheatreDate, Txt::TheatreDate},
    {Option::DownloadRottenTomatoes, Txt::DownloadRottenTomatoes},
    {Option::DownloadKeywords, Txt::KeywordsCaption},
};

// The shops in the order of the stored index.
constexpr Txt::Number kAmazonSites[] = {Txt::ShopUsa,    Txt::ShopUnitedKingdom, Txt::ShopGermany,
                                        Txt::ShopFrance, Txt::ShopCanada,        Txt::ShopItaly};

// The Advanced page's check boxes, one per row, top to bottom in this order.
constexpr CaptionedOption kAdvancedFlags[] = {
    {Option::MovieDblClickPlay, Txt::OptionsMovieDblClickPlay},
    {Option::SeriesDblClickPlay, Txt::OptionsSeriesDblClickPlay},
    {Option::TranslateTexts, Txt::OptionsTranslateTexts},
    {Option::ApplyLastWatchedToDuplicates, Txt::OptionsLastWatchedToDuplicates},
    {Option::ColumnLines, Txt::OptionsColumnLines},
    {Option::UseOptimizedMode, Txt::OptionsOptimizedMode},
    {Option::AlwaysPlayUsingPlaylistFile, Txt::OptionsAlwaysUsePlaylist},
    {Option::UseOriginalTitleAsTitle, Txt::OptionsOriginalTitleAsTitle},
    {Option::AccentInsensitivity, Txt::OptionsAccentInsensitive},
    {Option::OddRowColor, Txt::OptionsOddRowColor},
    {Option::AutoUpdateLastWatchedOnPlay, Txt::OptionsLastWatchedOnPlay},
    {Option::UnicodePlaylists, Txt::OptionsUnicodePlaylists},
    {Option::QuickAddHarddrive, Txt::OptionsQuickAddHarddrive},
    {Option::CheckboxMultiselect, Txt::OptionsCheckboxMultiselect},
};

// A playlist radio button: the format's integer value becomes the button's id in
// m_playlistFormats, which is how readOptions and writeOptions map between the stored name and the
// checked button.
struct PlaylistChoice
{
    PlaylistFormat format;
    Txt::Number caption;
};
// The radio buttons appear top to bottom in this order.
constexpr PlaylistChoice kPlaylistChoices[] = {
    {PlaylistFormat::Wpl, Txt::PlaylistWpl}, {PlaylistFormat::Xspf, Txt::PlaylistXspf},
    {PlaylistFormat::Pls, Txt::PlaylistPls}, {PlaylistFormat::Mpcpl, Txt::PlaylistMpcpl},
    {PlaylistFormat::Zpl, Txt::PlaylistZpl},
};

// Used both to fill the currency edit live when the default-currency box is ticked and to
// overwrite the stored currency string on OK.
QString systemCurrency()
{
    return QLocale().currencySymbol(QLocale::CurrencySymbol);
}

// A folder as the settings keep it: lower case only where the file system ignores case.
QString storedFolder(const QString &folder)
{
#ifdef Q_OS_WIN
    // For example, a chosen "D:/Movies/Backup" is kept as "d:/movies/backup".
    return folder.toLower();
#else
    return folder;
#endif
}

// A form label: the text with its colon.
QString labelText(Txt::Number text)
{
    // If GetText gives "Theme", the label reads "Theme:".
    return GetText(text) + QLatin1Char(':');
}

// Wraps the tall pages (popular, download, advanced) in a frameless, resizable scroll area, so
// they can grow beyond the dialog's height.
QWidget *scrolled(QWidget *page)
{
    auto *area = new QScrollArea;
    area->setWidget(page);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    // Room for the page beside its scroll bar, so the scroll bar never covers its right edge.
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // For example, a page hint of 400 pixels plus a 17-pixel scroll bar gives a minimum width of
    // 417.
    area->setMinimumWidth(page->minimumSizeHint().width() + area->verticalScrollBar()->sizeHint().width());
    return area;
}

} // namespace

// Keeps references to db and mainWindow for the dialog's whole life, so both must outlive it. The
// database file name is taken once and used as the key for every per-database option.
TOptions_frm::TOptions_frm(QWidget *parent, FbConnection &db, MainWindowOptions &mainWindow)
    : QDialog(parent)
    , m_db(db)
    , m_mainWindow(mainWindow)
    , m_databaseFileName(GetCurrentDatabaseFileName())
    , m_pages(new QTabWidget(this))
{
    setObjectName(QStringLiteral("TOptions_frm"));
    setWindowTitle(GetText(Txt::OptionsCaption));
    m_pages->setObjectName(QStringLiteral("pcOptions"));
    // The tab index order matters, because ActivePage stores the current index as a number.
    m_pages->addTab(popularPage(), GetText(Txt::OptionsPopularTab));
    m_pages->addTab(mailPage(), GetText(Txt::OptionsMailTab));
    m_pages->addTab(proxyBackupPage(), GetText(Txt::OptionsProxyBackupTab));
    m_pages->addTab(sortingPage(), GetText(Txt::OptionsSortingTab));
    m_pages->addTab(downloadPage(), GetText(Txt::Downloading));
    m_pages->addTab(advancedPage(), GetText(Txt::AdvancedCaption));

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(GetText(Txt::Ok), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("bOK"));
    buttons->addButton(GetText(Txt::Cancel), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("bCancel"));
    // Connects to the overridden accept and reject, so OK and Cancel run the writing and
    // transaction steps below.
    connect(buttons, &QDialogButtonBox::accepted, this, &TOptions_frm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TOptions_frm::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addWidget(buttons);

    // Must come after every page is built: readOptions looks controls up in m_controls and
    // dereferences m_language, m_testTmdbKey and m_playlistFormats directly.
    readOptions();
    // Brings back the tab index that writeOptions saved on the last OK.
    m_pages->setCurrentIndex(ReadOptionInteger(Option::ActivePage));
    RestoreWindowPlacement(this, kBounds);
}

TOptions_frm::~TOptions_frm() = default;

// Registers the box under its option, so readValue and writeValue handle it as a check box.
// QMap::insert replaces an earlier control for the same option.
QCheckBox *TOptions_frm::checkBox(Option option, const QString &caption)
{
    auto *box = new QCheckBox(caption);
    box->setObjectName(OptionInfoOf(option).name);
    m_controls.insert(option, box);
    return box;
}

// The range comes from the option's table entry, and QSpinBox::setValue clamps any stored value
// outside it. At an average character width of 7 pixels, the box is capped at 112 pixels.
QSpinBox *TOptions_frm::spinBox(Option option)
{
    const OptionInfo &info = OptionInfoOf(option);
    auto *box = new QSpinBox;
    box->setObjectName(info.name);
    box->setRange(info.minimum, info.maximum);
    // As wide as its numbers, not as the page.
    box->setMaximumWidth(box->fontMetrics().averageCharWidth() * 16);
    m_controls.insert(option, box);
    return box;
}

// Registered like the other helpers. readValue and writeValue then treat it as text, except for
// ProxyPort, which they convert to and from an integer.
QLineEdit *TOptions_frm::lineEdit(Option option)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(OptionInfoOf(option).name);
    m_controls.insert(option, edit);
    return edit;
}

// Language, theme, currency, counter, thumbnail and font settings. m_language is also kept as a
// member because readOptions and writeOptions match it by text instead of going through readValue,
// which ignores plain combo boxes.
QWidget *TOptions_frm::popularPage()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);

    m_language = new QComboBox;
    m_language->setObjectName(QStringLiteral("cbLanguage"));
    for (const OfferedLanguage &language : OfferedLanguages()) {
        // A language with an empty flag file gets an empty icon.
        const QString flag = LanguageFlagFile(language.flagIndex);
        m_language->addItem(flag.isEmpty() ? QIcon() : QIcon(flag), language.name);
    }
    m_controls.insert(Option::Language, m_language);
    form->addRow(labelText(Txt::LanguageCaption), m_language);

    auto *theme = new QComboBox;
    theme->setObjectName(QStringLiteral("Theme"));
    // The item order must match the stored Theme integer, which readOptions and writeOptions use
    // as the index.
    theme->addItems({GetText(Txt::ThemeColourful), GetText(Txt::ThemeWhite), GetText(Txt::ThemeDarkGrey)});
    m_controls.insert(Option::Theme, theme);
    form->addRow(labelText(Txt::OptionsTheme), theme);

    QCheckBox *defaultCurrency = checkBox(Option::DefaultCurrency, GetText(Txt::OptionsDefaultCurrency));
    QLineEdit *currency = lineEdit(Option::CurrencyString);
    // Ticking disables the edit and fills in the locale's symbol; unticking only re-enables it and
    // keeps the text. toggled fires only on a change, so readOptions sets the enabled state
    // itself.
    connect(defaultCurrency, &QCheckBox::toggled, this, [currency](bool on) {
        currency->setEnabled(!on);
        if (on)
            currency->setText(systemCurrency());
    });
    form->addRow(defaultCurrency);
    form->addRow(labelText(Txt::OptionsCurrencySymbol), currency);
    form->addRow(checkBox(Option::ShowSplash, GetText(Txt::OptionsShowSplash)));
    form->addRow(checkBox(Option::UseAutoFormat, GetText(Txt::OptionsUseAutoFormat)));
    QCheckBox *autoCounter = checkBox(Option::UseAutoCounter, GetText(Txt::OptionsUseAutoCounter));
    QSpinBox *minimum = spinBox(Option::MinAutoCounter);
    // As with the currency box, this fires only on a change, so readOptions sets the spin box's
    // enabled state explicitly from the main window's copy.
    connect(autoCounter, &QCheckBox::toggled, minimum, &QWidget::setEnabled);
    form->addRow(autoCounter);
    form->addRow(labelText(Txt::OptionsMinimumValue), minimum);

    // Not filed in m_controls: its value comes from the database in readOptions and goes back only
    // through chosenThumbnailHeight, never through writeOptions.
    m_thumbnailHeight = new QSpinBox;
    m_thumbnailHeight->setObjectName(QStringLiteral("seThumbnailHeight"));
    m_thumbnailHeight->setRange(1, 25);
    form->addRow(labelText(Txt::OptionsThumbnailHeight), m_thumbnailHeight);

    // Filed under ViewFontName. readValue and writeValue catch it in their QFontComboBox branch,
    // which sets and stores the family name.
    auto *fontName = new QFontComboBox;
    fontName->setObjectName(QStringLiteral("cbFontName"));
    m_controls.insert(Option::ViewFontName, fontName);
    auto *fontRow = new QHBoxLayout;
    fontRow->addWidget(fontName, 1);
    fontRow->addWidget(spinBox(Option::ViewFontSize));
    form->addRow(labelText(Txt::OptionsFont), fontRow);
    return scrolled(page);
}

// The mail texts and the RSS feed. The page is not wrapped in a scroll area, so the two text edits
// share its height.
QWidget *TOptions_frm::mailPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    // One label and edit pair each for the body and the signature. The label's buddy lets its
    // mnemonic focus the edit.
    for (const auto &[option, caption] : {std::pair{Option::MailBody, Txt::OptionsMailBody},
                                          std::pair{Option::MailSignature, Txt::OptionsMailSignature}}) {
        auto *edit = new QPlainTextEdit;
        edit->setObjectName(OptionInfoOf(option).name);
        m_controls.insert(option, edit);
        auto *label = new QLabel(labelText(caption));
        label->setBuddy(edit);
        layout->addWidget(label);
        layout->addWidget(edit);
    }
    layout->addWidget(checkBox(Option::ShowRss, GetText(Txt::OptionsShowRss)));
    auto *feedRow = new QFormLayout;
    QLineEdit *feed = lineEdit(Option::RssFeed);
    // Only a hint shown in an empty edit; it is never stored.
    feed->setPlaceholderText(QStringLiteral("https://…/feed.xml"));
    feedRow->addRow(labelText(Txt::OptionsRssFeed), feed);
    layout->addLayout(feedRow);
    return page;
}

// The proxy group and the backup group. writeOptions skips the whole Proxy section and deletes it
// when the IP is left blank.
QWidget *TOptions_frm::proxyBackupPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *proxy = new QGroupBox(GetText(Txt::OptionsProxyGroup));
    auto *proxyForm = new QFormLayout(proxy);
    // Parented to the dialog and shared by the IP and port edits. It allows digits and dots of any
    // length, empty included, so the port edit accepts "80.1", which writeValue's toInt turns into
    // 0.
    const auto digitsAndDots = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), this);
    QLineEdit *ip = lineEdit(Option::ProxyIp);
    ip->setValidator(digitsAndDots);
    proxyForm->addRow(labelText(Txt::OptionsProxyIp), ip);
    QLineEdit *port = lineEdit(Option::ProxyPort);
    port->setValidator(digitsAndDots);
    proxyForm->addRow(labelText(Txt::OptionsProxyPort), port);
    proxyForm->addRow(labelText(Txt::OptionsProxyUserName), lineEdit(Option::ProxyUserName));
    QLineEdit *password = lineEdit(Option::ProxyPassword);
    password->setEchoMode(QLineEdit::Password);
    proxyForm->addRow(labelText(Txt::OptionsProxyPassword), password);
    layout->addWidget(proxy);

    auto *backup = new QGroupBox(GetText(Txt::OptionsBackupGroup));
    auto *backupForm = new QFormLayout(backup);
    backupForm->addRow(checkBox(Option::UseAutoBackup, GetText(Txt::OptionsUseAutoBackup)));
    QLineEdit *folder = lineEdit(Option::BackupFolder);
    // Read-only, so the folder changes only through the browse button or the default that
    // readOptions fills in.
    folder->setReadOnly(true);
    auto *browse = new QPushButton(QStringLiteral("..."));
    browse->setObjectName(QStringLiteral("bBrowseBackupFolder"));
    connect(browse, &QPushButton::clicked, this, &TOptions_frm::chooseBackupFolder);
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(folder, 1);
    folderRow->addWidget(browse);
    backupForm->addRow(labelText(Txt::OptionsBackupFolder), folderRow);
    backupForm->addRow(labelText(Txt::OptionsBackupCount), spinBox(Option::BackupCount));
    layout->addWidget(backup);
    layout->addStretch(1);
    return page;
}

// The sort words. The list is not in m_controls: readOptions loads it from the database, and each
// Add or Remove writes to the database at once.
QWidget *TOptions_frm::sortingPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(labelText(Txt::OptionsSortWords)));
    m_sortWords = new QListWidget;
    m_sortWords->setObjectName(QStringLiteral("lbSortWords"));
    layout->addWidget(m_sortWords, 1);
    auto *row = new QHBoxLayout;
    m_sortWordInput = new QLineEdit;
    m_sortWordInput->setObjectName(QStringLiteral("eSortWord"));
    m_addSortWord = new QPushButton(GetText(Txt::AddButton));
    m_addSortWord->setObjectName(QStringLiteral("bAddSortWord"));
    // Stays disabled until the input holds non-blank text.
    m_addSortWord->setEnabled(false);
    m_removeSortWord = new QPushButton(GetText(Txt::Remove));
    m_removeSortWord->setObjectName(QStringLiteral("bRemoveSortWord"));
    m_removeSortWord->setEnabled(false);
    row->addWidget(m_sortWordInput, 1);
    row->addWidget(m_addSortWord);
    row->addWidget(m_removeSortWord);
    layout->addLayout(row);
    // For example, "  " keeps Add disabled and " the" enables it.
    connect(m_sortWordInput, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_addSortWord->setEnabled(!text.trimmed().isEmpty()); });
    KeepEnterInBox(m_sortWordInput);
    // Return adds the word only when Add is enabled, so blank input does nothing.
    connect(m_sortWordInput, &QLineEdit::returnPressed, this, [this] {
        if (m_addSortWord->isEnabled())
            addSortWordClick();
    });
    connect(m_addSortWord, &QPushButton::clicked, this, &TOptions_frm::addSortWordClick);
    connect(m_removeSortWord, &QPushButton::clicked, this, &TOptions_frm::removeSortWordClick);
    // currentRowChanged gives -1 when nothing is selected, which disables Remove.
    connect(m_sortWords, &QListWidget::currentRowChanged, this,
            [this](int row) { m_removeSortWord->setEnabled(row >= 0); });
    return page;
}

// The download parts fill a three-column grid row by row. For example, the fifth part (i = 4) goes
// to row 1, column 1, and the 22nd (i = 21) starts row 7.
QWidget *TOptions_frm::downloadPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *parts = new QGroupBox(GetText(Txt::OptionsDownloadGroup));
    auto *grid = new QGridLayout(parts);
    int i = 0;
    for (const CaptionedOption &part : kDownloadParts) {
        grid->addWidget(checkBox(part.option, GetText(part.caption)), i / 3, i % 3);
        ++i;
    }
    layout->addWidget(parts);
    auto *form = new QFormLayout;
    form->addRow(labelText(Txt::OptionsMaxCast), spinBox(Option::MaxCast));
    form->addRow(labelText(Txt::OptionsPeopleImageHeight), spinBox(Option::PeopleImageSizeY));
    auto *amazon = new QComboBox;
    amazon->setObjectName(QStringLiteral("cbAmazonSite"));
    // Six shops, matching the clamp to 0..5 in readOptions.
    for (Txt::Number site : kAmazonSites)
        amazon->addItem(GetText(site));
    m_controls.insert(Option::AmazonSite, amazon);
    form->addRow(labelText(Txt::OptionsCoverArtShop), amazon);
    layout->addLayout(form);
    layout->addWidget(checkBox(Option::ShowDownloadDebugText, GetText(Txt::OptionsShowDownloadProgress)));
    layout->addWidget(tmdbGroup());
    layout->addStretch(1);
    return scrolled(page);
}

// Index 0 of the source combo is the title site and index 1 is TMDB. writeOptions stores them as
// "imdb" and "tmdb".
QGroupBox *TOptions_frm::tmdbGroup()
{
    auto *group = new QGroupBox(GetText(Txt::TmdbSourceName));
    auto *form = new QFormLayout(group);
    auto *source = new QComboBox;
    source->setObjectName(QStringLiteral("cbDownloadSource"));
    source->addItems({GetText(Txt::TitleSiteSourceName), GetText(Txt::TmdbSourceName)});
    m_controls.insert(Option::DownloadSource, source);
    form->addRow(labelText(Txt::DownloadSourceCaption), source);
    QLineEdit *key = lineEdit(Option::TmdbApiKey);
    // The key is masked except while it is being edited.
    key->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    m_testTmdbKey = new QPushButton(GetText(Txt::TestButton));
    m_testTmdbKey->setObjectName(QStringLiteral("btnTestTmdbKey"));
    connect(m_testTmdbKey, &QPushButton::clicked, this, &TOptions_frm::testTmdbKeyClick);
    // Test works only on a non-blank key. readOptions sets the first state from the stored key.
    connect(key, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_testTmdbKey->setEnabled(!text.trimmed().isEmpty()); });
    auto *keyRow = new QHBoxLayout;
    keyRow->addWidget(key, 1);
    keyRow->addWidget(m_testTmdbKey);
    form->addRow(labelText(Txt::TmdbKeyCaption), keyRow);
    // Escaping both parts keeps characters such as & or < in the address or caption from breaking
    // the link markup.
    auto *link = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>")
                                .arg(TmdbKeyPageAddress().toHtmlEscaped(), GetText(Txt::TmdbKeyLink).toHtmlEscaped()));
    link->setOpenExternalLinks(true);
    form->addRow(QString(), link);
    auto *logo = new QLabel;
    // The logo is scaled smoothly to 24 pixels high, whatever its file size.
    logo->setPixmap(QPixmap(TmdbLogoFile()).scaledToHeight(24, Qt::SmoothTransformation));
    auto *notice = new QLabel(GetText(Txt::TmdbAttribution));
    notice->setObjectName(QStringLiteral("lblTmdbAttribution"));
    notice->setWordWrap(true);
    form->addRow(logo);
    form->addRow(notice);
    return group;
}

// Tests the key as typed and trimmed, not the stored one. The busy cursor lasts only for the test
// call, so the message box that follows shows the normal cursor.
void TOptions_frm::testTmdbKeyClick()
{
    const QString key = qobject_cast<QLineEdit *>(m_controls.value(Option::TmdbApiKey))->text().trimmed();
    QString message;
    bool works = false;
    {
        BusyCursor busy;
        works = TestTmdbKey(key, &message);
    }
    if (works)
        userInterface().showMessage(MessageKind::Information, message, MessageButtons::Ok);
    else
        ShowErrorBox(message, QString(), QString());
}

// The flag check boxes and the playlist format radios. The group box is filed under PlaylistFormat
// so controlOf finds it, but readValue and writeValue match none of its type, so readOptions and
// writeOptions handle it through m_playlistFormats.
QWidget *TOptions_frm::advancedPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    for (const CaptionedOption &flag : kAdvancedFlags)
        layout->addWidget(checkBox(flag.option, GetText(flag.caption)));
    auto *formats = new QGroupBox(GetText(Txt::OptionsPlaylistFormatGroup));
    auto *formatLayout = new QVBoxLayout(formats);
    // A QButtonGroup is exclusive by default, so at most one format is checked.
    m_playlistFormats = new QButtonGroup(this);
    for (const PlaylistChoice &choice : kPlaylistChoices) {
        auto *button = new QRadioButton(GetText(choice.caption));
        button->setObjectName(QStringLiteral("rb") + PlaylistFormatName(choice.format));
        m_playlistFormats->addButton(button, int(choice.format));
        formatLayout->addWidget(button);
    }
    m_controls.insert(Option::PlaylistFormat, formats);
    layout->addWidget(formats);
    layout->addStretch(1);
    return scrolled(page);
}

// Sets one control from the settings store by its type. An option with no control, or whose
// control is a plain combo box or a group box, is left alone. Spin boxes and line edits read
// per-database options under the database file name; check boxes and plain text edits always read
// the global value. ProxyPort is stored as an integer, so 8080 shows as "8080".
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

// Mirrors readValue: check boxes, spin boxes and line edits pass the database name only for
// per-database options. An empty database string means the global value. A font family that is
// blank after trimming is not written. Line edits are stored trimmed and plain text edits as
// typed, always globally. ProxyPort is written as an integer.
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

// First fills every control generically, then replaces what that pass cannot handle or must take
// from elsewhere. This order lets the main window's copies, the combo indices and the playlist
// radio win over the generic values.
void TOptions_frm::readOptions()
{
    for (const OptionInfo &info : AllOptions())
        readValue(info.id);
    // The stored name passes through CapitalizeWords and is then matched case-insensitively. If
    // nothing matches, "English" is chosen, and if that is missing too, the index becomes -1 and
    // the combo shows nothing.
    const QString language = CapitalizeWords(ReadOptionString(Option::Language));
    const int languageIndex = m_language->findText(language, Qt::MatchFixedString);
    m_language->setCurrentIndex(languageIndex >= 0 ? languageIndex : m_language->findText(QStringLiteral("English")));
    qobject_cast<QComboBox *>(m_controls.value(Option::Theme))->setCurrentIndex(ReadOptionInteger(Option::Theme));
    // An unset shop shows the first.
    qobject_cast<QComboBox *>(m_controls.value(Option::AmazonSite))
        ->setCurrentIndex(std::clamp(ReadOptionInteger(Option::AmazonSite), 0, 5));
    qobject_cast<QComboBox *>(m_controls.value(Option::DownloadSource))->setCurrentIndex(TmdbIsChosenSource() ? 1 : 0);
    m_testTmdbKey->setEnabled(!TmdbApiKey().isEmpty());
    // A missing or unknown format name falls back to Wpl. The button is found by the format's
    // integer id.
    if (QAbstractButton *format = m_playlistFormats->button(
            int(PlaylistFormatFromName(ReadOptionString(Option::PlaylistFormat)).value_or(PlaylistFormat::Wpl))))
        format->setChecked(true);
    // An empty folder shows DefaultBackupFolder instead.
    if (auto *folder = qobject_cast<QLineEdit *>(m_controls.value(Option::BackupFolder)); folder->text().isEmpty())
        folder->setText(DefaultBackupFolder());
    // The main window's own copies of its options.
    qobject_cast<QCheckBox *>(m_controls.value(Option::UseAutoFormat))->setChecked(m_mainWindow.useAutoFormat);
    qobject_cast<QCheckBox *>(m_controls.value(Option::UseAutoCounter))->setChecked(m_mainWindow.useAutoCounter);
    qobject_cast<QCheckBox *>(m_controls.value(Option::UseAutoBackup))->setChecked(m_mainWindow.useAutoBackup);
    qobject_cast<QSpinBox *>(m_controls.value(Option::MinAutoCounter))->setValue(m_mainWindow.minAutoCounter);
    m_controls.value(Option::MinAutoCounter)->setEnabled(m_mainWindow.useAutoCounter);
    // Set directly, because the toggled handler runs only when the box's state changes.
    m_controls.value(Option::CurrencyString)->setEnabled(!ReadOptionBool(Option::DefaultCurrency));

    // The height read from the database passes through UsableThumbnailSize, and the spin box then
    // clamps it to 1..25.
    m_storedThumbnailHeight = UsableThumbnailSize(ReadThumbnailSize(m_db));
    m_thumbnailHeight->setValue(m_storedThumbnailHeight);
    // The list starts from the words stored in the database. Later Add and Remove clicks change
    // both the list and the database.
    SortWordList words;
    words.reload(m_db);
    m_sortWords->addItems(words.words());
}

// Changes the program language only when the combo text is non-empty and differs from the stored
// name ignoring case, and records that in languageChanged. Language and ActivePage are skipped in
// the generic loop because they are handled here.
void TOptions_frm::writeOptions()
{
    if (!m_language->currentText().isEmpty() &&
        m_language->currentText().compare(ReadOptionString(Option::Language), Qt::CaseInsensitive) != 0) {
        m_languageChanged = true;
        ChangeProgramLanguage(m_language->currentText());
    }
    WriteOptionInteger(Option::ActivePage, m_pages->currentIndex());
    // A proxy counts as set only when the trimmed IP is non-empty. Without one, the Proxy
    // section's values are not written and the section is deleted, so a user name or password
    // typed without an IP is dropped.
    const bool proxy = !qobject_cast<QLineEdit *>(m_controls.value(Option::ProxyIp))->text().trimmed().isEmpty();
    for (const OptionInfo &info : AllOptions()) {
        const Option option = info.id;
        if (option == Option::Language || option == Option::ActivePage)
            continue;
        if (!proxy && info.section == QLatin1String("Proxy"))
            continue;
        writeValue(option);
    }
    if (!proxy)
        DeleteOptionSection(QStringLiteral("Proxy"));
    auto *folder = qobject_cast<QLineEdit *>(m_controls.value(Option::BackupFolder));
    if (folder->text() == DefaultBackupFolder() && ReadOptionString(Option::BackupFolder, m_databaseFileName).isEmpty())
        WriteOptionString(Option::BackupFolder, QString(), m_databaseFileName);
    // Reads the DefaultCurrency value the loop just wrote. When it is on, the locale's symbol
    // replaces whatever the currency edit held.
    if (ReadOptionBool(Option::DefaultCurrency))
        WriteOptionString(Option::CurrencyString, systemCurrency());
    // The combos and the playlist radio are written here because writeValue skips them. The
    // DownloadSource index becomes a name and the checked button id becomes a format name.
    WriteOptionInteger(Option::Theme, qobject_cast<QComboBox *>(m_controls.value(Option::Theme))->currentIndex());
    WriteOptionInteger(Option::AmazonSite,
                       qobject_cast<QComboBox *>(m_controls.value(Option::AmazonSite))->currentIndex());
    WriteOptionString(Option::DownloadSource,
                      qobject_cast<QComboBox *>(m_controls.value(Option::DownloadSource))->currentIndex() == 1
                          ? QStringLiteral("tmdb")
                          : QStringLiteral("imdb"));
    WriteOptionString(Option::PlaylistFormat, PlaylistFormatName(PlaylistFormat(m_playlistFormats->checkedId())));
    // Copies the four check and spin values back into the main window's in-memory options.
    m_mainWindow.useAutoFormat = qobject_cast<QCheckBox *>(m_controls.value(Option::UseAutoFormat))->isChecked();
    m_mainWindow.useAutoCounter = qobject_cast<QCheckBox *>(m_controls.value(Option::UseAutoCounter))->isChecked();
    m_mainWindow.useAutoBackup = qobject_cast<QCheckBox *>(m_controls.value(Option::UseAutoBackup))->isChecked();
    m_mainWindow.minAutoCounter = qobject_cast<QSpinBox *>(m_controls.value(Option::MinAutoCounter))->value();
}

// The value as shown, always within 1..25; the caller stores it.
int TOptions_frm::chosenThumbnailHeight() const
{
    return m_thumbnailHeight->value();
}

// The word is trimmed and lowercased, for example "  The " becomes "the", and written back into
// the input with focus. An empty word, one already in the list or one AddSortWord refuses stays in
// the input. Only a success adds it, clears the input, disables Add and marks the words changed.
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

// Removes the selected word from the database at once and puts it back into the input, so it can
// be re-added with one click. The item is deleted because takeItem hands over ownership. The
// selection is then cleared, so Remove is disabled and Add enabled.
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

// The folder dialog starts at the current text. Cancelling it returns an empty string, which keeps
// the old folder.
void TOptions_frm::chooseBackupFolder()
{
    auto *edit = qobject_cast<QLineEdit *>(m_controls.value(Option::BackupFolder));
    const QString folder = QFileDialog::getExistingDirectory(this, QString(), edit->text());
    if (!folder.isEmpty())
        edit->setText(storedFolder(folder));
}

// Options and placement are written under the busy cursor. The error, if any, is shown after the
// cursor is restored, and the dialog is accepted even then.
void TOptions_frm::accept()
{
    QString error;
    {
        BusyCursor busy;
        writeOptions();
        StoreWindowPlacement(this, kBounds);
        // The sort words were edited in the open transaction: OK keeps them.
        EndDialogChange(m_db, true, &error);
    }
    if (!error.isEmpty())
        ShowErrorBox(QString(), QString(), error);
    QDialog::accept();
}

// Placement is stored here too, so a moved or resized dialog keeps its bounds after Cancel.
void TOptions_frm::reject()
{
    // Cancel takes the sort words back; nothing else of the dialog is in the collection.
    if (m_sortWordsChanged)
        EndDialogChange(m_db, false);
    StoreWindowPlacement(this, kBounds);
    QDialog::reject();
}
