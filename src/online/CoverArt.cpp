/*
 * Finds and stores cover pictures for media and wish-list records, and the shop's product details
 * for movies. Candidates pass through the COVER_TEMP table. A search (the movie database's
 * posters, or the shop's result page cut at its markers) empties the table, downloads each picture
 * and adds a numbered row with its picture, each row committed on its own. DownloadCoverArt takes
 * the records one by one under a long operation: it stores a lone candidate at once or hands the
 * record to the choose hook, whose side can read a candidate with SaveCoverCandidate and store it
 * with StoreChosenCover. UpdateFromAmazon separately matches a movie's title and year among the
 * shop's results and stores what its product page names.
 */
#include "online/CoverArt.h"

#include "core/GlobalFunctions.h"
#include "core/LongOperation.h"
#include "core/OptionTable.h"
#include "core/TextNumbers.h"
#include "database/ChangeNotices.h"
#include "database/FbConnection.h"
#include "database/FbError.h"
#include "database/FbQuery.h"
#include "database/ImageStore.h"
#include "database/RecordHelpers.h"
#include "database/UnitOfWork.h"
#include "database/records/MediaStore.h"
#include "database/records/MovieStore.h"
#include "online/HttpClient.h"
#include "online/IMDBConstantsUnit.h"
#include "online/IMDBHelperClassUnit.h"
#include "online/TitleSearch.h"
#include "online/TmdbSource.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QUrl>

