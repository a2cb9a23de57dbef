#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class FbConnection;

// The detail rows of a content that have their own dialogs: awards with their recipients,
// technical data and TV episodes. Every write goes through the connection's open transaction and
// is never committed here: the movie editor's save keeps it, closing without saving undoes it.
// Writers throw FbError unless told otherwise.

struct AwardRecord
{
    double movieId = -1;
    int autoIndex = 0;
    QString organization;
    QString name;
    int year = 0; // 0: no year
    bool won = false;
    QString category;
    QString note;
};

struct AwardRecipient
{
    double personId = -1;
    QString name;
    QString note;
};

// The awards of a content in stored order.
QList<AwardRecord> MovieAwards(FbConnection &db, double movieId);
// The index a new award of the content takes: the largest plus 1.
int NextAwardIndex(FbConnection &db, double movieId);
// Inserts the award, or updates it when isNew is false; then keeps the recipients added meanwhile.
void SaveAward(FbConnection &db, const AwardRecord &award, bool isNew);
// The award dialog's Cancel: a new award loses every recipient of its index, an edited one only
// those added during the edit.
void CancelAward(FbConnection &db, double movieId, int autoIndex, bool isNew);
// Removes the award and its recipients; the other awards keep their indexes.
void DeleteAward(FbConnection &db, double movieId, int autoIndex);
// The recipients of an award by name.
QList<AwardRecipient> AwardRecipients(FbConnection &db, double movieId, int autoIndex);
// Adds a recipient for the open award dialog (marked temporary); false when the person is one
// already.
bool AddAwardRecipient(FbConnection &db, double movieId, int autoIndex, double personId, const QString &note);
void ChangeRecipientNote(FbConnection &db, double movieId, int autoIndex, double personId, const QString &note);
void RemoveAwardRecipient(FbConnection &db, double movieId, int autoIndex, double personId);
// The award's result as the grids show it.
QString AwardResultText(bool won);

struct TechDataRecord
{
    double movieId = -1;
    int autoIndex = 0;
    QString type;
    QString value;
};

QList<TechDataRecord> MovieTechData(FbConnection &db, double movieId);
int NextTechDataIndex(FbConnection &db, double movieId);
// Stores the row; a type that does not exist yet is created first.
void SaveTechData(FbConnection &db, const TechDataRecord &data, bool isNew);
void DeleteTechData(FbConnection &db, double movieId, int autoIndex);

struct EpisodeRecord
{
    int id = -1; // TVSERIES_ID; -1 for a new episode
    double movieId = -1;
    int episode = 0;
    QString name;
    int minutes = 0;
    QDate airDate;         // null: none
    QDate lastWatchedDate; // null: none
    int rating = 0;
    QString filePath;
    QString plot;
};

QList<EpisodeRecord> MovieEpisodes(FbConnection &db, double movieId);
EpisodeRecord LoadEpisode(FbConnection &db, int episodeId);
// The number a new episode of the content takes.
int NextEpisodeNumber(FbConnection &db, double movieId);
// The key of the content's episode with that number; -1 when there is none.
int EpisodeIdOf(FbConnection &db, double movieId, int episode);
// Inserts or updates; the file path is stored lower-cased where the file system ignores case. Returns the episode's
// key.
int SaveEpisode(FbConnection &db, const EpisodeRecord &episode);
void DeleteEpisodes(FbConnection &db, const QList<int> &episodeIds);

// The video files of a folder for an episode import, with their folder (lower-cased where the
// file system ignores case), in the order
// the folder lists them; *readable is false when the folder cannot be read.
QStringList EpisodeFiles(FbConnection &db, const QString &folder, bool *readable);
// Gives each file the episode its name numbers ("S01E02", "1x02", " - 102"), creating the episode
// when the content has none of that number; a file of another season than the content's is left
// out. The files whose names give no number fill the remaining episodes in number order, and the
// surplus become new episodes after the last. New episodes are named by episodeNamePrefix and their
// number. Returns the number of files assigned.
int AssignEpisodeFiles(FbConnection &db, double movieId, const QStringList &files, const QString &episodeNamePrefix);
