#pragma once
// Message-map entries for the window messages the library names, with their handlers'
// signatures. Each thunk unpacks the message as Win16 packs it:
//   WM_SIZE        wParam size kind; client width and height in the low and high words
//   WM_MOVE        client origin as signed low and high words
//   WM_VSCROLL     wParam scroll code; low word the thumb position, high word the scroll-bar
//                  control (0 for a window's standard bar)
//   WM_KEYDOWN...  wParam key or character; low word repeat count, high word the flags
//   mouse          wParam MK_ state; signed client x and y in the low and high words
//   WM_SETFOCUS    wParam the window losing the focus (WM_KILLFOCUS: the one gaining it)
//   WM_MDIACTIVATE wParam TRUE when activated; low word the window activated, high word the
//                  one deactivated
// Windows handed to a handler come from CWnd::FromHandle (null for none).

// platform
#include "platform/afx/msg_map.h"
#include "platform/afx/wnd.h"

namespace afx {

inline CWnd* WndArg(uintptr_t hWnd) {
    return CWnd::FromHandle(HWND(WORD(hWnd)));
}

// A CDC that stands for a DC the window system owns; it never deletes it.
struct BorrowedDC : CDC {
    explicit BorrowedDC(WPARAM hDC) { Attach(HDC(WORD(hDC))); }
    ~BorrowedDC() override { Detach(); }
};

template <auto pfn>
requires HandlerSig<pfn, BOOL> LRESULT BoolThunk(CCmdTarget* p, WPARAM, LPARAM) {
    return (Target<pfn>(p)->*pfn)();
}

template <auto pfn>
requires HandlerSig<pfn, int, CREATESTRUCT*> LRESULT CreateThunk(CCmdTarget* p, WPARAM,
                                                                 LPARAM lParam) {
    return (Target<pfn>(p)->*pfn)(reinterpret_cast<CREATESTRUCT*>(lParam));
}

template <auto pfn>
requires HandlerSig<pfn, BOOL, CDC*> LRESULT EraseBkgndThunk(CCmdTarget* p, WPARAM wParam, LPARAM) {
    BorrowedDC dc(wParam);
    return (Target<pfn>(p)->*pfn)(&dc);
}

template <auto pfn>
requires HandlerSig<pfn, void, UINT, int, int> LRESULT SizeThunk(CCmdTarget* p, WPARAM wParam,
                                                                 LPARAM lParam) {
    (Target<pfn>(p)->*pfn)(UINT(wParam), int(LOWORD(lParam)), int(HIWORD(lParam)));
    return 0;
}

template <auto pfn>
requires HandlerSig<pfn, void, int, int> LRESULT MoveThunk(CCmdTarget* p, WPARAM, LPARAM lParam) {
    (Target<pfn>(p)->*pfn)(int(short(LOWORD(lParam))), int(short(HIWORD(lParam))));
    return 0;
}

template <auto pfn>
requires HandlerSig<pfn, void, UINT, UINT, CWnd*> LRESULT ScrollThunk(CCmdTarget* p, WPARAM wParam,
                                                                      LPARAM lParam) {
    (Target<pfn>(p)->*pfn)(UINT(wParam), UINT(LOWORD(lParam)), WndArg(HIWORD(lParam)));
    return 0;
}

template <auto pfn>
requires HandlerSig<pfn, void, CWnd*> LRESULT FocusThunk(CCmdTarget* p, WPARAM wParam, LPARAM) {
    (Target<pfn>(p)->*pfn)(WndArg(wParam));
    return 0;
}

template <auto pfn>
requires HandlerSig<pfn, void, UINT, UINT, UINT> LRESULT KeyThunk(CCmdTarget* p, WPARAM wParam,
                                                                  LPARAM lParam) {
    (Target<pfn>(p)->*pfn)(UINT(wParam), UINT(LOWORD(lParam)), UINT(HIWORD(lParam)));
    return 0;
}

template <auto pfn>
requires HandlerSig<pfn, void, UINT, CPoint> LRESULT MouseThunk(CCmdTarget* p, WPARAM wParam,
                                                                LPARAM lParam) {
    (Target<pfn>(p)->*pfn)(UINT(wParam), CPoint(DWORD(lParam)));
    return 0;
}

// WM_MOUSEWHEEL (not Win16's): low word of wParam the MK_ state, high word the signed delta
// in multiples of WHEEL_DELTA; the pointer in screen coordinates in lParam.
template <auto pfn>
requires HandlerSig<pfn, BOOL, UINT, short, CPoint> LRESULT WheelThunk(CCmdTarget* p, WPARAM wParam,
                                                                       LPARAM lParam) {
    return (Target<pfn>(p)->*pfn)(UINT(LOWORD(wParam)), short(HIWORD(wParam)),
                                  CPoint(DWORD(lParam)));
}

template <auto pfn>
requires HandlerSig<pfn, void, BOOL, NCCALCSIZE_PARAMS*> LRESULT NcCalcSizeThunk(CCmdTarget* p,
                                                                                 WPARAM wParam,
                                                                                 LPARAM lParam) {
    // Without bCalcValidRects lParam points at a lone RECT, which is rgrc[0]'s place.
    (Target<pfn>(p)->*pfn)(BOOL(wParam), reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam));
    return 0;
}

