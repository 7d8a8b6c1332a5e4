// The rules every control shares, and the registration of the control classes.

#include "platform/user/detail/control.h"

// platform
#include "platform/user/detail/dialog_state.h"

// std
#include <algorithm>
#include <cstring>
#include <vector>

namespace platform::user {

namespace {

std::unordered_map<WORD, HWND>& notifyTargets() {
    static std::unordered_map<WORD, HWND> s_targets;
    return s_targets;
}

void registerOne(LPCSTR name, WNDPROC proc, UINT style, HCURSOR cursor, int background) {
    WNDCLASS existing;
    if (GetClassInfo(HINSTANCE(), name, &existing))
        return;
    WNDCLASS wc{};
    wc.style = style | CS_GLOBALCLASS;
    wc.lpfnWndProc = proc;
    wc.hCursor = cursor;
    wc.hbrBackground = background >= 0 ? HBRUSH(WORD(background + 1)) : HBRUSH();
    wc.lpszClassName = name;
    RegisterClass(&wc);
}

void releaseTracking(HWND hwnd, ControlCommon& common) {
    common.tracking = false;
    common.pressed = false;
    if (GetCapture() == hwnd)
        ReleaseCapture();
}

}  // namespace

void ensureControlClasses() {
    // Checked each time: a test session's reset forgets every class.
    HCURSOR arrow = LoadCursor(HINSTANCE(), IDC_ARROW);
    registerOne("STATIC", staticProc, 0, arrow, -1);
    registerOne("BUTTON", buttonProc, CS_DBLCLKS, arrow, -1);
    registerOne("EDIT", editProc, CS_DBLCLKS, LoadCursor(HINSTANCE(), IDC_IBEAM), COLOR_WINDOW);
    registerOne("LISTBOX", listBoxProc, CS_DBLCLKS, arrow, COLOR_WINDOW);
    registerOne("COMBOBOX", comboBoxProc, CS_DBLCLKS, arrow, -1);
    registerOne(kDialogClassName, DefDlgProc, CS_SAVEBITS, arrow, COLOR_WINDOW);
}

ControlResult updateControl(HWND hwnd, ControlCommon& common, unsigned traits, UINT message,
                            WPARAM wParam, LPARAM lParam) {
    ControlResult r;
    const bool clickable = (traits & kClickable) != 0;
    switch (message) {
        case WM_NCCREATE:
            if (traits & kKeepsText) {
                const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
                common.text =
                    cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName) ? cs->lpszName : "";
            }
            break;
        case WM_SETTEXT:
            if (traits & kKeepsText) {
                const char* text = reinterpret_cast<const char*>(lParam);
                common.text = text ? text : "";
                // The core keeps its own copy, which tests and title bars read.
                DefWindowProc(hwnd, message, wParam, lParam);
                r.handled = true;
                r.result = TRUE;
                r.action = ControlAction::Redraw;
            }
            break;
        case WM_GETTEXT:
            if (traits & kKeepsText) {
                char* buffer = reinterpret_cast<char*>(lParam);
                int size = int(wParam);
                r.handled = true;
                if (buffer && size > 0) {
                    size_t n = std::min(common.text.size(), size_t(size - 1));
                    std::memcpy(buffer, common.text.data(), n);
                    buffer[n] = 0;
                    r.result = LRESULT(n);
                }
            }
            break;
        case WM_GETTEXTLENGTH:
            if (traits & kKeepsText) {
                r.handled = true;
                r.result = LRESULT(common.text.size());
            }
            break;
        case WM_SETFONT:
            common.font = HFONT(WORD(wParam));
            r.handled = true;
            if (LOWORD(lParam))
                r.action = ControlAction::Redraw;
            break;
        case WM_ERASEBKGND:
            // Each control paints in WM_PAINT alone; erasing first would only flicker.
            r.handled = true;
            r.result = TRUE;
            break;
        case WM_GETFONT:
            r.handled = true;
            r.result = LRESULT(WORD(common.font));
            break;
        case WM_SETFOCUS:
            common.focused = true;
            updateDefaultButton(hwnd);
            r.action = ControlAction::Redraw;
            break;
        case WM_KILLFOCUS:
            common.focused = false;
            if (common.spaceDown) {
                common.spaceDown = false;
                common.pressed = common.tracking;
            }
            r.action = ControlAction::Redraw;
            break;
        case WM_ENABLE:
            if (!wParam) {
                releaseTracking(hwnd, common);
                common.spaceDown = false;
            }
            r.action = ControlAction::Redraw;
            break;
        case WM_CANCELMODE:
            if (common.tracking) {
                releaseTracking(hwnd, common);
                r.action = ControlAction::Redraw;
            }
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (!clickable)
                break;
            r.handled = true;
            if (traits & kTakesFocus)
                SetFocus(hwnd);
            if (!IsWindow(hwnd))
                return r;
            SetCapture(hwnd);
            common.tracking = true;
            common.pressed = true;
            r.action = ControlAction::Redraw;
            break;
        case WM_MOUSEMOVE:
            if (!clickable || !common.tracking)
                break;
            r.handled = true;
            if (GetCapture() != hwnd) {
                // Someone else took the mouse: the press is over without a click.
                releaseTracking(hwnd, common);
                r.action = ControlAction::Redraw;
            } else {
                RECT rc;
                GetClientRect(hwnd, &rc);
                POINT pt{short(LOWORD(lParam)), short(HIWORD(lParam))};
                bool inside = PtInRect(&rc, pt) || common.spaceDown;
                if (inside != common.pressed) {
                    common.pressed = inside;
                    r.action = ControlAction::Redraw;
                }
            }
            break;
        case WM_LBUTTONUP:
            if (!clickable || !common.tracking)
                break;
            r.handled = true;
            {
                RECT rc;
                GetClientRect(hwnd, &rc);
                POINT pt{short(LOWORD(lParam)), short(HIWORD(lParam))};
                const bool inside = PtInRect(&rc, pt) != FALSE;
                releaseTracking(hwnd, common);
                common.pressed = common.spaceDown;
                r.action =
                    inside && !common.spaceDown ? ControlAction::Click : ControlAction::Redraw;
            }
            break;
        case WM_KEYDOWN:
            if (clickable && wParam == VK_SPACE) {
                r.handled = true;
                if (!common.spaceDown && !common.tracking) {
                    common.spaceDown = true;
                    common.pressed = true;
                    r.action = ControlAction::Redraw;
                }
            }
            break;
        case WM_KEYUP:
            if (clickable && wParam == VK_SPACE) {
                r.handled = true;
                if (common.spaceDown) {
                    common.spaceDown = false;
                    common.pressed = false;
                    r.action = ControlAction::Click;
                }
            }
            break;
        case WM_CHAR:
            // The space that a press types is the press itself, not a character for anyone.
            if (clickable && wParam == ' ')
                r.handled = true;
            break;
        default:
            break;
    }
    return r;
}

