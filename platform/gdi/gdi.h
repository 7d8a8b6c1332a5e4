#pragma once
// GDI: device contexts, fonts, pens, brushes, text and shapes. Win16's names, values and
// meanings; drawing is cairo on a window's backing store (or a printer's PDF surface).

#include "platform/kernel/win_types.h"

// Logical font ---------------------------------------------------------------------------
#define LF_FACESIZE 32

struct LOGFONT {
    int lfHeight;
    int lfWidth;
    int lfEscapement;
    int lfOrientation;
    int lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
};
typedef LOGFONT* LPLOGFONT;

// Not Win16's: the largest lfHeight, either sign, that fonts honour (larger ones are taken as
// this), and the tallest cell any font gets. Glyphs beyond it draw nothing useful, and lines of
// them overflow the 16 bits of GetTextExtent.
inline constexpr int kMaxFontHeight = 1024;

struct TEXTMETRIC {
    int tmHeight;
    int tmAscent;
    int tmDescent;
    int tmInternalLeading;
    int tmExternalLeading;
    int tmAveCharWidth;
    int tmMaxCharWidth;
    int tmWeight;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
    int tmOverhang;
    int tmDigitizedAspectX;
    int tmDigitizedAspectY;
};
typedef TEXTMETRIC* LPTEXTMETRIC;

#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700

#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define OEM_CHARSET 255

#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2

#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#define FF_SCRIPT 0x40
#define FF_DECORATIVE 0x50

// tmPitchAndFamily: Win16 sets TMPF_FIXED_PITCH when the font is NOT fixed pitch.
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04

// Stock objects ----------------------------------------------------------------------------
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define SYSTEM_FIXED_FONT 16

// Pens, modes, raster ops ------------------------------------------------------------------
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6

#define TRANSPARENT 1
#define OPAQUE 2

#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL

struct LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;
    COLORREF lopnColor;
};
struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    int lbHatch;
};

#define CLR_INVALID 0xFFFFFFFFu

#define PATCOPY 0x00F00021L
#define PATINVERT 0x005A0049L
#define DSTINVERT 0x00550009L
#define BLACKNESS 0x00000042L
#define WHITENESS 0x00FF0062L

#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004

// Device capabilities ----------------------------------------------------------------------
#define TECHNOLOGY 2
#define PLANES 14
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define LOGPIXELSX 88
#define LOGPIXELSY 90

// Objects ----------------------------------------------------------------------------------
// All GDI objects share one handle table, so a handle of one kind converts to HGDIOBJ and back
// with its value unchanged; SelectObject is overloaded per kind for call sites that keep types.
HGDIOBJ GetStockObject(int object);
BOOL DeleteObject(HGDIOBJ object);
int GetObject(HGDIOBJ object, int size, void* buffer);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);

inline HGDIOBJ ToGdiObj(HFONT h) {
    return HGDIOBJ(WORD(h));
}
inline HGDIOBJ ToGdiObj(HPEN h) {
    return HGDIOBJ(WORD(h));
}
inline HGDIOBJ ToGdiObj(HBRUSH h) {
    return HGDIOBJ(WORD(h));
}
inline HGDIOBJ ToGdiObj(HRGN h) {
    return HGDIOBJ(WORD(h));
}
inline BOOL DeleteObject(HFONT h) {
    return DeleteObject(ToGdiObj(h));
}
inline BOOL DeleteObject(HPEN h) {
    return DeleteObject(ToGdiObj(h));
}
inline BOOL DeleteObject(HBRUSH h) {
    return DeleteObject(ToGdiObj(h));
}
inline BOOL DeleteObject(HRGN h) {
    return DeleteObject(ToGdiObj(h));
}
inline int GetObject(HFONT h, int size, void* buffer) {
    return GetObject(ToGdiObj(h), size, buffer);
}
inline HFONT SelectObject(HDC dc, HFONT h) {
    return HFONT(WORD(SelectObject(dc, ToGdiObj(h))));
}
inline HPEN SelectObject(HDC dc, HPEN h) {
    return HPEN(WORD(SelectObject(dc, ToGdiObj(h))));
}
inline HBRUSH SelectObject(HDC dc, HBRUSH h) {
    return HBRUSH(WORD(SelectObject(dc, ToGdiObj(h))));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                 BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                 BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCSTR faceName);
HFONT CreateFontIndirect(const LOGFONT* logFont);
HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);

// Regions
HRGN CreateRectRgn(int left, int top, int right, int bottom);
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define ERROR 0
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5
int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode);
int GetRgnBox(HRGN rgn, RECT* rect);
BOOL PtInRegion(HRGN rgn, int x, int y);
void SetRectRgn(HRGN rgn, int left, int top, int right, int bottom);
int OffsetRgn(HRGN rgn, int x, int y);

// Device contexts --------------------------------------------------------------------------
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int saved);
int GetDeviceCaps(HDC dc, int index);

COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);

// Text
BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics);
DWORD GetTextExtent(HDC dc, LPCSTR text, int count);  // width in the low word, height high
BOOL GetTextExtentPoint(HDC dc, LPCSTR text, int count, SIZE* size);
int GetTextFace(HDC dc, int count, LPSTR faceName);
BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count);
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                const int* dx);

// Shapes
DWORD MoveTo(HDC dc, int x, int y);  // the previous position: x low word, y high word
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL LineTo(HDC dc, int x, int y);  // up to, not including, the end point
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
void InvertRect(HDC dc, const RECT* rect);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL Polygon(HDC dc, const POINT* points, int count);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);

// Clipping
int SelectClipRgn(HDC dc, HRGN rgn);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int GetClipBox(HDC dc, RECT* rect);

// Rectangles (pure arithmetic, Win16 semantics: right and bottom exclusive)
void SetRect(RECT* rect, int left, int top, int right, int bottom);
void SetRectEmpty(RECT* rect);
BOOL IsRectEmpty(const RECT* rect);
BOOL PtInRect(const RECT* rect, POINT point);
void OffsetRect(RECT* rect, int dx, int dy);
void InflateRect(RECT* rect, int dx, int dy);
BOOL IntersectRect(RECT* dest, const RECT* a, const RECT* b);
BOOL UnionRect(RECT* dest, const RECT* a, const RECT* b);
BOOL EqualRect(const RECT* a, const RECT* b);
void CopyRect(RECT* dest, const RECT* src);
