/*
 * Fills and edits the movie editor's detail grids (awards with their recipients, technical data
 * and episodes) and its feature and filming-location lists, reading from the main connection. Each
 * grid row stores its record key as Qt::UserRole data in column 0, and keyOfRow reads it back; the
 * property, delete and after-change selection steps all work from those keys. Every reload treats
 * a negative movie id or a database error as "no rows" and empties its grid instead of reporting.
 * showDetails reloads all three grids, while showDetailChange reloads one and selects the row
 * whose key is new. Edits made here mark the entry changed through ChangesMadeToCurrentEntry or
 * FieldChange.
 */
#include "editing/windows/NewMovie.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "database/DM1_u.h"
#include "database/FbError.h"
#include "editing/DetailLists.h"
#include "editing/EditorLinks.h"
#include "editing/MovieEditor.h"
#include "editing/windows/DetailDialogs.h"
#include "editing/windows/FormFillers.h"
#include "editing/windows/NewMovieControls.h"
#include "editing/windows/NewPerson.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QListWidget>
#include <QTableWidget>
#include <QToolTip>
#include <QUrl>

namespace {

// The main connection that every query in this file goes through.
FbConnection &db()
{
    return DM1().MainConnection;
}

// A key is stored only when the QVariant is valid, so the default argument leaves the cell keyless
// and keyOfRow then reads it as 0 from toInt().
QTableWidgetItem *cell(const QString &text, const QVariant &key = QVariant())
{
    auto *item = new QTableWidgetItem(text);
    if (key.isValid())
        item->setData(Qt::UserRole, key);
    return item;
}

// An invalid date shows as an empty cell rather than a formatted value.
QString dateText(const QDate &date)
{
    return date.isValid() ? FormatDateField(date) : QString();
}

// The key of a grid's row, -1 when there is none.
int keyOfRow(const QTableWidget *grid, int row)
{
    // A negative row or a missing column-0 item both count as "no key".
    return row < 0 || !grid->item(row, 0) ? -1 : grid->item(row, 0)->data(Qt::UserRole).toInt();
}

// The key of a grid's current row, -1 when there is none.
int currentKey(const QTableWidget *grid)
{
    return keyOfRow(grid, grid->currentRow());
}

} // namespace

void TNewMovie_frm::connectListEditing()
{
    // Each list is paired with its table name, and the lambda hands that name on to AskListText
    // when an item is double-clicked.
    for (QListWidget *list : {lstFeatures, lstFilmingLocations}) {
        const QString table = list == lstFeatures ? QStringLiteral("FEATURES") : QStringLiteral("FILMINGLOCATION");
        connect(list, &QListWidget::itemDoubleClicked, this, [this, list, table] { editListText(list, table); });
        // A long text shows whole in the tooltip.
        connect(list, &QListWidget::itemClicked, this,
                [list](QListWidgetItem *item) { list->setToolTip(item ? item->text() : QString()); });
    }
    // Moving through the formats list shows the FORMATLIST description of the current format as a
    // hint; a null item, as when the list is cleared, shows nothing.
    connect(lstFormats, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *item) {
        if (item)
            ShowLookupDescriptionHint(QStringLiteral("FORMATLIST"), QStringLiteral("FORMAT_ID"), item->text(),
                                      lstFormats);
    });
}

// Edits the current item's text through AskListText. An empty or unchanged answer leaves both the
// item and the change flag untouched.
void TNewMovie_frm::editListText(QListWidget *list, const QString &table)
{
    QListWidgetItem *item = list->currentItem();
    if (!item)
        return;
    const QString text = AskListText(this, table, item->text());
    if (text.isEmpty() || text == item->text())
        return;
    item->setText(text);
    FieldChange();
}

// The argument is ignored: each reload reads FEditor.currentMovieId() itself, so the grids always
// show the editor's current movie, even for showDetails(-1).
void TNewMovie_frm::showDetails(double movieId)
{
    Q_UNUSED(movieId);
    reloadAwards();
    reloadTechData();
    reloadEpisodes();
}