namespace {

using K = DefKey;

// Every shop marker comes from the definitions, so an empty definition makes the searches below
// find nothing rather than fail.
QString marker(K key)
{
    return Definition(key);
}

QString tempFile(const QString &name)
{
    return GetTempFolder() + name;
}

// What follows marker; empty when it is absent.
QString after(const QString &text, const QString &markerText)
{
    // The position is checked before adding the marker's length, because MarkerPos reports an
    // absent marker as a negative position.
    const qsizetype pos = MarkerPos(text, markerText);
    return pos < 0 ? QString() : text.mid(pos + markerText.size());
}

// The text through the first character of the marker is dropped; empty when the marker is absent.
QString pastFirstCharOf(const QString &text, const QString &markerText)
{
    const qsizetype pos = MarkerPos(text, markerText);
    // Only one character is dropped, not the whole marker, so the loops below step past the
    // current item's marker while the text of that item stays readable.
    return pos < 0 ? QString() : text.mid(pos + 1);
}

// A picture address cut from text: after tag1, after tag2, up to the first double quote; the
// small-picture segment taken out for the full-size picture; the shop's no-picture images cleared.
QString pictureAddress(const QString &text, K tag1, K tag2)
{
    // Nesting the two cuts means tag2 is looked for only after tag1, so an earlier tag2 on the
    // page is ignored.
    QString address = after(after(text, marker(tag1)), marker(tag2));
    address = DeleteFrom(address, QStringLiteral("\""));
    const qsizetype small = MarkerPos(address, marker(K::AMAZON_SMALLIMG_TAG));
    // The characters from the start of the small-picture marker up to, but not including, ".jpg"
    // are removed, so the address keeps its extension. Nothing is removed when no ".jpg" follows
    // the marker.
    if (small >= 0) {
        const qsizetype jpg = address.indexOf(QLatin1String(".jpg"), small);
        if (jpg > small)
            address.remove(small, jpg - small);
    }
    // The no-picture markers are checked after the small segment is taken out, and a match yields
    // an empty address, which the callers skip.
    if (HasMarker(address, marker(K::AMAZON_NOSMALLIMAGE1)) || HasMarker(address, marker(K::AMAZON_NOSMALLIMAGE2)))
        address.clear();
    return DecodeHtmlEntities(address.trimmed());
}

QString productPageLink(const QString &page)
{
    return TextBefore(after(page, marker(K::AMAZON_PRODUCTPAGE_TAG1)), marker(K::AMAZON_PRODUCTPAGE_TAG3));
}

// Links on the shop's pages are mostly relative to the page.
QString absoluteAddress(const QString &link, const QString &pageAddress)
{
    // An empty link stays empty instead of resolving to the page's own address, which callers
    // would fetch or store by mistake.
    const QString decoded = DecodeHtmlEntities(link.trimmed());
    if (decoded.isEmpty())
        return QString();
    // QUrl::resolved keeps an absolute link as it is and joins a relative one to the page's path.
    return QUrl(pageAddress).resolved(QUrl(decoded)).toString();
}

bool isJpegFile(const QString &fileName)
{
    // QImageReader detects the format from the file's contents, so a picture with a wrong
    // extension is judged by what it is.
    QImageReader reader(fileName);
    return reader.format() == "jpeg" && reader.canRead();
}

HttpResult fetch(HttpClient &client, const QString &address)
{
    const HttpResult result = client.get(address);
    // The checkpoint after each page throws OperationEnded when the long operation was stopped, so
    // a stop takes effect between pages.
    LongOperation::checkpoint();
    return result;
}

void reportSearchFailure(const HttpResult &result, const CoverDownloadHooks &hooks)
{
    // Failures that are not reportable, and callers without an error box, get no message; only
    // socket errors get the internet failure texts as well.
    if (!ReportableFailure(result) || !hooks.errorBox)
        return;
    if (result.socketError)
        hooks.errorBox(GetText(Txt::InternetFailure), GetText(Txt::InternetFailureSolution), result.errorMessage);
    else
        hooks.errorBox(QString(), QString(), result.errorMessage);
}

QString digitsOf(const QString &text)
{
    return DigitsOnly(text);
}

// The production year a result names: the binding line's "(1979)", or the year under its title.
QString resultYear(const QString &page)
{
    // Without the binding marker, the year is read between the production-year markers after the
    // result title; with it, the digits before the first closing bracket of the binding line are
    // taken.
    if (!HasMarker(page, marker(K::AMAZON_BINDING_TAG))) {
        QString text = CutAt(page, marker(K::AMAZON_SRTITLE_TAG));
        text = CutAt(text, marker(K::AMAZON_PRODYEAR_START));
        text = TextBefore(text, marker(K::AMAZON_PRODYEAR_END));
        const qsizetype open = qMax<qsizetype>(0, text.indexOf(QLatin1Char('(')));
        const qsizetype count = text.indexOf(QLatin1Char(')'));
        return count < 0 ? QString() : digitsOf(text.mid(open, count));
    }
    const QString binding = CutAt(page, marker(K::AMAZON_BINDING_TAG));
    const qsizetype close = binding.indexOf(QLatin1Char(')'));
    return digitsOf(close < 0 ? binding : binding.left(close));
}

// The title of the result the page begins in: its heading text, without what follows a bracket.
QString resultTitle(const QString &page, bool bluRayOnly)
{
    // Only the first character of TITLE_TAG4 is looked for, and the title runs from after it up to
    // the next tag.
    const QString heading = after(page, marker(K::AMAZON_TITLE_TAG3));
    const QString tag4 = marker(K::AMAZON_TITLE_TAG4);
    const qsizetype pos = tag4.isEmpty() ? -1 : heading.indexOf(tag4.at(0));
    if (pos < 0)
        return QString();
    QString title = heading.mid(pos + 1);
    title = DeleteFrom(title, QStringLiteral("<")).trimmed();
    // In the Blu-ray pass a title that does not name Blu-ray is cleared, and TitlesMatch rejects
    // an empty title.
    if (bluRayOnly && !title.toLower().contains(QLatin1String("blu-ray")))
        title.clear();
    title = DeleteFrom(title, QStringLiteral("(")).trimmed();
    title = DeleteFrom(title, QStringLiteral("[")).trimmed();
    return DecodeHtmlEntities(title);
}

// The text of a product detail: from `skip` characters after the start of its label, before its end.
QString productDetail(const QString &page, K label, K end, int skip)
{
    // The fixed skip counts from the label's start, so it must cover the label and whatever
    // follows it before the value.
    const qsizetype pos = MarkerPos(page, marker(label));
    if (pos < 0)
        return QString();
    return DeleteFrom(page.mid(pos + skip), marker(end)).trimmed();
}

QString productPlot(const QString &page)
{
    // The plot is first cut to its section; the begin/end markers narrow it further only when
    // present, and the break marker cuts off any trailing text.
    if (!HasMarker(page, marker(K::AMAZON_PLOT_HEAD_TAG)))
        return QString();
    QString plot =
        TextBefore(after(page, marker(K::AMAZON_PLOT_HEAD_TAG)), marker(K::AMAZON_PLOT_BOTTOM_TAG)).trimmed();
    if (HasMarker(plot, marker(K::AMAZON_PLOT_BEGIN_TAG))) {
        plot = DeleteFrom(after(plot, marker(K::AMAZON_PLOT_BEGIN_TAG)), marker(K::AMAZON_PLOT_END_TAG)).trimmed();
        plot = DeleteFrom(plot, marker(K::AMAZON_PLOT_BREAKIF_TAG)).trimmed();
    }
    const QString lineBreak = marker(K::IMDB_BIOPAGE_BIO_RETURN_TAG);
    // An empty line-break marker is not replaced, because replacing an empty string would insert
    // line breaks between all characters.
    if (!lineBreak.isEmpty())
        plot.replace(lineBreak, QStringLiteral("\r\n"));
    return StripTags(DecodeHtmlEntities(plot)).trimmed();
}

bool storeMediumCover(FbConnection &db, double mediaId, const QString &jpegFile)
{
    // A negative media id is refused before anything is stored, and the change is announced only
    // after the picture was stored.
    if (mediaId < 0 || !StoreCoverFile(db, jpegFile, QStringLiteral("FRONTCOVER_BLOB"), mediaId))
        return false;
    AnnounceChange(db, ChangeKind::Media, mediaId);
    return true;
}

// Stores studio, release date, plot, aspect ratio and cover from a product page.
void storeProductData(FbConnection &db, const QString &productPage, const QString &address, double movieKey)
{
    const QString key = SqlKey(movieKey);
    // The cover is tried only when the page carries the image marker; the temporary file is
    // removed only after a download succeeded.
    if (HasMarker(productPage, marker(K::AMAZON_IMAGE_URL1))) {
        const QString picture = absoluteAddress(
            pictureAddress(productPage, K::AMAZON_SMALLIMAGE_TAG1_1, K::AMAZON_SMALLIMAGE_TAG2_1), address);
        const QString file = tempFile(QStringLiteral("temp.jpg"));
        if (!picture.isEmpty() && DownloadImageFile(picture, file)) {
            storeMediumCover(db, MediaIdOfMovie(db, movieKey), file);
            QFile::remove(file);
        }
    }
    const QString studio = productDetail(productPage, K::AMAZON_STUDIO_TAG1, K::AMAZON_STUDIO_TAG2, 14);
    QString releaseDate;
    if (HasMarker(productPage, marker(K::AMAZON_RELEASEDATE_TAG1))) {
        // An unreadable release date on a page that has the date label is stored as the zero date,
        // which still parses as valid below and so marks the date as set.
        releaseDate =
            ParseTextDate(productDetail(productPage, K::AMAZON_RELEASEDATE_TAG1, K::AMAZON_RELEASEDATE_TAG2, 17));
        if (releaseDate.isEmpty())
            releaseDate = ZeroDateTime().date().toString(QStringLiteral("yyyy-MM-dd"));
    }
    const QString ratio = productDetail(productPage, K::AMAZON_ASPECTRATIO_TAG1, K::AMAZON_ASPECTRATIO_TAG2, 20);
    QString plot;
    // The plot is read only on the "com" site; on other sites PLOT and PLOTOUTLINE are left
    // untouched.
    if (AmazonSite() == QLatin1String("com"))
        plot = productPlot(productPage);
    QString outline;
    // The outline is the plot's first sentence through its first dot; a plot without a dot gets no
    // outline and no plot columns change when it is empty.
    if (const qsizetype dot = plot.indexOf(QLatin1Char('.')); dot >= 0)
        outline = plot.left(dot + 1).trimmed();
    try {
        MovieRecord movie;
        movie.FMovie_ID = movieKey;
        // STUDIO is always written, even when the page named none, while release date and plot are
        // written only when found.
        movie.FStudio.setUpToColumn(studio);
        QStringList columns = {QStringLiteral("STUDIO")};
        const QDate date = QDate::fromString(releaseDate, QStringLiteral("yyyy-MM-dd"));
        if (date.isValid()) {
            movie.FReleaseDate = date;
            columns << QStringLiteral("RELEASEDATE");
        }
        if (!plot.isEmpty()) {
            movie.FPlot = plot;
            movie.FPlotOutline = outline;
            columns << QStringLiteral("PLOT") << QStringLiteral("PLOTOUTLINE");
        }
        MovieStore(db).updateColumns(movie, columns);
    } catch (const FbError &) {
    }
    if (!ratio.trimmed().isEmpty()) {
        // The aspect ratio is cut to 35 characters, then added to the format list when missing and
        // linked to the movie by the same name.
        const QString name = LimitText(ratio, 35);
        AddLookupIfMissing(db, QStringLiteral("FORMATLIST"), QStringLiteral("FORMAT_ID"), name);
        AddLinkRow(db, QStringLiteral("FORMAT"), QStringLiteral("FORMATLIST"), QStringLiteral("FORMAT_ID"), name,
                   movieKey);
    }
}

bool isBluRay(FbConnection &db, int mediaTypeKey)
{
    const QString name = FbQuery::scalar(db, QStringLiteral("select NAME from MEDIATYPE where MEDIATYPE_ID = ") +
                                                 QString::number(mediaTypeKey))
                             .toString()
                             .toLower();
    // The media type's name is compared in lower case against three spellings, so "Blu-Ray", "BLU
    // RAY" and "BluRay" all count.
    return name.contains(QLatin1String("blu-ray")) || name.contains(QLatin1String("blu ray")) ||
           name.contains(QLatin1String("bluray"));
}

} // namespace

