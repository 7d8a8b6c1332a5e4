/*
 * Creates the main window from the stored settings, gives it the full menu when a first document
 * opens, and sets menu items from the active document each time a menu is about to show. The
 * active document is read through g_pActiveDoc, which can be null, so handlers test it first.
 * Closing runs in a fixed order: every document is asked, the documents are destroyed, the
 * settings are written while the frame's window still exists, and the window is destroyed last.
 * Work that must wait for the message loop is posted to the frame as a private message.
 */
#include "shell/editor_frame.h"

// program
#include "res/resource_ids.h"
#include "shell/state/display_state.h"
#include "shell/compare_session.h"
#include "shell/dump_frame.h"
#include "shell/state/settings.h"
#include "shell/state/values_settings.h"
#include "shell/values_window.h"
#include "store/message.h"

// platform
#include "platform/afx/app.h"
#include "platform/afx/register_class.h"
#include "platform/shellapi/shellapi.h"
#include "platform/user/clipboard.h"

// std
#include <new>

CEditorFrame* g_pMainFrame = nullptr;
CDumpFrame* g_pActiveDoc = nullptr;

namespace {

// The popup of "MainMenu" that lists the document windows.
constexpr int kWindowMenuPos = 4;

// Evaluated when asked, so after PostNcDestroy clears g_pMainFrame the answer is a null handle and
// not a stale one.
HWND MessageOwner() {
    return g_pMainFrame ? g_pMainFrame->GetSafeHwnd() : HWND();
}

}  // namespace

// The handlers for opening, dialogs, comparing and print setup are defined in the sibling
// editor_frame_*.cpp sources; an entry here needs its member there.
BEGIN_MESSAGE_MAP(CEditorFrame, CMDIFrameWnd)
ON_WM_INITMENU()
ON_WM_ACTIVATE()
ON_MESSAGE(WM_NOTICEOUTSIDECHANGES, OnNoticeOutsideChanges)
ON_WM_QUERYENDSESSION()
ON_WM_CLOSE()
ON_WM_DROPFILES()
ON_COMMAND(IDM_FILE_OPEN, OnFileOpen)
ON_COMMAND(IDM_FILE_PRINT_SETUP, OnFilePrintSetup)
ON_COMMAND(IDM_FILE_EXIT, OnFileExit)
ON_COMMAND(IDM_OPTIONS_SETTINGS, OnOptions)
ON_COMMAND(IDM_OPTIONS_FONT, OnFont)
ON_COMMAND(IDM_OPTIONS_SAVE_ON_EXIT, OnToggleSaveSettings)
ON_COMMAND(IDM_WINDOW_CASCADE, OnWindowCascade)
ON_COMMAND(IDM_WINDOW_TILE, OnWindowTile)
ON_COMMAND(IDM_WINDOW_ARRANGE_ICONS, OnWindowArrangeIcons)
ON_COMMAND(IDM_WINDOW_CLOSE_ALL, OnWindowCloseAll)
ON_COMMAND(IDM_WINDOW_VALUES, OnWindowValues)
ON_MESSAGE(WM_SHOWVALUES, OnShowValues)
ON_COMMAND(IDM_WINDOW_COMPARE, OnWindowCompare)
ON_COMMAND(IDM_WINDOW_END_COMPARE, OnWindowEndCompare)
ON_COMMAND(IDM_SEARCH_NEXT_DIFFERENCE, OnNextDifference)
ON_COMMAND(IDM_SEARCH_PREVIOUS_DIFFERENCE, OnPreviousDifference)
ON_COMMAND(IDM_HELP_ABOUT, OnAbout)
END_MESSAGE_MAP()

CEditorFrame::CEditorFrame() {
    FrameSettings settings = ReadFrameSettings();
    // Pulls a stored rectangle back onto the present screen: a window 1920 wide stored at x 300
    // lands at x 0 on a screen 1920 wide. The CW_USEDEFAULT rectangle passes through unchanged.
    settings.rcWindow = FitFrameRect(
        settings.rcWindow, SIZE{::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)});
    // Set before the early return below, so the member has a value even when no window is created.
    m_bSaveSettings = settings.bSaveSettings;
    g_bDecimal = settings.bDecimal;

    HINSTANCE hInstance = AfxGetInstanceHandle();
    LPCSTR szClass = AfxRegisterWndClass(0, ::LoadCursor(HINSTANCE(), IDC_ARROW), HBRUSH(),
                                         ::LoadIcon(hInstance, "FrameIcon"));
    LoadAccelTable("MainAccelTable");
    if (!szClass ||
        !Create(szClass, "Byteloom", settings.dwStyle, settings.rcWindow, nullptr, "InitMenu"))
        return;
    ::DragAcceptFiles(m_hWnd, TRUE);
    SetMessageOwnerProc(&MessageOwner);
    // Once the frame is shown, the inspector comes back if it was shown when the program ended.
    if (ReadValuesSettings().bShown)
        PostMessage(WM_SHOWVALUES);
}

