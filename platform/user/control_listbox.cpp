// The LISTBOX class, single selection: strings (sorted with LBS_SORT), keyboard and mouse
// selection, LBN_SELCHANGE and LBN_DBLCLK with LBS_NOTIFY, the standard vertical scroll bar,
// and directory listings (LB_DIR). With LBS_NODATA the list keeps no rows: LB_SETCOUNT says how
// many there are, and the parent is asked for the text of each row it paints
// (WM_GETLISTROWTEXT), so that a list of millions costs nothing ahead of time.

// platform
#include "platform/user/detail/control.h"
#include "platform/user/internal/control_draw.h"
#include "platform/user/internal/control_text.h"
#include "platform/user/internal/dialog_dir.h"
#include "platform/user/internal/listbox_messages.h"

// std
#include <algorithm>
#include <optional>
#include <cstring>

namespace platform::user {

namespace {

// One stored row. data is the number set with LB_SETITEMDATA; for rows added by LB_DIR it starts
// as kDirectoryItem for a directory and 0 for a file.
struct Item {
    std::string text;
    LPARAM data = 0;
};

// selected is -1 or a row's index, caret the row that gets the focus rectangle, top the first row
// painted. With LBS_NODATA items stays empty, as addItem refuses, and rows holds the count;
// without it rows stays 0. Code that changes top or the number of rows must end in changed(),
// which brings top back into range.
struct ListBoxState {
    ControlCommon common;
    std::vector<Item> items;
    int rows = 0;  // with LBS_NODATA
    int selected = -1;
    int caret = 0;
    int top = 0;
    int requestedHeight = 0;  // the window height asked for, before integral-height trimming

