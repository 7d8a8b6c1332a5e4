// The default processing of MDI frames and document windows, and the document-window keys.

#include "platform/user/detail/mdi_client.h"

// platform
#include "platform/user/detail/menu_hooks.h"

namespace platform::user {

namespace {

constexpr LRESULT kNoActivateAndEat = 4;  // MA_NOACTIVATEANDEAT

bool focusInside(HWND hwnd) {
    HWND focus = GetFocus();
    return focus && (focus == hwnd || IsChild(hwnd, focus));
}

bool frameActive(const MdiClient& client) {
    return client.frame && GetActiveWindow() == client.frame;
}

void activate(MdiClient& client, HWND child) {
    if (client.active != child)
        mdiActivate(client, child);
}

LRESULT childSysCommand(MdiClient& client, HWND hwnd, WPARAM wParam, LPARAM lParam) {
    switch (wParam & 0xFFF0) {
        case SC_MAXIMIZE:
            activate(client, hwnd);
            if (IsWindow(hwnd) && !IsZoomed(hwnd))
                ShowWindow(hwnd, SW_SHOWMAXIMIZED);
            return 0;
        case SC_RESTORE:
            // An icon restored while the active window is maximised comes up maximised in its
            // place.
            if (client.active != hwnd && IsWindow(client.active) && IsZoomed(client.active)) {
                mdiActivate(client, hwnd);
                return 0;
            }
            ShowWindow(hwnd, SW_RESTORE);
            if (IsWindow(hwnd))
                activate(client, hwnd);
            return 0;
        case SC_MINIMIZE:
            ShowWindow(hwnd, SW_MINIMIZE);
            return 0;
        case SC_NEXTWINDOW:
            SendMessage(client.hwnd, WM_MDINEXT, WPARAM(WORD(hwnd)), 0);
            return 0;
        case SC_PREVWINDOW:
            SendMessage(client.hwnd, WM_MDINEXT, WPARAM(WORD(hwnd)), 1);
            return 0;
        case SC_KEYMENU:
            // Alt+minus is the document window's own menu; other keys go on to the frame's bar.
            if (lParam == '-') {
                openDocumentSystemMenu(hwnd);
                return 0;
            }
            break;
        case SC_MOVE:
        case SC_SIZE:
            // A maximised window stays where it is.
            if (IsZoomed(hwnd))
                return 0;
            break;
        default:
            break;
    }
    return DefWindowProc(hwnd, WM_SYSCOMMAND, wParam, lParam);
}

bool isButtonDown(UINT message) {
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_NCLBUTTONDOWN:
        case WM_NCRBUTTONDOWN:
            return true;
        default:
            return false;
    }
}

// A press anywhere inside an inactive document window activates it before the press is
// handled. The window system reports presses to a child's ancestors only while the frame is
// inactive, and every MDI message loop passes its messages through here.
void activateOnPress(MdiClient& client, HWND target) {
    for (HWND w = target; w && (DWORD(GetWindowLong(w, GWL_STYLE)) & WS_CHILD); w = GetParent(w)) {
        if (GetParent(w) != client.hwnd)
            continue;
        if (findMdiChild(client, w))
            activate(client, w);
        return;
    }
}

LRESULT childMouseActivate(MdiClient& client, HWND hwnd, WPARAM wParam, LPARAM lParam) {
    const LRESULT how = DefWindowProc(hwnd, WM_MOUSEACTIVATE, wParam, lParam);
    if (how != MA_NOACTIVATE && how != kNoActivateAndEat)
        activate(client, hwnd);
    return how;
}

void updateIconTitle(MdiClient& client, HWND hwnd) {
    if (MdiChild* c = findMdiChild(client, hwnd); c && c->iconTitle)
        mdiUpdateIconTitle(client, *c);
}

LRESULT childMinMaxInfo(MdiClient& client, HWND hwnd, MINMAXINFO* info) {
    if (info) {
        const RECT rc = mdiMaximizedRect(client, hwnd);
        info->ptMaxSize = POINT{rc.right - rc.left, rc.bottom - rc.top};
        info->ptMaxPosition = POINT{rc.left, rc.top};
    }
    return 0;
}

// The title shows in the window menu, in the frame's title while merged, and under the icon.
LRESULT childSetText(MdiClient& client, HWND hwnd, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = DefWindowProc(hwnd, WM_SETTEXT, wParam, lParam);
    mdiRefreshWindowMenu(client);
    mdiRefreshMerge(client);
    updateIconTitle(client, hwnd);
    return result;
}

}  // namespace

