#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

class FbConnection;
class FbQuery;

// Copying entries (a medium with its movies and every detail) from the open collection into itself
// or into another collection. The copy gets the destination's keys; lookup rows are matched by
// name and made where missing, persons by IMDb number or name; covers and pictures go over byte
// for byte. Each entry is copied whole or not at all.

// What keeps a destination database string from taking a copy, before it is connected: the open
// collection by another path, or a local file that cannot be written. Empty when nothing does.
QString CopyDestinationProblem(const QString &destination, const QString &openDatabase);
// The same once the destination is connected: a read-only database, an incomplete collection or an
// older schema.
QString ConnectedDestinationProblem(FbConnection &destination, const QString &databaseString);

// The running number a copy of a medium numbered n gets in the destination: n when no medium has
// it, else the highest number plus one; -1 on failure.
int TargetSeqNumber(FbConnection &destination, int n);

class EntryCopier
{
public:
    // source and destination may be the same connection (a copy into the open collection).
    EntryCopier(FbConnection &source, FbConnection &destination);
    ~EntryCopier();
    EntryCopier(const EntryCopier &) = delete;
    EntryCopier &operator=(const EntryCopier &) = delete;

    // Copies the medium sourceId with the running number targetNumber, inside a savepoint of the
    // destination's transaction: on failure nothing of the entry stays and *error holds the
    // engine's message. Commits nothing. *newMediaId receives the copy's key.
    bool copyEntry(int targetNumber, double sourceId, QString *error, double *newMediaId = nullptr);

private:
    struct Statements;
    void copy(int targetNumber, double sourceId, double *newMediaId);
    void copyMovie(const QVariantMap &movie, double newMediaId, double newMovieId);
    void copyDetails(double sourceMovieId, double newMovieId);
    int remap(const QString &table, const QString &keyColumn, const QVariant &sourceId);
    double matchPerson(const QVariant &sourcePersonId);
    double nextKey(const QString &table, const QString &keyColumn);

    FbConnection &m_source;
    FbConnection &m_destination;
    std::unique_ptr<Statements> m_statements;
    // Keys found or made in the destination during this run; forgotten when an entry is undone,
    // since the rows made for it are gone then.
    QHash<QString, int> m_lookups;
    QHash<double, double> m_persons;
};

struct CopyOutcome
{
    int copied = 0;
    // The entries that could not be copied, each as its title and the engine's message.
    QStringList failed;
    bool stopped = false;
};

// Copies the media in order, each with its target running number, and commits once at the end
// (also what was done when stopped). progress is told the index of the entry about to be copied.
CopyOutcome CopyEntries(FbConnection &source, FbConnection &destination, const QList<double> &mediaIds,
                        const std::function<void(int index)> &progress = {});

// The readable description of a movie: title, the details it has, the directors and the cast;
// lines separated by CR LF.
QString MovieClipboardText(FbConnection &db, double movieId);
// Puts that text on the clipboard.
void CopyMovieToClipboard(FbConnection &db, double movieId);
