/*
 * Creates a document window by sending WM_MDICREATE to the frame's MDI client, and sends later
 * requests to that same client, which is the window's parent. The object belongs to its window:
 * PostNcDestroy deletes it, so Create deletes it by hand only when no window was ever attached.
 */
#include "platform/afx/mdi.h"

// platform
#include "platform/afx/app.h"
#include "platform/afx/register_class.h"

const RECT CMDIChildWnd::rectDefault = {CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};

BOOL CMDIChildWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                          const RECT& rect, CMDIFrameWnd* pParentWnd) {
    if (!pParentWnd)
        pParentWnd = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    if (!lpszClassName)
        lpszClassName = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                            HBRUSH(WORD(COLOR_WINDOW + 1)));
    // This refusal leaves the object alone, since the window it already has owns it.
    if (m_hWnd)
        return FALSE;
    if (!pParentWnd || !::IsWindow(pParentWnd->m_hWndMDIClient) || !lpszClassName) {
        delete this;
        return FALSE;
    }
    // Only the left edge is tested; with CW_USEDEFAULT there, right and bottom are ignored.
    const bool bDefault = rect.left == CW_USEDEFAULT;
    MDICREATESTRUCT mcs{};
    mcs.szClass = lpszClassName;
    mcs.szTitle = lpszWindowName;
    mcs.hOwner = AfxGetInstanceHandle();
    mcs.x = rect.left;
    mcs.y = rect.top;
    mcs.cx = bDefault ? CW_USEDEFAULT : rect.right - rect.left;
    mcs.cy = bDefault ? CW_USEDEFAULT : rect.bottom - rect.top;
    mcs.style = LONG(dwStyle);

    // The hook must be set before the send, because the window attaches to this object and handles
    // WM_CREATE inside it.
    AfxHookWindowCreate(this);
    const HWND hWnd(LOWORD(::SendMessage(pParentWnd->m_hWndMDIClient, WM_MDICREATE, 0,
                                         reinterpret_cast<LPARAM>(&mcs))));
    // From here the object may already be deleted, so no member is touched until hWnd is known to
    // be non-null.
    const BOOL bAttached = AfxUnhookWindowCreate();
    if (!hWnd) {
        // A window that had begun took this object with it (PostNcDestroy); one that never
        // began leaves it to go here.
        if (!bAttached)
            delete this;
        return FALSE;
    }
    // A window of a class the library did not register never saw the hook: route it here.
    if (!bAttached && !SubclassWindow(hWnd)) {
        ::SendMessage(pParentWnd->m_hWndMDIClient, WM_MDIDESTROY, WPARAM(WORD(hWnd)), 0);
        // The window never attached, so its destruction did not delete the object.
        delete this;
        return FALSE;
    }
    return TRUE;
}

// The object is gone when this returns.
void CMDIChildWnd::MDIDestroy() {
    ::SendMessage(::GetParent(m_hWnd), WM_MDIDESTROY, WPARAM(WORD(m_hWnd)), 0);
}

void CMDIChildWnd::MDIActivate() {
    ::SendMessage(::GetParent(m_hWnd), WM_MDIACTIVATE, WPARAM(WORD(m_hWnd)), 0);
}

void CMDIChildWnd::MDIMaximize() {
    ::SendMessage(::GetParent(m_hWnd), WM_MDIMAXIMIZE, WPARAM(WORD(m_hWnd)), 0);
}

void CMDIChildWnd::MDIRestore() {
    ::SendMessage(::GetParent(m_hWnd), WM_MDIRESTORE, WPARAM(WORD(m_hWnd)), 0);
}

// Two steps up: the document's parent is the client, and the client's parent is the frame. Null
// when that object is not a CMDIFrameWnd.
CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
    return dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandlePermanent(::GetParent(::GetParent(m_hWnd))));
}

LRESULT CMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::DefMDIChildProc(m_hWnd, message, wParam, lParam);
}

void CMDIChildWnd::PostNcDestroy() {
    delete this;
}
