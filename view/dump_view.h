#pragma once
// CDumpView: the child window that shows one open file as dump lines and scrolls over it.
// It owns the file; every position on the screen is a whole character cell of the display
// font (g_cxChar by g_cyChar), never a measured text extent.

// program
#include "search/byte_pattern.h"
#include "search/match_list.h"
#include "store/byte_file.h"
#include "view/byte_text.h"
#include "view/dump_line.h"

// platform
#include "platform/afx/wnd.h"

// TRUE while DrawCaretCell has shown the system caret and not hidden it since. One flag for
// the whole program: only the view with the focus has a caret.
extern BOOL g_bCaretShown;

// The thumb's range on the vertical scroll bar; the file is mapped onto it proportionally.
constexpr int kThumbRange = 1024;

// A paste of more bytes than this is written straight into the file.
constexpr long kPasteDirectLimit = 256;
// A copy of more bytes than this is not offered as text as well.
constexpr long kMaxTextCopy = 256L << 20;

// With the clipboard open and the private block just set: offers it to other programs as
// hexadecimal text too, made each time one asks.
void OfferAsText(UINT cfBinary);

// The background of the bytes of the matches a find all lists: neither the selection's nor
// the changed bytes' colour.
constexpr COLORREF kRgbMatch = RGB(255, 236, 96);

