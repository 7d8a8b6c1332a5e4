#include "platform/afx/wnd.h"

// platform
#include "platform/afx/app.h"
#include "platform/afx/detail/app_lifetime.h"
#include "platform/afx/register_class.h"

// std
#include <memory>
#include <unordered_map>

namespace {

// Windows by handle value. Handles are not reused at once (the window system delays reuse),
// and an object leaves the map at WM_NCDESTROY or when it is detached.
std::unordered_map<WORD, CWnd*>& permanentMap() {
    static std::unordered_map<WORD, CWnd*> s_map;
    return s_map;
}

// Temporary wrappers are detached before they are deleted, so they never destroy a window.
struct TempWndMap : std::unordered_map<WORD, std::unique_ptr<CWnd>> {
    ~TempWndMap() { detachAll(); }
    void detachAll() {
        for (auto& [key, pWnd] : *this) pWnd->m_hWnd = nullptr;
    }
};

TempWndMap& tempMap() {
    static TempWndMap s_map;
    return s_map;
}

CWnd* g_pWndInit = nullptr;
const MSG* g_pCurrentMsg = nullptr;

// The message being handled, for Default(); nested sends stack up and unwind, also by
// exception.
class MessageScope {
public:
    MessageScope(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
        : m_msg{hWnd, message, wParam, lParam, 0, {0, 0}}, m_pPrevious(g_pCurrentMsg) {
        g_pCurrentMsg = &m_msg;
    }
    ~MessageScope() { g_pCurrentMsg = m_pPrevious; }
    MessageScope(const MessageScope&) = delete;
    MessageScope& operator=(const MessageScope&) = delete;

private:
    MSG m_msg;
    const MSG* m_pPrevious;
};

// The messages a window can receive before CreateWindow returns, the first of which picks up
// the creation hook. Restricting the pick-up to them keeps a window of a library class that
// was made without an object from taking the hook meant for another.
bool isCreationMessage(UINT message) {
    return message == WM_GETMINMAXINFO || message == WM_NCCREATE || message == WM_NCCALCSIZE ||
           message == WM_CREATE;
}

class CreationHook {
public:
    explicit CreationHook(CWnd* pWnd) : m_pPrevious(g_pWndInit) { g_pWndInit = pWnd; }
    ~CreationHook() { g_pWndInit = m_pPrevious; }
    bool consumed() const { return g_pWndInit == nullptr; }
    CreationHook(const CreationHook&) = delete;
    CreationHook& operator=(const CreationHook&) = delete;

private:
    CWnd* m_pPrevious;
};

}  // namespace

LRESULT AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (pWnd == nullptr) {
        if (g_pWndInit == nullptr || !isCreationMessage(message))
            return ::DefWindowProc(hWnd, message, wParam, lParam);
        pWnd = g_pWndInit;
        g_pWndInit = nullptr;
        if (!pWnd->Attach(hWnd))
            return ::DefWindowProc(hWnd, message, wParam, lParam);
    }

    MessageScope scope(hWnd, message, wParam, lParam);
    if (message != WM_NCDESTROY)
        return pWnd->WindowProc(message, wParam, lParam);

    // The object is detached after its last message even when a handler of it throws.
    LRESULT lResult = 0;
    try {
        lResult = pWnd->WindowProc(message, wParam, lParam);
    } catch (...) {
        pWnd->FinishNcDestroy();
        throw;
    }
    pWnd->FinishNcDestroy();
    return lResult;
}

void AfxHookWindowCreate(CWnd* pWnd) {
    g_pWndInit = pWnd;
}

BOOL AfxUnhookWindowCreate() {
    const bool bConsumed = g_pWndInit == nullptr;
    g_pWndInit = nullptr;
    return bConsumed;
}

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::~CWnd() {
    // While the object is being destroyed its window's last messages reach only CWnd's own
    // (empty) map, and PostNcDestroy is CWnd's, so nothing of the derived object is touched.
    if (m_hWnd && platform::afx::platformAlive() && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
    if (m_hWnd)
        Detach();
    if (CWinApp* pApp = AfxGetApp(); pApp && pApp->m_pMainWnd == this)
        pApp->m_pMainWnd = nullptr;
}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID) {
    if (lpszClassName == nullptr) {
        lpszClassName = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                            HBRUSH(WORD(COLOR_WINDOW + 1)));
        if (lpszClassName == nullptr)
            return FALSE;
    }
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top,
                    pParentWnd ? pParentWnd->m_hWnd : HWND(), HMENU(WORD(nID)));
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                    int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                    LPVOID lpParam) {
    if (m_hWnd)
        return FALSE;
    HWND hWnd;
    bool bAttached;
    {
        CreationHook hook(this);
        hWnd = ::CreateWindowEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, nWidth,
                                nHeight, hWndParent, nIDorHMenu, ::GetAppInstance(), lpParam);
        bAttached = hook.consumed();
    }
    // A failed creation may have destroyed the object with its window (PostNcDestroy), so it
    // is not touched again.
    if (!hWnd)
        return FALSE;
    // A window of a class the library did not register never saw the hook: route it here.
    return bAttached || SubclassWindow(hWnd);
}

