/*
 * Tests the reading, checking and updating of the enciphered definitions file. A second
 * implementation of the line cipher, built only on libgcrypt's Blowfish block and SHA-512, checks
 * the program's EncryptStr and DecryptStr and the external mdd-tool in both directions. Other
 * cases cover key lookup, loading a working copy that is seeded from the installed copy in the
 * program folder, and refusing files of another kind. The update check runs against a local
 * fixture server: it compares versions, downloads a replacement and records the check date. init
 * resets settings, the program-folder variable, the working copy, the temporary download, the
 * loaded definitions and the notice callback, so each case starts from nothing.
 */
#include "TestSupport.h"

#include "OnlineTestSupport.h"
#include "online/DefinitionsCipher.h"
#include "online/IMDBConstantsUnit.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gcrypt.h>

#include <cstring>

namespace {

// The cipher written out again from its description, with libgcrypt used for the Blowfish block
// and SHA-512 only, so that the program and this test cannot share one mistake in the mode.
class IndependentCipher
{
public:
    // Initialises libgcrypt if that has not happened yet. It then keys a Blowfish ECB handle with
    // the first 56 bytes of the SHA-512 digest of the key text. 56 bytes (448 bits) is the longest
    // key Blowfish accepts, so the rest of the 64-byte digest is unused.
    IndependentCipher()
    {
        // The check lets several instances, and the raw handle in blowfishBlockIsTheStandardOne,
        // share one initialisation. libgcrypt wants gcry_check_version called first, and secure
        // memory switched off before initialisation is marked finished.
        if (!gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P)) {
            gcry_check_version(nullptr);
            gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
            gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
        }
        // Only the bytes before the terminating null are hashed, since strlen stops there.
        const char keyText[] = "[{475C092F-3F6B-4110-90CF-863E0F035B34}]";
        unsigned char digest[64];
        gcry_md_hash_buffer(GCRY_MD_SHA512, digest, keyText, std::strlen(keyText));
        gcry_cipher_open(&m_block, GCRY_CIPHER_BLOWFISH, GCRY_CIPHER_MODE_ECB, 0);
        gcry_cipher_setkey(m_block, digest, 56);
    }
    ~IndependentCipher() { gcry_cipher_close(m_block); }

    // Enciphers the UTF-8 bytes and Base64-encodes them; Base64 is plain ASCII, so reading it as
    // Latin-1 loses nothing. decipher undoes the steps in reverse order, so a character spread
    // over several UTF-8 bytes comes back whole.
    QString encipher(const QString &plain) { return QString::fromLatin1(run(plain.toUtf8(), true).toBase64()); }
    QString decipher(const QString &line)
    {
        return QString::fromUtf8(run(QByteArray::fromBase64(line.toLatin1()), false));
    }

private:
    // Eight-bit cipher feedback. For each byte the 8-byte register is enciphered, and only the
    // first byte of the result is XORed with the data byte. The register then shifts left by one
    // byte and takes in the ciphertext byte. Enciphering feeds back its output and deciphering its
    // input, so both feed the same ciphertext and get the same stream. Output length equals input
    // length, and an empty input gives an empty result.
    QByteArray run(const QByteArray &in, bool encrypt)
    {
        unsigned char chain[8] = {};
        // With no separate input, libgcrypt enciphers the buffer in place, so the register starts
        // as the encipherment of a zero block, not as zeros.
        gcry_cipher_encrypt(m_block, chain, 8, nullptr, 0);
        QByteArray out;
        for (const char c : in) {
            unsigned char stream[8];
            // The keystream goes to a separate buffer; the register itself changes only through
            // the shift below.
            gcry_cipher_encrypt(m_block, stream, 8, chain, 8);
            const auto result = static_cast<unsigned char>(static_cast<unsigned char>(c) ^ stream[0]);
            out += static_cast<char>(result);
            // Example: a register r0..r7 and a ciphertext byte k become r1..r7,k.
            std::memmove(chain, chain + 1, 7);
            chain[7] = encrypt ? result : static_cast<unsigned char>(c);
        }
        return out;
    }