// A replace all that changes more bytes than this is written straight into the file.
constexpr long kReplaceDirectLimit = 1000000;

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

    // Where the columns of this file's lines stand in the current radix: wider than the
    // narrowest line once the last line's offset passes nine digits.
    DumpLayout Layout() const;

    // The top-left corners of the offset's pair and of its character, when its line is one of
    // the visible lines; otherwise FALSE and both points untouched.
    BOOL OffsetToCells(long lOffset, POINT& hexCell, POINT& charCell) const;

    // Makes lTop (rounded down to a line and limited) the top offset, moving the picture when
    // part of it stays visible. FALSE when the top did not change; bUpdate repaints at once.
    BOOL ScrollToOffset(long lTop, BOOL bUpdate);
    // Makes nLeft (limited) the first column shown, moving the picture when part of it stays
    // visible. FALSE when it did not change; bUpdate repaints at once.
    BOOL ScrollToColumn(int nLeft, BOOL bUpdate);

    // Draws the caret byte's cell in the pane without the caret (caret colours when bShow,
    // normal ones otherwise) and shows or hides the system caret. pPaintDC is the paint DC
    // while painting, else null.
    void DrawCaretCell(BOOL bShow, CPaintDC* pPaintDC);

    // Moves the caret to lOffset (limited to the file), digit nibble, in the hexadecimal pane
    // or the character pane; extends the selection while m_extending, else empties it.
    // Scrolls the caret into view and repaints at once. Always TRUE.
    BOOL MoveCaret(long lOffset, int nibble, BOOL hexPane);
    // Scrolls the caret's line into view, keeping the selection, and repaints at once: after
    // a new font or radix has laid the view out again.
    void ScrollCaretIntoView();
    // FALSE for an empty selection, writing nothing; otherwise its first and last byte
    // (inclusive). Either pointer may be null.
    BOOL GetSelection(long* plFirst, long* plLast) const;
    // Selects the whole file, caret on the last byte, without scrolling.
    void SelectAll();
    // The offset and digit under a client point. With pHexPane null the point is kept in the
    // caret's pane; the offset may lie past the file's end.
    void PointToOffset(POINT point, long* plOffset, int* pNibble, BOOL* pHexPane) const;

    // The print command: the whole file or the selection as dump lines on the printer the
    // print dialog chooses.
    void PrintFile();

    // Writes the pending changes into the file; a failure is reported and gives FALSE.
    BOOL SaveFile();
    // Throws the pending changes away once the user agrees.
    void DiscardChanges();
    // Reads the file again from the disk, after asking whether to drop the pending changes
    // when there are any: TRUE when it was read. A read-write file that may no longer be
    // written comes back read-only; a failure is reported and leaves the document as it was.
    BOOL ReloadFile();
    // Asks whether to save the changes of the file named pszCaption: TRUE when the window
    // may close. A failed save is reported and keeps the window and its changes.
    BOOL QueryClose(LPCSTR pszCaption);

    // Writes lCount bytes from pBytes over the file from lFirst on as pending changes: one
    // edit, one step of the undo history, invalidated for the next paint. The range must lie
    // inside the file.
    void ReplaceBytes(long lFirst, const BYTE* pBytes, long lCount);
    // Writes lCount bytes from pBytes straight into the file from lFirst on, through the
    // rollback journal, as one step of the undo history; pending changes are saved first.
    // Callers ask the user first ("The changes will be immediately written to disk."). A
    // failure is reported (a journal that cannot be written asks whether to go on without
    // it) and gives FALSE, the file as it was. The range must lie inside the file.
    BOOL WriteThroughBytes(long lFirst, const BYTE* pBytes, long lCount);

    // Takes the last step of the history back, or does the step taken back last again: the
    // caret goes to the step's first byte and its bytes become the selection. A step that
    // was written straight into the file asks first and is written the same way.
    void UndoLastChange();
    void RedoLastChange();

    // Copies the selection to the clipboard in the private format and empties the selection.
    void CopyToClipboard();
    // Pastes the clipboard's private block, or else its text, over the bytes at the caret:
    // up to kPasteDirectLimit bytes as pending changes, more written through after the user
    // agrees. Never past the file's end; the caret and the selection stay.
    void PasteFromClipboard();
    // Puts the selection on the clipboard as text of the form, and only as text; the
    // selection stays.
    void CopyAsText(ByteTextForm form);
    // Pastes the clipboard's text read as hexadecimal digits, as a paste of those bytes; text
    // that is not hexadecimal is refused with where it stops being so.
    void PasteHexText();
    // The bytes as a paste makes them: up to kPasteDirectLimit as one edit of pending
    // changes, more written through the journal after the user agrees; one undo step either
    // way, never past the file's end.
    void PasteBytes(long lFirst, const BYTE* pBytes, long lCount);
    // The fill command: asks for the pattern, then fills the selection with it.
    void Fill();
    // Repeats the pattern over the selection, as PasteBytes writes; read-only files refuse.
    void FillSelection(const BYTE* pPattern, int nPatternLength);
    // The selected bytes, pending changes applied, to a new file the user names.
    void SaveSelectionAs();
    // The checksum dialog over the selection, or over the whole file without one.
    void ShowChecksum();

    // Find (bNext FALSE) and find next: takes a selection of up to 256 bytes as the search
    // string, asks for the string in the search dialog when it is a new search or there is
    // none, then searches from the byte next to the caret in the chosen direction.
    void FindBytes(BOOL bNext);
    // Searches for count bytes from lStart on, with the wait cursor, Escape interrupting;
    // selects the match, caret at its far end, or says why there is none.
    void SearchBytes(const BYTE* pattern, short count, BOOL bForward, BOOL bMatchCase, long lStart);

    // Go to: asks for an offset (and optionally a range's other end) and moves there.
    void GoToOffset();
    // The caret onto lCaret's high digit in its pane; with lFirst elsewhere, the bytes from
    // lFirst to lCaret selected.
    void GoTo(long lFirst, long lCaret);
    // Find all: the dialog that lists every match, marked in the view while it is open.
    void FindAll();
    // Replace: the dialog that replaces the current match or every match with bytes of the
    // same length.
    void Replace();
    // Every match of the list replaced, as one edit and one step of the undo history: as
    // pending changes, or, beyond kReplaceDirectLimit changed bytes and once the user agrees,
    // written straight into the file through the rollback journal, pending changes saved
    // first. Refused in a read-only file; failures are reported. FALSE when nothing changed.
    BOOL ReplaceMatches(const CMatchList& list, const BYTEPATTERN& replacement);
    // The matches to mark, or null; the list is the caller's until the next call.
    void ShowMatches(const CMatchList* pMatches);

    // Told the caret offset after every caret move; the document window passes it to its
    // status line. The view itself never assumes what its parent is.
    typedef void (*CARETMOVEDPROC)(void* pContext, long lCaretOffset);
    void SetCaretMovedProc(CARETMOVEDPROC pfnProc, void* pContext);

    // The view this one is compared with, or null; each of the two names the other. Bytes that
    // differ from the peer's at the same offset (every byte past the peer's end) are drawn on
    // kRgbDifferent, and scrolls and caret moves are repeated in the peer.
    void SetComparePeer(CDumpView* pPeer);
    CDumpView* GetComparePeer() const { return m_pComparePeer; }
    // Whether the byte at lOffset (inside this file) differs from the peer's; FALSE without a
    // peer. A read error raises CFileException.
    BOOL DiffersFromPeer(long lOffset);

    // Told [lFrom, lTo) after every change of the file's bytes: typing, pasting, discarding.
    // Whatever else changes the bytes calls NotifyBytesChanged as well.
    typedef void (*BYTESCHANGEDPROC)(void* pContext, long lFrom, long lTo);
    void SetBytesChangedProc(BYTESCHANGEDPROC pfnProc, void* pContext);
    void NotifyBytesChanged(long lFrom, long lTo);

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
    // The first column shown and the largest it may be: above 0 only while the client area is
    // narrower than a dump line, which then has a horizontal scroll bar.
    int m_leftColumn;
    int m_maxLeftColumn;

