/*
 * Turns the dialog's IDCANCEL command into a flag that PrintFile and AbortProc poll.
 */
#include "print/print_abort_dialog.h"

// program
#include "print/print_job.h"

BEGIN_MESSAGE_MAP(CPrintAbortDialog, CDialog)
ON_COMMAND(IDCANCEL, OnCancelJob)
END_MESSAGE_MAP()

void CPrintAbortDialog::OnCancelJob() {
    m_pJob->m_bCancel = TRUE;
}
