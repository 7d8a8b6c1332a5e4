// The device contexts a window lends: for painting, for its client area, for the whole window.
#include "platform/afx/dc.h"

// platform
#include "platform/afx/detail/app_lifetime.h"
#include "platform/afx/wnd.h"

// DrawIcon is the window system's, not GDI's.
BOOL CDC::DrawIcon(int x, int y, HICON hIcon) {
    return ::DrawIcon(m_hDC, x, y, hIcon);
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : HWND()) {
    Attach(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC() {
    // EndPaint also ends a paint whose BeginPaint gave no DC, so the window is validated.
    if (platform::afx::platformAlive())
        ::EndPaint(m_hWnd, &m_ps);
    Detach();
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : HWND()) {
    Attach(::GetDC(m_hWnd));
}

CClientDC::~CClientDC() {
    if (m_hDC && platform::afx::platformAlive())
        ::ReleaseDC(m_hWnd, m_hDC);
    Detach();
}

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : HWND()) {
    Attach(::GetWindowDC(m_hWnd));
}

CWindowDC::~CWindowDC() {
    if (m_hDC && platform::afx::platformAlive())
        ::ReleaseDC(m_hWnd, m_hDC);
    Detach();
}
