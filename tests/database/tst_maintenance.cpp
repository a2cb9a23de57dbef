/*
 * Tests the database maintenance helpers against one database that initTestCase creates once. The
 * helpers cover the list of known databases, the names of new database files, folder text, moving
 * file paths, media whose files are all gone, reading technical video data and renumbering media.
 * Each test that touches tables first calls clearEntries, fills rows through addMovie and addFile,
 * and commits. It then calls the helper and often does a rollbackRetaining, so that surviving
 * values prove the helper committed its own work. cleanup resets the MediaInfo library name after
 * every test, because fillTechnicalFileData points it at a missing file.
 */
#include "TestSupport.h"

#include "core/FileSystemCase.h"
#include "core/GlobalFunctions.h"
#include "core/MediaInfo.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "database/Maintenance.h"
#include "database/RecordHelpers.h"

#include "VideoFixture.h"

#include <QDir>
#include <QFile>

// Needed so that VideoFileData can be a QTest data column and a QFETCH target in
// technicalDataUpdate.
Q_DECLARE_METATYPE(VideoFileData)

class TestMaintenance : public QObject
{
    Q_OBJECT

    RecordingUserInterface ui;
    // Holds the database created in initTestCase; every test works through its MainConnection.
    TDM1 dm;
    // Also serves as the "open" database in the dbOpsEntries rows, so the disk check there finds a
    // real file.
    QString m_existing; // a local database file that exists

    FbConnection &db() { return dm.MainConnection; }
    // Runs one statement without committing it; the callers commit with commitRetaining when the
    // rows must outlive a later rollbackRetaining.
    void sql(const QString &statement) { FbQuery::execute(db(), statement); }
    QStringList column(const QString &select) { return SelectColumn(db(), select); }
    // Empties the five tables the tests fill and commits, so that a rollbackRetaining later in a
    // test cannot bring old rows back.
    void clearEntries()
    {
        for (const char *table : {"MEDIA", "MEDIA_GFX", "MOVIE", "MOVIEFILES", "TVSERIES"})
            sql(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        db().commitRetaining();
    }
    // With the default negative mediaId the movie gets its own MEDIA row with the same id; with a
    // given mediaId it joins that medium, which lets two movies share one medium.
    void addMovie(int id, const QString &title, const QString &releaseDate = QStringLiteral("2000-01-01"),
                  int mediaId = -1)
    {
        if (mediaId < 0) {
            mediaId = id;
            // TITLE and TITLESORT both take the title, SEQNUMBER takes the id, and the purchase
            // year is 20 followed by 10 + id % 80, so id 1 gives 2011-01-01 and id 7 gives
            // 2017-01-01.
            sql(QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE, TITLESORT, SEQNUMBER, BUYDATE) values (%1, %2, %2, "
                               "%1, '20%3-01-01')")
                    .arg(id)
                    .arg(QuotedStr(title))
                    .arg(10 + id % 80));
        }
        // The technical columns start as 'Old', '1x1' and 7, which fillTechnicalFileData reads
        // back as "Old|1x1|7" for rows that must stay unchanged.
        sql(QStringLiteral("insert into MOVIE (MOVIE_ID, MEDIA_ID, TITLE, RELEASEDATE, FILE_FORMAT, FILE_VIDEOSIZE, "
                           "FILE_FRAMERATE) values (%1, %2, %3, '%4', 'Old', '1x1', 7)")
                .arg(id)
                .arg(mediaId)
                .arg(QuotedStr(title), releaseDate));
    }
    // LISTINDEX sets the file's place in the movie's list; the path is quoted, so apostrophes in
    // it are kept.
    void addFile(int movieId, int listIndex, const QString &path)
    {
        sql(QStringLiteral("insert into MOVIEFILES (MOVIE_ID, LISTINDEX, FILEPATH) values (%1, %2, %3)")
                .arg(movieId)
                .arg(listIndex)
                .arg(QuotedStr(path)));
    }
    QString home() const { return TestHome(); }

private slots:
    void initTestCase()
    {
        QVERIFY(PrepareTestCase());
        m_existing = TestDatabasePath(QStringLiteral("maintenance"));
        // The file made here must exist on disk, because dbOpsEntries expects it to be kept while
        // a missing local file is dropped.
        QVERIFY(dm.CreateRNZDB(m_existing, false, true, false));
    }

    // Runs after every test function, even one that stopped on a failed check, so a
    // missing-library setting cannot leak into later tests.
    void cleanup() { MediaInfoReader::setLibraryFileName(QStringLiteral("mediainfo")); }

