/*
 * Carries out the commands on the records of the current browse query. Most commands first gather
 * their rows through commandRows, turn them into record keys or media ids, and pass them with
 * DM1's main connection to the collection functions; a failure goes to showDatabaseError. Dialogs,
 * file pickers and the shell are reached through replaceable function members that
 * installCommandDefaults fills, and every command checks the member is set before calling it. Most
 * commands do nothing when there is no active query or no rows.
 */
#include "views/windows/ViewManager.h"

#include "core/GlobalFunctions.h"
#include "core/OptionTable.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "database/ChangeNotifier.h"
#include "database/DM1_u.h"
#include "online/IMDBHelperClassUnit.h"
#include "online/PersonDownload.h"
#include "reports/windows/ImageExportDialog.h"
#include "views/AdvancedFind.h"
#include "views/BrowseQuery.h"
#include "views/ViewCommands.h"
#include "views/windows/AdvancedFind.h"
#include "views/windows/InfoPane.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

// The commands carried out on the view's records. Which records and which movie each one acts
// on follows the target rules of views/ViewTargets.h; what it does to the collection and the files
// is in views/ViewCommands.h.

namespace {

// The delete dialog: the question, the choice of deleting the movie files too, OK and Cancel.
bool runDeleteDialog(QWidget *parent, const QString &question, bool *deleteFiles)
{
    // Returns false on Cancel or close and leaves *deleteFiles untouched; the check box starts
    // from *deleteFiles and its state is written back only on OK.
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("TDeleteMovie_frm"));
    dialog.setWindowTitle(GetText(Txt::DeleteCaption));
    // Every widget is parented to the stack dialog, so all of them are destroyed when the function
    // returns.
    auto *text = new QLabel(question, &dialog);
    text->setWordWrap(true);
    auto *files = new QCheckBox(GetText(Txt::DeleteMovieFiles), &dialog);
    files->setChecked(*deleteFiles);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(text);
    layout->addWidget(files);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *deleteFiles = files->isChecked();
    return true;
}

QString existingFolderOr(const QString &folder, const QString &fallback)
{
    // An empty path, a missing folder or a path naming a file all give the fallback, e.g. a
    // last-used folder that has since been deleted.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : fallback;
}

} // namespace

void TViewManager_frm::installCommandDefaults()
{
    // Each command tests its member before use, so clearing one of these disables that command and
    // replacing one changes its dialog or target without touching the command code.
    openAddress = [](const QUrl &address) { return QDesktopServices::openUrl(address); };
    deleteDialog = [this](const QString &question, bool *deleteFiles) {
        return runDeleteDialog(this, question, deleteFiles);
    };
    chooseFolder = [this](const QString &title, const QString &startFolder) {
        return QFileDialog::getExistingDirectory(this, title, startFolder);
    };
    chooseImageFile = [this](const QString &startFolder) {
        return QFileDialog::getOpenFileName(this, QString(), startFolder,
                                            QStringLiteral("Pictures (*.jpg *.jpeg *.png *.bmp *.gif)"));
    };
    advancedFindDialog = [this](ViewKind kind, FilterRowSet &set) {
        return ShowAdvancedFind(this, DM1().MainConnection, kind, set, TAdvancedFind_frm::Use::Find);
    };
    imageExportDialog = [this](const QList<ImageExportItem> &items) {
        TImageExport_frm dialog(DM1().MainConnection, items, this);
        dialog.exec();
    };
    // A double-click goes through doubleClickEntry, which can play the movie instead of opening
    // the editor.
    connect(this, &TViewManager_frm::recordActivated, this, [this] { openEntry(); });
    connect(this, &TViewManager_frm::recordDoubleClicked, this, [this](ViewKind kind) { doubleClickEntry(kind); });
    // Both search boxes send their events through this object's event filter.
    for (QLineEdit *box : {m_findPanel, m_instantSearch})
        box->installEventFilter(this);
}

void TViewManager_frm::FilterView()
{
    if (!HasDM1() || !m_dataControllerInUse)
        return;
    // The set follows the kind shown when the dialog opens.
    const ViewKind kind = AdvancedFindKindOf(ViewCurrentTable());
    FilterRowSet &set = FilterRowSetOf(kind);
    // The dialog edits the stored set for this kind in place; only an accepted dialog applies it,
    // and applyAdvancedFind's result is not used here.
    if (advancedFindDialog && advancedFindDialog(kind, set))
        applyAdvancedFind(set);
}

