#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

// A window's remembered bounds: the position of its frame and the size of its client area, kept in
// the settings section named after the window as "WindowLeft", "WindowTop", "WindowWidth" and
// "WindowHeight". Some windows keep only their position or only their size.

enum class KeptBounds { Position, Size, PositionAndSize };

struct WindowBoundsSettings
{
    QString section; // blank: the root, where the main window keeps its bounds
    KeptBounds kept = KeptBounds::PositionAndSize;
    // The size a window opens at when none is stored; an empty size leaves the window's own.
    QSize defaultSize;
    // The Movie Query window has always named its size "Width" and "Height".
    QString widthName = QStringLiteral("WindowWidth");
    QString heightName = QStringLiteral("WindowHeight");
};

struct StoredBounds
{
    std::optional<QPoint> position;
    std::optional<QSize> size;
};
// A size counts as stored when both its values are above 0. A window that keeps both takes its
// position only together with a stored size (a missing coordinate being 0); a window that keeps
// only its position takes it when both coordinates are stored. A value of another kind counts as
// missing.
StoredBounds ReadWindowBounds(const WindowBoundsSettings &settings);
// Writes what the window keeps of bounds.
void WriteWindowBounds(const WindowBoundsSettings &settings, const QRect &bounds);

// Bounds whose title bar cannot be reached on the available screen area (a window closed on a
// screen that is gone, or above the top edge) come back centred on it, shrunk to fit. Bounds that
// can be grabbed stay as the user left them.
QRect PlaceOnScreen(const QRect &bounds, const QRect &available);
