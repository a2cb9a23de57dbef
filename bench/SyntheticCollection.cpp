/*
 * Builds or reopens cached synthetic collections of a given size and measures statements against
 * the engine's own command-line tools. build fills a new file from a fixed random seed with forced
 * writes off, then rebuilds the text index. OpenSyntheticCollection reuses a file only when its
 * marker file exists beside it, and openSyntheticVariant copies that file and runs statements on
 * the copy. The rest sets up the benchmark process, reads command-line values, and prints each
 * figure next to isql-fb's warm timing of the same statement.
 */
#include "SyntheticCollection.h"

#include "database/DM1_u.h"
#include "database/DbUpgrade.h"
#include "database/FbQuery.h"
#include "database/Schema.h"
#include "database/TextIndex.h"
#include "views/BrowseQuery.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// The 32 words from which titles, names, studios, taglines, outlines and plots are drawn.
const char *const kWords[] = {"Night", "River",  "Shadow", "Empire", "Silent", "Golden", "Last",   "Winter",
                              "Storm", "Broken", "Hidden", "Iron",   "Lost",   "Wild",   "Dark",   "Secret",
                              "City",  "Road",   "Dream",  "Fire",   "Glass",  "Ocean",  "Stone",  "Summer",
                              "Ghost", "Island", "Crown",  "Mirror", "Echo",   "Signal", "Harbor", "Forest"};
// Derived from the array, so adding or removing a word needs no other change.
constexpr int kWordCount = int(sizeof(kWords) / sizeof(kWords[0]));

// Draws count words uniformly, repeats allowed, and joins them with single spaces. For example,
// count 2 might give "Iron Echo", and count 0 gives an empty string.
QString words(QRandomGenerator &random, int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QString::fromLatin1(kWords[random.bounded(kWordCount)]);
    return list.join(QLatin1Char(' '));
}

// One small cover: a gradient with a frame, about the size a real 200 x 287 thumbnail has.
QByteArray coverJpeg()
{
    // The image is made once per build, and its bytes are written into every medium's
    // FRONTCOVER_BLOB.
    QImage image(200, 287, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 200, 287);
    gradient.setColorAt(0, QColor(40, 60, 120));
    gradient.setColorAt(1, QColor(200, 120, 40));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(QPen(Qt::white, 4));
    painter.drawRect(10, 10, 180, 267);
    painter.drawText(QRect(10, 120, 180, 40), Qt::AlignCenter, QStringLiteral("COVER"));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // JPEG at quality 80. The byte array fills through the buffer, so the returned bytes are the
    // whole file.
    image.save(&buffer, "JPEG", 80);
    return bytes;
}

// Forced writes make the engine wait for the disk on every page it writes back: while the file is
// filled they are off (a failed build is thrown away anyway), and then on again as the program
// creates collections.
bool setForcedWrites(const QString &path, bool on, QString *error)
{
    // gfix is run as a separate process on the file's path, so it works on the file, not through
    // the program's connection.
    QProcess gfix;
    gfix.start(QStringLiteral("gfix"), {QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-password"),
                                        QStringLiteral("tavernoak"), QStringLiteral("-write"),
                                        on ? QStringLiteral("sync") : QStringLiteral("async"), path});
    // Waits with no timeout. Success needs both a normal exit and exit code 0, and otherwise
    // gfix's standard error becomes the message.
    gfix.waitForFinished(-1);
    if (gfix.exitStatus() == QProcess::NormalExit && gfix.exitCode() == 0)
        return true;
    *error = QStringLiteral("gfix: ") + QString::fromLocal8Bit(gfix.readAllStandardError());
    return false;
}

// Lets go of the file while gfix changes its forced writes, then attaches again.
bool reattachWithForcedWrites(TDM1 &dm, bool on, QString *error)
{
    // The path is read before disconnecting so the same file can be reattached.
    const QString path = dm.MainConnection.databaseName();
    dm.MainConnection.disconnect();
    // Short-circuits: when gfix fails, the connection stays closed and *error holds gfix's text.
    return setForcedWrites(path, on, error) && dm.ConnectMainDatabase(error);
}

// A commit now and then keeps the engine's undo log of one transaction from growing with the size.
constexpr int kRowsPerCommit = 5000;

