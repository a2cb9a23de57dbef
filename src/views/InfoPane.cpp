/*
 * Fills the info pane's structures for the movie, media and person views from the database, and
 * builds the few SQL conditions and texts the pane needs. Each Read function first checks
 * UsableConnection, then runs its queries inside readQuietly, so an FbError turns the result into
 * its default value (shown or found false, empty lists). The movie reads share moviePaneOf for the
 * fields both views have; each caller then adds its own cover, award count and loan. ReadTabList
 * loads a tab's list on its own, and only into a pane whose shown flag is set.
 */
#include "views/InfoPane.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "database/DM1_u.h"
#include "database/FbConnection.h"
#include "database/FbQuery.h"
#include "database/ImageStore.h"
#include "database/RecordHelpers.h"
#include "database/UnitOfWork.h"
#include "views/CalculatedFields.h"
#include "views/ViewTargets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace {

// Keys passed to GetText by LoanHintText and AwardCountText.
constexpr int kTextLentTo = 159;
constexpr int kTextNoAwards = 306;

// Columns are looked up by name, so the helpers below work for any select that names the column.
QVariant column(const FbQuery &query, const char *name)
{
    return query.value(QLatin1String(name));
}

QString text(const FbQuery &query, const char *name)
{
    return column(query, name).toString();
}

// A list read for the pane: one that cannot be read stays empty.
template <typename Read> auto readQuietly(Read read) -> decltype(read())
{
    try {
        return read();
    } catch (const FbError &) {
        return {};
    }
}

// The borrower as the views show it; empty when there is none or it cannot be read.
QString lendTo(FbConnection &db, const QVariant &lendId)
{
    // LendFieldsOf is handed a callback that reads the borrower by LEND_ID; only its lendTo field
    // is kept. When the LENDLIST row is missing, the callback gives an empty string, and it gives
    // one when the read fails.
    return LendFieldsOf(
               lendId, QVariant(),
               [&db](int id) {
                   return readQuietly([&]() -> QString {
                       FbQuery query(db);
                       query.setSql(QStringLiteral("select NAME, PHONE from LENDLIST where LEND_ID = %1").arg(id));
                       query.open();
                       return query.next() ? LendPartnerText(text(query, "NAME"), text(query, "PHONE")) : QString();
                   });
               })
        .lendTo;
}

// Uses the same MOVIE_ID and RESULT = 1 filter as ReadWonAwards, so the count matches the length
// of the won-awards list.
int wonAwardCount(FbConnection &db, double movieId)
{
    return CountRows(
        db, QStringLiteral("select * from MOVIEAWARDS where MOVIE_ID = %1 and RESULT = 1").arg(SqlKey(movieId)));
}

// Whether the medium has a full-size back cover, asked without reading the picture.
bool hasBackCover(FbConnection &db, double mediaId)
{
    // octet_length > 0 makes an empty blob count as no cover, and counting avoids fetching the
    // blob itself. A failed read gives false.
    return readQuietly([&] {
        return FbQuery::scalar(db, QStringLiteral("select count(*) from MEDIA_GFX where MEDIA_ID = %1 and "
                                                  "octet_length(BACKCOVER_BLOB) > 0")
                                       .arg(SqlKey(mediaId)))
                   .toInt() > 0;
    });
}

