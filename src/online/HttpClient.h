#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkProxy>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QNetworkAccessManager;
class QUrl;

// Why a connection could not be made or used, as far as it tells the user something: with no
// network a name is not found and a refused connection is refused at once; only a server (or a
// name server) that stays silent waits for the time-out.
enum class ConnectionFailure {
    None,
    NameNotFound, // the server's name could not be looked up
    Refused,      // nothing accepts connections at the server's port
    NoAnswer,     // the server (or the name lookup) stayed silent for the time-out
    Other,        // lost, TLS, proxy and the like
};

// What one GET brought back.
struct HttpResult
{
    // A 2xx answer with a body.
    bool ok = false;
    // The site answered with a challenge instead of the page: 403, 429, or a 2xx with no body.
    bool refused = false;
    // The connection failed, was refused, was lost or timed out (as opposed to an HTTP error).
    bool socketError = false;
    // How, when socketError.
    ConnectionFailure connectionFailure = ConnectionFailure::None;
    // The whole request took longer than the client's deadline and was stopped.
    bool deadlineExceeded = false;
    // The body, as sent or once decoded, was larger than the client accepts; it was not kept.
    bool tooLarge = false;
    int status = 0;
    QByteArray body;
    // The body as text, decoded by the charset the answer declares.
    QString text;
    // Why it failed: "HTTP/1.1 404 Not Found" for an HTTP error, the network's own message otherwise.
    QString errorMessage;
    // The address the answer came from, after any redirects.
    QString finalAddress;
    // Seconds the server asks the client to wait before it asks again ("Retry-After", in seconds
    // or as a date); -1 when it names none.
    int retryAfter = -1;
};

// An HTTP client that blocks: a GET runs a local event loop that lets painting go on but holds
// user input back until the answer is complete. Connections are kept open between requests.
class HttpClient
{
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient &) = delete;
    HttpClient &operator=(const HttpClient &) = delete;

    int maxRedirects = 10;
    // gzip and deflate bodies are decoded; without it, the server is asked for plain bodies.
    bool decompress = true;
    // Without TLS only plain http addresses are fetched.
    bool tls = true;
    // Milliseconds without progress (looking the name up, connecting, or receiving) after which the
    // request fails; 0 waits for ever.
    int timeout = 10000;
    // Milliseconds the whole request may take, redirects included, however steadily the answer
    // trickles in; 0 sets no limit.
    int deadline = 60000;
    // The largest body accepted, in bytes, counted as it arrives and again after decoding, so that a
    // small compressed answer cannot unfold into more; 0 sets no limit.
    qint64 maxBodySize = qint64(32) * 1024 * 1024;
    QString userAgent;
    // Further headers sent with every request (an authorization, the kind of answer accepted).
    QList<QPair<QByteArray, QByteArray>> headers;
    void setProxy(const QNetworkProxy &proxy);
    QNetworkProxy proxy() const;

    // The answer of one address. An HTTP error keeps what the server said in its body and text, for
    // services that explain their errors there.
    HttpResult get(const QString &address);
    // The answers of several addresses, in their order, asked for all at once on this client's
    // connections; each has its own time-out, deadline and size limit.
    QList<HttpResult> getAll(const QStringList &addresses);

private:
    struct Pending;
    // The result for an address no request can be made for (empty, not http or https, https
    // without TLS); std::nullopt when it may be asked for.
    std::optional<HttpResult> refusal(const QString &address, const QUrl &url) const;
    void start(Pending &pending);
    HttpResult finish(Pending &pending);

    std::unique_ptr<QNetworkAccessManager> m_manager;
};

// The User-Agent every client sends.
QString DefaultUserAgent();
// Whether a failed answer is to be reported: a busy ("503") or refusing site is reported once per
// run of the program, not for every page or picture the run asks for.
bool ReportableFailure(const HttpResult &result);
// Whether a busy or refusing site was reported in this run of the program.
bool &BusySiteReported();
// Prepares a client the program creates: at most 10 redirects, no cookies, the decompressor when
// asked for, TLS, the time-out of "HTTP"/"Timeout" (milliseconds), the deadline of "HTTP"/"Deadline"
// (milliseconds) and the body limit of "HTTP"/"MaxBodySize" (kilobytes), the User-Agent and the
// proxy of "Proxy". A value below 1 takes the default: no setting switches a limit off.
void ConfigureHttpClient(HttpClient &client, bool withDecompressor, bool useTls);
// The proxy of the "Proxy" settings section; no proxy when its host is empty.
QNetworkProxy ConfiguredProxy();
// The text of a body: the charset the Content-Type declares, else the page's own meta charset,
// else UTF-8 when the bytes are valid UTF-8, else Windows-1252.
QString DecodeBody(const QByteArray &body, const QByteArray &contentType);
