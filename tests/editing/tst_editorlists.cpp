#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/FbQuery.h"
#include "database/RecordHelpers.h"
#include "editing/DetailLists.h"
#include "editing/EditorLinks.h"
#include "editing/EntryEditor.h"
#include "editing/LookupLists.h"
#include "editing/MovieGroups.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// The rules behind the editor's lists on a real collection: lookup names, media types, movie
// groups, awards, technical data and the episode folder import. Each test works in the open
// transaction and rolls it back, as an editor session that is not saved would.
class TestEditorLists : public QObject
{
    Q_OBJECT

    RecordingUserInterface ui;
    TDM1 dm;

    FbConnection &db() { return dm.MainConnection; }
    void sql(const QString &statement) { FbQuery::execute(db(), statement); }
    QVariant scalar(const QString &select) { return FbQuery::scalar(db(), select); }
    QStringList column(const QString &select) { return SelectColumn(db(), select); }

    // Movies 1 to n on medium 1, titled "M1" and so on.
    void movies(int n)
    {
        sql(QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE, DATE_MODIFIED) values (1, 'Box', '2000-01-01')"));
        for (int i = 1; i <= n; ++i)
            sql(QStringLiteral("insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE) values (1, %1, %1, 'M%1')")
                    .arg(i));
    }
    void group(int id, const QString &name, const QList<int> &members)
    {
        sql(QStringLiteral("insert into MOVIEGROUP (GROUP_ID, NAME) values (%1, %2)").arg(id).arg(QuotedStr(name)));
        for (int i = 0; i < members.size(); ++i)
            sql(QStringLiteral("update MOVIE set GROUP_ID = %1, GROUP_INDEX = %2 where MOVIE_ID = %3")
                    .arg(id)
                    .arg(i + 1)
                    .arg(members.at(i)));
    }
    QStringList workingTitles()
    {
        QStringList titles;
        for (const GroupMember &m : WorkingList(db()))
            titles << QStringLiteral("%1 %2").arg(m.tag).arg(m.title);
        return titles;
    }
    // "title:group:index" of the movies of a group, in their order.
    QStringList members(int groupId)
    {
        return column(QStringLiteral("select TITLE || ':' || GROUP_INDEX from MOVIE where GROUP_ID = %1 order by "
                                     "GROUP_INDEX, MOVIE_ID")
                          .arg(groupId));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(PrepareTestCase());
        QVERIFY(dm.CreateRNZDB(TestDatabasePath(QStringLiteral("editorlists")), false, true, false));
    }

    void cleanup() { DiscardSession(dm); }

