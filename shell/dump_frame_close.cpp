// Closing a document window: the changed-file prompt, and destruction through the MDI client.

#include "shell/dump_frame.h"

// program
#include "store/message.h"

BOOL CDumpFrame::QueryCloseDocument() {
    char szTitle[128];
    GetWindowText(szTitle, sizeof szTitle);
    // FIXME: the view's own close prompt belongs here once the view offers one.
    if (m_view.m_file.m_changes.IsEmpty())
        return TRUE;
    int nAnswer = ShowMessage(MB_ICONQUESTION | MB_YESNOCANCEL,
                              "File %s has been changed.\nSave changes to disk?", szTitle);
    if (nAnswer == IDCANCEL)
        return FALSE;
    // A failed save throws out of the message that asked, so the window stays open with its
    // changes.
    if (nAnswer == IDYES)
        m_view.m_file.SaveChanges();
    return TRUE;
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
