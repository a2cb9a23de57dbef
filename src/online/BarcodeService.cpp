/*
 * Looks up which product a barcode names. IsConfigured needs either lookup address, and
 * UsesJsonLookup prefers the JSON service whenever one is named. ProductTitle fetches the address
 * built from the barcode's letters and digits, then reads the answer as JSON or as a web page cut
 * between its markers.
 */
#include "online/BarcodeService.h"

#include "core/GlobalFunctions.h"
#include "online/IMDBHelperClassUnit.h"
#include "online/TmdbAnswers.h"

using K = DefKey;

bool BarcodeService::IsConfigured() const
{
    return !Marker(K::UPC_API_URL).isEmpty() || !Marker(K::UPC_URL).isEmpty();
}

bool BarcodeService::UsesJsonLookup() const
{
    return !Marker(K::UPC_API_URL).isEmpty();
}

QString BarcodeService::LookupAddress(const QString &barcode) const
{
    return FormatTemplate(Marker(UsesJsonLookup() ? K::UPC_API_URL : K::UPC_URL), KeepAlphanumerics(barcode));
}

QString BarcodeService::ProductTitle(const QString &barcode) const
{
    if (!IsConfigured())
        return QString();
    const QString answer = Fetch(LookupAddress(barcode));
    if (!UsesJsonLookup())
        return BarcodeProductTitle(answer, Markers());
    return StoredText(ParseBarcodeLookup(answer).value_or(QString()), false).trimmed();
}

QString BarcodeProductTitle(const QString &page, const MarkerTable &m)
{
    // A page without the verify marker is not taken as one of the service's answers.
    if (!HasMarker(page, m[K::UPC_VERIFY]))
        return QString();
    QString title = CutAfter(page, m[K::UPC_HEAD_TAG]);
    title = DeleteFrom(title, m[K::UPC_BOTTOM_TAG]);
    title = CutAfter(title, m[K::UPC_START_TAG]);
    title = DeleteFrom(title, m[K::UPC_END_TAG]);
    title = DecodeHtmlEntities(StripTags(title));
    title = DeleteFrom(title, QStringLiteral("["));
    title = DeleteFrom(title, QStringLiteral("(")).trimmed();
    // The service's unknown-product text also gives empty, so an unknown barcode looks the same as
    // no answer.
    return title == m[K::UPC_UNKNOWN_TAG] ? QString() : title;
}
