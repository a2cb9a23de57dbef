#pragma once

#include "import/CsvReader.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What each column of a CSV file holds, guessed from its header, changed by the user and kept per
// header line; and the rows read through it as entries to store.

enum class CsvField {
    Ignore,
    Title,
    OriginalTitle,
    Year,
    ImdbNumber,
    TmdbId,
    Rating,    // the site's rating, 0-10
    OwnRating, // the user's own rating
    WatchedDate,
    Location,
    MediaType,
    Barcode,
    Notes,
    Genres,
};

// Every field, in the order the column boxes offer them.
const QList<CsvField> &CsvFields();
// The field's name on the command line and in the settings ("title", "own-rating" …).
QString CsvFieldName(CsvField field);
std::optional<CsvField> CsvFieldNamed(const QString &name);
// The field as the column boxes show it (a language text).
QString CsvFieldCaption(CsvField field);

// How the own ratings are written: 1 to 10 stay; stars from 0.5 to 5 are doubled.
enum class RatingScale { OneToTen, FiveStars };

struct CsvMapping
{
    QList<CsvField> columns;
    RatingScale ownRatingScale = RatingScale::OneToTen;

    bool operator==(const CsvMapping &) const = default;
    // Some column gives a title or a number to find the movie by.
    bool identifiesMovies() const;
};

// The mapping the header alone gives: a known export's layout, else each column by its words (the
// first column of a field takes it; genres and notes may come from several).
CsvMapping GuessCsvMapping(const QStringList &header);
// The scale of the own ratings in the rows: stars when every rating is at most 5 and one of them
// has a half; otherwise 1 to 10.
RatingScale OwnRatingScaleOf(const CsvTable &table, const CsvMapping &mapping);
// The mapping to offer for a file: the one kept for its header line, else the guess (with the
// scale its ratings show).
CsvMapping OfferedCsvMapping(const CsvTable &table);

// The key a header line's mapping is kept under: a hash of its column names.
QString CsvHeaderKey(const QStringList &header);
void RememberCsvMapping(const QStringList &header, const CsvMapping &mapping);
std::optional<CsvMapping> RememberedCsvMapping(const QStringList &header);

// Applies "COLUMN=FIELD,…" (a column by its header name, without regard to case, or by its number
// from 1; "stars" as a field makes the own ratings a five-star scale; "own-rating:stars" too).
// False with the reason when a column or field is unknown.
bool ApplyCsvMapOption(const QString &pairs, const QStringList &header, CsvMapping *mapping, QString *error);

// The digits of an IMDb title number in a field ("tt0133093", an address holding it, or the bare
// digits); 0 when there is none.
int CsvImdbNumber(const QString &field);
// The movie database's id as the collection keeps it ("movie/603", "tv/1399") from a number or an
// address; empty when there is none.
QString CsvTmdbId(const QString &field);
// A date written as ISO (with or without a time), "yyyy/MM/dd" or "dd.MM.yyyy"; invalid otherwise.
QDate CsvDate(const QString &field);

// One row as the collection takes it.
struct CsvEntry
{
    int row = 0;  // its place in the table's rows
    int line = 0; // its line in the file
    QString title;
    QString originalTitle;
    QString year;
    int imdbNumber = 0;
    QString tmdbId;
    // The site's rating as given ("7.9"), empty when none.
    QString rating;
    // 0 to 10; none when the row gives none.
    std::optional<int> ownRating;
    QDate watchedDate;
    bool watched = false;
    QString location;
    QString mediaType;
    QString barcode;
    QString notes;
    QStringList genres;

    bool hasId() const { return imdbNumber > 0 || !tmdbId.isEmpty(); }
    // The title, else the original title; empty when the row names neither.
    QString givenTitle() const { return title.isEmpty() ? originalTitle : title; }
    // The title shown for it: the given title, else its number.
    QString shownTitle() const;
};

// The rows of the table read through the mapping; rows with neither title nor number are left out.
QList<CsvEntry> CsvEntries(const CsvTable &table, const CsvMapping &mapping);
