#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/LongOperation.h"
#include "core/TextNumbers.h"
#include "database/ChangeNotifier.h"
#include "database/FbConnection.h"
#include "database/FbQuery.h"
#include "import/TellicoImport.h"
#include "online/IMDBDatabaseDatamodule.h"
#include "online/OnlineTestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QSignalSpy>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace {

QByteArray fixtureXml()
{
    QFile file(qEnvironmentVariable("REELNEST_SOURCE_DIR") + QStringLiteral("/tests/import/data/tellico/videos.xml"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray jpeg(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

// A ZIP of the members (name, bytes), as the catalogue program writes its files.
bool writeZip(const QString &path, const QList<QPair<QString, QByteArray>> &members)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const auto &[name, bytes] : members) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)) || file.write(bytes) != bytes.size())
            return false;
        file.close();
    }
    zip.close();
    return zip.getZipError() == 0;
}

QString writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = TestHome() + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(bytes);
    return path;
}

} // namespace

// Another catalogue's video collection brought in: read from its ZIP or bare XML, mapped field by
// field, stored entry by entry with covers, own data and loans; bad files refused whole.
class TestTellicoImport : public CollectionTest
{
    Q_OBJECT

    QByteArray m_cover = jpeg(40, 60, Qt::red);
    QString m_catalogue;

    int count(const QString &sql) { return FbQuery::scalar(db(), sql).toInt(); }
    QStringList column(const QString &sql) { return SelectColumn(db(), sql); }

    // The names of a movie's links to a lookup list, by name.
    QStringList linked(double movieId, const QString &links, const QString &list, const QString &key)
    {
        return column(QStringLiteral("select l.NAME from %1 d join %2 l on l.%3 = d.%3 where d.MOVIE_ID = %4 "
                                     "order by l.NAME")
                          .arg(links, list, key)
                          .arg(qint64(movieId)));
    }

    QStringList crew(double movieId, int roleId)
    {
        return column(QStringLiteral("select p.NAME || '|' || c.CHARACTERNAME from CASTCREW c join PERSON p on "
                                     "p.PERSON_ID = c.PERSON_ID where c.MOVIE_ID = %1 and c.ROLE_ID = %2 order by "
                                     "c.LISTINDEX")
                          .arg(qint64(movieId))
                          .arg(roleId));
    }

    double movieNamed(const QString &title)
    {
        return FbQuery::scalar(db(), QStringLiteral("select MOVIE_ID from MOVIE where TITLE = ") + QuotedStr(title))
            .toDouble();
    }

    void seedStalkerAndBorrower()
    {
        TIMDBDatabaseModule module(db());
        TIMDBMovie stalker;
        stalker.Title = QStringLiteral("Stalker");
        stalker.Year = QStringLiteral("1979");
        QVERIFY(module.InsertMovie(stalker, 1, 0) != TIMDBDatabaseModule::NotFound);
        // The borrower of the file, written in another case: the import lends to this one.
        FbQuery::execute(db(), QStringLiteral("insert into LENDLIST (LEND_ID, NAME, PHONE, EMAIL, COMMENTS) values "
                                              "(7, 'Zoë MARTIN', '555', '', '')"));
        db().commitRetaining();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(openCollection(QStringLiteral("tellicoimport")));
        const QByteArray xml = fixtureXml();
        QVERIFY(!xml.isEmpty());
        m_catalogue = TestHome() + QStringLiteral("/videos.tc");
        QVERIFY(writeZip(m_catalogue, {{QStringLiteral("tellico.xml"), xml},
                                       {QStringLiteral("images/amelie.jpeg"), m_cover},
                                       {QStringLiteral("images/broken.jpeg"), QByteArray("no picture at all")}}));
    }

    void cleanupTestCase() { closeCollection(); }

    void init()
    {
        for (const char *table : {"MEDIA", "MEDIA_GFX", "MOVIE", "CASTCREW", "PERSON", "GENRE", "KEYWORD", "FORMAT",
                                  "SUBTITLES", "LANGUAGE", "FEATURES", "LENDLIST"})
            FbQuery::execute(db(), QStringLiteral("delete from ") + QLatin1String(table));
        db().commitRetaining();
    }

