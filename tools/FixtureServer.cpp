/*
 * Serves test fixtures over HTTP on the loopback address. Each accepted socket gathers bytes in
 * its own buffer until a blank line ends a request head. The head is parsed into a Request and
 * recorded, and respond picks the answer: first the proxy credential check, then fixed routes,
 * then built-in path prefixes, and last files under the root. send then writes that answer at
 * once, after a delay, or one byte at a time. Routes, recorded requests and proxy credentials are
 * shared by every connection, and gzipBomb caches its output in a static table that all servers
 * share.
 */
#include "FixtureServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <zlib.h>

#include <memory>

namespace {

// Maps the status codes that respond can produce to their reason phrases. Any other code, for
// example 418 from "/status/418", gets the generic word.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 202:
        return "Accepted";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 407:
        return "Proxy Authentication Required";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    }
    return "Status";
}

// Picks the Content-Type from the file name's ending, compared in lower case. The double endings
// are tested before plain ".html" because "page.latin1.html" also ends in ".html" and would
// otherwise be labelled UTF-8.
QByteArray contentTypeFor(const QString &path)
{
    const QString name = QFileInfo(path).fileName().toLower();
    if (name.endsWith(QLatin1String(".latin1.html")))
        return "text/html; charset=iso-8859-1";
    if (name.endsWith(QLatin1String(".nocharset.html")))
        return "text/html";
    if (name.endsWith(QLatin1String(".html")))
        return "text/html; charset=utf-8";
    if (name.endsWith(QLatin1String(".xml")))
        return "application/xml";
    if (name.endsWith(QLatin1String(".json")))
        return "application/json";
    if (name.endsWith(QLatin1String(".txt")))
        return "text/plain";
    if (name.endsWith(QLatin1String(".jpg")) || name.endsWith(QLatin1String(".jpeg")))
        return "image/jpeg";
    if (name.endsWith(QLatin1String(".png")))
        return "image/png";
    return "application/octet-stream";
}

// Only these text suffixes get the {{BASE}} substitution in fileResponse, so image bytes are
// passed through unchanged. suffix() takes the last ending only, so "a.latin1.html" counts as
// html.
bool isTemplateFile(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("html") || suffix == QLatin1String("xml") || suffix == QLatin1String("json") ||
           suffix == QLatin1String("txt");
}

// Keeps the other Response defaults: HTML in UTF-8, no extra headers, no delay, no gzip and no
// drip.
FixtureServer::Response textResponse(int status, const QByteArray &body)
{
    FixtureServer::Response response;
    response.status = status;
    response.body = body;
    return response;
}

} // namespace

// The root is cleaned once here, so the prefix test in fileResponse against m_root plus '/'
// compares like with like. A trailing slash on rootFolder is dropped by cleanPath.
FixtureServer::FixtureServer(const QString &rootFolder, QObject *parent)
    : QTcpServer(parent)
    , m_root(QDir::cleanPath(rootFolder))
{}

bool FixtureServer::start(quint16 port)
{
    // Binds to the loopback interface only. It returns false when the port cannot be bound.
    return listen(QHostAddress::LocalHost, port);
}

QString FixtureServer::baseUrl() const
{
    // Uses serverPort(), so the address carries the port actually chosen when start was given 0.
    return QStringLiteral("http://127.0.0.1:%1").arg(serverPort());
}

void FixtureServer::setRoute(const QString &path, const Response &response)
{
    // Replaces any earlier route for the same path. The key is compared with Request::path, which
    // has no query, so a route answers every query string on that path.
    m_routes.insert(path, response);
}

void FixtureServer::removeRoute(const QString &path)
{
    m_routes.remove(path);
}

void FixtureServer::clearRoutes()
{
    m_routes.clear();
}

void FixtureServer::requireProxyAuthorization(const QString &user, const QString &password)
{
    // Precomputes the exact Proxy-Authorization value that respond compares byte for byte: "Basic
    // " followed by the base64 of "user:password" in UTF-8.
    m_proxyCredentials = "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
}

