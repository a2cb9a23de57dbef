/*
 * Draws the browse grids' marks, check boxes, empty covers and layout icons straight through
 * QPainter calls. Marks placed in a cell are drawn on the caller's painter between save() and
 * restore(), so its pen, brush, font and hints come back unchanged. The star strip and card frames
 * go through drawCached, which paints each distinct picture once into a QPixmap held in
 * QPixmapCache and afterwards only copies it. The layout, review and stars pictures are painted
 * into new transparent pixmaps and returned.
 */
#include "views/windows/ViewIcons.h"

#include <algorithm>

#include "core/StarShape.h"

#include "views/BrowseSql.h"

#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QPixmapCache>

#include <cmath>
#include <functional>

namespace ViewIcons {

namespace {

// QRect::bottom() is top + height - 1, so the square's last row lands two pixels above the cell's
// last row: a cell at top 0 with height 24 has bottom 23, and a 16-pixel icon gets top 6 and last
// row 21.
QRect iconRect(const QRect &cell, int size, int left)
{
    return QRect(cell.left() + left, cell.bottom() - 2 - size + 1, size, size);
}

// Changes the painter's pen, brush and font without restoring them; drawAlert, its only caller
// here, wraps it in save() and restore().
void drawBadge(QPainter *painter, const QRect &r, const QColor &fill, const QString &text)
{
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    painter->drawRoundedRect(QRectF(r).adjusted(0.5, 2.5, -0.5, -1.5), 2.5, 2.5);
    QFont font = painter->font();
    font.setBold(true);
    font.setPixelSize(9);
    painter->setFont(font);
    painter->setPen(Qt::white);
    painter->drawText(r.adjusted(0, 1, 0, 0), Qt::AlignCenter, text);
}

// Only the width sets the size, so callers pass square rectangles; the inner points sit at 0.45 of
// the outer radius.
QPainterPath starPath(const QRectF &r)
{
    const double outer = r.width() / 2.0;
    return ::starPath(r.center(), outer, outer * 0.45);
}

// Draws at the painter's point a picture of size that draw makes once per key and pixel ratio,
// then copies it: antialiased paths, drawn for every cell or card of a screen, cost its first
// paint about as much as reading its rows.
void drawCached(QPainter *painter, const QPoint &at, const QString &key, const QSize &size,
                const std::function<void(QPainter &)> &draw)
{
    const QPaintDevice *device = painter->device();
    const qreal ratio = device ? device->devicePixelRatioF() : 1.0;
    // The pixel ratio is part of the key so a picture drawn for one screen density is never copied
    // onto another; the fixed prefix keeps these keys apart from other entries in the shared
    // cache.
    const QString ratioKey = QStringLiteral("reelnest-") + key + QLatin1Char('@') + QString::number(ratio);
    QPixmap picture;
    if (!QPixmapCache::find(ratioKey, &picture)) {
        // The pixmap is sized in device pixels and then told its ratio, so draw works in logical
        // coordinates and the copy lands at size in logical pixels.
        picture = QPixmap(size * ratio);
        picture.setDevicePixelRatio(ratio);
        // A new QPixmap's contents are undefined, so it is cleared before drawing.
        picture.fill(Qt::transparent);
        QPainter drawing(&picture);
        drawing.setRenderHint(QPainter::Antialiasing);
        draw(drawing);
        // Painting must finish before the pixmap is stored; if the cache later evicts it, the next
        // call simply draws it again.
        drawing.end();
        QPixmapCache::insert(ratioKey, picture);
    }
    painter->drawPixmap(at, picture);
}

// The five stars of a rating, half stars for odd ratings, from the painter's origin.
void drawStarStrip(QPainter &painter, int rating)
{
    painter.setPen(Qt::NoPen);
    const QColor gold(241, 179, 0);
    const QColor empty(200, 200, 200);
    for (int i = 0; i < 5; ++i) {
        const QRectF r(i * (StarSize + 1), 0, StarSize, StarSize);
        const QPainterPath star = starPath(r);
        painter.setBrush(empty);
        painter.drawPath(star);
        // For a rating of 7: i = 0 and 1 and 2 give 7, 5 and 3 (whole stars), i = 3 gives 1 (half
        // a star), i = 4 gives -1 (grey only), so three and a half stars.
        const int filled = rating - 2 * i; // 2: whole star, 1: half a star
        if (filled <= 0)
            continue;
        // save() and restore() drop the half-star clip so it cannot cut the stars drawn after it.
        painter.save();
        if (filled == 1)
            painter.setClipRect(QRectF(r.left(), r.top(), r.width() / 2, r.height()));
        painter.setBrush(gold);
        painter.drawPath(star);
        painter.restore();
    }
}

} // namespace

// A field name not among the five draws nothing.
void drawAlert(QPainter *painter, const QRect &cell, const QString &field)
{
    const QRect r = iconRect(cell, IconSize, 4);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (field == QLatin1String("LENDALERT")) {
        // A borrowed disc: an orange disc with an arrow leaving it.
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(230, 126, 34));
        painter->drawEllipse(QRectF(r).adjusted(1, 1, -1, -1));
        painter->setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF c = QRectF(r).center();
        painter->drawLine(QPointF(c.x() - 4, c.y()), QPointF(c.x() + 4, c.y()));
        painter->drawLine(QPointF(c.x() + 1, c.y() - 3), QPointF(c.x() + 4, c.y()));
        painter->drawLine(QPointF(c.x() + 1, c.y() + 3), QPointF(c.x() + 4, c.y()));
    } else if (field == QLatin1String("WATCHED_ALERT")) {
        // Watched: a green tick.
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(46, 160, 67));
        painter->drawEllipse(QRectF(r).adjusted(1, 1, -1, -1));
        painter->setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF o = QRectF(r).topLeft();
        // The tick's points are fixed offsets for a 16-pixel square measured from the mark's
        // top-left corner.
        painter->drawPolyline(QPolygonF({o + QPointF(4.5, 8.5), o + QPointF(7, 11), o + QPointF(11.5, 5.5)}));
    } else if (field == QLatin1String("THREED_ALERT")) {
        drawBadge(painter, r, QColor(41, 128, 185), QStringLiteral("3D"));
    } else if (field == QLatin1String("FOURK_ALERT")) {
        drawBadge(painter, r, QColor(52, 73, 94), QStringLiteral("4K"));
    } else if (field == QLatin1String("HASTRAILER")) {
        // A trailer: a red screen with a play triangle.
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(192, 57, 43));
        painter->drawRoundedRect(QRectF(r).adjusted(0.5, 2.5, -0.5, -1.5), 3, 3);
        painter->setBrush(Qt::white);
        const QPointF o = QRectF(r).topLeft();
        painter->drawPolygon(QPolygonF({o + QPointF(6, 5.5), o + QPointF(6, 11.5), o + QPointF(11, 8.5)}));
    }
    painter->restore();
}

