// DefWindowProc: what a window does with a message its procedure leaves alone. The frame's
// messages go to the non-client module.

#include "platform/user/internal/window.h"

// platform
#include "platform/user/detail/desktop_icon.h"
#include "platform/user/detail/menu_hooks.h"
#include "platform/user/detail/nonclient.h"
#include "platform/user/internal/paint.h"

// std
#include <algorithm>
#include <cstring>

namespace platform::user {

namespace {

// Gives the default answer to window messages. DefWindowProc finds the live window and passes each
// message to a helper here, to the non-client functions or to the menu hook; a handle with no live
// window and an unlisted message both give 0. Some helpers send messages on: cursor, activation
// and wheel questions climb to the parent, and system keys become WM_SYSCOMMAND for the top-level
// window. This flag is the only state kept here between messages, and all windows share it, so an
// Alt press and its release need not reach the same window.
bool g_altAlone = false;  // Alt went down and nothing else since: its release opens the menu

// The casts to short keep the sign: a low word of 0xFFF6 is -10, not 65526, which matters for
// points left of or above the origin.
POINT pointOf(LPARAM lParam) {
    return POINT{short(LOWORD(lParam)), short(HIWORD(lParam))};
}

HWND topLevelHandle(HWND hwnd) {
    const HWND top = topLevelOf(hwnd);
    return top ? top : hwnd;
}

// Returns 1 when the background was filled and 0 when it was not, as for a class without a brush.
LRESULT eraseBackground(HWND hwnd, HDC dc) {
    Window* w = liveWindow(hwnd);
    if (!w)
        return 0;
    HBRUSH brush = w->cls->wc.hbrBackground;
    if (!brush)
        return 0;
    RECT rc = clientRect(*w);
    const WORD value = WORD(brush);
    // Small values name a system colour (index + 1), as Win16 classes give them.
    if (value >= 1 && value <= COLOR_BTNHIGHLIGHT + 1) {
        // A value of 6 means colour index 5. This brush is made for one fill and must be deleted
        // here, while a real class brush is shared by the windows of the class and must be kept.
        HBRUSH solid = CreateSolidBrush(GetSysColor(value - 1));
        FillRect(dc, &rc, solid);
        DeleteObject(solid);
    } else {
        FillRect(dc, &rc, brush);
    }
    return 1;
}

LRESULT setCursorFor(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    Window* w = liveWindow(hwnd);
    if (!w)
        return FALSE;
    // Read as signed because HTERROR is negative.
    const int hit = short(LOWORD(lParam));
    // The parent is asked first, and a nonzero answer ends the search. Hits from HTLEFT to
    // HTBOTTOMRIGHT skip this, so a child with a sizing border shows its own sizing cursor.
    if (w->isChild() && !(hit >= HTLEFT && hit <= HTBOTTOMRIGHT))
        if (SendMessage(w->parent, WM_SETCURSOR, wParam, lParam))
            return TRUE;
    LPCSTR shape = IDC_ARROW;
    switch (hit) {
        case HTCLIENT: {
            // The cursor of the window under the pointer, whoever answers.
            Window* under = liveWindow(HWND(WORD(wParam)));
            HCURSOR c = (under ? under : w)->cls->wc.hCursor;
            // Without a class cursor the current shape is left alone, and FALSE tells a child that
            // asked its parent to go on itself.
            if (!c)
                return FALSE;
            SetCursor(c);
            return TRUE;
        }
        case HTERROR:
            // The high word holds the mouse message behind the question, so a press beeps and mere
            // movement does not.
            if (HIWORD(lParam) == WM_LBUTTONDOWN)
                MessageBeep(0);
            break;
        case HTLEFT:
        case HTRIGHT:
            shape = IDC_SIZEWE;
            break;
        case HTTOP:
        case HTBOTTOM:
            shape = IDC_SIZENS;
            break;
        case HTTOPLEFT:
        case HTBOTTOMRIGHT:
            shape = IDC_SIZENWSE;
            break;
        case HTTOPRIGHT:
        case HTBOTTOMLEFT:
            shape = IDC_SIZENESW;
            break;
        default:
            break;
    }
    SetCursor(LoadCursor(HINSTANCE(), shape));
    return TRUE;
}

// An icon is moved by any point of it, and a double click gives the window back.
LRESULT onNcHitTest(Window& w, POINT screen) {
    const LRESULT hit = defNcHitTest(w.hwnd, screen);
    // Only a client hit is turned into a caption hit; other results pass unchanged.
    return w.desktopIcon && hit == HTCLIENT ? HTCAPTION : hit;
}

LRESULT onNcActivate(Window& w, WPARAM active) {
    if (w.desktopIcon)
        InvalidateRect(w.hwnd, nullptr, FALSE);  // its title shows the activation
    return defNcActivate(w.hwnd, BOOL(active));
}

LRESULT onPaint(Window& w) {
    if (w.desktopIcon) {
        paintDesktopIcon(w.hwnd);
        return 0;
    }
    PAINTSTRUCT ps;
    // The empty BeginPaint and EndPaint pair validates the update region. Without it WM_PAINT
    // would keep coming back.
    BeginPaint(w.hwnd, &ps);
    EndPaint(w.hwnd, &ps);
    return 0;
}

LRESULT onSetText(Window& w, LPCSTR text) {
    // Stored first, since the surface title and the icon's rectangle below are taken from the new
    // text. A null pointer counts as empty text.
    w.text = text ? text : "";
    if (w.top)
        platform::driver().setSurfaceTitle(w.top->surface, w.text);
    // WS_CAPTION is made of two bits, one of them WS_BORDER, so the whole mask is compared; a
    // plain border must not count as a title bar.
    if (w.visible() && (w.style & WS_CAPTION) == WS_CAPTION)
        markFrameDirty(w);
    if (w.desktopIcon) {
        // The title's lines decide the icon's height.
        const RECT rc = desktopIconRect(w);
        SetWindowPos(w.hwnd, HWND(), rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        InvalidateRect(w.hwnd, nullptr, FALSE);
    }
    return TRUE;
}

LRESULT onGetText(const Window& w, WPARAM size, LPSTR buffer) {
    if (!buffer || size == 0)
        return 0;
    // The size includes the terminator: "Notepad" with a size of 4 gives "Not" and returns 3. The
    // check for 0 above keeps the subtraction from wrapping.
    size_t n = std::min(w.text.size(), size_t(size) - 1);
    std::memcpy(buffer, w.text.data(), n);
    buffer[n] = 0;
    return LRESULT(n);
}

LRESULT onMouseActivate(const Window& w, WPARAM wParam, LPARAM lParam) {
    if (w.isChild()) {
        // A nonzero answer from the parent wins; if the parent is a child that also lands here,
        // the question climbs further.
        LRESULT r = SendMessage(w.parent, WM_MOUSEACTIVATE, wParam, lParam);
        if (r)
            return r;
    }
    return MA_ACTIVATE;
}

constexpr LPARAM kAltDown = 1L << 29;  // the context bit of a key message

}  // namespace

// Has external linkage, unlike the helpers around it, so that code outside this file can withdraw
// a pending Alt.
void altNoLongerAlone() {
    g_altAlone = false;
}

namespace {

LRESULT onSysKeyDown(HWND hwnd, WPARAM vk, LPARAM lParam) {
    // Any other system key clears the flag, while a repeated Alt keeps it. After Alt, F4, the
    // release of Alt opens no menu.
    g_altAlone = vk == VK_MENU;
    // Sent as a command to the top-level window, so F4 pressed in a focused child closes the whole
    // window and its procedure can still step in.
    if (vk == VK_F4 && (lParam & kAltDown))
        SendMessage(topLevelHandle(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
    return 0;
}

LRESULT onSysKeyUp(HWND hwnd, WPARAM vk) {
    // F10 opens the menu whatever the flag says. The final 0 means that no letter was typed.
    if ((vk == VK_MENU && g_altAlone) || vk == VK_F10)
        SendMessage(topLevelHandle(hwnd), WM_SYSCOMMAND, SC_KEYMENU, 0);
    g_altAlone = false;
    return 0;
}

LRESULT onSysChar(HWND hwnd, WPARAM ch, LPARAM lParam) {
    g_altAlone = false;
    // The character travels in lParam, so Alt+F asks for the menu with that letter. Clearing the
    // flag first keeps the later release of Alt from asking again.
    if (lParam & kAltDown)
        SendMessage(topLevelHandle(hwnd), WM_SYSCOMMAND, SC_KEYMENU, LPARAM(ch));
    return 0;
}

// Sets the colours on the control's device context and returns the background brush as the result.
// It is a stock brush, so nobody has to delete it.
LRESULT onCtlColor(HDC dc) {
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    return LRESULT(WORD(GetStockObject(WHITE_BRUSH)));
}

}  // namespace

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = liveWindow(hwnd);
    if (!w)
        return 0;
    switch (message) {
        case WM_NCCREATE:
            return TRUE;
        case WM_NCCALCSIZE:
            return defNcCalcSize(hwnd, reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam));
        case WM_NCPAINT:
            defNcPaint(hwnd);
            return 0;
        case WM_NCHITTEST:
            return onNcHitTest(*w, pointOf(lParam));
        case WM_NCACTIVATE:
            return onNcActivate(*w, wParam);
        case WM_SYSCOMMAND:
            // The menu hook sees the command first; nonzero means it has dealt with it and the
            // frame must not act on it too.
            if (menuSysCommand(hwnd, wParam, lParam))
                return 0;
            return defSysCommand(hwnd, wParam, lParam);
        case WM_NCMOUSEMOVE:
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONUP:
        case WM_NCLBUTTONDBLCLK:
        case WM_NCRBUTTONDOWN:
        case WM_NCRBUTTONUP:
            return defNcMouse(hwnd, message, wParam, pointOf(lParam));

        case WM_PAINT:
            return onPaint(*w);
        case WM_ERASEBKGND:
        case WM_ICONERASEBKGND:
            return eraseBackground(hwnd, HDC(WORD(wParam)));

        case WM_SETTEXT:
            return onSetText(*w, reinterpret_cast<LPCSTR>(lParam));
        case WM_GETTEXT:
            return onGetText(*w, wParam, reinterpret_cast<LPSTR>(lParam));
        case WM_GETTEXTLENGTH:
            // Leaves out the terminator, so a buffer for WM_GETTEXT needs one byte more.
            return LRESULT(w->text.size());

        case WM_CLOSE:
            // The window may be gone after this call, so w must not be used again.
            DestroyWindow(hwnd);
            return 0;
        case WM_QUERYENDSESSION:
        case WM_QUERYOPEN:
            return TRUE;

        case WM_SETCURSOR:
            return setCursorFor(hwnd, wParam, lParam);
        case WM_MOUSEACTIVATE:
            return onMouseActivate(*w, wParam, lParam);
        case WM_ACTIVATE:
            // A window being deactivated must not take the focus, nor must a minimized one.
            if (LOWORD(wParam) != WA_INACTIVE && !w->iconic)
                SetFocus(hwnd);
            return 0;
        case WM_MOUSEWHEEL:
            // A wheel turned over a child that leaves it alone scrolls whatever holds it.
            return w->isChild() ? SendMessage(w->parent, message, wParam, lParam) : 0;
        case WM_CANCELMODE:
            // Only this window's own capture is released; one held by another window stays.
            if (GetCapture() == hwnd)
                ReleaseCapture();
            return 0;

        case WM_SYSKEYDOWN:
            return onSysKeyDown(hwnd, wParam, lParam);
        case WM_KEYDOWN:
            // An ordinary key between the press and release of Alt also means that Alt was not
            // alone.
            g_altAlone = false;
            return 0;
        case WM_SYSKEYUP:
            return onSysKeyUp(hwnd, wParam);
        case WM_SYSCHAR:
            return onSysChar(hwnd, wParam, lParam);

        case WM_CTLCOLOR:
            return onCtlColor(HDC(WORD(wParam)));
        default:
            return 0;
    }
}
