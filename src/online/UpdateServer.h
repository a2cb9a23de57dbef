#pragma once

#include "online/OnlineSource.h"

#include <QString>

#include <optional>

// The maker's update server: the version document that names the newest definitions file, and
// that file. Its address comes from the settings, not from the definitions it replaces.
class UpdateServer : public OnlineSource
{
public:
    // serverAddress: scheme, host and optional port; empty means no update server.
    UpdateServer(const QString &serverAddress, const MarkerTable &markers, PageFetcher fetcher);

    bool IsConfigured() const override;
    // The definitions version the server offers; nullopt when its version document could not be
    // fetched or read.
    std::optional<int> LatestDefinitionsVersion() const;
    // The newest definitions file; the random number keeps caches from answering instead.
    QString DefinitionsAddress() const;

private:
    QString m_server;
};

// "LatestMDD2File" of a version document as a number (0 when it is not one); nullopt when the
// text is no XML document.
std::optional<int> ParseLatestDefinitionsVersion(const QString &document);
