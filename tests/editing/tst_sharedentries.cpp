#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbConnection.h"
#include "database/FbQuery.h"
#include "database/RecordHelpers.h"
#include "editing/EntryEditor.h"
#include "import/ImportRun.h"
#include "import/ImportStaging.h"
#include "loans/WantList.h"
#include "online/MovieDownloadLoop.h"

#include <QTimer>

#include <memory>

// Two people add entries to one collection at once: two data modules with an attachment each, as
// two desktop programs have, each with its editor, on a local file and on the test server that
// scripts/test starts (REELNEST_FB_SERVER=127.0.0.1/<port>).
class TestSharedEntries : public QObject
{
    Q_OBJECT

    RecordingUserInterface ui;
    std::unique_ptr<TDM1> m_ours;
    std::unique_ptr<TDM1> m_theirs;

    static EntryRules rules() { return EntryRules{true, QStringLiteral("$")}; }

    // Both clients on a new collection; false (skipped) when the server is not there.
    bool openCollection(const QString &where, const QString &stem)
    {
        const QString collection = TestCollectionAt(where, stem);
        if (collection.isEmpty())
            return false;
        m_ours = std::make_unique<TDM1>();
        if (!m_ours->CreateRNZDB(collection, false, true, false))
            qFatal("the collection could not be created");
        m_theirs = std::make_unique<TDM1>();
        m_theirs->MainConnection.setDatabaseName(collection);
        QString error;
        if (!m_theirs->ConnectMainDatabase(&error))
            qFatal("%s", qPrintable(error));
        return true;
    }

    FbConnection &ours() { return m_ours->MainConnection; }
    FbConnection &theirs() { return m_theirs->MainConnection; }

    // An editor at New, as the window starts it: the proposed number and the first content.
    static MediumForm pressNew(EntryEditor &editor, ContentForm *content)
    {
        editor.startNewEntry();
        MediumForm medium;
        medium.seqNumber = QString::number(editor.proposeSeqNumber());
        const double movieId = editor.addContent(1);
        if (!editor.openContent(movieId, 1))
            qFatal("the new content could not be read");
        *content = editor.shownContent();
        return medium;
    }

    // Each medium as "number:medium title:movie titles".
    // The other client takes the storing lock, stores a medium with number and commits a moment
    // later, while our side waits for the lock.
    void theyStoreUnderTheLock(int number)
    {
        FbQuery::scalar(theirs(), QStringLiteral("select VERSION from DB_INFO with lock"));
        FbQuery::execute(theirs(),
                         QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE, SEQNUMBER) values (%1, 'Theirs', %2)")
                             .arg(NextKey(theirs(), QStringLiteral("MEDIA"), QStringLiteral("MEDIA_ID")))
                             .arg(number));
        QTimer::singleShot(300, this, [this] { theirs().commitRetaining(); });
    }

    QStringList storedEntries()
    {
        return SelectColumn(
            ours(), QStringLiteral("select M.SEQNUMBER || ':' || M.TITLE || ':' || coalesce(list(V.TITLE, '/'), '') "
                                   "from MEDIA M left join MOVIE V on V.MEDIA_ID = M.MEDIA_ID "
                                   "group by M.SEQNUMBER, M.TITLE order by 1"));
    }

