#pragma once

#include "online/IMDBConstantsUnit.h"

#include <QString>

#include <functional>

// The outside services the program reads (the title site, the barcode lookup, the translation
// service, the update server, and those to come) are each one small class behind this interface.
// A source builds its addresses from the definitions, fetches through the fetcher it was given and
// hands the text to pure parsing functions; it stores nothing and shows nothing, so storing and
// windows stay with their callers and a new source leaves the others alone.

// How a source gets a page: the page text, or empty when it could not be fetched.
using PageFetcher = std::function<QString(const QString &address)>;

class OnlineSource
{
public:
    OnlineSource(const MarkerTable &markers, PageFetcher fetcher);
    virtual ~OnlineSource() = default;

    // Whether the definitions (or settings) give this service an address at all; a source that has
    // none makes no request and finds nothing.
    virtual bool IsConfigured() const = 0;

protected:
    const MarkerTable &Markers() const { return m_markers; }
    QString Marker(DefKey key) const { return m_markers[key]; }
    // The page at address; empty, without a request, for an empty address.
    QString Fetch(const QString &address) const;

private:
    // A copy: a definitions update during a read must not change the markers under it.
    MarkerTable m_markers;
    PageFetcher m_fetcher;
};

// The fetch of every source that reports nothing: a connection of its own per page (FetchPage).
PageFetcher SilentFetcher();
