/*
 * Stores a window's position and size in a settings section, keeping only the parts that the
 * KeptBounds mode names. It reads them back as optional values, so a missing or unusable entry
 * leaves the window at its default. PlaceOnScreen then makes sure a restored rectangle can still
 * be grabbed within the available screen area.
 */
#include "core/WindowBounds.h"

#include "core/GlobalFunctions.h"

#include <limits>

namespace {

const QString kLeft = QStringLiteral("WindowLeft");
const QString kTop = QStringLiteral("WindowTop");

std::optional<int> storedInteger(const QString &name, const QString &section)
{
    // INT_MIN serves as the not-stored marker, so a stored INT_MIN also reads as missing.
    constexpr int missing = std::numeric_limits<int>::min();
    const int value = ReadSettingIntegerLenient(name, section, missing);
    return value == missing ? std::nullopt : std::optional<int>(value);
}

bool keepsPosition(KeptBounds kept)
{
    return kept != KeptBounds::Size;
}

bool keepsSize(KeptBounds kept)
{
    return kept != KeptBounds::Position;
}

} // namespace

StoredBounds ReadWindowBounds(const WindowBoundsSettings &settings)
{
    StoredBounds stored;
    if (keepsSize(settings.kept)) {
        const int width = storedInteger(settings.widthName, settings.section).value_or(0);
        const int height = storedInteger(settings.heightName, settings.section).value_or(0);
        // A zero or negative width or height drops the size entirely.
        if (width > 0 && height > 0)
            stored.size = QSize(width, height);
    }
    const std::optional<int> left = storedInteger(kLeft, settings.section);
    const std::optional<int> top = storedInteger(kTop, settings.section);
    // With both kept, a position is restored only together with a size, and missing coordinates
    // default to 0; Position alone needs both coordinates.
    if (settings.kept == KeptBounds::PositionAndSize && stored.size)
        stored.position = QPoint(left.value_or(0), top.value_or(0));
    else if (settings.kept == KeptBounds::Position && left && top)
        stored.position = QPoint(*left, *top);
    return stored;
}

void WriteWindowBounds(const WindowBoundsSettings &settings, const QRect &bounds)
{
    if (keepsPosition(settings.kept)) {
        WriteSettingInteger(kLeft, settings.section, bounds.left());
        WriteSettingInteger(kTop, settings.section, bounds.top());
    }
    if (keepsSize(settings.kept)) {
        WriteSettingInteger(settings.widthName, settings.section, bounds.width());
        WriteSettingInteger(settings.heightName, settings.section, bounds.height());
    }
}

QRect PlaceOnScreen(const QRect &bounds, const QRect &available)
{
    if (available.isEmpty())
        return bounds;
    // Enough of the title bar must be on the screen to grab it.
    const QRect visible = bounds.intersected(available);
    // Example: on a 1920x1080 area at 0,0, an 800x600 window at left 1900 shows only 20 pixels, so
    // it is recentred to 560,240; a top above the area also forces recentring.
    if (visible.width() >= 100 && visible.height() >= 50 && bounds.top() >= available.top())
        return bounds;
    QRect placed = bounds;
    placed.setWidth(std::min(placed.width(), available.width()));
    placed.setHeight(std::min(placed.height(), available.height()));
    placed.moveCenter(available.center());
    return placed;
}
