#include "view/dump_view.h"

// program
#include "shell/state/display_state.h"
#include "shell/state/settings.h"
#include "view/dump_line.h"

// std
#include <algorithm>
#include <cstdlib>

BEGIN_MESSAGE_MAP(CDumpView, CWnd)
ON_WM_SIZE()
ON_WM_VSCROLL()
ON_WM_HSCROLL()
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

CDumpView::CDumpView()
    : m_topOffset(0),
      m_maxTopOffset(0),
      m_caretOffset(0),
      m_anchorOffset(0),
      m_nibble(0),
      m_columns(0),
      m_lines(0),
      m_hexPane(TRUE),
      m_hasFocus(FALSE),
      m_extending(FALSE),
      m_readOnly(FALSE),
      m_path{},
      m_leftColumn(0),
      m_maxLeftColumn(0) {
    // The first view of the run reads the font settings, before it has a window.
    if (g_fontDisplay.GetSafeHandle() == HFONT())
        CreateViewFont(NULL);
}

CDumpView::~CDumpView() {
    // The window goes while this is still a view, so that losing the focus reaches the focus
    // handler and the program-wide caret state stays true.
    if (m_hWnd)
        DestroyWindow();
}

void CDumpView::SetCaretMovedProc(CARETMOVEDPROC pfnProc, void* pContext) {
    m_pfnCaretMoved = pfnProc;
    m_pCaretMovedContext = pContext;
}

void CDumpView::NotifyCaretMoved() {
    if (m_pfnCaretMoved)
        m_pfnCaretMoved(m_pCaretMovedContext, m_caretOffset);
}

void CDumpView::CreateViewFont(const LOGFONT* pRequest) {
    LOGFONT lf = pRequest ? *pRequest : ReadFontRequest();
    g_fontDisplay.DeleteObject();
    g_fontDisplay.CreateFontIndirect(&lf);

    CClientDC dc(m_hWnd ? this : NULL);
    CFont* pOldFont = g_fontDisplay.GetSafeHandle() ? dc.SelectObject(&g_fontDisplay) : NULL;
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    if (pOldFont)
        dc.SelectObject(pOldFont);
    // Every position divides by the cell; a font that could not be measured must not make
    // that a division by zero.
    g_cxChar = std::max(tm.tmAveCharWidth, 1);
    g_cyChar = std::max(tm.tmHeight, 1);

    if (m_hasFocus) {
        // The new caret takes over the old one's state, so that g_bCaretShown stays true.
        CreateSolidCaret(g_cxChar, g_cyChar);
        if (g_bCaretShown)
            ShowCaret();
    }
}

DumpLayout CDumpView::Layout() const {
    return DumpLayout::For(m_file.m_lLength, g_bDecimal);
}

BOOL CDumpView::OffsetToCells(long lOffset, POINT& hexCell, POINT& charCell) const {
    // Shifts floor, so that an offset before the file never lands on the top line.
    long lRow = (lOffset >> 4) - (m_topOffset >> 4);
    if (lRow < 0 || lRow >= m_lines)
        return FALSE;
    int nByte = int(lOffset & kDumpLineMask);
    int y = int(lRow) * g_cyChar;
    const DumpLayout layout = Layout();
    hexCell = POINT{ColumnX(layout.PairColumn(nByte)), y};
    charCell = POINT{ColumnX(layout.CharColumn(nByte)), y};
    return TRUE;
}

int CDumpView::ColumnX(int nColumn) const {
    return (nColumn - m_leftColumn) * g_cxChar;
}

int CDumpView::ThumbPosition() const {
    // The product passes 63 bits only for absurd lengths, but the thumb must be exact for
    // every file: 128-bit arithmetic costs nothing here.
    return int(__int128(m_topOffset) * kThumbRange / m_maxTopOffset);
}

