/*
 * Checks a database access layer against a real engine, using database files in a temporary
 * folder: connections and transactions, queries with named parameters, script splitting and
 * running, and backup and restore through the service manager. initTestCase creates one database
 * with an ITEMS table on the shared connection m_db, and every test slot reuses it. Before each
 * slot, init empties ITEMS and leaves a transaction open, so each test starts with no rows and an
 * active transaction. Data-driven slots pair a _data method, which adds named rows, with a slot
 * that reads each row through QFETCH. engineMessage turns an FbError thrown by an action into its
 * text, so error cases are compared as strings.
 */
#include "TestSupport.h"

#include "database/FbConnection.h"
#include "database/FbQuery.h"
#include "database/FbScript.h"
#include "database/FbServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <clocale>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs the action and returns the message of any FbError it throws, or an empty QString if it
// returns normally. Tests therefore use isEmpty to mean "no error". Only FbError is caught; any
// other exception passes through to the test framework.
QString engineMessage(const std::function<void()> &action)
{
    try {
        action();
    } catch (const FbError &error) {
        return error.message();
    }
    return QString();
}

// Uses a fixed seed, so two calls with the same size return identical bytes. This lets a test
// insert the bytes and compare them byte for byte after reading them back. Qt::Uninitialized skips
// zero filling because the loop writes every byte, and bounded(256) gives 0..255, which the cast
// stores as one char.
QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(20208);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(generator.bounded(256));
    return bytes;
}

} // namespace

// Each private slot runs as one test case. initTestCase runs once before all of them, init runs
// before each one, and cleanupTestCase runs once at the end, so state in m_db carries from slot to
// slot.
class TestFbAccess : public QObject
{
    Q_OBJECT

private:
    // Before anything touched the database client.
    const QString m_lockFolderBefore = qEnvironmentVariable("FIREBIRD_LOCK");
    // Holds the main database, backups, restored copies and the files made on purpose to fail. It
    // is removed with the test object.
    QTemporaryDir m_dir;
    // Full path of the shared database file. It is set once in initTestCase, and other slots open
    // it again through second connections and back it up.
    QString m_path;
    // Shared connection that stays attached for the whole run. Slots that call commit must leave
    // it in a state that init can recover by starting a new transaction.
    FbConnection m_db;

    // Every file a test creates goes inside m_dir, so nothing is left outside the temporary
    // folder.
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Shortcut for single-number queries on m_db. A null or missing result becomes 0 through
    // toInt.
    int count(const QString &sql) { return FbQuery::scalar(m_db, sql).toInt(); }

public:
    // As under the plain "C" locale of many build machines: non-ASCII file names must still work.
    TestFbAccess() { setlocale(LC_CTYPE, "C"); }

private slots:
    void initTestCase()
    {
        // A failed temporary folder would leave every later path empty, so the run stops here
        // first.
        QVERIFY(m_dir.isValid());
        m_path = path(QStringLiteral("access.fdb"));
        m_db.setDatabaseName(m_path);
        // The page size and character set given here are what
        // createdDatabaseHasPageSizeAndCharacterSet and backupAndRestore expect to read back.
        m_db.createDatabase(4096, QStringLiteral("UTF8"));
        QVERIFY(m_db.isConnected());
        // Creating the database leaves no transaction open, so one is started explicitly before
        // the table is created.
        QVERIFY(!m_db.inTransaction());
        m_db.startTransaction();
        // The columns cover each type valueTypes tries, including both blob sub-types, the scaled
        // NUMERIC, CHAR and the date types. RunScript returns the statements that failed, so an
        // empty list means the table exists.
        const QList<FbScriptFailure> failures =
            RunScript(m_db, QStringLiteral("create table ITEMS (ID integer not null primary key, NAME varchar(100),"
                                           " QTY integer, PRICE numeric(9,2), NOTE blob sub_type 1,"
                                           " PIC blob sub_type 0, ADDED date, STAMP timestamp, CODE char(5),"
                                           " BIG bigint, RATE double precision, FLAG smallint);"));
        QVERIFY(failures.isEmpty());
    }

    // Ends the shared attachment once all slots have run.
    void cleanupTestCase() { m_db.disconnect(); }

    void init()
    {
        // A slot such as retainingKeepsAnOpenResultAndCommitClosesIt may end with a full commit,
        // so a transaction is started only when none is active. Starting one while another is
        // active throws, as transactionMisuseIsReported shows.
        if (!m_db.inTransaction())
            m_db.startTransaction();
        FbQuery::execute(m_db, QStringLiteral("delete from ITEMS"));
        // Commits the emptied table but keeps the transaction, so the test that follows starts
        // inside an active transaction with no rows.
        m_db.commitRetaining();
    }