template <auto pfn>
requires HandlerSig<pfn, void, UINT> LRESULT TimerThunk(CCmdTarget* p, WPARAM wParam, LPARAM) {
    (Target<pfn>(p)->*pfn)(UINT(wParam));
    return 0;
}

template <auto pfn>
requires HandlerSig<pfn, void, BOOL> LRESULT BoolArgThunk(CCmdTarget* p, WPARAM wParam, LPARAM) {
    (Target<pfn>(p)->*pfn)(BOOL(wParam));
    return 0;
}

template <auto pfn>
requires HandlerSig<pfn, void, HMENU> LRESULT InitMenuThunk(CCmdTarget* p, WPARAM wParam, LPARAM) {
    (Target<pfn>(p)->*pfn)(HMENU(WORD(wParam)));
    return 0;
}

template <auto pfn>
requires HandlerSig<pfn, void, HMENU, UINT, BOOL> LRESULT InitMenuPopupThunk(CCmdTarget* p,
                                                                             WPARAM wParam,
                                                                             LPARAM lParam) {
    (Target<pfn>(p)->*pfn)(HMENU(WORD(wParam)), UINT(LOWORD(lParam)), BOOL(HIWORD(lParam)));
    return 0;
}

template <auto pfn>
requires HandlerSig<pfn, void, HDROP> LRESULT DropFilesThunk(CCmdTarget* p, WPARAM wParam, LPARAM) {
    (Target<pfn>(p)->*pfn)(HDROP(WORD(wParam)));
    return 0;
}

template <auto pfn>
requires HandlerSig<pfn, BOOL, CWnd*, UINT, UINT> LRESULT SetCursorThunk(CCmdTarget* p,
                                                                         WPARAM wParam,
                                                                         LPARAM lParam) {
    return (Target<pfn>(p)->*pfn)(WndArg(wParam), UINT(short(LOWORD(lParam))),
                                  UINT(HIWORD(lParam)));
}

template <auto pfn>
requires HandlerSig<pfn, void, MINMAXINFO*> LRESULT MinMaxInfoThunk(CCmdTarget* p, WPARAM,
                                                                    LPARAM lParam) {
    (Target<pfn>(p)->*pfn)(reinterpret_cast<MINMAXINFO*>(lParam));
    return 0;
}

template <auto pfn>
requires HandlerSig<pfn, void, UINT, CWnd*, BOOL> LRESULT ActivateThunk(CCmdTarget* p,
                                                                        WPARAM wParam,
                                                                        LPARAM lParam) {
    (Target<pfn>(p)->*pfn)(UINT(wParam), WndArg(LOWORD(lParam)), BOOL(HIWORD(lParam)));
    return 0;
}

template <auto pfn>
requires HandlerSig<pfn, void, BOOL, CWnd*, CWnd*> LRESULT MDIActivateThunk(CCmdTarget* p,
                                                                            WPARAM wParam,
                                                                            LPARAM lParam) {
    (Target<pfn>(p)->*pfn)(BOOL(wParam), WndArg(LOWORD(lParam)), WndArg(HIWORD(lParam)));
    return 0;
}

template <auto pfn>
requires HandlerSig<pfn, void, BOOL, UINT> LRESULT ShowWindowThunk(CCmdTarget* p, WPARAM wParam,
                                                                   LPARAM lParam) {
    (Target<pfn>(p)->*pfn)(BOOL(wParam), UINT(LOWORD(lParam)));
    return 0;
}

}  // namespace afx

#define AFX_ON_WM(message, thunk, memberFxn) \
    {(UINT)(message), 0, 0, &afx::thunk<&ThisClass::memberFxn>},

