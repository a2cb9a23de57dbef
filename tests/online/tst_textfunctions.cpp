/*
 * Checks the text helpers used when reading title pages against fixed inputs and expected outputs.
 * The helpers covered are entity decoding, tag stripping, character filters, query encoding, date
 * parsing and the marker-based cutting primitives. Each data-driven slot pairs a `_data` table
 * with a slot that fetches every row and compares one helper call. The last slots check that the
 * award, recipient, technical-data and soundtrack records clamp their text and numbers. They also
 * check that a cut never splits a character stored as two UTF-16 units.
 */
#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "online/IMDBHelperClassUnit.h"
#include "online/IMDBMovieClassUnit.h"

#include <QLocale>

class TestTextFunctions : public QObject
{
    Q_OBJECT

private slots:
    void decodeHtmlEntities_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("named") << "Tom &amp; Jerry &quot;&lt;b&gt;&quot;"
                               << "Tom & Jerry \"<b>\"";
        // Decoding makes a second pass, so an escaped "&amp;lt;" becomes "&lt;" and then "<"; the
        // hex ampersand row below shows that an ampersand written numerically does not get that
        // second pass.
        QTest::newRow("escaped lt decodes twice") << "&amp;lt;"
                                                  << "<";
        QTest::newRow("escaped quot decodes twice") << "&amp;quot;"
                                                    << "\"";
        QTest::newRow("hex ampersand then lt stays") << "&#x26;lt;"
                                                     << "&lt;";
        // Entity names are matched with case: the capitalised "&AMP;" and "&Quot;" are left as
        // written.
        QTest::newRow("named in other case stays") << "&AMP; &Quot;"
                                                   << "&AMP; &Quot;";
        // Numeric codes of ASCII letters stay encoded, whether decimal or hex, while the digit and
        // punctuation codes in the rows below decode; leading zeros, as in "&#065;" and "&#039;",
        // are accepted.
        QTest::newRow("numeric letters stay") << "&#65;&#065;&#97;&#x41;"
                                              << "&#65;&#065;&#97;&#x41;";
        QTest::newRow("hex small and capital") << "caf&#xe9; CAF&#XC9;"
                                               << "café CAFÉ";
        QTest::newRow("two and three digits") << "&#39;a&#039; &#33;&#064;"
                                              << "'a' !@";
        // Every space form, numeric 32 or 160 and the nbsp name, comes out as a plain space.
        QTest::newRow("space forms") << "a&#32;b&#032;c&nbsp;d&#160;e&#xA0;f"
                                     << "a b c d e f";
        QTest::newRow("soft hyphens removed") << "ab&shy;c&#173;d&#xad;e"
                                              << "abcde";
        // Codes 128 to 159 are read as Windows-1252 characters, not as control characters;
        // "&#x85;" in the next row gives three full stops rather than one ellipsis character.
        QTest::newRow("Windows-1252 range") << "&#145;x&#146; &#147;y&#148; &#150; &#138;&#x8C;"
                                            << "\u2018x\u2019 \u201Cy\u201D \u2013 \u0160\u0152";
        QTest::newRow("hex ellipsis") << "wait&#x85;"
                                      << "wait...";
        QTest::newRow("Latin-1 names") << "&Agrave;&eacute;&times;&divide;&yuml;&szlig;&euro;&copy;"
                                       << "Àé×÷ÿß€©";
        // Numeric codes above 256 are left as written, while 256 itself decodes, so the upper
        // bound is inclusive.
        QTest::newRow("above 256 stays") << "&#8211; &#x2013; &#257;"
                                         << "&#8211; &#x2013; &#257;";
        QTest::newRow("256 itself") << "&#256;"
                                    << "\u0100";
        QTest::newRow("non-Latin text untouched") << "田中 千尋 &amp; Ελένη"
                                                  << "田中 千尋 & Ελένη";
    }

    void decodeHtmlEntities()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(DecodeHtmlEntities(text), expected);
    }

    void stripTags_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Tags are removed until a '>' is met that closes no tag: a stray '>' ahead of all tags
        // leaves the whole text untouched, one after earlier tags keeps everything from it on, and
        // an unclosed '<' stays.
        QTest::newRow("tags") << "<a href=\"x\">Name</a> <b>bold</b>"
                              << "Name bold";
        QTest::newRow("stray > first stops") << "x > y <b>z</b>"
                                             << "x > y <b>z</b>";
        QTest::newRow("unclosed") << "a <b"
                                  << "a <b";
        QTest::newRow("stray > later") << "<i>a</i> > <b>c</b>"
                                       << "a > <b>c</b>";
        QTest::newRow("nothing") << "plain"
                                 << "plain";
    }

    void stripTags()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(StripTags(text), expected);
    }

    void characterFilters()
    {
        // DigitsOnly keeps ASCII digits only; the Arabic-Indic digit at the end is dropped.
        QCOMPARE(DigitsOnly(QStringLiteral("2h 16m (136 min) ٣")), QStringLiteral("216136"));
        // LettersOnly keeps ASCII letters only, so "ä" and "ë" vanish along with digits, blanks
        // and punctuation.
        QCOMPARE(LettersOnly(QStringLiteral("31. März 1999, Zoë")), QStringLiteral("MrzZo"));
        // The separator comes from the default locale, so the check holds whatever decimal point
        // the test machine uses; the slash is dropped, giving "7", the separator, then "410".
        const QString separator = QLocale().decimalPoint();
        QCOMPARE(NumericChars(QStringLiteral("Rating: 7") + separator + QStringLiteral("4/10")),
                 QStringLiteral("7") + separator + QStringLiteral("410"));
        QCOMPARE(StripQuotes(QStringLiteral("\"Quoted\"")), QStringLiteral("Quoted"));
        // Quotes are removed only when both ends hold one, and a single quote character on its own
        // counts as unmatched.
        QCOMPARE(StripQuotes(QStringLiteral("\"Only one")), QStringLiteral("\"Only one"));
        QCOMPARE(StripQuotes(QStringLiteral("\"")), QStringLiteral("\""));
        // CR and LF each become one space, so "\r\n" turns into two blanks.
        QCOMPARE(LineBreaksToSpaces(QStringLiteral("a\r\nb\nc")), QStringLiteral("a  b c"));
        QCOMPARE(CollapseSpaces(QStringLiteral("a     b  c")), QStringLiteral("a b c"));
        // Trimming also takes off control characters below the space, not only blanks and line
        // ends.
        QCOMPARE(TrimText(QStringLiteral("\x01 \t text \r\n\x1f")), QStringLiteral("text"));
        // LimitText cuts before it trims: the first five characters "  abc" lose their two blanks,
        // leaving three.
        QCOMPARE(LimitText(QStringLiteral("  abcdef"), 5), QStringLiteral("abc"));
        // Only "%s" is replaced; the "%20" already in the template passes through unchanged.
        QCOMPARE(FormatTemplate(QStringLiteral("http://x/title/%s/?a=%20"), QStringLiteral("tt1")),
                 QStringLiteral("http://x/title/tt1/?a=%20"));
    }

    void encodeQueryText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blank, slash, colon") << "Mission: Impossible / II"
                                             << "Mission%3A%20Impossible%20%2F%20II";
        QTest::newRow("hash and comma") << "#1, again"
                                        << "%231%2C%20again";
        // A percent sign is kept literally rather than encoded as "%25".
        QTest::newRow("percent kept") << "100% Wolf"
                                      << "100%%20Wolf";
        // A CR becomes "%0D%0A" while a bare LF passes through unchanged.
        QTest::newRow("carriage return") << "a\rb\nc"
                                         << "a%0D%0Ab\nc";
        // Ampersand, double quote, backslash, backtick and acute accent are deleted while the
        // blanks around them stay, which gives the doubled "%20".
        QTest::newRow("deleted characters") << "Tom & \"Jerry\" \\ `x´"
                                            << "Tom%20%20Jerry%20%20x";
        // Accented letters that have a fold lose the accent, "Æ" becomes "ae" and "ß" becomes
        // "ss"; a folded capital comes out small, while "Ø", "ø", "ê" and "î" have no fold and
        // stay.
        QTest::newRow("accents folded") << "Amélie Ørsted Ñandú Ærø Straße Çà"
                                        << "Amelie%20Ørsted%20nandu%20aerø%20Strasse%20ca";
        QTest::newRow("capitals fold to small") << "ÉCOLE ÜBER"
                                                << "eCOLE%20uBER";
        QTest::newRow("letters without a fold stay") << "crêpe île"
                                                     << "crêpe%20île";
    }

    void encodeQueryText()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(EncodeQueryText(text), expected);
    }

    void parseTextDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Results are ISO yyyy-MM-dd; a missing day or month counts as 1, and text without a
        // usable year gives an empty string.
        QTest::newRow("month day, year") << "March 31, 1999"
                                         << "1999-03-31";
        QTest::newRow("day month year") << " 9 Sep 2011 "
                                        << "2011-09-09";
        QTest::newRow("short month") << "Dec 5 1987"
                                     << "1987-12-05";
        QTest::newRow("January needs no test") << "1 January 2000"
                                               << "2000-01-01";
        QTest::newRow("May") << "May 2003"
                             << "2003-05-01";
        QTest::newRow("year only") << "2024"
                                   << "2024-01-01";
        // A four-digit year starting with 0 is rejected, giving an empty result rather than year
        // 999.
        QTest::newRow("year beginning with 0") << "March 3, 0999"
                                               << "";
        QTest::newRow("no year") << "soon"
                                 << "";
        QTest::newRow("empty") << ""
                               << "";
        // The 2012 must be picked as the year even though "12" comes first.
        QTest::newRow("only the year is taken out of the day") << "12 Feb 2012"
                                                               << "2012-02-12";
    }

    void parseTextDate()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(ParseTextDate(text), expected);
    }

    void markerPrimitives()
    {
        const QString text = QStringLiteral("a<b>c<b>d");
        // CutAt keeps the text from the first marker on, marker included, and returns the whole
        // text when the marker is absent.
        QCOMPARE(CutAt(text, QStringLiteral("<b>")), QStringLiteral("<b>c<b>d"));
        QCOMPARE(CutAt(text, QStringLiteral("x")), text);
        QCOMPARE(CutAfter(text, QStringLiteral("<b>")), QStringLiteral("c<b>d"));
        // An empty marker leaves the text whole.
        QCOMPARE(CutAfter(text, QString()), text);
        QCOMPARE(TextBefore(text, QStringLiteral("<b>")), QStringLiteral("a"));
        // Unlike CutAt, TextBefore gives an empty string when the marker is missing.
        QCOMPARE(TextBefore(text, QStringLiteral("x")), QString());
        // Span runs from the start marker, included, to the next end marker after it, excluded; an
        // end marker found only before the start, or an empty one, gives an empty string.
        QCOMPARE(Span(text, QStringLiteral("c"), QStringLiteral("d")), QStringLiteral("c<b>"));
        QCOMPARE(Span(text, QStringLiteral("c"), QStringLiteral("a")), QString());
        QCOMPARE(Span(text, QStringLiteral("c"), QString()), QString());
        // Everything through the first '>' is dropped.
        QCOMPARE(AfterFirstGreater(text), QStringLiteral("c<b>d"));
        QCOMPARE(RemoveFirst(text, QStringLiteral("<b>")), QStringLiteral("ac<b>d"));
        // The case sensitivity passed is honoured, so "<B>" matches both "<b>".
        QCOMPARE(RemoveEvery(text, QStringLiteral("<B>"), Qt::CaseInsensitive), QStringLiteral("acd"));
        // ThroughFirstCharOf keeps the text up to and including the first character of the
        // marker's first occurrence; a missing marker gives an empty string.
        QCOMPARE(ThroughFirstCharOf(text, QStringLiteral("<b>")), QStringLiteral("a<"));
        QCOMPARE(ThroughFirstCharOf(text, QStringLiteral("x")), QString());
        // The last argument adds that many characters past the end of the marker: "c" ends after
        // "a<b>c", and one more character gives "a<b>c<".
        QCOMPARE(ThroughEndOf(text, QStringLiteral("c"), 1), QStringLiteral("a<b>c<"));
        // FirstLine stops at a CR LF pair as well as at a bare LF.
        QCOMPARE(FirstLine(QStringLiteral("one\r\ntwo")), QStringLiteral("one"));
        QCOMPARE(FirstLine(QStringLiteral("one\ntwo")), QStringLiteral("one"));
        // An empty marker is never reported as present.
        QVERIFY(!HasMarker(text, QString()));
    }

    void recordLimits()
    {
        TIMDBAward award;
        award.setOrganization(QString(120, QLatin1Char('o')));
        // A cut at 100 ends in the blank before "x"; trimming drops it, leaving 99.
        award.setAwardName(QString(99, QLatin1Char('n')) + QStringLiteral(" x"));
        // The two leading blanks count toward the cut and are trimmed afterwards, as LimitText
        // does in the check above, so fewer than the 90 letters remain.
        award.setCategory(QStringLiteral("  ") + QString(90, QLatin1Char('c')));
        award.setNote(QString(200, QLatin1Char('n')));
        QCOMPARE(award.Organization().size(), 100);
        QCOMPARE(award.AwardName().size(), 99);
        QCOMPARE(award.Category().size(), 78);
        QCOMPARE(award.Note().size(), 150);
        // Years are kept only from 1800 to 2200 inclusive; anything outside that range is stored
        // as 0.
        for (const auto &[year, stored] : {std::pair{1799, 0}, {1800, 1800}, {2200, 2200}, {2201, 0}}) {
            award.setAwardYear(year);
            QCOMPARE(int(award.AwardYear()), stored);
        }
        // Any nonzero result is stored as 1.
        award.setAwardResult(7);
        QCOMPARE(award.AwardResult(), 1);
        award.setAwardResult(0);
        QCOMPARE(award.AwardResult(), 0);
        // Recipient notes stop at 50 characters, technical data at 70 and its value at 100,
        // soundtrack titles at 100 and performers at 200.
        TIMDBAwardRecipient recipient;
        recipient.setNote(QString(60, QLatin1Char('r')));
        QCOMPARE(recipient.Note().size(), 50);
        TIMDBTechData tech;
        tech.setData(QString(80, QLatin1Char('d')));
        tech.setDataValue(QString(120, QLatin1Char('v')));
        QCOMPARE(tech.Data().size(), 70);
        QCOMPARE(tech.DataValue().size(), 100);
        TIMDBSoundtrack song;
        song.setTitle(QString(101, QLatin1Char('t')));
        song.setPerformer(QString(201, QLatin1Char('p')));
        QCOMPARE(song.Title().size(), 100);
        QCOMPARE(song.Performer().size(), 200);
    }

    // A column counts characters, and a character outside the basic plane is two UTF-16 units: a
    // cut through its middle would leave half of it, stored as "?".
    void limitsCutWholeCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("expected");
        const QString clapper = QStringLiteral("\U0001F3AC");
        // The emoji takes the hundredth place as one character, so it is kept whole and only the
        // "b" is cut.
        QTest::newRow("emoji at the limit") << QString(99, QLatin1Char('a')) + clapper + QStringLiteral("b") << 100
                                            << QString(99, QLatin1Char('a')) + clapper;
        // Once plain letters reach the limit, the emoji is dropped entirely rather than halved.
        QTest::newRow("emoji past the limit")
            << QString(100, QLatin1Char('a')) + clapper << 100 << QString(100, QLatin1Char('a'));
        QTest::newRow("emojis count one each") << clapper + clapper + clapper << 2 << clapper + clapper;
        // A lone high surrogate within the limit is left as given, not removed.
        QTest::newRow("a lone half stays as given")
            << QStringLiteral("ab") + QChar(0xD83C) << 5 << QStringLiteral("ab") + QChar(0xD83C);
    }

    void limitsCutWholeCharacters()
    {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(QString, expected);
        QCOMPARE(LimitText(text, limit), expected);
        // FirstCharacters must agree with LimitText on every row.
        QCOMPARE(FirstCharacters(text, limit), expected);
        TIMDBAward award;
        award.setOrganization(text);
        // The stored organization may end in a half character only when the input itself did.
        QVERIFY(!award.Organization().endsWith(QChar(0xD83C)) || text.endsWith(QChar(0xD83C)));
        QCOMPARE(award.Organization(), LimitText(text, 100));
    }
};

RN_TEST_MAIN(TestTextFunctions)
#include "tst_textfunctions.moc"