int starsWidth()
{
    // Four one-pixel gaps between five stars: 5 * 14 + 4 = 74, one pixel less than the cached
    // strip, whose width also counts a gap after the last star.
    return 5 * StarSize + 4;
}

void drawStars(QPainter *painter, const QRect &cell, int rating)
{
    // Clamping keeps the cache key to eleven values and draws out-of-range ratings as an empty or
    // a full strip.
    rating = std::clamp(rating, 0, 10);
    // The strip's top is bottom - 1 - StarSize, so its last row sits two pixels above the cell's
    // last row.
    drawCached(painter, QPoint(cell.left() + 2, cell.bottom() - 1 - StarSize), QStringLiteral("stars-%1").arg(rating),
               QSize(5 * (StarSize + 1), StarSize), [rating](QPainter &strip) { drawStarStrip(strip, rating); });
}

void drawCardFrame(QPainter *painter, const QRect &rect, const QColor &edge, const QColor &fill)
{
    // An empty rectangle would make an empty pixmap, so nothing is drawn.
    if (rect.isEmpty())
        return;
    // The cards of a view share one size: their frame is drawn once.
    const QString key =
        QStringLiteral("card-%1x%2-%3-%4").arg(rect.width()).arg(rect.height()).arg(edge.rgba()).arg(fill.rgba());
    drawCached(painter, rect.topLeft(), key, rect.size(), [&](QPainter &frame) {
        frame.setPen(QPen(edge, 1));
        frame.setBrush(fill);
        // The half-pixel inset puts the one-pixel pen on pixel centres, keeping the edge sharp and
        // inside the pixmap.
        frame.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(rect.size())).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    });
}

QRect checkBoxRect(const QRect &cell)
{
    // The box is 13 pixels square, smaller in cells under 15 pixels high, 3 pixels from the left
    // and centred vertically: a 24-pixel cell puts it 5 pixels down.
    const int size = std::min(13, cell.height() - 2);
    return QRect(cell.left() + 3, cell.top() + (cell.height() - size) / 2, size, size);
}

