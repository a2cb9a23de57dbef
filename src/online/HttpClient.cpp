/*
 * Fetches web pages with blocking GETs on a Qt network manager and turns each reply into an
 * HttpResult. getAll makes one Pending per address, and refusal screens out addresses that no
 * request can be made for. start sends each request and arms a deadline guard and a size guard. A
 * local event loop then waits until every reply has finished. finish judges each reply in a fixed
 * order (deadline, size, 403/429, network error, decoding, empty 2xx) and turns the body into text
 * with DecodeBody, after zlib inflates any gzip or deflate body under the same size limit. The
 * free functions at the end read a client's limits and proxy from the settings, and keep a flag so
 * that a busy or refusing site is reported once per run.
 */
#include "online/HttpClient.h"

#include "core/GlobalFunctions.h"
#include "core/OptionTable.h"
#include "core/UserInterface.h"

#include <QDateTime>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

#include <zlib.h>

#include <optional>
#include <vector>

namespace {

// Cookies are never kept nor sent.
class NoCookieJar : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    // An empty list and false mean no request carries a Cookie header and every Set-Cookie answer
    // is dropped. start also sets both cookie attributes of each request to Manual.
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

// Errors of the connection itself rather than answers of the server.
bool isSocketError(QNetworkReply::NetworkError error)
{
    // finish uses this to set socketError. OperationCanceledError is in the list because the
    // transfer time-out ends a request that way. Cancels made by the deadline and size guards are
    // caught in finish before this is asked.
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return true;
    default:
        return false;
    }
}

// The bytes 0x80 to 0x9F of Windows-1252; the rest of the code page is Latin-1.
QString decodeWindows1252(const QByteArray &bytes)
{
    static const char16_t high[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                      0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    QString text;
    text.reserve(bytes.size());
    // Each byte becomes exactly one UTF-16 unit, so no input can fail to decode. A byte from 0x80
    // to 0x9F is looked up at index b - 0x80 (0x85 gives index 5), and every other byte is taken
    // as its own code point.
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        text += (b >= 0x80 && b < 0xA0) ? QChar(high[b - 0x80]) : QChar(b);
    }
    return text;
}

