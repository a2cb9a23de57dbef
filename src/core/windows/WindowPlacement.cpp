#include "core/windows/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void RestoreWindowPlacement(QWidget *window, const WindowBoundsSettings &settings)
{
    const StoredBounds stored = ReadWindowBounds(settings);
    QRect bounds(window->pos(), window->size());
    if (stored.size)
        bounds.setSize(*stored.size);
    else if (!settings.defaultSize.isEmpty())
        bounds.setSize(settings.defaultSize);
    if (stored.position)
        bounds.moveTopLeft(*stored.position);
    bounds = OnVisibleScreen(bounds);
    window->resize(bounds.size());
    // Moving marks the window as placed, which stops a dialog from centring itself when shown.
    if (stored.position)
        window->move(bounds.topLeft());
}

void StoreWindowPlacement(const QWidget *window, const WindowBoundsSettings &settings)
{
    WriteWindowBounds(settings, QRect(window->pos(), window->size()));
}

QRect OnVisibleScreen(const QRect &bounds)
{
    const QScreen *screen = QGuiApplication::screenAt(bounds.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? PlaceOnScreen(bounds, screen->availableGeometry()) : bounds;
}
