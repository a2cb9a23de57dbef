#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "import/CsvMapping.h"
#include "import/windows/CsvPage.h"
#include "import/windows/ImportWizard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

// The import wizard's CSV page driven as a user would; every row carries a number, or the run stops
// at the review, so nothing goes online.
class TestGuiCsvImport : public QObject
{
    Q_OBJECT

    RecordingUserInterface ui;
    TDM1 dm;

    FbConnection &db() { return dm.MainConnection; }

    QString writeCsv(const QByteArray &text)
    {
        const QString path = TestHome() + QStringLiteral("/movies.csv");
        if (!WriteFileContent(path, text))
            qFatal("cannot write the file");
        return path;
    }

    // The wizard at the CSV page, reached by its first-page choice, with the file chosen.
    void openFile(TImportWizard_frm &wizard, const QString &path)
    {
        wizard.findChild<QCommandLinkButton *>(QStringLiteral("btnFromCsvFile"))->click();
        QCOMPARE(wizard.currentPage(), TImportWizard_frm::CsvFilePage);
        wizard.csvPage()->fileField()->setText(path);
        emit wizard.csvPage()->fileField()->editingFinished();
    }

    QStringList movies()
    {
        return SelectColumn(
            db(), QStringLiteral("select V.TITLE || '|' || V.IMDBID || '|' || coalesce(V.USERRATING, 0) || '|' || "
                                 "coalesce(M.LOCATION, '') || '|' || coalesce(V.COMMENTS, '') from "
                                 "MOVIE V join MEDIA M on M.MEDIA_ID = V.MEDIA_ID order by V.TITLE, "
                                 "V.MOVIE_ID"));
    }

    const QByteArray kTwoMovies = "Title,Year,IMDb,Rating,Notes\n"
                                  "Alien,1979,tt0078748,8,Shelf 2\n"
                                  "Stalker,1979,tt0079944,9,Shelf 3\n";

private slots:
    void initTestCase()
    {
        QVERIFY(PrepareTestCase());
        QVERIFY(dm.CreateRNZDB(TestDatabasePath(QStringLiteral("guicsvimport")), false, true, false));
    }

    void init()
    {
        ClearSettings();
        ui.messages.clear();
        ui.answers.clear();
        for (const char *table : {"IMPORT_MOVIE", "GENRE", "MOVIE", "MEDIA_GFX", "MEDIA"})
            FbQuery::execute(db(), QStringLiteral("delete from ") + QLatin1String(table));
        db().commitRetaining();
    }

    // Choose the file, see the preview with the guessed fields, change one column, import.
    void previewChangeAMappingAndImport()
    {
        TImportWizard_frm wizard;
        openFile(wizard, writeCsv(kTwoMovies));
        TCsvPage *page = wizard.csvPage();
        QTableWidget *preview = page->preview();
        QCOMPARE(preview->columnCount(), 5);
        QCOMPARE(preview->horizontalHeaderItem(2)->text(), QStringLiteral("IMDb"));
        QCOMPARE(preview->item(1, 0)->text(), QStringLiteral("Alien"));
        QCOMPARE(page->columnBox(0)->currentText(), GetText(Txt::CsvFieldTitle));
        QCOMPARE(page->columnBox(3)->currentText(), GetText(Txt::CsvFieldOwnRating));
        QCOMPARE(page->columnBox(4)->currentText(), GetText(Txt::CsvFieldNotes));
        QVERIFY(page->summaryLabel()->text().contains(GetTextWithArg(Txt::CsvRowsWithId, QStringLiteral("2"))));
        QVERIFY(wizard.nextButton()->isEnabled());

        page->columnBox(4)->setCurrentIndex(page->columnBox(4)->findText(GetText(Txt::CsvFieldLocation)));
        // Without a column that names the movie there is nothing to import.
        page->columnBox(0)->setCurrentIndex(0);
        page->columnBox(2)->setCurrentIndex(0);
        QVERIFY(!wizard.nextButton()->isEnabled());
        page->columnBox(2)->setCurrentIndex(page->columnBox(2)->findText(GetText(Txt::CsvFieldImdb)));
        QVERIFY(wizard.nextButton()->isEnabled());

        wizard.nextButton()->click();
        QCOMPARE(wizard.result(), int(QDialog::Accepted));
        QCOMPARE(ui.messages.last().text, GetTextWithArg(Txt::CsvStoredCount, QStringLiteral("2")));
        // The title column was ignored: the entries are named by their numbers until completed.
        QCOMPARE(movies(), (QStringList{"tt0078748|78748|8|Shelf 2|", "tt0079944|79944|9|Shelf 3|"}));
        // The header line keeps its mapping for the next file like it.
        const std::optional<CsvMapping> kept =
            RememberedCsvMapping(QStringList{"Title", "Year", "IMDb", "Rating", "Notes"});
        QVERIFY(kept);
        QCOMPARE(kept->columns.at(0), CsvField::Ignore);
        QCOMPARE(kept->columns.at(4), CsvField::Location);
    }

