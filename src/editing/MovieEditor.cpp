/*
 * Reads a medium and one of its movies for the editor, with the lookup names, linked lists and
 * cover pictures shown beside them, and changes the order of the movies on a medium. The loading
 * functions catch engine errors and answer false or an empty or partly filled result. AddContent,
 * RemoveContent and MoveContent let errors reach the caller's transaction. LookupListTables pairs
 * each link table with its lookup table and with the ContentLists member that LoadContentLists
 * fills through a member pointer. The parse and format helpers turn typed amounts, whole numbers
 * and refusal messages to and from text in the default locale.
 */
#include "editing/MovieEditor.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "database/ImageStore.h"
#include "database/RecordHelpers.h"
#include "database/records/MovieStore.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

// Throws on engine errors; the content-editing functions rely on that to abort.
void execute(FbConnection &db, const QString &sql)
{
    FbQuery::execute(db, sql);
}

// A NULL column becomes ZeroDate() rather than an invalid QDate.
QDate dateOf(const QVariant &value)
{
    return value.isNull() ? ZeroDate() : value.toDateTime().date();
}

int intOf(const FbQuery &query, const QString &column)
{
    return query.value(column).toInt();
}

QString textOf(const FbQuery &query, const QString &column)
{
    return query.value(column).toString();
}

// Keys read from NULL columns are -1 and give an empty name without running a query.
QString lookupName(FbConnection &db, const QString &table, const QString &idColumn, int id)
{
    return id < 0 ? QString() : LookupValue(db, table, idColumn, QStringLiteral("NAME"), QString::number(id));
}

// Errors are not caught here; the callers catch them.
QStringList firstColumn(FbConnection &db, const QString &sql)
{
    QStringList values;
    FbQuery query(db);
    query.setSql(sql);
    query.open();
    while (query.next())
        values << query.value(0).toString();
    return values;
}

} // namespace

// Built once. The member pointer names the ContentLists list each entry fills, and the key column
// is the one the link table and the lookup table share.
const QList<LookupListTable> &LookupListTables()
{
    static const QList<LookupListTable> lists = {
        {QStringLiteral("GENRE"), QStringLiteral("GENRELIST"), QStringLiteral("GENRE_ID"), &ContentLists::genres},
        {QStringLiteral("FORMAT"), QStringLiteral("FORMATLIST"), QStringLiteral("FORMAT_ID"), &ContentLists::formats},
        {QStringLiteral("SUBTITLES"), QStringLiteral("LANGUAGELIST"), QStringLiteral("LANGUAGE_ID"),
         &ContentLists::subtitles},
        {QStringLiteral("KEYWORD"), QStringLiteral("KEYWORDLIST"), QStringLiteral("KEYWORD_ID"),
         &ContentLists::keywords},
    };
    return lists;
}

// An invalid date, or any date in 1900 or earlier, counts as no date.
bool IsEmptyStoredDate(const QDate &date)
{
    return !date.isValid() || date.year() <= 1900;
}

// Turns an empty stored date into a null QDate, so the editor shows nothing.
QDate ShownDate(const QDate &stored)
{
    return IsEmptyStoredDate(stored) ? QDate() : stored;
}

