/*
 * Tests the cover export. Seven media with their front and back blobs are stored once in a
 * collection made by TDM1. Each case then loads the chosen media with LoadImageExportItems and
 * writes them with ExportCoverImages into a folder of its own. The checks read back file names,
 * file bytes and the result's written and failed lists. They also count the messages
 * RecordingUserInterface collected, so ui.messages is cleared before every run whose messages are
 * counted. All tests share the same media; only the folders differ.
 */
#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "reports/ImageExport.h"

#include <QDir>
#include <QFile>

namespace {

// Bytes that are no valid picture, with zero bytes inside: the export must copy them unchanged.
QByteArray coverBytes(const QString &tag)
{
    // The tag makes each cover unique, so a file's bytes show which medium and which side it came
    // from.
    return QByteArray("\xFF\xD8\x00", 3) + tag.toUtf8() + QByteArray(300, '\0');
}

QByteArray fileBytes(const QString &path)
{
    // A missing or unreadable file gives an empty array, which never equals a cover from
    // coverBytes.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList jpgFiles(const QString &folder)
{
    // Lists every file, not only .jpg ones, sorted by name, which is the order the expected lists
    // are written in.
    return QDir(folder).entryList(QDir::Files | QDir::System, QDir::Name);
}

} // namespace

class TestImageExport : public QObject
{
    Q_OBJECT

    TDM1 dm;
    RecordingUserInterface ui;
    // Raised before each use by freshFolder, so every call names a folder that no earlier run
    // wrote to.
    int folderCounter = 0;

    void addMedium(double id, const QString &title, const QVariant &seq, const QByteArray &front,
                   const QByteArray &back)
    {
        FbQuery m(dm.MainConnection);
        m.setSql(QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE, SEQNUMBER) values (:ID, :TITLE, :SEQ)"));
        m.setParam(QStringLiteral("ID"), id);
        m.setParam(QStringLiteral("TITLE"), title);
        // A null QVariant leaves SEQNUMBER NULL, as for medium 3.
        m.setParam(QStringLiteral("SEQ"), seq);
        m.exec();
        FbQuery g(dm.MainConnection);
        g.setSql(
            QStringLiteral("insert into MEDIA_GFX (MEDIA_ID, FRONTCOVER_BLOB, BACKCOVER_BLOB) values (:ID, :F, :B)"));
        g.setParam(QStringLiteral("ID"), id);
        // A null QByteArray stores SQL NULL, so passing QByteArray() gives a medium no cover on
        // that side: media 2, 3, 5, 6 and 7 have no back cover and medium 4 no front.
        g.setParam(QStringLiteral("F"), front.isNull() ? QVariant() : QVariant(front));
        g.setParam(QStringLiteral("B"), back.isNull() ? QVariant() : QVariant(back));
        g.exec();
    }

    // Only names the folder; nothing here creates it, so a test either makes it or lets the export
    // do so.
    QString freshFolder() { return TestHome() + QStringLiteral("/export") + QString::number(++folderCounter); }

    ImageExportResult run(const QList<double> &ids, const QString &folder, bool byNumber, bool withBack)
    {
        ImageExportSettings s;
        s.destinationDirectory = folder;
        s.numberBasedFilename = byNumber;
        s.includeBackCoverArt = withBack;
        // The items are loaded for the keys in the order given, and the export follows that order;
        // every other setting keeps its default.
        return ExportCoverImages(dm.MainConnection, LoadImageExportItems(dm.MainConnection, ids), s);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(PrepareTestCase());
        QVERIFY(dm.CreateRNZDB(TestDatabasePath(QStringLiteral("imageexport")), false, true, false));
        setUserInterface(&ui);
        // Media 1 and 2 share a title, 3 has no sequence number, 5's title keeps no Latin letter,
        // 6 is full of path characters and 7 is used only by folderProblems.
        addMedium(1, QStringLiteral("Alien"), 17, coverBytes(QStringLiteral("alien1")),
                  coverBytes(QStringLiteral("alien1-back")));
        addMedium(2, QStringLiteral("Alien"), 18, coverBytes(QStringLiteral("alien2")), QByteArray());
        addMedium(3, QStringLiteral("Amélie: Le Film!"), QVariant(), coverBytes(QStringLiteral("amelie")),
                  QByteArray());
        // No front cover, a back cover only.
        addMedium(4, QStringLiteral("Backside"), 20, QByteArray(), coverBytes(QStringLiteral("backside-back")));
        addMedium(5, QStringLiteral("七人の侍"), 21, coverBytes(QStringLiteral("samurai")), QByteArray());
        addMedium(6, QStringLiteral("AC/DC: Live? <\"Best\"> | *"), 22, coverBytes(QStringLiteral("acdc")),
                  QByteArray());
        addMedium(7, QStringLiteral("Bravo"), 23, coverBytes(QStringLiteral("bravo")), QByteArray());
    }

