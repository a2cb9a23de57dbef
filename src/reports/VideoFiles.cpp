/*
 * Handles the video files of each movie in the collection. It reads and writes the technical
 * details and ordered file list of a movie, plays a movie by opening its single file or a playlist
 * written to the temporary folder, marks it watched, and renames its files after a naming pattern.
 * Paths are kept in the form StoredVideoFilePath gives, so comparisons against stored rows match.
 * Playing runs through PreparePlay, then PlaylistLines, then EncodePlaylist, and finally the file
 * is written and opened. Renaming takes the list that ReadRenameSources builds, with part numbers,
 * and RenameVideoFiles moves each file on disk while it updates its FILEPATH row in one unit of
 * work, moving files back when that unit is not kept.
 */
#include "reports/VideoFiles.h"

#include "core/FileSystemCase.h"
#include "core/GlobalFunctions.h"
#include "core/MediaInfo.h"
#include "core/OptionTable.h"
#include "core/OutputFiles.h"
#include "core/UserInterface.h"
#include "database/FbConnection.h"
#include "database/FbError.h"
#include "database/FbQuery.h"
#include "database/RecordHelpers.h"
#include "database/UnitOfWork.h"
#include "database/records/DetailStores.h"
#include "database/records/MovieStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringEncoder>

#include <cmath>

namespace {

// Zero becomes empty text, so an unset number shows as blank. A value that cannot convert also
// gives 0 and so also shows blank; for example 1500 gives "1500" and 0 gives "".
QString numberText(const QVariant &value)
{
    const qint64 number = value.toLongLong();
    return number == 0 ? QString() : QString::number(number);
}

// Text that is not a whole number is stored as 0. For example, " 25 " gives 25, while "25.5" and
// "" give 0.
qint64 numberOf(const QString &text)
{
    bool ok = false;
    const qint64 number = text.trimmed().toLongLong(&ok);
    return ok ? number : 0;
}

// Escapes &, <, > and quotes, so a title or path can go inside XML element text and double-quoted
// attributes.
QString xml(const QString &text)
{
    return text.toHtmlEscaped();
}

// A line format ends an entry at the line break: a value keeps to its line.
QString oneLine(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// Backslashes become slashes first, so a path kept from Windows still gives a file URL. The
// encoded form percent-escapes characters such as spaces.
QString fileAddress(const QString &path)
{
    QString portable = path;
    portable.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QString::fromLatin1(QUrl::fromLocalFile(portable).toEncoded());
}

// For example, part 2 of 3 gives " - part 2 of 3", while a movie with one file gets no marker.
QString partMarker(int part, int parts)
{
    return parts > 1 ? QStringLiteral(" - part %1 of %2").arg(part).arg(parts) : QString();
}

} // namespace

// This is the form every path takes in MOVIEFILES. Where the file system ignores case,
// lower-casing makes two spellings of one file compare equal.
QString StoredVideoFilePath(const QString &path)
{
    const QString native = QDir::toNativeSeparators(path);
    return FileSystemIgnoresCase() ? native.toLower() : native;
}

// Returns false when there is no usable connection or the database fails. The details are filled
// only when the movie row exists, and the file list is cleared only once its query has opened, so
// after an early failure the outputs keep what they held.
bool ReadMovieFiles(FbConnection &db, double movieId, MovieFileDetails *details, QStringList *files)
{
    FbConnection *connection = UsableConnection(db);
    if (!connection)
        return false;
    try {
        FbQuery q(*connection);
        q.setSql(QStringLiteral("select FILE_CODECNAME, FILE_FORMAT, FILE_VIDEOSIZE, FILE_BITRATE, FILE_FRAMERATE, "
                                "FILE_STANDARD, FILE_RESOLUTION, FILE_MAXBITRATE from MOVIE where MOVIE_ID = ") +
                 SqlKey(movieId));
        q.open();
        if (q.next()) {
            details->codecName = q.value(0).toString().trimmed();
            details->format = q.value(1).toString().trimmed();
            details->videoSize = q.value(2).toString().trimmed();
            details->bitRate = numberText(q.value(3));
            details->frameRate = numberText(q.value(4));
            details->standard = q.value(5).toString().trimmed();
            details->resolution = numberText(q.value(6));
            details->maxBitRate = numberText(q.value(7));
        }
        q.close();
        q.setSql(QStringLiteral("select FILEPATH from MOVIEFILES where MOVIE_ID = ") + SqlKey(movieId) +
                 QStringLiteral(" order by LISTINDEX"));
        q.open();
        files->clear();
        while (q.next()) {
            const QString path = q.value(0).toString().trimmed();
            if (!path.isEmpty())
                files->append(path);
        }
        return true;
    } catch (const FbError &) {
        return false;
    }
}

// Each text is cut to the length its column takes, and number text goes through numberOf, so
// "25.5" is stored as 0. LISTINDEX is the position in the given list, counting entries that are
// left out for being empty, so ["a", "", "b"] stores indexes 1 and 3 and keeps the order.
void WriteMovieFiles(FbConnection &db, double movieId, const MovieFileDetails &d, const QStringList &files)
{
    MovieRecord movie;
    movie.FMovie_ID = movieId;
    movie.FFileCodecName = d.codecName.left(20);
    movie.FFileFormat = d.format.left(25);
    movie.FFileVideoSize = d.videoSize.left(11);
    movie.FFileBitRate = int(numberOf(d.bitRate));
    movie.FFileMaxBitRate = int(numberOf(d.maxBitRate));
    movie.FFileFrameRate = int(numberOf(d.frameRate));
    movie.FFileStandard = d.standard.left(15);
    movie.FFileResolution = int(numberOf(d.resolution));
    MovieStore(db).updateColumns(movie, MovieStore::fileColumns());
    QList<DetailRow> rows;
    for (int i = 0; i < files.size(); ++i) {
        const QString path = files.at(i).trimmed();
        if (!path.isEmpty())
            rows.append({{"LISTINDEX", i + 1}, {"FILEPATH", StoredVideoFilePath(path)}});
    }
    ReplaceDetailList(db, DetailList::Files, movieId, rows);
}

// Returns 0 for text that is not a number, is infinite, or lies beyond ±1e9, which keeps the
// conversion to int in range. For example, 29.97 gives 30, 23.5 gives 24 and 24.5 gives 24.
int RoundedFrameRate(const QString &frameRate)
{
    bool ok = false;
    const double value = frameRate.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) > 1e9)
        return 0;
    return int(std::nearbyint(value)); // the default rounding mode: halves to the even neighbour
}

