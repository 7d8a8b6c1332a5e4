// Where document windows go: maximised, cascaded, tiled, and as icons along the bottom.

#include "platform/user/detail/mdi_client.h"

// platform
#include "platform/user/detail/nonclient_layout.h"

// std
#include <algorithm>
#include <cmath>

namespace platform::user {

namespace {

RECT clientArea(const MdiClient& client) {
    RECT area;
    GetClientRect(client.hwnd, &area);
    return area;
}

RECT rectInClient(const MdiClient& client, HWND child) {
    RECT rc;
    GetWindowRect(child, &rc);
    POINT tl{rc.left, rc.top};
    ScreenToClient(client.hwnd, &tl);
    return RECT{tl.x, tl.y, tl.x + rc.right - rc.left, tl.y + rc.bottom - rc.top};
}

int iconsPerRow(const RECT& area) {
    return std::max(1, int(area.right - area.left) / kIconCellWidth);
}

}  // namespace

RECT mdiIconCell(const RECT& area, int n) {
    const int perRow = iconsPerRow(area);
    const int col = n % perRow;
    const int row = n / perRow;
    const int cx = GetSystemMetrics(SM_CXICON);
    const int cy = GetSystemMetrics(SM_CYICON);
    const int x = area.left + col * kIconCellWidth + (kIconCellWidth - cx) / 2;
    const int y = area.bottom - (row + 1) * kIconCellHeight + kIconTop;
    return RECT{x, y, x + cx, y + cy};
}

namespace {

int floorDiv(int a, int b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

}  // namespace

int mdiFirstFreeIconCell(const RECT& area, const std::vector<RECT>& icons) {
    // Past every icon there is always a free cell, even in a client too small to show it.
    const int last = int(icons.size()) + 1;
    std::vector<bool> taken(size_t(last) + 1);
    const int perRow = iconsPerRow(area);
    const int cx = GetSystemMetrics(SM_CXICON);
    const int cy = GetSystemMetrics(SM_CYICON);
    const int left = area.left + (kIconCellWidth - cx) / 2;
    const int top = area.bottom - kIconCellHeight + kIconTop;  // of the bottom row
    for (const RECT& rc : icons) {
        // The cells it may meet, a few at most, each then tested exactly.
        const int colLo = std::max(0, floorDiv(rc.left - left - cx, kIconCellWidth));
        const int colHi = std::min(perRow - 1, floorDiv(rc.right - left, kIconCellWidth) + 1);
        const int rowLo = std::max(0, floorDiv(top - rc.bottom, kIconCellHeight));
        const int rowHi = std::min(last / perRow, floorDiv(top + cy - rc.top, kIconCellHeight) + 1);
        for (int row = rowLo; row <= rowHi; ++row)
            for (int col = colLo; col <= colHi; ++col) {
                const int n = row * perRow + col;
                RECT overlap;
                const RECT cell = mdiIconCell(area, n);
                if (n <= last && IntersectRect(&overlap, &rc, &cell))
                    taken[size_t(n)] = true;
            }
    }
    int n = 0;
    while (n < last && taken[size_t(n)]) ++n;
    return n;
}

namespace {

void moveIcon(HWND child, const RECT& rc) {
    SetWindowPos(child, HWND(), rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

std::vector<HWND> iconicChildren(const MdiClient& client, HWND except = HWND()) {
    std::vector<HWND> out;
    for (const MdiChild& c : client.children)
        if (c.hwnd != except && IsWindow(c.hwnd) && IsIconic(c.hwnd))
            out.push_back(c.hwnd);
    return out;
}

// What cascading and tiling share out: the area above the icons, and the windows that take
// part, topmost first. A maximised window is restored first, as it would cover the rest.
RECT arrangeArea(const MdiClient& client) {
    RECT area = clientArea(client);
    const std::vector<HWND> icons = iconicChildren(client);
    if (!icons.empty()) {
        const int rows =
            int((icons.size() + size_t(iconsPerRow(area)) - 1) / size_t(iconsPerRow(area)));
        area.bottom = std::max(area.top, int(area.bottom) - rows * kIconCellHeight);
    }
    return area;
}

std::vector<HWND> windowsToArrange(MdiClient& client, UINT flags) {
    if (IsWindow(client.active) && IsZoomed(client.active))
        ShowWindow(client.active, SW_RESTORE);
    std::vector<HWND> out;
    for (HWND h : mdiChildrenInZOrder(client)) {
        if (IsIconic(h) || !IsWindowVisible(h))
            continue;
        if ((flags & MDITILE_SKIPDISABLED) && !IsWindowEnabled(h))
            continue;
        out.push_back(h);
    }
    return out;
}

void place(HWND h, int x, int y, int cx, int cy) {
    SetWindowPos(h, HWND(), x, y, std::max(cx, 0), std::max(cy, 0), SWP_NOZORDER | SWP_NOACTIVATE);
}

// Splits length into n parts that add up to it exactly; the last takes the remainder.
int partStart(int length, int n, int i) {
    return int(long(length) * i / n);
}

}  // namespace

RECT mdiMaximizedRect(const MdiClient& client, HWND child) {
    NcInput in;
    in.style = DWORD(GetWindowLong(child, GWL_STYLE));
    in.exStyle = DWORD(GetWindowLong(child, GWL_EXSTYLE));
    in.width = 1000;
    in.height = 1000;
    in.zoomed = true;
    const NcLayout l = computeNcLayout(in);
    int top = l.client.top;
    // Without a menu bar to hold the window's boxes, its caption stays in view.
    if (!client.frame || !GetMenu(client.frame))
        top = l.edge;
    const RECT area = clientArea(client);
    return RECT{area.left - l.client.left, area.top - top, area.right + (in.width - l.client.right),
                area.bottom + (in.height - l.client.bottom)};
}

void mdiCascade(MdiClient& client, UINT flags) {
    std::vector<HWND> windows = windowsToArrange(client, flags);
    if (windows.empty()) {
        mdiArrangeIcons(client);
        return;
    }
    const RECT area = arrangeArea(client);
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    const int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    // So many windows start over at the top left rather than shrink below half the area.
    const int places = std::max(1, std::min(int(windows.size()), 1 + (height / 2) / step));
    const int cx = width - step * (places - 1);
    const int cy = height - step * (places - 1);
    // The bottom window goes first and the topmost last, on top of the others.
    const int n = int(windows.size());
    for (int i = 0; i < n; ++i) {
        HWND h = windows[size_t(n - 1 - i)];
        const int at = (i + places - n % places) % places;
        place(h, area.left + at * step, area.top + at * step, cx, cy);
    }
    mdiArrangeIcons(client);
}

void mdiTile(MdiClient& client, UINT flags) {
    std::vector<HWND> windows = windowsToArrange(client, flags);
    if (windows.empty()) {
        mdiArrangeIcons(client);
        return;
    }
    const RECT area = arrangeArea(client);
    const int n = int(windows.size());
    // Strips of windows: columns of windows one above another for horizontal tiling (each
    // window wider than tall), rows of windows side by side for vertical tiling.
    const bool horizontal = (flags & MDITILE_HORIZONTAL) != 0;
    const int strips = std::max(1, int(std::sqrt(double(n))));
    const int base = n / strips;
    const int extra = n % strips;
    const int across = horizontal ? area.right - area.left : area.bottom - area.top;
    const int along = horizontal ? area.bottom - area.top : area.right - area.left;
    int next = 0;
    for (int s = 0; s < strips; ++s) {
        const int count = base + (s >= strips - extra ? 1 : 0);
        const int s0 = partStart(across, strips, s);
        const int s1 = partStart(across, strips, s + 1);
        for (int k = 0; k < count; ++k, ++next) {
            const int a0 = partStart(along, count, k);
            const int a1 = partStart(along, count, k + 1);
            if (horizontal)
                place(windows[size_t(next)], area.left + s0, area.top + a0, s1 - s0, a1 - a0);
            else
                place(windows[size_t(next)], area.left + a0, area.top + s0, a1 - a0, s1 - s0);
        }
    }
    mdiArrangeIcons(client);
}

void mdiArrangeIcons(MdiClient& client) {
    std::vector<HWND> icons = iconicChildren(client);
    const RECT area = clientArea(client);
    // Gaps close up; the icons keep their order, bottom row first, left to right.
    std::vector<std::pair<RECT, HWND>> placed;
    for (HWND h : icons) placed.emplace_back(rectInClient(client, h), h);
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
        if (a.first.bottom != b.first.bottom)
            return a.first.bottom > b.first.bottom;
        return a.first.left < b.first.left;
    });
    int n = 0;
    for (const auto& [rc, h] : placed) moveIcon(h, mdiIconCell(area, n++));
    for (MdiChild& c : client.children)
        if (c.iconTitle)
            mdiUpdateIconTitle(client, c);
}

void mdiPlaceIcon(MdiClient& client, HWND child) {
    const RECT area = clientArea(client);
    std::vector<RECT> taken;
    for (HWND h : iconicChildren(client, child)) taken.push_back(rectInClient(client, h));
    moveIcon(child, mdiIconCell(area, mdiFirstFreeIconCell(area, taken)));
}

}  // namespace platform::user
