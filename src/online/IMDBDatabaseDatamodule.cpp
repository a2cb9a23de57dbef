/*
 * Writes titles downloaded from the movie sites into the collection. It stores a MEDIA and a MOVIE
 * row, the lookup names they refer to, link rows for genres, keywords, cast, crew, awards,
 * technical data and soundtrack, persons with their pictures, wish-list entries and season
 * episodes. A whole title is stored through storeInAttempts. That takes the DB_INFO row lock
 * before any key is chosen, runs the work as one unit (a savepoint when the caller owns the
 * transaction), and pauses and tries again when another writer conflicts. Inside an attempt most
 * single writes swallow engine errors and go on, while conflicts are rethrown so the attempt
 * restarts with fresh keys. Person pictures and the seq-number notice are gathered during an
 * attempt and handed on only after the unit succeeds, and every statement takes its connection
 * through connection() and pumps events afterwards.
 */
#include "online/IMDBDatabaseDatamodule.h"

#include "core/GlobalFunctions.h"
#include "core/LongOperation.h"
#include "core/OptionTable.h"
#include "core/TextNumbers.h"
#include "database/ChangeNotices.h"
#include "database/FbConnection.h"
#include "database/FbError.h"
#include "database/FbQuery.h"
#include "database/ImageStore.h"
#include "database/RecordHelpers.h"
#include "database/SortTitles.h"
#include "database/UnitOfWork.h"
#include "database/records/DetailStores.h"
#include "database/records/LookupStore.h"
#include "database/records/MediaStore.h"
#include "database/records/MovieStore.h"
#include "online/IMDBConstantsUnit.h"
#include "online/IMDBHelperClassUnit.h"
#include "online/TitleSite.h"
#include "online/TranslationService.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace {

// Alias of the module's marker for no key or no row, so the helpers in this namespace can use it
// unqualified.
constexpr int NotFound = TIMDBDatabaseModule::NotFound;

// The empty date written as text: each new episode gets it as its last-watched date, and a first
// episode whose air date equals it does not set the movie's production year.
const QString zeroDateText = QStringLiteral("1899-12-30");

// Keeps the download window painting between statements; a stop or a closed collection gives
// up the title in progress here.
void pumpMessages()
{
    LongOperation::checkpoint();
}

// The sources' fetch, keeping the download window painting after each page.
PageFetcher pumpingFetcher()
{
    // The translation service and the title site only see a PageFetcher, so wrapping FetchPage
    // here is how they pump events between pages.
    return [](const QString &address) {
        const QString page = FetchPage(address);
        pumpMessages();
        return page;
    };
}

// An IMDb id ("tt0100001", "nm1000001", "0100001") as its number; -1 when it holds no digits.
qint64 imdbNumber(const QString &id)
{
    bool ok = false;
    // DigitsOnly drops the prefix, so "tt0100001" gives "0100001" and then 100001; with no digits
    // the text is empty, toLongLong fails and the result is -1, which callers read as no id.
    const qint64 number = DigitsOnly(id).toLongLong(&ok);
    return ok ? number : -1;
}

// A "YYYY-MM-DD" text as a date; anything else is the empty date, so a missing or garbled date
// never makes the engine refuse the row.
QDate dateOrZero(const QString &text)
{
    // Only the exact pattern after trimming parses: " 2001-07-15 " gives that date, while
    // "15/07/2001" or "2001" is invalid and becomes the date of ZeroDateTime().
    const QDate date = QDate::fromString(TrimText(text), QStringLiteral("yyyy-MM-dd"));
    return date.isValid() ? date : ZeroDateTime().date();
}

// The rating as a number; 0 when the page gave none.
double ratingValue(const QString &rating)
{
    QString text = TrimText(rating);
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : 0;
}

// One column of a movie that the storing goes on without: a failure leaves it as it was.
bool tryUpdateMovie(FbConnection &db, double movieId, const QString &column,
                    const std::function<void(MovieRecord &)> &fill)
{
    MovieRecord movie;
    movie.FMovie_ID = movieId;
    // Only the field the caller fills matters: updateColumns writes just the one named column, so
    // the record's other, default fields never reach the movie row.
    fill(movie);
    bool written = true;
    try {
        MovieStore(db).updateColumns(movie, {column});
    } catch (const FbError &) {
        written = false;
    }
    pumpMessages();
    return written;
}

// The MOVIE columns a downloaded title fills; the others stay NULL.
const QStringList &downloadedMovieColumns()
{
    static const QStringList columns = {
        QStringLiteral("IMDBID"),      QStringLiteral("TITLE"),          QStringLiteral("ORIGTITLE"),
        QStringLiteral("TITLESORT"),   QStringLiteral("ORIGTITLESORT"),  QStringLiteral("LISTINDEX"),
        QStringLiteral("MOVIETIME"),   QStringLiteral("COUNTRY_ID"),     QStringLiteral("TAGLINE"),
        QStringLiteral("DISCNO"),      QStringLiteral("PRODUCTIONYEAR"), QStringLiteral("CERTIFICATION_ID"),
        QStringLiteral("PLOT"),        QStringLiteral("PLOTOUTLINE"),    QStringLiteral("TRIVIA"),
        QStringLiteral("IMDBRATING"),  QStringLiteral("CLIPPATH"),       QStringLiteral("ORIGINAL_LANGUAGE_ID"),
        QStringLiteral("THEATERDATE"), QStringLiteral("STUDIO"),         QStringLiteral("BUDGET"),
        QStringLiteral("TMDBID")};
    // A reference to one list built on first use; InsertMovie copies it before ownMovieData may
    // add columns, so the shared list itself stays unchanged.
    return columns;
}

// The columns a title leaves NULL when its source named nothing: an id that is no number, no
// budget, a title of the title site (which has no movie database id).
QStringList absentValues(const MovieRecord &record, const TIMDBMovie &movie)
{
    QStringList nulls;
    // FImdbID is filled from imdbNumber and would hold -1 for an id without digits; naming the
    // column here stores NULL instead.
    if (imdbNumber(movie.Id) < 0)
        nulls << QStringLiteral("IMDBID");
    // A budget of zero or less is stored as NULL rather than as a number.
    if (movie.Budget <= 0)
        nulls << QStringLiteral("BUDGET");
    if (record.FTmdbID.value().isEmpty())
        nulls << QStringLiteral("TMDBID");
    return nulls;
}

// A barcode as typed may hold blanks and dashes between its digits; the column holds 13
// characters, enough for the digits but not always for what was typed.
QString barcodeDigits(const QString &barcode)
{
    // Blanks and dashes go, so "4 006381-333931" becomes "4006381333931", exactly 13 characters;
    // anything longer is cut at 13.
    return LimitText(KeepAlphanumerics(barcode), 13);
}

// The movie database's number of a person; -1 when it has none.
qint64 tmdbPersonNumber(const TIMDBPerson &person)
{
    bool ok = false;
    // The text is trimmed first, so " 287 " gives 287; "0", a negative number or a non-number all
    // give -1.
    const qint64 number = person.TmdbId.trimmed().toLongLong(&ok);
    return ok && number > 0 ? number : -1;
}

// Minutes from a runtime text: "  120 " gives 120, while a text that is not a plain whole number,
// such as "2h", gives 0.
int runtimeMinutes(const QString &runtime)
{
    bool ok = false;
    const int minutes = TrimText(runtime).toInt(&ok);
    return ok ? minutes : 0;
}

// Whether a cast member is among the stars. Both sides are compared as numbers in text form, so
// prefixes and leading zeros do not matter: "nm0000123" and "0000123" both give "123". A person
// without digits is never a lead, and a star without digits turns into "-1" and matches no one.
bool isLeadRole(const QString &personId, const QStringList &leadRoles)
{
    if (imdbNumber(personId) < 0)
        return false;
    const QString number = QString::number(imdbNumber(personId));
    for (const QString &lead : leadRoles) {
        if (QString::number(imdbNumber(lead)) == number)
            return true;
    }
    return false;
}

} // namespace