    // Row 1: the open database is taken out of the entries and handed back as remembered. Row 2:
    // blank strings and a local file that does not exist are dropped, and nothing is remembered
    // because the open database is not listed. Row 3: a host:port form is kept without any file
    // check.
    void dbOpsEntries_data()
    {
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("open");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("openEntry");
        const QString gone = home() + QStringLiteral("/gone.fdb");
        const QString remote = QStringLiteral("dbhost/3051:/srv/films.fdb");
        QTest::newRow("open one is taken out and remembered")
            << QStringList{m_existing, remote} << m_existing << QStringList{remote} << m_existing;
        QTest::newRow("blank and vanished entries go") << QStringList{QStringLiteral("  "), gone, remote, QString()}
                                                       << m_existing << QStringList{remote} << QString();
        QTest::newRow("a server string is never checked on disk")
            << QStringList{remote} << QStringLiteral("/elsewhere.fdb") << QStringList{remote} << QString();
    }
    void dbOpsEntries()
    {
        QFETCH(QStringList, listed);
        QFETCH(QString, open);
        QFETCH(QStringList, entries);
        QFETCH(QString, openEntry);
        QString remembered;
        QCOMPARE(DbOpsEntries(listed, open, &remembered), entries);
        QCOMPARE(remembered, openEntry);
        // Closing the dialog keeps the open database in the list.
        const QStringList saved = DbOpsEntriesToSave(entries, remembered);
        // DbOpsEntriesToSave puts the remembered database back, so the saved list holds the open
        // one exactly when it was remembered.
        QCOMPARE(saved.contains(open), !openEntry.isEmpty());
    }

