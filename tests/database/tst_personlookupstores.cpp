/*
 * Tests the record stores against an open collection: persons, lookup lists, the per-movie detail
 * lists with cast, crew and awards, media types, movie groups, person pictures and trivia. init
 * rolls back whatever the previous test left uncommitted, so rows added in one test do not reach
 * the next; the detail tests use separate MOVIE_IDs 41 to 45. Several tests clear the connection's
 * pendingChanges first and then take() it, which returns and empties the change notices. The last
 * tests check that a WriteBatch never answers a lookup from memory for a row that is gone.
 */
#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/Translations.h"
#include "database/CastCrewLists.h"
#include "database/ChangeNotices.h"
#include "database/DM1_u.h"
#include "database/FbConnection.h"
#include "database/FbError.h"
#include "database/FbQuery.h"
#include "database/UnitOfWork.h"
#include "database/records/DetailStores.h"
#include "database/records/LookupStore.h"
#include "database/records/PersonStore.h"

#include <QDate>
#include <QDateTime>
#include <QFile>

namespace {

// Bytes no text column would keep: every byte value, zeros among them, and more than one blob
// segment of 64 KB.
QByteArray binaryPicture()
{
    // The formula gives fixed bytes, so each call returns the same array and a fresh call can
    // serve as the expected value: i = 1 gives 7, and i = 256 gives (1792 + 1) % 256 = 1. 70000
    // bytes is more than 65536.
    QByteArray bytes;
    for (int i = 0; i < 70000; ++i)
        bytes.append(char((i * 7 + i / 256) % 256));
    return bytes;
}

} // namespace

class TestPersonLookupStores : public CollectionTest
{
    Q_OBJECT

    void sql(const QString &statement) { FbQuery::execute(db(), statement); }
    QVariant scalar(const QString &select) { return FbQuery::scalar(db(), select); }

    // Every row of a select, by upper-case column name.
    QList<QVariantMap> rows(const QString &select)
    {
        // Column names come from the query, and each row maps them to the value at the same
        // position.
        FbQuery query(db());
        query.setSql(select);
        query.open();
        QList<QVariantMap> result;
        const QStringList columns = query.columnNames();
        while (query.next()) {
            QVariantMap row;
            for (int i = 0; i < columns.size(); ++i)
                row.insert(columns.at(i), query.value(i));
            result << row;
        }
        return result;
    }

    // The stored value compared with the value written, whatever type the engine reads it back as.
    static bool sameValue(const QVariant &stored, const QVariant &written)
    {
        if (!written.isValid())
            return !stored.isValid();
        if (written.typeId() == QMetaType::QDateTime)
            return stored.toDateTime() == written.toDateTime() || stored.toDate() == written.toDateTime().date();
        if (written.typeId() == QMetaType::QString)
            return stored.toString() == written.toString();
        return stored.toDouble() == written.toDouble();
    }

private slots:
    void initTestCase() { QVERIFY(openCollection(QStringLiteral("stores"))); }

    // rollbackRetaining drops whatever the previous test wrote without committing, so each test
    // starts from the committed collection; the UI's recorded messages are cleared too.
    void init()
    {
        db().rollbackRetaining();
        ui->messages.clear();
    }

