/*
 * Shows the bytes at a dump view's caret, or at the first byte of its selection, decoded as
 * several value types in both byte orders. Follow, FollowView and the posted message lead to
 * Refresh, which reads up to eight bytes, compares the new texts with m_cells and draws only the
 * cells that changed. OnPaint draws from those stored texts and reads no file. Layout sets the
 * cell size from which places are computed, so Create runs it before the window is placed or
 * refreshed. An m_lOffset of -1 means that no document is shown.
 */
#include "shell/values_window.h"

// program
#include "res/resource_ids.h"
#include "shell/dump_frame.h"
#include "shell/editor_frame.h"
#include "shell/state/display_state.h"
#include "shell/state/values_settings.h"

// platform
#include "platform/afx/register_class.h"

// std
#include <algorithm>
#include <cstdio>

CValuesWindow* g_pValuesWindow = nullptr;

namespace {

// Asks the window to read the active document again; wParam 1 lays it out first.
constexpr UINT WM_VALUESFOLLOW = WM_USER + 0x110;

// In cells: a margin, the labels, then the little-endian and big-endian values.
constexpr int kMargin = 1;
constexpr int kLabelColumns = 12;
constexpr int kValueColumns = 25;
constexpr int kColumns = kMargin + kLabelColumns + 2 * kValueColumns;
constexpr int kFirstRowLine = 2;
constexpr int kNoteLines = 3;
constexpr int kLines = kFirstRowLine + CValuesWindow::kRows + 1 + kNoteLines;

// The character cells UTF-8 text takes: one per character.
int CellsOf(const std::string& text) {
    int n = 0;
    // Continuation bytes have the form 10xxxxxx and are not counted, so a three-byte character
    // adds 1.
    for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

int ColumnsOf(int nRow) {
    // The row number is used as the ValueType. A one-byte value has no byte order and so no second
    // column.
    return ValueWidth(ValueType(nRow)) > 1 ? 2 : 1;
}

HFONT WindowFont() {
    if (g_fontDisplay.GetSafeHandle() != HFONT())
        return g_fontDisplay.GetSafeHandle();
    return HFONT(WORD(::GetStockObject(SYSTEM_FIXED_FONT)));
}

}  // namespace

BEGIN_MESSAGE_MAP(CValuesWindow, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_CLOSE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_KEYDOWN()
ON_MESSAGE(WM_VALUESFOLLOW, OnFollow)
END_MESSAGE_MAP()

CValuesWindow* CValuesWindow::Create(CWnd* pFrame) {
    if (g_pValuesWindow)
        return g_pValuesWindow;
    auto* pWindow = new CValuesWindow;
    LPCSTR szClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(HINSTANCE(), IDC_ARROW),
                                         HBRUSH(WORD(COLOR_WINDOW + 1)));
    if (!szClass || !pWindow->CreateEx(0, szClass, "Valores", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0,
                                       0, 100, 100, pFrame->GetSafeHwnd(), HMENU())) {
        delete pWindow;
        return nullptr;
    }
    g_pValuesWindow = pWindow;
    // Layout gives the final size first; the default place and the clamping below depend on it.
    pWindow->Layout();

    // The stored place, kept on the screen; else beside the frame's right edge.
    CRect rcWindow;
    pWindow->GetWindowRect(&rcWindow);
    const ValuesSettings settings = ReadValuesSettings();
    POINT pt;
    if (settings.bPlaced) {
        pt = settings.ptPlace;
    } else {
        CRect rcFrame;
        pFrame->GetWindowRect(&rcFrame);
        pt = {rcFrame.right - rcWindow.Width() - 16, rcFrame.top + 48};
    }
    const int cxScreen = ::GetSystemMetrics(SM_CXSCREEN),
              cyScreen = ::GetSystemMetrics(SM_CYSCREEN);
    // On a screen 1024 wide a window of 520 may start from 0 to 504, so a stored 900 becomes 504.
    // The inner max keeps the upper bound at 0 or more, as clamp needs, when the window is larger
    // than the screen.
    pt.x = std::clamp(int(pt.x), 0, std::max(0, cxScreen - rcWindow.Width()));
    pt.y = std::clamp(int(pt.y), 0, std::max(0, cyScreen - rcWindow.Height()));
    pWindow->SetWindowPos(nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    pWindow->Refresh(g_pActiveDoc ? &g_pActiveDoc->m_view : nullptr);
    return pWindow;
}

void CValuesWindow::PostNcDestroy() {
    if (g_pValuesWindow == this)
        g_pValuesWindow = nullptr;
    // The object is made with new in Create and owns itself; nothing may touch it after its window
    // is destroyed.
    delete this;
}

void CValuesWindow::Show(BOOL bShow) {
    if (bShow) {
        // While hidden, FollowView skipped the changes, so the values are read again before they
        // are seen. SW_SHOWNA then leaves the activation where it was.
        Refresh(g_pActiveDoc ? &g_pActiveDoc->m_view : nullptr);
        ShowWindow(SW_SHOWNA);
    } else {
        EndEdit();
        // The keyboard goes back to the document rather than to nowhere.
        const bool bActive = ::GetActiveWindow() == m_hWnd;
        // Whether the window was active has to be asked before it is hidden, since hiding it
        // passes the activation on.
        ShowWindow(SW_HIDE);
        if (bActive)
            ReturnKeyboard();
    }
}

void CValuesWindow::ReturnKeyboard() {
    if (CWnd* pOwner = GetWindow(GW_OWNER))
        pOwner->SetActiveWindow();
    if (g_pActiveDoc && g_pActiveDoc->m_view.m_hWnd)
        g_pActiveDoc->m_view.SetFocus();
}

POINT CValuesWindow::Place() const {
    CRect rc;
    GetWindowRect(&rc);
    return {rc.left, rc.top};
}

void CValuesWindow::Follow() {
    FollowView(g_pActiveDoc ? &g_pActiveDoc->m_view : nullptr);
}

void CValuesWindow::FollowView(CDumpView* pView) {
    // Hidden, it reads nothing: caret moves cost no more than without it.
    if (IsWindowVisible())
        Refresh(pView);
}

void CValuesWindow::DocumentGone(CDumpView* pView) {
    // Only the view shown here matters. Its pointer is cleared so that it is not kept past the
    // view's life, and the read of the next document is posted rather than done inside this call.
    if (pView != m_pView)
        return;
    EndEdit();
    m_pView = nullptr;
    FollowLater(FALSE);
}

void CValuesWindow::FollowLater(BOOL bLayout) {
    // Several plain requests share one message, but a layout request is posted even while a plain
    // one waits, because that one carries wParam 0 and would not lay out.
    if (m_bFollowPosted && !bLayout)
        return;
    m_bFollowPosted = TRUE;
    PostMessage(WM_VALUESFOLLOW, bLayout ? 1 : 0);
}

LRESULT CValuesWindow::OnFollow(WPARAM wParam, LPARAM) {
    // Cleared before the read, so that a request made during it posts a new message.
    m_bFollowPosted = FALSE;
    if (wParam)
        Layout();
    Follow();
    return 0;
}

void CValuesWindow::Layout() {
    m_hLayoutFont = WindowFont();
    CClientDC dc(this);
    HGDIOBJ hOld = dc.SelectObject(HGDIOBJ(WORD(WindowFont())));
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    dc.SelectObject(hOld);
    // tm starts as zeros, so the lower bound of 1 keeps a cell from having no size if the metrics
    // cannot be read.
    m_cx = std::max(1, int(tm.tmAveCharWidth));
    m_cy = std::max(1, int(tm.tmHeight));

    // The window around a client area of whole cells.
    CRect rcWindow, rcClient;
    GetWindowRect(&rcWindow);
    GetClientRect(&rcClient);
    // Window size minus client size is what the caption and border take. With cells 8 by 16, the
    // client area is 63 * 8 = 504 wide.
    const int cx = kColumns * m_cx + (rcWindow.Width() - rcClient.Width());
    const int cy = kLines * m_cy + (rcWindow.Height() - rcClient.Height());
    SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_hEdit)
        EndEdit();
    Invalidate(FALSE);
}

CRect CValuesWindow::CellRect(int nRow, int nColumn) const {
    // With cells 8 by 16, row 0 starts at y = 32, column 0 at x = 104 and column 1 at x = 304, and
    // column 1 ends at 504, the full width.
    const int y = (kFirstRowLine + nRow) * m_cy;
    const int x = (kMargin + kLabelColumns + nColumn * kValueColumns) * m_cx;
    return CRect(x, y, x + kValueColumns * m_cx, y + m_cy);
}

void CValuesWindow::SetCell(int nRow, int nColumn, const std::string& text) {
    // An unchanged text keeps its flag as it was, since an earlier change may still wait to be
    // drawn.
    if (m_cells[nRow][nColumn] == text)
        return;
    m_cells[nRow][nColumn] = text;
    m_bDirty[nRow][nColumn] = true;
}

void CValuesWindow::DrawCell(CDC& dc, int nRow, int nColumn) {
    const CRect rc = CellRect(nRow, nColumn);
    const bool bSelected = m_lOffset >= 0 && nRow == m_nRow && nColumn == m_nColumn;
    dc.SetTextColor(bSelected ? g_rgbHighlightText : g_rgbWindowText);
    dc.SetBkColor(bSelected ? g_rgbHighlight : g_rgbWindow);
    const std::string& text = m_cells[nRow][nColumn];
    dc.ExtTextOut(rc.left, rc.top, ETO_OPAQUE | ETO_CLIPPED, &rc, text.data(), UINT(text.size()),
                  nullptr);
}

void CValuesWindow::DrawDirtyCells() {
    // Drawn at once rather than invalidated: a caret move changes most cells, and one pass
    // over them costs less than a paint of the rectangle around them all.
    CClientDC dc(this);
    HGDIOBJ hOld = dc.SelectObject(HGDIOBJ(WORD(WindowFont())));
    if (m_bHeaderDirty)
        DrawHeader(dc);
    dc.SetTextColor(g_rgbWindowText);
    dc.SetBkColor(g_rgbWindow);
    for (int r = 0; r < kRows; ++r) {
        // The selected row, with its highlight or its edit field, is drawn cell by cell.
        const bool bSelectedRow = m_lOffset >= 0 && r == m_nRow;
        if (m_bDirty[r][0] && m_bDirty[r][1] && !bSelectedRow) {
            // Both columns in one call, the first padded to its width in characters (the
            // dash takes three bytes and one cell).
            std::string line = m_cells[r][0];
            // A value of 10 characters gets 15 blanks, so the second one starts at its own column;
            // this relies on a font with equal widths.
            line.append(size_t(std::max(0, kValueColumns - CellsOf(line))), ' ');
            line += m_cells[r][1];
            const CRect rcFirst = CellRect(r, 0), rcSecond = CellRect(r, 1);
            const CRect rc(rcFirst.left, rcFirst.top, rcSecond.right, rcSecond.bottom);
            dc.ExtTextOut(rc.left, rc.top, ETO_OPAQUE | ETO_CLIPPED, &rc, line.data(),
                          UINT(line.size()), nullptr);
            m_bDirty[r][0] = m_bDirty[r][1] = false;
            continue;
        }
        for (int c = 0; c < 2; ++c) {
            if (!m_bDirty[r][c])
                continue;
            m_bDirty[r][c] = false;
            // The field over the cell being edited is not drawn over.
            if (!(m_hEdit && r == m_nRow && c == m_nColumn))
                DrawCell(dc, r, c);
        }
    }
    dc.SelectObject(hOld);
}

void CValuesWindow::SetHeader(const std::string& text) {
    if (m_strHeader == text)
        return;
    m_strHeader = text;
    m_bHeaderDirty = true;
}

void CValuesWindow::DrawHeader(CDC& dc) {
    CRect rc(0, 0, kColumns * m_cx, m_cy);
    const std::string text = " " + m_strHeader;
    dc.SetTextColor(g_rgbWindowText);
    dc.SetBkColor(g_rgbWindow);
    dc.ExtTextOut(0, 0, ETO_OPAQUE | ETO_CLIPPED, &rc, text.data(), UINT(text.size()), nullptr);
    m_bHeaderDirty = false;
}

void CValuesWindow::SetNote(const std::string& text) {
    if (m_strNote == text)
        return;
    m_strNote = text;
    const int y = (kFirstRowLine + kRows + 1) * m_cy;
    CRect rc(0, y, kColumns * m_cx, y + kNoteLines * m_cy);
    InvalidateRect(&rc, FALSE);
}

void CValuesWindow::Refresh(CDumpView* pView) {
    // Made before any file was open, the window took the system's font; the display font
    // comes with the first document.
    if (WindowFont() != m_hLayoutFont)
        Layout();
    long lOffset = -1;
    long lLength = 0;
    bool bSelection = false;
    if (pView && pView->m_hWnd) {
        lLength = pView->m_file.m_lLength;
        long lFirst;
        bSelection = pView->GetSelection(&lFirst, nullptr);
        lOffset = bSelection ? lFirst : pView->m_caretOffset;
    }
    // Compared before m_pView and m_lOffset take the new values: an edit field and a note belong
    // to the bytes they were made for.
    if (m_hEdit && (pView != m_pView || lOffset != m_lOffset))
        EndEdit();
    if (pView != m_pView || lOffset != m_lOffset)
        SetNote("");
    m_pView = pView;
    m_lOffset = lOffset;

    if (lOffset < 0) {
        SetHeader("No file is open.");
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < 2; ++c) SetCell(r, c, "");
    } else {
        char szHeader[96];
        std::snprintf(szHeader, sizeof szHeader,
                      g_bDecimal ? "Offset %08ld (decimal)%s" : "Offset %08lX (hexadecimal)%s",
                      lOffset, bSelection ? ", the selection's first byte" : "");
        SetHeader(szHeader);
        BYTE bytes[8] = {};
        // Near the end fewer bytes remain: offset 97 of 100 leaves 3, so values up to three bytes
        // wide are shown and wider ones get kNoValue.
        const int nHave = int(std::min(8L, lLength - lOffset));
        bool bRead = true;
        try {
            pView->m_file.ReadSpan(lOffset, nHave, bytes);
        } catch (const CFileException&) {
            // The view reports read errors as it paints; here the values just are not known.
            bRead = false;
        }
        for (int r = 0; r < kRows; ++r) {
            const ValueType type = ValueType(r);
            const bool bFits = bRead && ValueWidth(type) <= nHave;
            SetCell(r, 0, bFits ? DecodeValue(type, bytes, true) : kNoValue);
            SetCell(r, 1,
                    ColumnsOf(r) < 2 ? ""
                    : bFits          ? DecodeValue(type, bytes, false)
                                     : kNoValue);
        }
    }
    // Hidden or minimised, the flags stay set and the texts wait in m_cells for the next paint.
    if (IsWindowVisible() && !IsIconic())
        DrawDirtyCells();
    UpdateWindow();
}

