#include "cli/Console.h"

#include "core/GlobalFunctions.h"

#include <QRegularExpression>

#include <cstdio>

Console::Console(FILE *file, bool messageLines)
    : FStream(file)
    , FMessageLines(messageLines)
{}

Console &Console::operator<<(const QString &text)
{
    if (FMessageLines)
        FPending += text;
    else
        FStream << PrintableText(text);
    return *this;
}

Console &Console::operator<<(QTextStream &(*manipulator)(QTextStream &))
{
    if (FMessageLines) {
        flush();
        return *this;
    }
    FStream << manipulator;
    return *this;
}

void Console::flush()
{
    if (FMessageLines && !OneLine(FPending).isEmpty())
        FStream << "reelnest-cli: " << PrintableText(OneLine(FPending)) << '\n';
    FPending.clear();
    FStream.flush();
}

void Console::writeRaw(const QByteArray &bytes)
{
    FStream.flush();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

Console &out()
{
    static Console console(stdout, false);
    return console;
}

Console &err()
{
    static Console console(stderr, true);
    return console;
}

QString OneLine(const QString &text)
{
    static const QRegularExpression breaks(QStringLiteral("\\s*[\\r\\n]+\\s*"));
    return QString(text).replace(breaks, QStringLiteral(" ")).trimmed();
}

MessageAnswer ConsoleMessages::showMessage(MessageKind, const QString &text, MessageButtons buttons)
{
    err() << text << Qt::endl;
    return FirstAnswer(buttons);
}

// The problem, the suggestion and, after a colon, the engine's own words.
void ConsoleMessages::showErrorBox(const QString &problem, const QString &solution, const QString &detail,
                                   MessageButtons)
{
    // A lost server was said once already.
    if (connectionLost())
        return;
    QString text = OneLine(problem + QLatin1Char(' ') + solution);
    if (!detail.trimmed().isEmpty()) {
        while (text.endsWith(QLatin1Char('.')))
            text.chop(1);
        text += (text.isEmpty() ? QString() : QStringLiteral(": ")) + detail;
    }
    err() << text << Qt::endl;
}