// Gives the charset parameter of a Content-Type header in lower case, ready for the name
// comparisons in decodeAs. For text/html; Charset="UTF-8" it gives "utf-8", and it gives an empty
// array when no charset is named.
QByteArray charsetOf(const QByteArray &contentType)
{
    static const QRegularExpression pattern(QStringLiteral("charset\\s*=\\s*[\"']?([A-Za-z0-9._:-]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(contentType));
    return match.hasMatch() ? match.captured(1).toLatin1().toLower() : QByteArray();
}

// Expects a lower-case name. *known tells DecodeBody whether the name was recognised, so that it
// can move on to its next source instead of accepting an empty string. Names not listed here go to
// Qt's converter lookup, and a name Qt does not know gives known false.
QString decodeAs(const QByteArray &body, const QByteArray &charset, bool *known)
{
    *known = true;
    if (charset == "windows-1252" || charset == "cp1252" || charset == "x-cp1252")
        return decodeWindows1252(body);
    // Pages that say Latin-1 are nearly always Windows-1252, as browsers assume too.
    if (charset == "iso-8859-1" || charset == "latin1" || charset == "latin-1" || charset == "us-ascii")
        return decodeWindows1252(body);
    // encodingForName returns an empty optional for a name that Qt's converters do not support.
    if (auto encoding = QStringConverter::encodingForName(charset.constData())) {
        QStringDecoder decoder(*encoding);
        return decoder.decode(body);
    }
    *known = false;
    return QString();
}

// Done means out holds the plain body. Damaged means an incomplete or bad stream, or a coding that
// is not handled. TooLarge means the output grew past the limit.
enum class Decoding { Done, Damaged, TooLarge };

// Inflates a gzip, zlib or raw deflate body, stopping as soon as it grows beyond limit (0: none).
Decoding inflateBody(const QByteArray &in, int windowBits, qint64 limit, QByteArray *out)
{
    z_stream stream{};
    if (inflateInit2(&stream, windowBits) != Z_OK)
        return Decoding::Damaged;
    // zlib's input pointer is not const, but inflate only reads through it.
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
    stream.avail_in = static_cast<uInt>(in.size());
    out->clear();
    char chunk[16384];
    int result = Z_OK;
    // The body is inflated in 16 KB chunks and the limit is checked after each one. A small answer
    // that unfolds hugely is therefore stopped about one chunk past the limit. Any result other
    // than Z_OK ends the loop.
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(chunk);
        stream.avail_out = sizeof(chunk);
        result = inflate(&stream, Z_NO_FLUSH);
        out->append(chunk, static_cast<qsizetype>(sizeof(chunk) - stream.avail_out));
        // The size is compared with >, so a body exactly limit bytes long is kept. out is cleared
        // so that no part of an over-size body reaches the result.
        if (limit > 0 && out->size() > limit) {
            inflateEnd(&stream);
            out->clear();
            return Decoding::TooLarge;
        }
        if (result == Z_BUF_ERROR && stream.avail_in == 0)
            break;
    }
    inflateEnd(&stream);
    // Only Z_STREAM_END counts as Done. A stream cut off before its end marker gives Damaged even
    // though out still holds what was inflated, and finish clears it.
    return result == Z_STREAM_END ? Decoding::Done : Decoding::Damaged;
}

// The body as sent before its content encoding.
Decoding decodeContent(const QByteArray &encoding, const QByteArray &body, qint64 limit, QByteArray *out)
{
    // The header is trimmed and lower-cased, so " GZIP " counts as gzip. An empty header or
    // identity passes the body through unchanged, because its raw size was already watched by the
    // download guard in start.
    const QByteArray name = encoding.trimmed().toLower();
    if (name.isEmpty() || name == "identity") {
        *out = body;
        return Decoding::Done;
    }
    // 15 + 32: a zlib or gzip header, told apart by the stream itself.
    if (name == "gzip" || name == "x-gzip")
        return inflateBody(body, 15 + 32, limit, out);
    // "deflate" is sent with a zlib header by most servers and without one by some.
    if (name == "deflate") {
        // A TooLarge result from the first try is returned as it is. Only Damaged falls back to
        // raw deflate (-15: no header, 32 KB window), and inflateBody clears out before the second
        // try.
        const Decoding withHeader = inflateBody(body, 15 + 32, limit, out);
        return withHeader == Decoding::Damaged ? inflateBody(body, -15, limit, out) : withHeader;
    }
    // Any other coding is reported as Damaged, including a list such as "gzip, deflate" in one
    // header.
    return Decoding::Damaged;
}

QString seconds(int milliseconds)
{
    // 'g' with precision 4: 10000 ms gives "10", and 2500 ms gives "2.5".
    return QString::number(milliseconds / 1000.0, 'g', 4);
}

QString kilobytes(qint64 bytes)
{
    // Rounds up to whole kilobytes: 1 byte gives "1", and 33554432 bytes give "32768".
    return QString::number((bytes + 1023) / 1024);
}

ConnectionFailure connectionFailureOf(QNetworkReply::NetworkError error)
{
    // Only the two errors of a silent peer map to NoAnswer; every other error from isSocketError's
    // list becomes Other.
    switch (error) {
    case QNetworkReply::HostNotFoundError:
        return ConnectionFailure::NameNotFound;
    case QNetworkReply::ConnectionRefusedError:
        return ConnectionFailure::Refused;
    // The transfer time-out runs from the start, through the name lookup and the connection, and
    // cancels a request that stays silent.
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return ConnectionFailure::NoAnswer;
    default:
        return ConnectionFailure::Other;
    }
}

// The network's own message, and what it means. waited: the milliseconds the client's time-out let a
// silent server (or name server) have; 0 when the network gave up by itself.
QString connectionFailureMessage(ConnectionFailure failure, const QUrl &url, int waited, const QString &detail)
{
    switch (failure) {
    case ConnectionFailure::NameNotFound:
        return QStringLiteral("The name %1 could not be looked up (%2).").arg(url.host(), detail);
    case ConnectionFailure::Refused:
        // When the address names no port, the port shown follows the scheme: an https address
        // gives 443 and any other gives 80.
        return QStringLiteral("%1 refused the connection to port %2 (%3).")
            .arg(url.host())
            .arg(url.port(url.scheme() == QLatin1String("https") ? 443 : 80))
            .arg(detail);
    case ConnectionFailure::NoAnswer:
        // finish passes 0 for every error except OperationCanceledError. A TimeoutError raised by
        // the network stack itself therefore shows the network's own detail instead of the
        // setting.
        if (waited <= 0)
            return QStringLiteral("%1 did not answer (%2).").arg(url.host(), detail);
        return QStringLiteral("%1 did not answer within %2 seconds (setting \"HTTP\"/\"Timeout\").")
            .arg(url.host(), seconds(waited));
    default:
        return detail;
    }
}

} // namespace

