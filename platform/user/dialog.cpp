// Dialogs from templates: the dialog's font and base units, its window and controls, and the
// dialog class's window procedure DefDlgProc.

// platform
#include "platform/user/detail/control.h"
#include "platform/user/internal/control_draw.h"
#include "platform/user/internal/dialog_state.h"
#include "platform/user/internal/resource_registry.h"

// std
#include <algorithm>
#include <unordered_map>

namespace platform::user {

namespace {

constexpr DWORD kDlgModalFrameEx = 0x00000001L;  // WS_EX_DLGMODALFRAME

std::unordered_map<WORD, std::shared_ptr<DialogState>>& dialogs() {
    // Entries go in at WM_NCCREATE and come out at WM_NCDESTROY. They are shared pointers so that
    // code still working on a dialog keeps its state after the entry is erased.
    static std::unordered_map<WORD, std::shared_ptr<DialogState>> s_dialogs;
    return s_dialogs;
}

// What DefDlgProc picks up at WM_NCCREATE.
struct PendingDialog {
    // The struct lives on the creator's stack and is reached through lpCreateParams, so it may be
    // used only while CreateWindowEx runs. DefDlgProc copies the shared pointer out of it.
    std::shared_ptr<DialogState> state;
};

// The product is formed in 64 bits and the quotient is cut off, not rounded: 5 * 7 / 4 gives 8. A
// zero divisor gives 0.
int muldiv(int a, int b, int c) {
    return c ? int((long long)a * b / c) : 0;
}

HFONT makeTemplateFont(const DialogTemplate& t) {
    HDC screen = GetDC(HWND());
    // Without a screen DC, or with a resolution that is not positive, 96 dpi is assumed. An
    // 8-point font then becomes 8 * 96 / 72 = 10 pixels, and the negative height asks for
    // character height rather than cell height.
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen)
        ReleaseDC(HWND(), screen);
    // Windows 3.1 draws dialog text in the bold weight of the template's face.
    return CreateFont(-muldiv(t.pointSize, dpi > 0 ? dpi : 96, 72), 0, 0, 0, FW_BOLD, 0, 0, 0,
                      DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                      VARIABLE_PITCH | FF_SWISS, t.faceName.c_str());
}

// The window rectangle for a client area of the template's size at the template's place: relative
// to the owner's client area (the screen with DS_ABSALIGN or without an owner), or centred with
// DS_CENTER, and kept on the screen.
RECT placeDialog(const DialogTemplate& t, const DialogState& st, HWND owner, const RECT& frame) {
    RECT units = dialogUnitsToPixels(st, t.x, t.y, t.cx, t.cy);
    // Only the differences of the frame's sides count here; the caller passes the total extra
    // width and height with left and top at 0.
    const int width = (units.right - units.left) + (frame.right - frame.left);
    const int height = (units.bottom - units.top) + (frame.bottom - frame.top);
    RECT screen;
    GetWindowRect(GetDesktopWindow(), &screen);
    POINT origin{0, 0};
    if (owner && !(t.style & DS_ABSALIGN))
        ClientToScreen(owner, &origin);
    int x = origin.x + units.left;
    int y = origin.y + units.top;
    if (t.style & DS_CENTER) {
        // A hidden or minimized owner is no useful centre, so the dialog is then centred on the
        // screen. Centring replaces the template's own position.
        RECT around = screen;
        if (owner && IsWindowVisible(owner) && !IsIconic(owner))
            GetWindowRect(owner, &around);
        x = around.left + ((around.right - around.left) - width) / 2;
        y = around.top + ((around.bottom - around.top) - height) / 2;
    }
    if (!(t.style & WS_CHILD)) {
        // The inner maximum keeps the clamp's bounds in order, which std::clamp requires. A dialog
        // wider than the screen is thus pinned to the left edge. Children are left alone because
        // they belong within their parent.
        x = std::clamp(x, int(screen.left), std::max(int(screen.left), int(screen.right) - width));
        y = std::clamp(y, int(screen.top), std::max(int(screen.top), int(screen.bottom) - height));
    }
    return RECT{x, y, x + width, y + height};
}

void drawBackground(HWND dialog, HDC dc) {
    // The request goes through the dialog's own window procedure, so the program can supply the
    // brush; a zero answer selects the default one.
    LRESULT r =
        SendMessage(dialog, WM_CTLCOLOR, WPARAM(WORD(dc)), MAKELPARAM(WORD(dialog), CTLCOLOR_DLG));
    HBRUSH brush = WORD(r) ? HBRUSH(WORD(r)) : defaultControlBrush(dc, CTLCOLOR_DLG);
    RECT rc;
    GetClientRect(dialog, &rc);
    FillRect(dc, &rc, brush);
}

bool isOwnControl(HWND dialog, HWND control) {
    return control && IsChild(dialog, control);
}

// The focus for an activated dialog: where it was, or the first tab stop.
void restoreFocus(HWND dialog, DialogState& st) {
    // The remembered control may have been destroyed or disabled in the meantime, hence both tests
    // before the focus returns to it.
    HWND target = isOwnControl(dialog, st.savedFocus) && IsWindowEnabled(st.savedFocus)
                      ? st.savedFocus
                      : GetNextDlgTabItem(dialog, HWND(), FALSE);
    if (target)
        SetFocus(target);
}

void saveFocus(HWND dialog, DialogState& st) {
    HWND focus = GetFocus();
    // Focus outside the dialog is ignored, so the last control remembered stays on record.
    if (isOwnControl(dialog, focus))
        st.savedFocus = focus;
}

void closeAsCancel(HWND dialog) {
    HWND cancel = GetDlgItem(dialog, IDCANCEL);
    // Closing counts as pressing Cancel, so a disabled Cancel button blocks it with a beep. If
    // there is no such button the command is still sent, with a null control handle.
    if (cancel && !IsWindowEnabled(cancel)) {
        MessageBeep(0);
        return;
    }
    SendMessage(dialog, WM_COMMAND, IDCANCEL, MAKELPARAM(WORD(cancel), BN_CLICKED));
}

void nextControl(HWND dialog, DialogState& st, WPARAM wParam, LPARAM lParam) {
    HWND target;
    // A nonzero low word in lParam means wParam is the control's handle. Otherwise wParam is a
    // direction: zero for the next tab stop, nonzero for the previous one.
    if (LOWORD(lParam)) {
        target = HWND(WORD(wParam));
    } else {
        HWND focus = GetFocus();
        target =
            GetNextDlgTabItem(dialog, isOwnControl(dialog, focus) ? focus : HWND(), wParam != 0);
    }
    if (!isOwnControl(dialog, target))
        return;
    // Controls that report DLGC_HASSETSEL have their whole text selected as they take the focus,
    // so typing replaces it.
    if (SendMessage(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        SendMessage(target, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    SetFocus(target);
    st.savedFocus = target;
}

LRESULT defaultProcessing(HWND dialog, const std::shared_ptr<DialogState>& st, UINT message,
                          WPARAM wParam, LPARAM lParam) {
    // Reached when the program's procedure left the message unhandled, or when there is none. The
    // state can be null, for example for messages that arrive before WM_NCCREATE, so each case
    // that uses it checks first.
    switch (message) {
        case WM_ERASEBKGND:
            drawBackground(dialog, HDC(WORD(wParam)));
            return TRUE;
        case WM_CTLCOLOR:
            return LRESULT(WORD(defaultControlBrush(HDC(WORD(wParam)), HIWORD(lParam))));
        case WM_CLOSE:
            closeAsCancel(dialog);
            return 0;
        case WM_ACTIVATE:
            if (st) {
                if (LOWORD(wParam) != WA_INACTIVE)
                    restoreFocus(dialog, *st);
                else
                    saveFocus(dialog, *st);
            }
            return 0;
        case WM_SETFOCUS:
            if (st)
                restoreFocus(dialog, *st);
            return 0;
        case WM_SHOWWINDOW:
            // A zero wParam means the dialog is being hidden; the focus is noted before that can
            // move it.
            if (st && !wParam)
                saveFocus(dialog, *st);
            return DefWindowProc(dialog, message, wParam, lParam);
        case WM_NEXTDLGCTL:
            if (st)
                nextControl(dialog, *st, wParam, lParam);
            return 0;
        case DM_GETDEFID:
            return st ? MAKELRESULT(st->defId, DC_HASDEFID) : 0;
        case DM_SETDEFID:
            if (st) {
                st->defId = WORD(wParam);
                HWND focus = GetFocus();
                // The new default takes effect on screen at once. If no control of the dialog has
                // the focus, the new default button itself is passed.
                updateDefaultButton(isOwnControl(dialog, focus) ? focus
                                                                : GetDlgItem(dialog, st->defId));
            }
            return TRUE;
        case WM_GETDLGCODE:
            return 0;
        default:
            return DefWindowProc(dialog, message, wParam, lParam);
    }
}

}  // namespace

bool isDialogWindow(HWND hwnd) {
    // The entry alone is not enough, since it stays in the table until WM_NCDESTROY has been
    // handled.
    return dialogs().count(WORD(hwnd)) != 0 && IsWindow(hwnd);
}

std::shared_ptr<DialogState> dialogState(HWND dialog) {
    auto it = dialogs().find(WORD(dialog));
    return it == dialogs().end() ? nullptr : it->second;
}

SIZE fontBaseUnits(HFONT font) {
    HDC dc = GetDC(HWND());
    // These units are the answer when there is no DC or the font's metrics cannot be read.
    SIZE units{8, 16};
    if (!dc)
        return units;
    HFONT old = selectControlFont(dc, font);
    TEXTMETRIC tm{};
    if (GetTextMetrics(dc, &tm)) {
        units.cx = std::max(1, tm.tmAveCharWidth);
        units.cy = std::max(1, tm.tmHeight);
        // The faces that stand in for the templates' fonts set wider text than their average
        // width says; the width of the letters themselves keeps labels inside their controls.
        static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        // The string has 52 letters, so dividing by 26 gives twice their average width, and adding
        // 1 before halving rounds it. A width of 338 gives 13, then 7. The result can only raise
        // the unit, never lower it.
        SIZE letters{};
        // (TMPF_FIXED_PITCH set means a variable pitch, as it always has.)
        if ((tm.tmPitchAndFamily & TMPF_FIXED_PITCH) &&
            GetTextExtentPoint(dc, kLetters, int(sizeof kLetters - 1), &letters))
            units.cx = std::max(units.cx, int((letters.cx / 26 + 1) / 2));
    }
    // The old font goes back before the DC is released, so the caller's font is no longer selected
    // and can be deleted later.
    SelectObject(dc, old);
    ReleaseDC(HWND(), dc);
    return units;
}

RECT dialogUnitsToPixels(const DialogState& st, int x, int y, int cx, int cy) {
    // A horizontal unit is a quarter of the character width, a vertical one an eighth of its
    // height. The size is converted apart from the position, so equal template sizes give equal
    // pixel sizes. With cxChar 7, x 10 and cx 50 give 17 + 87 = 104, while converting 60 directly
    // would give 105.
    const int left = muldiv(x, st.cxChar, 4);
    const int top = muldiv(y, st.cyChar, 8);
    return RECT{left, top, left + muldiv(cx, st.cxChar, 4), top + muldiv(cy, st.cyChar, 8)};
}

HWND createDialogFromTemplate(const DialogTemplate& t, HWND owner, DLGPROC proc, LPARAM initParam,
                              bool show) {
    // The control classes must exist before any window is made from the template.
    ensureControlClasses();
    if (owner && !IsWindow(owner))
        owner = HWND();

    auto st = std::make_shared<DialogState>();
    st->proc = proc;
    if (t.pointSize) {
        st->font = makeTemplateFont(t);
        // Only a font made here is marked as owned, and WM_NCDESTROY deletes only an owned font.
        st->ownsFont = bool(st->font);
    }
    SIZE units = fontBaseUnits(st->font);
    st->cxChar = units.cx;
    st->cyChar = units.cy;
    for (const DialogControl& c : t.controls) {
        // The low four bits of the style hold the button's kind. The first default push button in
        // template order decides defId.
        if ((c.className == "BUTTON" || c.className == "button") &&
            (c.style & 0x0F) == BS_DEFPUSHBUTTON) {
            st->defId = c.id;
            break;
        }
    }

    // The window is created hidden even if the template asks for WS_VISIBLE, so that it appears
    // only once its controls exist and WM_INITDIALOG has run.
    const DWORD style = (t.style & ~WS_VISIBLE) | ((t.style & WS_CHILD) ? 0 : WS_CLIPSIBLINGS);
    const DWORD exStyle = (t.style & DS_MODALFRAME) ? kDlgModalFrameEx : 0;
    PendingDialog pending{st};
    // This size is provisional, because the space taken by the frame can be measured only on an
    // existing window.
    RECT first = dialogUnitsToPixels(*st, 0, 0, t.cx, t.cy);
    HWND dialog =
        CreateWindowEx(exStyle, kDialogClassName, t.caption.c_str(), style, 0, 0, first.right,
                       first.bottom, owner, HMENU(), GetAppInstance(), &pending);
    if (!dialog) {
        if (st->ownsFont)
            DeleteObject(st->font);
        return HWND();
    }

    // The frame is what the non-client area took; the client area gets the template's size.
    RECT wr;
    RECT cr;
    GetWindowRect(dialog, &wr);
    GetClientRect(dialog, &cr);
    // A window 208 wide with a client area of 200 gives a frame width of 8, which placeDialog adds
    // to the template's size.
    RECT frame{0, 0, (wr.right - wr.left) - cr.right, (wr.bottom - wr.top) - cr.bottom};
    RECT place = placeDialog(t, *st, owner, frame);
    if (t.style & WS_CHILD) {
        // placeDialog answers in screen coordinates, but a child window is positioned in its
        // parent's client coordinates.
        POINT o{place.left, place.top};
        ScreenToClient(owner, &o);
        OffsetRect(&place, o.x - place.left, o.y - place.top);
    }
    SetWindowPos(dialog, HWND(), place.left, place.top, place.right - place.left,
                 place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);

    if (st->font)
        SendMessage(dialog, WM_SETFONT, WPARAM(WORD(st->font)), FALSE);
    for (const DialogControl& c : t.controls) {
        // Messages sent during construction run the program's procedure, which may destroy the
        // dialog, so this is checked before each control.
        if (!IsWindow(dialog))
            return HWND();
        RECT r = dialogUnitsToPixels(*st, c.x, c.y, c.cx, c.cy);
        HWND control = CreateWindowEx(0, c.className.c_str(), c.text.c_str(), c.style | WS_CHILD,
                                      r.left, r.top, r.right - r.left, r.bottom - r.top, dialog,
                                      HMENU(c.id), GetAppInstance(), nullptr);
        if (!control) {
            // Destroying the dialog leads to WM_NCDESTROY, where DefDlgProc drops the state and
            // deletes the font; nothing more is freed here.
            DestroyWindow(dialog);
            return HWND();
        }
        SendMessage(control, WM_SETFONT, WPARAM(WORD(st->font)), FALSE);
    }

    HWND firstTab = GetNextDlgTabItem(dialog, HWND(), FALSE);
    // Sent after the last control is made, so the procedure can reach them all. A nonzero answer
    // asks for the focus to be set here; zero means the procedure has dealt with it.
    LRESULT wantsFocus = SendMessage(dialog, WM_INITDIALOG, WPARAM(WORD(firstTab)), initParam);
    if (!IsWindow(dialog))
        return HWND();
    if (wantsFocus && firstTab && IsWindow(firstTab)) {
        if (SendMessage(firstTab, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
            SendMessage(firstTab, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
        st->savedFocus = firstTab;
        SetFocus(firstTab);
    } else {
        saveFocus(dialog, *st);
    }
    updateDefaultButton(isOwnControl(dialog, st->savedFocus) ? st->savedFocus
                                                             : GetDlgItem(dialog, st->defId));
    // The procedure may have ended or destroyed the dialog during WM_INITDIALOG, and then it must
    // not be shown.
    if (show && (t.style & WS_VISIBLE) && !st->ended && IsWindow(dialog))
        ShowWindow(dialog, SW_SHOWNORMAL);
    return IsWindow(dialog) ? dialog : HWND();
}

}  // namespace platform::user

using namespace platform::user;

// The program's procedure sees a message first, and defaultProcessing handles what it declines.
// WM_NCCREATE, WM_NCDESTROY and WM_INITDIALOG follow paths of their own.
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        const auto* pending = cs ? static_cast<const PendingDialog*>(cs->lpCreateParams) : nullptr;
        // Answering FALSE to WM_NCCREATE makes the window's creation fail.
        if (!pending || !pending->state)
            return FALSE;  // only the dialog manager makes windows of this class
        dialogs()[WORD(dialog)] = pending->state;
    }
    // This copy keeps the state alive even if the procedure destroys the dialog and a nested
    // WM_NCDESTROY erases the table entry.
    std::shared_ptr<DialogState> st = dialogState(dialog);
    if (st && st->proc && message != WM_NCCREATE) {
        // Cleared first, so a result left by an earlier message is not returned for this one.
        SetWindowLong(dialog, DWL_MSGRESULT, 0);
        BOOL handled = st->proc(dialog, message, wParam, lParam);
        // The procedure has already seen this last message, so its state can go now, whatever it
        // answered.
        if (message == WM_NCDESTROY) {
            dialogs().erase(WORD(dialog));
            if (st->ownsFont)
                DeleteObject(st->font);
            return DefWindowProc(dialog, message, wParam, lParam);
        }
        if (message == WM_INITDIALOG)
            return handled;
        if (handled) {
            switch (message) {
                // For these messages the procedure's return value is itself the result, such as a
                // brush. For others it only says that the message was handled, and the result is
                // read from DWL_MSGRESULT.
                case WM_CTLCOLOR:
                case WM_QUERYDRAGICON:
                    return handled;
                default:
                    return IsWindow(dialog) ? GetWindowLong(dialog, DWL_MSGRESULT) : 0;
            }
        }
        // The procedure may have declined the message and still destroyed the window, which leaves
        // nothing for the defaults to act on.
        if (!IsWindow(dialog))
            return 0;
    } else if (message == WM_NCDESTROY) {
        if (st) {
            dialogs().erase(WORD(dialog));
            if (st->ownsFont)
                DeleteObject(st->font);
        }
        return DefWindowProc(dialog, message, wParam, lParam);
    }
    // Only a dialog without a procedure gets this far with WM_INITDIALOG; TRUE lets the creating
    // code focus the first tab stop.
    if (message == WM_INITDIALOG)
        return TRUE;
    return defaultProcessing(dialog, st, message, wParam, lParam);
}

void MapDialogRect(HWND dialog, RECT* rect) {
    std::shared_ptr<DialogState> st = dialogState(dialog);
    if (!st || !rect)
        return;
    // Both corners are converted as positions, unlike the separate size conversion for controls,
    // so a right edge can differ by a pixel. Without dialog state the rectangle stays unchanged.
    RECT topLeft = dialogUnitsToPixels(*st, rect->left, rect->top, 0, 0);
    RECT bottomRight = dialogUnitsToPixels(*st, rect->right, rect->bottom, 0, 0);
    *rect = RECT{topLeft.left, topLeft.top, bottomRight.left, bottomRight.top};
}