    // Only the file name part is cleaned, and the folder is kept as it is. The apostrophe and
    // letters outside A-Z are dropped, blanks at the ends go, and .fdb is added unless some case
    // of it is already there. When only the extension or nothing at all is left, the result is
    // empty.
    void newDatabasePath_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("path");
        const QString folder = QStringLiteral("/data/films/");
        QTest::newRow("plain name gets .fdb") << folder + "Movies" << folder + "Movies.fdb";
        QTest::newRow("apostrophe is left out") << folder + "Bob's (2).fdb" << folder + "Bobs (2).fdb";
        QTest::newRow("letters outside A-Z go") << folder + "Filme für Kinder" << folder + "Filme fr Kinder.fdb";
        QTest::newRow("blanks around are trimmed") << folder + " Old-Films .fdb" << folder + "Old-Films .fdb";
        QTest::newRow("extension in capitals counts") << folder + "X.FDB" << folder + "X.FDB";
        QTest::newRow("nothing usable left") << folder + "Äöü ß" << QString();
        QTest::newRow("only the extension left") << folder + "é.fdb" << QString();
    }
    void newDatabasePath()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, path);
        // The expected path goes through NormalizedDatabaseString so that the comparison does not
        // depend on how paths are normalized.
        QCOMPARE(NewDatabasePath(chosen), NormalizedDatabaseString(path));
    }

    // Text is taken as a folder only when it is absolute and ends in a separator: a drive folder,
    // a network share or an absolute path of this system. A relative folder, a bare drive or empty
    // text is refused.
    void folderPathText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("drive folder") << "c:\\my movies\\" << true;
        QTest::newRow("drive folder without final backslash") << "c:\\my movies" << false;
        QTest::newRow("network folder") << "\\\\server\\films\\" << true;
        QTest::newRow("absolute folder of this system") << "/home/ann/films/" << true;
        QTest::newRow("relative folder") << "films\\" << false;
        QTest::newRow("drive alone") << "d:" << false;
        QTest::newRow("empty") << "" << false;
    }
    void folderPathText()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QCOMPARE(IsFolderPathText(text), accepted);
    }

    // Three paths lie under /old/films/ (the clip, file 1 and the episode); file 2 lies elsewhere
    // and must stay as it is.
    void replaceFilePaths()
    {
        clearEntries();
        addMovie(1, QStringLiteral("One"));
        sql(QStringLiteral("update MOVIE set CLIPPATH = '/old/films/one/trailer.mkv' where MOVIE_ID = 1"));
        addFile(1, 1, QStringLiteral("/old/films/one/one.mkv"));
        addFile(1, 2, QStringLiteral("/other/one-extra.mkv"));
        sql(QStringLiteral("insert into TVSERIES (TVSERIES_ID, MOVIE_ID, EPISODE, FILEPATH) values (1, 1, 1, "
                           "'/old/films/one/episodes/season-one/e1.mkv')"));
        db().commitRetaining();

        QString error;
        int changed = 0;
        QVERIFY(ReplaceFilePaths(db(), QStringLiteral("/old/films/"), QStringLiteral("/new/place/"), &changed, &error));
        QCOMPARE(changed, 3);
        // Committed: a rollback of what is pending keeps it.
        db().rollbackRetaining();
        QCOMPARE(column(QStringLiteral("select CLIPPATH from MOVIE")),
                 QStringList{QStringLiteral("/new/place/one/trailer.mkv")});
        QCOMPARE(column(QStringLiteral("select FILEPATH from MOVIEFILES order by LISTINDEX")),
                 (QStringList{QStringLiteral("/new/place/one/one.mkv"), QStringLiteral("/other/one-extra.mkv")}));
        QCOMPARE(column(QStringLiteral("select FILEPATH from TVSERIES")),
                 QStringList{QStringLiteral("/new/place/one/episodes/season-one/e1.mkv")});

        // A folder that makes the episode path too long for its column fails on the last table:
        // the trailer and file paths changed before go back too.
        const QString longFolder = QStringLiteral("/") + QString(233, QLatin1Char('x')) + QStringLiteral("/");
        QVERIFY(!ReplaceFilePaths(db(), QStringLiteral("/new/place/"), longFolder, &changed, &error));
        // On failure only the error text is checked; the count is not.
        QVERIFY(!error.isEmpty());
        QCOMPARE(column(QStringLiteral("select CLIPPATH from MOVIE")),
                 QStringList{QStringLiteral("/new/place/one/trailer.mkv")});
        QCOMPARE(column(QStringLiteral("select FILEPATH from MOVIEFILES where LISTINDEX = 1")),
                 QStringList{QStringLiteral("/new/place/one/one.mkv")});
    }

    // Paths are chosen as they are replaced: in their letter case where the file system keeps it,
    // so a path in other capitals is neither counted nor left half changed.
    void replaceFilePathsChangesWhatItCounts()
    {
        clearEntries();
        addMovie(1, QStringLiteral("One"));
        addFile(1, 1, QStringLiteral("/media/films/one.mkv"));
        addFile(1, 2, QStringLiteral("/MEDIA/FILMS/two.mkv"));
        // The folder appears twice in this path and both places change, yet the row counts once,
        // so the count is of rows and not of replacements.
        addFile(1, 3, QStringLiteral("/media/films/three/media/films/x.mkv"));
        db().commitRetaining();
        QString error;
        int changed = -1;
        QVERIFY(ReplaceFilePaths(db(), QStringLiteral("/media/films/"), QStringLiteral("/store/"), &changed, &error));
        const QStringList after = column(QStringLiteral("select FILEPATH from MOVIEFILES order by LISTINDEX"));
        // Where case is ignored, /MEDIA/FILMS/ matches as well, giving three rows; otherwise that
        // row is neither counted nor changed, giving two.
        if (FileSystemIgnoresCase()) {
            QCOMPARE(changed, 3);
            QCOMPARE(after, (QStringList{"/store/one.mkv", "/store/two.mkv", "/store/three/store/x.mkv"}));
        } else {
            QCOMPARE(changed, 2);
            QCOMPARE(after, (QStringList{"/store/one.mkv", "/MEDIA/FILMS/two.mkv", "/store/three/store/x.mkv"}));
        }
    }

    // Medium 1 has only a missing file, and medium 6 has two movies whose files are both missing.
    // Medium 2 keeps one present file, medium 4 has no files, medium 5 has only a network path and
    // medium 8 only a blank path. Only 1 and 6 are reported.
    void mediaWithMissingFiles()
    {
        clearEntries();
        const QString present = home() + QStringLiteral("/present.mkv");
        QFile file(present);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QString missing = home() + QStringLiteral("/missing.mkv");
        addMovie(1, QStringLiteral("All gone"));
        addFile(1, 1, missing);
        addMovie(2, QStringLiteral("One of two left"));
        addMovie(3, QStringLiteral("Second movie of 2"), QStringLiteral("2000-01-01"), 2);
        addFile(2, 1, missing);
        addFile(3, 1, present);
        addMovie(4, QStringLiteral("No files at all"));
        addMovie(5, QStringLiteral("Network file"));
        addFile(5, 1, QStringLiteral("//server/films/net.mkv"));
        addMovie(6, QStringLiteral("Two movies, all gone"));
        addMovie(7, QStringLiteral("Second of 6"), QStringLiteral("2000-01-01"), 6);
        addFile(6, 1, missing);
        addFile(7, 1, missing + QStringLiteral(".2"));
        addMovie(8, QStringLiteral("Blank path only"));
        addFile(8, 1, QString());
        db().commitRetaining();

        int examined = 0;
        // The keys come back as doubles, in the order 1, 6.
        QCOMPARE(MediaWithMissingFiles(db(), [&examined](int n) { examined = n; }), (QList<double>{1, 6}));
        // The last value passed to the progress callback is 8, the number of movie rows inserted
        // here; there are six media and seven file rows.
        QCOMPARE(examined, 8);
    }

    // Width and height join as "720x576", and "25.000" becomes the number 25. Each set item ends
    // in a comma, and a no-op SEASON = SEASON closes the list. With no values read there is no
    // statement at all.
    void technicalDataUpdate_data()
    {
        QTest::addColumn<VideoFileData>("data");
        QTest::addColumn<QString>("update");
        VideoFileData full{QStringLiteral("XVID"),   QStringLiteral("MPEG-4 Visual"), QStringLiteral("720"),
                           QStringLiteral("576"),    QStringLiteral("1800000"),       QStringLiteral("4000000"),
                           QStringLiteral("25.000"), QStringLiteral("PAL"),           QStringLiteral("8")};
        QTest::newRow("every value") << full
                                     << "update MOVIE set\nFILE_CODECNAME = 'XVID', \nFILE_FORMAT = 'MPEG-4 Visual', "
                                        "\nFILE_VIDEOSIZE = '720x576', \nFILE_BITRATE = 1800000, \nFILE_MAXBITRATE = "
                                        "4000000, \nFILE_FRAMERATE = 25, \nFILE_STANDARD = 'PAL', \nFILE_RESOLUTION = "
                                        "8, \nSEASON = SEASON where MOVIE_ID = 12";
        QTest::newRow("nothing read") << VideoFileData() << QString();
        VideoFileData odd;
        // Cut to 25 characters, which ends at "format n"; the apostrophe is then doubled for SQL.
        odd.format = QStringLiteral("It's a very long format name indeed");
        // Not a plain number, so FILE_BITRATE is left out entirely.
        odd.bitRate = QStringLiteral("1800000; drop table MOVIE");
        // Rounded to 24.
        odd.frameRate = QStringLiteral("23.976");
        // A height without a width gives no FILE_VIDEOSIZE.
        odd.height = QStringLiteral("480");
        QTest::newRow("odd values: cut, quoted, numbers only")
            << odd
            << "update MOVIE set\nFILE_FORMAT = 'It''s a very long format n', \nFILE_FRAMERATE = 24, \nSEASON = "
               "SEASON where MOVIE_ID = 12";
    }
    void technicalDataUpdate()
    {
        QFETCH(VideoFileData, data);
        QFETCH(QString, update);
        QCOMPARE(TechnicalDataUpdate(12, data), update);
    }

    // Movie 1 has the readable video as its first file, and movie 2 has a text file named .avi.
    // Movie 3's file does not exist, and movie 4 has the readable video only at list index 2. Of
    // these, only movie 1 is expected to change.
    void fillTechnicalFileData()
    {
        clearEntries();
        const QString video = home() + QStringLiteral("/clip.avi");
        QVERIFY(VideoFixture::WriteAvi(video, 320, 240));
        const QString notVideo = home() + QStringLiteral("/notes.avi");
        QFile text(notVideo);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("just some words");
        text.close();
        addMovie(1, QStringLiteral("Readable"));
        addFile(1, 1, video);
        addMovie(2, QStringLiteral("Not a video"));
        addFile(2, 1, notVideo);
        addMovie(3, QStringLiteral("File gone"));
        addFile(3, 1, home() + QStringLiteral("/gone.avi"));
        addMovie(4, QStringLiteral("Second file only"));
        addFile(4, 2, video);
        db().commitRetaining();
        const QString select =
            QStringLiteral("select FILE_FORMAT || '|' || FILE_VIDEOSIZE || '|' || FILE_FRAMERATE from MOVIE order by "
                           "MOVIE_ID");
        const QString unchanged = QStringLiteral("Old|1x1|7");

        {
            // Pointing the reader at a library file that does not exist makes it unavailable.
            // FillTechnicalFileData must then fail with an error and leave all four rows as they
            // were.
            MediaInfoReader::setLibraryFileName(home() + QStringLiteral("/no-such-library.so"));
            MediaInfoReader missing;
            QVERIFY(!missing.isAvailable());
            QVERIFY(!missing.loadError().isEmpty());
            QString error;
            QVERIFY(!FillTechnicalFileData(db(), missing, &error));
            QVERIFY(!error.isEmpty());
            QCOMPARE(column(select), QStringList(4, unchanged));
            // Reset inside the block so that the reader made next loads the usual library.
            MediaInfoReader::setLibraryFileName(QStringLiteral("mediainfo"));
        }

        MediaInfoReader reader;
        if (!reader.isAvailable())
            QSKIP("The MediaInfo library is not installed");
        QString error;
        int updated = -1;
        QVERIFY(FillTechnicalFileData(db(), reader, &error, &updated));
        QCOMPARE(updated, 1);
        // The rollback drops only uncommitted work, so the new values of movie 1 show that the
        // update was committed.
        db().rollbackRetaining();
        QCOMPARE(column(select), (QStringList{QStringLiteral("JPEG|320x240|25"), unchanged, unchanged, unchanged}));
    }

    // The media bought in 2011, 2012 and 2013 are Mango, The Zebra and An Apple; their SEQNUMBERs
    // are 9, 8 and 7. Release date takes each medium's earliest movie: Zebra 1990 (from 2010 and
    // 1990), Apple 1999, Mango 2005. The numbers start at first and rise along the chosen order.
    void renumberMedia_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<int>("first");
        QTest::addColumn<QStringList>("titlesByNumber");
        QTest::newRow("title descending from 100")
            << "TITLE" << true << 100 << QStringList{"The Zebra", "Mango", "An Apple"};
        QTest::newRow("title ascending from 1")
            << "TITLE" << false << 1 << QStringList{"An Apple", "Mango", "The Zebra"};
        QTest::newRow("date purchased") << "BUYDATE" << false << 5 << QStringList{"Mango", "The Zebra", "An Apple"};
        // The medium has no release date: its movies' earliest one orders it.
        QTest::newRow("release date of the movies")
            << "RELEASEDATE" << false << 1 << QStringList{"The Zebra", "An Apple", "Mango"};
        QTest::newRow("running number descending")
            << "SEQNUMBER" << true << 1 << QStringList{"Mango", "The Zebra", "An Apple"};
    }
    void renumberMedia()
    {
        QFETCH(QString, column);
        QFETCH(bool, descending);
        QFETCH(int, first);
        QFETCH(QStringList, titlesByNumber);
        clearEntries();
        // Sort titles leave the article out; the purchase years are 2011, 2013 and 2012.
        sql("insert into MEDIA (MEDIA_ID, TITLE, TITLESORT, SEQNUMBER, BUYDATE) values (1, 'An Apple', 'Apple', 7, "
            "'2013-01-01')");
        sql("insert into MEDIA (MEDIA_ID, TITLE, TITLESORT, SEQNUMBER, BUYDATE) values (2, 'Mango', 'Mango', 9, "
            "'2011-01-01')");
        sql("insert into MEDIA (MEDIA_ID, TITLE, TITLESORT, SEQNUMBER, BUYDATE) values (3, 'The Zebra', 'Zebra', 8, "
            "'2012-01-01')");
        addMovie(11, QStringLiteral("a"), QStringLiteral("1999-01-01"), 1);
        addMovie(12, QStringLiteral("m"), QStringLiteral("2005-01-01"), 2);
        addMovie(13, QStringLiteral("z1"), QStringLiteral("2010-01-01"), 3);
        addMovie(14, QStringLiteral("z2"), QStringLiteral("1990-01-01"), 3);
        db().commitRetaining();
        QString error;
        // QVERIFY2 shows the helper's error text if renumbering fails.
        QVERIFY2(RenumberMedia(db(), column, descending, first, &error), qPrintable(error));
        db().rollbackRetaining();
        QCOMPARE(this->column(QStringLiteral("select TITLE from MEDIA order by SEQNUMBER")), titlesByNumber);
        // The lowest number given equals first, e.g. 100 in the descending title row.
        QCOMPARE(this->column(QStringLiteral("select min(SEQNUMBER) from MEDIA")), QStringList{QString::number(first)});
    }

    // Runs on the three media the last renumberMedia row left behind; an unknown column must fail
    // with an error before any SEQNUMBER changes.
    void renumberByUnknownColumnChangesNothing()
    {
        QString error;
        const QStringList before = column(QStringLiteral("select SEQNUMBER from MEDIA order by MEDIA_ID"));
        QVERIFY(!RenumberMedia(db(), QStringLiteral("NO_SUCH_COLUMN"), false, 1, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(column(QStringLiteral("select SEQNUMBER from MEDIA order by MEDIA_ID")), before);
    }
};

RN_TEST_MAIN(TestMaintenance)
#include "tst_maintenance.moc"
