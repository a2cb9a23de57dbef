/*
 * Tests the NFO export against a real collection. Each test stores movies through
 * StoreDescribedEntry together with their file rows. It then writes description and poster files
 * with ExportNfoFiles from the items that NfoExportItems reads. The checks cover the written,
 * skipped and failed lists and the files left on disk. ReadNfoFile and IsOwnPosterFile read the
 * results back to tell what the export wrote from what was there before. The callback given to
 * ExportNfoFiles answers each question about a file in the way; an empty one is passed where no
 * question is expected. init empties the tables, so each test sees only its own movies.
 */
#include "TestSupport.h"

#include "database/FbConnection.h"
#include "database/FbQuery.h"
#include "database/RecordHelpers.h"
#include "database/UnitOfWork.h"
#include "database/records/DetailStores.h"
#include "import/NfoImport.h"
#include "reports/NfoExport.h"
#include "reports/NfoFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

// Lets QList<OverwriteAnswer> serve as a column of QTest data.
Q_DECLARE_METATYPE(OverwriteAnswer)

namespace {

QByteArray jpeg(QColor colour)
{
    // A fixed 30 × 45 picture, so the size read back from a poster shows it is this cover.
    QImage image(30, 45, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Fails the running test when WriteFileContent reports that the file could not be written.
    QVERIFY(WriteFileContent(path, bytes));
}

NfoMovie fullMovie()
{
    // Values with &, < and accented letters check escaping in the written file; lists with more
    // than one entry check that order is kept.
    NfoMovie movie;
    movie.title = QStringLiteral("Èze & the <Cliff>");
    movie.originalTitle = QStringLiteral("Èze et la falaise");
    movie.year = QStringLiteral("2003");
    movie.premiered = QStringLiteral("2003-04-09");
    movie.plot = QStringLiteral("A & B climb where x < y.\nThen they rest.");
    movie.outline = QStringLiteral("They climb.");
    movie.tagline = QStringLiteral("Higher & higher");
    movie.runtime = 88;
    movie.mpaa = QStringLiteral("PG");
    movie.genres = QStringList{"Adventure", "Drama"};
    movie.countries = QStringList{"France"};
    movie.directors = QStringList{"Noé Marchand"};
    movie.writers = QStringList{"Inès Roux", "Tom Hale"};
    movie.studios = QStringList{"Falaise Films"};
    movie.actors = {{"Zoë Petit", "Anne", 0, ""}, {"Marc Duval", "Bruno <the guide>", 1, ""}, {"Al Berg", "", 2, ""}};
    movie.imdbId = QStringLiteral("tt0301234");
    movie.tmdbId = QStringLiteral("77123");
    movie.rating = 6.5;
    movie.userRating = 7;
    movie.playCount = 1;
    movie.lastPlayed = QDate(2024, 7, 14);
    return movie;
}

} // namespace

// The export for media centres: descriptions and posters beside the collection's video files,
// what it replaces and what it keeps, and a movie that goes out and comes back unchanged.
class TestNfoExport : public CollectionTest
{
    Q_OBJECT

    void exec(const QString &sql)
    {
        FbQuery::execute(db(), sql);
        db().commitRetaining();
    }

    // A movie stored from a description, with its files and (when given) its cover.
    double storeMovie(const NfoMovie &movie, const QStringList &files, const QString &poster = {})
    {
        // Stays 0 when storing fails, which callers check with > 0.
        double movieId = 0;
        QString error;
        // The entry and its file rows are stored together inside CommitOrUndo; any error text
        // comes back in error and is only logged.
        CommitOrUndo(db(), &error, [&](FbConnection &connection) {
            NfoDescription description;
            description.described = true;
            description.movie = movie;
            description.poster = poster;
            movieId = StoreDescribedEntry(connection, description, 1, NextFreeSeqNumber(connection, 1));
            // LISTINDEX counts the files from 1 in the order given, so the first file is the one
            // the export writes beside.
            int index = 0;
            for (const QString &file : files)
                InsertDetailRow(connection, DetailList::Files,
                                {{"MOVIE_ID", movieId}, {"LISTINDEX", ++index}, {"FILEPATH", file}});
            return true;
        });
        if (!error.isEmpty())
            qWarning() << error;
        return movieId;
    }

private slots:
    void initTestCase() { QVERIFY(openCollection(QStringLiteral("nfoexport"))); }

