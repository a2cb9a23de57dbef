#pragma once

#include "database/records/EntryRecords.h"
#include "database/records/LookupStore.h"
#include "database/records/PersonStore.h"
#include "online/IMDBMovieClassUnit.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class FbConnection;
struct PrimarySourceValues;

// Writes downloaded titles into the open collection: the medium with its pictures, the movie, the
// lookup rows it needs, persons matched by IMDb number and every detail row. A title is written in
// the connection's one transaction and ends with commit-retaining, or rollback-retaining when a
// step that cannot be skipped fails, so a failed download leaves no half entry and the caller's
// browsing state survives. No message is shown from here.
//
// Several programs may store into one collection on a server at once. Keys and the medium's
// running number are chosen inside the storing transaction, after it has locked the collection's
// DB_INFO row: stores of other clients wait their turn. When another writer holds the lock or took a
// key first, the title is rolled back and tried again with keys read afresh, up to StoreAttempts
// times with growing pauses; then LastError says so.
class TIMDBDatabaseModule
{
public:
    // The module writes through the given connection, the data module's main connection in the
    // program.
    explicit TIMDBDatabaseModule(FbConnection &connection)
        : FConnection(connection)
    {}
    TIMDBDatabaseModule(const TIMDBDatabaseModule &) = delete;
    TIMDBDatabaseModule &operator=(const TIMDBDatabaseModule &) = delete;

    // The connection the module writes through, for a loop that must end when it changes.
    FbConnection &targetConnection() const { return FConnection; }

    // The number every failed look-up or insert gives.
    static constexpr int NotFound = -999999;
    // How often a title meets another writer before it is given up.
    static constexpr int StoreAttempts = 9;

    // Waits a little longer after every attempt that met another writer.
    static void pauseBeforeAttempt(int attempt);

    // Set by the caller when titles go to the wish list instead of the collection.
    bool WantedMode = false;
    // Why the last title was not stored (the engine's message); empty after a stored one.
    QString LastError;
    // What to tell the user about the titles stored: a queued running number another user took
    // meanwhile, and the number the medium was stored under instead. The caller empties it.
    QStringList Notices;
    // Set by a caller that runs the module inside a unit of its own (UnitOfWork.h), as the automatic
    // update does for each movie: the module's writes then go into a savepoint of that unit and are
    // committed with it, and a conflict with another writer fails at once, for the caller to handle.
    // Unset, each title (and each season, each set of pictures) is a unit that commits by itself.
    bool CallerOwnsUnit = false;
    // Set by an import that stores what a file describes: texts are kept as given (no translation)
    // and no person's picture is fetched, so nothing goes online.
    bool StayOffline = false;
    // Set by an import that knows the user's own data of the title (own rating, watched, location...):
    // fill those fields of the movie's and the medium's rows and add their columns, so that the
    // inserts write them with the rest instead of updates after them.
    std::function<void(MovieRecord &movie, QStringList &columns)> ownMovieData;
    std::function<void(MediaRecord &media, QStringList &columns)> ownMediaData;
    // Asked just before a title is committed: true when the user stopped meanwhile, which takes the
    // whole title back as a failure. None: never stopped.
    std::function<bool()> stopRequested;

    // Stores a whole downloaded title (medium, movie and all its details), deletes its cover file
    // and commits. Returns the new movie number, or NotFound when nothing was stored because a step
    // that cannot be skipped failed (everything it wrote is rolled back). A running number that
    // another medium has taken since the title was queued becomes the next free one (AMovie's
    // SeqNumber then holds it).
    int InsertMovie(TIMDBMovie &AMovie, int AMediaTypeId, int ARegionCode);
    // The medium of the title InsertMovie stored last; NotFound when it stored none.
    int StoredMediaId = NotFound;
    // The MEDIA and MEDIA_GFX rows with the cover (full size and reduced); does not commit.
    // Returns the new media number or NotFound.
    int InsertMedia(TIMDBMovie &AMovie, int AMediaTypeId, int ARegionCode);
    // A wish-list entry with its cover; commits, or rolls back on an error. False on an error.
    bool AddMovieToWantList(TIMDBMovie &AMovie);