void drawCheckBox(QPainter *painter, const QRect &box, bool checked, const QPalette &palette)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(palette.color(QPalette::Mid), 1));
    painter->setBrush(checked ? palette.color(QPalette::Highlight) : palette.color(QPalette::Base));
    painter->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    if (checked) {
        painter->setPen(
            QPen(palette.color(QPalette::HighlightedText), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF o = QRectF(box).topLeft();
        // The tick is laid out on a 13-unit grid scaled to the box's width, so a shrunken box
        // keeps its shape.
        const double s = box.width() / 13.0;
        painter->drawPolyline(
            QPolygonF({o + QPointF(3 * s, 6.5 * s), o + QPointF(5.5 * s, 9 * s), o + QPointF(10 * s, 4 * s)}));
    }
    painter->restore();
}

void drawEmptyCover(QPainter *painter, const QRect &rect, const QPalette &palette, bool person)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QColor fill = palette.color(QPalette::Window);
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    painter->drawRect(rect);
    const QColor mark = fill.darker(118);
    // Half the shorter side; below 8 (a rectangle under 16 pixels either way) only the plain fill
    // is drawn.
    const double edge = std::min(rect.width(), rect.height()) * 0.5;
    if (edge >= 8) {
        const QPointF c = QRectF(rect).center();
        painter->setBrush(mark);
        if (person) {
            painter->drawEllipse(QPointF(c.x(), c.y() - edge * 0.22), edge * 0.2, edge * 0.2);
            // Qt measures angles in sixteenths of a degree counter-clockwise from three o'clock,
            // so 0 to 180 * 16 is the upper half of the ellipse: the shoulders under the head.
            painter->drawChord(QRectF(c.x() - edge * 0.38, c.y() + edge * 0.05, edge * 0.76, edge * 0.7), 0, 180 * 16);
        } else {
            // The outline is at least 1.5 pixels wide and grows with the cover; the line across
            // the frame's middle finishes the film-frame shape.
            painter->setPen(QPen(mark, std::max(1.5, edge / 16)));
            painter->setBrush(Qt::NoBrush);
            const QRectF frame(c.x() - edge * 0.3, c.y() - edge * 0.4, edge * 0.6, edge * 0.8);
            painter->drawRoundedRect(frame, 2, 2);
            painter->drawLine(QPointF(frame.left(), c.y()), QPointF(frame.right(), c.y()));
        }
    }
    painter->restore();
}

// Only List and Thumbnails are tested; any other value gets the card picture, a cover with two
// text lines per row.
QIcon layoutIcon(int viewType)
{
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(70, 90, 120));
    if (viewType == ViewType::List) {
        for (int i = 0; i < 4; ++i) {
            painter.drawRect(2, 3 + i * 4, 3, 2);
            painter.drawRect(7, 3 + i * 4, 11, 2);
        }
    } else if (viewType == ViewType::Thumbnails) {
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < 3; ++column)
                painter.drawRect(2 + column * 6, 2 + row * 9, 4, 7);
        }
    } else {
        for (int row = 0; row < 2; ++row) {
            painter.drawRect(2, 2 + row * 9, 5, 7);
            painter.drawRect(9, 3 + row * 9, 9, 1);
            painter.drawRect(9, 6 + row * 9, 7, 1);
        }
    }
    // The painter is ended before the pixmap is wrapped so the drawing is complete.
    painter.end();
    return QIcon(pixmap);
}

// Unlike drawAlert this mark is centred on the cell's height, one pixel below the middle, rather
// than set against its bottom.
void drawLeadRole(QPainter *painter, const QRect &cell)
{
    // A small gold star in a ring.
    const QRect r(cell.left() + 4, cell.center().y() - IconSize / 2 + 1, IconSize, IconSize);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(QColor(184, 134, 11), 1.2));
    painter->setBrush(QColor(255, 248, 220));
    painter->drawEllipse(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(241, 179, 0));
    painter->drawPath(starPath(QRectF(r).adjusted(3, 3, -3, -3)));
    painter->restore();
}

QPixmap reviewPixmap(bool from60)
{
    // A round fruit: red and whole from 60 on, green and split below.
    QPixmap pixmap(IconSize, IconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The argument picks the fruit's colour, and below 60 the white split lines drawn after the
    // stalk.
    painter.setBrush(from60 ? QColor(220, 50, 32) : QColor(110, 170, 60));
    painter.drawEllipse(QRectF(1.5, 3, 13, 12));
    painter.setBrush(QColor(46, 125, 50));
    painter.drawEllipse(QRectF(5.5, 1, 5, 3.5));
    if (!from60) {
        painter.setPen(QPen(QColor(255, 255, 255, 200), 1.4));
        painter.drawLine(QPointF(8, 5), QPointF(6.5, 9));
        painter.drawLine(QPointF(6.5, 9), QPointF(9.5, 12));
    }
    return pixmap;
}

QPixmap starsPixmap(int rating)
{
    // With a rectangle 18 pixels high, drawStars sets the strip's top at 17 - 1 - 14 = 2, leaving
    // two clear pixels above and below; the 74-pixel width cuts off the gap after the last star.
    QPixmap pixmap(starsWidth(), StarSize + 4);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    drawStars(&painter, pixmap.rect(), rating);
    return pixmap;
}

} // namespace ViewIcons