void CEditorFrame::PostNcDestroy() {
    if (g_pMainFrame == this)
        g_pMainFrame = nullptr;
    delete this;
}

// Creating the document window changes g_pActiveDoc, so whether one was active is noted
// beforehand. Only an opening that starts with no active document goes on to install "MainMenu";
// later ones find it in place.
void CEditorFrame::OpenDocument(LPCSTR pszPath, BOOL bReadOnly) {
    const bool bHadDocument = g_pActiveDoc != nullptr;
    CDumpFrame* pDoc = new (std::nothrow) CDumpFrame;
    if (!pDoc)
        return;
    if (!pDoc->CreateForFile(pszPath, bReadOnly))
        return;  // the object is gone and the reason was shown
    if (bHadDocument)
        return;

    HMENU hMenu = ::LoadMenu(AfxGetInstanceHandle(), "MainMenu");
    if (!hMenu)
        return;
    // MDISetMenu hands back the menu it replaced without destroying it, so that one is freed here.
    // The comparison keeps the menu just installed from being destroyed.
    HMENU hOld = MDISetMenu(hMenu, ::GetSubMenu(hMenu, kWindowMenuPos));
    if (hOld && hOld != hMenu)
        ::DestroyMenu(hOld);
    ::DrawMenuBar(m_hWnd);
}

void CEditorFrame::OnInitMenu(HMENU hMenu) {
    const bool bValues = g_pValuesWindow && g_pValuesWindow->IsWindowVisible();
    ::CheckMenuItem(hMenu, IDM_WINDOW_VALUES, MF_BYCOMMAND | (bValues ? MF_CHECKED : MF_UNCHECKED));
    // With no document active, only the inspector's check mark is updated; everything below reads
    // the document's view.
    if (!g_pActiveDoc)
        return;
    ::CheckMenuItem(hMenu, IDM_OPTIONS_SAVE_ON_EXIT,
                    MF_BYCOMMAND | (m_bSaveSettings ? MF_CHECKED : MF_UNCHECKED));
    CDumpView& view = g_pActiveDoc->m_view;
    // Save and Undo depend on pending changes in the file, while the undo-last and redo items
    // below follow the history's own state.
    const UINT nChanged = !view.m_file.HasChanges() ? MF_GRAYED : MF_ENABLED;
    ::EnableMenuItem(hMenu, IDM_FILE_SAVE, MF_BYCOMMAND | nChanged);
    ::EnableMenuItem(hMenu, IDM_EDIT_UNDO, MF_BYCOMMAND | nChanged);
    CUndoHistory& history = view.m_file.m_history;
    ::EnableMenuItem(hMenu, IDM_EDIT_UNDO_LAST,
                     MF_BYCOMMAND | (history.CanUndo() ? MF_ENABLED : MF_GRAYED));
    ::EnableMenuItem(hMenu, IDM_EDIT_REDO,
                     MF_BYCOMMAND | (history.CanRedo() ? MF_ENABLED : MF_GRAYED));
    const UINT nSelection = view.GetSelection(NULL, NULL) ? MF_ENABLED : MF_GRAYED;
    ::EnableMenuItem(hMenu, IDM_EDIT_COPY, MF_BYCOMMAND | nSelection);
    // Either format is enough for Paste. g_cfBinary is 0 until it is registered, and is then not
    // asked about.
    const bool bPaste = (g_cfBinary && ::IsClipboardFormatAvailable(g_cfBinary)) ||
                        ::IsClipboardFormatAvailable(CF_TEXT);
    ::EnableMenuItem(hMenu, IDM_EDIT_PASTE, MF_BYCOMMAND | (bPaste ? MF_ENABLED : MF_GRAYED));
    ::EnableMenuItem(hMenu, IDM_FILE_SAVE_SELECTION, MF_BYCOMMAND | nSelection);
    // Relies on the copy-as command ids being consecutive, from hexadecimal to characters.
    for (UINT id = IDM_EDIT_COPY_AS_HEX; id <= IDM_EDIT_COPY_AS_CHARACTERS; ++id)
        ::EnableMenuItem(hMenu, id, MF_BYCOMMAND | nSelection);
    ::EnableMenuItem(hMenu, IDM_EDIT_FILL, MF_BYCOMMAND | nSelection);
    const bool bText = ::IsClipboardFormatAvailable(CF_TEXT);
    ::EnableMenuItem(hMenu, IDM_EDIT_PASTE_HEX, MF_BYCOMMAND | (bText ? MF_ENABLED : MF_GRAYED));
    ::EnableMenuItem(hMenu, IDM_WINDOW_END_COMPARE,
                     MF_BYCOMMAND | (CCompareSession::Current() ? MF_ENABLED : MF_GRAYED));
}

