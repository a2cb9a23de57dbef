/*
 * Tests the collection upgrade: small conversion helpers (version display, quoted-title repair,
 * legacy text decoding) are checked against tables of inputs, and whole collections are built at
 * older schema versions, upgraded with UpgradeRNZDB and compared with a newly created one.
 * buildCollectionAt starts from a script-made version-100 file, runs the upgrade steps version by
 * version, inserts the seed rows as soon as their version is reached, and caches each result so a
 * later version continues from the nearest earlier one. A RecordingProgress made through the
 * installed factory and a RecordingUserInterface record what the upgrade shows. Tests assert on
 * those logs, on the safety copy, on the isql-fb metadata of the file and on its rows; cleanup
 * clears the factory after every test function.
 */
#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/DbUpgrade.h"
#include "database/DbUpgradeConversions.h"
#include "database/FbQuery.h"
#include "database/FbScript.h"
#include "database/RecordHelpers.h"
#include "database/Schema.h"
#include "database/records/MediaStore.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

namespace {

// If the file cannot be opened, readAll returns nothing and the result is an empty string.
QString fixture(const QString &name)
{
    QFile file(qEnvironmentVariable("REELNEST_SOURCE_DIR") + QStringLiteral("/tests/database/data/") + name);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

// What the upgrade window was asked to show.
class RecordingProgress : public UpgradeProgressView
{
public:
    // Lives in the test object rather than in a view, so what every window reported survives the
    // view's destruction, and a phase can start afresh by assigning a new Log.
    struct Log
    {
        // Counts views constructed, including the one buildCollectionAt makes itself, which is why
        // tests reset the Log after building.
        int windows = 0;
        QList<int> versions;
        QStringList statuses;
        QStringList finishes;
        // What chooseFolder hands back; stays empty unless a test sets it.
        QString folderAnswer;
        int folderQuestions = 0;
    };
    // Holds the Log by reference, so the Log must outlive the view; constructing a view is what
    // counts a window.
    explicit RecordingProgress(Log &log)
        : m_log(log)
    {
        ++m_log.windows;
    }
    void setDatabaseVersion(int version) override { m_log.versions << version; }
    void setStatus(const QString &text) override { m_log.statuses << text; }
    void finish(const QString &text) override { m_log.finishes << text; }
    // The prompt text is ignored; each question is counted and answered with the preset
    // folderAnswer.
    QString chooseFolder(const QString &) override
    {
        ++m_log.folderQuestions;
        return m_log.folderAnswer;
    }

private:
    Log &m_log;
};

// Rows a collection of version 100 holds, and rows added once a later version has the tables for
// them; texts of that time are Windows-1252 bytes without a declared character set.
const QMap<int, QString> &seeds()
{
    // Keyed by the schema version whose tables the rows need: buildCollectionAt runs each script
    // right after the steps reach its key, so a collection built at 300 or later also holds the
    // 300 rows, matching the builtAt guards in checkUpgradedRows. The rows include cases the
    // upgrade repairs or drops: an unused genre, a country that duplicates another but for a
    // trailing line feed, an empty country, a blank certification, a quoted series title and
    // markup before a person's name.
    static const QMap<int, QString> rows = {
        {100, QStringLiteral(R"SQL(
insert into MEDIATYPE (MEDIATYPE_ID, NAME, READONLY, DESCRIPTION, SPECIFYLENGTH, VIEWCONTENTS) values (0, 'DVD', 1, '', 0, 0);
insert into GENRELIST (GENRE_ID, NAME) values (0, 'Drama');
insert into GENRELIST (GENRE_ID, NAME) values (1, 'Unused');
insert into COUNTRYLIST (COUNTRY_ID, NAME) values (1, 'France');
insert into COUNTRYLIST (COUNTRY_ID, NAME) values (2, 'Fran' || 'ce' || ascii_char(10));
insert into COUNTRYLIST (COUNTRY_ID, NAME) values (3, '');
insert into CERTIFICATIONLIST (CERTIFICATION_ID, NAME) values (0, ' ');
insert into MEDIA (MEDIA_ID, TITLE, TITLESORT, SEQNUMBER, MEDIATYPE_ID, LEND_ID, FRONTCOVER)
    values (1, x'416DE96C6965', x'616DE96C6965', 1, 0, 1, 'cover1.jpg');
insert into MEDIA (MEDIA_ID, TITLE, TITLESORT, SEQNUMBER, MEDIATYPE_ID, FRONTCOVER)
    values (2, '"Lost" - Pilot', '"lost" - pilot', 2, 0, '');
insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, TITLESORT, USERRATING, PLOT, COMMENTS, COUNTRY_ID,
    CERTIFICATION_ID) values (1, 1, 0, x'416DE96C6965', x'616DE96C6965', 4, 'A plot', 'My comment', 2, 0);
insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, TITLESORT, USERRATING, COUNTRY_ID)
    values (2, 2, null, '"Lost" - Pilot', '"lost" - pilot', 0, 3);
insert into PERSON (PERSON_ID, NAME, BIO)
    values (1, x'4A65616E2050E87265', x'556E652062696F6772617068696520E9637269746520E02050617269732E');
insert into PERSON (PERSON_ID, NAME) values (2, '<a onclick="x">;  Jane Doe');
insert into CASTCREW (MOVIE_ID, PERSON_ID, ROLE_ID, LISTINDEX, CHARACTERNAME) values (1, 1, 0, 1, 'Himself');
insert into GENRE (MOVIE_ID, GENRE_ID) values (1, 0);
insert into LENDLIST (LEND_ID, NAME) values (1, 'Borrower');
insert into WANTLIST (AUTOINDEX, PRIORITY, TITLE) values (1, 1, 'Wanted');
)SQL")},
        {300, QStringLiteral(R"SQL(
update MOVIE set FILEPATH = x'2F66696C6D732F616DE96C69652E6D6B76' where MOVIE_ID = 1;
insert into TVSERIES (TVSERIES_ID, MOVIE_ID, EPISODE, EPISODENAME, RATING, PLOT)
    values (1, 2, 1, x'C97069736F646520756E', 3, x'52E973756DE9206465206C92E97069736F6465');
insert into USERVIEW (USERVIEW_ID, NAME, INIFILE_BLOB) values (1, 'Old view', '[Main]');
)SQL")},
        {800, QStringLiteral(R"SQL(
insert into MOVIEAWARDS (MOVIE_ID, AUTOINDEX, ORGANIZATION, NAME, AWARDYEAR, RESULT) values (1, 1, 'Academy', 'Oscar', 2002, 1);
insert into MOVIEAWARDS_PERSON (MOVIE_ID, AUTOINDEX, PERSON_ID) values (1, 1, 1);
)SQL")},
    };
    // The map is a function-local static, built on the first call and shared by all later ones.
    return rows;
}

// The metadata isql-fb writes for a closed database (-x), in a form two databases can be compared
// by: the columns of each table sorted (columns added by an upgrade come last in a table), the
// indexes sorted, the view as one line. The view of an upgraded collection has FILE_MAXBITRATE,
// which a new one leaves out by choice; that column is taken out of the comparison.
struct Metadata
{
    // Captured from the DEFAULT CHARACTER SET clause; empty when the extract has none.
    QString characterSet;
    // Table name to its column lines, sorted, so only which columns exist matters and not their
    // order.
    QMap<QString, QStringList> tables;
    QStringList indexes;
    QString view;
    // Every statement that is not a table, an index or the view, sorted so extract order does not
    // matter.
    QStringList others;
};

// Runs the isql-fb extract on a closed database and sorts its statements into the Metadata
// buckets; if the tool fails or prints nothing, every bucket stays empty.
Metadata readMetadata(const QString &database)
{
    QProcess process;
    process.start(QStringLiteral("isql-fb"), {QStringLiteral("-x"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                              QStringLiteral("-password"), QStringLiteral("tavernoak"), database});
    // Waits at most 120000 ms; whatever output is buffered by then is parsed.
    process.waitForFinished(120000);
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    Metadata metadata;
    static const QRegularExpression characterSet(QStringLiteral("DEFAULT CHARACTER SET (\\w+)"));
    metadata.characterSet = characterSet.match(text).captured(1);
    static const QRegularExpression comments(QStringLiteral("/\\*.*?\\*/"),
                                             QRegularExpression::DotMatchesEverythingOption);
    QString statements = text;
    statements.remove(comments);
    // Statements are cut at every semicolon; pieces of a body that itself holds semicolons land in
    // others as separate items, which compares the same way for both databases.
    for (QString statement : statements.split(QLatin1Char(';'))) {
        statement = statement.trimmed();
        // Dialect lines and COMMIT WORK carry no schema and are dropped.
        if (statement.isEmpty() || statement.startsWith(QLatin1String("SET SQL DIALECT")) ||
            statement == QLatin1String("COMMIT WORK"))
            continue;
        // The name lies between the 13-character prefix "CREATE TABLE " and the first parenthesis,
        // e.g. "CREATE TABLE MOVIE (" gives "MOVIE".
        if (statement.startsWith(QLatin1String("CREATE TABLE "))) {
            const qsizetype open = statement.indexOf(QLatin1Char('('));
            const QString name = statement.mid(13, open - 13).trimmed();
            QStringList columns;
            // The body is taken from after the opening parenthesis up to but excluding the last
            // character, the closing one; each line is one column or constraint, and its trailing
            // comma is cut so the last column, which has none, compares the same as the rest.
            for (QString column : statement.mid(open + 1, statement.size() - open - 2).split(QLatin1Char('\n')))
                columns << column.trimmed().remove(QRegularExpression(QStringLiteral(",$")));
            columns.sort();
            metadata.tables.insert(name, columns);
        } else if (statement.contains(QLatin1String(" INDEX "))) {
            metadata.indexes << statement.simplified();
        } else if (statement.startsWith(QLatin1String("CREATE VIEW"))) {
            // Both the qualified and the unqualified FILE_MAXBITRATE entries are cut, then
            // whitespace is collapsed so the view compares as one line.
            metadata.view = statement.remove(QStringLiteral("MOVIE.FILE_MAXBITRATE,"))
                                .remove(QStringLiteral("FILE_MAXBITRATE, "))
                                .simplified();
        } else {
            metadata.others << statement.simplified();
        }
    }
    // difference only uses contains, so sorting does not change the verdict; it orders the lines a
    // failure prints.
    metadata.indexes.sort();
    metadata.others.sort();
    return metadata;
}

// Names what one list has and the other lacks, so a failure shows the difference itself.
QString difference(const QStringList &actual, const QStringList &expected)
{
    // Counts are ignored: an item present twice in one list and once in the other shows no
    // difference.
    QStringList lines;
    for (const QString &item : expected) {
        if (!actual.contains(item))
            lines << QStringLiteral("missing: ") + item;
    }
    for (const QString &item : actual) {
        if (!expected.contains(item))
            lines << QStringLiteral("extra: ") + item;
    }
    return lines.join(QLatin1Char('\n'));
}

// Each check compares a difference text with an empty one, so a failure prints exactly the missing
// and extra items.
void compareMetadata(const Metadata &actual, const Metadata &expected)
{
    // Guards against comparing two empty extracts: the fresh database must show more than 35
    // tables, more than 45 indexes and a view.
    QVERIFY(expected.tables.size() > 35 && expected.indexes.size() > 45 && !expected.view.isEmpty());
    QCOMPARE(actual.characterSet, expected.characterSet);
    QCOMPARE(difference(actual.tables.keys(), expected.tables.keys()), QString());
    // The table name is put on both sides so a failure says which table differs; a table absent
    // from the upgraded file yields an empty list, so all its columns appear as missing.
    for (auto it = expected.tables.cbegin(); it != expected.tables.cend(); ++it)
        QCOMPARE(it.key() + QLatin1Char('\n') + difference(actual.tables.value(it.key()), it.value()),
                 it.key() + QLatin1Char('\n'));
    QCOMPARE(difference(actual.indexes, expected.indexes), QString());
    QCOMPARE(actual.view, expected.view);
    QCOMPARE(difference(actual.others, expected.others), QString());
}

// Keeps only messages of the Error kind, in the order they were shown.
QStringList errorTexts(const RecordingUserInterface &ui)
{
    QStringList texts;
    for (const RecordedMessage &message : ui.messages) {
        if (message.kind == MessageKind::Error)
            texts << message.text;
    }
    return texts;
}

// A solid 300x430 image saved as JPEG at quality 90; the same bytes go into cover1.jpg and are
// compared byte for byte with the stored cover after upgrading.
QByteArray coverJpeg()
{
    QImage image(300, 430, QImage::Format_RGB32);
    image.fill(QColor(30, 90, 160));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

} // namespace

class TestUpgrade : public QObject
{
    Q_OBJECT

private:
    // Shared with the factory lambda, which captures this, so views made during an upgrade write
    // here.
    RecordingProgress::Log m_progress;
    QString m_coverFolder;
    // The cover JPEG bytes written to disk and expected back from the upgraded collection.
    QByteArray m_cover;
    // A newly created collection whose metadata every upgraded one must match.
    QString m_freshMetadataPath;
    // Version to the path of a built, closed collection at that version; the version-100 entry is
    // made on the first call.
    QMap<int, QString> m_built;
    // A copy of the version-100 file, passed to every RunUpgradeSteps call.
    QString m_buildCopy;

    // Resets the log and registers a factory whose views all record into m_progress; cleanup
    // unregisters it after each test function.
    void installProgress()
    {
        m_progress = RecordingProgress::Log();
        SetUpgradeProgressFactory([this] { return std::make_unique<RecordingProgress>(m_progress); });
    }

    // A collection of the given version, made from the one of version 100 by the upgrade steps, with
    // the seed rows added as soon as their version is reached. Left closed. Each version is built
    // once and copied: a later one goes on from the nearest earlier one.
    void buildCollectionAt(TDM1 &dm, const QString &path, int version)
    {
        FbConnection &c = dm.MainConnection;
        c.disconnect();
        // Only the first call builds version 100, from the fixture script plus its seed rows.
        if (m_built.isEmpty()) {
            const QString oldest = TestDatabasePath(QStringLiteral("built-100"));
            c.setDatabaseName(oldest);
            c.createDatabase(4096, QString()); // no declared character set, as the oldest collections
            c.startTransaction();
            QVERIFY(RunScript(c, fixture(QStringLiteral("collection-100.sql"))).isEmpty());
            QVERIFY(RunScript(c, seeds().value(100)).isEmpty());
            c.commit();
            c.disconnect();
            m_buildCopy = oldest + QStringLiteral(".copy");
            QVERIFY(QFile::copy(oldest, m_buildCopy));
            m_built.insert(100, oldest);
        }
        // upperBound gives the first key above version and prev steps back to the largest key at
        // or below it: with {100, 611} built, 800 starts from 611, and 611 itself is simply
        // copied. m_built is never empty here, so prev is valid.
        auto nearest = std::prev(m_built.upperBound(version));
        int at = nearest.key();
        QVERIFY(QFile::copy(nearest.value(), path));
        c.setDatabaseName(path);
        QVERIFY(dm.ConnectMainDatabase());
        // Counts as one window in m_progress, which callers reset before the upgrade they test.
        RecordingProgress view(m_progress);
        // Only seed scripts with keys in (at, version] run: from 100 to 403 this steps up to 300,
        // adds its rows, and leaves 300 to 403 for after the loop.
        for (auto it = seeds().cbegin(); it != seeds().cend(); ++it) {
            if (it.key() <= at || it.key() > version)
                continue;
            // The steps run first so the tables the seed rows need exist.
            RunUpgradeSteps(dm, at, it.key(), m_buildCopy, view);
            const QList<FbScriptFailure> failures = RunScript(c, it.value());
            QVERIFY2(failures.isEmpty(), qPrintable(failures.value(0).message));
            // Retaining keeps the transaction open for the next steps and scripts.
            c.commitRetaining();
            at = it.key();
        }
        RunUpgradeSteps(dm, at, version, m_buildCopy, view);
        QCOMPARE(ReadSchemaVersion(c), version);
        c.disconnect();
        // Kept under its own name so later builds can start from it.
        const QString kept = TestDatabasePath(QStringLiteral("built-%1").arg(version));
        QVERIFY(QFile::copy(path, kept));
        m_built.insert(version, kept);
    }

    // Expected results of upgrading the seed rows: ratings double (4 becomes 8 here, 3 becomes 6
    // for the episode), COMMENTS moves to TRIVIA, null or 0 list indexes become 1, and legacy
    // bytes read as accented text.
    void checkUpgradedRows(FbConnection &c, int builtAt)
    {
        const QVariantMap amelie = SelectRow(c, QStringLiteral("select * from MOVIE where MOVIE_ID = 1"));
        QCOMPARE(amelie.value(QStringLiteral("TITLE")).toString(), QStringLiteral("Amélie"));
        QCOMPARE(amelie.value(QStringLiteral("TITLESORT")).toString(), QStringLiteral("amélie"));
        QCOMPARE(amelie.value(QStringLiteral("USERRATING")).toInt(), 8);
        QCOMPARE(amelie.value(QStringLiteral("PLOT")).toString(), QStringLiteral("A plot"));
        QCOMPARE(amelie.value(QStringLiteral("TRIVIA")).toString(), QStringLiteral("My comment"));
        QCOMPARE(amelie.value(QStringLiteral("COMMENTS")).toString(), QString());
        QCOMPARE(amelie.value(QStringLiteral("LISTINDEX")).toInt(), 1);
        // Country 2 differed from France only by its trailing line feed and merges into 1; the
        // empty country 3 and the blank certification become -1.
        QCOMPARE(amelie.value(QStringLiteral("COUNTRY_ID")).toInt(), 1);
        QCOMPARE(amelie.value(QStringLiteral("CERTIFICATION_ID")).toInt(), -1);
        const QVariantMap lost = SelectRow(c, QStringLiteral("select * from MOVIE where MOVIE_ID = 2"));
        QCOMPARE(lost.value(QStringLiteral("TITLE")).toString(), QStringLiteral("Lost - Pilot"));
        QCOMPARE(lost.value(QStringLiteral("COUNTRY_ID")).toInt(), -1);
        QCOMPARE(lost.value(QStringLiteral("LISTINDEX")).toInt(), 1);
        QCOMPARE(SelectColumn(c, QStringLiteral("select TITLE from MEDIA order by MEDIA_ID")),
                 (QStringList{QStringLiteral("Amélie"), QStringLiteral("Lost - Pilot")}));
        // The markup and spaces before the second person's name are gone.
        QCOMPARE(SelectColumn(c, QStringLiteral("select NAME from PERSON order by PERSON_ID")),
                 (QStringList{QStringLiteral("Jean Père"), QStringLiteral("Jane Doe")}));
        QCOMPARE(FbQuery::scalar(c, QStringLiteral("select BIO from PERSON where PERSON_ID = 1")).toString(),
                 QStringLiteral("Une biographie écrite à Paris."));
        QCOMPARE(SelectColumn(c, QStringLiteral("select CHARACTERNAME from CASTCREW")), QStringList{"Himself"});

        // The cover file named in the oldest form is now the medium's full-size cover, with a thumbnail.
        QCOMPARE(FbQuery::scalar(c, QStringLiteral("select FRONTCOVER_BLOB from MEDIA_GFX where MEDIA_ID = 1"))
                     .toByteArray(),
                 m_cover);
        // Both media get a MEDIA_GFX row, even the one whose cover name was empty.
        QVERIFY(!FbQuery::scalar(c, QStringLiteral("select FRONTCOVER_BLOB from MEDIA where MEDIA_ID = 1")).isNull());
        QCOMPARE(SelectColumn(c, QStringLiteral("select MEDIA_ID from MEDIA_GFX order by MEDIA_ID")),
                 (QStringList{"1", "2"}));

        // Only entries that are used and not blank are left: the unused genre, the duplicate and
        // empty countries and the blank certification are gone.
        QCOMPARE(SelectColumn(c, QStringLiteral("select NAME from GENRELIST")), QStringList{"Drama"});
        QCOMPARE(SelectColumn(c, QStringLiteral("select NAME from COUNTRYLIST")), QStringList{"France"});
        QCOMPARE(SelectColumn(c, QStringLiteral("select count(*) from CERTIFICATIONLIST")), QStringList{"0"});
        // Two media types follow the seeded DVD, and DVD now has an icon.
        QCOMPARE(SelectColumn(c, QStringLiteral("select NAME from MEDIATYPE order by MEDIATYPE_ID")),
                 (QStringList{"DVD", "Blu-ray", "HD DVD"}));
        QVERIFY(!FbQuery::scalar(c, QStringLiteral("select ICON_BLOB from MEDIATYPE where MEDIATYPE_ID = 0")).isNull());
        QCOMPARE(SelectColumn(c, QStringLiteral("select WORDTOOMIT from SORT_OMIT")), QStringList{"the"});
        QCOMPARE(SelectColumn(c, QStringLiteral("select count(*) from FILETYPES")), QStringList{"7"});
        QCOMPARE(SelectColumn(c, QStringLiteral("select NAME from ACTIONLIST order by ACTION_ID")),
                 (QStringList{"Buy", "Watch"}));
        // DB_INFO holds exactly one row, at version 20217 with thumbnail size 12.
        QCOMPARE(SelectRow(c, QStringLiteral("select VERSION, THUMBNAILSIZE from DB_INFO")),
                 (QVariantMap{{"VERSION", 20217}, {"THUMBNAILSIZE", 12}}));
        QCOMPARE(SelectColumn(c, QStringLiteral("select count(*) from DB_INFO")), QStringList{"1"});
        // The text index holds the titles the collection had.
        QVERIFY(FbQuery::scalar(c, QStringLiteral("select count(*) from SEARCH_TEXT")).toInt() > 0);
        // Every movie title of three or more characters must have a SEARCH_TEXT row with SOURCE 1
        // for its first three characters; the count of those without one must be 0.
        QCOMPARE(
            SelectColumn(c, QStringLiteral("select count(*) from MOVIE m where char_length(m.TITLE) >= 3 and "
                                           "not exists (select 1 from SEARCH_TEXT s where s.SOURCE = 1 and "
                                           "s.ROW_ID = m.MOVIE_ID and s.PIECE = substring(m.TITLE from 1 for 3))")),
            QStringList{"0"});
        // Staged import rows have their owner and keys of their own, as in a new collection.
        QCOMPARE(SelectColumn(c, QStringLiteral("select count(IMPORT_OWNER) from IMPORT_MOVIE")), QStringList{"0"});
        // Peeking with an increment of 0 shows the generator for staged imports still stands at 0.
        QCOMPARE(SelectColumn(c, QStringLiteral("select gen_id(GEN_IMPORT_MOVIE_ID, 0) from RDB$DATABASE")),
                 QStringList{"0"});
        // Rows carry a version that every transaction writing them raises, as in a new collection.
        QCOMPARE(SelectColumn(c, QStringLiteral("select count(*) from RDB$TRIGGERS where RDB$TRIGGER_NAME in "
                                                "('MEDIA_ROWVERSION', 'MOVIE_ROWVERSION', 'PERSON_ROWVERSION', "
                                                "'WANTLIST_ROWVERSION')")),
                 QStringList{"4"});
        // An update that changes no value still counts as a write: the row version must read 1
        // after it.
        FbQuery::execute(c, QStringLiteral("update MEDIA set TITLE = TITLE where MEDIA_ID = 1"));
        c.commitRetaining();
        QCOMPARE(SelectColumn(c, QStringLiteral("select ROWVERSION from MEDIA where MEDIA_ID = 1")), QStringList{"1"});
        // New keys go on from the largest ones the old collection has.
        for (const KeyedTable &keyed : KeyedTables()) {
            const QString table = QLatin1String(keyed.table);
            const QString keyColumn = QLatin1String(keyed.keyColumn);
            QCOMPARE(NextKey(c, table, keyColumn),
                     FbQuery::scalar(c, QStringLiteral("select coalesce(max(%1), 0) from %2").arg(keyColumn, table))
                             .toDouble() +
                         1);
        }
        // The old views gave way to the standard ones.
        QCOMPARE(SelectColumn(c, QStringLiteral("select USERVIEW_ID from USERVIEW order by 1")),
                 (QStringList{"1", "2", "3", "4", "5", "6"}));
        QCOMPARE(SelectColumn(c, QStringLiteral("select TITLE from WANTLIST")), QStringList{"Wanted"});
        QCOMPARE(SelectColumn(c, QStringLiteral("select NAME from LENDLIST")), QStringList{"Borrower"});

        // Rows seeded at 300 and 800 exist only when the build reached those versions, so they are
        // checked only then.
        if (builtAt >= 300) {
            QCOMPARE(SelectColumn(c, QStringLiteral("select FILEPATH from MOVIEFILES where MOVIE_ID = 1")),
                     QStringList{"/films/amélie.mkv"});
            const QVariantMap episode = SelectRow(c, QStringLiteral("select * from TVSERIES"));
            QCOMPARE(episode.value(QStringLiteral("EPISODENAME")).toString(), QStringLiteral("Épisode un"));
            QCOMPARE(episode.value(QStringLiteral("PLOT")).toString(), QStringLiteral("Résumé de l’épisode"));
            QCOMPARE(episode.value(QStringLiteral("RATING")).toInt(), 6);
        }
        if (builtAt >= 800)
            QCOMPARE(SelectColumn(c, QStringLiteral("select NAME from MOVIEAWARDS")), QStringList{"Oscar"});
    }

private slots:
    // Puts cover1.jpg, the file the version-100 row names, into a folder recorded under
    // ImageDirectory so the upgrade can find it, then creates the fresh collection the metadata
    // comparison uses.
    void initTestCase()
    {
        QVERIFY(PrepareTestCase());
        m_coverFolder = TestHome() + QStringLiteral("/old-covers");
        QDir().mkpath(m_coverFolder);
        m_cover = coverJpeg();
        QFile cover(m_coverFolder + QStringLiteral("/cover1.jpg"));
        QVERIFY(cover.open(QIODevice::WriteOnly));
        cover.write(m_cover);
        cover.close();
        WriteSettingString(QStringLiteral("ImageDirectory"), QString(), m_coverFolder);

        RecordingUserInterface ui;
        TDM1 dm;
        m_freshMetadataPath = TestDatabasePath(QStringLiteral("fresh"));
        QVERIFY(dm.CreateRNZDB(m_freshMetadataPath, false, true, false));
        // Closed so isql-fb can later read the file.
        dm.MainConnection.disconnect();
    }

    void cleanup() { SetUpgradeProgressFactory({}); }

    // Three-digit versions are shown as major.minor (611 as 6.11, 100 as 1.00); two, four and five
    // digits are shown unchanged.
    void shownVersions_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("shown");
        QTest::newRow("three digits") << 611 << "6.11";
        QTest::newRow("first") << 100 << "1.00";
        QTest::newRow("four digits") << 1400 << "1400";
        QTest::newRow("current") << 20217 << "20217";
        QTest::newRow("two digits") << 99 << "99";
    }

    void shownVersions()
    {
        QFETCH(int, version);
        QFETCH(QString, shown);
        QCOMPARE(FormatDbVersion(version), shown);
    }

    // A title starting with a quote loses that quote and the first closing one after it ("A" - B"
    // - C keeps its second quote); titles without a leading quote or without a closing quote stay
    // as they are.
    void quotedTitles_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("repaired");
        QTest::newRow("series and episode") << "\"Lost\" - Pilot"
                                            << "Lost - Pilot";
        QTest::newRow("quoted whole") << "\"Heat\""
                                      << "Heat";
        QTest::newRow("only the first separator") << "\"A\" - B\" - C"
                                                  << "A - B\" - C";
        QTest::newRow("opening quote only") << "\"Unfinished"
                                            << "\"Unfinished";
        QTest::newRow("lone quote") << "\""
                                    << "\"";
        QTest::newRow("no leading quote") << "Say \"Hi\" - Now"
                                          << "Say \"Hi\" - Now";
    }

    void quotedTitles()
    {
        QFETCH(QString, title);
        QFETCH(QString, repaired);
        QCOMPARE(RepairQuotedTitle(title), repaired);
    }

    // Valid UTF-8 is kept; other bytes are read as Windows-1252, including the 0x80 to 0x9F range
    // where it differs from Latin-1.
    void legacyText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("ascii") << QByteArray("Heat") << "Heat";
        QTest::newRow("utf-8 kept") << QByteArray("Am\xc3\xa9lie") << "Amélie";
        QTest::newRow("windows-1252 accents") << QByteArray("Am\xe9lie") << "Amélie";
        QTest::newRow("windows-1252 quotes and euro") << QByteArray("\x93"
                                                                    "Go\x94 \x80"
                                                                    "5")
                                                      << QString::fromUtf8("“Go” €5");
        QTest::newRow("empty") << QByteArray() << QString();
    }

    void legacyText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(DecodeLegacyText(bytes), text);
    }

