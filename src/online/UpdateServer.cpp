/*
 * Builds the update server's two addresses from the configured server address, and reads the
 * newest definitions version from the server's XML version document; with no address nothing is
 * fetched. ParseLatestDefinitionsVersion is kept separate from the fetch, so the parsing can run
 * on any text.
 */
#include "online/UpdateServer.h"

#include <QDomDocument>
#include <QRandomGenerator>

#include <utility>

UpdateServer::UpdateServer(const QString &serverAddress, const MarkerTable &markers, PageFetcher fetcher)
    : OnlineSource(markers, std::move(fetcher))
    , m_server(serverAddress)
{}

bool UpdateServer::IsConfigured() const
{
    return !m_server.isEmpty();
}

std::optional<int> UpdateServer::LatestDefinitionsVersion() const
{
    // With no server address there is nothing to fetch, and the result is the same nullopt as for
    // a document that could not be read.
    if (!IsConfigured())
        return std::nullopt;
    return ParseLatestDefinitionsVersion(Fetch(m_server + QStringLiteral("/reelnest/rnzversion.xml")));
}

QString UpdateServer::DefinitionsAddress() const
{
    // bounded(32000) gives 0 to 31999, so each call appends a query number that is likely new, for
    // example "mdd2e.txt?1234".
    return m_server + QStringLiteral("/reelnest/mdd2e.txt?") +
           QString::number(QRandomGenerator::global()->bounded(32000));
}

std::optional<int> ParseLatestDefinitionsVersion(const QString &document)
{
    QDomDocument xml;
    // Empty text and text that is not XML both give nullopt.
    if (document.isEmpty() || !xml.setContent(document))
        return std::nullopt;
    const QDomElement version = xml.documentElement().firstChildElement(QStringLiteral("version"));
    bool ok = false;
    // A missing version or LatestMDD2File element yields empty text, so ok stays false and the
    // result is 0, not nullopt.
    const int latest = version.firstChildElement(QStringLiteral("LatestMDD2File")).text().trimmed().toInt(&ok);
    return ok ? latest : 0;
}
