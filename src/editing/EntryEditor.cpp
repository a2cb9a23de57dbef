/*
 * Loads one medium and, at a time, one of its contents into form structures, and saves the user's
 * input back. The stored record and the form as first shown are both kept, so a field the user
 * left untouched keeps its stored value instead of the value the form rounded or clamped. A save
 * parses the form into records, checks the row versions held since loading, and writes the
 * content, its lists and the medium inside one savepoint; only then is the dialog change ended. A
 * new entry's contents carry MEDIA_ID -1 until the medium gets its key. A change by another client
 * stops the save with a conflict, which acceptFoundVersions or turnIntoNewEntry then resolve.
 */
#include "editing/EntryEditor.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "database/MediaDelete.h"
#include "database/RecordHelpers.h"
#include "database/RowVersion.h"
#include "database/SortTitles.h"
#include "database/UnitOfWork.h"
#include "database/WatchedState.h"
#include "database/records/DetailStores.h"
#include "database/records/LookupStore.h"
#include "database/records/MediaStore.h"
#include "database/records/MovieStore.h"
#include "online/IMDBDatabaseDatamodule.h"

#include <QLocale>
#include <QSet>

namespace {

// --- What the form shows ---

QString shownAmount(double value, int decimals, double below)
{
    // Values under `below` show as an empty field. With below 1 and no decimals, a budget of 0.5
    // shows empty and 1500000 shows in the locale's form, such as "1,500,000".
    return value < below ? QString() : QLocale().toString(value, 'f', decimals);
}

// The IMDb rating as its control shows it: within the range, rounded to the control's decimals.
double shownImdbRating(double stored)
{
    // The value is clamped and then rounded by printing it with the control's decimals and reading
    // it back. With one decimal, a stored 7.86 becomes 7.9.
    const double bounded =
        std::clamp(stored, double(EntryRange::ImdbRating.minimum), double(EntryRange::ImdbRating.maximum));
    return QString::number(bounded, 'f', EntryRange::ImdbRatingDecimals).toDouble();
}

// A region code outside RegionCodeItems shows as -1, meaning no selection. With the nine items,
// codes 0 to 8 are shown as stored and 9 shows as -1.
MediumForm mediumFormOf(const StoredMedium &stored)
{
    const MediaRecord &r = stored.record;
    MediumForm form;
    form.title = r.FTitle;
    form.length = EntryRange::Length.shown(r.FMediaTime);
    form.edition = r.FEdition;
    form.seqNumber = QString::number(r.FSeqNumber);
    form.region = r.FRegionCode >= 0 && r.FRegionCode < RegionCodeItems().size() ? r.FRegionCode : -1;
    form.upc = r.FUPC;
    form.mediaType = stored.mediaTypeName;
    form.discs = EntryRange::Discs.shown(r.FNoOfDiscs);
    form.location = r.FLocation;
    form.buyDate = FormatDateField(ShownDate(r.FBuyDate));
    // A price that rounds to 0 shows empty.
    form.price = qRound(r.FBuyPrice) != 0 ? QLocale().toString(r.FBuyPrice, 'f', 2) : QString();
    form.status = r.FStatus;
    form.deck = EntryRange::DeckOrSlot.shown(r.FDeck);
    form.slot = EntryRange::DeckOrSlot.shown(r.FSlot);
    form.owner = r.FMediaOwner;
    form.frontCover = stored.frontCover;
    form.backCover = stored.backCover;
    return form;
}

// Flags stored as numbers become ticks when greater than 0, and the disc spin range is 1 to
// discMaximum.
ContentForm contentFormOf(const StoredContent &stored, const ContentLists &lists, int discMaximum)
{
    const MovieRecord &r = stored.record;
    ContentForm form;
    form.title = r.FTitle;
    form.tagline = r.FTagline;
    form.origTitle = r.FOrigTitle;
    form.runningTime = EntryRange::RunningTime.shown(r.FMovieTime);
    form.releaseDate = FormatDateField(ShownDate(r.FReleaseDate));
    form.theatreDate = FormatDateField(ShownDate(r.FTheaterDate));
    form.studio = r.FStudio;
    form.certification = stored.certificationName;
    form.imdbId = r.FImdbID;
    form.trailer = r.FClipPath;
    form.budget = shownAmount(r.FBudget, 0, 1);
    form.gross = shownAmount(r.FGrossRevenue, 0, 1);
    // The upper bound is at least 1, so a discMaximum of 0 or less still gives the range 1 to 1.
    form.disc = SpinRange{1, std::max(1, discMaximum)}.shown(r.FDiscNo);
    form.productionYear = r.FProductionYear;
    form.lastWatched = FormatDateField(ShownDate(r.FLastWatchedDate));
    form.rating = EntryRange::Rating.shown(r.FUserRating);
    form.originalLanguage = stored.originalLanguageName;
    form.officialSite = r.FOfficialSite;
    form.country = stored.countryName;
    form.downloadType = r.FDownload_Type;
    form.downloadCode = r.FDownload_Code;
    form.rottenRating = EntryRange::RottenRating.shown(r.FRottenRating);
    form.imdbRating = shownImdbRating(r.FImdbRating);
    form.watched = r.FWatched > 0;
    form.featuresWatched = r.FFeaturesWatched > 0;
    form.threeD = r.FThreeD_Enabled > 0;
    form.fourK = r.FFourK_Enabled > 0;
    form.plotOutline = r.FPlotOutline;
    form.plot = r.FPlot;
    form.comments = r.FComments;
    form.trivia = r.FTrivia;
    form.seriesName = r.FSeriesName;
    form.season = EntryRange::Season.shown(r.FSeason);
    form.lists = lists;
    return form;
}

// --- Refused input ---

bool refuse(EntrySaveResult *refusal, EntryField field, const QString &message)
{
    if (refusal) {
        refusal->refusedField = field;
        refusal->refusal = message;
    }
    return false;
}

// The field's caption leads, so the user knows which field to correct.
bool parseDate(const QString &text, EntryField field, const QString &caption, QDate *date, EntrySaveResult *refusal)
{
    if (ParseDateField(text, date))
        return true;
    return refuse(refusal, field, DateRefusalText(caption, text));
}

bool refuseNumber(EntrySaveResult *refusal, EntryField field, const QString &caption, const QString &text)
{
    return refuse(refusal, field, NumberRefusalText(caption, text));
}

bool parseAmount(const QString &text, const QString &currencySymbol, EntryField field, const QString &caption,
                 double *value, EntrySaveResult *refusal)
{
    // ParseAmount is tried first; only when it fails is the refusal recorded, and the false result
    // is passed on.
    return ParseAmount(text, currencySymbol, value) || refuseNumber(refusal, field, caption, text);
}

QDate dateOrZero(const QDate &date)
{
    // An empty or unparsed date field stays an invalid QDate, and it is stored as ZeroDate.
    return date.isValid() ? date : ZeroDate();
}

// --- The statements of a save ---

void execute(FbConnection &connection, const QString &sql)
{
    FbQuery::execute(connection, sql);
}

// The key of a lookup name, adding the name when no row has it. A failure throws: it must stop
// the save, not link the content to a row that does not exist.
int lookupKeyAddingMissing(FbConnection &connection, const QString &table, const QString &name)
{
    const std::optional<Lookup> lookup = LookupOfTable(table);
    // The name is trimmed before the lookup. A table with no lookup gives -1 as well, so it throws
    // like a failed insert.
    const int key = lookup ? GetOrCreateLookup(connection, *lookup, name.trimmed()) : -1;
    if (key < 0)
        throw FbError(QStringLiteral("%1: \"%2\" could not be added.").arg(table, name));
    return key;
}

QString cut(const QString &text, int length)
{
    return CutRecordText(text, length);
}

// "language: audio format" into its two names.
std::pair<QString, QString> splitLanguageItem(const QString &item)
{
    // The split is at the first colon: "English: Dolby Digital" gives "English" and "Dolby
    // Digital". With no colon the whole item is the language and the format is empty.
    const qsizetype colon = item.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return {item.trimmed(), QString()};
    return {item.left(colon).trimmed(), item.mid(colon + 1).trimmed()};
}

// "\"title\" performer" into title and performer.
std::pair<QString, QString> splitSoundtrackItem(const QString &item)
{
    // "\"Song\" Artist" gives the title Song, which is not trimmed, and the performer "Artist".
    // With fewer than two quotes the whole trimmed item is the title.
    const qsizetype open = item.indexOf(QLatin1Char('"'));
    const qsizetype close = open < 0 ? -1 : item.indexOf(QLatin1Char('"'), open + 1);
    if (close < 0)
        return {item.trimmed(), QString()};
    return {item.mid(open + 1, close - open - 1), item.mid(close + 1).trimmed()};
}

void saveLookupLists(FbConnection &connection, double movieId, const ContentLists &lists)
{
    // For each linked lookup list, the content's rows are replaced by the form's names. Blank
    // names are skipped, and a name met twice links only once because its key is already in
    // `linked`.
    for (const LookupListTable &list : LookupListTables()) {
        QList<DetailRow> rows;
        QSet<int> linked;
        for (const QString &name : lists.*list.items) {
            if (name.trimmed().isEmpty())
                continue;
            const int id = lookupKeyAddingMissing(connection, list.lookupTable, name);
            if (linked.contains(id))
                continue;
            linked.insert(id);
            rows << DetailRow{{list.keyColumn, id}};
        }
        ReplaceDetailList(connection, *DetailListOfTable(list.linkTable), movieId, rows);
    }
}

void saveFeatures(FbConnection &connection, double movieId, const QStringList &features)
{
    QList<DetailRow> rows;
    int n = 0;
    for (const QString &feature : features)
        rows << DetailRow{{"AUTOINDEX", ++n}, {"NAME", cut(feature, 125)}};
    ReplaceDetailList(connection, DetailList::Features, movieId, rows);
}

void saveFilmingLocations(FbConnection &connection, double movieId, const QStringList &locations)
{
    // The places are numbered across all contents, so their numbers are taken after the delete.
    DeleteDetailRows(connection, DetailList::FilmingLocations, {{"MOVIE_ID", movieId}});
    for (const QString &location : locations) {
        // One key is taken per location, right before its insert, so each insert sees the rows
        // written before it. A negative key throws, which undoes the whole save.
        const int next = NextKeyInt(connection, QStringLiteral("FILMINGLOCATION"), QStringLiteral("AUTOINDEX"));
        if (next < 0)
            throw FbError(QStringLiteral("FILMINGLOCATION: no new key"));
        InsertDetailRow(connection, DetailList::FilmingLocations,
                        {{"MOVIE_ID", movieId}, {"AUTOINDEX", next}, {"NAME", cut(location, 150)}});
    }
}

void saveLanguages(FbConnection &connection, double movieId, const QStringList &languages)
{
    QList<DetailRow> rows;
    // Duplicates are judged by the language and format pair, with -1 when there is no format.
    // "English" and "English: DTS" both stay, while "English" given twice links once.
    QSet<std::pair<int, int>> linked;
    for (const QString &item : languages) {
        const auto [language, audioFormat] = splitLanguageItem(item);
        if (language.isEmpty())
            continue;
        const int languageId = lookupKeyAddingMissing(connection, QStringLiteral("LANGUAGELIST"), language);
        const int formatId =
            audioFormat.isEmpty() ? -1 : lookupKeyAddingMissing(connection, QStringLiteral("AUDIOFORMAT"), audioFormat);
        if (linked.contains({languageId, formatId}))
            continue;
        linked.insert({languageId, formatId});
        rows << DetailRow{{"LANGUAGE_ID", languageId}, {"AUDIOFORMAT_ID", formatId}};
    }
    ReplaceDetailList(connection, DetailList::Languages, movieId, rows);
}

void saveSoundtrack(FbConnection &connection, double movieId, const QStringList &tracks)
{
    QList<DetailRow> rows;
    int n = 0;
    for (const QString &item : tracks) {
        const auto [title, performer] = splitSoundtrackItem(item);
        // Tracks are numbered 1…n in form order; the title is cut to 100 characters and the
        // performer to 200.
        rows << DetailRow{{"AUTOINDEX", ++n}, {"TITLE", cut(title, 100)}, {"PERFORMER", cut(performer, 200)}};
    }
    ReplaceDetailList(connection, DetailList::Soundtrack, movieId, rows);
}

// A movie ticked watched without a date marks its copies watched but leaves the dates they have.
void markDuplicatesWatched(FbConnection &connection, const MovieRecord &movie)
{
    // Without a date, nullopt is passed, so the other copies' dates are left alone.
    const bool hasDate = !IsEmptyStoredDate(movie.FLastWatchedDate);
    MovieStore(connection)
        .markWatched(movie.FMovie_ID, movie.FImdbID, movie.FSeason, true,
                     hasDate ? std::optional<QDate>(movie.FLastWatchedDate) : std::nullopt);
}

// The contents created for an entry not yet saved (MEDIA_ID -1) become contents of mediaId.
void attachNewContents(FbConnection &connection, double mediaId)
{
    MovieStore(connection).moveContents(-1, mediaId);
}

// Ends a save that met a change by another client before it wrote anything.
struct RowConflict : std::runtime_error
{
    // Thrown only from checkVersions, which runs first in each savepoint, so the savepoint undoes
    // nothing written.
    RowConflict()
        : std::runtime_error("The entry was changed by another user.")
    {}
};

// The key column is the table name plus "_ID": MEDIA_ID and MOVIE_ID.
const QString kMedia = QStringLiteral("MEDIA");
const QString kMovie = QStringLiteral("MOVIE");

// The version a row has now; no version (nothing to compare) when it cannot be read.
RowVersion versionRead(FbConnection &connection, const QString &table, double key)
{
    // An empty RowVersion has an empty table, and checkVersions skips the comparison for it.
    try {
        return ReadRowVersion(connection, table, table + QStringLiteral("_ID"), key);
    } catch (const FbError &) {
        return RowVersion();
    }
}

} // namespace