// Returns false when no MEDIA row has the key or when the engine fails; the record may then be
// partly filled.
bool LoadMedium(FbConnection &db, double mediaId, StoredMedium *medium)
{
    try {
        FbQuery query(db);
        query.setSql(QStringLiteral("select * from MEDIA where MEDIA_ID = :MEDIA_ID"));
        query.setParam(QStringLiteral("MEDIA_ID"), mediaId);
        query.open();
        if (!query.next())
            return false;
        MediaRecord &r = medium->record;
        r.Clear();
        r.FMedia_ID = mediaId;
        r.FTitle = textOf(query, QStringLiteral("TITLE"));
        r.FTitleSort = textOf(query, QStringLiteral("TITLESORT"));
        r.FMediaTime = intOf(query, QStringLiteral("MEDIATIME"));
        r.FEdition = textOf(query, QStringLiteral("EDITION"));
        r.FSeqNumber = intOf(query, QStringLiteral("SEQNUMBER"));
        // A NULL key becomes -1, so lookupName skips the query for it.
        r.FMediaType_ID =
            query.isNull(QStringLiteral("MEDIATYPE_ID")) ? -1 : intOf(query, QStringLiteral("MEDIATYPE_ID"));
        r.FRegionCode = query.isNull(QStringLiteral("REGIONCODE")) ? -1 : intOf(query, QStringLiteral("REGIONCODE"));
        r.FUPC = textOf(query, QStringLiteral("UPC"));
        r.FLocation = textOf(query, QStringLiteral("LOCATION"));
        r.FStatus = textOf(query, QStringLiteral("STATUS"));
        r.FBuyPrice = query.value(QStringLiteral("BUYPRICE")).toDouble();
        r.FBuyDate = dateOf(query.value(QStringLiteral("BUYDATE")));
        r.FNoOfDiscs = intOf(query, QStringLiteral("NOOFDISCS"));
        r.FDeck = intOf(query, QStringLiteral("DECK"));
        r.FSlot = intOf(query, QStringLiteral("SLOT"));
        r.FMediaOwner = textOf(query, QStringLiteral("MEDIAOWNER"));
        medium->dateAdded = ShownDate(dateOf(query.value(QStringLiteral("DATE_ADDED"))));
        medium->dateModified = ShownDate(dateOf(query.value(QStringLiteral("DATE_MODIFIED"))));
        query.close();

        // Both covers are marked Kept, and both pictures are cleared, so a failed read shows no
        // picture left from an earlier medium.
        r.FFrontCover = RecordCover::Kept();
        r.FBackCover = RecordCover::Kept();
        medium->frontCover = QImage();
        medium->backCover = QImage();
        query.setSql(QStringLiteral("select FRONTCOVER_BLOB, BACKCOVER_BLOB from MEDIA_GFX where MEDIA_ID = ") +
                     SqlKey(mediaId));
        query.open();
        // Without a MEDIA_GFX row, both pictures stay null for the fallback below.
        if (query.next()) {
            LoadJpegField(medium->frontCover, query.value(0));
            LoadJpegField(medium->backCover, query.value(1));
        }
        query.close();
        // Older entries may hold only the reduced covers, and a full-size cover may be one that
        // cannot be shown: the thumbnail is shown in its place.
        if (medium->frontCover.isNull() || medium->backCover.isNull()) {
            // Each side falls back on its own: a front cover that loaded and a back cover that did
            // not fetch only the back's thumbnail.
            query.setSql(QStringLiteral("select FRONTCOVER_BLOB, BACKCOVER_BLOB from MEDIA where MEDIA_ID = ") +
                         SqlKey(mediaId));
            query.open();
            if (query.next()) {
                if (medium->frontCover.isNull())
                    LoadJpegField(medium->frontCover, query.value(0));
                if (medium->backCover.isNull())
                    LoadJpegField(medium->backCover, query.value(1));
            }
        }
        medium->mediaTypeName =
            lookupName(db, QStringLiteral("MEDIATYPE"), QStringLiteral("MEDIATYPE_ID"), r.FMediaType_ID);
        return true;
    } catch (const FbError &) {
        return false;
    }
}

