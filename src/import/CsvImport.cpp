#include "import/CsvImport.h"

#include "core/GlobalFunctions.h"
#include "core/LongOperation.h"
#include "core/TextNumbers.h"
#include "database/FbConnection.h"
#include "database/FbError.h"
#include "database/FbQuery.h"
#include "database/RecordHelpers.h"
#include "database/SortTitles.h"
#include "database/UnitOfWork.h"
#include "database/records/DetailStores.h"
#include "database/records/ExistingEntries.h"
#include "database/records/LookupStore.h"
#include "database/records/MediaStore.h"
#include "database/records/MovieStore.h"
#include "online/IMDBDatabaseDatamodule.h"

namespace {

IncomingTitle incomingOf(const CsvEntry &entry)
{
    IncomingTitle row;
    row.imdbNumber = entry.imdbNumber;
    row.tmdbId = entry.tmdbId;
    row.title = entry.givenTitle();
    row.year = entry.year;
    return row;
}

// The title a row is searched by: its year beside it narrows the search.
QString stagedTitle(const CsvEntry &entry)
{
    const QString title = entry.givenTitle();
    return entry.year.isEmpty() ? title : QStringLiteral("%1 (%2)").arg(title, entry.year);
}

int mediaTypeOf(FbConnection &db, const CsvEntry &entry, int chosen)
{
    return entry.mediaType.isEmpty() ? chosen : GetOrCreateLookup(db, Lookup::MediaType, entry.mediaType);
}

// An entry that kept its staged title (no title was found for it) takes the row's titles again,
// without the year that only narrowed the search.
void takeRowTitles(FbConnection &db, const CsvEntry &entry, double mediaId, MovieRecord *movie, QStringList *columns)
{
    const QString title = entry.givenTitle();
    const QString original = entry.originalTitle.isEmpty() ? title : entry.originalTitle;
    movie->FTitle = title;
    movie->FTitleSort = MakeSortTitle(title);
    movie->FOrigTitle = original;
    movie->FOrigTitleSort = MakeSortTitle(original);
    *columns << QStringLiteral("TITLE") << QStringLiteral("TITLESORT") << QStringLiteral("ORIGTITLE")
             << QStringLiteral("ORIGTITLESORT");
    MediaRecord media;
    media.FMedia_ID = mediaId;
    media.FTitle = title;
    media.FTitleSort = MakeSortTitle(title);
    MediaStore(db).updateColumns(media, {QStringLiteral("TITLE"), QStringLiteral("TITLESORT")},
                                 MediaStore::Stamp::Keep);
}

// Year, site's rating and genres of a row, into an entry made from a staged row where it lacks them.
void fillInTitleData(FbConnection &db, const CsvEntry &entry, double mediaId, double movieId)
{
    const QVariantMap stored = [&] {
        FbQuery query(db);
        query.setSql(QStringLiteral("select PRODUCTIONYEAR, IMDBRATING, TITLE from MOVIE where MOVIE_ID = ") +
                     SqlKey(movieId));
        query.open();
        QVariantMap values;
        if (query.next()) {
            values.insert(QStringLiteral("YEAR"), query.value(0).toString().trimmed());
            values.insert(QStringLiteral("RATING"), query.value(1).toDouble());
            values.insert(QStringLiteral("TITLE"), query.value(2).toString());
        }
        return values;
    }();
    MovieRecord movie;
    movie.FMovie_ID = movieId;
    QStringList columns;
    if (stored.value(QStringLiteral("TITLE")).toString() == stagedTitle(entry))
        takeRowTitles(db, entry, mediaId, &movie, &columns);
    if (stored.value(QStringLiteral("YEAR")).toString().isEmpty() && !entry.year.isEmpty()) {
        movie.FProductionYear = entry.year;
        columns << QStringLiteral("PRODUCTIONYEAR");
    }
    if (stored.value(QStringLiteral("RATING")).toDouble() <= 0 && !entry.rating.isEmpty()) {
        movie.FImdbRating = entry.rating.toDouble();
        columns << QStringLiteral("IMDBRATING");
    }
    if (!columns.isEmpty())
        MovieStore(db).updateColumns(movie, columns);
    const bool hasGenres =
        FbQuery::scalar(db, QStringLiteral("select count(*) from GENRE where MOVIE_ID = ") + SqlKey(movieId)).toInt() >
        0;
    if (hasGenres)
        return;
    for (const QString &genre : entry.genres) {
        const int genreId = GetOrCreateLookup(db, Lookup::Genre, genre);
        if (genreId >= 0)
            InsertDetailRow(db, DetailList::Genres, {{"MOVIE_ID", movieId}, {"GENRE_ID", genreId}});
    }
}

void addColumn(QStringList &columns, const QString &name)
{
    if (!columns.contains(name))
        columns << name;
}

// The row's own data of the movie, into its record with the columns it fills.
void ownMovieColumns(const CsvEntry &entry, MovieRecord &movie, QStringList &columns)
{
    if (entry.ownRating) {
        movie.FUserRating = *entry.ownRating;
        addColumn(columns, QStringLiteral("USERRATING"));
    }
    if (entry.watched) {
        movie.FWatched = 1;
        addColumn(columns, QStringLiteral("WATCHED"));
        if (entry.watchedDate.isValid()) {
            movie.FLastWatchedDate = entry.watchedDate;
            addColumn(columns, QStringLiteral("LASTWATCHEDDATE"));
        }
    }
    if (!entry.notes.isEmpty()) {
        movie.FComments = entry.notes;
        addColumn(columns, QStringLiteral("COMMENTS"));
    }
}

// The row's own data of the medium, into its record with the columns it fills; its media type is
// the medium's from the start (mediaTypeOf).
void ownMediaColumns(const CsvEntry &entry, MediaRecord &media, QStringList &columns)
{
    if (!entry.location.isEmpty()) {
        media.FLocation = entry.location;
        addColumn(columns, QStringLiteral("LOCATION"));
    }
    if (const QString barcode = KeepAlphanumerics(entry.barcode); !barcode.isEmpty()) {
        media.FUPC = barcode;
        addColumn(columns, QStringLiteral("UPC"));
    }
}

} // namespace

