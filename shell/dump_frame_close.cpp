// Closing a document window: the changed-file prompt, and destruction through the MDI client.

#include "shell/dump_frame.h"

BOOL CDumpFrame::QueryCloseDocument() {
    char szTitle[128];
    GetWindowText(szTitle, sizeof szTitle);
    return m_view.QueryClose(szTitle);
}

BOOL CDumpFrame::OnQueryEndSession() {
    return QueryCloseDocument();
}

void CDumpFrame::OnClose() {
    if (QueryCloseDocument())
        MDIDestroy();
}

void CDumpFrame::OnFileClose() {
    OnClose();
}
