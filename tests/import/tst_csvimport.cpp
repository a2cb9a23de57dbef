#include "TestSupport.h"

#include "database/FbConnection.h"
#include "database/FbQuery.h"
#include "import/CsvImport.h"
#include "import/CsvMapping.h"
#include "import/CsvReader.h"
#include "import/ImportRun.h"
#include "online/MovieDownloadLoop.h"

#include <QFile>
#include <QStringEncoder>

Q_DECLARE_METATYPE(CsvEncoding)
Q_DECLARE_METATYPE(CsvProblem)

namespace {

QString fixture(const QString &name)
{
    return qEnvironmentVariable("REELNEST_SOURCE_DIR") + QStringLiteral("/tests/import/data/csv/") + name;
}

// The rows every encoding and separator of the reading table must give back.
const QStringList kHeader{"Title", "Year", "Notes"};
const QList<QStringList> kRows{{"Amélie", "2001", "Say \"hi\", then\nleave; | or\ttab"}, {"Brazil", "1985", ""}};

// The rows written as a spreadsheet writes them: a field with the separator, a quote or a line
// break in double quotes, its quotes doubled.
QString csvText(QChar separator, const QString &lineEnd)
{
    QStringList lines;
    for (const QStringList &row : QList<QStringList>{kHeader} + kRows) {
        QStringList fields;
        for (QString field : row) {
            if (field.contains(separator) || field.contains(QLatin1Char('"')) || field.contains(QLatin1Char('\n')))
                field = QLatin1Char('"') + field.replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
            fields << field;
        }
        lines << fields.join(separator);
    }
    return lines.join(lineEnd) + lineEnd;
}

QByteArray encoded(const QString &text, CsvEncoding encoding)
{
    switch (encoding) {
    case CsvEncoding::Utf8:
        return text.toUtf8();
    case CsvEncoding::Utf8WithMark:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case CsvEncoding::Utf16LE:
        return QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom)(text);
    case CsvEncoding::Utf16BE:
        return QStringEncoder(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom)(text);
    case CsvEncoding::Latin1:
        return text.toLatin1();
    }
    return {};
}

QStringList fieldNames(const CsvMapping &mapping)
{
    QStringList names;
    for (const CsvField field : mapping.columns)
        names << CsvFieldName(field);
    return names;
}

CsvTable tableOf(const QString &path)
{
    const CsvReadResult read = ReadCsvFile(path);
    if (!read.ok())
        qFatal("%s", qPrintable(CsvProblemText(read)));
    return read.table;
}

QList<CsvEntry> entriesOf(const QString &path)
{
    const CsvTable table = tableOf(path);
    return CsvEntries(table, GuessCsvMapping(table.header));
}

} // namespace

// CSV and TSV files read, mapped and stored into a real collection, without going online.
class TestCsvImport : public CollectionTest
{
    Q_OBJECT

    int count(const QString &table) { return FbQuery::scalar(db(), "select count(*) from " + table).toInt(); }

private slots:
    void initTestCase() { QVERIFY(openCollection(QStringLiteral("csvimport"))); }

    void cleanupTestCase() { closeCollection(); }

    void init()
    {
        ClearSettings();
        for (const char *table : {"IMPORT_MOVIE", "GENRE", "MOVIE", "MEDIA_GFX", "MEDIA"})
            FbQuery::execute(db(), QStringLiteral("delete from ") + QLatin1String(table));
        db().commitRetaining();
    }

    void readsTheSameRowsWhateverTheEncodingAndSeparator_data()
    {
        QTest::addColumn<CsvEncoding>("encoding");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("lineEnd");
        QTest::newRow("UTF-8, comma, LF") << CsvEncoding::Utf8 << ","
                                          << "\n";
        QTest::newRow("UTF-8 with mark, semicolon, CRLF") << CsvEncoding::Utf8WithMark << ";"
                                                          << "\r\n";
        QTest::newRow("UTF-16 LE, tab, CRLF") << CsvEncoding::Utf16LE << "\t"
                                              << "\r\n";
        QTest::newRow("UTF-16 BE, pipe, LF") << CsvEncoding::Utf16BE << "|"
                                             << "\n";
        QTest::newRow("Latin-1, semicolon, CRLF") << CsvEncoding::Latin1 << ";"
                                                  << "\r\n";
        QTest::newRow("Latin-1, tab, lone CR") << CsvEncoding::Latin1 << "\t"
                                               << "\r";
    }

