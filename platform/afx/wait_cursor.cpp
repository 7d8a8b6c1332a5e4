#include "platform/afx/wait_cursor.h"

// platform
#include "platform/user/user.h"

namespace {

HCURSOR SystemWaitCursor(BOOL bWait, HCURSOR hPrevious) {
    if (bWait)
        return SetCursor(LoadCursor(NULL, IDC_WAIT));
    SetCursor(hPrevious);
    return NULL;
}

AFXWAITCURSORPROC g_pfnWaitCursorProc = SystemWaitCursor;

}  // namespace

AFXWAITCURSORPROC AfxSetWaitCursorProc(AFXWAITCURSORPROC pfnProc) {
    AFXWAITCURSORPROC pfnOld = g_pfnWaitCursorProc;
    g_pfnWaitCursorProc = pfnProc;
    return pfnOld;
}

// The procedure is kept from construction so that the cursor goes back through the same one
// that changed it.
CWaitCursor::CWaitCursor() : m_pfnProc(g_pfnWaitCursorProc), m_hPrevious(nullptr) {
    if (m_pfnProc != NULL)
        m_hPrevious = m_pfnProc(TRUE, nullptr);
}

CWaitCursor::~CWaitCursor() {
    if (m_pfnProc != NULL)
        m_pfnProc(FALSE, m_hPrevious);
}