    void cleanupTestCase() { setUserInterface(nullptr); }

    void fileTitles_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expected");
        // Letters outside plain Latin are dropped rather than replaced, so é leaves no trace.
        QTest::newRow("accent and punctuation dropped")
            << QStringLiteral("Amélie: Le Film!") << QStringLiteral("Amlie Le Film");
        QTest::newRow("path and wildcard characters")
            << QStringLiteral("AC/DC\\Live: Who? *\"Me\"* <x>|") << QStringLiteral("ACDCLive Who Me x");
        // Parentheses, hyphen, dot and digits survive; only the outer spaces go.
        QTest::newRow("kept characters, trimmed")
            << QStringLiteral("  (Alien 3) - v1.5  ") << QStringLiteral("(Alien 3) - v1.5");
        // A title that leaves nothing usable gives an empty string; byTitle shows such a medium
        // named by its number instead.
        QTest::newRow("parent folder name") << QStringLiteral("..") << QString();
        QTest::newRow("only non-Latin") << QStringLiteral("七人の侍") << QString();
    }

    void fileTitles()
    {
        QFETCH(QString, title);
        QFETCH(QString, expected);
        QCOMPARE(CoverFileTitle(title), expected);
    }

    void byTitle_data()
    {
        QTest::addColumn<bool>("withBack");
        QTest::addColumn<QStringList>("expected");
        // Sorted by name. 21.jpg is medium 5, named by its number 21 because its title cleans to
        // nothing. Medium 4 has only a back cover, so it writes nothing here.
        QTest::newRow("fronts only") << false
                                     << QStringList{QStringLiteral("21.jpg"), QStringLiteral("ACDC Live Best.jpg"),
                                                    QStringLiteral("Alien (1).jpg"), QStringLiteral("Alien.jpg"),
                                                    QStringLiteral("Amlie Le Film.jpg")};
        // Back covers take the front's stem plus _BACK; medium 4 still writes Backside_BACK.jpg
        // although it has no front.
        QTest::newRow("with back covers")
            << true << QStringList{QStringLiteral("21.jpg"),           QStringLiteral("ACDC Live Best.jpg"),
                                   QStringLiteral("Alien (1).jpg"),    QStringLiteral("Alien.jpg"),
                                   QStringLiteral("Alien_BACK.jpg"),   QStringLiteral("Amlie Le Film.jpg"),
                                   QStringLiteral("Backside_BACK.jpg")};
    }

    // Two media titled Alien, a title that needs cleaning, one that leaves nothing (named by its
    // number instead), and a medium with only a back cover.
    void byTitle()
    {
        QFETCH(bool, withBack);
        QFETCH(QStringList, expected);
        const QString folder = freshFolder() + QStringLiteral("/new/sub"); // missing parents are made
        ui.messages.clear();
        // Media 1 and 2 are exported in that order, so the first Alien takes the plain name and
        // the second gets (1).
        const ImageExportResult r = run({1, 2, 3, 4, 5, 6}, folder, false, withBack);
        QVERIFY(r.completed);
        // A successful run tells the user nothing.
        QVERIFY(ui.messages.isEmpty());
        QCOMPARE(jpgFiles(folder), expected);
        // The result lists exactly the files found, fronts and backs together.
        QCOMPARE(r.writtenFiles.size(), expected.size());
        QCOMPARE(fileBytes(folder + QStringLiteral("/Alien.jpg")), coverBytes(QStringLiteral("alien1")));
        QCOMPARE(fileBytes(folder + QStringLiteral("/Alien (1).jpg")), coverBytes(QStringLiteral("alien2")));
        if (withBack)
            QCOMPARE(fileBytes(folder + QStringLiteral("/Alien_BACK.jpg")), coverBytes(QStringLiteral("alien1-back")));
    }