// --- Statements ---

bool TIMDBDatabaseModule::tryExec(const QString &sql)
{
    // Reports a failed statement as false instead of an engine exception; exec has already pumped
    // events on either path.
    try {
        exec(sql);
        return true;
    } catch (const FbError &) {
        return false;
    }
}

void TIMDBDatabaseModule::exec(const QString &sql)
{
    // Events are pumped on both paths, on failure before the engine error is rethrown, so a stop
    // seen there ends the operation in place of that error.
    try {
        FbQuery::execute(connection(), sql);
    } catch (const FbError &) {
        pumpMessages();
        throw;
    }
    pumpMessages();
}

int TIMDBDatabaseModule::scalarInt(const QString &sql, const QVariantMap &params)
{
    try {
        const QVariant value = FbQuery::scalar(connection(), sql, params);
        pumpMessages();
        // A NULL result, such as MAX over no rows, is NotFound; otherwise the value is rounded
        // rather than cut, so a float value like 41.9999 gives 42, not 41.
        return value.isNull() ? NotFound : static_cast<int>(std::llround(value.toDouble()));
    } catch (const FbError &) {
        // An engine error is also NotFound, so a caller cannot tell a failed query from an empty
        // answer.
        return NotFound;
    }
}

bool TIMDBDatabaseModule::hasRow(const QString &sql, const QVariantMap &params)
{
    try {
        FbQuery query(connection());
        query.setSql(sql);
        query.setParams(params);
        query.open();
        // Only whether a first row exists is read; the row's values are not used.
        const bool found = query.next();
        query.close();
        pumpMessages();
        return found;
    } catch (const FbError &) {
        // A failed query counts as no row, so the Is...Linked guards then let their insert go
        // ahead.
        return false;
    }
}

int TIMDBDatabaseModule::GetUniqueID(const QString &ATablename, const QString &AIDFieldName)
{
    // These keys are float columns: beyond 16,777,216 a new key would read back as an existing one.
    static const QStringList floatKeyed{QStringLiteral("MEDIA"), QStringLiteral("MOVIE"), QStringLiteral("PERSON"),
                                        QStringLiteral("WANTLIST"), QStringLiteral("TECHNICALDATALIST")};
    // The table name is compared in upper case, so "movie" matches MOVIE; float-keyed tables take
    // NextKey, the others NextKeyInt.
    const double key = floatKeyed.contains(ATablename.toUpper()) ? NextKey(connection(), ATablename, AIDFieldName)
                                                                 : NextKeyInt(connection(), ATablename, AIDFieldName);
    // A negative key becomes 0; insertMediaRows, InsertMovie and AddMovieToWantList throw on 0 or
    // less and so fail their unit.
    return key < 0 ? 0 : static_cast<int>(key);
}

FbConnection &TIMDBDatabaseModule::connection() const
{
    // Every statement of this module takes its connection here, so once LongOperation reports the
    // operation is no longer on its connection, the next statement throws OperationEnded instead
    // of running.
    if (!LongOperation::onItsConnection())
        throw OperationEnded();
    return FConnection;
}

void TIMDBDatabaseModule::lockForStoring()
{
    // Goes through connection(), so an ended operation throws before the lock is asked for.
    LockForStoring(connection());
}

void TIMDBDatabaseModule::pauseBeforeAttempt(int attempt)
{
    // Growing pauses with a little chance in them, so two waiting clients do not meet again in step.
    const int milliseconds = std::min(100 << (attempt - 1), 2000) + QRandomGenerator::global()->bounded(100);
    QDeadlineTimer pause(milliseconds);
    // Waiting in 10 ms steps with a pump between them keeps the window live and lets a stop end
    // the pause early.
    while (!pause.hasExpired()) {
        pumpMessages();
        QThread::msleep(10);
    }
}

void LockForStoring(FbConnection &db)
{
    // Every client locks the same row before it chooses keys and running numbers, so two clients
    // storing at once take turns instead of choosing the same ones; the commit or the rollback
    // releases it. A collection without the row is one whose creation never finished.
    FbQuery lock(db);
    lock.setSql(QStringLiteral("select VERSION from DB_INFO with lock"));
    lock.open();
    bool locked = false;
    // Only whether at least one row came back matters; the VERSION value itself is not used.
    while (lock.next())
        locked = true;
    lock.close();
    // An empty DB_INFO fails with CollectionIncomplete naming the database; that error is no
    // conflict, so the retry loops give up at once.
    if (!locked)
        throw FbError(GetTextWithArg(Txt::CollectionIncomplete, db.databaseName()));
}

void WaitForStoringLock(FbConnection &db)
{
    // The pauses let events run: the rest of the program stands still meanwhile, and a stop gives
    // the wait up (OperationEnded).
    LongOperation waiting(SameAttachment(db));
    for (int n = 1;; ++n) {
        try {
            LockForStoring(db);
            return;
        } catch (const FbError &e) {
            // Only a conflict with another writer is waited out; any other error, or a conflict on
            // the last of StoreAttempts tries, goes to the caller.
            if (!e.isConflictWithOtherWriter() || n >= TIMDBDatabaseModule::StoreAttempts)
                throw;
            TIMDBDatabaseModule::pauseBeforeAttempt(n);
        }
    }
}

void RunInAttempts(FbConnection &db, const std::function<void()> &attempt)
{
    for (int n = 1;; ++n) {
        // failure keeps what the attempt threw so it can be rethrown with its own type after
        // RunInSavepoint has undone the savepoint.
        std::exception_ptr failure;
        bool conflict = false;
        QString error;
        // Each attempt is a savepoint: what a failed one wrote goes, the work before it stays.
        const bool done = RunInSavepoint(
            db,
            [&] {
                try {
                    attempt();
                } catch (const FbError &e) {
                    conflict = e.isConflictWithOtherWriter();
                    failure = std::current_exception();
                    throw;
                } catch (...) {
                    failure = std::current_exception();
                    throw;
                }
            },
            &error);
        if (done)
            return;
        // RunInSavepoint failed although the attempt threw nothing: its message is thrown as an
        // engine error, which is never retried.
        if (!failure)
            throw FbError(error);
        // A non-conflict is rethrown at once; a conflict is retried until attempt StoreAttempts,
        // whose failure is rethrown unchanged.
        if (!conflict || n >= TIMDBDatabaseModule::StoreAttempts)
            std::rethrow_exception(failure);
        TIMDBDatabaseModule::pauseBeforeAttempt(n);
    }
}

bool TIMDBDatabaseModule::runUnit(const std::function<void()> &work, QString *error, bool *conflict)
{
    // watched passes the work's exception on unchanged and only notes whether it was a conflict
    // with another writer.
    const auto watched = [&] {
        try {
            work();
        } catch (const FbError &e) {
            if (conflict)
                *conflict = e.isConflictWithOtherWriter();
            throw;
        }
    };
    // Reset first, so the caller's flag never keeps a true from an earlier call when this unit
    // fails for another reason.
    if (conflict)
        *conflict = false;
    try {
        // Inside a caller's transaction the work is a savepoint and the commit stays with the
        // caller; otherwise a transaction is started when none is open, and CommitOrUndo commits
        // on success or rolls back.
        if (CallerOwnsUnit)
            return RunInSavepoint(connection(), watched, error);
        if (!connection().inTransaction())
            connection().startTransaction();
        return CommitOrUndo(connection(), error, [&](FbConnection &) {
            watched();
            return true;
        });
    } catch (const std::exception &e) {
        if (error)
            *error = QString::fromStdString(e.what());
        return false;
    }
}

