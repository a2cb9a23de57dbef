/*
 * Drives the Movie Query search window, the download progress window and the id selection window
 * against pages from a local fixture server, and checks both the widgets and what the collection
 * holds afterwards. initTestCase starts the server and creates the shared collection. init
 * reconnects to that collection, resets settings and fixture definitions, deletes the queue file
 * and creates a fresh RecordingUserInterface; that object answers message boxes from its queued
 * answers and records every message shown. The long-operation tests build two collections with
 * openTwoCollections, write three titles to the queue file and hook onProcessEvents to act in the
 * middle of a download. They then compare table row counts with references that are built only
 * once. Qt Test runs the private slots in declaration order, and associationStoresTheChosenNumber
 * relies on a movie row stored by an earlier test.
 */
#include "TestSupport.h"

#include "OnlineTestSupport.h"
#include "database/DM1_u.h"
#include "database/DatabaseList.h"
#include "database/FbQuery.h"
#include "online/DownloadQueue.h"
#include "online/windows/IMDBSearchMovieForm.h"
#include "online/windows/ImdbIdSelection.h"
#include "online/windows/MovieDownload.h"
#include "ui/windows/MainForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Collects the column-0 text of each top-level item in display order, so a test can compare a
// whole list in one QCOMPARE; an empty tree gives an empty list.
QStringList titles(const QTreeWidget *list)
{
    QStringList lines;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        lines << list->topLevelItem(i)->text(0);
    return lines;
}

// Only an exact match counts. When nothing matches, QVERIFY2 records the failure with the title as
// message and returns from this helper only, so the calling test goes on with whatever item was
// current.
void focusTitle(QTreeWidget *list, const QString &title)
{
    const QList<QTreeWidgetItem *> found = list->findItems(title, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(title));
    list->setCurrentItem(found.first());
}

} // namespace

// The Movie Query window driven as a user would, against the fixture pages and a real collection.
class TestGuiMovieQuery : public QObject
{
    Q_OBJECT

    std::unique_ptr<FixtureServer> server;
    // Recreated in each init and reset in cleanup, so queued answers and recorded messages never
    // carry from one test into the next.
    std::unique_ptr<RecordingUserInterface> ui;
    // One data module for the whole class; its MainConnection is pointed at whichever collection a
    // test works in, and init points it back at mainCollection.
    TDM1 dm;

    // Returns the first column of the first row as text; callers use toInt() on it for counts.
    QString scalar(const QString &sql) { return FbQuery::scalar(dm.MainConnection, sql).toString(); }

    // Clears the field first so the typed text replaces any earlier query, then types and presses
    // Return, which starts the search as a user would.
    void search(TIMDBSearchMovieForm &form, const QString &text)
    {
        form.searchField()->clear();
        QTest::keyClicks(form.searchField(), text);
        QTest::keyClick(form.searchField(), Qt::Key_Return);
    }

    // The collection the other tests share; a long-operation test opens its own and comes back.
    QString mainCollection;
    // What storing the first queued title alone leaves in a fresh collection, and what a fresh
    // collection holds: made once.
    QMap<QString, int> firstTitleAlone;
    QMap<QString, int> freshCollection;

    // Sets the path and then connects. A failed connect is recorded by QVERIFY, which returns from
    // this helper only.
    void reconnect(const QString &path)
    {
        dm.MainConnection.setDatabaseName(path);
        QVERIFY(dm.ConnectMainDatabase());
    }

    // Three titles queued for the Movie Query window, which loads them when it opens.
    static void queueThreeTitles()
    {
        // The order matters: tt0300003 is stored first and tt0100001 second. IMDBID 100001 is what
        // actWhileTheSecondTitleIsStored watches for. Title is set to the id, and SeqNumber runs
        // 1, 2, 3.
        TDownloadQueue queue;
        int seqNumber = 0;
        for (const char *id : {"tt0300003", "tt0100001", "tt0500005"}) {
            auto movie = std::make_unique<TIMDBMovie>();
            movie->Id = QLatin1String(id);
            movie->Title = QLatin1String(id);
            movie->SeqNumber = ++seqNumber;
            movie->MediaTypeId = 1;
            queue.add(std::move(movie));
        }
        // Written to the file that the window reads when it opens, so each TIMDBSearchMovieForm
        // created after this call starts with these three titles queued.
        queue.save(QueueFilePath(false));
    }

