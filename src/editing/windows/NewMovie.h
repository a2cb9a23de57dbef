#pragma once

#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "editing/EntryEditor.h"
#include "editing/windows/EditorDialogs.h"

#include <QDialog>
#include <QImage>
#include <QList>

#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QTableWidget;
class QVBoxLayout;
class QToolButton;
class TCastCredits;

// The options of the main window that the editor follows.
struct MovieEditorOptions
{
    bool useAutoFormat = true;
    bool useAutoCounter = true;
    bool applyLastWatchedToDuplicates = true;
    QString currencySymbol; // shown beside price, budget and gross revenue
};
// The options as stored ("Use AutoFormat", "Use AutoCounter", "ApplyLastWatchedToDuplicates",
// "CurrencyString").
MovieEditorOptions StoredMovieEditorOptions();

// The media the editor steps through with Open Previous and Open Next: the keys in the order the
// opener's view shows them and the position of the one opened.
struct EntrySequence
{
    QList<double> mediaIds;
    int position = -1;
};

// Opens the editor modally on a medium; true when the entry was saved or deleted, so that the
// opener refreshes its views.
bool EditMedia(QWidget *parent, double mediaId, const MovieEditorOptions &options, const EntrySequence &sequence = {});
// The entry the editor saved last: its medium and the movie shown when it was saved; -1 for none.
struct SavedEntry
{
    double mediaId = -1;
    double movieId = -1;
};
// Opens the editor modally on a new entry; true when an entry was saved. *saved, when given, is the
// entry saved last, so that the opener can select it.
bool NewMedia(QWidget *parent, const MovieEditorOptions &options, SavedEntry *saved = nullptr);
// Whether a movie editor is open: the windows it opens then write into its pending transaction.
bool MovieEditorIsOpen();

// The movie and media editor: one medium with its contents (movies), their fields and lists. The
// window holds the controls and the flow between them; the entry's rules, its records and the save
// are its EntryEditor's, which it hands the controls' values as a MediumForm and a ContentForm.
// Its code is split by concern: NewMovie.cpp the flow and the command handlers, NewMovieLayout.cpp
// the controls, NewMovieForm.cpp the copying between controls and form values, NewMovieInput.cpp
// typing, the cover boxes and the window's remembered place.
class TNewMovie_frm : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "editing.html")

public:
    explicit TNewMovie_frm(const MovieEditorOptions &options, QWidget *parent = nullptr);
    ~TNewMovie_frm() override;

    double FMediaID = -1;
    EntrySequence FDataSetInUse;

    bool ChangesMadeInLastEntrySession = false;
    bool ChangesMadeToCurrentEntry = false;
    SavedEntry FLastSaved;
    bool FullRefreshOnClose = false;

    double currentMovieId() const { return FEditor.currentMovieId(); }
    // The "Cast and Credits" tab.
    TCastCredits *castCredits() const { return FCastCredits; }
    // The contents in their order, as the contents pane shows them.
    QList<ContentRow> contents() const { return FEditor.contents(); }
    void setCover(bool front, const QImage &image);
    QImage cover(bool front) const { return front ? FFrontCover : FBackCover; }
    // Loads a picture file into a cover box; false when the file is no picture.
    bool loadCoverFile(bool front, const QString &fileName);