bool TIMDBDatabaseModule::storeInAttempts(const std::function<void()> &attempt)
{
    // Cleared once per call, so after success LastError is empty and after failure it holds only
    // this call's reason.
    LastError.clear();
    for (int n = 1;; ++n) {
        // Pictures and the seq-number notice queued by a failed attempt belong to writes that were
        // undone, so each attempt starts with none.
        m_pendingPictures.clear();
        m_pendingNotice.clear();
        QString error;
        bool conflict = false;
        if (runUnit(
                [&] {
                    // The lock is taken inside the unit before the attempt chooses any key, so
                    // clients storing at once choose keys one after another; ending the unit frees
                    // it.
                    lockForStoring();
                    attempt();
                },
                &error, &conflict)) {
            // Only after the unit succeeded are its notice published and its pictures stored, so
            // neither refers to undone rows.
            if (!m_pendingNotice.isEmpty())
                Notices << m_pendingNotice;
            storePendingPictures();
            return true;
        }
        // Inside the caller's unit a conflict fails that unit: it is the caller's to try again.
        if (!conflict || CallerOwnsUnit) {
            LastError = error;
            return false;
        }
        if (n >= StoreAttempts) {
            // After StoreAttempts conflicting tries, LastError names the number of attempts and
            // then, on its own line, the last engine message.
            LastError = GetTextWithArg(Txt::StoreConflict, QString::number(n)) + QLatin1Char('\n') + error;
            return false;
        }
        pauseBeforeAttempt(n);
    }
}

void TIMDBDatabaseModule::throwWhenStopped() const
{
    // A runtime_error, not OperationEnded, so runUnit undoes the whole title and storeInAttempts
    // reports a plain failure rather than a conflict to retry.
    if (stopRequested && stopRequested())
        throw std::runtime_error("stopped before the title was complete");
}

// --- Lookup lists ---

namespace {

// The longest name a download keeps in each lookup list it fills.
int downloadNameLimit(Lookup lookup)
{
    // A genre name longer than 30 characters is cut to 30, a country to 50 and so on; a lookup
    // missing from this table uses the list's own name length from FactsOfLookup.
    static const QList<std::pair<Lookup, int>> limits = {
        {Lookup::Genre, 30},    {Lookup::Keyword, 30},       {Lookup::Certification, 20}, {Lookup::Country, 50},
        {Lookup::Language, 50}, {Lookup::TechnicalData, 70}, {Lookup::Role, 60},
    };
    for (const auto &[list, limit] : limits) {
        if (list == lookup)
            return limit;
    }
    return FactsOfLookup(lookup).nameLength;
}

} // namespace

// Names are looked up as they will be stored (cut, without regard to case), so a long name or a
// different case finds its row again instead of adding a double. An empty name is a name like
// any other.
int TIMDBDatabaseModule::TitleLookup(Lookup lookup, const QString &name)
{
    return writeWithOwnKey([&](FbConnection &db) {
        return GetOrCreateLookup(db, lookup, LimitText(name, downloadNameLimit(lookup)), BlankName::Row);
    });
}

int TIMDBDatabaseModule::writeWithOwnKey(const std::function<int(FbConnection &)> &write)
{
    try {
        // write receives the checked connection, so an ended operation throws before anything is
        // written.
        const int key = write(connection());
        pumpMessages();
        return key;
    } catch (const FbError &e) {
        pumpMessages();
        // Another writer took the key first: the whole title is tried again with fresh keys.
        if (e.isConflictWithOtherWriter())
            throw;
        // Any other engine error makes just this value missing: NotFound goes back and the title
        // goes on.
        return NotFound;
    }
}

// --- Link rows ---

bool TIMDBDatabaseModule::tryWrite(const std::function<void(FbConnection &)> &write)
{
    // Engine errors become false, so one link row that cannot be written does not stop the rest;
    // unlike writeWithOwnKey, a conflict is swallowed here too.
    try {
        write(connection());
        pumpMessages();
        return true;
    } catch (const FbError &) {
        pumpMessages();
        return false;
    }
}

bool TIMDBDatabaseModule::GenreIsLinkedToMovie(int AMovieId, int AGenreId)
{
    return hasRow(QStringLiteral("SELECT * FROM GENRE WHERE MOVIE_ID=:MOVIE AND GENRE_ID=:GENRE"),
                  {{QStringLiteral("MOVIE"), AMovieId}, {QStringLiteral("GENRE"), AGenreId}});
}

bool TIMDBDatabaseModule::AddGenreToMovie(int AMovieId, int AGenreId)
{
    // A pair already linked gives false without writing, as does a failed insert; true means a new
    // row.
    if (GenreIsLinkedToMovie(AMovieId, AGenreId))
        return false;
    return linkGenre(AMovieId, AGenreId);
}

// Inserts without the check; storeMovieDetails uses it for a new movie, where its own set already
// keeps each genre to one link.
bool TIMDBDatabaseModule::linkGenre(int movieId, int genreId)
{
    return tryWrite([&](FbConnection &db) {
        InsertDetailRow(db, DetailList::Genres, {{"MOVIE_ID", movieId}, {"GENRE_ID", genreId}});
    });
}

bool TIMDBDatabaseModule::KeywordIsLinkedToMovie(int AMovieId, int AKeywordId)
{
    return hasRow(QStringLiteral("SELECT * FROM KEYWORD WHERE MOVIE_ID=:MOVIE AND KEYWORD_ID=:KEYWORD"),
                  {{QStringLiteral("MOVIE"), AMovieId}, {QStringLiteral("KEYWORD"), AKeywordId}});
}

bool TIMDBDatabaseModule::AddKeywordToMovie(int AMovieId, int AKeywordId)
{
    // The check runs before the insert; storeMovieDetails skips it for a new movie and calls
    // linkKeyword directly.
    if (KeywordIsLinkedToMovie(AMovieId, AKeywordId))
        return false;
    return linkKeyword(AMovieId, AKeywordId);
}

bool TIMDBDatabaseModule::linkKeyword(int movieId, int keywordId)
{
    return tryWrite([&](FbConnection &db) {
        InsertDetailRow(db, DetailList::Keywords, {{"MOVIE_ID", movieId}, {"KEYWORD_ID", keywordId}});
    });
}

bool TIMDBDatabaseModule::AddFilmingLocationToMovie(int AMovieId, int AAutoIndex, const QString &AFilmingLocation)
{
    return tryWrite([&](FbConnection &db) {
        // The location name is cut to 150 characters; AAutoIndex is the key the caller chose, a
        // fresh FILMINGLOCATION key per location in storeMovieDetails.
        InsertDetailRow(
            db, DetailList::FilmingLocations,
            {{"MOVIE_ID", AMovieId}, {"AUTOINDEX", AAutoIndex}, {"NAME", LimitText(AFilmingLocation, 150)}});
    });
}

bool TIMDBDatabaseModule::AddAwardsToMovie(int AMovieID, const TIMDBAward &MovieAward)
{
    return tryWrite([&](FbConnection &db) {
        // The award's own Id becomes AUTOINDEX; storeAwards passes the same Id for each recipient,
        // which ties the recipients to this award.
        InsertDetailRow(db, DetailList::Awards,
                        {{"MOVIE_ID", AMovieID},
                         {"AUTOINDEX", MovieAward.Id},
                         {"ORGANIZATION", MovieAward.Organization()},
                         {"NAME", MovieAward.AwardName()},
                         {"AWARDYEAR", MovieAward.AwardYear()},
                         {"CATEGORY", MovieAward.Category()},
                         {"NOTE", MovieAward.Note()},
                         {"RESULT", MovieAward.AwardResult()}});
    });
}

