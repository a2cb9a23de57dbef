/*
 * Walks "start marker … end marker" spans forward through a text, hands each span to a visitor and
 * continues from the position the visitor returns.
 */
#include "online/MarkerWalker.h"

#include <algorithm>

qsizetype WalkMarkerSpans(const QString &text, const QString &startMarker, const QString &endMarker,
                          const SpanVisitor &visit, const MarkerWalkRange &range)
{
    // A negative start position counts as 0.
    qsizetype position = std::max<qsizetype>(range.from, 0);
    if (startMarker.isEmpty())
        return position;
    for (int count = 0; count < range.maxSpans; ++count) {
        const qsizetype start = text.indexOf(startMarker, position);
        // Only a span's start must lie before range.to; its end may lie past it.
        if (start < 0 || (range.to >= 0 && start >= range.to))
            return position;
        const qsizetype inner = start + startMarker.size();
        const qsizetype end = endMarker.isEmpty() ? -1 : text.indexOf(endMarker, inner);
        if (end < 0) {
            if (!range.visitUnclosed)
                return position;
            // The visitor's answer is ignored here, because an unclosed span always ends the walk
            // at the end of the text.
            visit(MarkerSpan{text, position, start, inner, text.size(), text.size(), false});
            return text.size();
        }
        const MarkerSpan span{text, position, start, inner, end, end + endMarker.size(), true};
        const qsizetype next = visit(span);
        if (next == StopWalk)
            return span.after;
        // Every span starts after the one before: the walk cannot stand still or go back.
        position = std::max(next, start + 1);
    }
    // Reached only after maxSpans spans; the value is where the next search would have begun.
    return position;
}
