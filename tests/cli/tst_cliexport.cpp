#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "ui/MobileExport.h"
#include "views/UserViews.h"
#include "views/ViewFields.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

// "reelnest-cli export": a collection written to files by the tool and read back.
class TestCliExport : public QObject
{
    Q_OBJECT

    QString database;
    QTemporaryDir dir;

    QString text(const QString &fileName)
    {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(LoadLanguageTexts(), TranslationLoad::Loaded);
        ForceDataFolders();
        database = TestDatabasePath(QStringLiteral("cliexport"));
        RecordingUserInterface ui;
        TDM1 dm;
        QVERIFY(dm.CreateRNZDB(database, false, true, false));
        FbConnection &db = dm.MainConnection;
        for (const char *sql : {
                 "insert into MEDIA (MEDIA_ID, TITLE, TITLESORT, LEND_ID) values (1, 'a', 'a', -1)",
                 "insert into MEDIA (MEDIA_ID, TITLE, TITLESORT, LEND_ID) values (2, 'b', 'b', -1)",
                 "insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, TITLESORT, USERRATING, PRODUCTIONYEAR) "
                 "values (1, 1, 1, 'Fish; \"Chips\" & <More>', 'Fish', 9, '2001')",
                 "insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, TITLESORT, USERRATING, PRODUCTIONYEAR) "
                 "values (2, 2, 1, 'Zebra', 'Zebra', 3, '1980')",
             })
            FbQuery::execute(db, QString::fromUtf8(sql));
        db.commitRetaining();
        UserViewRecord view;
        view.name = QStringLiteral("Rated Highly");
        view.filter.rows[0] = {QStringLiteral("USERRATING"), QStringLiteral(">"), QStringLiteral("5")};
        GridLayout layout = DefaultGridLayout(GridViewName(ViewKind::Movies, ViewType::List));
        for (GridColumn &column : layout.columns)
            column.visible = column.field == QLatin1String("TITLE") || column.field == QLatin1String("USERRATING");
        view.layout = GridLayoutToText(layout);
        QString error;
        QCOMPARE(InsertUserView(db, view, &error), UserViewSave::Saved);
        dm.MainConnection.disconnect();
    }

    void csvOfAllMovies()
    {
        const QString out = dir.filePath(QStringLiteral("all.csv"));
        const CliRun run =
            RunCli({QStringLiteral("export"), database, QStringLiteral("--format"), QStringLiteral("csv"), out});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QStringList lines = text(out).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines.at(1).contains(QStringLiteral("\"Fish; \"\"Chips\"\" & <More>\"")));
        QVERIFY(lines.at(2).contains(QStringLiteral("Zebra")));
    }

    void mobilePackageOfAUserView()
    {
        const QString out = dir.filePath(QStringLiteral("rated.zip"));
        const CliRun run =
            RunCli({QStringLiteral("export"), database, QStringLiteral("--format"), QStringLiteral("mobile"),
                    QStringLiteral("--view"), QStringLiteral("rated highly"), out});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QuaZip zip(out);
        QVERIFY(zip.open(QuaZip::mdUnzip));
        QVERIFY(zip.setCurrentFile(MobilePackageFolder() + QStringLiteral("/export.xml")));
        QuaZipFile file(&zip);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString catalogue = QString::fromUtf8(file.readAll());
        QVERIFY(catalogue.contains(QStringLiteral("      <Title>Fish, \"Chips\" and [More]</Title>")));
        QVERIFY(!catalogue.contains(QStringLiteral("Zebra")));
    }

    // A view's own columns, in its order.
    void csvOfAUserViewHasItsColumns()
    {
        const QString out = dir.filePath(QStringLiteral("rated.csv"));
        const CliRun run =
            RunCli({QStringLiteral("export"), database, QStringLiteral("--format"), QStringLiteral("csv"),
                    QStringLiteral("--view"), QStringLiteral("Rated Highly"), out});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QStringList lines = text(out).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0).count(QLatin1Char(';')), 1);
        QVERIFY(lines.at(1).endsWith(QStringLiteral(";9")));
    }

    void wrongArgumentsAndMissingViews_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("unknown format") << QStringList{"--format", "pdf", "out.pdf"} << 2;
        QTest::newRow("no format") << QStringList{"out.csv"} << 2;
        QTest::newRow("unknown view") << QStringList{"--format", "csv", "--view", "Nothing Here", "out.csv"} << 1;
    }

    void wrongArgumentsAndMissingViews()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        arguments.prepend(database);
        arguments.prepend(QStringLiteral("export"));
        arguments.last() = dir.filePath(arguments.last());
        const CliRun run = RunCli(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY(!run.err.isEmpty());
        QVERIFY(!QFile::exists(arguments.last()));
    }
};

RN_TEST_MAIN(TestCliExport)
#include "tst_cliexport.moc"