bool TViewManager_frm::viewHasRows() const
{
    const BrowseQuery *query = m_dataControllerInUse;
    // A query that is not active counts as empty, whatever its row count.
    return query && query->Active() && query->rowCount() > 0;
}

bool TViewManager_frm::focusedOnLoan() const
{
    BrowseQuery *query = m_dataControllerInUse;
    const int row = focusedRow();
    // No focused row (-1) or a view without media is never on loan.
    if (!query || row < 0 || !FactsOf(query->viewKind()).hasMedia)
        return false;
    // As the views show it: lent only to a borrower who exists.
    return !query->fieldValue(row, QStringLiteral("LENDALERT")).toString().isEmpty();
}

QList<int> TViewManager_frm::commandRows() const
{
    // Every multi-record command below takes its rows from here, so all of them share one
    // targeting rule.
    return RecordLoopRows(selectedRows(), focusedRow());
}

FocusedRecord TViewManager_frm::focusedRecord()
{
    // With no query, the record keeps its default values.
    FocusedRecord focused;
    if (!m_dataControllerInUse)
        return focused;
    // The kind of the records shown, which the next view's kind may already have replaced.
    focused.kind = m_dataControllerInUse->viewKind();
    focused.key = focusedKey();
    // What the pane chose counts for the record it shows; a record it has not read yet has its
    // first movie and no filmography row.
    if (focused.kind == ViewKind::Media)
        focused.movieListPosition = m_infoPane->movieListPosition(focused.key);
    if (focused.kind == ViewKind::Persons)
        focused.filmographyMovieId = m_infoPane->filmographyMovieId(focused.key);
    return focused;
}

double TViewManager_frm::mediaIdOfRow(int row)
{
    BrowseQuery *query = m_dataControllerInUse;
    if (!query)
        return -1;
    const QVariant id = query->fieldValue(row, QStringLiteral("MEDIA_ID"));
    // Gives -1 when there is no query or MEDIA_ID is NULL; callers treat only ids >= 0 as a
    // medium.
    return id.isNull() ? -1 : id.toDouble();
}

QString TViewManager_frm::titleOfRow(int row)
{
    BrowseQuery *query = m_dataControllerInUse;
    if (!query)
        return QString();
    // The title column differs per view kind, so it comes from that kind's facts.
    return query->fieldValue(row, FactsOf(query->viewKind()).titleColumn).toString();
}

void TViewManager_frm::showDatabaseError(const QString &message)
{
    // The callers often still hold a BusyCursor, so the cursor is cleared before the error box
    // appears.
    userInterface().setBusyCursor(false);
    ShowErrorBox(QString(), QString(), message);
}

bool TViewManager_frm::openInShell(const QUrl &address)
{
    // Gives false without calling the handler when none is installed or the URL is invalid, e.g.
    // an empty trailer address.
    return openAddress && address.isValid() && openAddress(address);
}

double TViewManager_frm::GetSelectedMovieID()
{
    if (!m_dataControllerInUse || !HasDM1())
        return -1;
    // Both this and movieInFocus resolve through focusedRecord, so the movie or filmography row
    // chosen in the info pane decides the result.
    return SelectedMovieId(DM1().MainConnection, focusedRecord());
}

double TViewManager_frm::movieInFocus()
{
    if (!m_dataControllerInUse || !HasDM1())
        return -1;
    return MovieInFocus(DM1().MainConnection, focusedRecord());
}

QList<double> TViewManager_frm::mediaIdsToStepThrough()
{
    BrowseQuery *query = m_dataControllerInUse;
    if (!query || !FactsOf(query->viewKind()).hasMedia)
        return {};
    // The optimized mode holds only the pages read so far.
    if (query->onDemand())
        return MediaStepList(query->mediaIdsOfAllRecords());
    // In normal mode only the rows shown are stepped through, in their display order.
    QList<double> media;
    for (const int row : displayedRows())
        media << mediaIdOfRow(row);
    return MediaStepList(media);
}

