// Minimised document windows: the icon they show and the title window under it. The title is
// a child of the client owned by its document window, so walks over the client's children that
// skip owned windows see only document windows.

#include "platform/user/detail/mdi_client.h"

// platform
#include "platform/user/internal/window.h"

// std
#include <algorithm>
#include <cstring>

namespace platform::user {

namespace {

// Puts a small caption strip under a minimised document window and paints the icon itself.
// mdiUpdateIconTitle measures the document window's text, then creates, moves or destroys the
// strip to match the window's state; the strip's own procedure paints it and turns clicks into
// messages for the client or the document window. The two are tied both ways: iconTitle in
// MdiChild holds the strip, and the strip's owner field leads back to the document window. Text
// and colours are read afresh at each paint, so a change of either needs only an invalidation.
constexpr const char* kIconTitleClass = "MdiIconTitle";

std::string titleOf(HWND hwnd) {
    // Longer titles are cut to 255 characters and the terminating zero.
    char text[256] = {};
    GetWindowText(hwnd, text, int(sizeof text));
    return text;
}

bool isActiveChild(HWND child) {
    MdiClientPtr client = mdiClientOfChild(child);
    return client && client->active == child;
}

void fill(HDC dc, const RECT& rc, int colorIndex) {
    HBRUSH brush = CreateSolidBrush(GetSysColor(colorIndex));
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
}

void paintTitle(HWND title) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(title, &ps);
    if (!dc)
        return;
    const HWND owner = mdiIconTitleOwner(title);
    const bool active = isActiveChild(owner);
    RECT rc;
    GetClientRect(title, &rc);
    fill(dc, rc, active ? COLOR_ACTIVECAPTION : COLOR_APPWORKSPACE);
    const std::string text = titleOf(owner);
    if (!text.empty()) {
        HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_WINDOWTEXT));
        SIZE extent{0, 0};
        GetTextExtentPoint(dc, text.c_str(), int(text.size()), &extent);
        // Centres the text but never starts left of 1, so a title too wide for the strip loses its
        // right end: text 40 wide in a strip of 44 starts at 2, text 100 wide in a strip of 70
        // starts at 1.
        const int x = std::max(1, (rc.right - extent.cx) / 2);
        ExtTextOut(dc, x, 1, ETO_CLIPPED, &rc, text.c_str(), UINT(text.size()), nullptr);
        SelectObject(dc, oldFont);
    }
    EndPaint(title, &ps);
}

LRESULT iconTitleProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND owner = mdiIconTitleOwner(hwnd);
    switch (message) {
        case WM_PAINT:
            paintTitle(hwnd);
            return 0;
        case WM_ERASEBKGND:
            // paintTitle fills the whole client area, so erasing beforehand would only cause
            // flicker.
            return 1;
        case WM_LBUTTONDOWN:
            if (IsWindow(owner))
                SendMessage(GetParent(hwnd), WM_MDIACTIVATE, WPARAM(WORD(owner)), 0);
            return 0;
        case WM_LBUTTONDBLCLK:
            if (IsWindow(owner))
                SendMessage(owner, WM_SYSCOMMAND, SC_RESTORE, 0);
            return 0;
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

SIZE titleExtent(HWND client, const std::string& text) {
    SIZE extent{0, 0};
    HDC dc = GetDC(client);
    if (!dc)
        return extent;
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    // An empty title is measured as one space, so that the strip still gets the height of a text
    // line.
    GetTextExtentPoint(dc, text.empty() ? " " : text.c_str(), text.empty() ? 1 : int(text.size()),
                       &extent);
    SelectObject(dc, oldFont);
    ReleaseDC(client, dc);
    return extent;
}

}  // namespace

void ensureIconTitleClass() {
    WNDCLASS wc{};
    if (GetClassInfo(HINSTANCE(), kIconTitleClass, &wc))
        return;
    // Without this style no WM_LBUTTONDBLCLK would arrive, and a double click on the title could
    // not restore the window.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = iconTitleProc;
    wc.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
    wc.lpszClassName = kIconTitleClass;
    RegisterClass(&wc);
}

HWND mdiIconTitleOwner(HWND title) {
    Window* w = liveWindow(title);
    // Other child windows can have owners too, so the class name must match before the owner is
    // taken for a document window.
    if (!w || !w->isChild() || !w->cls || w->cls->name != kIconTitleClass)
        return HWND();
    return liveWindow(w->owner) ? w->owner : HWND();
}

void mdiDestroyIconTitle(MdiChild& child) {
    const HWND title = child.iconTitle;
    // Cleared first, so that code run by the messages of DestroyWindow no longer finds this title.
    child.iconTitle = HWND();
    if (IsWindow(title))
        DestroyWindow(title);
}

void mdiUpdateIconTitle(MdiClient& client, MdiChild& child) {
    if (!IsWindow(child.hwnd) || !IsIconic(child.hwnd) || !IsWindowVisible(child.hwnd)) {
        mdiDestroyIconTitle(child);
        return;
    }
    RECT icon;
    GetWindowRect(child.hwnd, &icon);
    POINT tl{icon.left, icon.top};
    ScreenToClient(client.hwnd, &tl);
    const SIZE extent = titleExtent(client.hwnd, titleOf(child.hwnd));
    const int cx = std::min(int(extent.cx) + 4, kIconCellWidth - 2);
    const int cy = extent.cy + 2;
    // Centred under the icon, and wider than it if need be: with an icon 36 wide at 100 and a
    // strip of 60, x is 100 + (36 - 60) / 2 = 88.
    const int x = tl.x + (icon.right - icon.left - cx) / 2;
    const int y = tl.y + (icon.bottom - icon.top) + 2;
    if (!IsWindow(child.iconTitle)) {
        ensureIconTitleClass();
        const HWND title = CreateWindow(kIconTitleClass, "", WS_CHILD, x, y, cx, cy, client.hwnd,
                                        HMENU(), HINSTANCE(), nullptr);
        if (!title)
            return;
        // The strip is created hidden and shown only after this link is set, since painting and
        // clicks look up the document window through it.
        if (Window* w = liveWindow(title))
            w->owner = child.hwnd;
        child.iconTitle = title;
        ShowWindow(title, SW_SHOWNA);
    }
    // Right behind its icon, so that an icon over a document window shows its title too.
    if (GetWindow(child.hwnd, GW_HWNDNEXT) != child.iconTitle)
        SetWindowPos(child.iconTitle, child.hwnd, x, y, cx, cy, SWP_NOACTIVATE);
    else
        SetWindowPos(child.iconTitle, HWND(), x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
    // Needed even when nothing moved, because the text or the active state may have changed.
    InvalidateRect(child.iconTitle, nullptr, TRUE);
}

void mdiPaintIconic(HWND child) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(child, &ps);
    if (!dc)
        return;
    HICON icon(GetClassWord(child, GCW_HICON));
    if (!icon)
        icon = LoadIcon(HINSTANCE(), IDI_APPLICATION);
    DrawIcon(dc, 0, 0, icon);
    EndPaint(child, &ps);
}

LRESULT mdiEraseIconic(HWND child, HDC dc) {
    RECT rc;
    GetClientRect(child, &rc);
    fill(dc, rc, COLOR_APPWORKSPACE);
    return 1;
}

}  // namespace platform::user
