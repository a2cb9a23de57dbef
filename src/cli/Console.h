#pragma once

#include "core/UserInterface.h"

#include <QString>
#include <QTextStream>

// Standard output or error. Everything goes through PrintableText: titles and messages come from
// web pages and must not steer the terminal.
//
// Standard error holds one line per message, "reelnest-cli: " and the message, so that a log or a
// grep keeps each error whole: what is written up to Qt::endl (or flush) becomes that line, the line
// breaks of an engine's message turned into blanks.
class Console
{
public:
    Console(FILE *file, bool messageLines);
    Console &operator<<(const QString &text);
    Console &operator<<(const char *text) { return *this << QString::fromUtf8(text); }
    Console &operator<<(char c) { return *this << QString(QLatin1Char(c)); }
    Console &operator<<(int number) { return *this << QString::number(number); }
    // Qt::endl: the line and a flush, so that progress shows while the work goes on.
    Console &operator<<(QTextStream &(*manipulator)(QTextStream &));
    void flush();
    // Bytes as they are (an export's file written to standard output).
    void writeRaw(const QByteArray &bytes);

private:
    QTextStream FStream;
    bool FMessageLines;
    QString FPending;
};

Console &out();
Console &err();

// Several lines (an engine's message with its continuation lines) as one.
QString OneLine(const QString &text);

// The tool's boxes: each message one line on standard error; a question takes its first answer.
class ConsoleMessages : public UserInterface
{
public:
    MessageAnswer showMessage(MessageKind kind, const QString &text, MessageButtons buttons) override;
    void showErrorBox(const QString &problem, const QString &solution, const QString &detail,
                      MessageButtons buttons) override;
};
