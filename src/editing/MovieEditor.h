#pragma once

#include "database/UnitOfWork.h"
#include "database/records/EntryRecords.h"

#include <QDate>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class FbConnection;
class TDM1;

// The rules of the movie and media editor that need no window: loading an entry, the contents of a
// medium and their order, the lists of a content and checking typed numbers and dates. The form
// values and the save sequence are EntryEditor's. Everything runs on the connection it is given
// inside its open transaction and commits nothing, so that closing the editor without saving can
// roll back everything the session wrote.

// --- Loading ---

// A stored date shows as empty when its year is not above 1900 (the zero date among them).
bool IsEmptyStoredDate(const QDate &date);
// The stored date as the editor shows it: invalid when empty.
QDate ShownDate(const QDate &stored);

struct StoredMedium
{
    MediaRecord record; // its covers are kept as stored
    // The covers to show: in full size from MEDIA_GFX, or the thumbnail where that has none that
    // can be shown.
    QImage frontCover;
    QImage backCover;
    QString mediaTypeName;
    QDate dateAdded;    // invalid when empty
    QDate dateModified; // invalid when empty
};
// False when the medium does not exist or cannot be read.
bool LoadMedium(FbConnection &db, double mediaId, StoredMedium *medium);

struct StoredContent
{
    MovieRecord record;
    QString countryName;
    QString certificationName;
    QString originalLanguageName;
    QString groupName; // empty unless GROUP_ID is 1 or more
};
bool LoadContent(FbConnection &db, double movieId, StoredContent *content);

// One row of the contents list of a medium.
struct ContentRow
{
    double movieId = -1;
    int listIndex = 0;
    QString title;
};
// The contents of a medium in LISTINDEX order; empty on failure.
QList<ContentRow> ContentsOfMedium(FbConnection &db, double mediaId);

// The lists of one content as the editor shows them. Lookup lists hold names; languages are
// "language: audio format"; soundtrack items are a double-quoted title, a blank and the performer.
struct ContentLists
{
    QStringList genres;
    QStringList formats;
    QStringList subtitles;
    QStringList keywords;
    QStringList features;
    QStringList filmingLocations;
    QStringList languages;
    QStringList soundtrack;

    bool operator==(const ContentLists &other) const = default;
};
ContentLists LoadContentLists(FbConnection &db, double movieId);

// The lists whose items are names of a lookup table, each with its link table and key column.
struct LookupListTable
{
    QString linkTable;
    QString lookupTable;
    QString keyColumn;
    QStringList ContentLists::*items;
};
const QList<LookupListTable> &LookupListTables();

// What the "Movie File(s):" field shows: the one file, the several-files text, or nothing.
QString MovieFilesText(FbConnection &db, double movieId);

// The "TV-Series" tab is shown for a series name, a season other than 0 or an episode.
bool ShowsSeriesTab(FbConnection &db, const QString &seriesName, int season, double movieId);

// The hint of a media type: the description text, ":", a line break and its DESCRIPTION; empty
// without a description.
struct MediaTypeFlags
{
    bool found = false;
    bool viewContents = true; // the contents pane is shown
    bool specifyLength = false;
    QString hint;
};
MediaTypeFlags MediaTypeFlagsOf(FbConnection &db, const QString &mediaTypeName);

// --- Contents of a medium ---

// Inserts a content at the end of the medium's contents (MEDIA_ID -1 for an entry not saved yet),
// titled with the new-movie text. Returns its MOVIE_ID. Throws FbError or KeyRangeError.
double AddContent(FbConnection &db, double mediaId, int discNo);
// Removes a content and its rows and renumbers the remaining contents from 1. Does nothing when it
// is the only content. False when nothing was removed. Throws FbError.
bool RemoveContent(FbConnection &db, double mediaId, double movieId);
// Swaps the content at position index (from 0 in LISTINDEX order) with its neighbour above or
// below. False at the ends. Throws FbError.
bool MoveContent(FbConnection &db, double mediaId, int index, bool up);

// --- Typed input ---

// A typed amount: blank gives 0; an optional currency symbol, blanks and group separators are
// ignored; the decimal separator of the system or a point. False for anything else.
bool ParseAmount(const QString &text, const QString &currencySymbol, double *value);
// A whole number without sign or decimals (a sequence number); blank is not one.
bool ParseWholeNumber(const QString &text, int *value);
// What the user is told of a typed text that is no date or no number: the field's caption leads,
// so the user knows which field to correct; a date refusal shows today's date as an example.
QString DateRefusalText(const QString &caption, const QString &text);
QString NumberRefusalText(const QString &caption, const QString &text);
// An amount shown in a field: empty when below threshold, else with the currency symbol.
QString FormatAmount(double value, const QString &currencySymbol, int decimals);

// --- Saving ---

// Whether another medium already has the sequence number.
bool SequenceNumberTaken(FbConnection &db, int seqNumber);