BOOL CDumpView::ScrollToOffset(long lTop, BOOL bUpdate) {
    long t = lTop & ~kDumpLineMask;
    if (t > m_maxTopOffset)
        t = m_maxTopOffset;
    if (t < 0)
        t = 0;
    if (t == m_topOffset)
        return FALSE;

    long lLinesMoved = (t > m_topOffset ? t - m_topOffset : m_topOffset - t) / kDumpLineBytes;
    if (lLinesMoved < m_lines) {
        int dy = int((m_topOffset - t) / kDumpLineBytes) * g_cyChar;
        // The whole-cell area, as rectangle and clip both, moves within itself: nothing
        // spills into the part line below it, and what is left uncovered is exactly the new
        // lines. The part that stays visible is where the caret may be.
        CRect rcCells(0, 0, m_columns * g_cxChar, m_lines * g_cyChar);
        CRect rcStays = rcCells;
        if (dy < 0)
            rcStays.top = -dy;
        else
            rcStays.bottom -= dy;
        ScrollWindow(0, dy, &rcCells, &rcCells);
        if (m_hasFocus) {
            CPoint pt = GetCaretPos();
            if (rcStays.PtInRect(pt))
                SetCaretPos(CPoint(pt.x, pt.y + dy));
        }
    } else {
        Invalidate(FALSE);
    }

    m_topOffset = t;
    if (bUpdate)
        UpdateWindow();
    if (m_maxTopOffset != 0)
        SetScrollPos(SB_VERT, ThumbPosition(), TRUE);
    MirrorScroll(bUpdate);
    return TRUE;
}

BOOL CDumpView::ScrollToColumn(int nLeft, BOOL bUpdate) {
    nLeft = std::clamp(nLeft, 0, m_maxLeftColumn);
    if (nLeft == m_leftColumn)
        return FALSE;
    int nMoved = std::abs(nLeft - m_leftColumn);
    if (nMoved < m_columns) {
        // As the vertical scroll does: the whole-cell area moves within itself, and the caret
        // moves with it where it stays in sight.
        int dx = (m_leftColumn - nLeft) * g_cxChar;
        CRect rcCells(0, 0, m_columns * g_cxChar, m_lines * g_cyChar);
        CRect rcStays = rcCells;
        if (dx < 0)
            rcStays.left = -dx;
        else
            rcStays.right -= dx;
        ScrollWindow(dx, 0, &rcCells, &rcCells);
        if (m_hasFocus) {
            CPoint pt = GetCaretPos();
            if (rcStays.PtInRect(pt))
                SetCaretPos(CPoint(pt.x + dx, pt.y));
        }
    } else {
        Invalidate(FALSE);
    }
    m_leftColumn = nLeft;
    // The columns right of the line now show more or less of the background.
    CRect rcClient;
    GetClientRect(&rcClient);
    CRect rcRight(std::max(ColumnX(Layout().Columns()), 0), 0, rcClient.right, rcClient.bottom);
    if (!rcRight.IsRectEmpty())
        InvalidateRect(&rcRight, TRUE);
    if (bUpdate)
        UpdateWindow();
    SetScrollPos(SB_HORZ, m_leftColumn, TRUE);
    return TRUE;
}

BOOL CDumpView::ScrollColumnsIntoView(int nFrom, int nTo) {
    int nLeft = m_leftColumn;
    if (nTo > nLeft + m_columns)
        nLeft = nTo - m_columns;
    if (nFrom < nLeft)
        nLeft = nFrom;
    return ScrollToColumn(nLeft, FALSE);
}

