// The rules every control shares, and the registration of the control classes.

#include "platform/user/detail/control.h"

// platform
#include "platform/user/internal/dialog_state.h"

// std
#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace platform::user {

namespace {

// Maps a control to the window that gets its notifications in place of its parent. Entries whose
// target has gone are removed when notifyTarget next meets them.
std::unordered_map<WORD, HWND>& notifyTargets() {
    static std::unordered_map<WORD, HWND> s_targets;
    return s_targets;
}

void registerOne(LPCSTR name, WNDPROC proc, UINT style, HCURSOR cursor, int background) {
    WNDCLASS existing;
    // A class that exists is left as it is, so ensureControlClasses may be called any number of
    // times.
    if (GetClassInfo(HINSTANCE(), name, &existing))
        return;
    WNDCLASS wc{};
    wc.style = style | CS_GLOBALCLASS;
    wc.lpfnWndProc = proc;
    wc.hCursor = cursor;
    // A negative background means no brush. Otherwise the colour goes in as index + 1, so
    // COLOR_WINDOW, 5, is stored as 6 and cannot be mistaken for a null brush even at index 0.
    wc.hbrBackground = background >= 0 ? HBRUSH(WORD(background + 1)) : HBRUSH();
    wc.lpszClassName = name;
    RegisterClass(&wc);
}

// The flags are cleared before the capture is released, so a message sent by the release already
// finds the press over. A capture held by another window is not touched.
void releaseTracking(HWND hwnd, ControlCommon& common) {
    common.tracking = false;
    common.pressed = false;
    if (GetCapture() == hwnd)
        ReleaseCapture();
}

// Asks for a repaint but leaves the message unhandled, so the control's own procedure still gets
// to see it.
ControlResult redraw() {
    return ControlResult{false, 0, ControlAction::Redraw};
}

// Controls that keep their own text.
void onNcCreate(ControlCommon& common, LPARAM lParam) {
    const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
    // A name given as a resource number is not a pointer to characters and must not be read; such
    // a control starts with empty text.
    common.text = cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName) ? cs->lpszName : "";
}

ControlResult onSetText(HWND hwnd, ControlCommon& common, WPARAM wParam, LPARAM lParam) {
    const char* text = reinterpret_cast<const char*>(lParam);
    common.text = text ? text : "";
    // The core keeps its own copy, which tests and title bars read.
    DefWindowProc(hwnd, WM_SETTEXT, wParam, lParam);
    return ControlResult{true, TRUE, ControlAction::Redraw};
}

// Reads the control's own copy, not the core's. "inside" read into 4 bytes gives "ins" and the
// result 3.
ControlResult onGetText(const ControlCommon& common, WPARAM wParam, LPARAM lParam) {
    char* buffer = reinterpret_cast<char*>(lParam);
    int size = int(wParam);
    ControlResult r{true};
    if (buffer && size > 0) {
        size_t n = std::min(common.text.size(), size_t(size - 1));
        std::memcpy(buffer, common.text.data(), n);
        buffer[n] = 0;
        r.result = LRESULT(n);
    }
    return r;
}

// Nothing returned means that the message is not about text and updateControl should go on to its
// other rules.
std::optional<ControlResult> textRule(HWND hwnd, ControlCommon& common, UINT message, WPARAM wParam,
                                      LPARAM lParam) {
    switch (message) {
        case WM_NCCREATE:
            onNcCreate(common, lParam);
            // The text is saved but the message stays unhandled, so that the control passes it on
            // to DefWindowProc, whose TRUE lets the creation continue.
            return ControlResult{};
        case WM_SETTEXT:
            return onSetText(hwnd, common, wParam, lParam);
        case WM_GETTEXT:
            return onGetText(common, wParam, lParam);
        case WM_GETTEXTLENGTH:
            return ControlResult{true, LRESULT(common.text.size())};
        default:
            return std::nullopt;
    }
}

// Controls pressed by the left button or Space.
bool pointInClient(HWND hwnd, LPARAM lParam) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    // While the mouse is captured the point can lie left of or above the client area, so the
    // coordinates are read as signed.
    return PtInRect(&rc, POINT{short(LOWORD(lParam)), short(HIWORD(lParam))}) != FALSE;
}

ControlResult onButtonDown(HWND hwnd, ControlCommon& common, unsigned traits) {
    if (traits & kTakesFocus)
        SetFocus(hwnd);
    // SetFocus sends messages, and a handler may destroy this very control. In that case neither
    // the capture nor the state may be touched.
    if (!IsWindow(hwnd))
        return ControlResult{true};
    // With the capture, moves and the release arrive here even when the pointer has left the
    // control, so a press always finds its end.
    SetCapture(hwnd);
    common.tracking = true;
    common.pressed = true;
    return ControlResult{true, 0, ControlAction::Redraw};
}

