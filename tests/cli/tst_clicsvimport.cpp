/*
 * Runs the tool's CSV import against collections the tool itself creates, then checks both what it
 * prints and what landed in the tables, read back with SQL through SelectColumnOf. Input files are
 * either written on the spot into the test home by write() or taken from the source tree's CSV
 * fixtures by fixture(). Each slot makes a database of its own name, so no slot sees another's
 * rows. initTestCase fails the whole case when PrepareTestCase does not succeed.
 */
#include "TestSupport.h"

#include "database/DM1_u.h"
#include "database/FbQuery.h"

#include <QFile>

// reelnest-cli import --csv: the mapping option, the rows already there, a refused file; every row
// carries a number or the import asks no site, so nothing goes online.
class TestCliCsvImport : public QObject
{
    Q_OBJECT

    static QString write(const QString &name, const QByteArray &bytes)
    {
        // The file goes straight into TestHome, where the tool's runs can read it by this full
        // path.
        const QString path = TestHome() + QLatin1Char('/') + name;
        // A failed write calls qFatal, which ends the whole test program at once rather than
        // failing only this slot.
        if (!WriteFileContent(path, bytes))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // Fixtures are read in place from the source tree, never copied into the test home.
    static QString fixture(const QString &name)
    {
        // REELNEST_SOURCE_DIR must name the source tree's root for these paths to exist.
        return qEnvironmentVariable("REELNEST_SOURCE_DIR") + QStringLiteral("/tests/import/data/csv/") + name;
    }

private slots:
    void initTestCase() { QVERIFY(PrepareTestCase()); }

    // Columns whose names say nothing are mapped by name and by number; the stars are doubled.
    void theMapOptionSaysWhatColumnsHold()
    {
        // The collection is made by the tool's own create command, so the import runs against
        // exactly what the tool builds.
        const QString database = CliCreatedDatabase(QStringLiteral("climap"));
        // The headers A to E say nothing about their columns. Stalker carries an IMDb id with its
        // "tt" prefix, a 4.5 rating and a date; Heat has a bare number, a rating of 3 and an empty
        // date.
        const QString csv = write(QStringLiteral("columns.tsv"), "A\tB\tC\tD\tE\n"
                                                                 "Stalker\ttt0079944\t4.5\t2024-01-07\tloft\n"
                                                                 "Heat\t113277\t3\t\tcellar\n");
        // Columns are named by header (lower-case "e" finds "E") and by number ("3" picks the
        // third column, C, so counting starts at 1); ":stars" marks the rating as stars.
        const CliRun run =
            RunCli({QStringLiteral("import"), database, QStringLiteral("--csv"), csv, QStringLiteral("--map"),
                    QStringLiteral("A=title,B=imdb,3=own-rating:stars,D=watched,e=location")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY(run.out.contains(QStringLiteral("column 3 \"C\": own-rating")));
        // Every row has an IMDb number, so no row needs a site to be looked up.
        QVERIFY(run.out.contains(QStringLiteral("stored 2 rows by their number")));
        // Traced: "tt0079944" is stored as 79944 and 4.5 stars as 9; Heat keeps 113277 and 3
        // becomes 6; its empty date reads back as '' through coalesce. Ordering by title puts Heat
        // first.
        QCOMPARE(SelectColumnOf(database,
                                QStringLiteral("select V.TITLE || '|' || V.IMDBID || '|' || V.USERRATING || '|' || "
                                               "coalesce(cast(V.LASTWATCHEDDATE as date), '') || '|' || M.LOCATION "
                                               "from MOVIE V join MEDIA M on M.MEDIA_ID = V.MEDIA_ID order by "
                                               "V.TITLE")),
                 (QStringList{"Heat|113277|6||cellar", "Stalker|79944|9|2024-01-07|loft"}));

        // A map naming a column that is not there is refused with status 1, and the count that
        // follows shows that this run stored nothing.
        const CliRun unknown = RunCli({QStringLiteral("import"), database, QStringLiteral("--csv"), csv,
                                       QStringLiteral("--map"), QStringLiteral("Z=title")});
        QCOMPARE(unknown.exitCode, 1);
        QVERIFY(unknown.err.contains(QStringLiteral("no column \"Z\"")));
        QCOMPARE(SelectColumnOf(database, QStringLiteral("select count(*) from MOVIE")), QStringList{"2"});
    }

    void theRowsAlreadyThereAreListedAndSkipped()
    {
        const QString database = CliCreatedDatabase(QStringLiteral("cliexisting"));
        // The same argument list is run twice; only the second adds --skip-existing.
        const QStringList import{QStringLiteral("import"), database, QStringLiteral("--csv"),
                                 fixture(QStringLiteral("ratings-site.csv"))};
        QCOMPARE(RunCli(import).exitCode, 0);
        // The second run reports each row it finds by its line and title, then the total it skips;
        // the count staying at 3 shows that no row was stored twice.
        const CliRun again = RunCli(import + QStringList{QStringLiteral("--skip-existing")});
        QVERIFY2(again.exitCode == 0, qPrintable(again.err));
        QVERIFY(again.out.contains(QStringLiteral("line 3 \"Alien\" is in the collection already")));
        QVERIFY(again.out.contains(QStringLiteral("skipping 3 rows already there")));
        QCOMPARE(SelectColumnOf(database, QStringLiteral("select count(*) from MOVIE")), QStringList{"3"});
    }

    void aFileWithRaggedRowsIsRefusedWithTheirLines()
    {
        const QString database = CliCreatedDatabase(QStringLiteral("cliragged"));
        // ragged.csv has rows whose column count differs from the rest; the error names their
        // lines, "3, 5".
        const CliRun run = RunCli(
            {QStringLiteral("import"), database, QStringLiteral("--csv"), fixture(QStringLiteral("ragged.csv"))});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("3, 5")), qPrintable(run.err));
        // Neither MOVIE nor IMPORT_MOVIE gets a row, so the whole file is refused before anything
        // is stored.
        QCOMPARE(SelectColumnOf(database, QStringLiteral("select count(*) from MOVIE")), QStringList{"0"});
        QCOMPARE(SelectColumnOf(database, QStringLiteral("select count(*) from IMPORT_MOVIE")), QStringList{"0"});
    }

    void theCsvOptionsBelongToCsv()
    {
        // --complete is given with --list instead of --csv; this test never creates the database
        // it names.
        const CliRun run =
            RunCli({QStringLiteral("import"), TestDatabasePath(QStringLiteral("none")), QStringLiteral("--list"),
                    QStringLiteral("titles.txt"), QStringLiteral("--complete")});
        QVERIFY(run.exitCode != 0);
        QVERIFY(run.err.contains(QStringLiteral("--complete belongs to --csv")));
    }
};

// The meta-object code for this Q_OBJECT class, which is declared in a .cpp file, comes in through
// the tst_clicsvimport.moc include that follows.
RN_TEST_MAIN(TestCliCsvImport)
#include "tst_clicsvimport.moc"
