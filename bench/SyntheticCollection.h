#pragma once

#include <QString>
#include <QStringList>

class BrowseQuery;
class FbConnection;
class TDM1;

// Builds a collection of the given size for measurements: every movie on its own medium with a
// cover thumbnail, 5 cast members, a director and a writer, and 2 genres. The file is built once
// under cacheFolder and reused while its size marker matches. Leaves dm connected to it with its
// transaction open. False (with *error) when building failed.
bool OpenSyntheticCollection(TDM1 &dm, int movieCount, const QString &cacheFolder, QString *error);

// The same collection without the indexes the views sort by (BrowseIndexes), as collections were
// before those indexes existed: it shows what they change. Kept beside the plain file.
bool OpenSyntheticCollectionWithoutBrowseIndexes(TDM1 &dm, int movieCount, const QString &cacheFolder, QString *error);

// What every benchmark does first, before its application object exists: offscreen windows, and
// settings and data folders of its own in a temporary folder (returned), so that it never touches
// the user's.
QString PrepareBenchmarkEnvironment();
// The value after "--name" on the command line; empty when there is none.
QString CommandLineValue(const QStringList &args, const QString &name);
// "--cache DIR", or the temporary folder's place for the built collections.
QString CollectionCacheFolder(const QStringList &args);

// One action of a benchmark measured against the engine: our time until its first screen was
// painted, and the statement the view ran.
struct EngineFigure
{
    QString name;
    double ms = 0;
    QString sql;
    QString note;        // the count text shown, or how long the count took
    QString plan;        // the engine's plan of the key statement the view ran for its first screen
    double paintMs = -1; // drawing the rows alone, once they were read (-1: not measured)
};
// The plan of the statement the query ran for its first rows (its key statement when it had one).
QString FirstRowsPlan(FbConnection &connection, const BrowseQuery &query);
// The engine's own elapsed time of a statement on the file (which the program must have let go
// of), in ms as isql-fb's statistics give it (whole milliseconds): the lowest of runs runs after a
// first one in the same session, so the engine's cache is warm as ours was and no start-up of the
// tool is in it. -1 when isql-fb gave no figure.
double WarmIsqlMilliseconds(const QString &database, const QString &statement, int runs);
// Prints one line per figure: ours, the engine reading the first 100 rows of the same statement
// (WarmIsqlMilliseconds), their ratio and whether the aim is met (first screen under 100 ms and at
// most twice the engine's first 100). One line form for every benchmark, so figures stay comparable:
//   50000 movies, instant search, common word "night"  232.0 ms  isql-fb first 100:  3.0 ms  ratio 77.33  ...
void PrintEngineComparison(int size, const QString &database, const QList<EngineFigure> &figures);