    void readsTheSameRowsWhateverTheEncodingAndSeparator()
    {
        QFETCH(CsvEncoding, encoding);
        QFETCH(QString, separator);
        QFETCH(QString, lineEnd);
        const CsvReadResult read = ReadCsvBytes(encoded(csvText(separator.at(0), lineEnd), encoding));
        QVERIFY2(read.ok(), qPrintable(CsvProblemText(read)));
        QCOMPARE(read.table.encoding, encoding);
        QCOMPARE(read.table.separator, separator.at(0));
        QCOMPARE(read.table.header, kHeader);
        QCOMPARE(read.table.rows, kRows);
        QVERIFY(read.table.ragged.isEmpty());
        // A quoted line break moves the next row's line on.
        QCOMPARE(read.table.rowLines, (QList<int>{2, 4}));
    }

    void brokenInputGivesAClearProblem_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<CsvProblem>("problem");
        QTest::addColumn<QString>("detail");
        QTest::newRow("empty") << QByteArray() << CsvProblem::Empty << "";
        QTest::newRow("blank lines only") << QByteArray("\r\n  \r\n,,\r\n") << CsvProblem::Empty << "";
        QTest::newRow("binary") << QByteArray("PK\x03\x04\x00\x00\x08", 7) << CsvProblem::Binary << "";
        QTest::newRow("quote never closed")
            << QByteArray("Title,Notes\nAlien,\"open\nstill open\n") << CsvProblem::OpenQuote << "line 2";
    }

    void brokenInputGivesAClearProblem()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(CsvProblem, problem);
        QFETCH(QString, detail);
        const CsvReadResult read = ReadCsvBytes(bytes);
        QCOMPARE(read.problem, problem);
        QCOMPARE(read.detail, detail);
        QVERIFY(CsvProblemText(read).contains(detail));
        QVERIFY(!CsvProblemText(read).isEmpty());
    }

    void aFileTooBigOrMissingIsRefused()
    {
        const QString path = TestHome() + QStringLiteral("/huge.csv");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Sparse: the size is what counts, nothing is read.
            QVERIFY(file.resize(kCsvMaxBytes + 1));
        }
        QCOMPARE(ReadCsvFile(path).problem, CsvProblem::TooBig);
        QFile::remove(path);
        const CsvReadResult missing = ReadCsvFile(path);
        QCOMPARE(missing.problem, CsvProblem::Unreadable);
        QVERIFY(missing.detail.startsWith(path));
    }

    void raggedRowsAreSetApartWithTheirLines()
    {
        const CsvReadResult read = ReadCsvFile(fixture(QStringLiteral("ragged.csv")));
        QVERIFY(read.ok());
        QCOMPARE(read.table.rows.size(), 2);
        QCOMPARE(read.table.ragged.size(), 2);
        QCOMPARE(read.table.ragged.at(0).line, 3);
        QCOMPARE(read.table.ragged.at(1).line, 5);
        QCOMPARE(CsvRaggedLines(read.table.ragged), QStringLiteral("3, 5"));
    }

    void headerLayoutsMapToFields_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("fields");
        QTest::addColumn<bool>("stars");
        QTest::newRow("ratings site's export")
            << "Const,Your Rating,Date Rated,Title,Original Title,URL,Title Type,IMDb Rating,Runtime (mins),Year,"
               "Genres,Num Votes,Release Date,Directors"
            << "imdb,own-rating,watched,title,original-title,ignore,ignore,rating,ignore,year,genres,ignore,ignore,"
               "ignore"
            << false;
        QTest::newRow("ratings site's export, older, no original title")
            << "Const,Your Rating,Date Rated,Title,URL,Title Type,IMDb Rating,Runtime (mins),Year,Genres,Num Votes,"
               "Release Date,Directors"
            << "imdb,own-rating,watched,title,ignore,ignore,rating,ignore,year,genres,ignore,ignore,ignore" << false;
        QTest::newRow("film diary's export") << "Date,Name,Year,Letterboxd URI,Rating"
                                             << "watched,title,year,ignore,own-rating" << true;
        QTest::newRow("English variants")
            << "Movie Title,Release Year,IMDb ID,My Rating,Date Watched,Shelf,Media Type,UPC,Comments,Genre,TMDb Id,"
               "Original Name"
            << "title,year,imdb,own-rating,watched,location,media-type,barcode,notes,genres,tmdb,original-title"
            << false;
        QTest::newRow("any letter case and punctuation") << "TITLE,year,imdb_rating,IMDB-URL,Location (room)"
                                                         << "title,year,rating,imdb,location" << false;
        QTest::newRow("unknown columns") << "Foo,Title,Popcorn Level,Director"
                                         << "ignore,title,ignore,ignore" << false;
        QTest::newRow("repeated columns") << "Title,Title,Genre,Genre,Notes,Note,Year,Year"
                                          << "title,ignore,genres,genres,notes,notes,year,ignore" << false;
    }

    void headerLayoutsMapToFields()
    {
        QFETCH(QString, header);
        QFETCH(QString, fields);
        QFETCH(bool, stars);
        const CsvMapping mapping = GuessCsvMapping(header.split(QLatin1Char(',')));
        QCOMPARE(fieldNames(mapping).join(QLatin1Char(',')), fields);
        QCOMPARE(mapping.ownRatingScale == RatingScale::FiveStars, stars);
    }

    void theMapOptionAndTheKeptMappingWin()
    {
        const QStringList header{"Name", "When", "Stars", "Where"};
        CsvMapping mapping = GuessCsvMapping(header);
        QCOMPARE(fieldNames(mapping), (QStringList{"title", "ignore", "own-rating", "ignore"}));
        QString error;
        QVERIFY(ApplyCsvMapOption(QStringLiteral("when=watched, 4=location,Stars=own-rating:stars"), header, &mapping,
                                  &error));
        QCOMPARE(fieldNames(mapping), (QStringList{"title", "watched", "own-rating", "location"}));
        QCOMPARE(mapping.ownRatingScale, RatingScale::FiveStars);
        // A field given to another column leaves the first.
        QVERIFY(ApplyCsvMapOption(QStringLiteral("Where=title"), header, &mapping, &error));
        QCOMPARE(fieldNames(mapping), (QStringList{"ignore", "watched", "own-rating", "title"}));
        QVERIFY(!ApplyCsvMapOption(QStringLiteral("Nowhere=title"), header, &mapping, &error));
        QVERIFY(error.contains(QStringLiteral("Nowhere")));
        QVERIFY(!ApplyCsvMapOption(QStringLiteral("Name=director"), header, &mapping, &error));
        QVERIFY(error.contains(QStringLiteral("director")));

        // Kept per header line, offered for the next file with that header (in any letter case).
        QVERIFY(!RememberedCsvMapping(header));
        RememberCsvMapping(header, mapping);
        CsvTable table;
        table.header = QStringList{"NAME", "when", "Stars", "Where"};
        QCOMPARE(OfferedCsvMapping(table), mapping);
        table.header << QStringLiteral("Extra");
        QVERIFY(!RememberedCsvMapping(table.header));
    }

    void fieldsAreReadAsTheCollectionKeepsThem()
    {
        QCOMPARE(CsvImdbNumber(QStringLiteral("tt0133093")), 133093);
        QCOMPARE(CsvImdbNumber(QStringLiteral("https://www.imdb.com/title/tt0211915/?ref_=x")), 211915);
        QCOMPARE(CsvImdbNumber(QStringLiteral("0078748")), 78748);
        QCOMPARE(CsvImdbNumber(QStringLiteral("not one")), 0);
        QCOMPARE(CsvTmdbId(QStringLiteral("603")), QStringLiteral("movie/603"));
        QCOMPARE(CsvTmdbId(QStringLiteral("https://www.themoviedb.org/tv/1399-game")), QStringLiteral("tv/1399"));
        QCOMPARE(CsvTmdbId(QStringLiteral("movie/603")), QStringLiteral("movie/603"));
        QCOMPARE(CsvTmdbId(QStringLiteral("n/a")), QString());
        QCOMPARE(CsvDate(QStringLiteral("2024-03-01")), QDate(2024, 3, 1));
        QCOMPARE(CsvDate(QStringLiteral("2024-03-01T20:15:00Z")), QDate(2024, 3, 1));
        QCOMPARE(CsvDate(QStringLiteral("01.03.2024")), QDate(2024, 3, 1));
        QVERIFY(!CsvDate(QStringLiteral("yesterday")).isValid());

        // Stars from 0.5 to 5 are doubled; 1 to 10 stay, rounded to whole numbers.
        const QList<CsvEntry> diary = entriesOf(fixture(QStringLiteral("film-diary.csv")));
        QCOMPARE(diary.size(), 3);
        QCOMPARE(diary.at(0).ownRating, std::optional<int>(9));
        QCOMPARE(diary.at(1).ownRating, std::optional<int>(10));
        QCOMPARE(diary.at(2).ownRating, std::optional<int>(7));
        QCOMPARE(diary.at(2).title, QStringLiteral("Crouching Tiger, Hidden Dragon"));
        QCOMPARE(diary.at(2).watchedDate, QDate(2024, 2, 11));

        // A file of the user's own with half stars and nothing above 5 is read as stars too.
        CsvTable table;
        table.header = QStringList{"Title", "Rating"};
        table.rows = {{"A", "3.5"}, {"B", "4"}};
        QCOMPARE(OwnRatingScaleOf(table, GuessCsvMapping(table.header)), RatingScale::FiveStars);
        table.rows << QStringList{"C", "7"};
        QCOMPARE(OwnRatingScaleOf(table, GuessCsvMapping(table.header)), RatingScale::OneToTen);
    }

    // Rows with a number become entries at once; every field read back where it belongs.
    void rowsWithNumbersAreStoredFieldByField()
    {
        const QList<CsvEntry> entries = entriesOf(fixture(QStringLiteral("own-list.csv")));
        QCOMPARE(entries.size(), 3);
        const CsvStoringResult stored = StoreCsvRowsWithIds(db(), entries, QStringLiteral("DVD"));
        QVERIFY2(stored.error.isEmpty(), qPrintable(stored.error));
        QCOMPARE(stored.movieIds.size(), 2);
        QCOMPARE(count(QStringLiteral("MOVIE")), 2);

        const QVariantMap matrix =
            SelectRow(db(), QStringLiteral("select V.TITLE, V.PRODUCTIONYEAR, V.IMDBID, V.USERRATING, V.WATCHED, "
                                           "V.LASTWATCHEDDATE, V.COMMENTS, M.LOCATION, M.UPC, T.NAME as MEDIATYPE "
                                           "from MOVIE V join MEDIA M on M.MEDIA_ID = V.MEDIA_ID "
                                           "join MEDIATYPE T on T.MEDIATYPE_ID = M.MEDIATYPE_ID where V.MOVIE_ID = ") +
                                QString::number(stored.movieIds.at(0)));
        QCOMPARE(matrix.value("TITLE").toString(), QStringLiteral("The Matrix"));
        QCOMPARE(matrix.value("PRODUCTIONYEAR").toString(), QStringLiteral("1999"));
        QCOMPARE(matrix.value("IMDBID").toInt(), 133093);
        QCOMPARE(matrix.value("USERRATING").toInt(), 9);
        QCOMPARE(matrix.value("WATCHED").toInt(), 1);
        QCOMPARE(matrix.value("LASTWATCHEDDATE").toDate(), QDate(2024, 3, 1));
        QCOMPARE(matrix.value("COMMENTS").toString(), QStringLiteral("Bought in \"mint\" state;\nsecond line"));
        QCOMPARE(matrix.value("LOCATION").toString(), QStringLiteral("Shelf A"));
        QCOMPARE(matrix.value("UPC").toString(), QStringLiteral("085391163509"));
        // The row's media type, made as the lookup list has it.
        QCOMPARE(matrix.value("MEDIATYPE").toString(), QStringLiteral("Blu-ray"));
        QCOMPARE(SelectColumn(db(), QStringLiteral("select L.NAME from GENRE G join GENRELIST L on L.GENRE_ID = "
                                                   "G.GENRE_ID where G.MOVIE_ID = %1 order by L.NAME")
                                        .arg(stored.movieIds.at(0))),
                 (QStringList{"Action", "Sci-Fi"}));

        const QVariantMap amelie = SelectRow(
            db(), QStringLiteral("select V.TITLE, V.IMDBID, V.WATCHED, V.LASTWATCHEDDATE, M.UPC from MOVIE V join "
                                 "MEDIA M on M.MEDIA_ID = V.MEDIA_ID where V.MOVIE_ID = ") +
                      QString::number(stored.movieIds.at(1)));
        QCOMPARE(amelie.value("TITLE").toString(), QStringLiteral("Amélie"));
        QCOMPARE(amelie.value("IMDBID").toInt(), 211915);
        // Seen, on no date the file gives.
        QCOMPARE(amelie.value("WATCHED").toInt(), 1);
        QVERIFY(amelie.value("LASTWATCHEDDATE").toDate() < QDate(1900, 1, 1));
    }

    void theRatingsSiteExportKeepsItsRatings()
    {
        const QList<CsvEntry> entries = entriesOf(fixture(QStringLiteral("ratings-site.csv")));
        const CsvStoringResult stored = StoreCsvRowsWithIds(db(), entries, QStringLiteral("DVD"));
        QVERIFY(stored.error.isEmpty());
        QCOMPARE(SelectColumn(db(), QStringLiteral(
                                        "select TITLE || '|' || ORIGTITLE || '|' || USERRATING || '|' || "
                                        "cast(IMDBRATING as numeric(3,1)) || '|' || cast(LASTWATCHEDDATE as date) from "
                                        "MOVIE order by MOVIE_ID")),
                 (QStringList{"The Matrix|The Matrix|9|8.7|2024-03-01", "Alien|Alien|8|8.5|2023-11-12",
                              "Spirited Away|Sen to Chihiro no kamikakushi|10|8.6|2022-06-30"}));
    }

    // The rows of a second import that are there already are found by number, by title and year,
    // and as repeats within the file; skipped, they add nothing.
    void rowsAlreadyThereAreFoundAndSkipped()
    {
        QVERIFY(
            StoreCsvRowsWithIds(db(), entriesOf(fixture(QStringLiteral("ratings-site.csv"))), "DVD").error.isEmpty());
        CsvTable table;
        table.header = QStringList{"Title", "Year", "IMDb"};
        table.rows = {{"THE MATRIX", "1999", ""},
                      {"Alien", "1979", "tt0078748"},
                      {"Aliens", "1986", ""},
                      {"Aliens", "1986", ""},
                      {"Spirited Away", "2002", ""}};
        const QList<CsvEntry> entries = CsvEntries(table, GuessCsvMapping(table.header));
        const QList<CsvExistingRow> existing = ExistingCsvRows(db(), entries);
        QCOMPARE(existing.size(), 3);
        QCOMPARE(existing.at(0).entry, 0);
        QVERIFY(existing.at(0).movieId > 0);
        QCOMPARE(existing.at(1).entry, 1);
        // The second "Aliens" repeats the first row, not an entry of the collection.
        QCOMPARE(existing.at(2).entry, 3);
        QVERIFY(existing.at(2).movieId < 0);
        const QList<CsvEntry> kept = WithoutRows(entries, existing);
        QCOMPARE(kept.size(), 2);
        QCOMPARE(kept.at(0).title, QStringLiteral("Aliens"));
        // Another year is another film.
        QCOMPARE(kept.at(1).title, QStringLiteral("Spirited Away"));
    }

    // A stop keeps the entries stored so far, whole; nothing of the next one is there.
    void aStopKeepsTheEntriesStoredSoFar()
    {
        const QList<CsvEntry> entries = entriesOf(fixture(QStringLiteral("ratings-site.csv")));
        const CsvStoringResult stored = StoreCsvRowsWithIds(
            db(), entries, QStringLiteral("DVD"), [](int position, int, const QString &) { return position < 2; });
        QVERIFY(stored.stopped);
        QCOMPARE(stored.movieIds.size(), 2);
        QCOMPARE(count(QStringLiteral("MOVIE")), 2);
        QCOMPARE(count(QStringLiteral("MEDIA")), 2);
        QCOMPARE(count(QStringLiteral("MEDIA_GFX")), 2);
    }

    // A row without a number goes through the association step; unmatched, its entry takes the
    // row's title again (without the year that narrowed the search) and the row's own data.
    void stagedRowsGetTheirOwnDataWhenStored()
    {
        const QList<CsvEntry> entries = entriesOf(fixture(QStringLiteral("own-list.csv")));
        const CsvStaging staged = StageCsvRowsWithoutIds(db(), entries);
        QVERIFY(staged.staging.error.isEmpty());
        QCOMPARE(staged.staged.size(), 1);
        QCOMPARE(SelectColumn(db(), QStringLiteral("select TITLE from IMPORT_MOVIE")),
                 QStringList{QStringLiteral("Heat (1995)")});
        StoringOptions options{QStringLiteral("DVD"), ImportDownload::None, CsvOwnDataWriter(staged)};
        DownloadProgressView view;
        const StoringResult stored = StoreStagedRows(db(), options, view);
        QVERIFY(stored.error.isEmpty());
        QCOMPARE(stored.stored.size(), 1);
        const QVariantMap heat = SelectRow(
            db(), QStringLiteral("select V.TITLE, V.ORIGTITLE, M.TITLE as MEDIUMTITLE, V.PRODUCTIONYEAR, V.USERRATING, "
                                 "V.COMMENTS, M.LOCATION, M.STATUS from MOVIE V join MEDIA M on M.MEDIA_ID = "
                                 "V.MEDIA_ID"));
        QCOMPARE(heat.value("TITLE").toString(), QStringLiteral("Heat"));
        QCOMPARE(heat.value("ORIGTITLE").toString(), QStringLiteral("Heat"));
        QCOMPARE(heat.value("MEDIUMTITLE").toString(), QStringLiteral("Heat"));
        QCOMPARE(heat.value("PRODUCTIONYEAR").toString(), QStringLiteral("1995"));
        QCOMPARE(heat.value("USERRATING").toInt(), 7);
        QCOMPARE(heat.value("COMMENTS").toString(), QStringLiteral("Unmatched row"));
        QCOMPARE(heat.value("LOCATION").toString(), QStringLiteral("Shelf C"));
        QCOMPARE(heat.value("STATUS").toString(), QStringLiteral("No Match"));
        QCOMPARE(SelectColumn(db(), QStringLiteral("select L.NAME from GENRE G join GENRELIST L on L.GENRE_ID = "
                                                   "G.GENRE_ID")),
                 QStringList{QStringLiteral("Crime")});
    }
};

RN_TEST_MAIN(TestCsvImport)
#include "tst_csvimport.moc"
