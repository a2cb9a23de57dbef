#pragma once

#include "import/CsvMapping.h"
#include "import/ImportStaging.h"

#include <QList>
#include <QString>

#include <functional>

class FbConnection;
class TIMDBMovie;

// Stores the rows of a CSV file as entries. A row with an IMDb number or TMDb id becomes an entry at
// once, without a title search and without going online; the others are staged with their year for
// the association step of the list import, and their own data follow when their entry is made.

// A row that is an entry of the collection already.
struct CsvExistingRow
{
    int entry = 0; // its place in the entries
    double movieId = 0;
};

// The entries that match an entry of the collection (by IMDb number, TMDb id, or title and year),
// and those that repeat an earlier row of the same file. Throws FbError.
QList<CsvExistingRow> ExistingCsvRows(FbConnection &db, const QList<CsvEntry> &entries);
// The entries without those at the positions given.
QList<CsvEntry> WithoutRows(const QList<CsvEntry> &entries, const QList<CsvExistingRow> &skipped);

// The title record of an entry, as a download would give it: titles, year, genres, the site's
// rating, numbers and barcode.
TIMDBMovie CsvMovieOf(const CsvEntry &entry);
// What a row brings beyond the title record, written into its entry through the stores: own rating,
// watched and its date, notes, location, media type and barcode; the year, the site's rating and
// the genres only where the entry has none (a staged row's download may have brought them).
void ApplyCsvOwnData(FbConnection &db, const CsvEntry &entry, double mediaId, double movieId);

struct CsvStoringResult
{
    // The movies made, in the order of the rows.
    QList<double> movieIds;
    bool stopped = false;
    // The engine's message when an entry could not be written (the run stopped there).
    QString error;
    QString problem;
};

// Called per entry with its position, the number of entries and its title; false stops the run.
using CsvProgress = std::function<bool(int position, int count, const QString &title)>;

// How many entries one commit of the storing holds.
constexpr int kCsvBatchSize = 500;

// Stores every entry that has a number, each as one unit (whole, or nothing of it), committed in
// batches; a stop or a failed entry keeps the entries stored before it. Rows without a media type of
// their own take mediaTypeName. A long operation that goes online for nothing.
CsvStoringResult StoreCsvRowsWithIds(FbConnection &db, const QList<CsvEntry> &entries, const QString &mediaTypeName,
                                     const CsvProgress &progress = {});

// The rows without a number, staged for the association step ("Title (1999)" when a year is known).
struct CsvStaging
{
    StagingResult staging;
    // The staged entries, in the order of their staging keys.
    QList<CsvEntry> staged;
    // The staging key of the first of them.
    int firstKey = 0;
};
CsvStaging StageCsvRowsWithoutIds(FbConnection &db, const QList<CsvEntry> &entries);
// The writer of a staged row's own data, for the storing step (StoringOptions::ownData).
std::function<void(FbConnection &, int rowId, double mediaId, double movieId)>
CsvOwnDataWriter(const CsvStaging &staged);
