/*
 * Runs the title search dialog: the user searches the title site or the movie database (TMDb),
 * then queues hits with a media or wish-list assignment, then downloads the queue into the
 * database. FRobot holds the search hits; FResults shows them, with each item holding the hit's
 * index in FRobot's collection. FDownloadCollection is the queue, and its leftovers pass through a
 * queue file: the file is loaded and deleted when the form opens or after a run, and saved back
 * when the user keeps the queue on closing. When the title site refuses its pages, the form offers
 * TMDb and then the QuickAdd service as fallbacks. FStoredCount counts what was stored, for
 * ShowSearchMovieDialog.
 */
#include "online/windows/IMDBSearchMovieForm.h"

#include "core/GlobalFunctions.h"
#include "core/OptionTable.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "core/windows/EnterKey.h"
#include "core/windows/WindowPlacement.h"
#include "database/DM1_u.h"
#include "database/FbError.h"
#include "database/FbQuery.h"
#include "online/MovieDownloadLoop.h"
#include "online/QuickAddSources.h"
#include "online/TitleLookups.h"
#include "online/TitleSearch.h"
#include "online/TmdbSource.h"
#include "online/windows/DownloadMethod.h"
#include "online/windows/ImdbPreview.h"
#include "online/windows/MovieDownload.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString Section = QStringLiteral("Movie Query");
// Only the size is kept, under the keys Width and Height, with 380 by 550 as the default.
const WindowBoundsSettings Bounds{Section, KeptBounds::Size, QSize(380, 550), QStringLiteral("Width"),
                                  QStringLiteral("Height")};
const QString DefaultsSection = QStringLiteral("Default Values");
// Region codes run from 0 to 8; the combo box item index is the code itself.
constexpr int RegionCodes = 9;

// Reads the option on each call, so a change made elsewhere counts at the next add.
bool UseAutoCounter()
{
    return ReadOptionBool(Option::UseAutoCounter);
}

// For example, "1999" becomes "(1999)"; an empty year stays empty, so the column stays blank.
QString YearColumn(const QString &year)
{
    return year.isEmpty() ? QString() : QLatin1Char('(') + year + QLatin1Char(')');
}

// Two columns: the title stretches, and the year is sized to its text.
QTreeWidget *TitleList(QWidget *parent)
{
    auto *list = new QTreeWidget(parent);
    list->setColumnCount(2);
    list->setHeaderHidden(true);
    list->setRootIsDecorated(false);
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    return list;
}

} // namespace

TIMDBSearchMovieForm::TIMDBSearchMovieForm(bool wantedMode, QWidget *parent)
    : QDialog(parent)
    , FWantedMode(wantedMode)
    , FStore(DM1().MainConnection)
{
    setObjectName(QStringLiteral("IMDBSearchMovieForm"));
    FStore.WantedMode = wantedMode;
    // The widgets must exist before fillMediaList and readSettings fill them.
    buildWindow();
    fillMediaList();
    readSettings();
    // A queue kept from an earlier session is loaded, and the file is deleted so that the same
    // titles cannot be loaded twice.
    if (FDownloadCollection.load(QueueFilePath(FWantedMode)) > 0)
        QFile::remove(QueueFilePath(FWantedMode));
    fillQueueList();
    if (UseAutoCounter())
        showNextSeqNumber();
    // Sets the season range and the search label for the kind that starts checked, Movie.
    KindChange();
    showQuickAdd();
    updateButtons();
}

TIMDBSearchMovieForm::~TIMDBSearchMovieForm() = default;

