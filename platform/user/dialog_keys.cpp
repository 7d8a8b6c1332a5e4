// The dialog keyboard: Tab and Shift+Tab over tab stops, arrows inside a group, Enter for the
// default button, Escape for IDCANCEL, and mnemonics.

// platform
#include "platform/user/detail/control.h"
#include "platform/user/internal/control_text.h"
#include "platform/user/internal/dialog_state.h"

// std
#include <algorithm>
#include <vector>

// host
#include <strings.h>

namespace platform::user {

namespace {

// Turns keyboard messages for a dialog into focus moves, button presses and commands.
// IsDialogMessage passes key-down and character messages to handleKeyDown and handleChar; a
// handler returns true when it consumed the key, and otherwise the message is translated and
// dispatched as usual. Before acting, the handlers ask the control through WM_GETDLGCODE whether
// it wants the key for itself, and the same codes tell push buttons, radio buttons and labels
// apart. Tab order and mnemonic search both follow the order of the dialog's direct children.
std::vector<HWND> controlsOf(HWND dialog) {
    std::vector<HWND> out;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
    return out;
}

DWORD styleOf(HWND hwnd) {
    return DWORD(GetWindowLong(hwnd, GWL_STYLE));
}

// The control's own state: a dialog that is not shown yet still has its tab order.
bool usable(HWND hwnd) {
    const DWORD style = styleOf(hwnd);
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// With a message, the control can answer for that very key; with null it describes itself in
// general.
LRESULT dialogCode(HWND control, const MSG* msg) {
    return SendMessage(control, WM_GETDLGCODE, msg ? msg->wParam : 0,
                       reinterpret_cast<LPARAM>(msg));
}

// The control of the dialog that has the focus, or null.
HWND focusIn(HWND dialog) {
    HWND focus = GetFocus();
    // Climbs to the dialog's direct child, so focus in the inner edit field of a combo box counts
    // as the combo box. The climb stops at a window without WS_CHILD, since GetParent would give
    // its owner there.
    while (focus && GetParent(focus) != dialog)
        focus = (styleOf(focus) & WS_CHILD) ? GetParent(focus) : HWND();
    return focus;
}

// The focus moves to a control: an edit field's whole text is selected, as after Tab.
void moveFocus(HWND dialog, HWND control) {
    if (!control)
        return;
    if (dialogCode(control, nullptr) & DLGC_HASSETSEL)
        SendMessage(control, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    SetFocus(control);
    // Looked up only after SetFocus, whose focus messages run other code that may end the dialog.
    if (auto st = dialogState(dialog))
        st->savedFocus = control;
}

// Tab into a group of radio buttons lands on the checked one.
HWND checkedRadioOfGroup(HWND control) {
    if (!(dialogCode(control, nullptr) & DLGC_RADIOBUTTON))
        return control;
    // If no usable radio button of the group is checked, the control that was reached is kept.
    for (HWND c : groupOf(control))
        if (usable(c) && (dialogCode(c, nullptr) & DLGC_RADIOBUTTON) &&
            SendMessage(c, BM_GETCHECK, 0, 0))
            return c;
    return control;
}

void pressDefault(HWND dialog, HWND focus) {
    HWND button;
    // A push button that has the focus takes Enter ahead of the dialog's default button.
    if (focus && (dialogCode(focus, nullptr) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
        button = focus;
    } else {
        LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
        // Without the DC_HASDEFID mark in the high word, the dialog has named no default and IDOK
        // is used.
        WORD id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : WORD(IDOK);
        button = GetDlgItem(dialog, id);
        if (!button) {
            // Enter reaches the dialog even when no control has that identifier; lParam 0 then
            // means no control.
            SendMessage(dialog, WM_COMMAND, id, 0);
            return;
        }
    }
    // A disabled default button cannot be pressed, by Enter either.
    if (!IsWindowEnabled(button)) {
        MessageBeep(0);
        return;
    }
    SendMessage(dialog, WM_COMMAND, WPARAM(GetDlgCtrlID(button)),
                MAKELPARAM(WORD(button), BN_CLICKED));
}

void pressCancel(HWND dialog) {
    HWND cancel = GetDlgItem(dialog, IDCANCEL);
    if (cancel && !IsWindowEnabled(cancel)) {
        MessageBeep(0);
        return;
    }
    // Sent without a Cancel button too, with a control handle of 0, so Escape still reaches the
    // dialog.
    SendMessage(dialog, WM_COMMAND, IDCANCEL, MAKELPARAM(WORD(cancel), BN_CLICKED));
}

// The control whose mnemonic is cp, searching after the focus so repeated keys cycle.
HWND findMnemonic(HWND dialog, HWND focus, char32_t cp) {
    std::vector<HWND> all = controlsOf(dialog);
    if (all.empty())
        return HWND();
    auto at = std::find(all.begin(), all.end(), focus);
    // With the focus at index 2 of 5 the order is 3, 4, 0, 1, 2: the focused control comes last
    // but can still match. With no focus the search starts at 0.
    size_t start = at == all.end() ? 0 : size_t(at - all.begin()) + 1;
    for (size_t k = 0; k < all.size(); ++k) {
        HWND c = all[(start + k) % all.size()];
        if (!(styleOf(c) & WS_VISIBLE))
            continue;
        LRESULT code = dialogCode(c, nullptr);
        if (!(code & (DLGC_STATIC | DLGC_BUTTON)))
            continue;
        char cls[16];
        GetClassName(c, cls, sizeof cls);
        // The text of these static controls holds no mnemonic: SS_NOPREFIX shows "&" literally,
        // and an icon has no label.
        if (strcasecmp(cls, "STATIC") == 0 &&
            ((styleOf(c) & SS_NOPREFIX) || (styleOf(c) & 0x0F) == SS_ICON))
            continue;
        char text[256];
        GetWindowText(c, text, sizeof text);
        if (mnemonicOf(text) == cp)
            return c;
    }
    return HWND();
}

// A label's mnemonic moves to the control after it; a button's presses it.
bool activateMnemonic(HWND dialog, HWND control) {
    LRESULT code = dialogCode(control, nullptr);
    if (code & DLGC_BUTTON) {
        // The key is still consumed, so it does not reach the focused control.
        if (!IsWindowEnabled(control))
            return true;
        // Push buttons are clicked without taking the focus; other buttons, such as check boxes,
        // take it first.
        if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
            SendMessage(control, kBmClick, 0, 0);
        } else {
            moveFocus(dialog, control);
            // Moving the focus runs other code, which may have destroyed the control.
            if (IsWindow(control))
                SendMessage(control, kBmClick, 0, 0);
        }
        return true;
    }
    HWND next = control;
    std::vector<HWND> all = controlsOf(dialog);
    auto at = std::find(all.begin(), all.end(), control);
    // Looks only forward, without wrapping, past further labels and hidden or disabled controls.
    // If none follows, next stays equal to control and the focus does not move.
    for (auto it = at == all.end() ? all.end() : at + 1; it != all.end(); ++it) {
        LRESULT c = dialogCode(*it, nullptr);
        if ((c & DLGC_STATIC) || !usable(*it))
            continue;
        next = *it;
        break;
    }
    if (next != control)
        moveFocus(dialog, checkedRadioOfGroup(next));
    return true;
}

bool handleKeyDown(HWND dialog, MSG* msg) {
    HWND focus = focusIn(dialog);
    // Asks the window that got the key, which may lie inside the focused control, while navigation
    // below works with the direct child in focus.
    const LRESULT code = focus ? dialogCode(msg->hwnd, msg) : 0;
    // Tested before the switch, so a control can claim even Enter and Escape, for instance to
    // insert a line break.
    if (code & DLGC_WANTALLKEYS)
        return false;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    switch (msg->wParam) {
        case VK_TAB: {
            if (code & DLGC_WANTTAB)
                return false;
            HWND next = GetNextDlgTabItem(dialog, focus, shift);
            if (next && next != focus)
                moveFocus(dialog, checkedRadioOfGroup(next));
            else if (next && !focus)
                moveFocus(dialog, next);
            return true;
        }
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            if (code & DLGC_WANTARROWS)
                return false;
            if (!focus)
                return true;
            const bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
            HWND next = GetNextDlgGroupItem(dialog, focus, back);
            // When the group has no other usable control, the search returns focus itself and the
            // arrow is consumed without effect.
            if (next && next != focus) {
                moveFocus(dialog, next);
                // Arrows in a group of automatic radio buttons move the check with the focus.
                if (IsWindow(next) && (dialogCode(next, nullptr) & DLGC_RADIOBUTTON) &&
                    (styleOf(next) & 0x0F) == BS_AUTORADIOBUTTON)
                    SendMessage(next, kBmClick, 0, 0);
            }
            return true;
        }
        case VK_RETURN:
            pressDefault(dialog, focus);
            return true;
        case VK_ESCAPE:
        case VK_CANCEL:
            pressCancel(dialog);
            return true;
        default:
            return false;
    }
}

bool handleChar(HWND dialog, MSG* msg, bool alt) {
    HWND focus = focusIn(dialog);
    const char32_t cp = char32_t(msg->wParam);
    // Alt skips this question, so Alt with a letter works as a mnemonic even in an edit field,
    // while a plain letter does so only where the control does not want characters.
    if (!alt) {
        const LRESULT code = focus ? dialogCode(msg->hwnd, msg) : 0;
        if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS))
            return false;
        // The keys the dialog already acted on type nothing.
        if (cp == '\t' || cp == '\r' || cp == 27)
            return true;
    }
    if (cp < 0x20)
        return false;
    // The character is folded before the search, so the case typed does not matter.
    HWND target = findMnemonic(dialog, focus, foldCase(cp));
    if (!target)
        return false;
    return activateMnemonic(dialog, target);
}

}  // namespace

}  // namespace platform::user

