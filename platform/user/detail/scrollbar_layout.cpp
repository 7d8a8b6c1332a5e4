/*
 * Does a scroll bar's geometry both ways: from range and position to rectangles, and from a point
 * or a dragged thumb edge back to a part or a position. Both ways rest on the travel, the number
 * of pixels the thumb's leading edge can move. A thumbLength of zero marks a bar without a thumb,
 * and the other functions check it before using the thumb.
 */
#include "platform/user/detail/scrollbar_layout.h"

// platform
#include "platform/user/detail/nonclient_metrics.h"

// std
#include <algorithm>
#include <cstdint>

namespace platform::user {

namespace {

// Works along one axis: a is the axis the bar runs along, b across it.
RECT make(bool vertical, int a0, int a1, int b0, int b1) {
    return vertical ? RECT{b0, a0, b1, a1} : RECT{a0, b0, a1, b1};
}

}  // namespace

ScrollBarLayout computeScrollBarLayout(const RECT& bar, bool vertical, int minPos, int maxPos,
                                       int pos, int thumbAt) {
    ScrollBarLayout l;
    l.vertical = vertical;
    l.bar = bar;
    const int a0 = vertical ? bar.top : bar.left;
    const int a1 = std::max(a0, vertical ? bar.bottom : bar.right);
    const int b0 = vertical ? bar.left : bar.top;
    const int b1 = vertical ? bar.right : bar.bottom;

    // Arrows share the bar's outline and overlap the shaft by their separating line; a bar too
    // short for two whole arrows splits its length between them.
    int arrow = vertical ? metrics::kCyVScroll : metrics::kCxHScroll;
    // A bar 20 pixels long gets two arrows of 10.
    if (a1 - a0 < 2 * arrow)
        arrow = (a1 - a0) / 2;
    l.lineUp = make(vertical, a0, a0 + arrow, b0, b1);
    l.lineDown = make(vertical, a1 - arrow, a1, b0, b1);

    // For a bar from 0 to 100 the arrows take 17 each, so the track runs from 16 to 84 and a
    // 17-pixel thumb has a travel of 51.
    l.trackStart = a0 + arrow - 1;
    l.trackEnd = a1 - arrow + 1;
    l.thumbLength = vertical ? metrics::kCyVThumb : metrics::kCxHThumb;
    const int shaft0 = a0 + arrow;
    const int shaft1 = std::max(shaft0, a1 - arrow);
    const int travel = l.trackEnd - l.trackStart - l.thumbLength;
    // An empty range or a track shorter than the thumb leaves only the arrows. With full arrows
    // the bar needs at least 49 pixels to show a thumb.
    if (maxPos <= minPos || arrow < 2 || travel < 0) {
        l.thumbLength = 0;
        return l;
    }
    int edge;
    if (thumbAt >= 0) {
        edge = std::clamp(thumbAt, l.trackStart, l.trackStart + travel);
    } else {
        const int64_t clamped = std::clamp(pos, minPos, maxPos);
        const int64_t span = int64_t(maxPos) - minPos;
        // Adding half the span rounds to the nearest pixel. Position 50 of 0 to 100 with a travel
        // of 51 gives 2600 / 100 = 26, so the edge is at 42. The 64-bit product keeps wide ranges
        // from overflowing.
        edge = l.trackStart + int(((clamped - minPos) * travel + span / 2) / span);
    }
    l.thumb = make(vertical, edge, edge + l.thumbLength, b0, b1);
    // At the start of the track the thumb covers the arrow's separating line, one pixel before
    // shaft0, and the maximum then makes this part empty.
    l.pageUp = make(vertical, shaft0, std::max(shaft0, edge), b0 + 1, b1 - 1);
    l.pageDown = make(vertical, std::min(shaft1, edge + l.thumbLength), shaft1, b0 + 1, b1 - 1);
    return l;
}

ScrollPart scrollPartAt(const ScrollBarLayout& l, POINT pt) {
    if (!rectContains(l.bar, pt))
        return ScrollPart::None;
    // Arrows come before the thumb, so the line they share belongs to the arrow.
    if (rectContains(l.lineUp, pt))
        return ScrollPart::LineUp;
    if (rectContains(l.lineDown, pt))
        return ScrollPart::LineDown;
    if (l.thumbLength == 0)
        return ScrollPart::None;
    const int a = l.vertical ? pt.y : pt.x;
    const int edge = l.vertical ? l.thumb.top : l.thumb.left;
    if (a < edge)
        return ScrollPart::PageUp;
    if (a >= edge + l.thumbLength)
        return ScrollPart::PageDown;
    return ScrollPart::Thumb;
}

int scrollPosForThumbEdge(const ScrollBarLayout& l, int minPos, int maxPos, int edge) {
    const int travel = l.trackEnd - l.trackStart - l.thumbLength;
    // A thumb that fits its track exactly has no travel; returning here also avoids dividing by
    // zero.
    if (l.thumbLength == 0 || travel <= 0 || maxPos <= minPos)
        return minPos;
    const int64_t offset = std::clamp(edge, l.trackStart, l.trackStart + travel) - l.trackStart;
    const int64_t span = int64_t(maxPos) - minPos;
    // Where the range has more positions than the travel has pixels, the way back is not exact:
    // edge 42 in the example of 51 pixels gives 51, not 50.
    return int(minPos + (offset * span + travel / 2) / travel);
}

}  // namespace platform::user
