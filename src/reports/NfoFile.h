#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The ".nfo" files media centres keep beside a video file: an XML description of the movie
// (<movie>), of a series (<tvshow>) or of one or more episodes (<episodedetails>), or an older
// plain text that only links to the title's page. Read by the folder import, written by the
// export; a file this program wrote carries a marker comment so that it is the only kind the
// export replaces without asking.

struct NfoActor
{
    QString name;
    QString role;
    // The place in the cast list; -1 when the file gave none.
    int order = -1;
    QString thumb;

    bool operator==(const NfoActor &) const = default;
};

struct NfoEpisode
{
    int season = 0;
    int episode = 0;
    QString title;
    QString plot;
    // "yyyy-MM-dd", empty when unknown.
    QString aired;

    bool operator==(const NfoEpisode &) const = default;
};

enum class NfoKind { Movie, TvShow, Episodes };

struct NfoMovie
{
    NfoKind kind = NfoKind::Movie;
    QString title;
    QString originalTitle;
    QString sortTitle;
    QString year;
    // "yyyy-MM-dd", empty when unknown.
    QString premiered;
    QString plot;
    QString outline;
    QString tagline;
    // Minutes; 0 when unknown.
    int runtime = 0;
    QString mpaa;
    QStringList genres;
    QStringList countries;
    QStringList directors;
    QStringList writers;
    QStringList studios;
    QList<NfoActor> actors;
    // "tt0133093", empty when none.
    QString imdbId;
    // The movie database's number ("603"), empty when none.
    QString tmdbId;
    // The community rating, 0 to 10; 0 when none.
    double rating = 0;
    // The owner's rating, 0 to 10; 0 when none.
    int userRating = 0;
    int playCount = 0;
    QDate lastPlayed;
    // The poster's address or file name as the file gives it.
    QString posterThumb;
    // The episodes an <episodedetails> file describes, in the file's order.
    QList<NfoEpisode> episodes;

    bool operator==(const NfoMovie &) const = default;
};

// How reading one ".nfo" went.
enum class NfoStatus {
    // An XML description: movie holds it.
    Described,
    // Plain text or an address: only the IMDb number (when it names one) is known.
    LinkOnly,
    // Broken XML, an unreadable file, or one beyond the size limit: the file is passed over; error
    // says why.
    Unreadable,
};

struct NfoReadResult
{
    NfoStatus status = NfoStatus::LinkOnly;
    NfoMovie movie;
    // The IMDb number the file names (its <uniqueid>/<id> or a title address); 0 when none.
    int imdbNumber = 0;
    // The technical reason for Unreadable.
    QString error;
};

// Files above this size are refused unread: a description is a few kilobytes.
constexpr qint64 kNfoSizeLimit = 5 * 1024 * 1024;

// Reads the file, never more than kNfoSizeLimit bytes of it.
NfoReadResult ReadNfoFile(const QString &path);
// The same for a file's bytes. Declarations of a document type (and so of entities) are refused.
NfoReadResult ParseNfo(const QByteArray &bytes);

// The movie in the media centres' <movie> layout (a <tvshow> or <episodedetails> one for those
// kinds), UTF-8, beginning with the marker comment.
QByteArray NfoXml(const NfoMovie &movie);
// The file holds the marker of a file this program wrote (looked for near its start).
bool IsOwnNfoFile(const QString &path);
// The marker comment's text.
QString NfoMarker();