// The numbers written follow only from the seed 4711 and movieCount. So two builds of the same
// size give the same rows and the same figures to compare.
bool build(TDM1 &dm, int movieCount, const QString &path, QString *error)
{
    // Any earlier file at this path is deleted first, for example one left half-built without its
    // marker.
    QFile::remove(path);
    if (!dm.CreateRNZDB(path, false, true, false)) {
        *error = QStringLiteral("could not create ") + path;
        return false;
    }
    // The rest of the build runs with forced writes off.
    if (!reattachWithForcedWrites(dm, false, error))
        return false;
    FbConnection &db = dm.MainConnection;
    // A fixed seed, so every build of a size draws the same sequence.
    QRandomGenerator random(4711);
    const QByteArray cover = coverJpeg();
    // Each movie credits 7 consecutive persons from a random start, so persons are shared between
    // movies. For example, 50,000 movies give 100,000 persons.
    const int personCount = movieCount * 2;
    // Written as LENDDATE of movies not lent and as LASTWATCHED of even-numbered movies.
    const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
    QElapsedTimer timer;
    timer.start();
    try {
        // The text index is built once at the end, by sorting, rather than row by row by the triggers.
        SetTextIndexTriggersActive(db, false);
        // Commits the trigger change before any row is inserted.
        db.commitRetaining();
        FbQuery borrower(db);
        borrower.setSql(QStringLiteral("insert into LENDLIST (LEND_ID, NAME, PHONE) values (:ID, :NAME, :PHONE)"));
        // Ten borrowers with ids 0 to 9. The phone number is padded to two digits, so borrower 3
        // gets "555-0103".
        for (int i = 0; i < 10; ++i) {
            borrower.setParam(QStringLiteral("ID"), i);
            borrower.setParam(QStringLiteral("NAME"), QStringLiteral("Borrower %1").arg(i));
            borrower.setParam(QStringLiteral("PHONE"), QStringLiteral("555-01%1").arg(i, 2, 10, QLatin1Char('0')));
            borrower.exec();
        }

        FbQuery person(db);
        // Persons get ids 1 to personCount. A name is two words plus the id, which keeps names
        // distinct.
        person.setSql(QStringLiteral("insert into PERSON (PERSON_ID, NAME, BIRTHYEAR, IMDBID) "
                                     "values (:ID, :NAME, :BIRTHYEAR, :IMDBID)"));
        // Each statement is prepared once and then run once per row with new parameters.
        for (int i = 1; i <= personCount; ++i) {
            person.setParam(QStringLiteral("ID"), i);
            person.setParam(QStringLiteral("NAME"), words(random, 2) + QStringLiteral(" %1").arg(i));
            person.setParam(QStringLiteral("BIRTHYEAR"), QString::number(1930 + random.bounded(70)));
            person.setParam(QStringLiteral("IMDBID"), 1000000 + i);
            person.exec();
        }

        FbQuery media(db);
        media.setSql(QStringLiteral(
            "insert into MEDIA (MEDIA_ID, TITLE, TITLESORT, MEDIATIME, LENDDATE, EDITION, SEQNUMBER, MEDIATYPE_ID, "
            "REGIONCODE, LOCATION, STATUS, BUYPRICE, BUYDATE, LEND_ID, DATE_ADDED, DATE_MODIFIED, FRONTCOVER_BLOB) "
            "values (:ID, :TITLE, :TITLESORT, :MEDIATIME, :LENDDATE, :EDITION, :SEQNUMBER, :MEDIATYPE_ID, 2, "
            ":LOCATION, 'Owned', :BUYPRICE, :BUYDATE, :LEND_ID, :ADDED, :ADDED, :COVER)"));
        FbQuery movie(db);
        movie.setSql(QStringLiteral(
            "insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, TITLESORT, STUDIO, RELEASEDATE, THEATERDATE, "
            "MOVIETIME, TAGLINE, USERRATING, IMDBID, ORIGTITLE, ORIGTITLESORT, CLIPPATH, PLOTOUTLINE, PLOT, "
            "CERTIFICATION_ID, COUNTRY_ID, DISCNO, WATCHED, LASTWATCHEDDATE, PRODUCTIONYEAR, IMDBRATING, "
            "THREED_ENABLED, FOURK_ENABLED) values (:ID, :ID, 1, :TITLE, :TITLESORT, :STUDIO, :RELEASEDATE, "
            ":THEATERDATE, :MOVIETIME, :TAGLINE, :USERRATING, :IMDBID, :TITLE, :TITLESORT, :CLIPPATH, :OUTLINE, "
            ":PLOT, :CERT, :COUNTRY, 1, :WATCHED, :LASTWATCHED, :YEAR, :IMDBRATING, :THREED, :FOURK)"));
        FbQuery castcrew(db);
        castcrew.setSql(QStringLiteral("insert into CASTCREW (MOVIE_ID, PERSON_ID, ROLE_ID, LISTINDEX, CHARACTERNAME) "
                                       "values (:MOVIE, :PERSON, :ROLE, :LISTINDEX, :CHARACTER)"));
        FbQuery genre(db);
        genre.setSql(QStringLiteral("insert into GENRE (MOVIE_ID, GENRE_ID) values (:MOVIE, :GENRE)"));

        for (int i = 1; i <= movieCount; ++i) {
            // One to three words plus the movie number, for example "Iron Echo 17". The number
            // keeps every title distinct.
            const QString title = words(random, 1 + random.bounded(3)) + QStringLiteral(" %1").arg(i);
            // A release date within 26,000 days of 1 January 1950. The buy date, lend date and
            // theater date are derived from it.
            const QDate released = QDate(1950, 1, 1).addDays(random.bounded(26000));
            // Every 40th movie is lent, and only those get a borrower id and a lend date. All
            // others get -1 and the zero date.
            const bool lent = i % 40 == 0;
            media.setParam(QStringLiteral("ID"), i);
            media.setParam(QStringLiteral("TITLE"), title);
            media.setParam(QStringLiteral("TITLESORT"), title);
            media.setParam(QStringLiteral("MEDIATIME"), 80 + random.bounded(100));
            media.setParam(QStringLiteral("LENDDATE"), lent ? QDateTime(released.addYears(20), QTime(0, 0)) : zero);
            media.setParam(QStringLiteral("EDITION"), QStringLiteral("Standard"));
            media.setParam(QStringLiteral("SEQNUMBER"), i);
            media.setParam(QStringLiteral("MEDIATYPE_ID"), random.bounded(8));
            media.setParam(QStringLiteral("LOCATION"), QStringLiteral("Shelf %1").arg(i % 30));
            media.setParam(QStringLiteral("BUYPRICE"), 9.99);
            media.setParam(QStringLiteral("BUYDATE"), QDateTime(released.addYears(1), QTime(0, 0)));
            media.setParam(QStringLiteral("LEND_ID"), lent ? i % 10 : -1);
            // DATE_ADDED and DATE_MODIFIED both take this value, cycling through 1,500 days from
            // 2020. So movie 1501 shares movie 1's date.
            media.setParam(QStringLiteral("ADDED"), QDateTime(QDate(2020, 1, 1).addDays(i % 1500), QTime(12, 0)));
            media.setParam(QStringLiteral("COVER"), cover);
            media.exec();

            // MEDIA_ID and MOVIE_ID both take i, so movie i sits on medium i.
            movie.setParam(QStringLiteral("ID"), i);
            movie.setParam(QStringLiteral("TITLE"), title);
            movie.setParam(QStringLiteral("TITLESORT"), title);
            movie.setParam(QStringLiteral("STUDIO"), words(random, 1) + QStringLiteral(" Pictures"));
            movie.setParam(QStringLiteral("RELEASEDATE"), QDateTime(released, QTime(0, 0)));
            movie.setParam(QStringLiteral("THEATERDATE"), QDateTime(released.addDays(-90), QTime(0, 0)));
            movie.setParam(QStringLiteral("MOVIETIME"), 80 + random.bounded(100));
            movie.setParam(QStringLiteral("TAGLINE"), words(random, 6));
            movie.setParam(QStringLiteral("USERRATING"), random.bounded(11));
            movie.setParam(QStringLiteral("IMDBID"), 100000 + i);
            // Every third movie has a trailer path; all others get an empty string.
            movie.setParam(QStringLiteral("CLIPPATH"),
                           i % 3 == 0 ? QStringLiteral("/trailers/%1.mp4").arg(i) : QString());
            movie.setParam(QStringLiteral("OUTLINE"), words(random, 20));
            // The plot is about 100 words, so it is bound as a text blob rather than as a plain
            // parameter.
            movie.setTextBlobParam(QStringLiteral("PLOT"), words(random, 100));
            movie.setParam(QStringLiteral("CERT"), random.bounded(5));
            movie.setParam(QStringLiteral("COUNTRY"), QVariant());
            movie.setParam(QStringLiteral("WATCHED"), random.bounded(2));
            movie.setParam(QStringLiteral("LASTWATCHED"),
                           i % 2 ? QDateTime(QDate(2021, 5, 1).addDays(i % 700), QTime(0, 0)) : zero);
            movie.setParam(QStringLiteral("YEAR"), QString::number(released.year()));
            // Whole numbers 0 to 89 divided by 10, plus 1, so ratings run from 1.0 to 9.9 in steps
            // of 0.1.
            movie.setParam(QStringLiteral("IMDBRATING"), 1 + random.bounded(90) / 10.0);
            movie.setParam(QStringLiteral("THREED"), i % 17 == 0 ? 1 : 0);
            movie.setParam(QStringLiteral("FOURK"), i % 11 == 0 ? 1 : 0);
            movie.exec();

            // Distinct persons per movie: the castcrew index is unique on movie, person and role.
            const int first = random.bounded(personCount - 7) + 1;
            // Seven credits: role 0 with list indexes 1 to 5, then role 1 and role 3 once each.
            // Persons differ within a movie, so no pair of movie, person and role repeats.
            const struct
            {
                int role;
                int listIndex;
            } credits[] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {1, 1}, {3, 1}};
            for (int c = 0; c < 7; ++c) {
                castcrew.setParam(QStringLiteral("MOVIE"), i);
                castcrew.setParam(QStringLiteral("PERSON"), first + c);
                castcrew.setParam(QStringLiteral("ROLE"), credits[c].role);
                castcrew.setParam(QStringLiteral("LISTINDEX"), credits[c].listIndex);
                // Only role-0 credits get a character name.
                castcrew.setParam(QStringLiteral("CHARACTER"), credits[c].role == 0 ? words(random, 1) : QString());
                castcrew.exec();
            }
            // The second genre is g1 moved on by 1 to 8, modulo 9, so it never equals the first.
            // For example, g1 = 7 with a draw of 3 gives (7 + 4) % 9 = 2.
            const int g1 = random.bounded(9);
            for (int g : {g1, (g1 + 1 + random.bounded(8)) % 9}) {
                genre.setParam(QStringLiteral("MOVIE"), i);
                genre.setParam(QStringLiteral("GENRE"), g);
                genre.exec();
            }
            // Commits every 5,000 movies and prints the elapsed time so far to standard error.
            if (i % kRowsPerCommit == 0) {
                db.commitRetaining();
                std::fprintf(stderr, "%d movies written, %.1f s\n", i, timer.elapsed() / 1000.0);
            }
        }
        // The last partial group is committed before the text index is built from the full tables.
        db.commitRetaining();
        RebuildTextIndex(db);
        // Triggers are switched back on, so edits made later keep the text index current.
        SetTextIndexTriggersActive(db, true);
        db.commitRetaining();
        std::fprintf(stderr, "text index built, %.1f s\n", timer.elapsed() / 1000.0);
        // Forced writes go back on, and the connection is reattached for the caller.
        if (!reattachWithForcedWrites(dm, true, error))
            return false;
    } catch (const FbError &e) {
        *error = e.message();
        return false;
    }
    return true;
}

} // namespace

