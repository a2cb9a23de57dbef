#pragma once

#include "views/SortOrder.h"

#include <QDialog>

#include <array>
#include <optional>

class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

// The sort dialog: up to five sort levels over the fields its caller offers. The window only shows
// and edits the choices; SortChoices holds them and their rules.
class TSort_frm : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("HelpPage", "searching.html#sorting")
public:
    explicit TSort_frm(const SortFieldList &fields, QWidget *parent = nullptr);
    ~TSort_frm() override;

    SortChoices &choices() { return m_choices; }
    // Shows the choices again after they were changed from outside (stored settings, preselection).
    void showChoices();

    // The controls of a level (0-based), for tests and the screenshot tool.
    QComboBox *fieldBox(int level) const { return m_levels.at(level).field; }
    QRadioButton *ascendingButton(int level) const { return m_levels.at(level).ascending; }
    QRadioButton *descendingButton(int level) const { return m_levels.at(level).descending; }
    QPushButton *clearAllButton() const { return m_clearAll; }

    void done(int result) override;

private:
    struct Level
    {
        QGroupBox *group = nullptr;
        QComboBox *field = nullptr;
        QRadioButton *ascending = nullptr;
        QRadioButton *descending = nullptr;
    };

    void fieldChange(int level, int position);
    void directionChange(int level, bool descending);
    void ClearAllClick();

    SortChoices m_choices;
    std::array<Level, SortChoices::LevelCount> m_levels;
    QPushButton *m_clearAll = nullptr;
    bool m_showingChoices = false;
};

// What other windows call to sort their lists.
//
// A list's sort: the dialog over the list's fields, starting from the choices stored for its data
// source name (the view manager's ds_Movie, ds_Media, ds_Person; a loan or wish list's own name; a
// report's pipeline name). OK stores the choices there and gives the order line ("order by …") to
// apply to the list's SQL; Cancel gives none.
std::optional<QString> ShowSortDialog(QWidget *parent, const SortFieldList &fields, const QString &dataSourceName);

// A user view's sort levels: the dialog preselects the five SORT texts ("TITLESORT ASC", empty for
// an unused level) and stores nothing. OK gives the five texts back (level 1 always, unused levels
// empty); Cancel gives none.
std::optional<QStringList> ShowSortLevelsDialog(QWidget *parent, const SortFieldList &fields,
                                                const QStringList &sortTexts);