void TNewMovie_frm::reloadAwards()
{
    // Remembers the selected award's key so the same award stays current after the grid is
    // rebuilt; the key is -1 when nothing was selected.
    const int keep = currentKey(grdAwards);
    QList<AwardRecord> awards;
    const double movie = FEditor.currentMovieId();
    try {
        if (movie >= 0)
            awards = MovieAwards(db(), movie);
    } catch (const FbError &) {
        awards.clear();
    }
    // The blocker lasts to the end of the method, including reloadRecipients, so grdAwards emits
    // no signals while its rows and current cell are replaced.
    const QSignalBlocker blocker(grdAwards);
    grdAwards->setRowCount(int(awards.size()));
    for (int row = 0; row < awards.size(); ++row) {
        const AwardRecord &a = awards.at(row);
        grdAwards->setItem(row, 0, cell(a.organization, a.autoIndex));
        grdAwards->setItem(row, 1, cell(a.name));
        // A year of 0 or less shows blank.
        grdAwards->setItem(row, 2, cell(a.year > 0 ? QString::number(a.year) : QString()));
        grdAwards->setItem(row, 3, cell(AwardResultText(a.won)));
        grdAwards->setItem(row, 4, cell(a.category));
        grdAwards->setItem(row, 5, cell(a.note));
        if (a.autoIndex == keep)
            grdAwards->setCurrentCell(row, 0);
    }
    grdAwards->resizeColumnsToContents();
    // If the kept award is gone or none was kept, the first row becomes current, so recipients are
    // shown for some award whenever there is one.
    if (grdAwards->currentRow() < 0 && !awards.isEmpty())
        grdAwards->setCurrentCell(0, 0);
    // Recipients belong to the current award, so they can only be loaded after the current cell
    // has been settled above.
    reloadRecipients();
}

void TNewMovie_frm::reloadRecipients()
{
    QList<AwardRecipient> recipients;
    // The key is -1 when the awards grid is empty, and that leaves the recipients grid empty too.
    const int award = currentKey(grdAwards);
    try {
        if (award >= 0)
            recipients = AwardRecipients(db(), FEditor.currentMovieId(), award);
    } catch (const FbError &) {
        recipients.clear();
    }
    grdRecipients->setRowCount(int(recipients.size()));
    for (int row = 0; row < recipients.size(); ++row) {
        // Column 0 keeps the person id, which RecipientDoubleClick passes to EditPerson.
        grdRecipients->setItem(row, 0, cell(recipients.at(row).name, recipients.at(row).personId));
        grdRecipients->setItem(row, 1, cell(recipients.at(row).note));
    }
}

void TNewMovie_frm::reloadTechData()
{
    QList<TechDataRecord> rows;
    const double movie = FEditor.currentMovieId();
    try {
        if (movie >= 0)
            rows = MovieTechData(db(), movie);
    } catch (const FbError &) {
        rows.clear();
    }
    grdTechData->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        grdTechData->setItem(row, 0, cell(rows.at(row).type, rows.at(row).autoIndex));
        grdTechData->setItem(row, 1, cell(rows.at(row).value));
    }
}

void TNewMovie_frm::reloadEpisodes()
{
    QList<EpisodeRecord> episodes;
    const double movie = FEditor.currentMovieId();
    try {
        if (movie >= 0)
            episodes = MovieEpisodes(db(), movie);
    } catch (const FbError &) {
        episodes.clear();
    }
    grdEpisodes->setRowCount(int(episodes.size()));
    for (int row = 0; row < episodes.size(); ++row) {
        const EpisodeRecord &e = episodes.at(row);
        // The episode id is the row's key. Column 4 holds the file path that PlayEpisodeClick
        // reads, so the column order matters.
        grdEpisodes->setItem(row, 0, cell(QString::number(e.episode), e.id));
        grdEpisodes->setItem(row, 1, cell(e.name));
        grdEpisodes->setItem(row, 2, cell(e.minutes > 0 ? QString::number(e.minutes) : QString()));
        grdEpisodes->setItem(row, 3, cell(dateText(e.lastWatchedDate)));
        grdEpisodes->setItem(row, 4, cell(e.filePath));
        // simplified() folds line breaks and runs of spaces into single spaces, so a long plot
        // stays on one row.
        grdEpisodes->setItem(row, 5, cell(e.plot.simplified()));
        grdEpisodes->setItem(row, 6, cell(dateText(e.airDate)));
        grdEpisodes->setItem(row, 7, cell(e.rating > 0 ? QString::number(e.rating) : QString()));
    }
    grdEpisodes->resizeColumnsToContents();
}