// Returns a snapshot of handles, empty when there is no client window. A handle may die while a
// caller works through the list, so callers that send messages check it with IsWindow.
std::vector<HWND> CEditorFrame::GetDocumentWindows() const {
    std::vector<HWND> docs;
    if (!m_hWndMDIClient)
        return docs;
    for (HWND h = ::GetWindow(m_hWndMDIClient, GW_CHILD); h; h = ::GetNextWindow(h, GW_HWNDNEXT))
        if (!::GetWindow(h, GW_OWNER))
            docs.push_back(h);
    return docs;
}

// A zero reply to WM_QUERYENDSESSION is a refusal. With no documents the answer is TRUE.
BOOL CEditorFrame::QueryCloseAll() {
    // Taken before asking: a prompt runs a modal loop, and the walk must not depend on
    // windows that change meanwhile.
    for (HWND h : GetDocumentWindows())
        if (::IsWindow(h) && !::SendMessage(h, WM_QUERYENDSESSION, 0, 0))
            return FALSE;
    return TRUE;
}

void CEditorFrame::DestroyAllDocuments() {
    ::ShowWindow(m_hWndMDIClient, SW_HIDE);
    // The list is read afresh on each pass because every destruction changes it.
    for (;;) {
        std::vector<HWND> docs = GetDocumentWindows();
        if (docs.empty())
            break;
        ::SendMessage(m_hWndMDIClient, WM_MDIDESTROY, WPARAM(WORD(docs.front())), 0);
        // A child the client would not destroy would otherwise be found again for ever.
        if (::IsWindow(docs.front()))
            break;
    }
    ::ShowWindow(m_hWndMDIClient, SW_SHOW);
}

void CEditorFrame::WriteSettings(BOOL bAll) {
    // The restored rectangle, never the maximised one or the icon's.
    WINDOWPLACEMENT wp{};
    // GetWindowPlacement requires the length to be filled in beforehand.
    wp.length = sizeof wp;
    CRect rcWindow;
    if (::GetWindowPlacement(m_hWnd, &wp))
        rcWindow = wp.rcNormalPosition;
    else
        GetWindowRect(&rcWindow);
    LOGFONT lf{};
    // Stays null when there is no display font, and WriteSettingsFile then leaves "Font" and
    // "Size" as they are. Otherwise it points into lf, which must outlive that call.
    LPCSTR szFace = nullptr;
    if (g_fontDisplay.GetSafeHandle() != HFONT() && g_fontDisplay.GetObject(sizeof lf, &lf) > 0) {
        lf.lfFaceName[LF_FACESIZE - 1] = '\0';
        szFace = lf.lfFaceName;
    }
    WriteSettingsFile(m_bSaveSettings, bAll, rcWindow, IsZoomed(), g_bDecimal, szFace, g_cyChar);
    if (bAll) {
        // The inspector's place is kept only once it has one.
        ValuesSettings values;
        if (g_pValuesWindow) {
            values.bShown = g_pValuesWindow->IsWindowVisible();
            values.bPlaced = TRUE;
            values.ptPlace = g_pValuesWindow->Place();
        }
        WriteValuesSettings(values);
    }
}

void CEditorFrame::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
    CMDIFrameWnd::OnActivate(nState, pWndOther, bMinimized);
    // Not inside the activation itself: a box shown there would take the activation away.
    if (nState != WA_INACTIVE)
        PostMessage(WM_NOTICEOUTSIDECHANGES);
}

