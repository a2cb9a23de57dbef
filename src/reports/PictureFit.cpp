/*
 * Fits a preview picture on the desktop and remembers where the preview window was. FitPicture
 * keeps the picture and position when the picture fits right of and below windowPos. Otherwise it
 * may move the window to 100, shrinks the picture to the room left minus a 20 margin, and marks
 * the result zoomable. The start position is read from, and saved to, the same kBounds settings.
 */
#include "reports/PictureFit.h"

#include "core/WindowBounds.h"

#include <cmath>

namespace {
const WindowBoundsSettings kBounds{QStringLiteral("Picture Preview"), KeptBounds::Position, QSize()};
}

PictureFit FitPicture(QSize picture, QPoint windowPos, QSize desktop)
{
    PictureFit fit;
    fit.windowPos = windowPos;
    fit.imageSize = picture;
    if (picture.isEmpty() ||
        (windowPos.x() + picture.width() <= desktop.width() && windowPos.y() + picture.height() <= desktop.height()))
        return fit;

    if (desktop.width() - windowPos.x() - 20 < 100)
        fit.windowPos.setX(100);
    if (desktop.height() - windowPos.y() - 20 < 100)
        fit.windowPos.setY(100);
    fit.zoomable = true;
    const int maxWidth = desktop.width() - fit.windowPos.x() - 20;
    const int maxHeight = desktop.height() - fit.windowPos.y() - 20;
    int width = qMin(picture.width(), qMax(maxWidth, 1));
    int height = qMin(picture.height(), qMax(maxHeight, 1));
    // The longer side keeps its clamped length and the other follows the ratio. For example,
    // 800x1200 at (50,50) on a 1000x900 desktop gives limits of 930x830, so the height is 830 and
    // the width is round(800*830/1200) = 553.
    if (picture.height() > picture.width())
        width = int(std::lround(double(picture.width()) * height / picture.height()));
    else
        height = int(std::lround(double(picture.height()) * width / picture.width()));
    fit.imageSize = QSize(qMax(width, 1), qMax(height, 1));
    return fit;
}

QPoint PreviewStartPosition(QPoint defaultPos, QSize desktop)
{
    QPoint pos = defaultPos;
    const StoredBounds stored = ReadWindowBounds(kBounds);
    if (!stored.position)
        return pos;
    // A stored coordinate is used only when it lies more than 50 short of the desktop's edge;
    // otherwise that coordinate keeps its default.
    if (stored.position->x() < desktop.width() - 50)
        pos.setX(stored.position->x());
    if (stored.position->y() < desktop.height() - 50)
        pos.setY(stored.position->y());
    return pos;
}

void SavePreviewPosition(QPoint pos)
{
    WriteWindowBounds(kBounds, QRect(pos, QSize()));
}