QString AmazonSite()
{
    // A negative option means no site was chosen, and the language decides: German gives 2 ("de"),
    // French 3 ("fr"), Italian 5 ("it"), anything else 0 ("com"). A stored value above 5 also
    // falls back to "com".
    int site = ReadOptionInteger(Option::AmazonSite);
    if (site < 0) {
        const QString language = ReadOptionString(Option::Language).toLower();
        site = language == QLatin1String("german")    ? 2
               : language == QLatin1String("french")  ? 3
               : language == QLatin1String("italian") ? 5
                                                      : 0;
    }
    static const char *const codes[] = {"com", "co.uk", "de", "fr", "ca", "it"};
    return QLatin1String(site >= 0 && site <= 5 ? codes[site] : "com");
}

QString ShopSearchAddress(const QString &title, const QString &site, const QString &pathSite)
{
    // The path template depends on the path site while the address template is filled with the
    // site, so a search on the "com" path can run for another site's record.
    const K path = pathSite.toLower() == QLatin1String("com") ? K::AMAZON_URL_INTERNATIONAL : K::AMAZON_URL1;
    return FormatTemplate(marker(path), site) + EncodeQueryText(title);
}

namespace {

// The numbers the collection keeps of a record's title, for the movie database.
struct RecordTitleIds
{
    QString imdb;
    QString tmdb;
    QString year;
};

RecordTitleIds recordTitleIds(FbConnection &db, CoverTarget target, double key)
{
    RecordTitleIds ids;
    FbQuery query(db);
    // A medium takes its first movie by LISTINDEX; a wish-list record has only an IMDb number, so
    // the two null casts keep the same three columns.
    query.setSql(target == CoverTarget::Medium
                     ? QStringLiteral("select first 1 IMDBID, TMDBID, PRODUCTIONYEAR from MOVIE where MEDIA_ID = ") +
                           SqlKey(key) + QStringLiteral(" order by LISTINDEX")
                     : QStringLiteral("select IMDBID, cast(null as varchar(20)), cast(null as varchar(4)) from "
                                      "WANTLIST where AUTOINDEX = ") +
                           SqlKey(key));
    query.open();
    if (query.next()) {
        // The IMDb number is stored as a number: null, zero or negative values give no number.
        const qint64 imdb = query.value(0).isNull() ? 0 : qint64(query.value(0).toDouble());
        ids.imdb = imdb > 0 ? QString::number(imdb) : QString();
        ids.tmdb = query.value(1).toString().trimmed();
        ids.year = query.value(2).toString().trimmed();
    }
    query.close();
    return ids;
}

// The card text of a poster: its size, and its language when it has one.
QString posterInfo(const TmdbPoster &poster)
{
    // An example card text is "500 × 750 · en"; a poster without a language shows only its size.
    QString info = QStringLiteral("%1 × %2").arg(poster.width).arg(poster.height);
    if (!poster.language.isEmpty())
        info += QStringLiteral(" · ") + poster.language;
    return LimitText(info, 100);
}

// The movie database's title of a record: its id there, else its IMDb number, else its title
// searched (with its year). Empty when none is found; std::nullopt when the database failed.
std::optional<QString> tmdbTitleOf(TmdbSource &tmdb, const CoverRecord &record, const RecordTitleIds &ids)
{
    // The record's own id is used only when it names a title number above zero; otherwise the IMDb
    // number is looked up, and only as a last resort the title is searched and its first hit
    // taken.
    if (TmdbTitleNumber(ids.tmdb) > 0)
        return ids.tmdb;
    if (!ids.imdb.isEmpty())
        return tmdb.FindTitle(ids.imdb);
    const std::optional<QList<TIMDBMovie>> hits = tmdb.Search(record.title, SearchEverything, ids.year);
    if (!hits)
        return std::nullopt;
    return hits->isEmpty() ? QString() : hits->first().TmdbId;
}

// The candidates of the record before are gone before a search fills the table again.
void clearCandidates(FbConnection &db)
{
    // The table is emptied in a unit of its own, committed before any download, so old candidates
    // are gone even when the search later fails.
    CommitOrUndo(db, nullptr, [](FbConnection &connection) {
        FbQuery::execute(connection, QStringLiteral("delete from COVER_TEMP"));
        return true;
    });
}

// A downloaded picture as candidate number: its row and its picture, kept together or not at all.
// The file goes either way. False when it was not stored.
bool addCandidateRow(FbConnection &db, int number, const QString &insertSql, const QString &file)
{
    // The row and its picture are committed together; when the picture cannot be stored the row is
    // undone as well, so no candidate is left without a picture.
    const bool added = CommitOrUndo(db, nullptr, [&](FbConnection &connection) {
        FbQuery::execute(connection, insertSql);
        return StoreImageFile(connection, QStringLiteral("COVER_TEMP"), QStringLiteral("AUTOINDEX"),
                              QStringLiteral("FRONTCOVER_BLOB"), true, number, file);
    });
    QFile::remove(file);
    return added;
}

} // namespace