void CDumpView::OnSize(UINT nType, int cx, int cy) {
    if (nType != SIZE_RESTORED && nType != SIZE_MAXIMIZED)
        return;
    int nOldLines = m_lines;
    m_columns = cx / g_cxChar;
    m_lines = cy / g_cyChar;
    m_maxTopOffset = std::max(
        ((m_file.m_lLength + kDumpLineMask) & ~kDumpLineMask) - long(m_lines) * kDumpLineBytes, 0L);
    if (m_maxTopOffset < m_topOffset) {
        m_topOffset = m_maxTopOffset;
        Invalidate(FALSE);
    }

    // Taking the bar away or bringing it back resizes the client area, which arrives here as
    // a nested WM_SIZE before these calls return.
    if (m_maxTopOffset == 0) {
        SetScrollRange(SB_VERT, 0, 0, TRUE);
    } else {
        SetScrollRange(SB_VERT, 0, kThumbRange, TRUE);
        SetScrollPos(SB_VERT, ThumbPosition(), TRUE);
    }

    // A client area narrower than the line scrolls sideways, a column a step; the bar comes
    // and goes the same way.
    m_maxLeftColumn = std::max(Layout().Columns() - m_columns, 0);
    if (m_maxLeftColumn < m_leftColumn) {
        m_leftColumn = m_maxLeftColumn;
        Invalidate(FALSE);
    }
    if (m_maxLeftColumn == 0) {
        SetScrollRange(SB_HORZ, 0, 0, TRUE);
    } else {
        SetScrollRange(SB_HORZ, 0, m_maxLeftColumn, TRUE);
        SetScrollPos(SB_HORZ, m_leftColumn, TRUE);
    }

    CRect rcClient;
    GetClientRect(&rcClient);
    rcClient.top = std::min(m_lines, nOldLines) * g_cyChar;
    InvalidateRect(&rcClient, FALSE);
    // No line is painted in the part line below the whole lines, only the background: a
    // smaller window would otherwise keep there what it showed as a whole line before.
    CRect rcPart(0, m_lines * g_cyChar, rcClient.right, rcClient.bottom);
    if (!rcPart.IsRectEmpty())
        InvalidateRect(&rcPart, TRUE);
}

void CDumpView::OnVScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar) {
    long t = m_topOffset;
    switch (nSBCode) {
        case SB_LINEUP:
            t -= kDumpLineBytes;
            break;
        case SB_LINEDOWN:
            t += kDumpLineBytes;
            break;
        case SB_PAGEUP:
            t -= long(m_lines) * kDumpLineBytes;
            break;
        case SB_PAGEDOWN:
            t += long(m_lines) * kDumpLineBytes;
            break;
        case SB_THUMBPOSITION:
            t = long(__int128(m_maxTopOffset) * nPos / kThumbRange);
            break;
        default:
            // The view follows the thumb only when it is released.
            return;
    }
    ScrollToOffset(t, TRUE);
}

void CDumpView::OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar) {
    int nLeft = m_leftColumn;
    switch (nSBCode) {
        case SB_LINELEFT:
            --nLeft;
            break;
        case SB_LINERIGHT:
            ++nLeft;
            break;
        case SB_PAGELEFT:
            nLeft -= std::max(m_columns, 1);
            break;
        case SB_PAGERIGHT:
            nLeft += std::max(m_columns, 1);
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            // A few dozen columns at most: the view can follow the thumb as it is dragged.
            nLeft = int(nPos);
            break;
        case SB_LEFT:
            nLeft = 0;
            break;
        case SB_RIGHT:
            nLeft = m_maxLeftColumn;
            break;
        default:
            return;
    }
    ScrollToColumn(nLeft, TRUE);
}

BOOL CDumpView::OnEraseBkgnd(CDC* pDC) {
    CBrush brush(g_rgbWindow);
    CRect rcClient;
    GetClientRect(&rcClient);
    CRect rcRight(std::min(m_columns, Layout().Columns() - m_leftColumn) * g_cxChar, 0,
                  rcClient.right, rcClient.bottom);
    CRect rcBelow(0, m_lines * g_cyChar, rcClient.right, rcClient.bottom);
    pDC->FillRect(&rcRight, &brush);
    pDC->FillRect(&rcBelow, &brush);
    return TRUE;
}
