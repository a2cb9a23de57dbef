/*
 * Installs a single application-wide event filter that, while LongOperation reports an operation
 * running, swallows input and user close requests aimed at windows that existed when the operation
 * began. The filter listens for LongOperation's activity changes and snapshots those windows each
 * time activity starts. Windows and widgets opt out through boolean dynamic properties set by the
 * marking functions, each of which installs the filter first. Esc reaching a still window, or a
 * widget that lets input through, asks every operation to stop.
 */
#include "core/windows/OperationGuard.h"

#include "core/LongOperation.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace {

const char *const OperationWindowProperty = "reelnestOperationWindow";
const char *const CloseRequestsProperty = "reelnestCloseRequestsThrough";
const char *const InputThroughProperty = "reelnestInputThrough";

// Walks from the receiver up through its parents, so marking one widget lets input through to all
// its descendants; a receiver that is not a widget never qualifies.
bool takesInputThrough(QObject *receiver)
{
    for (auto *widget = qobject_cast<QWidget *>(receiver); widget; widget = widget->parentWidget())
        if (widget->property(InputThroughProperty).toBool())
            return true;
    return false;
}

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// The window an event for this receiver reaches: a widget's window, a shortcut's widget's, an
// action's first widget's. Null when it belongs to no widget.
QWidget *windowOf(QObject *receiver)
{
    if (auto *widget = qobject_cast<QWidget *>(receiver))
        return widget->window();
    if (auto *action = qobject_cast<QAction *>(receiver)) {
        for (QObject *object : action->associatedObjects()) {
            if (auto *widget = qobject_cast<QWidget *>(object))
                return widget->window();
        }
        return nullptr;
    }
    if (auto *parent = qobject_cast<QWidget *>(receiver ? receiver->parent() : nullptr))
        return parent->window();
    return nullptr;
}

class InputFilter : public QObject
{
public:
    explicit InputFilter(QObject *parent)
        : QObject(parent)
        , m_listener(LongOperation::addActivityListener([this](bool running) { noteWindows(running); }))
    {
        // The filter may be created while an operation already runs, so it takes its snapshot at
        // once instead of waiting for the next change.
        noteWindows(LongOperation::running());
    }
    ~InputFilter() override { LongOperation::removeActivityListener(m_listener); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!LongOperation::running())
            return false;
        const QEvent::Type type = event->type();
        if (type == QEvent::Close) {
            auto *widget = qobject_cast<QWidget *>(watched);
            // Only a close request from the window system on a still window is refused; close()
            // called from code, widgets that are not windows, and windows marked to pass close
            // requests all go through.
            if (!event->spontaneous() || !widget || !widget->isWindow() || !standsStill(widget) ||
                widget->property(CloseRequestsProperty).toBool())
                return false;
            // Ignored, or the window would still close when the filter swallows the event.
            event->ignore();
            return true;
        }
        if (!isInput(type))
            return false;
        QWidget *window = windowOf(watched);
        if (!window) {
            // A shortcut of no window: only the operation's own windows take shortcuts.
            return type == QEvent::Shortcut;
        }
        if (!standsStill(window))
            return false;
        const bool escape = type == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
        // In a let-through widget the event reaches the widget, except Esc, which is consumed
        // after requesting a stop; shortcut events are excluded here so that they still fall under
        // the blocking below.
        if (takesInputThrough(watched) && type != QEvent::ShortcutOverride && type != QEvent::Shortcut) {
            if (escape)
                LongOperation::requestStopAll();
            return escape;
        }
        if (type == QEvent::ShortcutOverride) {
            // Accepted, so that no shortcut of a still window fires with this key either.
            event->accept();
            return true;
        }
        if (escape)
            LongOperation::requestStopAll();
        return true;
    }

private:
    // The windows present when the first operation began stand still until the last one ends.
    void noteWindows(bool running)
    {
        // The list is rebuilt on every change, so windows opened during an operation are never in
        // it and keep taking input.
        m_still.clear();
        if (!running)
            return;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (!window->property(OperationWindowProperty).toBool())
                m_still << window;
        }
    }

    bool standsStill(const QWidget *window) const
    {
        if (window->property(OperationWindowProperty).toBool())
            return false;
        // A QPointer turns null when its window is deleted, so a deleted window can never match a
        // live one at the same address.
        for (const QPointer<QWidget> &still : m_still) {
            if (still.data() == window)
                return true;
        }
        return false;
    }

    int m_listener;
    QList<QPointer<QWidget>> m_still;
};

} // namespace

namespace OperationGuard {

void install()
{
    // The static QPointer forgets the filter once it is destroyed with the application, and
    // nothing is installed without a QApplication, so a process with only a core application gets
    // no filter.
    static QPointer<InputFilter> filter;
    if (filter || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    filter = new InputFilter(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}

void markAsOperationWindow(QWidget *window)
{
    install();
    window->setProperty(OperationWindowProperty, true);
}

void letInputThrough(QWidget *widget)
{
    install();
    widget->setProperty(InputThroughProperty, true);
}

void letCloseRequestsThrough(QWidget *window)
{
    install();
    window->setProperty(CloseRequestsProperty, true);
}

} // namespace OperationGuard