void TIMDBSearchMovieForm::buildWindow()
{
    QString caption = QStringLiteral("Movie Query");
    if (FWantedMode)
        caption += QStringLiteral(" - ") + GetText(Txt::WishList);
    setWindowTitle(caption);

    FSource = new QComboBox(this);
    // The item order matters: tmdbChosen() treats index 1 as the movie database.
    FSource->addItems({GetText(Txt::TitleSiteSourceName), GetText(Txt::TmdbSourceName)});
    auto *sourceLabel = new QLabel(GetText(Txt::SourceCaption) + QLatin1Char(':'), this);
    sourceLabel->setBuddy(FSource);
    FMovieKind = new QRadioButton(QStringLiteral("Movie"), this);
    FSeriesKind = new QRadioButton(QStringLiteral("TV-Series"), this);
    FMovieKind->setChecked(true);
    FSearchLabel = new QLabel(this);
    FSearch = new QLineEdit(this);
    FSearch->setClearButtonEnabled(true);
    FSearchLabel->setBuddy(FSearch);
    FSearchButton = new QPushButton(GetText(Txt::SearchCaption), this);
    FSeason = new QSpinBox(this);
    auto *seasonLabel = new QLabel(GetText(Txt::Season), this);
    seasonLabel->setBuddy(FSeason);

    FResultGroup = new QGroupBox(this);
    FResults = TitleList(FResultGroup);
    FResults->setContextMenuPolicy(Qt::CustomContextMenu);
    FAdd = new QPushButton(QStringLiteral("Add"), FResultGroup);
    FPreview = new QPushButton(QStringLiteral("Preview"), FResultGroup);

    FTabs = new QTabWidget(this);
    auto *assignmentPage = new QWidget(FTabs);
    FAssignment = new QFormLayout(assignmentPage);
    FMedia = new QComboBox(assignmentPage);
    FRegion = new QComboBox(assignmentPage);
    for (int code = 0; code < RegionCodes; ++code)
        FRegion->addItem(QString::number(code));
    FSeqNumber = new QLineEdit(assignmentPage);
    // The validator keeps the number between 0 and 999999999, so toInt() in currentAssignment
    // never overflows an int.
    FSeqNumber->setValidator(new QIntValidator(0, 999999999, FSeqNumber));
    FPriority = new QComboBox(assignmentPage);
    FPriority->addItems({GetText(Txt::WantedItem), GetText(Txt::LowPriority)});
    FReleaseDateSet = new QCheckBox(assignmentPage);
    FReleaseDate = new QDateEdit(QDate::currentDate(), assignmentPage);
    FReleaseDate->setCalendarPopup(true);
    FReleaseDate->setEnabled(false);
    auto *releaseRow = new QHBoxLayout;
    releaseRow->addWidget(FReleaseDateSet);
    releaseRow->addWidget(FReleaseDate, 1);
    FAssignment->addRow(GetText(Txt::MediaType), FMedia);
    FAssignment->addRow(GetText(Txt::RegionCode), FRegion);
    FAssignment->addRow(GetText(Txt::SeqNumber), FSeqNumber);
    FAssignment->addRow(GetText(Txt::Priority), FPriority);
    FAssignment->addRow(GetText(Txt::ReleaseDate), releaseRow);
    // Region and sequence number belong to owned media; priority and release date belong only to
    // wish-list entries.
    FAssignment->setRowVisible(FRegion, !FWantedMode);
    FAssignment->setRowVisible(FSeqNumber, !FWantedMode);
    FAssignment->setRowVisible(FPriority, FWantedMode);
    FAssignment->setRowVisible(releaseRow, FWantedMode);
    FTabs->addTab(assignmentPage, FWantedMode ? GetText(Txt::WishList) : GetText(Txt::Media));

    auto *queuePage = new QWidget(FTabs);
    FQueue = TitleList(queuePage);
    FRemove = new QPushButton(GetText(Txt::Remove), queuePage);
    auto *queueLayout = new QVBoxLayout(queuePage);
    queueLayout->addWidget(FQueue, 1);
    queueLayout->addWidget(FRemove, 0, Qt::AlignRight);
    FTabs->addTab(queuePage, GetText(Txt::DownloadQueue));
    // The queue tab stays hidden until fillQueueList finds something queued.
    FTabs->setTabVisible(1, false);

    FQuickAdd = new QCheckBox(QStringLiteral("QuickAdd Movies"), this);
    FQuickAdd->setChecked(ReadOptionBool(Option::UseQuickAdd));
    FDownload = new QPushButton(QStringLiteral("Download Queue to Database"), this);
    FClose = new QPushButton(GetText(Txt::Close), this);

    auto *sourceRow = new QHBoxLayout;
    sourceRow->addWidget(sourceLabel);
    sourceRow->addWidget(FSource, 1);
    auto *kinds = new QHBoxLayout;
    kinds->addWidget(FMovieKind);
    kinds->addWidget(FSeriesKind);
    kinds->addStretch(1);
    kinds->addWidget(seasonLabel);
    kinds->addWidget(FSeason);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(FSearch, 1);
    searchRow->addWidget(FSearchButton);
    auto *resultButtons = new QHBoxLayout;
    resultButtons->addStretch(1);
    resultButtons->addWidget(FPreview);
    resultButtons->addWidget(FAdd);
    auto *resultLayout = new QVBoxLayout(FResultGroup);
    resultLayout->addWidget(FResults, 1);
    resultLayout->addLayout(resultButtons);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(FQuickAdd);
    bottom->addStretch(1);
    bottom->addWidget(FDownload);
    bottom->addWidget(FClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(sourceRow);
    layout->addLayout(kinds);
    layout->addWidget(FSearchLabel);
    layout->addLayout(searchRow);
    layout->addWidget(FResultGroup, 1);
    layout->addWidget(FTabs);
    layout->addLayout(bottom);

    connect(FMovieKind, &QRadioButton::toggled, this, &TIMDBSearchMovieForm::KindChange);
    connect(FSource, &QComboBox::currentIndexChanged, this, &TIMDBSearchMovieForm::SourceChange);
    connect(FSearch, &QLineEdit::textChanged, this, &TIMDBSearchMovieForm::updateButtons);
    KeepEnterInBox(FSearch);
    connect(FSearch, &QLineEdit::returnPressed, this, &TIMDBSearchMovieForm::SearchClick);
    connect(FSearchButton, &QPushButton::clicked, this, &TIMDBSearchMovieForm::SearchClick);
    // Activating a hit (a double click or Enter) adds it, the same as the Add button.
    connect(FResults, &QTreeWidget::itemActivated, this, &TIMDBSearchMovieForm::AddClick);
    connect(FResults, &QTreeWidget::currentItemChanged, this, &TIMDBSearchMovieForm::updateButtons);
    connect(FResults, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // The title page needs the title's IMDb number, which a hit of the movie database may lack.
        if (currentResultIndex() < 0 ||
            FRobot.MovieCollection().at(static_cast<size_t>(currentResultIndex()))->Id.isEmpty())
            return;
        QMenu menu(this);
        menu.addAction(QStringLiteral("Movie IMDB page"), this, &TIMDBSearchMovieForm::ImdbPageClick);
        menu.exec(FResults->viewport()->mapToGlobal(at));
    });
    connect(FAdd, &QPushButton::clicked, this, &TIMDBSearchMovieForm::AddClick);
    connect(FPreview, &QPushButton::clicked, this, &TIMDBSearchMovieForm::PreviewClick);
    // A double click on a queued title takes it back out of the queue.
    connect(FQueue, &QTreeWidget::itemDoubleClicked, this, &TIMDBSearchMovieForm::RemoveClick);
    connect(FQueue, &QTreeWidget::currentItemChanged, this, &TIMDBSearchMovieForm::updateButtons);
    connect(FRemove, &QPushButton::clicked, this, &TIMDBSearchMovieForm::RemoveClick);
    // The date can be edited only while its box is ticked; currentAssignment reads the date only
    // then.
    connect(FReleaseDateSet, &QCheckBox::toggled, FReleaseDate, &QDateEdit::setEnabled);
    connect(FDownload, &QPushButton::clicked, this, &TIMDBSearchMovieForm::DownloadClick);
    connect(FClose, &QPushButton::clicked, this, &QDialog::reject);
    FSearchButton->setDefault(false);
    FSearchButton->setAutoDefault(false);
    // With no auto-default button, Enter in the search box only starts the search and presses no
    // other button.
    for (QPushButton *button : {FAdd, FPreview, FRemove, FDownload, FClose})
        button->setAutoDefault(false);
}

