/*
 * Builds one line of text in m_szText and paints it inside a frame drawn in the window's margins.
 * SetLength writes the front of the buffer and fixes where the offset field starts; SetOffset
 * writes from there to the end, with the differences text last. SetLength ends the text after the
 * length, so SetOffset has to follow it, as in CreateLine. The differences methods store their
 * text and go through SetOffset to rebuild the tail.
 */
#include "shell/status_line.h"

// platform
#include "platform/afx/register_class.h"
#include "platform/kernel/strings.h"
#include "platform/kernel/wsprintf.h"

CFont g_fontStatus;

BEGIN_MESSAGE_MAP(CStatusLine, CWnd)
ON_WM_NCCALCSIZE()
ON_WM_NCPAINT()
ON_WM_PAINT()
END_MESSAGE_MAP()

CStatusLine::CStatusLine() : m_szText{}, m_nOffsetField(kOffsetField) {}

BOOL CStatusLine::CreateLine(CWnd* pParent, long lLength, long lOffset) {
    LPCSTR szClass =
        AfxRegisterWndClass(0, LoadCursor(HINSTANCE(), IDC_ARROW), HBRUSH(WORD(COLOR_BTNFACE + 1)));
    if (!szClass ||
        !Create(szClass, "", WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), pParent, 0))
        return FALSE;

    CClientDC dc(this);
    if (g_fontStatus.GetSafeHandle() == HFONT()) {
        // Ten points; Win16 did this in 16-bit arithmetic, truncating towards zero.
        short nHeight = short(short(dc.GetDeviceCaps(LOGPIXELSY) * 10) / -72);
        // A negative height asks for the character height without internal leading: at 96 dpi 960
        // / -72 gives -13, at 120 dpi 1200 / -72 gives -16.
        g_fontStatus.CreateFont(nHeight, 0, 0, 0, 0, FALSE, FALSE, FALSE, ANSI_CHARSET, 0, 0, 0,
                                FF_SWISS | DEFAULT_PITCH, nullptr);
    }
    CFont* pOldFont = dc.SelectObject(&g_fontStatus);
    CSize size = dc.GetTextExtent("M", 1);
    if (pOldFont)
        dc.SelectObject(pOldFont);
    // The 7 is what OnNcCalcSize takes from the height, which leaves a client area as tall as the
    // letter.
    SetWindowPos(nullptr, 0, 0, 0, size.cy + 7, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);

    SetLength(lLength);
    SetOffset(lOffset);
    return TRUE;
}

void CStatusLine::SetLength(long lLength) {
    int nLength = wsprintf_n(m_szText, sizeof m_szText, "File length: %-8ld", lLength);
    wsprintf_n(m_szText + nLength, sizeof m_szText - size_t(nLength), "  ");
    // Up to eight digits end at 21 and nine at 22, so the field starts at 23; ten digits end at 23
    // and move it to 24.
    m_nOffsetField = nLength < kOffsetField ? kOffsetField : nLength + 1;
    Repaint();
}

void CStatusLine::SetOffset(long lOffset) {
    m_lOffset = lOffset;
    int n = m_nOffsetField + wsprintf_n(m_szText + m_nOffsetField,
                                        sizeof m_szText - size_t(m_nOffsetField),
                                        "Offset dec: %-8ld  hex: %-8lX", lOffset, lOffset);
    if (m_szDifferences[0] != '\0')
        wsprintf_n(m_szText + n, sizeof m_szText - size_t(n), "  %s", m_szDifferences);
    Repaint();
}

void CStatusLine::SetReadOnly(BOOL bReadOnly) {
    m_bReadOnly = bReadOnly ? TRUE : FALSE;
    Repaint();
}

void CStatusLine::SetDifferences(long lBytes, long lRuns, int nPercent) {
    if (nPercent < 100)
        wsprintf_n(m_szDifferences, sizeof m_szDifferences,
                   "Differ: %ld bytes, %ld runs so far (%d%%)", lBytes, lRuns, nPercent);
    else
        wsprintf_n(m_szDifferences, sizeof m_szDifferences, "Differ: %ld bytes, %ld runs", lBytes,
                   lRuns);
    SetOffset(m_lOffset);
}