bool TIMDBDatabaseModule::AddAwardRecipientToMovie(int AMovieID, int AAuotIndex, int APersonId,
                                                   const QString &APersonNote)
{
    return tryWrite([&](FbConnection &db) {
        // The person's note is cut to 50 characters.
        InsertDetailRow(db, DetailList::AwardRecipients,
                        {{"MOVIE_ID", AMovieID},
                         {"AUTOINDEX", AAuotIndex},
                         {"PERSON_ID", APersonId},
                         {"NOTE", LimitText(APersonNote, 50)}});
    });
}

bool TIMDBDatabaseModule::AddTechnicalDataToMovie(int AMovieID, int TechnicalDataId, const TIMDBTechData &TechnicalData)
{
    return tryWrite([&](FbConnection &db) {
        // TECHNICALDATA_ID points at the lookup row of the label, DATAVALUE holds the value
        // itself, and AUTOINDEX comes from the item's Id.
        InsertDetailRow(db, DetailList::TechnicalData,
                        {{"MOVIE_ID", AMovieID},
                         {"AUTOINDEX", TechnicalData.Id},
                         {"TECHNICALDATA_ID", TechnicalDataId},
                         {"DATAVALUE", TechnicalData.DataValue()}});
    });
}

bool TIMDBDatabaseModule::AddSoundtrackToMovie(int AMovieID, const TIMDBSoundtrack &Soundtrack)
{
    return tryWrite([&](FbConnection &db) {
        InsertDetailRow(db, DetailList::Soundtrack,
                        {{"MOVIE_ID", AMovieID},
                         {"AUTOINDEX", Soundtrack.Id},
                         {"TITLE", Soundtrack.Title()},
                         {"PERFORMER", Soundtrack.Performer()}});
    });
}

bool TIMDBDatabaseModule::ActorIsLinkedToMovieAndRole(int AMovieId, int APersonId, const QString &ACharacterName)
{
    // The character name is part of the match, so one actor playing two characters gets two rows,
    // while the same actor and character again is refused.
    return hasRow(QStringLiteral("SELECT MOVIE_ID, PERSON_ID FROM CASTCREW WHERE MOVIE_ID=:MOVIE AND PERSON_ID=:PERSON "
                                 "AND CHARACTERNAME=:NAME"),
                  {{QStringLiteral("MOVIE"), AMovieId},
                   {QStringLiteral("PERSON"), APersonId},
                   {QStringLiteral("NAME"), ACharacterName}});
}

bool TIMDBDatabaseModule::addCastCrewRow(int movieId, int personId, int roleId, int listIndex,
                                         const QString &characterName, bool leadRole)
{
    return tryWrite([&](FbConnection &db) {
        // An empty text, not NULL: the link guards compare the character name.
        InsertDetailRow(db, DetailList::CastCrew,
                        {{"MOVIE_ID", movieId},
                         {"PERSON_ID", personId},
                         {"ROLE_ID", roleId},
                         {"LISTINDEX", listIndex},
                         {"CHARACTERNAME", characterName.isNull() ? QStringLiteral("") : characterName},
                         {"LEADROLE", leadRole ? 1 : 0}});
    });
}

bool TIMDBDatabaseModule::AddActorToMovie(int AMovieId, int APersonId, int AListIndex, const QString &ACharacterName,
                                          bool ALeadRole)
{
    if (ActorIsLinkedToMovieAndRole(AMovieId, APersonId, ACharacterName))
        return false;
    // Role 0 marks an actor; GetNewCastCrewListIndex numbers role 0 apart from all crew roles.
    return addCastCrewRow(AMovieId, APersonId, 0, AListIndex, ACharacterName, ALeadRole);
}

bool TIMDBDatabaseModule::PersonIsLinkedToMovieAndRole(int AMovieId, int APersonId, int ARoleId)
{
    // CHARACTERNAME='' matches the empty text addCastCrewRow writes for crew rows, which a NULL
    // would not.
    return hasRow(QStringLiteral("SELECT * FROM CASTCREW WHERE MOVIE_ID=:MOVIE AND PERSON_ID=:PERSON AND ROLE_ID=:ROLE "
                                 "AND CHARACTERNAME=''"),
                  {{QStringLiteral("MOVIE"), AMovieId},
                   {QStringLiteral("PERSON"), APersonId},
                   {QStringLiteral("ROLE"), ARoleId}});
}

bool TIMDBDatabaseModule::AddPersonRoleToMovie(int AMovieId, int APersonId, int ARoleId, int AListIndex)
{
    if (PersonIsLinkedToMovieAndRole(AMovieId, APersonId, ARoleId))
        return false;
    // A null name, which addCastCrewRow turns into the empty text this check looks for.
    return addCastCrewRow(AMovieId, APersonId, ARoleId, AListIndex, QString(), false);
}

int TIMDBDatabaseModule::GetNewCastCrewListIndex(int ARoleId, int AMovieId)
{
    // Actors (role 0) and crew (any role above 0) are numbered separately: a movie whose actors go
    // up to 7 gets 8 for the next actor, whatever the crew's numbers.
    const QString sql =
        ARoleId == 0
            ? QStringLiteral(
                  "SELECT MAX(LISTINDEX) as MAX_LISTINDEX_VALUE FROM CASTCREW WHERE ROLE_ID=0 AND MOVIE_ID=:MOVIE;")
            : QStringLiteral(
                  "SELECT MAX(LISTINDEX) as MAX_LISTINDEX_VALUE FROM CASTCREW WHERE ROLE_ID>0 AND MOVIE_ID=:MOVIE;");
    const int maximum = scalarInt(sql, {{QStringLiteral("MOVIE"), AMovieId}});
    // No rows make MAX NULL, which scalarInt turns into NotFound, so the first row gets 1; a
    // failed query also gives 1.
    return maximum == NotFound ? 1 : maximum + 1;
}

// --- Persons ---

std::optional<FoundPerson> TIMDBDatabaseModule::personByImdb(const TIMDBPerson &person)
{
    // Without digits in the id nothing is looked up.
    const qint64 number = imdbNumber(person.Id);
    if (number < 0)
        return std::nullopt;
    try {
        const std::optional<FoundPerson> found = FindPerson(connection(), PersonMatch::ImdbNumber, number);
        pumpMessages();
        return found;
    } catch (const FbError &) {
        // A failed lookup counts as not found, so the caller may go on to create the person.
        return std::nullopt;
    }
}

bool TIMDBDatabaseModule::GetPersonId2(const TIMDBPerson &APerson, int &PersonId, bool &GotPicture)
{
    const std::optional<FoundPerson> found = personByImdb(APerson);
    // A person not found by IMDb number is created, and a newly created one never has a picture
    // yet.
    PersonId = found ? static_cast<int>(found->personId) : InsertPerson(APerson);
    GotPicture = found && found->hasPicture;
    // False when neither finding nor creating gave a key, e.g. an id without digits and no movie
    // database number.
    return PersonId != NotFound;
}

