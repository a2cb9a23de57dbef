/*
 * Drives the view manager window's commands against a private copy of a filled database and checks
 * what each command leaves behind: changed rows, recorded messages, addresses handed to the opener
 * and values passed to the dialog hooks. initTestCase builds and fills one template database once
 * and disconnects from it. init copies that template for every test, reconnects, and creates a
 * fresh manager whose dialog and address hooks are replaced by lambdas, so nothing blocks or
 * launches. A test typically switches view with open(), marks rows with select(), calls one
 * command and then reads the database back through scalar() and intColumn().
 */
#include "TestSupport.h"
#include "ViewsFixture.h"

#include "core/GlobalFunctions.h"
#include "core/LongOperation.h"
#include "core/OptionTable.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "database/ImageStore.h"
#include "online/AutoUpdateMovieInfo.h"
#include "online/CoverArt.h"
#include "online/IMDBConstantsUnit.h"
#include "views/BrowseQuery.h"
#include "views/ViewDatasets.h"
#include "views/windows/ViewManager.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QSet>
#include <QSettings>

namespace {

// Maps a view kind to the node number open() passes to ChangeView: Media gives 2, Persons gives 3,
// and every other kind (Movies) gives 1.
int nodeOf(ViewKind kind)
{
    return kind == ViewKind::Media ? 2 : kind == ViewKind::Persons ? 3 : 1;
}

// Creates the parent folders first so the open succeeds in a fresh test home. QVERIFY inside a
// void helper only returns from the helper, so a failed open records the failure while the calling
// test goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// The view manager's commands on the fixture collection: which records each command reaches in
// each view, the dialogs and addresses it hands over, and what ends up in the database.
class TestGuiViewCommands : public QObject
{
    Q_OBJECT

    std::unique_ptr<RecordingUserInterface> ui;
    // Recreated with the manager in every init; the manager is constructed with host as its parent
    // argument.
    std::unique_ptr<TDM1> dm;
    std::unique_ptr<QuietHost> host;
    std::unique_ptr<TViewManager_frm> vm;
    // Addresses the replaced openAddress hook received, in call order, in place of actually
    // opening them.
    QList<QUrl> opened;
    // Path of the filled database that init copies for each test; it is never connected to after
    // initTestCase.
    QString templatePath;

    FbConnection &db() { return dm->MainConnection; }
    QVariant scalar(const QString &sql) { return FbQuery::scalar(db(), sql); }
    void exec(const QString &sql) { FbQuery::execute(db(), sql); }

    // Reads only the first column of each row as int into a set, so order and duplicates do not
    // count in comparisons, and an empty result gives an empty set.
    QSet<int> intColumn(const QString &sql)
    {
        QSet<int> values;
        FbQuery q(db());
        q.setSql(sql);
        q.open();
        while (q.next())
            values.insert(q.value(0).toInt());
        return values;
    }

    // Clears the SQL of all three view datasets, then sets the table kind and list type, all
    // before ChangeView is called with the node number from nodeOf.
    void open(ViewKind kind)
    {
        ViewDatasetsOf(*dm).qry_Movie.SQL.clear();
        ViewDatasetsOf(*dm).qry_Media.SQL.clear();
        ViewDatasetsOf(*dm).qry_Person.SQL.clear();
        vm->setViewCurrentTable(int(kind));
        vm->setViewCurrentType(ViewType::List);
        vm->ChangeView(nodeOf(kind), QStringLiteral("Node"));
    }

    // The source row of the record with that title (or name).
    int rowOf(const QString &title)
    {
        // Works on source rows of the query in use. Persons are matched on NAME, all other kinds
        // on TITLE; the first matching row wins, and -1 means no row shows that text.
        BrowseQuery *query = vm->DataControllerInUse();
        const QString field = query->viewKind() == ViewKind::Persons ? QStringLiteral("NAME") : QStringLiteral("TITLE");
        for (int row = 0; row < query->rowCount(); ++row) {
            if (query->displayText(row, field) == title)
                return row;
        }
        return -1;
    }