QList<double> TViewManager_frm::selectedMediaIds()
{
    QList<double> media;
    if (!m_dataControllerInUse || !FactsOf(m_dataControllerInUse->viewKind()).hasMedia)
        return media;
    const QList<int> rows = commandRows();
    // The record loop runs from the last selected to the first.
    for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
        // Duplicates and -1 are dropped: for command rows 2, 5 and 7 visited as 7, 5, 2, where 7
        // and 5 share medium 40, the result is 40 followed by row 2's id.
        if (const double id = mediaIdOfRow(*row); id >= 0 && !media.contains(id))
            media << id;
    }
    return media;
}

QList<RecordKeys> TViewManager_frm::commandRecords()
{
    QList<RecordKeys> records;
    BrowseQuery *query = m_dataControllerInUse;
    if (!query)
        return records;
    const QList<int> rows = commandRows();
    records.reserve(rows.size());
    for (const int row : rows)
        records.append({query->keyValue(row), mediaIdOfRow(row)});
    return records;
}

RecordKeys TViewManager_frm::focusedRecordKeys()
{
    BrowseQuery *query = m_dataControllerInUse;
    const int row = focusedRow();
    if (!query || row < 0)
        return {};
    return {query->keyValue(row), mediaIdOfRow(row)};
}

QList<double> TViewManager_frm::selectedMovieIds()
{
    QList<double> movies;
    // Only in the movies view is the key of a row a movie id.
    if (!m_dataControllerInUse || m_dataControllerInUse->viewKind() != ViewKind::Movies)
        return movies;
    const QList<int> rows = commandRows();
    // The rows are visited in reverse like selectedMediaIds, and negative and repeated keys are
    // dropped.
    for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
        if (const double id = m_dataControllerInUse->keyValue(*row); id >= 0 && !movies.contains(id))
            movies << id;
    }
    return movies;
}

void TViewManager_frm::openEntry()
{
    BrowseQuery *query = m_dataControllerInUse;
    const int row = focusedRow();
    if (!viewHasRows() || row < 0)
        return;
    // The editors announce what they write: the view refreshes from that.
    if (!FactsOf(query->viewKind()).hasMedia) {
        if (editPerson)
            editPerson(query->keyValue(row));
    } else if (editMedia) {
        const double mediaId = mediaIdOfRow(row);
        if (mediaId >= 0)
            editMedia(mediaId);
    }
}

void TViewManager_frm::doubleClickEntry(ViewKind kind)
{
    if (FactsOf(kind).hasMedia) {
        // Plays only when the option is on, a player is installed and a movie is in focus;
        // otherwise it falls through to opening the editor.
        if (ReadOptionBool(Option::MovieDblClickPlay) && playMovie) {
            if (const double movie = movieInFocus(); movie >= 0) {
                playMovie(movie);
                focusGrid();
                return;
            }
        }
    }
    openEntry();
    focusGrid();
}

void TViewManager_frm::addPerson()
{
    // The new person is announced when the window commits it.
    if (newPerson)
        newPerson();
}

void TViewManager_frm::deleteSelected()
{
    BrowseQuery *query = m_dataControllerInUse;
    if (!viewHasRows())
        return;
    const QList<int> rows = commandRows();
    if (rows.isEmpty())
        return;
    // The rows are named after the delete: the view is read again only when the command ends.
    const ChangeNotifier::Hold rowsInUse(DM1().notifier);
    // The question counts the selected rows, which may be zero when only the focused row is the
    // target, and names the first command row.
    const int selected = int(selectedRows().size());
    const QString question = DeleteQuestion(selected, titleOfRow(rows.constFirst()));
    QString error;
    if (!FactsOf(query->viewKind()).hasMedia) {
        // Persons are deleted after a plain yes/no question, while media get the dialog with the
        // file choice.
        if (userInterface().showMessage(MessageKind::Confirmation, question, MessageButtons::YesNo) !=
            MessageAnswer::Yes)
            return;
        QList<double> persons;
        for (const int row : rows)
            persons << query->keyValue(row);
        BusyCursor busy;
        if (!DeletePersons(DM1().MainConnection, persons, &error))
            showDatabaseError(error);
    } else {
        // The remembered choice preselects the check box and is saved again only when the dialog
        // is accepted.
        bool deleteFiles = DeleteFilesWithMovies();
        if (!deleteDialog || !deleteDialog(question, &deleteFiles))
            return;
        SetDeleteFilesWithMovies(deleteFiles);
        MediaDeleteRequest request;
        request.kind = query->viewKind();
        // The request carries the view's SQL and parameters along with the ids, so
        // DeleteMediaOfView also receives the view's query.
        request.sqlLines = query->SQL.lines();
        request.params = query->Params;
        request.deleteFiles = deleteFiles;
        for (const int row : rows) {
            // -1 is the key of an entry being made, never one to delete.
            if (const double id = mediaIdOfRow(row); id >= 0)
                request.mediaIds << id;
        }
        QList<double> notDeleted;
        BusyCursor busy;
        if (DeleteMediaOfView(DM1().MainConnection, request, &error, &notDeleted) == MediaDeletePath::Failed)
            showDatabaseError(error);
        // Media left undeleted are reported whether or not the delete as a whole failed.
        if (!notDeleted.isEmpty())
            reportNotDeleted(rows, notDeleted);
    }
}