// The jar is parented to the manager and goes with it. The proxy is explicitly none until setProxy
// is called; ConfigureHttpClient sets it from the settings.
HttpClient::HttpClient()
    : m_manager(std::make_unique<QNetworkAccessManager>())
{
    m_manager->setCookieJar(new NoCookieJar(m_manager.get()));
    m_manager->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
}

HttpClient::~HttpClient() = default;

void HttpClient::setProxy(const QNetworkProxy &proxy)
{
    m_manager->setProxy(proxy);
}

QNetworkProxy HttpClient::proxy() const
{
    return m_manager->proxy();
}

namespace {

// Seconds from a "Retry-After" header: a number of seconds or an HTTP date; -1 for none.
int retryAfterSeconds(const QByteArray &value)
{
    // "120" gives 120 and "-5" gives -1. Text that is not a number is parsed as an RFC 2822 date.
    // A date already past gives 0 through qMax, and an unreadable value gives -1.
    const QByteArray text = value.trimmed();
    if (text.isEmpty())
        return -1;
    bool ok = false;
    const int seconds = text.toInt(&ok);
    if (ok)
        return seconds < 0 ? -1 : seconds;
    const QDateTime when = QDateTime::fromString(QString::fromLatin1(text), Qt::RFC2822Date);
    if (!when.isValid())
        return -1;
    return static_cast<int>(qMax<qint64>(0, QDateTime::currentDateTimeUtc().secsTo(when)));
}

} // namespace

// One request on its way: the reply and what its guards found.
struct HttpClient::Pending
{
    QUrl url;
    // Set when the address was refused before any request was made.
    std::optional<HttpResult> refusedEarly;
    std::unique_ptr<QNetworkReply> reply;
    std::unique_ptr<QTimer> deadlineTimer;
    // The guards in start set these flags and finish reads them first. An abort they caused is
    // therefore reported as a deadline or a size failure, not as a cancelled connection.
    bool pastDeadline = false;
    bool overSize = false;
};

std::optional<HttpResult> HttpClient::refusal(const QString &address, const QUrl &url) const
{
    HttpResult result;
    // An address made only of spaces counts as none.
    if (address.trimmed().isEmpty()) {
        result.errorMessage =
            QStringLiteral("No web address was given: the definitions file holds none for this page.");
        return result;
    }
    const QString scheme = url.scheme().toLower();
    // QUrl accepts text with no scheme or host as valid, so both are checked as well.
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        result.errorMessage = QStringLiteral("Invalid address: %1").arg(address);
        return result;
    }
    // With tls off, an https address is refused here, before any connection is made.
    if (scheme == QLatin1String("https") && !tls) {
        result.errorMessage = QStringLiteral("Secure addresses are not enabled for this connection: %1").arg(address);
        return result;
    }
    return std::nullopt;
}