    // The whole fixture through the ZIP: every field where it belongs, the cover from the archive
    // and the inline one, the loan to the borrower there is, the picture that is none reported,
    // and the entry the collection has already left out.
    void importsEveryFieldWhereItBelongs()
    {
        seedStalkerAndBorrower();
        TellicoFile file;
        QVERIFY2(file.open(m_catalogue), qPrintable(file.failure().detail));
        QCOMPARE(file.catalogue().entries.size(), 4);
        QCOMPARE(file.catalogue().title, QStringLiteral("Films de Léa"));

        const QHash<int, double> existing = TellicoEntriesInCollection(db(), file.catalogue());
        QCOMPARE(existing.keys(), QList<int>{3});
        QCOMPARE(existing.value(3), movieNamed(QStringLiteral("Stalker")));

        ChangeNotifier notifier;
        notifier.watch(db());
        QSignalSpy notices(&notifier, &ChangeNotifier::changed);
        TellicoImportOptions options;
        options.skip = QSet<int>{3};
        const TellicoImportResult result = ImportTellicoCatalogue(db(), file, options);
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        QCOMPARE(result.storedTitles,
                 (QStringList{QStringLiteral("Amélie"), QStringLiteral("The Matrix"), QStringLiteral("Nosferatu")}));
        QCOMPARE(result.skipped, 1);
        QCOMPARE(result.loans, 1);
        QCOMPARE(result.withoutCover, QStringList{QStringLiteral("Nosferatu")});
        QCOMPARE(count(QStringLiteral("select count(*) from MOVIE where TITLE = 'Stalker'")), 1);
        // The windows hear of the whole import once.
        QTRY_COMPARE(notices.count(), 1);

        const double amelie = movieNamed(QStringLiteral("Amélie"));
        const QVariantMap movie =
            SelectRow(db(), QStringLiteral("select m.*, c.NAME as COUNTRY, r.NAME as CERTIFICATE, l.NAME as "
                                           "LANGUAGE_NAME from MOVIE m left join COUNTRYLIST c on c.COUNTRY_ID = "
                                           "m.COUNTRY_ID left join CERTIFICATIONLIST r on r.CERTIFICATION_ID = "
                                           "m.CERTIFICATION_ID left join LANGUAGELIST l on l.LANGUAGE_ID = "
                                           "m.ORIGINAL_LANGUAGE_ID where m.MOVIE_ID = %1")
                                .arg(qint64(amelie)));
        QCOMPARE(movie.value("PRODUCTIONYEAR").toString(), QStringLiteral("2001"));
        QCOMPARE(movie.value("MOVIETIME").toInt(), 122);
        QCOMPARE(movie.value("PLOT").toString(),
                 QStringLiteral("Une serveuse de Montmartre décide de changer la vie des autres.\nElle y prend goût."));
        QCOMPARE(movie.value("USERRATING").toInt(), 10);
        QCOMPARE(movie.value("WATCHED").toInt(), 1);
        QCOMPARE(movie.value("COMMENTS").toString(), QStringLiteral("Cadeau de Zoé"));
        QCOMPARE(movie.value("IMDBID").toInt(), 211915);
        QCOMPARE(movie.value("STUDIO").toString(), QStringLiteral("Victoires Productions"));
        QCOMPARE(movie.value("COUNTRY").toString(), QStringLiteral("France"));
        QCOMPARE(movie.value("CERTIFICATE").toString(), QStringLiteral("R"));
        QCOMPARE(movie.value("LANGUAGE_NAME").toString(), QStringLiteral("French"));

        const QVariantMap media =
            SelectRow(db(), QStringLiteral("select d.*, t.NAME as MEDIATYPE_NAME, g.FRONTCOVER_BLOB as FULLCOVER from "
                                           "MEDIA d join MOVIE m on m.MEDIA_ID = d.MEDIA_ID join MEDIATYPE t on "
                                           "t.MEDIATYPE_ID = d.MEDIATYPE_ID left join MEDIA_GFX g on g.MEDIA_ID = "
                                           "d.MEDIA_ID where m.MOVIE_ID = %1")
                                .arg(qint64(amelie)));
        QCOMPARE(media.value("TITLE").toString(), QStringLiteral("Amélie"));
        QCOMPARE(media.value("MEDIATYPE_NAME").toString(), QStringLiteral("DVD"));
        QCOMPARE(media.value("REGIONCODE").toInt(), 2);
        QCOMPARE(media.value("LOCATION").toString(), QStringLiteral("Shelf B2"));
        QCOMPARE(media.value("UPC").toString(), QStringLiteral("3333297200512"));
        QCOMPARE(media.value("BUYDATE").toDate(), QDate(2020, 3, 5));
        QCOMPARE(media.value("BUYPRICE").toFloat(), 12.99f);
        QCOMPARE(media.value("FULLCOVER").toByteArray(), m_cover);
        QVERIFY(!media.value("FRONTCOVER_BLOB").toByteArray().isEmpty());
        QVERIFY(media.value("LEND_ID").isNull() || media.value("LEND_ID").toInt() == -1);

        QCOMPARE(linked(amelie, "GENRE", "GENRELIST", "GENRE_ID"),
                 (QStringList{QStringLiteral("Comedy"), QStringLiteral("Romance")}));
        QCOMPARE(linked(amelie, "KEYWORD", "KEYWORDLIST", "KEYWORD_ID"), QStringList{QStringLiteral("Paris")});
        QCOMPARE(linked(amelie, "FORMAT", "FORMATLIST", "FORMAT_ID"),
                 (QStringList{QStringLiteral("1.85:1"), QStringLiteral("PAL"), QStringLiteral("Widescreen")}));
        QCOMPARE(linked(amelie, "SUBTITLES", "LANGUAGELIST", "LANGUAGE_ID"),
                 (QStringList{QStringLiteral("English"), QStringLiteral("German")}));
        QCOMPARE(column(QStringLiteral("select l.NAME || '|' || a.NAME from LANGUAGE d join LANGUAGELIST l on "
                                       "l.LANGUAGE_ID = d.LANGUAGE_ID join AUDIOFORMAT a on a.AUDIOFORMAT_ID = "
                                       "d.AUDIOFORMAT_ID where d.MOVIE_ID = %1")
                            .arg(qint64(amelie))),
                 QStringList{QStringLiteral("French|Dolby Digital 5.1")});
        QCOMPARE(column(QStringLiteral("select NAME from FEATURES where MOVIE_ID = %1").arg(qint64(amelie))),
                 QStringList{QStringLiteral("Director's Cut")});
        QCOMPARE(crew(amelie, 0), (QStringList{QStringLiteral("Audrey Tautou|Amélie Poulain"),
                                               QStringLiteral("Mathieu Kassovitz|Nino Quincampoix")}));
        QCOMPARE(crew(amelie, RoleDirector), QStringList{QStringLiteral("Jean-Pierre Jeunet|")});
        QCOMPARE(crew(amelie, RoleProducer), QStringList{QStringLiteral("Claudie Ossard|")});
        QCOMPARE(crew(amelie, RoleWriting),
                 (QStringList{QStringLiteral("Guillaume Laurant|"), QStringLiteral("Jean-Pierre Jeunet|")}));
        QCOMPARE(crew(amelie, RoleOriginalMusic), QStringList{QStringLiteral("Yann Tiersen|")});
        // The user field the import has no place for ("Mood") is left, not put somewhere.
        QCOMPARE(count(QStringLiteral("select count(*) from MOVIE where COMMENTS containing 'happy' or PLOT "
                                      "containing 'happy'")) +
                     count(QStringLiteral("select count(*) from KEYWORDLIST where NAME containing 'happy'")) +
                     count(QStringLiteral("select count(*) from GENRELIST where NAME containing 'happy'")),
                 0);
        // One person for the director who also wrote.
        QCOMPARE(count(QStringLiteral("select count(*) from PERSON where NAME = 'Jean-Pierre Jeunet'")), 1);

        const double matrix = movieNamed(QStringLiteral("The Matrix"));
        const QVariantMap lent =
            SelectRow(db(), QStringLiteral("select d.*, t.NAME as MEDIATYPE_NAME, m.USERRATING from MEDIA d join MOVIE "
                                           "m on m.MEDIA_ID = d.MEDIA_ID join MEDIATYPE t on t.MEDIATYPE_ID = "
                                           "d.MEDIATYPE_ID where m.MOVIE_ID = %1")
                                .arg(qint64(matrix)));
        QCOMPARE(lent.value("MEDIATYPE_NAME").toString(), QStringLiteral("Blu-ray"));
        QCOMPARE(lent.value("USERRATING").toInt(), 8);
        QVERIFY(!lent.value("FRONTCOVER_BLOB").toByteArray().isEmpty());
        QCOMPARE(lent.value("LEND_ID").toInt(), 7);
        QCOMPARE(lent.value("LENDDATE").toDate(), QDate(2026, 11, 1));
        QCOMPARE(lent.value("LEND_RETURNDATE").toDate(), QDate(2026, 12, 1));
        QCOMPARE(count(QStringLiteral("select count(*) from LENDLIST")), 1);
        QCOMPARE(crew(matrix, RoleDirector),
                 (QStringList{QStringLiteral("Lana Wachowski|"), QStringLiteral("Lilly Wachowski|")}));

        const QVariantMap nosferatu = SelectRow(
            db(), QStringLiteral("select d.FRONTCOVER_BLOB, t.NAME as MEDIATYPE_NAME from MEDIA d join MOVIE m "
                                 "on m.MEDIA_ID = d.MEDIA_ID join MEDIATYPE t on t.MEDIATYPE_ID = "
                                 "d.MEDIATYPE_ID where m.TITLE = 'Nosferatu'"));
        QCOMPARE(nosferatu.value("MEDIATYPE_NAME").toString(), QStringLiteral("DVD"));
        QVERIFY(nosferatu.value("FRONTCOVER_BLOB").isNull());
    }

