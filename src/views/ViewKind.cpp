/*
 * Holds the fixed facts of the three view kinds in one static table and answers lookups into it.
 * FactsOf finds a kind's entry by the kind's position in AllViewKinds, so the table's entries must
 * stay in that array's order (Movies, Media, Persons). ViewKindOfNumber turns a stored number back
 * into a kind, and IsViewType checks a stored layout number.
 */
#include "views/ViewKind.h"

namespace {

// Splits a space-separated list into words; SkipEmptyParts drops the empty pieces that doubled or
// trailing spaces would give, so "MEDIA_ID  MOVIE_ID " still yields two names.
QStringList words(const char *text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The same words as a set, for membership tests; a word written twice counts once.
QSet<QString> wordSet(const char *text)
{
    const QStringList list = words(text);
    return QSet<QString>(list.cbegin(), list.cend());
}

// Built once on the first call as a function-local static. The designated initializers must follow
// the member order of ViewKindFacts. Entry i must be the kind at AllViewKinds[i], because FactsOf
// indexes by ViewKindIndex. Persons differs from the other two: no media, read whole even in the
// optimized mode, no grouping and no calculated fields.
const std::array<ViewKindFacts, 3> &allFacts()
{
    // clang-format off
    static const std::array<ViewKindFacts, 3> facts = {{
        {.kind = ViewKind::Movies,
         .word = QStringLiteral("Movies"),
         .table = QStringLiteral("MOVIE_EXTENDED_VIEW"),
         .keyColumn = QStringLiteral("MOVIE_ID"),
         .keyStatementColumns = words("MEDIA_ID MOVIE_ID"),
         .titleColumn = QStringLiteral("TITLE"),
         .orderLine = QStringLiteral("order by TITLESORT ASC"),
         .dataSourceName = QStringLiteral("ds_Movie"),
         .hasMedia = true,
         .pagedWhenOptimized = true,
         .groupable = true,
         .fields = words(
             "ICON_BLOB LENDALERT HASTRAILER THREED_ALERT TITLE MOVIETIME PRODUCTIONYEAR PLOTOUTLINE USERRATING "
             "SEQNUMBER WATCHED_ALERT LASTWATCHEDDATE_TEXT DATE_ADDED TAGLINE STUDIO PLOT ORIGTITLE BUDGET "
             "THEATERDATE_TEXT RELEASEDATE_TEXT TITLESORT ORIGTITLESORT GENRES LOCATION RELEASEYEAR THEATERYEAR "
             "COMMENTS SERIESNAME SEASON LENDDATE_TEXT LENDTO MOVIETIME_HOURS CERTIFICATION_TEXT COUNTRY_TEXT "
             "MEDIATYPE_TEXT IMDBRATING THEATERDATE RELEASEDATE LASTWATCHEDDATE DIRECTOR PRODUCER WRITER "
             "FILE_CODECNAME FILE_FORMAT FILE_VIDEOSIZE FILE_BITRATE FILE_FRAMERATE FILE_STANDARD FILE_RESOLUTION "
             "ORIGINAL_LANGUAGE_TEXT DATE_MODIFIED TRIVIA GROSSREVENUE UPC GROUP_TEXT ROTTEN_RATING FOURK_ALERT "
             "FRONTCOVER_BLOB"),
         .calculatedFields = wordSet(
             "LENDTO LENDALERT LENDDATE_TEXT RELEASEDATE_TEXT RELEASEYEAR THEATERDATE_TEXT THEATERYEAR "
             "LASTWATCHEDDATE_TEXT MOVIETIME_HOURS WATCHED_ALERT THREED_ALERT FOURK_ALERT DIRECTOR PRODUCER WRITER "
             "GENRES")},
        {.kind = ViewKind::Media,
         .word = QStringLiteral("Media"),
         .table = QStringLiteral("MEDIA"),
         .keyColumn = QStringLiteral("MEDIA_ID"),
         .keyStatementColumns = words("MEDIA_ID"),
         .titleColumn = QStringLiteral("TITLE"),
         .orderLine = QStringLiteral("order by TITLESORT ASC"),
         .dataSourceName = QStringLiteral("ds_Media"),
         .hasMedia = true,
         .pagedWhenOptimized = true,
         .groupable = true,
         .fields = words(
             "LENDALERT TITLE MEDIATYPE_TEXT EDITION LOCATION SEQNUMBER MEDIATIME_TEXT LENDTO DATE_ADDED MEDIA_ID "
             "TITLESORT MEDIATIME LENDDATE LENDDATE_TEXT MEDIATYPE_ID LEND_ID REGIONCODE UPC STATUS BUYPRICE BUYDATE "
             "BUYDATE_TEXT FRONTCOVER_BLOB MEDIATIME_HOURS DECK SLOT MEDIAOWNER DATE_MODIFIED"),
         .calculatedFields = wordSet(
             "LENDTO LENDALERT LENDDATE_TEXT BUYDATE_TEXT MEDIATIME_TEXT MEDIATYPE_TEXT MEDIATIME_HOURS")},
        {.kind = ViewKind::Persons,
         .word = QStringLiteral("Persons"),
         .table = QStringLiteral("PERSON"),
         .keyColumn = QStringLiteral("PERSON_ID"),
         .keyStatementColumns = words("PERSON_ID"),
         .titleColumn = QStringLiteral("NAME"),
         .orderLine = QStringLiteral("order by NAME ASC"),
         .dataSourceName = QStringLiteral("ds_Person"),
         .hasMedia = false,
         .pagedWhenOptimized = false,
         .groupable = false,
         .fields = words("PICTURE NAME BIRTHYEAR BIO PERSON_ID IMDBID"),
         .calculatedFields = {}},
    }};
    // clang-format on
    return facts;
}

} // namespace

bool IsViewType(int viewType)
{
    // Accepts only 1 to 3 (List, Thumbnails, Cards); a stored 0 or 4 is no layout.
    return viewType >= ViewType::List && viewType <= ViewType::Cards;
}

const ViewKindFacts &FactsOf(ViewKind kind)
{
    // ViewKindIndex gives -1 only for a value outside AllViewKinds (such as ViewKind(15) cast from
    // an unchecked number), and at() throws std::out_of_range for it.
    return allFacts().at(ViewKindIndex(kind));
}

std::optional<ViewKind> ViewKindOfNumber(int number)
{
    // Compares with each declared kind instead of casting, so 10, 20 and 30 give a kind and any
    // other number, such as 15, gives none.
    for (const ViewKind kind : AllViewKinds) {
        if (int(kind) == number)
            return kind;
    }
    return std::nullopt;
}
