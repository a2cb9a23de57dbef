#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbConnection.h"
#include "database/FbQuery.h"
#include "database/RowVersion.h"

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
    static bool openCollection(const QString &where, TDM1 &dm, FbConnection &other)
    {
        if (where == QLatin1String("server") && qEnvironmentVariableIsEmpty("REELNEST_FB_SERVER"))
            return false;
        const QString file = TestDatabasePath(QStringLiteral("sharedediting"));
        const QString collection = where == QLatin1String("server")
                                       ? qEnvironmentVariable("REELNEST_FB_SERVER") + QLatin1Char(':') + file
                                       : file;
        if (!dm.CreateRNZDB(collection, false, true, false))
            return false;
        other.setDatabaseName(collection);
        other.connect();
        other.startTransaction();
        return true;
    }

    // The other client does something and commits it.
    static void theyDo(FbConnection &other, const QString &sql)
    {
        FbQuery::execute(other, sql);
        other.commitRetaining();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(LoadLanguageTexts() == TranslationLoad::Loaded);
        ForceDataFolders();
    }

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
};

RN_TEST_MAIN(TestSharedEditing)
#include "tst_sharedediting.moc"
