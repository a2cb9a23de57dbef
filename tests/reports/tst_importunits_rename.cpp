/*
 * Tests RenameVideoFiles on a collection opened by CollectionTest. Three movies each get one empty
 * file in a temporary folder, and all three are renamed with the TitleYear pattern. Meanwhile a
 * check constraint makes the database refuse any new path containing 'Dune'. The test then
 * compares the returned results, the files on disk, the FILEPATH rows and the changes announced
 * through ChangeNotifier.
 */
#include "TestSupport.h"

#include "database/ChangeNotifier.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "reports/VideoFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

// Renaming video files as one unit of work, on a real collection and real files.
class TestRenameUnit : public CollectionTest
{
    Q_OBJECT

    void exec(const QString &sql)
    {
        FbQuery::execute(db(), sql);
        // Commits but keeps the transaction open, so each statement is visible to what follows.
        db().commitRetaining();
    }

    void addMovieWithFile(int movieId, const QString &title, const QString &path)
    {
        // Title and path go into the SQL text as they are, so only values without single quotes
        // can be passed.
        exec(QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE, TITLESORT) values (%1, '%2', '%2')")
                 .arg(movieId)
                 .arg(title));
        // The production year 1999 is what TitleYear puts in brackets, which gives names such as
        // Heat (1999).avi.
        exec(QStringLiteral("insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, TITLESORT, PRODUCTIONYEAR) "
                            "values (%1, %1, 1, '%2', '%2', '1999')")
                 .arg(movieId)
                 .arg(title));
        exec(QStringLiteral("insert into MOVIEFILES (MOVIE_ID, LISTINDEX, FILEPATH) values (%1, 1, '%2')")
                 .arg(movieId)
                 .arg(path));
    }

private slots:
    void initTestCase() { QVERIFY(openCollection(QStringLiteral("renameunit"))); }

    void cleanupTestCase() { closeCollection(); }

    // The engine refuses the new path of the second of three files: that file goes back, the run
    // ends there, the first rename is kept on disk and in the collection, and the windows hear
    // once of the movie whose file moved.
    void aRefusedPathEndsTheRunAndKeepsWhatWasRenamed()
    {
        QTemporaryDir folder;
        const QStringList files{folder.filePath("a.avi"), folder.filePath("b.avi"), folder.filePath("c.avi")};
        for (const QString &file : files) {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
        }
        addMovieWithFile(1, QStringLiteral("Heat"), files.at(0));
        addMovieWithFile(2, QStringLiteral("Dune"), files.at(1));
        addMovieWithFile(3, QStringLiteral("Alien"), files.at(2));
        // Only Dune's new path contains 'Dune', so this constraint refuses only the second rename.
        exec(QStringLiteral("alter table MOVIEFILES add constraint TEST_NO_DUNE check (FILEPATH not containing "
                            "'Dune')"));

        QSignalSpy told(&dm->notifier, &ChangeNotifier::changed);
        const QList<RenameResult> results =
            RenameVideoFiles(db(), ReadRenameSources(db()), RenamePattern::TitleYear, false);
        // Pending events are delivered before the spy is read.
        QCoreApplication::processEvents();
        // The constraint is dropped at once, before the checks, so a failing check cannot leave it
        // behind.
        exec(QStringLiteral("alter table MOVIEFILES drop constraint TEST_NO_DUNE"));

        // Two results: the third file is never tried after the refusal.
        QCOMPARE(results.size(), 2);
        QCOMPARE(results.at(0).status, RenameResult::Renamed);
        QCOMPARE(results.at(1).status, RenameResult::Skipped);
        QVERIFY2(results.at(1).reason.contains(QStringLiteral("TEST_NO_DUNE")), qPrintable(results.at(1).reason));
        const QStringList onDisk = QDir(folder.path()).entryList(QDir::Files);
        QCOMPARE(QSet<QString>(onDisk.begin(), onDisk.end()), (QSet<QString>{"Heat (1999).avi", "b.avi", "c.avi"}));
        QCOMPARE(SelectColumn(db(), QStringLiteral("select FILEPATH from MOVIEFILES order by MOVIE_ID")),
                 (QStringList{folder.filePath("Heat (1999).avi"), files.at(1), files.at(2)}));
        // One notification, naming only movie 1; the refused rename is not announced.
        QCOMPARE(told.count(), 1);
        QCOMPARE(told.at(0).at(0).value<ChangeSet>().keys(ChangeKind::Movie), QSet<double>{1});
    }
};

RN_TEST_MAIN(TestRenameUnit)
#include "tst_importunits_rename.moc"
