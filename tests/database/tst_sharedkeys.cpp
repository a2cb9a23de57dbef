#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/DbUpgrade.h"
#include "database/FbConnection.h"
#include "database/FbQuery.h"
#include "database/FbScript.h"
#include "database/RecordHelpers.h"
#include "database/Schema.h"

#include <map>
#include <memory>

// Two clients take new keys from one collection while neither has committed: on a local file
// (two attachments of this process) and on the test server that scripts/test starts
// (REELNEST_FB_SERVER=127.0.0.1/<port>). Also how the key generators are kept past the largest
// keys when a collection is opened or upgraded.
class TestSharedKeys : public QObject
{
    Q_OBJECT

    RecordingUserInterface ui;
    // One collection for each place, made when first needed.
    std::map<QString, std::unique_ptr<TDM1>> m_collections;

    TDM1 &collection(const QString &where)
    {
        std::unique_ptr<TDM1> &dm = m_collections[where];
        if (!dm) {
            dm = std::make_unique<TDM1>();
            if (!dm->CreateRNZDB(TestCollectionAt(where, QStringLiteral("sharedkeys")), false, true, false))
                qFatal("the collection could not be created");
        }
        return *dm;
    }

    // Inserts a row with the key and every other column that must have a value given one of its type.
    static void insertRow(FbConnection &db, const QString &table, const QString &keyColumn, double key)
    {
        QStringList columns{keyColumn};
        QStringList values{SqlKey(key)};
        FbQuery required(db);
        required.setSql(QStringLiteral("select trim(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE from RDB$RELATION_FIELDS rf "
                                       "join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE where "
                                       "rf.RDB$RELATION_NAME = '%1' and rf.RDB$NULL_FLAG = 1")
                            .arg(table));
        required.open();
        while (required.next()) {
            const QString column = required.value(0).toString();
            if (column == keyColumn)
                continue;
            const int type = required.value(1).toInt();
            columns << column;
            values << (type == 14 || type == 37   ? QStringLiteral("'x'")
                       : type == 35 || type == 12 ? QStringLiteral("current_timestamp")
                                                  : QStringLiteral("0"));
        }
        required.close();
        FbQuery::execute(db, QStringLiteral("insert into %1 (%2) values (%3)")
                                 .arg(table, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))));
    }

    static QVariant scalar(FbConnection &db, const QString &select) { return FbQuery::scalar(db, select); }