void TViewManager_frm::reportNotDeleted(const QList<int> &rows, const QList<double> &notDeletedMedia)
{
    QStringList titles;
    for (const int row : rows) {
        const QString title = titleOfRow(row);
        // Each title is listed once: two rows titled the same, both undeleted, give that title a
        // single time.
        if (notDeletedMedia.contains(mediaIdOfRow(row)) && !titles.contains(title))
            titles << title;
    }
    // The deleting caller's BusyCursor is still alive, so the cursor is cleared before the
    // warning.
    userInterface().setBusyCursor(false);
    userInterface().showMessage(MessageKind::Warning,
                                GetTextWithArg(Txt::EntriesNotDeleted, titles.join(QStringLiteral(", "))),
                                MessageButtons::Ok);
}

void TViewManager_frm::setRating(int rating)
{
    BrowseQuery *query = m_dataControllerInUse;
    if (!viewHasRows())
        return;
    QList<double> loopKeys;
    for (const int row : commandRows())
        loopKeys << query->keyValue(row);
    // RatingTargets picks the movies from the view kind, the selection count, the loop keys and
    // the focused movie; an empty list means there is nothing to rate.
    const QList<double> movies = RatingTargets(query->viewKind(), selectedCount(), loopKeys, GetSelectedMovieID());
    if (movies.isEmpty())
        return;
    QString error;
    if (!SetUserRating(DM1().MainConnection, rating, movies, &error))
        showDatabaseError(error);
    focusGrid();
}

void TViewManager_frm::SetLastWatched(const QDate &LastWatchedDate)
{
    BrowseQuery *query = m_dataControllerInUse;
    if (!viewHasRows())
        return;
    const double movie = GetSelectedMovieID();
    if (movie < 0)
        return;
    QString error;
    // Only the focused movie is marked, and the flag tells whether it was reached through a
    // medium.
    if (!ApplyLastWatched(DM1().MainConnection, movie, query->viewKind() == ViewKind::Media, LastWatchedDate, &error))
        showDatabaseError(error);
    focusGrid();
}

void TViewManager_frm::returnLoan()
{
    BrowseQuery *query = m_dataControllerInUse;
    if (!viewHasRows() || !FactsOf(query->viewKind()).hasMedia)
        return;
    QList<double> media;
    for (const int row : commandRows()) {
        // Rows without a medium are skipped; the list can be empty and is still passed on.
        if (const double id = mediaIdOfRow(row); id >= 0)
            media << id;
    }
    QString error;
    if (!ReturnLoans(DM1().MainConnection, media, &error))
        showDatabaseError(error);
}

void TViewManager_frm::playTrailer()
{
    if (!viewHasRows())
        return;
    const double movie = movieInFocus();
    if (movie < 0)
        return;
    // An address TrailerAddress cannot form is refused by openInShell, so nothing opens.
    openInShell(TrailerAddress(ReadTrailerInfo(DM1().MainConnection, movie)));
}

void TViewManager_frm::openContainingFolder()
{
    if (!viewHasRows())
        return;
    const double movie = movieInFocus();
    if (movie < 0)
        return;
    const QString folder = MovieFolderToOpen(DM1().MainConnection, movie);
    if (folder.isEmpty()) {
        userInterface().showMessage(MessageKind::Information, GetText(Txt::MovieFileNotFound), MessageButtons::Ok);
        return;
    }
    openInShell(QUrl::fromLocalFile(folder));
}