// The message was posted, so the active document may have changed or gone by now. A comparison is
// refreshed only if the file reported a change and its document takes part.
LRESULT CEditorFrame::OnNoticeOutsideChanges(WPARAM, LPARAM) {
    if (g_pActiveDoc && g_pActiveDoc->m_view.m_file.NoticeOutsideChange())
        if (CCompareSession* pSession = CCompareSession::Current())
            if (pSession->Involves(g_pActiveDoc))
                pSession->Refresh();
    return 0;
}

BOOL CEditorFrame::OnQueryEndSession() {
    return QueryCloseAll();
}

void CEditorFrame::OnClose() {
    // A drop is still opening files in OnDropFiles. The flag ends its loop, and it posts WM_CLOSE
    // again afterwards.
    if (m_bOpeningDrop) {
        m_bCloseAfterDrop = TRUE;
        return;
    }
    if (!QueryCloseAll())
        return;
    DestroyAllDocuments();
    WriteSettings(m_bSaveSettings);
    // PostNcDestroy deletes this object during the call, so no member may be touched after it.
    DestroyWindow();
}

void CEditorFrame::OnFileExit() {
    // With Shift the settings are saved now and the program keeps running.
    if (::GetKeyState(VK_SHIFT) < 0)
        WriteSettings(TRUE);
    else
        OnClose();
}

void CEditorFrame::OnToggleSaveSettings() {
    // Any nonzero stored value counts as on: 5 becomes 0, and the next toggle gives 1.
    m_bSaveSettings = m_bSaveSettings ? 0 : 1;
}

void CEditorFrame::OnWindowCascade() {
    ::SendMessage(m_hWndMDIClient, WM_MDICASCADE, 0, 0);
}

void CEditorFrame::OnWindowTile() {
    ::SendMessage(m_hWndMDIClient, WM_MDITILE, MDITILE_HORIZONTAL, 0);
}

void CEditorFrame::OnWindowArrangeIcons() {
    ::SendMessage(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0);
}

void CEditorFrame::OnWindowValues() {
    CValuesWindow* pValues = CValuesWindow::Create(this);
    if (pValues)
        pValues->Show(!pValues->IsWindowVisible());
}

// Always shows the inspector, where the menu command toggles it.
LRESULT CEditorFrame::OnShowValues(WPARAM, LPARAM) {
    if (CValuesWindow* pValues = CValuesWindow::Create(this))
        pValues->Show(TRUE);
    return 0;
}

void CEditorFrame::OnWindowCloseAll() {
    if (QueryCloseAll())
        DestroyAllDocuments();
}

void RefreshAllDocuments() {
    if (!g_pMainFrame)
        return;
    // The radix of its offset, or the display font of its cells, changed too.
    if (g_pValuesWindow)
        g_pValuesWindow->FollowLater(TRUE);
    for (HWND h : g_pMainFrame->GetDocumentWindows())
        if (CWnd* pDoc = CWnd::FromHandle(h))
            RefreshLayout(pDoc);
}

void RefreshLayout(CWnd* pDoc) {
    CRect rc;
    pDoc->GetWindowRect(&rc);
    HWND hClient = ::GetParent(pDoc->GetSafeHwnd());
    // MoveWindow places a child in its parent's client coordinates. With the client's origin at
    // screen (10, 60), a window from (30, 100) to (430, 400) becomes (20, 40) to (420, 340), still
    // 400 by 300.
    POINT corners[2] = {{rc.left, rc.top}, {rc.right, rc.bottom}};
    ::ScreenToClient(hClient, &corners[0]);
    ::ScreenToClient(hClient, &corners[1]);
    pDoc->ShowWindow(SW_HIDE);
    // Moving a window to the size it already has brings no size message, so it passes through zero
    // size, hidden meanwhile.
    pDoc->MoveWindow(0, 0, 0, 0, TRUE);
    pDoc->MoveWindow(corners[0].x, corners[0].y, corners[1].x - corners[0].x,
                     corners[1].y - corners[0].y, TRUE);
    // Shows the window without activating it, so a refresh of all documents leaves the active one
    // as it was.
    pDoc->ShowWindow(SW_SHOWNA);
    // A larger cell or a wider line can leave the caret's line below the window.
    if (CDumpFrame* pDumpFrame = dynamic_cast<CDumpFrame*>(pDoc))
        pDumpFrame->m_view.ScrollCaretIntoView();
}
