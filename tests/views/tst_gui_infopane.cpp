#include "InfoPaneFixture.h"
#include "TestSupport.h"
#include "ViewsFixture.h"

#include "core/GlobalFunctions.h"
#include "core/OptionTable.h"
#include "core/TextNumbers.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "views/BrowseQuery.h"
#include "views/ViewDatasets.h"
#include "views/ViewHost.h"
#include "views/windows/InfoPane.h"
#include "views/windows/ViewManager.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <cmath>

Q_DECLARE_METATYPE(ViewKind)

namespace {

// The window's part: choosing the movies node opens the movies view from its base select.
class Host : public QuietHost
{
public:
    TViewManager_frm *vm = nullptr;
    void selectMoviesNode() override
    {
        ViewDatasetsOf(DM1()).qry_Movie.SQL.clear();
        vm->setViewCurrentTable(int(ViewKind::Movies));
        vm->ChangeView(1, QStringLiteral("Movies"));
    }
};

int nodeOf(ViewKind kind)
{
    return kind == ViewKind::Media ? 2 : kind == ViewKind::Persons ? 3 : 1;
}

} // namespace

// The info pane beside the view manager's grid: when it reads, what it shows of the fixture
// collection, and where its links, menus and pictures lead.
class TestGuiInfoPane : public QObject
{
    Q_OBJECT

    std::unique_ptr<RecordingUserInterface> ui;
    std::unique_ptr<TDM1> dm;
    std::unique_ptr<Host> host;
    std::unique_ptr<TViewManager_frm> vm;
    TInfoPane_frm *pane = nullptr;
    QString templatePath;

    FbConnection &db() { return dm->MainConnection; }
    QVariant scalar(const QString &sql) { return FbQuery::scalar(db(), sql); }
    void exec(const QString &sql) { FbQuery::execute(db(), sql); }

    void open(ViewKind kind)
    {
        ViewDatasetsOf(*dm).qry_Movie.SQL.clear();
        ViewDatasetsOf(*dm).qry_Media.SQL.clear();
        ViewDatasetsOf(*dm).qry_Person.SQL.clear();
        vm->setViewCurrentTable(int(kind));
        vm->setViewCurrentType(ViewType::List);
        vm->ChangeView(nodeOf(kind), QStringLiteral("Node"));
        QApplication::processEvents();
    }

    // Focuses a record and waits until the pane shows it.
    void focus(double key)
    {
        QVERIFY(vm->locateRecord(key));
        QTRY_VERIFY(!pane->refreshPending());
        QCOMPARE(pane->shownKey(), key);
    }

    template <typename T> T *child(const char *name)
    {
        T *widget = pane->findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no %s", name);
        return widget;
    }

    QString text(const char *label) { return child<QLabel>(label)->text(); }

    QSet<int> keysShown()
    {
        QSet<int> keys;
        BrowseQuery *query = vm->DataControllerInUse();
        for (int row = 0; row < query->rowCount(); ++row)
            keys.insert(int(query->keyValue(row)));
        return keys;
    }

