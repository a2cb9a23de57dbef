/*
 * Tests page and picture fetching against a local fixture server that each test starts afresh. The
 * robot's download path must report each failure as exactly one error message, while FetchPage
 * returns an empty string for the same failure and adds no message. The cases cover redirects,
 * gzip, time-outs, refused and silent connections, time and size limits, the fallback of limit
 * settings, proxies, charset decoding and which downloaded pictures are kept. Before each test,
 * init clears the settings, starts a new server and a new recording UI and resets the online
 * hooks, so no route, setting or hook carries over from one test to the next.
 */
#include "TestSupport.h"

#include "OnlineTestSupport.h"
#include "online/HttpClient.h"
#include "online/IMDBHelperClassUnit.h"
#include "online/IMDBRobotClassUnit.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QTcpServer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Reads a file under the fixture root and replaces each {{BASE}} with the running server's base
// URL, so an expected page matches the one the server serves with its own address inside. If the
// file cannot be opened it returns an empty array, which then fails the comparison that uses it.
QByteArray fixtureFile(const QString &path, const FixtureServer &server)
{
    QFile file(FixtureRoot() + path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll().replace("{{BASE}}", server.baseUrl().toUtf8());
}

// A JPEG of exactly size bytes: a small picture padded after its end marker, which readers ignore.
QByteArray jpegOfSize(int size)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(50);
    writer.write(image);
    // Without this check the padding count below would be negative. For example, size 1025 and a
    // 300-byte encoded picture get 725 zero bytes appended.
    if (bytes.size() > size)
        qFatal("the test picture is larger than %d bytes", size);
    bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes;
}

// Lets the system pick a free loopback port, reads it and closes the listener again, so a
// connection to that port soon afterwards is refused.
quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// A server on 127.0.0.1 that swallows new connections, as one behind a firewall that drops them
// does: it listens with a queue that a few connections of its own fill, so that the system lets
// the next one wait unanswered.
class SilentServer
{
public:
    // Binding with a zeroed port lets the system choose one, and getsockname writes it back into
    // address. The same address is then reused as the target of the filler connections. Backlog 0
    // keeps the accept queue as short as the system allows. The fillers are non-blocking, so
    // connect returns at once, and none of these calls has its result checked.
    SilentServer()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length);
        ::listen(m_listener, 0);
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
        for (int i = 0; i < 4; ++i) {
            const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(filler, reinterpret_cast<sockaddr *>(&address), length);
            m_fillers << filler;
        }
    }
    // Closes the fillers before the listener they were queued on.
    ~SilentServer()
    {
        for (const int filler : std::as_const(m_fillers))
            ::close(filler);
        ::close(m_listener);
    }
    // Copying is deleted because the destructor closes raw descriptors, and two copies would close
    // the same ones twice.
    SilentServer(const SilentServer &) = delete;
    SilentServer &operator=(const SilentServer &) = delete;
    quint16 port() const { return m_port; }

private:
    int m_listener = -1;
    quint16 m_port = 0;
    // The client sockets that occupy the listen queue. They are never accepted and stay open until
    // destruction.
    QList<int> m_fillers;
};

} // namespace

// Both members are recreated by init and dropped by cleanup around every test function.
class TestFetching : public QObject
{
    Q_OBJECT

    std::unique_ptr<FixtureServer> server;
    std::unique_ptr<RecordingUserInterface> ui;

    // Paths in the data tables start with '/', so they are appended straight to the base URL.
    QString url(const QString &path) const { return server->baseUrl() + path; }

private slots:
    void initTestCase() { LoadNumberedLanguageTexts(); }

    void init()
    {
        ClearSettings();
        server = StartFixtureServer();
        ui = std::make_unique<RecordingUserInterface>();
        // Resets the hooks to a default OnlineHooks, so the status-text hook that imageDownloads
        // installs does not outlive its test.
        onlineHooks() = OnlineHooks();
    }

    void cleanup()
    {
        // The UI is released before the server it was recording against.
        ui.reset();
        server.reset();
    }

