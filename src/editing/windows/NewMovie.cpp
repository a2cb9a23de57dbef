/*
 * Holds the entry editor window and the functions that open it. The window shows one medium, keyed
 * by FMediaID (-1 for a new one), with its list of contents. The form fields feed FEditor, which
 * opens, saves and tracks the medium and the current content. Loading starts in showEvent.
 * Switching contents goes through saveCurrentContent and then showContents and loadContent.
 * SaveClick saves the whole entry and retries after resolveConflict settles a conflict. FLoading
 * silences handlers while the code fills controls, and DoNotSaveMovie makes a content switch skip
 * the save. ChangesMadeToCurrentEntry drives the save question, and ChangesMadeInLastEntrySession
 * goes back to the opener.
 */
#include "editing/windows/NewMovie.h"

#include "core/GlobalFunctions.h"
#include "core/Help.h"
#include "core/OptionTable.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "database/DM1_u.h"
#include "database/RecordHelpers.h"
#include "editing/windows/CastCredits.h"
#include "editing/windows/NewMovieControls.h"
#include "views/ViewDatasets.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QUrl>

using namespace EditorControls;

namespace {

// The live editor window, set in the constructor and cleared by its destructor; MovieEditorIsOpen
// reads it.
TNewMovie_frm *theEditor = nullptr;

} // namespace

// Read from the option table on every call.
MovieEditorOptions StoredMovieEditorOptions()
{
    MovieEditorOptions options;
    options.useAutoFormat = ReadOptionBool(Option::UseAutoFormat);
    options.useAutoCounter = ReadOptionBool(Option::UseAutoCounter);
    options.applyLastWatchedToDuplicates = ReadOptionBool(Option::ApplyLastWatchedToDuplicates);
    options.currencySymbol = ReadOptionString(Option::CurrencyString);
    return options;
}

// The sequence supplies the media keys that previous and next step through. The notifier hold
// lasts for the whole exec. The result is true once anything was saved or deleted during the
// session.
bool EditMedia(QWidget *parent, double mediaId, const MovieEditorOptions &options, const EntrySequence &sequence)
{
    // The views are read again when the editor closes: it has its own question for a record that
    // another client changed meanwhile.
    const ChangeNotifier::Hold editorOpen(DM1().notifier);
    TNewMovie_frm editor(options, parent);
    editor.FMediaID = mediaId;
    editor.FDataSetInUse = sequence;
    editor.exec();
    return editor.ChangesMadeInLastEntrySession;
}

// FMediaID keeps its -1 default, so the editor starts a new entry. saved, when given, receives the
// keys of the last successful save.
bool NewMedia(QWidget *parent, const MovieEditorOptions &options, SavedEntry *saved)
{
    const ChangeNotifier::Hold editorOpen(DM1().notifier);
    TNewMovie_frm editor(options, parent);
    editor.exec();
    if (saved)
        *saved = editor.FLastSaved;
    return editor.ChangesMadeInLastEntrySession;
}

bool MovieEditorIsOpen()
{
    return theEditor != nullptr;
}

// --- Creating the window ---

TNewMovie_frm::TNewMovie_frm(const MovieEditorOptions &options, QWidget *parent)
    : QDialog(parent)
    , FOptions(options)
    , FEditor(DM1(), {options.applyLastWatchedToDuplicates, options.currencySymbol})
{
    // Registered for MovieEditorIsOpen, which makes the media types dialog leave committing to the
    // entry's save.
    theEditor = this;
    setObjectName(QStringLiteral("TNewMovie_frm"));
    setWindowTitle(GetText(Txt::EntryProperties));
    setSizeGripEnabled(true);
    buildActions();
    buildWindow();
    fillDropDowns();
    watchChanges();
    connectListEditing();
    // Enter in a field must not press a button of the window.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);
    // The pane stays hidden until loadMedium or applyMediaType decides to show it.
    FContentsPane->hide();
}

TNewMovie_frm::~TNewMovie_frm()
{
    // An editor freed without being closed must not leave its session's rows pending.
    if (FShown && !FClosed && HasDM1())
        DiscardSession(DM1());
    // Cleared only when it still points here.
    if (theEditor == this)
        theEditor = nullptr;
}

// --- Showing the window and loading ---