// What both views show of a movie record (MOVIE or MOVIE_EXTENDED_VIEW): title to trivia and the
// lists; the cover, award count, group and loan are each view's own.
MoviePane moviePaneOf(FbConnection &db, const FbQuery &movie, MoviePaneTab tab)
{
    MoviePane pane;
    pane.shown = true;
    pane.movieId = column(movie, "MOVIE_ID").toDouble();
    pane.mediaId = column(movie, "MEDIA_ID").toDouble();
    pane.title = PaneTitle(text(movie, "TITLE"), column(movie, "PRODUCTIONYEAR"), column(movie, "THEATERDATE"));
    pane.imdbRating = ImdbRatingText(column(movie, "IMDBRATING"));
    pane.review = ReviewRatingOf(column(movie, "ROTTEN_RATING"));
    pane.length = PaneLengthText(column(movie, "MOVIETIME"));
    // Keeps the rating in 0..10: a stored 12 shows as 10, and -1 as 0.
    pane.userRating = std::clamp(column(movie, "USERRATING").toInt(), 0, 10);
    pane.series = text(movie, "SERIESNAME").trimmed();
    pane.plot = text(movie, "PLOT");
    pane.trivia = text(movie, "TRIVIA");
    // Asked by mediaId, so all movies on one medium give the same answer.
    pane.hasBackCover = hasBackCover(db, pane.mediaId);

    const double id = pane.movieId;
    // Crew and episodes are read for every tab. Each list is wrapped on its own, so one that fails
    // leaves the rest of the pane intact.
    pane.crew = readQuietly([&] { return LoadCastCrew(db, CastGroup::Crew, id); });
    pane.episodes = readQuietly([&] { return ReadEpisodes(db, id); });
    // Must come after shown is set to true above, because ReadTabList returns without reading for
    // a pane that is not shown.
    ReadTabList(db, pane, tab);
    return pane;
}

} // namespace

QString PaneYear(const QVariant &productionYear, const QVariant &theaterDate)
{
    const QString year = productionYear.toString();
    // Only the text length is checked: "1999" is used as it is, while "99" falls through to the
    // theater date.
    if (year.size() == 4)
        return year;
    const QString theaterYear = YearText(theaterDate);
    // This is a text comparison. For four-digit years it orders as the numbers do: "1985" > "1900"
    // is kept, "1900" itself is not. An empty year is below "1900" and so gives none.
    return theaterYear > QLatin1String("1900") ? theaterYear : QString();
}

QString PaneTitle(const QString &title, const QVariant &productionYear, const QVariant &theaterDate)
{
    const QString year = PaneYear(productionYear, theaterDate);
    return year.isEmpty() ? title : title + QStringLiteral(" (") + year + QLatin1Char(')');
}

QString ImdbRatingText(const QVariant &rating)
{
    // Uses the default QLocale, so the decimal separator follows the locale ("7,8" in some). A
    // null rating converts to 0.0.
    return QLocale().toString(rating.toDouble(), 'f', 1);
}

ReviewRating ReviewRatingOf(const QVariant &rottenRating)
{
    const int rating = rottenRating.toInt();
    if (rating < 1)
        return {};
    // For example, 59 gives "59%" with Below60 and 60 gives "60%" with From60. Ratings below 1
    // return the default: empty text and ReviewIcon::None.
    return {QString::number(rating) + QLatin1Char('%'), rating < 60 ? ReviewIcon::Below60 : ReviewIcon::From60};
}

QString PaneLengthText(const QVariant &movieTime)
{
    const int minutes = movieTime.toInt();
    if (minutes < 1)
        return QString();
    // For 112 minutes this gives "112", the MinutesShort text, then FormatMinutes(112, true) in
    // parentheses.
    return QStringLiteral("%1 %2 (%3)").arg(minutes).arg(GetText(Txt::MinutesShort), FormatMinutes(minutes, true));
}

int DefaultInfoPaneWidth(int viewWidth)
{
    // For example, 1024 / 3 = 341 is capped to 320, 600 / 3 = 200 is raised to 280, and 900 / 3 =
    // 300 stays 300.
    return std::clamp(viewWidth / 3, 280, 320);
}

QString AwardCountText(int wonAwards)
{
    return wonAwards == 0 ? GetText(kTextNoAwards) : QString::number(wonAwards);
}

QString LoanHintText(const QString &lendTo)
{
    return GetText(kTextLentTo) + QStringLiteral(": ") + lendTo;
}

QString FilmographyTitle(const FilmographyRow &row)
{
    // The title is used untrimmed. Year and character are trimmed both for the emptiness test and
    // in the result.
    QString title = row.title;
    if (!row.productionYear.trimmed().isEmpty())
        title += QStringLiteral(" (") + row.productionYear.trimmed() + QLatin1Char(')');
    if (!row.characterName.trimmed().isEmpty())
        title += QStringLiteral(" ... ") + row.characterName.trimmed();
    return title;
}

