/*
 * Builds one collection in initTestCase through TDM1: two movies whose values test quoting,
 * punctuation, tabs and line breaks, a missing rating and the 1899-12-30 date, plus two user
 * views. The slots then run the tool's export and list commands against that collection and read
 * the results back as text, JSON or a zip. Only initTestCase writes to the collection, so the
 * slots can run in any order. Output files go into the member dir, and each expected value is
 * traced from the rows inserted here.
 */
#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "ui/MobileExport.h"
#include "views/UserViews.h"
#include "views/ViewFields.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

// "reelnest-cli export": a collection written to files by the tool and read back.
class TestCliExport : public QObject
{
    Q_OBJECT

    QString database;
    // QTemporaryDir removes its folder, and every export written into it, when the test object is
    // destroyed.
    QTemporaryDir dir;
    // These are the columns of the "Typed" view and, once sorted, the exact key set the JSON
    // records must have. They cover text, an integer and a decimal rating, a year held as text, a
    // date, a timestamp, a date as text and a boolean.
    const QStringList typedFields{"TITLE",       "USERRATING",      "IMDBRATING",           "PRODUCTIONYEAR",
                                  "RELEASEDATE", "LASTWATCHEDDATE", "LASTWATCHEDDATE_TEXT", "WATCHED_ALERT"};

    // The lines of a run's standard output.
    static QStringList lines(const CliRun &run) { return run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

    // Reads the whole file as UTF-8. A file that cannot be opened gives an empty string, so a
    // missing export fails the comparisons that follow instead of stopping the run.
    QString text(const QString &fileName)
    {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private slots:
    // The collection is made in this process rather than by the tool, and its rows go in by plain
    // SQL, so every stored value is known exactly.
    void initTestCase()
    {
        QVERIFY(PrepareTestCase());
        database = TestDatabasePath(QStringLiteral("cliexport"));
        RecordingUserInterface ui;
        TDM1 dm;
        QVERIFY(dm.CreateRNZDB(database, false, true, false));
        FbConnection &db = dm.MainConnection;
        // Fish has ";", quotes, "&" and angle brackets, WATCHED 1, a 7.5 IMDb rating and a full
        // timestamp. Zebra has WATCHED 0, no IMDb rating and no watch date, a release date of
        // 1899-12-30, and a plot with a tab and a line feed made with ascii_char(9) and
        // ascii_char(10).
        for (const char *sql : {
                 "insert into MEDIA (MEDIA_ID, TITLE, TITLESORT, LEND_ID) values (1, 'a', 'a', -1)",
                 "insert into MEDIA (MEDIA_ID, TITLE, TITLESORT, LEND_ID) values (2, 'b', 'b', -1)",
                 "insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, TITLESORT, USERRATING, PRODUCTIONYEAR, "
                 "IMDBRATING, WATCHED, RELEASEDATE, LASTWATCHEDDATE, PLOTOUTLINE) "
                 "values (1, 1, 1, 'Fish; \"Chips\" & <More>', 'Fish', 9, '2001', 7.5, 1, '2001-05-04', "
                 "'2024-01-17 20:15:00', 'Fried')",
                 "insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, TITLESORT, USERRATING, PRODUCTIONYEAR, "
                 "WATCHED, RELEASEDATE, PLOTOUTLINE) "
                 "values (2, 2, 1, 'Zebra', 'Zebra', 3, '1980', 0, '1899-12-30', 'Stripes' || ascii_char(9) || "
                 "'and' || ascii_char(10) || 'lines')",
             })
            FbQuery::execute(db, QString::fromUtf8(sql));
        // Commits the rows while keeping the transaction open for the InsertUserView calls below.
        db.commitRetaining();
        UserViewRecord view;
        view.name = QStringLiteral("Rated Highly");
        // USERRATING > 5 keeps Fish (9) and drops Zebra (3), which is what the view tests expect.
        view.filter.rows[0] = {QStringLiteral("USERRATING"), QStringLiteral(">"), QStringLiteral("5")};
        // Starting from the default list layout keeps the columns in that layout's order, with
        // TITLE before USERRATING; the expected "Fish...\t9" and the CSV line ending ";9" rely on
        // that order.
        GridLayout layout = DefaultGridLayout(GridViewName(ViewKind::Movies, ViewType::List));
        for (GridColumn &column : layout.columns)
            column.visible = column.field == QLatin1String("TITLE") || column.field == QLatin1String("USERRATING");
        view.layout = GridLayoutToText(layout);
        QString error;
        QCOMPARE(InsertUserView(db, view, &error), UserViewSave::Saved);
        // The columns of every kind of value a script reads.
        UserViewRecord typed;
        typed.name = QStringLiteral("Typed");
        // The same layout is reused, and every column's visibility is set again, so the first
        // view's choice does not carry over.
        for (GridColumn &column : layout.columns)
            column.visible = typedFields.contains(column.field);
        typed.layout = GridLayoutToText(layout);
        QCOMPARE(InsertUserView(db, typed, &error), UserViewSave::Saved);
        // The connection is closed before the slots start the tool in processes of its own.
        dm.MainConnection.disconnect();
    }

    void csvOfAllMovies()
    {
        const QString out = dir.filePath(QStringLiteral("all.csv"));
        // No --view, so every movie is exported.
        const CliRun run =
            RunCli({QStringLiteral("export"), database, QStringLiteral("--format"), QStringLiteral("csv"), out});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // Rows end in CRLF; three lines are the header and the two movies.
        const QStringList lines = text(out).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        // The title holds ";" and quotes, so it is enclosed in quotes and each inner quote is
        // doubled.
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
        // In the package's catalogue the title reads with ";" made ",", "&" made "and" and the
        // angle brackets made square ones.
        QVERIFY(catalogue.contains(QStringLiteral("      <Title>Fish, \"Chips\" and [More]</Title>")));
        // Zebra is missing because the view's USERRATING > 5 filter leaves it out.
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
        // The header and Fish alone; one ";" in the header means exactly two columns, and the last
        // value, 9, is Fish's USERRATING.
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0).count(QLatin1Char(';')), 1);
        QVERIFY(lines.at(1).endsWith(QStringLiteral(";9")));
    }