bool TIMDBDatabaseModule::personOfTitle(const TIMDBPerson &person, int &personId, bool &gotPicture)
{
    personId = NotFound;
    gotPicture = false;
    // Matching goes by movie database number, then IMDb number, then name; the first hit wins.
    const qint64 tmdb = tmdbPersonNumber(person);
    // The person met again through the movie database keeps its number there too.
    const auto keepTmdbNumber = [&](const FoundPerson &found) {
        personId = static_cast<int>(found.personId);
        gotPicture = found.hasPicture;
        if (tmdb > 0 && !found.hasTmdbId)
            tryWrite([&](FbConnection &db) { UpdatePerson(db, found.personId, {.tmdbId = tmdb}); });
        return true;
    };
    // A hit by movie database number is taken as it is; its IMDb number is neither checked nor
    // added.
    if (tmdb > 0) {
        const std::optional<FoundPerson> found = FindPerson(connection(), PersonMatch::TmdbNumber, tmdb);
        pumpMessages();
        if (found) {
            personId = static_cast<int>(found->personId);
            gotPicture = found->hasPicture;
            return true;
        }
    }
    // With a readable IMDb id the person is found by it or created with it; the name is not
    // consulted.
    if (imdbNumber(person.Id) >= 0) {
        if (const std::optional<FoundPerson> found = personByImdb(person))
            return keepTmdbNumber(*found);
        personId = InsertPerson(person);
        return personId != NotFound;
    }
    // Without a readable id a person is matched by name, as manual entry does, and created with
    // the name alone when no person has it: nobody named on the page is dropped.
    const QString trimmed = TrimText(person.Name);
    if (trimmed.isEmpty())
        return false;
    // Of several persons of that name, the one made first: the same one every time. A person the
    // movie database names is one no other number of it has been given to yet.
    const std::optional<FoundPerson> found =
        FindPerson(connection(), tmdb > 0 ? PersonMatch::NameWithoutTmdb : PersonMatch::Name, LimitText(trimmed, 100));
    pumpMessages();
    if (found)
        return keepTmdbNumber(*found);
    // Created through InsertPerson when the movie database names the person, so the new row
    // carries that number; otherwise a row with only the name, cut to 100 characters and passed
    // through CapitalizeWords.
    personId = tmdb > 0 ? InsertPerson(person) : insertPersonRow({.name = CapitalizeWords(LimitText(trimmed, 100))});
    return personId != NotFound;
}

int TIMDBDatabaseModule::PersonOfTitle(const TIMDBPerson &APerson, bool *created)
{
    // The key that would come next, read before anything happens; a person returned at or above it
    // counts as made by this call: with next 500, a returned 500 means created, a returned 37
    // means found.
    const int next = GetUniqueID(QStringLiteral("PERSON"), QStringLiteral("PERSON_ID"));
    int personId = NotFound;
    bool gotPicture = false;
    personOfTitle(APerson, personId, gotPicture);
    if (created)
        *created = personId != NotFound && personId >= next;
    return personId;
}

int TIMDBDatabaseModule::GetPersonId(const TIMDBPerson &APerson)
{
    int personId = NotFound;
    bool gotPicture = false;
    // Looks up and creates by IMDb number only, not by movie database number or name as
    // PersonOfTitle does.
    GetPersonId2(APerson, personId, gotPicture);
    return personId;
}

int TIMDBDatabaseModule::GetPersonId(const QString &AIMDBID)
{
    // Only a lookup: an id without digits, or one no PERSON row has, gives NotFound and nothing is
    // created.
    const qint64 number = imdbNumber(AIMDBID);
    if (number < 0)
        return NotFound;
    return scalarInt(QStringLiteral("SELECT PERSON_ID FROM PERSON WHERE IMDBID=:IMDB"),
                     {{QStringLiteral("IMDB"), number}});
}

int TIMDBDatabaseModule::insertPersonRow(const PersonRecord &person)
{
    // Through writeWithOwnKey: a conflict restarts the title, any other failure gives NotFound.
    return writeWithOwnKey([&](FbConnection &db) { return static_cast<int>(::InsertPerson(db, person)); });
}

int TIMDBDatabaseModule::InsertPerson(const TIMDBPerson &APerson)
{
    // A person without a number could never be matched again: it is not stored.
    const qint64 number = imdbNumber(APerson.Id);
    const qint64 tmdb = tmdbPersonNumber(APerson);
    if (number < 0 && tmdb < 0)
        return NotFound;
    const int key = insertPersonRow({.name = LimitText(APerson.Name, 100),
                                     .imdbId = number < 0 ? QVariant() : QVariant(number),
                                     .tmdbId = tmdb < 0 ? QVariant() : QVariant(tmdb)});
    if (key != NotFound)
        return key;
    // When the insert failed for another reason, a row with this IMDb number may already exist, so
    // its key is looked up; a person with only a movie database number gets NotFound.
    return number >= 0 ? GetPersonId(APerson.Id) : NotFound;
}

void TIMDBDatabaseModule::storePersonPicture(int personId, const QString &address)
{
    // Blank addresses are dropped; the others wait until the title's unit has succeeded.
    if (!address.trimmed().isEmpty())
        m_pendingPictures.append({personId, address});
}

void TIMDBDatabaseModule::storePendingPictures()
{
    // exchange empties the queue first, so a picture is never stored twice even when storing it
    // fails.
    const auto pictures = std::exchange(m_pendingPictures, {});
    // With StayOffline nothing is downloaded and the queued addresses are dropped.
    if (pictures.isEmpty() || StayOffline)
        return;
    // The pictures of one title come in together, several at once, then are stored one by one.
    QList<QPair<QString, QString>> downloads;
    for (qsizetype i = 0; i < pictures.size(); ++i)
        downloads.append({pictures.at(i).second, GetTempFolder() + QStringLiteral("person_%1.jpg").arg(i + 1)});
    QDir().mkpath(GetTempFolder());
    // One flag per download in the same order; a picture that did not arrive is skipped below.
    const QList<bool> arrived = DownloadImageFiles(downloads);
    // One unit for them all: a picture that cannot be stored is left out, a stop leaves them all
    // out. The title is stored; its pictures are not worth failing it for.
    runUnit(
        [&] {
            for (qsizetype i = 0; i < pictures.size(); ++i) {
                if (!arrived.at(i))
                    continue;
                pumpMessages();
                StorePersonPictureFile(connection(), pictures.at(i).first, downloads.at(i).second);
            }
        },
        nullptr, nullptr);
    // Every temp file is removed afterwards, whether stored, refused or never downloaded.
    for (const auto &[address, file] : std::as_const(downloads))
        QFile::remove(file);
}

// --- Media and movies ---

bool TIMDBDatabaseModule::storeCover(const TIMDBMovie &movie, int mediaId)
{
    const QString file = movie.CoverLocalFilename;
    // No local cover file, or one already gone, stores nothing and gives false.
    if (file.isEmpty() || !QFile::exists(file))
        return false;
    // The cover goes into FRONTCOVER_BLOB of the MEDIA row mediaId.
    const bool stored = StoreCoverFile(connection(), file, QStringLiteral("FRONTCOVER_BLOB"), mediaId);
    pumpMessages();
    return stored;
}

void TIMDBDatabaseModule::deleteCoverFile(const TIMDBMovie &movie)
{
    // Called only after the storing has finished, since each attempt of InsertMovie and
    // AddMovieToWantList reads this file again.
    if (!movie.CoverLocalFilename.isEmpty())
        QFile::remove(movie.CoverLocalFilename);
}

int TIMDBDatabaseModule::freeSeqNumber(int queued)
{
    // The number was free when the title was queued; another client may have used it since.
    if (queued <= 0 || !hasRow(QStringLiteral("select first 1 MEDIA_ID from MEDIA where SEQNUMBER = :SEQNUMBER"),
                               {{QStringLiteral("SEQNUMBER"), queued}}))
        return queued;
    // A number of 0 or less means none and is kept, as is a number no MEDIA row holds; only a
    // taken one is replaced.
    const int free = NextFreeSeqNumber(connection(), queued);
    // The notice names the queued and the new number; storeInAttempts publishes it only if the
    // title is stored.
    m_pendingNotice = GetTextWithArgs(Txt::SeqNumberTakenMeanwhile, {QString::number(queued), QString::number(free)});
    return free;
}