    void cleanupTestCase() { closeCollection(); }

    void init()
    {
        // Empties the per-movie lists before MOVIE and MEDIA, so each test starts with no movies.
        for (const char *table : {"MOVIEFILES", "CASTCREW", "GENRE", "MEDIA_GFX", "MOVIE", "MEDIA"})
            exec(QStringLiteral("delete from ") + QLatin1String(table));
    }

    // Written out of the collection and read back, a movie keeps every field the collection holds.
    void aMovieGoesOutAndComesBackEqual()
    {
        QTemporaryDir root;
        const QString video = root.filePath(QStringLiteral("Eze/Eze.2003.mkv"));
        writeFile(video, "video");
        const QString cover = root.filePath(QStringLiteral("cover.jpg"));
        writeFile(cover, jpeg(Qt::blue));
        const NfoMovie original = fullMovie();
        // Stored from the description together with the cover file, whose picture becomes the
        // movie's cover.
        QVERIFY(storeMovie(original, {video}, cover) > 0);

        // An empty callback: no file is in the way, so no question may be needed.
        const NfoExportResult result = ExportNfoFiles(db(), NfoExportItems(db()), {});
        QCOMPARE(result.failed, QStringList());
        // The description takes the video's name with .nfo; a folder holding a single movie gets
        // poster.jpg.
        QCOMPARE(result.written, (QStringList{root.filePath("Eze/Eze.2003.nfo"), root.filePath("Eze/poster.jpg")}));
        const NfoReadResult read = ReadNfoFile(root.filePath(QStringLiteral("Eze/Eze.2003.nfo")));
        QCOMPARE(read.status, NfoStatus::Described);
        const NfoMovie &back = read.movie;
        QCOMPARE(back.title, original.title);
        QCOMPARE(back.originalTitle, original.originalTitle);
        QCOMPARE(back.year, original.year);
        QCOMPARE(back.premiered, original.premiered);
        QCOMPARE(back.plot, original.plot);
        QCOMPARE(back.outline, original.outline);
        QCOMPARE(back.tagline, original.tagline);
        QCOMPARE(back.runtime, original.runtime);
        // Only the case of the rating text may differ on the way back.
        QCOMPARE(back.mpaa.toUpper(), original.mpaa);
        QCOMPARE(back.genres, original.genres);
        QCOMPARE(back.countries, original.countries);
        QCOMPARE(back.directors, original.directors);
        QCOMPARE(back.writers, original.writers);
        QCOMPARE(back.studios, original.studios);
        QCOMPARE(back.actors, original.actors);
        QCOMPARE(back.imdbId, original.imdbId);
        QCOMPARE(back.tmdbId, original.tmdbId);
        QCOMPARE(back.rating, original.rating);
        QCOMPARE(back.userRating, original.userRating);
        QCOMPARE(back.playCount, original.playCount);
        QCOMPARE(back.lastPlayed, original.lastPlayed);
        // The poster is the stored cover, marked as ours.
        QImage poster;
        QVERIFY(poster.load(root.filePath(QStringLiteral("Eze/poster.jpg"))));
        QCOMPARE(poster.size(), QSize(30, 45));
        // The written poster carries the mark that later runs use to replace it without a
        // question.
        QVERIFY(IsOwnPosterFile(root.filePath(QStringLiteral("Eze/poster.jpg"))));
    }

