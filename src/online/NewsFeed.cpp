/*
 * Reads an RSS document into at most four title and link pairs, and fetches such a document over
 * HTTP. The address-only LoadNewsFeed prepares a bounded client and hands it to the client
 * overload, which fetches and passes the body to ParseNewsFeed. Every failure along the way gives
 * an empty list rather than an error. IsOpenableNewsLink is a separate check on a link before it
 * is opened.
 */
#include "online/NewsFeed.h"

#include "online/HttpClient.h"

#include <QDomDocument>
#include <QUrl>

namespace {

// A news feed is a few kilobytes; a larger answer is not one.
constexpr qint64 kMaxFeedSize = 2 * 1024 * 1024;
constexpr int kFeedDeadlineMs = 15000;

} // namespace

QList<NewsItem> ParseNewsFeed(const QByteArray &document)
{
    QList<NewsItem> items;
    QDomDocument dom;
    if (!dom.setContent(document))
        return items;
    QDomElement item =
        dom.documentElement().firstChildElement(QStringLiteral("channel")).firstChildElement(QStringLiteral("item"));
    // k counts every sibling element visited, not only the items kept. For example, siblings item,
    // guid, item, item, item give three items, because the guid used one of the four turns.
    for (int k = 0; k < 4 && !item.isNull(); ++k, item = item.nextSiblingElement()) {
        if (item.tagName() != QLatin1String("item"))
            continue;
        const QString title = item.firstChildElement(QStringLiteral("title")).text().simplified();
        // An item without a title is dropped but still uses up its turn.
        if (title.isEmpty())
            continue;
        items.append({title, item.firstChildElement(QStringLiteral("link")).text().trimmed()});
    }
    return items;
}

QList<NewsItem> LoadNewsFeed(HttpClient &client, const QString &address)
{
    // A blank or whitespace-only address returns before any request is made.
    if (address.trimmed().isEmpty())
        return {};
    const HttpResult result = client.get(address.trimmed());
    if (!result.ok)
        return {};
    return ParseNewsFeed(result.body);
}

QList<NewsItem> LoadNewsFeed(const QString &address)
{
    if (address.trimmed().isEmpty())
        return {};
    HttpClient client;
    ConfigureHttpClient(client, true, true);
    // Caps the answer at 2 MiB and sets the deadline from kFeedDeadlineMs before the shared
    // overload runs.
    client.maxBodySize = kMaxFeedSize;
    client.deadline = kFeedDeadlineMs;
    return LoadNewsFeed(client, address);
}

bool IsOpenableNewsLink(const QString &link)
{
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
           !url.host().isEmpty();
}
