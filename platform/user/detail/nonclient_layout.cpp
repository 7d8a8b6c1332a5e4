/*
 * Turns a window's styles, size, menu height and shown bars into one rectangle per frame part, and
 * turns a point back into a hit code from those same rectangles. computeNcLayout works from the
 * outside in: frame edge, caption, menu, then scroll bars, and the client area is what remains.
 * hitTestLayout needs a finished layout and depends on its order of tests, because neighbouring
 * parts share outline pixels.
 */
#include "platform/user/detail/nonclient_layout.h"

// platform
#include "platform/user/detail/nonclient_metrics.h"

// std
#include <algorithm>

namespace platform::user {

namespace {

using namespace metrics;

RECT rect(int left, int top, int right, int bottom) {
    return RECT{left, top, right, bottom};
}

FrameKind frameOf(DWORD style, DWORD exStyle) {
    if (style & WS_THICKFRAME)
        return FrameKind::Sizing;
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so the masked comparison holds only for
    // WS_DLGFRAME without WS_BORDER. A plain captioned window goes on to the one-pixel border.
    if ((exStyle & WS_EX_DLGMODALFRAME) || (style & WS_CAPTION) == WS_DLGFRAME)
        return FrameKind::Dialog;
    if (style & WS_BORDER)
        return FrameKind::Border;
    return FrameKind::None;
}

int edgeOf(FrameKind frame) {
    switch (frame) {
        case FrameKind::Sizing:
            return kCxFrame;
        case FrameKind::Dialog:
            return kCxDlgFrame;
        case FrameKind::Border:
            return kCxBorder;
        case FrameKind::None:
            return 0;
    }
    return 0;
}

// Lays the caption's boxes and title into the bar from its two ends.
void layoutCaption(NcLayout& l, DWORD style) {
    RECT bar = l.captionBar;
    int left = bar.left;
    int right = bar.right;
    if (style & WS_SYSMENU) {
        l.sysBox = rect(left, bar.top, left + kCxSize, bar.bottom);
        left += kCxSize + 1;  // the box and its separating line
    }
    if (style & WS_MAXIMIZEBOX) {
        // Boxes are taken from the right end, maximize outermost. With right at 196 the maximize
        // box spans 178 to 196, column 177 is left for the separating line, and the minimize box
        // spans 159 to 177.
        l.maxBox = rect(right - kCxSize, bar.top, right, bar.bottom);
        right -= kCxSize + 1;
    }
    if (style & WS_MINIMIZEBOX) {
        l.minBox = rect(right - kCxSize, bar.top, right, bar.bottom);
        right -= kCxSize + 1;
    }
    // In a bar too narrow for its boxes the title becomes empty rather than inverted.
    l.title = rect(left, bar.top, std::max(left, right), bar.bottom);
}

}  // namespace

NcLayout computeNcLayout(const NcInput& in) {
    NcLayout l;
    l.width = std::max(0, in.width);
    l.height = std::max(0, in.height);
    if (in.iconic) {
        // An icon is all client: the icon and its title are painted there.
        l.client = rect(0, 0, l.width, l.height);
        return l;
    }
    l.frame = frameOf(in.style, in.exStyle);
    l.edge = edgeOf(l.frame);
    // A zoomed window keeps the thickness of its sizing frame, but its edge answers HTBORDER
    // instead of sizing codes.
    l.sizable = l.frame == FrameKind::Sizing && !in.zoomed;
    const int e = l.edge;
    int top = e;
    int left = e;
    int right = l.width - e;
    int bottom = l.height - e;

    l.caption = (in.style & WS_CAPTION) == WS_CAPTION;
    if (l.caption) {
        // The caption's top outline is the frame's innermost row, shared.
        const int captionTop = std::max(0, e - kCyBorder);
        // With a 4-pixel edge captionTop is 3, the bar covers rows 4 to 21, the line under it is
        // row 22, and the menu or client area starts at row 23.
        l.captionBar =
            rect(left, captionTop + kCyBorder, right, captionTop + kCyCaption - kCyBorder);
        l.captionLineY = l.captionBar.bottom;
        layoutCaption(l, in.style);
        top = captionTop + kCyCaption;
    }
    if (in.menuHeight > 0) {
        l.menu = rect(left, top, right, top + in.menuHeight);
        top += in.menuHeight;
    }

    // A bar's outline lies on a frame line next to it rather than beside it.
    const int overlapRight = e > 0 ? 1 : 0;
    const int overlapBottom = e > 0 ? 1 : 0;
    const int overlapTop = (e > 0 || l.caption || in.menuHeight > 0) ? 1 : 0;
    const int overlapLeft = e > 0 ? 1 : 0;
    // In a window 200 wide with a 4-pixel edge, right drops from 196 to 180. The 17-pixel bar then
    // spans 180 to 197, and its last column is the frame's inner line.
    if (in.vScroll)
        right -= kCxVScroll - overlapRight;
    if (in.hScroll)
        bottom -= kCyHScroll - overlapBottom;

    // A window too small for its parts gets an empty client area, not an inverted one. The bars
    // are placed from these clamped values.
    right = std::max(right, left);
    bottom = std::max(bottom, top);
    l.client = rect(left, top, right, bottom);

    if (in.vScroll) {
        // A bar on its own runs one pixel further, onto the frame line. When both are shown each
        // stops at the client edge and leaves the corner to sizeBox.
        const int barBottom = in.hScroll ? bottom : bottom + overlapBottom;
        l.vScroll = rect(right, top - overlapTop, right + kCxVScroll, std::max(barBottom, top));
    }
    if (in.hScroll) {
        const int barRight = in.vScroll ? right : right + overlapRight;
        l.hScroll = rect(left - overlapLeft, bottom, std::max(barRight, left), bottom + kCyHScroll);
    }
    if (in.vScroll && in.hScroll)
        l.sizeBox = rect(right, bottom, l.vScroll.right, l.hScroll.bottom);
    return l;
}

namespace {

int hitSizingBorder(const NcLayout& l, POINT pt) {
    const int e = l.edge;
    // The zone is 22 pixels, so in a window 200 wide x below 22 is a left corner and x from 178 on
    // a right one. If the zones overlap, left and top win because they are tested first.
    const bool nearLeft = pt.x < kCornerZone;
    const bool nearRight = pt.x >= l.width - kCornerZone;
    const bool nearTop = pt.y < kCornerZone;
    const bool nearBottom = pt.y >= l.height - kCornerZone;
    if (pt.y < e)
        return nearLeft ? HTTOPLEFT : nearRight ? HTTOPRIGHT : HTTOP;
    if (pt.y >= l.height - e)
        return nearLeft ? HTBOTTOMLEFT : nearRight ? HTBOTTOMRIGHT : HTBOTTOM;
    if (pt.x < e)
        return nearTop ? HTTOPLEFT : nearBottom ? HTBOTTOMLEFT : HTLEFT;
    // Callers pass only points inside the edge band, so what is left here is the right edge.
    return nearTop ? HTTOPRIGHT : nearBottom ? HTBOTTOMRIGHT : HTRIGHT;
}

}  // namespace

int hitTestLayout(const NcLayout& l, POINT pt) {
    if (pt.x < 0 || pt.y < 0 || pt.x >= l.width || pt.y >= l.height)
        return HTNOWHERE;
    // A frameless window that is all client answers at once; the layout of an iconic window ends
    // here too.
    if (l.frame == FrameKind::None && !l.caption && l.client.left == 0 && l.client.top == 0 &&
        l.client.right == l.width && l.client.bottom == l.height)
        return HTCLIENT;
    const int e = l.edge;
    // The edge is tested before the inner parts because scroll bars overlap its innermost line,
    // and those shared pixels must act as frame.
    if (e > 0 && (pt.x < e || pt.y < e || pt.x >= l.width - e || pt.y >= l.height - e))
        return l.sizable ? hitSizingBorder(l, pt) : HTBORDER;
    if (l.caption && pt.y < l.captionLineY + 1 && pt.y >= l.captionBar.top - 1) {
        if (rectContains(l.sysBox, pt))
            return HTSYSMENU;
        if (rectContains(l.minBox, pt))
            return HTMINBUTTON;
        if (rectContains(l.maxBox, pt))
            return HTMAXBUTTON;
        // The separating lines belong to no box, so a press on one counts as the caption.
        return HTCAPTION;
    }
    if (rectContains(l.menu, pt))
        return HTMENU;
    if (rectContains(l.client, pt))
        return HTCLIENT;
    if (rectContains(l.sizeBox, pt))
        return l.sizable ? HTGROWBOX : HTNOWHERE;
    if (rectContains(l.vScroll, pt))
        return HTVSCROLL;
    if (rectContains(l.hScroll, pt))
        return HTHSCROLL;
    return HTNOWHERE;
}

}  // namespace platform::user
