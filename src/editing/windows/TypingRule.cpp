#include "editing/windows/TypingRule.h"

#include "core/GlobalFunctions.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// Watches the widget that receives the keys: the field itself, or the drop-down whose line edit
// it is (an editable drop-down takes the keys and hands them to its line edit past its filters).
class TypingRuleFilter : public QObject
{
public:
    TypingRuleFilter(QLineEdit *edit, bool autoFormat)
        : QObject(edit)
        , m_edit(edit)
        , m_autoFormat(autoFormat)
    {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || m_edit->isReadOnly())
            return false;
        const QString text = static_cast<QKeyEvent *>(event)->text();
        if (text.size() != 1 || !text.at(0).isPrint())
            return false;
        const int position = m_edit->hasSelectedText() ? m_edit->selectionStart() : m_edit->cursorPosition();
        const QChar shaped = AutoCapitalizeChar(m_edit->text(), text.at(0), position, m_autoFormat);
        if (shaped == text.at(0))
            return false;
        m_edit->insert(QString(shaped));
        emit m_edit->textEdited(m_edit->text());
        return true;
    }

private:
    QLineEdit *m_edit;
    bool m_autoFormat;
};

} // namespace

void InstallTypingRule(QLineEdit *edit, bool autoFormat)
{
    auto *filter = new TypingRuleFilter(edit, autoFormat);
    edit->installEventFilter(filter);
    if (auto *box = qobject_cast<QComboBox *>(edit->parentWidget()); box && box->lineEdit() == edit)
        box->installEventFilter(filter);
}
