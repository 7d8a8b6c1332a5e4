/*
 * Gives a font picker its two special controls. The sample window repaints its own text from a
 * font handle kept as a window property, so WM_SETFONT only has to store the handle and
 * invalidate. The edit field is subclassed: attachListToField leaves the list's id and the former
 * procedure as properties, and the replacement procedure reads both back, steps the list and
 * reports to the parent.
 */
#include "platform/commdlg/detail/choose_font_controls.h"

// platform
#include "platform/user/internal/control_draw.h"
#include "platform/user/dialog.h"

// std
#include <algorithm>

namespace platform::commdlg {

using namespace platform::user;

namespace {

constexpr const char* kSampleFontProp = "platform.fontsample.font";
constexpr const char* kEditProcProp = "platform.combofield.proc";
constexpr const char* kListProp = "platform.combofield.list";

LRESULT sampleProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETFONT:
            // Only the handle is kept; whoever sent the font still owns it, and WM_NCDESTROY drops
            // the property without deleting the font.
            SetProp(hwnd, kSampleFontProp, LPARAM(WORD(wParam)));
            if (LOWORD(lParam))
                InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_GETFONT:
            return GetProp(hwnd, kSampleFontProp);
        case WM_ERASEBKGND:
            // WM_PAINT fills the whole client area itself, so a separate erase would only add
            // flicker.
            return TRUE;
        case WM_PAINT: {
            ControlPaint paint(hwnd, HFONT(WORD(GetProp(hwnd, kSampleFontProp))), CTLCOLOR_STATIC);
            HDC dc = paint.dc();
            if (!dc)
                return 0;
            const RECT& rc = paint.client();
            FillRect(dc, &rc, paint.background());
            char text[64] = "";
            const int n = GetWindowText(hwnd, text, sizeof text);
            SIZE size{0, 0};
            GetTextExtentPoint(dc, text, n, &size);
            SetTextColor(dc, paint.textColor());
            SetBkMode(dc, TRANSPARENT);
            // Text wider than the window starts at a negative x and loses the same amount at both
            // ends.
            ExtTextOut(dc, (rc.right - size.cx) / 2, (rc.bottom - size.cy) / 2, ETO_CLIPPED, &rc,
                       text, UINT(n), nullptr);
            return 0;
        }
        case WM_NCDESTROY:
            RemoveProp(hwnd, kSampleFontProp);
            break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT fieldProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    auto proc = reinterpret_cast<WNDPROC>(GetProp(edit, kEditProcProp));
    if (message == WM_KEYDOWN &&
        (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_PRIOR || wParam == VK_NEXT)) {
        HWND dialog = GetParent(edit);
        const WORD list = WORD(GetProp(edit, kListProp));
        HWND hList = GetDlgItem(dialog, list);
        const int count = int(SendMessage(hList, LB_GETCOUNT, 0, 0));
        if (count > 0) {
            int sel = int(SendMessage(hList, LB_GETCURSEL, 0, 0));
            const int step = wParam == VK_UP || wParam == VK_DOWN ? 1 : 4;
            // Without a selection, any of the four keys picks the first item. Otherwise the step
            // stops at the ends: Page Down from 7 in a list of 10 gives min(9, 11) = 9.
            if (sel < 0)
                sel = 0;
            else if (wParam == VK_UP || wParam == VK_PRIOR)
                sel = std::max(0, sel - step);
            else
                sel = std::min(count - 1, sel + step);
            SendMessage(hList, LB_SETCURSEL, WPARAM(sel), 0);
            // LB_SETCURSEL sends no notification of its own, so the dialog is told here.
            SendMessage(dialog, WM_COMMAND, list, MAKELPARAM(WORD(hList), LBN_SELCHANGE));
        }
        return 0;
    }
    if (message == WM_NCDESTROY) {
        RemoveProp(edit, kEditProcProp);
        RemoveProp(edit, kListProp);
        // proc was read before its property went, so this last message still reaches the former
        // procedure below.
        SetWindowLongPtr(edit, GWL_WNDPROC, reinterpret_cast<LPARAM>(proc));
    }
    return proc ? CallWindowProc(proc, edit, message, wParam, lParam) : 0;
}

}  // namespace

bool registerFontSampleClass() {
    WNDCLASS wc{};
    if (GetClassInfo(HINSTANCE(), kFontSampleClass, &wc))
        return true;
    wc.lpfnWndProc = sampleProc;
    wc.lpszClassName = kFontSampleClass;
    return RegisterClass(&wc) != FALSE;
}

// Call once for each edit control: a second call would store fieldProc as its own predecessor, and
// forwarding would never end.
void attachListToField(HWND edit, WORD listId) {
    SetProp(edit, kListProp, listId);
    LPARAM old = SetWindowLongPtr(edit, GWL_WNDPROC, reinterpret_cast<LPARAM>(&fieldProc));
    SetProp(edit, kEditProcProp, old);
}

}  // namespace platform::commdlg
