#pragma once

#include "views/ViewKind.h"

#include <QDate>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

class FbConnection;

// The commands the view manager carries out on its records: rating, last-watched date, delete,
// return loan, trailer, folder and web pages, copying the files of movies and applying a cover.
// The window picks the records; everything it then does to the collection or the files is here.
//
// Statements run on the connection they are given. Each command commits once at its end; a
// failing statement rolls back what the command wrote and gives the engine's message in *error.

// --- Rating and last-watched date ---

// Gives every movie the rating (0 to 10, 0 being "not rated").
bool SetUserRating(FbConnection &db, int rating, const QList<double> &movieIds, QString *error = nullptr);

// Marks the movie watched on date. The season counts only from the media view, where the movie
// is one season chosen in the info pane; from the other views every copy of the title is marked.
bool ApplyLastWatched(FbConnection &db, double movieId, bool fromMediaView, const QDate &date,
                      QString *error = nullptr);

// --- Delete ---

// The question of the delete dialog: the count when more than one entry is selected, otherwise
// the one entry's title or name.
QString DeleteQuestion(int selectedCount, const QString &title);
// The "DeleteFilesWithMovies" option.
bool DeleteFilesWithMovies();
void SetDeleteFilesWithMovies(bool on);
// Whether the selection is deleted with one statement built from the view's SQL: more than ten
// records selected, all the view's rows, and no files to delete.
bool UseBulkDelete(int selectedCount, int viewRowCount, bool deleteFiles);
// That statement for the movies or the media view: the view's conditions applied to MEDIA. Empty
// when the lines have no select line or the kind has no media.
QString BulkDeleteStatement(ViewKind kind, const QStringList &sqlLines);

// What the delete command works on: the open view's SQL and parameters and the media of the
// selected records (in the movies view the medium of each movie).
struct MediaDeleteRequest
{
    ViewKind kind = ViewKind::Movies;
    QStringList sqlLines;
    QVariantMap params;
    QList<double> mediaIds;
    bool deleteFiles = false;
};
enum class MediaDeletePath { Bulk, OneByOne, Failed };
// Deletes the media of the request, by one statement or medium by medium (see UseBulkDelete),
// and sweeps the rows left without their medium. Commits. Medium by medium, a medium that cannot
// be deleted is left whole and goes into *notDeleted; the others are deleted.
MediaDeletePath DeleteMediaOfView(FbConnection &db, const MediaDeleteRequest &request, QString *error = nullptr,
                                  QList<double> *notDeleted = nullptr);
// Deletes the persons with their cast and crew rows. Commits.
bool DeletePersons(FbConnection &db, const QList<double> &personIds, QString *error = nullptr);

// --- Loans ---

bool ReturnLoans(FbConnection &db, const QList<double> &mediaIds, QString *error = nullptr);

// --- Trailer, folder and web pages ---

// A path or address as the shell opens it: web and mail addresses as they are, anything else as
// a local file.
QUrl ShellAddress(const QString &pathOrAddress);

struct TrailerInfo
{
    QString clipPath;
    QString title;
    QString productionYear;
};
TrailerInfo ReadTrailerInfo(FbConnection &db, double movieId);
// The video-site search for a title's trailer: title, year and "trailer", each URL-encoded.
QUrl TrailerSearchAddress(const QString &title, const QString &productionYear);
// The trailer file or address when the movie has one, otherwise the search.
QUrl TrailerAddress(const TrailerInfo &trailer);

// The first of the movie's files (by LISTINDEX); empty when it has none.
QString FirstMovieFile(FbConnection &db, double movieId);
// The folder holding the movie's first file; empty when there is no file or it does not exist.
QString MovieFolderToOpen(FbConnection &db, double movieId);

// The title-page and person-page templates of the definitions.
QString TitlePageTemplate();
QString PersonPageTemplate();
// IMDBID of the movie at listIndex (from 1) on the medium; null when there is none.
QVariant ImdbIdOfMediaMovie(FbConnection &db, double mediaId, int listIndex);

// --- Copying the files of movies ---

// The folder the files of one record go to: the chosen folder itself for a single record,
// otherwise a subfolder "Title (Year)", or "Title" without a year.
QString CopyTargetFolder(const QString &chosenFolder, const QString &title, const QString &productionYear,
                         bool severalRecords);
// The movies of a medium in LISTINDEX order.
QList<double> MoviesOfMedium(FbConnection &db, double mediaId);
// Copies every file of the movie into targetFolder (created when missing) under its own name,
// replacing a file of that name. A file that cannot be copied is skipped. Returns the files copied.
int CopyMovieFiles(FbConnection &db, double movieId, const QString &targetFolder);

// --- Cover rule ---

// "fullsize_temp.jpg" in the temporary folder holding the image; empty for a null image or when it
// cannot be written.
QString CoverFileFromImage(const QImage &image);
// Stores a picture file as the medium's front cover: full size into MEDIA_GFX and shrunk to the
// collection's thumbnail limit into MEDIA. A file that is no picture stores nothing (false).
bool ApplyCoverToMedium(FbConnection &db, const QString &imageFile, double mediaId);
// Stores a picture file as the person's picture.
bool ApplyPersonPicture(FbConnection &db, const QString &imageFile, double personId);
// The cover rule for a view kind and its records (media keys, or one person key); commits.
// Returns how many records got the picture.
int ApplyCoverRule(FbConnection &db, ViewKind kind, const QString &imageFile, const QList<double> &keys);
