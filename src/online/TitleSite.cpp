/*
 * Builds the title site's addresses from the address templates in the definitions and fetches the
 * pages behind them through the base class's Fetch. Search text has its blanks replaced, is
 * query-encoded and put into the search template. Sub-page and season addresses come from their
 * own templates and an id, and season pages go to ParseSeasonEpisodes with the same marker table.
 */
#include "online/TitleSite.h"

#include "online/IMDBHelperClassUnit.h"

using K = DefKey;

bool TitleSite::IsConfigured() const
{
    // The site counts as configured only when its title-page template is defined.
    return !Marker(K::IMDB_TITLE_URL).isEmpty();
}

QString TitleSite::PrepareSearchString(const QString &text) const
{
    QString result = text;
    return result.replace(QLatin1Char(' '), Marker(K::IMDB_EMPTYSPACE_CHAR), Qt::CaseInsensitive);
}

QString TitleSite::SearchAddress(const QString &text) const
{
    return FormatTemplate(Marker(K::IMDB_TITLE_SEARCH_AKA), EncodeQueryText(PrepareSearchString(text)));
}

QString TitleSite::TitlePageAddress(const QString &id) const
{
    return FormatTemplate(Marker(K::IMDB_TITLE_URL), id);
}

QString TitleSite::SubPageAddress(DefKey addressTemplate, const QString &id) const
{
    const QString templ = Marker(addressTemplate);
    // No request is made for a missing id or template, so FetchSubPage passes an empty address to
    // Fetch.
    if (id.isEmpty() || templ.isEmpty())
        return QString();
    return FormatTemplate(templ, id);
}

QString TitleSite::SeasonPageAddress(const QString &imdbId, int season) const
{
    // The title addresses take the id with its "tt" (".../title/%s/"), as the search gives it.
    const QString id = QStringLiteral("tt") + DigitsOnly(imdbId).rightJustified(7, QLatin1Char('0'));
    QString address = FormatTemplate(Marker(K::IMDB_SEASON_URL), id);
    const QString second = Marker(K::IMDB_SEASON_URL_2);
    // The second template is optional. When it is set, its %s takes the season number. For
    // example, id "603" and season 2 give "tt0000603" in the first template, followed by the
    // second template with "2".
    if (!second.trimmed().isEmpty())
        address += QString(second).replace(QLatin1String("%s"), QString::number(season), Qt::CaseInsensitive);
    return address;
}

QString TitleSite::FetchSubPage(DefKey addressTemplate, const QString &id) const
{
    return Fetch(SubPageAddress(addressTemplate, id));
}

QList<TSeasonEpisode> TitleSite::FetchSeasonEpisodes(const QString &imdbId, int season) const
{
    const QString page = Fetch(SeasonPageAddress(imdbId, season));
    return page.isEmpty() ? QList<TSeasonEpisode>() : ParseSeasonEpisodes(page, season, Markers());
}
