#include "core/FileNames.h"

#include <QDate>
#include <QtTest>

// Titles, years, seasons and episodes read from the names of video files.
class TestFileNames : public QObject
{
    Q_OBJECT

private slots:
    void titleAndYear_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("year");
        const QString nextYear = QString::number(QDate::currentDate().year() + 1);
        // A year in brackets.
        QTest::newRow("parentheses") << "Title (1999)"
                                     << "Title"
                                     << "1999";
        QTest::newRow("brackets") << "Ocean's Eleven [2001]"
                                  << "Ocean's Eleven"
                                  << "2001";
        QTest::newRow("digit in the title") << "Se7en (1995)"
                                            << "Se7en"
                                            << "1995";
        QTest::newRow("year-like title") << "2012 (2009)"
                                         << "2012"
                                         << "2009";
        QTest::newRow("only a number before") << "1917 (2019)"
                                              << "1917"
                                              << "2019";
        QTest::newRow("number in the title") << "Blade Runner 2049 (2017)"
                                             << "Blade Runner 2049"
                                             << "2017";
        QTest::newRow("bracket, then tags") << "Heat (1995) [1080p]"
                                            << "Heat"
                                            << "1995";
        QTest::newRow("dotted before bracket") << "The.Thing.(1982)"
                                               << "The Thing"
                                               << "1982";
        QTest::newRow("bracket alone") << "(1999)"
                                       << "(1999)"
                                       << "";
        // Release names.
        QTest::newRow("release name") << "Title.1999.1080p.BluRay.x264-GRP"
                                      << "Title"
                                      << "1999";
        QTest::newRow("blanks and resolution") << "Title 1999 720p"
                                               << "Title"
                                               << "1999";
        QTest::newRow("web, audio with a dot") << "Title.2019.2160p.WEB-DL.DDP5.1"
                                               << "Title"
                                               << "2019";
        QTest::newRow("codec with a dot") << "Heat.1995.H.264"
                                          << "Heat"
                                          << "1995";
        QTest::newRow("number and year") << "Blade.Runner.2049.2017.1080p"
                                         << "Blade Runner 2049"
                                         << "2017";
        QTest::newRow("2049 is no year") << "Blade Runner 2049"
                                         << "Blade Runner 2049"
                                         << "";
        QTest::newRow("year behind the title") << "The_Matrix_1999"
                                               << "The Matrix"
                                               << "1999";
        QTest::newRow("hyphens and bracket tag") << "the_matrix-1999.[dvdrip]"
                                                 << "the matrix"
                                                 << "1999";
        QTest::newRow("leading number is the title") << "2001 A Space Odyssey"
                                                     << "2001 A Space Odyssey"
                                                     << "";
        QTest::newRow("number alone") << "1917"
                                      << "1917"
                                      << "";
        QTest::newRow("tags between year and release word") << "Alien.1979.DIRECTORS.CUT.BDRip.XviD"
                                                            << "Alien"
                                                            << "1979";
        QTest::newRow("a future year is no year") << "Movie " + nextYear + "0"
                                                  << "Movie " + nextYear + "0"
                                                  << "";
        QTest::newRow("starts with a release word") << "1080p.mkv.sample"
                                                    << "1080p mkv sample"
                                                    << "";
        QTest::newRow("hyphenated title") << "Spider-Man.2002.DVDRip"
                                          << "Spider Man"
                                          << "2002";
        QTest::newRow("no year") << "Casablanca"
                                 << "Casablanca"
                                 << "";
        QTest::newRow("year inside, no release word") << "Summer of 1999 Memories"
                                                      << "Summer of 1999 Memories"
                                                      << "";
        // Episodes: the title is the show's.
        QTest::newRow("episode tag") << "Show.S01E02.720p.HDTV"
                                     << "Show"
                                     << "";
        QTest::newRow("show with year and episode") << "Show.2005.S02E10.WEB"
                                                    << "Show"
                                                    << "2005";
        QTest::newRow("cross tag") << "Show 1x02"
                                   << "Show"
                                   << "";
        QTest::newRow("dash number") << "Show - 102"
                                     << "Show"
                                     << "";
        QTest::newRow("dash year") << "Show - 2010"
                                   << "Show"
                                   << "2010";
    }
    void titleAndYear()
    {
        QFETCH(QString, name);
        QFETCH(QString, title);
        QFETCH(QString, year);
        const TitleAndYear parts = TitleAndYearOfName(name);
        QCOMPARE(parts.title, title);
        QCOMPARE(parts.year, year);
    }

    // The staged title keeps the year for the search, which takes it apart again.
    void stagedTitleRoundTrip()
    {
        TitleAndYear parts;
        QVERIFY(SplitBracketYear(TitleWithYear({QStringLiteral("1917"), QStringLiteral("2019")}), &parts));
        QCOMPARE(parts.title, QStringLiteral("1917"));
        QCOMPARE(parts.year, QStringLiteral("2019"));
        QCOMPARE(TitleWithYear({QStringLiteral("Heat"), QString()}), QStringLiteral("Heat"));
        QVERIFY(!SplitBracketYear(QStringLiteral("Heat"), &parts));
    }

    // Cleaning touches only titles that are release names.
    void releaseNamesCleaned_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("cleaned");
        QTest::newRow("release name") << "Ronin.1998.1080p.BluRay.x264-GRP"
                                      << "Ronin (1998)";
        QTest::newRow("dotted without tags") << "The.Big.Lebowski"
                                             << "The Big Lebowski";
        QTest::newRow("bracket year") << "Ocean's Eleven [2001]"
                                      << "Ocean's Eleven (2001)";
        QTest::newRow("blanks and a tag") << "Alien 1979 DVDRip"
                                          << "Alien (1979)";
        QTest::newRow("a plain title keeps its dot") << "Mr. Smith Goes to Washington"
                                                     << "Mr. Smith Goes to Washington";
        QTest::newRow("a plain title keeps its number") << "Blade Runner 2049"
                                                        << "Blade Runner 2049";
        QTest::newRow("only a release word") << "1080p"
                                             << "1080p";
        QTest::newRow("episode") << "Show.S01E02.HDTV"
                                 << "Show";
    }
    void releaseNamesCleaned()
    {
        QFETCH(QString, title);
        QFETCH(QString, cleaned);
        QCOMPARE(CleanReleaseName(title), cleaned);
    }

    void episodeNumbers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("season");
        QTest::addColumn<int>("episode");
        QTest::addColumn<int>("lastEpisode");
        QTest::newRow("SxxEyy") << "Show.S01E02.720p" << 1 << 2 << 2;
        QTest::newRow("lower case, one digit") << "Show s1e2" << 1 << 2 << 2;
        QTest::newRow("two episodes") << "Show.S01E02E03" << 1 << 2 << 3;
        QTest::newRow("two episodes with dash") << "Show.S03E09-E10.x264" << 3 << 9 << 10;
        QTest::newRow("three-digit episode") << "Anime.S01E105" << 1 << 105 << 105;
        QTest::newRow("cross") << "Show 1x02" << 1 << 2 << 2;
        QTest::newRow("cross in brackets") << "Show [2x11]" << 2 << 11 << 11;
        QTest::newRow("dash, three digits") << "Show - 102" << 1 << 2 << 2;
        QTest::newRow("dash, four digits") << "Show - 1024" << 10 << 24 << 24;
        QTest::newRow("dash, a year") << "Show - 1999" << -1 << -1 << -1;
        QTest::newRow("resolution is no cross") << "Movie.1920x1080" << -1 << -1 << -1;
        QTest::newRow("title with s and e") << "Se7en (1995)" << -1 << -1 << -1;
        QTest::newRow("no number") << "Casablanca" << -1 << -1 << -1;
        QTest::newRow("number without dash") << "Room 101" << -1 << -1 << -1;
    }
    void episodeNumbers()
    {
        QFETCH(QString, name);
        QFETCH(int, season);
        QFETCH(int, episode);
        QFETCH(int, lastEpisode);
        const EpisodeNumber number = EpisodeNumberOf(name);
        QCOMPARE(number.season, season);
        QCOMPARE(number.episode, episode);
        QCOMPARE(number.lastEpisode, lastEpisode);
    }

    // Numbered files by season and episode, the others after them in their order.
    void filesOrderedByEpisode()
    {
        const QStringList files = {"/tv/extra.mkv", "/tv/Show.S02E01.mkv", "/tv/Show.S01E10.mkv", "/tv/Show.S01E02.mkv",
                                   "/tv/bonus.mkv"};
        QCOMPARE(OrderedByEpisode(files), (QStringList{"/tv/Show.S01E02.mkv", "/tv/Show.S01E10.mkv",
                                                       "/tv/Show.S02E01.mkv", "/tv/extra.mkv", "/tv/bonus.mkv"}));
    }
};

QTEST_GUILESS_MAIN(TestFileNames)
#include "tst_filenames.moc"