    // A borrower the collection does not know is made once, and the bare XML reads as the ZIP
    // does (its cover inline, those of the archive missing).
    void bareXmlMakesTheBorrower()
    {
        const QString path = writeFile(QStringLiteral("videos.xml"), fixtureXml());
        TellicoFile file;
        QVERIFY(file.open(path));
        const TellicoImportResult result = ImportTellicoCatalogue(db(), file, {});
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        QCOMPARE(result.storedTitles.size(), 4);
        QCOMPARE(result.withoutCover, (QStringList{QStringLiteral("Amélie"), QStringLiteral("Nosferatu")}));
        QCOMPARE(column(QStringLiteral("select NAME from LENDLIST")), QStringList{QStringLiteral("Zoë Martin")});
        QCOMPARE(count(QStringLiteral("select count(*) from MEDIA where LEND_ID = (select LEND_ID from LENDLIST)")), 1);
    }

    // A stop while an entry is being stored keeps the entries before it and nothing of that one,
    // not even the borrower its loan would have made.
    void stopKeepsTheEntriesBefore()
    {
        TellicoFile file;
        QVERIFY(file.open(m_catalogue));
        TellicoImportOptions options;
        options.progress = [](int position, int, const QString &) {
            if (position == 1)
                LongOperation::requestStopAll();
        };
        const TellicoImportResult result = ImportTellicoCatalogue(db(), file, options);
        QVERIFY(result.stopped);
        QVERIFY(result.error.isEmpty());
        QCOMPARE(result.storedTitles, QStringList{QStringLiteral("Amélie")});
        QCOMPARE(column(QStringLiteral("select TITLE from MEDIA")), QStringList{QStringLiteral("Amélie")});
        QCOMPARE(count(QStringLiteral("select count(*) from MOVIE")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from LENDLIST")), 0);
    }

    // An entry the engine refuses halfway (its loan, after its medium, movie, persons and the new
    // borrower were written) leaves nothing of itself; the entry before it stays.
    void failedEntryLeavesNothingOfItself()
    {
        FbQuery::execute(db(), QStringLiteral("create exception E_NO_LOANS 'no loans today'"));
        FbQuery::execute(db(), QStringLiteral("create trigger T_NO_LOANS for MEDIA before update as begin if "
                                              "(new.LEND_ID > 0) then exception E_NO_LOANS; end"));
        db().commitRetaining();
        TellicoFile file;
        QVERIFY(file.open(m_catalogue));
        const TellicoImportResult result = ImportTellicoCatalogue(db(), file, {});
        FbQuery::execute(db(), QStringLiteral("drop trigger T_NO_LOANS"));
        FbQuery::execute(db(), QStringLiteral("drop exception E_NO_LOANS"));
        db().commitRetaining();
        QVERIFY2(result.error.contains(QStringLiteral("no loans today")), qPrintable(result.error));
        QCOMPARE(result.failedTitle, QStringLiteral("The Matrix"));
        QCOMPARE(result.storedTitles, QStringList{QStringLiteral("Amélie")});
        QCOMPARE(column(QStringLiteral("select TITLE from MEDIA")), QStringList{QStringLiteral("Amélie")});
        QCOMPARE(count(QStringLiteral("select count(*) from MOVIE")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from PERSON where NAME = 'Keanu Reeves'")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from LENDLIST")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from CASTCREW")), 7);
    }

    // With the translation of texts on, the module asks the translation service; the import does
    // not: the plot stays the user's own and nothing goes online.
    void staysOfflineAndUntranslated()
    {
        const auto server = StartFixtureServer();
        InstallFixtureDefinitions(*server, {{QStringLiteral("BABEL_URL="), server->baseUrl() + "/translate/?%s&q=%s"}});
        WriteSettingBool(QStringLiteral("TranslateTexts"), QStringLiteral("Options"), true);
        WriteSettingString(QStringLiteral("Language"), QString(), QStringLiteral("spanish"));
        TIMDBDatabaseModule translating(db());
        translating.TranslateText(QStringLiteral("Hello, world"));
        QVERIFY(!server->requests().isEmpty());
        server->clearRequests();

        TellicoFile file;
        QVERIFY(file.open(m_catalogue));
        const TellicoImportResult result = ImportTellicoCatalogue(db(), file, {});
        ClearSettings();
        QVERIFY2(result.error.isEmpty(), qPrintable(result.error));
        QCOMPARE(server->requests().size(), 0);
        QCOMPARE(column(QStringLiteral("select PLOT from MOVIE where TITLE = 'Amélie'")),
                 QStringList{QStringLiteral("Une serveuse de Montmartre décide de changer la vie des "
                                            "autres.\nElle y prend goût.")});
    }

    void refusesBadFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("zipped");
        QTest::addColumn<int>("text");
        QTest::addColumn<QString>("detail");
        const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tellico "
                                "xmlns=\"http://periapsis.org/tellico/\" syntaxVersion=\"11\">\n";
        QTest::newRow("broken XML") << "broken.tc"
                                    << head + "<collection type=\"3\">\n<entry id=\"1\"><title>A</entry>\n"
                                    << false << int(Txt::TellicoBroken) << "line 4, column";
        QTest::newRow("ZIP without tellico.xml")
            << "noxml.tc" << QByteArray("<tellico/>") << true << int(Txt::TellicoNoXml) << "noxml.tc";
        QTest::newRow("collection of books")
            << "books.tc"
            << head + "<collection type=\"2\"><entry id=\"1\"><title>A</title></entry></collection>"
                      "</tellico>"
            << false << int(Txt::TellicoNotVideo) << "collection type 2";
        QTest::newRow("no entries") << "empty.tc" << head + "<collection type=\"3\"/></tellico>" << false
                                    << int(Txt::TellicoEmpty) << "empty.tc";
        QTest::newRow("empty file") << "nothing.tc" << QByteArray() << false << int(Txt::TellicoNotReadable)
                                    << "the file is empty";
        QTest::newRow("another root") << "movies.xml" << QByteArray("<movies><movie/></movies>") << false
                                      << int(Txt::TellicoNotReadable) << "\"movies\"";
        QTest::newRow("Latin-1 in a UTF-8 file")
            << "latin1.tc"
            << head + "<collection type=\"3\"><entry id=\"1\"><title>Am\xe9lie</title></entry>"
                      "</collection></tellico>"
            << false << int(Txt::TellicoBroken) << "incorrectly encoded";
    }

    // Each bad file is refused before anything is stored, with the language text and the detail.
    void refusesBadFiles()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(bool, zipped);
        QFETCH(int, text);
        QFETCH(QString, detail);
        QString path = TestHome() + QLatin1Char('/') + name;
        if (zipped)
            QVERIFY(writeZip(path, {{QStringLiteral("catalogue.xml"), content}}));
        else
            path = writeFile(name, content);
        TellicoFile file;
        QVERIFY(!file.open(path));
        QCOMPARE(file.failure().text, text);
        QVERIFY2(file.failure().detail.contains(detail), qPrintable(file.failure().detail));
        QVERIFY(!file.failure().message().isEmpty());
    }

    // The command-line tool reports the entries the collection has and skips them when asked.
    void commandLineSkipsExisting()
    {
        const QString collection = TestDatabasePath(QStringLiteral("tellicocli"));
        QCOMPARE(RunCli({QStringLiteral("create"), collection}).exitCode, 0);
        const CliRun first = RunCli({QStringLiteral("import"), collection, QStringLiteral("--tellico"), m_catalogue});
        QVERIFY2(first.exitCode == 0, qPrintable(first.err));
        QVERIFY2(first.out.contains(QStringLiteral("4 stored")), qPrintable(first.out));
        const CliRun again =
            RunCli({QStringLiteral("import"), collection, QStringLiteral("--tellico"), m_catalogue, "--skip-existing"});
        QVERIFY2(again.exitCode == 0, qPrintable(again.err));
        QVERIFY2(again.out.contains(QStringLiteral("in the collection already: Amélie")), qPrintable(again.out));
        QVERIFY2(again.out.contains(QStringLiteral("0 stored, 4 skipped")), qPrintable(again.out));
        const CliRun bad = RunCli({QStringLiteral("import"), collection, QStringLiteral("--tellico"),
                                   TestHome() + QStringLiteral("/missing.tc")});
        QCOMPARE(bad.exitCode, 1);
        QVERIFY(bad.err.contains(QStringLiteral("missing.tc")));
    }
};

RN_TEST_MAIN(TestTellicoImport)
#include "tst_tellicoimport.moc"