void FillEmptyDetails(MovieFileDetails *details, const VideoFileData &data)
{
    // A field counts as empty when it holds only spaces. A field that already has a value is never
    // overwritten by the scanned one.
    const auto fill = [](QString &field, const QString &value) {
        if (field.trimmed().isEmpty())
            field = value.trimmed();
    };
    fill(details->codecName, data.codecName);
    fill(details->format, data.format);
    // The size is filled only when both width and height are known, as in "1920x1080".
    if (!data.width.trimmed().isEmpty() && !data.height.trimmed().isEmpty())
        fill(details->videoSize, data.width.trimmed() + QLatin1Char('x') + data.height.trimmed());
    fill(details->bitRate, data.bitRate);
    fill(details->maxBitRate, data.maxBitRate);
    // A frame rate that cannot be read rounds to 0 and leaves the field as it is.
    if (const int rate = RoundedFrameRate(data.frameRate); rate != 0)
        fill(details->frameRate, QString::number(rate));
    fill(details->standard, data.standard);
    fill(details->resolution, data.resolution);
}

// The chosen files are compared in stored form, so the same file picked twice or already listed is
// added once. The entries of the list itself are not converted.
QStringList AddedVideoFiles(const QStringList &list, const QStringList &chosen)
{
    QStringList result = list;
    for (const QString &file : chosen) {
        const QString stored = StoredVideoFilePath(file);
        if (!stored.trimmed().isEmpty() && !result.contains(stored))
            result.append(stored);
    }
    return result;
}

// Matching ignores case and surrounding spaces. An empty name means the default, WPL, and any
// other unknown name gives nullopt.
std::optional<PlaylistFormat> PlaylistFormatFromName(const QString &name)
{
    const QString lower = name.trimmed().toLower();
    for (PlaylistFormat format :
         {PlaylistFormat::Wpl, PlaylistFormat::Xspf, PlaylistFormat::Pls, PlaylistFormat::Mpcpl, PlaylistFormat::Zpl}) {
        if (lower == PlaylistFormatName(format))
            return format;
    }
    if (lower.isEmpty())
        return PlaylistFormat::Wpl;
    return std::nullopt;
}

