#pragma once

#include <QList>
#include <QString>

#include <functional>

class FbConnection;
class TmdbSource;

// Cover art and product data from the web shop: its search, the pictures of a result list kept in
// the working table COVER_TEMP for the selection window, and the product page of a title. Every
// page is cut with the "AMAZON_" markers of the definitions.

// The shop's country site: the "Amazon Site" option, or by the interface language when it is unset.
QString AmazonSite();
// The search address of a title on a site: the site's address template ("AMAZON_URL_INTERNATIONAL="
// for "com", "AMAZON_URL1=" for the others, its "%s" the site code) followed by the encoded title.
// pathSite chooses the template, site the address.
QString ShopSearchAddress(const QString &title, const QString &site, const QString &pathSite);

// Reads the pictures of a result page into COVER_TEMP (emptied first), numbered 1, 2, 3 in page
// order, each with the address of its product page (relative links resolved against pageAddress).
// A picture that cannot be downloaded or is no JPEG of more than 1024 bytes is left out. Commits.
// Returns the number of pictures stored.
int FillCoverCandidates(FbConnection &db, const QString &page, const QString &pageAddress);

// Whether a shop's result title names the wanted title: equal, or beginning with it when the next
// word is no word of letters ("Alien 3", "Alien (Special Edition)"), also once both are reduced
// to letters, digits, blanks and "()-.".
bool TitlesMatch(const QString &wanted, const QString &found);

// Finds the title's product page in the shop (Blu-ray results first for a Blu-ray media type) and
// stores studio, release date, plot, plot outline, aspect ratio and cover of the movie; the caller
// commits. Reports nothing: a failed fetch or statement leaves the movie as it was.
void UpdateFromAmazon(FbConnection &db, const QString &title, const QString &year, int mediaTypeKey, double movieKey);

// Where a chosen cover goes: the medium of a view's record, or a wish-list item.
enum class CoverTarget { Medium, WantedItem };

// Stores a cover file as the record's front cover: for a medium the full picture into MEDIA_GFX and
// its thumbnail into MEDIA, for a wish-list item into WANTLIST; the record's DATE_MODIFIED becomes
// today when asked. The file is deleted. False when nothing was stored (the file is no picture).
bool StoreChosenCover(FbConnection &db, CoverTarget target, double key, const QString &jpegFile, bool touchModified);

// Saves a COVER_TEMP picture as a file; false when the row has no picture.
bool SaveCoverCandidate(FbConnection &db, int autoIndex, const QString &fileName);

// One record of the "Download Cover Art" command.
struct CoverRecord
{
    double key = -1; // MEDIA_ID, or the wish list's AUTOINDEX
    QString title;
    // The movie view's original title, searched when the title finds nothing.
    QString originalTitle;
};

// Reads the posters of a record's title in the movie database into COVER_TEMP (emptied first),
// each with its size and language as the card's text, in the order they are offered (the
// interface language's first, then the most voted); the title is the record's id there, else found
// by its IMDb number, else by its title and year. The pictures come in several at once. Commits.
// Returns the number stored, or -1 when the database failed (the source tells why).
int FillTmdbCoverCandidates(FbConnection &db, TmdbSource &tmdb, CoverTarget target, const CoverRecord &record);

struct CoverDownloadHooks
{
    // Opens the selection window for the record (COVER_TEMP holds the candidates).
    std::function<void(const CoverRecord &)> choose;
    // Reports a failed shop search (problem, solution, detail).
    std::function<void(const QString &, const QString &, const QString &)> errorBox;
    // The main window's status bar, panel 1.
    std::function<void(const QString &)> statusText;
};

struct CoverDownloadResult
{
    int stored = 0;      // covers taken directly
    int chosen = 0;      // selection windows opened
    int notFound = 0;    // records the shop had nothing for
    bool failed = false; // a search could not be fetched: the command ended there
};

// The "Download Cover Art" command for the records, in order, under a long operation: each title
// is searched in the shop, or in the movie database when it is the source chosen; a single picture
// is taken directly when "MultipleOnly" in "Cover Select" is on, several open the selection window;
// a record without a result names itself in the status bar. A search that cannot be fetched is reported once (a
// repeated "503" only the first time in a run of the program) and ends the command; the records handled stay.
CoverDownloadResult DownloadCoverArt(FbConnection &db, CoverTarget target, const QList<CoverRecord> &records,
                                     const CoverDownloadHooks &hooks);
