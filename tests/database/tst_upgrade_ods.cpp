/*
 * Checks how the database module handles a file whose on-disk structure number belongs to another
 * engine version. Helpers stamp a fresh collection's header with an older or newer major number,
 * write shell scripts that play an older engine's backup tool, and hash the file to prove it is
 * left alone. One data-driven test checks that engine error messages are sorted into older, newer
 * or other. The second opens the stamped file under each tool setting, then checks the single
 * message shown, whether a converted copy was made and listed, or else that the first-start dialog
 * came up.
 */
#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/Translations.h"
#include "database/DM1_u.h"
#include "database/DatabaseList.h"
#include "database/DbUpgradeEngine.h"
#include "database/FbQuery.h"

#include <QCryptographicHash>

namespace {

// SHA-256 of the whole file. The open is not checked, so a file that cannot be read hashes like
// empty data; callers only pass paths that exist.
QByteArray digestOf(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// The header page holds the major version of the on-disk structure at byte 18 (with the high
// bit set for Firebird); a file of this engine says 12 there.
void setOnDiskStructure(const QString &path, int major)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.seek(18));
    // Read as a little-endian 16-bit value, the low byte is the major number and the high byte
    // carries only the flag bit, so 11 becomes 0x800B; the minor version after it is not touched.
    const char version[2] = {char(major), char(0x80)};
    QCOMPARE(file.write(version, 2), qint64(2));
}

// Writes a shell script under TestHome, replacing any earlier one of that name, and adds owner
// execute permission after closing so the code under test can run it as a tool; returns its full
// path.
QString writeScript(const QString &name, const QString &body)
{
    const QString path = TestHome() + QLatin1Char('/') + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(("#!/bin/sh\n" + body).toUtf8());
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    return path;
}

} // namespace

class TestUpgradeOds : public QObject
{
    Q_OBJECT

private:
    // Script paths set in initTestCase; the _data functions read them, which works because
    // initTestCase runs before any of them.
    QString m_goodTool;
    QString m_failingTool;

private slots:
    void initTestCase()
    {
        QVERIFY(PrepareTestCase());
        // Plays the older engine's gbak: "-b -user U -password P SOURCE TARGET". It reads the old
        // file by giving a copy of it back this engine's structure number and backing that up.
        m_goodTool = writeScript(QStringLiteral("old-gbak"), QStringLiteral(R"SH(
[ "$1" = "-b" ] || exit 9
copy="$7.source.fdb"
cp "$6" "$copy" || exit 1
printf '\014\200' | dd of="$copy" bs=1 seek=18 conv=notrunc 2>/dev/null
gbak -b -user "$3" -password "$5" "$copy" "$7"
status=$?
rm -f "$copy"
exit $status
)SH"));
        // Unlike the good tool, which refuses anything but -b, stamps a copy of the source beside
        // the target, backs that copy up with the real gbak and deletes it before returning gbak's
        // status, this tool reads nothing and fails with exit 3; its stderr text is looked for in
        // the error message.
        m_failingTool = writeScript(QStringLiteral("broken-gbak"), QStringLiteral("echo 'cannot read that file' >&2\n"
                                                                                  "exit 3\n"));
    }

    // Only the found major number against the supported one decides: 11.2 and 10.1 are both older
    // even though the supported minor differs, 13.0 is newer, and a message of another kind is
    // Other.
    void structureOfTheEngineMessage_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("structure");
        QTest::newRow("older") << "unsupported on-disk structure for file /x.fdb; found 11.2, support 12.2"
                               << int(OnDiskStructure::Older);
        QTest::newRow("much older") << "unsupported on-disk structure for file /x.fdb; found 10.1, support 12.0"
                                    << int(OnDiskStructure::Older);
        QTest::newRow("newer") << "unsupported on-disk structure for file /x.fdb; found 13.0, support 12.2"
                               << int(OnDiskStructure::Newer);
        QTest::newRow("other") << "I/O error during \"open\" operation for file \"/x.fdb\""
                               << int(OnDiskStructure::Other);
    }

    void structureOfTheEngineMessage()
    {
        QFETCH(QString, message);
        QFETCH(int, structure);
        QCOMPARE(int(OnDiskStructureOf(message)), structure);
    }

