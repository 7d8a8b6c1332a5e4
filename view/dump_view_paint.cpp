// Painting the dump lines with the selection and the pending changes, the caret's companion
// cell, and the focus that decides whether the caret shows.

#include "view/dump_view.h"

// program
#include "shell/state/display_state.h"
#include "store/message.h"
#include "view/dump_line.h"

// std
#include <algorithm>
#include <optional>
#include <vector>

BOOL g_bCaretShown = FALSE;

namespace {

// The columns of a line that can be seen, and where its column 0 lies.
struct Visible {
    int x0;
    int nFrom;
    int nTo;
};

// Draws columns [nFrom, nTo) of the line in one pair of colours, each cell filled; only the
// part in sight, so that a text scrolled sideways is still one the window shows whole.
void DrawRun(CDC& dc, const Visible& vis, int y, const char* szLine, int nFrom, int nTo,
             COLORREF rgbText, COLORREF rgbBack) {
    nFrom = std::max(nFrom, vis.nFrom);
    nTo = std::min(nTo, vis.nTo);
    if (nFrom >= nTo)
        return;
    const int x0 = vis.x0;
    dc.SetTextColor(rgbText);
    dc.SetBkColor(rgbBack);
    CRect rc(x0 + nFrom * g_cxChar, y, x0 + nTo * g_cxChar, y + g_cyChar);
    dc.ExtTextOut(rc.left, y, ETO_OPAQUE, &rc, szLine + nFrom, UINT(nTo - nFrom), NULL);
}

}  // namespace

void CDumpView::DrawLine(CDC& dc, const DumpLayout& layout, int y, const char* szLine, long lLine,
                         long lSelStart, long lSelEnd, WORD wDiffer, WORD wMatched) {
    long s0 = std::clamp(lSelStart - lLine, 0L, long(kDumpLineBytes));
    long s1 = std::clamp(lSelEnd - lLine, 0L, long(kDumpLineBytes));
    const Visible vis{ColumnX(0), m_leftColumn, m_leftColumn + m_columns + 1};
    if (s0 >= s1)
        s0 = s1 = 0;
    if (s0 == s1 && wDiffer == 0 && wMatched == 0) {
        DrawRun(dc, vis, y, szLine, 0, layout.Columns(), g_rgbWindowText, g_rgbWindow);
        return;
    }
    // Each byte's digits and character take its kind; so do the blanks between two bytes of
    // one kind, so that a selection or a run of differing bytes reads as one band. A listed
    // match shows under the selection and over a difference.
    enum Kind : char { kPlain, kSelected, kDiffering, kMatched };
    Kind kinds[kDumpLineMaxColumns] = {};
    auto kindOf = [&](int n) {
        if (n >= s0 && n < s1)
            return kSelected;
        if ((wMatched >> n) & 1)
            return kMatched;
        return (wDiffer >> n) & 1 ? kDiffering : kPlain;
    };
    for (int n = 0; n < kDumpLineBytes; ++n) {
        const Kind kind = kindOf(n);
        if (kind == kPlain)
            continue;
        const int nPair = layout.PairColumn(n);
        const int nTo =
            n + 1 < kDumpLineBytes && kindOf(n + 1) == kind ? layout.PairColumn(n + 1) : nPair + 2;
        std::fill(kinds + nPair, kinds + nTo, kind);
        kinds[layout.CharColumn(n)] = kind;
    }
    const int nColumns = layout.Columns();
    for (int nFrom = 0; nFrom < nColumns;) {
        int nTo = nFrom + 1;
        while (nTo < nColumns && kinds[nTo] == kinds[nFrom]) ++nTo;
        switch (kinds[nFrom]) {
            case kPlain:
                DrawRun(dc, vis, y, szLine, nFrom, nTo, g_rgbWindowText, g_rgbWindow);
                break;
            case kSelected:
                DrawRun(dc, vis, y, szLine, nFrom, nTo, g_rgbHighlightText, g_rgbHighlight);
                break;
            case kDiffering:
                DrawRun(dc, vis, y, szLine, nFrom, nTo, g_rgbWindowText, kRgbDifferent);
                break;
            case kMatched:
                DrawRun(dc, vis, y, szLine, nFrom, nTo, g_rgbWindowText, kRgbMatch);
                break;
        }
        nFrom = nTo;
    }
}

