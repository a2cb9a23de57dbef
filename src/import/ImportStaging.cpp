#include "import/ImportStaging.h"

#include "core/FileNames.h"

#include "core/GlobalFunctions.h"
#include "core/LongOperation.h"
#include "core/MediaInfo.h"
#include "core/TextNumbers.h"
#include "database/FbConnection.h"
#include "database/FbError.h"
#include "database/FbQuery.h"
#include "database/RecordHelpers.h"
#include "database/UnitOfWork.h"
#include "database/records/LookupStore.h"
#include "import/NfoImport.h"
#include "online/IMDBDatabaseDatamodule.h"
#include "reports/VideoFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cmath>
#include <dirent.h>
#include <exception>
#include <sys/stat.h>

namespace {

constexpr int kTitleLength = 150;
constexpr int kPathLength = 500;
// An ".nfo" names its title near the top; a huge one (a mislabelled video, a dump) is read no
// further than this.
constexpr qint64 kNfoReadLimit = 1024 * 1024;

QString textOf(const QByteArray &bytes, QString *error)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") || bytes.startsWith("\xEF\xBB\xBF")) {
        const auto encoding = QStringConverter::encodingForData(bytes);
        QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
        return decoder.decode(bytes);
    }
    // Text files hold no NUL bytes; one near the start means a picture, a program, an archive...
    if (bytes.left(8192).contains('\0')) {
        *error = QStringLiteral("The file holds binary data, not a list of titles.");
        return QString();
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

QString withoutQuotes(QString text)
{
    return text.remove(QLatin1Char('"'));
}

QString nativeKey(const QString &path)
{
    return QDir::toNativeSeparators(path).toLower();
}

// "c:\x" without its drive letter: ":\x" is never stored, "\x" is.
QString withoutDriveLetter(const QString &key)
{
    if (key.size() > 2 && key.at(1) == QLatin1Char(':') && key.at(0).isLetter())
        return key.mid(2);
    return QString();
}

// The rows of imports that ended without finishing: those of this attachment (or of an older
// program) and of attachments that are gone. Attachment numbers only grow and are never given
// again, so a number below the highest listed that is not listed is gone; one above it may have
// come after the engine's list of attachments was read, and counts as running.
QString rowsOfEndedImports()
{
    return StagedRowsOfThisImport() +
           QStringLiteral(" or (IMPORT_OWNER < (select max(MON$ATTACHMENT_ID) from MON$ATTACHMENTS) and "
                          "IMPORT_OWNER not in (select MON$ATTACHMENT_ID from MON$ATTACHMENTS))");
}

// Empties the working table of every row no other running import holds, in committed steps of a
// thousand rows: a table a killed run left a million rows in is not emptied in one transaction.
// Two clients emptying the same rows at once take turns.
void emptyStagingTable(FbConnection &db)
{
    int removed = 0;
    do {
        RunImportUnit(db, [&removed](FbConnection &connection) {
            RunInAttempts(connection, [&connection, &removed] {
                FbQuery remove(connection);
                remove.setSql(QStringLiteral("delete from IMPORT_MOVIE where %1 rows 1000").arg(rowsOfEndedImports()));
                remove.exec();
                removed = remove.rowsAffected();
            });
        });
    } while (removed > 0);
}

// The first of count keys for this run's rows (its line or file positions are added to it). They
// come from a generator, which never gives two clients the same one, uncommitted rows or not. A
// client alone with an empty table starts it again at 0, so that the keys are the positions.
int reserveStagingKeys(FbConnection &db, int count)
{
    int first = 0;
    // The attempts run inside the unit: an attempt is a savepoint, which a commit would end.
    RunImportUnit(db, [&first, count](FbConnection &connection) {
        RunInAttempts(connection, [&connection, &first, count] {
            WaitForStoringLock(connection);
            const bool alone =
                FbQuery::scalar(connection,
                                QStringLiteral("select count(*) from MON$ATTACHMENTS where MON$SYSTEM_FLAG = 0 and "
                                               "MON$ATTACHMENT_ID <> current_connection"))
                        .toInt() == 0 &&
                FbQuery::scalar(connection, QStringLiteral("select count(*) from IMPORT_MOVIE")).toInt() == 0;
            if (alone)
                FbQuery::scalar(connection,
                                QStringLiteral("select gen_id(GEN_IMPORT_MOVIE_ID, -gen_id(GEN_IMPORT_MOVIE_ID, 0)) "
                                               "from RDB$DATABASE"));
            first =
                FbQuery::scalar(connection,
                                QStringLiteral("select gen_id(GEN_IMPORT_MOVIE_ID, %1) from RDB$DATABASE").arg(count))
                    .toInt() -
                count;
        });
    });
    return first;
}

// Stages count items as one unit: stageAt inserts the row of the item at a position (keeping its
// statement in *sql, for the debug file) or nothing. A stop keeps the rows staged so far, as every
// long loop keeps what it finished; a failed insert takes back every row of the run, so that the
// review never shows a list cut off at some row.
void stageInOneUnit(FbConnection &db, LongOperation &operation, int count, StagingResult *result,
                    const std::function<void(FbConnection &connection, int position, QString *sql)> &stageAt)
{
    QString sql;
    try {
        RunImportUnit(db, [&](FbConnection &connection) {
            for (int i = 0; i < count; ++i) {
                if (!operation.step()) {
                    result->stopped = true;
                    return;
                }
                stageAt(connection, i, &sql);
            }
        });
    } catch (const FbError &e) {
        result->staged = 0;
        result->unread.clear();
        WriteDebugStatement(db, QStringLiteral("debug_sql.txt"), sql);
        result->error = e.message();
    }
}

// A number of the technical data as the column takes it: empty or no number gives 0, a fraction
// (a frame rate of 23.976) is rounded.
QString wholeNumber(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) > 2147483647.0)
        return QStringLiteral("0");
    return QString::number(qint64(std::llround(value)));
}