    void openingAFileOfAnotherEngine_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<QString>("tool");
        QTest::addColumn<bool>("converted");
        QTest::addColumn<int>("messageKind");
        QTest::addColumn<QString>("messageStart");
        // Only the part of text 1963 before its first '%' placeholder is compared, since the rest
        // is filled with the converted path. The newer row names the good tool yet expects no
        // conversion: a newer file is not handed to the tool.
        QTest::newRow("older, converted") << 11 << m_goodTool << true << int(MessageKind::Information)
                                          << GetText(1963).section(QLatin1Char('%'), 0, 0);
        QTest::newRow("older, no tool named") << 11 << QString() << false << int(MessageKind::Warning) << QString();
        QTest::newRow("older, the tool fails") << 11 << m_failingTool << false << int(MessageKind::Error) << QString();
        QTest::newRow("newer") << 13 << m_goodTool << false << int(MessageKind::Warning) << QString();
    }

    void openingAFileOfAnotherEngine()
    {
        QFETCH(int, major);
        QFETCH(QString, tool);
        QFETCH(bool, converted);
        QFETCH(int, messageKind);
        QFETCH(QString, messageStart);
        RecordingUserInterface ui;
        TDM1 dm;
        // Removing the collection list first means the later check that the converted file is
        // listed can only pass from this run's registration.
        QFile::remove(DatabaseList::defaultFilePath());
        const QString path = TestDatabasePath(QStringLiteral("ods"));
        QVERIFY(dm.CreateRNZDB(path, false, true, false));
        // A row to find again after conversion, proving the data went through the backup tool and
        // not just a new empty collection.
        FbQuery::execute(dm.MainConnection,
                         QStringLiteral("insert into MOVIE (MEDIA_ID, MOVIE_ID, TITLE) values (1, 1, 'Old')"));
        dm.MainConnection.commit();
        // The connection is closed before the header is rewritten, so the engine holds no open
        // handle on the file while it is stamped.
        dm.MainConnection.disconnect();
        setOnDiskStructure(path, major);
        const QByteArray original = digestOf(path);
        // An empty string here is the no-tool row; the setting is written fresh for every row.
        WriteSettingString(QStringLiteral("OldEngineBackupTool"), QStringLiteral("Options"), tool);
        // Messages from creating the collection are dropped, so exactly one message from the open
        // is counted.
        ui.messages.clear();

        dm.OpenDatabase(path);

        QCOMPARE(digestOf(path), original); // the old file is never changed
        // The converted path is only checked in the failure rows, where no file may exist there.
        const QString target = ConvertedDatabasePath(path);
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(int(ui.messages.first().kind), messageKind);
        const QString text = ui.messages.first().text;
        if (converted) {
            QVERIFY2(text.startsWith(messageStart), qPrintable(text));
            // OpenDatabase has switched the main connection to the converted copy; its name must
            // end in " (converted).fdb", appear in the message and be in the collection list.
            const QString made = dm.MainConnection.databaseName();
            QVERIFY(made.endsWith(QStringLiteral(" (converted).fdb")));
            QVERIFY(text.contains(made));
            QVERIFY(DatabaseList().entries().contains(made));
            QVERIFY(dm.ConnectMainDatabase());
            QCOMPARE(FbQuery::scalar(dm.MainConnection, QStringLiteral("select TITLE from MOVIE")).toString(),
                     QStringLiteral("Old"));
            QCOMPARE(ui.firstStartDialogs, 0);
            return;
        }
        // In each failure the first-start dialog is shown once instead. Newer: the exact text 1959
        // with the path. No tool: text 1957 with the path, text 1958 and the engine's own message.
        // Failing tool: text 1960 and the tool's stderr.
        QVERIFY(!QFile::exists(target));
        QCOMPARE(ui.firstStartDialogs, 1); // nothing else opens
        if (major > 12) {
            QCOMPARE(text, GetTextWithArg(1959, path));
        } else if (tool.isEmpty()) {
            QVERIFY(text.startsWith(GetTextWithArg(1957, path)));
            QVERIFY(text.contains(GetText(1958)));
            QVERIFY(text.contains(QStringLiteral("found 11.0")));
        } else {
            QVERIFY(text.contains(GetText(1960)));
            QVERIFY(text.contains(QStringLiteral("cannot read that file")));
        }
    }
};

RN_TEST_MAIN(TestUpgradeOds)
#include "tst_upgrade_ods.moc"
