#pragma once
// CValuesWindow: the value inspector, a tool window owned by the main frame ("Valores", F2).
// It shows the bytes at the active document's caret, or at its selection's first byte, as
// integers of every width in both byte orders, floats, times, binary, octal and the character,
// and writes a value typed over one of them back as pending changes.

// program
#include "view/value_codec.h"

// platform
#include "platform/afx/wnd.h"

// std
#include <string>

class CDumpView;

class CValuesWindow : public CWnd {
public:
    // Creates the window, hidden, owned by the frame, at the stored place or beside the
    // frame's right edge. Allocated with new; the window deletes its object when it goes.
    static CValuesWindow* Create(CWnd* pFrame);

    // Shows it without taking the activation, or hides it.
    void Show(BOOL bShow);
    // Reads the active document (g_pActiveDoc) again, now, while the window is shown; a caret
    // that moved elsewhere or another document ends an edit in progress.
    void Follow();
    // Reads that view (null: no document) while the window is shown.
    void FollowView(CDumpView* pView);
    // The same, once the messages waiting now are handled: after commands, activations and
    // layout changes, whose order of events does not matter here.
    void FollowLater(BOOL bLayout);

    // Where it stands on the screen, for the settings.
    POINT Place() const;

    // Told before a document's view goes, so that nothing refers to it afterwards.
    void DocumentGone(CDumpView* pView);

    // One row per value type, in their order; a row of one byte has one column.
    static constexpr int kRows = kValueTypeCount;
    // The text a cell shows now (column 0 little-endian, 1 big-endian).
    const std::string& CellText(int nRow, int nColumn) const { return m_cells[nRow][nColumn]; }
    // The line below the rows: what the edit field accepts after a refusal, else empty.
    const std::string& Note() const { return m_strNote; }
    // The client rectangle of a cell.
    CRect CellRect(int nRow, int nColumn) const;
    // The line above the rows: the offset, or the note that no file is open.
    const std::string& Header() const { return m_strHeader; }
    // The offset shown, or -1 with no document.
    long Offset() const { return m_lOffset; }
    BOOL Editing() const { return m_hEdit != HWND(); }

protected:
    void PostNcDestroy() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnClose();
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    LRESULT OnFollow(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    CValuesWindow() = default;

    // Sizes the window for the display font's cell.
    void Layout();
    // Reads the document's bytes and sets every cell, invalidating those that changed.
    void Refresh(CDumpView* pView);
    // A changed text marks its cell to be drawn at the end of the refresh.
    void SetCell(int nRow, int nColumn, const std::string& text);
    void DrawCell(CDC& dc, int nRow, int nColumn);
    void DrawDirtyCells();
    void DrawHeader(CDC& dc);
    void SetHeader(const std::string& text);
    void SetNote(const std::string& text);
    void Select(int nRow, int nColumn);
    // Activates the frame again, the keyboard on the active document's view.
    void ReturnKeyboard();
    BOOL HitCell(CPoint point, int& nRow, int& nColumn) const;

    // Editing: the field over the selected cell, its check and the write.
    void BeginEdit();
    void CommitEdit();
    void EndEdit();
    // The one way the inspector changes bytes: nCount bytes at lOffset as pending changes.
    void WriteBytes(CDumpView& view, long lOffset, const BYTE* pBytes, int nCount);

    int m_cx = 8, m_cy = 16;  // the cell size the layout was made for
    HFONT m_hLayoutFont;      // and the font it was measured in
    CDumpView* m_pView = nullptr;
    long m_lOffset = -1;
    int m_nRow = 0, m_nColumn = 0;  // the selected cell
    std::string m_cells[kRows][2];
    bool m_bDirty[kRows][2] = {};
    bool m_bHeaderDirty = false;
    std::string m_strHeader;
    std::string m_strNote;
    HWND m_hEdit;
    BOOL m_bFollowPosted = FALSE;
};

// The one inspector, or null until F2 first makes it.
extern CValuesWindow* g_pValuesWindow;