QString technicalValues(const VideoFileData &data)
{
    const QString size =
        !data.width.isEmpty() && !data.height.isEmpty() ? data.width + QLatin1Char('x') + data.height : QString();
    return QStringList{QuotedStr(FirstCharacters(data.codecName, 20)),
                       QuotedStr(FirstCharacters(data.format, 25)),
                       QuotedStr(FirstCharacters(size, 11)),
                       wholeNumber(data.bitRate),
                       wholeNumber(data.maxBitRate),
                       wholeNumber(data.frameRate),
                       QuotedStr(FirstCharacters(data.standard, 15)),
                       wholeNumber(data.resolution)}
        .join(QStringLiteral(", "));
}

QString tagTitle(const MediaInfoReader &reader)
{
    for (const QString &tag : {QStringLiteral("Movie"), QStringLiteral("Title")}) {
        const QString title = reader.generalParameter(tag);
        if (!title.isEmpty())
            return title;
    }
    return reader.videoParameter(QStringLiteral("Title"));
}

int digitsAfter(const QString &line, qsizetype from, int *count)
{
    qsizetype end = from;
    while (end < line.size() && line.at(end).isDigit() && line.at(end).unicode() < 128)
        ++end;
    *count = int(end - from);
    if (*count == 0 || *count > 9)
        return 0;
    return line.mid(from, end - from).toInt();
}