using namespace platform::user;

// TRUE also covers messages merely dispatched here, so the calling loop must not dispatch them
// again; on FALSE the message is still the caller's to handle.
BOOL IsDialogMessage(HWND dialog, MSG* msg) {
    if (!msg || !IsWindow(dialog))
        return FALSE;
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))
        return FALSE;
    bool handled = false;
    switch (msg->message) {
        case WM_KEYDOWN:
            handled = handleKeyDown(dialog, msg);
            break;
        case WM_CHAR:
            handled = handleChar(dialog, msg, false);
            break;
        case WM_SYSCHAR:
            handled = handleChar(dialog, msg, true);
            break;
        default:
            break;
    }
    if (!handled) {
        TranslateMessage(msg);
        DispatchMessage(msg);
    }
    return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> all = controlsOf(dialog);
    if (all.empty())
        return HWND();
    auto at = std::find(all.begin(), all.end(), control);
    const long n = long(all.size());
    // A control not in the list starts one step outside: of 4 controls, forward starts at 3 and
    // first tries 0, backward starts at 0 and first tries 3.
    long start = at == all.end() ? (previous ? 0 : n - 1) : long(at - all.begin());
    for (long k = 1; k <= n; ++k) {
        // The remainder of a negative number is negative in C++, hence the added n: (-1 % 4 + 4) %
        // 4 is 3.
        long i = previous ? ((start - k) % n + n) % n : (start + k) % n;
        HWND c = all[size_t(i)];
        if ((styleOf(c) & WS_TABSTOP) && usable(c))
            return c;
    }
    return at == all.end() ? HWND() : control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    if (!control || GetParent(control) != dialog)
        return HWND();
    std::vector<HWND> group = groupOf(control);
    auto at = std::find(group.begin(), group.end(), control);
    if (at == group.end())
        return control;
    const long n = long(group.size());
    const long start = long(at - group.begin());
    // Stops short of n, so control itself is not tried; it is the answer when nothing else in the
    // group fits.
    for (long k = 1; k < n; ++k) {
        long i = previous ? ((start - k) % n + n) % n : (start + k) % n;
        HWND c = group[size_t(i)];
        if (usable(c) && !(dialogCode(c, nullptr) & DLGC_STATIC))
            return c;
    }
    return control;
}
