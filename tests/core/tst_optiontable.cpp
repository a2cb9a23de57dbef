#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/OptionTable.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <limits>

namespace {

const QString kDatabase = QStringLiteral("collection.fdb");

QString databaseOf(const OptionInfo &info)
{
    return info.perDatabase ? kDatabase : QString();
}

QSet<QString> optionNames()
{
    QSet<QString> names;
    for (const OptionInfo &info : AllOptions())
        names.insert(info.name);
    return names;
}

// The settings calls of a source text that name an option by its value name instead of going
// through the table, as "line: name".
QStringList directOptionCalls(const QString &text, const QSet<QString> &names)
{
    static const QRegularExpression call(
        QStringLiteral("\\b(?:ReadSetting\\w*|WriteSetting\\w*|SettingExists)\\s*\\(\\s*"
                       "(?:QStringLiteral|QLatin1String|QString)?\\s*\\(?\\s*\"((?:[^\"\\\\]|\\\\.)*)\""));
    QStringList found;
    for (auto it = call.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (names.contains(match.captured(1))) {
            const int line = int(text.left(match.capturedStart()).count(QLatin1Char('\n'))) + 1;
            found << QStringLiteral("%1: %2").arg(line).arg(match.captured(1));
        }
    }
    return found;
}

} // namespace

class TestOptionTable : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        for (const OptionInfo &info : AllOptions())
            DeleteOptionSection(OptionSection(info.id, databaseOf(info)));
    }

    void theTableIsWhole()
    {
        QSet<QString> places;
        int index = 0;
        for (const OptionInfo &info : AllOptions()) {
            QCOMPARE(int(info.id), index++);
            const QString place = info.section + QLatin1Char('/') + info.name;
            QVERIFY2(!places.contains(place), qPrintable(place));
            places.insert(place);
            QVERIFY(info.minimum <= info.maximum);
        }
        QCOMPARE(OptionSection(Option::BackupCount, kDatabase), QStringLiteral("Backup\\collection.fdb"));
        QCOMPARE(OptionSection(Option::ColumnLines), QString());
        QCOMPARE(OptionInfoOf(Option::MaxCast).section, QStringLiteral("Options\\Download"));
    }

    void everyOption_data()
    {
        QTest::addColumn<int>("id");
        for (const OptionInfo &info : AllOptions())
            QTest::newRow(qPrintable(info.section + QLatin1Char('/') + info.name)) << int(info.id);
    }

    // Missing, the default; written, the value back; stored as another kind, the default again.
    void everyOption()
    {
        QFETCH(int, id);
        const Option option = Option(id);
        const OptionInfo &info = OptionInfoOf(option);
        const QString database = databaseOf(info);
        const QString section = OptionSection(option, database);
        QVERIFY(!OptionExists(option, database));
        switch (info.kind) {
        case OptionKind::Bool: {
            const bool standard = OptionDefault(option).toBool();
            QCOMPARE(ReadOptionBool(option, database), standard);
            QVERIFY(WriteOptionBool(option, !standard, database));
            QCOMPARE(ReadSettingBool(info.name, section, standard), !standard);
            QCOMPARE(ReadOptionBool(option, database), !standard);
            WriteSettingString(info.name, section, QStringLiteral("not a flag"));
            QCOMPARE(ReadOptionBool(option, database), standard);
            break;
        }
        case OptionKind::Integer: {
            const int standard = OptionDefault(option).toInt();
            const bool ranged = info.minimum < info.maximum;
            // Another value the option may hold: inside its range where it has one.
            const int other = !ranged || standard + 7 <= info.maximum ? standard + 7 : info.maximum;
            QCOMPARE(ReadOptionInteger(option, database), standard);
            QVERIFY(WriteOptionInteger(option, other, database));
            QCOMPARE(ReadSettingInteger(info.name, section, standard), other);
            QCOMPARE(ReadOptionInteger(option, database), other);
            WriteSettingString(info.name, section, QStringLiteral("twelve"));
            QCOMPARE(ReadOptionInteger(option, database), standard);
            if (ranged && info.maximum < std::numeric_limits<int>::max()) {
                // A value outside the range was not written by the program: the default stands.
                WriteSettingInteger(info.name, section, info.maximum + 1);
                QCOMPARE(ReadOptionInteger(option, database), standard);
            }
            break;
        }
        case OptionKind::String: {
            const QString standard = OptionDefault(option).toString();
            QCOMPARE(ReadOptionString(option, database), standard);
            QVERIFY(WriteOptionString(option, QStringLiteral("Zoë's value"), database));
            // A secret goes to the secret store, never into the settings.
            QCOMPARE(ReadSettingString(info.name, section), info.secret ? QString() : QStringLiteral("Zoë's value"));
            QCOMPARE(ReadOptionString(option, database), QStringLiteral("Zoë's value"));
            break;
        }
        }
        QVERIFY(OptionExists(option, database));
    }

    void systemDefaults()
    {
        QCOMPARE(ReadOptionString(Option::CurrencyString), QLocale().currencySymbol(QLocale::CurrencySymbol));
        QVERIFY(!GetViewFontName().isEmpty());
        QCOMPARE(GetViewFontSize(), 9);
    }

    void theSourceCheckFindsADirectRead()
    {
        const QString text =
            QStringLiteral("bool a = ReadSettingBool(QStringLiteral(\"ShowSplash\"), kOptions, true);\n"
                           "WriteSettingInteger(\n"
                           "    QStringLiteral(\"Theme\"), QStringLiteral(\"Options\"), 0);\n"
                           "ReadSettingString(QStringLiteral(\"DB Location\"), QString());\n"
                           "ReadOptionBool(Option::ShowSplash);\n");
        QCOMPARE(directOptionCalls(text, optionNames()), (QStringList{"1: ShowSplash", "2: Theme"}));
    }

    // Every reader and writer of an option goes through the table.
    void noOptionIsReadDirectly()
    {
        const QString root = qEnvironmentVariable("REELNEST_SOURCE_DIR") + QStringLiteral("/src");
        const QSet<QString> names = optionNames();
        QStringList offending;
        int files = 0;
        QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            ++files;
            for (const QString &call : directOptionCalls(QString::fromUtf8(file.readAll()), names))
                offending << QDir(root).relativeFilePath(file.fileName()) + QLatin1Char(':') + call;
        }
        QVERIFY2(files > 0, qPrintable(root));
        QVERIFY2(offending.isEmpty(), qPrintable(offending.join(QLatin1Char('\n'))));
    }
};

RN_TEST_MAIN(TestOptionTable)
#include "tst_optiontable.moc"
