#pragma once

#include <QString>
#include <QStringList>

// What the core asks of whoever shows things to the user. The desktop program installs a
// widgets implementation at start; the command-line tool and the tests install their own.
// Every rule stays in the core: this interface only shows boxes, cursors and the wait window.

enum class MessageKind { Information, Warning, Error, Confirmation };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, AbortRetry };
enum class MessageAnswer { Ok, Cancel, Yes, No, Abort, Retry };

class UserInterface
{
public:
    virtual ~UserInterface() = default;

    virtual MessageAnswer showMessage(MessageKind kind, const QString &text, MessageButtons buttons) = 0;
    // A question whose answers are named by the caller: returns the index of the choice taken.
    // Escape (and closing the box) takes cancelChoice, which is also the button Enter presses
    // until the user moves to another. By default the text is shown and cancelChoice returned, so
    // that a program without a window never takes a choice that drops or overwrites anything.
    virtual int showChoice(MessageKind kind, const QString &text, const QStringList &choices, int cancelChoice);
    // The error box of ShowErrorBox: by default its parts under their headings as one message.
    virtual void showErrorBox(const QString &problem, const QString &solution, const QString &detail,
                              MessageButtons buttons);
    // The application's standard message for an error that no operation handled.
    virtual void showApplicationError(const QString &message);
    virtual void setBusyCursor(bool busy);
    virtual void showWait(const QString &message, int maxProgress);
    virtual void setWaitProgress(int position);
    virtual void hideWait();
    // Lets pending window messages run during long work.
    virtual void processEvents();
    // The first-start dialog; returns when it closes. True when a database was opened.
    virtual bool runFirstStartDialog();
    // Asks for the user name and password of a server that refused them (text says which);
    // *userName comes filled with the name tried. False when the user cancelled (the default).
    virtual bool askLogin(const QString &text, QString *userName, QString *password);
    // The collection's connection was lost (text says which): true for Reconnect, false for Close
    // (the default).
    virtual bool askReconnect(const QString &text);
    // While the collection's connection is lost, the failures of every action on it were told
    // once already (with askReconnect): error boxes are not shown for them.
    void setConnectionLost(bool lost) { m_connectionLost = lost; }
    bool connectionLost() const { return m_connectionLost; }
    // Ends the program after a problem it cannot go on with: every running event loop is left, and
    // the start-up sequence, which asks endRequested() before it enters its own loop, stops.
    virtual void endApplication(int exitCode);
    bool endRequested() const { return m_endRequested; }
    int requestedExitCode() const { return m_exitCode; }

private:
    bool m_endRequested = false;
    bool m_connectionLost = false;
    int m_exitCode = 0;
};

// The hourglass cursor for the lifetime of the object.
class BusyCursor
{
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

// Writes messages to standard error and answers every question with its first choice;
// the default until a program installs another.
class ConsoleUserInterface : public UserInterface
{
public:
    MessageAnswer showMessage(MessageKind kind, const QString &text, MessageButtons buttons) override;
};

// The answer of a user who takes the first button: Ok, Yes or Abort.
MessageAnswer FirstAnswer(MessageButtons buttons);

UserInterface &userInterface();
// Installs ui (not owned) as the current one; nullptr restores the console default.
void setUserInterface(UserInterface *ui);
