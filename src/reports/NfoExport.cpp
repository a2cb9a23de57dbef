#include "reports/NfoExport.h"

#include "core/GlobalFunctions.h"
#include "core/LongOperation.h"
#include "core/OutputFiles.h"
#include "core/TextNumbers.h"
#include "core/UserInterface.h"
#include "database/FbConnection.h"
#include "database/FbError.h"
#include "database/FbQuery.h"
#include "database/RecordHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace {

constexpr int kCastRole = 0;
constexpr int kDirectorRole = 1;
constexpr int kWriterRole = 3;

QByteArray posterMarker()
{
    return NfoMarker().trimmed().toUtf8();
}

QString keyList(const QList<double> &keys)
{
    QStringList texts;
    for (const double key : keys)
        texts << SqlKey(key);
    return texts.join(QStringLiteral(", "));
}

QString dateText(const QVariant &value)
{
    const QDate date = value.toDate();
    return date.isValid() && date.year() > 1900 ? date.toString(Qt::ISODate) : QString();
}

void readPeople(FbConnection &db, double movieId, NfoMovie *movie)
{
    FbQuery query(db);
    query.setSql(QStringLiteral("select c.ROLE_ID, p.NAME, c.CHARACTERNAME from CASTCREW c join PERSON p on "
                                "p.PERSON_ID = c.PERSON_ID where c.MOVIE_ID = %1 and c.ROLE_ID in (%2, %3, %4) "
                                "order by c.ROLE_ID, c.LISTINDEX")
                     .arg(SqlKey(movieId))
                     .arg(kCastRole)
                     .arg(kDirectorRole)
                     .arg(kWriterRole));
    query.open();
    while (query.next()) {
        const QString name = query.value(1).toString().trimmed();
        if (name.isEmpty())
            continue;
        switch (query.value(0).toInt()) {
        case kCastRole:
            movie->actors << NfoActor{name, query.value(2).toString().trimmed(), int(movie->actors.size()), QString()};
            break;
        case kDirectorRole:
            movie->directors << name;
            break;
        default:
            movie->writers << name;
            break;
        }
    }
}

// A file in the way is replaced when this program wrote it, or when the user says so.
class OverwriteRule
{
public:
    explicit OverwriteRule(const OverwriteQuestion &ask)
        : m_ask(ask)
    {}

    bool cancelled() const { return m_cancelled; }

    bool mayWrite(const QString &path, bool own)
    {
        if (own || !QFileInfo::exists(path))
            return true;
        if (m_all)
            return *m_all;
        switch (m_ask ? m_ask(path) : OverwriteAnswer::No) {
        case OverwriteAnswer::Yes:
            return true;
        case OverwriteAnswer::YesToAll:
            m_all = true;
            return true;
        case OverwriteAnswer::No:
            return false;
        case OverwriteAnswer::NoToAll:
            m_all = false;
            return false;
        case OverwriteAnswer::Cancel:
            m_cancelled = true;
            return false;
        }
        return false;
    }

private:
    const OverwriteQuestion &m_ask;
    std::optional<bool> m_all;
    bool m_cancelled = false;
};

QByteArray frontCover(FbConnection &db, double mediaId)
{
    for (const QString &table : {QStringLiteral("MEDIA_GFX"), QStringLiteral("MEDIA")}) {
        FbQuery query(db);
        query.setSql(QStringLiteral("select FRONTCOVER_BLOB from %1 where MEDIA_ID = %2").arg(table, SqlKey(mediaId)));
        query.open();
        if (query.next()) {
            const QByteArray bytes = query.value(0).toByteArray();
            if (!bytes.isEmpty())
                return bytes;
        }
    }
    return QByteArray();
}

QString folderOf(const QString &videoFile)
{
    return QFileInfo(QDir::fromNativeSeparators(videoFile)).absolutePath();
}

} // namespace

