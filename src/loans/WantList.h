#pragma once

#include "loans/Loans.h"

#include "database/RowVersion.h"

#include <QDate>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class FbConnection;
class TDM1;

// The wish list: wanted items (WANTLIST) with priority, dates, where the user heard of them, order
// state, shop and price, and moving them into the collection. Empty dates are NULL in WANTLIST; a
// stored date of the year 1900 or earlier shows as empty.
//
// Operations that change the collection run on the connection they are given and commit once when
// they are done; a failing statement rolls back what the operation wrote and gives the engine's
// message.

// --- The list ---

enum class WantFilter {
    All,
    Ordered,
    Released,
    NotOrdered,
    Action, // with an action name; a blank name lists the items without action
};

QString WantDataSourceName();
QString DefaultWantOrderLine();
// The stored order line, or the default when none is stored.
QString StoredWantOrderLine();
void StoreWantOrderLine(const QString &orderLine);
// A stored order line that broke the list goes.
void EraseStoredWantOrderLine();

// The select of the items with their media-type icon and action name.
QString WantListSelect();
// The list's SQL lines: the select, the filter's condition and the order line.
QStringList WantListLines(WantFilter filter, const QString &actionName, const QDate &today, const QString &orderLine);
// The quick filter's lines: a letter lists the titles that begin with it (in any case), "#" those
// that begin with a digit, "*" every item. The order line comes last.
QStringList QuickFilterLines(const QString &key, bool accentInsensitive, const QString &orderLine);

// The fields a record of the list gets on top of its columns: RELEASEDATE_TEXT, ALERT (1 for a
// released item), DAYSUNTILRELEASE, THEATREDATE_TEXT, LASTWATCHEDDATE_TEXT, WATCHED_ALERT,
// ORDEREDALERT, TITLE_SORT, PRIORITY_TEXT and PRIORITY_GROUP (the text its group rows show).
void CalculateWantFields(QVariantMap &record, const QDate &today);
// A stored date as the list and the item dialog show it: empty for NULL and the year 1900 or
// earlier.
QString WantDateText(const QVariant &value);

// The priorities in the order of the item dialog's list (stored as the position 0, 1, 2).
QStringList PriorityNames();

// --- One wanted item ---

// The item dialog's values as typed.
struct WantedItemForm
{
    QString title;
    int priority = 0;
    QString releaseDate;
    QString theatreDate;
    QString whereHeard;
    QString mediaType;
    QString trailer;
    QString action;
    QString lastWatched;
    int rating = 0;
    bool watched = false;
    QString comments;
    bool ordered = false;
    QString price;
    QString shop;
    // The cover as shown; it is written only when coverChanged (a null picture then removes it).
    QImage cover;
    bool coverChanged = false;
};

enum class WantedField { None, Title, ReleaseDate, TheatreDate, LastWatched, Price };

struct WantedItemSave
{
    double autoIndex = -1; // the item's key; -1 when nothing was saved
    // Input refused before anything was written: the field and what to tell the user.
    WantedField refusedField = WantedField::None;
    QString refusal;
    QString error; // the engine's message when writing failed
    // Another client changed or deleted the item since it was read (nothing written), with the
    // version found.
    RowState conflict = RowState::Unchanged;
    RowVersion found;
};

// Reads a stored item into the dialog's values by the rules of the "Edit" command: price shown when
// it rounds to a whole number other than 0, dates of the year 1900 or earlier empty.
bool LoadWantedItem(FbConnection &db, double autoIndex, const QString &currencySymbol, WantedItemForm *form);
// Saves the item: a new one (autoIndex -1) gets the next key and today as its date added; both get
// today as their date modified. Every typed date and the price are checked before anything is
// written. Commits. With seen (the version read when the dialog opened the item), the row is locked
// and compared first: a change or deletion by another client writes nothing and is reported.
WantedItemSave SaveWantedItem(FbConnection &db, double autoIndex, const WantedItemForm &form,
                              const QString &currencySymbol, const QDate &today, const RowVersion *seen = nullptr);
// Deletes the items, then commits once.
bool DeleteWantedItems(FbConnection &db, const QList<double> &autoIndexes, QString *error = nullptr);
// Stores a picture file as the item's cover (as JPEG data). Commits. False when the file is no
// picture or the item is gone.
bool ApplyWantedItemCover(FbConnection &db, const QString &imageFile, double autoIndex);

// --- Moving items into the collection ---

struct MoveOptions
{
    int region = 0; // position in the region list
    QString location;
    bool newCoverArt = true;
    bool keepItems = false;
    bool setPurchaseDate = true;
};
MoveOptions StoredMoveOptions();
void StoreMoveOptions(const MoveOptions &options);

// What a move asks of the parts that complete a movie from the web. Either may be empty: the move
// then goes on without it.
struct MoveHooks
{
    // Completes the new movie from its IMDb number; false undoes the item and ends the move.
    std::function<bool(const QString &imdbNumber, double movieId)> completeFromImdb;
    // Looks for new cover art for the new movie (with "Check for new cover art").
    std::function<void(double movieId)> checkCoverArt;
};

struct MoveResult
{
    int moved = 0;
    bool ended = false; // a failure, a refused completion or a stop ended the move early
    // The item that failed and the engine's message; empty when none failed.
    QString failedTitle;
    QString error;
};

// Turns each item (in the order given) into a new medium with one movie, then deletes it from the
// wish list unless it is kept. Each item is its own unit: it is committed when it is whole, and
// one that fails is undone entirely, which ends the move with the items before it kept. Shows the
// wait window with its progress and lets a stop end the move between two items.
MoveResult MoveWantedItems(TDM1 &dm, const QList<double> &autoIndexes, const MoveOptions &options,
                           const MoveHooks &hooks, const QDate &today);
