#pragma once
// GDI object wrappers. An object holds one GDI object or none and deletes what it holds when
// it is destroyed, so a program-wide CFont starts empty at static initialisation and cleans up
// at exit (after the platform is gone at exit it leaves its handle alone).
//
// FromHandle gives a temporary wrapper for a handle that no wrapper of the program holds (the
// previous object SelectObject returns, a stock object). Temporary wrappers never delete their
// object; they stay valid until the message loop next regains control (CWinApp::Run) or
// AfxDeleteTempObjects (app.h) is called.

// platform
#include "platform/afx/object.h"
#include "platform/gdi/gdi.h"

class CGdiObject : public CObject {
public:
    CGdiObject() = default;
    ~CGdiObject() override;

    // Takes ownership of hObject; an object held before is deleted first.
    BOOL Attach(HGDIOBJ hObject);
    // Gives up ownership and returns the handle.
    HGDIOBJ Detach();
    // Deletes the object held, if any; TRUE when one was deleted.
    BOOL DeleteObject();

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    int GetObject(int nCount, void* lpObject) const;

    static CGdiObject* FromHandle(HGDIOBJ hObject);
    static void DeleteTempMap();

    HGDIOBJ m_hObject;
};

class CFont : public CGdiObject {
public:
    BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
                    BYTE bItalic, BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet,
                    BYTE nOutPrecision, BYTE nClipPrecision, BYTE nQuality, BYTE nPitchAndFamily,
                    LPCSTR lpszFacename);
    BOOL CreateFontIndirect(const LOGFONT* lpLogFont);

    operator HFONT() const { return HFONT(WORD(m_hObject)); }
    HFONT GetSafeHandle() const { return HFONT(WORD(m_hObject)); }

    static CFont* FromHandle(HFONT hFont);
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    // Creates the pen at once; the object is empty if creation failed.
    CPen(int nPenStyle, int nWidth, COLORREF crColor) { CreatePen(nPenStyle, nWidth, crColor); }
    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor);

    operator HPEN() const { return HPEN(WORD(m_hObject)); }
    HPEN GetSafeHandle() const { return HPEN(WORD(m_hObject)); }

    static CPen* FromHandle(HPEN hPen);
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    // Creates the brush at once; the object is empty if creation failed.
    explicit CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }
    BOOL CreateSolidBrush(COLORREF crColor);

    operator HBRUSH() const { return HBRUSH(WORD(m_hObject)); }
    HBRUSH GetSafeHandle() const { return HBRUSH(WORD(m_hObject)); }

    static CBrush* FromHandle(HBRUSH hBrush);
};