const QStringList &RegionCodeItems()
{
    // The index is the stored region code, so item 0, the empty one, stands for no region.
    static const QStringList items = {QString(),
                                      QStringLiteral("1 - US, Canada"),
                                      QStringLiteral("2 - Europe"),
                                      QStringLiteral("3 - Southeast Asia"),
                                      QStringLiteral("4 - Latin America"),
                                      QStringLiteral("5 - Africa"),
                                      QStringLiteral("6 - China"),
                                      QStringLiteral("7 - MPAA related and Chine pre-release"),
                                      QStringLiteral("8 - International Venues")};
    return items;
}

EntryEditor::EntryEditor(TDM1 &dm, EntryRules rules)
    : m_dm(dm)
    , m_rules(std::move(rules))
{}

// --- The medium ---

void EntryEditor::startNewEntry()
{
    // Resets to an unsaved entry with key -1, the key that the contents of an unsaved medium
    // carry. The open content is also closed.
    m_mediaId = -1;
    m_mediumVersion = RowVersion();
    m_storedMedium = StoredMedium();
    m_shownMedium = MediumForm();
    m_mediumStored = false;
    m_contents.clear();
    m_addedContents.clear();
    m_proposedSeqNumber = 0;
    closeContent();
}

int EntryEditor::proposeSeqNumber()
{
    // The number is remembered so that save can tell the proposal from a number the user typed.
    m_proposedSeqNumber = NextFreeSeqNumber(m_dm.MainConnection, 1);
    return m_proposedSeqNumber;
}