    // A fresh first collection to download into (left open) and a fresh second one; the counts
    // both references are made of the first time.
    void openTwoCollections(QString *first, QString *second)
    {
        // The references are built on the first call only and are shared by every data row and
        // every long-operation test. freshCollection is counted right after creation, and
        // firstTitleAlone after tt0300003 has been stored on its own.
        if (firstTitleAlone.isEmpty()) {
            QVERIFY(dm.CreateRNZDB(TestDatabasePath(QStringLiteral("reference")), false, true, false));
            freshCollection = TableRowCounts(dm.MainConnection);
            TDownloadQueue queue;
            auto movie = std::make_unique<TIMDBMovie>();
            movie->Id = QStringLiteral("tt0300003");
            movie->SeqNumber = 1;
            movie->MediaTypeId = 1;
            queue.add(std::move(movie));
            TIMDBRobot robot;
            TIMDBDatabaseModule store(dm.MainConnection);
            TMovieDownload_frm view;
            // Stores the one-title queue directly through the download loop, without the search
            // window, so the reference comes from the same storing code that the window runs.
            DownloadQueueToDatabase(queue, robot, store, view, QString());
            firstTitleAlone = TableRowCounts(dm.MainConnection);
        }
        *second = TestDatabasePath(QStringLiteral("second"));
        // The second collection is created before the first, so the first, created last, is the
        // connection left open for the download.
        QVERIFY(dm.CreateRNZDB(*second, false, true, false));
        *first = TestDatabasePath(QStringLiteral("first"));
        QVERIFY(dm.CreateRNZDB(*first, false, true, false));
    }

    // Runs act once from inside the download loop, while the second title is being stored: its
    // movie row is written and not yet committed.
    void actWhileTheSecondTitleIsStored(std::function<void()> act, bool *acted)
    {
        // Called whenever the program processes events. The acted flag makes act run once. The
        // connection check skips moments when no collection is open. The count stays 0 until the
        // second queued title's movie row has been written on this connection, and a fresh first
        // collection holds no such row.
        ui->onProcessEvents = [this, act, acted] {
            if (*acted || !dm.MainConnection.isConnected() ||
                scalar(QStringLiteral("select count(*) from MOVIE where IMDBID = 100001")).toInt() == 0)
                return;
            *acted = true;
            act();
        };
    }

    // Returns the visible download window, or nullptr when none is shown. After a run, nullptr
    // shows that the window was closed.
    static TMovieDownload_frm *downloadWindow()
    {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *download = qobject_cast<TMovieDownload_frm *>(window); download && download->isVisible())
                return download;
        }
        return nullptr;
    }

    // Replaces only the title-search definition with a fixture path on the same server. The next
    // init restores the full definitions.
    void useSearchPage(const QString &pathWithQuery)
    {
        ApplyDefinitionLines(FixtureDefinitions(
            *server, {{QStringLiteral("IMDB_TITLE_SEARCH_AKA="), server->baseUrl() + pathWithQuery}}));
    }

