#pragma once
// CDumpView: the child window that shows one open file as dump lines and scrolls over it.
// It owns the file; every position on the screen is a whole character cell of the display
// font (g_cxChar by g_cyChar), never a measured text extent.

// program
#include "store/byte_file.h"

// platform
#include "platform/afx/wnd.h"

// TRUE while DrawCaretCell has shown the system caret and not hidden it since. One flag for
// the whole program: only the view with the focus has a caret.
extern BOOL g_bCaretShown;

// The thumb's range on the vertical scroll bar; the file is mapped onto it proportionally.
constexpr int kThumbRange = 1024;

class CDumpView : public CWnd {
public:
    CDumpView();
    ~CDumpView() override;

    // Opens the file, read-write unless bReadOnly or unless writing is refused, and keeps
    // the path for error reports. FALSE, with the reason shown, when no non-empty file is open.
    BOOL OpenFile(LPCSTR pszPath, BOOL bReadOnly);

    // Makes g_fontDisplay from the request, or from the settings when it is null, and
    // measures the cell.
    void CreateViewFont(const LOGFONT* pRequest);

    // The top-left corners of the offset's pair and of its character, when its line is one of
    // the visible lines; otherwise FALSE and both points untouched.
    BOOL OffsetToCells(long lOffset, POINT& hexCell, POINT& charCell) const;

    // Makes lTop (rounded down to a line and limited) the top offset, moving the picture when
    // part of it stays visible. FALSE when the top did not change; bUpdate repaints at once.
    BOOL ScrollToOffset(long lTop, BOOL bUpdate);

    // Draws the caret byte's cell in the pane without the caret (caret colours when bShow,
    // normal ones otherwise) and shows or hides the system caret. pPaintDC is the paint DC
    // while painting, else null.
    void DrawCaretCell(BOOL bShow, CPaintDC* pPaintDC);

    // Told the caret offset after every caret move; the document window passes it to its
    // status line. The view itself never assumes what its parent is.
    typedef void (*CARETMOVEDPROC)(void* pContext, long lCaretOffset);
    void SetCaretMovedProc(CARETMOVEDPROC pfnProc, void* pContext);

    CByteFile m_file;
    long m_topOffset;
    long m_maxTopOffset;
    long m_caretOffset;
    long m_anchorOffset;
    int m_nibble;
    int m_columns;
    int m_lines;
    BOOL m_hexPane;
    BOOL m_hasFocus;
    BOOL m_extending;
    BOOL m_readOnly;
    char m_path[256];

protected:
    void NotifyCaretMoved();

    void OnSize(UINT nType, int cx, int cy);
    void OnVScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar);
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnPaint();
    void OnSetFocus(CWnd* pOldWnd);
    void OnKillFocus(CWnd* pNewWnd);
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);

    DECLARE_MESSAGE_MAP()

private:
    // The thumb's place for the current top offset; m_maxTopOffset must not be 0.
    int ThumbPosition() const;
    // Draws the built line for lLine at y, with the bytes in [lSelStart, lSelEnd) selected.
    void DrawLine(CDC& dc, int y, const char* szLine, long lLine, long lSelStart, long lSelEnd);

    CARETMOVEDPROC m_pfnCaretMoved = nullptr;
    void* m_pCaretMovedContext = nullptr;
};