QString PlaylistFormatName(PlaylistFormat format)
{
    switch (format) {
    case PlaylistFormat::Wpl:
        return QStringLiteral("wpl");
    case PlaylistFormat::Xspf:
        return QStringLiteral("xspf");
    case PlaylistFormat::Pls:
        return QStringLiteral("pls");
    case PlaylistFormat::Mpcpl:
        return QStringLiteral("mpcpl");
    case PlaylistFormat::Zpl:
        return QStringLiteral("zpl");
    }
    return QString();
}

// For example, (2, 1, 0, 57) gives "2.1 build 57" and (2, 1, 3, 57) gives "2.1.3 build 57".
QString PlaylistVersionText(int major, int minor, int release, int build)
{
    QString text = QString::number(major) + QLatin1Char('.') + QString::number(minor);
    if (release != 0)
        text += QLatin1Char('.') + QString::number(release);
    return text + QStringLiteral(" build ") + QString::number(build);
}

QString ProgramPlaylistVersionText()
{
    return PlaylistVersionText(REELNEST_VERSION_MAJOR, REELNEST_VERSION_MINOR, REELNEST_VERSION_RELEASE,
                               REELNEST_BUILD_NUMBER);
}

// Every entry gets the movie's title, because the entries are the parts of one movie. The XML
// formats escape all text, and the line formats flatten each value onto one line.
QStringList PlaylistLines(PlaylistFormat format, const QString &title, const QStringList &files,
                          const QString &versionText)
{
    QStringList lines;
    const QString n = QString::number(files.size());
    switch (format) {
    case PlaylistFormat::Wpl:
        lines << QStringLiteral("<?wpl version=\"1.0\"?>") << QStringLiteral("<smil>") << QStringLiteral("   <head>")
              << QStringLiteral("      <meta name=\"Generator\" content=\"Reelnest - %1\"/>").arg(xml(versionText))
              << QStringLiteral("      <meta name=\"ItemCount\" content=\"%1\"/>").arg(n)
              << QStringLiteral("      <author/>") << QStringLiteral("      <title>%1</title>").arg(xml(title))
              << QStringLiteral("   </head>") << QStringLiteral("   <body>") << QStringLiteral("      <seq>");
        for (const QString &file : files)
            lines << QStringLiteral("         <media src=\"%1\"/>").arg(xml(file));
        lines << QStringLiteral("      </seq>") << QStringLiteral("   </body>") << QStringLiteral("</smil>");
        break;
    case PlaylistFormat::Xspf:
        lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")
              << QStringLiteral("<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\">")
              << QStringLiteral("   <trackList>");
        // XSPF wants a location as a URL, so each path becomes a file address before it is
        // escaped.
        for (const QString &file : files) {
            lines << QStringLiteral("      <track>") << QStringLiteral("         <title>%1</title>").arg(xml(title))
                  << QStringLiteral("         <location>%1</location>").arg(xml(fileAddress(file)))
                  << QStringLiteral("      </track>");
        }
        lines << QStringLiteral("   </trackList>") << QStringLiteral("</playlist>");
        break;
    case PlaylistFormat::Pls:
        lines << QStringLiteral("[playlist]") << QStringLiteral("NumberOfEntries=") + n;
        // PLS numbers its entries from 1, and the count written in NumberOfEntries has to match
        // the number of File lines.
        for (int k = 1; k <= files.size(); ++k) {
            lines << QStringLiteral("File%1=%2").arg(k).arg(oneLine(files.at(k - 1)))
                  << QStringLiteral("Title%1=%2").arg(k).arg(oneLine(title));
        }
        lines << QStringLiteral("Version=2");
        break;
    case PlaylistFormat::Mpcpl:
        lines << QStringLiteral("MPCPLAYLIST") << QString();
        // Each MPC entry takes two lines with the same number: its type, then its file name.
        for (int k = 1; k <= files.size(); ++k)
            lines << QStringLiteral("%1,type,0").arg(k)
                  << QStringLiteral("%1,filename,%2").arg(k).arg(oneLine(files.at(k - 1)));
        break;
    case PlaylistFormat::Zpl:
        for (const QString &file : files)
            lines << QStringLiteral("NM=") + oneLine(file) << QStringLiteral("TT=") + oneLine(title)
                  << QStringLiteral("BR!");
        break;
    }
    return lines;
}

