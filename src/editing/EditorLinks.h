#pragma once

#include <QString>

// The web pages the movie editor opens for a content besides its IMDb page.

// The markers of the ratings site's search page that lead to a title's review page.
struct ReviewPageMarkers
{
    QString head;     // the page's part that matters starts here
    QString bottom;   // and ends here
    QString start;    // the part names a review page
    QString urlStart; // the address follows this
    QString urlEnd;   // and ends before this
};
// The markers as the definitions file gives them.
ReviewPageMarkers StoredReviewPageMarkers();
// The review page's address in the ratings site's page of a title; empty when it names none.
QString ReviewPageAddressInPage(const QString &page, const ReviewPageMarkers &markers);
// Fetches the ratings site's page of a title (its IMDb number padded to seven digits) and finds the
// review page's address there; empty when the fetch fails or the page names none.
QString FindReviewPageAddress(const QString &paddedImdbId);

// The address of the web map that searches for a location (trimmed and encoded).
QString MapSearchAddress(const QString &location);