QList<CsvExistingRow> ExistingCsvRows(FbConnection &db, const QList<CsvEntry> &entries)
{
    QList<CsvExistingRow> found;
    ExistingEntries existing(db);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const IncomingTitle row = incomingOf(entries.at(i));
        if (const double movieId = existing.match(row); movieId != 0) {
            found.append({int(i), movieId});
            continue;
        }
        // A later row of the same movie (a film watched twice in a diary) matches this one; its key
        // is no movie's.
        existing.add(-double(i + 1), row);
    }
    return found;
}

QList<CsvEntry> WithoutRows(const QList<CsvEntry> &entries, const QList<CsvExistingRow> &skipped)
{
    QSet<int> positions;
    for (const CsvExistingRow &row : skipped)
        positions.insert(row.entry);
    QList<CsvEntry> kept;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (!positions.contains(int(i)))
            kept << entries.at(i);
    }
    return kept;
}

TIMDBMovie CsvMovieOf(const CsvEntry &entry)
{
    TIMDBMovie movie;
    if (entry.imdbNumber > 0)
        movie.Id = QStringLiteral("tt%1").arg(entry.imdbNumber, 7, 10, QLatin1Char('0'));
    movie.TmdbId = entry.tmdbId;
    movie.Title = entry.shownTitle();
    movie.OriginalTitle = entry.originalTitle;
    movie.Year = entry.year;
    movie.GenreCollection = entry.genres;
    if (!entry.rating.isEmpty())
        movie.Rating = entry.rating;
    movie.UPC = entry.barcode;
    return movie;
}

void ApplyCsvOwnData(FbConnection &db, const CsvEntry &entry, double mediaId, double movieId)
{
    MovieRecord movie;
    movie.FMovie_ID = movieId;
    QStringList movieColumns;
    ownMovieColumns(entry, movie, movieColumns);
    if (!movieColumns.isEmpty())
        MovieStore(db).updateColumns(movie, movieColumns);
    MediaRecord media;
    media.FMedia_ID = mediaId;
    QStringList mediaColumns;
    ownMediaColumns(entry, media, mediaColumns);
    if (!entry.mediaType.isEmpty()) {
        media.FMediaType_ID = mediaTypeOf(db, entry, 0);
        mediaColumns << QStringLiteral("MEDIATYPE_ID");
    }
    if (!mediaColumns.isEmpty())
        MediaStore(db).updateColumns(media, mediaColumns, MediaStore::Stamp::Keep);
}