int TIMDBDatabaseModule::insertMediaRows(TIMDBMovie &AMovie, int AMediaTypeId, int ARegionCode)
{
    const int mediaId = GetUniqueID(QStringLiteral("MEDIA"), QStringLiteral("MEDIA_ID"));
    // A key of 0 or less throws, failing the unit around it.
    if (mediaId <= 0)
        throw std::runtime_error("no media number");
    // SeqNumber is replaced on the movie itself, so a later attempt checks the number it already
    // moved to.
    AMovie.SeqNumber = freeSeqNumber(AMovie.SeqNumber);
    MediaRecord media;
    media.FMedia_ID = mediaId;
    media.FMediaType_ID = AMediaTypeId;
    media.FTitle = AMovie.Title;
    media.FTitleSort = MakeSortTitle(media.FTitle);
    media.FMediaTime = 0;
    media.FNoOfDiscs = 1;
    media.FSeqNumber = AMovie.SeqNumber;
    media.FRegionCode = ARegionCode;
    media.FUPC = barcodeDigits(AMovie.UPC);
    QStringList columns{QStringLiteral("MEDIATYPE_ID"), QStringLiteral("TITLE"),     QStringLiteral("TITLESORT"),
                        QStringLiteral("MEDIATIME"),    QStringLiteral("NOOFDISCS"), QStringLiteral("SEQNUMBER"),
                        QStringLiteral("REGIONCODE"),   QStringLiteral("UPC")};
    // ownMediaData may change the record and the column list before the insert; only the listed
    // columns are written.
    if (ownMediaData)
        ownMediaData(media, columns);
    MediaStore(connection()).insertColumns(media, columns);
    pumpMessages();
    // Whether the cover was stored is not used; the media row stands either way.
    storeCover(AMovie, mediaId);
    return mediaId;
}

int TIMDBDatabaseModule::InsertMedia(TIMDBMovie &AMovie, int AMediaTypeId, int ARegionCode)
{
    // No storing lock, retry or unit of its own here, unlike InsertMovie.
    try {
        return insertMediaRows(AMovie, AMediaTypeId, ARegionCode);
    } catch (const std::runtime_error &e) {
        // An engine error or a key out of range: the caller reports it.
        LastError = QString::fromStdString(e.what());
        return NotFound;
    }
}

int TIMDBDatabaseModule::InsertMovie(TIMDBMovie &AMovie, int AMediaTypeId, int ARegionCode)
{
    AMovie.CleanTexts();
    // The texts go through the translation service once, before anything is written.
    const QString plotOutline = StoredText(TranslateText(AMovie.PlotOutline), false);
    // An empty plot takes the already translated outline, so nothing is translated twice.
    const QString plot = AMovie.Plot.trimmed().isEmpty() ? plotOutline : StoredText(TranslateText(AMovie.Plot), true);
    const QString trivia = StoredText(TranslateText(AMovie.TriviaText), true);
    // AltTitle defaults to the title, as in AddMovieToWantList.
    if (AMovie.AltTitle.trimmed().isEmpty())
        AMovie.AltTitle = AMovie.Title;
    QString title = AMovie.Title;
    // Without an original title the movie would lose its name.
    if (ReadOptionBool(Option::UseOriginalTitleAsTitle) && !AMovie.OriginalTitle.trimmed().isEmpty())
        title = AMovie.OriginalTitle;
    // Title and original title are cut to 100 characters, and the sort titles are made from the
    // cut texts.
    title = LimitText(title, 100);
    const QString originalTitle = LimitText(AMovie.OriginalTitle, 100);

    // MEDIA goes into the same transaction as the rest, so a failure takes it back too.
    int movieId = NotFound;
    // StoredMediaId is set as soon as the media row exists and put back to NotFound when the title
    // as a whole fails.
    StoredMediaId = NotFound;
    const bool stored = storeInAttempts([&] {
        const int mediaId = insertMediaRows(AMovie, AMediaTypeId, ARegionCode);
        StoredMediaId = mediaId;
        movieId = GetUniqueID(QStringLiteral("MOVIE"), QStringLiteral("MOVIE_ID"));
        if (movieId <= 0)
            throw std::runtime_error("no movie number");
        // These lookups run inside the unit: a row they add is undone with a failed attempt and
        // made again in the next.
        const int countryId = TitleLookup(Lookup::Country, AMovie.Country);
        const int languageId = TitleLookup(Lookup::Language, AMovie.Language);
        const int certificationId = TitleLookup(Lookup::Certification, AMovie.MPAA);

        MovieRecord record;
        record.FMovie_ID = movieId;
        record.FMedia_ID = mediaId;
        // An id without digits gives -1 here, which absentValues turns into NULL.
        record.FImdbID = int(imdbNumber(AMovie.Id));
        record.FTitle = title;
        record.FOrigTitle = originalTitle;
        record.FTitleSort = MakeSortTitle(title);
        record.FOrigTitleSort = MakeSortTitle(originalTitle);
        record.FListIndex = GetNewMovieListIndex();
        record.FMovieTime = runtimeMinutes(AMovie.Runtime);
        record.FCountry_ID = countryId;
        record.FTagline = AMovie.Tagline;
        record.FDiscNo = 1;
        record.FProductionYear = AMovie.Year;
        record.FCertification_ID = certificationId;
        record.FPlot = plot;
        record.FPlotOutline = plotOutline;
        record.FTrivia = trivia;
        record.FImdbRating = ratingValue(AMovie.Rating);
        record.FClipPath = AMovie.Trailer;
        record.FOriginal_Language_ID = languageId;
        // A missing or garbled theatre date is stored as the empty date rather than NULL.
        record.FTheaterDate = dateOrZero(AMovie.TheatreDate);
        record.FStudio.setUpToColumn(AMovie.Studio);
        // Whole units, as the budget has always been stored.
        record.FBudget = std::round(AMovie.Budget);
        record.FTmdbID = AMovie.TmdbId;
        QStringList columns = downloadedMovieColumns();
        if (ownMovieData)
            ownMovieData(record, columns);
        // The chosen columns are written, and those named by absentValues are set to NULL.
        MovieStore(connection()).insertColumns(record, columns, absentValues(record, AMovie));
        pumpMessages();

        // The link rows follow in the same unit; most of their failures are swallowed, but a
        // conflict restarts the whole title.
        storeMovieDetails(AMovie, movieId);
        // Checked after all details, so a stop requested during the title undoes it instead of
        // leaving it half stored.
        throwWhenStopped();
    });
    // The cover file goes whatever the outcome, after the last attempt that could need it.
    deleteCoverFile(AMovie);
    if (!stored)
        StoredMediaId = NotFound;
    return stored ? movieId : NotFound;
}

void TIMDBDatabaseModule::storeMovieDetails(TIMDBMovie &movie, int movieId)
{
    // The movie is new and has no links yet: a genre or keyword named twice is linked once without
    // asking the table.
    QSet<int> linked;
    // A genre whose lookup failed (NotFound) adds no link.
    for (const QString &genre : std::as_const(movie.GenreCollection)) {
        const int genreId = TitleLookup(Lookup::Genre, genre);
        if (genreId == NotFound || linked.contains(genreId))
            continue;
        linked.insert(genreId);
        linkGenre(movieId, genreId);
    }
    // Each filming location gets a fresh AUTOINDEX and is not checked for doubles, so a location
    // named twice is stored twice.
    for (const QString &location : std::as_const(movie.FilmingLocationsCollection))
        AddFilmingLocationToMovie(movieId, GetUniqueID(QStringLiteral("FILMINGLOCATION"), QStringLiteral("AUTOINDEX")),
                                  location);
    linked.clear();
    for (const QString &keyword : std::as_const(movie.KeywordsCollection)) {
        const int keywordId = TitleLookup(Lookup::Keyword, keyword);
        if (keywordId == NotFound || linked.contains(keywordId))
            continue;
        linked.insert(keywordId);
        linkKeyword(movieId, keywordId);
    }
    storeCast(movie, movieId);
    storeCrew(movie, movieId);
    storeAwards(movie, movieId);
    // An item whose label lookup failed is left out.
    for (const TIMDBTechData &item : std::as_const(movie.TechnicalDataCollection)) {
        const int labelId = TitleLookup(Lookup::TechnicalData, item.Data());
        if (labelId != NotFound)
            AddTechnicalDataToMovie(movieId, labelId, item);
    }
    for (const TIMDBSoundtrack &song : std::as_const(movie.SoundtrackCollection))
        AddSoundtrackToMovie(movieId, song);
}

