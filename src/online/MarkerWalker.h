#pragma once

#include <QString>

#include <functional>

// The one walk every list reader of the scrapers makes: "start marker ... end marker" spans, one
// after the other, through a page. The walk always moves forward and ends when a marker is missing,
// when the end of the text (or of its range) is reached, or after a most number of spans, so a
// broken page or broken definitions can never keep a reader turning.

// One span of a walk. Positions index the walked text.
struct MarkerSpan
{
    const QString &text;
    // Where the search for this span began: the walk's start, or where the previous span let it go on.
    qsizetype from = 0;
    // The start marker.
    qsizetype start = 0;
    // Just after the start marker.
    qsizetype inner = 0;
    // The end marker; the end of the text for an unclosed span.
    qsizetype end = 0;
    // Just after the end marker.
    qsizetype after = 0;
    // False for a start marker without an end marker after it (see MarkerWalkRange::visitUnclosed).
    bool closed = true;

    // The text between the two markers.
    QString inside() const { return text.mid(inner, end - inner); }
    // The start marker and the text up to the end marker.
    QString withStartMarker() const { return text.mid(start, end - start); }
    // The text from this span's search start to its end marker: what lies before and in the span.
    QString sinceFrom() const { return text.mid(from, end - from); }
};

// A visitor's answer: where the walk goes on (usually span.after), or StopWalk. A position at or
// before the span's start counts as just after it, so the walk always moves forward.
constexpr qsizetype StopWalk = -1;
using SpanVisitor = std::function<qsizetype(const MarkerSpan &)>;

// Enough for any list a page holds; a walk that reaches it has gone wrong.
constexpr int MaxWalkSpans = 5000;

struct MarkerWalkRange
{
    // Where the first search begins.
    qsizetype from = 0;
    // Spans must start before this position; -1 for the end of the text.
    qsizetype to = -1;
    int maxSpans = MaxWalkSpans;
    // A start marker with no end marker after it is still visited, as the last span (closed false,
    // running to the end of the text); otherwise the walk ends without it.
    bool visitUnclosed = false;
};

// Walks the spans of text that begin with startMarker and end at the first endMarker after it,
// calling visit for each in order. An empty marker is never found. Returns the position where the
// next search would have begun (after a span a visitor stopped at: that span's end).
qsizetype WalkMarkerSpans(const QString &text, const QString &startMarker, const QString &endMarker,
                          const SpanVisitor &visit, const MarkerWalkRange &range = {});
