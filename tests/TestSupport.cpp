/*
 * Builds the isolated test environment and the helpers that tests share. Each process gets a
 * temporary home that holds its XDG folders, databases and secret file. A user interface records
 * every message and answers from queues, and other helpers read files and query results, run the
 * command-line tool and lower the file size limit. The home is a function-local static, created on
 * first use and removed by QTemporaryDir when the process ends. PrepareTestEnvironment must run
 * before the application object exists, so that the platform and folder variables take effect;
 * both main macros call it first.
 */
#include "TestSupport.h"

#include "core/GlobalFunctions.h"
#include "core/Secrets.h"
#include "core/Translations.h"
#include "database/FbQuery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QUuid>

#include <csignal>
#include <sys/resource.h>

namespace {
// Every path below comes from this one directory; QTemporaryDir replaces the XXXXXX with random
// characters.
QTemporaryDir &home()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/reelnest-test-XXXXXX"));
    return dir;
}

// The default answer when no answer is queued: Yes for yes/no questions, Abort for abort/retry, Ok
// otherwise.
MessageAnswer firstChoice(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel:
        return MessageAnswer::Yes;
    case MessageButtons::AbortRetry:
        return MessageAnswer::Abort;
    default:
        return MessageAnswer::Ok;
    }
}
} // namespace

void PrepareTestEnvironment()
{
    const QString root = home().path();
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        // Each variable gets a lower-case folder, for example XDG_CONFIG_HOME becomes
        // <home>/xdg_config_home. Access is limited to the owner, as the XDG rules require for the
        // runtime folder.
        const QString folder = root + QLatin1Char('/') + QString::fromLatin1(name).toLower();
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(name, folder.toLocal8Bit());
    }
    // A platform the caller already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Keys and passwords go to a file in the test home, never to the keyring of whoever runs the tests.
    qputenv("REELNEST_SECRET_STORE", "file");
}

QString TestHome()
{
    return home().path();
}

QString TestDatabasePath(const QString &stem)
{
    // Eight hex digits of a new UUID keep names apart, for example stem "movies" gives
    // <home>/movies-1a2b3c4d.fdb.
    return home().path() + QLatin1Char('/') + stem + QLatin1Char('-') +
           QUuid::createUuid().toString(QUuid::Id128).left(8) + QStringLiteral(".fdb");
}

QString TestCollectionAt(const QString &where, const QString &stem)
{
    // Any value other than "server" gives a local file; for a server, the variable's value and a
    // colon come before the path.
    if (where != QLatin1String("server"))
        return TestDatabasePath(stem);
    const QString server = qEnvironmentVariable("REELNEST_FB_SERVER");
    return server.isEmpty() ? QString() : server + QLatin1Char(':') + TestDatabasePath(stem);
}

bool PrepareTestCase()
{
    // qVerify is called directly, so a failure is recorded at this file and line and the caller
    // gets false instead of an early return from a macro.
    if (!QTest::qVerify(LoadLanguageTexts() == TranslationLoad::Loaded,
                        "LoadLanguageTexts() == TranslationLoad::Loaded", "", __FILE__, __LINE__))
        return false;
    ForceDataFolders();
    return true;
}

void ClearSettings()
{
    QSettings(QStringLiteral("Virelon"), QStringLiteral("Reelnest")).clear();
    QFile::remove(SecretFilePath());
}

bool CollectionTest::openCollection(const QString &stem)
{
    if (!PrepareTestCase())
        return false;
    // The interface is created before the data module, so messages raised while creating the
    // collection are recorded.
    ui = std::make_unique<RecordingUserInterface>();
    dm = std::make_unique<TDM1>();
    return dm->CreateRNZDB(TestDatabasePath(stem), false, true, false);
}

void CollectionTest::closeCollection()
{
    // The data module goes first, so messages raised while closing still reach the recording
    // interface.
    dm.reset();
    ui.reset();
}

RecordingUserInterface::RecordingUserInterface()
{
    // Registers this object as the active interface; the destructor unregisters it.
    setUserInterface(this);
}

RecordingUserInterface::~RecordingUserInterface()
{
    setUserInterface(nullptr);
}

