/*
 * Turns titles into sort titles by cutting a leading or trailing sort word, using a list read from
 * SORT_OMIT. A registered list, or else a function-local default, serves callers that pass none.
 * ReSortAllTitleFields rewrites the stored sort columns of movies, then media, in one
 * commit-or-undo unit. AddSortWord and RemoveSortWord edit SORT_OMIT, which reaches titles only
 * after UpdateSortOmitList reloads the list.
 */
#include "database/SortTitles.h"

#include "core/GlobalFunctions.h"
#include "core/LongOperation.h"
#include "core/UserInterface.h"
#include "database/FbConnection.h"
#include "database/FbQuery.h"
#include "database/RecordHelpers.h"
#include "database/UnitOfWork.h"
#include "database/records/MediaStore.h"
#include "database/records/MovieStore.h"

namespace {

// Not owned; while it is null, CurrentSortWords falls back to its own static list.
SortWordList *registeredList = nullptr;

struct TitleRow
{
    double key = 0;
    QString title;
    QString originalTitle;
};

// Column 2 is read only with withOriginal; otherwise the original title stays empty. All rows are
// read before the caller writes any.
QList<TitleRow> readTitles(FbConnection &connection, const QString &sql, bool withOriginal)
{
    QList<TitleRow> rows;
    FbQuery query(connection);
    query.setSql(sql);
    query.open();
    while (query.next()) {
        rows.append({query.value(0).toDouble(), query.value(1).toString(),
                     withOriginal ? query.value(2).toString() : QString()});
    }
    return rows;
}

} // namespace

bool SortWordList::reload(FbConnection &db)
{
    // Cleared first, so a missing connection or a failed read leaves the list empty rather than
    // stale.
    m_words.clear();
    FbConnection *connection = UsableConnection(db);
    if (!connection)
        return false;
    try {
        FbQuery query(*connection);
        query.setSql(QStringLiteral("select WORDTOOMIT from SORT_OMIT order by WORDTOOMIT"));
        query.open();
        while (query.next())
            m_words << query.value(0).toString();
        return true;
    } catch (const FbError &) {
        m_words.clear();
        return false;
    }
}

SortWordList &CurrentSortWords()
{
    static SortWordList coreList;
    return registeredList ? *registeredList : coreList;
}

void SetCurrentSortWords(SortWordList *list)
{
    registeredList = list;
}

QString MakeSortTitle(const QString &title, const QStringList &words)
{
    // Sort titles are lower case, so the whole work is done on the lower-case title.
    const QString t = title.trimmed().toLower();
    const qsizetype length = t.size();
    // Example with words {"the"}: "The Matrix" becomes "the matrix", which starts with "the ",
    // giving "matrix". "Matrix, The" ends with ", the", so left(11 - 3) gives "matrix, ", which is
    // trimmed and chopped to "matrix".
    for (const QString &word : words) {
        const QString w = word.toLower();
        if (w.isEmpty())
            continue;
        const qsizetype a = w.size();
        // The article at the end: "Matrix, The" or "Matrix,The". The title must end with it; the
        // same words earlier in the title ("Good, the Bad and the Ugly, The") do not matter.
        const bool trailing =
            length > a + 1 && (t.endsWith(QStringLiteral(", ") + w) || t.endsWith(QLatin1Char(',') + w));
        if (trailing) {
            QString rest = t.left(length - a).trimmed();
            rest.chop(1);
            return rest;
        }
        // The space keeps a word from matching the start of a longer one: "theater" is not cut by
        // "the".
        if (t.startsWith(w + QLatin1Char(' ')))
            return t.mid(a + 1).trimmed();
    }
    return t;
}

QString MakeSortTitle(const QString &title)
{
    return MakeSortTitle(title, CurrentSortWords().words());
}

void UpdateSortOmitList(FbConnection &db)
{
    CurrentSortWords().reload(db);
}

bool ReSortAllTitleFields(FbConnection &db)
{
    FbConnection *connection = UsableConnection(db);
    if (!connection)
        return false;
    BusyCursor busy;
    LongOperation operation(SameAttachment(*connection));
    // Read once, so every row of this run uses the same list.
    const QStringList words = CurrentSortWords().words();
    // A stop keeps the titles done so far; a failure keeps none of them.
    const bool done = CommitOrUndo(*connection, nullptr, [&](FbConnection &unit) {
        const QList<TitleRow> movies =
            readTitles(unit, QStringLiteral("select MOVIE_ID, TITLE, ORIGTITLE from MOVIE"), true);
        // Sort titles fill their columns: a title longer than the editor's cut keeps its whole sort form.
        MovieStore movieStore(unit);
        // One record is reused for every row: only its key and sort fields are set, and only those
        // columns are named to updateColumns.
        MovieRecord sortedMovie;
        for (const TitleRow &movie : movies) {
            sortedMovie.FMovie_ID = movie.key;
            sortedMovie.FTitleSort.setUpToColumn(MakeSortTitle(movie.title, words));
            sortedMovie.FOrigTitleSort.setUpToColumn(MakeSortTitle(movie.originalTitle, words));
            movieStore.updateColumns(sortedMovie, {QStringLiteral("TITLESORT"), QStringLiteral("ORIGTITLESORT")});
            if (!operation.step())
                break;
        }
        // After a stop in the movie loop no media are read, so the media keep their old sort
        // titles.
        const QList<TitleRow> media = operation.mayGoOn()
                                          ? readTitles(unit, QStringLiteral("select MEDIA_ID, TITLE from MEDIA"), false)
                                          : QList<TitleRow>();
        MediaStore mediaStore(unit);
        MediaRecord sortedMedium;
        for (const TitleRow &medium : media) {
            sortedMedium.FMedia_ID = medium.key;
            sortedMedium.FTitleSort.setUpToColumn(MakeSortTitle(medium.title, words));
            mediaStore.updateColumns(sortedMedium, {QStringLiteral("TITLESORT")}, MediaStore::Stamp::Keep);
            if (!operation.step())
                break;
        }
        // A collection closed under the loop took the titles with it; the one open now is not touched.
        return !operation.connectionChanged();
    });
    // A failure makes done false and a stop makes mayGoOn false; only a full run gives true.
    return done && operation.mayGoOn();
}

namespace {

QVariant sortWordKey(FbConnection &db, const QString &word)
{
    // Compares lower-cased, so a stored word in any case matches; first 1 picks one key.
    return FbQuery::scalar(db, QStringLiteral("select first 1 AUTOINDEX from SORT_OMIT where lower(WORDTOOMIT) = ") +
                                   QuotedStr(word.trimmed().toLower()));
}

} // namespace

bool AddSortWord(FbConnection &db, const QString &word)
{
    const QString lower = word.trimmed().toLower();
    if (lower.isEmpty())
        return false;
    try {
        if (!sortWordKey(db, lower).isNull())
            return false;
        FbQuery::execute(
            db, QStringLiteral("insert into SORT_OMIT (AUTOINDEX, WORDTOOMIT) values (%1, %2)")
                    .arg(QString::number(NextKeyInt(db, QStringLiteral("SORT_OMIT"), QStringLiteral("AUTOINDEX"))),
                         QuotedStr(lower)));
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool RemoveSortWord(FbConnection &db, const QString &word)
{
    try {
        const QVariant key = sortWordKey(db, word);
        if (key.isNull())
            return false;
        // Deletes only the row whose key was found, so another row holding the word in a different
        // case stays.
        FbQuery::execute(db, QStringLiteral("delete from SORT_OMIT where AUTOINDEX = ") + QString::number(key.toInt()));
        return true;
    } catch (const std::exception &) {
        return false;
    }
}
