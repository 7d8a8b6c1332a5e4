#pragma once
// CCompareSession: two document windows compared byte by byte, at most one pair at a time. It
// tiles the two side by side, links their views (colours, scrolling and caret together),
// keeps the count of differences going in the background and shows it on both status lines,
// and moves both carets to the next or previous run of differences. Comparing another pair,
// ending it from the menu or closing either window ends it.

// program
#include "search/difference_count.h"

// platform
#include "platform/user/user.h"

class CDumpFrame;

class CCompareSession {
public:
    // Ends the comparison there is and compares the two (different) windows.
    static void Begin(CDumpFrame* pFirst, CDumpFrame* pSecond);
    // Ends the comparison, if any; with pDoc, only the one that window takes part in.
    static void End(const CDumpFrame* pDoc = nullptr);
    static CCompareSession* Current() { return s_pCurrent; }

    // F6 and Shift+F6: both carets to the first byte of the next or previous run, from the
    // caret of pFrom (one of the two).
    void GoToDifference(CDumpFrame* pFrom, BOOL bNext);
    // A change of a file on disk was told to the user: everything is counted again and drawn.
    void Refresh();
    BOOL Involves(const CDumpFrame* pDoc) const { return pDoc == m_pDocs[0] || pDoc == m_pDocs[1]; }

private:
    CCompareSession(CDumpFrame* pFirst, CDumpFrame* pSecond);
    ~CCompareSession();

    static void BytesChanged(void* pContext, long lFrom, long lTo);
    static void OnTimer(HWND, UINT, UINT, DWORD);
    void Tick();
    void StartTimer();
    void ShowCounts();
    void Tile();
    void AddMenuItems();
    void RemoveMenuItems();

    static CCompareSession* s_pCurrent;

    CDumpFrame* m_pDocs[2];
    CDifferenceCount m_count;
    BOOL m_bTimer = FALSE;
    BOOL m_bErrorShown = FALSE;
    BOOL m_bSkipShow = FALSE;
};