ControlResult onMouseMove(HWND hwnd, ControlCommon& common, LPARAM lParam) {
    ControlResult r{true};
    if (GetCapture() != hwnd) {
        // Someone else took the mouse: the press is over without a click.
        releaseTracking(hwnd, common);
        r.action = ControlAction::Redraw;
        return r;
    }
    // Dragging out of the control lifts it and dragging back presses it again. A held Space keeps
    // it down wherever the pointer is.
    const bool inside = pointInClient(hwnd, lParam) || common.spaceDown;
    if (inside != common.pressed) {
        common.pressed = inside;
        r.action = ControlAction::Redraw;
    }
    return r;
}

ControlResult onButtonUp(HWND hwnd, ControlCommon& common, LPARAM lParam) {
    const bool inside = pointInClient(hwnd, lParam);
    releaseTracking(hwnd, common);
    // releaseTracking has cleared pressed, so it is set again here if Space still holds the
    // control down. In that case the release of the mouse is no click; the click comes with the
    // release of Space.
    common.pressed = common.spaceDown;
    return ControlResult{
        true, 0, inside && !common.spaceDown ? ControlAction::Click : ControlAction::Redraw};
}

ControlResult onSpaceDown(ControlCommon& common) {
    ControlResult r{true};
    // Key repeat sends WM_KEYDOWN again and again, and the spaceDown test lets just the first one
    // count. Space is also ignored while the mouse holds the control.
    if (!common.spaceDown && !common.tracking) {
        common.spaceDown = true;
        common.pressed = true;
        r.action = ControlAction::Redraw;
    }
    return r;
}

ControlResult onSpaceUp(ControlCommon& common) {
    ControlResult r{true};
    // A release counts just when the press was seen here too. If Space went down in another window
    // and the focus then moved, no click follows.
    if (common.spaceDown) {
        common.spaceDown = false;
        common.pressed = false;
        r.action = ControlAction::Click;
    }
    return r;
}

// Moves and releases are claimed while a press is being tracked, and otherwise go on to the
// control itself. Nothing returned means that updateControl should try its remaining rules.
std::optional<ControlResult> pressRule(HWND hwnd, ControlCommon& common, unsigned traits,
                                       UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_LBUTTONDOWN:
        // A class with CS_DBLCLKS gets this in place of the second button press. Treated as an
        // ordinary press, it lets quick clicks all count.
        case WM_LBUTTONDBLCLK:
            return onButtonDown(hwnd, common, traits);
        case WM_MOUSEMOVE:
            return common.tracking ? std::optional(onMouseMove(hwnd, common, lParam))
                                   : std::nullopt;
        case WM_LBUTTONUP:
            return common.tracking ? std::optional(onButtonUp(hwnd, common, lParam)) : std::nullopt;
        case WM_KEYDOWN:
            return wParam == VK_SPACE ? std::optional(onSpaceDown(common)) : std::nullopt;
        case WM_KEYUP:
            return wParam == VK_SPACE ? std::optional(onSpaceUp(common)) : std::nullopt;
        case WM_CHAR:
            // The space that a press types is the press itself, not a character for anyone.
            return wParam == ' ' ? std::optional(ControlResult{true}) : std::nullopt;
        default:
            return std::nullopt;
    }
}

// The rules for every control.
ControlResult onSetFont(ControlCommon& common, WPARAM wParam, LPARAM lParam) {
    // The handle is just remembered; the font is not deleted here. The low word of lParam says
    // whether the sender wants an immediate repaint.
    common.font = HFONT(WORD(wParam));
    return ControlResult{true, 0, LOWORD(lParam) ? ControlAction::Redraw : ControlAction::None};
}

ControlResult onSetFocus(HWND hwnd, ControlCommon& common) {
    common.focused = true;
    // Which push button looks like the default depends on the control with the focus, so each
    // focus change in a dialog has to work it out afresh.
    updateDefaultButton(hwnd);
    return redraw();
}

ControlResult onKillFocus(ControlCommon& common) {
    common.focused = false;
    // The release of Space will go to another window, so the press is dropped without a click. If
    // the mouse is still tracking, the control stays pressed on its account.
    if (common.spaceDown) {
        common.spaceDown = false;
        common.pressed = common.tracking;
    }
    return redraw();
}