qsizetype titleAddressDigits(const QString &line)
{
    static const QRegularExpression address(QStringLiteral("imdb\\.[a-z.]+/title/tt"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = address.match(line);
    return match.hasMatch() ? match.capturedEnd() : -1;
}

// Calls lineFound for each line of the first part of a file.
template <typename Function> void forEachNfoLine(const QString &path, Function lineFound)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.read(kNfoReadLimit);
    QString ignored;
    const QString text = textOf(bytes, &ignored);
    for (const QString &line : text.split(QLatin1Char('\n')))
        lineFound(line);
}

// An entry of a folder whose name this system's encoding cannot read, with the bytes it cannot read
// written as "\\xNN". Qt leaves such entries out of its listings, since a path made of the decoded
// name would name no file: the user is told of them instead.
struct UndecodableEntry
{
    QString shownName;
    bool folder = false;
};

QList<UndecodableEntry> undecodableEntries(const QString &folder)
{
    QList<UndecodableEntry> entries;
    DIR *dir = opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return entries;
    while (const dirent *entry = readdir(dir)) {
        const QByteArray raw(entry->d_name);
        QStringDecoder decoder(QStringConverter::System, QStringConverter::Flag::Stateless);
        // The decoder works when its text is made: only then does it know of an error.
        const QString decoded = decoder.decode(raw);
        if (!decoder.hasError())
            continue;
        UndecodableEntry found;
        for (const char byte : raw) {
            found.shownName += uchar(byte) < 0x80 ? QString(QLatin1Char(byte))
                                                  : QStringLiteral("\\x") + QString::number(uchar(byte), 16).toUpper();
        }
        struct stat info;
        found.folder = fstatat(dirfd(dir), entry->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
        entries << found;
    }
    closedir(dir);
    return entries;
}

class FolderWalker
{
public:
    FolderWalker(const QStringList &extensions, const QSet<QString> &known, const std::function<void(int)> &progress,
                 LongOperation &operation)
        : m_extensions(extensions)
        , m_known(known)
        , m_progress(progress)
        , m_operation(operation)
    {}

    FolderScan scan;

    void walk(const QString &folder)
    {
        if (scan.stopped)
            return;
        QDir dir(folder);
        if (!dir.exists()) {
            scan.skipped << folder + QStringLiteral(": the folder is gone");
            return;
        }
        if (!dir.isReadable()) {
            scan.skipped << folder + QStringLiteral(": the folder cannot be read");
            return;
        }
        for (const UndecodableEntry &entry : undecodableEntries(folder)) {
            if (entry.folder || IsVideoFileName(entry.shownName, m_extensions))
                scan.skipped << QDir(folder).filePath(entry.shownName) +
                                    QStringLiteral(": the name is not in the system's encoding");
        }
        const QDir::Filters hidden = QDir::Hidden | QDir::System;
        for (const QFileInfo &file : dir.entryInfoList(QDir::Files | hidden, QDir::Name)) {
            if (!m_operation.step()) {
                scan.stopped = true;
                return;
            }
            takeFile(file);
        }
        for (const QFileInfo &sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | hidden, QDir::Name)) {
            const QString real = sub.canonicalFilePath();
            if (real.isEmpty()) {
                // A link to nothing is no folder; a folder without a real path has vanished.
                if (!sub.isSymLink())
                    scan.skipped << sub.filePath() + QStringLiteral(": the folder is gone");
                continue;
            }
            if (m_visited.contains(real)) {
                scan.skipped << sub.filePath() + QStringLiteral(": leads back into folders already scanned");
                continue;
            }
            m_visited.insert(real);
            walk(sub.filePath());
        }
    }

    void start(const QString &root)
    {
        m_visited.insert(QFileInfo(root).canonicalFilePath());
        walk(root);
    }

private:
    void takeFile(const QFileInfo &file)
    {
        const QString name = file.fileName();
        if (!IsVideoFileName(name, m_extensions))
            return;
        const QString path = QDir::toNativeSeparators(file.absoluteFilePath());
        if (IsKnownFile(path, m_known))
            return;
        scan.found << path;
        if (m_progress)
            m_progress(int(scan.found.size()));
    }

    const QStringList &m_extensions;
    const QSet<QString> &m_known;
    const std::function<void(int)> &m_progress;
    LongOperation &m_operation;
    QSet<QString> m_visited;
};

QString folderOf(const QString &path)
{
    return QFileInfo(QDir::fromNativeSeparators(path)).absolutePath();
}

// What a file's ".nfo" gives the staged row.
struct StagedNfo
{
    bool described = false;
    int imdbNumber = 0;
    QString tmdbId;
    QString title;
};

// A description gives the row its title and numbers; an address in a plain-text file its IMDb
// number, as it always has; an unreadable one nothing, and the user is told of it.
StagedNfo stagedNfo(const QString &videoFile, QStringList *skipped)
{
    StagedNfo staged;
    const QString nfo = NfoFileOf(videoFile);
    if (nfo.isEmpty())
        return staged;
    const NfoReadResult read = ReadNfoFile(nfo);
    switch (read.status) {
    case NfoStatus::Described:
        staged.described = true;
        staged.imdbNumber = read.imdbNumber;
        staged.tmdbId = StoredTmdbId(read.movie);
        staged.title = read.movie.kind == NfoKind::Movie ? read.movie.title : QString();
        break;
    case NfoStatus::LinkOnly:
        staged.imdbNumber = NfoImdbNumber(videoFile);
        break;
    case NfoStatus::Unreadable:
        *skipped << GetTextWithArg(Txt::NfoNotRead, QDir::toNativeSeparators(nfo)) + QStringLiteral(" (") + read.error +
                        QLatin1Char(')');
        break;
    }
    return staged;
}

QString tmdbValue(const QString &tmdbId)
{
    return tmdbId.isEmpty() ? QStringLiteral("NULL") : QuotedStr(FirstCharacters(tmdbId, 20));
}

} // namespace