void notifyParent(HWND control, WORD code) {
    HWND target = notifyTarget(control);
    if (!target)
        return;
    SendMessage(target, WM_COMMAND, WPARAM(GetDlgCtrlID(control)), MAKELPARAM(WORD(control), code));
}

HWND notifyTarget(HWND control) {
    auto it = notifyTargets().find(WORD(control));
    if (it != notifyTargets().end()) {
        if (IsWindow(it->second))
            return it->second;
        notifyTargets().erase(it);
    }
    return GetParent(control);
}

void setNotifyTarget(HWND control, HWND target) {
    if (target)
        notifyTargets()[WORD(control)] = target;
    else
        notifyTargets().erase(WORD(control));
}

void updateDefaultButton(HWND focus) {
    HWND dialog = GetParent(focus);
    if (!dialog || !isDialogWindow(dialog))
        return;
    const LRESULT code = SendMessage(focus, WM_GETDLGCODE, 0, 0);
    HWND wanted;
    if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
        wanted = focus;
    } else {
        LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
        if (HIWORD(def) == DC_HASDEFID)
            wanted = GetDlgItem(dialog, LOWORD(def));
    }
    std::vector<HWND> children;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        children.push_back(c);
    for (HWND c : children) {
        if (!IsWindow(c))
            continue;
        const LRESULT cc = SendMessage(c, WM_GETDLGCODE, 0, 0);
        if (c == wanted && (cc & DLGC_UNDEFPUSHBUTTON))
            SendMessage(c, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        else if (c != wanted && (cc & DLGC_DEFPUSHBUTTON))
            SendMessage(c, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    }
}

std::vector<HWND> groupOf(HWND control) {
    std::vector<HWND> group;
    HWND parent = GetParent(control);
    if (!parent)
        return group;
    std::vector<HWND> children;
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        children.push_back(c);
    auto at = std::find(children.begin(), children.end(), control);
    if (at == children.end())
        return group;
    auto first = at;
    while (first != children.begin() && !(GetWindowLong(*first, GWL_STYLE) & WS_GROUP)) --first;
    auto last = at + 1;
    while (last != children.end() && !(GetWindowLong(*last, GWL_STYLE) & WS_GROUP)) ++last;
    group.assign(first, last);
    return group;
}

}  // namespace platform::user