int FillTmdbCoverCandidates(FbConnection &db, TmdbSource &tmdb, CoverTarget target, const CoverRecord &record)
{
    clearCandidates(db);
    const std::optional<QString> title = tmdbTitleOf(tmdb, record, recordTitleIds(db, target, record.key));
    // A title the database does not know means no candidates (0); any other failure gives -1,
    // which DownloadCoverArt treats as the end of the run.
    if (!title)
        return tmdb.LastFailure() == TmdbFailure::NotFound ? 0 : -1;
    if (title->isEmpty())
        return 0;
    const QString language = TmdbLanguageCode(ReadOptionString(Option::Language));
    const std::optional<QList<TmdbPoster>> posters = tmdb.Posters(*title, language);
    if (!posters)
        return tmdb.LastFailure() == TmdbFailure::NotFound ? 0 : -1;
    // Every poster at the size a cover is stored at, several at once.
    const QString size = tmdb.CoverSize();
    // All pictures are fetched in one batch, and the temporary files are numbered by poster, not
    // by candidate.
    QDir().mkpath(GetTempFolder());
    QList<QPair<QString, QString>> downloads;
    for (qsizetype i = 0; i < posters->size(); ++i)
        downloads.append(
            {tmdb.PictureAddress(size, posters->at(i).path), tempFile(QStringLiteral("temp%1.jpg").arg(i + 1))});
    const QList<bool> arrived = DownloadImageFiles(downloads);
    // The checkpoint comes after the whole batch, so a stop during the downloads ends the run
    // before any candidate row is written.
    LongOperation::checkpoint();
    int count = 0;
    for (qsizetype i = 0; i < posters->size(); ++i) {
        // Candidate numbers count only stored pictures: with posters 1 and 3 arriving, they become
        // rows 1 and 2, keeping AUTOINDEX gapless.
        if (!arrived.at(i))
            continue;
        const QString insert = QStringLiteral("insert into COVER_TEMP (AUTOINDEX, TITLE, SUBINFO, FRONTCOVER_URL) "
                                              "values (%1, %2, %3, %4)")
                                   .arg(count + 1)
                                   .arg(QuotedStr(LimitText(record.title, 100)), QuotedStr(posterInfo(posters->at(i))),
                                        QuotedStr(LimitText(downloads.at(i).first, 255)));
        if (addCandidateRow(db, count + 1, insert, downloads.at(i).second))
            ++count;
    }
    return count;
}

