/*
 * Runs the frame side of a multiple-document window on top of the window system's MDI client.
 * Create records the window-menu position and then makes the window; WM_CREATE arrives within that
 * call, and WindowProc answers it by having OnCreateClient make the client. From then on
 * m_hWndMDIClient is the shared state: default processing, key translation, command routing and
 * the MDI methods all work through it. Those methods send WM_MDI messages, with window and menu
 * handles packed into 16-bit words.
 */
#include "platform/afx/mdi.h"

// platform
#include "platform/afx/app.h"

const RECT CMDIFrameWnd::rectDefault = {CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};

CMDIFrameWnd::CMDIFrameWnd() = default;

BOOL CMDIFrameWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                          const RECT& rect, CWnd* pParentWnd, LPCSTR lpszMenuName,
                          int nWindowMenuPos) {
    HMENU hMenu;
    if (lpszMenuName) {
        hMenu = ::LoadMenu(AfxGetInstanceHandle(), lpszMenuName);
        if (!hMenu)
            return FALSE;
    }
    // Must be set before CreateEx, since OnCreateClient reads it while the window is still being
    // created.
    m_nWindowMenuPos = nWindowMenuPos;
    // Only the left edge decides. A rect of {10, 20, 110, 220} gives a 100 by 200 window, while
    // rectDefault's zero right and bottom would make the subtraction meaningless.
    const bool bDefault = rect.left == CW_USEDEFAULT;
    const BOOL bCreated = CreateEx(0, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                                   bDefault ? CW_USEDEFAULT : rect.right - rect.left,
                                   bDefault ? CW_USEDEFAULT : rect.bottom - rect.top,
                                   pParentWnd ? pParentWnd->m_hWnd : HWND(), hMenu);
    // A window that was made took the menu with it when it went; one never made did not.
    if (!bCreated && hMenu && ::IsMenu(hMenu) && !IsWindow())
        ::DestroyMenu(hMenu);
    return bCreated;
}

BOOL CMDIFrameWnd::LoadAccelTable(LPCSTR lpszResourceName) {
    // A failed load also drops the table loaded earlier, so PreTranslateMessage then translates no
    // accelerators.
    m_hAccelTable = ::LoadAccelerators(AfxGetInstanceHandle(), lpszResourceName);
    return m_hAccelTable ? TRUE : FALSE;
}

BOOL CMDIFrameWnd::OnCreateClient(CREATESTRUCT* lpcs) {
    CLIENTCREATESTRUCT ccs{};
    ccs.idFirstChild = kFirstMDIChild;
    // With no menu or a negative position, hWindowMenu stays zero and no popup lists the
    // documents.
    if (lpcs && lpcs->hMenu && m_nWindowMenuPos >= 0)
        ccs.hWindowMenu = ::GetSubMenu(lpcs->hMenu, m_nWindowMenuPos);
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    m_hWndMDIClient = ::CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE,
                                     0, 0, rc.right, rc.bottom, m_hWnd, HMENU(WORD(0xE900)),
                                     AfxGetInstanceHandle(), &ccs);
    return m_hWndMDIClient ? TRUE : FALSE;
}

LRESULT CMDIFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The handle test keeps a second client from being made; returning -1 makes the window's
    // creation fail.
    if (message == WM_CREATE && !m_hWndMDIClient &&
        !OnCreateClient(reinterpret_cast<CREATESTRUCT*>(lParam)))
        return -1;
    return CWnd::WindowProc(message, wParam, lParam);
}

LRESULT CMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::DefFrameProc(m_hWnd, m_hWndMDIClient, message, wParam, lParam);
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg) {
    // Keys typed into a window of its own, such as a modeless dialog, are not the frame's.
    if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd))
        return FALSE;
    // The document-window keys go first, so an accelerator on the same key never sees them.
    if (m_hWndMDIClient && ::TranslateMDISysAccel(m_hWndMDIClient, pMsg))
        return TRUE;
    return m_hAccelTable && ::TranslateAccelerator(m_hWnd, m_hAccelTable, pMsg);
}

BOOL CMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The window menu's entries and the maximised window's system commands are the client's.
    if (LOWORD(wParam) >= 0xF000)
        return FALSE;
    if (m_hWndMDIClient) {
        HWND hActive(LOWORD(::SendMessage(m_hWndMDIClient, WM_MDIGETACTIVE, 0, 0)));
        // Null when no document is active or its window has no permanent object; the command then
        // goes to the frame.
        if (CWnd* pActive = CWnd::FromHandlePermanent(hActive);
            pActive && pActive->OnCommand(wParam, lParam))
            return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate) {
    if (pWndActivate)
        ::SendMessage(m_hWndMDIClient, WM_MDIACTIVATE, WPARAM(WORD(pWndActivate->m_hWnd)), 0);
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const {
    const LRESULT lResult = ::SendMessage(m_hWndMDIClient, WM_MDIGETACTIVE, 0, 0);
    // The reply packs two values: 0x00010234 means window 0x0234, maximised.
    if (pbMaximized)
        *pbMaximized = HIWORD(lResult) ? TRUE : FALSE;
    // The cast yields null for an active window whose object is not a CMDIChildWnd.
    return dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(HWND(LOWORD(lResult))));
}

void CMDIFrameWnd::MDIMaximize(CWnd* pWnd) {
    if (pWnd)
        ::SendMessage(m_hWndMDIClient, WM_MDIMAXIMIZE, WPARAM(WORD(pWnd->m_hWnd)), 0);
}

void CMDIFrameWnd::MDIRestore(CWnd* pWnd) {
    if (pWnd)
        ::SendMessage(m_hWndMDIClient, WM_MDIRESTORE, WPARAM(WORD(pWnd->m_hWnd)), 0);
}

HMENU CMDIFrameWnd::MDISetMenu(HMENU hFrameMenu, HMENU hWindowMenu) {
    return HMENU(LOWORD(::SendMessage(m_hWndMDIClient, WM_MDISETMENU, 0,
                                      MAKELPARAM(WORD(hFrameMenu), WORD(hWindowMenu)))));
}

void CMDIFrameWnd::MDITile() {
    MDITile(MDITILE_VERTICAL);
}
void CMDIFrameWnd::MDITile(int nType) {
    ::SendMessage(m_hWndMDIClient, WM_MDITILE, WPARAM(nType), 0);
}
void CMDIFrameWnd::MDICascade() {
    MDICascade(0);
}
void CMDIFrameWnd::MDICascade(int nType) {
    ::SendMessage(m_hWndMDIClient, WM_MDICASCADE, WPARAM(nType), 0);
}
