/*
 * Checks that writes through the picture store and through file-path replacement announce their
 * changes on the notifier only when their unit commits, and only for rows a window shows.
 * initTestCase seeds one medium with its graphics row, a movie whose clip path lies under
 * /films/old/, a person and a cover waiting to be chosen. The picture test stores a JPEG into each
 * table inside CommitOrUndo and counts the signals. The path test runs ReplaceFilePaths three
 * times on shared state: with no match, refused by a trigger, then successfully.
 */
#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "database/ImageStore.h"
#include "database/Maintenance.h"
#include "database/UnitOfWork.h"

#include <QDir>
#include <QImage>
#include <QSet>
#include <QSignalSpy>

#include <optional>

// Lets std::optional<ChangeKind> be a QTest column; an empty optional is a row that expects no
// announcement.
Q_DECLARE_METATYPE(std::optional<ChangeKind>)

// The writes of the maintenance and picture paths announce what they changed when their unit
// commits, so that the windows need no refresh of their own; a unit that changed nothing tells
// nobody.
class TestViewUnits : public CollectionTest
{
    Q_OBJECT

    void sql(const QString &statement)
    {
        // Each statement is committed at once with commitRetaining, so seed rows, the exception
        // and the trigger exist before the code under test runs its own unit.
        FbQuery::execute(db(), statement);
        db().commitRetaining();
    }

    QString pictureFile()
    {
        // Writes a 40x30 JPEG to one fixed temp path, overwritten on every call.
        const QString file = QDir(GetTempFolder()).filePath(QStringLiteral("viewunits.jpg"));
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        picture.save(file, "JPEG");
        return file;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(openCollection(QStringLiteral("viewunits")));
        sql(QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE, SEQNUMBER) values (7, 'Seven', 7)"));
        sql(QStringLiteral("insert into MEDIA_GFX (MEDIA_ID) values (7)"));
        sql(QStringLiteral("insert into MOVIE (MOVIE_ID, MEDIA_ID, LISTINDEX, TITLE, CLIPPATH) values (70, 7, 1, "
                           "'Seven', '/films/old/seven.mkv')"));
        sql(QStringLiteral("insert into PERSON (PERSON_ID, NAME) values (8, 'Eight')"));
        sql(QStringLiteral("insert into COVER_TEMP (AUTOINDEX, TITLE) values (9, 'Nine')"));
    }

    void cleanupTestCase() { closeCollection(); }

    // A picture stored into a row announces the record that shows it; the covers waiting to be
    // chosen belong to no record a window shows.
    void storedPicturesAnnounceTheirRecord_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("keyColumn");
        QTest::addColumn<QString>("blobColumn");
        // Keys are doubles because the ChangeSet keys compared below are sets of doubles.
        QTest::addColumn<double>("key");
        QTest::addColumn<std::optional<ChangeKind>>("kind");
        QTest::newRow("thumbnail") << "MEDIA"
                                   << "MEDIA_ID"
                                   << "FRONTCOVER_BLOB" << 7.0 << std::optional<ChangeKind>(ChangeKind::Media);
        QTest::newRow("full-size cover") << "MEDIA_GFX"
                                         << "MEDIA_ID"
                                         << "FRONTCOVER_BLOB" << 7.0 << std::optional<ChangeKind>(ChangeKind::Media);
        QTest::newRow("person's picture") << "PERSON"
                                          << "PERSON_ID"
                                          << "PICTURE" << 8.0 << std::optional<ChangeKind>(ChangeKind::Person);
        QTest::newRow("cover to choose") << "COVER_TEMP"
                                         << "AUTOINDEX"
                                         << "FRONTCOVER_BLOB" << 9.0 << std::optional<ChangeKind>();
        // PERSON 99 does not exist, so the store touches no row and nothing may be announced.
        QTest::newRow("no such row") << "PERSON"
                                     << "PERSON_ID"
                                     << "PICTURE" << 99.0 << std::optional<ChangeKind>();
    }

    void storedPicturesAnnounceTheirRecord()
    {
        QFETCH(QString, table);
        QFETCH(QString, keyColumn);
        QFETCH(QString, blobColumn);
        QFETCH(double, key);
        QFETCH(std::optional<ChangeKind>, kind);
        const QString file = pictureFile();
        // The spy is attached before the unit runs, so a signal sent at commit is caught.
        QSignalSpy told(&dm->notifier, &ChangeNotifier::changed);
        QString error;
        // The body returns true, so the unit commits and any announcement is sent now; error stays
        // empty on success.
        CommitOrUndo(db(), &error, [&](FbConnection &connection) {
            StoreImageFile(connection, table, keyColumn, blobColumn, false, key, file);
            return true;
        });
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // With an expected kind, exactly one signal whose key set for that kind is just this row's
        // key; otherwise none at all.
        QCOMPARE(told.count(), kind ? 1 : 0);
        if (kind)
            QCOMPARE(told.at(0).at(0).value<ChangeSet>().keys(*kind), QSet<double>({key}));
    }

    // Changed paths are announced once, with the commit; a run that changed none tells nobody, and
    // a refused run leaves every path as it was.
    void replacedPathsAreAnnouncedOnce()
    {
        QSignalSpy told(&dm->notifier, &ChangeNotifier::changed);
        int changed = -1;
        QString error;
        // A prefix that matches no path: the run succeeds, reports 0 changed rows and sends no
        // signal.
        QVERIFY(
            ReplaceFilePaths(db(), QStringLiteral("/films/none/"), QStringLiteral("/films/new/"), &changed, &error));
        QCOMPARE(changed, 0);
        QCOMPARE(told.count(), 0);

        sql(QStringLiteral("create exception RN_REFUSED 'refused'"));
        // The trigger raises the exception on any update of MOVIEFILES, so a run that reaches that
        // table fails part way.
        sql(QStringLiteral("create trigger RN_NO_FILES for MOVIEFILES before update as begin exception RN_REFUSED; "
                           "end"));
        // This file row matches the old prefix too, so the replacing run now touches both
        // MOVIE.CLIPPATH and MOVIEFILES.
        sql(QStringLiteral("insert into MOVIEFILES (MOVIE_ID, LISTINDEX, FILEPATH) values (70, 1, "
                           "'/films/old/seven.mkv')"));
        QVERIFY(
            !ReplaceFilePaths(db(), QStringLiteral("/films/old/"), QStringLiteral("/films/new/"), &changed, &error));
        QVERIFY(error.contains(QStringLiteral("refused")));
        db().commitRetaining();
        // CLIPPATH keeping its old value shows the MOVIE update made earlier in the refused run
        // was undone with it, and no signal went out.
        QCOMPARE(FbQuery::scalar(db(), QStringLiteral("select CLIPPATH from MOVIE where MOVIE_ID = 70")).toString(),
                 QStringLiteral("/films/old/seven.mkv"));
        QCOMPARE(told.count(), 0);
        sql(QStringLiteral("drop trigger RN_NO_FILES"));
        sql(QStringLiteral("drop exception RN_REFUSED"));

        QVERIFY(ReplaceFilePaths(db(), QStringLiteral("/films/old/"), QStringLiteral("/films/new/"), &changed, &error));
        // Two changed rows: the movie's clip path and the file row inserted above; they are
        // announced in one signal that touches movies.
        QCOMPARE(changed, 2);
        QCOMPARE(told.count(), 1);
        QVERIFY(told.at(0).at(0).value<ChangeSet>().touches(ChangeKind::Movie));
    }
};

RN_TEST_MAIN(TestViewUnits)
#include "tst_viewunits.moc"
