#include "core/windows/EnterKey.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace {

bool isEnter(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

class EnterKeeper : public QObject
{
public:
    explicit EnterKeeper(QWidget *box)
        : QObject(box)
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !isEnter(static_cast<QKeyEvent *>(event)))
            return false;
        // The box acts on the key as it always does; a box ignores Enter after acting on it, and
        // the key would travel on to the dialog, so it stops here.
        watched->event(event);
        event->accept();
        return true;
    }
};

} // namespace

void KeepEnterInBox(QWidget *box)
{
    box->installEventFilter(new EnterKeeper(box));
}