bool EntryEditor::openMedium(double mediaId)
{
    // The reset comes first, so a failed load leaves m_mediaId set but m_mediumStored false, and
    // no field counts as kept.
    startNewEntry();
    m_mediaId = mediaId;
    if (!LoadMedium(m_dm.MainConnection, mediaId, &m_storedMedium))
        return false;
    m_shownMedium = mediumFormOf(m_storedMedium);
    m_mediumStored = true;
    // The version is read after the load, so a later check compares against what the form was
    // built from.
    m_mediumVersion = versionRead(m_dm.MainConnection, kMedia, mediaId);
    return true;
}

// --- The contents ---

void EntryEditor::refreshContents()
{
    // The list is read for m_mediaId, which is -1 for an unsaved entry, so it holds the contents
    // attached to no medium yet.
    m_contents = ContentsOfMedium(m_dm.MainConnection, m_mediaId);
}

double EntryEditor::addContent(int discNo)
{
    // The row is written at once under the current medium key. It is remembered as added, so its
    // running time comes from the form and it has no version to check.
    const double movieId = AddContent(m_dm.MainConnection, m_mediaId, discNo);
    m_addedContents.insert(movieId);
    return movieId;
}

bool EntryEditor::openContent(double movieId, int discMaximum)
{
    // The old content is closed first, so a failed load leaves no content open rather than the
    // previous one.
    closeContent();
    if (!LoadContent(m_dm.MainConnection, movieId, &m_storedContent))
        return false;
    m_movieId = movieId;
    m_contentVersion = versionRead(m_dm.MainConnection, kMovie, movieId);
    m_shownContent = contentFormOf(m_storedContent, LoadContentLists(m_dm.MainConnection, movieId), discMaximum);
    // A freshly added content shows the form's default running time instead of the stored one.
    if (m_addedContents.contains(movieId))
        m_shownContent.runningTime = ContentForm().runningTime;
    m_contentStored = true;
    return true;
}

