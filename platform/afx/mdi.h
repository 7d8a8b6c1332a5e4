#pragma once
// The MDI frame and document window classes. CMDIFrameWnd makes its MDI client while its window
// is being created, translates its accelerator table and the document-window keys, and offers
// every command first to the active document window: the frame's own message map sees a
// command only when that window does not handle it. CMDIChildWnd is created through the
// client; its object lives exactly as long as its window and deletes itself when the window
// goes, so it is always allocated with new.

// platform
#include "platform/afx/wnd.h"
#include "platform/user/mdi.h"
#include "platform/user/menu.h"

class CMDIChildWnd;

class CMDIFrameWnd : public CWnd {
public:
    // Left and top CW_USEDEFAULT: the window system places and sizes the window.
    static const RECT rectDefault;
    // The command of the window menu's first document entry.
    static constexpr UINT kFirstMDIChild = 0xFF00;

    CMDIFrameWnd();

    // Creates the frame with the named menu (NULL: none) as its menu bar. nWindowMenuPos is the
    // position in that menu of the popup that lists the document windows, -1 for none (a
    // window menu can be named later with MDISetMenu).
    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr,
                LPCSTR lpszMenuName = nullptr, int nWindowMenuPos = -1);
    // The accelerator table the frame translates; FALSE when there is no such resource.
    BOOL LoadAccelTable(LPCSTR lpszResourceName);

    // Makes m_hWndMDIClient while WM_CREATE is being handled, before any handler of the
    // frame's message maps runs. FALSE makes the creation fail.
    virtual BOOL OnCreateClient(CREATESTRUCT* lpcs);

    void MDIActivate(CWnd* pWndActivate);
    // The active document window, or null; *pbMaximized tells whether it is maximised.
    CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = nullptr) const;
    void MDIMaximize(CWnd* pWnd);
    void MDIRestore(CWnd* pWnd);
    // The frame menu it replaced (NULL when none was); the caller destroys it.
    HMENU MDISetMenu(HMENU hFrameMenu, HMENU hWindowMenu);
    void MDITile();
    void MDITile(int nType);
    void MDICascade();
    void MDICascade(int nType);

    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    HWND m_hWndMDIClient;
    HACCEL m_hAccelTable;

protected:
    int m_nWindowMenuPos = -1;
};

class CMDIChildWnd : public CWnd {
public:
    static const RECT rectDefault;

    CMDIChildWnd() = default;

    // Creates the document window through the MDI client of pParentWnd (null: the
    // application's main window). The rectangle is in the client's coordinates; rectDefault
    // lets the client place and size it. A null class name takes the library's default class.
    // When it fails the object is gone, whether or not its window had begun, and must not be
    // used again.
    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle = 0,
                const RECT& rect = rectDefault, CMDIFrameWnd* pParentWnd = nullptr);

    // Destroys the window (and with it this object) through the client.
    void MDIDestroy();
    void MDIActivate();
    void MDIMaximize();
    void MDIRestore();
    CMDIFrameWnd* GetMDIFrame() const;

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void PostNcDestroy() override;
};
