/*
 * Runs the comparison of two document windows from Begin to End. The constructor links the views,
 * tiles the windows and starts the count; the destructor stops the count and unlinks the views
 * again. An edit in either view reaches BytesChanged, which marks the range stale in m_count and
 * starts the timer; Tick then takes in results, resumes the count where needed and stops the timer
 * once nothing is pending. The static callbacks find the session through s_pCurrent and do nothing
 * when it is null. GoToDifference searches snapshots of its own and does not wait for the count.
 */
#include "shell/compare_session.h"

// program
#include "res/resource_ids.h"
#include "search/scan_poll.h"
#include "shell/dump_frame.h"
#include "shell/editor_frame.h"
#include "store/message.h"

// platform
#include "platform/afx/wait_cursor.h"
#include "platform/user/menu.h"

// std
#include <algorithm>

namespace {

constexpr UINT kTimerId = IDM_WINDOW_COMPARE;
// How often the worker's results are taken in: the status lines move at this pace.
constexpr UINT kTimerInterval = 100;  // milliseconds

// Null before the main frame exists or after it is gone; SearchPopup then returns null and the
// menu steps are skipped.
HWND TimerWindow() {
    return g_pMainFrame ? g_pMainFrame->GetSafeHwnd() : HWND();
}

// The popup of the menu bar that holds find, wherever a maximised window's menu has moved it.
HMENU SearchPopup() {
    HWND hFrame = TimerWindow();
    HMENU hBar = hFrame ? ::GetMenu(hFrame) : HMENU();
    const int nCount = hBar ? ::GetMenuItemCount(hBar) : 0;
    for (int i = 0; i < nCount; ++i) {
        HMENU hPopup = ::GetSubMenu(hBar, i);
        // GetMenuState returns -1 for a popup without the command, so the right one is found by
        // content and not by position.
        if (hPopup && ::GetMenuState(hPopup, IDM_SEARCH_FIND, MF_BYCOMMAND) != UINT(-1))
            return hPopup;
    }
    return HMENU();
}

}  // namespace

CCompareSession* CCompareSession::s_pCurrent = nullptr;

void CCompareSession::Begin(CDumpFrame* pFirst, CDumpFrame* pSecond) {
    // The old session ends before the arguments are checked, so a call with a null or repeated
    // window still closes it.
    End();
    if (!pFirst || !pSecond || pFirst == pSecond)
        return;
    s_pCurrent = new CCompareSession(pFirst, pSecond);
}

void CCompareSession::End(const CDumpFrame* pDoc) {
    if (!s_pCurrent || (pDoc && !s_pCurrent->Involves(pDoc)))
        return;
    CCompareSession* pSession = s_pCurrent;
    // Cleared before the delete, so that a callback or another End during the destructor finds no
    // session. A closing frame calls End from OnDestroy and again from its destructor; the second
    // call then has nothing to do.
    s_pCurrent = nullptr;
    delete pSession;
}

CCompareSession::CCompareSession(CDumpFrame* pFirst, CDumpFrame* pSecond)
    : m_pDocs{pFirst, pSecond} {
    CDumpView& a = pFirst->m_view;
    CDumpView& b = pSecond->m_view;
    a.SetComparePeer(&b);
    b.SetComparePeer(&a);
    // The context is the opposite view: BytesChanged gets the one to redraw, not the one that was
    // edited.
    a.SetBytesChangedProc(&BytesChanged, &b);
    b.SetBytesChangedProc(&BytesChanged, &a);
    Tile();
    AddMenuItems();
    // The second shows what the first shows, caret included.
    b.ScrollToOffset(a.m_topOffset, TRUE);
    b.m_extending = FALSE;
    // The caret is held to the second file's last byte: at offset 900 in the first and with 500
    // bytes in the second, it goes to 499.
    b.MoveCaret(std::min(a.m_caretOffset, b.m_file.m_lLength - 1), a.m_nibble, b.m_hexPane);
    try {
        // A file error here is reported but does not end the session: the views stay linked, and
        // the status lines and timer are still set up.
        m_count.Start(a.m_file, b.m_file);
    } catch (const CFileException& e) {
        ReportFileError(a.m_path, e);
    }
    ShowCounts();
    StartTimer();
}