    // Persons are matched by IMDb id only; a missing one is created.
    int GetPersonId(const TIMDBPerson &APerson);
    // As GetPersonId, and whether the stored person already has a picture. False when the person
    // could neither be found nor created (PersonId is then NotFound).
    bool GetPersonId2(const TIMDBPerson &APerson, int &PersonId, bool &GotPicture);
    // The number of the person with that IMDb id, or NotFound.
    int GetPersonId(const QString &AIMDBID);
    // Inserts the person (with its IMDb number, the movie database's number, or both); the new
    // number, or NotFound.
    int InsertPerson(const TIMDBPerson &APerson);
    // A person a title names, found or made as storing a title does (by the movie database's
    // number, the IMDb number or the name); created tells whether it was made now. NotFound when it
    // could be neither.
    int PersonOfTitle(const TIMDBPerson &APerson, bool *created = nullptr);

    // The key of a lookup name a title gives, cut to what a download keeps, found without regard to
    // case and made (each word capitalised) when missing; an empty name is a name like any other.
    // NotFound when it could not be written. A conflict with another writer is thrown on.
    int TitleLookup(Lookup lookup, const QString &name);

    // Link rows; each returns false when its statement failed or was skipped by its guard.
    bool GenreIsLinkedToMovie(int AMovieId, int AGenreId);
    bool AddGenreToMovie(int AMovieId, int AGenreId);
    bool KeywordIsLinkedToMovie(int AMovieId, int AKeywordId);
    bool AddKeywordToMovie(int AMovieId, int AKeywordId);
    bool AddFilmingLocationToMovie(int AMovieId, int AAutoIndex, const QString &AFilmingLocation);
    bool AddAwardsToMovie(int AMovieID, const TIMDBAward &MovieAward);
    bool AddAwardRecipientToMovie(int AMovieID, int AAuotIndex, int APersonId, const QString &APersonNote);
    bool AddTechnicalDataToMovie(int AMovieID, int TechnicalDataId, const TIMDBTechData &TechnicalData);
    bool AddSoundtrackToMovie(int AMovieID, const TIMDBSoundtrack &Soundtrack);
    bool ActorIsLinkedToMovieAndRole(int AMovieId, int APersonId, const QString &ACharacterName);
    bool AddActorToMovie(int AMovieId, int APersonId, int AListIndex, const QString &ACharacterName, bool ALeadRole);
    bool PersonIsLinkedToMovieAndRole(int AMovieId, int APersonId, int ARoleId);
    bool AddPersonRoleToMovie(int AMovieId, int APersonId, int ARoleId, int AListIndex);

    // The next cast (ARoleId 0) or crew (ARoleId > 0) list index of a movie; 1 when none.
    int GetNewCastCrewListIndex(int ARoleId, int AMovieId);
    int GetNewMovieListIndex() const { return 1; }

    // Fills the list with the media types ordered by name. Throws std::invalid_argument for a null
    // list.
    void GetAllMediaTypes(QList<TMediaType> *AMediaTypeCollection);
    bool IdExistsInTable(const QString &ATablename, const QString &AIDFieldName, int AId);
    bool MovieTitleExist(const QString &AMovieTitle);

    // The text through the online translation service when "TranslateTexts" is on and the program
    // language has a target; otherwise (or when the service gives nothing) unchanged.
    QString TranslateText(const QString &AText);