private slots:
    void initTestCase() { QVERIFY(PrepareTestCase()); }

    void twoUncommittedInsertsGetDifferentKeys_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("keyColumn");
        for (const char *where : {"local", "server"}) {
            for (const KeyedTable &keyed : KeyedTables())
                QTest::addRow("%s, %s", where, keyed.table)
                    << QString::fromLatin1(where) << QString::fromLatin1(keyed.table)
                    << QString::fromLatin1(keyed.keyColumn);
        }
    }

    // Each client inserts a new row and neither has committed: the largest key plus one gave both
    // the same key, and the second insert failed on the unique index.
    void twoUncommittedInsertsGetDifferentKeys()
    {
        QFETCH(QString, where);
        QFETCH(QString, table);
        QFETCH(QString, keyColumn);
        if (where == QLatin1String("server") && qEnvironmentVariableIsEmpty("REELNEST_FB_SERVER"))
            QSKIP("REELNEST_FB_SERVER is not set (scripts/test starts a server)");
        FbConnection &ours = collection(where).MainConnection;
        FbConnection theirs;
        theirs.setDatabaseName(ours.databaseName());
        theirs.connect();
        theirs.startTransaction();

        const double ourKey = NextKey(ours, table, keyColumn);
        insertRow(ours, table, keyColumn, ourKey);
        const double theirKey = NextKey(theirs, table, keyColumn);
        insertRow(theirs, table, keyColumn, theirKey);
        QVERIFY(ourKey > 0 && theirKey > 0);
        QVERIFY(ourKey != theirKey);
        theirs.commit();
        ours.commitRetaining();
        QCOMPARE(scalar(ours, QStringLiteral("select count(*) from %1 where %2 in (%3, %4)")
                                  .arg(table, keyColumn, SqlKey(ourKey), SqlKey(theirKey)))
                     .toInt(),
                 2);
    }

    // Rows another tool wrote with keys of its own: the open sets the generators past them, and
    // never back when they are ahead.
    void generatorsBehindTheLargestKeysAreRaisedAtOpen()
    {
        TDM1 dm;
        const QString path = TestDatabasePath(QStringLiteral("raised"));
        QVERIFY(dm.CreateRNZDB(path, false, true, false));
        FbConnection &c = dm.MainConnection;
        // The default rows are counted in: the first new genre follows the shipped ones.
        const int genres = scalar(c, QStringLiteral("select max(GENRE_ID) from GENRELIST")).toInt();
        QCOMPARE(NextKeyInt(c, QStringLiteral("GENRELIST"), QStringLiteral("GENRE_ID")), genres + 1);
        FbQuery::execute(c, QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE) values (5000, 'Elsewhere')"));
        FbQuery::execute(c, QStringLiteral("insert into MOVIE (MEDIA_ID, MOVIE_ID, TITLE) values (5000, 7000, 'A')"));
        FbQuery::execute(c, QStringLiteral("insert into PERSON (PERSON_ID, NAME) values (9000, 'Someone')"));
        c.commitRetaining();
        c.disconnect();

        dm.UpgradeRNZDB();
        QString error;
        QVERIFY2(dm.ConnectMainDatabase(&error), qPrintable(error));
        QCOMPARE(scalar(c, QStringLiteral("select gen_id(GEN_MEDIA_ID, 0) from RDB$DATABASE")).toInt(), 5000);
        QCOMPARE(NextKey(c, QStringLiteral("MEDIA"), QStringLiteral("MEDIA_ID")), 5001.0);
        QCOMPARE(NextKey(c, QStringLiteral("MOVIE"), QStringLiteral("MOVIE_ID")), 7001.0);
        QCOMPARE(NextKey(c, QStringLiteral("PERSON"), QStringLiteral("PERSON_ID")), 9001.0);
        QCOMPARE(NextKeyInt(c, QStringLiteral("GENRELIST"), QStringLiteral("GENRE_ID")), genres + 2);

        // Keys handed out and never used stay handed out.
        EnsureKeyGenerators(c);
        QCOMPARE(NextKey(c, QStringLiteral("MEDIA"), QStringLiteral("MEDIA_ID")), 5002.0);
    }

    // A collection of the version before: the upgrade makes the generators and sets them past the
    // keys the collection has.
    void upgradeFromTheVersionBeforeMakesTheGenerators()
    {
        TDM1 dm;
        const QString path = TestDatabasePath(QStringLiteral("before-generators"));
        QVERIFY(dm.CreateRNZDB(path, false, true, false));
        FbConnection &c = dm.MainConnection;
        QString script = QStringLiteral("update DB_INFO set VERSION = 20210;\n");
        for (const KeyedTable &keyed : KeyedTables())
            script += QStringLiteral("drop sequence %1;\n").arg(KeyGeneratorName(QLatin1String(keyed.table)));
        script += QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE) values (40, 'Old');\n"
                                 "insert into MOVIE (MEDIA_ID, MOVIE_ID, TITLE) values (40, 41, 'Old');\n");
        QVERIFY(RunScript(c, script).isEmpty());
        c.commitRetaining();
        QCOMPARE(NextKey(c, QStringLiteral("MEDIA"), QStringLiteral("MEDIA_ID")), -1.0);
        c.disconnect();

        dm.UpgradeRNZDB();
        QString error;
        QVERIFY2(dm.ConnectMainDatabase(&error), qPrintable(error));
        QCOMPARE(scalar(c, QStringLiteral("select VERSION from DB_INFO")).toInt(), CurrentSchemaVersion);
        for (const KeyedTable &keyed : KeyedTables()) {
            const QString table = QLatin1String(keyed.table);
            const qint64 largest =
                scalar(c,
                       QStringLiteral("select coalesce(max(%1), 0) from %2").arg(QLatin1String(keyed.keyColumn), table))
                    .toLongLong();
            QCOMPARE(qint64(NextKey(c, table, QLatin1String(keyed.keyColumn))), largest + 1);
        }
        QVERIFY2(ui.messages.isEmpty(), qPrintable(ui.messages.value(0).text));
    }
};

RN_TEST_MAIN(TestSharedKeys)
#include "tst_sharedkeys.moc"