    // A folder of several movies names each poster after its video file; a movie with several
    // files is written beside its first.
    void postersAreNamedByTheirFolder()
    {
        QTemporaryDir root;
        NfoMovie a;
        a.title = QStringLiteral("Alpha");
        NfoMovie b;
        b.title = QStringLiteral("Beta");
        NfoMovie c;
        c.title = QStringLiteral("Gamma");
        const QString cover = root.filePath(QStringLiteral("cover.jpg"));
        writeFile(cover, jpeg(Qt::green));
        storeMovie(a, {root.filePath("Shared/alpha.mkv")}, cover);
        storeMovie(b, {root.filePath("Shared/beta.mkv")}, cover);
        storeMovie(c, {root.filePath("Gamma/gamma-cd1.avi"), root.filePath("Gamma/gamma-cd2.avi")}, cover);
        // The folders are made after storing; the video files themselves never exist.
        for (const char *folder : {"Shared", "Gamma"})
            QDir().mkpath(root.filePath(QLatin1String(folder)));
        const NfoExportResult result = ExportNfoFiles(db(), NfoExportItems(db()), {});
        QCOMPARE(result.failed, QStringList());
        // Sorted, because the order in which files are written is not part of what is tested.
        QStringList written = result.written;
        written.sort();
        // Shared holds two movies, so each poster is named after its video. Gamma's movie has two
        // files; it is written once, beside gamma-cd1, with a plain poster.jpg.
        QCOMPARE(written, (QStringList{root.filePath("Gamma/gamma-cd1.nfo"), root.filePath("Gamma/poster.jpg"),
                                       root.filePath("Shared/alpha-poster.jpg"), root.filePath("Shared/alpha.nfo"),
                                       root.filePath("Shared/beta-poster.jpg"), root.filePath("Shared/beta.nfo")}));
    }

    // Files in the way: ours are replaced without a question; another program's only when the
    // answer says so, and the answers for all and Cancel hold for the rest of the run.
    void filesInTheWayAreReplacedOnlyWhenAllowed_data()
    {
        QTest::addColumn<QList<OverwriteAnswer>>("answers");
        QTest::addColumn<int>("questions");
        QTest::addColumn<QStringList>("replaced");
        QTest::addColumn<bool>("stopped");
        // a.nfo is answered Yes and replaced, b.nfo No and kept: two questions. c.nfo, written by
        // NfoXml, is replaced without one.
        QTest::newRow("yes, then no") << QList<OverwriteAnswer>{OverwriteAnswer::Yes, OverwriteAnswer::No} << 2
                                      << QStringList{"a.nfo"} << false;
        // One answer covers both foreign files, so only a.nfo is asked about.
        QTest::newRow("no to all") << QList<OverwriteAnswer>{OverwriteAnswer::NoToAll} << 1 << QStringList() << false;
        QTest::newRow("yes to all") << QList<OverwriteAnswer>{OverwriteAnswer::YesToAll} << 1
                                    << QStringList{"a.nfo", "b.nfo"} << false;
        // Cancel at a.nfo stops the run, and b and c are left as they were.
        QTest::newRow("cancel") << QList<OverwriteAnswer>{OverwriteAnswer::Cancel} << 1 << QStringList() << true;
    }

    void filesInTheWayAreReplacedOnlyWhenAllowed()
    {
        QFETCH(QList<OverwriteAnswer>, answers);
        QFETCH(int, questions);
        QFETCH(QStringList, replaced);
        QFETCH(bool, stopped);
        QTemporaryDir root;
        for (const char *name : {"a", "b", "c"}) {
            NfoMovie movie;
            movie.title = QString::fromLatin1(name).toUpper();
            // Movies A, B and C, each with one video file in its own folder.
            storeMovie(movie, {root.filePath(QStringLiteral("%1/%1.mkv").arg(QLatin1String(name)))});
        }
        const QByteArray foreign = "<movie><title>Kept by the media centre</title></movie>";
        writeFile(root.filePath("a/a.nfo"), foreign);
        writeFile(root.filePath("b/b.nfo"), foreign);
        NfoMovie old;
        old.title = QStringLiteral("Old");
        // c.nfo is a description of the kind this export writes itself, so it counts as its own.
        writeFile(root.filePath("c/c.nfo"), NfoXml(old));

        QStringList asked;
        // Records each question's file name and answers from the list in order; past the list's
        // end every question gets No.
        const NfoExportResult result = ExportNfoFiles(db(), NfoExportItems(db()), [&](const QString &path) {
            asked << QFileInfo(path).fileName();
            return answers.value(asked.size() - 1, OverwriteAnswer::No);
        });
        QCOMPARE(asked.size(), questions);
        QCOMPARE(result.stopped, stopped);
        QStringList kept;
        for (const QString &file : {QStringLiteral("a.nfo"), QStringLiteral("b.nfo")}) {
            const QString path = root.filePath(file.left(1) + QLatin1Char('/') + file);
            // A replaced file no longer holds the foreign text.
            QCOMPARE(FileContent(path) != foreign, replaced.contains(file));
            if (!replaced.contains(file) && !stopped)
                kept << path;
        }
        // A run cancelled at its first question lists nothing as kept: it stopped there.
        QCOMPARE(result.skipped, kept);
        // Our own file is replaced without a question, unless the run was cancelled before it.
        QCOMPARE(ReadNfoFile(root.filePath("c/c.nfo")).movie.title, stopped ? QStringLiteral("Old") : "C");
    }

