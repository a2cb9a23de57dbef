#include "cli/CommandLine.h"

#include <QCommandLineParser>

namespace {

struct CliOption
{
    const char *name;
    const char *valueName; // nullptr for a flag
    const char *choices;   // "a|b|c" when only these words are taken, else nullptr
    int minimum;           // a whole number from minimum to maximum when maximum > 0
    int maximum;
    const char *description;
};

// Every option of every command, once; each command names those it takes.
const CliOption kOptions[] = {
    {"database", "DATABASE", nullptr, 0, 0, "the collection: a file path, or host[/port]:path on a server"},
    {"definitions", "FILE", nullptr, 0, 0, "this definitions file instead of the program's"},
    {"source", "tmdb|imdb", "tmdb|imdb", 0, 0,
     "tmdb: the movie database (with the key that api-key --service tmdb keeps);\n"
     "imdb: the title site's pages; without it the source chosen in the program"},
    {"year", "YEAR", nullptr, 0, 0, "only a hit of that year"},
    {"season", "N", nullptr, 1, 99, "season N of a series, stored with its episodes (the movie database)"},
    {"first", nullptr, nullptr, 0, 0, "the first hit when none has the title"},
    {"duplicate", nullptr, nullptr, 0, 0, "stores the title even when the collection has its IMDb number"},
    {"id", "ID", nullptr, 0, 0,
     "the hit with that IMDb number (tt...) or movie database id (movie/603),\nwhatever its title"},
    {"quick", nullptr, nullptr, 0, 0,
     "when the title site refuses, the title from the open movie data service\n(QuickAdd; needs its API key)"},
    {"service", "tmdb|omdb", "tmdb|omdb", 0, 0,
     "whose key KEY is: omdb, the open movie data service (the default), or tmdb,\nthe movie database"},
    {"all", nullptr, nullptr, 0, 0, "every movie with an IMDb number or a movie database id (the default)"},
    {"movie", "ID", nullptr, 0, 0, "only the movie with that movie number"},
    {"keep", "N", nullptr, 0, 999, "keeps N older backups beside FILE (\"NAME (1).BAK\" the newest of them)"},
    {"verbose", nullptr, nullptr, 0, 0, "prints the engine's lines as they come"},
    {"format", "FORMAT", "html|xml|txt|csv|xls|xlsx|json|jsonl|mobile|nfo", 0, 0,
     "html, xml, txt, csv, xls or xlsx as the program's Export Data writes them\n"
     "(csv is for spreadsheets: \";\" between the fields, a UTF-8 mark, the texts\n"
     "the grid shows); json: an array of objects, jsonl: one object a line, both\n"
     "keyed by field name with dates in ISO 8601, numbers and true/false as such;\n"
     "mobile: the companion app's package; nfo: a media centre's description\n"
     "(NAME.nfo) and poster beside every video file the collection knows (no OUT)"},
    {"overwrite", nullptr, nullptr, 0, 0,
     "with --format nfo: replaces .nfo and poster files that Reelnest did not write\n(without it they are kept)"},
    {"skip-existing", nullptr, nullptr, 0, 0,
     "rows that match an entry already in the collection (by IMDb number, movie\ndatabase id, or title and year) "
     "are printed and not stored"},
    {"no-nfo", nullptr, nullptr, 0, 0,
     "with --scan: files described by a media centre's .nfo are looked up online\nlike the others instead of "
     "being stored from it"},
    {"view", "NAME", nullptr, 0, 0,
     "the user view of that name (any letter case) instead of all movies; a name\nno view has lists those there are"},
    {"search", "TEXT", nullptr, 0, 0,
     "only the records in which the instant search finds TEXT (movies: title,\noriginal title or tagline)"},
    {"fields", "F,...", nullptr, 0, 0,
     "these fields in this order (names as in the collection: TITLE, PRODUCTIONYEAR\n...; a name the view lacks "
     "lists those it has); without it the view's columns"},
    {"json", nullptr, nullptr, 0, 0, "one JSON object a line (as export --format jsonl) instead of tab-separated text"},
    {"list", "FILE", nullptr, 0, 0, "stages the titles of FILE, one a line"},
    {"field", "N", nullptr, 1, 999, "with --list: the title is field N of lines split at tabs or semicolons"},
    {"scan", "FOLDER", nullptr, 0, 0, "stages the video files under FOLDER that the collection does not list yet"},
    {"grouped", nullptr, nullptr, 0, 0, "with --scan: one entry per folder"},
    {"csv", "FILE", nullptr, 0, 0,
     "imports the rows of a CSV or TSV file (a spreadsheet, a ratings site's or a\nfilm diary's export); rows with an "
     "IMDb number or TMDb id are stored at once"},
    {"map", "COLUMN=FIELD,...", nullptr, 0, 0,
     "with --csv: what columns hold (a column by its header or number from 1); the\nfields: title, original-title, "
     "year, imdb, tmdb, rating, own-rating,\nwatched, location, media-type, barcode, notes, genres, ignore; "
     "own-rating:stars\ndoubles ratings of 0.5 to 5 stars. Unnamed columns as the header says"},
    {"complete", nullptr, nullptr, 0, 0,
     "with --csv: the entries stored by number are then completed from the\nchosen source, as update does"},
    {"tellico", "FILE", nullptr, 0, 0,
     "stores the entries of another catalogue's video collection (Tellico .tc or\nits XML) with their covers, "
     "own data and loans, without going online"},
    {"download", "quick|full|none", "quick|full|none", 0, 0,
     "quick (the default) as QuickAdd, full from the whole title pages, none: only\nthe title and its IMDb number"},
    {"help", nullptr, nullptr, 0, 0, "prints this help"},
};

const CliOption *optionNamed(const QString &name)
{
    for (const CliOption &option : kOptions) {
        if (name == QLatin1String(option.name))
            return &option;
    }
    return nullptr;
}

const QList<CliCommand> kCommands = {
    {"create", "PATH", 1, 1, {}, "makes a new, empty collection", ""},
    {"info", "DATABASE", 1, 1, {}, "prints the schema version, thumbnail size and rows per table", ""},
    {"list",
     "DATABASE",
     1,
     1,
     {"view", "search", "fields", "json"},
     "prints the movies (or a view's records) one a line, for grep, cut and jq",
     "Each line holds the fields separated by tabs (tabs and line breaks inside a\n"
     "value become blanks), or with --json one JSON object. Values are written as\n"
     "scripts read them: dates in ISO 8601 (YYYY-MM-DD), numbers without grouping,\n"
     "yes/no fields as true or false (in JSON) and an empty field as nothing (null)."},
    {"title",
     "ID",
     1,
     1,
     {"source", "definitions"},
     "reads a title and prints what was found, storing nothing",
     "ID is a title page's IMDb number (tt and its number), or with --source tmdb\n"
     "the movie database's number, movie/NUMBER, tv/NUMBER or an IMDb number. A page\n"
     "on which no title is found is refused."},
    {"add",
     "TITLE --database DATABASE",
     1,
     1,
     {"database", "year", "season", "first", "duplicate", "id", "quick", "source", "definitions"},
     "searches TITLE and stores the hit with that title",
     "A hit matches when its title is TITLE without regard to case and articles\n"
     "(\"Bell Tower\" finds \"The Bell Tower\"). Without a match add lists the hits and\n"
     "stores nothing. A title the collection has already is skipped (status 0)."},
    {"api-key",
     "KEY",
     1,
     1,
     {"service"},
     "keeps an API key (\"\" removes it)",
     "The key goes into the desktop's keyring or, where none answers, into a file\n"
     "only you can read. The movie database takes a v3 API key or a v4 read access\n"
     "token."},
    {"update",
     "DATABASE",
     1,
     1,
     {"all", "movie", "source", "definitions"},
     "completes movies from their title pages as \"Auto-Update Movie Info\" does",
     "A movie whose page fails is marked (HTTPERROR 1) and the run goes on; it\n"
     "stops when the first movie's page fails. Exit status 1 when a movie failed."},
    {"backup",
     "DATABASE FILE",
     2,
     2,
     {"keep", "verbose"},
     "backs the collection up into FILE",
     "For a collection on a server the server writes FILE: give a path on the\nserver."},
    {"restore",
     "FILE DATABASE",
     2,
     2,
     {"verbose"},
     "replaces (or makes) the collection from the backup FILE",
     "A backup of an older version is upgraded. The replaced database is kept\nbeside it."},
    {"upgrade", "DATABASE", 1, 1, {"verbose"}, "brings an older collection up to this version", ""},
    {"export",
     "DATABASE [OUT]",
     1,
     2,
     {"format", "view", "overwrite"},
     "writes the movies (or a view's records) with the view's columns to OUT",
     "OUT \"-\" writes to standard output. --format is required; OUT too, but for\n"
     "--format nfo, which writes beside the video files."},
    {"report",
     "DATABASE TEMPLATE OUT",
     3,
     3,
     {},
     "prints the report TEMPLATE into OUT",
     "TEMPLATE is a .rtm file or the name of a report: those of the reports folder,\n"
     "then those shipped with the program (\"Movie List\"). OUT's extension gives the\n"
     "format: pdf, txt, html, rtf, png, jpg, bmp or svg (pictures: one file per\n"
     "page, OUT, OUT-2 ...)."},
    {"import",
     "DATABASE",
     1,
     1,
     {"list", "field", "scan", "grouped", "no-nfo", "csv", "map", "complete", "tellico", "skip-existing", "download",
      "source", "definitions"},
     "stages the titles of a list or the new video files of a folder and stores them",
     "One of --list FILE, --scan FOLDER, --csv FILE or --tellico FILE is required.\n"
     "The titles are cleaned with the title-cleaning list, the safe online matches\n"
     "are stored with their data, the rest as \"No Match\" entries. With --csv,\n"
     "rows that name an IMDb number or TMDb id are stored as they are, the others\n"
     "are matched by title and year, and a file with rows of the wrong number of\n"
     "fields is refused with their line numbers. --tellico stores every entry as\n"
     "the file describes it. Both list the rows that match entries already there."},
    {"help", "[COMMAND]", 0, 1, {}, "prints this help, or a command's", ""},
};

QString optionUsage(const CliOption &option)
{
    QString text = QStringLiteral("--") + QLatin1String(option.name);
    if (option.valueName)
        text += QLatin1Char(' ') + QLatin1String(option.valueName);
    return text;
}

// Two columns: the names at the left margin plus two, the texts from column 24 on.
QString twoColumns(const QString &left, const QString &text)
{
    constexpr int Indent = 24;
    const QStringList lines = text.split(QLatin1Char('\n'));
    QString block = QStringLiteral("  ") + left;
    block += left.size() + 2 < Indent - 1 ? QString(Indent - 2 - left.size(), QLatin1Char(' '))
                                          : QLatin1Char('\n') + QString(Indent, QLatin1Char(' '));
    block += lines.join(QLatin1Char('\n') + QString(Indent, QLatin1Char(' ')));
    return block + QLatin1Char('\n');
}

// Why a value does not fit its option; empty when it does.
QString valueProblem(const CliOption &option, const QString &value)
{
    const QString name = QStringLiteral("--") + QLatin1String(option.name);
    if (option.choices) {
        QStringList choices = QString::fromLatin1(option.choices).split(QLatin1Char('|'));
        if (choices.contains(value))
            return QString();
        const QString last = choices.takeLast();
        return QStringLiteral("%1 takes %2 or %3, not \"%4\"")
            .arg(name, choices.join(QStringLiteral(", ")), last, value);
    }
    if (option.maximum > 0) {
        bool ok = false;
        const int number = value.toInt(&ok);
        if (!ok || number < option.minimum || number > option.maximum)
            return QStringLiteral("%1 takes a number from %2 to %3, not \"%4\"")
                .arg(name)
                .arg(option.minimum)
                .arg(option.maximum)
                .arg(value);
    }
    return QString();
}

} // namespace

