/*
 * Keeps a source's own copy of the markers and its fetcher. Fetch gives an empty page, without
 * calling anything, for an empty address or an unset fetcher.
 */
#include "online/OnlineSource.h"

#include "online/IMDBHelperClassUnit.h"

#include <utility>

OnlineSource::OnlineSource(const MarkerTable &markers, PageFetcher fetcher)
    : m_markers(markers)
    , m_fetcher(std::move(fetcher))
{}

QString OnlineSource::Fetch(const QString &address) const
{
    if (address.isEmpty() || !m_fetcher)
        return QString();
    return m_fetcher(address);
}

PageFetcher SilentFetcher()
{
    return [](const QString &address) { return FetchPage(address); };
}
