#include "editing/windows/TypingRule.h"

#include "core/GlobalFunctions.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

class TypingRuleFilter : public QObject
{
public:
    TypingRuleFilter(QLineEdit *edit, bool autoFormat)
        : QObject(edit)
        , m_autoFormat(autoFormat)
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *edit = qobject_cast<QLineEdit *>(watched);
        if (!edit || event->type() != QEvent::KeyPress || edit->isReadOnly())
            return false;
        const QString text = static_cast<QKeyEvent *>(event)->text();
        if (text.size() != 1 || !text.at(0).isPrint())
            return false;
        const int position = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        const QChar shaped = AutoCapitalizeChar(edit->text(), text.at(0), position, m_autoFormat);
        if (shaped == text.at(0))
            return false;
        edit->insert(QString(shaped));
        emit edit->textEdited(edit->text());
        return true;
    }

private:
    bool m_autoFormat;
};

} // namespace

void InstallTypingRule(QLineEdit *edit, bool autoFormat)
{
    edit->installEventFilter(new TypingRuleFilter(edit, autoFormat));
}
