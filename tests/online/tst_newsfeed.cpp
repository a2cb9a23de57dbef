/*
 * Runs LoadNewsFeed against a local fixture server whose paths give error statuses and late
 * answers, plus one 20 MB route added at start. ParseNewsFeed and IsOpenableNewsLink are tested
 * separately on inline data. The shared ui records every message shown, so each failed load can be
 * checked for silence.
 */
#include "TestSupport.h"

#include "OnlineTestSupport.h"

#include "online/HttpClient.h"
#include "online/NewsFeed.h"

// The start page's news feed read from the fixture server: a good feed gives its first four items;
// anything else (broken XML, an HTML page, a huge or slow answer, an error status) gives none and
// no message.
class TestNewsFeed : public QObject
{
    Q_OBJECT

    std::unique_ptr<FixtureServer> server;
    // Collects the messages shown to the user; the unreadable feeds must leave it empty.
    RecordingUserInterface ui;

    QString url(const QString &path) const { return server->baseUrl() + path; }

private slots:
    void initTestCase()
    {
        server = StartFixtureServer();
        QVERIFY(server);
        // The 20 MB body starts as valid RSS padded with spaces, so only its size makes it
        // unreadable.
        FixtureServer::Response huge;
        huge.contentType = "application/rss+xml";
        huge.body = "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><item><title>big</title></item>" +
                    QByteArray(20 * 1024 * 1024, ' ') + "</channel></rss>";
        server->setRoute(QStringLiteral("/huge.xml"), huge);
    }

    void goodFeed()
    {
        const QList<NewsItem> items = LoadNewsFeed(url(QStringLiteral("/news/feed.xml")));
        QCOMPARE(items.size(), 4);
        QCOMPARE(items.at(0).title, QStringLiteral("Festival opens & closes"));
        QCOMPARE(items.at(1).title, QStringLiteral("Café premiere"));
        QCOMPARE(items.at(3).link, url(QStringLiteral("/news/4")));
    }

    void unreadableFeeds_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("broken XML") << "/news/broken.xml";
        QTest::newRow("an HTML page") << "/news/page.html";
        QTest::newRow("20 MB") << "/huge.xml";
        QTest::newRow("not found") << "/status/404";
        QTest::newRow("slow") << "/delay/3000/news/feed.xml";
        // A connection to port 1 on the loopback address finds no server.
        QTest::newRow("nothing listens") << "http://127.0.0.1:1/feed.xml";
    }

    void unreadableFeeds()
    {
        QFETCH(QString, path);
        HttpClient client;
        ConfigureHttpClient(client, true, false);
        // 500 ms is below the 3000 ms delay of the slow route, and 2 MB is below the 20 MB body,
        // so both loads fail on the client's own limits.
        client.timeout = 500;
        client.maxBodySize = 2 * 1024 * 1024;
        const QString address = path.startsWith(QStringLiteral("http")) ? path : url(path);
        QVERIFY(LoadNewsFeed(client, address).isEmpty());
        QVERIFY(ui.messages.isEmpty());
    }

    void parse_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("empty") << QByteArray() << QStringList();
        // Items outside a channel are not read.
        QTest::newRow("no channel") << QByteArray("<rss><item><title>a</title></item></rss>") << QStringList();
        // Trace: after the channel's title come a, <image/>, b, c and d. Counting from a, the next
        // three siblings are <image/>, b and c, so d is dropped even though <image/> is not an
        // item.
        QTest::newRow("only the first item and its next three siblings")
            << QByteArray("<rss><channel><title>t</title><item><title>a</title></item><image/>"
                          "<item><title>b</title></item><item><title>c</title></item>"
                          "<item><title>d</title></item></channel></rss>")
            << QStringList{"a", "b", "c"};
    }

    void parse()
    {
        QFETCH(QByteArray, document);
        QFETCH(QStringList, titles);
        QStringList read;
        for (const NewsItem &item : ParseNewsFeed(document))
            read << item.title;
        QCOMPARE(read, titles);
    }

    void openableLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("openable");
        // Only the web address opens; a file URL, a bare program path and an empty link are
        // refused.
        QTest::newRow("web page") << "https://example.org/news/1" << true;
        QTest::newRow("local file") << "file:///etc/passwd" << false;
        QTest::newRow("program") << "/usr/bin/xterm" << false;
        QTest::newRow("empty") << "" << false;
    }

    void openableLinks()
    {
        QFETCH(QString, link);
        QFETCH(bool, openable);
        QCOMPARE(IsOpenableNewsLink(link), openable);
    }
};

RN_TEST_MAIN(TestNewsFeed)
#include "tst_newsfeed.moc"
