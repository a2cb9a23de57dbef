#pragma once

#include "database/CastCrewLists.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class FbConnection;

// The info pane beside the view manager's grid shows the focused record at length: the movie pane
// for movies and media (in the media view one movie of the medium, chosen in a list), the person
// pane for persons. Here are what its regions show and the reads behind them.
//
// Every read is of the one record shown, by its key, so that a record another connection deleted
// reads as none and the pane empties. Reads fail quietly: a record that cannot be read reads as none
// and a list that cannot be read stays empty; nothing here shows a message, so a pane that refreshes
// again and again never stacks up error boxes.

// The tabs of the movie pane, in their order.
enum class MoviePaneTab { Cast, Plot, Episodes, Trivia, TechData, WonAwards };

// --- What the regions show ---

// The year after the title: PRODUCTIONYEAR when its text has exactly four characters, else the
// year of THEATERDATE when that is above 1900, else none.
QString PaneYear(const QVariant &productionYear, const QVariant &theaterDate);
// "Title (Year)", or the title alone without a year.
QString PaneTitle(const QString &title, const QVariant &productionYear, const QVariant &theaterDate);
// The IMDb rating with one decimal ("7.8"; "0.0" for none).
QString ImdbRatingText(const QVariant &rating);

// The review site's rating: nothing below 1, else the rating and "%", with the first icon below 60
// and the second from 60 on.
enum class ReviewIcon { None, Below60, From60 };
struct ReviewRating
{
    QString text;
    ReviewIcon icon = ReviewIcon::None;
};
ReviewRating ReviewRatingOf(const QVariant &rottenRating);

// "112 min (1 h 52 min)"; empty below 1 minute.
QString PaneLengthText(const QVariant &movieTime);
// The width of the info pane until the user sets one by moving its edge: a third of the room of the
// view, between 280 and 320 pixels, so that a window 1024 pixels wide still shows several columns
// of the list beside it.
int DefaultInfoPaneWidth(int viewWidth);
// The number of won awards, "None" for 0, in every view alike.
QString AwardCountText(int wonAwards);
// The hint of the on-loan panel: "Lent To: " and the borrower.
QString LoanHintText(const QString &lendTo);
// A filmography line: the title, " (Year)" when there is a year, " ... Character" when there is a
// character name.
QString FilmographyTitle(const FilmographyRow &row);

// --- The lists of the tabs ---

struct EpisodeRow
{
    int tvSeriesId = -1;
    int episode = 0;
    QString name;
    int minutes = 0;
    QString lastWatchedText; // empty for none and the zero date
    QString airDateText;
    int rating = 0;
    QString filePath;
};
// The movie's episodes by episode number. Throws FbError.
QList<EpisodeRow> ReadEpisodes(FbConnection &db, double movieId);
// The file an episode plays: its path when that names an existing file, else empty.
QString EpisodeFileToPlay(const EpisodeRow &episode);

struct TechDataRow
{
    QString name;
    QString value;
};
// Throws FbError.
QList<TechDataRow> ReadTechData(FbConnection &db, double movieId);

struct WonAwardRow
{
    QString organization;
    QString name;
    QString category;
    QString yearText; // empty for none
    QString resultText;
    QString note;
};
// The awards the movie won. Throws FbError.
QList<WonAwardRow> ReadWonAwards(FbConnection &db, double movieId);

// --- The movie pane ---

struct MoviePane
{
    // False: the pane is empty (no record, or it is gone).
    bool shown = false;
    double movieId = -1;
    double mediaId = -1;
    QByteArray cover;          // the medium's cover thumbnail as stored
    bool hasBackCover = false; // the back-cover button is offered only for one
    QString title;
    QString awards;
    QString imdbRating;
    ReviewRating review;
    QString length;
    int userRating = 0;
    QString group; // the links show only when not blank
    QString series;
    bool onLoan = false;
    QString lendTo;
    QString plot;
    QString trivia; // the trivia tab shows only when not blank
    QList<CastCrewRow> crew;
    QList<EpisodeRow> episodes; // the episodes tab shows only with episodes
    // Read only while their tab is the one shown.
    QList<CastCrewRow> cast;
    QList<TechDataRow> techData;
    QList<WonAwardRow> wonAwards;
};

// The movies view: the movie with its lists. The cast, tech data and won awards are read only when
// tab is theirs.
MoviePane ReadMoviePane(FbConnection &db, double movieId, MoviePaneTab tab);
// Reads the list of a tab into the pane of a movie shown (cast, tech data or won awards; the other
// tabs have none to read).
void ReadTabList(FbConnection &db, MoviePane &pane, MoviePaneTab tab);

// The media view: the medium's cover, loan and its movies' titles in LISTINDEX order.
struct MediumMovies
{
    bool found = false;
    double mediaId = -1;
    QByteArray cover;
    QString lendTo; // empty when not lent
    QStringList titles;
};
MediumMovies ReadMediumMovies(FbConnection &db, double mediaId);
// The movie at a position (from 0) of the medium's list, read as the view commands find it (by
// LISTINDEX = position + 1), with the medium's cover and loan, the award count worded for the media
// view and no group link.
MoviePane ReadMediumMoviePane(FbConnection &db, const MediumMovies &medium, int position, MoviePaneTab tab);

// --- The person pane ---

struct PersonPane
{
    bool shown = false;
    double personId = -1;
    QByteArray picture;
    QString name;
    QString birthYear;
    QString bio;
    QString trivia;
    QList<FilmographyRow> filmography;
};
PersonPane ReadPersonPane(FbConnection &db, double personId);

// --- Pictures and the searches the pane starts ---

// The full-size covers of a medium; empty where there is none or on failure.
struct FullSizeCovers
{
    QByteArray front;
    QByteArray back;
};
FullSizeCovers ReadFullSizeCovers(FbConnection &db, double mediaId);
QByteArray ReadPersonPicture(FbConnection &db, double personId);

// Stores a picture as the person's PICTURE by way of "cast_temp.jpg" in the temporary folder, and
// commits. False for a null picture or when it could not be stored.
bool StoreCastPicture(FbConnection &db, const QImage &picture, double personId);

// The condition lines of the searches: the movies a person is named in, the persons a movie names,
// the persons born in a year.
QString MoviesWithPersonCondition(double personId);
QString PersonsOfMovieCondition(double movieId);
QString BirthYearCondition(const QString &birthYear);
