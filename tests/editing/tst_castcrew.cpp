/*
 * Tests the cast and crew functions and the person record functions against one collection made in
 * initTestCase. It is seeded with persons P1 to P8 and a check constraint that makes the character
 * "Broken" fail in contents from 1000 on. cleanup runs after every test function and data row,
 * discarding the session and clearing the shared clipboard, so each starts from the seeded,
 * committed state. Tests write rows directly with link and read them back as text lines through
 * rowsOf, comparing whole lists. The person tests cover birth-year checks, saving with and without
 * commit, name cutting, pictures, filmography and awards.
 */
#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/TextNumbers.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "database/ImageStore.h"
#include "database/RecordHelpers.h"
#include "editing/CastCrew.h"
#include "editing/EntryEditor.h"
#include "editing/PersonEditor.h"

#include "EntryFixture.h"

// The cast and crew of a content and the person record, on a real collection. Every test works in
// the open transaction and is rolled back afterwards, as the movie editor's session would be.
class TestCastCrew : public QObject
{
    Q_OBJECT

    RecordingUserInterface ui;
    TDM1 dm;

    FbConnection &db() { return dm.MainConnection; }
    void sql(const QString &statement) { FbQuery::execute(db(), statement); }
    QVariant scalar(const QString &select) { return FbQuery::scalar(db(), select); }

    // The NAME seeded for person n, so results can be compared to the seeded state.
    static QString name(int person) { return QStringLiteral("P%1").arg(person); }
    // The group's rows as "name index character lead", in LISTINDEX order.
    QStringList rowsOf(double movie, const QString &condition = QStringLiteral("ROLE_ID = 0"))
    {
        // A NULL character shows as "-" and a NULL lead as 0, so a linked actor with no character
        // is "P1 1 - 0". An empty, non-NULL character leaves two spaces, as in "P1 1  0" for rows
        // the code under test writes for the crew.
        return SelectColumn(db(), QStringLiteral("select PERSON.NAME || ' ' || CASTCREW.LISTINDEX || ' ' || "
                                                 "coalesce(CASTCREW.CHARACTERNAME, '-') || ' ' || "
                                                 "coalesce(CASTCREW.LEADROLE, 0) from CASTCREW, PERSON where "
                                                 "PERSON.PERSON_ID = CASTCREW.PERSON_ID and MOVIE_ID = %1 and %2 "
                                                 "order by LISTINDEX")
                                      .arg(SqlKey(movie), condition));
    }
    void link(double movie, int person, int role, int listIndex, const QString &character = QString(),
              bool lead = false)
    {
        // Writes a row straight into CASTCREW, bypassing the functions under test, without
        // committing; a null QString becomes SQL null, anything else a quoted literal.
        sql(QStringLiteral("insert into CASTCREW (MOVIE_ID, PERSON_ID, ROLE_ID, LISTINDEX, CHARACTERNAME, LEADROLE) "
                           "values (%1, %2, %3, %4, %5, %6)")
                .arg(SqlKey(movie))
                .arg(person)
                .arg(role)
                .arg(listIndex)
                .arg(character.isNull() ? QStringLiteral("null") : QuotedStr(character))
                .arg(lead ? 1 : 0));
    }
    static CastCrewMember member(int person, int role, const QString &character = QString(), bool lead = false)
    {
        // The person key is passed as a double, the type the cast and crew functions take.
        return CastCrewMember{double(person), role, character, lead};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(PrepareTestCase());
        // The eight persons and the constraint are committed with commitRetaining, so they survive
        // every DiscardSession in cleanup.
        QVERIFY(dm.CreateRNZDB(TestDatabasePath(QStringLiteral("castcrew")), false, true, false));
        for (int person = 1; person <= 8; ++person)
            sql(QStringLiteral("insert into PERSON (PERSON_ID, NAME) values (%1, '%2')").arg(person).arg(name(person)));
        // In contents from 1000 on, the engine refuses a character named "Broken": a write that fails
        // part way.
        sql(QStringLiteral("alter table CASTCREW add constraint CHK_TEST_CHARACTER check (MOVIE_ID < 1000 or "
                           "CHARACTERNAME is null or CHARACTERNAME <> 'Broken')"));
        db().commitRetaining();
    }

