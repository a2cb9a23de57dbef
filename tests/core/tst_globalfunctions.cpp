/*
 * Tests the program's shared helpers. They cover settings kept through QSettings, with
 * backslash-separated sections, defaults, date conversion to and from day counts, and values a
 * user edits by hand. They also cover folder lookups, locale-dependent formatting of file sizes
 * and minutes, and text helpers for capitalizing, printable text, quoting and count queries.
 * Language text lookup, error box text and file copying are checked too. init empties the settings
 * store before each test function, so no setting carries over from one test to another.
 */
#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/LanguageTexts.h"
#include "core/Translations.h"
#include "database/DM1_u.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSettings>

class TestGlobalFunctions : public QObject
{
    Q_OBJECT

private slots:
    // This runs before each test function and clears the whole settings store.
    void init() { QSettings(QStringLiteral("Virelon"), QStringLiteral("Reelnest")).clear(); }

    void blankSectionIsTheRoot()
    {
        // A section made only of blanks counts as no section, so the value lands at the top level,
        // where a raw QSettings read finds it.
        QVERIFY(WriteSettingString(QStringLiteral("Language"), QStringLiteral("   "), QStringLiteral("german")));
        QCOMPARE(ReadSettingString(QStringLiteral("Language"), QString()), QStringLiteral("german"));
        QSettings raw(QStringLiteral("Virelon"), QStringLiteral("Reelnest"));
        QCOMPARE(raw.value(QStringLiteral("Language")).toString(), QStringLiteral("german"));
    }

    void missingValuesGiveTheDefault()
    {
        QCOMPARE(ReadSettingBool(QStringLiteral("ShowSplash"), QStringLiteral("Options"), true), true);
        QCOMPARE(ReadSettingBool(QStringLiteral("ShowSplash"), QStringLiteral("Options"), false), false);
        QCOMPARE(ReadSettingInteger(QStringLiteral("Size"), QStringLiteral("Font\\Views"), 9), 9);
        QCOMPARE(ReadSettingString(QStringLiteral("Nothing"), QStringLiteral("Nowhere"), QStringLiteral("x")),
                 QStringLiteral("x"));
        // A date that was never written reads as the zero date.
        QVERIFY(IsZeroDate(ReadSettingDate(QStringLiteral("LastCheck"), QStringLiteral("Update"))));
        // Reading never creates the section.
        QVERIFY(!QSettings(QStringLiteral("Virelon"), QStringLiteral("Reelnest"))
                     .childGroups()
                     .contains(QStringLiteral("Options")));
    }

    void writesCreateNestedSections()
    {
        // A backslash in the section name nests it: the value is found under Options\Download but
        // not under Options itself.
        QVERIFY(WriteSettingBool(QStringLiteral("Plot"), QStringLiteral("Options\\Download"), false));
        QVERIFY(SettingExists(QStringLiteral("Plot"), QStringLiteral("Options\\Download")));
        QCOMPARE(ReadSettingBool(QStringLiteral("Plot"), QStringLiteral("Options\\Download"), true), false);
        QVERIFY(WriteSettingInteger(QStringLiteral("Size"), QStringLiteral("Font\\Views"), 11));
        // GetViewFontSize reads the same Size value in Font\Views that was just written.
        QCOMPARE(GetViewFontSize(), 11);
        QVERIFY(!SettingExists(QStringLiteral("Plot"), QStringLiteral("Options")));
    }

    void deletingASectionRemovesItsSubsections()
    {
        WriteSettingString(QStringLiteral("A"), QStringLiteral("Wanted Items"), QStringLiteral("1"));
        WriteSettingString(QStringLiteral("B"), QStringLiteral("Wanted Items\\GridSettings\\InitType"),
                           QStringLiteral("2"));
        // "Wanted" shares a prefix with "Wanted Items" but is a separate section, so it must
        // survive the delete.
        WriteSettingString(QStringLiteral("C"), QStringLiteral("Wanted"), QStringLiteral("3"));
        QVERIFY(DeleteSettingSection(QStringLiteral("Wanted Items")));
        QVERIFY(!SettingExists(QStringLiteral("A"), QStringLiteral("Wanted Items")));
        QVERIFY(!SettingExists(QStringLiteral("B"), QStringLiteral("Wanted Items\\GridSettings\\InitType")));
        QVERIFY(SettingExists(QStringLiteral("C"), QStringLiteral("Wanted")));
        // A section that is not there, and the root, are not deleted.
        QVERIFY(!DeleteSettingSection(QStringLiteral("Wanted Items")));
        QVERIFY(!DeleteSettingSection(QString()));
        QVERIFY(SettingExists(QStringLiteral("C"), QStringLiteral("Wanted")));
    }