    // Selects the records of the titles; the last one has the focus. An empty list leaves only
    // the focus on `focused`.
    void select(const QStringList &titles, const QString &focused = QString())
    {
        QAbstractItemView *view = vm->focusedGridView();
        QItemSelectionModel *selection = view->selectionModel();
        selection->clearSelection();
        // Walks every row of the view's model, unwraps any chain of proxy models down to the
        // source index and keeps the last row whose source row equals rowOf(title). With no match
        // it falls back to row 0, so a mistyped title silently picks the first row.
        auto indexOf = [&](const QString &title) {
            QModelIndex index = view->model()->index(0, 0);
            for (int r = 0; r < view->model()->rowCount(); ++r) {
                QModelIndex candidate = view->model()->index(r, 0);
                QModelIndex source = candidate;
                while (const auto *proxy = qobject_cast<const QAbstractProxyModel *>(source.model()))
                    source = proxy->mapToSource(source);
                if (source.row() == rowOf(title))
                    index = candidate;
            }
            return index;
        };
        for (const QString &title : titles)
            selection->select(indexOf(title), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        const QString current = focused.isEmpty() ? titles.constLast() : focused;
        // NoUpdate moves the current index without touching the selection, which is how select({},
        // "Delta") focuses Delta while nothing stays selected.
        selection->setCurrentIndex(indexOf(current), QItemSelectionModel::NoUpdate);
        // Checks that the manager's idea of the focused row agrees with the source row, so later
        // commands act on the intended record.
        QCOMPARE(vm->focusedRow(), rowOf(current));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(PrepareTestCase());
        ui = std::make_unique<RecordingUserInterface>();
        dm = std::make_unique<TDM1>();
        // As the shipped definitions word them.
        ApplyDefinitionLines({QStringLiteral("IMDB_STD_MOVIE_URL=https://www.imdb.com/title/%s/"),
                              QStringLiteral("IMDB_STD_PERSON_URL=https://www.imdb.com/name/%S/")});
        templatePath = TestDatabasePath(QStringLiteral("template"));
        // Builds the template once; every test afterwards works on a copy of it.
        QVERIFY(dm->CreateRNZDB(templatePath, false, true, false));
        ViewsFixture::fill(*dm);
        // Disconnected so that init can copy the template file and switch the connection to the
        // copy.
        dm->MainConnection.disconnect();
    }

    // Every test works on a copy of its own, as the commands commit.
    void init()
    {
        // Removing both sections keeps choices saved by one test, such as the copy folder or the
        // delete-files answer, from steering the next.
        DeleteSettingSection(QStringLiteral("VM"));
        DeleteSettingSection(QStringLiteral("Options"));
        // The manager goes first, then its datasets are closed and the connection dropped, before
        // the database file is replaced underneath.
        vm.reset();
        ViewDatasetsOf(*dm).CloseViewDatasets();
        dm->MainConnection.disconnect();
        const QString path = TestDatabasePath(QStringLiteral("commands"));
        // QFile::copy does not overwrite, so this fails if a file is still present at that path.
        QVERIFY(QFile::copy(templatePath, path));
        dm->MainConnection.setDatabaseName(path);
        QVERIFY(dm->ConnectMainDatabase());
        ui->messages.clear();
        ui->answers.clear();
        opened.clear();
        host = std::make_unique<QuietHost>();
        vm = std::make_unique<TViewManager_frm>(host.get());
        vm->resize(900, 600);
        vm->show();
        // Records every address and reports success, so commands that open pages or folders can be
        // checked without launching anything.
        vm->openAddress = [this](const QUrl &address) {
            opened << address;
            return true;
        };
        // No dialog may open unattended.
        vm->deleteDialog = [](const QString &, bool *) { return false; };
        vm->chooseFolder = [](const QString &, const QString &) { return QString(); };
        vm->chooseImageFile = [](const QString &) { return QString(); };
        vm->imageExportDialog = [](const QList<ImageExportItem> &) {};
    }

    // Destroys the manager after each test so that init's teardown starts without a live window.
    void cleanup() { vm.reset(); }

    // Releases in reverse order of dependency: the manager, then its host, the data module, and
    // the recording interface last.
    void cleanupTestCase()
    {
        vm.reset();
        host.reset();
        dm.reset();
        ui.reset();
    }

    void ratingFollowsTheView_data()
    {
        QTest::addColumn<ViewKind>("kind");
        QTest::addColumn<QSet<int>>("rated");
        // Movies 11, 12 and 14 are Alpha, Beta and Delta, the three movies the test selects.
        QTest::newRow("movies view: every selected movie") << ViewKind::Movies << QSet<int>{11, 12, 14};
        // The media view rates the movie chosen in the info pane: the focused medium's first one.
        QTest::newRow("media view: the movie in the info pane") << ViewKind::Media << QSet<int>{14};
    }

    // Rates the same three titles with 3, then with 0. The selection is made again before the
    // second call, which must reach exactly the same movies, so 0 is checked as a value of its
    // own.
    void ratingFollowsTheView()
    {
        QFETCH(ViewKind, kind);
        QFETCH(QSet<int>, rated);
        open(kind);
        select({QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Delta")});
        vm->setRating(3);
        QCOMPARE(intColumn(QStringLiteral("select MOVIE_ID from MOVIE where USERRATING = 3")), rated);
        select({QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Delta")});
        vm->setRating(0);
        QCOMPARE(intColumn(QStringLiteral("select MOVIE_ID from MOVIE where USERRATING = 0")), rated);
    }

    void lastWatchedFromEachView_data()
    {
        QTest::addColumn<ViewKind>("kind");
        QTest::addColumn<QSet<int>>("watched");
        // Both seasons share IMDBID 5555; the media view marks only the focused medium's movie,
        // 32.
        QTest::newRow("media view: that season") << ViewKind::Media << QSet<int>{32};
        QTest::newRow("movies view: every season") << ViewKind::Movies << QSet<int>{31, 32};
    }

    void lastWatchedFromEachView()
    {
        QFETCH(ViewKind, kind);
        QFETCH(QSet<int>, watched);
        // Clears every watched flag first, so the only rows set afterwards are those marked by the
        // command.
        exec(QStringLiteral("update MOVIE set WATCHED = 0"));
        for (int season : {1, 2}) {
            // With season 1 the pattern "2%1" gives medium 21 and "3%1" gives movie 31; season 2
            // gives 22 and 32.
            exec(QStringLiteral(
                     "insert into MEDIA (MEDIA_ID, TITLE, TITLESORT) values (2%1, 'Series S%1', 'Series S%1')")
                     .arg(season));
            exec(QStringLiteral("insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, TITLESORT, IMDBID, SEASON) "
                                "values (2%1, 3%1, 1, 'Series S%1', 'Series S%1', 5555, %1)")
                     .arg(season));
        }
        // Commits so the views opened next read the two inserted seasons.
        db().commitRetaining();
        open(kind);
        select({QStringLiteral("Series S2")});
        const QDate yesterday = QDate::currentDate().addDays(-1);

        vm->SetLastWatched(yesterday);

        QCOMPARE(intColumn(QStringLiteral("select MOVIE_ID from MOVIE where WATCHED = 1")), watched);
        // Only movie 32's date is checked, because both rows expect it.
        QCOMPARE(scalar(QStringLiteral("select LASTWATCHEDDATE from MOVIE where MOVIE_ID = 32")).toDate(), yesterday);
    }

    void deleteAsksAndDeletesTheSelection()
    {
        open(ViewKind::Movies);
        select({QStringLiteral("Alpha"), QStringLiteral("Gamma")});
        QStringList questions;
        // The first call answers Cancel while ticking the delete-files box; every later call
        // accepts with the box cleared. That lets the test check that a cancelled choice is never
        // stored.
        vm->deleteDialog = [&](const QString &question, bool *deleteFiles) {
            questions << question;
            *deleteFiles = questions.size() == 1; // the first answer is Cancel
            return questions.size() > 1;
        };

        vm->deleteSelected();
        // After the cancel, all four media are still there.
        QCOMPARE(scalar(QStringLiteral("select count(*) from MEDIA")).toInt(), 4);
        vm->deleteSelected();

        QCOMPARE(questions.value(0), QStringLiteral("Do you want to delete the 2 selected entries?"));
        QCOMPARE(intColumn(QStringLiteral("select MEDIA_ID from MEDIA")), QSet<int>({2, 4}));
        QCOMPARE(ViewsFixture::orphanRows(db()), 0);
        QCOMPARE(vm->DataControllerInUse()->rowCount(), 2);
        // The dialog's choice is stored: only the accepted one.
        QVERIFY(!ReadSettingBool(QStringLiteral("DeleteFilesWithMovies"), QStringLiteral("Options"), true));

        select({QStringLiteral("Delta")});
        vm->deleteSelected();
        // With a single selected entry, the question names it instead of giving a count.
        QCOMPARE(questions.value(2), QStringLiteral("Do you want to delete \"Delta\"?"));
        QCOMPARE(intColumn(QStringLiteral("select MEDIA_ID from MEDIA")), QSet<int>({2}));
    }

    void deleteAllElevenAtOnce()
    {
        // Ids 5 to 11 add seven media to the four already in the template, which together makes
        // the eleven selected below.
        for (int id = 5; id <= 11; ++id)
            ViewsFixture::addMediumWithMovie(db(), id, QStringLiteral("Extra %1").arg(id), QStringLiteral("Box"));
        db().commitRetaining();
        open(ViewKind::Media);
        vm->selectAll();
        QCOMPARE(vm->selectedCount(), 11);
        vm->deleteDialog = [](const QString &, bool *) { return true; };

        vm->deleteSelected();

        QCOMPARE(scalar(QStringLiteral("select count(*) from MEDIA")).toInt(), 0);
        QCOMPARE(scalar(QStringLiteral("select count(*) from MOVIE")).toInt(), 0);
        QCOMPARE(ViewsFixture::orphanRows(db()), 0);
        QVERIFY(!vm->viewHasRows());
        // Nothing left: the commands do nothing.
        vm->deleteSelected();
        vm->setRating(5);
        QVERIFY(ui->messages.isEmpty());
    }

    void deleteNamesTheEntriesItCouldNotDelete()
    {
        // The database refuses to let Gamma's movie go.
        exec(QStringLiteral("create exception KEEP_MOVIE 'This movie stays.'"));
        // The exception is committed before the trigger that raises it is created.
        db().commitRetaining();
        // Any delete of movie 13 (Gamma) now raises the exception, so only that entry's deletion
        // fails.
        exec(QStringLiteral("create trigger KEEP_GAMMA for MOVIE before delete as begin "
                            "if (old.MOVIE_ID = 13) then exception KEEP_MOVIE; end"));
        db().commitRetaining();
        open(ViewKind::Movies);
        select({QStringLiteral("Alpha"), QStringLiteral("Gamma"), QStringLiteral("Delta")});
        vm->deleteDialog = [](const QString &, bool *) { return true; };

        vm->deleteSelected();

        QCOMPARE(ui->messages.size(), 1);
        QCOMPARE(ui->messages.at(0).kind, MessageKind::Warning);
        // The warning is built from text 1940 with Gamma as its argument.
        QCOMPARE(ui->messages.at(0).text, GetTextWithArg(1940, QStringLiteral("Gamma")));
        // Gamma is kept whole, the others are gone.
        QCOMPARE(intColumn(QStringLiteral("select MEDIA_ID from MEDIA")), QSet<int>({2, 3}));
        QCOMPARE(intColumn(QStringLiteral("select MOVIE_ID from MOVIE")), QSet<int>({12, 13}));
        QCOMPARE(ViewsFixture::orphanRows(db()), 0);
        QCOMPARE(vm->DataControllerInUse()->rowCount(), 2);
    }

    void deletePersonAfterConfirmation()
    {
        open(ViewKind::Persons);
        select({QStringLiteral("Wes Writer")});
        // Answers are taken in order: the first delete is refused with No, the second is confirmed
        // with Yes.
        ui->answers = {MessageAnswer::No, MessageAnswer::Yes};
        vm->deleteSelected();
        QCOMPARE(scalar(QStringLiteral("select count(*) from PERSON where PERSON_ID = 104")).toInt(), 1);
        vm->deleteSelected();

        QCOMPARE(ui->messages.size(), 2);
        QCOMPARE(ui->messages.at(1).text, QStringLiteral("Do you want to delete \"Wes Writer\"?"));
        QCOMPARE(scalar(QStringLiteral("select count(*) from PERSON where PERSON_ID = 104")).toInt(), 0);
        // The person's cast and crew links go too, while all four movies stay.
        QCOMPARE(scalar(QStringLiteral("select count(*) from CASTCREW where PERSON_ID = 104")).toInt(), 0);
        QCOMPARE(scalar(QStringLiteral("select count(*) from MOVIE")).toInt(), 4);
    }

    void returnLoanInBothViews_data()
    {
        QTest::addColumn<ViewKind>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("media");
        QTest::newRow("movies view") << ViewKind::Movies << "Beta" << 2;
        // Gamma's medium 3 is lent to the borrower with id 0, which must still count as a loan.
        QTest::newRow("media view, borrower 0") << ViewKind::Media << "Gamma" << 3;
    }

    void returnLoanInBothViews()
    {
        QFETCH(ViewKind, kind);
        QFETCH(QString, title);
        QFETCH(int, media);
        open(kind);
        select({QStringLiteral("Alpha")});
        QVERIFY(!vm->focusedOnLoan());
        select({title});
        QVERIFY(vm->focusedOnLoan());

        vm->returnLoan();

        // Returning sets LEND_ID to -1 and resets LEND_RETURNDATE to the fixed value compared
        // below.
        QCOMPARE(scalar(QStringLiteral("select LEND_ID from MEDIA where MEDIA_ID = %1").arg(media)).toInt(), -1);
        QCOMPARE(scalar(QStringLiteral("select LEND_RETURNDATE from MEDIA where MEDIA_ID = %1").arg(media)).toDate(),
                 QDate(1899, 12, 30));
        QVERIFY(!vm->focusedOnLoan());
        QCOMPARE(vm->DataControllerInUse()->displayText(vm->focusedRow(), QStringLiteral("LENDTO")), QString());

        // A borrower who no longer exists: the views do not show the medium as lent, nor does the
        // command offer a return.
        exec(QStringLiteral("update MEDIA set LEND_ID = 999 where MEDIA_ID = %1").arg(media));
        db().commitRetaining();
        vm->RefreshViewDatasets();
        select({title});
        QVERIFY(!vm->focusedOnLoan());
        exec(QStringLiteral("update MEDIA set LEND_ID = -1 where MEDIA_ID = %1").arg(media));
        db().commitRetaining();
        vm->RefreshViewDatasets();
    }

    void trailerOpensTheFileOrASearch()
    {
        // The year set here is what the search address below contains.
        exec(QStringLiteral("update MOVIE set PRODUCTIONYEAR = '2001' where MOVIE_ID = 11"));
        db().commitRetaining();
        open(ViewKind::Movies);
        select({QStringLiteral("Alpha")});
        vm->playTrailer();
        select({QStringLiteral("Beta")});
        vm->playTrailer();

        QCOMPARE(opened.size(), 2);
        // Alpha has no trailer file, so a search is opened from its title, year and the word
        // trailer, with spaces encoded as %20. Beta's own trailer.mp4 is opened as a local file.
        QCOMPARE(opened.at(0).toString(QUrl::FullyEncoded),
                 QStringLiteral("https://www.youtube.com/results?search_query=Alpha%202001%20trailer"));
        QCOMPARE(opened.at(1), QUrl::fromLocalFile(QStringLiteral("trailer.mp4")));
    }

    void containingFolder()
    {
        const QString file = TestHome() + QStringLiteral("/films/alpha.mkv");
        writeFile(file, "x");
        // Alpha gets a file that exists on disk, Beta only a relative path that does not exist,
        // and Gamma no file at all.
        exec(QStringLiteral("insert into MOVIEFILES (MOVIE_ID, LISTINDEX, FILEPATH) values (11, 1, %1)")
                 .arg(QuotedStr(file)));
        exec(QStringLiteral(
            "insert into MOVIEFILES (MOVIE_ID, LISTINDEX, FILEPATH) values (12, 1, 'nowhere/beta.mkv')"));
        db().commitRetaining();
        open(ViewKind::Media);
        for (const QString &title : {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")}) {
            select({title});
            vm->openContainingFolder();
        }

        // Only Alpha's folder is opened; Beta and Gamma each produce one information message with
        // text 1475.
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(QFileInfo(file).absolutePath())});
        QCOMPARE(ui->messages.size(), 2);
        for (const RecordedMessage &message : std::as_const(ui->messages)) {
            QCOMPARE(message.kind, MessageKind::Information);
            QCOMPARE(message.text, GetText(1475));
        }
    }

    void imdbPages_data()
    {
        QTest::addColumn<ViewKind>("kind");
        QTest::addColumn<QString>("title");
        // A QUrl of a 133093 id pads it to seven digits: tt0133093 for movies, nm0000042 for
        // person id 42.
        QTest::addColumn<QString>("address"); // empty: the message that there is no id
        QTest::newRow("movies view") << ViewKind::Movies << "Alpha"
                                     << "https://www.imdb.com/title/tt0133093/";
        QTest::newRow("movies view, no id") << ViewKind::Movies << "Beta" << QString();
        QTest::newRow("media view") << ViewKind::Media << "Alpha"
                                    << "https://www.imdb.com/title/tt0133093/";
        // Gamma's IMDBID is set to 0 below, and 0 counts as no id.
        QTest::newRow("media view, id 0") << ViewKind::Media << "Gamma" << QString();
        QTest::newRow("person view") << ViewKind::Persons << "Amy Director"
                                     << "https://www.imdb.com/name/nm0000042/";
        QTest::newRow("person view, no id") << ViewKind::Persons << "Wes Writer" << QString();
    }

    void imdbPages()
    {
        QFETCH(ViewKind, kind);
        QFETCH(QString, title);
        QFETCH(QString, address);
        exec(QStringLiteral("update MOVIE set IMDBID = 133093 where MOVIE_ID = 11"));
        exec(QStringLiteral("update MOVIE set IMDBID = 0 where MOVIE_ID = 13"));
        exec(QStringLiteral("update PERSON set IMDBID = 42 where PERSON_ID = 102"));
        db().commitRetaining();
        open(kind);
        select({title});

        vm->openImdbPage();

        // Without an id nothing is opened and a single message with text 1271 is shown.
        if (address.isEmpty()) {
            QVERIFY(opened.isEmpty());
            QCOMPARE(ui->messages.size(), 1);
            QCOMPARE(ui->messages.at(0).text, GetText(1271));
        } else {
            QCOMPARE(opened, QList<QUrl>{QUrl(address)});
            QVERIFY(ui->messages.isEmpty());
        }
    }

    void reviewPageFromThePaddedId()
    {
        exec(QStringLiteral("update MOVIE set IMDBID = 133093 where MOVIE_ID = 11"));
        db().commitRetaining();
        QStringList asked;
        // Records each id the hook receives and builds a fake review address from it, so the test
        // can check both the id passed and the address opened.
        vm->reviewPageAddress = [&](const QString &id) {
            asked << id;
            return QStringLiteral("https://reviews.example/m/") + id;
        };
        open(ViewKind::Media);
        // Beta has no id, so it shows message 1271 and does not call the hook.
        select({QStringLiteral("Beta")});
        vm->openReviewPage();
        QCOMPARE(ui->messages.size(), 1);
        QCOMPARE(ui->messages.at(0).text, GetText(1271));
        select({QStringLiteral("Alpha")});
        vm->openReviewPage();

        // The hook receives the seven-digit zero-padded id, 0133093, without the tt prefix.
        QCOMPARE(asked, QStringList{QStringLiteral("0133093")});
        QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("https://reviews.example/m/0133093"))});
    }

    void copyAssociatedFiles_data()
    {
        QTest::addColumn<ViewKind>("kind");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("copies");
        // One selected movie is copied straight into the chosen folder. With several, each goes
        // into its own subfolder: in the movies view named by title plus year in parentheses when
        // a year is set (Beta 1999), in the media view by title alone.
        QTest::newRow("one movie") << ViewKind::Movies << QStringList{"Beta"} << QStringList{"beta.mkv"};
        QTest::newRow("two movies") << ViewKind::Movies << QStringList{"Alpha", "Beta"}
                                    << QStringList{"Alpha/alpha.mkv", "Beta (1999)/beta.mkv"};
        QTest::newRow("two media") << ViewKind::Media << QStringList{"Alpha", "Beta"}
                                   << QStringList{"Alpha/alpha.mkv", "Beta/beta.mkv"};
    }

    void copyAssociatedFiles()
    {
        QFETCH(ViewKind, kind);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, copies);
        const QString films = TestHome() + QStringLiteral("/films/");
        writeFile(films + QStringLiteral("alpha.mkv"), "alpha");
        writeFile(films + QStringLiteral("beta.mkv"), "beta");
        exec(QStringLiteral("insert into MOVIEFILES (MOVIE_ID, LISTINDEX, FILEPATH) values (11, 1, %1)")
                 .arg(QuotedStr(films + QStringLiteral("alpha.mkv"))));
        // Beta's first listed file does not exist; only its second file, beta.mkv, may be copied.
        exec(QStringLiteral("insert into MOVIEFILES (MOVIE_ID, LISTINDEX, FILEPATH) values (12, 1, %1)")
                 .arg(QuotedStr(films + QStringLiteral("missing.mkv"))));
        exec(QStringLiteral("insert into MOVIEFILES (MOVIE_ID, LISTINDEX, FILEPATH) values (12, 2, %1)")
                 .arg(QuotedStr(films + QStringLiteral("beta.mkv"))));
        exec(QStringLiteral("update MOVIE set PRODUCTIONYEAR = '1999' where MOVIE_ID = 12"));
        db().commitRetaining();
        // The folder name joins the view kind's number and the title count, so each data row
        // copies into a folder of its own.
        const QString chosen =
            QDir(TestHome())
                .filePath(QStringLiteral("copies-") + QString::number(int(kind)) + QString::number(titles.size()));
        QString startedAt = QStringLiteral("unset");
        vm->chooseFolder = [&](const QString &title, const QString &start) {
            startedAt = start;
            // Gives the folder only when asked with title 68; a request with any other title is
            // cancelled.
            return title == GetText(68) ? chosen : QString();
        };
        open(kind);
        select(titles);

        vm->copyAssociatedFiles();

        QStringList found;
        QDirIterator it(chosen, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << QDir(chosen).relativeFilePath(it.next());
        found.sort();
        QCOMPARE(found, copies);
        // init cleared the VM section, so the folder dialog starts from an empty path, and
        // afterwards the chosen folder is saved as CopyToFolder.
        QCOMPARE(startedAt, QString());
        QCOMPARE(ReadSettingString(QStringLiteral("CopyToFolder"), QStringLiteral("VM")), chosen);
    }

    void coverFromTheClipboard()
    {
        open(ViewKind::Media);
        select({QStringLiteral("Alpha"), QStringLiteral("Beta")});
        // Text on the clipboard is not a picture. After a Yes answer, no full-size rows are
        // written and both selected media still have their FRONTCOVER_BLOB.
        QGuiApplication::clipboard()->setText(QStringLiteral("no picture here"));
        ui->answers = {MessageAnswer::Yes};
        vm->coverFromClipboard();
        QCOMPARE(scalar(QStringLiteral("select count(*) from MEDIA_GFX")).toInt(), 0);
        QCOMPARE(scalar(QStringLiteral("select count(*) from MEDIA where FRONTCOVER_BLOB is not null")).toInt(), 2);

        QImage picture(500, 700, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QGuiApplication::clipboard()->setImage(picture);
        // The first call is answered No and stores nothing; the second is answered Yes and stores
        // the 500 by 700 picture for media 1 and 2.
        ui->answers = {MessageAnswer::No, MessageAnswer::Yes};
        vm->coverFromClipboard();
        QCOMPARE(scalar(QStringLiteral("select count(*) from MEDIA_GFX")).toInt(), 0);
        vm->coverFromClipboard();

        QCOMPARE(intColumn(QStringLiteral("select MEDIA_ID from MEDIA_GFX where FRONTCOVER_BLOB is not null")),
                 QSet<int>({1, 2}));
        QImage thumbnail;
        thumbnail.loadFromData(
            scalar(QStringLiteral("select FRONTCOVER_BLOB from MEDIA where MEDIA_ID = 1")).toByteArray());
        // The stored thumbnail is expected to be 287 pixels high, and the temporary full-size file
        // must be removed afterwards.
        QCOMPARE(thumbnail.height(), 287);
        QVERIFY(!QFile::exists(GetTempFolder() + QStringLiteral("fullsize_temp.jpg")));
        // Three questions or notices in total, and the first one, for the text clipboard, is text
        // 101.
        QCOMPARE(ui->messages.size(), 3);
        QCOMPARE(ui->messages.at(0).text, GetText(101));
    }

    void personPictureFromAFile()
    {
        const QString file = TestHome() + QStringLiteral("/pictures/amy.jpg");
        writeFile(file, ViewsFixture::jpeg(120, 160));
        vm->chooseImageFile = [&](const QString &) { return file; };
        open(ViewKind::Persons);
        // Two persons are selected with the focus on Amy Director, yet only Amy (102) gets the
        // picture. The source file stays in place and its folder is remembered for the next
        // choice.
        select({QStringLiteral("Amy Director"), QStringLiteral("Pat Producer")}, QStringLiteral("Amy Director"));

        vm->coverFromFile();

        QCOMPARE(intColumn(QStringLiteral("select PERSON_ID from PERSON where PICTURE is not null")), QSet<int>{102});
        QVERIFY(QFile::exists(file));
        QCOMPARE(ReadSettingString(QStringLiteral("LastManualImageDir"), QStringLiteral("Movie Editor")),
                 QFileInfo(file).absolutePath());
    }

    void coverExportWithoutSelectionTakesTheFocusedRecord()
    {
        QList<ImageExportItem> exported;
        vm->imageExportDialog = [&](const QList<ImageExportItem> &items) { exported = items; };
        open(ViewKind::Movies);
        // Nothing is selected and only the focus rests on Delta, so export must fall back to the
        // focused record.
        select({}, QStringLiteral("Delta"));
        QCOMPARE(vm->selectedCount(), 0);

        vm->exportCoverArt();

        QCOMPARE(exported.size(), 1);
        // Delta's medium id 4 arrives as a double, with 4 as its sequence number.
        QCOMPARE(exported.at(0).mediaId, 4.0);
        QCOMPARE(exported.at(0).title, QStringLiteral("Delta"));
        QCOMPARE(exported.at(0).seqNumber.toInt(), 4);
        QCOMPARE(vm->focusedRow(), rowOf(QStringLiteral("Delta")));
        // Focus stays on Delta, and updates of the grid are enabled again after the export.
        QVERIFY(vm->focusedGridView()->updatesEnabled());
    }

    // After a new entry is saved the window focuses it: by its movie in a movies view, by its
    // medium in a media view; the persons view has no entries to find.
    void locateEntryFocusesTheSavedEntry_data()
    {
        QTest::addColumn<ViewKind>("kind");
        QTest::newRow("movies") << ViewKind::Movies;
        QTest::newRow("media") << ViewKind::Media;
    }

    void locateEntryFocusesTheSavedEntry()
    {
        QFETCH(ViewKind, kind);
        open(kind);
        select({QStringLiteral("Alpha")});
        // Medium 3 with movie 13 is Gamma. An unknown pair returns false and leaves the focus
        // where it was, and the persons view always refuses.
        QVERIFY(vm->locateEntry(3, 13));
        QCOMPARE(vm->focusedRow(), rowOf(QStringLiteral("Gamma")));
        QVERIFY(!vm->locateEntry(99, 99));
        QCOMPARE(vm->focusedRow(), rowOf(QStringLiteral("Gamma")));
        open(ViewKind::Persons);
        QVERIFY(!vm->locateEntry(3, 13));
    }

    void openEntryHandsTheRecordToItsEditor()
    {
        QList<double> media;
        vm->editMedia = [&](double id) {
            media << id;
            return true;
        };
        open(ViewKind::Movies);
        select({QStringLiteral("Gamma")});
        // The command and the Return key both hand Gamma's medium id 3 to the media editor.
        vm->openEntry();
        QTest::keyClick(vm->focusedGridView(), Qt::Key_Return);
        QCOMPARE(media, QList<double>({3, 3}));

        QList<double> persons;
        // The hook returns false, and the person's id 103 is still passed exactly once.
        vm->editPerson = [&](double id) {
            persons << id;
            return false;
        };
        open(ViewKind::Persons);
        select({QStringLiteral("Pat Producer")});
        vm->openEntry();
        QCOMPARE(persons, QList<double>{103});
    }

    // A double click opens the entry, from the first one on, until the options say to play.
    void doubleClickOpensUntilOptionsSayPlay()
    {
        QList<double> media;
        QList<double> played;
        vm->editMedia = [&](double id) {
            media << id;
            return false;
        };
        vm->playMovie = [&](double movieId) { played << movieId; };
        open(ViewKind::Movies);
        select({QStringLiteral("Gamma")});
        // Without the option, a double click opens the medium editor.
        vm->doubleClickEntry(ViewKind::Movies);
        QCOMPARE(media, QList<double>{3});
        QVERIFY(played.isEmpty());
        // Once set, both later double clicks play the focused movie and no longer open the editor,
        // so media keeps a single entry.
        WriteOptionBool(Option::MovieDblClickPlay, true);
        vm->doubleClickEntry(ViewKind::Movies);
        vm->doubleClickEntry(ViewKind::Movies);
        QCOMPARE(media, QList<double>{3});
        QCOMPARE(played.size(), 2);
        QCOMPARE(played.first(), vm->movieInFocus());
        // Removes the option key written above, so the playing behaviour does not carry into later
        // runs.
        QSettings(QStringLiteral("Virelon"), QStringLiteral("Reelnest"))
            .remove(QStringLiteral("Options/MovieDblClickPlay"));
    }

    void searchBoxReportsItsFocus()
    {
        QList<bool> changes;
        vm->searchBoxFocusChanged = [&](bool focused) { changes << focused; };
        open(ViewKind::Movies);
        // Focus events are sent straight to the find panel, and the hook must report true and then
        // false, in that order.
        QFocusEvent in(QEvent::FocusIn);
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(vm->findPanel(), &in);
        QApplication::sendEvent(vm->findPanel(), &out);
        QCOMPARE(changes, QList<bool>({true, false}));
    }

    // "Auto-Update Movie Info" runs only after the options dialog's OK, and offers each selected
    // movie without an IMDb number for association, from the last selected to the first; a movie not
    // associated is skipped without a word.
    void autoUpdateOffersMoviesWithoutNumberForAssociation()
    {
        open(ViewKind::Movies);
        select({QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Delta")});
        QStringList offered;
        vm->associateMovie = [&offered](const AutoUpdateTarget &movie) {
            offered << movie.title;
            return false;
        };
        // Cancelling the options dialog stops the command before any movie is offered.
        vm->autoUpdateOptionsDialog = [] { return false; };
        vm->UpdateMovieInfo();
        QVERIFY(offered.isEmpty());

        vm->autoUpdateOptionsDialog = [] { return true; };
        vm->UpdateMovieInfo();
        // Offers run from the last selected movie to the first, and refusing to associate a movie
        // raises no message.
        QCOMPARE(offered, (QStringList{QStringLiteral("Delta"), QStringLiteral("Beta"), QStringLiteral("Alpha")}));
        QVERIFY(ui->messages.isEmpty());
        // No long operation may be left marked as running once the command returns.
        QVERIFY(!LongOperation::running());
    }

    // "Download Cover Art" with the shop out of reach: one error box for the whole command, no
    // selection window.
    void coverDownloadReportsAnUnreachableShopOnce()
    {
        // Port 1 on the loopback address refuses the connection, which makes the search address
        // unreachable.
        ApplyDefinitionLines({QStringLiteral("IMDB_STD_MOVIE_URL=https://www.imdb.com/title/%s/"),
                              QStringLiteral("IMDB_STD_PERSON_URL=https://www.imdb.com/name/%S/"),
                              QStringLiteral("AMAZON_URL_INTERNATIONAL=http://127.0.0.1:1/s?k=")});
        WriteSettingInteger(QStringLiteral("Amazon Site"), QStringLiteral("Options"), 0);
        open(ViewKind::Media);
        select({QStringLiteral("Alpha"), QStringLiteral("Beta")});
        int windows = 0;
        // Counts how many times the cover selection window would open.
        vm->coverSelectDialog = [&windows](const CoverRecord &) { ++windows; };
        vm->downloadCoverArt();
        QCOMPARE(ui->messages.size(), 1);
        // Two media are selected, yet a single error message holding text 1419 covers the whole
        // command, and medium 1 gets no front cover.
        QVERIFY(ui->messages.constFirst().text.contains(GetText(1419)));
        QCOMPARE(windows, 0);
        QVERIFY(!HasFrontCover(db(), 1));
    }
};

// The test class is declared in this .cpp file, so its Q_OBJECT meta code comes from the moc file
// included right after.
RN_GUI_TEST_MAIN(TestGuiViewCommands)
#include "tst_gui_viewcommands.moc"
