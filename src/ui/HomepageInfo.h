#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class FbConnection;
class QRandomGenerator;

// What the start page shows of the open collection: brief statistics, the latest additions and
// a person with a biography. Each read is tolerant: a failing count shows as 0, a failing sum
// as language text 88.

struct CollectionSummary
{
    int movies = 0;
    int uniqueMovies = 0;
    int onLoan = 0;
    int watched = 0;
    int people = 0;
    // The sums as the page shows them; empty when they failed.
    QString discs;
    QString purchaseTotal;
    bool discsFailed = false;
    bool purchaseFailed = false;
};
CollectionSummary ReadCollectionSummary(FbConnection &db);
// The statistics lines in the page's order (movies, unique, on loan, watched, people, discs,
// purchase total); the watched line is empty when there are no movies.
QStringList BriefStatisticsLines(const CollectionSummary &summary, const QString &currency);
// "37.5" for 3 of 8, in the user's decimal notation; "#.#" drops a fraction of 0.
QString WatchedPercentText(int watched, int movies);

struct LatestAddition
{
    double mediaId = -1;
    QString title;
    QString mediaType;
    QByteArray cover;
};
// The four movies added last (highest MOVIE_ID first).
QList<LatestAddition> ReadLatestAdditions(FbConnection &db);

struct SpotlightPerson
{
    double personId = -1;
    QString name;
    QString birthYear;
    QString biography;
    QByteArray picture;
};
// A person with a biography, picked at random; none (key -1) when no person has one.
SpotlightPerson PickSpotlightPerson(FbConnection &db, QRandomGenerator &random);
// The person with that key as the spotlight shows it.
SpotlightPerson ReadSpotlightPerson(FbConnection &db, double personId);

// The size line: only for a local database file (language text 1590); empty otherwise.
QString DatabaseSizeText(const QString &databaseString);
// The full-size front cover of a medium; empty when it has none.
QByteArray FullSizeCover(FbConnection &db, double mediaId);
