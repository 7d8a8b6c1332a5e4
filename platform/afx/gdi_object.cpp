/*
 * Implements owning wrappers for GDI handles and a table of temporary ones. The Create methods
 * hand each new handle to Attach, which deletes the object held before. The FromHandle methods
 * share one table, and DeleteTempMap destroys its wrappers, so pointers obtained from FromHandle
 * must not be used after it.
 */
#include "platform/afx/gdi_object.h"

// platform
#include "platform/afx/detail/app_lifetime.h"

// std
#include <map>
#include <memory>
#include <utility>

namespace {

// Part of the key, so that one handle requested as a CFont and as a CGdiObject gets two wrappers;
// the static_cast in tempWrapper relies on this.
enum class Kind { object, font, pen, brush };

// Temporary wrappers by kind and handle. A wrapper is detached before it is deleted, so it
// never deletes the object it stands for, also when the map goes at exit.
struct TempMap : std::map<std::pair<Kind, WORD>, std::unique_ptr<CGdiObject>> {
    ~TempMap() { detachAll(); }
    void detachAll() {
        for (auto& [key, pObject] : *this) pObject->Detach();
    }
};

TempMap& tempMap() {
    static TempMap s_map;
    return s_map;
}

template <class T>
T* tempWrapper(Kind kind, HGDIOBJ hObject) {
    if (!hObject)
        return nullptr;
    // A new key gets an empty slot, which marks the first request for that handle.
    auto& slot = tempMap()[{kind, WORD(hObject)}];
    if (!slot) {
        slot = std::make_unique<T>();
        slot->m_hObject = hObject;
    }
    return static_cast<T*>(slot.get());
}

}  // namespace

CGdiObject::~CGdiObject() {
    if (m_hObject && platform::afx::platformAlive())
        ::DeleteObject(m_hObject);
}

BOOL CGdiObject::Attach(HGDIOBJ hObject) {
    // Going on with the handle already held would delete the object and then keep its dead handle.
    if (hObject && hObject == m_hObject)
        return TRUE;
    DeleteObject();
    // A failed creation arrives here as a null handle: the old object is already gone and the
    // wrapper stays empty.
    if (!hObject)
        return FALSE;
    platform::afx::notePlatformInUse();
    m_hObject = hObject;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ hObject = m_hObject;
    m_hObject = nullptr;
    return hObject;
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject)
        return FALSE;
    // Detach empties the member first, so the destructor can't delete the same handle again.
    return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int nCount, void* lpObject) const {
    return ::GetObject(m_hObject, nCount, lpObject);
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject) {
    return tempWrapper<CGdiObject>(Kind::object, hObject);
}

void CGdiObject::DeleteTempMap() {
    // Must come before clear, whose wrapper destructors would otherwise delete the objects.
    tempMap().detachAll();
    tempMap().clear();
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
                       BYTE bItalic, BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet,
                       BYTE nOutPrecision, BYTE nClipPrecision, BYTE nQuality, BYTE nPitchAndFamily,
                       LPCSTR lpszFacename) {
    return Attach(ToGdiObj(::CreateFont(nHeight, nWidth, nEscapement, nOrientation, nWeight,
                                        bItalic, bUnderline, cStrikeOut, nCharSet, nOutPrecision,
                                        nClipPrecision, nQuality, nPitchAndFamily, lpszFacename)));
}

BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont) {
    return Attach(ToGdiObj(::CreateFontIndirect(lpLogFont)));
}

CFont* CFont::FromHandle(HFONT hFont) {
    return tempWrapper<CFont>(Kind::font, ToGdiObj(hFont));
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
    return Attach(ToGdiObj(::CreatePen(nPenStyle, nWidth, crColor)));
}

CPen* CPen::FromHandle(HPEN hPen) {
    return tempWrapper<CPen>(Kind::pen, ToGdiObj(hPen));
}

BOOL CBrush::CreateSolidBrush(COLORREF crColor) {
    return Attach(ToGdiObj(::CreateSolidBrush(crColor)));
}

CBrush* CBrush::FromHandle(HBRUSH hBrush) {
    return tempWrapper<CBrush>(Kind::brush, ToGdiObj(hBrush));
}