BOOL CValuesWindow::OnEraseBkgnd(CDC*) {
    return TRUE;  // the paint covers every pixel
}

void CValuesWindow::OnPaint() {
    CPaintDC dc(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    CRect rcPaint = dc.m_ps.rcPaint;
    HGDIOBJ hOld = dc.SelectObject(HGDIOBJ(WORD(WindowFont())));
    // Fills a strip of nCells cells, or up to the right edge for 0, and does nothing when it lies
    // outside the part to be painted. Empty strings serve to clear.
    auto text = [&](int x, int y, int nCells, const std::string& s, bool bSelected) {
        CRect rc(x, y, nCells > 0 ? x + nCells * m_cx : rcClient.right, y + m_cy);
        RECT rcMeet;
        if (!::IntersectRect(&rcMeet, &rc, &rcPaint))
            return;
        dc.SetTextColor(bSelected ? g_rgbHighlightText : g_rgbWindowText);
        dc.SetBkColor(bSelected ? g_rgbHighlight : g_rgbWindow);
        dc.ExtTextOut(x, y, ETO_OPAQUE | ETO_CLIPPED, &rc, s.data(), UINT(s.size()), nullptr);
    };
    const bool bDocument = m_lOffset >= 0;
    if (rcPaint.top < m_cy)
        DrawHeader(dc);
    text(0, m_cy, kMargin + kLabelColumns, "", false);
    text(CellRect(0, 0).left, m_cy, kValueColumns, bDocument ? "Little-endian" : "", false);
    text(CellRect(0, 1).left, m_cy, 0, bDocument ? "Big-endian" : "", false);
    for (int r = 0; r < kRows; ++r) {
        const int y = CellRect(r, 0).top;
        text(0, y, kMargin, "", false);
        text(kMargin * m_cx, y, kLabelColumns, bDocument ? ValueName(ValueType(r)) : "", false);
        for (int c = 0; c < 2; ++c) {
            RECT rcMeet;
            const CRect rcCell = CellRect(r, c);
            if (::IntersectRect(&rcMeet, &rcCell, &rcPaint)) {
                DrawCell(dc, r, c);
                m_bDirty[r][c] = false;
            }
        }
    }
    // The note, wrapped at blanks, then the rest of the client area.
    int y = (kFirstRowLine + kRows) * m_cy;
    text(0, y, 0, "", false);
    y += m_cy;
    std::string rest = m_strNote;
    const size_t nWidth = size_t(kColumns - 2 * kMargin);
    // The three lines are drawn even when the note is short or empty, which clears an older,
    // longer one.
    for (int n = 0; n < kNoteLines; ++n, y += m_cy) {
        size_t nCut = rest.size();
        if (nCut > nWidth) {
            // A blank at position 61 still counts, as the cut leaves 61 characters before it.
            size_t nBlank = rest.rfind(' ', nWidth);
            nCut = nBlank == std::string::npos || nBlank == 0 ? nWidth : nBlank;
        }
        text(0, y, 0, " " + rest.substr(0, nCut), false);
        // On the last piece nCut + 1 lies past the end, where substr would throw.
        rest = rest.substr(std::min(rest.size(), nCut + 1));
    }
    if (y < rcClient.bottom) {
        CRect rcBelow(0, y, rcClient.right, rcClient.bottom);
        dc.SetBkColor(g_rgbWindow);
        dc.ExtTextOut(0, y, ETO_OPAQUE, &rcBelow, "", 0, nullptr);
    }
    dc.SelectObject(hOld);
}

// The default handling would destroy the window, so it is not called.
void CValuesWindow::OnClose() {
    // The close box hides it, as F2 does; it goes with the frame.
    Show(FALSE);
}

BOOL CValuesWindow::HitCell(CPoint point, int& nRow, int& nColumn) const {
    // ColumnsOf leaves out the empty second cell of one-byte rows. Without a hit, nRow and nColumn
    // stay as they were.
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < ColumnsOf(r); ++c)
            if (CellRect(r, c).PtInRect(point)) {
                nRow = r;
                nColumn = c;
                return TRUE;
            }
    return FALSE;
}

