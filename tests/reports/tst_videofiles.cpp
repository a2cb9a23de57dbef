#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/OptionTable.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "reports/VideoFiles.h"

#include <QDomDocument>
#include <QStringDecoder>

// Playlists written and read back in each format, playing a movie's files, and renaming every
// video file of a collection on a temporary folder.
namespace {

// Two files whose names a playlist must carry intact, and a title with characters XML reserves.
const QStringList kFiles{QStringLiteral("/films/Amélie & co/Größe 1.avi"), QStringLiteral("/films/東京 <2>.mkv")};
const QString kTitle = QStringLiteral("Tom & Jerry \"<Zürich>\"");

struct ReadPlaylist
{
    QStringList files;
    QStringList titles;
};

ReadPlaylist parseXml(PlaylistFormat format, const QByteArray &bytes)
{
    ReadPlaylist read;
    QDomDocument dom;
    QString error;
    if (!dom.setContent(bytes, &error)) {
        qWarning() << "not XML:" << error;
        return read;
    }
    if (format == PlaylistFormat::Wpl) {
        const QDomNodeList media = dom.elementsByTagName(QStringLiteral("media"));
        for (int i = 0; i < media.size(); ++i)
            read.files << media.at(i).toElement().attribute(QStringLiteral("src"));
        read.titles << dom.elementsByTagName(QStringLiteral("title")).at(0).toElement().text();
        return read;
    }
    const QDomNodeList tracks = dom.elementsByTagName(QStringLiteral("track"));
    for (int i = 0; i < tracks.size(); ++i) {
        const QDomElement track = tracks.at(i).toElement();
        read.files << QUrl(track.firstChildElement(QStringLiteral("location")).text(), QUrl::StrictMode).toLocalFile();
        read.titles << track.firstChildElement(QStringLiteral("title")).text();
    }
    return read;
}

ReadPlaylist parseLines(PlaylistFormat format, const QString &text)
{
    ReadPlaylist read;
    const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const auto value = [&](const QString &prefix) { return line.mid(prefix.size()); };
        if (format == PlaylistFormat::Pls) {
            if (line.startsWith(QStringLiteral("File")))
                read.files << value(line.left(line.indexOf(QLatin1Char('=')) + 1));
            else if (line.startsWith(QStringLiteral("Title")))
                read.titles << value(line.left(line.indexOf(QLatin1Char('=')) + 1));
        } else if (format == PlaylistFormat::Mpcpl) {
            if (line.contains(QStringLiteral(",filename,")))
                read.files << line.section(QLatin1Char(','), 2);
        } else {
            if (line.startsWith(QStringLiteral("NM=")))
                read.files << value(QStringLiteral("NM="));
            else if (line.startsWith(QStringLiteral("TT=")))
                read.titles << value(QStringLiteral("TT="));
        }
    }
    return read;
}

QString readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace

class TestVideoFiles : public CollectionTest
{
    Q_OBJECT

    void execute(const QString &sql) { FbQuery::execute(db(), sql); }

    void addMovie(int movieId, const QString &title, const QString &year, const QString &codec)
    {
        execute(QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE, TITLESORT) values (%1, %2, %2)")
                    .arg(movieId)
                    .arg(QuotedStr(title)));
        execute(QStringLiteral("insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, TITLESORT, PRODUCTIONYEAR, "
                               "FILE_CODECNAME) values (%1, %1, 1, %2, %2, %3, %4)")
                    .arg(movieId)
                    .arg(QuotedStr(title), QuotedStr(year), QuotedStr(codec)));
    }

    void addFile(int movieId, int listIndex, const QString &path)
    {
        execute(QStringLiteral("insert into MOVIEFILES (MOVIE_ID, LISTINDEX, FILEPATH) values (%1, %2, %3)")
                    .arg(movieId)
                    .arg(listIndex)
                    .arg(QuotedStr(path)));
    }

    QString storedPath(int movieId, int listIndex)
    {
        return FbQuery::scalar(db(), QStringLiteral("select FILEPATH from MOVIEFILES where MOVIE_ID = %1 and "
                                                    "LISTINDEX = %2")
                                         .arg(movieId)
                                         .arg(listIndex))
            .toString();
    }

