#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The tool's commands and options as tables, read by one QCommandLineParser per command and by the
// help texts (which the man page is made from).

struct CliCommand
{
    const char *name;
    const char *arguments; // the positional arguments as the usage line names them
    int minArguments;
    int maxArguments;
    QList<const char *> options; // names in the option table
    const char *summary;         // the global help's lines for the command
    const char *details;         // the rest of the command's own help; may be empty
};

const QList<CliCommand> &CliCommands();
const CliCommand *CliCommandNamed(const QString &name);

// A command's arguments once parsed: the positional ones and the options given.
struct CommandArguments
{
    QStringList positional;
    // The options given, by name; a flag with an empty value.
    QHash<QString, QString> options;

    bool isSet(const char *option) const { return options.contains(QLatin1String(option)); }
    QString value(const char *option) const { return options.value(QLatin1String(option)); }
};

// Parses the arguments that follow the command's name. Empty when they make a command (or ask for
// its help, isSet("help")); otherwise one line that says what is wrong, naming the option and the
// value.
QString ParseCommandArguments(const CliCommand &command, const QStringList &arguments, CommandArguments *parsed);

// "reelnest-cli --help": every command with its summary, the global options, exit statuses.
QString GlobalHelp();
// "reelnest-cli COMMAND --help": the usage line, what the command does, its options.
QString CommandHelp(const CliCommand &command);
// The usage line alone: "reelnest-cli backup DATABASE FILE [--keep N] [--verbose]".
QString CommandUsage(const CliCommand &command);