FieldSeparator SeparatorOf(const QString &firstLine)
{
    if (firstLine.contains(QLatin1Char('\t')))
        return FieldSeparator::Tab;
    if (firstLine.contains(QLatin1Char(';')))
        return FieldSeparator::Semicolon;
    return FieldSeparator::None;
}

QStringList FieldChoices(const QString &firstLine)
{
    const FieldSeparator separator = SeparatorOf(firstLine);
    if (separator == FieldSeparator::None)
        return {};
    QString line = withoutQuotes(firstLine);
    line.replace(QLatin1Char(' '), QLatin1Char('_'));
    return line.split(separator == FieldSeparator::Tab ? QLatin1Char('\t') : QLatin1Char(';'));
}

bool ReadTitleLines(const QString &path, QStringList *lines, QString *error)
{
    lines->clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    error->clear();
    QString text = textOf(bytes, error);
    if (!error->isEmpty())
        return false;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    *lines = text.split(QLatin1Char('\n'));
    // The line break that ends the last line starts no line of its own.
    if (!lines->isEmpty() && lines->last().isEmpty())
        lines->removeLast();
    return true;
}

QString TitleOfLine(const QString &line, int field)
{
    const QString text = withoutQuotes(line);
    if (field < 0)
        return text;
    const QStringList fields = text.split(text.contains(QLatin1Char('\t')) ? QLatin1Char('\t') : QLatin1Char(';'));
    return fields.value(field);
}

StagingResult StageTitleLines(FbConnection &db, const QStringList &lines, int field, const StagingProgress &progress)
{
    StagingResult result;
    LongOperation operation(SameAttachment(db));
    try {
        emptyStagingTable(db);
        const int first = reserveStagingKeys(db, int(lines.size()));
        stageInOneUnit(db, operation, int(lines.size()), &result, [&](FbConnection &connection, int i, QString *sql) {
            const QString title = FirstCharacters(TitleOfLine(lines.at(i), field), kTitleLength).trimmed();
            if (title.isEmpty())
                return;
            *sql = QStringLiteral("insert into IMPORT_MOVIE (IMPORT_MOVIE_ID, PARENT_ID, TITLE, "
                                  "IMPORT_OWNER) values (%1, %1, %2, current_connection)")
                       .arg(first + i)
                       .arg(QuotedStr(title));
            FbQuery::execute(connection, *sql);
            ++result.staged;
            if (progress)
                progress(i, int(lines.size()), title);
        });
    } catch (const FbError &e) {
        result.error = e.message();
    }
    return result;
}

QString NormalisedExtension(const QString &input)
{
    QString text = input;
    if (text.startsWith(QLatin1Char('.')))
        text.remove(0, 1);
    return FirstCharacters(text, 6).trimmed().toLower();
}

QStringList VideoFileTypes(FbConnection &db)
{
    return FbQuery::names(db, QStringLiteral("select NAME from FILETYPES order by NAME"));
}

QString AddVideoFileType(FbConnection &db, const QString &input)
{
    const QString name = NormalisedExtension(input);
    if (name.isEmpty() || VideoFileTypes(db).contains(name, Qt::CaseInsensitive))
        return QString();
    RunImportUnit(db, [&name](FbConnection &connection) { InsertLookup(connection, Lookup::FileType, name); });
    return name;
}

void RemoveVideoFileType(FbConnection &db, const QString &name)
{
    RunImportUnit(db, [&name](FbConnection &connection) {
        if (const int key = FindLookup(connection, Lookup::FileType, name); key >= 0)
            DeleteLookup(connection, Lookup::FileType, key);
    });
}

QString FileKey(const QString &path)
{
    return nativeKey(path);
}

QSet<QString> KnownMovieFiles(FbConnection &db)
{
    QSet<QString> known;
    FbQuery query(db);
    query.setSql(QStringLiteral("select distinct lower(FILEPATH) from MOVIEFILES where FILEPATH <> ''"));
    query.open();
    while (query.next())
        known.insert(nativeKey(query.value(0).toString()));
    return known;
}

bool IsKnownFile(const QString &path, const QSet<QString> &known)
{
    const QString key = nativeKey(path);
    if (known.contains(key))
        return true;
    const QString bare = withoutDriveLetter(key);
    return !bare.isEmpty() && known.contains(bare);
}

