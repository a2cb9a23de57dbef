#include "TestSupport.h"

#include "core/OptionTable.h"
#include "core/TextNumbers.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "import/TitleCleaning.h"
#include "import/windows/ImportWizard.h"
#include "import/windows/TitleCleaning.h"
#include "online/IMDBHelperClassUnit.h"
#include "online/OnlineTestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

namespace {

struct Hit
{
    const char *id;
    const char *title;
    const char *year;
};

// A result page of the title search holding these hits.
QByteArray resultPage(const QList<Hit> &hits)
{
    QString items;
    for (const Hit &hit : hits)
        items += QStringLiteral("<li class=\"ipc-metadata-list-summary-item find-title-result\"><a "
                                "class=\"ipc-metadata-list-summary-item__t\" href=\"/title/%1/?ref_=fn_tt_tt_1\">%2</a>"
                                "<ul class=\"ipc-inline-list ipc-metadata-list-summary-item__tl base\" "
                                "role=\"presentation\"><li role=\"presentation\" class=\"ipc-inline-list__item\"><span "
                                "class=\"ipc-metadata-list-summary-item__li\">(%3)</span></li></ul></li>\n")
                     .arg(QLatin1String(hit.id), QLatin1String(hit.title), QLatin1String(hit.year));
    return (QStringLiteral("<html><body><section data-testid=\"find-results-section-title\"><ul>") + items +
            QStringLiteral("</ul></section></body></html>"))
        .toUtf8();
}

} // namespace

// The import wizard driven as a user would, against the fixture web server.
class TestGuiImportWizard : public QObject
{
    Q_OBJECT

    RecordingUserInterface ui;
    TDM1 dm;
    std::unique_ptr<FixtureServer> server;

    FbConnection &db() { return dm.MainConnection; }

    void searchAnswers(const QString &title, const QList<Hit> &hits)
    {
        FixtureServer::Response response;
        response.body = resultPage(hits);
        const QString path =
            QStringLiteral("/find/") + QString(title).replace(QLatin1Char(' '), QLatin1Char('+')) + QLatin1Char('/');
        server->setRoute(path, response);
        server->setRoute(path.toLower(), response);
    }

    QString writeList(const QByteArray &text)
    {
        const QString path = TestHome() + QStringLiteral("/titles.txt");
        if (!WriteFileContent(path, text))
            qFatal("cannot write the list");
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(PrepareTestCase());
        server = StartFixtureServer();
        ConnectImageDownloader();
        QVERIFY(dm.CreateRNZDB(TestDatabasePath(QStringLiteral("importwizard")), false, true, false));
    }

    void init()
    {
        ClearSettings();
        InstallFixtureDefinitions(
            *server, {{QStringLiteral("IMDB_TITLE_SEARCH_AKA="), server->baseUrl() + QStringLiteral("/find/%s/")}});
        ui.messages.clear();
        for (const char *table : {"IMPORT_MOVIE", "MOVIE", "MEDIA_GFX", "MEDIA", "MOVIEFILES"})
            FbQuery::execute(db(), QStringLiteral("delete from ") + QLatin1String(table));
        db().commitRetaining();
    }

    // Five titles from a list: four found with a safe match are stored with their downloaded data,
    // the fifth, which the search does not find and the user does not associate, as "No Match".
    void listImportEndToEnd()
    {
        const QList<Hit> other{{"tt0900009", "Up/Down Tower", "1999"}};
        searchAnswers(QStringLiteral("The Glass Harbor"),
                      QList<Hit>{{"tt0100001", "The Glass Harbor", "2011"}} + other);
        searchAnswers(QStringLiteral("Northwind Station"),
                      QList<Hit>{{"tt0200002", "Northwind Station", "2015"}} + other);
        searchAnswers(QStringLiteral("The Bell Tower"), QList<Hit>{{"tt0300003", "The Bell Tower", "1987"}} + other);
        searchAnswers(QStringLiteral("Untitled Harbor Project"),
                      QList<Hit>{{"tt0400004", "Untitled Harbor Project", "2024"}} + other);
        searchAnswers(QStringLiteral("Zzyzx Nothing"), {});

        TImportWizard_frm wizard;
        QStringList asked;
        wizard.setAssociationDialog([&asked](int, const QString &title, const QString &) {
            asked << title;
            return false;
        });
        wizard.showPage(TImportWizard_frm::TextPage);
        wizard.quickAddBox()->setChecked(false);
        wizard.textFileField()->setText(writeList("The Glass Harbor\nNorthwind Station\n\nThe Bell Tower\n"
                                                  "Untitled Harbor Project\nZzyzx Nothing\n"));
        wizard.TextFileChange();
        QVERIFY(wizard.nextButton()->isEnabled());
        QVERIFY(wizard.fieldList()->isHidden());
        wizard.nextButton()->click();
        QCOMPARE(wizard.currentPage(), TImportWizard_frm::ReviewPage);
        QCOMPARE(wizard.reviewGrid()->rowCount(), 5);
        QCOMPARE(wizard.totalLabel()->text(), GetTextWithArg(Txt::ImportTitleCount, QStringLiteral("5")));

        wizard.nextButton()->click();
        QCOMPARE(wizard.result(), int(QDialog::Accepted));
        QCOMPARE(asked, QStringList{"Zzyzx Nothing"});
        QCOMPARE(SelectColumn(db(), QStringLiteral("select M.TITLE || '|' || coalesce(M.STATUS, '') || '|' || V.IMDBID "
                                                   "from MEDIA M join MOVIE V on V.MEDIA_ID = M.MEDIA_ID order by "
                                                   "V.IMDBID, M.TITLE")),
                 (QStringList{"Zzyzx Nothing|No Match|0", "The Glass Harbor||100001", "Northwind Station||200002",
                              "The Bell Tower||300003", "Untitled Harbor Project||400004"}));
        // The downloaded data came with them.
        QCOMPARE(FbQuery::scalar(db(), QStringLiteral("select count(distinct MOVIE_ID) from GENRE")).toInt(), 4);
        QCOMPARE(FbQuery::scalar(db(), QStringLiteral("select count(*) from IMPORT_MOVIE")).toInt(), 0);
        QCOMPARE(ReadSettingString(QStringLiteral("Text MediaType"), QStringLiteral("Import")), QStringLiteral("DVD"));
    }

