#pragma once

#include "views/CalculatedFields.h"

class QLabel;
class QWidget;

// What an empty grid says in its middle, over the grid: a title and a line on how to fill it.
// A new label over `area`, hidden and transparent to the mouse.
QLabel *NewEmptyGuidanceLabel(QWidget *area, const QString &objectName);
// Shows the text over the middle of the label's area, clear of its edges.
void ShowEmptyGuidance(QLabel *label, const EmptyViewText &text);
// Fits the label to its area again, after the area was resized.
void PlaceEmptyGuidance(QLabel *label);
