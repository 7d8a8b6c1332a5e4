/*
 * Wraps a GDI device context: drawing, attribute and clipping calls go to the global function of
 * the same name with m_hDC. Attach takes over a handle, Detach gives it up undeleted, and DeleteDC
 * or the destructor deletes it. The typed SelectObject overloads all go through the HGDIOBJ one,
 * which refuses null, and turn the replaced handle into a wrapper with FromHandle.
 */
#include "platform/afx/dc.h"

// platform
#include "platform/afx/detail/app_lifetime.h"

// The window DC classes detach in their own destructors, which run first, so a borrowed DC is not
// deleted here. The platformAlive check covers a CDC with static storage, destroyed when GDI's
// tables may be gone.
CDC::~CDC() {
    if (m_hDC && platform::afx::platformAlive())
        ::DeleteDC(m_hDC);
}

// Takes ownership of hDC. A null handle is refused and m_hDC stays as it was.
BOOL CDC::Attach(HDC hDC) {
    if (!hDC)
        return FALSE;
    // Arms the exit guard that platformAlive reports on. The handle already exists, so the tables
    // behind it were built earlier and are destroyed after the guard.
    platform::afx::notePlatformInUse();
    m_hDC = hDC;
    return TRUE;
}

// Ownership passes to the caller; the destructor then finds null and deletes nothing.
HDC CDC::Detach() {
    HDC hDC = m_hDC;
    m_hDC = nullptr;
    return hDC;
}

BOOL CDC::DeleteDC() {
    if (!m_hDC)
        return FALSE;
    // Detach clears m_hDC before the deletion, so the destructor cannot delete the same DC again.
    return ::DeleteDC(Detach());
}

// m_hObject is an HGDIOBJ, so the inner call picks the handle overload and does not recurse. The
// result goes through its 16-bit value to become an HFONT.
CFont* CDC::SelectObject(CFont* pFont) {
    return CFont::FromHandle(HFONT(WORD(SelectObject(pFont ? pFont->m_hObject : HGDIOBJ()))));
}

CPen* CDC::SelectObject(CPen* pPen) {
    return CPen::FromHandle(HPEN(WORD(SelectObject(pPen ? pPen->m_hObject : HGDIOBJ()))));
}

CBrush* CDC::SelectObject(CBrush* pBrush) {
    return CBrush::FromHandle(HBRUSH(WORD(SelectObject(pBrush ? pBrush->m_hObject : HGDIOBJ()))));
}

CGdiObject* CDC::SelectObject(CGdiObject* pObject) {
    return CGdiObject::FromHandle(SelectObject(pObject ? pObject->m_hObject : HGDIOBJ()));
}

// A null object, or a wrapper that holds no handle, ends here without reaching GDI.
HGDIOBJ CDC::SelectObject(HGDIOBJ hObject) {
    if (!m_hDC || !hObject)
        return nullptr;
    return ::SelectObject(m_hDC, hObject);
}

CGdiObject* CDC::SelectStockObject(int nIndex) {
    return CGdiObject::FromHandle(SelectObject(::GetStockObject(nIndex)));
}

COLORREF CDC::SetTextColor(COLORREF crColor) {
    return ::SetTextColor(m_hDC, crColor);
}
COLORREF CDC::GetTextColor() const {
    return ::GetTextColor(m_hDC);
}
COLORREF CDC::SetBkColor(COLORREF crColor) {
    return ::SetBkColor(m_hDC, crColor);
}
COLORREF CDC::GetBkColor() const {
    return ::GetBkColor(m_hDC);
}
int CDC::SetBkMode(int nBkMode) {
    return ::SetBkMode(m_hDC, nBkMode);
}
int CDC::GetBkMode() const {
    return ::GetBkMode(m_hDC);
}
int CDC::GetDeviceCaps(int nIndex) const {
    return ::GetDeviceCaps(m_hDC, nIndex);
}
int CDC::SaveDC() {
    return ::SaveDC(m_hDC);
}
BOOL CDC::RestoreDC(int nSavedDC) {
    return ::RestoreDC(m_hDC, nSavedDC);
}

BOOL CDC::TextOut(int x, int y, LPCSTR lpszString, int nCount) {
    return ::TextOut(m_hDC, x, y, lpszString, nCount);
}

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCSTR lpszString, UINT nCount,
                     const int* lpDxWidths) {
    return ::ExtTextOut(m_hDC, x, y, nOptions, lpRect, lpszString, nCount, lpDxWidths);
}

BOOL CDC::GetTextMetrics(LPTEXTMETRIC lpMetrics) const {
    return ::GetTextMetrics(m_hDC, lpMetrics);
}

// A failed measurement gives 0 by 0, the same as an empty extent.
CSize CDC::GetTextExtent(LPCSTR lpszString, int nCount) const {
    SIZE size{0, 0};
    if (!::GetTextExtentPoint(m_hDC, lpszString, nCount, &size))
        return CSize();
    return CSize(size);
}

int CDC::GetTextFace(int nCount, LPSTR lpszFacename) const {
    return ::GetTextFace(m_hDC, nCount, lpszFacename);
}

CPoint CDC::MoveTo(int x, int y) {
    // The value returned if MoveToEx writes no position.
    POINT previous{0, 0};
    ::MoveToEx(m_hDC, x, y, &previous);
    return CPoint(previous);
}

BOOL CDC::LineTo(int x, int y) {
    return ::LineTo(m_hDC, x, y);
}

BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop) {
    return ::PatBlt(m_hDC, x, y, nWidth, nHeight, dwRop);
}

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush) {
    ::FillRect(m_hDC, lpRect, pBrush ? pBrush->GetSafeHandle() : HBRUSH());
}

void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush) {
    ::FrameRect(m_hDC, lpRect, pBrush ? pBrush->GetSafeHandle() : HBRUSH());
}

void CDC::InvertRect(LPCRECT lpRect) {
    ::InvertRect(m_hDC, lpRect);
}

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) {
    return ::Rectangle(m_hDC, x1, y1, x2, y2);
}

COLORREF CDC::SetPixel(int x, int y, COLORREF crColor) {
    return ::SetPixel(m_hDC, x, y, crColor);
}

COLORREF CDC::GetPixel(int x, int y) const {
    return ::GetPixel(m_hDC, x, y);
}

int CDC::IntersectClipRect(int x1, int y1, int x2, int y2) {
    return ::IntersectClipRect(m_hDC, x1, y1, x2, y2);
}

int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2) {
    return ::ExcludeClipRect(m_hDC, x1, y1, x2, y2);
}

int CDC::GetClipBox(LPRECT lpRect) const {
    return ::GetClipBox(m_hDC, lpRect);
}
