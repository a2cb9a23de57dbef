#pragma once

#include "online/IMDBMovieClassUnit.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// Whether a title that a search found is the title the user asked for, so that a tool that stores
// without asking never takes another film for it.

// The articles a title may have or leave out ("The Bell Tower" is "Bell Tower" and "Bell Tower,
// The"): the English ones and the collection's own sort words.
QStringList TitleMatchArticles(const QStringList &collectionWords);
// The same title without regard to case, an article at either end, quotes around the whole title
// and runs of blanks.
bool TitleMatches(const QString &wanted, const QString &found, const QStringList &articles);
// The first hit whose title matches wanted and, when year is not empty, whose year is that year;
// nullptr when none does.
const TIMDBMovie *MatchingHit(const std::vector<std::unique_ptr<TIMDBMovie>> &hits, const QString &wanted,
                              const QString &year, const QStringList &articles);