    void created(const CREATESTRUCT* cs) {
        if (cs)
            requestedHeight = cs->cy;
    }
    // Both settings are kept under the window handle and not in this state, so they have to be
    // cleared when the window goes.
    void destroyed(HWND hwnd) {
        setListDirectoryOf(hwnd, {});
        setNotifyTarget(hwnd, HWND());
    }
};

DWORD styleOf(HWND hwnd) {
    return DWORD(GetWindowLong(hwnd, GWL_STYLE));
}

bool noData(HWND hwnd) {
    return (styleOf(hwnd) & LBS_NODATA) != 0;
}

int rowCount(HWND hwnd, const ListBoxState& s) {
    return noData(hwnd) ? s.rows : int(s.items.size());
}

// An index in wParam: a whole int for a list without data, whose rows may pass 65535.
int indexArg(HWND hwnd, WPARAM wParam) {
    return noData(hwnd) ? int(wParam) : int(LOWORD(wParam));
}

// The index must be an existing row, since items is read without a check; the callers test it
// first. With LBS_NODATA the parent fills a 256-byte buffer, so the text has at most 255 bytes,
// and it is empty if nobody answers.
std::string rowText(HWND hwnd, const ListBoxState& s, int index) {
    if (!noData(hwnd))
        return s.items[size_t(index)].text;
    char sz[256] = "";
    LISTROWTEXT row{hwnd, UINT(GetDlgCtrlID(hwnd)), index, sz, int(sizeof sz)};
    SendMessage(GetParent(hwnd), WM_GETLISTROWTEXT, WPARAM(row.idList),
                reinterpret_cast<LPARAM>(&row));
    // Ends the text even when the parent filled the buffer to its last byte.
    sz[sizeof sz - 1] = '\0';
    return sz;
}

// The scroll bar's positions are 16-bit: a longer list maps its top onto them.
constexpr int kScrollLimit = 32767;

// Scales only when maxTop is over 32767. With maxTop 100000, top 50000 becomes 50000 * 32767 /
// 100000 = 16383; one position then stands for about three rows.
int scrollPosOf(int top, int maxTop) {
    return maxTop <= kScrollLimit ? top : int(long(top) * kScrollLimit / maxTop);
}

// The way back from a position. It is coarser than the row: with maxTop 100000, position 16383
// gives row 49998, not 50000. The last position, 32767, gives exactly maxTop, so the end can be
// reached.
int topOfScrollPos(int pos, int maxTop) {
    return maxTop <= kScrollLimit ? pos : int(long(pos) * maxTop / kScrollLimit);
}

// At least 1, because visibleRows, itemAt and fitIntegralHeight divide by it.
int itemHeight(HWND hwnd, const ListBoxState& s) {
    return std::max(1, controlLineHeight(hwnd, s.common.font));
}

// Counts whole rows only: 100 pixels at 16 a row give 6, though paintList also draws the part of a
// seventh. A window lower than one row still counts as 1, so paging and scrolling have a step.
int visibleRows(HWND hwnd, const ListBoxState& s) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    return std::max(1, int(rc.bottom - rc.top) / itemHeight(hwnd, s));
}

// Compares character by character after foldCase. Each string has its own offset, as characters
// that fold alike may differ in length in bytes. When one text runs out first it sorts first: "ab"
// against "abc" gives -1.
int compareText(const std::string& a, const std::string& b) {
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        char32_t x = foldCase(decodeCharAt(a, i));
        char32_t y = foldCase(decodeCharAt(b, j));
        if (x != y)
            return x < y ? -1 : 1;
        i = nextCharStart(a, i);
        j = nextCharStart(b, j);
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

// An empty prefix fits every text, so a search for one finds the row where the search starts.
bool startsWithFolded(const std::string& text, const std::string& prefix) {
    size_t i = 0;
    size_t j = 0;
    while (j < prefix.size()) {
        if (i >= text.size() ||
            foldCase(decodeCharAt(text, i)) != foldCase(decodeCharAt(prefix, j)))
            return false;
        i = nextCharStart(text, i);
        j = nextCharStart(prefix, j);
    }
    return true;
}

void updateScrollBar(HWND hwnd, ListBoxState& s) {
    const int rows = visibleRows(hwnd, s);
    const int count = rowCount(hwnd, s);
    const int maxTop = std::max(0, count - rows);
    // The one place that puts top back into range: 50 rows with 10 visible allow 0 to 40. It comes
    // before the style test, so a list without a scroll bar is clamped too.
    s.top = std::clamp(s.top, 0, maxTop);
    if (!(styleOf(hwnd) & WS_VSCROLL))
        return;
    if (maxTop == 0 && !(styleOf(hwnd) & LBS_DISABLENOSCROLL)) {
        ShowScrollBar(hwnd, SB_VERT, FALSE);
        return;
    }
    ShowScrollBar(hwnd, SB_VERT, TRUE);
    // The upper end is at least 1 even when all rows fit, so that a bar kept by
    // LBS_DISABLENOSCROLL does not get a range of 0 to 0, which hides a standard scroll bar.
    SetScrollRange(hwnd, SB_VERT, 0, std::max(1, std::min(maxTop, kScrollLimit)), FALSE);
    SetScrollPos(hwnd, SB_VERT, scrollPosOf(s.top, maxTop), TRUE);
}

// LBS_NOREDRAW holds back only the repaint; top and the scroll bar are brought up to date in any
// case.
void changed(HWND hwnd, ListBoxState& s) {
    updateScrollBar(hwnd, s);
    if (!(styleOf(hwnd) & LBS_NOREDRAW))
        InvalidateRect(hwnd, nullptr, TRUE);
}

// Moves top as little as possible: with top 0 and 10 rows visible, index 12 gives top 3, so rows 3
// to 12 show. It neither clamps nor repaints, so callers go on to changed().
void scrollIntoView(HWND hwnd, ListBoxState& s, int index) {
    if (index < 0)
        return;
    const int rows = visibleRows(hwnd, s);
    if (index < s.top)
        s.top = index;
    else if (index >= s.top + rows)
        s.top = index - rows + 1;
}

// Selection by the user: notifies when it changed and the style asks for it.
void select(HWND hwnd, std::shared_ptr<ListBoxState> s, int index, bool byUser) {
    // The state comes as a shared_ptr by value, so it stays alive if the painting or the parent's
    // answer to the notification destroys the window. Callers may pass an index past either end,
    // as keyDown does; it is clamped to the first or last row.
    const int count = rowCount(hwnd, *s);
    if (count == 0)
        return;
    index = std::clamp(index, 0, count - 1);
    const bool differs = index != s->selected;
    s->selected = index;
    s->caret = index;
    scrollIntoView(hwnd, *s, index);
    changed(hwnd, *s);
    // Paints at once, so the new selection is on the screen and in the state before the parent
    // hears of it.
    UpdateWindow(hwnd);
    if (byUser && differs && (styleOf(hwnd) & LBS_NOTIFY))
        notifyParent(hwnd, WORD(LBN_SELCHANGE));
}

// A negative at means no given place: the sorted one with LBS_SORT, otherwise the end. Answers the
// new row's index, or LB_ERR for a list without data.
int addItem(HWND hwnd, ListBoxState& s, const char* text, int at) {
    if (noData(hwnd))
        return LB_ERR;
    Item item{text ? text : "", 0};
    int index;
    if (at < 0 && (styleOf(hwnd) & LBS_SORT)) {
        // upper_bound puts the new row after those that compare equal, so equal texts keep the
        // order they came in. It relies on the rows already being in compareText order.
        auto pos = std::upper_bound(
            s.items.begin(), s.items.end(), item,
            [](const Item& a, const Item& b) { return compareText(a.text, b.text) < 0; });
        index = int(pos - s.items.begin());
    } else {
        index = at < 0 ? int(s.items.size()) : at;
        // at may equal the number of rows, which appends; anything larger is refused before the
        // list is touched.
        if (index > int(s.items.size()))
            return LB_ERR;
    }
    s.items.insert(s.items.begin() + index, std::move(item));
    // Keeps the selection on the same text: with row 3 selected, an insertion at 1 makes it 4. No
    // selection, -1, is below any index and stays.
    if (s.selected >= index)
        ++s.selected;
    changed(hwnd, s);
    return index;
}

// Starts on the row after the given one and wraps, so that row itself is tried last: with 5 rows
// and after 4 the order is 0, 1, 2, 3, 4. A negative or too large after starts at row 0.
int findPrefix(const ListBoxState& s, int after, const std::string& prefix) {
    const int count = int(s.items.size());
    if (count == 0)
        return LB_ERR;
    int start = after < 0 || after >= count ? 0 : after + 1;
    for (int k = 0; k < count; ++k) {
        int i = (start + k) % count;
        if (startsWithFolded(s.items[i].text, prefix))
            return i;
    }
    return LB_ERR;
}

int itemAt(HWND hwnd, const ListBoxState& s, POINT pt, bool clampToRows) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    // Without clamping, a point outside the client area hits no row; a drag asks with clamping, so
    // it goes on working outside the window.
    if (!clampToRows && !PtInRect(&rc, pt))
        return -1;
    const int h = itemHeight(hwnd, s);
    // Division rounds towards zero, so -5 / 16 would give 0, the top row. A point above the window
    // has to give the row before top, which lets a drag scroll the list up.
    int row = pt.y < 0 ? -1 : pt.y / h;
    int index = s.top + row;
    const int count = rowCount(hwnd, s);
    if (clampToRows)
        index = std::clamp(index, 0, count - 1);
    return index >= 0 && index < count ? index : -1;
}

void paintList(HWND hwnd, ListBoxState& s) {
    ControlPaint paint(hwnd, s.common.font, CTLCOLOR_LISTBOX);
    HDC dc = paint.dc();
    if (!dc)
        return;
    const RECT& rc = paint.client();
    FillRect(dc, &rc, paint.background());
    // Rows are painted at this height but hit-tested and counted with itemHeight(), so the two
    // must agree, or a click would pick another row than the one under the mouse.
    const int h = std::max(1, lineHeight(dc));
    const COLORREF normal = paint.textColor();
    const int count = rowCount(hwnd, s);
    // Runs until y passes the bottom edge and not for visibleRows() rows, so a last row that is
    // partly visible is painted too.
    for (int i = s.top, y = 0; i < count && y < rc.bottom; ++i, y += h) {
        RECT row{rc.left, y, rc.right, y + h};
        if (i == s.selected) {
            fillWithColor(dc, row, GetSysColor(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        } else {
            // Set for each row, because the selected row before it leaves the highlight's text
            // colour in dc.
            SetTextColor(dc, normal);
        }
        RECT text{row.left + 2, row.top, row.right, row.bottom};
        drawText(dc, text, rowText(hwnd, s, i), kTextNoPrefix);
        if (i == s.caret && s.common.focused)
            drawFocusRect(dc, row);
    }
    // An empty list has no caret row, so the focus is shown where the first row would be.
    if (count == 0 && s.common.focused)
        drawFocusRect(dc, RECT{rc.left, 0, rc.right, h});
}

// Trims the window so that no row is cut off at the bottom; popup lists and LBS_NOINTEGRALHEIGHT
// keep their height.
void fitIntegralHeight(HWND hwnd, ListBoxState& s) {
    if (styleOf(hwnd) & (LBS_NOINTEGRALHEIGHT | WS_POPUP))
        return;
    RECT wr;
    RECT cr;
    GetWindowRect(hwnd, &wr);
    GetClientRect(hwnd, &cr);
    const int frame = (wr.bottom - wr.top) - (cr.bottom - cr.top);
    const int h = itemHeight(hwnd, s);
    // Works from the height first asked for, so changes of font do not shrink the list step by
    // step. Asked for 100 with a frame of 2, rows of 16 give 96 + 2 = 98; a later font with rows
    // of 14 gives 98 + 2 = 100 again.
    const int client = std::max(h, ((s.requestedHeight - frame) / h) * h);
    if (client + frame != wr.bottom - wr.top)
        SetWindowPos(hwnd, HWND(), 0, 0, wr.right - wr.left, client + frame,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int fillDirectory(HWND hwnd, ListBoxState& s, UINT attributes, const char* spec) {
    std::string dir = listDirectoryOf(hwnd);
    std::string pattern = "*";
    if (spec && *spec) {
        std::string path = absolutePath(spec, dir);
        if (isDirectory(path)) {
            dir = path;
        } else {
            dir = parentDirectory(path);
            pattern = fileNamePart(spec);
        }
    }
    auto entries = listDirectory(dir, pattern, attributes);
    if (!entries)
        return LB_ERR;
    int last = LB_ERR;
    for (const DirEntry& e : *entries) {
        last = addItem(hwnd, s, dirEntryText(e).c_str(), -1);
        // The mark is set right after the insertion, while last is still this row's index; in a
        // sorted list the next entry may move it. The value returned is the index of the entry
        // added last, not the highest one.
        if (last >= 0)
            s.items[size_t(last)].data = e.directory ? kDirectoryItem : 0;
    }
    return last;
}

void vscroll(HWND hwnd, ListBoxState& s, WORD code, WORD pos) {
    const int rows = visibleRows(hwnd, s);
    const int maxTop = std::max(0, rowCount(hwnd, s) - rows);
    switch (code) {
        case SB_LINEUP:
            // The steps may take top below 0 or past the end; changed() clamps it afterwards.
            s.top -= 1;
            break;
        case SB_LINEDOWN:
            s.top += 1;
            break;
        case SB_PAGEUP:
            // A page is one row less than the window shows, so one row stays in view, but at least
            // 1, so that a one-row list still moves.
            s.top -= std::max(1, rows - 1);
            break;
        case SB_PAGEDOWN:
            s.top += std::max(1, rows - 1);
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            s.top = topOfScrollPos(short(pos), maxTop);
            break;
        case SB_TOP:
            s.top = 0;
            break;
        case SB_BOTTOM:
            s.top = maxTop;
            break;
        default:
            return;
    }
    changed(hwnd, s);
}

void keyDown(HWND hwnd, std::shared_ptr<ListBoxState> s, WPARAM vk) {
    const int count = rowCount(hwnd, *s);
    if (count == 0)
        return;
    const int rows = visibleRows(hwnd, *s);
    // Without a selection, paging starts from the caret, while the up and down arrows go to row 0.
    // Steps past the ends are left to select(): from row 5 of 12 with 10 visible, VK_NEXT gives
    // 14, which becomes 11.
    int at = s->selected < 0 ? s->caret : s->selected;
    switch (vk) {
        case VK_UP:
            at = s->selected < 0 ? 0 : at - 1;
            break;
        case VK_DOWN:
            at = s->selected < 0 ? 0 : at + 1;
            break;
        case VK_PRIOR:
            at -= std::max(1, rows - 1);
            break;
        case VK_NEXT:
            at += std::max(1, rows - 1);
            break;
        case VK_HOME:
            at = 0;
            break;
        case VK_END:
            at = count - 1;
            break;
        default:
            return;
    }
    select(hwnd, s, at, true);
}

LRESULT copyText(HWND hwnd, const ListBoxState& s, int index, LPARAM buffer) {
    if (index < 0 || index >= rowCount(hwnd, s))
        return LB_ERR;
    // With a null buffer only the length is answered. Otherwise the terminating zero is copied
    // too, though the answer does not count it.
    auto* out = reinterpret_cast<char*>(buffer);
    const std::string text = rowText(hwnd, s, index);
    if (out) {
        // As in Win16 the caller provides LB_GETTEXTLEN + 1 bytes.
        std::memcpy(out, text.c_str(), text.size() + 1);
    }
    return LRESULT(text.size());
}

using ListPtr = std::shared_ptr<ListBoxState>;

void notifyIfAsked(HWND hwnd, int code) {
    if (styleOf(hwnd) & LBS_NOTIFY)
        notifyParent(hwnd, WORD(code));
}

LRESULT onChar(HWND hwnd, const ListPtr& s, WPARAM wParam) {
    char32_t cp = char32_t(wParam);
    if (cp < 0x20 || cp == 0x7F || noData(hwnd))
        return 0;
    // The search starts after the selected row, so typing the same letter again walks through the
    // rows that begin with it. If the selected row is the only match it is found again, and no
    // LBN_SELCHANGE is sent.
    int found = findPrefix(*s, s->selected, encodeChar(cp));
    if (found >= 0)
        select(hwnd, s, found, true);
    return 0;
}

LRESULT onButtonDown(HWND hwnd, const ListPtr& s, bool doubleClick, LPARAM lParam) {
    // A popup list leaves the focus where it is. SetFocus and the notification in select() run
    // other windows' code, which may destroy this one, so IsWindow is asked after each.
    if (!(styleOf(hwnd) & WS_POPUP) && GetFocus() != hwnd)
        SetFocus(hwnd);
    if (!IsWindow(hwnd))
        return 0;
    POINT pt{short(LOWORD(lParam)), short(HIWORD(lParam))};
    int index = itemAt(hwnd, *s, pt, false);
    if (index >= 0)
        select(hwnd, s, index, true);
    if (!IsWindow(hwnd))
        return 0;
    if (doubleClick) {
        if (index >= 0)
            notifyIfAsked(hwnd, LBN_DBLCLK);
    } else {
        // Starts a drag even when no row was hit, so moving from the empty part onto a row selects
        // it. A double click reports LBN_DBLCLK instead and captures nothing.
        s->common.tracking = true;
        SetCapture(hwnd);
    }
    return 0;
}

LRESULT onMouseMove(HWND hwnd, const ListPtr& s, LPARAM lParam) {
    if (s->common.tracking && GetCapture() == hwnd) {
        // The casts to short keep the sign: with the mouse captured, a point left of or above the
        // window is negative, and -5 arrives as 65531.
        POINT pt{short(LOWORD(lParam)), short(HIWORD(lParam))};
        int index = itemAt(hwnd, *s, pt, true);
        if (index >= 0 && index != s->selected)
            select(hwnd, s, index, true);
    }
    return 0;
}

LRESULT endTracking(HWND hwnd, ListBoxState& s) {
    if (s.common.tracking) {
        // Cleared before ReleaseCapture, so that any message it sets off finds the drag already
        // over.
        s.common.tracking = false;
        if (GetCapture() == hwnd)
            ReleaseCapture();
    }
    return 0;
}

LRESULT deleteString(HWND hwnd, ListBoxState& s, WPARAM wParam) {
    size_t index = size_t(LOWORD(wParam));
    if (index >= s.items.size())
        return LB_ERR;
    s.items.erase(s.items.begin() + long(index));
    // The deleted row takes its selection with it, and a selection below it moves up by one. The
    // caret keeps its number unless that is now past the last row.
    if (s.selected == int(index))
        s.selected = -1;
    else if (s.selected > int(index))
        --s.selected;
    s.caret = std::min(s.caret, std::max(0, int(s.items.size()) - 1));
    changed(hwnd, s);
    return LRESULT(s.items.size());
}

LRESULT resetContent(HWND hwnd, ListBoxState& s) {
    s.items.clear();
    s.rows = 0;
    s.selected = -1;
    s.caret = 0;
    s.top = 0;
    changed(hwnd, s);
    return 0;
}

// LB_SETCURSEL and LB_SETSEL: one selection either way, with their own answers.
LRESULT setSelection(HWND hwnd, const ListPtr& s, UINT message, WPARAM wParam, LPARAM lParam) {
    int index = message == LB_SETSEL ? (wParam ? int(short(LOWORD(lParam))) : -1)
                : noData(hwnd)       ? int(wParam)
                                     : int(short(LOWORD(wParam)));
    // Any index outside the list clears the selection. For LB_SETCURSEL the answer is then LB_ERR
    // even when -1 asked for just that; LB_SETSEL answers 0 for a negative index.
    if (index < 0 || index >= rowCount(hwnd, *s)) {
        s->selected = -1;
        changed(hwnd, *s);
        return message == LB_SETSEL && index < 0 ? 0 : LB_ERR;
    }
    // byUser is false, so the parent gets no LBN_SELCHANGE for a selection the program makes
    // itself.
    select(hwnd, s, index, false);
    return message == LB_SETSEL ? 0 : index;
}

LRESULT findString(const ListBoxState& s, WPARAM wParam, LPARAM lParam) {
    const char* text = reinterpret_cast<const char*>(lParam);
    return findPrefix(s, int(short(LOWORD(wParam))), text ? text : "");
}

LRESULT selectString(HWND hwnd, const ListPtr& s, WPARAM wParam, LPARAM lParam) {
    int found = int(findString(*s, wParam, lParam));
    if (found >= 0)
        select(hwnd, s, found, false);
    return found;
}

LRESULT setTopIndex(HWND hwnd, ListBoxState& s, WPARAM wParam) {
    const int index = indexArg(hwnd, wParam);
    const int count = rowCount(hwnd, s);
    // An empty list accepts any index, and changed() then makes top 0. The last page limits it
    // too: 50 rows with 10 visible and index 45 end up with top 40.
    if ((index < 0 || index >= count) && count != 0)
        return LB_ERR;
    s.top = index;
    changed(hwnd, s);
    return 0;
}

LRESULT setItemData(ListBoxState& s, WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) >= s.items.size())
        return LB_ERR;
    s.items[LOWORD(wParam)].data = lParam;
    return 0;
}

LRESULT getItemRect(HWND hwnd, const ListBoxState& s, WPARAM wParam, LPARAM lParam) {
    auto* rect = reinterpret_cast<RECT*>(lParam);
    const int index = indexArg(hwnd, wParam);
    if (!rect || index < 0 || index >= rowCount(hwnd, s))
        return LB_ERR;
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int h = itemHeight(hwnd, s);
    // Rows scrolled out of view get a rectangle too: with top 5 and rows of 16, row 3 starts at
    // -32.
    const int y = (index - s.top) * h;
    *rect = RECT{rc.left, y, rc.right, y + h};
    return 0;
}

LRESULT setCaretIndex(HWND hwnd, ListBoxState& s, WPARAM wParam) {
    const int index = indexArg(hwnd, wParam);
    if (index < 0 || index >= rowCount(hwnd, s))
        return LB_ERR;
    // Moves only the caret and scrolls to it; the selection stays and nobody is notified.
    s.caret = index;
    scrollIntoView(hwnd, s, s.caret);
    changed(hwnd, s);
    return 0;
}

// The rows of a list without data: the selection and the caret stay when they still exist.
LRESULT setCount(HWND hwnd, ListBoxState& s, WPARAM wParam) {
    if (!noData(hwnd) || int(wParam) < 0)
        return LB_ERR;
    s.rows = int(wParam);
    // Going from 100 rows to 40 with row 60 selected clears the selection and puts the caret on
    // 39. The inner max keeps the clamp's bounds in order when there are no rows.
    if (s.selected >= s.rows)
        s.selected = -1;
    s.caret = std::clamp(s.caret, 0, std::max(0, s.rows - 1));
    changed(hwnd, s);
    return LB_OKAY;
}

LRESULT scrollBy(HWND hwnd, ListBoxState& s, WPARAM wParam) {
    // The step is signed, so 0xFFFD scrolls up by three rows. The answer is read after changed(),
    // so it is the row really reached.
    s.top += int(short(LOWORD(wParam)));
    changed(hwnd, s);
    return s.top;
}

// The list box's own LB_ messages (and the private ones its combo box sends); nullopt for any
// other message.
std::optional<LRESULT> handleListMessage(HWND hwnd, const ListPtr& s, UINT message, WPARAM wParam,
                                         LPARAM lParam) {
    // valid goes by the number of rows, stored by the rows kept here, so item data is refused for
    // a list without data. A stored list reads -1 as 65535, which is out of range unless it has
    // that many rows.
    const int index = indexArg(hwnd, wParam);
    const bool valid = index >= 0 && index < rowCount(hwnd, *s);
    const bool stored = index >= 0 && size_t(index) < s->items.size();
    switch (message) {
        case LB_SETCOUNT:
            return setCount(hwnd, *s, wParam);
        case LB_ADDSTRING:
            return addItem(hwnd, *s, reinterpret_cast<const char*>(lParam), -1);
        case LB_INSERTSTRING:
            // The cast to short turns that 65535 back into -1, addItem's value for no given place.
            return addItem(hwnd, *s, reinterpret_cast<const char*>(lParam), int(short(index)));
        case LB_DELETESTRING:
            return deleteString(hwnd, *s, wParam);
        case LB_RESETCONTENT:
            return resetContent(hwnd, *s);
        case LB_GETCOUNT:
            return LRESULT(rowCount(hwnd, *s));
        case LB_GETCURSEL:
            return s->selected;
        case LB_SETCURSEL:
        case LB_SETSEL:
            return setSelection(hwnd, s, message, wParam, lParam);
        case LB_GETSEL:
            return valid ? (index == s->selected ? 1 : 0) : LB_ERR;
        case LB_GETTEXT:
            return copyText(hwnd, *s, index, lParam);
        case LB_GETTEXTLEN:
            return valid ? LRESULT(rowText(hwnd, *s, index).size()) : LB_ERR;
        case LB_FINDSTRING:
            return findString(*s, wParam, lParam);
        case LB_SELECTSTRING:
            return selectString(hwnd, s, wParam, lParam);
        case LB_DIR:
            return fillDirectory(hwnd, *s, UINT(wParam) & 0xFFFF,
                                 reinterpret_cast<const char*>(lParam));
        case LB_GETTOPINDEX:
            return s->top;
        case LB_SETTOPINDEX:
            return setTopIndex(hwnd, *s, wParam);
        case LB_GETITEMDATA:
            return stored ? s->items[size_t(index)].data : LB_ERR;
        case LB_SETITEMDATA:
            return setItemData(*s, wParam, lParam);
        case LB_GETITEMRECT:
            return getItemRect(hwnd, *s, wParam, lParam);
        case LB_GETCARETINDEX:
            return s->caret;
        case LB_SETCARETINDEX:
            return setCaretIndex(hwnd, *s, wParam);
        case kLbItemFromPoint:
            return itemAt(hwnd, *s, POINT{short(LOWORD(lParam)), short(HIWORD(lParam))},
                          wParam != 0);
        case kLbScrollBy:
            return scrollBy(hwnd, *s, wParam);
        default:
            return std::nullopt;
    }
}

LRESULT handleListBox(HWND hwnd, ListPtr s, UINT message, WPARAM wParam, LPARAM lParam) {
    // updateControl sees every message first and may answer it. The refit for a new font follows
    // it, because the row height comes from s->common, and stands before the test of handled, so
    // it runs in either case.
    ControlResult r = updateControl(hwnd, s->common, 0, message, wParam, lParam);
    if (message == WM_SETFONT)
        fitIntegralHeight(hwnd, *s);
    if (r.action == ControlAction::Redraw)
        changed(hwnd, *s);
    if (r.handled)
        return r.result;

    switch (message) {
        case WM_CREATE:
            // The height comes first: the scroll bar's range depends on how many rows fit.
            fitIntegralHeight(hwnd, *s);
            updateScrollBar(hwnd, *s);
            return 0;
        case WM_SIZE:
            changed(hwnd, *s);
            return 0;
        case WM_PAINT:
            paintList(hwnd, *s);
            return 0;
        case WM_SETFOCUS:
            notifyIfAsked(hwnd, LBN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            notifyIfAsked(hwnd, LBN_KILLFOCUS);
            return 0;
        case WM_GETDLGCODE:
            // Asks a dialog for the arrow keys and characters, which it would otherwise use to
            // move between controls; Tab and Enter stay with the dialog.
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_MOUSEACTIVATE:
            return (styleOf(hwnd) & WS_POPUP) ? MA_NOACTIVATE
                                              : DefWindowProc(hwnd, message, wParam, lParam);
        case WM_KEYDOWN:
            keyDown(hwnd, s, wParam);
            return 0;
        case WM_CHAR:
            return onChar(hwnd, s, wParam);
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            return onButtonDown(hwnd, s, message == WM_LBUTTONDBLCLK, lParam);
        case WM_MOUSEMOVE:
            return onMouseMove(hwnd, s, lParam);
        case WM_LBUTTONUP:
        case WM_CANCELMODE:
            return endTracking(hwnd, *s);
        case WM_VSCROLL:
            // Win16 packing: the code is in wParam and the thumb position in the low word of
            // lParam.
            vscroll(hwnd, *s, LOWORD(wParam), LOWORD(lParam));
            return 0;
        default:
            // An empty optional means the message is not one of the list's own, which is different
            // from an answer of 0, so only then does DefWindowProc get it.
            if (std::optional<LRESULT> result = handleListMessage(hwnd, s, message, wParam, lParam))
                return *result;
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace

LRESULT listBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return withControlRecord<ListBoxState>(hwnd, message, wParam, lParam, handleListBox);
}

}  // namespace platform::user