    void olderCollectionsReachTheCurrentSchema_data()
    {
        QTest::addColumn<int>("version");
        // Rows run in ascending order, so each build continues from the one cached by the previous
        // row.
        for (const int version : {100, 403, 611, 800, 1304})
            QTest::addRow("from %d", version) << version;
    }

    void olderCollectionsReachTheCurrentSchema()
    {
        QFETCH(int, version);
        RecordingUserInterface ui;
        installProgress();
        TDM1 dm;
        const QString path = TestDatabasePath(QStringLiteral("upgrade-%1").arg(version));
        buildCollectionAt(dm, path, version);
        // A QVERIFY failing inside the helper returns only from the helper, so the test stops here
        // itself.
        if (QTest::currentTestFailed())
            return;
        // Messages and the window counted while building must not count toward the upgrade under
        // test.
        ui.messages.clear();
        m_progress = RecordingProgress::Log();

        dm.MainConnection.setDatabaseName(path);
        dm.UpgradeRNZDB();
        // UpgradeRNZDB leaves the main connection closed.
        QVERIFY(!dm.MainConnection.isConnected());

        // One window, from the stored version to the current one, closed by the user at the end.
        QCOMPARE(m_progress.windows, 1);
        QCOMPARE(m_progress.versions.value(0), version);
        QCOMPARE(m_progress.versions.constLast(), CurrentSchemaVersion);
        QCOMPARE(m_progress.finishes, QStringList{GetText(1630)});
        QVERIFY(m_progress.statuses.contains(QStringLiteral("Upgrade to 20209 successful. Running next update...")));
        // Step 1002 runs the script of 1001 again, whose first statement then fails and is shown.
        const QStringList errors = errorTexts(ui);
        // So builds at 100, 403, 611 and 800 expect one error, and 1304 none.
        QCOMPARE(errors.size(), version < 1001 ? 1 : 0);
        if (!errors.isEmpty())
            QVERIFY2(errors.first().contains(QStringLiteral("ROTTEN_RATING")), qPrintable(errors.first()));

        // The safety copy holds the collection as it was.
        FbConnection copy;
        // The safety copy is opened on its own connection and must still report the version the
        // collection had before.
        copy.setDatabaseName(UpgradeSafetyCopyPath(path));
        copy.connect();
        copy.startTransaction();
        QCOMPARE(ReadSchemaVersion(copy), version);
        copy.disconnect();

        // Compared while the file is closed, as the extract needs, and before reconnecting.
        compareMetadata(readMetadata(path), readMetadata(m_freshMetadataPath));
        QVERIFY(dm.ConnectMainDatabase());
        checkUpgradedRows(dm.MainConnection, version);
    }

