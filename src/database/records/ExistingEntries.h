#pragma once

#include <QHash>
#include <QList>
#include <QString>

class FbConnection;

// Which entries of the collection a row coming in from another catalogue or list already is, so that
// an import can report them and let the user skip them.

// The key under which two titles are the same entry: the sort title (without its leading or trailing
// article, as the sort-word list says), lower case, accents and punctuation dropped, runs of spaces
// made one, then the year ("matrix|1999"). Empty when the title has no letters or digits.
QString TitleYearKey(const QString &title, const QString &year);

// The movies of the collection whose title-year key another movie shares, the Duplicates search's
// second rule. Throws FbError.
QList<double> MoviesSharingTitleAndYear(FbConnection &db);

// What an incoming row is known by; any part may be empty or 0.
struct IncomingTitle
{
    int imdbNumber = 0; // the digits of "tt0133093"
    QString tmdbId;
    QString title;
    QString year;
};

// The movies of the collection by IMDb number, TMDb id and title-year key, read once (one pass over
// MOVIE) so that an import of thousands of rows asks a hash per row, not the engine.
class ExistingEntries
{
public:
    // Reads the collection's movies. Throws FbError.
    explicit ExistingEntries(FbConnection &db);

    // The MOVIE_ID of an entry the row matches by IMDb number, else by TMDb id, else by title and
    // year; 0 when none does.
    double match(const IncomingTitle &row) const;
    // A movie stored by the import itself, so that a later row of the same file matches it too.
    void add(double movieId, const IncomingTitle &row);

private:
    QHash<int, double> m_byImdb;
    QHash<QString, double> m_byTmdb;
    QHash<QString, double> m_byTitleYear;
};