void CDumpView::OnPaint() {
    // A read error is reported once the paint has ended, so that no paint DC is held across
    // the message box's modal loop.
    std::optional<CFileException> readError;
    {
        CPaintDC dc(this);
        CFont* pOldFont = dc.SelectObject(&g_fontDisplay);
        const RECT& rcUpdate = dc.m_ps.rcPaint;

        int nFirst = 0, nLast = 0;
        if (rcUpdate.bottom > rcUpdate.top && m_lines > 0) {
            nFirst = std::max(rcUpdate.top, 0) / g_cyChar;
            nLast = std::min((rcUpdate.bottom - 1) / g_cyChar + 1, m_lines);
        }
        long lStart = m_topOffset + long(nFirst) * kDumpLineBytes;
        long lEnd = std::min(m_topOffset + long(nLast) * kDumpLineBytes, m_file.m_lLength);

        long lSelStart = 0, lSelEnd = 0;
        if (m_anchorOffset != m_caretOffset) {
            lSelStart = std::max(std::min(m_caretOffset, m_anchorOffset), lStart);
            lSelEnd = std::min(std::max(m_caretOffset, m_anchorOffset) + 1, lEnd);
        }

        // The listed matches that meet the lines painted, a bit per byte of each line.
        std::vector<WORD> matched;
        if (m_pMatches && m_pMatches->GetCount() > 0 && lEnd > lStart) {
            const long n = m_pMatches->GetLength();
            m_pMatches->ForEachFrom(m_pMatches->LowerBound(lStart - n + 1), [&](long lOffset) {
                if (lOffset >= lEnd)
                    return false;
                if (matched.empty())
                    matched.resize(size_t((lEnd - lStart + kDumpLineMask) / kDumpLineBytes));
                for (long o = std::max(lOffset, lStart); o < std::min(lOffset + n, lEnd); ++o)
                    matched[size_t((o - lStart) / kDumpLineBytes)] |=
                        WORD(1u << ((o - lStart) % kDumpLineBytes));
                return true;
            });
        }

        // The radix is read once per paint, as the line layout asks.
        const DumpLayout layout = Layout();
        int y = nFirst * g_cyChar;
        for (long lLine = lStart; lLine < lEnd; lLine += kDumpLineBytes, y += g_cyChar) {
            char szLine[kDumpLineMaxColumns + 1];
            WORD wDiffer = 0;
            try {
                BuildDumpLine(szLine, layout, m_file, lLine, lEnd);
                if (m_pComparePeer)
                    for (long o = lLine; o < std::min(lLine + 16, lEnd); ++o)
                        wDiffer |= WORD(DiffersFromPeer(o) ? 1u << (o - lLine) : 0u);
            } catch (const CFileException& e) {
                readError = e;
                break;
            }
            DrawLine(
                dc, layout, y, szLine, lLine, lSelStart, lSelEnd, wDiffer,
                matched.empty() ? WORD(0) : matched[size_t((lLine - lStart) / kDumpLineBytes)]);
        }

        if (!readError) {
            // Below the file's last line nothing of the dump is drawn; whatever lies beneath
            // the view would show through, so the window colour is laid there.
            if (nLast > nFirst && y < nLast * g_cyChar) {
                CBrush brush(g_rgbWindow);
                CRect rc(ColumnX(0), y, ColumnX(layout.Columns()), nLast * g_cyChar);
                dc.FillRect(&rc, &brush);
            }

            BOOL bColoured = FALSE;
            m_file.ForEachChange(lStart, lEnd, [&](long lOffset, BYTE byte) {
                POINT hexCell, charCell;
                if (!OffsetToCells(lOffset, hexCell, charCell))
                    return;
                if (!bColoured) {
                    dc.SetTextColor(g_rgbChanged);
                    dc.SetBkMode(TRANSPARENT);
                    bColoured = TRUE;
                }
                char szPair[2] = {DumpHexDigit(byte >> 4), DumpHexDigit(byte)};
                char ch = DumpChar(byte);
                dc.TextOut(hexCell.x, hexCell.y, szPair, 2);
                dc.TextOut(charCell.x, charCell.y, &ch, 1);
            });
            if (bColoured)
                dc.SetBkMode(OPAQUE);

            DrawCaretCell(TRUE, &dc);
        }
        if (pOldFont)
            dc.SelectObject(pOldFont);
    }
    if (readError)
        ReportFileError(m_path, *readError);
}

