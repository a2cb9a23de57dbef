// Measures the folder scan of the import up to the staged rows: a generated tree of 20,000 files
// in 2,000 folders (4 video files by extension among 6 other files in each), without MediaInfo,
// into an empty collection; then the technical data read by MediaInfo from 200 small real video
// files (uncompressed AVIs written here), per file. Three runs of the scan; the best counts.
//
//   bench-import                 2,000 folders
//   bench-import --folders N     another number

#include "SyntheticCollection.h"

#include "core/GlobalFunctions.h"
#include "core/MediaInfo.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "import/ImportStaging.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QtEndian>

#include <algorithm>
#include <cstdio>

namespace {

void writeFile(const QString &path, const QByteArray &bytes = QByteArray())
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

QByteArray littleEndian(quint32 value, int size)
{
    QByteArray bytes(4, 0);
    qToLittleEndian(value, bytes.data());
    return bytes.left(size);
}

// A one-frame uncompressed AVI of 64 x 48 pixels at 25 frames a second.
QByteArray tinyAvi()
{
    const auto u32 = [](quint32 v) { return littleEndian(v, 4); };
    const auto u16 = [](quint32 v) { return littleEndian(v, 2); };
    const auto chunk = [&](const char *id, const QByteArray &data) {
        return QByteArray(id, 4) + u32(data.size()) + data;
    };
    const auto list = [&](const char *type, const QByteArray &data) {
        return QByteArray("LIST") + u32(data.size() + 4) + QByteArray(type, 4) + data;
    };
    const int frameSize = 64 * 48 * 3;
    const QByteArray avih = u32(40000) + u32(frameSize * 25) + u32(0) + u32(0x10) + u32(1) + u32(0) + u32(1) +
                            u32(frameSize) + u32(64) + u32(48) + QByteArray(16, 0);
    const QByteArray strh = QByteArray("vidsDIB ") + u32(0) + u32(0) + u32(0) + u32(1) + u32(25) + u32(0) + u32(1) +
                            u32(frameSize) + u32(0xFFFFFFFF) + u32(0) + u16(0) + u16(0) + u16(64) + u16(48);
    const QByteArray strf =
        u32(40) + u32(64) + u32(48) + u16(1) + u16(24) + u32(0) + u32(frameSize) + QByteArray(16, 0);
    const QByteArray body =
        QByteArray("AVI ") +
        list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf))) +
        list("movi", chunk("00db", QByteArray(frameSize, char(0x80)))) +
        chunk("idx1", QByteArray("00db") + u32(0x10) + u32(4) + u32(frameSize));
    return QByteArray("RIFF") + u32(body.size()) + body;
}

void makeTree(const QString &root, int folders)
{
    const char *videos[] = {"movie.avi", "movie.cd2.mkv", "extra.mp4", "trailer.WMV"};
    const char *others[] = {"movie.nfo", "cover.jpg", "movie.srt", "readme.txt", "sample.avi.part", "thumbs.db"};
    for (int f = 0; f < folders; ++f) {
        const QString folder = root + QStringLiteral("/group%1/Movie_%2").arg(f / 100).arg(f);
        QDir().mkpath(folder);
        for (const char *name : videos)
            writeFile(folder + QLatin1Char('/') + QLatin1String(name));
        for (const char *name : others)
            writeFile(folder + QLatin1Char('/') + QLatin1String(name));
    }
}

} // namespace

int main(int argc, char **argv)
{
    const QString work = PrepareBenchmarkEnvironment();
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString foldersText = CommandLineValue(args, QStringLiteral("--folders"));
    const int folders = foldersText.isEmpty() ? 2000 : foldersText.toInt();
    LoadLanguageTexts();
    ForceDataFolders();

    TDM1 dm;
    if (!dm.CreateRNZDB(work + QStringLiteral("/import.fdb"), false, true, false)) {
        std::fprintf(stderr, "The collection could not be made.\n");
        return 1;
    }
    FbConnection &db = dm.MainConnection;
    const QString tree = work + QStringLiteral("/tree");
    makeTree(tree, folders);
    const int files = folders * 10;

    double best = 1e9;
    int staged = 0;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        const FolderScan scan = ScanVideoFiles(tree, VideoFileTypes(db), KnownMovieFiles(db));
        ScanStagingOptions options;
        options.grouped = true;
        const StagingResult result = StageFoundFiles(db, scan.found, options, nullptr);
        best = std::min(best, timer.elapsed() / 1000.0);
        staged = result.staged;
    }
    std::printf("scan of %d files in %d folders, %d video files staged: %.2f s, %.0f files/s (best of 3)\n", files,
                folders, staged, best, files / best);

    MediaInfoReader reader;
    if (!reader.isAvailable()) {
        std::printf("MediaInfo: not available (%s)\n", qPrintable(reader.loadError()));
        return 0;
    }
    const QString videos = work + QStringLiteral("/videos");
    QDir().mkpath(videos);
    const QByteArray avi = tinyAvi();
    for (int i = 0; i < 200; ++i)
        writeFile(videos + QStringLiteral("/film_%1.avi").arg(i, 3, 10, QLatin1Char('0')), avi);
    const FolderScan scan = ScanVideoFiles(videos, {QStringLiteral("avi")}, {});
    QElapsedTimer timer;
    timer.start();
    const StagingResult result = StageFoundFiles(db, scan.found, {}, &reader);
    const double seconds = timer.elapsed() / 1000.0;
    std::printf("MediaInfo on %d small AVI files: %.2f s, %.2f ms per file (%d without data)\n", result.staged, seconds,
                seconds * 1000 / std::max(1, result.staged), int(result.unread.size()));
    return 0;
}