    // Every column comes back as written, the picture byte for byte; an update writes only what it
    // names; the finders match as the paths do.
    void personRoundTrip()
    {
        // The values test quoting (the apostrophe), CRLF line ends, long text (5000 characters)
        // and a binary picture of more than one blob segment.
        const QByteArray picture = binaryPicture();
        const double key = InsertPerson(db(), {.name = QStringLiteral("Ann O'Neil"),
                                               .birthYear = QStringLiteral("1961"),
                                               .bio = QStringLiteral("Line one\r\nLine two"),
                                               .trivia = QString(5000, QLatin1Char('t')),
                                               .imdbId = 123456,
                                               .tmdbId = 789,
                                               .picture = picture});
        QVERIFY(key > 0);
        const QList<QVariantMap> stored = rows(QStringLiteral("select * from PERSON where PERSON_ID = %1").arg(key));
        QCOMPARE(stored.size(), 1);
        const QVariantMap &row = stored.first();
        QCOMPARE(row.value("NAME").toString(), QStringLiteral("Ann O'Neil"));
        QCOMPARE(row.value("BIRTHYEAR").toString(), QStringLiteral("1961"));
        QCOMPARE(row.value("BIO").toString(), QStringLiteral("Line one\r\nLine two"));
        QCOMPARE(row.value("TRIVIA").toString(), QString(5000, QLatin1Char('t')));
        QCOMPARE(row.value("IMDBID").toInt(), 123456);
        QCOMPARE(row.value("TMDBID").toInt(), 789);
        QCOMPARE(row.value("PICTURE").toByteArray(), picture);

        // The update names only the name and the picture; an empty QByteArray stores NULL, while
        // BIO and IMDBID keep their values.
        QVERIFY(UpdatePerson(db(), key, {.name = QStringLiteral("Ann O'Neill"), .picture = QByteArray()}));
        const QVariantMap changed =
            rows(QStringLiteral("select NAME, BIO, IMDBID, PICTURE from PERSON where PERSON_ID = %1").arg(key)).first();
        QCOMPARE(changed.value("NAME").toString(), QStringLiteral("Ann O'Neill"));
        QCOMPARE(changed.value("BIO").toString(), QStringLiteral("Line one\r\nLine two"));
        QCOMPARE(changed.value("IMDBID").toInt(), 123456);
        QVERIFY(!changed.value("PICTURE").isValid());
        // A key with no row returns false.
        QVERIFY(!UpdatePerson(db(), key + 1000, {.name = QStringLiteral("Nobody")}));

        // A person made by name alone has NULL in every other column.
        const double bare = InsertPerson(db(), {.name = QStringLiteral("ann o'neill")});
        const QVariantMap bareRow = rows(QStringLiteral("select * from PERSON where PERSON_ID = %1").arg(bare)).first();
        for (const char *column : {"BIRTHYEAR", "BIO", "TRIVIA", "IMDBID", "TMDBID", "PICTURE"})
            QVERIFY2(!bareRow.value(QLatin1String(column)).isValid(), column);

        QCOMPARE(FindPerson(db(), PersonMatch::ImdbNumber, 123456)->personId, key);
        QCOMPARE(FindPerson(db(), PersonMatch::TmdbNumber, 789)->personId, key);
        QVERIFY(!FindPerson(db(), PersonMatch::ImdbNumber, 1));
        // By name: the one made first, without regard to case; among those without a number of the
        // movie database only the bare one.
        QCOMPARE(FindPerson(db(), PersonMatch::Name, QStringLiteral("ANN O'NEILL"))->personId, key);
        // NameWithoutTmdb skips key, which has TMDb number 789, and finds bare.
        QCOMPARE(FindPerson(db(), PersonMatch::NameWithoutTmdb, QStringLiteral("Ann O'Neill"))->personId, bare);
        // A blank name finds nobody.
        QVERIFY(!FindPerson(db(), PersonMatch::Name, QStringLiteral("  ")));
        QVERIFY(FindPerson(db(), PersonMatch::ImdbNumber, 123456)->hasTmdbId);
        // hasPicture is false because the update above cleared the picture.
        QVERIFY(!FindPerson(db(), PersonMatch::ImdbNumber, 123456)->hasPicture);
    }

