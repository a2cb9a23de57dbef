#include "database/records/ExistingEntries.h"

#include "database/FbQuery.h"
#include "database/SortTitles.h"

#include <algorithm>

namespace {

// Letters without their accents and digits, lower case; every other run of characters one space.
QString FoldedWords(const QString &text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    bool pendingSpace = false;
    for (const QChar c : decomposed) {
        // Marks, and apostrophes inside a word ("Ocean's", "Ocean’s", "Oceans" are one spelling).
        if (c.isMark() || c == QLatin1Char('\'') || c == QChar(0x2019) || c == QChar(0x02BC))
            continue;
        if (c.isLetterOrNumber()) {
            if (pendingSpace && !folded.isEmpty())
                folded += QLatin1Char(' ');
            pendingSpace = false;
            folded += c.toLower();
        } else {
            pendingSpace = true;
        }
    }
    return folded;
}

} // namespace

QString TitleYearKey(const QString &title, const QString &year)
{
    const QString words = FoldedWords(MakeSortTitle(title.trimmed()));
    if (words.isEmpty())
        return {};
    return words + QLatin1Char('|') + year.trimmed();
}

QList<double> MoviesSharingTitleAndYear(FbConnection &db)
{
    FbQuery query(db);
    query.setSql(QStringLiteral("select MOVIE_ID, TITLE, PRODUCTIONYEAR from MOVIE"));
    query.open();
    QHash<QString, QList<double>> byKey;
    while (query.next()) {
        const QString key = TitleYearKey(query.value(1).toString(), query.value(2).toString());
        if (!key.isEmpty())
            byKey[key] << query.value(0).toDouble();
    }
    QList<double> shared;
    for (const QList<double> &movies : std::as_const(byKey)) {
        if (movies.size() > 1)
            shared << movies;
    }
    std::sort(shared.begin(), shared.end());
    return shared;
}

ExistingEntries::ExistingEntries(FbConnection &db)
{
    FbQuery query(db);
    query.setSql(QStringLiteral("select MOVIE_ID, IMDBID, TMDBID, TITLE, PRODUCTIONYEAR from MOVIE"));
    query.open();
    while (query.next()) {
        IncomingTitle row;
        row.imdbNumber = query.value(1).toInt();
        row.tmdbId = query.value(2).toString();
        row.title = query.value(3).toString();
        row.year = query.value(4).toString();
        add(query.value(0).toDouble(), row);
    }
}

double ExistingEntries::match(const IncomingTitle &row) const
{
    if (row.imdbNumber > 0) {
        if (const auto it = m_byImdb.constFind(row.imdbNumber); it != m_byImdb.cend())
            return it.value();
    }
    if (const QString tmdb = row.tmdbId.trimmed(); !tmdb.isEmpty()) {
        if (const auto it = m_byTmdb.constFind(tmdb); it != m_byTmdb.cend())
            return it.value();
    }
    if (const QString key = TitleYearKey(row.title, row.year); !key.isEmpty()) {
        if (const auto it = m_byTitleYear.constFind(key); it != m_byTitleYear.cend())
            return it.value();
    }
    return 0;
}

void ExistingEntries::add(double movieId, const IncomingTitle &row)
{
    // The first movie of a key stays its answer: the oldest entry is the one a user knows.
    if (row.imdbNumber > 0 && !m_byImdb.contains(row.imdbNumber))
        m_byImdb.insert(row.imdbNumber, movieId);
    if (const QString tmdb = row.tmdbId.trimmed(); !tmdb.isEmpty() && !m_byTmdb.contains(tmdb))
        m_byTmdb.insert(tmdb, movieId);
    if (const QString key = TitleYearKey(row.title, row.year); !key.isEmpty() && !m_byTitleYear.contains(key))
        m_byTitleYear.insert(key, movieId);
}