public slots:
    // Saves the entry; false when it was not saved (and the editor keeps the input).
    bool SaveClick();
    void SaveAndCloseClick();
    void SaveAndNewClick();
    void NewEntryClick();
    void DeleteClick();
    void OpenPreviousClick();
    void OpenNextClick();
    void NewContentClick();
    void DeleteContentClick();
    void MoveUpClick();
    void MoveDownClick();
    void SeqNumberButtonClick();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct CoverBox;

    void buildActions();
    void buildWindow();
    QWidget *buildMediumPanel();
    QWidget *buildCoverPanel();
    QWidget *buildGeneralTab();
    QWidget *buildAdditionalTab();
    QWidget *buildPlotTab();
    QWidget *buildCastTab();
    QWidget *buildSeriesTab();
    QWidget *buildAwardsTab();
    QWidget *buildTechDataTab();
    QWidget *buildCommentsTab();
    QWidget *buildListBox(Txt::Number caption, const QString &name, QListWidget *&list, EditorDialog addDialog,
                          const QString &table, bool withLookupEditor);
    QPushButton *dialogButton(const QString &text, EditorDialog dialog, const QString &table = QString());
    QTableWidget *detailGrid(const QString &name, const QStringList &headers, EditorDialog dialog);
    QVBoxLayout *detailButtons(EditorDialog dialog, QTableWidget *grid);
    void fillDropDowns();
    void watchChanges();
    void autoFormat(QLineEdit *edit);
    void restoreWindowSettings();
    void storeWindowSettings();
    void applyDefaultValues();

    void FieldChange();
    void loadMedium();
    void clearMediumFields();
    void clearContentFields();
    void loadContent(double movieId);
    void showContents(double selectMovieId);
    void applyMediaType();
    void updateSeriesTab(bool forceShow);
    void updateCommandStates();
    void updateCaption();
    void showGroup();

    // The controls' values and back (NewMovieForm.cpp).
    MediumForm mediumFormValues() const;
    void showMediumForm(const MediumForm &form);
    ContentForm contentFormValues() const;
    void showContentForm(const ContentForm &form);
    QWidget *fieldControl(EntryField field) const;

    bool saveCurrentContent();
    // Moves the selected movie of the medium one place up or down, saving it first.
    void moveCurrentContent(bool up);
    bool addContent(bool fromCommand);
    bool askToSavePending();
    void startNewEntry();
    void openSibling(int step);
    void contentRowChanged(int row);
    void runDialog(EditorDialog dialog, const QString &table, QListWidget *list, int index = -1);

    // The detail grids and the list tabs (NewMovieDetails.cpp).
    void connectListEditing();
    void showDetails(double movieId);
    void reloadAwards();
    void reloadRecipients();
    void reloadTechData();
    void reloadEpisodes();
    QTableWidget *detailGridOf(EditorDialog dialog) const;
    // The keys of a detail grid's rows; empty for a dialog without a grid.
    QList<int> detailKeysOf(EditorDialog dialog) const;
    // Reloads a detail grid after its dialog wrote; a row added there (a key that was not among
    // keysBefore) becomes the current one.
    void showDetailChange(EditorDialog dialog, const QList<int> &keysBefore);
    void detailPropertiesClick(EditorDialog dialog);
    void detailDeleteClick(EditorDialog dialog);
    void RecipientDoubleClick();
    void SelectFolderClick();
    void PlayEpisodeClick();
    void ShowOnMapClick();
    void editListText(QListWidget *list, const QString &table);
    // Tells why a save did not happen: refused input with its field focused, or the engine's error.
    void showSaveFailure(const EntrySaveResult &result);
    // Asks what becomes of the input when another client changed or deleted the entry; true when
    // the save is to be tried again (Overwrite, Save as New), false when the question was answered
    // otherwise (Reload and Discard are done here, Cancel keeps the input).
    bool resolveConflict(RowState conflict);
    void showSaveError(const QString &detail);
    void refuseInput(QWidget *field, MessageKind kind, const QString &message);

    void MediaTitleExit();
    void MovieTitleExit();
    void DiscsExit();
    void LastWatchedExit();
    void TrailerBrowseClick();
    void TrailerPlayClick();
    void OfficialSiteClick();
    void RemoveImdbClick();
    void CopyToClipboardClick();
    void linkClick(EditorDialog dialog);
    void HelpClick();
    void AboutClick();
    void coverClick(bool front);
    void addCoverClick(bool front);
    void pasteCover(bool front);
    void updateCoverBox(bool front);

    MovieEditorOptions FOptions;
    EntryEditor FEditor;
    int FImdbID = 0;
    bool DoNotSaveMovie = false;
    bool FLoading = false;
    bool FShown = false;
    bool FClosed = false;
    QImage FFrontCover;
    QImage FBackCover;

    // Controls
    QToolButton *FContentsPaneButton = nullptr;
    QSplitter *FSplitter = nullptr;
    QWidget *FContentsPane = nullptr;
    QListWidget *FContentsList = nullptr;
    QTabWidget *FTabs = nullptr;
    QWidget *FSeriesTab = nullptr;
    QStatusBar *FStatusBar = nullptr;
    TCastCredits *FCastCredits = nullptr;
    QLabel *FGroupPanel = nullptr;
    QLabel *FDatesPanel = nullptr;

    QLineEdit *edMediaTitle = nullptr;
    QLabel *lblLength = nullptr;
    QSpinBox *spLength = nullptr;
    QComboBox *cbEdition = nullptr;
    QLineEdit *edSeqNumber = nullptr;
    QComboBox *cbRegion = nullptr;
    QLineEdit *edUPC = nullptr;
    QComboBox *cbMediaType = nullptr;
    QSpinBox *spDiscs = nullptr;
    QComboBox *cbLocation = nullptr;
    QLineEdit *edBuyDate = nullptr;
    QLineEdit *edPrice = nullptr;
    QComboBox *cbStatus = nullptr;
    QLabel *imgFront = nullptr;
    QLabel *imgBack = nullptr;
    QPushButton *btnAddFront = nullptr;
    QPushButton *btnAddBack = nullptr;

    QLineEdit *edMovieTitle = nullptr;
    QLineEdit *edTagline = nullptr;
    QLineEdit *edOrigTitle = nullptr;
    QSpinBox *spRunningTime = nullptr;
    QLineEdit *edReleaseDate = nullptr;
    QLineEdit *edTheatreDate = nullptr;
    QComboBox *cbStudio = nullptr;
    QComboBox *cbCertification = nullptr;
    QLabel *lblImdb = nullptr;
    QLineEdit *edTrailer = nullptr;
    QLineEdit *edBudget = nullptr;
    QLineEdit *edGross = nullptr;
    QSpinBox *spDisc = nullptr;
    QLineEdit *edProductionYear = nullptr;
    QLineEdit *edMovieFiles = nullptr;
    QPushButton *btnMovieFiles = nullptr;
    QPushButton *btnPlay = nullptr;
    QLineEdit *edLastWatched = nullptr;
    QSpinBox *spRating = nullptr;
    QSpinBox *spDeck = nullptr;
    QSpinBox *spSlot = nullptr;
    QComboBox *cbOwner = nullptr;
    QComboBox *cbOrigLanguage = nullptr;
    QLineEdit *edOfficialSite = nullptr;
    QComboBox *cbCountry = nullptr;
    QComboBox *cbDownloadType = nullptr;
    QLineEdit *edDownloadCode = nullptr;
    QSpinBox *spRotten = nullptr;
    QDoubleSpinBox *spImdbRating = nullptr;
    QCheckBox *chkWatched = nullptr;
    QCheckBox *chkFeaturesWatched = nullptr;
    QCheckBox *chk3D = nullptr;
    QCheckBox *chk4K = nullptr;
    QLineEdit *edPlotOutline = nullptr;
    QPlainTextEdit *mmPlot = nullptr;
    QPlainTextEdit *mmComments = nullptr;
    QPlainTextEdit *mmTrivia = nullptr;
    QComboBox *cbSeriesName = nullptr;
    QSpinBox *spSeason = nullptr;

    QListWidget *lstGenres = nullptr;
    QListWidget *lstFormats = nullptr;
    QListWidget *lstSubtitles = nullptr;
    QListWidget *lstKeywords = nullptr;
    QListWidget *lstFeatures = nullptr;
    QListWidget *lstFilmingLocations = nullptr;
    QListWidget *lstLanguages = nullptr;
    QListWidget *lstSoundtrack = nullptr;

    QTableWidget *grdAwards = nullptr;
    QTableWidget *grdRecipients = nullptr;
    QTableWidget *grdTechData = nullptr;
    QTableWidget *grdEpisodes = nullptr;

    QList<QPushButton *> FDialogButtons;
    // Enable the "Properties" and "Delete" buttons of each detail grid by its chosen row.
    QList<std::function<void()>> FDetailButtonStates;

    QAction *actSave = nullptr;
    QAction *actSaveAndClose = nullptr;
    QAction *actSaveAndNew = nullptr;
    QAction *actNewEntry = nullptr;
    QAction *actDelete = nullptr;
    QAction *actOpenPrevious = nullptr;
    QAction *actOpenNext = nullptr;
    QAction *actNewContent = nullptr;
    QAction *actContentsPane = nullptr;
    QAction *actSeriesPage = nullptr;
    QAction *actVisitImdb = nullptr;
    QAction *actRemoveImdb = nullptr;
    QAction *actVisitRotten = nullptr;
    QAction *actRemoveFront = nullptr;
    QAction *actRemoveBack = nullptr;
    QAction *actCopyToClipboard = nullptr;
    QAction *actPasteCast = nullptr;
    QAction *actPasteCrew = nullptr;
    QAction *actMovieGroup = nullptr;
    QAction *actHelp = nullptr;
    QAction *actAbout = nullptr;
    QAction *actClose = nullptr;
};