private slots:
    void initTestCase() { QVERIFY(PrepareTestCase()); }

    void cleanup()
    {
        m_theirs.reset();
        m_ours.reset();
    }

    void twoEditorsPressNewAtOnce_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("local") << QStringLiteral("local");
        QTest::newRow("server") << QStringLiteral("server");
    }

    // Both press New before either saves: both are offered the same number and both contents are
    // pending. Both entries are stored with their titles; the second gets the next number and is
    // told so.
    void twoEditorsPressNewAtOnce()
    {
        QFETCH(QString, where);
        if (!openCollection(where, QStringLiteral("twoeditors")))
            QSKIP("REELNEST_FB_SERVER is not set (scripts/test starts a server)");
        EntryEditor ourEditor(*m_ours, rules());
        EntryEditor theirEditor(*m_theirs, rules());
        ContentForm ourContent, theirContent;
        MediumForm ourMedium = pressNew(ourEditor, &ourContent);
        MediumForm theirMedium = pressNew(theirEditor, &theirContent);
        const QString number = ourMedium.seqNumber;
        QCOMPARE(theirMedium.seqNumber, number);
        QVERIFY(ourEditor.currentMovieId() != theirEditor.currentMovieId());

        ourMedium.title = QStringLiteral("Our Box");
        ourContent.title = QStringLiteral("Our Movie");
        theirMedium.title = QStringLiteral("Their Box");
        theirContent.title = QStringLiteral("Their Movie");
        const EntrySaveResult first = ourEditor.save(ourMedium, ourContent);
        QVERIFY2(first.saved, qPrintable(first.error + first.refusal));
        QCOMPARE(first.notice, QString());
        const EntrySaveResult second = theirEditor.save(theirMedium, theirContent);
        QVERIFY2(second.saved, qPrintable(second.error + second.refusal));
        const QString next = QString::number(number.toInt() + 1);
        QCOMPARE(second.notice, GetTextWithArgs(Txt::SeqNumberTakenMeanwhile, {number, next}));
        QCOMPARE(theirMedium.seqNumber, next);

        QCOMPARE(storedEntries(), (QStringList{number + QStringLiteral(":Our Box:Our Movie"),
                                               next + QStringLiteral(":Their Box:Their Movie")}));
    }

    // The other client is storing (it holds the storing lock) and takes our number: our save waits
    // for it and then stores under the next free number.
    void theNumberIsCheckedAgainUnderTheStoringLock()
    {
        openCollection(QStringLiteral("local"), QStringLiteral("numberlock"));
        EntryEditor editor(*m_ours, rules());
        ContentForm content;
        MediumForm medium = pressNew(editor, &content);
        const int number = medium.seqNumber.toInt();
        theyStoreUnderTheLock(number);

        medium.title = QStringLiteral("Ours");
        content.title = QStringLiteral("Our Movie");
        const EntrySaveResult result = editor.save(medium, content);
        QVERIFY2(result.saved, qPrintable(result.error));
        QCOMPARE(medium.seqNumber, QString::number(number + 1));
        QVERIFY(!result.notice.isEmpty());
        QCOMPARE(storedEntries(), (QStringList{QStringLiteral("%1:Theirs:").arg(number),
                                               QStringLiteral("%1:Ours:Our Movie").arg(number + 1)}));
    }

    // A wanted item moved into the collection takes its running number under the storing lock too:
    // a number another client is storing meanwhile gives way to the next free one.
    void aMovedWantedItemTakesItsNumberUnderTheStoringLock()
    {
        openCollection(QStringLiteral("local"), QStringLiteral("wantedmove"));
        FbQuery::execute(ours(), QStringLiteral("insert into WANTLIST (AUTOINDEX, PRIORITY, TITLE) values (1, 0, "
                                                "'Wanted')"));
        ours().commitRetaining();
        const int number = NextFreeSeqNumber(ours(), 1);
        theyStoreUnderTheLock(number);

        const MoveResult result = MoveWantedItems(*m_ours, {1}, MoveOptions(), MoveHooks(), QDate(2026, 12, 14));
        QCOMPARE(result.moved, 1);
        QCOMPARE(SelectColumn(ours(), QStringLiteral("select SEQNUMBER from MEDIA order by SEQNUMBER")),
                 (QStringList{QString::number(number), QString::number(number + 1)}));
    }

    // A typed number that another medium has is still refused before anything is written.
    void aTypedNumberInUseIsRefused()
    {
        openCollection(QStringLiteral("local"), QStringLiteral("typednumber"));
        FbQuery::execute(theirs(), QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE, SEQNUMBER) values (%1, "
                                                  "'Theirs', 40)")
                                       .arg(NextKey(theirs(), QStringLiteral("MEDIA"), QStringLiteral("MEDIA_ID"))));
        theirs().commitRetaining();
        EntryEditor editor(*m_ours, rules());
        ContentForm content;
        MediumForm medium = pressNew(editor, &content);
        medium.seqNumber = QStringLiteral("40");
        const EntrySaveResult result = editor.save(medium, content);
        QVERIFY(!result.saved);
        QVERIFY(result.sequenceNumberInUse);
        QCOMPARE(medium.seqNumber, QStringLiteral("40"));
    }

    // An import stores its titles while our editor holds a new content: its movies take other keys,
    // and our save stores our title on our key.
    void anImportWhileTheEditorIsOpenTakesOtherKeys()
    {
        openCollection(QStringLiteral("local"), QStringLiteral("importing"));
        EntryEditor editor(*m_ours, rules());
        ContentForm content;
        MediumForm medium = pressNew(editor, &content);
        const double ourMovie = editor.currentMovieId();

        QCOMPARE(StageTitleLines(theirs(), {QStringLiteral("Imported 1"), QStringLiteral("Imported 2")}, -1).staged, 2);
        AssociationHooks hooks;
        hooks.search = [](const QString &) { return std::optional<QList<TitleSearchHit>>(); };
        AssociateStagedRows(theirs(), false, hooks);
        DownloadProgressView view;
        const StoringResult imported = StoreStagedRows(theirs(), {QStringLiteral("DVD"), ImportDownload::None}, view);
        QVERIFY2(imported.error.isEmpty(), qPrintable(imported.error));
        QCOMPARE(imported.stored.size(), 2);
        for (const StoredImportRow &row : imported.stored)
            QVERIFY(row.movieId != ourMovie);

        medium.title = QStringLiteral("Ours");
        content.title = QStringLiteral("Our Movie");
        const EntrySaveResult result = editor.save(medium, content);
        QVERIFY2(result.saved, qPrintable(result.error));
        QCOMPARE(SelectColumn(ours(), QStringLiteral("select TITLE from MOVIE where MOVIE_ID = %1").arg(ourMovie)),
                 QStringList{QStringLiteral("Our Movie")});
        QCOMPARE(SelectColumn(ours(), QStringLiteral("select count(*) from MOVIE")), QStringList{QStringLiteral("3")});
    }

    // New could not make the first content (the engine refused it): the save makes it, so the
    // typed title is stored and no medium without its movie.
    void aNewEntryWithoutItsContentStoresTheTypedTitle()
    {
        openCollection(QStringLiteral("local"), QStringLiteral("nocontent"));
        EntryEditor editor(*m_ours, rules());
        editor.startNewEntry();
        MediumForm medium;
        medium.seqNumber = QString::number(editor.proposeSeqNumber());
        medium.title = QStringLiteral("Box");
        ContentForm content;
        content.title = QStringLiteral("Typed Title");
        const EntrySaveResult result = editor.save(medium, content);
        QVERIFY2(result.saved, qPrintable(result.error));
        QCOMPARE(storedEntries(), QStringList{medium.seqNumber + QStringLiteral(":Box:Typed Title")});
    }

    // The other client never lets go of the storing lock: the save fails with the engine's message,
    // nothing of it is stored and the input stays; once the lock is free the same input is saved.
    // A failure after the lock was taken does not keep it from the other client.
    void aFailedSaveKeepsTheInput()
    {
        openCollection(QStringLiteral("local"), QStringLiteral("failedsave"));
        // A medium title the engine refuses fails a save after the lock was taken.
        FbQuery::execute(ours(), QStringLiteral("alter table MEDIA add constraint CHK_TEST_TITLE check (TITLE is null "
                                                "or TITLE <> 'Broken')"));
        ours().commitRetaining();
        EntryEditor editor(*m_ours, rules());
        ContentForm content;
        MediumForm medium = pressNew(editor, &content);
        medium.title = QStringLiteral("Ours");
        content.title = QStringLiteral("Our Movie");
        FbQuery::scalar(theirs(), QStringLiteral("select VERSION from DB_INFO with lock"));
        const EntrySaveResult failed = editor.save(medium, content);
        QVERIFY(!failed.saved);
        QVERIFY(!failed.error.isEmpty());
        QVERIFY(editor.isNew());
        QCOMPARE(medium.title, QStringLiteral("Ours"));
        theirs().commitRetaining();
        QCOMPARE(SelectColumn(theirs(), QStringLiteral("select count(*) from MEDIA")), QStringList{"0"});

        medium.title = QStringLiteral("Broken");
        QVERIFY(!editor.save(medium, content).saved);
        FbQuery::scalar(theirs(), QStringLiteral("select VERSION from DB_INFO with lock"));
        theirs().commitRetaining();

        medium.title = QStringLiteral("Ours");
        const EntrySaveResult saved = editor.save(medium, content);
        QVERIFY2(saved.saved, qPrintable(saved.error));
        QCOMPARE(storedEntries(), QStringList{medium.seqNumber + QStringLiteral(":Ours:Our Movie")});
    }
};

RN_TEST_MAIN(TestSharedEntries)
#include "tst_sharedentries.moc"