QByteArray EncodePlaylist(PlaylistFormat format, const QStringList &lines, bool unicode)
{
    // Every line ends in CR LF, including the last one.
    const QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    const bool xmlFormat = format == PlaylistFormat::Wpl || format == PlaylistFormat::Xspf;
    // With Unicode on, every format gets UTF-8 with a byte order mark. Without it, the XML formats
    // still get UTF-8, since their XML declarations or defaults say so, and the line formats get
    // the system's local encoding.
    if (unicode)
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    if (xmlFormat)
        return text.toUtf8();
    QStringEncoder encoder(QStringConverter::System);
    return encoder.encode(text);
}

// The name is fixed for each format, so each play overwrites the previous playlist of that format.
QString PlaylistFileName(PlaylistFormat format)
{
    return QDir(GetTempFolder()).filePath(QStringLiteral("rnz_internal.") + PlaylistFormatName(format));
}

// Without a connection, after a database error or without files, the plan comes back as it was
// constructed, with no file to open.
PlayPlan PreparePlay(FbConnection &db, double movieId)
{
    PlayPlan plan;
    FbConnection *connection = UsableConnection(db);
    if (!connection)
        return plan;
    QString title;
    QStringList files;
    try {
        title =
            FbQuery::scalar(*connection, QStringLiteral("select TITLE from MOVIE where MOVIE_ID = ") + SqlKey(movieId))
                .toString();
        FbQuery q(*connection);
        // Rows are written in play order; asking for it keeps that order whatever the engine does.
        q.setSql(QStringLiteral("select FILEPATH from MOVIEFILES where MOVIE_ID = ") + SqlKey(movieId) +
                 QStringLiteral(" order by LISTINDEX"));
        q.open();
        while (q.next())
            files << q.value(0).toString().trimmed();
    } catch (const FbError &) {
        return plan;
    }
    if (files.isEmpty())
        return plan;
    // A single file is opened directly unless the options ask for a playlist every time.
    if (!ReadOptionBool(Option::AlwaysPlayUsingPlaylistFile) && files.size() == 1) {
        plan.kind = PlayPlan::OpenFile;
        plan.fileToOpen = files.constFirst();
        return plan;
    }
    // An unknown format name stops playing here, with no message from this function.
    const std::optional<PlaylistFormat> format = PlaylistFormatFromName(ReadOptionString(Option::PlaylistFormat));
    if (!format) {
        plan.kind = PlayPlan::UnknownFormat;
        return plan;
    }
    plan.fileToOpen = PlaylistFileName(*format);
    // A playlist that could not be written whole is not played: the file under its name would be
    // the last movie's or a truncated one.
    const bool written =
        WriteWholeFile(plan.fileToOpen,
                       EncodePlaylist(*format, PlaylistLines(*format, title, files, ProgramPlaylistVersionText()),
                                      ReadOptionBool(Option::UnicodePlaylists)),
                       &plan.error);
    plan.kind = written ? PlayPlan::OpenPlaylist : PlayPlan::PlaylistNotWritten;
    return plan;
}

// Only WATCHED and LASTWATCHEDDATE are written; the other columns of the movie are left as they
// are.
void MarkWatchedOnPlay(FbConnection &db, double movieId, const QDate &today)
{
    if (!ReadOptionBool(Option::AutoUpdateLastWatchedOnPlay))
        return;
    FbConnection *connection = UsableConnection(db);
    if (!connection)
        return;
    // Kept at once, so that the views show it; on a failure playing goes on without the mark.
    CommitOrUndo(*connection, nullptr, [&](FbConnection &unit) {
        MovieRecord movie;
        movie.FMovie_ID = movieId;
        movie.FWatched = 1;
        movie.FLastWatchedDate = today;
        MovieStore(unit).updateColumns(movie, {QStringLiteral("WATCHED"), QStringLiteral("LASTWATCHEDDATE")});
        return true;
    });
}

