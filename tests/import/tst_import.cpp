#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/LongOperation.h"
#include "core/MediaInfo.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbConnection.h"
#include "database/FbQuery.h"
#include "database/RecordHelpers.h"
#include "import/ImportRun.h"
#include "import/ImportStaging.h"
#include "import/TitleCleaning.h"
#include "online/MovieDownloadLoop.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtEndian>

#include <unistd.h>

namespace {

void writeFile(const QString &path, const QByteArray &bytes = QByteArray())
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    file.write(bytes);
}

// A one-frame uncompressed AVI of 64 x 48 pixels at 25 frames a second: a real video file the
// MediaInfo library reads, made without any encoder.
QByteArray tinyAvi()
{
    const auto u32 = [](quint32 v) {
        QByteArray b(4, 0);
        qToLittleEndian(v, b.data());
        return b;
    };
    const auto u16 = [](quint16 v) {
        QByteArray b(2, 0);
        qToLittleEndian(v, b.data());
        return b;
    };
    const auto chunk = [&](const char *id, const QByteArray &data) {
        return QByteArray(id, 4) + u32(data.size()) + data;
    };
    const auto list = [&](const char *type, const QByteArray &data) {
        return QByteArray("LIST") + u32(data.size() + 4) + QByteArray(type, 4) + data;
    };
    const int width = 64;
    const int height = 48;
    const int frameSize = width * height * 3;
    const QByteArray avih = u32(40000) + u32(frameSize * 25) + u32(0) + u32(0x10) + u32(1) + u32(0) + u32(1) +
                            u32(frameSize) + u32(width) + u32(height) + QByteArray(16, 0);
    const QByteArray strh = QByteArray("vids") + QByteArray("DIB ") + u32(0) + u16(0) + u16(0) + u32(0) + u32(1) +
                            u32(25) + u32(0) + u32(1) + u32(frameSize) + u32(0xFFFFFFFF) + u32(0) + u16(0) + u16(0) +
                            u16(width) + u16(height);
    const QByteArray strf = u32(40) + u32(width) + u32(height) + u16(1) + u16(24) + u32(0) + u32(frameSize) + u32(0) +
                            u32(0) + u32(0) + u32(0);
    const QByteArray header =
        list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf)));
    const QByteArray movi = list("movi", chunk("00db", QByteArray(frameSize, char(0x80))));
    const QByteArray index = chunk("idx1", QByteArray("00db") + u32(0x10) + u32(4) + u32(frameSize));
    const QByteArray body = QByteArray("AVI ") + header + movi + index;
    return QByteArray("RIFF") + u32(body.size()) + body;
}

} // namespace

// Staging from lists and folders, title cleaning, the automatic match and the storing of staged
// rows, on a real collection; no network (the downloads are the test's).
class TestImport : public CollectionTest
{
    Q_OBJECT

    void exec(const QString &sql)
    {
        FbQuery::execute(db(), sql);
        db().commitRetaining();
    }

    // "id|parent|title|imdb" per staged row, by id.
    QStringList staged()
    {
        return SelectColumn(db(), QStringLiteral("select IMPORT_MOVIE_ID || '|' || PARENT_ID || '|' || TITLE || '|' || "
                                                 "coalesce(IMDBID, '') from IMPORT_MOVIE order by IMPORT_MOVIE_ID"));
    }

    StagingResult stageList(const QByteArray &bytes, int field = -1)
    {
        const QString path = TestHome() + QStringLiteral("/list.txt");
        writeFile(path, bytes);
        QStringList lines;
        QString error;
        if (!ReadTitleLines(path, &lines, &error))
            qFatal("%s", qPrintable(error));
        return StageTitleLines(db(), lines, field);
    }

    StagingResult scanAndStage(const QString &root, bool grouped, QStringList *skipped = nullptr)
    {
        const FolderScan scan = ScanVideoFiles(root, VideoFileTypes(db()), KnownMovieFiles(db()));
        if (skipped)
            *skipped = scan.skipped;
        ScanStagingOptions options;
        options.grouped = grouped;
        return StageFoundFiles(db(), scan.found, options, nullptr);
    }

private slots:
    void initTestCase() { QVERIFY(openCollection(QStringLiteral("import"))); }

    void cleanupTestCase() { closeCollection(); }