    void cleanup()
    {
        DiscardSession(dm);
        SharedCastCrewClipboard().clear();
    }

    void addingFollowsOneRowPerPersonAndRole_data()
    {
        QTest::addColumn<QList<int>>("persons");
        QTest::addColumn<QList<int>>("roles");
        QTest::addColumn<QList<bool>>("added");
        QTest::addColumn<QStringList>("cast");
        QTest::addColumn<QStringList>("crew");
        // added holds the expected return of each add. The same actor twice is refused the second
        // time; actor and director are different roles, so both rows exist. " Hero " is stored
        // trimmed with its lead mark for the actor, but the crew row drops both.
        QTest::newRow("same actor twice") << QList<int>{1, 1} << QList<int>{0, 0} << QList<bool>{true, false}
                                          << QStringList{"P1 1 Hero 1"} << QStringList{};
        QTest::newRow("actor and director") << QList<int>{1, 1} << QList<int>{0, 1} << QList<bool>{true, true}
                                            << QStringList{"P1 1 Hero 1"} << QStringList{"P1 1  0"};
        // The crew is numbered across its roles; a crew row keeps no character and no lead mark.
        QTest::newRow("crew numbered across roles")
            << QList<int>{2, 3, 2} << QList<int>{1, 2, 2} << QList<bool>{true, true, true} << QStringList{}
            << QStringList{"P2 1  0", "P3 2  0", "P2 3  0"};
    }

    void addingFollowsOneRowPerPersonAndRole()
    {
        QFETCH(QList<int>, persons);
        QFETCH(QList<int>, roles);
        QFETCH(QList<bool>, added);
        QFETCH(QStringList, cast);
        QFETCH(QStringList, crew);
        // Every row uses content 100; cleanup's rollback between rows keeps them apart.
        const double movie = 100;
        for (int i = 0; i < persons.size(); ++i)
            QCOMPARE(AddCastCrewMember(db(), movie, member(persons.at(i), roles.at(i), QStringLiteral(" Hero "), true)),
                     added.at(i));
        QCOMPARE(rowsOf(movie), cast);
        QCOMPARE(rowsOf(movie, QStringLiteral("ROLE_ID <> 0")), crew);
    }

    void removingRenumbersItsGroupOnly()
    {
        const double movie = 110;
        for (int person = 1; person <= 4; ++person)
            link(movie, person, 0, person);
        link(movie, 5, 1, 1);
        link(movie, 6, 2, 2);
        // Removing actor P2 closes the gap among actors only. Removing director P5 moves P6 from 2
        // to 1, and the three actors stay as they were.
        RemoveCastCrewMember(db(), movie, 2, 0);
        QCOMPARE(rowsOf(movie), (QStringList{"P1 1 - 0", "P3 2 - 0", "P4 3 - 0"}));
        RemoveCastCrewMember(db(), movie, 5, 1);
        QCOMPARE(rowsOf(movie, QStringLiteral("ROLE_ID <> 0")), QStringList{"P6 1 - 0"});
        QCOMPARE(rowsOf(movie).size(), 3);
    }

    void changingKeepsThePlace()
    {
        const double movie = 120;
        link(movie, 1, 0, 1, QStringLiteral("Old"));
        link(movie, 2, 0, 2, QStringLiteral("Other"));
        // The new person, character and lead take over the row at LISTINDEX 1; P2 stays second.
        ChangeCastCrewMember(db(), movie, 1, 0, member(3, 0, QStringLiteral("New"), true));
        QCOMPARE(rowsOf(movie), (QStringList{"P3 1 New 1", "P2 2 Other 0"}));
        // A person and role that another row holds: the engine refuses, and says so.
        QVERIFY_THROWS_EXCEPTION(FbError, ChangeCastCrewMember(db(), movie, 3, 0, member(2, 0)));
    }

