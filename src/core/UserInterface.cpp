/*
 * Default behaviour for UserInterface plus the process-wide choice of which implementation the
 * core talks to. userInterface() returns the one installed with setUserInterface, or else a
 * console fallback that prints to standard error. Most defaults do nothing or give the cautious
 * answer, and error boxes are suppressed while the connection is marked lost.
 */
#include "core/UserInterface.h"

#include "core/GlobalFunctions.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {
// Not owned; null means the console default is in use.
UserInterface *currentUi = nullptr;

} // namespace

MessageAnswer FirstAnswer(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok:
    case MessageButtons::OkCancel:
        return MessageAnswer::Ok;
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel:
        return MessageAnswer::Yes;
    case MessageButtons::AbortRetry:
        return MessageAnswer::Abort;
    }
    // Reached only for a value outside the listed buttons.
    return MessageAnswer::Ok;
}

void UserInterface::showErrorBox(const QString &problem, const QString &solution, const QString &detail,
                                 MessageButtons buttons)
{
    if (m_connectionLost)
        return;
    showMessage(MessageKind::Error, ErrorBoxText(problem, solution, detail), buttons);
}

int UserInterface::showChoice(MessageKind kind, const QString &text, const QStringList &, int cancelChoice)
{
    showMessage(kind, text, MessageButtons::Ok);
    // The choices are never shown here; cancelChoice comes back as if the user had pressed Escape.
    return cancelChoice;
}

void UserInterface::showApplicationError(const QString &message)
{
    if (m_connectionLost)
        return;
    showMessage(MessageKind::Error, message, MessageButtons::Ok);
}

void UserInterface::setBusyCursor(bool) {}

void UserInterface::showWait(const QString &, int) {}

void UserInterface::setWaitProgress(int) {}

void UserInterface::hideWait() {}

void UserInterface::processEvents()
{
    // Guards against calls made while no QCoreApplication exists.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

bool UserInterface::runFirstStartDialog()
{
    return false;
}

void UserInterface::endApplication(int exitCode)
{
    // Recorded first because QCoreApplication::exit only affects running event loops; code that
    // has not entered one yet checks endRequested().
    m_endRequested = true;
    m_exitCode = exitCode;
    if (QCoreApplication::instance())
        QCoreApplication::exit(exitCode);
}

BusyCursor::BusyCursor()
{
    userInterface().setBusyCursor(true);
}

BusyCursor::~BusyCursor()
{
    userInterface().setBusyCursor(false);
}

MessageAnswer ConsoleUserInterface::showMessage(MessageKind, const QString &text, MessageButtons buttons)
{
    // Messages carry page and engine texts; a terminal must not take their control characters.
    QTextStream(stderr) << PrintableText(text) << Qt::endl;
    return FirstAnswer(buttons);
}

UserInterface &userInterface()
{
    // Built on first use and kept for the rest of the program's life.
    static ConsoleUserInterface console;
    return currentUi ? *currentUi : console;
}

void setUserInterface(UserInterface *ui)
{
    currentUi = ui;
}

bool UserInterface::askLogin(const QString &, QString *, QString *)
{
    return false;
}

bool UserInterface::askReconnect(const QString &)
{
    return false;
}