QByteArray FixtureServer::gzipCompress(const QByteArray &data)
{
    // Zero-initialising the stream leaves the allocator fields null, so zlib uses its default
    // allocation.
    z_stream stream{};
    // 31: a gzip header and trailer around the deflate data.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    // Reserves the worst-case output size up front, plus a margin, so that a single deflate call
    // with Z_FINISH can complete the whole stream.
    QByteArray out(static_cast<int>(deflateBound(&stream, static_cast<uLong>(data.size()))) + 32, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    // Z_STREAM_END confirms that all input was compressed into the buffer; any other result yields
    // an empty array.
    const int result = deflate(&stream, Z_FINISH);
    // Shrinks the buffer to the bytes actually produced.
    out.resize(static_cast<int>(stream.total_out));
    deflateEnd(&stream);
    return result == Z_STREAM_END ? out : QByteArray();
}

QByteArray FixtureServer::gzipBomb(int megabytes)
{
    // The cache is keyed by megabytes, so each size is compressed once per process and later calls
    // return the stored bytes.
    static QHash<int, QByteArray> made;
    if (made.contains(megabytes))
        return made.value(megabytes);
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    const QByteArray head = "<html><body>";
    // Together with head, the first block fills exactly one megabyte: 1048576 − 12 = 1048564
    // blanks. The same block is fed MB times, so the unpacked size is about MB megabytes plus the
    // closing tags.
    const QByteArray block(1024 * 1024 - head.size(), ' ');
    QByteArray out;
    // Output drains through a 64 KiB buffer, so only the compressed bytes grow in memory. The
    // uncompressed page never exists in one piece.
    char chunk[65536];
    // Keeps calling deflate while the chunk comes back completely full, because deflate may then
    // have more output waiting. A partly filled chunk means the input has been consumed, or with
    // Z_FINISH that the stream has ended.
    const auto feed = [&](const QByteArray &input, int flush) {
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.constData()));
        stream.avail_in = static_cast<uInt>(input.size());
        do {
            stream.next_out = reinterpret_cast<Bytef *>(chunk);
            stream.avail_out = sizeof(chunk);
            deflate(&stream, flush);
            out.append(chunk, static_cast<qsizetype>(sizeof(chunk) - stream.avail_out));
        } while (stream.avail_out == 0);
    };
    feed(head, Z_NO_FLUSH);
    for (int i = 0; i < megabytes; ++i)
        feed(block, Z_NO_FLUSH);
    // Z_FINISH on the closing tags flushes the remaining data and writes the gzip trailer.
    feed(QByteArray("</body></html>"), Z_FINISH);
    deflateEnd(&stream);
    made.insert(megabytes, out);
    return out;
}

void FixtureServer::incomingConnection(qintptr socketDescriptor)
{
    // The socket is parented to the server, so sockets still open when the server is destroyed are
    // deleted with it.
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        delete socket;
        return;
    }
    // readyRead may deliver a request in pieces, and readRequest accumulates them in m_buffers.
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
    // On disconnect the socket's leftover bytes are dropped. The socket is deleted later rather
    // than at once, because this code runs inside a signal that the socket itself emits.
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        m_buffers.remove(socket);
        socket->deleteLater();
    });
}

void FixtureServer::readRequest(QTcpSocket *socket)
{
    // operator[] creates an empty buffer the first time a socket is seen.
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    // Loops because one read may hold several request heads. It returns as soon as no complete
    // head remains, and any partial bytes wait for the next readyRead.
    for (;;) {
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = buffer.left(end);
        // Removes the head and its four-byte blank line, so the next pass starts at whatever
        // follows.
        buffer.remove(0, end + 4);

        // Splits on '\n' only; trimmed() on each line then strips the '\r'.
        const QList<QByteArray> lines = head.split('\n');
        // "GET /a?x=1 HTTP/1.1" gives method "GET" and target "/a?x=1". Missing words become empty
        // through value().
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        Request request;
        request.method = requestLine.value(0);
        request.target = requestLine.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const qsizetype colon = line.indexOf(':');
            // Lines with no colon, or starting with one, are skipped. Names are lower-cased so
            // lookups match whatever case the client sent, and a repeated header keeps its last
            // value.
            if (colon > 0)
                request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        // An absolute-form target means the client is using this server as its proxy.
        const bool viaProxy = request.target.startsWith("http://") || request.target.startsWith("https://");
        // A path-only target gets a placeholder scheme and host so that QUrl can parse it; for
        // example "/a/b?x=1" yields the path "/a/b".
        const QUrl url = viaProxy ? QUrl(QString::fromLatin1(request.target))
                                  : QUrl(QStringLiteral("http://fixture") + QString::fromLatin1(request.target));
        request.path = url.path();
        // Requests are recorded before they are answered, so requests whose answer is delayed or
        // dripped still appear in requests().
        m_requests.append(request);
        send(socket, respond(request, viaProxy));
    }
}