    void moveCast_data()
    {
        QTest::addColumn<QList<int>>("startIndexes");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("up");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<QStringList>("order");
        const QList<int> plain{1, 2, 3};
        // index is the zero-based place in the loaded list. Moving swaps neighbours by place, not
        // by LISTINDEX arithmetic, so gaps such as 1, 5, 9 and ties such as 2, 2 still move a row
        // one step. Moving the first up or the last down returns false and changes nothing.
        QTest::newRow("second up") << plain << 1 << true << true << QStringList{"P2", "P1", "P3"};
        QTest::newRow("second down") << plain << 1 << false << true << QStringList{"P1", "P3", "P2"};
        QTest::newRow("first up does nothing") << plain << 0 << true << false << QStringList{"P1", "P2", "P3"};
        QTest::newRow("last down does nothing") << plain << 2 << false << false << QStringList{"P1", "P2", "P3"};
        QTest::newRow("gap in the numbering")
            << QList<int>{1, 5, 9} << 2 << true << true << QStringList{"P1", "P3", "P2"};
        QTest::newRow("same number twice")
            << QList<int>{1, 2, 2} << 1 << false << true << QStringList{"P1", "P3", "P2"};
    }

    void moveCast()
    {
        QFETCH(QList<int>, startIndexes);
        QFETCH(int, index);
        QFETCH(bool, up);
        QFETCH(bool, moved);
        QFETCH(QStringList, order);
        const double movie = 130;
        for (int i = 0; i < 3; ++i)
            link(movie, i + 1, 0, startIndexes.at(i));
        // The order is read back through LoadCastCrew, the list the editor shows, rather than
        // through rowsOf.
        QCOMPARE(MoveCastMember(db(), movie, index, up), moved);
        QStringList names;
        for (const CastCrewRow &row : LoadCastCrew(db(), CastGroup::Cast, movie))
            names << row.name;
        QCOMPARE(names, order);
    }

    void pasteCastGoesBehindInSourceOrder()
    {
        const double source = 140;
        const double target = 141;
        const QStringList characters{"A", "B", "C", "D", "E"};
        // The source's order is its numbering, not its keys.
        const QList<int> people{5, 1, 4, 2, 3};
        for (int i = 0; i < people.size(); ++i)
            link(source, people.at(i), 0, i + 1, characters.at(i), i % 2 == 0);
        link(source, 7, 1, 1);
        link(target, 1, 0, 1, QStringLiteral("Own"));
        link(target, 2, 0, 2, QStringLiteral("Own"));
        QString error;
        // The target already holds P1 and P2, so only P5, P4 and P3 are added, at 3, 4 and 5,
        // keeping their characters and leads. The target's own "Own" rows are untouched and the
        // source's crew member P7 is not copied.
        QCOMPARE(PasteCastCrew(db(), CastGroup::Cast, source, target, &error), 3);
        QVERIFY(error.isEmpty());
        QCOMPARE(rowsOf(target), (QStringList{"P1 1 Own 0", "P2 2 Own 0", "P5 3 A 1", "P4 4 C 1", "P3 5 E 1"}));
        QCOMPARE(rowsOf(target, QStringLiteral("ROLE_ID <> 0")), QStringList{});
        // Pasting a content onto itself adds nothing.
        QCOMPARE(PasteCastCrew(db(), CastGroup::Cast, target, target, &error), 0);
    }

    void pasteCrewCopiesRolesOnly()
    {
        const double source = 150;
        const double target = 151;
        // The source's director carries a character and a lead mark that a crew row should not
        // keep; P3 is an actor and must not be copied.
        link(source, 1, 1, 1, QStringLiteral("Stray"), true);
        link(source, 2, 2, 2);
        link(source, 3, 0, 1, QStringLiteral("Actor"));
        link(target, 1, 2, 1);
        QString error;
        // Two rows come over. P1 as role 1 differs from the target's P1 as role 2, so it is added.
        // The pasted rows lose "Stray" and the lead and show an empty character, while the
        // target's own row still shows "-". Roles 2, 1, 2 confirm the order.
        QCOMPARE(PasteCastCrew(db(), CastGroup::Crew, source, target, &error), 2);
        QCOMPARE(rowsOf(target, QStringLiteral("ROLE_ID <> 0")), (QStringList{"P1 1 - 0", "P1 2  0", "P2 3  0"}));
        QCOMPARE(
            SelectColumn(db(), QStringLiteral("select ROLE_ID from CASTCREW where MOVIE_ID = 151 order by LISTINDEX")),
            (QStringList{"2", "1", "2"}));
        QCOMPARE(rowsOf(target), QStringList{});
    }

