#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class HttpClient;

// The start page's news: up to four items of an RSS 2.0 feed whose address the user sets. No
// address is built in. A feed that cannot be read gives no items, never an error.

struct NewsItem
{
    QString title;
    QString link;
};

// The first four children of the document's "channel", from its first "item" on, as far as they
// are items. Not XML, not RSS or empty: none.
QList<NewsItem> ParseNewsFeed(const QByteArray &document);
// Fetches the feed with a client the caller prepared (limits, proxy) and reads it.
QList<NewsItem> LoadNewsFeed(HttpClient &client, const QString &address);
// The same with a client of the program's settings, bounded for a small document.
QList<NewsItem> LoadNewsFeed(const QString &address);
// Whether a feed's link may be opened by the shell: web addresses only, as a feed is a stranger's
// text.
bool IsOpenableNewsLink(const QString &link);
