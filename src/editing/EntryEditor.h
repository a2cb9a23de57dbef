#pragma once

#include "database/RowVersion.h"
#include "database/records/EntryRecords.h"
#include "editing/MovieEditor.h"

#include <QImage>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>

class FbConnection;
class TDM1;

// One entry as the movie editor holds it, without a window: what its form shows, how the form
// becomes the records the writers store, and the save sequence with its statements, their order,
// the savepoint and the commit. The window copies its controls into the form values and back;
// every rule lives here.
//
// A value the user leaves as the form showed it keeps what is stored, so that opening an entry and
// saving it changes nothing the user did not change: a cover keeps its bytes (writing it would
// encode it again), a number outside the range of its control keeps its number (a disc number of
// 0 where the control starts at 1), and a lookup key without a name to show (-1, or a row that is
// gone) keeps its key. Values the form shows by a rule of their own (an empty date for a stored
// year up to 1900, an empty price for one that rounds to 0) are saved as shown.

// The range of a spin control of the form.
struct SpinRange
{
    int minimum;
    int maximum;
    // What the control shows for a stored number.
    int shown(int stored) const { return std::clamp(stored, minimum, maximum); }
};

namespace EntryRange {
inline constexpr SpinRange Length{1, 9999};
inline constexpr SpinRange Discs{1, 999};
inline constexpr SpinRange DeckOrSlot{0, 9999};
// 0 is a movie without a running time; the control shows it blank.
inline constexpr SpinRange RunningTime{0, 9999};
inline constexpr SpinRange Rating{0, 10};
inline constexpr SpinRange RottenRating{0, 100};
inline constexpr SpinRange Season{0, 99};
inline constexpr SpinRange ImdbRating{0, 10};
inline constexpr int ImdbRatingDecimals = 1;
} // namespace EntryRange

// The choices of "Region:"; the position is what is stored.
const QStringList &RegionCodeItems();

// What the form holds for the medium: texts as typed, numbers and choices as set.
struct MediumForm
{
    QString title;
    int length = 180; // shown only when the media type asks for a length
    QString edition;
    QString seqNumber;
    int region = -1; // position in RegionCodeItems(); -1 for none
    QString upc;
    QString mediaType; // the media type's name; empty for none
    int discs = 1;
    QString location;
    QString buyDate;
    QString price;
    QString status;
    int deck = 0;
    int slot = 0;
    QString owner;
    QImage frontCover;
    QImage backCover;
};

// What the form holds for the current content.
struct ContentForm
{
    QString title;
    QString tagline;
    QString origTitle;
    int runningTime = 90; // what a new movie starts with
    QString releaseDate;
    QString theatreDate;
    QString studio;
    QString certification;
    int imdbId = 0; // not typed; 0 once the association is removed
    QString trailer;
    QString budget;
    QString gross;
    int disc = 1;
    QString productionYear;
    QString lastWatched;
    int rating = 0;
    QString originalLanguage;
    QString officialSite;
    QString country;
    QString downloadType;
    QString downloadCode;
    int rottenRating = 0;
    double imdbRating = 0;
    bool watched = false;
    bool featuresWatched = false;
    bool threeD = false;
    bool fourK = false;
    QString plotOutline;
    QString plot;
    QString comments;
    QString trivia;
    QString seriesName;
    int season = 0;
    ContentLists lists;
};

// The fields whose typed text can be refused.
enum class EntryField {
    None,
    SeqNumber,
    BuyDate,
    Price,
    ReleaseDate,
    TheatreDate,
    LastWatched,
    Budget,
    GrossRevenue,
    ProductionYear,
};

struct EntrySaveResult
{
    bool saved = false;
    double mediaId = -1; // the medium's key, new for a first save
    QString error;       // the engine's message when writing failed
    // Input refused before anything was written: the field and what to tell the user. The
    // sequence number of another medium is a notice; text that is no date or number a warning.
    EntryField refusedField = EntryField::None;
    bool sequenceNumberInUse = false;
    QString refusal;
    // Another client changed or deleted the entry since the editor read it: nothing was written.
    RowState conflict = RowState::Unchanged;
    // Saved, but the running number the editor had proposed was taken by another user meanwhile:
    // what to tell the user (the number the medium was stored under is in the saved form).
    QString notice;
};

// The options the save follows.
struct EntryRules
{
    bool applyLastWatchedToDuplicates = true;
    QString currencySymbol; // may lead a typed amount
};

class EntryEditor
{
public:
    // Works on dm's main connection inside its open transaction.
    EntryEditor(TDM1 &dm, EntryRules rules);

    // --- The medium ---

    // -1 for an entry not saved yet.
    double mediaId() const { return m_mediaId; }
    bool isNew() const { return m_mediaId == -1; }
    // An empty entry: the form's defaults, nothing stored.
    void startNewEntry();
    // The next free running number, offered for the new entry. At save, a number the editor
    // offered that another user took meanwhile is replaced by the next free one; a number typed
    // over one in use is refused.
    int proposeSeqNumber();
    // Reads a stored medium. False when it cannot be read: the form then shows the defaults and
    // nothing stored is kept.
    bool openMedium(double mediaId);
    // What the form shows for the medium as stored (or the defaults).
    const MediumForm &shownMedium() const { return m_shownMedium; }
    const StoredMedium &storedMedium() const { return m_storedMedium; }

    // --- The contents ---