    // Ten redirects must still succeed, while eleven fail in the failure table, so ten is the
    // largest chain that is followed.
    void pagesArriveWhateverTheTransport_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("plain") << "/title/tt0100001/";
        QTest::newRow("three redirects") << "/redirect/3/title/tt0100001/";
        QTest::newRow("ten redirects") << "/redirect/10/title/tt0100001/";
        QTest::newRow("gzip body") << "/gzip/title/tt0100001/";
    }

    void pagesArriveWhateverTheTransport()
    {
        QFETCH(QString, path);
        TIMDBRobot robot;
        const QString page = robot.DownloadMovieWebpage(url(path));
        QCOMPARE(page, QString::fromUtf8(fixtureFile(QStringLiteral("/title/tt0100001/index.html"), *server)));
        QVERIFY(ui->messages.isEmpty());
        // FetchPage must produce exactly the page the robot received for the same address.
        QCOMPARE(FetchPage(url(path)), page);
    }

    void failuresAreReportedByTheRobotAndSilentElsewhere_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("timeout");
        QTest::addColumn<QStringList>("expectedInMessage");
        // The 404 row expects the full status line in the message, not only the code.
        QTest::newRow("not found") << "/title/tt9999999/" << 0 << QStringList{"HTTP/1.1 404 Not Found"};
        QTest::newRow("server error") << "/status/503" << 0 << QStringList{"503"};
        QTest::newRow("eleven redirects") << "/redirect/11/title/tt0100001/" << 0 << QStringList{"redirect"};
        QTest::newRow("redirect loop") << "/redirect-loop" << 0 << QStringList{"redirect"};
        // Without a network a name that is not found and a refused connection are told at once;
        // a server that stays silent, before or after taking the request, after the time-out.
        QTest::newRow("time-out") << "/delay/5000/title/tt0100001/" << 200 << QStringList{"T3477 127.0.0.1", "T1420"};
        // Connects to SilentServer, whose full queue leaves the request unanswered, so only the
        // 300 ms time-out ends it and the message must name that limit.
        QTest::newRow("silent server") << "silent" << 300
                                       << QStringList{"T3477 127.0.0.1", "T1420", "within 0.3 seconds", "Timeout"};
        QTest::newRow("truncated gzip") << "/gzip-truncated/title/tt0100001/" << 0 << QStringList{"damaged"};
        QTest::newRow("refused connection")
            << "refused" << 0 << QStringList{"T3476 127.0.0.1", "T1420", "refused the connection to port"};
        QTest::newRow("empty 200 challenge") << "/challenge/empty" << 0 << QStringList{"T1856", "127.0.0.1"};
        QTest::newRow("403 challenge") << "/challenge/403" << 0 << QStringList{"T1856", "127.0.0.1", "403"};
        QTest::newRow("429 challenge") << "/challenge/429" << 0 << QStringList{"T1856", "127.0.0.1", "429"};
    }

    void failuresAreReportedByTheRobotAndSilentElsewhere()
    {
        QFETCH(QString, path);
        QFETCH(int, timeout);
        QFETCH(QStringList, expectedInMessage);
        // Zero leaves the default time-out in place. Only the two time-out rows shorten it, to 200
        // or 300 ms, which is far below the 5000 ms delay route.
        if (timeout > 0)
            WriteSettingInteger(QStringLiteral("Timeout"), QStringLiteral("HTTP"), timeout);
        // Built for every row even though only the "silent" row uses its port, so each row also
        // pays for its four filler connections.
        const SilentServer silent;
        QString address = url(path);
        // "refused" and "silent" are not server paths. They are swapped for loopback addresses
        // with nothing answering or with the silent listener.
        if (path == QLatin1String("refused"))
            address = QStringLiteral("http://127.0.0.1:%1/").arg(closedPort());
        else if (path == QLatin1String("silent"))
            address = QStringLiteral("http://127.0.0.1:%1/").arg(silent.port());

        TIMDBRobot robot;
        QCOMPARE(robot.DownloadMovieWebpage(address), QString());
        QCOMPARE(ui->messages.size(), 1);
        const QString message = ui->messages.first().text;
        // Besides the count, every failure must be reported as an Error and not as another kind of
        // message.
        QCOMPARE(ui->messages.first().kind, MessageKind::Error);
        for (const QString &expected : expectedInMessage)
            QVERIFY2(message.contains(expected, Qt::CaseInsensitive), qPrintable(message));
        // The connection's failures, and only they, come with the advice to check the connection.
        const bool socket = expectedInMessage.contains(QStringLiteral("T1420"));
        QCOMPARE(message.contains(QLatin1String("T1420")), socket);

        // Clearing here means the check below sees only what FetchPage itself adds, which must be
        // nothing.
        ui->messages.clear();
        QCOMPARE(FetchPage(address), QString());
        QVERIFY(ui->messages.isEmpty());
    }

    // Small limits from the settings stand for the defaults: the answers below take far longer, or
    // unpack to far more, than the limit allows.
    void limitsStopARequest_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("value");
        QTest::addColumn<QStringList>("expectedInMessage");
        // A byte every 40 ms keeps each single wait short, so only the 300 ms deadline on the
        // whole request can stop it.
        QTest::newRow("a byte every 40 ms past the deadline")
            << "/drip/40/title/tt0100001/"
            << "Deadline" << 300 << QStringList{"T1900 127.0.0.1", "Deadline"};
        // MaxBodySize counts kibibytes, as the fallback table shows, so 1024 allows 1,048,576
        // bytes. The message must say that the body unpacks past the limit, not merely that it
        // arrived too large.
        QTest::newRow("gzip that unpacks past the limit")
            << "/gzip-bomb/48"
            << "MaxBodySize" << 1024 << QStringList{"T1901 127.0.0.1", "MaxBodySize", "unpacks"};
        // 4 allows 4096 bytes, so the ordinary fixture page counts as too large here.
        QTest::newRow("a body that arrives past the limit")
            << "/title/tt0100001/"
            << "MaxBodySize" << 4 << QStringList{"T1901 127.0.0.1", "MaxBodySize"};
    }

    void limitsStopARequest()
    {
        QFETCH(QString, path);
        QFETCH(QString, setting);
        QFETCH(int, value);
        QFETCH(QStringList, expectedInMessage);
        WriteSettingInteger(setting, QStringLiteral("HTTP"), value);

        TIMDBRobot robot;
        QCOMPARE(robot.DownloadMovieWebpage(url(path)), QString());
        QCOMPARE(ui->messages.size(), 1);
        const QString message = ui->messages.first().text;
        for (const QString &expected : expectedInMessage)
            QVERIFY2(message.contains(expected), qPrintable(message));
        // This test checks only the empty result from FetchPage, not whether it stays silent.
        QCOMPARE(FetchPage(url(path)), QString());
    }

    // A setting can tighten a limit but never switch it off.
    void limitSettingsFallBackToTheirDefaults_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("timeout");
        QTest::addColumn<int>("deadline");
        QTest::addColumn<qint64>("maxBodySize");
        // A valid value applies to all three limits. It is read as milliseconds for both times and
        // as kibibytes for the body, so 2500 gives 2,560,000 bytes.
        QTest::newRow("chosen") << "2500" << 2500 << 2500 << qint64(2500) * 1024;
        // Negative, zero, non-numeric and 2^32 values all give the defaults: 10000 ms, 60000 ms
        // and 33,554,432 bytes.
        QTest::newRow("negative") << "-1" << 10000 << 60000 << qint64(32) * 1024 * 1024;
        QTest::newRow("zero") << "0" << 10000 << 60000 << qint64(32) * 1024 * 1024;
        QTest::newRow("word") << "abc" << 10000 << 60000 << qint64(32) * 1024 * 1024;
        QTest::newRow("overflow") << "4294967296" << 10000 << 60000 << qint64(32) * 1024 * 1024;
    }

    void limitSettingsFallBackToTheirDefaults()
    {
        QFETCH(QString, typed);
        QFETCH(int, timeout);
        QFETCH(int, deadline);
        QFETCH(qint64, maxBodySize);
        // The same typed text goes into all three settings, so one row checks every limit's
        // fallback.
        for (const char *name : {"Timeout", "Deadline", "MaxBodySize"})
            WriteSettingString(QLatin1String(name), QStringLiteral("HTTP"), typed);
        HttpClient client;
        // Limits are read from the settings during ConfigureHttpClient, so the settings must be
        // written before this call.
        ConfigureHttpClient(client, true, true);
        QCOMPARE(client.timeout, timeout);
        QCOMPARE(client.deadline, deadline);
        QCOMPARE(client.maxBodySize, maxBodySize);
    }

    // Three movies are queued and the second id has no fixture page. Progress arrives as (2, 0, 0)
    // and then (2, 0, 1), where 2 is the last index. The run then stops: it returns false, only
    // the first movie gets a title, one message is shown and the third id is never requested.
    void theRobotDownloadsItsListInOrder()
    {
        InstallFixtureDefinitions(*server);
        TIMDBRobot robot;
        for (const char *id : {"tt0100001", "tt0999999", "tt0300003"}) {
            auto movie = std::make_unique<TIMDBMovie>();
            movie->Id = QLatin1String(id);
            robot.MovieCollection().push_back(std::move(movie));
        }
        QList<QList<int>> progress;
        // Captures progress by reference, which holds only because the robot is destroyed before
        // progress goes out of scope.
        robot.OnIMDBDownloadProgress = [&progress](int maximum, int minimum, int current) {
            progress << QList<int>{maximum, minimum, current};
        };
        QVERIFY(!robot.DownloadMovieInformation());
        QCOMPARE(progress, (QList<QList<int>>{{2, 0, 0}, {2, 0, 1}}));
        QCOMPARE(robot.MovieCollection().at(0)->Title, QStringLiteral("The Glass Harbor"));
        QVERIFY(robot.MovieCollection().at(2)->Title.isEmpty());
        QCOMPARE(ui->messages.size(), 1);
        for (const FixtureServer::Request &request : server->requests())
            QVERIFY(!request.path.contains(QLatin1String("tt0300003")));
        robot.Clear();
        QVERIFY(robot.MovieCollection().empty());
    }

    void requestsCarryTheUserAgentAndNoCookies()
    {
        FixtureServer::Response withCookie;
        withCookie.body = "<html>cookie</html>";
        withCookie.headers.append(qMakePair(QByteArray("Set-Cookie"), QByteArray("session=abc; Path=/")));
        // Every response sets a cookie, so the second request would carry it back if fetches kept
        // cookies between requests.
        server->setRoute(QStringLiteral("/cookie"), withCookie);
        TIMDBRobot robot;
        QVERIFY(!robot.DownloadMovieWebpage(url(QStringLiteral("/cookie"))).isEmpty());
        QVERIFY(!robot.DownloadMovieWebpage(url(QStringLiteral("/cookie"))).isEmpty());
        QCOMPARE(server->requests().size(), 2);
        for (const FixtureServer::Request &request : server->requests()) {
            QCOMPARE(request.headers.value("user-agent"),
                     QByteArray("Mozilla/5.0 (compatible; MSIE 10.0; Windows NT 6.1; Trident/5.0)"));
            QVERIFY(!request.headers.contains("cookie"));
        }
    }

    void theProxySettingsAreApplied_data()
    {
        QTest::addColumn<bool>("withCredentials");
        QTest::newRow("with credentials") << true;
        QTest::newRow("credentials missing") << false;
    }

    void theProxySettingsAreApplied()
    {
        QFETCH(bool, withCredentials);
        // The fixture server now acts as a proxy that demands these credentials, and the Proxy
        // settings below point at its own port.
        server->requireProxyAuthorization(QStringLiteral("reel"), QStringLiteral("s3cret"));
        const QString section = QStringLiteral("Proxy");
        WriteSettingString(QStringLiteral("IP"), section, QStringLiteral("127.0.0.1"));
        WriteSettingInteger(QStringLiteral("Port"), section, server->serverPort());
        if (withCredentials) {
            WriteSettingString(QStringLiteral("UserName"), section, QStringLiteral("reel"));
            WriteSettingString(QStringLiteral("Password"), section, QStringLiteral("s3cret"));
        }
        // A name that never resolves: only the proxy can answer for it.
        const QString address = QStringLiteral("http://fixture.invalid/title/tt0100001/");
        TIMDBRobot robot;
        const QString page = robot.DownloadMovieWebpage(address);
        QCOMPARE(!page.isEmpty(), withCredentials);
        QCOMPARE(FetchPage(address).isEmpty(), !withCredentials);
        QVERIFY(!server->requests().isEmpty());
        // A request through a proxy carries the absolute URL as its target, which shows that the
        // proxy setting was used.
        QCOMPARE(server->requests().first().target, QByteArray("http://fixture.invalid/title/tt0100001/"));
        // The last request is checked, and its credentials must be sent as Basic user:password
        // encoded in base64.
        if (withCredentials)
            QCOMPARE(server->requests().last().headers.value("proxy-authorization"),
                     QByteArray("Basic ") + QByteArray("reel:s3cret").toBase64());
    }

    void noProxyWithoutAHost()
    {
        // A port without a host must not produce a proxy. Setting the host then yields an HTTP
        // proxy with that port and no user.
        WriteSettingInteger(QStringLiteral("Port"), QStringLiteral("Proxy"), 3128);
        QCOMPARE(ConfiguredProxy().type(), QNetworkProxy::NoProxy);
        WriteSettingString(QStringLiteral("IP"), QStringLiteral("Proxy"), QStringLiteral("proxy.invalid"));
        const QNetworkProxy proxy = ConfiguredProxy();
        QCOMPARE(proxy.type(), QNetworkProxy::HttpProxy);
        QCOMPARE(proxy.hostName(), QStringLiteral("proxy.invalid"));
        QCOMPARE(proxy.port(), quint16(3128));
        QVERIFY(proxy.user().isEmpty());
    }

    void bodiesAreDecodedByTheirCharset_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("declared UTF-8") << QByteArray("text/html; charset=UTF-8")
                                        << QByteArray("caf\xc3\xa9 \xe8\x8a\xb1") << "café 花";
        QTest::newRow("declared Latin-1")
            << QByteArray("text/html; charset=ISO-8859-1") << QByteArray("caf\xe9") << "café";
        // The meta tag stays in the decoded text, and the body is decoded by the charset it names
        // even though the header names none.
        QTest::newRow("meta charset") << QByteArray("text/html")
                                      << QByteArray("<meta charset=\"windows-1252\"><p>\x93quoted\x94</p>")
                                      << "<meta charset=\"windows-1252\"><p>\u201Cquoted\u201D</p>";
        QTest::newRow("undeclared UTF-8") << QByteArray("text/html") << QByteArray("Ελένη") << "Ελένη";
        // These bytes are not valid UTF-8, so the fallback is a single-byte code page. The
        // expected en dash for 0x96 shows that it is not plain Latin-1, where that byte is a
        // control character.
        QTest::newRow("undeclared single-byte")
            << QByteArray("text/html") << QByteArray("Zo\xeb \x96 x") << "Zoë \u2013 x";
    }

    void bodiesAreDecodedByTheirCharset()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        FixtureServer::Response response;
        response.contentType = contentType;
        response.body = body;
        server->setRoute(QStringLiteral("/charset"), response);
        QCOMPARE(FetchPage(url(QStringLiteral("/charset"))), expected);
    }

    void withoutTlsSecureAddressesAreRefused()
    {
        HttpClient client;
        // With false as the third argument, an https address must fail before any request reaches
        // the server.
        ConfigureHttpClient(client, true, false);
        const HttpResult result = client.get(QStringLiteral("https://127.0.0.1:%1/").arg(server->serverPort()));
        QVERIFY(!result.ok);
        QVERIFY(server->requests().isEmpty());
    }

    void imageDownloads_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<bool>("expectStatusText");
        // 1025 bytes is kept and 1024 is rejected, so a picture must be larger than 1024 bytes.
        QTest::newRow("JPEG of 1025 bytes") << jpegOfSize(1025) << 200 << true << false;
        QTest::newRow("JPEG of 1024 bytes") << jpegOfSize(1024) << 200 << false << false;
        QImage png(64, 64, QImage::Format_RGB32);
        png.fill(Qt::red);
        QByteArray pngBytes;
        QBuffer buffer(&pngBytes);
        buffer.open(QIODevice::WriteOnly);
        png.save(&buffer, "PNG", 0);
        pngBytes.append(QByteArray(2000, '\0'));
        // The PNG is well over 1024 bytes and is served as image/jpeg, yet it is rejected, so the
        // content is checked and not only the header.
        QTest::newRow("PNG") << pngBytes << 200 << false << false;
        QTest::newRow("page instead of a picture") << QByteArray(3000, 'x').prepend("<html>") << 200 << false << false;
        // Only the 404 row produces a status text, "1:T12", on panel 1. Every row must leave the
        // message list empty.
        QTest::newRow("not found") << QByteArray("<html>missing</html>") << 404 << false << true;
    }

    void imageDownloads()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(bool, expected);
        QFETCH(bool, expectStatusText);
        FixtureServer::Response response;
        response.status = status;
        response.contentType = "image/jpeg";
        response.body = body;
        server->setRoute(QStringLiteral("/picture.jpg"), response);
        QStringList statusTexts;
        // Records each call as panel:text so the list can be compared in one step.
        onlineHooks().mainStatusText = [&statusTexts](int panel, const QString &text) {
            statusTexts << QStringLiteral("%1:%2").arg(panel).arg(text);
        };
        QDir().mkpath(GetTempFolder());
        const QString file = GetTempFolder() + QStringLiteral("picture.jpg");
        // Writes an older 16-byte file first. A failed download must remove it, and a successful
        // one must replace it so that the size equals the body's size.
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older picture");
        old.close();

        QCOMPARE(DownloadImageFile(url(QStringLiteral("/picture.jpg")), file), expected);
        QCOMPARE(QFile::exists(file), expected);
        if (expected)
            QCOMPARE(QFileInfo(file).size(), qint64(body.size()));
        QCOMPARE(statusTexts, expectStatusText ? QStringList{QStringLiteral("1:T12")} : QStringList{});
        QVERIFY(ui->messages.isEmpty());
    }
};

RN_TEST_MAIN(TestFetching)
#include "tst_fetching.moc"
