#pragma once
// The multiple-document interface: the MDI client window ("MDICLIENT") inside a frame, the
// document windows it holds, the window menu's list, and the default processing of frames and
// document windows. Win16's names, values and message packing (the WM_MDI messages are in
// user.h).

#include "platform/user/user.h"

// The creation parameters of an MDI client (lpCreateParams of its CreateWindow): the popup that
// lists the document windows (may be NULL), and the command of the list's first entry.
struct CLIENTCREATESTRUCT {
    HMENU hWindowMenu;
    UINT idFirstChild;
};

// WM_MDICREATE's lParam. A document window always gets a caption, a system-menu box, minimise
// and maximise boxes and a sizing border; style adds to them (WS_MAXIMIZE, WS_MINIMIZE,
// WS_VSCROLL, WS_HSCROLL). x, y, cx and cy are in the client's coordinates; CW_USEDEFAULT
// picks the next staggered position or a default size. The child's CREATESTRUCT carries a
// pointer to this structure in lpCreateParams.
struct MDICREATESTRUCT {
    LPCSTR szClass;
    LPCSTR szTitle;
    HINSTANCE hOwner;
    int x;
    int y;
    int cx;
    int cy;
    LONG style;
    LPARAM lParam;
};

// WM_MDITILE's wParam (WM_MDICASCADE takes MDITILE_SKIPDISABLED too).
#define MDITILE_VERTICAL 0x0000
#define MDITILE_HORIZONTAL 0x0001
#define MDITILE_SKIPDISABLED 0x0002

// Messages of the client, as Win16 packs them:
//   WM_MDICREATE      lParam MDICREATESTRUCT*; returns the new window (NULL when it failed)
//   WM_MDIDESTROY     wParam the document window
//   WM_MDIACTIVATE    wParam the document window to activate
//   WM_MDIGETACTIVE   returns the active window in the low word, 1 in the high word when it
//                     is maximised
//   WM_MDINEXT        wParam the window to move on from (0: the active one); lParam 0 next,
//                     nonzero previous
//   WM_MDIMAXIMIZE    wParam the window;  WM_MDIRESTORE  wParam the window
//   WM_MDICASCADE     wParam 0 or MDITILE_SKIPDISABLED
//   WM_MDITILE        wParam MDITILE_VERTICAL or MDITILE_HORIZONTAL, with MDITILE_SKIPDISABLED
//   WM_MDIICONARRANGE the minimised windows in a row along the bottom
//   WM_MDISETMENU     wParam 0; lParam MAKELONG(frame menu, window menu), either 0 to keep the
//                     one shown; returns the frame menu it replaced (the caller destroys it), or
//                     NULL when it replaced none. wParam nonzero only lists the windows again.
// A document window receives WM_MDIACTIVATE with wParam TRUE when it is activated, FALSE when
// it is deactivated, and lParam MAKELONG(window activated, window deactivated).

// What a frame passes to instead of DefWindowProc: it sizes the client to the frame's client
// area, carries out the window menu's entries and the maximised child's system commands, and
// keeps the focus on the active document window.
LRESULT DefFrameProc(HWND hwnd, HWND hwndClient, UINT message, WPARAM wParam, LPARAM lParam);
// What a document window passes to instead of DefWindowProc (WM_SIZE included).
LRESULT DefMDIChildProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The document-window keys, for the message loop before TranslateMessage: Ctrl+F4 closes the
// active document window, Ctrl+F6 and Ctrl+Shift+F6 move to the next and previous one,
// Alt+minus opens its system menu. TRUE when the message was one of them.
BOOL TranslateMDISysAccel(HWND hwndClient, MSG* msg);
