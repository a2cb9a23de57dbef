/*
 * Runs the command-line tool with --help, collects every command name listed between its commands
 * and options headings, and checks that the guide's command-line page in the source folder has an
 * id attribute for each one. Every missing name is reported in one failure message.
 */
#include "TestSupport.h"

#include <QFile>
#include <QRegularExpression>

// The user guide's page about the command-line tool has a section for every command the tool
// lists in its help, so a new command cannot ship undocumented.
class TestCliGuide : public QObject
{
    Q_OBJECT

private slots:
    void everyCommandHasItsSection()
    {
        const CliRun run = RunCli({QStringLiteral("--help")});
        QCOMPARE(run.exitCode, 0);
        const qsizetype start = run.out.indexOf(QStringLiteral("\ncommands:\n"));
        const qsizetype end = run.out.indexOf(QStringLiteral("\noptions:\n"));
        QVERIFY(start >= 0 && end > start);
        // A command line is indented by exactly two spaces and starts with a lowercase letter.
        // Description lines indented deeper do not match, because their third character is a
        // blank.
        static const QRegularExpression commandLine(QStringLiteral("^  ([a-z][a-z-]*)\\b"),
                                                    QRegularExpression::MultilineOption);
        QStringList commands;
        auto it = commandLine.globalMatch(run.out.mid(start, end - start));
        while (it.hasNext())
            commands << it.next().captured(1);
        // This guards against a parse that finds no commands, which would let the loop below pass
        // without checking anything.
        QVERIFY(commands.contains(QStringLiteral("create")));

        QFile page(qEnvironmentVariable("REELNEST_SOURCE_DIR") + QStringLiteral("/data/help/command-line.html"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(page.readAll());
        QStringList missing;
        for (const QString &command : commands) {
            if (!html.contains(QStringLiteral("id=\"%1\"").arg(command)))
                missing << command;
        }
        QVERIFY2(missing.isEmpty(),
                 qPrintable(QStringLiteral("no section for: ") + missing.join(QStringLiteral(", "))));
    }
};

RN_TEST_MAIN(TestCliGuide)
#include "tst_cliguide.moc"
