#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/OptionTable.h"
#include "core/Secrets.h"

#include <QFileInfo>
#include <QSettings>

#include <sys/stat.h>

namespace {

// The permission bits of a file or folder, as the system keeps them.
int modeOf(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

QString settingsFilePath()
{
    return QSettings(QStringLiteral("Virelon"), QStringLiteral("Reelnest")).fileName();
}

void clearStores()
{
    QSettings(QStringLiteral("Virelon"), QStringLiteral("Reelnest")).clear();
    QFile::remove(SecretFilePath());
}

} // namespace

class TestSecrets : public QObject
{
    Q_OBJECT

private slots:
    void init() { clearStores(); }

    // What the tests run on: the file, since they force it.
    void theFileIsTheStore() { QCOMPARE(ActiveSecretStore(), SecretStoreKind::File); }

    void aRoundTripKeepsTheFileAndItsFolderPrivate()
    {
        const QString folder = QFileInfo(SecretFilePath()).path();
        QVERIFY(WriteSecret(QStringLiteral("Options/OpenMovieDataApiKey"), QStringLiteral("k3y")));
        QVERIFY(
            WriteSecret(QStringLiteral("Server password/nas:/db/films.fdb"), QStringLiteral("Zoë's \"pass\"\nword")));
        QCOMPARE(modeOf(SecretFilePath()), 0600);
        QCOMPARE(modeOf(folder), 0700);
        QCOMPARE(ReadSecret(QStringLiteral("Options/OpenMovieDataApiKey")), QStringLiteral("k3y"));
        QCOMPARE(ReadSecret(QStringLiteral("Server password/nas:/db/films.fdb")),
                 QStringLiteral("Zoë's \"pass\"\nword"));
        QCOMPARE(ReadSecret(QStringLiteral("Proxy/Password")), QString());

        // Opened up by someone meanwhile: the next write closes both again.
        QVERIFY(QFile::setPermissions(SecretFilePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                  QFile::ReadOther | QFile::ExeOther));
        QVERIFY(WriteSecret(QStringLiteral("Options/OpenMovieDataApiKey"), QStringLiteral("n3w")));
        QCOMPARE(modeOf(SecretFilePath()), 0600);
        QCOMPARE(modeOf(folder), 0700);
        QCOMPARE(ReadSecret(QStringLiteral("Options/OpenMovieDataApiKey")), QStringLiteral("n3w"));

        // An empty value removes; the file goes with the last secret.
        QVERIFY(WriteSecret(QStringLiteral("Options/OpenMovieDataApiKey"), QString()));
        QCOMPARE(ReadSecret(QStringLiteral("Options/OpenMovieDataApiKey")), QString());
        QCOMPARE(ReadSecret(QStringLiteral("Server password/nas:/db/films.fdb")),
                 QStringLiteral("Zoë's \"pass\"\nword"));
        QVERIFY(WriteSecret(QStringLiteral("Server password/nas:/db/films.fdb"), QString()));
        QVERIFY(!QFileInfo::exists(SecretFilePath()));
        QVERIFY(WriteSecret(QStringLiteral("never stored"), QString()));
    }

