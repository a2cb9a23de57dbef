#pragma once

#include "editing/CastCrew.h"

#include <QWidget>

class QAction;
class QPushButton;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

// The movie editor's "Cast and Credits" tab: the cast grid (picture, name, character name, lead
// role) and the crew grid grouped by role, each with "&New...", "P&roperties" and "Delete", and
// their menus (person properties, copy and paste of a whole cast or crew, reordering the cast).
// Every command writes through the main connection without committing, so it stays part of the
// editor's pending transaction, and tells the editor with changed().
class TCastCredits : public QWidget
{
    Q_OBJECT

public:
    explicit TCastCredits(bool useAutoFormat, QWidget *parent = nullptr);

    // Shows the cast and crew of a content; -1 shows none.
    void showContent(double movieId);
    double movieId() const { return FCurrentMovieID; }
    // Reads the grids again, keeping the selected rows.
    void reload();

    // The rows shown, in order (the crew grouped by role).
    const QList<CastCrewRow> &rows(CastGroup group) const;
    // The selected row of a grid; -1 for none.
    int selectedRow(CastGroup group) const;
    void selectRow(CastGroup group, int row);

    // The commands of each grid.
    void NewClick(CastGroup group);
    void PropertiesClick(CastGroup group);
    void DeleteClick(CastGroup group);
    void PersonPropertiesClick(CastGroup group);
    void CopyClick(CastGroup group);
    void PasteClick(CastGroup group);
    void MoveCastClick(bool up);

    QAction *copyAction(CastGroup group) const;
    QAction *pasteAction(CastGroup group) const;
    QTreeWidget *grid(CastGroup group) const;
    QSplitter *splitter() const { return FSplitter; }

signals:
    void changed();

private:
    struct Pane
    {
        QTreeWidget *grid = nullptr;
        QPushButton *properties = nullptr;
        QPushButton *remove = nullptr;
        QAction *copy = nullptr;
        QAction *paste = nullptr;
        QList<CastCrewRow> rows;
        QList<QTreeWidgetItem *> items; // the item of each row
    };

    QWidget *buildPane(CastGroup group);
    Pane &pane(CastGroup group);
    const Pane &pane(CastGroup group) const;
    void fill(CastGroup group);
    void updateCommands();
    void showMenu(CastGroup group, const QPoint &pos);
    void editMember(CastGroup group, int row);
    void reportFailure(const QString &detail);

    bool FUseAutoFormat;
    double FCurrentMovieID = -1;
    Pane FCast;
    Pane FCrew;
    QSplitter *FSplitter = nullptr;
};
