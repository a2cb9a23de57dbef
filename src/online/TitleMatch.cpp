/*
 * Compares titles after reducing both to one sort form: runs of blanks collapsed, quotes around
 * the whole title dropped, and MakeSortTitle applied with the articles from TitleMatchArticles.
 * MatchingHit keeps the order of the hits and takes the first that matches, by title and by year
 * when one is given.
 */
#include "online/TitleMatch.h"

#include "database/SortTitles.h"

namespace {

QString comparableTitle(const QString &title, const QStringList &articles)
{
    QString text = title.simplified();
    // Search results write some series titles in quotes.
    if (text.size() > 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        text = text.mid(1, text.size() - 2).simplified();
    return MakeSortTitle(text, articles);
}

} // namespace

QStringList TitleMatchArticles(const QStringList &collectionWords)
{
    QStringList articles = collectionWords;
    for (const char *english : {"the", "a", "an"}) {
        if (!articles.contains(QLatin1String(english), Qt::CaseInsensitive))
            articles << QLatin1String(english);
    }
    return articles;
}

bool TitleMatches(const QString &wanted, const QString &found, const QStringList &articles)
{
    const QString comparable = comparableTitle(wanted, articles);
    // A title that reduces to nothing matches nothing, not even another empty title.
    return !comparable.isEmpty() && comparable == comparableTitle(found, articles);
}

const TIMDBMovie *MatchingHit(const std::vector<std::unique_ptr<TIMDBMovie>> &hits, const QString &wanted,
                              const QString &year, const QStringList &articles)
{
    for (const auto &hit : hits) {
        // Only the wanted year is trimmed; the hit's year must equal it exactly.
        if (TitleMatches(wanted, hit->Title, articles) && (year.isEmpty() || hit->Year == year.trimmed()))
            return hit.get();
    }
    return nullptr;
}
