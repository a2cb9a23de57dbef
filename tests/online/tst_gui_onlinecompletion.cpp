/*
 * Drives the automatic-update options dialog, the cover selection window and the Stop button of an
 * automatic update run, against the fixture server and one collection created in initTestCase. The
 * recording user interface is a single member, so init clears its messages. init also resets
 * settings and definitions and empties the tables the tests fill, committing the deletes so each
 * test starts from empty tables. Tests write rows through sql, commit with commitRetaining and
 * read results back through scalar.
 */
#include "TestSupport.h"

#include "OnlineTestSupport.h"
#include "core/LongOperation.h"
#include "core/OptionTable.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "database/ImageStore.h"
#include "online/AutoUpdateMovieInfo.h"
#include "online/CoverArt.h"
#include "online/IMDBHelperClassUnit.h"
#include "online/windows/AutoUpdateMovieInfo.h"
#include "online/windows/CoverSelect.h"
#include "online/windows/MovieDownload.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>

// The windows of the automatic update and of the cover art, driven as a user would.
class TestGuiOnlineCompletion : public QObject
{
    Q_OBJECT

    RecordingUserInterface ui;
    TDM1 dm;
    std::unique_ptr<FixtureServer> server;

    // All helpers go through the data module's main connection, the same one handed to the windows
    // and workers under test.
    FbConnection &db() { return dm.MainConnection; }
    void sql(const QString &statement) { FbQuery::execute(db(), statement); }
    QVariant scalar(const QString &select) { return FbQuery::scalar(db(), select); }

