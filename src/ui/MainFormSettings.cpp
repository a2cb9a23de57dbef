/*
 * Keeps the main window's stored settings and builds the texts of its help page.
 * UpgradeSettingsLayout compares the stored "RegVer" with two thresholds, resets the parts older
 * layouts need reset, then stamps the current one. The window bounds are read and written through
 * one WindowBoundsSettings entry kept in the root, next to a "WindowState" string.
 */
#include "ui/MainFormSettings.h"

#include "core/GlobalFunctions.h"
#include "core/OptionTable.h"
#include "core/Translations.h"
#include "core/WindowBounds.h"

void UpgradeSettingsLayout()
{
    const int version = ReadSettingIntegerLenient(QStringLiteral("RegVer"), QString(), 0);
    // A missing "RegVer" reads as 0, so a store that has never been stamped also gets the theme
    // reset and both sections deleted.
    if (version < 13000) {
        // The toolbars of that layout are reset by the command ribbon itself, which keeps no
        // stored customization yet.
        WriteOptionInteger(Option::Theme, 0);
        DeleteSettingSection(QStringLiteral("Menus"));
        DeleteSettingSection(QStringLiteral("Wanted Items"));
    }
    // Stamping 14000 makes the upgrade run only once; a store already at or above 14000 is left
    // untouched.
    if (version < 14000)
        WriteSettingInteger(QStringLiteral("RegVer"), QString(), 14000);
}

namespace {

// The main window keeps its bounds in the root.
const WindowBoundsSettings kMainWindowBounds{QString(), KeptBounds::PositionAndSize, QSize()};

} // namespace

WindowPlacement ReadWindowPlacement(const QSize &designSize)
{
    WindowPlacement placement;
    placement.maximized =
        ReadSettingString(QStringLiteral("WindowState"), QString()).compare(QStringLiteral("Maximized")) == 0;
    const StoredBounds stored = ReadWindowBounds(kMainWindowBounds);
    // hasBounds follows whether a size was stored, even when that size is replaced below.
    placement.hasBounds = stored.size.has_value();
    placement.bounds = QRect(stored.position.value_or(QPoint()), stored.size.value_or(designSize));
    // A stored size under 100 in either direction, e.g. 50x600, is replaced by designSize while
    // the stored position is kept.
    if (placement.bounds.width() < 100 || placement.bounds.height() < 100)
        placement.bounds.setSize(designSize);
    return placement;
}

void WriteWindowPlacement(bool maximized, const QRect &normalBounds)
{
    WriteSettingString(QStringLiteral("WindowState"), QString(),
                       maximized ? QStringLiteral("Maximized") : QStringLiteral("Normal"));
    if (!maximized)
        WriteWindowBounds(kMainWindowBounds, normalBounds);
}

QString ProgramVersionText()
{
    return QStringLiteral("Version: %1.%2 build %3")
        .arg(REELNEST_VERSION_MAJOR)
        .arg(REELNEST_VERSION_MINOR)
        .arg(REELNEST_BUILD_NUMBER);
}

QString ActiveLanguageText()
{
    return QStringLiteral("Active Language: ") + GetLanguageName();
}

QString TranslationCreditText()
{
    return QStringLiteral("Translation by: ") + GetLanguageCredit();
}
