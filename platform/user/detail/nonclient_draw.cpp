/*
 * Builds outlines, button boxes and arrow glyphs out of calls to fillSolid, which alone creates a
 * brush. Rectangles exclude their right and bottom edges, so the last pixel is at right - 1 or
 * bottom - 1. No state is kept between calls, and where fills overlap the later one wins.
 */
#include "platform/user/detail/nonclient_draw.h"

namespace platform::user {

void fillSolid(HDC dc, const RECT& rc, COLORREF color) {
    // An empty or inverted rectangle draws nothing, so callers can pass edge strips of tiny boxes
    // unchecked.
    if (rc.right <= rc.left || rc.bottom <= rc.top)
        return;
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
}

void frameSolid(HDC dc, const RECT& rc, COLORREF color) {
    if (rc.right <= rc.left || rc.bottom <= rc.top)
        return;
    fillSolid(dc, RECT{rc.left, rc.top, rc.right, rc.top + 1}, color);
    fillSolid(dc, RECT{rc.left, rc.bottom - 1, rc.right, rc.bottom}, color);
    fillSolid(dc, RECT{rc.left, rc.top, rc.left + 1, rc.bottom}, color);
    fillSolid(dc, RECT{rc.right - 1, rc.top, rc.right, rc.bottom}, color);
}

void drawButtonBox(HDC dc, const RECT& rc, bool pressed) {
    fillSolid(dc, rc, GetSysColor(COLOR_BTNFACE));
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    if (pressed) {
        fillSolid(dc, RECT{rc.left, rc.top, rc.right, rc.top + 1}, shadow);
        fillSolid(dc, RECT{rc.left, rc.top, rc.left + 1, rc.bottom}, shadow);
        return;
    }
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    // The highlight stops one pixel short and the shadow starts one pixel in, so the top-right and
    // bottom-left corner pixels keep the face colour.
    fillSolid(dc, RECT{rc.left, rc.top, rc.right - 1, rc.top + 1}, light);
    fillSolid(dc, RECT{rc.left, rc.top, rc.left + 1, rc.bottom - 1}, light);
    fillSolid(dc, RECT{rc.left + 1, rc.bottom - 2, rc.right, rc.bottom}, shadow);
    fillSolid(dc, RECT{rc.right - 2, rc.top + 1, rc.right, rc.bottom}, shadow);
}

void drawArrowGlyph(HDC dc, const RECT& rc, Arrow dir, int depth, COLORREF color) {
    // The middle pixel; an even span takes the lower one, so 0 to 18 gives 8.
    const int cx = (rc.left + rc.right - 1) / 2;
    const int cy = (rc.top + rc.bottom - 1) / 2;
    // Row i (0 at the tip) is 2i+1 pixels long.
    for (int i = 0; i < depth; ++i) {
        const int half = i;
        switch (dir) {
            case Arrow::Up: {
                // With cy 8 and depth 3 the rows are 7, 8 and 9, tip first; Down mirrors this from
                // 9 up to 7.
                const int y = cy - depth / 2 + i;
                fillSolid(dc, RECT{cx - half, y, cx + half + 1, y + 1}, color);
                break;
            }
            case Arrow::Down: {
                const int y = cy + depth / 2 - i;
                fillSolid(dc, RECT{cx - half, y, cx + half + 1, y + 1}, color);
                break;
            }
            case Arrow::Left: {
                const int x = cx - depth / 2 + i;
                fillSolid(dc, RECT{x, cy - half, x + 1, cy + half + 1}, color);
                break;
            }
            case Arrow::Right: {
                const int x = cx + depth / 2 - i;
                fillSolid(dc, RECT{x, cy - half, x + 1, cy + half + 1}, color);
                break;
            }
        }
    }
}

void drawRestoreGlyph(HDC dc, const RECT& rc, COLORREF color) {
    RECT upper = rc;
    upper.bottom = (rc.top + rc.bottom) / 2;
    RECT lower = rc;
    lower.top = upper.bottom;
    // Moved only after lower took its top from upper, so just the up arrow shifts. For rows 0 to
    // 18 the arrows cover 4 to 6 and 12 to 14.
    OffsetRect(&upper, 0, 1);
    drawArrowGlyph(dc, upper, Arrow::Up, 3, color);
    drawArrowGlyph(dc, lower, Arrow::Down, 3, color);
}

}  // namespace platform::user