void TIMDBDatabaseModule::storeCast(const TIMDBMovie &movie, int movieId)
{
    if (movie.CastCollection.isEmpty())
        return;
    // The cast takes positions base, base+1, and so on in page order; a member whose person cannot
    // be found or made still uses up its position, leaving a gap.
    const int base = GetNewCastCrewListIndex(0, movieId);
    // Pictures are queued for positions 0 up to and including this setting (10 by default, so
    // eleven members), and only for persons without one.
    const int maxPictures =
        ReadSettingInteger(QStringLiteral("MaxCastImgToDownload"), QStringLiteral("Movie Query"), 10);
    for (int p = 0; p < movie.CastCollection.size(); ++p) {
        const TIMDBMovieCast &member = movie.CastCollection.at(p);
        int personId = NotFound;
        bool gotPicture = false;
        if (!personOfTitle(member.MoviePerson, personId, gotPicture))
            continue;
        // The character name is cut to 100 characters; a star is recognised by its IMDb number
        // among CastStarsCollection.
        AddActorToMovie(movieId, personId, base + p, LimitText(member.MovieRole, 100),
                        isLeadRole(member.MoviePerson.Id, movie.CastStarsCollection));
        if (p <= maxPictures && !gotPicture)
            storePersonPicture(personId, member.MoviePerson.ImageUrl);
    }
}

void TIMDBDatabaseModule::storeCrew(const TIMDBMovie &movie, int movieId)
{
    for (const TIMDBMovieCast &member : movie.CreditsCollection) {
        // Crew members without a name are skipped before any person lookup.
        if (member.MoviePerson.Name.trimmed().isEmpty())
            continue;
        int personId = NotFound;
        bool gotPicture = false;
        if (!personOfTitle(member.MoviePerson, personId, gotPicture))
            continue;
        // The role is resolved after the person, so a person can be found or made even when the
        // role then fails and no link is written.
        const int roleId = crewRoleId(member.Role);
        if (roleId == NotFound)
            continue;
        // Each crew row asks for the next index again, so all crew of the movie share one
        // ascending sequence whatever their role.
        AddPersonRoleToMovie(movieId, personId, roleId, GetNewCastCrewListIndex(roleId, movieId));
        if (!gotPicture)
            storePersonPicture(personId, member.MoviePerson.ImageUrl);
    }
}

int TIMDBDatabaseModule::crewRoleId(const TIMDBRole &role)
{
    // A role the source already gives by key is used as it is.
    if (role.Id > 0)
        return role.Id;
    // A job the source names (a writer's "Screenplay"): the role of that name, made when missing.
    if (TrimText(role.Name).isEmpty())
        return NotFound;
    return TitleLookup(Lookup::Role, role.Name);
}

void TIMDBDatabaseModule::storeAwards(const TIMDBMovie &movie, int movieId)
{
    for (const TIMDBAward &award : movie.AwardsCollection) {
        // The award row is written first; its recipients then refer to it by award.Id.
        AddAwardsToMovie(movieId, award);
        for (const TIMDBAwardRecipient &recipient : award.Recipients) {
            // A nameless recipient is skipped; one whose person cannot be resolved adds no
            // recipient row, but the award stays.
            if (recipient.AwardPerson.Name.trimmed().isEmpty())
                continue;
            int personId = NotFound;
            bool gotPicture = false;
            if (personOfTitle(recipient.AwardPerson, personId, gotPicture))
                AddAwardRecipientToMovie(movieId, award.Id, personId, recipient.Note());
        }
    }
}

bool TIMDBDatabaseModule::AddMovieToWantList(TIMDBMovie &AMovie)
{
    AMovie.CleanTexts();
    if (AMovie.AltTitle.trimmed().isEmpty())
        AMovie.AltTitle = AMovie.Title;
    // The whole entry, its change announcement and its cover go into one unit, retried on conflict
    // like a title.
    const bool stored = storeInAttempts([&] {
        const int key = GetUniqueID(QStringLiteral("WANTLIST"), QStringLiteral("AUTOINDEX"));
        if (key <= 0)
            throw std::runtime_error("no wish-list number");
        FbQuery insert(connection());
        insert.setSql(QStringLiteral(
            "insert into WANTLIST (AUTOINDEX, TITLE, IMDBID, MEDIATYPE_ID, SERIESNAME, SEASON, PRIORITY, RELEASEDATE, "
            "CLIPPATH, THEATREDATE, DATE_ADDED, DATE_MODIFIED)  values (:AUTOINDEX, :TITLE, :IMDBID, :MEDIATYPE_ID, "
            ":SERIESNAME, :SEASON, :PRIORITY, :RELEASEDATE, :CLIPPATH, :THEATREDATE, CURRENT_DATE, CURRENT_DATE)"));
        // An id without digits is stored as NULL.
        const qint64 imdbId = imdbNumber(AMovie.Id);
        insert.setParam(QStringLiteral("AUTOINDEX"), key);
        // TITLE is cut to 150 characters, SERIESNAME to 75 and CLIPPATH to 255; DATE_ADDED and
        // DATE_MODIFIED are set by the engine to the current date.
        insert.setParam(QStringLiteral("TITLE"), LimitText(AMovie.AltTitle, 150));
        insert.setParam(QStringLiteral("IMDBID"), imdbId < 0 ? QVariant() : QVariant(imdbId));
        insert.setParam(QStringLiteral("MEDIATYPE_ID"), AMovie.MediaTypeId);
        insert.setParam(QStringLiteral("SERIESNAME"), LimitText(AMovie.SeriesName, 75));
        insert.setParam(QStringLiteral("SEASON"), AMovie.SeriesSeason);
        insert.setParam(QStringLiteral("PRIORITY"), AMovie.WI_Priority);
        insert.setParam(QStringLiteral("RELEASEDATE"), dateOrZero(AMovie.WI_ReleaseDate));
        insert.setParam(QStringLiteral("CLIPPATH"), LimitText(AMovie.Trailer, 255));
        insert.setParam(QStringLiteral("THEATREDATE"), dateOrZero(AMovie.TheatreDate));
        insert.exec();
        AnnounceChange(connection(), ChangeKind::WishList, key);
        pumpMessages();
        // The cover file stays until the outcome is known: another attempt needs it again.
        if (!AMovie.CoverLocalFilename.isEmpty() && QFile::exists(AMovie.CoverLocalFilename))
            StoreImageFile(connection(), QStringLiteral("WANTLIST"), QStringLiteral("AUTOINDEX"),
                           QStringLiteral("FRONTCOVER_BLOB"), false, key, AMovie.CoverLocalFilename);
        // As in InsertMovie, a stop at this point undoes the entry.
        throwWhenStopped();
    });
    deleteCoverFile(AMovie);
    return stored;
}

// --- Questions about the collection ---