void CStatusLine::SetDifferencesFailed() {
    wsprintf_n(m_szDifferences, sizeof m_szDifferences, "Differ: not known (read error)");
    SetOffset(m_lOffset);
}

void CStatusLine::ClearDifferences() {
    if (m_szDifferences[0] == '\0')
        return;
    // SetOffset ends the text after the hexadecimal field, which cuts the old differences off.
    m_szDifferences[0] = '\0';
    SetOffset(m_lOffset);
}

void CStatusLine::Repaint() {
    // No erase is needed because OnPaint fills the whole client area itself.
    InvalidateRect(nullptr, FALSE);
    UpdateWindow();
}

void CStatusLine::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp) {
    // The frame is drawn in the margins; the border style takes no room of its own.
    RECT& rc = lpncsp->rgrc[0];
    InflateRect(&rc, -16, -3);
    rc.top += 1;
}

void CStatusLine::OnNcPaint() {
    CWindowDC dc(this);
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    const int w = rcWindow.Width();
    const int h = rcWindow.Height();

    // The colours are asked for at every paint, so the frame follows the system colours.
    CBrush brush(GetSysColor(COLOR_BTNFACE));
    CBrush* pOldBrush = dc.SelectObject(&brush);
    dc.PatBlt(0, 1, w, 3, PATCOPY);
    dc.PatBlt(0, h - 3, w, 3, PATCOPY);
    dc.PatBlt(0, 3, 16, h - 3, PATCOPY);
    dc.PatBlt(w - 16, 3, 16, h - 3, PATCOPY);
    if (pOldBrush)
        dc.SelectObject(pOldBrush);

    CPen penFrame(PS_SOLID, 1, GetSysColor(COLOR_WINDOWFRAME));
    CPen penShadow(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    CPen* pOldPen = dc.SelectObject(&penFrame);
    dc.MoveTo(0, 0);
    dc.LineTo(w, 0);

    dc.SelectObject(&penShadow);
    // LineTo leaves out its end point: the shadow stops at row 4 on the left and at column w - 11
    // on top. The white lines come last and take over the corner at (10, h - 3).
    dc.MoveTo(10, h - 3);
    dc.LineTo(10, 3);
    dc.LineTo(w - 10, 3);

    dc.SelectStockObject(WHITE_PEN);
    dc.MoveTo(10, h - 3);
    dc.LineTo(w - 10, h - 3);
    dc.LineTo(w - 10, 3);
    // The pens are destroyed before dc, so neither may still be selected by then.
    if (pOldPen)
        dc.SelectObject(pOldPen);
}

void CStatusLine::OnPaint() {
    CPaintDC dc(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    dc.SetBkColor(GetSysColor(COLOR_BTNFACE));
    CFont* pOldFont = dc.SelectObject(&g_fontStatus);
    // One call both erases and writes: ETO_OPAQUE fills rcClient with the background colour.
    dc.ExtTextOut(0, 0, ETO_OPAQUE, &rcClient, m_szText, UINT(lstrlen(m_szText)), nullptr);
    if (m_bReadOnly) {
        // Only where it leaves the offsets whole, a blank's width after them.
        const int nMark = lstrlen(kReadOnlyMark);
        const CSize mark = dc.GetTextExtent(kReadOnlyMark, nMark);
        const CSize text = dc.GetTextExtent(m_szText, lstrlen(m_szText));
        const CSize blank = dc.GetTextExtent(" ", 1);
        const int x = rcClient.right - mark.cx;
        // With a client 368 wide, a mark of 80 and a blank of 4, the mark starts at 288 and is
        // drawn while the text is at most 284 wide.
        if (x >= text.cx + blank.cx)
            dc.TextOut(x, 0, kReadOnlyMark, nMark);
    }
    if (pOldFont)
        dc.SelectObject(pOldFont);
}