QList<NfoExportItem> NfoExportItems(FbConnection &db, const QList<double> &mediaIds)
{
    QList<NfoExportItem> items;
    FbQuery query(db);
    QString sql = QStringLiteral("select f.MOVIE_ID, m.MEDIA_ID, f.FILEPATH from MOVIEFILES f join MOVIE m on "
                                 "m.MOVIE_ID = f.MOVIE_ID where f.FILEPATH <> ''");
    if (!mediaIds.isEmpty())
        sql += QStringLiteral(" and m.MEDIA_ID in (%1)").arg(keyList(mediaIds));
    query.setSql(sql + QStringLiteral(" order by f.MOVIE_ID, f.LISTINDEX"));
    query.open();
    while (query.next()) {
        const double movieId = query.value(0).toDouble();
        if (!items.isEmpty() && items.last().movieId == movieId)
            continue;
        items << NfoExportItem{movieId, query.value(1).toDouble(), query.value(2).toString().trimmed()};
    }
    return items;
}

NfoMovie NfoMovieOf(FbConnection &db, double movieId)
{
    NfoMovie movie;
    FbQuery query(db);
    query.setSql(QStringLiteral("select m.TITLE, m.ORIGTITLE, m.PRODUCTIONYEAR, m.THEATERDATE, m.PLOT, m.PLOTOUTLINE, "
                                "m.TAGLINE, m.MOVIETIME, c.NAME as CERTIFICATE, k.NAME as COUNTRY, m.STUDIO, m.IMDBID, "
                                "m.TMDBID, m.IMDBRATING, m.USERRATING, m.WATCHED, m.LASTWATCHEDDATE from MOVIE m "
                                "left join CERTIFICATIONLIST c on c.CERTIFICATION_ID = m.CERTIFICATION_ID "
                                "left join COUNTRYLIST k on k.COUNTRY_ID = m.COUNTRY_ID where m.MOVIE_ID = ") +
                 SqlKey(movieId));
    query.open();
    if (!query.next())
        return movie;
    const auto text = [&query](const char *column) { return query.value(QLatin1String(column)).toString().trimmed(); };
    movie.title = text("TITLE");
    movie.originalTitle = text("ORIGTITLE");
    if (movie.originalTitle == movie.title)
        movie.originalTitle.clear();
    movie.year = text("PRODUCTIONYEAR");
    movie.premiered = dateText(query.value(QStringLiteral("THEATERDATE")));
    movie.plot = text("PLOT");
    movie.outline = text("PLOTOUTLINE");
    if (movie.outline == movie.plot)
        movie.outline.clear();
    movie.tagline = text("TAGLINE");
    movie.runtime = std::max(0, query.value(QStringLiteral("MOVIETIME")).toInt());
    movie.mpaa = text("CERTIFICATE");
    if (const QString country = text("COUNTRY"); !country.isEmpty())
        movie.countries << country;
    if (const QString studio = text("STUDIO"); !studio.isEmpty())
        movie.studios << studio;
    if (const int imdb = query.value(QStringLiteral("IMDBID")).toInt(); imdb > 0)
        movie.imdbId = QStringLiteral("tt%1").arg(imdb, 7, 10, QLatin1Char('0'));
    const QString tmdb = text("TMDBID");
    movie.tmdbId = tmdb.mid(tmdb.indexOf(QLatin1Char('/')) + 1);
    movie.rating = query.value(QStringLiteral("IMDBRATING")).toDouble();
    movie.userRating = std::clamp(query.value(QStringLiteral("USERRATING")).toInt(), 0, 10);
    movie.playCount = query.value(QStringLiteral("WATCHED")).toInt() != 0 ? 1 : 0;
    const QString lastWatched = dateText(query.value(QStringLiteral("LASTWATCHEDDATE")));
    movie.lastPlayed = QDate::fromString(lastWatched, Qt::ISODate);
    query.close();
    movie.genres = FbQuery::names(db, QStringLiteral("select l.NAME from GENRE g join GENRELIST l on l.GENRE_ID = "
                                                     "g.GENRE_ID where g.MOVIE_ID = %1 order by l.NAME")
                                          .arg(SqlKey(movieId)));
    readPeople(db, movieId, &movie);
    return movie;
}