// The outer join lets a movie with no group still load. The lookup names are read after the main
// query is closed.
bool LoadContent(FbConnection &db, double movieId, StoredContent *content)
{
    try {
        FbQuery query(db);
        query.setSql(
            QStringLiteral("select MOVIE.*, MOVIEGROUP.NAME as MOVIEGROUP from MOVIE left outer join MOVIEGROUP "
                           "on (MOVIEGROUP.GROUP_ID = MOVIE.GROUP_ID) where MOVIE_ID = ") +
            SqlKey(movieId));
        query.open();
        if (!query.next())
            return false;
        MovieRecord &r = content->record;
        r.Clear();
        r.FMedia_ID = query.value(QStringLiteral("MEDIA_ID")).toDouble();
        r.FMovie_ID = movieId;
        r.FListIndex = intOf(query, QStringLiteral("LISTINDEX"));
        r.FTitle = textOf(query, QStringLiteral("TITLE"));
        r.FTitleSort = textOf(query, QStringLiteral("TITLESORT"));
        r.FStudio = textOf(query, QStringLiteral("STUDIO"));
        r.FReleaseDate = dateOf(query.value(QStringLiteral("RELEASEDATE")));
        r.FTheaterDate = dateOf(query.value(QStringLiteral("THEATERDATE")));
        r.FMovieTime = intOf(query, QStringLiteral("MOVIETIME"));
        r.FCountry_ID = query.isNull(QStringLiteral("COUNTRY_ID")) ? -1 : intOf(query, QStringLiteral("COUNTRY_ID"));
        r.FCertification_ID =
            query.isNull(QStringLiteral("CERTIFICATION_ID")) ? -1 : intOf(query, QStringLiteral("CERTIFICATION_ID"));
        r.FOriginal_Language_ID = query.isNull(QStringLiteral("ORIGINAL_LANGUAGE_ID"))
                                      ? -1
                                      : intOf(query, QStringLiteral("ORIGINAL_LANGUAGE_ID"));
        r.FOfficialSite = textOf(query, QStringLiteral("OFFICIALSITE"));
        r.FTagline = textOf(query, QStringLiteral("TAGLINE"));
        r.FUserRating = intOf(query, QStringLiteral("USERRATING"));
        r.FImdbID = intOf(query, QStringLiteral("IMDBID"));
        r.FOrigTitle = textOf(query, QStringLiteral("ORIGTITLE"));
        r.FOrigTitleSort = textOf(query, QStringLiteral("ORIGTITLESORT"));
        r.FClipPath = textOf(query, QStringLiteral("CLIPPATH"));
        r.FPlotOutline = textOf(query, QStringLiteral("PLOTOUTLINE"));
        r.FPlot = textOf(query, QStringLiteral("PLOT"));
        r.FComments = textOf(query, QStringLiteral("COMMENTS"));
        r.FTrivia = textOf(query, QStringLiteral("TRIVIA"));
        r.FBudget = query.value(QStringLiteral("BUDGET")).toDouble();
        r.FGrossRevenue = query.value(QStringLiteral("GROSSREVENUE")).toDouble();
        r.FDiscNo = intOf(query, QStringLiteral("DISCNO"));
        r.FSeriesName = textOf(query, QStringLiteral("SERIESNAME"));
        r.FSeason = intOf(query, QStringLiteral("SEASON"));
        r.FLastWatchedDate = dateOf(query.value(QStringLiteral("LASTWATCHEDDATE")));
        r.FProductionYear = textOf(query, QStringLiteral("PRODUCTIONYEAR"));
        // Flag columns are normalised: any positive value becomes 1, anything else 0.
        r.FWatched = intOf(query, QStringLiteral("WATCHED")) > 0 ? 1 : 0;
        r.FFeaturesWatched = intOf(query, QStringLiteral("FEATURESWATCHED")) > 0 ? 1 : 0;
        r.FImdbRating = query.value(QStringLiteral("IMDBRATING")).toDouble();
        r.FThreeD_Enabled = intOf(query, QStringLiteral("THREED_ENABLED")) > 0 ? 1 : 0;
        r.FFourK_Enabled = intOf(query, QStringLiteral("FOURK_ENABLED")) > 0 ? 1 : 0;
        r.FGroup_ID = intOf(query, QStringLiteral("GROUP_ID"));
        r.FGroup_Index = intOf(query, QStringLiteral("GROUP_INDEX"));
        r.FDownload_Type = textOf(query, QStringLiteral("DOWNLOAD_TYPE"));
        r.FDownload_Code = textOf(query, QStringLiteral("DOWNLOAD_CODE"));
        r.FRottenRating = static_cast<qint16>(intOf(query, QStringLiteral("ROTTEN_RATING")));
        // Group numbers below 1 mean no group and give an empty name.
        content->groupName = r.FGroup_ID >= 1 ? textOf(query, QStringLiteral("MOVIEGROUP")) : QString();
        query.close();
        content->countryName =
            lookupName(db, QStringLiteral("COUNTRYLIST"), QStringLiteral("COUNTRY_ID"), r.FCountry_ID);
        content->certificationName = lookupName(db, QStringLiteral("CERTIFICATIONLIST"),
                                                QStringLiteral("CERTIFICATION_ID"), r.FCertification_ID);
        content->originalLanguageName =
            lookupName(db, QStringLiteral("LANGUAGELIST"), QStringLiteral("LANGUAGE_ID"), r.FOriginal_Language_ID);
        return true;
    } catch (const FbError &) {
        return false;
    }
}