int FillCoverCandidates(FbConnection &db, const QString &page, const QString &pageAddress)
{
    clearCandidates(db);
    QDir().mkpath(GetTempFolder());
    int count = 0;
    const auto addCandidate = [&](const QString &picture, const QString &productLink) {
        // An item without a picture address, or whose picture did not download, is skipped without
        // taking a number.
        if (picture.isEmpty())
            return;
        const QString file = tempFile(QStringLiteral("temp%1.jpg").arg(count + 1));
        if (!DownloadImageFile(absoluteAddress(picture, pageAddress), file))
            return;
        const QString insert = QStringLiteral("insert into COVER_TEMP (AUTOINDEX, FRONTCOVER_URL) values (") +
                               QString::number(count + 1) + QStringLiteral(", ") +
                               QuotedStr(LimitText(absoluteAddress(productLink, pageAddress), 255)) +
                               QStringLiteral(")");
        if (addCandidateRow(db, count + 1, insert, file))
            ++count;
    };
    QString rest = page;
    const QString itemTag2 = marker(K::AMAZON_DATACOLUMN_TAG_2);
    // Items with the second data-column tag are read first; the other kind is then looked for only
    // in what is left after them.
    while (HasMarker(rest, itemTag2)) {
        const QString picture =
            pictureAddress(CutAt(rest, itemTag2), K::AMAZON_SMALLIMAGE_TAG1_2, K::AMAZON_SMALLIMAGE_TAG2_2);
        // The product link is read from the text after the item's tag, so it belongs to this item
        // or a later one.
        rest = pastFirstCharOf(rest, itemTag2);
        addCandidate(picture, productPageLink(rest));
    }
    const QString itemTag = marker(K::AMAZON_DATACOLUMN_TAG);
    while (HasMarker(rest, itemTag)) {
        const QString picture = pictureAddress(rest, K::AMAZON_SMALLIMAGE_TAG1_1, K::AMAZON_SMALLIMAGE_TAG2_1);
        rest = pastFirstCharOf(rest, itemTag);
        addCandidate(picture, productPageLink(rest));
    }
    return count;
}