void HttpClient::start(Pending &pending)
{
    QNetworkRequest request(pending.url);
    // Never from https back to plain http: a redirect may not take away the protection asked for.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Beyond this many redirects Qt reports TooManyRedirectsError, and finish shows Qt's own
    // message for it.
    request.setMaximumRedirectsAllowed(maxRedirects);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    if (!userAgent.isEmpty())
        request.setHeader(QNetworkRequest::UserAgentHeader, userAgent);
    // Asking ourselves keeps Qt from decoding the body, so that a damaged or cut-off compressed
    // answer is found out instead of being passed on as a shorter page.
    request.setRawHeader("Accept-Encoding", decompress ? "gzip, deflate" : "identity");
    // A pair here whose name matches a header set above replaces that value, because setRawHeader
    // overwrites a header of the same name.
    for (const auto &[name, value] : std::as_const(headers))
        request.setRawHeader(name, value);
    // A timeout of 0 sets no transfer time-out on the request.
    if (timeout > 0)
        request.setTransferTimeout(timeout);
    pending.reply.reset(m_manager->get(request));
    QNetworkReply *reply = pending.reply.get();
    // A server that keeps sending a byte now and then never trips the time-out: the deadline
    // bounds the whole request.
    if (deadline > 0) {
        pending.deadlineTimer = std::make_unique<QTimer>();
        pending.deadlineTimer->setSingleShot(true);
        // The slot runs with the reply as its context, so it is dropped if the reply is destroyed
        // first. The reference to pending holds because getAll keeps every Pending on the heap.
        QObject::connect(pending.deadlineTimer.get(), &QTimer::timeout, reply, [&pending, reply] {
            pending.pastDeadline = true;
            reply->abort();
        });
        pending.deadlineTimer->start(deadline);
    }
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [this, &pending, reply](qint64 received, qint64 total) {
                         // Both the bytes received so far and the announced total are checked, so
                         // a Content-Length above the limit aborts the request before the body
                         // arrives. The flag keeps abort from running twice.
                         if (maxBodySize > 0 && (received > maxBodySize || total > maxBodySize) && !pending.overSize) {
                             pending.overSize = true;
                             reply->abort();
                         }
                     });
}