// When a cached file opens, no build happens. When the connection fails, the code falls through
// and rebuilds.
bool OpenSyntheticCollection(TDM1 &dm, int movieCount, const QString &cacheFolder, QString *error)
{
    QDir().mkpath(cacheFolder);
    // The format number changes whenever the generator or the schema changes, so stale files are rebuilt
    // (v3: files of v2 could lack the text index).
    const QString stem = cacheFolder + QStringLiteral("/synthetic-%1-v3").arg(movieCount);
    const QString path = stem + QStringLiteral(".fdb");
    // The marker exists only after a finished build. A file without it is never reused.
    const QString marker = stem + QStringLiteral(".done");
    if (QFile::exists(path) && QFile::exists(marker)) {
        dm.MainConnection.disconnect();
        dm.MainConnection.setDatabaseName(path);
        if (dm.ConnectMainDatabase(error)) {
            // As the program does when it opens a collection: a file built by an older version
            // receives the indexes added since.
            EnsureAddedIndexes(dm.MainConnection);
            try {
                // Runs on the reused file only. Failures come back as an error rather than an
                // exception.
                LeadTextIndexBySource(dm.MainConnection);
            } catch (const FbError &e) {
                *error = e.message();
                return false;
            }
            // Commits the index changes while keeping the transaction open for the caller.
            dm.MainConnection.commitRetaining();
            return true;
        }
    }
    // Removed before building, so a build that fails or stops leaves no marker and is redone next
    // time.
    QFile::remove(marker);
    if (!build(dm, movieCount, path, error))
        return false;
    QFile done(marker);
    // Creates the empty marker file; its contents are never read.
    done.open(QIODevice::WriteOnly);
    return true;
}