    void init()
    {
        for (const char *table : {"IMPORT_MOVIE", "MOVIEFILES", "TITLECLEANING", "MEDIA", "MEDIA_GFX", "MOVIE"})
            exec(QStringLiteral("delete from ") + QLatin1String(table));
    }

    // The first line decides the fields; every line, the first included, gives the chosen field;
    // blank lines and lines without the field stage nothing and the ids keep the line numbers.
    void textListsAreStaged_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("field");
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("Title;Year, first field")
            << QByteArray("Title;Year\nAlien;1979\nHeat\n\"The Thing\";1982\n") << 0 << QStringList{"Title", "Year"}
            << QStringList{"0|0|Title|", "1|1|Alien|", "2|2|Heat|", "3|3|The Thing|"};
        QTest::newRow("Title;Year, second field")
            << QByteArray("Title;Year\nAlien;1979\nHeat\n") << 1 << QStringList{"Title", "Year"}
            << QStringList{"0|0|Year|", "1|1|1979|"};
        QTest::newRow("tabs, blanks kept inside a field")
            << QByteArray("Movie Title\tYear\nThe Thing\t1982\n") << 0 << QStringList{"Movie_Title", "Year"}
            << QStringList{"0|0|Movie Title|", "1|1|The Thing|"};
        QTest::newRow("plain lines with blank lines") << QByteArray("Alien\r\n\r\n   \r\nHeat\r\n\r\n") << -1
                                                      << QStringList() << QStringList{"0|0|Alien|", "3|3|Heat|"};
    }

    void textListsAreStaged()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, field);
        QFETCH(QStringList, choices);
        QFETCH(QStringList, rows);
        QCOMPARE(FieldChoices(QString::fromUtf8(file).section(QLatin1Char('\n'), 0, 0)), choices);
        QCOMPARE(stageList(file, field).staged, rows.size());
        QCOMPARE(staged(), rows);
    }

    // Other encodings are read; binary files and missing files are refused with a reason; a long
    // line and a long file are staged whole with titles cut to their column.
    void awkwardListFiles()
    {
        QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        QByteArray unicode = utf16(QStringLiteral("Amélie\nÇa\n"));
        stageList(unicode);
        QCOMPARE(staged(), (QStringList{"0|0|Amélie|", "1|1|Ça|"}));
        stageList(QByteArray("Am\xE9lie\n"));
        QCOMPARE(staged(), QStringList{"0|0|Amélie|"});

        QStringList lines;
        QString error;
        const QString binary = TestHome() + QStringLiteral("/picture.txt");
        writeFile(binary, QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
        QVERIFY(!ReadTitleLines(binary, &lines, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!ReadTitleLines(TestHome() + QStringLiteral("/missing.txt"), &lines, &error));

        QByteArray big = QByteArray(10000, 'x') + '\n';
        for (int i = 0; i < 100000; ++i)
            big += "Title " + QByteArray::number(i) + '\n';
        const StagingResult result = stageList(big);
        QCOMPARE(result.staged, 100001);
        QCOMPARE(SelectColumn(db(), QStringLiteral("select char_length(TITLE) from IMPORT_MOVIE where "
                                                   "IMPORT_MOVIE_ID = 0")),
                 QStringList{"150"});
    }

    void extensionsAndTitles_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow(".MKV") << ".MKV"
                              << "mkv";
        QTest::newRow("13 letters") << "abcdefghijklm"
                                    << "abcdef";
        QTest::newRow("dot only") << "."
                                  << "";
        QTest::newRow("cut, then trimmed") << "  ogm   x"
                                           << "ogm";
    }

    void extensionsAndTitles()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(NormalisedExtension(input), expected);
    }

    void titlesFromFileNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("grouped");
        QTest::addColumn<QString>("title");
        // The year a name gives stays in the staged title for the search to narrow by.
        QTest::newRow("separators and bracket part")
            << "/m/the_matrix-1999.[dvdrip].avi" << false << "The Matrix (1999)";
        QTest::newRow("year in parentheses") << "/m/heat (1995).mkv" << false << "Heat (1995)";
        QTest::newRow("parenthesis cut") << "/m/heat (director's cut).mkv" << false << "Heat";
        QTest::newRow("release name") << "/m/Ronin.1998.1080p.BluRay.x264-GRP.mkv" << false << "Ronin (1998)";
        QTest::newRow("grouped: release-named folder") << "/m/Alien.1979.DVDRip/cd1.avi" << true << "Alien (1979)";
        QTest::newRow("bracket at the start stays") << "/m/[x]alien.avi" << false << "[x]alien";
        QTest::newRow("grouped: the folder") << "/m/alien/cd1.avi" << true << "Alien";
        QTest::newRow("grouped: DVD folder") << "/m/heat/VIDEO_TS/VTS_01_1.VOB" << true << "Heat";
        QTest::newRow("grouped: Blu-ray folder") << "/m/ronin/BDMV/STREAM/00001.m2ts" << true << "Ronin";
    }

    void titlesFromFileNames()
    {
        QFETCH(QString, path);
        QFETCH(bool, grouped);
        QFETCH(QString, title);
        QCOMPARE(CapitalizeWords(TitleFromFileName(path, grouped)), title);
    }

    void nfoNumbers_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("number");
        QTest::newRow("address with slash") << "https://www.imdb.com/title/tt0133093/" << 133093;
        QTest::newRow("address at the end") << "see http://imdb.com/title/tt0133093" << 133093;
        QTest::newRow("eight digits") << "https://www.imdb.com/title/tt10000009/?ref_=x" << 10000009;
        QTest::newRow("no title address") << "https://www.imdb.com/name/nm0000123/" << 0;
        QTest::newRow("other site") << "https://example.com/title/tt0133093/" << 0;
    }

    void nfoNumbers()
    {
        QFETCH(QString, line);
        QFETCH(int, number);
        QCOMPARE(NfoLineImdbNumber(line), number);
    }

    // A scan: video files by extension in any case, files the collection lists (in any letter case,
    // or without drive letter) left out, cd1/cd2 of one folder grouped under one title, a DVD folder
    // titled by its movie, ".nfo" numbers (the twin's, or the folder's only one with 7 digits), a
    // folder link back into the tree passed over.
    void folderScan()
    {
        QTemporaryDir root;
        const QString r = root.path();
        writeFile(r + QStringLiteral("/alien/cd1.avi"));
        writeFile(r + QStringLiteral("/alien/cd2.AVI"));
        writeFile(r + QStringLiteral("/alien/alien.nfo"), "imdb: https://www.imdb.com/title/tt0078748/\n");
        writeFile(r + QStringLiteral("/heat/VIDEO_TS/VTS_01_1.vob"));
        writeFile(r + QStringLiteral("/heat/VIDEO_TS/VTS_01_1.IFO"));
        writeFile(r + QStringLiteral("/matrix/the_matrix-1999.[dvdrip].avi"));
        writeFile(r + QStringLiteral("/matrix/the_matrix-1999.[dvdrip].nfo"),
                  "x\nhttp://www.imdb.com/title/tt0133093/\n");
        writeFile(r + QStringLiteral("/known/Listed.mkv"));
        writeFile(r + QStringLiteral("/known/readme.txt"));
        writeFile(r + QStringLiteral("/ronin/short.nfo"), "https://www.imdb.com/title/tt12345/\n");
        writeFile(r + QStringLiteral("/ronin/ronin.mp4"));
        QVERIFY(QFile::link(r, r + QStringLiteral("/alien/loop")));
        exec(QStringLiteral("insert into MOVIEFILES (MOVIE_ID, LISTINDEX, FILEPATH) values (1, 1, %1)")
                 .arg(QuotedStr(QDir::toNativeSeparators(r + QStringLiteral("/KNOWN/listed.mkv")))));
        QCOMPARE(AddVideoFileType(db(), QStringLiteral(".VOB")), QStringLiteral("vob"));

        QStringList skipped;
        QCOMPARE(scanAndStage(r, true, &skipped).staged, 5);
        QVERIFY2(skipped.join(' ').contains(QStringLiteral("loop")), qPrintable(skipped.join('\n')));
        QCOMPARE(SelectColumn(db(), QStringLiteral("select TITLE || '|' || IMDBID || '|' || "
                                                   "(select count(*) from IMPORT_MOVIE G where G.PARENT_ID = "
                                                   "I.IMPORT_MOVIE_ID) from IMPORT_MOVIE I where IMPORT_MOVIE_ID = "
                                                   "PARENT_ID order by TITLE")),
                 (QStringList{"Alien|78748|2", "Heat|0|1", "Matrix|133093|1", "Ronin|0|1"}));

        QCOMPARE(scanAndStage(r, false).staged, 5);
        QCOMPARE(SelectColumn(db(), QStringLiteral("select TITLE || '|' || IMDBID from IMPORT_MOVIE where "
                                                   "FILEPATH containing 'matrix'")),
                 QStringList{"The Matrix (1999)|133093"});
        RemoveVideoFileType(db(), QStringLiteral("vob"));
        QVERIFY(!VideoFileTypes(db()).contains(QStringLiteral("vob")));
    }

    // A folder that vanishes while the scan runs is reported; a stop keeps what was staged so far;
    // an ".nfo" of 50 MB is read no further than its first megabyte.
    void vanishingFoldersStopsAndHugeNfo()
    {
        QTemporaryDir root;
        for (const char *file : {"a/1.avi", "a/2.avi", "b/3.avi", "c/4.avi"})
            writeFile(root.path() + QLatin1Char('/') + QLatin1String(file));
        ui->onProcessEvents = [&root] { QDir(root.path() + QStringLiteral("/b")).removeRecursively(); };
        const FolderScan scan = ScanVideoFiles(root.path(), {QStringLiteral("avi")}, {});
        ui->onProcessEvents = nullptr;
        QCOMPARE(scan.found.size(), 3);
        QCOMPARE(scan.skipped.size(), 1);
        QVERIFY(scan.skipped.first().contains(QStringLiteral("gone")));

        int steps = 0;
        ui->onProcessEvents = [&steps] {
            if (++steps == 3)
                LongOperation::requestStopAll();
        };
        const StagingResult stopped = StageFoundFiles(db(), scan.found, {}, nullptr);
        ui->onProcessEvents = nullptr;
        QVERIFY(stopped.stopped);
        QCOMPARE(stopped.staged, 2);
        db().rollbackRetaining();
        QCOMPARE(staged().size(), 2);

        const QString video = root.path() + QStringLiteral("/a/1.avi");
        const QString nfo = root.path() + QStringLiteral("/a/1.nfo");
        QByteArray huge(50 * 1024 * 1024, 'x');
        huge.replace(0, 40, "https://www.imdb.com/title/tt0133093/\n\n");
        writeFile(nfo, huge);
        QCOMPARE(NfoImdbNumber(video), 133093);
        huge.replace(0, 40, QByteArray(40, 'x'));
        huge.replace(huge.size() - 40, 40, "https://www.imdb.com/title/tt0133093/\n\n");
        writeFile(nfo, huge);
        QCOMPARE(NfoImdbNumber(video), 0);
    }

    void knownFilesWithoutDriveLetter()
    {
        const QSet<QString> known{FileKey(QStringLiteral("\\movies\\alien.avi"))};
        QVERIFY(IsKnownFile(QStringLiteral("C:\\Movies\\Alien.avi"), known));
        QVERIFY(!IsKnownFile(QStringLiteral("C:\\Movies\\Aliens.avi"), known));
    }

    // An unreadable folder is reported and the rest is scanned; a root that is gone gives nothing.
    void unreadableAndVanishedFolders()
    {
        QTemporaryDir root;
        writeFile(root.path() + QStringLiteral("/open/a.avi"));
        writeFile(root.path() + QStringLiteral("/closed/b.avi"));
        QFile::setPermissions(root.path() + QStringLiteral("/closed"), QFileDevice::WriteOwner);
        const FolderScan scan = ScanVideoFiles(root.path(), {QStringLiteral("avi")}, {});
        QFile::setPermissions(root.path() + QStringLiteral("/closed"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // The superuser reads every folder.
        const bool closed = getuid() != 0;
        QCOMPARE(scan.found.size(), closed ? 1 : 2);
        QCOMPARE(scan.skipped.size(), closed ? 1 : 0);
        const FolderScan gone = ScanVideoFiles(root.path() + QStringLiteral("/gone"), {QStringLiteral("avi")}, {});
        QVERIFY(gone.found.isEmpty());
        QCOMPARE(gone.skipped.size(), 1);
    }

    // Technical data read by the library from a real (tiny) video file; a file it cannot read still
    // stages, without data. Skipped where the library is missing.
    void technicalDataFromMediaInfo()
    {
        MediaInfoReader reader;
        if (!reader.isAvailable())
            QSKIP("the MediaInfo library is not installed");
        QTemporaryDir root;
        writeFile(root.path() + QStringLiteral("/tiny_film.avi"), tinyAvi());
        writeFile(root.path() + QStringLiteral("/broken.avi"), QByteArray(4096, 'z'));
        const FolderScan scan = ScanVideoFiles(root.path(), {QStringLiteral("avi")}, {});
        const StagingResult result = StageFoundFiles(db(), scan.found, {}, &reader);
        QCOMPARE(result.staged, 2);
        QCOMPARE(result.unread.size(), 1);
        QVERIFY(result.unread.first().endsWith(QStringLiteral("broken.avi")));
        const QVariantMap row = SelectRow(db(), QStringLiteral("select * from IMPORT_MOVIE where FILEPATH "
                                                               "containing 'tiny'"));
        QCOMPARE(row.value("FILE_VIDEOSIZE").toString(), QStringLiteral("64x48"));
        QVERIFY(!row.value("FILE_FORMAT").toString().isEmpty());
        QCOMPARE(row.value("FILE_FRAMERATE").toInt(), 25);
        QVERIFY(SelectRow(db(), QStringLiteral("select * from IMPORT_MOVIE where FILEPATH containing 'broken'"))
                    .value("FILE_FORMAT")
                    .isNull());
    }

    // Cleaning: removal, replacement of every occurrence (case-sensitively), an empty find text
    // ignored; editing and removing rows of the list.
    void titleCleaning()
    {
        const QList<CleaningPair> pairs{{1, QStringLiteral(" DVDRip"), QString()},
                                        {2, QString(), QStringLiteral("x")},
                                        {3, QStringLiteral("_"), QStringLiteral(" ")}};
        QCOMPARE(CleanTitle(QStringLiteral("Alien_Director_Cut DVDRip dvdrip"), pairs),
                 QStringLiteral("Alien Director Cut dvdrip"));

        StoreCleaningPair(db(), -1, QStringLiteral(" DVDRip"), QString());
        StoreCleaningPair(db(), -1, QString(), QStringLiteral("never"));
        StoreCleaningPair(db(), -1, QStringLiteral("XviD"), QStringLiteral("?"));
        db().commitRetaining();
        const QList<CleaningPair> stored = SortedCleaningPairs(db());
        QCOMPARE(stored.size(), 3);
        StoreCleaningPair(db(), stored.at(2).key, QStringLiteral("XviD"), QStringLiteral("!"));
        QCOMPARE(SortedCleaningPairs(db()).at(2).replaceWith, QStringLiteral("!"));
        QCOMPARE(SortedCleaningPairs(db()).at(1).replaceWith, QString());

        stageList("Alien DVDRip XviD\nHeat\nRonin.1998.1080p.BluRay\n");
        QCOMPARE(CleanStagedTitles(db()), 2);
        QCOMPARE(staged(), (QStringList{"0|0|Alien !|", "1|1|Heat|", "2|2|Ronin (1998)|"}));

        RemoveCleaningPair(db(), stored.at(0).key);
        RemoveCleaningPair(db(), stored.at(1).key);
        db().rollbackRetaining();
        QCOMPARE(SortedCleaningPairs(db()).size(), 3);
    }

    // The unattended match: the first hit whose title stands in the row's title, with its year in
    // the path, or with a second hit of another title; never a title glued into another word.
    void automaticMatch_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("hits");
        QTest::addColumn<int>("taken");
        QTest::addColumn<QString>("rowYear");
        const QStringList alienOnly{"Alien|1979"};
        const QStringList alienAndAliens{"Alien|1979", "Aliens|1986"};
        QTest::newRow("year in the path") << "Alien"
                                          << "/m/alien.1979.avi" << alienOnly << 0 << "";
        QTest::newRow("year not in the path") << "Alien"
                                              << "/m/alien.avi" << alienOnly << -1 << "";
        QTest::newRow("no path, second hit differs") << "Alien"
                                                     << "" << alienAndAliens << 0 << "";
        QTest::newRow("second hit with the same title") << "Alien"
                                                        << "" << QStringList{"Alien|1979", "Alien|2030"} << -1 << "";
        QTest::newRow("punctuation ignored") << "Alien: Director's Cut"
                                             << "" << QStringList{"Alien|1979", "Heat|1995"} << 0 << "";
        QTest::newRow("title glued into a word") << "Aliens"
                                                 << "" << alienAndAliens << -1 << "";
        QTest::newRow("title not in the row") << "Heat"
                                              << "/m/heat 1995.avi" << QStringList{"Ronin|1995", "X|1"} << -1 << "";
        QTest::newRow("no hits") << "Alien"
                                 << "" << QStringList() << -1 << "";
        QTest::newRow("year the file name gave") << "Alien"
                                                 << "/m/alien.avi" << alienOnly << 0 << "1979";
        QTest::newRow("another year the file name gave") << "Alien"
                                                         << "/m/alien.avi" << alienOnly << -1 << "2019";
        QTest::newRow("hit without a year") << "Alien"
                                            << "/m/alien.avi" << QStringList{"Alien|"} << -1 << "";
    }

    void automaticMatch()
    {
        QFETCH(QString, title);
        QFETCH(QString, path);
        QFETCH(QStringList, hits);
        QFETCH(int, taken);
        QFETCH(QString, rowYear);
        QList<TitleSearchHit> found;
        for (const QString &hit : hits)
            found.append({QStringLiteral("tt0000001"), hit.section('|', 0, 0), hit.section('|', 1), QString()});
        QCOMPARE(AutomaticMatch(title, path, found, rowYear), taken);
    }

    // Association and storing without the network: an automatic match, a row the user associates,
    // a row left alone, and a failed download; grouped files become the entry's files.
    void associateAndStore()
    {
        exec(QStringLiteral("insert into IMPORT_MOVIE (IMPORT_MOVIE_ID, PARENT_ID, TITLE, FILEPATH, IMDBID) values "
                            "(0, 0, 'Alien', '/m/alien/cd1.avi', 0)"));
        exec(QStringLiteral("insert into IMPORT_MOVIE (IMPORT_MOVIE_ID, PARENT_ID, TITLE, FILEPATH, IMDBID) values "
                            "(1, 0, 'Alien', '/m/alien/cd2.avi', 0)"));
        exec(QStringLiteral("insert into IMPORT_MOVIE (IMPORT_MOVIE_ID, PARENT_ID, TITLE, IMDBID) values "
                            "(2, 2, 'Heat', 0)"));
        exec(QStringLiteral("insert into IMPORT_MOVIE (IMPORT_MOVIE_ID, PARENT_ID, TITLE, IMDBID) values "
                            "(3, 3, 'Nothing Found', 0)"));
        exec(QStringLiteral("insert into IMPORT_MOVIE (IMPORT_MOVIE_ID, PARENT_ID, TITLE, IMDBID) values "
                            "(4, 4, 'Broken', 555)"));
        AssociationHooks hooks;
        hooks.search = [](const QString &title) -> std::optional<QList<TitleSearchHit>> {
            if (title == QLatin1String("Alien"))
                return QList<TitleSearchHit>{{"tt0078748", "Alien", "1979", QString()},
                                             {"tt0090605", "Aliens", "1986", QString()}};
            return QList<TitleSearchHit>();
        };
        QStringList asked;
        hooks.associate = [&](int rowId, const QString &title, const QString &) {
            asked << title;
            if (title != QLatin1String("Heat"))
                return false;
            exec(QStringLiteral("update IMPORT_MOVIE set IMDBID = 113277 where IMPORT_MOVIE_ID = %1").arg(rowId));
            return true;
        };
        const AssociationResult associated = AssociateStagedRows(db(), false, hooks);
        QCOMPARE(associated.automatic, 1);
        QCOMPARE(associated.manual, 1);
        QCOMPARE(asked, (QStringList{"Heat", "Nothing Found"}));

        QStringList downloads;
        const ImportDownloader download = [&](ImportDownload, const QString &number, double movieId, int) {
            downloads << number;
            if (number == QLatin1String("555"))
                return false;
            FbQuery::execute(db(),
                             QStringLiteral("update MOVIE set TITLE = 'Downloaded ' || IMDBID where MOVIE_ID = ") +
                                 SqlKey(movieId));
            return true;
        };
        DownloadProgressView view;
        const StoringResult stored =
            StoreStagedRows(db(), {QStringLiteral("DVD"), ImportDownload::Full}, view, download);
        QVERIFY(stored.error.isEmpty());
        QCOMPARE(stored.stored.size(), 4);
        QCOMPARE(downloads, (QStringList{"78748", "555", "113277"}));
        QCOMPARE(SelectColumn(db(), QStringLiteral("select M.TITLE || '|' || coalesce(M.STATUS, '') || '|' || "
                                                   "V.IMDBID from MEDIA M join MOVIE V on V.MEDIA_ID = M.MEDIA_ID "
                                                   "order by M.TITLE")),
                 (QStringList{"Broken|No Match|555", "Downloaded 113277||113277", "Downloaded 78748||78748",
                              "Nothing Found|No Match|0"}));
        QCOMPARE(SelectColumn(db(), QStringLiteral("select LISTINDEX || '|' || FILEPATH from MOVIEFILES order by "
                                                   "LISTINDEX")),
                 (QStringList{"1|/m/alien/cd1.avi", "2|/m/alien/cd2.avi"}));
        QVERIFY(staged().isEmpty());
    }

    // Records the import's attachment read by walking whole tables rather than through an index,
    // as the engine's monitoring counts them, read from a second attachment.
    qint64 sequentialReads()
    {
        const QString id =
            FbQuery::scalar(db(), QStringLiteral("select CURRENT_CONNECTION from RDB$DATABASE")).toString();
        FbConnection watcher;
        watcher.setDatabaseName(db().databaseName());
        watcher.connect();
        watcher.startTransaction();
        return FbQuery::scalar(watcher, QStringLiteral("select R.MON$RECORD_SEQ_READS from MON$ATTACHMENTS A join "
                                                       "MON$RECORD_STATS R on R.MON$STAT_ID = A.MON$STAT_ID where "
                                                       "A.MON$ATTACHMENT_ID = ") +
                                            id)
            .toLongLong();
    }

    // Storing a row costs the same in a large collection as in a small one: the new keys and the
    // running number are found through indexes, and nothing per row reads a table whole. Staging
    // and the association rewrite no rows wholesale either.
    void storingReadsNoWholeTablePerRow()
    {
        constexpr int existing = 3000;
        const QString digits = QStringLiteral("(select 0 X from RDB$DATABASE union all select 1 from RDB$DATABASE "
                                              "union all select 2 from RDB$DATABASE union all select 3 from "
                                              "RDB$DATABASE union all select 4 from RDB$DATABASE union all select 5 "
                                              "from RDB$DATABASE union all select 6 from RDB$DATABASE union all "
                                              "select 7 from RDB$DATABASE union all select 8 from RDB$DATABASE union "
                                              "all select 9 from RDB$DATABASE)");
        const QString numbers =
            QStringLiteral("select 1 + A.X + 10 * B.X + 100 * C.X + 1000 * D.X N from %1 A cross join %1 B cross join "
                           "%1 C cross join %1 D where A.X + 10 * B.X + 100 * C.X + 1000 * D.X < %2")
                .arg(digits)
                .arg(existing);
        exec(QStringLiteral("insert into MEDIA (MEDIA_ID, SEQNUMBER) select N, N from (%1)").arg(numbers));
        exec(QStringLiteral("insert into MOVIE (MEDIA_ID, MOVIE_ID, TITLE) select N, N, 'Old' from (%1)").arg(numbers));
        QByteArray list;
        for (int i = 1; i <= 30; ++i)
            list += "Title " + QByteArray::number(i) + '\n';
        const qint64 beforeStaging = sequentialReads();
        QCOMPARE(stageList(list).staged, 30);
        AssociationHooks hooks;
        hooks.search = [](const QString &) { return std::optional<QList<TitleSearchHit>>(); };
        AssociateStagedRows(db(), false, hooks);
        DownloadProgressView view;
        const StoringResult stored = StoreStagedRows(db(), {QStringLiteral("DVD"), ImportDownload::None}, view);
        QVERIFY(stored.error.isEmpty());
        QCOMPARE(stored.stored.size(), 30);
        const qint64 reads = sequentialReads() - beforeStaging;
        QVERIFY2(reads < existing, qPrintable(QStringLiteral("%1 records read whole-table").arg(reads)));
        QCOMPARE(FbQuery::scalar(db(), QStringLiteral("select count(distinct SEQNUMBER) from MEDIA")).toInt(),
                 existing + 30);
        QCOMPARE(FbQuery::scalar(db(), QStringLiteral("select max(MOVIE_ID) from MOVIE")).toInt(), existing + 30);
    }

    // Another client imports into the same collection: our staging, cleaning and storing leave its
    // rows alone and our keys never meet its keys. Once it is gone, a newer client's staging
    // empties what it left.
    void anotherClientsStagedRowsAreLeftAlone()
    {
        FbConnection other;
        other.setDatabaseName(db().databaseName());
        other.connect();
        other.startTransaction();
        QCOMPARE(StageTitleLines(other, {QStringLiteral("Theirs 1"), QStringLiteral("Theirs 2")}, -1).staged, 2);
        QCOMPARE(stageList("Ours 1\nOurs 2\n").staged, 2);
        QCOMPARE(
            FbQuery::scalar(db(), QStringLiteral("select count(distinct IMPORT_MOVIE_ID) from IMPORT_MOVIE")).toInt(),
            4);
        exec(QStringLiteral("insert into TITLECLEANING (TITLECLEANING_ID, CLEANSTRING, REPLACEWITH) values (1, ' 1', "
                            "' One')"));
        QCOMPARE(CleanStagedTitles(db()), 1);
        AssociateStagedRows(db(), false, {});
        DownloadProgressView view;
        const StoringResult stored = StoreStagedRows(db(), {QStringLiteral("DVD"), ImportDownload::None}, view);
        QVERIFY2(stored.error.isEmpty(), qPrintable(stored.error));
        QCOMPARE(SelectColumn(db(), QStringLiteral("select TITLE from MOVIE order by TITLE")),
                 (QStringList{"Ours 2", "Ours One"}));
        QCOMPARE(SelectColumn(db(), QStringLiteral("select TITLE from IMPORT_MOVIE order by TITLE")),
                 (QStringList{"Theirs 1", "Theirs 2"}));
        other.disconnect();

        FbConnection newer;
        newer.setDatabaseName(db().databaseName());
        newer.connect();
        newer.startTransaction();
        QCOMPARE(StageTitleLines(newer, {QStringLiteral("Newer")}, -1).staged, 1);
        QCOMPARE(SelectColumn(newer, QStringLiteral("select TITLE from IMPORT_MOVIE")), QStringList{"Newer"});
        newer.disconnect();
    }

    // A failed search ends the association: every row is still stored, as No Match, with the year
    // a staged title carries as the entry's year.
    void failedSearchStoresNoMatch()
    {
        stageList("Alien (1979)\nHeat\n");
        AssociationHooks hooks;
        int searches = 0;
        hooks.search = [&](const QString &) -> std::optional<QList<TitleSearchHit>> {
            ++searches;
            return std::nullopt;
        };
        QVERIFY(AssociateStagedRows(db(), false, hooks).searchFailed);
        QCOMPARE(searches, 1);
        DownloadProgressView view;
        const StoringResult stored = StoreStagedRows(db(), {QStringLiteral("DVD"), ImportDownload::Quick}, view,
                                                     [](ImportDownload, const QString &, double, int) { return true; });
        QCOMPARE(stored.stored.size(), 2);
        QCOMPARE(SelectColumn(db(), QStringLiteral("select distinct STATUS from MEDIA")), QStringList{"No Match"});
        QCOMPARE(SelectColumn(db(), QStringLiteral("select MOVIE.TITLE || '|' || coalesce(PRODUCTIONYEAR, '') || '|' "
                                                   "|| MEDIA.TITLE from MOVIE join MEDIA on MEDIA.MEDIA_ID = "
                                                   "MOVIE.MEDIA_ID order by MOVIE.TITLE")),
                 (QStringList{"Alien|1979|Alien", "Heat||Heat"}));
    }
};

RN_TEST_MAIN(TestImport)
#include "tst_import.moc"