void TIMDBSearchMovieForm::fillMediaList()
{
    FMediaTypes.clear();
    // FMediaTypes and the combo box items share the same order, so currentAssignment can map the
    // combo box index to a media type.
    FStore.GetAllMediaTypes(&FMediaTypes);
    FMedia->clear();
    for (const TMediaType &type : FMediaTypes)
        FMedia->addItem(type.Name);
    FMedia->setCurrentIndex(DefaultMediaTypeIndex(FMediaTypes));
}

void TIMDBSearchMovieForm::readSettings()
{
    RestoreWindowPlacement(this, Bounds);
    const int lastSeqNumber = ReadSettingInteger(QStringLiteral("Seq.Number"), Section, 0);
    // Zero means no number was stored, and the field stays empty.
    if (lastSeqNumber > 0)
        FSeqNumber->setText(QString::number(lastSeqNumber));
    const int region = ReadSettingInteger(QStringLiteral("Region Code"), DefaultsSection, 0);
    // A stored code outside 0 to 8, for example 12, falls back to 0.
    FRegion->setCurrentIndex(region >= 0 && region < RegionCodes ? region : 0);
    // Blocking signals stops SourceChange from writing the option back while the stored source is
    // only being shown.
    const QSignalBlocker quiet(FSource);
    FSource->setCurrentIndex(TmdbIsChosenSource() ? 1 : 0);
}

bool TIMDBSearchMovieForm::tmdbChosen() const
{
    return FSource->currentIndex() == 1;
}

void TIMDBSearchMovieForm::SourceChange()
{
    // Each switch of the source is stored at once as the download source option.
    WriteOptionString(Option::DownloadSource, tmdbChosen() ? QStringLiteral("tmdb") : QStringLiteral("imdb"));
    showQuickAdd();
}

void TIMDBSearchMovieForm::showQuickAdd()
{
    // The movie database answers one request per title, which was what QuickAdd was for.
    FQuickAdd->setVisible(!FWantedMode && !tmdbChosen());
}

