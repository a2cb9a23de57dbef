#include "views/ViewKind.h"

namespace {

QStringList words(const char *text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QSet<QString> wordSet(const char *text)
{
    const QStringList list = words(text);
    return QSet<QString>(list.cbegin(), list.cend());
}

const std::array<ViewKindFacts, 3> &allFacts()
{
    static const std::array<ViewKindFacts, 3> facts = {{
        {ViewKind::Movies, QStringLiteral("Movies"), QStringLiteral("MOVIE_EXTENDED_VIEW"), QStringLiteral("MOVIE_ID"),
         words("MEDIA_ID MOVIE_ID"), QStringLiteral("TITLE"), QStringLiteral("order by TITLESORT ASC"),
         QStringLiteral("ds_Movie"), true, true, true,
         words("ICON_BLOB LENDALERT HASTRAILER THREED_ALERT TITLE MOVIETIME PRODUCTIONYEAR PLOTOUTLINE USERRATING "
               "SEQNUMBER WATCHED_ALERT LASTWATCHEDDATE_TEXT DATE_ADDED TAGLINE STUDIO PLOT ORIGTITLE BUDGET "
               "THEATERDATE_TEXT RELEASEDATE_TEXT TITLESORT ORIGTITLESORT GENRES LOCATION RELEASEYEAR THEATERYEAR "
               "COMMENTS SERIESNAME SEASON LENDDATE_TEXT LENDTO MOVIETIME_HOURS CERTIFICATION_TEXT COUNTRY_TEXT "
               "MEDIATYPE_TEXT IMDBRATING THEATERDATE RELEASEDATE LASTWATCHEDDATE DIRECTOR PRODUCER WRITER "
               "FILE_CODECNAME FILE_FORMAT FILE_VIDEOSIZE FILE_BITRATE FILE_FRAMERATE FILE_STANDARD FILE_RESOLUTION "
               "ORIGINAL_LANGUAGE_TEXT DATE_MODIFIED TRIVIA GROSSREVENUE UPC GROUP_TEXT ROTTEN_RATING FOURK_ALERT "
               "FRONTCOVER_BLOB"),
         wordSet("LENDTO LENDALERT LENDDATE_TEXT RELEASEDATE_TEXT RELEASEYEAR THEATERDATE_TEXT THEATERYEAR "
                 "LASTWATCHEDDATE_TEXT MOVIETIME_HOURS WATCHED_ALERT THREED_ALERT FOURK_ALERT DIRECTOR PRODUCER "
                 "WRITER GENRES")},
        {ViewKind::Media, QStringLiteral("Media"), QStringLiteral("MEDIA"), QStringLiteral("MEDIA_ID"),
         words("MEDIA_ID"), QStringLiteral("TITLE"), QStringLiteral("order by TITLESORT ASC"),
         QStringLiteral("ds_Media"), true, true, true,
         words("LENDALERT TITLE MEDIATYPE_TEXT EDITION LOCATION SEQNUMBER MEDIATIME_TEXT LENDTO DATE_ADDED MEDIA_ID "
               "TITLESORT MEDIATIME LENDDATE LENDDATE_TEXT MEDIATYPE_ID LEND_ID REGIONCODE UPC STATUS BUYPRICE "
               "BUYDATE BUYDATE_TEXT FRONTCOVER_BLOB MEDIATIME_HOURS DECK SLOT MEDIAOWNER DATE_MODIFIED"),
         wordSet("LENDTO LENDALERT LENDDATE_TEXT BUYDATE_TEXT MEDIATIME_TEXT MEDIATYPE_TEXT MEDIATIME_HOURS")},
        {ViewKind::Persons,
         QStringLiteral("Persons"),
         QStringLiteral("PERSON"),
         QStringLiteral("PERSON_ID"),
         words("PERSON_ID"),
         QStringLiteral("NAME"),
         QStringLiteral("order by NAME ASC"),
         QStringLiteral("ds_Person"),
         false,
         false,
         false,
         words("PICTURE NAME BIRTHYEAR BIO PERSON_ID IMDBID"),
         {}},
    }};
    return facts;
}

} // namespace

bool IsViewType(int viewType)
{
    return viewType >= ViewType::List && viewType <= ViewType::Cards;
}

const ViewKindFacts &FactsOf(ViewKind kind)
{
    return allFacts().at(ViewKindIndex(kind));
}

std::optional<ViewKind> ViewKindOfNumber(int number)
{
    for (const ViewKind kind : AllViewKinds) {
        if (int(kind) == number)
            return kind;
    }
    return std::nullopt;
}