void EntryEditor::closeContent()
{
    m_movieId = -1;
    m_contentVersion = RowVersion();
    m_storedContent = StoredContent();
    m_shownContent = ContentForm();
    m_contentStored = false;
}

void EntryEditor::reloadGroup()
{
    // Only the group key, index and name are refreshed. The form is left unchanged, and the next
    // save writes these group values, because fillMovieRecord copies the group from the stored
    // record.
    StoredContent content;
    if (!m_contentStored || !LoadContent(m_dm.MainConnection, m_movieId, &content))
        return;
    m_storedContent.record.FGroup_ID = content.record.FGroup_ID;
    m_storedContent.record.FGroup_Index = content.record.FGroup_Index;
    m_storedContent.groupName = content.groupName;
}

int EntryEditor::currentListIndex() const
{
    // The result is the content's 1-based place in m_contents, and 1 when it is not listed.
    for (int i = 0; i < m_contents.size(); ++i)
        if (m_contents.at(i).movieId == m_movieId)
            return i + 1;
    return 1;
}

// --- Records from the form ---

bool EntryEditor::fillMediaRecord(const MediumForm &form, MediaRecord *media, EntrySaveResult *refusal) const
{
    QDate buyDate;
    double price = 0;
    int seqNumber = 0;
    // The fields are checked in order: buy date, then price, then sequence number. The first one
    // that fails is the refused one.
    if (!parseDate(form.buyDate, EntryField::BuyDate, QStringLiteral("Date Purchased"), &buyDate, refusal) ||
        !parseAmount(form.price, m_rules.currencySymbol, EntryField::Price, QStringLiteral("Price"), &price, refusal))
        return false;
    if (!ParseWholeNumber(form.seqNumber, &seqNumber))
        return refuseNumber(refusal, EntryField::SeqNumber, GetText(Txt::SeqNumber), form.seqNumber);

    const MediaRecord &stored = m_storedMedium.record;
    // A field the user left as shown keeps what is stored.
    const auto kept = [&](auto MediumForm::*field) { return m_mediumStored && form.*field == m_shownMedium.*field; };
    MediaRecord &r = *media;
    // Clear comes first, so any field not set below keeps Clear's value.
    r.Clear();
    r.FMedia_ID = m_mediaId;
    r.FTitle = form.title;
    r.FTitleSort = MakeSortTitle(form.title);
    // The length is asked for by the media type only; otherwise there is none.
    if (MediaTypeFlagsOf(m_dm.MainConnection, form.mediaType).specifyLength)
        r.FMediaTime = kept(&MediumForm::length) ? stored.FMediaTime : form.length;
    r.FEdition = form.edition;
    r.FSeqNumber = seqNumber;
    r.FMediaType_ID = kept(&MediumForm::mediaType) ? stored.FMediaType_ID
                                                   : LookupId(m_dm.MainConnection, QStringLiteral("MEDIATYPE"),
                                                              QStringLiteral("MEDIATYPE_ID"), form.mediaType);
    r.FRegionCode = kept(&MediumForm::region) ? stored.FRegionCode : form.region;
    r.FNoOfDiscs = kept(&MediumForm::discs) ? stored.FNoOfDiscs : form.discs;
    r.FUPC = form.upc;
    // Kept covers leave the stored cover bytes untouched, and a changed cover writes the form's
    // image.
    r.FFrontCover = kept(&MediumForm::frontCover) ? RecordCover::Kept() : RecordCover(form.frontCover);
    r.FBackCover = kept(&MediumForm::backCover) ? RecordCover::Kept() : RecordCover(form.backCover);
    r.FLocation = form.location;
    r.FStatus = form.status;
    r.FDeck = kept(&MediumForm::deck) ? stored.FDeck : form.deck;
    r.FSlot = kept(&MediumForm::slot) ? stored.FSlot : form.slot;
    r.FMediaOwner = form.owner.trimmed();
    r.FBuyPrice = price;
    r.FBuyDate = dateOrZero(buyDate);
    return true;
}

