/*
 * Runs the view's online commands on the rows from commandRows. The movie info update becomes a
 * person info download in a persons view, once confirmed; the cover art download serves kinds with
 * media. Each command builds its targets from the query's fields and fills a hooks struct with
 * dialogs, which the view's own hook members can replace, and with callbacks. It then runs the
 * long operation under a busy cursor and gives focus back to the grid.
 */
#include "views/windows/ViewManager.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "database/DM1_u.h"
#include "online/AutoUpdateMovieInfo.h"
#include "online/CoverArt.h"
#include "online/IMDBHelperClassUnit.h"
#include "online/windows/AutoUpdateMovieInfo.h"
#include "online/windows/CoverSelect.h"
#include "online/windows/ImdbIdSelection.h"
#include "online/windows/MovieDownload.h"
#include "reports/windows/PicPrev.h"

// The view commands that read the online sources: the automatic update and the cover art download.

namespace {

// The main window's status bar, panel 1.
void showStatusText(const QString &text)
{
    // Does nothing while the main window has set no status hook.
    if (onlineHooks().mainStatusText)
        onlineHooks().mainStatusText(1, text);
}

} // namespace

void TViewManager_frm::UpdateMovieInfo()
{
    BrowseQuery *query = m_dataControllerInUse;
    if (!viewHasRows() || !HasDM1())
        return;
    const QList<int> rows = commandRows();
    if (rows.isEmpty())
        return;
    if (query->viewKind() == ViewKind::Persons) {
        if (userInterface().showMessage(MessageKind::Confirmation, GetText(Txt::DownloadPersonsQuestion),
                                        MessageButtons::YesNo) != MessageAnswer::Yes)
            return;
        DownloadPersonInfoFromView();
        return;
    }
    if (query->viewKind() != ViewKind::Movies)
        return;
    // When the options dialog hook is set, it replaces the built-in dialog; declining ends the
    // command.
    const bool accepted = autoUpdateOptionsDialog ? autoUpdateOptionsDialog() : [this] {
        TAutoUpdateMovieInfo_frm dialog(this);
        return dialog.exec() == QDialog::Accepted;
    }();
    if (!accepted)
        return;

    // In the record loop's order: from the last selected to the first.
    QList<AutoUpdateTarget> targets;
    for (const int row : rows) {
        AutoUpdateTarget target;
        target.movieId = query->keyValue(row);
        const QVariant imdbId = query->fieldValue(row, QStringLiteral("IMDBID"));
        // A null or non-positive IMDBID gives an empty id; otherwise the number is written without
        // decimals, so 123.0 becomes "123".
        target.imdbId =
            imdbId.isNull() || imdbId.toDouble() <= 0 ? QString() : QString::number(qint64(imdbId.toDouble()));
        target.title = titleOfRow(row);
        target.year = query->fieldValue(row, QStringLiteral("PRODUCTIONYEAR")).toString();
        targets << target;
    }

    AutoUpdateRunHooks hooks;
    // Without an associateMovie hook, an IMDb id selection dialog for the movie is shown.
    hooks.associate = associateMovie ? associateMovie : [this](const AutoUpdateTarget &movie) {
        TImdbIdSelection_frm dialog(movie.title, movie.year, QString(), movie.movieId, false, this);
        return dialog.exec() == QDialog::Accepted;
    };
    FbConnection &db = DM1().MainConnection;
    // The connection is captured by reference and is used only while the update below runs.
    hooks.productData = [&db](const QString &title, const QString &year, int mediaType, double movieId) {
        UpdateFromAmazon(db, title, year, mediaType, movieId);
    };
    TMovieCompletion worker(db);
    BusyCursor busy;
    showStatusText(QString());
    {
        // The download window lives only for the update call and blocks the whole application
        // meanwhile.
        TMovieDownload_frm window(this);
        window.setWindowModality(Qt::ApplicationModal);
        ::UpdateMovieInfo(worker, targets, window, hooks);
    }
    // What the update stored is announced when its long operation ends.
    focusGrid();
    // The busy cursor is turned off before the notice, although the BusyCursor object is still in
    // scope.
    userInterface().setBusyCursor(false);
    if (worker.ErrorCounter > 0)
        userInterface().showMessage(MessageKind::Information, GetText(Txt::SomeMoviesNotUpdated), MessageButtons::Ok);
}

void TViewManager_frm::downloadCoverArt()
{
    BrowseQuery *query = m_dataControllerInUse;
    if (!viewHasRows() || !HasDM1() || !FactsOf(query->viewKind()).hasMedia)
        return;
    const bool movies = query->viewKind() == ViewKind::Movies;
    // In the order the records were selected.
    const QList<int> rows = commandRows();
    QList<CoverRecord> records;
    // Walks commandRows backwards, leaving out rows with a negative media id.
    for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
        CoverRecord record;
        record.key = mediaIdOfRow(*row);
        record.title = titleOfRow(*row);
        if (movies)
            record.originalTitle = query->fieldValue(*row, QStringLiteral("ORIGTITLE")).toString();
        if (record.key >= 0)
            records << record;
    }
    FbConnection &db = DM1().MainConnection;
    CoverDownloadHooks hooks;
    // Without a coverSelectDialog hook, a cover selection window is shown for the medium, and its
    // preview opens the picture in a modal preview window over it.
    hooks.choose = coverSelectDialog ? coverSelectDialog : [this, &db](const CoverRecord &record) {
        TCoverSelect_frm window(db, CoverTarget::Medium, record, this);
        window.preview = [&window](const QImage &picture) {
            TPicPrev_frm preview(&window);
            preview.setFirstPicture(picture);
            preview.exec();
        };
        window.exec();
    };
    hooks.errorBox = [](const QString &problem, const QString &solution, const QString &detail) {
        // The busy cursor is turned off before the error box is shown.
        userInterface().setBusyCursor(false);
        ShowErrorBox(problem, solution, detail);
    };
    hooks.statusText = showStatusText;
    {
        BusyCursor busy;
        DownloadCoverArt(db, CoverTarget::Medium, records, hooks);
    }
    // The covers stored are announced at their commit.
    focusGrid();
}