    const QList<ContentRow> &contents() const { return m_contents; }
    // Reads the contents of the medium again.
    void refreshContents();
    // Inserts a content at the end of the medium's contents (AddContent) and returns its key. Until
    // it is first saved, the content shows and saves a new movie's running time: its row has none.
    // Throws FbError or KeyRangeError.
    double addContent(int discNo);
    // Reads a content into the form; discMaximum is the highest disc the form offers. False when
    // it cannot be read (no content is current then).
    bool openContent(double movieId, int discMaximum);
    // No content is current (the medium shows none).
    void closeContent();
    double currentMovieId() const { return m_movieId; }
    const ContentForm &shownContent() const { return m_shownContent; }
    const StoredContent &storedContent() const { return m_storedContent; }
    // Reads the current content's movie group again, after the group dialog wrote it.
    void reloadGroup();

    // --- Records from the form ---

    // False, with the field and the message in *refusal, when a typed text is no date or number.
    bool fillMediaRecord(const MediumForm &form, MediaRecord *media, EntrySaveResult *refusal) const;
    bool fillMovieRecord(const ContentForm &form, MovieRecord *movie, EntrySaveResult *refusal) const;

    // --- Saving ---

    // Saves the entry: a blank sequence number becomes the next free one and a blank title the
    // new-medium text (both written back into medium); a new entry whose typed number another
    // medium has is refused; both records are filled and checked before anything is written; then
    // writeEntry. A new entry without a content (its first could not be made) gets one, so the
    // typed title is stored. A saved entry becomes the stored state the form shows; a number
    // re-chosen at the write is written back into medium and told in the result's notice.
    EntrySaveResult save(MediumForm &medium, const ContentForm &content);
    // Saves the current content before another one is shown; a failure undoes only this save.
    EntrySaveResult saveContent(const ContentForm &content);

    // The writing of a save from filled records: the current content, for a new entry the
    // medium's key with the session's new contents attached to it and its running number checked
    // again under the storing lock (newSeqNumber), the medium's row and covers, then
    // commit-retaining. A failure undoes the save (what the session wrote before stays pending)
    // and gives the engine's message.
    EntrySaveResult writeEntry(MediaRecord media, const MovieRecord &movie, const ContentLists &lists, bool isNew,
                               int *newSeqNumber = nullptr);
    // Writes a content's row and lists and, when it is watched, has an IMDb number and the option
    // is on, marks every other copy of the title watched. Nothing for a record without a movie key
    // (a medium left without contents). Throws FbError.
    void writeContent(const MovieRecord &movie, const ContentLists &lists);
    // Rewrites the content's lists, each by deleting its rows and inserting the items in list
    // order. Lookup names that no row has are added, each word capitalised; a name listed twice
    // is linked once. Texts are cut to their column's length. Throws FbError.
    void writeContentLists(double movieId, const ContentLists &lists);

    // Deletes the entry and commits. On failure undoes it and gives the message.
    bool deleteEntry(QString *error);

    // --- Changes by someone else ---

    // Every save first locks the rows it writes that were read from the collection (the medium,
    // and the current content unless this session added it) and compares their versions with
    // those read when the editor opened them; when another client changed or deleted one, the save
    // writes nothing and reports the conflict. A row the session has written stays locked until
    // the save commits or the session is discarded, so its version can change no more.
    // The versions found by the last save that met a conflict become the ones the editor read:
    // the next save overwrites that change (unless yet another one comes first).
    void acceptFoundVersions();
    // The entry was deleted by another client: what the session holds becomes a new entry that the
    // next save stores under new keys, with the current content and the contents the session added
    // (and what its dialogs wrote for them). Throws FbError or KeyRangeError.
    void turnIntoNewEntry();

private:
    int currentListIndex() const;
    // The check described above: with withMedium the medium is locked and compared too, else only
    // looked for. Sets *conflict and throws when another client changed or deleted the entry.
    void checkVersions(bool withMedium, RowState *conflict);
    // Inserts the current content again under a new key, with what the session wrote for it.
    void readdCurrentContent(FbConnection &connection);
    // Under the storing lock, which every client takes before it chooses a running number: a
    // number another medium has by now gives way to the next free one. Throws FbError.
    int seqNumberUnderLock(int seqNumber);
    // A new entry whose first content could not be made at New gets it now. False with the
    // engine's message in result when it cannot be made.
    bool ensureContent(const ContentForm &content, EntrySaveResult *result);

    TDM1 &m_dm;
    EntryRules m_rules;
    double m_mediaId = -1;
    StoredMedium m_storedMedium;
    MediumForm m_shownMedium;
    bool m_mediumStored = false;
    QList<ContentRow> m_contents;
    double m_movieId = -1;
    StoredContent m_storedContent;
    ContentForm m_shownContent;
    bool m_contentStored = false;
    // Contents added in this session and not saved since.
    QSet<double> m_addedContents;
    // The versions read when the medium and the current content were opened (table empty when the
    // rows were not read from the collection), and those the last conflict found.
    RowVersion m_mediumVersion;
    RowVersion m_contentVersion;
    RowVersion m_foundMediumVersion;
    RowVersion m_foundContentVersion;
    // The running number proposed for the new entry; 0 for none.
    int m_proposedSeqNumber = 0;
};

// Undoes everything the editing session wrote (rollback retaining).
void DiscardSession(TDM1 &dm);