// An empty or cancelled input stores nothing and returns false, so the caller stops.
bool TIMDBSearchMovieForm::askForKey(Option option, const QString &caption, const QString &request)
{
    const QString key = QInputDialog::getText(this, caption, request).trimmed();
    if (key.isEmpty())
        return false;
    WriteOptionString(option, key);
    return true;
}

bool TIMDBSearchMovieForm::ensureTmdbKey()
{
    // Asks for a key only when none is stored; true means a key is available.
    return !TmdbApiKey().isEmpty() ||
           askForKey(Option::TmdbApiKey, GetText(Txt::TmdbKeyCaptionShort),
                     GetText(Txt::TmdbKeyMissing) + QStringLiteral("\n\n") + GetText(Txt::TmdbKeyPrompt));
}

void TIMDBSearchMovieForm::searchTmdb(const QString &text)
{
    // Cleared first, so that a missing key or an unknown barcode leaves an empty list and not the
    // old hits.
    FRobot.Clear();
    if (!ensureTmdbKey())
        return;
    BusyCursor busy;
    if (IsImdbTitleAddress(text)) {
        FRobot.DownloadTmdbTitleForImdbID(text);
    } else if (IsBarcode(text)) {
        // The product's format chooses the media type, its season the series' season.
        const BarcodeTitle product = CleanBarcodeTitle(LookupBarcode(text));
        if (product.title.isEmpty())
            return;
        if (product.season > 0) {
            FSeriesKind->setChecked(true);
            FSeason->setValue(product.season);
        }
        // The product's format is matched to a media type name ignoring case; no match leaves the
        // media type unchanged.
        const int format = product.format.isEmpty() ? -1 : FMedia->findText(product.format, Qt::MatchFixedString);
        if (format >= 0)
            FMedia->setCurrentIndex(format);
        FRobot.DownloadTmdbTitleCollection(product.title, searchKind(), product.year);
    } else {
        FRobot.DownloadTmdbTitleCollection(text, searchKind());
    }
}

bool TIMDBSearchMovieForm::offerTmdbForSearch(const QString &text)
{
    if (userInterface().showMessage(MessageKind::Confirmation, GetTextWithArg(Txt::SearchRefusedTmdb, text),
                                    MessageButtons::YesNo) != MessageAnswer::Yes)
        return false;
    // This sets off SourceChange, which stores the new source and hides the QuickAdd box.
    FSource->setCurrentIndex(1);
    searchTmdb(text);
    fillResultList();
    return true;
}

// Returns true only when the answer is yes, a key is available, the queue file held titles and at
// least one of them is now known to TMDb.
bool TIMDBSearchMovieForm::offerTmdbForQueue(const DownloadRunResult &result)
{
    if (userInterface().showMessage(
            MessageKind::Confirmation,
            GetTextWithArg(Txt::PagesRefusedTmdb, result.stillQueued.join(QStringLiteral(", "))),
            MessageButtons::YesNo) != MessageAnswer::Yes ||
        !ensureTmdbKey() || FDownloadCollection.load(QueueFilePath(FWantedMode)) == 0)
        return false;
    QFile::remove(QueueFilePath(FWantedMode));
    FSource->setCurrentIndex(1);
    // The queued titles are the title site's: the movie database finds them by their IMDb numbers.
    // Those it does not know stay queued for the title site.
    TmdbSource tmdb(Definitions(), TmdbApiKey());
    TDownloadQueue unknown;
    {
        BusyCursor busy;
        // Runs backwards, so take(index) only shifts titles that were already visited.
        for (int index = FDownloadCollection.count() - 1; index >= 0; --index) {
            TIMDBMovie &movie = FDownloadCollection.at(index);
            // A title with a TMDb number already needs no lookup.
            if (!movie.TmdbId.isEmpty())
                continue;
            movie.TmdbId = tmdb.FindTitle(movie.Id).value_or(QString());
            if (movie.TmdbId.isEmpty())
                unknown.add(FDownloadCollection.take(index));
        }
    }
    if (!unknown.isEmpty()) {
        QStringList titles;
        for (const auto &movie : unknown.items())
            titles << movie->Title;
        // Titles TMDb does not know are saved to the queue file, so they come back when the form
        // opens next time.
        unknown.save(QueueFilePath(FWantedMode));
        userInterface().showMessage(MessageKind::Information,
                                    GetTextWithArg(Txt::TmdbNothingFound, titles.join(QStringLiteral(", "))),
                                    MessageButtons::Ok);
    }
    return !FDownloadCollection.isEmpty();
}