    void datesRoundTrip()
    {
        // The time includes milliseconds, and the round trip must keep them.
        const QDateTime when(QDate(2026, 12, 11), QTime(18, 30, 15, 250));
        QVERIFY(WriteSettingDate(QStringLiteral("LastCheck"), QStringLiteral("Update"), when));
        QCOMPARE(ReadSettingDate(QStringLiteral("LastCheck"), QStringLiteral("Update")), when);
        // Day counts start at 1899-12-30 at midnight. 1899-12-31 at noon is a day and a half
        // later, which gives 1.5, and count 0 maps back to the zero date.
        QCOMPARE(DateTimeToDayCount(QDateTime(QDate(1899, 12, 31), QTime(12, 0))), 1.5);
        QCOMPARE(DayCountToDateTime(0), ZeroDateTime());
    }

    // Values as a user types them into the settings file: a value that cannot be what is asked for
    // gives the default, and a text keeps what was typed.
    void handEditedValues_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("asInteger");
        QTest::addColumn<bool>("asBool");
        QTest::addColumn<QString>("asString");
        QTest::addColumn<double>("asDayCount");
        // none is 0, the count expected when no date can be read, matching DayCountToDateTime(0)
        // being the zero date.
        const double none = 0;
        QTest::newRow("word") << "abc" << 77 << true << "abc" << none;
        // The value is too big for an int, so the integer read gives the default 77. Any text
        // other than "0" or "false" reads as true.
        QTest::newRow("overflow") << "99999999999" << 77 << true << "99999999999" << none;
        // The value is not a whole number, so the integer read falls back to 77, but the date read
        // takes it as 12.5 days.
        QTest::newRow("fraction") << "12.5" << 77 << true << "12.5" << 12.5;
        QTest::newRow("negative") << "-5" << -5 << true << "-5" << -5.0;
        QTest::newRow("padded") << " 42 " << 42 << true << "42" << 42.0;
        QTest::newRow("zero") << "0" << 0 << false << "0" << none;
        QTest::newRow("qt's false") << "false" << 77 << false << "false" << none;
        // QSettings reads an unquoted comma as a list of values, yet the string read must still
        // give the text as it was typed.
        QTest::newRow("unquoted commas") << "Hello, world" << 77 << true << "Hello, world" << none;
        QTest::newRow("not a number") << "nan" << 77 << true << "nan" << none;
        // A number beyond any date gives the zero date's count, the same as nan.
        QTest::newRow("beyond any date") << "1e300" << 77 << true << "1e300" << none;
    }

    void handEditedValues()
    {
        QFETCH(QString, typed);
        QFETCH(int, asInteger);
        QFETCH(bool, asBool);
        QFETCH(QString, asString);
        QFETCH(double, asDayCount);
        const QString file = QSettings(QStringLiteral("Virelon"), QStringLiteral("Reelnest")).fileName();
        // The INI file is written directly, as a hand edit would be, after its folder is made.
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile ini(file);
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write("[HTTP]\nTimeout=" + typed.toUtf8() + "\n");
        ini.close();

        const QString section = QStringLiteral("HTTP");
        const QString name = QStringLiteral("Timeout");
        QCOMPARE(ReadSettingInteger(name, section, 77), asInteger);
        QCOMPARE(ReadSettingBool(name, section, true), asBool);
        // The string is compared after trimming, so only surrounding blanks may differ.
        QCOMPARE(ReadSettingString(name, section).trimmed(), asString);
        QCOMPARE(DateTimeToDayCount(ReadSettingDate(name, section)), asDayCount);
    }

    void reportsFolder()
    {
        const QString standard = GetReportsFolder();
        QVERIFY(standard.endsWith(QStringLiteral("/Reelnest/Reports/")));
        // A folder setting that names a folder which does not exist falls back to the standard
        // reports folder.
        WriteSettingString(QStringLiteral("ReportsFolder"), QString(), TestHome() + QStringLiteral("/missing"));
        QCOMPARE(GetReportsFolder(), standard);
        QDir().mkpath(TestHome() + QStringLiteral("/my reports"));
        WriteSettingString(QStringLiteral("ReportsFolder"), QString(), TestHome() + QStringLiteral("/my reports"));
        // A folder that exists is used, with a trailing slash added.
        QCOMPARE(GetReportsFolder(), TestHome() + QStringLiteral("/my reports/"));
        QVERIFY(GetDatabaseFolder().startsWith(TestHome()));
        QVERIFY(GetTempFolder().endsWith(QStringLiteral("/Reelnest/Temp/")));
    }

    void formatFileSize_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("expected");
        // Zero bytes give an empty text rather than "0 b".
        QTest::newRow("zero") << "en_US" << qint64(0) << "";
        // kb is bytes divided by 1024, and MB and GB divide that by 1000 and 1,000,000. So 102400
        // bytes is 100 kb, shown as 0.1 MB. 1048576 bytes is 1024 kb, shown as 1.0 MB. 1023999999
        // bytes is just under 1,000,000 kb, which rounds to 1,000.0 MB. The unit switches to GB
        // only at exactly 1,000,000 kb.
        QTest::newRow("bytes") << "en_US" << qint64(1023) << "1,023 b";
        QTest::newRow("kilobytes") << "en_US" << qint64(2048) << "2.0 kb";
        QTest::newRow("last kb") << "en_US" << qint64(102399) << "100.0 kb";
        QTest::newRow("first MB") << "en_US" << qint64(102400) << "0.1 MB";
        QTest::newRow("1 MiB with the decimal divisor") << "en_US" << qint64(1048576) << "1.0 MB";
        QTest::newRow("decimal comma") << "de_DE" << qint64(1048576) << "1,0 MB";
        QTest::newRow("just below GB") << "en_US" << qint64(1023999999) << "1,000.0 MB";
        QTest::newRow("GB") << "en_US" << qint64(1024000000) << "1.0 GB";
        QTest::newRow("large") << "en_US" << qint64(5120000000LL) << "5.0 GB";
    }

    void formatFileSize()
    {
        QFETCH(QString, locale);
        QFETCH(qint64, bytes);
        QFETCH(QString, expected);
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(FormatFileSize(bytes), expected);
        // en_US is restored for the rows and tests that follow.
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    }

    void formatMinutes_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<bool>("longForm");
        QTest::addColumn<QString>("expected");
        // The short form is hours, a separator and two-digit minutes, so 125 minutes gives 2:05.
        // The long form does not pad the minutes.
        QTest::newRow("short") << "en_US" << 125 << false << "2:05";
        QTest::newRow("short under an hour") << "en_US" << 45 << false << "0:45";
        QTest::newRow("long") << "en_US" << 90 << true << "1 h 30 min";
        QTest::newRow("long rest not padded") << "en_US" << 125 << true << "2 h 5 min";
        // Zero or negative minutes give an empty text in either form.
        QTest::newRow("zero") << "en_US" << 0 << true << "";
        QTest::newRow("negative") << "en_US" << -5 << false << "";
        // The separator is the one the locale writes after the hours of a time.
        QTest::newRow("two-letter hours") << "de_DE" << 125 << false << "2:05";
        QTest::newRow("hours with a dot") << "fi_FI" << 125 << false << "2.05";
    }

    void formatMinutes()
    {
        QFETCH(QString, locale);
        QFETCH(int, minutes);
        QFETCH(bool, longForm);
        QFETCH(QString, expected);
        QLocale::setDefault(QLocale(locale));
        // This test depends on the language texts loading successfully.
        QVERIFY(LoadLanguageTexts() == TranslationLoad::Loaded);
        QCOMPARE(FormatMinutes(minutes, longForm), expected);
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    }

    void capitalizeWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("words") << "the lord of the rings"
                               << "The Lord Of The Rings";
        // Each of these punctuation marks starts a new word; the apostrophe in the next row does
        // not.
        QTest::newRow("separators") << "a(b\"c.d,e/f-g:h&i\\j"
                                    << "A(B\"C.D,E/F-G:H&I\\J";
        QTest::newRow("apostrophe is no separator") << "o'brien"
                                                    << "O'brien";
        // Only the first letter of each word is raised; capitals already inside a word stay.
        QTest::newRow("capitals stay") << "mcDONALD"
                                       << "McDONALD";
        QTest::newRow("empty") << ""
                               << "";
        // Letters outside a to z are capitalized here too.
        QTest::newRow("accented") << "élan vital"
                                  << "Élan Vital";
    }

    void capitalizeWords()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(CapitalizeWords(text), expected);
    }

    void autoCapitalizeChar_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("ch");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("autoFormat");
        QTest::addColumn<QString>("expected");
        // The typed character is raised when the autoformat option is on, it is a to z, and it
        // starts the field or follows a blank or hyphen.
        QTest::newRow("start of field") << ""
                                        << "a" << 0 << true << "A";
        QTest::newRow("after blank") << "star "
                                     << "w" << 5 << true << "W";
        QTest::newRow("after hyphen") << "spider-"
                                      << "m" << 7 << true << "M";
        QTest::newRow("inside a word") << "sta"
                                       << "r" << 3 << true << "r";
        // Unlike CapitalizeWords, only a to z are raised here, so é stays lower case.
        QTest::newRow("not a-z") << ""
                                 << "é" << 0 << true << "é";
        QTest::newRow("digit") << ""
                               << "1" << 0 << true << "1";
        QTest::newRow("option off") << ""
                                    << "a" << 0 << false << "a";
        // position is the caret, not the end of the text: index 3 follows the blank in "ab cd", so
        // x is raised.
        QTest::newRow("caret in the middle") << "ab cd"
                                             << "x" << 3 << true << "X";
    }

    void autoCapitalizeChar()
    {
        QFETCH(QString, text);
        QFETCH(QString, ch);
        QFETCH(int, position);
        QFETCH(bool, autoFormat);
        QFETCH(QString, expected);
        QCOMPARE(QString(AutoCapitalizeChar(text, ch.at(0), position, autoFormat)), expected);
    }

    void smallTextOperations()
    {
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        QVERIFY(IsNumber(QStringLiteral("12.5")));
        QVERIFY(!IsNumber(QStringLiteral("12,5x")));
        QVERIFY(!IsNumber(QString()));
        // Only ASCII letters and digits are kept, so é is dropped along with the punctuation and
        // blanks.
        QCOMPARE(KeepAlphanumerics(QStringLiteral("Amélie (2001)!")), QStringLiteral("Amlie2001"));
        // Each apostrophe is doubled inside the surrounding single quotes.
        QCOMPARE(QuotedStr(QStringLiteral("Schindler's List")), QStringLiteral("'Schindler''s List'"));
    }

    void printableText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "The Bell Tower (1987)"
                               << "The Bell Tower (1987)";
        // ESC and BEL are removed but the printable rest of the escape sequence stays, so the
        // colour code remains as plain text.
        QTest::newRow("escape sequence and bell") << "\x1b]0;owned\x07Red\x1b[31m"
                                                  << "]0;ownedRed[31m";
        QTest::newRow("carriage return, backspace, delete") << "ok\rfake\bx\x7f"
                                                            << "okfakex";
        // C1 control characters such as U+009B and U+0085 are removed as well.
        QTest::newRow("C1 controls") << QString::fromUtf8("a\u009b31mb\u0085c") << "a31mbc";
        // Line feed and tab are control characters that are kept.
        QTest::newRow("line breaks and tabs stay") << "line one\n\tline two"
                                                   << "line one\n\tline two";
        QTest::newRow("letters beyond Latin-1 stay")
            << QString::fromUtf8("Am\u00e9lie \u82b1") << QString::fromUtf8("Am\u00e9lie \u82b1");
    }

    void printableText()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(PrintableText(text), expected);
    }

    void languageTextLookup()
    {
        const QString file = TestHome() + QStringLiteral("/test.dat");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("Testish|by us\r\n0001    plain text   \r\n0002 Found %S titles\r\n0003 none\r\n");
        out.close();
        RecordingUserInterface ui;
        LanguageTexts &texts = LanguageTexts::instance();
        QVERIFY(texts.load(file));
        QCOMPARE(GetText(1), QStringLiteral("plain text"));
        // %S in the text takes the argument, and the argument's own %s and % are inserted as
        // given, not expanded.
        QCOMPARE(GetTextWithArg(2, QStringLiteral("%s 100%")), QStringLiteral("Found %s 100% titles"));
        // A text with no %S ignores the argument.
        QCOMPARE(GetTextWithArg(3, QStringLiteral("x")), QStringLiteral("none"));
        QCOMPARE(texts.headerName(), QStringLiteral("Testish"));
        QCOMPARE(texts.headerCredit(), QStringLiteral("by us"));
        // Loading a good file and reading known texts shows no message.
        QVERIFY(ui.messages.isEmpty());
        // An unknown number gives an empty text and one message about the language file.
        QCOMPARE(GetText(4), QString());
        QCOMPARE(ui.messages.size(), 1);
        QVERIFY(ui.messages.at(0).text.contains(QStringLiteral("problem with your language file")));
        // After clear, every lookup fails and reports again, so the message count reaches two.
        texts.clear();
        QCOMPARE(GetTextWithArg(1, QStringLiteral("x")), QString());
        QCOMPARE(ui.messages.size(), 2);
    }

    void errorBoxText()
    {
        QVERIFY(LoadLanguageTexts() == TranslationLoad::Loaded);
        RecordingUserInterface ui;
        // The text is heading 1415, then labelled blocks separated by blank lines. An empty second
        // part leaves its block (1417) out, and the box has only an OK button.
        QVERIFY(ShowErrorBox(QStringLiteral("P"), QString(), QStringLiteral("D")));
        QCOMPARE(ui.messages.at(0).text, GetText(1415) + "\n\n" + GetText(1416) + ":\nP\n\n" + GetText(1418) + ":\nD");
        QVERIFY(ui.messages.at(0).buttons == MessageButtons::Ok);
        ShowErrorBox(QStringLiteral("P"), QStringLiteral("S"), QStringLiteral("D"));
        QCOMPARE(ui.messages.at(1).text, GetText(1415) + "\n\n" + GetText(1416) + ":\nP\n\n" + GetText(1417) +
                                             ":\nS\n\n" + GetText(1418) + ":\nD");
        // A first part of only blanks drops both the first and second blocks. That box is an error
        // with Abort and Retry buttons.
        ShowErrorBox(QStringLiteral("  "), QStringLiteral("S"), QStringLiteral("D"));
        QCOMPARE(ui.messages.at(2).text, GetText(1415) + "\n\n" + GetText(1418) + ":\nD");
        QVERIFY(ui.messages.at(2).buttons == MessageButtons::AbortRetry);
        QVERIFY(ui.messages.at(2).kind == MessageKind::Error);
    }

    void countQueryText_data()
    {
        QTest::addColumn<QString>("select");
        QTest::addColumn<QString>("expected");
        // The select list becomes count(*) and everything from "order by" onward is cut, leaving a
        // trailing blank.
        QTest::newRow("ordered") << "select MOVIE_ID from MOVIE order by TITLESORT"
                                 << "select count(*) from MOVIE ";
        QTest::newRow("plain") << "SELECT * FROM DB_INFO"
                               << "select count(*) FROM DB_INFO";
        // The where clause and the quoted literal keep their case, and "order  by" with two blanks
        // is still found.
        QTest::newRow("where kept, literal case kept")
            << "select M.TITLE from MOVIE M where M.TITLE = 'From Dusk' order  by 1"
            << "select count(*) from MOVIE M where M.TITLE = 'From Dusk' ";
        // A grouped query counts distinct values of the counted expression, and the group by
        // clause is dropped.
        QTest::newRow("grouped") << "select genre, count(x) from t group by genre"
                                 << "select count(distinct x) from t ";
        QTest::newRow("grouped upper case") << "SELECT G.NAME, COUNT(M.MOVIE_ID) FROM GENRE G GROUP BY G.NAME"
                                            << "SELECT COUNT(distinct M.MOVIE_ID) FROM GENRE G ";
        // Keywords match only as whole words, so DATE_FROM and T_FROM_X are not taken for FROM.
        QTest::newRow("column named like a keyword") << "select DATE_FROM, X from T_FROM_X order by X"
                                                     << "select count(*) from T_FROM_X ";
    }

    void countQueryText()
    {
        QFETCH(QString, select);
        QFETCH(QString, expected);
        QCOMPARE(CountQueryText(select), expected);
    }

    void copyAndRecycle()
    {
        const QString source = TestHome() + QStringLiteral("/source.bin");
        const QString target = TestHome() + QStringLiteral("/target.bin");
        QFile s(source);
        QVERIFY(s.open(QIODevice::WriteOnly));
        // The source is 3 MiB plus 7 bytes and the target is a larger 10 MiB file. After the copy
        // the target must be exactly the source's size, so its extra bytes are gone.
        s.write(QByteArray(3 * 1024 * 1024 + 7, 'x'));
        s.close();
        QFile t(target);
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.write(QByteArray(10 * 1024 * 1024, 'y'));
        t.close();
        QVERIFY(CopyFileContents(source, target));
        QCOMPARE(QFileInfo(target).size(), QFileInfo(source).size());
        // Copying from a missing source fails, and so does moving a missing file to the recycle
        // bin.
        QVERIFY(!CopyFileContents(TestHome() + QStringLiteral("/absent"), target));
        QVERIFY(!DeleteToRecycleBin(TestHome() + QStringLiteral("/absent")));
    }
};

RN_TEST_MAIN(TestGlobalFunctions)
#include "tst_globalfunctions.moc"
