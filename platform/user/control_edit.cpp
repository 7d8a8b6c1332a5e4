// The EDIT class, single-line: caret, selection by keys and mouse, the clipboard keys,
// ES_UPPERCASE, ES_AUTOHSCROLL, ES_READONLY, and the notifications EN_UPDATE (the new text is
// in place but not yet shown) and EN_CHANGE (it is shown), also for WM_SETTEXT.

// platform
#include "platform/kernel/global_memory.h"
#include "platform/user/clipboard.h"
#include "platform/user/detail/control.h"
#include "platform/user/internal/control_draw.h"
#include "platform/user/internal/control_text.h"
#include "platform/user/detail/edit_buffer.h"

// std
#include <algorithm>
#include <optional>
#include <cstring>

namespace platform::user {

namespace {

// Pixels kept free on the left and right of the text. Painting, hit testing and the caret must all
// use the same value, or a click would land beside the character under the mouse.
constexpr int kMargin = 2;

// State of one edit window. The text, caret and selection live in buffer as byte offsets, while
// scrollX is in pixels and has to be brought up to date by scrollToCaret after either changes. The
// read-only and scrolling settings are not kept here but read from the window style each time.
struct EditState {
    ControlCommon common;
    EditBuffer buffer;
    // Set by edits that go through replaceSelection or the delete keys, cleared by WM_SETTEXT, and
    // read or overwritten by EM_GETMODIFY and EM_SETMODIFY.
    bool modified = false;
    int scrollX = 0;  // pixels of text scrolled off the left edge
    // True from a button press until release, cancel, loss of focus or loss of the mouse capture;
    // mouse moves extend the selection only while it is set.
    bool selecting = false;
    bool ownsCaret = false;

    void created(const CREATESTRUCT* cs) {
        // The uppercase setting goes in before the initial text, so that it is already in force
        // when that text is stored.
        buffer.setUppercase((DWORD(cs ? cs->style : 0) & ES_UPPERCASE) != 0);
        // A window name can be a resource ordinal packed into the pointer, and reading that as a
        // string would fault.
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName))
            buffer.setText(cs->lpszName);
    }
    void destroyed(HWND) {
        // The system caret is shared by the windows of a thread, so it is destroyed only if this
        // edit created it.
        if (ownsCaret)
            DestroyCaret();
    }
};

DWORD styleOf(HWND hwnd) {
    return DWORD(GetWindowLong(hwnd, GWL_STYLE));
}

RECT textArea(HWND hwnd) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    rc.left += kMargin;
    // A window narrower than both margins gives an empty area, not one of negative width: with a
    // client width of 3, left is 2 and right becomes max(2, 1) = 2.
    rc.right = std::max(rc.left, rc.right - kMargin);
    return rc;
}

// Pixel offset of byte position pos from the start of the text, before scrolling. A pos beyond the
// end counts as the end. Caret, painting and hit testing all measure this way, which keeps them in
// agreement.
int prefixWidth(HDC dc, const std::string& text, size_t pos) {
    return textWidth(dc, std::string_view(text).substr(0, std::min(pos, text.size())));
}

int textTop(HWND hwnd, HDC dc) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    // Centres the line vertically: a client height of 24 and a line height of 16 give 4. A line
    // taller than the window starts at 0, so its bottom is cut off and not its top.
    return std::max(0, (rc.bottom - rc.top - lineHeight(dc)) / 2);
}

