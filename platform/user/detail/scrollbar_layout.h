#pragma once
// The parts of a standard scroll bar from its rectangle, range and position. Pure arithmetic
// shared by painting, hit testing and thumb tracking.

#include "platform/user/user.h"

namespace platform::user {

enum class ScrollPart { None, LineUp, PageUp, Thumb, PageDown, LineDown };

struct ScrollBarLayout {
    bool vertical = true;
    RECT bar{};     // with its outline
    RECT lineUp{};  // the arrow buttons with their outlines
    RECT lineDown{};
    RECT pageUp{};  // the shaft on either side of the thumb, inside the outline
    RECT pageDown{};
    RECT thumb{};        // empty when the bar has no thumb
    int trackStart = 0;  // the thumb's leading edge runs from trackStart...
    int trackEnd = 0;    // ...to trackEnd - thumb length, along the bar's axis
    int thumbLength = 0;
};

// thumbAt, when not negative, places the thumb's leading edge there (a drag in progress)
// instead of at the position.
ScrollBarLayout computeScrollBarLayout(const RECT& bar, bool vertical, int minPos, int maxPos,
                                       int pos, int thumbAt = -1);

ScrollPart scrollPartAt(const ScrollBarLayout& layout, POINT pt);

// The position whose thumb has its leading edge at `edge` (clamped to the track), rounded to
// the nearest position.
int scrollPosForThumbEdge(const ScrollBarLayout& layout, int minPos, int maxPos, int edge);

}  // namespace platform::user
