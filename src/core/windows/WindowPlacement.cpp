/*
 * Restores and stores a window's size and position, and a header view's column state, through the
 * settings helpers. Restoring picks the stored or default size and the stored position, fits the
 * result onto a visible screen, then resizes and moves the window. Column state is kept as Base64
 * text under "Layout" in the given section.
 */
#include "core/windows/WindowPlacement.h"

#include "core/GlobalFunctions.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QWidget>

void RestoreWindowPlacement(QWidget *window, const WindowBoundsSettings &settings)
{
    const StoredBounds stored = ReadWindowBounds(settings);
    // Starting from the current bounds lets a missing stored size or position keep what the window
    // already has.
    QRect bounds(window->pos(), window->size());
    if (stored.size)
        bounds.setSize(*stored.size);
    else if (!settings.defaultSize.isEmpty())
        bounds.setSize(settings.defaultSize);
    if (stored.position)
        bounds.moveTopLeft(*stored.position);
    // The bounds are fitted before resizing, so the size applied is the one that fits the chosen
    // screen.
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
    // With no screen found at all, the bounds come back unchanged.
    return screen ? PlaceOnScreen(bounds, screen->availableGeometry()) : bounds;
}

bool RestoreColumnLayout(QHeaderView *header, const QString &section)
{
    const QByteArray state = QByteArray::fromBase64(ReadSettingString(QStringLiteral("Layout"), section).toLatin1());
    // Nothing stored decodes to an empty array, so restoreState is skipped and the result is
    // false; otherwise the header's own answer is returned.
    return !state.isEmpty() && header->restoreState(state);
}

void StoreColumnLayout(const QHeaderView *header, const QString &section)
{
    // Base64 turns the header's binary state into Latin-1 text that a string setting can hold.
    WriteSettingString(QStringLiteral("Layout"), section, QString::fromLatin1(header->saveState().toBase64()));
}