QList<EpisodeRow> ReadEpisodes(FbConnection &db, double movieId)
{
    // FbError is not caught here; callers in this file wrap the call in readQuietly.
    FbQuery query(db);
    query.setSql(QStringLiteral("select * from TVSERIES where MOVIE_ID = :MOVIE_ID order by EPISODE"));
    query.setParam(QStringLiteral("MOVIE_ID"), movieId);
    query.open();
    QList<EpisodeRow> rows;
    while (query.next()) {
        EpisodeRow row;
        row.tvSeriesId = column(query, "TVSERIES_ID").toInt();
        row.episode = column(query, "EPISODE").toInt();
        row.name = text(query, "EPISODENAME");
        row.minutes = column(query, "EPISODETIME").toInt();
        row.lastWatchedText = DateText(column(query, "LASTWATCHEDDATE"));
        row.airDateText = DateText(column(query, "AIRDATE"));
        row.rating = column(query, "RATING").toInt();
        row.filePath = text(query, "FILEPATH");
        rows << row;
    }
    return rows;
}

QString EpisodeFileToPlay(const EpisodeRow &episode)
{
    const QString path = episode.filePath.trimmed();
    // isFile is false both for a missing path and for a directory, so either gives an empty
    // result.
    return !path.isEmpty() && QFileInfo(path).isFile() ? path : QString();
}

QList<TechDataRow> ReadTechData(FbConnection &db, double movieId)
{
    FbQuery query(db);
    // In the order the values were stored.
    query.setSql(QStringLiteral(
        "select T.MOVIE_ID as MOVIE_ID, T.AUTOINDEX as AUTOINDEX, TL.NAME as NAME, T.DATAVALUE as DATAVALUE from "
        "TECHNICALDATA T, TECHNICALDATALIST TL where T.MOVIE_ID = :MOVIE_ID and TL.TECHNICALDATA_ID = "
        "T.TECHNICALDATA_ID order by T.AUTOINDEX"));
    query.setParam(QStringLiteral("MOVIE_ID"), movieId);
    query.open();
    QList<TechDataRow> rows;
    while (query.next())
        rows << TechDataRow{text(query, "NAME"), text(query, "DATAVALUE")};
    return rows;
}

QList<WonAwardRow> ReadWonAwards(FbConnection &db, double movieId)
{
    FbQuery query(db);
    query.setSql(
        QStringLiteral("select * from MOVIEAWARDS where MOVIE_ID = :MOVIE_ID and RESULT = 1 order by AUTOINDEX"));
    query.setParam(QStringLiteral("MOVIE_ID"), movieId);
    query.open();
    QList<WonAwardRow> rows;
    while (query.next()) {
        WonAwardRow row;
        row.organization = text(query, "ORGANIZATION");
        row.name = text(query, "NAME");
        row.category = text(query, "CATEGORY");
        row.yearText = AwardYearText(column(query, "AWARDYEAR").toInt());
        // RESULT is always 1 here because of the where clause, so every row gets the same result
        // text.
        row.resultText = AwardResultText(column(query, "RESULT").toInt());
        row.note = text(query, "NOTE");
        rows << row;
    }
    return rows;
}