#define ON_WM_CREATE() AFX_ON_WM(WM_CREATE, CreateThunk, OnCreate)
#define ON_WM_DESTROY() AFX_ON_WM(WM_DESTROY, VoidThunk, OnDestroy)
#define ON_WM_CLOSE() AFX_ON_WM(WM_CLOSE, VoidThunk, OnClose)
#define ON_WM_PAINT() AFX_ON_WM(WM_PAINT, VoidThunk, OnPaint)
#define ON_WM_NCPAINT() AFX_ON_WM(WM_NCPAINT, VoidThunk, OnNcPaint)
#define ON_WM_ERASEBKGND() AFX_ON_WM(WM_ERASEBKGND, EraseBkgndThunk, OnEraseBkgnd)
#define ON_WM_SIZE() AFX_ON_WM(WM_SIZE, SizeThunk, OnSize)
#define ON_WM_MOVE() AFX_ON_WM(WM_MOVE, MoveThunk, OnMove)
#define ON_WM_VSCROLL() AFX_ON_WM(WM_VSCROLL, ScrollThunk, OnVScroll)
#define ON_WM_HSCROLL() AFX_ON_WM(WM_HSCROLL, ScrollThunk, OnHScroll)
#define ON_WM_SETFOCUS() AFX_ON_WM(WM_SETFOCUS, FocusThunk, OnSetFocus)
#define ON_WM_KILLFOCUS() AFX_ON_WM(WM_KILLFOCUS, FocusThunk, OnKillFocus)
#define ON_WM_KEYDOWN() AFX_ON_WM(WM_KEYDOWN, KeyThunk, OnKeyDown)
#define ON_WM_KEYUP() AFX_ON_WM(WM_KEYUP, KeyThunk, OnKeyUp)
#define ON_WM_CHAR() AFX_ON_WM(WM_CHAR, KeyThunk, OnChar)
#define ON_WM_SYSKEYDOWN() AFX_ON_WM(WM_SYSKEYDOWN, KeyThunk, OnSysKeyDown)
#define ON_WM_LBUTTONDOWN() AFX_ON_WM(WM_LBUTTONDOWN, MouseThunk, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_ON_WM(WM_LBUTTONUP, MouseThunk, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_ON_WM(WM_LBUTTONDBLCLK, MouseThunk, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_ON_WM(WM_RBUTTONDOWN, MouseThunk, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_ON_WM(WM_RBUTTONUP, MouseThunk, OnRButtonUp)
#define ON_WM_MOUSEMOVE() AFX_ON_WM(WM_MOUSEMOVE, MouseThunk, OnMouseMove)
#define ON_WM_MOUSEWHEEL() AFX_ON_WM(WM_MOUSEWHEEL, WheelThunk, OnMouseWheel)
#define ON_WM_NCCALCSIZE() AFX_ON_WM(WM_NCCALCSIZE, NcCalcSizeThunk, OnNcCalcSize)
#define ON_WM_TIMER() AFX_ON_WM(WM_TIMER, TimerThunk, OnTimer)
#define ON_WM_QUERYENDSESSION() AFX_ON_WM(WM_QUERYENDSESSION, BoolThunk, OnQueryEndSession)
#define ON_WM_ENDSESSION() AFX_ON_WM(WM_ENDSESSION, BoolArgThunk, OnEndSession)
#define ON_WM_INITMENU() AFX_ON_WM(WM_INITMENU, InitMenuThunk, OnInitMenu)
#define ON_WM_INITMENUPOPUP() AFX_ON_WM(WM_INITMENUPOPUP, InitMenuPopupThunk, OnInitMenuPopup)
#define ON_WM_DROPFILES() AFX_ON_WM(WM_DROPFILES, DropFilesThunk, OnDropFiles)
#define ON_WM_SYSCOLORCHANGE() AFX_ON_WM(WM_SYSCOLORCHANGE, VoidThunk, OnSysColorChange)
#define ON_WM_SETCURSOR() AFX_ON_WM(WM_SETCURSOR, SetCursorThunk, OnSetCursor)
#define ON_WM_GETMINMAXINFO() AFX_ON_WM(WM_GETMINMAXINFO, MinMaxInfoThunk, OnGetMinMaxInfo)
#define ON_WM_ACTIVATE() AFX_ON_WM(WM_ACTIVATE, ActivateThunk, OnActivate)
#define ON_WM_MDIACTIVATE() AFX_ON_WM(WM_MDIACTIVATE, MDIActivateThunk, OnMDIActivate)
#define ON_WM_SHOWWINDOW() AFX_ON_WM(WM_SHOWWINDOW, ShowWindowThunk, OnShowWindow)
