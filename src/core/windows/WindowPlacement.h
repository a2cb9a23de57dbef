#pragma once

#include "core/WindowBounds.h"

class QHeaderView;
class QWidget;

// The one way a window restores and stores its bounds (see core/WindowBounds.h): restoring sets
// the stored or default size and the stored position, brought back onto a visible screen; a window
// without a stored position keeps the place Qt gives it (a dialog centred on its parent).
void RestoreWindowPlacement(QWidget *window, const WindowBoundsSettings &settings);
void StoreWindowPlacement(const QWidget *window, const WindowBoundsSettings &settings);

// Bounds placed on the screen that holds their centre, or on the primary screen.
QRect OnVisibleScreen(const QRect &bounds);

// The one way a grid keeps its column layout (order, widths, hidden columns): the header's state
// under "Layout" in `section`. False when nothing usable is stored; the grid keeps its own layout.
bool RestoreColumnLayout(QHeaderView *header, const QString &section);
void StoreColumnLayout(const QHeaderView *header, const QString &section);