private slots:
    void initTestCase() { QVERIFY(openCollection(QStringLiteral("videofiles"))); }

    void cleanupTestCase() { closeCollection(); }

    void init()
    {
        for (const char *table : {"MOVIEFILES", "MOVIE", "MEDIA"})
            execute(QStringLiteral("delete from ") + QLatin1String(table));
        db().commitRetaining();
        ui->messages.clear();
    }

    void playlists_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("unicode");
        for (PlaylistFormat format : {PlaylistFormat::Wpl, PlaylistFormat::Xspf, PlaylistFormat::Pls,
                                      PlaylistFormat::Mpcpl, PlaylistFormat::Zpl}) {
            for (bool unicode : {false, true}) {
                const QString name = PlaylistFormatName(format) + (unicode ? QStringLiteral(" unicode") : QString());
                QTest::newRow(qPrintable(name)) << int(format) << unicode;
            }
        }
    }

    // Each format carries both files and the title back as written, whatever characters they hold.
    void playlists()
    {
        QFETCH(int, format);
        QFETCH(bool, unicode);
        const auto f = PlaylistFormat(format);
        const QByteArray bytes =
            EncodePlaylist(f, PlaylistLines(f, kTitle, kFiles, QStringLiteral("1.0 build 0")), unicode);
        QCOMPARE(bytes.startsWith("\xEF\xBB\xBF"), unicode);
        const QByteArray body = unicode ? bytes.mid(3) : bytes;
        ReadPlaylist read;
        if (f == PlaylistFormat::Wpl || f == PlaylistFormat::Xspf) {
            read = parseXml(f, body);
        } else {
            QStringDecoder decoder(unicode ? QStringConverter::Utf8 : QStringConverter::System);
            read = parseLines(f, decoder.decode(body));
        }
        QCOMPARE(read.files, kFiles);
        if (f != PlaylistFormat::Mpcpl)
            QVERIFY(!read.titles.isEmpty() && read.titles.count(kTitle) == read.titles.size());
    }

    void plsLayout()
    {
        const QStringList lines = PlaylistLines(PlaylistFormat::Pls, QStringLiteral("T"), {"a", "b"}, QString());
        QCOMPARE(lines, (QStringList{"[playlist]", "NumberOfEntries=2", "File1=a", "Title1=T", "File2=b", "Title2=T",
                                     "Version=2"}));
        const QStringList xspf =
            PlaylistLines(PlaylistFormat::Xspf, QStringLiteral("T"), {"c:\\video\\a.avi"}, QString());
        QVERIFY(xspf.contains(QStringLiteral("         <location>file:///c:/video/a.avi</location>")));
    }

    void formatNames_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("format"); // -1: none
        QTest::newRow("empty is wpl") << "" << int(PlaylistFormat::Wpl);
        QTest::newRow("upper case") << "XSPF" << int(PlaylistFormat::Xspf);
        QTest::newRow("mpcpl") << "mpcpl" << int(PlaylistFormat::Mpcpl);
        QTest::newRow("unknown") << "m3u" << -1;
    }

    void formatNames()
    {
        QFETCH(QString, stored);
        QFETCH(int, format);
        const std::optional<PlaylistFormat> found = PlaylistFormatFromName(stored);
        QCOMPARE(found ? int(*found) : -1, format);
    }

    void versionText()
    {
        QCOMPARE(PlaylistVersionText(2, 5, 0, 17), QStringLiteral("2.5 build 17"));
        QCOMPARE(PlaylistVersionText(2, 5, 3, 17), QStringLiteral("2.5.3 build 17"));
    }

    void frameRate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rounded");
        QTest::newRow("ntsc film") << "23.976" << 24;
        QTest::newRow("half to even down") << "24.5" << 24;
        QTest::newRow("half to even up") << "25.5" << 26;
        QTest::newRow("unreadable") << "n/a" << 0;
    }

    void frameRate()
    {
        QFETCH(QString, text);
        QFETCH(int, rounded);
        QCOMPARE(RoundedFrameRate(text), rounded);
    }

    // Details the user filled are kept; empty ones take the file's.
    void fillEmptyDetailsOnly()
    {
        MovieFileDetails details;
        details.codecName = QStringLiteral("mine");
        VideoFileData data;
        data.codecName = QStringLiteral("XVID");
        data.width = QStringLiteral("720");
        data.height = QStringLiteral("576");
        data.frameRate = QStringLiteral("0.2");
        FillEmptyDetails(&details, data);
        QCOMPARE(details.codecName, QStringLiteral("mine"));
        QCOMPARE(details.videoSize, QStringLiteral("720x576"));
        QCOMPARE(details.frameRate, QString());
        QCOMPARE(AddedVideoFiles({"/a.avi"}, {"/a.avi", "/b.avi"}), (QStringList{"/a.avi", "/b.avi"}));
    }

    void play_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<bool>("alwaysPlaylist");
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("kind");
        QTest::newRow("no file") << 0 << false << "" << int(PlayPlan::NoFiles);
        QTest::newRow("one file opens itself") << 1 << false << "" << int(PlayPlan::OpenFile);
        QTest::newRow("one file, always a playlist") << 1 << true << "" << int(PlayPlan::OpenPlaylist);
        QTest::newRow("two files") << 2 << false << "XSPF" << int(PlayPlan::OpenPlaylist);
        QTest::newRow("unknown format plays nothing") << 2 << false << "m3u" << int(PlayPlan::UnknownFormat);
    }

    void play()
    {
        QFETCH(int, files);
        QFETCH(bool, alwaysPlaylist);
        QFETCH(QString, format);
        QFETCH(int, kind);
        WriteOptionBool(Option::AlwaysPlayUsingPlaylistFile, alwaysPlaylist);
        WriteOptionString(Option::PlaylistFormat, format);
        addMovie(1, QStringLiteral("Alien"), QStringLiteral("1979"), QString());
        for (int k = 1; k <= files; ++k)
            addFile(1, k, QStringLiteral("/films/alien %1.avi").arg(k));
        QList<QUrl> opened;
        const bool played = PlayMovie(db(), true, 1, [&](const QUrl &url) {
            opened << url;
            return true;
        });
        QCOMPARE(played, kind == PlayPlan::OpenFile || kind == PlayPlan::OpenPlaylist);
        QCOMPARE(ui->messages.size(), kind == PlayPlan::NoFiles ? 1 : 0);
        const QVariantMap movie = SelectRow(db(), QStringLiteral("select WATCHED, LASTWATCHEDDATE from MOVIE"));
        QCOMPARE(movie.value(QStringLiteral("WATCHED")).toInt(), played ? 1 : 0);
        if (kind == PlayPlan::OpenFile)
            QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/films/alien 1.avi"))});
        if (kind == PlayPlan::OpenPlaylist) {
            QCOMPARE(opened.size(), 1);
            const QString playlist = readFile(opened.first().toLocalFile());
            QCOMPARE(playlist.count(QStringLiteral("alien")), files);
            QVERIFY(opened.first().toLocalFile().endsWith(format.isEmpty() ? "rnz_internal.wpl" : "rnz_internal.xspf"));
        }
    }

    void noWatchedMarkWhenSwitchedOff()
    {
        WriteOptionBool(Option::AutoUpdateLastWatchedOnPlay, false);
        addMovie(1, QStringLiteral("Alien"), QStringLiteral("1979"), QString());
        MarkWatchedOnPlay(db(), 1, QDate(2020, 1, 2));
        QCOMPARE(SelectRow(db(), QStringLiteral("select WATCHED from MOVIE")).value(QStringLiteral("WATCHED")).toInt(),
                 0);
        WriteOptionBool(Option::AutoUpdateLastWatchedOnPlay, true);
        MarkWatchedOnPlay(db(), 1, QDate(2020, 1, 2));
        QCOMPARE(SelectRow(db(), QStringLiteral("select LASTWATCHEDDATE from MOVIE"))
                     .value(QStringLiteral("LASTWATCHEDDATE"))
                     .toDate(),
                 QDate(2020, 1, 2));
    }

    void rename_data()
    {
        QTest::addColumn<int>("pattern");
        QTest::addColumn<bool>("lower");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("codec");
        QTest::addColumn<QStringList>("present"); // files in the folder before, besides x.avi
        QTest::addColumn<QString>("expected");    // the new name; empty when the file must stay
        QTest::newRow("title") << 0 << false << "Alien"
                               << "1979"
                               << "XviD" << QStringList() << "Alien.avi";
        QTest::newRow("title and year") << 1 << false << "Alien"
                                        << "1979"
                                        << "XviD" << QStringList() << "Alien (1979).avi";
        QTest::newRow("no year") << 1 << false << "Alien"
                                 << " "
                                 << "XviD" << QStringList() << "Alien.avi";
        QTest::newRow("year and codec, lower case") << 2 << true << "Alien"
                                                    << "1979"
                                                    << "XviD" << QStringList() << "alien (1979).xvid.avi";
        QTest::newRow("codec only") << 2 << false << "Alien"
                                    << ""
                                    << "XviD" << QStringList() << "Alien.XviD.avi";
        QTest::newRow("target exists") << 2 << true << "Alien"
                                       << "1979"
                                       << "XviD" << QStringList{"alien (1979).xvid.avi"} << "alien (1979).xvid(0).avi";
        QTest::newRow("two taken") << 0 << false << "Alien"
                                   << ""
                                   << "" << QStringList{"Alien.avi", "Alien(0).avi"} << "Alien(1).avi";
        QTest::newRow("separator in the title") << 0 << false << "AC/DC"
                                                << ""
                                                << "" << QStringList() << "";
        QTest::newRow("name too long for the file system") << 0 << false << QString(150, QChar(0xE9)) << ""
                                                           << "" << QStringList() << "";
    }

    // The file moves to its new name, or stays with its row unchanged; no file is ever lost.
    void rename()
    {
        QFETCH(int, pattern);
        QFETCH(bool, lower);
        QFETCH(QString, title);
        QFETCH(QString, year);
        QFETCH(QString, codec);
        QFETCH(QStringList, present);
        QFETCH(QString, expected);
        QTemporaryDir folder;
        const QString source = folder.filePath(QStringLiteral("x.avi"));
        QVERIFY(writeFile(source, "movie"));
        for (const QString &name : present)
            QVERIFY(writeFile(folder.filePath(name), name.toUtf8()));
        addMovie(1, title, year, codec);
        addFile(1, 1, source);
        db().commitRetaining();

        const QList<RenameResult> results =
            RenameVideoFiles(db(), ReadRenameSources(db()), RenamePattern(pattern), lower);
        QCOMPARE(results.size(), 1);
        const QString target = expected.isEmpty() ? source : folder.filePath(expected);
        QCOMPARE(results.first().status, expected.isEmpty() ? RenameResult::Skipped : RenameResult::Renamed);
        QCOMPARE(storedPath(1, 1), target);
        QCOMPARE(readFile(target), QStringLiteral("movie"));
        for (const QString &name : present)
            QCOMPARE(readFile(folder.filePath(name)), name);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), present.size() + 1);
    }

    // Two movies that map to one name, and the parts of a movie with two files, each get a name
    // of their own; a missing file is skipped and keeps its row.
    void renameCollisions()
    {
        QTemporaryDir folder;
        const QStringList sources{folder.filePath("a.avi"), folder.filePath("b.avi"), folder.filePath("c1.avi"),
                                  folder.filePath("c2.avi")};
        for (const QString &source : sources)
            QVERIFY(writeFile(source, QFileInfo(source).fileName().toUtf8()));
        addMovie(1, QStringLiteral("Heat"), QStringLiteral("1995"), QString());
        addMovie(2, QStringLiteral("Heat"), QStringLiteral("1995"), QString());
        addMovie(3, QStringLiteral("Dune"), QStringLiteral("1984"), QString());
        addMovie(4, QStringLiteral("Gone"), QString(), QString());
        addFile(1, 1, sources.at(0));
        addFile(2, 1, sources.at(1));
        addFile(3, 1, sources.at(2));
        addFile(3, 2, sources.at(3));
        addFile(4, 1, folder.filePath("missing.avi"));
        db().commitRetaining();

        const QList<RenameResult> results =
            RenameVideoFiles(db(), ReadRenameSources(db()), RenamePattern::TitleYear, false);
        QCOMPARE(results.size(), 5);
        QCOMPARE(readFile(storedPath(1, 1)), QStringLiteral("a.avi"));
        QCOMPARE(readFile(storedPath(2, 1)), QStringLiteral("b.avi"));
        QCOMPARE(QFileInfo(storedPath(1, 1)).fileName(), QStringLiteral("Heat (1995).avi"));
        QCOMPARE(QFileInfo(storedPath(2, 1)).fileName(), QStringLiteral("Heat (1995)(0).avi"));
        QCOMPARE(readFile(storedPath(3, 1)), QStringLiteral("c1.avi"));
        QCOMPARE(readFile(storedPath(3, 2)), QStringLiteral("c2.avi"));
        QVERIFY(storedPath(3, 1) != storedPath(3, 2));
        QVERIFY(QFileInfo(storedPath(3, 2)).fileName().contains(QStringLiteral("2 of 2")));
        QCOMPARE(storedPath(4, 1), folder.filePath("missing.avi"));
        QCOMPARE(results.last().status, RenameResult::Skipped);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 4);
    }

    // A file row that leads to a Firebird database (the open collection through a link, or a copy
    // of it) is never moved: whoever opens the collection by its name would find nothing.
    void renameLeavesDatabases()
    {
        QTemporaryDir folder;
        const QString link = folder.filePath("film.avi");
        const QString copy = folder.filePath("copy.mkv");
        QVERIFY(QFile::link(db().databaseName(), link));
        QVERIFY(QFile::copy(db().databaseName(), copy));
        addMovie(1, QStringLiteral("Heat"), QStringLiteral("1995"), QString());
        addMovie(2, QStringLiteral("Dune"), QStringLiteral("1984"), QString());
        addFile(1, 1, link);
        addFile(2, 1, copy);
        db().commitRetaining();

        const QList<RenameResult> results =
            RenameVideoFiles(db(), ReadRenameSources(db()), RenamePattern::TitleYear, false);
        QCOMPARE(results.size(), 2);
        for (const RenameResult &result : results) {
            QCOMPARE(result.status, RenameResult::Skipped);
            QVERIFY2(result.reason.contains(QStringLiteral("Firebird database")), qPrintable(result.reason));
        }
        QCOMPARE(storedPath(1, 1), link);
        QCOMPARE(storedPath(2, 1), copy);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::System).size(), 2);
    }
};

RN_TEST_MAIN(TestVideoFiles)
#include "tst_videofiles.moc"