QVariant TViewManager_frm::focusedImdbId()
{
    BrowseQuery *query = m_dataControllerInUse;
    const int row = focusedRow();
    if (!query || row < 0)
        return QVariant();
    if (query->viewKind() == ViewKind::Media)
        return ImdbIdOfMediaMovie(DM1().MainConnection, query->keyValue(row), focusedRecord().movieListPosition + 1);
    return query->fieldValue(row, QStringLiteral("IMDBID"));
}

void TViewManager_frm::openImdbPage()
{
    if (!viewHasRows() || focusedRow() < 0)
        return;
    const bool person = m_dataControllerInUse->viewKind() == ViewKind::Persons;
    // Person pages use the "nm" prefix and title pages "tt"; an empty address means no usable IMDb
    // number.
    const QString address = person ? ImdbPageAddress(PersonPageTemplate(), QStringLiteral("nm"), focusedImdbId())
                                   : ImdbPageAddress(TitlePageTemplate(), QStringLiteral("tt"), focusedImdbId());
    if (address.isEmpty()) {
        userInterface().showMessage(MessageKind::Information, GetText(Txt::NoImdbNumber), MessageButtons::Ok);
        return;
    }
    openInShell(QUrl(address));
}

void TViewManager_frm::openReviewPage()
{
    if (!viewHasRows() || focusedRow() < 0 || !FactsOf(m_dataControllerInUse->viewKind()).hasMedia)
        return;
    const QString id = PaddedImdbId(focusedImdbId());
    if (id.isEmpty()) {
        userInterface().showMessage(MessageKind::Information, GetText(Txt::NoImdbNumber), MessageButtons::Ok);
        return;
    }
    // Without a review handler the command ends silently after the id check.
    const QString address = reviewPageAddress ? reviewPageAddress(id) : QString();
    if (!address.isEmpty())
        openInShell(QUrl(address));
}

void TViewManager_frm::DownloadPersonInfoFromView()
{
    BrowseQuery *query = m_dataControllerInUse;
    if (!viewHasRows() || query->viewKind() != ViewKind::Persons)
        return;
    QList<double> persons;
    for (const int row : commandRows())
        persons << query->keyValue(row);
    // What it stores is announced at its commit.
    DownloadPersonsInfo(DM1().MainConnection, persons);
}

void TViewManager_frm::copyAssociatedFiles()
{
    BrowseQuery *query = m_dataControllerInUse;
    if (!viewHasRows() || !FactsOf(query->viewKind()).hasMedia || !chooseFolder)
        return;
    const QList<int> rows = commandRows();
    if (rows.isEmpty())
        return;
    const QString section = QStringLiteral("VM");
    // The start folder is the last one used, stored under "CopyToFolder" in section "VM"; the new
    // choice is saved before any copying starts.
    const QString chosen =
        chooseFolder(GetText(Txt::SelectAFolder), ReadSettingStringLenient(QStringLiteral("CopyToFolder"), section));
    if (chosen.isEmpty())
        return;
    WriteSettingString(QStringLiteral("CopyToFolder"), section, chosen);
    // CopyTargetFolder is told whether more than one record is copied, so each record can get its
    // own folder under the chosen one.
    const bool several = rows.size() > 1;
    BusyCursor busy;
    for (const int row : rows) {
        const QString target = CopyTargetFolder(
            chosen, titleOfRow(row), query->fieldValue(row, QStringLiteral("PRODUCTIONYEAR")).toString(), several);
        // A medium's record stands for every movie on it.
        const QList<double> movies = query->viewKind() == ViewKind::Movies
                                         ? QList<double>{query->keyValue(row)}
                                         : MoviesOfMedium(DM1().MainConnection, query->keyValue(row));
        for (const double movie : movies)
            CopyMovieFiles(DM1().MainConnection, movie, target);
        // Lets the interface repaint and respond between records of a long copy.
        userInterface().processEvents();
    }
}