MessageAnswer RecordingUserInterface::showMessage(MessageKind kind, const QString &text, MessageButtons buttons)
{
    messages.append({kind, text, buttons, {}});
    // Queued answers are used in order, one for each message.
    return answers.isEmpty() ? firstChoice(buttons) : answers.takeFirst();
}

int RecordingUserInterface::showChoice(MessageKind kind, const QString &text, const QStringList &choices,
                                       int cancelChoice)
{
    messages.append({kind, text, MessageButtons::Ok, choices});
    return choiceAnswers.isEmpty() ? cancelChoice : choiceAnswers.takeFirst();
}

void RecordingUserInterface::showApplicationError(const QString &message)
{
    messages.append({MessageKind::Error, message, MessageButtons::Ok, {}});
}

bool RecordingUserInterface::askLogin(const QString &text, QString *userName, QString *password)
{
    loginQuestions << text;
    // Without onLogin the login counts as cancelled.
    return onLogin && onLogin(userName, password);
}

bool RecordingUserInterface::runFirstStartDialog()
{
    ++firstStartDialogs;
    return onFirstStartDialog ? onFirstStartDialog() : false;
}

void RecordingUserInterface::processEvents()
{
    if (onProcessEvents)
        onProcessEvents();
    UserInterface::processEvents();
}

QByteArray FileContent(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteFileContent(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // True only when the whole buffer was written.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QStringList SelectColumn(FbConnection &db, const QString &select)
{
    QStringList values;
    FbQuery query(db);
    query.setSql(select);
    query.open();
    while (query.next())
        values << query.value(0).toString();
    return values;
}

QVariantMap SelectRow(FbConnection &db, const QString &select)
{
    FbQuery query(db);
    query.setSql(select);
    query.open();
    QVariantMap values;
    // Only the first row is read; with no rows the map stays empty.
    if (query.next()) {
        for (const QString &column : query.columnNames())
            values.insert(column, query.value(column));
    }
    query.close();
    return values;
}

QMap<QString, int> TableRowCounts(FbConnection &db)
{
    QMap<QString, int> counts;
    // User tables only: a system flag of zero or null, and no views.
    const QStringList tables = SelectColumn(db, QStringLiteral("select trim(RDB$RELATION_NAME) from RDB$RELATIONS "
                                                               "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 and "
                                                               "RDB$VIEW_BLR is null"));
    for (const QString &table : tables)
        counts.insert(table, FbQuery::scalar(db, QStringLiteral("select count(*) from ") + table).toInt());
    return counts;
}

QString CliCreatedDatabase(const QString &stem, const QString &prefix)
{
    const QString path = prefix + TestDatabasePath(stem);
    const CliRun created = RunCli({QStringLiteral("create"), path});
    if (created.exitCode != 0)
        qFatal("%s", qPrintable(created.err));
    return path;
}

QStringList SelectColumnOf(const QString &database, const QString &select)
{
    TDM1 dm;
    dm.MainConnection.setDatabaseName(database);
    QString error;
    if (!dm.ConnectMainDatabase(&error))
        qFatal("%s", qPrintable(error));
    return SelectColumn(dm.MainConnection, select);
}

CliRun RunCli(const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // QSignalSpy::wait runs the event loop, unlike waitForFinished, so a server in this process
    // can answer; 300000 ms is five minutes. After a kill, waitForFinished lets the process end
    // before returning.
    QSignalSpy finished(&process, &QProcess::finished);
    process.start(GetProgramFolder() + QStringLiteral("/reelnest-cli"), arguments);
    if (!finished.wait(300000)) {
        process.kill();
        process.waitForFinished();
        return {-1, QString(), QStringLiteral("reelnest-cli did not end")};
    }
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    // The current soft limit and signal handler are saved; ignoring SIGXFSZ makes a write past the
    // limit fail instead of ending the process.
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    m_saved = limit.rlim_cur;
    m_savedHandler = signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered, so that it can be raised again without privileges.
    limit.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit limit{};
    // The hard limit is read again and kept; only the saved soft limit and the old handler are
    // restored.
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(m_saved);
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, m_savedHandler);
}