void TIMDBSearchMovieForm::KindChange()
{
    const bool series = FSeriesKind->isChecked();
    FSeason->setEnabled(series);
    // A series takes seasons 1 to 99 and starts at 1; a movie is held at 0, which fillQueueList
    // treats as having no season.
    FSeason->setRange(series ? 1 : 0, series ? 99 : 0);
    FSeason->setValue(series ? 1 : 0);
    FSearchLabel->setText(GetText(series ? Txt::SeriesTitle : Txt::MovieTitle));
}

int TIMDBSearchMovieForm::searchKind() const
{
    return FSeriesKind->isChecked() ? SearchSeries : SearchMovies;
}

// The search runs synchronously, so the controls are disabled for its duration; afterwards
// updateButtons restores each one's own state instead of enabling them all.
void TIMDBSearchMovieForm::setSearching(bool searching)
{
    for (QWidget *control :
         {static_cast<QWidget *>(FSearch), static_cast<QWidget *>(FMedia), static_cast<QWidget *>(FSearchButton),
          static_cast<QWidget *>(FAdd), static_cast<QWidget *>(FPreview), static_cast<QWidget *>(FDownload),
          static_cast<QWidget *>(FRemove)})
        control->setEnabled(!searching);
    if (!searching)
        updateButtons();
}

void TIMDBSearchMovieForm::SearchClick()
{
    // The decoded text replaces the field's text, and FSearchText keeps it for the empty-list
    // message and the barcode in currentAssignment.
    const QString text = DecodeScannerInput(FSearch->text());
    if (text.isEmpty())
        return;
    FSearch->setText(text);
    FSearchText = text;
    setSearching(true);
    if (tmdbChosen()) {
        searchTmdb(text);
    } else {
        BusyCursor busy;
        if (IsImdbTitleAddress(text)) {
            FRobot.DownloadTitleForImdbID(text);
        } else if (IsBarcode(text)) {
            const BarcodeTitle product = CleanBarcodeTitle(LookupBarcode(text));
            if (product.title.isEmpty())
                FRobot.Clear();
            else
                FRobot.DownloadTitleCollection(product.title, searchKind());
        } else {
            FRobot.DownloadTitleCollection(text, searchKind());
        }
    }
    FResultGroup->setTitle(GetTextWithArg(Txt::SearchResultsFor, text) + QLatin1Char(':'));
    fillResultList();
    setSearching(false);
    // Only for the title site. If its pages were refused, TMDb is offered first; the QuickAdd
    // service is offered only if TMDb is declined, and never in wish-list mode.
    if (!tmdbChosen() && FRobot.LastFetchRefused() && !offerTmdbForSearch(text) && !FWantedMode)
        offerQuickAddForSearch(text);
}

bool TIMDBSearchMovieForm::ensureApiKey()
{
    // A key is asked for only when QuickAdd lacks one.
    return !QuickAddLacksApiKey() ||
           askForKey(Option::OpenMovieDataApiKey, GetText(Txt::ApiKeyCaption),
                     GetText(Txt::ApiKeyMissing) + QStringLiteral("\n\n") + GetText(Txt::ApiKeyPrompt));
}

void TIMDBSearchMovieForm::offerQuickAddForSearch(const QString &text)
{
    if (userInterface().showMessage(MessageKind::Confirmation, GetTextWithArg(Txt::SearchRefusedQuickAdd, text),
                                    MessageButtons::YesNo) != MessageAnswer::Yes ||
        !ensureApiKey())
        return;
    QString id;
    {
        BusyCursor busy;
        // An IMDb title address already carries the number; any other text is looked up through
        // the service.
        id = IsImdbTitleAddress(text)
                 ? ImdbIdFromAddress(text)
                 : MovieDataService(Definitions(), SilentFetcher(), OpenMovieDataApiKey()).FindTitleId(text);
    }
    if (id.isEmpty()) {
        userInterface().showMessage(MessageKind::Information, GetTextWithArg(Txt::ServiceFoundNothing, text),
                                    MessageButtons::Ok);
        return;
    }
    // The queued entry has only the number and the search text as its title; the QuickAdd run
    // fills in the rest.
    TIMDBMovie found;
    found.Id = id;
    found.Title = text;
    // The copy gets the current assignment, as a hit added with Add would.
    FDownloadCollection.add(QueuedCopy(found, currentAssignment()));
    fillQueueList();
    reportRun(runQuickAdd());
    // What the run left comes back into the queue, to be tried again or kept.
    if (FDownloadCollection.load(QueueFilePath(FWantedMode)) > 0)
        QFile::remove(QueueFilePath(FWantedMode));
    fillQueueList();
    if (UseAutoCounter())
        showNextSeqNumber();
}

