#pragma once

#include "views/FilterRows.h"
#include "views/ViewKind.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class FbConnection;

// User views: named, stored browse views of the collection, one USERVIEW row each. A view keeps
// up to four filter rows, up to five sort levels, a result limit, an icon and the layout of the
// grid view it shows; its kind and layout follow from the grid view that layout names. Every
// statement addresses a view by its name without regard to case, and names are unique that way.

constexpr int UserViewNameLength = 60;
constexpr int UserViewSortLevels = 5;

using UserViewSorts = std::array<QString, UserViewSortLevels>;

struct UserViewRecord
{
    double id = 0;
    int listIndex = 0;
    QString name;
    // Column names and stored operator words, as the row keeps them.
    FilterRowSet filter;
    // "COLUMN ASC" or "COLUMN DESC"; empty when the level is unused.
    UserViewSorts sorts;
    int iconIndex = 0;
    // The layout in use, and the one last used with the list, thumbnail and card layout.
    QString layout;
    QString listLayout;
    QString thumbnailLayout;
    QString cardLayout;
};

// "lower(NAME) = " and the quoted lower-cased name: how every statement finds a view.
QString UserViewNameCondition(const QString &name);

// The view of that name; none when there is no such row or it cannot be read (*error then holds
// the engine's message).
std::optional<UserViewRecord> ReadUserView(FbConnection &db, const QString &name, QString *error = nullptr);

// The views in their tree order (LISTINDEX): key, name and ICONINDEX as read (empty when null).
struct UserViewListEntry
{
    double id;
    QString name;
    QString iconEntry;
};
QList<UserViewListEntry> UserViewsInOrder(FbConnection &db, QString *error = nullptr);

enum class UserViewSave {
    Saved,
    NameInUse, // another view has the name, in any letter case; nothing was stored
    Failed,    // the engine refused (*error holds its message); nothing was stored
};

// Stores a new view under its trimmed name, last in the tree order, with the given layout, and
// commits.
UserViewSave InsertUserView(FbConnection &db, const UserViewRecord &view, QString *error);
// Stores the name, filter, sort levels, limit and icon of the view that was called originalName
// (its layouts stay) and commits. A name another view has is refused: two views of one name would
// be edited and deleted together.
UserViewSave UpdateUserView(FbConnection &db, const QString &originalName, const UserViewRecord &view, QString *error);
// Deletes the view, numbers the others 1 to n again in their order and commits.
bool DeleteUserView(FbConnection &db, const QString &name, QString *error);
// Puts the views in the order of the keys given and commits.
bool ArrangeUserViews(FbConnection &db, const QList<double> &idsInOrder, QString *error);

// The column that keeps the layout last used with a layout type (1 list, 2 thumbnails, 3 cards).
QString UserViewLayoutColumn(int viewType);
// The layout type a layout text was taken from, by its grid view name: cards, thumbnails or list.
int LayoutTypeOfLayoutText(const QString &layoutText);
// Stores the layout of an open view as its layout in use and as the last one of its type; commits.
// Failures are swallowed: the view keeps its former layout.
void StoreUserViewLayout(FbConnection &db, const QString &name, const QString &layoutText);
// A layout switch while a view is open: the layout last used with the new type becomes the one in
// use (empty when the view never had that layout); commits.
void SwitchUserViewLayout(FbConnection &db, const QString &name, int viewType);

// The kind and layout type a layout text was taken from, found by the grid view names it holds:
// movies before media before persons; within the kind thumbnails before cards before the list.
// False when it names none.
bool KindAndLayoutOfLayoutText(const QString &layoutText, ViewKind *kind, int *viewType);

// The order line of a view: its sort levels in order from the first, or the kind's own order when
// the first is unused. A level that is not a column name with ASC or DESC is left out.
QString UserViewOrderLine(ViewKind kind, const UserViewSorts &sorts);

// What opening a view prepares: the kind and layout to show, the layout to give its grid view
// (empty: the grid view's own), and the SQL of the kind's browse query. A filter that cannot be
// used is left out and refusal says why; the view then opens unfiltered.
struct UserViewOpening
{
    ViewKind kind = ViewKind::Movies;
    int viewType = 2;
    QString layoutText;
    QStringList sqlLines;
    QString refusal;
};
// currentKind and currentType are what the view manager shows: a view without a layout of its own
// (one switched to a layout it never had) keeps them, a view whose layout names no grid view opens
// as the movie thumbnails.
UserViewOpening PlanUserViewOpening(const UserViewRecord &view, ViewKind currentKind, int currentType);

// The summaries of the view dialog: the filter rows, the sort levels and the limit as text.
struct UserViewSummaries
{
    QString filter;
    QString sort;
    QString limit;
};
UserViewSummaries UserViewSummary(const UserViewRecord &view);

// The rows of a view as the filter dialogs show them (captions and operator captions) and back
// (column names and stored words; with no connective only row 1 keeps its value).
FilterRowSet FilterRowsAsCaptions(const FilterRowSet &stored);
FilterRowSet FilterRowsAsStored(const FilterRowSet &captions);
