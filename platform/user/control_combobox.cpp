// The COMBOBOX class as a drop-down list (CBS_DROPDOWNLIST; the other kinds behave the same):
// the chosen string in a box with the arrow button, and a list box that drops down as a popup
// surface of its own. The combo box keeps the focus and the mouse while the list is down.

// platform
#include "platform/user/detail/control.h"
#include "platform/user/internal/control_draw.h"
#include "platform/user/internal/control_text.h"
#include "platform/user/internal/dialog_dir.h"
#include "platform/user/internal/listbox_messages.h"

// std
#include <algorithm>
#include <vector>

namespace platform::user {

namespace {

// The list box holds the strings and the current selection; this record keeps only what concerns
// the drop.
struct ComboState {
    ControlCommon common;
    // Owned by the combo box: made in onCreate, destroyed and cleared in onDestroy.
    HWND list;
    int droppedHeight = 0;  // the height the template gave: box and list together
    bool dropped = false;
    bool buttonHeld = false;  // the button that dropped the list is still down
    // The selection when the list went down, -1 for none. A cancel restores it, and a commit
    // compares with it to decide on CBN_SELCHANGE.
    int selectionAtDrop = -1;

    // Keeps the height asked for at creation, since fitClosedHeight later shrinks the window and
    // it could not be read back.
    void created(const CREATESTRUCT* cs) {
        if (cs)
            droppedHeight = cs->cy;
    }
    void destroyed(HWND hwnd) { setListDirectoryOf(hwnd, {}); }
};

int fontHeight(HWND hwnd, const ComboState& s) {
    return controlLineHeight(hwnd, s.common.font);
}

// The closed box is one text line and 6 pixels: a line of 16 gives 22.
int closedHeight(HWND hwnd, const ComboState& s) {
    return fontHeight(hwnd, s) + 6;
}

// Width and position stay; only the height follows the font. No call is made when it already fits,
// which saves a round of size messages.
void fitClosedHeight(HWND hwnd, ComboState& s) {
    RECT wr;
    GetWindowRect(hwnd, &wr);
    const int h = closedHeight(hwnd, s);
    if (wr.bottom - wr.top != h)
        SetWindowPos(hwnd, HWND(), 0, 0, wr.right - wr.left, h,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// -1 means no selection, and also no list; LB_ERR has the same value, so callers need a single
// test.
int currentSelection(const ComboState& s) {
    return s.list ? int(SendMessage(s.list, LB_GETCURSEL, 0, 0)) : -1;
}

std::string selectedText(const ComboState& s) {
    int sel = currentSelection(s);
    if (sel < 0)
        return {};
    LRESULT len = SendMessage(s.list, LB_GETTEXTLEN, WPARAM(sel), 0);
    if (len < 0)
        return {};
    // LB_GETTEXT writes a terminating zero as well, so the buffer is one longer than the text and
    // is cut back afterwards.
    std::string text(size_t(len) + 1, '\0');
    SendMessage(s.list, LB_GETTEXT, WPARAM(sel), reinterpret_cast<LPARAM>(text.data()));
    text.resize(size_t(len));
    return text;
}

void repaint(HWND hwnd) {
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
}

void paintCombo(HWND hwnd, ComboState& s) {
    ControlPaint paint(hwnd, s.common.font, CTLCOLOR_LISTBOX);
    HDC dc = paint.dc();
    if (!dc)
        return;
    const RECT& rc = paint.client();
    FillRect(dc, &rc, paint.background());
    const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
    frameWithColor(dc, rc, frame);
    // The arrow button is as wide as the box is high, but no wider than a scroll bar.
    const int button = std::min(int(rc.bottom - rc.top), GetSystemMetrics(SM_CXVSCROLL));
    RECT arrow{rc.right - button, rc.top, rc.right, rc.bottom};
    RECT face = drawPushButton(dc, arrow, s.dropped, false);
    // The arrow: a small triangle over a bar, as the 3.1 drop-down button shows it.
    const int cx = (face.left + face.right) / 2;
    const int cy = (face.top + face.bottom) / 2 - 2;
    const COLORREF ink = IsWindowEnabled(hwnd) ? frame : GetSysColor(COLOR_GRAYTEXT);
    // Four rows, each one pixel shorter at both ends: 7, 5, 3 and 1 wide. One row is left free
    // before the bar below.
    for (int i = 0; i < 4; ++i)
        fillWithColor(dc, RECT{cx - 3 + i, cy + i, cx + 4 - i, cy + i + 1}, ink);
    fillWithColor(dc, RECT{cx - 3, cy + 5, cx + 4, cy + 6}, ink);

    RECT text{rc.left + 2, rc.top + 2, arrow.left - 1, rc.bottom - 2};
    // While the list is down the box loses its highlight and shows the focus by the outline alone.
    if (s.common.focused && !s.dropped) {
        fillWithColor(dc, text, GetSysColor(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
        SetTextColor(dc, controlTextColor(hwnd, COLOR_WINDOWTEXT));
    }
    RECT inner{text.left + 2, text.top, text.right, text.bottom};
    drawText(dc, inner, selectedText(s), kTextNoPrefix | kTextVCenter);
    if (s.common.focused)
        drawFocusRect(dc, text);
}

void drop(HWND hwnd, ComboState& s) {
    if (s.dropped || !s.list)
        return;
    // Sent before the items are counted, so the parent can fill the list at this moment. It may
    // also destroy the combo box, hence the check that follows.
    notifyParent(hwnd, CBN_DROPDOWN);
    if (!IsWindow(hwnd))
        return;
    RECT wr;
    GetWindowRect(hwnd, &wr);
    const int itemH = fontHeight(hwnd, s);
    const int count = int(SendMessage(s.list, LB_GETCOUNT, 0, 0));
    // The room is the template's height less the box, but at least one row; the next line cuts it
    // to the items present. With 100 given, a box of 22, rows of 16 and three items: 78, then 3 *
    // 16 + 2 = 50.
    int height = std::max(s.droppedHeight - (wr.bottom - wr.top), itemH + 2);
    height = std::min(height, std::max(1, count) * itemH + 2);
    RECT screen;
    GetWindowRect(GetDesktopWindow(), &screen);
    int y = wr.bottom;
    // Opens upwards only if the list would leave the screen below and fits above; otherwise it
    // stays below the box.
    if (y + height > screen.bottom && wr.top - height >= screen.top)
        y = wr.top - height;
    SetWindowPos(s.list, HWND_TOP, wr.left, y, wr.right - wr.left, height, SWP_NOACTIVATE);
    // Read after CBN_DROPDOWN, so a selection the parent makes while filling the list is not later
    // reported as a choice.
    s.selectionAtDrop = currentSelection(s);
    int sel = std::max(0, s.selectionAtDrop);
    // Leaves two rows visible above the selection: with item 5 selected the list starts at item 3.
    SendMessage(s.list, LB_SETTOPINDEX, WPARAM(std::max(0, sel - 2)), 0);
    // Shown without being activated, so the focus stays with the combo box.
    ShowWindow(s.list, SW_SHOWNA);
    s.dropped = true;
    // Brings clicks outside the box here too; onButtonDown needs them to pick an item or to close
    // the list.
    SetCapture(hwnd);
    repaint(hwnd);
}

// Closes the list; commit keeps the list's selection, otherwise the one from before the drop
// comes back. CBN_SELCHANGE tells the parent when the choice changed.
void closeUp(HWND hwnd, std::shared_ptr<ComboState> s, bool commit) {
    if (!s->dropped)
        return;
    // Cleared before anything else: hiding, releasing the mouse and notifying can lead back here,
    // and the second call then returns at once.
    s->dropped = false;
    s->buttonHeld = false;
    if (s->list && IsWindow(s->list))
        ShowWindow(s->list, SW_HIDE);
    // Another window may have taken the capture by now, and it must not lose it.
    if (GetCapture() == hwnd)
        ReleaseCapture();
    // Comes before the repaint so the box shows the restored string. A saved -1 clears the
    // selection again.
    if (!commit && s->list)
        SendMessage(s->list, LB_SETCURSEL, WPARAM(s->selectionAtDrop), 0);
    repaint(hwnd);
    notifyParent(hwnd, CBN_CLOSEUP);
    // Compares selections, so opening the list and picking the same item sends no CBN_SELCHANGE.
    // The handler of CBN_CLOSEUP may have destroyed the window.
    if (IsWindow(hwnd) && commit && currentSelection(*s) != s->selectionAtDrop)
        notifyParent(hwnd, CBN_SELCHANGE);
}

void chooseByKey(HWND hwnd, std::shared_ptr<ComboState> s, int index) {
    const int count = int(SendMessage(s->list, LB_GETCOUNT, 0, 0));
    // An empty list has to leave here, as std::clamp must not be given an upper limit of -1 below
    // its lower limit of 0.
    if (count == 0)
        return;
    // Callers may pass an index outside the list: with 5 items, Page Down from item 3 asks for 11
    // and gets 4.
    index = std::clamp(index, 0, count - 1);
    if (index == currentSelection(*s))
        return;
    SendMessage(s->list, LB_SETCURSEL, WPARAM(index), 0);
    repaint(hwnd);
    // While the list is down the choice is not final, so the parent hears of it from closeUp.
    if (!s->dropped)
        notifyParent(hwnd, CBN_SELCHANGE);
}

// The list item under a point of the combo box's client area (the mouse is captured), or -1.
int listItemAt(HWND hwnd, const ComboState& s, LPARAM lParam) {
    // The casts to short keep the sign: with the mouse captured, points left of or above the box
    // have negative coordinates.
    POINT pt{short(LOWORD(lParam)), short(HIWORD(lParam))};
    ClientToScreen(hwnd, &pt);
    ScreenToClient(s.list, &pt);
    return int(
        SendMessage(s.list, kLbItemFromPoint, 0, MAKELPARAM(WORD(short(pt.x)), WORD(short(pt.y)))));
}

// Covers the whole client area, the text as well as the arrow button.
bool overCombo(HWND hwnd, LPARAM lParam) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    POINT pt{short(LOWORD(lParam)), short(HIWORD(lParam))};
    return PtInRect(&rc, pt) != FALSE;
}

// Answers CB_ERR when there is no list, before onCreate has made it or after onDestroy.
LRESULT forward(ComboState& s, UINT message, WPARAM wParam, LPARAM lParam) {
    return s.list ? SendMessage(s.list, message, wParam, lParam) : CB_ERR;
}

using ComboPtr = std::shared_ptr<ComboState>;

LRESULT onNcCreate(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    // WS_VSCROLL asks for a scroll bar in the list, which has one; the box has none.
    SetWindowLong(hwnd, GWL_STYLE, GetWindowLong(hwnd, GWL_STYLE) & ~LONG(WS_VSCROLL | WS_HSCROLL));
    return DefWindowProc(hwnd, WM_NCCREATE, wParam, lParam);
}

LRESULT onCreate(HWND hwnd, ComboState& s) {
    const DWORD style = DWORD(GetWindowLong(hwnd, GWL_STYLE));
    // A popup is not clipped to the parent and so can reach beyond the dialog. It is created
    // without WS_VISIBLE, and LBS_NOINTEGRALHEIGHT keeps the height that drop works out.
    DWORD listStyle = WS_POPUP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
    if (style & CBS_SORT)
        listStyle |= LBS_SORT;
    RECT wr;
    GetWindowRect(hwnd, &wr);
    s.list = CreateWindowEx(0, "LISTBOX", "", listStyle, wr.left, wr.bottom, wr.right - wr.left,
                            std::max(1, s.droppedHeight), hwnd, HMENU(), GetAppInstance(), nullptr);
    // -1 as the answer to WM_CREATE makes the creation of the combo box fail.
    if (!s.list)
        return -1;
    setNotifyTarget(s.list, hwnd);
    fitClosedHeight(hwnd, s);
    return 0;
}

LRESULT onDestroy(ComboState& s) {
    if (s.list && IsWindow(s.list))
        DestroyWindow(s.list);
    // Cleared so that messages arriving later get CB_ERR from forward and not a dead window.
    s.list = HWND();
    return 0;
}

LRESULT onKillFocus(HWND hwnd, const ComboPtr& s) {
    // Losing the focus cancels: the selection from before the drop returns. CBN_CLOSEUP therefore
    // reaches the parent before CBN_KILLFOCUS.
    closeUp(hwnd, s, false);
    if (IsWindow(hwnd))
        notifyParent(hwnd, CBN_KILLFOCUS);
    return 0;
}

LRESULT onEnable(HWND hwnd, const ComboPtr& s, WPARAM enabled) {
    // A disabled box must not keep its list open or the mouse captured; the repaint then greys the
    // arrow.
    if (!enabled)
        closeUp(hwnd, s, false);
    repaint(hwnd);
    return 0;
}

LRESULT onButtonDown(HWND hwnd, const ComboPtr& s, LPARAM lParam) {
    // Changing the focus sends messages to other windows, whose handlers may destroy this one.
    if (GetFocus() != hwnd)
        SetFocus(hwnd);
    if (!IsWindow(hwnd))
        return 0;
    // With the list down, a click on an item takes it, a click on the box keeps the current
    // selection, and a click elsewhere cancels.
    if (s->dropped) {
        int item = listItemAt(hwnd, *s, lParam);
        if (item >= 0) {
            SendMessage(s->list, LB_SETCURSEL, WPARAM(item), 0);
            closeUp(hwnd, s, true);
        } else if (overCombo(hwnd, lParam)) {
            closeUp(hwnd, s, true);
        } else {
            closeUp(hwnd, s, false);
        }
    } else {
        drop(hwnd, *s);
        // Follows the result of drop, which may have returned early.
        s->buttonHeld = s->dropped;
    }
    return 0;
}

LRESULT onMouseMove(HWND hwnd, ComboState& s, LPARAM lParam) {
    // Only a drag from the press that opened the list moves the selection. With the button up, the
    // mouse passes over the items without effect.
    if (s.dropped && s.buttonHeld) {
        int item = listItemAt(hwnd, s, lParam);
        if (item >= 0 && item != currentSelection(s))
            SendMessage(s.list, LB_SETCURSEL, WPARAM(item), 0);
    }
    return 0;
}

LRESULT onButtonUp(HWND hwnd, const ComboPtr& s, LPARAM lParam) {
    if (s->dropped && s->buttonHeld) {
        // From here the list stays open by itself, and the next press decides in onButtonDown.
        s->buttonHeld = false;
        // Released over the list: that item is the choice; over the box: the list stays down.
        if (listItemAt(hwnd, *s, lParam) >= 0)
            closeUp(hwnd, s, true);
    }
    return 0;
}

void toggleDrop(HWND hwnd, const ComboPtr& s) {
    if (s->dropped)
        closeUp(hwnd, s, true);
    else
        drop(hwnd, *s);
}

LRESULT onKeyDown(HWND hwnd, const ComboPtr& s, WPARAM vk) {
    // Read once, before the key acts; the cases below work from it.
    const int sel = currentSelection(*s);
    switch (vk) {
        case VK_F4:
            toggleDrop(hwnd, s);
            break;
        case VK_RETURN:
            closeUp(hwnd, s, true);
            break;
        case VK_ESCAPE:
            closeUp(hwnd, s, false);
            break;
        case VK_UP:
        case VK_LEFT:
            // With nothing selected this asks for -2, which chooseByKey raises to the first item.
            chooseByKey(hwnd, s, sel - 1);
            break;
        case VK_DOWN:
        case VK_RIGHT:
            // Starts at the first item when nothing is selected.
            chooseByKey(hwnd, s, sel < 0 ? 0 : sel + 1);
            break;
        case VK_PRIOR:
            chooseByKey(hwnd, s, sel - 8);
            break;
        case VK_NEXT:
            chooseByKey(hwnd, s, sel + 8);
            break;
        case VK_HOME:
            chooseByKey(hwnd, s, 0);
            break;
        case VK_END:
            // For an empty list this passes -1, and chooseByKey returns without a change.
            chooseByKey(hwnd, s, int(forward(*s, LB_GETCOUNT, 0, 0)) - 1);
            break;
        default:
            break;
    }
    return 0;
}

LRESULT onSysKeyDown(HWND hwnd, const ComboPtr& s, WPARAM wParam, LPARAM lParam) {
    // Alt with either arrow opens or closes the list; other system keys keep their default
    // meaning.
    if (wParam != VK_DOWN && wParam != VK_UP)
        return DefWindowProc(hwnd, WM_SYSKEYDOWN, wParam, lParam);
    toggleDrop(hwnd, s);
    return 0;
}

LRESULT onChar(HWND hwnd, const ComboPtr& s, WPARAM wParam) {
    char32_t cp = char32_t(wParam);
    // Enter, Escape and Tab arrive as characters too, but onKeyDown or the dialog deals with them.
    if (cp < 0x20 || cp == 0x7F)
        return 0;
    std::string prefix = encodeChar(cp);
    // LB_FINDSTRING begins after the current item and wraps round, so typing the same letter again
    // steps through the items that begin with it.
    int found = int(forward(*s, LB_FINDSTRING, WPARAM(currentSelection(*s)),
                            reinterpret_cast<LPARAM>(prefix.c_str())));
    if (found >= 0)
        chooseByKey(hwnd, s, found);
    return 0;
}

LRESULT onGetText(const ComboState& s, WPARAM size, LPARAM lParam) {
    std::string text = selectedText(s);
    char* buffer = reinterpret_cast<char*>(lParam);
    if (!buffer || size == 0)
        return 0;
    // Leaves room for the zero: "Courier" with a size of 5 gives "Cour" and returns 4.
    size_t n = std::min(text.size(), size_t(size) - 1);
    text.copy(buffer, n);
    buffer[n] = 0;
    return LRESULT(n);
}

// The list box's own message for each CB_ message that only forwards; 0 for none.
UINT listMessageFor(UINT message) {
    // A message handled by forward or forwardAndRepaint needs a row here as well as a case in
    // handleComboBox; without it, message 0 would go to the list.
    static constexpr UINT kToList[][2] = {{CB_ADDSTRING, LB_ADDSTRING},
                                          {CB_INSERTSTRING, LB_INSERTSTRING},
                                          {CB_DIR, LB_DIR},
                                          {CB_GETCOUNT, LB_GETCOUNT},
                                          {CB_GETCURSEL, LB_GETCURSEL},
                                          {CB_GETLBTEXT, LB_GETTEXT},
                                          {CB_GETLBTEXTLEN, LB_GETTEXTLEN},
                                          {CB_FINDSTRING, LB_FINDSTRING},
                                          {CB_GETITEMDATA, LB_GETITEMDATA},
                                          {CB_SETITEMDATA, LB_SETITEMDATA},
                                          {CB_DELETESTRING, LB_DELETESTRING},
                                          {CB_RESETCONTENT, LB_RESETCONTENT},
                                          {CB_SETCURSEL, LB_SETCURSEL},
                                          {CB_SELECTSTRING, LB_SELECTSTRING}};
    for (const auto& pair : kToList)
        if (pair[0] == message)
            return pair[1];
    return 0;
}

// The messages that change what the box shows repaint it after the list has them.
LRESULT forwardAndRepaint(HWND hwnd, ComboState& s, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = forward(s, listMessageFor(message), wParam, lParam);
    repaint(hwnd);
    return result;
}

LRESULT onShowDropDown(HWND hwnd, const ComboPtr& s, WPARAM show) {
    // Hiding by message commits the selection, unlike losing the focus, which cancels it.
    if (show)
        drop(hwnd, *s);
    else
        closeUp(hwnd, s, true);
    return TRUE;
}

LRESULT onGetDroppedControlRect(HWND hwnd, const ComboState& s, LPARAM lParam) {
    auto* rect = reinterpret_cast<RECT*>(lParam);
    if (!rect)
        return CB_ERR;
    GetWindowRect(hwnd, rect);
    // Reports the template's full height from the top of the box, which can be more than a short
    // list really covers.
    rect->bottom = rect->top + s.droppedHeight;
    return CB_OKAY;
}

LRESULT handleComboBox(HWND hwnd, ComboPtr s, UINT message, WPARAM wParam, LPARAM lParam) {
    // No traits are passed: the text comes from the list's selection, and focus, keys and mouse
    // are handled below.
    ControlResult r = updateControl(hwnd, s->common, 0, message, wParam, lParam);
    // Runs before the handled test and after updateControl: the box height is worked out from
    // s->common.font, and the list needs the same font for its rows.
    if (message == WM_SETFONT) {
        if (s->list)
            SendMessage(s->list, WM_SETFONT, wParam, FALSE);
        fitClosedHeight(hwnd, *s);
    }
    if (r.action == ControlAction::Redraw)
        repaint(hwnd);
    if (r.handled)
        return r.result;

    switch (message) {
        case WM_NCCREATE:
            return onNcCreate(hwnd, wParam, lParam);
        case WM_CREATE:
            return onCreate(hwnd, *s);
        case WM_DESTROY:
            return onDestroy(*s);
        case WM_PAINT:
            paintCombo(hwnd, *s);
            return 0;
        case WM_GETDLGCODE:
            // While the list is down, Enter and Escape belong to it.
            return DLGC_WANTARROWS | DLGC_WANTCHARS | (s->dropped ? DLGC_WANTALLKEYS : 0);
        case WM_SETFOCUS:
            repaint(hwnd);
            notifyParent(hwnd, CBN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            return onKillFocus(hwnd, s);
        case WM_ENABLE:
            return onEnable(hwnd, s, wParam);
        case WM_CANCELMODE:
            closeUp(hwnd, s, false);
            return 0;
        case WM_LBUTTONDOWN:
        // A quick second press arrives as a double click and must still close the list or pick an
        // item.
        case WM_LBUTTONDBLCLK:
            return onButtonDown(hwnd, s, lParam);
        case WM_MOUSEMOVE:
            return onMouseMove(hwnd, *s, lParam);
        case WM_LBUTTONUP:
            return onButtonUp(hwnd, s, lParam);
        case WM_KEYDOWN:
            return onKeyDown(hwnd, s, wParam);
        case WM_SYSKEYDOWN:
            return onSysKeyDown(hwnd, s, wParam, lParam);
        case WM_CHAR:
            return onChar(hwnd, s, wParam);
        case WM_GETTEXT:
            return onGetText(*s, wParam, lParam);
        case WM_GETTEXTLENGTH:
            return LRESULT(selectedText(*s).size());
        // The text is that of the selected item, so it cannot be set on its own.
        case WM_SETTEXT:
            return CB_ERR;

        case CB_ADDSTRING:
        case CB_INSERTSTRING:
        case CB_DIR:
        case CB_GETCOUNT:
        case CB_GETCURSEL:
        case CB_GETLBTEXT:
        case CB_GETLBTEXTLEN:
        case CB_FINDSTRING:
        case CB_GETITEMDATA:
        case CB_SETITEMDATA:
            // These leave the shown string alone or only read, so no repaint follows; the group
            // further down can change it.
            return forward(*s, listMessageFor(message), wParam, lParam);
        case CB_GETDROPPEDSTATE:
            return s->dropped ? TRUE : FALSE;
        case CB_DELETESTRING:
        case CB_RESETCONTENT:
        case CB_SETCURSEL:
        case CB_SELECTSTRING:
            return forwardAndRepaint(hwnd, *s, message, wParam, lParam);
        case CB_SHOWDROPDOWN:
            return onShowDropDown(hwnd, s, wParam);
        case CB_GETDROPPEDCONTROLRECT:
            return onGetDroppedControlRect(hwnd, *s, lParam);
        case CB_LIMITTEXT:
        case CB_GETEDITSEL:
        case CB_SETEDITSEL:
            return CB_ERR;  // a drop-down list has no edit field
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace

// withControlRecord hands the window's ComboState to handleComboBox with each message it passes
// on.
LRESULT comboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return withControlRecord<ComboState>(hwnd, message, wParam, lParam, handleComboBox);
}

}  // namespace platform::user