bool EntryEditor::fillMovieRecord(const ContentForm &form, MovieRecord *movie, EntrySaveResult *refusal) const
{
    QDate release, theatre, lastWatched;
    double budget = 0, gross = 0;
    int year = 0;
    // The checks run in order: release, theatre and last-watched dates, then budget and gross
    // revenue.
    if (!parseDate(form.releaseDate, EntryField::ReleaseDate, QStringLiteral("Release Date"), &release, refusal) ||
        !parseDate(form.theatreDate, EntryField::TheatreDate, QStringLiteral("Theatre Date"), &theatre, refusal) ||
        !parseDate(form.lastWatched, EntryField::LastWatched, QStringLiteral("Last Watched"), &lastWatched, refusal) ||
        !parseAmount(form.budget, m_rules.currencySymbol, EntryField::Budget, QStringLiteral("Budget"), &budget,
                     refusal) ||
        !parseAmount(form.gross, m_rules.currencySymbol, EntryField::GrossRevenue, QStringLiteral("Gross Revenue"),
                     &gross, refusal))
        return false;
    // A blank year is accepted. The parse only validates the text, because the record stores the
    // form's text itself.
    if (!form.productionYear.trimmed().isEmpty() && !ParseWholeNumber(form.productionYear, &year))
        return refuseNumber(refusal, EntryField::ProductionYear, QStringLiteral("Production Year"),
                            form.productionYear);

    const MovieRecord &stored = m_storedContent.record;
    // A field the user left as shown keeps what is stored.
    const auto kept = [&](auto ContentForm::*field) { return m_contentStored && form.*field == m_shownContent.*field; };
    // An untouched lookup field keeps its stored key; a changed one is looked up by the shown
    // name.
    const auto lookupKey = [&](QString ContentForm::*field, int storedKey, const QString &table,
                               const QString &idColumn) {
        return kept(field) ? storedKey : LookupId(m_dm.MainConnection, table, idColumn, form.*field);
    };
    MovieRecord &r = *movie;
    r.Clear();
    r.FMedia_ID = m_mediaId;
    r.FMovie_ID = m_movieId;
    r.FListIndex = currentListIndex();
    // A blank title is stored as the new-movie text, and the sort title is built from it.
    const QString title = form.title.trimmed().isEmpty() ? GetText(Txt::NewMovie) : form.title;
    r.FTitle = title;
    r.FTitleSort = MakeSortTitle(title);
    r.FStudio = form.studio;
    r.FReleaseDate = dateOrZero(release);
    r.FTheaterDate = dateOrZero(theatre);
    // A content added in this session has no running time of its own yet: the form's is saved.
    r.FMovieTime =
        kept(&ContentForm::runningTime) && !m_addedContents.contains(m_movieId) ? stored.FMovieTime : form.runningTime;
    r.FCountry_ID = lookupKey(&ContentForm::country, stored.FCountry_ID, QStringLiteral("COUNTRYLIST"),
                              QStringLiteral("COUNTRY_ID"));
    r.FCertification_ID = lookupKey(&ContentForm::certification, stored.FCertification_ID,
                                    QStringLiteral("CERTIFICATIONLIST"), QStringLiteral("CERTIFICATION_ID"));
    r.FOriginal_Language_ID = lookupKey(&ContentForm::originalLanguage, stored.FOriginal_Language_ID,
                                        QStringLiteral("LANGUAGELIST"), QStringLiteral("LANGUAGE_ID"));
    r.FOfficialSite = form.officialSite;
    r.FTagline = form.tagline;
    r.FUserRating = kept(&ContentForm::rating) ? stored.FUserRating : form.rating;
    r.FImdbID = form.imdbId;
    r.FOrigTitle = form.origTitle;
    r.FOrigTitleSort = MakeSortTitle(form.origTitle);
    r.FClipPath = form.trailer;
    r.FPlotOutline = form.plotOutline;
    r.FPlot = form.plot;
    r.FComments = form.comments;
    r.FTrivia = form.trivia;
    r.FBudget = budget;
    r.FGrossRevenue = gross;
    r.FDiscNo = kept(&ContentForm::disc) ? stored.FDiscNo : form.disc;
    r.FSeriesName = form.seriesName;
    r.FSeason = kept(&ContentForm::season) ? stored.FSeason : form.season;
    r.FLastWatchedDate = dateOrZero(lastWatched);
    r.FProductionYear = form.productionYear;
    // A date of last watching means watched, ticked or not.
    r.FWatched = form.watched || lastWatched.isValid() ? 1 : 0;
    r.FFeaturesWatched = form.featuresWatched ? 1 : 0;
    r.FImdbRating = kept(&ContentForm::imdbRating) ? stored.FImdbRating : form.imdbRating;
    r.FThreeD_Enabled = form.threeD ? 1 : 0;
    r.FFourK_Enabled = form.fourK ? 1 : 0;
    // The form has no group fields, so the group always comes from the stored record, which
    // reloadGroup keeps current.
    r.FGroup_ID = stored.FGroup_ID;
    r.FGroup_Index = stored.FGroup_Index;
    r.FDownload_Type = form.downloadType;
    r.FDownload_Code = form.downloadCode;
    // The clamped form value or the stored value is narrowed to the record's 16-bit field.
    r.FRottenRating = static_cast<qint16>(kept(&ContentForm::rottenRating) ? stored.FRottenRating : form.rottenRating);
    return true;
}

