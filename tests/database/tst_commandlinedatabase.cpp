/*
 * Feeds argument lists and paths straight to CollectionFromCommandLine and IsMissingLocalDatabase,
 * with no database opened, and compares their results with expected strings.
 */
#include "TestSupport.h"

#include "database/CommandLineDatabase.h"

#include <QDir>

class TestCommandLineDatabase : public QObject
{
    Q_OBJECT

private slots:
    void collectionFromCommandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");
        const QString here = QDir::currentPath();
        // The first argument is the program's own name, so a list holding only that name yields an
        // empty string.
        QTest::newRow("none") << QStringList{QStringLiteral("reelnest")} << QString();
        QTest::newRow("absolute path") << QStringList{QStringLiteral("reelnest"), QStringLiteral("/m/Films.fdb")}
                                       << QStringLiteral("/m/Films.fdb");
        // A relative path is resolved against the current folder, which is read into here once
        // before the rows are built.
        QTest::newRow("relative path made absolute")
            << QStringList{QStringLiteral("reelnest"), QStringLiteral("sub/My Films.fdb")}
            << here + QStringLiteral("/sub/My Films.fdb");
        QTest::newRow("server string kept")
            << QStringList{QStringLiteral("reelnest"), QStringLiteral("nas/3051:/db/films.fdb")}
            << QStringLiteral("nas/3051:/db/films.fdb");
        // Arguments starting with a dash are passed over and only the first path left counts, so
        // b.fdb is ignored.
        QTest::newRow("options skipped") << QStringList{QStringLiteral("reelnest"), QStringLiteral("-style"),
                                                        QStringLiteral("--x"), QStringLiteral("/m/a.fdb"),
                                                        QStringLiteral("/m/b.fdb")}
                                         << QStringLiteral("/m/a.fdb");
    }

    void collectionFromCommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        QCOMPARE(CollectionFromCommandLine(arguments), expected);
    }

    void onlyAMissingLocalFileIsMissing()
    {
        const QString existing = TestHome() + QStringLiteral("/there.fdb");
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(!IsMissingLocalDatabase(existing));
        QVERIFY(IsMissingLocalDatabase(TestHome() + QStringLiteral("/gone.fdb")));
        // A string with a host before the colon is not reported missing, even though no such file
        // exists locally.
        QVERIFY(!IsMissingLocalDatabase(QStringLiteral("nas:/db/gone.fdb")));
    }
};

RN_TEST_MAIN(TestCommandLineDatabase)
#include "tst_commandlinedatabase.moc"
