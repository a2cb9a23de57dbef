/*
 * Tests WalkMarkerSpans, which finds each start marker in a text, looks for the end marker after
 * it and hands the span to a visitor that returns where the search goes on. Table rows cover
 * well-formed, unclosed, empty and overlapping markers. Further slots cover the MarkerWalkRange
 * limits and a visitor that returns a position behind its span or StopWalk. A last slot runs the
 * online list readers over every fixture page with their end or start markers broken on purpose,
 * and checks each result against a bound on its size.
 */
#include "TestSupport.h"

#include "OnlineTestSupport.h"
#include "online/MarkerWalker.h"
#include "online/TitlePageParser.h"
#include "online/TitleSearch.h"
#include "online/TitleSubPages.h"

#include <QDirIterator>

namespace {

// The inner texts of the walked spans, "|"-joined; an unclosed span is marked with "(open)".
QString walked(const QString &text, const QString &start, const QString &end, const MarkerWalkRange &range = {})
{
    QStringList spans;
    WalkMarkerSpans(
        text, start, end,
        [&spans](const MarkerSpan &s) {
            spans << s.inside() + (s.closed ? QString() : QStringLiteral("(open)"));
            // Resuming after the end marker means spans never nest: a start marker inside a span's
            // body is passed over.
            return s.after;
        },
        range);
    return spans.join(QLatin1Char('|'));
}

} // namespace

