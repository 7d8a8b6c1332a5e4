/*
 * Alternates between a step of the scan and the dialog's waiting messages. After the messages come
 * the checks for a dialog or document that has gone, then the stop flag, and only then is the scan
 * touched again. Progress is shown at the start, at intervals, and when the scan stops or
 * finishes.
 */
#include "search/scan_runner.h"

// platform
#include "platform/afx/pump.h"
#include "platform/afx/wait_cursor.h"
#include "platform/kernel/wsprintf.h"
#include "platform/user/user.h"

namespace {

// Clears the running flag on every way out, exceptions included.
struct RunningFlag {
    BOOL& b;
    explicit RunningFlag(BOOL& flag) : b(flag) { b = TRUE; }
    ~RunningFlag() { b = FALSE; }
};

}  // namespace

void CScanRunner::ShowProgress(const CFindAllScan& scan, BOOL bStopped) {
    const long lDone = scan.Progress();
    const long lTotal = scan.Total();
    // Worked out in double because lDone * 100 overflows a 32-bit long above 21,474,836 bytes; an
    // empty range counts as 100%.
    const long nPercent = lTotal > 0 ? long(double(lDone) * 100 / double(lTotal)) : 100;
    char sz[128];
    wsprintf(sz, bStopped ? "Stopped at %ld of %ld bytes (%ld%%)" : "%ld of %ld bytes (%ld%%)",
             lDone, lTotal, nPercent);
    m_dialog.SetDlgItemText(m_nProgressField, sz);
    if (m_pfnTick)
        m_pfnTick(m_pContext);
}

CScanRunner::RESULT CScanRunner::Run(CFindAllScan& scan, CMatchList& list, BOOL bFirstOnly) {
    RunningFlag running(m_bRunning);
    m_bStop = FALSE;
    // The wait cursor for the whole scan: the dialog still takes Cancelar and Escape.
    CWaitCursor wait;
    DWORD dwLast = GetTickCount();
    ShowProgress(scan, FALSE);
    for (;;) {
        scan.Step(kStep);
        // Tested after a whole step, so with bFirstOnly the list may hold more than one match; the
        // caller takes the first.
        if (scan.Done() || (bFirstOnly && list.GetCount() > 0))
            break;
        const HWND hDialog = m_dialog.GetSafeHwnd();
        if (!AfxPumpWaitingMessages(&m_dialog, &hDialog, &m_bStop))
            return kGone;
        if (m_target.IsGone()) {
            m_dialog.EndDialog(IDCANCEL);
            return kGone;
        }
        if (m_bStop) {
            ShowProgress(scan, TRUE);
            return kStopped;
        }
        const DWORD dwNow = GetTickCount();
        if (dwNow - dwLast >= kUpdateInterval) {
            dwLast = dwNow;
            ShowProgress(scan, FALSE);
        }
    }
    ShowProgress(scan, FALSE);
    return kDone;
}