CCompareSession::~CCompareSession() {
    // The timer and the count stop first, while the session and both frames still exist.
    if (m_bTimer)
        ::KillTimer(TimerWindow(), kTimerId);
    m_count.Stop();
    RemoveMenuItems();
    for (CDumpFrame* pDoc : m_pDocs) {
        pDoc->m_view.SetComparePeer(nullptr);
        pDoc->m_view.SetBytesChangedProc(nullptr, nullptr);
        // End may come from a frame whose child windows are already destroyed, so the status line
        // is touched only while it has a window.
        if (pDoc->m_statusLine.m_hWnd)
            pDoc->m_statusLine.ClearDifferences();
    }
}

// Places the first window on the left and the second on the right. The second is activated before
// the first, so the first ends up active with the other just behind it.
void CCompareSession::Tile() {
    HWND hClient = ::GetParent(m_pDocs[0]->GetSafeHwnd());
    if (!hClient)
        return;
    // A maximised window would take the other one along; icons come back as windows.
    for (CDumpFrame* pDoc : m_pDocs)
        if (::IsZoomed(pDoc->m_hWnd) || ::IsIconic(pDoc->m_hWnd))
            ::SendMessage(hClient, WM_MDIRESTORE, WPARAM(WORD(pDoc->m_hWnd)), 0);
    RECT rc;
    ::GetClientRect(hClient, &rc);
    const int w = rc.right - rc.left;
    const int h = rc.bottom - rc.top;
    m_pDocs[0]->MoveWindow(0, 0, w / 2, h, TRUE);
    // Takes the odd pixel: a client 801 wide gives 400 to the first window and 401 to this one.
    m_pDocs[1]->MoveWindow(w / 2, 0, w - w / 2, h, TRUE);
    ::SendMessage(hClient, WM_MDIACTIVATE, WPARAM(WORD(m_pDocs[1]->m_hWnd)), 0);
    ::SendMessage(hClient, WM_MDIACTIVATE, WPARAM(WORD(m_pDocs[0]->m_hWnd)), 0);
}

void CCompareSession::AddMenuItems() {
    HMENU hPopup = SearchPopup();
    // Items already present are left alone, so the popup never gets a second set from here.
    if (!hPopup || ::GetMenuState(hPopup, IDM_SEARCH_NEXT_DIFFERENCE, MF_BYCOMMAND) != UINT(-1))
        return;
    ::AppendMenu(hPopup, MF_SEPARATOR, 0, nullptr);
    ::AppendMenu(hPopup, MF_STRING, IDM_SEARCH_NEXT_DIFFERENCE, "Diferencia siguiente\tF6");
    ::AppendMenu(hPopup, MF_STRING, IDM_SEARCH_PREVIOUS_DIFFERENCE,
                 "Diferencia anterior\tShift+F6");
    ::DrawMenuBar(TimerWindow());
}

void CCompareSession::RemoveMenuItems() {
    HMENU hPopup = SearchPopup();
    if (!hPopup || ::GetMenuState(hPopup, IDM_SEARCH_NEXT_DIFFERENCE, MF_BYCOMMAND) == UINT(-1))
        return;
    ::DeleteMenu(hPopup, IDM_SEARCH_NEXT_DIFFERENCE, MF_BYCOMMAND);
    ::DeleteMenu(hPopup, IDM_SEARCH_PREVIOUS_DIFFERENCE, MF_BYCOMMAND);
    // With both commands gone, the separator added before them is last. GetMenuItemID gives 0 for
    // a separator, and the test keeps a real command at the end from being deleted.
    const int nLast = ::GetMenuItemCount(hPopup) - 1;
    if (nLast >= 0 && ::GetMenuItemID(hPopup, nLast) == 0)
        ::DeleteMenu(hPopup, UINT(nLast), MF_BYPOSITION);
    ::DrawMenuBar(TimerWindow());
}

void CCompareSession::BytesChanged(void* pContext, long lFrom, long lTo) {
    CCompareSession* pSession = s_pCurrent;
    if (!pSession)
        return;
    // The other view shows the same offsets: its colours may change too.
    auto* pPeer = static_cast<CDumpView*>(pContext);
    if (pPeer->m_hWnd)
        pPeer->Invalidate(FALSE);
    pSession->m_count.Invalidate(lFrom, lTo);
    pSession->StartTimer();
}

void CCompareSession::Refresh() {
    CDumpView& a = m_pDocs[0]->m_view;
    CDumpView& b = m_pDocs[1]->m_view;
    // Lets ShowCounts report a failure again after the files were reread.
    m_bErrorShown = FALSE;
    try {
        m_count.Start(a.m_file, b.m_file);
    } catch (const CFileException& e) {
        ReportFileError(a.m_path, e);
    }
    for (CDumpView* pView : {&a, &b})
        if (pView->m_hWnd)
            pView->Invalidate(FALSE);
    ShowCounts();
    StartTimer();
}