    // Rows already in the collection are listed and skipped unless the user says otherwise.
    void rowsAlreadyThereAreSkippedByDefault()
    {
        const QString path = writeCsv(kTwoMovies);
        {
            TImportWizard_frm wizard;
            openFile(wizard, path);
            wizard.nextButton()->click();
            QCOMPARE(wizard.result(), int(QDialog::Accepted));
        }
        TImportWizard_frm wizard;
        openFile(wizard, path);
        TCsvPage *page = wizard.csvPage();
        QCOMPARE(page->existingList()->count(), 2);
        QCOMPARE(page->existingList()->item(0)->text(), QStringLiteral("Alien (1979)"));
        QVERIFY(page->skipExistingBox()->isChecked());
        wizard.nextButton()->click();
        QCOMPARE(wizard.currentPage(), TImportWizard_frm::CsvFilePage);
        QCOMPARE(ui.messages.last().text, GetText(Txt::CsvNothingToImport));
        QCOMPARE(movies().size(), 2);

        page->skipExistingBox()->setChecked(false);
        wizard.nextButton()->click();
        QCOMPARE(wizard.result(), int(QDialog::Accepted));
        QCOMPARE(movies().size(), 4);
    }

    // Rows with the wrong number of fields are named by line; nothing is stored until the user
    // agrees to skip them.
    void raggedRowsAreSkippedOnlyWhenTheUserAgrees()
    {
        TImportWizard_frm wizard;
        openFile(wizard,
                 qEnvironmentVariable("REELNEST_SOURCE_DIR") + QStringLiteral("/tests/import/data/csv/ragged.csv"));
        QVERIFY(wizard.csvPage()->summaryLabel()->text().contains(QStringLiteral("3, 5")));
        ui.answers << MessageAnswer::No;
        wizard.nextButton()->click();
        QCOMPARE(wizard.currentPage(), TImportWizard_frm::CsvFilePage);
        QVERIFY(ui.messages.last().text.contains(GetText(Txt::CsvSkipRagged)));
        QVERIFY(movies().isEmpty());
        QVERIFY(wizard.nextButton()->isEnabled());

        ui.answers << MessageAnswer::Yes;
        wizard.nextButton()->click();
        QCOMPARE(wizard.result(), int(QDialog::Accepted));
        QCOMPARE(movies(), (QStringList{"Alien|78748|0||", "Ronin|122690|0||"}));
    }

    // Rows without a number go to the review, searched by title and year.
    void rowsWithoutANumberGoToTheReview()
    {
        TImportWizard_frm wizard;
        openFile(wizard, writeCsv("Title;Year;IMDb\nHeat;1995;\nAlien;1979;tt0078748\n"));
        wizard.nextButton()->click();
        QCOMPARE(wizard.currentPage(), TImportWizard_frm::ReviewPage);
        QCOMPARE(wizard.reviewGrid()->rowCount(), 1);
        QCOMPARE(wizard.reviewGrid()->item(0, 0)->text(), QStringLiteral("Heat (1995)"));
        QCOMPARE(movies(), QStringList{"Alien|78748|0||"});
        wizard.reject();
    }

    // A file that is no table says why and offers nothing to import.
    void aBrokenFileSaysWhy()
    {
        TImportWizard_frm wizard;
        openFile(wizard, writeCsv("Title,Notes\nAlien,\"never closed\n"));
        QVERIFY(ui.messages.last().text.startsWith(GetText(Txt::CsvOpenQuote)));
        QCOMPARE(wizard.csvPage()->preview()->columnCount(), 0);
        QVERIFY(!wizard.nextButton()->isEnabled());
    }
};

RN_GUI_TEST_MAIN(TestGuiCsvImport)
#include "tst_gui_csvimport.moc"
