#pragma once

#include <QPainterPath>
#include <QPointF>

// A five-pointed star around centre, its points at the outer radius, used by every star we draw.
QPainterPath starPath(QPointF centre, double outer, double inner);
