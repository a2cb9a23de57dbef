#include "TestSupport.h"

#include "OnlineTestSupport.h"
#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "database/ChangeNotices.h"
#include "database/ChangeNotifier.h"
#include "database/DM1_u.h"
#include "database/FbError.h"
#include "database/FbQuery.h"
#include "database/UnitOfWork.h"
#include "editing/LookupLists.h"
#include "online/CoverArt.h"
#include "online/HttpClient.h"
#include "online/IMDBHelperClassUnit.h"
#include "online/PersonDownload.h"

#include <QFile>
#include <QSignalSpy>

#include <functional>

// The write paths of the online, editing and loan code as units: a person from the person pages is
// written whole or not at all, a batch keeps the persons done, and every path tells the windows
// what it wrote through the change notices when its unit commits.
class TestOnlineUnits : public CollectionTest
{
    Q_OBJECT

    std::unique_ptr<FixtureServer> server;

    void sql(const QString &statement) { FbQuery::execute(db(), statement); }
    QVariantMap person(int key)
    {
        return SelectRow(db(), QStringLiteral("select * from PERSON where PERSON_ID = %1").arg(key));
    }
    void addPerson(int key)
    {
        sql(QStringLiteral("insert into PERSON (PERSON_ID, NAME, IMDBID) values (%1, 'Person %1', 123)").arg(key));
    }
    // The engine refuses every change of this person's trivia: a statement made to fail after the
    // birth year and the biography were written.
    void refuseTriviaOf(int key)
    {
        sql(QStringLiteral("create exception TRIVIA_REFUSED 'trivia refused'"));
        db().commitRetaining();
        sql(QStringLiteral("create trigger REFUSE_TRIVIA for PERSON before update as begin if (new.PERSON_ID = %1 and "
                           "new.TRIVIA is not null) then exception TRIVIA_REFUSED; end")
                .arg(key));
        db().commitRetaining();
    }
    // Also after a failed test, so that the next one starts without them.
    void allowTrivia()
    {
        db().rollbackRetaining();
        for (const QString &drop :
             {QStringLiteral("drop trigger REFUSE_TRIVIA"), QStringLiteral("drop exception TRIVIA_REFUSED")}) {
            try {
                sql(drop);
                db().commitRetaining();
            } catch (const FbError &) {
                db().rollbackRetaining();
            }
        }
    }
    // What the commits of work told the windows, merged.
    ChangeSet toldBy(const std::function<void()> &work)
    {
        QSignalSpy spy(&dm->notifier, &ChangeNotifier::changed);
        work();
        // A notice held while a long operation ran waits for the event loop.
        if (spy.isEmpty())
            spy.wait(2000);
        ChangeSet told;
        for (const QList<QVariant> &signal : std::as_const(spy))
            told.merge(signal.at(0).value<ChangeSet>());
        return told;
    }
    QString jpegFile(const QString &stem)
    {
        const QString path = TestDatabasePath(stem) + QStringLiteral(".jpg");
        QFile file(path);
        const QByteArray bytes = NoisyJpeg(120, 160);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return QString();
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(openCollection(QStringLiteral("onlineunits")));
        server = StartFixtureServer();
        ConnectImageDownloader();
    }

    void init()
    {
        ClearSettings();
        InstallFixtureDefinitions(*server);
        server->clearRoutes();
        FixtureServer::Response picture;
        picture.contentType = "image/jpeg";
        picture.body = NoisyJpeg(200, 300);
        server->setRoute(QStringLiteral("/people/nm0000123.jpg"), picture);
        ui->messages.clear();
        BusySiteReported() = false;
        db().rollbackRetaining();
    }

    void cleanup() { allowTrivia(); }

    // The trivia fails after the birth year and the biography were written: the person stays as it
    // was, and the engine's message goes up.
    void aPersonIsWrittenWholeOrNotAtAll()
    {
        addPerson(1);
        db().commitRetaining();
        refuseTriviaOf(1);
        QVERIFY_THROWS_EXCEPTION(FbError, DownloadPersonInfo(db(), 1));
        const QVariantMap row = person(1);
        QVERIFY(row.value("BIRTHYEAR").isNull());
        QVERIFY(row.value("BIO").isNull());
        QVERIFY(row.value("PICTURE").isNull());
        QVERIFY(!QFile::exists(GetTempFolder() + QStringLiteral("cast_temp.jpg")));
    }