    // A foreign poster is a file in the way too; a picture the export wrote is its own.
    void aForeignPosterIsKept()
    {
        QTemporaryDir root;
        const QString cover = root.filePath(QStringLiteral("cover.jpg"));
        writeFile(cover, jpeg(Qt::yellow));
        NfoMovie movie;
        movie.title = QStringLiteral("Posterized");
        storeMovie(movie, {root.filePath("p/p.mkv")}, cover);
        const QByteArray foreign = jpeg(Qt::black);
        writeFile(root.filePath("p/poster.jpg"), foreign);
        QVERIFY(!IsOwnPosterFile(root.filePath("p/poster.jpg")));
        // First run: the foreign poster is skipped and keeps its bytes.
        NfoExportResult result = ExportNfoFiles(db(), NfoExportItems(db()), {});
        QCOMPARE(result.skipped, QStringList{root.filePath("p/poster.jpg")});
        QCOMPARE(FileContent(root.filePath("p/poster.jpg")), foreign);
        QFile::remove(root.filePath("p/poster.jpg"));
        // With the foreign file gone, the export writes its own poster.
        result = ExportNfoFiles(db(), NfoExportItems(db()), {});
        QVERIFY(IsOwnPosterFile(root.filePath("p/poster.jpg")));
        // The description and the poster are now both the export's own, so both are replaced and
        // the Cancel answer is never asked for.
        result = ExportNfoFiles(db(), NfoExportItems(db()), [](const QString &) { return OverwriteAnswer::Cancel; });
        QCOMPARE(result.written.size(), 2);
        QVERIFY(result.skipped.isEmpty());
    }

    // The command-line export keeps foreign files unless told to replace them.
    void theCommandLineExportKeepsForeignFiles()
    {
        QTemporaryDir root;
        NfoMovie movie;
        movie.title = QStringLiteral("Cli Movie");
        storeMovie(movie, {root.filePath("cli/cli.mkv")});
        writeFile(root.filePath("cli/cli.nfo"), "foreign");
        const QString database = db().databaseName();
        // The collection is closed for the command-line runs and opened again before the checks.
        closeCollection();
        // Without --overwrite the foreign cli.nfo is kept, and this is reported on standard error.
        const CliRun kept = RunCli({"export", database, "--format", "nfo"});
        const CliRun replaced = RunCli({"export", database, "--format", "nfo", "--overwrite"});
        // An output file name together with the nfo format is refused with a non-zero exit code.
        const CliRun withOut = RunCli({"export", database, "out.txt", "--format", "nfo"});
        QVERIFY(openCollection(QStringLiteral("nfoexport")));
        QCOMPARE(kept.exitCode, 0);
        QVERIFY2(kept.err.contains(QStringLiteral("kept")), qPrintable(kept.err));
        QCOMPARE(replaced.exitCode, 0);
        QVERIFY2(replaced.out.contains(QStringLiteral("written")), qPrintable(replaced.out));
        QVERIFY(withOut.exitCode != 0);
        // The --overwrite run replaced the foreign file with the movie's description.
        QCOMPARE(ReadNfoFile(root.filePath("cli/cli.nfo")).movie.title, QStringLiteral("Cli Movie"));
    }
};

RN_TEST_MAIN(TestNfoExport)
#include "tst_nfoexport.moc"