protected:
    void NotifyCaretMoved();

    void OnSize(UINT nType, int cx, int cy);
    void OnVScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar);
    void OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar);
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnPaint();
    void OnSetFocus(CWnd* pOldWnd);
    void OnKillFocus(CWnd* pNewWnd);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);

    DECLARE_MESSAGE_MAP()

private:
    // Runs a write with the journal (bProtected TRUE); when the journal cannot be written,
    // asks whether to write without it and runs it so on Yes. File errors are reported.
    // TRUE when the write was done.
    template <class F>
    BOOL RunProtected(F&& write);
    // Records one step; a spill file that cannot be written empties the history, and the
    // user is told.
    void RecordStep(long lFirst, const BYTE* pOld, const BYTE* pNew, long lCount, BOOL bWritten);
    // Tells the user the history went because its spill file could not be written.
    void ReportHistoryEmptied();
    void TakeHistoryStep(BOOL bUndo);

    // Whether a drag that a button-down began goes on. It is over once the view has lost the
    // mouse capture (a message box disables the frame), though no button-up came here.
    BOOL DragInProgress();
    // The thumb's place for the current top offset; m_maxTopOffset must not be 0.
    int ThumbPosition() const;
    // The client x of a dump line's column, with the columns scrolled off to the left.
    int ColumnX(int nColumn) const;
    // Scrolls horizontally so that columns [nFrom, nTo) are in view, the left end first.
    BOOL ScrollColumnsIntoView(int nFrom, int nTo);
    // Draws the built line for lLine at y, with the bytes in [lSelStart, lSelEnd) selected
    // and, among the others, those with a bit set in wMatched (bit n for byte n) as listed
    // matches and those with a bit set in wDiffer differing.
    void DrawLine(CDC& dc, const DumpLayout& layout, int y, const char* szLine, long lLine,
                  long lSelStart, long lSelEnd, WORD wDiffer, WORD wMatched);

    // The peer takes the same top offset, or the caret's offset.
    void MirrorScroll(BOOL bUpdate);
    void MirrorCaret();
    COLORREF CellBackground(long lOffset);

    // Where typing left the caret: a caret found elsewhere at the next key was moved by other
    // means, which ends the run of typing.
    long m_lTypedCaret = -1;
    int m_nTypedNibble = 0;
    BOOL m_bTypedHexPane = TRUE;

    const CMatchList* m_pMatches = nullptr;
    CARETMOVEDPROC m_pfnCaretMoved = nullptr;
    void* m_pCaretMovedContext = nullptr;
    BYTESCHANGEDPROC m_pfnBytesChanged = nullptr;
    void* m_pBytesChangedContext = nullptr;
    CDumpView* m_pComparePeer = nullptr;
};

// The background of a byte that differs from the compared file's.
constexpr COLORREF kRgbDifferent = RGB(255, 224, 140);
