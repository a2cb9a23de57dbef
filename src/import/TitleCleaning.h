#pragma once

#include <QList>
#include <QString>

#include <functional>

class FbConnection;

// The title-cleaning list (TITLECLEANING): pieces of text that imported titles lose or have
// replaced, such as release-group tags and quality words. The list is edited inside the caller's
// transaction; its dialog commits or rolls back as a whole.

struct CleaningPair
{
    double key = -1;
    QString find;
    QString replaceWith;
};

// The list as the database returns it (the order the pairs are applied in).
QList<CleaningPair> CleaningPairs(FbConnection &db);
// The list sorted by the text to find, for the editor.
QList<CleaningPair> SortedCleaningPairs(FbConnection &db);
// Writes a pair: a new row when key is below 0, else the row with that key. The texts are stored
// as typed (cut to the columns' 40 characters). Does not commit. Throws FbError.
void StoreCleaningPair(FbConnection &db, double key, const QString &find, const QString &replaceWith);
// Does not commit. Throws FbError.
void RemoveCleaningPair(FbConnection &db, double key);

// The title with every pair applied in order, each replacing every occurrence case-sensitively. A
// pair with an empty find text changes nothing.
QString CleanTitle(const QString &title, const QList<CleaningPair> &pairs);
// Applies the list to every staged title, then makes a release name left in it title and year
// (CleanReleaseName), and stores the titles that changed, as one unit of work.
// A long operation: a stop keeps the titles cleaned so far. progress is told the titles changed so
// far and how many change. The number of titles changed. Throws FbError, none of the titles
// changed then.
int CleanStagedTitles(FbConnection &db, const std::function<void(int done, int count)> &progress = {});