class TestMarkerWalker : public QObject
{
    Q_OBJECT

private slots:
    void spans_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("expected");
        QTest::newRow("well formed") << "x<b>a</b>y<b>b</b>z"
                                     << "<b>"
                                     << "</b>"
                                     << "a|b";
        // Unclosed spans reach the visitor only when the range asks for them, so the trailing
        // "<b>b" adds nothing.
        QTest::newRow("end marker missing at the last") << "<b>a</b><b>b"
                                                        << "<b>"
                                                        << "</b>"
                                                        << "a";
        // No start has a "</b>" after it, so every span is unclosed and none is visited.
        QTest::newRow("no end marker at all") << "<b>a<b>b"
                                              << "<b>"
                                              << "</b>"
                                              << "";
        // An empty start marker yields no spans at all, not one span at every position.
        QTest::newRow("empty start marker") << "<b>a</b>"
                                            << ""
                                            << "</b>"
                                            << "";
        // By default an empty end marker leaves every span unclosed; rangeLimitsTheWalk shows such
        // a span reaching the visitor through visitUnclosed.
        QTest::newRow("empty end marker") << "<b>a</b>"
                                          << "<b>"
                                          << ""
                                          << "";
        QTest::newRow("empty text") << ""
                                    << "<b>"
                                    << "</b>"
                                    << "";
        // One marker for both ends: the end is looked for after the start, so every other
        // marker starts a span.
        QTest::newRow("start and end alike") << "|a|b|c|"
                                             << "|"
                                             << "|"
                                             << "a|c";
        // An end marker inside the start marker is not taken for the end.
        QTest::newRow("end inside the start") << "<li>a</li><li>b"
                                              << "<li>"
                                              << "li>"
                                              << "a</";
        // Trace: "aa" is found at 0 and the end "a" is looked for from 2, where it is found, so
        // the body is empty and the walk resumes at 3. Then "aa" is found at 3 with its end at 5,
        // empty again, and the walk resumes at 6. Two empty spans join to "|".
        QTest::newRow("overlapping markers") << "aaaaaa"
                                             << "aa"
                                             << "a"
                                             << "|";
    }

    void spans()
    {
        QFETCH(QString, text);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, expected);
        QCOMPARE(walked(text, start, end), expected);
    }

    void rangeLimitsTheWalk()
    {
        const QString text = QStringLiteral("<b>1</b><b>2</b><b>3</b><b>4</b>");
        QCOMPARE(walked(text, "<b>", "</b>", {.maxSpans = 2}), QStringLiteral("1|2"));
        // Searching from 1 starts past the first "<b>" at 0, so span 1 is lost.
        QCOMPARE(walked(text, "<b>", "</b>", {.from = 1}), QStringLiteral("2|3|4"));
        // A span must start before the limit; its end may lie beyond.
        QCOMPARE(walked(text, "<b>", "</b>", {.to = 9}), QStringLiteral("1|2"));
        // The first span starts at 0, which is not before a limit of 0, so nothing is walked.
        QCOMPARE(walked(text, "<b>", "</b>", {.to = 0}), QString());
        QCOMPARE(walked(text, "<b>", "</b>", {.maxSpans = 0}), QString());
        // visitUnclosed hands the trailing span over with closed false, and walked marks it
        // "(open)".
        QCOMPARE(walked(QStringLiteral("<b>1</b><b>2"), "<b>", "</b>", {.visitUnclosed = true}),
                 QStringLiteral("1|2(open)"));
        // With an empty end marker the span never closes, so it arrives only through
        // visitUnclosed, and its inside runs to the end of the text.
        QCOMPARE(walked(QStringLiteral("<b>1"), "<b>", "", {.visitUnclosed = true}), QStringLiteral("1(open)"));
    }

    // A visitor that sends the walk back, or keeps it where it is, still sees each start once.
    void theWalkAlwaysMovesOn()
    {
        const QString text = QStringLiteral("xxxx");
        QList<qsizetype> starts;
        // Returning 0 every time would revisit the same start endlessly. The starts seen, 0, 1 and
        // 2, show the walk resuming one past each start instead. The "x" at 3 has no "x" after it,
        // so the walk ends there and returns 3.
        const qsizetype endedAt =
            WalkMarkerSpans(text, QStringLiteral("x"), QStringLiteral("x"), [&starts](const MarkerSpan &s) {
                starts << s.start;
                return qsizetype(0);
            });
        QCOMPARE(starts, (QList<qsizetype>{0, 1, 2}));
        QCOMPARE(endedAt, qsizetype(3));

        int visits = 0;
        // StopWalk ends the walk at the first span, "x" at 0 closed by "x" at 1, and the walk
        // returns that span's end, 2.
        const qsizetype stoppedAt =
            WalkMarkerSpans(text, QStringLiteral("x"), QStringLiteral("x"), [&visits](const MarkerSpan &) {
                ++visits;
                return StopWalk;
            });
        QCOMPARE(visits, 1);
        QCOMPARE(stoppedAt, qsizetype(2));
    }

    // Every list reader on every fixture page, with end markers that are missing, empty, or the
    // same as their start markers: each comes back, and no list grows past the walk's bound.
    void everyReaderEndsOnBrokenMarkers_data()
    {
        QTest::addColumn<QString>("breakage");
        QTest::newRow("end markers empty") << "empty";
        QTest::newRow("end markers as the start markers") << "same";
        QTest::newRow("end markers found everywhere") << "everywhere";
        QTest::newRow("start markers found everywhere") << "start everywhere";
    }

    void everyReaderEndsOnBrokenMarkers()
    {
        QFETCH(QString, breakage);
        // The marker table is filled key by key from the shipped definitions, with the chosen
        // breakage applied to the end or to the start keys.
        MarkerTable m;
        const QStringList lines = FixtureDefinitionLines(ShippedPlainDefinitions(), QStringLiteral("http://x"));
        for (int i = 0; i < static_cast<int>(DefKey::Count); ++i) {
            const auto key = static_cast<DefKey>(i);
            const QString name = DefinitionKeyText(key);
            QString value = GetDefinitionValue(name, lines);
            // End keys are known by name: those holding END, plus the second halves TITLE2,
            // AIRDATE2 and PLOT2. A key counted as an end is never also counted as a start.
            const bool isEnd = name.contains(QLatin1String("END")) || name.contains(QLatin1String("TITLE2")) ||
                               name.contains(QLatin1String("AIRDATE2")) || name.contains(QLatin1String("PLOT2"));
            const bool isStart =
                !isEnd && (name.contains(QLatin1String("START")) || name.contains(QLatin1String("BEGIN")) ||
                           name.contains(QLatin1String("PREPOSITION")));
            if (isEnd && breakage == QLatin1String("empty"))
                value.clear();
            else if (isEnd && breakage == QLatin1String("same"))
                value = GetDefinitionValue(QString(name).replace(QLatin1String("END"), QLatin1String("START")), lines);
            else if (isEnd && breakage == QLatin1String("everywhere"))
                value = QStringLiteral("<");
            else if (isStart && breakage == QLatin1String("start everywhere"))
                value = QStringLiteral("<");
            m.set(key, value);
        }
        TitleParseOptions options;
        // Every .html file under the fixture root, subfolders included.
        QDirIterator pages(FixtureRoot(), {QStringLiteral("*.html")}, QDir::Files, QDirIterator::Subdirectories);
        int read = 0;
        while (pages.hasNext()) {
            QFile file(pages.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString page = QString::fromUtf8(file.readAll());
            // Readers without a cap of their own are held to MaxWalkSpans. Cast and search results
            // are held to the caps passed in (25 and 100), and trivia and keywords to the fixed
            // bounds checked here.
            QVERIFY(ParseGenres(page, m, options).size() <= MaxWalkSpans);
            QVERIFY(ParseCountries(page, m).size() <= MaxWalkSpans);
            QVERIFY(ParseCast(page, m, options, 25, true).size() <= 25);
            for (const TIMDBRoleId role : {RoleDirector, RoleWriting, RoleProducer})
                QVERIFY(ParseCredits(page, m, role).size() <= MaxWalkSpans);
            QVERIFY(ParseComposers(page, m).size() <= MaxWalkSpans);
            QVERIFY(ParseTrivia(page, m).value_or(QStringList()).size() <= 21);
            QVERIFY(ParseFilmingLocations(page, m).value_or(QStringList()).size() <= MaxWalkSpans);
            QVERIFY(ParseAwards(page, m).value_or(QList<TIMDBAward>()).size() <= MaxWalkSpans * MaxWalkSpans);
            QVERIFY(ParseTechnicalData(page, m).value_or(QList<TIMDBTechData>()).size() <= 100 * MaxWalkSpans);
            QVERIFY(ParseSoundtracks(page, m).value_or(QList<TIMDBSoundtrack>()).size() <= MaxWalkSpans);
            QVERIFY(ParseLeadRoles(page, m).value_or(QStringList()).size() <= MaxWalkSpans);
            QVERIFY(ParseKeywords(page, m).size() <= 1000);
            QVERIFY(ParseSeasonEpisodes(page, 2, m).size() <= MaxWalkSpans);
            QVERIFY(ParseSearchResults(page, m, SearchEverything, 100).size() <= 100);
            ++read;
        }
        // Guards against a wrong fixture root, where the loop would run zero times and the test
        // would pass.
        QVERIFY(read >= 10);
    }
};

RN_TEST_MAIN(TestMarkerWalker)
#include "tst_markerwalker.moc"