void TNewMovie_frm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Loading runs once, on the first show rather than in the constructor, because EditMedia sets
    // FMediaID and FDataSetInUse after construction and before exec.
    if (FShown)
        return;
    FShown = true;
    restoreWindowSettings();
    applyDefaultValues();
    loadMedium();
    FTabs->setCurrentIndex(0);
    // Reset last, because filling the fields goes through the change handlers.
    ChangesMadeToCurrentEntry = false;
}

void TNewMovie_frm::applyDefaultValues()
{
    FLoading = true;
    // An unknown stored type gives findText -1, and std::max turns that into the first entry. A
    // region outside the list gives -1, which means no selection. FLoading keeps both from
    // counting as edits.
    const QString mediaType = ReadSettingString(QStringLiteral("Media Type"), QStringLiteral("Default Values"));
    cbMediaType->setCurrentIndex(std::max(0, cbMediaType->findText(mediaType)));
    const int region = ReadSettingIntegerLenient(QStringLiteral("Region Code"), QStringLiteral("Default Values"), -1);
    cbRegion->setCurrentIndex(region >= 0 && region < cbRegion->count() ? region : -1);
    FLoading = false;
}

void TNewMovie_frm::loadMedium()
{
    clearMediumFields();
    clearContentFields();
    // A new entry has no previous or next. It gets a proposed sequence number when the auto
    // counter is on, and one content added without saving anything first.
    if (FMediaID == -1) {
        FEditor.startNewEntry();
        actOpenPrevious->setEnabled(false);
        actOpenNext->setEnabled(false);
        if (FOptions.useAutoCounter)
            edSeqNumber->setText(QString::number(FEditor.proposeSeqNumber()));
        addContent(false);
        edMovieTitle->clear();
        applyMediaType();
        updateCaption();
        return;
    }
    // Previous needs a position above 0, and next needs one below the last. For example, position
    // 2 of 5 keys enables both, and position -1 disables both.
    actOpenPrevious->setEnabled(FDataSetInUse.position > 0);
    actOpenNext->setEnabled(FDataSetInUse.position >= 0 && FDataSetInUse.position < FDataSetInUse.mediaIds.size() - 1);
    // When the medium cannot be opened, the cleared form stays.
    if (!FEditor.openMedium(FMediaID))
        return;
    showMediumForm(FEditor.shownMedium());
    updateCaption();

    const StoredMedium &medium = FEditor.storedMedium();
    QString dates;
    // Each date appears only when it is valid; added comes first, then modified.
    if (medium.dateAdded.isValid())
        dates = GetText(Txt::DateAdded) + QStringLiteral(": ") +
                QLocale().toString(medium.dateAdded, QLocale::ShortFormat) + QStringLiteral("   ");
    if (medium.dateModified.isValid())
        dates += QStringLiteral("   ") + GetText(Txt::DateModified) + QStringLiteral(": ") +
                 QLocale().toString(medium.dateModified, QLocale::ShortFormat);
    FDatesPanel->setText(dates);

    // The disc number cannot exceed the medium's number of discs.
    spDisc->setMaximum(spDiscs->value());
    applyMediaType();
    const QList<ContentRow> contents = ContentsOfMedium(DM1().MainConnection, FMediaID);
    // The first content is shown; -1 shows none.
    showContents(contents.isEmpty() ? -1 : contents.first().movieId);
    if (FEditor.contents().size() > 1) {
        FContentsPane->show();
        actContentsPane->setChecked(true);
    }
}

void TNewMovie_frm::updateCaption()
{
    if (FMediaID == -1)
        setWindowTitle(GetText(Txt::NewEntry) + QStringLiteral(" - ") + GetText(Txt::EntryProperties));
    else
        setWindowTitle(edMediaTitle->text() + QStringLiteral(" - ") + GetText(Txt::EntryProperties));
}

void TNewMovie_frm::applyMediaType()
{
    const MediaTypeFlags flags = MediaTypeFlagsOf(DM1().MainConnection, cbMediaType->currentText());
    // The pane shows when the type is unknown, when the type asks for its contents, or when the
    // medium holds more than one content. The length fields appear only for types that ask for a
    // length.
    const bool showPane = !flags.found || flags.viewContents || FEditor.contents().size() > 1;
    FContentsPane->setVisible(showPane);
    actContentsPane->setChecked(showPane);
    lblLength->setVisible(flags.specifyLength);
    spLength->setVisible(flags.specifyLength);
    cbMediaType->setToolTip(flags.hint);
}