bool IsVideoFileName(const QString &fileName, const QStringList &extensions)
{
    const QString name = fileName.toLower();
    for (const QString &extension : extensions) {
        const QString ending = QLatin1Char('.') + extension.toLower();
        if (!extension.isEmpty() && name.endsWith(ending))
            return true;
    }
    return false;
}

FolderScan ScanVideoFiles(const QString &root, const QStringList &extensions, const QSet<QString> &known,
                          const std::function<void(int)> &progress)
{
    LongOperation operation;
    FolderWalker walker(extensions, known, progress, operation);
    walker.start(root);
    return walker.scan;
}

QString TitleFromFileName(const QString &path, bool grouped)
{
    const QFileInfo file(QDir::fromNativeSeparators(path));
    const QString lower = QDir::fromNativeSeparators(path).toLower();
    if (grouped) {
        // The disc's own folders are named by the format, the folder above them by the movie.
        const bool dvd = lower.contains(QLatin1String(".vob")) && lower.contains(QLatin1String("video_ts/"));
        const bool bluray = lower.contains(QLatin1String("/bdmv/"));
        if (dvd || bluray) {
            const QStringList folders = file.absolutePath().split(QLatin1Char('/'), Qt::SkipEmptyParts);
            const QString discFolder = QLatin1String(dvd ? "video_ts" : "bdmv");
            for (qsizetype i = folders.size() - 1; i > 0; --i) {
                if (folders.at(i).compare(discFolder, Qt::CaseInsensitive) == 0)
                    return TitleWithYear(TitleAndYearOfName(folders.at(i - 1)));
            }
        }
        const QString folderName = file.absoluteDir().dirName();
        if (!folderName.isEmpty())
            return TitleWithYear(TitleAndYearOfName(folderName));
    }
    return TitleWithYear(TitleAndYearOfName(file.completeBaseName()));
}

int NfoLineImdbNumber(const QString &line)
{
    const qsizetype from = titleAddressDigits(line);
    if (from < 0)
        return 0;
    int count = 0;
    return digitsAfter(line, from, &count);
}

int NfoImdbNumber(const QString &videoFile)
{
    const QFileInfo file(QDir::fromNativeSeparators(videoFile));
    const QString nfo = file.absolutePath() + QLatin1Char('/') + file.completeBaseName() + QStringLiteral(".nfo");
    int number = 0;
    forEachNfoLine(nfo, [&number](const QString &line) {
        if (const int found = NfoLineImdbNumber(line))
            number = found;
    });
    return number;
}

int FolderNfoImdbNumber(const QString &folder, const QSet<QString> &known)
{
    QStringList nfoFiles;
    const QDir dir(folder);
    for (const QFileInfo &file : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (file.suffix().compare(QLatin1String("nfo"), Qt::CaseInsensitive) == 0 &&
            !IsKnownFile(file.absoluteFilePath(), known))
            nfoFiles << file.absoluteFilePath();
    }
    if (nfoFiles.size() != 1)
        return 0;
    int number = 0;
    forEachNfoLine(nfoFiles.first(), [&number](const QString &line) {
        const qsizetype from = titleAddressDigits(line);
        if (from < 0)
            return;
        int count = 0;
        const int found = digitsAfter(line, from, &count);
        if (count >= 7 && found > 0)
            number = found;
    });
    return number;
}