// Only these three dialogs have a grid; any other dialog gets nullptr, which callers check.
QTableWidget *TNewMovie_frm::detailGridOf(EditorDialog dialog) const
{
    switch (dialog) {
    case EditorDialog::Awards:
        return grdAwards;
    case EditorDialog::TechnicalData:
        return grdTechData;
    case EditorDialog::Episodes:
        return grdEpisodes;
    default:
        return nullptr;
    }
}

// A snapshot of every row's key in grid order, meant to be passed as keysBefore to
// showDetailChange. It is empty when the dialog has no grid.
QList<int> TNewMovie_frm::detailKeysOf(EditorDialog dialog) const
{
    const QTableWidget *grid = detailGridOf(dialog);
    QList<int> keys;
    for (int row = 0; grid && row < grid->rowCount(); ++row)
        keys << keyOfRow(grid, row);
    return keys;
}

void TNewMovie_frm::showDetailChange(EditorDialog dialog, const QList<int> &keysBefore)
{
    // Any dialog other than awards or technical data reloads the episodes grid.
    if (dialog == EditorDialog::Awards)
        reloadAwards();
    else if (dialog == EditorDialog::TechnicalData)
        reloadTechData();
    else
        reloadEpisodes();
    // Keys are handed out in rising order: the largest new one is the row added last.
    QTableWidget *grid = detailGridOf(dialog);
    int added = -1;
    for (int row = 0; row < grid->rowCount(); ++row) {
        const int key = keyOfRow(grid, row);
        // For example, with keysBefore {3, 7} and keys {3, 7, 9, 12} after the reload, rows 9 and
        // 12 are both new; 12 is the larger, so its row is selected. After an edit, where no key
        // is new, nothing is selected.
        if (!keysBefore.contains(key) && (added < 0 || key > keyOfRow(grid, added)))
            added = row;
    }
    if (added >= 0)
        grid->selectRow(added);
}

void TNewMovie_frm::detailPropertiesClick(EditorDialog dialog)
{
    const QTableWidget *grid = detailGridOf(dialog);
    // With no grid or no current row the key is -1 and no dialog opens.
    const int key = grid ? currentKey(grid) : -1;
    if (key >= 0)
        runDialog(dialog, QString(), nullptr, key);
}

void TNewMovie_frm::detailDeleteClick(EditorDialog dialog)
{
    QTableWidget *grid = detailGridOf(dialog);
    const double movie = FEditor.currentMovieId();
    // Nothing is deleted for a movie with a negative id or when no row is current.
    if (!grid || movie < 0 || currentKey(grid) < 0)
        return;
    try {
        // Awards and technical data delete only the current row; episodes delete every selected
        // row.
        if (dialog == EditorDialog::Awards) {
            DeleteAward(db(), movie, currentKey(grid));
        } else if (dialog == EditorDialog::TechnicalData) {
            DeleteTechData(db(), movie, currentKey(grid));
        } else {
            QList<int> rows;
            for (const QModelIndex &index : grid->selectionModel()->selectedRows())
                rows << index.row();
            // selectedRows() returns rows in selection order; sorting them passes the episode keys
            // in grid order.
            std::sort(rows.begin(), rows.end());
            QList<int> episodes;
            for (const int row : rows)
                episodes << grid->item(row, 0)->data(Qt::UserRole).toInt();
            DeleteEpisodes(db(), episodes);
        }
    } catch (const FbError &error) {
        // On a failure the error is shown and the change flag and the grids stay as they were.
        ShowErrorBox(GetText(Txt::DetailNotChanged), QString(), error.message());
        return;
    }
    ChangesMadeToCurrentEntry = true;
    // Reloads all three grids, not only the one that changed.
    showDetails(movie);
}

