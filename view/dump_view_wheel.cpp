// The mouse wheel: it scrolls the view as the scroll bar does, so the caret and the selection
// stay where they are.

#include "view/dump_view.h"

// std
#include <algorithm>

namespace {

constexpr long kWheelLines = 3;  // per notch; with Shift, a page

}  // namespace

BOOL CDumpView::OnMouseWheel(UINT nFlags, short zDelta, CPoint) {
    long lLinesPerNotch = (nFlags & MK_SHIFT) ? std::max(m_lines, 1) : kWheelLines;
    // A wheel that reports part of a notch still moves at least a line.
    long lLines = long(zDelta) * lLinesPerNotch / WHEEL_DELTA;
    if (lLines == 0 && zDelta != 0)
        lLines = zDelta > 0 ? 1 : -1;
    // Away from the user moves towards the start of the file.
    ScrollToOffset(m_topOffset - lLines * kDumpLineBytes, TRUE);
    return TRUE;
}