    void pasteStopsAtAnErrorAndKeepsWhatCameBefore()
    {
        const double source = 160;
        // 1160 is at least 1000, so the constraint applies to the target and refuses P2's
        // "Broken".
        const double target = 1160;
        link(source, 1, 0, 1, QStringLiteral("Fine"));
        link(source, 2, 0, 2, QStringLiteral("Broken"));
        link(source, 3, 0, 3, QStringLiteral("Late"));
        QString error;
        // P1 is written, P2 fails and P3 is never tried: the count is 1, the error names the
        // constraint, and P1's row stays.
        QCOMPARE(PasteCastCrew(db(), CastGroup::Cast, source, target, &error), 1);
        QVERIFY(error.contains(QStringLiteral("CHK_TEST_CHARACTER")));
        QCOMPARE(rowsOf(target), QStringList{"P1 1 Fine 0"});
    }

    void clipboardBelongsToItsCollection()
    {
        CastCrewClipboard &clipboard = SharedCastCrewClipboard();
        const QString here = db().databaseName();
        // -1 means nothing to paste: nothing copied yet, the other group, or the same group of a
        // different collection file.
        QCOMPARE(clipboard.content(CastGroup::Cast, here), -1.0);
        clipboard.copy(CastGroup::Cast, 42, here);
        QCOMPARE(clipboard.content(CastGroup::Cast, here), 42.0);
        QCOMPARE(clipboard.content(CastGroup::Crew, here), -1.0);
        QCOMPARE(clipboard.content(CastGroup::Cast, QStringLiteral("/elsewhere/Other.fdb")), -1.0);
    }