    // existing is a row inserted first (empty for none), and asked is the name passed in. blank
    // decides whether a blank name gets a row, and shape decides whether a new name is
    // capitalized. found says the existing row must answer, and stored is the name read back.
    // Capitalizing raises the letter after a blank but not after an apostrophe, as in "O'brien's
    // Dog". Long names are cut before matching: the certification of 45 x finds the existing 30 X,
    // and a new format of 40 w is stored as 35 w.
    void lookupGetOrCreate_data()
    {
        QTest::addColumn<int>("lookup");
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<int>("blank");
        QTest::addColumn<int>("shape");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("stored");

        const int noRow = int(BlankName::NoRow);
        const int row = int(BlankName::Row);
        const int capitalized = int(NameShape::Capitalized);
        const int asGiven = int(NameShape::AsGiven);
        QTest::newRow("same name, other case") << int(Lookup::Genre) << "Mumble-Noir"
                                               << "MUMBLE-NOIR" << noRow << capitalized << true << "Mumble-Noir";
        QTest::newRow("new name capitalised") << int(Lookup::Keyword) << ""
                                              << "o'brien's dog" << noRow << capitalized << false << "O'brien's Dog";
        QTest::newRow("new name as typed") << int(Lookup::TechnicalData) << ""
                                           << "aspect ratio" << noRow << asGiven << false << "aspect ratio";
        QTest::newRow("surrounding blanks") << int(Lookup::Country) << "Freedonia"
                                            << "  freedonia  " << noRow << capitalized << true << "Freedonia";
        QTest::newRow("too long: cut, and found by the long name")
            << int(Lookup::Certification) << QString(30, QLatin1Char('X')) << QString(45, QLatin1Char('x')) << noRow
            << capitalized << true << QString(30, QLatin1Char('X'));
        QTest::newRow("too long and new") << int(Lookup::Format) << "" << QString(40, QLatin1Char('w')) << noRow
                                          << asGiven << false << QString(35, QLatin1Char('w'));
        QTest::newRow("blank name gives no row") << int(Lookup::Role) << ""
                                                 << "   " << noRow << capitalized << false << "";
        QTest::newRow("blank name as a row") << int(Lookup::Language) << ""
                                             << "" << row << capitalized << false << "";
    }

    void lookupGetOrCreate()
    {
        QFETCH(int, lookup);
        QFETCH(QString, existing);
        QFETCH(QString, asked);
        QFETCH(int, blank);
        QFETCH(int, shape);
        QFETCH(bool, found);
        QFETCH(QString, stored);
        const Lookup list = Lookup(lookup);
        const LookupFacts &facts = FactsOfLookup(list);
        // The table name maps back to the same list even in lower case.
        QCOMPARE(LookupOfTable(facts.table.toLower()), std::optional<Lookup>(list));
        const int before = scalar(QStringLiteral("select count(*) from ") + facts.table).toInt();
        // -1 when the row has no existing name; InsertLookup gives the key otherwise.
        const int existingKey = existing.isEmpty() ? -1 : InsertLookup(db(), list, existing);

        const int key = GetOrCreateLookup(db(), list, asked, BlankName(blank), NameShape(shape));
        // A blank name with NoRow returns -1 and must not add a row.
        if (asked.trimmed().isEmpty() && BlankName(blank) == BlankName::NoRow) {
            QCOMPARE(key, -1);
            QCOMPARE(scalar(QStringLiteral("select count(*) from ") + facts.table).toInt(), before);
            return;
        }
        QVERIFY(key >= 0);
        if (found)
            QCOMPARE(key, existingKey);
        QCOMPARE(scalar(QStringLiteral("select NAME from %1 where %2 = %3").arg(facts.table, facts.keyColumn).arg(key))
                     .toString(),
                 stored);
        // Asked again in another case, the same row answers and nothing is added.
        const int rowsNow = scalar(QStringLiteral("select count(*) from ") + facts.table).toInt();
        // Upper case of the asked name must reach the same row; for a blank name this is the same
        // empty text.
        QCOMPARE(GetOrCreateLookup(db(), list, asked.toUpper(), BlankName(blank), NameShape(shape)), key);
        QCOMPARE(scalar(QStringLiteral("select count(*) from ") + facts.table).toInt(), rowsNow);
        // A row created by name leaves DESCRIPTION NULL.
        if (facts.hasDescription)
            QVERIFY(!scalar(QStringLiteral("select DESCRIPTION from %1 where %2 = %3")
                                .arg(facts.table, facts.keyColumn)
                                .arg(key))
                         .isValid());
        // After the delete the finder returns -1, so no earlier answer outlives the row.
        DeleteLookup(db(), list, key);
        QCOMPARE(FindLookup(db(), list, asked, BlankName(blank)), -1);
    }