// --- Saving ---

EntrySaveResult EntryEditor::save(MediumForm &medium, const ContentForm &content)
{
    EntrySaveResult result;
    result.mediaId = m_mediaId;
    // A blank number is filled with a fresh proposal, which the form then shows.
    if (medium.seqNumber.trimmed().isEmpty())
        medium.seqNumber = QString::number(proposeSeqNumber());
    int seqNumber = 0;
    // A number the editor proposed and another user took since is chosen again under the lock.
    if (isNew() && ParseWholeNumber(medium.seqNumber, &seqNumber) && seqNumber != m_proposedSeqNumber &&
        SequenceNumberTaken(m_dm.MainConnection, seqNumber)) {
        result.sequenceNumberInUse = true;
        refuse(&result, EntryField::SeqNumber, GetText(Txt::SeqNumberInUse));
        return result;
    }
    if (medium.title.trimmed().isEmpty())
        medium.title = GetText(Txt::NewMedia);
    // Both records are checked before anything is written, so refused input writes nothing.
    MovieRecord movie;
    MediaRecord media;
    // Both records are filled before ensureContent may create a content row, so refused input adds
    // no content.
    if (!fillMovieRecord(content, &movie, &result) || !fillMediaRecord(medium, &media, &result))
        return result;
    // The movie record is filled again because ensureContent changes m_movieId and the added set,
    // and with them FMovie_ID, the list index and the running-time rule.
    if (!ensureContent(content, &result) || !fillMovieRecord(content, &movie, &result))
        return result;
    int storedSeqNumber = media.FSeqNumber;
    result = writeEntry(media, movie, content.lists, isNew(), &storedSeqNumber);
    if (!result.saved)
        return result;
    // When the number was taken under the lock, a notice names both numbers and the form takes the
    // stored one.
    if (storedSeqNumber != media.FSeqNumber) {
        result.notice = GetTextWithArgs(Txt::SeqNumberTakenMeanwhile,
                                        {QString::number(media.FSeqNumber), QString::number(storedSeqNumber)});
        media.FSeqNumber = storedSeqNumber;
        medium.seqNumber = QString::number(storedSeqNumber);
        m_proposedSeqNumber = storedSeqNumber;
    }

    // What was written is what is stored now, and the form shows it.
    m_mediaId = result.mediaId;
    media.FMedia_ID = m_mediaId;
    // The covers were written, so the held record marks them kept; the next save then keeps them
    // unless the form changes.
    media.FFrontCover = RecordCover::Kept();
    media.FBackCover = RecordCover::Kept();
    m_storedMedium.record = media;
    m_shownMedium = medium;
    m_mediumStored = true;
    if (m_contentStored) {
        movie.FMedia_ID = m_mediaId;
        m_storedContent.record = movie;
        m_shownContent = content;
        // After a save the content has its own running time, so it no longer counts as added.
        m_addedContents.remove(m_movieId);
    }
    // What this save committed is the version the editor now holds.
    m_mediumVersion = versionRead(m_dm.MainConnection, kMedia, m_mediaId);
    if (m_contentStored)
        m_contentVersion = versionRead(m_dm.MainConnection, kMovie, m_movieId);
    return result;
}

