// The main frame's print setup command, in both menus.

#include "shell/editor_frame.h"

// program
#include "print/print_job.h"

void CEditorFrame::OnFilePrintSetup() {
    if (g_pPrintJob)
        g_pPrintJob->PrintSetup();
}