namespace {

// A copy of the synthetic collection changed by statements, kept beside the plain file under the
// suffix, so that a benchmark can show what a schema change would make of it.
bool openSyntheticVariant(TDM1 &dm, int movieCount, const QString &cacheFolder, const QString &suffix,
                          const QStringList &statements, QString *error)
{
    // Uses the same stem, so a new format number also leaves old variants unused.
    const QString stem = cacheFolder + QStringLiteral("/synthetic-%1-v3").arg(movieCount);
    const QString variant = stem + QLatin1Char('-') + suffix + QStringLiteral(".fdb");
    const QString marker = stem + QLatin1Char('-') + suffix + QStringLiteral(".done");
    if (!QFile::exists(variant) || !QFile::exists(marker)) {
        // The plain collection is opened or built first, because it is the source of the copy.
        if (!OpenSyntheticCollection(dm, movieCount, cacheFolder, error))
            return false;
        // The file must be closed before it is copied.
        dm.MainConnection.disconnect();
        // Stale variant files go first; QFile::copy does not overwrite an existing target.
        QFile::remove(variant);
        QFile::remove(marker);
        if (!QFile::copy(stem + QStringLiteral(".fdb"), variant)) {
            *error = QStringLiteral("could not copy the collection");
            return false;
        }
        dm.MainConnection.setDatabaseName(variant);
        if (!dm.ConnectMainDatabase(error))
            return false;
        try {
            // All statements run in one transaction and commit together. When one fails, no marker
            // is written, so the next call copies and tries again.
            for (const QString &statement : statements)
                FbQuery::execute(dm.MainConnection, statement);
            dm.MainConnection.commitRetaining();
        } catch (const FbError &e) {
            *error = e.message();
            return false;
        }
        QFile done(marker);
        done.open(QIODevice::WriteOnly);
        return true;
    }
    // A finished variant is simply reattached; the statements are not run again.
    dm.MainConnection.disconnect();
    dm.MainConnection.setDatabaseName(variant);
    return dm.ConnectMainDatabase(error);
}

} // namespace