// Reads the contents of the medium again and shows the one given (or the last when it is gone).
void TNewMovie_frm::showContents(double selectMovieId)
{
    FEditor.refreshContents();
    const QList<ContentRow> &contents = FEditor.contents();
    const bool wasLoading = FLoading;
    FLoading = true;
    const QSignalBlocker blocker(FContentsList);
    FContentsList->clear();
    // Selection defaults to the last row, or -1 when the list is empty. The signal blocker and
    // FLoading keep setCurrentRow from reaching contentRowChanged. The previous FLoading is
    // restored because callers may already be loading.
    int select = contents.size() - 1;
    for (int i = 0; i < contents.size(); ++i) {
        FContentsList->addItem(contents.at(i).title);
        if (contents.at(i).movieId == selectMovieId)
            select = i;
    }
    FContentsList->setCurrentRow(select);
    FLoading = wasLoading;
    if (select >= 0)
        loadContent(contents.at(select).movieId);
    else
        FEditor.closeContent();
}

void TNewMovie_frm::loadContent(double movieId)
{
    clearContentFields();
    // openContent gets the highest disc number; on failure the cleared fields stay.
    if (!FEditor.openContent(movieId, spDisc->maximum()))
        return;
    showContentForm(FEditor.shownContent());
    FCastCredits->showContent(movieId);
    showDetails(movieId);
    edMovieFiles->setText(MovieFilesText(DM1().MainConnection, movieId));
    showGroup();
    // A new medium always shows the series tab.
    updateSeriesTab(FMediaID == -1);
    updateCommandStates();
}

void TNewMovie_frm::showGroup()
{
    const StoredContent &content = FEditor.storedContent();
    // A group key of 1 or more means the content belongs to a group.
    FGroupPanel->setText(content.record.FGroup_ID >= 1 ? GetTextWithArg(Txt::PartOfMovieGroup, content.groupName)
                                                       : QString());
}

void TNewMovie_frm::updateSeriesTab(bool forceShow)
{
    const bool show = forceShow || ShowsSeriesTab(DM1().MainConnection, cbSeriesName->currentText(), spSeason->value(),
                                                  FEditor.currentMovieId());
    FTabs->setTabVisible(FTabs->indexOf(FSeriesTab), show);
    actSeriesPage->setChecked(show);
}

void TNewMovie_frm::updateCommandStates()
{
    // The IMDb commands need a positive number, and Play needs a file text. Each dialog button is
    // enabled by the EditorDialog value stored in its "editorDialog" property; then every
    // registered detail-button updater runs.
    const bool hasImdb = FImdbID > 0;
    actRemoveImdb->setEnabled(hasImdb);
    actVisitImdb->setEnabled(hasImdb && HasEditorDialog(EditorDialog::ImdbPage));
    btnPlay->setEnabled(!edMovieFiles->text().isEmpty());
    for (QPushButton *button : FDialogButtons)
        button->setEnabled(HasEditorDialog(static_cast<EditorDialog>(button->property("editorDialog").toInt())));
    for (const std::function<void()> &update : std::as_const(FDetailButtonStates))
        update();
}

// --- Moving between contents ---

void TNewMovie_frm::contentRowChanged(int row)
{
    const QList<ContentRow> &contents = FEditor.contents();
    // Changes made by the code, invalid rows and the row already shown are ignored.
    if (FLoading || row < 0 || row >= contents.size())
        return;
    const double target = contents.at(row).movieId;
    const double current = FEditor.currentMovieId();
    if (target == current)
        return;
    // The content being left is saved before the switch, unless saving is turned off for this
    // switch.
    if (!DoNotSaveMovie) {
        BusyCursor busy;
        if (!saveCurrentContent()) {
            // The content with the refused or failed input stays shown.
            const QSignalBlocker blocker(FContentsList);
            for (int i = 0; i < contents.size(); ++i)
                if (contents.at(i).movieId == current)
                    FContentsList->setCurrentRow(i);
            return;
        }
    }
    showContents(target);
}

