/*
 * Provides two search strips. The letter bar turns each button click into a keyChosen signal
 * carrying its key. The query bar pairs three field buttons with edits: setViewKind loads the
 * kind's stored captions, a field button's menu replaces one caption, and an event filter on the
 * edits checks each key against the chosen field's type and reports Enter, edits and focus changes
 * as signals.
 */
#include "views/windows/SearchBar.h"

#include "core/GlobalFunctions.h"
#include "views/FieldCatalogue.h"
#include "views/Search.h"

#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

TQuickFilterBar::TQuickFilterBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("QuickFilterBar"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(0);
    QStringList keys;
    // 26 letters plus "#" and "*", giving 28 buttons in that order.
    for (char letter = 'a'; letter <= 'z'; ++letter)
        keys << QString(QLatin1Char(letter));
    keys << QStringLiteral("#") << QStringLiteral("*");
    for (const QString &key : std::as_const(keys)) {
        auto *button = new QToolButton(this);
        button->setText(key);
        button->setAutoRaise(true);
        // "*" gets its own object name; every other button is qf_ followed by its key, e.g. qf_a.
        button->setObjectName(key == QLatin1String("*") ? QStringLiteral("cmd_ShowAll") : QStringLiteral("qf_") + key);
        connect(button, &QToolButton::clicked, this, [this, key] { emit keyChosen(key); });
        layout->addWidget(button);
    }
    layout->addStretch(1);
}

TQueryBar::TQueryBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("QueryBar"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    for (int i = 0; i < 3; ++i) {
        auto *button = new QToolButton(this);
        button->setObjectName(QStringLiteral("AdvFindFieldButton%1").arg(i + 1));
        button->setPopupMode(QToolButton::InstantPopup);
        connect(button, &QToolButton::clicked, this, [this, i] { chooseField(i); });
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("AdvFindFieldEdit%1").arg(i + 1));
        // Key and focus events of each edit go through eventFilter before the edit sees them.
        edit->installEventFilter(this);
        m_fields[i] = button;
        m_edits[i] = edit;
        layout->addWidget(button);
        layout->addWidget(edit, 1);
    }
    auto *search = new QPushButton(GetText(354), this);
    search->setObjectName(QStringLiteral("AdvFindSearchButton"));
    connect(search, &QPushButton::clicked, this, &TQueryBar::searchRequested);
    layout->addWidget(search);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("AdvFindCloseButton"));
    close->setText(QStringLiteral("x"));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &TQueryBar::closeRequested);
    layout->addWidget(close);
}

void TQueryBar::setViewKind(ViewKind kind)
{
    m_kind = kind;
    // The first three captions are read with at, so the stored list must hold at least three.
    const QStringList captions = StoredQueryBarCaptions(kind);
    for (int i = 0; i < 3; ++i) {
        m_fields[i]->setText(captions.at(i));
        m_edits[i]->clear();
    }
}

QStringList TQueryBar::captions() const
{
    QStringList list;
    for (const QToolButton *button : m_fields)
        list << button->text();
    return list;
}

QStringList TQueryBar::texts() const
{
    QStringList list;
    for (const QLineEdit *edit : m_edits)
        list << edit->text();
    return list;
}

void TQueryBar::chooseField(int index)
{
    // Persons always search name, birth year and biography.
    if (m_kind == ViewKind::Persons)
        return;
    // A chosen caption replaces this field's text, clears its edit and moves focus there; exec
    // blocks until the menu closes.
    QMenu menu(this);
    for (const QString &caption : QueryBarCaptions(m_kind)) {
        connect(menu.addAction(caption), &QAction::triggered, this, [this, index, caption] {
            m_fields[index]->setText(caption);
            m_edits[index]->clear();
            m_edits[index]->setFocus();
        });
    }
    menu.exec(QCursor::pos());
}

bool TQueryBar::eventFilter(QObject *watched, QEvent *event)
{
    // Events of other objects go to the base filter; the position found here also gives the field
    // index used below.
    const auto found = std::find(m_edits.begin(), m_edits.end(), watched);
    if (found == m_edits.end())
        return QWidget::eventFilter(watched, event);
    // Focus changes are reported but not consumed.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        emit focusChanged(event->type() == QEvent::FocusIn);
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        emit searchRequested();
        return true;
    }
    // A printable character that QueryBarKeyAccepted refuses for the field's type, judged with the
    // locale's decimal point, is swallowed and never reaches the edit; keys without printable text
    // are not checked.
    const int index = int(found - m_edits.begin());
    const FieldType type = FieldTypeOf(QueryBarColumn(m_kind, m_fields[index]->text()));
    const QString text = key->text();
    if (!text.isEmpty() && text.at(0).isPrint() &&
        !QueryBarKeyAccepted(type, text.at(0), QLocale().decimalPoint().at(0)))
        return true;
    // typed is emitted before the edit applies the key, since the event is passed on only
    // afterwards.
    if (!text.isEmpty() || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete)
        emit typed();
    return QWidget::eventFilter(watched, event);
}
