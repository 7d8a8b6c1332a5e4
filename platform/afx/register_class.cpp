#include "platform/afx/register_class.h"

// platform
#include "platform/afx/wnd.h"
#include "platform/kernel/wsprintf.h"

// std
#include <set>
#include <string>

LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
    char szName[64];
    wsprintf(szName, "Afx:%x:%x:%x:%x", nClassStyle, (UINT)WORD(hCursor), (UINT)WORD(hbrBackground),
             (UINT)WORD(hIcon));

    // Names live in a node-based set, so the pointer handed out stays valid. The window system
    // is asked every time, as it is the one that knows whether the class still exists.
    static std::set<std::string> s_names;
    LPCSTR lpszName = s_names.insert(szName).first->c_str();

    WNDCLASS wc{};
    wc.style = nClassStyle;
    wc.lpfnWndProc = &AfxWndProc;
    wc.hInstance = ::GetAppInstance();
    wc.hIcon = hIcon;
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.lpszClassName = lpszName;
    return AfxRegisterClass(&wc) ? lpszName : nullptr;
}

BOOL AfxRegisterClass(const WNDCLASS* lpWndClass) {
    WNDCLASS existing{};
    if (::GetClassInfo(lpWndClass->hInstance, lpWndClass->lpszClassName, &existing))
        return TRUE;
    return ::RegisterClass(lpWndClass);
}