// An engine error empties the list instead of keeping the rows read so far. RemoveContent then
// refuses, and AddContent numbers the new movie 1.
QList<ContentRow> ContentsOfMedium(FbConnection &db, double mediaId)
{
    QList<ContentRow> rows;
    try {
        FbQuery query(db);
        query.setSql(QStringLiteral("select MOVIE_ID, LISTINDEX, TITLE from MOVIE where MEDIA_ID = :MEDIA_ID order by "
                                    "LISTINDEX"));
        query.setParam(QStringLiteral("MEDIA_ID"), mediaId);
        query.open();
        while (query.next())
            rows.append({query.value(0).toDouble(), query.value(1).toInt(), query.value(2).toString()});
    } catch (const FbError &) {
        rows.clear();
    }
    return rows;
}

// The reading stops at the first engine error, and every list filled before it is kept.
ContentLists LoadContentLists(FbConnection &db, double movieId)
{
    ContentLists lists;
    const QString key = SqlKey(movieId);
    try {
        // Each name appears once per lookup row, even when several link rows share its key,
        // because the link table is read through an IN subquery.
        for (const LookupListTable &list : LookupListTables())
            lists.*list.items = firstColumn(
                db,
                QStringLiteral("select NAME from %1 where %2 in (select %2 from %3 where MOVIE_ID = %4) order by NAME")
                    .arg(list.lookupTable, list.keyColumn, list.linkTable, key));
        lists.features = firstColumn(
            db, QStringLiteral("select NAME from FEATURES where MOVIE_ID = %1 order by AUTOINDEX").arg(key));
        lists.filmingLocations = firstColumn(
            db, QStringLiteral("select NAME from FILMINGLOCATION where MOVIE_ID = %1 order by AUTOINDEX").arg(key));

        FbQuery query(db);
        query.setSql(QStringLiteral(
                         "select (select AUDIOFORMAT.NAME from AUDIOFORMAT where AUDIOFORMAT.AUDIOFORMAT_ID = "
                         "LANGUAGE.AUDIOFORMAT_ID) as AUDIOFORMAT_NAME, (select LANGUAGELIST.NAME from LANGUAGELIST "
                         "where LANGUAGELIST.LANGUAGE_ID = LANGUAGE.LANGUAGE_ID) as LANGUAGE_NAME from LANGUAGE where "
                         "MOVIE_ID = ") +
                     key);
        query.open();
        // Each language row shows as the language name, a colon and the audio format; a missing
        // lookup name leaves its side empty.
        while (query.next())
            lists.languages << query.value(1).toString() + QStringLiteral(": ") + query.value(0).toString();
        query.close();

        query.setSql(QStringLiteral("select TITLE, PERFORMER from SOUNDTRACK where MOVIE_ID = %1 order by TITLE, "
                                    "PERFORMER")
                         .arg(key));
        query.open();
        // Each song shows as its title in quotes, followed by the performer.
        while (query.next())
            lists.soundtrack << QLatin1Char('"') + query.value(0).toString() + QStringLiteral("\" ") +
                                    query.value(1).toString();
    } catch (const FbError &) {
        // What was read stays shown.
    }
    return lists;
}