void mdiChildStateChanged(MdiClient& client, HWND child) {
    MdiChild* c = findMdiChild(client, child);
    if (!c)
        return;
    const bool max = IsZoomed(child) != FALSE;
    const bool min = IsIconic(child) != FALSE;
    if (max == c->maximized && min == c->minimized)
        return;
    const bool wasMin = c->minimized;
    const bool wasMax = c->maximized;
    c->maximized = max;
    c->minimized = min;
    if (max && !wasMax) {
        // Maximised in a client, its frame and caption lie just outside the client's area.
        const RECT rc = mdiMaximizedRect(client, child);
        SetWindowPos(child, HWND(), rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (min && !wasMin) {
        mdiPlaceIcon(client, child);
        if (MdiChild* again = findMdiChild(client, child))
            mdiUpdateIconTitle(client, *again);
        // Keys typed now must not edit a window nobody can see.
        if (focusInside(child))
            SetFocus(client.hwnd);
    } else if (!min && wasMin) {
        if (MdiChild* again = findMdiChild(client, child))
            mdiDestroyIconTitle(*again);
        if (client.active == child && frameActive(client) && !focusInside(child))
            SetFocus(child);
    }
    // Only the active window is ever maximised.
    if (max && IsWindow(child))
        activate(client, child);
    mdiRefreshMerge(client);
}

}  // namespace platform::user

using namespace platform::user;

LRESULT DefFrameProc(HWND hwnd, HWND hwndClient, UINT message, WPARAM wParam, LPARAM lParam) {
    // Before the frame's WM_CREATE makes its client.
    if (message == WM_NCCREATE)
        ensureMdiClientClass();
    MdiClientPtr client = mdiClientOf(hwndClient);
    if (!client || client->frame != hwnd)
        return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
        case WM_SIZE:
            if (wParam != SIZE_MINIMIZED) {
                RECT rc;
                GetClientRect(hwnd, &rc);
                MoveWindow(hwndClient, 0, 0, rc.right, rc.bottom, TRUE);
            }
            return 0;
        case WM_SETFOCUS:
            SetFocus(hwndClient);
            return 0;
        case WM_SETTEXT: {
            LPCSTR text = reinterpret_cast<LPCSTR>(lParam);
            client->frameTitle = text ? text : "";
            const std::string caption = mdiFrameCaption(*client);
            return DefWindowProc(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(caption.c_str()));
        }
        case WM_NCACTIVATE:
            // The active document window's caption goes dim and bright with its frame.
            if (IsWindow(client->active))
                SendMessage(client->active, WM_NCACTIVATE, wParam, 0);
            break;
        case WM_SYSCOMMAND:
            // Alt+minus reaches the frame from wherever the key was typed: it is the active
            // document window's.
            if ((wParam & 0xFFF0) == SC_KEYMENU && lParam == '-' && IsWindow(client->active)) {
                SendMessage(client->active, WM_SYSCOMMAND, SC_KEYMENU, '-');
                return 0;
            }
            break;
        case WM_COMMAND: {
            const UINT id = LOWORD(wParam);
            if (mdiIsMoreWindowsCommand(*client, id)) {
                mdiSelectWindowDialog(*client);
                return 0;
            }
            if (HWND child = mdiWindowMenuChild(*client, id)) {
                if (IsIconic(child))
                    SendMessage(child, WM_SYSCOMMAND, SC_RESTORE, 0);
                else
                    SendMessage(hwndClient, WM_MDIACTIVATE, WPARAM(WORD(child)), 0);
                return 0;
            }
            // The maximised window's system menu stands in the frame's menu bar.
            if (id >= 0xF000 && IsWindow(client->mergedChild)) {
                SendMessage(client->mergedChild, WM_SYSCOMMAND, wParam, lParam);
                return 0;
            }
            break;
        }
        default:
            break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT DefMDIChildProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MdiClientPtr client = mdiClientOfChild(hwnd);
    if (!client)
        return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
        case WM_SETFOCUS:
        case WM_CHILDACTIVATE:
            activate(*client, hwnd);
            return 0;
        case WM_MOUSEACTIVATE:
            return childMouseActivate(*client, hwnd, wParam, lParam);
        case WM_NCLBUTTONDOWN:
        case WM_NCRBUTTONDOWN:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            activate(*client, hwnd);
            break;
        case WM_CLOSE:
            SendMessage(client->hwnd, WM_MDIDESTROY, WPARAM(WORD(hwnd)), 0);
            return 0;
        case WM_SYSCOMMAND:
            return childSysCommand(*client, hwnd, wParam, lParam);
        case WM_SYSCHAR:
            if (wParam == '-' && (lParam & (1L << 29))) {
                SendMessage(hwnd, WM_SYSCOMMAND, SC_KEYMENU, '-');
                return 0;
            }
            break;
        case WM_SIZE:
            mdiChildStateChanged(*client, hwnd);
            return 0;
        case WM_WINDOWPOSCHANGED:
            mdiChildStateChanged(*client, hwnd);
            updateIconTitle(*client, hwnd);
            return 0;
        case WM_GETMINMAXINFO:
            return childMinMaxInfo(*client, hwnd, reinterpret_cast<MINMAXINFO*>(lParam));
        case WM_SETTEXT:
            return childSetText(*client, hwnd, wParam, lParam);
        case WM_NCHITTEST:
            // An icon is dragged by any point of it, and a double click restores it.
            if (IsIconic(hwnd)) {
                const LRESULT hit = DefWindowProc(hwnd, message, wParam, lParam);
                return hit == HTNOWHERE ? hit : HTCAPTION;
            }
            break;
        case WM_PAINT:
            if (IsIconic(hwnd)) {
                mdiPaintIconic(hwnd);
                return 0;
            }
            break;
        case WM_ERASEBKGND:
        case WM_ICONERASEBKGND:
            if (IsIconic(hwnd))
                return mdiEraseIconic(hwnd, HDC(WORD(wParam)));
            break;
        case WM_DESTROY:
            // Destroyed without WM_MDIDESTROY: the client lets go of it all the same.
            mdiForgetChild(*client, hwnd);
            break;
        default:
            break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

BOOL TranslateMDISysAccel(HWND hwndClient, MSG* msg) {
    MdiClientPtr client = mdiClientOf(hwndClient);
    if (!client || !msg)
        return FALSE;
    if (isButtonDown(msg->message)) {
        activateOnPress(*client, msg->hwnd);
        return FALSE;
    }
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)
        return FALSE;
    const HWND active = client->active;
    if (!IsWindow(active) || !IsWindowEnabled(active))
        return FALSE;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool alt = (msg->lParam & (1L << 29)) != 0;
    const int vk = int(msg->wParam & 0xFF);
    constexpr int kVkOemMinus = 0xBD;
    if (ctrl && !alt && vk == VK_F4) {
        SendMessage(active, WM_SYSCOMMAND, SC_CLOSE, 0);
        return TRUE;
    }
    if (ctrl && !alt && vk == VK_F6) {
        SendMessage(active, WM_SYSCOMMAND, shift ? SC_PREVWINDOW : SC_NEXTWINDOW, 0);
        return TRUE;
    }
    if (alt && !ctrl && msg->message == WM_SYSKEYDOWN && (vk == VK_SUBTRACT || vk == kVkOemMinus)) {
        SendMessage(active, WM_SYSCOMMAND, SC_KEYMENU, '-');
        return TRUE;
    }
    return FALSE;
}