DownloadRunResult TIMDBSearchMovieForm::runQuickAdd()
{
    // The whole form is disabled while the progress window runs, so the queue cannot change under
    // the run.
    setEnabled(false);
    TMovieDownload_frm download(this);
    DownloadRunResult result =
        QuickAddQueueToDatabase(FDownloadCollection, FStore, download, QueueFilePath(FWantedMode));
    setEnabled(true);
    // Only stored movie IDs are counted here.
    FStoredCount += static_cast<int>(result.movieIds.size());
    if (!result.movieIds.isEmpty()) {
        QStringList titles;
        for (const int movieId : std::as_const(result.movieIds)) {
            try {
                titles << FbQuery::scalar(DM1().MainConnection,
                                          QStringLiteral("select TITLE from MOVIE where MOVIE_ID = ") +
                                              QString::number(movieId))
                              .toString();
            } catch (const FbError &) {
                // If a title cannot be read, its movie ID stands in for it in the message.
                titles << QString::number(movieId);
            }
        }
        userInterface().showMessage(MessageKind::Information,
                                    GetTextWithArg(Txt::AddedFromService, titles.join(QStringLiteral(", "))),
                                    MessageButtons::Ok);
    }
    return result;
}

void TIMDBSearchMovieForm::reportRun(const DownloadRunResult &result)
{
    // Notices come first; the titles that were not stored follow, with the titles still queued as
    // the error box's second text.
    if (!result.notices.isEmpty())
        userInterface().showMessage(MessageKind::Information, result.notices.join(QLatin1Char('\n')),
                                    MessageButtons::Ok);
    const QString stillQueued =
        result.stillQueued.isEmpty()
            ? QString()
            : GetTextWithArg(Txt::TitlesStillQueued, result.stillQueued.join(QStringLiteral(", ")));
    if (!result.notStored.isEmpty())
        ShowErrorBox(GetTextWithArg(Txt::TitlesNotStored, result.notStored.join(QStringLiteral(", "))), stillQueued,
                     result.notStoredError);
    else if (!stillQueued.isEmpty())
        userInterface().showMessage(MessageKind::Information, stillQueued, MessageButtons::Ok);
}

void TIMDBSearchMovieForm::fillResultList()
{
    FResults->clear();
    const auto &results = FRobot.MovieCollection();
    for (size_t i = 0; i < results.size(); ++i) {
        const TIMDBMovie &movie = *results.at(i);
        auto *item = new QTreeWidgetItem(FResults, {movie.Title, YearColumn(movie.Year)});
        // Each item holds its hit's index in FRobot's collection. The list is rebuilt after every
        // change to the collection, so the indices stay aligned.
        item->setData(0, Qt::UserRole, static_cast<int>(i));
        // Marks hits the database already holds, with a check icon for the collection and an info
        // icon for the wish list.
        switch (KnownHit(DM1().MainConnection, movie.Id, movie.TmdbId)) {
        case TitleKnownAs::InCollection:
            item->setIcon(0, style()->standardIcon(QStyle::SP_DialogApplyButton));
            item->setToolTip(0, QStringLiteral("Movie exists in database. %1 (%2)").arg(movie.Title, movie.Year));
            break;
        case TitleKnownAs::Wanted:
            item->setIcon(0, style()->standardIcon(QStyle::SP_FileDialogInfoView));
            break;
        case TitleKnownAs::Unknown:
            break;
        }
    }
    // The message line carries no index and takes no selection, so currentResultIndex() never
    // returns it.
    if (results.empty() && !FSearchText.isEmpty()) {
        auto *none = new QTreeWidgetItem(FResults, {QStringLiteral("No titles found")});
        none->setFlags(Qt::NoItemFlags);
    }
    // The first real hit becomes current, so Add and Preview work at once.
    if (FResults->topLevelItemCount() > 0 && !results.empty())
        FResults->setCurrentItem(FResults->topLevelItem(0));
    updateButtons();
}

void TIMDBSearchMovieForm::fillQueueList()
{
    FQueue->clear();
    for (const auto &movie : FDownloadCollection.items()) {
        QString title = movie->Title;
        if (movie->SeriesSeason > 0)
            title += QStringLiteral(" - %1 %2").arg(GetText(Txt::Season)).arg(movie->SeriesSeason);
        new QTreeWidgetItem(FQueue, {title, YearColumn(movie->Year)});
    }
    const bool queued = !FDownloadCollection.isEmpty();
    // Tab 1 is the queue page; it shows only while something is queued, and its title shows the
    // count.
    FTabs->setTabVisible(1, queued);
    FTabs->setTabText(1, GetText(Txt::DownloadQueue) + QStringLiteral(" (%1)").arg(FDownloadCollection.count()));
    updateButtons();
}