    // One person fails in the batch: the others are committed, the failed one keeps nothing, the
    // user sees the engine's message, and the windows hear of the persons written.
    void aBatchKeepsThePersonsDone()
    {
        addPerson(2);
        addPerson(3);
        db().commitRetaining();
        refuseTriviaOf(2);
        ChangeSet told;
        bool completed = false;
        told = toldBy([&] { completed = DownloadPersonsInfo(db(), {2, 3}); });
        QVERIFY(completed);
        db().rollbackRetaining();
        QCOMPARE(person(3).value("BIRTHYEAR").toString(), QStringLiteral("1962"));
        QVERIFY(!person(3).value("PICTURE").isNull());
        QVERIFY(person(2).value("BIRTHYEAR").isNull());
        QVERIFY(person(2).value("BIO").isNull());
        QCOMPARE(ui->messages.size(), 1);
        const QString shown = ui->messages.first().text;
        QVERIFY2(shown.contains(GetText(Txt::PersonNotSaved)) && shown.contains(QStringLiteral("trivia refused")),
                 qPrintable(shown));
        QCOMPARE(told.keys(ChangeKind::Person), QSet<double>{3});
    }

    // A chosen cover is kept with its modified date as one unit, and the windows showing the
    // medium or the wanted item hear of it.
    void aChosenCoverIsTold_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("kind");
        QTest::newRow("medium") << int(CoverTarget::Medium) << int(ChangeKind::Media);
        QTest::newRow("wanted item") << int(CoverTarget::WantedItem) << int(ChangeKind::WishList);
    }

    void aChosenCoverIsTold()
    {
        QFETCH(int, target);
        QFETCH(int, kind);
        sql(QStringLiteral("delete from MEDIA_GFX"));
        sql(QStringLiteral("delete from MEDIA"));
        sql(QStringLiteral("delete from WANTLIST"));
        sql(QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE) values (7, 'Seven')"));
        sql(QStringLiteral("insert into MEDIA_GFX (MEDIA_ID) values (7)"));
        sql(QStringLiteral("insert into WANTLIST (AUTOINDEX, PRIORITY, TITLE) values (7, 1, 'Seven')"));
        db().commitRetaining();
        const QString file = jpegFile(QStringLiteral("chosen"));
        QVERIFY(!file.isEmpty());
        bool stored = false;
        const ChangeSet told = toldBy([&] { stored = StoreChosenCover(db(), CoverTarget(target), 7, file, true); });
        QVERIFY(stored);
        QVERIFY(!QFile::exists(file));
        QCOMPARE(told.keys(ChangeKind(kind)), QSet<double>{7});
        // Committed: a rollback keeps the cover.
        db().rollbackRetaining();
        const QString table = CoverTarget(target) == CoverTarget::Medium ? QStringLiteral("MEDIA where MEDIA_ID")
                                                                         : QStringLiteral("WANTLIST where AUTOINDEX");
        QVERIFY(!FbQuery::scalar(db(), QStringLiteral("select FRONTCOVER_BLOB from %1 = 7").arg(table)).isNull());
    }

    // The media type window's writes announce the type, told when the window's change is kept and
    // not at all when it is cancelled.
    void mediaTypeWritesAreTold()
    {
        int key = -1;
        const ChangeSet kept = toldBy([&] {
            key = InsertMediaType(db(), QStringLiteral("<New Media Type>"));
            MediaTypeRecord type;
            type.name = QStringLiteral("Laserdisc");
            type.description = QStringLiteral("Big and shiny");
            type.icon = QImage(QSize(20, 20), QImage::Format_RGB32);
            type.icon.fill(Qt::darkCyan);
            QVERIFY(SaveMediaType(db(), QStringLiteral("<New Media Type>"), type));
            QVERIFY(EndDialogChange(db(), true));
        });
        QVERIFY(key > 0);
        QCOMPARE(kept.keys(ChangeKind::Lookup), QSet<double>{double(key)});
        const MediaTypeRecord stored = LoadMediaType(db(), QStringLiteral("laserdisc"));
        QCOMPARE(stored.id, key);
        QCOMPARE(stored.description, QStringLiteral("Big and shiny"));
        QVERIFY(!stored.icon.isNull());

        const ChangeSet cancelled = toldBy([&] {
            QVERIFY(InsertMediaType(db(), QStringLiteral("<New Media Type>")) > 0);
            QVERIFY(EndDialogChange(db(), false));
        });
        QVERIFY(cancelled.isEmpty());
        QCOMPARE(LoadMediaType(db(), QStringLiteral("<New Media Type>")).id, -1);
    }
};

RN_TEST_MAIN(TestOnlineUnits)
#include "tst_onlineunits.moc"