    // Reads the episodes of a series season from its page into TVSERIES and commits. True when at
    // least one episode was stored.
    bool StoreSeasonEpisodes(const QString &AIMDBID, const QString &ASeriesName, int ASeason, bool AOnlyMissing,
                             int AEpisodeLength, int AMovieId);
    // The same with the episodes a source gave with the title (the movie database's season).
    bool StoreSeasonEpisodes(const QList<TSeasonEpisode> &AEpisodes, const QString &ASeriesName, int ASeason,
                             int AEpisodeLength, int AMovieId);
    // Stores episodes into TVSERIES and commits: each under its own number (its place in the list
    // when it has none), with its own running time or AEpisodeLength (the movie's when 0); with
    // AOnlyMissing, numbers the movie has already are left. Sets the movie's running time to the
    // season's total. True when at least one episode was stored.
    bool StoreEpisodes(const QList<TSeasonEpisode> &AEpisodes, bool AOnlyMissing, int AEpisodeLength, int AMovieId);

    // --- QuickAdd and the critics' rating (QuickAddStore.cpp; sources in QuickAddSources.h) ---
    // The primary source: the open movie data service's basic data of a title written as a medium
    // and its movie, with genres and the front cover, in one transaction (commit-retaining). AMovieId
    // NotFound makes a new entry numbered ASeqNumber (the next free number when it is 0 or taken);
    // any other number updates that movie and the title and media type of its medium. Returns the
    // movie number, or NotFound with the reason in LastError: no key for the service, no answer, an
    // answer without the service's markers, or a failed write (rolled back).
    int ReadPrimarySource(const QString &AIMDBID, int ASeason, const QString &ASeriesName, int ARegionCode,
                          int AMediaTypeId, int AMovieId = NotFound, int ASeqNumber = 0);
    // The secondary source: tagline, trivia, five cast members with their pictures and the main crew
    // from the title page, then a season's missing episodes; members already linked are not added
    // again. One transaction, committed (retaining); pictures follow the commit. False when the
    // title page could not be fetched (silently) or the write failed (rolled back).
    bool ReadSecondarySource(const QString &AIMDBID, int AMovieId);
    // The critics' rating from the ratings site: a whole number from 1 to 100 is written to
    // MOVIE.ROTTEN_RATING (true), written as a unit of its own (see CallerOwnsUnit); anything else,
    // or no answer, changes nothing (false).
    bool StoreCriticsRating(const QString &AIMDBID, int AMovieId);