FixtureServer::Response FixtureServer::respond(const Request &request, bool viaProxy)
{
    // Only proxy-form requests are checked, and only after requireProxyAuthorization has set
    // credentials. A missing header reads as empty and fails the comparison.
    if (viaProxy && !m_proxyCredentials.isEmpty() &&
        request.headers.value("proxy-authorization") != m_proxyCredentials) {
        Response response = textResponse(407, "<html><body>Proxy authentication required</body></html>");
        response.headers.append(qMakePair(QByteArray("Proxy-Authenticate"), QByteArray("Basic realm=\"fixture\"")));
        return response;
    }
    const QString path = request.path;
    // Fixed routes come ahead of the built-in prefixes and files; only the proxy check runs before
    // them.
    if (m_routes.contains(path))
        return m_routes.value(path);
    const QUrlQuery query(QUrl::fromEncoded(request.target, QUrl::TolerantMode).query());

    // For example "/redirect/3/a/b/" splits into redirect, 3, a and b, with empty segments
    // skipped.
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QString first = parts.value(0);
    // Rebuilds the path after the first index segments and keeps a trailing slash: for
    // "/redirect/3/a/b/", restFrom(2) gives "/a/b/". When no segments remain, the result is "/".
    const auto restFrom = [&parts, &path](int index) {
        QString rest = QLatin1Char('/') + parts.mid(index).join(QLatin1Char('/'));
        if (path.endsWith(QLatin1Char('/')) && parts.size() > index)
            rest += QLatin1Char('/');
        return rest;
    };

    if (first == QLatin1String("status")) {
        // A missing or non-numeric code converts to 0 and falls back to 500.
        const int status = parts.value(1).toInt();
        return textResponse(status > 0 ? status : 500, "<html><body>Status page</body></html>");
    }
    if (first == QLatin1String("redirect-loop")) {
        Response response = textResponse(302, QByteArray());
        response.headers.append(qMakePair(QByteArray("Location"), QByteArray("/redirect-loop")));
        return response;
    }
    if (first == QLatin1String("redirect")) {
        const int count = parts.value(1).toInt();
        const QString target = restFrom(2);
        Response response = textResponse(302, QByteArray());
        // Counts down one step per hop: "/redirect/3/x" leads to "/redirect/2/x", then
        // "/redirect/1/x", then "/x". A count of 0 or 1 goes straight to the target.
        const QString location = count > 1 ? QStringLiteral("/redirect/%1%2").arg(count - 1).arg(target) : target;
        response.headers.append(qMakePair(QByteArray("Location"), location.toUtf8()));
        return response;
    }
    if (first == QLatin1String("delay")) {
        // The file is read now; only the write is postponed, by send.
        Response response = fileResponse(restFrom(2), query);
        response.delayMs = parts.value(1).toInt();
        return response;
    }
    if (first == QLatin1String("gzip") || first == QLatin1String("gzip-truncated")) {
        // Compression, and cutting the compressed body in half, happen in send.
        Response response = fileResponse(restFrom(1), query);
        response.gzip = true;
        response.truncateGzip = first == QLatin1String("gzip-truncated");
        return response;
    }
    if (first == QLatin1String("gzip-bomb")) {
        // At least one megabyte is produced. The body is already gzip data, so gzip stays false
        // and send only adds the Content-Encoding header instead of compressing it again.
        Response response = textResponse(200, gzipBomb(qMax(1, parts.value(1).toInt())));
        response.preEncodedGzip = true;
        return response;
    }
    if (first == QLatin1String("drip")) {
        Response response = fileResponse(restFrom(2), query);
        // At least 1 ms per byte, so a zero or missing interval still drips.
        response.dripMs = qMax(1, parts.value(1).toInt());
        return response;
    }
    if (first == QLatin1String("challenge")) {
        const QString kind = parts.value(1);
        if (kind == QLatin1String("empty"))
            return textResponse(200, QByteArray());
        // A positive numeric kind becomes the status; anything else, such as "/challenge/x", gives
        // 403.
        return textResponse(kind.toInt() > 0 ? kind.toInt() : 403,
                            "<html><head><title>Just a moment</title></head><body><script>/* prove you are a "
                            "person */</script></body></html>");
    }
    return fileResponse(path, query);
}