    // A file that is no secrets file any more reads as empty and is replaced by the next write.
    void aDamagedFileIsReplaced()
    {
        QVERIFY(WriteSecret(QStringLiteral("a"), QStringLiteral("1")));
        QFile file(SecretFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("{\"a\": \"1\", trunc");
        file.close();
        QCOMPARE(ReadSecret(QStringLiteral("a")), QString());
        QVERIFY(WriteSecret(QStringLiteral("b"), QStringLiteral("2")));
        QCOMPARE(ReadSecret(QStringLiteral("b")), QStringLiteral("2"));
        QCOMPARE(modeOf(SecretFilePath()), 0600);
    }

    // The options flagged secret are read and written through the option functions as any other,
    // and never reach the settings file.
    void secretOptionsStayOutOfTheSettingsFile_data()
    {
        QTest::addColumn<int>("option");
        QTest::newRow("open movie data key") << int(Option::OpenMovieDataApiKey);
        QTest::newRow("proxy password") << int(Option::ProxyPassword);
    }

    void secretOptionsStayOutOfTheSettingsFile()
    {
        QFETCH(int, option);
        const auto id = Option(option);
        const OptionInfo &info = OptionInfoOf(id);
        QVERIFY(info.secret);
        QVERIFY(!OptionExists(id));
        QVERIFY(WriteOptionString(id, QStringLiteral("s3cr3t")));
        QCOMPARE(ReadOptionString(id), QStringLiteral("s3cr3t"));
        QVERIFY(OptionExists(id));
        QVERIFY(!SettingExists(info.name, info.section));
        QVERIFY(!FileContent(settingsFilePath()).contains("s3cr3t"));
        QCOMPARE(ReadSecret(OptionSecretName(id)), QStringLiteral("s3cr3t"));
        QVERIFY(WriteOptionString(id, QString()));
        QCOMPARE(ReadOptionString(id), QString());
        QVERIFY(!OptionExists(id));
    }

    // A value an older version wrote into the settings file moves to the secret store at start and
    // leaves the file; a second start changes nothing.
    void aStartMovesOldValuesOutOfTheSettingsFile()
    {
        WriteSettingString(QStringLiteral("OpenMovieDataApiKey"), QStringLiteral("Options"), QStringLiteral("old-k3y"));
        WriteSettingString(QStringLiteral("Password"), QStringLiteral("Proxy"), QStringLiteral("pr0xy"));
        WriteSettingString(QStringLiteral("UserName"), QStringLiteral("Proxy"), QStringLiteral("anna"));
        MoveSecretOptionsToStore();
        const QByteArray settings = FileContent(settingsFilePath());
        QVERIFY(!settings.contains("old-k3y"));
        QVERIFY(!settings.contains("pr0xy"));
        QVERIFY(settings.contains("anna"));
        QCOMPARE(ReadOptionString(Option::OpenMovieDataApiKey), QStringLiteral("old-k3y"));
        QCOMPARE(ReadOptionString(Option::ProxyPassword), QStringLiteral("pr0xy"));
        QCOMPARE(ReadOptionString(Option::ProxyUserName), QStringLiteral("anna"));
        QCOMPARE(modeOf(SecretFilePath()), 0600);

        const QByteArray secrets = FileContent(SecretFilePath());
        MoveSecretOptionsToStore();
        QCOMPARE(FileContent(settingsFilePath()), settings);
        QCOMPARE(FileContent(SecretFilePath()), secrets);
    }

    // A value put into the settings file after the start (by hand, by an older program) moves as
    // soon as it is read.
    void aReadMovesAValueLeftInTheSettingsFile()
    {
        QVERIFY(WriteOptionString(Option::OpenMovieDataApiKey, QStringLiteral("first")));
        WriteSettingString(QStringLiteral("OpenMovieDataApiKey"), QStringLiteral("Options"), QStringLiteral("typed"));
        QVERIFY(OptionExists(Option::OpenMovieDataApiKey));
        QCOMPARE(ReadOptionString(Option::OpenMovieDataApiKey), QStringLiteral("typed"));
        QVERIFY(!SettingExists(QStringLiteral("OpenMovieDataApiKey"), QStringLiteral("Options")));
        QCOMPARE(ReadSecret(OptionSecretName(Option::OpenMovieDataApiKey)), QStringLiteral("typed"));
    }

    // Deleting the proxy section deletes its password with it.
    void deletingASectionDeletesItsSecrets()
    {
        QVERIFY(WriteOptionString(Option::ProxyIp, QStringLiteral("10.1.2.3")));
        QVERIFY(WriteOptionString(Option::ProxyPassword, QStringLiteral("pr0xy")));
        QVERIFY(WriteOptionString(Option::OpenMovieDataApiKey, QStringLiteral("k3y")));
        QVERIFY(DeleteOptionSection(QStringLiteral("Proxy")));
        QVERIFY(!OptionExists(Option::ProxyIp));
        QVERIFY(!OptionExists(Option::ProxyPassword));
        QCOMPARE(ReadSecret(OptionSecretName(Option::ProxyPassword)), QString());
        QCOMPARE(ReadOptionString(Option::OpenMovieDataApiKey), QStringLiteral("k3y"));
    }
};

RN_TEST_MAIN(TestSecrets)
#include "tst_secrets.moc"