// The character boundary nearest to x (client coordinates).
size_t positionAt(HWND hwnd, EditState& s, int x) {
    MeasureDc m(hwnd, s.common.font);
    const std::string& text = s.buffer.text();
    // Undoes the mapping used for drawing, margin + width - scrollX, to get a pixel offset within
    // the whole text.
    const int target = x - kMargin + s.scrollX;
    if (target <= 0)
        return 0;
    // Prefix widths grow with the prefix: search the boundaries.
    std::vector<size_t> bounds;
    for (size_t i = 0; i < text.size(); i = nextCharStart(text, i)) bounds.push_back(i);
    bounds.push_back(text.size());
    size_t lo = 0;
    size_t hi = bounds.size() - 1;
    // Finds the last boundary whose prefix width is not above target. With widths 0, 10, 20, 30
    // and target 17, mid 2 is too wide, so hi becomes 1; mid 1 fits, so lo becomes 1. Rounding mid
    // up is needed: with hi = lo + 1, rounding down would pick lo again and never end.
    while (lo < hi) {
        size_t mid = (lo + hi + 1) / 2;
        if (prefixWidth(m.dc(), text, bounds[mid]) <= target)
            lo = mid;
        else
            hi = mid - 1;
    }
    // The boundary found is left of target, but the next may be nearer: for 17 between 10 and 20,
    // the distances 7 and 3 choose 20. An exact middle stays at the left one.
    if (lo + 1 < bounds.size()) {
        int left = prefixWidth(m.dc(), text, bounds[lo]);
        int right = prefixWidth(m.dc(), text, bounds[lo + 1]);
        if (target - left > right - target)
            return bounds[lo + 1];
    }
    return bounds[lo];
}

void placeCaret(HWND hwnd, EditState& s) {
    if (!s.ownsCaret)
        return;
    MeasureDc m(hwnd, s.common.font);
    RECT area = textArea(hwnd);
    int x = area.left + prefixWidth(m.dc(), s.buffer.text(), s.buffer.caret()) - s.scrollX;
    SetCaretPos(x, textTop(hwnd, m.dc()));
}

// Keeps the caret inside the text area, scrolling by a third of the width at a time.
void scrollToCaret(HWND hwnd, EditState& s) {
    // Without ES_AUTOHSCROLL the text always starts at the left margin; replaceSelection limits
    // typed text to the visible width instead.
    if (!(styleOf(hwnd) & ES_AUTOHSCROLL)) {
        s.scrollX = 0;
        return;
    }
    MeasureDc m(hwnd, s.common.font);
    RECT area = textArea(hwnd);
    const int width = std::max(1, int(area.right - area.left));
    const int caretX = prefixWidth(m.dc(), s.buffer.text(), s.buffer.caret());
    const int total = prefixWidth(m.dc(), s.buffer.text(), s.buffer.text().size());
    // With width 90, scrollX 0 and caretX 100 in a text 300 wide, scrollX becomes 100 - 90 + 30 =
    // 40 and the caret shows at 60. If the text is only 100 wide, the clamp below lowers this to
    // 11, which puts the caret on the last visible pixel, 89. Moving left from scrollX 100 to
    // caretX 80 gives 50, so 30 pixels before the caret come into view.
    if (caretX < s.scrollX)
        s.scrollX = std::max(0, caretX - width / 3);
    else if (caretX > s.scrollX + width - 1)
        s.scrollX = caretX - width + width / 3;
    // No blank space is scrolled into view at the right while text is hidden at the left.
    s.scrollX =
        std::clamp(s.scrollX, 0, std::max(0, std::max(total - width + 1, caretX - width + 1)));
}

