#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbConnection.h"
#include "database/FbQuery.h"
#include "database/MediaDelete.h"
#include "database/RecordHelpers.h"
#include "database/RowVersion.h"
#include "database/records/MediaStore.h"
#include "editing/EntryEditor.h"
#include "editing/PersonEditor.h"
#include "loans/Loans.h"
#include "loans/WantList.h"

// Two people edit one collection: this process and a second attachment that plays the other
// client, on a local file and on the test server that scripts/test starts
// (REELNEST_FB_SERVER=127.0.0.1/<port>).
class TestSharedEditing : public QObject
{
    Q_OBJECT

    RecordingUserInterface ui;

    static void addPlaces()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("local") << QStringLiteral("local");
        QTest::newRow("server") << QStringLiteral("server");
    }

    // A new collection for this process (dm) and the other client's attachment to it.
    static bool openCollection(const QString &where, TDM1 &dm, FbConnection &other, QString *name = nullptr)
    {
        const QString collection = TestCollectionAt(where, QStringLiteral("sharedediting"));
        if (collection.isEmpty())
            return false;
        if (!dm.CreateRNZDB(collection, false, true, false))
            return false;
        other.setDatabaseName(collection);
        other.connect();
        other.startTransaction();
        if (name)
            *name = collection;
        return true;
    }

    static EntryRules rules() { return EntryRules{true, QStringLiteral("$")}; }

    // One entry: medium 1 "Box" with movie 10 "Old Title".
    static void storeEntry(FbConnection &db)
    {
        FbQuery::execute(db, QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE, TITLESORT, SEQNUMBER, LEND_ID) "
                                            "values (1, 'Box', 'box', 1, -1)"));
        FbQuery::execute(db, QStringLiteral("insert into MEDIA_GFX (MEDIA_ID) values (1)"));
        FbQuery::execute(db, QStringLiteral("insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, PLOT, DISCNO) "
                                            "values (1, 10, 1, 'Old Title', 'Old plot', 1)"));
        db.commitRetaining();
    }

    static void openEntry(EntryEditor &editor, double mediaId, double movieId)
    {
        QVERIFY(editor.openMedium(mediaId));
        editor.refreshContents();
        QVERIFY(editor.openContent(movieId, editor.shownMedium().discs));
    }

    static QString entryRows(FbConnection &db)
    {
        return SelectColumn(db, QStringLiteral("select m.TITLE || ' / ' || v.TITLE || ' / ' || "
                                               "coalesce(cast(v.PLOT as varchar(100)), '') from MEDIA m join MOVIE v "
                                               "on v.MEDIA_ID = m.MEDIA_ID order by m.MEDIA_ID, v.LISTINDEX"))
            .join(QLatin1String(" | "));
    }

    // The other client does something and commits it.
    static void theyDo(FbConnection &other, const QString &sql)
    {
        FbQuery::execute(other, sql);
        other.commitRetaining();
    }

