/*
 * Checks the NFO export window against a test collection. storeMovie adds a titled movie with one
 * file path inside a transaction and returns its MEDIA_ID, which is the key the dialog takes as
 * its selection. The single test opens the dialog with one of two movies selected and exports. It
 * then switches to everything and exports again, with askOverwrite replaced so no modal question
 * appears.
 */
#include "TestSupport.h"

#include "database/FbConnection.h"
#include "database/FbQuery.h"
#include "database/RecordHelpers.h"
#include "database/UnitOfWork.h"
#include "database/records/DetailStores.h"
#include "import/NfoImport.h"
#include "reports/windows/NfoExportDialog.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

// The export window: its choices, the Export button running the export with the question for
// files in the way, and what it did shown in the window.
class TestGuiNfoExport : public CollectionTest
{
    Q_OBJECT

    double storeMovie(const QString &title, const QString &file)
    {
        // Stays 0 if the transaction lambda never reaches its assignment.
        double mediaId = 0;
        QString error;
        CommitOrUndo(db(), &error, [&](FbConnection &connection) {
            NfoDescription description;
            description.described = true;
            description.movie.title = title;
            const double movieId = StoreDescribedEntry(connection, description, 1, NextFreeSeqNumber(connection, 1));
            // The file path decides where the export writes: first.mkv leads to first.nfo in the
            // same folder.
            InsertDetailRow(connection, DetailList::Files,
                            {{"MOVIE_ID", movieId}, {"LISTINDEX", 1}, {"FILEPATH", file}});
            mediaId = FbQuery::scalar(connection, "select MEDIA_ID from MOVIE where MOVIE_ID = " + SqlKey(movieId))
                          .toDouble();
            return true;
        });
        return mediaId;
    }

private slots:
    void initTestCase() { QVERIFY(openCollection(QStringLiteral("guinfoexport"))); }

    void cleanupTestCase() { closeCollection(); }

    void theExportButtonWritesTheChosenMoviesAndAsks()
    {
        QTemporaryDir root;
        const double first = storeMovie(QStringLiteral("First"), root.filePath(QStringLiteral("one/first.mkv")));
        storeMovie(QStringLiteral("Second"), root.filePath(QStringLiteral("two/second.mkv")));
        // Folder one exists but is empty, so first.nfo has nothing in its way; second.nfo is
        // written beforehand with foreign content to force the overwrite question.
        QDir().mkpath(root.filePath(QStringLiteral("one")));
        QVERIFY(WriteFileContent(root.filePath(QStringLiteral("two/second.nfo")), "not ours"));

        TNfoExport_frm dialog(db(), {first});
        QVERIFY(dialog.selectedChoice()->isChecked());
        QVERIFY(dialog.selectedChoice()->text().contains(QLatin1String("1")));
        QVERIFY(dialog.everythingChoice()->text().contains(QLatin1String("2")));
        QStringList asked;
        // Records each asked file name and always answers No, so the question never blocks the
        // test.
        dialog.askOverwrite = [&asked](const QString &path) {
            asked << QFileInfo(path).fileName();
            return OverwriteAnswer::No;
        };
        dialog.exportButton()->click();
        QCOMPARE(dialog.exportResult().written, QStringList{root.filePath(QStringLiteral("one/first.nfo"))});
        QVERIFY(asked.isEmpty());

        // The first.nfo written by the previous click brings no question; only second.nfo does.
        // Answering No leaves it skipped, listed in the summary and unchanged.
        dialog.everythingChoice()->setChecked(true);
        dialog.exportButton()->click();
        QCOMPARE(asked, QStringList{"second.nfo"});
        QCOMPARE(dialog.exportResult().skipped, QStringList{root.filePath(QStringLiteral("two/second.nfo"))});
        QVERIFY(dialog.summary()->toPlainText().contains(root.filePath(QStringLiteral("two/second.nfo"))));
        QCOMPARE(FileContent(root.filePath(QStringLiteral("two/second.nfo"))), QByteArray("not ours"));
    }
};

RN_GUI_TEST_MAIN(TestGuiNfoExport)
#include "tst_gui_nfoexport.moc"