    // Opens a list's context menu on its current row and chooses an item, as the user would.
    void chooseMenuItem(QTreeWidget *list, const QString &caption, bool *enabled = nullptr)
    {
        QTimer::singleShot(0, this, [caption, enabled] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY(menu);
            QAction *chosen = nullptr;
            for (QAction *action : menu->actions()) {
                if (action->text() == caption)
                    chosen = action;
            }
            QVERIFY2(chosen, qPrintable(caption));
            if (enabled)
                *enabled = chosen->isEnabled();
            menu->close();
            if (chosen->isEnabled())
                chosen->trigger();
        });
        emit list->customContextMenuRequested(list->visualItemRect(list->currentItem()).center());
    }

    void click(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

private slots:
    void initTestCase()
    {
        QVERIFY(PrepareTestCase());
        ui = std::make_unique<RecordingUserInterface>();
        dm = std::make_unique<TDM1>();
        templatePath = TestDatabasePath(QStringLiteral("template"));
        QVERIFY(dm->CreateRNZDB(templatePath, false, true, false));
        InfoPaneFixture::fill(db());
        dm->MainConnection.disconnect();
    }

    // Every test works on a copy of its own.
    void init()
    {
        DeleteSettingSection(QStringLiteral("VM"));
        DeleteSettingSection(QStringLiteral("Options"));
        vm.reset();
        ViewDatasetsOf(*dm).CloseViewDatasets();
        dm->MainConnection.disconnect();
        const QString path = TestDatabasePath(QStringLiteral("pane"));
        QVERIFY(QFile::copy(templatePath, path));
        dm->MainConnection.setDatabaseName(path);
        QVERIFY(dm->ConnectMainDatabase());
        ui->messages.clear();
        ui->answers.clear();
        host = std::make_unique<Host>();
        vm = std::make_unique<TViewManager_frm>(host.get());
        host->vm = vm.get();
        pane = vm->infoPane();
        pane->setSettleDelay(0);
        vm->resize(1000, 700);
        vm->show();
    }

    void cleanup() { vm.reset(); }

    void cleanupTestCase()
    {
        vm.reset();
        host.reset();
        dm.reset();
        ui.reset();
    }

    // Hidden, the pane reads nothing however the focus moves; shown again, it reads the record
    // focused.
    void readsNothingWhileHidden_data()
    {
        QTest::addColumn<ViewKind>("kind");
        QTest::newRow("movies") << ViewKind::Movies;
        QTest::newRow("media") << ViewKind::Media;
        QTest::newRow("persons") << ViewKind::Persons;
    }

    void readsNothingWhileHidden()
    {
        QFETCH(ViewKind, kind);
        open(kind);
        vm->setInfoPaneVisible(false);
        // The grid paints its records once (and reads what it shows of them) before the count.
        QApplication::processEvents();
        vm->grab();
        const quint64 before = db().statementCount();
        BrowseQuery *query = vm->DataControllerInUse();
        // From the record shown before it was hidden to the others.
        for (int row = 0; row < query->rowCount(); ++row) {
            QVERIFY(vm->locateRecord(query->keyValue(row)));
            QTRY_VERIFY(!pane->refreshPending());
        }
        QApplication::processEvents();
        QCOMPARE(db().statementCount(), before);

        const double focused = vm->focusedKey();
        vm->setInfoPaneVisible(true);
        QCOMPARE(pane->shownKind(), kind);
        QCOMPARE(pane->shownKey(), focused);
        QVERIFY(db().statementCount() > before);
    }

    // A focus change that keeps the record reads nothing; another record is read.
    void sameRecordReadsNothing()
    {
        open(ViewKind::Movies);
        focus(11);
        const quint64 before = db().statementCount();
        pane->recordFocused(ViewKind::Movies, 11);
        QVERIFY(!pane->refreshPending());
        QCOMPARE(db().statementCount(), before);
        focus(12);
        QVERIFY(db().statementCount() > before);
        QCOMPARE(text("lTBTitle"), QStringLiteral("Heat (2005)"));
    }

    void moviePaneShowsTheRecord()
    {
        open(ViewKind::Movies);
        focus(11);
        QCOMPARE(text("lTBTitle"), QStringLiteral("Heat (1995)"));
        QCOMPARE(child<QLabel>("lTBTitle")->toolTip(), QStringLiteral("Heat (1995)"));
        QCOMPARE(text("lTBRotten"), QStringLiteral("59%"));
        QVERIFY(child<QLabel>("imgRotten")->isVisible());
        QCOMPARE(text("lTBLength"), QStringLiteral("170 min (2 h 50 min)"));
        QCOMPARE(text("lRatingValue"), QStringLiteral("8"));
        QVERIFY(child<QLabel>("lTBGroup")->isVisible());
        QVERIFY(child<QLabel>("lTBSeries")->isVisible());
        QVERIFY(child<QWidget>("pOnLoan")->isVisible());
        QCOMPARE(text("lOnLoanTo"), QStringLiteral("Ann Lender, 555-1234"));
        QCOMPARE(child<QLabel>("lOnLoanTo")->toolTip(),
                 GetText(Txt::LentTo) + QStringLiteral(": Ann Lender, 555-1234"));
        // The loan panel and Return Loan agree.
        QVERIFY(vm->focusedOnLoan());
        QCOMPARE(child<QTreeWidget>("ts_Cast")->topLevelItemCount(), 2);
        QTreeWidget *crew = child<QTreeWidget>("CrewList");
        QCOMPARE(crew->topLevelItemCount(), 2); // one row per role
        QCOMPARE(crew->topLevelItem(0)->child(0)->text(0), QStringLiteral("Michael Mann"));

        focus(13);
        QCOMPARE(text("lTBTitle"), QStringLiteral("Heat"));
        QVERIFY(!child<QLabel>("imgRotten")->isVisible());
        QCOMPARE(text("lTBRotten"), QString());
        QVERIFY(!child<QLabel>("lTBGroup")->isVisible());
        QVERIFY(!child<QLabel>("lTBSeries")->isVisible());
        QVERIFY(!child<QWidget>("pOnLoan")->isVisible());
        QVERIFY(!vm->focusedOnLoan());
    }

    // The episodes and trivia tabs show only with something in them; a tab that goes takes the
    // view to the cast, which is read then.
    void tabsFollowTheRecord()
    {
        open(ViewKind::Movies);
        focus(11);
        QVERIFY(pane->tabShown(MoviePaneTab::Episodes));
        QVERIFY(pane->tabShown(MoviePaneTab::Trivia));
        pane->setCurrentTab(MoviePaneTab::Episodes);
        QCOMPARE(child<QTreeWidget>("EpisodeList")->topLevelItemCount(), 2);

        focus(12);
        QVERIFY(!pane->tabShown(MoviePaneTab::Episodes));
        QVERIFY(!pane->tabShown(MoviePaneTab::Trivia));
        QCOMPARE(pane->currentTab(), MoviePaneTab::Cast);
        QCOMPARE(child<QTreeWidget>("ts_Cast")->topLevelItemCount(), 1);

        // An episode added shows the tab at the next refresh.
        exec(QStringLiteral("insert into TVSERIES (TVSERIES_ID, MOVIE_ID, EPISODE, EPISODENAME) values (9, 12, 1, "
                            "'Pilot')"));
        db().commitRetaining();
        vm->RefreshViewDatasets();
        QTRY_VERIFY(pane->tabShown(MoviePaneTab::Episodes));
    }

    // The lists of the tabs are read while their tab is shown; a tab change reads the record again.
    void tabChangeReadsItsList()
    {
        open(ViewKind::Movies);
        focus(11);
        QCOMPARE(child<QTreeWidget>("ts_WonAwards")->topLevelItemCount(), 0);
        pane->setCurrentTab(MoviePaneTab::WonAwards);
        QCOMPARE(child<QTreeWidget>("ts_WonAwards")->topLevelItemCount(), 1);
        QCOMPARE(child<QTreeWidget>("ts_Cast")->topLevelItemCount(), 0);
        pane->setCurrentTab(MoviePaneTab::TechData);
        QCOMPARE(child<QTreeWidget>("ts_TechData")->topLevelItemCount(), 1);
        QCOMPARE(child<QTreeWidget>("ts_TechData")->topLevelItem(0)->text(1), QStringLiteral("2.39 : 1"));
    }

    // The media view: the medium's movies in LISTINDEX order, the first shown, the one chosen
    // kept through tab changes and refreshes, and it is what the commands act on.
    void mediumWithThreeMovies()
    {
        open(ViewKind::Media);
        focus(4);
        QListWidget *list = child<QListWidget>("lb_Movies");
        QVERIFY(list->isVisible());
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->item(0)->text(), QStringLiteral("First"));
        QCOMPARE(list->item(2)->text(), QStringLiteral("Third"));
        QCOMPARE(pane->moviePane().movieId, 40.0);
        QCOMPARE(text("lTBAwards"), GetText(Txt::AwardsCaption) + QStringLiteral(": ") + GetText(Txt::NoneWord));

        pane->chooseMovie(2);
        QCOMPARE(pane->moviePane().movieId, 42.0);
        QCOMPARE(text("lTBTitle"), QStringLiteral("Third"));
        pane->setCurrentTab(MoviePaneTab::WonAwards);
        QCOMPARE(pane->moviePane().movieId, 42.0);
        QCOMPARE(list->currentRow(), 2);
        QCOMPARE(child<QTreeWidget>("ts_WonAwards")->topLevelItemCount(), 1);

        // The rating goes to the movie chosen, which the refresh after it keeps.
        vm->setRating(5);
        QTRY_VERIFY(!pane->refreshPending());
        QCOMPARE(scalar(QStringLiteral("select USERRATING from MOVIE where MOVIE_ID = 42")).toInt(), 5);
        QCOMPARE(scalar(QStringLiteral("select count(*) from MOVIE where USERRATING = 5")).toInt(), 1);
        QCOMPARE(pane->moviePane().movieId, 42.0);
        QCOMPARE(text("lRatingValue"), QStringLiteral("5"));

        // Another medium starts at its first movie, and so does this one when it comes back.
        focus(1);
        QCOMPARE(list->count(), 1);
        focus(4);
        QCOMPARE(pane->moviePane().movieId, 40.0);
    }

    // Before the pane has read the focused medium, the commands take its first movie, not the
    // position chosen on the medium before.
    void commandsNeverTakeAnotherMediumsChoice()
    {
        open(ViewKind::Media);
        focus(4);
        pane->chooseMovie(2);
        pane->setSettleDelay(60000);
        QVERIFY(vm->locateRecord(1));
        QVERIFY(pane->refreshPending());
        QCOMPARE(vm->GetSelectedMovieID(), 11.0);
    }

    // A focused movie that another connection deletes: the pane empties at its next read, with
    // no message.
    void deletedByAnotherConnection()
    {
        open(ViewKind::Movies);
        focus(11);
        FbConnection other;
        other.setDatabaseName(db().databaseName());
        other.connect();
        other.startTransaction();
        FbQuery::execute(other, QStringLiteral("delete from MOVIE where MOVIE_ID = 11"));
        FbQuery::execute(other, QStringLiteral("delete from MEDIA where MEDIA_ID = 1"));
        other.commit();
        other.disconnect();

        pane->setCurrentTab(MoviePaneTab::Plot);
        QVERIFY(!pane->moviePane().shown);
        QCOMPARE(text("lTBTitle"), QString());
        QCOMPARE(child<QTreeWidget>("CrewList")->topLevelItemCount(), 0);
        QVERIFY(!pane->tabShown(MoviePaneTab::Episodes));
        pane->setCurrentTab(MoviePaneTab::Cast);
        QApplication::processEvents();
        QVERIFY(!pane->refreshPending());
        QVERIFY(ui->messages.isEmpty());
    }

    // A view that a search leaves empty shows nothing in the pane rather than empty tabs; a record
    // found again brings them back.
    void noRecordShowsNoTabs_data()
    {
        QTest::addColumn<ViewKind>("kind");
        QTest::addColumn<QString>("page");
        QTest::newRow("movies") << ViewKind::Movies << QStringLiteral("pcMovieBar");
        QTest::newRow("media") << ViewKind::Media << QStringLiteral("pcMovieBar");
        QTest::newRow("persons") << ViewKind::Persons << QStringLiteral("lPIBName");
    }

    void noRecordShowsNoTabs()
    {
        QFETCH(ViewKind, kind);
        QFETCH(QString, page);
        open(kind);
        QTRY_VERIFY(!pane->refreshPending());
        QWidget *nothing = child<QWidget>("NoRecordPage");
        QWidget *record = pane->findChild<QWidget *>(page);
        QVERIFY(record);
        QVERIFY(record->isVisible());
        QVERIFY(!nothing->isVisible());

        vm->instantSearchBox()->setText(QStringLiteral("no such entry anywhere"));
        vm->InstantSearch();
        QCOMPARE(vm->DataControllerInUse()->rowCount(), 0);
        QTRY_VERIFY(!pane->refreshPending());
        QVERIFY(std::isnan(pane->shownKey()));
        QVERIFY(nothing->isVisible());
        QVERIFY(!record->isVisible());

        vm->cmd_ShowAllClick(QStringLiteral("*"));
        QTRY_VERIFY(!pane->refreshPending());
        QVERIFY(!std::isnan(pane->shownKey()));
        QVERIFY(record->isVisible());
        QVERIFY(!nothing->isVisible());
    }

    void personPane()
    {
        open(ViewKind::Persons);
        focus(104);
        QCOMPARE(text("lPIBName"), QStringLiteral("Voice Actor"));
        QCOMPARE(text("lPIBBirthYear"), QStringLiteral("1950"));
        QTreeWidget *films = child<QTreeWidget>("Filmography");
        QStringList lines;
        for (int i = 0; i < films->topLevelItemCount(); ++i)
            lines << films->topLevelItem(i)->text(0);
        lines.sort();
        QCOMPARE(lines, QStringList({"Heat", "Heat ... Narrator"}));
        // The folder and trailer commands take the focused filmography row's movie.
        films->setCurrentItem(films->findItems(QStringLiteral("Heat ... Narrator"), Qt::MatchExactly).value(0));
        QCOMPARE(vm->movieInFocus(), 13.0);
    }

    // The links search the view; the order line stays.
    void linksSearchTheView()
    {
        open(ViewKind::Movies);
        focus(11);
        const QString orderLine = vm->LastSqlLine();
        click(child<QLabel>("lTBSeries"));
        QCOMPARE(keysShown(), QSet<int>({11}));
        open(ViewKind::Movies);
        focus(11);
        click(child<QLabel>("lTBGroup"));
        QCOMPARE(keysShown(), QSet<int>({11}));
        QCOMPARE(vm->LastSqlLine(), orderLine);

        open(ViewKind::Persons);
        focus(102);
        click(child<QLabel>("lPIBBirthYear"));
        QCOMPARE(keysShown(), QSet<int>({102, 103}));
        QVERIFY(vm->DataControllerInUse()->SQL.lines().contains(QStringLiteral("where BIRTHYEAR = '1943'")));
        QVERIFY(IsOrderLine(vm->LastSqlLine()));
    }

    void menusOfTheLists()
    {
        open(ViewKind::Persons);
        focus(104);
        QTreeWidget *films = child<QTreeWidget>("Filmography");
        films->setCurrentItem(films->findItems(QStringLiteral("Heat ... Narrator"), Qt::MatchExactly).value(0));
        chooseMenuItem(films, GetText(Txt::FindPersonsFromMovie));
        QCOMPARE(keysShown(), QSet<int>({104}));

        // From the media view's cast the movies of a person open in the movies view.
        open(ViewKind::Media);
        focus(1);
        QTreeWidget *cast = child<QTreeWidget>("ts_Cast");
        cast->setCurrentItem(cast->topLevelItem(1));
        chooseMenuItem(cast, GetText(Txt::FindMoviesWithPerson));
        QCOMPARE(vm->viewKind(), ViewKind::Movies);
        QCOMPARE(keysShown(), QSet<int>({11}));

        open(ViewKind::Movies);
        focus(11);
        QTreeWidget *crew = child<QTreeWidget>("CrewList");
        crew->setCurrentItem(crew->topLevelItem(0)->child(0));
        QList<double> edited;
        vm->editPerson = [&](double personId) {
            edited << personId;
            return false;
        };
        chooseMenuItem(crew, GetText(Txt::PropertiesCaption));
        QCOMPARE(edited, QList<double>({103}));
        // The view manager connects the person download: the item downloads the selected members.
        cast = child<QTreeWidget>("ts_Cast");
        cast->setCurrentItem(cast->topLevelItem(0));
        QList<double> downloaded;
        pane->downloadPersonInfo = [&](const QList<double> &personIds) {
            downloaded = personIds;
            return false;
        };
        bool enabled = false;
        chooseMenuItem(cast, GetText(Txt::DownloadInfo), &enabled);
        QVERIFY(enabled);
        QCOMPARE(downloaded.size(), 1);
    }

    void castPictureFromTheClipboard()
    {
        open(ViewKind::Movies);
        focus(11);
        QTreeWidget *cast = child<QTreeWidget>("ts_Cast");
        cast->setCurrentItem(cast->topLevelItem(1));
        pane->confirmClipboardPicture = [] { return true; };
        pane->clipboardImage = [] { return QImage(); };
        chooseMenuItem(cast, GetText(Txt::PictureFromClipboard));
        QCOMPARE(ui->messages.size(), 1);
        QCOMPARE(ui->messages.at(0).text, GetText(Txt::ClipboardHasNoPicture));
        QVERIFY(scalar(QStringLiteral("select PICTURE from PERSON where PERSON_ID = 102")).isNull());

        pane->clipboardImage = [] {
            QImage image(30, 40, QImage::Format_RGB32);
            image.fill(Qt::green);
            return image;
        };
        cast->setCurrentItem(cast->topLevelItem(1));
        chooseMenuItem(cast, GetText(Txt::PictureFromClipboard));
        QCOMPARE(ui->messages.size(), 1);
        QCOMPARE(
            QImage::fromData(scalar(QStringLiteral("select PICTURE from PERSON where PERSON_ID = 102")).toByteArray())
                .size(),
            QSize(30, 40));
        // The cast list is read again with the picture.
        QTRY_VERIFY(!pane->refreshPending());
        QVERIFY(!pane->moviePane().cast.at(1).picture.isEmpty());
    }

    void picturePreviews()
    {
        QList<QSize> shown;
        open(ViewKind::Movies);
        focus(11);
        QVERIFY(child<QToolButton>("bBackCover")->isEnabled());
        pane->showPictures = [&](const QImage &first, const QImage &second) { shown << first.size() << second.size(); };
        click(child<QLabel>("img_MovieBar"));
        QCOMPARE(shown, QList<QSize>({QSize(400, 574), QSize(300, 430)}));
        shown.clear();
        child<QToolButton>("bBackCover")->click();
        QCOMPARE(shown, QList<QSize>({QSize(300, 430), QImage().size()}));
        shown.clear();
        // A right click brings the window's cover-art menu.
        QMenu coverArt;
        coverArt.addAction(QStringLiteral("Use Image from clipboard"));
        vm->setCoverArtMenu(&coverArt);
        QMenu *popped = nullptr;
        QTimer::singleShot(0, this, [&popped] {
            popped = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (popped)
                popped->close();
        });
        QLabel *cover = child<QLabel>("img_MovieBar");
        emit cover->customContextMenuRequested(cover->rect().center());
        QCOMPARE(popped, &coverArt);
        // No full-size cover, no person picture: nothing to preview, and no back-cover button to
        // press; a medium with a front cover alone offers none either.
        focus(12);
        QVERIFY(!child<QToolButton>("bBackCover")->isEnabled());
        click(child<QLabel>("img_MovieBar"));
        exec(QStringLiteral("update MEDIA_GFX set BACKCOVER_BLOB = null where MEDIA_ID = 1"));
        focus(13);
        focus(11);
        QVERIFY(!child<QToolButton>("bBackCover")->isEnabled());
        db().rollbackRetaining();
        focus(12);
        focus(11);
        QVERIFY(child<QToolButton>("bBackCover")->isEnabled());
        open(ViewKind::Persons);
        focus(101);
        click(child<QLabel>("imgTIBPicture"));
        QVERIFY(shown.isEmpty());
    }

    void episodeButtonsAndDoubleClick()
    {
        const QString file = QDir(TestHome()).filePath(QStringLiteral("first night.mkv"));
        QFile touch(file);
        QVERIFY(touch.open(QIODevice::WriteOnly));
        touch.close();
        exec(QStringLiteral("update TVSERIES set FILEPATH = %1 where TVSERIES_ID = 1").arg(QuotedStr(file)));
        exec(QStringLiteral("update TVSERIES set FILEPATH = 'x:/gone.mkv' where TVSERIES_ID = 2"));
        db().commitRetaining();
        open(ViewKind::Movies);
        focus(11);
        pane->setCurrentTab(MoviePaneTab::Episodes);
        QStringList played;
        QList<int> opened;
        pane->openFile = [&](const QString &path) {
            played << path;
            return true;
        };
        pane->editEpisode = [&](double movieId, int tvSeriesId) {
            opened << int(movieId) << tvSeriesId;
            return false;
        };
        QTreeWidget *episodes = child<QTreeWidget>("EpisodeList");
        QPushButton *play = child<QPushButton>("bPlayEpisode");
        QVERIFY(!play->isVisible());
        const QRect first = episodes->visualItemRect(episodes->topLevelItem(0));
        QTest::mouseClick(episodes->viewport(), Qt::LeftButton, {}, first.center());
        QVERIFY(play->isVisible());
        QVERIFY(child<QPushButton>("bOpenEpisode")->isVisible());
        play->click();
        QCOMPARE(played, QStringList({file}));
        // A file that is not there is not played.
        episodes->setCurrentItem(episodes->topLevelItem(1));
        play->click();
        QCOMPARE(played.size(), 1);

        // A double click opens the episode, without a question, until the options say to play it.
        QTest::mouseDClick(episodes->viewport(), Qt::LeftButton, {}, first.center());
        QCOMPARE(opened, QList<int>({11, 1}));
        QCOMPARE(played.size(), 1);
        WriteOptionBool(Option::SeriesDblClickPlay, true);
        QTest::mouseDClick(episodes->viewport(), Qt::LeftButton, {}, first.center());
        QCOMPARE(played.size(), 2);
    }

    // Visibility and sizes are the view manager's "VM" settings; movies and media share a width,
    // persons have their own.
    void visibilityAndSizesAreStored()
    {
        WriteSettingInteger(QStringLiteral("MovieInfoBarWidth"), QStringLiteral("VM"), 250);
        WriteSettingInteger(QStringLiteral("PersonInfoBarWidth"), QStringLiteral("VM"), 400);
        WriteSettingInteger(QStringLiteral("MIBMovieListHeight"), QStringLiteral("VM"), 90);
        vm = std::make_unique<TViewManager_frm>(host.get());
        host->vm = vm.get();
        pane = vm->infoPane();
        vm->resize(1000, 700);
        vm->show();
        open(ViewKind::Movies);
        QCOMPARE(pane->width(), 250);
        open(ViewKind::Persons);
        QCOMPARE(pane->width(), 400);
        QCOMPARE(pane->sizes().movieListHeight, 90);

        vm->setInfoPaneVisible(false);
        QVERIFY(!pane->isVisible());
        vm->SaveToRegistry();
        QVERIFY(!ReadSettingBool(QStringLiteral("MovieInfoBar Visible"), QStringLiteral("VM"), true));
        QCOMPARE(ReadSettingInteger(QStringLiteral("MIBMovieListHeight"), QStringLiteral("VM"), 0), 90);
        QCOMPARE(ReadSettingInteger(QStringLiteral("MovieInfoBarHeight"), QStringLiteral("VM"), 0), 185);
        TViewManager_frm again(host.get());
        QVERIFY(!again.infoPaneVisible());
        QVERIFY(again.infoPane()->isHidden());
    }
};

RN_GUI_TEST_MAIN(TestGuiInfoPane)
#include "tst_gui_infopane.moc"