    // The maximum of the column plus 1 (1 for an empty table); 0 when the query fails. Throws
    // KeyRangeError (RecordHelpers.h) when the next key would collide with an existing one: beyond
    // 16,777,216 for the float keys of MEDIA, MOVIE, PERSON, WANTLIST and TECHNICALDATALIST.
    int GetUniqueID(const QString &ATablename, const QString &AIDFieldName);

private:
    // Throws when stopRequested says so, for the title's rollback.
    void throwWhenStopped() const;
    // The connection the module writes through; throws OperationEnded once the long operation it
    // runs in is no longer on the connection it started on, so that a title in progress never goes
    // on in a collection opened under it.
    FbConnection &connection() const;
    // Runs a statement; false (error swallowed) on failure.
    bool tryExec(const QString &sql);
    // Runs work as one unit, all or nothing: committed (CommitOrUndo), or inside the caller's unit
    // (CallerOwnsUnit). False with the engine's message in *error; *conflict tells whether another
    // writer was in the way.
    bool runUnit(const std::function<void()> &work, QString *error, bool *conflict);
    // Runs attempt as one unit under the storing lock; undoes it and tries again after a conflict
    // with another writer. False with LastError when it gave up.
    bool storeInAttempts(const std::function<void()> &attempt);
    void lockForStoring();
    // The queued running number, or the next free one when a medium has it by now.
    int freeSeqNumber(int queued);
    // InsertMedia's rows; throws on failure.
    int insertMediaRows(TIMDBMovie &AMovie, int AMediaTypeId, int ARegionCode);
    // Runs a statement; throws FbError on failure.
    void exec(const QString &sql);
    // The first column of the first row as an integer, or NotFound when there is none or on error.
    int scalarInt(const QString &sql, const QVariantMap &params = {});
    bool hasRow(const QString &sql, const QVariantMap &params = {});
    // Runs a write of a store that takes a new key and returns it; NotFound (error swallowed) on
    // failure, except that a conflict with another writer is thrown on, so that the whole title is
    // tried again.
    int writeWithOwnKey(const std::function<int(FbConnection &)> &write);
    // Runs a write of a store; false (error swallowed) on failure, as every link row of a title.
    bool tryWrite(const std::function<void(FbConnection &)> &write);
    // The link rows of a movie known not to have them yet.
    bool linkGenre(int movieId, int genreId);
    bool linkKeyword(int movieId, int keywordId);
    bool addCastCrewRow(int movieId, int personId, int roleId, int listIndex, const QString &characterName,
                        bool leadRole);
    // The person of the IMDb number a title gives; none without a number or on a failed read.
    std::optional<FoundPerson> personByImdb(const TIMDBPerson &person);
    // Inserts the person; NotFound on failure, a conflict with another writer thrown on.
    int insertPersonRow(const PersonRecord &person);
    void storeMovieDetails(TIMDBMovie &movie, int movieId);
    void storeCast(const TIMDBMovie &movie, int movieId);
    void storeCrew(const TIMDBMovie &movie, int movieId);
    void storeAwards(const TIMDBMovie &movie, int movieId);
    // Notes a person's picture to download once the title is committed: the storing lock is not
    // held while pictures come in.
    void storePersonPicture(int personId, const QString &address);
    // A person named by a title: by the movie database's number, then by IMDb number, else by name;
    // made when none is found. A person found otherwise keeps the movie database's number it came with.
    bool personOfTitle(const TIMDBPerson &person, int &personId, bool &gotPicture);
    bool personByTmdbId(const TIMDBPerson &person, int &personId, bool &gotPicture);
    // Gives the movie its series name and season as one unit; false (undone) on an error.
    bool nameSeason(const QString &seriesName, int season, int movieId);
    // The role of a crew member: its number, or for a job named by the source the role of that name.
    int crewRoleId(const TIMDBRole &role);
    // Downloads the noted pictures together and stores them in one transaction; a picture that
    // fails is left out, a stop leaves them all out (the title stays as it was committed).
    void storePendingPictures();
    bool storeCover(const TIMDBMovie &movie, int mediaId);
    // The primary source's movie row, new or updated.
    void writePrimaryMovie(const PrimarySourceValues &values, int movieId, int mediaId, bool isNew,
                           const QString &imdbId, int season, const QString &seriesName);
    // The secondary source's cast: a member linked with role 0 already is left as it is.
    void storeQuickCast(const TIMDBMovie &movie, int movieId);
    void deleteCoverFile(const TIMDBMovie &movie);

    FbConnection &FConnection;
    QList<QPair<int, QString>> m_pendingPictures; // person, address
    // The notice of the title being stored; it joins Notices when the title is committed.
    QString m_pendingNotice;
};

// Locks the collection's DB_INFO row, the lock every client takes before it chooses keys and
// running numbers; the commit or the rollback releases it.
void LockForStoring(FbConnection &db);
// The same, waiting while another client holds the lock: tries again after a pause, up to
// StoreAttempts times, then throws the conflict. A failed attempt leaves nothing behind, so the
// transaction's other work stays as it is. The wait is a long operation: a stop throws
// OperationEnded.
void WaitForStoringLock(FbConnection &db);
// Runs attempt in a savepoint of the connection's transaction. After a conflict with another writer
// it undoes the attempt and tries again after a pause, up to StoreAttempts times, then throws the
// conflict; other errors undo the attempt and are thrown at once. What the transaction held before
// stays either way. attempt does not commit.
void RunInAttempts(FbConnection &db, const std::function<void()> &attempt);
