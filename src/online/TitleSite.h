#pragma once

#include "online/OnlineSource.h"
#include "online/TitleSubPages.h"

#include <QList>
#include <QString>

// The title site: its search, title, sub-page and season addresses, and the fetches of the pages
// that fail silently (sub-pages, season lists). The search and title page go over the robot's own
// connection, which tells the user why a page could not be fetched.
class TitleSite : public OnlineSource
{
public:
    using OnlineSource::OnlineSource;

    bool IsConfigured() const override;

    // Every blank, in any case, replaced by the definitions' blank for search addresses.
    QString PrepareSearchString(const QString &text) const;
    // The address the site's search answers for text.
    QString SearchAddress(const QString &text) const;
    QString TitlePageAddress(const QString &id) const;
    // A sub-page of a title by its address template; empty without an id or a template.
    QString SubPageAddress(DefKey addressTemplate, const QString &id) const;
    // A season's episode list: the id's digits padded to 7 with "tt" before them.
    QString SeasonPageAddress(const QString &imdbId, int season) const;

    // The sub-page; empty, without a request, when it has no address.
    QString FetchSubPage(DefKey addressTemplate, const QString &id) const;
    // The episodes of a season; none when its page could not be fetched.
    QList<TSeasonEpisode> FetchSeasonEpisodes(const QString &imdbId, int season) const;
};
