#include "core/Reflow.h"

#include <algorithm>

int ReflowWidth(const QList<ReflowItem> &items, int columns, int captionGap, int spacing)
{
    const int used = std::min<int>(std::max(columns, 1), std::max<int>(int(items.size()), 1));
    int total = spacing * (used - 1);
    for (int column = 0; column < used; ++column) {
        int caption = 0;
        int field = 0;
        int spanning = 0;
        for (qsizetype i = column; i < items.size(); i += used) {
            const ReflowItem &item = items.at(i);
            if (item.caption > 0) {
                caption = std::max(caption, item.caption);
                field = std::max(field, item.field);
            } else {
                spanning = std::max(spanning, item.field);
            }
        }
        const int captioned = caption > 0 ? caption + captionGap + field : field;
        total += std::max(captioned, spanning);
    }
    return total;
}

int ReflowColumns(const QList<ReflowItem> &items, int available, int captionGap, int spacing, int maxColumns)
{
    for (int columns = std::max(maxColumns, 1); columns > 1; --columns) {
        if (ReflowWidth(items, columns, captionGap, spacing) <= available)
            return columns;
    }
    return 1;
}