    // Two tables of each shape: a plain list with its link table, and one with descriptions and
    // built-in keys.
    void lookupNamesAddedAndRemoved_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("usage"); // a row that makes key 900 used
        QTest::addColumn<bool>("described");
        QTest::newRow("genres") << "GENRELIST"
                                << "insert into GENRE (MOVIE_ID, GENRE_ID) values (1, 900)" << false;
        QTest::newRow("roles") << "ROLE_"
                               << "insert into CASTCREW (MOVIE_ID, PERSON_ID, ROLE_ID, LISTINDEX) values (1, 1, 900, 1)"
                               << true;
    }
    void lookupNamesAddedAndRemoved()
    {
        QFETCH(QString, table);
        QFETCH(QString, usage);
        QFETCH(bool, described);
        const LookupTable lookup = LookupTableOf(table);
        QCOMPARE(lookup.hasDescription, described);
        const QString idField = lookup.idField;
        sql(QStringLiteral("insert into %1 (%2, NAME) values (900, 'Western')").arg(table, idField));
        sql(usage);
        const int count = int(LookupNames(db(), table).size());
        const LookupRemoval inUse = RemoveLookupName(db(), lookup, QStringLiteral("WESTERN"), count);
        QCOMPARE(inUse.outcome, LookupRemoval::InUse);
        QCOMPARE(inUse.uses, 1);
        QCOMPARE(scalar(QStringLiteral("select NAME from %1 where %2 = 900").arg(table, idField)).toString(),
                 QStringLiteral("Western"));

        // The existence test is exact: another letter case is another name, stored as typed.
        QCOMPARE(AddLookupName(db(), lookup, QStringLiteral(" Western "), QString()), LookupAdd::Exists);
        QCOMPARE(AddLookupName(db(), lookup, QStringLiteral(" spare "), QStringLiteral("Kept for later")),
                 LookupAdd::Added);
        QCOMPARE(AddLookupName(db(), lookup, QStringLiteral("Spare"), QString()), LookupAdd::Added);
        const int spare = scalar(QStringLiteral("select %1 from %2 where NAME = 'spare'").arg(idField, table)).toInt();
        QCOMPARE(scalar(QStringLiteral("select %1 from %2 where NAME = 'Spare'").arg(idField, table)).toInt(),
                 spare + 1);

        sql(QStringLiteral("delete from %1 where NAME = 'Spare'").arg(table));
        const LookupRemoval removed = RemoveLookupName(db(), lookup, QStringLiteral("SPARE"), count + 1);
        QCOMPARE(removed.outcome, LookupRemoval::Removed);
        // The description comes back with the name, to be added again.
        QCOMPARE(removed.description, described ? QStringLiteral("Kept for later") : QString());
        QVERIFY(scalar(QStringLiteral("select NAME from %1 where %2 = %3").arg(table, idField).arg(spare)).isNull());

        // A list never becomes empty, whether or not the name is used.
        QCOMPARE(RemoveLookupName(db(), lookup, QStringLiteral("Western"), 1).outcome, LookupRemoval::LastEntry);
    }

    void builtInRolesAndLanguagesInUseAnywhereStay()
    {
        const LookupTable roles = LookupTableOf(QStringLiteral("ROLE_"));
        QCOMPARE(RemoveLookupName(db(), roles, QStringLiteral("director"), 10).outcome, LookupRemoval::ReadOnly);
        // A language that only subtitles or an original language use would leave their keys
        // pointing at nothing.
        const LookupTable languages = LookupTableOf(QStringLiteral("LANGUAGELIST"));
        sql(QStringLiteral("insert into LANGUAGELIST (LANGUAGE_ID, NAME) values (901, 'Subtitled')"));
        sql(QStringLiteral("insert into LANGUAGELIST (LANGUAGE_ID, NAME) values (902, 'Original')"));
        sql(QStringLiteral("insert into SUBTITLES (MOVIE_ID, LANGUAGE_ID) values (5, 901)"));
        sql(QStringLiteral("insert into SUBTITLES (MOVIE_ID, LANGUAGE_ID) values (6, 901)"));
        sql(QStringLiteral("insert into MEDIA (MEDIA_ID, TITLE) values (7, 'X')"));
        sql(QStringLiteral(
            "insert into MOVIE (MEDIA_ID, MOVIE_ID, TITLE, ORIGINAL_LANGUAGE_ID) values (7, 7, 'X', 902)"));
        const LookupRemoval subtitled = RemoveLookupName(db(), languages, QStringLiteral("Subtitled"), 10);
        QCOMPARE(subtitled.outcome, LookupRemoval::InUse);
        QCOMPARE(subtitled.uses, 2);
        QCOMPARE(RemoveLookupName(db(), languages, QStringLiteral("Original"), 10).outcome, LookupRemoval::InUse);
    }

    void mediaTypeFlagsAndIconRoundTrip()
    {
        const int key = InsertMediaType(db(), QStringLiteral("<New Media Type>"));
        QVERIFY(key > 0);
        MediaTypeRecord type;
        type.name = QStringLiteral("Reel");
        type.description = QStringLiteral("Film reel");
        type.readOnly = true;
        type.viewContents = true;
        QImage picture(400, 300, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        type.icon = MediaTypeIcon(picture);
        QCOMPARE(type.icon.size(), QSize(21, 16));
        QVERIFY(SaveMediaType(db(), QStringLiteral("<New Media Type>"), type));
        const MediaTypeRecord loaded = LoadMediaType(db(), QStringLiteral("reel"));
        QCOMPARE(loaded.id, key);
        QCOMPARE(loaded.name, QStringLiteral("Reel"));
        QCOMPARE(loaded.description, QStringLiteral("Film reel"));
        QCOMPARE(loaded.readOnly, true);
        QCOMPARE(loaded.specifyLength, false);
        QCOMPARE(loaded.viewContents, true);
        QCOMPARE(loaded.icon.size(), QSize(21, 16));
        // A picture no higher than an icon is taken as it is.
        QImage small(20, 16, QImage::Format_RGB32);
        small.fill(Qt::red);
        QCOMPARE(MediaTypeIcon(small).size(), QSize(20, 16));

        // Wanted items keep the type as media do.
        sql(QStringLiteral("insert into WANTLIST (AUTOINDEX, PRIORITY, TITLE, MEDIATYPE_ID) values (1, 1, 'Wish', %1)")
                .arg(key));
        QCOMPARE(RemoveMediaType(db(), QStringLiteral("Reel"), 5).outcome, LookupRemoval::InUse);
        sql(QStringLiteral("delete from WANTLIST"));
        QCOMPARE(RemoveMediaType(db(), QStringLiteral("Reel"), 5).outcome, LookupRemoval::Removed);
        QCOMPARE(LoadMediaType(db(), QStringLiteral("Reel")).id, -1);
    }

    void definingBringsWholeGroupsInTheirOrder()
    {
        movies(6);
        group(3, QStringLiteral("Harbour Trilogy"), {3, 1, 2});
        // One member of the trilogy selected first, then two ungrouped movies.
        QCOMPARE(TagMoviesForNewGroup(db(), {1.0, 5.0, 4.0}), QStringList{"Harbour Trilogy"});
        QCOMPARE(workingTitles(), (QStringList{"1 M3", "2 M1", "3 M2", "4 M5", "5 M4"}));
        QVERIFY(!MoveGroupMember(db(), 3, true));
        QVERIFY(!MoveGroupMember(db(), 4, false));
        QVERIFY(MoveGroupMember(db(), 4, true));
        QCOMPARE(workingTitles(), (QStringList{"1 M3", "2 M1", "3 M2", "4 M4", "5 M5"}));
        // The same name keeps the group's key; positions become 1..5.
        QCOMPARE(SaveMovieGroup(db(), QStringLiteral("harbour trilogy ")), 3);
        QCOMPARE(members(3), (QStringList{"M3:1", "M1:2", "M2:3", "M4:4", "M5:5"}));
        QCOMPARE(scalar(QStringLiteral("select NAME from MOVIEGROUP where GROUP_ID = 3")).toString(),
                 QStringLiteral("harbour trilogy"));
        QCOMPARE(scalar(QStringLiteral("select count(*) from MOVIE where TEMP_TAG <> 0")).toInt(), 0);
        QVERIFY(scalar(QStringLiteral("select DATE_MODIFIED from MEDIA where MEDIA_ID = 1")).toDate() >
                QDate(2000, 1, 1));
        QCOMPARE(scalar(QStringLiteral("select GROUP_TEXT from MOVIE_EXTENDED_VIEW where MOVIE_ID = 5")).toString(),
                 QStringLiteral("harbour trilogy"));
    }

    void addingAppendsAndDissolvingKeepsPositions()
    {
        movies(5);
        group(1, QStringLiteral("Coast"), {1, 2, 3});
        group(2, QStringLiteral("Other"), {5});
        // A member that is selected again moves to the end.
        QCOMPARE(TagMoviesForExistingGroup(db(), 1, {4.0, 1.0}), QStringLiteral("Coast"));
        QCOMPARE(workingTitles(), (QStringList{"2 M2", "3 M3", "4 M4", "5 M1"}));
        QCOMPARE(SaveMovieGroup(db(), QStringLiteral("Coast")), 1);
        QCOMPARE(members(1), (QStringList{"M2:1", "M3:2", "M4:3", "M1:4"}));
        // A new name makes a new group; a group of one movie is a group too.
        TagMoviesForNewGroup(db(), {5.0});
        const int single = SaveMovieGroup(db(), QStringLiteral("Single"));
        QCOMPARE(single, 3);
        QCOMPARE(members(single), QStringList{"M5:1"});

        DissolveMovieGroup(db(), 1);
        QVERIFY(scalar(QStringLiteral("select NAME from MOVIEGROUP where GROUP_ID = 1")).isNull());
        QCOMPARE(
            column(QStringLiteral("select GROUP_ID || ':' || GROUP_INDEX from MOVIE where MOVIE_ID in (1, 2) order by "
                                  "MOVIE_ID")),
            (QStringList{"0:4", "0:1"}));
        QVERIFY(scalar(QStringLiteral("select GROUP_TEXT from MOVIE_EXTENDED_VIEW where MOVIE_ID = 2")).isNull());
        QCOMPARE(MovieGroups(db()).size(), 2);
    }

    void awardsKeepTheirIndexesAndCancelTakesBackRecipients()
    {
        for (int person = 1; person <= 3; ++person)
            sql(QStringLiteral("insert into PERSON (PERSON_ID, NAME) values (%1, 'P%1')").arg(person));
        const double movie = 40;
        for (int index = 1; index <= 3; ++index) {
            QCOMPARE(NextAwardIndex(db(), movie), index);
            SaveAward(db(),
                      {movie, index, QStringLiteral("Guild"), QStringLiteral("Prize %1").arg(index), 2000 + index,
                       index == 2, QStringLiteral("Cat"), QString()},
                      true);
        }
        DeleteAward(db(), movie, 2);
        QCOMPARE(NextAwardIndex(db(), movie), 4);
        QCOMPARE(column(QStringLiteral("select AUTOINDEX from MOVIEAWARDS where MOVIE_ID = 40 order by AUTOINDEX")),
                 (QStringList{"1", "3"}));

        // A new award cancelled after two recipients leaves none.
        QVERIFY(AddAwardRecipient(db(), movie, 4, 1, QString()));
        QVERIFY(AddAwardRecipient(db(), movie, 4, 2, QString()));
        QVERIFY(!AddAwardRecipient(db(), movie, 4, 2, QStringLiteral("again")));
        CancelAward(db(), movie, 4, true);
        QCOMPARE(scalar(QStringLiteral("select count(*) from MOVIEAWARDS_PERSON where AUTOINDEX = 4")).toInt(), 0);

        // An edited award cancelled loses only the recipients added during the edit.
        AddAwardRecipient(db(), movie, 1, 1, QStringLiteral(" kept "));
        SaveAward(db(), MovieAwards(db(), movie).first(), false);
        AddAwardRecipient(db(), movie, 1, 3, QString());
        CancelAward(db(), movie, 1, false);
        const QList<AwardRecipient> recipients = AwardRecipients(db(), movie, 1);
        QCOMPARE(recipients.size(), 1);
        QCOMPARE(recipients.first().name, QStringLiteral("P1"));
        QCOMPARE(recipients.first().note, QStringLiteral("kept"));
    }

    void technicalDataCreatesItsType()
    {
        const double movie = 50;
        SaveTechData(db(),
                     {movie, NextTechDataIndex(db(), movie), QStringLiteral(" Film Stock "), QStringLiteral("35 mm")},
                     true);
        SaveTechData(
            db(), {movie, NextTechDataIndex(db(), movie), QStringLiteral("film stock"), QStringLiteral("70 mm")}, true);
        QCOMPARE(column(QStringLiteral("select NAME from TECHNICALDATALIST where lower(NAME) = 'film stock'")),
                 QStringList{"Film Stock"});
        QList<TechDataRecord> rows = MovieTechData(db(), movie);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(1).autoIndex, 2);
        rows[1].value = QStringLiteral("16 mm");
        SaveTechData(db(), rows.at(1), false);
        QCOMPARE(MovieTechData(db(), movie).at(1).value, QStringLiteral("16 mm"));
    }

    void episodeFolderFillsEpisodesInNumberOrder()
    {
        QTemporaryDir folder;
        for (const char *name : {"Episode.AVI", "notes.txt", "b.mkv", "c.avi", "d.avi", "e.avi", "f.avi.part"}) {
            QFile file(folder.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        sql(QStringLiteral("delete from FILETYPES"));
        sql(QStringLiteral("insert into FILETYPES (FILETYPE_ID, NAME) values (1, 'avi')"));
        sql(QStringLiteral("insert into FILETYPES (FILETYPE_ID, NAME) values (2, 'MKV')"));
        bool readable = false;
        const QStringList files = EpisodeFiles(db(), folder.path(), &readable);
        QVERIFY(readable);
        QCOMPARE(files.size(), 5);
        QVERIFY(files.contains(QDir::toNativeSeparators(folder.filePath(QStringLiteral("Episode.AVI")))) ||
                files.contains(QDir::toNativeSeparators(folder.filePath(QStringLiteral("episode.avi")))));

        const double movie = 60;
        for (const int episode : {3, 1, 2}) {
            EpisodeRecord record;
            record.movieId = movie;
            record.episode = episode;
            record.name = QStringLiteral("Ep %1").arg(episode);
            SaveEpisode(db(), record);
        }
        QCOMPARE(AssignEpisodeFiles(db(), movie, files, QStringLiteral("Episode #")), 5);
        const QList<EpisodeRecord> episodes = MovieEpisodes(db(), movie);
        QCOMPARE(episodes.size(), 5);
        for (int n = 0; n < 5; ++n) {
            QCOMPARE(episodes.at(n).episode, n + 1);
            QCOMPARE(episodes.at(n).filePath, files.at(n));
        }
        QCOMPARE(episodes.at(2).name, QStringLiteral("Ep 3"));
        QCOMPARE(episodes.at(3).name, QStringLiteral("Episode #4"));
        QCOMPARE(episodes.at(4).name, QStringLiteral("Episode #5"));

        // An empty or missing folder gives nothing to assign.
        QTemporaryDir empty;
        QVERIFY(EpisodeFiles(db(), empty.path(), &readable).isEmpty());
        QVERIFY(readable);
        QVERIFY(EpisodeFiles(db(), empty.filePath(QStringLiteral("gone")), &readable).isEmpty());
        QVERIFY(!readable);
    }

    void episodeFolderFilesComeInNaturalOrder()
    {
        // Created out of order: neither the file system's order nor a plain text sort gives this.
        const QStringList expected{"ep1.avi", "Ep2.avi", "ep3.avi", "ep4.avi",  "ep5.avi",  "ep6.avi",
                                   "ep7.avi", "ep8.avi", "ep9.avi", "Ep10.avi", "ep11.avi", "ep12.avi"};
        QTemporaryDir folder;
        for (const int k : {7, 12, 2, 10, 1, 5, 11, 3, 9, 6, 4, 8}) {
            QFile file(folder.filePath(expected.at(k - 1)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        sql(QStringLiteral("delete from FILETYPES"));
        sql(QStringLiteral("insert into FILETYPES (FILETYPE_ID, NAME) values (1, 'avi')"));
        bool readable = false;
        QStringList names;
        for (const QString &file : EpisodeFiles(db(), folder.path(), &readable))
            names << QFileInfo(file).fileName();
        QCOMPARE(names, expected);
    }

    // Files whose names number their episode go to that episode whatever their order; a file of two
    // episodes goes to both, one of another season to none; the unnumbered fill the rest by order.
    void episodeFilesMatchedByTheirNumbers()
    {
        const double movie = 61;
        sql(QStringLiteral("delete from MOVIE where MOVIE_ID = 61"));
        sql(QStringLiteral(
            "insert into MOVIE (MEDIA_ID, MOVIE_ID, LISTINDEX, TITLE, SEASON) values (1, 61, 9, 'Show', 1)"));
        for (const int episode : {1, 2, 3, 4, 5}) {
            EpisodeRecord record;
            record.movieId = movie;
            record.episode = episode;
            record.name = QStringLiteral("Ep %1").arg(episode);
            SaveEpisode(db(), record);
        }
        const QStringList files = {"/tv/bonus.avi", "/tv/Show - 105.avi", "/tv/Show.S01E02E03.avi",
                                   "/tv/Show.S02E01.avi", "/tv/Show 1x07.avi"};
        QCOMPARE(AssignEpisodeFiles(db(), movie, files, QStringLiteral("Episode #")), 4);
        QMap<int, QString> fileOf;
        for (const EpisodeRecord &episode : MovieEpisodes(db(), movie))
            fileOf.insert(episode.episode, episode.filePath);
        QCOMPARE(fileOf.value(1), QStringLiteral("/tv/bonus.avi"));
        QCOMPARE(fileOf.value(2), QStringLiteral("/tv/Show.S01E02E03.avi"));
        QCOMPARE(fileOf.value(3), QStringLiteral("/tv/Show.S01E02E03.avi"));
        QCOMPARE(fileOf.value(4), QString());
        QCOMPARE(fileOf.value(5), QStringLiteral("/tv/Show - 105.avi"));
        QCOMPARE(fileOf.value(7), QStringLiteral("/tv/Show 1x07.avi"));
        QCOMPARE(fileOf.size(), 6);
    }

    void reviewPageFoundBetweenItsMarkers_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("address");
        const QString found =
            QStringLiteral("<h1>Top</h1><div id=results>match <a href=\"https://r.example/m/x\">X</a></div>");
        QTest::newRow("found") << found << "https://r.example/m/x";
        QTest::newRow("no match in the part")
            << QStringLiteral("<div id=results>none</div> match <a href=\"a\">") << "";
        QTest::newRow("address after the bottom")
            << QStringLiteral("<div id=results>match</div><a href=\"https://late\">") << "";
    }
    void reviewPageFoundBetweenItsMarkers()
    {
        QFETCH(QString, page);
        QFETCH(QString, address);
        const ReviewPageMarkers markers{QStringLiteral("<div id=results>"), QStringLiteral("</div>"),
                                        QStringLiteral("match"), QStringLiteral("<a href=\""), QStringLiteral("\"")};
        QCOMPARE(ReviewPageAddressInPage(page, markers), address);
    }
};

RN_TEST_MAIN(TestEditorLists)
#include "tst_editorlists.moc"