bool OpenSyntheticCollectionWithoutBrowseIndexes(TDM1 &dm, int movieCount, const QString &cacheFolder, QString *error)
{
    QStringList drops;
    // One "drop index" statement per index that BrowseIndexes lists.
    for (const SchemaIndex &index : BrowseIndexes())
        drops << QStringLiteral("drop index ") + QLatin1String(index.name);
    return openSyntheticVariant(dm, movieCount, cacheFolder, QStringLiteral("noindex"), drops, error);
}

QString PrepareBenchmarkEnvironment()
{
    // An explicit QT_QPA_PLATFORM is kept, so windows can still be shown on screen when wanted.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static, so the folder lives until the program exits and is created once however often this
    // is called.
    static QTemporaryDir home(QDir::tempPath() + QStringLiteral("/reelnest-bench-XXXXXX"));
    // Each variable gets a subfolder named after itself, for example "<home>/XDG_CONFIG_HOME".
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(name, (home.path() + QLatin1Char('/') + QLatin1String(name)).toLocal8Bit());
    return home.path();
}

QString CommandLineValue(const QStringList &args, const QString &name)
{
    // The first occurrence counts. For example, {"bench", "--size", "1000"} with "--size" gives
    // "1000", and a trailing "--size" gives an empty string.
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : QString();
}

QString CollectionCacheFolder(const QStringList &args)
{
    const QString given = CommandLineValue(args, QStringLiteral("--cache"));
    // With no "--cache" value, a fixed folder under the temporary path is used, so runs share
    // built files.
    return given.isEmpty() ? QDir::tempPath() + QStringLiteral("/reelnest-bench-collections") : given;
}

