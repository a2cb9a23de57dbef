#pragma once

#include "online/IMDBConstantsUnit.h"
#include "online/IMDBMovieClassUnit.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The readers of a title's sub-pages (plot, trivia, filming locations, awards, technical data,
// soundtracks, leading roles, keywords) and of a season's episode list, as pure functions of the
// page text and the markers of the definitions. std::nullopt means the page lacks the section (a
// page that could not be fetched is empty and lacks every section): the caller keeps its field.

std::optional<QString> ParsePlot(const QString &page, const MarkerTable &m);
// At most 21 items.
std::optional<QStringList> ParseTrivia(const QString &page, const MarkerTable &m);
std::optional<QStringList> ParseFilmingLocations(const QString &page, const MarkerTable &m);
std::optional<QList<TIMDBAward>> ParseAwards(const QString &page, const MarkerTable &m);
std::optional<QList<TIMDBTechData>> ParseTechnicalData(const QString &page, const MarkerTable &m);
std::optional<QList<TIMDBSoundtrack>> ParseSoundtracks(const QString &page, const MarkerTable &m);
// The number part of the stars' person ids.
std::optional<QStringList> ParseLeadRoles(const QString &page, const MarkerTable &m);
// At most 1000 keywords, each once whatever its letter case; empty when the page has none.
QStringList ParseKeywords(const QString &page, const MarkerTable &m);

// The episodes of a season page, in page order.
QList<TSeasonEpisode> ParseSeasonEpisodes(const QString &page, int season, const MarkerTable &m);