HttpResult HttpClient::finish(Pending &pending)
{
    HttpResult result;
    const QUrl &url = pending.url;
    QNetworkReply *reply = pending.reply.get();
    // The guard flags are checked first, because their abort leaves an OperationCanceledError that
    // would otherwise read as a silent server.
    if (pending.pastDeadline) {
        result.deadlineExceeded = true;
        result.errorMessage = QStringLiteral("The answer from %1 did not arrive within %2 seconds (setting "
                                             "\"HTTP\"/\"Deadline\"); the request was stopped.")
                                  .arg(url.host(), seconds(deadline));
        return result;
    }
    if (pending.overSize) {
        result.tooLarge = true;
        result.errorMessage =
            QStringLiteral("The answer from %1 is larger than %2 KB (setting \"HTTP\"/\"MaxBodySize\"); "
                           "it was not read.")
                .arg(url.host(), kilobytes(maxBodySize));
        return result;
    }

    // reply->url() is the address after any redirects.
    result.finalAddress = reply->url().toString();
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.retryAfter = retryAfterSeconds(reply->rawHeader("Retry-After"));
    const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    const QNetworkReply::NetworkError error = reply->error();
    // The body is decoded before the error checks so that an error answer can keep its text. The
    // same maxBodySize also bounds the inflated size.
    const Decoding decoding =
        decodeContent(reply->rawHeader("Content-Encoding"), reply->readAll(), maxBodySize, &result.body);
    const QByteArray contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    // An error answer keeps its text, for services that say there what went wrong.
    const auto keepErrorText = [&] {
        if (decoding == Decoding::Done)
            result.text = DecodeBody(result.body, contentType);
        else
            result.body.clear();
    };
    // 403 and 429 are handled before the generic error branch because Qt reports them as errors
    // too. They set refused, which ReportableFailure reports only once per run.
    if (result.status == 403 || result.status == 429) {
        result.refused = true;
        // trimmed drops the trailing space when the reason phrase is empty: "HTTP/1.1 429".
        result.errorMessage = QStringLiteral("HTTP/1.1 %1 %2").arg(result.status).arg(reason).trimmed();
        keepErrorText();
        return result;
    }
    if (error != QNetworkReply::NoError) {
        result.socketError = isSocketError(error);
        if (result.socketError) {
            result.connectionFailure = connectionFailureOf(error);
            // Apart from the deadline and the size, only the transfer time-out cancels a request.
            const int waited = error == QNetworkReply::OperationCanceledError ? timeout : 0;
            result.errorMessage = connectionFailureMessage(result.connectionFailure, url, waited, reply->errorString());
        } else if (result.status >= 300 && error != QNetworkReply::TooManyRedirectsError &&
                   error != QNetworkReply::InsecureRedirectError) {
            result.errorMessage = QStringLiteral("HTTP/1.1 %1 %2").arg(result.status).arg(reason).trimmed();
        } else {
            result.errorMessage = reply->errorString();
        }
        keepErrorText();
        return result;
    }
    // Here TooLarge can only come from inflation, because an over-size raw body was already caught
    // by the overSize guard.
    if (decoding == Decoding::TooLarge) {
        result.tooLarge = true;
        result.errorMessage = QStringLiteral("The answer from %1 unpacks to more than %2 KB (setting "
                                             "\"HTTP\"/\"MaxBodySize\"); it was not read.")
                                  .arg(url.host(), kilobytes(maxBodySize));
        return result;
    }
    if (decoding == Decoding::Damaged) {
        result.body.clear();
        result.errorMessage =
            QStringLiteral("The answer from %1 could not be decoded (%2): it is damaged or incomplete.")
                .arg(url.host(), QString::fromLatin1(reply->rawHeader("Content-Encoding")));
        return result;
    }
    // A 2xx answer with an empty body counts as refused, like 403 and 429, not as ok.
    if (result.status >= 200 && result.status < 300 && result.body.isEmpty()) {
        result.refused = true;
        result.errorMessage = QStringLiteral("HTTP/1.1 %1 %2").arg(result.status).arg(reason).trimmed() +
                              QStringLiteral(" (empty answer)");
        return result;
    }
    result.text = DecodeBody(result.body, contentType);
    result.ok = true;
    return result;
}

HttpResult HttpClient::get(const QString &address)
{
    // constFirst is safe because getAll returns exactly one result per address.
    return getAll({address}).constFirst();
}

QList<HttpResult> HttpClient::getAll(const QStringList &addresses)
{
    // Each Pending is heap-allocated, so the references that start's lambdas hold stay valid while
    // the vector grows. Results are read back in the order of the addresses.
    std::vector<std::unique_ptr<Pending>> requests;
    UserInterface &ui = userInterface();
    ui.processEvents();
    QEventLoop loop;
    int running = 0;
    for (const QString &address : addresses) {
        auto pending = std::make_unique<Pending>();
        pending->url = QUrl(address);
        pending->refusedEarly = refusal(address, pending->url);
        if (!pending->refusedEarly) {
            start(*pending);
            // A reply that is already finished is not counted, so the loop never waits for a
            // finished signal that may already have gone by.
            if (!pending->reply->isFinished()) {
                ++running;
                // The connection has the loop as its context and goes away with it. The last
                // outstanding reply ends the wait.
                QObject::connect(pending->reply.get(), &QNetworkReply::finished, &loop, [&running, &loop] {
                    if (--running == 0)
                        loop.quit();
                });
            }
        }
        requests.push_back(std::move(pending));
    }
    // exec runs only when a reply is outstanding, since nothing would quit a loop that has none to
    // wait for.
    if (running > 0)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    ui.processEvents();
    QList<HttpResult> results;
    for (const auto &pending : requests)
        results << (pending->refusedEarly ? *pending->refusedEarly : finish(*pending));
    return results;
}

