#pragma once
// Runs a find-all scan from inside a dialog: a step at a time, the dialog's messages handled
// between steps (so that Cancelar and Escape can stop it), and the progress shown in a field
// of the dialog at least four times a second. The scan's errors pass on to the caller.

// program
#include "search/find_all_scan.h"
#include "search/find_target.h"

// platform
#include "platform/afx/dialog.h"

class CScanRunner {
public:
    enum RESULT { kDone, kStopped, kGone };

    // nProgressField shows "N of M bytes (P%)"; pfnTick, when given, is called at each update.
    CScanRunner(CDialog& dialog, const CFindTarget& target, int nProgressField,
                void (*pfnTick)(void*), void* pContext)
        : m_dialog(dialog),
          m_target(target),
          m_nProgressField(nProgressField),
          m_pfnTick(pfnTick),
          m_pContext(pContext) {}

    // Scans to the end, until Stop, or, with bFirstOnly, until the list holds a match. kGone
    // when the dialog or the document went away meanwhile: then the scan, the list and the
    // target must not be touched, and the dialog has been told to end.
    RESULT Run(CFindAllScan& scan, CMatchList& list, BOOL bFirstOnly);
    // Asked for while the scan runs, from a message the dialog handles.
    void Stop() { m_bStop = TRUE; }
    BOOL IsRunning() const { return m_bRunning; }

    static constexpr DWORD kUpdateInterval = 100;  // milliseconds
    // Positions between looks at the messages: one read, so that even a slow disk leaves
    // time for four updates a second.
    static constexpr long kStep = CFindAllScan::kBlock;

private:
    void ShowProgress(const CFindAllScan& scan, BOOL bStopped);

    CDialog& m_dialog;
    const CFindTarget& m_target;
    int m_nProgressField;
    void (*m_pfnTick)(void*);
    void* m_pContext;
    BOOL m_bStop = FALSE;
    BOOL m_bRunning = FALSE;
};