const QList<CliCommand> &CliCommands()
{
    return kCommands;
}

const CliCommand *CliCommandNamed(const QString &name)
{
    for (const CliCommand &command : kCommands) {
        if (name == QLatin1String(command.name))
            return &command;
    }
    return nullptr;
}

QString ParseCommandArguments(const CliCommand &command, const QStringList &arguments, CommandArguments *parsed)
{
    // Long options only, so "-platform" is an unknown option, not -p -l -a ...; "-h" is help's.
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}));
    for (const char *name : command.options) {
        const CliOption &option = *optionNamed(QLatin1String(name));
        QCommandLineOption parserOption(QLatin1String(option.name));
        if (option.valueName)
            parserOption.setValueName(QLatin1String(option.valueName));
        parser.addOption(parserOption);
    }
    const QString commandName = QLatin1String(command.name);
    if (!parser.parse(QStringList{QStringLiteral("reelnest-cli")} + arguments)) {
        if (!parser.unknownOptionNames().isEmpty()) {
            const QString unknown = parser.unknownOptionNames().constFirst();
            for (const QString &argument : arguments) {
                if (argument.startsWith(QLatin1Char('-')) && argument.section(QLatin1Char('='), 0, 0).endsWith(unknown))
                    return QStringLiteral("%1: unknown option %2 (see reelnest-cli %1 --help)")
                        .arg(commandName, argument);
            }
        }
        QString problem = parser.errorText();
        if (problem.endsWith(QLatin1Char('.')))
            problem.chop(1);
        return commandName + QStringLiteral(": ") + problem;
    }
    parsed->positional = parser.positionalArguments();
    parsed->options.clear();
    if (parser.isSet(QStringLiteral("help"))) {
        parsed->options.insert(QStringLiteral("help"), QString());
        return QString();
    }
    for (const char *name : command.options) {
        const CliOption &option = *optionNamed(QLatin1String(name));
        if (!parser.isSet(QLatin1String(name)))
            continue;
        const QString value = option.valueName ? parser.value(QLatin1String(name)) : QString();
        const QString problem = valueProblem(option, value);
        if (!problem.isEmpty())
            return problem;
        parsed->options.insert(QLatin1String(name), value);
    }
    const qsizetype given = parsed->positional.size();
    if (given < command.minArguments || given > command.maxArguments) {
        return QStringLiteral("%1 takes %2 (%3 given; see reelnest-cli %4 --help)")
            .arg(commandName, QString::fromLatin1(command.arguments).section(QStringLiteral(" --"), 0, 0))
            .arg(given)
            .arg(commandName);
    }
    return QString();
}