void TIMDBDatabaseModule::GetAllMediaTypes(QList<TMediaType> *AMediaTypeCollection)
{
    // A null list is refused with an exception rather than ignored.
    if (!AMediaTypeCollection)
        throw std::invalid_argument("MediatypeCollector is unassigned. Contact support for help.");
    FbQuery query(connection());
    query.setSql(QStringLiteral("SELECT * FROM MEDIATYPE ORDER BY NAME ASC;"));
    query.open();
    // Types are appended in name order to whatever the list already holds; it is not cleared
    // first.
    while (query.next()) {
        TMediaType type;
        type.Id = query.value(QStringLiteral("MEDIATYPE_ID")).toInt();
        type.Name = query.value(QStringLiteral("NAME")).toString();
        type.Description = query.value(QStringLiteral("DESCRIPTION")).toString();
        type.SpecifyLength = query.value(QStringLiteral("SPECIFYLENGTH")).toInt() != 0;
        // The type with key 1 is marked read-only.
        type.IsReadOnly = type.Id == 1;
        AMediaTypeCollection->append(type);
    }
    query.close();
}

bool TIMDBDatabaseModule::IdExistsInTable(const QString &ATablename, const QString &AIDFieldName, int AId)
{
    // Table, column and number are written into the statement's text, not passed as parameters; an
    // error counts as no row.
    return hasRow(QStringLiteral("SELECT %1 FROM %2 WHERE %1=%3").arg(AIDFieldName, ATablename).arg(AId));
}

bool TIMDBDatabaseModule::MovieTitleExist(const QString &AMovieTitle)
{
    // The title is quoted with QuotedStr and must equal a stored TITLE; an error counts as no
    // match.
    return hasRow(QStringLiteral("SELECT TITLE FROM MOVIE WHERE TITLE=%1").arg(QuotedStr(AMovieTitle)));
}

// --- Translation ---

QString TIMDBDatabaseModule::TranslateText(const QString &AText)
{
    // Offline or with translation switched off the text comes back unchanged; otherwise it goes to
    // the language chosen in the options, with events pumped after each page.
    if (StayOffline || !ReadOptionBool(Option::TranslateTexts))
        return AText;
    return TranslationService(Definitions(), pumpingFetcher())
        .Translate(AText, TranslationTarget(ReadOptionString(Option::Language)));
}

// --- Season episodes ---

bool TIMDBDatabaseModule::StoreSeasonEpisodes(const QString &AIMDBID, const QString &ASeriesName, int ASeason,
                                              bool AOnlyMissing, int AEpisodeLength, int AMovieId)
{
    // With AOnlyMissing the movie's series name and season are left as they are; otherwise they
    // are written first, and a failure there returns before any page is fetched.
    if (!AOnlyMissing && !nameSeason(ASeriesName, ASeason, AMovieId))
        return false;
    // The episode list is fetched outside any unit, so no lock is held while pages download.
    const QList<TSeasonEpisode> episodes =
        TitleSite(Definitions(), pumpingFetcher()).FetchSeasonEpisodes(AIMDBID, ASeason);
    return StoreEpisodes(episodes, AOnlyMissing, AEpisodeLength, AMovieId);
}

bool TIMDBDatabaseModule::nameSeason(const QString &seriesName, int season, int movieId)
{
    // A unit of its own, apart from the episodes' unit, so a later failure of the episodes leaves
    // the name and season written.
    return runUnit(
        [&] {
            MovieRecord movie;
            movie.FMovie_ID = movieId;
            movie.FSeriesName.setUpToColumn(seriesName);
            movie.FSeason = season;
            MovieStore(connection()).updateColumns(movie, {QStringLiteral("SERIESNAME"), QStringLiteral("SEASON")});
            pumpMessages();
        },
        nullptr, nullptr);
}

bool TIMDBDatabaseModule::StoreSeasonEpisodes(const QList<TSeasonEpisode> &AEpisodes, const QString &ASeriesName,
                                              int ASeason, int AEpisodeLength, int AMovieId)
{
    // The episodes are stored only after the series name and season were; both must succeed for
    // true.
    return nameSeason(ASeriesName, ASeason, AMovieId) && StoreEpisodes(AEpisodes, false, AEpisodeLength, AMovieId);
}

bool TIMDBDatabaseModule::StoreEpisodes(const QList<TSeasonEpisode> &AEpisodes, bool AOnlyMissing, int AEpisodeLength,
                                        int AMovieId)
{
    // An empty list stores nothing and gives false.
    if (AEpisodes.isEmpty())
        return false;
    const QString movie = QString::number(AMovieId);
    int length = AEpisodeLength;
    // Length 0 takes the movie's MOVIETIME as the default for episodes without a runtime; no movie
    // or a failed query makes it 0.
    if (length == 0) {
        length = scalarInt(QStringLiteral("select MOVIETIME from MOVIE where MOVIE_ID = ") + movie);
        if (length == NotFound)
            length = 0;
    }
    // What a page or an answer held goes in without its control characters.
    QList<TSeasonEpisode> episodes = AEpisodes;
    qint64 total = 0;
    for (TSeasonEpisode &episode : episodes) {
        episode.Name = LimitText(StoredText(episode.Name, false), 100);
        episode.Plot = StoredText(episode.Plot, true);
        // The total is fixed before the attempts: runtimes 45, 0 and 50 with a default of 40 give
        // 135.
        total += episode.Runtime > 0 ? episode.Runtime : length;
    }

    bool stored = false;
    const bool committed = storeInAttempts([&] {
        // Reset on each attempt, since the episodes a failed attempt wrote were undone.
        stored = false;
        for (int i = 0; i < episodes.size(); ++i) {
            const TSeasonEpisode &episode = episodes.at(i);
            // An episode without a number takes its place in the list, counting from 1.
            const QString number = QString::number(episode.Number > 0 ? episode.Number : i + 1);
            if (AOnlyMissing) {
                const QString existing = QStringLiteral("select TVSERIES_ID from TVSERIES where MOVIE_ID = ") + movie +
                                         QStringLiteral(" and EPISODE = ") + number;
                try {
                    FbQuery query(connection());
                    query.setSql(existing);
                    query.open();
                    // An episode already there, or one the check could not answer, is left alone.
                    if (query.next())
                        continue;
                } catch (const FbError &) {
                    continue;
                }
            }
            const int key = NextKeyInt(connection(), QStringLiteral("TVSERIES"), QStringLiteral("TVSERIES_ID"));
            // No key skips this episode, not the season.
            if (key <= 0)
                continue;
            try {
                // The dates go as the texts they are; the engine reads them as dates.
                InsertDetailRow(connection(), DetailList::Episodes,
                                {{"TVSERIES_ID", key},
                                 {"MOVIE_ID", AMovieId},
                                 {"EPISODE", number.toInt()},
                                 {"EPISODENAME", episode.Name},
                                 {"EPISODETIME", episode.Runtime > 0 ? episode.Runtime : length},
                                 {"AIRDATE", episode.AirDate},
                                 {"LASTWATCHEDDATE", zeroDateText},
                                 {"PLOT", episode.Plot}});
            } catch (const FbError &e) {
                pumpMessages();
                // Another writer took the number: the season is tried again with fresh numbers.
                if (e.isConflictWithOtherWriter())
                    throw;
                continue;
            }
            pumpMessages();
            stored = true;
            // Only the first episode in the list, and only when it was stored with a real air
            // date: "2005-09-22" sets the production year to "2005".
            if (i == 0 && episode.AirDate != zeroDateText && episode.AirDate.size() > 3)
                tryUpdateMovie(connection(), AMovieId, QStringLiteral("PRODUCTIONYEAR"),
                               [&](MovieRecord &r) { r.FProductionYear = episode.AirDate.left(4); });
        }
        // Only a run that stored episodes sets the total: a run that adds nothing must not multiply
        // a total that is already one.
        if (stored && total > 0)
            tryUpdateMovie(connection(), AMovieId, QStringLiteral("MOVIETIME"),
                           [&](MovieRecord &r) { r.FMovieTime = total; });
    });
    // True only when the unit committed and at least one episode was new, so with AOnlyMissing and
    // nothing missing it is false.
    return committed && stored;
}