EntrySaveResult EntryEditor::saveContent(const ContentForm &content)
{
    EntrySaveResult result;
    result.mediaId = m_mediaId;
    // With no content open there is nothing to write, so the save reports success.
    if (!m_contentStored) {
        result.saved = true;
        return result;
    }
    MovieRecord movie;
    if (!fillMovieRecord(content, &movie, &result))
        return result;
    // With false, the medium is only checked to still exist, because this save does not write it.
    result.saved = RunInSavepoint(
        m_dm.MainConnection,
        [&] {
            checkVersions(false, &result.conflict);
            writeContent(movie, content.lists);
        },
        &result.error);
    // A conflict clears the engine message, so the caller shows the conflict and not RowConflict's
    // text.
    if (result.conflict != RowState::Unchanged)
        result.error.clear();
    if (result.saved) {
        m_storedContent.record = movie;
        m_shownContent = content;
        m_addedContents.remove(m_movieId);
    }
    return result;
}

EntrySaveResult EntryEditor::writeEntry(MediaRecord media, const MovieRecord &movie, const ContentLists &lists,
                                        bool isNew, int *newSeqNumber)
{
    FbConnection &connection = m_dm.MainConnection;
    EntrySaveResult result;
    result.mediaId = media.FMedia_ID;
    double key = media.FMedia_ID;
    result.saved = RunInSavepoint(
        connection,
        [&] {
            checkVersions(true, &result.conflict);
            writeContent(movie, lists);
            if (isNew) {
                key = NextKey(connection, QStringLiteral("MEDIA"), QStringLiteral("MEDIA_ID"));
                if (key < 0)
                    throw FbError(QStringLiteral("MEDIA: no new key"));
                attachNewContents(connection, key);
                media.FSeqNumber = seqNumberUnderLock(media.FSeqNumber);
            }
            media.FMedia_ID = key;
            AlterMediaTable(m_dm.MainConnection, media, isNew);
        },
        &result.error);
    if (result.conflict != RowState::Unchanged)
        result.error.clear();
    if (!result.saved)
        return result;
    // If ending the dialog change fails, the result reports the save as not done, with the error.
    if (!EndDialogChange(connection, true, &result.error)) {
        result.saved = false;
        return result;
    }
    result.mediaId = key;
    if (newSeqNumber)
        *newSeqNumber = media.FSeqNumber;
    return result;
}

int EntryEditor::seqNumberUnderLock(int seqNumber)
{
    // The number is settled only after the storing lock is obtained. Zero, a negative number or a
    // free number is kept; a taken one is replaced by NextFreeSeqNumber from that number.
    FbConnection &connection = m_dm.MainConnection;
    WaitForStoringLock(connection);
    if (seqNumber <= 0 || !SequenceNumberTaken(connection, seqNumber))
        return seqNumber;
    return NextFreeSeqNumber(connection, seqNumber);
}

bool EntryEditor::ensureContent(const ContentForm &content, EntrySaveResult *result)
{
    // A content is created only for a new entry with none open, on the form's disc. The disc is
    // also passed as the spin maximum, so the shown disc stays in range.
    if (!isNew() || m_contentStored)
        return true;
    try {
        const double movieId = addContent(content.disc);
        if (openContent(movieId, content.disc))
            return true;
        result->error = QStringLiteral("MOVIE: the new content could not be read");
    } catch (const std::exception &e) {
        result->error = QString::fromStdString(e.what());
    }
    return false;
}

void EntryEditor::writeContent(const MovieRecord &movie, const ContentLists &lists)
{
    // A medium without contents shows none: its lists would land on a movie key that no row has.
    if (movie.FMovie_ID < 0)
        return;
    // A new content already has its row from AddContent, so here it is always altered, never
    // inserted.
    AlterMovieTable(m_dm.MainConnection, movie, false);
    writeContentLists(movie.FMovie_ID, lists);
    // The mark applies only when the rule is on, the IMDb number is positive and the movie is
    // stored as watched.
    if (m_rules.applyLastWatchedToDuplicates && movie.FImdbID > 0 && movie.FWatched == 1)
        markDuplicatesWatched(m_dm.MainConnection, movie);
}

