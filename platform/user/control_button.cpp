// The BUTTON class: push and default push buttons, check boxes (plain, automatic, three-state),
// radio buttons (plain and automatic) and group boxes.

// platform
#include "platform/user/detail/control.h"
#include "platform/user/internal/control_draw.h"
#include "platform/user/internal/control_text.h"

namespace platform::user {

namespace {

// One record per button, passed to the handler as a shared_ptr: a parent may destroy the window
// during a notification, and the record must last until the handler returns.
struct ButtonState {
    ControlCommon common;
    // 0, 1 or 2 (unchecked, checked, undetermined); setCheck keeps 2 away from kinds that have
    // only two states.
    UINT check = BST_UNCHECKED;
};

// The low four bits of the style hold the kind; flags such as BS_LEFTTEXT lie above them.
DWORD kindOf(HWND hwnd) {
    return DWORD(GetWindowLong(hwnd, GWL_STYLE)) & 0x0F;
}

// Owner-draw and user buttons count as push buttons, so they are painted and notify like them.
bool isPush(DWORD kind) {
    return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || kind == BS_USERBUTTON ||
           kind == BS_OWNERDRAW;
}
bool isRadio(DWORD kind) {
    return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}
bool isCheck(DWORD kind) {
    return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE ||
           kind == BS_AUTO3STATE;
}

// A group box has a caption but takes neither clicks nor the focus.
unsigned traitsOf(DWORD kind) {
    if (kind == BS_GROUPBOX)
        return kKeepsText;
    return kKeepsText | kClickable | kTakesFocus;
}

void paintButton(HWND hwnd, ButtonState& b) {
    ControlPaint paint(hwnd, b.common.font, CTLCOLOR_BTN);
    HDC dc = paint.dc();
    if (!dc)
        return;
    const RECT& rc = paint.client();
    const DWORD style = DWORD(GetWindowLong(hwnd, GWL_STYLE));
    const DWORD kind = style & 0x0F;
    HBRUSH background = paint.background();
    const int h = lineHeight(dc);

    if (isPush(kind)) {
        FillRect(dc, &rc, background);
        RECT face = drawPushButton(dc, rc, b.common.pressed, kind == BS_DEFPUSHBUTTON);
        SetTextColor(dc, controlTextColor(hwnd, COLOR_BTNTEXT));
        SIZE text = measureText(dc, b.common.text, 0, 0);
        // Serves only the focus rectangle, as drawText centres the caption by itself. With a face
        // 80 wide and text 40 wide it starts 20 in; both must centre alike or the rectangle misses
        // the text.
        RECT textRect{face.left + (face.right - face.left - text.cx) / 2,
                      face.top + (face.bottom - face.top - text.cy) / 2, 0, 0};
        textRect.right = textRect.left + text.cx;
        textRect.bottom = textRect.top + text.cy;
        drawText(dc, face, b.common.text, kTextCenter | kTextVCenter);
        if (b.common.focused) {
            RECT focus = textRect;
            InflateRect(&focus, 2, 1);
            // A caption wider than the face would otherwise put the focus rectangle over the
            // button's edge.
            IntersectRect(&focus, &focus, &face);
            drawFocusRect(dc, focus);
        }
    } else if (kind == BS_GROUPBOX) {
        // The frame runs through the middle of the caption line; the caption sits on it.
        SIZE text = measureText(dc, b.common.text, 0, 0);
        // With a line height of 16 the top edge lies 8 below the top of the control. The inside is
        // not filled, so the controls in it stay visible.
        RECT frame{rc.left, rc.top + h / 2, rc.right, rc.bottom};
        frameWithColor(dc, frame, GetSysColor(COLOR_WINDOWFRAME));
        if (!b.common.text.empty()) {
            // The fill cuts a gap into the frame line, 8 in from the left and 2 wider than the
            // text on each side. Without a caption the frame stays closed.
            RECT caption{rc.left + 8, rc.top, rc.left + 8 + text.cx + 4, rc.top + h};
            FillRect(dc, &caption, background);
            SetTextColor(dc, controlTextColor(hwnd, COLOR_WINDOWTEXT));
            RECT t{caption.left + 2, caption.top, caption.right, caption.bottom};
            drawText(dc, t, b.common.text, 0);
        }
    } else {
        FillRect(dc, &rc, background);
        const int box = 13;
        const bool leftText = (style & BS_LEFTTEXT) != 0;
        int bx = leftText ? rc.right - box : rc.left;
        // Centres the box: in a client area 20 high, (20 - 13) / 2 puts it 3 below the top.
        int by = rc.top + (rc.bottom - rc.top - box) / 2;
        if (isRadio(kind))
            drawRadioButton(dc, bx, by, box, b.check != 0, b.common.pressed);
        else
            drawCheckBox(dc, bx, by, box, b.check, b.common.pressed);
        SetTextColor(dc, paint.textColor());
        SIZE text = measureText(dc, b.common.text, 0, 0);
        RECT t = leftText ? RECT{rc.left, rc.top, bx - 4, rc.bottom}
                          : RECT{rc.left + box + 4, rc.top, rc.right, rc.bottom};
        drawText(dc, t, b.common.text, kTextVCenter | (leftText ? kTextRight : kTextLeft));
        if (b.common.focused && !b.common.text.empty()) {
            // Repeats the placing that drawText does with the flags above, so the two have to
            // change together.
            int ty = t.top + (t.bottom - t.top - text.cy) / 2;
            int tx = leftText ? t.right - text.cx : t.left;
            RECT focus{tx - 1, ty, tx + text.cx + 1, ty + text.cy};
            IntersectRect(&focus, &focus, &rc);
            drawFocusRect(dc, focus);
        }
    }
}

void repaint(HWND hwnd) {
    // FALSE leaves out the erasing, and UpdateWindow paints at once instead of waiting for the
    // message queue.
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
}

void setCheck(HWND hwnd, ButtonState& b, UINT check) {
    const DWORD kind = kindOf(hwnd);
    if (!isCheck(kind) && !isRadio(kind))
        return;
    // Two-state kinds take every higher value as checked: BM_SETCHECK with 2 on a plain check box
    // stores 1.
    if (kind != BS_3STATE && kind != BS_AUTO3STATE && check > BST_CHECKED)
        check = BST_CHECKED;
    if (b.check == check)
        return;
    b.check = check;
    repaint(hwnd);
}

// What a click does before the parent hears of it.
void click(HWND hwnd, std::shared_ptr<ButtonState> b) {
    // The automatic kinds change their state here, so a parent that asks on BN_CLICKED gets the
    // new one. The plain kinds stay as they are and leave the change to the parent.
    const DWORD kind = kindOf(hwnd);
    if (kind == BS_AUTOCHECKBOX) {
        setCheck(hwnd, *b, b->check ? BST_UNCHECKED : BST_CHECKED);
    } else if (kind == BS_AUTO3STATE) {
        // Goes round 0, 1, 2 and back to 0.
        setCheck(hwnd, *b, (b->check + 1) % 3);
    } else if (kind == BS_AUTORADIOBUTTON) {
        for (HWND other : groupOf(hwnd)) {
            // Checked on each turn, because a message sent to one button can lead to another being
            // destroyed.
            if (other == hwnd || !IsWindow(other))
                continue;
            if ((GetWindowLong(other, GWL_STYLE) & 0x0F) == BS_AUTORADIOBUTTON)
                SendMessage(other, BM_SETCHECK, BST_UNCHECKED, 0);
        }
        setCheck(hwnd, *b, BST_CHECKED);
    }
    // The repaint and the messages above can run other code that destroys this button.
    if (IsWindow(hwnd))
        notifyParent(hwnd, BN_CLICKED);
}

LRESULT handleButton(HWND hwnd, std::shared_ptr<ButtonState> b, UINT message, WPARAM wParam,
                     LPARAM lParam) {
    const DWORD kind = kindOf(hwnd);
    // Kept before updateControl, which may change the pressed state; the difference decides on
    // BN_HILITE or BN_UNHILITE below.
    const bool wasPressed = b->common.pressed;
    ControlResult r = updateControl(hwnd, b->common, traitsOf(kind), message, wParam, lParam);
    if (r.action == ControlAction::Redraw)
        repaint(hwnd);
    if (b->common.pressed != wasPressed && isPush(kind) && IsWindow(hwnd))
        notifyParent(hwnd, b->common.pressed ? BN_HILITE : BN_UNHILITE);
    if (r.action == ControlAction::Click) {
        // Painted first, so the button already shows its new state while the parent's handler
        // runs, however long that takes.
        repaint(hwnd);
        click(hwnd, b);
    }
    // Stands after the actions on purpose: a message that is fully handled can still need a
    // repaint or be a click.
    if (r.handled)
        return r.result;

    switch (message) {
        case WM_CREATE:
            // A group box is drawn around buttons that lie beneath it in the Z order: they
            // must show through it, and its inside is the dialog's own background.
            if (kind == BS_GROUPBOX)
                SetWindowLong(hwnd, GWL_EXSTYLE,
                              LONG(DWORD(GetWindowLong(hwnd, GWL_EXSTYLE)) | WS_EX_TRANSPARENT));
            return DefWindowProc(hwnd, message, wParam, lParam);
        case WM_PAINT:
            paintButton(hwnd, *b);
            return 0;
        // Tells the dialog code which button is the default, which could become it, and which are
        // radio buttons.
        case WM_GETDLGCODE:
            if (kind == BS_DEFPUSHBUTTON)
                return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
            if (isPush(kind))
                return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
            if (isRadio(kind))
                return DLGC_BUTTON | DLGC_RADIOBUTTON;
            if (kind == BS_GROUPBOX)
                return DLGC_STATIC;
            return DLGC_BUTTON;
        case WM_NCHITTEST:
            // Passes the mouse on to what lies beneath, so the frame does not block the buttons it
            // surrounds.
            if (kind == BS_GROUPBOX)
                return HTTRANSPARENT;
            return DefWindowProc(hwnd, message, wParam, lParam);
        case BM_GETCHECK:
            return b->check;
        case BM_SETCHECK:
            setCheck(hwnd, *b, UINT(wParam));
            return 0;
        case BM_GETSTATE:
            // The check value takes the low two bits, with pushed (4) and focus (8) above them:
            // checked and focused gives 9.
            return b->check | (b->common.pressed ? BST_PUSHED : 0) |
                   (b->common.focused ? BST_FOCUS : 0);
        case BM_SETSTATE:
            if (bool(wParam) != b->common.pressed) {
                // Changed after the comparison at the top, so the parent gets no BN_HILITE for a
                // state set by message.
                b->common.pressed = wParam != 0;
                repaint(hwnd);
            }
            return 0;
        case BM_SETSTYLE: {
            DWORD style = DWORD(GetWindowLong(hwnd, GWL_STYLE));
            // Replaces the kind alone and keeps the rest of the style; a new value above the low
            // four bits is dropped.
            DWORD next = (style & ~DWORD(0x0F)) | (DWORD(wParam) & 0x0F);
            if (next != style) {
                SetWindowLong(hwnd, GWL_STYLE, LONG(next));
                if (LOWORD(lParam))
                    repaint(hwnd);
            }
            return 0;
        }
        case kBmClick:
            // Acts without the mouse, so the enabled test has to be made here.
            if (IsWindowEnabled(hwnd) && kind != BS_GROUPBOX)
                click(hwnd, b);
            return 0;
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace

// withControlRecord hands the window's ButtonState to handleButton with each message it passes on.
LRESULT buttonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return withControlRecord<ButtonState>(hwnd, message, wParam, lParam, handleButton);
}

}  // namespace platform::user
