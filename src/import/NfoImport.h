#pragma once

#include "online/IMDBMovieClassUnit.h"
#include "reports/NfoFile.h"

#include <QString>
#include <QStringList>

class FbConnection;

// The folder import's use of the media centres' ".nfo" files: which file describes a video file,
// which picture is its poster, and how a description becomes an entry without going online.

// The description of a video file: "name.nfo" beside it, else "movie.nfo" in its folder when the
// folder holds no other video of its kind; empty when there is none.
QString NfoFileOf(const QString &videoFile);
// The poster of a described video file: "name-poster.jpg" beside it, else "poster.jpg" or
// "folder.jpg" in its folder, else the file the description's <thumb> names there; empty when none.
QString NfoPosterOf(const QString &videoFile, const NfoMovie &movie);

// The video file has a description that can be read (<movie>, <tvshow> or <episodedetails>).
bool IsDescribedFile(const QString &videoFile);

// What describes a staged entry made of files (a movie's, or with grouping a season's episodes).
struct NfoDescription
{
    bool described = false;
    NfoMovie movie;
    // The cover's picture file; empty when none.
    QString poster;
};

// Reads the descriptions of an entry's files (the first is the head): the head's <movie>, or the
// <episodedetails> of every file with the series from a "tvshow.nfo" in the folder or the one above.
// Unreadable files add their path and reason to unreadable when given.
NfoDescription DescribeFiles(const QStringList &files, QStringList *unreadable = nullptr);

// The description as a downloaded title: names, numbers, lists, people with their roles, the
// episodes and the series. The movie database's number is "movie/N" or "tv/N" as its source keeps it.
TIMDBMovie MovieFromNfo(const NfoMovie &nfo);
// The movie database's id as the collection keeps it ("movie/603"), or empty.
QString StoredTmdbId(const NfoMovie &nfo);

// A new entry (medium and movie) stored from a description through the one path that writes whole
// titles, with the owner's data the title has no field for (own rating, watched, last watched,
// sort title) and the episodes, all in the caller's unit: nothing goes online. The new movie's
// number; throws FbError (nothing of it is kept then, as the caller's unit is undone).
double StoreDescribedEntry(FbConnection &db, const NfoDescription &description, int mediaTypeId, int seqNumber);
