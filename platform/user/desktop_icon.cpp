#include "platform/user/detail/desktop_icon.h"

// std
#include <algorithm>
#include <string>

namespace platform::user {

namespace {

constexpr int kCellWidth = 76;  // an icon and the start of its title
constexpr int kMargin = 4;

int titleHeight() {
    HDC dc = GetDC(HWND());
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(HWND(), dc);
    return tm.tmHeight > 0 ? tm.tmHeight : 16;
}

void fill(HDC dc, const RECT& rc, int colorIndex) {
    HBRUSH brush = CreateSolidBrush(GetSysColor(colorIndex));
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
}

}  // namespace

RECT desktopIconRect(const Window& w) {
    const RECT screen = desktopWindow().rect;
    const int height = kMargin + GetSystemMetrics(SM_CYICON) + kMargin + titleHeight() + 2;
    for (int slot = 0;; ++slot) {
        const RECT rc{screen.left + slot * kCellWidth, screen.bottom - height,
                      screen.left + (slot + 1) * kCellWidth, screen.bottom};
        bool taken = false;
        for (HWND t : topLevels())
            if (const Window* o = liveWindow(t); o && o != &w && o->desktopIcon && o->visible())
                taken |= o->rect.left == rc.left && o->rect.top == rc.top;
        if (!taken || rc.right >= screen.right)
            return rc;
    }
}

void paintDesktopIcon(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc)
        return;
    RECT rc;
    GetClientRect(hwnd, &rc);
    fill(dc, rc, COLOR_BACKGROUND);
    HICON icon(GetClassWord(hwnd, GCW_HICON));
    if (!icon)
        icon = LoadIcon(HINSTANCE(), IDI_APPLICATION);
    const int cx = GetSystemMetrics(SM_CXICON);
    DrawIcon(dc, (rc.right - cx) / 2, kMargin, icon);

    char text[256] = "";
    GetWindowText(hwnd, text, int(sizeof text));
    const std::string title = text;
    const bool active = GetActiveWindow() == hwnd;
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SIZE extent{0, 0};
    GetTextExtentPoint(dc, title.c_str(), int(title.size()), &extent);
    const int top = kMargin + GetSystemMetrics(SM_CYICON) + kMargin;
    const int width = std::min(int(extent.cx) + 4, int(rc.right));
    RECT band{(rc.right - width) / 2, top, (rc.right + width) / 2, rc.bottom};
    fill(dc, band, active ? COLOR_ACTIVECAPTION : COLOR_WINDOW);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_WINDOWTEXT));
    ExtTextOut(dc, std::max(0, (rc.right - int(extent.cx)) / 2), top + 1, ETO_CLIPPED, &band,
               title.c_str(), UINT(title.size()), nullptr);
    SelectObject(dc, old);
    EndPaint(hwnd, &ps);
}

}  // namespace platform::user