int TIMDBSearchMovieForm::currentResultIndex() const
{
    const QTreeWidgetItem *item = FResults->currentItem();
    if (!item)
        return -1;
    const QVariant index = item->data(0, Qt::UserRole);
    // Items without an index, such as the "No titles found" line, give -1.
    return index.isValid() ? index.toInt() : -1;
}

void TIMDBSearchMovieForm::updateButtons()
{
    const bool result = currentResultIndex() >= 0;
    FSearchButton->setEnabled(!FSearch->text().trimmed().isEmpty());
    FAdd->setEnabled(result);
    FPreview->setEnabled(result);
    FDownload->setEnabled(!FDownloadCollection.isEmpty());
    FRemove->setEnabled(FQueue->currentItem() != nullptr);
}

void TIMDBSearchMovieForm::showNextSeqNumber()
{
    FSeqNumber->setText(QString::number(FDownloadCollection.nextSeqNumber(DM1().MainConnection)));
}

QueueAssignment TIMDBSearchMovieForm::currentAssignment()
{
    // An empty number field is filled with the next free number, so each queued title gets a
    // sequence number.
    if (FSeqNumber->text().trimmed().isEmpty())
        showNextSeqNumber();
    QueueAssignment assignment;
    assignment.SeqNumber = FSeqNumber->text().toInt();
    // qMax turns a combo box with nothing selected (-1) into 0.
    assignment.RegionCode = qMax(FRegion->currentIndex(), 0);
    if (FWantedMode) {
        assignment.WI_Priority = qMax(FPriority->currentIndex(), 0);
        if (FReleaseDateSet->isChecked())
            assignment.WI_ReleaseDate = FReleaseDate->date().toString(QStringLiteral("yyyy-MM-dd"));
    }
    assignment.SeriesSeason = FSeason->value();
    const int media = FMedia->currentIndex();
    // With no valid media selection, the media fields keep their defaults.
    if (media >= 0 && media < FMediaTypes.size()) {
        assignment.MediaTypeId = FMediaTypes.at(media).Id;
        assignment.MediaType = FMediaTypes.at(media).Name;
    }
    // The last search text is stored as the UPC only when it was a barcode.
    if (IsBarcode(FSearchText))
        assignment.UPC = FSearchText;
    return assignment;
}

void TIMDBSearchMovieForm::AddClick()
{
    const int index = currentResultIndex();
    if (index < 0)
        return;
    const QueueAssignment assignment = currentAssignment();
    auto &results = FRobot.MovieCollection();
    // The hit leaves the results only if the queue accepted the copy; otherwise it stays listed.
    if (FDownloadCollection.add(QueuedCopy(*results.at(static_cast<size_t>(index)), assignment)))
        results.erase(results.begin() + index);
    fillResultList();
    fillQueueList();
    if (UseAutoCounter())
        showNextSeqNumber();
    else
        FSeqNumber->clear();
    // Stores the number that was used, not the next one, together with the media type and region
    // as the defaults.
    WriteSettingInteger(QStringLiteral("Seq.Number"), Section, assignment.SeqNumber);
    WriteSettingString(QStringLiteral("Media Type"), DefaultsSection, FMedia->currentText());
    WriteSettingInteger(QStringLiteral("Region Code"), DefaultsSection, assignment.RegionCode);
}

void TIMDBSearchMovieForm::RemoveClick()
{
    // With no current item the index is -1; take() then yields nothing, and the click ends.
    const int index = FQueue->indexOfTopLevelItem(FQueue->currentItem());
    auto movie = FDownloadCollection.take(index);
    if (!movie)
        return;
    auto &results = FRobot.MovieCollection();
    // The title goes back into the results unless a hit with the same TitleKey is already listed,
    // so no duplicate appears.
    const bool listed = std::any_of(results.cbegin(), results.cend(),
                                    [&movie](const auto &result) { return TitleKey(*result) == TitleKey(*movie); });
    if (!listed)
        results.push_back(std::move(movie));
    fillResultList();
    fillQueueList();
}

void TIMDBSearchMovieForm::PreviewClick()
{
    const int index = currentResultIndex();
    if (index < 0)
        return;
    // The preview heading shows the chosen season for a series, and otherwise the year in brackets
    // when there is one.
    const auto heading = [this](const TIMDBMovie &movie) {
        QString line = movie.Title;
        if (FSeriesKind->isChecked())
            line += QStringLiteral(" - %1 %2").arg(GetText(Txt::Season)).arg(FSeason->value());
        else if (!movie.Year.isEmpty())
            line += QLatin1Char(' ') + YearColumn(movie.Year);
        return line;
    };
    // If the preview returns true, the hit is added as with Add.
    if (ShowTitlePreview(*FRobot.MovieCollection().at(static_cast<size_t>(index)), heading, true, this))
        AddClick();
}