namespace {

QString filtered(const QString &text)
{
    QString kept;
    for (const QChar c : text) {
        if (c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('(') || c == QLatin1Char(')') ||
            c == QLatin1Char('-') || c == QLatin1Char('.'))
            kept += c;
    }
    return kept.trimmed();
}

// B begins with A: the word after the next encoded blank must not be a word of letters.
bool nextWordIsNoWord(const QString &a, const QString &b)
{
    // The three extra characters skip the encoded blank after A: with A "alien", "alien%202"
    // matches because '2' is not a lower-case letter, while "aliens" is too short to reach that
    // position and fails.
    const qsizetype at = a.size() + 3;
    if (at >= b.size())
        return false;
    const QChar c = b.at(at);
    return !(c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

} // namespace

bool TitlesMatch(const QString &wanted, const QString &found)
{
    // Both titles are trimmed, lowered and query-encoded, so case and surrounding blanks do not
    // matter; an empty title never matches.
    const QString a = EncodeQueryText(wanted.trimmed().toLower());
    const QString b = EncodeQueryText(found.trimmed().toLower());
    if (a.isEmpty() || b.isEmpty())
        return false;
    if (a == b)
        return true;
    if (b.startsWith(a))
        return nextWordIsNoWord(a, b);
    // The filtered forms keep only letters, digits, blanks, brackets, dashes and dots, so a title
    // differing only in other punctuation still matches.
    const QString fa = filtered(a);
    const QString fb = filtered(b);
    if (!fa.isEmpty() && fa == fb)
        return true;
    if (!fa.isEmpty() && fb.startsWith(fa))
        return nextWordIsNoWord(a, b);
    return false;
}

void UpdateFromAmazon(FbConnection &db, const QString &title, const QString &year, int mediaTypeKey, double movieKey)
{
    try {
        HttpClient client;
        ConfigureHttpClient(client, true, true);
        const QString site = AmazonSite();
        const QString address = ShopSearchAddress(title, site, site);
        const HttpResult search = fetch(client, address);
        if (!search.ok || HasMarker(search.text, marker(K::AMAZON_NORESULT)))
            return;
        bool ok = false;
        // An unreadable year is replaced by a fixed value, so results are then matched only when
        // their year equals it or the year after it.
        int wantedYear = year.trimmed().toInt(&ok);
        if (!ok)
            wantedYear = 9997;
        const QString titleTag = marker(K::AMAZON_TITLE_TAG1);
        const QString itemTag = marker(K::AMAZON_DATACOLUMN_TAG_2);
        const bool bluRay = isBluRay(db, mediaTypeKey);
        // A Blu-ray medium first searches only results whose titles name Blu-ray and then, in the
        // second pass, any result; other media make only the second pass.
        for (int pass = bluRay ? 0 : 1; pass < 2; ++pass) {
            QString page = search.text;
            while (HasMarker(page, titleTag) || HasMarker(page, itemTag)) {
                page = pastFirstCharOf(page, HasMarker(page, titleTag) ? titleTag : itemTag);
                if (!TitlesMatch(title, resultTitle(page, pass == 0)))
                    continue;
                const int foundYear = resultYear(page).toInt();
                // A result's year may be the wanted year or one year later.
                if (foundYear != wantedYear && foundYear != wantedYear + 1)
                    continue;
                const QString link = DeleteFrom(productPageLink(page), QStringLiteral("\""));
                // The first result matching title and year decides: when its link or product page
                // fails, no other result is tried.
                const QString productAddress = absoluteAddress(link, address);
                if (productAddress.isEmpty())
                    return;
                const HttpResult product = fetch(client, productAddress);
                if (!product.ok)
                    return;
                storeProductData(db, product.text, productAddress, movieKey);
                return;
            }
        }
    } catch (const FbError &) {
    }
}

bool StoreChosenCover(FbConnection &db, CoverTarget target, double key, const QString &jpegFile, bool touchModified)
{
    // The cover and its modified date are one unit; errors are ignored, the record stays as it was.
    const bool stored = isJpegFile(jpegFile) && CommitOrUndo(db, nullptr, [&](FbConnection &connection) {
        if (target == CoverTarget::Medium) {
            if (!storeMediumCover(connection, key, jpegFile))
                return false;
            // The medium's modified date changes only on request, in the same unit as its cover,
            // so a failure leaves both as they were.
            if (touchModified)
                MediaStore(connection).touch(key);
            return true;
        }
        if (!StoreImageFile(connection, QStringLiteral("WANTLIST"), QStringLiteral("AUTOINDEX"),
                            QStringLiteral("FRONTCOVER_BLOB"), false, key, jpegFile))
            return false;
        if (touchModified)
            FbQuery::execute(connection,
                             QStringLiteral("update WANTLIST set DATE_MODIFIED = CURRENT_DATE where AUTOINDEX = ") +
                                 SqlKey(key));
        AnnounceChange(connection, ChangeKind::WishList, key);
        return true;
    });
    QFile::remove(jpegFile);
    return stored;
}

bool SaveCoverCandidate(FbConnection &db, int autoIndex, const QString &fileName)
{
    try {
        // An empty or missing picture gives false, as does a database error, so the caller never
        // gets an empty file as a candidate.
        const QByteArray data =
            FbQuery::scalar(db, QStringLiteral("select FRONTCOVER_BLOB from COVER_TEMP where AUTOINDEX = ") +
                                    QString::number(autoIndex))
                .toByteArray();
        if (data.isEmpty())
            return false;
        QFile file(fileName);
        // Success needs the whole picture written; a short write reports false.
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
    } catch (const FbError &) {
        return false;
    }
}

namespace {

// The shop's search for a record (by its original title when the title finds nothing) read into
// COVER_TEMP; count gets the pictures stored. False, after reporting it, when the search could not
// be fetched.
bool searchShop(FbConnection &db, const CoverRecord &record, const QString &site, const CoverDownloadHooks &hooks,
                int *count)
{
    HttpClient client;
    ConfigureHttpClient(client, true, true);
    QString address = ShopSearchAddress(record.title, site, site);
    HttpResult search = fetch(client, address);
    // The original title is tried only when the first search ran but found nothing and the
    // original title is given and differs; it then searches on the "com" site while keeping the
    // record's site for the path.
    if (search.ok && HasMarker(search.text, marker(K::AMAZON_NORESULT)) && !record.originalTitle.trimmed().isEmpty() &&
        record.originalTitle != record.title) {
        address = ShopSearchAddress(record.originalTitle, QStringLiteral("com"), site);
        search = fetch(client, address);
    }
    if (!search.ok) {
        reportSearchFailure(search, hooks);
        return false;
    }
    *count = HasMarker(search.text, marker(K::AMAZON_NORESULT))
                 ? 0
                 : FillCoverCandidates(db, search.text, search.finalAddress.isEmpty() ? address : search.finalAddress);
    return true;
}

} // namespace

CoverDownloadResult DownloadCoverArt(FbConnection &db, CoverTarget target, const QList<CoverRecord> &records,
                                     const CoverDownloadHooks &hooks)
{
    CoverDownloadResult result;
    LongOperation operation(SameAttachment(db));
    if (hooks.statusText)
        hooks.statusText(QString());
    // With the "MultipleOnly" setting, a record with a single candidate gets that cover stored at
    // once instead of being offered for choosing.
    const bool multipleOnly = ReadSettingBool(QStringLiteral("MultipleOnly"), QStringLiteral("Cover Select"), false);
    const QString site = AmazonSite();
    const bool fromTmdb = TmdbIsChosenSource();
    TmdbSource tmdb(Definitions(), TmdbApiKey());
    QDir().mkpath(GetTempFolder());
    for (int n = 0; n < records.size(); ++n) {
        // A step refused by the long operation ends the loop, so records after a stop are left
        // untouched.
        if (!operation.step())
            break;
        const CoverRecord &record = records.at(n);
        const QString notFound =
            GetText(Txt::NoCoverArtFound) + QStringLiteral(" (%1/%2)").arg(n + 1).arg(records.size());
        try {
            int count = 0;
            if (fromTmdb) {
                count = FillTmdbCoverCandidates(db, tmdb, target, record);
                // A failure other than "not found" stops the whole run after one error box, as
                // further records would fail the same way.
                if (count < 0) {
                    if (hooks.errorBox)
                        hooks.errorBox(tmdb.LastError(), QString(), QString());
                    result.failed = true;
                    break;
                }
            } else if (!searchShop(db, record, site, hooks, &count)) {
                result.failed = true;
                break;
            }
            if (count == 0) {
                ++result.notFound;
                if (hooks.statusText)
                    hooks.statusText(notFound);
            } else if (count == 1 && multipleOnly) {
                const QString file = tempFile(QStringLiteral("temp.jpg"));
                // A cover stored this way leaves the record's modified date as it was.
                if (SaveCoverCandidate(db, 1, file) && StoreChosenCover(db, target, record.key, file, false))
                    ++result.stored;
            } else if (hooks.choose) {
                ++result.chosen;
                hooks.choose(record);
            }
        } catch (const OperationEnded &) {
            // OperationEnded, thrown from a checkpoint, ends the run; covers already stored stay,
            // since each was committed on its own.
            break;
        } catch (const FbError &) {
            // A record the collection refused is left as it was.
        }
    }
    return result;
}