void paintEdit(HWND hwnd, EditState& s) {
    ControlPaint paint(hwnd, s.common.font, CTLCOLOR_EDIT);
    HDC dc = paint.dc();
    if (!dc)
        return;
    const RECT& rc = paint.client();
    FillRect(dc, &rc, paint.background());
    RECT area = textArea(hwnd);
    const std::string& text = s.buffer.text();
    const int top = textTop(hwnd, dc);
    const int x0 = area.left - s.scrollX;
    const COLORREF normal = paint.textColor();
    const bool showSelection =
        s.buffer.hasSelection() && (s.common.focused || (styleOf(hwnd) & ES_NOHIDESEL));
    // With no selection to show, a and b both equal the text length: the first run then covers the
    // whole text and the other two are empty and skipped. A selection of 2 to 5 in 8 bytes gives
    // the runs 0-2, 2-5 and 5-8.
    const size_t a = showSelection ? s.buffer.selectionStart() : text.size();
    const size_t b = showSelection ? s.buffer.selectionEnd() : text.size();

    int saved = SaveDC(dc);
    // Scrolled text begins left of the area and may run past its right edge; the clip keeps it out
    // of the margins. RestoreDC removes the clip again, along with the changed text colour and
    // background mode.
    IntersectClipRect(dc, area.left, rc.top, area.right, rc.bottom);
    SetBkMode(dc, TRANSPARENT);
    struct Run {
        size_t from;
        size_t to;
        bool selected;
    };
    for (const Run& run : {Run{0, a, false}, Run{a, b, true}, Run{b, text.size(), false}}) {
        if (run.to <= run.from)
            continue;
        int x = x0 + prefixWidth(dc, text, run.from);
        // x - x0 is the width up to run.from, so w is the difference of two prefix widths. Each
        // run thus starts exactly where the previous one ended.
        int w = prefixWidth(dc, text, run.to) - (x - x0);
        if (run.selected) {
            fillWithColor(dc, RECT{x, top, x + w, top + lineHeight(dc)},
                          GetSysColor(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        } else {
            SetTextColor(dc, normal);
        }
        TextOut(dc, x, top, text.data() + run.from, int(run.to - run.from));
    }
    RestoreDC(dc, saved);
}

// Paints at once instead of waiting for the message queue, then moves the caret. Painting sends
// messages that can reach other code, so the window is tested again before the caret is placed.
void repaint(HWND hwnd, EditState& s) {
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
    if (IsWindow(hwnd))
        placeCaret(hwnd, s);
}

// After a change of the text: EN_UPDATE while the new text is not shown yet, then the text is
// shown, then EN_CHANGE. A handler may change the text or the selection inside EN_UPDATE;
// what is shown is the state after it.
void textChanged(HWND hwnd, std::shared_ptr<EditState> s, bool byUser, bool truncated) {
    if (byUser)
        s->modified = true;
    notifyParent(hwnd, EN_UPDATE);
    if (!IsWindow(hwnd))
        return;
    scrollToCaret(hwnd, *s);
    repaint(hwnd, *s);
    notifyParent(hwnd, EN_CHANGE);
    if (truncated && IsWindow(hwnd))
        notifyParent(hwnd, EN_MAXTEXT);
}

// For changes of caret or selection alone: the parent gets no notification and modified is left as
// it is. Scrolling comes first, since the repaint uses scrollX.
void selectionMoved(HWND hwnd, EditState& s) {
    scrollToCaret(hwnd, s);
    repaint(hwnd, s);
}

// Common path for typing, paste, cut, clear and EM_REPLACESEL; an empty insert just deletes the
// selection. It does not test ES_READONLY, so callers acting for the user must do that first.
void replaceSelection(HWND hwnd, std::shared_ptr<EditState> s, std::string_view insert) {
    EditBuffer::Fits fits;
    // Without automatic scrolling, a candidate text is accepted only if it fits the visible width.
    // With ES_AUTOHSCROLL, fits stays empty and no width is tested.
    if (!(styleOf(hwnd) & ES_AUTOHSCROLL)) {
        fits = [hwnd, font = s->common.font](const std::string& candidate) {
            MeasureDc m(hwnd, font);
            RECT area = textArea(hwnd);
            return textWidth(m.dc(), candidate) <= area.right - area.left;
        };
    }
    EditBuffer::Edit edit = s->buffer.replaceSelection(insert, fits);
    // If nothing could be inserted, the text is unchanged, so the parent gets EN_MAXTEXT without
    // EN_UPDATE or EN_CHANGE.
    if (edit.changed)
        textChanged(hwnd, s, true, edit.truncated);
    else if (edit.truncated)
        notifyParent(hwnd, EN_MAXTEXT);
}

bool readOnly(HWND hwnd) {
    return (styleOf(hwnd) & ES_READONLY) != 0;
}

void copySelection(HWND hwnd, EditState& s) {
    if (!s.buffer.hasSelection())
        return;
    if (!OpenClipboard(hwnd)) {
        MessageBeep(0);
        return;
    }
    std::string text = s.buffer.selectedText();
    // The clipboard takes movable memory, and CF_TEXT ends with a zero byte, hence the extra byte.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, DWORD(text.size() + 1));
    if (char* p = block ? static_cast<char*>(GlobalLock(block)) : nullptr) {
        std::memcpy(p, text.c_str(), text.size() + 1);
        GlobalUnlock(block);
        // The old contents are dropped only once the new block is filled, so a failed allocation
        // leaves the clipboard as it was. When SetClipboardData succeeds the system owns the block
        // and it must not be freed here; on failure it is still ours.
        EmptyClipboard();
        if (!SetClipboardData(CF_TEXT, block))
            GlobalFree(block);
    } else if (block) {
        GlobalFree(block);
    }
    CloseClipboard();
}

void cutSelection(HWND hwnd, std::shared_ptr<EditState> s) {
    if (!s->buffer.hasSelection() || readOnly(hwnd))
        return;
    copySelection(hwnd, *s);
    replaceSelection(hwnd, s, {});
}

void paste(HWND hwnd, std::shared_ptr<EditState> s) {
    if (readOnly(hwnd) || !OpenClipboard(hwnd))
        return;
    std::string text;
    if (HGLOBAL block = GetClipboardData(CF_TEXT)) {
        if (const char* p = static_cast<const char*>(GlobalLock(block))) {
            size_t size = GlobalSize(block);
            // The block may come from another program and lack a terminator, so the search for the
            // zero byte stops at the size of the block.
            text.assign(p, strnlen(p, size));
            GlobalUnlock(block);
        }
    }
    // The text has been copied out by now. Closing before the insertion matters because
    // replaceSelection notifies the parent, whose handler may want the clipboard itself.
    CloseClipboard();
    if (!text.empty())
        replaceSelection(hwnd, s, text);
}

void keyDown(HWND hwnd, std::shared_ptr<EditState> s, WPARAM vk) {
    // GetKeyState reports a pressed key in the high bit, which makes the value negative.
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    EditBuffer& b = s->buffer;
    switch (vk) {
        case VK_LEFT:
            // A plain arrow with a selection only collapses it to the edge on that side: for 3 to
            // 7, Left goes to 3 and Right to 7. Shift extends from the caret, and Ctrl moves by
            // words even when there is a selection.
            if (!shift && b.hasSelection() && !control)
                b.moveCaret(b.selectionStart(), false);
            else
                b.moveCaret(control ? b.wordLeft(b.caret()) : b.previousPosition(b.caret()), shift);
            selectionMoved(hwnd, *s);
            break;
        case VK_RIGHT:
            if (!shift && b.hasSelection() && !control)
                b.moveCaret(b.selectionEnd(), false);
            else
                b.moveCaret(control ? b.wordRight(b.caret()) : b.nextPosition(b.caret()), shift);
            selectionMoved(hwnd, *s);
            break;
        case VK_HOME:
            b.moveCaret(0, shift);
            selectionMoved(hwnd, *s);
            break;
        case VK_END:
            b.moveCaret(b.text().size(), shift);
            selectionMoved(hwnd, *s);
            break;
        case VK_DELETE:
            if (shift) {
                cutSelection(hwnd, s);
            } else if (!readOnly(hwnd)) {
                EditBuffer::Edit e = b.deleteForward();
                if (e.changed)
                    textChanged(hwnd, s, true, false);
            }
            break;
        case VK_INSERT:
            if (control)
                copySelection(hwnd, *s);
            else if (shift)
                paste(hwnd, s);
            break;
        default:
            break;
    }
}

// The control codes are handled before the read-only test, so that selecting all and copying still
// work in a read-only edit.
void character(HWND hwnd, std::shared_ptr<EditState> s, char32_t cp) {
    switch (cp) {
        case 1:  // Ctrl+A
            s->buffer.select(0, s->buffer.text().size());
            selectionMoved(hwnd, *s);
            return;
        case 3:  // Ctrl+C
            copySelection(hwnd, *s);
            return;
        case 22:  // Ctrl+V
            paste(hwnd, s);
            return;
        case 24:  // Ctrl+X
            cutSelection(hwnd, s);
            return;
        case 8:  // Backspace
            if (!readOnly(hwnd)) {
                EditBuffer::Edit e = s->buffer.deleteBackward();
                if (e.changed)
                    textChanged(hwnd, s, true, false);
            }
            return;
        default:
            break;
    }
    // Remaining control codes, such as Tab, Enter and Escape, are not text and are dropped without
    // a beep, even when read-only.
    if (cp < 0x20 || cp == 0x7F)
        return;
    if (readOnly(hwnd)) {
        MessageBeep(0);
        return;
    }
    replaceSelection(hwnd, s, encodeChar(cp));
}

void setFocus(HWND hwnd, EditState& s) {
    MeasureDc m(hwnd, s.common.font);
    // The caret is one pixel wide and as high as a line of the current font. It starts hidden and
    // is shown only after being placed; ownsCaret must be set before that, since placeCaret does
    // nothing without it.
    CreateCaret(hwnd, HGDIOBJ(), 1, lineHeight(m.dc()));
    s.ownsCaret = true;
    placeCaret(hwnd, s);
    ShowCaret(hwnd);
}

void killFocus(HWND hwnd, EditState& s) {
    if (s.ownsCaret) {
        HideCaret(hwnd);
        DestroyCaret();
        s.ownsCaret = false;
    }
    // A drag cannot go on without the focus. The capture is released only if this window still has
    // it, so as not to take it from another.
    if (s.selecting) {
        s.selecting = false;
        if (GetCapture() == hwnd)
            ReleaseCapture();
    }
}

LRESULT getLine(EditState& s, LPARAM lParam) {
    // The first word of the buffer holds its size; the line is not terminated.
    auto* p = reinterpret_cast<char*>(lParam);
    if (!p)
        return 0;
    WORD size;
    // Copied with memcpy because the caller's character buffer need not be aligned for a WORD. The
    // size must be read first, as the text then overwrites it.
    std::memcpy(&size, p, sizeof size);
    size_t n = std::min(size_t(size), s.buffer.text().size());
    std::memcpy(p, s.buffer.text().data(), n);
    return LRESULT(n);
}

using EditPtr = std::shared_ptr<EditState>;

LRESULT onSetText(HWND hwnd, const EditPtr& s, WPARAM wParam, LPARAM lParam) {
    const char* text = reinterpret_cast<const char*>(lParam);
    s->buffer.setText(text ? text : "");
    // The default procedure gets the text as the buffer holds it, not as the caller passed it, so
    // the window's own copy matches what the edit shows.
    DefWindowProc(hwnd, WM_SETTEXT, wParam, reinterpret_cast<LPARAM>(s->buffer.text().c_str()));
    // Cleared before the notifications, so a handler that asks with EM_GETMODIFY already sees an
    // unmodified edit.
    s->modified = false;
    s->scrollX = 0;
    textChanged(hwnd, s, false, false);
    return TRUE;
}

LRESULT onGetText(const EditState& s, WPARAM wParam, LPARAM lParam) {
    char* buffer = reinterpret_cast<char*>(lParam);
    int size = int(wParam);
    if (!buffer || size <= 0)
        return 0;
    // The size includes the terminator: a size of 5 leaves room for 4 bytes of text. The count
    // then moves back to the start of a character, so a shortened copy does not end with part of
    // one. The zero byte is not in the returned length.
    size_t n = std::min(s.buffer.text().size(), size_t(size - 1));
    n = charStartAtOrBefore(s.buffer.text(), n) < n ? charStartAtOrBefore(s.buffer.text(), n) : n;
    std::memcpy(buffer, s.buffer.text().data(), n);
    buffer[n] = 0;
    return LRESULT(n);
}

LRESULT onButtonDown(HWND hwnd, EditState& s, WPARAM wParam, LPARAM lParam) {
    if (GetFocus() != hwnd)
        SetFocus(hwnd);
    // SetFocus sends messages to this and other windows before it returns, and a handler may have
    // destroyed the edit.
    if (!IsWindow(hwnd))
        return 0;
    // The cast to short keeps the sign: with the mouse captured, x can be negative when the
    // pointer is left of the window.
    size_t at = positionAt(hwnd, s, short(LOWORD(lParam)));
    s.buffer.moveCaret(at, (wParam & MK_SHIFT) != 0);
    s.selecting = true;
    // The capture keeps moves and the button release coming here when the pointer leaves the
    // window.
    SetCapture(hwnd);
    selectionMoved(hwnd, s);
    return 0;
}

// Does not set selecting, so small mouse moves after the double click leave the selected word as
// it is.
LRESULT onDoubleClick(HWND hwnd, EditState& s, LPARAM lParam) {
    s.buffer.selectWordAt(positionAt(hwnd, s, short(LOWORD(lParam))));
    selectionMoved(hwnd, s);
    return 0;
}

LRESULT onMouseMove(HWND hwnd, EditState& s, LPARAM lParam) {
    if (!s.selecting)
        return 0;
    // Another window took the capture, so the release may never arrive here; the drag ends now.
    if (GetCapture() != hwnd) {
        s.selecting = false;
        return 0;
    }
    size_t at = positionAt(hwnd, s, short(LOWORD(lParam)));
    // Many moves stay within the same character; skipping them avoids a repaint for each.
    if (at != s.buffer.caret()) {
        s.buffer.moveCaret(at, true);
        selectionMoved(hwnd, s);
    }
    return 0;
}

LRESULT endSelecting(HWND hwnd, EditState& s) {
    if (s.selecting) {
        s.selecting = false;
        if (GetCapture() == hwnd)
            ReleaseCapture();
    }
    return 0;
}

LRESULT onClear(HWND hwnd, const EditPtr& s) {
    if (s->buffer.hasSelection() && !readOnly(hwnd))
        replaceSelection(hwnd, s, {});
    return 0;
}

LRESULT setSel(HWND hwnd, EditState& s, WPARAM noScroll, LPARAM lParam) {
    const WORD start = LOWORD(lParam);
    const WORD end = HIWORD(lParam);
    // A start of -1 removes the selection and leaves the caret where it is. A nonzero wParam
    // changes the selection without scrolling to it.
    if (start == 0xFFFF)
        s.buffer.moveCaret(s.buffer.caret(), false);
    else
        s.buffer.select(start, end);
    if (!noScroll)
        scrollToCaret(hwnd, s);
    repaint(hwnd, s);
    return TRUE;
}

LRESULT replaceSel(HWND hwnd, const EditPtr& s, LPARAM lParam) {
    const char* text = reinterpret_cast<const char*>(lParam);
    replaceSelection(hwnd, s, text ? text : "");
    return 0;
}

LRESULT setReadOnly(HWND hwnd, WPARAM on) {
    DWORD style = styleOf(hwnd);
    // The style bit is the only record of this setting, and readOnly looks it up on each use, so
    // it takes effect with the next key or command.
    SetWindowLong(hwnd, GWL_STYLE, LONG(on ? style | ES_READONLY : style & ~DWORD(ES_READONLY)));
    return TRUE;
}

LRESULT getRect(HWND hwnd, LPARAM lParam) {
    if (auto* rect = reinterpret_cast<RECT*>(lParam))
        *rect = textArea(hwnd);
    return 0;
}

// The EM_ messages of a single-line edit; nullopt for any other message.
std::optional<LRESULT> handleEditMessage(HWND hwnd, const EditPtr& s, UINT message, WPARAM wParam,
                                         LPARAM lParam) {
    switch (message) {
        case EM_GETSEL:
            return MAKELRESULT(WORD(s->buffer.selectionStart()), WORD(s->buffer.selectionEnd()));
        case EM_SETSEL:
            return setSel(hwnd, *s, wParam, lParam);
        case EM_REPLACESEL:
            return replaceSel(hwnd, s, lParam);
        case EM_GETMODIFY:
            return s->modified ? TRUE : FALSE;
        case EM_SETMODIFY:
            s->modified = wParam != 0;
            return 0;
        case EM_LIMITTEXT:
            s->buffer.setLimit(size_t(wParam));
            return 0;
        case EM_SETREADONLY:
            return setReadOnly(hwnd, wParam);
        case EM_GETLINECOUNT:
            return 1;
        case EM_LINEINDEX:
            return 0;
        case EM_LINELENGTH:
            return LRESULT(s->buffer.text().size());
        case EM_GETLINE:
            return getLine(*s, lParam);
        case EM_CANUNDO:
        case EM_UNDO:
            return FALSE;
        case EM_EMPTYUNDOBUFFER:
            return 0;
        case EM_GETRECT:
            return getRect(hwnd, lParam);
        default:
            return std::nullopt;
    }
}

// s is taken by value, so the state outlives the message even if a handler destroys the window;
// the helpers that take a plain EditState& rely on this. updateControl sees each message first,
// and what it handles does not reach the switch.
LRESULT handleEdit(HWND hwnd, EditPtr s, UINT message, WPARAM wParam, LPARAM lParam) {
    ControlResult r = updateControl(hwnd, s->common, 0, message, wParam, lParam);
    if (r.handled) {
        if (r.action == ControlAction::Redraw) {
            scrollToCaret(hwnd, *s);
            repaint(hwnd, *s);
        }
        return r.result;
    }

    switch (message) {
        case WM_SETFOCUS:
            setFocus(hwnd, *s);
            // Gaining or losing the focus shows or hides the selection unless ES_NOHIDESEL is set,
            // so both cases repaint before telling the parent.
            repaint(hwnd, *s);
            notifyParent(hwnd, EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            killFocus(hwnd, *s);
            repaint(hwnd, *s);
            notifyParent(hwnd, EN_KILLFOCUS);
            return 0;
        case WM_ENABLE:
            repaint(hwnd, *s);
            return 0;
        case WM_SIZE:
            scrollToCaret(hwnd, *s);
            placeCaret(hwnd, *s);
            return 0;
        case WM_PAINT:
            paintEdit(hwnd, *s);
            return 0;
        case WM_GETDLGCODE:
            // In a dialog, this asks for characters and arrow keys to be sent here instead of
            // moving between controls, and tells the dialog that EM_SETSEL is understood.
            return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        case WM_SETTEXT:
            return onSetText(hwnd, s, wParam, lParam);
        case WM_GETTEXT:
            return onGetText(*s, wParam, lParam);
        case WM_GETTEXTLENGTH:
            return LRESULT(s->buffer.text().size());
        case WM_KEYDOWN:
            keyDown(hwnd, s, wParam);
            return 0;
        case WM_CHAR:
            character(hwnd, s, char32_t(wParam));
            return 0;
        case WM_LBUTTONDOWN:
            return onButtonDown(hwnd, *s, wParam, lParam);
        case WM_LBUTTONDBLCLK:
            return onDoubleClick(hwnd, *s, lParam);
        case WM_MOUSEMOVE:
            return onMouseMove(hwnd, *s, lParam);
        case WM_LBUTTONUP:
        case WM_CANCELMODE:
            return endSelecting(hwnd, *s);
        case WM_COPY:
            copySelection(hwnd, *s);
            return 0;
        case WM_CUT:
            cutSelection(hwnd, s);
            return 0;
        case WM_PASTE:
            paste(hwnd, s);
            return 0;
        case WM_CLEAR:
            return onClear(hwnd, s);
        default:
            if (std::optional<LRESULT> result = handleEditMessage(hwnd, s, message, wParam, lParam))
                return *result;
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace

LRESULT editProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return withControlRecord<EditState>(hwnd, message, wParam, lParam, handleEdit);
}

}  // namespace platform::user