private slots:
    void initTestCase() { QVERIFY(PrepareTestCase()); }

    // The version rises with every transaction that writes the row, whoever runs it, and not with
    // the writes of the transaction that asks: those are its own.
    void versionsSeeOnlyOtherClients_data() { addPlaces(); }
    void versionsSeeOnlyOtherClients()
    {
        QFETCH(QString, where);
        TDM1 dm;
        FbConnection other;
        if (!openCollection(where, dm, other))
            QSKIP("REELNEST_FB_SERVER is not set (scripts/test starts a server)");
        FbConnection &ours = dm.MainConnection;
        theyDo(other, QStringLiteral("insert into PERSON (PERSON_ID, NAME) values (7, 'Ada')"));
        const RowVersion opened = ReadRowVersion(ours, QStringLiteral("PERSON"), QStringLiteral("PERSON_ID"), 7);
        QCOMPARE(opened.version, 0);

        // Our own writes in the open transaction, as many as there are, change nothing for us.
        FbQuery::execute(ours, QStringLiteral("update PERSON set NAME = 'Ada L.' where PERSON_ID = 7"));
        FbQuery::execute(ours, QStringLiteral("update PERSON set BIRTHYEAR = '1815' where PERSON_ID = 7"));
        QCOMPARE(CheckRowVersion(ours, opened), RowState::Unchanged);
        // The row is ours until we commit: the other client cannot change it meanwhile.
        QVERIFY_THROWS_EXCEPTION(
            FbError, FbQuery::execute(other, QStringLiteral("update PERSON set NAME = 'X' where PERSON_ID = 7")));
        other.rollbackRetaining();
        ours.commitRetaining();
        const RowVersion saved = ReadRowVersion(ours, QStringLiteral("PERSON"), QStringLiteral("PERSON_ID"), 7);
        QCOMPARE(saved.version, 1);

        // A check that passes leaves the version as it was; its lock keeps the other client out.
        QCOMPARE(CheckRowVersion(ours, saved), RowState::Unchanged);
        QVERIFY_THROWS_EXCEPTION(
            FbError, FbQuery::execute(other, QStringLiteral("update PERSON set NAME = 'X' where PERSON_ID = 7")));
        other.rollbackRetaining();
        ours.commitRetaining();
        QCOMPARE(ReadRowVersion(ours, QStringLiteral("PERSON"), QStringLiteral("PERSON_ID"), 7).version, 1);

        theyDo(other, QStringLiteral("update PERSON set BIO = 'Analyst' where PERSON_ID = 7"));
        RowVersion found;
        QCOMPARE(CheckRowVersion(ours, saved, &found), RowState::Changed);
        QCOMPARE(found.version, 2);
        ours.rollbackRetaining();

        theyDo(other, QStringLiteral("delete from PERSON where PERSON_ID = 7"));
        QCOMPARE(CheckRowVersion(ours, found), RowState::Deleted);
        ours.rollbackRetaining();
    }

    // A retitles the movie and saves; B, whose editor was opened earlier, changes the plot and
    // saves: B's save writes nothing and reports the change. Cancel keeps B's input for another
    // try; Overwrite stores B's whole row; Reload shows A's title.
    void aChangeByAnotherUserIsNotOverwrittenUnasked_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("answer");
        for (const char *where : {"local", "server"})
            for (const char *answer : {"cancel", "overwrite", "reload"})
                QTest::addRow("%s, %s", where, answer) << QString::fromLatin1(where) << QString::fromLatin1(answer);
    }
    void aChangeByAnotherUserIsNotOverwrittenUnasked()
    {
        QFETCH(QString, where);
        QFETCH(QString, answer);
        TDM1 dmB;
        FbConnection setup;
        QString collection;
        if (!openCollection(where, dmB, setup, &collection))
            QSKIP("REELNEST_FB_SERVER is not set (scripts/test starts a server)");
        storeEntry(setup);
        EntryEditor b(dmB, rules());
        openEntry(b, 1, 10);

        TDM1 dmA;
        dmA.MainConnection.setDatabaseName(collection);
        dmA.MainConnection.connect();
        dmA.MainConnection.startTransaction();
        EntryEditor a(dmA, rules());
        openEntry(a, 1, 10);
        MediumForm aMedium = a.shownMedium();
        ContentForm aContent = a.shownContent();
        aContent.title = QStringLiteral("A's Title");
        QVERIFY(a.save(aMedium, aContent).saved);

        MediumForm bMedium = b.shownMedium();
        ContentForm bContent = b.shownContent();
        bContent.plot = QStringLiteral("B's plot");
        EntrySaveResult result = b.save(bMedium, bContent);
        QVERIFY(!result.saved);
        QCOMPARE(result.conflict, RowState::Changed);
        QVERIFY(result.error.isEmpty());
        QCOMPARE(entryRows(setup), QStringLiteral("Box / A's Title / Old plot"));

        if (answer == QLatin1String("cancel")) {
            // Nothing changed for B: the same save meets the same change.
            QCOMPARE(b.save(bMedium, bContent).conflict, RowState::Changed);
            QCOMPARE(entryRows(setup), QStringLiteral("Box / A's Title / Old plot"));
        } else if (answer == QLatin1String("overwrite")) {
            b.acceptFoundVersions();
            result = b.save(bMedium, bContent);
            QVERIFY2(result.saved, qPrintable(result.error));
            QCOMPARE(entryRows(setup), QStringLiteral("Box / Old Title / B's plot"));
            // A, in turn, is asked before it overwrites B.
            aContent.plot = QStringLiteral("A's plot");
            QCOMPARE(a.save(aMedium, aContent).conflict, RowState::Changed);
        } else {
            DiscardSession(dmB);
            openEntry(b, 1, 10);
            QCOMPARE(b.shownContent().title, QStringLiteral("A's Title"));
            QCOMPARE(b.shownContent().plot, QStringLiteral("Old plot"));
            // What B types now is saved without a question.
            bContent = b.shownContent();
            bContent.plot = QStringLiteral("B's plot");
            bMedium = b.shownMedium();
            QVERIFY(b.save(bMedium, bContent).saved);
            QCOMPARE(entryRows(setup), QStringLiteral("Box / A's Title / B's plot"));
        }
    }

    // A deletes the entry while B edits it: B's save writes nothing and says so. Save as New stores
    // B's input as a new entry; Discard stores nothing.
    void anEntryDeletedByAnotherUser_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("saveAsNew");
        for (const char *where : {"local", "server"}) {
            QTest::addRow("%s, save as new", where) << QString::fromLatin1(where) << true;
            QTest::addRow("%s, discard", where) << QString::fromLatin1(where) << false;
        }
    }
    void anEntryDeletedByAnotherUser()
    {
        QFETCH(QString, where);
        QFETCH(bool, saveAsNew);
        TDM1 dm;
        FbConnection other;
        if (!openCollection(where, dm, other))
            QSKIP("REELNEST_FB_SERVER is not set (scripts/test starts a server)");
        storeEntry(other);
        EntryEditor b(dm, rules());
        openEntry(b, 1, 10);
        // B's session has added a second content already.
        const double added = b.addContent(1);
        QVERIFY(b.openContent(10, 1));

        // A deletes the entry as the program does.
        QVERIFY(DeleteMedium(other, 1));
        other.commitRetaining();

        MediumForm medium = b.shownMedium();
        medium.title = QStringLiteral("B's Box");
        ContentForm content = b.shownContent();
        content.plot = QStringLiteral("B's plot");
        EntrySaveResult result = b.save(medium, content);
        QVERIFY(!result.saved);
        QCOMPARE(result.conflict, RowState::Deleted);
        QCOMPARE(entryRows(other), QString());

        if (saveAsNew) {
            b.turnIntoNewEntry();
            QVERIFY(b.isNew());
            result = b.save(medium, content);
            QVERIFY2(result.saved, qPrintable(result.error + result.refusal));
            QCOMPARE(FbQuery::scalar(other, QStringLiteral("select MEDIA_ID from MEDIA")).toDouble(), result.mediaId);
            QCOMPARE(entryRows(other),
                     QStringLiteral("B's Box / Old Title / B's plot | B's Box / %1 / ").arg(GetText(Txt::NewMovie)));
            QVERIFY(SelectColumn(other, QStringLiteral("select MOVIE_ID from MOVIE")).contains(SqlKey(added)));
        } else {
            DiscardSession(dm);
            QCOMPARE(FbQuery::scalar(other, QStringLiteral("select count(*) from MEDIA")).toInt(), 0);
            QCOMPARE(FbQuery::scalar(other, QStringLiteral("select count(*) from MOVIE")).toInt(), 0);
        }
    }

    // A lends a medium; B, whose dialog was opened before, lends it and another one to someone
    // else: refused with A's borrower, nothing of B's loan is stored and A's loan stays. A medium
    // that B's dialog saw lent is lent again, as B chose.
    void aMediumLentMeanwhileIsNotLentTwice_data() { addPlaces(); }
    void aMediumLentMeanwhileIsNotLentTwice()
    {
        QFETCH(QString, where);
        TDM1 dm;
        FbConnection other;
        if (!openCollection(where, dm, other))
            QSKIP("REELNEST_FB_SERVER is not set (scripts/test starts a server)");
        storeEntry(other);
        theyDo(other,
               QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE, SEQNUMBER, LEND_ID) values (2, 'Tape', 2, -1)"));
        theyDo(other, QStringLiteral("insert into LENDLIST (LEND_ID, NAME) values (1, 'Ann')"));
        theyDo(other, QStringLiteral("insert into LENDLIST (LEND_ID, NAME) values (2, 'Bob')"));
        const QDate today = QDate::currentDate();
        const SeenLoans seenByB = ReadLoans(dm.MainConnection, {2, 1});

        MediaStore(other).lend(1, 1, today, today.addDays(7));
        other.commitRetaining();
        QString error;
        QString lentTo;
        QCOMPARE(LendMedia(dm.MainConnection, {2, 1}, 2, today, today.addDays(3), &error, &seenByB, &lentTo),
                 LendResult::AlreadyLent);
        QCOMPARE(lentTo, QStringLiteral("Ann"));
        const auto loans = [&other] {
            return SelectColumn(other, QStringLiteral("select cast(MEDIA_ID as integer) || ':' || LEND_ID || ':' || "
                                                      "cast(LEND_RETURNDATE as date) from MEDIA order by MEDIA_ID"));
        };
        const QString annDue = today.addDays(7).toString(Qt::ISODate);
        QCOMPARE(loans(), (QStringList{QStringLiteral("1:1:") + annDue, QString()}));
        QVERIFY(dm.MainConnection.inTransaction());

        const SeenLoans seenLent = ReadLoans(dm.MainConnection, {1});
        QCOMPARE(LendMedia(dm.MainConnection, {1}, 2, today, today.addDays(3), &error, &seenLent), LendResult::Lent);
        QCOMPARE(loans().first(), QStringLiteral("1:2:") + today.addDays(3).toString(Qt::ISODate));
    }

    // The person window: a change by another client is reported, not overwritten; Overwrite then
    // stores this user's input; a person deleted meanwhile is stored again as a new one.
    void aPersonChangedOrDeletedByAnotherUser_data() { addPlaces(); }
    void aPersonChangedOrDeletedByAnotherUser()
    {
        QFETCH(QString, where);
        TDM1 dm;
        FbConnection other;
        if (!openCollection(where, dm, other))
            QSKIP("REELNEST_FB_SERVER is not set (scripts/test starts a server)");
        FbConnection &ours = dm.MainConnection;
        theyDo(other, QStringLiteral("insert into PERSON (PERSON_ID, NAME, BIO) values (7, 'Ada', 'Old bio')"));
        const RowVersion opened = ReadRowVersion(ours, QStringLiteral("PERSON"), QStringLiteral("PERSON_ID"), 7);
        const PersonForm input{QStringLiteral("Ada"), QStringLiteral("1815"), QStringLiteral("Our bio"), QString()};
        const auto person = [&other] {
            return SelectColumn(other, QStringLiteral("select cast(PERSON_ID as integer) || ':' || NAME || ':' || "
                                                      "coalesce(BIRTHYEAR, '') || ':' || cast(BIO as varchar(50)) "
                                                      "from PERSON order by PERSON_ID"));
        };

        theyDo(other, QStringLiteral("update PERSON set NAME = 'Ada Lovelace' where PERSON_ID = 7"));
        PersonSaveResult result = SavePerson(ours, 7, input, PictureChange::Kept, QImage(), true, &opened);
        QVERIFY(!result.saved);
        QCOMPARE(result.conflict, RowState::Changed);
        QCOMPARE(person(), QStringList{QStringLiteral("7:Ada Lovelace::Old bio")});
        result = SavePerson(ours, 7, input, PictureChange::Kept, QImage(), true, &result.found);
        QVERIFY2(result.saved, qPrintable(result.error));
        QCOMPARE(person(), QStringList{QStringLiteral("7:Ada:1815:Our bio")});

        const RowVersion reopened = ReadRowVersion(ours, QStringLiteral("PERSON"), QStringLiteral("PERSON_ID"), 7);
        theyDo(other, QStringLiteral("delete from PERSON where PERSON_ID = 7"));
        result = SavePerson(ours, 7, input, PictureChange::Kept, QImage(), true, &reopened);
        QCOMPARE(result.conflict, RowState::Deleted);
        QCOMPARE(person(), QStringList());
        result = SavePersonAsNew(ours, input, PictureChange::Kept, QImage(), true);
        QVERIFY2(result.saved, qPrintable(result.error));
        QCOMPARE(person(), QStringList{QStringLiteral("%1:Ada:1815:Our bio").arg(result.personId)});
    }

    // The wanted-item window: the same for an item of the wish list.
    void aWantedItemChangedOrDeletedByAnotherUser_data() { addPlaces(); }
    void aWantedItemChangedOrDeletedByAnotherUser()
    {
        QFETCH(QString, where);
        TDM1 dm;
        FbConnection other;
        if (!openCollection(where, dm, other))
            QSKIP("REELNEST_FB_SERVER is not set (scripts/test starts a server)");
        FbConnection &ours = dm.MainConnection;
        theyDo(other, QStringLiteral("insert into WANTLIST (AUTOINDEX, PRIORITY, TITLE, COMMENT) values "
                                     "(3, 1, 'Wanted', 'Old comment')"));
        WantedItemForm input;
        QVERIFY(LoadWantedItem(ours, 3, QStringLiteral("$"), &input));
        const RowVersion opened = ReadRowVersion(ours, QStringLiteral("WANTLIST"), QStringLiteral("AUTOINDEX"), 3);
        input.comments = QStringLiteral("Our comment");
        const QDate today = QDate::currentDate();
        const auto items = [&other] {
            return SelectColumn(other, QStringLiteral("select cast(AUTOINDEX as integer) || ':' || TITLE || ':' || "
                                                      "COMMENT from WANTLIST order by AUTOINDEX"));
        };

        theyDo(other, QStringLiteral("update WANTLIST set TITLE = 'Wanted Badly' where AUTOINDEX = 3"));
        WantedItemSave save = SaveWantedItem(ours, 3, input, QStringLiteral("$"), today, &opened);
        QCOMPARE(save.conflict, RowState::Changed);
        QCOMPARE(save.autoIndex, -1);
        QCOMPARE(items(), QStringList{QStringLiteral("3:Wanted Badly:Old comment")});
        save = SaveWantedItem(ours, 3, input, QStringLiteral("$"), today, &save.found);
        QCOMPARE(save.autoIndex, 3);
        QCOMPARE(items(), QStringList{QStringLiteral("3:Wanted:Our comment")});

        const RowVersion reopened = ReadRowVersion(ours, QStringLiteral("WANTLIST"), QStringLiteral("AUTOINDEX"), 3);
        theyDo(other, QStringLiteral("delete from WANTLIST where AUTOINDEX = 3"));
        save = SaveWantedItem(ours, 3, input, QStringLiteral("$"), today, &reopened);
        QCOMPARE(save.conflict, RowState::Deleted);
        QCOMPARE(items(), QStringList());
        save = SaveWantedItem(ours, -1, input, QStringLiteral("$"), today);
        QVERIFY(save.autoIndex > 0);
        QCOMPARE(items(), QStringList{QStringLiteral("%1:Wanted:Our comment").arg(save.autoIndex)});
    }
};

RN_TEST_MAIN(TestSharedEditing)
#include "tst_sharedediting.moc"