    // "-" is standard output: the same bytes as the file, and nothing else.
    void exportToStandardOutput_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("csv") << "csv";
        // xlsx is checked in its own way in exportToStandardOutput, not byte for byte.
        QTest::newRow("xlsx") << "xlsx";
        QTest::newRow("jsonl") << "jsonl";
    }

    void exportToStandardOutput()
    {
        QFETCH(QString, format);
        const QString file = dir.filePath(QStringLiteral("to-file.") + format);
        // The same export is written to a file first, so the bytes sent to standard output have
        // something to be compared with.
        const CliRun toFile = RunCli({"export", database, file, "--format", format});
        QVERIFY2(toFile.exitCode == 0, qPrintable(toFile.err));
        QProcess process;
        // This run has no working directory set, so it shares the test's own, which is where the
        // check below looks for a file named "-".
        process.start(GetProgramFolder() + QStringLiteral("/reelnest-cli"),
                      {"export", database, "-", "--format", format});
        QVERIFY(process.waitForFinished(120000));
        QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
        const QByteArray written = process.readAllStandardOutput();
        // For xlsx, only the zip signature "PK" and a size over 1000 bytes are checked; csv and
        // jsonl must equal the file exactly.
        if (format == QLatin1String("xlsx"))
            QVERIFY(written.startsWith("PK") && written.size() > 1000);
        else
            QCOMPARE(written, FileContent(file));
        // "-" must not have been taken as a file name.
        QVERIFY(!QFile::exists(QStringLiteral("-")));
    }

    // JSON holds values of their columns' types, not the grid's texts: numbers, booleans, ISO dates,
    // null for NULL and the zero date, and a text column's digits stay a text.
    void jsonHasTypedValues()
    {
        const QString out = dir.filePath(QStringLiteral("typed.json"));
        const CliRun run = RunCli({"export", database, out, "--format", "json", "--view", "Typed"});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(FileContent(out), &parseError);
        QVERIFY2(parseError.error == QJsonParseError::NoError, qPrintable(parseError.errorString()));
        // Records come in the order Fish, then Zebra; the comparisons below index them that way.
        const QJsonArray records = document.array();
        QCOMPARE(records.size(), 2);
        const QJsonObject fish = records.at(0).toObject();
        const QJsonObject zebra = records.at(1).toObject();
        QStringList fields = typedFields;
        // QJsonObject::keys returns its keys in sorted order, so the expected list is sorted
        // before comparing.
        fields.sort();
        QCOMPARE(fish.keys(), fields);
        QCOMPARE(fish.value("TITLE"), QJsonValue("Fish; \"Chips\" & <More>"));
        // Traced: USERRATING 9 stays an integer and IMDBRATING 7.5 a decimal, while PRODUCTIONYEAR
        // '2001' stays a text.
        QCOMPARE(fish.value("USERRATING"), QJsonValue(9));
        QCOMPARE(fish.value("IMDBRATING"), QJsonValue(7.5));
        QCOMPARE(fish.value("PRODUCTIONYEAR"), QJsonValue("2001"));
        // A date column gets a midnight time ("T00:00:00"), and the timestamp keeps 20:15:00; the
        // _TEXT column holds the date alone.
        QCOMPARE(fish.value("RELEASEDATE"), QJsonValue("2001-05-04T00:00:00"));
        QCOMPARE(fish.value("LASTWATCHEDDATE"), QJsonValue("2024-01-17T20:15:00"));
        QCOMPARE(fish.value("LASTWATCHEDDATE_TEXT"), QJsonValue("2024-01-17"));
        // WATCHED_ALERT follows WATCHED: 1 for Fish gives true, 0 for Zebra gives false.
        QCOMPARE(fish.value("WATCHED_ALERT"), QJsonValue(true));
        QCOMPARE(zebra.value("WATCHED_ALERT"), QJsonValue(false));
        // Zebra never got an IMDb rating or a watch date, and its release date is 1899-12-30; all
        // three come out as null.
        QCOMPARE(zebra.value("IMDBRATING"), QJsonValue(QJsonValue::Null));
        QCOMPARE(zebra.value("RELEASEDATE"), QJsonValue(QJsonValue::Null));
        QCOMPARE(zebra.value("LASTWATCHEDDATE_TEXT"), QJsonValue(QJsonValue::Null));

        // jsonl: the same records, one object a line.
        const CliRun lines = RunCli({"export", database, "-", "--format", "jsonl", "--view", "Typed"});
        QVERIFY2(lines.exitCode == 0, qPrintable(lines.err));
        // "this->" is needed because the local CliRun called lines hides the static helper of the
        // same name.
        const QStringList objects = this->lines(lines);
        QCOMPARE(objects.size(), 2);
        for (int i = 0; i < 2; ++i)
            QCOMPARE(QJsonDocument::fromJson(objects.at(i).toUtf8()).object(), records.at(i).toObject());
    }

    // One record a line for grep and cut: the fields asked for in their order, tabs and line
    // breaks inside a value made blanks; a view, a search and both together narrow the records.
    void listPrintsOneRecordALine_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("fields in their order")
            << QStringList{"--fields", "userrating,title,plotoutline"}
            << QStringList{"9\tFish; \"Chips\" & <More>\tFried", "3\tZebra\tStripes and lines"};
        QTest::newRow("a view") << QStringList{"--view", "rated highly", "--fields", "TITLE"}
                                << QStringList{"Fish; \"Chips\" & <More>"};
        // The search "zEB" finds Zebra regardless of case, and a boolean field prints as false.
        QTest::newRow("a search") << QStringList{"--search", "zEB", "--fields", "TITLE,WATCHED_ALERT"}
                                  << QStringList{"Zebra\tfalse"};
        QTest::newRow("a search within a view")
            << QStringList{"--view", "Rated Highly", "--search", "zeb", "--fields", "TITLE"} << QStringList{};
        QTest::newRow("a search that is SQL")
            << QStringList{"--search", "' or 1=1 --", "--fields", "TITLE"} << QStringList{};
        QTest::newRow("the view's columns")
            << QStringList{"--view", "Rated Highly"} << QStringList{"Fish; \"Chips\" & <More>\t9"};
    }

    void listPrintsOneRecordALine()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, expected);
        const CliRun run = RunCli(QStringList{"list", database} + options);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // lines() drops empty lines, so a run that prints nothing equals an empty expected list.
        QCOMPARE(lines(run), expected);
        QVERIFY(run.err.isEmpty());
    }

    void listAsJson()
    {
        // --json prints one object a line holding only the fields asked for.
        const CliRun run = RunCli({"list", database, "--json", "--fields", "TITLE,IMDBRATING"});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QStringList objects = lines(run);
        QCOMPARE(objects.size(), 2);
        QCOMPARE(QJsonDocument::fromJson(objects.at(0).toUtf8()).object(),
                 QJsonObject({{"TITLE", "Fish; \"Chips\" & <More>"}, {"IMDBRATING", 7.5}}));
        // Zebra's missing IMDb rating is a JSON null, not an absent key; QJsonObject equality does
        // not depend on key order.
        QCOMPARE(QJsonDocument::fromJson(objects.at(1).toUtf8()).object(),
                 QJsonObject({{"TITLE", "Zebra"}, {"IMDBRATING", QJsonValue::Null}}));
    }

    // A name that is not there is refused with the names that are.
    void listRefusesUnknownNamesWithThoseThereAre_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("named");
        QTest::newRow("view") << QStringList{"--view", "Nothing Here"}
                              << QStringList{"\"Nothing Here\"", "\"Rated Highly\"", "\"Typed\""};
        QTest::newRow("field") << QStringList{"--fields", "TITLE,COLOUR"}
                               << QStringList{"\"COLOUR\"", "TITLE", "USERRATING"};
        // A picture column is refused like a name that does not exist, and the error still lists
        // fields that can be used.
        QTest::newRow("picture field") << QStringList{"--fields", "ICON_BLOB"} << QStringList{"\"ICON_BLOB\"", "TITLE"};
    }

    void listRefusesUnknownNamesWithThoseThereAre()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, named);
        const CliRun run = RunCli(QStringList{"list", database} + options);
        // Status 1, nothing on standard output and exactly one line on standard error.
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.out.isEmpty());
        QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
        for (const QString &name : named)
            QVERIFY2(run.err.contains(name), qPrintable(run.err));
    }

    void wrongArgumentsAndMissingViews_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        // Argument errors (a format that does not exist, or none given) end with status 2; a view
        // that is not there ends with 1.
        QTest::newRow("unknown format") << QStringList{"--format", "pdf", "out.pdf"} << 2;
        // The ".csv" ending alone does not choose a format.
        QTest::newRow("no format") << QStringList{"out.csv"} << 2;
        QTest::newRow("unknown view") << QStringList{"--format", "csv", "--view", "Nothing Here", "out.csv"} << 1;
        QTest::newRow("unknown view, json")
            << QStringList{"--format", "json", "--view", "Nothing Here", "out.json"} << 1;
    }

    void wrongArgumentsAndMissingViews()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        // Builds "export DATABASE ... OUT": the output file is always the last argument and is
        // moved into dir.
        arguments.prepend(database);
        arguments.prepend(QStringLiteral("export"));
        arguments.last() = dir.filePath(arguments.last());
        const CliRun run = RunCli(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY(!run.err.isEmpty());
        // Whatever the cause, a refused export leaves no output file behind.
        QVERIFY(!QFile::exists(arguments.last()));
    }
};

RN_TEST_MAIN(TestCliExport)
#include "tst_cliexport.moc"
