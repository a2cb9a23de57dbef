// Measures how far the server's oldest active and oldest snapshot transactions fall behind the
// next transaction while two clients work on one collection for several minutes: client A edits
// and saves every fifth of a second, client B only browses and, as the desktop program's idle
// timer does, restarts its transaction now and then when nothing is pending. Every interval the
// header figures are read with gstat -h (Debian names it fbstat) on the database file.
//
//   bench-oldest-transaction --server 127.0.0.1/PORT [--minutes M] [--interval S] [--mode M]
//
// --mode retaining: both clients only ever commit retaining (the transaction opened after the
//                   connect lives as long as the session);
// --mode program:   they save and restart the way the access layer does.
// The database is made in a temporary folder the server can read (the server runs as this user).

#include "database/FbConnection.h"
#include "database/FbQuery.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <firebird/Interface.h>

#include <cstdio>

namespace {

struct Header
{
    qint64 oldest = -1, oldestActive = -1, oldestSnapshot = -1, next = -1;
};

Header readHeader(const QString &tool, const QString &file)
{
    QProcess gstat;
    gstat.start(tool, {QStringLiteral("-h"), file});
    gstat.waitForFinished(30000);
    const QString text = QString::fromLocal8Bit(gstat.readAllStandardOutput());
    const auto figure = [&text](const char *label) {
        const QRegularExpression line(QStringLiteral("%1\\s+(\\d+)").arg(QLatin1String(label)));
        const QRegularExpressionMatch match = line.match(text);
        return match.hasMatch() ? match.captured(1).toLongLong() : -1;
    };
    return {figure("Oldest transaction"), figure("Oldest active"), figure("Oldest snapshot"),
            figure("Next transaction")};
}

// The raw retaining commit, as the access layer did before it restarted idle transactions.
void commitRetainingOnly(FbConnection &db)
{
    Firebird::ThrowStatusWrapper status(FbApi::master()->getStatus());
    db.transaction()->commitRetaining(&status);
    status.dispose();
}

void open(FbConnection &db, const QString &database)
{
    db.setDatabaseName(database);
    db.connect();
    db.startTransaction();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString server = qEnvironmentVariable("REELNEST_FB_SERVER");
    double minutes = 5;
    int interval = 30;
    bool retainingOnly = false;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--server"))
            server = args.at(i + 1);
        else if (args.at(i) == QLatin1String("--minutes"))
            minutes = args.at(i + 1).toDouble();
        else if (args.at(i) == QLatin1String("--interval"))
            interval = args.at(i + 1).toInt();
        else if (args.at(i) == QLatin1String("--mode"))
            retainingOnly = args.at(i + 1) == QLatin1String("retaining");
    }
    QString tool = QStandardPaths::findExecutable(QStringLiteral("gstat"));
    if (tool.isEmpty())
        tool = QStandardPaths::findExecutable(QStringLiteral("fbstat"));
    if (server.isEmpty() || tool.isEmpty()) {
        std::fprintf(stderr, "need --server HOST/PORT (or REELNEST_FB_SERVER) and gstat or fbstat\n");
        return 2;
    }
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("oldest.fdb"));
    const QString database = server + QLatin1Char(':') + file;
    {
        FbConnection create;
        create.setDatabaseName(database);
        create.createDatabase();
        create.startTransaction();
        FbQuery::execute(create, QStringLiteral("create table ITEM (ID integer not null primary key, TITLE "
                                                "varchar(100), SEEN integer)"));
        create.commit();
        create.startTransaction();
        for (int id = 1; id <= 500; ++id)
            FbQuery::execute(create,
                             QStringLiteral("insert into ITEM (ID, TITLE, SEEN) values (%1, 'Item %1', 0)").arg(id));
        create.commit();
        create.disconnect();
    }
    FbConnection editor;
    FbConnection browser;
    open(editor, database);
    open(browser, database);
    std::printf("mode %s, %.1f minutes, figures every %d s\n", retainingOnly ? "retaining" : "program", minutes,
                interval);
    std::printf("%8s %8s %8s %8s %8s %12s\n", "seconds", "oldest", "active", "snapshot", "next", "next-snapshot");
    QElapsedTimer clock;
    clock.start();
    qint64 nextReading = 0;
    qint64 nextIdleRestart = 60000;
    const qint64 end = qint64(minutes * 60000);
    while (clock.elapsed() <= end) {
        if (clock.elapsed() >= nextReading) {
            const Header h = readHeader(tool, file);
            std::printf("%8lld %8lld %8lld %8lld %8lld %12lld\n", clock.elapsed() / 1000, h.oldest, h.oldestActive,
                        h.oldestSnapshot, h.next, h.next - h.oldestSnapshot);
            std::fflush(stdout);
            nextReading += interval * 1000;
        }
        const int id = 1 + int(QRandomGenerator::global()->bounded(500));
        FbQuery::execute(editor, QStringLiteral("update ITEM set SEEN = SEEN + 1 where ID = %1").arg(id));
        retainingOnly ? commitRetainingOnly(editor) : editor.commitRetaining();
        {
            FbQuery browse(browser);
            browse.setSql(QStringLiteral("select ID, TITLE, SEEN from ITEM order by TITLE"));
            browse.open();
            while (browse.next()) {
            }
        }
        if (!retainingOnly && clock.elapsed() >= nextIdleRestart) {
            browser.restartWhenIdle();
            nextIdleRestart += 60000;
        }
        QThread::msleep(200);
    }
    editor.disconnect();
    browser.disconnect();
    return 0;
}