// One file gives its path, several give the SeveralFiles text, and no file or an engine error
// gives an empty text.
QString MovieFilesText(FbConnection &db, double movieId)
{
    try {
        const QStringList files =
            firstColumn(db, QStringLiteral("select FILEPATH from MOVIEFILES where MOVIE_ID = %1 order by LISTINDEX")
                                .arg(SqlKey(movieId)));
        if (files.size() == 1)
            return files.first();
        return files.isEmpty() ? QString() : GetText(Txt::SeveralFiles);
    } catch (const FbError &) {
        return QString();
    }
}

// A series name that is not blank or a season other than 0 shows the tab without a query;
// otherwise rows in TVSERIES decide.
bool ShowsSeriesTab(FbConnection &db, const QString &seriesName, int season, double movieId)
{
    if (!seriesName.trimmed().isEmpty() || season != 0)
        return true;
    return CountRows(db, QStringLiteral("select * from TVSERIES where MOVIE_ID = ") + SqlKey(movieId)) > 0;
}

// Finds the type by its exact name. found stays false when there is no match or an error, and the
// hint is set only when the description is not empty.
MediaTypeFlags MediaTypeFlagsOf(FbConnection &db, const QString &mediaTypeName)
{
    MediaTypeFlags flags;
    try {
        FbQuery query(db);
        query.setSql(QStringLiteral("select * from MEDIATYPE where NAME = ") + QuotedStr(mediaTypeName));
        query.open();
        if (!query.next())
            return flags;
        flags.found = true;
        flags.viewContents = intOf(query, QStringLiteral("VIEWCONTENTS")) > 0;
        flags.specifyLength = intOf(query, QStringLiteral("SPECIFYLENGTH")) > 0;
        const QString description = textOf(query, QStringLiteral("DESCRIPTION"));
        if (!description.isEmpty())
            flags.hint = GetText(Txt::DescriptionHint) + QStringLiteral(":\n") + description;
    } catch (const FbError &) {
        flags.found = false;
    }
    return flags;
}

// The new movie is numbered after the medium's present count, so a medium with 2 movies gives it
// 3. Throws FbError when no key is given; nothing is committed here.
double AddContent(FbConnection &db, double mediaId, int discNo)
{
    const int listIndex = ContentsOfMedium(db, mediaId).size() + 1;
    const double movieId = NextKey(db, QStringLiteral("MOVIE"), QStringLiteral("MOVIE_ID"));
    if (movieId < 0)
        throw FbError(QStringLiteral("MOVIE: no new key"));
    MovieRecord movie;
    movie.FMedia_ID = mediaId;
    movie.FMovie_ID = movieId;
    movie.FListIndex = listIndex;
    movie.FTitle = GetText(Txt::NewMovie);
    movie.FDiscNo = discNo;
    MovieStore(db).insertColumns(movie,
                                 {QStringLiteral("LISTINDEX"), QStringLiteral("TITLE"), QStringLiteral("DISCNO")});
    return movieId;
}

// Refuses to remove a medium's only movie. The movie row goes first, then the remaining movies are
// numbered 1, 2, ... in their old LISTINDEX order, then the movie's rows in the listed link tables
// are deleted.
bool RemoveContent(FbConnection &db, double mediaId, double movieId)
{
    const QList<ContentRow> contents = ContentsOfMedium(db, mediaId);
    if (contents.size() < 2)
        return false;
    const QString key = SqlKey(movieId);
    execute(db, QStringLiteral("delete from MOVIE where MOVIE_ID = ") + key);
    int n = 0;
    for (const ContentRow &row : ContentsOfMedium(db, mediaId))
        MovieStore(db).setListIndex(row.movieId, ++n);
    for (const char *table : {"CASTCREW", "FEATURES", "FORMAT", "GENRE", "LANGUAGE", "MOVIEFILES", "KEYWORD"})
        execute(db, QStringLiteral("delete from %1 where MOVIE_ID = %2").arg(QLatin1String(table), key));
    return true;
}