BOOL CWnd::DestroyWindow() {
    HWND hWnd = m_hWnd;
    if (!hWnd)
        return FALSE;
    // The object may be gone after this call (PostNcDestroy).
    BOOL bResult = ::DestroyWindow(hWnd);
    // An attached window whose messages never came here got no WM_NCDESTROY of ours.
    if (CWnd* pWnd = FromHandlePermanent(hWnd); pWnd && !::IsWindow(hWnd))
        pWnd->Detach();
    return bResult;
}

BOOL CWnd::Attach(HWND hWndNew) {
    if (!hWndNew || m_hWnd || FromHandlePermanent(hWndNew))
        return FALSE;
    platform::afx::notePlatformInUse();
    permanentMap()[WORD(hWndNew)] = this;
    m_hWnd = hWndNew;
    return TRUE;
}

HWND CWnd::Detach() {
    HWND hWnd = m_hWnd;
    if (!hWnd)
        return hWnd;
    auto& map = permanentMap();
    if (auto it = map.find(WORD(hWnd)); it != map.end() && it->second == this)
        map.erase(it);
    if (m_pfnSuper && platform::afx::platformAlive() && ::IsWindow(hWnd))
        ::SetWindowLongPtr(hWnd, GWL_WNDPROC, reinterpret_cast<LPARAM>(m_pfnSuper));
    m_pfnSuper = nullptr;
    m_hWnd = nullptr;
    return hWnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    if (!::IsWindow(hWnd) || !Attach(hWnd))
        return FALSE;
    auto pfnOld = reinterpret_cast<WNDPROC>(::GetWindowLongPtr(hWnd, GWL_WNDPROC));
    if (pfnOld != &AfxWndProc) {
        m_pfnSuper = pfnOld;
        ::SetWindowLongPtr(hWnd, GWL_WNDPROC, reinterpret_cast<LPARAM>(&AfxWndProc));
    }
    return TRUE;
}

void CWnd::FinishNcDestroy() {
    permanentMap().erase(WORD(m_hWnd));
    m_hWnd = nullptr;
    m_pfnSuper = nullptr;
    if (CWinApp* pApp = AfxGetApp(); pApp && pApp->m_pMainWnd == this) {
        pApp->m_pMainWnd = nullptr;
        ::PostQuitMessage(0);
    }
    PostNcDestroy();
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
    if (!hWnd)
        return nullptr;
    auto& map = permanentMap();
    auto it = map.find(WORD(hWnd));
    return it == map.end() ? nullptr : it->second;
}

CWnd* CWnd::FromHandle(HWND hWnd) {
    if (CWnd* pWnd = FromHandlePermanent(hWnd))
        return pWnd;
    if (!hWnd || !::IsWindow(hWnd))
        return nullptr;
    auto& slot = tempMap()[WORD(hWnd)];
    if (!slot)
        slot = std::make_unique<CWnd>();
    slot->m_hWnd = hWnd;
    return slot.get();
}

void CWnd::DeleteTempMap() {
    tempMap().detachAll();
    tempMap().clear();
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Nothing here touches the object after a handler ran: the handler may have deleted it.
    if (message == WM_COMMAND) {
        if (OnCommand(wParam, lParam))
            return 0;
        return DefWindowProc(message, wParam, lParam);
    }
    LRESULT lResult = 0;
    if (OnWndMsg(message, wParam, lParam, &lResult))
        return lResult;
    return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pfnSuper)
        return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    return RouteCommand(wParam, lParam);
}

BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}

void CWnd::PostNcDestroy() {}

LRESULT CWnd::Default() {
    const MSG* pMsg = g_pCurrentMsg;
    if (pMsg == nullptr || !m_hWnd || pMsg->hwnd != m_hWnd)
        return 0;
    return DefWindowProc(pMsg->message, pMsg->wParam, pMsg->lParam);
}

const MSG* CWnd::GetCurrentMessage() {
    return g_pCurrentMsg;
}
