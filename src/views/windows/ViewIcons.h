#pragma once

#include <QColor>
#include <QIcon>
#include <QRect>
#include <QString>

class QPainter;
class QPalette;

// The small pictures of the browse grids, drawn by our own code so they look the same on every
// system: the loan, watched, 3D, 4K and trailer marks, the rating stars, the selection check box,
// the empty cover and the layout buttons.
namespace ViewIcons {

constexpr int IconSize = 16;
constexpr int StarSize = 14;

// The mark of an alert field (LENDALERT, WATCHED_ALERT, THREED_ALERT, FOURK_ALERT, HASTRAILER)
// 4 pixels from the cell's left edge with its bottom 2 pixels above the cell's bottom.
void drawAlert(QPainter *painter, const QRect &cell, const QString &field);
// Five stars for a rating of 0 to 10 (each step half a star), 2 pixels from the left edge with
// their bottom 2 pixels above the cell's bottom.
void drawStars(QPainter *painter, const QRect &cell, int rating);
// The width the stars take.
int starsWidth();

// The selection check box at the left of a list row, and where it sits in a cell.
QRect checkBoxRect(const QRect &cell);
void drawCheckBox(QPainter *painter, const QRect &box, bool checked, const QPalette &palette);

// A cover or a photo that is missing: a quiet grey card with the outline of a film frame, or of a
// head and shoulders for a person.
void drawEmptyCover(QPainter *painter, const QRect &rect, const QPalette &palette, bool person = false);

// The rounded frame of a card or a thumbnail, filling rect: an edge of one pixel in edge, the
// inside in fill (which may be translucent).
void drawCardFrame(QPainter *painter, const QRect &rect, const QColor &edge, const QColor &fill);

// The icons of the three layout buttons (ViewType values).
QIcon layoutIcon(int viewType);

// The info pane's marks: the lead role of a cast member, 4 pixels from the cell's left edge and
// centred on it; the review site's two ratings (below 60 and from 60 on); the stars of a rating
// as a picture of their own.
void drawLeadRole(QPainter *painter, const QRect &cell);
QPixmap reviewPixmap(bool from60);
QPixmap starsPixmap(int rating);

} // namespace ViewIcons
