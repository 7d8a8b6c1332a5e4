#pragma once
// CWaitCursor shows the wait cursor for its lifetime and then puts the previous cursor back,
// also when an exception leaves the scope. By default it goes through the window system's
// SetCursor; tests may install a procedure of their own.

// platform
#include "platform/kernel/win_types.h"

// bWait TRUE: show the wait cursor and return the cursor it replaces (hPrevious is unused).
// bWait FALSE: put hPrevious back.
typedef HCURSOR (*AFXWAITCURSORPROC)(BOOL bWait, HCURSOR hPrevious);

// Installs the procedure (NULL for none) and returns the one it replaces.
AFXWAITCURSORPROC AfxSetWaitCursorProc(AFXWAITCURSORPROC pfnProc);

class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    AFXWAITCURSORPROC m_pfnProc;
    HCURSOR m_hPrevious;
};