QString CommandUsage(const CliCommand &command)
{
    QString usage = QStringLiteral("reelnest-cli ") + QLatin1String(command.name);
    if (*command.arguments)
        usage += QLatin1Char(' ') + QLatin1String(command.arguments);
    for (const char *name : command.options) {
        const QString text = optionUsage(*optionNamed(QLatin1String(name)));
        if (!usage.contains(text))
            usage += QStringLiteral(" [") + text + QLatin1Char(']');
    }
    return usage;
}

namespace {

// The usage line folded before an option that would pass column 80, the rest indented under the
// command's arguments.
QString foldedUsage(const QString &usage)
{
    constexpr int Width = 80;
    const QString head = QStringLiteral("usage: ");
    const qsizetype firstOption = usage.indexOf(QStringLiteral(" ["));
    if (head.size() + usage.size() <= Width || firstOption < 0)
        return head + usage;
    const QString indent(head.size() + usage.indexOf(QLatin1Char(' '), usage.indexOf(QLatin1Char(' ')) + 1) + 1,
                         QLatin1Char(' '));
    QString folded = head + usage.left(firstOption);
    qsizetype lineStart = 0;
    for (const QString &option : usage.mid(firstOption + 1).split(QStringLiteral(" ["))) {
        const QString unit = option.startsWith(QLatin1Char('[')) ? option : QLatin1Char('[') + option;
        if (folded.size() - lineStart + 1 + unit.size() > Width) {
            folded += QLatin1Char('\n') + indent;
            lineStart = folded.size() - indent.size();
        } else {
            folded += QLatin1Char(' ');
        }
        folded += unit;
    }
    return folded;
}

} // namespace

