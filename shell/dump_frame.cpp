#include "shell/dump_frame.h"

// program
#include "res/resource_ids.h"
#include "shell/compare_session.h"
#include "shell/editor_frame.h"
#include "shell/values_window.h"

// platform
#include "platform/afx/app.h"
#include "platform/afx/register_class.h"
#include "platform/commdlg/commdlg.h"

// std
#include <cstring>

namespace {

constexpr UINT kViewId = 1;
constexpr UINT kLayoutFlags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_DRAWFRAME;

}  // namespace

BEGIN_MESSAGE_MAP(CDumpFrame, CMDIChildWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_WM_MDIACTIVATE()
ON_WM_QUERYENDSESSION()
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_COMMAND(IDM_FILE_SAVE, OnFileSave)
ON_COMMAND(IDM_FILE_CLOSE, OnFileClose)
ON_COMMAND(IDM_FILE_RELOAD, OnFileReload)
ON_COMMAND(IDM_FILE_PRINT, OnFilePrint)
ON_COMMAND(IDM_EDIT_UNDO, OnEditUndo)
ON_COMMAND(IDM_EDIT_COPY, OnEditCopy)
ON_COMMAND(IDM_EDIT_PASTE, OnEditPaste)
ON_COMMAND(IDM_EDIT_SELECT_ALL, OnEditSelectAll)
ON_COMMAND(IDM_EDIT_UNDO_LAST, OnEditUndoLast)
ON_COMMAND(IDM_EDIT_REDO, OnEditRedo)
ON_COMMAND(IDM_FILE_SAVE_SELECTION, OnFileSaveSelection)
ON_COMMAND(IDM_EDIT_COPY_AS_HEX, OnEditCopyAsHex)
ON_COMMAND(IDM_EDIT_COPY_AS_HEX_COMPACT, OnEditCopyAsHexCompact)
ON_COMMAND(IDM_EDIT_COPY_AS_C_ARRAY, OnEditCopyAsCArray)
ON_COMMAND(IDM_EDIT_COPY_AS_BASE64, OnEditCopyAsBase64)
ON_COMMAND(IDM_EDIT_COPY_AS_ESCAPED, OnEditCopyAsEscaped)
ON_COMMAND(IDM_EDIT_COPY_AS_CHARACTERS, OnEditCopyAsCharacters)
ON_COMMAND(IDM_EDIT_PASTE_HEX, OnEditPasteHex)
ON_COMMAND(IDM_EDIT_CHECKSUM, OnEditChecksum)
ON_COMMAND(IDM_EDIT_FILL, OnEditFill)
ON_COMMAND(IDM_SEARCH_FIND, OnSearchFind)
ON_COMMAND(IDM_SEARCH_FIND_NEXT, OnSearchFindNext)
ON_COMMAND(IDM_SEARCH_GOTO, OnSearchGoTo)
ON_COMMAND(IDM_SEARCH_FIND_ALL, OnSearchFindAll)
ON_COMMAND(IDM_SEARCH_REPLACE, OnSearchReplace)
END_MESSAGE_MAP()

CDumpFrame::CDumpFrame() {
    m_view.SetCaretMovedProc(&CaretMoved, this);
}

CDumpFrame::~CDumpFrame() {
    // A window destroyed without being told it lost activation must not stay the menus' target.
    if (g_pActiveDoc == this)
        g_pActiveDoc = nullptr;
    if (g_pValuesWindow)
        g_pValuesWindow->DocumentGone(&m_view);
    CCompareSession::End(this);
}

void CDumpFrame::OnDestroy() {
    // The other window of a comparison must not go on pointing at this one's view.
    CCompareSession::End(this);
    CMDIChildWnd::OnDestroy();
}

void CDumpFrame::CaretMoved(void* pContext, long lCaretOffset) {
    auto* pDoc = static_cast<CDumpFrame*>(pContext);
    pDoc->m_statusLine.SetOffset(lCaretOffset);
    if (g_pValuesWindow && pDoc == g_pActiveDoc)
        g_pValuesWindow->Follow();
}

BOOL CDumpFrame::OnCommand(WPARAM wParam, LPARAM lParam) {
    // A command may change bytes without moving the caret (paste, undo) or close this very
    // window: the inspector reads the active document again afterwards.
    const BOOL bDone = CMDIChildWnd::OnCommand(wParam, lParam);
    if (bDone && g_pValuesWindow)
        g_pValuesWindow->FollowLater(FALSE);
    return bDone;
}

BOOL CDumpFrame::CreateForFile(LPCSTR pszPath, BOOL bReadOnly) {
    if (!m_view.OpenFile(pszPath, bReadOnly)) {
        delete this;
        return FALSE;
    }

    HICON hIcon = ::LoadIcon(AfxGetInstanceHandle(), "DocIcon");
    LPCSTR szClass = AfxRegisterWndClass(0, ::LoadCursor(HINSTANCE(), IDC_ARROW),
                                         HBRUSH(WORD(COLOR_WINDOW + 1)), hIcon);
    char szTitle[256];
    if (::GetFileTitle(pszPath, szTitle, sizeof szTitle) != 0) {
        std::strncpy(szTitle, pszPath, sizeof szTitle - 1);
        szTitle[sizeof szTitle - 1] = '\0';
    }
    // A failed creation takes this object with it.
    if (!Create(szClass, szTitle, WS_MAXIMIZE, rectDefault, nullptr))
        return FALSE;
    SetFocus();
    return TRUE;
}

int CDumpFrame::OnCreate(CREATESTRUCT*) {
    LPCSTR szClass = AfxRegisterWndClass(0, ::LoadCursor(HINSTANCE(), IDC_ARROW),
                                         HBRUSH(WORD(COLOR_WINDOW + 1)));
    if (!szClass || !m_view.Create(szClass, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL,
                                   CRect(0, 0, 0, 0), this, kViewId))
        return -1;
    if (!m_statusLine.CreateLine(this, m_view.m_file.m_lLength, 0))
        return -1;
    if (m_view.m_readOnly)
        m_statusLine.SetReadOnly(TRUE);
    return 0;
}

void CDumpFrame::OnSize(UINT nType, int cx, int cy) {
    // Minimised, the children keep their layout; the size in the message is not used.
    if ((nType == SIZE_RESTORED || nType == SIZE_MAXIMIZED) && m_view.m_hWnd &&
        m_statusLine.m_hWnd) {
        CRect rcStatus;
        m_statusLine.GetWindowRect(&rcStatus);
        const int s = rcStatus.Height();
        CRect rcClient;
        GetClientRect(&rcClient);
        const int w = rcClient.Width();
        const int h = rcClient.Height();
        // The view leaves a strip of background on its left and reaches one pixel past the
        // right edge, hiding its scroll bar's outer line.
        HDWP hdwp = ::BeginDeferWindowPos(2);
        hdwp = ::DeferWindowPos(hdwp, m_view.m_hWnd, HWND(), 3, 0, w - 2, h - s, kLayoutFlags);
        hdwp = ::DeferWindowPos(hdwp, m_statusLine.m_hWnd, HWND(), 0, h - s, w, s, kLayoutFlags);
        ::EndDeferWindowPos(hdwp);
    }
    CMDIChildWnd::OnSize(nType, cx, cy);
}

void CDumpFrame::OnSetFocus(CWnd*) {
    if (m_view.m_hWnd)
        m_view.SetFocus();
}

void CDumpFrame::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd*) {
    g_pActiveDoc = bActivate ? this : nullptr;
    if (g_pValuesWindow)
        g_pValuesWindow->FollowLater(FALSE);
    if (bActivate && g_pMainFrame)
        g_pMainFrame->PostMessage(WM_NOTICEOUTSIDECHANGES);
    if (bActivate || pActivateWnd)
        return;

    // The last document window is going: the frame gets the menu for no document back.
    HWND hClient = ::GetParent(m_hWnd);
    HMENU hMenu = ::LoadMenu(AfxGetInstanceHandle(), "InitMenu");
    HMENU hOld(LOWORD(::SendMessage(hClient, WM_MDISETMENU, 0, MAKELPARAM(WORD(hMenu), 0))));
    if (hOld && hOld != hMenu)
        ::DestroyMenu(hOld);
    ::DrawMenuBar(::GetParent(hClient));
}