void CValuesWindow::Select(int nRow, int nColumn) {
    // Callers may pass a row or column one past the edge, as the arrow keys do. Moving from the
    // second column to a row that has one column lands in column 0.
    nRow = std::clamp(nRow, 0, kRows - 1);
    nColumn = std::clamp(nColumn, 0, ColumnsOf(nRow) - 1);
    if (nRow == m_nRow && nColumn == m_nColumn)
        return;
    CRect rcOld = CellRect(m_nRow, m_nColumn), rcNew = CellRect(nRow, nColumn);
    m_nRow = nRow;
    m_nColumn = nColumn;
    InvalidateRect(&rcOld, FALSE);
    InvalidateRect(&rcNew, FALSE);
    UpdateWindow();
}

void CValuesWindow::OnLButtonDown(UINT, CPoint point) {
    int r, c;
    if (HitCell(point, r, c)) {
        // The edit is ended while the selection still names its cell.
        if (m_hEdit)
            EndEdit();
        Select(r, c);
    }
}

void CValuesWindow::OnLButtonDblClk(UINT, CPoint point) {
    int r, c;
    if (HitCell(point, r, c)) {
        Select(r, c);
        BeginEdit();
    }
}

void CValuesWindow::OnKeyDown(UINT nChar, UINT, UINT) {
    switch (nChar) {
        case VK_UP:
            Select(m_nRow - 1, m_nColumn);
            break;
        case VK_DOWN:
            Select(m_nRow + 1, m_nColumn);
            break;
        case VK_LEFT:
            Select(m_nRow, m_nColumn - 1);
            break;
        case VK_RIGHT:
            Select(m_nRow, m_nColumn + 1);
            break;
        case VK_RETURN:
            BeginEdit();
            break;
        case VK_ESCAPE:
            ReturnKeyboard();
            break;
    }
}

BOOL CValuesWindow::PreTranslateMessage(MSG* pMsg) {
    // Sees keys for this window and its children before they are dispatched, so Return and Escape
    // in the edit field are taken here.
    if (pMsg->message != WM_KEYDOWN || (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd)))
        return FALSE;
    // F2 hides the window from inside it as well.
    if (pMsg->wParam == VK_F2 && ::GetKeyState(VK_CONTROL) >= 0 && ::GetKeyState(VK_SHIFT) >= 0) {
        // The command is posted to the owner, so it is carried out after this key has been
        // handled. With Ctrl or Shift down, F2 is not taken here.
        if (CWnd* pOwner = GetWindow(GW_OWNER))
            pOwner->PostMessage(WM_COMMAND, IDM_WINDOW_VALUES);
        return TRUE;
    }
    if (m_hEdit && pMsg->hwnd == m_hEdit) {
        if (pMsg->wParam == VK_RETURN) {
            CommitEdit();
            return TRUE;
        }
        if (pMsg->wParam == VK_ESCAPE) {
            EndEdit();
            return TRUE;
        }
    }
    return FALSE;
}
