#pragma once

#include "online/OnlineSource.h"

#include <QString>

// The barcode lookup: which product a barcode names. A JSON lookup service (UPC_API_URL) is asked
// when the definitions name one, else the lookup's web page (UPC_URL) is read with its markers.
class BarcodeService : public OnlineSource
{
public:
    using OnlineSource::OnlineSource;

    bool IsConfigured() const override;
    bool UsesJsonLookup() const;
    // The service's address for a barcode; blanks and dashes typed between the digits are left
    // out, as the service knows the digits only.
    QString LookupAddress(const QString &barcode) const;
    // The product title the service names for a barcode; empty when it names none or could not be
    // reached.
    QString ProductTitle(const QString &barcode) const;
};

// The product title on the barcode service's answer; empty when the page is not one of its
// answers or names no product.
QString BarcodeProductTitle(const QString &page, const MarkerTable &m);
