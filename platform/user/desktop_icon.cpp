/*
 * Finds a place for a minimised window's icon along the bottom of the desktop and paints it there
 * with its title. desktopIconRect gives the rectangle and paintDesktopIcon fills it. Both measure
 * the title through titleSize, in the system font and with the same flags, so the height set aside
 * agrees with the band that is painted; a change to the font, margins or flags has to reach both.
 */
#include "platform/user/detail/desktop_icon.h"

// platform
#include "platform/user/internal/control_text.h"

// std
#include <algorithm>
#include <string>

namespace platform::user {

namespace {

constexpr int kCellWidth = 76;  // an icon and the start of its title
constexpr int kMargin = 4;

constexpr int kMaxTitleLines = 3;
constexpr unsigned kTitleFlags = kTextCenter | kTextNoPrefix | kTextWordWrap;

std::string titleOf(HWND hwnd) {
    char text[256] = "";
    GetWindowText(hwnd, text, int(sizeof text));
    return text;
}

// The title wraps between words under the icon, as far as a few lines.
SIZE titleSize(HDC dc, const std::string& title) {
    // An empty title is measured as one blank, so that its band still has the height of a line.
    SIZE size = measureText(dc, title.empty() ? " " : title, kCellWidth - 4, kTitleFlags);
    size.cx = std::min(int(size.cx), kCellWidth - 4);
    size.cy = std::min(int(size.cy), kMaxTitleLines * lineHeight(dc));
    return size;
}

int titleHeight(HWND hwnd) {
    HDC dc = GetDC(HWND());
    // This must be the font that paintDesktopIcon selects. The old one goes back before the shared
    // screen context is released.
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    const int height = int(titleSize(dc, titleOf(hwnd)).cy);
    SelectObject(dc, old);
    ReleaseDC(HWND(), dc);
    return height;
}

void fill(HDC dc, const RECT& rc, int colorIndex) {
    HBRUSH brush = CreateSolidBrush(GetSysColor(colorIndex));
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
}

}  // namespace

RECT desktopIconRect(const Window& w) {
    const RECT screen = desktopWindow().rect;
    // With a 32-pixel icon and a 16-pixel title this is 4 + 32 + 4 + 16 + 2 = 58.
    const int height = kMargin + GetSystemMetrics(SM_CYICON) + kMargin + titleHeight(w.hwnd) + 2;
    for (int slot = 0;; ++slot) {
        const RECT rc{screen.left + slot * kCellWidth, screen.bottom - height,
                      screen.left + (slot + 1) * kCellWidth, screen.bottom};
        bool taken = false;
        for (HWND t : topLevels())
            if (const Window* o = liveWindow(t); o && o != &w && o->desktopIcon && o->visible())
                taken |= o->rect.left == rc.left && o->rect.top == rc.top;
        // The slot that reaches the right edge is returned even when taken, which is what ends the
        // loop. On a screen 640 wide that is slot 8, from 608 to 684.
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

    const std::string title = titleOf(hwnd);
    const bool active = GetActiveWindow() == hwnd;
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    const SIZE extent = titleSize(dc, title);
    const int top = kMargin + GetSystemMetrics(SM_CYICON) + kMargin;
    const int width = int(extent.cx) + 4;
    // The band is the title plus a border of 2 pixels at the sides and 1 above and below. In a
    // cell 76 wide, a title of 40 by 16 gets a band from 16 to 60, and its text runs from 18 to
    // 58.
    RECT band{(rc.right - width) / 2, top, (rc.right + width) / 2, top + int(extent.cy) + 2};
    fill(dc, band, active ? COLOR_ACTIVECAPTION : COLOR_WINDOW);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_WINDOWTEXT));
    RECT text{band.left + 2, band.top + 1, band.right - 2, band.bottom - 1};
    drawText(dc, text, title, kTitleFlags);
    SelectObject(dc, old);
    EndPaint(hwnd, &ps);
}

}  // namespace platform::user