void CDumpView::DrawCaretCell(BOOL bShow, CPaintDC* pPaintDC) {
    if (!m_hasFocus)
        return;
    POINT hexCell, charCell;
    // A caret outside the file can only be a view without an open file: nothing to mark.
    if (m_caretOffset >= m_file.m_lLength || !OffsetToCells(m_caretOffset, hexCell, charCell)) {
        if (g_bCaretShown)
            HideCaret();
        g_bCaretShown = FALSE;
        return;
    }
    // A paint that covers neither cell leaves both alone. Scrolled sideways, a paint may cover
    // the character cell and not the pair, and must still mark the one it drew afresh.
    if (pPaintDC && !CRect(pPaintDC->m_ps.rcPaint).PtInRect(hexCell) &&
        !CRect(pPaintDC->m_ps.rcPaint).PtInRect(charCell))
        return;

    {
        std::optional<CClientDC> clientDC;
        CDC* pDC = pPaintDC;
        if (!pDC)
            pDC = &clientDC.emplace(this);
        CFont* pOldFont = pDC->SelectObject(&g_fontDisplay);

        BYTE changed;
        BOOL bChanged = m_file.LookupChange(m_caretOffset, changed);
        pDC->SetTextColor(bChanged ? g_rgbChanged : bShow ? g_rgbBtnText : g_rgbWindowText);
        pDC->SetBkColor(bShow ? g_rgbBtnFace : CellBackground(m_caretOffset));

        BYTE byte = m_file.GetByte(m_caretOffset);
        if (m_hexPane) {
            char ch = DumpChar(byte);
            CRect rc(charCell, CSize(g_cxChar, g_cyChar));
            pDC->ExtTextOut(rc.left, rc.top, ETO_OPAQUE | ETO_CLIPPED, &rc, &ch, 1, NULL);
        } else {
            char szPair[2] = {DumpHexDigit(byte >> 4), DumpHexDigit(byte)};
            CRect rc(hexCell, CSize(2 * g_cxChar, g_cyChar));
            pDC->ExtTextOut(rc.left, rc.top, ETO_OPAQUE | ETO_CLIPPED, &rc, szPair, 2, NULL);
        }
        if (pOldFont)
            pDC->SelectObject(pOldFont);
    }

    if (bShow) {
        CPoint pt =
            m_hexPane ? CPoint(hexCell.x + (m_nibble ? g_cxChar : 0), hexCell.y) : CPoint(charCell);
        SetCaretPos(pt);
        if (!g_bCaretShown)
            ShowCaret();
        g_bCaretShown = TRUE;
    } else {
        if (g_bCaretShown)
            HideCaret();
        g_bCaretShown = FALSE;
    }
}

void CDumpView::OnSetFocus(CWnd* pOldWnd) {
    m_hasFocus = TRUE;
    CreateSolidCaret(g_cxChar, g_cyChar);
    DrawCaretCell(TRUE, NULL);
}

void CDumpView::OnKillFocus(CWnd* pNewWnd) {
    if (m_hasFocus)
        DrawCaretCell(FALSE, NULL);
    ::DestroyCaret();
    m_hasFocus = FALSE;
}
