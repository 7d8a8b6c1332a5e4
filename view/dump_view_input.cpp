// Keyboard and mouse: caret keys, typing over bytes in either pane, clicks and drags with the
// auto-scroll that follows the pointer out of the view.

#include "view/dump_view.h"

// program
#include "shell/state/display_state.h"
#include "store/message.h"

// platform
#include "platform/user/user.h"

// Turns key, character and mouse messages into a target byte, digit and pane for MoveCaret, which
// keeps the caret inside the file. While m_extending is set, MoveCaret leaves the anchor in place
// and the selection grows; a shifted key sets it for one move, a button press until the release.
// With the mouse capture it marks a drag: DragInProgress clears it once the capture is gone, so a
// drag cut short stops blocking the keyboard.
BOOL CDumpView::DragInProgress() {
    if (m_extending && ::GetCapture() != m_hWnd)
        m_extending = FALSE;
    return m_extending;
}

// Offsets are worked out here without bounds and left to MoveCaret to confine: Up from offset 5
// asks for -11 and lands on 0, and Ctrl+End asks for one past the last byte.
void CDumpView::OnKeyDown(UINT nChar, UINT, UINT) {
    // A drag owns the caret until the button comes up.
    if (DragInProgress())
        return;
    const bool bControl = ::GetKeyState(VK_CONTROL) < 0;
    const bool bShift = ::GetKeyState(VK_SHIFT) < 0;
    const long lPage = long(m_lines) * kDumpLineBytes;
    long lOffset = m_caretOffset;
    int nibble = m_nibble;
    switch (nChar) {
        case VK_PRIOR:
            lOffset -= lPage;
            break;
        case VK_NEXT:
            lOffset += lPage;
            break;
        case VK_END:
            lOffset = bControl ? m_file.m_lLength : (m_caretOffset | kDumpLineMask);
            nibble = 1;
            break;
        case VK_HOME:
            lOffset = bControl ? 0 : (m_caretOffset & ~kDumpLineMask);
            nibble = 0;
            break;
        case VK_LEFT:
            if (m_hexPane) {
                // A byte has two stops in this pane: the low digit steps to the high one, the high
                // digit to the previous byte's low one.
                lOffset -= m_nibble == 0 ? 1 : 0;
                nibble = 1 - m_nibble;
            } else {
                --lOffset;
            }
            break;
        case VK_RIGHT:
            if (m_hexPane) {
                lOffset += m_nibble == 1 ? 1 : 0;
                nibble = 1 - m_nibble;
            } else {
                ++lOffset;
            }
            break;
        case VK_UP:
            lOffset -= kDumpLineBytes;
            break;
        case VK_DOWN:
            lOffset += kDumpLineBytes;
            break;
        default:
            return;
    }
    m_extending = bShift;
    MoveCaret(lOffset, nibble, m_hexPane);
    m_extending = FALSE;
}

namespace {

// The value of a hexadecimal digit, or -1.
int HexValue(UINT nChar) {
    if (nChar >= '0' && nChar <= '9')
        return int(nChar - '0');
    if (nChar >= 'A' && nChar <= 'F')
        return int(nChar - 'A' + 10);
    if (nChar >= 'a' && nChar <= 'f')
        return int(nChar - 'a' + 10);
    return -1;
}

}  // namespace

