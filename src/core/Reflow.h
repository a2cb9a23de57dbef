#pragma once

#include <QList>

// The rule of a form that reflows its fields into as many columns as its width holds.

// One field of such a form: the width of its caption and of its field. An item without a caption
// (width 0) spans the caption column too, and its field width is its whole width.
struct ReflowItem
{
    int caption = 0;
    int field = 0;
};

// The width the items need in columns columns, filled row by row: per column the widest caption,
// the gap after it and the widest field (or the widest item without a caption, when wider), and
// spacing between the columns. Columns beyond the number of items take no room.
int ReflowWidth(const QList<ReflowItem> &items, int columns, int captionGap, int spacing);

// The most columns, from 1 to maxColumns, whose width fits into available; 1 when none does, so a
// form too narrow for even one column scrolls rather than overlaps.
int ReflowColumns(const QList<ReflowItem> &items, int available, int captionGap, int spacing, int maxColumns);