QString CommandHelp(const CliCommand &command)
{
    QString help = foldedUsage(CommandUsage(command)) + QStringLiteral("\n\n");
    QString summary = QLatin1String(command.summary);
    summary[0] = summary.at(0).toUpper();
    help += summary + QStringLiteral(".\n");
    if (*command.details)
        help += QLatin1String(command.details) + QLatin1Char('\n');
    help += QStringLiteral("\noptions:\n");
    for (const char *name : command.options) {
        const CliOption &option = *optionNamed(QLatin1String(name));
        help += twoColumns(optionUsage(option), QLatin1String(option.description));
    }
    help += twoColumns(QStringLiteral("-h, --help"), QStringLiteral("prints this help"));
    return help;
}

QString GlobalHelp()
{
    QString help = QStringLiteral("reelnest-cli: the Reelnest collection tool for scripts and administrators\n"
                                  "\n"
                                  "usage: reelnest-cli COMMAND ARGUMENTS [OPTIONS]\n"
                                  "       reelnest-cli COMMAND --help   (the command's usage and options)\n"
                                  "\n"
                                  "commands:\n");
    for (const CliCommand &command : kCommands)
        help += twoColumns(QLatin1String(command.name) + QLatin1Char(' ') +
                               QString::fromLatin1(command.arguments).section(QStringLiteral(" --"), 0, 0),
                           QLatin1String(command.summary));
    help += QStringLiteral("\noptions:\n");
    help += twoColumns(QStringLiteral("-h, --help"), QStringLiteral("prints this help; after a command, its own"));
    help += twoColumns(QStringLiteral("--version"), QStringLiteral("prints the version"));
    help += QStringLiteral("\n"
                           "A DATABASE is a file path, or host[/port]:path for a collection on a server.\n"
                           "Errors go to standard error, one line each: \"reelnest-cli: \", what failed and\n"
                           "the database engine's message. \"--\" ends the options, for a title that begins\n"
                           "with \"-\".\n"
                           "\n"
                           "This product uses the TMDB API but is not endorsed or certified by TMDB.\n"
                           "\n"
                           "Exit status: 0 done (also when add skips a title the collection has), 1 failed\n"
                           "(update: a movie could not be updated), 2 wrong arguments, 128 + the signal's\n"
                           "number when interrupted (130 for Ctrl+C).\n");
    return help;
}