namespace {

// The statement as isql-fb runs it: its first 100 rows, in its order, all read.
QString firstHundred(const QString &sql)
{
    // Assumes the statement starts with the six letters "select", which are swapped for "select
    // first 100".
    QString statement = sql.trimmed();
    statement.replace(0, 6, QStringLiteral("select first 100"));
    // Wrapping it in count(*) makes isql-fb read all 100 rows without printing them. For example,
    // "select TITLE from MOVIE" becomes "select count(*) from (select first 100 TITLE from
    // MOVIE);" followed by a newline.
    return QStringLiteral("select count(*) from (") + statement + QStringLiteral(");\n");
}

} // namespace

double WarmIsqlMilliseconds(const QString &database, const QString &statement, int runs)
{
    QString script = QStringLiteral("set stats on;\n");
    // Runs + 1 executions; the first only warms the cache and is dropped below.
    for (int run = 0; run <= runs; ++run)
        script += statement;
    QProcess isql;
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-u"), QStringLiteral("SYSDBA"),
                                           QStringLiteral("-p"), QStringLiteral("tavernoak"), database});
    // The script is fed through standard input, and closing the channel ends the session.
    isql.write(script.toUtf8());
    isql.closeWriteChannel();
    isql.waitForFinished(-1);
    // A failure is reported, but whatever statistics were printed are still parsed.
    if (isql.exitCode() != 0)
        std::fprintf(stderr, "isql-fb: %s\n", isql.readAllStandardError().constData());
    static const QRegularExpression elapsed(QStringLiteral("Elapsed time\\s*=\\s*([0-9.]+) sec"));
    QList<double> times;
    for (const QRegularExpressionMatch &m : elapsed.globalMatch(QString::fromUtf8(isql.readAllStandardOutput())))
        times << m.captured(1).toDouble() * 1000;
    // At least one figure after the warm-up run is needed.
    if (times.size() < 2)
        return -1;
    // For example, with runs = 5 there are six figures, and the lowest of the last five is
    // returned.
    return *std::min_element(times.cbegin() + 1, times.cend());
}

QString FirstRowsPlan(FbConnection &connection, const BrowseQuery &query)
{
    // A query with a key statement is planned by that statement; otherwise its full SQL is
    // planned.
    const QString keys = query.statements().keysSql;
    FbQuery statement(connection);
    statement.setSql(keys.isEmpty() ? query.SQL.text() : keys);
    try {
        // The plan is collapsed onto one line. When preparing fails, the engine's message is
        // returned in its place.
        return statement.plan().simplified();
    } catch (const FbError &e) {
        return e.message();
    }
}

void PrintEngineComparison(int size, const QString &database, const QList<EngineFigure> &figures)
{
    std::printf("%d movies, isql-fb first 100: the engine's own elapsed time of the statement (isql's statistics, "
                "whole ms), the lowest of 5 runs after a first one in the same session, its cache warm as ours\n",
                size);
    for (const EngineFigure &figure : figures) {
        // Each figure costs an isql-fb session of six executions on the file.
        const double warm = WarmIsqlMilliseconds(database, firstHundred(figure.sql), 5);
        if (warm < 0) {
            std::printf("%d movies, %-40s %8.1f ms  isql-fb gave no figure\n", size, qPrintable(figure.name),
                        figure.ms);
            continue;
        }
        // Clamped to 1 ms, so a 0 ms reading never divides by zero. For example, 40 ms against 0
        // gives a ratio of 40.
        const double isql = std::max(1.0, warm); // its statistics count whole milliseconds
        const double ratio = figure.ms / isql;
        // Both conditions must hold. For example, 5.0 ms against 3 ms gives a ratio of 1.67, which
        // is met, while 120 ms is never met.
        const bool met = figure.ms < 100 && ratio <= 2;
        std::printf("%d movies, %-40s %8.1f ms  isql-fb first 100: %8.1f ms  ratio %5.2f  aim <100 ms, ratio <=2: %s"
                    "  (%s)\n",
                    size, qPrintable(figure.name), figure.ms, isql, ratio, met ? "met" : "NOT met",
                    qPrintable(figure.note));
        std::printf("    SQL: %s\n", qPrintable(figure.sql.simplified()));
        if (!figure.plan.isEmpty())
            std::printf("    our first screen's plan: %s\n", qPrintable(figure.plan));
        // The painting line is printed only for figures whose drawing time was measured.
        if (figure.paintMs >= 0)
            std::printf("    drawing the rows alone: %.1f ms; ours without it: %.1f ms, ratio %.2f\n", figure.paintMs,
                        figure.ms - figure.paintMs, (figure.ms - figure.paintMs) / isql);
    }
    std::fflush(stdout);
}
