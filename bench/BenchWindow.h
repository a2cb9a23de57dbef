#pragma once

// What the benchmarks of the view manager's window share: letting it paint, and timing how long
// drawing its rows alone takes.

#include "views/windows/ViewManager.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QElapsedTimer>

// Lets the waiting events run: the layout and paint requests among them draw the shown window into
// its backing store, as the screen would, and the first screen is ready then. A layout that the
// first paint sets off (a scroll bar appearing) paints again in the second turn. (Grabbing the
// window after that drew it once more, into a picture no user waits for.)
inline void paint()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Draws the grid's rows again, now that they are read, and answers how long that took in ms: the
// part of a first screen that is painting, which the engine's own figure has no share of.
inline double rowsPaintedAlone(TViewManager_frm &vm)
{
    QAbstractItemView *grid = vm.focusedGridView();
    if (!grid)
        return -1;
    QElapsedTimer timer;
    timer.start();
    grid->viewport()->repaint();
    return timer.nsecsElapsed() / 1e6;
}
