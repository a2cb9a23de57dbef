// Measures the import of a CSV file whose rows all carry an IMDb number (a ratings site's export)
// into an empty collection: reading and mapping the file, finding the rows already there, and
// storing each row as an entry of its own, without going online. Aim: 10,000 rows in < 10 s.
//
//   bench-import-csv                  10,000 rows
//   bench-import-csv --rows N         another number

#include "SyntheticCollection.h"

#include "core/GlobalFunctions.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "import/CsvImport.h"
#include "import/CsvMapping.h"
#include "import/CsvReader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>

namespace {

double seconds(const QElapsedTimer &timer)
{
    return timer.elapsed() / 1000.0;
}

// A ratings site's export of count rated titles, each with its number, ratings, date and genres.
QByteArray ratingsExport(int count)
{
    QByteArray text = "Const,Your Rating,Date Rated,Title,Original Title,URL,Title Type,IMDb Rating,Runtime (mins),"
                      "Year,Genres,Num Votes,Release Date,Directors\r\n";
    static const char *const genres[] = {"\"Drama, Romance\"", "Comedy", "\"Action, Sci-Fi, Thriller\"", "Horror"};
    for (int i = 1; i <= count; ++i) {
        const QByteArray number = QByteArray::number(1000000 + i);
        text += "tt" + number + ',' + QByteArray::number(1 + i % 10) + ",2024-01-" + QByteArray::number(10 + i % 18) +
                ",A Film Called " + QByteArray::number(i) + ",A Film Called " + QByteArray::number(i) +
                ",https://www.imdb.com/title/tt" + number + "/,movie,7.1,101," + QByteArray::number(1950 + i % 70) +
                ',' + genres[i % 4] + ",1234,2001-01-01,Some Director\r\n";
    }
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    const QString work = PrepareBenchmarkEnvironment();
    QGuiApplication app(argc, argv);
    const QString rowsText = CommandLineValue(app.arguments(), QStringLiteral("--rows"));
    const int count = rowsText.isEmpty() ? 10000 : rowsText.toInt();
    LoadLanguageTexts();
    ForceDataFolders();

    TDM1 dm;
    if (!dm.CreateRNZDB(work + QStringLiteral("/import-csv.fdb"), false, true, false)) {
        std::fprintf(stderr, "The collection could not be made.\n");
        return 1;
    }
    FbConnection &db = dm.MainConnection;
    const QString path = work + QStringLiteral("/ratings.csv");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(ratingsExport(count)) < 0) {
            std::fprintf(stderr, "The file could not be written.\n");
            return 1;
        }
    }

    QElapsedTimer total;
    total.start();
    QElapsedTimer timer;
    timer.start();
    const CsvReadResult read = ReadCsvFile(path);
    if (!read.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(CsvProblemText(read)));
        return 1;
    }
    const QList<CsvEntry> entries = CsvEntries(read.table, OfferedCsvMapping(read.table));
    std::printf("read and mapped %lld rows: %.2f s\n", qint64(entries.size()), seconds(timer));

    timer.restart();
    const QList<CsvExistingRow> existing = ExistingCsvRows(db, entries);
    std::printf("rows already there: %lld, %.2f s\n", qint64(existing.size()), seconds(timer));

    timer.restart();
    QElapsedTimer tenth;
    tenth.start();
    const CsvStoringResult stored =
        StoreCsvRowsWithIds(db, entries, QStringLiteral("DVD"), [&tenth, count](int position, int, const QString &) {
            if (count >= 10 && position > 0 && position % (count / 10) == 0) {
                std::printf("  stored %7d: %6.2f s for the last tenth\n", position, seconds(tenth));
                std::fflush(stdout);
                tenth.restart();
            }
            return true;
        });
    if (!stored.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(stored.error));
        return 1;
    }
    std::printf("stored %lld entries: %.2f s\n", qint64(stored.movieIds.size()), seconds(timer));
    const int movies = FbQuery::scalar(db, QStringLiteral("select count(*) from MOVIE")).toInt();
    std::printf("total for %d rows: %.2f s (aim: 10,000 rows in < 10 s); %d movies in the collection\n", count,
                seconds(total), movies);
    return movies == count ? 0 : 1;
}
