/*
 * Checks how language files in the program folder become the language drop-down, and how the
 * first-start dialog switches to a language and restores the stored one. Each test builds its own
 * program folder with ProgramFolder. ProgramFolder points REELNEST_PROGRAM_FOLDER at a temporary
 * directory while it exists and sets it back afterwards. The German file is the shipped English
 * one with a new header and welcome text. Stored settings are cleared before every test, so any
 * stored Language value is one the test wrote itself.
 */
#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/Translations.h"
#include "database/windows/ChooseLanguage.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSettings>

namespace {

QByteArray shippedEnglish()
{
    // Reads from whatever folder the variable names at call time, which is the real program folder
    // until a ProgramFolder switches it.
    QFile file(qEnvironmentVariable("REELNEST_PROGRAM_FOLDER") + QStringLiteral("/language/english.dat"));
    // An unreadable file yields an empty array, not an error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The shipped English file with another header and a German welcome line.
QByteArray germanFile()
{
    // Needs the shipped file to have more than 228 lines. Each replacement ends in \r to match
    // lines split on \n out of a CRLF file.
    QList<QByteArray> lines = shippedEnglish().split('\n');
    lines[0] = "Deutsch|Reelnest-Team\r";
    // Entry 228 is the welcome text that the dialog title is built from, as the title checks below
    // show.
    lines[228] = "0228 Willkommen bei\r";
    return lines.join('\n');
}

// A program folder of the test's own: language files and the shipped flags.
class ProgramFolder
{
public:
    // m_previous is captured before anything changes: it locates the shipped flags and is restored
    // in the destructor.
    explicit ProgramFolder(const QMap<QString, QByteArray> &languageFiles)
        : m_previous(qgetenv("REELNEST_PROGRAM_FOLDER"))
    {
        QDir().mkpath(m_dir.path() + QStringLiteral("/language"));
        for (auto it = languageFiles.cbegin(); it != languageFiles.cend(); ++it) {
            QFile file(m_dir.path() + QStringLiteral("/language/") + it.key());
            if (file.open(QIODevice::WriteOnly))
                file.write(it.value());
        }
        // The flags come from the previous folder, because the variable still points there until
        // the last step.
        const QDir shippedFlags(QString::fromLocal8Bit(m_previous) + QStringLiteral("/flags"));
        QDir().mkpath(m_dir.path() + QStringLiteral("/flags"));
        for (const QString &flag : shippedFlags.entryList(QDir::Files))
            QFile::copy(shippedFlags.filePath(flag), m_dir.path() + QStringLiteral("/flags/") + flag);
        // The variable is switched only once the folder is complete.
        qputenv("REELNEST_PROGRAM_FOLDER", m_dir.path().toLocal8Bit());
    }
    // QTemporaryDir deletes the folder when the member is destroyed, which happens after this body
    // restores the variable.
    ~ProgramFolder() { qputenv("REELNEST_PROGRAM_FOLDER", m_previous); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
};

} // namespace

class TestGuiLanguages : public QObject
{
    Q_OBJECT

private slots:
    // Clears every stored setting so that no Language value carries over between tests.
    void init() { QSettings(QStringLiteral("Virelon"), QStringLiteral("Reelnest")).clear(); }

    void dropDownOffersEveryLanguageWithItsFlag()
    {
        // The arguments are evaluated before the constructor switches the folder, so
        // shippedEnglish still reads the real file.
        ProgramFolder folder({{QStringLiteral("english.dat"), shippedEnglish()},
                              {QStringLiteral("german.dat"), germanFile()},
                              {QStringLiteral("klingon.dat"), shippedEnglish()}});
        QComboBox box;
        // This stale item must be removed by the fill; item 0 reads English afterwards.
        box.addItem(QStringLiteral("left over"));
        QCOMPARE(FillLanguageList(&box), 3);
        QCOMPARE(box.itemText(0), QStringLiteral("English"));
        // The item data comes from the file name german.dat, not from the Deutsch header.
        QCOMPARE(box.itemData(1).toString(), QStringLiteral("German"));
        QVERIFY(!box.itemIcon(0).isNull());
        QVERIFY(!box.itemIcon(1).isNull());
        // No flag file matches klingon, so its icon stays empty even though it is listed.
        QVERIFY(box.itemIcon(2).isNull());
    }

    void firstStartDialogSwitchesItsLanguage()
    {
        RecordingUserInterface ui;
        ProgramFolder folder({{QStringLiteral("english.dat"), shippedEnglish()},
                              {QStringLiteral("german.dat"), germanFile()},
                              {QStringLiteral("broken.dat"), "no header line\r\n"}});
        // The value is stored in lower case, yet the dialog selects English.
        WriteSettingString(QStringLiteral("Language"), QString(), QStringLiteral("english"));
        QVERIFY(LoadTranslation());
        TChooseLanguage_frm dialog;
        QCOMPARE(dialog.languageBox()->currentText(), QStringLiteral("English"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Welcome to Reelnest"));

        // Selecting an item stores its data as the Language setting and reloads the texts, which
        // retitles the dialog.
        dialog.languageBox()->setCurrentIndex(dialog.languageBox()->findData(QStringLiteral("German")));
        QCOMPARE(ReadSettingString(QStringLiteral("Language"), QString()), QStringLiteral("German"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Willkommen bei Reelnest"));
        QVERIFY(ui.messages.isEmpty());

        // An invalid file produces exactly one message and a request to end the program.
        dialog.languageBox()->setCurrentIndex(dialog.languageBox()->findData(QStringLiteral("Broken")));
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages.first().text,
                 QStringLiteral("Translation file not valid. Please contact Technical Support."));
        QVERIFY(ui.endRequested());
    }

    void firstStartDialogSelectsTheStoredLanguage()
    {
        RecordingUserInterface ui;
        ProgramFolder folder(
            {{QStringLiteral("english.dat"), shippedEnglish()}, {QStringLiteral("german.dat"), germanFile()}});
        WriteSettingString(QStringLiteral("Language"), QString(), QStringLiteral("german"));
        QVERIFY(LoadTranslation());
        TChooseLanguage_frm german;
        QCOMPARE(german.languageBox()->currentText(), QStringLiteral("German"));
        // A language with no file makes a newly built dialog fall back to English.
        WriteSettingString(QStringLiteral("Language"), QString(), QStringLiteral("Swedish"));
        TChooseLanguage_frm fallback;
        QCOMPARE(fallback.languageBox()->currentText(), QStringLiteral("English"));
    }
};

RN_GUI_TEST_MAIN(TestGuiLanguages)
#include "tst_gui_languages.moc"