void TIMDBSearchMovieForm::ImdbPageClick()
{
    const int index = currentResultIndex();
    // Opens the title page in the system browser; the context menu shows this action only for hits
    // that have an IMDb number.
    if (index >= 0)
        QDesktopServices::openUrl(
            QUrl(ImdbTitlePageAddress(FRobot.MovieCollection().at(static_cast<size_t>(index))->Id)));
}

void TIMDBSearchMovieForm::DownloadClick()
{
    if (FDownloadCollection.isEmpty())
        return;
    // The box's state is stored even when the quick run is not used.
    WriteOptionBool(Option::UseQuickAdd, FQuickAdd->isChecked());
    // QuickAdd reads the title site's titles; those of the movie database come from it in any case.
    const bool tmdbQueued = std::any_of(FDownloadCollection.items().cbegin(), FDownloadCollection.items().cend(),
                                        [](const auto &movie) { return !movie->TmdbId.isEmpty(); });
    // QuickAdd runs only for a plain search on the title site whose queue holds no TMDb titles.
    const bool quickAdd = FQuickAdd->isChecked() && !FWantedMode && !tmdbChosen() && !tmdbQueued;
    if (quickAdd && !ensureApiKey())
        return;
    // The form is hidden during the run, so the progress window has parentWidget() as its parent.
    hide();
    if (quickAdd) {
        reportRun(runQuickAdd());
    } else {
        setEnabled(false);
        DownloadRunResult result;
        {
            TMovieDownload_frm download(parentWidget());
            result = DownloadQueueToDatabase(FDownloadCollection, FRobot, FStore, download, QueueFilePath(FWantedMode));
        }
        // Wish-list entries count as stored here, next to the movie IDs.
        FStoredCount += static_cast<int>(result.movieIds.size()) + result.wanted;
        setEnabled(true);
        // The title site refused its pages: the titles still queued may come from the movie database
        // or the service.
        const bool refused = FRobot.LastFetchRefused() && !result.stopped && !result.stillQueued.isEmpty();
        if (refused && offerTmdbForQueue(result)) {
            setEnabled(false);
            DownloadRunResult fromTmdb;
            {
                TMovieDownload_frm download(parentWidget());
                fromTmdb =
                    DownloadQueueToDatabase(FDownloadCollection, FRobot, FStore, download, QueueFilePath(FWantedMode));
            }
            FStoredCount += static_cast<int>(fromTmdb.movieIds.size()) + fromTmdb.wanted;
            setEnabled(true);
            reportRun(fromTmdb);
        } else if (refused && !FWantedMode &&
                   userInterface().showMessage(
                       MessageKind::Confirmation,
                       GetTextWithArg(Txt::PagesRefusedQuickAdd, result.stillQueued.join(QStringLiteral(", "))),
                       MessageButtons::YesNo) == MessageAnswer::Yes &&
                   ensureApiKey() && FDownloadCollection.load(QueueFilePath(FWantedMode)) > 0) {
            QFile::remove(QueueFilePath(FWantedMode));
            reportRun(runQuickAdd());
        } else {
            reportRun(result);
        }
    }
    // Clears the results, the media types and the media list. fillQueueList then shows whatever
    // the runs left in the queue, and accept() goes through done().
    FRobot.Clear();
    FResults->clear();
    FMediaTypes.clear();
    FMedia->clear();
    fillQueueList();
    accept();
}

void TIMDBSearchMovieForm::done(int result)
{
    // Runs on every close. If the queue is not empty the user is asked whether to keep it, and if
    // so it is saved to the queue file that the constructor loads next time.
    if (!FDownloadCollection.isEmpty() &&
        userInterface().showMessage(MessageKind::Confirmation, GetText(Txt::KeepDownloadQueue),
                                    MessageButtons::YesNo) == MessageAnswer::Yes)
        FDownloadCollection.save(QueueFilePath(FWantedMode));
    StoreWindowPlacement(this, Bounds);
    QDialog::done(result);
}

bool ShowSearchMovieDialog(QWidget *parent, bool wantedMode)
{
    // Asks for the download method before the first search if it was never stored.
    AskDownloadMethodOnce(parent);
    TIMDBSearchMovieForm form(wantedMode, parent);
    form.exec();
    // True when anything was stored, movies or wish-list entries.
    return form.storedCount() > 0;
}

TIMDBSearchMovieForm *OpenSearchMovieDialogOn(QWidget *parent, const QString &searchText)
{
    // Unlike ShowSearchMovieDialog, the form is shown without a modal loop, and it is searched at
    // once with the given text.
    auto *form = new TIMDBSearchMovieForm(false, parent);
    form->show();
    form->searchField()->setText(searchText);
    form->SearchClick();
    return form;
}