    void bySeqNumber()
    {
        const QString folder = freshFolder();
        // Number-based names use SEQNUMBER: medium 1 gives 17.jpg and 17_BACK.jpg.
        const ImageExportResult r = run({1, 3}, folder, true, true);
        QVERIFY(r.completed);
        // Medium 3 has no number: its key names it.
        QCOMPARE(jpgFiles(folder),
                 (QStringList{QStringLiteral("17.jpg"), QStringLiteral("17_BACK.jpg"), QStringLiteral("3.jpg")}));
        QCOMPARE(fileBytes(folder + QStringLiteral("/17_BACK.jpg")), coverBytes(QStringLiteral("alien1-back")));
    }

    // A second export into the same folder numbers its files instead of overwriting; a stem whose
    // back cover is already there is not reused, so that back cover survives.
    void existingFilesKept()
    {
        const QString folder = freshFolder();
        // The first run leaves Alien.jpg and Alien_BACK.jpg; deleting the front frees the plain
        // stem for a front only.
        QVERIFY(run({1}, folder, false, true).completed);
        QVERIFY(QFile::remove(folder + QStringLiteral("/Alien.jpg")));
        // Medium 1 now passes over the stem Alien because Alien_BACK.jpg exists, and takes Alien
        // (1) for both sides; medium 2, with no back cover, then takes Alien (2).
        QVERIFY(run({1, 2}, folder, false, true).completed);
        QCOMPARE(jpgFiles(folder), (QStringList{QStringLiteral("Alien (1).jpg"), QStringLiteral("Alien (1)_BACK.jpg"),
                                                QStringLiteral("Alien (2).jpg"), QStringLiteral("Alien_BACK.jpg")}));
        // This is still the first run's back cover, not overwritten.
        QCOMPARE(fileBytes(folder + QStringLiteral("/Alien_BACK.jpg")), coverBytes(QStringLiteral("alien1-back")));
    }

    void folderProblems()
    {
        // A file where the folder should be: nothing can be created, and the user is told.
        const QString blocker = freshFolder();
        {
            // The blocking file is closed when this scope ends, before the export runs.
            QFile f(blocker);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        ui.messages.clear();
        ImageExportResult r = run({1}, blocker + QStringLiteral("/covers"), false, false);
        QVERIFY(!r.completed);
        QCOMPARE(ui.messages.size(), 1);
        // The single message names the folder that could not be made.
        QVERIFY(ui.messages.first().text.contains(QStringLiteral("covers")));

        // A write that fails halfway (a link into a missing folder stands in for a full or
        // read-only disk): the export stops with a message and keeps the file already written.
        const QString folder = freshFolder();
        QVERIFY(QDir().mkpath(folder));
        // Alien.jpg is a link to a file in a folder that does not exist, so writing medium 1's
        // front through it fails.
        QVERIFY(QFile::link(TestHome() + QStringLiteral("/missing/target.jpg"), folder + QStringLiteral("/Alien.jpg")));
        ui.messages.clear();
        // In the order 7, 1, 3, Bravo is written, Alien fails and the run stops before medium 3 is
        // tried.
        r = run({7, 1, 3}, folder, false, false);
        QVERIFY(!r.completed);
        QCOMPARE(r.writtenFiles, QStringList{folder + QStringLiteral("/Bravo.jpg")});
        QCOMPARE(r.failedFile, folder + QStringLiteral("/Alien.jpg"));
        QCOMPARE(fileBytes(folder + QStringLiteral("/Bravo.jpg")), coverBytes(QStringLiteral("bravo")));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/Amlie Le Film.jpg")));
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages.first().kind, MessageKind::Warning);

        // A disk that fills up: no picture is left cut short, under its name or beside it.
        const QString full = freshFolder();
        QVERIFY(QDir().mkpath(full));
        ui.messages.clear();
        {
            // The limit holds only inside this scope. Sixteen bytes is less than any cover here;
            // medium 1's front is 3 + 6 + 300 = 309 bytes.
            FileSizeLimit nearlyFull(16);
            r = run({1}, full, false, false);
        }
        QVERIFY(!r.completed);
        // Hidden files are listed too, so a leftover temporary file would show.
        QCOMPARE(QDir(full).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(ui.messages.size(), 1);

        // No folder at all is refused before anything happens.
        ui.messages.clear();
        // A path of blanks counts as no folder.
        r = run({1}, QStringLiteral("  "), false, false);
        QVERIFY(!r.completed);
        QCOMPARE(ui.messages.size(), 1);
    }
};

RN_TEST_MAIN(TestImageExport)
#include "tst_imageexport.moc"