    void newPersonsAreCutToTheColumn_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("trimmed") << "  Ann Lee  "
                                 << "Ann Lee";
        // 500 characters are cut to PersonNameLength; a blank name stores nothing and returns -1.
        QTest::newRow("500 characters") << QString(500, QLatin1Char('n'))
                                        << QString(PersonNameLength, QLatin1Char('n'));
        QTest::newRow("quote") << "Peter O'Toole"
                               << "Peter O'Toole";
        QTest::newRow("blank") << "   " << QString();
    }

    void newPersonsAreCutToTheColumn()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        const double key = AddPerson(db(), typed);
        if (stored.isNull()) {
            QCOMPARE(key, -1.0);
            return;
        }
        // The new key must lie above the eight seeded persons.
        QVERIFY(key > 8);
        QCOMPARE(scalar(QStringLiteral("select NAME from PERSON where PERSON_ID = ") + SqlKey(key)).toString(), stored);
    }

    void chosenPerson_data()
    {
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("person");
        // Choices hold keys 10, 20 and 30 at places 0, 1 and 2. Place 2 gives 30. With no place,
        // the first "Ann Lee" gives 20, and " bo ray " matches "Bo Ray" despite case and spaces.
        // Place 0 is Bo Ray but the text says Ann Lee, so the text wins with 20. A name not in the
        // list gives -1.
        QTest::newRow("chosen row") << 2 << "Ann Lee" << 30.0;
        QTest::newRow("the first of a name") << -1 << "Ann Lee" << 20.0;
        QTest::newRow("typed in another case") << -1 << " bo ray " << 10.0;
        QTest::newRow("text changed after choosing") << 0 << "Ann Lee" << 20.0;
        QTest::newRow("new name") << 1 << "Cy Vance" << -1.0;
    }

    void chosenPerson()
    {
        QFETCH(int, chosen);
        QFETCH(QString, text);
        QFETCH(double, person);
        // Two persons of one name, told apart by the row chosen.
        const QList<PersonChoice> choices{
            {10, "Bo Ray", "", 0}, {20, "Ann Lee", "1950", 0}, {30, "Ann Lee", "1980", 0}};
        QCOMPARE(ChosenPerson(choices, chosen, text), person);
    }

    void rolesForTheCrewLeaveOutTheActor()
    {
        QStringList crew;
        for (const RoleChoice &role : RoleChoices(db(), CastGroup::Crew))
            crew << role.name;
        QVERIFY(crew.contains(QStringLiteral("Director")));
        QVERIFY(!crew.contains(QStringLiteral("Actor")));
        // The cast list is the crew list plus the actor role.
        QCOMPARE(RoleChoices(db(), CastGroup::Cast).size(), crew.size() + 1);
        QCOMPARE(RoleName(db(), ActorRoleId), QStringLiteral("Actor"));
    }

    // --- The person window's rules ---

    void birthYear_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        // Four digits or blank are accepted; two digits, letters or a sign are refused.
        QTest::newRow("four digits") << "1962" << true;
        QTest::newRow("blank") << "  " << true;
        QTest::newRow("two digits") << "62" << false;
        QTest::newRow("letters") << "19x2" << false;
        QTest::newRow("sign") << "-196" << false;
    }

    void birthYear()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QCOMPARE(IsBirthYear(typed), accepted);
        const PersonForm form{QStringLiteral("P1 changed"), typed, QStringLiteral("Bio"), QString()};
        // Saved as the editor would, without committing. A refused year names the field and text,
        // and the seeded name is still there.
        const PersonSaveResult result = SavePerson(db(), 1, form, PictureChange::Kept, QImage(), false);
        QCOMPARE(result.saved, accepted);
        if (!accepted) {
            // Refused before anything is written.
            QCOMPARE(result.refusedField, PersonSaveResult::Field::BirthYear);
            QCOMPARE(result.refusal, GetText(Txt::BirthYearNotAYear));
            QCOMPARE(scalar(QStringLiteral("select NAME from PERSON where PERSON_ID = 1")).toString(), name(1));
        }
    }

    void savingWritesTheFormAndCommitsOnlyWhenAsked()
    {
        const PersonForm form{QString(400, QLatin1Char('x')), QStringLiteral("1962"), QStringLiteral("Line one\nTwo"),
                              QStringLiteral("Trivia 'quoted'")};
        // 400 characters are stored as PersonNameLength; the line break and quotes come back
        // unchanged.
        QVERIFY(SavePerson(db(), 2, form, PictureChange::Kept, QImage(), false).saved);
        StoredPerson stored;
        QVERIFY(LoadPerson(db(), 2, &stored));
        QCOMPARE(stored.form.name, QString(PersonNameLength, QLatin1Char('x')));
        QCOMPARE(stored.form.birthYear, form.birthYear);
        QCOMPARE(stored.form.bio, form.bio);
        QCOMPARE(stored.form.trivia, form.trivia);
        // In the editor's transaction: leaving the editor undoes it.
        DiscardSession(dm);
        QVERIFY(LoadPerson(db(), 2, &stored));
        QCOMPARE(stored.form.name, name(2));

        // From the views: committed at once.
        QVERIFY(SavePerson(db(), 2, {QStringLiteral("Committed"), QString(), QString(), QString()}, PictureChange::Kept,
                           QImage(), true)
                    .saved);
        DiscardSession(dm);
        QVERIFY(LoadPerson(db(), 2, &stored));
        QCOMPARE(stored.form.name, QStringLiteral("Committed"));
        // Blank texts stay NULL.
        QVERIFY(scalar(QStringLiteral("select BIO from PERSON where PERSON_ID = 2")).isNull());
        // Restores and commits the seeded name, so later tests that compare against name(2) still
        // match.
        sql(QStringLiteral("update PERSON set NAME = 'P2' where PERSON_ID = 2"));
        db().commitRetaining();
    }

    void blankNameAndMissingPersonAreNotSaved()
    {
        const PersonSaveResult blank =
            SavePerson(db(), 3, {QStringLiteral("  "), {}, {}, {}}, PictureChange::Kept, QImage(), true);
        // A name of blanks is refused on the name field; key 999 has no row, so the save fails
        // with an error text.
        QCOMPARE(blank.refusedField, PersonSaveResult::Field::Name);
        const PersonSaveResult missing =
            SavePerson(db(), 999, {QStringLiteral("Nobody"), {}, {}, {}}, PictureChange::Kept, QImage(), true);
        QVERIFY(!missing.saved);
        QVERIFY(!missing.error.isEmpty());
    }

    void pictureKeptReplacedOrRemoved()
    {
        const QByteArray original = EntryFixture::Jpeg(90, 120, 60, Qt::darkGreen);
        FbQuery set(db());
        // Bytes are written straight into the row, so the Kept check below can compare them
        // exactly.
        set.setSql(QStringLiteral("update PERSON set PICTURE = :PICTURE where PERSON_ID = 4"));
        set.setParam(QStringLiteral("PICTURE"), original);
        set.exec();
        const auto stored = [this] { return scalar(QStringLiteral("select PICTURE from PERSON where PERSON_ID = 4")); };
        const PersonForm form{name(4), {}, {}, {}};

        // Opening and saving keeps the stored bytes, not a copy encoded again.
        QVERIFY(SavePerson(db(), 4, form, PictureChange::Kept, QImage(), false).saved);
        QCOMPARE(stored().toByteArray(), original);

        QImage replacement(200, 300, QImage::Format_RGB32);
        replacement.fill(Qt::red);
        // Each step starts from the previous one: the replacement is stored as a JPEG that decodes
        // at 200x300, then Removed leaves PICTURE NULL.
        QVERIFY(SavePerson(db(), 4, form, PictureChange::Replaced, replacement, false).saved);
        QImage read;
        QCOMPARE(DecodeJpegField(stored(), &read), JpegField::Show);
        QCOMPARE(read.size(), QSize(200, 300));

        QVERIFY(SavePerson(db(), 4, form, PictureChange::Removed, QImage(), false).saved);
        QVERIFY(stored().isNull());
    }

    void filmographyAndAwards()
    {
        // Three contents: P5 acts in 501 (2001) and 503 (2010) and directs 502 (2001).
        sql(QStringLiteral("insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, PRODUCTIONYEAR) values "
                           "(1, 501, 1, 'Beta', '2001')"));
        sql(QStringLiteral("insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, PRODUCTIONYEAR) values "
                           "(1, 502, 2, 'Alpha', '2001')"));
        sql(QStringLiteral("insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, PRODUCTIONYEAR) values "
                           "(1, 503, 3, 'Gamma', '2010')"));
        link(501, 5, 0, 1, QStringLiteral("Hero"));
        link(502, 5, 1, 1);
        link(503, 5, 0, 1, QStringLiteral("Villain"));
        QStringList lines;
        for (const FilmographyRow &row : PersonFilmography(db(), 5))
            lines << row.title + QLatin1Char(' ') + row.roleName + QLatin1Char(' ') + row.characterName;
        // Newest year first, and within 2001 by title, so Alpha comes before Beta.
        QCOMPARE(lines, (QStringList{"Gamma Actor Villain", "Alpha Director ", "Beta Actor Hero"}));

        sql(QStringLiteral("insert into MOVIEAWARDS (MOVIE_ID, AUTOINDEX, ORGANIZATION, NAME, AWARDYEAR, RESULT) "
                           "values (501, 1, 'Guild', 'Prize', 0, 0)"));
        sql(QStringLiteral("insert into MOVIEAWARDS (MOVIE_ID, AUTOINDEX, ORGANIZATION, NAME, AWARDYEAR, RESULT) "
                           "values (503, 1, 'Festival', 'Lion', 2011, 1)"));
        sql(QStringLiteral("insert into MOVIEAWARDS_PERSON (MOVIE_ID, AUTOINDEX, PERSON_ID) values (501, 1, 5)"));
        sql(QStringLiteral("insert into MOVIEAWARDS_PERSON (MOVIE_ID, AUTOINDEX, PERSON_ID) values (503, 1, 5)"));
        const QList<PersonAwardRow> awards = PersonAwards(db(), 5);
        // Year 0 shows as empty text; result 0 reads as nominated and 1 as won.
        QCOMPARE(awards.size(), 2);
        QCOMPARE(awards.at(0).title, QStringLiteral("Beta"));
        QCOMPARE(awards.at(0).yearText, QString());
        QCOMPARE(awards.at(0).resultText, GetText(Txt::AwardNominated));
        QCOMPARE(awards.at(1).yearText, QStringLiteral("2011"));
        QCOMPARE(awards.at(1).resultText, GetText(Txt::AwardWon));
    }
};

RN_TEST_MAIN(TestCastCrew)
#include "tst_castcrew.moc"