    // A collection at the current version gets no window, no message and no safety copy.
    void currentCollectionRunsNoStep()
    {
        RecordingUserInterface ui;
        installProgress();
        TDM1 dm;
        const QString path = TestDatabasePath(QStringLiteral("current"));
        QVERIFY(dm.CreateRNZDB(path, false, true, false));
        dm.MainConnection.disconnect();
        dm.UpgradeRNZDB();
        QCOMPARE(m_progress.windows, 0);
        QVERIFY(ui.messages.isEmpty());
        QVERIFY(!QFile::exists(UpgradeSafetyCopyPath(path)));
    }

    // Version 30000 lies above the current one: one warning with text 384, no window, and the
    // stored version is left as it was.
    void newerCollectionWarnsAndOpensUnchanged()
    {
        RecordingUserInterface ui;
        installProgress();
        TDM1 dm;
        const QString path = TestDatabasePath(QStringLiteral("newer"));
        QVERIFY(dm.CreateRNZDB(path, false, true, false));
        FbQuery::execute(dm.MainConnection, QStringLiteral("update DB_INFO set VERSION = 30000"));
        dm.MainConnection.commit();
        dm.MainConnection.disconnect();
        dm.UpgradeRNZDB();
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages.first().kind, MessageKind::Warning);
        QCOMPARE(ui.messages.first().text, GetText(384));
        QCOMPARE(m_progress.windows, 0);
        QVERIFY(dm.ConnectMainDatabase());
        QCOMPARE(ReadSchemaVersion(dm.MainConnection), 30000);
    }

    // The upgrade both programs run on opening or restoring: another program's database is left
    // as it was, with a warning, and no safety copy is made of it.
    void anotherProgramsDatabaseIsNotUpgraded()
    {
        RecordingUserInterface ui;
        installProgress();
        TDM1 dm;
        const QString path = TestDatabasePath(QStringLiteral("foreign"));
        FbConnection &c = dm.MainConnection;
        c.setDatabaseName(path);
        // A database with only table T, none of a collection's tables.
        c.createDatabase();
        c.startTransaction();
        QVERIFY(RunScript(c, QStringLiteral("create table T (N integer);\ninsert into T values (7);")).isEmpty());
        c.commit();
        c.disconnect();
        dm.UpgradeRNZDB();
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages.first().kind, MessageKind::Warning);
        // Only the start of the text is checked against the NotACollection text for that path.
        QVERIFY2(ui.messages.first().text.startsWith(GetTextWithArg(Txt::NotACollection, path)),
                 qPrintable(ui.messages.first().text));
        QCOMPARE(m_progress.windows, 0);
        QVERIFY(!QFile::exists(UpgradeSafetyCopyPath(path)));
        QVERIFY(dm.ConnectMainDatabase());
        QCOMPARE(TableRowCounts(c), (QMap<QString, int>{{QStringLiteral("T"), 1}}));
    }

    // A lost version row must not send a current collection through the steps that change rows.
    void collectionWithoutItsVersionRowKeepsItsRows()
    {
        RecordingUserInterface ui;
        installProgress();
        TDM1 dm;
        QVERIFY(dm.CreateRNZDB(TestDatabasePath(QStringLiteral("norow")), false, true, false));
        FbConnection &c = dm.MainConnection;
        FbQuery::execute(c, QStringLiteral("insert into MOVIE (MEDIA_ID, MOVIE_ID, TITLE, USERRATING, COMMENTS) "
                                           "values (1, 1, 'Kept', 7, 'Mine')"));
        FbQuery::execute(c, QStringLiteral("delete from DB_INFO"));
        c.commit();
        c.startTransaction();
        // With no DB_INFO row the version reads as 1400, so the upgrade starts from there; unlike
        // the old rows in checkUpgradedRows, this rating is not doubled and COMMENTS stays where
        // it is.
        QCOMPARE(ReadSchemaVersion(c), 1400);
        c.disconnect();
        dm.UpgradeRNZDB();
        QVERIFY(errorTexts(ui).isEmpty());
        QVERIFY(dm.ConnectMainDatabase());
        QCOMPARE(SelectRow(c, QStringLiteral("select USERRATING, COMMENTS from MOVIE")),
                 (QVariantMap{{"USERRATING", 7}, {"COMMENTS", "Mine"}}));
        QCOMPARE(SelectColumn(c, QStringLiteral("select count(*) from USERVIEW")), QStringList{"6"});
        QCOMPARE(ReadSchemaVersion(c), CurrentSchemaVersion);
    }

    void maxBitrateStepAddsOnlyWhatIsMissing_data()
    {
        QTest::addColumn<bool>("columnMissing");
        QTest::newRow("missing") << true;
        QTest::newRow("present") << false;
    }

    void maxBitrateStepAddsOnlyWhatIsMissing()
    {
        QFETCH(bool, columnMissing);
        RecordingUserInterface ui;
        installProgress();
        TDM1 dm;
        const QString path = TestDatabasePath(QStringLiteral("at1201"));
        buildCollectionAt(dm, path, 1201);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(dm.ConnectMainDatabase());
        if (columnMissing) {
            // The view depends on the column, so it is dropped first and recreated in its 1200
            // form without the column.
            QVERIFY(RunScript(dm.MainConnection, QStringLiteral("drop view MOVIE_EXTENDED_VIEW;\n"
                                                                "alter table MOVIE drop FILE_MAXBITRATE;\n") +
                                                     MovieExtendedViewSql(1200, false))
                        .isEmpty());
        }
        dm.MainConnection.disconnect();
        ui.messages.clear();
        dm.UpgradeRNZDB();
        QCOMPARE(errorTexts(ui), QStringList());
        QVERIFY(dm.ConnectMainDatabase());
        QCOMPARE(SelectColumn(dm.MainConnection, QStringLiteral("select count(*) from RDB$RELATION_FIELDS where "
                                                                "RDB$RELATION_NAME = 'MOVIE' and "
                                                                "RDB$FIELD_NAME = 'FILE_MAXBITRATE'")),
                 QStringList{"1"});
        QCOMPARE(ReadSchemaVersion(dm.MainConnection), CurrentSchemaVersion);
    }

    // Every index AddedIndexes names must exist in a new collection, is dropped, and must come
    // back after upgrading, with the full IDX_ list unchanged.
    void addedIndexesAreAddedWhenMissing()
    {
        RecordingUserInterface ui;
        TDM1 dm;
        const QString path = TestDatabasePath(QStringLiteral("indexes"));
        QVERIFY(dm.CreateRNZDB(path, false, true, false));
        FbConnection &c = dm.MainConnection;
        const QString indexNames = QStringLiteral("select trim(RDB$INDEX_NAME) from RDB$INDICES where "
                                                  "RDB$INDEX_NAME starting with 'IDX_' order by 1");
        const QStringList all = SelectColumn(c, indexNames);
        for (const SchemaIndex &index : AddedIndexes()) {
            QVERIFY(all.contains(QString::fromLatin1(index.name)));
            FbQuery::execute(c, QStringLiteral("drop index ") + QString::fromLatin1(index.name));
        }
        c.commit();
        c.disconnect();
        dm.UpgradeRNZDB();
        dm.UpgradeRNZDB(); // a second open changes nothing more
        QVERIFY(ui.messages.isEmpty());
        QVERIFY(dm.ConnectMainDatabase());
        QCOMPARE(SelectColumn(c, indexNames), all);
        QCOMPARE(ReadSchemaVersion(c), CurrentSchemaVersion);
    }

    // The index steps create their indexes on a collection of the version before them.
    void indexStepsCreateTheirIndexes_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("step");
        QTest::newRow("20213") << 20210 << 20213;
        QTest::newRow("20217") << 20216 << 20217;
    }

    void indexStepsCreateTheirIndexes()
    {
        QFETCH(int, before);
        QFETCH(int, step);
        // Each step row picks the indexes its step creates; the version is then set to the one
        // before that step.
        const QList<SchemaIndex> indexes = step == 20213 ? IndexesOfStep20213() : IndexesOfStep20217();
        RecordingUserInterface ui;
        TDM1 dm;
        const QString path = TestDatabasePath(QStringLiteral("index-step-%1").arg(before));
        QVERIFY(dm.CreateRNZDB(path, false, true, false));
        FbConnection &c = dm.MainConnection;
        QVERIFY(!indexes.isEmpty());
        for (const SchemaIndex &index : indexes)
            FbQuery::execute(c, QStringLiteral("drop index ") + QString::fromLatin1(index.name));
        FbQuery::execute(c, QStringLiteral("update DB_INFO set VERSION = %1").arg(before));
        c.commit();
        c.disconnect();
        dm.UpgradeRNZDB();
        QVERIFY(dm.ConnectMainDatabase());
        QCOMPARE(ReadSchemaVersion(c), CurrentSchemaVersion);
        for (const SchemaIndex &index : indexes) {
            QCOMPARE(SelectColumn(c, QStringLiteral("select count(*) from RDB$INDICES where RDB$INDEX_NAME = '%1'")
                                         .arg(QLatin1String(index.name))),
                     QStringList{"1"});
        }
    }

    // Step 20216 gives a collection of the version before it the loan history, which a return then
    // writes to.
    void step20216CreatesTheLoanHistory()
    {
        RecordingUserInterface ui;
        TDM1 dm;
        const QString path = TestDatabasePath(QStringLiteral("step20216"));
        QVERIFY(dm.CreateRNZDB(path, false, true, false));
        FbConnection &c = dm.MainConnection;
        FbQuery::execute(c, QStringLiteral("drop table LOAN_HISTORY"));
        // The table's key generator goes too, so the step must recreate both.
        FbQuery::execute(c, QStringLiteral("drop sequence ") + KeyGeneratorName(QStringLiteral("LOAN_HISTORY")));
        FbQuery::execute(c, QStringLiteral("update DB_INFO set VERSION = 20215"));
        c.commit();
        c.disconnect();
        dm.UpgradeRNZDB();
        QVERIFY(dm.ConnectMainDatabase());
        QCOMPARE(ReadSchemaVersion(c), CurrentSchemaVersion);
        FbQuery::execute(c, QStringLiteral("insert into LENDLIST (LEND_ID, NAME) values (1, 'Ann')"));
        FbQuery::execute(c, QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE, LEND_ID, LENDDATE) values "
                                           "(1, 'Alien', 1, '2024-05-01')"));
        // The return records the borrower's name and the medium's title in the loan history.
        MediaStore(c).returnLoan(1);
        QCOMPARE(SelectColumn(c, QStringLiteral("select BORROWER || '/' || TITLE from LOAN_HISTORY")),
                 QStringList{"Ann/Alien"});
        // The rows made for the check are discarded.
        c.rollback();
    }

    void serverCollections()
    {
        const QString server = qEnvironmentVariable("REELNEST_FB_SERVER");
        // Needs a running database server, named by an environment variable.
        if (server.isEmpty())
            QSKIP("REELNEST_FB_SERVER is not set (scripts/test starts a server)");
        RecordingUserInterface ui;
        installProgress();
        TDM1 dm;

        // Below 611 only the server itself can upgrade the file; the user may end the program.
        const QString old = TestDatabasePath(QStringLiteral("server-old"));
        // Version 500 lies below 611, where the user is asked a yes/no question instead of being
        // shown a window.
        buildCollectionAt(dm, old, 500);
        ui.messages.clear();
        m_progress = RecordingProgress::Log();
        // Each answer runs the upgrade once; only Yes must request the program's end.
        for (const MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
            ui.answers = {answer};
            dm.MainConnection.setDatabaseName(server + QLatin1Char(':') + old);
            dm.UpgradeRNZDB();
            QCOMPARE(ui.messages.constLast().buttons, MessageButtons::YesNo);
            QVERIFY(ui.messages.constLast().text.contains(QStringLiteral("upgraded locally on the server")));
            QCOMPARE(ui.endRequested(), answer == MessageAnswer::Yes);
        }
        QCOMPARE(m_progress.windows, 0);

        // From 611 on the server upgrades it, without a safety copy, which cannot be made from here.
        const QString recent = TestDatabasePath(QStringLiteral("server-recent"));
        // At 1304 the upgrade runs through the server and finishes once, and no safety copy
        // appears next to the file.
        buildCollectionAt(dm, recent, 1304);
        m_progress = RecordingProgress::Log();
        dm.MainConnection.setDatabaseName(server + QLatin1Char(':') + recent);
        dm.UpgradeRNZDB();
        QCOMPARE(m_progress.finishes.size(), 1);
        QVERIFY(!QFile::exists(UpgradeSafetyCopyPath(recent)));
        QVERIFY(dm.ConnectMainDatabase());
        QCOMPARE(ReadSchemaVersion(dm.MainConnection), CurrentSchemaVersion);
    }
};

RN_TEST_MAIN(TestUpgrade)
#include "tst_upgrade.moc"