void CCompareSession::StartTimer() {
    if (m_bTimer)
        return;
    // Set only if the timer was really made, so a failed SetTimer is tried again at the next call.
    m_bTimer = ::SetTimer(TimerWindow(), kTimerId, kTimerInterval, &OnTimer) != 0;
}

void CCompareSession::OnTimer(HWND, UINT, UINT, DWORD) {
    if (s_pCurrent)
        s_pCurrent->Tick();
}

void CCompareSession::Tick() {
    BOOL bChanged = m_count.Poll();
    // Pending without working means stale chunks that nobody is counting. This tick only resumes
    // the count; m_bSkipShow makes the next tick that gets past this branch show the totals, even
    // if its Poll reports no change. An edit thus appears on the status lines at the second tick
    // at the earliest.
    if (!m_count.IsWorking() && m_count.IsPending()) {
        // Edits since the last tick: their chunks are counted from the files as they are now,
        // and the totals shown once that count had a moment, so that typing does not make
        // them flicker.
        try {
            m_count.Resume(m_pDocs[0]->m_view.m_file, m_pDocs[1]->m_view.m_file);
        } catch (const CFileException& e) {
            ReportFileError(m_pDocs[0]->m_view.m_path, e);
        }
        m_bSkipShow = TRUE;
        return;
    }
    if (bChanged || m_bSkipShow) {
        m_bSkipShow = FALSE;
        ShowCounts();
    }
    // Nothing is left to collect; BytesChanged or Refresh starts the timer again.
    if (!m_count.IsPending()) {
        ::KillTimer(TimerWindow(), kTimerId);
        m_bTimer = FALSE;
    }
}

void CCompareSession::ShowCounts() {
    CFileException error;
    const BOOL bFailed = m_count.GetError(&error);
    for (CDumpFrame* pDoc : m_pDocs) {
        if (!pDoc->m_statusLine.m_hWnd)
            continue;
        if (bFailed)
            pDoc->m_statusLine.SetDifferencesFailed();
        else
            pDoc->m_statusLine.SetDifferences(m_count.Bytes(), m_count.Runs(), m_count.Percent());
    }
    if (bFailed && !m_bErrorShown) {
        // Set before the report, so that a tick handled while the message is up does not report
        // the same failure again. Only Refresh clears it.
        m_bErrorShown = TRUE;
        ReportFileError(m_pDocs[0]->m_view.m_path, error);
    }
}

void CCompareSession::GoToDifference(CDumpFrame* pFrom, BOOL bNext) {
    CDumpView& view = pFrom->m_view;
    CDumpView& other = (pFrom == m_pDocs[0] ? m_pDocs[1] : m_pDocs[0])->m_view;
    // A caret past the end of the shorter file stands on the other, longer one.
    const long lFrom =
        other.m_caretOffset >= view.m_file.m_lLength ? other.m_caretOffset : view.m_caretOffset;

    // A file error returns early below, so this starting value is never shown as "No more
    // differences" for a failed read.
    SCANRESULT result{kScanNotFound, -1};
    try {
        auto a = CCompareSource::Snapshot(view.m_file);
        auto b = CCompareSource::Snapshot(other.m_file);
        CByteComparer comparer(*a, *b);
        CWaitCursor wait;
        CScanPoll poll(nullptr, nullptr);
        poll.Start();
        result = bNext ? comparer.FindNext(lFrom, &CScanPoll::Poll, &poll)
                       : comparer.FindPrevious(lFrom, &CScanPoll::Poll, &poll);
    } catch (const CFileException& e) {
        ReportFileError(view.m_path, e);
        return;
    }

    switch (result.outcome) {
        case kScanNotFound:
            ShowMessage(MB_ICONINFORMATION, "No more differences");
            break;
        case kScanInterrupted:
            ShowMessage(MB_ICONINFORMATION, "Search for differences interrupted by user");
            break;
        // With 100 bytes in the view and 300 in the other, a result at 99 moves the view's caret,
        // but one at 100 moves the other's.
        case kScanFound: {
            // The view that has the offset takes the caret there; the other follows as far
            // as its file goes.
            CDumpView& target = result.lPos < view.m_file.m_lLength ? view : other;
            target.m_extending = FALSE;
            target.MoveCaret(result.lPos, 0, target.m_hexPane);
            break;
        }
    }
}