void EntryEditor::writeContentLists(double movieId, const ContentLists &lists)
{
    // Every list is replaced on each save, changed or not.
    FbConnection &connection = m_dm.MainConnection;
    saveLookupLists(connection, movieId, lists);
    saveFeatures(connection, movieId, lists.features);
    saveFilmingLocations(connection, movieId, lists.filmingLocations);
    saveLanguages(connection, movieId, lists.languages);
    saveSoundtrack(connection, movieId, lists.soundtrack);
}

bool EntryEditor::deleteEntry(QString *error)
{
    const double mediaId = m_mediaId;
    // A false result from DeleteMedium is turned into a throw so that the savepoint undoes any
    // partial delete.
    const bool deleted = RunInSavepoint(
        m_dm.MainConnection,
        [&] {
            if (!DeleteMedium(m_dm.MainConnection, mediaId))
                throw FbError(QStringLiteral("MEDIA: the entry could not be deleted."));
        },
        error);
    if (!deleted || !EndDialogChange(m_dm.MainConnection, true, error))
        return false;
    // Trash posts are cleared only after the delete and the end of the change both succeeded.
    ClearTrashPosts(m_dm.MainConnection, false);
    return true;
}

// --- Changes by someone else ---

void EntryEditor::checkVersions(bool withMedium, RowState *conflict)
{
    // The found versions start as the held ones, so acceptFoundVersions never takes an unset
    // version. For an unsaved medium, or one without a version, the medium counts as unchanged.
    FbConnection &connection = m_dm.MainConnection;
    m_foundMediumVersion = m_mediumVersion;
    m_foundContentVersion = m_contentVersion;
    RowState medium = RowState::Unchanged;
    if (!isNew() && !m_mediumVersion.table.isEmpty())
        medium = withMedium ? CheckRowVersion(connection, m_mediumVersion, &m_foundMediumVersion)
                 : ReadRowVersion(connection, kMedia, m_mediumVersion.keyColumn, m_mediaId).exists()
                     ? RowState::Unchanged
                     : RowState::Deleted;
    RowState content = RowState::Unchanged;
    // The content is not checked when the medium is gone, when no content is open, when it was
    // added in this session or when it has no version.
    if (medium != RowState::Deleted && m_contentStored && !m_addedContents.contains(m_movieId) &&
        !m_contentVersion.table.isEmpty())
        content = CheckRowVersion(connection, m_contentVersion, &m_foundContentVersion);
    // A content another client removed from the medium is a change of the entry; the entry is
    // deleted only when its medium is.
    const RowState found = medium == RowState::Deleted                                       ? RowState::Deleted
                           : medium != RowState::Unchanged || content != RowState::Unchanged ? RowState::Changed
                                                                                             : RowState::Unchanged;
    if (found == RowState::Unchanged)
        return;
    *conflict = found;
    // The throw makes RunInSavepoint undo the savepoint. Since the check comes first, nothing has
    // been written yet.
    throw RowConflict();
}

void EntryEditor::acceptFoundVersions()
{
    FbConnection &connection = m_dm.MainConnection;
    // Taking the found versions lets the next save pass the check against the other client's
    // state.
    m_mediumVersion = m_foundMediumVersion;
    m_contentVersion = m_foundContentVersion;
    // The content that was removed meanwhile comes back as a new one with this user's input.
    if (m_contentStored && !m_contentVersion.table.isEmpty() && !m_contentVersion.exists())
        readdCurrentContent(connection);
}

void EntryEditor::turnIntoNewEntry()
{
    FbConnection &connection = m_dm.MainConnection;
    // What the session added to the medium is all that is left of it.
    MovieStore(connection).moveContents(m_mediaId, -1);
    m_mediaId = -1;
    m_mediumVersion = RowVersion();
    // A content opened from the old medium and removed meanwhile comes back as a new row under -1.
    if (m_contentStored && !m_addedContents.contains(m_movieId) && !versionRead(connection, kMovie, m_movieId).exists())
        readdCurrentContent(connection);
    refreshContents();
    // Nothing of the medium is stored any more: every field, the covers among them, is saved from
    // the form.
    m_mediumStored = false;
}

void EntryEditor::readdCurrentContent(FbConnection &connection)
{
    const double previous = m_movieId;
    // The new row takes the stored disc. It counts as added, and its version is cleared so that no
    // check compares it.
    m_movieId = AddContent(connection, m_mediaId, m_storedContent.record.FDiscNo);
    m_addedContents.insert(m_movieId);
    m_contentVersion = RowVersion();
    // What the session's dialogs wrote for the content (its cast, awards, files) goes with it.
    for (const QString &table : MovieDetailTables())
        execute(connection, QStringLiteral("update %1 set MOVIE_ID = %2 where MOVIE_ID = %3")
                                .arg(table, SqlKey(m_movieId), SqlKey(previous)));
    refreshContents();
}

void DiscardSession(TDM1 &dm)
{
    // A connection that is gone has nothing pending.
    EndDialogChange(dm.MainConnection, false);
}