MoviePane ReadMoviePane(FbConnection &db, double movieId, MoviePaneTab tab)
{
    // Without a usable connection, the empty pane is returned without any query.
    if (!UsableConnection(db))
        return {};
    return readQuietly([&]() -> MoviePane {
        FbQuery movie(db);
        movie.setSql(
            QStringLiteral("select MOVIE_ID, MEDIA_ID, TITLE, PRODUCTIONYEAR, THEATERDATE, IMDBRATING, ROTTEN_RATING, "
                           "GROUP_ID, SERIESNAME, MOVIETIME, USERRATING, LEND_ID, PLOT, TRIVIA, FRONTCOVER_BLOB from "
                           "MOVIE_EXTENDED_VIEW where MOVIE_ID = ") +
            SqlKey(movieId));
        movie.open();
        if (!movie.next())
            return {};
        MoviePane pane = moviePaneOf(db, movie, tab);
        pane.cover = column(movie, "FRONTCOVER_BLOB").toByteArray();
        // wonAwardCount is not wrapped itself; an FbError from it is caught by the enclosing
        // readQuietly, which makes the whole pane read as none.
        pane.awards = AwardCountText(wonAwardCount(db, movieId));
        const int groupId = column(movie, "GROUP_ID").toInt();
        // A GROUP_ID of 0 or below, or a null that converts to 0, leaves the group empty.
        if (groupId >= 1)
            pane.group = LookupValue(db, QStringLiteral("MOVIEGROUP"), QStringLiteral("GROUP_ID"),
                                     QStringLiteral("NAME"), QString::number(groupId))
                             .trimmed();
        pane.lendTo = lendTo(db, column(movie, "LEND_ID"));
        // Loan state comes only from a non-empty borrower text, so a LEND_ID whose borrower reads
        // as empty shows as not on loan.
        pane.onLoan = !pane.lendTo.isEmpty();
        return pane;
    });
}

void ReadTabList(FbConnection &db, MoviePane &pane, MoviePaneTab tab)
{
    // A pane for a missing record keeps its empty lists.
    if (!pane.shown)
        return;
    const double id = pane.movieId;
    // Plot, Episodes and Trivia match no branch; their content was already filled by moviePaneOf.
    if (tab == MoviePaneTab::Cast)
        pane.cast = readQuietly([&] { return LoadCastCrew(db, CastGroup::Cast, id); });
    else if (tab == MoviePaneTab::TechData)
        pane.techData = readQuietly([&] { return ReadTechData(db, id); });
    else if (tab == MoviePaneTab::WonAwards)
        pane.wonAwards = readQuietly([&] { return ReadWonAwards(db, id); });
}

MediumMovies ReadMediumMovies(FbConnection &db, double mediaId)
{
    if (!UsableConnection(db))
        return {};
    // The titles are read in the same wrapped call, so if reading them fails, the whole result is
    // returned with found false.
    return readQuietly([&]() -> MediumMovies {
        FbQuery medium(db);
        medium.setSql(QStringLiteral("select LEND_ID, FRONTCOVER_BLOB from MEDIA where MEDIA_ID = ") + SqlKey(mediaId));
        medium.open();
        if (!medium.next())
            return {};
        MediumMovies movies;
        movies.found = true;
        movies.mediaId = mediaId;
        movies.cover = column(medium, "FRONTCOVER_BLOB").toByteArray();
        movies.lendTo = lendTo(db, column(medium, "LEND_ID"));
        FbQuery titles(db);
        titles.setSql(QStringLiteral("select MOVIE_ID, TITLE from MOVIE where MEDIA_ID = %1 order by LISTINDEX")
                          .arg(SqlKey(mediaId)));
        titles.open();
        while (titles.next())
            movies.titles << text(titles, "TITLE");
        return movies;
    });
}

MoviePane ReadMediumMoviePane(FbConnection &db, const MediumMovies &medium, int position, MoviePaneTab tab)
{
    // position must index medium.titles (0 to size - 1); anything else, or a medium not found,
    // gives an empty pane without a query.
    if (!medium.found || position < 0 || position >= medium.titles.size() || !UsableConnection(db))
        return {};
    return readQuietly([&]() -> MoviePane {
        FbQuery movie(db);
        movie.setSql(MovieOfMediumSql(medium.mediaId, position));
        movie.open();
        if (!movie.next())
            return {};
        MoviePane pane = moviePaneOf(db, movie, tab);
        // The cover and loan are taken from the medium already read, not re-read per movie. group
        // is never set here, so it stays empty.
        pane.cover = medium.cover;
        pane.awards = AwardCountText(wonAwardCount(db, pane.movieId));
        pane.lendTo = medium.lendTo;
        pane.onLoan = !pane.lendTo.isEmpty();
        return pane;
    });
}

