#pragma once
// CStatusLine: the line along the bottom of a document window that gives the file's length
// and the caret's offset, in decimal and hexadecimal, inside a sunken button-coloured frame
// that it draws itself.

// platform
#include "platform/afx/gdi_object.h"
#include "platform/afx/wnd.h"

// The font of every status line: made by the first CreateLine of the run and kept until the
// program ends.
extern CFont g_fontStatus;

class CStatusLine : public CWnd {
public:
    CStatusLine();

    // Creates the window under pParent, one text line high, and shows the length and the
    // offset. FALSE when the window could not be made.
    BOOL CreateLine(CWnd* pParent, long lLength, long lOffset);
    // Each repaints the line at once.
    void SetLength(long lLength);
    void SetOffset(long lOffset);
    // A document opened read-only says so at the right end of the line ("Solo lectura").
    void SetReadOnly(BOOL bReadOnly);
    BOOL IsReadOnlyShown() const { return m_bReadOnly; }
    static constexpr const char* kReadOnlyMark = "Solo lectura";
    // While the file is compared with another: the bytes and runs that differ, after the
    // offset; nPercent below 100 while the count goes on. ClearDifferences takes them away.
    void SetDifferences(long lBytes, long lRuns, int nPercent);
    // A count that could not go on.
    void SetDifferencesFailed();
    void ClearDifferences();

    // The length field from position 0, the offset field from kOffsetField; the offset field
    // overwrites the length field's end, so a length of nine digits loses a blank. A longer
    // length would touch it or lose digits: the offset field then starts one blank after it.
    static constexpr int kOffsetField = 23;
    char m_szText[256];
    int m_nOffsetField;
    BOOL m_bReadOnly = FALSE;
    long m_lOffset = 0;
    char m_szDifferences[96] = {};

protected:
    void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    void OnNcPaint();
    void OnPaint();

    DECLARE_MESSAGE_MAP()

private:
    void Repaint();
};