StagingResult StageFoundFiles(FbConnection &db, const QStringList &files, const ScanStagingOptions &options,
                              MediaInfoReader *reader, const StagingProgress &progress)
{
    StagingResult result;
    LongOperation operation(SameAttachment(db));
    const bool readTechnicalData = reader && reader->isAvailable();
    try {
        const QSet<QString> known = options.grouped ? KnownMovieFiles(db) : QSet<QString>();
        emptyStagingTable(db);
        const int first = reserveStagingKeys(db, int(files.size()));
        int head = -1;
        QString headFolder;
        stageInOneUnit(db, operation, int(files.size()), &result, [&](FbConnection &connection, int i, QString *sql) {
            const QString &path = files.at(i);
            const QString folder = folderOf(path);
            if (!options.grouped || head < 0 || folder != headFolder) {
                head = i;
                headFolder = folder;
            }
            VideoFileData data;
            // The library opens any file; one without a video stream gives no data.
            const bool opened = readTechnicalData && ReadVideoFileData(*reader, path, &data) && !data.isEmpty();
            QString title;
            if (opened && options.useTagForTitle && head == i && reader->open(path)) {
                title = tagTitle(*reader);
                reader->close();
            }
            if (title.isEmpty())
                title = TitleFromFileName(path, options.grouped);
            const StagedNfo nfo = stagedNfo(path, &result.skipped);
            int number = nfo.imdbNumber;
            if (number == 0 && !nfo.described && options.grouped)
                number = FolderNfoImdbNumber(folder, known);
            if (head == i && !nfo.title.isEmpty())
                title = nfo.title;
            else
                title = CapitalizeWords(title.trimmed());
            title = FirstCharacters(title.trimmed(), kTitleLength).trimmed();
            const QString storedPath = FirstCharacters(StoredVideoFilePath(path), kPathLength).trimmed();
            if (opened) {
                *sql = QStringLiteral("insert into IMPORT_MOVIE (IMPORT_MOVIE_ID, PARENT_ID, FILEPATH, TITLE, IMDBID, "
                                      "TMDBID, FILE_CODECNAME, FILE_FORMAT, FILE_VIDEOSIZE, FILE_BITRATE, "
                                      "FILE_MAXBITRATE, FILE_FRAMERATE, FILE_STANDARD, FILE_RESOLUTION, "
                                      "IMPORT_OWNER) values (%1, %2, %3, %4, %5, %6, %7, current_connection)")
                           .arg(first + i)
                           .arg(first + head)
                           .arg(QuotedStr(storedPath), QuotedStr(title))
                           .arg(number)
                           .arg(tmdbValue(nfo.tmdbId), technicalValues(data));
            } else {
                *sql = QStringLiteral("insert into IMPORT_MOVIE (IMPORT_MOVIE_ID, PARENT_ID, FILEPATH, TITLE, IMDBID, "
                                      "TMDBID, IMPORT_OWNER) values (%1, %2, %3, %4, %5, %6, current_connection)")
                           .arg(first + i)
                           .arg(first + head)
                           .arg(QuotedStr(storedPath), QuotedStr(title))
                           .arg(number)
                           .arg(tmdbValue(nfo.tmdbId));
            }
            if (nfo.described && head == i)
                result.described << storedPath;
            FbQuery::execute(connection, *sql);
            ++result.staged;
            if (readTechnicalData && !opened)
                result.unread << path;
            if (progress)
                progress(i, int(files.size()), path);
        });
    } catch (const FbError &e) {
        result.error = e.message();
    }
    return result;
}

void SetStagedTitle(FbConnection &db, int rowId, const QString &title)
{
    RunImportUnit(db, [rowId, &title](FbConnection &connection) {
        FbQuery::execute(connection, QStringLiteral("update IMPORT_MOVIE set TITLE = %1 where IMPORT_MOVIE_ID = %2")
                                         .arg(QuotedStr(FirstCharacters(title, kTitleLength).trimmed()))
                                         .arg(rowId));
    });
}

void RemoveStagedGroups(FbConnection &db, const QList<int> &parentIds)
{
    RunImportUnit(db, [&parentIds](FbConnection &connection) {
        for (const int parentId : parentIds)
            FbQuery::execute(connection, QStringLiteral("delete from IMPORT_MOVIE where PARENT_ID = %1").arg(parentId));
    });
}

QString StagedRowsOfThisImport()
{
    return QStringLiteral("(IMPORT_OWNER is null or IMPORT_OWNER = current_connection)");
}

QString ReviewQuerySql(bool grouped)
{
    return QStringLiteral("select * from IMPORT_MOVIE where %1%2 order by TITLE")
        .arg(StagedRowsOfThisImport(), grouped ? QStringLiteral(" and IMPORT_MOVIE_ID = PARENT_ID") : QString());
}

void WriteDebugStatement(FbConnection &db, const QString &fileName, const QString &sql)
{
    const QString database = db.databaseName();
    if (sql.isEmpty() || !FbConnection::isLocalDatabaseString(database))
        return;
    QFile file(QFileInfo(database).absolutePath() + QLatin1Char('/') + fileName);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(sql.toUtf8());
}

void RunImportUnit(FbConnection &db, const std::function<void(FbConnection &connection)> &work)
{
    std::exception_ptr failure;
    QString error;
    const bool kept = CommitOrUndo(db, &error, [&work, &failure](FbConnection &connection) {
        try {
            work(connection);
            return true;
        } catch (...) {
            failure = std::current_exception();
            return false;
        }
    });
    if (failure)
        std::rethrow_exception(failure);
    if (!kept)
        throw FbError(error);
}
