// The standard frame's painting: sizing and dialog borders, the caption with its boxes and
// title, and the standard scroll bars.

#include "platform/user/detail/nonclient.h"

// platform
#include "platform/user/detail/nonclient_draw.h"
#include "platform/user/detail/nonclient_menu.h"
#include "platform/user/detail/nonclient_metrics.h"
#include "platform/user/detail/nonclient_paint.h"
#include "platform/user/detail/nonclient_state.h"

// std
#include <algorithm>
#include <cstring>

namespace platform::user {

namespace {

using namespace metrics;

// A window DC that paints only outside the window's own client area, whatever that is.
class FrameDc {
public:
    // GetWindowDC can return null, so callers test dc() and return before drawing. Window DC
    // coordinates start at the window's top left corner, the same origin clientInWindow uses, so
    // the client rectangle is excluded without translation.
    explicit FrameDc(HWND hwnd) : m_hwnd(hwnd), m_dc(GetWindowDC(hwnd)) {
        if (!m_dc)
            return;
        const RECT client = clientInWindow(hwnd);
        if (client.right > client.left && client.bottom > client.top)
            ExcludeClipRect(m_dc, client.left, client.top, client.right, client.bottom);
    }
    ~FrameDc() {
        if (m_dc)
            ReleaseDC(m_hwnd, m_dc);
    }
    // A copy would hold the same DC, and both destructors would release it.
    FrameDc(const FrameDc&) = delete;
    FrameDc& operator=(const FrameDc&) = delete;
    HDC dc() const { return m_dc; }

private:
    HWND m_hwnd;
    HDC m_dc;
};

// Inverted rectangles count as empty too, so a layout part squeezed below zero size is skipped
// like a missing one.
bool isEmpty(const RECT& rc) {
    return rc.right <= rc.left || rc.bottom <= rc.top;
}

// Works on its own copy, so the caller's rectangle stays as it was. A positive d shrinks each side
// by d.
RECT inset(RECT rc, int d) {
    InflateRect(&rc, -d, -d);
    return rc;
}

// A plain border is one outlined rectangle and ignores activation. Sizing and dialog frames get
// coloured bands between two outlines, and a frame of another kind draws nothing here.
void drawBorders(HDC dc, const NcLayout& l, bool active) {
    const COLORREF outline = GetSysColor(COLOR_WINDOWFRAME);
    const RECT all{0, 0, l.width, l.height};
    if (l.frame == FrameKind::Border) {
        frameSolid(dc, all, outline);
        return;
    }
    if (l.frame != FrameKind::Sizing && l.frame != FrameKind::Dialog)
        return;
    const int e = l.edge;
    const int w = l.width;
    const int h = l.height;
    const COLORREF band = l.frame == FrameKind::Sizing
                              ? GetSysColor(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER)
                              : GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    // The bands fill what lies between the outlines. With an edge of 4, row 0 is the outer
    // outline, rows 1 and 2 are the band and row 3 is the inner outline. The side bands start at
    // row e - 1, where the top band ends, so no pixel is filled twice.
    fillSolid(dc, RECT{1, 1, w - 1, e - 1}, band);
    fillSolid(dc, RECT{1, h - e + 1, w - 1, h - 1}, band);
    fillSolid(dc, RECT{1, e - 1, e - 1, h - e + 1}, band);
    fillSolid(dc, RECT{w - e + 1, e - 1, w - 1, h - e + 1}, band);
    frameSolid(dc, all, outline);
    // Insetting by e - 1 puts this outline on the innermost pixel of the edge, inside the frame's
    // own thickness.
    frameSolid(dc, inset(all, e - 1), outline);
    if (l.frame != FrameKind::Sizing)
        return;
    // Notches across the border mark where a drag starts sizing two edges at once.
    const int nx[2] = {kCornerZone - 1, w - kCornerZone};
    // The two positions mirror each other: kCornerZone - 1 pixels lie outside the notch at either
    // end.
    const int ny[2] = {kCornerZone - 1, h - kCornerZone};
    for (int x : nx) {
        fillSolid(dc, RECT{x, 1, x + 1, e - 1}, outline);
        fillSolid(dc, RECT{x, h - e + 1, x + 1, h - 1}, outline);
    }
    for (int y : ny) {
        fillSolid(dc, RECT{1, y, e - 1, y + 1}, outline);
        fillSolid(dc, RECT{w - e + 1, y, w - 1, y + 1}, outline);
    }
}

void drawSysMenuBox(HDC dc, const RECT& box) {
    fillSolid(dc, box, GetSysColor(COLOR_BTNFACE));
    // The bar glyph: a light bar in an outline with a shadow below and to the right.
    const int barW = std::min(13, box.right - box.left - 4);
    const int barH = 4;
    // The extra 1 reserves a column for the shadow. A box 18 wide gives a 13 wide bar at offset 2,
    // its shadow in column 15, and 2 free columns on the right.
    const int x = box.left + (box.right - box.left - barW - 1) / 2;
    const int y = box.top + (box.bottom - box.top - barH - 1) / 2;
    // A box under 7 pixels wide has no room for a bar with an inside, so it keeps only its face.
    if (barW <= 2)
        return;
    const RECT bar{x, y, x + barW, y + barH};
    // The shadow goes first, one pixel down and right. The bar then covers all of it but the last
    // column and the last row.
    fillSolid(dc, RECT{x + 1, y + 1, x + barW + 1, y + barH + 1}, GetSysColor(COLOR_BTNSHADOW));
    fillSolid(dc, bar, GetSysColor(COLOR_BTNHIGHLIGHT));
    frameSolid(dc, bar, GetSysColor(COLOR_WINDOWFRAME));
}

// The zoomed flag matters only for the maximize box, which then shows the restore glyph. The
// minimize box is a down arrow either way.
void drawCaptionBox(HDC dc, const RECT& box, bool pressed, int kind, bool zoomed) {
    drawButtonBox(dc, box, pressed);
    RECT glyph = box;
    if (pressed)
        OffsetRect(&glyph, 1, 1);
    const COLORREF ink = GetSysColor(COLOR_BTNTEXT);
    if (kind == HTMINBUTTON) {
        drawArrowGlyph(dc, glyph, Arrow::Down, 4, ink);
    } else if (!zoomed) {
        drawArrowGlyph(dc, glyph, Arrow::Up, 4, ink);
    } else {
        drawRestoreGlyph(dc, glyph, ink);
    }
}

void drawTitle(HDC dc, HWND hwnd, const RECT& title, bool active) {
    if (isEmpty(title))
        return;
    // The buffer holds at most 255 characters and the terminator; a longer title is cut there.
    char text[256] = {};
    GetWindowText(hwnd, text, int(sizeof text));
    const int n = int(strnlen(text, sizeof text));
    if (n == 0)
        return;
    // The old font goes back at the end, because the caller goes on using this DC for the other
    // frame parts.
    const HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    SIZE extent{0, 0};
    GetTextExtentPoint(dc, text, n, &extent);
    // In a bar 200 wide, text 120 wide starts 40 in. Text 250 wide starts 2 in.
    const int width = title.right - title.left;
    // A title too long to centre starts at the left and is clipped on the right.
    const int x = extent.cx <= width ? title.left + (width - extent.cx) / 2 : title.left + 2;
    // Text taller than the bar gets a y above its top; ETO_CLIPPED trims the overhang at both
    // ends.
    const int y = title.top + (title.bottom - title.top - extent.cy) / 2;
    ExtTextOut(dc, x, y, ETO_CLIPPED, &title, text, UINT(n), nullptr);
    SelectObject(dc, oldFont);
}

// The fill comes first and the title last, since the text is drawn transparently over the caption
// colour. A box with an empty rectangle loses its separator as well.
void drawCaption(HDC dc, HWND hwnd, const NcLayout& l, bool active, int pressedBox) {
    if (!l.caption)
        return;
    const COLORREF outline = GetSysColor(COLOR_WINDOWFRAME);
    const RECT& bar = l.captionBar;
    fillSolid(dc, RECT{bar.left, l.captionLineY, bar.right, l.captionLineY + 1}, outline);
    fillSolid(dc, l.title, GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    // One column, as tall as the bar. Right edges are exclusive, so sysBox.right is the first
    // column after that box, while left - 1 is the last column before the others.
    auto separator = [&](int x) { fillSolid(dc, RECT{x, bar.top, x + 1, bar.bottom}, outline); };
    if (!isEmpty(l.sysBox)) {
        drawSysMenuBox(dc, l.sysBox);
        separator(l.sysBox.right);
    }
    const bool zoomed = IsZoomed(hwnd) != FALSE;
    if (!isEmpty(l.maxBox)) {
        separator(l.maxBox.left - 1);
        drawCaptionBox(dc, l.maxBox, pressedBox == HTMAXBUTTON, HTMAXBUTTON, zoomed);
    }
    if (!isEmpty(l.minBox)) {
        separator(l.minBox.left - 1);
        drawCaptionBox(dc, l.minBox, pressedBox == HTMINBUTTON, HTMINBUTTON, zoomed);
    }
    drawTitle(dc, hwnd, l.title, active);
}

void drawArrowButton(HDC dc, const RECT& rc, Arrow dir, bool pressed) {
    if (isEmpty(rc))
        return;
    frameSolid(dc, rc, GetSysColor(COLOR_WINDOWFRAME));
    const RECT face = inset(rc, 1);
    // A button of 2 pixels or less in either direction is all outline.
    if (isEmpty(face))
        return;
    drawButtonBox(dc, face, pressed);
    RECT glyph = face;
    if (pressed)
        OffsetRect(&glyph, 1, 1);
    // The glyph grows with the shorter side: 16 gives size 4, 10 gives 2, and 3 is raised from 0
    // to 1.
    const int side = std::min(face.right - face.left, face.bottom - face.top);
    drawArrowGlyph(dc, glyph, dir, std::clamp(side / 4, 1, 4), GetSysColor(COLOR_BTNTEXT));
}

// Layout comes from the stored range and position plus thumbAt, and painting runs from back to
// front: track, held page area, arrows, thumb.
void drawScrollBar(HDC dc, const RECT& barRect, bool vertical, const ScrollBarState& s) {
    if (isEmpty(barRect))
        return;
    const ScrollBarLayout sl =
        computeScrollBarLayout(barRect, vertical, s.minPos, s.maxPos, s.pos, s.thumbAt);
    const COLORREF outline = GetSysColor(COLOR_WINDOWFRAME);
    frameSolid(dc, barRect, outline);
    RECT shaft = inset(barRect, 1);
    if (vertical) {
        // Only the ends along the bar change, so the track fills exactly the space between the two
        // arrow buttons.
        shaft.top = sl.lineUp.bottom;
        shaft.bottom = sl.lineDown.top;
    } else {
        shaft.left = sl.lineUp.right;
        shaft.right = sl.lineDown.left;
    }
    const COLORREF track = GetSysColor(COLOR_SCROLLBAR);
    fillSolid(dc, shaft, track);
    // A page area being held shows inverted, as the pressed part of the shaft.
    if (s.pressed == ScrollPart::PageUp)
        fillSolid(dc, sl.pageUp, track ^ 0xFFFFFF);
    // The XOR flips all 24 colour bits: a track of 0xC0C0C0 shows as 0x3F3F3F.
    if (s.pressed == ScrollPart::PageDown)
        fillSolid(dc, sl.pageDown, track ^ 0xFFFFFF);
    drawArrowButton(dc, sl.lineUp, vertical ? Arrow::Up : Arrow::Left,
                    s.pressed == ScrollPart::LineUp);
    drawArrowButton(dc, sl.lineDown, vertical ? Arrow::Down : Arrow::Right,
                    s.pressed == ScrollPart::LineDown);
    // A layout without room for a thumb reports length 0 and leaves the bare track.
    if (sl.thumbLength > 0) {
        frameSolid(dc, sl.thumb, outline);
        drawButtonBox(dc, inset(sl.thumb, 1), false);
    }
}

}  // namespace

// bar must be SB_HORZ or SB_VERT, as it also indexes the stored bar states.
void paintScrollBar(HWND hwnd, int bar) {
    if (!scrollBarShown(hwnd, bar) || IsIconic(hwnd))
        return;
    const NcLayout l = layoutOfWindow(hwnd);
    FrameDc frame(hwnd);
    if (!frame.dc())
        return;
    const ScrollBarState& s = ncState(hwnd).bars[bar];
    drawScrollBar(frame.dc(), bar == SB_VERT ? l.vScroll : l.hScroll, bar == SB_VERT, s);
}

// Redraws the caption alone, leaving borders, menu and scroll bars untouched.
void paintCaption(HWND hwnd) {
    if (IsIconic(hwnd))
        return;
    const NcLayout l = layoutOfWindow(hwnd);
    if (!l.caption)
        return;
    FrameDc frame(hwnd);
    if (!frame.dc())
        return;
    drawCaption(frame.dc(), hwnd, l, captionActive(hwnd), ncState(hwnd).pressedBox);
}

void defNcPaint(HWND hwnd) {
    if (!IsWindow(hwnd) || IsIconic(hwnd))
        return;
    const NcLayout l = layoutOfWindow(hwnd);
    FrameDc frame(hwnd);
    HDC dc = frame.dc();
    if (!dc)
        return;
    // Read once, so that borders and caption agree on the activation colour.
    const bool active = captionActive(hwnd);
    const NcState& state = ncState(hwnd);
    drawBorders(dc, l, active);
    drawCaption(dc, hwnd, l, active, state.pressedBox);
    if (!isEmpty(l.menu))
        paintMenuBar(hwnd, dc, l.menu);
    if (!isEmpty(l.vScroll))
        drawScrollBar(dc, l.vScroll, true, state.bars[SB_VERT]);
    if (!isEmpty(l.hScroll))
        drawScrollBar(dc, l.hScroll, false, state.bars[SB_HORZ]);
    if (!isEmpty(l.sizeBox))
        fillSolid(dc, l.sizeBox, GetSysColor(COLOR_BTNFACE));
}

}  // namespace platform::user