private slots:
    // Texts and data folders are set up before the server starts and before the shared collection
    // is created.
    void initTestCase()
    {
        LoadNumberedLanguageTexts();
        ForceDataFolders();
        server = StartFixtureServer();
        mainCollection = TestDatabasePath(QStringLiteral("moviequery"));
        QVERIFY(dm.CreateRNZDB(mainCollection, false, true, false));
    }

    // Long-operation tests leave the connection on another collection or closed, so init
    // reconnects only when it is not already on mainCollection.
    void init()
    {
        if (!dm.MainConnection.isConnected() || dm.MainConnection.databaseName() != mainCollection)
            reconnect(mainCollection);
        ClearSettings();
        // The full download unless a test asks for QuickAdd, which then finds a key and asks for none.
        WriteSettingBool(QStringLiteral("UseQuickAdd"), QStringLiteral("Options"), false);
        // The key is written so that a test which turns QuickAdd on finds one already stored.
        WriteSettingString(QStringLiteral("OpenMovieDataApiKey"), QStringLiteral("Options"), QStringLiteral("k3y"));
        ApplyDefinitionLines(FixtureDefinitions(*server));
        // Without the queue file, each new window opens with an empty queue unless the test queued
        // titles itself.
        QFile::remove(QueueFilePath(false));
        ui = std::make_unique<RecordingUserInterface>();
    }

    void cleanup() { ui.reset(); }

    // Type a title, pick a result, set the media type, download: the new entry is in the
    // collection with what the window assigned.
    void searchPickAndDownload()
    {
        // Not in wish-list mode; wishListModeAssignsPriority passes true. The queue tab, tab 1,
        // stays hidden and Download stays disabled until something is queued.
        TIMDBSearchMovieForm form(false);
        form.show();
        QCOMPARE(form.searchField()->isEnabled(), true);
        QVERIFY(!form.downloadButton()->isEnabled());
        QVERIFY(!form.tabs()->isTabVisible(1));
        search(form, QStringLiteral("the bell tower"));
        QCOMPARE(form.resultGroup()->title(), QStringLiteral("T352:"));
        QCOMPARE(titles(form.resultList()),
                 QStringList({"The Bell Tower", "The Glass Harbor", "\"Hana & Kaze\"", "Untitled Harbor Project",
                              "Bell Tower Rising", "Up/Down Tower"}));
        // Row 3, "Untitled Harbor Project", still shows its year in column 1.
        QCOMPARE(form.resultList()->topLevelItem(3)->text(1), QStringLiteral("(2024)"));

        focusTitle(form.resultList(), QStringLiteral("The Glass Harbor"));
        QVERIFY(form.mediaList()->count() > 1);
        form.mediaList()->setCurrentIndex(1);
        const QString mediaName = form.mediaList()->currentText();
        form.regionList()->setCurrentIndex(2);
        // Worked example: with 41 in the field, adding a title leaves 42 there for the next title,
        // and 41 is what gets stored.
        form.seqNumberField()->setText(QStringLiteral("41"));
        QTest::mouseClick(form.addButton(), Qt::LeftButton);
        // Adding moves the title from the results into the queue, makes the queue tab visible and
        // puts the count in its label.
        QCOMPARE(titles(form.queueList()), QStringList{"The Glass Harbor"});
        QVERIFY(!titles(form.resultList()).contains(QStringLiteral("The Glass Harbor")));
        QVERIFY(form.tabs()->isTabVisible(1));
        QCOMPARE(form.tabs()->tabText(1), QStringLiteral("T357 (1)"));
        QCOMPARE(form.seqNumberField()->text(), QStringLiteral("42"));
        // The chosen media type becomes the stored default.
        QCOMPARE(ReadSettingString(QStringLiteral("Media Type"), QStringLiteral("Default Values")), mediaName);

        QVERIFY(form.downloadButton()->isEnabled());
        QTest::mouseClick(form.downloadButton(), Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(form.storedCount(), 1);
        // One row ties together the title, the sequence number, the region index picked above and
        // the media type name, joined by '|'. For example, "The Glass Harbor|41|2|" followed by
        // the media name.
        QCOMPARE(scalar(QStringLiteral("select m.TITLE || '|' || d.SEQNUMBER || '|' || d.REGIONCODE || '|' || t.NAME "
                                       "from MOVIE m join MEDIA d on d.MEDIA_ID = m.MEDIA_ID "
                                       "join MEDIATYPE t on t.MEDIATYPE_ID = d.MEDIATYPE_ID where m.IMDBID = 100001")),
                 QStringLiteral("The Glass Harbor|41|2|") + mediaName);
        // A finished download leaves no queue file behind and shows no message.
        QVERIFY(!QFile::exists(QueueFilePath(false)));
        QVERIFY(ui->messages.isEmpty());

        // The next search marks the title as one the collection holds.
        TIMDBSearchMovieForm again(false);
        search(again, QStringLiteral("the bell tower"));
        const QTreeWidgetItem *stored =
            again.resultList()->findItems(QStringLiteral("The Glass Harbor"), Qt::MatchExactly).first();
        QVERIFY(stored->toolTip(0).startsWith(QStringLiteral("Movie exists in database. The Glass Harbor (2011)")));
        QVERIFY(again.resultList()->topLevelItem(0)->toolTip(0).isEmpty());
        again.reject();
    }

    // The movie database chosen as the source (and remembered): its hits are listed, queued and
    // stored with its id, through the same download and storing module.
    void titleFromTheMovieDatabase()
    {
        // The search of this source needs a key. Index 1 of the source list selects it, and the
        // QuickAdd box is hidden while it is selected.
        WriteSettingString(QStringLiteral("TmdbApiKey"), QStringLiteral("Options"),
                           QStringLiteral("0123456789abcdef0123456789abcdef"));
        TIMDBSearchMovieForm form(false);
        form.show();
        QCOMPARE(form.sourceList()->currentIndex(), 0);
        form.sourceList()->setCurrentIndex(1);
        QVERIFY(form.quickAddBox()->isHidden());
        search(form, QStringLiteral("the bell tower"));
        QCOMPARE(titles(form.resultList()), QStringList({"The Bell Tower", "The Bell Tower Returns", "Bell Tower"}));
        QCOMPARE(form.resultList()->topLevelItem(0)->text(1), QStringLiteral("(1990)"));
        focusTitle(form.resultList(), QStringLiteral("The Bell Tower"));
        form.seqNumberField()->setText(QStringLiteral("77"));
        form.addButton()->click();
        QCOMPARE(titles(form.queueList()), QStringList{"The Bell Tower"});
        form.downloadButton()->click();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(form.storedCount(), 1);
        QVERIFY2(ui->messages.isEmpty(), qPrintable(ui->messages.value(0).text));
        // The stored row carries both the id from this source and an IMDBID, plus a studio. All of
        // them are checked in one string.
        QCOMPARE(scalar(QStringLiteral("select m.TITLE || '|' || m.TMDBID || '|' || m.IMDBID || '|' || d.SEQNUMBER || "
                                       "'|' || m.STUDIO from MOVIE m join MEDIA d on d.MEDIA_ID = m.MEDIA_ID where "
                                       "m.TMDBID = 'movie/4101'")),
                 QStringLiteral("The Bell Tower|movie/4101|100001|77|Campanile Films"));
        // The chosen source is remembered under "Options\Download" as "tmdb".
        QCOMPARE(ReadSettingString(QStringLiteral("Source"), QStringLiteral("Options\\Download")),
                 QStringLiteral("tmdb"));

        // The next window opens with the source chosen, and marks the title the collection holds.
        TIMDBSearchMovieForm again(false);
        QCOMPARE(again.sourceList()->currentIndex(), 1);
        search(again, QStringLiteral("the bell tower"));
        QVERIFY(!again.resultList()->topLevelItem(0)->icon(0).isNull());
        QVERIFY(again.resultList()->topLevelItem(1)->icon(0).isNull());
        again.reject();
    }

    // The title site refuses the search: the window says so and, when asked to, searches the movie
    // database instead.
    void refusedSearchOffersTheMovieDatabase()
    {
        // The search page answers with the fixture's 403 page. The queued Yes answers the offer to
        // switch sources. The second recorded message carries the typed query, and afterwards the
        // window has switched to source 1 and lists that source's hits.
        WriteSettingString(QStringLiteral("TmdbApiKey"), QStringLiteral("Options"),
                           QStringLiteral("0123456789abcdef0123456789abcdef"));
        useSearchPage(QStringLiteral("/challenge/403?q=%s"));
        TIMDBSearchMovieForm form(false);
        ui->answers << MessageAnswer::Yes;
        search(form, QStringLiteral("the bell tower"));
        QCOMPARE(ui->messages.size(), 2);
        QCOMPARE(ui->messages.at(1).text, QStringLiteral("T3208 the bell tower"));
        QCOMPARE(form.sourceList()->currentIndex(), 1);
        QCOMPARE(titles(form.resultList()), QStringList({"The Bell Tower", "The Bell Tower Returns", "Bell Tower"}));
        form.reject();
    }

    // Adding the same title twice queues it once, and the second add leaves it in the results. A
    // series is queued once per season, with the season number appended to its queue label.
    void sameMovieQueuedOnceButEverySeason()
    {
        TIMDBSearchMovieForm form(false);
        search(form, QStringLiteral("bell"));
        focusTitle(form.resultList(), QStringLiteral("The Bell Tower"));
        form.addButton()->click();
        search(form, QStringLiteral("bell"));
        focusTitle(form.resultList(), QStringLiteral("The Bell Tower"));
        form.addButton()->click();
        QCOMPARE(titles(form.queueList()), QStringList{"The Bell Tower"});
        QVERIFY(titles(form.resultList()).contains(QStringLiteral("The Bell Tower")));

        // Checking the series kind enables the season field, which starts at 1.
        form.seriesKind()->setChecked(true);
        QVERIFY(form.seasonField()->isEnabled());
        QCOMPARE(form.seasonField()->value(), 1);
        search(form, QStringLiteral("station"));
        QCOMPARE(titles(form.resultList()), QStringList({"Northwind Station", "The Tower Diaries"}));
        focusTitle(form.resultList(), QStringLiteral("Northwind Station"));
        form.addButton()->click();
        search(form, QStringLiteral("station"));
        form.seasonField()->setValue(2);
        focusTitle(form.resultList(), QStringLiteral("Northwind Station"));
        form.addButton()->click();
        QCOMPARE(titles(form.queueList()),
                 QStringList({"The Bell Tower", "Northwind Station - T382 1", "Northwind Station - T382 2"}));
        QCOMPARE(form.downloadQueue().at(2).SeriesSeason, 2);

        // Taken back out of the queue, a title returns to the results once.
        form.queueList()->setCurrentItem(form.queueList()->topLevelItem(0));
        form.removeButton()->click();
        QCOMPARE(titles(form.resultList()), QStringList({"The Tower Diaries", "The Bell Tower"}));
        QCOMPARE(form.downloadQueue().count(), 2);
        // No to keeping the queue on close, so no queue file is written.
        ui->answers << MessageAnswer::No;
        form.reject();
        QVERIFY(!QFile::exists(QueueFilePath(false)));
    }

    // The inner scope destroys the first window before the file is checked. Yes keeps the queue,
    // and the last message is the one shown on closing.
    void closingKeepsTheQueueWhenAsked()
    {
        {
            TIMDBSearchMovieForm form(false);
            search(form, QStringLiteral("bell"));
            for (const char *title : {"The Bell Tower", "Bell Tower Rising", "Up/Down Tower"}) {
                focusTitle(form.resultList(), QLatin1String(title));
                form.addButton()->click();
            }
            ui->answers << MessageAnswer::Yes;
            form.reject();
            QCOMPARE(ui->messages.last().text, QStringLiteral("T1252"));
        }
        QVERIFY(QFile::exists(QueueFilePath(false)));
        // Opening loads the three titles in the order they were added, shows the queue tab and
        // deletes the file.
        TIMDBSearchMovieForm again(false);
        QCOMPARE(titles(again.queueList()), QStringList({"The Bell Tower", "Bell Tower Rising", "Up/Down Tower"}));
        QVERIFY(again.tabs()->isTabVisible(1));
        QVERIFY(!QFile::exists(QueueFilePath(false)));
        ui->answers << MessageAnswer::No;
        again.reject();
    }

    // Each row gives the typed text, an optional search-page override (empty keeps the default)
    // and the expected result titles. "@base" stands for the server address and is filled in at
    // run time.
    void whatTheSearchFieldAccepts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("searchPage");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("barcode with blanks and dashes")
            << "0 12345-67890 5"
            << ""
            << QStringList({"The Bell Tower", "The Glass Harbor", "\"Hana & Kaze\"", "Untitled Harbor Project",
                            "Bell Tower Rising", "Up/Down Tower"});
        QTest::newRow("unknown barcode") << "000000000000"
                                         << "" << QStringList{"No titles found"};
        QTest::newRow("title address") << "@base/title/tt0500005/"
                                       << "" << QStringList{"Hana & Kaze"};
        QTest::newRow("no results") << "zzyzx qwerty"
                                    << "/find/none/?q=%s" << QStringList{"No titles found"};
    }

    // The Add button is enabled exactly when a real result is listed.
    void whatTheSearchFieldAccepts()
    {
        QFETCH(QString, typed);
        QFETCH(QString, searchPage);
        QFETCH(QStringList, expected);
        if (!searchPage.isEmpty())
            useSearchPage(searchPage);
        typed.replace(QStringLiteral("@base"), server->baseUrl());
        TIMDBSearchMovieForm form(false);
        search(form, typed);
        QCOMPARE(titles(form.resultList()), expected);
        QCOMPARE(form.addButton()->isEnabled(), expected.first() != QLatin1String("No titles found"));
        QVERIFY(ui->messages.isEmpty());
        // Only the rows starting with '0' are barcodes, and only the first has results. Its UPC is
        // kept exactly as typed, blanks and dashes included, e.g. "0 12345-67890 5".
        if (form.addButton()->isEnabled() && typed.startsWith(QLatin1Char('0'))) {
            form.addButton()->click();
            QCOMPARE(form.downloadQueue().at(0).UPC, typed);
        }
        ui->answers << MessageAnswer::No;
        form.reject();
    }

    // true opens wish-list mode. The title gains a suffix, the priority list is shown instead of
    // the region list, and no title is picked, so Add queues the current result.
    void wishListModeAssignsPriority()
    {
        TIMDBSearchMovieForm form(true);
        QVERIFY(form.windowTitle().endsWith(QStringLiteral(" - T244")));
        QVERIFY(form.quickAddBox()->isHidden());
        QVERIFY(form.priorityList()->isVisibleTo(&form));
        QVERIFY(!form.regionList()->isVisibleTo(&form));
        search(form, QStringLiteral("bell"));
        form.priorityList()->setCurrentIndex(1);
        form.addButton()->click();
        QCOMPARE(form.downloadQueue().at(0).WI_Priority, 1);
        ui->answers << MessageAnswer::No;
        form.reject();
    }

    // The box shows the stored choice, and a download keeps it.
    void quickAddChoiceIsKept_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }

    // The read uses !stored as its default, so the comparison also fails if the download removed
    // the key instead of keeping it.
    void quickAddChoiceIsKept()
    {
        QFETCH(bool, stored);
        WriteSettingBool(QStringLiteral("UseQuickAdd"), QStringLiteral("Options"), stored);
        TIMDBSearchMovieForm form(false);
        QCOMPARE(form.quickAddBox()->isChecked(), stored);
        search(form, QStringLiteral("bell"));
        focusTitle(form.resultList(), QStringLiteral("Up/Down Tower"));
        form.addButton()->click();
        form.downloadButton()->click();
        QCOMPARE(ReadSettingBool(QStringLiteral("UseQuickAdd"), QStringLiteral("Options"), !stored), stored);
    }

    // A run that could not store everything does not close as if it had: the user learns which
    // titles wait in the queue for the next time, and they are there when the window opens again.
    void titlesLeftInTheQueueAreNamed()
    {
        // Routing the first title's page to 404 ends the run at that title. Routes are cleared
        // right after, so later requests are served normally.
        TIMDBSearchMovieForm form(false);
        search(form, QStringLiteral("bell"));
        focusTitle(form.resultList(), QStringLiteral("Bell Tower Rising"));
        form.addButton()->click();
        focusTitle(form.resultList(), QStringLiteral("The Bell Tower"));
        form.addButton()->click();
        // The first title's page is gone: the run ends there.
        server->setRoute(QStringLiteral("/title/") + form.downloadQueue().at(0).Id + QLatin1Char('/'),
                         FixtureServer::Response{404, "text/html", {}, "gone", 0});
        form.downloadButton()->click();
        server->clearRoutes();
        // The second message is an Information naming every title still queued, in queue order and
        // joined by ", ". Reopening the window shows the same two titles queued.
        QCOMPARE(ui->messages.size(), 2);
        QCOMPARE(ui->messages.at(1).kind, MessageKind::Information);
        QCOMPARE(ui->messages.at(1).text, QStringLiteral("T1905 Bell Tower Rising, The Bell Tower"));
        TIMDBSearchMovieForm again(false);
        QCOMPARE(titles(again.queueList()), QStringList({"Bell Tower Rising", "The Bell Tower"}));
        ui->answers << MessageAnswer::No;
        again.reject();
    }

    // Worked example: openProgress(1) keeps the bar hidden and openProgress(6) shows it.
    // setProgress(3) sets the bar value to 3.
    void downloadWindowShowsProgressAndStops()
    {
        TMovieDownload_frm download;
        download.openProgress(1);
        QVERIFY(download.isVisible());
        // The rest of the program waits while titles are stored.
        QCOMPARE(QApplication::activeModalWidget(), &download);
        QVERIFY(!download.progressBar()->isVisibleTo(&download));
        download.openProgress(6);
        QVERIFY(download.progressBar()->isVisibleTo(&download));
        download.setProgress(3);
        QCOMPARE(download.progressBar()->value(), 3);
        download.showTitle(QStringLiteral("The Bell Tower"));
        QCOMPARE(download.titleLabel()->text(), QStringLiteral("The Bell Tower"));
        QVERIFY(!download.stopRequested());
        // Stop only sets the flag; the window stays open until closeProgress.
        QTest::mouseClick(download.stopButton(), Qt::LeftButton);
        QVERIFY(download.stopRequested());
        // Esc means Stop too; the window stays until the loop closes it.
        download.openProgress(6);
        QTest::keyClick(&download, Qt::Key_Escape);
        QVERIFY(download.stopRequested());
        QVERIFY(download.isVisible());
        download.closeProgress();
        QVERIFY(!download.isVisible());
    }

    void stopDuringDownload_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Esc in the download window") << QStringLiteral("esc");
        QTest::newRow("close box of the download window") << QStringLiteral("close");
        QTest::newRow("Esc in the main window") << QStringLiteral("esc main");
    }

    // A stop while the second of three titles is being stored: the first collection holds exactly
    // what the first title alone leaves, the titles not done stay queued, nothing is reported.
    void stopDuringDownload()
    {
        // Each row stops the run a different way. Closing the download window is refused, and in
        // every case the window stays up until the loop ends.
        QFETCH(QString, how);
        QString first;
        QString second;
        openTwoCollections(&first, &second);
        TMainFormRNZ_frm mainWindow;
        queueThreeTitles();
        TIMDBSearchMovieForm form(false);
        bool acted = false;
        actWhileTheSecondTitleIsStored(
            [&] {
                TMovieDownload_frm *download = downloadWindow();
                QVERIFY(download);
                if (how == QLatin1String("esc"))
                    QTest::keyClick(download, Qt::Key_Escape);
                else if (how == QLatin1String("close"))
                    QVERIFY(!download->close());
                else
                    QTest::keyClick(&mainWindow, Qt::Key_Escape);
                QVERIFY(download->isVisible());
            },
            &acted);
        form.show();
        QTest::mouseClick(form.downloadButton(), Qt::LeftButton);
        // Cleared so the hook, which holds references to this test's locals, cannot run after they
        // are gone.
        ui->onProcessEvents = nullptr;
        QVERIFY(acted);
        QVERIFY(!downloadWindow());
        QCOMPARE(form.result(), int(QDialog::Accepted));
        // The second title was rolled back and the third never started: 1 is stored and 2 stay in
        // the queue file, and the row counts match the one-title reference.
        QCOMPARE(form.storedCount(), 1);
        // The one message names the titles that stay queued.
        QCOMPARE(ui->messages.size(), 1);
        QVERIFY(ui->messages.first().text.startsWith(QStringLiteral("T1905")));
        TDownloadQueue left;
        QCOMPARE(left.load(QueueFilePath(false)), 2);
        QCOMPARE(TableRowCounts(dm.MainConnection), firstTitleAlone);
    }

    // The user picks the other collection in the status bar while a title is being stored: the
    // input does not reach the switcher, a switch asked for all the same is refused, and the
    // download goes on into the collection it began in.
    void databaseSwitchDuringDownloadIsRefused()
    {
        QString first;
        QString second;
        openTwoCollections(&first, &second);
        // The list file names both collections, one per line. RefreshDatabaseSelector should then
        // show exactly two entries.
        QFile list(DatabaseList::defaultFilePath());
        QVERIFY(list.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text));
        list.write((first + QLatin1Char('\n') + second).toUtf8());
        list.close();
        TMainFormRNZ_frm mainWindow;
        mainWindow.RefreshDatabaseSelector();
        QComboBox *switcher = mainWindow.databaseSelector();
        QCOMPARE(switcher->count(), 2);
        const int current = switcher->currentIndex();
        queueThreeTitles();
        TIMDBSearchMovieForm form(false);
        bool acted = false;
        actWhileTheSecondTitleIsStored(
            [&] {
                // With two entries, Down from index 0 or Up from index 1 always aims at the other
                // collection.
                QTest::keyClick(switcher, current == 0 ? Qt::Key_Down : Qt::Key_Up);
                QCOMPARE(switcher->currentIndex(), current);
                QVERIFY(ui->messages.isEmpty());
                QVERIFY(!mainWindow.SwitchDatabase(second));
            },
            &acted);
        form.show();
        QTest::mouseClick(form.downloadButton(), Qt::LeftButton);
        ui->onProcessEvents = nullptr;
        QVERIFY(acted);
        QCOMPARE(ui->messages.size(), 1);
        QCOMPARE(ui->messages.first().text, QStringLiteral("T1881"));
        // The run stays on the first collection and stores all 3 titles. Reconnecting to the
        // second shows it still holds only what a fresh collection holds.
        QCOMPARE(dm.MainConnection.databaseName(), first);
        QCOMPARE(form.storedCount(), 3);
        QCOMPARE(scalar(QStringLiteral("select count(*) from MOVIE")).toInt(), 3);
        reconnect(second);
        QCOMPARE(TableRowCounts(dm.MainConnection), freshCollection);
    }

    void closingTheMainWindowDuringDownload_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::newRow("stop and close") << true;
        QTest::newRow("go on") << false;
    }

    // Closing the main window while a title is being stored asks to stop the download first.
    // Yes: the title in progress is rolled back and the window closes once the download has
    // wound down; No: nothing changes.
    void closingTheMainWindowDuringDownload()
    {
        // The answer is queued before the run so the stop question is answered from inside the
        // download loop. close() returns false there, which means the close was deferred.
        QFETCH(bool, stop);
        QString first;
        QString second;
        openTwoCollections(&first, &second);
        TMainFormRNZ_frm mainWindow;
        mainWindow.show();
        queueThreeTitles();
        TIMDBSearchMovieForm form(false);
        ui->answers << (stop ? MessageAnswer::Yes : MessageAnswer::No);
        bool acted = false;
        actWhileTheSecondTitleIsStored([&] { QVERIFY(!mainWindow.close()); }, &acted);
        form.show();
        QTest::mouseClick(form.downloadButton(), Qt::LeftButton);
        ui->onProcessEvents = nullptr;
        QVERIFY(acted);
        // The question, and after a stop the titles that stay queued.
        QCOMPARE(ui->messages.size(), stop ? 2 : 1);
        QCOMPARE(ui->messages.first().text, QStringLiteral("T1880"));
        QCOMPARE(form.storedCount(), stop ? 1 : 3);
        // Still open: the code that ran the download has only just returned.
        QVERIFY(mainWindow.isVisible());
        if (!stop) {
            QCOMPARE(scalar(QStringLiteral("select count(*) from MOVIE")).toInt(), 3);
            return;
        }
        QCOMPARE(TableRowCounts(dm.MainConnection), firstTitleAlone);

        // Back in an event loop that waits for events, the close is carried out.
        QEventLoop loop;
        QTimer poll;
        connect(&poll, &QTimer::timeout, &loop, [&] {
            if (!mainWindow.isVisible())
                loop.quit();
        });
        poll.start(10);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        loop.exec();
        QVERIFY(!mainWindow.isVisible());
        // The close also disconnects the collection. Reconnecting shows the rolled-back title did
        // not come back.
        QVERIFY(!dm.MainConnection.isConnected());
        reconnect(first);
        QCOMPARE(TableRowCounts(dm.MainConnection), firstTitleAlone);
    }

    // Uses the movie row with IMDBID 100001 that an earlier test of this class stored in the
    // shared collection. Its MOVIE_ID is passed as a double. Choosing Northwind Station rewrites
    // that row's IMDBID to 200002.
    void associationStoresTheChosenNumber()
    {
        const QString movieId = scalar(QStringLiteral("select MOVIE_ID from MOVIE where IMDBID = 100001"));
        QVERIFY(!movieId.isEmpty());
        TImdbIdSelection_frm selection(QStringLiteral("The Bell Tower"), QStringLiteral("1987"), QString(),
                                       movieId.toDouble(), false);
        QCOMPARE(selection.resultList()->topLevelItemCount(), 8);
        // With results listed, the no-match button is shown and the search field is hidden.
        QVERIFY(selection.noMatchButton()->isVisibleTo(&selection));
        QVERIFY(!selection.searchField()->isVisibleTo(&selection));
        focusTitle(selection.resultList(), QStringLiteral("Northwind Station"));
        selection.okButton()->click();
        QCOMPARE(selection.result(), int(QDialog::Accepted));
        QCOMPARE(scalar(QStringLiteral("select IMDBID from MOVIE where MOVIE_ID = ") + movieId),
                 QStringLiteral("200002"));
    }

    void associationWithoutResultsOffersTheSearchField()
    {
        // With no results, the search field appears prefilled with the title and OK is disabled.
        // Restoring the definitions and pressing Return searches again and fills the list.
        useSearchPage(QStringLiteral("/find/none/?q=%s"));
        TImdbIdSelection_frm selection(QStringLiteral("Lost Reel"), QString(), QString(), 1, false);
        QCOMPARE(selection.resultList()->topLevelItemCount(), 0);
        QVERIFY(selection.searchField()->isVisibleTo(&selection));
        QCOMPARE(selection.searchField()->text(), QStringLiteral("Lost Reel"));
        QVERIFY(!selection.okButton()->isEnabled());
        ApplyDefinitionLines(FixtureDefinitions(*server));
        QTest::keyClick(selection.searchField(), Qt::Key_Return);
        QCOMPARE(selection.resultList()->topLevelItemCount(), 8);
        selection.reject();
    }
};

RN_GUI_TEST_MAIN(TestGuiMovieQuery)
#include "tst_gui_moviequery.moc"
