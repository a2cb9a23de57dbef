#pragma once

#include "reports/NfoFile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class FbConnection;

// The export for media centres: beside each video file the collection knows, the movie's
// description ("name.nfo", the <movie> layout) and its cover ("poster.jpg" in a folder of one movie,
// "name-poster.jpg" in a folder of several). Files this program wrote carry a marker (a comment in
// the description, a comment segment in the picture) and are replaced; any other file is replaced
// only when the user says so.

// A movie and the video file its files are written beside (its first listed one).
struct NfoExportItem
{
    double movieId = 0;
    double mediaId = 0;
    QString videoFile;
};

// The movies of the media (all of the collection when mediaIds is empty) that have a video file,
// in the order of their keys. Throws FbError.
QList<NfoExportItem> NfoExportItems(FbConnection &db, const QList<double> &mediaIds = {});

// The movie as a description: titles, year, dates, texts, runtime, certificate, country, studio,
// genres, directors, writers, cast in order with roles, both ids, ratings and the watched data.
// Throws FbError.
NfoMovie NfoMovieOf(FbConnection &db, double movieId);

// The files written for an item: the description beside the video file, and the poster (named by
// how many of the items share its folder).
QString NfoPathOf(const QString &videoFile);
QString PosterPathOf(const QString &videoFile, bool folderOfSeveral);

// A JPEG's bytes with the marker comment segment after its start, so that the export knows the
// picture as its own later; bytes that are no JPEG are returned as they are.
QByteArray MarkedJpeg(const QByteArray &jpeg);
// The picture at path carries the marker.
bool IsOwnPosterFile(const QString &path);

enum class OverwriteAnswer { Yes, YesToAll, No, NoToAll, Cancel };
// Asked for a file in the way that this program did not write.
using OverwriteQuestion = std::function<OverwriteAnswer(const QString &path)>;
// The question as the user sees it (Yes, Yes to all, No, No to all, Cancel), through the user
// interface; a program without windows answers Cancel.
OverwriteAnswer AskOverwrite(const QString &path);

struct NfoExportResult
{
    QStringList written;
    // Files in the way that were kept.
    QStringList skipped;
    // "path: reason" of each file that could not be written.
    QStringList failed;
    // The user stopped the export or cancelled the question: what was written stays.
    bool stopped = false;
};

// Writes the description and the poster of every item, each file whole or not at all. A long
// operation with progress through the wait window.
NfoExportResult ExportNfoFiles(FbConnection &db, const QList<NfoExportItem> &items, const OverwriteQuestion &ask);