// Returns true as soon as open has been called, whatever open returns. Only a play started from a
// view marks the movie watched.
bool PlayMovie(FbConnection &db, bool fromView, double movieId, const std::function<bool(const QUrl &)> &open)
{
    const PlayPlan plan = PreparePlay(db, movieId);
    if (plan.kind == PlayPlan::NoFiles) {
        userInterface().showMessage(MessageKind::Information, GetText(1601), MessageButtons::Ok);
        return false;
    }
    if (plan.kind == PlayPlan::UnknownFormat)
        return false;
    if (plan.kind == PlayPlan::PlaylistNotWritten) {
        userInterface().showMessage(MessageKind::Error, plan.error, MessageButtons::Ok);
        return false;
    }
    open(QUrl::fromLocalFile(plan.fileToOpen));
    if (fromView)
        MarkWatchedOnPlay(db, movieId);
    return true;
}

// For example, with the title "Alien", year "1979", codec "XviD" and part 1 of 2, the
// year-and-codec pattern gives "Alien (1979).XviD - part 1 of 2", and the title pattern gives
// "Alien - part 1 of 2".
QString RenamedBaseName(RenamePattern pattern, const RenameSource &source)
{
    const QString year = source.productionYear.trimmed();
    const QString codec = source.codecName.trimmed();
    QString name = source.title;
    if (pattern != RenamePattern::Title && !year.isEmpty())
        name += QStringLiteral(" (") + year + QLatin1Char(')');
    if (pattern == RenamePattern::TitleYearCodec && !codec.isEmpty())
        name += QLatin1Char('.') + codec;
    name += partMarker(source.part, source.parts);
    return name.trimmed();
}

// Control characters are refused on every system, while the reserved Windows characters are
// refused only where the file system ignores case.
bool IsUsableFileName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // A separator would move the file into another folder; "\" is one in the paths the collection
    // keeps from Windows.
    QString refused = QStringLiteral("/\\");
    if (FileSystemIgnoresCase())
        refused += QStringLiteral("<>:\"|?*");
    for (const QChar c : name) {
        if (c.unicode() < 32 || refused.contains(c))
            return false;
    }
    return true;
}

// Rows with an empty title or path are left out by the where clause. The result is sorted by movie
// and then by list index, and the part numbering below depends on that order.
QList<RenameSource> ReadRenameSources(FbConnection &db)
{
    QList<RenameSource> sources;
    FbConnection *connection = UsableConnection(db);
    if (!connection)
        return sources;
    try {
        FbQuery q(*connection);
        q.setSql(QStringLiteral("select MOVIEFILES.MOVIE_ID, MOVIEFILES.LISTINDEX, MOVIEFILES.FILEPATH, MOVIE.TITLE, "
                                "MOVIE.PRODUCTIONYEAR, MOVIE.FILE_CODECNAME from MOVIEFILES left outer join MOVIE on "
                                "(MOVIE.MOVIE_ID = MOVIEFILES.MOVIE_ID) where MOVIE.TITLE <> '' and "
                                "MOVIEFILES.FILEPATH <> '' order by MOVIEFILES.MOVIE_ID, MOVIEFILES.LISTINDEX"));
        q.open();
        while (q.next()) {
            RenameSource s;
            s.movieId = q.value(0).toDouble();
            s.listIndex = q.value(1).toInt();
            s.filePath = q.value(2).toString().trimmed();
            s.title = q.value(3).toString();
            s.productionYear = q.value(4).toString();
            s.codecName = q.value(5).toString();
            sources << s;
        }
    } catch (const FbError &) {
        // A database failure gives an empty list, not a partial one.
        return {};
    }
    // Each file of a movie with several gets its part number.
    for (qsizetype i = 0; i < sources.size();) {
        qsizetype j = i;
        while (j < sources.size() && sources.at(j).movieId == sources.at(i).movieId)
            ++j;
        for (qsizetype k = i; k < j; ++k) {
            sources[k].part = int(k - i + 1);
            sources[k].parts = int(j - i);
        }
        i = j;
    }
    return sources;
}

