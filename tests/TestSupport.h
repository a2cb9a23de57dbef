#pragma once

#include "core/UserInterface.h"
#include "database/DM1_u.h"

#include <QGuiApplication>
#include <QList>
#include <QMap>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>
#include <QtTest>

#include <memory>

// Gives every test process its own settings store, data folders, secret store and Firebird lock
// folder, so that tests never touch the user's files and can run side by side.
void PrepareTestEnvironment();
// The isolated home of this test process.
QString TestHome();
// A fresh database path inside the test home.
QString TestDatabasePath(const QString &stem);
// A fresh collection for a test of two clients: where is "local" (a file) or "server" (the file on
// the test server scripts/test starts, REELNEST_FB_SERVER=127.0.0.1/<port>). Empty for "server"
// when no test server is there, and the test is then skipped.
QString TestCollectionAt(const QString &where, const QString &stem);
// The bytes of a file; empty when it cannot be read.
QByteArray FileContent(const QString &path);
// Writes bytes to path, replacing the file and making its folders; false when it cannot.
bool WriteFileContent(const QString &path, const QByteArray &bytes);

// A disk that is nearly full, for this process: while the object lives, no file can grow beyond
// `bytes` (a write past it fails with "File too large" instead of sending SIGXFSZ). It works for
// every user, root included, and needs no mount.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    quint64 m_saved;
    void (*m_savedHandler)(int);
};

class FbConnection;
// The first column of every row a select returns, as text.
QStringList SelectColumn(FbConnection &db, const QString &select);
// Every column of the first row a select returns, by name; empty when there is none.
QVariantMap SelectRow(FbConnection &db, const QString &select);
// The number of rows of every table of the collection (as this connection's transaction sees
// them), by table name: what a run wrote anywhere shows in it.
QMap<QString, int> TableRowCounts(FbConnection &db);

// reelnest-cli from the program folder, run to its end, with what it wrote to each stream. The
// event loop runs meanwhile, so a fixture server in this process answers the tool; a run that has
// not ended after five minutes is killed and reported with exit code -1.
struct CliRun
{
    int exitCode = -1;
    QString out;
    QString err;
};
CliRun RunCli(const QStringList &arguments,
              const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
// A new, empty collection made by "reelnest-cli create" (prefix places it on a server,
// "127.0.0.1/port:"); the test program stops when the tool fails.
QString CliCreatedDatabase(const QString &stem, const QString &prefix = QString());
// The first column of a select on the collection at database, read through a connection of its
// own, as another program would see it; the test program stops when it cannot connect.
QStringList SelectColumnOf(const QString &database, const QString &select);

struct RecordedMessage
{
    MessageKind kind;
    QString text;
    MessageButtons buttons;
    QStringList choices; // the buttons of a question with named answers
};

// Records every message and answers from a queue (first choice when the queue is empty).
class RecordingUserInterface : public UserInterface
{
public:
    RecordingUserInterface();
    ~RecordingUserInterface() override;

    MessageAnswer showMessage(MessageKind kind, const QString &text, MessageButtons buttons) override;
    // Answers from choiceAnswers (the index of a choice); with none queued, the cancel choice.
    int showChoice(MessageKind kind, const QString &text, const QStringList &choices, int cancelChoice) override;
    void showApplicationError(const QString &message) override;
    bool runFirstStartDialog() override;
    // Records the question; onLogin gives the answer (none: cancelled).
    bool askLogin(const QString &text, QString *userName, QString *password) override;
    // Runs onProcessEvents first: a test acts from inside a long loop there, between two steps.
    void processEvents() override;

    QList<RecordedMessage> messages;
    QList<MessageAnswer> answers;
    QList<int> choiceAnswers;
    int firstStartDialogs = 0;
    std::function<bool()> onFirstStartDialog;
    std::function<void()> onProcessEvents;
    QStringList loginQuestions;
    std::function<bool(QString *userName, QString *password)> onLogin;
};

// What nearly every test needs before its first step: the English language texts and the data
// folders of the test home. A failure is reported to Qt Test and gives false.
bool PrepareTestCase();
// Removes every setting and secret, so each test starts from the defaults.
void ClearSettings();

// A test class with a fresh collection of its own. initTestCase opens it with
// QVERIFY(openCollection("stem")), after PrepareTestCase, in dm under ui, which records every
// message; cleanupTestCase closes it with closeCollection(), before ui goes.
class CollectionTest : public QObject
{
protected:
    bool openCollection(const QString &stem);
    void closeCollection();
    FbConnection &db() { return dm->MainConnection; }

    std::unique_ptr<RecordingUserInterface> ui;
    std::unique_ptr<TDM1> dm;
};

#define RN_TEST_MAIN(TestClass)                                                                                        \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        PrepareTestEnvironment();                                                                                      \
        QGuiApplication app(argc, argv);                                                                               \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }

#define RN_GUI_TEST_MAIN(TestClass)                                                                                    \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        PrepareTestEnvironment();                                                                                      \
        QApplication app(argc, argv);                                                                                  \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