    // Each list's row comes back column for column as written.
    void detailRowsRoundTrip_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<QVariantMap>("row");
        const QVariantMap movie{{"MOVIE_ID", 41.0}};
        const auto with = [&](QVariantMap row) {
            row.insert(movie);
            return row;
        };
        QTest::newRow("genres") << int(DetailList::Genres) << with({{"GENRE_ID", 3}});
        QTest::newRow("keywords") << int(DetailList::Keywords) << with({{"KEYWORD_ID", 12}});
        QTest::newRow("video formats") << int(DetailList::VideoFormats) << with({{"FORMAT_ID", 2}});
        QTest::newRow("subtitles") << int(DetailList::Subtitles) << with({{"LANGUAGE_ID", 5}});
        QTest::newRow("languages") << int(DetailList::Languages) << with({{"LANGUAGE_ID", 5}, {"AUDIOFORMAT_ID", -1}});
        QTest::newRow("features") << int(DetailList::Features) << with({{"AUTOINDEX", 1}, {"NAME", "Director's cut"}});
        QTest::newRow("filming locations")
            << int(DetailList::FilmingLocations) << with({{"AUTOINDEX", 7}, {"NAME", "Reykjavík"}});
        QTest::newRow("soundtrack") << int(DetailList::Soundtrack)
                                    << with({{"AUTOINDEX", 1}, {"TITLE", "Main Theme"}, {"PERFORMER", ""}});
        QTest::newRow("files") << int(DetailList::Files)
                               << with({{"LISTINDEX", 1}, {"FILEPATH", "/films/a 'quoted' name.mkv"}});
        QTest::newRow("technical data") << int(DetailList::TechnicalData)
                                        << with({{"AUTOINDEX", 2}, {"TECHNICALDATA_ID", 4}, {"DATAVALUE", "2.35 : 1"}});
        QTest::newRow("episodes") << int(DetailList::Episodes)
                                  << with({{"TVSERIES_ID", 900},
                                           {"EPISODE", 3},
                                           {"EPISODENAME", "Pilot"},
                                           {"EPISODETIME", 44},
                                           {"AIRDATE", QDateTime(QDate(2001, 2, 3), QTime())},
                                           {"LASTWATCHEDDATE", QDateTime(QDate(1899, 12, 30), QTime())},
                                           {"RATING", 8},
                                           {"FILEPATH", "/tv/s01e03.mkv"},
                                           {"PLOT", QString(70000, QLatin1Char('p'))}});
        QTest::newRow("cast") << int(DetailList::CastCrew)
                              << with({{"PERSON_ID", 17.0},
                                       {"ROLE_ID", 0},
                                       {"LISTINDEX", 2},
                                       {"CHARACTERNAME", "Herself"},
                                       {"LEADROLE", 1}});
    }

    void detailRowsRoundTrip()
    {
        QFETCH(int, list);
        QFETCH(QVariantMap, row);
        const DetailFacts &facts = FactsOfDetailList(DetailList(list));
        // The table name maps back to the same list.
        QCOMPARE(DetailListOfTable(facts.table), std::optional<DetailList>(DetailList(list)));
        InsertDetailRow(db(), DetailList(list), row);
        const QList<QVariantMap> stored = rows(QStringLiteral("select * from %1 where MOVIE_ID = 41").arg(facts.table));
        QCOMPARE(stored.size(), 1);
        // Only the columns the list declares are compared, with the type tolerance of sameValue.
        for (const QString &column : facts.columns)
            QVERIFY2(sameValue(stored.first().value(column), row.value(column)), qPrintable(column));
        // The condition map selects rows by MOVIE_ID; none may remain.
        DeleteDetailRows(db(), DetailList(list), {{"MOVIE_ID", 41.0}});
        QCOMPARE(scalar(QStringLiteral("select count(*) from %1 where MOVIE_ID = 41").arg(facts.table)).toInt(), 0);
    }

    // A replaced list is the new one in its order, and the other contents keep theirs; a key column
    // may be changed by the one update.
    void castAndCrewKeepRolesAndOrder()
    {
        // Movie 43's row checks that replacing movie 42's list leaves other movies alone.
        for (const int person : {1, 2, 3})
            sql(QStringLiteral("insert into PERSON (PERSON_ID, NAME) values (%1, 'Person %1')").arg(person));
        InsertDetailRow(db(), DetailList::CastCrew,
                        {{"MOVIE_ID", 43.0}, {"PERSON_ID", 1.0}, {"ROLE_ID", 0}, {"LISTINDEX", 1}});
        ReplaceDetailList(db(), DetailList::CastCrew, 42,
                          {{{"PERSON_ID", 3.0}, {"ROLE_ID", 0}, {"LISTINDEX", 1}, {"CHARACTERNAME", "Lead"}},
                           {{"PERSON_ID", 1.0}, {"ROLE_ID", 0}, {"LISTINDEX", 2}, {"CHARACTERNAME", "Friend"}},
                           {{"PERSON_ID", 2.0}, {"ROLE_ID", 1}, {"LISTINDEX", 1}},
                           {{"PERSON_ID", 3.0}, {"ROLE_ID", 2}, {"LISTINDEX", 2}}});
        // ROLE_ID 0 rows come back as cast and the others as crew, each group in LISTINDEX order;
        // person 3 ("Lead", index 1) comes first.
        QList<CastCrewRow> cast = LoadCastCrew(db(), CastGroup::Cast, 42);
        QCOMPARE(cast.size(), 2);
        QCOMPARE(cast.at(0).personId, 3.0);
        QCOMPARE(cast.at(0).characterName, QStringLiteral("Lead"));
        QCOMPARE(cast.at(1).personId, 1.0);
        const QList<CastCrewRow> crew = LoadCastCrew(db(), CastGroup::Crew, 42);
        QCOMPARE(crew.size(), 2);
        QCOMPARE(crew.at(0).roleId, 1);
        QCOMPARE(crew.at(1).roleId, 2);
        QCOMPARE(LoadCastCrew(db(), CastGroup::Cast, 43).size(), 1);

        // The key column PERSON_ID changes from 1 to 2 in the same update that moves the row to
        // index 1, so "Friend" now belongs to person 2. Person 3 then moves to index 2.
        UpdateDetailRows(db(), DetailList::CastCrew, {{"MOVIE_ID", 42.0}, {"PERSON_ID", 1.0}, {"ROLE_ID", 0}},
                         {{"PERSON_ID", 2.0}, {"LISTINDEX", 1}});
        UpdateDetailRows(db(), DetailList::CastCrew, {{"MOVIE_ID", 42.0}, {"PERSON_ID", 3.0}, {"ROLE_ID", 0}},
                         {{"LISTINDEX", 2}});
        cast = LoadCastCrew(db(), CastGroup::Cast, 42);
        QCOMPARE(cast.at(0).personId, 2.0);
        QCOMPARE(cast.at(0).characterName, QStringLiteral("Friend"));
        QCOMPARE(cast.at(1).personId, 3.0);
    }

    // Two recipients share award 1 of movie 44; the update's condition includes PERSON_ID 6, so
    // only that row gets the new NOTE and TEMPORARY, and person 5's TEMPORARY stays NULL.
    void awardsWithRecipients()
    {
        InsertDetailRow(db(), DetailList::Awards,
                        {{"MOVIE_ID", 44.0},
                         {"AUTOINDEX", 1},
                         {"ORGANIZATION", "Academy"},
                         {"NAME", "Oscar"},
                         {"AWARDYEAR", 1999},
                         {"RESULT", 1},
                         {"CATEGORY", "Best Picture"},
                         {"NOTE", ""}});
        for (const double person : {5.0, 6.0})
            InsertDetailRow(db(), DetailList::AwardRecipients,
                            {{"MOVIE_ID", 44.0}, {"AUTOINDEX", 1}, {"PERSON_ID", person}, {"NOTE", "producer"}});
        UpdateDetailRows(db(), DetailList::AwardRecipients, {{"MOVIE_ID", 44.0}, {"AUTOINDEX", 1}, {"PERSON_ID", 6.0}},
                         {{"NOTE", "co-producer"}, {"TEMPORARY", 1}});
        const QList<QVariantMap> recipients = rows(
            QStringLiteral("select PERSON_ID, NOTE, TEMPORARY from MOVIEAWARDS_PERSON where MOVIE_ID = 44 order by "
                           "PERSON_ID"));
        QCOMPARE(recipients.size(), 2);
        QCOMPARE(recipients.at(0).value("NOTE").toString(), QStringLiteral("producer"));
        QVERIFY(!recipients.at(0).value("TEMPORARY").isValid());
        QCOMPARE(recipients.at(1).value("NOTE").toString(), QStringLiteral("co-producer"));
        QCOMPARE(recipients.at(1).value("TEMPORARY").toInt(), 1);
        // The award row itself is untouched by the recipient writes.
        QCOMPARE(scalar(QStringLiteral("select CATEGORY from MOVIEAWARDS where MOVIE_ID = 44")).toString(),
                 QStringLiteral("Best Picture"));
        // Deleting by TEMPORARY = 1 removes only person 6, leaving one recipient.
        DeleteDetailRows(db(), DetailList::AwardRecipients, {{"MOVIE_ID", 44.0}, {"TEMPORARY", 1}});
        QCOMPARE(scalar(QStringLiteral("select count(*) from MOVIEAWARDS_PERSON where MOVIE_ID = 44")).toInt(), 1);
    }

    // --- Media types, movie groups, person pictures and trivia ---

    // Every column written and read back; the name cut to its column; each write announced.
    void mediaTypeRoundTrip()
    {
        // Cleared first so that only this test's notices are taken below.
        db().pendingChanges().clear();
        const MediaTypeRow written{.name = QStringLiteral("Blu-ray 'Steelbook' Collector Edition"),
                                   .description = QStringLiteral("Line one\r\nLine two"),
                                   .readOnly = true,
                                   .specifyLength = false,
                                   .viewContents = true};
        const int key = InsertMediaTypeRow(db(), written);
        QVERIFY(key > 0);
        // The insert is announced as a Lookup change for the new key.
        QVERIFY(db().pendingChanges().take().keys(ChangeKind::Lookup).contains(key));
        const QString select = QStringLiteral("select * from MEDIATYPE where MEDIATYPE_ID = %1").arg(key);
        QVariantMap row = rows(select).value(0);
        // The stored name is the long name cut short.
        QCOMPARE(row.value("NAME").toString(), QStringLiteral("Blu-ray 'Steelbook' Collector"));
        QCOMPARE(row.value("DESCRIPTION").toString(), written.description);
        QCOMPARE(row.value("READONLY").toInt(), 1);
        QCOMPARE(row.value("SPECIFYLENGTH").toInt(), 0);
        QCOMPARE(row.value("VIEWCONTENTS").toInt(), 1);
        QVERIFY(row.value("ICON_BLOB").isNull());

        // Every field changes, including the description to an empty string and each flag flipped.
        QVERIFY(UpdateMediaTypeRow(db(), key,
                                   {.name = QStringLiteral("DVD"),
                                    .description = QString(),
                                    .readOnly = false,
                                    .specifyLength = true,
                                    .viewContents = false}));
        const QString iconFile = TestDatabasePath(QStringLiteral("icon")) + QStringLiteral(".jpg");
        QFile file(iconFile);
        // The icon file holds the binary bytes; StoreMediaTypeIcon copies them into ICON_BLOB and
        // leaves the file in place.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(binaryPicture()) == binaryPicture().size());
        file.close();
        QVERIFY(StoreMediaTypeIcon(db(), key, iconFile));
        QVERIFY(db().pendingChanges().take().keys(ChangeKind::Lookup).contains(key));
        row = rows(select).value(0);
        QCOMPARE(row.value("NAME").toString(), QStringLiteral("DVD"));
        QCOMPARE(row.value("DESCRIPTION").toString(), QString());
        QCOMPARE(row.value("READONLY").toInt(), 0);
        QCOMPARE(row.value("SPECIFYLENGTH").toInt(), 1);
        QCOMPARE(row.value("VIEWCONTENTS").toInt(), 0);
        QCOMPARE(row.value("ICON_BLOB").toByteArray(), binaryPicture());
        QVERIFY(QFile::exists(iconFile));
        QFile::remove(iconFile);

        // A missing row, then a missing file, both return false, and neither adds a change notice.
        QVERIFY(!UpdateMediaTypeRow(db(), 99999, written));
        QVERIFY(!StoreMediaTypeIcon(db(), key, iconFile));
        QVERIFY(db().pendingChanges().take().isEmpty());
    }

    // The name is trimmed on insert and cut to 150 characters on rename.
    void movieGroupRoundTrip()
    {
        db().pendingChanges().clear();
        const int key = InsertMovieGroup(db(), QStringLiteral("  Ocean's films  "));
        QVERIFY(key > 0);
        const QString name = QStringLiteral("select NAME from MOVIEGROUP where GROUP_ID = %1").arg(key);
        QCOMPARE(scalar(name).toString(), QStringLiteral("Ocean's films"));
        RenameMovieGroup(db(), key, QString(200, QLatin1Char('g')));
        QCOMPARE(scalar(name).toString(), QString(150, QLatin1Char('g')));
        // The insert and the rename announce the same key, which the set holds once.
        QCOMPARE(db().pendingChanges().take().keys(ChangeKind::Lookup), QSet<double>{double(key)});
        DeleteMovieGroup(db(), key);
        QVERIFY(scalar(QStringLiteral("select count(*) from MOVIEGROUP where GROUP_ID = %1").arg(key)).toInt() == 0);
        // The delete is announced too.
        QVERIFY(db().pendingChanges().take().keys(ChangeKind::Lookup).contains(key));
    }

    // The picture file goes in as it is, every byte; a file or a person that is not there stores
    // nothing and announces nothing.
    void personPictureFileByteForByte()
    {
        const double key = InsertPerson(db(), {.name = QStringLiteral("Pictured")});
        db().pendingChanges().clear();
        const QString pictureFile = TestDatabasePath(QStringLiteral("person")) + QStringLiteral(".jpg");
        QFile file(pictureFile);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(binaryPicture()) == binaryPicture().size());
        file.close();
        // The file's 70000 bytes go into PICTURE unchanged, and one Person notice names the key.
        QVERIFY(StorePersonPictureFile(db(), key, pictureFile));
        QCOMPARE(scalar(QStringLiteral("select PICTURE from PERSON where PERSON_ID = %1").arg(key)).toByteArray(),
                 binaryPicture());
        QCOMPARE(db().pendingChanges().take().keys(ChangeKind::Person), QSet<double>{key});
        // A person that does not exist, and then a file that no longer exists, both store nothing.
        QVERIFY(!StorePersonPictureFile(db(), 99999, pictureFile));
        QFile::remove(pictureFile);
        QVERIFY(!StorePersonPictureFile(db(), key, pictureFile));
        QVERIFY(db().pendingChanges().take().isEmpty());
    }

    // NULL and the empty string both count as empty trivia and are filled; existing text is kept.
    void emptyTriviaIsFilled_data()
    {
        QTest::addColumn<QVariant>("before");
        QTest::addColumn<bool>("filled");
        QTest::newRow("NULL") << QVariant() << true;
        QTest::newRow("empty") << QVariant(QStringLiteral("")) << true;
        QTest::newRow("some") << QVariant(QStringLiteral("Known for her voice.")) << false;
    }

    void emptyTriviaIsFilled()
    {
        QFETCH(QVariant, before);
        QFETCH(bool, filled);
        const double key = InsertPerson(db(), {.name = QStringLiteral("Trivia"), .trivia = before});
        db().pendingChanges().clear();
        // The text mixes an accented letter, CRLF and 5000 characters, to show it goes in
        // unchanged.
        const QString born = QStringLiteral("Born in Saint-Étienne, France\r\n") + QString(5000, QLatin1Char('x'));
        QCOMPARE(FillEmptyTrivia(db(), key, born), filled);
        QCOMPARE(scalar(QStringLiteral("select TRIVIA from PERSON where PERSON_ID = %1").arg(key)).toString(),
                 filled ? born : before.toString());
        // A Person change is announced only when the trivia was written.
        QCOMPARE(db().pendingChanges().take().touches(ChangeKind::Person), filled);
    }

    // The engine's refusal reaches the caller with its message; the stores never swallow it.
    void failedWritesThrowTheEnginesMessage()
    {
        // The first link succeeds; the identical second one breaks the PK_GENRE key, and the
        // FbError carries the engine's message.
        InsertDetailRow(db(), DetailList::Genres, {{"MOVIE_ID", 45.0}, {"GENRE_ID", 1}});
        try {
            InsertDetailRow(db(), DetailList::Genres, {{"MOVIE_ID", 45.0}, {"GENRE_ID", 1}});
            QFAIL("a second link to the same genre was accepted");
        } catch (const FbError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("PK_GENRE"), Qt::CaseInsensitive), qPrintable(e.message()));
        }
        // A column the table does not have also throws.
        QVERIFY_THROWS_EXCEPTION(FbError, InsertDetailRow(db(), DetailList::Genres, {{"NO_SUCH_COLUMN", 1}}));
    }

    // A batch answers a name it found before from memory, but never with a row that is gone: one
    // written by an undone unit or a rolled-back transaction, or deleted since.
    void batchAnswersNeverOutliveTheirRow_data()
    {
        // Ways a row found through a batch can vanish: the savepoint around it is undone, the
        // transaction is rolled back, or the row is deleted.
        QTest::addColumn<QString>("ending");
        QTest::newRow("undone unit") << "undo";
        QTest::newRow("rollback") << "rollback";
        QTest::newRow("deleted") << "delete";
    }

    void batchAnswersNeverOutliveTheirRow()
    {
        QFETCH(QString, ending);
        const QString name = QStringLiteral("Batch Genre ") + ending;
        // The batch lives for the whole test, so every lookup below runs inside it.
        WriteBatch batch(db());
        int key = -1;
        // Creates or finds the genre, then checks that the finder answers with the same key for
        // the name and its upper case.
        const auto addAndAsk = [&] {
            key = GetOrCreateLookup(db(), Lookup::Genre, name);
            QVERIFY(key >= 0);
            QCOMPARE(FindLookup(db(), Lookup::Genre, name), key);
            QCOMPARE(FindLookup(db(), Lookup::Genre, name.toUpper()), key);
        };
        if (ending == QLatin1String("undo")) {
            // The body throws after the row is written, so RunInSavepoint returns false and the
            // row is undone.
            QVERIFY(!RunInSavepoint(
                db(),
                [&] {
                    addAndAsk();
                    throw FbError(QStringLiteral("the entry fails"));
                },
                nullptr));
        } else {
            addAndAsk();
            if (ending == QLatin1String("rollback"))
                db().rollbackRetaining();
            else
                DeleteLookup(db(), Lookup::Genre, key);
        }
        // The batch must not answer from memory once the row is gone.
        QCOMPARE(FindLookup(db(), Lookup::Genre, name), -1);
        // A new get-or-create must agree with the key the table holds for that name.
        const int again = GetOrCreateLookup(db(), Lookup::Genre, name);
        QCOMPARE(
            scalar(QStringLiteral("select GENRE_ID from GENRELIST where lower(NAME) = lower('%1')").arg(name)).toInt(),
            again);
    }

    // Outside a batch every question goes to the table: a row deleted by any path is not found.
    void withoutBatchNothingIsKept()
    {
        // Without a batch the row is deleted by plain SQL, bypassing the stores, and the finder
        // still sees that it is gone.
        const int key = GetOrCreateLookup(db(), Lookup::Genre, QStringLiteral("Unbatched"));
        QCOMPARE(FindLookup(db(), Lookup::Genre, QStringLiteral("Unbatched")), key);
        sql(QStringLiteral("delete from GENRELIST where GENRE_ID = %1").arg(key));
        QCOMPARE(FindLookup(db(), Lookup::Genre, QStringLiteral("Unbatched")), -1);
    }
};

RN_TEST_MAIN(TestPersonLookupStores)
#include "tst_personlookupstores.moc"
