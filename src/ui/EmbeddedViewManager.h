#pragma once

#include "views/ViewTargets.h"

#include <QList>
#include <QString>

#include <functional>

class QDate;
class QMenu;
class QWidget;

// What the main window asks of the view manager it embeds for the movies, media and persons nodes
// and the user views. The window reaches the view manager only through this, so its own sequences
// (leaving a view, switching layouts and databases) do not depend on how views are drawn.
class EmbeddedViewManager
{
public:
    virtual ~EmbeddedViewManager() = default;

    // The form that goes into the client area; owned by its parent widget.
    virtual QWidget *form() const = 0;

    virtual int viewCurrentTable() const = 0;
    virtual int viewCurrentType() const = 0;
    virtual void setViewCurrentTable(int table) = 0;
    virtual void setViewCurrentType(int type) = 0;
    // The caption of the open user view, empty for the built-in views.
    virtual QString viewUserViewName() const = 0;

    // Opens the view of the selected tree node (absolute index and caption).
    virtual void changeView(int node, const QString &caption) = 0;
    // The layout commands: saves the current view, takes the new layout and reopens.
    virtual void switchLayout(int type) = 0;
    virtual void saveCurrentView() = 0;
    virtual void saveToRegistry() = 0;
    virtual void initGridModeSettings() = 0;
    // The collection's stored thumbnail size, applied after the database changed.
    virtual void applyStoredThumbnailSize() = 0;
    // The thumbnail-size commands: stores the new size in the collection and reopens the view.
    virtual void updateThumbnailHeight(int size) = 0;
    // The order line of the open query and the name it is stored under in "Sort\Default".
    virtual QString lastSqlLine() const = 0;
    virtual QString dataSourceName() const = 0;
    // Empties the SQL of the browse queries so the view opened next starts from its base select
    // and stored order (a user view from its own conditions).
    virtual void emptyViewQueries() = 0;
    virtual void focusGrid() = 0;
    // The form goes after a database switch: what it would store on closing belongs to the old
    // collection and is dropped.
    virtual void discardState() = 0;

    // The layout text of the focused grid view, as a new user view takes it.
    virtual QString focusedLayoutText() { return QString(); }

    // What the command rules read of the open view.
    virtual bool viewHasRows() const { return false; }
    virtual bool focusedOnLoan() const { return false; }
    virtual int selectedCount() const { return 0; }
    // The media of the selected records in selection order, each once (empty for the person view).
    virtual QList<double> selectedMediaIds() { return {}; }
    // The records the commands visit with their media, and the focused record (key -1 for none).
    virtual QList<RecordKeys> commandRecords() { return {}; }
    virtual RecordKeys focusedRecordKeys() { return {}; }
    // The movies of the selected records of the movies view in selection order.
    virtual QList<double> selectedMovieIds() { return {}; }

    // The commands the view manager carries out itself on its selection; each does nothing in an
    // empty view.
    virtual void openEntry() {}
    // "New" in the person view: a new person of the collection.
    virtual void addPerson() {}
    virtual void deleteSelected() {}
    virtual void setRating(int /*rating*/) {}
    virtual void setLastWatched(const QDate & /*date*/) {}
    virtual void returnLoan() {}
    virtual void playTrailer() {}
    virtual void openContainingFolder() {}
    virtual void openImdbPage() {}
    virtual void openReviewPage() {}
    // "Download Info" in the person view: the selected persons' details from their pages.
    virtual void downloadPersonInfo() {}
    virtual void copyAssociatedFiles() {}
    virtual void coverFromClipboard() {}
    virtual void coverFromFile() {}
    virtual void selectAll() {}
    // The "Sort" command: the sort dialog for the open view, which sorts it on OK.
    virtual void sortDialog() {}
    // The "Advanced Find" command: the dialog on the kind's filter-row set, which narrows the view
    // on Find Now.
    virtual void advancedFind() {}
    virtual void exportCoverArt() {}
    // "Auto-Update Movie Info" and "Download Cover Art" on the selection.
    virtual void updateMovieInfo() {}
    virtual void downloadCoverArt() {}
    // Applies a picture file (a downloaded cover) to the selection by the cover rule; a temporary
    // file is deleted afterwards.
    virtual void applyCoverFile(const QString & /*imageFile*/, bool /*temporaryFile*/) {}
    // The MOVIE_ID the "&Movie" and trailer commands act on; -1 for none.
    virtual double movieInFocus() { return -1; }
    // The context menus, built by the window from its commands: one for the movie and media
    // views, one for the person view, one for the instant-search box.
    virtual void setContextMenus(QMenu * /*entries*/, QMenu * /*persons*/, QMenu * /*searchBox*/) {}
    // While the instant-search box has the focus, Del edits its text instead of deleting entries.
    std::function<void(bool focused)> searchBoxFocusChanged;
};