// index is a position in ContentsOfMedium's order, not a LISTINDEX, so the first movie cannot move
// up and the last cannot move down.
bool MoveContent(FbConnection &db, double mediaId, int index, bool up)
{
    const QList<ContentRow> contents = ContentsOfMedium(db, mediaId);
    const int neighbour = up ? index - 1 : index + 1;
    if (index < 0 || index >= contents.size() || neighbour < 0 || neighbour >= contents.size())
        return false;
    // The list indexes are set outright: a medium whose numbering has a gap or a double still ends
    // up swapped, where adding and subtracting one would not.
    const ContentRow &moving = contents.at(index);
    const ContentRow &other = contents.at(neighbour);
    // Positions 0 and 1 holding indexes 1 and 3, with position 1 moving up, give it 1 and the
    // other 3. With equal indexes, both 2, the positions decide: the mover gets 1 and the other 2.
    MovieStore(db).setListIndex(moving.movieId, other.listIndex == moving.listIndex ? neighbour + 1 : other.listIndex);
    MovieStore(db).setListIndex(other.movieId, other.listIndex == moving.listIndex ? index + 1 : moving.listIndex);
    return true;
}

// The currency symbol and all whitespace are removed first, and an empty amount is accepted as 0.
// When the default locale rejects the text, the C locale is tried. Infinities and NaN are refused,
// and *value is left untouched on any refusal.
bool ParseAmount(const QString &text, const QString &currencySymbol, double *value)
{
    QString amount = text.trimmed();
    if (!currencySymbol.isEmpty())
        amount.remove(currencySymbol);
    const QLocale locale;
    amount.remove(QRegularExpression(QStringLiteral("\\s")));
    if (amount.isEmpty()) {
        *value = 0;
        return true;
    }
    bool ok = false;
    double parsed = locale.toDouble(amount, &ok);
    if (!ok)
        parsed = QLocale::c().toDouble(amount, &ok);
    if (!ok || !std::isfinite(parsed))
        return false;
    *value = parsed;
    return true;
}

// Accepts one to nine digits after trimming, so there is no sign, no separator and no int
// overflow: 999999999 is the largest value. *value is left untouched on refusal.
bool ParseWholeNumber(const QString &text, int *value)
{
    static const QRegularExpression digits(QStringLiteral("^\\d{1,9}$"));
    const QString trimmed = text.trimmed();
    if (!digits.match(trimmed).hasMatch())
        return false;
    *value = trimmed.toInt();
    return true;
}

// Today's date, formatted as a date field, is appended as an example of the form expected.
QString DateRefusalText(const QString &caption, const QString &text)
{
    return caption + QStringLiteral(": ") + GetTextWithArg(Txt::NotADate, text) + QLatin1Char(' ') +
           FormatDateField(QDate::currentDate());
}

QString NumberRefusalText(const QString &caption, const QString &text)
{
    return caption + QStringLiteral(": ") + GetTextWithArg(Txt::NotANumber, text);
}

// A symbol, when given, comes before the number with a space: symbol "$" and 12.5 with 2 decimals
// give "$ 12.50" in a locale that uses '.'.
QString FormatAmount(double value, const QString &currencySymbol, int decimals)
{
    const QString number = QLocale().toString(value, 'f', decimals);
    return currencySymbol.isEmpty() ? number : currencySymbol + QLatin1Char(' ') + number;
}

// Counts every medium with that number, including the one being edited.
bool SequenceNumberTaken(FbConnection &db, int seqNumber)
{
    return CountRows(db, QStringLiteral("select MEDIA_ID from MEDIA where SEQNUMBER = %1").arg(seqNumber)) > 0;
}
