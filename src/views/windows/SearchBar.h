#pragma once

#include "views/ViewKind.h"

#include <QWidget>

#include <array>

class QLineEdit;
class QToolButton;

// The letter bar: "a" to "z", "#" (titles starting with a digit) and "*" (show all). The view
// manager and the wish list narrow their lists by the key it sends.
class TQuickFilterBar : public QWidget
{
    Q_OBJECT
public:
    explicit TQuickFilterBar(QWidget *parent = nullptr);

signals:
    void keyChosen(const QString &key);
};

// The query bar: three field buttons, each with its edit, a Search button and a close button.
// A number field's edit takes only what a number search can hold.
class TQueryBar : public QWidget
{
    Q_OBJECT
public:
    explicit TQueryBar(QWidget *parent = nullptr);

    // Offers the kind's fields and takes its stored captions; empties the edits.
    void setViewKind(ViewKind kind);
    ViewKind viewKind() const { return m_kind; }
    QStringList captions() const;
    QStringList texts() const;
    QLineEdit *edit(int index) const { return m_edits.at(index); }
    QToolButton *fieldButton(int index) const { return m_fields.at(index); }

signals:
    // Enter or the Search button.
    void searchRequested();
    // Any other key that changed an edit (for the typing timer).
    void typed();
    void closeRequested();
    void focusChanged(bool focused);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void chooseField(int index);

    ViewKind m_kind = ViewKind::Movies;
    std::array<QToolButton *, 3> m_fields{};
    std::array<QLineEdit *, 3> m_edits{};
};