CsvStoringResult StoreCsvRowsWithIds(FbConnection &db, const QList<CsvEntry> &entries, const QString &mediaTypeName,
                                     const CsvProgress &progress)
{
    CsvStoringResult result;
    QList<const CsvEntry *> withIds;
    for (const CsvEntry &entry : entries) {
        if (entry.hasId())
            withIds << &entry;
    }
    if (withIds.isEmpty())
        return result;
    LongOperation operation(SameAttachment(db));
    TIMDBDatabaseModule module(db);
    // Every entry runs the same statements.
    WriteBatch batch(db);
    // Each entry is a unit of the batch it belongs to; what a row gives is stored as it is, nothing
    // is fetched.
    module.CallerOwnsUnit = true;
    module.StayOffline = true;
    // The row's own data goes into the entry's rows as they are inserted.
    const CsvEntry *storing = nullptr;
    module.ownMovieData = [&](MovieRecord &movie, QStringList &columns) { ownMovieColumns(*storing, movie, columns); };
    module.ownMediaData = [&](MediaRecord &media, QStringList &columns) { ownMediaColumns(*storing, media, columns); };
    int seqNumber = 0;
    int chosenType = -1;
    qsizetype next = 0;
    // Entries are committed a batch at a time, each entry in a savepoint of its own (the module's):
    // a commit per entry would wait for the disk ten thousand times. A stop or a failed entry ends
    // the batch, and what was finished in it is committed.
    const auto storeBatch = [&](FbConnection &connection) {
        if (chosenType < 0) {
            chosenType =
                LookupId(connection, QStringLiteral("MEDIATYPE"), QStringLiteral("MEDIATYPE_ID"), mediaTypeName);
            seqNumber = NextFreeSeqNumber(connection, 0);
        }
        for (int inBatch = 0; inBatch < kCsvBatchSize && next < withIds.size(); ++inBatch, ++next) {
            const CsvEntry &entry = *withIds.at(next);
            if (!operation.step() || (progress && !progress(int(next), int(withIds.size()), entry.shownTitle()))) {
                result.stopped = true;
                return true;
            }
            TIMDBMovie movie = CsvMovieOf(entry);
            // The number after the last one taken; the module takes the next free one when another
            // medium has it.
            movie.SeqNumber = seqNumber;
            storing = &entry;
            const int movieId = module.InsertMovie(movie, mediaTypeOf(connection, entry, chosenType), 0);
            if (movieId == TIMDBDatabaseModule::NotFound) {
                result.error = module.LastError.isEmpty() ? GetText(Txt::ImportFailed) : module.LastError;
                return true;
            }
            seqNumber = movie.SeqNumber + 1;
            result.movieIds << movieId;
        }
        return true;
    };
    try {
        while (next < withIds.size() && !result.stopped && result.error.isEmpty()) {
            const qsizetype batchStart = result.movieIds.size();
            QString error;
            QString problem;
            if (!CommitOrUndo(db, &error, storeBatch, &problem)) {
                // The commit was refused: none of the batch stands.
                result.movieIds.resize(batchStart);
                result.error = error;
                result.problem = problem;
            }
        }
    } catch (const OperationEnded &) {
        result.stopped = true;
    }
    return result;
}

CsvStaging StageCsvRowsWithoutIds(FbConnection &db, const QList<CsvEntry> &entries)
{
    CsvStaging result;
    QStringList lines;
    for (const CsvEntry &entry : entries) {
        const QString line = stagedTitle(entry);
        // The staging drops blank titles, and keys follow the lines: only lines it keeps go in.
        if (entry.hasId() || TitleOfLine(line, -1).trimmed().isEmpty())
            continue;
        lines << line;
        result.staged << entry;
    }
    if (lines.isEmpty())
        return result;
    result.staging = StageTitleLines(db, lines, -1);
    if (!result.staging.error.isEmpty())
        return result;
    try {
        result.firstKey = FbQuery::scalar(db, QStringLiteral("select min(IMPORT_MOVIE_ID) from IMPORT_MOVIE where ") +
                                                  StagedRowsOfThisImport())
                              .toInt();
    } catch (const FbError &e) {
        result.staging.error = e.message();
    }
    return result;
}

std::function<void(FbConnection &, int, double, double)> CsvOwnDataWriter(const CsvStaging &staged)
{
    return [entries = staged.staged, first = staged.firstKey](FbConnection &db, int rowId, double mediaId,
                                                              double movieId) {
        const qsizetype position = rowId - first;
        if (position < 0 || position >= entries.size())
            return;
        ApplyCsvOwnData(db, entries.at(position), mediaId, movieId);
        fillInTitleData(db, entries.at(position), mediaId, movieId);
    };
}