bool TNewMovie_frm::saveCurrentContent()
{
    if (DoNotSaveMovie)
        return true;
    // The loop repeats only after a conflict that resolveConflict settled, for example with
    // Overwrite; a result without a conflict ends it. Cancel, Reload and Discard end it with
    // false.
    for (;;) {
        const EntrySaveResult result = FEditor.saveContent(contentFormValues());
        if (result.conflict == RowState::Unchanged) {
            if (!result.saved)
                showSaveFailure(result);
            return result.saved;
        }
        if (!resolveConflict(result.conflict))
            return false;
        // An entry saved as new is saved whole, and the contents it has are others now.
        if (result.conflict == RowState::Deleted) {
            SaveClick();
            return false;
        }
    }
}

bool TNewMovie_frm::addContent(bool fromCommand)
{
    // From the command, the content shown is saved first and the entry counts as changed.
    if (fromCommand) {
        if (!saveCurrentContent())
            return false;
        ChangesMadeToCurrentEntry = true;
    }
    // Any save request during the switch is skipped. The new content takes the current disc
    // number, and an exception resets the flag and shows the error.
    DoNotSaveMovie = true;
    double movieId = -1;
    try {
        movieId = FEditor.addContent(spDisc->value());
    } catch (const std::exception &e) {
        DoNotSaveMovie = false;
        showSaveError(QString::fromStdString(e.what()));
        return false;
    }
    showContents(movieId);
    updateSeriesTab(true);
    DoNotSaveMovie = false;
    return true;
}

void TNewMovie_frm::NewContentClick()
{
    // After a successful add, the pane and the first tab open with the new title selected for
    // typing.
    if (!addContent(true))
        return;
    FContentsPane->show();
    actContentsPane->setChecked(true);
    FTabs->setCurrentIndex(0);
    edMovieTitle->setFocus();
    edMovieTitle->selectAll();
}