namespace {

// A limit from the settings; zero, negative and unreadable values take the default, so a setting
// can tighten or widen a limit but never switch it off.
int positiveOption(Option id)
{
    const int value = ReadOptionInteger(id);
    // A setting of 5000 is used as it is; 0, -3 or unreadable text takes OptionDefault.
    return value > 0 ? value : OptionDefault(id).toInt();
}

} // namespace

bool &BusySiteReported()
{
    // A function-local static, created on first use and shared for the whole run.
    static bool reported = false;
    return reported;
}

// Read from the status alone: the message holds the address, whose port may contain "503".
bool ReportableFailure(const HttpResult &result)
{
    // A failure that is neither a 503 nor refused is always reported. The first busy or refusing
    // failure is reported and sets the flag, and every later one returns false.
    if (result.status != 503 && !result.refused)
        return true;
    if (BusySiteReported())
        return false;
    BusySiteReported() = true;
    return true;
}

QString DefaultUserAgent()
{
    return QStringLiteral("Mozilla/5.0 (compatible; MSIE 10.0; Windows NT 6.1; Trident/5.0)");
}

QNetworkProxy ConfiguredProxy()
{
    const QString host = ReadOptionString(Option::ProxyIp);
    // The host is trimmed before use. A port of 0 is left unset, and the user name and password
    // are set only when they are non-empty.
    if (host.trimmed().isEmpty())
        return QNetworkProxy(QNetworkProxy::NoProxy);
    QNetworkProxy proxy(QNetworkProxy::HttpProxy, host.trimmed());
    const int port = ReadOptionInteger(Option::ProxyPort);
    if (port != 0)
        proxy.setPort(static_cast<quint16>(port));
    const QString user = ReadOptionString(Option::ProxyUserName);
    if (!user.isEmpty())
        proxy.setUser(user);
    const QString password = ReadOptionString(Option::ProxyPassword);
    if (!password.isEmpty())
        proxy.setPassword(password);
    return proxy;
}

void ConfigureHttpClient(HttpClient &client, bool withDecompressor, bool useTls)
{
    client.maxRedirects = 10;
    client.decompress = withDecompressor;
    client.tls = useTls;
    client.timeout = positiveOption(Option::HttpTimeout);
    client.deadline = positiveOption(Option::HttpDeadline);
    // The setting is in kilobytes: 1024 gives 1048576 bytes. positiveOption makes all three limits
    // positive, so none of them is switched off here although the client allows 0.
    client.maxBodySize = qint64(positiveOption(Option::HttpMaxBodySize)) * 1024;
    client.userAgent = DefaultUserAgent();
    client.setProxy(ConfiguredProxy());
}

QString DecodeBody(const QByteArray &body, const QByteArray &contentType)
{
    bool known = false;
    // A charset in the header that is not recognised falls through to the next source instead of
    // returning empty text.
    QByteArray charset = charsetOf(contentType);
    if (!charset.isEmpty()) {
        const QString text = decodeAs(body, charset, &known);
        if (known)
            return text;
    }
    // The page's own declaration, in its head.
    static const QRegularExpression meta(QStringLiteral("<meta[^>]+charset\\s*=\\s*[\"']?([A-Za-z0-9._:-]+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    // Only the first 4096 bytes are searched. They are read as Latin-1, so every byte maps to one
    // character whatever the real encoding is.
    const QRegularExpressionMatch match = meta.match(QString::fromLatin1(body.left(4096)));
    if (match.hasMatch()) {
        const QString text = decodeAs(body, match.captured(1).toLatin1().toLower(), &known);
        if (known)
            return text;
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(body);
    // hasError is set by any invalid UTF-8 sequence. Windows-1252 is the last resort because it
    // decodes any bytes.
    if (!utf8.hasError())
        return text;
    return decodeWindows1252(body);
}