QString NfoPathOf(const QString &videoFile)
{
    const QFileInfo video(QDir::fromNativeSeparators(videoFile));
    return video.absolutePath() + QLatin1Char('/') + video.completeBaseName() + QStringLiteral(".nfo");
}

QString PosterPathOf(const QString &videoFile, bool folderOfSeveral)
{
    const QFileInfo video(QDir::fromNativeSeparators(videoFile));
    return video.absolutePath() + QLatin1Char('/') +
           (folderOfSeveral ? video.completeBaseName() + QStringLiteral("-poster.jpg") : QStringLiteral("poster.jpg"));
}

QByteArray MarkedJpeg(const QByteArray &jpeg)
{
    if (!jpeg.startsWith("\xFF\xD8"))
        return jpeg;
    const QByteArray text = posterMarker();
    const int length = int(text.size()) + 2;
    QByteArray segment("\xFF\xFE", 2);
    segment.append(char(length >> 8)).append(char(length & 0xFF)).append(text);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

bool IsOwnPosterFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray start = file.read(64);
    return start.startsWith("\xFF\xD8\xFF\xFE") && start.mid(6).startsWith(posterMarker());
}

OverwriteAnswer AskOverwrite(const QString &path)
{
    const QStringList choices{GetText(Txt::Yes), GetText(Txt::YesToAll), GetText(Txt::No), GetText(Txt::NoToAll),
                              GetText(Txt::Cancel)};
    const int answer = userInterface().showChoice(
        MessageKind::Confirmation, GetTextWithArg(Txt::NfoOverwriteQuestion, QDir::toNativeSeparators(path)), choices,
        int(OverwriteAnswer::Cancel));
    return answer >= 0 && answer <= int(OverwriteAnswer::Cancel) ? OverwriteAnswer(answer) : OverwriteAnswer::Cancel;
}

NfoExportResult ExportNfoFiles(FbConnection &db, const QList<NfoExportItem> &items, const OverwriteQuestion &ask)
{
    NfoExportResult result;
    QHash<QString, int> moviesInFolder;
    for (const NfoExportItem &item : items)
        ++moviesInFolder[folderOf(item.videoFile)];
    OverwriteRule rule(ask);
    const auto write = [&](const QString &path, const QByteArray &bytes, bool own) {
        if (!rule.mayWrite(path, own)) {
            if (!rule.cancelled())
                result.skipped << path;
            return;
        }
        QString error;
        if (const QString refusal = OutputFileRefusal(path); !refusal.isEmpty())
            result.failed << path + QStringLiteral(": ") + refusal;
        else if (WriteWholeFile(path, bytes, &error))
            result.written << path;
        else
            result.failed << path + QStringLiteral(": ") + error;
    };
    LongOperation operation(SameAttachment(db));
    ShowWait(GetText(Txt::PleaseWait), int(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (!operation.step() || rule.cancelled()) {
            result.stopped = true;
            break;
        }
        const NfoExportItem &item = items.at(i);
        SetWaitProgress(int(i));
        if (!QFileInfo(folderOf(item.videoFile)).isDir()) {
            result.failed << QDir::toNativeSeparators(item.videoFile) + QStringLiteral(": ") +
                                 QStringLiteral("the folder of the video file is gone");
            continue;
        }
        const QString nfo = NfoPathOf(item.videoFile);
        NfoMovie movie;
        QByteArray cover;
        try {
            movie = NfoMovieOf(db, item.movieId);
            cover = frontCover(db, item.mediaId);
        } catch (const FbError &e) {
            result.failed << QDir::toNativeSeparators(nfo) + QStringLiteral(": ") + e.message();
            continue;
        }
        write(nfo, NfoXml(movie), IsOwnNfoFile(nfo));
        if (!cover.isEmpty() && !rule.cancelled()) {
            const QString poster = PosterPathOf(item.videoFile, moviesInFolder.value(folderOf(item.videoFile)) > 1);
            write(poster, MarkedJpeg(cover), IsOwnPosterFile(poster));
        }
    }
    if (rule.cancelled())
        result.stopped = true;
    HideWait();
    return result;
}