void CDumpView::OnChar(UINT nChar, UINT, UINT) {
    if (DragInProgress())
        return;
    const BYTE old = m_file.GetByte(m_caretOffset);
    if (nChar == '\t') {
        MoveCaret(m_caretOffset, m_nibble, !m_hexPane);
        return;
    }

    BYTE byte;
    if (m_hexPane) {
        int nValue = HexValue(nChar);
        if (nValue < 0) {
            ::MessageBeep(MB_ICONEXCLAMATION);
            return;
        }
        // The digit replaces one half of the old byte: 7 typed over 0x3A gives 0x7A on the high
        // digit and 0x37 on the low one.
        byte = m_nibble == 0 ? BYTE(nValue * 16 + old % 16) : BYTE((old & 0xF0) + nValue);
    } else {
        if (nChar < 0x20 || nChar >= 0x80)
            return;
        byte = BYTE(nChar);
    }

    // A caret that typing did not leave where it is now was moved: a new run begins.
    if (m_caretOffset != m_lTypedCaret || m_nibble != m_nTypedNibble ||
        m_hexPane != m_bTypedHexPane)
        m_file.m_history.EndRun();

    // Typing the value already there skips the read-only check and the history, yet the caret
    // still steps on.
    if (byte != old) {
        if (m_readOnly) {
            ShowMessage(MB_ICONINFORMATION, "This is a read-only file");
            return;
        }
        m_file.m_history.RecordTyped(m_caretOffset, old, byte, m_hexPane, ::GetMessageTime());
        m_file.SetByte(m_caretOffset, byte);
        POINT hexCell, charCell;
        if (OffsetToCells(m_caretOffset, hexCell, charCell)) {
            CRect rcPair(hexCell, CSize(2 * g_cxChar, g_cyChar));
            CRect rcChar(charCell, CSize(g_cxChar, g_cyChar));
            InvalidateRect(&rcPair, FALSE);
            InvalidateRect(&rcChar, FALSE);
            UpdateWindow();
        }
        NotifyBytesChanged(m_caretOffset, m_caretOffset + 1);
    }

    if (m_hexPane && m_nibble == 0)
        MoveCaret(m_caretOffset, 1, TRUE);
    else if (m_hexPane)
        MoveCaret(m_caretOffset + 1, 0, TRUE);
    else
        MoveCaret(m_caretOffset + 1, m_nibble, FALSE);
    // Read back from the members, since MoveCaret may stop short: after the last byte's low digit
    // the caret stays put, and the next digit typed there still continues the run.
    m_lTypedCaret = m_caretOffset;
    m_nTypedNibble = m_nibble;
    m_bTypedHexPane = m_hexPane;
}

void CDumpView::OnLButtonDown(UINT nFlags, CPoint point) {
    m_extending = (nFlags & MK_SHIFT) ? TRUE : FALSE;
    long lOffset;
    int nibble;
    if (m_extending) {
        // With NULL for the pane the point is read in the caret's own pane, so Shift+click over
        // the characters can extend a hexadecimal selection.
        PointToOffset(point, &lOffset, &nibble, NULL);
        MoveCaret(lOffset, nibble, m_hexPane);
    } else {
        BOOL bHexPane;
        PointToOffset(point, &lOffset, &nibble, &bHexPane);
        MoveCaret(lOffset, nibble, bHexPane);
    }
    SetCapture();
    // Set only after the move, so that a plain press first brings the anchor to the pressed byte
    // and the drag extends from there.
    m_extending = TRUE;
}

void CDumpView::OnMouseMove(UINT, CPoint point) {
    if (!DragInProgress())
        return;
    long lOffset;
    int nibble;
    PointToOffset(point, &lOffset, &nibble, NULL);
    MoveCaret(lOffset, nibble, m_hexPane);

    // Outside the view's height with the button held, the caret keeps moving by itself: a
    // line a step at first, then a window a step. Each step repaints before the next one, so
    // the speed is that of the painting.
    CRect rcClient;
    GetClientRect(&rcClient);
    int nSteps = 0;
    for (;;) {
        const bool bAbove = point.y < rcClient.top;
        const bool bBelow = point.y >= rcClient.bottom;
        // Button and pointer are polled, because this handler does not return to the message loop
        // between steps.
        if ((!bAbove && !bBelow) || !(::GetAsyncKeyState(VK_LBUTTON) & 0x8000) || !DragInProgress())
            break;
        // With 10 lines the first 20 steps move 16 bytes each, the later ones 160.
        long lStep = nSteps < 2 * m_lines ? kDumpLineBytes : long(m_lines) * kDumpLineBytes;
        ++nSteps;
        MoveCaret(m_caretOffset + (bAbove ? -lStep : lStep), m_nibble, m_hexPane);
        ::GetCursorPos(&point);
        ScreenToClient(&point);
    }
}

void CDumpView::OnLButtonUp(UINT, CPoint point) {
    long lOffset;
    int nibble;
    PointToOffset(point, &lOffset, &nibble, NULL);
    // This move comes while m_extending is still set, so the selection reaches the release point
    // instead of collapsing.
    MoveCaret(lOffset, nibble, m_hexPane);
    ::ReleaseCapture();
    m_extending = FALSE;
}