    void lockFolderIsPrivate()
    {
        // Read after the connection has been used, so it shows what EnsureFirebirdLockFolder
        // chose, not only what the environment held at start.
        const QString folder = qEnvironmentVariable("FIREBIRD_LOCK");
        QCOMPARE(EnsureFirebirdLockFolder(), folder);
        // m_lockFolderBefore was read when the test object was built. If it was set, the folder
        // came from the environment and its permissions are not checked.
        if (!m_lockFolderBefore.isEmpty()) {
            QCOMPARE(folder, m_lockFolderBefore); // a folder chosen by the environment is kept
            return;
        }
        // Otherwise the folder must be a fresh one under the system temp path with this name
        // prefix.
        QVERIFY(folder.startsWith(QDir::tempPath() + QStringLiteral("/reelnest-firebird-")));
        struct stat info;
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &info), 0);
        // Masking with 0777 keeps only the permission bits. 0700 means the owner can read, write
        // and enter the folder, and nobody else can.
        QCOMPARE(info.st_mode & 0777, mode_t(0700));
        QCOMPARE(info.st_uid, ::getuid());
    }

    void createdDatabaseHasPageSizeAndCharacterSet()
    {
        // MON$DATABASE is the engine's monitoring view of the attached database. Its page size
        // must be the 4096 passed to createDatabase.
        QCOMPARE(FbQuery::scalar(m_db, QStringLiteral("select MON$PAGE_SIZE from MON$DATABASE")).toInt(), 4096);
        QCOMPARE(FbQuery::scalar(m_db, QStringLiteral("select RDB$CHARACTER_SET_NAME from RDB$DATABASE"))
                     .toString()
                     .trimmed(),
                 QStringLiteral("UTF8"));
        // Dialect 3 is what the created database must report.
        QCOMPARE(FbQuery::scalar(m_db, QStringLiteral("select MON$SQL_DIALECT from MON$DATABASE")).toInt(), 3);
    }

    void commitRetainingIsVisibleToASecondConnection()
    {
        // This insert is still uncommitted in m_db's transaction.
        FbQuery::execute(m_db, QStringLiteral("insert into ITEMS (ID, NAME) values (1, 'first')"));

        FbConnection other;
        other.setDatabaseName(m_path);
        other.connect();
        other.startTransaction();
        // The second connection's own transaction cannot see m_db's uncommitted row, so the count
        // is 0.
        QCOMPARE(FbQuery::scalar(other, QStringLiteral("select count(*) from ITEMS")).toInt(), 0);

        m_db.commitRetaining();
        QVERIFY(m_db.inTransaction());
        // other's transaction started before the commit, yet it now sees the row. The test relies
        // on it reading committed data at each statement.
        QCOMPARE(FbQuery::scalar(other, QStringLiteral("select count(*) from ITEMS")).toInt(), 1);

        // The retained transaction keeps working and its later commits show too.
        FbQuery::execute(m_db, QStringLiteral("insert into ITEMS (ID, NAME) values (2, 'second')"));
        m_db.commitRetaining();
        QCOMPARE(FbQuery::scalar(other, QStringLiteral("select count(*) from ITEMS")).toInt(), 2);
        other.disconnect();
        QVERIFY(!other.isConnected());
    }

    // Closing and opening again, even the same file, makes another attachment: a loop that keeps
    // working across events learns that its collection was closed under it.
    void attachmentNumberNamesOneAttachment()
    {
        // A connection that never connected reports attachment number 0.
        FbConnection connection;
        QCOMPARE(connection.attachmentNumber(), quint64(0));
        // SameAttachment captures the current attachment and returns a callable. One captured from
        // an unconnected connection always answers false.
        QVERIFY(!SameAttachment(connection)());
        connection.setDatabaseName(m_path);
        connection.connect();
        // Captured right after connect. From here it stays true only while this exact attachment
        // lives.
        const auto stillTheSame = SameAttachment(connection);
        QVERIFY(stillTheSame());
        // Two connections to the same file still get different numbers.
        QVERIFY(connection.attachmentNumber() != m_db.attachmentNumber());
        connection.startTransaction();
        // A retaining commit keeps the attachment, so the captured check still holds.
        connection.commitRetaining();
        QVERIFY(stillTheSame());
        connection.disconnect();
        // Disconnecting resets the number to 0, and the earlier capture turns false.
        QCOMPARE(connection.attachmentNumber(), quint64(0));
        QVERIFY(!stillTheSame());
        connection.connect();
        // Reconnecting makes a new attachment, so the old capture stays false while a fresh
        // capture is true.
        QVERIFY(!stillTheSame());
        QVERIFY(SameAttachment(connection)());
        connection.disconnect();
    }

    void rollbackRetainingUndoesBackToTheLastRetain()
    {
        FbQuery::execute(m_db, QStringLiteral("insert into ITEMS (ID, NAME) values (1, 'kept')"));
        m_db.commitRetaining();
        // The insert of ID 2 and the update of ID 1 both come after the last retain point.
        FbQuery::execute(m_db, QStringLiteral("insert into ITEMS (ID, NAME) values (2, 'undone')"));
        FbQuery::execute(m_db, QStringLiteral("update ITEMS set NAME = 'changed' where ID = 1"));
        // Undoes both changes since the commitRetaining above, but keeps the transaction open.
        // Only ID 1 remains, with its committed name 'kept'.
        m_db.rollbackRetaining();
        QVERIFY(m_db.inTransaction());
        QCOMPARE(count(QStringLiteral("select count(*) from ITEMS")), 1);
        QCOMPARE(FbQuery::scalar(m_db, QStringLiteral("select NAME from ITEMS where ID = 1")).toString(),
                 QStringLiteral("kept"));

        FbQuery::execute(m_db, QStringLiteral("insert into ITEMS (ID, NAME) values (3, 'after')"));
        m_db.commitRetaining();
        // Work after a rollbackRetaining commits normally: ID 1 plus ID 3 gives 2 rows.
        QCOMPARE(count(QStringLiteral("select count(*) from ITEMS")), 2);
    }

    void retainingKeepsAnOpenResultAndCommitClosesIt()
    {
        // Three rows in one statement, each selected from the one-row RDB$DATABASE.
        FbQuery::execute(m_db, QStringLiteral("insert into ITEMS (ID) select 1 from RDB$DATABASE union all select 2 "
                                              "from RDB$DATABASE union all select 3 from RDB$DATABASE"));
        FbQuery query(m_db);
        query.setSql(QStringLiteral("select ID from ITEMS order by ID"));
        query.open();
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), 1);
        // A retaining commit leaves the open cursor positioned, so the next row is 2.
        m_db.commitRetaining();
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), 2);

        // A full commit ends the transaction and closes the query. After that, next returns false
        // and value gives an invalid QVariant instead of throwing.
        m_db.commit();
        QVERIFY(!m_db.inTransaction());
        QVERIFY(!query.isOpen());
        QVERIFY(!query.next());
        QVERIFY(!query.value(0).isValid());

        // Without a transaction the query says so rather than failing in the engine.
        QCOMPARE(engineMessage([&] { query.open(); }),
                 QStringLiteral("No transaction is active on this database connection."));
        m_db.startTransaction();
        // Reopening in a new transaction reruns the same prepared SQL from its first row.
        query.open(); // the prepared statement survives the end of the transaction
        QVERIFY(query.next());
        // Column lookup by name ignores case: "id" finds the column ID.
        QCOMPARE(query.value(QStringLiteral("id")).toInt(), 1);
    }

    void transactionMisuseIsReported()
    {
        // init left m_db inside a transaction, so starting a second one must throw.
        QVERIFY(!engineMessage([&] { m_db.startTransaction(); }).isEmpty());
        FbConnection closed;
        // The checks on a connection that was never opened each throw with their own fixed text.
        QCOMPARE(engineMessage([&] { closed.startTransaction(); }),
                 QStringLiteral("The database connection is not open."));
        QCOMPARE(engineMessage([&] { closed.commit(); }),
                 QStringLiteral("No transaction is active on this database connection."));
        // Disconnecting a closed connection does not throw.
        closed.disconnect(); // harmless when closed
    }

    void namedParametersCarryLargeBlobsAndText()
    {
        // 1024 * 1024 + 17 = 1,048,593 bytes, larger than one megabyte, which makes the blob
        // parameter carry a large value.
        const QByteArray picture = randomBytes(1024 * 1024 + 17);
        const QString note = QStringLiteral("千と千尋の神隠し — Η Μαρίνα και ο Ωκεανός\nsecond line");
        // U+3042 takes 3 bytes in UTF-8, so 20000 copies make 60000 bytes.
        const QString longNote = QString(20000, QChar(0x3042)); // 60000 bytes of UTF-8: beyond any VARCHAR

        FbQuery insert(m_db);
        insert.setSql(QStringLiteral("insert into ITEMS (ID, NAME, PIC, NOTE) values (:ID, :Title, :PIC, :NOTE)"));
        // Parameter names are reported in upper case and in order of first use, so :Title is
        // listed as TITLE.
        QCOMPARE(insert.paramNames(), (QStringList{"ID", "TITLE", "PIC", "NOTE"}));
        // setParam matches names without regard to case, so "id" fills :ID.
        insert.setParam(QStringLiteral("id"), 1);
        insert.setParam(QStringLiteral("TITLE"), QStringLiteral("Spirited Away"));
        insert.setParam(QStringLiteral("PIC"), picture);
        // Binds the note explicitly as text for the text blob column NOTE.
        insert.setTextBlobParam(QStringLiteral("NOTE"), note);
        insert.exec();
        QCOMPARE(insert.rowsAffected(), 1);

        // Same prepared statement, new values; a plain QString also reaches a blob column.
        insert.setParam(QStringLiteral("ID"), 2);
        // Rebinding on the same prepared statement replaces every value. An empty QByteArray is
        // read back as an empty PIC, checked further down.
        insert.setParam(QStringLiteral("PIC"), QByteArray());
        insert.setParam(QStringLiteral("NOTE"), longNote);
        insert.exec();

        FbQuery select(m_db);
        // octet_length gives the stored size in bytes, so the blob's length is checked separately
        // from its content.
        select.setSql(QStringLiteral("select ID, PIC, NOTE, octet_length(PIC) as PIC_SIZE from ITEMS order by ID"));
        select.open();
        QCOMPARE(select.columnNames(), (QStringList{"ID", "PIC", "NOTE", "PIC_SIZE"}));
        QVERIFY(select.next());
        QCOMPARE(select.value(QStringLiteral("PIC_SIZE")).toLongLong(), qint64(picture.size()));
        QCOMPARE(select.value(QStringLiteral("pic")).toByteArray(), picture);
        // NOTE is sub_type 1, so it comes back as a QString, not raw bytes.
        QCOMPARE(select.value(QStringLiteral("NOTE")).typeId(), QMetaType::QString);
        QCOMPARE(select.value(QStringLiteral("NOTE")).toString(), note);
        QVERIFY(select.next());
        QCOMPARE(select.value(QStringLiteral("NOTE")).toString(), longNote);
        QVERIFY(select.value(QStringLiteral("PIC")).toByteArray().isEmpty());
        // Calling next again after the last row keeps returning false.
        QVERIFY(!select.next());
        QVERIFY(!select.next());
    }

    void repeatedParameterName()
    {
        FbQuery query(m_db);
        // :N appears twice and :n once. They are one name, so a single value fills all three
        // places, and BIG gets 7 * 2 = 14.
        query.setSql(QStringLiteral("insert into ITEMS (ID, QTY, BIG, NAME) values (:N, :N, :n * 2, :NAME)"));
        // Unlike translateParameters, which lists every occurrence, paramNames lists each name
        // once.
        QCOMPARE(query.paramNames(), (QStringList{"N", "NAME"}));
        query.setParam(QStringLiteral("N"), 7);
        query.setParam(QStringLiteral("NAME"), QStringLiteral("seven"));
        query.exec();
        FbQuery check(m_db);
        check.setSql(QStringLiteral("select QTY, BIG from ITEMS where ID = :N and NAME = :NAME"));
        // Text bound to an integer comparison is converted by the engine, so "7" matches ID 7.
        check.setParam(QStringLiteral("n"), QStringLiteral("7")); // text for an integer: the engine converts
        check.setParam(QStringLiteral("name"), QStringLiteral("seven"));
        check.open();
        QVERIFY(check.next());
        QCOMPARE(check.value(QStringLiteral("QTY")).toInt(), 7);
        QCOMPARE(check.value(QStringLiteral("BIG")).toLongLong(), 14);
        // Setting a name the statement does not use throws instead of being ignored.
        QVERIFY(!engineMessage([&] { check.setParam(QStringLiteral("MISSING"), 1); }).isEmpty());
    }

    void valueTypes_data()
    {
        // Each row gives a column of ITEMS, the value bound on insert and the value expected back.
        // An invalid QVariant stands for SQL null.
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("sent");
        QTest::addColumn<QVariant>("expected");

        QTest::newRow("null integer") << "QTY" << QVariant() << QVariant();
        QTest::newRow("zero is not null") << "QTY" << QVariant(0) << QVariant(0);
        // A null QString is stored as an empty string and read back as one, not as SQL null.
        QTest::newRow("empty text is not null") << "NAME" << QVariant(QString()) << QVariant(QString(""));
        QTest::newRow("null text") << "NAME" << QVariant() << QVariant();
        QTest::newRow("text for an integer") << "QTY" << QVariant(QStringLiteral("42")) << QVariant(42);
        // true goes into the SMALLINT column as 1.
        QTest::newRow("bool as 0/1") << "FLAG" << QVariant(true) << QVariant(1);
        QTest::newRow("bigint") << "BIG" << QVariant(qint64(9000000000123LL)) << QVariant(qint64(9000000000123LL));
        QTest::newRow("numeric from double") << "PRICE" << QVariant(12.34) << QVariant(12.34);
        // PRICE is numeric(9,2), so 0.005 is rounded to two decimals and comes back as 0.01.
        QTest::newRow("numeric rounds") << "PRICE" << QVariant(0.005) << QVariant(0.01);
        // An integer sent to the scaled column comes back as the double 5.0. The type check in
        // valueTypes needs that.
        QTest::newRow("numeric from integer") << "PRICE" << QVariant(5) << QVariant(5.0);
        QTest::newRow("double") << "RATE" << QVariant(0.1) << QVariant(0.1);
        // CODE is char(5), but the value is read back without the trailing pad spaces.
        QTest::newRow("char is unpadded") << "CODE" << QVariant(QStringLiteral("ab")) << QVariant(QStringLiteral("ab"));
        QTest::newRow("accented text") << "NAME" << QVariant(QStringLiteral("Amélie Poulain ñ ø"))
                                       << QVariant(QStringLiteral("Amélie Poulain ñ ø"));
        QTest::newRow("date") << "ADDED" << QVariant(QDate(2024, 2, 29)) << QVariant(QDate(2024, 2, 29));
        QTest::newRow("zero date") << "ADDED" << QVariant(QDate(1899, 12, 30)) << QVariant(QDate(1899, 12, 30));
        // An invalid QDate is bound as null.
        QTest::newRow("invalid date is null") << "ADDED" << QVariant(QDate()) << QVariant();
        // A date stored in a timestamp column comes back as a QDateTime at midnight.
        QTest::newRow("date from timestamp column")
            << "STAMP" << QVariant(QDate(2001, 9, 9)) << QVariant(QDateTime(QDate(2001, 9, 9), QTime(0, 0)));
        QTest::newRow("timestamp with milliseconds")
            << "STAMP" << QVariant(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58, 123)))
            << QVariant(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58, 123)));
        // A QDateTime stored in a date column keeps only its date part.
        QTest::newRow("timestamp into a date column")
            << "ADDED" << QVariant(QDateTime(QDate(2010, 5, 6), QTime(7, 8, 9))) << QVariant(QDate(2010, 5, 6));
    }

    void valueTypes()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, sent);
        QFETCH(QVariant, expected);
        FbQuery insert(m_db);
        // The column name is pasted into the SQL text. Only the value goes through the :V
        // parameter.
        insert.setSql(QStringLiteral("insert into ITEMS (ID, %1) values (1, :V)").arg(column));
        insert.setParam(QStringLiteral("V"), sent);
        insert.exec();

        FbQuery select(m_db);
        select.setSql(QStringLiteral("select %1 from ITEMS where ID = 1").arg(column));
        select.open();
        QVERIFY(select.next());
        const QVariant got = select.value(column);
        // Null is checked two ways: the variant must be invalid, and isNull on the query must
        // agree.
        QCOMPARE(got.isValid(), expected.isValid());
        QCOMPARE(select.isNull(column), !expected.isValid());
        if (!expected.isValid())
            return;
        QCOMPARE(got, expected); // doubles too: a scaled number must come back as the nearest double
        // The types must match as well as the values, so NUMERIC must come back as double and DATE
        // as QDate.
        QCOMPARE(got.typeId(), expected.typeId());
    }

    void colonInsideLiteralsIsNotAParameter()
    {
        FbQuery insert(m_db);
        // A colon inside a string literal, inside a doubled-quote literal, and after a line
        // comment must not start a parameter. Only :ID counts.
        insert.setSql(QStringLiteral("insert into ITEMS (ID, NAME, NOTE) values (:ID, 'at 10:30 :NOT', "
                                     "'it''s :ALSO_NOT') -- :COMMENT\n"));
        QCOMPARE(insert.paramNames(), QStringList{"ID"});
        insert.setParam(QStringLiteral("ID"), 1);
        insert.exec();
        FbQuery select(m_db);
        select.setSql(QStringLiteral("select NAME, NOTE from ITEMS where NAME = 'at 10:30 :NOT' and ID = :ID"));
        select.setParam(QStringLiteral("ID"), 1);
        select.open();
        QVERIFY(select.next());
        // The doubled quote in the literal is stored as a single quote.
        QCOMPARE(select.value(QStringLiteral("NOTE")).toString(), QStringLiteral("it's :ALSO_NOT"));
    }

    void translateParameters_data()
    {
        // Each row gives input SQL, the text with each parameter replaced by ?, and the names in
        // order of occurrence.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("translated");
        QTest::addColumn<QStringList>("names");

        QTest::newRow("plain") << "select * from T where A = :a and B=:B_2"
                               << "select * from T where A = ? and B=?" << QStringList{"A", "B_2"};
        // Names are upper-cased and listed once per occurrence, so :x repeats X at the end.
        QTest::newRow("repeated") << "values (:X, :y, :x)"
                                  << "values (?, ?, ?)" << QStringList{"X", "Y", "X"};
        QTest::newRow("string literal") << "where A = ':NO' and B = 'x'':NO''' and C = :YES"
                                        << "where A = ':NO' and B = 'x'':NO''' and C = ?" << QStringList{"YES"};
        QTest::newRow("quoted identifier") << "select \"a:NO\" from T where X = :P"
                                           << "select \"a:NO\" from T where X = ?" << QStringList{"P"};
        QTest::newRow("line comment") << "select 1 -- :NO\nfrom T where X = :P"
                                      << "select 1 -- :NO\nfrom T where X = ?" << QStringList{"P"};
        QTest::newRow("block comment") << "select /* :NO ' */ :P from T"
                                       << "select /* :NO ' */ ? from T" << QStringList{"P"};
        // A q-string literal is skipped up to its closing bracket and quote, even though it
        // contains a bare quote.
        QTest::newRow("q-string") << "select q'{it's :NO}' from T where X = :P"
                                  << "select q'{it's :NO}' from T where X = ?" << QStringList{"P"};
        // A colon followed by a digit is not a name, so slice bounds and :1 stay as they are.
        QTest::newRow("not a name") << "select A[1:2], :1 from T"
                                    << "select A[1:2], :1 from T" << QStringList{};
        // An unterminated literal runs to the end of the text, so nothing after its quote is
        // scanned.
        QTest::newRow("unterminated literal") << "select ':NO"
                                              << "select ':NO" << QStringList{};
    }

    void translateParameters()
    {
        QFETCH(QString, sql);
        QFETCH(QString, translated);
        QFETCH(QStringList, names);
        QStringList got;
        // The static function returns the rewritten SQL and fills the list through the pointer.
        QCOMPARE(FbQuery::translateParameters(sql, &got), translated);
        QCOMPARE(got, names);
    }

    void accentBlindComparison()
    {
        FbQuery::execute(m_db, QStringLiteral("insert into ITEMS (ID, NAME) values (1, 'Amélie')"));
        FbQuery::execute(m_db, QStringLiteral("insert into ITEMS (ID, NAME) values (2, 'Amelia')"));
        // UNICODE_CI_AI ignores accents and case, so 'Amélie' matches 'amelie'. 'Amelia' differs
        // in a letter, so the count is 1.
        QCOMPARE(count(QStringLiteral("select count(*) from ITEMS where lower(NAME COLLATE UNICODE_CI_AI) = "
                                      "lower('amelie')")),
                 1);
        // Without the collation, lower alone keeps the accent, and nothing matches.
        QCOMPARE(count(QStringLiteral("select count(*) from ITEMS where lower(NAME) = lower('amelie')")), 0);
        // The accented upper-case form also finds row 1 under the collation.
        QCOMPARE(FbQuery::scalar(m_db, QStringLiteral("select ID from ITEMS where lower(NAME COLLATE UNICODE_CI_AI) "
                                                      "= lower('AMÉLIE')"))
                     .toInt(),
                 1);
    }

    void execGivesReturnedRowAndCounts()
    {
        FbQuery::execute(m_db, QStringLiteral("insert into ITEMS (ID, QTY) values (1, 1)"));
        FbQuery::execute(m_db, QStringLiteral("insert into ITEMS (ID, QTY) values (2, 1)"));
        FbQuery update(m_db);
        update.setSql(QStringLiteral("update ITEMS set QTY = QTY + 1 where QTY = :Q"));
        update.setParam(QStringLiteral("Q"), 1);
        // Both rows have QTY 1, so 2 rows change. A second run finds none left with QTY 1.
        update.exec();
        QCOMPARE(update.rowsAffected(), 2);
        update.exec();
        QCOMPARE(update.rowsAffected(), 0);

        FbQuery returning(m_db);
        returning.setSql(QStringLiteral("insert into ITEMS (ID, NAME) values (3, 'r') returning ID, NAME"));
        // With RETURNING, exec leaves the returned row readable through value, without open or
        // next.
        returning.exec();
        QCOMPARE(returning.value(QStringLiteral("NAME")).toString(), QStringLiteral("r"));
        // scalar on an empty result gives a null QVariant.
        QVERIFY(FbQuery::scalar(m_db, QStringLiteral("select NAME from ITEMS where ID = -1")).isNull());
    }

    void engineErrorsCarryTheEngineMessage()
    {
        const QString message =
            engineMessage([&] { FbQuery::execute(m_db, QStringLiteral("insert into NO_SUCH_TABLE values (1)")); });
        QVERIFY2(message.contains(QStringLiteral("Table unknown")), qPrintable(message));
        QVERIFY(message.contains(QStringLiteral("NO_SUCH_TABLE")));
        // The message keeps every line of the engine's status, joined with line breaks.
        QVERIFY(message.contains(QLatin1Char('\n'))); // every line of the engine's status

        FbQuery::execute(m_db, QStringLiteral("insert into ITEMS (ID) values (1)"));
        const QString duplicate =
            engineMessage([&] { FbQuery::execute(m_db, QStringLiteral("insert into ITEMS (ID) values (1)")); });
        // The duplicate key is rejected by the engine's primary key check.
        QVERIFY2(duplicate.contains(QStringLiteral("PRIMARY or UNIQUE KEY")), qPrintable(duplicate));
        // A failed statement leaves the transaction usable.
        FbQuery::execute(m_db, QStringLiteral("insert into ITEMS (ID) values (2)"));
        // The failed statement did not end the transaction: rows 1 and 2 are both there.
        QCOMPARE(count(QStringLiteral("select count(*) from ITEMS")), 2);
    }

    void splitScript_data()
    {
        // Each row gives a script and the statements SplitScript must return, trimmed and without
        // their separators.
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("statements");

        QTest::newRow("plain") << "create table A (X integer);\n insert into A values (1) ;\n\n"
                               << QStringList{"create table A (X integer)", "insert into A values (1)"};
        QTest::newRow("last without separator")
            << "select 1 from X; select 2 from Y" << QStringList{"select 1 from X", "select 2 from Y"};
        QTest::newRow("separator in literal and identifier")
            << "insert into A values ('a;b', 'it''s;');update \"B;C\" set X = 1;"
            << QStringList{"insert into A values ('a;b', 'it''s;')", "update \"B;C\" set X = 1"};
        // Semicolons inside comments do not split. A leading comment stays with its statement, and
        // pieces holding only a comment are dropped.
        QTest::newRow("separator in comments") << "-- one; two\ninsert into A values (1); /* x; y */ ;\n-- end;"
                                               << QStringList{"-- one; two\ninsert into A values (1)"};
        QTest::newRow("empty pieces") << ";; ;\n;" << QStringList{};
        // set term switches the separator to ^, so the semicolon inside the procedure body does
        // not split it. The set term lines themselves are not returned.
        QTest::newRow("set term")
            << "set term ^ ;\ncreate procedure P as begin update A set X = 1; end^\nset term ; ^\nselect 1 from A;"
            << QStringList{"create procedure P as begin update A set X = 1; end", "select 1 from A"};
    }

    void splitScript()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, statements);
        // SplitScript is compared as a whole list, so order, trimming and dropped pieces all
        // count.
        QCOMPARE(SplitScript(script), statements);
    }

    void scriptReportsFailuresAndGoesOn()
    {
        // Nine statements. The insert into S_MISSING fails when run. The unique index fails only
        // at the script's commit, because NAME holds 'a;b' twice. The last insert copies the
        // view's 2 rows with new IDs.
        const QString script =
            QStringLiteral("create table S_ONE (ID integer not null, NAME varchar(20));\n"
                           "create index IDX_S_ONE on S_ONE (NAME);\n"
                           "insert into S_ONE values (1, 'a;b');\n"
                           "create view S_VIEW as select ID, NAME from S_ONE;\n"
                           "insert into S_MISSING values (1);\n"
                           "insert into S_ONE values (2, 'a;b');\n"
                           "create unique index IDX_S_UNIQUE on S_ONE (NAME);\n" // fails only when committed
                           "commit;\n"
                           "insert into S_ONE select ID + 10, NAME from S_VIEW;\n");
        QList<FbScriptFailure> reported;
        // The callback gets each failure as it happens. The returned list holds the same failures,
        // and the script goes on after each one.
        const QList<FbScriptFailure> failures =
            RunScript(m_db, script, [&](const FbScriptFailure &failure) { reported.append(failure); });

        QCOMPARE(failures.size(), 2);
        QCOMPARE(reported.size(), 2);
        QCOMPARE(failures.at(0).statement, QStringLiteral("insert into S_MISSING values (1)"));
        QVERIFY2(failures.at(0).message.contains(QStringLiteral("S_MISSING")), qPrintable(failures.at(0).message));
        QCOMPARE(reported.at(0).message, failures.at(0).message);
        // The deferred failure is charged to the create unique index statement, not to the commit
        // that exposed it.
        QCOMPARE(failures.at(1).statement, QStringLiteral("create unique index IDX_S_UNIQUE on S_ONE (NAME)"));
        QVERIFY2(failures.at(1).message.contains(QStringLiteral("duplicate")), qPrintable(failures.at(1).message));

        // After the script's commit statement the connection is again inside a transaction.
        QVERIFY(m_db.inTransaction());
        // 2 rows inserted plus 2 copied through the view make 4.
        QCOMPARE(count(QStringLiteral("select count(*) from S_VIEW")), 4);
        QCOMPARE(count(QStringLiteral("select count(*) from RDB$INDICES where RDB$INDEX_NAME = 'IDX_S_UNIQUE'")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from RDB$INDICES where RDB$INDEX_NAME = 'IDX_S_ONE'")), 1);
        // The failed index is gone, so this commit does not fail again.
        m_db.commitRetaining(); // nothing left over that would fail again

        FbConnection closed;
        // With no open connection, RunScript throws instead of reporting a failure per statement.
        QVERIFY(!engineMessage([&] { RunScript(closed, QStringLiteral("select 1 from RDB$DATABASE")); }).isEmpty());
    }

    void connectFailures_data()
    {
        // MISSING, RANDOM and EMPTY are tokens that connectFailures replaces with files in the
        // temp folder. An empty expectedText passes any non-empty message, because every string
        // contains "".
        QTest::addColumn<QString>("databaseString");
        QTest::addColumn<QString>("expectedText");

        QTest::newRow("missing file") << "MISSING"
                                      << "";
        QTest::newRow("random bytes") << "RANDOM"
                                      << "";
        QTest::newRow("empty file") << "EMPTY"
                                    << "";
        // A host and port in the form databaseStrings parses, where nothing is listening.
        QTest::newRow("unreachable server") << "127.0.0.1/1:/x.fdb"
                                            << "network request";
    }

    void connectFailures()
    {
        QFETCH(QString, databaseString);
        QFETCH(QString, expectedText);
        // MISSING names a file that is never created.
        if (databaseString == QLatin1String("MISSING")) {
            databaseString = path(QStringLiteral("missing.fdb"));
        } else if (databaseString == QLatin1String("RANDOM") || databaseString == QLatin1String("EMPTY")) {
            // RANDOM and EMPTY each create their file, truncated to zero length.
            databaseString = path(databaseString.toLower() + QStringLiteral(".fdb"));
            QFile file(databaseString);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Only the random-bytes row gets content, 64 KiB of it. The other row leaves a
            // zero-length file.
            if (QTest::currentDataTag() == QLatin1String("random bytes"))
                file.write(randomBytes(64 * 1024));
        }
        FbConnection connection;
        connection.setDatabaseName(databaseString);
        const QString message = engineMessage([&] { connection.connect(); });
        QVERIFY(!message.isEmpty());
        QVERIFY2(message.contains(expectedText), qPrintable(message));
        // A failed connect leaves the connection closed.
        QVERIFY(!connection.isConnected());
        // The engine's text, not a wrong guess through a local server.
        if (FbConnection::isLocalDatabaseString(databaseString))
            QVERIFY2(!message.contains(QStringLiteral("localhost")), qPrintable(message));
    }

    void createFailures()
    {
        FbConnection connection;
        // The parent folders do not exist, so creation must fail with the engine's I/O error.
        connection.setDatabaseName(path(QStringLiteral("no/such/folder/new.fdb")));
        QString message = engineMessage([&] { connection.createDatabase(); });
        QVERIFY2(message.contains(QStringLiteral("I/O error")), qPrintable(message));
        QVERIFY(!connection.isConnected());

        // A file in place of a folder stops root too.
        QFile blocker(path(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // "blocker" is a plain file, so it cannot hold new.fdb.
        connection.setDatabaseName(path(QStringLiteral("blocker/new.fdb")));
        QVERIFY(!engineMessage([&] { connection.createDatabase(); }).isEmpty());

        connection.setDatabaseName(m_path); // exists already
        message = engineMessage([&] { connection.createDatabase(); });
        QVERIFY2(!message.isEmpty(), "creating over an existing database must fail");
        // The existing database was not truncated by the failed create.
        QVERIFY(QFileInfo(m_path).size() > 0);
    }

    void nonAsciiFileNames()
    {
        // Folder and file names mix accented Latin, Greek and CJK characters while LC_CTYPE is
        // "C", set in the constructor.
        const QString folder = path(QStringLiteral("Fïlms ό"));
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + QStringLiteral("/Amélie 映画.fdb");
        FbConnection connection;
        connection.setDatabaseName(file);
        connection.createDatabase();
        connection.disconnect();
        QVERIFY(QFileInfo::exists(file));
        connection.connect();
        connection.startTransaction();
        // The engine reports the same path it was given, so the name round-trips without loss.
        QCOMPARE(FbQuery::scalar(connection, QStringLiteral("select MON$DATABASE_NAME from MON$DATABASE")).toString(),
                 file);
        connection.disconnect();
        // Backup and restore take the same non-ASCII paths through the service manager.
        BackupDatabase(file, file + QStringLiteral(".bak"), QStringLiteral("SYSDBA"), QStringLiteral("tavernoak"));
        RestoreDatabase(file + QStringLiteral(".bak"), folder + QStringLiteral("/Ωmega.fdb"), false,
                        QStringLiteral("SYSDBA"), QStringLiteral("tavernoak"));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/Ωmega.fdb")));
    }

    void queryOutlivesItsConnection()
    {
        auto connection = std::make_unique<FbConnection>();
        connection->setDatabaseName(m_path);
        connection->connect();
        connection->startTransaction();
        FbQuery query(*connection);
        query.setSql(QStringLiteral("select ID from ITEMS"));
        // The query is left open on the connection that is about to close.
        query.open();
        connection->disconnect();
        // Disconnecting closes the query's open result.
        QVERIFY(!query.isOpen());
        QCOMPARE(engineMessage([&] { query.open(); }), QStringLiteral("The database connection is not open."));
        connection.reset();
        // Once the connection object itself is destroyed, open still ends in an FbError.
        QVERIFY(!engineMessage([&] { query.open(); }).isEmpty());
    }

    // In a batch a statement taken again from the connection's keeping answers for its own
    // parameters, and one of the same text in use meanwhile is not shared.
    void batchReusesStatementsForTheirOwnParameters()
    {
        // The table is committed before the batch starts, so the inserts inside the batch can use
        // it.
        FbQuery::execute(m_db, QStringLiteral("create table BATCHED (ID integer not null, NAME varchar(20))"));
        m_db.commitRetaining();
        // The batch lives until the end of the slot, so every statement below runs inside it.
        WriteBatch batch(m_db);
        // Twenty inserts use one SQL text, each with its own map of named values.
        for (int i = 1; i <= 20; ++i)
            FbQuery::execute(m_db, QStringLiteral("insert into BATCHED (ID, NAME) values (:ID, :NAME)"),
                             {{QStringLiteral("ID"), i}, {QStringLiteral("NAME"), QStringLiteral("row %1").arg(i)}});
        const QString byId = QStringLiteral("select NAME from BATCHED where ID = :ID");
        // Asking for IDs 7, 1, 20, 7 again checks that each statement reused from the batch
        // answers with its own parameters, not with those of an earlier call.
        for (int i : {7, 1, 20, 7})
            QCOMPARE(FbQuery::scalar(m_db, byId, {{QStringLiteral("ID"), i}}).toString(),
                     QStringLiteral("row %1").arg(i));
        // ID 21 does not exist, so the result is null.
        QVERIFY(FbQuery::scalar(m_db, byId, {{QStringLiteral("ID"), 21}}).isNull());
        const QString all = QStringLiteral("select ID from BATCHED order by ID");
        // names is called here with the same SQL text that outer opens next.
        QCOMPARE(FbQuery::names(m_db, all).size(), 20);
        FbQuery outer(m_db);
        outer.setSql(all);
        outer.open();
        int outerRows = 0;
        while (outer.next()) {
            ++outerRows;
            QCOMPARE(outer.value(0).toInt(), outerRows);
            if (outerRows == 3)
                QCOMPARE(FbQuery::names(m_db, all).size(), 20);
        }
        QCOMPARE(outerRows, 20);
    }

    void databaseStrings_data()
    {
        // Each row gives a database string, whether it is local, the service-manager string
        // derived from it, and the file path on the server.
        QTest::addColumn<QString>("databaseString");
        QTest::addColumn<bool>("local");
        QTest::addColumn<QString>("serviceManager");
        QTest::addColumn<QString>("path");

        // With no host, the string is local, the service manager is the bare "service_mgr", and
        // the path keeps its spaces.
        QTest::newRow("local") << "/home/u/My Movies.fdb" << true << "service_mgr"
                               << "/home/u/My Movies.fdb";
        QTest::newRow("host") << "server:/data/movies.fdb" << false << "server:service_mgr"
                              << "/data/movies.fdb";
        QTest::newRow("host and port") << "10.0.0.5/3051:/data/m.fdb" << false << "10.0.0.5/3051:service_mgr"
                                       << "/data/m.fdb";
        // The split is at the colon after the host, so the drive colon stays in the path.
        QTest::newRow("windows path on a server") << "nas:C:\\db\\m.fdb" << false << "nas:service_mgr"
                                                  << "C:\\db\\m.fdb";
        // Brackets keep the IPv6 colons apart from the separator before the path.
        QTest::newRow("ipv6") << "[::1]/3050:/m.fdb" << false << "[::1]/3050:service_mgr"
                              << "/m.fdb";
    }

    void databaseStrings()
    {
        QFETCH(QString, databaseString);
        QFETCH(bool, local);
        QFETCH(QString, serviceManager);
        QFETCH(QString, path);
        QCOMPARE(FbConnection::isLocalDatabaseString(databaseString), local);
        QString gotPath;
        // ServiceManagerFor returns the host part plus ":service_mgr" and writes the remaining
        // path through the pointer.
        QCOMPARE(ServiceManagerFor(databaseString, &gotPath), serviceManager);
        QCOMPARE(gotPath, path);
    }

    void backupAndRestore()
    {
        // 200 KiB of fixed-seed bytes, so the restored blob can be compared exactly.
        const QByteArray picture = randomBytes(200 * 1024);
        FbQuery insert(m_db);
        insert.setSql(QStringLiteral("insert into ITEMS (ID, NAME, PIC) values (1, 'Ωmega', :PIC)"));
        insert.setParam(QStringLiteral("PIC"), picture);
        insert.exec();
        // The row must be committed, or the backup, which reads through its own attachment, would
        // not include it.
        m_db.commitRetaining();

        const QString backup = path(QStringLiteral("access.bak"));
        QStringList backupLines;
        // The callback receives the backup's progress lines one by one. The checks expect more
        // than ten lines and at least one naming ITEMS.
        BackupDatabase(m_path, backup, m_db.userName(), m_db.password(),
                       [&](const QString &line) { backupLines.append(line); });
        QVERIFY(QFileInfo(backup).size() > 0);
        QVERIFY2(backupLines.size() > 10, qPrintable(backupLines.join('\n')));
        QVERIFY(backupLines.filter(QStringLiteral("ITEMS")).size() > 0);

        const QString restored = path(QStringLiteral("restored.fdb"));
        QStringList restoreLines;
        // false means no replace: the target file must not exist yet.
        RestoreDatabase(backup, restored, false, QStringLiteral("SYSDBA"), QStringLiteral("tavernoak"),
                        [&](const QString &line) { restoreLines.append(line); });
        QVERIFY(restoreLines.size() > 10);

        FbConnection check;
        check.setDatabaseName(restored);
        check.connect();
        check.startTransaction();
        QCOMPARE(FbQuery::scalar(check, QStringLiteral("select NAME from ITEMS where ID = 1")).toString(),
                 QStringLiteral("Ωmega"));
        QCOMPARE(FbQuery::scalar(check, QStringLiteral("select PIC from ITEMS where ID = 1")).toByteArray(), picture);
        // The restored database keeps the 4096 page size of the original.
        QCOMPARE(FbQuery::scalar(check, QStringLiteral("select MON$PAGE_SIZE from MON$DATABASE")).toInt(), 4096);
        check.disconnect();

        // Without replace an existing file is kept; with replace it is overwritten.
        QString message = engineMessage(
            [&] { RestoreDatabase(backup, restored, false, QStringLiteral("SYSDBA"), QStringLiteral("tavernoak")); });
        QVERIFY2(!message.isEmpty(), "restoring over an existing file without replace must fail");
        RestoreDatabase(backup, restored, true, QStringLiteral("SYSDBA"), QStringLiteral("tavernoak"));

        message = engineMessage([&] {
            // Backing up a missing database and restoring a missing backup must each throw.
            BackupDatabase(path(QStringLiteral("missing.fdb")), path(QStringLiteral("x.bak")), QStringLiteral("SYSDBA"),
                           QStringLiteral("tavernoak"));
        });
        QVERIFY2(!message.isEmpty(), "backing up a missing database must fail");
        message = engineMessage([&] {
            RestoreDatabase(path(QStringLiteral("missing.bak")), path(QStringLiteral("y.fdb")), true,
                            QStringLiteral("SYSDBA"), QStringLiteral("tavernoak"));
        });
        QVERIFY2(!message.isEmpty(), "restoring a missing backup must fail");
    }
};

RN_TEST_MAIN(TestFbAccess)
#include "tst_fbaccess.moc"