void TNewMovie_frm::RecipientDoubleClick()
{
    const int row = grdRecipients->currentRow();
    // Nothing reloads when no row is current or when EditPerson returns false.
    if (row < 0 || !EditPerson(this, grdRecipients->item(row, 0)->data(Qt::UserRole).toDouble()))
        return;
    ChangesMadeToCurrentEntry = true;
    // Reloading the awards also reloads the recipients, so an edited person's name shows.
    reloadAwards();
}

void TNewMovie_frm::SelectFolderClick()
{
    const double movie = FEditor.currentMovieId();
    if (movie < 0)
        return;
    // The folder dialog opens at the last folder chosen, kept as InitSeriesFolder in the editor's
    // settings section. The new choice is saved before the scan starts.
    const QString folder = QFileDialog::getExistingDirectory(
        this, GetText(Txt::EpisodeFolderCaption),
        ReadSettingString(QStringLiteral("InitSeriesFolder"), EditorControls::SettingsSection));
    if (folder.isEmpty())
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    WriteSettingString(QStringLiteral("InitSeriesFolder"), EditorControls::SettingsSection, folder);
    bool readable = false;
    int assigned = 0;
    QString error;
    try {
        // EpisodeFiles reports through readable whether the folder could be read; an empty file
        // list skips the assignment entirely.
        const QStringList files = EpisodeFiles(db(), folder, &readable);
        if (!files.isEmpty()) {
            // The assignment runs inside a savepoint. If it fails, error is filled and the entry
            // is not marked changed.
            if (RunInSavepoint(
                    db(), [&] { assigned = AssignEpisodeFiles(db(), movie, files, GetText(Txt::EpisodeNumber)); },
                    &error))
                ChangesMadeToCurrentEntry = true;
        }
    } catch (const FbError &e) {
        error = e.message();
    }
    // The cursor is restored before any message appears, and the episodes reload whether or not
    // the assignment worked.
    QGuiApplication::restoreOverrideCursor();
    reloadEpisodes();
    // One message is shown, in this order of priority: an error, then an unreadable folder, then
    // the number of files assigned (4 files gives EpisodeFilesAssigned with "4"), and otherwise a
    // note that no files were found.
    if (!error.isEmpty())
        ShowErrorBox(GetText(Txt::DetailNotChanged), QString(), error);
    else if (!readable)
        userInterface().showMessage(MessageKind::Information, GetText(Txt::EpisodeFolderUnreadable),
                                    MessageButtons::Ok);
    else if (assigned > 0)
        userInterface().showMessage(MessageKind::Information,
                                    GetTextWithArg(Txt::EpisodeFilesAssigned, QString::number(assigned)),
                                    MessageButtons::Ok);
    else
        userInterface().showMessage(MessageKind::Information, GetText(Txt::NoEpisodeFiles), MessageButtons::Ok);
}

void TNewMovie_frm::PlayEpisodeClick()
{
    const int row = grdEpisodes->currentRow();
    // Column 4 holds the file path written by reloadEpisodes. A blank path or a file that does not
    // exist shows the not-found message.
    const QString file = row < 0 ? QString() : grdEpisodes->item(row, 4)->text().trimmed();
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        userInterface().showMessage(MessageKind::Information, GetText(Txt::MovieFileNotFound), MessageButtons::Ok);
        return;
    }
    // The file opens in the desktop's default application for its type.
    QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

void TNewMovie_frm::ShowOnMapClick()
{
    QListWidgetItem *item = lstFilmingLocations->currentItem();
    // Blank locations are ignored. Otherwise the item's untrimmed text goes to MapSearchAddress,
    // and its result is opened as a URL.
    if (item && !item->text().trimmed().isEmpty())
        QDesktopServices::openUrl(QUrl(MapSearchAddress(item->text())));
}