void TNewMovie_frm::DeleteContentClick()
{
    const QList<ContentRow> contents = FEditor.contents();
    // The only content of a medium cannot be deleted.
    if (contents.size() < 2)
        return;
    const int current = FContentsList->currentRow();
    // With no row selected, the title field names the content in the question.
    const QString title = current >= 0 ? contents.at(current).title : edMovieTitle->text();
    if (userInterface().showMessage(MessageKind::Confirmation, GetTextWithArg(Txt::DeleteEntry, title),
                                    MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    ChangesMadeToCurrentEntry = true;
    try {
        RemoveContent(DM1().MainConnection, FMediaID, FEditor.currentMovieId());
    } catch (const FbError &e) {
        showSaveError(e.message());
        return;
    }
    DoNotSaveMovie = true;
    const QList<ContentRow> remaining = ContentsOfMedium(DM1().MainConnection, FMediaID);
    // The content at the same position is shown next, or the new last one. For example, deleting
    // row 3 of 4 leaves three rows, and clamp(3, 0, 2) shows row 2. Saving is off, so nothing of
    // the removed content is written.
    const int position = std::clamp(current, 0, static_cast<int>(remaining.size()) - 1);
    showContents(remaining.isEmpty() ? -1 : remaining.at(position).movieId);
    DoNotSaveMovie = false;
}

void TNewMovie_frm::MoveUpClick()
{
    moveCurrentContent(true);
}

void TNewMovie_frm::MoveDownClick()
{
    moveCurrentContent(false);
}

void TNewMovie_frm::moveCurrentContent(bool up)
{
    const int index = FContentsList->currentRow();
    const int last = int(FEditor.contents().size()) - 1;
    // Nothing moves at the edges (up at row 0, down at the last row) or when the content shown
    // cannot be saved.
    if (index < 0 || (up ? index == 0 : index >= last) || !saveCurrentContent())
        return;
    try {
        // MoveContent reports whether the order changed; only then does the entry count as
        // changed.
        if (MoveContent(DM1().MainConnection, FMediaID, index, up))
            ChangesMadeToCurrentEntry = true;
    } catch (const FbError &e) {
        showSaveError(e.message());
    }
    DoNotSaveMovie = true;
    // Redisplaying by the same movie key follows the moved content to its new row.
    showContents(FEditor.currentMovieId());
    DoNotSaveMovie = false;
}

// --- Input and records ---

void TNewMovie_frm::refuseInput(QWidget *field, MessageKind kind, const QString &message)
{
    // Walks up from the field and selects the tab page that holds it, so the message and the focus
    // land on a visible field.
    for (QWidget *w = field; w && w != this; w = w->parentWidget()) {
        const int tab = FTabs->indexOf(w);
        if (tab >= 0)
            FTabs->setCurrentIndex(tab);
    }
    userInterface().showMessage(kind, message, MessageButtons::Ok);
    field->setFocus();
}

void TNewMovie_frm::showSaveFailure(const EntrySaveResult &result)
{
    // A refusal tied to a field goes to that field, and a sequence number already in use is only
    // information. Anything else becomes the general error box.
    if (QWidget *field = fieldControl(result.refusedField))
        refuseInput(field, result.sequenceNumberInUse ? MessageKind::Information : MessageKind::Warning,
                    result.refusal);
    else
        showSaveError(result.error);
}

void TNewMovie_frm::showSaveError(const QString &detail)
{
    ShowErrorBox(GetText(Txt::EntryNotSaved), GetText(Txt::EntryNotSavedSolution), detail);
}

// --- Saving ---

void TNewMovie_frm::SeqNumberButtonClick()
{
    edSeqNumber->setText(QString::number(FEditor.proposeSeqNumber()));
    // FieldChange marks the proposed number as an input change.
    FieldChange();
}

bool TNewMovie_frm::SaveClick()
{
    MediumForm medium = mediumFormValues();
    // Saving is back on, so the shown content goes into the save.
    DoNotSaveMovie = false;
    const EntrySaveResult result = FEditor.save(medium, contentFormValues());
    // The number and the title the save filled in stay in their fields, saved or not.
    if (edSeqNumber->text() != medium.seqNumber)
        edSeqNumber->setText(medium.seqNumber);
    if (edMediaTitle->text() != medium.title)
        edMediaTitle->setText(medium.title);
    if (result.conflict != RowState::Unchanged)
        return resolveConflict(result.conflict) && SaveClick();
    if (!result.saved) {
        showSaveFailure(result);
        return false;
    }
    if (!result.notice.isEmpty())
        userInterface().showMessage(MessageKind::Information, result.notice, MessageButtons::Ok);
    ChangesMadeInLastEntrySession = true;
    // A new entry takes its new key and asks for a full refresh of the views on close.
    if (FMediaID == -1) {
        FMediaID = result.mediaId;
        FullRefreshOnClose = true;
    }
    updateCaption();
    DoNotSaveMovie = true;
    const QList<ContentRow> contents = ContentsOfMedium(DM1().MainConnection, FMediaID);
    // After the save the contents are read again and the last one is shown.
    showContents(contents.isEmpty() ? -1 : contents.last().movieId);
    DoNotSaveMovie = false;
    ChangesMadeToCurrentEntry = false;
    FLastSaved = {FMediaID, FEditor.currentMovieId()};
    return true;
}

bool TNewMovie_frm::resolveConflict(RowState conflict)
{
    // true means the caller should save again; every other path returns false.
    const ConflictAnswer answer = AskAboutConflict(conflict, FEditor.storedMedium().record.FTitle);
    try {
        switch (answer) {
        case ConflictAnswer::Overwrite:
            FEditor.acceptFoundVersions();
            return true;
        case ConflictAnswer::SaveAsNew:
            FEditor.turnIntoNewEntry();
            FMediaID = -1;
            return true;
        case ConflictAnswer::Reload:
            // Reload drops the session and the input and shows the stored entry again.
            DiscardSession(DM1());
            loadMedium();
            FTabs->setCurrentIndex(0);
            ChangesMadeToCurrentEntry = false;
            return false;
        case ConflictAnswer::Discard:
            // The entry is gone and so is the input: the editor has nothing left to show.
            DiscardSession(DM1());
            ChangesMadeToCurrentEntry = false;
            ChangesMadeInLastEntrySession = true;
            // The reject is queued so that it runs after the current save call has returned.
            QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
            return false;
        case ConflictAnswer::Cancel:
            return false;
        }
    } catch (const std::exception &e) {
        showSaveError(QString::fromStdString(e.what()));
    }
    return false;
}

void TNewMovie_frm::SaveAndCloseClick()
{
    if (SaveClick())
        close();
}

void TNewMovie_frm::SaveAndNewClick()
{
    if (SaveClick())
        startNewEntry();
}

// The save question before the editor leaves the entry: false when the entry stays, because the
// question was cancelled (its Escape among them) or the save the user wanted did not succeed.
bool TNewMovie_frm::askToSavePending()
{
    if (!ChangesMadeToCurrentEntry)
        return true;
    switch (userInterface().showMessage(MessageKind::Confirmation, GetText(Txt::UnsavedChangesQuestion),
                                        MessageButtons::YesNoCancel)) {
    case MessageAnswer::Yes:
        return SaveClick();
    case MessageAnswer::No:
        return true;
    default:
        return false;
    }
}

// Drops any pending session rows, then loads an empty new entry.
void TNewMovie_frm::startNewEntry()
{
    DiscardSession(DM1());
    FMediaID = -1;
    loadMedium();
    ChangesMadeToCurrentEntry = false;
}

void TNewMovie_frm::NewEntryClick()
{
    if (askToSavePending())
        startNewEntry();
}

void TNewMovie_frm::openSibling(int step)
{
    const int position = FDataSetInUse.position + step;
    // Stepping past either end of the sequence, or cancelling the save question, keeps the entry.
    if (position < 0 || position >= FDataSetInUse.mediaIds.size() || !askToSavePending())
        return;
    // The focused field is remembered and focused again once the sibling has loaded.
    QWidget *focus = focusWidget();
    DiscardSession(DM1());
    FDataSetInUse.position = position;
    FMediaID = FDataSetInUse.mediaIds.at(position);
    loadMedium();
    FTabs->setCurrentIndex(0);
    ChangesMadeToCurrentEntry = false;
    if (focus)
        focus->setFocus();
}

void TNewMovie_frm::OpenPreviousClick()
{
    openSibling(-1);
}

void TNewMovie_frm::OpenNextClick()
{
    openSibling(1);
}

void TNewMovie_frm::DeleteClick()
{
    if (userInterface().showMessage(MessageKind::Confirmation, GetText(Txt::DeleteThisEntry), MessageButtons::YesNo) !=
        MessageAnswer::Yes)
        return;
    QString error;
    if (!FEditor.deleteEntry(&error)) {
        showSaveError(error);
        return;
    }
    // Both flags are set so that close neither asks about saving nor hides the deletion from the
    // opener.
    ChangesMadeInLastEntrySession = true;
    ChangesMadeToCurrentEntry = false;
    close();
}

// --- Closing ---

void TNewMovie_frm::done(int result)
{
    // Every way out passes here, Escape and the close box among them; a cancelled question keeps
    // the window open.
    if (!askToSavePending())
        return;
    // Set after a new entry was saved; the view datasets are closed.
    if (FullRefreshOnClose && HasDM1())
        ViewDatasetsOf(DM1()).CloseViewDatasets();
    DiscardSession(DM1());
    ChangesMadeToCurrentEntry = false;
    storeWindowSettings();
    // Tells the destructor the session has already been discarded.
    FClosed = true;
    QDialog::done(result);
}

// --- Field handlers ---

void TNewMovie_frm::MediaTitleExit()
{
    updateCaption();
    // Only the first content takes over the medium title.
    if (FContentsList->currentRow() != 0)
        return;
    const QString newMovie = GetText(Txt::NewMovie);
    const QString movieTitle = edMovieTitle->text().trimmed();
    // The movie title, and the original title likewise, take the medium title only when they are
    // empty or still hold the new-movie text.
    if (!movieTitle.isEmpty() && movieTitle != newMovie)
        return;
    edMovieTitle->setText(edMediaTitle->text());
    const QString original = edOrigTitle->text().trimmed();
    if (original.isEmpty() || original == newMovie)
        edOrigTitle->setText(edMediaTitle->text());
}

void TNewMovie_frm::MovieTitleExit()
{
    // An empty original title copies the movie title, and the content's list row shows the new
    // title.
    if (edOrigTitle->text().trimmed().isEmpty() && !edMovieTitle->text().trimmed().isEmpty()) {
        edOrigTitle->setText(edMovieTitle->text());
        FieldChange();
    }
    const int current = FContentsList->currentRow();
    if (current >= 0 && current < FEditor.contents().size() && FContentsList->item(current))
        FContentsList->item(current)->setText(edMovieTitle->text());
}

void TNewMovie_frm::DiscsExit()
{
    spDisc->setMaximum(spDiscs->value());
}

void TNewMovie_frm::LastWatchedExit()
{
    QDate date;
    // A valid last-watched date ticks Watched; it never clears it.
    if (ParseDateField(edLastWatched->text(), &date) && date.isValid() && !chkWatched->isChecked())
        chkWatched->setChecked(true);
}

void TNewMovie_frm::TrailerBrowseClick()
{
    const QString current = edTrailer->text().trimmed();
    // The file dialog opens in the current trailer's folder; the chosen path is stored with native
    // separators.
    const QString folder = current.isEmpty() ? QString() : QFileInfo(current).absolutePath();
    const QString file = QFileDialog::getOpenFileName(this, GetText(Txt::Browse), folder);
    if (file.isEmpty())
        return;
    edTrailer->setText(QDir::toNativeSeparators(file));
    FieldChange();
}

void TNewMovie_frm::TrailerPlayClick()
{
    const QString path = edTrailer->text().trimmed();
    if (!path.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void TNewMovie_frm::OfficialSiteClick()
{
    const QString site = edOfficialSite->text().trimmed();
    // fromUserInput lets a site typed without a scheme open.
    if (!site.isEmpty())
        QDesktopServices::openUrl(QUrl::fromUserInput(site));
}

void TNewMovie_frm::RemoveImdbClick()
{
    // 0 means no IMDb number; FieldChange marks the removal as an input change.
    FImdbID = 0;
    lblImdb->clear();
    FieldChange();
    updateCommandStates();
}

void TNewMovie_frm::linkClick(EditorDialog dialog)
{
    // The linked pages need an IMDb number.
    if (FImdbID <= 0) {
        userInterface().showMessage(MessageKind::Information, GetText(Txt::NoImdbNumber), MessageButtons::Ok);
        return;
    }
    runDialog(dialog, QString(), nullptr);
}

void TNewMovie_frm::CopyToClipboardClick()
{
    // The copy is made from the stored state, so unsaved input is pointed out first.
    if (ChangesMadeToCurrentEntry)
        userInterface().showMessage(MessageKind::Information, GetText(Txt::CopyShowsSavedState), MessageButtons::Ok);
    runDialog(EditorDialog::CopyToClipboard, QString(), nullptr);
}

void TNewMovie_frm::HelpClick()
{
    OpenContextHelp(this);
}

void TNewMovie_frm::AboutClick()
{
    userInterface().showMessage(MessageKind::Information,
                                QStringLiteral("Reelnest ") + QStringLiteral(REELNEST_VERSION), MessageButtons::Ok);
}

// The one place where the dialogs of other features are opened.
void TNewMovie_frm::runDialog(EditorDialog dialog, const QString &table, QListWidget *list, int index)
{
    // A dialog without a handler does nothing.
    const auto handler = EditorDialogHandlerOf(dialog);
    if (!handler)
        return;
    // The dialog edits a copy of the list's items, written back only when the handler reports a
    // change.
    QStringList items = list ? itemsOf(list) : QStringList();
    EditorDialogRequest request;
    request.parent = this;
    request.mediaId = FMediaID;
    request.movieId = FEditor.currentMovieId();
    request.table = table;
    request.items = list ? &items : nullptr;
    request.index = index;
    request.imdbId = FImdbID;
    // Taken before the dialog runs and handed afterwards to showDetailChange.
    const QList<int> detailKeys = detailKeysOf(dialog);
    if (!handler(request))
        return;
    // After a change, the entry counts as changed and the controls the dialog affects are read
    // again.
    ChangesMadeToCurrentEntry = true;
    if (list) {
        setItems(list, items);
        return;
    }
    switch (dialog) {
    case EditorDialog::MediaTypes:
        fillLookupList(cbMediaType, QStringLiteral("MEDIATYPE"));
        applyMediaType();
        break;
    case EditorDialog::LookupEditor:
        fillLookupList(cbCertification, QStringLiteral("CERTIFICATIONLIST"));
        fillLookupList(cbOrigLanguage, QStringLiteral("LANGUAGELIST"));
        fillLookupList(cbCountry, QStringLiteral("COUNTRYLIST"));
        break;
    case EditorDialog::MovieFiles:
        edMovieFiles->setText(MovieFilesText(DM1().MainConnection, FEditor.currentMovieId()));
        updateCommandStates();
        break;
    case EditorDialog::MovieGroup:
        FEditor.reloadGroup();
        showGroup();
        break;
    case EditorDialog::Awards:
    case EditorDialog::TechnicalData:
    case EditorDialog::Episodes:
        showDetailChange(dialog, detailKeys);
        break;
    default:
        break;
    }
}