namespace {

// A move that has been made on disk, kept so that it can be undone when the unit of work is not
// kept.
struct Move
{
    QString from;
    QString to;
};

// The target for a file: folder + name + extension, numbered "(k)" when another file has it.
QString renameTarget(const QString &source, const QString &name, bool toLower, const QSet<QString> &taken)
{
    const QFileInfo info(source);
    // The folder is the path minus its file name, keeping the trailing separator as given.
    const QString folder = source.left(source.size() - info.fileName().size());
    const QString extension = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    // Only the name is lower-cased: where case matters, a lower-cased folder would be another one.
    const auto pathOf = [&](const QString &base) {
        const QString name = base + extension;
        return folder + (toLower ? name.toLower() : name);
    };
    // A path counts as taken when it exists on disk or when this run has already given it to
    // another file.
    const auto occupied = [&](const QString &path) {
        // The file itself, renamed only in letter case, is no other file.
        if (StoredVideoFilePath(path) == StoredVideoFilePath(source))
            return false;
        return QFileInfo::exists(path) || taken.contains(StoredVideoFilePath(path));
    };
    QString target = pathOf(name);
    // The first clash tries "name(0)", then "name(1)", and so on. For example, when "Alien
    // (1979).avi" is taken, the next try is "Alien (1979)(0).avi".
    for (int k = 0; occupied(target); ++k)
        target = pathOf(name + QStringLiteral("(%1)").arg(k));
    return target;
}

} // namespace

// Sources are handled in order inside one unit of work. Each file is moved on disk at once and its
// row is updated in the unit, and every source gets one result. After each source that finishes,
// progress receives the count done so far, and returning false stops the run while keeping the
// work already done.
QList<RenameResult> RenameVideoFiles(FbConnection &db, const QList<RenameSource> &sources, RenamePattern pattern,
                                     bool toLower, const std::function<bool(int done)> &progress)
{
    QList<RenameResult> results;
    QList<Move> moves;
    QSet<QString> taken;
    QString error;
    const bool kept = CommitOrUndo(db, &error, [&](FbConnection &connection) {
        int done = 0;
        for (const RenameSource &source : sources) {
            RenameResult result;
            result.from = source.filePath;
            const QString name = RenamedBaseName(pattern, source);
            if (!IsUsableFileName(name)) {
                result.status = RenameResult::Skipped;
                result.reason = QStringLiteral("the name \"%1\" is not a valid file name").arg(name);
            } else if (!QFileInfo(source.filePath).isFile()) {
                result.status = RenameResult::Skipped;
                result.reason = QStringLiteral("the file does not exist");
            } else if (const QString refusal = OutputFileRefusal(source.filePath); !refusal.isEmpty()) {
                // Moved away, a collection would be lost to whoever opens it by its name.
                result.status = RenameResult::Skipped;
                result.reason = refusal;
            } else {
                const QString target = renameTarget(source.filePath, name, toLower, taken);
                result.to = target;
                // An exact match means the file already has its name. A target that differs only
                // in letter case is still a rename.
                if (target == source.filePath) {
                    result.status = RenameResult::Unchanged;
                } else if (!QFile::rename(source.filePath, target)) {
                    result.status = RenameResult::Skipped;
                    result.reason = QStringLiteral("the file could not be moved");
                } else {
                    try {
                        UpdateDetailRows(connection, DetailList::Files,
                                         {{QStringLiteral("MOVIE_ID"), source.movieId},
                                          {QStringLiteral("LISTINDEX"), source.listIndex}},
                                         {{QStringLiteral("FILEPATH"), StoredVideoFilePath(target)}});
                    } catch (const FbError &failure) {
                        // The file goes back to the path the database still names, and the run ends;
                        // the files renamed before it are kept.
                        QFile::rename(target, source.filePath);
                        result.status = RenameResult::Skipped;
                        result.reason = failure.message();
                        results << result;
                        // Returning true keeps the unit, so the rows of the files renamed before
                        // this one are committed.
                        return true;
                    }
                    moves << Move{source.filePath, target};
                    // Remembering the target stops a later source in this run from choosing the
                    // same name.
                    taken.insert(StoredVideoFilePath(target));
                    result.status = RenameResult::Renamed;
                }
            }
            results << result;
            ++done;
            if (progress && !progress(done))
                break;
        }
        return true;
    });
    // When the unit fails to commit, the rows still name the old paths. Files are moved back
    // newest first so that no move lands on a name an earlier one still holds.
    if (!kept) {
        // Disk and database stay in step: what the database does not name moves back.
        for (auto it = moves.crbegin(); it != moves.crend(); ++it)
            QFile::rename(it->to, it->from);
        for (RenameResult &result : results) {
            if (result.status == RenameResult::Renamed) {
                result.status = RenameResult::Skipped;
                result.reason = error;
            }
        }
    }
    return results;
}