    // Review page: editing a title stores it, Find and Select selects by text, Remove takes the
    // selected rows away; a list whose first line has fields offers them.
    void reviewPage()
    {
        TImportWizard_frm wizard;
        wizard.showPage(TImportWizard_frm::TextPage);
        wizard.textFileField()->setText(writeList("Title;Year\nAlien;1979\nAliens;1986\nHeat;1995\n"));
        wizard.TextFileChange();
        QCOMPARE(wizard.fieldList()->count(), 2);
        QVERIFY(!wizard.nextButton()->isEnabled());
        wizard.fieldList()->setCurrentRow(0);
        QVERIFY(wizard.nextButton()->isEnabled());
        wizard.nextButton()->click();
        QTableWidget *grid = wizard.reviewGrid();
        QCOMPARE(grid->rowCount(), 4);
        wizard.selectRowsContaining(QStringLiteral("ALIEN"));
        QCOMPARE(grid->selectionModel()->selectedRows().size(), 2);
        wizard.RemoveRowsClick();
        QCOMPARE(grid->rowCount(), 2);
        grid->item(0, 0)->setText(QStringLiteral("  Heat (1995)  "));
        QCOMPARE(SelectColumn(db(), QStringLiteral("select TITLE from IMPORT_MOVIE order by TITLE")),
                 (QStringList{"Heat (1995)", "Title"}));
    }

    // A missing file says so and keeps Next off; so does a binary one.
    void unreadableListFiles()
    {
        TImportWizard_frm wizard;
        wizard.showPage(TImportWizard_frm::TextPage);
        wizard.textFileField()->setText(TestHome() + QStringLiteral("/none.txt"));
        wizard.TextFileChange();
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages.first().text, GetText(Txt::ImportFileMissing));
        wizard.textFileField()->setText(writeList(QByteArray("\0\1\2binary", 9)));
        wizard.TextFileChange();
        QCOMPARE(ui.messages.size(), 2);
        QVERIFY(!wizard.nextButton()->isEnabled());
    }
    // The cleaning list's dialog: entries added and then cancelled are gone, OK keeps them; an
    // edited entry changes only its own texts; removing the selected rows deletes them.
    void titleCleaningDialog()
    {
        FbQuery::execute(db(), QStringLiteral("delete from TITLECLEANING"));
        db().commitRetaining();
        const auto entries = [this] {
            QStringList texts;
            for (const CleaningPair &pair : SortedCleaningPairs(db()))
                texts << pair.find + QLatin1Char('>') + pair.replaceWith;
            return texts;
        };
        const auto add = [](QWidget *parent, const QString &find, const QString &replaceWith) {
            TStringReplace_frm entry(-1, QString(), QString(), parent);
            entry.findField()->setText(find);
            entry.replaceField()->setText(replaceWith);
            entry.OkClick();
            QCOMPARE(entry.result(), int(QDialog::Accepted));
        };
        {
            TTitleCleaning_frm dialog;
            add(&dialog, QStringLiteral("DVDRip"), QString());
            dialog.reject();
        }
        QVERIFY(entries().isEmpty());
        {
            TTitleCleaning_frm dialog;
            add(&dialog, QStringLiteral("DVDRip"), QString());
            add(&dialog, QStringLiteral("XviD"), QString());
            add(&dialog, QStringLiteral("_"), QStringLiteral(" "));
            dialog.OkClick();
        }
        QCOMPARE(entries(), (QStringList{"DVDRip>", "XviD>", "_> "}));
        {
            TTitleCleaning_frm dialog;
            QCOMPARE(dialog.grid()->rowCount(), 3);
            TStringReplace_frm entry(dialog.grid()->item(1, 0)->data(Qt::UserRole).toDouble(),
                                     dialog.grid()->item(1, 0)->text(), dialog.grid()->item(1, 1)->text(), &dialog);
            QCOMPARE(entry.findField()->text(), QStringLiteral("XviD"));
            entry.findField()->setText(QStringLiteral("x264"));
            entry.replaceField()->setText(QStringLiteral("HD"));
            entry.OkClick();
            dialog.OkClick();
        }
        QCOMPARE(entries(), (QStringList{"DVDRip>", "_> ", "x264>HD"}));
        {
            TTitleCleaning_frm dialog;
            dialog.grid()->selectAll();
            dialog.RemoveClick();
            QCOMPARE(dialog.grid()->rowCount(), 0);
            dialog.OkClick();
        }
        QVERIFY(entries().isEmpty());
    }
};

RN_GUI_TEST_MAIN(TestGuiImportWizard)
#include "tst_gui_importwizard.moc"
