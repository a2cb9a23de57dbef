#pragma once

#include <functional>
#include <stdexcept>

// A long operation in progress: a download, a batch edit, an import, a rebuild. Everything runs on
// the one user-interface thread and a loop lets pending events run between its steps, so while an
// operation lives the rest of the program must stand still: the window side (OperationGuard)
// takes no input but the operation's own window, and the main window neither switches nor closes
// the collection under it. The loop holds one object for its whole run and asks step() between
// two steps whether to go on.
//
// A loop ends when a stop was asked for (the stop button, Esc, the close box, a signal in the
// command-line tool) or when its connection is no longer the one it started on. A stopped loop
// rolls back the item in progress and keeps what it finished; a loop whose connection changed
// writes and undoes nothing more, because the other collection is none of its business.
//
// Operations nest (a download stores a title, which runs a sweep): a stop reaches every one.
class LongOperation
{
public:
    // Answers whether the operation's connection is still the one it started on; empty for an
    // operation without a connection.
    using ConnectionCheck = std::function<bool()>;

    explicit LongOperation(ConnectionCheck sameConnection = {});
    ~LongOperation();
    LongOperation(const LongOperation &) = delete;
    LongOperation &operator=(const LongOperation &) = delete;

    // Between two steps: lets pending events run, then true when the loop goes on.
    bool step();
    // The same answer without letting events run.
    bool mayGoOn() const;
    void requestStop();
    // This operation's stop, or one of an operation it runs in.
    bool stopRequested() const;
    bool connectionChanged() const;

    // The innermost running operation, or null.
    static LongOperation *current();
    static bool running();
    // A stop for every running operation.
    static void requestStopAll();
    // For code deep inside a step that cannot answer "go on?" itself (each statement of a title
    // being stored): lets pending events run and throws OperationEnded when the innermost
    // operation must end. Without an operation it only lets events run.
    static void checkpoint();
    // False while the innermost operation's connection is not the one it started on: nothing may
    // be committed or rolled back through it then.
    static bool onItsConnection();

    // Told true when the first operation starts and false when the last one ends (the window side
    // notes which windows stand still). Returns an id for removeActivityListener.
    static int addActivityListener(std::function<void(bool running)> listener);
    static void removeActivityListener(int id);

private:
    ConnectionCheck m_sameConnection;
    LongOperation *m_outer;
    bool m_stopRequested = false;
};

// Thrown by LongOperation::checkpoint(): the item in progress is abandoned.
class OperationEnded : public std::runtime_error
{
public:
    OperationEnded();
};