PersonPane ReadPersonPane(FbConnection &db, double personId)
{
    if (!UsableConnection(db))
        return {};
    return readQuietly([&]() -> PersonPane {
        FbQuery person(db);
        person.setSql(QStringLiteral("select NAME, BIRTHYEAR, BIO, TRIVIA, PICTURE from PERSON where PERSON_ID = ") +
                      SqlKey(personId));
        person.open();
        if (!person.next())
            return {};
        PersonPane pane;
        pane.shown = true;
        pane.personId = personId;
        pane.picture = column(person, "PICTURE").toByteArray();
        pane.name = text(person, "NAME");
        pane.birthYear = text(person, "BIRTHYEAR");
        pane.bio = text(person, "BIO");
        pane.trivia = text(person, "TRIVIA");
        // Filmography failure leaves the rest of the person pane filled.
        pane.filmography = readQuietly([&] { return PersonFilmography(db, personId); });
        return pane;
    });
}

FullSizeCovers ReadFullSizeCovers(FbConnection &db, double mediaId)
{
    if (!UsableConnection(db))
        return {};
    return readQuietly([&]() -> FullSizeCovers {
        FbQuery covers(db);
        covers.setSql(QStringLiteral("select FRONTCOVER_BLOB, BACKCOVER_BLOB from MEDIA_GFX where MEDIA_ID = ") +
                      SqlKey(mediaId));
        covers.open();
        // No MEDIA_GFX row gives both covers empty.
        if (!covers.next())
            return {};
        return {column(covers, "FRONTCOVER_BLOB").toByteArray(), column(covers, "BACKCOVER_BLOB").toByteArray()};
    });
}

QByteArray ReadPersonPicture(FbConnection &db, double personId)
{
    if (!UsableConnection(db))
        return {};
    return readQuietly([&] {
        return FbQuery::scalar(db, QStringLiteral("select PICTURE from PERSON where PERSON_ID = ") + SqlKey(personId))
            .toByteArray();
    });
}

bool StoreCastPicture(FbConnection &db, const QImage &picture, double personId)
{
    // UsableConnection returns a pointer here, and the commit below runs on that connection rather
    // than on db directly.
    FbConnection *connection = UsableConnection(db);
    if (!connection || picture.isNull())
        return false;
    const QString file = QDir(GetTempFolder()).filePath(QStringLiteral("cast_temp.jpg"));
    // A file left from an earlier picture must never be stored for this one.
    QFile::remove(file);
    // If the JPEG cannot be written, nothing reaches the database.
    if (!SaveJpeg(picture, file))
        return false;
    // The store runs inside CommitOrUndo, which passes its own connection as unit to the lambda.
    // The lambda's bool result is returned from this function.
    return CommitOrUndo(*connection, nullptr, [&](FbConnection &unit) {
        return StoreImageFile(unit, QStringLiteral("PERSON"), QStringLiteral("PERSON_ID"), QStringLiteral("PICTURE"),
                              true, personId, file);
    });
}

QString MoviesWithPersonCondition(double personId)
{
    // Gives a full condition line starting with "where", the form that sql lines expect for the
    // first condition.
    return QStringLiteral("where MOVIE_ID in (select MOVIE_ID from CASTCREW where PERSON_ID = %1)")
        .arg(SqlKey(personId));
}

QString PersonsOfMovieCondition(double movieId)
{
    return QStringLiteral("where PERSON_ID in (select PERSON_ID from CASTCREW where MOVIE_ID = %1)")
        .arg(SqlKey(movieId));
}

QString BirthYearCondition(const QString &birthYear)
{
    // The birth year is passed through QuotedStr rather than inserted bare, since it is text,
    // unlike the numeric keys above.
    return QStringLiteral("where BIRTHYEAR = ") + QuotedStr(birthYear);
}