FixtureServer::Response FixtureServer::fileResponse(const QString &path, const QUrlQuery &query)
{
    // cleanPath resolves "." and ".." segments against a leading slash before the path is joined
    // to the root.
    QString local = m_root + QDir::cleanPath(QLatin1Char('/') + path);
    if (QFileInfo(local).isDir()) {
        // An answer of its own for a value the query holds ("query=the bell tower", "upc=0123"), else
        // the folder's page or JSON answer.
        QString answer;
        // The first query value, in query order, that names an existing "@value.json" file in the
        // folder wins. Values containing '/' are skipped, so a value cannot name a file in a
        // subfolder.
        for (const auto &[name, value] : query.queryItems(QUrl::FullyDecoded)) {
            const QString candidate = local + QStringLiteral("/@") + value.toLower() + QStringLiteral(".json");
            if (!value.contains(QLatin1Char('/')) && QFileInfo(candidate).isFile()) {
                answer = candidate;
                break;
            }
        }
        // index.html is chosen unless it is absent and index.json exists. When neither file
        // exists, index.html is still chosen, and the open below then answers 404.
        if (answer.isEmpty())
            answer = QFileInfo(local + QStringLiteral("/index.html")).isFile() ||
                             !QFileInfo(local + QStringLiteral("/index.json")).isFile()
                         ? local + QStringLiteral("/index.html")
                         : local + QStringLiteral("/index.json");
        local = answer;
    }
    // Nothing outside the root is served.
    if (!QDir::cleanPath(local).startsWith(m_root + QLatin1Char('/')))
        return textResponse(404, "<html><body>Not found</body></html>");
    QFile file(local);
    // A missing or unreadable file, or a folder, gives 404.
    if (!file.open(QIODevice::ReadOnly))
        return textResponse(404, "<html><body>Not found</body></html>");
    Response response;
    response.body = file.readAll();
    if (isTemplateFile(local))
        response.body.replace("{{BASE}}", baseUrl().toUtf8());
    response.contentType = contentTypeFor(local);
    return response;
}

void FixtureServer::send(QTcpSocket *socket, const Response &response)
{
    // A copy, because compression and truncation replace the body.
    QByteArray body = response.body;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    // Setting an empty contentType leaves the header out entirely.
    if (!response.contentType.isEmpty())
        head += "Content-Type: " + response.contentType + "\r\n";
    if (response.gzip) {
        body = gzipCompress(body);
        // Halving the compressed bytes drops the gzip trailer and part of the data. Content-Length
        // is computed later, so it matches the cut length.
        if (response.truncateGzip)
            body.truncate(body.size() / 2);
        head += "Content-Encoding: gzip\r\n";
    }
    if (response.preEncodedGzip)
        head += "Content-Encoding: gzip\r\n";
    // Extra headers such as Location follow the content headers.
    for (const auto &[name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    // Content-Length is taken from the final body, and every answer asks the client to close the
    // connection.
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";

    // A dripped body writes its head at once and ignores delayMs.
    if (response.dripMs > 0) {
        socket->write(head);
        drip(socket, body, response.dripMs);
        return;
    }
    // The QPointer lets a delayed write notice that the socket was deleted after its client
    // disconnected.
    QPointer<QTcpSocket> target(socket);
    const auto write = [target, head, body] {
        if (!target)
            return;
        target->write(head);
        target->write(body);
        // disconnectFromHost waits until pending data has been written before closing.
        target->disconnectFromHost();
    };
    if (response.delayMs > 0)
        QTimer::singleShot(response.delayMs, this, write);
    else
        write();
}

void FixtureServer::drip(QTcpSocket *socket, const QByteArray &body, int intervalMs)
{
    // The timer belongs to the socket: when the client gives up and the socket goes, so does it.
    auto *timer = new QTimer(socket);
    // The counter is shared so that the timer lambda, whose captured copies are const, can still
    // advance it from one tick to the next.
    auto sent = std::make_shared<qsizetype>(0);
    // The socket is the connection's context, so the slot stops firing once the socket is
    // destroyed.
    connect(timer, &QTimer::timeout, socket, [socket, timer, body, sent] {
        if (*sent >= body.size()) {
            timer->stop();
            socket->disconnectFromHost();
            return;
        }
        // One byte per tick: a 1000-byte body at 50 ms takes 50 seconds.
        socket->write(body.mid((*sent)++, 1));
    });
    timer->start(intervalMs);
}

// Lines without '=' pass through unchanged. Otherwise the line is split at the first '=', so later
// '=' signs stay in the value. The value is trimmed, and a leading scheme and host, up to the
// first '/' or blank, is replaced by baseUrl while the path and query are kept. The key part keeps
// its original spacing.
QStringList FixtureDefinitionLines(const QStringList &plainLines, const QString &baseUrl)
{
    static const QRegularExpression address(QStringLiteral("^(https?://[^/\\s]+)"));
    QStringList lines;
    for (const QString &line : plainLines) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0) {
            lines << line;
            continue;
        }
        QString value = line.mid(equals + 1).trimmed();
        const QRegularExpressionMatch match = address.match(value);
        if (match.hasMatch())
            value = baseUrl + value.mid(match.capturedLength(1));
        lines << line.left(equals + 1) + value;
    }
    return lines;
}