ControlResult onEnable(HWND hwnd, ControlCommon& common, bool enabled) {
    // A disabled control gets no further mouse or key input, so a press under way must end now or
    // it would stay down for good.
    if (!enabled) {
        releaseTracking(hwnd, common);
        common.spaceDown = false;
    }
    return redraw();
}

ControlResult onCancelMode(HWND hwnd, ControlCommon& common) {
    // Just a mouse press is cancelled; one made with Space carries on until the key is released or
    // the focus leaves.
    if (!common.tracking)
        return {};
    releaseTracking(hwnd, common);
    return redraw();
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

// The first rule that gives a result ends the search: text, then presses, then the rules for every
// control. In the result, handled says whether the caller returns r.result at once, and action
// says what it must do besides. The two are independent, so callers have to act on the action even
// when the message is handled.
ControlResult updateControl(HWND hwnd, ControlCommon& common, unsigned traits, UINT message,
                            WPARAM wParam, LPARAM lParam) {
    if (traits & kKeepsText)
        if (std::optional<ControlResult> r = textRule(hwnd, common, message, wParam, lParam))
            return *r;
    if (traits & kClickable)
        if (std::optional<ControlResult> r =
                pressRule(hwnd, common, traits, message, wParam, lParam))
            return *r;
    switch (message) {
        case WM_SETFONT:
            return onSetFont(common, wParam, lParam);
        case WM_ERASEBKGND:
            // Each control paints in WM_PAINT alone; erasing first would only flicker.
            return ControlResult{true, TRUE};
        case WM_GETFONT:
            return ControlResult{true, LRESULT(WORD(common.font))};
        case WM_SETFOCUS:
            return onSetFocus(hwnd, common);
        case WM_KILLFOCUS:
            return onKillFocus(common);
        case WM_ENABLE:
            return onEnable(hwnd, common, wParam != 0);
        case WM_CANCELMODE:
            return onCancelMode(hwnd, common);
        default:
            return {};
    }
}

void notifyParent(HWND control, WORD code) {
    HWND target = notifyTarget(control);
    if (!target)
        return;
    // The receiver finds the control's id in wParam, its handle in the low word of lParam and the
    // notification code in the high word.
    SendMessage(target, WM_COMMAND, WPARAM(GetDlgCtrlID(control)), MAKELPARAM(WORD(control), code));
}

HWND notifyTarget(HWND control) {
    auto it = notifyTargets().find(WORD(control));
    if (it != notifyTargets().end()) {
        if (IsWindow(it->second))
            return it->second;
        // The target no longer exists, so its entry is dropped and the notification goes to the
        // parent again.
        notifyTargets().erase(it);
    }
    return GetParent(control);
}

// A null target ends the redirection, and the parent is notified once more.
void setNotifyTarget(HWND control, HWND target) {
    if (target)
        notifyTargets()[WORD(control)] = target;
    else
        notifyTargets().erase(WORD(control));
}

// Moves the default look within a dialog: a focused push button takes it, and with the focus
// elsewhere it goes back to the button that the dialog names through DM_GETDEFID. Outside a dialog
// nothing happens.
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
    // The children are listed before any message is sent to them, since a handler may destroy or
    // reorder siblings during the walk. For the same reason each one is checked again with
    // IsWindow.
    std::vector<HWND> children;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        children.push_back(c);
    for (HWND c : children) {
        if (!IsWindow(c))
            continue;
        // The style is changed just where a button's present state is wrong, so buttons that
        // already look right are not repainted.
        const LRESULT cc = SendMessage(c, WM_GETDLGCODE, 0, 0);
        if (c == wanted && (cc & DLGC_UNDEFPUSHBUTTON))
            SendMessage(c, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        else if (c != wanted && (cc & DLGC_DEFPUSHBUTTON))
            SendMessage(c, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    }
}

// A group runs from a child with WS_GROUP up to the next one that has it. With the children A, B,
// C, D and WS_GROUP on A and C, asking for B gives A and B, and asking for D gives C and D. The
// result is empty without a parent.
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
    // The walk back starts at the control itself, so one that has WS_GROUP is the first of its own
    // group. If no child before it has the style, the group starts at the first child.
    auto first = at;
    while (first != children.begin() && !(GetWindowLong(*first, GWL_STYLE) & WS_GROUP)) --first;
    // Starts one past the control, so that its own WS_GROUP does not end the group. last stops on
    // the first child of the next group, which the half-open range leaves out.
    auto last = at + 1;
    while (last != children.end() && !(GetWindowLong(*last, GWL_STYLE) & WS_GROUP)) ++last;
    group.assign(first, last);
    return group;
}

}  // namespace platform::user