    // Keyed once in the constructor and reused for every byte of every line.
    gcry_cipher_hd_t m_block = nullptr;
};

// Value of REELNEST_PROGRAM_FOLDER when the run begins. Some cases point the variable at a
// temporary folder, and init puts this value back before each case.
QString programFolderBackup;

} // namespace

class TestDefinitions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Saved before any case changes the variable, so the value restored in init is the one the
        // run began with.
        programFolderBackup = qEnvironmentVariable("REELNEST_PROGRAM_FOLDER");
        LoadNumberedLanguageTexts();
    }

    void init()
    {
        ClearSettings();
        // Restored before anything reads the program folder, so a case that pointed it at its own,
        // now deleted, temporary folder does not affect the next.
        qputenv("REELNEST_PROGRAM_FOLDER", programFolderBackup.toLocal8Bit());
        // With no working copy, LoadDefinitions seeds one from the program folder's copy; the
        // seeding and no-copy cases depend on this.
        QFile::remove(DefinitionsWorkingCopyPath());
        // A download left behind by a refused update would otherwise make expectTempLeft true in
        // later rows.
        QFile::remove(GetTempFolder() + QStringLiteral("mdd2e.temp"));
        ClearDefinitions();
        // A callback from theProgramUpdateNotice captures a local list by reference; if it stayed
        // set, a later check would call into a list that no longer exists.
        OnUpdateNotice = nullptr;
    }

    void blowfishBlockIsTheStandardOne()
    {
        // Schneier's test vector: the test's own block cipher is the real Blowfish.
        IndependentCipher();
        gcry_cipher_hd_t h;
        // A gcry_error_t of zero means success.
        QCOMPARE(gcry_cipher_open(&h, GCRY_CIPHER_BLOWFISH, GCRY_CIPHER_MODE_ECB, 0), 0u);
        const unsigned char key[8] = {};
        unsigned char block[8] = {};
        QCOMPARE(gcry_cipher_setkey(h, key, 8), 0u);
        QCOMPARE(gcry_cipher_encrypt(h, block, 8, nullptr, 0), 0u);
        gcry_cipher_close(h);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(block), 8).toHex(), QByteArray("4ef997456198dd78"));
    }

    void linesDecipherBothWays_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::newRow("key and value") << "IMDB_TITLE_URL=https://example.invalid/title/%s/";
        QTest::newRow("equals in value") << "IMDB_COVER_SRC_START_TAG=src=\"";
        // Mixes two- and three-byte UTF-8 sequences, so the text must be enciphered as UTF-8 bytes
        // and rebuilt from them.
        QTest::newRow("non-Latin") << "IMDB_YEAR_TV_BOTTOM_TAG=– 花と風 Ελένη";
        // A single byte uses only the register's starting value and no feedback.
        QTest::newRow("one byte") << "X";
        // 500 bytes, far more than the 8-byte register, so most bytes' stream depends on
        // ciphertext fed back earlier.
        QTest::newRow("long") << QString(500, QLatin1Char('m'));
    }

    // Each row is checked crosswise: DecryptStr must read the independent cipher's output, and the
    // independent cipher must read EncryptStr's output. A mismatch in key, register start or
    // feedback therefore shows in one direction or the other.
    void linesDecipherBothWays()
    {
        QFETCH(QString, plain);
        IndependentCipher independent;
        QCOMPARE(DecryptStr(independent.encipher(plain)), plain);
        QCOMPARE(independent.decipher(EncryptStr(plain)), plain);
    }

    void aLineWrittenEarlierStaysReadable()
    {
        // Shipped files depend on the key text: a file written today must read the same later.
        QCOMPARE(DecryptStr(QStringLiteral("rC0uEwLI+bRxhy0MOqJC978qRZspcGyiKp0=")),
                 QStringLiteral("IMDB_DEFINITIONS_VERSION=1"));
    }

    // Each line either fails to decode or deciphers to bytes that do not start with the key, so no
    // such line yields a value.
    void badLinesMatchNoKey_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("not Base64") << "this is not base64!";
        QTest::newRow("empty") << "";
        QTest::newRow("random bytes") << QString::fromLatin1(QByteArray("\x13\x99\xfe\x01garbage-bytes").toBase64());
        // A plain, unenciphered line must not come out as itself.
        QTest::newRow("plain key line") << "IMDB_TITLE_URL=https://example.invalid/";
    }

    void badLinesMatchNoKey()
    {
        QFETCH(QString, line);
        const QString plain = DecryptStr(line);
        QVERIFY(!plain.startsWith(QLatin1String("IMDB_TITLE_URL=")));
        // The deciphered text is looked up as a one-line table, and the lookup must return empty.
        QCOMPARE(GetDefinitionValue(QStringLiteral("IMDB_TITLE_URL="), {plain}), QString());
    }

    // Runs the external mdd-tool from the program folder in both directions and reads its output
    // with the independent cipher, so the tool, the program and the test must agree on the format.
    void theToolEnciphersAndDeciphers()
    {
        QTemporaryDir dir;
        const QString plainPath = dir.filePath(QStringLiteral("plain.txt"));
        QFile plain(plainPath);
        QVERIFY(plain.open(QIODevice::WriteOnly));
        // The input holds a comment, a CRLF ending, a blank line and an en dash as raw UTF-8
        // bytes. expected shows the comment and blank line dropped and no carriage return left in
        // the value.
        plain.write("# a note\nIMDB_DEFINITIONS_VERSION=7\r\n\nIMDB_TITLE_URL=http://127.0.0.1/title/%s/\n"
                    "IMDB_YEAR_TV_BOTTOM_TAG=\xe2\x80\x93\n");
        plain.close();
        const QString tool = GetProgramFolder() + QStringLiteral("/mdd-tool");
        const QString enciphered = dir.filePath(QStringLiteral("mdd2e.txt"));
        // QProcess::execute returns the exit code, or a negative value if the tool could not start
        // or crashed, so 0 means a normal run.
        QCOMPARE(QProcess::execute(tool, {QStringLiteral("encipher"), plainPath, enciphered}), 0);

        QFile file(enciphered);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Splitting on CRLF requires the enciphered file to end its lines that way; with bare LF
        // the whole file would be one entry and the comparison would fail.
        const QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        IndependentCipher independent;
        QStringList deciphered;
        for (const QString &line : lines)
            deciphered << independent.decipher(line);
        const QStringList expected{QStringLiteral("IMDB_DEFINITIONS_VERSION=7"),
                                   QStringLiteral("IMDB_TITLE_URL=http://127.0.0.1/title/%s/"),
                                   QStringLiteral("IMDB_YEAR_TV_BOTTOM_TAG=–")};
        QCOMPARE(deciphered, expected);

        const QString back = dir.filePath(QStringLiteral("back.txt"));
        QCOMPARE(QProcess::execute(tool, {QStringLiteral("decipher"), enciphered, back}), 0);
        QFile backFile(back);
        QVERIFY(backFile.open(QIODevice::ReadOnly));
        // Splitting on LF alone requires the deciphered file to use bare LF endings, since a CR
        // before each LF would stay in every compared string.
        QCOMPARE(QString::fromUtf8(backFile.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
    }

    void lookup_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("expected");
        // The first match wins, even when a later line holds the same key.
        QTest::newRow("first of two") << QStringList{"KEY_A=first", "KEY_A=second"} << "first";
        // Blanks, tabs and control characters such as 0x01 and 0x1f are trimmed from the value.
        QTest::newRow("blanks and control characters trimmed")
            << QStringList{QStringLiteral("KEY_A= \tabc \x01\x1f")} << "abc";
        // Only the key's own '=' splits the line; later '=' signs belong to the value.
        QTest::newRow("equals in the value") << QStringList{"KEY_A=href=\"x=y\""} << "href=\"x=y\"";
        // Keys are compared case-sensitively, so the lowercase line is skipped and the second line
        // answers.
        QTest::newRow("other case does not match") << QStringList{"key_a=lower", "KEY_A=upper"} << "upper";
        // The key must start the line: a leading blank or a prefix such as X_ prevents a match.
        QTest::newRow("only at the line's start") << QStringList{" KEY_A=indented", "X_KEY_A=inner"} << "";
        // The key passed in includes its '=', so KEY_AB= does not start with KEY_A= and is no
        // match.
        QTest::newRow("a longer key is another key") << QStringList{"KEY_AB=other"} << "";
        // An empty value still counts as the match: the lookup stops there instead of going on to
        // the later line.
        QTest::newRow("empty value") << QStringList{"KEY_A=", "KEY_A=later"} << "";
        QTest::newRow("absent") << QStringList{} << "";
    }

    void lookup()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, expected);
        QCOMPARE(GetDefinitionValue(QStringLiteral("KEY_A="), lines), expected);
    }

    // Writes a working copy by hand with mixed line endings (CRLF, LF then CRLF, LF, and none at
    // the end), a non-Base64 line, a Base64 line of garbage and an unknown key. It then checks
    // that loading keeps only the usable lines.
    void loadingFillsEveryKeyAndSkipsGarbage()
    {
        QDir().mkpath(GetTempFolder());
        QFile file(DefinitionsWorkingCopyPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not base64 at all\r\n");
        // The blanks around the value are trimmed on loading.
        file.write(EncryptStr(QStringLiteral("IMDB_TITLE_URL= http://127.0.0.1/title/%s/ ")).toLatin1() + "\r\n");
        file.write(QByteArray("\x01\x02garbage").toBase64() + "\n\r\n");
        file.write(EncryptStr(QStringLiteral("IMDB_DEFINITIONS_VERSION=12")).toLatin1() + "\n");
        file.write(EncryptStr(QStringLiteral("UNKNOWN_KEY=ignored")).toLatin1());
        file.close();

        QVERIFY(LoadDefinitions());
        QCOMPARE(Definition(DefKey::IMDB_TITLE_URL), QStringLiteral("http://127.0.0.1/title/%s/"));
        QCOMPARE(DefinitionsVersion(), 12);
        // The label puts the file's version after 2., so version 12 reads 2.12.
        QCOMPARE(DefinitionsVersionLabel(), QStringLiteral("MDD File version 2.12"));
        // A key with no line in the file reads as empty, and its key text with the trailing '=' is
        // still known.
        QCOMPARE(Definition(DefKey::AMAZON_URL1), QString());
        QCOMPARE(DefinitionKeyText(DefKey::AMAZON_PLOT_BREAKIF_TAG), QStringLiteral("AMAZON_PLOT_BREAKIF_TAG="));
    }

    // A file of another kind is said to be one, and the definitions in use stay.
    void aFileWithoutDefinitionsIsRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not enciphered") << QByteArray("IMDB_DEFINITIONS_VERSION=99\r\nIMDB_TITLE_URL=http://x/%s/\r\n");
        QTest::newRow("garbage") << QByteArray("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\x00\x00");
        // An empty file is refused too, not taken as an empty set of definitions.
        QTest::newRow("empty") << QByteArray();
    }

    // Definitions applied beforehand must survive every refused file, and the error must say why.
    void aFileWithoutDefinitionsIsRefused()
    {
        QFETCH(QByteArray, content);
        ApplyDefinitionLines({QStringLiteral("IMDB_DEFINITIONS_VERSION=7")});
        const QString path = TestHome() + QStringLiteral("/other-kind.txt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        QString error;
        QVERIFY(!LoadDefinitionsFile(path, &error));
        QVERIFY2(error.contains(QStringLiteral("not enciphered for this program")), qPrintable(error));
        // The version applied at the start is still in use: a refused file changes nothing.
        QCOMPARE(DefinitionsVersion(), 7);
    }

    // LoadDefinitions reads the working copy when one exists. init has removed it, so here it is
    // first copied from the mdd2e.txt in the program folder, which the environment variable now
    // points at.
    void theWorkingCopyIsSeededFromTheInstalledCopy()
    {
        QTemporaryDir program;
        qputenv("REELNEST_PROGRAM_FOLDER", program.path().toLocal8Bit());
        WriteEnciphered(program.filePath(QStringLiteral("mdd2e.txt")), {QStringLiteral("IMDB_DEFINITIONS_VERSION=3")});
        QVERIFY(LoadDefinitions());
        QCOMPARE(DefinitionsVersion(), 3);
        QVERIFY(QFile::exists(DefinitionsWorkingCopyPath()));

        // From now on the working copy is read, whatever the installed copy says.
        WriteEnciphered(program.filePath(QStringLiteral("mdd2e.txt")), {QStringLiteral("IMDB_DEFINITIONS_VERSION=4")});
        QVERIFY(LoadDefinitions());
        QCOMPARE(DefinitionsVersion(), 3);
    }

    // With neither a working copy nor an installed copy, loading fails and the error names both
    // paths tried. Unlike a refused file, this clears the definitions in use, so the version drops
    // from 9 to 0.
    void noCopyAnywhereIsAClearError()
    {
        QTemporaryDir program;
        qputenv("REELNEST_PROGRAM_FOLDER", program.path().toLocal8Bit());
        ApplyDefinitionLines({QStringLiteral("IMDB_DEFINITIONS_VERSION=9")});
        QString error;
        QVERIFY(!LoadDefinitions(&error));
        QVERIFY2(error.contains(DefinitionsWorkingCopyPath()), qPrintable(error));
        QVERIFY2(error.contains(program.filePath(QStringLiteral("mdd2e.txt"))), qPrintable(error));
        QCOMPARE(DefinitionsVersion(), 0);
    }

    // Reads the real file shipped in the program folder. It checks that the title URL has its %s
    // placeholder and that more than 60 table lines carry a value.
    void theShippedFileIsReadable()
    {
        QVERIFY(LoadDefinitionsFile(GetProgramFolder() + QStringLiteral("/mdd2e.txt")));
        QVERIFY(DefinitionsVersion() >= 1);
        QVERIFY(Definition(DefKey::IMDB_TITLE_URL).contains(QLatin1String("%s")));
        int filled = 0;
        for (const QString &line : DefinitionTableLines())
            filled += line.section(QLatin1Char('='), 1).isEmpty() ? 0 : 1;
        QVERIFY(filled > 60);
    }

    // --- The update check ---

    void updateCheck_data()
    {
        QTest::addColumn<int>("lastCheckDaysAgo"); // -1: never checked
        QTest::addColumn<bool>("force");
        QTest::addColumn<int>("latestOnServer");
        // Lines in the served download, the version line included.
        QTest::addColumn<int>("downloadLines");
        QTest::addColumn<bool>("expectVersionDocument");
        QTest::addColumn<bool>("expectDownload");
        QTest::addColumn<int>("expectVersion");
        // Whether the temporary download mdd2e.temp is left in the temp folder after the check.
        QTest::addColumn<bool>("expectTempLeft");
        QTest::addColumn<bool>("pageInstead");

        // Every row starts from a working copy of version 2. A check already made today is skipped
        // unless forced, and a server version equal to or below 2 is looked up but not downloaded.
        QTest::newRow("never checked") << -1 << false << 5 << 61 << true << true << 5 << false << false;
        QTest::newRow("checked yesterday") << 1 << false << 5 << 61 << true << true << 5 << false << false;
        QTest::newRow("checked today") << 0 << false << 5 << 61 << false << false << 2 << false << false;
        QTest::newRow("checked today, forced") << 0 << true << 5 << 61 << true << true << 5 << false << false;
        QTest::newRow("equal version") << -1 << false << 2 << 61 << true << false << 2 << false << false;
        QTest::newRow("older on server") << -1 << false << 1 << 61 << true << false << 2 << false << false;
        // 61 lines are taken and 60 refused, so the limit lies between them. A refused download
        // stays behind as mdd2e.temp, and version 2 remains.
        QTest::newRow("60 lines refused") << -1 << false << 5 << 60 << true << true << 2 << true << false;
        // A body with the same line count that is not enciphered definitions is refused too, so
        // the count alone is not enough.
        QTest::newRow("page served instead") << -1 << false << 5 << 61 << true << true << 2 << true << true;
    }

    // Serves a version document and a download from the fixture server and runs CheckForUpdates.
    // It then checks which paths were requested, the version in use, the leftover temporary file
    // and the recorded check date.
    void updateCheck()
    {
        QFETCH(int, lastCheckDaysAgo);
        QFETCH(bool, force);
        QFETCH(int, latestOnServer);
        QFETCH(int, downloadLines);
        QFETCH(bool, expectVersionDocument);
        QFETCH(bool, expectDownload);
        QFETCH(int, expectVersion);
        QFETCH(bool, expectTempLeft);
        QFETCH(bool, pageInstead);

        auto server = StartFixtureServer();
        // This case gives the server address with a trailing slash; the request targets must still
        // be single-slash paths such as /reelnest/rnzversion.xml.
        WriteSettingString(QStringLiteral("UpdateServer"), QString(), server->baseUrl() + QLatin1Char('/'));
        // A negative value leaves LastUpdateCheck unset, as if no check had ever been made.
        if (lastCheckDaysAgo >= 0)
            WriteSettingDate(QStringLiteral("LastUpdateCheck"), QString(),
                             QDateTime(QDate::currentDate().addDays(-lastCheckDaysAgo), QTime(9, 30)));
        QDir().mkpath(GetTempFolder());
        // The working copy is written straight into place, so LoadDefinitions reads it instead of
        // seeding from the program folder.
        WriteEnciphered(DefinitionsWorkingCopyPath(), {QStringLiteral("IMDB_DEFINITIONS_VERSION=2")});
        QVERIFY(LoadDefinitions());

        FixtureServer::Response version;
        version.contentType = "application/xml";
        version.body = QStringLiteral("<?xml version=\"1.0\"?><reelnest><version><LatestBuild>1</LatestBuild>"
                                      "<LatestMDD2File>%1</LatestMDD2File></version></reelnest>")
                           .arg(latestOnServer)
                           .toUtf8();
        server->setRoute(QStringLiteral("/reelnest/rnzversion.xml"), version);
        FixtureServer::Response download;
        download.contentType = "text/plain";
        // The version line comes first, then downloadLines minus one filler lines joined by CRLF,
        // with no ending after the last. A value of 61 gives the version line plus FILLER_1 to
        // FILLER_60.
        download.body = EncryptStr(QStringLiteral("IMDB_DEFINITIONS_VERSION=%1").arg(latestOnServer)).toLatin1();
        for (int i = 1; i < downloadLines; ++i)
            download.body += "\r\n" + EncryptStr(QStringLiteral("FILLER_%1=x").arg(i)).toLatin1();
        if (pageInstead)
            download.body = QByteArray("<html>\r\n").repeated(downloadLines);
        server->setRoute(QStringLiteral("/reelnest/mdd2e.txt"), download);

        CheckForUpdates(force);

        QStringList targets;
        for (const FixtureServer::Request &request : server->requests())
            targets << QString::fromLatin1(request.target);
        QCOMPARE(targets.contains(QStringLiteral("/reelnest/rnzversion.xml")), expectVersionDocument);
        const QStringList downloads = targets.filter(QStringLiteral("/reelnest/mdd2e.txt"));
        QCOMPARE(!downloads.isEmpty(), expectDownload);
        // Every download request must carry a query of digits only, with a value below 32000.
        for (const QString &target : downloads) {
            const QRegularExpressionMatch match =
                QRegularExpression(QStringLiteral("^/reelnest/mdd2e\\.txt\\?(\\d+)$")).match(target);
            QVERIFY2(match.hasMatch(), qPrintable(target));
            QVERIFY(match.captured(1).toInt() < 32000);
        }
        QCOMPARE(DefinitionsVersion(), expectVersion);
        QCOMPARE(QFile::exists(GetTempFolder() + QStringLiteral("mdd2e.temp")), expectTempLeft);
        // Every row, including those that fetched nothing or refused the download, must leave
        // today's date as the last check.
        QCOMPARE(ReadSettingDate(QStringLiteral("LastUpdateCheck"), QString()).date(), QDate::currentDate());
    }

    // After an accepted download, the new value is in use at once. Clearing the definitions and
    // loading again from disk gives version 3, so the working copy file itself was replaced.
    void aDownloadReplacesTheWorkingCopy()
    {
        auto server = StartFixtureServer();
        // Here the address has no trailing slash.
        WriteSettingString(QStringLiteral("UpdateServer"), QString(), server->baseUrl());
        QDir().mkpath(GetTempFolder());
        WriteEnciphered(DefinitionsWorkingCopyPath(), {QStringLiteral("IMDB_DEFINITIONS_VERSION=2")});
        QVERIFY(LoadDefinitions());
        FixtureServer::Response version;
        // No content type and no LatestBuild: LatestMDD2File alone is enough for the download to
        // go ahead.
        version.body = "<reelnest><version><LatestMDD2File>3</LatestMDD2File></version></reelnest>";
        server->setRoute(QStringLiteral("/reelnest/rnzversion.xml"), version);
        QStringList lines{QStringLiteral("IMDB_DEFINITIONS_VERSION=3"), QStringLiteral("IMDB_TITLE_URL=new/%s")};
        // Two real lines plus 59 fillers make 61 lines, one more than the count the update check
        // refuses.
        for (int i = 0; i < 59; ++i)
            lines << QStringLiteral("FILLER=%1").arg(i);
        FixtureServer::Response download;
        for (const QString &line : lines)
            download.body += EncryptStr(line).toLatin1() + "\r\n";
        server->setRoute(QStringLiteral("/reelnest/mdd2e.txt"), download);

        CheckForUpdates(false);

        QCOMPARE(Definition(DefKey::IMDB_TITLE_URL), QStringLiteral("new/%s"));
        ClearDefinitions();
        QVERIFY(LoadDefinitions());
        QCOMPARE(DefinitionsVersion(), 3);
    }

    void theProgramUpdateNotice_data()
    {
        QTest::addColumn<QString>("latestBuild");
        QTest::addColumn<bool>("force");
        QTest::addColumn<bool>("expectNotice");
        QTest::newRow("newer build") << "5" << false << true;
        // A forced check gives no notice, even for a newer build.
        QTest::newRow("newer build, forced") << "5" << true << false;
        // The running program's own build number gives no notice.
        QTest::newRow("same build") << QString::number(ProgramBuildNumber()) << false << false;
        // A value that is not a number gives no notice.
        QTest::newRow("not a number") << "five" << false << false;
    }

    // The working copy names the latest program build and a download address. The newer-build row
    // expects a notice for build 5, so it relies on the running build number being below 5.
    void theProgramUpdateNotice()
    {
        QFETCH(QString, latestBuild);
        QFETCH(bool, force);
        QFETCH(bool, expectNotice);
        auto server = StartFixtureServer();
        WriteSettingString(QStringLiteral("UpdateServer"), QString(), server->baseUrl());
        QDir().mkpath(GetTempFolder());
        WriteEnciphered(DefinitionsWorkingCopyPath(), {QStringLiteral("IMDB_DEFINITIONS_VERSION=2"),
                                                       QStringLiteral("APP_LATEST_BUILD=") + latestBuild,
                                                       QStringLiteral("APP_PRO_DOWNLOAD=http://127.0.0.1/setup")});
        QVERIFY(LoadDefinitions());
        FixtureServer::Response version;
        // The server's definitions version equals the working copy's, so no download takes place
        // and only the notice is at issue.
        version.body = "<reelnest><version><LatestMDD2File>2</LatestMDD2File></version></reelnest>";
        server->setRoute(QStringLiteral("/reelnest/rnzversion.xml"), version);
        QList<UpdateNotice> shown;
        OnUpdateNotice = [&shown](const UpdateNotice &notice) { shown << notice; };

        CheckForUpdates(force);

        QCOMPARE(shown.size(), expectNotice ? 1 : 0);
        if (expectNotice) {
            QCOMPARE(shown.first().text, QStringLiteral("T1301"));
            QCOMPARE(shown.first().url, QStringLiteral("http://127.0.0.1/setup"));
            // The notice is also marked as shown in the program's current notice state.
            QVERIFY(CurrentUpdateNotice().shown);
        }
    }

    // What the update server names is opened in the browser only as an https page on a host.
    void updatePageAddress_data()
    {
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("opened");
        QTest::newRow("https page") << "https://updates.example/reelnest/1.1"
                                    << "https://updates.example/reelnest/1.1";
        // Blanks around the address are trimmed.
        QTest::newRow("blanks around") << "  https://updates.example/  "
                                       << "https://updates.example/";
        // The scheme is matched without regard to case and comes back in lowercase.
        QTest::newRow("scheme in capitals") << "HTTPS://updates.example/new"
                                            << "https://updates.example/new";
        // A port and a query are kept as given.
        QTest::newRow("with port and query") << "https://updates.example:8443/p?v=2"
                                             << "https://updates.example:8443/p?v=2";
        QTest::newRow("plain http") << "http://updates.example/setup.exe"
                                    << "";
        QTest::newRow("local file") << "file:///tmp/reelnest_update.exe"
                                    << "";
        QTest::newRow("bare path") << "/tmp/reelnest_update.exe"
                                   << "";
        QTest::newRow("other scheme") << "ftp://updates.example/setup"
                                      << "";
        QTest::newRow("script") << "javascript:alert(1)"
                                << "";
        QTest::newRow("no host") << "https:///setup"
                                 << "";
        // The host after the @ is other.example, not the name in front of it; such an address is
        // refused.
        QTest::newRow("host hidden behind a user name") << "https://updates.example@other.example/"
                                                        << "";
        // A blank inside the host makes the address invalid.
        QTest::newRow("not an address") << "https://exa mple/"
                                        << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void updatePageAddress()
    {
        QFETCH(QString, named);
        QFETCH(QString, opened);
        // A refused address gives an empty QUrl, whose string form is empty.
        QCOMPARE(UpdatePageAddress(named).toString(), opened);
    }

    void nothingFetchedStillRecordsTheDate_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QByteArray>("body");
        // An empty route writes no UpdateServer setting at all.
        QTest::newRow("no server set") << QString() << QByteArray();
        QTest::newRow("unreachable server") << QStringLiteral("unreachable") << QByteArray();
        QTest::newRow("malformed document")
            << QStringLiteral("/reelnest/rnzversion.xml") << QByteArray("<reelnest><ver");
        // The server address is set but no route is registered, so the version document is not
        // found.
        QTest::newRow("document missing") << QStringLiteral("none") << QByteArray();
    }

    // However the check stops before a download, it still records today's date, keeps version 2
    // and never requests mdd2e.txt.
    void nothingFetchedStillRecordsTheDate()
    {
        QFETCH(QString, route);
        QFETCH(QByteArray, body);
        auto server = StartFixtureServer();
        if (route == QLatin1String("unreachable")) {
            // A port that was free a moment ago: nothing listens there.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            const quint16 port = probe.serverPort();
            probe.close();
            WriteSettingString(QStringLiteral("UpdateServer"), QString(),
                               QStringLiteral("http://127.0.0.1:%1").arg(port));
        } else if (!route.isEmpty()) {
            WriteSettingString(QStringLiteral("UpdateServer"), QString(), server->baseUrl());
            FixtureServer::Response response;
            response.body = body;
            // Only routes that are paths are registered; "none" and "unreachable" serve as row
            // markers only.
            if (route.startsWith(QLatin1Char('/')))
                server->setRoute(route, response);
        }
        // The definitions are applied directly, with no working copy on disk.
        ApplyDefinitionLines({QStringLiteral("IMDB_DEFINITIONS_VERSION=2")});

        CheckForUpdates(false);

        QCOMPARE(ReadSettingDate(QStringLiteral("LastUpdateCheck"), QString()).date(), QDate::currentDate());
        QCOMPARE(DefinitionsVersion(), 2);
        // For rows that never reach the fixture server, the list is empty and nothing is checked
        // here.
        for (const FixtureServer::Request &request : server->requests())
            QVERIFY(!request.target.startsWith("/reelnest/mdd2e.txt"));
    }
};

RN_TEST_MAIN(TestDefinitions)
#include "tst_definitions.moc"
