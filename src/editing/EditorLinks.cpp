#include "editing/EditorLinks.h"

#include "online/HttpClient.h"
#include "online/IMDBConstantsUnit.h"

#include <QUrl>

ReviewPageMarkers StoredReviewPageMarkers()
{
    return {Definition(DefKey::ROTTEN_RATING_HEAD_TAG), Definition(DefKey::ROTTEN_RATING_BOTTOM_TAG),
            Definition(DefKey::ROTTEN_RATING_START_TAG), Definition(DefKey::ROTTEN_URL_START_TAG),
            Definition(DefKey::ROTTEN_URL_END_TAG)};
}

QString ReviewPageAddressInPage(const QString &page, const ReviewPageMarkers &markers)
{
    QString part = page;
    if (!markers.head.isEmpty()) {
        if (const qsizetype head = part.indexOf(markers.head); head >= 0) {
            part = part.mid(head);
            if (const qsizetype bottom = markers.bottom.isEmpty() ? -1 : part.indexOf(markers.bottom); bottom >= 0)
                part = part.left(bottom);
        }
    }
    if (markers.start.isEmpty() || markers.urlStart.isEmpty() || !part.contains(markers.start))
        return QString();
    const qsizetype from = part.indexOf(markers.urlStart);
    if (from < 0)
        return QString();
    const qsizetype begin = from + markers.urlStart.size();
    const qsizetype end = markers.urlEnd.isEmpty() ? -1 : part.indexOf(markers.urlEnd, begin);
    return end < 0 ? QString() : part.mid(begin, end - begin).trimmed();
}

QString FindReviewPageAddress(const QString &paddedImdbId)
{
    const QString address = Definition(DefKey::ROTTEN_RATING_URL);
    if (paddedImdbId.isEmpty() || address.isEmpty())
        return QString();
    HttpClient client;
    const HttpResult result =
        client.get(QString(address).replace(QStringLiteral("%s"), paddedImdbId, Qt::CaseInsensitive));
    return result.ok ? ReviewPageAddressInPage(result.text, StoredReviewPageMarkers()) : QString();
}

QString MapSearchAddress(const QString &location)
{
    return QStringLiteral("https://maps.google.com/maps?hq=") +
           QString::fromLatin1(QUrl::toPercentEncoding(location.trimmed()));
}
