// The caret and the selection: moving the caret with the least repainting, selecting the whole
// file, and mapping client points to bytes.

#include "view/dump_view.h"

// program
#include "shell/state/display_state.h"
#include "view/dump_line.h"

// std
#include <algorithm>

BOOL CDumpView::MoveCaret(long lOffset, int nibble, BOOL hexPane) {
    hexPane = hexPane ? TRUE : FALSE;
    nibble = std::clamp(nibble, 0, 1);
    if (lOffset < 0) {
        lOffset = 0;
        nibble = 0;
    }
    if (lOffset >= m_file.m_lLength) {
        lOffset = m_file.m_lLength - 1;
        nibble = 1;
    }

    const bool bSelection = m_anchorOffset != m_caretOffset;
    if (lOffset == m_caretOffset && nibble == m_nibble && hexPane == m_hexPane &&
        bSelection == bool(m_extending))
        return TRUE;

    const long lOldCaret = m_caretOffset;
    BOOL bScrolled = FALSE;
    if (m_hWnd) {
        DrawCaretCell(FALSE, NULL);
        long lTop = std::max(std::min(m_topOffset, lOffset),
                             lOffset - long(m_lines) * kDumpLineBytes + kDumpLineBytes);
        bScrolled = ScrollToOffset(lTop, FALSE);
        // Sideways, the caret's pair or character comes into view; the other pane's cell is
        // drawn below, wherever it went.
        const DumpLayout layout = Layout();
        const int nByte = int(lOffset & kDumpLineMask);
        const int nFrom = hexPane ? layout.PairColumn(nByte) : layout.CharColumn(nByte);
        ScrollColumnsIntoView(nFrom, nFrom + (hexPane ? 2 : 1));
    }

    // The bytes whose selection colouring may change: the span the caret crossed while
    // extending, or the whole old selection with the new caret when it goes.
    bool bBand = false;
    long lBandFirst = 0, lBandLast = 0;
    if (m_extending) {
        bBand = true;
        lBandFirst = std::min(lOldCaret, lOffset);
        lBandLast = std::max(lOldCaret, lOffset);
    } else if (bSelection) {
        bBand = true;
        lBandFirst = std::min({lOldCaret, lOffset, m_anchorOffset});
        lBandLast = std::max({lOldCaret, lOffset, m_anchorOffset});
    }

    m_caretOffset = lOffset;
    m_nibble = nibble;
    m_hexPane = hexPane;
    if (!m_extending)
        m_anchorOffset = lOffset;

    if (m_hWnd) {
        if (bBand) {
            // Rows relative to the top line, limited to the visible ones; shifts floor.
            long lFirstRow = std::max((lBandFirst >> 4) - (m_topOffset >> 4), 0L);
            long lLastRow = std::min((lBandLast >> 4) - (m_topOffset >> 4), long(m_lines) - 1);
            if (lFirstRow <= lLastRow) {
                CRect rcBand(0, int(lFirstRow) * g_cyChar, (m_columns + 1) * g_cxChar,
                             int(lLastRow + 1) * g_cyChar);
                InvalidateRect(&rcBand, FALSE);
            }
        }
        // After a scroll the repaint draws the companion cell along with the new lines.
        if (!bScrolled)
            DrawCaretCell(TRUE, NULL);
        UpdateWindow();
    }
    NotifyCaretMoved();
    MirrorCaret();
    return TRUE;
}

void CDumpView::ScrollCaretIntoView() {
    if (!m_hWnd || m_lines <= 0)
        return;
    const long lTop = std::max(std::min(m_topOffset, m_caretOffset),
                               m_caretOffset - long(m_lines) * kDumpLineBytes + kDumpLineBytes);
    DrawCaretCell(FALSE, NULL);
    // A scroll repaints the caret's cell with the lines; otherwise it is drawn again here.
    if (!ScrollToOffset(lTop, FALSE))
        DrawCaretCell(TRUE, NULL);
    UpdateWindow();
}

BOOL CDumpView::GetSelection(long* plFirst, long* plLast) const {
    if (m_anchorOffset == m_caretOffset)
        return FALSE;
    if (plFirst)
        *plFirst = std::min(m_anchorOffset, m_caretOffset);
    if (plLast)
        *plLast = std::max(m_anchorOffset, m_caretOffset);
    return TRUE;
}

void CDumpView::SelectAll() {
    if (m_hWnd)
        DrawCaretCell(FALSE, NULL);
    m_anchorOffset = 0;
    m_caretOffset = m_file.m_lLength - 1;
    if (m_hWnd) {
        Invalidate(FALSE);
        UpdateWindow();
    }
    NotifyCaretMoved();
}

void CDumpView::PointToOffset(POINT point, long* plOffset, int* pNibble, BOOL* pHexPane) const {
    // Division truncates towards zero; the limits make points above or left of the view the
    // first row or column either way.
    int nRow = std::max(std::min(point.y / g_cyChar, m_lines - 1), 0);
    int nColumn = std::max(std::min(point.x / g_cxChar, m_columns - 1), 0) + m_leftColumn;
    const DumpLayout layout = Layout();
    const BOOL bPointInHex = nColumn < layout.CharPane();

    DumpColumnHit hit = layout.ColumnToByte(nColumn);
    if (!pHexPane && bPointInHex != m_hexPane) {
        // Outside the caret's pane: the edge of that pane on the same row.
        hit = m_hexPane ? DumpColumnHit{kDumpLineBytes - 1, 1} : DumpColumnHit{0, 0};
    }
    *plOffset = m_topOffset + long(nRow) * kDumpLineBytes + hit.nByte;
    if (pNibble)
        *pNibble = hit.nDigit;
    if (pHexPane)
        *pHexPane = bPointInHex;
}