void TViewManager_frm::coverFromClipboard()
{
    if (!viewHasRows())
        return;
    if (userInterface().showMessage(MessageKind::Confirmation, GetText(Txt::UseClipboardPicture),
                                    MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    const QImage picture = QGuiApplication::clipboard()->image();
    // An empty name means no file was made from the clipboard, e.g. when it holds no picture.
    const QString file = CoverFileFromImage(picture);
    // True marks the file as temporary, so applyCoverFile deletes it afterwards.
    if (!file.isEmpty())
        applyCoverFile(file, true);
}

void TViewManager_frm::coverFromFile()
{
    if (!viewHasRows() || !chooseImageFile)
        return;
    const QString section = QStringLiteral("Movie Editor");
    // Starts in the last folder used if it still exists, otherwise in the temp folder.
    const QString start =
        existingFolderOr(ReadSettingStringLenient(QStringLiteral("LastManualImageDir"), section), GetTempFolder());
    const QString file = chooseImageFile(start);
    if (file.isEmpty())
        return;
    WriteSettingString(QStringLiteral("LastManualImageDir"), section, QFileInfo(file).absolutePath());
    applyCoverFile(file, false);
}

void TViewManager_frm::applyCoverFile(const QString &imageFile, bool temporaryFile)
{
    BrowseQuery *query = m_dataControllerInUse;
    if (viewHasRows()) {
        QList<double> keys;
        // Views without media take only the focused record's key; media views take the media id of
        // every command row that has one.
        if (!FactsOf(query->viewKind()).hasMedia) {
            if (focusedRow() >= 0)
                keys << query->keyValue(focusedRow());
        } else {
            for (const int row : commandRows()) {
                if (const double id = mediaIdOfRow(row); id >= 0)
                    keys << id;
            }
        }
        BusyCursor busy;
        ApplyCoverRule(DM1().MainConnection, query->viewKind(), imageFile, keys);
    }
    // A temporary file is removed even when the view had no rows and nothing was applied.
    if (temporaryFile)
        QFile::remove(imageFile);
    focusGrid();
}

void TViewManager_frm::selectAll()
{
    QAbstractItemView *view = focusedGridView();
    if (!view || !view->model())
        return;
    // Every record, not only the pages read so far.
    BusyCursor busy;
    // Fetches until the model reports nothing more, so the selection covers records not yet
    // loaded.
    while (view->model()->canFetchMore(QModelIndex()))
        view->model()->fetchMore(QModelIndex());
    view->selectAll();
}

void TViewManager_frm::exportCoverArt()
{
    BrowseQuery *query = m_dataControllerInUse;
    GridView *g = focusedGrid();
    if (!viewHasRows() || !g || !FactsOf(query->viewKind()).hasMedia || !imageExportDialog)
        return;
    // With nothing selected, the focused row is selected first, because the items come from the
    // selection alone.
    if (selectedRows().isEmpty() && focusedRow() >= 0)
        selectSourceRow(focusedRow());
    QList<ImageExportItem> items;
    for (const int row : selectedRows()) {
        ImageExportItem item;
        item.mediaId = mediaIdOfRow(row);
        item.title = titleOfRow(row);
        item.seqNumber = query->fieldValue(row, QStringLiteral("SEQNUMBER"));
        if (item.mediaId >= 0)
            items << item;
    }
    // Grid repaints are suspended while the export dialog runs and resumed once it closes.
    g->widget->setUpdatesEnabled(false);
    imageExportDialog(items);
    g->widget->setUpdatesEnabled(true);
}

void TViewManager_frm::setContextMenus(QMenu *entries, QMenu *persons, QMenu *searchBox)
{
    m_entriesMenu = entries;
    m_personsMenu = persons;
    for (QLineEdit *box : {m_findPanel, m_instantSearch}) {
        box->setContextMenuPolicy(searchBox ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
        // Earlier menu connections are removed first, so repeated calls do not open several menus;
        // a null searchBox restores the default menu.
        disconnect(box, &QWidget::customContextMenuRequested, this, nullptr);
        if (searchBox) {
            connect(box, &QWidget::customContextMenuRequested, this,
                    [box, searchBox](const QPoint &pos) { searchBox->exec(box->mapToGlobal(pos)); });
        }
    }
}

void TViewManager_frm::showContextMenu(const QPoint &pos)
{
    QAbstractItemView *view = focusedGridView();
    if (!view || !m_dataControllerInUse)
        return;
    // Views with media use the entries menu, all other views the persons menu; an unset menu shows
    // nothing.
    QMenu *menu = FactsOf(m_dataControllerInUse->viewKind()).hasMedia ? m_entriesMenu : m_personsMenu;
    if (menu)
        menu->exec(view->viewport()->mapToGlobal(pos));
}