    // Two pictures in COVER_TEMP, as the shop's result list leaves them.
    void fillTwoCandidates()
    {
        // The fixture page holds a {{BASE}} placeholder. Replacing it with the server address
        // makes its links point at the fixture server, and exactly 2 candidate pictures must land
        // in COVER_TEMP.
        QFile file(FixtureRoot() + QStringLiteral("/s/index.html"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString page = QString::fromUtf8(file.readAll()).replace(QStringLiteral("{{BASE}}"), server->baseUrl());
        QCOMPARE(FillCoverCandidates(db(), page, server->baseUrl() + QStringLiteral("/s")), 2);
    }

private slots:
    void initTestCase()
    {
        ForceDataFolders();
        LoadNumberedLanguageTexts();
        server = StartFixtureServer();
        ConnectImageDownloader();
        QVERIFY(dm.CreateRNZDB(TestDatabasePath(QStringLiteral("onlinecompletion")), false, true, false));
    }

    void init()
    {
        ClearSettings();
        InstallFixtureDefinitions(*server);
        ui.messages.clear();
        for (const char *table : {"CASTCREW", "GENRE", "KEYWORD", "MOVIE", "MEDIA_GFX", "MEDIA", "WANTLIST"})
            sql(QStringLiteral("delete from ") + QLatin1String(table));
        db().commitRetaining();
    }

    // "Toggle All" follows the basic-data box; OK with no box ticked says so and stays open,
    // storing nothing; OK with a box stores all ten.
    void optionsDialog()
    {
        // Both boxes start checked. Toggle All then clears every box, following the checked
        // basic-data box.
        TAutoUpdateMovieInfo_frm dialog;
        QCheckBox *basic = dialog.box(&AutoUpdateParts::BasicImdb);
        QCheckBox *keywords = dialog.box(&AutoUpdateParts::Keywords);
        QVERIFY(basic->isChecked() && keywords->isChecked());
        QPushButton *toggle = dialog.findChild<QPushButton *>(QStringLiteral("btnToggleAll"));
        toggle->click();
        QCOMPARE(dialog.parts(), AutoUpdateParts::All(false));

        // With nothing ticked, OK leaves the dialog Rejected and shows one message, and the stored
        // parts are still all true.
        dialog.OkClick();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages.constFirst().text, QStringLiteral("T1817"));
        QCOMPARE(AutoUpdateParts::Stored(), AutoUpdateParts::All(true));

        // Ticking basic again and toggling clears everything once more. Keywords alone is then
        // ticked, so the stored parts are all false except Keywords.
        keywords->setChecked(true);
        basic->setChecked(true);
        toggle->click();
        QCOMPARE(dialog.parts(), AutoUpdateParts::All(false));
        keywords->click();
        dialog.OkClick();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        AutoUpdateParts expected = AutoUpdateParts::All(false);
        expected.Keywords = true;
        QCOMPARE(AutoUpdateParts::Stored(), expected);
        // The next dialog starts from what was stored.
        TAutoUpdateMovieInfo_frm again;
        QCOMPARE(again.parts(), expected);
    }

    // The selection window lists the pictures; OK stores the chosen one as the record's cover (a
    // medium's or a wanted item's) and marks the record modified; the "MultipleOnly" box is stored.
    void selectionWindowStoresTheChosenPicture_data()
    {
        QTest::addColumn<bool>("wishList");
        QTest::newRow("medium") << false;
        QTest::newRow("wanted item") << true;
    }

    void selectionWindowStoresTheChosenPicture()
    {
        QFETCH(bool, wishList);
        // The old modification date makes the change to today's date visible after OK.
        sql("insert into MEDIA (MEDIA_ID, TITLE, DATE_MODIFIED) values (1, 'The Glass Harbor', '2001-01-01')");
        sql("insert into MEDIA_GFX (MEDIA_ID) values (1)");
        sql("insert into WANTLIST (AUTOINDEX, PRIORITY, TITLE, DATE_MODIFIED) values (3, 1, 'The Glass Harbor', "
            "'2001-01-01')");
        db().commitRetaining();
        fillTwoCandidates();
        CoverRecord record;
        // 3 and 1 are the keys of the WANTLIST and MEDIA rows inserted above.
        record.key = wishList ? 3 : 1;
        record.title = QStringLiteral("The Glass Harbor");

        TCoverSelect_frm window(db(), wishList ? CoverTarget::WantedItem : CoverTarget::Medium, record);
        QCOMPARE(window.cards()->count(), 2);
        QVERIFY(!window.cards()->item(0)->icon().isNull());
        QImage previewed;
        // The preview callback is replaced so the picture shown can be checked without opening
        // anything.
        window.preview = [&previewed](const QImage &picture) { previewed = picture; };
        window.cards()->setCurrentRow(1);
        window.findChild<QPushButton *>(QStringLiteral("btnPreview"))->click();
        QVERIFY(!previewed.isNull());
        window.multipleOnlyBox()->setChecked(true);
        window.OkClick();
        QVERIFY(window.stored());
        db().commitRetaining();

        // The test expects card 1 to be the COVER_TEMP row with AUTOINDEX 2. Its blob must appear
        // in the target record, and that record's date must become today.
        const QByteArray chosen = scalar("select FRONTCOVER_BLOB from COVER_TEMP where AUTOINDEX = 2").toByteArray();
        if (wishList) {
            QCOMPARE(scalar("select FRONTCOVER_BLOB from WANTLIST where AUTOINDEX = 3").toByteArray(), chosen);
            QCOMPARE(scalar("select DATE_MODIFIED from WANTLIST where AUTOINDEX = 3").toDateTime().date(),
                     QDate::currentDate());
        } else {
            QCOMPARE(scalar("select FRONTCOVER_BLOB from MEDIA_GFX where MEDIA_ID = 1").toByteArray(), chosen);
            QVERIFY(HasFrontCover(db(), 1));
            QCOMPARE(scalar("select DATE_MODIFIED from MEDIA where MEDIA_ID = 1").toDateTime().date(),
                     QDate::currentDate());
        }
        QVERIFY(ReadSettingBool(QStringLiteral("MultipleOnly"), QStringLiteral("Cover Select"), false));
    }

    // The stop button of the download window pressed in the middle of a run of twenty movies: the
    // run ends there, the movies done stay, the one in progress is taken back, the window closes.
    void theStopButtonEndsTheRunCleanly()
    {
        // All twenty movies share IMDBID 100001 and start with an empty TAGLINE. A non-empty
        // tagline afterwards marks a movie the run updated.
        QList<AutoUpdateTarget> targets;
        for (int id = 1; id <= 20; ++id) {
            sql(QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE) values (%1, 'Movie %1')").arg(id));
            sql(QStringLiteral("insert into MOVIE (MEDIA_ID, MOVIE_ID, TITLE, IMDBID, TAGLINE) values (%1, %1, "
                               "'Movie %1', 100001, '')")
                    .arg(id));
            AutoUpdateTarget target;
            target.movieId = id;
            target.imdbId = QStringLiteral("100001");
            target.title = QStringLiteral("Movie %1").arg(id);
            targets << target;
        }
        db().commitRetaining();

        TMovieDownload_frm window;
        // The user presses Stop after a while, in the middle of some movie.
        int events = 0;
        // Stop is clicked on the 400th processed event seen while the window is visible with Stop
        // enabled, which falls somewhere in the middle of the run.
        ui.onProcessEvents = [&window, &events] {
            if (window.isVisible() && window.stopButton()->isEnabled() && ++events == 400)
                window.stopButton()->click();
        };
        TMovieCompletion worker(db());
        const AutoUpdateRunResult result = UpdateMovieInfo(worker, targets, window);
        ui.onProcessEvents = nullptr;
        // The worker uses the same connection, so this rollback discards anything the run left
        // uncommitted and the checks see only what it committed.
        db().rollbackRetaining();

        QVERIFY(result.stopped);
        QVERIFY(!window.isVisible());
        QVERIFY(!LongOperation::running());
        QVERIFY(!result.updated.isEmpty());
        QVERIFY(result.updated.size() < 20);
        const int done = int(result.updated.size());
        // Updates go in target order. For example, with done = 7, ids 1–7 have a tagline and ids
        // 8–20 are still empty.
        for (int id = 1; id <= 20; ++id)
            QCOMPARE(
                scalar(QStringLiteral("select TAGLINE from MOVIE where MOVIE_ID = %1").arg(id)).toString().isEmpty(),
                id > done);
    }
};

RN_GUI_TEST_MAIN(TestGuiOnlineCompletion)
#include "tst_gui_onlinecompletion.moc"
