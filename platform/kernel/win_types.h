#pragma once
// The basic types of the platform API, with Win16's meanings (design: types).
// Integers keep Win16's widths where the program packs them (WORD, DWORD, LONG); offsets in
// the program are `long` (64-bit here). Handles are 16-bit values so that they pack into the
// halves of an lParam as Win16 code expects.

// std
#include <cstddef>
#include <cstdint>

typedef int BOOL;
typedef unsigned char BYTE;
typedef uint16_t WORD;
typedef unsigned int UINT;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef uint32_t COLORREF;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef unsigned char* LPBYTE;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif
#ifndef NULL
#define NULL nullptr
#endif

#define LOWORD(l) ((WORD)((uintptr_t)(l)&0xFFFF))
#define HIWORD(l) ((WORD)(((uintptr_t)(l) >> 16) & 0xFFFF))
#define LOBYTE(w) ((BYTE)((w)&0xFF))
#define HIBYTE(w) ((BYTE)(((WORD)(w) >> 8) & 0xFF))
#define MAKELONG(lo, hi) ((LONG)(((WORD)(lo)) | (((DWORD)(WORD)(hi)) << 16)))
#define MAKELPARAM(lo, hi) ((LPARAM)MAKELONG(lo, hi))
#define MAKELRESULT(lo, hi) ((LRESULT)MAKELONG(lo, hi))
#define MAKEWORD(lo, hi) ((WORD)(((BYTE)(lo)) | ((WORD)((BYTE)(hi))) << 8))

#define RGB(r, g, b) \
    ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(rgb) ((BYTE)(rgb))
#define GetGValue(rgb) ((BYTE)(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) ((BYTE)((rgb) >> 16))

// A 16-bit handle of one kind. NULL and 0 convert to the null handle; conversions to and from
// WORD are explicit so that handles of different kinds never mix by accident.
template <class Tag>
struct Handle16 {
    WORD value = 0;
    constexpr Handle16() = default;
    constexpr Handle16(std::nullptr_t) {}
    explicit constexpr Handle16(WORD v) : value(v) {}
    explicit constexpr operator WORD() const { return value; }
    explicit constexpr operator bool() const { return value != 0; }
    constexpr bool operator!() const { return value == 0; }
    friend constexpr bool operator==(Handle16 a, Handle16 b) { return a.value == b.value; }
    friend constexpr bool operator==(Handle16 a, std::nullptr_t) { return a.value == 0; }
};

#define BYTELOOM_DECLARE_HANDLE(name) \
    struct name##_tag;                \
    typedef Handle16<name##_tag> name

BYTELOOM_DECLARE_HANDLE(HWND);
BYTELOOM_DECLARE_HANDLE(HDC);
BYTELOOM_DECLARE_HANDLE(HGDIOBJ);
BYTELOOM_DECLARE_HANDLE(HFONT);
BYTELOOM_DECLARE_HANDLE(HBRUSH);
BYTELOOM_DECLARE_HANDLE(HPEN);
BYTELOOM_DECLARE_HANDLE(HRGN);
BYTELOOM_DECLARE_HANDLE(HMENU);
BYTELOOM_DECLARE_HANDLE(HACCEL);
BYTELOOM_DECLARE_HANDLE(HICON);
BYTELOOM_DECLARE_HANDLE(HCURSOR);
BYTELOOM_DECLARE_HANDLE(HGLOBAL);
BYTELOOM_DECLARE_HANDLE(HINSTANCE);
BYTELOOM_DECLARE_HANDLE(HDROP);
BYTELOOM_DECLARE_HANDLE(HDWP);
typedef HINSTANCE HMODULE;
typedef HGLOBAL HLOCAL;

struct POINT {
    int x;
    int y;
};
struct SIZE {
    int cx;
    int cy;
};
struct RECT {
    int left;
    int top;
    int right;
    int bottom;
};

namespace platform {

// The one point-in-rectangle test: right and bottom edges are outside, as PtInRect has them.
// Inline here so that the driver library, which sits below the GDI, can use it too.
constexpr bool rectContains(const RECT& rc, POINT pt) {
    return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

}  // namespace platform

typedef POINT* LPPOINT;
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;
